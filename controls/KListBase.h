// controls/KListBase.h - the list base: a single-column table treated as a list of rows (row r
// is the cell (1, r)), with row operations, selection of whole rows, hiliting in the system
// highlight colours and a column that follows the view's width. Not registered: the program's
// lists derive from it. Main thread only.
#pragma once

#include "controls/KTableView.h"
#include "controls/KTypeAheadBehavior.h"

/// The list base. A `KTypeAheadBehavior` attached to a list hands it the typed text.
class KListBase : public KTableView, public KTypeAheadOwner {
public:
    KListBase();
    ~KListBase() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The hook of type-ahead selection: the typed text. Nothing here.
    void SelectByTypedText(const TString& text) override;
    /// The view's; then, when the size changed and there is one column, the column takes the
    /// new width.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// The table's test and `IsValidRow`.
    bool IsValidCell(Point16 cell) override;
    /// Active: the cells' pixels painted in the UI defaults' selection colour and drawn again in
    /// its selection text colour; any other state: painted in the background colour and drawn
    /// in black. Nothing for equal states or a list that cannot be focused.
    void HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) override;
    /// `SelectRow` of the cell's row.
    void SelectCell(Point16 cell, bool extend, bool redraw, bool select) override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// `InitTable` with one column; a column of width 0 takes the superview's width unless the
    /// horizontal rule is 5.
    virtual void InitList(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                          int32_t horizontalDeterminer, int32_t verticalDeterminer, int16_t rows, int16_t rowHeight,
                          int16_t columnWidth, bool drawRowLines, bool drawColumnLines, int16_t rowLineThickness,
                          int16_t columnLineThickness, bool singleSelection);
    /// The row the type-ahead search visits at `position` of its order: the position itself.
    virtual int16_t RowToItem(int16_t position);
    /// 1 <= row <= rows; subclasses exclude rows that cannot be selected.
    virtual bool IsValidRow(int16_t row);
    virtual void ForEachListRow(TableIndexFunction function, void* data);
    /// `DeleteRows`.
    virtual void RemoveRows(int16_t first, int16_t count);
    virtual void RemoveFirstRows(int16_t count);
    virtual void RemoveLastRows(int16_t count);
    /// `function` (row, data) from first to last, not clamped.
    virtual void ForRowsInRange(int16_t first, int16_t last, TableIndexFunction function, void* data);
    /// `function` (row, data) for each selected row from the top.
    virtual void ForEachSelectedRow(TableIndexFunction function, void* data);
    virtual int16_t GetListRowHeight(int16_t row);
    /// `InsertRows` of rows of the line height plus the row-line thickness.
    virtual void AddRows(int16_t at, int16_t count);
    virtual void AddFirstRows(int16_t count);
    virtual void AppendListRows(int16_t count);
    virtual bool IsRowSelected(int16_t row);
    /// The row clamped to 1..rows, then the table's own one-cell selection of (1, row).
    virtual void SelectRow(int16_t row, bool extend, bool redraw, bool select);
    virtual void SetListRowHeight(int16_t first, int16_t count, int16_t height);
    /// 0 when nothing is selected.
    virtual int16_t GetFirstSelectedRow();
    virtual int16_t GetLastSelectedRow();
    virtual void InvalidateRow(int16_t row);
    virtual int16_t GetListWidth();
    virtual void SetListWidth(int16_t width);
};
