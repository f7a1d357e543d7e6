/*
 * Builds facet meshes in two ways, by adding facets in code and by parsing a token body, and
 * checks what the mesh then answers and writes back. Facets are asked for by one-based index, UV
 * spaces by zero-based index, and whole meshes by comparing their written text. The parsing helper
 * supplies the surrounding braces, so a test gives only the keys it cares about. Several tests
 * depend on how stored normals and UV spaces change the number of values on a facet line. The last
 * ones cover input that must fail or be ignored, and cloning.
 */
#include "scene/TMeshPrimitive.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/NewMaster.h"
#include "scene/TFacetIterator.h"
#include "scene/TShadingElement.h"
#include "scene/tests/FacetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TMeshPrimitiveTestFile {

namespace {

/// A mesh read from the body `entries` (the text between the braces).
void ReadMeshBody(TMeshPrimitive& mesh, const std::string& entries) {
    // The closing brace follows the entries directly, so the entries must end with their own line
    // break.
    Reader in("{\r\n" + entries + "}\r\n");
    mesh.ReadBlock(*in);
}

std::string WrittenMesh(TMeshPrimitive& mesh) {
    return Written([&](TStream& out) { mesh.WriteTokens(out); });
}

/// The text after the primitive's own keys.
std::string MeshTokens(TMeshPrimitive& mesh) {
    const std::string text = WrittenMesh(mesh);
    // Cuts at the first "nr " key. If the key is not found the whole text comes back, so a failed
    // comparison shows everything that was written.
    const size_t at = text.find("nr ");
    return at == std::string::npos ? text : text.substr(at);
}

/// Two facets folded by 20 degrees along the edge (0,0,0)-(0,1,0), without normals.
const std::string kFoldedFacets = "fl {\r\n ff 0,0,0,1,0,0,0,1,0\r\n ff 0,0,0,0,1,0,-1,0,0.36397\r\n}\r\n";

float Length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

TEST(TMeshPrimitive, ANewMeshStoresNormalsAtAngle30WithoutUVSpaces) {
    TMeshPrimitive mesh;
    EXPECT_TRUE(mesh.GetNormalsStored());
    EXPECT_EQ(30, mesh.GetSmoothingAngle());
    EXPECT_EQ(0, mesh.GetNbrUVSpace());
    EXPECT_EQ('im  ', mesh.GetTokenKey());
    EXPECT_EQ(5009, mesh.GetIconId());
    mesh.AddFacet(MakeFacet({0, 0, 0}, {1, 0, 0}, {0, 2, 0}));
    // With normals stored and no UV space, each corner writes six values, position then normal,
    // which makes 18 numbers on the ff line.
    EXPECT_EQ("nr 1\r\nuv 0\r\nangl 30\r\nuvls {\r\n }\r\nfl {\r\n ff "
              "0,0,0,0,0,1,1,0,0,0,0,1,0,2,0,0,0,1\r\n }\r\n",
              MeshTokens(mesh));
}

TEST(TMeshPrimitive, AddFacetDropsDegenerateFacetsAndGrowsTheBox) {
    TMeshPrimitive mesh;
    BBox3 box;
    mesh.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {0, 0, 0}}), box) << "inverted axes become 0";

    FacetRecord facet = MakeFacet({-1, 0, 2}, {3, 1, 2}, {0, 5, 2});
    // A nonzero value here shows that AddFacet clears the field in the stored facet.
    facet.reserved = 7;
    mesh.AddFacet(facet);
    // These three facets each repeat a corner, in turn the first and second, the second and third,
    // and the first and third. All three pairs have to be compared for the count to stay 1.
    mesh.AddFacet(MakeFacet({0, 0, 0}, {0, 0, 0}, {1, 1, 1}));
    mesh.AddFacet(MakeFacet({0, 0, 0}, {1, 1, 1}, {1, 1, 1}));
    mesh.AddFacet(MakeFacet({1, 1, 1}, {0, 0, 0}, {1, 1, 1}));
    ASSERT_EQ(1, mesh.GetFacetCount());
    EXPECT_EQ(0, mesh.GetFacet(1).reserved);
    // Facet indexes start at 1, so with one facet stored index 2 is the first that fails.
    EXPECT_FAILURE(mesh.GetFacet(2), -8);
    mesh.GetBoundingBox(box);
    // The lowest z is 2 although the dropped facets have a corner at the origin, so a facet that
    // is refused must not grow the box either.
    EXPECT_EQ((BBox3{{-1, 0, 2}, {3, 5, 2}}), box);
}

TEST(TMeshPrimitive, EveryFacetIsTheTessellationAtAnyTolerance) {
    TMeshPrimitive mesh;
    mesh.AddFacet(MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0}));
    mesh.AddFacet(MakeFacet({0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, 2));
    EXPECT_EQ(1, mesh.GetLevelCount());
    // The tolerance must make no difference: there is a single level, and its set holds the stored
    // facets in their stored order.
    for (float tolerance : {0.0f, 0.5f, 100.0f}) {
        TFacetSet* set = mesh.GetFacets(tolerance);
        TFacetIterator facets(set->Mesh());
        int count = 0;
        while (facets.Next()) {
            // Counting before the comparison turns the iterator's position into the one-based
            // index that GetFacet takes.
            ++count;
            EXPECT_EQ(mesh.GetFacet(count).vertex[1].position, facets.Facet().vertex[1].position);
            EXPECT_EQ(mesh.GetFacet(count).uvSpace, facets.Facet().uvSpace);
        }
        EXPECT_EQ(2, count) << tolerance;
        // GetFacets hands its caller a reference, which is given back once per round.
        set->Release();
    }
}

TEST(TMeshPrimitive, UVSpaceInfoGrowsTheArrayWithCopiesOfTheRecord) {
    TMeshPrimitive mesh;
    UVSpaceRecord space;
    space.id = 3;
    space.minimum = {0.5f, 0.25f};
    space.maximum = {2, 3};
    space.wrapV = 1;
    // Storing id 3 in an empty array grows it to 4 entries. The new entries 0 to 2 are copies of
    // the whole record, so they carry id 3 as well and not their own index.
    mesh.SetUVSpaceInfo(space);
    ASSERT_EQ(4, mesh.GetNbrUVSpace());
    for (int32_t i = 0; i < 4; ++i) {
        UVSpaceRecord stored;
        mesh.GetUVSpace(i, stored);
        EXPECT_EQ(space, stored) << i;
    }
    // Outside the array: the index as id, the empty range, no wrapping.
    UVSpaceRecord outside;
    mesh.GetUVSpace(9, outside);
    EXPECT_EQ((UVSpaceRecord{9, {0, 0}, {0, 0}, 0, 0}), outside);
    space.id = -1;
    EXPECT_FAILURE(mesh.SetUVSpaceInfo(space), -8);

    // Switching UV spaces off discards the records. Switching them on again starts with one
    // default record, not with the four from before.
    mesh.SetUseUVSpace(false);
    EXPECT_EQ(0, mesh.GetNbrUVSpace());
    mesh.SetUseUVSpace(true);
    ASSERT_EQ(1, mesh.GetNbrUVSpace());
    mesh.GetUVSpace(0, outside);
    EXPECT_EQ(UVSpaceRecord{}, outside);
    // The range call changes the minimum and maximum of entry 0 and leaves both wrap flags at 0.
    mesh.SetUVSpaceRange({1, 2}, {3, 4});
    mesh.GetUVSpace(0, outside);
    EXPECT_EQ((UVSpaceRecord{0, {1, 2}, {3, 4}, 0, 0}), outside);
}

// A uvMi key with no uvls list before it has to create entry 0 to have somewhere to store the
// minimum. The maximum stays 0,0 until it is given.
TEST(TMeshPrimitive, UVMinimumBeforeAnyListMakesUVSpaceZero) {
    TMeshPrimitive mesh;
    ReadMeshBody(mesh, "uvMi 0.5,0.25\r\n");
    ASSERT_EQ(1, mesh.GetNbrUVSpace());
    UVSpaceRecord space;
    mesh.GetUVSpace(0, space);
    EXPECT_EQ((UVSpaceRecord{0, {0.5f, 0.25f}, {0, 0}, 0, 0}), space);
}

TEST(TMeshPrimitive, AMeshWithUVSpacesSurvivesAWriteAndRead) {
    TMeshPrimitive mesh;
    mesh.SetFidelity(2);
    // Id 1 grows the array to two entries. The range call that follows gives entry 0 its own
    // range, so the two entries differ and a mix-up on reading would show.
    mesh.SetUVSpaceInfo({1, {0, 0}, {2, 2}, 1, 0});
    mesh.SetUVSpaceRange({0, 0}, {1, 1});
    FacetRecord a = MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, 1);
    FacetRecord b = MakeFacet({0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, 0);
    // This UV differs from the corner's x and y, so it can only come back right if the UV itself
    // is written and read.
    b.vertex[2].uv = {0.5f, 0.75f};
    mesh.AddFacet(a);
    mesh.AddFacet(b);
    const std::string text = WrittenMesh(mesh);
    EXPECT_NE(std::string::npos, text.find("uvMi 0,0\r\nuvMa 1,1\r\nuvls {\r\n uvif {\r\n  id 0\r\n"))
        << text;
    // With normals and UV spaces a corner has eight values: position, normal, UV. The last corner
    // of the second facet reads 0,1,0 then 0,0,1 then 0.5,0.75.
    EXPECT_NE(std::string::npos, text.find(" ff 0,0,0,0,0,1,0,0,1,1,0,0,0,1,1,1,0,1,0,0,0,1,0.5,0.75\r\n"))
        << text;
    // The idls list gives one UV space id per facet, in facet order: 1 for the first, 0 for the
    // second.
    EXPECT_NE(std::string::npos, text.find("idls {\r\n id 1\r\n id 0\r\n }\r\n")) << text;

    TMeshPrimitive copy;
    ReadMeshBody(copy, text);
    EXPECT_EQ(2.0f, copy.GetFidelity());
    ASSERT_EQ(2, copy.GetNbrUVSpace());
    for (int32_t i = 0; i < 2; ++i) {
        UVSpaceRecord x, y;
        mesh.GetUVSpace(i, x);
        copy.GetUVSpace(i, y);
        EXPECT_EQ(x, y) << i;
    }
    ASSERT_EQ(2, copy.GetFacetCount());
    EXPECT_EQ(a, copy.GetFacet(1));
    EXPECT_EQ(b, copy.GetFacet(2));
    EXPECT_NE(nullptr, copy.GetShading()) << "a default shading after reading";
    EXPECT_EQ(MeshTokens(mesh), MeshTokens(copy));
}

// The second facet's own normal is (0.364, 0, 1) scaled to length 1, so its x is sin 20 = 0.342.
// On the shared edge the average with (0, 0, 1) leans by 10 degrees, giving x = 0.174, which lies
// between the bounds tested below. Smoothing applies at 30 because the fold of 20 degrees is below
// that angle.
TEST(TMeshPrimitive, NormalsNotStoredAreFlatAtAngle0AndSmoothedOtherwise) {
    const std::string& facets = kFoldedFacets;
    TMeshPrimitive flat;
    ReadMeshBody(flat, "nr 0\r\nangl 0\r\n" + facets);
    ASSERT_EQ(2, flat.GetFacetCount());
    for (int k = 0; k < 3; ++k) EXPECT_EQ((Vector3{0, 0, 1}), flat.GetFacet(1).vertex[k].normal) << k;
    const Vector3 n2 = flat.GetFacet(2).vertex[0].normal;
    EXPECT_NEAR(1, Length(n2), 1e-4f);
    EXPECT_GT(n2.x, 0.3f);

    TMeshPrimitive smooth;
    ReadMeshBody(smooth, "nr 0\r\nangl 30\r\n" + facets);
    ASSERT_EQ(2, smooth.GetFacetCount());
    // On the shared edge both facets carry the averaged normal; off it, their own.
    const Vector3 shared = smooth.GetFacet(1).vertex[0].normal;
    EXPECT_NEAR(1, Length(shared), 1e-4f);
    EXPECT_GT(shared.x, 0.1f);
    EXPECT_LT(shared.x, n2.x - 0.1f);
    EXPECT_NEAR(shared.x, smooth.GetFacet(2).vertex[0].normal.x, 1e-5f);
    EXPECT_NEAR(0, smooth.GetFacet(1).vertex[1].normal.x, 1e-5f);
}

TEST(TMeshPrimitive, ChangingTheSmoothingAngleRenewsTheFacetSets) {
    TMeshPrimitive mesh;
    ReadMeshBody(mesh, "nr 0\r\nangl 0\r\n" + kFoldedFacets);
    ASSERT_EQ(2, mesh.GetFacetCount());
    std::vector<Vector3> sharedCorner; // the normal of the first facet on the fold, angle by angle
    for (float angle : {30.0f, 0.0f, 100.0f}) {
        // Asking for the facets first makes sure a set was built with the old angle. Without this
        // the test could pass even if SetSmoothingAngle kept old sets alive.
        TFacetSet* before = mesh.GetFacets(0);
        before->Release();
        mesh.SetSmoothingAngle(angle);
        TFacetSet* set = mesh.GetFacets(0);
        const std::vector<FacetRecord> facets = FacetsOf(set->Mesh());
        set->Release();
        ASSERT_EQ(2u, facets.size()) << angle;
        for (int32_t i = 1; i <= 2; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(mesh.GetFacet(i).vertex[k].normal, facets[i - 1].vertex[k].normal)
                    << "angle " << angle << ", facet " << i << ", corner " << k;
        sharedCorner.push_back(facets[0].vertex[0].normal);
    }
    // Entry 0 belongs to angle 30 and entry 1 to angle 0, following the order of the loop.
    EXPECT_NE(sharedCorner[0], sharedCorner[1]) << "smoothed and flat normals differ";
}

TEST(TMeshPrimitive, MalformedCountsAndIdsFailWithTheReadersError) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The number of values wanted on an ff line depends on the keys before it. By default normals
    // are stored, so 18 are needed and 8 are too few. After nr 0 it is 9, so 10 are too many.
    // After uvMa a UV space exists, so each corner needs 5 values and 9 fall short of 15. An id of
    // 40000 is above 32767, the largest signed 16-bit value.
    const Case kCases[] = {
        {"too few values", "fl {\r\n ff 0,0,0,1,0,0,0,1\r\n}\r\n"},
        {"too many values", "nr 0\r\nfl {\r\n ff 0,0,0,1,0,0,0,1,0,5\r\n}\r\n"},
        {"UV values missing", "uvMa 1,1\r\nnr 0\r\nfl {\r\n ff 0,0,0,1,0,0,0,1,0\r\n}\r\n"},
        {"negative UV space id", "uvls {\r\n uvif {\r\n  id -1\r\n }\r\n}\r\n"},
        {"huge UV space id", "uvls {\r\n uvif {\r\n  id 2000000000\r\n }\r\n}\r\n"},
        {"facet id past 16 bits",
         "nr 0\r\nfl {\r\n ff 0,0,0,1,0,0,0,1,0\r\n}\r\nidls {\r\n id 40000\r\n}\r\n"},
        {"negative facet id", "nr 0\r\nfl {\r\n ff 0,0,0,1,0,0,0,1,0\r\n}\r\nidls {\r\n id -2\r\n}\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TMeshPrimitive mesh;
        EXPECT_FAILURE(ReadMeshBody(mesh, c.body), -36);
        // The uvMa case may leave the one space it made before failing. For the huge id this shows
        // that the array was not grown before the id was refused.
        EXPECT_LE(mesh.GetNbrUVSpace(), 1) << c.name;
    }
}

TEST(TMeshPrimitive, FacetIdsBeyondTheFacetsAreIgnored) {
    TMeshPrimitive mesh;
    // The first id, 3, goes to the only facet. Ids 4 and 5 have no facet to go to, and reading
    // carries on without an error.
    ReadMeshBody(
        mesh,
        "nr 0\r\nangl 0\r\nfl {\r\n ff 0,0,0,1,0,0,0,1,0\r\n}\r\nidls {\r\n id 3\r\n id 4\r\n id 5\r\n}\r\n");
    ASSERT_EQ(1, mesh.GetFacetCount());
    EXPECT_EQ(3, mesh.GetFacet(1).uvSpace);
}

TEST(TMeshPrimitive, CloneCopiesFacetsUVSpacesAndSettings) {
    auto* mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
    ASSERT_NE(nullptr, mesh);
    mesh->SetNormalsStored(false);
    mesh->SetSmoothingAngle(12);
    // Id 2 makes three UV spaces, which is the count expected of the clone.
    mesh->SetUVSpaceInfo({2, {1, 1}, {3, 3}, 1, 1});
    mesh->AddFacet(MakeFacet({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, 2));
    mesh->SetFidelity(3);
    auto* clone = static_cast<TMeshPrimitive*>(mesh->Clone(0));
    // A clone made with mode 0 keeps the unique id of its source.
    EXPECT_EQ(mesh->GetUniqueId(), clone->GetUniqueId());
    EXPECT_FALSE(clone->GetNormalsStored());
    EXPECT_EQ(12, clone->GetSmoothingAngle());
    EXPECT_EQ(3, clone->GetFidelity());
    EXPECT_EQ(3, clone->GetNbrUVSpace());
    ASSERT_EQ(1, clone->GetFacetCount());
    EXPECT_EQ(mesh->GetFacet(1), clone->GetFacet(1));
    BBox3 a, b;
    mesh->GetBoundingBox(a);
    clone->GetBoundingBox(b);
    EXPECT_EQ(a, b);
    // Equal text also covers what is not compared one by one above, such as the ranges and wrap
    // flags of the UV spaces.
    EXPECT_EQ(WrittenMesh(*mesh), WrittenMesh(*clone));
    clone->Release();
    mesh->Release();
}

}  // namespace TMeshPrimitiveTestFile
