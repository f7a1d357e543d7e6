// Tests of the virtual screen: size choice, drawn rectangles and the flush to the presenter.
#include "platform/winapi/VirtualScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace VirtualScreenTestFile {

namespace {

// Keeps a copy of the rectangles from the latest Present call, since assign replaces the earlier
// ones, and counts cursor announcements.
class RecordingPresenter : public winapi::ScreenPresenter {
public:
    void Present(const winapi::ScreenRect* rects, size_t count) override {
        presented.assign(rects, rects + count);
    }
    void CursorChanged() override { ++cursorChanges; }
    std::vector<winapi::ScreenRect> presented;
    int cursorChanges = 0;
};

class Screen : public testing::Test {
protected:
    void SetUp() override {
        winapi::InitScreen(100, 50);
        winapi::SetScreenPresenter(&fPresenter);
        // A fresh screen counts as wholly drawn, so this flush empties the list. Without it the
        // full 100x50 rectangle would show up in the results of the tests below.
        winapi::FlushScreen();
    }
    void TearDown() override {
        // The screen outlives each test but fPresenter dies with the fixture, so it is detached
        // before the screen is set up again.
        winapi::SetScreenPresenter(nullptr);
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }
    RecordingPresenter fPresenter;
};

TEST_F(Screen, StartsBlackAndAllDrawn) {
    winapi::InitScreen(4, 3);
    // Index 11 is the last pixel of a 4x3 screen: 4 * 3 - 1.
    EXPECT_EQ(0u, winapi::ScreenPixels()[11]);
    winapi::ScreenRect rects[2];
    ASSERT_EQ(1u, winapi::DrawnRects(rects, 2));
    EXPECT_EQ((winapi::ScreenRect{0, 0, 4, 3}), rects[0]);
}

TEST_F(Screen, FlushHandsTheClippedDrawnRectanglesOver) {
    // Right and bottom are exclusive and get cut to the 100x50 screen, which gives {90, 40, 100,
    // 50}.
    winapi::MarkDrawn({90, 40, 120, 60});
    winapi::MarkDrawn({10, 10, 20, 20});
    winapi::MarkDrawn({12, 12, 14, 14}); // inside the last one
    winapi::MarkDrawn({-5, 0, 0, 10});   // off the screen
    winapi::FlushScreen();
    EXPECT_EQ((std::vector<winapi::ScreenRect>{{90, 40, 100, 50}, {10, 10, 20, 20}}), fPresenter.presented);
    winapi::ScreenRect rects[1];
    EXPECT_EQ(0u, winapi::DrawnRects(rects, 1)) << "forgotten after the flush";
}

TEST_F(Screen, ManyRectanglesMergeIntoTheirBounds) {
    // Marks 100 separate single pixels, more than the 64 rectangles allowed below. Rows wrap at
    // 50, so i = 70 marks {70, 20, 71, 21}.
    for (int i = 0; i < 100; ++i) winapi::MarkDrawn({i % 100, i % 50, i % 100 + 1, i % 50 + 1});
    winapi::ScreenRect rects[80];
    size_t n = winapi::DrawnRects(rects, 80);
    EXPECT_LE(n, 64u);
    int covered = 0;
    for (int i = 0; i < 100; ++i)
        for (size_t r = 0; r < n; ++r)
            if (rects[r].left <= i % 100 && rects[r].right > i % 100 && rects[r].top <= i % 50 &&
                rects[r].bottom > i % 50) {
                ++covered;
                // Merged rectangles may overlap, so each pixel counts once at most.
                break;
            }
    EXPECT_EQ(100, covered) << "merging never loses a drawn pixel";
}

TEST_F(Screen, CursorIsKeptAndAnnounced) {
    winapi::CursorImage cursor;
    cursor.width = cursor.height = 16;
    cursor.hotX = 3;
    cursor.hotY = 4;
    winapi::SetScreenCursor(cursor);
    EXPECT_EQ(1, fPresenter.cursorChanges);
    EXPECT_EQ(3, winapi::ScreenCursor().hotX);
    EXPECT_EQ(16, winapi::ScreenCursor().width);
}

TEST(ScreenSize, EnvironmentThenDisplayThenHeadless) {
    int w = 0, h = 0;
    // A value inherited from the shell would override the sizes passed in.
    unsetenv("TESSERA_SCREEN_SIZE");
    winapi::ChooseScreenSize(0, 0, w, h);
    EXPECT_EQ(1280, w);
    EXPECT_EQ(1024, h);
    winapi::ChooseScreenSize(1920, 1080, w, h);
    EXPECT_EQ(1920, w);
    setenv("TESSERA_SCREEN_SIZE", "800x600", 1);
    winapi::ChooseScreenSize(1920, 1080, w, h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    // With no display size given either, the choice falls through to the headless 1280x1024.
    setenv("TESSERA_SCREEN_SIZE", "wide", 1);
    winapi::ChooseScreenSize(0, 0, w, h);
    EXPECT_EQ(1280, w) << "an unreadable size is ignored";
    // The variable belongs to the whole process and would leak into later tests.
    unsetenv("TESSERA_SCREEN_SIZE");
}

} // namespace

}  // namespace VirtualScreenTestFile
