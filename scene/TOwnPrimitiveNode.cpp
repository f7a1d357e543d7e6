// scene/TOwnPrimitiveNode.cpp - object nodes that own their icon primitive.
#include "scene/TOwnPrimitiveNode.h"

#include "scene/TPluginPrimitive.h"

TOwnPrimitiveNode::TOwnPrimitiveNode() {
    SetPrimitiveType(kNoIconPrimitive);
}

TOwnPrimitiveNode::~TOwnPrimitiveNode() {
    if (!fPrimitive) return;
    SetMaster(nullptr);
    fPrimitive->Release();
}

bool TOwnPrimitiveNode::HasVisiblePrimitive() {
    return fPrimitive && fPrimitive->GetType() != kNoIconPrimitive;
}

void TOwnPrimitiveNode::SetPrimitiveType(OSType type) {
    // FIXME: a type not registered in family 'prim' becomes 'noth' once plug-in primitives are
    // built.
    if (type == 0) type = kNoIconPrimitive;
    auto* primitive = new TPluginPrimitive(type);
    TPluginPrimitive* old = fPrimitive;
    SetMaster(primitive);
    fPrimitive = primitive;
    if (old) old->Release();
}

void TOwnPrimitiveNode::GetBoundingBox(BBox3& box, int32_t flags) {
    if (flags != 0) {
        box.SetEmpty();
        return;
    }
    // FIXME: the icon primitive's box when it is visible and cameras and lights are drawn.
    box = BBox3{{-1, -1, -2}, {1, 1, 2}};
}
