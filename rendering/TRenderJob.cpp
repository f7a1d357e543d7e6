// rendering/TRenderJob.cpp - the render queue's job: its scene, settings, information, progress,
// thread renderers and stored form.
#include "rendering/TRenderJob.h"

#include "components/TComponentRegistry.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/TextFormatting.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TQueueRunner.h"
#include "image_module/TQueueView.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/OutputFileNames.h"
#include "rendering/TEVQueueBehavior.h"
#include "rendering/TRendererComponent.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"

#include <cmath>
#include <memory>

namespace {

// Takes a queued render from its scene file to its output. `Added` and `EditSettings` load
// settings through a short-lived scene document and end by rebuilding the displayed information.
// `Run` reads a document of its own and lends the scene, settings and progress to a render
// session, which reports back through the job's listener callbacks. `fLock` guards `fInfo` and
// `fThreadRenderers`, because reports may come from worker threads. `gDocuments` is borrowed and
// must be set through `SetJobSceneDocuments` before a job with a scene file loads or runs.
TJobSceneDocuments* gDocuments = nullptr;

/// The head of a scene file is read through a buffer of this size.
constexpr int32_t kHeadBufferSize = 16384;
/// The read access mode of a file spec.
constexpr int32_t kReadAccess = 1;
/// A job without a scene file has nothing to render.
constexpr int16_t kNoSceneFileFailure = -43;
/// The file type that stands for no known type.
constexpr OSType kAnyType = '****';

// Fails with -5 when no document service is set, so callers can use the reference without a test.
TJobSceneDocuments& Documents() {
    if (!gDocuments) Failure(-5, 0);
    return *gDocuments;
}

/// Discards a job's scene document on every exit path, at once or by a posted command.
class DocumentHolder {
public:
    enum class Later { No, Yes };
    DocumentHolder(TJobSceneDocuments& documents, KDocument* document, Later later)
        : fDocuments(documents), fDocument(document), fLater(later) {}
    ~DocumentHolder() { Discard(); }
    DocumentHolder(const DocumentHolder&) = delete;
    DocumentHolder& operator=(const DocumentHolder&) = delete;
    // The member is cleared before the document is passed on, so a second call, such as the
    // destructor's after an explicit discard, finds nothing to do.
    void Discard() {
        KDocument* document = fDocument;
        fDocument = nullptr;
        if (!document) return;
        if (fLater == Later::Yes)
            fDocuments.PostDiscardDocument(document);
        else
            fDocuments.DiscardDocument(document);
    }
    void Reset(KDocument* document) {
        Discard();
        fDocument = document;
    }
    KDocument* Get() const { return fDocument; }

private:
    TJobSceneDocuments& fDocuments;
    KDocument* fDocument;
    Later fLater;
};

/// The registry asks the user about missing components while the scope lasts.
class RegistryAsking {
public:
    // The registry pointer is kept so that the stop call reaches the same registry that was told
    // to start.
    RegistryAsking() : fRegistry(GetComponentRegistry()) {
        if (fRegistry) fRegistry->StartAsking();
    }
    ~RegistryAsking() {
        if (fRegistry) fRegistry->StopAsking();
    }
    RegistryAsking(const RegistryAsking&) = delete;
    RegistryAsking& operator=(const RegistryAsking&) = delete;

private:
    TComponentRegistry* fRegistry;
};

/// A copy of `file` opened for reading with a buffer of `bufferSize`; closed with the holder.
class OpenedCopy {
public:
    // Working on a copy leaves the access mode and open state of the caller's spec alone. If
    // opening throws, the destructor does not run, but the member holder still frees the copy.
    OpenedCopy(KFileSpec& file, int32_t bufferSize) : fFile(FailIfNull(NewFileSpec())) {
        fFile->CopyFrom(file);
        fFile->SetAccessMode(kReadAccess);
        fFile->Open(bufferSize);
    }
    ~OpenedCopy() { fFile->Close(); }
    OpenedCopy(const OpenedCopy&) = delete;
    OpenedCopy& operator=(const OpenedCopy&) = delete;
    TStream& Stream() { return *FailIfNull(fFile->GetStream()); }

private:
    FileSpecHolder fFile;
};

/// A settings figure truncated to a 16-bit integer (NaN reads as 0).
int16_t Truncate16(float value) {
    // Only NaN is unequal to itself.
    if (!(value == value)) return 0;
    // The clamp comes first because converting a float outside the int32 range is undefined.
    // Doubles hold both limits exactly. The last cast keeps the low 16 bits: 1024.9 gives 1024,
    // while 70000 gives 4464.
    const double clamped = std::fmax(std::fmin(double(value), 2147483647.0), -2147483648.0);
    return int16_t(int32_t(clamped));
}

/// The writer of `type` among the image module's format plug-ins that names it as its first type.
bool CanSaveType(OSType type) {
    TPointerList* plugIns = GetImageFormatPlugIns();
    // Type 0 counts as unsavable, which sends `Prepare` to the default save type.
    if (!plugIns || type == 0) return false;
    for (int32_t i = 1; i <= plugIns->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(plugIns->At(i));
        if (record && record->CanWrite() && record->HandlesFileType(type)) return true;
    }
    return false;
}

/// The type of a still's output when its own cannot be saved.
OSType DefaultSaveType() {
    TTessikApplication* application = GetTessikApplication();
    return application ? application->GetLastImageSaveType() : kDefaultImageSaveType;
}

// Has the plain function form of a stop notification. The `void*` must be the `TRenderJob*` that
// `AskAbort` passes as `this`; a pointer to another base of the job would be cast wrongly.
void ResetRunnerAfterStop(void* job) {
    if (TQueueRunner* runner = static_cast<TRenderJob*>(job)->GetRunner()) runner->Reset();
}

void StepRunnerBackAfterStop(void* job) {
    if (TQueueRunner* runner = static_cast<TRenderJob*>(job)->GetRunner()) runner->StepBack();
}

} // namespace

// Does not free the former service but returns it, so the caller can put it back later.
TJobSceneDocuments* SetJobSceneDocuments(TJobSceneDocuments* documents) {
    TJobSceneDocuments* previous = gDocuments;
    gDocuments = documents;
    return previous;
}

TJobSceneDocuments* GetJobSceneDocuments() {
    return gDocuments;
}

bool IsSceneFile(KFileSpec& file) {
    char head[4] = {};
    TFailureFrame frame;
    try {
        OpenedCopy copy(file, 4);
        const int32_t read = copy.Stream().Read(head, 4);
        frame.Remove();
        // All four characters must match, the trailing space included, and a file shorter than
        // four bytes is no scene file.
        return read == 4 && head[0] == '3' && head[1] == 'D' && head[2] == 'C' && head[3] == ' ';
    } catch (const TFailure&) {
        return false; // a file that cannot be read is no scene file
    }
}

// Construction ------------------------------------------------------------------------------------

TRenderJob::TRenderJob(const TString& name, KFileSpec* source, TQueueRunner* runner)
    : TBatchJob(name, source, runner), fLock(NewCriticalSection()) {
    fProgress.Reset();
}

TRenderJob::~TRenderJob() {
    // Must come before the lock is disposed of, since freeing the thread renderers enters it.
    FreeThreadRenderers();
    if (fRendererJob) fRendererJob->Release();
    DisposeCriticalSection(fLock);
}

// Batch job operations ----------------------------------------------------------------------------

bool TRenderJob::CanRun() {
    // The null test comes first, so a job without a file is turned down without any file access.
    return fFile && IsSceneFile(*fFile);
}

void TRenderJob::Added() {
    // Settings read from a stored 'OSet' block win over those in the scene file, so the scene is
    // not opened. Clearing `fPrepared` marks the output as still to be worked out from them.
    if (fOwnSettings) {
        fPrepared = 0;
        return;
    }
    LoadSceneSettings(LoadFull::Yes, Edit::No);
}

void TRenderJob::Run(int32_t process) {
    // 1. The previous job's document is closed first.
    while (TTessikCommand::CountLive() > 0) CoYieldBackground(0);
    // Checked before any document is made, so this failure leaves nothing to discard.
    if (!fFile) Failure(kNoSceneFileFailure, 0);
    // 2.
    TJobSceneDocuments& documents = Documents();
    // The discard is posted rather than done here, and the wait at the top of the next `Run` gives
    // such commands time to finish. The holder also covers the failure paths.
    DocumentHolder document(documents, documents.MakeSceneDocument(*fFile), DocumentHolder::Later::Yes);
    documents.ReadWholeFile(*document.Get());
    // The scene belongs to the document, so the holder must outlive every use of it. `RenderScene`
    // destroys its session before returning, which is ahead of the discard.
    TScene& scene = *FailIfNull(documents.GetScene(*document.Get()));
    // 3.
    if (!scene.GetDefaultCamera()) scene.CreateDefaultCamera(false, kDefaultJobCamera);
    // Tested a second time because creating the camera may not have produced a default one.
    if (!scene.GetDefaultCamera()) Failure(kNoDefaultCameraFailure, 0);
    // A failure in here skips the reset that follows, so `fProgress` then keeps what the session
    // recorded.
    RenderScene(scene, process);
    // 8. A completed job starts afresh when it runs again.
    fProgress.Reset();
}

// `fSession` points to a local object and is set only while this method runs. `Abort` and
// `Suspend` rely on it being null at other times.
void TRenderJob::RenderScene(TScene& scene, int32_t process) {
    auto session = std::make_unique<TRenderSession>(nullptr);
    // 4.
    fSession = session.get();
    session->SetJobListener(this);
    TFailureFrame frame;
    try {
        // 5.
        if (IRendererJob* job = TakeRendererJob(fSettings.GetRenderer())) {
            // The new reference is already held at this point, so releasing the old one cannot
            // destroy the object when both are the same. If the renderer offers no job interface,
            // the earlier one stays.
            if (fRendererJob) fRendererJob->Release();
            fRendererJob = job;
        }
        // 6.
        if (TRenderQueueDetails* details = QueueDetails()) details->ShowRendererPane();
        // 7.
        session->RenderForQueue(&scene, fSettings, &fProgress, process);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Cleared before the session is destroyed, so nothing can reach a session that is going
        // away.
        fSession = nullptr;
        // The session is gone before the failure is raised again with its number and message;
        // `Run` then unwinds and discards the document.
        session.reset();
        Failure(failure.Number(), failure.Message());
    }
    fSession = nullptr;
}

void TRenderJob::Abort() {
    // A threaded session cannot be halted from here at once. It is asked to stop, and the runner
    // is reset by the notification afterwards; otherwise the runner is told directly.
    if (fSession && fSession->UseThreads())
        AskAbort(kQueueAbortedJob, &ResetRunnerAfterStop);
    else if (fRunner)
        fRunner->Abort();
}

void TRenderJob::Suspend() {
    {
        // The frame in work counts again when the job runs again.
        TLockGuard guard(fLock);
        // With frame 12 in work and 88 remaining, the figures become 11 and 89: the sum stays 100.
        // The lock is released before the session or runner is called.
        --fInfo.frameNumber;
        ++fInfo.framesRemaining;
    }
    // Follows the same split as `Abort`, but the notification steps the runner back so that this
    // job comes up again instead of ending the queue run.
    if (fSession && fSession->UseThreads())
        AskAbort(kQueueRetriesJob, &StepRunnerBackAfterStop);
    else if (fRunner)
        fRunner->Suspend();
}

// Needs a live `fSession`; both callers test it first. The job passes itself along so the
// notification can find its runner.
void TRenderJob::AskAbort(int32_t message, StopNotification notification) {
    fSession->SetAbort(message, notification, this);
    if (fRunner) fRunner->MarkStopping();
}

void TRenderJob::Begin() {
    // The base goes first, so that the status copied into `fInfo.result` below is the one it
    // leaves. The time is formatted into a local to keep that work outside the lock.
    TBatchJob::Begin();
    TString255 now;
    FormatCurrentTime(now);
    TLockGuard guard(fLock);
    fInfo.startTime = now;
    fInfo.result = fStatus;
}

void TRenderJob::Finish() {
    TBatchJob::Finish();
    {
        TLockGuard guard(fLock);
        fInfo.remaining = 0;
        fInfo.lastFrame = 0;
        fInfo.frameNumber = 0;
        fInfo.result = fStatus;
    }
    // Called after the lock scope has closed, because it takes the lock itself and releases the
    // interfaces outside it.
    FreeThreadRenderers();
}

void TRenderJob::Failed(int16_t code, int32_t message) {
    // Unlike `Finish`, a failure leaves the frame figures alone, so they still show how far the
    // job got.
    TBatchJob::Failed(code, message);
    {
        TLockGuard guard(fLock);
        fInfo.result = fStatus;
    }
    FreeThreadRenderers();
}

void TRenderJob::EditSettings() {
    LoadSceneSettings(LoadFull::Yes, Edit::Yes);
}

void TRenderJob::CopySettingsFrom(TBatchJob& job) {
    auto* other = dynamic_cast<TRenderJob*>(&job);
    // Jobs of another kind have no render settings to give, and copying from itself would change
    // nothing.
    if (!other || other == this) return;
    // Output option and file are saved before `Assign` overwrites them and put back after it, so
    // the copy does not redirect this job to the other job's output file.
    const int32_t option = fSettings.GetOutputOption();
    const TString255 file = fSettings.GetOutputFile();
    fSettings.Assign(other->fSettings);
    fSettings.SetOutputOption(option);
    fSettings.SetOutputFile(file);
    // The copied settings may call for another output type, so the earlier preparation no longer
    // holds.
    fPrepared = 0;
}

void TRenderJob::Prepare() {
    // 1.
    fPrepared = 1;
    // An existing output spec is updated in place. A new one stays in this holder until it is
    // fully set up, so a failure midway frees it and leaves `fOutput` null.
    FileSpecHolder made;
    KFileSpec* output = fOutput;
    if (!output) {
        made.reset(FailIfNull(NewFileSpec()));
        output = made.get();
    }
    // 2.
    if (fFile) {
        TString255 scenePath;
        fFile->GetPathString(scenePath);
        fSettings.SetDocumentPath(scenePath);
    }
    TString255 path;
    fSettings.GetOutputPath(path, true);
    // 3.
    OSType type = 0;
    OSType fileType = 0;
    if (fSettings.GetAnimation()) {
        KFileType movie;
        if (fSettings.GetTimeSettings()) fSettings.GetOutputFileType(movie);
        // A record with key 0 names no movie type, so the preferred one stands in. `type` becomes
        // the document type, while `fileType` picks the extension; with no types listed, both are
        // the same.
        type = movie.GetKey() != 0 ? movie.GetKey() : kPreferredMovieType;
        fileType = movie.CountTypes() > 0 ? movie.GetType(1) : type;
    } else {
        // A still keeps its chosen type only if a plug-in can write it; otherwise it takes the
        // type last used for saving images, or the built-in default without an application.
        type = CanSaveType(fSettings.GetOutputFileTypeCode()) ? fSettings.GetOutputFileTypeCode() : DefaultSaveType();
        fileType = type;
    }
    // The output is named with its type's extension, as the render session names the file it
    // writes: never the scene file itself.
    TString15 extension;
    GetFileExtensionText(nullptr, fileType, extension);
    // A type without a known extension leaves the path as the settings gave it.
    if (extension.GetByteLength() > 0) NameOutputFile(path, fileType, extension.GetText());
    output->SetPath(path.GetText(), false);
    output->SetDocumentType(type);
    // 4.
    if (made) fOutput = made.release();
}

// Settings and information ------------------------------------------------------------------------

void TRenderJob::LoadSceneSettings(LoadFull loadFull, Edit edit) {
    // A job read without a scene file has no scene to take settings from.
    if (!fFile) return;
    // 1.
    TJobSceneDocuments& documents = Documents();
    auto session = std::make_unique<TRenderSession>(nullptr);
    // This document only serves to fetch settings, so it is discarded at once on leaving, without
    // a posted command.
    DocumentHolder document(documents, documents.MakeSceneDocument(*fFile), DocumentHolder::Later::No);
    TScene* scene = FailIfNull(documents.GetScene(*document.Get()));
    // 2. The head only: the document settings come before the scene body.
    {
        // Questions about missing components are limited to reading the head. Being declared
        // before `file`, this scope ends after the file has been closed.
        RegistryAsking asking;
        OpenedCopy file(*fFile, kHeadBufferSize);
        TStream& stream = file.Stream();
        char token[256];
        // Stops at the scene body 'sc  ' or when no further token can be read. Other keys are
        // skipped with their values, so the next read starts on a key again.
        while (ReadNextToken(stream, token, TokenKeep::No) == 0) {
            const OSType key = TextToOSType(token);
            if (key == '3DC ' || key == '3DX ')
                documents.ReadDocumentSettings(*scene, stream);
            else if (key == 'sc  ')
                break;
            else
                SkipTokenValue(stream);
        }
    }
    // 3.
    bool usable = scene->GetCameraCount() > 0;
    // A scene without cameras after the head means the head did not give enough, so the whole file
    // is read into a new document.
    if (!usable && loadFull == LoadFull::Yes) {
        TString255 status;
        GetIndexedString(status, kRenderQueueStrings, kReadingSceneItem);
        SetStatus(status);
        // Emptied in a separate step: the argument of the next call is evaluated before `Reset`
        // discards, so a single call would keep both documents alive at once.
        document.Reset(nullptr);
        document.Reset(documents.MakeSceneDocument(*fFile));
        documents.ReadWholeFile(*document.Get());
        // The earlier pointer belonged to the discarded document and must not be used any more.
        scene = FailIfNull(documents.GetScene(*document.Get()));
        // A full read counts as usable even with no camera, since `Run` creates a default one.
        usable = true;
    }
    // 4.
    if (usable) {
        // Editing works on the job's present settings, whereas loading overwrites them with the
        // scene's. A scene without a session of its own leaves them unchanged.
        if (edit == Edit::Yes)
            session->EditJobSettings(scene, fSettings);
        else if (TRenderSession* own = scene->GetRenderSession())
            fSettings.Assign(own->GetDocumentSettings());
        // Output name and type follow from the settings, so they have to be prepared again.
        fPrepared = 0;
    }
    // 5.
    InitInfo();
}

// Gathers everything in locals first and fills `fInfo` under one lock at the end. Path, type and
// disk queries thus run unlocked, and a reader gets no half-updated set.
void TRenderJob::InitInfo() {
    // 1.
    if (fFile) {
        TString255 scenePath;
        fFile->GetPathString(scenePath);
        fSettings.SetDocumentPath(scenePath);
    }
    // These three feed `pixelFigure`: 640 by 480 at resolution 72 gives 22118400. The product is
    // formed in 64 bits so that the multiplication itself cannot overflow, then cut to 32.
    const int16_t w = Truncate16(fSettings.GetWidth());
    const int16_t h = Truncate16(fSettings.GetHeight());
    const int16_t r = Truncate16(fSettings.GetResolution());
    // 4.
    TString255 rendererName;
    rendererName.Assign(fSettings.GetRenderer()->GetName());
    // 6.
    int32_t start = 0, end = 0, rate = 0;
    // Without time settings the three values stay 0 and go into the frame count as such.
    if (TTimeSettings* time = fSettings.GetTimeSettings()) {
        start = time->GetStartTime();
        end = time->GetEndTime();
        rate = time->GetFrameRate();
    }
    // 8. The output's file, format and free space.
    TString255 path;
    fSettings.GetOutputPath(path, true);
    KFileSpec* output = GetFileSpec();
    // Doubles as the mark for "no output known": it changes only when there is an output spec,
    // which is why `output` needs no null test below.
    OSType type = kAnyType;
    if (output) output->GetDocumentType(type);
    TString255 outputName, formatName;
    int32_t freeSpace = 0;
    if (type != kAnyType) {
        output->GetName(outputName);
        KFileType format;
        fSettings.GetOutputFileType(format);
        format.GetName(formatName);
        freeSpace = OutputFreeSpace();
    }

    TLockGuard guard(fLock);
    fInfo.sceneFile = fSettings.GetDocumentPath();
    // 2.
    fInfo.elapsed = fInfo.remaining = fInfo.frameNumber = fInfo.lastFrame = fInfo.averageFrame = 0;
    // 3.
    fInfo.pixelFigure = int32_t(int64_t{w} * h * r);
    fInfo.renderedPixels = fInfo.averagePixelRate = fInfo.maximumPixelRate = 0;
    fInfo.renderer = rendererName;
    // 5.
    fInfo.width = w;
    fInfo.height = h;
    fInfo.resolution = r;
    // 6. A still leaves the animation figures as they were.
    fInfo.framesRemaining = fInfo.frameCount = CountRangeFrames(start, end, rate);
    if (fSettings.GetAnimation()) {
        fInfo.animationStart = start;
        fInfo.animationEnd = end;
        fInfo.frameRate = int16_t(rate);
    }
    // 7.
    fInfo.camera = fSettings.GetCameraName();
    // 8.
    if (type != kAnyType) {
        fInfo.outputFile = outputName;
        fInfo.fileFormat = formatName;
        fInfo.freeSpace = freeSpace;
    } else {
        // The output name and format keep their former values here; only the free space is
        // cleared.
        fInfo.freeSpace = 0;
    }
}

void TRenderJob::UpdateTiming() {
    {
        TLockGuard guard(fLock);
        // The lock is taken twice, once here and once for the free space, so that the disk query
        // between them does not hold up other threads.
        fInfo.BeginFrame(GetSeconds());
    }
    TString255 path;
    fSettings.GetOutputPath(path, true);
    // Called for its effect on the output spec; `OutputFreeSpace` then reads `fOutput`.
    GetFileSpec();
    const int32_t freeSpace = OutputFreeSpace();
    TLockGuard guard(fLock);
    fInfo.freeSpace = freeSpace;
}

void TRenderJob::UpdateElapsed() {
    TLockGuard guard(fLock);
    fInfo.UpdateElapsed(GetSeconds(), fStartTime);
}

int32_t TRenderJob::OutputFreeSpace() {
    if (!fOutput) return 0;
    int32_t bytes = 0;
    fOutput->GetFreeSpace(bytes);
    // The stored figure is a signed 32-bit count: a larger volume reads as the largest count.
    return bytes < 0 ? INT32_MAX : bytes;
}

// Thread renderers ----------------------------------------------------------------------------------

IRendererJob* TRenderJob::TakeRendererJob(TRendererComponent* renderer) {
    // Returns a reference the caller must release or hand on, or null when the renderer is missing
    // or offers no job interface.
    if (!renderer) return nullptr;
    IUnknown* answered = renderer->GetJobInterface();
    if (!answered) return nullptr;
    // The cast relies on `GetJobInterface` answering with an `IRendererJobSource`. The job is
    // fetched before that source is released.
    IRendererJob* kept = static_cast<IRendererJobSource*>(answered)->GetRendererJob();
    answered->Release();
    return kept;
}

void TRenderJob::AllocThreadRenderers(int32_t count) {
    // The old entries must be released first, as `assign` would overwrite the pointers without
    // releasing them. A count of 0 or less gives an empty array.
    FreeThreadRenderers();
    TLockGuard guard(fLock);
    fThreadRenderers.assign(size_t(count > 0 ? count : 0), nullptr);
}

void TRenderJob::FreeThreadRenderers() {
    std::vector<IRendererJob*> old;
    {
        TLockGuard guard(fLock);
        // The array is emptied under the lock, but the interfaces are released after it. Other
        // threads find no entry that is about to go, and no renderer code runs while the lock is
        // held.
        old.swap(fThreadRenderers);
    }
    for (IRendererJob* job : old)
        if (job) job->Release();
}

IRendererJob* TRenderJob::GetThreadRenderer(int32_t index) const {
    TLockGuard guard(fLock);
    // Indexes count from 1; 0 or one past the size gives null. The pointer is lent without an
    // added reference, so it holds only while the entry stays in the array.
    return index >= 1 && index <= int32_t(fThreadRenderers.size()) ? fThreadRenderers[size_t(index - 1)] : nullptr;
}

void TRenderJob::StoreThreadRenderer(TRendererComponent* renderer, int32_t index) {
    // Fills the entry without telling the main renderer job; `SetThreadRenderer` also passes it
    // the updated array.
    if (IRendererJob* job = TakeRendererJob(renderer)) PutThreadRenderer(job, index, false);
}

void TRenderJob::SetThreadRenderer(TRendererComponent* renderer, int32_t index) {
    if (IRendererJob* job = TakeRendererJob(renderer)) PutThreadRenderer(job, index, true);
}

void TRenderJob::PutThreadRenderer(IRendererJob* job, int32_t index, bool tellRenderer) {
    // Starts as the new interface, so an index outside the array gets it released: with four
    // entries, index 5 stores nothing and leaks nothing. A valid index swaps in the former entry,
    // which may be null.
    IRendererJob* old = job;
    {
        TLockGuard guard(fLock);
        if (index >= 1 && index <= int32_t(fThreadRenderers.size())) {
            IRendererJob*& entry = fThreadRenderers[size_t(index - 1)];
            old = entry;
            entry = job;
            // Done inside the lock so that the array cannot be swapped out or resized while the
            // renderer job is given its address.
            if (tellRenderer && fRendererJob)
                fRendererJob->SetThreadRenderers(fThreadRenderers.data(), int32_t(fThreadRenderers.size()));
        }
    }
    // The entry replaced, or the interface of an index outside the array.
    if (old) old->Release();
}

// Render session callbacks ------------------------------------------------------------------------

void TRenderJob::OnRenderProgress(const TRenderJobInfo*, int32_t kind, TRendererComponent* renderer, int32_t index) {
    // Kind 2 starts a new frame in the timing figures; other kinds only bring the elapsed time up
    // to date. Both helpers take the lock themselves, so it must not be held across these calls.
    if (kind == 2) UpdateTiming();
    UpdateElapsed();
    SetThreadRenderer(renderer, index);
    // Views are main-thread only: a worker's report leaves the details to the main thread.
    if (IsMainOSThread()) FillDetails();
}

TRenderQueueDetails* TRenderJob::QueueDetails() const {
    // Null without a runner, without a view, or when the view does not offer the details, so
    // callers have one test to make.
    return fRunner ? dynamic_cast<TRenderQueueDetails*>(fRunner->GetQueueView()) : nullptr;
}

void TRenderJob::CopyInfo(TRenderJobInfo& copy) const {
    TLockGuard guard(fLock);
    copy.Assign(fInfo);
}

void TRenderJob::FillDetails() {
    TRenderQueueDetails* details = QueueDetails();
    // Tested before copying, so a job that is not on display costs no lock.
    if (!fRendererJob || !details || !details->ShowsRunningJob(*this)) return;
    TRenderJobInfo shown;
    // Drawing uses a private copy, so the lock is not held while views are at work.
    CopyInfo(shown);
    details->FillDetails(shown, fRendererJob, TRenderQueueDetails::Drawing::Now);
}

void TRenderJob::RedrawStatusView() {
    if (TRenderQueueDetails* details = QueueDetails()) details->RedrawStatusView();
}

// Tokens ----------------------------------------------------------------------------------------

void TRenderJob::WriteBlock(TStream& stream) {
    // The token view frames the block and supplies its contents through `WriteTokens`; reading
    // comes back through `ReadToken`.
    fTokenView.WriteBlock(stream, 'qpro');
}

void TRenderJob::ReadBlock(TStream& stream) {
    fTokenView.ReadBlock(stream);
}

void TRenderJob::TokenView::WriteTokens(TStream& stream) {
    // Each part goes out under its own key and is read back by that key, so `ReadToken` does not
    // depend on this order.
    fJob.fProgress.WriteBlock(stream, 'allr');
    // A job without a scene file stores none, so that it reads back without one.
    if (fJob.fFile) {
        TString255 path;
        fJob.fFile->GetPathString(path);
        WriteStringToken(stream, 'sour', path);
    }
    {
        // Keeps a worker's report from changing the figures halfway through the block.
        TLockGuard guard(fJob.fLock);
        fJob.fInfo.WriteBlock(stream, 'OSst');
    }
    fJob.fSettings.WriteBlock(stream, 'OSet');
}

bool TRenderJob::TokenView::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'OSet':
        fJob.fSettings.ReadBlock(stream);
        // Makes `Added` keep these settings instead of loading the scene's.
        fJob.fOwnSettings = 1;
        return true;
    case 'OSst': {
        TLockGuard guard(fJob.fLock);
        fJob.fInfo.ReadBlock(stream);
        return true;
    }
    case 'allr':
        fJob.fProgress.ReadBlock(stream);
        return true;
    case 'sour': {
        const TString255 path = ReadStringToken(stream);
        // The new spec is completed before the old one is deleted, so a failure on the way leaves
        // the job's file as it was.
        FileSpecHolder file(FailIfNull(NewFileSpec()));
        file->SetPath(path.GetText(), false);
        TString255 name;
        file->GetName(name);
        delete fJob.fFile;
        fJob.fFile = file.release();
        // The name follows the file, replacing the provisional one given by `ReadQueue`.
        fJob.fName = name;
        return true;
    }
    default:
        // Keys unknown here are left to the base class.
        return TTokenObject::ReadToken(key, stream);
    }
}
