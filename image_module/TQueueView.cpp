// image_module/TQueueView.cpp - the batch queue's window, root view and job list.
#include "image_module/TQueueView.h"

#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "image_module/TBatchJob.h"
#include "image_module/TQueueBehavior.h"
#include "image_module/TQueueRunner.h"

#include <cctype>
#include <memory>

namespace {

// Shows the batch queue as a table and turns clicks and keys into changes of the runner. A
// button's event reaches `TQueueView::DoEvent`, which calls the matching action of the list and
// then sets the buttons anew from the runner's state. The list and the root view each hold a
// pointer to the runner, and both need it before the actions can work. Row i stands for job i, so
// jobs and rows must be added and removed together.
TQueueChooserMaker gChooserMaker = nullptr;

/// The chooser lets a file be chosen again although a queued job works on it already. Its
/// flag is protected and it offers no setter; a member pointer taken through a derived class
/// reaches it.
struct TChooserAccess : KMultiFileChooser {
    // The member is named through the derived class, as protected access demands, but the
    // pointer's type belongs to `KMultiFileChooser`, so it applies to a chooser that is no
    // `TChooserAccess`.
    static bool KMultiFileChooser::*AllowDuplicatesFlag() { return &TChooserAccess::fAllowDuplicates; }
};

/// The chooser's maker of a job: the installed queue behaviour's.
KFileEntry* MakeQueueJob(KFileSpec* file, bool) {
    TQueueBehavior* behavior = GetQueueBehavior();
    return behavior ? behavior->MakeJobForFile(file) : nullptr;
}

constexpr int16_t kColumnGap = 4;

} // namespace

void SetQueueChooserMaker(TQueueChooserMaker maker) {
    gChooserMaker = maker;
}

TQueueChooserMaker GetQueueChooserMaker() {
    return gChooserMaker;
}

// TBatchQueueWindow ------------------------------------------------------------------------------------

TBatchQueueWindow::TBatchQueueWindow() {
    SetWindowID(kQueueWindowId);
}

// TQueueListView ---------------------------------------------------------------------------------------

TQueueListView::TQueueListView() {
    SetDoubleClickChoosesDefault(false);
}

void TQueueListView::ReadFields(TStream& stream) {
    // A failure leaves with the stream reader, which deletes the half-read list.
    KListBase::ReadFields(stream);
    // The font fields follow the table's fields in the stream, so the two reads must keep this
    // order.
    ReadFontFields(stream);
    SetDoubleClickChoosesDefault(false);
}

void TQueueListView::DoPostCreate(KContentHandler* document) {
    KListBase::DoPostCreate(document);
    AddDrawer(new KWhiteDrawer, 1, false);
    AddDrawer(new KSelectionDrawer, 100, false);
}

void TQueueListView::SetColumns(int32_t name, int32_t output, int32_t status) {
    fColumns[0] = name;
    fColumns[1] = output;
    fColumns[2] = status;
}

void TQueueListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    TBatchJob* job = fRunner ? fRunner->GetJob(cell.v) : nullptr;
    if (!job) return;
    const int16_t position = fRunner->GetPosition();
    KFontSpec font(fFont);
    // With position 3 and a process, rows 1 to 3 are bold and rows 4 onwards are not; without a
    // process row 3 is plain too, as its job has yet to start or resume.
    const bool bold = cell.v < position || (cell.v == position && !fRunner->IsIdle());
    // Only the lowest style bit is set or cleared, on a copy of the font, so the list's other
    // styles and `fFont` itself stay as they are.
    font.SetStyle(uint8_t(bold ? font.GetStyle() | 1 : font.GetStyle() & ~1));
    port.SetFont(font);
    const KUIDefaults& defaults = GetUIDefaults();
    if (cell.v < position) port.SetTextColor(defaults.shadow);

    TString255 name, output;
    job->GetName(name);
    name.ToLower();
    if (KFileSpec* spec = job->GetOutputSpec()) {
        OSType type = 0;
        spec->GetDocumentType(type);
        // For the type '****' the name is not fetched, and the output column stays empty just as
        // for a job without an output spec.
        if (type != '****') {
            spec->GetName(output);
            output.ToLower();
        }
    }
    // Each of the first two columns ends `kColumnGap` before the next one starts: with columns at
    // 0 and 150 the name gets 0 to 146. The status runs to the cell's right edge.
    const Rect16 at = ViewToPortRect({content.top, fColumns[0], content.bottom, fColumns[1] - kColumnGap});
    const Rect16 out = ViewToPortRect({content.top, fColumns[1], content.bottom, fColumns[2] - kColumnGap});
    const Rect16 status = ViewToPortRect({content.top, fColumns[2], content.bottom, content.right});
    port.DrawText(at, name, 4, 2 | 4);
    port.DrawText(out, output, 4, 2 | 4);
    port.DrawText(status, job->GetStatus(), 4, 2 | 4);
    // The colour is put back here because the shadow colour of a finished row would otherwise stay
    // set in the port for later drawing.
    port.SetTextColor(defaults.darkShadow);
}

void TQueueListView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    // The old selection is copied before the base changes it, then compared both ways. Going from
    // rows 2 and 3 to rows 3 and 4 leaves 2 in `left` and 4 in `joined`, so the event is sent;
    // choosing the same rows again leaves both empty and sends nothing.
    KRegion before(GetSelection());
    KListBase::SetSelection(cells, extend, redraw, select);
    KRegion left(before), joined(GetSelection());
    left.SubtractRegion(GetSelection());
    joined.SubtractRegion(before);
    if (left.IsEmpty() && joined.IsEmpty()) return;
    if (KView* root = GetSuperView()) root->HandleEvent(kQueueSelectionEvent, this, nullptr);
}

void TQueueListView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber != kTableDoubleClickEvent || source != this) return KListBase::DoEvent(eventNumber, source, data);
    TBatchJob* job = fRunner ? fRunner->GetJob(GetFirstSelectedRow()) : nullptr;
    KFileSpec* spec = job ? job->GetOutputSpec() : nullptr;
    // A start time of 0 marks a job that has not started, so its output is not opened. A double
    // click that fails one of these tests is dropped, not passed to the base.
    if (!spec || job->IsRunning() || job->GetStartTime() == 0) return;
    OSType type = 0;
    spec->GetDocumentType(type);
    KApplication* application = GetApplication();
    if (type == '****' || !application) return;
    // The command gets its own copy of the spec, so it does not depend on the job, which may be
    // deleted before the command is carried out. `copy` keeps ownership until the command is
    // constructed, so a failure there still frees it.
    std::unique_ptr<KFileSpec> copy(NewFileSpec());
    if (!copy) return;
    copy->CopyFrom(*spec);
    TPointerList files;
    files.Append(copy.get());
    auto* open = new KOpenFilesCommand(kOpenFilesCommandNumber, files, int32_t(type), DeleteFileSpec);
    copy.release(); // the command owns it now
    application->PostCommand(open);
}

// With position 3 and 5 rows, rows 3 to 5 are editable while idle, but only 4 and 5 while a
// process exists. Rows before the position never are.
bool TQueueListView::IsEditableRow(int16_t row) {
    const int16_t position = fRunner->GetPosition();
    if (row > position && row <= GetRowCount()) return true;
    return row == position && row >= 1 && row <= GetRowCount() && fRunner->IsIdle();
}

bool TQueueListView::CanEditSettings() {
    const int16_t first = GetFirstSelectedRow();
    if (first == 0) return false;
    for (int16_t row = first; row <= GetLastSelectedRow(); ++row) {
        if (!IsRowSelected(row)) continue;
        if (!IsEditableRow(row)) return false;
        // The current job of a paused queue may be half done, so its settings stay fixed although
        // the idle queue makes its row editable. Later rows can still be changed.
        if (row == fRunner->GetPosition() && fRunner->IsPaused()) return false;
    }
    return true;
}

void TQueueListView::StartNext() {
    const int16_t position = fRunner->GetPosition();
    // The position may be 0 after a step back from the first job, or one past the last row once
    // the queue is through; neither has a job to start.
    if (GetRowCount() < position || position < 1) return;
    fRunner->Start();
    InvalidateRow(position);
    DeselectAll(true);
    SelectRow(position, false, true, true);
}

void TQueueListView::AddFiles() {
    TQueueChooserMaker maker = GetQueueChooserMaker();
    // `Failure` raises and does not return, so `maker` is set from here on.
    if (!maker) Failure(-3, 0);
    TPointerList types;
    std::unique_ptr<KMultiFileChooser> chooser;
    TString255 title;
    GetIndexedString(title, kQueueChooserStrings, 1);
    {
        TFailureFrame frame;
        try {
            if (KApplication* application = GetApplication()) application->GetFileTypes(kQueueFileTypesKind, types);
            // The types are deleted on both ways out of this call and before the chooser runs, so
            // a maker may use them only while it is being called.
            chooser.reset(maker(title, types, &fRunner->GetJobs(), &MakeQueueJob));
            frame.Remove();
        } catch (const TFailure& failure) {
            for (int32_t i = 1; i <= types.Count(); ++i) delete static_cast<KFileType*>(types.At(i));
            Failure(failure.Number(), failure.Message());
        }
    }
    for (int32_t i = 1; i <= types.Count(); ++i) delete static_cast<KFileType*>(types.At(i));
    if (!chooser) return;
    (*chooser).*TChooserAccess::AllowDuplicatesFlag() = true;
    bool confirmed = false;
    {
        TFailureFrame frame;
        try {
            confirmed = chooser->Run();
            frame.Remove();
        } catch (const TFailure& failure) {
            // The entries are jobs made for the chosen files. Until they are handed to the runner
            // nothing else owns them, so a failed or cancelled choice must delete them.
            chooser->DeleteEntries();
            Failure(failure.Number(), failure.Message());
        }
    }
    if (!confirmed) {
        chooser->DeleteEntries();
        return;
    }
    TString255 message;
    GetIndexedString(message, kQueueCannotRunStrings, 1);
    KDeferredAlert refused(message);
    TPointerList* chosen = chooser->GetEntries();
    while (chosen->Count() > 0) {
        // Taking the job off the chooser's list makes this loop its owner: it is either deleted
        // here or handed to the runner.
        auto* job = static_cast<TBatchJob*>(static_cast<KFileItem*>(chosen->RemoveFirst()));
        if (!job->CanRun()) {
            delete job;
            // Refusals are only noted in the loop; the alert comes after the last job, so it does
            // not hold up the others.
            refused.Request();
            continue;
        }
        TFailureFrame frame;
        try {
            fRunner->AddJob(job);
            frame.Remove();
        } catch (const TFailure&) {
            // The runner already owns the job and its row exists, so it must not be deleted here.
            // The failure ends in its status text and the remaining files are still added.
            TString255 status(job->GetStatus());
            status.Append(TString255(kCouldNotReadText));
            job->SetStatus(status);
        }
    }
    refused.ShowIfRequested();
}

void TQueueListView::DeleteSelected() {
    // Going from the last row to the first keeps the numbers of rows still to be visited: with 3
    // and 5 selected, removing 5 leaves 3 where it was. Editable rows are never before the
    // position, so the position needs no change.
    for (int16_t row = GetLastSelectedRow(); row >= 1; --row) {
        if (!IsRowSelected(row) || !IsEditableRow(row)) continue;
        // The last argument is the select flag, so this takes the row out of the selection before
        // its job goes.
        SelectRow(row, true, true, false);
        TBatchJob* job = fRunner->GetJob(row);
        fRunner->RemoveJobAt(row);
        delete job;
        RemoveRows(row, 1);
    }
    const int16_t first = GetFirstSelectedRow();
    // Selected rows that could not be deleted may remain. With position 3 and rows 2 and 4
    // selected, 4 is removed and the leftover selection of 2 is cleared.
    if (first != 0 && !IsEditableRow(first)) DeselectAll(true);
}

// Call it only while no process exists, as 'CLEA' is enabled only then: every job is deleted, the
// current one included. Position and paused return to their starting values, since `FreeJobs`
// leaves them alone.
void TQueueListView::ClearAll() {
    if (GetRowCount() > 0) RemoveRows(1, GetRowCount());
    fRunner->FreeJobs();
    fRunner->SetPosition(1);
    fRunner->SetPaused(false);
    DeselectAll(true);
}

void TQueueListView::EditSettings() {
    if (!CanEditSettings()) return;
    const int16_t first = GetFirstSelectedRow();
    TBatchJob* model = fRunner->GetJob(first);
    model->EditSettings();
    // The first selected job is the model for the other selected rows. Each row is tested again
    // because the position may have moved while the model's settings were being edited.
    for (int16_t row = first + 1; row <= GetLastSelectedRow(); ++row)
        if (IsRowSelected(row) && IsEditableRow(row)) fRunner->GetJob(row)->CopySettingsFrom(*model);
}

// Starts the queue when it is idle and aborts the current job when it is busy. In the state
// between, with a process but no running job, it only clears paused.
void TQueueListView::Launch() {
    if (fRunner->IsStopping()) return;
    fRunner->SetPaused(false);
    if (fRunner->IsIdle()) {
        StartNext();
    } else if (fRunner->IsBusy()) {
        // The request must be set before the abort, because `JobDone` reads it to decide whether
        // the next job starts.
        fRunner->SetStopRequested(true);
        if (TBatchJob* job = fRunner->GetCurrentJob()) job->Abort();
    }
}

// Pausing also sets the stop request first, so that `JobDone` does not start another job. Paused
// stays set until a resume, a launch or a clearing of the queue, or until `JobDone` finds the
// position past the last row.
void TQueueListView::PauseOrResume() {
    if (fRunner->IsStopping()) return;
    if (fRunner->IsBusy()) {
        fRunner->SetPaused(true);
        fRunner->SetStopRequested(true);
        if (TBatchJob* job = fRunner->GetCurrentJob()) job->Suspend();
    } else if (fRunner->IsIdle()) {
        fRunner->SetPaused(false);
        StartNext();
    }
}

// TQueueView --------------------------------------------------------------------------------------------

TQueueView::TQueueView() = default;

namespace {

KView* FindRequired(KView& root, OSType id) {
    KView* view = root.FindSubView(id);
    if (!view) Failure(-5, 0);
    return view;
}

template <class T>
T* FindRequiredAs(KView& root, OSType id) {
    // A view of the wrong class raises the same -5 as a missing one, so the fields set from here
    // are never null.
    auto* view = dynamic_cast<T*>(FindRequired(root, id));
    if (!view) Failure(-5, 0);
    return view;
}

} // namespace

void TQueueView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fList = FindRequiredAs<TQueueListView>(*this, 'LIST');
    fAdd = FindRequiredAs<KButton>(*this, 'ADD_');
    fDelete = FindRequiredAs<KButton>(*this, 'DEL_');
    fClear = FindRequiredAs<KButton>(*this, 'CLEA');
    fSettings = FindRequiredAs<KButton>(*this, 'SETT');
    fLaunch = FindRequiredAs<KButton>(*this, 'LAUN');
    fPause = FindRequiredAs<KButton>(*this, 'PAUS');
    // The columns start at the left edges of the column titles, in the list's coordinates.
    const int32_t listLeft = fList->GetLocation().h;
    fList->SetColumns(FindRequired(*this, 'SCNF')->GetLocation().h - listLeft,
                      FindRequired(*this, 'IMGF')->GetLocation().h - listLeft,
                      FindRequired(*this, 'STTS')->GetLocation().h - listLeft);
    if (KWindow* window = GetWindow()) {
        Rect16 limits;
        window->GetPlacement(limits);
        // The points are {width, height}; the limits hold {height, width} as top-left.
        window->SetPlacement({.h = 500, .v = 380}, {.h = limits.right, .v = limits.bottom});
    }
}

KButton* TQueueView::GetButton(OSType id) const {
    for (KButton* button : {fAdd, fDelete, fClear, fSettings, fLaunch, fPause})
        if (button) {
            OSType own = 0;
            button->GetId(own);
            if (own == id) return button;
        }
    return nullptr;
}

void TQueueView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Until both the runner and the list are there, events go to the base, so the actions below
    // are not reached.
    if (!fRunner || !fList) return KView::DoEvent(eventNumber, source, data);
    if (eventNumber == kQueueSelectionEvent && source == fList) {
        UpdateButtons();
        return;
    }
    if (eventNumber != kPushButtonMessage) return KView::DoEvent(eventNumber, source, data);
    if (source == fAdd)
        fList->AddFiles();
    else if (source == fDelete)
        fList->DeleteSelected();
    else if (source == fClear)
        fList->ClearAll();
    else if (source == fSettings)
        fList->EditSettings();
    else if (source == fLaunch)
        fList->Launch();
    else if (source == fPause)
        fList->PauseOrResume();
    else
        return KView::DoEvent(eventNumber, source, data);
    UpdateButtons();
}

bool TQueueView::DoKeyEvent(KEvent& event) {
    if (fAdd && !fAdd->IsDimmed()) {
        TString255 title;
        fAdd->GetText(title);
        // The length test makes index 1 valid, and the limit of 256 keeps the character within
        // what `std::tolower` accepts. For a title starting "xA", both 'a' and 'A' press the
        // button.
        if (title.GetByteLength() > 1 && event.fCharacter < 256 &&
            std::tolower(uint8_t(title.GetText()[1])) == std::tolower(int(event.fCharacter))) {
            fAdd->Flash();
            fList->AddFiles();
            UpdateButtons();
            return true;
        }
    }
    return KView::DoKeyEvent(event);
}

void TQueueView::UpdateButtons() {
    if (!fRunner || !fList) return;
    // Busy and idle can both be false, when a process exists but its job is not running; 'LAUN'
    // and 'PAUS' are then disabled.
    const bool busy = fRunner->IsBusy();
    const bool idle = !busy && fRunner->IsIdle();
    const int16_t position = fRunner->GetPosition();
    const bool beforeEnd = position <= fList->GetRowCount();
    // While busy 'LAUN' aborts, while idle it starts. An idle queue at position 4 of 3 rows has
    // nothing to launch, and a paused one is continued through 'PAUS' alone.
    const bool launch = busy ? beforeEnd : idle && beforeEnd && !fRunner->IsPaused();
    const bool pause = busy || (idle && fRunner->IsPaused());
    const struct {
        KButton* button;
        bool enabled;
    } states[] = {
        {fAdd, true},
        {fDelete, fRunner->IsIdle() && fList->GetFirstSelectedRow() != 0},
        {fClear, fRunner->IsIdle() && fRunner->CountJobs() > 0},
        {fSettings, fList->CanEditSettings()},
        {fLaunch, launch},
        {fPause, pause},
    };
    for (const auto& state : states)
        if (state.button->IsDimmed() == state.enabled) state.button->SetDimmed(!state.enabled, true, false);
    // In the state between busy and idle the titles stay as last set.
    if (busy || idle) {
        TString255 title;
        GetIndexedString(title, kQueueButtonStrings, busy ? 3 : 4);
        fLaunch->SetText(title, true);
        GetIndexedString(title, kQueueButtonStrings, busy ? 6 : 5);
        fPause->SetText(title, true);
    }
}

void TQueueView::JobAdded(TBatchJob*) {
    // The row goes at the end because `AddJob` has just appended the job there, which keeps row
    // and job numbers equal.
    if (fList) fList->AppendListRows(1);
}

bool TQueueView::HasMultipleSelection() {
    return fList && fList->GetFirstSelectedRow() != fList->GetLastSelectedRow();
}
