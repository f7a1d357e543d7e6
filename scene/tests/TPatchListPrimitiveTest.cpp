/*
 * Checks a primitive that combines patch surfaces: its box and UV range are unions over the
 * patches, and its mesh holds their facets in list order. Patches with fixed facets and boxes make
 * the unions and merges exactly predictable, while the last tests build patches through AddPatch
 * and tessellate one. The UV range is worked out by ComputeUVRange, which the tests call after
 * adding patches and before reading the range with GetUVSpace. Wrap flags belong to the list
 * itself and go into that range.
 */
#include "scene/TPatchListPrimitive.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/tests/FacetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TPatchListPrimitiveTestFile {

namespace {

/// A patch surface with a fixed facet list, box and UV space 0.
class TFixedPatch final : public TPatchSurfacePrimitive {
public:
    TFixedPatch(std::vector<FacetRecord> facets, BBox3 box, UVSpaceRecord space)
        : facets(std::move(facets)), box(box), space(space) {}
    // Logs the tolerance so that a test can see what the list handed down. The facets come out the
    // same whatever its value.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override {
        tolerances.push_back(tolerance);
        TIndexedMesh builder;
        for (const FacetRecord& facet : facets) builder.BufferFacet(facet);
        builder.GetMesh(mesh);
    }
    void GetBoundingBox(BBox3& out) override { out = box; }
    void GetUVSpace(int32_t, UVSpaceRecord& out) override { out = space; }
    // The clone gets the facets, box and space but starts with an empty tolerance log.
    TMaster* Clone(int16_t) override { return new TFixedPatch(facets, box, space); }

    std::vector<FacetRecord> facets;
    BBox3 box;
    UVSpaceRecord space;
    std::vector<float> tolerances;
};

/// A list of two patches side by side.
void AddTwoPatches(TPatchListPrimitive& list) {
    // The three facets added here have (1,0,0), (2,0,0) and (2,1,1) as their second vertex, so
    // that vertex alone identifies each one after merging.
    list.GetPatches().Append(new TFixedPatch({MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0})},
                                             {{0, 0, 0}, {1, 1, 0}}, {0, {0, 0}, {1, 0.5f}, 0, 0}));
    list.GetPatches().Append(new TFixedPatch(
        {MakeFacet({1, 0, 0}, {2, 0, 0}, {2, 1, 1}), MakeFacet({1, 0, 0}, {2, 1, 1}, {1, 1, 1})},
        {{1, 0, 0}, {2, 1, 1}}, {0, {-0.5f, 0.25f}, {0.75f, 2}, 1, 1}));
}

} // namespace

TEST(TPatchListPrimitive, ANewListWrapsInVOnlyAndHasNoPatches) {
    TPatchListPrimitive list(3, 4);
    EXPECT_FALSE(list.GetWrapU());
    EXPECT_TRUE(list.GetWrapV());
    EXPECT_EQ(0, list.GetUVSpaceIndex());
    EXPECT_EQ(0, list.GetIconId());
    BBox3 box;
    list.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {0, 0, 0}}), box);
    list.ComputeUVRange();
    UVSpaceRecord space;
    list.GetUVSpace(0, space);
    // The last two fields are the wraps in U and V, 0 and 1 as in the getters above. An empty list
    // gives a range of zeros.
    EXPECT_EQ((UVSpaceRecord{0, {0, 0}, {0, 0}, 0, 1}), space);
}

// U takes the last value given, whereas V is combined with what it was. Starting from true, the
// pair false, true leaves V false, since a cleared wrap cannot be set again.
TEST(TPatchListPrimitive, WrapInVCanOnlyBeCleared) {
    struct Case {
        bool u1, v1, u2, v2;
        bool wrapU, wrapV;
    };
    const Case kCases[] = {
        {true, false, true, true, true, false},   // cleared v stays cleared
        {false, true, true, true, true, true},    // kept v stays
        {true, true, false, false, false, false}, // v cleared on the second call
    };
    for (const Case& c : kCases) {
        TPatchListPrimitive list(0, 0);
        list.SetWrap(c.u1, c.v1);
        list.SetWrap(c.u2, c.v2);
        EXPECT_EQ(c.wrapU, list.GetWrapU());
        EXPECT_EQ(c.wrapV, list.GetWrapV());
    }
}

TEST(TPatchListPrimitive, BoxAndUVRangeAreTheUnionsOfThePatches) {
    TPatchListPrimitive list(0, 0);
    AddTwoPatches(list);
    BBox3 box;
    list.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {2, 1, 1}}), box);
    list.SetWrap(true, false);
    list.ComputeUVRange();
    UVSpaceRecord space;
    list.GetUVSpace(0, space);
    // The lower corner takes the smaller values, min(0, -0.5) and min(0, 0.25), and the upper one
    // the larger, max(1, 0.75) and max(0.5, 2). The wraps 1 and 0 come from SetWrap; the patches'
    // own flags, 0, 0 and 1, 1, do not affect them.
    EXPECT_EQ((UVSpaceRecord{0, {-0.5f, 0}, {1, 2}, 1, 0}), space);
}

TEST(TPatchListPrimitive, TessellationMergesThePatchesInOrder) {
    TPatchListPrimitive list(0, 0);
    AddTwoPatches(list);
    MeshHolder holder;
    list.TessellateAtTolerance(0.125f, holder.mesh);
    EXPECT_EQ(3, holder.mesh.facetCount);
    TFacetIterator facets(holder.mesh);
    std::vector<Vector3> firstCorners;
    while (facets.Next()) firstCorners.push_back(facets.Facet().vertex[1].position);
    ASSERT_EQ(3u, firstCorners.size());
    EXPECT_EQ((Vector3{1, 0, 0}), firstCorners[0]);
    EXPECT_EQ((Vector3{2, 0, 0}), firstCorners[1]);
    EXPECT_EQ((Vector3{2, 1, 1}), firstCorners[2]);
    // Patches are numbered from 1. One log entry each shows that the list tessellates a patch once
    // and passes the tolerance on unchanged.
    for (int i = 1; i <= 2; ++i) {
        auto* patch = static_cast<TFixedPatch*>(list.GetPatches().At(i));
        ASSERT_EQ(1u, patch->tolerances.size());
        EXPECT_EQ(0.125f, patch->tolerances[0]);
    }
}

TEST(TPatchListPrimitive, CloneCopiesTheValuesWrapsAndEveryPatch) {
    TPatchListPrimitive list(7, 9);
    AddTwoPatches(list);
    list.SetWrap(true, false);
    list.SetFidelity(2);
    auto* clone = static_cast<TPatchListPrimitive*>(list.Clone(0));
    EXPECT_EQ(7, clone->GetFirstValue());
    EXPECT_EQ(9, clone->GetSecondValue());
    EXPECT_TRUE(clone->GetWrapU());
    EXPECT_FALSE(clone->GetWrapV());
    EXPECT_EQ(2, clone->GetFidelity());
    ASSERT_EQ(2, clone->GetPatches().Count());
    // Different pointers show that the patches are cloned, not shared, so releasing the clone
    // leaves the source list intact.
    EXPECT_NE(list.GetPatches().At(1), clone->GetPatches().At(1));
    BBox3 a, b;
    list.GetBoundingBox(a);
    clone->GetBoundingBox(b);
    EXPECT_EQ(a, b);
    clone->Release();
}

TEST(TPatchListPrimitive, CloneCopiesTheUVSpaceIndexAndRange) {
    TPatchListPrimitive list(0, 0);
    AddTwoPatches(list);
    list.SetWrap(true, false);
    list.ComputeUVRange();
    list.SetUVSpaceIndex(3);
    auto* clone = static_cast<TPatchListPrimitive*>(list.Clone(0));
    EXPECT_EQ(3, clone->GetUVSpaceIndex());
    UVSpaceRecord a, b;
    list.GetUVSpace(0, a);
    // ComputeUVRange is not called on the clone, so an equal range must have been copied with it.
    clone->GetUVSpace(0, b);
    EXPECT_EQ(a, b);
    clone->Release();
}

TEST(TPatchListPrimitive, AddPatchAppendsAPatchSurface) {
    TPatchListPrimitive list(0, 0);
    list.AddPatch(2, 3, true);
    ASSERT_EQ(1, list.GetPatches().Count());
    EXPECT_EQ('pa  ', static_cast<TPatchSurfacePrimitive*>(list.GetPatches().At(1))->GetTokenKey());
}

TEST(TPatchListPrimitive, AddPatchMakesAPatchSurfaceOfThatSizeClosedInV) {
    TPatchListPrimitive list(0, 0);
    list.AddPatch(2, 3, true);
    list.AddPatch(1, 1, false);
    ASSERT_EQ(2, list.GetPatches().Count());
    auto* first = static_cast<TPatchSurfacePrimitive*>(list.GetPatches().At(1));
    EXPECT_EQ(2, first->GetPatchCountU());
    EXPECT_EQ(3, first->GetPatchCountV());
    // A patch has four control points each way and a neighbour adds three more, sharing the edge.
    // Two patches in U thus give 3 * 2 + 1 = 7 columns, and three in V give 3 * 3 + 1 = 10 rows.
    EXPECT_EQ(7, first->GetColumnCount());
    EXPECT_EQ(10, first->GetRowCount());
    EXPECT_TRUE(first->IsClosedV());
    EXPECT_FALSE(first->IsClosedU());
    EXPECT_FALSE(static_cast<TPatchSurfacePrimitive*>(list.GetPatches().At(2))->IsClosedV());
    // A negative count fails with -5 and must leave the list as it was, with two patches.
    EXPECT_FAILURE(list.AddPatch(-1, 1, false), -5);
    EXPECT_EQ(2, list.GetPatches().Count()) << "a patch that cannot be made is not kept";
}

TEST(TPatchListPrimitive, ItsUVSpaceIndexGoesToEveryPatchBeforeItTessellates) {
    TPatchListPrimitive list(0, 0);
    list.AddPatch(1, 1, false);
    auto* patch = static_cast<TPatchSurfacePrimitive*>(list.GetPatches().At(1));
    // A single patch has 3 * 1 + 1 = 4 points each way. They are spaced evenly from 0 to 3, giving
    // a simple square.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float* point = patch->GetPointAt(column, row);
            point[0] = float(column);
            point[1] = float(row);
        }
    }
    patch->ComputeKnots();
    // The index is set after the patch was added, so the patch can receive it only later, when the
    // list tessellates.
    list.SetUVSpaceIndex(4);
    MeshHolder holder;
    list.TessellateAtTolerance(0.01f, holder.mesh);
    EXPECT_EQ(4, patch->GetUVSpaceIndex());
    // The square needs just two facets, and each must carry the list's index.
    ASSERT_EQ(2, holder.mesh.facetCount);
    TFacetIterator facets(holder.mesh);
    while (facets.Next()) EXPECT_EQ(4, facets.Facet().uvSpace);
}

}  // namespace TPatchListPrimitiveTestFile
