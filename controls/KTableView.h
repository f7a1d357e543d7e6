// controls/KTableView.h - the table: a grid of rows and columns of individually sized cells in
// one view, optional lines between rows and between columns, and a selection of cells. It draws
// nothing inside the cells itself; the text tables and lists derive from it (KTextTableView.h,
// KListBase.h, KTextListView.h) and draw the cells' contents.
//
// Cells. A cell is a `Point16` with the column in `h` and the row in `v`, both counted from 1;
// (0, 0) means no cell. A cell range is a `Rect16` whose top and left are the first row and
// column and whose bottom and right are the last row and column, inclusive. A set of cells is a
// `KRegion` in cell coordinates: cell (c, r) is the rectangle {r, c, r + 1, c + 1}.
//
// Geometry is in the view's own coordinates with (0, 0) at the top-left of cell (1, 1); the table
// is always as large as its cells (`GetCurrentFrame`). Line thicknesses are the space between two
// rows (columns); they are always even, half of it on each side of the boundary, and a cell's
// content rectangle is its rectangle inset by the halves.
//
// 'View' stream fields after the view's (big-endian): rows, columns, row height, column width
// (16 each), row-line thickness, column-line thickness (16 each), draw lines between rows, draw
// lines between columns, single selection (8 each). A short stream raises -39.
//
// The table's selection is changed only through `SetSelection`. A click starts a
// `KTableTracker` (Shift extends from the far corner of the selection, Ctrl adds or removes the
// cells passed over); the arrow keys move the selection; command 110 selects every cell. Out of
// range cells and ranges answer empty rectangles, (0, 0) or nothing; no operation raises on them.
// Main thread only.
#pragma once

#include "foundation/KObject.h"
#include "foundation/TPointerList.h"
#include "framework/KEditPeer.h"
#include "framework/KFontSpec.h"
#include "framework/KRegion.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>

constexpr OSType kTableViewTypeKey = 'grid';
/// The event a double click on the first selected cell sends the table itself (data: the mouse
/// event) when the double click does not choose the window's default item.
constexpr int32_t kTableDoubleClickEvent = 46;
/// The command number of `KTableTracker`.
constexpr int32_t kTableTrackerCommand = 0;

/// Where `FindCellHit` found a point.
constexpr int16_t kCellHitNone = 0;
constexpr int16_t kCellHitContent = 1;
constexpr int16_t kCellHitRowLine = 2;
constexpr int16_t kCellHitColumnLine = 3;
constexpr int16_t kCellHitBothLines = 4;

/// The characters of the arrow keys (down is `kDownArrowKey`, KPopupView.h).
constexpr uint16_t kLeftArrowKey = 28;
constexpr uint16_t kRightArrowKey = 29;
constexpr uint16_t kUpArrowKey = 30;

/// What the cell iterations call for each cell, and the row and column iterations for each
/// index (1-based).
using TableCellFunction = void (*)(Point16 cell, void* data);
using TableIndexFunction = void (*)(int16_t index, void* data);

/// The sizes of a table's columns (or rows), indexed from 1, with a cached total and a flag
/// telling that all sizes are equal (then sums are products).
class KCellSizes : public KObject {
public:
    /// Empty, uniform, total not computed.
    KCellSizes();
    ~KCellSizes() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Nothing.
    virtual void Init();
    /// Inserts `count` copies of `size` at `at` (1..count + 1; anything else does nothing). Into
    /// an empty list the size becomes the reference size; otherwise a size different from it
    /// clears the uniform flag.
    virtual void Insert(int32_t at, int32_t count, int16_t size);
    /// Removes `count` sizes at `at` (clamped to the list); the uniform flag is recomputed
    /// against the first size, the reference size stays.
    virtual void Delete(int32_t at, int32_t count);
    /// The index of the first size at which the running sum exceeds `position`: a position on a
    /// boundary belongs to the following index. 1 for a negative position, 0 at or past the
    /// total (and for an empty list).
    virtual int32_t FindIndexAt(int32_t position);
    /// The size at `index`; 0 outside 1..count.
    virtual int16_t GetSize(int32_t index);
    /// The sum of `count` sizes from `first` (only those that exist); 0 when count < 1.
    virtual int32_t SumRange(int32_t first, int32_t count);

    // Not virtual --------------------------------------------------------------------------------

    /// `SumRange` (1, count), cached until the next `Insert` or `Delete`.
    int32_t GetTotal();
    /// The start of `index` (the sum of the sizes before it).
    int32_t GetStart(int32_t index);
    int32_t Count() const { return fSizes.Count(); }
    bool IsUniform() const { return fUniform; }
    int16_t GetReferenceSize() const { return fReferenceSize; }

private:
    TPointerList fSizes; ///< int16_t values carried in the pointers
    int32_t fTotal = -1; ///< -1 while not computed
    bool fUniform = true;
    int16_t fReferenceSize = 0;
};

/// The table view. Registered as "KTableView", stream key 'grid'.
class KTableView : public KView {
public:
    /// Default font, text style -1, left-aligned text, single selection, double click chooses
    /// the default item; no rows or columns.
    KTableView();
    ~KTableView() override;

    // Overrides of the view ----------------------------------------------------------------------

    /// The arrow keys (28 to 31) move the first selected cell by one (Shift extends unless the
    /// selection is single) and reveal it; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// 110 selects every valid cell, one by one, row by row; others go to the handler.
    bool DoMenuCommand(int32_t command) override;
    /// Invalidates the first selected cell, then the view's.
    void BecameTarget() override;
    void ResignedTarget() override;
    /// 'grid'.
    OSType GetTypeKey() override;
    /// The view's frame with the size (total of the row heights, total of the column widths).
    Rect32 GetCurrentFrame() override;
    /// The selection drawer's hook (`HiliteSelection`): `HiliteCells` of the shown selection
    /// from `oldState` to `newState` when it is not empty.
    void ExtraViewHookA(intptr_t oldState, intptr_t newState) override;
    /// The cells and lines that meet `area`; nothing without rows or columns.
    void Draw(KPort& port, const Rect32& area) override;
    /// With a selection scrolls the rectangle of its bounding cells into view; without, the
    /// view's.
    void RevealExtent(bool redraw) override;
    /// A double click on the first selected cell sends 46 (or posts 34 to the window with its
    /// default item); any other click on a valid cell posts a `KTableTracker`. True.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The view's fields, then the table's (see the file comment); odd thicknesses become even.
    void ReadFields(TStream& stream) override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// A table made in code: `InitView` with the first six arguments, the flags and (even)
    /// thicknesses, the sizes lists and regions, the columns and rows, the main drawer at 64.
    /// A failure deletes the table and passes on.
    virtual void InitTable(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                           int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows, int16_t columns,
                           int16_t rowHeight, int16_t columnWidth, bool drawRowLines, bool drawColumnLines,
                           int16_t rowLineThickness, int16_t columnLineThickness, bool singleSelection);
    /// 1 <= column <= columns and 1 <= row <= rows. The mouse, the keys and select-all select only
    /// valid cells.
    virtual bool IsValidCell(Point16 cell);
    /// A vertical line along the rectangle's right edge (and its left edge for column 1), in
    /// view coordinates, with the port's current pen.
    virtual void DrawColumnLine(KPort& port, int16_t column, const Rect32& rect);
    /// A horizontal line along the rectangle's bottom edge (and its top edge for row 1).
    virtual void DrawRowLine(KPort& port, int16_t row, const Rect32& rect);
    /// Changes the look of `cells` from hilite state `oldState` to `newState` (1 plain, 2
    /// inactive, 4 active): here between plain and active only, by framing each cell rectangle
    /// inset by 1 with a 2-pixel inverting pen. Nothing for equal states or a view that cannot
    /// be focused.
    virtual void HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState);
    /// `DrawCell` for every cell of the range, `rect` (view coordinates) being the range's
    /// rectangle. The text colour becomes black first.
    virtual void DrawCells(KPort& port, Point16 first, Point16 last, const Rect32& rect);
    /// Draws one cell into its content rectangle (view coordinates). Nothing here.
    virtual void DrawCell(KPort& port, Point16 cell, const Rect32& content);
    /// `function` (cell, data) for every cell, row by row from the top, left to right.
    virtual void ForEachCell(TableCellFunction function, void* data);
    /// The cell's rectangle; all zeros outside the table.
    virtual void GetCellRect(Point16 cell, Rect32& rect);
    /// Columns `first` to `first + count - 1` over the whole height; all zeros when first or
    /// count is below 1 or the range passes the last column.
    virtual void GetColumnsRect(int16_t first, int16_t count, Rect32& rect);
    /// Rows `first` to `first + count - 1` over the whole width; the same checks.
    virtual void GetRowsRect(int16_t first, int16_t count, Rect32& rect);
    /// The pixel region (port coordinates) that `cells` cover: empty for no cells or a view that
    /// cannot be focused; a single rectangle of cells as one rectangle, any other set limited
    /// to the visible cells, one rectangle per run of rows in a column.
    virtual void CellsToPortRegion(const KRegion& cells, KRegion& region);
    /// Nothing unless first >= 1, count >= 1 and the range ends at or before the last column
    /// (row); otherwise removes them, adjusts the frame and invalidates where they were and what
    /// followed.
    virtual void DeleteColumns(int16_t first, int16_t count);
    virtual void DeleteRows(int16_t first, int16_t count);
    virtual void DeleteFirstColumns(int16_t count);
    virtual void DeleteFirstRows(int16_t count);
    virtual void DeleteLastColumns(int16_t count);
    virtual void DeleteLastRows(int16_t count);
    /// `function` for each cell of the range clamped to the table, row by row.
    virtual void ForEachCellInRange(Point16 first, Point16 last, TableCellFunction function, void* data);
    /// `function` (index, data) from first to last, clamped to 1 and the count.
    virtual void ForEachColumn(int16_t first, int16_t last, TableIndexFunction function, void* data);
    virtual void ForEachRow(int16_t first, int16_t last, TableIndexFunction function, void* data);
    /// `function` for each selected cell, row by row.
    virtual void ForEachSelectedCell(TableCellFunction function, void* data);
    /// `function` for each cell of any cell region, row by row.
    virtual void ForEachCellInRegion(const KRegion& cells, TableCellFunction function, void* data);
    /// The first selected cell in row-by-row order; (0, 0) when nothing is selected.
    virtual void GetFirstSelectedCell(Point16& cell);
    /// The size; 0 outside 1..count.
    virtual int16_t GetColumnWidth(int16_t column);
    virtual int16_t GetRowHeight(int16_t row);
    /// The cell under the point and where in it the point lies (`kCellHitNone` ...): a point on a
    /// line counts for the cell after the line; past the last column or row answers none.
    virtual int16_t FindCellHit(Point32 point, Point16& cell);
    /// Nothing when at or count is below 1 or at passes count + 1; otherwise inserts, adjusts the
    /// frame and invalidates from `at` to the new last column (row).
    virtual void InsertColumns(int16_t at, int16_t count, int16_t width);
    virtual void InsertRows(int16_t at, int16_t count, int16_t height);
    virtual void InsertFirstColumns(int16_t count, int16_t width);
    virtual void InsertFirstRows(int16_t count, int16_t height);
    virtual void AppendColumns(int16_t count, int16_t width);
    virtual void AppendRows(int16_t count, int16_t height);
    virtual void InvalidateCell(Point16 cell);
    /// When the view can be focused, invalidates the bounds of the selection's pixel region.
    virtual void InvalidateSelection();
    virtual bool IsCellSelected(Point16 cell);
    virtual bool HasSelection();
    /// The last selected cell in row-by-row order; (0, 0) when nothing is selected.
    virtual void GetLastSelectedCell(Point16& cell);
    /// Gives `count` columns (rows) from `first` the new size; nothing when the sizes are uniform
    /// and already that size.
    virtual void SetColumnWidth(int16_t first, int16_t count, int16_t width);
    virtual void SetRowHeight(int16_t first, int16_t count, int16_t height);
    /// `SelectRange` of the one cell.
    virtual void SelectCell(Point16 cell, bool extend, bool redraw, bool select);
    /// `SetSelection` of nothing (extend false, select true).
    virtual void DeselectAll(bool redraw);
    /// Every selection change ends here: the cells are clipped to the table; with `extend` they
    /// are added (`select`) to or removed from the selection, without it they replace it
    /// (`select`) or are removed from it. The owner hears `SelectionChanged`, the shown selection
    /// becomes the selection, and with `redraw` the cells that changed are hilited again.
    virtual void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select);
    /// `SetSelection` of the range (nothing for the all-zero range).
    virtual void SelectRange(const Rect16& range, bool extend, bool redraw, bool select);
    virtual void SetSingleSelection(bool single);
    /// The cell under the point; (0, 0) when the column or the row is 0.
    virtual void CellAtPoint(Point32 point, Point16& cell);
    /// As `CellAtPoint`, but past the last column (row) answers the last one.
    virtual void CellAtPointClamped(Point32 point, Point16& cell);
    /// `SetPortFont`, then keeps the font's line height.
    virtual void UpdateFontMetrics();
    /// The font goes on the view's port (when there is one).
    virtual void SetPortFont();
    /// The text fields of the text subclasses; nothing here.
    virtual void ReadFontFields(TStream& stream);
    /// Whether a stream's cell sizes are dialog units: false.
    virtual bool CellSizesInDialogUnits();
    /// Adds to `region` the pixel rectangle (port coordinates) of rows `firstRow` to `lastRow`
    /// of a column whose horizontal extent (view coordinates) the caller measured once for all
    /// its runs.
    virtual void AddCellRunRect(KRegion& region, int32_t left, int32_t right, int16_t firstRow, int16_t lastRow);

    // Fields -------------------------------------------------------------------------------------

    int16_t GetRowCount() const { return fRows; }
    int16_t GetColumnCount() const { return fColumns; }
    int16_t GetRowLineThickness() const { return fRowLineThickness; }
    int16_t GetColumnLineThickness() const { return fColumnLineThickness; }
    bool DrawsRowLines() const { return fDrawRowLines; }
    bool DrawsColumnLines() const { return fDrawColumnLines; }
    bool IsSingleSelection() const { return fSingleSelection; }
    const KRegion& GetSelection() const { return fSelection; }
    /// The cells drawn as selected (differs from the selection while a tracker runs).
    KRegion& GetShownSelection() { return fShownSelection; }
    KFontSpec& GetFontSpec() { return fFont; }
    int16_t GetLineHeight() const { return fLineHeight; }
    int16_t GetTextStyleId() const { return fTextStyleId; }
    int16_t GetCellTextAlignment() const { return fCellTextAlignment; }
    void SetCellTextAlignment(int16_t alignment) { fCellTextAlignment = alignment; }
    bool DoubleClickChoosesDefault() const { return fDoubleClickChoosesDefault; }
    void SetDoubleClickChoosesDefault(bool chooses) { fDoubleClickChoosesDefault = chooses; }
    KCellSizes& GetColumnWidths() { return fColumnWidths; }
    KCellSizes& GetRowHeights() { return fRowHeights; }

protected:
    /// Puts the columns and rows of a stream into the sizes lists (each only for a positive
    /// count), leaving the frame as the stream gave it.
    void MakeCells(int16_t rows, int16_t columns, int16_t rowHeight, int16_t columnWidth);
    /// Insertion, deletion and resizing along one axis, and the rectangle of a run of its cells.
    enum class TableAxis { Columns, Rows };
    void InsertAlong(TableAxis axis, int16_t at, int16_t count, int16_t size);
    void DeleteAlong(TableAxis axis, int16_t first, int16_t count);
    void ResizeAlong(TableAxis axis, int16_t first, int16_t count, int16_t size);
    void AxisRect(TableAxis axis, int16_t first, int16_t count, Rect32& rect);
    /// Whether the cell lies in the table (whatever `IsValidCell` answers).
    bool IsInTable(Point16 cell) const { return cell.h >= 1 && cell.h <= fColumns && cell.v >= 1 && cell.v <= fRows; }
    /// The cell's content rectangle: its rectangle inset by the half thicknesses.
    Rect32 GetContentRect(Point16 cell);
    /// The visible cells: the first and last cell under the visible rectangle (clamped); false
    /// when nothing of the table is visible.
    bool GetVisibleCells(Point16& first, Point16& last);

    KFontSpec fFont;
    int16_t fTextStyleId = -1;
    int16_t fCellTextAlignment = 0;
    uint8_t fFontFlag = 0; ///< read and kept
    int16_t fLineHeight = 0;
    int16_t fRows = 0;
    int16_t fColumns = 0;
    KCellSizes fColumnWidths;
    KCellSizes fRowHeights;
    bool fDrawRowLines = false;
    bool fDrawColumnLines = false;
    bool fSingleSelection = true;
    int16_t fRowLineThickness = 0;
    int16_t fColumnLineThickness = 0;
    KRegion fSelection;
    KRegion fShownSelection;
    KRegion fWorkRegion; ///< passes a range to `SetSelection`
    bool fDoubleClickChoosesDefault = true;
};

/// Tracks a click in a table: the shown selection follows the mouse and becomes the selection
/// when the button is released. Extend (Shift) spans the rectangle from the anchor, which for a
/// click outside a non-empty selection is its far corner; toggle (Ctrl) adds the cells passed
/// over, or removes them when the drag started on a selected cell. Neither undoable nor changing
/// anything; the table's direct scroll view autoscrolls.
class KTableTracker : public KTracker {
public:
    /// Empties the table's shown selection; the starting selection is a copy of the selection.
    KTableTracker(KTableView* table, Point32 start, bool extend, bool toggle);
    ~KTableTracker() override;

    /// Without single selection `SetSelection` (shown selection, replace, no redraw); with it
    /// `SelectCell` of the top-left of the shown selection.
    void DoIt() override;
    /// Nothing.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Nothing unless moved: the point, pinned into the table, gives a cell; in the begin phase
    /// it becomes the anchor. A new cell computes and shows the selection, which becomes the
    /// starting selection. Answers itself.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// The anchor is the cell; extending a non-empty selection it is the selection's far corner.
    virtual void SetAnchor(Point16 cell);
    /// The shown selection for the mouse at `cell`; nothing for an invalid cell.
    virtual void ComputeSelection(Point16 cell);
    /// Hilites the cells that left and that joined the shown selection since the starting one.
    virtual void ShowSelectionChange();

    Point16 GetAnchorCell() const { return fAnchorCell; }

private:
    KTableView* fTable; ///< not owned
    bool fExtend;
    bool fToggle;
    bool fAnchorWasSelected = false;
    Point16 fAnchorCell;
    Point16 fLastCell{-1, -1};
    KRegion* fShownSelection;   ///< the table's; not owned
    KRegion fStartingSelection; ///< a copy of the table's selection
};
