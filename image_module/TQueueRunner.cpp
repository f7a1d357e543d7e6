// image_module/TQueueRunner.cpp - the batch queue's runner and its process.
#include "image_module/TQueueRunner.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TBatchJob.h"
#include "image_module/TQueueView.h"

// Runs queued jobs one after another in a single cooperative process. `Start` makes the process,
// `RunJobs` takes whatever job `fPosition` names until none is left, and `JobDone` moves the
// position on. `fProcessId` says whether a process counts as current, so killing one and
// forgetting it go together. The view, when set, is told of changes.
TQueueRunner::TQueueRunner() = default;

TQueueRunner::~TQueueRunner() {
    FreeJobs();
}

// The list holds `KFileItem` pointers, so the cast goes back through that base before reaching the
// job; `AddJob` and `IndexOf` convert the same way.
TBatchJob* TQueueRunner::GetJob(int32_t index) const {
    return static_cast<TBatchJob*>(static_cast<KFileItem*>(fJobs.At(index)));
}

int16_t TQueueRunner::IndexOf(TBatchJob* job) const {
    return int16_t(fJobs.IndexOf(static_cast<KFileItem*>(job)));
}

void TQueueRunner::RemoveJobAt(int32_t index) {
    fJobs.DeleteAt(index);
}

TBatchJob* TQueueRunner::GetCurrentJob() {
    return fPosition >= 1 ? GetJob(fPosition) : nullptr;
}

void TQueueRunner::AddJob(TBatchJob* job) {
    fJobs.Append(static_cast<KFileItem*>(job));
    job->SetRunner(this);
    if (fQueueView) fQueueView->JobAdded(job);
    job->Added();
}

void TQueueRunner::Start() {
    if (fProcessId != 0) return;
    const int32_t id = StartModuleProcess(kQueueProcessName, kQueueProcessStackSize, &ProcessBody, this);
    // Without a thread manager the body has already run (and ended) inside the call.
    fProcessId = CoThreadExists(id) ? id : 0;
}

void TQueueRunner::ProcessBody(int32_t process, void* data) {
    static_cast<TQueueRunner*>(data)->RunJobs(process);
}

// An ordinary failure ends only its own job and the loop goes on; the kill failure ends the loop,
// after `Done`. The loop never moves the position itself.
void TQueueRunner::RunJobs(int32_t process) {
    UpdateButtons();
    bool killed = false;
    while (!killed) {
        TBatchJob* job = GetCurrentJob();
        if (!job) break;
        TFailureFrame frame;
        try {
            job->Begin();
            UpdateButtons();
            job->Run(process);
            job->Finish();
            UpdateButtons();
            frame.Remove();
        } catch (const TFailure& failure) {
            job->Failed(failure.Number(), failure.Message());
            UpdateButtons();
            killed = failure.Number() == kProcessKilledFailure;
        }
        job->Done();
    }
    EndModuleProcess();
    // A process killed before it ended no longer counts; a new one may have started since.
    if (process == 0 || fProcessId == process) fProcessId = 0;
    UpdateButtons();
}

// A process whose current job is not running is neither busy nor idle.
bool TQueueRunner::IsBusy() {
    if (fStopping) return true;
    TBatchJob* job = GetCurrentJob();
    return fProcessId != 0 && job && job->IsRunning();
}

bool TQueueRunner::IsIdle() {
    return fProcessId == 0;
}

void TQueueRunner::Abort() {
    KillCoThread(fProcessId, kJobAbortCode);
    Reset();
}

void TQueueRunner::Suspend() {
    KillCoThread(fProcessId, kJobSuspendCode);
    StepBack();
}

void TQueueRunner::Reset() {
    fProcessId = 0;
    fStopping = 0;
    UpdateButtons();
}

// Offsets the step `JobDone` makes: a job suspended at position 3 leaves 2, and a following
// `JobDone` restores 3, so the same job is next again. From 1 the position becomes 0, for which
// `GetCurrentJob` gives null.
void TQueueRunner::StepBack() {
    Reset();
    --fPosition;
}

void TQueueRunner::MarkStopping() {
    fStopping = 1;
    UpdateButtons();
}

// `StartNext` calls `Start`, which does nothing while a process exists; then only the selection
// moves and `RunJobs` goes on by itself.
void TQueueRunner::JobDone(TBatchJob*) {
    if (fQueueView) {
        TQueueListView* list = fQueueView->GetListView();
        list->DeselectAll(true);
        list->InvalidateRow(fPosition);
        if (fPosition > list->GetRowCount()) fPaused = 0;
        fQueueView->UpdateButtons();
    }
    ++fPosition;
    if (fStopRequested)
        fStopRequested = 0;
    else if (fQueueView)
        fQueueView->GetListView()->StartNext();
}

void TQueueRunner::FreeJobs() {
    while (fJobs.Count() > 0) {
        TBatchJob* job = GetJob(fJobs.Count());
        fJobs.DeleteAt(fJobs.Count());
        delete job;
    }
}

void TQueueRunner::RedrawJob(TBatchJob* job) {
    const int16_t row = IndexOf(job);
    if (fQueueView && row > 0) fQueueView->GetListView()->InvalidateRow(row);
}

void TQueueRunner::UpdateButtons() {
    if (fQueueView) fQueueView->UpdateButtons();
}
