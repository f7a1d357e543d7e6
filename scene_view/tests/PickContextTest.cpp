// Tests of picking contexts: the mapping of a mouse position onto two working planes, copies
// that keep their own planes, and the 45-degree constraint.
#include "scene_view/PickContext.h"

#include "scene_view/WorkingBoxPlane.h"
#include "scene_view/tests/PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace PickContextTestFile {

namespace {

using plane_test::OrthoView;
using plane_test::TestConverter;

// The eye stands above each height the planes take in these tests (at most 20), so a view ray
// running straight down meets a plane in front of the eye.
constexpr float kEyeHeight = 50;

// The points come out of float arithmetic through a camera and a plane, so they are compared per
// component within 1e-4, and a failure names the component that is off.
void ExpectNear(Vector3 expected, Vector3 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, 1e-4) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4) << what;
}

void ExpectNear(Vector2 expected, Vector2 actual, const char* what = "") {
    EXPECT_NEAR(expected.x, actual.x, 1e-4) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4) << what;
}

/// Two horizontal working-box planes seen from above: plane A at height 2 with its frame's
/// origin at x = 1, plane B at height -3. The mouse at pixel (h, v) is the view-plane point
/// (h, 100 - v), whose view ray runs straight down.
class PickContextPlanes : public ::testing::Test {
protected:
    // One placement serves both planes in turn. Plane A stays at height 2 after the second
    // SetPosition and after the local is gone, because SetPlacement takes the values. Both
    // projectors need the eye and camera before a context can map through them.
    PickContextPlanes() {
        TTransform placement;
        placement.SetPosition({1, 0, 2});
        a.SetPlacement(placement);
        placement.SetPosition({0, 0, -3});
        b.SetPlacement(placement);
        view.Attach(a.GetProjector());
        view.Attach(b.GetProjector());
    }

    TestConverter converter;
    // The planes' projectors point at this view's eye, so the view is declared before the planes
    // and is destroyed after them.
    OrthoView view{kEyeHeight};
    WorkingBoxPlane a, b;
};

TEST(PickContext, NewContextKnowsOnlyItsMousePoint) {
    TestConverter converter;
    // A scale and an origin other than the defaults keep pixel and view-plane numbers apart, so a
    // context that skipped the port would give other coordinates.
    converter.Port().SetScale(2);
    converter.Port().SetOrigin(5, 0);
    const PickContext pick(25, 60, converter.Port());
    EXPECT_EQ(kPickPlaneUnset, pick.GetPlaneIndex());
    EXPECT_EQ(nullptr, pick.GetHitNode());
    EXPECT_EQ(kPickHitNothing, pick.GetHitPart());
    EXPECT_EQ(nullptr, pick.GetConstraintLine());
    EXPECT_EQ(25, pick.GetMouseH());
    EXPECT_EQ(60, pick.GetMouseV());
    // Through the port: ((25 - 5) / 2, (100 - 60) / 2).
    EXPECT_EQ((Vector2{10, 20}), pick.GetViewPoint());
    // The context refers to the port it was given and holds no copy, so the port has to outlive
    // the context.
    EXPECT_EQ(&converter.Port(), &pick.GetConverter());
}

TEST_F(PickContextPlanes, SetPlanesMapsTheMouseOntoBothPlanes) {
    PickContext pick(30, 60, converter.Port());
    // Pixel (30, 60) is view point (30, 100 - 60) = (30, 40), and the ray straight down keeps x
    // and y on both planes. In plane A's frame the origin at x = 1 is taken off, which gives 29.
    pick.SetPlanes(a.GetProjector(), b.GetProjector());
    EXPECT_TRUE(pick.GetPlane1Hit());
    ExpectNear({30, 40, 2}, pick.GetPlane1Point());
    ExpectNear({29, 40}, pick.GetPlane1Coordinates(), "in plane A's frame");
    ExpectNear({30, 40, -3}, pick.GetPlane2Point());
    ExpectNear({30, 40}, pick.GetPlane2Coordinates());
    // The context took the planes' frames; its projectors map through its own copies.
    EXPECT_EQ(a.GetPlane().d, pick.GetPlane1().d);
    // The planes are z = height, written with d as the negated height, so d tells the two apart:
    // -2 for A and 3 for B.
    EXPECT_EQ(b.GetPlane().d, pick.GetPlane2().d);
    EXPECT_EQ((Vector3{1, 0, 2}), pick.GetPlacement1().GetPosition());
    EXPECT_NE(nullptr, pick.GetProjector1().GetWorkingPlane());
    EXPECT_EQ(pick.GetProjector1().GetCamera(), a.GetProjector().GetCamera());

    // Moving the mouse maps it onto both planes at once, with no call to Recompute. Pixel (-4, 90)
    // is view point (-4, 10), which is x = -5 in plane A's frame; a pixel left of the view is
    // accepted.
    pick.SetMousePoint(-4, 90);
    ExpectNear({-4, 10, 2}, pick.GetPlane1Point());
    ExpectNear({-5, 10}, pick.GetPlane1Coordinates());
    ExpectNear({-4, 10, -3}, pick.GetPlane2Point());
}

TEST_F(PickContextPlanes, PlaneCoordinatesMoveTheMouse) {
    PickContext pick(30, 60, converter.Port());
    pick.SetPlanes(a.GetProjector(), b.GetProjector());
    // This runs the mapping backwards: frame point (9, 15) is scene x = 9 + 1 = 10, so the mouse
    // goes to pixel (10, 100 - 15). Plane 2 keeps its old point and no longer matches the mouse
    // until the next mapping.
    pick.SetPlane1Coordinates(9, 15);
    ExpectNear({10, 15, 2}, pick.GetPlane1Point());
    EXPECT_EQ(10, pick.GetMouseH());
    EXPECT_EQ(85, pick.GetMouseV());
    ExpectNear({30, 40, -3}, pick.GetPlane2Point(), "plane 2 left alone");
    ExpectNear({30, 40}, pick.GetPlane2Coordinates(), "plane 2 left alone");

    // Plane B's frame has its origin at x = 0, so -6 stays -6, and v becomes 100 - 7 = 93.
    pick.SetPlane2Coordinates(-6, 7);
    ExpectNear({-6, 7, -3}, pick.GetPlane2Point());
    EXPECT_EQ(-6, pick.GetMouseH());
    EXPECT_EQ(93, pick.GetMouseV());
    ExpectNear({9, 15}, pick.GetPlane1Coordinates(), "plane 1 left alone");
}

TEST_F(PickContextPlanes, ConstraintLineHoldsPlaneOneOnly) {
    PickContext pick(30, 60, converter.Port());
    pick.SetPlanes(a.GetProjector(), b.GetProjector());
    // A line along x through (0, 5, 2): the view ray through (30, 40) passes nearest it at x = 30.
    pick.SetConstraintLine({0, 5, 2}, {1, 5, 2});
    ASSERT_NE(nullptr, pick.GetConstraintLine());
    // The direction is the second point minus the first: (1, 5, 2) - (0, 5, 2).
    EXPECT_EQ((Vector3{1, 0, 0}), pick.GetConstraintLine()->direction);
    // The mouse has not moved; mapping it again with the line in force pulls y from 40 to 5 on
    // plane 1.
    pick.Recompute();
    ExpectNear({30, 5, 2}, pick.GetPlane1Point());
    ExpectNear({29, 5}, pick.GetPlane1Coordinates());
    ExpectNear({30, 40, -3}, pick.GetPlane2Point(), "plane 2 ignores the line");
}

TEST_F(PickContextPlanes, MovePlanesThroughCarriesPlacementsAlong) {
    PickContext pick(30, 60, converter.Port());
    pick.SetPlanes(a.GetProjector(), b.GetProjector());
    // Both plane points become the given point itself, wherever the mouse is. The placements move
    // only along the normal: A goes from (1, 0, 2) to (1, 0, 9) and keeps its x, so frame
    // coordinates stay comparable, and x = 30 still reads 29 below.
    pick.MovePlanesThrough({7, 8, 9});
    ExpectNear({7, 8, 9}, pick.GetPlane1Point());
    ExpectNear({7, 8, 9}, pick.GetPlane2Point());
    EXPECT_NEAR(-9, pick.GetPlane1().d, 1e-5);
    EXPECT_NEAR(-9, pick.GetPlane2().d, 1e-5);
    ExpectNear({1, 0, 9}, pick.GetPlacement1().GetPosition());
    ExpectNear({0, 0, 9}, pick.GetPlacement2().GetPosition());
    // The projectors follow: the mouse now meets both planes at height 9.
    pick.Recompute();
    ExpectNear({30, 40, 9}, pick.GetPlane1Point());
    ExpectNear({29, 40}, pick.GetPlane1Coordinates());
    ExpectNear({30, 40, 9}, pick.GetPlane2Point());
}

TEST_F(PickContextPlanes, CopyKeepsItsOwnPlanesAndLineAfterTheSourceGoes) {
    // The source lives on the heap so that it can be destroyed before the copies are used.
    auto source = std::make_unique<PickContext>(30, 60, converter.Port());
    source->SetPlanes(a.GetProjector(), b.GetProjector());
    source->SetConstraintLine({0, 5, 2}, {1, 5, 2});
    source->SetPlaneIndex(1);
    source->SetHitPart(kPickHitBoxCorner);
    source->SetHitIndex(7);

    PickContext copy(*source);
    // This one starts with another mouse position and no planes, so what the loop finds in it must
    // have come from the assignment.
    PickContext assigned(0, 0, converter.Port());
    assigned = *source;

    // Changing the source's planes and line changes nothing in the copies.
    source->MovePlanesThrough({0, 0, 20});
    source->SetConstraintLine({0, 0, 0}, {0, 1, 0});
    source.reset();

    for (PickContext* pick : {&copy, &assigned}) {
        EXPECT_EQ(1, pick->GetPlaneIndex());
        EXPECT_EQ(kPickHitBoxCorner, pick->GetHitPart());
        EXPECT_EQ(7, pick->GetHitIndex());
        ASSERT_NE(nullptr, pick->GetConstraintLine());
        EXPECT_EQ((Vector3{0, 5, 2}), pick->GetConstraintLine()->point);
        // If a copy's projectors still mapped onto the source's planes, this would give height 20
        // or read freed memory.
        pick->Recompute();
        ExpectNear({30, 5, 2}, pick->GetPlane1Point());
        ExpectNear({30, 40, -3}, pick->GetPlane2Point());
        // Moving a copy's planes moves what its projectors map onto.
        pick->SetConstraintLine({0, 5, 4}, {1, 5, 4});
        // The line was first moved to height 4 to lie in the plane's new position; the mouse call
        // below then maps onto both at that height.
        pick->MovePlanesThrough({0, 0, 4});
        pick->SetMousePoint(30, 60);
        ExpectNear({30, 5, 4}, pick->GetPlane1Point());
        ExpectNear({30, 40, 4}, pick->GetPlane2Point());
    }
}

TEST_F(PickContextPlanes, AssigningAContextToItselfChangesNothing) {
    PickContext pick(30, 60, converter.Port());
    pick.SetPlanes(a.GetProjector(), b.GetProjector());
    pick.SetConstraintLine({0, 5, 2}, {1, 5, 2});
    PickContext& same = pick;
    // Going through a reference makes this a true self-assignment. An operator that released its
    // line before copying it would lose the line here.
    pick = same;
    ASSERT_NE(nullptr, pick.GetConstraintLine());
    EXPECT_EQ((Vector3{0, 5, 2}), pick.GetConstraintLine()->point);
    pick.Recompute();
    ExpectNear({30, 5, 2}, pick.GetPlane1Point());
    ExpectNear({30, 40, -3}, pick.GetPlane2Point());
}

TEST(PickContext, ConstrainTo45TurnsTheDragToTheNearestOfEightDirections) {
    // This is about 7.6e-7 above the square root of one half. On the longest diagonal drag, 8,
    // that shifts the expected point by about 6e-6, still inside the 1e-5 tolerance.
    constexpr float a = 0.7071075439453125f;
    constexpr double kDegree = 3.14159265358979323846 / 180;
    const Vector2 anchorPoint{0.5f, 0.25f};
    // The limits lie halfway between two directions: 22.49 degrees falls to the axis, 22.5 already
    // to the diagonal. The drag is turned and not projected, so its length stays: 5 at 100 degrees
    // becomes (0, 5), not (0, 4.92).
    struct Case {
        double degrees, length;
        Vector2 direction;
    } cases[] = {
        {0, 0, {1, 0}}, // no drag: the anchor
        {22.5, 1, {a, a}}, {22.49, 1, {1, 0}}, {100, 5, {0, 1}},   {135, 2, {-a, a}},
        {181, 3, {-1, 0}}, {-112, 4, {0, -1}}, {-44, 6, {a, -a}},  {224, 2, {-a, -a}},
        {67.6, 8, {0, 1}}, {67.4, 8, {a, a}},  {-22.4, 8, {1, 0}}, {-22.6, 8, {a, -a}},
    };
    TestConverter converter;
    PickContext anchor(0, 0, converter.Port());
    anchor.SetPlane1Coordinates(anchorPoint.x, anchorPoint.y);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the anchor, so no drag carries over from the case
        // before.
        PickContext pick(anchor);
        pick.SetPlane1Coordinates(float(anchorPoint.x + c.length * std::cos(c.degrees * kDegree)),
                                  float(anchorPoint.y + c.length * std::sin(c.degrees * kDegree)));
        PickContext::ConstrainTo45(anchor, pick);
        const Vector2 expected = AddVector2(anchorPoint, c.direction.Scaled(float(c.length)));
        EXPECT_NEAR(expected.x, pick.GetPlane1Coordinates().x, 1e-5) << c.degrees;
        EXPECT_NEAR(expected.y, pick.GetPlane1Coordinates().y, 1e-5) << c.degrees;
    }
}

TEST(PickContext, ConstrainTo45OfAZeroDragKeepsTheAnchorExactly) {
    TestConverter converter;
    PickContext anchor(0, 0, converter.Port());
    anchor.SetPlane1Coordinates(3.3f, -4.4f);
    // The copy has the anchor's coordinates, so the drag is exactly zero and has no direction to
    // normalise. The comparison is exact because the anchor has to come back bit for bit.
    PickContext pick(anchor);
    PickContext::ConstrainTo45(anchor, pick);
    EXPECT_EQ((Vector2{3.3f, -4.4f}), pick.GetPlane1Coordinates());
}

} // namespace

} // namespace PickContextTestFile
