// rendering/TRenderSession.h - the render session of a top-level scene: it keeps the scene's
// render settings (the document settings), starts renders, runs them as a cooperative process,
// renders frames in tiles on worker threads, and writes stills through an image format plug-in.
//
// A render copies the settings it is given, prepares its output (a plug-in image document of the
// image module whose image receives the pixels), and runs `RenderProcessMain`: asynchronously as
// a module process, or synchronously on the caller's process (render-queue jobs, estimates,
// region renders of the 3D view). A frame is cut into tiles (`TTileDispatcher`) that the render
// process renders itself or hands to up to eight worker threads, each on its own clone of the
// renderer (`TRenderThreadPool`); workers reach the render process through the pool's mailbox.
// Render-queue jobs keep their tiles in flight in a progress record and save their partial still
// periodically, so that an interrupted job resumes where it stopped.
//
// Threads: every operation runs on the main operating-system thread (the render process or
// another cooperative thread), except the tile loop (`RenderTiles`), `RenderThreadProc`,
// `RenderProgressCallback`, `GetRenderer` and the periodic save, which run on workers too.
// Stopping sets a flag that every tile loop polls.
//
// Stills are written to a new file in the output folder that replaces the old output only when
// the whole write succeeded: a save that fails leaves the previous output as it was.
//
// An animation renders the frames of the time settings' range one after another (two interlaced
// field renders per frame with fields on) and hands each to a movie writer of the image module;
// a queue job continues after the last frame that reached the movie. The session also plays the
// animation back in the scene's windows, without rendering, in a cooperative process of its own.
//
// Every frame makes the G-buffer images its channels and the scene's post-render filters ask
// for, converts them into extra channels of the result and runs the filters (GBufferChannels.h).
//
// A shown render opens its result document's window under an untitled name: each finished tile is
// drawn into its image view on the render process, and an animation's title shows the frame.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TColor.h"
#include "foundation/Threads.h"
#include "interfaces/BBox.h"
#include "rendering/GBufferChannels.h"
#include "rendering/TRenderSettings.h"

#include <atomic>
#include <cstdint>

class IUnknown;
class KFileType;
class KPort;
class KView;
class TCameraNode;
class T3DExportComponent;
class TCriticalSection;
class TMovieWriter;
class TObjectNode;
class TPaletteImage;
class TPostFilterList;
class TPlugInImageDocument;
class TRenderJobInfo;
class TRenderProgress;
class TRenderThreadPool;
class TRendererComponent;
class TScene;
class TSceneNode;
class TStream;
class TTiledImage;
class TTileDispatcher;
class TTimeSettings;
class TRenderSession;
struct TThreadIcon;

/// The session's size of tiles.
constexpr int16_t kDefaultRenderTileSize = 64;
/// The stack of the render process and of each worker thread, in bytes.
constexpr size_t kRenderProcessStackSize = 212960;
/// String lists: the process and thread names (1), the scene settings texts (17: a scene
/// without a tree; 18: a new record's name), the render alerts (2: fewer workers than asked).
constexpr int16_t kRenderProcessNamesList = 5070;
constexpr int16_t kRenderSettingsTextsList = 5120;
constexpr int16_t kRenderAlertTextsList = 5420;
/// Alerts: the question before a running render is stopped; a partial still that cannot be read;
/// a finished movie of a type the image module cannot open ("^0" the type's name).
constexpr int16_t kStopRenderAlert = 5001;
constexpr int16_t kPartialStillAlert = 9807;
constexpr int16_t kNoMovieReaderAlert = 9805;
/// Failures of a render.
constexpr int16_t kRenderRunningFailure = 1023;
constexpr int16_t kNoOutputFormatFailure = 1102;
constexpr int16_t kPartialStillDepthFailure = 1040;
constexpr int16_t kNoVRExporterFailure = 1006;
/// The 3D exporter of a queue job's VR output, and its parameters: the camera component's
/// plug-in object ('VRCa', a pointer), the mode ('VRMM', 'IVRM' while it exports, 0 after) and
/// the rendered image's file name ('IVIm', C text of at most 255 characters).
constexpr OSType kVRExporterType = 'VRM2';
constexpr OSType kVRCameraParam = 'VRCa';
constexpr OSType kVRModeParam = 'VRMM';
constexpr OSType kVRImageParam = 'IVIm';
constexpr OSType kVRImageMode = 'IVRM';

/// Finds the application's 3D exporter of `type` (null: none); the exporter stays the
/// application's, no reference is handed over.
using TExporterFinder = T3DExportComponent* (*)(OSType type);
/// Installs the finder the VR output looks the exporter up with (null: none, so no exporter is
/// found); answers the previous one. The program installs the scene application's.
TExporterFinder SetExporterFinder(TExporterFinder finder);

/// Abort messages that go with failure 1638: a stop of the user; the render queue aborts the
/// job; the render queue stops the job to retry it.
constexpr int32_t kStoppedByUser = 0;
constexpr int32_t kQueueAbortedJob = 1;
constexpr int32_t kQueueRetriesJob = 2;

/// What a render-queue job hears of its render (its progress callbacks). Calls come from the
/// render process and from worker threads.
class TRenderJobListener {
public:
    /// Kind 2: a frame begins (no renderer, index 0); kind 1: the renderer of thread `index`
    /// reports progress. The information record is not filled.
    virtual void OnRenderProgress(const TRenderJobInfo* info, int32_t kind, TRendererComponent* renderer,
                                  int32_t index) = 0;
    /// The number of threads that will render the frame.
    virtual void AllocThreadRenderers(int32_t count) = 0;
    /// The renderer of thread `index` (from 1).
    virtual void StoreThreadRenderer(TRendererComponent* renderer, int32_t index) = 0;
    /// A tile finished.
    virtual void RedrawStatusView() = 0;

protected:
    ~TRenderJobListener() = default;
};

/// Called once, with its argument, when the render process has collected its workers after a
/// stop.
using StopNotification = void (*)(void* argument);

/// How the session reaches the interface through which a renderer writes into the output image
/// (one reference for the session, released at the end of the frame).
// FIXME: the tiled image hands out its own image interface once the image interfaces exist;
// until then the extension interfaces (or a test) install the maker, and without one the
// renderer is given no output.
using OutputInterfaceMaker = IUnknown* (*)(TTiledImage* image);
/// Installs the maker; answers the previous one.
OutputInterfaceMaker SetOutputInterfaceMaker(OutputInterfaceMaker maker);
/// The maker's interface of `image` (one reference for the caller); null without a maker.
IUnknown* MakeOutputInterface(TTiledImage* image);

/// Starts a worker thread (`StartOSThread`'s arguments); -1 raised when it cannot.
using WorkerStarter = OSThreadId (*)(size_t stackSize, OSThreadCallback body, void* argument,
                                     TCallMarshaller* mailbox);
/// Installs how render workers are started (null: `StartOSThread`); answers the previous one.
/// Tests use it to refuse workers.
WorkerStarter SetWorkerStarter(WorkerStarter starter);

/// What the playback process works with: the frames `current` .. `limit` are shown, moving by
/// `step` (+1 forward, -1 backward); with `loop` the process starts again at `first` (forward)
/// or `last` (backward) once the limit is passed. `session` is cleared when the session goes
/// first. The process body owns the state once it has `started`; a process stopped before it
/// first ran never runs its body, and the session frees the state.
struct TPlaybackState {
    TRenderSession* session = nullptr;
    TScene* scene = nullptr;
    TTimeSettings* time = nullptr;
    int32_t current = 1;
    int32_t limit = 1;
    int32_t step = 1;
    int32_t first = 1;
    int32_t last = 1;
    uint8_t loop = 0;
    uint8_t started = 0;
};

/// Poses the scene settings dialog on a render job's settings for `scene`, writing them only on
/// OK. The render windows install it (the session cannot make windows).
using TJobSettingsEditor = void (*)(TScene* scene, TRenderSettings& settings);
/// Installs the editor (null removes it); answers the one before.
TJobSettingsEditor SetJobSettingsEditor(TJobSettingsEditor editor);

class TRenderSession {
public:
    /// The session of `scene` (may be null for a render-queue job until it renders): default
    /// document and render settings, tiles of 64 x 64, no render; the save and clone locks
    /// (none while OS threading is off).
    explicit TRenderSession(TScene* scene);
    /// Stops the render process and the playback process, deletes an output image it still
    /// owns (a region render's) and frees the locks.
    ~TRenderSession();
    TRenderSession(const TRenderSession&) = delete;
    TRenderSession& operator=(const TRenderSession&) = delete;

    // Starting renders ---------------------------------------------------------------------------

    /// Starts a render with a copy of `settings`: 1023 when one runs. The output is prepared
    /// (1102 when no format plug-in writes a still), the scene and its default camera made
    /// ready, the result document made (shown when `show`), and `RenderProcessMain` runs:
    /// `synchronous`, at once as process `callerProcess`; otherwise as a new module process.
    void StartRender(TRenderSettings& settings, bool show, bool synchronous, int32_t callerProcess);
    /// Clears a previous stop and starts an asynchronous, shown render with the document settings.
    void RenderWithDocumentSettings();
    /// Starts an asynchronous, shown render with the document settings changed by preset `index`;
    /// nothing when the preset cannot be loaded.
    void RenderWithPreset(int32_t index);
    /// A render-queue job's render: of `scene`, with `progress` (kept, reset at the end) in queue
    /// mode, synchronously as process `callingProcess`.
    void RenderForQueue(TScene* scene, TRenderSettings& settings, TRenderProgress* progress, int32_t callingProcess);
    /// A synchronous render of `region` of a 3D view into a 32-bit image of the region's size,
    /// through `camera` with `filmFrame`, from `root`; the tiles are drawn on `view`. Nothing
    /// renders without a renderer.
    void RenderImage(TCameraNode* camera, TSceneNode* root, const Rect16& region, const BBox2& filmFrame,
                     TRenderSettings& settings, KView* view, TRenderProgress* progress);
    /// Whether `StartPlayback` steps once or plays on; forward or backward; to the end of the
    /// range (single steps only); again and again.
    enum class PlaybackStep { Continuous, Single };
    enum class PlaybackDirection { Forward, Backward };
    enum class PlaybackTarget { NextFrame, End };
    enum class PlaybackLoop { No, Yes };
    /// Nothing while playback runs, without document time settings or without a scene; -1 for a
    /// frame rate below 1. A single step sets the scene's time to the next frame's in the
    /// direction of travel (with `End`: the end or start time). Otherwise the frames from the
    /// scene's current time on are shown by a playback process of their own, which wraps to the
    /// other end of the range when it starts at one end (and with `Yes` plays on).
    void StartPlayback(PlaybackLoop loop, PlaybackStep step, PlaybackDirection direction, PlaybackTarget target);
    /// Kills the playback process (nothing when there is none). With `restore` the scene's time
    /// is set again with a forced update and the menus are set up again.
    void StopPlayback(bool restore);
    /// The playback process exists.
    bool IsPlaying() const;
    /// The body of the playback process (`state` is a `TPlaybackState`, freed here).
    static void AnimationPlaybackMain(int32_t processId, void* state);

    /// Renders a reduced version of `settings` without writing anything and answers the
    /// expected render time in ticks of 16 ms (0 when nothing was measured).
    int32_t EstimateRenderTime(TRenderSettings& settings);
    /// Edits a render-queue job's settings for `scene` in the scene settings dialog (the
    /// installed `TJobSettingsEditor`): the session takes the scene; -5 without an editor.
    void EditJobSettings(TScene* scene, TRenderSettings& settings);

    // Queries and control ------------------------------------------------------------------------

    /// The render process exists.
    bool IsRendering() const;
    /// True when no render runs. Otherwise false when the result document has a stop request
    /// pending; else asks with alert 5001 and stops the render when the answer is 'cncl'.
    bool AskStopRender();
    /// Without workers kills the render process (failure 1638 at its next yield); with workers
    /// sets the stop (message 0) and yields until the render process has collected them or is
    /// gone.
    void StopRender();
    /// Stops every tile loop with failure 1638 and `message` (the render queue's 1 or 2, 0 for
    /// the user); `notification` (may be null) is called once the workers are collected.
    void SetAbort(int32_t message, StopNotification notification, void* argument);
    /// Whether a stop was asked for; the message that goes with it.
    bool IsAborted() const { return fAbort.load(std::memory_order_relaxed) != 0; }
    int32_t GetAbortMessage() const { return fAbortMessage.load(std::memory_order_relaxed); }

    void SetJobListener(TRenderJobListener* listener) { fJobListener = listener; }
    /// The tile size asked for; with `force` the renderer's preferred size is ignored.
    void SetTileSize(int16_t width, int16_t height, bool force);
    /// The document settings' document path.
    void SetDocumentPath(const TString& path);

    /// On a worker thread, that thread's renderer clone; otherwise the render settings' renderer.
    TRendererComponent* GetRenderer();
    /// Sets one parameter of the current renderer's parameter block.
    void SetRendererParameter(OSType key, const void* value);
    /// During a render, the film frame and the render settings' resolution; otherwise the frame
    /// of the document settings' camera (else of the scene's default camera, made first) and
    /// the scene's resolution.
    void GetCameraFrame(BBox2& frame, float& resolution);
    /// The render camera, else the camera named in the document settings, else the scene's
    /// current camera.
    TCameraNode* GetRenderCamera();
    /// `GetRenderCamera`, for the extension interfaces.
    TObjectNode* GetCamera();
    /// The last camera of the scene named `name`, else the scene's current camera.
    TCameraNode* FindCamera(const TString& name);

    // Document settings --------------------------------------------------------------------------

    TRenderSettings& GetDocumentSettings() { return fDocumentSettings; }
    /// Reads the settings block (`TRenderSettings::ReadBlock`).
    void ReadSettings(TStream& stream);
    /// Writes the settings under `key` as the scene file version being written stores them.
    void WriteSettings(TStream& stream, OSType key);
    /// Sets the document settings' size (points) or resolution.
    void SetDocumentSize(float width, float height);
    void SetDocumentResolution(float dpi);
    /// The application's preferred settings (`TRenderSettings::ResetToPreferred`).
    void ResetDocumentSettings();
    /// The document settings' time settings; null without them.
    TTimeSettings* GetTimeSettings() const;
    /// Of the document settings' time settings; 0 (or nothing) without them.
    int32_t GetStartTime() const;
    int32_t GetEndTime() const;
    int16_t GetFrameRate() const;
    void SetFrameRate(int16_t rate);
    int16_t GetFrameMode() const;
    void SetFrameMode(int16_t mode);

    // State of a render --------------------------------------------------------------------------

    TScene* GetScene() const { return fScene; }
    TRenderSettings& GetRenderSettings() { return fRenderSettings; }
    TPlugInImageDocument* GetResultDocument() const { return fResultDocument; }
    TPaletteImage* GetOutputImage() const { return fOutputImage; }
    TRenderProgress* GetProgress() const { return fProgress; }
    int32_t GetRenderProcess() const { return fRenderProcess; }
    /// Ticks spent inside the renderer, summed over all tiles.
    int32_t GetRenderTicks() const { return fRenderTicks.load(std::memory_order_relaxed); }
    bool IsQueueMode() const { return fQueueMode != 0; }
    bool IsEstimating() const { return fEstimating != 0; }
    /// Whether a failed still leaves its result document marked unchanged.
    bool IsQuietClose() const { return fQuietClose != 0; }
    int16_t GetPixelWidth() const { return fPixelWidth; }
    int16_t GetPixelHeight() const { return fPixelHeight; }

    // The render itself (public for the render process, the workers and the render queue) -------

    /// The body of the render process.
    static void RenderProcessMain(int32_t processId, void* session);
    /// An animation or a still; the root's caches are released afterwards.
    void Render();
    /// The frames of an animation into a movie: -1 without the animation flag, time settings or
    /// a frame rate of at least 1; -5 without a movie writer. A job with a progress record whose
    /// frame is 0 or more resumes after that frame. Outside queue mode the finished movie (or
    /// the part of it written before a failure) is opened.
    void RenderAnimation();
    /// Copies every even row (0, 2, ...) of `firstField` into the output image: -1 for images
    /// of more than 32 bits per pixel. The field selector becomes 0.
    void InterleaveFields(TTiledImage& firstField);
    /// Renders the still frame and saves it (queue mode, or interactively unless estimating).
    void RenderStill();
    /// Saves the still (`release`: and closes the result document).
    void SaveResult(bool release);
    /// Saves the partial still of a queue job when the interval has passed.
    void CheckPeriodicSave();
    void PeriodicSave();
    /// Renders `rect` of the output image in tiles.
    void RenderFrame(const Rect16& rect);
    /// The tile loop of the calling thread.
    void RenderTiles();
    /// Whether worker threads render: 'ESMP' is set, the renderer supports threads and more than
    /// one processor is counted.
    bool UseThreads();
    /// The body of a worker, and of the render process when no worker runs.
    static void RenderThreadProc(TRenderSession* session);
    /// The progress function given to the renderer; raises 1638 when the render is to stop.
    static uint8_t RenderProgressCallback(int16_t percent, void* session);
    /// Shows a finished tile, on the render process: a result document draws it from its image
    /// into its image view and shows `done` of `total` pixels on its progress view; otherwise
    /// the output image's tile is drawn onto the result view, offset by the region origin.
    void DrawFinishedTile(const Rect16& tile, int32_t done, int32_t total);
    /// The result view's zoom callback: the renderer's 'ZOOM' becomes 2 to the power `level`.
    static void ZoomCallback(int16_t level, void* session);

    // G-buffers and post-render filters ---------------------------------------------------------

    /// Adds to `mask` the G-buffer needs of the frame: those of the scene's post-render filters
    /// (in region mode only those with the newer interface) unless the owner skips them, then
    /// the owner's. -5 when the scene has no rendering effects.
    void CollectFilterNeeds(uint32_t& mask);
    /// Makes the buffer slots the settings' flags and `mask` ask for, of the output image's size
    /// (none without an output image), and their interface list.
    void MakeGBuffers(uint32_t mask);
    /// Converts the buffers into the extra channels of the output image.
    void WriteExtraChannels();
    /// Runs the scene's post-render filters on the finished frame, shown in `port`, unless the
    /// owner skips them; then the owner's filter hook. A frame shown nowhere (a queue job's has
    /// no window) gives its filters an offscreen port of the frame's size, made only when a
    /// filter runs (-5 when the platform makes none). -5 when the scene has no rendering effects.
    void RunPostFilters(KPort* port);
    /// Frees every slot image and their tile store.
    void FreeGBuffers();
    /// The image of G-buffer slot `slot` (0 to 19) of the running frame; null when none.
    TTiledImage* GetGBufferImage(int32_t slot) const { return fGBuffers.GetImage(slot); }
    /// Set by the owner of a region render before it renders.
    void SetPostFilterHooks(const TPostFilterHooks& hooks) { fPostFilterHooks = hooks; }

private:
    /// Copies the settings in, sizes the frame and finds the output format (1102).
    void PrepareOutput();
    /// The result document with its tile store and image (nothing when there is one).
    void CreateResultDocument(bool show);
    /// The document's save format: the output file type and format, not asked, quiet.
    void SetSaveFormat();
    /// Gives the document back to the image module: status 1, unchanged, closed and freed by a
    /// posted command; the session forgets it.
    void ReleaseResultDocument();
    /// Ends the session's hold on the document: one with an image view stays open (status 1,
    /// redrawn); one without is released (`ReleaseResultDocument`). The session forgets it.
    void FinishResultDocument();
    /// The file a still is written to and read back from: the output path (queue mode passed
    /// on), named by the output file type unless its extension names that type already (as
    /// ".png" names 'PNG'): when the format plug-in names a file type, the type's extension as
    /// the program's file types spell it ("png"), else the first three characters of the
    /// plug-in's first extension. -5 without a format plug-in, -1 when it names neither.
    void GetStillFilePath(TString& path);
    /// The file a movie of file type `type` (the movie format's) is written to: the output path
    /// (queue mode passed on) named with the type's first file type, unless its extension names
    /// that type already.
    void GetMovieFilePath(const KFileType& type, TString& path);
    /// In queue mode, raises kOutputIsOpenFileFailure when `path` is the job's scene file (the
    /// settings' document path) or the file of an open document other than the result document:
    /// a job writes over neither.
    void CheckOutputFile(const TString& path);
    /// Reads the partial still back for a resumed queue job: it becomes the output image. 1040
    /// when it does not fit the frame (8 bits per pixel or fewer, another size).
    void ReadPartialStill();
    /// After a partial still could not be read: a fresh output image when the document's image
    /// is not the one the render was prepared with.
    void RemakeOutputImage();
    /// Writes the VR description of a queue still when the camera asks for one.
    void RunVROutput();
    /// Tells the renderer of each object that has an extension interface to prepare.
    void PrepareObjects();
    /// Runs the render process's side of the workers: start them, serve their mailbox, collect.
    void RenderWithWorkers(int32_t count);
    /// Serves the pool's mailbox until `workers` workers have ended.
    void ServeMailbox(int32_t workers);
    /// One tile of the tile loop: listed while in flight, marked with the thread's icon on a
    /// view, rendered, timed; `tileListener` hears that it finished.
    void RenderTile(TRendererComponent& renderer, const Rect16& tile, const TThreadIcon* icon,
                    TRenderJobListener* tileListener);
    /// The process name: string `item` of list 5070 followed by the scene's name.
    void MakeProcessName(int16_t item, TString& name) const;
    /// Posts the command that opens the movie at `path` of `type` when the image module has a
    /// reader for the type; answers whether it did.
    bool OpenMovie(const TString& path, OSType type, TMovieWriter* writer);
    /// Raises 1638 with the abort message when the stop was asked for.
    void TestAbort();
    /// Sets the stop with `message`, leaving the stop notification as it is.
    void RaiseAbortFlag(int32_t message);
    /// The ambient light of the scene (black when it cannot be asked).
    TColor GetAmbientLight();
    /// The film-to-pixel mapping of the frame: the pixel position of the film origin and the
    /// pixels per film unit.
    void GetFilmMapping(Vector2& origin, float& scale) const;
    /// The post-render filters of the scene (null for none); -5 without rendering effects.
    TPostFilterList* GetScenePostFilters() const;

    int32_t fRenderProcess = 0;
    TScene* fScene;
    TSceneNode* fRenderRoot = nullptr;
    TPlugInImageDocument* fResultDocument = nullptr;
    KView* fResultView = nullptr;
    Point16 fRegionOrigin;
    TPaletteImage* fOutputImage = nullptr;
    TRenderSettings fDocumentSettings;
    TRenderProgress* fProgress = nullptr;
    int16_t fPixelWidth = 0;
    int16_t fPixelHeight = 0;
    BBox2 fFilmFrame;
    std::atomic<int32_t> fRenderTicks{0};
    uint8_t fQueueMode = 0;
    uint8_t fRegionMode = 0;
    int32_t fPlaybackProcess = 0;
    /// The running playback's state (owned by its process).
    TPlaybackState* fPlaybackState = nullptr;
    std::atomic<uint32_t> fSaveTick{0};
    TRenderJobListener* fJobListener = nullptr;
    TRenderThreadPool* fThreadPool = nullptr;
    TTileDispatcher* fDispatcher = nullptr;
    int16_t fTileWidth = kDefaultRenderTileSize;
    int16_t fTileHeight = kDefaultRenderTileSize;
    uint8_t fForceTileSize = 0;
    TCriticalSection* fSaveLock;
    TCriticalSection* fCloneLock;
    TRenderSettings fRenderSettings;
    TCameraNode* fRenderCamera = nullptr;
    uint8_t fEstimating = 0;
    uint8_t fQuietClose = 0;
    std::atomic<uint8_t> fAbort{0};
    std::atomic<int32_t> fAbortMessage{0};
    StopNotification fStopNotification = nullptr;
    void* fStopArgument = nullptr;
    /// The output image's interface for the renderers of the running frame.
    IUnknown* fOutputInterface = nullptr;
    /// Set once the still's file is being written (a failure then resets the progress record).
    uint8_t fSaving = 0;
    /// The scene's ambient light for the renderers of the running frame.
    TColor fAmbientLight;
    /// The reduced pixel size of an estimate's renders (0: none).
    int16_t fEstimateWidth = 0;
    int16_t fEstimateHeight = 0;
    /// The G-buffer images of the running frame.
    TGBufferSet fGBuffers;
    /// What the owner of a region render adds to the post-render filters.
    TPostFilterHooks fPostFilterHooks;
};

/// Whether the render session of `node`'s scene plays its animation; with `stop` the playback is
/// stopped first (without applying the scene time again) and the answer taken after. False for a
/// null node or a scene without a session.
bool IsScenePlaying(TSceneNode* node, bool stop);
