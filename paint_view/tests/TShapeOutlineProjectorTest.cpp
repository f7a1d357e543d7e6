/*
 * Projects points, segments and shape outlines given in UV space onto the test view and checks
 * what comes out, be it pixels, a polygon or strokes in an overlay sink. A target is set before
 * projecting, since its UV space record decides whether an axis wraps and its surface locates the
 * points. Other tests count record fetches and raise failures from the surface, to pin down which
 * state the projector keeps, clears or puts back.
 */
#include "paint_view/TShapeOutlineProjector.h"

#include "foundation/Failure.h"
#include "framework/KPolygon.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/tests/PaintViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TShapeOutlineProjectorTestFile {

using paint_view_test::PlaneObject;
using paint_view_test::PointSink;
using paint_view_test::SphereObject;
using paint_view_test::TestView;

// Gives back the holder's reference instead of deleting the shape, as shapes are counted by
// reference.
struct ShapeRelease {
    void operator()(TPaintShapeBase* shape) const {
        if (shape) shape->Release();
    }
};
using HeldShape = std::unique_ptr<TPaintShapeBase, ShapeRelease>;

HeldShape NewShape(OSType key, UVRect bounds) {
    HeldShape shape(NewPaintShape(key));
    shape->SetBounds(bounds.top, bounds.left, bounds.bottom, bounds.right, false);
    return shape;
}

// The polygon keeps its points as a flat run of integers, horizontal then vertical, so point i
// starts at 2 * i. The result is a copy and stays valid when the polygon is replaced or freed.
std::vector<Vector2> PointsOf(const KPolygon& polygon) {
    std::vector<Vector2> points;
    const int32_t* p = polygon.GetPoints();
    for (int32_t i = 0; i < polygon.CountPoints(); ++i)
        points.push_back({float(p[2 * i]), float(p[2 * i + 1])});
    return points;
}

class ProjectorTest : public ::testing::Test {
protected:
    // Built on the first call and reused after that, so the target, sink and flags a test sets
    // carry over to its later calls.
    TShapeOutlineProjector& Projector() {
        if (!fProjector)
            fProjector =
                std::make_unique<TShapeOutlineProjector>(fView.View(), fView.View().GetDrawingPort());
        return *fProjector;
    }

    // Declared ahead of the projector and so destroyed after it, because the projector is built
    // over this view and its port.
    TestView fView;
    std::unique_ptr<TShapeOutlineProjector> fProjector;
};

TEST_F(ProjectorTest, AWrappingAxisKeepsItsMaximumAndMovesPointsBeyondItBack) {
    SphereObject* sphere = fView.Add(new SphereObject(20));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(sphere, 0, false);
    struct Case {
        float u, located;
    };
    // A value outside 0 to 1 moves by one whole turn, 1.25 to 0.25 and -0.25 to 0.75. The maximum
    // itself stays: moved to 0, the end of an outline that reaches the seam would jump to the
    // other side of the UV square. With v at 0.75 the points lie on the half that the sphere
    // locates.
    const Case cases[] = {{1.0f, 1.0f}, {1.25f, 0.25f}, {0.5f, 0.5f}, {-0.25f, 0.75f}};
    for (const Case& c : cases) {
        Vector2 out;
        EXPECT_TRUE(projector.ProjectUVPoint({c.u, 0.75f}, out, false, false)) << c.u;
        EXPECT_FLOAT_EQ(c.located, sphere->lastUV.x) << c.u;
    }
    // The plane does not wrap: a point beyond its maximum is off the surface.
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    projector.SetTarget(plane, 0, false);
    // Starts away from -1, to show that a failed projection writes (-1, -1) rather than leaving
    // the output alone.
    Vector2 out{7, 7};
    EXPECT_FALSE(projector.ProjectUVPoint({1.25f, 0.5f}, out, false, false));
    EXPECT_FLOAT_EQ(1.25f, plane->lastUV.x);
    EXPECT_EQ(-1.0f, out.x);
    EXPECT_EQ(-1.0f, out.y);
}

TEST_F(ProjectorTest, DepthModeKeepsTheDepthJustInFrontOfTheSurfaceAndDeviceModeAnswersPixels) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    Vector2 film, device, corner;
    float depth = 0;
    // The plane puts this UV at (10, -10, 0), 100 units from the camera. The 1/4096 taken off is
    // 32 float steps at this size, well beyond the 4 that EXPECT_FLOAT_EQ allows, so a missing
    // offset would show.
    ASSERT_TRUE(projector.ProjectUVPoint({0.75f, 0.25f}, film, false, true, &depth));
    EXPECT_FLOAT_EQ(10, film.x);
    EXPECT_FLOAT_EQ(-10, film.y);
    EXPECT_FLOAT_EQ(100 - 1.0f / 4096, depth);
    ASSERT_TRUE(projector.ProjectUVPoint({0.75f, 0.25f}, device, false, false));
    ASSERT_TRUE(projector.ProjectUVPoint({0.25f, 0.75f}, corner, false, false));
    // Device points are whole pixels, v growing downward, 20 units apart on the view.
    EXPECT_EQ(device.x, std::floor(device.x));
    EXPECT_FLOAT_EQ(20, device.x - corner.x);
    EXPECT_FLOAT_EQ(20, device.y - corner.y);
}

TEST_F(ProjectorTest, ATwoPointOutlineWithinOnePixelStillGivesTwoPieces) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    PointSink sink;
    projector.SetOverlaySink(&sink);
    projector.MoveToUV({0.5f, 0.5f});
    // 0.001 of a 40 unit plane is 0.04 pixel, too short to need splitting for its length, yet it
    // is halved once. The sink gets a move and two lines; the polygon below gets the same as three
    // points.
    projector.LineToUV({0.501f, 0.5f});
    EXPECT_EQ(1, sink.Count(false));
    EXPECT_EQ(2, sink.Count(true)) << "the first level always splits";

    projector.StartPolygon();
    projector.MoveToUV({0.5f, 0.5f});
    projector.LineToUV({0.501f, 0.5f});
    projector.StopPolygon();
    ASSERT_NE(nullptr, projector.GetPolygon());
    EXPECT_EQ(3, projector.GetPolygon()->CountPoints());
}

TEST_F(ProjectorTest, ASegmentCrossingTheSurfacesEdgeIsRefinedToOnePixel) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    // The segment is 40 pixels long, and the 16 pieces that the usual limit of 4 levels gives
    // would be 2.5 pixels each. That limit alone does not promise the one pixel accuracy checked
    // at the edge.
    projector.StartPolygon();
    projector.MoveToUV({0.5f, 0.5f});
    projector.LineToUV({1.5f, 0.5f}); // leaves the plane at u = 1, 20 pixels right of the start
    projector.StopPolygon();
    const std::vector<Vector2> points = PointsOf(*projector.GetPolygon());
    ASSERT_GE(points.size(), 2u);
    Vector2 start, edge;
    ASSERT_TRUE(projector.ProjectUVPoint({0.5f, 0.5f}, start, false, false));
    ASSERT_TRUE(projector.ProjectUVPoint({1.0f, 0.5f}, edge, false, false));
    EXPECT_EQ(start.x, points.front().x);
    EXPECT_GE(points.back().x, edge.x - 1) << "the last point shown lies within a pixel of the edge";
    EXPECT_LE(points.back().x, edge.x);
    // A failed projection answers -1, so that value in the polygon would mean that a miss had been
    // added as a point.
    for (const Vector2& p : points) EXPECT_NE(-1.0f, p.x) << "points off the surface are never emitted";
}

TEST_F(ProjectorTest, VisibleOnlyBreaksAnOutlineOverTheSilhouetteIntoPieces) {
    SphereObject* sphere = fView.Add(new SphereObject(20));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(sphere, 0, false);
    projector.SetVisibleOnly(true);
    PointSink sink;
    projector.SetOverlaySink(&sink);
    // Down over the equator, along the hidden half, and up again into view.
    projector.MoveToUV({0.1f, 0.8f});
    // The sphere locates v from 0.5 up, so this segment is lost at the equator, the next is hidden
    // throughout and the last comes back into view at u = 0.3. The return needs a move of its own,
    // or a line would run straight across the gap.
    projector.LineToUV({0.1f, 0.3f});
    projector.LineToUV({0.3f, 0.3f});
    projector.LineToUV({0.3f, 0.8f});
    EXPECT_EQ(2, sink.Count(false)) << "one piece on each side";
    ASSERT_FALSE(sink.strokes.empty());
    // The outline starts at longitude 36 degrees and ends at 108, so equal ends would mean that it
    // had been closed.
    EXPECT_FALSE(sink.strokes.back().point.x == sink.strokes.front().point.x &&
                 sink.strokes.back().point.y == sink.strokes.front().point.y);
    // z holds the depth, 100 less the height, so a value below 100 is on the camera's side of the
    // equator.
    for (const auto& s : sink.strokes) EXPECT_LT(s.point.z, 100.0f) << "every point lies on the upper half";
}

TEST_F(ProjectorTest, AShapeWhoseUVSpaceHasNoRecordDrawsNothing) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    PointSink sink;
    projector.SetOverlaySink(&sink);
    HeldShape shape = NewShape('srct', {0.2f, 0.2f, 0.8f, 0.8f});
    // The surface answers a record with id -1 for a space other than 0, and the outline is dropped
    // on that before a point is located.
    shape->SetUVSpace(1);
    projector.DrawShapeOutline(*shape);
    EXPECT_TRUE(sink.strokes.empty());
    EXPECT_EQ(0, plane->located);

    shape->SetUVSpace(0);
    projector.DrawShapeOutline(*shape);
    EXPECT_EQ(1, sink.Count(false));
    // Each of the four sides is split at least once, which gives more lines than sides.
    EXPECT_GT(sink.Count(true), 4);
}

TEST_F(ProjectorTest, AnOvalIsDrawnOneLevelShallowerThanARectangle) {
    // A plane so large that no piece is ever short: every segment splits down to the limit.
    PlaneObject* plane = fView.Add(new PlaneObject(100000));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    PointSink sink;
    projector.SetOverlaySink(&sink);
    const UVRect bounds{0.2f, 0.2f, 0.8f, 0.8f};
    struct Case {
        OSType key;
        int segments, piecesPerSegment;
    };
    // A limit of 4 levels gives 2 to the 4th, or 16, pieces a segment, so the rectangle's 4 sides
    // make 64 lines. The oval's 32 segments go down 3 levels, 8 pieces each, and make 256.
    const Case cases[] = {{'srct', 4, 16}, {'sovl', 32, 8}};
    for (const Case& c : cases) {
        sink.strokes.clear();
        HeldShape shape = NewShape(c.key, bounds);
        projector.DrawShapeOutline(*shape);
        EXPECT_EQ(c.segments * c.piecesPerSegment, sink.Count(true)) << c.key;
        // A limit left at 3 after an oval would make the shapes drawn next coarser.
        EXPECT_EQ(4, projector.GetSubdivisionLimit()) << "the limit is restored";
    }
}

TEST_F(ProjectorTest, BeginOutlineSetsThePenOfTheOverlayDrawer) {
    TShapeOutlineProjector& projector = Projector();
    PointSink sink;
    projector.SetOverlaySink(&sink);
    projector.SetColor({65535, 0, 32768});
    projector.BeginOutline();
    EXPECT_EQ(1, sink.penWidth);
    EXPECT_FLOAT_EQ(1, sink.color.x);
    EXPECT_FLOAT_EQ(0, sink.color.y);
    // Channels run from 0 to 65535, so 32768 comes out as about 0.500008 and not as an exact half.
    EXPECT_NEAR(0.5f, sink.color.z, 1e-4);
}

TEST_F(ProjectorTest, AWideRectangleOverAWrappingSpaceWrapsAndVisibleOnlyBoxesItsPolygon) {
    SphereObject* sphere = fView.Add(new SphereObject(20));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(sphere, 0, false);
    // u runs over 0.7 of an axis that wraps at 1, more than half of it, and so counts as wrapping.
    // v stays above 0.5, which keeps the whole outline on the half that the sphere locates.
    const UVRect wide{0.6f, 0.1f, 0.9f, 0.8f};
    EXPECT_TRUE(projector.ProjectRectangle(wide, true));
    EXPECT_FALSE(projector.IsVisibleOnly()) << "the flag is restored";
    const KPolygon* polygon = projector.GetPolygon();
    ASSERT_NE(nullptr, polygon);
    const Rect16 b = polygon->GetBounds();
    // The closed box has five points, clockwise from the top left with the first repeated at the
    // end.
    const std::vector<Vector2> expected{{float(b.left), float(b.top)},
                                        {float(b.right), float(b.top)},
                                        {float(b.right), float(b.bottom)},
                                        {float(b.left), float(b.bottom)},
                                        {float(b.left), float(b.top)}};
    const std::vector<Vector2> points = PointsOf(*polygon);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(expected[i].x, points[i].x) << i;
        EXPECT_EQ(expected[i].y, points[i].y) << i;
    }
    EXPECT_TRUE(projector.IsDepthMode());

    // Narrow, or not visible-only: the outline itself is kept.
    EXPECT_FALSE(projector.ProjectRectangle({0.6f, 0.1f, 0.9f, 0.4f}, true));
    EXPECT_GT(projector.GetPolygon()->CountPoints(), 5);
    // The answer tells whether the rectangle wraps, not whether its polygon was boxed: it is true
    // here although the outline is kept.
    EXPECT_TRUE(projector.ProjectRectangle(wide, false));
    EXPECT_GT(projector.GetPolygon()->CountPoints(), 5);
    projector.FreePolygon();
    EXPECT_EQ(nullptr, projector.GetPolygon());
}

TEST_F(ProjectorTest, ProjectRectanglePutsTheVisibleOnlyFlagBackBeforePassingAFailureOn) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, false);
    // Raised as soon as the surface is asked to locate a point, so the call is left midway, while
    // visible-only is on for it.
    plane->locateFailure = -108;
    int16_t caught = 0;
    TFailureFrame frame;
    try {
        projector.ProjectRectangle({0.2f, 0.2f, 0.8f, 0.8f}, true);
        frame.Remove();
    } catch (const TFailure& failure) {
        caught = failure.Number();
    }
    EXPECT_EQ(-108, caught);
    EXPECT_FALSE(projector.IsVisibleOnly());
}

TEST(TShapeOutlineProjector, WrapsAroundComparesTheExtentWithHalfAWrappingAxis) {
    struct Case {
        uint8_t wrapU, wrapV;
        UVRect rect;
        bool wraps;
    };
    // The extent has to exceed half the axis: 0.6 wraps and exactly 0.5 does not. In the first row
    // the rectangle also spans all of v, which has no effect because v does not wrap there.
    const Case cases[] = {
        {1, 0, {0, 0, 1, 0.6f}, true}, {1, 0, {0, 0, 1, 0.4f}, false}, {0, 0, {0, 0, 1, 0.9f}, false},
        {0, 1, {0, 0, 0.6f, 0}, true}, {0, 1, {0, 0, 0.5f, 0}, false},
    };
    TestView view;
    PlaneObject* plane = view.Add(new PlaneObject(40));
    TShapeOutlineProjector projector(view.View(), view.View().GetDrawingPort());
    projector.SetTarget(plane, 0, false);
    for (const Case& c : cases) {
        plane->SetSpace({0, {0, 0}, {1, 1}, c.wrapU, c.wrapV});
        // The projector works from the record it has already fetched, so a change made in the
        // object takes effect after a new fetch. Setting the same target again would not cause
        // one.
        projector.RefreshUVSpace();
        EXPECT_EQ(c.wraps, projector.WrapsAround(c.rect))
            << int(c.wrapU) << int(c.wrapV) << " " << c.rect.right;
    }
}

TEST(TShapeOutlineProjector, RectanglePolygonBoxesThePolygonAndAnswersNullForNull) {
    EXPECT_EQ(nullptr, TShapeOutlineProjector::RectanglePolygon(nullptr));
    KPolygon polygon;
    polygon.MoveTo(3, 9);
    polygon.LineTo(-2, 4);
    polygon.LineTo(7, 12);
    const std::unique_ptr<KPolygon> box = TShapeOutlineProjector::RectanglePolygon(&polygon);
    const std::vector<Vector2> points = PointsOf(*box);
    // Horizontal values run from -2 to 7 and vertical ones from 4 to 12. The far sides pass
    // through the largest values themselves, with nothing added.
    const std::vector<Vector2> expected{{-2, 4}, {7, 4}, {7, 12}, {-2, 12}, {-2, 4}};
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(expected[i].x, points[i].x) << i;
        EXPECT_EQ(expected[i].y, points[i].y) << i;
    }
}

TEST_F(ProjectorTest, TheRecordIsFetchedOnlyWhenNodeFlagOrIndexChange) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    PlaneObject* other = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    // SetTarget answers the target it replaces: null at first, then the plane itself when it is
    // set again, which fetches nothing.
    EXPECT_EQ(nullptr, projector.SetTarget(plane, 0, false));
    EXPECT_EQ(plane, projector.SetTarget(plane, 0, false));
    EXPECT_EQ(1, plane->fetches);
    // The changed flag costs one fetch and the changed index below another, which makes three with
    // the first.
    projector.SetTarget(plane, 0, true);
    projector.SetTarget(plane, 1, true);
    EXPECT_EQ(3, plane->fetches);
    EXPECT_EQ(-1, projector.GetUVSpaceRecord().id);
    projector.SetTarget(other, 1, true);
    EXPECT_EQ(1, other->fetches);
    projector.RefreshUVSpace();
    EXPECT_EQ(2, other->fetches);

    // A shape in the held space fetches nothing; another space is fetched.
    HeldShape shape = NewShape('srct', {0.2f, 0.2f, 0.8f, 0.8f});
    shape->SetUVSpace(1);
    // True does not mean that the space has a record: space 1 is held here with an id of -1.
    EXPECT_TRUE(projector.SetShapeSpace(shape.get())) << "the held space: nothing is fetched";
    EXPECT_EQ(2, other->fetches);
    shape->SetUVSpace(0);
    EXPECT_TRUE(projector.SetShapeSpace(shape.get()));
    EXPECT_EQ(3, other->fetches);
    EXPECT_TRUE(projector.SetShapeSpace(nullptr));

    EXPECT_EQ(other, projector.SetTarget(nullptr, 0, false));
    EXPECT_EQ(nullptr, projector.GetTarget());
}

TEST_F(ProjectorTest, AStoppedFetchClearsTheTargetAndEveryFailureIsPassedOn) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    TShapeOutlineProjector& projector = Projector();
    struct Case {
        int16_t failure;
        bool cleared;
    };
    const Case cases[] = {{kProjectorUserStopped, true}, {-108, false}};
    for (const Case& c : cases) {
        // With no target to begin with, setting the plane is a change in each case and leads to
        // the fetch that fails.
        projector.SetTarget(nullptr, 0, false);
        plane->fetchFailure = c.failure;
        int16_t caught = 0;
        TFailureFrame frame;
        try {
            projector.SetTarget(plane, 0, false);
            frame.Remove();
        } catch (const TFailure& failure) {
            caught = failure.Number();
        }
        EXPECT_EQ(c.failure, caught);
        // A stop leaves the projector empty. After the other failure the plane remains the target
        // although its record did not arrive, so a caller that goes on has to set or refresh it
        // first.
        EXPECT_EQ(c.cleared ? nullptr : plane, projector.GetTarget()) << c.failure;
    }
}

TEST_F(ProjectorTest, TheTargetGuardPutsThePreviousTargetBackAndStaysEmptyWhenStopped) {
    PlaneObject* plane = fView.Add(new PlaneObject(40));
    SphereObject* sphere = fView.Add(new SphereObject(20));
    TShapeOutlineProjector& projector = Projector();
    projector.SetTarget(plane, 0, true);
    {
        // Lends the projector to the sphere until the end of the block, where the node, the master
        // flag and the record all go back.
        ProjectorTargetGuard guard(projector, sphere, 0, false);
        EXPECT_TRUE(guard.IsSet());
        EXPECT_EQ(sphere, projector.GetTarget());
        EXPECT_FALSE(projector.UsesMaster());
    }
    EXPECT_EQ(plane, projector.GetTarget());
    EXPECT_TRUE(projector.UsesMaster());
    // The sphere's record has wrapU 1, so 0 shows that the record went back along with the node.
    EXPECT_EQ(0, projector.GetUVSpaceRecord().wrapU) << "the plane's record is back";

    sphere->fetchFailure = kProjectorUserStopped;
    {
        // The stop does not leave the constructor as a failure. The guard reports it through
        // IsSet, which a caller has to ask before using the projector.
        ProjectorTargetGuard guard(projector, sphere, 0, false);
        EXPECT_FALSE(guard.IsSet());
        EXPECT_EQ(nullptr, projector.GetTarget());
    }
    // The plane was the target before the guard, yet it does not return: a stop ends with no
    // target here, as it does in SetTarget.
    EXPECT_EQ(nullptr, projector.GetTarget()) << "an empty guard puts nothing back";
}

} // namespace TShapeOutlineProjectorTestFile
