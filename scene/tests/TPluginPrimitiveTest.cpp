/*
 * Checks how a scene primitive behaves when its geometry comes from a plug-in component, and what
 * it answers when there is no component or the plug-in declines a call. A test fills gOptions to
 * script the fake plug-in, builds a TPluginPrimitive, calls it, and then looks at the answer or at
 * gRecord, where the fake notes what it was asked. The options have to be set before the primitive
 * is built, because construction already reads from the plug-in, the box for one. The last two
 * tests turn to the renderer's function table and to the registered component families.
 */
#include "scene/TPluginPrimitive.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/SceneFileVersion.h"
#include "scene/TIndexedMesh.h"
#include "scene/tests/PrimitivePlugInTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace TPluginPrimitiveTestFile {

namespace {

using namespace prim_test;

/// Releases a primitive at the end of a scope.
struct HeldPrimitive {
    explicit HeldPrimitive(TPluginPrimitive* held) : primitive(held) {}
    ~HeldPrimitive() { primitive->Release(); }
    TPluginPrimitive* operator->() const { return primitive; }
    TPluginPrimitive* primitive;
};

// A right triangle with legs of length 1, lying flat at height z. The ray test below relies on
// this: a ray along z from height 0 meets the facet at distance z.
FacetRecord TestFacet(float z) {
    FacetRecord facet;
    facet.vertex[0].position = {0, 0, z};
    facet.vertex[1].position = {1, 0, z};
    facet.vertex[2].position = {0, 1, z};
    return facet;
}

/// The mesh of one facet (owned by the caller).
MeshRecord OneFacetMesh() {
    TIndexedMesh indexed;
    indexed.BufferFacet(TestFacet(0));
    MeshRecord mesh;
    indexed.GetMesh(mesh);
    return mesh;
}

// Takes the count before Release, since the set may be gone afterwards. The caller of GetFacets
// has to give the set back, and keeping that in one place lets the tests count facets without
// leaking sets.
int32_t FacetCountAt(TPluginPrimitive& primitive, float tolerance) {
    TFacetSet* set = primitive.GetFacets(tolerance);
    const int32_t count = set->Mesh().facetCount;
    set->Release();
    return count;
}

// A type without a component must still be usable: it keeps its type as the token key, and the
// geometry calls answer with an empty box, no facets, no hit and no UV spaces instead of failing.
TEST(TPluginPrimitive, UnknownTypeHasNoComponentAndNoGeometry) {
    PrimitiveEnvironment environment;
    HeldPrimitive primitive(new TPluginPrimitive('zzzz'));
    EXPECT_EQ(nullptr, primitive->GetComponent());
    EXPECT_EQ(OSType('zzzz'), primitive->GetTokenKey());
    BBox3 box;
    primitive->GetBoundingBox(box);
    EXPECT_EQ(BBox3{}, box);
    EXPECT_EQ(0, FacetCountAt(*primitive.primitive, 0));
    RayQuery ray;
    ray.direction = {0, 0, 1};
    RayRange range;
    range.maximum = 100;
    RayHitRecord hit{};
    EXPECT_FALSE(primitive->RayHit(ray, range, hit));
    EXPECT_EQ(0, primitive->GetNbrUVSpace());
    EXPECT_TRUE(primitive->HasParameterView());
}

TEST(TPluginPrimitive, TypeNameIsTheComponentsDisplayNameOrEmptyWithoutOne) {
    PrimitiveEnvironment environment;
    const struct {
        OSType type;
        const char* name;
    } kCases[] = {{kTestPrimitive, "Test primitive"}, {'zzzz', ""}};
    for (const auto& c : kCases) {
        HeldPrimitive primitive(new TPluginPrimitive(c.type));
        // The name starts out filled, so the 'zzzz' case proves that GetTypeName clears the old
        // text and does not just leave the argument alone.
        TString31 name("stale");
        primitive->GetTypeName(name);
        EXPECT_STREQ(c.name, name.GetText()) << c.name;
    }
}

TEST(TPluginPrimitive, PlugInWithoutPrimitiveInterfaceGivesNoComponent) {
    PrimitiveEnvironment environment;
    // The box interface is offered although the primitive interface is not. The component is
    // refused as a whole, so HasBoxInterface has to be false as well.
    gOptions.primitive = false;
    gOptions.box = true;
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    EXPECT_EQ(nullptr, primitive->GetComponent());
    EXPECT_FALSE(primitive->HasBoxInterface());
}

TEST(TPluginPrimitive, PlugInGivesBoxFacetsPatchesUVAndHits) {
    PrimitiveEnvironment environment;
    gOptions.box = true;
    gOptions.hit = true;
    gOptions.ownShading = 1;
    gOptions.uvSpaces = 2;
    gOptions.facets = {TestFacet(0), TestFacet(1)};
    std::vector<Vector3> flat;
    // Sixteen control points in a 4 by 4 grid, row by row, with x = c, y = r and a constant z of
    // 5. Being flat, the patch needs no finer subdivision than two triangles.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) flat.push_back({static_cast<float>(c), static_cast<float>(r), 5});
    gOptions.patches = {flat};
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    ASSERT_NE(nullptr, primitive->GetComponent());
    EXPECT_TRUE(primitive->HasBoxInterface());
    EXPECT_TRUE(primitive->HasOwnShading());
    EXPECT_FALSE(primitive->HasNoFacetEnumeration());

    BBox3 box;
    primitive->GetBoundingBox(box);
    EXPECT_EQ((BBox3{{-1, -2, -3}, {1, 2, 3}}), box);
    primitive->GetBox(box);
    EXPECT_EQ((BBox3{{-1, -2, -3}, {1, 2, 3}}), box) << "stored at construction";

    // Two facets, and a flat patch that subdivides into two triangles.
    EXPECT_EQ(4, FacetCountAt(*primitive.primitive, 0));

    RayQuery ray;
    RayRange range;
    // The hit must lie within the range and then shortens it: maximum goes in as 10 and comes back
    // as 2, the distance of the hit.
    range.maximum = 10;
    RayHitRecord hit{};
    EXPECT_TRUE(primitive->RayHit(ray, range, hit));
    EXPECT_EQ(2.0f, range.maximum);

    EXPECT_EQ(2, primitive->GetNbrUVSpace());
    UVSpaceRecord space;
    // UV spaces are counted from 0, so 1 is the last of the two. Tessellation levels, in contrast,
    // are counted from 1.
    primitive->GetUVSpace(1, space);
    EXPECT_EQ((Vector2{-1, -1}), space.minimum);
    Vector3 position;
    // Starts with values no answer would give, so the check below can tell an untouched normal
    // from one that was written.
    Vector3 normal{9, 9, 9};
    EXPECT_TRUE(primitive->UV2XYZ({0.5f, 0.25f}, 0, position, &normal));
    EXPECT_EQ((Vector3{0.5f, 0.25f, 7}), position);
    EXPECT_EQ((Vector3{9, 9, 9}), normal) << "the plug-in's answer gives no normal";

    // SetBox has two effects, and both are checked: the plug-in is told the new box, and the
    // primitive's stored box changes with it.
    primitive->SetBox(BBox3{{0, 0, 0}, {4, 4, 4}});
    EXPECT_EQ((BBox3{{0, 0, 0}, {4, 4, 4}}), gRecord.boxSet);
    primitive->GetBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {4, 4, 4}}), box);
}

TEST(TPluginPrimitive, NotImplementedFallsBackToThePrimitiveBase) {
    PrimitiveEnvironment environment;
    // The component exists but declines the calls, which differs from having no component. The
    // primitive then uses its defaults: one level with tolerance 0, no UV spaces, and the unit
    // square as the range of a UV space.
    gOptions.answer = kPrimitiveNotImplemented;
    gOptions.hit = true;
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    ASSERT_NE(nullptr, primitive->GetComponent());
    EXPECT_TRUE(primitive->HasNoFacetEnumeration());
    EXPECT_EQ(1, primitive->GetLevelCount());
    EXPECT_EQ(0.0f, primitive->GetLevelTolerance(1));
    EXPECT_EQ(0, primitive->GetNbrUVSpace());
    UVSpaceRecord space;
    primitive->GetUVSpace(0, space);
    EXPECT_EQ((Vector2{0, 0}), space.minimum);
    EXPECT_EQ((Vector2{1, 1}), space.maximum);
    BBox3 box;
    primitive->GetBox(box);
    EXPECT_EQ(BBox3{}, box) << "nothing stored";
}

// Each axis is put in order by itself. In the first case only x is exchanged, 5 and 2 becoming 2
// and 5; in the second, y and z are exchanged while x stays 0 to 1. The empty box is a value of
// its own and must come back unchanged.
TEST(TPluginPrimitive, InvertedBoxAxesAreSetRightAndTheEmptyBoxStays) {
    const struct {
        BBox3 answer;
        BBox3 expected;
    } cases[] = {
        {{{5, 0, 0}, {2, 1, 1}}, {{2, 0, 0}, {5, 1, 1}}},
        {{{0, 3, -1}, {1, -3, -4}}, {{0, -3, -4}, {1, 3, -1}}},
        {BBox3{}, BBox3{}},
    };
    for (const auto& c : cases) {
        PrimitiveEnvironment environment;
        gOptions.bounds = c.answer;
        HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
        BBox3 box;
        primitive->GetBoundingBox(box);
        EXPECT_EQ(c.expected, box);
    }
}

// The levels have tolerances 1, 2 and 4. A tolerance of 2.5 admits levels 1 and 2, and the coarser
// one, 2, is taken; 10 admits all three and gives 3. With 0.5 no level is fine enough, so level 1,
// the finest, is used.
TEST(TPluginPrimitive, TessellationAtToleranceUsesTheCoarsestLevelWithinIt) {
    const struct {
        float tolerance;
        int32_t level;
    } cases[] = {{0.5f, 1}, {1, 1}, {2.5f, 2}, {10, 3}};
    for (const auto& c : cases) {
        PrimitiveEnvironment environment;
        gOptions.levelCount = 3;
        gOptions.levelTolerances = {1, 2, 4};
        // The tessellation itself is declined, because the test needs only the level that was
        // asked for, which the fake records before the answer matters.
        gOptions.tessellateAnswer = kPrimitiveNotImplemented;
        HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
        MeshRecord mesh;
        primitive->TessellateAtTolerance(c.tolerance, mesh);
        FreeMeshRecord(mesh);
        ASSERT_FALSE(gRecord.tessellatedLevels.empty());
        EXPECT_EQ(c.level, gRecord.tessellatedLevels.back()) << c.tolerance;
    }
}

// A mesh from a plug-in is checked against its own counts before it is used. The cases start from
// one good facet with three vertices and change a single count, for example vertexCount to 2,
// which leaves an index pointing past the vertices.
TEST(TPluginPrimitive, PlugInMeshesAreCheckedBeforeUse) {
    PrimitiveEnvironment environment;
    const MeshRecord good = OneFacetMesh();
    const struct {
        const char* name;
        void (*spoil)(MeshRecord&);
    } cases[] = {
        {"sound", [](MeshRecord&) {}},
        {"index past the vertices", [](MeshRecord& m) { m.vertexCount = 2; }},
        {"more facets than the stream holds", [](MeshRecord& m) { m.facetCount = 2; }},
        {"negative stream size", [](MeshRecord& m) { m.streamSize = -4; }},
        {"stream cut short", [](MeshRecord& m) { m.streamSize = 8; }},
    };
    for (const auto& c : cases) {
        // The environment is shared by the cases here, so the options are reset by hand; otherwise
        // the spoiled mesh of one case would carry over into the next.
        gOptions = {};
        gOptions.tessellateAnswer = S_OK;
        gOptions.mesh = good;
        c.spoil(gOptions.mesh);
        // The case with a negative size also goes without a stream, so the fake has no data to go
        // with that size.
        if (gOptions.mesh.streamSize < 0) gOptions.mesh.stream = nullptr;
        HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
        MeshRecord mesh;
        if (std::string(c.name) == "sound") {
            EXPECT_NO_FAILURE(primitive->TessellateLevel(1, mesh));
            EXPECT_EQ(1, mesh.facetCount);
            // Frees the mesh that the primitive handed out. The facet in good is separate, as the
            // following cases still use it.
            FreeMeshRecord(mesh);
        } else {
            SCOPED_TRACE(c.name);
            EXPECT_FAILURE(primitive->TessellateLevel(1, mesh), -1);
            // After a failure the caller's record must hold no stream, so there is nothing for the
            // caller to free.
            EXPECT_EQ(nullptr, mesh.stream) << c.name;
        }
    }
    // Takes the mesh out of the options before its stream is freed, so the fake is not left
    // pointing at released memory. The copy is needed because good is const.
    gOptions.mesh = {};
    MeshRecord owned = good;
    FreeMeshRecord(owned);
}

// An answer that is out of range is a failure and is not replaced by a default, unlike a declined
// call, which gives level count 1 and tolerance 0.
TEST(TPluginPrimitive, OutOfRangeCountsFromThePlugInFail) {
    PrimitiveEnvironment environment;
    gOptions.levelCount = 0;
    gOptions.levelTolerances = {-1};
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    EXPECT_FAILURE(primitive->GetLevelCount(), -1);
    EXPECT_FAILURE(primitive->GetLevelTolerance(1), -1);
}

TEST(TPluginPrimitive, SegmentMapsThroughTenPointsWhenTheSegmentIsNotImplemented) {
    PrimitiveEnvironment environment;
    gOptions.box = true;
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    Vector3 values{1, 0, -1};
    // The segment is sampled at ten points including both ends, so the step is one ninth of its
    // length: from (0, 0, 0) to (9, 18, 0) the second point is (1, 2, 0). The values go through
    // the points one after another, each result feeding the next, so x ends as 1024 * (x + 1) - 1:
    // 1 gives 2047, 0 gives 1023, and -1 stays.
    primitive->MapSegment({0, 0, 0}, {9, 18, 0}, values);
    ASSERT_EQ(10u, gRecord.mappedPoints.size());
    EXPECT_EQ((Vector3{0, 0, 0}), gRecord.mappedPoints.front());
    EXPECT_EQ((Vector3{1, 2, 0}), gRecord.mappedPoints[1]);
    EXPECT_EQ((Vector3{9, 18, 0}), gRecord.mappedPoints.back());
    // Ten times x -> 2x + 1.
    EXPECT_EQ((Vector3{2047, 1023, -1}), values);

    // Clears the ten points of the first part, so the empty list at the end shows that a plug-in
    // which maps the segment itself is not asked for single points.
    gRecord = {};
    gOptions.mapSegmentAnswer = S_OK;
    HeldPrimitive answering(new TPluginPrimitive(kTestPrimitive));
    answering->MapSegment({0, 0, 0}, {1, 1, 1}, values);
    EXPECT_EQ((Vector3{-5, -5, -5}), values);
    EXPECT_TRUE(gRecord.mappedPoints.empty());
}

TEST(TPluginPrimitive, CopyKeepsTypeComponentBoxAndShading) {
    PrimitiveEnvironment environment;
    gOptions.box = true;
    gOptions.hit = true;
    gOptions.ownShading = 1;
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    // Changes the box after construction, so the copy is seen to take over the current box and not
    // the one first read from the plug-in.
    primitive->SetBox(BBox3{{0, 0, 0}, {3, 3, 3}});
    HeldPrimitive copy(static_cast<TPluginPrimitive*>(primitive->Clone(0)));
    EXPECT_EQ(kTestPrimitive, copy->GetType());
    ASSERT_NE(nullptr, copy->GetComponent());
    // The copy has a component of its own; sharing one would let changes through one primitive
    // reach the other.
    EXPECT_NE(primitive->GetComponent(), copy->GetComponent());
    EXPECT_TRUE(copy->HasOwnShading());
    BBox3 box;
    copy->GetBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {3, 3, 3}}), box);
}

TEST(TPluginPrimitive, SetDataComponentTakesACopyAndDropsTheFacets) {
    PrimitiveEnvironment environment;
    gOptions.facets = {TestFacet(0)};
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    HeldPrimitive other(new TPluginPrimitive(kTestPrimitive));
    EXPECT_EQ(1, FacetCountAt(*primitive.primitive, 0));
    EXPECT_EQ(1, primitive->GetFacetCache().facetSets.Count());

    // The cached facets came from the old component, so replacing it has to empty the cache. The
    // count then goes from 1 to 0, and back to 1 once a component is set again, which also shows
    // that the empty result does not linger.
    primitive->SetDataComponent(nullptr);
    EXPECT_EQ(nullptr, primitive->GetDataComponent());
    EXPECT_EQ(0, primitive->GetFacetCache().facetSets.Count()) << "facets dropped";
    EXPECT_EQ(0, FacetCountAt(*primitive.primitive, 0)) << "no component, no geometry";

    primitive->SetDataComponent(other->GetComponent());
    ASSERT_NE(nullptr, primitive->GetDataComponent());
    EXPECT_NE(other->GetComponent(), primitive->GetDataComponent()) << "a copy, not the same";
    EXPECT_EQ(1, FacetCountAt(*primitive.primitive, 0));
}

TEST(TPluginPrimitive, WithoutHitInterfaceRaysMeetThePlugInFacets) {
    PrimitiveEnvironment environment;
    gOptions.facets = {TestFacet(3)};
    gOptions.bounds = BBox3{{0, 0, 3}, {1, 1, 3}};
    HeldPrimitive primitive(new TPluginPrimitive(kTestPrimitive));
    RayQuery ray;
    // The point (0.25, 0.25) lies inside the triangle, as its coordinates add up to less than 1.
    // The ray starts at height 0 and the facet is at height 3, so the range shrinks from 10 to 3.
    ray.origin = {0.25f, 0.25f, 0};
    ray.direction = {0, 0, 1};
    RayRange range;
    range.maximum = 10;
    RayHitRecord hit{};
    EXPECT_TRUE(primitive->RayHit(ray, range, hit));
    EXPECT_FLOAT_EQ(3, range.maximum);
}

/// The master body a primitive writes at scene file version `version`.
std::string WrittenBody(TPluginPrimitive& primitive, int16_t version) {
    // The version is a global setting, so it is put back afterwards; the other tests and the later
    // reading must not run under the version of this one body.
    const int16_t saved = GetSceneFileVersion();
    SetSceneFileVersion(version);
    std::string text = Written([&](TStream& out) { primitive.WriteTokens(out); });
    SetSceneFileVersion(saved);
    return text;
}

// The component's own block, "prim {", is written from version 4 on and only if there is a
// component. The "isEx" token depends on the type alone and appears at version 3 too.
TEST(TPluginPrimitive, BodyRoundTripsAtEveryVersion) {
    const struct {
        OSType type;
        int16_t version;
        bool listed;
    } cases[] = {{kTestPrimitive, 4, true},
                 {kTestPrimitive, 5, true},
                 {kTestPrimitive, 3, false},
                 {'zzzz', 4, false},
                 {'zzzz', 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        PrimitiveEnvironment environment;
        HeldPrimitive primitive(new TPluginPrimitive(c.type));
        TString31 name;
        name.SetText("Ball");
        primitive->SetName(name);
        primitive->SetFidelity(2);
        const std::string text = WrittenBody(*primitive.primitive, c.version);
        EXPECT_EQ(c.listed, text.find("prim {") != std::string::npos) << text;
        EXPECT_EQ(c.type == kTestPrimitive, text.find("isEx") != std::string::npos) << text;

        HeldPrimitive read(new TPluginPrimitive(c.type));
        const TPluginDataComponent* made = read->GetComponent();
        // The serial number is taken before reading, because reading may replace the component and
        // leave the pointer made without an object.
        const int32_t before = made ? made->GetSerialNumber() : -1;
        // WriteTokens gives the body without its enclosing braces, while ReadBlock expects them,
        // so they are added here.
        Reader in("{\r\n" + text + "}\r\n");
        EXPECT_NO_FAILURE(read->ReadBlock(*in));
        EXPECT_STREQ("Ball", read->GetNameText().GetText());
        EXPECT_EQ(2.0f, read->GetFidelity());
        EXPECT_EQ(c.listed, read->WasComponentRead());
        if (c.listed) {
            ASSERT_NE(nullptr, read->GetComponent());
            EXPECT_NE(before, read->GetComponent()->GetSerialNumber())
                << "the read component replaces the made one";
        }
        // Writing the read primitive again must give the same text, which covers tokens that the
        // checks above do not look at one by one.
        EXPECT_EQ(text, WrittenBody(*read.primitive, c.version));
    }
}

// A name without a function resolves to a stub and not to null, so an entry can be called without
// a test; the call then raises the missing-function failure. Functions are added before Resolve,
// which fills the table, and Dispose leaves entry 9 with the stub.
TEST(TPrimRendererModule, ResolvesEveryNameAndStubsTheMissingOnes) {
    TPrimRendererModule table(nullptr);
    static void (*const drawn)() = [] {};
    table.AddFunction(drawn, "XPrimRendererDraw");
    table.Resolve();
    for (int i = 0; i < 13; ++i) {
        const bool isDraw = std::string(TPrimRendererModule::kEntryNames[i]) == "XPrimRendererDraw";
        EXPECT_EQ(isDraw ? drawn : &MissingCallbackStub, table.GetEntry(i)) << i;
    }
    EXPECT_EQ(&MissingCallbackStub, table.GetInstanceEntry(0));
    EXPECT_FAILURE(table.GetEntry(0)(), kMissingPlugInFunctionFailure);
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(9));
}

TEST(PrimitiveFamilies, RegistersPrimMainAndRenderer) {
    PrimitiveEnvironment environment;
    // Only the renderer family is registered here; the other two in the table have to come from
    // the environment.
    RegisterPrimRendererFamily(environment.Registry());
    const struct {
        OSType family;
        uint32_t defaultID;
        bool table;
    } cases[] = {{'prim', 'sp  ', false}, {'main', 'void', true}, {'kbmP', 'void', true}};
    for (const auto& c : cases) {
        TComponentFamily* family = environment.Registry().FindFamily(c.family);
        ASSERT_NE(nullptr, family);
        EXPECT_EQ(c.defaultID, family->defaultID);
        EXPECT_EQ(c.table, family->functionTableFactory != nullptr);
        EXPECT_NE(nullptr, family->instanceFactory);
    }
    EXPECT_STREQ(" MainPrimitive", environment.Registry().FindFamily('main')->name);
    EXPECT_STREQ(" PrimRend", environment.Registry().FindFamily('kbmP')->name);
}

} // namespace

}  // namespace TPluginPrimitiveTestFile
