// rendering/TRenderSession.cpp - the session: starting and ending renders, stills and their
// output file, stopping, the periodic save and the render-time estimate. The frame, its worker
// threads and the tile loop are in RenderFrame.cpp.
#include "rendering/TRenderSession.h"

#include "components/T3DImportComponent.h"
#include "components/TParamBlock.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTileStore.h"
#include "interfaces/CameraInterface.h"
#include "interfaces/IScene.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/OutputFileNames.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "rendering/TRendererComponent.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

/// The item of alert 5001 that stops the render (its cancel button).
constexpr int16_t kStopRenderItem = 2;
/// A render-queue job saves its partial still when the interval (in these units) has passed.
constexpr uint32_t kSaveIntervalTicks = 3600;

/// The id of the running cooperative thread; 0 without one.
int32_t CurrentProcessId() {
    TCoThreadManager* manager = GetCoThreadManager();
    TCoThread* current = manager ? manager->CurrentWorkThread() : nullptr;
    return current ? current->Id() : 0;
}

/// Whether the plug-in can save and has the newer plug-in interface.
bool CanSaveStills(const TPlugInRecord& record) {
    return record.HasNewInterface();
}

/// The first format plug-in of the image module that saves stills of `type`; null when none.
TPlugInRecord* FindStillWriter(OSType type) {
    TPointerList* list = GetImageFormatPlugIns();
    if (!list) return nullptr;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list->At(i));
        if (record && CanSaveStills(*record) && record->HandlesFileType(type)) return record;
    }
    return nullptr;
}

/// Whether a format plug-in names a file type of its own (its type list holds one).
bool NamesFileType(const TPlugInRecord& format) {
    return format.CountTypes() > 0 && format.GetTypeCode(0) != 0;
}

/// The file name at the end of `path`.
void NameOfPath(const TString& path, TString& name) {
    const char* text = path.GetText();
    const char* slash = std::strrchr(text, '/');
    name.SetText(slash ? slash + 1 : text);
}

// The render process's answer to the result document's close request.
bool AskStopRenderHandler(void* session) {
    return static_cast<TRenderSession*>(session)->AskStopRender();
}

// A stop notification that notes the collection of the workers.
void NoteWorkersCollected(void* flag) {
    *static_cast<bool*>(flag) = true;
}

// Saves the partial still on the render process for a worker (plug-ins run on the main thread).
class TPeriodicSaveCall final : public TMainThreadCall {
public:
    explicit TPeriodicSaveCall(TRenderSession& session) : TMainThreadCall(DeleteAfterRun::No), fSession(session) {}
    intptr_t Execute() override {
        fSession.PeriodicSave();
        return 1;
    }

private:
    TRenderSession& fSession;
};

OutputInterfaceMaker gOutputInterfaceMaker = nullptr;

} // namespace

OutputInterfaceMaker SetOutputInterfaceMaker(OutputInterfaceMaker maker) {
    OutputInterfaceMaker previous = gOutputInterfaceMaker;
    gOutputInterfaceMaker = maker;
    return previous;
}

IUnknown* MakeOutputInterface(TTiledImage* image) {
    return gOutputInterfaceMaker && image ? gOutputInterfaceMaker(image) : nullptr;
}

// TRenderSession Definition

void TRenderSession::MakeProcessName(int16_t item, TString& name) const {
    GetIndexedString(name, kRenderProcessNamesList, item);
    if (!fScene) return;
    TString255 sceneName;
    fScene->GetName(sceneName);
    name.Append(sceneName);
}

TRenderSession::TRenderSession(TScene* scene)
    : fScene(scene), fSaveLock(NewCriticalSection()), fCloneLock(NewCriticalSection()) {}

TRenderSession::~TRenderSession() {
    if (CoThreadExists(fRenderProcess) && fRenderProcess != CurrentProcessId()) KillCoThread(fRenderProcess, 0);
    // The playback process ends without coming back to the session.
    if (fPlaybackState) fPlaybackState->session = nullptr;
    if (CoThreadExists(fPlaybackProcess)) KillCoThread(fPlaybackProcess, 0);
    if (fRegionMode && fOutputImage) {
        TTileStore* store = fOutputImage->GetStore();
        delete fOutputImage;
        delete store;
    }
    if (fResultDocument) {
        TPlugInImageDocument* document = fResultDocument;
        fResultDocument = nullptr;
        // A shown document takes its window with it, asking nothing.
        document->SetActivity(TImageDocument::kActivityIdle);
        document->SetChangeCount(0);
        if (document->GetImageView()) {
            TFailureFrame frame;
            try {
                document->Close();
                frame.Remove();
            } catch (const TFailure&) {
                // The document goes all the same: its scene is going.
            }
        }
        delete document;
    }
    DisposeCriticalSection(fSaveLock);
    DisposeCriticalSection(fCloneLock);
}

// Starting renders ---------------------------------------------------------------------------

void TRenderSession::StartRender(TRenderSettings& settings, bool show, bool synchronous, int32_t callerProcess) {
    // 1. One render at a time.
    if (IsRendering()) return Failure(kRenderRunningFailure);
    // A stop asked for an earlier render does not stop this one.
    fAbort.store(0, std::memory_order_relaxed);
    fAbortMessage.store(kStoppedByUser, std::memory_order_relaxed);
    fStopNotification = nullptr;
    fStopArgument = nullptr;
    // 2, 3. The settings and the output.
    fRenderSettings.Assign(settings);
    PrepareOutput();
    // 4. The tree and the renderer.
    fRenderRoot = fScene->GetTreeRoot();
    fRenderSettings.GetRenderer()->SetScene(fRenderRoot);
    // 5. The camera and its frame for these settings.
    fScene->CreateDefaultCamera(false, kDefaultCameraType);
    fRenderCamera = FindCamera(fRenderSettings.GetCameraName());
    fFilmFrame = BBox2{};
    if (fRenderCamera) {
        const TOutputFormat format{fRenderSettings.GetWidth(), fRenderSettings.GetHeight(),
                                   fRenderSettings.GetPixelRatio()};
        fRenderCamera->GetFrameRect(fFilmFrame, &format);
    }
    // 6. The result document and its image.
    CreateResultDocument(show);
    fOutputImage = fResultDocument->GetImage();
    fResultView = fResultDocument->GetImageView();
    fRegionOrigin = Point16{};
    fPixelWidth = int16_t(fOutputImage->GetWidth());
    fPixelHeight = int16_t(fOutputImage->GetHeight());
    if (synchronous) {
        // 7. On the caller's process.
        TFailureFrame frame;
        try {
            fRenderProcess = callerProcess;
            if (GetCoThreadManager() && callerProcess >= 1 && fResultView)
                GetCoThreadManager()->SetView(fResultView);
            RenderProcessMain(callerProcess, this);
            fRenderProcess = 0;
            frame.Remove();
        } catch (const TFailure& failure) {
            fRenderProcess = 0;
            Failure(failure.Number(), failure.Message());
        }
        return;
    }
    // 8. As a module process of its own.
    TString255 name;
    MakeProcessName(1, name);
    struct Body {
        static void Run(int32_t processId, void* session) {
            TFailureFrame frame;
            try {
                RenderProcessMain(processId, session);
                frame.Remove();
            } catch (const TFailure& failure) {
                if (processId != 0) EndModuleProcess();
                Failure(failure.Number(), failure.Message());
                return;
            }
            if (processId != 0) EndModuleProcess();
        }
    };
    fRenderProcess = StartModuleProcess(name.GetText(), kRenderProcessStackSize, &Body::Run, this);
    if (fRenderProcess && fResultDocument) fResultDocument->SetActivity(TImageDocument::kActivityRendering);
}

void TRenderSession::RenderWithDocumentSettings() {
    fAbort.store(0, std::memory_order_relaxed);
    fAbortMessage.store(kStoppedByUser, std::memory_order_relaxed);
    StartRender(fDocumentSettings, true, false, CurrentProcessId());
}

void TRenderSession::RenderWithPreset(int32_t index) {
    auto settings = std::make_unique<TRenderSettings>();
    settings->Assign(fDocumentSettings);
    if (TRenderSettingsLibrary::LoadPreset(index, *settings)) StartRender(*settings, true, false, CurrentProcessId());
}

void TRenderSession::RenderForQueue(TScene* scene, TRenderSettings& settings, TRenderProgress* progress,
                                    int32_t callingProcess) {
    fScene = scene;
    fProgress = progress;
    fQueueMode = 1;
    StartRender(settings, true, true, callingProcess);
}

void TRenderSession::RenderImage(TCameraNode* camera, TSceneNode* root, const Rect16& region, const BBox2& filmFrame,
                                 TRenderSettings& settings, KView* view, TRenderProgress* progress) {
    fRegionMode = 1;
    fRenderSettings.Assign(settings);
    fProgress = progress;
    const int32_t width = int32_t(region.right) - region.left;
    const int32_t height = int32_t(region.bottom) - region.top;
    TString255 folder;
    GetImageScratchFolder(folder);
    std::unique_ptr<TTileStore> store(
        new TTileStore(GetTileMemoryManager(), folder, 16, 0x7FFF, kDefaultRenderTileSize, kDefaultRenderTileSize, 32));
    std::unique_ptr<TPaletteImage> image(new TPaletteImage);
    image->Allocate(store.get(), width, height, RGBColor{65280, 65280, 65280}, 32);
    // The image and its store go when the render ends, also after a failure.
    struct Cleanup {
        TRenderSession& session;
        std::unique_ptr<TPaletteImage>& image;
        ~Cleanup() {
            session.fOutputImage = nullptr;
            session.fRenderCamera = nullptr;
            session.fResultView = nullptr;
            image.reset();
        }
    } cleanup{*this, image};
    fOutputImage = image.get();
    TRendererComponent* renderer = nullptr;
    {
        TFailureFrame frame;
        try {
            renderer = fRenderSettings.GetRenderer();
            frame.Remove();
        } catch (const TFailure& failure) {
            if (failure.Number() != kRenderRunningFailure) Failure(failure.Number(), failure.Message());
            return; // without a renderer nothing renders
        }
    }
    // The settings' size is the region's, in pixels.
    fPixelWidth = int16_t(fRenderSettings.GetWidth());
    fPixelHeight = int16_t(fRenderSettings.GetHeight());
    fRenderCamera = camera;
    fRenderRoot = root;
    fFilmFrame = filmFrame;
    renderer->SetAmbientLight(GetAmbientLight());
    fResultView = view;
    fRegionOrigin = Point16{region.left, region.top};
    RenderFrame(Rect16{0, 0, int16_t(height), int16_t(width)});
}

int32_t TRenderSession::EstimateRenderTime(TRenderSettings& settings) {
    // 1. Nothing to render.
    if (!fScene || !fScene->GetTreeRoot()) {
        TString255 text;
        GetIndexedString(text, kRenderSettingsTextsList, 17);
        AlertMessage(text);
        return 0;
    }
    // 2. An Escape pressed before the estimate does not stop its renders.
    (void)EscapeKeyPressed();
    fEstimating = 1;
    fQuietClose = 1;
    struct Flags {
        TRenderSession& session;
        ~Flags() {
            session.fEstimating = 0;
            session.fQuietClose = 0;
        }
    } flags{*this};
    // 3. The reduction.
    const int32_t w = int32_t(settings.GetWidth() * settings.GetResolution() / 72);
    const int32_t h = int32_t(settings.GetHeight() * settings.GetResolution() / 72);
    const int32_t r = int32_t(int64_t(w) * h / 4096);
    const double s = std::sqrt(double(r));
    if (s == 0) return 0;
    // 4. A copy at resolution / s; its renders make hidden documents of their own in place of
    // the session's result document.
    auto copy = std::make_unique<TRenderSettings>();
    copy->Assign(settings);
    copy->SetResolution(float(settings.GetResolution() / s));
    const int32_t t = int32_t(s);
    fEstimateWidth = int16_t(w / t);
    fEstimateHeight = int16_t(h / t);
    TPlugInImageDocument* previous = fResultDocument;
    fResultDocument = nullptr;
    fRenderTicks.store(0, std::memory_order_relaxed);
    double frames = 1;
    // The wait cursor shows while the sample renders run.
    struct WaitCursor {
        WaitCursor() { SetCursorById(kWaitCursor); }
        ~WaitCursor() { SetCursorById(kArrowCursor); }
    } waitCursor;
    TFailureFrame frame;
    try {
        // 5. Four samples over the time range of an animation, else one still.
        TTimeSettings* time = copy->GetTimeSettings();
        if (copy->GetAnimation() && time) {
            copy->SetAnimation(false);
            const int32_t start = time->GetStartTime();
            const int32_t d = (time->GetEndTime() - start) / 3;
            frames = time->FrameCount() / 4.0;
            for (int32_t k = 0; k <= 3; ++k) {
                fScene->SetTime(start + k * d);
                copy->GetRenderer()->SetScene(fScene->GetTreeRoot());
                StartRender(*copy, false, true, CurrentProcessId());
            }
        } else {
            StartRender(*copy, false, true, CurrentProcessId());
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // 6. A failure is reported, and the estimate is what was measured.
        if (failure.Number() != -128)
            if (KApplicationServices* application = GetApplicationServices())
                application->ReportFailure(failure.Number(), failure.Message());
    }
    fEstimateWidth = fEstimateHeight = 0;
    if (fResultDocument) ReleaseResultDocument();
    fResultDocument = previous;
    // 7. The measured ticks for the whole image (and every frame).
    return int32_t(double(GetRenderTicks()) * r * frames);
}

namespace {

TJobSettingsEditor gJobSettingsEditor = nullptr;
TExporterFinder gExporterFinder = nullptr;

} // namespace

TJobSettingsEditor SetJobSettingsEditor(TJobSettingsEditor editor) {
    return std::exchange(gJobSettingsEditor, editor);
}

TExporterFinder SetExporterFinder(TExporterFinder finder) {
    return std::exchange(gExporterFinder, finder);
}

void TRenderSession::EditJobSettings(TScene* scene, TRenderSettings& settings) {
    fScene = scene;
    if (!gJobSettingsEditor) Failure(-5);
    gJobSettingsEditor(scene, settings);
}

// Queries and control ------------------------------------------------------------------------

bool TRenderSession::IsRendering() const {
    return fRenderProcess != 0 && CoThreadExists(fRenderProcess);
}

bool TRenderSession::AskStopRender() {
    if (!IsRendering()) return true;
    if (fResultDocument && fResultDocument->HasStopRequest()) return false;
    KApplicationServices* application = GetApplicationServices();
    KEventHandler* target = application ? application->GetTarget() : nullptr;
    const int16_t item = AlertByIDNoParams(kStopRenderAlert);
    if (application) application->SetTarget(target);
    if (item != kStopRenderItem) return false;
    StopRender();
    return true;
}

void TRenderSession::StopRender() {
    if (!IsRendering()) return;
    if (!fThreadPool) {
        KillCoThread(fRenderProcess, kStoppedByUser);
        return;
    }
    bool collected = false;
    SetAbort(kStoppedByUser, &NoteWorkersCollected, &collected);
    while (!collected && CoThreadExists(fRenderProcess)) CoYield(0);
    // A render process that ended without collecting its workers must not call back into this
    // frame later.
    if (fStopArgument == &collected) {
        fStopNotification = nullptr;
        fStopArgument = nullptr;
    }
}

void TRenderSession::SetAbort(int32_t message, StopNotification notification, void* argument) {
    fStopNotification = notification;
    fStopArgument = argument;
    fAbortMessage.store(message, std::memory_order_relaxed);
    fAbort.store(1, std::memory_order_relaxed);
}

void TRenderSession::SetTileSize(int16_t width, int16_t height, bool force) {
    fTileWidth = width;
    fTileHeight = height;
    fForceTileSize = force ? 1 : 0;
}

void TRenderSession::SetDocumentPath(const TString& path) {
    fDocumentSettings.SetDocumentPath(path);
}

void TRenderSession::SetRendererParameter(OSType key, const void* value) {
    GetRenderer()->GetParams().SetParam(key, value);
}

void TRenderSession::GetCameraFrame(BBox2& frame, float& resolution) {
    if (IsRendering()) {
        frame = fFilmFrame;
        resolution = fRenderSettings.GetResolution();
        return;
    }
    frame = BBox2{};
    if (!fScene) {
        resolution = fDocumentSettings.GetResolution();
        return;
    }
    TCameraNode* camera = nullptr;
    if (fDocumentSettings.GetCameraName().GetByteLength() > 0) {
        camera = FindCamera(fDocumentSettings.GetCameraName());
        TString31 name;
        if (camera) camera->GetName(name);
        if (camera && !name.Equals(fDocumentSettings.GetCameraName())) camera = nullptr;
    }
    if (camera) {
        const TOutputFormat format{fDocumentSettings.GetWidth(), fDocumentSettings.GetHeight(),
                                   fDocumentSettings.GetPixelRatio()};
        camera->GetFrameRect(frame, &format);
    } else {
        fScene->CreateDefaultCamera(false, kDefaultCameraType);
        fScene->GetDefaultCameraFrameRect(frame);
    }
    resolution = fScene->GetResolution();
}

TCameraNode* TRenderSession::GetRenderCamera() {
    if (fRenderCamera) return fRenderCamera;
    return FindCamera(fDocumentSettings.GetCameraName());
}

TObjectNode* TRenderSession::GetCamera() {
    return GetRenderCamera();
}

TCameraNode* TRenderSession::FindCamera(const TString& name) {
    if (!fScene) return nullptr;
    TCameraNode* found = nullptr;
    if (name.GetByteLength() > 0) {
        for (int32_t i = 1; i <= fScene->GetCameraCount(); ++i) {
            auto* camera = dynamic_cast<TCameraNode*>(fScene->GetCamera(i));
            if (!camera) continue;
            TString31 cameraName;
            camera->GetName(cameraName);
            if (cameraName.Equals(name)) found = camera;
        }
    }
    return found ? found : dynamic_cast<TCameraNode*>(fScene->GetDefaultCamera());
}

// Document settings --------------------------------------------------------------------------

void TRenderSession::ReadSettings(TStream& stream) {
    fDocumentSettings.ReadBlock(stream);
}

void TRenderSession::WriteSettings(TStream& stream, OSType key) {
    fDocumentSettings.WriteSceneBlock(stream, key);
}

void TRenderSession::SetDocumentSize(float width, float height) {
    fDocumentSettings.SetSize(width, height);
}

void TRenderSession::SetDocumentResolution(float dpi) {
    fDocumentSettings.SetResolution(dpi);
}

void TRenderSession::ResetDocumentSettings() {
    fDocumentSettings.ResetToPreferred();
}

TTimeSettings* TRenderSession::GetTimeSettings() const {
    return fDocumentSettings.GetTimeSettings();
}

int32_t TRenderSession::GetStartTime() const {
    TTimeSettings* time = GetTimeSettings();
    return time ? time->GetStartTime() : 0;
}

int32_t TRenderSession::GetEndTime() const {
    TTimeSettings* time = GetTimeSettings();
    return time ? time->GetEndTime() : 0;
}

int16_t TRenderSession::GetFrameRate() const {
    TTimeSettings* time = GetTimeSettings();
    return time ? time->GetFrameRate() : 0;
}

void TRenderSession::SetFrameRate(int16_t rate) {
    if (TTimeSettings* time = GetTimeSettings()) time->SetFrameRate(rate);
}

int16_t TRenderSession::GetFrameMode() const {
    TTimeSettings* time = GetTimeSettings();
    return time ? time->GetFrameMode() : 0;
}

void TRenderSession::SetFrameMode(int16_t mode) {
    if (TTimeSettings* time = GetTimeSettings()) time->SetFrameMode(mode);
}

// Preparing a render -------------------------------------------------------------------------

void TRenderSession::PrepareOutput() {
    // 1. The frame's pixels (a reduced one while estimating).
    fRenderSettings.GetPixelSize(fPixelWidth, fPixelHeight);
    if (fEstimating && fEstimateWidth > 0 && fEstimateHeight > 0) {
        fPixelWidth = fEstimateWidth;
        fPixelHeight = fEstimateHeight;
    }
    // 2. An animation asked to write "any" movie takes the movie format of the output type, else
    // the default one.
    if (fRenderSettings.GetAnimation() && IsAnimationAvailable()) {
        TTimeSettings* time = fRenderSettings.GetTimeSettings();
        TMovieServices* movies = GetMovieServices();
        if (time && movies && time->GetMovieWriterID() == kAnyFileType) {
            TMovieWriter* format = movies->FindMovieFormat(fRenderSettings.GetOutputFileTypeCode());
            if (!format) format = movies->GetDefaultMovieFormat();
            if (format) time->SetMovieWriter(format);
        }
        return;
    }
    // 3. A still, written by a format plug-in of the output type, else of the last save type.
    fRenderSettings.SetAnimation(false);
    if (fRenderSettings.GetOutputFormat()) return;
    TPlugInRecord* writer = FindStillWriter(fRenderSettings.GetOutputFileTypeCode());
    if (!writer) {
        TTessikApplication* application = GetTessikApplication();
        writer = FindStillWriter(application ? application->GetLastImageSaveType() : kDefaultImageSaveType);
    }
    if (!writer) return Failure(kNoOutputFormatFailure);
    fRenderSettings.SetOutputFormat(writer->GetFirstFileType(), writer);
}

void TRenderSession::CreateResultDocument(bool show) {
    if (fResultDocument) return;
    auto* document = new TPlugInImageDocument(nullptr, nullptr, fQueueMode != 0);
    if (!fQueueMode) document->SetBusyCloseHandler(&AskStopRenderHandler, this);
    fResultDocument = document;
    TFailureFrame frame;
    try {
        document->SetChangeCount(1);
        const int16_t channels = CountNamedChannels(fRenderSettings);
        const int16_t bits = fRenderSettings.GetBitsPerChannel();
        document->MakeTileStore(kDefaultRenderTileSize, kDefaultRenderTileSize, int16_t((channels + 1) * bits));
        document->MakeImage(fPixelWidth, fPixelHeight, int16_t(channels + 1), bits);
        NameExtraChannels(fRenderSettings, *document);
        document->GetImage()->SetDPI(fRenderSettings.GetResolution(), fRenderSettings.GetResolution());
        if (show) {
            // A shown result is a new document; an output named after the document takes this name.
            TString255 name;
            document->MakeUntitledName(name);
            document->SetName(name);
            // NOTE: a queue job renders with no window ("without the user"): its document is
            // saved and let go as soon as the frame is done.
            if (!fQueueMode) {
                document->ShowWithName(name);
                if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        document->SetChangeCount(0);
        fResultDocument = nullptr;
        PostTessikCommand(new TTessikCommand(document));
        Failure(failure.Number(), failure.Message());
    }
}

void TRenderSession::SetSaveFormat() {
    fResultDocument->SetSaveFormat(fRenderSettings.GetOutputFileTypeCode(), 0, fRenderSettings.GetOutputFormat(),
                                   false, true);
}

void TRenderSession::FinishResultDocument() {
    TPlugInImageDocument* document = fResultDocument;
    if (!document || !document->GetImageView()) return ReleaseResultDocument();
    // A shown result stays in its window, now the user's.
    fResultDocument = nullptr;
    fOutputImage = nullptr;
    fResultView = nullptr;
    document->SetActivity(TImageDocument::kActivityIdle);
    document->RedrawImage();
}

void TRenderSession::ReleaseResultDocument() {
    TPlugInImageDocument* document = fResultDocument;
    fResultDocument = nullptr;
    fOutputImage = nullptr;
    fResultView = nullptr;
    if (!document) return;
    document->SetActivity(TImageDocument::kActivityIdle);
    document->SetChangeCount(0);
    PostTessikCommand(new TTessikCommand(document));
}

// The render process ---------------------------------------------------------------------------

void TRenderSession::RenderProcessMain(int32_t processId, void* data) {
    auto& session = *static_cast<TRenderSession*>(data);
    if (processId != 0) session.fRenderProcess = processId;
    TFailureFrame frame;
    try {
        // 1. The document is busy rendering.
        // FIXME: the document becomes the current document of the module's process bookkeeping
        // once the image module's application keeps one.
        if (session.fResultDocument) session.fResultDocument->SetActivity(TImageDocument::kActivityRendering);
        // 2. A resumed job reads back what it rendered before; 3. otherwise the image starts clear.
        TRenderProgress* progress = session.fProgress;
        if (session.fResultDocument && progress && progress->HasWork()) {
            TFailureFrame inner;
            try {
                if (!session.fRenderSettings.GetAnimation()) session.ReadPartialStill();
                session.fResultDocument->SetActivity(TImageDocument::kActivityRendering);
                inner.Remove();
            } catch (const TFailure& failure) {
                if (IsAbortFailure(failure) || !session.fResultDocument->GetImage())
                    Failure(failure.Number(), failure.Message());
                AlertByIDNoParams(kPartialStillAlert);
                progress->ClearRects();
                session.RemakeOutputImage();
            }
        } else if (session.fOutputImage) {
            session.fOutputImage->EraseRect(
                Rect32{0, 0, session.fOutputImage->GetHeight(), session.fOutputImage->GetWidth()});
        }
        // 4.
        if (session.fResultView) session.fResultView->Focus(true, nullptr);
        if (session.fRenderCamera) session.fRenderCamera->SetPixelAspect(session.fRenderSettings.GetPixelRatio());
        // 5.
        session.Render();
        // 6. The document is done: a shown one stays in its window, a hidden one goes (a queue
        // still went with its save).
        if (session.fResultDocument) session.FinishResultDocument();
        session.fOutputImage = nullptr;
        // 7.
        if (progress) progress->Reset();
        if (session.fRenderCamera) session.fRenderCamera->SetPixelAspect(1.0f);
        session.fRenderCamera = nullptr;
        frame.Remove();
    } catch (const TFailure& failure) {
        if (session.fRenderCamera) session.fRenderCamera->SetPixelAspect(1.0f);
        session.fRenderCamera = nullptr;
        // The document of a render that failed before its still was taken care of: a shown one
        // keeps what was rendered in its window; a hidden one goes, so that a later render does
        // not find it half-made.
        if (session.fResultDocument) session.FinishResultDocument();
        session.fOutputImage = nullptr;
        Failure(failure.Number(), failure.Message());
    }
}

void TRenderSession::GetStillFilePath(TString& path) {
    fRenderSettings.GetOutputPath(path, fQueueMode != 0);
    const OSType type = fRenderSettings.GetOutputFileTypeCode();
    // NOTE: a name that names the type already stays as it is: on a file system that tells case
    // apart, typing "render.PNG" as 'PNG' must not write "render.png" beside it.
    if (type == 0 || TypeOfExtension(ExtensionOfPath(path)) != type) {
        TPlugInRecord* format = FailIfNull(fRenderSettings.GetOutputFormat());
        TString15 extension;
        if (NamesFileType(*format))
            GetFileExtensionText(nullptr, type, extension); // the type's extension, as the program names files
        else if (format->CountExtensions() > 0)
            format->GetExtension(1, extension);
        else
            Failure(-1);
        NameOutputFile(path, type, extension.GetText());
    }
    CheckOutputFile(path);
}

void TRenderSession::GetMovieFilePath(const KFileType& type, TString& path) {
    fRenderSettings.GetOutputPath(path, fQueueMode != 0);
    const OSType fileType = type.CountTypes() > 0 ? type.GetType(1) : type.GetKey();
    TString15 extension;
    OSTypeToText(fileType, extension);
    NameOutputFile(path, fileType, extension.GetText());
    CheckOutputFile(path);
}

void TRenderSession::CheckOutputFile(const TString& path) {
    if (!fQueueMode) return;
    // The scene the job renders.
    if (IsSameFilePath(path, fRenderSettings.GetDocumentPath())) Failure(kOutputIsOpenFileFailure);
    // A document open in the program, other than the one the render fills.
    KApplication* application = GetApplication();
    if (!application) return;
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    KDocument* holder = application->FindDocument(*file);
    if (holder && holder != static_cast<KDocument*>(fResultDocument)) Failure(kOutputIsOpenFileFailure);
}

void TRenderSession::ReadPartialStill() {
    TString255 path;
    GetStillFilePath(path);
    TPlugInRecord* reader = FindFormatPlugIn(path.GetText());
    fResultDocument->SetSaveFormat(fRenderSettings.GetOutputFileTypeCode(), 0, reader, false, true);
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    fResultDocument->ReadImageFile(*file);
    // The partial still must fit the frame it is to be finished in.
    TPaletteImage* image = fResultDocument->GetImage();
    if (image->GetDepth() <= 8 || image->GetWidth() != fPixelWidth || image->GetHeight() != fPixelHeight)
        Failure(kPartialStillDepthFailure);
    fOutputImage = image;
    fOutputImage->SetDPI(fRenderSettings.GetResolution(), fRenderSettings.GetResolution());
}

void TRenderSession::RemakeOutputImage() {
    TPaletteImage* image = fResultDocument->GetImage();
    if (image && image == fOutputImage) return;
    const int16_t channels = CountNamedChannels(fRenderSettings);
    fResultDocument->MakeImage(fPixelWidth, fPixelHeight, int16_t(channels + 1), fRenderSettings.GetBitsPerChannel());
    NameExtraChannels(fRenderSettings, *fResultDocument);
    fOutputImage = fResultDocument->GetImage();
    fOutputImage->SetDPI(fRenderSettings.GetResolution(), fRenderSettings.GetResolution());
}

void TRenderSession::Render() {
    if (!fQueueMode && fResultDocument) {
        TString255 name;
        fResultDocument->GetName(name);
        fRenderSettings.SetDocumentPath(name);
    }
    fRenderRoot = fScene->GetTreeRoot();
    TFailureFrame frame;
    try {
        if (fRenderSettings.GetAnimation())
            RenderAnimation();
        else
            RenderStill();
        frame.Remove();
    } catch (const TFailure& failure) {
        if (fRenderRoot) fRenderRoot->ReleaseCaches();
        Failure(failure.Number(), failure.Message());
        return;
    }
    if (fRenderRoot) fRenderRoot->ReleaseCaches();
}

void TRenderSession::RenderStill() {
    fSaving = 0;
    TFailureFrame frame;
    try {
        if (fRenderSettings.GetAnimation()) Failure(-1);
        // 1. The frame.
        fSaveTick.store(TickCount(), std::memory_order_relaxed);
        RenderFrame(Rect16{0, 0, fPixelHeight, fPixelWidth});
        if (fQueueMode) {
            // 2. A queue job saves and lets the document go.
            SaveResult(true);
            if (fRenderCamera) RunVROutput();
        } else if (fResultDocument && !fEstimating) {
            // 3. An interactive still is saved and named after its file.
            SetSaveFormat();
            SaveResult(false);
            TString255 path, name;
            GetStillFilePath(path);
            NameOfPath(path, name);
            fResultDocument->SetName(name);
            if (KFileHandler* handler = fResultDocument->GetFileHandler()) {
                FileSpecHolder file(FailIfNull(NewFileSpec()));
                file->SetPath(path.GetText(), false);
                handler->SetFileSpec(file.release());
            }
            // Saved: closing its window asks nothing, unless it is only a scratch copy.
            fResultDocument->SetChangeCount(0);
            if (fRenderSettings.GetOutputOption() == kOutputNamedAfterDocument) {
                fResultDocument->SetRenderOutput(true);
                fResultDocument->SetRenderOutputName(name);
                fResultDocument->SetChangeCount(1);
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // 4. A queue job keeps what it rendered so that it can resume, unless the queue aborted
        // it or the save itself failed.
        // (A save that failed has let the document go already; its record goes all the same.)
        const bool queueAborted = IsAbortFailure(failure) && failure.Message() == kQueueAbortedJob;
        if (fResultDocument) fResultDocument->SetActivity(TImageDocument::kActivityIdle);
        if (queueAborted || fSaving) {
            if (fProgress) fProgress->Reset();
        } else if (fQueueMode && fResultDocument) {
            TFailureFrame save;
            try {
                SaveResult(true);
                save.Remove();
            } catch (const TFailure&) {
                if (fProgress) fProgress->Reset();
            }
        }
        if (fQuietClose && fResultDocument) fResultDocument->SetChangeCount(0);
        // A shown document keeps the partial picture in its window; a hidden one goes.
        FinishResultDocument();
        Failure(failure.Number(), failure.Message());
    }
}

void TRenderSession::SaveResult(bool release) {
    TPlugInImageDocument* document = FailIfNull(fResultDocument);
    TFailureFrame frame;
    try {
        if (fRenderSettings.GetAnimation()) {
            TTimeSettings* time = fRenderSettings.GetTimeSettings();
            if (TMovieWriter* writer = release && time ? time->GetMovieWriter() : nullptr) writer->Finish();
        } else {
            document->SetSaveFormat(fRenderSettings.GetOutputFileTypeCode(), 0,
                                    fRenderSettings.GetOutputFormat(), false, true);
            TString255 path;
            GetStillFilePath(path);
            // The old output stays until the new file is complete: the document writes a new
            // file that replaces it only when the whole write succeeded.
            fSaving = 1;
            document->SetActivity(TImageDocument::kActivityWriting);
            FileSpecHolder file(FailIfNull(NewFileSpec()));
            file->SetPath(path.GetText(), false);
            document->WriteToFile(*file);
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        if (release) ReleaseResultDocument();
        Failure(failure.Number(), failure.Message());
        return;
    }
    if (release) ReleaseResultDocument();
}

void TRenderSession::RunVROutput() {
    TCameraComponent* component = fRenderCamera->GetCameraComponent();
    if (!component) return;
    OSType mode = 0;
    component->GetParams().GetParam(kVRModeParam, &mode);
    if (mode != kVRImageMode) return;
    // The target: the output named "IVR"; the image it shows is the still just written.
    TString255 image, target, imageName;
    GetStillFilePath(image);
    fRenderSettings.GetOutputPath(target, fQueueMode != 0);
    NameOutputFile(target, TypeOfExtension("IVR"), "IVR");
    NameOfPath(image, imageName);
    T3DExportComponent* exporter = gExporterFinder ? gExporterFinder(kVRExporterType) : nullptr;
    if (!exporter) return Failure(kNoVRExporterFailure);
    TScene* scene = fRenderCamera->GetScene();
    if (!scene) return Failure(-1);
    TParamBlock& params = exporter->GetParams();
    IUnknown* camera = component->GetPlugInObject();
    params.SetParam(kVRCameraParam, &camera);
    params.SetParam(kVRModeParam, &kVRImageMode);
    // The name goes in as the C text the exporter declares it as.
    OSType type = 0;
    int32_t offset = 0;
    if (params.FindParam(kVRImageParam, type, offset) && type == 'c255') {
        char text[256] = {};
        std::strncpy(text, imageName.GetText(), sizeof text - 1);
        params.SetParam(kVRImageParam, text);
    }
    // The exporter leaves its VR mode also when the export fails.
    struct ModeReset {
        TParamBlock& params;
        ~ModeReset() {
            const OSType none = 0;
            params.SetParam(kVRModeParam, &none);
        }
    } reset{params};
    TSceneNode* root = scene->GetTreeRoot();
    exporter->Export(target.GetText(), scene->GetExtensionInterface(), root ? root->GetExtensionInterface() : nullptr);
}

void TRenderSession::CheckPeriodicSave() {
    TTessikApplication* application = GetTessikApplication();
    if (!application || !application->GetSaveBatchQueue()) return;
    TPlugInRecord* format = fRenderSettings.GetOutputFormat();
    if (!fRenderSettings.GetAnimation() && !(format && format->CanRead())) return;
    // FIXME: nothing is saved while the preferences file is open, once the application tells.
    const uint32_t interval = uint32_t(application->GetSaveBatchInterval()) * kSaveIntervalTicks;
    if (TickCount() - fSaveTick.load(std::memory_order_relaxed) <= interval) return;
    if (IsMainOSThread()) {
        PeriodicSave();
    } else {
        // Format plug-ins run on the main thread: the render process saves for the worker.
        TPeriodicSaveCall call(*this);
        call.Perform();
    }
}

void TRenderSession::PeriodicSave() {
    TTessikApplication* application = GetTessikApplication();
    if (!application || !fResultDocument) return;
    TLockGuard guard(fSaveLock);
    const uint32_t interval = uint32_t(application->GetSaveBatchInterval()) * kSaveIntervalTicks;
    const uint32_t now = TickCount();
    if (now - fSaveTick.load(std::memory_order_relaxed) <= interval) return;
    fSaveTick.store(now, std::memory_order_relaxed);
    SaveResult(false);
    // The preferences file holds the render queue, with this job's progress record.
    if (KApplication* program = GetApplication()) program->WritePrefsFile();
    fResultDocument->SetActivity(TImageDocument::kActivityRendering);
}

TColor TRenderSession::GetAmbientLight() {
    TColor light;
    IUnknown* object = fScene ? fScene->GetExtensionInterface() : nullptr;
    void* scene = nullptr;
    if (object && object->QueryInterface(IID_IScene, &scene) == S_OK && scene) {
        static_cast<IScene*>(scene)->GetAmbientLight(&light);
        static_cast<IScene*>(scene)->Release();
    }
    return light;
}
