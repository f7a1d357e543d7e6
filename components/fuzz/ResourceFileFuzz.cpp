// libFuzzer target: resource files over arbitrary bytes. The program's own ".DTA" file, a
// module's ".DTA" file and the resource image a module exports all come from outside, so the
// input is opened as a resource file and every resource of each type the program reads goes
// through the reader that takes it: string lists and strings, text styles, the character
// translation table, error texts and the failure alert composed from them, component
// description records with their class ids, API levels and the host API version, component
// lists and parameter maps; each is then looked up again in the file with its data area
// preloaded. Then the input stands for a module's description file in the component host's
// scan, with the host's version record and replacement list read from it too, and the parameter
// map of every component the scan registered is loaded and walked. Each resource is read under
// a failure frame of its own: a failure is the expected answer to malformed input; anything
// else (a crash, a sanitizer report, a leak, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target resource_file_fuzz; run it
// with a scratch folder first (new inputs go there) and the seeds second:
//   build-fuzz/fuzz/resource_file_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/resource_file_fuzz foundation/fuzz/corpus/resource_file
#include "components/ComponentDescription.h"
#include "components/ExtensionScan.h"
#include "components/RequiredComponents.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/TPlugInModule.h"
#include "foundation/AppContext.h"
#include "foundation/CharTranslation.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// Runs `read` under a failure frame of its own; false when it failed.
template <class Read>
bool Attempt(Read&& read) {
    TFailureFrame frame;
    try {
        read();
        frame.Remove();
        return true;
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
        return false;
    }
}

std::span<const uint8_t> BytesOf(const KResourceRef& resource) {
    return {resource->GetData(), size_t(resource->GetSize())};
}

/// The input as a module's description file: "<folder>/module.DTA" beside "module.so" (the scan
/// takes only a regular file that lies beside its module).
struct TInputFile {
    std::string folder, modulePath, path;
    int fd = -1;

    void Make() {
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base && *base ? base : "/tmp") + "/resource-fuzz-XXXXXX";
        if (!mkdtemp(name.data())) std::abort();
        folder = name;
        modulePath = folder + "/module.so";
        path = folder + "/module.DTA";
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
    }
    void Write(const uint8_t* data, size_t size) const {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
    }
    void Remove() const {
        close(fd);
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
};

TInputFile gInput;

/// Error texts and alerts over the calling thread's current chain, as the user interface offers
/// them to the failure alert; alerts show nothing.
class TFuzzAlertServices final : public KFailureAlertServices {
public:
    bool GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) override {
        fRanges = GetResource('RERR', id);
        if (!fRanges) return false;
        bytes = BytesOf(fRanges);
        return true;
    }
    bool GetIndexedString(int16_t listId, int16_t index, TErrorText& text) override {
        KAppContext* context = GetAppContext();
        KResourceFile* file = context ? context->GetCurrentChain() : nullptr;
        return file && file->GetIndexedString(text, listId, index);
    }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t, const TErrorText&, const TErrorText&, const TErrorText&) override {}
    uint32_t GetTicks() override { return 0; }
    void Beep() override {}

private:
    KResourceRef fRanges;
};

TFuzzAlertServices gAlertServices;

// Readers of one resource, by type ------------------------------------------------------------

/// Every item of the list, one past its end and item 0, through the file and the chain.
void ReadStringList(KResourceFile& file, const KResourceRef& resource) {
    TString255 text;
    for (int16_t index = 1; index < INT16_MAX && file.GetIndexedString(text, resource->GetId(), index); ++index) {
    }
    file.GetIndexedString(text, resource->GetId(), 0);
    GetIndexedString(text, resource->GetId(), 1);
}

void ReadString(KResourceFile&, const KResourceRef& resource) {
    TString255 text;
    GetResourceString(text, resource->GetId());
}

/// Two readers' copies of a style, from the file's cache.
void ReadTextStyle(KResourceFile& file, const KResourceRef& resource) {
    KResourceRef first = file.GetResource('TxSt', resource->GetId());
    KResourceRef second = file.GetResource('TxSt', resource->GetId());
}

/// Loads the table and translates every character both ways (it stays loaded for the texts read
/// after it, as the program's table does).
void ReadCharTranslation(KResourceFile&, const KResourceRef& resource) {
    LoadCharTranslation(resource->GetData(), size_t(resource->GetSize()));
    for (TranslationDirection direction : {TranslationDirection::Incoming, TranslationDirection::Outgoing}) {
        char every[256];
        for (int c = 1; c < 256; ++c) every[c - 1] = char(c);
        every[255] = 0;
        TString255 text(every);
        text.TranslateCharSet(direction);
    }
}

/// The failure alerts of the numbers the error-text ranges name, with messages of each kind.
void ReadErrorTexts(KResourceFile&, const KResourceRef& resource) {
    const std::span<const uint8_t> bytes = BytesOf(resource);
    const int16_t id = resource->GetId();
    TErrorText text;
    for (size_t at = 2; at + 6 <= bytes.size() && at < 2 + 6 * 4; at += 6) {
        const auto number = static_cast<int16_t>(BigEndian16(&bytes[at]));
        const auto index = static_cast<int16_t>(BigEndian16(&bytes[at + 4]));
        Attempt([&] { LookupErrorText(gAlertServices, number, id, text); });
        const int32_t messages[] = {0, int32_t(uint32_t(uint16_t(-2)) << 16 | uint16_t(number)),
                                    int32_t(uint32_t(uint16_t(-3)) << 16 | uint16_t(index)),
                                    int32_t(uint32_t(uint16_t(id)) << 16 | uint16_t(index))};
        for (int32_t message : messages) Attempt([&] { ComposeFailureAlert(gAlertServices, number, message); });
    }
}

/// A description record, then what the scan reads beside it.
void ReadComponentRecord(KResourceFile& file, const KResourceRef& resource) {
    TComponentDescription record;
    ReadComponentDescription(BytesOf(resource), record);
    KResourceRef privateData = file.FindResource('Cmpp', resource->GetId(), FindMode::ById);
}

void ReadGuids(KResourceFile&, const KResourceRef& resource) {
    IID interfaceID;
    CLSID classID;
    ReadComponentGuids(BytesOf(resource), interfaceID, classID);
}

void ReadLevels(KResourceFile&, const KResourceRef& resource) {
    TApiLevel* levels = nullptr;
    const int32_t count = ReadApiLevels(BytesOf(resource), levels);
    for (int32_t i = 0; i < count; ++i)
        CheckRequiredVersion(1, levels[i].family, {levels, size_t(count)}, 1);
    FreeBlock(levels);
}

void ReadHostVersion(KResourceFile&, const KResourceRef& resource) {
    ReadHostApiVersion(BytesOf(resource));
}

void ReadComponentList(KResourceFile&, const KResourceRef& resource) {
    TComponentIdList list = ReadComponentIdList(resource->GetType(), resource->GetId());
    IsComponentListed(list.get(), 'rend', 'zbuf');
    CheckRequiredComponents(std::move(list));
}

/// A parameter map walked as a parameter block lays itself out.
void WalkParamMap(const TDynamicArray* map) {
    TParamIterator it(map);
    for (it.First(); it.More(); it.Next()) {
    }
}

void ReadParamMap(KResourceFile&, const KResourceRef& resource) {
    std::unique_ptr<TDynamicArray> map = LoadParamMap(resource->GetId());
    WalkParamMap(map.get());
}

struct TReader {
    OSType type;
    void (*read)(KResourceFile& file, const KResourceRef& resource);
};

constexpr TReader kReaders[] = {
    {'STR#', ReadStringList},      {'STR ', ReadString},         {'TxSt', ReadTextStyle},
    {'TRSL', ReadCharTranslation}, {'RERR', ReadErrorTexts},     {'Comp', ReadComponentRecord},
    {'COMP', ReadComponentRecord}, {'GUID', ReadGuids},          {'APIL', ReadLevels},
    {'APIV', ReadHostVersion},     {'reqX', ReadComponentList},  {'repX', ReadComponentList},
    {'pMAP', ReadParamMap},        {'PMAP', ReadParamMap},
};

/// Opens the input and hands every resource of every type above to `visit`, with the file's
/// data area read on demand or preloaded.
template <class Visit>
void VisitEveryResource(bool preload, Visit&& visit) {
    KResourceFile* file = OpenResourceFile(gInput.path.c_str());
    if (!file) return;
    file->SetPreloadData(preload);
    {
        KResourceFileScope scope(file);
        for (const TReader& reader : kReaders) {
            int32_t count = 0;
            if (!Attempt([&] { count = file->CountResources(reader.type); })) break; // a damaged map
            // A damaged entry ends the type's list, as it ends the program's walks over it.
            for (int32_t index = 1; index <= count && index <= INT16_MAX; ++index) {
                KResourceRef resource;
                if (!Attempt([&] { resource = file->GetIndexedResource(reader.type, int16_t(index)); }))
                    break;
                if (resource) Attempt([&] { visit(*file, reader, resource); });
            }
        }
    }
    CloseResourceFile(file);
}

/// Every resource through its reader.
void ReadEveryResource() {
    VisitEveryResource(false, [](KResourceFile& file, const TReader& reader, const KResourceRef& resource) {
        reader.read(file, resource);
    });
}

/// Every resource found again by its id in a preloaded file: the readers would see the same
/// bytes, so only the lookups are repeated.
void FindEveryResourcePreloaded() {
    VisitEveryResource(true, [](KResourceFile& file, const TReader& reader, const KResourceRef& resource) {
        file.GetResource(reader.type, resource->GetId());
    });
}

// The component host's scan ----------------------------------------------------------------------

/// Deletes the registry at the end of a scope.
struct TRegistryScope {
    ~TRegistryScope() { DeleteComponentRegistry(); }
};

/// A few of the program's families; the scan registers only components of known families.
constexpr OSType kFamilies[] = {'rend', 'lite', 'came', 'shdr', 'prim', 'defo'};

/// The input as the program's resource file and as a module's description file: the registry
/// reads the version record and the replacement list, the scan registers the module's
/// components, and each component's parameter map is loaded and walked.
void ScanModule() {
    KResourceFile* program = OpenResourceFile(gInput.path.c_str());
    if (!program) return;
    {
        KResourceFileScope scope(program);
        TRegistryScope registryScope;
        TComponentRegistry* registry = nullptr;
        if (Attempt([&] { registry = CreateComponentRegistry(); })) {
            for (OSType family : kFamilies) registry->RegisterFamily("Family", family, nullptr, nullptr, kNoComponent, nullptr);
            TApiLevel* levels = nullptr;
            int32_t count = 0;
            int32_t hostVersion = 0;
            Attempt([&] {
                if (KResourceRef list = GetResource('APIL', 1000)) count = ReadApiLevels(BytesOf(list), levels);
            });
            Attempt([&] {
                if (KResourceRef version = GetResource('APIV', 1000)) hostVersion = ReadHostApiVersion(BytesOf(version));
            });
            TScanContext context;
            context.registry = registry;
            context.levels = {levels, size_t(count)};
            context.hostVersion = hostVersion;
            auto* module = new TPlugInModule(gInput.modulePath.c_str());
            registry->AdoptModule(module);
            Attempt([&] { LoadModuleComponentsFromFile(module, context); });
            FreeBlock(levels);
            for (OSType family : kFamilies) {
                const TComponentFamily* record = registry->FindFamily(family);
                for (int32_t n = 1; record && n <= record->CountDescriptors(); ++n) {
                    TComponentInfo* info = record->GetDescriptor(n);
                    Attempt([&] { WalkParamMap(info->GetParamMap()); });
                }
            }
        }
    }
    CloseResourceFile(program);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitAppContext(new KAppContext);
    SetFailureAlertServices(&gAlertServices);
    gInput.Make();
    std::atexit([] { gInput.Remove(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    gInput.Write(data, size);
    ReadEveryResource();
    FindEveryResourcePreloaded();
    ScanModule();
    DisposeCharTranslation(); // each input starts without a table
    return 0;
}
