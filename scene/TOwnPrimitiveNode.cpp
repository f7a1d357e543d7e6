// scene/TOwnPrimitiveNode.cpp - object nodes that own their icon primitive.
#include "scene/TOwnPrimitiveNode.h"

#include "components/TComponentRegistry.h"
#include "scene/TPluginPrimitive.h"

namespace {

// One switch for the whole process. Nodes are not told of a change; they see it at their next
// GetBoundingBox call.
bool gOwnPrimitiveIconsDrawn = true;

} // namespace

void SetCameraAndLightIconsDrawn(bool drawn) {
    gOwnPrimitiveIconsDrawn = drawn;
}

bool AreCameraAndLightIconsDrawn() {
    return gOwnPrimitiveIconsDrawn;
}

TOwnPrimitiveNode::TOwnPrimitiveNode() {
    SetPrimitiveType(kNoIconPrimitive);
}

TOwnPrimitiveNode::~TOwnPrimitiveNode() {
    if (!fPrimitive) return;
    // The node lets go of its master before the release, so it never refers to a primitive that
    // may already be freed.
    SetMaster(nullptr);
    fPrimitive->Release();
}

void TOwnPrimitiveNode::Dispose(TPointerList*) {
    TObjectNode::Dispose(nullptr);
}

bool TOwnPrimitiveNode::HasVisiblePrimitive() {
    return fPrimitive && fPrimitive->GetType() != kNoIconPrimitive;
}

void TOwnPrimitiveNode::SetPrimitiveType(OSType type) {
    const TComponentRegistry* registry = GetComponentRegistry();
    // Without a registry no type can be checked, so every request ends as 'noth', and the node
    // still gets a primitive.
    if (type == 0 || !registry || !registry->FindComponent(kIconPrimitiveFamily, type))
        type = kNoIconPrimitive;
    ReplacePrimitive(new TPluginPrimitive(type));
}

void TOwnPrimitiveNode::ReplacePrimitive(TPluginPrimitive* primitive) {
    TPluginPrimitive* old = fPrimitive;
    // The new primitive is attached before the old one is released, so the master is valid
    // throughout. In the constructor's call there is no old one.
    SetMaster(primitive);
    fPrimitive = primitive;
    if (old) old->Release();
}

void TOwnPrimitiveNode::CopyOwnedPrimitive(int16_t mode, TSceneNode* target, TMasterMap* masters) {
    TObjectNode::CopyFrom(mode, target, masters, false);
    auto* own = dynamic_cast<TOwnPrimitiveNode*>(target);
    // A target of another class keeps just the object node's copy. Copying onto itself stops here
    // too, leaving its primitive in place.
    if (!own || own == this || !fPrimitive) return;
    auto* clone = static_cast<TPluginPrimitive*>(fPrimitive->Clone(mode));
    TPluginPrimitive* previous = own->fPrimitive;
    own->SetMaster(clone);
    own->fPrimitive = clone;
    // Counted after SetMaster has moved the target to the clone, so any instance left belongs to
    // another node.
    if (previous && previous->GetInstances().Count() == 0) previous->Release();
}

void TOwnPrimitiveNode::GetBoundingBox(BBox3& box, int32_t flags) {
    if (flags != 0) {
        box.SetEmpty();
        return;
    }
    if (HasVisiblePrimitive() && gOwnPrimitiveIconsDrawn) {
        TObjectNode::GetBoundingBox(box, flags);
        return;
    }
    box = BBox3{{-1, -1, -2}, {1, 1, 2}};
}
