// rendering/TRenderJob.h - a job of the render queue: one scene file rendered with the job's own
// render settings, resumable after an interruption.
//
// The job keeps its progress record (the frame and tiles reached), its settings and its
// information record, and is stored as the token block 'qpro': 'allr' progress, 'sour' scene
// path, 'OSst' information, 'OSet' settings, in that order. It runs in the queue's cooperative
// process on the main thread: it reads its scene into a scene document, renders it through a
// render session in queue mode, and hears the session's progress, which may come from render
// worker threads. The frame and time figures and the thread renderers change only under the
// job's lock; everything else is main-thread only.
//
// Scene documents live above this library: the application lends the job its documents through
// `TJobSceneDocuments`, installed at start-up.
#pragma once

#include "image_module/TBatchJob.h"
#include "interfaces/ComponentInterfaces.h"
#include "rendering/TRenderJobInfo.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"

#include <cstdint>
#include <vector>

class KDocument;
class TCriticalSection;
class TRenderQueueDetails;
class TRendererComponent;
class TScene;
class TStream;

/// The file key of scene files, the camera type of a scene's default camera, and the failure of
/// a scene that still has no default camera.
constexpr OSType kSceneFileKey = '3DC ';
constexpr OSType kDefaultJobCamera = 'coni';
constexpr int16_t kNoDefaultCameraFailure = 1038;
/// The document kind of a scene read without windows.
constexpr int32_t kSceneReadDocumentKind = 23;

/// The interface a renderer's job interface holds for the job it renders (one per renderer and
/// per worker clone), after the three `IUnknown` operations.
class IRendererJob : public IUnknown {
public:
    /// 4: the job interfaces of the worker threads' renderers (entries may be null), `count` of
    /// them. The array stays the job's; it is valid until the next call.
    virtual HRESULT SetThreadRenderers(IRendererJob** renderers, int32_t count) = 0;
    /// 5: the status data (a parameter block) the queue window shows for the renderer.
    virtual HRESULT GetStatusData(void** block) = 0;
    /// 6: the resource id of the view that shows the status data.
    virtual int16_t GetStatusViewId() = 0;
};

/// What `TRendererComponent::GetJobInterface` answers: after the three `IUnknown` operations,
/// the interface the job keeps (one reference for the caller).
class IRendererJobSource : public IUnknown {
public:
    virtual IRendererJob* GetRendererJob() = 0;
};

/// How a job reaches scene documents. Main thread.
class TJobSceneDocuments {
public:
    /// A scene document of kind 23 (read without windows) for a copy of `file`, file type
    /// '****', nothing read yet. Raises its failure.
    virtual KDocument* MakeSceneDocument(KFileSpec& file) = 0;
    /// The document's scene.
    virtual TScene* GetScene(KDocument& document) = 0;
    /// Reads the whole file into the document.
    virtual void ReadWholeFile(KDocument& document) = 0;
    /// Reads the value of a '3DC ' or '3DX ' head entry of `stream` as the scene's document
    /// settings.
    virtual void ReadDocumentSettings(TScene& scene, TStream& stream) = 0;
    /// Closes and frees the document at once.
    virtual void DiscardDocument(KDocument* document) = 0;
    /// Closes and frees the document later (after a render its result may still be saved).
    virtual void PostDiscardDocument(KDocument* document) = 0;

protected:
    ~TJobSceneDocuments() = default;
};

/// Installs the documents jobs use (null: none; a job then fails -5 when it needs one); answers
/// the previous ones.
TJobSceneDocuments* SetJobSceneDocuments(TJobSceneDocuments* documents);
TJobSceneDocuments* GetJobSceneDocuments();

/// Whether the file begins with the four characters '3DC '.
bool IsSceneFile(KFileSpec& file);

/// A job of the render queue.
class TRenderJob : public TBatchJob, public TRenderJobListener {
public:
    /// `source` (the scene file, may be null) is owned from now on. No progress (frame -1), new
    /// settings and information, no own settings, no thread renderers, a new lock.
    TRenderJob(const TString& name, KFileSpec* source, TQueueRunner* runner);
    /// Frees the lock, releases the renderer job interface and the thread renderers.
    ~TRenderJob() override;

    // Batch job operations ----------------------------------------------------------------------

    /// Whether the scene file begins with '3DC '.
    bool CanRun() override;
    /// On joining the queue: with own settings only clears prepared; otherwise the scene's own
    /// settings (`LoadSceneSettings`, full, no edit) and `InitInfo`.
    void Added() override;
    /// Renders the scene synchronously in the calling process: waits for pending image-module
    /// commands, reads the scene, gives it a default 'coni' camera (1038 when it still has
    /// none), and renders with the job's settings and progress. A normal end resets the
    /// progress; after a failure the progress keeps what was reached.
    void Run(int32_t process) override;
    /// Stops the job and the run (code 1); the position then moves past the job.
    void Abort() override;
    /// Stops the job so that it stays the next to run (code 2): the frame in work counts again.
    void Suspend() override;
    /// The base's start, then the record's start time and result.
    void Begin() override;
    /// The base's end, then 'tire', 'laft', 'frnu' 0, the result, and the thread renderers freed.
    void Finish() override;
    /// The base's failure text, then the result, and the thread renderers freed.
    void Failed(int16_t code, int32_t message) override;
    /// `LoadSceneSettings` with the settings dialog.
    void EditSettings() override;
    /// The other render job's settings, keeping this job's output option and file; clears prepared.
    void CopySettingsFrom(TBatchJob& job) override;
    /// Builds the output file spec from the settings (queue mode) and the output type.
    void Prepare() override;

    // Settings and information -------------------------------------------------------------------

    /// Reads the scene's settings: the file's head only (the registry asking about missing
    /// components); when it names no camera and `loadFull`, the whole file. Usable settings are
    /// edited (`edit`) or copied into the job's; then `InitInfo`. Nothing changes when the head
    /// gives no camera and not `loadFull`.
    enum class LoadFull { No, Yes };
    enum class Edit { No, Yes };
    void LoadSceneSettings(LoadFull loadFull, Edit edit);
    /// Fills the information record from the settings before a run.
    void InitInfo();
    /// A frame begins: the frame and time figures (`TRenderJobInfo::BeginFrame` at `GetSeconds`)
    /// and the free space of the output's volume. Any thread (under the lock).
    void UpdateTiming();
    /// A progress report: the elapsed and remaining time. Any thread (under the lock).
    void UpdateElapsed();

    // Progress ----------------------------------------------------------------------------------

    /// The progress record has a frame of 0 or more, or finished rectangles.
    bool IsInProgress() const { return fProgress.HasWork(); }
    /// No progress: frame -1, no rectangles.
    void ResetProgress() { fProgress.Reset(); }

    // Thread renderers ----------------------------------------------------------------------------

    /// Frees the old array, then makes one of `count` null entries.
    void AllocThreadRenderers(int32_t count) override;
    /// Entry `index` (1..count) becomes `renderer`'s job interface; another index changes nothing.
    /// Under the lock; the renderer job interface is not told.
    void StoreThreadRenderer(TRendererComponent* renderer, int32_t index) override;
    /// Entry `index` (1..count) becomes `renderer`'s job interface and, when the job has a renderer
    /// job interface, it is handed the whole array; under the lock. Another index changes nothing.
    void SetThreadRenderer(TRendererComponent* renderer, int32_t index);
    /// Releases every entry and frees the array.
    void FreeThreadRenderers();
    /// The array's count. Main thread, or under the lock.
    int32_t CountThreadRenderers() const { return int32_t(fThreadRenderers.size()); }
    /// Entry `index` (1..count); null outside.
    IRendererJob* GetThreadRenderer(int32_t index) const;

    // Render session callbacks ------------------------------------------------------------------

    /// Kind 2 (a frame begins): `UpdateTiming`; every kind: `UpdateElapsed` and
    /// `SetThreadRenderer`. Applies to the job the runner is at. Any thread.
    void OnRenderProgress(const TRenderJobInfo* info, int32_t kind, TRendererComponent* renderer,
                          int32_t index) override;
    /// Invalidates the renderer's status view in the queue window when one is shown.
    void RedrawStatusView() override;

    // Tokens ---------------------------------------------------------------------------------------

    /// The block 'qpro': 'allr', 'sour', 'OSst', 'OSet'.
    void WriteBlock(TStream& stream);
    /// Reads a 'qpro' block ("{" entries "}").
    void ReadBlock(TStream& stream);

    TRenderProgress& GetProgress() { return fProgress; }
    TRenderSettings& GetSettings() { return fSettings; }
    TRenderJobInfo& GetInfo() { return fInfo; }
    /// A copy of the information record taken under the job's lock. Any thread.
    void CopyInfo(TRenderJobInfo& copy) const;
    bool HasOwnSettings() const { return fOwnSettings != 0; }
    /// The running render's session; null while the job does not run.
    TRenderSession* GetSession() const { return fSession; }
    IRendererJob* GetRendererJob() const { return fRendererJob; }

private:
    /// The job's token view: the job read and written as a token block.
    class TokenView final : public TTokenObject {
    public:
        explicit TokenView(TRenderJob& job) : fJob(job) {}
        OSType GetTokenKey() override { return 'qpro'; }
        void WriteTokens(TStream& stream) override;
        bool ReadToken(OSType key, TStream& stream) override;

    private:
        TRenderJob& fJob;
    };

    /// The interface `renderer` answers for a job, taken from its job interface; null without.
    static IRendererJob* TakeRendererJob(TRendererComponent* renderer);
    /// Stores `job` (one reference taken over) as entry `index` under the lock.
    void PutThreadRenderer(IRendererJob* job, int32_t index, bool tellRenderer);
    /// Asks the running session to stop with `message`; the render process calls `notification`
    /// with the runner once its workers are collected. The runner is then marked stopping.
    void AskAbort(int32_t message, StopNotification notification);
    /// The free space of the output spec's volume, at most 2147483647.
    int32_t OutputFreeSpace();
    /// Fills the queue window's details from this job when it has a renderer job interface and
    /// the window shows it (main thread; nothing without the window).
    void FillDetails();
    /// The queue window's details; null without the window.
    TRenderQueueDetails* QueueDetails() const;
    /// The steps of `Run` that render the read scene.
    void RenderScene(TScene& scene, int32_t process);

    TokenView fTokenView{*this};
    TRenderProgress fProgress;
    TRenderSettings fSettings;
    TRenderJobInfo fInfo;
    uint8_t fOwnSettings = 0;
    std::vector<IRendererJob*> fThreadRenderers; ///< one reference each; entries may be null
    IRendererJob* fRendererJob = nullptr;      ///< one reference
    TCriticalSection* fLock;
    TRenderSession* fSession = nullptr;
};
