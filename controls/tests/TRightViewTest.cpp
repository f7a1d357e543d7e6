// The views that follow their superview's right edge, through a series of resizes.
#include "controls/TRightView.h"

#include "controls/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace TRightViewTestFile {

using namespace control_test;

namespace {

TEST(TRightView, AfterEveryResizeTheRightViewSitsOnTheRightEdgeAndTheRelativeOneKeepsItsGap) {
    TControlScene scene;
    KView* parent = view_test::NewView(scene.pane, {0, 0, 100, 300});
    auto* right = new TRightView;
    right->InitView(nullptr, parent, {10, 250}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* relative = new TRelRightView;
    relative->InitView(nullptr, parent, {40, 200}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    const int32_t gap = 300 - 240;
    // Growing, shrinking below the views' own positions, by one pixel, and a change of height only.
    for (const Point32 size : {Point32{100, 500}, Point32{100, 120}, Point32{100, 121}, Point32{60, 121},
                               Point32{140, 2000}}) {
        parent->SetSize(size, false);
        const std::string where = std::to_string(size.v) + " x " + std::to_string(size.h);
        EXPECT_EQ(size.h, right->GetFrame().right) << where;
        EXPECT_EQ(10, right->GetFrame().top) << where;
        EXPECT_EQ(40, right->GetSize().h) << where;
        EXPECT_EQ(gap, size.h - relative->GetFrame().right) << where;
        EXPECT_EQ(40, relative->GetFrame().top) << where;
    }
}

} // namespace

} // namespace TRightViewTestFile
