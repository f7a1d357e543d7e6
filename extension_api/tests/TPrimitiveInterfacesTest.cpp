// The primitive interfaces, the primitive class factory and the outline drawn through IOutline.
#include "extension_api/TPrimitiveInterfaces.h"

#include "extension_api/ExtensionAPI.h"
#include "extension_api/PrimitiveClassFactory.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/IMaster.h"
#include "interfaces/IScene.h"
#include "interfaces/NativeWrappers.h"
#include "platform/com/ComHeld.h"
#include "scene/PatchSubdivision.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/tests/PrimitivePlugInTestSupport.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TPrimitiveInterfacesTestFile {

namespace {

/// How many interface objects natives deleted while a fixture ran.
int gDestroyedObjects = 0;

/// The extension interfaces with the scene's and the primitives' makers; deletions counted.
class PrimitiveInterfaces : public ::testing::Test {
protected:
    // The hooks are saved before anything is installed, so TearDown can restore them whatever the
    // steps after it change.
    void SetUp() override {
        fSavedHooks = gNativeWrapperHooks;
        InstallExtensionAPI();
        InstallSceneInterfaces();
        InstallPrimitiveInterfaces();
        gDestroyedObjects = 0;
        // Set after the Install calls so that none of them can replace it. It counts and then
        // still deletes the object, so lifetimes stay as they are without the hook. A lambda
        // without captures is needed for a plain function pointer, hence the global counter.
        gNativeWrapperHooks.destroy = [](IUnknown* object) {
            ++gDestroyedObjects;
            DeleteInterfaceWrapper(object);
        };
    }
    void TearDown() override {
        SetPrimitiveClassFactory(nullptr);
        gNativeWrapperHooks = fSavedHooks;
    }

    /// A new primitive of `classId` through the factory, as its interface `Interface`.
    template <class Interface>
    TComHeld<Interface> Make(const CLSID& classId, const IID& iid) {
        // The result comes back as void pointer and is cast unchecked, so Interface must be the
        // type that iid names or IUnknown. The holder takes over the reference from the factory
        // without adding one, which is why the tests read a count of 1 after Make.
        void* object = nullptr;
        EXPECT_EQ(S_OK, NewHostObjectByClassId(classId, nullptr, 1, iid, &object));
        return TComHeld<Interface>(static_cast<Interface*>(object));
    }

    TNativeWrapperHooks fSavedHooks;
};

/// The native behind an interface.
template <class Native>
Native* NativeOf(IUnknown* object) {
    // The cast is unchecked, so the caller must know the native class. NativeOf<void> serves where
    // only the identity of two natives is compared.
    return static_cast<Native*>(QueryNativeObject(object));
}

/// The primitive's count, read without changing it.
ULONG CountOf(IUnknown* object) {
    // Release returns the count after its decrement, which equals the count before the AddRef. The
    // caller must hold a reference already.
    object->AddRef();
    return object->Release();
}

// The second member is fixed and the third is taken from x and y, so two vertices built from the
// same coordinates are equal in every member. The degenerate facet test relies on this.
FacetVertex Vertex(float x, float y, float z) {
    return {{x, y, z}, {0, 0, 1}, {x, y}};
}

FacetRecord Facet(FacetVertex a, FacetVertex b, FacetVertex c) {
    FacetRecord facet;
    facet.vertex[0] = a, facet.vertex[1] = b, facet.vertex[2] = c;
    return facet;
}

// The class factory -------------------------------------------------------------------------------

TEST_F(PrimitiveInterfaces, AMeshAskedForAnInterfaceItLacksIsRefusedAndLeavesNoMeshBehind) {
    // Starts as a non-null value, so the null expected below shows that a refused request clears
    // the caller's pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, NewHostObjectByClassId(CLSID_MeshPrimitive, nullptr, 1, IID_IScene, &object));
    EXPECT_EQ(nullptr, object);
    // The mesh went with its three interface objects (master, primitive, mesh).
    EXPECT_EQ(3, gDestroyedObjects);
}

TEST_F(PrimitiveInterfaces, TheFactoryRefusesAggregationOutOfProcessAndOtherClasses) {
    // Any live object will do as the outer one; this mesh is used for nothing else in the test.
    TComHeld<IMeshPrimitive> outer = Make<IMeshPrimitive>(CLSID_MeshPrimitive, IID_IMeshPrimitive);
    const CLSID unknown = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    struct Case {
        const char* name;
        const CLSID* classId;
        IUnknown* outer;
        uint32_t context;
        const IID* iid;
        HRESULT result;
    };
    // Aggregation is refused only when an interface other than IUnknown is asked for, which is
    // COM's rule for an aggregated object. Context 1 is an in-process server and 4 a local server
    // in another process. The three refusals share the code E_NOINTERFACE.
    const Case cases[] = {
        {"aggregated, not IUnknown", &CLSID_MeshPrimitive, outer.Get(), 1, &IID_IMeshPrimitive,
         E_NOINTERFACE},
        {"aggregated as IUnknown", &CLSID_MeshPrimitive, outer.Get(), 1, &IID_IUnknown, S_OK},
        {"out of process", &CLSID_MeshPrimitive, nullptr, 4, &IID_IMeshPrimitive, E_NOINTERFACE},
        {"a node class", &unknown, nullptr, 1, &IID_IUnknown, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, NewHostObjectByClassId(*c.classId, c.outer, c.context, *c.iid, &object));
        // Success and a non-null object must go together: on refusal the initial 1 has to be
        // replaced by null, or the Release below would run on a bad pointer.
        EXPECT_EQ(c.result == S_OK, object != nullptr);
        if (object) static_cast<IUnknown*>(object)->Release();
    }
}

TEST_F(PrimitiveInterfaces, EachClassAnswersItsKindWhoseChainLeadsToTheSamePrimitive) {
    struct Case {
        const char* name;
        const CLSID* classId;
        const IID* kind;
    };
    // The two plug-in classes are asked for IUnknown, while the other five name the interface of
    // their own kind.
    const Case cases[] = {
        {"mesh", &CLSID_MeshPrimitive, &IID_IMeshPrimitive},
        {"poly surface", &CLSID_PolySurface, &IID_IPolySurface},
        {"pab surface", &CLSID_PabSurface, &IID_IPabSurface},
        {"patch surface", &CLSID_PatchSurface, &IID_IPatchSurface},
        {"outline", &CLSID_OutlinePrimitive, &IID_IOutline},
        {"plug-in fmes", &CLSID_FmesPrimitive, &IID_IUnknown},
        {"plug-in sp", &CLSID_SpPrimitive, &IID_IUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each class, so the 3 checked at the end of the pass counts this primitive's
        // objects alone. The inner block makes the holders let go before that check.
        gDestroyedObjects = 0;
        {
            TComHeld<IUnknown> kind = Make<IUnknown>(*c.classId, *c.kind);
            ASSERT_TRUE(kind);
            EXPECT_EQ(1u, CountOf(kind.Get())); // the caller holds the only reference
            // Kind, primitive and master interfaces are separate objects for one native with one
            // shared count. With three holders alive the count is 3, whichever of them it is read
            // through.
            TComHeld<IUnknown> heldPrimitive(QueryComInterface<IUnknown>(kind.Get(), IID_IPrimitive));
            TComHeld<IUnknown> heldMaster(QueryComInterface<IUnknown>(kind.Get(), IID_IMaster));
            ASSERT_TRUE(heldPrimitive);
            ASSERT_TRUE(heldMaster);
            EXPECT_NE(nullptr, NativeOf<TPrimitive>(kind.Get()));
            EXPECT_EQ(NativeOf<void>(kind.Get()), NativeOf<void>(heldPrimitive.Get()));
            EXPECT_EQ(NativeOf<void>(kind.Get()), NativeOf<void>(heldMaster.Get()));
            // Every object counts on the primitive; each answers the others.
            EXPECT_EQ(3u, CountOf(heldMaster.Get()));
            // The way back: from the master's interface the query must reach the kind interface
            // again, on the same native.
            TComHeld<IUnknown> heldBack(QueryComInterface<IUnknown>(heldMaster.Get(), *c.kind));
            ASSERT_TRUE(heldBack);
            EXPECT_EQ(NativeOf<void>(kind.Get()), NativeOf<void>(heldBack.Get()));
        }
        EXPECT_EQ(3, gDestroyedObjects);
    }
}

TEST_F(PrimitiveInterfaces, CreateInstanceOfTheHostServicesMakesPrimitives) {
    THostServices services;
    void* object = nullptr;
    ASSERT_EQ(S_OK, services.CreateInstance(CLSID_MeshPrimitive, nullptr, 1, IID_IMeshPrimitive, &object));
    TComHeld<IMeshPrimitive> mesh(static_cast<IMeshPrimitive*>(object));
    EXPECT_NE(nullptr, NativeOf<TMeshPrimitive>(mesh.Get()));
    // The caller's reference is the only one; the services keep none to the object they made.
    EXPECT_EQ(1u, CountOf(mesh.Get()));
}

TEST_F(PrimitiveInterfaces, APlugInPrimitiveWithoutAPlugInObjectAnswersOnlyTheHostsIdentities) {
    // No plug-in stands behind this primitive, so an unknown identity has nobody to be passed on
    // to and is refused with a cleared pointer. An interface of another kind, such as the mesh
    // one, is refused too.
    TComHeld<IUnknown> plugIn = Make<IUnknown>(CLSID_FmesPrimitive, IID_IUnknown);
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, plugIn->QueryInterface(other, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_NOINTERFACE, plugIn->QueryInterface(IID_IMeshPrimitive, &object));
}

TEST_F(PrimitiveInterfaces, APlugInPrimitivePassesIdentitiesItDoesNotKnowToThePlugInsObject) {
    // The plug-in is run with and without the extra interface, so a query that always succeeds or
    // always fails is caught in one of the two passes.
    for (const bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "with a hit interface" : "without");
        prim_test::PrimitiveEnvironment environment;
        prim_test::gOptions.hit = hit;
        // Created directly and not through the factory, so the test owns the first reference and
        // drops it with Release at the end of the pass. The pointer from GetInterface is borrowed
        // and is not released.
        auto* native = new TPluginPrimitive(prim_test::kTestPrimitive);
        IUnknown* object = native->GetInterface();
        ASSERT_NE(nullptr, object);
        TComHeld<IUnknown> master(QueryComInterface<IUnknown>(object, IID_IMaster));
        ASSERT_TRUE(master);
        // Asked of the plug-in primitive's object or of its master's, through the outer.
        for (IUnknown* asked : {object, master.Get()}) {
            // The answer must follow the plug-in's option. Asking the master's object checks that
            // the query travels from there to the primitive and on to the plug-in.
            TComHeld<IUnknown> answer(QueryComInterface<IUnknown>(asked, IID_PrimitiveHitInterface));
            EXPECT_EQ(hit, bool(answer));
        }
        TComHeld<IUnknown> primitive(QueryComInterface<IUnknown>(object, IID_IPrimitive));
        EXPECT_TRUE(primitive); // the host's own, not the plug-in's
        EXPECT_EQ(NativeOf<void>(object), NativeOf<void>(primitive.Get()));
        // The holders are emptied by hand so that the Release below gives up the last reference
        // held in this pass, while the plug-in environment still exists.
        primitive.Reset();
        master.Reset();
        native->Release();
    }
}

// IPrimitive ---------------------------------------------------------------------------------------

TEST_F(PrimitiveInterfaces, ThePrimitiveHandsOutItsFacetsAndItsTessellation) {
    TComHeld<IMeshPrimitive> mesh = Make<IMeshPrimitive>(CLSID_MeshPrimitive, IID_IMeshPrimitive);
    // Two triangles form a unit square and share the diagonal from (0, 0) to (1, 1): six corners,
    // but four distinct vertices.
    const FacetRecord facets[] = {Facet(Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0)),
                                  Facet(Vertex(0, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0))};
    for (const FacetRecord& facet : facets) ASSERT_EQ(S_OK, mesh->AddFacet(&facet));
    TComHeld<IPrimitive> primitive(QueryComInterface<IPrimitive>(mesh.Get(), IID_IPrimitive));
    ASSERT_TRUE(primitive);

    // A mesh that already holds facets still answers 0 to both questions.
    EXPECT_EQ(0, primitive->IsReady());
    EXPECT_EQ(0, primitive->HasOwnTessellation());
    EXPECT_EQ(E_NOTIMPL, primitive->Reserved4(nullptr, nullptr));
    // Without captures the lambda converts to the plain function pointer the interface takes; the
    // vector travels through the data argument. Facets are copied, so the test does not depend on
    // how long the passed record lives.
    auto collect = [](const FacetRecord* facet, void* data) {
        static_cast<std::vector<FacetRecord>*>(data)->push_back(*facet);
    };
    // Level 0 stands for the call without a level. A mesh hands out its stored facets, so levels 1
    // and 5 must give the same two in the same order.
    for (int32_t level : {0, 1, 5}) {
        std::vector<FacetRecord> seen;
        if (level == 0)
            EXPECT_EQ(S_OK, primitive->ForEachFacet(collect, &seen));
        else
            EXPECT_EQ(S_OK, primitive->ForEachFacetEx(collect, &seen, nullptr, level));
        // Must stop the test on a wrong count, because seen[1] is read next.
        ASSERT_EQ(2u, seen.size()) << level;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(facets[1].vertex[k].position, seen[1].vertex[k].position);
    }

    MeshRecord record;
    // The record is filled by the primitive and freed by the caller with FreeMeshRecord. Shared
    // corners are merged: 2 facets with 6 corners give 4 vertices.
    ASSERT_EQ(S_OK, primitive->Tessellate(0, &record));
    EXPECT_EQ(2, record.facetCount);
    EXPECT_EQ(4, record.vertexCount);
    FreeMeshRecord(record);
    EXPECT_EQ(E_INVALIDARG, primitive->Tessellate(0, nullptr));
    EXPECT_EQ(S_OK, primitive->DropFacets());
}

// IMeshPrimitive ------------------------------------------------------------------------------------

TEST_F(PrimitiveInterfaces, AFacetWithTwoEqualVerticesIsNotAdded) {
    TComHeld<IMeshPrimitive> mesh = Make<IMeshPrimitive>(CLSID_MeshPrimitive, IID_IMeshPrimitive);
    const FacetRecord good = Facet(Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0));
    // The equal pairs are first and second, second and third, then first and third, so a check
    // that skips one of the pairs is caught.
    const FacetRecord degenerate[] = {Facet(Vertex(0, 0, 0), Vertex(0, 0, 0), Vertex(0, 1, 0)),
                                      Facet(Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 0, 0)),
                                      Facet(Vertex(2, 2, 2), Vertex(1, 0, 0), Vertex(2, 2, 2))};
    ASSERT_EQ(S_OK, mesh->AddFacet(&good));
    // A degenerate facet is dropped quietly with S_OK, so a caller learns of it from the facet
    // count and not from the result. A null facet, in contrast, is an error.
    for (const FacetRecord& facet : degenerate) EXPECT_EQ(S_OK, mesh->AddFacet(&facet));
    EXPECT_EQ(1, mesh->GetFacetCount());
    ASSERT_NE(nullptr, mesh->GetFacet(1));
    EXPECT_EQ(good.vertex[1], mesh->GetFacet(1)->vertex[1]);
    EXPECT_EQ(E_INVALIDARG, mesh->AddFacet(nullptr));
}

TEST_F(PrimitiveInterfaces, AFacetPositionOutsideTheMeshIsRefusedAndChangesNothing) {
    TComHeld<IMeshPrimitive> mesh = Make<IMeshPrimitive>(CLSID_MeshPrimitive, IID_IMeshPrimitive);
    // The x of the second vertex is 1, 2 or 3 and serves as a label, so that the checks after the
    // deletion can tell which facets are left.
    for (float x : {1.0f, 2.0f, 3.0f}) {
        const FacetRecord facet = Facet(Vertex(0, 0, 0), Vertex(x, 0, 0), Vertex(0, x, 0));
        ASSERT_EQ(S_OK, mesh->AddFacet(&facet));
    }
    // Valid positions are 1 to 3, so 0 and 4 are the nearest ones outside. INT32_MIN would
    // overflow if 1 were subtracted before the range check.
    for (int32_t position : {0, -1, 4, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(nullptr, mesh->GetFacet(position));
        EXPECT_EQ(E_INVALIDARG, mesh->DeleteFacet(position));
        EXPECT_EQ(3, mesh->GetFacetCount());
    }
    // Positions count from 1: deleting the second leaves the first and the third.
    EXPECT_EQ(S_OK, mesh->DeleteFacet(2));
    ASSERT_EQ(2, mesh->GetFacetCount());
    // The former third facet has moved up to position 2, so positions held across a deletion no
    // longer name the same facet.
    EXPECT_EQ(1.0f, mesh->GetFacet(1)->vertex[1].position.x);
    EXPECT_EQ(3.0f, mesh->GetFacet(2)->vertex[1].position.x);
}

TEST_F(PrimitiveInterfaces, TheMeshsUVSpacesFollowTheModeAndTheRecords) {
    TComHeld<IMeshPrimitive> mesh = Make<IMeshPrimitive>(CLSID_MeshPrimitive, IID_IMeshPrimitive);
    auto* native = NativeOf<TMeshPrimitive>(mesh.Get());
    // Setting the mode with 1 as its second argument leaves the mesh with one UV space, although
    // no space record has been given yet.
    EXPECT_EQ(S_OK, mesh->SetUVMode(7, 1));
    EXPECT_EQ(1, native->GetNbrUVSpace());
    const Vector2 minimum{-1, -2}, maximum{3, 4};
    // The range goes into space 0, as the read of that space shows.
    EXPECT_EQ(S_OK, mesh->SetUVSpaceRange(&minimum, &maximum));
    UVSpaceRecord space;
    EXPECT_EQ(S_OK, mesh->GetUVSpace(0, &space));
    EXPECT_EQ(minimum, space.minimum);
    EXPECT_EQ(maximum, space.maximum);
    // Space ids count from 0, and the number of spaces follows the highest id: a record with id 2
    // raises it from 1 to 3, the skipped id 1 included.
    UVSpaceRecord second;
    second.id = 2;
    second.maximum = {5, 5};
    EXPECT_EQ(S_OK, mesh->SetUVSpaceInfo(&second));
    EXPECT_EQ(3, native->GetNbrUVSpace());
    // Switching UV spaces off brings the reported number down to 0, whatever records were set
    // before.
    EXPECT_EQ(S_OK, mesh->SetUseUVSpace(0));
    EXPECT_EQ(0, native->GetNbrUVSpace());
    EXPECT_EQ(E_INVALIDARG, mesh->SetUVSpaceRange(nullptr, &maximum));
    EXPECT_EQ(E_INVALIDARG, mesh->GetUVSpace(0, nullptr));
}

// Poly and patch surfaces -----------------------------------------------------------------------------

/// Every control point position of a surface, row by row, then every knot.
std::vector<float> SurfaceState(const TSurfacePrimitive& surface) {
    // Used as a snapshot: comparing two of them shows that a refused call left the surface as it
    // was. The surface needs its size first, so callers take it after SetSize.
    std::vector<float> state;
    for (int32_t row = 0; row < surface.GetRowCount(); ++row)
        for (int32_t column = 0; column < surface.GetColumnCount(); ++column) {
            const float* point = surface.GetPointAt(column, row);
            // The point size is in bytes, so dividing by the size of a float copies the whole
            // point. For a poly surface that is six floats, position and normal, so changes to
            // normals show as well.
            state.insert(state.end(), point, point + surface.GetPointSize() / int32_t(sizeof(float)));
        }
    // The bound is inclusive because an axis has one knot more than it has patches: 3 patches have
    // knots 0 to 3.
    for (int32_t k = 0; k <= surface.GetPatchCountU(); ++k) state.push_back(surface.GetUKnot(k));
    for (int32_t k = 0; k <= surface.GetPatchCountV(); ++k) state.push_back(surface.GetVKnot(k));
    return state;
}

TEST_F(PrimitiveInterfaces, PolySurfacePointsAreWrittenAndReadAtTheirGridPosition) {
    TComHeld<IPolySurface> poly = Make<IPolySurface>(CLSID_PolySurface, IID_IPolySurface);
    auto* native = NativeOf<TPolySurfacePrimitive>(poly.Get());
    // The sizes count patches, 2 along u and 3 along v; the last two arguments say whether u and v
    // are closed.
    ASSERT_EQ(S_OK, poly->SetSize(2, 3, 1, 0));
    EXPECT_TRUE(native->IsClosedU());
    EXPECT_FALSE(native->IsClosedV());
    const Vector3 position{1, 2, 3}, normal{0, 1, 0};
    // u selects the column and v the row, so (2, 1) here is the point that GetPointAt(2, 1)
    // returns. Indexes run up to and including the patch count.
    ASSERT_EQ(S_OK, poly->SetControlPoint(2, 1, &position, &normal));
    const Vector3 moved{4, 5, 6};
    ASSERT_EQ(S_OK, poly->SetControlPoint(2, 1, &moved, nullptr)); // the normal stays
    // A poly surface point is stored as two vectors in a row, the position and then the normal.
    const auto* stored = reinterpret_cast<const Vector3*>(native->GetPointAt(2, 1));
    EXPECT_EQ(moved, stored[0]);
    EXPECT_EQ(normal, stored[1]);
    Vector3 readPosition, readNormal;
    ASSERT_EQ(S_OK, poly->GetControlPoint(2, 1, &readPosition, &readNormal));
    EXPECT_EQ(moved, readPosition);
    EXPECT_EQ(normal, readNormal);
    // v = 3 is the last valid row of 3 patches. The normal's pointer may be null when only the
    // position is wanted.
    EXPECT_EQ(S_OK, poly->GetControlPoint(0, 3, &readPosition, nullptr));
}

TEST_F(PrimitiveInterfaces, AControlPointOutsideTheGridIsRefusedAndChangesNothing) {
    TComHeld<IPolySurface> poly = Make<IPolySurface>(CLSID_PolySurface, IID_IPolySurface);
    auto* native = NativeOf<TPolySurfacePrimitive>(poly.Get());
    const Vector3 position{7, 8, 9};
    Vector3 untouched{-1, -1, -1};
    // Without a grid every point is outside.
    EXPECT_EQ(E_INVALIDARG, poly->SetControlPoint(0, 0, &position, nullptr));
    EXPECT_EQ(E_INVALIDARG, poly->GetControlPoint(0, 0, &untouched, nullptr));
    // 2 by 3 patches have points 0 to 2 along u and 0 to 3 along v, so {3, 0} and {0, 4} below lie
    // just one step outside.
    ASSERT_EQ(S_OK, poly->SetSize(2, 3, 0, 0));
    const std::vector<float> before = SurfaceState(*native);
    const struct {
        int32_t u, v;
    } outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 4}, {3, 4}, {INT32_MAX, 0}, {0, INT32_MIN}};
    for (const auto& at : outside) {
        SCOPED_TRACE(testing::Message() << at.u << ", " << at.v);
        EXPECT_EQ(E_INVALIDARG, poly->SetControlPoint(at.u, at.v, &position, &position));
        EXPECT_EQ(E_INVALIDARG, poly->GetControlPoint(at.u, at.v, &untouched, &untouched));
    }
    EXPECT_EQ(before, SurfaceState(*native));
    // A refused read must not write to the caller's vectors; untouched was passed for both
    // position and normal.
    EXPECT_EQ((Vector3{-1, -1, -1}), untouched);
    EXPECT_EQ(E_INVALIDARG, poly->SetControlPoint(0, 0, nullptr, nullptr));
}

TEST_F(PrimitiveInterfaces, AKnotIsSetOnlyAtItsIndexOnItsAxis) {
    using Setter = HRESULT (*)(IUnknown * surface, int32_t index, float value);
    // The u flag names the axis whose knot is expected to change; the test then requires the other
    // axis to keep its values.
    struct Case {
        const char* name;
        const CLSID* classId;
        const IID* iid;
        Setter set;
        bool u;
    };
    // The two interfaces declare their setters separately, so each lambda casts back from IUnknown
    // to the right one. The cast is unchecked: iid and lambda in a row must belong together.
    const Case cases[] = {
        {"poly u", &CLSID_PolySurface, &IID_IPolySurface,
         [](IUnknown* s, int32_t i, float x) { return static_cast<IPolySurface*>(s)->SetUKnot(i, x); }, true},
        {"poly v", &CLSID_PolySurface, &IID_IPolySurface,
         [](IUnknown* s, int32_t i, float x) { return static_cast<IPolySurface*>(s)->SetVKnot(i, x); },
         false},
        {"patch u", &CLSID_PatchSurface, &IID_IPatchSurface,
         [](IUnknown* s, int32_t i, float x) { return static_cast<IPatchSurface*>(s)->SetUKnot(i, x); },
         true},
        {"patch v", &CLSID_PatchSurface, &IID_IPatchSurface,
         [](IUnknown* s, int32_t i, float x) { return static_cast<IPatchSurface*>(s)->SetVKnot(i, x); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComHeld<IUnknown> surface = Make<IUnknown>(*c.classId, *c.iid);
        auto* native = NativeOf<TSurfacePrimitive>(surface.Get());
        // Degrees and point size are passed back as they are, so only the grid changes. Sizing
        // through the common native base lets one line serve both kinds of surface.
        native->SetSize(3, 3, native->GetDegreeU(), native->GetDegreeV(), native->GetPointSize());
        // Knots are 10 to 13 along u and 20 to 23 along v. As no value occurs twice, a write to
        // the wrong index or axis shows up.
        for (int32_t k = 0; k <= 3; ++k)
            native->SetUKnot(k, float(10 + k)), native->SetVKnot(k, float(20 + k));
        ASSERT_EQ(S_OK, c.set(surface.Get(), 2, 99));
        for (int32_t k = 0; k <= 3; ++k) {
            EXPECT_EQ(c.u && k == 2 ? 99 : float(10 + k), native->GetUKnot(k)) << k;
            EXPECT_EQ(!c.u && k == 2 ? 99 : float(20 + k), native->GetVKnot(k)) << k;
        }
        const std::vector<float> before = SurfaceState(*native);
        // With 3 patches the valid indexes are 0 to 3, so 4 is the first one past the end.
        for (int32_t index : {-1, 4, INT32_MAX})
            EXPECT_EQ(E_INVALIDARG, c.set(surface.Get(), index, 5)) << index;
        EXPECT_EQ(before, SurfaceState(*native));
    }
}

TEST_F(PrimitiveInterfaces, KnotsAreReadAtTheirIndexAndResetToUniform) {
    TComHeld<IPolySurface> poly = Make<IPolySurface>(CLSID_PolySurface, IID_IPolySurface);
    auto* native = NativeOf<TPolySurfacePrimitive>(poly.Get());
    float value = -7;
    EXPECT_EQ(E_INVALIDARG, poly->GetUKnot(0, &value)); // no grid, no knots
    ASSERT_EQ(S_OK, poly->SetSize(4, 2, 0, 0));
    // Marks the knots as computed, so that the cleared flag after ResetKnots is a real change and
    // not the initial state.
    native->ComputeKnots(); // chord lengths (all points at the origin): marked computed
    ASSERT_EQ(S_OK, poly->SetUKnot(1, 0.5f));
    ASSERT_EQ(S_OK, poly->GetUKnot(1, &value));
    EXPECT_EQ(0.5f, value);
    value = -7;
    // Along v there are 2 patches and so knots 0 to 2, which makes 3 the first index outside. The
    // refused reads leave value at -7.
    EXPECT_EQ(E_INVALIDARG, poly->GetVKnot(3, &value));
    EXPECT_EQ(E_INVALIDARG, poly->GetVKnot(-1, &value));
    EXPECT_EQ(-7, value);
    EXPECT_EQ(E_INVALIDARG, poly->GetUKnot(0, nullptr));

    ASSERT_EQ(S_OK, poly->ResetKnots());
    EXPECT_FALSE(native->GetKnotsComputed());
    // Uniform knots are the index divided by the patch count: 1/4 = 0.25 replaces the 0.5 set
    // above. These fractions are exact in binary, so comparing without a tolerance is sound.
    const float u[] = {0, 0.25f, 0.5f, 0.75f, 1}, v[] = {0, 0.5f, 1};
    for (int32_t k = 0; k <= 4; ++k) EXPECT_EQ(u[k], native->GetUKnot(k)) << k;
    for (int32_t k = 0; k <= 2; ++k) EXPECT_EQ(v[k], native->GetVKnot(k)) << k;
}

TEST_F(PrimitiveInterfaces, SmoothNormalsOfAFlatGridPointUp) {
    TComHeld<IPolySurface> poly = Make<IPolySurface>(CLSID_PolySurface, IID_IPolySurface);
    auto* native = NativeOf<TPolySurfacePrimitive>(poly.Get());
    ASSERT_EQ(S_OK, poly->SetSize(2, 2, 0, 0));
    for (int32_t u = 0; u <= 2; ++u)
        for (int32_t v = 0; v <= 2; ++v) {
            const Vector3 position{float(u), float(v), 0};
            ASSERT_EQ(S_OK, poly->SetControlPoint(u, v, &position, nullptr));
        }
    // Both modes are run on the same grid, and the surface must remember the one last used.
    for (uint8_t smooth : {uint8_t{1}, uint8_t{0}}) {
        ASSERT_EQ(S_OK, poly->ComputeNormals(smooth));
        EXPECT_EQ(smooth != 0, native->GetSmoothNormals());
        Vector3 position, normal;
        // The centre point has neighbours on all four sides. In a flat grid its normal must lie
        // along z; the absolute value lets it point either way.
        ASSERT_EQ(S_OK, poly->GetControlPoint(1, 1, &position, &normal));
        EXPECT_FLOAT_EQ(1, std::abs(normal.z)) << int(smooth);
    }
}

TEST_F(PrimitiveInterfaces, GetPatchOfAOneByOnePatchSurfaceGivesItsSixteenControlPoints) {
    TComHeld<IPatchSurface> patch = Make<IPatchSurface>(CLSID_PatchSurface, IID_IPatchSurface);
    auto* native = NativeOf<TPatchSurfacePrimitive>(patch.Get());
    ASSERT_EQ(S_OK, patch->SetSize(1, 1));
    ASSERT_EQ(4, native->GetColumnCount());
    // z is column * 4 + row, a different number from 0 to 15 for each point, so a swap of rows and
    // columns cannot pass unnoticed.
    for (int32_t column = 0; column < 4; ++column)
        for (int32_t row = 0; row < 4; ++row)
            *reinterpret_cast<Vector3*>(native->GetPointAt(column, row)) = {float(column), float(row),
                                                                            float(column * 4 + row)};
    Vector3 points[16];
    ASSERT_EQ(S_OK, patch->GetPatch(0, 0, points));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ((Vector3{float(i), float(j), float(i * 4 + j)}), points[PatchIndex(i, j)]);

    // Written back shifted, read back shifted.
    for (Vector3& point : points) point.z += 100;
    // The point at (3, 3) held 3 * 4 + 3 = 15, so after the shift by 100 the native must hold 115.
    ASSERT_EQ(S_OK, patch->SetPatch(0, 0, points));
    EXPECT_EQ(115, reinterpret_cast<const Vector3*>(native->GetPointAt(3, 3))->z);
}

TEST_F(PrimitiveInterfaces, APatchOutsideTheSurfaceIsRefusedAndChangesNothing) {
    TComHeld<IPatchSurface> patch = Make<IPatchSurface>(CLSID_PatchSurface, IID_IPatchSurface);
    auto* native = NativeOf<TPatchSurfacePrimitive>(patch.Get());
    Vector3 points[16];
    // The same array is the input of the refused writes and the target of the refused reads, so it
    // must still hold the fives at the end.
    for (Vector3& point : points) point = {5, 5, 5};
    EXPECT_EQ(E_INVALIDARG, patch->GetPatch(0, 0, points)); // no grid yet
    ASSERT_EQ(S_OK, patch->SetSize(2, 1));
    const std::vector<float> before = SurfaceState(*native);
    // With 2 by 1 patches the valid ones are (0, 0) and (1, 0). The INT32_MAX pair would overflow
    // if it were turned into a point index before the range check.
    const struct { int32_t u, v; } outside[] = {{2, 0}, {0, 1}, {-1, 0}, {0, -1}, {INT32_MAX, INT32_MAX}};
    for (const auto& at : outside) {
        SCOPED_TRACE(testing::Message() << at.u << ", " << at.v);
        EXPECT_EQ(E_INVALIDARG, patch->SetPatch(at.u, at.v, points));
        EXPECT_EQ(E_INVALIDARG, patch->GetPatch(at.u, at.v, points));
    }
    EXPECT_EQ(before, SurfaceState(*native));
    for (const Vector3& point : points) EXPECT_EQ((Vector3{5, 5, 5}), point);
    // The last valid patch is accepted, so the refusals above come from the indexes and not from
    // the state of the surface.
    EXPECT_EQ(S_OK, patch->GetPatch(1, 0, points));
    EXPECT_EQ(E_INVALIDARG, patch->GetPatch(1, 0, nullptr));
}

TEST_F(PrimitiveInterfaces, PabPatchesAreAddedWithTheirUVSpaces) {
    TComHeld<IPabSurface> pab = Make<IPabSurface>(CLSID_PabSurface, IID_IPabSurface);
    auto* native = NativeOf<TPabSurfacePrimitive>(pab.Get());
    PabPatchRecord record;
    // k / 4 gives x and k % 4 gives y, so point 6 lies at (1, 2, 0).
    for (int k = 0; k < 16; ++k) record.points[k] = {float(k / 4), float(k % 4), 0};
    record.uRange = {0, 1};
    record.vRange = {0, 1};
    // A caller's value in the reserved field must not survive: the stored record, read at position
    // 1 because patches count from 1, holds 0 there.
    record.reserved = 77;
    ASSERT_EQ(S_OK, pab->AddPatch(&record));
    EXPECT_EQ(1, pab->GetPatchCount());
    EXPECT_EQ(0, native->GetPatchRecord(1).reserved);
    EXPECT_EQ(E_INVALIDARG, pab->AddPatch(nullptr));
    // UV spaces are switched on before the range is set, and the range then appears in space 0.
    // Switching them off below brings their number back to 0.
    EXPECT_EQ(S_OK, pab->SetUseUVSpace2(1));
    const Vector2 minimum{0, 0}, maximum{2, 3};
    EXPECT_EQ(S_OK, pab->SetUVSpaceRange(&minimum, &maximum));
    UVSpaceRecord space;
    EXPECT_EQ(S_OK, pab->GetUVSpace(0, &space));
    EXPECT_EQ(maximum, space.maximum);
    EXPECT_EQ(S_OK, pab->SetUseUVSpace(0));
    EXPECT_EQ(0, native->GetNbrUVSpace());
}

// IOutline --------------------------------------------------------------------------------------------

TEST_F(PrimitiveInterfaces, ASquareDrawnThroughTheOutlineTessellatesIntoTwoTriangles) {
    TComHeld<IOutline> outline = Make<IOutline>(CLSID_OutlinePrimitive, IID_IOutline);
    auto* native = NativeOf<TOutlinePrimitive>(outline.Get());
    const Vector2 corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The calls nest: outline, then group, then path, each closed in the reverse order. The
    // drawing is examined only after EndOutline.
    ASSERT_EQ(S_OK, outline->BeginOutline());
    ASSERT_EQ(S_OK, outline->BeginFilledGroup());
    ASSERT_EQ(S_OK, outline->BeginPath(&corners[0]));
    // The last line returns to the first corner. That makes four segments from four corners, and
    // the path counts as closed because it ends where it began.
    for (const Vector2& corner : {corners[1], corners[2], corners[3], corners[0]})
        ASSERT_EQ(S_OK, outline->LineTo(&corner));
    ASSERT_EQ(S_OK, outline->EndPath());
    ASSERT_EQ(S_OK, outline->EndFilledGroup());
    ASSERT_EQ(S_OK, outline->EndOutline());

    // The drawing: one filled group holding one closed path of four segments.
    TShapeDocument* drawing = native->GetOutline();
    ASSERT_NE(nullptr, drawing);
    // One child proves that the group was added once. Children count from 1, hence GetChild(1)
    // here and for the path inside the group.
    ASSERT_EQ(1, drawing->GetRoot().CountChildren());
    auto* group = dynamic_cast<TShapeGroup*>(drawing->GetRoot().GetChild(1));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(kDrawCompoundPath, group->GetFillMode().type);
    ASSERT_EQ(1, group->CountChildren());
    auto* path = dynamic_cast<TPathShape*>(group->GetChild(1));
    ASSERT_NE(nullptr, path);
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(4, path->CountSegments());
    // A line width of 0 means the filled path gets no outline stroke of its own.
    TDrawStyle style;
    path->GetStyle(style);
    EXPECT_EQ(0, style.width);

    // The primitive took its bounds from the finished drawing.
    BBox3 box;
    // The corners lie in the plane z = 0, so the box runs from (0, 0, 0) to (10, 10, 0) and has no
    // depth.
    native->GetBoundingBox(box);
    EXPECT_EQ((Vector3{0, 0, 0}), box.minimum);
    EXPECT_EQ((Vector3{10, 10, 0}), box.maximum);

    TComHeld<IPrimitive> primitive(QueryComInterface<IPrimitive>(outline.Get(), IID_IPrimitive));
    ASSERT_TRUE(primitive);
    std::vector<FacetRecord> facets;
    // The facets are asked for through IPrimitive, which is reached by a query on the outline's
    // interface. A filled square needs just two triangles.
    ASSERT_EQ(S_OK, primitive->ForEachFacet(
                        [](const FacetRecord* facet, void* data) {
                            static_cast<std::vector<FacetRecord>*>(data)->push_back(*facet);
                        },
                        &facets));
    EXPECT_EQ(2u, facets.size());
}

TEST_F(PrimitiveInterfaces, ANewOutlineReplacesTheOldAndCurvesMakeCubicSegments) {
    TComHeld<IOutline> outline = Make<IOutline>(CLSID_OutlinePrimitive, IID_IOutline);
    auto* native = NativeOf<TOutlinePrimitive>(outline.Get());
    const Vector2 a{0, 0}, b{4, 0}, c1{5, 1}, c2{5, 3}, d{4, 4};
    // The same drawing is made twice. If BeginOutline added to the old drawing, the root would
    // hold two groups afterwards and not one.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(S_OK, outline->BeginOutline());
        ASSERT_EQ(S_OK, outline->BeginGroup());
        ASSERT_EQ(S_OK, outline->BeginPath(&a));
        ASSERT_EQ(S_OK, outline->LineTo(&b));
        ASSERT_EQ(S_OK, outline->CurveTo(&c1, &c2, &d));
        ASSERT_EQ(S_OK, outline->EndPath());
        ASSERT_EQ(S_OK, outline->EndGroup());
        ASSERT_EQ(S_OK, outline->EndOutline());
    }
    TShapeGroup& root = native->GetOutline()->GetRoot();
    ASSERT_EQ(1, root.CountChildren());
    auto* group = static_cast<TShapeGroup*>(root.GetChild(1));
    // BeginGroup makes a plain group, whereas BeginFilledGroup makes a compound path.
    EXPECT_EQ(kDrawPlainGroup, group->GetFillMode().type);
    auto* path = static_cast<TPathShape*>(group->GetChild(1));
    // The path starts at (0, 0) and ends at (4, 4), and EndPath adds no closing segment, so two
    // segments remain.
    EXPECT_FALSE(path->IsClosed()); // its ends differ
    ASSERT_EQ(2, path->CountSegments());
    // The handles tell the segment types apart: a line has none, a cubic curve has its two control
    // points c1 and c2.
    EXPECT_EQ(0, path->GetSegment(1)->CountHandles());
    EXPECT_EQ(2, path->GetSegment(2)->CountHandles());
    // No path is open any more, yet a null argument gives E_INVALIDARG and not the missing shape
    // failure, so arguments are checked before the state.
    EXPECT_EQ(E_INVALIDARG, outline->LineTo(nullptr));
    EXPECT_EQ(E_INVALIDARG, outline->BeginPath(nullptr));
    EXPECT_EQ(E_INVALIDARG, outline->CurveTo(&c1, nullptr, &d));
}

TEST_F(PrimitiveInterfaces, OutlineCallsOutOfOrderFailWith1013) {
    TComHeld<IOutline> outline = Make<IOutline>(CLSID_OutlinePrimitive, IID_IOutline);
    const Vector2 point{1, 1};
    // Calls in the wrong order raise a failure, which EXPECT_FAILURE catches, and do not return an
    // HRESULT. A caller that checks results alone would not see them.
    EXPECT_FAILURE(outline->BeginGroup(), kShapeMissingFailure); // no outline yet
    ASSERT_EQ(S_OK, outline->BeginOutline());
    // An outline is open now but BeginPath has not been called. The point is valid, so the failure
    // can come only from the missing path.
    EXPECT_FAILURE(outline->LineTo(&point), kShapeMissingFailure); // no path
    EXPECT_FAILURE(outline->EndPath(), kShapeMissingFailure);
}

} // namespace

}  // namespace TPrimitiveInterfacesTestFile
