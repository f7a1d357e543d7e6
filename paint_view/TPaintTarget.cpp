// paint_view/TPaintTarget.cpp
#include "paint_view/TPaintTarget.h"

#include "paint_view/PaintViewModule.h"

// Keeps which selection or node is painted on: a reset goes back to following and drops both
// pointers without releasing them, while the owner and the use-master flag carry over.
void TPaintTarget::Reset() {
    fFollowsSelection = 1;
    fSelection = nullptr;
    fNode = nullptr;
    fUVSpaceIndex = 0;
}

TBoundedNode* TPaintTarget::GetNode() const {
    return nullptr;
}

TPaintShapeList* TPaintTarget::GetShapeList() const {
    return nullptr;
}

bool TPaintTarget::IsSingleSelection() const {
    return true;
}

bool TPaintTarget::HasSelectedShapes() const {
    return false;
}

void TPaintTarget::FollowSelection(TSelection*) {}

bool TPaintTarget::SetNode(TSceneNode*, int32_t, bool) {
    return false;
}
