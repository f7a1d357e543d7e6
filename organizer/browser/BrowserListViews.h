// organizer/browser/BrowserListViews.h - a browser page's two lists: the family list 'FAML' (one
// row, one header cell per family) and the file list 'FILL' (each family's files as a band of k
// columns under its header, k the browser's columns per family). Cells are (column, row), 1-based.
// Both share the page's family list. Main thread only.
#pragma once

#include "controls/KTableView.h"
#include "foundation/Rect32.h"

#include <cstdint>

class TBrowserPage;
class TLibraryFamily;
class TLibraryFamilyList;
class TLibraryItem;

/// The text style of both lists' cells.
constexpr int16_t kBrowserCellTextStyle = 18100;
/// The cursor over a family boundary of the file list.
constexpr int16_t kFamilyResizeCursor = 4;

/// The family list: column n is family n, as wide as a family's band.
class TBrowserFamilyListView : public KTableView {
public:
    void SetFamilies(TLibraryFamilyList* families) { fFamilies = families; }
    TLibraryFamilyList* GetFamilies() const { return fFamilies; }
    /// The page holding the list; null outside one.
    TBrowserPage* GetPage();
    /// The family of column `column`; null for none.
    TLibraryFamily* GetFamilyOfColumn(int16_t column);
    /// The family of the selected column; null when none is selected.
    TLibraryFamily* GetSelectedFamily();

    /// The folder's name, capitalised, in text style 18100, in the erased cell inset by 1.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// Inverts the cells when they change between plain and hilited.
    void HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) override;
    /// The framework's; then the file list deselects all and the page updates its apply button.
    void SelectCell(Point16 cell, bool extend, bool redraw, bool select) override;
    /// The page's drop target of the family under the point, kept only when it takes one of the
    /// offered flavours; null otherwise.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

private:
    TLibraryFamilyList* fFamilies = nullptr; ///< the page's; not owned
};

/// The file list: column c, row r is item (r - 1) x k + ((c - 1) mod k) + 1 of family
/// ((c - 1) div k) + 1.
class TBrowserFileListView : public KTableView {
public:
    void SetFamilies(TLibraryFamilyList* families) { fFamilies = families; }
    TLibraryFamilyList* GetFamilies() const { return fFamilies; }
    TBrowserPage* GetPage();
    /// The item of the selected cell; null when none.
    TLibraryItem* GetSelectedItem() const { return fSelectedItem; }
    /// Columns per family band (the browser module's; 2 without one).
    int16_t GetColumnsPerFamily();
    /// The family of column `column`; null past the families.
    TLibraryFamily* GetFamilyOfColumn(int16_t column);
    /// The item shown in `cell`; null for none.
    TLibraryItem* GetItemOfCell(Point16 cell);
    /// The cell of `item` (of one of the list's families); (0, 0) for none.
    Point16 CellOfItem(TLibraryItem* item);
    /// The family boundary under the point: c when the point lies on the boundary after column
    /// c (within 2 pixels of the right edge counts for the last column) and c is a positive
    /// multiple of k; 0 otherwise.
    int16_t FamilyBoundaryAt(Point32 point);

    /// The icon (icon modes) and the display name, or the name alone (list mode), in text style
    /// 18100; the separator line after each family's band.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// Frames the cells inset by 1: white when plain, black when active.
    void HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) override;
    /// The framework's, and an item is there.
    bool IsValidCell(Point16 cell) override;
    /// The framework's; the cell's item becomes the selected item, the family list deselects all,
    /// the page updates its apply button, and a shader is shown in the shader editor (when the
    /// browser shows shaders there and the scene does not play).
    void SelectCell(Point16 cell, bool extend, bool redraw, bool select) override;
    /// The framework's, then no selected item.
    void DeselectAll(bool redraw) override;
    /// The framework's selection change; a selection that no longer holds the selected item's
    /// cell forgets it.
    void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) override;
    /// The page's drop target of the family of the column under the point (see the family list).
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// Ignored while the page loads; a double click opens (18510); a press in a cell drags its
    /// item; a press on a family boundary (icon modes) resizes the bands.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Cursor 4 over a family boundary in the icon modes, else the arrow.
    bool DoSetCursor(Point32 point) override;

    /// Selects `cell` without the side effects of a user's choice (the page's refresh).
    void ReselectCell(Point16 cell);

private:
    TLibraryFamilyList* fFamilies = nullptr; ///< the page's; not owned
    TLibraryItem* fSelectedItem = nullptr;   ///< the item of the selected cell; not owned
};
