// scene_window/PersDropTargets.cpp
#include "scene_window/PersDropTargets.h"

#include "scene_window/PersModule.h"

// TPersShaderDropTarget ----------------------------------------------------------------------------

TPersShaderDropTarget::TPersShaderDropTarget(KView* view, TSceneNode* node, PersModule* module)
    : KDropTarget(view), fNode(node), fOwner(module), fTarget(module) {}

bool TPersShaderDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // On refusal `flavor` is left untouched; PersModule::MakeDropTarget then frees this target and
    // tries the next candidate.
    if (!KDragSource::HasFlavor(offered, kPersShaderFlavor)) return false;
    flavor = kPersShaderFlavor;
    return true;
}

void TPersShaderDropTarget::DrawFeedback(KPort&, bool) {}

bool TPersShaderDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<TPersShaderDropTarget*>(other);
    // A null `other` or another kind of target fails the cast and counts as different.
    return same && same->fNode == fNode && same->fOwner == fOwner && same->fTarget == fTarget &&
           KDropTarget::IsEqual(other);
}

void TPersShaderDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t, Point32) {
    // The flavour test must come first, since it alone justifies reading `data` as a shader node.
    if (flavor != kPersShaderFlavor || !data || !fTarget) return;
    fTarget->DropShader(fNode, static_cast<TShaderNode*>(data));
}

// TPersSceneDropTarget -----------------------------------------------------------------------------

TPersSceneDropTarget::TPersSceneDropTarget(KView* view, TSceneNode* root, PersModule* module)
    : KDropTarget(view), fRoot(root), fModule(module) {}

bool TPersSceneDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // The order decides when a drag offers several: one with both 'scn ' and 'obj ' lands as 'obj
    // '.
    for (const OSType accepted : {kPersObjectFlavor, kNewObjectFlavor, kPersSceneFlavor,
                                  kPersCameraFlavor, kPersLightFlavor, kPersPostFilterFlavor})
        if (KDragSource::HasFlavor(offered, accepted)) {
            flavor = accepted;
            return true;
        }
    return false;
}

bool TPersSceneDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<TPersSceneDropTarget*>(other);
    return same && same->fRoot == fRoot && same->fModule == fModule && KDropTarget::IsEqual(other);
}

void TPersSceneDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t, Point32 point) {
    if (!fModule || !data) return;
    // The flavour travels along because it tells DropOnScene how to read `data`: a single node for
    // kNewObjectFlavor, a pointer list for the others.
    fModule->DropOnScene(flavor, data, point);
}
