// components/ExtensionScan.cpp
#include "components/ExtensionScan.h"

#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/Memory.h"

namespace {

constexpr int16_t kAlertLevelTooLow = 1003;
constexpr int16_t kAlertLevelNotSupported = 1004;

/// A block copy of a resource's bytes, freed on every exit path.
class TBlockCopy {
public:
    // An empty resource allocates nothing, so Data() answers null and Size() answers 0.
    explicit TBlockCopy(std::span<const uint8_t> bytes) : fSize(uint32_t(bytes.size())) {
        if (fSize) {
            fBlock = AllocBlock(fSize);
            CopyBytes(fBlock, bytes.data(), long(fSize));
        }
    }
    ~TBlockCopy() { FreeBlock(fBlock); }
    TBlockCopy(const TBlockCopy&) = delete;
    TBlockCopy& operator=(const TBlockCopy&) = delete;
    const void* Data() const { return fBlock; }
    uint32_t Size() const { return fSize; }

private:
    void* fBlock = nullptr;
    uint32_t fSize;
};

} // namespace

// The module is kept only when Load succeeds, so the destructor releases exactly the uses that
// were obtained.
TModuleUse::TModuleUse(TPlugInModule* module) : fModule(module && module->Load() ? module : nullptr) {}

TModuleUse::~TModuleUse() {
    if (fModule) fModule->Release();
}

// Without a filter every component passes; with a filter whose list is empty, none does.
bool ContainsComponentKey(const TScanContext& context, uint32_t family, uint32_t id) {
    if (!context.hasFilter) return true;
    for (const TRequiredComponent& entry : context.filter)
        if (entry.family == family && entry.id == id) return true;
    return false;
}

// Does nothing when no alert services are installed; LoadModuleComponents skips the component
// either way.
void AlertComponent(int16_t alertId, const TString& name) {
    KFailureAlertServices* services = GetFailureAlertServices();
    if (!services) return;
    TErrorText text0(name.GetText()), empty;
    services->ShowAlert(alertId, text0, empty, empty);
}

// Takes each record of `type` through the filter, the version check and registration, then
// completes the new descriptor. The answer counts records that pass the filter, not those
// registered: of three records, one filtered out and one refused for its level, it answers 2
// although one was registered.
int32_t LoadModuleComponents(KComponentResources& resources, TPlugInModule* module, uint32_t type,
                             const TScanContext& context) {
    int32_t passed = 0;
    const int32_t count = resources.CountResources(type);
    // Resource indexes start at 1, so the count itself is the last valid index.
    for (int32_t index = 1; index <= count; ++index) {
        std::span<const uint8_t> bytes;
        int16_t resourceID = 0;
        if (!resources.GetIndexedResource(type, index, bytes, resourceID)) continue;
        TComponentDescription record;
        ReadComponentDescription(bytes, record);
        if (!ContainsComponentKey(context, record.family, record.id)) continue;
        ++passed;
        // FIXME: the start-up window shows the module's name at the first record that passes
        // once the application's start-up text exists.
        int32_t level = type == 'COMP' ? record.apiLevel : 0;
        // A 'Comp' record is checked with level 0, whatever its own level field holds. It is
        // therefore refused as too low in a family whose minimum is 1 or more.
        int16_t check = CheckRequiredVersion(level, record.family, context.levels, context.hostVersion);
        if (check != 0) {
            AlertComponent(check < 0 ? kAlertLevelTooLow : kAlertLevelNotSupported, record.name);
            continue;
        }
        std::span<const uint8_t> privateBytes;
        resources.GetResource('Cmpp', resourceID, privateBytes);
        // The copy lives until the end of this pass of the loop, so the pointer handed to either
        // registration path below stays valid throughout the call.
        TBlockCopy privateData(privateBytes);
        std::span<const uint8_t> guidBytes;
        IID interfaceID = {};
        CLSID classID = {};
        // Without a 'GUID' resource both registration paths receive null id pointers rather than
        // the zeroed ids.
        bool isCOM = resources.GetResource('GUID', resourceID, guidBytes);
        if (isCOM) ReadComponentGuids(guidBytes, interfaceID, classID);
        std::span<const uint8_t> moduleBytes;
        TComponentInfo* info = nullptr;
        // A 'Modu' resource selects the window module path; other components go to the registry
        // directly. Both paths must leave `info` at the new descriptor for the setters below.
        if (resources.GetResource('Modu', resourceID, moduleBytes)) {
            // A window module: a damaged record raises, and the scan drops this module.
            TModuleInfo* moduleInfo = AddModuleFromRecord(moduleBytes, nullptr, module, resourceID,
                                                    isCOM ? &interfaceID : nullptr, isCOM ? &classID : nullptr,
                                                    privateData.Data(), privateData.Size());
            // The hook runs only for a module that was really created, and before its flags, texts
            // and resource id are set, so it cannot rely on them.
            if (auto add = GetModuleHostHooks().addModuleFamily; add && moduleInfo) add(moduleInfo);
            info = FailIfNull(moduleInfo);
        } else {
            context.registry->AddPlugInComponent(
                record.family, record.name.GetText(), record.id, module, isCOM ? &interfaceID : nullptr,
                isCOM ? &classID : nullptr, record.secondName.GetText(), privateData.Data(), privateData.Size());
            // The descriptor just registered is the family's last (an earlier one may share the id).
            TComponentFamily* family = FailIfNull(context.registry->FindFamily(record.family));
            // Descriptors are numbered from 1, so the count names the last one.
            info = FailIfNull(family->GetDescriptor(family->CountDescriptors()));
        }
        // Neither registration call receives these values, so they are filled in here for both
        // paths.
        info->SetFlags(record.flags);
        info->SetInformation(record.information.GetText());
        info->SetVersion(record.version.GetText());
        // The parameter map and the view description are loaded by this id on first use, so it has
        // to be the id of the description record.
        info->SetResourceID(resourceID);
    }
    return passed;
}
