// paint_view/TPaintTarget.h - the object whose painted shapes a paint view module edits: the
// node the document's selection shows (3D window) or a node fixed by the module (modeler views).
#pragma once

#include <cstdint>

class PaintViewModule;
class TBoundedNode;
class TPaintShapeList;
class TSceneNode;
class TSelection;

class TPaintTarget {
public:
    explicit TPaintTarget(PaintViewModule* owner) : fOwner(owner) {}
    TPaintTarget(const TPaintTarget&) = delete;
    TPaintTarget& operator=(const TPaintTarget&) = delete;

    /// Follows the selection again (none yet), no node, UV-space index 0; the use-master flag
    /// stays.
    void Reset();
    /// Not following: the stored node. Following: the selection's shown node, else its first
    /// selected node, when that is an object node of subtype 1 whose master is not a whole scene
    /// ('pers'); null otherwise.
    TBoundedNode* GetNode() const;
    /// The node's painted-shape list: the master's shading with use master, else the node's own;
    /// null without a node.
    TPaintShapeList* GetShapeList() const;
    /// Whether `GetNode` is null.
    bool HasNoTarget() const { return GetNode() == nullptr; }
    /// Following: the selection holds exactly one node. True when not following.
    bool IsSingleSelection() const;
    /// A target, a single selection and at least one selected shape in its list.
    bool HasSelectedShapes() const;
    /// When following: takes `selection` and has the module refresh the shader editor.
    void FollowSelection(TSelection* selection);
    /// Targets `node` at UV-space `index` with `useMaster`; answers whether node or index
    /// changed. Nothing happens when node, index and flag are all unchanged. Following, the
    /// selection is emptied and `node` (non-null) selected and shown.
    bool SetNode(TSceneNode* node, int32_t index, bool useMaster);

    bool FollowsSelection() const { return fFollowsSelection != 0; }
    void SetFollowsSelection(bool follows) { fFollowsSelection = follows ? 1 : 0; }
    bool UsesMaster() const { return fUseMaster != 0; }
    TSelection* GetSelection() const { return fSelection; }
    int32_t GetUVSpaceIndex() const { return fUVSpaceIndex; }

private:
    PaintViewModule* fOwner;
    uint8_t fFollowsSelection = 1;
    uint8_t fUseMaster = 0;
    TSelection* fSelection = nullptr;
    TSceneNode* fNode = nullptr;
    int32_t fUVSpaceIndex = 0;
};
