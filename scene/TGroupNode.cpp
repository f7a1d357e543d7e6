// scene/TGroupNode.cpp - groups and their boxes.
#include "scene/TGroupNode.h"

#include "foundation/NumberText.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ChangeQueue.h"
#include "scene/TRayGrid.h"

// Keeps a group's open state and a cached box around its contents, measured in the group's own
// frame. GetBoundingBox answers from the cache or has RecomputeBox walk the nodes below and store
// the result through SetBox. FreeCachedData makes the box invalid, and closing the group goes
// through it. The token methods save and load the box and the open flag without recomputing or
// sending messages.
TGroupNode::TGroupNode() {
    SetCopyFlag(1);
    // NOTE: the hierarchy loads the open and closed group icons when it first shows a group.
}

TGroupNode::~TGroupNode() {
    DeleteNativeWrapper(fGroupInterface);
}

TTreeItem* TGroupNode::Clone(int32_t mode, TMasterMap*) {
    auto* copy = new TGroupNode;
    CopyFrom(static_cast<int16_t>(mode), copy);
    return copy;
}

void TGroupNode::Dispose(TPointerList*) {
    delete this;
}

void TGroupNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    TBoundedNode::CopyFrom(mode, target);
    // A target of another kind receives only the bounded node's part. Box and valid flag travel
    // together, since a valid flag alone would pass off the target's old box as current.
    if (auto* group = dynamic_cast<TGroupNode*>(target)) {
        group->fOpen = fOpen;
        group->fBox = fBox;
        group->fBoxValid = fBoxValid;
    }
}

void TGroupNode::GetBoundingBox(BBox3& box, int32_t flags) {
    if (flags) {
        RecomputeBox(flags);
        box = fBox;
        // RecomputeBox always overwrites the stored box, so a second walk puts the flags-0 result
        // back; a request with flags therefore costs two walks.
        RecomputeBox(0);
        return;
    }
    if (!fBoxValid) RecomputeBox(0);
    box = fBox;
}

void TGroupNode::RecomputeBox(int32_t flags) {
    TTransform groupGlobal;
    GetGlobalTransform(groupGlobal);
    BBox3 contents;
    TTreeIterator it;
    it.InitFiltered(this, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        // Open groups are passed over because their contents are added one by one, while a closed
        // one counts as a single box. The group itself must be left out: when closed it is a
        // closed unit too, and asking for its own still invalid box would recurse without end.
        if (node != this && node->IsClosedUnit()) AddBoundingBoxInFrame(contents, node, flags, groupGlobal);
    }
    if (contents.IsEmpty()) contents.SetSymmetric({1, 1, 1});
    SetBox(contents);
}

void TGroupNode::AddBoundingBoxInFrame(BBox3& box, TSceneNode* node, int32_t flags,
                                       const TTransform& groupGlobal) {
    BBox3 own;
    node->GetBoundingBox(own, flags);
    own.ClearInvertedAxes();
    if (own.IsEmpty()) return;
    TTransform nodeGlobal;
    node->GetGlobalTransform(nodeGlobal);
    // All eight corners are needed once a rotation is involved. Turn a box of -1..1 by 45 degrees
    // about z: its minimum and maximum corners both land on x = 0, and only the others show the
    // true reach of about 1.41.
    for (int corner = 0; corner < 8; ++corner)
        box.AddPoint(groupGlobal.InverseTransformPoint(nodeGlobal.TransformPoint(own.GetCorner(corner))));
}

void TGroupNode::FreeCachedData() {
    // Only the flag changes; the old values stay in the box, and WriteTokens would save them as
    // they are.
    fBoxValid = 0;
    TBoundedNode::FreeCachedData();
    if (TRayGrid* grid = GetCache().rayGrid) grid->Invalidate();
    GetCache().instancesBuilt = 0;
}

void TGroupNode::CreateExtensionInterface() {
    // The bounded node's part comes first, as the group's object is built over the extension
    // interface.
    TBoundedNode::CreateExtensionInterface();
    MakeOuterInterface(fGroupInterface, NativeWrapperKind::GroupNode, static_cast<TGroupNode*>(this),
                       fExtensionInterface);
}

IUnknown* TGroupNode::GetExtensionInterface() {
    TSceneNode::GetExtensionInterface();
    return fGroupInterface;
}

void TGroupNode::DeclareParameters() {
    TBoundedNode::DeclareParameters();
    AnimationNotify(gShadingElementParameter, false);
}

void TGroupNode::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed as well; without it the object is only destroyed and
    // its storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TGroupNode();
}

void TGroupNode::SetOpen(bool open) {
    if ((fOpen != 0) == open) return;
    fOpen = open ? 1 : 0;
    if (open) {
        Changed(ChangeMessage::kGroupOpened);
    } else {
        // Done before the message goes out, so whoever reacts to it finds the box already invalid.
        FreeCachedData();
        Changed(ChangeMessage::kGroupClosed);
    }
}

void TGroupNode::SetBox(const BBox3& box) {
    fBox = box;
    fBoxValid = 1;
}

TGroupNode* NewGroupNode() {
    return new TGroupNode;
}

void TGroupNode::WriteTokens(TStream& stream) {
    TBoundedNode::WriteTokens(stream);
    WriteVector3Token(stream, 'boxM', fBox.maximum);
    WriteVector3Token(stream, 'boxm', fBox.minimum);
    WriteBoolToken(stream, 'open', fOpen != 0);
}

bool TGroupNode::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'boxM':
        // Each key fills one half of the box, in either order; the valid flag stays as it was, so
        // a new group still computes its box on first request.
        ReadVector3Value(stream, fBox.maximum);
        return true;
    case 'boxm':
        ReadVector3Value(stream, fBox.minimum);
        return true;
    case 'open':
        // Sets the flag directly, as SetOpen would post a change message and free cached data
        // during loading.
        SetOpenFlag(ReadBoolToken(stream));
        return true;
    default:
        return TBoundedNode::ReadToken(key, stream);
    }
}
