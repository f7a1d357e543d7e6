// Tests of working-box planes: snapping picks to the grid, and drawing the grid and border.
#include "scene_view/WorkingBoxPlane.h"

#include "interfaces/LineDrawerInterface.h"
#include "scene_view/PickContext.h"
#include "scene_view/tests/PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace WorkingBoxPlaneTestFile {

namespace {

using plane_test::OrthoView;
using plane_test::TestConverter;

/// A line drawer that records each segment (a `MoveTo` followed by a `LineTo`) with the red
/// component of the colour it was drawn in.
class RecordingDrawer final : public ILineDrawer {
public:
    struct Segment {
        Vector3 from, to;
        // -1 equals neither kGridRed nor kBorderRed, so a segment drawn before any colour is set
        // counts as neither grid nor border.
        float red = -1;
    };

    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count is a constant and `Release` deletes nothing: the tests hold the drawer as a local
    // or a fixture member, whose scope alone ends its life.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float) override { return S_OK; }
    // Only red is kept, as it is enough to tell grid from border. Each call is appended, even one
    // that repeats a colour, so the tests can check how often and in which order colours are set.
    HRESULT SetColor(int32_t, float red, float, float, float) override {
        fColors.push_back(red);
        return S_OK;
    }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    // Moves the pen without recording anything: a move that no `LineTo` follows leaves no segment,
    // but it does replace the start of the next one.
    HRESULT MoveTo(const Vector3* point) override {
        fCurrent = *point;
        return S_OK;
    }
    // The segment starts where the pen stands and takes the latest colour set. The pen then moves
    // to the end point, so a second `LineTo` without a `MoveTo` would continue from there.
    HRESULT LineTo(const Vector3* point) override {
        fSegments.push_back({fCurrent, *point, fColors.empty() ? -1 : fColors.back()});
        fCurrent = *point;
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t) override { return S_OK; }

    /// The positions of the grid lines drawn (in grid grey): x of the vertical lines, y of the
    /// horizontal ones.
    void GetGridLines(std::vector<float>& vertical, std::vector<float>& horizontal) const {
        // Appends in drawing order and does not clear the vectors, so callers pass empty ones, and
        // a comparison with an expected list checks the order too.
        for (const Segment& s : fSegments) {
            if (s.red != kGridRed) continue;
            // Equal x at both ends makes a line vertical, which a segment shrunk to a point would
            // satisfy as well. All other segments count as horizontal and give their y.
            if (s.from.x == s.to.x)
                vertical.push_back(s.from.x);
            else
                horizontal.push_back(s.from.y);
        }
    }
    size_t CountIn(float red) const {
        size_t n = 0;
        for (const Segment& s : fSegments) n += s.red == red;
        return n;
    }

    // 0.75 and 0.25 are exact in binary, so the recorded values can be compared with == and need
    // no tolerance.
    static constexpr float kGridRed = 0.75f;
    static constexpr float kBorderRed = 0.25f;

    std::vector<float> fColors;
    std::vector<Segment> fSegments;

private:
    Vector3 fCurrent;
};

// Also the depth of everything drawn on a plane at z = 0; a plane raised to z = 3 is drawn at
// depth 10 - 3 = 7.
constexpr float kEyeHeight = 10;

/// A plane seen from above by the orthographic view: plane point (x, y) of an identity
/// placement is drawn at (x, y).
class WorkingBoxPlaneDrawing : public ::testing::Test {
protected:
    // `view` is declared before `plane`, so it is built before this call and destroyed after the
    // plane whose projector it is attached to.
    WorkingBoxPlaneDrawing() { view.Attach(plane.GetProjector()); }

    OrthoView view{kEyeHeight};
    WorkingBoxPlane plane;
    RecordingDrawer drawer;
};

TEST(WorkingBoxPlane, StartsWithTheLayoutOfANewModule) {
    WorkingBoxPlane plane;
    EXPECT_TRUE(plane.GetShowGrid());
    EXPECT_TRUE(plane.GetShowBorder());
    EXPECT_FALSE(plane.GetGridCentred());
    EXPECT_EQ(TColor(7), plane.GetGridColor());
    EXPECT_EQ(TColor(9), plane.GetBorderColor());
    EXPECT_EQ((BBox2{{0, 0}, {0, 0}}), plane.GetExtent());
    EXPECT_EQ((Vector2{32767, 32767}), plane.GetSnapSpacing());
    EXPECT_EQ(1, plane.GetLinesPerGridStep());
    // 15 has all four edge bits set; a mask with fewer bits draws only those edges.
    EXPECT_EQ(15, plane.GetBorderEdges());
    EXPECT_EQ((Vector3{0, 0, 1}), plane.GetPlane().normal);
    EXPECT_EQ(0, plane.GetPlane().d);
    // The projector maps onto the placement's XY plane, not a working plane of its own.
    EXPECT_NE(nullptr, plane.GetProjector().GetObjectTransform());
    EXPECT_EQ(nullptr, plane.GetProjector().GetWorkingPlane());
}

TEST(WorkingBoxPlane, PlacementMovesThePlaneAndItsProjector) {
    WorkingBoxPlane plane;
    TTransform placement;
    placement.SetPosition({0, 0, 4});
    plane.SetPlacement(placement);
    // With the normal (0, 0, 1), d is minus the height of the plane: points on it satisfy z + d =
    // 0, here 4 - 4.
    EXPECT_EQ(-4, plane.GetPlane().d);
    ASSERT_NE(nullptr, plane.GetProjector().GetObjectTransform());
    EXPECT_EQ((Vector3{0, 0, 4}), plane.GetProjector().GetObjectTransform()->GetPosition());
}

TEST(WorkingBoxPlane, SnapsAbsoluteTowardZeroInWholeSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float step, coordinate, expected;
    } cases[] = {
        {10, 19.9f, 10},
        {10, -19.9f, -10},
        {10, 5, 0},
        {10, 30, 30},
        // The spacing of a new plane: everything nearer the origin than one step goes to 0.
        {32767, 32766.9f, 0},
        {32767, -1000, 0},
        {32767, 70000, 65534},
        // Far beyond a 16-bit count of fine steps: no wrap to the other side.
        {1, 400000, 400000},
        {1, 40000.5f, 40000},
        {0.5f, -20000.75f, -20000.5f},
        // A step that is not above 0 or not finite leaves the coordinate as it is.
        {0, 12.3f, 12.3f},
        {-5, 12.3f, 12.3f},
        {nan, 12.3f, 12.3f},
        {infinity, 12.3f, 12.3f},
    };
    TestConverter converter;
    for (const Case& c : cases) {
        WorkingBoxPlane plane;
        plane.SetSnapSpacing({c.step, c.step});
        PickContext pick(0, 0, converter.Port());
        // The two planes get opposite signs on both axes, so each case checks x and y on both
        // sides of zero. For example, 19.9 with step 10 is 1.99 steps, cut to 1, giving 10, and
        // -19.9 gives -10 rather than -20.
        pick.SetPlane1Coordinates(c.coordinate, -c.coordinate);
        pick.SetPlane2Coordinates(-c.coordinate, c.coordinate);
        plane.SnapAbsolute(pick);
        EXPECT_EQ((Vector2{c.expected, -c.expected}), pick.GetPlane1Coordinates())
            << "step " << c.step << ", " << c.coordinate;
        EXPECT_EQ((Vector2{-c.expected, c.expected}), pick.GetPlane2Coordinates())
            << "step " << c.step << ", " << c.coordinate;
    }
}

TEST(WorkingBoxPlane, SnapsXAndYWithTheirOwnSteps) {
    TestConverter converter;
    WorkingBoxPlane plane;
    // Different steps show that the axes are not mixed up: y = 7 is two whole steps of 3, so 6,
    // and y = 19.9 is six, so 18. With the x step of 10 they would give 0 and 10.
    plane.SetSnapSpacing({10, 3});
    PickContext pick(0, 0, converter.Port());
    pick.SetPlane1Coordinates(19.9f, 7);
    pick.SetPlane2Coordinates(-7, 19.9f);
    plane.SnapAbsolute(pick);
    EXPECT_EQ((Vector2{10, 6}), pick.GetPlane1Coordinates());
    EXPECT_EQ((Vector2{0, 18}), pick.GetPlane2Coordinates());
    // The snapped plane-2 point was the last one mapped to the view: the mouse follows it.
    EXPECT_EQ(0, pick.GetMouseH());
    // The view's v runs down from the top while the plane's y runs up, so y = 18 lies 18 above the
    // bottom edge. Plane 1's y of 6 would give another v, which is how the order of mapping shows.
    EXPECT_EQ(TestConverter::kHeight - 18, pick.GetMouseV());
}

TEST(WorkingBoxPlane, SnapsRelativeToTheAnchorKeepingItsOffsetFromTheGrid) {
    struct Case {
        float step;
        Vector2 pick, expected;
    } cases[] = {
        {10, {27.5f, -8}, {23, -6}},
        {10, {3.5f, 4}, {3, 4}},
        // The spacing of a new plane keeps the anchor position.
        {32767, {100, -50}, {3, 4}},
        {32767, {-20000, 30000}, {3, 4}},
        // An unusable step leaves the pick where it is.
        {0, {27.5f, -8}, {27.5f, -8}},
    };
    TestConverter converter;
    PickContext anchor(0, 0, converter.Port());
    // An anchor off the grid tells relative from absolute snapping: for a pick at x = 27.5 and
    // step 10, the distance 24.5 is cut to 20 and added back to 3, giving 23, where absolute
    // snapping gives 20. In y, -8 is 12 below the anchor, cut to 10, giving -6.
    anchor.SetPlane1Coordinates(3, 4);
    anchor.SetPlane2Coordinates(3, 4);
    for (const Case& c : cases) {
        WorkingBoxPlane plane;
        plane.SetSnapSpacing({c.step, c.step});
        PickContext pick(anchor);
        pick.SetPlane1Coordinates(c.pick.x, c.pick.y);
        pick.SetPlane2Coordinates(c.pick.x, c.pick.y);
        plane.SnapRelative(anchor, pick);
        EXPECT_EQ(c.expected, pick.GetPlane1Coordinates()) << "step " << c.step << ", " << c.pick.x;
        EXPECT_EQ(c.expected, pick.GetPlane2Coordinates()) << "step " << c.step << ", " << c.pick.x;
    }
}

TEST_F(WorkingBoxPlaneDrawing, GridLinesLieStrictlyInsideTheExtent) {
    struct Case {
        const char* what;
        BBox2 extent;
        Vector2 spacing;
        int16_t linesPerStep;
        bool centred;
        std::vector<float> vertical, horizontal;
    } cases[] = {
        {"five snap steps a line; the lines on the edges are border",
         {{-10, -10}, {10, 10}},
         {1, 1},
         5,
         false,
         {-5, 0, 5},
         {-5, 0, 5}},
        {"no lines per step", {{-10, -10}, {10, 10}}, {1, 1}, 0, false, {}, {}},
        {"negative lines per step", {{-10, -10}, {10, 10}}, {1, 1}, -1, false, {}, {}},
        {"all-zero extent", {{0, 0}, {0, 0}}, {1, 1}, 1, false, {}, {}},
        {"counted from the origin", {{0, 0}, {10, 4}}, {3, 3}, 1, false, {3, 6, 9}, {3}},
        {"counted from the centre", {{0, 0}, {10, 4}}, {3, 3}, 1, true, {2, 5, 8}, {2}},
        {"far from the origin in fine steps",
         {{40000, 0}, {40003, 2}},
         {1, 1},
         1,
         false,
         {40001, 40002},
         {1}},
        {"far on the negative side", {{-40000, 0}, {-39997, 2}}, {1, 1}, 1, false, {-39999, -39998}, {1}},
        {"a zero step draws no lines on its axis", {{-10, -10}, {10, 10}}, {0, 1}, 5, false, {}, {-5, 0, 5}},
        {"a negative step likewise", {{-10, -10}, {10, 10}}, {1, -1}, 5, false, {-5, 0, 5}, {}},
        {"an infinite step likewise",
         {{-10, -10}, {10, 10}},
         {std::numeric_limits<float>::infinity(), 1},
         5,
         false,
         {},
         {-5, 0, 5}},
    };
    for (const Case& c : cases) {
        RecordingDrawer recorder;
        // The fixture's plane is shared by all cases, so each one sets every property it depends
        // on; only the recorder is new.
        plane.SetExtent(c.extent);
        plane.SetSnapSpacing(c.spacing);
        // The distance between lines is the snap spacing times this count: 1 x 5 puts them at -5,
        // 0 and 5 within -10 to 10, leaving out the two that fall on the edges. A count of 0 or
        // less draws no grid.
        plane.SetLinesPerGridStep(c.linesPerStep);
        // Centring moves the line that counting starts from: for x from 0 to 10 with step 3, the
        // centre 5 gives 2, 5 and 8, while the origin gives 3, 6 and 9. For y from 0 to 4, only
        // the centre 2 itself fits.
        plane.SetGridCentred(c.centred);
        plane.Draw(recorder);
        std::vector<float> vertical, horizontal;
        recorder.GetGridLines(vertical, horizontal);
        EXPECT_EQ(c.vertical, vertical) << c.what;
        EXPECT_EQ(c.horizontal, horizontal) << c.what;
        EXPECT_EQ(4u, recorder.CountIn(RecordingDrawer::kBorderRed))
            << c.what << ": the border is always drawn";
    }
}

TEST_F(WorkingBoxPlaneDrawing, GridLinesSpanTheExtentThenTheBorderFollows) {
    plane.SetExtent({{-10, -4}, {10, 6}});
    plane.SetSnapSpacing({10, 10});
    plane.Draw(drawer);
    // Each colour is set once for its whole group of lines, the grid before the border, not once
    // per line.
    EXPECT_EQ((std::vector<float>{0.75f, 0.25f}), drawer.fColors);
    // Stops the test here on a wrong count, since the checks below index the segments. One
    // vertical line, one horizontal line and four border edges make 6.
    ASSERT_EQ(6u, drawer.fSegments.size());
    // One vertical line at x = 0 and one horizontal at y = 0, each across the whole extent, at
    // the eye's distance from the plane.
    EXPECT_EQ((Vector3{0, -4, kEyeHeight}), drawer.fSegments[0].from);
    EXPECT_EQ((Vector3{0, 6, kEyeHeight}), drawer.fSegments[0].to);
    EXPECT_EQ((Vector3{-10, 0, kEyeHeight}), drawer.fSegments[1].from);
    EXPECT_EQ((Vector3{10, 0, kEyeHeight}), drawer.fSegments[1].to);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(RecordingDrawer::kBorderRed, drawer.fSegments[i].red) << i;
}

TEST_F(WorkingBoxPlaneDrawing, BorderEdgesOfTheMaskInTheirOrder) {
    using Edge = std::pair<Vector2, Vector2>;
    // The direction of each edge matters, as the pairs compare start with start. The edges do not
    // form one continuous path: top ends at (3, 4) but right starts at (3, -2).
    const Edge top{{-1, 4}, {3, 4}}, right{{3, -2}, {3, 4}}, bottom{{3, -2}, {-1, -2}},
        left{{-1, 4}, {-1, -2}};
    struct Case {
        uint8_t mask;
        std::vector<Edge> edges;
    } cases[] = {
        {15, {top, right, bottom, left}},
        {kBorderMinX | kBorderMaxY, {top, left}},
        {kBorderMaxX | kBorderMinY, {right, bottom}},
        {0, {}},
    };
    // Without the grid, every recorded segment is a border edge and the border colour is the only
    // one expected.
    plane.SetShowGrid(false);
    plane.SetExtent({{-1, -2}, {3, 4}});
    for (const Case& c : cases) {
        RecordingDrawer recorder;
        plane.SetBorderEdges(c.mask);
        plane.Draw(recorder);
        std::vector<Edge> drawn;
        for (const RecordingDrawer::Segment& s : recorder.fSegments)
            drawn.push_back({{s.from.x, s.from.y}, {s.to.x, s.to.y}});
        // The mask is printed as an int because a uint8_t would be streamed as a character.
        EXPECT_EQ(c.edges, drawn) << int(c.mask);
        // Holds for mask 0 too: a shown border sets its colour even if no edge is selected.
        EXPECT_EQ((std::vector<float>{0.25f}), recorder.fColors) << "border colour only";
    }
}

TEST_F(WorkingBoxPlaneDrawing, EmptyExtentDrawsItsBorderAsPoints) {
    plane.SetSnapSpacing({1, 1});
    // The extent is left at its initial all-zero box, in which no grid line can lie strictly
    // inside, so the four segments are all border.
    plane.Draw(drawer);
    ASSERT_EQ(4u, drawer.fSegments.size());
    for (const RecordingDrawer::Segment& s : drawer.fSegments) {
        EXPECT_EQ(RecordingDrawer::kBorderRed, s.red);
        EXPECT_EQ(s.from, s.to);
    }
}

TEST_F(WorkingBoxPlaneDrawing, SegmentsGoThroughThePlacement) {
    TTransform placement;
    placement.SetPosition({100, 200, 3});
    plane.SetPlacement(placement);
    plane.SetExtent({{-1, -1}, {1, 1}});
    plane.SetSnapSpacing({1, 1});
    plane.SetShowBorder(false);
    plane.Draw(drawer);
    // With step 1 in an extent from -1 to 1, only the lines at 0 are strictly inside, one per
    // axis. The placement carries the vertical one to x = 100, from y = 200 - 1 to 200 + 1.
    ASSERT_EQ(2u, drawer.fSegments.size());
    EXPECT_EQ((Vector3{100, 199, kEyeHeight - 3}), drawer.fSegments[0].from);
    EXPECT_EQ((Vector3{100, 201, kEyeHeight - 3}), drawer.fSegments[0].to);
}

TEST_F(WorkingBoxPlaneDrawing, SegmentsTheCameraClipsAwayAreSkipped) {
    // The plane lies above the eye, behind the camera looking down.
    TTransform placement;
    // At z = 20 the plane is 10 above the eye, so both ends of every segment are behind the
    // camera.
    placement.SetPosition({0, 0, 2 * kEyeHeight});
    plane.SetPlacement(placement);
    plane.SetExtent({{-10, -10}, {10, 10}});
    plane.SetSnapSpacing({1, 1});
    plane.Draw(drawer);
    EXPECT_TRUE(drawer.fSegments.empty());
    // Both colours are still set, since clipping drops single segments and not the grid or border
    // pass as a whole.
    EXPECT_EQ(2u, drawer.fColors.size());
}

TEST_F(WorkingBoxPlaneDrawing, HiddenGridAndBorderDrawNothing) {
    plane.SetExtent({{-10, -10}, {10, 10}});
    plane.SetSnapSpacing({1, 1});
    plane.SetShowGrid(false);
    plane.SetShowBorder(false);
    plane.Draw(drawer);
    EXPECT_TRUE(drawer.fSegments.empty());
    // Hiding skips the whole pass, colour included, unlike an empty edge mask or clipped segments,
    // which still leave their colour behind.
    EXPECT_TRUE(drawer.fColors.empty());
}

} // namespace

} // namespace WorkingBoxPlaneTestFile
