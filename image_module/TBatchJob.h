// image_module/TBatchJob.h - a job of the batch queue: a named source file that the queue's process
// runs once, with an output file, a status text shown in the queue window and the time it
// started. Concrete queues derive from it and fill in the virtual operations. Main thread (the
// queue's process is a cooperative thread on it).
#pragma once

#include "foundation/TString.h"
#include "framework/KMultiFileChooser.h"

#include <cstdint>

class KFileSpec;
class TQueueRunner;

/// The status list whose first item starts the text of a running job (the time follows).
constexpr int16_t kJobStartedStrings = 3030;
/// The status list whose first item starts the text of a finished job (the duration follows).
constexpr int16_t kJobFinishedStrings = 3035;
/// The single strings of the failure texts: before the error text, the stopped text, before
/// the code, after the code, the suspended text.
constexpr int16_t kJobFailedString = 3031;
constexpr int16_t kJobStoppedString = 3040;
constexpr int16_t kJobCodeBeforeString = 3041;
constexpr int16_t kJobCodeAfterString = 3042;
constexpr int16_t kJobSuspendedString = 3043;
/// The error-text list of the failure texts.
constexpr int16_t kJobErrorTextList = 128;
/// The failure a killed process meets at its next yield; its message is the kill code.
constexpr int16_t kProcessKilledFailure = 1638;
/// The kill codes of the queue's process.
constexpr int32_t kJobAbortCode = 1;
constexpr int32_t kJobSuspendCode = 2;
/// The status text when the text of a failure cannot be built.
constexpr const char* kNoMemoryStatusText = "Not enough memory for a custom message";

/// A job of the batch queue.
class TBatchJob : public KFileItem {
public:
    /// `source` is owned from now on (may be null); the runner owns the job once added.
    TBatchJob(const TString& name, KFileSpec* source, TQueueRunner* runner);
    /// Deletes the output file spec (the source goes with the file item).
    ~TBatchJob() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Whether `path` equals, ignoring case, the full path of the source or of the output.
    virtual bool IsForFile(const TString& path);
    /// True here.
    virtual bool CanRun();
    /// After the job joined the queue. Nothing here.
    virtual void Added();
    /// The work, inside the queue's process (`process` is its argument). Nothing here.
    virtual void Run(int32_t process);
    /// The runner's `Abort`.
    virtual void Abort();
    /// The runner's `Suspend`.
    virtual void Suspend();
    /// The runner's `JobDone`.
    virtual void Done();
    /// Running; the start time is now; the status is the started text and the current time.
    virtual void Begin();
    /// Not running; the status is the finished text and the time since the start.
    virtual void Finish();
    /// Not running; the status tells the failure (see the file's comment in the .cpp) and the
    /// time since the start in parentheses.
    virtual void Failed(int16_t code, int32_t message);
    /// Nothing here.
    virtual void EditSettings();
    /// Nothing here.
    virtual void CopySettingsFrom(TBatchJob& job);
    /// Sets prepared.
    virtual void Prepare();

    // Not virtual --------------------------------------------------------------------------------

    /// The output file spec (may be null), after `Prepare` when the job is not prepared yet.
    KFileSpec* GetFileSpec();
    /// Takes `spec` as the output (the old one is deleted) and clears prepared.
    void SetFileSpec(KFileSpec* spec);
    /// Sets the status text and redraws the queue view.
    void SetStatus(const TString& text);
    /// The output spec as it stands, without preparing.
    KFileSpec* GetOutputSpec() const { return fOutput; }
    /// The source file spec of the file item.
    KFileSpec* GetSourceSpec() const { return fFile; }
    const TString255& GetStatus() const { return fStatus; }
    TQueueRunner* GetRunner() const { return fRunner; }
    void SetRunner(TQueueRunner* runner) { fRunner = runner; }
    bool IsRunning() const { return fRunning != 0; }
    uint32_t GetStartTime() const { return fStartTime; }
    bool IsPrepared() const { return fPrepared != 0; }

protected:
    KFileSpec* fOutput = nullptr; ///< owned
    TQueueRunner* fRunner;
    uint8_t fRunning = 0;
    TString255 fStatus;
    uint32_t fStartTime = 0; ///< seconds; 0 while never started
    uint8_t fPrepared = 0;
};
