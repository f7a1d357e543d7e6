// render_windows/TEVQueueView.h - the root view of the render queue window ('View' 1021): the
// image module's queue view with the details of one job, the renderer's status pane, queue files
// and the text report.
//
// The details show, when the popup 'pop_' is on item 1, the job the runner is at, otherwise the
// one selected row's job: 21 static texts named after the information fields ('SCFI' ...
// 'DISP'), each with a label view of the lower-case id that the report writes before the value.
// The second section of the collapsible list 'CLST' holds the renderer's status view of a started
// job, or 'View' 5505 for a job not yet started. Durations read HH:MM:SS, all the hours from 100
// on. A view without a runner (the layout window of command 5113) keeps every button dimmed and
// shows nothing. Main thread only.
#pragma once

#include "image_module/TQueueView.h"
#include "rendering/TEVQueueBehavior.h"

#include <cstdint>

class KButton;
class KCollapsibleListView;
class KFileSpec;
class KPopupView;
class KStaticText;
class TRenderJob;
class TStream;

/// The view of the pane of a job not yet started.
constexpr int16_t kNotStartedPaneView = 5505;
/// The document kinds of queue files (open and save) and of the report.
constexpr int32_t kOpenQueueKind = 5116;
constexpr int32_t kSaveQueueKind = 5117;
constexpr int32_t kSaveReportKind = 5121;
/// The unit after the free megabytes: item 4 of 'STR#' 5407.
constexpr int16_t kFreeSpaceUnitItem = 4;
/// The number of detail fields.
constexpr int kDetailFieldCount = 21;

/// The text of a duration of `seconds`: HH:MM:SS, the hours with at least two digits.
void MakeDurationText(int32_t seconds, TString& text);

/// The render queue window's root view. Registered as "TEVQueueView".
class TEVQueueView : public TQueueView, public TRenderQueueDetails {
public:
    TEVQueueView();

    /// The base's, then the subviews of the window (-5 for any missing); the details are
    /// cleared unless they were; the buttons are updated.
    void DoPostCreate(KContentHandler* document) override;
    /// Clicks on 'LOAD', 'SAVE' and 'SAVT' run them; a list or popup change (8, 11) refreshes
    /// the renderer pane; then the base's handling and `ShowDetails`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's; then 'LOAD' and 'SAVT' dimmed while the queue runs, 'SAVE' also while the list
    /// is empty (without a runner every button is dimmed); then `ShowDetails`.
    void UpdateButtons() override;

    /// Shows the job of the popup or the selection; without one clears the details (unless
    /// they are clear).
    void ShowDetails();
    /// Empties the 21 fields (drawn at once), marks them cleared and refreshes the pane.
    void ClearDetails();
    /// Writes the report of `job` (label, blank, value, CR LF per line): -5 when a label view is
    /// missing.
    void WriteReport(TRenderJob& job, TStream& stream);

    /// The actions of 'LOAD', 'SAVE' and 'SAVT': the dialogs, then the file operations below.
    void LoadQueue();
    void SaveQueue();
    void SaveReport();
    /// Replaces the jobs by those of the queue file: position 1, stopped and interrupted flags
    /// cleared, every job's progress reset. A failure leaves the jobs read so far.
    void LoadQueueFile(KFileSpec& file);
    /// Writes the queue without position and stopped flag into `file`, which a failure leaves
    /// as it was.
    void SaveQueueFile(KFileSpec& file);
    /// Writes the report of every job into `file` (creator 'ttxt'), which a failure leaves as
    /// it was.
    void SaveReportFile(KFileSpec& file);

    // The jobs' side ------------------------------------------------------------------------------

    bool ShowsRunningJob(TBatchJob& job) override;
    /// Clears the cleared byte and shows `info` (see the file comment); with a status view shown
    /// and `rendererJob`, its status data goes into the status view's controls.
    void FillDetails(const TRenderJobInfo& info, IRendererJob* rendererJob, Drawing drawing) override;
    void ShowRendererPane() override;
    void RedrawStatusView() override;

    bool AreDetailsCleared() const { return fDetailsCleared != 0; }
    /// The renderer's status view shown; null with view 5505 or an empty section.
    KView* GetStatusView() const { return fStatusView; }
    KStaticText* GetField(int index) const { return fFields[index]; }

private:
    /// The job the details show, and whether it is the runner's (popup item 1).
    TRenderJob* FindShownJob(bool& runnersJob);
    void SetDimmed(KButton* button, bool dimmed);

    KButton* fLoad = nullptr;
    KButton* fSave = nullptr;
    KButton* fSaveReport = nullptr;
    KView* fLeft = nullptr;
    KView* fTop = nullptr;
    KView* fBottom = nullptr;
    KPopupView* fJobPopup = nullptr;
    KView* fSplitter = nullptr;
    KCollapsibleListView* fSections = nullptr;
    KStaticText* fFields[kDetailFieldCount] = {};
    KView* fStatusView = nullptr;
    uint8_t fDetailsCleared = 0;
};

/// Registers "TEVQueueView".
void RegisterRenderQueueViewClasses();
