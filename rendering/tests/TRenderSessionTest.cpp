// Tests of the render session: starting a render, the output format and file of a still, the
// estimate, a queue still stopped and resumed, and saves that fail.
#include "rendering/TRenderSession.h"

#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/CoThreads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "framework/KDocument.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "image_module/TPlugInImageDocument.h"
#include "platform/winapi/Clock.h"
#include "rendering/TRenderProgress.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TRenderSessionTestFile {

namespace {

using namespace session_test;

constexpr OSType kPngType = 0x504E4700; // 'PNG' and a zero byte
constexpr OSType kBmpType = 0x424D5000;
// No format plug-in of the test environment writes this type, so a still that asks for it has to
// fall back on the last save type or fail.
constexpr OSType kUnknownType = 0x58595A00;

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

TEST(TRenderSession, ASecondStartWhileOneRunsFailsAndLeavesTheRunningRenderAlone) {
    // Declared ahead of the environment and the session so that it is destroyed after them: the
    // render below runs on cooperative threads.
    CooperativeThreads threads;
    TSessionEnvironment environment;
    {
        TRenderSession session(&environment.Scene());
        TRenderSettings first, second;
        TSessionEnvironment::StillSettings(first, 100, 70, kPngType, environment.File("first.png"));
        TSessionEnvironment::StillSettings(second, 20, 20, kPngType, environment.File("second.png"));
        // With false as the third argument the call returns while the render still runs. Tests
        // that pass true find the render finished on return and need no waiting.
        session.StartRender(first, false, false, 0);
        ASSERT_TRUE(session.IsRendering());
        // Noted before the second attempt, to show that the failed start neither ends nor replaces
        // the running render.
        const int32_t process = session.GetRenderProcess();
        EXPECT_FAILURE(session.StartRender(second, false, false, 0), kRenderRunningFailure);
        EXPECT_EQ(session.GetRenderProcess(), process);
        // The session still has the first still's width of 100, not the 20 of the second, so the
        // refusal comes before the settings are taken over.
        EXPECT_EQ(session.GetRenderSettings().GetWidth(), 100);
        // The render moves on while this thread yields; a loop that only polled IsRendering would
        // not let it run.
        CooperativeThreads::YieldUntil([&] { return !session.IsRendering(); });
        EXPECT_FALSE(session.IsRendering());
    }
    // The first still must be complete in spite of the refused start, and the second must not have
    // left a file.
    EXPECT_EQ(TSessionEnvironment::CountWrongPixels(environment.File("first.png"), 100, 70), 0);
    EXPECT_FALSE(Exists(environment.File("second.png")));
}

TEST(TRenderSession, AStillIsWrittenThroughAFormatPlugInOfItsTypeElseOfTheLastSaveType) {
    struct Case {
        const char* name;
        OSType outputType;
        OSType lastSaveType;
        const char* writer; // null: 1102
    };
    // The three cases walk the order of choice: the output type's own plug-in wins even though BMP
    // was saved last, the last save type steps in for an unknown type, and with neither there is
    // no writer.
    const Case kCases[] = {
        {"the output type's plug-in", kPngType, kBmpType, "PNG"},
        {"no plug-in for the output type: the last save type's", kUnknownType, kBmpType, "BMP"},
        {"neither", kUnknownType, kUnknownType, nullptr},
    };
    for (const Case& c : kCases) {
        TSessionEnvironment environment;
        environment.Application().SetLastImageSaveType(c.lastSaveType);
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        const std::string path = environment.File("still");
        TSessionEnvironment::StillSettings(settings, 30, 20, c.outputType, path);
        if (!c.writer) {
            SCOPED_TRACE(c.name);
            // The choice of format is made before the rendering: when it fails, no tile has been
            // rendered and no result document is left behind.
            EXPECT_FAILURE(session.StartRender(settings, false, true, 0), kNoOutputFormatFailure);
            EXPECT_TRUE(gLog.tiles.empty()) << c.name;
            EXPECT_EQ(session.GetResultDocument(), nullptr) << c.name;
            // There is no chosen format to look at in this case.
            continue;
        }
        {
            SCOPED_TRACE(c.name);
            EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
        }
        // The session's own settings are asked, not the caller's. After the fallback the file type
        // code there is the chosen plug-in's first type, so file type and writer agree.
        TPlugInRecord* format = session.GetRenderSettings().GetOutputFormat();
        ASSERT_NE(format, nullptr) << c.name;
        EXPECT_STREQ(format->GetName().GetText(), c.writer) << c.name;
        EXPECT_EQ(session.GetRenderSettings().GetOutputFileTypeCode(), format->GetFirstFileType()) << c.name;
    }
}

TEST(TRenderSession, AStillToItsChosenFileReadsBackEqualInItsColourChannels) {
    TSessionEnvironment environment;
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    const std::string path = environment.File("render.png");
    // 150 x 90 in tiles of 64 makes columns of 64, 64 and 22 and rows of 64 and 26. The narrow
    // tiles at the right and bottom edges are thus part of the comparison.
    TSessionEnvironment::StillSettings(settings, 150, 90, kPngType, path);
    EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
    EXPECT_EQ(TSessionEnvironment::CountWrongPixels(path, 150, 90), 0);
    // 3 x 2 tiles, each once, and the document gone with the render.
    EXPECT_EQ(gLog.Rects().size(), 6u);
    EXPECT_EQ(session.GetResultDocument(), nullptr);
    EXPECT_EQ(session.GetOutputImage(), nullptr);
}

TEST(TRenderSession, AStillNamedAfterItsDocumentIsWrittenWhereTheImageModulesPreferencesSay) {
    struct Case {
        const char* name;
        bool queue;
    };
    const Case kCases[] = {{"shown: the result's untitled name in the scratch folder", false},
                           {"queue job: the scene's name with prefix and suffix beside it", true}};
    for (const Case& c : kCases) {
        TSessionEnvironment environment;
        // Prefix and suffix are set for both cases, though they show in the queue job's name
        // alone: the untitled name of the shown still carries neither.
        environment.Application().SetPrefix(TString255("night-"));
        environment.Application().SetSuffix(TString255("-v2"));
        const std::filesystem::path scenes = environment.File("scenes");
        std::filesystem::create_directory(scenes);
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        // Filled in by hand rather than through StillSettings, which would choose a file; here the
        // name has to come from the document.
        settings.SetSize(30, 20);
        settings.SetResolution(72);
        settings.SetOutputFormat(kPngType, nullptr);
        // The queue job takes two things from this path: the folder for its still and the base
        // name poster.
        settings.SetDocumentPath(TString255((scenes / "poster.t3d").c_str()));
        TRenderProgress progress;
        progress.Reset();
        // The untitled name depends on a counter shared across the program, so it is reset to make
        // the render's name predictable.
        ResetUntitledCounterForTesting();
        SCOPED_TRACE(c.name);
        EXPECT_NO_FAILURE(c.queue ? session.RenderForQueue(&environment.Scene(), settings, &progress, 0)
                                  : session.StartRender(settings, true, true, 0));
        TString255 scratch, untitled;
        GetImageScratchFolder(scratch);
        // Reset a second time so that the throwaway document below draws the same untitled name as
        // the render did. Without it the counter would already have moved on.
        ResetUntitledCounterForTesting();
        TPlugInImageDocument(nullptr, nullptr, false).MakeUntitledName(untitled);
        // The file takes the extension of its type as the program names files of that type.
        const std::string suffix = ".png";
        // Gathers the PNG files of both folders. Comparing with a list of one shows that the still
        // is at the expected place and also that no second one went to the other folder.
        std::vector<std::string> written;
        for (const std::filesystem::path& folder : {std::filesystem::path(scratch.GetText()), scenes})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().extension() == suffix)
                    written.push_back(entry.path().string());
        // For the queue job this comes to night-poster-v2.png in the scenes folder; for the shown
        // still it is the scratch folder followed directly by the untitled name and the extension.
        const std::string expected = c.queue ? (scenes / ("night-poster-v2" + suffix)).string()
                                             : std::string(scratch.GetText()) + untitled.GetText() + suffix;
        EXPECT_EQ(written, std::vector<std::string>{expected});
        EXPECT_EQ(TSessionEnvironment::CountWrongPixels(expected, 30, 20), 0);
    }
}

TEST(TRenderSession, AChosenFileIsNamedByTheOutputTypeUnlessItsExtensionNamesItAlready) {
    struct Case {
        const char *chosen, *written;
    };
    // The extension is compared without regard to case, so PNG stays as typed. A foreign extension
    // such as .out is replaced, not extended, and a name without one gets .png added.
    const Case kCases[] = {{"render.png", "render.png"},
                           {"render.PNG", "render.PNG"},
                           {"render.out", "render.png"},
                           {"render", "render.png"}};
    for (const Case& c : kCases) {
        TSessionEnvironment environment;
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, 20, 10, kPngType, environment.File(c.chosen));
        SCOPED_TRACE(c.chosen);
        EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
        std::vector<std::string> files;
        // Looks at all files whose names begin with render, so a file left under the chosen name
        // render.out next to render.png would fail the comparison.
        for (const auto& entry : std::filesystem::directory_iterator(environment.File("")))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("render", 0) == 0)
                files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{c.written});
    }
}

TEST(TRenderSession, TheEstimateRendersAReducedStillAndWritesNothing) {
    struct Case {
        const char* name;
        int16_t width, height; // points at 72 dpi: pixels
        size_t tiles;          // rendered
        bool measured;         // the estimate has an image to scale up
    };
    // 60 x 60 is 3600 pixels, below 4096, so nothing is rendered and the estimate is 0. 128 x 128
    // is 16384 = 4 x 4096, so each side is halved, and 64 x 64 is exactly one tile.
    const Case kCases[] = {
        {"under 4096 pixels", 60, 60, 0, false},
        {"4 x 4096 pixels: rendered at half size", 128, 128, 1, true},
    };
    for (const Case& c : kCases) {
        TSessionEnvironment environment;
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        const std::string path = environment.File("estimate.png");
        TSessionEnvironment::StillSettings(settings, c.width, c.height, kPngType, path);
        const int32_t ticks = session.EstimateRenderTime(settings);
        // Only the 0 of the unmeasured case is a fixed number; the other depends on how long the
        // tile really took.
        if (!c.measured) {
            EXPECT_EQ(ticks, 0) << c.name;
        }
        const std::vector<Rect16> tiles = gLog.Rects();
        EXPECT_EQ(tiles.size(), c.tiles) << c.name;
        // The size check above does not stop the test, so the first tile is read only if there is
        // one.
        if (c.measured && !tiles.empty()) {
            EXPECT_EQ(tiles[0], (Rect16{0, 0, 64, 64})) << c.name;
        }
        EXPECT_FALSE(Exists(path)) << c.name;
        EXPECT_FALSE(session.IsEstimating()) << c.name;
        EXPECT_FALSE(session.IsQuietClose()) << c.name << ": a later still closes as usual";
        EXPECT_EQ(session.GetResultDocument(), nullptr) << c.name;
    }
}

TEST(TRenderSession, TheEstimateOfAnAnimationSamplesFourTimesAndCountsAQuarterOfItsFrames) {
    // Each sample's renderer takes 10 ticks (the virtual clock moves 160 ms per tile).
    winapi::UseVirtualClock(uint64_t{1} << 24);
    TSessionEnvironment environment;
    // Time stands still on the virtual clock except for this step, which makes the measured time
    // exact: 160 ms per tile come out as 10 ticks.
    gLog.onTile = [&](const Rect16&, int) { winapi::AdvanceClock(160); };
    TRenderSession session(&environment.Scene());
    TRenderSettings settings;
    const std::string path = environment.File("estimate.mov");
    // 128 x 128 pixels: r = 4, rendered at 64 x 64 (one tile). Two frames at 6 per second.
    TSessionEnvironment::StillSettings(settings, 128, 128, kPngType, path);
    // Switched on before the time settings are asked for; the assertion that follows guards the
    // three calls through that pointer.
    settings.SetAnimation(true);
    ASSERT_NE(settings.GetTimeSettings(), nullptr);
    settings.GetTimeSettings()->SetStartTime(0);
    settings.GetTimeSettings()->SetEndTime(600);
    settings.GetTimeSettings()->SetFrameRate(6);
    // The expected estimate rests on two frames, so the count is asserted before anything is
    // rendered.
    ASSERT_EQ(settings.GetTimeSettings()->FrameCount(), 2);
    const int32_t ticks = session.EstimateRenderTime(settings);
    // Goes back to the real clock as soon as the estimate is in, ahead of the checks, so the tests
    // that follow do not run on a clock that stands still.
    winapi::UseSystemClock();
    // Four samples of one tile each, as stills.
    EXPECT_EQ(gLog.Rects(), std::vector<Rect16>(4, Rect16{0, 0, 64, 64}));
    // 4 samples x 10 ticks x r 4 x 2 / 4 frames: a short animation does not estimate 0.
    EXPECT_EQ(ticks, 80);
    // The samples are rendered as stills, so the estimate has to work on settings of its own: the
    // caller's still say animation.
    EXPECT_TRUE(settings.GetAnimation()) << "the caller's settings are left as they were";
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(session.IsQuietClose());
}

TEST(TRenderSession, AQueueStillStoppedByTheUserResumesWithOnlyTheMissingTiles) {
    struct Case {
        const char* name;
        bool namedAfterScene; // else written to its chosen file
    };
    const Case kCases[] = {{"to its chosen file", false}, {"named after its scene", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gLog.Clear();
        CooperativeThreads threads;
        TSessionEnvironment environment;
        // Named after the scene "job.t3d", the job's still takes the extension of its type.
        const std::string path = environment.File("job.png");
        // Both runs get their settings from here, so the second differs from the first only by the
        // progress record and the file on disk.
        const auto makeSettings = [&](TRenderSettings& settings) {
            TSessionEnvironment::StillSettings(settings, 130, 70, kPngType, environment.File("job.png"));
            if (!c.namedAfterScene) return;
            settings.SetOutputOption(kOutputNamedAfterDocument);
            settings.SetDocumentPath(TString255(environment.File("job.t3d").c_str()));
        };
        TRenderProgress progress;
        progress.Reset();
        // 130 x 70 pixels: tiles 1 to 6. The renderer takes a while on every tile (the clock
        // moves on), so that the program thread gets its turn and stops the render after three
        // tiles.
        gLog.onTile = [](const Rect16&, int) { winapi::AdvanceClock(40 * 16); };
        // Kept outside the block below, since the comparison with the second run comes after the
        // first session is gone.
        std::vector<Rect16> firstRun;
        {
            // Made without a scene: RenderForQueue is given the one to render, as a queue would do
            // for one job after another.
            TRenderSession session(nullptr);
            TRenderSettings settings;
            makeSettings(settings);
            // The thread's entry is a plain function with one data pointer, so what it needs
            // travels in this struct. It lives on this stack and is held by reference, so the
            // block must not end before the co-thread has.
            struct Job {
                TRenderSession& session;
                TScene& scene;
                TRenderSettings& settings;
                TRenderProgress& progress;
                std::optional<TFailure> failure;
            } job{session, environment.Scene(), settings, progress, std::nullopt};
            // The entry captures nothing, which lets it become a plain function pointer. The
            // co-thread's own id is handed on as the last argument of RenderForQueue; calls made
            // directly from a test pass 0 there.
            const int32_t queue = StartCoThread(
                "queue", nullptr, 0x40000,
                [](int32_t id, void* data) {
                    auto& j = *static_cast<Job*>(data);
                    // The failure is caught inside the co-thread where it is raised and stored for
                    // the checks, which run on the main thread.
                    j.failure = CatchRaisedFailure(
                        [&] { j.session.RenderForQueue(&j.scene, j.settings, &j.progress, id); });
                },
                &job, nullptr);
            // The condition below is evaluated again at every yield; the flag keeps StopRender to
            // one call.
            bool stopped = false;
            CooperativeThreads::YieldUntil([&] {
                if (!stopped && gLog.Rects().size() >= 3) {
                    session.StopRender();
                    stopped = true;
                }
                // Waits for the co-thread to end and not for the tiles to stop, because the job
                // still has to save the partial still and raise its failure, which is stored last.
                return !CoThreadExists(queue);
            });
            ASSERT_TRUE(stopped);
            ASSERT_TRUE(job.failure);
            // A stop by the user reaches the queue as a failure like others; number and message
            // together tell it from a render that went wrong.
            EXPECT_EQ(job.failure->Number(), kAbortFailure);
            EXPECT_EQ(job.failure->Message(), kStoppedByUser);
            // Copied now because the log is cleared before the second run.
            firstRun = gLog.Rects();
        }
        // The partial still is saved and the tile in flight stays listed.
        ASSERT_TRUE(Exists(path));
        ASSERT_TRUE(progress.HasWork());
        ASSERT_EQ(progress.CountRects(), 1);
        ASSERT_FALSE(firstRun.empty());
        // The last tile logged is the one that was being rendered when the stop came. Its pixels
        // can't be relied on, which is why it stays in the record and is rendered again.
        const Rect16 inFlight = firstRun.back();
        EXPECT_NE(progress.Find(inFlight), 0);

        gLog.Clear();
        {
            // A fresh session knows nothing of the first run. What carries the job over is the
            // progress record and the partial file, so both have to match.
            TRenderSession session(nullptr);
            TRenderSettings settings;
            makeSettings(settings);
            EXPECT_NO_FAILURE(session.RenderForQueue(&environment.Scene(), settings, &progress, 0));
        }
        // The second run renders the tile that was in flight and those after it, nothing before.
        const std::vector<Rect16> all = {{0, 0, 64, 64},  {0, 64, 64, 128},  {0, 128, 64, 130},
                                         {64, 0, 70, 64}, {64, 64, 70, 128}, {64, 128, 70, 130}};
        // If the tile in flight was the third, {0, 128, 64, 130}, the second run must render tiles
        // 3 to 6, four in all and in order. The check works from the tile found, so it holds
        // wherever the stop landed.
        const auto at = std::find(all.begin(), all.end(), inFlight);
        ASSERT_NE(at, all.end());
        EXPECT_EQ(gLog.Rects(), std::vector<Rect16>(at, all.end()));
        EXPECT_EQ(TSessionEnvironment::CountWrongPixels(path, 130, 70), 0)
            << "the partial still was read back";
        EXPECT_FALSE(progress.HasWork()) << "a finished job's record is reset";
    }
}

TEST(TRenderSession, ASaveThatFailsHalfWayLeavesThePreviousOutputAsItWas) {
    struct Case {
        const char* name;
        bool queue;
    };
    const Case kCases[] = {{"interactive", false}, {"queue job", true}};
    for (const Case& c : kCases) {
        TSessionEnvironment environment;
        TPlugInRecord* failing = environment.FormatPlugIn("Failing Format", 10); // fails half-way
        ASSERT_NE(failing, nullptr);
        const std::string path = environment.File("previous.tfm");
        {
            // The inner block closes the stream at its end, so that the bytes are on disk before
            // they are read back as the reference.
            std::ofstream previous(path, std::ios::binary);
            // A pattern that changes from byte to byte, so that a partly overwritten or shortened
            // file does not pass for the old one.
            for (int i = 0; i < 300; ++i) previous.put(char(i * 13));
        }
        const std::vector<uint8_t> before = FileBytes(path);
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, 40, 30, 'TFMT', path);
        // Names the plug-in itself along with the type, so the choice of a writer can't fall on
        // another format.
        settings.SetOutputFormat('TFMT', failing);
        TRenderProgress progress;
        progress.Reset();
        progress.SetFrame(0); // work recorded: a failed save resets it
        // Caught here so that the loop goes on to look at what the failure left behind.
        const auto raised = CatchRaisedFailure([&] {
            if (c.queue)
                session.RenderForQueue(&environment.Scene(), settings, &progress, 0);
            else
                session.StartRender(settings, false, true, 0);
        });
        EXPECT_TRUE(raised) << c.name;
        // EXPECT_TRUE lets the test continue, so the number is read only when there is a failure
        // to read it from.
        if (raised) {
            EXPECT_EQ(raised->Number(), -1) << c.name;
        }
        // Half of the new image had been produced when the format failed, yet the old bytes are
        // all there: the previous output may be replaced only once a save is complete.
        EXPECT_EQ(FileBytes(path), before) << c.name;
        EXPECT_EQ(session.GetResultDocument(), nullptr) << c.name;
        if (c.queue) {
            // Frame 0 was recorded as work beforehand. After a failed save it is gone, so a later
            // run starts the job from the beginning instead of resuming from a still that was not
            // saved.
            EXPECT_FALSE(progress.HasWork()) << c.name;
        }
        // Nothing but the old file is left in the folder besides the tile stores' scratch files.
        int others = 0;
        // The comparison adds 1 for a name that begins with a dot, so the sum is the number of
        // such files next to the output.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            others += entry.path().filename().string()[0] == '.';
        EXPECT_EQ(others, 0) << c.name;
    }
}

// Escape stops a render that has no result document to stop it through (a region of a view) at
// its next progress call; an Escape pressed before an estimate is cleared and stops nothing, and
// the estimate's renders show the wait cursor.
TEST(TRenderSession, EscapeStopsARenderWithoutAResultDocumentButNotAnEstimateWhichShowsTheWaitCursor) {
    // Static, so that the probe below can reach it without a capture and still be a plain
    // function.
    static bool sEscape = false;
    // Reading the key also lets it go: exchange returns the state and sets it to false, so one
    // press is answered once. A probe that kept answering true would stop the estimate further
    // down as well.
    const EscapeKeyProbe previous = SetEscapeKeyProbe([] { return std::exchange(sEscape, false); });
    // Puts the former probe back on every way out of the test, including the early return of a
    // failed assertion.
    struct PutBack {
        EscapeKeyProbe probe;
        ~PutBack() { SetEscapeKeyProbe(probe); }
    } putBack{previous};
    TSessionEnvironment environment;
    {
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        // 256 x 192 is 4 columns by 3 rows, hence the 12 tiles named below.
        TSessionEnvironment::StillSettings(settings, 256, 192, kPngType, environment.File("region.png"));
        TRenderProgress progress;
        progress.Reset();
        // Pressed before the render starts; unlike an estimate, this render does not clear it, so
        // its first progress call finds it.
        sEscape = true;
        (void)CatchRaisedFailure([&] {
            // The null first argument stands for the absent result document. The Rect16 is top,
            // left, bottom, right, so 192 rows by 256 columns, and the box of 2 by 1.5 has the
            // same 4 to 3 shape.
            session.RenderImage(nullptr, environment.Scene().GetTreeRoot(), Rect16{0, 0, 192, 256},
                                BBox2{{-1, -0.75f}, {1, 0.75f}}, settings, nullptr, &progress);
        });
        EXPECT_EQ(gLog.Rects().size(), 1u) << "stopped after the first tile of 12";
        EXPECT_TRUE(session.IsAborted());
    }
    gLog.Clear();
    {
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, 128, 128, kPngType, environment.File("estimate.png"));
        auto* platform = dynamic_cast<THeadlessPlatform*>(GetPlatform());
        ASSERT_NE(platform, nullptr);
        int16_t cursorWhileRendering = 0;
        // Taken while a tile is being rendered, because the cursor is back to the arrow by the
        // time the estimate returns.
        gLog.onTile = [&](const Rect16&, int) { cursorWhileRendering = platform->GetCursorId(); };
        sEscape = true; // pressed before the estimate began
        session.EstimateRenderTime(settings);
        EXPECT_EQ(gLog.Rects().size(), 1u) << "the estimate's one reduced tile was rendered";
        // The flag falls only when the probe is asked. That it is down while the tile was rendered
        // all the same shows that the press was used up before the rendering and not merely
        // overlooked.
        EXPECT_FALSE(sEscape);
        EXPECT_EQ(cursorWhileRendering, kWaitCursor);
        EXPECT_EQ(platform->GetCursorId(), kArrowCursor) << "the wait cursor goes with the estimate";
    }
}

TEST(TRenderSession, AStopWithWorkersReturnsOnceTheyAreCollected) {
    // Four threads are asked for; the four clones and four finished renders checked below follow
    // from this number.
    OSThreadingScope threading("4");
    CooperativeThreads threads;
    TSessionEnvironment environment;
    const std::string path = environment.File("stopped.png");
    TRenderSession session(&environment.Scene());
    // Every tile after the first waits for the stop: at most one tile a worker renders after it.
    gLog.onTile = [&](const Rect16&, int) {
        // The first tile goes through at once, so that the loop below sees the render under way
        // and can call the stop.
        if (gLog.Rects().size() <= 1) return;
        // The wait ends with the stop or after 10000 steps of a millisecond, about ten seconds, so
        // a stop that does not arrive fails the checks and does not hang the test.
        for (int i = 0; i < 10000 && !session.IsAborted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    TRenderSettings settings;
    TSessionEnvironment::StillSettings(settings, 300, 200, kPngType, path);
    session.StartRender(settings, false, false, 0);
    // The second condition covers a render that ends before it logs a tile; the assertion that
    // follows then reports it, where waiting on the log alone would go on without end.
    CooperativeThreads::YieldUntil([&] { return !gLog.Rects().empty() || !session.IsRendering(); });
    ASSERT_TRUE(session.IsRendering());
    session.StopRender();
    EXPECT_TRUE(session.IsAborted());
    // IsAborted is true right after the stop, while IsRendering stays true until the workers are
    // collected, so the end is waited for separately.
    CooperativeThreads::YieldUntil([&] { return !session.IsRendering(); });
    EXPECT_FALSE(session.IsRendering());
    EXPECT_EQ(gLog.clones, 4);
    // One tile that passed freely and at most one for each of the four workers make 5. The whole
    // still would be 5 x 4 = 20 tiles, so the limit tells a stopped render from a finished one.
    EXPECT_LE(gLog.Rects().size(), 5u) << "the workers stopped at their next tile";
    {
        // The log is filled from the worker threads, so its list is read under its mutex.
        std::lock_guard<std::mutex> hold(gLog.mutex);
        EXPECT_EQ(gLog.endRenders.size(), 4u);
    }
    EXPECT_FALSE(Exists(path)) << "a stopped still is not saved";
    EXPECT_EQ(session.GetResultDocument(), nullptr);
}

// VR output ------------------------------------------------------------------------------------

/// A camera whose projection the VR tests never use; its parameter buffer holds 'VRMM'.
class TVRCamera final : public component_test::TTestPlugInObject<TVRCamera, ICameraMain, 16> {
public:
    // The renderer of these tests does not depend on the projection, so the methods are stubs;
    // what matters about this camera is the mode in its parameters.
    void SetTransform(const AffineMatrix&) override {}
    uint8_t UVToRay(const Vector2&, Vector3&, Vector3&) override { return 0; }
    uint8_t XYZToUV(const Vector3&, Vector2&, float&) override { return 0; }
    OSType GetPrimitiveID() override { return 0; }
    int32_t Clip3D(const TCameraClipValues&) override { return 0; }
    uint8_t ClipLine3D(const Vector3&, const Vector3&) override { return 0; }
};

/// What the VR exporter saw when it exported.
struct TVRExport {
    std::string path;
    // The two interface pointers serve only to be compared with the scene's and the cameras' own;
    // the record holds no reference for them.
    IUnknown* scene = nullptr;
    IUnknown* camera = nullptr;
    OSType mode = 0;
    std::string image;
};

/// The exporter 'VRM2': notes each export with the parameters it holds at that moment.
class TVRExporter final : public component_test::TTestPlugInObject<TVRExporter, I3DExporter, 512> {
public:
    // Declines the option dialog, and the methods for disk space and preview do nothing either, so
    // Export alone leaves a trace.
    uint8_t WantsOptionDialog(IUnknown*, IUnknown*) override { return 0; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    void NeedDiskSpace(const char*, IUnknown*, IUnknown*, int32_t*) override {}
    void Export(const char* path, IUnknown* scene, IUnknown*) override {
        TVRExport made;
        made.path = path;
        made.scene = scene;
        // The call brings just the path and the scene. The camera, mode and image name are
        // parameters of the component, and they are read during the call because the mode is
        // cleared again afterwards.
        TParamBlock& params = sComponent->GetParams();
        params.GetParam(kVRCameraParam, &made.camera);
        params.GetParam(kVRModeParam, &made.mode);
        // Room for the 255 characters of the 'c255' parameter and a closing zero; it starts out
        // zeroed, so a parameter that was not set reads as an empty name.
        char image[256] = {};
        params.GetParam(kVRImageParam, image);
        made.image = image;
        sExports.push_back(made);
    }
    uint8_t WantsPreview() override { return 0; }
    void PreviewSize(int16_t*, int16_t*) override {}
    void SetPreview(IUnknown*) override {}

    // Static because the component creates the exporter object and the finder below is a plain
    // function: neither could be given a pointer to the test's own data.
    static inline T3DExportComponent* sComponent = nullptr;
    static inline std::vector<TVRExport> sExports;
};

TEST(TRenderSession, AQueuedStillOfAVRCameraExportsItsSceneBesideTheImage) {
    struct Case {
        const char* name;
        OSType cameraMode; // the camera's 'VRMM'
        bool queue;
        bool exporter; // the application lists 'VRM2'
        int16_t failure;
        bool exports;
    };
    // An export needs a VR mode on the camera, a queue job and a listed exporter. Each of the last
    // three cases takes away one of them; a missing exporter is the only lack that raises a
    // failure.
    const Case kCases[] = {
        {"a VR camera in a queue job", kVRImageMode, true, true, 0, true},
        {"a camera without VR", 0, true, true, 0, false},
        {"a VR camera rendered from the menu", kVRImageMode, false, true, 0, false},
        {"a VR camera without the exporter", kVRImageMode, true, false, kNoVRExporterFailure, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TSessionEnvironment environment;
        TComponentRegistry& registry = *GetComponentRegistry();
        RegisterCameraFamily(registry);
        // The family must be registered before a component is added to it. The plus sign turns the
        // lambda into the plain function pointer that the registry keeps as a factory.
        registry.AddBuiltInComponent(
            kCameraFamily, "VR", 'vrca',
            +[](TComponentInfo*) -> TExternalComponent* {
                auto* camera = new TCameraComponent;
                camera->SetPlugInObject(static_cast<ICameraMain*>(new TVRCamera));
                return camera;
            },
            nullptr, nullptr, 0);
        // The entry goes into the parameter map before a camera is made from this component, so
        // that the SetParam further down finds a place for the mode.
        AppendParamEntry(*registry.FindComponent(kCameraFamily, 'vrca')->GetParamMap(), kVRModeParam, 'long');
        RegisterImportExportFamilies(registry);
        registry.AddBuiltInComponent(
            '3Dou', "VR", kVRExporterType,
            +[](TComponentInfo*) -> TExternalComponent* {
                auto* exporter = new T3DExportComponent;
                exporter->SetPlugInObject(static_cast<I3DExporter*>(new TVRExporter));
                return exporter;
            },
            nullptr, nullptr, 0);
        TComponentInfo* exporterInfo = registry.FindComponent('3Dou', kVRExporterType);
        AppendParamEntry(*exporterInfo->GetParamMap(), kVRCameraParam, 'ptr ');
        AppendParamEntry(*exporterInfo->GetParamMap(), kVRModeParam, 'long');
        AppendParamEntry(*exporterInfo->GetParamMap(), kVRImageParam, 'c255');
        // Made after its three parameters are in the map, since the session and the test exporter
        // both reach them through this component.
        auto* exporter = static_cast<T3DExportComponent*>(registry.NewComponent('3Dou', kVRExporterType));
        ASSERT_NE(exporter, nullptr);
        TVRExporter::sComponent = exporter;
        // The list is static and would still hold the export of an earlier case, which would spoil
        // the count.
        TVRExporter::sExports.clear();
        // A null finder stands for an application that lists no exporter. The plus makes the
        // lambda a function pointer, so that it can share the conditional with nullptr; the former
        // finder is kept to be put back at the end.
        const TExporterFinder previous = SetExporterFinder(
            c.exporter ? +[](OSType type) { return type == kVRExporterType ? TVRExporter::sComponent : nullptr; }
                       : nullptr);

        // The scene's cameras are VR cameras of the case's mode.
        TScene& scene = environment.Scene();
        // Makes sure that the scene has a camera to change; which one the render then uses is left
        // open, so all of them are changed.
        scene.CreateDefaultCamera(false, 'coni');
        TCameraComponent* vr = NewCameraComponent('vrca');
        ASSERT_NE(vr, nullptr);
        vr->GetParams().SetParam(kVRModeParam, &c.cameraMode);
        std::vector<IUnknown*> cameraObjects;
        // Cameras are numbered from 1, up to and including the count.
        for (int32_t i = 1; i <= scene.GetCameraCount(); ++i)
            if (auto* camera = dynamic_cast<TCameraNode*>(scene.GetCamera(i))) {
                camera->SetCameraComponent(vr);
                // Asks the node for the object it holds now instead of remembering the one in
                // `vr`, so the later comparison is right whether the node shares the component or
                // has its own.
                cameraObjects.push_back(camera->GetCameraComponent()->GetPlugInObject());
            }
        // Gives up the test's own reference once the nodes have been handed the camera.
        vr->Release();
        ASSERT_FALSE(cameraObjects.empty());

        const std::string image = environment.File("poster.png");
        TRenderSession session(&scene);
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, 30, 20, kPngType, image);
        TRenderProgress progress;
        progress.Reset();
        const std::optional<TFailure> failure = CatchRaisedFailure([&] {
            if (c.queue)
                session.RenderForQueue(&scene, settings, &progress, 0);
            else
                session.StartRender(settings, false, true, 0);
        });
        // No failure counts as 0, so one comparison serves the cases that raise and those that do
        // not.
        EXPECT_EQ(failure ? failure->Number() : 0, c.failure);
        EXPECT_EQ(TSessionEnvironment::CountWrongPixels(image, 30, 20), 0) << "the still is written first";
        // An assertion and not an expectation, since the first element is read below.
        ASSERT_EQ(TVRExporter::sExports.size(), c.exports ? 1u : 0u);
        if (c.exports) {
            // The scene goes beside the image, named as it is with "IVR", and names the image.
            const TVRExport& made = TVRExporter::sExports[0];
            // The extension of poster.png is replaced, not added to, and the folder stays the
            // same. The image parameter carries the bare name poster.png, which is enough because
            // the two files lie side by side.
            EXPECT_EQ(made.path, environment.File("poster.IVR"));
            EXPECT_EQ(made.scene, scene.GetExtensionInterface());
            // Any of the scene's cameras will do, as the test does not fix which one is current.
            EXPECT_NE(std::find(cameraObjects.begin(), cameraObjects.end(), made.camera), cameraObjects.end());
            EXPECT_EQ(made.mode, kVRImageMode);
            EXPECT_EQ(made.image, "poster.png");
        }
        // The exporter leaves its VR mode afterwards.
        OSType after = 1;
        // The variable began as 1, so the 0 has to come from the component. It is checked in all
        // four cases, including those where no export took place.
        exporter->GetParams().GetParam(kVRModeParam, &after);
        EXPECT_EQ(after, 0u);
        // The finder goes first and the component last: in between nothing can hand out a pointer
        // to an exporter that has been released.
        SetExporterFinder(previous);
        TVRExporter::sComponent = nullptr;
        exporter->Release();
    }
}

} // namespace

}  // namespace TRenderSessionTestFile
