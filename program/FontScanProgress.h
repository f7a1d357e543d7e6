// program/FontScanProgress.h - the scan of the installed fonts shown as a progress task. The
// text styles (shapes2d) report the scan through the `TFontScanProgress` they define and may not
// include the controls; the program, which may use both, puts the controls' `TProgressTask`
// behind it.
#pragma once

#include "controls/TProgressTask.h"
#include "shapes2d/TFontSource.h"

#include <optional>

/// The font scan's progress: a task of the scan's steps titled with its message, not
/// cancellable, begun only while the application has no progress task of its own
/// (`GetCurrentProgressTask`). Main thread.
class TFontScanProgressTask final : public TFontScanProgress {
public:
    TFontScanProgressTask() = default;
    /// Ends a task still running.
    ~TFontScanProgressTask() override;
    TFontScanProgressTask(const TFontScanProgressTask&) = delete;
    TFontScanProgressTask& operator=(const TFontScanProgressTask&) = delete;

    /// Makes and begins the task; false (nothing begun) while the application has a current
    /// task or this scan's task still runs.
    bool Begin(const TString& message, int32_t steps) override;
    /// Advances the task by one step.
    void Step() override;
    /// Ends the task and lets it go.
    void End() override;

    /// The running task; null between `End` and the next `Begin`.
    TProgressTask* GetTask() { return fTask ? &*fTask : nullptr; }

private:
    std::optional<TProgressTask> fTask;
};

/// Installs the program's one `TFontScanProgressTask` behind the text styles' font scan
/// (`SetFontScanProgress`).
void InstallFontScanProgress();
