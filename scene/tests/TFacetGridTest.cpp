/*
 * Checks that walking a ray through a grid of cells finds the same first hit as testing every
 * item. BoxGrid keeps boxes as raw item bytes and answers the grid's calls for bounds and hits.
 * Tests add boxes and then either call ComputeBounds and Build in that order to look at the cells,
 * or go straight to Intersect, which prepares the grid by itself. The range passed to Intersect is
 * both input and output, since a hit pulls in its maximum, so another ray needs a fresh one.
 */
#include "scene/TFacetGrid.h"

#include "scene/tests/RayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace TFacetGridTestFile {

namespace {

/// A grid of axis-aligned boxes; a ray hits a box where it enters it.
class BoxGrid final : public TFacetGrid {
public:
    BoxGrid() : TFacetGrid(sizeof(BBox3)) {}

    // The address is that of a parameter that is gone after the call, so this depends on AddItem
    // copying the bytes.
    void Add(BBox3 box) { AddItem(&box); }

    // Only the entry distance counts: a box entered before range.minimum is no hit, even if the
    // ray is still inside it there. The range is left alone here; narrowing it after a hit is up
    // to the grid.
    bool IntersectItem(const uint8_t* item, const RayQuery& ray, RayRange& range,
                       RayHitRecord& hit) override {
        ++tests;
        BBox3 box;
        // The item is copied out because a byte pointer gives no promise of the alignment a BBox3
        // needs.
        std::memcpy(&box, item, sizeof box);
        // Clipping starts from a nearly endless interval instead of the ray's range. Otherwise a
        // ray starting inside a box would get the range's minimum as its entry and count as a hit.
        float entry = -1e30f, exit = 1e30f;
        if (!ClipRayToBox(ray, box, entry, exit) || entry < range.minimum || entry > range.maximum)
            return false;
        hit.t = entry;
        hit.point = box.minimum; // identifies the box
        return true;
    }
    void GetItemBounds(const uint8_t* item, BBox3& box) override { std::memcpy(&box, item, sizeof box); }

    int tests = 0;
};

// The second argument is half the edge, so a half of 0.5 gives a unit cube.
BBox3 CubeAt(Vector3 centre, float half) {
    return {SubtractVector3(centre, {half, half, half}), AddVector3(centre, {half, half, half})};
}

RayRange WideRange() {
    RayRange range;
    range.minimum = 0;
    range.maximum = 1e6f;
    return range;
}

TEST(TFacetGrid, CellsPerAxisFollowTheItemCount) {
    struct Case {
        int items;
        int cells;
    };
    // The counts sit on both sides of each threshold. A grid of n cells per axis serves up to 3 *
    // n * n items: 12 for 2, 48 for 4 and 192 for 8, and one item more doubles the cells.
    for (const Case c : {Case{12, 2}, Case{13, 4}, Case{48, 4}, Case{49, 8}, Case{192, 8}, Case{193, 16}}) {
        SCOPED_TRACE(c.items);
        BoxGrid grid;
        // The differing remainders spread the cubes along all three axes, so no axis is flat.
        // Positions repeat after 105 items, but coinciding cubes still count one by one.
        for (int i = 0; i < c.items; ++i)
            grid.Add(CubeAt({static_cast<float>(i % 7), static_cast<float>(i % 5), static_cast<float>(i % 3)},
                            0.25f));
        grid.ComputeBounds();
        grid.Build();
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(c.cells, grid.GetCellsPerAxis(axis));
    }
}

TEST(TFacetGrid, AFlatSetOfItemsGetsOneCellAcrossItsThickness) {
    BoxGrid grid;
    for (int i = 0; i < 20; ++i)
        grid.Add({{static_cast<float>(i), static_cast<float>(i % 4), 0}, {i + 0.5f, i % 4 + 0.5f, 0}});
    grid.ComputeBounds();
    grid.Build();
    EXPECT_EQ(4, grid.GetCellsPerAxis(0));
    EXPECT_EQ(1, grid.GetCellsPerAxis(2));
    EXPECT_EQ(0, grid.GetLevel(2));
    // The ray drops from z = 5 onto item 4, which spans x 4..4.5 and y 0..0.5 at z = 0. A box
    // without thickness must still be hit.
    RayQuery ray{{4.25f, 0.25f, 5}, {0, 0, -1}};
    RayRange range = WideRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(ray, range, hit));
    EXPECT_FLOAT_EQ(5, hit.t);
}

// Rays in every direction, negative components included, must find what testing every item finds.
TEST(TFacetGrid, WalkFindsTheSameFirstHitAsTestingEveryItemInEveryDirection) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-10, 10);
    BoxGrid grid;
    // With 300 items the grid has 16 cells per axis, enough for long walks.
    for (int i = 0; i < 300; ++i) grid.Add(CubeAt({place(random), place(random), place(random)}, 0.4f));
    int hits = 0;
    for (int r = 0; r < 2000; ++r) {
        // Origins reach twice as far out as the cube centres, so rays start both inside and
        // outside the grid.
        RayQuery ray{{place(random) * 2, place(random) * 2, place(random) * 2},
                     {place(random), place(random), place(random)}};
        if (r % 4 == 0) ray.direction.y = 0; // some rays lie in a plane of the grid axes
        RayRange walked = WideRange(), every = WideRange();
        // This flag turns the walk off and yields the reference answer.
        every.testEveryItem = 1;
        RayHitRecord walkedHit, everyHit;
        const bool found = grid.Intersect(ray, walked, walkedHit);
        ASSERT_EQ(grid.Intersect(ray, every, everyHit), found) << "ray " << r;
        if (!found) continue;
        ++hits;
        // Exact equality is right here, since both ways get t from the same IntersectItem
        // arithmetic on the same box.
        EXPECT_EQ(everyHit.t, walkedHit.t) << "ray " << r;
        EXPECT_EQ(everyHit.t, walked.maximum);
    }
    EXPECT_GT(hits, 100); // the comparison covered many hits
}

TEST(TFacetGrid, ARayInTheNegativeDirectionFindsTheNearestItem) {
    BoxGrid grid;
    for (int i = 0; i < 16; ++i) grid.Add(CubeAt({static_cast<float>(i * 2), 0, 0}, 0.5f));
    RayQuery ray{{40, 0.1f, 0.1f}, {-1, 0, 0}};
    RayRange range = WideRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(ray, range, hit));
    // The last cube is centred at 30 and spans 29.5..30.5. The ray enters it at 30.5, while
    // hit.point holds its minimum corner, 29.5.
    EXPECT_FLOAT_EQ(40 - 30.5f, hit.t);
    EXPECT_FLOAT_EQ(29.5f, hit.point.x);
}

TEST(TFacetGrid, ASlowRayWhoseCrossingsLieBeyond32767StaysInItsRow) {
    BoxGrid grid;
    // Row 1 starts at x = 16, so the ray's first cells are empty.
    for (int row = 0; row < 4; ++row)
        for (int i = row == 1 ? 8 : 0; i < 16; ++i)
            grid.Add(CubeAt({static_cast<float>(i * 2), static_cast<float>(row * 2), 0}, 0.5f));
    // Distances are counted in lengths of the direction, so row 1, whose first box begins at 15.5,
    // is reached at 25.5 / 0.0001 = 255000. Even the grid's edge at -0.5 lies at 95000.
    RayQuery ray{{-10, 2.1f, 0.1f}, {0.0001f, 0, 0}};
    RayRange range = WideRange();
    range.maximum = 1e7f;
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(ray, range, hit));
    EXPECT_NEAR(255000, hit.t, 2);
    // This is the minimum of row 1; slipping into row 0 or 2 would give -0.5 or 3.5.
    EXPECT_FLOAT_EQ(1.5f, hit.point.y);
}

TEST(TFacetGrid, ACloserHitListedInALaterCellIsFoundFirst) {
    // Two boxes in the first cell along the ray at 5 and 3, and a long box reaching from the
    // next cell back into it at 2.5.
    BoxGrid grid;
    // The boxes are added from far to near, so keeping the first hit found would return 5 instead
    // of 2.5.
    grid.Add({{0, 0, 5}, {1, 1, 5.5f}});
    grid.Add({{0, 0, 3}, {1, 1, 3.5f}});
    grid.Add({{0, 0, 2.5f}, {1, 1, 20}});
    // These cubes stand clear of the ray. They raise the count to 15 items, enough for four cells
    // per axis.
    for (int i = 0; i < 12; ++i) grid.Add(CubeAt({8, 8, static_cast<float>(i)}, 0.1f));
    RayQuery ray{{0.5f, 0.5f, 0}, {0, 0, 1}};
    RayRange range = WideRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(ray, range, hit));
    EXPECT_FLOAT_EQ(2.5f, hit.t);
}

TEST(TFacetGrid, AnAxisParallelRayStartingOnTheGridsMinimumPlaneMisses) {
    BoxGrid grid;
    for (int i = 0; i < 20; ++i)
        grid.Add(CubeAt({static_cast<float>(i), static_cast<float>(i), static_cast<float>(i)}, 0.5f));
    // The first cube's face lies on x = -0.5, the grid's minimum plane, and a ray running exactly
    // in that plane counts as outside. A ray 0.1 further in hits the same cube.
    RayQuery onPlane{{-0.5f, 0, -5}, {0, 0, 1}};
    RayRange range = WideRange();
    RayHitRecord hit;
    EXPECT_FALSE(grid.Intersect(onPlane, range, hit));
    RayQuery inside{{-0.4f, 0, -5}, {0, 0, 1}};
    range = WideRange();
    EXPECT_TRUE(grid.Intersect(inside, range, hit));
}

TEST(TFacetGrid, AGridOfOneCellTestsItsItemsDirectly) {
    BoxGrid grid;
    // Level 0 forces a single cell whatever the item count. No cell lists are built then, hence
    // the zero entries checked below.
    grid.SetLevelOverride(0);
    for (int i = 0; i < 30; ++i) grid.Add(CubeAt({static_cast<float>(i), 0, 0}, 0.25f));
    RayQuery ray{{-5, 0, 0.1f}, {1, 0, 0}};
    RayRange range = WideRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(ray, range, hit));
    EXPECT_EQ(1, grid.GetCellsPerAxis(0) * grid.GetCellsPerAxis(1) * grid.GetCellsPerAxis(2));
    EXPECT_EQ(0, grid.CountCellEntries());
    EXPECT_FLOAT_EQ(-0.25f, hit.point.x);
    // From this side the nearest cube is the last one added, spanning 28.75..29.25, so the search
    // can't stop at the first item it hits.
    RayQuery backwards{{50, 0, 0.1f}, {-1, 0, 0}};
    range = WideRange();
    ASSERT_TRUE(grid.Intersect(backwards, range, hit));
    EXPECT_FLOAT_EQ(28.75f, hit.point.x);
}

TEST(TFacetGrid, MarkTablesWrapAfter255RaysAndStillTestEveryItem) {
    BoxGrid grid;
    for (int i = 0; i < 40; ++i)
        grid.Add(CubeAt({static_cast<float>(i % 8), static_cast<float>(i / 8), 0}, 0.3f));
    // 600 rays pass the 255 marks twice. If marks left from before a wrap were taken for current
    // ones, items would be skipped as already tested and their rays would miss.
    for (int r = 0; r < 600; ++r) {
        const int target = r % 40;
        RayQuery ray{{static_cast<float>(target % 8), static_cast<float>(target / 8), -3}, {0, 0, 1}};
        RayRange range = WideRange();
        RayHitRecord hit;
        ASSERT_TRUE(grid.Intersect(ray, range, hit)) << "ray " << r;
        EXPECT_FLOAT_EQ(static_cast<float>(target % 8) - 0.3f, hit.point.x);
    }
}

TEST(TFacetGrid, ItemsAddedAfterAThreadMadeItsMarkTableAreFound) {
    BoxGrid grid;
    for (int i = 0; i < 4; ++i) grid.Add(CubeAt({static_cast<float>(i), 0, 0}, 0.3f));
    RayQuery first{{0, 0, -3}, {0, 0, 1}};
    RayRange range = WideRange();
    RayHitRecord hit;
    ASSERT_TRUE(grid.Intersect(first, range, hit)); // this thread's table covers 4 items
    for (int i = 4; i < 400; ++i)
        grid.Add(CubeAt({static_cast<float>(i % 20), static_cast<float>(i / 20), 0}, 0.3f));
    // This ray aims at item 399, far beyond the 4 items the thread's table was made for, so both
    // the cells and the table must have grown since the first ray.
    RayQuery last{{19, 19, -3}, {0, 0, 1}};
    range = WideRange();
    ASSERT_TRUE(grid.Intersect(last, range, hit));
    EXPECT_FLOAT_EQ(18.7f, hit.point.x);
    EXPECT_FLOAT_EQ(18.7f, hit.point.y);
}

TEST(TFacetGrid, EachItemIsTestedOncePerRayAndClearEmptiesTheGrid) {
    BoxGrid grid;
    // Two items alone would get only 2 cells per axis; the override splits the long box over more
    // cells.
    grid.SetLevelOverride(3);
    grid.Add({{0, 0, 0}, {1, 1, 10}}); // spans every cell along z
    grid.Add({{0.9f, 0.9f, 0}, {1, 1, 0.1f}});
    RayQuery ray{{0.5f, 0.5f, -1}, {0, 0, 1}};
    RayRange range = WideRange();
    // The rejected box is listed again in each cell the ray passes, so without the marks it would
    // be tested over and over. The count of 1 also shows that the small box, off the ray's path,
    // is not tested.
    range.minimum = 2; // starts inside the long box: its entry at 1 is out of range
    RayHitRecord hit;
    grid.tests = 0;
    EXPECT_FALSE(grid.Intersect(ray, range, hit));
    EXPECT_EQ(1, grid.tests);
    grid.Clear();
    EXPECT_EQ(0, grid.GetItemCount());
    range = WideRange();
    EXPECT_FALSE(grid.Intersect(ray, range, hit));
}

} // namespace

}  // namespace TFacetGridTestFile
