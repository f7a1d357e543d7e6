// The about box: with idle steps 32 ticks apart the credits move 17 pixels a step, stop at the
// end of the scroll range and start again from the top on the next step; the first step only
// starts the clock and credits outside a scroll view stay still; a click posts a tracker that
// drags the credits; both about windows of the program's resources scroll their credits through
// the window's idle calls, show the hand cursor 9403 over them and close with OK; a window that
// is missing or cannot run modally fails with -5 and is not left open.
#include "controls/KAboutDialog.h"

#include "controls/KScrollView.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/TableTestSupport.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KTracker.h"
#include "framework/KViewServer.h"
#include "framework/KIconCache.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KAboutDialogTestFile {

namespace {

/// 32 ticks of 16 ms.
constexpr uint64_t kIdleInterval = 32 * 16;

/// A recording peer that also keeps the vertical distances it scrolls pixels by.
class TScrollingPeer final : public view_test::TRecordingPeer {
public:
    void ScrollRect(const Rect16&, int16_t, int16_t dv) override { fScrolled.push_back(dv); }
    std::vector<int32_t> fScrolled;
};

/// The virtual clock and a shown window holding a scroll view of 100 x 200 whose credits are
/// `creditsHeight` high (the scroll limit is that less 100).
struct TCreditsScene {
    winapi::testing::VirtualClockScope clock{1000000};
    THeadlessPlatform platform{"/nowhere/tessera"};
    TScrollingPeer* peer = new TScrollingPeer;
    std::unique_ptr<KWindow> window{new KWindow};
    table_test::TPostLogPane* pane = new table_test::TPostLogPane;
    KScrollView* scroller = new KScrollView;
    KScrollingCredits* credits = new KScrollingCredits;

    explicit TCreditsScene(int32_t creditsHeight) {
        peer->SetPort(new control_test::TControlPort);
        window->SetWindowPeer(peer);
        window->SetFrame({0, 0, 240, 320}, false, false);
        window->ComputeOrigin();
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        scroller->InitView(nullptr, pane, {10, 10}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        credits->InitView(nullptr, scroller, {0, 0}, {creditsHeight, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        credits->DoPostCreate(nullptr);
    }
    /// The scroll position after each of `steps` steps 32 ticks apart.
    std::vector<int32_t> Steps(int steps) {
        std::vector<int32_t> positions;
        for (int i = 0; i < steps; ++i) {
            credits->ScrollCredits();
            positions.push_back(scroller->GetTranslation().v);
            winapi::AdvanceClock(kIdleInterval);
        }
        return positions;
    }
};

TEST(KScrollingCredits, StepsOf32TicksMove17PixelsAndStartAgainAtTheTopAfterTheEnd) {
    struct Case {
        int32_t creditsHeight;
        std::vector<int32_t> positions;
    };
    const Case cases[] = {
        // Limit 50: the first step starts the clock, 17 a step after it, the end holds once.
        {150, {0, 17, 34, 50, 17, 34, 50, 17}},
        // Limit 34 is reached exactly: the next step is the jump to the top and 17 more.
        {134, {0, 17, 34, 17, 34, 17}},
        // Shorter than the scroll view: nothing to scroll, and nothing breaks.
        {60, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TCreditsScene scene(c.creditsHeight);
        const std::vector<int32_t> positions = scene.Steps(int(c.positions.size()));
        EXPECT_EQ(c.positions, positions) << "credits " << c.creditsHeight << " high";
        // Every move is drawn by scrolling the pixels up by it; the jump to the top is not drawn.
        std::vector<int32_t> drawn;
        for (size_t i = 1; i < positions.size(); ++i)
            if (const int32_t moved = positions[i] < positions[i - 1] ? positions[i] : positions[i] - positions[i - 1])
                drawn.push_back(-moved);
        EXPECT_EQ(drawn, scene.peer->fScrolled);
    }
}

TEST(KScrollingCredits, TheDistanceFollowsTheTimeSinceThePreviousStepAndLosesFractions) {
    TCreditsScene scene(1000);
    scene.credits->ScrollCredits();
    const uint32_t started = scene.credits->GetLastTick();
    EXPECT_NE(0u, started);
    struct Step {
        uint64_t ticks;
        int32_t moved;
    };
    // 32 pixels per 60 ticks: a step under 2 ticks is lost, 60 ticks make 32, 90 make 48.
    const Step steps[] = {{1, 0}, {1, 0}, {2, 1}, {60, 32}, {90, 48}, {3, 1}};
    uint64_t elapsed = 0;
    for (const Step& step : steps) {
        const int32_t before = scene.scroller->GetTranslation().v;
        winapi::AdvanceClock(step.ticks * 16);
        elapsed += step.ticks;
        scene.credits->ScrollCredits();
        EXPECT_EQ(step.moved, scene.scroller->GetTranslation().v - before) << step.ticks << " ticks";
        EXPECT_EQ(started + elapsed, scene.credits->GetLastTick()) << "the clock moves on at every step";
    }
}

TEST(KScrollingCredits, OutsideAScrollViewNothingHappens) {
    TCreditsScene scene(150);
    auto* loose = new KScrollingCredits;
    loose->InitView(nullptr, scene.pane, {120, 10}, {150, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    loose->DoPostCreate(nullptr);
    winapi::AdvanceClock(kIdleInterval);
    loose->ScrollCredits();
    EXPECT_EQ(0u, loose->GetLastTick()) << "not even the clock starts";
    EXPECT_EQ((Point32{}), loose->GetTranslation());
    EXPECT_EQ((Point32{}), scene.scroller->GetTranslation());
}

TEST(KScrollingCredits, AClickPostsATrackerThatDragsTheCreditsInTheirScrollView) {
    TCreditsScene scene(150);
    EXPECT_EQ(kHandCursor, scene.credits->GetCursorID());
    EXPECT_TRUE(scene.credits->WantsCursor());
    KEvent click(nullptr);
    EXPECT_TRUE(scene.credits->DoMouseDown({40, 40}, click, nullptr));
    ASSERT_EQ(1u, scene.pane->fPosted.size());
    auto* tracker = dynamic_cast<KAutoScrollTracker*>(scene.pane->fPosted[0].get());
    ASSERT_NE(nullptr, tracker);
    EXPECT_EQ(scene.scroller, tracker->GetScroller());
    // Dragging up by 30 scrolls the credits on by 30; past the end the range stops it.
    Point32 anchor{40, 40}, previous{40, 40}, current{10, 40};
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_EQ(30, scene.scroller->GetTranslation().v);
    anchor = previous = {40, 40};
    current = {-60, 40};
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_EQ(50, scene.scroller->GetTranslation().v);
}

/// The headless world on the virtual clock with the program's resources and classes.
struct TAboutScene {
    winapi::testing::VirtualClockScope clock{1000000};
    window_test::TWindowWorld world;
    pixel_test::TPixelTestPlatform pixels; // outlives the icon cache's pixel maps
    TResourceChain chain{{}};

    TAboutScene() {
        world.Platform().SetPortMaker([] { return new THeadlessPort; });
        RegisterStandardControls();
        chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        // The logo's icon cache needs pixel maps, which the headless platform does not make: it
        // is made while the pixel platform stands in front, which then steps back.
        GetIconCache();
        SetPlatform(&world.Platform());
    }
    ~TAboutScene() { FreeIconCache(); }
};

TEST(KAboutDialog, EachAboutWindowScrollsItsCreditsOnIdleAndClosesWithOK) {
    EXPECT_EQ(kAboutBoxView, AboutBoxViewFor(8));
    EXPECT_EQ(kDeepAboutBoxView, AboutBoxViewFor(16));
    for (int16_t viewId : {kAboutBoxView, kDeepAboutBoxView}) {
        SCOPED_TRACE(viewId);
        TAboutScene scene;
        EXPECT_TRUE(bool(GetResource('CURS', kHandCursor))) << "the credits' cursor";
        bool shown = false;
        scene.world.Application().PostEvent(new window_test::TTestEvent([&] {
            auto* window = dynamic_cast<KAboutDialog*>(scene.world.Platform().GetFrontWindow());
            ASSERT_NE(nullptr, window);
            shown = true;
            auto* credits = dynamic_cast<KScrollingCredits*>(window->FindSubView(kCreditsViewId));
            ASSERT_NE(nullptr, credits);
            EXPECT_EQ(kHandCursor, credits->GetCursorID());
            auto* scroller = dynamic_cast<KScrollView*>(credits->GetScroller(false));
            ASSERT_NE(nullptr, scroller);
            const int32_t limit = scroller->GetScrollLimit().v;
            ASSERT_GT(limit, 2 * 17) << "credits longer than their view";
            ASSERT_GE(window->GetIdleFrequency(), 1);
            ASSERT_LE(window->GetIdleFrequency(), 32);
            // Phase 0 scrolls nothing; phase 1 starts the clock, then 17 a step to the end.
            window->HandleIdle(0);
            window->HandleIdle(1);
            EXPECT_EQ(0, scroller->GetTranslation().v);
            int32_t expected = 0;
            for (int step = 0; expected < limit; ++step) {
                winapi::AdvanceClock(kIdleInterval);
                window->HandleIdle(1);
                expected = std::min(expected + 17, limit);
                ASSERT_EQ(expected, scroller->GetTranslation().v) << "step " << step;
            }
            winapi::AdvanceClock(kIdleInterval);
            window->HandleIdle(1);
            EXPECT_EQ(17, scroller->GetTranslation().v) << "back at the top, and on from there";
            window->DismissDialog(kOKItem, false);
        }));
        const size_t windows = GetWindowList().Count();
        RunModalWindowById(viewId);
        EXPECT_TRUE(shown);
        EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow()) << "closed";
        EXPECT_EQ(windows, size_t(GetWindowList().Count()));
    }
}

TEST(KAboutDialog, AWindowThatIsMissingOrCannotRunModallyFailsWithMinus5AndIsNotLeftOpen) {
    // 5049 is missing; the progress dialog 4001 has no dialog behaviour to run it.
    for (int16_t viewId : {int16_t(5049), int16_t(4001)}) {
        SCOPED_TRACE(viewId);
        TAboutScene scene;
        EXPECT_FAILURE(RunModalWindowById(viewId), -5);
        EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow());
        EXPECT_EQ(0, GetWindowList().Count());
    }
}

} // namespace

} // namespace KAboutDialogTestFile
