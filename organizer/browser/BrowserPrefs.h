// organizer/browser/BrowserPrefs.h - the browser's preference record: the folders of each page's
// families and the display and drag settings. The record lives either in the module (its own,
// with the defaults) or, laid out by 'pMAP' 18000, in the 'bwsr' descriptor's preference block,
// which the module adopts and never frees. Main thread only.
#pragma once

#include "foundation/TokenText.h"

#include <cstddef>
#include <cstdint>

class TDynamicArray;
class TPreferencePane;
class TString;

/// The number of pages, and of family path lists.
constexpr int32_t kBrowserPageCount = 8;

/// The keys of the record's fields in the preference block, in field order.
namespace BrowserPrefKey {
constexpr OSType kFamilyPaths[kBrowserPageCount] = {'fOBJ', 'fSHD', 'fDEF', 'fBEH',
                                                    'fLNK', 'fLIT', 'fCAM', 'fRND'};
constexpr OSType kColumnsPerFamily = 'cols';
constexpr OSType kViewMode = 'vmod';
constexpr OSType kCurrentTab = 'ctab';
constexpr OSType kInsertScenesAsInstances = 'inst';
constexpr OSType kShowShaderInEditor = 'shed';
constexpr OSType kAddSavedFiles = 'adds';
} // namespace BrowserPrefKey

/// The record, fields in their order. A record made here owns its eight lists (each a
/// `TDynamicArray` of `TParamString`, full folder paths) and frees them when it goes; a record
/// adopted from a preference block (`AdoptBrowserPrefs`) is the block's and is never destroyed.
struct BrowserPrefs {
    /// Eight empty lists and the defaults.
    BrowserPrefs();
    /// Frees the eight lists.
    ~BrowserPrefs();
    BrowserPrefs(const BrowserPrefs&) = delete;
    BrowserPrefs& operator=(const BrowserPrefs&) = delete;

    TDynamicArray* familyPaths[kBrowserPageCount] = {}; ///< indexed by `PageListIndex`
    int16_t columnsPerFamily = 2;                       ///< cells per family band (icon modes only)
    int16_t viewMode = 1;                               ///< 0 names, 1 small icons, 2 large icons
    int16_t currentTab = 1;                             ///< 1-based
    uint8_t insertScenesAsInstances = 0;
    uint8_t showShaderInEditor = 1;
    uint8_t addSavedFiles = 0;
};

/// The bytes of the record that a preference block must hold (its last field's end).
constexpr int32_t kBrowserPrefsBlockSize = int32_t(offsetof(BrowserPrefs, addSavedFiles)) + 1;

/// The block's record when `block` has preferences whose map lays the fields out exactly as the
/// record (keys, types and offsets, in order); every missing list is made empty (the block owns
/// it). Null otherwise: the caller keeps its own record.
BrowserPrefs* AdoptBrowserPrefs(TPreferencePane& block);

/// The folder a stored family path names: a path beginning with '\' (written on another
/// machine) lies in the program's folder `programFolder` (ending in '/'), its '\' read as '/';
/// any other path is a full path and stands as it is.
void ResolveFamilyPath(const char* stored, const TString& programFolder, TString& folder);
