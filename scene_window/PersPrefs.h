// scene_window/PersPrefs.h - the perspective preferences: the record of the 'pers' module's
// preference block, read and written field by field through the descriptor's parameter map
// ('pMAP' 9400, defaults 'prfs' 9400). One record serves every perspective window. Main thread
// only.
#pragma once

#include <cstdint>

class TModuleInfo;

using OSType = uint32_t;

/// The keys of the record's fields in the preference block ('Line' and 'Valu' are also the ids
/// of the grid dialog's fields).
namespace PersPrefKey {
constexpr OSType kRotationStep = 'RotS';
constexpr OSType kLinesPerStep = 'Line';
constexpr OSType kGridSpacing = 'Valu';
constexpr OSType kWorkingBoxSize = 'WBSz';
constexpr OSType kPlanesFlags = 'Plns';
constexpr OSType kZoomCentring = 'ZmCt';
constexpr OSType kSkipAlert9329 = 'sk29';
constexpr OSType kShowAxes = 'Axes';
constexpr OSType kSkipAlert9367 = 'sk67';
constexpr OSType kLockHotPoint = 'LkHP';
constexpr OSType kLockCentre = 'LkCt';
constexpr OSType kInnerFrameInset = 'Inst';
constexpr OSType kInnerFrameMarks = 'IMrk';
constexpr OSType kCollisionMode = 'Coll';
} // namespace PersPrefKey

/// The perspective preferences, fields in their order; the initial values are those used when
/// the record is missing (the grid fields are then never read: the record is required).
struct TPersPrefs {
    int16_t rotationStep = 30;    ///< degrees the rotate tracker snaps to with Shift
    int32_t linesPerStep = 5;     ///< a grid line every this many grid steps
    float gridSpacing = 1;        ///< working-box grid spacing; also the arrow keys' nudge step
    float workingBoxSize = 30;    ///< edge of the minimum working box around a tree root
    int32_t planesFlags = 16;     ///< planes flags word of a fresh view
    uint8_t zoomCentring = 0;     ///< a zoom click also centres the zoom point
    int16_t skipAlert9329 = 0;    ///< skip flag of alert 9329
    uint8_t showAxes = 1;         ///< a selected object's tripod draws its axis segments
    int16_t skipAlert9367 = 0;    ///< skip flag of alert 9367
    int16_t lockHotPoint = 0;     ///< hot-point lock of the manipulation tracker
    int16_t lockCentre = 0;       ///< centre lock of the manipulation tracker
    int16_t innerFrameInset = 10; ///< production frame's inner marks inset, percent of its width
    uint8_t innerFrameMarks = 0;  ///< the production frame also draws its inner marks
    int32_t collisionMode = 0;    ///< collision mode of the manipulation tracker
};

/// The registered 'pers' descriptor; null when the family or its module is missing.
TModuleInfo* GetPersModuleInfo();
/// Fills `prefs` from the preference block of `info` (the 'pers' descriptor when null); answers
/// false, leaving `prefs` as it was, when there is no descriptor or it has no preferences.
bool ReadPersPrefs(TModuleInfo* info, TPersPrefs& prefs);
/// Writes `prefs` into the preference block of `info` (the 'pers' descriptor when null); nothing
/// without one.
void WritePersPrefs(TModuleInfo* info, const TPersPrefs& prefs);
