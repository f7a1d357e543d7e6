/*
 * Checks a region held as an ordered list of rectangles, together with the rectangle subtraction
 * that cuts them into pieces. Adding and subtracting keep the rectangles non-empty and disjoint,
 * while Inset may make them overlap. Rectangles are written top, left, bottom, right and points h,
 * v. The tests compare whole lists, so the order of the pieces counts as behaviour. A long random
 * run then compares the region with a plain grid of cells.
 */
#include "framework/KRegion.h"

#include "framework/KPort.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace KRegionTestFile {

namespace {

std::vector<Rect16> RectsOf(const KRegion& region) {
    std::vector<Rect16> rects;
    // Rectangles are numbered from 1 to CountRects; a number outside that range gives an all-zero
    // rectangle instead of failing.
    for (int32_t i = 1; i <= region.CountRects(); ++i) rects.push_back(region.GetRect(i));
    return rects;
}

std::vector<Rect16> Pieces(const Rect16& a, const Rect16& b) {
    // Four is the most a subtraction can leave: one strip above, one below and one on each side.
    Rect16 pieces[4];
    const int count = SubtractRect16(a, b, pieces);
    return {pieces, pieces + count};
}

// A port that records which rectangles were framed, painted and inverted.
class TRectPort final : public KPort {
public:
    // Only these three operations are recorded. Other drawing calls reach the base port, where
    // operations such as DrawLine fail, so a region that drew in another way would be noticed.
    void FrameRect(const Rect16& rect) override { fCalls.push_back({'F', rect}); }
    void PaintRect(const Rect16& rect) override { fCalls.push_back({'P', rect}); }
    void InvertRect(const Rect16& rect) override { fCalls.push_back({'I', rect}); }
    struct Call {
        char what;
        Rect16 rect;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> fCalls;
};

} // namespace

// The top and bottom pieces span the full width of a, and the side pieces cover only the rows
// between them, so no two pieces overlap. In the last case b covers rows 2 to 8 from column 5 on:
// strips 0 to 2 and 8 to 10 remain, then columns 0 to 5 of the middle rows, and nothing on the
// right.
TEST(SubtractRect16, PiecesComeTopBottomLeftRight) {
    struct Case {
        Rect16 a, b;
        std::vector<Rect16> pieces;
    };
    const Case kCases[] = {
        // a hole in the middle: full-width strips, then the sides of the hole's height
        {{0, 0, 30, 30},
         {10, 10, 20, 20},
         {{0, 0, 10, 30}, {20, 0, 30, 30}, {10, 0, 20, 10}, {10, 20, 20, 30}}},
        {{10, 10, 20, 20}, {0, 0, 30, 30}, {}},               // a inside b
        {{10, 10, 20, 20}, {10, 10, 20, 20}, {}},             // a equals b
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}}, // apart
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {{0, 0, 10, 10}}},  // sharing an edge only
        {{0, 0, 10, 10}, {-5, -5, 5, 20}, {{5, 0, 10, 10}}},  // b covers the top
        {{0, 0, 10, 10}, {-5, -5, 20, 4}, {{0, 4, 10, 10}}},  // b covers the left: the right piece
        {{0, 0, 10, 10},
         {2, 5, 8, 20},
         {{0, 0, 2, 10}, {8, 0, 10, 10}, {2, 0, 8, 5}}}, // a bite from the right
    };
    for (const Case& c : kCases) EXPECT_EQ(c.pieces, Pieces(c.a, c.b)) << c.a << " - " << c.b;
}

TEST(KRegion, SubtractingFromTheMiddleLeavesFourPiecesInOrder) {
    KRegion region;
    region.AddRect({0, 0, 30, 30});
    region.SubtractRect({10, 10, 20, 20});
    const std::vector<Rect16> expected{{0, 0, 10, 30}, {20, 0, 30, 30}, {10, 0, 20, 10}, {10, 20, 20, 30}};
    EXPECT_EQ(expected, RectsOf(region));
}

TEST(KRegion, AddingTheSameRectangleTwiceKeepsOneCopy) {
    KRegion region;
    region.AddRect({5, 5, 15, 25});
    region.AddRect({5, 5, 15, 25});
    EXPECT_EQ((std::vector<Rect16>{{5, 5, 15, 25}}), RectsOf(region));
    EXPECT_TRUE(region.IsSingleRect());
}

TEST(KRegion, AddingACoveringRectangleReplacesAll) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    region.AddRect({20, 20, 30, 30});
    region.AddRect({5, 25, 8, 40});
    region.AddRect({-1, -1, 50, 50});
    EXPECT_EQ((std::vector<Rect16>{{-1, -1, 50, 50}}), RectsOf(region));
}

TEST(KRegion, AnEmptyRectangleAddsNothing) {
    // The last two have their edges the wrong way round and count as empty too. Most of them lie
    // inside the large rectangle added later, so cutting the list by one would split it and fail
    // the second check.
    const Rect16 kEmpty[] = {{0, 0, 0, 0}, {5, 5, 5, 10}, {5, 10, 8, 10}, {8, 10, 5, 20}, {5, 20, 8, 10}};
    for (const Rect16& r : kEmpty) {
        KRegion region;
        region.AddRect(r);
        EXPECT_TRUE(region.IsEmpty()) << r;
        region.AddRect({0, 0, 30, 30});
        region.AddRect(r);
        EXPECT_EQ((std::vector<Rect16>{{0, 0, 30, 30}}), RectsOf(region)) << r;
    }
}

TEST(KRegion, BoundsOfAnEmptyRegionAreAllZeros) {
    KRegion region;
    // Filled with other values first, here and in the points below, to show that an empty region
    // really writes its zeros.
    Rect16 bounds{1, 2, 3, 4};
    region.GetBounds(bounds);
    EXPECT_EQ(Rect16{}, bounds);
    Point16 topLeft{7, 7}, bottomRight{7, 7};
    region.GetTopLeft(topLeft);
    region.GetBottomRight(bottomRight);
    EXPECT_EQ(Point16{}, topLeft);
    EXPECT_EQ(Point16{}, bottomRight);
}

TEST(KRegion, BoundsAndCornersSpanEveryRectangle) {
    KRegion region;
    region.AddRect({10, 20, 30, 40});
    region.AddRect({-5, 50, 0, 60});
    Rect16 bounds;
    region.GetBounds(bounds);
    // Each edge is the outermost of the two rectangles: top -5 and right 60 come from the second,
    // left 20 and bottom 30 from the first. The corners give the same edges as h, v points.
    EXPECT_EQ((Rect16{-5, 20, 30, 60}), bounds);
    Point16 topLeft, bottomRight;
    region.GetTopLeft(topLeft);
    region.GetBottomRight(bottomRight);
    EXPECT_EQ((Point16{20, -5}), topLeft);
    EXPECT_EQ((Point16{60, 30}), bottomRight);
}

TEST(KRegion, ContainsPointExcludesBottomAndRight) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    region.AddRect({20, 20, 30, 30});
    struct Case {
        Point16 p;
        bool inside;
    };
    // The point 15, 15 lies within the bounds but in neither rectangle, so testing the bounds
    // alone would be wrong.
    const Case kCases[] = {{{0, 0}, true},   {{9, 9}, true},    {{10, 5}, false}, {{5, 10}, false},
                           {{20, 20}, true}, {{15, 15}, false}, {{29, 29}, true}, {{-1, 0}, false}};
    for (const Case& c : kCases) EXPECT_EQ(c.inside, region.ContainsPoint(c.p)) << c.p;
}

TEST(KRegion, ClipToRectDropsWhatFallsOutside) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    region.AddRect({20, 20, 30, 30});
    region.AddRect({0, 40, 10, 50});
    region.ClipToRect({5, 5, 25, 45});
    // Each rectangle is cut in place and keeps its position; the second becomes 20, 20, 25, 30
    // because only its bottom crosses the clip.
    const std::vector<Rect16> expected{{5, 5, 10, 10}, {20, 20, 25, 30}, {5, 40, 10, 45}};
    EXPECT_EQ(expected, RectsOf(region));
    region.ClipToRect({100, 100, 200, 200});
    EXPECT_TRUE(region.IsEmpty());
}

TEST(KRegion, InsetWithNegativeValuesGrowsAndLaterAddsOnlyCutByTheNewRectangle) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    region.AddRect({0, 10, 10, 20});
    // The first value is horizontal and the second vertical, so top goes from 0 to -1 and left
    // from 0 to -2. The rectangles shared the edge at 10 and now overlap from 8 to 12.
    region.Inset(-2, -1);
    const std::vector<Rect16> grown{{-1, -2, 11, 12}, {-1, 8, 11, 22}};
    EXPECT_EQ(grown, RectsOf(region)); // the two overlap now and stay so
    region.AddRect({20, 0, 30, 5});
    EXPECT_EQ(3, region.CountRects());
    EXPECT_EQ(grown[0], region.GetRect(1));
    EXPECT_EQ(grown[1], region.GetRect(2));
}

TEST(KRegion, InsetEdgesMovesEachEdgeByItsAmount) {
    KRegion region;
    region.AddRect({10, 10, 50, 50});
    region.InsetEdges(1, 2, 3, 4);
    // The amounts are for left, top, right, bottom, and positive values move inwards: left 10 + 1,
    // top 10 + 2, right 50 - 3, bottom 50 - 4.
    EXPECT_EQ((Rect16{12, 11, 46, 47}), region.GetRect(1));
}

TEST(KRegion, CopiesAreIndependent) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    KRegion copy(region);
    copy.AddRect({20, 20, 30, 30});
    KRegion assigned;
    // Already holds a rectangle, so the check below also shows that Assign replaces the old
    // contents instead of adding to them.
    assigned.AddRect({1, 1, 2, 2});
    assigned.Assign(region);
    region.MakeEmpty();
    EXPECT_EQ(2, copy.CountRects());
    EXPECT_EQ((std::vector<Rect16>{{0, 0, 10, 10}}), RectsOf(assigned));
    EXPECT_TRUE(region.IsEmpty());
}

TEST(KRegion, ARegionCombinesWithItself) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    region.AddRect({5, 5, 20, 20});
    const std::vector<Rect16> before = RectsOf(region);
    // The region is both the list being read and the list being changed, here and in the
    // subtraction below. Neither may lose its place as rectangles are cut or removed.
    region.AddRegion(region);
    EXPECT_EQ(before, RectsOf(region));
    region.SubtractRegion(region);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(KRegion, GetRectOutsideTheListIsAllZeros) {
    KRegion region;
    region.AddRect({0, 0, 10, 10});
    EXPECT_EQ(Rect16{}, region.GetRect(0));
    EXPECT_EQ(Rect16{}, region.GetRect(2));
}

// Random adds and subtracts on a small grid, against a grid of cells: the region always covers
// exactly the cells, with no empty and no overlapping rectangles.
TEST(KRegion, StaysACoverOfDisjointRectanglesUnderRandomEdits) {
    constexpr int kSize = 16;
    // The fixed seed repeats the same edits on every run, so a failing step can be reproduced.
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> coordinate(-2, kSize + 2);
    KRegion region;
    // Edits use coordinates from -2 to 18 and the checks run from -4 to 19. Shifting by 4 maps
    // these to indexes 0 to 23, which just fits 24 cells a side.
    bool cells[kSize + 8][kSize + 8] = {};
    auto cell = [&](int v, int h) -> bool& { return cells[v + 4][h + 4]; };
    for (int step = 0; step < 400; ++step) {
        int t = coordinate(random), b = coordinate(random), l = coordinate(random), r = coordinate(random);
        if (step % 7 != 0) { // mostly proper rectangles, now and then an empty one
            if (t > b) std::swap(t, b);
            if (l > r) std::swap(l, r);
        }
        const Rect16 rect{int16_t(t), int16_t(l), int16_t(b), int16_t(r)};
        const bool add = random() % 3 != 0;
        if (add)
            region.AddRect(rect);
        else
            region.SubtractRect(rect);
        // These loops do nothing when the edges are the wrong way round, matching a region that
        // ignores empty rectangles. They leave out the bottom and right edges, as ContainsPoint
        // does.
        for (int v = t; v < b; ++v)
            for (int h = l; h < r; ++h) cell(v, h) = add;

        const std::vector<Rect16> rects = RectsOf(region);
        for (size_t i = 0; i < rects.size(); ++i) {
            ASSERT_TRUE(rects[i].bottom > rects[i].top && rects[i].right > rects[i].left) << rects[i];
            // Intersect gives all zeros when two rectangles share no area, so touching edges are
            // allowed.
            for (size_t k = i + 1; k < rects.size(); ++k)
                ASSERT_EQ(Rect16{}, rects[i].Intersect(rects[k])) << rects[i] << " " << rects[k];
        }
        // Covers a margin no edit can reach, so a region that spread too far is caught. The cell
        // is addressed v, h but the point is built h, v.
        for (int v = -4; v < kSize + 4; ++v)
            for (int h = -4; h < kSize + 4; ++h)
                ASSERT_EQ(cell(v, h), region.ContainsPoint({int16_t(h), int16_t(v)}))
                    << "step " << step << " at " << h << "," << v;
    }
}

TEST(KRegion, FramesPaintsAndInvertsEachRectangleInOrder) {
    KRegion region;
    region.AddRect({0, 0, 30, 30});
    region.SubtractRect({10, 10, 20, 20});
    // The hole leaves four rectangles, so the order of the drawing calls can be checked as well as
    // their number.
    const std::vector<Rect16> rects = RectsOf(region);
    ASSERT_EQ(4u, rects.size());
    using Op = void (KRegion::*)(KPort&) const;
    const std::pair<Op, char> kOps[] = {
        {&KRegion::FrameRects, 'F'}, {&KRegion::PaintRects, 'P'}, {&KRegion::InvertRects, 'I'}};
    for (const auto& [op, what] : kOps) {
        TRectPort port;
        (region.*op)(port);
        std::vector<TRectPort::Call> expected;
        for (const Rect16& rect : rects) expected.push_back({what, rect});
        EXPECT_TRUE(expected == port.fCalls) << what;
    }
    TRectPort port;
    // An empty region must not fall back to drawing an all-zero rectangle.
    KRegion().PaintRects(port);
    EXPECT_TRUE(port.fCalls.empty());
}

}  // namespace KRegionTestFile
