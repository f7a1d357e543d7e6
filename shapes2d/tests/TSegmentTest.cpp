// Tests of path segments: tangents, fixed-point records and splitting.
#include "shapes2d/TSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Owns the points of the segments a test makes.
class PointPool {
public:
    TControlPoint* At(float x, float y) {
        fPoints.push_back(std::make_unique<TControlPoint>());
        fPoints.back()->SetXY(x, y);
        fPoints.back()->ApplyMapper();
        return fPoints.back().get();
    }
    /// Takes over points made elsewhere.
    void Adopt(TControlPoint* point) { fPoints.emplace_back(point); }

private:
    std::vector<std::unique_ptr<TControlPoint>> fPoints;
};

} // namespace

TEST(TSegment, TangentsFallBackWhenHandlesAreRetracted) {
    PointPool pool;
    const float near = 1.0f / 32768; // within 2^-14 of the end point
    struct Case {
        const char* name;
        Vector2 c1, c2;
        Vector3 start, end;
    };
    const Case kCases[] = {
        {"handles out", {1, 2}, {9, 2}, {1, 2, 0}, {1, -2, 0}},
        {"first handle near the start", {near, 0}, {9, 2}, {9, 2, 0}, {1, -2, 0}},
        {"both retracted", {0, 0}, {10, 0}, {10, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : kCases) {
        TCubicSegment cubic(pool.At(0, 0), pool.At(c.c1.x, c.c1.y), pool.At(c.c2.x, c.c2.y), pool.At(10, 0));
        EXPECT_EQ(c.start, cubic.StartTangent()) << c.name;
        EXPECT_EQ(c.end, cubic.EndTangent()) << c.name;
    }
    TQuadSegment quad(pool.At(0, 0), pool.At(near, 0), pool.At(6, 3));
    EXPECT_EQ((Vector3{6, 3, 0}), quad.StartTangent()) << "control near the start";
    EXPECT_EQ((Vector3{6 - near, 3, 0}), quad.EndTangent()) << "control away from the end";
}

TEST(TSegment, HandleCountsAndStraightness) {
    PointPool pool;
    TLineSegment line(pool.At(0, 0), pool.At(1, 0));
    TQuadSegment quad(pool.At(0, 0), pool.At(1, 1), pool.At(2, 0));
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
    cubic.ToFixed(curve, true);
    EXPECT_EQ(kFixedLine, curve.kind);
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
    SplitSegment(line, 0.5f, true, first, second);
    std::unique_ptr<TSegment> a(first), b(second);
    pool.Adopt(first->GetEnd());
    EXPECT_EQ(start, first->GetStart());
    EXPECT_EQ(end, second->GetEnd());
    EXPECT_EQ(first->GetEnd(), second->GetStart());
    EXPECT_EQ((Vector2{0.5f, 0}), first->GetEnd()->Position());
    EXPECT_EQ(1, first->GetEnd()->selected);
    EXPECT_EQ(0.25f, first->GetEnd()->link) << "copied from the start point";
}

TEST(TSegment, SplitSegmentOfACubicFollowsDeCasteljau) {
    PointPool pool;
    TCubicSegment cubic(pool.At(0, 0), pool.At(0, 4), pool.At(4, 4), pool.At(4, 0));
    TSegment *first, *second;
    SplitSegment(cubic, 0.25f, false, first, second);
    std::unique_ptr<TSegment> a(first), b(second);
    TControlPoint *a1, *a2, *b1, *b2;
    ASSERT_EQ(2, first->GetHandles(a1, a2));
    ASSERT_EQ(2, second->GetHandles(b1, b2));
    for (TControlPoint* point : {a1, a2, first->GetEnd(), b1, b2}) pool.Adopt(point);
    EXPECT_EQ((Vector2{0, 1}), a1->Position());
    EXPECT_EQ((Vector2{0.25f, 1.75f}), a2->Position());
    EXPECT_EQ((Vector2{0.625f, 2.25f}), first->GetEnd()->Position());
    EXPECT_EQ((Vector2{1.75f, 3.75f}), b1->Position());
    EXPECT_EQ((Vector2{4, 3}), b2->Position());
}
