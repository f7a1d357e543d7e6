// components/ComponentParamMap.cpp: the parameter map and the view description of a component
// descriptor, each loaded on first use from the component's own resources.
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/TResourceGuard.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"

namespace {

// Keys of the instance's own tokens, which no parameter may use.
bool UsesReservedKey(const TDynamicArray& map) {
    for (int32_t i = 1; i <= map.Count(); ++i) {
        const OSType key = reinterpret_cast<const TParamEntry*>(map.Get(i))->key;
        if (key == 'isEx' || key == 'xdat') return true;
    }
    return false;
}

constexpr int16_t kResourceMissing = -5;

// A stream over its own copy of the resource's bytes, rewound; null when the current chain has
// no such resource.
std::unique_ptr<TMemoryStream> CopyResourceToStream(OSType type, int16_t id) {
    KResourceRef resource = GetResource(type, id);
    if (!resource) return nullptr;
    auto stream = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, resource->GetSize());
    stream->Write(resource->GetData(), resource->GetSize());
    stream->Seek(0, SeekMode::FromStart);
    return stream;
}

} // namespace

TDynamicArray* TComponentInfo::GetParamMap() {
    if (fIsAlias) {
        TComponentRegistry* registry = GetComponentRegistry();
        TComponentInfo* target = registry ? registry->FindComponent(fFamily, fTargetID) : nullptr;
        return target && target != this ? target->GetParamMap() : nullptr;
    }
    if (fParamMap) return fParamMap;
    // The map lies in the module's resource file: its resources are current while it loads.
    // A module without one keeps its map in its resource image, read while the module is loaded.
    std::unique_ptr<TDynamicArray> map;
    if (HasResourceFile()) {
        TResourceGuard guard = TResourceGuard::ForComponentInfo(this);
        map = LoadParamMap(fResourceID);
    } else if (auto load = GetExtensionInterfaceHooks().loadParamMap; load && fModule) {
        TModuleUse use(fModule);
        if (use.IsLoaded()) {
            TResourceGuard guard = TResourceGuard::ForComponentInfo(this);
            map = load(fResourceID);
        }
    }
    if (map && UsesReservedKey(*map)) {
        // FIXME: alert 2661 item 1 (component name, key) once message alerts exist.
        Failure(-1, 0);
        return nullptr;
    }
    fParamMap = map ? map.release() : NewParamMap().release();
    return fParamMap;
}

bool TComponentInfo::HasViewDescription() {
    return LoadViewDescription() != nullptr;
}

TMemoryStream* TComponentInfo::LoadViewDescription() {
    if (fIsAlias) {
        TComponentRegistry* registry = GetComponentRegistry();
        TComponentInfo* target = registry ? registry->FindComponent(fFamily, fTargetID) : nullptr;
        return target && target != this ? target->LoadViewDescription() : nullptr;
    }
    if (!fViewDescriptionLoaded) {
        // Like the map: from the module's resource file, else from the resource image of the
        // loaded module, whose loader raises -5 for a component without a description.
        std::unique_ptr<TMemoryStream> stream;
        if (HasResourceFile()) {
            TResourceGuard guard = TResourceGuard::ForComponentInfo(this);
            stream = CopyResourceToStream('XPVW', fResourceID);
        } else if (auto load = GetExtensionInterfaceHooks().loadViewDescription; load && fModule) {
            TModuleUse use(fModule);
            if (!use.IsLoaded()) return nullptr; // asked again next time
            TResourceGuard guard = TResourceGuard::ForComponentInfo(this);
            TFailureFrame frame;
            try {
                stream = load(fResourceID);
                frame.Remove();
            } catch (const TFailure& failure) { // a missing description means none
                if (failure.Number() != kResourceMissing) Failure(failure.Number(), failure.Message());
            }
        }
        fViewDescription = stream.release();
        fViewDescriptionLoaded = true;
    }
    if (fViewDescription) fViewDescription->Seek(0, SeekMode::FromStart);
    return fViewDescription;
}
