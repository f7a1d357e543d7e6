// The render queue's job: which files it takes, the settings it takes from its scene, its
// rendering in the queue's process with a default camera, its stops, its thread renderers and
// the figures of its information record.
#include "rendering/TRenderJob.h"

#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TQueueRunner.h"
#include "image_module/TQueueView.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TEVQueueBehavior.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TCameraNode.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace TRenderJobTestFile {

namespace {

// The queue window's root view lives above this library ('View' 1021 names "TEVQueueView"): the
// image module's queue view stands in for it here.
TRegisteredClass<TQueueView> gQueueViewStandIn("TEVQueueView");

using namespace session_test;

constexpr OSType kPngType = 0x504E4700; // 'PNG' and a zero byte

// A renderer with a job interface -------------------------------------------------------------

/// What the job interfaces of the test renderers were handed.
struct TJobLog {
    // Guards the two vectors, which several threads may reach while workers are rendering. The
    // live count is atomic and needs no lock.
    std::mutex mutex;
    std::vector<int32_t> counts;         // the count of every array handed over
    std::vector<int32_t> filled;         // its non-null entries
    std::atomic<int32_t> live{0};        // job interfaces not released yet
};
// Shared by all tests of this file. TJobEnvironment empties the vectors but leaves the live count
// alone, so that count comes back to zero only when each interface has been released.
TJobLog gJobs;

/// The interface a job keeps: it notes the arrays it is handed.
class TRecordingJob final : public IRendererJob {
public:
    TRecordingJob() { ++gJobs.live; }
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        // The new count is kept in a local variable because the object, and fCount with it, may be
        // gone by the time the value is returned.
        const int32_t count = --fCount;
        if (count == 0) delete this;
        return ULONG(count);
    }
    HRESULT SetThreadRenderers(IRendererJob** renderers, int32_t count) override {
        int32_t filled = 0;
        // Each comparison adds 0 or 1, so an array with empty places gives a smaller number here
        // than its count. The entries are only looked at: no reference is taken and no pointer is
        // kept.
        for (int32_t i = 0; i < count; ++i) filled += renderers[i] != nullptr;
        std::lock_guard<std::mutex> hold(gJobs.mutex);
        gJobs.counts.push_back(count);
        gJobs.filled.push_back(filled);
        return S_OK;
    }
    HRESULT GetStatusData(void** block) override {
        *block = nullptr;
        return S_OK;
    }
    int16_t GetStatusViewId() override { return 21000; }

private:
    // Private, so that an interface can end only through its last Release. It balances the
    // increment in the constructor.
    ~TRecordingJob() { --gJobs.live; }
    std::atomic<int32_t> fCount{1};
};

/// What a renderer answers for a job: the source of the kept interface.
class TJobSource final : public IRendererJobSource {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        const int32_t count = --fCount;
        if (count == 0) delete this;
        return ULONG(count);
    }
    // Each call makes a new interface whose count starts at 1, and that reference belongs to the
    // caller. One that is not released shows up in gJobs.live.
    IRendererJob* GetRendererJob() override { return new TRecordingJob; }

private:
    ~TJobSource() = default;
    std::atomic<int32_t> fCount{1};
};

/// The pixel renderer of the session tests with a job interface.
class TJobRenderer final : public render_test::TQuietRenderer<TJobRenderer> {
public:
    TJobRenderer() : fPixels(new TPixelRenderer) {}
    // A copied renderer gets a pixel renderer of its own. With a shared pointer, both destructors
    // would release the one reference that the first constructor obtained.
    TJobRenderer(const TJobRenderer& other) : TQuietRenderer(other), fPixels(new TPixelRenderer(*other.fPixels)) {}
    IUnknown* GetJobInterface() override { return new TJobSource; }
    HRESULT SetOutput(IUnknown* pixels) override { return fPixels->SetOutput(pixels); }
    HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale, RenderProgressProc progress,
                          void* context) override {
        return fPixels->PrepareRender(frame, origin, scale, progress, context);
    }
    HRESULT RenderRect(int16_t mode, const Rect16* rect) override { return fPixels->RenderRect(mode, rect); }
    // The answer comes from the pixel renderer, as do the rendering calls, so this class differs
    // from it only in offering a job interface.
    uint8_t SupportsThreads() override { return fPixels->SupportsThreads(); }
    HRESULT EndRender() override { return fPixels->EndRender(); }

private:
    // The pixel renderer is reference counted, so the reference from the constructor is given back
    // instead of the object being deleted.
    ~TJobRenderer() override { static_cast<IRendererMain*>(fPixels)->Release(); }
    TPixelRenderer* fPixels;
};

constexpr OSType kJobRendererType = 'jobr';

// The creation function that TJobEnvironment registers for kJobRendererType. It wraps a fresh
// TJobRenderer in the component that render settings work with.
TExternalComponent* CreateJobRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TJobRenderer));
    return renderer;
}

// Scene documents ----------------------------------------------------------------------------------

/// Scene documents over test scene files: the head "3DC { came 1 widt 320 }" gives a scene with
/// cameras (`came` above 0) and a settings width; the whole file gives a scene with its tree and
/// default camera, without the camera when the file holds "nocam".
class TTestDocuments final : public TJobSceneDocuments {
public:
    // Keeps the path because making a document reads nothing: the file is opened only when
    // ReadWholeFile is called.
    struct TDocument : KDocument {
        std::string path;
        std::unique_ptr<TScene> scene = std::make_unique<TScene>();
    };

    // The counters record how a job went about its scene. One document made and no whole read
    // means that the head was enough, while `live` must be back at zero when the environment ends.
    KDocument* MakeSceneDocument(KFileSpec& file) override {
        auto* document = new TDocument;
        TString255 path;
        file.GetPathString(path);
        document->path = path.GetText();
        ++made;
        ++live;
        return document;
    }
    // The cast relies on the documents coming from MakeSceneDocument, which creates nothing but
    // TDocument objects.
    TScene* GetScene(KDocument& document) override { return static_cast<TDocument&>(document).scene.get(); }
    void ReadWholeFile(KDocument& document) override {
        auto& d = static_cast<TDocument&>(document);
        ++wholeReads;
        std::ifstream in(d.path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Reader reader(text);
        char token[256];
        // Walks the top-level entries until the text runs out. The `3DC` block goes through the
        // same function that reads a head alone, so a width means the same in both cases, and
        // other blocks are skipped with all they contain.
        while (ReadNextToken(*reader, token, TokenKeep::No) == 0) {
            if (TextToOSType(token) == '3DC ')
                ReadDocumentSettings(*d.scene, *reader);
            else
                SkipTokenValue(*reader);
        }
        // The defaults come after the blocks, and only then can the camera be taken away again.
        // The word "nocam" is looked for in the raw text, so it works inside a block that the loop
        // has skipped.
        d.scene->SetDefaults();
        if (text.find("nocam") != std::string::npos) d.scene->SetDefaultCamera(nullptr);
    }
    void ReadDocumentSettings(TScene& scene, TStream& stream) override {
        ExpectOpenBrace(stream);
        char token[256];
        while (ReadNextToken(stream, token, TokenKeep::No) == 0 && !IsCloseBraceToken(token)) {
            const OSType key = TextToOSType(token);
            // A value is read for every key, known or not, to keep the stream in step. The test
            // files must therefore hold plain whole numbers inside this block.
            const int32_t value = ReadIntToken(stream);
            // Setting the defaults is what gives the scene its camera. A head with `came 0`, or
            // without the key, leaves the scene without one, and the job then has to turn to the
            // whole file.
            if (key == 'came' && value > 0) scene.SetDefaults();
            // Without a render session there are no settings to receive the width. The height is a
            // fixed 100, since the tests look only at the width.
            if (key == 'widt' && scene.GetRenderSession())
                scene.GetRenderSession()->GetDocumentSettings().SetSize(float(value), 100);
        }
    }
    void DiscardDocument(KDocument* document) override {
        --live;
        delete document;
    }
    // Done at once instead of through a posted command, so `live` is already right when the call
    // returns.
    void PostDiscardDocument(KDocument* document) override { DiscardDocument(document); }

    int made = 0;
    int live = 0;
    int wholeReads = 0;
};

/// The session tests' environment with scenes that have render sessions, the test documents and
/// the job renderer as the preferred renderer.
class TJobEnvironment {
public:
    TJobEnvironment() {
        // The hooks come first because scenes created from now on must get render sessions, and
        // ReadDocumentSettings puts the width into one.
        InstallRenderSessionHooks();
        fPrevious = SetJobSceneDocuments(&fDocuments);
        // The component has to be registered before its type is made the preferred one. Jobs
        // created after this point then find the test renderer in their settings.
        GetComponentRegistry()->AddBuiltInComponent(kRendererFamily, "Job pixels", kJobRendererType,
                                                     &CreateJobRenderer, nullptr, nullptr, 0);
        SetPreferredRendererID(kJobRendererType);
        std::lock_guard<std::mutex> hold(gJobs.mutex);
        gJobs.counts.clear();
        gJobs.filled.clear();
    }
    ~TJobEnvironment() {
        // The earlier provider is put back while fDocuments still exists, as members are destroyed
        // only after this body has run. Jobs must be gone by now too, so the tests declare them
        // after the environment.
        SetJobSceneDocuments(fPrevious);
        RemoveRenderSessionHooks();
        EXPECT_EQ(0, fDocuments.live) << "every scene document is discarded";
    }

    /// A scene file of `text` in the test's folder.
    std::string SceneFile(const char* name, const std::string& text) {
        const std::string path = fSession.File(name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the line ends exactly as the test wrote
        // them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static KFileSpec* Spec(const std::string& path) {
        KFileSpec* file = NewFileSpec();
        file->SetPath(path.c_str(), false);
        return file;
    }

    TSessionEnvironment fSession;
    TTestDocuments fDocuments;

private:
    TJobSceneDocuments* fPrevious = nullptr;
};

/// An output file spec that keeps the file type it is given (the headless platform's reads the
/// type from the extension only).
class TTypedSpec : public THeadlessFileSpec {
public:
    void SetFileType(OSType type) override { fType = type; }
    void GetFileType(OSType& type) override {
        // Zero stands for "no type given yet". Until a type is set, the spec answers from the
        // extension as its base class does.
        if (fType != 0)
            type = fType;
        else
            THeadlessFileSpec::GetFileType(type);
    }

private:
    OSType fType = 0;
};

/// A still of 130 x 70 pixels written as PNG to `path`, its output spec a typed one.
void StillJob(TRenderJob& job, const std::string& path) {
    TSessionEnvironment::StillSettings(job.GetSettings(), 130, 70, kPngType, path);
    job.SetFileSpec(new TTypedSpec);
}

std::string ResourceText(int16_t id) {
    TString255 text;
    GetResourceString(text, id);
    return text.GetText();
}

// Files ----------------------------------------------------------------------------------------------

TEST(TRenderJob, OnlyFilesBeginningAsSceneFilesAreTaken) {
    TJobEnvironment environment;
    // The one text taken begins with `3DC` and a blank. The others each miss that in one way: a
    // different letter, nothing after the third character, a tab instead of the blank, no text at
    // all, or another kind of file.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"3DC { }", true},   {"3DX { }", false}, {"3DC", false},
                 {"3DC\t{ }", false}, {"", false},        {"\x89PNG", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRenderJob job(TString255("job"), TJobEnvironment::Spec(environment.SceneFile("file.3dc", c.text)), nullptr);
        EXPECT_EQ(c.taken, job.CanRun());
    }
    // A file that does not exist is refused in the same quiet way as one with the wrong beginning.
    TRenderJob missing(TString255("job"), TJobEnvironment::Spec(environment.fSession.File("none.3dc")), nullptr);
    EXPECT_FALSE(missing.CanRun());
}

// Settings ---------------------------------------------------------------------------------------------

TEST(TRenderJob, AJobMadeFromASceneTakesItsSettingsFromTheHeadWhenItNamesACamera) {
    TJobEnvironment environment;
    // The head names a camera, so its width of 320 is enough for the job. One document is made to
    // hold these settings and the `sc` block is not needed.
    const std::string path = environment.SceneFile("head.3dc", "3DC { came 1 widt 320 }\r\nsc { junk 1 }\r\n");
    TRenderJob job(TString255("head"), TJobEnvironment::Spec(path), nullptr);
    job.SetFileSpec(new TTypedSpec);
    job.Added();
    EXPECT_EQ(320, job.GetSettings().GetWidth());
    EXPECT_EQ(0, environment.fDocuments.wholeReads);
    EXPECT_EQ(1, environment.fDocuments.made);
    EXPECT_FALSE(job.HasOwnSettings());
    EXPECT_EQ(path, job.GetInfo().sceneFile.GetText());
    EXPECT_EQ(320, job.GetInfo().width);
    EXPECT_STREQ("Job pixels", job.GetInfo().renderer.GetText());
}

TEST(TRenderJob, AHeadWithoutCameraReadsTheWholeScene) {
    TJobEnvironment environment;
    // No `came` key here, so the scene read from the head has no camera. The job then makes a
    // second document and reads the file from start to end, which accounts for the counts of 1 and
    // 2 below.
    const std::string path = environment.SceneFile("whole.3dc", "3DC { widt 250 }\r\nsc { }\r\n");
    TRenderJob job(TString255("whole"), TJobEnvironment::Spec(path), nullptr);
    job.SetFileSpec(new TTypedSpec);
    job.Added();
    EXPECT_EQ(1, environment.fDocuments.wholeReads);
    EXPECT_EQ(2, environment.fDocuments.made);
    EXPECT_EQ(250, job.GetSettings().GetWidth());
    TString255 reading;
    GetIndexedString(reading, kRenderQueueStrings, kReadingSceneItem);
    EXPECT_STREQ(reading.GetText(), job.GetStatus().GetText());
}

TEST(TRenderJob, AJobReadWithItsOwnSettingsKeepsThemWhenQueued) {
    TJobEnvironment environment;
    const std::string path = environment.SceneFile("own.3dc", "3DC { came 1 widt 320 }\r\nsc { }\r\n");
    TEVQueueBehavior behavior;
    // The scene file says 320 while the settings stored with the job say 77, so the width alone
    // tells which of the two was used.
    const std::string block = "batc { qpro { sour \"" + path + "\" OSet { widt 77 } } }";
    Reader in(block);
    behavior.ReadQueue(*in);
    auto* job = dynamic_cast<TRenderJob*>(behavior.GetRunner().GetJob(1));
    ASSERT_NE(nullptr, job);
    EXPECT_TRUE(job->HasOwnSettings());
    EXPECT_EQ(77, job->GetSettings().GetWidth());
    EXPECT_EQ(0, environment.fDocuments.made) << "the scene is not read";
    EXPECT_FALSE(job->IsPrepared());
}

TEST(TRenderJob, CopiedSettingsKeepTheJobsOwnOutput) {
    TJobEnvironment environment;
    TRenderJob from(TString255("from"), nullptr, nullptr), to(TString255("to"), nullptr, nullptr);
    StillJob(from, "/tmp/from.png");
    from.GetSettings().SetCameraName(TString255("Top"));
    // The target gets an output option and a file name of its own before the copy. These two must
    // survive, while the camera name and the size come from the other job.
    to.GetSettings().SetOutputOption(kOutputNamedAfterDocument);
    to.GetSettings().SetOutputFile(TString255("/tmp/to.png"));
    to.SetFileSpec(new TTypedSpec);
    // Prepared on purpose: new settings make the earlier preparation out of date, and the copy is
    // expected to clear that state.
    to.Prepare();
    to.CopySettingsFrom(from);
    EXPECT_STREQ("Top", to.GetSettings().GetCameraName().GetText());
    EXPECT_EQ(130, to.GetSettings().GetWidth());
    EXPECT_EQ(kOutputNamedAfterDocument, to.GetSettings().GetOutputOption());
    EXPECT_STREQ("/tmp/to.png", to.GetSettings().GetOutputFile().GetText());
    EXPECT_FALSE(to.IsPrepared());
}

// Running ------------------------------------------------------------------------------------------------

/// Runs the commands the application was posted (the documents' close commands).
void DrainPosted() {
    // There may be no application, in which case nothing can have been posted. An event that posts
    // another while it is processed has that one run as well, since the loop asks again until the
    // queue is empty.
    if (KApplication* application = GetApplication())
        while (KPostedEvent* event = application->NextQueuedEvent()) event->Process();
}

/// Time passes on the virtual clock while the scope lasts, as it does in the program, so that a
/// job waiting for the program thread's commands gets to yield.
class TickingClock {
public:
    TickingClock() = default;
    // The thread uses the members of this object, so it has to be joined before they go away.
    ~TickingClock() {
        fStop = true;
        fThread.join();
    }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;

private:
    // Declared before the thread because members are initialised in this order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> fStop{false};
    std::thread fThread{[this] {
        while (!fStop) {
            // Virtual time runs about sixteen times as fast as real time at most: 16 milliseconds
            // for each sleep of at least one.
            winapi::AdvanceClock(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }};
};

/// Runs the queue of `behavior` in its process until it ends, as the program's event loop would.
void RunQueue(TEVQueueBehavior& behavior) {
    // Declared first so that the clock keeps ticking until the last commands have been run at the
    // end of this function.
    TickingClock clock;
    DrainPosted();
    // A job waits for the close commands of earlier documents, which only the program thread runs.
    ASSERT_EQ(0, TTessikCommand::CountLive());
    behavior.GetRunner().Start();
    CooperativeThreads::YieldUntil([&] {
        // The commands are run inside the condition because the job may itself be waiting for
        // them. Waiting for an idle queue without running them could leave both sides waiting for
        // each other.
        DrainPosted();
        return behavior.GetRunner().IsIdle();
    });
    DrainPosted();
}

TRenderJob* QueueJob(TEVQueueBehavior& behavior, const std::string& scene, const std::string& output) {
    auto* job = new TRenderJob(TString255("job"), TJobEnvironment::Spec(scene), &behavior.GetRunner());
    StillJob(*job, output);
    // The job is appended through its KFileItem base, the type the list takes. The pointer
    // returned below lets a test look at the job while it stays in the queue.
    behavior.GetRunner().GetJobs().Append(static_cast<KFileItem*>(job));
    return job;
}

TEST(TRenderJob, ASceneWithoutCameraGetsTheDefaultCameraAndRenders) {
    CooperativeThreads threads;
    TJobEnvironment environment;
    const std::string scene = environment.SceneFile("nocamera.3dc", "3DC { }\r\nsc { nocam 1 }\r\n");
    const std::string output = environment.fSession.File("nocamera.png");
    TEVQueueBehavior behavior;
    TRenderJob* job = QueueJob(behavior, scene, output);
    job->GetProgress().SetFrame(0); // work left from an earlier run
    RunQueue(behavior);
    EXPECT_EQ(TSessionEnvironment::CountWrongPixels(output, 130, 70), 0) << job->GetStatus().GetText();
    EXPECT_FALSE(job->IsInProgress()) << "a completed job starts afresh";
    // Positions count from 1, so 2 means that the queue has moved past its only job.
    EXPECT_EQ(2, behavior.GetRunner().GetPosition());
    EXPECT_EQ(0, job->CountThreadRenderers()) << "freed when the job finished";
    EXPECT_EQ(nullptr, job->GetSession());
    EXPECT_STREQ(job->GetStatus().GetText(), job->GetInfo().result.GetText());
}

TEST(TRenderJob, StopsEndTheJobAndLeaveThePositionAsAsked) {
    const struct {
        const char* processors; // null: no worker threads
        bool retry;
    } cases[] = {{"4", false}, {"4", true}, {nullptr, false}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.processors ? "workers" : "no workers") + (c.retry ? ", retry" : ", abort"));
        // The scope exists only in the cases with workers. In the others the pointer is empty and
        // the session is expected to render without threads.
        std::unique_ptr<OSThreadingScope> threading(c.processors ? new OSThreadingScope(c.processors) : nullptr);
        CooperativeThreads threads;
        TJobEnvironment environment;
        const std::string scene = environment.SceneFile("stop.3dc", "3DC { came 1 }\r\nsc { }\r\n");
        TEVQueueBehavior behavior;
        TRenderJob* job = QueueJob(behavior, scene, environment.fSession.File("stop.png"));
        // Replaces the 130 x 70 of StillJob. In tiles of 64 this makes 5 columns and 4 rows, so
        // plenty of the 20 tiles are still open when the stop arrives.
        job->GetSettings().SetSize(300, 200);
        // The frame's beginning turns 5 and 6 into 6 and 5. An abort leaves them so, while a stop
        // with retry takes the step back and gives 5 and 6 again.
        job->GetInfo().frameNumber = 5;
        job->GetInfo().framesRemaining = 6;
        // Every tile after the first waits until the stop is asked for (or a while).
        gLog.onTile = [&](const Rect16&, int) {
            // No TickingClock runs in this test, so each tile moves the virtual clock on by 640
            // milliseconds itself.
            winapi::AdvanceClock(40 * 16);
            if (gLog.Rects().size() <= 1) return;
            // The wait is limited to 2000 rounds so that a stop that does not arrive fails the
            // test instead of hanging it. The session is checked for null first, since the job has
            // none outside its rendering.
            for (int i = 0; i < 2000 && !(job->GetSession() && job->GetSession()->IsAborted()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        behavior.GetRunner().Start();
        // An idle queue also ends the wait, so a job that fails before its first tile is reported
        // by the assertion below and does not block the test.
        CooperativeThreads::YieldUntil([&] { return !gLog.Rects().empty() || behavior.GetRunner().IsIdle(); });
        ASSERT_FALSE(behavior.GetRunner().IsIdle());
        ASSERT_NE(nullptr, job->GetSession());
        EXPECT_EQ(c.processors != nullptr, job->GetSession()->UseThreads());
        if (c.retry)
            job->Suspend();
        else
            job->Abort();
        CooperativeThreads::YieldUntil([&] { return behavior.GetRunner().IsIdle() && !job->IsRunning(); });
        // The callback refers to this pass's `job` and must not outlive it.
        gLog.onTile = nullptr;
        // Only the beginning of the status is compared with the resource text, so the job may add
        // details after it.
        EXPECT_EQ(ResourceText(c.retry ? kJobSuspendedString : kJobStoppedString), std::string(job->GetStatus().GetText()).substr(0, ResourceText(c.retry ? kJobSuspendedString : kJobStoppedString).size()));
        EXPECT_EQ(c.retry ? 1 : 2, behavior.GetRunner().GetPosition());
        // The frame that began counts again after a retry.
        EXPECT_EQ(c.retry ? 5 : 6, job->GetInfo().frameNumber);
        EXPECT_EQ(c.retry ? 6 : 5, job->GetInfo().framesRemaining);
        EXPECT_FALSE(behavior.GetRunner().IsStopping());
        EXPECT_EQ(0, job->CountThreadRenderers());
    }
}

TEST(TRenderJob, StopAndRetryCountsTheFrameInWorkAgain) {
    TRenderJob job(TString255("job"), nullptr, nullptr);
    job.GetInfo().frameNumber = 5;
    job.GetInfo().frameCount = 10;
    job.GetInfo().framesRemaining = 6;
    // The job is not running here, and the counts change all the same: the frame number goes from
    // 5 to 4 and the remaining frames from 6 to 7. The total is the job's size and stays at 10.
    job.Suspend();
    EXPECT_EQ(4, job.GetInfo().frameNumber);
    EXPECT_EQ(7, job.GetInfo().framesRemaining);
    EXPECT_EQ(10, job.GetInfo().frameCount);
}

/// The tiles of a 130 x 70 still, in render order.
const std::vector<Rect16> kStillTiles = {{0, 0, 64, 64},   {0, 64, 64, 128},  {0, 128, 64, 130},
                                         {64, 0, 70, 64}, {64, 64, 70, 128}, {64, 128, 70, 130}};

TEST(TRenderJob, AJobInterruptedByQuittingResumesWithItsMissingTilesAfterARestart) {
    OSThreadingScope threading("4");
    CooperativeThreads threads;
    TJobEnvironment environment;
    environment.fSession.Application().SetSaveBatchQueue(true, 1);
    const std::string scene1 = environment.SceneFile("first.3dc", "3DC { came 1 }\r\nsc { }\r\n");
    const std::string scene2 = environment.SceneFile("second.3dc", "3DC { came 1 }\r\nsc { }\r\n");
    const std::string output1 = environment.fSession.File("first.png");
    const std::string output2 = environment.fSession.File("second.png");

    // The first program: quits while job 1 of 2 renders, once three tiles are done. The tiles
    // after them wait until the job is stopped.
    std::string preferences;
    // Lives outside the block below because the second program's tiles are checked against it
    // after the first program's queue is gone.
    std::vector<Rect16> finished;
    {
        TEVQueueBehavior behavior;
        TRenderJob* first = QueueJob(behavior, scene1, output1);
        QueueJob(behavior, scene2, output2);
        // Atomic because the workers count their tiles at the same time. The increment and the
        // test are one step, so exactly three tiles pass without waiting.
        std::atomic<int> done{0};
        gLog.onTile = [&](const Rect16&, int) {
            if (++done <= 3) return;
            for (int i = 0; i < 5000 && !(first->GetSession() && first->GetSession()->IsAborted()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        TickingClock clock;
        behavior.GetRunner().Start();
        // Three tiles done (no longer listed), the others held.
        CooperativeThreads::YieldUntil([&] {
            const std::vector<Rect16> started = gLog.Rects();
            // A tile that has been handed out and is no longer found in the progress list is
            // finished. Having a fourth one started as well means that the job is stopped with
            // work in flight, which is the case to be resumed.
            const auto done = std::count_if(started.begin(), started.end(),
                                            [&](const Rect16& tile) { return first->GetProgress().Find(tile) == 0; });
            return (started.size() >= 4 && done == 3) || behavior.GetRunner().IsIdle();
        });
        ASSERT_FALSE(behavior.GetRunner().IsIdle());
        // Quitting: the queue stops the job to retry it, and the preferences are written.
        behavior.DoMenuCommand(kQuitCommand);
        // Written before the wait below, while held tiles may still be in flight. The stored
        // progress must therefore count such tiles as missing, or they would be left out after the
        // restart.
        preferences = Written([&](TStream& out) { behavior.WriteQueue(out, TEVQueueBehavior::Position::Write); });
        CooperativeThreads::YieldUntil([&] {
            DrainPosted();
            return behavior.GetRunner().IsIdle() && !first->IsRunning();
        });
        DrainPosted();
        gLog.onTile = nullptr;
        // Unlike a completed job, a stopped one keeps its progress, and that is what the next run
        // starts from.
        EXPECT_TRUE(first->IsInProgress()) << first->GetStatus().GetText();
        // Finished: rendered and no longer listed as in flight.
        for (const Rect16& tile : gLog.Rects())
            if (first->GetProgress().Find(tile) == 0) finished.push_back(tile);
    }
    EXPECT_NE(std::string::npos, preferences.find("abor 1"));
    EXPECT_NE(std::string::npos, preferences.find("item 1")) << "job 1 runs again";
    ASSERT_EQ(0, TTessikCommand::CountLive()) << "the documents of the first program are closed";
    ASSERT_EQ(3u, finished.size());
    // If all six tiles were finished, the check for missing tiles further down would compare
    // nothing.
    ASSERT_LT(finished.size(), kStillTiles.size());

    // The next program: reads the block, shows the queue and launches it.
    TEVQueueBehavior behavior;
    Reader in(preferences);
    behavior.ReadQueue(*in);
    ASSERT_EQ(2, behavior.GetRunner().CountJobs());
    EXPECT_TRUE(behavior.GetRunner().IsPaused()) << "interrupted";
    auto* first = dynamic_cast<TRenderJob*>(behavior.GetRunner().GetJob(1));
    auto* second = dynamic_cast<TRenderJob*>(behavior.GetRunner().GetJob(2));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->IsInProgress());
    // The output specs are replaced by ones that keep the type they are given, as StillJob did for
    // the first program.
    for (TRenderJob* job : {first, second}) job->SetFileSpec(new TTypedSpec);
    // Set to the wrong job on purpose, so that the return to 1 below must come from the command
    // that shows the queue.
    behavior.GetRunner().SetPosition(2);
    EXPECT_NO_FAILURE(behavior.DoMenuCommand(kShowQueueCommand));
    EXPECT_EQ(1, behavior.GetRunner().GetPosition()) << "showing the queue goes to the job in progress";
    // The queue was read back as interrupted, so the stop request is cleared before the run.
    behavior.GetRunner().SetStopRequested(false);
    // The queue window starts each next job; here the test does.
    behavior.GetRunner().SetQueueView(nullptr);

    // The log still holds the first program's tiles. Without this they would be counted among
    // those rendered after the restart.
    gLog.Clear();
    RunQueue(behavior);
    // Job 1's missing tiles, then job 2 whole.
    const std::vector<Rect16> rendered = gLog.Rects();
    // Three of the six tiles were finished, so three are missing. With all six of job 2, nine must
    // have been rendered in total.
    const size_t missing = kStillTiles.size() - finished.size();
    ASSERT_EQ(missing + kStillTiles.size(), rendered.size());
    for (size_t i = 0; i < missing; ++i)
        EXPECT_EQ(finished.end(), std::find(finished.begin(), finished.end(), rendered[i])) << rendered[i];
    // The check covers the whole picture, so it also shows that the three tiles of the first
    // program are still in the output after the rest has been added.
    EXPECT_EQ(0, TSessionEnvironment::CountWrongPixels(output1, 130, 70)) << first->GetStatus().GetText();
    EXPECT_EQ(0, TSessionEnvironment::CountWrongPixels(output2, 130, 70)) << second->GetStatus().GetText();
    EXPECT_FALSE(first->IsInProgress()) << "a completed job is reset";
    EXPECT_EQ(3, behavior.GetRunner().GetPosition());

    gLog.Clear();
    // Going back to job 1 runs both jobs again. The 12 tiles counted below mean that nothing of
    // the earlier progress was used.
    behavior.GetRunner().SetPosition(1);
    RunQueue(behavior);
    EXPECT_EQ(2 * kStillTiles.size(), gLog.Rects().size()) << "job 1 again renders whole";
}

// Thread renderers --------------------------------------------------------------------------------------

TEST(TRenderJob, EachWorkersRendererReachesTheRenderersJobInterface) {
    OSThreadingScope threading("4");
    CooperativeThreads threads;
    {
        TJobEnvironment environment;
        const std::string scene = environment.SceneFile("workers.3dc", "3DC { came 1 }\r\nsc { }\r\n");
        TEVQueueBehavior behavior;
        TRenderJob* job = QueueJob(behavior, scene, environment.fSession.File("workers.png"));
        // 640 / 64 gives 10 columns and 256 / 64 gives 4 rows, ten tiles for each of the 4
        // workers.
        job->GetSettings().SetSize(640, 256); // 40 tiles
        // A tile takes a while, so that every worker gets tiles.
        gLog.onTile = [](const Rect16&, int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
        RunQueue(behavior);
        gLog.onTile = nullptr;
        EXPECT_EQ(2, behavior.GetRunner().GetPosition()) << job->GetStatus().GetText();
        std::lock_guard<std::mutex> hold(gJobs.mutex);
        ASSERT_FALSE(gJobs.counts.empty());
        for (int32_t count : gJobs.counts) EXPECT_EQ(4, count);
        // The places fill up as the workers arrive, so early arrays may hold fewer than 4
        // renderers. The largest number shows that each place was filled at some time.
        EXPECT_EQ(4, *std::max_element(gJobs.filled.begin(), gJobs.filled.end()));
        EXPECT_NE(nullptr, job->GetRendererJob());
    }
    // Checked outside the block because the kept interface goes away only with the job, which
    // lives until the block ends.
    EXPECT_EQ(0, gJobs.live.load()) << "every job interface is released";
}

TEST(TRenderJob, AThreadIndexOutsideTheArrayChangesNothing) {
    TJobEnvironment environment;
    TRenderJob job(TString255("job"), nullptr, nullptr);
    TRendererComponent* renderer = job.GetSettings().GetRenderer();
    job.AllocThreadRenderers(4);
    // Thread numbers run from 1 to 4 here. The refused ones lie just below, just above and on the
    // negative side, and both ways of storing are tried with each.
    for (int32_t index : {0, 5, -1}) {
        job.SetThreadRenderer(renderer, index);
        job.StoreThreadRenderer(renderer, index);
    }
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(nullptr, job.GetThreadRenderer(i));
    EXPECT_EQ(0, gJobs.live.load()) << "the interfaces of a refused index are released";
    // The last valid number, which shows that 4 itself is accepted where 5 was refused.
    job.StoreThreadRenderer(renderer, 4);
    EXPECT_NE(nullptr, job.GetThreadRenderer(4));
    job.SetThreadRenderer(nullptr, 4);
    EXPECT_NE(nullptr, job.GetThreadRenderer(4)) << "no renderer: nothing changes";
    // A new array starts empty, even where the old one had entries within the smaller size.
    // Interfaces held by the old array have to be released with it.
    job.AllocThreadRenderers(2);
    EXPECT_EQ(2, job.CountThreadRenderers());
    EXPECT_EQ(nullptr, job.GetThreadRenderer(2));
    EXPECT_EQ(0, gJobs.live.load()) << "the old array is released";
}

// Information record -----------------------------------------------------------------------------------

/// A file spec on a volume with `free` bytes free.
class TVolumeSpec final : public TTypedSpec {
public:
    explicit TVolumeSpec(int64_t free) : fFree(free) {}
    int32_t GetBytesPerSector() override { return 512; }
    // The free space is told in sectors and capped at the largest 32-bit number. The 5 GB of the
    // test make 10485760 sectors, so the cap that the record shows is applied to the bytes, not
    // here.
    int32_t GetFreeSectors() override { return int32_t(std::min<int64_t>(fFree / 512, INT32_MAX)); }

private:
    int64_t fFree;
};

TEST(TRenderJob, TheRecordTakesTheSettingsFigures) {
    TJobEnvironment environment;
    // A still has its frames counted from the time range too, 12 here, but shows 0 for the end and
    // the rate. At rate 7 a frame has 257 ticks, so 2570 ticks make 10 frames. Free space above
    // the 32-bit range stays at 2147483647, and an unknown save type gives 0.
    const struct {
        const char* name;
        bool animation;
        int16_t rate;
        int32_t end;
        int64_t free;
        OSType saveType;      // the image module's save type when the output type cannot be saved
        int32_t frames, animationEnd, frameRate, disp;
    } cases[] = {
        {"still", false, 6, 3600, 1 << 20, kPngType, 12, 0, 0, 1 << 20},
        {"animation", true, 6, 3600, 1 << 20, kPngType, 12, 3600, 6, 1 << 20},
        {"rate 7", true, 7, 2570, 1 << 20, kPngType, 10, 2570, 7, 1 << 20},
        {"rate 0", true, 0, 3600, 1 << 20, kPngType, 0, 3600, 0, 1 << 20},
        {"5 GB free", false, 6, 3600, int64_t{5} << 30, kPngType, 12, 0, 0, 2147483647},
        {"no known type", false, 6, 3600, 1 << 20, '****', 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment.fSession.Application().SetLastImageSaveType(c.saveType);
        TRenderJob job(TString255("job"), TJobEnvironment::Spec("/scenes/figures.3dc"), nullptr);
        TRenderSettings& settings = job.GetSettings();
        // The fraction shows that the record cuts the width down to 320 and does not round it to
        // 321.
        settings.SetSize(320.9f, 200);
        settings.SetResolution(144);
        settings.SetOutputFormat('none', nullptr); // no plug-in saves it: the image module's type
        settings.SetAnimation(c.animation);
        settings.GetTimeSettings()->SetFrameRate(c.rate);
        settings.GetTimeSettings()->SetStartTime(0);
        settings.GetTimeSettings()->SetEndTime(c.end);
        job.SetFileSpec(new TVolumeSpec(c.free));
        job.InitInfo();
        const TRenderJobInfo& info = job.GetInfo();
        EXPECT_EQ(c.frames, info.frameCount);
        EXPECT_EQ(c.frames, info.framesRemaining);
        EXPECT_EQ(c.animationEnd, info.animationEnd);
        EXPECT_EQ(c.frameRate, info.frameRate);
        EXPECT_EQ(0, info.animationStart);
        EXPECT_EQ(c.disp, info.freeSpace);
        EXPECT_EQ(320, info.width);
        // The figure is the product of the cut width, the height and the resolution, 9216000,
        // which is well within 32 bits.
        EXPECT_EQ(320 * 200 * 144, info.pixelFigure);
        EXPECT_STREQ("/scenes/figures.3dc", info.sceneFile.GetText());
    }
}

TEST(TRenderJob, FrameBeginsAndReportsReadTheClock) {
    CooperativeThreads threads; // the virtual clock
    TJobEnvironment environment;
    // The clock takes milliseconds, so this is second 1000. A start other than 0 shows that the
    // elapsed time is measured from the job's beginning.
    winapi::AdvanceClockTo(1000 * 1000);
    const uint32_t start = GetSeconds();
    TRenderJob job(TString255("job"), nullptr, nullptr);
    job.SetFileSpec(new TTypedSpec);
    // Set by hand because the job has no scene to take its frame count from, and before Begin, as
    // the first frame already lowers the remaining number.
    job.GetInfo().frameCount = job.GetInfo().framesRemaining = 3;
    job.Begin();
    // Kind 2 announces a new frame and kind 1 only reports progress. The seconds and figures
    // repeat the worked example of the record's own test, this time with the time read from the
    // clock.
    const struct {
        uint32_t after;
        int32_t kind;
        int32_t frameNumber, lastFrame, elapsed, remaining;
    } steps[] = {{0, 2, 1, 0, 0, 0}, {59, 1, 1, 0, 59, 0}, {60, 2, 2, 60, 60, 119}, {90, 1, 2, 60, 90, 89}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.after);
        winapi::AdvanceClockTo(uint64_t(start + s.after) * 1000);
        job.OnRenderProgress(nullptr, s.kind, nullptr, 1);
        EXPECT_EQ(s.frameNumber, job.GetInfo().frameNumber);
        EXPECT_EQ(s.lastFrame, job.GetInfo().lastFrame);
        EXPECT_EQ(s.elapsed, job.GetInfo().elapsed);
        EXPECT_EQ(s.remaining, job.GetInfo().remaining);
    }
    // The running figures are cleared at the end: before this call the record showed frame 2, a
    // last frame of 60 seconds and 89 seconds to go.
    job.Finish();
    EXPECT_EQ(0, job.GetInfo().frameNumber);
    EXPECT_EQ(0, job.GetInfo().remaining);
    EXPECT_EQ(0, job.GetInfo().lastFrame);
}

} // namespace

} // namespace TRenderJobTestFile
