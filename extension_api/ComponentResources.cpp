// extension_api/ComponentResources.cpp
#include "extension_api/ComponentResources.h"

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "framework/KApplication.h"

#include <algorithm>
#include <cstring>

namespace {

// Raised for a missing resource and also for one too short or damaged to read, so a catcher cannot
// tell the two apart by number.
constexpr int16_t kResourceMissing = -5;
// The sign of CheckRequiredVersion's answer picks between the two alerts: negative gives this one,
// positive the next.
constexpr int16_t kAlertVersionTooLow = 1003;
constexpr int16_t kAlertVersionNotSupported = 1004;
constexpr int16_t kModuleNameStartupItem = 8;

/// Reads the fields of a record in order; every read checks what is left.
class TRecordReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit TRecordReader(std::span<const uint8_t> bytes) : fBytes(bytes) {}

    // The first byte ends up highest, so the stored characters P, M, A, P give 0x504D4150,
    // whatever the processor's byte order. A failed read leaves both the position and the output
    // as they were.
    bool ReadCode(uint32_t& code) {
        if (Left() < 4) return false;
        const uint8_t* p = fBytes.data() + fAt;
        code = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        fAt += 4;
        return true;
    }
    // The first byte is the lowest: E8 03 00 00 reads as 1000. Assembling it from single bytes
    // also avoids any alignment demand on the record.
    bool ReadLittle32(uint32_t& value) {
        if (Left() < 4) return false;
        const uint8_t* p = fBytes.data() + fAt;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        fAt += 4;
        return true;
    }
    bool ReadLittle16(uint16_t& value) {
        if (Left() < 2) return false;
        const uint8_t* p = fBytes.data() + fAt;
        value = uint16_t(p[0] | p[1] << 8);
        fAt += 2;
        return true;
    }
    /// A NUL-terminated text, cut at `text`'s capacity; false when the NUL is not inside.
    bool ReadText(TString& text) {
        // The search for the NUL stops at the end of the record. With nothing left it finds none,
        // and the read fails.
        const uint8_t* start = fBytes.data() + fAt;
        const void* nul = std::memchr(start, 0, Left());
        if (!nul) return false;
        const size_t length = size_t(static_cast<const uint8_t*>(nul) - start);
        text.SetBytes(start, int32_t(std::min<size_t>(length, size_t(text.GetCapacity()))));
        // Steps over the whole stored text and its NUL, not just the part kept, so the next field
        // starts in the right place. A text of 70 bytes read into a TString63 keeps 63 and
        // advances 71.
        fAt += length + 1;
        return true;
    }

private:
    // Cannot wrap below zero: each read checks its bytes before it moves fAt, so fAt stays at or
    // below the size.
    size_t Left() const { return fBytes.size() - fAt; }

    std::span<const uint8_t> fBytes;
    size_t fAt = 0;
};

/// The resource image of the current instance's module, closed on every exit path.
class TCurrentImage {
public:
    // The image is looked up through the current instance, so the module's resources must have
    // been entered before this is constructed.
    TCurrentImage() : fFile(OpenModuleResourceImage(GetCurrentInstance())) {}
    ~TCurrentImage() { CloseResourceFile(fFile); }
    TCurrentImage(const TCurrentImage&) = delete;
    TCurrentImage& operator=(const TCurrentImage&) = delete;

    // Gives an empty reference both when the module has no image and when the image lacks the
    // resource; callers test just the reference.
    KResourceRef Find(OSType type, int16_t id) const {
        return fFile ? fFile->FindResource(type, id, FindMode::ById) : KResourceRef();
    }

private:
    KResourceFile* fFile;
};

// A view into the resource's own memory, not a copy: use it only while the reference and its file
// are open. The reference must not be empty.
std::span<const uint8_t> BytesOf(const KResourceRef& resource) {
    return {resource->GetData(), size_t(resource->GetSize())};
}

/// A copy of a resource's bytes (one NUL more, so an empty copy is a text of length 0).
struct TBytesCopy {
    explicit TBytesCopy(std::span<const uint8_t> bytes) : fBlock(AllocBlock(uint32_t(bytes.size() + 1))) {
        if (!bytes.empty()) CopyBytes(fBlock, bytes.data(), long(bytes.size()));
    }
    ~TBytesCopy() { FreeBlock(fBlock); }
    TBytesCopy(const TBytesCopy&) = delete;
    TBytesCopy& operator=(const TBytesCopy&) = delete;
    void* fBlock;
};

/// A read stream over its own copy of a resource's bytes (the copy is built first, freed last).
class TResourceCopyStream final : private TBytesCopy, public TMemoryStream {
public:
    explicit TResourceCopyStream(std::span<const uint8_t> bytes)
        : TBytesCopy(bytes), TMemoryStream(fBlock, int32_t(bytes.size()), kStreamReadable) {}
};

// Needs 16 readable bytes at p; callers check the size first, so the results of the reads are
// ignored here. The first three fields are little-endian numbers, while the last eight bytes are
// copied in their stored order.
void ReadGuid(const uint8_t* p, GUID& guid) {
    TRecordReader reader({p, 16});
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    reader.ReadLittle32(data1);
    reader.ReadLittle16(data2);
    reader.ReadLittle16(data3);
    guid.Data1 = data1;
    guid.Data2 = data2;
    guid.Data3 = data3;
    std::memcpy(guid.Data4, p + 8, 8);
}

void ShowStartupText(const TString& text) {
    if (KApplication* application = GetApplication()) application->SetStartupText(kModuleNameStartupItem, text);
}

} // namespace

bool ReadCOMPRecord(std::span<const uint8_t> bytes, TCOMPRecord& record) {
    TRecordReader reader(bytes);
    uint32_t apiVersion = 0;
    // The calls run left to right and stop at the first failure, so their order is the record's
    // layout. After a false answer the record may be partly filled and should not be used.
    if (!reader.ReadCode(record.family) || !reader.ReadCode(record.id) || !reader.ReadText(record.name) ||
        !reader.ReadText(record.secondName) || !reader.ReadText(record.version) ||
        !reader.ReadText(record.comment) || !reader.ReadLittle32(apiVersion))
        return false;
    record.apiVersion = int32_t(apiVersion);
    // The four texts have different fixed sizes, so each is cast to TString* to give the list one
    // element type. Resolving waits until the whole record has proved readable.
    for (TString* text : {static_cast<TString*>(&record.name), static_cast<TString*>(&record.secondName),
                          static_cast<TString*>(&record.version), static_cast<TString*>(&record.comment)})
        ResolveResourceText(*text);
    return true;
}

std::unique_ptr<TDynamicArray> ReadPMAPRecord(std::span<const uint8_t> bytes) {
    TRecordReader reader(bytes);
    uint16_t count = 0;
    if (!reader.ReadLittle16(count)) Failure(kResourceMissing, 0);
    std::unique_ptr<TDynamicArray> map = NewParamMap();
    // The count comes from the record and is not trusted: each entry is checked as it is read, and
    // one that runs out raises. The unique_ptr then frees the partly filled map.
    for (uint16_t n = 0; n < count; ++n) {
        TParamEntry entry = {};
        TString31 name;
        uint32_t minimum = 0, maximum = 0;
        if (!reader.ReadCode(entry.key) || !reader.ReadCode(entry.type) || !reader.ReadLittle32(entry.flags) ||
            !reader.ReadText(name) || !reader.ReadLittle32(minimum) || !reader.ReadLittle32(maximum))
            Failure(kResourceMissing, 0);
        name.CopyToText(entry.name);
        entry.minimum = int32_t(minimum);
        entry.maximum = int32_t(maximum);
        // Positions count from 1, so Count() + 1 appends: with three entries present the new one
        // goes in at 4. The map keeps the record's order.
        map->InsertAt(map->Count() + 1, &entry);
    }
    return map;
}

std::unique_ptr<TDynamicArray> LoadPMAPResource(int16_t resourceID) {
    TCurrentImage image;
    // Declared after the image, so the reference is let go before the image's destructor closes
    // the file. The other loaders rely on the same order.
    KResourceRef resource = image.Find('PMAP', resourceID);
    if (!resource) Failure(kResourceMissing, 0);
    return ReadPMAPRecord(BytesOf(resource));
}

std::unique_ptr<TMemoryStream> LoadXPVWResource(int16_t resourceID) {
    TCurrentImage image;
    KResourceRef resource = image.Find('XPVW', resourceID);
    if (!resource) Failure(kResourceMissing, 0);
    // The stream must have its own copy, because the image closes when this function returns and
    // the resource's bytes go with it.
    return std::make_unique<TResourceCopyStream>(BytesOf(resource));
}

void LoadGUIDResource(int16_t resourceID, CLSID& classID, IID& interfaceID) {
    TCurrentImage image;
    KResourceRef resource = image.Find('GUID', resourceID);
    // Two identities of 16 bytes each make 32. The check comes before any write, so both outputs
    // are untouched when this raises.
    if (!resource || resource->GetSize() < 32) Failure(kResourceMissing, 0);
    ReadGuid(resource->GetData(), classID);
    ReadGuid(resource->GetData() + 16, interfaceID);
}

void LoadCmppResource(int16_t resourceID, void*& block, uint32_t& size) {
    // Cleared first, so the early return for an absent or empty resource reports null and 0.
    // Absence is no failure here, unlike in the other loaders.
    block = nullptr;
    size = 0;
    TCurrentImage image;
    KResourceRef resource = image.Find('Cmpp', resourceID);
    if (!resource || resource->GetSize() <= 0) return;
    size = uint32_t(resource->GetSize());
    block = AllocBlock(size);
    CopyBytes(block, resource->GetData(), long(size));
}

void RegisterCOMPResource(std::span<const uint8_t> bytes, int16_t resourceID, TPlugInModule* module,
                          const TScanContext& context, const TString& moduleName, bool* namedModule) {
    TCOMPRecord record;
    if (!ReadCOMPRecord(bytes, record)) return; // a damaged record: the next one is still read
    // The filter runs before the version check, so a component outside it never causes an alert.
    if (!ContainsComponentKey(context, record.family, record.id)) return;
    const int16_t check = CheckRequiredVersion(record.apiVersion, record.family, context.levels, context.hostVersion);
    if (check != 0) {
        AlertComponent(check < 0 ? kAlertVersionTooLow : kAlertVersionNotSupported, record.name);
        return;
    }
    CLSID classID = {};
    IID interfaceID = {};
    bool isCOM = false;
    {
        // Absence of the identity pair is an expected case and is caught here. The frame is
        // removed by hand just on the path where the load succeeds, and isCOM is set after the
        // load, so it stays false when the load raises.
        TFailureFrame frame;
        try {
            LoadGUIDResource(resourceID, classID, interfaceID);
            isCOM = true;
            frame.Remove();
        } catch (const TFailure& failure) {
            // No identity pair: a code component. Stopped threads and no memory are passed on.
            PassOnAbort(failure);
            // Raised again rather than taken as "no identity pair", which would register a COM
            // component as a code component merely because memory ran out.
            if (IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            classID = {};
            interfaceID = {};
        }
    }
    // Reached after the filter and version checks, so a module with no accepted component never
    // shows its name, and one with several shows it once.
    if (namedModule && !*namedModule) {
        ShowStartupText(moduleName);
        *namedModule = true;
    }
    void* privateData = nullptr;
    uint32_t privateSize = 0;
    LoadCmppResource(resourceID, privateData, privateSize);
    // Frees the block on return and on a failure further down; the pointer given to
    // AddPlugInComponent is therefore valid only during this call.
    struct TBlockOwner {
        void* block;
        ~TBlockOwner() { FreeBlock(block); }
    } owner{privateData};
    context.registry->AddPlugInComponent(record.family, record.name.GetText(), record.id, module,
                                         isCOM ? &interfaceID : nullptr, isCOM ? &classID : nullptr,
                                         record.secondName.GetText(), privateData, privateSize);
    // Looks the component up again by its key to reach the descriptor; finding none means it was
    // not added, which raises and ends the module's enumeration.
    TComponentInfo* info = context.registry->FindComponent(record.family, record.id);
    if (!info) Failure(kResourceMissing, 0);
    info->SetInformation(record.comment.GetText());
    info->SetVersion(record.version.GetText());
    info->SetResourceID(resourceID);
}

void EnumComponentResources(TPlugInModule* module, const TScanContext& context, const TString& moduleName) {
    if (!module || !context.registry) return;
    // The use and the guard give back the module and the previous instance on every exit path.
    TModuleUse use(module);
    if (!use.IsLoaded()) return;
    // Must come before the image is opened, since the opening goes by the current instance. It
    // also stays in force through the loop, where the 'GUID' and 'Cmpp' loaders depend on that
    // instance.
    TResourceGuard guard = TResourceGuard::ForModule(module);
    KResourceFile* file = OpenModuleResourceImage(GetCurrentInstance());
    if (!file) return;
    // Declared last of the three owners, so on exit the file closes first, then the guard ends,
    // then the module use.
    struct TFileOwner {
        KResourceFile* file;
        ~TFileOwner() { CloseResourceFile(file); }
    } owner{file};
    bool namedModule = false;
    // Indexes are passed as int16_t, so the count is capped at its largest value: 40000 records
    // would be read up to 32767 instead of wrapping to negative indexes.
    const int32_t count = std::min<int32_t>(file->CountResources('COMP'), 32767);
    for (int32_t index = 1; index <= count; ++index) {
        KResourceRef resource = file->GetIndexedResource('COMP', int16_t(index));
        if (!resource) continue;
        RegisterCOMPResource(BytesOf(resource), resource->GetId(), module, context, moduleName, &namedModule);
    }
}
