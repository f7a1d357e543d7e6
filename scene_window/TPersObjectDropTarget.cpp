// scene_window/TPersObjectDropTarget.cpp - the 3D window's object drop target.
#include "scene_window/TPersObjectDropTarget.h"

TPersObjectDropTarget::TPersObjectDropTarget(KView* view, TSceneNode* node, PersModule* module)
    : THierDropTarget(view, node), fModule(module) {}

void TPersObjectDropTarget::DrawFeedback(KPort& /*port*/, bool /*show*/) {}

bool TPersObjectDropTarget::IsEqual(KDropTarget* other) {
    auto* target = dynamic_cast<TPersObjectDropTarget*>(other);
    // The cast comes first, so a null `other` or another kind of target gives false before the
    // base comparison runs or its `fModule` is read.
    return target && THierDropTarget::IsEqual(other) && target->fModule == fModule;
}
