// controls/KTextTableView.cpp - the text table.
#include "controls/KTextTableView.h"

#include "foundation/TString.h"
#include "framework/KPort.h"

// Draws one text per cell and prepares the font and column width this needs. A cell goes from
// DrawCell to GetCellText, which a subclass overrides, and on to DrawTableCellText, which turns
// the view rectangle into port coordinates. InitTextTable works in a fixed order: the table, the
// font, its measuring, then the width of a single column.
void DrawTableCellText(KTableView& table, KPort& port, Point16 cell, const Rect32& content, const TString& text) {
    if (table.GetColumnWidth(cell.h) <= 0) return;
    port.DrawText(table.ViewToPortRect(content), text, table.GetCellTextAlignment(), 0);
}

void FitSingleColumnToSuperView(KTableView& table) {
    KView* superview = table.GetSuperView();
    // A width of exactly 0 means that none was chosen, and DrawTableCellText would draw nothing in
    // such a column. In a superview 300 wide the column becomes 300, while one already 120 wide
    // keeps its width. The clamp is there because view sizes have 32 bits and column widths 16.
    if (table.GetColumnCount() == 1 && table.GetHorizontalDeterminer() != kSizeStored &&
        table.GetColumnWidth(1) == 0 && superview)
        table.SetColumnWidth(1, 1, ClampToShort(superview->GetSize().h));
}

KTextTableView::KTextTableView() = default;
KTextTableView::~KTextTableView() = default;

OSType KTextTableView::GetTypeKey() {
    return kTextTableViewTypeKey;
}

bool KTextTableView::Focus(bool setClip, KPort* port) {
    // The font goes on the port when the view takes the focus; a view focused already put it
    // there then (making the port's font anew on every call is slow).
    const bool wasFocused = IsFocused();
    if (!KTableView::Focus(setClip, port)) return false;
    if (!wasFocused) SetPortFont();
    return true;
}

void KTextTableView::ReadFields(TStream& stream) {
    KTableView::ReadFields(stream);
    ReadFontFields(stream);
}

void KTextTableView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    TString255 text;
    GetCellText(cell, text);
    DrawTableCellText(*this, port, cell, content, text);
}

void KTextTableView::InitTextTable(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                                   int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows,
                                   int16_t columns, int16_t rowHeight, int16_t columnWidth, bool drawRowLines,
                                   bool drawColumnLines, int16_t rowLineThickness, int16_t columnLineThickness,
                                   bool singleSelection, const KFontSpec& font) {
    InitTable(document, superview, location, size, horizontalDeterminer, verticalDeterminer, rows, columns, rowHeight,
              columnWidth, drawRowLines, drawColumnLines, rowLineThickness, columnLineThickness, singleSelection);
    fFont = font;
    UpdateFontMetrics();
    FitSingleColumnToSuperView(*this);
}

void KTextTableView::GetCellText(Point16, TString& text) {
    text.SetText("");
}
