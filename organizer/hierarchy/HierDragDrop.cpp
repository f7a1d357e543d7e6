// organizer/hierarchy/HierDragDrop.cpp - the hierarchy's drop targets.
#include "organizer/hierarchy/HierDragDrop.h"

HierNodeDropTarget::HierNodeDropTarget(KView* view, TSceneNode* node, HierModule& module, bool between,
                                       bool onName, bool noComponents)
    : KDropTarget(view), fNode(node), fBetween(between ? 1 : 0), fOnName(onName ? 1 : 0), fModule(module),
      fNoComponents(noComponents ? 1 : 0) {}

HierPaneDropTarget::HierPaneDropTarget(KView* view, HierModule& module)
    : KDropTarget(view), fModule(module) {}
