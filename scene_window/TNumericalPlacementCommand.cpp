// scene_window/TNumericalPlacementCommand.cpp - the numerical placement command.
#include "scene_window/TNumericalPlacementCommand.h"

#include "app/TDocumentManager.h"
#include "app/TransformPage.h"
#include "components/ModuleBase.h"
#include "foundation/Failure.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TSelectionPlacement.h"
#include "scene_window/NumericalPlacement.h"
#include "scene_window/PersPrefs.h"

namespace {

// A command object carries the typed values and a clone of the node taken before anything changes.
// Doing and redoing share SetValues, which writes only what differs; doing also deals with the
// node's link, which redoing leaves alone. Undoing works from the clone instead. Scope objects put
// the shared numerical state back on every way out, including exceptions, so nested commands see
// consistent values. Undo and redo run inside Framed, which adjusts the selection around the
// change.
KCommandHandler* HandlerOf(ModuleBase* module) {
    return module ? module->GetCommandHandler() : nullptr;
}

/// The numerical state's command in progress set for a scope.
class TCommandInProgress {
public:
    // The old value is kept rather than reset to zero, so a command run inside another hands the
    // outer one's value back.
    explicit TCommandInProgress(int32_t value) : fOld(GetNumericalState().commandInProgress) {
        GetNumericalState().commandInProgress = value;
    }
    ~TCommandInProgress() { GetNumericalState().commandInProgress = fOld; }
    TCommandInProgress(const TCommandInProgress&) = delete;
    TCommandInProgress& operator=(const TCommandInProgress&) = delete;

private:
    int32_t fOld;
};

/// Takes an affine scaling deformer off `node`.
void RemoveAffineDeformer(TSceneNode& node) {
    // The component id is checked so that a deformer of another kind stays on the node.
    if (TDeformerComponent* deformer = node.GetDeformer();
        deformer && deformer->GetComponentID() == kAffineDeformer)
        node.SetDeformer(nullptr);
}

/// Puts the node's own hot point where `placement` carries it, the object staying in place.
void TakeHotPoint(TSceneNode& node, const TTransform& placement) {
    const Vector3 hotPoint = placement.GetHotPoint();
    if (hotPoint == node.GetHotPoint()) return;
    TTransform local(*node.GetTransform());
    // The shift is the difference from the hot point the transform has now: a wanted (3,0,0) with
    // a present (1,0,0) moves it by (2,0,0).
    local.MoveHotPointLocal(SubtractVector3(hotPoint, local.GetHotPoint()));
    node.SetTransform(local);
}

bool HasBehaviors(TSceneNode& node) {
    TBehaviorList* behaviors = node.GetBehaviors();
    return behaviors && behaviors->Count() > 0;
}

} // namespace

TNumericalPlacementCommand::TNumericalPlacementCommand(TSceneNode* node, const TTransform& placement,
                                                       const TString& name, TSelection* selection,
                                                       ModuleBase* module, int32_t number,
                                                       const Vector3* axisScale, int32_t value)
    : KCommand(number, HandlerOf(module), true, true, HandlerOf(module)), fNode(node), fPlacement(placement),
      fSelection(selection), fModule(module), fValue(value) {
    // The check must come before the clone below, which dereferences the node.
    if (!node) Failure(-5, 0);
    fName.Assign(name);
    if (axisScale) fAxisScale = std::make_unique<Vector3>(*axisScale);
    fCreationCopy = static_cast<TSceneNode*>(FailIfNull(node->Clone(1, nullptr)));
}

TNumericalPlacementCommand::~TNumericalPlacementCommand() {
    // The clone belongs to the command and is disposed of with its whole subtree; the node itself
    // is not owned.
    if (fCreationCopy) TTreeItem::DisposeSubtree(fCreationCopy, nullptr);
}

void TNumericalPlacementCommand::SetValues(bool alert) {
    if (IsNameEdited(*fNode, fName)) fNode->SetName(fName);
    TTransform now;
    GetPlacementWithHotPoint(*fNode, now);
    const bool scaleDiffers = fAxisScale && *fAxisScale != fNode->GetAxisScale();
    // Either difference enters the block, and then both are written: a changed axis scale with an
    // equal placement still sets the global transform again.
    if (scaleDiffers || !now.IsEqual(fPlacement)) {
        fNode->SetGlobalTransform(fPlacement, 0);
        // Must follow SetGlobalTransform, because it starts from the node's local transform as
        // that call left it.
        TakeHotPoint(*fNode, fPlacement);
        if (fAxisScale) {
            // A scale of (1,1,1) needs no affine deformer, so it is taken off before the scale is
            // set; other scales leave the deformer alone.
            if (*fAxisScale == Vector3{1, 1, 1}) RemoveAffineDeformer(*fNode);
            fNode->SetAxisScale(*fAxisScale);
        }
        if (fSelection && fSelection->GetPlacement().IsTracking()) fSelection->GetPlacement().Update();
    }
    if (HasBehaviors(*fNode)) {
        TPersPrefs prefs;
        if (alert && ReadPersPrefs(nullptr, prefs)) AlertTransformBehaviors();
        // Behaviours run whenever the node has some, even if neither the name nor the placement
        // differed.
        if (TScene* scene = fNode->GetScene()) scene->ApplyBehaviors(true, nullptr);
    }
    fNode->InvalidateSubtree();
}

void TNumericalPlacementCommand::DoIt() {
    TNumericalState& state = GetNumericalState();
    TCommandInProgress inProgress(fValue);
    const bool linked = fNode->GetLink() != nullptr;
    bool outermost = true;
    TLinkComponent* removed = nullptr;
    // Puts the link back and ends this level of the question, also on failure.
    struct TLinkScope {
        // Declared after inProgress, so it is destroyed first: the link goes back while the
        // command still counts as in progress.
        TSceneNode& node;
        TNumericalState& state;
        bool linked;
        TLinkComponent*& removed;
        ~TLinkScope() {
            if (removed) {
                node.AttachLinkInPlace(removed);
                removed->Release();
            }
            // Only the level that brings the count back to 0 clears the answer, so inner levels
            // cannot drop it for the outer one.
            if (linked && --state.linkDialogNesting == 0) state.overrideLink = 0;
        }
    } scope{*fNode, state, linked, removed};
    if (linked) {
        // The first linked command raises the count from 0 to 1 and asks; one nested in it makes
        // 2, does not ask and uses the stored answer.
        outermost = ++state.linkDialogNesting == 1;
        if (outermost && AskOverrideLink()) state.overrideLink = 1;
        if (state.overrideLink) removed = fNode->RemoveLink();
    }
    // A nested command on a linked node sets no values. The broadcast below goes out before the
    // scope ends, so a link that was taken off is still off at that moment.
    if (!linked || outermost) SetValues(true);
    BroadcastMessage(fNode->GetScene(), kNumericalPlacedMessage, 0, false);
}

template <class Change>
void TNumericalPlacementCommand::Framed(Change change) {
    const bool wasSelected = fSelection && fSelection->IsSelected(fNode);
    // Whether the node was selected is read before this call, since clearing the selection would
    // change the answer.
    if (fSelection && !wasSelected) fSelection->DeselectAll(true, true, false);
    change();
    if (fSelection && !wasSelected) fSelection->Select(fNode, true, false, false);
}

void TNumericalPlacementCommand::UndoIt() {
    Framed([this] {
        fCreationCopy->CopyFrom(fNode);
        fNode->InvalidateTransform();
        fNode->InvalidateSubtree();
    });
    if (fSelection && fSelection->GetPlacement().IsTracking()) fSelection->GetPlacement().UpdateB();
    BroadcastMessage(fNode->GetScene(), kNumericalPlacedMessage, 0, false);
}

void TNumericalPlacementCommand::RedoIt() {
    Framed([this] {
        TCommandInProgress inProgress(fValue);
        // False keeps the behaviour alert from showing again on redo.
        SetValues(false);
    });
    if (fSelection && fSelection->GetPlacement().IsTracking()) fSelection->GetPlacement().UpdateA();
    BroadcastMessage(fNode->GetScene(), kNumericalPlacedMessage, 0, false);
}
