#include "foundation/Vector.h"

#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/ExpectNear.h"

#include <gtest/gtest.h>

#include <climits>

namespace VectorTestFile {

namespace {

constexpr float kTolerance = kGeometryTolerance;


TEST(Vector3, ArithmeticOnHandComputedValues) {
    const Vector3 a{2, 3, 4}, b{5, 6, 7};
    EXPECT_EQ(AddVector3(a, b), (Vector3{7, 9, 11}));
    EXPECT_EQ(SubtractVector3(a, b), (Vector3{-3, -3, -3}));
    EXPECT_EQ(a.Scaled(2), (Vector3{4, 6, 8}));
    EXPECT_EQ(a.Negated(), (Vector3{-2, -3, -4}));
    EXPECT_EQ(a / 2, (Vector3{1, 1.5f, 2}));
    EXPECT_EQ(DotProduct3(a, b), 56);
    EXPECT_EQ(CrossProduct(a, b), (Vector3{-3, 6, -3}));
    EXPECT_EQ(CrossProduct(Vector3{1, 0, 0}, Vector3{0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_EQ(a.LengthSquared(), 29);

    Vector3 v = a;
    v += b;
    EXPECT_EQ(v, (Vector3{7, 9, 11}));
    v -= a;
    EXPECT_EQ(v, b);
    v *= 2;
    EXPECT_EQ(v, (Vector3{10, 12, 14}));
    v /= 4;
    EXPECT_EQ(v, (Vector3{2.5f, 3, 3.5f}));
    v.Set(1, 2, 3);
    EXPECT_EQ(v, (Vector3{1, 2, 3}));
}

TEST(Vector3, ComparisonIsExact) {
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3}));
    EXPECT_TRUE((Vector3{1, 2, 3} != Vector3{1, 2, std::nextafter(3.0f, 4.0f)}));
    EXPECT_TRUE((Vector2{1, 2} != Vector2{1, std::nextafter(2.0f, 0.0f)}));
}

TEST(Vector2, ArithmeticOnHandComputedValues) {
    const Vector2 a{2, 3}, b{4, 5};
    EXPECT_EQ(AddVector2(a, b), (Vector2{6, 8}));
    EXPECT_EQ(SubtractVector2(a, b), (Vector2{-2, -2}));
    EXPECT_EQ(a.Scaled(3), (Vector2{6, 9}));
    EXPECT_EQ(a.Negated(), (Vector2{-2, -3}));
    EXPECT_EQ(DotProduct2(a, b), 23);
    EXPECT_EQ(CrossProduct2(a, b), -2);
    EXPECT_EQ(CrossProduct2(Vector2{1, 0}, Vector2{0, 1}), 1);
    EXPECT_EQ(a.LengthSquared(), 13);

    Vector2 v = a;
    const Vector2 copy = v.ScaleInPlace(2);
    EXPECT_EQ(v, (Vector2{4, 6}));
    EXPECT_EQ(copy, v);
    v -= a;
    v += b;
    EXPECT_EQ(v, (Vector2{6, 8}));
}

TEST(Vector2, GetUnitAnswersLengthAndUnitVector) {
    const Vector2 v{3, 4};
    Vector2 unit;
    EXPECT_FLOAT_EQ(v.GetUnit(unit), 5);
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_FLOAT_EQ(v.Length(), 5);

    Vector2 zero{0, 0};
    Vector2 result{7, 7};
    EXPECT_EQ(zero.GetUnit(result), 0);
    EXPECT_EQ(result, zero);
    zero.Normalize();
    EXPECT_EQ(zero, (Vector2{0, 0}));
}

TEST(Vector3, GetUnitOfZeroVectorAnswersZeroAndCopy) {
    Vector3 result{9, 9, 9};
    EXPECT_EQ(Vector3{}.GetUnit(result), 0);
    EXPECT_EQ(result, Vector3{});
}

TEST(Vector3, GetUnitAndNormalizeDivideByLength) {
    struct Case {
        Vector3 v;
        float length;
        Vector3 unit;
    };
    const Case kCases[] = {{{0, 0, 2}, 2, {0, 0, 1}},
                           {{0, 3, 4}, 5, {0, 0.6f, 0.8f}},
                           {{-1, -1, -1}, std::sqrt(3.0f), {-0.57735027f, -0.57735027f, -0.57735027f}},
                           {{1e-20f, 0, 0}, 1e-20f, {1, 0, 0}},
                           {{0, 3e-30f, -4e-30f}, 5e-30f, {0, 0.6f, -0.8f}},
                           {{3e30f, 4e30f, 0}, 5e30f, {0.6f, 0.8f, 0}}};
    for (const Case& c : kCases) {
        Vector3 unit;
        EXPECT_NEAR(c.v.GetUnit(unit), c.length, c.length * 1e-6f) << c.v;
        ExpectNear(c.unit, unit);
        Vector3 inPlace = c.v;
        EXPECT_NEAR(inPlace.GetUnit(inPlace), c.length, c.length * 1e-6f)
            << c.v; // result is the vector itself
        ExpectNear(c.unit, inPlace);
        Vector3 normalized = c.v;
        normalized.Normalize();
        ExpectNear(c.unit, normalized);
    }
}

TEST(Vector3, PowerOfTwoScaling) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(v.DividedByPow2(1), (Vector3{0.5f, 1, 1.5f}));
    EXPECT_EQ(v.MultipliedByPow2(3), (Vector3{8, 16, 24}));
    Vector3 w = v;
    w.MultiplyByPow2(2);
    EXPECT_EQ(w, (Vector3{4, 8, 12}));
    w.DivideByPow2(2);
    EXPECT_EQ(w, v);

    Vector2 p{6, -8};
    p.DivideByPow2(1);
    EXPECT_EQ(p, (Vector2{3, -4}));
    p.MultiplyByPow2(-1);
    EXPECT_EQ(p, (Vector2{1.5f, -2}));
    EXPECT_EQ(p.DividedByPow2(-2), (Vector2{6, -8}));
}

TEST(Vector3, PowerOfTwoScalingOutOfRangeRaises32000) {
    const Vector3 v{1, 2, 3};
    const Vector2 w{1, 2};
    for (int n : {33, -33, INT_MIN, INT_MAX}) {
        EXPECT_FAILURE(v.DividedByPow2(n), 32000);
        EXPECT_FAILURE(v.MultipliedByPow2(n), 32000);
        EXPECT_FAILURE(w.DividedByPow2(n), 32000);
        Vector3 inPlace = v;
        EXPECT_FAILURE(inPlace.MultiplyByPow2(n), 32000);
        Vector2 inPlace2 = w;
        EXPECT_FAILURE(inPlace2.DivideByPow2(n), 32000);
    }
}

TEST(ScalarHelpers, DegreesAndClampedSqrt) {
    EXPECT_NEAR(Atan2Degrees(1, 1), 45, 1e-4);
    EXPECT_NEAR(Atan2Degrees(1, -1), 135, 1e-4);
    EXPECT_NEAR(Atan2Degrees(-1, 0), -90, 1e-4);
    float sine, cosine;
    SinCosDegrees(30, sine, cosine);
    EXPECT_NEAR(sine, 0.5f, 1e-6);
    EXPECT_NEAR(cosine, 0.8660254f, 1e-6);
    SinCosDegrees(-90, sine, cosine);
    EXPECT_NEAR(sine, -1, 1e-6);
    EXPECT_NEAR(cosine, 0, 1e-6);

    struct Case {
        float x, root;
    };
    const Case kCases[] = {{-1, 0}, {0, 0}, {0.25f, 0.5f}, {1, 1}, {4, 1}};
    for (const Case& c : kCases) EXPECT_EQ(ClampedSqrt(c.x), c.root) << c.x;
}

TEST(ScalarHelpers, Determinant3OfColumns) {
    EXPECT_EQ(Determinant3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
    EXPECT_EQ(Determinant3({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -1);
    EXPECT_EQ(Determinant3({1, 4, 7}, {2, 5, 8}, {3, 6, 10}), -3);
    EXPECT_EQ(Determinant3({1, 2, 3}, {2, 4, 6}, {0, 0, 1}), 0);
}

TEST(SegmentsCross2D, CrossingsEndPointsIncluded) {
    struct Case {
        const char* name;
        Vector3 a0, a1, b0, b1;
        bool crosses;
    };
    const Case kCases[] = {
        {"crossing diagonals", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true},
        {"collinear overlapping", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, false},
        {"parallel apart", {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, false},
        {"meeting at end points", {0, 0, 0}, {2, 2, 0}, {2, 2, 0}, {4, 0, 0}, true},
        {"end point on the other's inside", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 3, 0}, true},
        {"crossing only when extended", {0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 0}, false},
        {"second too short", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 3, 0}, false},
        {"z is ignored", {0, 0, 5}, {2, 2, -5}, {0, 2, 1}, {2, 0, 9}, true},
        {"degenerate point", {1, 1, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 0}, false},
    };
    for (const Case& c : kCases) {
        SegmentPair pair;
        pair.a0 = c.a0;
        pair.a1 = c.a1;
        pair.b0 = c.b0;
        pair.b1 = c.b1;
        EXPECT_EQ(SegmentsCross2D(pair), c.crosses) << c.name;
    }
}

TEST(SegmentsCross2D, LeavesDeterminantAndNumeratorsInThePair) {
    SegmentPair pair;
    pair.a0 = {0, 0, 0};
    pair.a1 = {2, 2, 0};
    pair.b0 = {0, 2, 0};
    pair.b1 = {2, 0, 0};
    ASSERT_TRUE(SegmentsCross2D(pair));
    EXPECT_EQ(pair.den, 8);
    EXPECT_EQ(pair.ns / pair.den, 0.5f); // s and t: both cross at the middle
    EXPECT_EQ(pair.nt / pair.den, 0.5f);
}

TEST(VectorN, ShortAndLongVectorsStartAtZero) {
    for (int16_t n : {0, 1, 3, 4, 100}) {
        VectorN v(n);
        EXPECT_EQ(v.Count(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(*v.At(i), 0) << "n " << n << " element " << i;
    }
    EXPECT_EQ(VectorN(-5).Count(), 0);
}

TEST(VectorN, CopyIsIndependentOfItsSource) {
    for (int16_t n : {3, 7}) {
        VectorN source(n);
        for (int i = 0; i < n; ++i) *source.At(i) = static_cast<float>(i + 1);
        VectorN copy(source);
        *source.At(0) = 100;
        EXPECT_EQ(*copy.At(0), 1) << "n " << n;
        EXPECT_EQ(*copy.At(n - 1), n) << "n " << n;
        EXPECT_NE(copy.At(0), source.At(0));
    }
}

TEST(VectorN, AssignSubtractAndDot) {
    VectorN a(5), b(5);
    for (int i = 0; i < 5; ++i) {
        *a.At(i) = static_cast<float>(i + 1); // 1 2 3 4 5
        *b.At(i) = static_cast<float>(2 * i); // 0 2 4 6 8
    }
    const VectorN difference = SubtractVectorN(a, b);
    ASSERT_EQ(difference.Count(), 5);
    const float expected[5] = {1, 0, -1, -2, -3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*difference.At(i), expected[i]) << difference;
    EXPECT_EQ(DotProductN(a, b), 0 + 4 + 12 + 24 + 40);

    VectorN c(5);
    c.Assign(a);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*c.At(i), *a.At(i));

    VectorN shortA(2), shortB(2);
    *shortA.At(0) = 3;
    *shortA.At(1) = 4;
    *shortB.At(0) = 1;
    *shortB.At(1) = 2;
    EXPECT_EQ(DotProductN(shortA, shortB), 11);
    EXPECT_EQ(DotProductN(VectorN(0), VectorN(0)), 0);
}

} // namespace

}  // namespace VectorTestFile
