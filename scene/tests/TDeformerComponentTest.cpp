// Tests of plug-in deformers, the deformer module table and the deformer family.
#include "scene/TDeformerComponent.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TFacetIterator.h"
#include "scene/TTweener.h"
#include "scene/tests/DeformerTestSupport.h"
#include "scene/tests/FacetTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TDeformerComponentTestFile {

namespace {

using namespace deformer_test;
using node_test::ExpectVectorNear;

// The two triangles split the square along its diagonal from (-1, -1) to (1, 1). Both lie at z =
// 0, so any height in a result comes from bending.
const std::vector<FacetRecord> kSquare = {MakeFacet({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}),
                                          MakeFacet({-1, -1, 0}, {1, 1, 0}, {-1, 1, 0})};

TEST(TDeformerComponent, PlugInWithoutTheDeformerInterfaceFails) {
    DeformerEnvironment environment;
    // The option is cleared before the registry makes the component, so creation itself has to
    // notice the absent interface. The live count of 0 then shows that the rejected object was
    // freed.
    gOptions.deformer = false;
    EXPECT_FAILURE(environment.Registry().NewComponent(kDeformerFamily, kBendDeformer), -1);
    EXPECT_EQ(0, gLivePlugIns);

    DeformerRef deformer(new TDeformerComponent);
    // Even when this call fails, the deformer owns the object it was given, so the test keeps no
    // pointer to it and frees it only through the reset below.
    EXPECT_FAILURE(deformer->SetPlugInObject(static_cast<IComponentMain*>(new TTestDeformerPlugIn(gOptions))),
                   -1);
    EXPECT_EQ(nullptr, deformer->GetDeformerInterface());
    deformer.reset();
    EXPECT_EQ(0, gLivePlugIns) << "the object the deformer was given goes with it";

    // A plug-in whose clones lose the interface: the clone fails and is not left behind.
    gOptions = {};
    gOptions.clonesDeform = false;
    DeformerRef original(environment.New(0.5f));
    ASSERT_NE(nullptr, original);
    EXPECT_FAILURE(original->CloneWithMode(0), -1);
    // The one survivor is the original's object; a clone left behind would make it 2.
    EXPECT_EQ(1, gLivePlugIns);
}

TEST(TDeformerComponent, PlugInBendsPointsNormalsAndBoxesAndHearsTheNodesBox) {
    DeformerEnvironment environment;
    DeformerRef deformer(environment.New(0.5f));
    ASSERT_NE(nullptr, deformer);
    ASSERT_NE(nullptr, deformer->GetDeformerInterface());

    Vector3 moved;
    // With a strength of 0.5, z becomes 3 + 0.5 * (1 + 4) = 5.5, while x and y stay as they are.
    deformer->DeformPoint({1, 2, 3}, moved);
    EXPECT_EQ((Vector3{1, 2, 5.5f}), moved);

    const BBox3 box{{-1, 1, 0}, {2, 3, 1}};
    // The box reaches the plug-in exactly once and also sets the deformer's size: 3 is the longest
    // of its sides 3, 2 and 1.
    deformer->SetDeformerBox(box);
    ASSERT_EQ(1u, gRecord.boxesSet.size());
    EXPECT_EQ(box, gRecord.boxesSet[0]);
    EXPECT_EQ(3.0f, deformer->GetSize());

    // x^2 runs over 0..4 and y^2 over 1..9: z widens by 0.5 * (0 + 1) and 0.5 * (4 + 9).
    BBox3 bent;
    // The lowest z lies inside the x range, not at a corner, because x runs through 0. Bending
    // only the corners would give 0.5 * (1 + 1) = 1 as the minimum instead of 0.5.
    deformer->DeformBox(box, bent);
    EXPECT_EQ((BBox3{{-1, 1, 0.5f}, {2, 3, 7.5f}}), bent);

    // The plane z = 0 bends into z = (x^2 + y^2) / 2, whose normal at (1, 0) is (-1, 0, 1) / sqrt 2.
    Vector3 point, normal;
    // The point must match to 1e-6 but the normal only to 2e-2, which leaves room for a normal
    // that is approximated.
    deformer->DeformPointAndNormal({1, 0, 0}, point, {0, 0, 1}, normal);
    ExpectVectorNear({1, 0, 0.5f}, point, 1e-6f);
    const float s = std::sqrt(0.5f);
    ExpectVectorNear({-s, 0, s}, normal, 2e-2f);
}

TEST(TDeformerComponent, PlugInMeshIsTakenWhenTheDeformerDoesTheJob) {
    MeshHolder given;
    // At z = 7 this triangle can't be mistaken for the bent square, whose heights run from 0 to 2
    // at strength 1.
    given.mesh = MeshOf({MakeFacet({0, 0, 7}, {1, 0, 7}, {0, 1, 7})});
    MeshRecord malformed = given.mesh;
    // The stream still names three vertices while the record now counts one, so its indices run
    // past the end.
    malformed.vertexCount = 1;
    // Each case pairs the plug-in's answer to the whole mesh with the mesh it hands back. S_OK
    // means the mesh is taken after a check, and E_NOTIMPL returns the job to the host.
    struct Case {
        const char* name;
        HRESULT answer;
        MeshRecord mesh;
        int16_t failure; // 0: none
    };
    const Case cases[] = {
        {"the plug-in's mesh", S_OK, given.mesh, 0},
        {"a malformed mesh", S_OK, malformed, -1},
        {"left to the host", E_NOTIMPL, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeformerEnvironment environment;
        gOptions.facetsAnswer = c.answer;
        gOptions.mesh = c.mesh;
        DeformerRef deformer(environment.New(1));
        MeshHolder in, out;
        in.mesh = MeshOf(kSquare);
        if (c.failure) {
            // A rejected mesh must not leak into the output, which stays without vertices.
            EXPECT_FAILURE(deformer->DeformFacets(0.1f, in.mesh, out.mesh), c.failure);
            EXPECT_EQ(nullptr, out.mesh.vertices);
            continue;
        }
        deformer->DeformFacets(0.1f, in.mesh, out.mesh);
        EXPECT_EQ(std::vector<float>{0.1f}, gRecord.meshTolerances) << "the whole job is offered first";
        if (c.answer == S_OK) {
            // The plug-in's mesh is taken as it is, so the host must not have bent a single point
            // itself.
            EXPECT_EQ(FacetsOf(given.mesh), FacetsOf(out.mesh));
            EXPECT_EQ(0, gRecord.pointsDeformed);
        } else {
            // The check takes each vertex's flat x and y from its uv, so refinement has to carry
            // uv along with the points. At the corner (1, 1), for example, the height must be 1 +
            // 1 = 2.
            EXPECT_GT(out.mesh.facetCount, 2) << "the host refines the bent square";
            for (const FacetRecord& f : FacetsOf(out.mesh))
                for (const FacetVertex& v : f.vertex)
                    EXPECT_NEAR(Bent({v.uv.x, v.uv.y, 0}, 1).z, v.position.z, 1e-5f);
        }
    }
}

TEST(TDeformerComponent, ClonesDeformThroughTheirOwnObjectOrShareItInModeTwo) {
    DeformerEnvironment environment;
    DeformerRef original(environment.New(0.5f));
    ASSERT_NE(nullptr, original);
    // The box is set before cloning so that the copies have something to inherit; the size of 4
    // follows from its x side.
    original->SetDeformerBox({{0, 0, 0}, {4, 1, 1}});
    // In mode 0 the copy gets an interface of its own, in mode 2 it holds the same pointer as the
    // original. The remaining checks must hold in both modes, so IsSameDeformer can't rest on
    // comparing pointers.
    for (int16_t mode : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        DeformerRef copy(static_cast<TDeformerComponent*>(original->CloneWithMode(mode)));
        ASSERT_NE(nullptr, copy->GetDeformerInterface());
        EXPECT_EQ(mode == 2, copy->GetDeformerInterface() == original->GetDeformerInterface());
        EXPECT_EQ(original->GetDeformerBox(), copy->GetDeformerBox());
        EXPECT_EQ(4.0f, copy->GetSize());
        EXPECT_TRUE(original->IsSameDeformer(copy.get()));
        Vector3 a, b;
        // Both must lift the point by 0.5 * (4 + 1) = 2.5; a clone that lost its strength would
        // differ.
        original->DeformPoint({2, 1, 0}, a);
        copy->DeformPoint({2, 1, 0}, b);
        EXPECT_EQ(a, b);
    }
}

// These two are told apart by address alone and are not called.
void DeformerEntryA() {}
void DeformerEntryB() {}

TEST(TDeformerModule, ResolvesEachEntryByItsNameAndForgetsThemWhenDisposed) {
    TDeformerModule table(nullptr);
    table.AddFunction(&DeformerEntryA, "DeformPoint");
    table.AddFunction(&DeformerEntryB, "SetBox");
    // Names are matched with regard to case, so this one resolves nothing and the DeformFacets
    // entry keeps the stub.
    table.AddFunction(&DeformerEntryB, "deformfacets");
    table.Resolve();
    // The loop covers the whole table, because an entry without a matching function must hold the
    // stub rather than null.
    for (int entry = 0; entry < TDeformerModule::kEntryCount; ++entry) {
        const auto e = static_cast<TDeformerModule::Entry>(entry);
        PlugInFunction expected = &MissingCallbackStub;
        if (e == TDeformerModule::kDeformPoint) expected = &DeformerEntryA;
        if (e == TDeformerModule::kSetBox) expected = &DeformerEntryB;
        EXPECT_EQ(expected, table.GetEntry(e)) << TDeformerModule::EntryName(e);
    }
    EXPECT_STREQ("DeformPatches", TDeformerModule::EntryName(TDeformerModule::kDeformPatches));
    // After disposal a resolved entry goes back to the stub, so the table no longer hands out the
    // function that was added.
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(TDeformerModule::kDeformPoint));
}

TEST(RegisterDeformerFamily, AnimationFamiliesRegisterTheDeformerFamily) {
    // This list of family names comes before the environment's own.
    const std::vector<std::string> names = {"1", "2", "3", "4", "5", "6", "Deformers"};
    anim_test::AnimationEnvironment environment(anim_test::AnimationEnvironment::Engine::None,
                                                {{'STR#', 9340, resource_test::StringList(names)}});
    RegisterAnimationFamilies(environment.Registry());
    TComponentFamily* family = environment.Registry().FindFamily(kDeformerFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Deformers", family->name);
    EXPECT_EQ(kNoComponent, family->defaultID);
    EXPECT_EQ(1u, family->reserved);
    ASSERT_NE(nullptr, family->functionTableFactory);
    TPlugInFunctionTable* table = family->functionTableFactory(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TDeformerModule*>(table));
    // The two factories hand over ownership differently: the table is deleted, while the instance
    // below is given back with Release.
    delete table;
    ASSERT_NE(nullptr, family->instanceFactory);
    TExternalComponent* instance = family->instanceFactory();
    EXPECT_NE(nullptr, dynamic_cast<TDeformerComponent*>(instance));
    instance->Release();
}

} // namespace

}  // namespace TDeformerComponentTestFile
