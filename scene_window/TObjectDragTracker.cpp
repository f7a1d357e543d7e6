// scene_window/TObjectDragTracker.cpp - snapshots at the press, the refresh after each move, and
// the commit, undo and redo of an object drag.
#include "scene_window/TObjectDragTracker.h"

#include "controls/KScrollView.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "interfaces/InterfaceIds.h"
#include "scene/ChangeQueue.h"
#include "scene/Collision.h"
#include "scene/TLinkComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TSelectionPlacement.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TPersNodeData.h"

namespace {

/// The change message of a node about to be edited.
constexpr uint32_t kNodeWillChange = 55;

/// The scroll view around `view`, which scrolls when the mouse leaves it; null without one.
KView* ScrollerOf(EVView* view) {
    KView* super = view ? view->GetSuperView() : nullptr;
    return dynamic_cast<KScrollView*>(super) ? super : nullptr;
}

/// Calls `visit` for `node` and each ancestor reached while the current node has a link.
template <class Visit>
void ForLinkedChain(TSceneNode* node, Visit visit) {
    // Each node is visited before its link is read, and the first node without a link is visited
    // too. With A linked under B and B unlinked under C, the visits are A and B; an unlinked start
    // visits only itself.
    for (TSceneNode* current = node; current;
         current = current->GetLink() ? current->GetParentNode() : nullptr)
        visit(current);
}

/// The top of `node`'s linked chain.
TSceneNode* LinkedChainTop(TSceneNode* node) {
    TSceneNode* top = node;
    ForLinkedChain(node, [&](TSceneNode* current) { top = current; });
    return top;
}

void RecomputeRecord(PersModule& module, TSceneNode* node) {
    // A node without a record in this module is skipped.
    if (TPersNodeData* record = module.GetNodeData(node)) record->Recompute();
}

} // namespace

bool ReadDragPrefs(TPersPrefs& prefs) {
    if (ReadPersPrefs(GetPersModuleInfo(), prefs)) return true;
    // A failed read may have left some fields filled, so the whole struct goes back to its
    // defaults before the hot point lock is turned on.
    prefs = TPersPrefs{};
    prefs.lockHotPoint = 1;
    return false;
}

TPersPrefs DragPrefs() {
    TPersPrefs prefs;
    // The result can be ignored because ReadDragPrefs leaves usable values in both cases.
    ReadDragPrefs(prefs);
    return prefs;
}

void RecomputeSubtreeRecords(PersModule& module, TSceneNode* root) {
    if (!root) return;
    RecomputeRecord(module, root);
    // The cast relies on every child of a scene node being a scene node itself.
    for (TTreeItem* child = root->FirstChild(); child; child = child->NextSibling())
        RecomputeSubtreeRecords(module, static_cast<TSceneNode*>(child));
}

// Snapshots -------------------------------------------------------------------------------------

TDragSnapshot::TDragSnapshot(PersModule& module, TSceneNode& dragged, int16_t planeIndex)
    : node(&dragged), dragData(std::make_unique<TPersNodeData>(module, dragged)) {
    // This marks the drag's own data as selected, not the record the module keeps for the node.
    TNodeClientData::SetSelected(dragData.get(), true, false, 0);
    const bool planeView = planeIndex >= 0 && planeIndex <= 2;
    // Plane indexes 0 to 2 read the box of that plane; any other index reads the view box.
    hotPoint = (planeView ? dragData->GetPlaneBox(planeIndex) : dragData->GetViewBox()).GetPoint(9);
    dragged.CloneLinkedChain(pressChain);
    dragged.GetGlobalTransform(startPlacement);
    startAxisScale = dragged.GetAxisScale();
    startHotPoint = dragged.GetHotPoint();
    dragged.GetBoundingBox(box, 0);
}

TDragSnapshot::~TDragSnapshot() = default;

// The tracker -----------------------------------------------------------------------------------

TObjectDragTracker::TObjectDragTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number,
                                       const PickContext* pressPick, TSceneNode* clickedNode)
    : KTracker(number, module.GetCommandHandler(), true, true, module.GetCommandHandler(), view,
               ScrollerOf(view), anchor),
      fClickedNode(clickedNode), fModule(module), fEVView(view) {
    // The pick is copied, so the tracker does not depend on the caller's object living as long as
    // the drag.
    if (pressPick) fPressPick = std::make_unique<PickContext>(*pressPick);
    fHasBehaviorInterface = clickedNode && clickedNode->HasBehaviorInterface() ? 1 : 0;
    SetConstrain(true);
}

TObjectDragTracker::~TObjectDragTracker() {
    // Still set only when a link was taken off and DoIt never put it back, as in a drag that is
    // not committed.
    if (fRemovedLink) fRemovedLink->Release();
}

KCommand* TObjectDragTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32&,
                                         bool moved) {
    // Worked out afresh on each call, so a drag that returns to its start counts as not moved:
    // anchor (10,10) with previous (14,10) gives 1, and previous (10,10) gives 0.
    fLeftAnchor = anchor != previous ? 1 : 0;
    // The snapshots must exist before the view's drag code runs below, since they hold the state
    // that restoring and undo go back to.
    if (phase == kTrackBegin) TakeSnapshots();
    if (moved && fEVView) fEVView->TrackObjectDrag(static_cast<int16_t>(phase), &fModule);
    // Returning null at the end leaves no command to commit, so a plain click does not become an
    // undoable step.
    if (phase == kTrackEnd && !fLeftAnchor) return nullptr;
    return this;
}

void TObjectDragTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

void TObjectDragTracker::TrackConstrain(int32_t, Point32, Point32, Point32&, bool) {}

void TObjectDragTracker::TakeSnapshots() {
    TSelection* selection = fModule.GetSelection();
    if (!selection) return;
    const int16_t planeIndex = fPressPick ? fPressPick->GetPlaneIndex() : kPickPlaneCamera;
    {
        // The inner block ends the iterator before the change notices below are sent.
        TSelectionIterator it(*selection, true);
        for (TSceneNode* node = it.First(); it.More(); node = it.Next()) {
            fSnapshots.push_back(std::make_unique<TDragSnapshot>(fModule, *node, planeIndex));
            // A borrowed pointer into the snapshot, valid only while fSnapshots keeps that entry.
            if (node == fClickedNode) fClickedDragData = fSnapshots.back()->dragData.get();
        }
    }
    // Plane views look along the plane's normal: the ray through the projected hot point meets
    // plane 1 at the hot point's foot on it.
    if (fPressPick && planeIndex != kPickPlaneCamera && fClickedDragData)
        for (const auto& snapshot : fSnapshots)
            if (snapshot->node == fClickedNode)
                fHotPointOnPlane1 = fPressPick->GetPlane1().Project(snapshot->hotPoint);
    // A second pass, so every dragged node has its snapshot before the first notice goes out.
    for (const auto& snapshot : fSnapshots) {
        TSceneNode* node = snapshot->node;
        node->Changed(kNodeWillChange);
        RecomputeRecord(fModule, node);
        // With plug-in behaviours the linked ancestors are treated as about to change too; the
        // node itself is skipped there because it was handled just above.
        if (node->HasPluginBehaviors())
            ForLinkedChain(node, [&](TSceneNode* link) {
                if (link == node) return;
                link->Changed(kNodeWillChange);
                RecomputeRecord(fModule, link);
            });
        if (TPersNodeData* record = fModule.GetNodeData(node))
            record->InvalidateMotionPaths(TPersNodeData::kAllPathBits);
    }
}

void TObjectDragTracker::StartOver(TSceneNode* clicked) {
    // Clearing destroys the drag data that fClickedDragData points into, so that pointer must be
    // reset along with it.
    fSnapshots.clear();
    fClickedDragData = nullptr;
    fClickedNode = clicked;
}

TDragSnapshot& TObjectDragTracker::AddSnapshot(TSceneNode& node) {
    // Unlike TakeSnapshots, this sends no change notice and recomputes no record; it only stores
    // the state and, for the clicked node, the pointer to its drag data.
    fSnapshots.push_back(std::make_unique<TDragSnapshot>(fModule, node, kPickPlaneCamera));
    if (&node == fClickedNode) fClickedDragData = fSnapshots.back()->dragData.get();
    return *fSnapshots.back();
}

void TObjectDragTracker::TakeLinkOff() {
    if (!fClickedNode) return;
    TLinkComponent* link = fClickedNode->RemoveLink();
    if (!link) return;
    // Only the first link taken off is kept for DoIt to put back. A link found by a later call is
    // released at once, so at most one reference is held.
    if (fRemovedLink)
        link->Release();
    else
        fRemovedLink = link;
}

void TObjectDragTracker::RestorePressState() {
    TChangeNotificationQueue& queue = GetChangeNotificationQueue();
    // The notices queued while the nodes go back are dropped, not delivered. Both the normal path
    // and the exception path must release the hold, or the queue would stay held after this call.
    queue.Hold();
    try {
        for (const auto& snapshot : fSnapshots)
            snapshot->node->RestoreLinkedChain(snapshot->pressChain, ChainRestore::WholeNodes);
    } catch (...) {
        queue.ReleaseDiscarding();
        throw;
    }
    queue.ReleaseDiscarding();
}

void TObjectDragTracker::RefreshAfterMove() {
    // The flag was set from the clicked node at construction; with it set, the drag data keeps its
    // earlier values and only the module's records are refreshed.
    if (!fHasBehaviorInterface)
        for (const auto& snapshot : fSnapshots) snapshot->dragData->Recompute();
    for (const auto& snapshot : fSnapshots) {
        TSceneNode* top = snapshot->node;
        // Plug-in behaviours can involve the linked ancestors, so the refresh starts at the top of
        // the chain and covers everything below it.
        if (top->HasPluginBehaviors()) top = LinkedChainTop(top);
        RecomputeSubtreeRecords(fModule, top);
    }
}

bool TObjectDragTracker::IsCollisionOn() const {
    return fEVView && fEVView->GetCollisionOption();
}

int16_t TObjectDragTracker::CollisionMode() {
    // Any nonzero preference becomes mode 2: both 1 and 3 give 2, and 0 stays 0.
    return DragPrefs().collisionMode != 0 ? 2 : 0;
}

bool TObjectDragTracker::Collides(TSceneNode& node, int16_t mode) {
    TScene* scene = node.GetScene();
    IUnknown* sceneObject = scene ? scene->GetExtensionInterface() : nullptr;
    IUnknown* nodeObject = node.GetExtensionInterface();
    // Without both extension objects there is nothing to test, and the answer is no collision.
    if (!sceneObject || !nodeObject) return false;
    IScene* sceneInterface = nullptr;
    if (FAILED(sceneObject->QueryInterface(IID_IScene, reinterpret_cast<void**>(&sceneInterface))) ||
        !sceneInterface)
        return false;
    ISceneNode* nodeInterface = nullptr;
    if (FAILED(nodeObject->QueryInterface(IID_ISceneNode, reinterpret_cast<void**>(&nodeInterface))) ||
        !nodeInterface) {
        // The scene interface was already obtained, so it has to be released on this early way out
        // as well.
        sceneInterface->Release();
        return false;
    }
    CollisionResult result;
    const bool collides =
        sceneInterface->TestCollisionWithScene(nodeInterface, &result, mode, 0, 0, 0, 0, 0, 0, 0) != 0;
    nodeInterface->Release();
    sceneInterface->Release();
    return collides;
}

// Commit, undo and redo -------------------------------------------------------------------------

void TObjectDragTracker::DoIt() {
    if (!fClickedNode) return;
    for (const auto& snapshot : fSnapshots) {
        TSceneNode* node = snapshot->node;
        // The press state is saved for undo first. The link parameters are then restored, and only
        // after that is the chain cloned for redo, so the redo state includes them.
        snapshot->beforeChain.Assign(snapshot->pressChain);
        node->RestoreLinkedChain(snapshot->pressChain, ChainRestore::LinkParameters);
        node->InvalidateSubtree();
        node->CloneLinkedChain(snapshot->afterChain);
        RecomputeRecord(fModule, node);
    }
    if (TSelection* selection = fModule.GetSelection())
        if (selection->GetPlacement().IsTracking()) selection->GetPlacement().Update();
    // The link goes back after the loop, so the redo chains were cloned while it was off. Clearing
    // the pointer keeps the destructor from releasing it a second time.
    if (fRemovedLink) {
        fClickedNode->AttachLinkInPlace(fRemovedLink);
        fRemovedLink->Release();
        fRemovedLink = nullptr;
    }
    // Behaviours are applied only when the drag ended away from its anchor.
    if (fLeftAnchor)
        if (TScene* scene = fClickedNode->GetScene()) scene->ApplyBehaviors(true, nullptr);
}

void TObjectDragTracker::UndoIt() {
    if (fClickedNode) RestoreChains(true);
}

void TObjectDragTracker::RedoIt() {
    // Without snapshots there is no state to bring back, and going on would still clear the
    // selection.
    if (fClickedNode && !fSnapshots.empty()) RestoreChains(false);
}

void TObjectDragTracker::RestoreChains(bool undo) {
    TSelection* selection = fModule.GetSelection();
    // Selecting again must not end the working box's following of the selection, which the
    // restored placement is recorded into below.
    const bool following = selection && selection->GetPlacement().IsTracking();
    if (selection) selection->DeselectAll(true, true, false);
    for (const auto& snapshot : fSnapshots) {
        TSceneNode* node = snapshot->node;
        // The whole linked chain is told before the restore, because whole nodes are written back
        // along it, not just the dragged one.
        ForLinkedChain(node, [](TSceneNode* link) { link->Changed(kNodeWillChange); });
        node->RestoreLinkedChain(undo ? snapshot->beforeChain : snapshot->afterChain,
                                 ChainRestore::WholeNodes);
        RecomputeRecord(fModule, node);
        // The selection was cleared before the loop, so it is rebuilt from the dragged nodes one
        // at a time, each after its own restore.
        if (selection) selection->Select(node, true, false, false);
    }
    if (following) {
        if (undo)
            selection->GetPlacement().UpdateB();
        else
            selection->GetPlacement().UpdateA();
    }
    // Behaviours run once, after all nodes are back, so they work on the complete restored state.
    if (TScene* scene = fClickedNode->GetScene()) scene->ApplyBehaviors(true, nullptr);
}
