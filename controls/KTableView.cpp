// controls/KTableView.cpp - the table view, its cell sizes and its selection tracker.
#include "controls/KTableView.h"

#include "controls/KPlatformControl.h"
#include "controls/KPopupView.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"

#include <algorithm>

namespace {

/// Line thicknesses are kept even: an odd one is raised by 1.
int16_t EvenThickness(int16_t thickness) {
    // 3 becomes 4, for example. The geometry gives half of a line to the cell on each side, which
    // only works out without a remainder for even values.
    return static_cast<int16_t>(thickness & 1 ? thickness + 1 : thickness);
}

// The size list is a pointer list, and each item is the size itself cast to a pointer, not an
// address. KCellSizes::GetSize casts it back; the items must never be dereferenced or freed.
void* SizeItem(int16_t size) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(size));
}

// Rows and columns count from 1, which leaves 0, 0 free to mean that there is no cell.
bool IsNoCell(Point16 cell) {
    return cell.h == 0 && cell.v == 0;
}

/// A cell range as a cell region rectangle (bottom and right one past the last).
Rect16 RangeToCells(const Rect16& range) {
    // Rows 2 to 3 of column 1, the range {2, 1, 3, 1}, become {2, 1, 4, 2}. Without the added 1 a
    // single cell would be an empty rectangle.
    return {range.top, range.left, static_cast<int16_t>(range.bottom + 1), static_cast<int16_t>(range.right + 1)};
}

/// Merges the rectangles of a cell region that share a whole edge. Selections grow cell by cell
/// (select-all, dragging, the keys), and a region of rectangles that are never merged would
/// otherwise hold one rectangle per cell, which makes every later operation on it slow.
void CoalesceCells(KRegion& region) {
    const int32_t original = region.CountRects();
    if (original < 2) return;
    TDynamicArray array(sizeof(Rect16));
    array.Reserve(original, TDynamicArray::SetCount::Yes);
    auto* rects = reinterpret_cast<Rect16*>(array.Data());
    // Region rectangles count from 1, the array from 0. The work is done on this copy, because the
    // region is emptied before the result is put back.
    for (int32_t i = 0; i < original; ++i) rects[i] = region.GetRect(i + 1);
    int32_t count = original;

    // One merge pass. Sorting puts rectangles that can join next to each other, then the list is
    // compacted in place: `kept` never runs ahead of `i`, so no unread rectangle is overwritten.
    // Tells whether the count went down.
    auto mergeRuns = [&](auto less, auto joins, auto join) {
        std::sort(rects, rects + count, less);
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (kept > 0 && joins(rects[kept - 1], rects[i]))
                join(rects[kept - 1], rects[i]);
            else
                rects[kept++] = rects[i];
        }
        const bool merged = kept < count;
        count = kept;
        return merged;
    };
    auto mergeVertically = [&] {
        return mergeRuns(
            [](const Rect16& a, const Rect16& b) {
                // Rectangles with the same column span end up together, from top to bottom, so
                // that each one need only be compared with the last one kept. {1, 1, 2, 2} and {2,
                // 1, 3, 2} join to {1, 1, 3, 2}.
                if (a.left != b.left) return a.left < b.left;
                if (a.right != b.right) return a.right < b.right;
                return a.top < b.top;
            },
            [](const Rect16& a, const Rect16& b) { return a.left == b.left && a.right == b.right && a.bottom == b.top; },
            [](Rect16& a, const Rect16& b) { a.bottom = b.bottom; });
    };
    auto mergeHorizontally = [&] {
        return mergeRuns(
            [](const Rect16& a, const Rect16& b) {
                // The same with the axes exchanged: equal row spans together, from left to right.
                if (a.top != b.top) return a.top < b.top;
                if (a.bottom != b.bottom) return a.bottom < b.bottom;
                return a.left < b.left;
            },
            [](const Rect16& a, const Rect16& b) { return a.top == b.top && a.bottom == b.bottom && a.right == b.left; },
            [](Rect16& a, const Rect16& b) { a.right = b.right; });
    };
    // The loop uses `|`, not `||`, so that both passes run in every round. Four single cells
    // forming a 2 by 2 block become two strips in one pass and one rectangle in the other. It ends
    // when neither pass merges anything.
    bool merged = true;
    while (merged && count > 1) merged = mergeVertically() | mergeHorizontally();
    if (count == original) return;
    region.MakeEmpty();
    for (int32_t i = 0; i < count; ++i) region.AddRect(rects[i]);
}

/// The region's cells in row-by-row order, forwards or backwards; a region of one rectangle is
/// walked without testing each cell.
template <class Visit>
void WalkCells(const KRegion& cells, bool forward, Visit&& visit) {
    if (cells.IsEmpty()) return;
    Rect16 bounds;
    cells.GetBounds(bounds);
    // A region of several rectangles can have gaps inside its bounds, so there each cell has to be
    // tested.
    const bool test = !cells.IsSingleRect();
    const int16_t rowStep = forward ? 1 : -1;
    const int16_t firstRow = forward ? bounds.top : static_cast<int16_t>(bounds.bottom - 1);
    const int16_t firstColumn = forward ? bounds.left : static_cast<int16_t>(bounds.right - 1);
    // The counters are 32-bit so that they can step past either end without wrapping. Both limits
    // are tested because the same loop runs upwards or downwards; only one of them can end it in a
    // given direction.
    for (int32_t row = firstRow; row >= bounds.top && row < bounds.bottom; row += rowStep) {
        for (int32_t column = firstColumn; column >= bounds.left && column < bounds.right; column += rowStep) {
            const Point16 cell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
            if (test && !cells.ContainsPoint(cell)) continue;
            // A visitor that answers false ends the whole walk, not just the row. The searches for
            // the first and last selected cell use this to stop at their first hit.
            if (!visit(cell)) return;
        }
    }
}

} // namespace

// KCellSizes Definition ------------------------------------------------------------------------------

KCellSizes::KCellSizes() = default;
KCellSizes::~KCellSizes() = default;

void KCellSizes::Init() {}

void KCellSizes::Insert(int32_t at, int32_t count, int16_t size) {
    // `at` may be one past the last size, which appends. Other positions outside the list, and
    // counts below 1, change nothing.
    if (count < 1 || at < 1 || at > fSizes.Count() + 1) return;
    if (fSizes.Count() == 0) {
        fReferenceSize = size;
    } else if (size != fReferenceSize || size != GetSize(1)) {
        // NOTE: after a deletion the reference size may no longer be the sizes' size; comparing
        // with the first size too keeps a list of differing sizes from passing for uniform.
        fUniform = false;
    }
    TPointerList copies;
    for (int32_t i = 0; i < count; ++i) copies.Append(SizeItem(size));
    // All copies go in with one call, so the sizes behind them are moved once rather than once per
    // copy.
    fSizes.InsertRange(copies, 1, count, at);
    // A negative total means unknown; GetTotal adds the sizes up again when it is next asked.
    fTotal = -1;
}

void KCellSizes::Delete(int32_t at, int32_t count) {
    if (at < 1 || at > fSizes.Count() || count < 1) return;
    // A count reaching past the end is cut: deleting 5 from position 8 of 10 removes 3.
    fSizes.DeleteRange(at, std::min(count, fSizes.Count() - at + 1));
    fTotal = -1;
    // Worked out afresh, because the deleted sizes may have been the only different ones: 20, 30,
    // 20 without its second size is uniform again. The loop stops at the first difference.
    fUniform = true;
    const int16_t first = GetSize(1);
    for (int32_t i = 2; i <= fSizes.Count() && fUniform; ++i) fUniform = GetSize(i) == first;
}

int32_t KCellSizes::FindIndexAt(int32_t position) {
    if (fSizes.Count() == 0) return 0;
    // Positions before the start count as the first index, while those at or past the end give 0.
    // Callers rely on telling the two apart.
    if (position < 0) return 1;
    if (position >= GetTotal()) return 0;
    // Uniform sizes need no search: with 20 each, position 45 is index 45 / 20 + 1 = 3. The size
    // test keeps 0 out of the division.
    if (fUniform && GetSize(1) > 0) return position / GetSize(1) + 1;
    int32_t sum = 0;
    for (int32_t i = 1; i <= fSizes.Count(); ++i) {
        sum += GetSize(i);
        // The strict comparison gives a boundary to the size that starts there: with 20 and 30,
        // position 19 is index 1 and position 20 is index 2.
        if (sum > position) return i;
    }
    return 0;
}

int16_t KCellSizes::GetSize(int32_t index) {
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(fSizes.At(index)));
}

int32_t KCellSizes::SumRange(int32_t first, int32_t count) {
    if (count < 1) return 0;
    // The range is clipped to the sizes that exist, so `first` may lie below 1: first 0 and count
    // 3 add up sizes 1 and 2.
    const int32_t low = std::max(first, 1);
    const int32_t high = std::min(first + count - 1, fSizes.Count());
    if (high < low) return 0;
    if (fUniform) return (high - low + 1) * GetSize(1);
    int32_t sum = 0;
    for (int32_t i = low; i <= high; ++i) sum += GetSize(i);
    return sum;
}

int32_t KCellSizes::GetTotal() {
    if (fTotal < 0) fTotal = SumRange(1, fSizes.Count());
    return fTotal;
}

int32_t KCellSizes::GetStart(int32_t index) {
    // The sizes before `index` added up, so index 1 starts at 0. One past the last index gives the
    // full total, which CellsToPortRegion uses for the far edge of a selection.
    return SumRange(1, index - 1);
}

// KTableView Definition ------------------------------------------------------------------------------

KTableView::KTableView() = default;
KTableView::~KTableView() = default;

// Fills the size lists without the frame adjustment and invalidation of InsertAlong. The counts
// are set, not added to, so both lists must be empty beforehand. An axis with a count of 0 or less
// is left alone.
void KTableView::MakeCells(int16_t rows, int16_t columns, int16_t rowHeight, int16_t columnWidth) {
    if (columns > 0) {
        fColumnWidths.Insert(1, columns, columnWidth);
        fColumns = columns;
    }
    if (rows > 0) {
        fRowHeights.Insert(1, rows, rowHeight);
        fRows = rows;
    }
}

void KTableView::InitTable(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                           int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows, int16_t columns,
                           int16_t rowHeight, int16_t columnWidth, bool drawRowLines, bool drawColumnLines,
                           int16_t rowLineThickness, int16_t columnLineThickness, bool singleSelection) {
    InitView(document, superview, location, size, horizontalDeterminer, verticalDeterminer);
    DeleteControlOnFailure(this, [&] {
        // Lines and selection mode are set before any cells go in, so whatever the insertions
        // trigger already finds the final values.
        fDrawRowLines = drawRowLines;
        fDrawColumnLines = drawColumnLines;
        fRowLineThickness = EvenThickness(rowLineThickness);
        fColumnLineThickness = EvenThickness(columnLineThickness);
        fSingleSelection = singleSelection;
        if (columns > 0) InsertFirstColumns(columns, columnWidth);
        if (rows > 0) InsertFirstRows(rows, rowHeight);
        GetDrawerList(); // made holding the main drawer at 64
    });
}

void KTableView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    int16_t rows = 0, columns = 0, rowHeight = 0, columnWidth = 0, rowThickness = 0, columnThickness = 0;
    uint8_t drawRowLines = 0, drawColumnLines = 0, single = 0;
    // The order of these reads is the record's layout: each row value comes before its column
    // value, and the three flags come last.
    ReadShort(stream, rows);
    ReadShort(stream, columns);
    ReadShort(stream, rowHeight);
    ReadShort(stream, columnWidth);
    ReadShort(stream, rowThickness);
    ReadShort(stream, columnThickness);
    ReadByte(stream, drawRowLines);
    ReadByte(stream, drawColumnLines);
    ReadByte(stream, single);
    // Only the cell sizes are scaled; the line thicknesses are used as read. The width goes
    // through the horizontal scale and the height through the vertical one.
    if (UseDialogUnits() && CellSizesInDialogUnits()) {
        int32_t h = columnWidth, v = rowHeight;
        ScaleToDialogFont(h, v);
        columnWidth = ClampToShort(h);
        rowHeight = ClampToShort(v);
    }
    fDrawRowLines = drawRowLines != 0;
    fDrawColumnLines = drawColumnLines != 0;
    fSingleSelection = single != 0;
    fRowLineThickness = EvenThickness(rowThickness);
    fColumnLineThickness = EvenThickness(columnThickness);
    MakeCells(rows, columns, rowHeight, columnWidth);
}

// Geometry -------------------------------------------------------------------------------------------

OSType KTableView::GetTypeKey() {
    return kTableViewTypeKey;
}

Rect32 KTableView::GetCurrentFrame() {
    Rect32 frame = GetFrame();
    // The position comes from the frame and the size from the cells, so this is the frame the
    // table needs for its present rows and columns.
    frame.bottom = frame.top + fRowHeights.GetTotal();
    frame.right = frame.left + fColumnWidths.GetTotal();
    return frame;
}

bool KTableView::IsValidCell(Point16 cell) {
    return cell.h >= 1 && cell.h <= fColumns && cell.v >= 1 && cell.v <= fRows;
}

void KTableView::GetCellRect(Point16 cell, Rect32& rect) {
    if (!IsInTable(cell)) {
        rect = {};
        return;
    }
    rect.top = fRowHeights.GetStart(cell.v);
    rect.left = fColumnWidths.GetStart(cell.h);
    rect.bottom = rect.top + fRowHeights.GetSize(cell.v);
    rect.right = rect.left + fColumnWidths.GetSize(cell.h);
}

Rect32 KTableView::GetContentRect(Point16 cell) {
    Rect32 rect;
    GetCellRect(cell, rect);
    const int32_t halfRow = fRowLineThickness / 2, halfColumn = fColumnLineThickness / 2;
    // Each cell gives up half a line on every side. With a line thickness of 2, a row of 20 has 18
    // pixels of content, from 1 to 19.
    return {rect.top + halfRow, rect.left + halfColumn, rect.bottom - halfRow, rect.right - halfColumn};
}

void KTableView::GetColumnsRect(int16_t first, int16_t count, Rect32& rect) {
    // The whole range has to exist; it is not clipped. Of 5 columns, 3 from column 4 on would end
    // at 6, so the answer is an empty rectangle.
    if (first < 1 || count < 1 || first + count - 1 > fColumns) {
        rect = {};
        return;
    }
    const int32_t left = fColumnWidths.GetStart(first);
    rect = {0, left, fRowHeights.GetTotal(), left + fColumnWidths.SumRange(first, count)};
}

void KTableView::GetRowsRect(int16_t first, int16_t count, Rect32& rect) {
    if (first < 1 || count < 1 || first + count - 1 > fRows) {
        rect = {};
        return;
    }
    const int32_t top = fRowHeights.GetStart(first);
    rect = {top, 0, top + fRowHeights.SumRange(first, count), fColumnWidths.GetTotal()};
}

int16_t KTableView::GetColumnWidth(int16_t column) {
    return column >= 1 && column <= fColumns ? fColumnWidths.GetSize(column) : 0;
}

int16_t KTableView::GetRowHeight(int16_t row) {
    return row >= 1 && row <= fRows ? fRowHeights.GetSize(row) : 0;
}

// A point past the last row or column gives no cell, but one above or left of the table counts for
// the first row or column, because FindIndexAt answers 1 for negative positions.
void KTableView::CellAtPoint(Point32 point, Point16& cell) {
    const int32_t column = fColumnWidths.FindIndexAt(point.h);
    const int32_t row = fRowHeights.FindIndexAt(point.v);
    if (column == 0 || row == 0)
        cell = {0, 0};
    else
        cell = {static_cast<int16_t>(column), static_cast<int16_t>(row)};
}

void KTableView::CellAtPointClamped(Point32 point, Point16& cell) {
    const int32_t column = fColumnWidths.FindIndexAt(point.h);
    const int32_t row = fRowHeights.FindIndexAt(point.v);
    // FindIndexAt answers 0 past the end, which here stands for the last column or row. Together
    // with its 1 for negative positions this pins each point to the table; an empty axis gives 0.
    cell = {column == 0 ? fColumns : static_cast<int16_t>(column), row == 0 ? fRows : static_cast<int16_t>(row)};
}

int16_t KTableView::FindCellHit(Point32 point, Point16& cell) {
    CellAtPoint(point, cell);
    if (IsNoCell(cell)) return kCellHitNone;
    // Measured once for the cell under the point. The column step below changes only cell.h, so
    // the top and bottom used for the row test stay right.
    const Rect32 content = GetContentRect(cell);
    int16_t answer = kCellHitContent;
    if (fColumnLineThickness > 0) {
        if (point.h < content.left) {
            answer = kCellHitColumnLine;
        } else if (point.h >= content.right) {
            if (cell.h >= fColumns) {
                cell = {0, 0};
                return kCellHitNone;
            }
            // A line between two columns is reported for the column on its right. With widths of
            // 20 and a thickness of 2, h 19 lies in column 1 and h 20 in column 2, yet both answer
            // column 2. The line after the last column has no such neighbour and counts as no hit.
            ++cell.h;
            answer = kCellHitColumnLine;
        }
    }
    if (fRowLineThickness > 0) {
        // A point already on a column line is on a crossing when it is on a row line too.
        const int16_t onRowLine = answer == kCellHitColumnLine ? kCellHitBothLines : kCellHitRowLine;
        if (point.v < content.top) {
            answer = onRowLine;
        } else if (point.v >= content.bottom) {
            if (cell.v >= fRows) {
                cell = {0, 0};
                return kCellHitNone;
            }
            ++cell.v;
            answer = onRowLine;
        }
    }
    return answer;
}

bool KTableView::GetVisibleCells(Point16& first, Point16& last) {
    const Rect32& visible = GetVisibleRect();
    if (fRows <= 0 || fColumns <= 0 || visible.bottom <= visible.top || visible.right <= visible.left) return false;
    CellAtPointClamped({visible.top, visible.left}, first);
    // The bottom right corner is one past the visible area, so `last` can be the cell that starts
    // just beyond it: with rows of 20 and a bottom of 40 that is row 3, if there is one.
    CellAtPointClamped({visible.bottom, visible.right}, last);
    return true;
}

// Sizes, insertion and deletion -----------------------------------------------------------------------

void KTableView::AxisRect(TableAxis axis, int16_t first, int16_t count, Rect32& rect) {
    if (axis == TableAxis::Columns)
        GetColumnsRect(first, count, rect);
    else
        GetRowsRect(first, count, rect);
}

void KTableView::InsertAlong(TableAxis axis, int16_t at, int16_t count, int16_t size) {
    KCellSizes& sizes = axis == TableAxis::Columns ? fColumnWidths : fRowHeights;
    int16_t& total = axis == TableAxis::Columns ? fColumns : fRows;
    if (at < 1 || count < 1 || at > total + 1) return;
    // Keeps the total within 16 bits: 10 more rows on top of 32760 are cut to 7. The cut comes
    // before the insertion so that the size list and the total grow by the same number.
    count = static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX - total));
    sizes.Insert(at, count, size);
    total = static_cast<int16_t>(total + count);
    AdjustFrames();
    Rect32 changed;
    // Everything from the insertion point on has moved, so the area runs to the end of the table.
    // It is measured after the total changed, since AxisRect refuses ranges past it.
    AxisRect(axis, at, static_cast<int16_t>(total - at + 1), changed);
    InvalidateViewRect(changed);
}

void KTableView::DeleteAlong(TableAxis axis, int16_t first, int16_t count) {
    KCellSizes& sizes = axis == TableAxis::Columns ? fColumnWidths : fRowHeights;
    int16_t& total = axis == TableAxis::Columns ? fColumns : fRows;
    // A range that does not lie wholly in the table is refused, not cut. KCellSizes::Delete would
    // cut it, and then the size list and the total would shrink by different numbers.
    if (first < 1 || count < 1 || first + count - 1 > total) return;
    Rect32 changed; // measured before the removal
    // Runs to the old far end, so it also covers the strip that the shorter table gives up. Once
    // the total has shrunk, AxisRect would refuse this range.
    AxisRect(axis, first, static_cast<int16_t>(total - first + 1), changed);
    sizes.Delete(first, count);
    total = static_cast<int16_t>(total - count);
    AdjustFrames();
    InvalidateViewRect(changed);
}

void KTableView::ResizeAlong(TableAxis axis, int16_t first, int16_t count, int16_t size) {
    KCellSizes& sizes = axis == TableAxis::Columns ? fColumnWidths : fRowHeights;
    const int16_t total = axis == TableAxis::Columns ? fColumns : fRows;
    // Every size already has the wanted value, so nothing needs redrawing.
    if (sizes.IsUniform() && sizes.GetSize(1) == size) return;
    // Only existing columns (rows) change size: replacing more sizes than there are would leave
    // the sizes list longer than the count.
    if (first < 1 || first > total || count < 1) return;
    count = static_cast<int16_t>(std::min<int32_t>(count, total - first + 1));
    Rect32 changed;
    AxisRect(axis, first, static_cast<int16_t>(total - first + 1), changed);
    // The area is invalidated both before and after the change, as either can be the larger. Ten
    // rows going from 20 to 10 pixels take up 200 before and 100 after; going the other way, the
    // second area is the larger.
    InvalidateViewRect(changed);
    // Sizes are replaced by taking the old ones out and putting the same number in, directly on
    // the list, so the total stays as it is. Even when this empties the tail or the whole list,
    // `first` is still a position Insert accepts.
    sizes.Delete(first, count);
    sizes.Insert(first, count, size);
    AdjustFrames();
    AxisRect(axis, first, static_cast<int16_t>(total - first + 1), changed);
    InvalidateViewRect(changed);
}

void KTableView::InsertColumns(int16_t at, int16_t count, int16_t width) {
    InsertAlong(TableAxis::Columns, at, count, width);
}
void KTableView::InsertRows(int16_t at, int16_t count, int16_t height) {
    InsertAlong(TableAxis::Rows, at, count, height);
}
void KTableView::InsertFirstColumns(int16_t count, int16_t width) {
    InsertColumns(1, count, width);
}
void KTableView::InsertFirstRows(int16_t count, int16_t height) {
    InsertRows(1, count, height);
}
void KTableView::AppendColumns(int16_t count, int16_t width) {
    // One past the last column is the append position. The sum has to fit in 16 bits.
    InsertColumns(static_cast<int16_t>(fColumns + 1), count, width);
}
void KTableView::AppendRows(int16_t count, int16_t height) {
    InsertRows(static_cast<int16_t>(fRows + 1), count, height);
}

void KTableView::DeleteColumns(int16_t first, int16_t count) {
    DeleteAlong(TableAxis::Columns, first, count);
}
void KTableView::DeleteRows(int16_t first, int16_t count) {
    DeleteAlong(TableAxis::Rows, first, count);
}
void KTableView::DeleteFirstColumns(int16_t count) {
    DeleteColumns(1, count);
}
void KTableView::DeleteFirstRows(int16_t count) {
    DeleteRows(1, count);
}
void KTableView::DeleteLastColumns(int16_t count) {
    // Of 5 columns, the last 2 start at 4. A count larger than the table gives a start below 1,
    // and DeleteAlong then removes nothing.
    DeleteColumns(static_cast<int16_t>(fColumns - count + 1), count);
}
void KTableView::DeleteLastRows(int16_t count) {
    DeleteRows(static_cast<int16_t>(fRows - count + 1), count);
}

void KTableView::SetColumnWidth(int16_t first, int16_t count, int16_t width) {
    ResizeAlong(TableAxis::Columns, first, count, width);
}
void KTableView::SetRowHeight(int16_t first, int16_t count, int16_t height) {
    ResizeAlong(TableAxis::Rows, first, count, height);
}

// Drawing --------------------------------------------------------------------------------------------

void KTableView::Draw(KPort& port, const Rect32& area) {
    if (fRows <= 0 || fColumns <= 0) return;
    Point16 first, last;
    CellAtPointClamped({area.top, area.left}, first);
    CellAtPointClamped({area.bottom, area.right}, last);
    Rect32 firstRect, lastRect;
    GetCellRect(first, firstRect);
    GetCellRect(last, lastRect);
    // Rounded out to whole cells: a cell that the area only touches is drawn completely.
    const Rect32 drawing{firstRect.top, firstRect.left, lastRect.bottom, lastRect.right};

    // An area that starts on the line below the first row draws its cells from the next row.
    Rect32 cells = drawing;
    Point16 firstDrawn = first;
    // With a first row 20 high and a line thickness of 2, an area starting at 19 holds only line
    // pixels of that row, so cell drawing begins with row 2.
    if (area.top >= firstRect.bottom - fRowLineThickness / 2) {
        cells.top = firstRect.bottom;
        ++firstDrawn.v;
    }
    // False when the area lies wholly on the line below the last row; only lines are left to draw
    // then.
    if (firstDrawn.v <= last.v) DrawCells(port, firstDrawn, last, cells);

    // Lines are drawn after the cells, so what a cell paints cannot cover them. Each call gets the
    // full cell span and picks the edge itself.
    if (fDrawColumnLines) {
        for (int16_t column = first.h; column <= last.h; ++column) {
            const int32_t left = fColumnWidths.GetStart(column);
            DrawColumnLine(port, column, {drawing.top, left, drawing.bottom, left + fColumnWidths.GetSize(column)});
        }
    }
    if (fDrawRowLines) {
        // Starts from `first`, not `firstDrawn`: a row whose cells were skipped still has its
        // lower line in the area.
        for (int16_t row = first.v; row <= last.v; ++row) {
            const int32_t top = fRowHeights.GetStart(row);
            DrawRowLine(port, row, {top, drawing.left, top + fRowHeights.GetSize(row), drawing.right});
        }
    }
}

void KTableView::DrawCells(KPort& port, Point16 first, Point16 last, const Rect32& rect) {
    port.SetTextColor(kBlackRGB);
    // Steps from cell to cell by adding sizes, instead of asking for each start, which would add
    // up all the sizes before it every time.
    int32_t top = rect.top + fRowLineThickness / 2;
    for (int32_t row = first.v; row <= last.v; ++row) {
        // With a height of 20 and a thickness of 2 the first row runs from 1 to 19 and the next
        // starts at 21, the same content edges that GetContentRect gives.
        const int32_t bottom = top - fRowLineThickness + fRowHeights.GetSize(row);
        int32_t left = rect.left + fColumnLineThickness / 2;
        for (int32_t column = first.h; column <= last.h; ++column) {
            const int32_t right = left - fColumnLineThickness + fColumnWidths.GetSize(column);
            DrawCell(port, {static_cast<int16_t>(column), static_cast<int16_t>(row)}, {top, left, bottom, right});
            left = right + fColumnLineThickness;
        }
        top = bottom + fRowLineThickness;
    }
}

void KTableView::DrawCell(KPort&, Point16, const Rect32&) {}

void KTableView::DrawColumnLine(KPort& port, int16_t column, const Rect32& rect) {
    const Rect16 r = ViewToPortRect(rect);
    // Each column draws the line at its right edge, so a line between two columns is drawn once.
    // Only column 1 adds the left border of the table.
    port.DrawLine(static_cast<int16_t>(r.right - 1), r.top, static_cast<int16_t>(r.right - 1), r.bottom);
    if (column == 1) port.DrawLine(r.left, r.top, r.left, r.bottom);
}

void KTableView::DrawRowLine(KPort& port, int16_t row, const Rect32& rect) {
    const Rect16 r = ViewToPortRect(rect);
    // The row counterpart: each row draws its lower edge, and row 1 the top border as well.
    port.DrawLine(r.left, static_cast<int16_t>(r.bottom - 1), r.right, static_cast<int16_t>(r.bottom - 1));
    if (row == 1) port.DrawLine(r.left, r.top, r.right, r.top);
}

// The arguments are the old and the new highlight state. The selection as shown is repainted from
// one to the other; without a port there is nothing to repaint.
void KTableView::ExtraViewHookA(intptr_t oldState, intptr_t newState) {
    if (fShownSelection.IsEmpty()) return;
    if (KPort* port = GetPort())
        HiliteCells(*port, fShownSelection, static_cast<int32_t>(oldState), static_cast<int32_t>(newState));
}

void KTableView::HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) {
    // Only a change between plain and active shows: the inactive state looks plain.
    if (oldState + newState != kHiliteNone + kHiliteActive || cells.IsEmpty() || !Focus(true, &port)) return;
    KRegion pixels;
    CellsToPortRegion(cells, pixels);
    // Moves the frames one pixel in from the cell edges, away from the neighbouring cells.
    pixels.Inset(1, 1);
    port.SetPen(kPenModeInvert, kPenSolid, 2, 0, 0, 0);
    // The pen inverts, so the same drawing puts the highlight on and takes it off. Callers must
    // therefore pass only cells whose state really changes: a cell passed once too often ends up
    // with the wrong look.
    pixels.FrameRects(port);
    port.SetPenNormal();
}

void KTableView::CellsToPortRegion(const KRegion& cells, KRegion& region) {
    region.MakeEmpty();
    if (cells.IsEmpty() || !Focus(true, nullptr)) return;
    if (cells.IsSingleRect()) {
        const Rect16 c = cells.GetRect(1);
        // The bottom and right of a cell rectangle are one past its last cell, and the start of
        // that next cell is exactly the far edge wanted. After the last row this is the full
        // height.
        const Rect32 pixels{fRowHeights.GetStart(c.top), fColumnWidths.GetStart(c.left),
                            fRowHeights.GetStart(c.bottom), fColumnWidths.GetStart(c.right)};
        region.AddRect(ViewToPortRect(pixels));
        return;
    }
    Point16 first, last;
    if (!GetVisibleCells(first, last)) return;
    KRegion visible(cells);
    // Several rectangles are converted only where they are visible, which bounds the cell by cell
    // walk below by the window and not by the size of the table.
    visible.ClipToRect({first.v, first.h, static_cast<int16_t>(last.v + 1), static_cast<int16_t>(last.h + 1)});
    for (int16_t column = first.h; column <= last.h; ++column) {
        const int32_t left = fColumnWidths.GetStart(column);
        const int32_t right = left + fColumnWidths.GetSize(column);
        int16_t runStart = 0;
        // Runs one row past the last visible one. That extra row counts as not contained and so
        // closes a run that reaches the end: with rows 3 to 6 visible and 4 to 6 selected, row 7
        // adds the run 4 to 6.
        for (int32_t row = first.v; row <= last.v + 1; ++row) {
            const bool contained = row <= last.v && visible.ContainsPoint({column, static_cast<int16_t>(row)});
            if (contained && runStart == 0) {
                runStart = static_cast<int16_t>(row);
            } else if (!contained && runStart != 0) {
                AddCellRunRect(region, left, right, runStart, static_cast<int16_t>(row - 1));
                // Rows count from 1, so 0 can mean that no run is open.
                runStart = 0;
            }
        }
    }
}

void KTableView::AddCellRunRect(KRegion& region, int32_t left, int32_t right, int16_t firstRow, int16_t lastRow) {
    const int32_t top = fRowHeights.GetStart(firstRow);
    const int32_t bottom = top + fRowHeights.SumRange(firstRow, lastRow - firstRow + 1);
    region.AddRect(ViewToPortRect({top, left, bottom, right}));
}

void KTableView::InvalidateCell(Point16 cell) {
    Rect32 rect;
    GetCellRect(cell, rect);
    InvalidateViewRect(rect);
}

void KTableView::InvalidateSelection() {
    if (!Focus(true, nullptr)) return;
    KRegion pixels;
    CellsToPortRegion(fSelection, pixels);
    Rect16 bounds;
    pixels.GetBounds(bounds);
    // Invalidates one rectangle around the selection, so unselected cells lying between selected
    // ones are redrawn too.
    InvalidatePortRect(bounds);
}

void KTableView::UpdateFontMetrics() {
    SetPortFont();
    fLineHeight = fFont.GetLineHeight();
}

void KTableView::SetPortFont() {
    if (KPort* port = GetPort()) port->SetFont(fFont);
}

void KTableView::ReadFontFields(TStream& stream) {
    // The width the stream gave the view: setting the row heights below makes the frame follow
    // the column widths.
    const int32_t ownWidth = GetSize().h;
    ReadShort(stream, fTextStyleId);
    if (fTextStyleId != -1) fFont.ReadTextStyle(fTextStyleId);
    ReadByte(stream, fFontFlag);
    UpdateFontMetrics();
    // A stored height of 0 asks for the height of a text line: a line height of 14 and a thickness
    // of 2 make rows of 16. The rows must exist by now, so this follows the reading of the table's
    // own fields.
    if (fRows > 0 && fRowHeights.GetSize(1) == 0)
        SetRowHeight(1, fRows, static_cast<int16_t>(fLineHeight + fRowLineThickness));
    if (fColumns == 1 && GetHorizontalDeterminer() != kSizeStored && fColumnWidths.GetSize(1) == 0)
        SetColumnWidth(1, 1, ClampToShort(ownWidth));
}

bool KTableView::CellSizesInDialogUnits() {
    return false;
}

// Iteration ------------------------------------------------------------------------------------------

void KTableView::ForEachCell(TableCellFunction function, void* data) {
    ForEachCellInRange({1, 1}, {fColumns, fRows}, function, data);
}

void KTableView::ForEachCellInRange(Point16 first, Point16 last, TableCellFunction function, void* data) {
    // The limits are fixed before the first call, so rows or columns added by the function are not
    // visited.
    const int16_t top = std::max<int16_t>(first.v, 1), bottom = std::min(last.v, fRows);
    const int16_t left = std::max<int16_t>(first.h, 1), right = std::min(last.h, fColumns);
    for (int16_t row = top; row <= bottom; ++row)
        for (int16_t column = left; column <= right; ++column) function({column, row}, data);
}

void KTableView::ForEachColumn(int16_t first, int16_t last, TableIndexFunction function, void* data) {
    // Here the upper limit is read again for every column, so a function that deletes columns
    // shortens the walk.
    for (int16_t column = std::max<int16_t>(first, 1); column <= std::min(last, fColumns); ++column)
        function(column, data);
}

void KTableView::ForEachRow(int16_t first, int16_t last, TableIndexFunction function, void* data) {
    for (int16_t row = std::max<int16_t>(first, 1); row <= std::min(last, fRows); ++row) function(row, data);
}

void KTableView::ForEachSelectedCell(TableCellFunction function, void* data) {
    // Passes the live selection, not a copy: a function that changes the selection changes the
    // region while it is being walked.
    ForEachCellInRegion(fSelection, function, data);
}

void KTableView::ForEachCellInRegion(const KRegion& cells, TableCellFunction function, void* data) {
    WalkCells(cells, true, [&](Point16 cell) {
        function(cell, data);
        return true;
    });
}

// First means topmost row, then leftmost column: of row 2, column 1 and row 1, column 5, it is the
// latter. The cell stays 0, 0 when nothing is selected.
void KTableView::GetFirstSelectedCell(Point16& cell) {
    cell = {0, 0};
    WalkCells(fSelection, true, [&](Point16 found) {
        cell = found;
        return false;
    });
}

void KTableView::GetLastSelectedCell(Point16& cell) {
    cell = {0, 0};
    WalkCells(fSelection, false, [&](Point16 found) {
        cell = found;
        return false;
    });
}

bool KTableView::IsCellSelected(Point16 cell) {
    return fSelection.ContainsPoint(cell);
}

bool KTableView::HasSelection() {
    return !fSelection.IsEmpty();
}

// Selection ------------------------------------------------------------------------------------------

void KTableView::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    SelectRange({cell.v, cell.h, cell.v, cell.h}, extend, redraw, select);
}

void KTableView::SelectRange(const Rect16& range, bool extend, bool redraw, bool select) {
    fWorkRegion.MakeEmpty();
    // A range of all zeros stands for nothing, so SelectCell with the cell 0, 0 clears the
    // selection when it does not extend.
    if (!range.IsAllZeros()) fWorkRegion.AddRect(RangeToCells(range));
    SetSelection(fWorkRegion, extend, redraw, select);
}

void KTableView::DeselectAll(bool redraw) {
    KRegion nothing;
    SetSelection(nothing, false, redraw, true);
}

void KTableView::SetSingleSelection(bool single) {
    fSingleSelection = single;
}

void KTableView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    // Copied before anything else, because `cells` can be a region that changes meanwhile:
    // SelectRange passes fWorkRegion, which a selection made from within SelectionChanged would
    // overwrite.
    KRegion changed(cells);
    changed.ClipToRect({1, 1, static_cast<int16_t>(std::min<int32_t>(fRows + 1, INT16_MAX)),
                        static_cast<int16_t>(std::min<int32_t>(fColumns + 1, INT16_MAX))});

    // The cells that leave and those that join the selection, worked out from the change rather
    // than from a copy of the old selection, which may be large.
    KRegion left, joined;
    // All of this has to happen before fSelection changes below. Replacing cells 1 and 2 by 2 and
    // 3 gives 1 as left and 3 as joined; cell 2 is in neither and keeps its highlight untouched.
    if (redraw) {
        if (select) {
            if (!extend) {
                left.Assign(fSelection);
                left.SubtractRegion(changed);
            }
            joined.Assign(changed);
            joined.SubtractRegion(fSelection);
        } else {
            // The overlap of the change and the selection, made from two subtractions. Unselecting
            // 2 and 3 from a selection of 1 and 2 first finds 3 as never selected, which leaves 2
            // as the cell to redraw.
            KRegion unselected(changed);
            unselected.SubtractRegion(fSelection);
            left.Assign(changed);
            left.SubtractRegion(unselected);
        }
    }

    if (!select)
        fSelection.SubtractRegion(changed);
    else if (extend)
        fSelection.AddRegion(changed);
    else
        fSelection.Assign(changed);
    CoalesceCells(fSelection);

    // Called on every pass, even when the selection came out the same, and before the highlight on
    // screen follows.
    SelectionChanged(this);
    // Kept equal to the selection without `redraw` too: the tracker has by then drawn the
    // highlight itself, and a later change of highlight state repaints this region.
    fShownSelection.Assign(fSelection);
    if (redraw) {
        if (KPort* port = GetPort()) {
            const int32_t state = GetHiliteState();
            HiliteCells(*port, left, state, kHiliteNone);
            HiliteCells(*port, joined, kHiliteNone, state);
        }
    }
}

// Input ----------------------------------------------------------------------------------------------

bool KTableView::DoKeyEvent(KEvent& event) {
    const uint16_t key = event.fCharacter;
    if (key != kLeftArrowKey && key != kRightArrowKey && key != kUpArrowKey && key != kDownArrowKey)
        return KView::DoKeyEvent(event);
    Point16 cell;
    GetFirstSelectedCell(cell);
    Point16 next = cell;
    if (key == kLeftArrowKey && cell.h > 1) --next.h;
    if (key == kRightArrowKey && cell.h < fColumns) ++next.h;
    if (key == kUpArrowKey && cell.v > 1) --next.v;
    if (key == kDownArrowKey && cell.v < fRows) ++next.v;
    // At the edge of the table the cell stays the same; nothing is selected again, but the key
    // still counts as handled.
    if (next != cell) {
        SelectCell(next, event.IsShiftKeyDown() && !fSingleSelection, true, true);
        RevealExtent(true);
    }
    return true;
}

bool KTableView::DoMenuCommand(int32_t command) {
    if (command != kSelectAllCommand) return KView::DoMenuCommand(command);
    // Every cell goes through SelectCell, so SelectionChanged runs once per cell. The merging in
    // SetSelection keeps the growing region down to a few rectangles.
    for (int16_t row = 1; row <= fRows; ++row)
        for (int16_t column = 1; column <= fColumns; ++column)
            if (IsValidCell({column, row})) SelectCell({column, row}, true, true, true);
    return true;
}

void KTableView::BecameTarget() {
    Point16 cell;
    GetFirstSelectedCell(cell);
    InvalidateCell(cell);
    KView::BecameTarget();
}

void KTableView::ResignedTarget() {
    Point16 cell;
    GetFirstSelectedCell(cell);
    InvalidateCell(cell);
    KView::ResignedTarget();
}

void KTableView::RevealExtent(bool redraw) {
    if (!HasSelection()) {
        KView::RevealExtent(redraw);
        return;
    }
    Rect16 bounds;
    fSelection.GetBounds(bounds);
    Rect32 first, last;
    GetCellRect({bounds.left, bounds.top}, first);
    // The bounds end one past the last selected cell, hence the 1 taken off each way.
    GetCellRect({static_cast<int16_t>(bounds.right - 1), static_cast<int16_t>(bounds.bottom - 1)}, last);
    // The larger height and the larger width of the two corner cells, so that this minimum holds
    // either of them.
    const Point32 minimum{std::max(first.bottom - first.top, last.bottom - last.top),
                          std::max(first.right - first.left, last.right - last.left)};
    RevealRect({first.top, first.left, last.bottom, last.right}, minimum, redraw);
}

bool KTableView::DoMouseDown(Point32 point, KEvent& event, void*) {
    Point16 cell;
    // A press that hits no cell is taken but leaves the selection alone.
    if (FindCellHit(point, cell) == kCellHitNone || !IsValidCell(cell)) return true;
    Point16 firstSelected;
    GetFirstSelectedCell(firstSelected);
    // Only the first selected cell answers a double click; on any other cell the second press
    // starts a tracker like a single one.
    if (event.fClickCount == 2 && cell == firstSelected) {
        if (!fDoubleClickChoosesDefault) {
            HandleEvent(kTableDoubleClickEvent, this, &event);
            return true;
        }
        KWindow* window = GetWindow();
        KDialogBehavior* dialog = window ? window->GetDialogBehavior() : nullptr;
        // Without a window, a dialog behaviour or a default item, the double click is still taken
        // and has no effect.
        KView* item = dialog ? window->FindSubView(dialog->GetDefaultItem()) : nullptr;
        if (item)
            if (KApplication* application = GetApplication())
                application->PostEvent(new KPostedEvent(kControlPressedEvent, item, window));
        return true;
    }
    PostCommand(new KTableTracker(this, point, event.IsShiftKeyDown(), event.IsCtrlKeyDown()));
    return true;
}

// KTableTracker Definition ---------------------------------------------------------------------------

KTableTracker::KTableTracker(KTableView* table, Point32 start, bool extend, bool toggle)
    : KTracker(kTableTrackerCommand, table, false, false, table, table, table->GetScroller(true), start),
      fTable(table),
      fExtend(extend),
      fToggle(toggle),
      fShownSelection(&table->GetShownSelection()),
      fStartingSelection(table->GetSelection()) {
    // fShownSelection points at the table's own region, so emptying it changes the table. The
    // highlight on screen remains, and the copy in fStartingSelection records what is drawn there.
    fShownSelection->MakeEmpty();
}

KTableTracker::~KTableTracker() = default;

void KTableTracker::DoIt() {
    if (!fTable->IsSingleSelection()) {
        // Does not extend, because the shown region already includes the starting cells where they
        // are to stay. No redraw either: the highlight was drawn while tracking.
        fTable->SetSelection(*fShownSelection, false, false, true);
    } else {
        Point16 topLeft;
        fShownSelection->GetTopLeft(topLeft);
        fTable->SelectCell(topLeft, false, false, true);
    }
}

void KTableTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

KCommand* KTableTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (!moved) return this;
    // Pinned inside the extent: its far edges lie past the last row and column.
    const Rect32 extent = fTable->CalcExtent();
    Point32 point = current;
    point.PinToRect({extent.top, extent.left, extent.bottom - 1, extent.right - 1});
    Point16 cell;
    fTable->CellAtPoint(point, cell);
    if (phase == kTrackBegin) {
        SetAnchor(cell);
        // Looked up once at the press and valid for the whole drag: a toggle that starts on a
        // selected cell only removes cells, and one that starts on an unselected cell only adds
        // them.
        if (fToggle) fAnchorWasSelected = fTable->IsCellSelected(fAnchorCell);
    }
    // Movement within one cell changes nothing and is skipped, which also avoids flicker from
    // needless inverting.
    if (cell == fLastCell) return this;
    ComputeSelection(cell);
    ShowSelectionChange();
    // From now on this holds what is on screen, so the next step inverts only the difference. A
    // toggling drag builds up through it: passing over cells 2, 3 and 4 adds each one to those
    // before.
    fStartingSelection.Assign(*fShownSelection);
    fLastCell = cell;
    return this;
}

void KTableTracker::SetAnchor(Point16 cell) {
    fAnchorCell = cell;
    if (!fExtend || fStartingSelection.IsEmpty()) return;
    Rect16 bounds;
    fStartingSelection.GetBounds(bounds);
    // The anchor becomes the far side of the old bounds as seen from the click. With rows 3 to 5
    // selected, a click in row 2 anchors at 5 and selects 2 to 5; a click in row 8 anchors at 3
    // and selects 3 to 8.
    fAnchorCell.h = cell.h < bounds.left ? static_cast<int16_t>(bounds.right - 1) : bounds.left;
    fAnchorCell.v = cell.v < bounds.top ? static_cast<int16_t>(bounds.bottom - 1) : bounds.top;
}

void KTableTracker::ComputeSelection(Point16 cell) {
    if (!fTable->IsValidCell(cell)) return;
    const bool single = fTable->IsSingleSelection();
    // Without extending, the range is only the cell under the mouse, so a plain drag moves a
    // one-cell selection along. In single selection mode this holds with Shift and Ctrl as well.
    Rect16 range{cell.v, cell.h, cell.v, cell.h};
    if (fExtend && !single)
        range = {std::min(fAnchorCell.v, cell.v), std::min(fAnchorCell.h, cell.h), std::max(fAnchorCell.v, cell.v),
                 std::max(fAnchorCell.h, cell.h)};
    fShownSelection->MakeEmpty();
    fShownSelection->AddRect(RangeToCells(range));
    if (fToggle && !single) {
        if (fAnchorWasSelected) {
            // Removing works on a copy of the cells shown so far, since fShownSelection holds the
            // range to take away at this point.
            KRegion kept(fStartingSelection);
            kept.SubtractRegion(*fShownSelection);
            fShownSelection->Assign(kept);
        } else {
            fShownSelection->AddRegion(fStartingSelection);
        }
    }
    CoalesceCells(*fShownSelection);
}

void KTableTracker::ShowSelectionChange() {
    KPort* port = fTable->GetPort();
    if (!port) return;
    // Only cells that differ between the previous and the new selection are inverted; inverting
    // one that stays selected would switch its highlight off.
    KRegion left(fStartingSelection);
    left.SubtractRegion(*fShownSelection);
    KRegion joined(*fShownSelection);
    joined.SubtractRegion(fStartingSelection);
    fTable->HiliteCells(*port, left, kHiliteActive, kHiliteNone);
    fTable->HiliteCells(*port, joined, kHiliteNone, kHiliteActive);
}
