// interfaces/ISceneNode.h: the interfaces of scene tree nodes offered to extension
// components: `ISceneNode` (every node) and `IGroupNode` (groups).
//
// Header-only, so that extension modules include it without linking the program. Operations that
// answer a node or component interface add a reference that the caller releases.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstddef>
#include <cstdint>

class IBehavior;
class IDataComponent;
class IDeformer;
class ILink;
class IScene;
struct BBox3;
struct RayHitRecord;
struct RayQuery;
struct RayRange;
struct Vector3;

/// A placement passed by pointer: 52 bytes of 32-bit reals.
struct NodeTransformRecord {
    /// 3 x 3 matrix, row by row.
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float translation[3] = {};
    /// Uniform scale.
    float scale = 1;
};
static_assert(sizeof(NodeTransformRecord) == 52);
static_assert(offsetof(NodeTransformRecord, translation) == 36 && offsetof(NodeTransformRecord, scale) == 48);

/// The number of reals `ISceneNode::GetGlobalMatrix` writes: the twelve of the affine matrix
/// (3 x 3 part row by row, then the translation) and 1.
constexpr int kNodeGlobalMatrixReals = 13;

/// Every node of a scene tree. QueryInterface answers the node's more specific interfaces through
/// its outer interface (`IGroupNode`, `IObjectNode`, ...) and its animatable face; AddRef and
/// Release count on the node. Node arguments are reached through their native object.
class ISceneNode : public IUnknown {
public:
    /// 3: puts the node's subtree into the scene.
    virtual HRESULT SetScene(IScene* scene) = 0;
    /// 4: the node's scene interface with a reference, or null.
    virtual IScene* GetScene() = 0;
    /// 5: the node's name from `name` (up to 31 characters).
    virtual HRESULT SetName(const char* name) = 0;
    /// 6: the node's name into `name` (32 bytes).
    virtual HRESULT GetName(char* name) = 0;
    /// 7: the first child, or null.
    virtual ISceneNode* GetFirstChild() = 0;
    /// 8
    virtual ISceneNode* GetLastChild() = 0;
    /// 9
    virtual ISceneNode* GetPreviousSibling() = 0;
    /// 10: the next sibling, or null.
    virtual ISceneNode* GetNextSibling() = 0;
    /// 11
    virtual ISceneNode* GetParent() = 0;
    /// 12: takes the node out of the tree; answers the old parent, or null.
    virtual ISceneNode* Remove() = 0;
    /// 13
    virtual HRESULT InsertFirstChild(ISceneNode* child) = 0;
    /// 14: as the last child.
    virtual HRESULT AppendChild(ISceneNode* child) = 0;
    /// 15: `node` goes just before this node.
    virtual HRESULT InsertBefore(ISceneNode* node) = 0;
    /// 16: `node` goes just after this node.
    virtual HRESULT InsertAfter(ISceneNode* node) = 0;
    /// 17: the local placement (with the link's part).
    virtual HRESULT GetTransform(NodeTransformRecord* transform) = 0;
    /// 18
    virtual HRESULT SetTransform(const NodeTransformRecord* transform) = 0;
    /// 19: the global placement.
    virtual HRESULT GetGlobalTransform(NodeTransformRecord* transform) = 0;
    /// 20
    virtual HRESULT SetGlobalTransform(const NodeTransformRecord* transform) = 0;
    /// 21
    virtual HRESULT GetHotPoint(Vector3* point) = 0;
    /// 22
    virtual HRESULT SetHotPoint(const Vector3* point) = 0;
    /// 23: the centre of the node's box becomes the hot point.
    virtual HRESULT CenterHotPointInBox() = 0;
    /// 24: the node stays in place.
    virtual HRESULT CenterHotPoint() = 0;
    /// 25
    virtual HRESULT MoveHotPointGlobal(const Vector3* vector) = 0;
    /// 26: a copy of the node; with `deep` its masters are copied too.
    virtual ISceneNode* Clone(uint8_t deep) = 0;
    /// 27: the node's box in its own frame.
    virtual HRESULT GetBoundingBox(BBox3* box, int32_t flags) = 0;
    /// 28
    virtual HRESULT Changed() = 0;
    /// 29
    virtual HRESULT InvalidateSubtree() = 0;
    /// 30
    virtual HRESULT GetAxisScale(Vector3* scale) = 0;
    /// 31
    virtual HRESULT SetAxisScale(const Vector3* scale) = 0;
    /// 32: the link's degrees of freedom.
    virtual int32_t GetFreedomCount() = 0;
    /// 33: the two records of freedom `index`.
    virtual HRESULT GetFreedomInfo(int32_t index, void* first, void* second) = 0;
    /// 34
    virtual HRESULT GetGlobalAxes(void* axes, Vector3* origin) = 0;
    /// 35
    virtual HRESULT EvaluateFreedom(int32_t index, const Vector3* point, void* result) = 0;
    /// 36
    virtual HRESULT RefreshFreedom(int32_t index, void* data) = 0;
    /// 37: the names from the root down to this node joined by '.' into `path` (256 bytes).
    virtual HRESULT GetPathName(char* path) = 0;
    /// 38: as 17 with the stored position.
    virtual HRESULT GetStoredTransform(NodeTransformRecord* transform) = 0;
    /// 39: as 18, keeping the hot point and the axis scale.
    virtual HRESULT SetTransformKeepingHotPoint(const NodeTransformRecord* transform) = 0;
    /// 40: the global matrix into `matrix` (`kNodeGlobalMatrixReals` reals: twelve, then 1).
    virtual HRESULT GetGlobalMatrix(float* matrix) = 0;
    /// 41: three axes, position and scale (five vectors).
    virtual HRESULT SetGlobalAxes(const void* axes, int16_t flags) = 0;
    /// 42
    virtual int32_t GetBehaviorCount() = 0;
    /// 43: position from 1.
    virtual IBehavior* GetBehavior(int32_t position) = 0;
    /// 44: 1 when the node has a deformer.
    virtual int32_t HasDeformer() = 0;
    /// 45: position 1 only.
    virtual IDeformer* GetDeformer(int32_t position) = 0;
    /// 46
    virtual int32_t GetDataComponentCount() = 0;
    /// 47: the plug-in object of the data component at `position`, with a reference.
    virtual IUnknown* GetDataObject(int32_t position) = 0;
    /// 48: E_NOTIMPL.
    virtual HRESULT Reserved48() = 0;
    /// 49: hands the deformer the node's box again.
    virtual HRESULT RefreshDeformer() = 0;
    /// 50
    virtual HRESULT InvalidateTransform() = 0;
    /// 51: E_NOTIMPL.
    virtual HRESULT Reserved51() = 0;
    /// 52: the scene's and the node's state words ORed (0 outside a scene).
    virtual int32_t GetStateFlags() = 0;
    /// 53: entries of an object interface and its 48-byte global matrix.
    virtual HRESULT GetInstanceMatrices(int32_t* count, void** entries) = 0;
    /// 54
    virtual HRESULT ReleaseInstanceCache() = 0;
    /// 55
    virtual ILink* GetLink() = 0;
    /// 56: a host-made link interface, or null.
    virtual HRESULT SetLink(ILink* link) = 0;
    /// 57
    virtual HRESULT SetLinkById(uint32_t componentId) = 0;
    /// 58: a host-made deformer interface, or null.
    virtual HRESULT SetDeformer(IDeformer* deformer) = 0;
    /// 59
    virtual HRESULT SetDeformerById(uint32_t componentId) = 0;
    /// 60: a host-made behaviour interface at `position` (from 1).
    virtual HRESULT InsertBehavior(IBehavior* behavior, int32_t position) = 0;
    /// 61
    virtual HRESULT InsertBehaviorById(uint32_t componentId, int32_t position) = 0;
    /// 62
    virtual HRESULT RemoveBehavior(int32_t position) = 0;
    /// 63
    virtual IDataComponent* GetDataComponent(int32_t position) = 0;
    /// 64: a copy of the host-made data component at `position`.
    virtual HRESULT InsertDataComponent(IDataComponent* component, int32_t position) = 0;
    /// 65
    virtual HRESULT InsertDataComponentById(uint32_t componentId, int32_t position) = 0;
    /// 66
    virtual HRESULT RemoveDataComponent(int32_t position) = 0;

protected:
    ~ISceneNode() = default;
};

/// What only groups have. QueryInterface answers `ISceneNode` with the node's scene node
/// interface; AddRef and Release count on the node.
class IGroupNode : public IUnknown {
public:
    /// 3: the group's box becomes fixed.
    virtual HRESULT SetBox(const BBox3* box) = 0;
    /// 4: opens or closes the group, with notification.
    virtual HRESULT SetOpen(uint8_t open) = 0;
    /// 5: without notification.
    virtual HRESULT SetOpenFlag(uint8_t open) = 0;
    /// 6
    virtual uint8_t IsOpen() = 0;
    /// 7
    virtual HRESULT GetInstanceMatrices(int32_t* count, void** entries) = 0;
    /// 8
    virtual HRESULT ReleaseInstanceCache() = 0;
    /// 9: `hit` tells whether the ray meets the group's subtree within the range.
    virtual HRESULT RayHit(uint8_t* hit, const RayQuery* ray, RayRange* range, RayHitRecord* record) = 0;

protected:
    ~IGroupNode() = default;
};
