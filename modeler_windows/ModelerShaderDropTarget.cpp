// modeler_windows/ModelerShaderDropTarget.cpp
#include "modeler_windows/ModelerShaderDropTarget.h"

#include "modeler_windows/ModelerModuleBase.h"
#include "scene_view/EVView.h"

ModelerShaderDropTarget::ModelerShaderDropTarget(ModelerModuleBase& module, EVView& view, TSceneNode* node)
    : KDropTarget(&view), fNode(node), fModuleView(&view), fOwner(&module), fTarget(&module) {}

bool ModelerShaderDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // On refusal the caller's flavor is left untouched.
    if (!KDragSource::HasFlavor(offered, kModelerShaderFlavor)) return false;
    flavor = kModelerShaderFlavor;
    return true;
}

// A target of another class, or null, fails the cast and so compares unequal before any field is
// read.
bool ModelerShaderDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<ModelerShaderDropTarget*>(other);
    return same && same->fNode == fNode && same->fModuleView == fModuleView && same->fOwner == fOwner &&
           same->fTarget == fTarget && KDropTarget::IsEqual(other);
}

void ModelerShaderDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t, Point32) {
    // The flavor test has to precede the cast below, since only 'shdr' data is taken to be a
    // shader node. The change itself is posted to the module as a command, not made here.
    if (flavor != kModelerShaderFlavor || !data || !fNode) return;
    PaintDropTarget target;
    target.node = fNode;
    fTarget->PostApplyShaderCommand(target, static_cast<TShaderNode*>(data));
}
