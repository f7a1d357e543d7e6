/*
 * Checks when a tool tip appears and disappears, without real time or a real mouse. A test sets
 * the cursor on the headless platform, hands over a tip, moves the virtual clock by ticks and
 * calls DoIdle so that the behaviour looks at both. The outcome is read from the platform's
 * recorded calls, filtered by their prefix. The last test goes through the application instead of
 * calling the behaviour directly.
 */
#include "framework/KToolTipBehavior.h"

#include "framework/KApplication.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KToolTipBehaviorTestFile {

using namespace window_test;

namespace {

// The virtual clock for the test's lifetime, at tick 1000.
class TVirtualClock {
public:
    // One tick is 16 clock units here. The start must not be tick 0, because tests pass
    // TickCount() as a tip's start and a start of 0 means show at once.
    TVirtualClock() { winapi::UseVirtualClock(1000 * 16); }
    // The clock is process-wide, so without this later tests would run on a clock that stands
    // still.
    ~TVirtualClock() { winapi::UseSystemClock(); }
};

void AdvanceTicks(uint32_t ticks) {
    // Widened before multiplying, so a large tick count cannot wrap at 32 bits. 31 ticks move the
    // clock by 496 units.
    winapi::AdvanceClock(uint64_t{ticks} * 16);
}

class KToolTipBehaviorTest : public ::testing::Test {
protected:
    std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> calls;
        // The record is not cleared here, so counts add up over a test. That is why tests note
        // Hidden() first and then expect one more.
        for (const std::string& call : fWorld.Platform().ToolTipCalls())
            if (call.starts_with(prefix)) calls.push_back(call);
        return calls;
    }
    size_t Shown() { return Calls("ShowToolTip").size(); }
    size_t Hidden() { return Calls("HideToolTip").size(); }

    // Declared first so that it is built before the world and the behaviour and destroyed after
    // them; both then live entirely on virtual time.
    TVirtualClock fClock;
    TWindowWorld fWorld;
    KToolTipBehavior fTips;
    // Top, left, bottom, right, whereas SetMouse takes horizontal before vertical. Bottom and
    // right are exclusive, so the last point inside is {179, 119}.
    const Rect16 kArea{100, 100, 120, 180};
};

} // namespace

TEST_F(KToolTipBehaviorTest, ATipWithAStartTickShowsOnlyAfterMoreThanThirtyTicksWithTheCursorInside) {
    fWorld.Platform().SetMouse({110, 105});
    const uint32_t start = TickCount();
    fTips.SetToolTip(nullptr, kArea, TString63("Move"), start);
    EXPECT_TRUE(fTips.IsPending());
    // Exactly 30 ticks is still too early; the delay must be exceeded.
    AdvanceTicks(30);
    fTips.DoIdle(0);
    EXPECT_EQ(0u, Shown());

    fWorld.Platform().SetMouse({10, 10}); // outside the area
    // Now 31 ticks have passed, so only the cursor's position holds the tip back.
    AdvanceTicks(1);
    fTips.DoIdle(0);
    EXPECT_EQ(0u, Shown());

    fWorld.Platform().SetMouse({179, 119}); // the last pixel inside
    // The clock is not moved again: the delay ran out while the cursor was outside, and entering
    // the area is enough.
    fTips.DoIdle(0);
    EXPECT_EQ(std::vector<std::string>{"ShowToolTip -1 -1 Move"}, Calls("ShowToolTip"));
    EXPECT_FALSE(fTips.IsPending());
}

TEST_F(KToolTipBehaviorTest, HandingOverTheSameTipAgainDoesNotRestartTheDelay) {
    fWorld.Platform().SetMouse({110, 105});
    fTips.SetToolTip(nullptr, kArea, TString63("Move"), TickCount());
    AdvanceTicks(20);
    fTips.SetToolTip(nullptr, kArea, TString63("Move"), TickCount());
    // 20 + 11 makes 31 ticks since the first call but only 11 since the second, so the tip shows
    // only if the first start was kept.
    AdvanceTicks(11);
    fTips.DoIdle(0);
    EXPECT_EQ(1u, Shown());

    // Another area is a new tip: the shown one goes and the delay starts again.
    const Rect16 other{0, 0, 200, 200};
    const size_t hidden = Hidden();
    fTips.SetToolTip(nullptr, other, TString63("Rotate"), TickCount());
    EXPECT_EQ(hidden + 1, Hidden());
    AdvanceTicks(31);
    fTips.DoIdle(0);
    EXPECT_EQ(2u, Shown());
    EXPECT_EQ("ShowToolTip -1 -1 Rotate", Calls("ShowToolTip").back());
}

TEST_F(KToolTipBehaviorTest, ATipWithoutStartTickShowsAtOnceAndGoesWhenTheCursorLeaves) {
    fWorld.Platform().SetMouse({110, 105});
    fTips.SetToolTip(nullptr, kArea, TString63("Now"), 0);
    EXPECT_EQ(1u, Shown());
    EXPECT_FALSE(fTips.IsPending());
    const size_t hidden = Hidden();
    fTips.DoIdle(0); // still inside
    EXPECT_EQ(hidden, Hidden());
    // One pixel left of the area, whose left edge is 100.
    fWorld.Platform().SetMouse({99, 105});
    fTips.DoIdle(0);
    EXPECT_EQ(hidden + 1, Hidden());
    fTips.DoIdle(0); // nothing more to hide
    EXPECT_EQ(hidden + 1, Hidden());
}

TEST_F(KToolTipBehaviorTest, TheAllZeroRectangleIsAlwaysANewTip) {
    fWorld.Platform().SetMouse({110, 105});
    fTips.SetToolTip(nullptr, {}, TString63("A"), 0);
    // Same rectangle as the call before, which for an ordinary area would count as the same tip;
    // here it must show a second time.
    fTips.SetToolTip(nullptr, {}, TString63("B"), 0);
    EXPECT_EQ(2u, Shown());
}

TEST_F(KToolTipBehaviorTest, AViewsAreaIsTakenToTheScreen) {
    auto window = NewListedWindow({100, 200, 300, 500}, "tools");
    window->Open();
    // The window's top left is at 100 down and 200 across, so 10 becomes 110 and 20 becomes 220.
    fTips.SetToolTip(window.get(), {10, 20, 30, 40}, TString63("Tool"), TickCount());
    EXPECT_EQ((Rect16{110, 220, 130, 240}), fTips.GetScreenRect()); // moved by the window's place
    EXPECT_EQ(window.get(), fTips.GetView());
    window.reset();
    EXPECT_EQ(nullptr, fTips.GetView()); // a view that goes is forgotten
}

TEST_F(KToolTipBehaviorTest, TurningTipsOnRestartsTheDelay) {
    fWorld.Platform().SetMouse({110, 105});
    fTips.SetToolTip(nullptr, kArea, TString63("Move"), TickCount());
    AdvanceTicks(25);
    // The delay counts from here: the first DoIdle comes 50 ticks after the tip was set but only
    // 25 after this call, and 6 more make 31.
    fTips.EnableTips(true);
    AdvanceTicks(25);
    fTips.DoIdle(0);
    EXPECT_EQ(0u, Shown());
    AdvanceTicks(6);
    fTips.DoIdle(0);
    EXPECT_EQ(1u, Shown());
}

TEST_F(KToolTipBehaviorTest, TheApplicationHandsTipsOnOnlyWhileTipsAreOn) {
    KApplication& application = fWorld.Application();
    application.ShowToolTip(nullptr, kArea, TString63("None"), 0); // no behaviour yet
    auto* tips = new KToolTipBehavior;
    application.AddBehavior(tips);
    application.SetToolTipsOn(false);
    application.ShowToolTip(nullptr, kArea, TString63("Off"), 0);
    // Covers both calls so far, the one without a behaviour and the one with tips off. Neither is
    // kept for later: after tips are turned on, only "On" is shown.
    EXPECT_EQ(0u, Shown());
    application.SetToolTipsOn(true);
    application.ShowToolTip(nullptr, kArea, TString63("On"), 0);
    EXPECT_EQ(std::vector<std::string>{"ShowToolTip -1 -1 On"}, Calls("ShowToolTip"));
    const size_t hidden = Hidden();
    // Deactivating the application must take down the tip that is showing, though the cursor was
    // never moved.
    application.SetActive(false, false);
    EXPECT_EQ(hidden + 1, Hidden());
}

}  // namespace KToolTipBehaviorTestFile
