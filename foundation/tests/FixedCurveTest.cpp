#include "foundation/FixedCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace FixedCurveTestFile {

namespace {

constexpr int32_t kOne = 0x10000; // 1.0 in 16.16

FixedPoint Units(double x, double y) {
    return {static_cast<int32_t>(std::lround(x * kOne)), static_cast<int32_t>(std::lround(y * kOne))};
}

struct Point {
    float x, y;
};

std::vector<Point> Flatten(const FixedCurve& curve) {
    std::vector<Point> points;
    FlattenFixedCurve(curve, [&](float x, float y) { points.push_back({x, y}); });
    return points;
}

TEST(FixedMidpoint, FloorOfHalfSumWithoutOverflow) {
    struct Case {
        int32_t a, b, midpoint;
    };
    const Case kCases[] = {{-3, -5, -4},
                           {3, 4, 3},
                           {-1, 0, -1},
                           {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
                           {INT32_MIN, INT32_MIN, INT32_MIN},
                           {INT32_MIN, 0x7FFFFFFF, -1},
                           {7, 7, 7},
                           {-7, 8, 0}};
    for (const Case& c : kCases) EXPECT_EQ(FixedMidpoint(c.a, c.b), c.midpoint) << c.a << ", " << c.b;
}

TEST(IsNearlyStraight, DirectionsWithinFiveDegrees) {
    const FixedPoint o = Units(1, 1);
    auto at = [&](double degrees, double length) {
        const double radians = degrees * 3.14159265358979 / 180;
        return Units(1 + length * std::cos(radians), 1 + length * std::sin(radians));
    };
    struct Case {
        const char* name;
        FixedPoint p, q;
        bool straight;
    };
    const Case kCases[] = {
        {"p on o", o, at(30, 2), true},
        {"q on o", at(30, 2), o, true},
        {"same direction", at(30, 1), at(30, 5), true},
        {"3 degrees apart", at(0, 2), at(3, 9), true},
        {"10 degrees apart", at(0, 2), at(10, 9), false},
        {"right angle", at(0, 2), at(90, 2), false},
        {"opposite", at(0, 2), at(180, 2), false},
    };
    for (const Case& c : kCases) EXPECT_EQ(IsNearlyStraight(o, c.p, c.q), c.straight) << c.name;
}

TEST(IsFixedCurveFlat, ByKind) {
    struct Case {
        const char* name;
        FixedCurve curve;
        bool flat;
    };
    const Case kCases[] = {
        {"line", {kFixedLine, Units(0, 0), Units(5, 9), {}, {}}, true},
        {"quadratic with control on the chord",
         {kFixedQuadratic, Units(0, 0), Units(2, 1), Units(4, 2), {}},
         true},
        {"bent quadratic", {kFixedQuadratic, Units(0, 0), Units(2, 3), Units(4, 0), {}}, false},
        {"straight cubic", {kFixedCubic, Units(0, 0), Units(1, 0), Units(3, 0), Units(4, 0)}, true},
        {"S-shaped cubic", {kFixedCubic, Units(0, 0), Units(1, 2), Units(3, -2), Units(4, 0)}, false},
        {"cubic with second control bent",
         {kFixedCubic, Units(0, 0), Units(1, 0), Units(3, 2), Units(4, 0)},
         false},
        {"unknown kind", {7, Units(0, 0), Units(1, 0), Units(2, 0), Units(3, 0)}, false},
    };
    for (const Case& c : kCases) EXPECT_EQ(IsFixedCurveFlat(c.curve), c.flat) << c.name;
}

TEST(FixedCurveBounds, UsesOnlyThePointsOfTheKind) {
    int32_t minX, maxX, minY, maxY;
    const FixedCurve cubic{kFixedCubic, {5, 6}, {-3, 10}, {8, -2}, {1, 1}};
    FixedCurveBounds(cubic, minX, maxX, minY, maxY);
    EXPECT_EQ(minX, -3);
    EXPECT_EQ(maxX, 8);
    EXPECT_EQ(minY, -2);
    EXPECT_EQ(maxY, 10);

    const FixedCurve line{kFixedLine, {5, 6}, {-3, 10}, {100, -100}, {200, 200}};
    FixedCurveBounds(line, minX, maxX, minY, maxY);
    EXPECT_EQ(minX, -3);
    EXPECT_EQ(maxX, 5);
    EXPECT_EQ(minY, 6);
    EXPECT_EQ(maxY, 10);

    FixedCurveBounds(FixedCurve{0, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 0x7FFFFFFF);
    EXPECT_EQ(minY, 0x7FFFFFFF);
    EXPECT_EQ(maxX, -0x7FFFFFFF);
    EXPECT_EQ(maxY, -0x7FFFFFFF);
}

TEST(SplitFixedCurve, HalvesByDeCasteljau) {
    struct Case {
        const char* name;
        FixedCurve curve, first, second;
    };
    const Case kCases[] = {
        {"line",
         {kFixedLine, {0, 0}, {9, -4}, {}, {}},
         {kFixedLine, {0, 0}, {4, -2}, {}, {}},
         {kFixedLine, {4, -2}, {9, -4}, {}, {}}},
        {"quadratic",
         {kFixedQuadratic, {0, 0}, {4, 8}, {8, 0}, {}},
         {kFixedQuadratic, {0, 0}, {2, 4}, {4, 4}, {}},
         {kFixedQuadratic, {4, 4}, {6, 4}, {8, 0}, {}}},
        {"cubic",
         {kFixedCubic, {0, 0}, {0, 8}, {8, 8}, {8, 0}},
         {kFixedCubic, {0, 0}, {0, 4}, {2, 6}, {4, 6}},
         {kFixedCubic, {4, 6}, {6, 6}, {8, 4}, {8, 0}}},
    };
    for (const Case& c : kCases) {
        FixedCurve first, second;
        SplitFixedCurve(c.curve, first, second);
        EXPECT_EQ(first, c.first) << c.name << ": " << first;
        EXPECT_EQ(second, c.second) << c.name << ": " << second;
    }
}

TEST(SplitFixedCurve, SplitsByKindAndInPlace) {
    const FixedCurve cubic{kFixedCubic, {0, 0}, {0, 8}, {8, 8}, {8, 0}};
    FixedCurve first, second;
    SplitFixedCubic(cubic, first, second);
    EXPECT_EQ(first.p3, (FixedPoint{4, 6}));

    FixedCurve curve = cubic;
    SplitFixedCurve(curve, curve, second); // the first half replaces the curve
    EXPECT_EQ(curve, first);
    EXPECT_EQ(second.p0, (FixedPoint{4, 6}));

    FixedCurve line{kFixedLine, {0, 0}, {10, 10}, {}, {}};
    SplitFixedLine(line, first, line);
    EXPECT_EQ(line.p0, (FixedPoint{5, 5}));
    FixedCurve quadratic{kFixedQuadratic, {0, 0}, {4, 8}, {8, 0}, {}};
    SplitFixedQuadratic(quadratic, quadratic, second);
    EXPECT_EQ(quadratic.p2, (FixedPoint{4, 4}));
}

TEST(FlattenFixedCurve, SmallCurveReportsOnlyItsEndPoint) {
    const FixedCurve cubic{kFixedCubic, Units(10, 10), Units(11, 13), Units(13, 14), Units(14, 12.5)};
    const std::vector<Point> points = Flatten(cubic);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 14);
    EXPECT_EQ(points[0].y, 12.5f);
}

TEST(FlattenFixedCurve, CurveBeyondTheLimitReportsNothing) {
    const FixedCurve far{kFixedCubic, Units(0, 0), Units(1, 1), Units(2, 12288.5), Units(3, 3)};
    EXPECT_TRUE(Flatten(far).empty());
    const FixedCurve farLeft{kFixedQuadratic, Units(-12289, 0), Units(0, 1), Units(1, 0), {}};
    EXPECT_TRUE(Flatten(farLeft).empty());
    const FixedCurve atLimit{kFixedQuadratic, Units(12288, 0), Units(12288, 1), Units(12288, 2), {}};
    EXPECT_EQ(Flatten(atLimit).size(), 1u);
}

TEST(FlattenFixedCurve, LargeLineIsHalvedUntilPiecesAreAtMostFourUnits) {
    const FixedCurve line{kFixedLine, Units(0, 0), Units(16, 0), {}, {}};
    const std::vector<Point> points = Flatten(line);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(points[i].x, 4.0f * (i + 1));
}

TEST(FlattenFixedCurve, PointsFollowTheCurveInOrder) {
    // A parabola through (0, 0), (32, 32), (64, 0): y = 2x (1 - x / 64).
    const FixedCurve quadratic{kFixedQuadratic, Units(0, 0), Units(32, 64), Units(64, 0), {}};
    const std::vector<Point> points = Flatten(quadratic);
    ASSERT_GE(points.size(), 16u);
    float previousX = 0;
    for (const Point& p : points) {
        EXPECT_GT(p.x, previousX);
        EXPECT_NEAR(p.y, 2 * p.x * (1 - p.x / 64), 0.001) << "at x " << p.x;
        previousX = p.x;
    }
    EXPECT_EQ(points.back().x, 64);
    EXPECT_EQ(points.back().y, 0);
}

TEST(FlattenFixedCurve, FunctionPointerFormPassesContext) {
    int count = 0;
    const FixedCurve line{kFixedLine, Units(0, 0), Units(0, 8), {}, {}};
    FlattenFixedCurve(
        line, [](float, float, void* context) { ++*static_cast<int*>(context); }, &count);
    EXPECT_EQ(count, 2);
}

} // namespace

}  // namespace FixedCurveTestFile
