// Tests of a frame rendered on worker threads: how many workers render, that each renders on a
// clone of its own and ends it once, that the result equals a render on one thread, how failed
// tiles are tried again, and that a frame still renders when no worker can start.
#include "rendering/TRenderSession.h"

#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderThreadPool.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace RenderFrameTestFile {

namespace {

using namespace session_test;

// Renders a small still under a given processor count and checks how the work was shared out.
// `Render` sets up the threading, a scene and a session, lets the renderer record its tiles,
// clones and ended renders in the shared `gLog`, and copies that record into a `TRun` once the
// session is gone. The tests then compare these results, and some make a tile fail through the
// `onTile` hook. The last test puts a recording node into the scene instead, to see on which
// thread its caches are filled.
constexpr OSType kPngType = 0x504E4700; // 'PNG' and a zero byte
constexpr int16_t kTileFailure = 77;

/// 300 x 200 pixels: 5 x 4 tiles.
constexpr int16_t kWidth = 300, kHeight = 200;
// Tiles are 64 pixels square, those at the edges cut short: 300 / 64 rounds up to 5 columns and
// 200 / 64 to 4 rows, which makes 20. It must change with the frame size.
constexpr size_t kTiles = 20;
// Lies on the 64-pixel grid and wholly inside the frame, so it equals one full tile exactly.
const Rect16 kFailingTile{64, 128, 128, 192};

/// What one render did.
struct TRun {
    std::optional<TFailure> failure;
    std::vector<uint8_t> file;
    int clones = 0;
    int renderers = 0;                    // objects that ended a render
    // This flag and the next start true and are only ever cleared, so they also hold when no
    // renderer was recorded. They mean something only together with a check of `renderers`.
    bool everyRendererEndedOnce = true;
    bool everyRendererOnOneThread = true;
    // Serials of the renderers that rendered at least one tile; a worker that got none is missing
    // here but still counts in `renderers`.
    std::set<int> renderingSerials;
    std::vector<Rect16> tiles;
    bool severalProcessorsAfter = true;
};

/// Renders the 300 x 200 still to `name` in a session of its own (a queue job when `queue`),
/// with "NUMBER_OF_PROCESSORS" set to `processors` for the duration.
TRun Render(const char* processors, const char* name, std::function<void(const Rect16&, int)> onTile = nullptr,
            bool queue = false) {
    // Comes first, so that the processor count is in force before the environment and the session
    // are made, and until both are gone.
    OSThreadingScope threading(processors);
    TSessionEnvironment environment;
    gLog.onTile = std::move(onTile);
    TRun run;
    const std::string path = environment.File(name);
    {
        // The block ends the session before the file and the log are read.
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kPngType, path);
        TRenderProgress progress;
        progress.Reset();
        // A failure is kept as a result instead of leaving the function, so the log of a failed
        // render can be examined as well.
        run.failure = CatchRaisedFailure([&] {
            if (queue)
                session.RenderForQueue(&environment.Scene(), settings, &progress, 0);
            else
                session.StartRender(settings, false, true, 0);
        });
        // Has to be read while the session still exists, and is read after a failed render too.
        run.severalProcessorsAfter = session.GetRenderSettings().GetUseSeveralProcessors();
    }
    run.file = FileBytes(path);
    run.clones = gLog.clones;
    run.tiles = gLog.Rects();
    // Guards the containers of the log that are read directly below.
    std::lock_guard<std::mutex> hold(gLog.mutex);
    run.renderers = int(gLog.endRenders.size());
    // The log maps each serial to its number of ended renders. Counts of 1 and 2 for two serials
    // give `renderers` 2 and clear the flag.
    for (const auto& [serial, calls] : gLog.endRenders) run.everyRendererEndedOnce &= calls == 1;
    for (const TRenderedTile& tile : gLog.tiles) run.renderingSerials.insert(tile.serial);
    for (const auto& [serial, threads] : gLog.threadsOfSerial) run.everyRendererOnOneThread &= threads.size() == 1;
    return run;
}

/// Each tile of the frame exactly once (in any order).
bool EveryTileOnce(std::vector<Rect16> tiles) {
    // With exactly 20 tiles and no two alike, none can be missing, given that the renderer is only
    // handed tiles of the grid.
    if (tiles.size() != kTiles) return false;
    // Sorting by top and left brings equal tiles next to each other, which the search for equal
    // neighbours depends on.
    std::sort(tiles.begin(), tiles.end(), [](const Rect16& a, const Rect16& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return std::adjacent_find(tiles.begin(), tiles.end()) == tiles.end();
}

/// The tiles without repetitions.
std::vector<Rect16> Distinct(const std::vector<Rect16>& tiles) {
    // Keeps the first of each in the order rendered: A, B, A, C becomes A, B, C. The search is
    // linear for every tile, which is fine for a few dozen.
    std::vector<Rect16> distinct;
    for (const Rect16& tile : tiles)
        if (std::find(distinct.begin(), distinct.end(), tile) == distinct.end()) distinct.push_back(tile);
    return distinct;
}

TEST(RenderFrame, FourProcessorsRenderTheSameImageAsOneThreadEachWorkerOnItsOwnClone) {
    const TRun one = Render("1", "one.png");
    ASSERT_FALSE(one.failure);
    EXPECT_EQ(one.clones, 0) << "one thread renders on the settings' renderer";
    EXPECT_EQ(one.renderers, 1);
    EXPECT_TRUE(EveryTileOnce(one.tiles));

    // A tile that fails once is rendered again; the workers go on.
    const TRun four = Render("4", "four.png", [](const Rect16& rect, int attempt) {
        // Fails the first attempt only, so the second one succeeds and the frame can be completed.
        if (rect == kFailingTile && attempt == 1) Failure(kTileFailure);
    });
    ASSERT_FALSE(four.failure);
    ASSERT_FALSE(one.file.empty());
    EXPECT_EQ(four.file, one.file) << "byte for byte";
    EXPECT_EQ(four.clones, 4);
    EXPECT_EQ(four.renderers, 4) << "every worker ended its clone";
    EXPECT_TRUE(four.everyRendererEndedOnce);
    EXPECT_TRUE(four.everyRendererOnOneThread);
    // Every tile, the failed one at least twice (handed out again when the scan has passed it,
    // it moves the scan back: the tiles after it may be rendered again).
    EXPECT_TRUE(EveryTileOnce(Distinct(four.tiles)));
    // A failed attempt is logged too, so one failure and its repetition make two. It is a lower
    // bound because a tile may be rendered again after the scan moves back.
    EXPECT_GE(std::count(four.tiles.begin(), four.tiles.end(), kFailingTile), 2);
    // Serial 1 belongs to the settings' own renderer, which must not render while clones do the
    // work.
    for (int serial : four.renderingSerials) EXPECT_NE(serial, 1) << "only clones render on workers";
}

TEST(RenderFrame, ATileFailingAFourthTimeEndsTheRenderWithItsFailure) {
    struct Case {
        const char* name;
        const char* processors;
        bool debugSwitch;
        // Expected tries of the failing tile: the first and three repetitions make 4, but a single
        // one with the debug switch on.
        long attempts;
        int renderers;
    };
    const Case kCases[] = {
        {"one thread", "1", false, 4, 1},
        {"one thread, debug.dbg: the first failure", "1", true, 1, 1},
        {"four workers", "4", false, 4, 4},
    };
    for (const Case& c : kCases) {
        SetFailureDebugFlag(c.debugSwitch);
        // Ignores the attempt number, so the tile fails however often it is tried.
        const TRun run = Render(c.processors, "failing.png", [](const Rect16& rect, int) {
            if (rect == kFailingTile) Failure(kTileFailure, 5);
        });
        // Reset before the assertions, because a failing `ASSERT_TRUE` leaves the test at once and
        // would leave the switch on for later tests.
        SetFailureDebugFlag(false);
        ASSERT_TRUE(run.failure) << c.name;
        EXPECT_EQ(run.failure->Number(), kTileFailure) << c.name;
        EXPECT_EQ(run.failure->Message(), 5) << c.name;
        // Exact for four workers too: the tries are counted per tile over the whole frame, not per
        // worker.
        EXPECT_EQ(std::count(run.tiles.begin(), run.tiles.end(), kFailingTile), c.attempts) << c.name;
        EXPECT_EQ(run.renderers, c.renderers) << c.name << ": every thread ended its renderer";
        EXPECT_TRUE(run.everyRendererEndedOnce) << c.name;
        EXPECT_TRUE(run.file.empty()) << c.name << ": nothing written";
    }
}

TEST(RenderFrame, OneProcessorWithTheForceSwitchRendersOnTwoWorkers) {
    SetForceSMPSwitch(true);
    const TRun run = Render("1", "forced.png");
    // Switched off before the first assertion, which may leave the test.
    SetForceSMPSwitch(false);
    ASSERT_FALSE(run.failure);
    EXPECT_EQ(run.clones, 2);
    EXPECT_EQ(run.renderers, 2);
    EXPECT_TRUE(EveryTileOnce(run.tiles));
}

TEST(RenderFrame, AtMostEightWorkersRenderHoweverManyProcessorsAreCounted) {
    const TRun run = Render("12", "twelve.png");
    ASSERT_FALSE(run.failure);
    // Twelve processors are counted, yet the number of clones stops at the limit.
    EXPECT_EQ(run.clones, kMaxRenderThreads);
    EXPECT_EQ(run.renderers, kMaxRenderThreads);
    EXPECT_TRUE(run.everyRendererEndedOnce);
    EXPECT_TRUE(EveryTileOnce(run.tiles));
}

TEST(RenderFrame, WorkersAreNotUsedWhenTheRendererOrTheSettingsSayNo) {
    gLog.threads = false;
    {
        OSThreadingScope threading("4");
        TSessionEnvironment environment;
        // Set again now that the environment exists, so the value is surely false when the session
        // starts.
        gLog.threads = false;
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kPngType, environment.File("single.png"));
        EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
        EXPECT_EQ(gLog.clones, 0) << "a renderer that cannot share the frame renders it alone";
        // Swaps the reason: the renderer now allows threads and only the setting forbids them. The
        // clone count runs on from the first render, so 0 covers both.
        gLog.threads = true;
        settings.SetUseSeveralProcessors(false);
        EXPECT_NO_FAILURE(session.StartRender(settings, false, true, 0));
        EXPECT_EQ(gLog.clones, 0) << "'ESMP' off";
    }
}

TEST(RenderFrame, WhenNoWorkerCanStartTheFrameRendersOnTheRenderProcess) {
    // Replaces the function that starts workers with one that raises a failure each time; the
    // `return` is there only for the signature. The former starter is kept, since the replacement
    // would otherwise stay in force for later tests.
    const WorkerStarter previous = SetWorkerStarter([](size_t, OSThreadCallback, void*, TCallMarshaller*) {
        Failure(-1);
        return OSThreadId{0};
    });
    // Rendered as a queue job, unlike the other calls of `Render`.
    const TRun run = Render("4", "refused.png", nullptr, true);
    SetWorkerStarter(previous);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(run.clones, 0);
    EXPECT_EQ(run.renderers, 1);
    EXPECT_TRUE(EveryTileOnce(run.tiles));
    EXPECT_FALSE(run.severalProcessorsAfter) << "later frames do not try workers again";
    EXPECT_FALSE(run.file.empty());
}


/// An object node that records the threads on which it computes its box and shading summary.
class ThreadRecordingObject final : public TObjectNode {
public:
    TTreeItem* Clone(int32_t mode, TMasterMap*) override {
        // The copy starts with an empty thread list of its own.
        auto* copy = new ThreadRecordingObject;
        CopyFrom(static_cast<int16_t>(mode), copy);
        return copy;
    }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    void GetBoundingBox(BBox3& box, int32_t) override {
        Record();
        box = {{-1, -1, -1}, {1, 1, 1}};
    }
    void ComputeShadingSummary(TShadingSummary& summary) override {
        // Records first, then leaves the real work to the base class, so the summary is the usual
        // one.
        Record();
        TObjectNode::ComputeShadingSummary(summary);
    }
    void DeletingDestructor(uint32_t flags) override {
        // Bit 0 of the flags decides whether the memory is freed along with the object; without it
        // only the destructor runs.
        if (flags & 1)
            delete this;
        else
            this->~ThreadRecordingObject();
    }

    std::mutex mutex;
    std::vector<std::thread::id> threads;

private:
    void Record() {
        // Locked because the point of the test is that any thread might call, and two could do so
        // at once.
        std::lock_guard<std::mutex> hold(mutex);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(RenderFrame, NodeCachesAreComputedOnTheRenderProcessBeforeTheWorkersStart) {
    OSThreadingScope threading("4");
    TSessionEnvironment environment;
    auto* node = new ThreadRecordingObject;
    // The node must be in the tree before the render starts, or nothing would ask for its box or
    // summary.
    TTreeItem::InsertChild(environment.Scene().GetTreeRoot(), node);
    const std::string path = environment.File("prepared.png");
    {
        TRenderSession session(&environment.Scene());
        TRenderSettings settings;
        TSessionEnvironment::StillSettings(settings, kWidth, kHeight, kPngType, path);
        const auto failure = CatchRaisedFailure([&] { session.StartRender(settings, false, true, 0); });
        ASSERT_FALSE(failure);
    }
    std::vector<std::thread::id> threads;
    {
        std::lock_guard<std::mutex> hold(node->mutex);
        threads = node->threads;
    }
    // One entry comes from `GetBoundingBox` and one from `ComputeShadingSummary`. A worker
    // computing either would add an entry or leave another thread's id.
    ASSERT_EQ(threads.size(), 2u) << "the box and the summary, each computed once";
    for (const std::thread::id& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
    // Both stay cached: a worker asking now would only read them.
    node->GetCachedBoundingBox(false);
    node->GetShadingSummary();
    // Still two: a third entry would mean that one of the calls above had computed its value anew.
    EXPECT_EQ(node->threads.size(), 2u);
}

} // namespace

}  // namespace RenderFrameTestFile
