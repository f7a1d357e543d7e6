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

void TObjectNode::InvalidateRecords(int32_t, bool) {
    // FIXME: least form until object nodes are built: no records to invalidate.
}

void TObjectNode::CopyFrom(int16_t mode, TSceneNode* target, TMasterMap*, bool) {
    // FIXME: least form until object nodes are built: the node's base data only.
    if (target != this) TBoundedNode::CopyFrom(mode, target);
}

void PrepareNodeRecord(TNodeRecord& record) {
    // FIXME: least form until object nodes are built: nothing to render.
    record.state = kRecordReady;
}

TTreeItem* TPrimitiveInstance::Clone(int32_t mode, TMasterMap* masters) {
    auto* copy = new TPrimitiveInstance;
    CopyFrom(static_cast<int16_t>(mode), copy, masters, true);
    return copy;
}

void TPrimitiveInstance::Dispose(TPointerList*) {
    delete this;
}

void TPrimitiveInstance::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPrimitiveInstance();
}

TPrimitiveInstance* NewPrimitiveInstance() {
    return new TPrimitiveInstance;
}
