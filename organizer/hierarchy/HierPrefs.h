// organizer/hierarchy/HierPrefs.h - the hierarchy's preferences: a record of the 'hier' module's
// preference block, read and written field by field through the descriptor's parameter map
// ('pMAP' 9300, defaults 'prfs' 9300). Without the descriptor, or without its preferences, the
// defaults stand and nothing is written. Main thread only.
#pragma once

#include "app/TSceneDocument.h"

#include <cstdint>

class TModuleInfo;

/// The keys of the record's fields in the preference block.
namespace HierPrefKey {
constexpr OSType kSkipAlert9325 = 'sk25';
constexpr OSType kUnused = 'unus';
constexpr OSType kSkipAlert9327 = 'sk27';
constexpr OSType kSkipAlert9323 = 'sk23';
constexpr OSType kCentreParents = 'cntr';
constexpr OSType kDisplayMode = kHierDisplayModeKey;
constexpr OSType kTimeLineFlag = 'tlfl';
constexpr OSType kGroupNaming = 'grnm';
} // namespace HierPrefKey

/// The preferences record, fields in their order.
struct HierPrefs {
    int16_t skipAlert9325 = 0;
    int16_t unused = 0; ///< kept and written back; no hierarchy or time line code reads it
    int16_t skipAlert9327 = 0;
    int16_t skipAlert9323 = 0; ///< the time line's bake-keys confirmation
    int16_t centreParents = 0; ///< 0 or 1
    int32_t displayMode = 1;   ///< 0 to 3
    int16_t timeLineFlag = 0;  ///< 1 when the time line was opened from the hierarchy
    uint8_t groupNaming = 0;   ///< grouping asks for the new group's name
};

/// The registered 'hier' descriptor; null when the family or its module is missing.
TModuleInfo* GetHierModuleInfo();
/// Fills `prefs` from the descriptor's preference block; answers false, leaving `prefs` as it
/// was, when there is no descriptor or it has no preferences.
bool ReadHierPrefs(HierPrefs& prefs);
/// Writes `prefs` into the descriptor's preference block; nothing without one.
void WriteHierPrefs(const HierPrefs& prefs);
