// scene_window/TCreateObjectTracker.cpp - the creation tools' tracker.
#include "scene_window/TCreateObjectTracker.h"

#include "controls/KScrollView.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "framework/ModifierKeys.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_window/PersModule.h"
#include "scene_window/TNewObjectDragSource.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kArrowTool = 9400;

KView* CreationScrollerOf(EVView* view) {
    KView* super = view ? view->GetSuperView() : nullptr;
    return dynamic_cast<KScrollView*>(super) ? super : nullptr;
}

/// Whether the new object can be sized by a drag. NOTE: the catalogue's objects have no sizing
/// query of their own, so every one of them is sized by the drag.
bool CanSizeByDragging(TSceneNode* /*node*/) {
    return true;
}

/// A scene instance of the scene that the module shows: it is never put into its own tree.
bool InstancesShownScene(TSceneNode* node, PersModule& module) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    return object && object->GetSubtype() == kSceneInstanceSubtype && module.GetScene() &&
           object->GetMaster() == module.GetScene();
}

/// The factor by which a drag of `d` (scene units) scales a box of extents `ex`, `ey`: twice the
/// larger ratio; an axis without extent gives 0.
float ScaleFactor(Vector3 d, float ex, float ey) {
    const float fx = ex != 0 ? std::fabs(d.x / ex) : 0.0f;
    const float fy = ey != 0 ? std::fabs(d.y / ey) : 0.0f;
    return 2 * std::max(fx, fy);
}

} // namespace

TCreateObjectTracker::TCreateObjectTracker(Point32 anchor, EVView* view, PersModule& module, int16_t tool,
                                           const PickContext* pick)
    : TCreateObjectTracker(anchor, view, module, tool, pick, NewNodeForTool(tool)) {}

TCreateObjectTracker::TCreateObjectTracker(Point32 anchor, EVView* view, PersModule& module, int16_t tool,
                                           const PickContext* pick, TSceneNode* node)
    : KTracker(!node || CanSizeByDragging(node) ? kCreateObjectCommand : kCreateUnsizedObjectCommand,
               module.GetCommandHandler(), true, true, module.GetCommandHandler(), view,
               CreationScrollerOf(view), anchor),
      fTool(tool), fNode(node), fModule(module), fEVView(view) {
    if (pick) fPick = std::make_unique<PickContext>(*pick);
    // The centre of what is selected now: the press deselects everything.
    if (TSelection* selection = module.GetSelection())
        fHasSelectionCentre = selection->GetCenter(fSelectionCentre, nullptr, nullptr);
}

TCreateObjectTracker::~TCreateObjectTracker() {
    fDragData.reset();
    if (!fNode) return;
    if (fNode->Parent()) {
        if (fCommitted) return; // the scene's now
        fModule.DeselectAll(false, false);
        TTreeItem::Remove(fNode);
    }
    TTreeItem::DisposeSubtree(fNode, nullptr);
}

bool TCreateObjectTracker::IsTrackingDone() {
    return GetCommandNumber() == kCreateUnsizedObjectCommand || KTracker::IsTrackingDone();
}

KCommand* TCreateObjectTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (fNode && fPick) {
        if (phase == kTrackBegin)
            Place();
        else if (phase == kTrackContinue && moved)
            Size(current);
        if (fEVView) fEVView->TrackObjectDrag(static_cast<int16_t>(phase), &fModule);
    }
    return this;
}

void TCreateObjectTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

int32_t TCreateObjectTracker::GridPlane() const {
    int32_t plane = fPick->GetPlaneIndex();
    if (plane < 0 || plane > 2) plane = fModule.GetCurrentPlane();
    if (IsAltKeyDown()) plane = (plane + 1) % 3;
    return plane;
}

void TCreateObjectTracker::MoveAndTurn(Vector3 point) {
    fNode->TranslateGlobal(SubtractVector3(point, fNode->GetPosition()));
    TTransform transform(*fNode->GetLinkedTransform());
    transform.MultiplyMatrix(fModule.GetPlane(fModule.GetCurrentPlane()).GetPlacement().GetMatrix());
    if (fTool == kNewCameraTool && fHasSelectionCentre) transform.AimAt(fSelectionCentre);
    fNode->SetTransform(transform);
}

Vector3 TCreateObjectTracker::SetDownVector() {
    const TTransform& transform = *fNode->GetLinkedTransform();
    BBox3 box;
    fNode->GetBoundingBox(box, 0);
    const float hz = transform.GetHotPoint().z;
    return transform.TransformVector({0, 0, hz - box.minimum.z});
}

void TCreateObjectTracker::RefreshRecord() {
    if (fDragData) {
        fDragData->Recompute();
        fDragData->InvalidateMotionPaths(TPersNodeData::kAllPathBits);
    }
    fNode->InvalidateSubtree();
}

void TCreateObjectTracker::Place() {
    // 1. The node alone in the shown root, selected.
    fModule.DeselectAll(true, true);
    TSceneNode* root = fModule.GetShownRoot();
    if (root && !InstancesShownScene(fNode, fModule)) {
        fNode->SetSceneInSubtree(fModule.GetScene());
        TTreeItem::InsertChild(root, fNode);
        fModule.SelectOnly(fNode, true);
    }
    // 2. Where it starts, and the drag's own record of it.
    fNode->GetGlobalTransform(fStartPlacement);
    fDragData = std::make_unique<TPersNodeData>(fModule, *fNode);
    TNodeClientData::SetSelected(fDragData.get(), true, false, 0);
    // 3. The press on the grid.
    if (fModule.GetSnap()) fModule.GetPlane(GridPlane()).SnapAbsolute(*fPick);
    // 4, 5. On the plane, turned by it, set down on it.
    MoveAndTurn(fPick->GetPlane1Point());
    fNode->TranslateGlobal(SetDownVector());
    RefreshRecord();
}

void TCreateObjectTracker::Size(Point32 current) {
    fNode->SetGlobalTransform(fStartPlacement, 0);
    PickContext pick(*fPick);
    pick.SetMousePoint(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v));
    if (fModule.GetSnap()) fModule.GetPlane(GridPlane()).SnapAbsolute(pick);
    const Vector3 d = SubtractVector3(pick.GetPlane1Point(), fPick->GetPlane1Point());
    MoveAndTurn(fPick->GetPlane1Point());
    BBox3 box;
    fNode->GetBoundingBox(box, 0);
    const float f = ScaleFactor(d, box.maximum.x - box.minimum.x, box.maximum.y - box.minimum.y);
    const Vector3 down = SetDownVector();
    if (f == 0 || (f < 1 && fFirstDrag)) {
        fNode->TranslateGlobal(down);
    } else {
        fFirstDrag = 0;
        fNode->SetScale(fNode->GetScale() * f);
        fNode->TranslateGlobal(down.Scaled(f));
    }
    RefreshRecord();
}

void TCreateObjectTracker::DoIt() {
    // A scene cannot hold an instance of itself.
    if (!fNode || InstancesShownScene(fNode, fModule)) Failure(0, 0);
    fDragData.reset();
    TSceneNode* root = fModule.GetShownRoot();
    auto* clone = static_cast<TSceneNode*>(fNode->Clone(0, nullptr));
    fModule.DeselectAll(true, true);
    // The clone goes in first, so that a master both use stays in use.
    if (root) {
        clone->SetSceneInSubtree(fModule.GetScene());
        TTreeItem::InsertChild(root, clone);
    }
    if (fNode->Parent()) TTreeItem::Remove(fNode);
    TTreeItem::DisposeSubtree(fNode, nullptr);
    fNode = clone;
    fCommitted = true;
    clone->InvalidateSubtree();
    SelectTool(kArrowTool, true);
    if (clone->CanEditInPlace()) {
        fModule.OpenNode(clone, false);
    } else {
        fModule.SelectOnly(clone, true);
        fModule.RefreshView();
    }
}

void TCreateObjectTracker::UndoIt() {
    fModule.DeselectAll(true, true);
    if (fNode && fNode->Parent()) TTreeItem::Remove(fNode, &fPosition);
}

void TCreateObjectTracker::RedoIt() {
    fModule.DeselectAll(true, true);
    if (!fNode || fNode->Parent()) return;
    TTreeItem::InsertAt(fNode, &fPosition);
    fModule.SelectOnly(fNode, true);
}
