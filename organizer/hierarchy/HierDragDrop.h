// organizer/hierarchy/HierDragDrop.h - drags out of the hierarchy window and the places in it a
// drag can drop onto: a node (its name, the insertion point before it, or the end of its
// children) and the pane's own surface. The panes make the targets for a point (see the panes'
// `MakeDropTarget`); the module-level drops are `HierModule`'s. Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "scene_view/THierDropTarget.h"

#include <cstdint>

class HierModule;
class TScene;
class TSceneNode;

/// The flavours of the hierarchy's drags and drops: nodes of a scene (a list of nodes, or from
/// `HierDragSource` a new scene holding copies), lights and cameras likewise, one new node of a
/// creation tool, a shader component, the shader editor's shader drags, and the module-level
/// drag of scene items.
constexpr OSType kHierObjectFlavor = 'obj ', kHierSceneFlavor = 'scn ', kHierLightItemFlavor = 'litd',
                 kHierCameraItemFlavor = 'camd', kHierNewObjectFlavor = 'newo', kHierShaderFlavor = 'shdr',
                 kHierSceneItemsFlavor = 'scnd';

/// The drag of the selected nodes of a hierarchy module, started in its tree view. Offers 'obj ',
/// 'scn ', 'litd' and 'camd', in this order. Keeps a reference to the module.
class HierDragSource : public KDragSource {
public:
    HierDragSource(HierModule& module, KView* treeView);
    ~HierDragSource() override;

    /// 'scn ', 'litd', 'camd': a new scene (the caller's) whose root group, named as new scenes
    /// are, holds a copy of each selected subtree placed at its node's global transform, copied
    /// at time 0 (the module's scene is put back at its time on every way out). 'obj ': a new
    /// `TPointerList` (the caller's) of the selected nodes, or with `kDropCopy` of copies of
    /// their subtrees. Null for other flavours.
    void* GetData(OSType flavor, int32_t action) override;
    /// The tree view the drag started in.
    KView* GetSourceView() override;

    HierModule& GetModule() const { return fModule; }

private:
    HierModule& fModule;
    KView* fTreeView;
};

/// Posts to the module's command handler the drag of the module's selected nodes, started at
/// `point` (tree view coordinates) on `node`'s record: a `KDragTracker` that owns its
/// `HierDragSource` and shows the node's icon box (its name box in the list modes).
void PostHierNodeDrag(HierModule& module, TSceneNode* node, Point32 point);

/// A new scene holding copies of `nodes` (a list of `TSceneNode*`) of `scene` at their global
/// placements, copied while `scene` stands at time 0 (then put back, also when a copy fails).
/// The caller owns the answer.
TScene* CopyNodesIntoNewScene(TScene* scene, const TPointerList& nodes);

/// A drop onto a node of the tree pane: on its name, just before it (`between`), or after its
/// last child; `noComponents` refuses the component flavours.
class HierNodeDropTarget : public THierDropTarget {
public:
    HierNodeDropTarget(KView* view, TSceneNode* node, HierModule& module, bool between, bool onName,
                       bool noComponents);

    /// The first match: while the current selection belongs to a 3D view the first offered of
    /// 'obj ', 'newo', 'scn ', 'litd', 'camd'; nothing more before a node; 'shdr' on a visible
    /// object that is not a scene instance while a paint module is active; 'link', then 'treb'
    /// on a node other than the shown root; then, unless components are refused, the base's
    /// component flavours ('defo' not on the shown root).
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// With an inverting pen (drawn twice it is gone): on the name a frame of the name box
    /// (nothing when components are refused); else the insertion box before the node, or after
    /// its last child.
    void DrawFeedback(KPort& port, bool show) override;
    /// Same view, node, module and place.
    bool IsEqual(KDropTarget* other) override;
    /// Node lists ('obj ', 'scn ', 'litd', 'camd'; `data` a `TPointerList*`, handed over) and
    /// 'newo' (one new node): a copy (`kDropCopy`) posts the insert-nodes command, a move the
    /// move-nodes command without the nodes the target lies under (nothing when none is left).
    /// 'newo' names a light or camera after the document scene's counters (-5 without one).
    /// 'shdr' applies the shader through the active paint module (-5 without one). Other
    /// flavours are the base's component drops.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    HierModule& GetModule() const { return fModule; }
    bool IsBetween() const { return fBetween != 0; }
    bool IsOnName() const { return fOnName != 0; }
    bool RefusesComponents() const { return fNoComponents != 0; }
    /// The box the feedback paints off the name (tree view coordinates; empty when none).
    Rect32 GetInsertionBox() const;

private:
    void DropShader(void* data);
    void DropNodes(TPointerList* nodes, int32_t action);

    uint8_t fBetween;
    uint8_t fOnName;
    HierModule& fModule;
    uint8_t fNoComponents;
};

/// A drop onto the surface of a pane (the master pane's).
class HierPaneDropTarget : public KDropTarget {
public:
    HierPaneDropTarget(KView* view, HierModule& module);

    /// While the current selection belongs to a 3D view the first offered of 'obj ', 'scn ',
    /// 'newo'; else none.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// Same module and same view.
    bool IsEqual(KDropTarget* other) override;
    /// Posts the add-nodes command for the dropped nodes (a node list, handed over, or one new
    /// node), replacing the module's selected nodes when the drag came from its own tree view.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    HierModule& GetModule() const { return fModule; }

private:
    HierModule& fModule;
};
