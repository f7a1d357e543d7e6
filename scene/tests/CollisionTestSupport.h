// scene/tests/CollisionTestSupport.h - test doubles of the node, object, master and scene
// interfaces offered to extensions: real meshes with a triangle grid as their ray test, placed by
// a matrix, counting references, tessellations and ray tests.
#pragma once

#include "foundation/Failure.h"
#include "interfaces/BBox.h"
#include "interfaces/IMaster.h"
#include "interfaces/IMeshSource.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/RayHit.h"
#include "scene/TIndexedMesh.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TTriangleGrid.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace collision_test {

// Stubs: every operation that the collision test does not call answers E_NOTIMPL or nothing.

class StubSceneNode : public ISceneNode {
public:
    // The stubs that answer E_NOTIMPL leave their out parameters unwritten. A double must
    // therefore override each operation whose output a test relies on.
    HRESULT SetScene(IScene*) override { return E_NOTIMPL; }
    IScene* GetScene() override { return nullptr; }
    HRESULT SetName(const char*) override { return E_NOTIMPL; }
    HRESULT GetName(char*) override { return E_NOTIMPL; }
    // Downward walks need this and GetNextSibling, which TestNode overrides; the remaining
    // directions keep answering null.
    ISceneNode* GetFirstChild() override { return nullptr; }
    ISceneNode* GetLastChild() override { return nullptr; }
    ISceneNode* GetPreviousSibling() override { return nullptr; }
    ISceneNode* GetNextSibling() override { return nullptr; }
    ISceneNode* GetParent() override { return nullptr; }
    ISceneNode* Remove() override { return nullptr; }
    HRESULT InsertFirstChild(ISceneNode*) override { return E_NOTIMPL; }
    HRESULT AppendChild(ISceneNode*) override { return E_NOTIMPL; }
    HRESULT InsertBefore(ISceneNode*) override { return E_NOTIMPL; }
    HRESULT InsertAfter(ISceneNode*) override { return E_NOTIMPL; }
    HRESULT GetTransform(NodeTransformRecord*) override { return E_NOTIMPL; }
    HRESULT SetTransform(const NodeTransformRecord*) override { return E_NOTIMPL; }
    HRESULT GetGlobalTransform(NodeTransformRecord*) override { return E_NOTIMPL; }
    HRESULT SetGlobalTransform(const NodeTransformRecord*) override { return E_NOTIMPL; }
    HRESULT GetHotPoint(Vector3*) override { return E_NOTIMPL; }
    HRESULT SetHotPoint(const Vector3*) override { return E_NOTIMPL; }
    HRESULT CenterHotPointInBox() override { return E_NOTIMPL; }
    HRESULT CenterHotPoint() override { return E_NOTIMPL; }
    HRESULT MoveHotPointGlobal(const Vector3*) override { return E_NOTIMPL; }
    ISceneNode* Clone(uint8_t) override { return nullptr; }
    // IObjectNode has a one-argument function of the same name. TestNode overrides both, so that a
    // node reports the same box through either interface.
    HRESULT GetBoundingBox(BBox3*, int32_t) override { return E_NOTIMPL; }
    HRESULT Changed() override { return E_NOTIMPL; }
    HRESULT InvalidateSubtree() override { return E_NOTIMPL; }
    HRESULT GetAxisScale(Vector3*) override { return E_NOTIMPL; }
    HRESULT SetAxisScale(const Vector3*) override { return E_NOTIMPL; }
    int32_t GetFreedomCount() override { return 0; }
    HRESULT GetFreedomInfo(int32_t, void*, void*) override { return E_NOTIMPL; }
    HRESULT GetGlobalAxes(void*, Vector3*) override { return E_NOTIMPL; }
    HRESULT EvaluateFreedom(int32_t, const Vector3*, void*) override { return E_NOTIMPL; }
    HRESULT RefreshFreedom(int32_t, void*) override { return E_NOTIMPL; }
    HRESULT GetPathName(char*) override { return E_NOTIMPL; }
    HRESULT GetStoredTransform(NodeTransformRecord*) override { return E_NOTIMPL; }
    HRESULT SetTransformKeepingHotPoint(const NodeTransformRecord*) override { return E_NOTIMPL; }
    // TestNode replaces this with its placement, the single source of a test object's position in
    // the world.
    HRESULT GetGlobalMatrix(float*) override { return E_NOTIMPL; }
    HRESULT SetGlobalAxes(const void*, int16_t) override { return E_NOTIMPL; }
    int32_t GetBehaviorCount() override { return 0; }
    IBehavior* GetBehavior(int32_t) override { return nullptr; }
    int32_t HasDeformer() override { return 0; }
    IDeformer* GetDeformer(int32_t) override { return nullptr; }
    int32_t GetDataComponentCount() override { return 0; }
    IUnknown* GetDataObject(int32_t) override { return nullptr; }
    HRESULT Reserved48() override { return E_NOTIMPL; }
    HRESULT RefreshDeformer() override { return E_NOTIMPL; }
    HRESULT InvalidateTransform() override { return E_NOTIMPL; }
    HRESULT Reserved51() override { return E_NOTIMPL; }
    int32_t GetStateFlags() override { return 0; }
    HRESULT GetInstanceMatrices(int32_t*, void**) override { return E_NOTIMPL; }
    HRESULT ReleaseInstanceCache() override { return E_NOTIMPL; }
    ILink* GetLink() override { return nullptr; }
    HRESULT SetLink(ILink*) override { return E_NOTIMPL; }
    HRESULT SetLinkById(uint32_t) override { return E_NOTIMPL; }
    HRESULT SetDeformer(IDeformer*) override { return E_NOTIMPL; }
    HRESULT SetDeformerById(uint32_t) override { return E_NOTIMPL; }
    HRESULT InsertBehavior(IBehavior*, int32_t) override { return E_NOTIMPL; }
    HRESULT InsertBehaviorById(uint32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT RemoveBehavior(int32_t) override { return E_NOTIMPL; }
    IDataComponent* GetDataComponent(int32_t) override { return nullptr; }
    HRESULT InsertDataComponent(IDataComponent*, int32_t) override { return E_NOTIMPL; }
    HRESULT InsertDataComponentById(uint32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT RemoveDataComponent(int32_t) override { return E_NOTIMPL; }

protected:
    // Protected, so that a double cannot be deleted through a stub pointer. The test that declares
    // the double owns it.
    ~StubSceneNode() = default;
};

// Base for the object side of TestNode, which replaces the master, subtype, box, tessellation and
// ray test. A node that is a plain group inherits this class too but does not offer it through
// QueryInterface.
class StubObjectNode : public IObjectNode {
public:
    // No master means no hit interface to ask, so the box pre-test stays in force for such an
    // object.
    IMaster* GetMaster() override { return nullptr; }
    HRESULT SetMaster(IMaster*) override { return E_NOTIMPL; }
    int16_t GetMappingMode() override { return 0; }
    HRESULT GetMappingExtent(int32_t, void*) override { return E_NOTIMPL; }
    HRESULT AddPaintShape(void*, int32_t) override { return E_NOTIMPL; }
    HRESULT GetShadingSummary(void*) override { return E_NOTIMPL; }
    HRESULT Reserved9(int32_t) override { return E_NOTIMPL; }
    HRESULT GetDisplayColors(void*, void*) override { return E_NOTIMPL; }
    // Objects count as shown without any set-up by a test.
    int32_t IsShown() override { return 1; }
    HRESULT GetRenderRecord(int32_t, int16_t*, int16_t*, int32_t, int32_t, int32_t, uint8_t) override {
        return E_NOTIMPL;
    }
    HRESULT GetRenderRecordInRect(int32_t, int16_t*, int16_t*, const float*, int32_t, int32_t) override {
        return E_NOTIMPL;
    }
    int32_t RemoveRenderRecord(int32_t) override { return 0; }
    HRESULT GetTessellationSize(float*) override { return E_NOTIMPL; }
    HRESULT Reserved16(void*, void*) override { return E_NOTIMPL; }
    HRESULT Reserved17(void*, void*, void*, void*, void*) override { return E_NOTIMPL; }
    HRESULT Reserved18(void*, void*, void*, void*, void*) override { return E_NOTIMPL; }
    HRESULT GetBoundingBox(BBox3*) override { return E_NOTIMPL; }
    HRESULT Reserved20(void*) override { return E_NOTIMPL; }
    // 0 means no hit, and neither the range nor the record is touched.
    uint8_t RayHit(const RayQuery*, RayRange*, RayHitRecord*) override { return 0; }
    HRESULT Reserved22(void*, void*) override { return E_NOTIMPL; }
    IMaster* GetRenderMaster() override { return nullptr; }
    HRESULT ForEachFacet(ObjectFacetFunction, void*, uint8_t, float) override { return E_NOTIMPL; }
    HRESULT AddImageShape(int32_t, IUnknown* const*, const void*, int32_t, int32_t, int32_t,
                          int32_t) override {
        return E_NOTIMPL;
    }
    int32_t GetMappingKind() override { return 0; }
    HRESULT SetMappingKind(int16_t) override { return E_NOTIMPL; }
    HRESULT GetMappingMatrix(float*) override { return E_NOTIMPL; }
    HRESULT SetMappingMatrix(const float*) override { return E_NOTIMPL; }
    HRESULT GetURL(char*, int16_t*) override { return E_NOTIMPL; }
    uint32_t GetComponentType() override { return 0; }
    // A subtype that takes part in collisions, in contrast to kObjectSubtypeSceneInstance, which
    // is left out. TestNode starts with the same value but lets a test change it.
    int16_t GetSubtype() override { return kObjectSubtypePrimitiveInstance; }
    HRESULT GetMappingFrame(Vector3*) override { return E_NOTIMPL; }
    int32_t IsSpecial() override { return 0; }
    // Fails without writing the source pointer, so a caller must check the result before using it.
    HRESULT Tessellate(float, IMeshSource**) override { return E_NOTIMPL; }
    HRESULT SetComponentRecord(uint32_t, void*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT FindComponentRecord(uint32_t, void*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT RemoveComponentRecords(uint32_t) override { return E_NOTIMPL; }
    HRESULT GetObjectIndex(int32_t*) override { return E_NOTIMPL; }
    HRESULT ComputeMappingUVAt(uint8_t*, const void*, void*) override { return E_NOTIMPL; }
    int32_t CastsShadows() override { return 0; }
    IUnknown* GetReflectionObject() override { return nullptr; }
    IUnknown* GetRefractionObject() override { return nullptr; }
    uint8_t ComputeMappingUV(int32_t, void*) override { return 0; }
    HRESULT TessellateScaled(float, MeshRecord*) override { return E_NOTIMPL; }
    HRESULT SetCastsShadows(uint8_t) override { return E_NOTIMPL; }
    HRESULT SetShown(uint8_t) override { return E_NOTIMPL; }
    HRESULT SetReflectionFeature(IReflectionFeature*) override { return E_NOTIMPL; }
    HRESULT SetReflectionFeatureById(uint32_t) override { return E_NOTIMPL; }
    IReflectionFeature* GetReflectionFeature() override { return nullptr; }
    HRESULT SetRefractionFeature(IRefractionFeature*) override { return E_NOTIMPL; }
    HRESULT SetRefractionFeatureById(uint32_t) override { return E_NOTIMPL; }
    IRefractionFeature* GetRefractionFeature() override { return nullptr; }

protected:
    ~StubObjectNode() = default;
};

// Stays abstract, as the IUnknown operations are left open; TestMaster adds them together with the
// hit interface.
class StubMaster : public IMaster {
public:
    HRESULT SetName(const char*) override { return E_NOTIMPL; }
    HRESULT GetName(char*) override { return E_NOTIMPL; }
    HRESULT SetSimpleShading(int32_t, int32_t, int32_t, int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT Reserved6(int32_t) override { return S_OK; }
    int16_t GetUVSpaceCount() override { return 0; }
    HRESULT GetUVSpace(int32_t, UVSpaceRecord*) override { return E_NOTIMPL; }
    HRESULT AddPaintShape(void*, int32_t) override { return E_NOTIMPL; }
    IScene* GetScene() override { return nullptr; }
    uint8_t IsEditable() override { return 0; }

protected:
    ~StubMaster() = default;
};

// The group interface is kept apart from the scene node interface. A concrete group must answer a
// query for ISceneNode itself, as TestRootGroup does by passing it to a node.
class StubGroupNode : public IGroupNode {
public:
    HRESULT SetBox(const BBox3*) override { return E_NOTIMPL; }
    HRESULT SetOpen(uint8_t) override { return E_NOTIMPL; }
    HRESULT SetOpenFlag(uint8_t) override { return E_NOTIMPL; }
    uint8_t IsOpen() override { return 0; }
    HRESULT GetInstanceMatrices(int32_t*, void**) override { return E_NOTIMPL; }
    HRESULT ReleaseInstanceCache() override { return E_NOTIMPL; }
    HRESULT RayHit(uint8_t*, const RayQuery*, RayRange*, RayHitRecord*) override { return E_NOTIMPL; }

protected:
    ~StubGroupNode() = default;
};

// Holds no tree, masters or objects. TestScene changes the tree root and leaves the other answers
// alone.
class StubScene : public IScene {
public:
    int32_t GetMasterCount() override { return 0; }
    IMaster* GetMaster(int32_t) override { return nullptr; }
    IMaster* FindMaster(const char*) override { return nullptr; }
    HRESULT AddMaster(IMaster*) override { return E_NOTIMPL; }
    HRESULT RemoveMaster(IMaster*) override { return E_NOTIMPL; }
    HRESULT NotifyInstances(IMaster*) override { return E_NOTIMPL; }
    // Null stands for a scene without a tree, a case that the scene-wide collision test has to
    // accept.
    IGroupNode* GetTreeRoot() override { return nullptr; }
    HRESULT SetTreeRoot(ISceneNode*) override { return E_NOTIMPL; }
    HRESULT CreateTreeRoot() override { return E_NOTIMPL; }
    ISceneNode* FindNode(const char*) override { return nullptr; }
    int32_t GetObjectCount() override { return 0; }
    IObjectNode* GetObject(int32_t) override { return nullptr; }
    int32_t GetLightCount() override { return 0; }
    ILightNode* GetLight(int32_t) override { return nullptr; }
    int32_t GetCameraCount() override { return 0; }
    ICameraNode* GetCamera(int32_t) override { return nullptr; }
    HRESULT SetImageSize(int32_t, int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT GetImageSize(int32_t*, int32_t*, float*) override { return E_NOTIMPL; }
    HRESULT CreateDefaultCamera(uint32_t, uint8_t) override { return E_NOTIMPL; }
    ICameraNode* GetRenderCamera() override { return nullptr; }
    HRESULT SetDefaultCamera(ICameraNode*) override { return E_NOTIMPL; }
    int32_t GetTime(float*) override { return 0; }
    HRESULT GetCameraFrame(void*, float*) override { return E_NOTIMPL; }
    HRESULT GetDocumentPath(char*) override { return E_NOTIMPL; }
    ISceneNode* FindNodeByPath(const char*) override { return nullptr; }
    HRESULT GetAmbientLight(void*) override { return E_NOTIMPL; }
    HRESULT GetSessionFrame(void*, float*, void*) override { return E_NOTIMPL; }
    ICameraNode* GetSessionCamera(void*) override { return nullptr; }
    HRESULT SetTime(int32_t, uint8_t) override { return E_NOTIMPL; }
    HRESULT GetFrameRate(int16_t*) override { return E_NOTIMPL; }
    HRESULT GetStatistics(void*) override { return E_NOTIMPL; }
    // Answers 0 without looking at its arguments. The collision tests call the free functions of
    // this name instead and hand them a scene or nodes.
    uint8_t TestCollision(ISceneNode*, ISceneNode*, CollisionResult*, int16_t, uint8_t, float, float, float,
                          float, float, float) override {
        return 0;
    }
    uint8_t TestCollisionWithScene(ISceneNode*, CollisionResult*, int16_t, uint8_t, float, float, float,
                                   float, float, float) override {
        return 0;
    }
    HRESULT GetTimeRange(int32_t*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetComment(char*) override { return E_NOTIMPL; }
    HRESULT SetComment(const char*) override { return E_NOTIMPL; }
    int32_t GetDataComponentCount() override { return 0; }
    IUnknown* GetDataComponent(int32_t) override { return nullptr; }
    void* NewRenderList() override { return nullptr; }
    void CopyAmbientLight(void*) override {}
    IBackground* GetBackground() override { return nullptr; }
    HRESULT SetBackground(IBackground*) override { return E_NOTIMPL; }
    HRESULT SetBackgroundById(uint32_t) override { return E_NOTIMPL; }
    IBackdrop* GetBackdrop() override { return nullptr; }
    HRESULT SetBackdrop(IBackdrop*) override { return E_NOTIMPL; }
    HRESULT SetBackdropById(uint32_t) override { return E_NOTIMPL; }
    IAtmosphere* GetAtmosphere() override { return nullptr; }
    HRESULT SetAtmosphere(IAtmosphere*) override { return E_NOTIMPL; }
    HRESULT SetAtmosphereById(uint32_t) override { return E_NOTIMPL; }
    IAmbient* GetAmbient() override { return nullptr; }
    HRESULT SetAmbient(IAmbient*) override { return E_NOTIMPL; }
    HRESULT SetAmbientById(uint32_t) override { return E_NOTIMPL; }
    int32_t GetPostFilterCount() override { return 0; }
    HRESULT InsertPostFilter(IPostFilter*, int32_t) override { return E_NOTIMPL; }
    HRESULT InsertPostFilterById(uint32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT RemovePostFilter(int32_t) override { return E_NOTIMPL; }
    HRESULT InsertDataComponent(IDataComponent*, int32_t) override { return E_NOTIMPL; }
    HRESULT InsertDataComponentById(uint32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT RemoveDataComponent(int32_t) override { return E_NOTIMPL; }

protected:
    ~StubScene() = default;
};

// Geometry

/// Adds the quad p0-p1-p2-p3 as the triangles (p0, p1, p2) and (p0, p2, p3), every vertex with
/// `normal`.
inline void AddQuad(TIndexedMesh& mesh, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
    // Both triangles start at p0 and share the diagonal p0-p2: it is the third edge of the first
    // and the first edge of the second. The all-contacts test counts ray tests by exactly this
    // order, so splitting the quad differently changes its 3 + 1. The points must run
    // counter-clockwise as seen from the side `normal` points to, since the facet normal is
    // computed from the winding and not from `normal`.
    mesh.BufferFacet(FacetRecord{{{p0, normal, {}}, {p1, normal, {}}, {p2, normal, {}}}});
    mesh.BufferFacet(FacetRecord{{{p0, normal, {}}, {p2, normal, {}}, {p3, normal, {}}}});
}

/// The cube from -h to h on every axis, wound outwards, with flat normals. The +x face is the
/// quad (h,-h,-h) (h,h,-h) (h,h,h) (h,-h,h): its diagonal runs from (h,-h,-h) to (h,h,h).
inline MeshRecord MakeCubeMesh(float h) {
    TIndexedMesh mesh;
    // With h = 0.5 the first triangle's sides from p0 are (0, 1, 0) and (0, 1, 1). Their cross
    // product is (1, 0, 0), so winding and vertex normal agree. The other five faces follow the
    // same rule, which a new corner order would have to keep.
    AddQuad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    AddQuad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    AddQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    AddQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    MeshRecord record;
    // The record outlives the local mesh and belongs to the caller. TestNode takes it over and
    // frees it, so one record must not be given to two nodes.
    mesh.GetMesh(record);
    return record;
}

/// One triangle whose three vertices carry `normal`.
inline MeshRecord MakeTriangleMesh(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 normal) {
    // The normal is passed in rather than computed, so a test may let it contradict the winding,
    // as PiercedCube does with +z against -z. The points are not checked either; one test wants
    // all three on a line.
    TIndexedMesh mesh;
    mesh.BufferFacet(FacetRecord{{{p0, normal, {}}, {p1, normal, {}}, {p2, normal, {}}}});
    MeshRecord record;
    mesh.GetMesh(record);
    return record;
}

/// An affine matrix with rotation part `matrix` and `translation`.
inline AffineMatrix Placement(Vector3 translation, Matrix3 matrix = {}) {
    // Leaving out the matrix gives a pure shift, because a default Matrix3 is the identity:
    // Placement({5, 0, 0}) just moves an object 5 along x.
    AffineMatrix placement;
    placement.matrix = matrix;
    placement.translation = translation;
    return placement;
}

// Doubles

/// What a test counts across its doubles.
struct CollisionCounters {
    // Raised by the constructor of TestMeshSource, so a tessellation that fails before creating
    // its source is not counted.
    int sourcesMade = 0;
    // Raised when a source loses its last reference. Equality with sourcesMade means that no
    // source leaked.
    int sourcesReleased = 0;
    // Counts the calls that really returned a master; a node without one does not raise it.
    int mastersHandedOut = 0;
    // Counts successful queries for the hit interface, not those refused because the master has
    // none.
    int hintsHandedOut = 0;
};

/// A tessellation handed out by an object: reads the object's mesh, counts its release.
class TestMeshSource final : public IMeshSource {
public:
    // A source starts with one reference, which passes to the caller of Tessellate. The counters
    // are kept by reference and must outlive the source.
    TestMeshSource(const MeshRecord& mesh, float tolerance, CollisionCounters& counters)
        : fMesh(mesh), fTolerance(tolerance), fCounters(counters) {
        ++fCounters.sourcesMade;
    }

    int32_t Query() override { return 0; }
    int32_t AddRef() override { return ++fCount; }
    // The counter is raised before the delete and 0 is returned as a literal, because no member
    // may be read once the object is gone.
    int32_t Release() override {
        if (--fCount > 0) return fCount;
        ++fCounters.sourcesReleased;
        delete this;
        return 0;
    }
    // The source never frees the mesh; the node that made it does so in its destructor. The node
    // must therefore outlive the sources it hands out.
    void GetMesh(MeshRecord& mesh) override { mesh = fMesh; }
    // Gives back the detail with which Tessellate was called.
    float GetTolerance() override { return fTolerance; }

private:
    // Private, so that Release is the one way to end a source and sourcesReleased cannot be
    // bypassed.
    ~TestMeshSource() = default;

    MeshRecord fMesh;
    float fTolerance;
    CollisionCounters& fCounters;
    int32_t fCount = 1;
};

/// A master whose hit interface (when it has one) answers `hint`.
class TestMaster final : public StubMaster, public IPrimitiveHitInterface {
public:
    // With hasHitInterface false the hint is never read, since the query for the interface that
    // carries it is refused.
    TestMaster(bool hasHitInterface, uint8_t hint, CollisionCounters& counters)
        : fHasHitInterface(hasHitInterface), fHint(hint), fCounters(counters) {}

    // Clears the result first, so a refused query leaves null. The casts matter: the two bases lie
    // at different addresses within the object, and the void pointer must hold the one that
    // belongs to the requested interface. IUnknown is answered through IMaster each time, because
    // COM compares identity by that pointer.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IMaster))
            *object = static_cast<IMaster*>(this);
        else if (IsEqualGUID(iid, IID_PrimitiveHitInterface) && fHasHitInterface) {
            *object = static_cast<IPrimitiveHitInterface*>(this);
            ++fCounters.hintsHandedOut;
        }
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // A single count serves both interfaces, so a forgotten hit interface shows in Count() just
    // like a forgotten master.
    ULONG AddRef() override { return static_cast<ULONG>(++fCount); }
    // Never deletes, as the tests declare their masters as local variables. One release too many
    // leaves a wrong count for the test to find.
    ULONG Release() override { return static_cast<ULONG>(--fCount); }

    HRESULT RayHit(uint8_t*, const RayQuery*, RayRange*, RayHitRecord*) override { return E_NOTIMPL; }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    // The collision test takes this byte as its hint: anything but 0 makes it skip the box
    // pre-test.
    HRESULT HasOwnShading(uint8_t* own) override {
        *own = fHint;
        return S_OK;
    }

    /// 1 while nobody holds it.
    int32_t Count() const { return fCount; }

private:
    bool fHasHitInterface;
    uint8_t fHint;
    CollisionCounters& fCounters;
    // The 1 stands for the test that declares the master; SetMaster on a node does not add to it.
    int32_t fCount = 1;
};

/// A node of a test hierarchy: its own children, a placement and, unless it is a plain group,
/// the object interface over a mesh (ray test by a triangle grid in the node's frame).
class TestNode final : public StubSceneNode, public StubObjectNode {
public:
    /// A group: no object interface, no geometry.
    explicit TestNode(CollisionCounters& counters) : fCounters(counters), fIsObject(false) {}
    /// An object over `mesh` (taken over), placed by `placement`; its box is the mesh's.
    TestNode(CollisionCounters& counters, MeshRecord mesh, const AffineMatrix& placement)
        : fCounters(counters), fIsObject(true), fMesh(mesh), fPlacement(placement) {
        // Built once from the mesh in the node's own frame. Later changes of the placement leave
        // the grid valid, but rays have to arrive in that frame.
        fGrid.BuildFromMesh(fMesh, 0);
        const FacetVertex* vertices = fMesh.vertices;
        // Grows from the empty box, point by point, without the placement. A cube with h = 0.5
        // reports -0.5 to 0.5 wherever it stands, and turning that into a world box is left to the
        // code under test.
        for (int32_t k = 0; k < fMesh.vertexCount; ++k) fBox.AddPoint(vertices[k].position);
    }
    // A copy would free the same mesh a second time, and the child and sibling links refer to
    // nodes by address.
    TestNode(const TestNode&) = delete;
    TestNode& operator=(const TestNode&) = delete;
    // Runs for groups as well, which pass the empty record they were created with.
    ~TestNode() { FreeMeshRecord(fMesh); }

    // Set-up
    void AddChild(TestNode& child) {
        // The previous last child must be linked before the new one is appended, while back()
        // still names it. Each node has one sibling link, so it can belong to one parent at a
        // time. No reference is taken: counts stay at 1, and a child has to live as long as its
        // parent is walked.
        if (!fChildren.empty()) fChildren.back()->fNextSibling = &child;
        fChildren.push_back(&child);
    }
    // Leaves box and grid alone, since both are kept in the node's own frame.
    void SetPlacement(const AffineMatrix& placement) { fPlacement = placement; }
    /// The box the node reports (for a node whose box disagrees with its geometry).
    void SetBox(const BBox3& box) { fBox = box; }
    void SetSubtype(int16_t subtype) { fSubtype = subtype; }
    // Stores the pointer without adding a reference, so that Count() of the master shows what the
    // collision test did and nothing else. The master must live as long as the node is tested.
    void SetMaster(TestMaster* master) { fMaster = master; }
    /// The failure that the next tessellation or ray test raises (0: none).
    void FailTessellation(int16_t number) { fTessellationFailure = number; }
    // Stays in force until it is set to 0 again, because RayHit does not clear it.
    void FailRayTest(int16_t number) { fRayFailure = number; }

    // What the test asked
    int32_t Count() const { return fCount; }
    // Raised even when the call goes on to fail.
    int tessellations = 0;
    // One entry for each tessellation, in call order, so its length also shows how often the
    // object was tessellated.
    std::vector<float> details;
    // Counts rays sent at this object, which are edges of the other one: a.rayTests measures the
    // pass that sends B's edges.
    int rayTests = 0;

    // IUnknown
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        // IUnknown goes through ISceneNode, since both bases bring their own and the identity
        // pointer must be the same each time. A group refuses IObjectNode, which is how a caller
        // tells it from an object with geometry.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ISceneNode))
            *object = static_cast<ISceneNode*>(this);
        else if (IsEqualGUID(iid, IID_IObjectNode) && fIsObject)
            *object = static_cast<IObjectNode*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++fCount); }
    // Does not delete at 0: nodes are local variables or members of a test, and the count is there
    // to be checked.
    ULONG Release() override { return static_cast<ULONG>(--fCount); }

    // Scene node
    ISceneNode* GetFirstChild() override { return Handed(fChildren.empty() ? nullptr : fChildren.front()); }
    // The returned node carries a reference that the caller must release, just as with
    // GetFirstChild. The last child answers null and takes none.
    ISceneNode* GetNextSibling() override { return Handed(fNextSibling); }
    // Ignores the second argument and reports the stored box in the node's own frame, or whatever
    // SetBox put in its place.
    HRESULT GetBoundingBox(BBox3* box, int32_t) override {
        *box = fBox;
        return S_OK;
    }
    // The object interface's version, forwarded so that the two cannot disagree.
    HRESULT GetBoundingBox(BBox3* box) override { return GetBoundingBox(box, 0); }
    HRESULT GetGlobalMatrix(float* matrix) override {
        // Copies the placement as raw floats, so it relies on AffineMatrix being plain data.
        // Element 12 is written afterwards, which means the caller's buffer needs room for at
        // least 13 floats.
        std::memcpy(matrix, &fPlacement, sizeof fPlacement);
        matrix[12] = 1;
        return S_OK;
    }

    // Object node
    IMaster* GetMaster() override {
        // A missing master is answered with null and not counted. Otherwise the reference added
        // below goes to the caller, who has to release it.
        if (!fMaster) return nullptr;
        fMaster->AddRef();
        ++fCounters.mastersHandedOut;
        return fMaster;
    }
    int16_t GetSubtype() override { return fSubtype; }
    // The call and its detail are noted before a planned failure is raised, so a failing call is
    // visible too. No source exists at that point, which keeps sourcesMade and sourcesReleased
    // equal. On success the caller receives the source's first reference.
    HRESULT Tessellate(float detail, IMeshSource** source) override {
        ++tessellations;
        details.push_back(detail);
        if (fTessellationFailure) Failure(fTessellationFailure, 0);
        *source = new TestMeshSource(fMesh, detail, fCounters);
        return S_OK;
    }
    // Counts first and then fails if asked to, so the failing ray is included. The grid works on
    // the caller's range and hit record directly, and its answer becomes the interface's byte, 1
    // or 0.
    uint8_t RayHit(const RayQuery* ray, RayRange* range, RayHitRecord* hit) override {
        ++rayTests;
        if (fRayFailure) Failure(fRayFailure, 0);
        return fGrid.Intersect(*ray, *range, *hit) ? 1 : 0;
    }

private:
    // Keeps the rule for returned nodes in one place: null passes through, anything else gains a
    // reference for the caller. A link returned without this step would be released once too
    // often.
    ISceneNode* Handed(TestNode* node) {
        if (!node) return nullptr;
        node->AddRef();
        return static_cast<ISceneNode*>(node);
    }

    // Shared with the other doubles of a test, so it must be declared before them and destroyed
    // after them.
    CollisionCounters& fCounters;
    bool fIsObject;
    // Owned: freed in the destructor. Tessellations refer back to it.
    MeshRecord fMesh;
    AffineMatrix fPlacement;
    BBox3 fBox;
    TTriangleGrid fGrid{nullptr};
    int16_t fSubtype = kObjectSubtypePrimitiveInstance;
    TestMaster* fMaster = nullptr;
    int16_t fTessellationFailure = 0;
    int16_t fRayFailure = 0;
    // Borrowed pointers, first child at the front. The links in fNextSibling repeat this order, so
    // both have to be changed together, as AddChild does.
    std::vector<TestNode*> fChildren;
    TestNode* fNextSibling = nullptr;
    int32_t fCount = 1;
};

/// The root group of a test scene: its scene node interface is `node`.
class TestRootGroup final : public StubGroupNode {
public:
    // The node is borrowed. It supplies the children of the tree, and the group adds nothing to
    // them.
    explicit TestRootGroup(TestNode& node) : fNode(node) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IGroupNode)) {
            AddRef();
            *object = static_cast<IGroupNode*>(this);
            return S_OK;
        }
        // A different object answers here, so the reference is added to the node's count and not
        // to the group's. A test has to check both counts to find a leak.
        if (IsEqualGUID(iid, IID_ISceneNode)) return fNode.QueryInterface(iid, object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++fCount); }
    // Never deletes; the group belongs to the test that declares it.
    ULONG Release() override { return static_cast<ULONG>(--fCount); }
    int32_t Count() const { return fCount; }

private:
    TestNode& fNode;
    int32_t fCount = 1;
};

/// A scene whose tree root is `root` (or none).
class TestScene final : public StubScene {
public:
    // Null is allowed and gives a scene without a tree. The scene keeps the pointer without taking
    // a reference.
    explicit TestScene(TestRootGroup* root) : fRoot(root) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        // The result is already null here, so refusing needs no further step. Anything but these
        // two interfaces is turned down before the count changes.
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IScene)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IScene*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++fCount); }
    ULONG Release() override { return static_cast<ULONG>(--fCount); }
    // Adds a reference for the caller when there is a root, so the root's count returns to 1 once
    // the caller has released it. Without a root the answer is null.
    IGroupNode* GetTreeRoot() override {
        if (fRoot) fRoot->AddRef();
        return fRoot;
    }

private:
    TestRootGroup* fRoot;
    int32_t fCount = 1;
};

} // namespace collision_test
