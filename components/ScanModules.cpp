// components/ScanModules.cpp: the scan over module files, their ".DTA" files and exported
// resource images.
#include "components/ExtensionFolder.h"
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

/// The resources of one opened resource file, without the rest of the chain.
class TResourceFileComponents final : public KComponentResources {
public:
    explicit TResourceFileComponents(KResourceFile& file) : fFile(file) {}
    int32_t CountResources(uint32_t type) override { return fFile.CountResources(type); }
    bool GetIndexedResource(uint32_t type, int32_t index, std::span<const uint8_t>& bytes,
                            int16_t& id) override {
        if (index < 1 || index > 32767) return false;
        return Hold(fFile.GetIndexedResource(type, int16_t(index)), bytes, &id);
    }
    bool GetResource(uint32_t type, int16_t id, std::span<const uint8_t>& bytes) override {
        return Hold(fFile.FindResource(type, id, FindMode::ById), bytes, nullptr);
    }

private:
    bool Hold(KResourceRef resource, std::span<const uint8_t>& bytes, int16_t* id) {
        if (!resource) return false;
        bytes = std::span<const uint8_t>(resource->GetData(), size_t(resource->GetSize()));
        if (id) *id = resource->GetId();
        fHeld[fNext] = std::move(resource); // the bytes stay valid for the next two calls too
        fNext = (fNext + 1) % 3;
        return true;
    }

    KResourceFile& fFile;
    KResourceRef fHeld[3];
    int fNext = 0;
};

/// Closes a resource file on every exit path.
class TOpenResourceFile {
public:
    explicit TOpenResourceFile(KResourceFile* file) : fFile(file) {}
    ~TOpenResourceFile() { CloseResourceFile(fFile); }
    TOpenResourceFile(const TOpenResourceFile&) = delete;
    TOpenResourceFile& operator=(const TOpenResourceFile&) = delete;
    KResourceFile* Get() const { return fFile; }

private:
    KResourceFile* fFile;
};

void LoadFromResourceFile(KResourceFile* opened, TPlugInModule* module, const TScanContext& context) {
    TOpenResourceFile file(opened);
    if (!file.Get()) return;
    TResourceFileComponents resources(*file.Get());
    LoadModuleComponents(resources, module, 'Comp', context);
    LoadModuleComponents(resources, module, 'COMP', context);
}

struct ScanData {
    const TScanContext* context;
};

void ScanModuleFile(const char* path, void* data) {
    const TScanContext& context = *static_cast<ScanData*>(data)->context;
    auto* module = new TPlugInModule(path);
    context.registry->AdoptModule(module);
    TFailureFrame frame;
    try {
        LoadModuleComponentsFromFile(module, context);
        frame.Remove();
    } catch (const TFailure& failure) {
        // One module with damaged descriptions never stops the start-up: it is reported, naming
        // the file, and the scan goes on. A stopped thread and no memory are passed on.
        PassOnAbort(failure);
        if (IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
        TString255 name;
        module->GetFileName(name);
        FailureParamText().SetBytes(name.GetText(),
                                    std::min(name.GetByteLength(), FailureParamText().GetCapacity()));
        ShowFailureAlert(failure.Number(), failure.Message());
    }
}

} // namespace


void LoadModuleComponentsFromFile(TPlugInModule* module, const TScanContext& context) {
    if (module->HasResourceFile()) {
        TString1023 path;
        module->GetResourceFilePath(path);
        LoadFromResourceFile(OpenResourceFile(path.GetText()), module, context);
        return;
    }
    // The module's own resources are read by the extension interfaces.
    if (auto enumerate = GetExtensionInterfaceHooks().enumComponentResources) {
        TString255 name;
        module->GetFileName(name);
        enumerate(module, context, name);
    }
}

bool ScanExtensionFolders(const char* folder, const TScanContext& context) {
    ScanData data{&context};
    return WalkExtensionFolder(folder, &ScanModuleFile, &data);
}

namespace {

int32_t gHostAPIVersion = 0;

std::span<const uint8_t> BytesOf(const KResourceRef& resource) {
    return {resource->GetData(), size_t(resource->GetSize())};
}

/// The level list read from 'APIL', freed on every exit path.
class TApiLevelList {
public:
    explicit TApiLevelList(std::span<const uint8_t> bytes) { fCount = ReadApiLevels(bytes, fLevels); }
    ~TApiLevelList() { FreeBlock(fLevels); }
    TApiLevelList(const TApiLevelList&) = delete;
    TApiLevelList& operator=(const TApiLevelList&) = delete;
    std::span<const TApiLevel> Levels() const { return {fLevels, size_t(fCount)}; }

private:
    TApiLevel* fLevels = nullptr;
    int32_t fCount = 0;
};

constexpr int16_t kExtensionFolderNameList = 9950;

// The extension folder is a folder of the program's own: its name from the resources may not
// lead anywhere else (no separator, not "." or "..").
bool IsPlainFolderName(const std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

} // namespace

bool ScanExtensionModules(const char* programFolder, const TDynamicArray* filter) {
    KResourceRef levelResource = GetResource('APIL', 1000);
    KResourceRef versionResource = GetResource('APIV', 1000);
    if (!levelResource || !versionResource) {
        Failure(-5, 0);
        return false;
    }
    TApiLevelList levels(BytesOf(levelResource));
    gHostAPIVersion = ReadHostApiVersion(BytesOf(versionResource));

    TString255 name;
    GetIndexedString(name, kExtensionFolderNameList, 1);
    if (!programFolder || !IsPlainFolderName(name.GetText())) return false;
    std::string folder(programFolder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += name.GetText();

    TScanContext context;
    context.registry = GetComponentRegistry();
    context.levels = levels.Levels();
    context.hostVersion = gHostAPIVersion;
    context.filter = ComponentIdEntries(filter);
    context.hasFilter = filter != nullptr;
    if (!context.registry) return false;
    return ScanExtensionFolders(folder.c_str(), context);
}

int32_t GetHostAPIVersion() {
    return gHostAPIVersion;
}

KResourceFile* OpenModuleResourceImage(HMODULE library) {
    // Largest resource image a module may export.
    constexpr uint32_t kMaxResourceImage = 16u << 20;
    auto image = reinterpret_cast<const uint8_t*>(GetProcAddress(library, kModuleResourceImageSymbol));
    auto size = reinterpret_cast<const uint32_t*>(GetProcAddress(library, kModuleResourceImageSizeSymbol));
    if (!image || !size || *size == 0 || *size > kMaxResourceImage) return nullptr;
    // The resource reader reads by path: the image goes through an anonymous memory file.
    int fd = memfd_create("module resources", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    KResourceFile* file = nullptr;
    if (write(fd, image, *size) == ssize_t(*size)) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        file = OpenResourceFile(path);
    }
    close(fd);
    return file;
}
