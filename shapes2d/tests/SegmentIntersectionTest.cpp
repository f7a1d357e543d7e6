// Tests of the fixed-point segment crossing test.
#include "shapes2d/SegmentIntersection.h"

#include "shapes2d/TSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace SegmentIntersectionTestFile {

namespace {

class SegmentPool {
public:
    TSegment& Line(Vector2 a, Vector2 b) {
        fSegments.push_back(std::make_unique<TLineSegment>(Point(a), Point(b)));
        return *fSegments.back();
    }
    TSegment& Cubic(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b) {
        fSegments.push_back(std::make_unique<TCubicSegment>(Point(a), Point(c1), Point(c2), Point(b)));
        return *fSegments.back();
    }
    ~SegmentPool() {
        for (auto& segment : fSegments) segment->DeletePoints();
    }

private:
    TControlPoint* Point(Vector2 p) {
        auto* point = new TControlPoint;
        point->Set(p);
        return point;
    }
    std::vector<std::unique_ptr<TSegment>> fSegments;
};

} // namespace

TEST(SegmentsIntersect, LinesCrossOnlyStrictlyInside) {
    SegmentPool pool;
    struct Case {
        const char* name;
        Vector2 a0, a1, b0, b1;
        bool ignore;
        bool crosses;
        /// The test is only symmetric when both orders give the answer.
        bool symmetric = true;
    };
    const Case kCases[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, false, true},
        {"horizontal across vertical", {0, 5}, {10, 5}, {5, 0}, {5, 10}, false, true},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false},
        // Only the first line's ends are measured against the second: touching with its own end
        // is no crossing, the other way round the touching point lies inside it.
        {"an end on the other line", {0, 0}, {5, 5}, {0, 10}, {10, 0}, false, false, false},
        {"a shared end, ignored", {0, 0}, {10, 0}, {10, 0}, {0, 5}, true, false},
        {"disjoint boxes", {0, 0}, {1, 1}, {5, 5}, {6, 7}, false, false},
        // Normal times coordinate reaches 2^45 here: the products must be 64-bit.
        {"a far X", {-8000, -8000}, {8000, 8000}, {-8000, 8000}, {8000, -8000}, false, true},
        {"far parallels", {-8000, -8000}, {8000, 8000}, {-7999, -8000}, {8001, 8000}, false, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.crosses, SegmentsIntersect(pool.Line(c.a0, c.a1), pool.Line(c.b0, c.b1), c.ignore))
            << c.name;
        if (c.symmetric) {
            EXPECT_EQ(c.crosses, SegmentsIntersect(pool.Line(c.b0, c.b1), pool.Line(c.a0, c.a1), c.ignore))
                << c.name;
        }
    }
}

TEST(SegmentsIntersect, ALineAgainstACurve) {
    SegmentPool pool;
    TSegment& arch = pool.Cubic({0, 0}, {0, 8}, {10, 8}, {10, 0}); // peaks at y = 6
    EXPECT_TRUE(SegmentsIntersect(pool.Line({5, 0}, {5, 10}), arch, false)) << "through the top";
    EXPECT_FALSE(SegmentsIntersect(pool.Line({-5, 7}, {15, 7}), arch, false)) << "above the top";
    EXPECT_TRUE(SegmentsIntersect(pool.Line({-5, 3}, {15, 3}), arch, false)) << "through both legs";
    // A chord from the arch's start: shares that end and leaves the curve at once.
    EXPECT_FALSE(SegmentsIntersect(pool.Line({0, 0}, {10, 0}), arch, true));
    // A retracted cubic is a line: touching at its end is no crossing.
    TSegment& straight = pool.Cubic({0, 0}, {0, 0}, {10, 0}, {10, 0});
    EXPECT_FALSE(SegmentsIntersect(pool.Line({10, 0}, {10, 10}), straight, true));
    EXPECT_TRUE(SegmentsIntersect(pool.Line({5, -5}, {5, 5}), straight, false));
}

TEST(FixedRoots, TheFirstSignChangeIsFound) {
    // 1 - 2t: a line in Bezier form (1, 0, -1) crosses at 0.5.
    EXPECT_NEAR(32768, FixedQuadraticRoot(65536, 0, -65536, 35), 64);
    EXPECT_EQ(-1, FixedQuadraticRoot(5, 7, 9, 35)) << "all of one sign";
    EXPECT_EQ(-1, FixedCubicRoot(-5, -1, -7, -9, 35));
    const int32_t t = FixedCubicRoot(-65536, 65536, 65536, 65536, 35);
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 32768) << "the crossing lies in the left half";
}

namespace {

/// The box test halving B down to 4 units before A: the reference order.
bool BoxesMeetHalvingBFirst(const FixedCurve& a, const FixedCurve& b) {
    int32_t ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
    FixedCurveBounds(a, ax0, ax1, ay0, ay1);
    FixedCurveBounds(b, bx0, bx1, by0, by1);
    if (ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0) return false;
    FixedCurve first, second;
    if (std::max(int64_t(bx1) - bx0, int64_t(by1) - by0) > 4) {
        SplitFixedCurve(b, first, second);
        return BoxesMeetHalvingBFirst(a, first) || BoxesMeetHalvingBFirst(a, second);
    }
    if (std::max(int64_t(ax1) - ax0, int64_t(ay1) - ay0) <= 4) return true;
    SplitFixedCurve(a, first, second);
    return BoxesMeetHalvingBFirst(first, b) || BoxesMeetHalvingBFirst(second, b);
}

} // namespace

TEST(FixedCurveBoxesMeet, HalvingTheLargerCurveFirstGivesTheSameAnswer) {
    std::mt19937 random(77);
    // Small curves (1/8 of a unit across) keep the reference order affordable.
    std::uniform_int_distribution<int32_t> coordinate(0, 8192);
    int crossings = 0;
    for (int i = 0; i < 40; ++i) {
        FixedCurve a, b;
        a.kind = kFixedCubic;
        b.kind = i % 2 ? kFixedCubic : kFixedQuadratic;
        for (FixedCurve* curve : {&a, &b})
            for (FixedPoint* p : {&curve->p0, &curve->p1, &curve->p2, &curve->p3})
                *p = {coordinate(random), coordinate(random)};
        const bool expected = BoxesMeetHalvingBFirst(a, b);
        crossings += expected;
        EXPECT_EQ(expected, FixedCurveBoxesMeet(a, b)) << a << " / " << b;
    }
    EXPECT_GT(crossings, 5);
    EXPECT_LT(crossings, 40);
}

TEST(FixedCurveBoxesMeet, LongCurvesAreDecidedQuickly) {
    // Two arches 100 units wide whose boxes overlap but which do not meet: halving B down to 4
    // units before A visits millions of pieces here.
    FixedCurve low, high;
    low.kind = high.kind = kFixedCubic;
    low.p0 = {0, 0};
    low.p1 = {0, 40 << 16};
    low.p2 = {100 << 16, 40 << 16};
    low.p3 = {100 << 16, 0};
    high = low;
    for (FixedPoint* p : {&high.p0, &high.p1, &high.p2, &high.p3}) p->y += 5 << 16;
    EXPECT_FALSE(FixedCurveBoxesMeet(low, high));
    high.p0.y = high.p3.y = -(5 << 16);
    EXPECT_TRUE(FixedCurveBoxesMeet(low, high));
}

}  // namespace SegmentIntersectionTestFile
