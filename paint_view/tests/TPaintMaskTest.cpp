/*
 * Draws into a mask through its port and reads the marks back, either as a text picture with one
 * character a pixel or with the mask's own cursor. The order matters: the mask is allocated, drawn
 * into, and its port released before the marks are read.
 */
#include "paint_view/TPaintMask.h"
#include "paint_view/tests/MaskPicture.h"

#include "draw2d/tests/support/PortScene.h"
#include "framework/KPort.h"

#include <gtest/gtest.h>

#include <string>

namespace TPaintMaskTestFile {

namespace {

using TPaintMaskTest = port_test::PortScene;

} // namespace

TEST_F(TPaintMaskTest, IsTwoPixelsLargerThanAskedAndStartsUnmarked) {
    TPaintMask mask;
    EXPECT_EQ((Point16{0, 0}), mask.GetSize());
    mask.Allocate({9, 2});
    EXPECT_EQ((Point16{11, 4}), mask.GetSize());
    EXPECT_EQ("...........\n"
              "...........\n"
              "...........\n"
              "...........\n",
              paint_view_test::MaskPicture(mask));
}

TEST_F(TPaintMaskTest, WhatThePortDrawsBlackIsMarkedAcrossByteBoundaries) {
    TPaintMask mask;
    mask.Allocate({18, 3});
    KPort& port = mask.GetPort();
    // Rectangles go top, left, bottom, right with the far edges left out, so this marks rows 1 and
    // 2 in columns 6 to 10, across the byte boundary at column 8. The next one marks the last
    // pixel of the 20 by 5 mask.
    port.FillRectRGB({1, 6, 3, 11}, 0, 0, 0);
    port.FillRectRGB({4, 19, 5, 20}, 0, 0, 0);
    mask.ReleasePort();
    EXPECT_EQ("....................\n"
              "......#####.........\n"
              "......#####.........\n"
              "....................\n"
              "...................#\n",
              paint_view_test::MaskPicture(mask));
}

TEST_F(TPaintMaskTest, NextRowKeepsTheColumnAndMoveToPlacesTheCursor) {
    TPaintMask mask;
    mask.Allocate({14, 2});
    KPort& port = mask.GetPort();
    port.FillRectRGB({2, 9, 3, 10}, 0, 0, 0);
    mask.ReleasePort();
    mask.LockBits();
    // The column comes first, then the row.
    mask.MoveTo(9, 0);
    EXPECT_FALSE(mask.IsMarked());
    mask.NextRow();
    mask.NextRow();
    EXPECT_TRUE(mask.IsMarked()) << "down two rows in column 9";
    mask.MoveTo(8, 2);
    EXPECT_FALSE(mask.IsMarked());
    mask.NextColumn();
    EXPECT_TRUE(mask.IsMarked());
    mask.NextColumn();
    EXPECT_FALSE(mask.IsMarked());
    mask.UnlockBits();
}

} // namespace TPaintMaskTestFile
