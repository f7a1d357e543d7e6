// rendering/TEVQueueBehavior.h - the render queue: the image module's batch queue behaviour
// whose jobs render scene files (`TRenderJob`), and the queue block 'batc' in which the queue is
// kept in the preferences file and in queue files.
//
// The block holds one 'qpro' block per job in list order, then, when the position is written,
// 'item' (the position) and 'abor' (the stopped flag). Reading appends the jobs to those already
// queued; a job read part-way done marks the runner interrupted (its paused flag). Main thread.
#pragma once

#include "image_module/TAAQueueBehavior.h"

#include <cstdint>

class IRendererJob;
class TBatchJob;
class TRenderJobInfo;
class TStream;

/// The kind of scene files offered when files are added to the queue.
constexpr OSType kSceneFileTypeKey = 'VT3F';
/// The render queue's window: its 'View' resource.
constexpr int16_t kRenderQueueView = 1021;

/// What the render queue's window offers its jobs; the window's root view implements it, and a
/// job finds it through its runner's queue view. Main thread only.
class TRenderQueueDetails {
public:
    enum class Drawing { Later, Now };
    /// Whether the details show the running `job`: exactly one row is selected and it is the
    /// job's, or the job popup shows the running job.
    virtual bool ShowsRunningJob(TBatchJob& job) = 0;
    /// Shows the figures of `info` and, when a renderer pane is shown, the status data of
    /// `rendererJob` (may be null).
    virtual void FillDetails(const TRenderJobInfo& info, IRendererJob* rendererJob, Drawing drawing) = 0;
    /// Puts the renderer pane of the shown job in place.
    virtual void ShowRendererPane() = 0;
    /// Invalidates the renderer's status view when one is shown.
    virtual void RedrawStatusView() = 0;

protected:
    ~TRenderQueueDetails() = default;
};

/// The render queue's behaviour.
class TEVQueueBehavior : public TAAQueueBehavior {
public:
    TEVQueueBehavior() = default;

    /// 1600 first puts the position on the first job in progress (none: it stays), then passes
    /// on; other commands pass on.
    bool DoMenuCommand(int32_t command) override;
    /// The base's list is made (it refreshes the writable formats) and replaced by the one
    /// record of scene files 'VT3F'.
    void CollectFileTypes(TPointerList& types) override;
    /// A new `TRenderJob` named after the file's name, with the file as its scene file.
    TBatchJob* MakeJobForFile(KFileSpec* file) override;
    /// The window of 'View' 1021 (`MakeWindowFrom`; its classes made by name).
    void MakeWindow() override;
    /// The window's details, when it is made and its root view offers them; else null.
    TRenderQueueDetails* GetDetails() const;

    /// Whether the position and stopped flag are left out of a written queue.
    enum class Position { Write, Omit };
    /// Writes the block 'batc'.
    void WriteQueue(TStream& stream, Position position);
    /// Reads a queue block and appends its jobs: nothing at the end of the stream; another
    /// block than 'batc' is skipped; -36 without "{"; the end of the stream inside the block
    /// raises the token reader's failure and keeps the jobs read so far. A job without 'sour'
    /// is named by string 2 of list 5407 and has no scene file.
    void ReadQueue(TStream& stream);
};
