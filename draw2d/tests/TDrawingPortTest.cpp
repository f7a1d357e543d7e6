// Tests of the drawing port on real pixels: direct fills, compound paths and clip groups through
// the masks, hit testing, feedback, double buffering on the virtual clock and the limits of the
// shared polygon.
#include "draw2d/TDrawingPort.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/tests/support/PortScene.h"
#include "framework/KPolygon.h"
#include "platform/win32/base/SystemServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace TDrawingPortTestFile {

namespace {

using namespace port_test;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
// Used both as the port's height and as the size of the page. User flips with the same number, so
// a port made with another height would no longer match the pixel coordinates in these tests.
constexpr float kHeight = 64;

// The tests think in device pixels, with v running down, while the port takes user points, with y
// running up. Device (10, 10) becomes user (10, 54), which the port turns back into pixel (10,
// 10).
Vector2 User(int h, int v) {
    return {float(h), kHeight - float(v)};
}

// The stroke stays off, so what appears on the target comes from the interior alone.
TDrawStyle Filled(float r, float g, float b) {
    TDrawStyle style;
    style.hasFill = 1;
    style.fillColor.SetRGB(r, g, b);
    return style;
}

TDrawStyle Stroked(float r, float g, float b) {
    TDrawStyle style;
    style.hasStroke = 1;
    style.width = 1;
    style.strokeColor.SetRGB(r, g, b);
    return style;
}

/// A closed rectangle path through the device pixels (h0, v0) and (h1, v1).
void Rect(TDrawingSink& sink, const TDrawStyle& style, int h0, int v0, int h1, int v1) {
    // The last LineTo returns to the first point, so the outline is closed by its own points and a
    // stroke gets all four sides.
    sink.BeginPath(User(h0, v0), style);
    sink.LineTo(User(h1, v0));
    sink.LineTo(User(h1, v1));
    sink.LineTo(User(h0, v1));
    sink.LineTo(User(h0, v0));
    sink.EndPath();
}

TDrawFillMode Group(int32_t type, int32_t mode = kDrawPlainMode) {
    TDrawFillMode fill;
    fill.type = type;
    fill.mode = mode;
    return fill;
}

/// A port on the scene's target with double buffering off and the masks over the whole target.
class TDrawingPortTest : public PortScene {
protected:
    // With buffering off, a drawing call shows on the target at once and the tests can read pixels
    // without a flush.
    TDrawingPortTest() {
        port->SetDoubleBuffered(false);
        port->SetPageBounds({0, 0}, {kHeight, kHeight});
    }
    // The port was given a raw pointer to the target's port, so it is released here, before the
    // PortScene part of the fixture is torn down.
    ~TDrawingPortTest() override { port.reset(); }

    std::string Picture() const { return target->Picture(0, 0, 64, 64); }

    // Members are initialised after the base class, so the target exists by now, and before the
    // constructor body, which already uses the port.
    std::unique_ptr<TDrawingPort> port = std::make_unique<TDrawingPort>(kHeight, target->port.get());
};

TEST_F(TDrawingPortTest, AFilledSquareDrawsItsInteriorInTheFillColourAndNothingOutside) {
    Rect(*port, Filled(1, 0, 0), 10, 10, 30, 30);
    // Samples 11, 17, 23 and 29 along both middle lines, from the first pixel inside one edge to
    // the last pixel inside the other.
    for (int16_t i = 11; i < 30; i += 6) {
        EXPECT_EQ(kRed, At(i, 20)) << Picture();
        EXPECT_EQ(kRed, At(20, i)) << Picture();
    }
    // Pixels 9 and 31 lie just outside each edge. The edge pixels 10 and 30 are not checked, so
    // the test does not fix who owns the boundary.
    for (auto [h, v] : {std::pair{9, 20}, {31, 20}, {20, 9}, {20, 31}, {0, 0}, {63, 63}})
        EXPECT_EQ(kWhite, At(int16_t(h), int16_t(v))) << h << "," << v << "\n" << Picture();
}

TEST_F(TDrawingPortTest, TheDeviceVerticalIsFlipped) {
    // User y 54..44 is device v 10..20.
    port->BeginPath({5, 54}, Filled(1, 0, 0));
    port->LineTo({15, 54});
    port->LineTo({15, 44});
    port->LineTo({5, 44});
    port->LineTo({5, 54});
    port->EndPath();
    EXPECT_EQ(kRed, At(10, 15)) << Picture();
    // Without the flip the square would lie at v 44..54 and cover this pixel.
    EXPECT_EQ(kWhite, At(10, 50)) << Picture();
}

TEST_F(TDrawingPortTest, TwoSquaresInACompoundGroupPaintASquareRing) {
    port->BeginGroup(Group(kDrawCompoundPath));
    Rect(*port, Filled(1, 0, 0), 10, 10, 50, 50);
    Rect(*port, Filled(1, 0, 0), 20, 20, 40, 40);
    // Inside the group the squares are only collected; the colour reaches the target when the
    // group ends, because until then a later path can still cut a hole.
    EXPECT_EQ(kWhite, At(15, 30)) << "painted before the group ended\n" << Picture();
    port->EndGroup();
    // The centre lies in both squares and an even count means outside. Pixel (15, 30) lies in the
    // outer square alone, which is an odd count, and is painted.
    EXPECT_EQ(kWhite, At(30, 30)) << Picture();
    EXPECT_EQ(kWhite, At(5, 30)) << Picture();
    EXPECT_EQ(kWhite, At(55, 30)) << Picture();
    // One point on each of the four sides and one near a corner, so that a ring with a missing
    // side is noticed.
    for (auto [h, v] : {std::pair{15, 30}, {45, 30}, {30, 15}, {30, 45}, {12, 12}})
        EXPECT_EQ(kRed, At(int16_t(h), int16_t(v))) << h << "," << v << "\n" << Picture();
}

TEST_F(TDrawingPortTest, ACompoundGroupNestedInACompoundGroupCombinesEvenOdd) {
    port->BeginGroup(Group(kDrawCompoundPath));
    Rect(*port, Filled(0, 0, 1), 10, 10, 50, 50);
    port->BeginGroup(Group(kDrawCompoundPath));
    Rect(*port, Filled(0, 0, 1), 20, 20, 40, 40);
    port->EndGroup();
    // The end of the inner group must not paint. Its shape goes into the outer group, and the
    // paint waits for the outermost end.
    EXPECT_EQ(kWhite, At(15, 30)) << "the nested group painted\n" << Picture();
    port->EndGroup();
    EXPECT_EQ(kBlue, At(15, 30)) << Picture();
    // The inner square cuts its hole across the group boundary, just as if both squares were in
    // one group.
    EXPECT_EQ(kWhite, At(30, 30)) << Picture();
}

// The first element of a clip group becomes the clip. With both switches off it leaves no paint of
// its own, as the white pixel after it shows.
TEST_F(TDrawingPortTest, APathWithNeitherFillNorStrokeOnlyShapesTheClip) {
    port->BeginGroup(Group(kDrawClipGroup));
    Rect(*port, TDrawStyle{}, 10, 10, 40, 40);
    EXPECT_EQ(kWhite, At(20, 20)) << Picture();
    Rect(*port, Filled(1, 0, 0), 25, 25, 55, 55);
    port->EndGroup();
    // The clip covers 10..40 and the red square 25..55, so only 25..40 in both directions is
    // painted. Of the white points below, (20, 20) lies in the clip alone and the others in the
    // square alone.
    EXPECT_EQ(kRed, At(30, 30)) << Picture();
    EXPECT_EQ(kRed, At(38, 38)) << Picture();
    for (auto [h, v] : {std::pair{20, 20}, {45, 45}, {30, 50}, {50, 30}})
        EXPECT_EQ(kWhite, At(int16_t(h), int16_t(v))) << h << "," << v << "\n" << Picture();
}

// The outer clip is 10..40 both ways; the inner one is 25..55 across and 5..55 down. Together they
// leave 25..40 across and 10..40 down, so (30, 30) is red, while (20, 30) and (45, 30) each fail
// one of the two.
TEST_F(TDrawingPortTest, AClipGroupInsideAClipGroupIsClippedByBoth) {
    port->BeginGroup(Group(kDrawClipGroup));
    Rect(*port, TDrawStyle{}, 10, 10, 40, 40);
    port->BeginGroup(Group(kDrawClipGroup));
    Rect(*port, TDrawStyle{}, 25, 5, 55, 55);
    // Covers nearly the whole target, so the clips alone decide where red appears.
    Rect(*port, Filled(1, 0, 0), 0, 0, 63, 63);
    port->EndGroup();
    // After the inner group the outer clip holds again.
    Rect(*port, Filled(0, 0, 1), 0, 50, 63, 63);
    port->EndGroup();
    EXPECT_EQ(kRed, At(30, 30)) << Picture();
    EXPECT_EQ(kWhite, At(20, 30)) << "outside the inner clip\n" << Picture();
    EXPECT_EQ(kWhite, At(45, 30)) << "outside the outer clip\n" << Picture();
    // The blue square covers this pixel and the inner clip would let it through at v 52. It stays
    // white because the outer clip, which ends at v 40, is in force again.
    EXPECT_EQ(kWhite, At(30, 52)) << "the sibling drawn outside the outer clip\n" << Picture();
    // The picture is complete: a new square is drawn without any clip.
    Rect(*port, Filled(0, 0, 1), 56, 56, 62, 62);
    // The square at 56..62 lies outside both old clips, so any clip left over would hide it.
    EXPECT_EQ(kBlue, At(59, 59)) << Picture();
}

// The two squares make one ring, and this ring as a whole is the clip. If the first square alone
// were taken, the red square would also fill the hole at (30, 30).
TEST_F(TDrawingPortTest, ACompoundPathAsTheFirstElementOfAClipGroupBecomesTheClip) {
    port->BeginGroup(Group(kDrawClipGroup));
    port->BeginGroup(Group(kDrawCompoundPath));
    Rect(*port, TDrawStyle{}, 10, 10, 50, 50);
    Rect(*port, TDrawStyle{}, 20, 20, 40, 40);
    port->EndGroup();
    Rect(*port, Filled(1, 0, 0), 0, 0, 63, 63);
    port->EndGroup();
    EXPECT_EQ(kRed, At(15, 30)) << Picture();
    EXPECT_EQ(kWhite, At(30, 30)) << Picture();
    EXPECT_EQ(kWhite, At(5, 5)) << Picture();
}

TEST_F(TDrawingPortTest, HitTestsFindTheOutlineOfAStrokedSquareAndTheInsideOfAFilledOne) {
    struct Case {
        TDrawStyle style;
        int16_t h, v;
        bool found;
    };
    // A stroked square is hit on its line but not in its middle, and a filled one is hit anywhere
    // inside. Pixel (20, 20) appears with both styles and gives opposite answers.
    const Case cases[] = {
        {Stroked(0, 0, 0), 10, 20, true},   // on the left edge
        {Stroked(0, 0, 0), 20, 30, true},   // on the bottom edge
        {Stroked(0, 0, 0), 20, 20, false},  // in the middle
        {Stroked(0, 0, 0), 40, 20, false},  // outside
        {Filled(1, 0, 0), 20, 20, true},
        {Filled(1, 0, 0), 40, 20, false},
    };
    for (const Case& c : cases) {
        // The point is given in device pixels. The drawing calls between begin and end are the
        // usual ones; they are tested against the point and leave the target alone.
        port->BeginHitTest(c.h, c.v);
        Rect(*port, c.style, 10, 10, 30, 30);
        EXPECT_EQ(c.found, port->EndHitTest()) << c.h << "," << c.v << " fill " << int(c.style.hasFill);
    }
    // Inside a clip group and a compound group alike.
    for (int32_t type : {kDrawClipGroup, kDrawCompoundPath}) {
        port->BeginHitTest(20, 20);
        port->BeginGroup(Group(type));
        Rect(*port, Filled(1, 0, 0), 10, 10, 30, 30);
        // In the clip group the first square becomes the clip, so a second one follows as content.
        // The compound group needs no more than its one shape.
        if (type == kDrawClipGroup) Rect(*port, Filled(1, 0, 0), 0, 0, 60, 60);
        port->EndGroup();
        EXPECT_TRUE(port->EndHitTest()) << type;
    }
    // Checked once after all cases: one point inside and one on the left edge, so neither a fill
    // nor a stroke has slipped through.
    EXPECT_EQ(kWhite, At(20, 20)) << "painted while hit testing\n" << Picture();
    EXPECT_EQ(kWhite, At(10, 20)) << "painted while hit testing\n" << Picture();
}

// Pixels 8, 10 and 11 are black and 7 and 13 stay white. Pixel 12 is not checked, so the exact far
// edge is left open.
TEST_F(TDrawingPortTest, AFilledSquareHandlePaintsTheSquareTwoPixelsAroundThePoint) {
    port->DrawHandle(User(10, 10), kDrawFilledSquare);
    EXPECT_EQ(kBlack, At(8, 8)) << Picture();
    EXPECT_EQ(kBlack, At(11, 11)) << Picture();
    EXPECT_EQ(kBlack, At(10, 10)) << Picture();
    EXPECT_EQ(kWhite, At(7, 10)) << Picture();
    EXPECT_EQ(kWhite, At(10, 7)) << Picture();
    EXPECT_EQ(kWhite, At(13, 10)) << Picture();
}

TEST_F(TDrawingPortTest, HandlesInModeTwoAlsoGoIntoTheMask) {
    TDrawFillMode mode = Group(kDrawPlainGroup, kDrawMaskMode);
    // The handle takes the stroke colour of the open group's style, here blue; outside such a
    // group the handles in these tests are black.
    mode.style.strokeColor.SetRGB(0, 0, 1);
    port->BeginGroup(mode);
    port->DrawHandle(User(20, 20), kDrawFilledSquare);
    port->EndGroup();
    EXPECT_EQ(kBlue, At(20, 20)) << Picture();
    // The target and the mask are checked apart, because in this mode one call has to reach both.
    // The second pixel makes sure that the mask was not simply filled.
    EXPECT_TRUE(port->GetMaskBuffer().TestPixel(20, 20));
    EXPECT_FALSE(port->GetMaskBuffer().TestPixel(30, 20));
}

TEST_F(TDrawingPortTest, ANewPageOrPictureInsideGroupsLeavesNoMaskBehind) {
    // A new page releases the masks of the open groups; their ends still close the state.
    port->BeginGroup(Group(kDrawClipGroup, kDrawTargetMode));
    port->BeginGroup(Group(kDrawCompoundPath));
    // Called on purpose with two groups open. Both ends still have to follow, since each of them
    // takes one saved state off; afterwards the count is 0 and the mode is plain again.
    port->SetPageBounds({0, 0}, {kHeight, kHeight});
    port->EndGroup();
    port->EndGroup();
    EXPECT_EQ(kDrawPlainMode, port->GetCurrentFillMode().mode);
    EXPECT_EQ(0, port->CountSavedStates());
    // A new picture inside a clip group and a group nested in it.
    port->BeginGroup(Group(kDrawClipGroup));
    // The clip covers just 0..5, so the square drawn later at 10..30 would vanish if this clip
    // survived the new picture.
    Rect(*port, TDrawStyle{}, 0, 0, 5, 5);
    port->BeginGroup(Group(kDrawPlainGroup));
    // Starts a new picture while two groups are open. Their ends are not called afterwards, so
    // BeginPicture itself has to drop the clip.
    port->BeginPicture(TDrawBounds{});
    Rect(*port, Filled(1, 0, 0), 10, 10, 30, 30);
    EXPECT_EQ(kRed, At(20, 20)) << "drawn without the old clip\n" << Picture();
}

TEST_F(TDrawingPortTest, TicksRunAcrossTheDirectionFromTheirFirstEnd) {
    // A line leaves out its last pixel, which tells the ends apart.
    port->DrawTick(User(20, 20), {1, 0}, 1);
    EXPECT_EQ(kBlack, At(18, 20)) << Picture();
    EXPECT_EQ(kBlack, At(21, 20)) << Picture();
    EXPECT_EQ(kWhite, At(22, 20)) << Picture();
    EXPECT_EQ(kWhite, At(17, 20)) << Picture();
    // User y runs up, so this tick starts at v 22 and heads for v 18, the pixel left out.
    port->DrawTick(User(40, 20), {0, 1}, 1);
    EXPECT_EQ(kBlack, At(40, 22)) << Picture();
    EXPECT_EQ(kBlack, At(40, 19)) << Picture();
    EXPECT_EQ(kWhite, At(40, 18)) << Picture();
    EXPECT_EQ(kWhite, At(40, 23)) << Picture();
    // Not small: four pixels each way.
    port->DrawTick(User(20, 40), {-2, 0}, 0);
    EXPECT_EQ(kBlack, At(16, 40)) << Picture();
    EXPECT_EQ(kWhite, At(15, 40)) << Picture();
}

TEST_F(TDrawingPortTest, FeedbackInModeThreeDrawnTwiceLeavesTheTargetAsItWas) {
    // Buffering is on, yet the picture must change after the first pass without a flush, which
    // shows that this mode draws straight on the target.
    port->SetDoubleBuffered(true);
    // Half of the target is coloured, so the feedback is drawn and undone over two different
    // backgrounds.
    target->port->FillRectRGB({0, 0, 64, 32}, 0, 0, 0xFFFF);
    const std::string before = Picture();
    port->BeginGroup(Group(kDrawPlainGroup, kDrawTargetMode));
    // The second pass repeats the same calls, and drawing the same feedback again has to cancel
    // the first. Any change between the passes would leave traces.
    for (int pass = 0; pass < 2; ++pass) {
        port->DrawHandle(User(30, 30), kDrawFilledSquare);
        port->DrawFeedbackLine(User(5, 5), User(60, 40));
        port->DrawTick(User(20, 50), {1, 1}, 0);
        port->DrawFeedbackCircle(User(40, 40), 6);
        Rect(*port, TDrawStyle{}, 2, 2, 60, 60);
        // Guards against an empty success: if nothing were drawn at all, the final comparison
        // would hold too.
        if (pass == 0) {
            EXPECT_NE(before, Picture()) << "nothing drawn on the target";
        }
    }
    port->EndGroup();
    EXPECT_EQ(before, Picture());
}

TEST_F(PortScene, DrawingReachesTheTargetOnlyWhenAFlushIsDue) {
    int calls = 0;
    TDrawingPort port(kHeight, target->port.get());
    ASSERT_TRUE(port.IsDoubleBuffered());
    // The callback is a lambda without captures, so the counter reaches it through the data
    // pointer. The counter is declared before the port and therefore outlives it.
    port.SetFlushCallback([](void* data) { ++*static_cast<int*>(data); }, &calls);
    port.SetPageBounds({0, 0}, {kHeight, kHeight});
    // Setting the page puts the next flush 60 ticks ahead of the virtual clock, which moves only
    // when the test advances it.
    EXPECT_EQ(TickCount() + 60, port.GetNextFlushTime());
    port.Flush(); // the erased page
    EXPECT_EQ(1, calls);
    Rect(port, Filled(1, 0, 0), 10, 10, 30, 30);
    // The square is in the buffer by now, but the target still shows the erased page.
    EXPECT_EQ(kWhite, At(20, 20));
    // One tick short of the 60, so the call below must neither copy nor call back; the single tick
    // after it makes the flush due.
    AdvanceTicks(59);
    port.FlushIfDue();
    EXPECT_EQ(kWhite, At(20, 20));
    EXPECT_EQ(1, calls);
    AdvanceTicks(1);
    port.FlushIfDue();
    EXPECT_EQ(kRed, At(20, 20)) << target->Picture(0, 0, 64, 64);
    EXPECT_EQ(2, calls);
    // A flush empties the update rectangle, and this is what lets the next due flush find nothing
    // to do.
    EXPECT_TRUE(port.GetUpdateRect().IsAllZeros());
    // Nothing new: the next due flush copies nothing and calls nobody.
    AdvanceTicks(60);
    port.FlushIfDue();
    EXPECT_EQ(2, calls);
}

TEST_F(PortScene, AFlushCopiesOnlyTheUpdateRectangleInsideTheFlushClip) {
    TDrawingPort port(kHeight, target->port.get());
    port.SetPageBounds({0, 0}, {kHeight, kHeight});
    // Sends the erased page out first, so that the flush under test has just the red square to
    // bring over.
    port.Flush();
    // The rectangle is given as top, left, bottom, right: it ends at h 20. Pixels (15, 15) and
    // (25, 15) both lie in the red square, but only the first is inside the clip.
    port.SetFlushClip({0, 0, 64, 20});
    Rect(port, Filled(1, 0, 0), 10, 10, 30, 30);
    port.Flush();
    EXPECT_EQ(kRed, At(15, 15));
    EXPECT_EQ(kWhite, At(25, 15)) << "outside the flush clip";
}

// No page is set on the first port, because that would move its flush 60 ticks away. As it is, the
// handle goes out with the first FlushIfDue and the clock need not move.
TEST_F(PortScene, ANewPortIsDueAtOnceAndWithoutDoubleBufferingNeverCopies) {
    int calls = 0;
    TDrawingPort buffered(kHeight, target->port.get());
    EXPECT_EQ(TickCount(), buffered.GetNextFlushTime());
    buffered.SetFlushCallback([](void* data) { ++*static_cast<int*>(data); }, &calls);
    buffered.DrawHandle(User(10, 10), kDrawFilledSquare);
    buffered.FlushIfDue();
    EXPECT_EQ(1, calls);

    TDrawingPort direct(kHeight, target->port.get());
    direct.SetDoubleBuffered(false);
    direct.SetFlushCallback([](void* data) { ++*static_cast<int*>(data); }, &calls);
    direct.SetPageBounds({0, 0}, {kHeight, kHeight});
    direct.DrawHandle(User(40, 40), kDrawFilledSquare);
    // Far more than the 60 ticks between flushes, so the unchanged count comes from buffering
    // being off and not from the time. Both ports share the counter, which stays at the 1 from the
    // buffered port.
    AdvanceTicks(600);
    direct.FlushIfDue();
    EXPECT_EQ(1, calls);
    EXPECT_EQ(kBlack, At(40, 40)) << "drawn straight on the target";
}

// The height grows from 64 to 128 with the scale. User (1, 0) goes to h 2 and v 128, and device
// (2, 126) goes back to x = 2 / 2 and y = (128 - 126) / 2, which is (1, 1).
TEST_F(PortScene, ScalingByTwoDoublesTheHeightOfTheFlip) {
    TDrawingPort port(kHeight, target->port.get());
    port.Scale(2);
    EXPECT_EQ(128, port.GetHeight());
    Vector2 device;
    port.UserToDevice({1, 0}, device);
    EXPECT_EQ((Vector2{2, 128}), device);
    Vector2 user;
    port.DeviceToUser({2, 126}, user);
    EXPECT_EQ((Vector2{1, 1}), user);
}

TEST_F(TDrawingPortTest, APathOf9000PointsFillsFromItsFirst8000Only) {
    // The first 8000 points: the top-left corner 7996 times, then the square's other corners and
    // back; then points far to the right.
    port->BeginPath(User(10, 10), Filled(1, 0, 0));
    // BeginPath adds one point and this loop 7995, which makes 7996; the four corners after it
    // bring the count to exactly 8000.
    for (int i = 1; i < 7996; ++i) port->LineTo(User(10, 10));
    for (auto [h, v] : {std::pair{30, 10}, {30, 30}, {10, 30}, {10, 10}}) port->LineTo(User(h, v));
    for (int i = 8000; i < 9000; ++i) port->LineTo(i % 2 ? User(60, 60) : User(60, 10));
    // Read before EndPath, while the shared polygon still holds this path. The 1000 points added
    // last have left the count unchanged.
    EXPECT_EQ(8000, GetSharedPolygon().CountPoints());
    port->EndPath();
    EXPECT_EQ(kRed, At(20, 20)) << Picture();
    // The dropped points would stretch the shape to (60, 10) and (60, 60), and the triangle they
    // form with (10, 10) contains this pixel.
    EXPECT_EQ(kWhite, At(50, 40)) << Picture();
}

TEST_F(TDrawingPortTest, CurvesAreFlattenedIntoPiecesOfAtMostFourPixels) {
    port->BeginPath(User(10, 40), Filled(1, 0, 0));
    port->CurveTo(User(10, 10), User(50, 10), User(50, 40));
    port->QuadTo(User(30, 60), User(10, 40));
    const KPolygon& polygon = GetSharedPolygon();
    // Unflattened, the two curves would add just a few points, so a count above 8 shows that they
    // were split. The ASSERT also keeps the loop from passing on an almost empty polygon.
    ASSERT_GT(polygon.CountPoints(), 8);
    const int32_t* points = polygon.GetPoints();
    for (int32_t i = 1; i < polygon.CountPoints(); ++i) {
        // The bound is 5 and not 4 because the points are whole pixels: rounding both ends of a
        // piece can add up to one pixel to its extent. Coordinates are stored in pairs, so index 2
        // * i - 2 is the same axis of the point before.
        EXPECT_LE(std::abs(points[2 * i] - points[2 * i - 2]), 5) << i;
        EXPECT_LE(std::abs(points[2 * i + 1] - points[2 * i - 1]), 5) << i;
    }
    port->EndPath();
    EXPECT_EQ(kRed, At(30, 30)) << Picture();
}

TEST_F(TDrawingPortTest, PointsFarOutsideThe16BitPlaneAreClamped) {
    const float huge = 1e30f;
    // Both coordinates clamp to -32767: x is hugely negative, and the flip makes a huge y hugely
    // negative too. The limit is the same on both sides, so -32768 does not appear.
    port->BeginPath({-huge, huge}, Filled(1, 0, 0));
    port->LineTo({huge, -huge});
    port->CurveTo({huge, huge}, {-huge, -huge}, {0, 0});
    port->QuadTo({huge, 0}, {-huge, 0});
    const int32_t* points = GetSharedPolygon().GetPoints();
    EXPECT_EQ(-32767, points[0]);
    EXPECT_EQ(-32767, points[1]);
    EXPECT_EQ(32767, points[2]);
    EXPECT_EQ(32767, points[3]);
    // Curves that far out are skipped.
    EXPECT_EQ(2, GetSharedPolygon().CountPoints());
    port->EndPath();
    int16_t h = 0, v = 0;
    // The conversion of a single point to 16-bit values clamps in the same way, so a huge input
    // does not wrap round to the other side of the plane.
    port->UserPointToDevice(h, v, {huge, huge});
    EXPECT_EQ(32767, h);
    EXPECT_EQ(-32767, v);
}

} // namespace

}  // namespace TDrawingPortTestFile
