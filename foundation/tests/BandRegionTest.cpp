/*
 * Checks a region stored as a sorted list of rectangles, grouped into horizontal bands, against
 * hand-worked results and against a plain pixel grid. Rectangles are written top, left, bottom,
 * right, and the bottom and right edges lie outside the area. The tests build regions by adding
 * and subtracting, read the stored record directly, and pass it to a checker that names the first
 * broken rule of the band form. That form matters because results are compared rectangle by
 * rectangle: an area split in another way would fail even though it covers the same pixels.
 */
#include "foundation/BandRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace BandRegionTestFile {

namespace {

// Copies the rectangles in stored order, so a comparison tests the order and the splitting as well
// as the area covered.
std::vector<Rect16> RectsOf(const BandRegion& region) {
    const BandRegionData* data = region.Data();
    return std::vector<Rect16>(data->rects, data->rects + data->count);
}

// Empties the region first, then adds one rectangle at a time; the stored list may therefore
// differ from the one given, in order and in count.
BandRegion* FromRects(BandRegion& region, std::initializer_list<Rect16> rects) {
    region.SetEmpty();
    for (const Rect16& r : rects) region.AddRect(r);
    return &region;
}

// Checks the band invariants; answers a description of the first broken one, or "".
std::string BrokenInvariant(const BandRegion& region) {
    // The record must have room for at least one rectangle even when it holds none.
    const BandRegionData* data = region.Data();
    std::ostringstream out;
    if (data->capacity < 1 || data->count > data->capacity) return "capacity too small";
    for (int32_t i = 0; i < data->count; ++i) {
        const Rect16& r = data->rects[i];
        // The comma operator writes the message into `out` and then yields its text as the return
        // value.
        if (r.left >= r.right || r.top >= r.bottom) return (out << "empty rectangle " << i, out.str());
        if (i == 0) continue;
        const Rect16& p = data->rects[i - 1];
        // An equal top means the same band, so the bottoms must match too. The spans must leave a
        // gap: {0, 0, 5, 5} followed by {0, 5, 5, 10} is reported, because the two should have
        // been stored as {0, 0, 5, 10}.
        if (p.top == r.top) {
            if (p.bottom != r.bottom) return (out << "ragged band at " << i, out.str());
            if (p.right >= r.left) return (out << "touching or unsorted in a band at " << i, out.str());
        } else if (r.top < p.bottom) {
            // Equality is allowed here: a band may start exactly where the one above it ends.
            return (out << "bands overlap or are unsorted at " << i, out.str());
        }
    }
    // No two bands that meet vertically may have the same spans.
    int32_t previousStart = -1, start = 0;
    // Each pass takes one band, the rectangles from `start` up to `end` that share a top, and
    // compares it with the band before. A `previousStart` of -1 means there is none yet.
    while (start < data->count) {
        int32_t end = start;
        while (end < data->count && data->rects[end].top == data->rects[start].top) ++end;
        // Bands can only be joined when they meet without a gap and have equally many spans;
        // `start - previousStart` is the size of the previous band.
        if (previousStart >= 0 && data->rects[previousStart].bottom == data->rects[start].top &&
            end - start == start - previousStart) {
            bool same = true;
            for (int32_t i = 0; i < end - start; ++i) {
                const Rect16 &a = data->rects[previousStart + i], &b = data->rects[start + i];
                same = same && a.left == b.left && a.right == b.right;
            }
            if (same) return (out << "bands not coalesced at " << start, out.str());
        }
        previousStart = start;
        start = end;
    }
    // Stays all zero for a region without rectangles, which is the bounds an empty region must
    // store.
    Rect16 bounds{};
    if (data->count) {
        bounds = data->rects[0];
        for (int32_t i = 1; i < data->count; ++i) bounds = bounds.Enclosing(data->rects[i]);
    }
    if (!(bounds == data->bounds))
        return (out << "bounds " << data->bounds << ", expected " << bounds, out.str());
    return "";
}

TEST(BandRegion, NewRegionIsEmptyWithRoomForOneRectangle) {
    BandRegion region;
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.Data()->capacity, 1);
    EXPECT_EQ(region.Data()->count, 0);
    EXPECT_EQ(region.GetBounds(), ZeroRect16);
}

TEST(BandRegion, SetRectReplacesOrEmpties) {
    BandRegion region;
    region.SetRect({0, 0, 10, 10});
    region.SetRect({5, 6, 7, 8});
    EXPECT_EQ(RectsOf(region), (std::vector<Rect16>{{5, 6, 7, 8}}));
    EXPECT_EQ(region.GetBounds(), (Rect16{5, 6, 7, 8}));
    // Zero width, zero height, and a top below the bottom: each counts as empty. The region is
    // filled again before each one, so the check shows that it was really emptied.
    for (const Rect16& empty : {Rect16{0, 0, 10, 0}, Rect16{0, 0, 0, 10}, Rect16{10, 0, 0, 10}}) {
        region.SetRect({0, 0, 10, 10});
        region.SetRect(empty);
        EXPECT_TRUE(region.IsEmpty()) << empty;
        EXPECT_EQ(region.GetBounds(), ZeroRect16);
    }
}

// Each case lists the rectangles in the order they are added. In "overlapping", the edges at 5 and
// 10 cut the area into three bands: rows 0 to 5 span 0 to 10, rows 5 to 10 span 0 to 15, and rows
// 10 to 15 span 5 to 15. In "gap filled", the last rectangle touches both others, so all three
// become one.
TEST(BandRegion, AddRectCoalescesAndMerges) {
    struct Case {
        const char* name;
        std::vector<Rect16> added, result;
    };
    const Case kCases[] = {
        {"directly below", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"side by side", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 5, 10}, {5, 0, 10, 15}, {10, 5, 15, 15}}},
        {"overlapping in the same column", {{0, 0, 10, 10}, {5, 0, 15, 10}}, {{0, 0, 15, 10}}},
        {"apart", {{0, 0, 5, 5}, {10, 10, 15, 15}}, {{0, 0, 5, 5}, {10, 10, 15, 15}}},
        {"apart in one band", {{0, 0, 5, 5}, {0, 10, 5, 15}}, {{0, 0, 5, 5}, {0, 10, 5, 15}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"covering", {{2, 2, 4, 4}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"empty ignored", {{0, 0, 10, 10}, {3, 3, 3, 9}}, {{0, 0, 10, 10}}},
        {"gap filled", {{0, 0, 10, 4}, {0, 6, 10, 10}, {0, 4, 10, 6}}, {{0, 0, 10, 10}}},
    };
    for (const Case& c : kCases) {
        BandRegion region;
        for (const Rect16& r : c.added) region.AddRect(r);
        EXPECT_EQ(RectsOf(region), c.result) << c.name << ": " << region;
        EXPECT_EQ(BrokenInvariant(region), "") << c.name << ": " << region;
    }
}

// The hole cuts the square into rows 0 to 2 at full width, rows 2 to 8 with a piece on either
// side, and rows 8 to 10 at full width.
TEST(BandRegion, SubtractingMiddleLeavesFourRectanglesInThreeBands) {
    BandRegion region, hole;
    region.SetRect({0, 0, 10, 10});
    hole.SetRect({2, 2, 8, 8});
    region.Subtract(hole);
    EXPECT_EQ(RectsOf(region),
              (std::vector<Rect16>{{0, 0, 2, 10}, {2, 0, 8, 2}, {2, 8, 8, 10}, {8, 0, 10, 10}}));
    EXPECT_EQ(region.GetBounds(), (Rect16{0, 0, 10, 10}));

    region.Add(hole); // filling the hole coalesces the three bands again
    EXPECT_EQ(RectsOf(region), (std::vector<Rect16>{{0, 0, 10, 10}}));
}

// The removed rectangle may reach past the region or only touch it. "left part" starts at -5 on
// both axes but takes away just columns 0 to 4, leaving {0, 4, 10, 10}; sharing the edge at column
// 10 removes nothing.
TEST(BandRegion, SubtractCases) {
    struct Case {
        const char* name;
        Rect16 from, removed;
        std::vector<Rect16> result;
    };
    const Case kCases[] = {
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
        {"touching edge", {0, 0, 10, 10}, {0, 10, 10, 20}, {{0, 0, 10, 10}}},
        {"left part", {0, 0, 10, 10}, {-5, -5, 15, 4}, {{0, 4, 10, 10}}},
        {"top part", {0, 0, 10, 10}, {-5, -5, 3, 15}, {{3, 0, 10, 10}}},
        {"vertical strip", {0, 0, 10, 10}, {-1, 4, 11, 6}, {{0, 0, 10, 4}, {0, 6, 10, 10}}},
        {"corner", {0, 0, 10, 10}, {5, 5, 20, 20}, {{0, 0, 5, 10}, {5, 0, 10, 5}}},
    };
    for (const Case& c : kCases) {
        BandRegion region, removed;
        region.SetRect(c.from);
        removed.SetRect(c.removed);
        region.Subtract(removed);
        EXPECT_EQ(RectsOf(region), c.result) << c.name << ": " << region;
        EXPECT_EQ(BrokenInvariant(region), "") << c.name;
    }
}

TEST(BandRegion, RegionEmptiedBySubtractionShrinksToOneRectangle) {
    BandRegion region, cover;
    // Stored as five rectangles in three bands, so the array has grown before the subtraction and
    // the capacity of 1 below shows that it shrank.
    FromRects(region, {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 30, 30}});
    cover.SetRect({-10, -10, 40, 40});
    region.Subtract(cover);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.Data()->capacity, 1);
    EXPECT_EQ(region.Data()->count, 0);
    EXPECT_EQ(region.GetBounds(), ZeroRect16);
}

// Both operands and the result are the same object here, so the operation must not overwrite
// rectangles that it still has to read.
TEST(BandRegion, RegionWithItself) {
    BandRegion region;
    FromRects(region, {{0, 0, 10, 10}, {20, 5, 30, 15}});
    const std::vector<Rect16> before = RectsOf(region);
    region.Add(region);
    EXPECT_EQ(RectsOf(region), before);
    region.Subtract(region);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.GetBounds(), ZeroRect16);
}

TEST(BandRegion, ArrayGrowsByDoublingAndShrinksWhenLessThanHalfUsed) {
    BandRegion region;
    // One band of columns, each 1 wide with a gap of 2, so no two of them merge and the count
    // reaches 40.
    for (int16_t i = 0; i < 40; ++i)
        region.AddRect({0, static_cast<int16_t>(3 * i), 2, static_cast<int16_t>(3 * i + 1)});
    EXPECT_EQ(region.Data()->count, 40);
    EXPECT_GE(region.Data()->capacity, 41);
    EXPECT_EQ(BrokenInvariant(region), "");

    BandRegion mostly;
    // Covers columns 0 to 110. The span from 108 to 109 (i = 36) goes, the one from 111 (i = 37)
    // stays, which leaves i = 37 to 39. The capacity must then fit those three exactly.
    mostly.SetRect({0, 0, 2, 110});
    region.Subtract(mostly); // leaves the last three columns
    EXPECT_EQ(region.Data()->count, 3);
    EXPECT_EQ(region.Data()->capacity, 3);
}

// The answers are 0 for outside, 1 for wholly inside and 2 for partly. {10, 0, 20, 10} only
// touches the bottom edge of the region and so counts as outside.
TEST(BandRegion, TestRectAnswersOutsideInsideOrPartly) {
    BandRegion region;
    region.SetRect({0, 0, 10, 10});
    struct Case {
        Rect16 r;
        int answer;
    };
    const Case kCases[] = {{{0, 0, 5, 5}, 1},   {{5, 5, 15, 15}, 2},  {{20, 20, 30, 30}, 0},
                           {{0, 0, 10, 10}, 1}, {{10, 0, 20, 10}, 0}, {{-5, 2, 5, 8}, 2}};
    for (const Case& c : kCases) EXPECT_EQ(region.TestRect(c.r), c.answer) << c.r;

    BandRegion empty;
    EXPECT_EQ(empty.TestRect({0, 0, 5, 5}), 0);
}

TEST(BandRegion, TestRectAgainstRegionWithHole) {
    BandRegion region, hole;
    region.SetRect({0, 0, 10, 10});
    hole.SetRect({2, 2, 8, 8});
    region.Subtract(hole);
    struct Case {
        const char* name;
        Rect16 r;
        int answer;
    };
    // The frame sides run through all three bands and still count as inside, so coverage has to be
    // followed from band to band. "starting in the hole" begins on uncovered ground and meets the
    // region only at column 8 and row 8, so an early answer of 0 would be wrong.
    const Case kCases[] = {
        {"inside the hole", {3, 3, 7, 7}, 0},  {"the hole exactly", {2, 2, 8, 8}, 0},
        {"over the hole", {1, 1, 9, 9}, 2},    {"top band", {0, 0, 2, 10}, 1},
        {"left frame side", {0, 0, 10, 2}, 1}, {"right frame side", {0, 8, 10, 10}, 1},
        {"across hole edge", {1, 3, 3, 5}, 2}, {"starting in the hole", {5, 5, 9, 9}, 2},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(
            BandRegionTestRect(region.Data(), c.r.left, c.r.top, c.r.right - c.r.left, c.r.bottom - c.r.top),
            c.answer)
            << c.name;
}

TEST(BandRegion, RecordFunctionsCopyAndComputeBounds) {
    BandRegionData* one = NewRectBandRegionData({50, 0, 60, 5});
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(one->capacity, 1);
    EXPECT_EQ(one->bounds, (Rect16{50, 0, 60, 5}));

    BandRegion region;
    FromRects(region, {{0, 0, 10, 10}, {20, 30, 40, 50}, {20, 60, 40, 70}});
    BandRegionData* copy = NewBandRegionData();
    CopyBandRegion(copy, region.Data());
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(copy->rects[2], (Rect16{20, 60, 40, 70}));
    // Cleared first, so that the bounds checked next can only come from the computation and not
    // from the copy.
    copy->bounds = {};
    ComputeBandRegionBounds(copy);
    EXPECT_EQ(copy->bounds, (Rect16{0, 0, 40, 70}));

    // The result is also the second operand. The added rectangle lies below the others, so it
    // becomes the fourth entry and moves the bottom of the bounds from 40 to 60.
    UnionBandRegions(one, copy, copy);
    EXPECT_EQ(copy->count, 4);
    EXPECT_EQ(copy->rects[3], (Rect16{50, 0, 60, 5}));
    EXPECT_EQ(copy->bounds, (Rect16{0, 0, 60, 70}));
    // `one` still holds its rectangle at this point; the empty result must replace both that and
    // its bounds.
    DiffBandRegions(copy, copy, one); // the result need not be an operand
    EXPECT_EQ(one->count, 0);
    EXPECT_EQ(one->bounds, ZeroRect16);

    DisposeBandRegionData(one);
    DisposeBandRegionData(copy);
    // Disposing of null is allowed and does nothing.
    DisposeBandRegionData(nullptr);
}

// Applies the same random steps to a region and to a grid of pixels and compares the two after
// each step. The fixed seed repeats the sequence from run to run, and the messages give the round
// and step of a mismatch.
TEST(BandRegion, MatchesPixelReferenceUnderRandomOperations) {
    constexpr int kSize = 48;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> coordinate(-4, kSize + 4);
    for (int round = 0; round < 40; ++round) {
        BandRegion region;
        // Coordinates run from -4 to 52 and are stored with 8 added, so the indexes stay inside
        // the 64 by 64 grid.
        bool pixels[kSize + 16][kSize + 16] = {};
        for (int step = 0; step < 25; ++step) {
            int top = coordinate(random), bottom = coordinate(random), left = coordinate(random),
                right = coordinate(random);
            // Puts the edges in order. Equal edges are kept, so empty rectangles are added and
            // subtracted as well; they must change nothing, and the pixel loops below run zero
            // times for them.
            if (top > bottom) std::swap(top, bottom);
            if (left > right) std::swap(left, right);
            const Rect16 r{static_cast<int16_t>(top), static_cast<int16_t>(left),
                           static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
            // About two steps in three add, so the region tends to fill up while still getting
            // holes.
            const bool add = random() % 3 != 0;
            if (add) {
                region.AddRect(r);
            } else {
                BandRegion removed;
                removed.SetRect(r);
                region.Subtract(removed);
            }
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) pixels[y + 8][x + 8] = add;

            // Checked before the pixels, so that a malformed list is reported as such and not as a
            // wrong pixel.
            ASSERT_EQ(BrokenInvariant(region), "") << "round " << round << " step " << step << ": " << region;
            bool covered[kSize + 16][kSize + 16] = {};
            for (const Rect16& rect : RectsOf(region))
                for (int y = rect.top; y < rect.bottom; ++y)
                    for (int x = rect.left; x < rect.right; ++x) covered[y + 8][x + 8] = true;
            for (int y = 0; y < kSize + 16; ++y)
                for (int x = 0; x < kSize + 16; ++x)
                    ASSERT_EQ(covered[y][x], pixels[y][x])
                        << "pixel " << x - 8 << "," << y - 8 << " round " << round << " step " << step;

            // The rectangle test agrees with the pixels.
            int inside = 0, area = 0;
            // The far edges fall between 22 and 50, so the probe often has an area; where the near
            // edge lies beyond the far one, the loops count nothing and the probe is skipped.
            const Rect16 probe{static_cast<int16_t>(coordinate(random)),
                               static_cast<int16_t>(coordinate(random)),
                               static_cast<int16_t>(kSize / 2 + coordinate(random) / 2),
                               static_cast<int16_t>(kSize / 2 + coordinate(random) / 2)};
            for (int y = probe.top; y < probe.bottom; ++y)
                for (int x = probe.left; x < probe.right; ++x, ++area) inside += pixels[y + 8][x + 8];
            if (area > 0) {
                // No covered pixel gives 0, as many as the area gives 1, and anything between
                // gives 2.
                const int expected = inside == 0 ? 0 : inside == area ? 1 : 2;
                ASSERT_EQ(region.TestRect(probe), expected) << probe << " in " << region;
            }
        }
    }
}

TEST(BandRegionIterator, WalksRectanglesInOrder) {
    BandRegion region;
    // Added out of order on purpose: the walk must go by top and then by left, whatever the order
    // of adding.
    FromRects(region, {{20, 0, 30, 5}, {0, 0, 10, 10}, {20, 10, 30, 15}});
    std::vector<Rect16> walked;
    for (BandRegionIterator it(&region); it.More(); it.Next()) walked.push_back(*it.Current());
    EXPECT_EQ(walked, RectsOf(region));
    EXPECT_EQ(walked.size(), 3u);

    BandRegionIterator it(&region);
    EXPECT_EQ(*it.Current(), (Rect16{0, 0, 10, 10}));
    // `Next` moves on first and then answers the new current rectangle, so the first one is
    // reached only through `Current`.
    EXPECT_EQ(*it.Next(), (Rect16{20, 0, 30, 5}));
    EXPECT_EQ(*it.Next(), (Rect16{20, 10, 30, 15}));
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_FALSE(it.More());
    // Calling `Next` again past the end must keep answering null, and `Reset` must still bring
    // back the first rectangle.
    EXPECT_EQ(it.Next(), nullptr);
    it.Reset();
    EXPECT_TRUE(it.More());
    EXPECT_EQ(*it.Current(), (Rect16{0, 0, 10, 10}));
}

// A null region and an empty one behave alike: `More` is false from the start and `Current`
// answers null, so a loop over either needs no check beforehand.
TEST(BandRegionIterator, WithoutRegionOrRectanglesWalksNothing) {
    BandRegionIterator none(nullptr);
    EXPECT_FALSE(none.More());
    EXPECT_EQ(none.Current(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);

    BandRegion empty;
    BandRegionIterator it(&empty);
    EXPECT_FALSE(it.More());
    EXPECT_EQ(it.Current(), nullptr);
}

} // namespace

}  // namespace BandRegionTestFile
