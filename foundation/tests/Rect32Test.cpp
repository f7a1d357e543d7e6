/*
 * Pins down the 32-bit points and rectangles, above all where they differ from the 16-bit ones. A
 * 32-bit point is written v first, in step with the top, left, bottom, right order of rectangles,
 * and converting it to 16 bits swaps the fields and clamps the values. Right and bottom sides
 * count as inside here, so rectangles that merely share an edge still have an intersection. Each
 * test builds its own values and depends on no other.
 */
#include "foundation/Rect32.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace Rect32TestFile {

namespace {

TEST(ClampToShort, ClampsToSymmetricRange) {
    struct Case {
        int32_t n;
        int16_t clamped;
    };
    // The lowest result is -32767, so even -32768, which would fit in 16 bits, is raised by one.
    // Every result can therefore be negated without leaving the 16-bit range.
    const Case kCases[] = {{40000, 32767},     {-40000, -32767},   {-32767, -32767}, {-32768, -32767},
                           {32767, 32767},     {32768, 32767},     {0, 0},           {-5, -5},
                           {INT32_MAX, 32767}, {INT32_MIN, -32767}};
    for (const Case& c : kCases) EXPECT_EQ(ClampToShort(c.n), c.clamped) << c.n;
}

TEST(Point32, VerticalFirstAndConversionSwapsFields) {
    // Checked at compile time: the first field is v here but h in the 16-bit point, so copying the
    // memory of one into the other would exchange the axes.
    static_assert(offsetof(Point32, v) == 0 && offsetof(Point16, h) == 0);
    const Point32 p{10, 20}; // v 10, h 20
    const Point16 p16 = p.ToPoint16();
    EXPECT_EQ(p16.h, 20); // the first field of the 16-bit point
    EXPECT_EQ(p16.v, 10);
    // v -50000 and h 70000 are clamped and change places: h comes first as 32767, then v as
    // -32767.
    EXPECT_EQ((Point32{-50000, 70000}).ToPoint16(), (Point16{32767, -32767}));
}

TEST(Point32, Arithmetic) {
    const Point32 a{1, 2}, b{10, 20};
    EXPECT_EQ(a + b, (Point32{11, 22}));
    EXPECT_EQ(a - b, (Point32{-9, -18}));
    EXPECT_EQ(a.Negated(), (Point32{-1, -2}));
    Point32 p = a;
    p += b;
    EXPECT_EQ(p, (Point32{11, 22}));
    p -= a;
    EXPECT_EQ(p, b);
    EXPECT_TRUE(p != a);
    EXPECT_EQ(ZeroPoint32, (Point32{0, 0}));
    EXPECT_EQ(ZeroRect32, (Rect32{0, 0, 0, 0}));
}

TEST(Point32, SetCoordByNumber) {
    struct Case {
        int which;
        Point32 result;
    };
    // Only 1 selects h; every other number tried, even -1 and 2, sets v. The choice is thus
    // neither by odd and even nor by zero and nonzero.
    const Case kCases[] = {{0, {7, 2}}, {1, {1, 7}}, {2, {7, 2}}, {-1, {7, 2}}};
    for (const Case& c : kCases) {
        Point32 p{1, 2};
        p.SetCoord(c.which, 7);
        EXPECT_EQ(p, c.result) << "which " << c.which;
    }
}

TEST(Point32, PinToRectClampsEachCoordinate) {
    const Rect32 r{0, 10, 100, 50};
    struct Case {
        Point32 p, pinned;
    };
    // The sides themselves are allowed results, so {100, 50} on the bottom right corner stays. In
    // {-5, 5}, v rises to the top 0 and h to the left 10.
    const Case kCases[] = {
        {{-5, 5}, {0, 10}}, {{200, 60}, {100, 50}}, {{50, 30}, {50, 30}}, {{100, 50}, {100, 50}}};
    for (const Case& c : kCases) {
        Point32 p = c.p;
        p.PinToRect(r);
        EXPECT_EQ(p, c.pinned) << c.p;
    }
    // The order of the two steps shows only with a reversed rectangle: 5 goes up to 10 and then
    // down to 0, while lowering first would end at 10.
    Point32 p{5, 5};
    p.PinToRect({10, 10, 0, 0}); // reversed: raised to the top, then lowered to the bottom
    EXPECT_EQ(p, (Point32{0, 0}));
}

TEST(Rect32, ConversionsToAndFrom16Bits) {
    EXPECT_EQ((Rect32{-40000, 5, 40000, 32768}).ToRect16(), (Rect16{-32767, 5, 32767, 32767}));
    // Widening does not clamp, so -32768 survives in this direction.
    EXPECT_EQ(Rect32::FromRect16({-32768, -2, 3, 32767}), (Rect32{-32768, -2, 3, 32767}));
}

TEST(Rect32, IntersectKeepsTouchingEdges) {
    struct Case {
        Rect32 a, b, intersection;
    };
    // A shared edge gives a rectangle without height or width, such as {10, 0, 10, 10}, where the
    // 16-bit Intersect answers all zeros. Only a real gap, top 11 against bottom 10, gives zeros
    // here.
    const Case kCases[] = {{{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
                           {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},
                           {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}},
                           {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 10, 10, 10}},
                           {{0, 0, 10, 10}, {0, 12, 10, 20}, {0, 0, 0, 0}}};
    for (const Case& c : kCases) EXPECT_EQ(c.a.Intersect(c.b), c.intersection) << c.a << " and " << c.b;
    EXPECT_EQ((Rect32{0, 0, 10, 10}).Enclosing({-5, 20, 0, 30}), (Rect32{-5, 0, 10, 30}));
}

TEST(Rect32, ContainsPointIncludesEdgesUnlikeRect16) {
    const Rect32 r{0, 0, 10, 10};
    EXPECT_TRUE(r.ContainsPoint({10, 10}));
    EXPECT_FALSE(r.ToRect16().ContainsPoint({10, 10}));
    EXPECT_TRUE(r.ContainsPoint({0, 0}));
    EXPECT_FALSE(r.ContainsPoint({11, 5}));
    EXPECT_FALSE(r.ContainsPoint({5, -1}));
    EXPECT_TRUE(r.ContainsRect({0, 0, 10, 10}));
    EXPECT_FALSE(r.ContainsRect({0, 0, 10, 11}));
    // Sharing the single corner point is enough to touch.
    EXPECT_TRUE(r.Touches({10, 10, 20, 20}));
    EXPECT_FALSE(r.Touches({11, 0, 20, 10}));
    EXPECT_FALSE(r.Touches({0, -5, 10, -1}));
}

TEST(Rect32, EmptinessOrderAndNormalize) {
    struct Case {
        Rect32 r;
        bool empty, ordered;
    };
    // A side pair of equal values is empty but still ordered; a reversed pair is both empty and
    // out of order. Normalize must mend either axis on its own.
    const Case kCases[] = {{{0, 0, 0, 10}, true, true},
                           {{0, 0, 10, 0}, true, true},
                           {{0, 0, 10, 10}, false, true},
                           {{10, 0, 0, 10}, true, false},
                           {{0, 10, 10, 0}, true, false}};
    for (const Case& c : kCases) {
        EXPECT_EQ(c.r.IsEmpty(), c.empty) << c.r;
        EXPECT_EQ(c.r.IsOrdered(), c.ordered) << c.r;
        Rect32 normalized = c.r;
        normalized.Normalize();
        EXPECT_TRUE(normalized.IsOrdered()) << c.r;
    }
    Rect32 r{10, 30, 0, 20};
    r.Normalize();
    EXPECT_EQ(r, (Rect32{0, 20, 10, 30}));
}

TEST(Rect32, SizesCornersAndMoves) {
    Rect32 r{10, 20, 30, 60};
    EXPECT_EQ(r.Size(), (Point32{20, 40}));
    EXPECT_EQ(r.Length(1), 40);
    EXPECT_EQ(r.Length(0), 20);
    EXPECT_EQ(r.Corner(0), (Point32{10, 20}));
    EXPECT_EQ(r.Corner(1), (Point32{30, 60}));
    // Corner numbers above 1 are accepted: 5 answers the same bottom right corner as 1.
    EXPECT_EQ(r.ConstCorner(5), (Point32{30, 60}));

    EXPECT_EQ(r.Moved({1, 2}), (Rect32{11, 22, 31, 62}));
    EXPECT_EQ(r.MovedBack({1, 2}), (Rect32{9, 18, 29, 58}));
    r.Offset({1, 2});
    EXPECT_EQ(r, (Rect32{11, 22, 31, 62}));
    r.OffsetBack({1, 2});
    EXPECT_EQ(r, (Rect32{10, 20, 30, 60}));
    // The same inset is written {5, 2} for a 16-bit rectangle, because its point starts with h.
    r.Inset({2, 5}); // v 2, h 5
    EXPECT_EQ(r, (Rect32{12, 25, 28, 55}));
    EXPECT_TRUE(r != (Rect32{12, 25, 28, 56}));
    EXPECT_FALSE(r != (Rect32{12, 25, 28, 55}));
}

} // namespace

}  // namespace Rect32TestFile
