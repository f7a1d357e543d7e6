// organizer/browser/BrowserPages.h - what the browser knows of its eight pages by their view ids
// (the page table) and of its list cells by view mode (the cell table). Library kinds are 4CCs:
// 'scn ' scene, 'obj ' object, 'litd' light, 'camd' camera, 'shdr' shader, 'treb' behaviour,
// 'post' render filter, 'defo' deformer, 'link' link.
#pragma once

#include "foundation/TokenText.h"

#include <cstdint>

/// The browser's resources: its view tree, strings, type names and file types.
constexpr int16_t kBrowserModuleRecord = 18000;
constexpr int16_t kBrowserViewTree = 18001;
constexpr int16_t kBrowserStrings = 18050;          ///< 1 the family name, 2 the default comment
constexpr int16_t kBrowserTypeNames = 18051;        ///< one per page, `TBrowserPageInfo::typeString`
constexpr int16_t kBrowserLibraryFileTypes = 18000; ///< 'FTYP' added to the file-type table
constexpr int16_t kShaderApplyPanel = 18053, kComponentApplyPanel = 18054;
/// Subview ids: the tab view and the count text of the view tree; a page's attach point and its
/// two lists.
constexpr OSType kBrowserTabViewId = 'TABV', kBrowserCountTextId = 'COUN';
constexpr OSType kPageAttachId = 'ATCH', kBrowserFamilyListId = 'FAML', kBrowserFileListId = 'FILL';

/// One row of the page table.
struct TBrowserPageInfo {
    const char* className;      ///< the registered page class
    OSType viewId;              ///< the page view's id, which selects its family path list
    int16_t listIndex;          ///< `PageListIndex`
    OSType kind;                ///< the library kind its files carry
    const OSType* scannedTypes; ///< `scannedCount` file types, in scan order
    int16_t scannedCount;
    OSType writtenType;
    int16_t largeIcon, smallIcon; ///< the default icons
    int16_t typeString;           ///< item of 'STR#' 18051
    int16_t applyPanel;           ///< 0: none
};

/// The table, in registration order of the page classes.
extern const TBrowserPageInfo kBrowserPages[8];

/// The page of a view id; null for any other id.
const TBrowserPageInfo* FindBrowserPageInfo(OSType viewId);
/// The family path list of a page view id (0 to 7); -1 for any other id.
int16_t PageListIndex(OSType viewId);
/// The scene's library kind number of a scene kind: 'scn ' 1, 'obj ' 2, 'litd' 3, 'camd' 4; 0
/// for the component kinds and anything else.
int16_t SceneLibraryKindNumber(OSType kind);

/// One row of the cell table.
struct TBrowserCellInfo {
    int16_t width, height;
    bool columnsFromPrefs; ///< columns per family: the preferences' (icon modes) or 1 (names)
    int16_t iconSize;      ///< 0: no preview icon, the name only
};
/// The cells of a view mode (0 names, 1 small icons, 2 large icons); any other mode is read as
/// small icons.
const TBrowserCellInfo& BrowserCellInfo(int16_t viewMode);
