/*
 * Checks how a primitive picks tessellation levels, caches facet sets, derives its bounding box
 * from them and maps UV points onto them. The tests drive a small subclass whose facets are a
 * plain list, so every expected number follows from that list and from a base tolerance called t0.
 * GetFacets hands its caller a reference to a cached set, and each test gives that reference back
 * with Release; reference counts are therefore checked as closely as geometry. Later tests cover
 * token reading and writing, copying, deformed copies and concurrent use by eight threads.
 */
#include "scene/TPrimitive.h"

#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/DetailLevels.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"
#include "scene/TObjectNode.h"
#include "scene/tests/FacetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace TPrimitiveTestFile {

namespace {

/// A primitive whose tessellation is a fixed list of facets; it records the tolerances it was
/// asked for and can fail once. Its box and base tolerance come from the base unless set.
class TFixedPrimitive : public TPrimitive {
public:
    OSType GetTokenKey() override { return 'fix '; }
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override {
        // Recorded before the possible failure, so a failed attempt counts as well; the retry test
        // expects two entries for this reason.
        tolerances.push_back(tolerance);
        if (failNext) {
            // Cleared before the raise, so that only this one call fails and the next one
            // tessellates normally.
            failNext = false;
            Failure(-43);
        }
        TIndexedMesh builder;
        for (const FacetRecord& facet : facets) builder.BufferFacet(facet);
        builder.GetMesh(mesh);
    }
    void GetBoundingBox(BBox3& box) override {
        if (fixedBox) {
            box = *fixedBox;
            return;
        }
        TPrimitive::GetBoundingBox(box);
    }
    void GetTessellationLevel(float& tolerance) override {
        if (fixedT0 > 0)
            tolerance = fixedT0;
        else
            TPrimitive::GetTessellationLevel(tolerance);
    }
    int32_t GetLevelCount() override { return fixedLevels > 0 ? fixedLevels : TPrimitive::GetLevelCount(); }
    TFacetSet* GetFacets(float tolerance) override {
        // Counts the calls made through this override, which shows whether a UV lookup had to go
        // to the facets or was answered from the kept one.
        ++facetRequests;
        return TPrimitive::GetFacets(tolerance);
    }

    std::vector<FacetRecord> facets;
    // One entry per tessellation in call order, so its size tells how often the cache missed. It
    // has no lock of its own and relies on the primitive not to run two tessellations at once.
    std::vector<float> tolerances;
    // Atomic because the thread tests call GetFacets from several threads at the same time.
    std::atomic<int> facetRequests{0};
    bool failNext = false;
    // Borrowed, not owned: the box must outlive its use here. While null, the base works out the
    // box from the facets.
    const BBox3* fixedBox = nullptr;
    // Zero means unset, as it does for fixedLevels. Tests that set both avoid the base's
    // computation, which needs a box.
    float fixedT0 = 0;
    int32_t fixedLevels = 0;
};

/// The unit square in the xy plane as two facets sharing the diagonal (0,0)-(1,1), texture
/// coordinates equal to x, y.
std::vector<FacetRecord> UnitSquare() {
    // The first facet covers y <= x and the second y >= x. Corner 2 is (1,1) in the first and
    // (0,1) in the second, which later tests use to tell the two apart.
    return {MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}),
            MakeFacet({0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1})};
}

/// The reference count of a set, read by taking and giving back one reference.
int32_t References(TFacetSet* set) {
    // AddRef answers the count after the increment, so one is taken off: a set held by the cache
    // and one caller answers 3 here and is reported as 2. The set must still be alive when this is
    // called.
    const int32_t count = set->AddRef() - 1;
    set->Release();
    return count;
}


} // namespace

// Detail levels ------------------------------------------------------------------------------

TEST(TPrimitive, LevelsComeFromTheBoxAndFidelity) {
    // A unit cube at fidelity 1/2.56 gives t0 = 1 / 100; a quarter of 1.0 needs six levels.
    const BBox3 cube{{0, 0, 0}, {1, 1, 1}};
    TFixedPrimitive primitive;
    primitive.fixedBox = &cube;
    primitive.SetFidelity(0.390625f);
    float t0 = 0;
    primitive.GetTessellationLevel(t0);
    EXPECT_FLOAT_EQ(0.01f, t0);
    // Each level doubles the one before: 0.01, 0.02, 0.04, 0.08, 0.16, 0.32. The sixth is the
    // first to reach 0.25, and level 3 is 0.04 because levels count from 1.
    EXPECT_EQ(6, primitive.GetLevelCount());
    EXPECT_FLOAT_EQ(0.04f, primitive.GetLevelTolerance(3));

    // A flat box (median extent 0) gets the smallest base tolerance.
    const BBox3 flat{{0, 0, 0}, {5, 0, 0}};
    // The box is swapped without DropFacets in between: the base tolerance has to follow the new
    // box although levels were already worked out for the old one.
    primitive.fixedBox = &flat;
    primitive.GetTessellationLevel(t0);
    EXPECT_EQ(kMinimumBaseTolerance, t0);
}

// A request is served by the coarsest level whose tolerance is not above it, limited to the finest
// and coarsest levels at the two ends. The set carries the tolerance of its level, not the one
// asked for.
TEST(TPrimitive, FacetsAreTessellatedOncePerChosenLevel) {
    const BBox3 cube{{0, 0, 0}, {1, 1, 1}};
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.fixedBox = &cube;
    primitive.SetFidelity(0.390625f);

    struct Case {
        float tolerance;
        float levelTolerance;
    };
    // With levels from 0.01 to 0.32, 0.05 and 0.045 both fall to 0.04 since 0.08 would be too
    // coarse. 0 and 0.005 lie below the finest level and get 0.01, while 10 gets the coarsest,
    // 0.32.
    const Case kCases[] = {{0.05f, 0.04f}, {0, 0.01f}, {0.045f, 0.04f}, {10, 0.32f}, {0.005f, 0.01f}};
    std::vector<TFacetSet*> sets;
    for (const Case& c : kCases) {
        TFacetSet* set = primitive.GetFacets(c.tolerance);
        EXPECT_FLOAT_EQ(c.levelTolerance, set->GetTolerance()) << c.tolerance;
        MeshRecord mesh;
        set->GetMesh(mesh);
        EXPECT_EQ(2, mesh.facetCount);
        // The references are kept until the end, so that equal pointers mean a shared set and not
        // a freed address used again.
        sets.push_back(set);
    }
    // Three levels were made, each at its own tolerance; repeated levels answer the same set.
    ASSERT_EQ(3u, primitive.tolerances.size());
    EXPECT_FLOAT_EQ(0.04f, primitive.tolerances[0]);
    EXPECT_FLOAT_EQ(0.01f, primitive.tolerances[1]);
    EXPECT_FLOAT_EQ(0.32f, primitive.tolerances[2]);
    EXPECT_EQ(sets[0], sets[2]);
    EXPECT_EQ(sets[1], sets[4]);
    EXPECT_EQ(3, References(sets[0])); // the cache and two callers
    // One Release per GetFacets call, so a set that appears twice is released twice. The cache's
    // own reference keeps sets[0] alive for the check that follows.
    for (TFacetSet* set : sets) set->Release();
    EXPECT_EQ(1, References(sets[0]));
}

TEST(TPrimitive, ALevelBelowTheBaseToleranceIsTessellatedAtT0) {
    // Levels whose tolerance is 0 (meshes) still tessellate at the base tolerance.
    class TZeroLevels final : public TFixedPrimitive {
    public:
        // Lies below the t0 of 0.02 set further down, so the tolerance passed to the tessellation
        // has to be raised to t0.
        float GetLevelTolerance(int32_t) override { return 0; }
    };
    TZeroLevels primitive;
    primitive.facets = UnitSquare();
    primitive.fixedT0 = 0.02f;
    primitive.fixedLevels = 1;
    TFacetSet* set = primitive.GetFacets(0.5f);
    ASSERT_EQ(1u, primitive.tolerances.size());
    EXPECT_FLOAT_EQ(0.02f, primitive.tolerances[0]);
    // The set keeps the level's own tolerance of 0, even though its facets were made at 0.02.
    EXPECT_EQ(0, set->GetTolerance());
    set->Release();
}

// A failure must leave neither a half-made set nor a mark that the level is done; otherwise the
// second request would answer without tessellating.
TEST(TPrimitive, AFailedTessellationCachesNothingAndIsTriedAgain) {
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 2;
    primitive.failNext = true;
    EXPECT_FAILURE(primitive.GetFacets(0), -43);
    TFacetSet* set = nullptr;
    EXPECT_NO_FAILURE(set = primitive.GetFacets(0));
    ASSERT_NE(nullptr, set);
    // One entry from the failed attempt and one from the retry.
    EXPECT_EQ(2u, primitive.tolerances.size());
    // The cache and this caller. A reference left over from the failed attempt would show as a
    // higher count.
    EXPECT_EQ(2, References(set));
    set->Release();
}

// Bounding box -------------------------------------------------------------------------------

TEST(TPrimitive, TheBoxHoldsTheVerticesOfTheFacetsAtEightTimesT0) {
    TFixedPrimitive primitive;
    // Each bound comes from a different corner or axis: x runs from -1 to 4, y from -5 to 2 and z
    // from 3 to 7, so a mixed-up axis or a missed vertex shows.
    primitive.facets = {MakeFacet({-1, 2, 3}, {4, -5, 3}, {0, 0, 7})};
    primitive.fixedT0 = 0.01f;
    // Four levels give 0.01, 0.02, 0.04 and 0.08, so the last is exactly eight times t0 and the
    // box can use it.
    primitive.fixedLevels = 4;
    BBox3 box;
    primitive.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{-1, -5, 3}, {4, 2, 7}}), box);
    ASSERT_EQ(1u, primitive.tolerances.size());
    EXPECT_FLOAT_EQ(0.08f, primitive.tolerances[0]); // level 4: the coarsest not above 0.08
    primitive.GetBoundingBox(box);
    EXPECT_EQ(1u, primitive.tolerances.size()) << "the box is cached";
}

// The base box is taken from facets, choosing their level needs t0, and the base t0 is worked out
// from the box. The circle has to be noticed and raised as -1 before it exhausts the stack.
TEST(TPrimitive, ABoxThatNeedsItselfRaisesInsteadOfRecursing) {
    // Neither the box nor the base tolerance is overridden: each needs the other.
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    BBox3 box;
    EXPECT_FAILURE(primitive.GetBoundingBox(box), -1);
    // Fixing t0 breaks the circle. The call below also proves that the mark used to detect the
    // recursion was taken back when the failure passed through.
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    EXPECT_NO_FAILURE(primitive.GetBoundingBox(box)); // nothing was cached by the failure
    EXPECT_EQ((BBox3{{0, 0, 0}, {1, 1, 0}}), box);
}

// Dropping facets ----------------------------------------------------------------------------

TEST(TPrimitive, DropFacetsEmptiesTheCacheWhileAHeldSetStaysValid) {
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    // Held across the drop on purpose: from here on the cache and this test each own a reference.
    TFacetSet* held = primitive.GetFacets(0);
    BBox3 box;
    // The box and the UV lookup fill the other cached parts, so the checks after the drop see them
    // emptied and not merely never filled.
    primitive.GetBoundingBox(box);
    Vector3 position;
    ASSERT_TRUE(primitive.UV2XYZ({0.5f, 0.25f}, 0, position, nullptr));
    FacetRecord kept;
    ASSERT_TRUE(primitive.GetLastUVFacet(kept));

    primitive.DropFacets();
    EXPECT_EQ(0, primitive.GetFacetCache().facetSets.Count());
    EXPECT_EQ(0, primitive.GetFacetCache().levelTableBuilt);
    EXPECT_EQ(0, primitive.GetFacetCache().boxValid);
    EXPECT_FALSE(primitive.GetLastUVFacet(kept));

    // The held set is still readable and now only the caller's.
    EXPECT_EQ(1, References(held));
    TFacetIterator facets(held->Mesh());
    int count = 0;
    while (facets.Next()) ++count;
    EXPECT_EQ(2, count);
    held->Release();

    TFacetSet* again = primitive.GetFacets(0);
    EXPECT_EQ(2u, primitive.tolerances.size()) << "tessellated again after the drop";
    again->Release();
}

TEST(TPrimitive, ForEachFacetVisitsTheMeshInOrderAndReleasesTheSet) {
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    // The last argument puts this facet in UV space 3, so the walk also has to carry a change of
    // UV space from facet to facet.
    primitive.facets.push_back(MakeFacet({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}, 3));
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    std::vector<FacetRecord> seen;
    // The callback is a plain function without captures, so the vector to fill travels through the
    // data pointer. Each facet is copied, to be compared once the walk is over.
    primitive.ForEachFacet(
        [](const FacetRecord& f, void* data) { static_cast<std::vector<FacetRecord>*>(data)->push_back(f); },
        &seen, 0);
    ASSERT_EQ(3u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        // Corners are compared by position in the facet too, since a rotated or reversed triangle
        // would change its winding.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(primitive.facets[i].vertex[k].position, seen[i].vertex[k].position) << i << "," << k;
        EXPECT_EQ(primitive.facets[i].uvSpace, seen[i].uvSpace);
    }
    TFacetSet* set = primitive.GetFacets(0);
    // The cache and this call make 2; a reference kept by the walk would make it 3.
    EXPECT_EQ(2, References(set)) << "ForEachFacet gave its reference back";
    set->Release();
}

TEST(TPrimitive, AnIndexPastTheVerticesInATessellationRaisesAndReleasesTheSet) {
    // The one triangle of the tessellation names vertex 100 of 3.
    class TCorruptPrimitive final : public TFixedPrimitive {
    public:
        void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override {
            // A valid mesh is built first and then damaged in place, so the tessellation itself
            // succeeds and the bad index is met only when the facets are read.
            TFixedPrimitive::TessellateAtTolerance(tolerance, mesh);
            // The next line writes at a fixed byte offset. If the stream layout changes, this
            // check returns before an unrelated byte is overwritten.
            ASSERT_EQ(36, mesh.streamSize); // (Width, 1) (UVSpace, 0) (Indices, 3) 0 1 2, pad, (Indices, 0)
            mesh.stream[26] = 100;
        }
    };
    TCorruptPrimitive primitive;
    primitive.facets = {MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0})};
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    int visited = 0;
    EXPECT_FAILURE(primitive.ForEachFacet([](const FacetRecord&, void* data) { ++*static_cast<int*>(data); },
                                          &visited, 0),
                   -1);
    // The index is checked before the facet is handed over, so the callback never sees a facet
    // built from a vertex that does not exist.
    EXPECT_EQ(0, visited);
    Vector3 position;
    // The UV lookup walks the same stream and has to raise as well, not report the point as not
    // found.
    EXPECT_FAILURE(primitive.UV2XYZ({0.75f, 0.25f}, 0, position, nullptr), -1);
    TFacetSet* set = primitive.GetFacets(0);
    // Two failed walks came before this. Had each kept its reference, the count would be 4.
    EXPECT_EQ(2, References(set)) << "the failed walks gave their references back";
    set->Release();
}

// UV mapping ---------------------------------------------------------------------------------

TEST(TPrimitive, UVPointsMapToTheFirstFacetThatHoldsThem) {
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    // Only one facet has the longer normal, so the interpolated normal tells which facet answered.
    // Results are not normalized: (0.5,0.5) lies halfway between normals of length 1 and 3 and
    // gives 2.
    primitive.facets[0].vertex[2].normal = {0, 0, 3}; // the corner (1,1) of the first facet only
    primitive.facets.push_back(MakeFacet({5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {0, 1, 0}, 2));
    // These UVs overlap the square's, so only the UV space separates this facet from the first
    // two. The point (0.25,0.25) weighs the corners 0.5, 0.25 and 0.25, which gives (5.25,5.25,5).
    primitive.facets.back().vertex[0].uv = {0, 0};
    primitive.facets.back().vertex[1].uv = {1, 0};
    primitive.facets.back().vertex[2].uv = {0, 1};
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;

    struct Case {
        Vector2 uv;
        int32_t space;
        bool found;
        Vector3 position;
        Vector3 normal;
    };
    // For (0.75,0.25) the first facet's corners weigh 0.25, 0.5 and 0.25, so the normal is 0.75 *
    // 1 + 0.25 * 3 = 1.5. In space 2 the point (0.75,0.75) fails because its coordinates add up to
    // more than 1.
    const Case kCases[] = {
        {{0.25f, 0.25f}, 2, true, {5.25f, 5.25f, 5}, {0, 1, 0}},    // another UV space
        {{0.5f, 0.5f}, 0, true, {0.5f, 0.5f, 0}, {0, 0, 2}},        // shared edge: the first
        {{0.75f, 0.25f}, 0, true, {0.75f, 0.25f, 0}, {0, 0, 1.5f}}, // first facet
        {{0.25f, 0.75f}, 0, true, {0.25f, 0.75f, 0}, {0, 0, 1}},    // second facet
        {{0.75f, 0.75f}, 2, false, {}, {}},                         // outside space 2
        {{1.5f, 0.5f}, 0, false, {}, {}},                           // outside the square
        {{0.5f, 0.25f}, 1, false, {}, {}},                          // no facet of space 1
    };
    for (const Case& c : kCases) {
        // Starting values that no case expects, so an output left unwritten on a hit fails the
        // comparison.
        Vector3 position{-9, -9, -9}, normal{-9, -9, -9};
        EXPECT_EQ(c.found, primitive.PointOnFacets(c.uv, c.space, position, &normal))
            << c.uv.x << "," << c.uv.y;
        if (!c.found) continue;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR((&c.position.x)[a], (&position.x)[a], 1e-5f) << c.uv.x << "," << c.uv.y;
            EXPECT_NEAR((&c.normal.x)[a], (&normal.x)[a], 1e-5f) << c.uv.x << "," << c.uv.y;
        }
    }
}

TEST(TPrimitive, TheLastUVFacetIsTestedBeforeTheFacets) {
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    Vector3 position;
    // Above the diagonal, so the second facet answers and is kept for the next lookup.
    ASSERT_TRUE(primitive.UV2XYZ({0.25f, 0.75f}, 0, position, nullptr));
    const int requests = primitive.facetRequests;
    // Also above the diagonal: the kept facet holds it, and GetFacets must not be called again.
    ASSERT_TRUE(primitive.UV2XYZ({0.2f, 0.8f}, 0, position, nullptr));
    EXPECT_EQ(requests, primitive.facetRequests) << "the kept facet answered";
    FacetRecord kept;
    ASSERT_TRUE(primitive.GetLastUVFacet(kept));
    // Corner 2 is (0,1,0) in the second facet and (1,1,0) in the first, so this one position
    // identifies the kept facet.
    EXPECT_EQ(primitive.facets[1].vertex[2].position, kept.vertex[2].position);
    // Below the diagonal, outside the kept facet: the lookup falls back to the facets with exactly
    // one more request.
    ASSERT_TRUE(primitive.UV2XYZ({0.8f, 0.2f}, 0, position, nullptr));
    EXPECT_EQ(requests + 1, primitive.facetRequests);
}

TEST(TPrimitive, TheBaseHasNoUVSpacesAndTheUnitRange) {
    TFixedPrimitive primitive;
    EXPECT_EQ(0, primitive.GetNbrUVSpace());
    UVSpaceRecord space;
    // Preset to a wrong value to show that GetUVSpace writes the record, even for an index when
    // the primitive reports no UV spaces.
    space.minimum = {5, 5};
    primitive.GetUVSpace(3, space);
    EXPECT_EQ((Vector2{0, 0}), space.minimum);
    EXPECT_EQ((Vector2{1, 1}), space.maximum);
    EXPECT_FALSE(primitive.GetPrimitiveFlag());
    EXPECT_FALSE(primitive.HasBoxInterface());
    BBox3 box{{0, 0, 0}, {1, 1, 1}};
    primitive.GetBox(box);
    EXPECT_EQ(BBox3{}, box);
}

// Reading, writing and life -------------------------------------------------------------------

TEST(TPrimitive, FidelityIsWrittenAfterTheMasterKeysAndReadBack) {
    TFixedPrimitive primitive;
    primitive.SetFidelity(2.5f);
    const std::string text = Written([&](TStream& out) { primitive.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("hjmp 0\r\nfidl 2.5\r\n")) << text;

    TFixedPrimitive copy;
    // The written tokens carry no braces of their own here, so they are wrapped into a block for
    // ReadBlock.
    Reader in("{\r\n" + text + "}");
    copy.ReadBlock(*in);
    EXPECT_EQ(2.5f, copy.GetFidelity());
    // The default differs from 2.5, so the value read back cannot be a fidelity that was simply
    // never set.
    EXPECT_EQ(1.0f, TFixedPrimitive().GetFidelity());
}

TEST(TPrimitive, AStoredFidelityNotAboveZeroReadsAsTheDefault) {
    // A fidelity of 0 would make the base tolerance infinite.
    const BBox3 cube{{0, 0, 0}, {1, 1, 1}};
    TFixedPrimitive fresh;
    fresh.fixedBox = &cube;
    fresh.facets = UnitSquare();
    float freshT0 = 0;
    fresh.GetTessellationLevel(freshT0);
    TFacetSet* freshSet = fresh.GetFacets(0);
    // Negative zero compares equal to zero, so a test for values below zero would let it through;
    // it has to be replaced like the others.
    for (const char* stored : {"0", "-0", "-2.5"}) {
        TFixedPrimitive read;
        read.fixedBox = &cube;
        read.facets = UnitSquare();
        Reader in(std::string("{\r\nfidl ") + stored + "\r\n}");
        read.ReadBlock(*in);
        EXPECT_EQ(1.0f, read.GetFidelity()) << stored;
        float t0 = 0;
        read.GetTessellationLevel(t0);
        EXPECT_EQ(freshT0, t0) << stored;
        EXPECT_EQ(fresh.GetLevelCount(), read.GetLevelCount()) << stored;
        TFacetSet* set = read.GetFacets(0);
        EXPECT_EQ(freshSet->GetTolerance(), set->GetTolerance()) << stored;
        // The fixed box means no tessellation is spent on bounds, so both lists hold just the one
        // made by GetFacets(0).
        EXPECT_EQ(fresh.tolerances, read.tolerances) << stored << ": tessellated as the default one";
        set->Release();
    }
    freshSet->Release();
}

/// A fixed primitive that copies itself (the primitive's data with it).
class TCopyablePrimitive final : public TFixedPrimitive {
public:
    // The new object starts blank; FinishClone receives it together with the mode to complete the
    // copy.
    TMaster* Clone(int16_t mode) override { return FinishClone(new TCopyablePrimitive, mode); }
    void CopyTo(int16_t mode, TMaster* target) override {
        // Only the primitive's own data is passed on; the test's facet list and fixed values stay
        // at their defaults in the copy. The cast requires the target to be a TPrimitive.
        CopyPrimitiveTo(mode, static_cast<TPrimitive*>(target));
    }
};

// An instance holds a copy of its own; a primitive that cannot be copied leaves no node behind.
TEST(TPrimitive, AnInstanceHoldsACopyOfThePrimitive) {
    TCopyablePrimitive primitive;
    primitive.SetFidelity(0.5f);
    TObjectNode* node = primitive.MakeInstance();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kPrimitiveInstanceSubtype, node->GetSubtype());
    auto* copy = dynamic_cast<TCopyablePrimitive*>(node->GetMaster());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&primitive, copy);
    EXPECT_EQ(0.5f, copy->GetFidelity());
    // The node refers to the copy, so the original must not list it among its instances.
    EXPECT_EQ(0, primitive.GetInstances().Count());
    // The node goes first because it refers to the copy. Disposing of it leaves the copy alive,
    // and the test gives up that reference itself.
    node->Dispose(nullptr);
    copy->Release();

    TFixedPrimitive uncopyable; // the master's Clone raises -3
    EXPECT_FAILURE(uncopyable.MakeInstance(), -3);
    // The copy fails before any node is attached, so the instance list must still be empty.
    EXPECT_EQ(0, uncopyable.GetInstances().Count());
}

TEST(TPrimitive, DestroyingWithADeformedCopyRaisesAndKeepsThePrimitive) {
    // Allocated with new because the second DeletingDestructor call destroys it. After the first,
    // refused call the object must be whole enough for its list to be used.
    auto* primitive = new TFixedPrimitive;
    TFixedPrimitive copy;
    primitive->GetDeformedCopies().Append(&copy);
    EXPECT_FAILURE(primitive->DeletingDestructor(1), -1);
    primitive->GetDeformedCopies().RemoveAll();
    EXPECT_NO_FAILURE(primitive->DeletingDestructor(1));
}

TEST(TPrimitive, DropFacetsReachesTheDeformedCopies) {
    TFixedPrimitive primitive, copy;
    copy.facets = UnitSquare();
    copy.fixedT0 = 0.01f;
    copy.fixedLevels = 1;
    // Fills the copy's cache and gives the caller's reference straight back, leaving the cache as
    // the only owner.
    copy.GetFacets(0)->Release();
    primitive.GetDeformedCopies().Append(&copy);
    primitive.DropFacets();
    EXPECT_EQ(0, copy.GetFacetCache().facetSets.Count());
    // The copy is declared last and so destroyed first; emptying the list keeps the primitive from
    // pointing at it by then.
    primitive.GetDeformedCopies().RemoveAll();
}

// Threads ------------------------------------------------------------------------------------

TEST(TPrimitive, EightThreadsShareOneTessellationAndOneBox) {
    // Declared before the threads so that it lasts until they are joined. The check after it stops
    // the test if threading is off, as it would then prove nothing.
    OSThreadingScope threading;
    ASSERT_TRUE(IsOSThreadingOn());
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    constexpr int kThreads = 8;
    // Holds every thread until all eight have arrived, so that their first requests fall together
    // while the cache is still empty.
    std::latch start(kThreads);
    std::vector<TFacetSet*> sets(kThreads, nullptr);
    std::vector<BBox3> boxes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own element of vectors already at full size, so these need no lock.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            sets[t] = primitive.GetFacets(0);
            primitive.GetBoundingBox(boxes[t]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The box shares this tessellation too: it asks for up to 0.08, and the single level at 0.01
    // is the coarsest there is.
    EXPECT_EQ(1u, primitive.tolerances.size());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(sets[0], sets[t]) << t;
        EXPECT_EQ((BBox3{{0, 0, 0}, {1, 1, 0}}), boxes[t]) << t;
    }
    // One reference for each of the eight threads and one for the cache, 9 in all.
    EXPECT_EQ(kThreads + 1, References(sets[0]));
    for (TFacetSet* set : sets) set->Release();
}

TEST(TPrimitive, EightThreadsMapUVPointsAsOneThreadDoes) {
    // The two facets give different normals on their shared diagonal, so a point on it answers
    // after the facet the previous point was found in: a walk across the square gives answers
    // that depend on the order of its own points only.
    OSThreadingScope threading;
    ASSERT_TRUE(IsOSThreadingOn());
    TFixedPrimitive primitive;
    primitive.facets = UnitSquare();
    primitive.facets[0].vertex[2].normal = {0, 0, 3};
    primitive.fixedT0 = 0.01f;
    primitive.fixedLevels = 1;
    // The first point keeps the second facet, so (0.5,0.5) gives normal 1; after (0.75,0.25) the
    // same point gives 2. Likewise (0.3,0.3) answers 1 from the second facet and (0.4,0.4) 1.8
    // from the first. Each pass begins at a point only the second facet holds, so passes do not
    // affect each other.
    const Vector2 kWalk[] = {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {1.5f, 0.5f},
                             {0.5f, 0.5f},   {0.2f, 0.8f}, {0.3f, 0.3f},   {0.9f, 0.1f}, {0.4f, 0.4f}};
    constexpr int kPasses = 300;
    struct Answer {
        bool found = false;
        Vector3 position, normal;
        // Exact comparison is wanted: the same facet and the same point go through the same
        // arithmetic on each thread.
        bool operator==(const Answer&) const = default;
    };
    auto walk = [&](std::vector<Answer>& answers) {
        for (int pass = 0; pass < kPasses; ++pass) {
            for (Vector2 uv : kWalk) {
                Answer answer;
                answer.found = primitive.UV2XYZ(uv, 0, answer.position, &answer.normal);
                answers.push_back(answer);
            }
        }
    };
    std::vector<Answer> alone;
    // Run on a thread of its own so that the reference walk starts as the eight others do, with no
    // facet kept from earlier calls.
    std::thread([&] { walk(alone); }).join();
    // These two checks confirm that the answers really depend on the previous point; without that,
    // threads disturbing each other would go unnoticed.
    ASSERT_EQ((Vector3{0, 0, 1}), alone[1].normal) << "after the second facet";
    ASSERT_EQ((Vector3{0, 0, 2}), alone[3].normal) << "after the first facet";

    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::vector<Answer>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            walk(answers[t]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // Guards the indexing below, which uses the length of the reference walk for both lists.
        ASSERT_EQ(alone.size(), answers[t].size()) << t;
        for (size_t i = 0; i < alone.size(); ++i) {
            if (!(alone[i] == answers[t][i])) {
                ADD_FAILURE() << "thread " << t << ", call " << i << ": normal " << answers[t][i].normal
                              << " instead of " << alone[i].normal;
                // One report per thread is enough: a single disturbed lookup can change later
                // answers, and each walk has 3000 of them.
                break;
            }
        }
    }
}

}  // namespace TPrimitiveTestFile
