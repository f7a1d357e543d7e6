// controls/KTextTableView.h - the text table: a table whose cells each show one text, drawn with
// the table's font and cell text alignment; subclasses answer the text of a cell.
//
// 'View' stream fields after the table's (big-endian): 'TxSt' text style id (16, -1 keeps the
// default font); a flag byte kept as it is. Rows of height 0 then get the font's line height plus
// the row-line thickness, and a single column of width 0 the view's width. Main thread only.
#pragma once

#include "controls/KTableView.h"

class TString;

constexpr OSType kTextTableViewTypeKey = 'txtg';

/// Draws a cell text into the content rectangle (view coordinates) of a table's cell with the
/// table's alignment, word-wrapped, without prefix characters or background; nothing when the
/// cell's column has width 0 or less. Shared by the text table and the text list.
void DrawTableCellText(KTableView& table, KPort& port, Point16 cell, const Rect32& content, const TString& text);

/// The text table. Registered as "KTextTableView", stream key 'txtg'.
class KTextTableView : public KTableView {
public:
    KTextTableView();
    ~KTextTableView() override;

    /// 'txtg'.
    OSType GetTypeKey() override;
    /// The view's focus; when the view takes it (was not focused already) the font goes on the
    /// port.
    bool Focus(bool setClip, KPort* port) override;
    /// The table's fields, then the text fields (`ReadFontFields`).
    void ReadFields(TStream& stream) override;
    /// The text of `GetCellText` (up to 255 characters).
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;

    // Virtual operations added -------------------------------------------------------------------

    /// `InitTable` with the first fifteen arguments, then the font (measured); a single column
    /// of width 0 takes the superview's width unless the horizontal rule is 5.
    virtual void InitTextTable(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                               int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows,
                               int16_t columns, int16_t rowHeight, int16_t columnWidth, bool drawRowLines,
                               bool drawColumnLines, int16_t rowLineThickness, int16_t columnLineThickness,
                               bool singleSelection, const KFontSpec& font);
    /// The empty text here.
    virtual void GetCellText(Point16 cell, TString& text);
};

/// A single column of width 0 takes the superview's width (unless the horizontal rule is 5):
/// the last step of making a text table or a list in code.
void FitSingleColumnToSuperView(KTableView& table);
