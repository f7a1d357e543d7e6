// controls/KTextListView.cpp - the text list and its type-ahead selection.
#include "controls/KTextListView.h"

#include "controls/KTextTableView.h"
#include "foundation/TString.h"

// Shows one text per row. DrawCell asks GetCellText, which passes the cell's row on to GetRowText,
// the call a subclass answers, and the result goes to the drawing shared with the text table.
// Setting up, whether by ReadFields from a stream or by InitTextList in code, runs the base list's
// step first and the font's after it. SelectByTypedText searches the same row texts for a typed
// prefix.
KTextListView::KTextListView() = default;
KTextListView::~KTextListView() = default;

OSType KTextListView::GetTypeKey() {
    return kTextListViewTypeKey;
}

bool KTextListView::Focus(bool setClip, KPort* port) {
    // The font goes on the port when the view takes the focus; a view focused already put it
    // there then (making the port's font anew on every call is slow).
    const bool wasFocused = IsFocused();
    if (!KListBase::Focus(setClip, port)) return false;
    if (!wasFocused) SetPortFont();
    return true;
}

void KTextListView::ReadFields(TStream& stream) {
    KListBase::ReadFields(stream);
    ReadFontFields(stream);
}

void KTextListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    TString255 text;
    GetCellText(cell, text);
    DrawTableCellText(*this, port, cell, content, text);
}

void KTextListView::InitTextList(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                                 int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows,
                                 int16_t rowHeight, int16_t columnWidth, bool drawRowLines, bool drawColumnLines,
                                 int16_t rowLineThickness, int16_t columnLineThickness, bool singleSelection,
                                 const KFontSpec& font) {
    InitList(document, superview, location, size, horizontalDeterminer, verticalDeterminer, rows, rowHeight,
             columnWidth, drawRowLines, drawColumnLines, rowLineThickness, columnLineThickness, singleSelection);
    fFont = font;
    UpdateFontMetrics();
}

void KTextListView::GetRowText(int16_t, TString&) {}

void KTextListView::GetCellText(Point16 cell, TString& text) {
    GetRowText(cell.v, text);
}

void KTextListView::SelectByTypedText(const TString& text) {
    const int32_t typedLength = text.GetCharCount();
    int16_t row = RowToItem(1);
    for (int32_t position = 1; position <= fRows; ++position) {
        // The search stops at the first row that is not less, so the rows have to stand in
        // ascending order of their text for this to be the best match.
        row = RowToItem(static_cast<int16_t>(position));
        TString255 rowText;
        GetRowText(row, rowText);
        // The cut lets a prefix compare as equal: for the typed "ca", a row "Cat" is cut to "Ca"
        // and ends the search, while "Bob" becomes "Bo" and is passed over.
        if (rowText.GetCharCount() > typedLength) rowText.Delete(typedLength + 1, rowText.GetCharCount());
        if (rowText.NotLessThan(text)) break;
    }
    SelectRow(row, false, true, true);
    RevealExtent(true);
}
