// components/ComponentParamMap.cpp: the parameter map of a component descriptor, loaded on
// first use (kept beside the parameter block code that reads the maps).
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/TResourceGuard.h"

#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"

namespace {

// Keys of the instance's own tokens, which no parameter may use.
bool UsesReservedKey(const TDynamicArray& map) {
    for (int32_t i = 1; i <= map.Count(); ++i) {
        const OSType key = reinterpret_cast<const TParamEntry*>(map.Get(i))->key;
        if (key == 'isEx' || key == 'xdat') return true;
    }
    return false;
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
