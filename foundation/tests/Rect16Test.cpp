/*
 * Pins down how 16-bit points and rectangles calculate, in several tests by running a table of
 * cases through the same calls. A point is written h first, then v, while a rectangle is written
 * top, left, bottom, right, so the axes come in opposite orders in the two. Calls that change a
 * rectangle in place run on a local variable, which is then compared as a whole. The tests share
 * no state, so their order does not matter.
 */
#include "foundation/Rect16.h"

#include <gtest/gtest.h>

namespace Rect16TestFile {

namespace {

TEST(Point16, HorizontalFirstAndArithmetic) {
    Point16 p{3, 4};
    EXPECT_EQ(p.h, 3);
    EXPECT_EQ(p.v, 4);
    p += Point16{10, 20};
    EXPECT_EQ(p, (Point16{13, 24}));
    p -= Point16{3, 4};
    EXPECT_EQ(p, (Point16{10, 20}));
    EXPECT_EQ(ZeroPoint16, (Point16{0, 0}));
    EXPECT_EQ(ZeroRect16, (Rect16{0, 0, 0, 0}));
}

TEST(Rect16, ContainsPointExcludesBottomAndRight) {
    const Rect16 r{0, 0, 10, 10};
    struct Case {
        Point16 p;
        bool inside;
    };
    // Both axes accept 0 to 9. {10, 5} has its h on the right side and {5, 10} has its v on the
    // bottom, and both count as outside.
    const Case kCases[] = {
        {{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false}};
    for (const Case& c : kCases) EXPECT_EQ(r.ContainsPoint(c.p), c.inside) << c.p;
}

TEST(Rect16, ContainsRect) {
    const Rect16 r{0, 0, 10, 10};
    EXPECT_TRUE(r.ContainsRect({0, 0, 10, 10}));
    EXPECT_TRUE(r.ContainsRect({2, 3, 4, 5}));
    EXPECT_FALSE(r.ContainsRect({2, 3, 11, 5}));
    EXPECT_FALSE(r.ContainsRect({-1, 3, 4, 5}));
}

TEST(Rect16, IntersectAndTouches) {
    struct Case {
        const char* name;
        Rect16 a, b, intersection;
        bool touches;
    };
    // Touching needs no common area, but an intersection does. With b's left at 10, on a's right,
    // the overlap has no width, so the answer is all zeros although the two touch. At left 11 the
    // gap of one ends the touching as well.
    const Case kCases[] = {
        {"sharing an edge", {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, true},
        {"sharing a corner", {0, 0, 10, 10}, {10, 10, 20, 20}, {0, 0, 0, 0}, true},
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true},
        {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        {"apart", {0, 0, 10, 10}, {0, 11, 10, 20}, {0, 0, 0, 0}, false},
        {"apart vertically", {0, 0, 10, 10}, {12, 0, 20, 10}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.a.Intersect(c.b), c.intersection) << c.name;
        EXPECT_EQ(c.b.Intersect(c.a), c.intersection) << c.name;
        EXPECT_EQ(c.a.Touches(c.b), c.touches) << c.name;
        EXPECT_EQ(c.b.Touches(c.a), c.touches) << c.name;
    }
}

TEST(Rect16, UnionSkipsAllZerosButEnclosingDoesNot) {
    const Rect16 zero{0, 0, 0, 0}, r{5, 5, 10, 10};
    EXPECT_EQ(zero.Union(r), r);
    EXPECT_EQ(r.Union(zero), r);
    // Enclosing treats the zero rectangle as a real place at the origin, so top and left drop from
    // 5 to 0, where Union answered r alone.
    EXPECT_EQ(zero.Enclosing(r), (Rect16{0, 0, 10, 10}));
    EXPECT_EQ(r.Union(Rect16{-5, 20, 0, 30}), (Rect16{-5, 5, 10, 30}));
    // The point's h 2 pulls left down from 5, and its v 40 pushes bottom up from 10; top and right
    // stay.
    EXPECT_EQ(r.EnclosingPoint({2, 40}), (Rect16{5, 2, 40, 10}));
    EXPECT_EQ(r.EnclosingPoint({7, 7}), r);
}

TEST(Rect16, InsetOffsetMovedAndSize) {
    Rect16 r{10, 20, 30, 60};
    EXPECT_EQ(r.Size(), (Point16{40, 20}));
    r.Inset({5, 2}); // h 5, v 2
    EXPECT_EQ(r, (Rect16{12, 25, 28, 55}));
    r.Inset({-5, -2});
    EXPECT_EQ(r, (Rect16{10, 20, 30, 60}));

    // Offset moves r itself and also answers the moved rectangle. Here h 3 turns left 20 into 23,
    // and v -4 turns top 10 into 6. Moved and MovedBack below only answer a shifted copy.
    const Rect16 copy = r.Offset(3, -4);
    EXPECT_EQ(r, (Rect16{6, 23, 26, 63}));
    EXPECT_EQ(copy, r);
    EXPECT_EQ(r.Moved({1, 2}), (Rect16{8, 24, 28, 64}));
    EXPECT_EQ(r.MovedBack({1, 2}), (Rect16{4, 22, 24, 62}));
    EXPECT_EQ(r, (Rect16{6, 23, 26, 63}));

    Rect16 assigned;
    assigned.Assign(r);
    EXPECT_EQ(assigned, r);
}

TEST(Rect16, NormalizeSwapsReversedSides) {
    Rect16 r{10, 20, 5, 30};
    r.Normalize();
    EXPECT_EQ(r, (Rect16{5, 20, 10, 30}));
    r = {1, 9, 2, 3};
    r.Normalize();
    EXPECT_EQ(r, (Rect16{1, 3, 2, 9}));
}

TEST(Rect16, MapScalesBetweenFramesRoundingOutwards) {
    struct Case {
        Rect16 r, source, destination, mapped;
    };
    // Top and left round down, bottom and right round up, so the mapped rectangle covers the exact
    // one. Sides 1 and 2 of a span of 3 land at 3.33 and 6.67 of 10, giving 3 and 7. In the third
    // row top is (15 - 10) * 100 / 20 = 25 and left is (30 - 20) * 200 / 40 = 50.
    const Case kCases[] = {
        {{0, 0, 1, 1}, {0, 0, 3, 3}, {0, 0, 10, 10}, {0, 0, 4, 4}},
        {{1, 1, 2, 2}, {0, 0, 3, 3}, {0, 0, 10, 10}, {3, 3, 7, 7}},
        {{15, 30, 20, 40}, {10, 20, 30, 60}, {0, 0, 100, 200}, {25, 50, 50, 100}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {100, 200, 105, 205}, {100, 200, 105, 205}},
        {{0, 0, 4, 4}, {0, 0, 8, 8}, {0, 0, 2, 2}, {0, 0, 1, 1}},
        // Spans of 60000 overflow 32-bit products.
        {{-30000, -30000, 30000, 30000},
         {-30000, -30000, 30000, 30000},
         {-30000, -30000, 30000, 30000},
         {-30000, -30000, 30000, 30000}},
        {{0, 0, 30000, 30000}, {-30000, -30000, 30000, 30000}, {0, 0, 600, 600}, {300, 300, 600, 600}},
    };
    for (const Case& c : kCases) {
        Rect16 r = c.r;
        r.Map(c.source, c.destination);
        EXPECT_EQ(r, c.mapped) << c.r << " from " << c.source << " to " << c.destination;
    }
}

TEST(Rect16, MapFromEmptyFrameGivesEmptyRectangleAtDestinationTopLeft) {
    // One empty axis is enough to collapse both: the first frame still has a width of 10, yet the
    // result has neither height nor width.
    const Rect16 kEmptyFrames[] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {5, 5, 5, 5}};
    for (const Rect16& frame : kEmptyFrames) {
        Rect16 r{2, 3, 4, 5};
        r.Map(frame, {100, 200, 150, 260});
        EXPECT_EQ(r, (Rect16{100, 200, 100, 200})) << "from " << frame;
    }
}

TEST(Rect16, SnapToRectMovesOntoCloseEdges) {
    const Rect16 other{100, 100, 200, 200};
    struct Case {
        const char* name;
        Rect16 r;
        int tolerance;
        bool moved;
        Rect16 result;
    };
    // A snap needs a close pair of sides on both axes, and close means a difference strictly below
    // the tolerance. In the first row left 203 goes to the right side 200 and top 97 to the top
    // 100, so the whole rectangle shifts by -3 and +3 and keeps its size. A negative tolerance is
    // measured by its size, but with lefts lined up it pairs top with top instead of stacking.
    const Case kCases[] = {
        {"beside, tops lined up", {97, 203, 147, 253}, 5, true, {100, 200, 150, 250}},
        {"beside, tops exactly the tolerance apart", {95, 203, 145, 253}, 5, false, {95, 203, 145, 253}},
        {"beside, bottoms lined up", {153, 203, 198, 253}, 5, true, {155, 200, 200, 250}},
        {"left of it, right onto its left", {100, 40, 150, 97}, 5, true, {100, 43, 150, 100}},
        {"lefts lined up, stacked below", {203, 98, 253, 148}, 5, true, {200, 100, 250, 150}},
        {"lefts lined up, negative tolerance lines up tops",
         {203, 98, 253, 148},
         -5,
         false,
         {203, 98, 253, 148}},
        {"lefts lined up, negative tolerance", {102, 98, 152, 148}, -5, true, {100, 100, 150, 150}},
        {"rights lined up, stacked above", {48, 152, 98, 203}, 5, true, {50, 149, 100, 200}},
        {"no horizontal pair close", {100, 300, 150, 350}, 5, false, {100, 300, 150, 350}},
        {"difference equal to the tolerance is not close",
         {100, 205, 150, 255},
         5,
         false,
         {100, 205, 150, 255}},
        {"no vertical pair close", {140, 203, 160, 253}, 5, false, {140, 203, 160, 253}},
    };
    for (const Case& c : kCases) {
        Rect16 r = c.r;
        EXPECT_EQ(r.SnapToRect(other, c.tolerance), c.moved) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
    }
}

TEST(Rect16, SnapToRectFirstCloseHorizontalPairDecides) {
    // Both "left onto its right" and "left onto its left" are close; the first one has no close
    // vertical pair, so nothing moves even though the second would stack it below.
    const Rect16 narrow{100, 100, 200, 104};
    // Left 102 is 2 away from both the right side 104 and the left side 100. For the first
    // pairing, tops 203 and 100 and bottoms 253 and 200 are too far apart; for the second, top 203
    // is only 3 below bottom 200.
    Rect16 r{203, 102, 253, 152};
    EXPECT_FALSE(r.SnapToRect(narrow, 5));
    EXPECT_EQ(r, (Rect16{203, 102, 253, 152}));
}

} // namespace

}  // namespace Rect16TestFile
