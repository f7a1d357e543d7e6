// scene/TObjectNode.cpp - object nodes (least form, see the header).
#include "scene/TObjectNode.h"

TObjectNode::TObjectNode() {
    SetCopyFlag(1);
}

void TObjectNode::GetBoundingBox(BBox3& box, int32_t) {
    // FIXME: least form until masters are built: a node without master has an empty box.
    box.SetEmpty();
}

TTreeItem* TSceneInstance::Clone(int32_t mode, TMasterMap*) {
    auto* copy = new TSceneInstance;
    CopyFrom(static_cast<int16_t>(mode), copy);
    copy->fInstancedScene = fInstancedScene;
    return copy;
}

void TSceneInstance::Dispose(TPointerList*) {
    delete this;
}

void TSceneInstance::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TSceneInstance();
}

int32_t TObjectNode::Message(int32_t code) {
    // FIXME: least form until object nodes are built.
    return code;
}
