// Tests of the outline-pairing helpers: knot arrays and the bisector of two path directions.
#include "modelers/freeform/OutlineMatching.h"

#include <gtest/gtest.h>

namespace OutlineMatchingTestFile {

TEST(OutlineMatching, KnotsHoldCumulativeAndNormalisedLengths) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.LineTo({1, 0});
    path.LineTo({1, 3});
    float total = 0;
    auto knots = MakeKnots(path, total);
    EXPECT_EQ(4, total);
    ASSERT_EQ(3, knots->Count());
    const Vector2 expected[] = {{0, 0}, {1, 0.25f}, {4, 1}};
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(expected[i - 1], *reinterpret_cast<const Vector2*>(knots->Get(i))) << i;

    TPathShape flat;
    flat.BeginAt({2, 2});
    flat.LineTo({2, 2});
    auto zero = MakeKnots(flat, total);
    EXPECT_EQ(0, total);
    ASSERT_EQ(2, zero->Count());
    EXPECT_EQ((Vector2{0, 0}), *reinterpret_cast<const Vector2*>(zero->Get(2)));
}

TEST(OutlineMatching, BisectorNormalOfTwoDirections) {
    struct Case {
        Vector3 p, q, r, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {1, 1, 0}},  // sum of the unit directions
        {{0, 2, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}},  // no way in: the way out
        {{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}},  // no way out: the way in
        {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, -1, 0}}, // turning back: the unit way out
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, BisectorNormal(c.p, c.q, c.r)) << c.r.x << "," << c.r.y;
}

} // namespace OutlineMatchingTestFile
