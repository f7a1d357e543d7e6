// Tests of the projected object box: projection and visibility in the camera and plane views,
// hit testing, points on the box and drawing.
#include "scene_view/ProjectedBox.h"

#include "draw2d/TGraphicsStateSink.h"
#include "foundation/PowerOfTwo.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"
#include "scene_view/tests/ProjectedBoxTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace ProjectedBoxTestFile {

namespace {

using namespace projected_box_test;

/// The line drawer the box draws into: every call recorded.
class RecordingDrawer final : public ILineDrawer {
public:
    // Only these four kinds are kept. Pen width and transform calls are accepted but leave no
    // trace, so the expected sequences below don't count them.
    enum class Op { Color, MoveTo, LineTo, Marker };
    // Which fields mean something depends on op: point for MoveTo and LineTo, mask for Marker, the
    // colour for Color. The push_back calls fill them by position, so the order of the fields
    // matters.
    struct Call {
        Op op;
        Vector3 point;
        uint32_t mask = 0;
        float red = 0, green = 0, blue = 0;
    };

    // COM asks for a null out pointer when an interface is refused.
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The drawers live on the stack of a test, so there is no count to keep and Release must not
    // delete.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float) override { return S_OK; }
    HRESULT SetColor(int32_t, float red, float green, float blue, float) override {
        calls.push_back({Op::Color, {}, 0, red, green, blue});
        return S_OK;
    }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    // The point is copied because the caller's vector need not outlive the call.
    HRESULT MoveTo(const Vector3* point) override {
        calls.push_back({Op::MoveTo, *point});
        return S_OK;
    }
    HRESULT LineTo(const Vector3* point) override {
        calls.push_back({Op::LineTo, *point});
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t mask) override {
        calls.push_back({Op::Marker, {}, mask});
        return S_OK;
    }

    int Count(Op op) const {
        int n = 0;
        for (const Call& call : calls) n += call.op == op;
        return n;
    }

    std::vector<Call> calls;
};

// Corner n takes the maximum on x if bit 0 is set, on z for bit 1 and on y for bit 2, so corner 5
// is (1, 1, 0). Bit n of the visible and inner masks stands for corner n. The masks below are read
// this way.
constexpr BBox3 kUnitCube{{0, 0, 0}, {1, 1, 1}};
constexpr BBox3 kCentredCube{{-1, -1, -1}, {1, 1, 1}};

/// The pixel mapping of the hit tests: 100 pixels a view-plane unit, origin at (200, 150).
struct Converter : TGraphicsStateSink {
    Converter() {
        // At this scale a hit tolerance of two pixels is 0.02 view-plane units.
        SetScale(100);
        SetOrigin(200, 150);
    }
    Point16 Pixel(Vector2 p) {
        Point16 pixel;
        // HitTest is given this same converter, so a mouse made here lands on the pixel that the
        // box computes for the point.
        UserPointToDevice(pixel.h, pixel.v, p);
        return pixel;
    }
};

void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Projection -------------------------------------------------------------------------------------

TEST(ProjectedBox, NewBoxIsValidWithoutMasksOrProjector) {
    const ProjectedBox box(kUnitCube, {0.5f, 0, 0});
    // Invalid means that a projection failed, not that none was made. A new box is valid but has
    // empty masks and default bounds.
    EXPECT_FALSE(box.IsInvalid());
    EXPECT_EQ(0, box.GetVisibleMask());
    EXPECT_EQ(0, box.GetInnerMask());
    EXPECT_EQ(nullptr, box.GetProjector());
    EXPECT_EQ(BBox2{}, box.ScreenBounds());
    EXPECT_EQ(kUnitCube, box.GetBox());
}

// Each case is first projected from z = 50, where box and hot point lie in front, and then from a
// later eye. Level with the eye means depth 0 (eye and top face both at z = 1), which already
// counts as behind. In the last case the box is still in front of the eye at z = 10, and the hot
// point at z = 20 alone makes it invalid.
TEST(ProjectedBox, BoxOrHotPointAtOrBehindTheEyeIsInvalidAndNeverHit) {
    struct Case {
        const char* name;
        Vector3 hotPoint;
        Vector3 laterEye; ///< looking down -Z like the first eye
    } cases[] = {
        {"box behind", {0, 0, 0}, {0, 0, -10}},
        {"box level with the eye", {0, 0, 0}, {0, 0, 1}},
        {"hot point behind", {0, 0, 20}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view({0, 0, 50}, {0, 0, 0});
        ProjectedBox box(kCentredCube, c.hotPoint);
        box.ProjectForCamera(view.projector);
        ASSERT_FALSE(box.IsInvalid());
        Converter converter;
        const Vector2 centre = box.GetProjectedPoint(ProjectedBox::kCentrePoint);
        ProjectedBoxHit hit;
        // 0x45 is 64 + 4 + 1: hot point, corners and inside, so any of the three could answer.
        ASSERT_LT(0, box.HitTest(converter, converter.Pixel(centre), centre, 0x45, hit)) << "hit while valid";

        // The target lies one unit below the eye, which keeps the view direction at -Z, so only
        // the height changes.
        view.MoveEye(c.laterEye, AddVector3(c.laterEye, {0, 0, -1}));
        box.ProjectForCamera(view.projector);
        EXPECT_TRUE(box.IsInvalid());
        // The hit still holds the part found above, so a part of 0 here shows that a miss clears
        // it.
        EXPECT_EQ(0, box.HitTest(converter, converter.Pixel(centre), centre, 0x45, hit));
        EXPECT_EQ(0, hit.part);
        EXPECT_FALSE(box.ContainsPoint(centre));
        EXPECT_FALSE(box.OverlapsRect(box.ScreenBounds()));
        RecordingDrawer drawer;
        // The drawing methods check validity themselves: they return without a single call to the
        // drawer, and callers need no test of their own.
        box.DrawEdges(drawer, ProjectedBox::Corners::All);
        box.DrawCornerHandles(drawer, ProjectedBox::Corners::All);
        box.DrawHotPoint(drawer);
        box.DrawAxes(drawer, ProjectedBox::Axes::Yes, nullptr);
        EXPECT_TRUE(drawer.calls.empty());
    }
}

TEST(ProjectedBox, ZeroSizeBoxHasTheSmallestAreaAndIsStillHit) {
    TestView view({3, 2, 4});
    const BBox3 point{{0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}};
    ProjectedBox box(point, point.minimum);
    box.ProjectForCamera(view.projector);
    ASSERT_FALSE(box.IsInvalid());
    // HitTest returns the projected area for a hit and 0 for a miss. A true area of 0 would make a
    // point-sized box look missed, so the area has a floor of 2 to the power -14.
    EXPECT_EQ(0.00006103515625f, box.GetProjectedArea());
    Converter converter;
    const Vector2 at = box.GetProjectedPoint(0);
    ProjectedBoxHit hit;
    EXPECT_EQ(0.00006103515625f,
              box.HitTest(converter, converter.Pixel(at), at, ProjectedBox::kCornerPart, hit));
    EXPECT_EQ(ProjectedBox::kCornerPart, hit.part);
}

TEST(ProjectedBox, AreaIsTheProductOfTheCornersExtents) {
    // Seen straight down from z = 10: the top face (z = 1) spans 2 / 9 on both axes.
    TestView view({0, 0, 10}, {0, 0, -1});
    // The bottom face is at depth 11 and spans only 2 / 11, inside the top one, so it does not
    // widen the extents. The area is 0.2222 squared, about 0.0494.
    ProjectedBox box(kCentredCube, {0, 0, 0});
    box.ProjectForCamera(view.projector);
    EXPECT_NEAR((2.0f / 9) * (2.0f / 9), box.GetProjectedArea(), 1e-6);
}

// In a flat box the two faces across the flat axis coincide, so one of them is enough: 0x55 is
// corners 0, 2, 4, 6 (x bit clear), 0x0F is 0 to 3 (y bit clear) and 0x33 is 0, 1, 4, 5 (z bit
// clear). When two axes are flat, x is taken before z.
TEST(ProjectedBox, FlatBoxesKeepTheFixedMaskOfTheirAxisInEveryView) {
    struct Case {
        const char* name;
        BBox3 box;
        uint8_t visible;
    } cases[] = {
        {"flat in x", {{1, 0, 0}, {1, 1, 1}}, 0x55},
        {"flat in y", {{0, 1, 0}, {1, 1, 1}}, 0x0F},
        {"flat in z", {{0, 0, 1}, {1, 1, 1}}, 0x33},
        {"flat in x and z: x first", {{1, 0, 1}, {1, 1, 1}}, 0x55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView camera({3, 2, 4});
        ProjectedBox box(c.box, {0.5f, 0.5f, 0.5f});
        box.ProjectForCamera(camera.projector);
        EXPECT_EQ(c.visible, box.GetVisibleMask()) << "camera";
        EXPECT_EQ(0, box.GetInnerMask());
        // The normals include views edge-on to the flat box, where a mask worked out from depths
        // would differ from the fixed one.
        for (Vector3 normal : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 1, 1}}) {
            PlaneView plane(normal);
            box.ProjectForPlane(plane.projector);
            EXPECT_EQ(c.visible, box.GetVisibleMask()) << "plane " << normal;
            EXPECT_EQ(0, box.GetInnerMask());
        }
    }
}

TEST(ProjectedBox, CubeSeenFromAboveACornerHidesOnlyTheFarCorner) {
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
    box.ProjectForCamera(view.projector);
    ASSERT_FALSE(box.IsInvalid());
    EXPECT_EQ(7, std::popcount(box.GetVisibleMask()));
    EXPECT_EQ(0xFE, box.GetVisibleMask()) << "corner 0, the far one, is hidden";
    // Corners whose three neighbours all show lie inside the outline: 3, 5, 6 and 7.
    EXPECT_EQ(0xE8, box.GetInnerMask());

    // The outline is the hexagon 1-5-4-6-2-3: six edges, seven handles.
    RecordingDrawer drawer;
    // Nine edges join two shown corners. The three that meet at corner 7 join two corners of the
    // inner mask and are left out, which leaves six. The handles go by the visible mask alone, so
    // corner 7 still gets one.
    box.DrawEdges(drawer, ProjectedBox::Corners::Visible);
    EXPECT_EQ(6, drawer.Count(RecordingDrawer::Op::LineTo));
    box.DrawCornerHandles(drawer, ProjectedBox::Corners::Visible);
    EXPECT_EQ(7, drawer.Count(RecordingDrawer::Op::Marker));
}

TEST(ProjectedBox, FaceOnViewHidesTheBackFace) {
    // Seen straight down: the bottom face (z = -1, corners with bit 1 clear) lies inside the top.
    TestView view({0, 0, 10}, {0, 0, -1});
    ProjectedBox box(kCentredCube, {0, 0, 0});
    box.ProjectForCamera(view.projector);
    // 0xCC is corners 2, 3, 6 and 7, those with the z bit set. Each has its neighbour across z
    // hidden, so none has three shown neighbours and the inner mask is empty.
    EXPECT_EQ(0xCC, box.GetVisibleMask());
    EXPECT_EQ(0, box.GetInnerMask());
}

TEST(ProjectedBox, PlaneViewHidesTheCornersBehindTheNearestOnes) {
    // E is the corner deepest behind the plane; which of a, b, c (depth along x, z, y) are not
    // zero chooses the row.
    struct Case {
        const char* name;
        Vector3 normal;
        // One depth that is not zero leaves the face opposite E. Two drop the edge through E and
        // mark the opposite edge as inner: for E = 1 with a and c, corners 1 and 3 go (0xF5) and 4
        // and 6 are inner (0x50). Three drop E and the corner opposite it, which falls in the
        // middle of the hexagon, so E = 0 and E = 7 both give 0x7E.
        uint8_t visible, inner;
    } cases[] = {
        {"a only: the x face without E (E = 0)", {1, 0, 0}, 0xAA, 0},
        {"a only, normal reversed (E = 1)", {-1, 0, 0}, 0x55, 0},
        {"b only (E = 0)", {0, 0, 1}, 0xCC, 0},
        {"c only (E = 0)", {0, 1, 0}, 0xF0, 0},
        {"a, b, c (E = 0)", {1, 1, 1}, 0x7E, 0},
        {"a, b, c (E = 7)", {-1, -1, -1}, 0x7E, 0},
        {"a, c (E = 1)", {-1, 1, 0}, 0xF5, 0x50},
        {"a, b (E = 0)", {1, 0, 1}, 0xEE, 0x88},
        {"b, c (E = 0)", {0, 1, 1}, 0xFC, 0xC0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneView view(c.normal);
        ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
        box.ProjectForPlane(view.projector);
        ASSERT_FALSE(box.IsInvalid());
        EXPECT_EQ(c.visible, box.GetVisibleMask());
        EXPECT_EQ(c.inner, box.GetInnerMask());
    }
}

TEST(ProjectedBox, ScreenBoundsHoldTheCornersAndTheCentreButNotTheHotPoint) {
    PlaneView view({0, 0, 1});
    // The hot point lies far outside the cube, so bounds that took it in would be clearly larger.
    ProjectedBox box(kUnitCube, {5, 5, 0});
    box.ProjectForPlane(view.projector);
    BBox2 expected;
    // Points 0 to 7 are the corners and 8 is the centre; the loop stops before 9, the hot point.
    // The comparison can be exact because both sides take minima and maxima of the same floats.
    for (int i = 0; i <= 8; ++i) expected.AddPoint(box.GetProjectedPoint(i));
    EXPECT_EQ(expected, box.ScreenBounds());
    EXPECT_FALSE(box.ContainsPoint(box.GetProjectedPoint(ProjectedBox::kHotPoint)));
}

/// A projector whose mapping raises a failure.
class FailingProjector final : public TProjector {
public:
    explicit FailingProjector(int16_t number) : fNumber(number) {}
    // The box calls the mapping through TProjector, so this override fails at the first point it
    // projects.
    Vector2 XYZToUV(const Vector3&, Vector2&, TProjectionStages*) override {
        Failure(fNumber, 0);
        return {};
    }

private:
    int16_t fNumber;
};

TEST(ProjectedBox, OutOfRangeMakesTheBoxInvalidQuietlyAndOtherFailuresPassOn) {
    TestView view({3, 2, 4});
    ProjectedBox box(kUnitCube, {0, 0, 0});

    // This number alone is caught by the box: a point that can't be mapped makes the box invalid
    // but is no error for the caller. The state isn't lasting, as the next good projection shows.
    FailingProjector outOfRange(kPowerOfTwoRangeFailure);
    EXPECT_NO_FAILURE(box.ProjectForCamera(outOfRange));
    EXPECT_TRUE(box.IsInvalid());
    box.ProjectForCamera(view.projector);
    EXPECT_FALSE(box.IsInvalid()) << "valid again after a projection that succeeds";

    FailingProjector noMemory(-108);
    // Any other number reaches the caller, but the box is marked invalid on the way, so an
    // interrupted projection can't be used as a good one.
    EXPECT_FAILURE(box.ProjectForPlane(noMemory), -108);
    EXPECT_TRUE(box.IsInvalid());
    // The projector is recorded even though the projection failed. The box keeps its address and
    // no copy, so a projector has to live as long as the box uses it.
    EXPECT_EQ(&noMemory, box.GetProjector());
}

// Hit testing ------------------------------------------------------------------------------------

TEST(ProjectedBox, CornerAndHotPointHitWithinTwoPixelsOnBothAxes) {
    // The tolerance is a square, not a circle: (2, -2) is about 2.8 pixels away and still hits,
    // while (3, 0) misses.
    struct Case {
        int16_t dh, dv;
        bool hits;
    } cases[] = {{0, 0, true},  {2, 0, true},   {-2, 2, true},  {2, -2, true},
                 {3, 0, false}, {0, -3, false}, {-3, 3, false}, {2, 3, false}};
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
    box.ProjectForCamera(view.projector);
    Converter converter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dh << ", " << c.dv);
        // Corners 1 and 7 both show in this view, and the hot point is the cube's centre.
        for (int point : {1, 7, ProjectedBox::kHotPoint}) {
            Point16 mouse = converter.Pixel(box.GetProjectedPoint(point));
            mouse.h = int16_t(mouse.h + c.dh);
            mouse.v = int16_t(mouse.v + c.dv);
            ProjectedBoxHit hit;
            const uint16_t part =
                point == ProjectedBox::kHotPoint ? ProjectedBox::kHotPointPart : ProjectedBox::kCornerPart;
            // Asking for one part keeps the others from answering in its place. The view-plane
            // point is far away, so the result rests on the mouse pixel alone.
            const float area = box.HitTest(converter, mouse, {-100, -100}, part, hit);
            EXPECT_EQ(c.hits ? box.GetProjectedArea() : 0, area) << point;
            EXPECT_EQ(c.hits ? part : 0, hit.part) << point;
            EXPECT_EQ(c.hits ? point : -1, hit.index) << point;
        }
    }
}

TEST(ProjectedBox, HotPointComesBeforeCornersAndHiddenCornersAreNotHit) {
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    ProjectedBox box(kUnitCube, {1, 1, 1}); // the hot point on corner 7
    box.ProjectForCamera(view.projector);
    Converter converter;
    const Point16 atCorner7 = converter.Pixel(box.GetProjectedPoint(7));
    ProjectedBoxHit hit;
    // With the three parts allowed, hot point and corner 7 share a pixel and the hot point wins,
    // with index 9. Without bit 64 in the next call the corner answers, ahead of the inside, which
    // is also allowed there.
    box.HitTest(converter, atCorner7, {}, 0x45, hit);
    EXPECT_EQ(64, hit.part);
    EXPECT_EQ(9, hit.index);
    box.HitTest(converter, atCorner7, {}, 0x05, hit);
    EXPECT_EQ(4, hit.part);
    EXPECT_EQ(7, hit.index);

    // Corner 0 is hidden: at its pixel only the inside answers.
    const Vector2 corner0 = box.GetProjectedPoint(0);
    EXPECT_EQ(0, box.HitTest(converter, converter.Pixel(corner0), corner0, ProjectedBox::kCornerPart, hit));
    // Here the view-plane point matters as well: corners are tested by pixel, the inside by this
    // point. An inside hit names no point, so its index is -1.
    box.HitTest(converter, converter.Pixel(corner0), corner0, 0x05, hit);
    EXPECT_EQ(1, hit.part);
    EXPECT_EQ(-1, hit.index);
}

TEST(ProjectedBox, InsideTestFollowsTheOutline) {
    // A cube turned by 45 degrees about Z, seen from above: a diamond, whose left and right
    // corners are level with its centre.
    TestView view({0, 0, 10}, {0, 0, -1});
    TTransform turned;
    Matrix3 rotation;
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    // Only the four x and y entries are written; the rest keep the values of a default matrix, so
    // heights don't change and the top face still hides the bottom one.
    rotation.m[0] = c;
    rotation.m[1] = -s;
    rotation.m[3] = s;
    rotation.m[4] = c;
    turned.SetMatrix(rotation);
    // The transform is passed by address and has to be set before the projection that should use
    // it.
    view.projector.SetObjectTransform(&turned);
    ProjectedBox box(kCentredCube, {0, 0, 0});
    box.ProjectForCamera(view.projector);
    ASSERT_EQ(0xCC, box.GetVisibleMask());

    // The top face's corners 2, 3, 6 and 7 in the view: find the left one.
    int left = 2;
    for (int i : {3, 6, 7})
        if (box.GetProjectedPoint(i).x < box.GetProjectedPoint(left).x) left = i;
    const Vector2 leftCorner = box.GetProjectedPoint(left);
    const BBox2& bounds = box.ScreenBounds();

    // The diamond fills half of its bounds, so a test of the bounds alone would wrongly take the
    // point near their corner. The point level with the left corner is the hard one for counting
    // crossings: a horizontal line through it passes exactly through two corners, and counting one
    // twice would turn the answer round.
    struct Case {
        const char* name;
        Vector2 point;
        bool inside;
    } cases[] = {
        {"centre", {0, 0}, true},
        {"level with the left corner", {leftCorner.x / 2, leftCorner.y}, true},
        {"on the left corner", leftCorner, true},
        {"in the bounds' corner, outside the diamond",
         {bounds.minimum.x + 0.001f, bounds.maximum.y - 0.001f},
         false},
        {"left of the bounds", {bounds.minimum.x - 0.01f, 0}, false},
    };
    Converter converter;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProjectedBoxHit hit;
        // The mouse pixel is far off, which shows that the inside test uses the view-plane point
        // only.
        const float area = box.HitTest(converter, {-999, -999}, k.point, ProjectedBox::kInsidePart, hit);
        EXPECT_EQ(k.inside ? box.GetProjectedArea() : 0, area);
        EXPECT_EQ(k.inside ? 1 : 0, hit.part);
        EXPECT_EQ(-1, hit.index);
    }
}

TEST(ProjectedBox, PointsOnTheOutlineCountAsInside) {
    // Straight down onto an axis-aligned cube: the outline is the square of the top face.
    DownView view(10);
    ProjectedBox box(kCentredCube, {0, 0, 0});
    box.ProjectForCamera(view.projector);
    const float e = 1.0f / 9; // the top face at depth 9
    Converter converter;
    // The middles of the four sides and one corner are tried, since a test with a strict
    // comparison, or one open on one side, would lose some of them.
    for (Vector2 p : {Vector2{0, e}, Vector2{0, -e}, Vector2{-e, 0}, Vector2{e, 0}, Vector2{e, e}}) {
        ProjectedBoxHit hit;
        EXPECT_LT(0, box.HitTest(converter, {-999, -999}, p, ProjectedBox::kInsidePart, hit)) << p;
    }
}

// Points ------------------------------------------------------------------------------------------

TEST(ProjectedBox, GetPointMapsByTheObjectPlacement) {
    TestView view({3, 2, 4});
    TTransform placement;
    placement.SetPosition({10, 20, 30});
    placement.SetScale(2);
    view.projector.SetObjectTransform(&placement);
    ProjectedBox box(kUnitCube, {0.25f, 0, 0});
    // Corner 5 has the x and y bits set, hence (1, 1, 0). The placement is known to the box only
    // through its projector, so before the first projection it can't be applied.
    EXPECT_EQ((Vector3{1, 1, 0}), box.GetPoint(5)) << "no projector yet: node coordinates";
    box.ProjectForCamera(view.projector);
    // Each value is the node point times 2 plus the position: the centre gives 10 + 2 * 0.5 = 11
    // on x, the hot point 10 + 2 * 0.25 = 10.5. Number 12, past the last point, gives the hot
    // point too.
    struct Case {
        int n;
        Vector3 expected;
    } cases[] = {{0, {10, 20, 30}}, {1, {12, 20, 30}}, {2, {10, 20, 32}},    {4, {10, 22, 30}},
                 {7, {12, 22, 32}}, {8, {11, 21, 31}}, {9, {10.5f, 20, 30}}, {12, {10.5f, 20, 30}}};
    for (const Case& c : cases) ExpectNear(c.expected, box.GetPoint(c.n));
}

TEST(ProjectedBox, PointOnBoxFindsTheFrontFaceUnderThePoint) {
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    TTransform placement;
    placement.SetPosition({0.5f, -0.25f, 0});
    view.projector.SetObjectTransform(&placement);
    ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
    box.ProjectForCamera(view.projector);
    // One point is taken on each of the three faces turned to the eye: x = 1, y = 1 and z = 1. The
    // answer is in node coordinates, without the placement, unlike that of GetPoint.
    for (Vector3 onFace : {Vector3{1, 0.3f, 0.6f}, Vector3{0.7f, 1, 0.2f}, Vector3{0.4f, 0.8f, 1}}) {
        // The start value lies off the box, so a call that wrote nothing can't pass.
        Vector3 found{-7, -7, -7};
        box.PointOnBox(view.UV(onFace), found);
        ExpectNear(onFace, found);
    }
    Vector3 outside;
    box.PointOnBox({50, 50}, outside);
    EXPECT_EQ((Vector3{0.5f, 0.5f, 0.5f}), outside) << "no face there: the centre";

    view.MoveEye({3, 2, -4}, {3, 2, -5}); // the box now lies behind
    box.ProjectForCamera(view.projector);
    ASSERT_TRUE(box.IsInvalid());
    // An invalid box has no fallback to the centre: the result is left as it was, and a caller
    // must set it beforehand or check IsInvalid.
    Vector3 untouched{-7, -7, -7};
    box.PointOnBox({0, 0}, untouched);
    EXPECT_EQ((Vector3{-7, -7, -7}), untouched);
}

// Drawing ----------------------------------------------------------------------------------------

TEST(ProjectedBox, DrawsEdgesInTableOrderAndHandlesAtTheCorners) {
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
    box.ProjectForCamera(view.projector);

    RecordingDrawer drawer;
    box.DrawEdges(drawer, ProjectedBox::Corners::All);
    // Twelve edges give a MoveTo and a LineTo each. Corners::All also draws the hidden ones, so
    // the masks play no part.
    ASSERT_EQ(24u, drawer.calls.size());
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const RecordingDrawer::Call& from = drawer.calls[2 * k];
        const RecordingDrawer::Call& to = drawer.calls[2 * k + 1];
        ASSERT_EQ(RecordingDrawer::Op::MoveTo, from.op);
        ASSERT_EQ(RecordingDrawer::Op::LineTo, to.op);
        // The order and the direction of each edge are those of kEdges, so a change to that table
        // changes the drawing sequence.
        const Vector2 a = box.GetProjectedPoint(ProjectedBox::kEdges[k][0]);
        const Vector2 b = box.GetProjectedPoint(ProjectedBox::kEdges[k][1]);
        EXPECT_NEAR(a.x, from.point.x, 1e-5);
        EXPECT_NEAR(a.y, from.point.y, 1e-5);
        EXPECT_NEAR(b.x, to.point.x, 1e-5);
        EXPECT_NEAR(b.y, to.point.y, 1e-5);
    }

    drawer.calls.clear();
    box.DrawCornerHandles(drawer, ProjectedBox::Corners::All);
    // Each of the eight corners gives a MoveTo followed by a marker at that position.
    ASSERT_EQ(16u, drawer.calls.size());
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(box.GetProjectedPoint(i).x, drawer.calls[2 * i].point.x, 1e-5) << i;
        EXPECT_EQ(0x1FFFFFFu, drawer.calls[2 * i + 1].mask);
    }
}

TEST(ProjectedBox, HotPointRingAndAxesInMagentaRedBlueThenBlack) {
    TestView view({3, 2, 4}, {0.5f, 0.5f, 0.5f});
    const Vector3 hot{0.5f, 0.25f, 0.5f};
    ProjectedBox box({{0, 0, 0}, {1, 0.5f, 0.5f}}, hot); // largest extent 1: axes 0.5 long
    box.ProjectForCamera(view.projector);

    RecordingDrawer ring;
    box.DrawHotPoint(ring);
    ASSERT_EQ(2u, ring.calls.size());
    EXPECT_EQ(0xEDC76Eu, ring.calls[1].mask);

    RecordingDrawer markerOnly;
    BBox2 markerBounds;
    // Without axes the marker is still drawn, with another mask than the ring above, and the
    // bounds shrink to the single hot point. No colour is set, so the marker takes the drawer's
    // current one.
    box.DrawAxes(markerOnly, ProjectedBox::Axes::No, &markerBounds);
    ASSERT_EQ(2u, markerOnly.calls.size());
    EXPECT_EQ(0xEFFFEEu, markerOnly.calls[1].mask);
    const Vector2 hotUV = view.UV(hot);
    EXPECT_EQ(hotUV, markerBounds.minimum);
    EXPECT_EQ(hotUV, markerBounds.maximum);

    RecordingDrawer drawer;
    BBox2 bounds;
    box.DrawAxes(drawer, ProjectedBox::Axes::Yes, &bounds);
    using Op = RecordingDrawer::Op;
    // The marker comes before the first colour change. Each axis then sets its colour ahead of its
    // line, and the last call sets black so that later drawing isn't left in blue.
    const Op expectedOps[] = {Op::MoveTo, Op::Marker, Op::Color, Op::MoveTo, Op::LineTo, Op::Color,
                              Op::MoveTo, Op::LineTo, Op::Color, Op::MoveTo, Op::LineTo, Op::Color};
    ASSERT_EQ(std::size(expectedOps), drawer.calls.size());
    for (size_t i = 0; i < std::size(expectedOps); ++i) EXPECT_EQ(expectedOps[i], drawer.calls[i].op) << i;
    // Calls 2, 5 and 8 precede the x, y and z axes in turn: magenta, red and blue. Call 11 is the
    // black at the end.
    const struct {
        size_t call;
        float r, g, b;
    } colors[] = {{2, 1, 0, 1}, {5, 1, 0, 0}, {8, 0, 0, 1}, {11, 0, 0, 0}};
    for (const auto& c : colors) {
        EXPECT_EQ(c.r, drawer.calls[c.call].red) << c.call;
        EXPECT_EQ(c.g, drawer.calls[c.call].green) << c.call;
        EXPECT_EQ(c.b, drawer.calls[c.call].blue) << c.call;
    }
    // Each end is the hot point plus 0.5 along one axis. The length comes from the largest extent,
    // so the y axis reaches 0.25 + 0.5 = 0.75, beyond the box's own height of 0.5.
    const Vector3 ends[] = {{1, 0.25f, 0.5f}, {0.5f, 0.75f, 0.5f}, {0.5f, 0.25f, 1}};
    BBox2 expectedBounds;
    // The bounds should cover the hot point and the three axis ends, not the box.
    expectedBounds.AddPoint(hotUV);
    for (int k = 0; k < 3; ++k) {
        const Vector2 end = view.UV(ends[k]);
        // The axis lines are calls 4, 7 and 10, each following its own MoveTo.
        EXPECT_NEAR(end.x, drawer.calls[4 + 3 * k].point.x, 1e-5) << k;
        EXPECT_NEAR(end.y, drawer.calls[4 + 3 * k].point.y, 1e-5) << k;
        expectedBounds.AddPoint(end);
    }
    EXPECT_NEAR(expectedBounds.minimum.x, bounds.minimum.x, 1e-5);
    EXPECT_NEAR(expectedBounds.minimum.y, bounds.minimum.y, 1e-5);
    EXPECT_NEAR(expectedBounds.maximum.x, bounds.maximum.x, 1e-5);
    EXPECT_NEAR(expectedBounds.maximum.y, bounds.maximum.y, 1e-5);
}

TEST(ProjectedBox, EdgesAndCornersThatNoLongerProjectAreSkipped) {
    // Projected from z = 10, then drawn after the eye moved to z = 0: the upper corners (z = 2)
    // now lie behind it, so only the four edges and corners of the bottom face are drawn.
    TestView view({0, 0, 10}, {0, 0, -1});
    ProjectedBox box({{-1, -1, -2}, {1, 1, 2}}, {0, 0, 0});
    box.ProjectForCamera(view.projector);
    ASSERT_FALSE(box.IsInvalid());
    // The box isn't projected again, so it stays valid with its old masks, yet drawing maps the
    // corners anew through the moved eye. Each corner therefore has to be checked once more at the
    // time of drawing.
    view.MoveEye({0, 0, 0}, {0, 0, -1});
    RecordingDrawer drawer;
    box.DrawEdges(drawer, ProjectedBox::Corners::All);
    // Four edges of the top face and the four upright ones have an end behind the eye. They are
    // left out whole and not clipped.
    EXPECT_EQ(4, drawer.Count(RecordingDrawer::Op::LineTo));
    // The third coordinate handed to the drawer is the depth: from the eye at z = 0 to the face at
    // z = -2 is 2.
    for (const RecordingDrawer::Call& call : drawer.calls)
        EXPECT_EQ(2, call.point.z) << "depth of the bottom face";
    drawer.calls.clear();
    box.DrawCornerHandles(drawer, ProjectedBox::Corners::All);
    EXPECT_EQ(4, drawer.Count(RecordingDrawer::Op::Marker));
}

// Bounds -----------------------------------------------------------------------------------------

TEST(ProjectedBox, OverlapsAndContainsIncludeTheEdges) {
    PlaneView view({0, 0, 1});
    ProjectedBox box(kUnitCube, {0.5f, 0.5f, 0.5f});
    box.ProjectForPlane(view.projector);
    const BBox2 b = box.ScreenBounds();
    // Touching is enough: a rectangle that shares just the maximum corner overlaps, and one that
    // starts 0.001 further right does not. The last one encloses the box without crossing its
    // edges and still counts.
    struct RectCase {
        BBox2 rect;
        bool overlaps;
    } rects[] = {
        {b, true},
        {{{b.maximum.x, b.maximum.y}, {b.maximum.x + 1, b.maximum.y + 1}}, true},
        {{{b.maximum.x + 0.001f, b.minimum.y}, {b.maximum.x + 1, b.maximum.y}}, false},
        {{{b.minimum.x - 1, b.minimum.y - 1}, {b.minimum.x, b.minimum.y - 0.001f}}, false},
        {{{-100, -100}, {100, 100}}, true},
    };
    for (const RectCase& r : rects) EXPECT_EQ(r.overlaps, box.OverlapsRect(r.rect)) << r.rect;
    // The same rule holds for points: both extreme corners are contained, and 0.001 outside on a
    // single axis is enough to be out.
    struct PointCase {
        Vector2 p;
        bool contained;
    } points[] = {{b.minimum, true},
                  {b.maximum, true},
                  {b.GetCenter(), true},
                  {{b.maximum.x + 0.001f, b.maximum.y}, false},
                  {{b.minimum.x, b.minimum.y - 0.001f}, false}};
    for (const PointCase& p : points) EXPECT_EQ(p.contained, box.ContainsPoint(p.p)) << p.p;
}

} // namespace

} // namespace ProjectedBoxTestFile
