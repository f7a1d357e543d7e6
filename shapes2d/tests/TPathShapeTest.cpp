// Tests of 2D paths: building, closing, copying and reversing.
#include "shapes2d/TPathShape.h"

#include "ShapeTestPaths.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/tests/support/DrawLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TPathShapeTestFile {

namespace {

// Collects the start of each segment and, for an open path, the end of the last one. A closed
// path's last end is its first start, so adding it would list that point twice. Three segments
// thus give three points when closed and four when open. Segments and points are numbered from 1,
// here and throughout the path's interface.
std::vector<Vector2> PointsOf(const TPathShape& path) {
    std::vector<Vector2> points;
    for (int32_t i = 1; i <= path.CountSegments(); ++i)
        points.push_back(path.GetSegment(i)->GetStart()->Position());
    // The count test keeps GetSegment(0) from being asked for when the path is empty or holds
    // nothing but a start point; both give an empty list.
    if (!path.IsClosed() && path.CountSegments() > 0)
        points.push_back(path.GetSegment(path.CountSegments())->GetEnd()->Position());
    return points;
}

/// Move (0,0), line (10,0), line (10,10), and line (0,0) when `close`; then ended.
std::unique_ptr<TPathShape> MakeCorner(bool close) {
    auto path = std::make_unique<TPathShape>();
    path->BeginAt({0, 0});
    path->LineTo({10, 0});
    path->LineTo({10, 10});
    // The third line returns to the exact start coordinates, which is what lets CloseIfEndsMeet
    // join the ends. Without it the path stays open, with 2 segments and 3 points; with it there
    // are 3 segments and still 3 points.
    if (close) path->LineTo({0, 0});
    path->CloseIfEndsMeet();
    return path;
}

/// Every segment starts where the one before it ends (cyclically when closed).
void ExpectChained(const TPathShape& path) {
    const int32_t count = path.CountSegments();
    // The comparison is between record pointers, not positions. Two separate records lying on the
    // same spot fail here, because moving one of them would tear the path apart.
    for (int32_t i = 2; i <= count; ++i)
        EXPECT_EQ(path.GetSegment(i - 1)->GetEnd(), path.GetSegment(i)->GetStart()) << i;
    // A closed path of a single segment skips the loop above, so this test alone demands that the
    // segment ends on its own start record.
    if (path.IsClosed() && count > 0) {
        EXPECT_EQ(path.GetSegment(count)->GetEnd(), path.GetSegment(1)->GetStart());
    }
}

} // namespace

// With no BeginAt before it, LineTo has no current point to start from and uses its target for
// both ends. The two ends are still separate records, hence 2 points for one segment, as on any
// open path.
TEST(TPathShape, LineToOnAnEmptyPathGivesAZeroLengthSegment) {
    TPathShape path;
    path.LineTo({3, 4});
    ASSERT_EQ(1, path.CountSegments());
    EXPECT_EQ(2, path.CountPoints());
    EXPECT_EQ((Vector2{3, 4}), path.GetSegment(1)->GetStart()->Position());
    EXPECT_EQ((Vector2{3, 4}), path.GetSegment(1)->GetEnd()->Position());
}

TEST(TPathShape, EndingWhereItBeganClosesThePath) {
    const std::unique_ptr<TPathShape> path = MakeCorner(true);
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(3, path->CountSegments());
    // Four positions were given, but closing replaces the last end with the first start record,
    // leaving one point for each segment.
    EXPECT_EQ(3, path->CountPoints());
    ExpectChained(*path);
    EXPECT_EQ(nullptr, path->GetFirstEndHandle()) << "closed paths have no end handles";

    // Clearing has to reset the closed flag along with the segments; otherwise the next path built
    // in this object would begin as closed.
    path->Clear();
    EXPECT_FALSE(path->IsClosed()) << "a cleared path holds nothing to close";
    EXPECT_EQ(0, path->CountSegments());
}

// An end handle is the mirror image of the neighbouring handle through the end point. For a line
// that handle counts as lying on the end point itself, so its mirror does too: (0, 0) at the start
// and (10, 10) at the end.
TEST(TPathShape, AnOpenPathMirrorsItsEndHandles) {
    const std::unique_ptr<TPathShape> path = MakeCorner(false);
    EXPECT_FALSE(path->IsClosed());
    EXPECT_EQ(3, path->CountPoints());
    ASSERT_NE(nullptr, path->GetFirstEndHandle());
    ASSERT_NE(nullptr, path->GetLastEndHandle());
    // Straight ends have their handles on their end points, so that what continues them
    // starts straight.
    EXPECT_EQ((Vector2{0, 0}), path->GetFirstEndHandle()->Position());
    EXPECT_EQ((Vector2{10, 10}), path->GetLastEndHandle()->Position());
}

// Reverse reorders the segments themselves and toggles the flag, so a second call must restore
// both. Open and closed paths are run separately because they differ in which point comes first
// afterwards.
TEST(TPathShape, ReverseRunsTheOtherWayAndTogglesTheFlag) {
    for (const bool close : {true, false}) {
        const std::unique_ptr<TPathShape> path = MakeCorner(close);
        // The order is taken before the first reversal, since it is compared both with the
        // reversed order and with the order after reversing back.
        std::vector<Vector2> points = PointsOf(*path);
        path->Reverse();
        EXPECT_TRUE(path->IsReversed());
        ExpectChained(*path);
        std::vector<Vector2> reversed = PointsOf(*path);
        if (close) {
            // A closed path keeps its first point: 0, 1, 2 becomes 0, 2, 1.
            EXPECT_EQ((std::vector<Vector2>{{0, 0}, {10, 10}, {10, 0}}), reversed);
        } else {
            // An open path swaps its ends: (0,0), (10,0), (10,10) becomes (10,10), (10,0), (0,0).
            // GetFirstPoint must therefore move to the other end together with the first segment.
            EXPECT_EQ((std::vector<Vector2>(points.rbegin(), points.rend())), reversed);
            EXPECT_EQ(path->GetFirstPoint(), path->GetSegment(1)->GetStart());
        }
        path->Reverse();
        EXPECT_FALSE(path->IsReversed());
        EXPECT_EQ(points, PointsOf(*path));
    }
}

// The path is closed and keeps (0, 0) as its first point, so after reversing the closing line
// comes first, from (0, 0) to (5, 0), and the curve becomes segment 2. It now runs from (5, 0)
// back to (0, 0), which means that its two controls must change places as well as its ends.
TEST(TPathShape, ReversingACubicSwapsItsHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({1, 2}, {3, 4}, {5, 0});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    path.Reverse();
    auto* cubic = dynamic_cast<TCubicSegment*>(path.GetSegment(2));
    ASSERT_NE(nullptr, cubic);
    EXPECT_EQ((Vector2{5, 0}), cubic->GetStart()->Position());
    EXPECT_EQ((Vector2{3, 4}), cubic->GetControl1()->Position());
    EXPECT_EQ((Vector2{1, 2}), cubic->GetControl2()->Position());
    EXPECT_EQ((Vector2{0, 0}), cubic->GetEnd()->Position());
}

TEST(TPathShape, CloneHasPointsOfItsOwnJoinedLikeTheOriginal) {
    for (const bool close : {true, false}) {
        const std::unique_ptr<TPathShape> path = MakeCorner(close);
        // Clone hands back a new shape that the caller owns, typed as the base class; the unique
        // pointer frees it, and the cast below gives access to the path's own methods.
        std::unique_ptr<TShape2D> copy(path->Clone());
        auto& clone = static_cast<TPathShape&>(*copy);
        EXPECT_EQ(path->IsClosed(), clone.IsClosed());
        EXPECT_EQ(PointsOf(*path), PointsOf(clone));
        ExpectChained(clone);
        // Equal positions were checked above; this compares the records, so that editing the copy
        // cannot move the original.
        for (int32_t i = 1; i <= clone.CountSegments(); ++i)
            EXPECT_NE(path->GetSegment(i)->GetStart(), clone.GetSegment(i)->GetStart());
        // The copy's own first-point pointer has to refer to the copy's records, not to those of
        // the path it was made from.
        EXPECT_EQ(clone.GetFirstPoint(), clone.GetSegment(1)->GetStart());
    }
}

// The handles at y = 6 and y = -3 set the vertical range although the curve itself stays within
// it. The fields of TShapeBounds run minX, maxX, minY, maxY.
TEST(TPathShape, BoundsIncludeTheHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({2, 6}, {8, -3}, {10, 0});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    EXPECT_EQ((TShapeBounds{0, 10, -3, 6}), path.GetBounds());
    EXPECT_EQ(1, path.CountPaths());
}

namespace {

// Gives ownership of the raw pointer from NewSquare to the caller. Unless clockwise is asked for,
// the square runs counter-clockwise, for which Winding answers 1.
std::unique_ptr<TPathShape> MakeSquare(float x0, float y0, float x1, float y1, bool clockwise = false) {
    return std::unique_ptr<TPathShape>(NewSquare(x0, y0, x1, y1, clockwise));
}

std::vector<TControlPoint*> AllPoints(TPathShape& path) {
    std::vector<TControlPoint*> points;
    // ForEachPoint takes a plain function with a data pointer, so the lambda must not capture and
    // the vector travels through data. Handles are visited as well as end points, which makes this
    // list longer than CountPoints on a path with curves.
    path.ForEachPoint([](TControlPoint* point,
                         void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(point); },
                      &points);
    return points;
}

} // namespace

TEST(TPathShape, WindingAndOrientation) {
    struct Case {
        const char* name;
        std::unique_ptr<TPathShape> path;
        // Compared for closed paths alone; the value in the open case is a placeholder that no
        // check reads.
        int32_t winding;
        bool reversedAfter; // SetOrientation (0, reverse now)
    };
    // Orientation 0 asks for a winding of 1. The first square has it already and must keep its
    // points, the second has -1 and must be turned round, and the open corner has no orientation
    // to correct and must stay as it is.
    Case cases[] = {{"counter-clockwise", MakeSquare(0, 0, 10, 10), 1, false},
                    {"clockwise", MakeSquare(0, 0, 10, 10, true), -1, true},
                    {"open", MakeCorner(false), 0, false}};
    for (Case& c : cases) {
        if (c.path->IsClosed()) EXPECT_EQ(c.winding, c.path->Winding()) << c.name;
        const std::vector<Vector2> before = PointsOf(*c.path);
        c.path->SetOrientation(0, true);
        EXPECT_FALSE(c.path->IsReversed()) << c.name << ": reversing now clears the flag again";
        if (c.reversedAfter) {
            EXPECT_EQ(1, c.path->Winding()) << c.name;
            // A winding of 1 has to come from reordered points and not merely from the flag, so
            // the point list must differ from the one taken before the call.
            EXPECT_NE(before, PointsOf(*c.path)) << c.name;
        } else {
            EXPECT_EQ(before, PointsOf(*c.path)) << c.name;
        }
        // For an open path the first half of the condition is true, so nothing is asked about its
        // orientation.
        EXPECT_TRUE(!c.path->IsClosed() || c.path->HasRequestedOrientation()) << c.name;
    }
    // Without reversing now only the flag says which way the path runs.
    const std::unique_ptr<TPathShape> square = MakeSquare(0, 0, 10, 10);
    // Orientation 1 is the opposite of what this square has, so the flag is set. Its points stay
    // in place, which is why Winding still answers 1 and HasRequestedOrientation answers false.
    square->SetOrientation(1, false);
    EXPECT_TRUE(square->IsReversed());
    EXPECT_EQ(1, square->Winding());
    EXPECT_TRUE(square->HasRequestedOrientation() == false);
}

// A quadratic is raised without changing its shape by moving two thirds of the way from each end
// to its control. From (0,0), (3,3), (6,0) that gives controls (2,2) and (4,2).
TEST(TPathShape, CubicClonesRaiseQuadraticsAndOnRequestLines) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.QuadTo({3, 3}, {6, 0});
    path.LineTo({9, 0});
    path.CloseIfEndsMeet();
    for (const bool convertLines : {false, true}) {
        std::unique_ptr<TShape2D> copy(path.CloneAsCubic(convertLines));
        auto& cubic = static_cast<TPathShape&>(*copy);
        ASSERT_EQ(2, cubic.CountSegments());
        auto* raised = dynamic_cast<TCubicSegment*>(cubic.GetSegment(1));
        ASSERT_NE(nullptr, raised);
        EXPECT_FLOAT_EQ(2, raised->GetControl1()->x);
        EXPECT_FLOAT_EQ(2, raised->GetControl1()->y);
        EXPECT_FLOAT_EQ(4, raised->GetControl2()->x);
        EXPECT_FLOAT_EQ(2, raised->GetControl2()->y);
        auto* line = dynamic_cast<TCubicSegment*>(cubic.GetSegment(2));
        // The cast yields null for a line that was kept, so the result must match the request: a
        // line in the first pass, a cubic in the second.
        EXPECT_EQ(convertLines, line != nullptr);
        if (line) {
            // A converted line from (6, 0) to (9, 0) gets its controls at one third and two
            // thirds, x = 7 and x = 8.
            EXPECT_FLOAT_EQ(7, line->GetControl1()->x);
            EXPECT_FLOAT_EQ(8, line->GetControl2()->x);
            EXPECT_EQ(0, line->GetControl1()->y);
        }
        ExpectChained(cubic);
        // Holds in both passes: even when lines are kept, segment 1 has changed from quadratic to
        // cubic, and the kinds of segment are part of the structure.
        EXPECT_FALSE(path.IsSameStructure(copy.get()));
    }
}

TEST(TPathShape, AClosedClonesIsEqualAndSharesNoRecord) {
    std::unique_ptr<TPathShape> path = MakeSquare(0, 0, 10, 10);
    // The split and the conversion give the square an extra point and a cubic among its lines, so
    // that the copy has to handle handles and differing kinds of segment.
    path->SplitSegment(2, 0.25f, false);
    path->LineToCubic(1);
    std::unique_ptr<TShape2D> copy(path->Clone());
    EXPECT_TRUE(path->IsEqual(copy.get()));
    auto& clone = static_cast<TPathShape&>(*copy);
    const std::vector<TControlPoint*> own = AllPoints(*path), others = AllPoints(clone);
    ASSERT_EQ(own.size(), others.size());
    // Looks up each record of the copy among the original's; handles are included because
    // AllPoints collects them too.
    for (TControlPoint* point : others) EXPECT_EQ(own.end(), std::find(own.begin(), own.end(), point));
    for (int32_t i = 1; i <= clone.CountSegments(); ++i) EXPECT_NE(path->GetSegment(i), clone.GetSegment(i));

    // Moving one coordinate makes the values differ while the number and kinds of segments stay
    // the same, which separates IsEqual from IsSameStructure. AssignTo then copies from the path
    // it is called on into its argument, undoing the change.
    clone.GetSegment(1)->GetEnd()->x += 1;
    EXPECT_FALSE(path->IsEqual(copy.get()));
    EXPECT_TRUE(path->IsSameStructure(copy.get()));
    path->AssignTo(clone);
    EXPECT_TRUE(path->IsEqual(copy.get()));
}

// A positive distance moves the outline to the left of its direction, which is the inside of a
// counter-clockwise square: 0..10 shrinks to 1..9. With the reversed flag set the sides are
// exchanged and the same distance grows it to -1..11.
TEST(TPathShape, OffsetOutlineMovesTowardsTheInside) {
    struct Case {
        bool reversed;
        TShapeBounds bounds;
    };
    const Case cases[] = {{false, {1, 9, 1, 9}}, {true, {-1, 11, -1, 11}}};
    for (const Case& c : cases) {
        std::unique_ptr<TPathShape> square = MakeSquare(0, 0, 10, 10);
        square->SetReversed(c.reversed);
        square->OffsetOutline(1);
        EXPECT_TRUE(square->IsClosed());
        EXPECT_EQ(4, square->CountSegments());
        ExpectChained(*square);
        const TShapeBounds& b = square->GetBounds();
        // The new corners come from normals and mitres computed in floating point, so they are
        // compared with a tolerance.
        EXPECT_NEAR(c.bounds.minX, b.minX, 1e-5) << c.reversed;
        EXPECT_NEAR(c.bounds.maxX, b.maxX, 1e-5) << c.reversed;
        EXPECT_NEAR(c.bounds.minY, b.minY, 1e-5) << c.reversed;
        EXPECT_NEAR(c.bounds.maxY, b.maxY, 1e-5) << c.reversed;
    }
}

TEST(TPathShape, CurveBoundsFollowTheCurvePointBoundsTheHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({0, 10}, {10, 10}, {10, 0});
    path.CloseIfEndsMeet();
    TShapeBounds curve;
    path.GetCurveBounds(curve);
    // At t = 0.5 each control weighs 3/8, so the height is 10 * 6/8 = 7.5, while the control
    // points themselves reach 10.
    EXPECT_FLOAT_EQ(7.5f, curve.maxY);
    EXPECT_EQ(10, path.GetBounds().maxY);
}

TEST(TPathShape, RemoveTinySegmentsDropsOnlyTheTinyOnes) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.LineTo({200, 0});
    path.LineTo({200, 200});
    path.LineTo({0, 200});
    path.LineTo({0, 1});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    ASSERT_EQ(5, path.CountSegments());
    // The limit cannot be an absolute length of 1/128, since the line it removes is 1 long; the
    // others, of length 199 and 200, stay.
    path.RemoveTinySegments(1.0f / 128);
    EXPECT_TRUE(path.IsClosed());
    ASSERT_EQ(4, path.CountSegments());
    ExpectChained(path);
    // The segment after the removed one starts where the removed one started.
    EXPECT_EQ((std::vector<Vector2>{{0, 1}, {200, 0}, {200, 200}, {0, 200}}), PointsOf(path));
}

TEST(TPathShape, ALongCurveLosesItsZeroLengthClosingLineAndStaysClosed) {
    // The curve returns to its start; a closing line of length 0 follows. Removing the line
    // leaves the curve closed on itself (both neighbours of the line are the curve).
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({0, 100}, {100, 100}, {0, 0});
    path.LineTo({0, 0});
    path.CloseIfEndsMeet();
    // The closing line is what makes the ends meet in a separate record pair, so both the closed
    // state and the count of 2 must hold before the removal means anything.
    ASSERT_TRUE(path.IsClosed());
    ASSERT_EQ(2, path.CountSegments());
    path.RemoveTinySegments(1.0f / 128);
    EXPECT_TRUE(path.IsClosed());
    ASSERT_EQ(1, path.CountSegments());
    EXPECT_NE(nullptr, dynamic_cast<TCubicSegment*>(path.GetSegment(1)));
    ExpectChained(path);
    EXPECT_EQ(1, path.CountPoints());
    EXPECT_EQ(3u, AllPoints(path).size()) << "the shared end point and the two controls";
    std::unique_ptr<TShape2D> copy(path.Clone());
    EXPECT_TRUE(path.IsEqual(copy.get()));
}

TEST(TPathShape, RemovingASegmentKeepsEveryPointHeldOnce) {
    struct Case {
        bool closed;
        int32_t n;
        std::vector<Vector2> points; // after the removal; the next segment starts where it started
    };
    const Case cases[] = {
        {false, 1, {{10, 0}, {10, 10}}},         {false, 2, {{0, 0}, {10, 0}}},
        {true, 1, {{0, 0}, {10, 10}}},           {true, 3, {{10, 10}, {10, 0}}},
        {true, 2, {{0, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TPathShape> path = MakeCorner(c.closed);
        path->RemoveSegment(c.n);
        EXPECT_EQ(c.closed, path->IsClosed());
        ExpectChained(*path);
        EXPECT_EQ(c.points, PointsOf(*path)) << c.closed << " " << c.n;
        // The stored first point has to follow the removal, notably where the old first point is
        // the one that was dropped.
        EXPECT_EQ(path->GetFirstPoint(), path->GetPoint(1));
        if (!c.closed) EXPECT_EQ(path->GetStartPoint(), path->GetFirstPoint()) << c.n;
    }
    // Down to nothing: an open path keeps its start point, a closed one is empty.
    for (const bool closed : {false, true}) {
        std::unique_ptr<TPathShape> path = MakeCorner(closed);
        while (path->CountSegments() > 0) path->RemoveSegment(1);
        // After the last removal the open path still holds a lone start point that drawing could
        // continue from, whereas the closed path has no point left and answers null.
        EXPECT_EQ(closed ? nullptr : path->GetStartPoint(), path->GetFirstPoint());
        EXPECT_EQ(!closed, path->GetFirstPoint() != nullptr);
    }
}

TEST(TPathShape, SplitAtInflectionsSplitsAnSCurveInTheMiddle) {
    TPathShape path;
    path.BeginAt({0, 0});
    // The controls are symmetric about (5, 0), so the bend changes sign at t = 0.5: x = (3 * 3 + 3
    // * 7 + 10) / 8 = 5 and y = (30 - 30) / 8 = 0. The parameter is computed, hence the tolerance
    // below.
    path.CurveTo({3, 10}, {7, -10}, {10, 0});
    path.CloseIfEndsMeet();
    path.SplitAtInflections();
    ASSERT_EQ(2, path.CountSegments());
    ExpectChained(path);
    const TControlPoint* middle = path.GetSegment(1)->GetEnd();
    EXPECT_NEAR(5, middle->x, 1e-3);
    EXPECT_NEAR(0, middle->y, 1e-3);
    EXPECT_EQ(10, path.GetLastPoint()->x);
}

TEST(TPathShape, DrawingRunsForwardOrBackward) {
    std::unique_ptr<TPathShape> corner = MakeCorner(false);
    TLogSink forward;
    corner->Draw(forward);
    EXPECT_EQ((std::vector<std::string>{"BeginPath 0,0", "LineTo 10,0", "LineTo 10,10", "EndPath"}), forward.log);
    // Setting the flag is enough to turn the drawing round; it begins at the last point and emits
    // the lines in the opposite order.
    corner->SetReversed(true);
    TLogSink backward;
    corner->Draw(backward);
    EXPECT_EQ((std::vector<std::string>{"BeginPath 10,10", "LineTo 10,0", "LineTo 0,0", "EndPath"}), backward.log);
    TShapeDrawOptions options;
    options.transform.SetOffset({1, 2});
    TLogSink moved;
    corner->DrawWithOptions(moved, options);
    // The path is still reversed here, so entry 2, after BeginPath and the first LineTo, is the
    // line to (0, 0), moved by the offset to (1, 2).
    EXPECT_EQ("LineTo 1,2", moved.log.at(2));

    TPathShape empty;
    TLogSink nothing;
    empty.Draw(nothing);
    empty.DrawMapped(nothing);
    // Without a start point not even BeginPath is emitted; a lone start point, as below, gives an
    // empty pair of BeginPath and EndPath.
    EXPECT_TRUE(nothing.log.empty());
    empty.BeginAt({3, 4});
    TLogSink single;
    empty.Draw(single);
    EXPECT_EQ((std::vector<std::string>{"BeginPath 3,4", "EndPath"}), single.log);
}

TEST(TPathShape, BoundsOfATransformedPathLieOnItsPoints) {
    std::unique_ptr<TPathShape> square = MakeSquare(0, 0, 10, 10);
    TDrawTransform shift;
    shift.SetOffset({5, 0});
    square->SetTransform(shift);
    EXPECT_EQ((TShapeBounds{5, 15, 0, 10}), square->GetBounds());
    // The second shift adds to the first instead of replacing it, so the left edge goes from 5 to
    // 10.
    square->ApplyTransform(shift, false);
    EXPECT_EQ((TShapeBounds{10, 20, 0, 10}), square->GetBounds());
}

TEST(TPathShape, AppendedCurvesContinueEitherEnd) {
    std::unique_ptr<TPathShape> path = MakeCorner(false);
    TSegment* atEnd = path->AppendCurve({10, 20}, {0, 20}, {0, 10}, true, false);
    EXPECT_EQ(path->GetSegment(3), atEnd);
    EXPECT_EQ((Vector2{0, 10}), path->GetLastPoint()->Position());
    EXPECT_EQ((Vector2{0, 0}), path->GetLastEndHandle()->Position()) << "mirror of (0, 20) through (0, 10)";
    // At the start the points are still given in path order: new first point, its handle, then the
    // handle next to the old first point (0, 0). Existing segments move up by one number. The new
    // end handle mirrors (-5, -10) through (-10, -10), giving (-15, -10).
    TSegment* atStart = path->AppendCurve({-10, -10}, {-5, -10}, {0, -5}, false, false);
    EXPECT_EQ(path->GetSegment(1), atStart);
    EXPECT_EQ((Vector2{-10, -10}), path->GetFirstPoint()->Position());
    EXPECT_EQ(path->GetStartPoint(), path->GetFirstPoint());
    EXPECT_EQ((Vector2{-15, -10}), path->GetFirstEndHandle()->Position());
    ExpectChained(*path);
    // The closing curve ends on the path's existing first record, so it adds a segment but no
    // point: the 5 points of the open path remain 5.
    path->AppendCurve({0, 0}, {-10, 0}, {0, 0}, true, true);
    EXPECT_TRUE(path->IsClosed());
    ExpectChained(*path);
    EXPECT_EQ(5, path->CountPoints());
}

TEST(TPathShape, PointQueriesFindNeighboursAndHandles) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({1, 1}, {2, 1}, {3, 0});
    path.LineTo({6, 0});
    path.CloseIfEndsMeet();
    TControlPoint* p1 = path.GetPoint(1);
    TControlPoint* p2 = path.GetPoint(2);
    TControlPoint* p3 = path.GetPoint(3);
    EXPECT_EQ(nullptr, path.GetPoint(4));
    EXPECT_EQ(2, path.IndexOfPoint(p2));
    EXPECT_EQ(p3, path.NextPoint(p2));
    EXPECT_EQ(p1, path.PreviousPoint(p2));
    // With true the search finds the segment that leaves the point, with false the one that
    // arrives there.
    EXPECT_EQ(path.GetSegment(2), path.FindSegmentStartingAt(p2, true));
    EXPECT_EQ(path.GetSegment(1), path.FindSegmentStartingAt(p2, false));
    TControlPoint *incoming, *outgoing;
    path.FindSegmentsAtPoint(p2, incoming, outgoing);
    auto* cubic = static_cast<TCubicSegment*>(path.GetSegment(1));
    EXPECT_EQ(cubic->GetControl2(), incoming);
    EXPECT_EQ(nullptr, outgoing) << "a straight segment has no handle";
    // No segment arrives at the first point of an open path, so the path's own end handle stands
    // in as the incoming one.
    path.FindSegmentsAtPoint(p1, incoming, outgoing);
    EXPECT_EQ(path.GetFirstEndHandle(), incoming);
    EXPECT_EQ(cubic->GetControl1(), outgoing);
    EXPECT_EQ(p2, path.FindPointOfHandle(cubic->GetControl2()));
    EXPECT_EQ(p1, path.FindPointOfHandle(cubic->GetControl1()));
    // Taking the curve's length away leaves the line from 3 to 6, and 3 + 3 = 6.
    EXPECT_FLOAT_EQ(6, path.GetLength() - cubic->Length() + 3);
    p3->selected = 1;
    EXPECT_EQ(p3, path.GetFirstSelectedPoint());
    EXPECT_EQ(1, path.CountSelectedPoints());

    // As a cubic the former line has handles, so p2 now has an outgoing one, lying on the point
    // itself.
    path.LineToCubic(2);
    path.FindSegmentsAtPoint(p2, incoming, outgoing);
    ASSERT_NE(nullptr, outgoing);
    EXPECT_EQ(p2->Position(), outgoing->Position()) << "a retracted handle";

    // The end handles take over the positions of p2's two handles: the incoming one at (2, 1) for
    // the first end and the retracted outgoing one at (3, 0) for the last.
    path.ResetEndHandles(p2);
    EXPECT_EQ(cubic->GetControl2()->Position(), path.GetFirstEndHandle()->Position());
    EXPECT_EQ(p2->Position(), path.GetLastEndHandle()->Position());
}

}  // namespace TPathShapeTestFile
