// scene/TObjectNode.h - object nodes: the nodes that place a master in the scene (primitive and
// scene instances, cameras, lights).
//
// FIXME: least form until object nodes are built: kind, subtype, the open and closed-unit
// answers, what masters call on their instances, the prepared-record type and what the
// preparation queue and the node reader call; no master, records, features or URL. A scene instance knows its scene directly
// until scene masters exist.
#pragma once

#include "scene/TBoundedNode.h"

class TMasterMap;
class TObjectNode;
class TScene;
class TStoredImage;

/// States of a prepared record (`TNodeRecord::state`).
enum : int16_t {
    kRecordNew = 0,
    kRecordQueued = 1,
    kRecordReady = 2,
    kRecordNotApplicable = 3,
    kRecordCancelled = 4,
};

/// One client's request for small images of a node's shading channels, and the result. The
/// fields from `node` to `background` are the request a client passes (copied as a whole).
struct TNodeRecord {
    TObjectNode* node = nullptr;
    int32_t clientIndex = 0;
    float vMinimum = 0, uMinimum = 0, vMaximum = 0, uMaximum = 0;
    uint8_t explicitRange = 0;
    int16_t width = 0, height = 0;
    /// Bits 0-7: the channels asked for.
    uint32_t channelMask = 0;
    uint32_t reserved = 0;
    uint8_t exactSize = 0;
    uint8_t failed = 0;
    int16_t state = kRecordNew;
    /// The eight image slots below.
    TStoredImage** channels = nullptr;
    uint8_t background = 0;
    /// The result: one image per channel, or null.
    TStoredImage* images[8] = {};
};

/// Renders the record's channel images (run by the preparation queue); state 2 when done.
/// Raises -1 when the record is cancelled meanwhile.
void PrepareNodeRecord(TNodeRecord& record);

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
    /// Posts 0x80000051; with `requeue`, takes the node's records out of the preparation queue
    /// and, for index -1, recomputes every record with notice.
    void InvalidateRecords(int32_t index, bool requeue);
    /// Copies the node into `target`; with `withMaster` the master too (its copy from
    /// `masters` when a map is given).
    void CopyFrom(int16_t mode, TSceneNode* target, TMasterMap* masters, bool withMaster);
    using TBoundedNode::CopyFrom;
};

/// An instance of a primitive master ('inpr').
class TPrimitiveInstance final : public TObjectNode {
public:
    TPrimitiveInstance() = default;

    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TObjectNode::Clone;
    void Dispose(TPointerList* masters) override;
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    void DeletingDestructor(uint32_t flags) override;
};

/// A new, empty primitive instance.
TPrimitiveInstance* NewPrimitiveInstance();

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
