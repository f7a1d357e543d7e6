// Tests of path segments: tangents, fixed-point records, splitting, drawing, bounds, lengths
// and offsetting.
#include "shapes2d/TSegment.h"

#include "ShapeTestMapper.h"
#include "draw2d/TDrawTransform.h"
#include "draw2d/tests/support/DrawLog.h"
#include "shapes2d/TShape2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TSegmentTestFile {

namespace {

/// Owns the points of the segments a test makes.
class PointPool {
public:
    // Makes a record that the pool owns and hands out its address, which stays valid as the vector
    // grows because the vector holds pointers. ApplyMapper comes after SetXY so that it works on
    // the new coordinates.
    TControlPoint* At(float x, float y) {
        fPoints.push_back(std::make_unique<TControlPoint>());
        fPoints.back()->SetXY(x, y);
        fPoints.back()->ApplyMapper();
        return fPoints.back().get();
    }
    /// Takes over points made elsewhere.
    void Adopt(TControlPoint* point) { fPoints.emplace_back(point); }

    /// Segments made on pool points.
    TSegment& Line(Vector2 a, Vector2 b) { return Keep(new TLineSegment(At(a), At(b))); }
    TSegment& Quad(Vector2 a, Vector2 c, Vector2 b) { return Keep(new TQuadSegment(At(a), At(c), At(b))); }
    TSegment& Cubic(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b) {
        return Keep(new TCubicSegment(At(a), At(c1), At(c2), At(b)));
    }
    /// Takes over a segment made elsewhere together with its points.
    TSegment& AdoptSegment(TSegment* segment) {
        TControlPoint *first, *second;
        // The count tells how many of the two outputs are handles of this segment: none for a
        // line, one for a quadratic, two for a cubic.
        const int32_t handles = segment->GetHandles(first, second);
        Adopt(segment->GetStart());
        if (handles > 0) Adopt(first);
        if (handles > 1) Adopt(second);
        // A segment closed on itself has one record for both ends, and adopting it twice would
        // free it twice. For the same reason two segments sharing a point must not both be adopted
        // this way.
        if (segment->GetEnd() != segment->GetStart()) Adopt(segment->GetEnd());
        return Keep(segment);
    }

private:
    TControlPoint* At(Vector2 p) { return At(p.x, p.y); }
    TSegment& Keep(TSegment* segment) {
        fSegments.emplace_back(segment);
        return *segment;
    }

    // Destruction runs in reverse order of declaration, so the segments go before the points they
    // refer to.
    std::vector<std::unique_ptr<TControlPoint>> fPoints;
    std::vector<std::unique_ptr<TSegment>> fSegments;
};

/// The arch the done-checks use: up from (0, 0), over to (10, 0); its middle is (5, 7.5).
TSegment& Arch(PointPool& pool) {
    return pool.Cubic({0, 0}, {0, 10}, {10, 10}, {10, 0});
}

// Lists start, handles and end as text in path order, so that two segments can be compared by
// position whatever records they use.
std::vector<std::string> Points(const TSegment& segment) {
    std::vector<std::string> points;
    TControlPoint *first, *second;
    const int32_t handles = segment.GetHandles(first, second);
    points.push_back(drawlog::Point(segment.GetStart()->Position()));
    if (handles > 0) points.push_back(drawlog::Point(first->Position()));
    if (handles > 1) points.push_back(drawlog::Point(second->Position()));
    points.push_back(drawlog::Point(segment.GetEnd()->Position()));
    return points;
}

using Log = std::vector<std::string>;

} // namespace

// A tangent is the step from an end to the nearest following control that is not on top of it,
// falling back to the other control and then to the other end. Results are unnormalized
// differences.
TEST(TSegment, TangentsFallBackWhenHandlesAreRetracted) {
    PointPool pool;
    const float near = 1.0f / 32768; // within 2^-14 of the end point
    struct Case {
        const char* name;
        Vector2 c1, c2;
        Vector3 start, end;
    };
    // With handles out, the end tangent is (10,0) - (9,2) = (1,-2). A first handle on the start is
    // skipped in favour of (9,2), and with both retracted the chord (10,0) remains.
    const Case kCases[] = {
        {"handles out", {1, 2}, {9, 2}, {1, 2, 0}, {1, -2, 0}},
        {"first handle near the start", {near, 0}, {9, 2}, {9, 2, 0}, {1, -2, 0}},
        {"both retracted", {0, 0}, {10, 0}, {10, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : kCases) {
        // The segment lives on the stack while its points belong to the pool, so going out of
        // scope frees no point.
        TCubicSegment cubic(pool.At(0, 0), pool.At(c.c1.x, c.c1.y), pool.At(c.c2.x, c.c2.y), pool.At(10, 0));
        EXPECT_EQ(c.start, cubic.StartTangent()) << c.name;
        EXPECT_EQ(c.end, cubic.EndTangent()) << c.name;
    }
    TQuadSegment quad(pool.At(0, 0), pool.At(near, 0), pool.At(6, 3));
    // The same rule for one control: close to the start it is passed over and the tangent runs to
    // the end point, while at the other end it is far enough away to be used.
    EXPECT_EQ((Vector3{6, 3, 0}), quad.StartTangent()) << "control near the start";
    EXPECT_EQ((Vector3{6 - near, 3, 0}), quad.EndTangent()) << "control away from the end";
}

TEST(TSegment, HandleCountsAndStraightness) {
    PointPool pool;
    TLineSegment line(pool.At(0, 0), pool.At(1, 0));
    TQuadSegment quad(pool.At(0, 0), pool.At(1, 1), pool.At(2, 0));
    // Retracted handles still count as handles. Straightness is judged by where they lie, so code
    // must not take a handle count of 2 to mean that the segment bends.
    TCubicSegment retracted(pool.At(0, 0), pool.At(0, 0), pool.At(3, 0), pool.At(3, 0));
    EXPECT_EQ(0, line.CountHandles());
    EXPECT_EQ(1, quad.CountHandles());
    EXPECT_EQ(2, retracted.CountHandles());
    EXPECT_TRUE(retracted.IsStraight());
    EXPECT_FALSE(quad.IsStraight());
}

TEST(TSegment, ARetractedCubicCollapsesToAFixedLine) {
    PointPool pool;
    TCubicSegment cubic(pool.At(0.5f, 1), pool.At(0.5f, 1), pool.At(3, -2), pool.At(3, -2));
    FixedCurve curve;
    // The flag allows a straight cubic to be written as a line, with p1 then being the end point.
    // Without it the record keeps its kind even though the shape is the same.
    cubic.ToFixed(curve, true);
    EXPECT_EQ(kFixedLine, curve.kind);
    // Fixed-point values carry 16 fraction bits, so 0.5 becomes 0.5 * 65536 = 32768.
    EXPECT_EQ((FixedPoint{32768, 65536}), curve.p0);
    EXPECT_EQ((FixedPoint{3 * 65536, -2 * 65536}), curve.p1);
    cubic.ToFixed(curve, false);
    EXPECT_EQ(kFixedCubic, curve.kind);
}

TEST(TSegment, SplitSegmentReusesTheEndsAndSharesTheMiddle) {
    PointPool pool;
    TControlPoint* start = pool.At(0, 0);
    TControlPoint* end = pool.At(1, 0);
    start->link = 0.25f;
    TLineSegment line(start, end);
    TSegment *first, *second;
    // The halves are built on the line's own end records and one new middle record between them.
    // The flag sets the selected state of that middle point.
    SplitSegment(line, 0.5f, true, first, second);
    std::unique_ptr<TSegment> a(first), b(second);
    // The middle belongs to both halves but may be freed once, so it is adopted from the first
    // half alone; the ends are already in the pool.
    pool.Adopt(first->GetEnd());
    EXPECT_EQ(start, first->GetStart());
    EXPECT_EQ(end, second->GetEnd());
    EXPECT_EQ(first->GetEnd(), second->GetStart());
    EXPECT_EQ((Vector2{0.5f, 0}), first->GetEnd()->Position());
    EXPECT_EQ(1, first->GetEnd()->selected);
    EXPECT_EQ(0.25f, first->GetEnd()->link) << "copied from the start point";
}

// At 0.25 the first round gives (0,1), (1,4), (4,3), the second (0.25,1.75), (1.75,3.75), and the
// third the split point (0.625,2.25). The outer values of each round become the handles of the
// halves.
TEST(TSegment, SplitSegmentOfACubicFollowsDeCasteljau) {
    PointPool pool;
    TCubicSegment cubic(pool.At(0, 0), pool.At(0, 4), pool.At(4, 4), pool.At(4, 0));
    TSegment *first, *second;
    SplitSegment(cubic, 0.25f, false, first, second);
    std::unique_ptr<TSegment> a(first), b(second);
    TControlPoint *a1, *a2, *b1, *b2;
    ASSERT_EQ(2, first->GetHandles(a1, a2));
    ASSERT_EQ(2, second->GetHandles(b1, b2));
    // These five are the new records. The outer ends are those of the original curve, which the
    // pool owns already.
    for (TControlPoint* point : {a1, a2, first->GetEnd(), b1, b2}) pool.Adopt(point);
    EXPECT_EQ((Vector2{0, 1}), a1->Position());
    EXPECT_EQ((Vector2{0.25f, 1.75f}), a2->Position());
    EXPECT_EQ((Vector2{0.625f, 2.25f}), first->GetEnd()->Position());
    EXPECT_EQ((Vector2{1.75f, 3.75f}), b1->Position());
    EXPECT_EQ((Vector2{4, 3}), b2->Position());
}

// Unlike SplitSegment, SplitAt copies the ends and gives each half its own middle, so the halves
// share nothing with each other or with the original. That is why both can be handed to
// AdoptSegment whole. The return value is the second half.
TEST(TSegment, SplitAtMakesNewRecordsThroughout) {
    PointPool pool;
    TSegment& line = pool.Line({0, 0}, {1, 0});
    TSegment *first, *second;
    TSegment* answer = line.SplitAt(first, second, 0.5f);
    pool.AdoptSegment(first);
    pool.AdoptSegment(second);
    EXPECT_EQ(second, answer);
    EXPECT_EQ((Vector2{0.5f, 0}), first->GetEnd()->Position());
    EXPECT_EQ((Vector2{0.5f, 0}), second->GetStart()->Position());
    EXPECT_NE(first->GetEnd(), second->GetStart()) << "each half has its own middle record";
    for (const TSegment* half : {first, second}) {
        for (const TControlPoint* point : {half->GetStart(), half->GetEnd()}) {
            EXPECT_NE(line.GetStart(), point);
            EXPECT_NE(line.GetEnd(), point);
        }
    }
    EXPECT_EQ((Log{"0,0", "1,0"}), Points(line)) << "the split segment is untouched";
}

TEST(TSegment, SplitAtAgreesWithSplitSegment) {
    PointPool pool;
    struct Case {
        const char* name;
        TSegment& segment;
    };
    const Case kCases[] = {
        {"quadratic", pool.Quad({0, 0}, {2, 4}, {4, 0})},
        {"cubic", pool.Cubic({0, 0}, {0, 4}, {4, 4}, {4, 0})},
    };
    for (const Case& c : kCases) {
        TSegment *a, *b, *x, *y;
        // SplitAt goes first and leaves the segment as it was, so SplitSegment can then work on
        // the same input.
        c.segment.SplitAt(a, b, 0.25f);
        pool.AdoptSegment(a);
        pool.AdoptSegment(b);
        SplitSegment(c.segment, 0.25f, false, x, y);
        TControlPoint *h1, *h2;
        // Counts down from the number of handles, so a quadratic adopts h1 alone and h2 is not
        // touched. The ends are left out because SplitSegment reuses the pool's records.
        for (int32_t i = x->GetHandles(h1, h2); i > 0; --i) pool.Adopt(i == 1 ? h1 : h2);
        for (int32_t i = y->GetHandles(h1, h2); i > 0; --i) pool.Adopt(i == 1 ? h1 : h2);
        // One adoption covers both halves, since this is also the start of y.
        pool.Adopt(x->GetEnd());
        std::unique_ptr<TSegment> ownX(x), ownY(y);
        EXPECT_EQ(Points(*x), Points(*a)) << c.name;
        EXPECT_EQ(Points(*y), Points(*b)) << c.name;
    }
}

TEST(TSegment, EmitsItsPointsForwardBackwardAndMapped) {
    PointPool pool;
    CountingMapper mapper;
    struct Case {
        TSegment& segment;
        Log forward, backward, mapped;
    };
    // A segment emits its controls and its destination but not where it starts, because the sink
    // is already there. Backward the destination is the start point and the controls of a cubic
    // change places.
    const Case kCases[] = {
        {pool.Line({0, 0}, {1, 2}), {"LineTo 1,2"}, {"LineTo 0,0"}, {"LineTo 2,4"}},
        {pool.Quad({0, 0}, {1, 1}, {2, 0}), {"QuadTo 1,1 2,0"}, {"QuadTo 1,1 0,0"}, {"QuadTo 2,2 4,0"}},
        {Arch(pool), {"CurveTo 0,10 10,10 10,0"}, {"CurveTo 10,10 0,10 0,0"}, {"CurveTo 0,20 20,20 20,0"}},
    };
    for (const Case& c : kCases) {
        TLogSink forward, backward, mapped;
        c.segment.EmitForward(forward);
        c.segment.EmitBackward(backward);
        TControlPoint *h1, *h2;
        const int32_t handles = c.segment.GetHandles(h1, h2);
        // The mapper is attached after the plain output has been recorded. The null test below
        // relies on GetHandles clearing the outputs for which the segment has no handle.
        for (TControlPoint* point : {c.segment.GetStart(), h1, h2, c.segment.GetEnd()})
            if (point) point->SetMapper(&mapper, true);
        c.segment.EmitMappedForward(mapped);
        EXPECT_EQ(c.forward, forward.log) << handles;
        EXPECT_EQ(c.backward, backward.log) << handles;
        EXPECT_EQ(c.mapped, mapped.log) << handles;
    }
}

TEST(TSegment, EmitTransformedMapsOnlyThePointsItDraws) {
    PointPool pool;
    TSegment& arch = Arch(pool);
    TDrawTransform shift;
    shift.SetOffset({1, 0});
    CountingMapper mapper;
    TLogSink sink;
    // The transform is applied first, then the mapper: (10,10) shifts to (11,10) and maps to (2 *
    // 11 + 0.5, 20) = (22.5, 20). Without a mapper, as in the next call, the value 0.5 has no
    // effect.
    arch.EmitTransformed(sink, shift, &mapper, 0.5f, true);
    arch.EmitTransformed(sink, shift, nullptr, 0.5f, false);
    EXPECT_EQ((Log{"CurveTo 22.5,20 2.5,20 2.5,0", "CurveTo 1,10 11,10 11,0"}), sink.log)
        << "mapped (2 x + value, 2 y) backward, shifted only forward";
    // Three calls cover two controls and the destination; the point the drawing starts from is not
    // mapped.
    EXPECT_EQ(3, mapper.calls);
    EXPECT_EQ(0, mapper.lastFlag);
    EXPECT_EQ((Log{"0,0", "0,10", "10,10", "10,0"}), Points(arch)) << "the points are not moved";
}

TEST(TSegment, TheArchsMidpointBoundsAndHandles) {
    PointPool pool;
    TSegment& arch = Arch(pool);
    // With weights 1/8, 3/8, 3/8, 1/8 the middle is x = (30 + 10) / 8 = 5 and y = (30 + 30) / 8 =
    // 7.5. This is also the highest point, so the curve bounds stop there while the hull bounds
    // reach the controls at 10.
    EXPECT_EQ((Vector3{5, 7.5f, 0}), arch.Midpoint());
    TShapeBounds curve, hull;
    arch.AddCurveBounds(curve);
    arch.AddHullBounds(hull);
    EXPECT_EQ((TShapeBounds{0, 10, 0, 7.5f}), curve);
    EXPECT_EQ((TShapeBounds{0, 10, 0, 10}), hull);
    // The hull is three sides of 10. The approximate parameter is the share of that length, 15 /
    // 30 = 0.5.
    EXPECT_FLOAT_EQ(30, arch.HullLength());
    EXPECT_FLOAT_EQ(0.5f, arch.ApproxParameterAtLength(15));

    TControlPoint *c1, *c2;
    arch.GetHandles(c1, c2);
    c1->selected = 1;
    TLogSink sink;
    arch.DrawHandles(sink, nullptr);
    // A selected handle draws its connecting line and a mark with 2; an unselected handle draws
    // nothing. The start point is marked in either case, with 1 here and with 0 once it is
    // selected.
    EXPECT_EQ((Log{"DrawFeedbackLine 0,0 0,10", "DrawHandle 0,10 2", "DrawHandle 0,0 1"}), sink.log);
    sink.log.clear();
    c1->selected = 0;
    c2->selected = 1;
    arch.GetStart()->selected = 1;
    CountingMapper mapper;
    arch.DrawHandles(sink, &mapper);
    // DrawHandles leaves the end point out, as the next segment of a path draws it as its start;
    // the last end needs this separate call.
    arch.DrawEndHandle(sink, nullptr);
    EXPECT_EQ(
        (Log{"DrawFeedbackLine 20,20 20,0", "DrawHandle 20,20 2", "DrawHandle 0,0 0", "DrawHandle 10,0 1"}),
        sink.log)
        << "through the given mapper; the end's handle from its mapped position";
}

TEST(TSegment, HandlesOnTheirEndsDrawNoFeedback) {
    PointPool pool;
    TSegment& retracted = pool.Cubic({0, 0}, {0, 0}, {5, 5}, {5, 5});
    TSegment& quad = pool.Quad({0, 0}, {1, 1}, {2, 0});
    TControlPoint *h1, *h2;
    retracted.GetHandles(h1, h2);
    // Selection alone is not enough: handles lying on their end points draw neither line nor mark,
    // so the start mark is all that the retracted curve gives.
    h1->selected = h2->selected = 1;
    quad.GetHandles(h1, h2);
    h1->selected = 1;
    TLogSink sink;
    retracted.DrawHandles(sink, nullptr);
    quad.DrawHandles(sink, nullptr);
    pool.Line({3, 4}, {5, 6}).DrawHandles(sink, nullptr);
    // The quadratic's single control is joined to both ends, giving two lines before its mark. The
    // straight segment contributes nothing but its start.
    EXPECT_EQ((Log{"DrawHandle 0,0 1", "DrawFeedbackLine 0,0 1,1", "DrawFeedbackLine 1,1 2,0",
                   "DrawHandle 1,1 2", "DrawHandle 0,0 1", "DrawHandle 3,4 1"}),
              sink.log);
}

TEST(TSegment, HandlesCrossOnlyWhenTheHandleLineCrossesTheChord) {
    PointPool pool;
    struct Case {
        const char* name;
        TSegment& segment;
        bool cross;
    };
    // The S has its handle line from (3,5) to (7,-5), which meets the chord halfway at (5,0). The
    // retracted case has the handle line lying along the chord, which does not count as crossing,
    // and a quadratic has no line between two handles.
    const Case kCases[] = {
        {"arch", Arch(pool), false},
        {"S: crossing at (5, 0)", pool.Cubic({0, 0}, {3, 5}, {7, -5}, {10, 0}), true},
        {"handle line parallel", pool.Cubic({0, 0}, {10, 10}, {0, 10}, {10, 0}), false},
        {"retracted", pool.Cubic({0, 0}, {0, 0}, {10, 0}, {10, 0}), false},
        {"quadratic", pool.Quad({0, 0}, {5, -5}, {10, 0}), false},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.cross, c.segment.HandlesCross()) << c.name;
}

TEST(TSegment, LengthsAndParametersByFlattening) {
    PointPool pool;
    TSegment& quad = pool.Quad({0, 0}, {1, 1}, {2, 0});
    const float length = quad.Length();
    // Flattening adds up chords, which are shorter than the arc they span, so the result may fall
    // a little below the arc length but not above it except by rounding.
    EXPECT_GT(length, 2.29f);
    EXPECT_LT(length, 2.2956f) << "arc length 2.29559";
    EXPECT_NEAR(0.5f, quad.ParameterAtLength(length / 2), 1e-3f);
    // A length past the end answers 0, not 1, so a caller cannot take the result as clamped to the
    // end.
    EXPECT_EQ(0, quad.ParameterAtLength(length + 0.01f)) << "beyond the end";
    EXPECT_NEAR(std::sqrt(8.0f), quad.HullLength(), 1e-6f);

    struct Case {
        const char* name;
        TSegment& segment;
        float length, parameterAtOne;
    };
    // The parameter at length 1 is 1/5 for the line. The retracted cubic gives 1/4 because it is
    // treated as a line; its own equation would put t = 0.25 at x = 0.625. Zero lengths must
    // answer 0 instead of dividing by zero.
    const Case kCases[] = {
        {"line", pool.Line({0, 0}, {3, 4}), 5, 0.2f},
        {"zero-length line", pool.Line({2, 2}, {2, 2}), 0, 0},
        {"retracted cubic", pool.Cubic({0, 0}, {0, 0}, {4, 0}, {4, 0}), 4, 0.25f},
        {"zero-length cubic", pool.Cubic({1, 1}, {1, 1}, {1, 1}, {1, 1}), 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(c.length, c.segment.Length(), 1e-4f) << c.name;
        EXPECT_NEAR(c.parameterAtOne, c.segment.ParameterAtLength(1), 1e-4f) << c.name;
        EXPECT_NEAR(c.parameterAtOne, c.segment.ApproxParameterAtLength(1), 1e-4f) << c.name;
    }
}

TEST(TSegment, FlatteningEndsOnRecordsThatNeverFlatten) {
    PointPool pool;
    // A cusp over the whole fixed-point range, and a record of clamped and NaN coordinates.
    TSegment& cusp = pool.Cubic({-30000, 0}, {30000, 30000}, {-30000, 30000}, {30000, 0});
    TSegment& wild = pool.Cubic({-1e30f, 0}, {NAN, 1e30f}, {1e30f, -1e30f}, {0, NAN});
    // No exact length is expected of such input. What must hold is that the subdivision stops, the
    // length is finite and positive, and the parameter stays within 0 to 1.
    for (TSegment* segment : {&cusp, &wild}) {
        const float length = segment->Length();
        EXPECT_TRUE(std::isfinite(length));
        EXPECT_GT(length, 0);
        const float t = segment->ParameterAtLength(length / 3);
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 1);
    }
}

// Offset moves a segment to its left and uses the neighbours to place the shared corners; a null
// neighbour leaves that end on its plain normal. A left turn pulls the corner back from (10,1) to
// (9,1), a right turn pushes it out to (11,1).
TEST(TSegment, OffsetMitresTheCorners) {
    PointPool pool;
    struct Case {
        const char* name;
        TSegment& segment;
        TSegment& next;
        Vector2 start, corner;
    };
    const Case kCases[] = {
        {"collinear", pool.Line({0, 0}, {10, 0}), pool.Line({10, 0}, {20, 0}), {0, 1}, {10, 1}},
        {"right angle", pool.Line({0, 0}, {10, 0}), pool.Line({10, 0}, {10, 10}), {0, 1}, {9, 1}},
        {"right angle outward", pool.Line({0, 0}, {10, 0}), pool.Line({10, 0}, {10, -10}), {0, 1}, {11, 1}},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<TSegment> moved(c.segment.Offset(nullptr, &c.next, 1));
        EXPECT_EQ(c.start, moved->GetStart()->Position()) << c.name;
        EXPECT_NEAR(c.corner.x, moved->GetEnd()->x, 1e-5f) << c.name;
        EXPECT_NEAR(c.corner.y, moved->GetEnd()->y, 1e-5f) << c.name;
        // The neighbour is offset on its own, so it must arrive at the same corner from its side,
        // or the outline would no longer join.
        std::unique_ptr<TSegment> after(c.next.Offset(&c.segment, nullptr, 1));
        EXPECT_NEAR(moved->GetEnd()->x, after->GetStart()->x, 1e-5f) << c.name << ": both sides agree";
        EXPECT_NEAR(moved->GetEnd()->y, after->GetStart()->y, 1e-5f) << c.name;
        // The moved segments have new point records that the pool does not know, and deleting a
        // segment leaves its points alone, so they are freed here first.
        moved->DeletePoints();
        after->DeletePoints();
    }
    // Folds sharper than 120 degrees: the clamp keeps the corner within twice the distance.
    // Unclamped, a turn of 160 degrees would move it 5.8 times the distance.
    for (float turn : {130.0f, 160.0f, 179.0f, 180.0f}) {
        const float radians = turn * 3.14159265f / 180;
        TSegment& in = pool.Line({0, 0}, {10, 0});
        TSegment& out = pool.Line({10, 0}, {10 + 10 * std::cos(radians), 10 * std::sin(radians)});
        std::unique_ptr<TSegment> moved(in.Offset(nullptr, &out, 1));
        // Measures how far the corner has moved from its old place at (10, 0); the limit leaves a
        // little room for rounding.
        const float shift = std::hypot(moved->GetEnd()->x - 10, moved->GetEnd()->y);
        EXPECT_LE(shift, 2.0001f) << turn;
        moved->DeletePoints();
    }
}

TEST(TSegment, OffsetMovesControlsAndKeepsLinks) {
    PointPool pool;
    TSegment& quad = pool.Quad({0, 0}, {5, 5}, {10, 0});
    TControlPoint *c, *unused;
    quad.GetHandles(c, unused);
    for (TControlPoint* point : {quad.GetStart(), c, quad.GetEnd()}) point->link = 3;
    std::unique_ptr<TSegment> moved(quad.Offset(nullptr, nullptr, 1));
    // The start tangent (1,1) has the left unit normal (-r, r) with r = 0.7071, which is how far
    // the start moves.
    const float r = std::sqrt(0.5f);
    moved->GetHandles(c, unused);
    EXPECT_NEAR(-r, moved->GetStart()->x, 1e-6f);
    EXPECT_NEAR(r, moved->GetStart()->y, 1e-6f);
    EXPECT_EQ(3, moved->GetStart()->link);
    EXPECT_NEAR(5, c->x, 1e-5f) << "the control moves along the mitre of both ends";
    // Both sides of the control move outward by 1, and the shifted lines meet straight above it at
    // a distance of 1 / r = 1.4142.
    EXPECT_NEAR(5 + 1 / r, c->y, 1e-5f);
    moved->DeletePoints();

    TSegment& arch = Arch(pool);
    std::unique_ptr<TSegment> archMoved(arch.Offset(nullptr, nullptr, 1));
    // The ends move sideways by their normals, (-1,0) and (1,0). The controls, where two sides
    // meet at a right angle, move by 1 in both directions.
    EXPECT_EQ((Log{"-1,0", "-1,11", "11,11", "11,0"}), Points(*archMoved));
    archMoved->DeletePoints();
}

TEST(TSegment, InterpolateAndMappedRecords) {
    PointPool pool;
    TSegment& a = Arch(pool);
    TSegment& b = pool.Cubic({2, 2}, {2, 12}, {12, 12}, {12, 2});
    // Every point is the mean of its two counterparts, for instance (0,10) and (2,12) give (1,11).
    // The result has records of its own, so the pool can take all of it.
    TSegment& between = pool.AdoptSegment(a.Interpolate(b, 0.5f));
    EXPECT_EQ(2, between.CountHandles());
    EXPECT_EQ((Log{"1,1", "1,11", "11,11", "11,1"}), Points(between));

    CountingMapper mapper;
    TSegment& quad = pool.Quad({1, 0}, {2, 3}, {4, 0});
    TControlPoint *c, *unused;
    quad.GetHandles(c, unused);
    for (TControlPoint* point : {quad.GetStart(), c, quad.GetEnd()}) point->SetMapper(&mapper, true);
    FixedCurve curve;
    // The mapped positions are written, not the plain ones: the mapper doubles the control (2,3)
    // to (4,6), and each value is then scaled by 65536.
    quad.MappedToFixed(curve);
    EXPECT_EQ(kFixedQuadratic, curve.kind);
    EXPECT_EQ((FixedPoint{2 * 65536, 0}), curve.p0);
    EXPECT_EQ((FixedPoint{4 * 65536, 6 * 65536}), curve.p1);
    EXPECT_EQ((FixedPoint{8 * 65536, 0}), curve.p2);
    // A new bounds object holds no area, so adding to it gives exactly the hull; the minimum of 2
    // shows that it does not begin at the origin. The mapped control sets the maximum of 6.
    TShapeBounds bounds;
    quad.AddMappedHullBounds(bounds);
    EXPECT_EQ((TShapeBounds{2, 8, 0, 6}), bounds);
}

// Turning (x, y) left gives (-y, x), scaled to unit length. The arch climbs at its start, runs
// right in its middle and falls at its end, giving (-1,0), (0,1) and (1,0).
TEST(TSegment, NormalsTurnTheTangentsLeft) {
    PointPool pool;
    TSegment& arch = Arch(pool);
    EXPECT_EQ((Vector3{-1, 0, 0}), SegmentStartNormal(arch));
    EXPECT_EQ((Vector3{0, 1, 0}), SegmentMiddleNormal(arch));
    EXPECT_EQ((Vector3{1, 0, 0}), SegmentEndNormal(arch));
    // A zero-length segment has no direction, and scaling to unit length would divide by zero, so
    // the zero vector is passed through.
    EXPECT_EQ((Vector3{}), SegmentStartNormal(pool.Line({1, 1}, {1, 1}))) << "a zero tangent stays zero";
}

}  // namespace TSegmentTestFile
