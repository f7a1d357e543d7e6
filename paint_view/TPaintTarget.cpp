// paint_view/TPaintTarget.cpp
#include "paint_view/TPaintTarget.h"

#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintViewModule.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"

void TPaintTarget::Reset() {
    fFollowsSelection = 1;
    fSelection = nullptr;
    fNode = nullptr;
    fUVSpaceIndex = 0;
}

TBoundedNode* TPaintTarget::GetNode() const {
    if (!fFollowsSelection) return dynamic_cast<TBoundedNode*>(fNode);
    if (!fSelection) return nullptr;
    TSceneNode* node = fSelection->GetShownNode();
    if (!node) node = fSelection->GetFirstSelected();
    auto* object = dynamic_cast<TObjectNode*>(node);
    if (!object || object->GetKind() != kObjectNodeKind || object->GetSubtype() != kPrimitiveInstanceSubtype)
        return nullptr;
    // An instance of a whole scene cannot be painted.
    if (object->GetEditorKind() == 'pers') return nullptr;
    return object;
}

TPaintShapeList* TPaintTarget::GetShapeList() const {
    TBoundedNode* node = GetNode();
    if (!node) return nullptr;
    if (fUseMaster) {
        auto* object = dynamic_cast<TObjectNode*>(node);
        TMaster* master = object ? object->GetMaster() : nullptr;
        return master ? dynamic_cast<TPaintShapeList*>(master->GetShading()) : nullptr;
    }
    return dynamic_cast<TPaintShapeList*>(node->GetShading());
}

bool TPaintTarget::IsSingleSelection() const {
    if (!fFollowsSelection) return true;
    return fSelection && fSelection->HasSingle();
}

bool TPaintTarget::HasSelectedShapes() const {
    if (HasNoTarget() || !IsSingleSelection()) return false;
    const TPaintShapeList* list = GetShapeList();
    return list && list->FirstSelected();
}

void TPaintTarget::FollowSelection(TSelection* selection) {
    if (!fFollowsSelection) return;
    fSelection = selection;
    fOwner->RefreshShaderEditor();
}

bool TPaintTarget::SetNode(TSceneNode* node, int32_t index, bool useMaster) {
    TSceneNode* current = GetNode();
    const bool changed = node != current || index != fUVSpaceIndex;
    if (!changed && useMaster == (fUseMaster != 0)) return false;
    if (current) fOwner->ShowHandles(false);
    fUVSpaceIndex = index;
    fUseMaster = useMaster ? 1 : 0;
    if (!fFollowsSelection) {
        fNode = node;
    } else if (fSelection) {
        fSelection->DeselectAll(true, true, false);
        if (node) {
            if (node != current) fSelection->SetHighlight(false);
            fSelection->SelectAndShow(node, true, true, false);
        }
    }
    return changed;
}
