// image_module/TQueueView.h - the batch queue's window: the window itself (id 1020), its root view
// 'ROOT' with the job list 'LIST' and the buttons 'ADD_', 'DEL_', 'CLEA', 'SETT', 'LAUN' and
// 'PAUS', and the list, whose row i shows job i in three columns (name, output file, status)
// placed at the left edges of the static texts 'SCNF', 'IMGF' and 'STTS'.
//
// A row is editable when it is a row after the current position, or the current row while the
// queue is idle. Main thread.
#pragma once

#include "controls/KListBase.h"
#include "framework/KMultiFileChooser.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

#include <cstdint>

class KButton;
class TBatchJob;
class TPointerList;
class TQueueRunner;

/// The window of the batch queue and its 'View' resource.
constexpr int16_t kQueueWindowView = 1020;
constexpr OSType kQueueWindowId = 1020;
/// The button titles: 'LAUN' and 'PAUS' while busy (items 3 and 6), while idle (4 and 5).
constexpr int16_t kQueueButtonStrings = 1600;
/// The title of the chooser ('STR#' 3065 item 1) and the message of the jobs that cannot run
/// ('STR#' 3066 item 1).
constexpr int16_t kQueueChooserStrings = 3065;
constexpr int16_t kQueueCannotRunStrings = 3066;
/// The file-type kind of the chooser.
constexpr int32_t kQueueFileTypesKind = 5113;
/// The event the list sends its queue view when its selection changed.
constexpr int32_t kQueueSelectionEvent = 8;
/// Appended to the status of a job whose adding failed.
constexpr const char* kCouldNotReadText = "Could Not Read File";
/// The command that opens files.
constexpr int32_t kOpenFilesCommandNumber = 20;

/// The chooser of several files the 'ADD_' button opens: the title, the file types offered (a
/// list of `KFileType`), the jobs already queued and the maker of a job for a chosen file. The
/// caller owns the answer.
using TQueueChooserMaker = KMultiFileChooser* (*)(const TString& title, TPointerList& fileTypes,
                                                   TPointerList* queued, KFileEntryMaker maker);
/// FIXME: the framework's platform offers no chooser of several files yet; the program installs
/// its platform's here. Without one 'ADD_' raises -3.
void SetQueueChooserMaker(TQueueChooserMaker maker);
TQueueChooserMaker GetQueueChooserMaker();

/// The window of the batch queue. Registered as "TBatchQueueWindow".
class TBatchQueueWindow : public KWindow {
public:
    TBatchQueueWindow();
};

class TQueueView;

/// The job list 'LIST'. Registered as "TQueueListView".
class TQueueListView : public KListBase {
public:
    TQueueListView();

    /// The table's fields and the font's; a failure deletes the list and passes on.
    void ReadFields(TStream& stream) override;
    /// The view's; then a white background and the drawn selection.
    void DoPostCreate(KContentHandler* document) override;
    /// Name, output name and status of the row's job, bold and coloured by its place.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// The table's selection, then the queue view hears of a change (event 8).
    void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) override;
    /// 46 (a double click on the selected cell) opens a finished job's output; others pass on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The actions of the buttons.
    void AddFiles();
    void DeleteSelected();
    void ClearAll();
    void EditSettings();
    void Launch();
    void PauseOrResume();
    /// With a row at the current position: starts the process, redraws the current row and
    /// selects it alone.
    void StartNext();

    /// Whether the row is editable (see the file comment).
    bool IsEditableRow(int16_t row);
    /// At least one row selected, each editable, none the current row of a paused queue.
    bool CanEditSettings();

    void SetRunner(TQueueRunner* runner) { fRunner = runner; }
    TQueueRunner* GetRunner() const { return fRunner; }
    void SetColumns(int32_t name, int32_t output, int32_t status);
    int32_t GetColumn(int index) const { return fColumns[index]; }

private:
    TQueueRunner* fRunner = nullptr;
    int32_t fColumns[3] = {};
};

/// The root view 'ROOT' of the queue window. Registered as "TQueueView".
class TQueueView : public KView {
public:
    TQueueView();

    /// Finds the list, the buttons and the column texts (-5 for any missing), gives the list
    /// its columns and the window its minimum size of 500 by 380.
    void DoPostCreate(KContentHandler* document) override;
    /// The clicks of the buttons and the list's selection event, each followed by
    /// `UpdateButtons`; others pass on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The second character of the 'ADD_' title, letters without case, presses an enabled
    /// 'ADD_'; other keys pass on.
    bool DoKeyEvent(KEvent& event) override;

    // Virtual operations added, in slot order ----------------------------------------------------

    /// Enables the buttons by the queue's state and titles 'LAUN' and 'PAUS'.
    virtual void UpdateButtons();
    /// Appends the job's row.
    virtual void JobAdded(TBatchJob* job);

    // Not virtual --------------------------------------------------------------------------------

    /// The list's first and last selected rows differ.
    bool HasMultipleSelection();
    void SetRunner(TQueueRunner* runner) { fRunner = runner; }
    TQueueRunner* GetRunner() const { return fRunner; }
    TQueueListView* GetListView() const { return fList; }
    KButton* GetButton(OSType id) const;

private:
    TQueueListView* fList = nullptr;
    KButton* fAdd = nullptr;
    KButton* fDelete = nullptr;
    KButton* fClear = nullptr;
    KButton* fSettings = nullptr;
    KButton* fLaunch = nullptr;
    KButton* fPause = nullptr;
    TQueueRunner* fRunner = nullptr;
};
