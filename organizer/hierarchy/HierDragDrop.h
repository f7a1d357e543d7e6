// organizer/hierarchy/HierDragDrop.h - the places of the hierarchy window a drag can drop onto:
// a node (its name, the insertion point before it, or the end of its children) and the pane's
// own surface. The panes make them for a point (see the panes' `MakeDropTarget`). Main thread
// only.
#pragma once

#include "controls/KDragTracker.h"

class HierModule;
class TSceneNode;

/// A drop onto a node of the tree pane: on its name, just before it (`between`), or after its
/// last child; `noComponents` refuses the component flavours.
/// FIXME(Hierarchy 4): the flavours it chooses, its feedback and the drop; it accepts nothing
/// until then.
class HierNodeDropTarget : public KDropTarget {
public:
    HierNodeDropTarget(KView* view, TSceneNode* node, HierModule& module, bool between, bool onName,
                       bool noComponents);

    TSceneNode* GetNode() const { return fNode; }
    HierModule& GetModule() const { return fModule; }
    bool IsBetween() const { return fBetween != 0; }
    bool IsOnName() const { return fOnName != 0; }
    bool RefusesComponents() const { return fNoComponents != 0; }

private:
    TSceneNode* fNode;
    uint8_t fBetween;
    uint8_t fOnName;
    HierModule& fModule;
    uint8_t fNoComponents;
};

/// A drop onto the surface of a pane (the master pane's).
/// FIXME(Hierarchy 4): the flavours it chooses and the drop; it accepts nothing until then.
class HierPaneDropTarget : public KDropTarget {
public:
    HierPaneDropTarget(KView* view, HierModule& module);
    HierModule& GetModule() const { return fModule; }

private:
    HierModule& fModule;
};
