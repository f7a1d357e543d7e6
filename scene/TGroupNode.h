// scene/TGroupNode.h - the group of the hierarchy: open or closed, with a box that encloses its
// contents.
#pragma once

#include "scene/TBoundedNode.h"

/// Icons of groups in the hierarchy.
constexpr int32_t kOpenGroupIcon = 5007;
constexpr int32_t kClosedGroupIcon = 5006;

class TGroupNode final : public TBoundedNode {
public:
    /// Open; box -16..16 (not valid yet); copy flag 1.
    TGroupNode();
    ~TGroupNode() override;

    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TBoundedNode::Clone;
    void Dispose(TPointerList* masters) override;
    /// The bounded node's copy, then open flag, box and box-valid flag.
    void CopyFrom(int16_t mode, TSceneNode* target) override;
    using TBoundedNode::CopyFrom;
    int32_t GetKind() override { return kGroupNodeKind; }
    int32_t GetIconId() override { return fOpen ? kOpenGroupIcon : kClosedGroupIcon; }
    OSType GetEditorKind() override { return 'pers'; }
    bool IsOpen() override { return fOpen != 0; }
    bool IsClosedUnit() override { return fOpen == 0; }
    /// The box of the contents in the group's frame (-1..1 when there is none); the stored box
    /// always holds the flags-0 result.
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    /// Box invalid, the bounded node's behaviour, ray grid to be gathered again, instance list
    /// to be rebuilt.
    void FreeCachedData() override;
    bool HasOwnGeometry() override { return false; }
    bool CanScaleAxes() override { return false; }
    /// The node's `ISceneNode` object, then the group's `IGroupNode` object over it.
    void CreateExtensionInterface() override;
    /// The group's `IGroupNode` object (not counted for the caller), made with the node's other
    /// interface objects on the first request; null without interface makers.
    IUnknown* GetExtensionInterface();
    /// The bounded node's declarations; the shading element is not animated.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// 'gr  '.
    OSType GetTokenKey() override { return 'gr  '; }
    /// The bounded node's keys, then 'boxM' (box maximum), 'boxm' (minimum) and 'open'.
    void WriteTokens(TStream& stream) override;
    /// 'boxM', 'boxm' (the box read is not marked valid) and 'open'; other keys go to the
    /// bounded node.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Opening posts 0x80000011; closing frees the cached data and posts 0x80000012; nothing
    /// when unchanged.
    void SetOpen(bool open);
    /// Sets the open byte without notice.
    void SetOpenFlag(bool open) { fOpen = open ? 1 : 0; }
    /// Stores the box and marks it valid.
    void SetBox(const BBox3& box);
    /// The stored box as it stands (what the scene file writes).
    const BBox3& GetStoredBox() const { return fBox; }
    bool IsBoxValid() const { return fBoxValid != 0; }

private:
    void RecomputeBox(int32_t flags);
    void AddBoundingBoxInFrame(BBox3& box, TSceneNode* node, int32_t flags, const TTransform& groupGlobal);

    uint8_t fOpen = 1;
    BBox3 fBox{{-16, -16, -16}, {16, 16, 16}};
    uint8_t fBoxValid = 0;
    IUnknown* fGroupInterface = nullptr;
};

/// A new, empty group.
TGroupNode* NewGroupNode();
