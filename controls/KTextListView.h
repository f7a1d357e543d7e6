// controls/KTextListView.h - the text list: a list whose rows each show a text, drawn with the
// table's font, with type-ahead selection. The program's text lists derive from it and answer
// the text of a row (`GetRowText`).
//
// 'View' stream fields: those of the text table (KTextTableView.h). Main thread only.
#pragma once

#include "controls/KListBase.h"

constexpr OSType kTextListViewTypeKey = 'lstg';

/// The text list. Registered as "KTextListView", stream key 'lstg'.
class KTextListView : public KListBase {
public:
    KTextListView();
    ~KTextListView() override;

    /// Type-ahead: selects the first row, in `RowToItem` order, whose text cut to the typed
    /// length is not less than the typed text ignoring case (the last one when none is), and
    /// scrolls it into view.
    void SelectByTypedText(const TString& text) override;
    /// 'lstg'.
    OSType GetTypeKey() override;
    /// The view's focus; when the view takes it (was not focused already) the font goes on the
    /// port.
    bool Focus(bool setClip, KPort* port) override;
    /// The table's fields, then the text fields (`ReadFontFields`).
    void ReadFields(TStream& stream) override;
    /// The text of `GetCellText` (up to 255 characters).
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;

    // Virtual operations added -------------------------------------------------------------------

    /// `InitList`, then the font (measured).
    virtual void InitTextList(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                              int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows,
                              int16_t rowHeight, int16_t columnWidth, bool drawRowLines, bool drawColumnLines,
                              int16_t rowLineThickness, int16_t columnLineThickness, bool singleSelection,
                              const KFontSpec& font);
    /// Leaves the text as it is (empty); subclasses answer the row's text.
    virtual void GetRowText(int16_t row, TString& text);
    /// `GetRowText` of the cell's row.
    virtual void GetCellText(Point16 cell, TString& text);
};
