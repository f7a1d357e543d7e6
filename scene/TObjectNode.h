// scene/TObjectNode.h - object nodes: the nodes that place a master in the scene (primitive and
// scene instances, cameras, lights).
//
// FIXME: least form until object nodes are built: kind, subtype, the open and closed-unit
// answers and what masters call on their instances; no master, records, features or URL. A scene instance knows its scene directly
// until scene masters exist.
#pragma once

#include "scene/TBoundedNode.h"

class TScene;

/// Object-node subtypes (`TObjectNode::GetSubtype`).
constexpr int32_t kPrimitiveInstanceSubtype = 1;
constexpr int32_t kSceneInstanceSubtype = 2;
constexpr int32_t kCameraSubtype = 3;
constexpr int32_t kLightSubtype = 4;

class TObjectNode : public TBoundedNode {
public:
    /// Copy flag 1.
    TObjectNode();

    int32_t GetKind() override { return kObjectNodeKind; }
    bool IsOpen() override { return true; }
    bool IsClosedUnit() override { return true; }
    /// The master's box; an empty box without master.
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    /// 1 primitive instance, 2 scene instance, 3 camera, 4 light.
    virtual int32_t GetSubtype() = 0;
    /// A message from the node's master; answers the code.
    virtual int32_t Message(int32_t code);
};

/// An instance of a whole scene used as a master.
class TSceneInstance final : public TObjectNode {
public:
    TSceneInstance() = default;

    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TObjectNode::Clone;
    void Dispose(TPointerList* masters) override;
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    bool HasOwnGeometry() override { return false; }
    int32_t GetSubtype() override { return kSceneInstanceSubtype; }
    void DeletingDestructor(uint32_t flags) override;

    /// The scene this node instances (not owned).
    TScene* GetInstancedScene() const { return fInstancedScene; }
    void SetInstancedScene(TScene* scene) { fInstancedScene = scene; }

private:
    TScene* fInstancedScene = nullptr;
};
