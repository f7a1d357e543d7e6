// Tests of the 3D view's zoom levels: the factors, the stepping of an applied level away from the
// limits, the zoom-in and zoom-out steps (from the resolution level too), the cursor rules, the
// level a framed box takes and the steps of a dragged zoom rectangle.
#include "scene_view/ZoomLevels.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace ZoomLevelsTestFile {

TEST(ZoomLevels, FactorsArePowersOfTwoAroundLevelFiveAndTheResolutionAtEleven) {
    const struct {
        int16_t level;
        float d, factor;
    } cases[] = {{0, 1, 1.0f / 32}, {1, 1, 1.0f / 16}, {4, 1, 0.5f}, {5, 1, 1},  {6, 1, 2},  {9, 1, 16},
                 {10, 1, 32},       {11, 4, 4},        {11, 1, 1},   {12, 4, 1}, {-1, 4, 1}, {-100, 4, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.factor, GetZoomLevelFactor(c.level, c.d)) << c.level;
}

TEST(ZoomLevels, AppliedLevelsStepAwayFromTheLimits) {
    const struct {
        const char* what;
        int16_t level;
        ZoomState state;
        float d;
        int16_t levelReached;
        float factor;
    } cases[] = {
        {"plain growth", 7, {1, 1, 200, 200}, 1, 7, 4},
        {"plain shrink", 3, {1, 1, 200, 200}, 1, 3, 0.25f},
        {"from another level", 5, {1, 4, 800, 800}, 1, 5, 0.25f},
        {"outside 0 to 11 applies 5", 12, {1, 2, 400, 400}, 1, 5, 0.5f},
        {"negative applies 5", -3, {1, 0.5f, 100, 100}, 1, 5, 2},
        {"resolution level", 11, {1, 1, 200, 200}, 4, 11, 4},
        // 1500 x 32 = 48000: one step down, to 24000.
        {"page would reach 32768", 10, {1, 1, 1500, 10}, 1, 9, 16},
        // 2048 x 32 and 2048 x 16 reach it: two steps down.
        {"scale would reach 32768", 10, {2048, 2048, 100, 100}, 1, 8, 8},
        {"exactly 32768 steps down", 10, {1, 1, 1024, 100}, 1, 9, 16},
        {"resolution too large restarts at 5", 11, {1, 1, 2000, 2000}, 64, 5, 1},
        // 100 / 32, 100 / 16 and 100 / 8 are 16 pixels or less: up to 1/4 (25 pixels).
        {"page would shrink to 16", 0, {1, 1, 100, 400}, 1, 3, 0.25f},
        {"scale would reach 1/512", 0, {1.0f / 16, 1, 8000, 8000}, 1, 1, 1.0f / 256},
        {"resolution too small restarts at 5", 11, {1, 1, 100, 100}, 1.0f / 64, 5, 1},
    };
    for (const auto& c : cases) {
        const ZoomStep step = FindZoomLevelStep(c.level, c.state, c.d);
        EXPECT_EQ(c.levelReached, step.level) << c.what;
        EXPECT_EQ(c.factor, step.factor) << c.what;
    }
}

TEST(ZoomLevels, SteppingPastTheEndLevelsFails) {
    // Even level 0 makes the page too large, and even level 10 too small.
    EXPECT_FAILURE(FindZoomLevelStep(6, {1, 1, 2e6f, 100}, 1), -1);
    EXPECT_FAILURE(FindZoomLevelStep(4, {1, 1, 0.25f, 100}, 1), -1);
}

TEST(ZoomLevels, ZoomStepsBetweenPowersAndFromTheResolutionLevel) {
    const struct {
        int16_t level;
        float d;
        int16_t in, out;
        float inFactor, outFactor;
    } cases[] = {
        {5, 1, 6, 4, 2, 0.5f},
        {0, 1, 1, -1, 2, 0.5f},
        {10, 1, 11, 9, 2, 0.5f},
        // 72 dpi: the resolution level is 100 %.
        {11, 1, 6, 4, 2, 0.5f},
        // 300 dpi: d = 4.1667 lies between 4 (level 7) and 8 (level 8).
        {11, 300.0f / 72, 8, 7, 8 / (300.0f / 72), 4 / (300.0f / 72)},
        {11, 8, 9, 7, 2, 0.5f},
        {11, 1.0f / 64, 0, 0, (1.0f / 32) * 64, (1.0f / 32) * 64},
        {11, 64, 10, 10, 32.0f / 64, 32.0f / 64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.in, GetZoomInLevel(c.level, c.d)) << c.level << " " << c.d;
        EXPECT_EQ(c.out, GetZoomOutLevel(c.level, c.d)) << c.level << " " << c.d;
        EXPECT_FLOAT_EQ(c.inFactor, GetZoomInFactor(c.level, c.d)) << c.level << " " << c.d;
        EXPECT_FLOAT_EQ(c.outFactor, GetZoomOutFactor(c.level, c.d)) << c.level << " " << c.d;
    }
    EXPECT_FALSE(HasZoomInLevel(10, 1));
    EXPECT_FALSE(HasZoomOutLevel(0, 1));
    EXPECT_TRUE(HasZoomInLevel(11, 64));
    EXPECT_TRUE(HasZoomOutLevel(11, 1.0f / 64));
}

TEST(ZoomLevels, TheCursorFollowsTheWantedDirectionAndItsLimits) {
    EXPECT_TRUE(WantsZoomOut(true, 9420));
    EXPECT_FALSE(WantsZoomOut(false, 9401));
    EXPECT_TRUE(WantsZoomOut(false, 9421));
    EXPECT_FALSE(WantsZoomOut(true, 9421));

    const struct {
        ZoomState state;
        int16_t level;
        bool canOut, canIn;
    } limits[] = {{{1, 1, 200, 200}, 5, true, true},      {{1, 1, 200, 200}, 0, false, true},
                  {{1, 1, 200, 200}, 10, true, false},    {{1, 1.0f / 256, 200, 200}, 5, false, true},
                  {{1, 1, 32, 200}, 5, false, true},      {{1, 1, 200, 32}, 5, false, true},
                  {{1, 16384, 200, 200}, 5, true, false}, {{1, 1, 16384, 200}, 5, true, false}};
    for (const auto& c : limits) {
        EXPECT_EQ(c.canOut, CanZoomOut(c.state, c.level)) << c.state.scale << " " << c.state.pageWidth;
        EXPECT_EQ(c.canIn, CanZoomIn(c.state, c.level)) << c.state.scale << " " << c.state.pageWidth;
    }

    const struct {
        int16_t cursor;
        bool wantsOut, canOut, canIn;
        int16_t expected;
    } cursors[] = {{9401, true, true, true, 9402},   {9401, true, false, true, 9406},
                   {9406, true, true, false, 9402},  {9402, false, true, true, 9401},
                   {9402, false, true, false, 9406}, {9406, false, false, true, 9401},
                   {9401, false, true, false, 9401}, {9402, true, false, true, 9402},
                   {9403, true, true, true, 9403},   {-1, false, true, true, -1}};
    for (const auto& c : cursors)
        EXPECT_EQ(c.expected, FollowZoomCursor(c.cursor, c.wantsOut, c.canOut, c.canIn))
            << c.cursor << " out " << c.wantsOut;
}

TEST(ZoomLevels, AFramedBoxTakesTheLevelWhereItFillsTwoThirdsToAllOfTheView) {
    const struct {
        int16_t level;
        float f, e;
        int16_t expected;
    } cases[] = {
        {5, 100, 150, 5},   // already f <= e < 2f
        {5, 100, 350, 4},   // 350 -> 175
        {5, 100, 1000, 2},  // 1000 -> 500 -> 250 -> 125
        {5, 100, 30, 7},    // 30 -> 60 -> 120
        {1, 100, 5000, 0},  // stops at level 0
        {9, 100, 1, 10},    // stops at level 10
        {11, 100, 150, 5},  // the resolution level counts as 5
        {5, 100, 20000, 5}, // e of 16384 or more: no search
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FindBoxZoomLevel(c.level, c.f, c.e)) << c.e;
}

TEST(ZoomLevels, ADraggedRectangleZoomsUntilItFillsTheFrame) {
    const struct {
        const char* what;
        float width, height;
        int16_t level;
        ZoomState state;
        int16_t levelReached;
        float factor;
    } cases[] = {
        // 5 x 2 in a 200 x 200 frame: x2 x4 x8 x16 x32, then level 10 has no zoom-in step.
        {"thin rectangle", 5, 2, 5, {1, 1, 200, 200}, 10, 32},
        // 30 wide: x8 makes 240 > 200.
        {"wider one", 30, 10, 5, {1, 1, 200, 200}, 8, 8},
        {"as wide as the frame", 200, 10, 5, {1, 1, 200, 200}, 5, 1},
        // the page reaches 16384 at x16 (1024 x 16).
        {"page limit", 5, 5, 5, {1, 1, 1024, 1024}, 9, 16},
        {"from the resolution level", 50, 50, 11, {1, 1, 200, 200}, 8, 8},
    };
    for (const auto& c : cases) {
        const ZoomStep step = FindRectZoomStep(c.width, c.height, 200, 200, c.level, c.state, 1);
        EXPECT_EQ(c.levelReached, step.level) << c.what;
        EXPECT_EQ(c.factor, step.factor) << c.what;
    }
}

TEST(ZoomLevels, ARectangleMoreThanFourPixelsWideOrHighIsDragged) {
    const struct {
        Rect32 rect;
        bool dragged;
    } cases[] = {{{10, 10, 12, 15}, true},
                 {{10, 10, 15, 12}, true},
                 {{10, 10, 14, 14}, false},
                 {{10, 10, 10, 10}, false},
                 {{10, 10, 11, 50}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.dragged, IsDraggedZoomRect(c.rect))
            << c.rect.bottom - c.rect.top << " x " << c.rect.right - c.rect.left;
}

TEST(ZoomLevels, APageSmallerThanItsSuperviewIsCentredAndALargerOneStartsAtTheTopLeft) {
    const struct {
        float width, height;
        Rect32 extent, frame;
    } cases[] = {
        {100, 50, {0, 0, 200, 300}, {75, 100, 125, 200}},
        {400, 300, {0, 0, 200, 300}, {0, 0, 300, 400}},
        {400, 100, {0, 0, 200, 300}, {50, 0, 150, 400}},
        {300, 200, {0, 0, 200, 300}, {0, 0, 200, 300}},
        // Odd spare pixels: the extra one goes right and down. Sizes truncate to whole pixels.
        {100.9f, 50.5f, {0, 0, 201, 301}, {75, 100, 125, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, GetCentredPageFrame(c.width, c.height, c.extent)) << c.width << " x " << c.height;
}

} // namespace ZoomLevelsTestFile
