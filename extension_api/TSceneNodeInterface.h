// extension_api/TSceneNodeInterface.h - the `ISceneNode` object every scene node offers to
// extensions, and the `IGroupNode` object of groups.
//
// A node's scene-node object is the innermost of its chain: a group's, object's, light's or
// camera's more specific object controls it, so that asking it for `IGroupNode` (or `IObjectNode`,
// `ILightNode`, `ICameraNode`) answers the node's other objects. Both count on the node.
// Operations that answer a node or component interface add a reference; node arguments are
// reached through `IID_NativeObject`, components to attach only through host-made interfaces.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "interfaces/ISceneNode.h"

class TGroupNode;
class TSceneNode;
class TString;

class TSceneNodeInterface final : public TInterfaceWrapperOf<ISceneNode> {
public:
    /// The node counts as living (LiveSceneNodes.h) while its wrapper does.
    explicit TSceneNodeInterface(TSceneNode* node);
    ~TSceneNodeInterface() override;

    HRESULT SetScene(IScene* scene) override;
    IScene* GetScene() override;
    HRESULT SetName(const char* name) override;
    HRESULT GetName(char* name) override;
    ISceneNode* GetFirstChild() override;
    ISceneNode* GetLastChild() override;
    ISceneNode* GetPreviousSibling() override;
    ISceneNode* GetNextSibling() override;
    ISceneNode* GetParent() override;
    ISceneNode* Remove() override;
    HRESULT InsertFirstChild(ISceneNode* child) override;
    HRESULT AppendChild(ISceneNode* child) override;
    HRESULT InsertBefore(ISceneNode* node) override;
    HRESULT InsertAfter(ISceneNode* node) override;
    HRESULT GetTransform(NodeTransformRecord* transform) override;
    HRESULT SetTransform(const NodeTransformRecord* transform) override;
    HRESULT GetGlobalTransform(NodeTransformRecord* transform) override;
    HRESULT SetGlobalTransform(const NodeTransformRecord* transform) override;
    HRESULT GetHotPoint(Vector3* point) override;
    HRESULT SetHotPoint(const Vector3* point) override;
    HRESULT CenterHotPointInBox() override;
    HRESULT CenterHotPoint() override;
    HRESULT MoveHotPointGlobal(const Vector3* vector) override;
    ISceneNode* Clone(uint8_t deep) override;
    HRESULT GetBoundingBox(BBox3* box, int32_t flags) override;
    HRESULT Changed() override;
    HRESULT InvalidateSubtree() override;
    HRESULT GetAxisScale(Vector3* scale) override;
    HRESULT SetAxisScale(const Vector3* scale) override;
    int32_t GetFreedomCount() override;
    HRESULT GetFreedomInfo(int32_t index, void* first, void* second) override;
    HRESULT GetGlobalAxes(void* axes, Vector3* origin) override;
    HRESULT EvaluateFreedom(int32_t index, const Vector3* point, void* result) override;
    HRESULT RefreshFreedom(int32_t index, void* data) override;
    HRESULT GetPathName(char* path) override;
    HRESULT GetStoredTransform(NodeTransformRecord* transform) override;
    HRESULT SetTransformKeepingHotPoint(const NodeTransformRecord* transform) override;
    HRESULT GetGlobalMatrix(float* matrix) override;
    HRESULT SetGlobalAxes(const void* axes, int16_t flags) override;
    int32_t GetBehaviorCount() override;
    IBehavior* GetBehavior(int32_t position) override;
    int32_t HasDeformer() override;
    IDeformer* GetDeformer(int32_t position) override;
    int32_t GetDataComponentCount() override;
    IUnknown* GetDataObject(int32_t position) override;
    HRESULT Reserved48() override;
    HRESULT RefreshDeformer() override;
    HRESULT InvalidateTransform() override;
    HRESULT Reserved51() override;
    int32_t GetStateFlags() override;
    HRESULT GetInstanceMatrices(int32_t* count, void** entries) override;
    HRESULT ReleaseInstanceCache() override;
    ILink* GetLink() override;
    HRESULT SetLink(ILink* link) override;
    HRESULT SetLinkById(uint32_t componentId) override;
    HRESULT SetDeformer(IDeformer* deformer) override;
    HRESULT SetDeformerById(uint32_t componentId) override;
    HRESULT InsertBehavior(IBehavior* behavior, int32_t position) override;
    HRESULT InsertBehaviorById(uint32_t componentId, int32_t position) override;
    HRESULT RemoveBehavior(int32_t position) override;
    IDataComponent* GetDataComponent(int32_t position) override;
    HRESULT InsertDataComponent(IDataComponent* component, int32_t position) override;
    HRESULT InsertDataComponentById(uint32_t componentId, int32_t position) override;
    HRESULT RemoveDataComponent(int32_t position) override;

private:
    TSceneNode* Node() const { return static_cast<TSceneNode*>(GetNative()); }
};

class TGroupNodeInterface final : public TInterfaceWrapperOf<IGroupNode> {
public:
    explicit TGroupNodeInterface(TGroupNode* group);

    HRESULT SetBox(const BBox3* box) override;
    HRESULT SetOpen(uint8_t open) override;
    HRESULT SetOpenFlag(uint8_t open) override;
    uint8_t IsOpen() override;
    HRESULT GetInstanceMatrices(int32_t* count, void** entries) override;
    HRESULT ReleaseInstanceCache() override;
    HRESULT RayHit(uint8_t* hit, const RayQuery* ray, RayRange* range, RayHitRecord* record) override;

private:
    TGroupNode* Group() const { return static_cast<TGroupNode*>(GetNative()); }
};

/// The names from the tree's root down to `node`, joined by '.', each '.' inside a name written
/// as "\."; raises -7 when the path exceeds 255 bytes.
void GetNodePathName(TSceneNode* node, TString& path);
/// The node `path` (as `GetNodePathName` writes it) names below `root`: its first name must be the
/// root's, each further one names a child of the node found so far (the first child of that name).
/// Null when a name does not match.
TSceneNode* FindNodeByPathName(TSceneNode* root, const char* path);
