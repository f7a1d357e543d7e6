#include "framework/KTracker.h"

#include "framework/KView.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

TEST(KTracker, StartsAtItsPointAndDrawsOnItsViewsPortOrTheScreen) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow({0, 0, 100, 100});
    window->Open();
    KTracker onScreen(1500, nullptr, false, false, nullptr, nullptr, nullptr, {3, 4});
    EXPECT_TRUE(onScreen.IsMouseCommand());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetAnchor());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetPrevious());
    EXPECT_EQ((Point32{3, 4}), onScreen.GetCurrent());
    EXPECT_EQ(kTrackBegin, onScreen.GetPhase());
    EXPECT_EQ(world.Platform().GetScreenPort(), onScreen.GetPort());
    KTracker inWindow(1500, nullptr, false, false, nullptr, window.get(), nullptr, {3, 4});
    EXPECT_EQ(window->GetWindowPeer()->GetPort(), inWindow.GetPort());
}

TEST(KTracker, ADragReleasedOutsideItsViewGivesNoCommand) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow({0, 0, 100, 100});
    window->Open();
    KTracker tracker(1500, nullptr, false, false, nullptr, window.get(), nullptr, {3, 4});
    KTracker onScreen(1500, nullptr, false, false, nullptr, nullptr, nullptr, {3, 4});
    struct Case {
        KTracker* tracker;
        int32_t phase;
        Point32 current;
        bool goesOn;
    };
    const Case kCases[] = {
        {&tracker, kTrackEnd, {50, 50}, true},   {&tracker, kTrackEnd, {100, 100}, true}, // edges included
        {&tracker, kTrackEnd, {101, 50}, false}, {&tracker, kTrackContinue, {500, 500}, true},
        {&onScreen, kTrackEnd, {50, 50}, false}, {&onScreen, kTrackBegin, {50, 50}, true},
    };
    for (const Case& c : kCases) {
        Point32 anchor{3, 4}, previous = anchor, current = c.current;
        KCommand* next = c.tracker->TrackMouse(c.phase, anchor, previous, current, true);
        EXPECT_EQ(c.goesOn ? c.tracker : nullptr, next)
            << c.phase << " " << c.current.v << "," << c.current.h;
    }
}
