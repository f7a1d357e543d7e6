// scene/TBoxNode.cpp - box nodes.
#include "scene/TBoxNode.h"

#include "foundation/ResourceFile.h"

// Implements a node whose only own data is a stored box: cloning goes through CopyFrom, which
// hands over the base node's state and then the box that GetBoundingBox reports whatever the
// flags.
TTreeItem* TBoxNode::Clone(int32_t mode, TMasterMap*) {
    auto* copy = new TBoxNode;
    CopyFrom(static_cast<int16_t>(mode), copy);
    return copy;
}

void TBoxNode::Dispose(TPointerList*) {
    delete this;
}

void TBoxNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    TSceneNode::CopyFrom(mode, target);
    // A target of another class receives only the base node's part.
    if (auto* box = dynamic_cast<TBoxNode*>(target)) box->fBox = fBox;
}

void TBoxNode::GetBoundingBox(BBox3& box, int32_t) {
    box = fBox;
}

void TBoxNode::GetName(TString& name) {
    GetIndexedString(name, 8001, 6);
}

void TBoxNode::DeclareParameters() {
    EnableAnimation(false);
}

void TBoxNode::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TBoxNode();
}

TBoxNode* NewBoxNode() {
    return new TBoxNode;
}
