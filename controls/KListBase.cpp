// controls/KListBase.cpp - the list base.
#include "controls/KListBase.h"

#include "controls/KTextTableView.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>

// Presents a one-column table as a list by turning row r into cell (1, r) and handing the work to
// KTableView. Selecting by cell or by row ends in SelectRow, insertions go through AddRows and
// removals through RemoveRows, so overriding one of these in a subclass changes the calls that
// lead to it as well. HiliteCells does its own painting, filling the background and then drawing
// the visible cells again.
KListBase::KListBase() = default;
KListBase::~KListBase() = default;

void KListBase::SelectByTypedText(const TString&) {}

void KListBase::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Point32 oldSize = GetSize();
    KTableView::SetFrame(frame, invalidate, propagate);
    const Point32 newSize = GetSize();
    // The sizes are compared around the base call, so a mere move leaves the column alone. The
    // view's width is 32-bit and a column's 16-bit, hence the clamp.
    if (newSize != oldSize && fColumns == 1) SetColumnWidth(1, 1, ClampToShort(newSize.h));
}

bool KListBase::IsValidCell(Point16 cell) {
    // IsValidRow is virtual, so a row that a subclass excludes is refused here too.
    return KTableView::IsValidCell(cell) && IsValidRow(cell.v);
}

void KListBase::HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) {
    // Focus comes last, so it is attempted only when there is something to repaint.
    if (oldState == newState || cells.IsEmpty() || !Focus(true, &port)) return;
    KRegion pixels;
    CellsToPortRegion(cells, pixels);
    const KUIDefaults& ui = GetUIDefaults();
    RGBColor16 fill = ui.selection;
    RGBColor16 text = ui.selectionText;
    if (newState != kHiliteActive) {
        GetBackgroundColor(fill); // white when there is no background drawer
        text = kBlackRGB;
    }
    for (int32_t i = 1; i <= pixels.CountRects(); ++i) port.FillRectRGB(pixels.GetRect(i), fill.red, fill.green, fill.blue);
    port.SetTextColor(text);

    // The cells are drawn again on their new background; only those that can show.
    Point16 first, last;
    if (GetVisibleCells(first, last)) {
        KRegion visible(cells);
        // The last visible cell is inclusive while the rectangle's bottom and right are exclusive,
        // hence the added 1. Rows 3 to 7 of column 1 give top 3, left 1, bottom 8, right 2.
        visible.ClipToRect({first.v, first.h, static_cast<int16_t>(last.v + 1), static_cast<int16_t>(last.h + 1)});
        // The callback is a plain function that cannot capture, so the list and port reach it
        // through the data pointer.
        struct Redraw {
            KListBase* list;
            KPort* port;
        } redraw{this, &port};
        ForEachCellInRegion(
            visible,
            [](Point16 cell, void* data) {
                auto* r = static_cast<Redraw*>(data);
                r->list->DrawCell(*r->port, cell, r->list->GetContentRect(cell));
            },
            &redraw);
    }
    // Puts black back so that later drawing in this port does not inherit the selection's text
    // colour.
    port.SetTextColor(kBlackRGB);
}

void KListBase::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    SelectRow(cell.v, extend, redraw, select);
}

void KListBase::InitList(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                         int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows, int16_t rowHeight,
                         int16_t columnWidth, bool drawRowLines, bool drawColumnLines, int16_t rowLineThickness,
                         int16_t columnLineThickness, bool singleSelection) {
    InitTable(document, superview, location, size, horizontalDeterminer, verticalDeterminer, rows, 1, rowHeight,
              columnWidth, drawRowLines, drawColumnLines, rowLineThickness, columnLineThickness, singleSelection);
    // Has to follow InitTable, which sets up the column and the superview that the fitting works
    // from.
    FitSingleColumnToSuperView(*this);
}

int16_t KListBase::RowToItem(int16_t position) {
    return position;
}

bool KListBase::IsValidRow(int16_t row) {
    return row >= 1 && row <= fRows;
}

void KListBase::ForEachListRow(TableIndexFunction function, void* data) {
    ForRowsInRange(1, fRows, function, data);
}

void KListBase::RemoveRows(int16_t first, int16_t count) {
    DeleteRows(first, count);
}
void KListBase::RemoveFirstRows(int16_t count) {
    RemoveRows(1, count);
}
void KListBase::RemoveLastRows(int16_t count) {
    // Counts back from the end: 3 of 10 rows start at row 8 and take 8, 9 and 10. The count must
    // not exceed fRows.
    RemoveRows(static_cast<int16_t>(fRows - count + 1), count);
}

void KListBase::ForRowsInRange(int16_t first, int16_t last, TableIndexFunction function, void* data) {
    // The 32-bit counter lets the loop end when last is 32767, where a 16-bit one would wrap.
    // Nothing is called when first is past last, as in an empty list.
    for (int32_t row = first; row <= last; ++row) function(static_cast<int16_t>(row), data);
}

void KListBase::ForEachSelectedRow(TableIndexFunction function, void* data) {
    struct Rows {
        TableIndexFunction function;
        void* data;
    } rows{function, data};
    ForEachSelectedCell(
        [](Point16 cell, void* d) {
            auto* r = static_cast<Rows*>(d);
            r->function(cell.v, r->data);
        },
        &rows);
}

int16_t KListBase::GetListRowHeight(int16_t row) {
    return GetRowHeight(row);
}

void KListBase::AddRows(int16_t at, int16_t count) {
    InsertRows(at, count, static_cast<int16_t>(fLineHeight + fRowLineThickness));
}
void KListBase::AddFirstRows(int16_t count) {
    AddRows(1, count);
}
void KListBase::AppendListRows(int16_t count) {
    // One past the last row; in an empty list this is row 1, the same place AddFirstRows uses.
    AddRows(static_cast<int16_t>(fRows + 1), count);
}

bool KListBase::IsRowSelected(int16_t row) {
    return IsCellSelected({1, row});
}

void KListBase::SelectRow(int16_t row, bool extend, bool redraw, bool select) {
    // The upper limit is applied first, so an empty list gives 1 rather than 0. With 10 rows, 15
    // becomes 10 and 0 becomes 1.
    row = std::max<int16_t>(1, std::min(row, fRows));
    // The base class must be named: this class's SelectCell calls SelectRow, and the two would
    // call each other without end.
    KTableView::SelectCell({1, row}, extend, redraw, select);
}

void KListBase::SetListRowHeight(int16_t first, int16_t count, int16_t height) {
    SetRowHeight(first, count, height);
}

int16_t KListBase::GetFirstSelectedRow() {
    Point16 cell;
    GetFirstSelectedCell(cell);
    return cell.v;
}

int16_t KListBase::GetLastSelectedRow() {
    Point16 cell;
    GetLastSelectedCell(cell);
    return cell.v;
}

void KListBase::InvalidateRow(int16_t row) {
    InvalidateCell({1, row});
}

int16_t KListBase::GetListWidth() {
    return GetColumnWidth(1);
}

// While the list has one column, the next SetFrame that changes the size replaces this width.
void KListBase::SetListWidth(int16_t width) {
    SetColumnWidth(1, 1, width);
}
