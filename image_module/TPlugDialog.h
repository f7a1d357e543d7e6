// image_module/TPlugDialog.h - the dialog that lists plug-in records by name (window 6001), and the
// chooser the acquire, export and filter commands pose with it.
//
// The dialog is a standard dialog whose list 'PLUG' shows one row per record. A double click in
// the list posts event 1, which dismisses the dialog with 'ok  '; the keys 30 (up) and 31 (down)
// move the selection within the rows. Main thread only.
#pragma once

#include "controls/KTextListView.h"
#include "foundation/Rect16.h"
#include "framework/KStdDialog.h"

#include <cstdint>

class TPlugInRecord;
class TPointerList;
class TString;

/// The plug-in chooser's window, and its titles in 'STR#' 6504: acquire, export, filter.
constexpr int16_t kPlugInChooserView = 6001;
constexpr int16_t kPlugInChooserTitles = 6504;
constexpr int16_t kAcquireChooserTitle = 1, kExportChooserTitle = 2, kFilterChooserTitle = 3;
/// The chooser's list.
constexpr OSType kPlugInListId = 'PLUG';

/// The list of a `TPlugDialog`: row i shows the name of record i. Registered as "TPlugListView".
class TPlugListView : public KTextListView {
public:
    /// The event a double click posts to the handler chain instead of choosing a cell.
    static constexpr int32_t kDoubleClickEvent = 1;

    /// Shows the records of `records` (not owned; null: none): the rows are replaced by one row
    /// per record, row 1 selected.
    void SetRecords(const TPointerList* records);
    const TPointerList* GetRecords() const { return fRecords; }
    /// The record of the selected row; null when no row is selected.
    TPlugInRecord* GetSelectedRecord();
    /// The name of record `row` (from 1); empty outside the list.
    void GetRowText(int16_t row, TString& text) override;
    /// A list whose double click does not choose the window's default item.
    TPlugListView();
    /// The list's own, then the selected row is shown in the selection colours.
    void DoPostCreate(KContentHandler* document) override;
    /// The table's double-click event (46) goes on along the handler chain as event 1.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    const TPointerList* fRecords = nullptr;
};

/// The plug-in list dialog. Registered as "TPlugDialog".
class TPlugDialog : public KStdDialog {
public:
    /// Event 1 dismisses the dialog with 'ok  '; other events are the window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Characters 30 (up) and 31 (down) select the previous or next row of 'PLUG', staying
    /// within row 1 and the row count, and redraw it; other keys are the window's.
    bool DoKeyEvent(KEvent& event) override;

    /// The list 'PLUG'; null when the dialog has none.
    TPlugListView* GetList();
};

/// Registers the dialog's classes (idempotent).
void RegisterPlugDialogClasses();

/// Poses window 6001 titled with item `titleItem` of 'STR#' 6504 over `records`, row 1 selected
/// and 'ok  ' dimmed when the list is empty. Answers the record of the selected row when the
/// dialog was dismissed with 'ok  ' and a row was selected; null otherwise. -5 when the window
/// is missing.
TPlugInRecord* ChoosePlugIn(int16_t titleItem, TPointerList& records);
