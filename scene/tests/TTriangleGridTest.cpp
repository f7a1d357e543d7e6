/*
 * Checks the triangle grid from whole-grid rays down to the single-triangle functions beneath
 * them. The sphere tests compare the normal cell walk with a slower or single-threaded reference,
 * while the primitive tests follow a build on the first ray, a drop and a rebuild. The remaining
 * tests call the triangle setup, edge, finishing and box functions directly with small hand-worked
 * figures. An accepted hit writes its t back into the range's maximum, so a range has to be
 * refilled before it serves another ray.
 */
#include "scene/TTriangleGrid.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TIndexedMesh.h"
#include "scene/TMeshPrimitive.h"
#include "scene/tests/FacetTestSupport.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/RayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace TTriangleGridTestFile {

namespace {

// Fixes the normal and texture coordinates, so that tests built on it depend on positions alone.
FacetVertex AtPoint(Vector3 position) {
    return {position, {0, 0, 1}, {0, 0}};
}

// The grid walk must find exactly what testing every triangle finds, for rays in +z and -z.
TEST(TTriangleGrid, RaysAgainstASphereFindTheHitsOfTestingEveryTriangle) {
    MeshRecord mesh = MakeSphereMesh(20, 40);
    TTriangleGrid grid(nullptr);
    grid.BuildFromMesh(mesh, 0);
    // The record is freed before any ray is cast, so the hits below must come from what the grid
    // itself holds.
    FreeMeshRecord(mesh);
    // 1600 - 80 = 1520: two triangles for each of the 20 by 40 patches, less one for each of the
    // 40 patches touching either pole.
    ASSERT_EQ(20 * 40 * 2 - 2 * 40, grid.GetItemCount());
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        int hits = 0;
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column) {
                // Rays start at the centres of a 64 by 64 raster over -1.1 to 1.1, so x runs from
                // about -1.083 to 1.083 and the outermost rays miss. The start lies 5 units behind
                // the sphere whichever way the ray points.
                const RayQuery ray{
                    {-1.1f + 2.2f * (column + 0.5f) / 64, -1.1f + 2.2f * (row + 0.5f) / 64, -5 * direction},
                    {0, 0, direction}};
                RayRange walked, every;
                walked.maximum = every.maximum = 100;
                // This flag turns the same Intersect call into the reference, which tries every
                // triangle instead of walking the cells.
                every.testEveryItem = 1;
                RayHitRecord walkedHit, everyHit;
                const bool found = grid.Intersect(ray, walked, walkedHit);
                ASSERT_EQ(grid.Intersect(ray, every, everyHit), found) << row << ", " << column;
                if (!found) continue;
                ++hits;
                // Compared exactly, not within a tolerance: the walk may only choose which
                // triangles are tested, not change the result for the nearest one.
                EXPECT_EQ(everyHit.t, walkedHit.t) << row << ", " << column;
                EXPECT_EQ(everyHit.facet, walkedHit.facet) << row << ", " << column;
                EXPECT_EQ(walkedHit.t, walked.maximum);
            }
        // The rays inside the sphere's outline: about pi / 2.2^2 of them.
        EXPECT_NEAR(64 * 64 * std::numbers::pi / (2.2 * 2.2), hits, 60);
    }
    EXPECT_EQ(16, grid.GetCellsPerAxis(0));
}

// Threads that meet an unbuilt grid at once build its bounds and cells once and all see the
// hits one thread sees alone.
TEST(TTriangleGrid, ThreadsQueryingAnUnbuiltGridAtOnceFindTheSameHits) {
    // Declared first, so it is destroyed last, after the threads have been joined and both grids
    // are gone.
    node_test::OSThreadingScope threading;
    MeshRecord mesh = MakeSphereMesh(20, 40);
    // Two grids from one mesh: the reference is queried by this thread, while the shared one sees
    // no ray until the workers start, which is what lets them meet it unbuilt.
    TTriangleGrid reference(nullptr), shared(nullptr);
    reference.BuildFromMesh(mesh, 0);
    shared.BuildFromMesh(mesh, 0);
    FreeMeshRecord(mesh);
    // Spreads 1024 rays over a 32 by 32 raster and tilts them in x by 0 to 0.06. For n = 33 the
    // column and row are both 1 and the tilt is 33 % 7 = 5, or 0.05.
    auto rayAt = [](int n) {
        return RayQuery{{-1.1f + 2.2f * static_cast<float>(n % 32) / 32,
                         -1.1f + 2.2f * static_cast<float>(n / 32) / 32, -5},
                        {0.01f * static_cast<float>(n % 7), 0, 1}};
    };
    // -1 marks a miss; it cannot be mistaken for a hit, since these rays start in front of the
    // sphere and their hits have positive t.
    std::vector<float> expected(1024, -1);
    for (int n = 0; n < 1024; ++n) {
        RayRange range;
        range.maximum = 100;
        RayHitRecord hit;
        if (reference.Intersect(rayAt(n), range, hit)) expected[static_cast<size_t>(n)] = hit.t;
    }
    // Sized before the threads start, and each thread writes only its own inner vector, so the
    // results need no lock.
    std::vector<std::vector<float>> found(6, std::vector<float>(1024, -1));
    std::vector<std::thread> threads;
    // k is captured by value because the loop changes it while threads run. The rest is captured
    // by reference and outlives them, since they are joined below.
    for (size_t k = 0; k < found.size(); ++k)
        threads.emplace_back([&, k] {
            for (int n = 0; n < 1024; ++n) {
                RayRange range;
                range.maximum = 100;
                RayHitRecord hit;
                // Each thread starts 97 rays further on, so the first, building queries differ:
                // thread 5 begins at ray 485 and wraps to 61 at n = 600. Results are stored under
                // the ray's number, so the order does not matter.
                if (shared.Intersect(rayAt((n + static_cast<int>(k) * 97) % 1024), range, hit))
                    found[k][static_cast<size_t>((n + static_cast<int>(k) * 97) % 1024)] = hit.t;
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(expected, found[k]) << "thread " << k;
    EXPECT_FALSE(shared.NeedsBuild());
}

TEST(TTriangleGrid, APrimitivesGridIsMadeFromItsTessellationOnTheFirstRayAndAgainAfterAReset) {
    TMeshPrimitive primitive;
    // The two facets split a 2 by 2 square at z = 1 along x = y. The ray at (1.5, 0.5) meets this
    // one, and from z = -1 its t is 2.
    primitive.AddFacet(MakeFacet({0, 0, 1}, {2, 0, 1}, {2, 2, 1}));
    primitive.AddFacet(MakeFacet({0, 0, 1}, {2, 2, 1}, {0, 2, 1}));
    TTriangleGrid grid(&primitive);
    TPrimitiveRayAccelerator& accelerator = grid;
    EXPECT_FALSE(grid.IsBuilt());
    RayRange range;
    range.maximum = 100;
    RayHitRecord hit;
    ASSERT_TRUE(accelerator.Intersect({{1.5f, 0.5f, -1}, {0, 0, 1}}, range, hit));
    EXPECT_FLOAT_EQ(2, hit.t);
    EXPECT_EQ(2, grid.GetItemCount());
    EXPECT_TRUE(grid.IsBuilt());

    primitive.AddFacet(MakeFacet({0, 0, 0}, {2, 0, 0}, {2, 2, 0}));
    // Only the tessellation is discarded; the facets added earlier remain, which is why the
    // rebuilt grid counts 3.
    primitive.DropFacets(); // the old tessellation goes
    // The grid keeps its own triangles, so it must be reset too before the next ray reads the
    // primitive again.
    accelerator.Reset();
    EXPECT_FALSE(grid.IsBuilt());
    range.maximum = 100;
    ASSERT_TRUE(accelerator.Intersect({{1.5f, 0.5f, -1}, {0, 0, 1}}, range, hit));
    EXPECT_FLOAT_EQ(1, hit.t);
    EXPECT_EQ(3, grid.GetItemCount());
}

TEST(TTriangleGrid, APrimitiveAnswersRaysThroughItsGridAndSeesNewFacetsAfterADrop) {
    TMeshPrimitive primitive;
    primitive.AddFacet(MakeFacet({0, 0, 1}, {2, 0, 1}, {2, 2, 1}));
    RayRange range;
    range.maximum = 100;
    RayHitRecord hit;
    ASSERT_TRUE(primitive.RayHit({{1.5f, 0.5f, -1}, {0, 0, 1}}, range, hit));
    EXPECT_FLOAT_EQ(2, hit.t);
    range.maximum = 100;
    EXPECT_FALSE(primitive.RayHit({{0.5f, 1.5f, -1}, {0, 0, 1}}, range, hit)) << "beside the facet";

    primitive.AddFacet(MakeFacet({0, 0, 0}, {2, 0, 0}, {2, 2, 0}));
    // No grid is reset by hand here: dropping the facets has to be enough for the primitive's next
    // ray to see the new one.
    primitive.DropFacets();
    range.maximum = 100;
    ASSERT_TRUE(primitive.RayHit({{1.5f, 0.5f, -1}, {0, 0, 1}}, range, hit));
    EXPECT_FLOAT_EQ(1, hit.t) << "the new, nearer facet";
}

TEST(TRayTriangle, SetChoosesTheProjectionAxisAndMakesItsNormalComponentPositive) {
    struct Case {
        const char* name;
        Vector3 a, b, c;
        int16_t axis;
        Vector3 normal;
        float distance;
    };
    // Axes count from 1 for x to 3 for z, and 0 means the points span no plane. In the first case
    // (b - a) x (c - a) is (0, 0, -1), which is flipped to (0, 0, 1), giving a distance of 2. The
    // y = 3 case is flipped likewise, while x = -1 already has a positive component and keeps its
    // distance of -1.
    const Case cases[] = {
        {"clockwise in z = 2", {0, 0, 2}, {0, 1, 2}, {1, 0, 2}, 3, {0, 0, 1}, 2},
        {"in x = -1", {-1, 0, 0}, {-1, 1, 0}, {-1, 0, 1}, 1, {1, 0, 0}, -1},
        {"in y = 3", {0, 3, 0}, {1, 3, 0}, {0, 3, 1}, 2, {0, 1, 0}, 3},
        {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FacetVertex a = AtPoint(c.a), b = AtPoint(c.b), v = AtPoint(c.c);
        TRayTriangle triangle;
        triangle.Set(&a, &b, &v, 3);
        EXPECT_EQ(c.axis, triangle.axis);
        if (c.axis == 0) continue;
        EXPECT_EQ(c.normal, triangle.normal);
        EXPECT_FLOAT_EQ(c.distance, triangle.distance);
        EXPECT_EQ(3, triangle.uvSpace);
    }
}

TEST(TTriangleGrid, AHitOnAnEdgeIsAcceptedAndOneJustOutsideIsNot) {
    const FacetVertex a = AtPoint({0, 0, 0}), b = AtPoint({1, 0, 0}), c = AtPoint({0, 1, 0});
    TRayTriangle triangle;
    triangle.Set(&a, &b, &c, 0);
    TTriangleGrid grid(nullptr);
    struct Case {
        float x;
        bool hit;
    };
    // At y = 0.5 the triangle spans x from 0 to 0.5. Both zeros lie on the edge from a to c and
    // must count as hits, whatever the sign of zero.
    for (const Case cs :
         {Case{0.0f, true}, Case{-0.0f, true}, Case{-1e-6f, false}, Case{0.25f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(cs.x);
        RayQuery ray{{cs.x, 0.5f, -1}, {0, 0, 1}};
        RayRange range;
        range.maximum = 10;
        RayHitRecord hit;
        // The item is passed as raw bytes, so one triangle can be tested without building a grid
        // around it.
        ASSERT_EQ(cs.hit, grid.IntersectItem(reinterpret_cast<const uint8_t*>(&triangle), ray, range, hit));
        if (!cs.hit) continue;
        EXPECT_FLOAT_EQ(1, hit.t);
        // The third weight belongs to c, the only vertex with a nonzero y, so it equals the ray's
        // y.
        EXPECT_FLOAT_EQ(0.5f, hit.weight[2]);
        EXPECT_EQ(&FinishTriangleHit, hit.finisher);
    }
}

TEST(TTriangleGrid, FinishingAHitWeighsNormalsTextureCoordinatesAndDerivatives) {
    RayHitRecord hit;
    hit.facet = MakeFacet({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4});
    hit.facet.vertex[1].uv = {1, 0};
    hit.facet.vertex[2].uv = {0, 1};
    hit.facet.vertex[0].uv = {0, 0};
    hit.weight[0] = 0.5f;
    hit.weight[1] = hit.weight[2] = 0.25f;
    hit.wantUV = hit.wantDerivatives = 1;
    FinishTriangleHit(hit);
    // The normal comes back at unit length although the facet was given (0, 0, 4).
    EXPECT_EQ((Vector3{0, 0, 1}), hit.normal);
    EXPECT_EQ((Vector2{0.25f, 0.25f}), hit.uv);
    // u rises from 0 to 1 along the edge to (2, 0, 0) and v along the edge to (0, 3, 0), so the
    // derivatives are those edges.
    EXPECT_EQ((Vector3{2, 0, 0}), hit.dPdu);
    EXPECT_EQ((Vector3{0, 3, 0}), hit.dPdv);

    // With equal coordinates at all corners the derivatives cannot be solved for, and unit vectors
    // in the facet's plane take their place.
    for (FacetVertex& v : hit.facet.vertex) v.uv = {0.5f, 0.5f}; // no texture gradient
    FinishTriangleHit(hit);
    EXPECT_EQ((Vector3{1, 0, 0}), hit.dPdu);
    EXPECT_EQ((Vector3{0, 1, 0}), hit.dPdv);
}

TEST(TTriangleGrid, TriangleAndSegmentBoxTestsKeepWhatMeetsAndDropWhatDoesNot) {
    const BBox3 box{{0, 0, 0}, {1, 1, 1}};
    struct Case {
        const char* name;
        Vector3 a, b, c;
        bool meets;
    };
    // The first triangle has no vertex or edge in the box, yet its interior cuts it. The last
    // overlaps the box's range on every axis, but its long edge lies on x + y = 2.5, beyond the
    // corner's sum of 2, so comparing bounds alone would wrongly keep it.
    const Case cases[] = {
        {"covers the box's cross-section", {-10, -10, 0.5f}, {10, -10, 0.5f}, {0, 10, 0.5f}, true},
        {"a vertex inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
        {"above the box", {-10, -10, 5}, {10, -10, 5}, {0, 10, 5}, false},
        {"beside a corner, across two faces", {3, -0.5f, 0.5f}, {-0.5f, 3, 0.5f}, {3, 3, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.meets, TriangleMeetsBox(c.a, c.b, c.c, box, 12));
    }
    // The segment runs from the start to start plus direction: here x goes from -1 to 2 and
    // crosses 0 to 1, while the next one ends at -0.5.
    EXPECT_TRUE(SegmentMayMeetBox(box, {-1, 0.5f, 0.5f}, {3, 0, 0}, 1));
    EXPECT_FALSE(SegmentMayMeetBox(box, {-1, 0.5f, 0.5f}, {0.5f, 0, 0}, 1)); // stops short
    EXPECT_FALSE(SegmentMayMeetBox(box, {-1, 0.5f, 0.5f}, {-1, 0, 0}, 1));   // points away
}

TEST(TTriangleGrid, InvalidateDropsTheBuiltTrianglesAndAMalformedMeshFails) {
    MeshRecord mesh = MakeSphereMesh(4, 8);
    TTriangleGrid grid(nullptr);
    grid.BuildFromMesh(mesh, 2);
    FreeMeshRecord(mesh);
    EXPECT_TRUE(grid.IsBuilt());
    EXPECT_EQ(2, grid.GetBuiltDetail());
    grid.Invalidate(1);
    EXPECT_FALSE(grid.IsBuilt());
    // An unbuilt grid reports the largest int16_t instead of the 2 it was built with.
    EXPECT_EQ(32767, grid.GetBuiltDetail());

    FacetVertex vertices[3] = {AtPoint({0, 0, 0}), AtPoint({1, 0, 0}), AtPoint({0, 1, 0})};
    StreamBytes bytes;
    // Index 7 is out of range for the three vertices supplied, so the build must fail and leave no
    // triangles behind.
    bytes.Entry(kFacetTagIndices, 3).Indices({0, 1, 7}, 4).Align().Entry(kFacetTagIndices, 0);
    EXPECT_FAILURE(grid.BuildFromMesh(bytes.Record(3, 1, vertices), 0), kFacetStreamFailure);
    EXPECT_EQ(0, grid.GetItemCount());
}

} // namespace

}  // namespace TTriangleGridTestFile
