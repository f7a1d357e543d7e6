// image_module/TQueueRunner.h - the runner of the batch queue: the jobs, the position of the job to
// run next, and the cooperative process "QueueTessikProcess" that runs the jobs one after
// another while the user goes on working.
//
// States: idle (no process), running (a process and the current job running), stopping (a job
// stops itself by its own means; counts as busy), paused (idle with paused set). A killed
// process meets failure 1638 with the kill code as message at its next yield; from the kill on
// the runner already reports no process. Main thread (the process is a cooperative thread on
// it).
#pragma once

#include "foundation/TPointerList.h"

#include <cstddef>
#include <cstdint>

class TBatchJob;
class TQueueView;

/// The name and the stack size of the queue's process.
constexpr const char* kQueueProcessName = "QueueTessikProcess";
constexpr size_t kQueueProcessStackSize = 212960;

/// The runner of the batch queue.
class TQueueRunner {
public:
    TQueueRunner();
    /// `FreeJobs`.
    ~TQueueRunner();
    TQueueRunner(const TQueueRunner&) = delete;
    TQueueRunner& operator=(const TQueueRunner&) = delete;

    /// The job at the current position; null when the position is 0 or past the end.
    TBatchJob* GetCurrentJob();
    /// Appends the job (owned from now on), gives the view a row for it, then the job's
    /// `Added` runs; a failure there passes on and leaves the job in the queue.
    void AddJob(TBatchJob* job);
    /// Starts the process unless one exists.
    void Start();
    /// Stopping, or a process exists and the current job runs.
    bool IsBusy();
    /// No process exists.
    bool IsIdle();
    /// Kills the process with code 1, then `Reset`.
    void Abort();
    /// Kills the process with code 2, then `StepBack`.
    void Suspend();
    /// Forgets the process, clears stopping and updates the buttons.
    void Reset();
    /// `Reset`, and the position moves back by one.
    void StepBack();
    /// Sets stopping and updates the buttons.
    void MarkStopping();
    /// After a job: the view deselects all, redraws the current row, clears paused when the
    /// position passed the last row and updates the buttons; the position moves on by one; then
    /// a set stop request is cleared, or else the next job starts (the list's `StartNext`).
    void JobDone(TBatchJob* job);
    /// Deletes every job.
    void FreeJobs();

    /// Redraws the row of the job in the view (nothing without a view or for a foreign job).
    void RedrawJob(TBatchJob* job);
    /// The view's `UpdateButtons`; nothing without a view.
    void UpdateButtons();
    /// The 1-based index of the job; 0 when it is not queued.
    int16_t IndexOf(TBatchJob* job) const;
    /// The job at the 1-based index; null outside the list.
    TBatchJob* GetJob(int32_t index) const;
    int32_t CountJobs() const { return fJobs.Count(); }
    /// Removes the job at the 1-based index from the list (not deleted).
    void RemoveJobAt(int32_t index);

    TPointerList& GetJobs() { return fJobs; }
    int16_t GetPosition() const { return fPosition; }
    void SetPosition(int16_t position) { fPosition = position; }
    bool IsPaused() const { return fPaused != 0; }
    void SetPaused(bool paused) { fPaused = paused; }
    TQueueView* GetQueueView() const { return fQueueView; }
    void SetQueueView(TQueueView* view) { fQueueView = view; }
    int32_t GetProcessId() const { return fProcessId; }
    bool IsStopRequested() const { return fStopRequested != 0; }
    void SetStopRequested(bool requested) { fStopRequested = requested; }
    bool IsStopping() const { return fStopping != 0; }

private:
    static void ProcessBody(int32_t process, void* data);
    void RunJobs(int32_t process);

    TPointerList fJobs;       ///< `TBatchJob`, owned
    int16_t fPosition = 1;    ///< 1-based index of the job to run next
    uint8_t fPaused = 0;
    TQueueView* fQueueView = nullptr;
    int32_t fProcessId = 0;   ///< 0 when none
    uint8_t fStopRequested = 0;
    uint8_t fStopping = 0;
};
