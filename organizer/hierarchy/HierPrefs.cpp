// organizer/hierarchy/HierPrefs.cpp - the hierarchy's preferences by field.
#include "organizer/hierarchy/HierPrefs.h"

#include "app/TSceneApplication.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"

namespace {

/// The descriptor's block, when there are preferences to read or write.
TPreferencePane* PrefsBlock() {
    // The descriptor is looked up again on each call instead of being kept, so the pane pointer is
    // fetched fresh for every read or write.
    TModuleInfo* info = GetHierModuleInfo();
    return info && info->HasPreferences() ? &info->GetPreferences() : nullptr;
}

} // namespace

TModuleInfo* GetHierModuleInfo() {
    TComponentRegistry* registry = GetComponentRegistry();
    // The cast makes a component of another type count as missing, so callers have a single null
    // case to handle.
    return registry
               ? dynamic_cast<TModuleInfo*>(registry->FindComponent(kWindowModuleFamily, kHierarchyModule))
               : nullptr;
}

bool ReadHierPrefs(HierPrefs& prefs) {
    TPreferencePane* block = PrefsBlock();
    if (!block) return false;
    using namespace HierPrefKey;
    // The same eight keys appear in WriteHierPrefs; a field added to only one of the two lists is
    // lost between writing and reading.
    block->GetParam(kSkipAlert9325, &prefs.skipAlert9325);
    block->GetParam(kUnused, &prefs.unused);
    block->GetParam(kSkipAlert9327, &prefs.skipAlert9327);
    block->GetParam(kSkipAlert9323, &prefs.skipAlert9323);
    block->GetParam(kCentreParents, &prefs.centreParents);
    block->GetParam(kDisplayMode, &prefs.displayMode);
    block->GetParam(kTimeLineFlag, &prefs.timeLineFlag);
    block->GetParam(kGroupNaming, &prefs.groupNaming);
    return true;
}

void WriteHierPrefs(const HierPrefs& prefs) {
    TPreferencePane* block = PrefsBlock();
    if (!block) return;
    using namespace HierPrefKey;
    // The whole record is written, so a caller changing one field must start from a record filled
    // by ReadHierPrefs, or the other fields overwrite the block with the defaults of HierPrefs.
    block->SetParam(kSkipAlert9325, &prefs.skipAlert9325);
    block->SetParam(kUnused, &prefs.unused);
    block->SetParam(kSkipAlert9327, &prefs.skipAlert9327);
    block->SetParam(kSkipAlert9323, &prefs.skipAlert9323);
    block->SetParam(kCentreParents, &prefs.centreParents);
    block->SetParam(kDisplayMode, &prefs.displayMode);
    block->SetParam(kTimeLineFlag, &prefs.timeLineFlag);
    block->SetParam(kGroupNaming, &prefs.groupNaming);
}
