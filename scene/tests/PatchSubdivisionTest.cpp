/*
 * Checks the subdivision of bicubic Bezier patches into triangles, and the helpers it rests on,
 * against surfaces whose shape is known in closed form. The tests build 4 x 4 control nets, run
 * them through a cell and a facet callback, and compare the collected facets with expected counts,
 * corners and normals or with a direct evaluation of the surface. Row r of a net runs along u and
 * column c along v, and the expected values depend on this convention. The later tests call the
 * flattening, splitting and grid-filling steps on their own, so a failure there points at a step
 * rather than at the recursion.
 */
#include "scene/PatchSubdivision.h"

#include "FacetTestSupport.h"
#include "scene/TIndexedMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace PatchSubdivisionTestFile {

namespace {

using Net = std::array<Vector3, 16>;

// Every point is placed through PatchIndex, so the nets follow the storage order of the code under
// test instead of assuming one.
Net MakeNet(const std::function<Vector3(int r, int c)>& point) {
    Net net;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) net[PatchIndex(r, c)] = point(r, c);
    return net;
}

/// The flat square P(r, c) = (c, r, 0): straight boundaries, no twist.
Net FlatNet() {
    return MakeNet([](int r, int c) { return Vector3{float(c), float(r), 0}; });
}

/// A bowl: every boundary curve bends in z.
Net BowlNet() {
    return MakeNet([](int r, int c) {
        // The offsets are taken from the middle of the net, so z is 1.8 at the corners, 1.0 at the
        // inner boundary points and 0.2 at the four interior points.
        const float dr = r - 1.5f, dc = c - 1.5f;
        return Vector3{float(c), float(r), 0.4f * (dr * dr + dc * dc)};
    });
}

/// A quarter cylinder of radius 3 bent along u (the columns); the rows are straight.
Net CylinderNet() {
    // 0.5522847 is the usual handle length with which one cubic Bezier curve approximates a
    // quarter of a unit circle; times the radius 3 it is about 1.657. The (y, z) points run (3,
    // 0), (3, k), (k, 3), (0, 3).
    constexpr float k = 0.5522847f * 3;
    const float y[4] = {3, 3, k, 0}, z[4] = {0, k, 3, 3};
    return MakeNet([&](int r, int c) { return Vector3{float(c), y[r], z[r]}; });
}

/// The same cylinder with rows and columns swapped: bent along v.
Net Transposed(const Net& net) {
    return MakeNet([&](int r, int c) { return net[PatchIndex(c, r)]; });
}

/// The Bezier surface of a net at (u, v) in 0..1, in double.
Vector3 Evaluate(const Net& net, double u, double v) {
    auto bernstein = [](int i, double t) {
        const double coefficient[4] = {1, 3, 3, 1};
        // At t = 0 and t = 1 this needs pow(0, 0), which is 1, so a corner of the net gets weight
        // 1 and comes out exactly.
        return coefficient[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
    };
    double x = 0, y = 0, z = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The row weight takes u and the column weight takes v. Swapping them would mirror the
            // surface and break each comparison at a facet's (u, v).
            const double w = bernstein(r, u) * bernstein(c, v);
            x += w * net[PatchIndex(r, c)].x;
            y += w * net[PatchIndex(r, c)].y;
            z += w * net[PatchIndex(r, c)].z;
        }
    return {float(x), float(y), float(z)};
}

float Distance(Vector3 a, Vector3 b) {
    return SubtractVector3(a, b).Length();
}

std::vector<FacetRecord> Subdivide(const Net& net, float tolerance, int depth,
                                   PatchRange range = {0, 1, 0, 1}, int16_t uvSpace = 0) {
    PatchCell cell;
    // The range is given as u start, u end, v start, v end. The cell is set from a pointer to the
    // net's points, so the net has to outlive the subdivision; a temporary passed by a test lives
    // to the end of its statement.
    cell.Set(net.data(), range, uvSpace);
    std::vector<FacetRecord> facets;
    SubdividePatch(
        cell,
        [](const FacetRecord& facet, void* data) {
            // The lambda captures nothing and reaches the vector through the data pointer, as the
            // callback's signature requires.
            static_cast<std::vector<FacetRecord>*>(data)->push_back(facet);
        },
        &facets, tolerance, depth);
    return facets;
}

} // namespace

TEST(SubdividePatch, FlatPatchYieldsTwoFacetsAtAnyDepth) {
    for (int depth : {0, 1, 4, 16})
        EXPECT_EQ(Subdivide(FlatNet(), 0.01f, depth).size(), 2u) << "depth " << depth;
}

TEST(SubdividePatch, DepthZeroYieldsTwoFacetsForACurvedPatch) {
    // The depth limit wins over the tolerance: the bowl is far from flat, yet no split is allowed
    // and the single cell gives its two triangles.
    EXPECT_EQ(Subdivide(BowlNet(), 0.001f, 0).size(), 2u);
}

TEST(SubdividePatch, ToleranceZeroSplitsDownToTheDepthLimit) {
    // A tolerance of 0 is not met even by a flat patch, so each level halves every cell in one
    // direction. Depth 3 gives 8 cells and 2 << 3 = 16 facets.
    for (int depth : {1, 3, 6})
        EXPECT_EQ(Subdivide(FlatNet(), 0, depth).size(), 2u << depth) << "depth " << depth;
}

TEST(SubdividePatch, CornersAndUVsOfTheTwoTriangles) {
    // The ranges differ in u and v, so exchanged parameters would show: the corner at row 3,
    // column 0 lies at (0, 3, 0) and must carry (4, 10).
    const std::vector<FacetRecord> facets = Subdivide(FlatNet(), 0.01f, 16, {2, 4, 10, 20}, 3);
    ASSERT_EQ(facets.size(), 2u);
    const Vector3 normal{0, 0, -1}; // (P10 - P00) x (P01 - P00)
    const FacetVertex a{{0, 0, 0}, normal, {2, 10}}, b{{3, 0, 0}, normal, {2, 20}};
    const FacetVertex c{{0, 3, 0}, normal, {4, 10}}, d{{3, 3, 0}, normal, {4, 20}};
    FacetRecord first, second;
    // The triangles are A, C, B and D, B, C. They run along their common edge in opposite
    // directions, which gives both the same facing.
    first.vertex[0] = a, first.vertex[1] = c, first.vertex[2] = b, first.uvSpace = 3;
    second.vertex[0] = d, second.vertex[1] = b, second.vertex[2] = c, second.uvSpace = 3;
    EXPECT_EQ(facets[0], first);
    EXPECT_EQ(facets[1], second);
}

TEST(SubdividePatch, CurvedPatchRefinesAsTheToleranceShrinks) {
    const Net bowl = BowlNet();
    // Starting from 2 makes even the coarsest tolerance prove that it splits, and each finer one
    // must then give strictly more facets than the last.
    size_t previous = 2;
    for (float tolerance : {0.1f, 0.01f, 0.001f}) {
        const std::vector<FacetRecord> facets = Subdivide(bowl, tolerance, 16);
        EXPECT_GT(facets.size(), previous) << "tolerance " << tolerance;
        previous = facets.size();
        float cornerError = 0, centreError = 0;
        for (const FacetRecord& facet : facets) {
            // Corners are exact points of the surface at their (u, v).
            Vector3 centre, centreUV;
            for (const FacetVertex& v : facet.vertex) {
                cornerError = std::max(cornerError, Distance(v.position, Evaluate(bowl, v.uv.x, v.uv.y)));
                centre += v.position.Scaled(1.0f / 3);
                // The patch covers 0 to 1 in both directions, so the mean of the three (u, v)
                // pairs can go straight into Evaluate for the surface point to compare with the
                // facet's centre.
                centreUV += Vector3{v.uv.x, v.uv.y, 0}.Scaled(1.0f / 3);
            }
            // And the facets stay within a few tolerances of the surface.
            centreError = std::max(centreError, Distance(centre, Evaluate(bowl, centreUV.x, centreUV.y)));
        }
        EXPECT_LT(cornerError, 1e-4f) << "tolerance " << tolerance;
        EXPECT_LT(centreError, 3 * tolerance) << "tolerance " << tolerance;
    }
}

TEST(SubdividePatch, SplitsOnlyAcrossTheBentDirection) {
    struct Case {
        const char* what;
        Net net;
        bool bentInU;
    };
    const Case kCases[] = {{"bent in u", CylinderNet(), true},
                           {"bent in v", Transposed(CylinderNet()), false}};
    for (const Case& c : kCases) {
        // The sets keep the distinct parameter values. Five or more along the bent direction mean
        // at least four strips, while exactly {0, 1} along the other means that no cell was cut
        // there.
        std::set<float> us, vs;
        for (const FacetRecord& facet : Subdivide(c.net, 0.01f, 16))
            for (const FacetVertex& v : facet.vertex) us.insert(v.uv.x), vs.insert(v.uv.y);
        const std::set<float>& split = c.bentInU ? us : vs;
        const std::set<float>& whole = c.bentInU ? vs : us;
        EXPECT_EQ(whole, (std::set<float>{0, 1})) << c.what;
        EXPECT_GT(split.size(), 4u) << c.what;
    }
}

TEST(SubdividePatch, TwistOfAFlatBoundedPatchSplitsItBeyondTheTolerance) {
    struct Case {
        float height; // z of P(3,3) and its neighbours along the straight boundary
        bool split;
    };
    const Case kCases[] = {{0.1f, false}, {1.0f, true}};
    for (const Case& c : kCases) {
        // A hyperbolic paraboloid: straight boundary lines, twist (0, 0, height).
        const Net net = MakeNet([&](int r, int c2) {
            // The corner P(3, 3) rises to the full height and the other three stay at 0. The
            // surface's middle is then at height / 4, while the diagonal between the two triangles
            // lies at 0: a gap of 0.025 for the first case and 0.25 for the second, against a
            // tolerance of 0.1.
            return Vector3{float(c2), float(r), c.height * r * c2 / 9};
        });
        EXPECT_EQ(Subdivide(net, 0.1f, 16).size() > 2, c.split) << "height " << c.height;
    }
}

TEST(SubdividePatch, CollapsedRowGivesOneFacetPerCellAndAUsableNormal) {
    // A planar fan: row 0 collapsed onto the apex, row 3 from (-1, 1) to (1, 1).
    const Net fan = MakeNet([](int r, int c) {
        const float w = r / 3.0f, s = c / 3.0f;
        return Vector3{w * (2 * s - 1), w, 0};
    });
    struct Case {
        int depth;
        size_t facets;
    };
    // At depth 0 the triangle A, C, B has two corners at the apex and is dropped, leaving one. At
    // depth 1 the expected 2 means a cut in v, where both halves keep the apex; a cut in u would
    // give 1 + 2 = 3.
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        const std::vector<FacetRecord> facets = Subdivide(fan, 0.01f, c.depth);
        EXPECT_EQ(facets.size(), c.facets) << "depth " << c.depth;
        bool apexSeen = false;
        for (const FacetRecord& facet : facets)
            for (const FacetVertex& v : facet.vertex) {
                // The first row has no extent, so the apex normal cannot come from the edge P01 -
                // P00, which is zero. It must still equal the normal of the plane.
                EXPECT_EQ(v.normal, (Vector3{0, 0, -1})) << v;
                apexSeen = apexSeen || v.position == Vector3{};
            }
        EXPECT_TRUE(apexSeen);
    }
}

TEST(SubdividePatch, CollapsedRowTakesItsNormalFromTheRowBelow) {
    // A curved fan: the apex normal spans P(1,0) and P(1,3), not the neighbouring corner's normal.
    const Net fan = MakeNet([](int r, int c) {
        const float w = r / 3.0f, s = c / 3.0f;
        return Vector3{w * (2 * s - 1), w, 0.5f * w * (2 * s - 1) * (2 * s - 1)};
    });
    const std::vector<FacetRecord> facets = Subdivide(fan, 0.01f, 0);
    ASSERT_EQ(facets.size(), 1u); // (D, B, C); (A, C, B) has two equal corners
    // Vertex 1 of the triangle D, B, C is corner B, which is the end of the collapsed row.
    const FacetVertex& apex = facets[0].vertex[1];
    ASSERT_EQ(apex.position, (Vector3{0, 0, 0}));
    // (P10 - P00) x (P13 - P00) = (-1/3, 1/3, 1/6) x (1/3, 1/3, 1/6) = (0, 1/9, -2/9)
    EXPECT_NEAR(apex.normal.x, 0, 1e-6);
    // The cross product has length sqrt(5) / 9, so normalizing gives 1 / sqrt(5) for y and -2 /
    // sqrt(5) for z.
    EXPECT_NEAR(apex.normal.y, 0.4472136f, 1e-6);
    EXPECT_NEAR(apex.normal.z, -0.8944272f, 1e-6);
}

TEST(SubdividePatch, FacetsFeedAnIndexedMeshThatSharesCorners) {
    TIndexedMesh mesh;
    PatchCell cell;
    const Net flat = FlatNet();
    cell.Set(flat.data(), {0, 1, 0, 1}, 0);
    SubdividePatch(
        cell,
        [](const FacetRecord& facet, void* data) { static_cast<TIndexedMesh*>(data)->BufferFacet(facet); },
        &mesh, 0, 2);
    MeshHolder holder;
    mesh.GetMesh(holder.mesh);
    EXPECT_EQ(holder.mesh.facetCount, 8);
    // The 8 facets bring in 24 corners, which must merge into 3 x 3 vertices. Two cuts in the same
    // direction would make a strip of 4 cells with 10 vertices instead.
    EXPECT_EQ(holder.mesh.vertexCount, 9); // a 2 x 2 grid of cells
}

TEST(FlattenBoundaryCurve, StraightensOnlyCurvesWithinTheTolerance) {
    struct Case {
        float bend; // offset of the inner points from the chord's thirds
        float tolerance;
        bool flat;
    };
    // Flat when tolerance^2 > bend^2 x 4/9, that is bend < 1.5 x tolerance.
    const Case kCases[] = {{0, 0.01f, true}, {0.014f, 0.01f, true}, {0.016f, 0.01f, false}, {0, 0, false}};
    // For the tolerance 0.01 the limit is 0.015, and the bends 0.014 and 0.016 lie on either side
    // of it. The last case shows that the comparison is strict: with tolerance 0 even a straight
    // curve is refused.
    for (const Case& c : kCases) {
        // The inner points are changed in place. The chord runs from x = 0 to 3, so a straightened
        // curve has them at its thirds, x = 1 and x = 2.
        Vector3 p1{1, c.bend, 0}, p2{2, c.bend, 0};
        const bool flat = FlattenBoundaryCurve({0, 0, 0}, p1, p2, {3, 0, 0}, c.tolerance);
        EXPECT_EQ(flat, c.flat) << "bend " << c.bend;
        if (flat) {
            EXPECT_NEAR(p1.x, 1, 1e-6);
            EXPECT_EQ(p1.y, 0);
            EXPECT_NEAR(p2.x, 2, 1e-6);
            EXPECT_EQ(p2.y, 0);
        } else {
            // A refused curve must keep its points bit for bit, hence the exact comparison.
            EXPECT_EQ(p1, (Vector3{1, c.bend, 0}));
            EXPECT_EQ(p2, (Vector3{2, c.bend, 0}));
        }
    }
}

TEST(SplitPatch, HalvesTraceTheSameSurface) {
    const Net bowl = BowlNet();
    Net first, second;
    SplitPatchU(bowl.data(), first.data(), second.data());
    for (double t : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.6}) {
            // Each half has its own parameter from 0 to 1, so t = 0.3 is u = 0.15 of the whole in
            // the first half and u = 0.65 in the second.
            EXPECT_LT(Distance(Evaluate(first, t, v), Evaluate(bowl, t / 2, v)), 1e-5f);
            EXPECT_LT(Distance(Evaluate(second, t, v), Evaluate(bowl, 0.5 + t / 2, v)), 1e-5f);
        }
    SplitPatchV(bowl.data(), first.data(), second.data());
    for (double u : {0.0, 0.6})
        for (double t : {0.0, 0.3, 1.0}) {
            EXPECT_LT(Distance(Evaluate(first, u, t), Evaluate(bowl, u, t / 2)), 1e-5f);
            EXPECT_LT(Distance(Evaluate(second, u, t), Evaluate(bowl, u, 0.5 + t / 2)), 1e-5f);
        }
}

TEST(SplitPatch, PrefersTheDirectionOfTheLongerBoundaryChords) {
    const Net wide = MakeNet([](int r, int c) { return Vector3{2.0f * c, float(r), 0}; }); // rows longer
    const Net tall = MakeNet([](int r, int c) { return Vector3{float(c), 2.0f * r, 0}; }); // columns longer
    // The rows' chords are 6 long and the columns' 3, so the cut goes across the rows, in v.
    EXPECT_FALSE(PatchPrefersSplitInU(wide.data()));
    EXPECT_TRUE(PatchPrefersSplitInU(tall.data()));
    EXPECT_FALSE(PatchPrefersSplitInU(FlatNet().data())); // a tie splits in v
}

TEST(PatchGrid, FillInteriorReproducesBilinearAndTranslationalSurfaces) {
    const std::function<Vector3(int, int)> kSurfaces[] = {
        // Bilinear (a hyperbolic paraboloid) sampled at thirds.
        [](int r, int c) {
            return Vector3{c / 3.0f, r / 3.0f, (r / 3.0f) * (c / 3.0f) * 2 - 0.5f};
        },
        // Translational: a curve in c plus a curve in r.
        [](int r, int c) {
            return Vector3{float(c), float(r), 0.3f * c * c - 0.2f * r * r * r};
        },
    };
    for (const auto& surface : kSurfaces) {
        const Net expected = MakeNet(surface);
        Net net = expected;
        // Only the four interior points are spoiled. The grid was given the address of this net,
        // so FillInterior writes its results back here from the twelve boundary points.
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) net[PatchIndex(r, c)] = {99, 99, 99};
        PatchGrid grid;
        grid.Set(net.data(), {0, 1, 0, 1});
        ASSERT_TRUE(grid.IsComplete());
        grid.FillInterior();
        for (int i = 0; i < 16; ++i) EXPECT_LT(Distance(net[i], expected[i]), 1e-5f) << "point " << i;
    }
}

TEST(PatchGrid, IncompleteGridChangesNothing) {
    Net net = FlatNet();
    net[PatchIndex(1, 1)] = {7, 7, 7};
    PatchGrid grid;
    grid.Set(net.data(), {0, 1, 0, 1});
    // One missing boundary point is enough to make the grid incomplete. The marker at (1, 1) must
    // then survive, where a complete flat grid would get (1, 1, 0) back.
    grid.points[PatchIndex(3, 2)] = nullptr;
    EXPECT_FALSE(grid.IsComplete());
    grid.FillInterior();
    EXPECT_EQ(net[PatchIndex(1, 1)], (Vector3{7, 7, 7}));

    ClearPatchGrid(grid);
    EXPECT_EQ(std::count(std::begin(grid.points), std::end(grid.points), nullptr), 16);
    // The range's end was set to 1 above, so 0 shows that the range is cleared along with the
    // pointers.
    EXPECT_EQ(grid.range.ub, 0);
}

}  // namespace PatchSubdivisionTestFile
