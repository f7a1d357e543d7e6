// Tests of the adaptive refinement of facets under a deformer.
#include "scene/AdaptiveSubdivision.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TDeformerComponent.h"
#include "scene/TFacetIterator.h"
#include "scene/tests/DeformerTestSupport.h"
#include "scene/tests/FacetTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AdaptiveSubdivisionTestFile {

namespace {

using deformer_test::BendingTestDeformer;
using deformer_test::DeformerRef;
using deformer_test::MeshOf;
using node_test::ExpectVectorNear;

/// Lifts the midpoints of the edges of `Corner` by chosen heights and leaves every other point
/// alone: the deviation of each edge is the square of its lift.
class EdgeLiftDeformer final : public TDeformerComponent {
public:
    EdgeLiftDeformer(float ab, float bc, float ca) : fLift{ab, bc, ca} {}
    void DeformPoint(Vector3 point, Vector3& out) override {
        out = point;
        // Exact comparison is enough here: the corner coordinates are 0 and 2, so their averages
        // come out as exactly 0 or 1.
        for (int k = 0; k < 3; ++k)
            if (point == kMidpoints[k]) out.z += fLift[k];
    }
    // In the order AB, BC, CA, matching fLift. These are tied to the corners in Corner: if one
    // moves, its midpoints no longer match and the lifts have no effect.
    static constexpr Vector3 kMidpoints[3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    float fLift[3];
};

/// A = (0, 0, 0), B = (2, 0, 0), C = (0, 2, 0), with distinct normals, UVs and UV space.
FacetRecord Corner() {
    // The last argument is the UV space. Each vertex differs from the others in position and
    // normal, so a swapped or misplaced vertex shows up in a record comparison.
    FacetRecord facet = MakeFacet({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, 3);
    facet.vertex[1].normal = {1, 0, 0};
    facet.vertex[2].normal = {0, 1, 0};
    // A value other than the usual one, so that a half or a copy that drops this field fails the
    // comparison.
    facet.reserved = 9;
    return facet;
}

// Half the z part of the cross product of two edges. Heights do not enter, so a bend that moves
// points only in z leaves the area unchanged, and the absolute value makes the winding irrelevant.
float ProjectedArea(const FacetRecord& f) {
    const Vector3 u = SubtractVector3(f.vertex[1].position, f.vertex[0].position);
    const Vector3 v = SubtractVector3(f.vertex[2].position, f.vertex[0].position);
    return std::fabs(u.x * v.y - u.y * v.x) / 2;
}

TEST(TSubdivisionFacet, SplitTestTakesTheWorstEdgeAboveToleranceAndTiesGoToTheLaterEdge) {
    // Split tolerance 0.1: an edge splits when its lift exceeds 0.1.
    struct Case {
        const char* name;
        float ab, bc, ca;
        SplitEdge edge;
    };
    const Case cases[] = {
        {"all straight", 0, 0, 0, SplitEdge::None},
        {"every lift below the tolerance", 0.09f, 0.05f, 0.09f, SplitEdge::None},
        {"a lift exactly at the tolerance", 0.1f, 0, 0, SplitEdge::None},
        {"AB worst", 0.5f, 0.3f, 0.3f, SplitEdge::AB},
        {"BC worst", 0.3f, 0.5f, 0.3f, SplitEdge::BC},
        {"CA worst", 0.3f, 0.3f, 0.5f, SplitEdge::CA},
        {"a downward lift counts as much", 0.3f, -0.5f, 0.3f, SplitEdge::BC},
        {"AB ties BC", 0.5f, 0.5f, 0, SplitEdge::BC},
        {"BC ties CA", 0, 0.5f, 0.5f, SplitEdge::CA},
        {"AB ties CA", 0.5f, 0, 0.5f, SplitEdge::CA},
        {"all equal", 0.5f, 0.5f, 0.5f, SplitEdge::CA},
        {"only CA above the tolerance", 0.05f, 0.05f, 0.2f, SplitEdge::CA},
    };
    // One facet can serve every case because EdgeLiftDeformer leaves the corners where they are;
    // deformed corners are the same for each deformer.
    const TSubdivisionFacet facet(Corner());
    for (const Case& c : cases) {
        DeformerRef deformer(new EdgeLiftDeformer(c.ab, c.bc, c.ca));
        TSubdivisionFacet first(Corner()), second(Corner());
        EXPECT_EQ(c.edge, facet.SplitTest(*deformer, 0.1f, first, second)) << c.name;
    }
}

TEST(TSubdivisionFacet, HalvesShareTheAveragedVertexOfTheSplitEdge) {
    const FacetRecord corner = Corner();
    struct Case {
        SplitEdge edge;
        int from, to;
    };
    const Case cases[] = {{SplitEdge::AB, 0, 1}, {SplitEdge::BC, 1, 2}, {SplitEdge::CA, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edge);
        float lifts[3] = {};
        // Edge k starts at vertex k, so the start index also selects the lift. The other two edges
        // stay straight, which leaves a single candidate for the split.
        lifts[c.from] = 1;
        DeformerRef deformer(new EdgeLiftDeformer(lifts[0], lifts[1], lifts[2]));
        TSubdivisionFacet first(FacetRecord{}), second(FacetRecord{});
        ASSERT_EQ(c.edge, TSubdivisionFacet(corner).SplitTest(*deformer, 0.1f, first, second));

        const FacetVertex& a = corner.vertex[c.from];
        const FacetVertex& b = corner.vertex[c.to];
        // The normal is the plain average: two unit normals at right angles give length 0.707.
        const FacetVertex middle{AddVector3(a.position, b.position).Scaled(0.5f),
                                 AddVector3(a.normal, b.normal).Scaled(0.5f),
                                 AddVector2(a.uv, b.uv).Scaled(0.5f)};
        // Each half is the original with one end of the split edge replaced, which keeps the
        // winding and the other fields. For AB, with M = (1, 0, 0), the halves are A, M, C and M,
        // B, C.
        FacetRecord expectedFirst = corner, expectedSecond = corner;
        expectedFirst.vertex[c.to] = middle;
        expectedSecond.vertex[c.from] = middle;
        EXPECT_EQ(expectedFirst, first.GetRecord());
        EXPECT_EQ(expectedSecond, second.GetRecord());
        // Checks the expectation itself: the normals of Corner are at right angles in pairs, so a
        // split that renormalised its average would give length 1 and fail the comparisons above.
        EXPECT_NEAR(std::sqrt(0.5f), std::sqrt(middle.normal.LengthSquared()), 1e-6f);
    }
}

/// Bends along x (z grows by x^2) and counts the points it deforms.
class CountingBendDeformer final : public TDeformerComponent {
public:
    void DeformPoint(Vector3 point, Vector3& out) override {
        ++fPoints;
        out = {point.x, point.y, point.z + point.x * point.x};
    }
    int fPoints = 0;
};

TEST(TSubdivisionFacet, HalvesDeformOnlyTheMidpointsOfTheirEdges) {
    auto* counting = new CountingBendDeformer;
    DeformerRef deformer(counting);
    TSubdivisionFacet first(FacetRecord{}), second(FacetRecord{});
    // Under z = x^2 the ends of AB rise to 0 and 4, so its straight midpoint has height 2 while
    // the deformed one has 1. That gap is far beyond 0.01, so a split is certain.
    ASSERT_NE(SplitEdge::None, TSubdivisionFacet(Corner()).SplitTest(*deformer, 0.01f, first, second));
    EXPECT_EQ(6, counting->fPoints) << "three corners and three midpoints";

    for (const TSubdivisionFacet* half : {&first, &second}) {
        TSubdivisionFacet a(FacetRecord{}), b(FacetRecord{}), freshA(FacetRecord{}), freshB(FacetRecord{});
        // Cleared for each half, because the comparison with a fresh facet further down also adds
        // to the counter.
        counting->fPoints = 0;
        const SplitEdge edge = half->SplitTest(*deformer, 0.01f, a, b);
        // One point per edge midpoint. The half's corners are two corners of the parent and the
        // split midpoint, all of which were deformed while the parent was tested.
        EXPECT_EQ(3, counting->fPoints) << "its corners are known";
        // The same answer as a facet that deforms its corners itself.
        EXPECT_EQ(TSubdivisionFacet(half->GetRecord()).SplitTest(*deformer, 0.01f, freshA, freshB), edge);
        // The count alone would miss a known point carried into the wrong corner. The fresh facet
        // starts from the bare record and deforms its own corners, so equal results show that the
        // carried points belong where they are.
        EXPECT_EQ(freshA.GetRecord(), a.GetRecord());
        EXPECT_EQ(freshB.GetRecord(), b.GetRecord());
    }
}

TEST(TSubdivisionFacet, DeformedCopyMovesPositionsAndNormalsAndKeepsTheRest) {
    DeformerRef deformer(NewAffineDeformer(node_test::RotationZ(0.5f), {1, 2, 3}));
    const FacetRecord corner = Corner();
    const FacetRecord copy = TSubdivisionFacet(corner).DeformedCopy(*deformer);
    for (int k = 0; k < 3; ++k) {
        Vector3 position, normal;
        // The expected values come from the same call on the same input, so the comparisons can be
        // exact.
        deformer->DeformPointAndNormal(corner.vertex[k].position, position, corner.vertex[k].normal, normal);
        EXPECT_EQ(position, copy.vertex[k].position);
        EXPECT_EQ(normal, copy.vertex[k].normal);
        EXPECT_EQ(corner.vertex[k].uv, copy.vertex[k].uv);
    }
    EXPECT_EQ(corner.uvSpace, copy.uvSpace);
    EXPECT_EQ(corner.reserved, copy.reserved);
}

TEST(DeformFacetsAdaptively, FlatFacetUnderAnAffineDeformerComesOutAsOneDeformedFacet) {
    const FacetRecord big = MakeFacet({-10, -10, 0}, {10, -10, 2}, {0, 10, -1}, {0, 0, 1});
    MeshHolder in;
    in.mesh = MeshOf({big});
    Matrix3 skew = node_test::RotationZ(0.7f);
    // Changes the rotation into a general linear map. The result is still affine, so the midpoint
    // of an edge still maps to the midpoint of the mapped edge and no edge deviates beyond
    // rounding.
    skew.m[2] = 0.5f;
    skew.m[8] = 3;
    DeformerRef affine(NewAffineDeformer(skew, {5, -4, 2}));
    MeshHolder out;
    DeformFacetsAdaptively(*affine, 0.001f, in.mesh, out.mesh);
    const std::vector<FacetRecord> facets = FacetsOf(out.mesh);
    ASSERT_EQ(1u, facets.size());
    const FacetRecord expected = TSubdivisionFacet(big).DeformedCopy(*affine);
    for (int k = 0; k < 3; ++k)
        ExpectVectorNear(expected.vertex[k].position, facets[0].vertex[k].position, 1e-4f);

    // The same facet at the same tolerance under a gentle bend does split.
    DeformerRef bend(new BendingTestDeformer(0.01f));
    MeshHolder bent;
    DeformFacetsAdaptively(*bend, 0.001f, in.mesh, bent.mesh);
    // Guards the first half of the test, which a routine that never splits would pass as well.
    EXPECT_GT(bent.mesh.facetCount, 1);
}

TEST(DeformFacetsAdaptively, ABendThatNeverFlattensStopsAfterSeventeenNestedSplits) {
    // At a tolerance this small every piece still bends too much: each facet is halved 17 times
    // in a row, no more and no fewer.
    const FacetRecord facet = MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    MeshHolder in;
    in.mesh = MeshOf({facet});
    DeformerRef bend(new BendingTestDeformer(1));
    MeshHolder out;
    DeformFacetsAdaptively(*bend, 1e-12f, in.mesh, out.mesh);
    // Each level of halving doubles the count, so 17 full levels give 131072 facets.
    ASSERT_EQ(1 << 17, out.mesh.facetCount);
    const std::vector<FacetRecord> facets = FacetsOf(out.mesh);
    // A midpoint split halves the area, so every piece should have 0.5 / 131072, about 3.8e-6. The
    // count could also come from uneven depths, but a piece split once too often or too seldom
    // would be off by a factor of two, far outside the 1 percent allowed.
    const float piece = ProjectedArea(facet) / (1 << 17);
    for (const FacetRecord& f : facets) ASSERT_NEAR(piece, ProjectedArea(f), piece * 1e-2f);
}

TEST(DeformFacetsAdaptively, BentMeshFollowsTheSurfaceWithinAQuarterOfTheTolerance) {
    // z = x^2 + y^2 over the square [-1, 1]^2: the straight midpoint of an edge lies |d|^2 / 4
    // above the surface, d being the edge's extent in x and y.
    const std::vector<FacetRecord> square = {MakeFacet({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 0, 1}, 0),
                                             MakeFacet({-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}, 1)};
    MeshHolder in;
    in.mesh = MeshOf(square);
    DeformerRef bend(new BendingTestDeformer(1));
    int32_t previousCount = 0;
    // Runs from coarse to fine, which the growing facet count below relies on.
    for (float tolerance : {0.4f, 0.1f, 0.01f}) {
        SCOPED_TRACE(testing::Message() << "tolerance " << tolerance);
        MeshHolder out;
        DeformFacetsAdaptively(*bend, tolerance, in.mesh, out.mesh);
        EXPECT_GT(out.mesh.facetCount, previousCount) << "a finer tolerance gives more facets";
        previousCount = out.mesh.facetCount;
        float worst = 0;
        for (const FacetRecord& f : FacetsOf(out.mesh)) {
            // Which half of the square a piece came from shows in its UV space.
            Vector3 centre =
                AddVector3(AddVector3(f.vertex[0].position, f.vertex[1].position), f.vertex[2].position);
            // The sum is not divided by three, since only x and y are compared with each other.
            // The first triangle lies where x exceeds y: its corners sum to (1, -1), those of the
            // second to (-1, 1).
            EXPECT_EQ(centre.x > centre.y ? 0 : 1, f.uvSpace);
            for (int k = 0; k < 3; ++k) {
                const FacetVertex& v = f.vertex[k];
                const Vector3 p = v.position;
                ASSERT_NEAR(p.x * p.x + p.y * p.y, p.z, 1e-5f) << "vertices lie on the surface";
                // Holds because the bend moves points only in z, and a split averages UVs in the
                // same way as positions.
                EXPECT_EQ((Vector2{p.x, p.y}), v.uv) << "texture coordinates follow the undeformed point";
                const Vector3 q = f.vertex[k == 2 ? 0 : k + 1].position;
                const Vector3 m = AddVector3(p, q).Scaled(0.5f);
                // For the uncut diagonal from (-1, -1, 2) to (1, 1, 2) the straight midpoint has
                // height 2 and the surface 0, a gap of 2, which is |d|^2 / 4 = 8 / 4. The surface
                // is convex, so starting from 0 hides no gap.
                worst = std::max(worst, m.z - (m.x * m.x + m.y * m.y));
            }
        }
        // For tolerance 0.4 the gap may reach 0.1, so no edge may extend further than about 0.63
        // in x and y. The extra 0.1 percent absorbs rounding.
        EXPECT_LE(worst, tolerance * 0.25f * 1.001f);
    }
}

TEST(DeformFacetsAdaptively, ToleranceZeroRaisesAndLeavesNoMesh) {
    MeshHolder in, out;
    in.mesh = MeshOf({Corner()});
    DeformerRef bend(new BendingTestDeformer(1));
    EXPECT_FAILURE(DeformFacetsAdaptively(*bend, 0, in.mesh, out.mesh), -1);
    // The output holder went in empty, so a null pointer here shows that no partly built mesh was
    // handed over before the failure.
    EXPECT_EQ(nullptr, out.mesh.vertices);
}

} // namespace

}  // namespace AdaptiveSubdivisionTestFile
