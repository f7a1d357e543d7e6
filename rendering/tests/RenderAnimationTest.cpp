// Tests of animations: the frames a movie writer receives and the times they were rendered at,
// interlaced fields, a queue job that resumes after the last frame it added, the opening of the
// finished movie, and playback of the animation in the scene.
#include "rendering/TRenderSession.h"

#include "components/TPlugInModule.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDocument.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikView.h"
#include "imaging/TMovieRef.h"
#include "imaging/TMovieWriter.h"
#include "rendering/OutputFileNames.h"
#include "rendering/TMovieOpenCommand.h"
#include "rendering/TRenderProgress.h"
#include "rendering/tests/MovieServicesStandIn.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TTimeSettings.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace RenderAnimationTestFile {

namespace anim_render_test {

using namespace session_test;

/// The file-type key of the test movies.
constexpr OSType kTestMovieType = 'TMV#';

/// What a test writer was told, in order, and the frames it received: their number, the scene
/// time when they were added and the first pixel of rows 0 and 1.
struct TAddedFrame {
    int32_t frame;
    // Read from the scene inside WriteFrame, not passed by the session, so it shows where the
    // scene stood when the frame was handed over.
    int32_t time;
    // Without fields both rows come from one render. With fields row 0 belongs to the first render
    // of the frame and row 1 to the second, which is how the tests tell the two apart.
    uint32_t row0;
    uint32_t row1;
};
// The session works with a writer made by TMovieServicesStandIn::NewMovieWriter, which a test does
// not hold beforehand. The writers therefore report to one global log, and an entry does not say
// which writer it came from.
struct TWriterLog {
    std::vector<std::string> calls;
    std::vector<TAddedFrame> frames;
    // Sampled in Open, because the session changes the flag only for the render and restores it
    // afterwards.
    bool interactiveWhileOpen = false;
    // The reopen argument of the latest Open: true when a job continues a movie that already has
    // frames.
    bool resumed = false;
    int16_t rate = 0;
    /// The path the movie was opened at.
    std::string path;
    /// Called after a frame was added.
    std::function<void(int32_t frame)> onFrame;
};
// Replaced by a fresh log in the constructor of TAnimationEnvironment, which also drops a hook
// left by an earlier test.
inline TWriterLog gWriterLog;
// Set only while a TAnimationEnvironment lives. WriteFrame and RenderRect use it without a null
// check, so nothing may render outside that lifetime.
inline TScene* gScene = nullptr;

/// The first pixel (0xAARRGGBB) of row `row`.
uint32_t PixelOfRow(TTiledImage& image, int32_t row) {
    uint32_t pixel = 0;
    // Describes the single integer as an image of one pixel: one component of 32 bits in a row of
    // 4 bytes. Asking for a larger rectangle would write past it.
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(&pixel);
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = 4;
    // The rectangle is given as top, left, bottom, right with the far edges excluded, so row 1
    // reads {1, 0, 2, 1}.
    image.ReadRect({row, 0, row + 1, 1}, desc, ChannelRange{0, 0, 1});
    return pixel;
}

/// A movie writer that notes what it is told.
class TRecordingWriter final : public TMovieWriter {
public:
    TRecordingWriter() {
        KFileType type;
        type.SetKey(kTestMovieType);
        type.AddType(kTestMovieType);
        type.SetName(TString255("Test movie"));
        SetFileType(type);
    }
    void SetFrameCount(int32_t count) override { gWriterLog.calls.push_back("count " + std::to_string(count)); }
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t rate, bool reopen) override {
        // The base class still opens the movie; the override only adds the notes below.
        TMovieWriter::Open(path, width, height, depth, rate, reopen);
        gWriterLog.calls.push_back("open " + std::to_string(width) + "x" + std::to_string(height));
        gWriterLog.resumed = reopen;
        gWriterLog.rate = rate;
        gWriterLog.path = path.GetText();
        gWriterLog.interactiveWhileOpen = IsInteractive();
    }
    void WriteFrame(TTiledImage& image, int32_t frame) override {
        // Rows 0 and 1 are both read, so the image must be at least two rows high. The settings of
        // these tests make it four.
        gWriterLog.frames.push_back({frame, gScene->GetTime(), PixelOfRow(image, 0), PixelOfRow(image, 1)});
        gWriterLog.calls.push_back("frame " + std::to_string(frame));
    }
    // The hook runs here and not in WriteFrame, so that a stop it requests comes when the frame is
    // complete and logged. It takes the number from the last logged frame, so a WriteFrame must
    // have come before.
    void FinishFrame() override {
        gWriterLog.calls.push_back("finish frame");
        if (gWriterLog.onFrame) gWriterLog.onFrame(gWriterLog.frames.back().frame);
    }
    void Close(bool) override {
        gWriterLog.calls.push_back("close");
    }
    // Logged apart from Close, because a job that is stopped for a retry closes its movie without
    // finishing it.
    void Finish() override { gWriterLog.calls.push_back("finish movie"); }
};

using TTestMovieServices = render_test::TMovieServicesStandIn<TRecordingWriter, kTestMovieType>;

/// A renderer that paints every pixel with the scene's time (0xFF000000 | ticks), on the render
/// process only, and notes the time of every render.
class TTimeRenderer final : public render_test::TQuietRenderer<TTimeRenderer> {
public:
    // Static because the renderers are made by CreateTimeRenderer, out of the tests' reach. There
    // is one entry for each RenderRect call, so the expected lists hold only while the small image
    // is rendered as one rectangle.
    static inline std::vector<int32_t> sRenderTimes;

    // The cast is unchecked, so the output must be the test support's TTestOutput. The image is
    // borrowed without a reference, and a null output clears it; RenderRect then notes the time
    // but paints nothing.
    HRESULT SetOutput(IUnknown* pixels) override {
        fOutput = pixels ? static_cast<TTestOutput*>(pixels)->Image() : nullptr;
        return S_OK;
    }
    HRESULT RenderRect(int16_t, const Rect16* rect) override {
        const int32_t time = gScene->GetTime();
        sRenderTimes.push_back(time);
        const int32_t width = int32_t(rect->right) - rect->left, height = int32_t(rect->bottom) - rect->top;
        // The time sits in the low 24 bits under an opaque alpha: time 150 gives 0xFF000096, and
        // masking with 0xFFFFFF gives 150 back. Times must stay below 2^24 for this to work.
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFF000000u | uint32_t(time));
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(pixels.data());
        desc.bitsPerComponent = 32;
        desc.components = 1;
        // Rows are packed without padding, so a rectangle 16 pixels wide has rows of 64 bytes.
        desc.rowBytes = width * 4;
        if (fOutput)
            fOutput->WriteRect(Rect32{rect->top, rect->left, rect->bottom, rect->right}, desc, ChannelRange{0, 0, 1});
        return S_OK;
    }
    // Overrides the base class's answer of 1. RenderRect appends to a shared vector without a
    // lock, and the tests compare its order, so renders must not run side by side.
    uint8_t SupportsThreads() override { return 0; }

private:
    TTiledImage* fOutput = nullptr;
};

constexpr OSType kTimeRendererType = 'time';

// The component receives the object as its IRendererMain interface, hence the explicit cast before
// the pointer is passed on.
TExternalComponent* CreateTimeRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TTimeRenderer));
    return renderer;
}

/// A time manager that keeps its time and notes every time it is given; moving the time can
/// move the virtual clock on, so that a playback process lets others run.
class TTimeRecorder final : public ITimeManager {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        // Only IUnknown is answered. The result was set to null first, so a refused request leaves
        // no stale pointer with the caller.
        if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The new count is kept in a local because the object, and fCount with it, may be gone by
        // the time it is returned.
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    // Every call is noted, even one that repeats the current time. That is how the tests see the
    // forced update at the end of a playback, which sets 3600 a second time.
    HRESULT SetTime(int32_t time) override {
        fTime = time;
        fTimes.push_back(time);
        if (fClockStep) winapi::AdvanceClock(fClockStep);
        return S_OK;
    }
    int32_t GetTime() override { return fTime; }
    HRESULT ReadFrom(IUnknown*) override { return E_NOTIMPL; }
    HRESULT WriteTo(IUnknown*) override { return E_NOTIMPL; }
    // Keeps no mode: it reports the requested mode as the previous one, so a caller that restores
    // the previous mode changes nothing.
    HRESULT SetMode(uint8_t mode, uint8_t* previous) override {
        *previous = mode;
        return S_OK;
    }

    int32_t fTime = 0;
    // Tests that count entries clear this after placing the scene at its starting time, or that
    // first call would be counted as a played frame.
    std::vector<int32_t> fTimes;
    // Added to the virtual clock on each SetTime; zero leaves the clock alone.
    uint32_t fClockStep = 0;

private:
    // Private, so the recorder can live only on the heap and go only through Release.
    ~TTimeRecorder() = default;
    // Starts at one, the reference that comes with creation.
    ULONG fCount = 1;
};

/// The session environment with the key-frame engine available (so that renders may be
/// animations), the test movie format, the time renderer as the preferred renderer and a scene
/// whose time manager keeps its time.
class TAnimationEnvironment {
public:
    TAnimationEnvironment() {
        // The log and the render times are global, so they are emptied here before anything of the
        // new environment can write to them.
        gWriterLog = TWriterLog{};
        TTimeRenderer::sRenderTimes.clear();
        gScene = &fSession.Scene();
        fClock = new TTimeRecorder;
        // The recorder takes the place of the scene's time manager, so each time the scene passes
        // on ends up in fTimes. The environment keeps a plain pointer to it for Clock().
        fSession.Scene().GetTimeManager()->SetPlugInObject(fClock);
        TComponentRegistry& registry = *GetComponentRegistry();
        registry.AddBuiltInComponent(kRendererFamily, "Times", kTimeRendererType, &CreateTimeRenderer, nullptr,
                                     nullptr, 0);
        // The ID is the type the component was just registered under, which is what leads the
        // session to TTimeRenderer.
        SetPreferredRendererID(kTimeRendererType);
        // The engine: 'anim' 'ver1' made through a module that hands out the test's factory.
        ForgetAnimationAvailability();
        RegisterAnimFamily(registry);
        // The handle is held for the environment's lifetime. It keeps the library loaded, and with
        // it the factory pointer that is stored there next.
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(nullptr, fModule) << dlerror();
        // A constructor cannot use the ASSERT macros, which return a value-less result from a
        // function, so the failure is reported above and the setup stops here. The destructor
        // checks the handle for the same case.
        if (!fModule) return;
        // The function is found by its plain name and cast by hand, so the signature written here
        // must match the library's. The library gets the address of a member, which the destructor
        // has to withdraw.
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        registry.AdoptModule(module);
        const GUID id = {0x1234, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
        registry.AddPlugInComponent(kAnimationFamily, "Key frames", kAnimationComponentID, module, &id, &id, nullptr,
                                    nullptr, 0);
    }
    ~TAnimationEnvironment() {
        ForgetAnimationAvailability();
        if (fModule) {
            // The factory is withdrawn before the library is released, since the function called
            // lives in that library. It also has to happen in this body: fFactory is destroyed
            // right after it, and the library would keep a dangling pointer.
            reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(nullptr);
            dlclose(fModule);
        }
        // The scene belongs to fSession, which is destroyed after this body, so the global is
        // cleared while it is still valid.
        gScene = nullptr;
    }
    TAnimationEnvironment(const TAnimationEnvironment&) = delete;
    TAnimationEnvironment& operator=(const TAnimationEnvironment&) = delete;

    TScene& Scene() { return fSession.Scene(); }
    TTessikApplication& Application() { return fSession.Application(); }
    TTimeRecorder& Clock() { return *fClock; }
    std::string File(const char* name) const { return fSession.File(name); }

    /// Animation settings of 16 x 4 pixels from `start` to `end` at `rate` frames per second,
    /// written to the test movie format.
    void AnimationSettings(TRenderSettings& settings, int32_t start, int32_t end, int16_t rate, bool fields) {
        // Starts from the settings of a still, then turns them into an animation. The size of 16 x
        // 4 leaves two even and two odd rows for the tests of fields.
        TSessionEnvironment::StillSettings(settings, 16, 4, kTestMovieType, fSession.File("movie.tmv"));
        settings.SetAnimation(true);
        settings.SetFields(fields);
        TTimeSettings* time = settings.GetTimeSettings();
        // A failed ASSERT leaves only this method, not the test that called it; the test would go
        // on with settings that are half made.
        ASSERT_NE(time, nullptr);
        // The services' format serves as the prototype; the writer that does the work is a
        // separate one made by NewMovieWriter.
        time->SetMovieWriter(&fServices.fFormat);
        time->SetEndTime(end);
        time->SetStartTime(start);
        time->SetFrameRate(rate);
    }

private:
    // Declared before the session so that it is installed first and removed last. Writers are made
    // and deleted through these services, which must therefore outlast whatever the session still
    // holds.
    TTestMovieServices fServices;
    TSessionEnvironment fSession;
    anim_test::RecordingFactory fFactory;
    TTimeRecorder* fClock = nullptr;
    void* fModule = nullptr;
};

/// The frame times 0, 300, ... of `count` frames.
std::vector<int32_t> FrameTimes(int32_t count, int32_t interval, int32_t first = 0) {
    std::vector<int32_t> times;
    // FrameTimes(3, 300, 1500) gives 1500, 1800, 2100; a count of zero gives an empty list.
    for (int32_t i = 0; i < count; ++i) times.push_back(first + i * interval);
    return times;
}

std::vector<int32_t> AddedFrames() {
    std::vector<int32_t> frames;
    for (const TAddedFrame& f : gWriterLog.frames) frames.push_back(f.frame);
    return frames;
}

std::vector<int32_t> AddedTimes() {
    std::vector<int32_t> times;
    for (const TAddedFrame& f : gWriterLog.frames) times.push_back(f.time);
    return times;
}

/// A movie kind of the test type, so that the image module can open the finished movie.
class TTestMovieKind final : public TMovieRef {
public:
    // Key and type equal those of TRecordingWriter, so a movie written by that writer is
    // recognised as one of this kind.
    TTestMovieKind() {
        KFileType type;
        type.SetKey(kTestMovieType);
        type.AddType(kTestMovieType);
        SetFileType(type);
    }
};

// Rendering ------------------------------------------------------------------------------------

TEST(RenderAnimation, TwoSecondsAtSixFramesPerSecondHandTheWriterTwelveFramesAtTheirTimes) {
    TAnimationEnvironment environment;
    // Not a multiple of 300, so it cannot be mistaken for a frame time when the test checks that
    // it was restored.
    environment.Scene().SetTime(777);
    // The session and the settings are declared after the environment so that they are destroyed
    // before it, while the scene and the movie services still exist.
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    // Two seconds are 3600 ticks, so a second has 1800 and a frame at rate 6 lasts 300. That makes
    // 3600 / 300 = 12 frames, at 0 to 3300; the end time itself is not rendered.
    environment.AnimationSettings(settings, 0, 3600, 6, false);
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));

    EXPECT_EQ(TTimeRenderer::sRenderTimes, FrameTimes(12, 300));
    EXPECT_EQ(AddedTimes(), FrameTimes(12, 300));
    EXPECT_EQ(AddedFrames(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The count and the opening, two calls for each of twelve frames, then the closing and the
    // finishing: 28 calls.
    ASSERT_EQ(gWriterLog.calls.size(), 2u + 2 * 12 + 2);
    EXPECT_EQ(gWriterLog.calls[0], "count 12");
    EXPECT_EQ(gWriterLog.calls[1], "open 16x4");
    EXPECT_EQ(gWriterLog.calls[2], "frame 1");
    EXPECT_EQ(gWriterLog.calls[3], "finish frame");
    // Closed, the complete movie is finished (the animated file is assembled then).
    EXPECT_EQ(gWriterLog.calls[gWriterLog.calls.size() - 2], "close");
    EXPECT_EQ(gWriterLog.calls.back(), "finish movie");
    EXPECT_FALSE(gWriterLog.resumed);
    EXPECT_EQ(gWriterLog.rate, 6);
    EXPECT_TRUE(gWriterLog.interactiveWhileOpen) << "a render outside the queue is interactive";
    // This is the session's own writer, which NewMovieWriter made non-interactive. The render
    // switched that on, as the log shows, so false here means it was put back.
    TMovieWriter* writer = session.GetRenderSettings().GetTimeSettings()->GetMovieWriter();
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->IsInteractive()) << "the writer's flag is restored";
    EXPECT_EQ(environment.Scene().GetTime(), 777) << "the scene's time before the render comes back";
    EXPECT_EQ(session.GetResultDocument(), nullptr);
    EXPECT_FALSE(session.IsRendering());
}

TEST(RenderAnimation, AShownAnimationTitlesItsResultWindowWithTheFrameOfTheCount) {
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    environment.AnimationSettings(settings, 0, 600, 6, false);
    std::vector<std::string> titles;
    // The titles have to be collected during the render, because the result document is gone once
    // StartRender returns. A missing window adds an empty title, so the comparison below fails
    // instead of the hook crashing.
    gWriterLog.onFrame = [&](int32_t) {
        TPlugInImageDocument* document = session.GetResultDocument();
        KWindow* window =
            document && document->GetImageView() ? document->GetImageView()->GetWindow() : nullptr;
        TString255 title;
        if (window) window->GetTitle(title);
        titles.push_back(title.GetText());
    };
    // The counter is reset before the render and again below, so that both draw the same untitled
    // name and the expected title can be computed instead of written out.
    ResetUntitledCounterForTesting();
    EXPECT_NO_FAILURE(session.StartRender(settings, true, true, 0));
    // The hook refers to locals of this test, so it is removed as soon as the render is over.
    gWriterLog.onFrame = nullptr;
    TString255 untitled;
    ResetUntitledCounterForTesting();
    TPlugInImageDocument(nullptr, nullptr, false).MakeUntitledName(untitled);
    const std::string base = untitled.GetText();
    EXPECT_EQ(titles, (std::vector<std::string>{base + " 1/2", base + " 2/2"}));
    EXPECT_EQ(session.GetResultDocument(), nullptr) << "the movie is opened in its place";
}

TEST(RenderAnimation, WithFieldsAFrameIsTwoRendersHalfAFrameApartWithTheEvenRowsFromTheFirst) {
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    // Two frames of 300 ticks, each split into two fields of 150, give four renders at 0, 150, 300
    // and 450.
    environment.AnimationSettings(settings, 0, 600, 6, true);
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));

    EXPECT_EQ(TTimeRenderer::sRenderTimes, (std::vector<int32_t>{0, 150, 300, 450}));
    ASSERT_EQ(AddedFrames(), (std::vector<int32_t>{1, 2}));
    // The mask drops the alpha and leaves the time TTimeRenderer painted. Frame 1 holds 0 in row 0
    // and 150 in row 1.
    EXPECT_EQ(gWriterLog.frames[0].row0 & 0xFFFFFF, 0u) << "even rows from the render at 0";
    EXPECT_EQ(gWriterLog.frames[0].row1 & 0xFFFFFF, 150u) << "odd rows from the render at 150";
    EXPECT_EQ(gWriterLog.frames[1].row0 & 0xFFFFFF, 300u);
    EXPECT_EQ(gWriterLog.frames[1].row1 & 0xFFFFFF, 450u);
    EXPECT_EQ(gWriterLog.calls[0], "count 2");
    EXPECT_EQ(gWriterLog.rate, 6) << "the movie runs at the frame rate, not the field rate";
    // The caller's settings must come back unchanged too, whatever rate the session uses to step
    // through the fields.
    EXPECT_EQ(settings.GetTimeSettings()->GetFrameRate(), 6);
}

TEST(RenderAnimation, AQueueJobStoppedAfterFrameFiveContinuesWithFrameSix) {
    struct Case {
        bool fields;
        std::vector<int32_t> resumedRenders;
    };
    // Frame 6 is the sixth from 0, so it lies at 5 x 300 = 1500. Seven frames remain, at 1500 to
    // 3300; with fields they are fourteen renders 150 apart, at 1500 to 3450.
    const Case cases[] = {{false, FrameTimes(7, 300, 1500)}, {true, FrameTimes(14, 150, 1500)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields ? "fields" : "frames");
        TAnimationEnvironment environment;
        // Outlives both sessions below: it alone carries the number of the last frame from the
        // stopped run to the resumed one.
        TRenderProgress progress;
        progress.Reset();
        {
            // The queue stops the job to retry it once frame 5 is in the movie.
            TRenderSession session(nullptr);
            TRenderSettings settings;
            environment.AnimationSettings(settings, 0, 3600, 6, c.fields);
            gWriterLog.onFrame = [&](int32_t frame) {
                if (frame == 5) session.SetAbort(kQueueRetriesJob, nullptr, nullptr);
            };
            // The failure is caught by hand because both its number and its message count: the
            // message is the reason given to SetAbort.
            const std::optional<TFailure> failure = CatchRaisedFailure(
                [&] { session.RenderForQueue(&environment.Scene(), settings, &progress, 0); });
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->Number(), kAbortFailure);
            EXPECT_EQ(failure->Message(), kQueueRetriesJob);
        }
        EXPECT_EQ(AddedFrames(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
        EXPECT_FALSE(gWriterLog.interactiveWhileOpen) << "a queue job's writer asks nothing";
        EXPECT_EQ(gWriterLog.calls.back(), "close") << "the movie so far is kept, not finished";
        // An ASSERT, because the second run makes sense only if it starts from frame 5.
        ASSERT_EQ(progress.GetFrame(), 5) << "the record keeps the last frame added";

        // Replacing the whole log also removes the hook, which still refers to the destroyed
        // session of the first block.
        gWriterLog = TWriterLog{};
        TTimeRenderer::sRenderTimes.clear();
        {
            TRenderSession session(nullptr);
            TRenderSettings settings;
            environment.AnimationSettings(settings, 0, 3600, 6, c.fields);
            EXPECT_NO_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0));
        }
        EXPECT_TRUE(gWriterLog.resumed);
        EXPECT_EQ(AddedFrames(), (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(TTimeRenderer::sRenderTimes, c.resumedRenders);
        EXPECT_EQ(progress.GetFrame(), -1) << "a finished job's record is reset";
    }
}

TEST(RenderAnimation, AQueueMovieNamedAfterItsSceneIsWrittenBesideItAndNeverOverIt) {
    struct Case {
        const char* scene;
        const char* movie; // null: the job fails and writes nothing
    };
    // The test movies' type is 'TMV#': a scene saved with their extension would be its own movie.
    const Case cases[] = {{"scene.tsc", "scene.tmv"}, {"scene", "scene.tmv"}, {"clip.tmv", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TAnimationEnvironment environment;
        const std::string scene = environment.File(c.scene);
        const std::string sceneText = "3DC {\n}\nsc {\n}\n";
        std::ofstream(scene) << sceneText;
        TRenderSettings settings;
        environment.AnimationSettings(settings, 0, 600, 6, false);
        // The name now comes from the document path set below and no longer from movie.tmv, which
        // AnimationSettings chose.
        settings.SetOutputOption(kOutputNamedAfterDocument);
        TString255 path;
        path.SetText(scene.c_str());
        settings.SetDocumentPath(path);
        TRenderProgress progress;
        progress.Reset();
        TRenderSession session(nullptr);
        if (c.movie) {
            EXPECT_NO_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0));
            EXPECT_EQ(gWriterLog.path, environment.File(c.movie));
            EXPECT_EQ(AddedFrames(), (std::vector<int32_t>{1, 2}));
        } else {
            EXPECT_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0),
                           kOutputIsOpenFileFailure);
            // The log lacks even the frame count, so the clash of names is found before the writer
            // is told anything.
            EXPECT_TRUE(gWriterLog.calls.empty()) << "the movie is never opened";
        }
        std::ifstream in(scene);
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, sceneText) << "the scene file is left as it was";
    }
}

// The counterpart of the retried job: the abort travels the same way, but with kQueueAbortedJob
// the record falls back to -1, so a later run would not resume.
TEST(RenderAnimation, AJobAbortedByTheQueueForgetsItsFrames) {
    TAnimationEnvironment environment;
    TRenderProgress progress;
    progress.Reset();
    TRenderSession session(nullptr);
    TRenderSettings settings;
    environment.AnimationSettings(settings, 0, 3600, 6, false);
    gWriterLog.onFrame = [&](int32_t frame) {
        if (frame == 3) session.SetAbort(kQueueAbortedJob, nullptr, nullptr);
    };
    EXPECT_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0), kAbortFailure);
    EXPECT_EQ(AddedFrames(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(progress.GetFrame(), -1);
}

TEST(RenderAnimation, AFrameRateBelowOneFailsBeforeAnythingIsRendered) {
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    // No frame length can be derived from a rate of zero, so the failure has to come before the
    // first frame is set up.
    environment.AnimationSettings(settings, 0, 3600, 0, false);
    EXPECT_FAILURE(session.StartRender(settings, false, true, 0), -1);
    EXPECT_TRUE(TTimeRenderer::sRenderTimes.empty());
    EXPECT_TRUE(gWriterLog.calls.empty());
    EXPECT_EQ(session.GetResultDocument(), nullptr);
}

TEST(RenderAnimation, TheFinishedMovieIsOpenedWhenTheImageModuleReadsItsTypeElseAnAlertSaysSo) {
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "no reader");
        // Created before the environment, so that it is in place for the whole render and is still
        // there for the search of its recorded calls.
        THeadlessPlatform platform("/nowhere/tessera");
        TAnimationEnvironment environment;
        if (reader) environment.Application().AddMovieKind(new TTestMovieKind);
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        environment.AnimationSettings(settings, 0, 600, 6, false);
        EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
        const std::vector<std::string> alerts = platform.CallsStartingWith("DialogRun 9805");
        if (reader) {
            EXPECT_TRUE(alerts.empty());
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_NE(alerts[0].find("Test movie"), std::string::npos) << alerts[0];
        }
    }
}

TEST(RenderAnimation, InterleavingRefusesImagesDeeperThan32Bits) {
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    // Handed straight to InterleaveFields, with no render around it. The image has 64 bits per
    // pixel, twice the deepest that is accepted.
    TPaletteImage deep;
    deep.Allocate(nullptr, 4, 4, RGBColor{0, 0, 0}, 64, 2);
    EXPECT_FAILURE(session.InterleaveFields(deep), -1);
}

// Playback -------------------------------------------------------------------------------------

/// The session's document settings from 0 to 3600 at 6 frames per second (frames every 300).
void PlaybackRange(TRenderSession& session) {
    TTimeSettings* time = session.GetTimeSettings();
    ASSERT_NE(time, nullptr);
    time->SetEndTime(3600);
    time->SetStartTime(0);
    time->SetFrameRate(6);
}

// Playback includes the end time, unlike a render: 3600 / 300 + 1 = 13 times, where the same range
// renders 12 frames.
TEST(AnimationPlayback, PlayingForwardShowsThirteenFrameTimesUpToTheEnd) {
    // From the start (already shown) on, and from the end, which starts again at the start.
    for (const int32_t from : {0, 3600}) {
        SCOPED_TRACE(from);
        CooperativeThreads threads;
        TAnimationEnvironment environment;
        TRenderSession session(&environment.Scene());
        PlaybackRange(session);
        environment.Scene().SetTime(from);
        // Cleared after the scene is placed, so that the list holds only what playback sets.
        environment.Clock().fTimes.clear();
        session.StartPlayback(TRenderSession::PlaybackLoop::No, TRenderSession::PlaybackStep::Continuous,
                              TRenderSession::PlaybackDirection::Forward, TRenderSession::PlaybackTarget::NextFrame);
        EXPECT_TRUE(session.IsPlaying());
        // StartPlayback only starts the process; the frames are shown while this test yields to
        // it.
        CooperativeThreads::YieldUntil([&] { return !session.IsPlaying(); });
        ASSERT_FALSE(session.IsPlaying());
        std::vector<int32_t> times = environment.Clock().fTimes;
        // The scene is told only of times that change it; the forced update comes last.
        if (from == 0) times.insert(times.begin(), 0);
        ASSERT_EQ(times.size(), 14u);
        EXPECT_EQ(std::vector<int32_t>(times.begin(), times.begin() + 13), FrameTimes(13, 300));
        EXPECT_EQ(times.back(), 3600);
        EXPECT_EQ(environment.Scene().GetTime(), 3600);
    }
}

// Stopped before its process first ran (a quick Play, Stop) or while it plays: the process and
// its state go either way (AddressSanitizer reports a state left behind).
TEST(AnimationPlayback, StoppingEndsTheProcessWhetherOrNotItRan) {
    for (const bool ran : {false, true}) {
        SCOPED_TRACE(ran);
        CooperativeThreads threads;
        TAnimationEnvironment environment;
        environment.Clock().fClockStep = 160; // each frame takes its time, so that others get turns
        TRenderSession session(&environment.Scene());
        PlaybackRange(session);
        environment.Scene().SetTime(0);
        environment.Clock().fTimes.clear();
        session.StartPlayback(TRenderSession::PlaybackLoop::Yes, TRenderSession::PlaybackStep::Continuous,
                              TRenderSession::PlaybackDirection::Forward,
                              TRenderSession::PlaybackTarget::NextFrame);
        if (ran) CooperativeThreads::YieldUntil([&] { return environment.Clock().fTimes.size() > 2; });
        // A start alone shows nothing, because the process gets its first turn only when the test
        // yields. The list is thus empty exactly when the stop came first.
        EXPECT_EQ(ran, !environment.Clock().fTimes.empty()) << "frames shown before the stop";
        session.StopPlayback(false);
        EXPECT_FALSE(session.IsPlaying());
        const size_t shown = environment.Clock().fTimes.size();
        // These yields give a process left behind the turns in which it would show another frame.
        for (int i = 0; i < 50; ++i) CoYield(0);
        EXPECT_EQ(shown, environment.Clock().fTimes.size()) << "nothing plays on";
    }
}

// There is no frame before 0, so playback goes to 3600 first and then down to 0, which again makes
// thirteen times.
TEST(AnimationPlayback, PlayingBackwardFromTheStartWrapsToTheEndFirst) {
    CooperativeThreads threads;
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    PlaybackRange(session);
    environment.Scene().SetTime(0);
    environment.Clock().fTimes.clear();
    session.StartPlayback(TRenderSession::PlaybackLoop::No, TRenderSession::PlaybackStep::Continuous,
                          TRenderSession::PlaybackDirection::Backward, TRenderSession::PlaybackTarget::NextFrame);
    CooperativeThreads::YieldUntil([&] { return !session.IsPlaying(); });
    const std::vector<int32_t> times = environment.Clock().fTimes;
    // Only the first thirteen entries are compared; whatever the end of playback adds after them
    // is left open.
    ASSERT_GE(times.size(), 13u);
    std::vector<int32_t> expected = FrameTimes(13, 300);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<int32_t>(times.begin(), times.begin() + 13), expected);
}

TEST(AnimationPlayback, ASingleStepGoesToTheNextFrameInItsDirectionOrToTheEnd) {
    struct Case {
        int32_t from;
        TRenderSession::PlaybackDirection direction;
        TRenderSession::PlaybackTarget target;
        int32_t to;
    };
    using Direction = TRenderSession::PlaybackDirection;
    using Target = TRenderSession::PlaybackTarget;
    // The frames around 400 are 300 and 600, so a step from between frames lands on the nearer one
    // in its direction. From 600, itself a frame, the step goes a whole frame on to 900.
    const Case cases[] = {{400, Direction::Forward, Target::NextFrame, 600},
                          {600, Direction::Forward, Target::NextFrame, 900},
                          {400, Direction::Backward, Target::NextFrame, 300},
                          {400, Direction::Forward, Target::End, 3600},
                          {400, Direction::Backward, Target::End, 0}};
    // No CooperativeThreads here: a single step is done when StartPlayback returns, so the test
    // can check the time at once without yielding.
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    PlaybackRange(session);
    for (const Case& c : cases) {
        environment.Scene().SetTime(c.from);
        session.StartPlayback(TRenderSession::PlaybackLoop::No, TRenderSession::PlaybackStep::Single, c.direction,
                              c.target);
        EXPECT_EQ(environment.Scene().GetTime(), c.to) << "from " << c.from;
        EXPECT_FALSE(session.IsPlaying());
    }
}

TEST(AnimationPlayback, StoppingALoopEndsTheProcessAndUpdatesTheScene) {
    CooperativeThreads threads;
    TAnimationEnvironment environment;
    environment.Clock().fClockStep = 160; // each frame takes its time, so that others get turns
    TRenderSession session(&environment.Scene());
    PlaybackRange(session);
    session.StartPlayback(TRenderSession::PlaybackLoop::Yes, TRenderSession::PlaybackStep::Continuous,
                          TRenderSession::PlaybackDirection::Forward, TRenderSession::PlaybackTarget::NextFrame);
    // Past the end at least once: the loop starts again at frame 1.
    CooperativeThreads::YieldUntil([&] { return environment.Clock().fTimes.size() > 20; });
    ASSERT_TRUE(session.IsPlaying());
    // A copy, since the recorder's list grows again when playback is stopped.
    const std::vector<int32_t> played = environment.Clock().fTimes;
    // One round is thirteen times, from 0 to 3600, so index 13 is the first entry of the second
    // round.
    EXPECT_EQ(played[13], 0) << "after 3600 the loop starts again";
    // The argument true asks for the forced update, which adds one more entry; the test of quick
    // stops passes false and expects none.
    session.StopPlayback(true);
    EXPECT_FALSE(session.IsPlaying());
    const int32_t shown = environment.Scene().GetTime();
    const std::vector<int32_t> times = environment.Clock().fTimes;
    EXPECT_EQ(times.back(), shown) << "the forced update sets the time again";
    // Nothing moves the time any more.
    for (int i = 0; i < 50; ++i) CoYield(0);
    EXPECT_EQ(environment.Clock().fTimes.size(), times.size());
}

TEST(AnimationPlayback, ARateBelowOneFailsAndPlaysNothing) {
    TAnimationEnvironment environment;
    TRenderSession session(&environment.Scene());
    PlaybackRange(session);
    // The range stays valid, so the rate is the only thing that can make StartPlayback fail.
    session.GetTimeSettings()->SetFrameRate(0);
    EXPECT_FAILURE(session.StartPlayback(TRenderSession::PlaybackLoop::No, TRenderSession::PlaybackStep::Single,
                                         TRenderSession::PlaybackDirection::Forward,
                                         TRenderSession::PlaybackTarget::NextFrame),
                   -1);
    EXPECT_FALSE(session.IsPlaying());
}

} // namespace anim_render_test

}  // namespace RenderAnimationTestFile
