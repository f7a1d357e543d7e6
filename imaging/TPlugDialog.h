// imaging/TPlugDialog.h - the dialog that lists plug-in records by name.
//
// FIXME: TPlugDialog becomes a standard dialog (KStdDialog) and TPlugListView a text list view
// (KTextListView) in its 'PLUG' subview, made from window 6001 by the plug-in choosers, once
// those choosers and their window exist; until then they hold only what this dialog adds to
// those classes: the row texts, the double-click event and the up and down keys.
#pragma once

#include <cstdint>

class TPointerList;
class TString;

/// The list of a `TPlugDialog`: row i shows the name of record i.
class TPlugListView {
public:
    /// Shows the records of `records` (not owned).
    explicit TPlugListView(const TPointerList* records) : fRecords(records) {}
    int32_t CountRows() const;
    /// The name of record `row` (from 1); empty outside the list.
    void GetRowText(int32_t row, TString& text) const;
    /// A double click posts event 1 to the handler chain instead of selecting the cell.
    static constexpr int32_t kDoubleClickEvent = 1;

private:
    const TPointerList* fRecords;
};

class TPlugDialog {
public:
    /// The command with which the dialog is dismissed by a double click.
    static constexpr uint32_t kOkCommand = 'ok  ';

    explicit TPlugDialog(const TPointerList* records) : fList(records) {}
    TPlugListView& GetList() { return fList; }
    /// The selected row (from 1; 0 when none).
    int32_t GetSelectedRow() const { return fSelectedRow; }
    void SelectRow(int32_t row) { fSelectedRow = row; }
    /// Characters 30 (up) and 31 (down) select the previous or next row, staying within 1 and
    /// the row count; answers whether the key was taken (other keys go to the base classes).
    bool HandleKey(int32_t character);
    /// Event 1 dismisses the dialog with 'ok  '; answers whether the event was taken.
    bool HandleEvent(int32_t event);
    /// The command the dialog was dismissed with; 0 while it is up.
    uint32_t GetDismissCommand() const { return fDismissCommand; }

private:
    TPlugListView fList;
    int32_t fSelectedRow = 0;
    uint32_t fDismissCommand = 0;
};
