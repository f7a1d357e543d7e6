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
