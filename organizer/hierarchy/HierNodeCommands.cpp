// organizer/hierarchy/HierNodeCommands.cpp - insertion of new nodes, adding nodes of another scene
// and moving nodes inside the tree.
#include "organizer/hierarchy/HierNodeCommands.h"

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "foundation/TString.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "organizer/hierarchy/HierTreePositions.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTransform.h"

namespace {

/// The change a moved node reports.
constexpr uint32_t kMovedNodeChanged = 71;
/// What a new camera window's module is told: the camera to look through.
constexpr OSType kSwitchCamera = 'CaSw';

// Clearing comes first so that nodes the command itself had selected do not stay selected beside
// the saved ones.
void ReselectSaved(HierModule& module, TSelection& saved) {
    module.DeselectAll(true, true, true);
    if (TSelection* selection = module.GetSelection()) selection->SelectAllOf(saved, true, true, false);
}

void SelectNode(HierModule& module, TSceneNode* node) {
    if (TSelection* selection = module.GetSelection()) selection->Select(node, true, true, false);
}

/// Puts `node` before `reference` or last under it.
void InsertAtReference(TSceneNode* node, TSceneNode* reference, bool before) {
    if (before)
        TTreeItem::InsertBefore(reference, node);
    else
        TTreeItem::InsertChild(reference, node);
}

// The kind is tested before the cast because `static_cast` checks nothing at run time and the
// subtype is read through `TObjectNode`. The node must not be null; anything that is not a camera
// gives null.
TCameraNode* AsCamera(TSceneNode* node) {
    if (node->GetKind() != kObjectNodeKind) return nullptr;
    auto* object = static_cast<TObjectNode*>(node);
    return object->GetSubtype() == kCameraSubtype ? static_cast<TCameraNode*>(node) : nullptr;
}

/// Disposes the nodes of `nodes` that are out of every tree.
void DisposeDetached(const TPointerList& nodes) {
    // The list counts from 1, so the loop includes `Count()` itself.
    for (int32_t i = 1; i <= nodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(nodes.At(i));
        // A node that has a parent belongs to that tree and is left alone, so a caller may pass a
        // list of which a part is still in use.
        if (node && !node->Parent()) DisposeDetachedTree(node);
    }
}

} // namespace

// The ownership chain is instance, master scene, root group, `node`. Afterwards `node` has a
// parent, so the returned instance is what a caller must insert, remove or dispose from then on,
// not `node`.
TSceneNode* WrapInSceneInstance(TSceneNode* node) {
    TString255 name;
    node->GetName(name);
    auto* scene = new TScene;
    scene->SetName(name);
    TGroupNode* root = NewGroupNode();
    TString255 rootName;
    TScene::GetDefaultSceneName(rootName);
    root->SetName(rootName);
    TTreeItem::InsertChild(root, node);
    root->SetSceneInSubtree(scene);
    scene->SetTreeRoot(root);
    auto* instance = new TSceneInstance;
    instance->SetMaster(scene);
    root->FreeCachedData();
    instance->CenterHotPoint();
    return instance;
}

// Insert ------------------------------------------------------------------------------------------

TInsertNodesCommand::TInsertNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                                         HierInsertPlace place, HierOpenInWindow open)
    // The document learns of the change, as of the 3D window's own commands: a scene that took
    // dropped or inserted nodes is a changed scene (it can be saved, and closing it asks).
    : KCommand(kInsertNodesCommand, module.GetCommandHandler(), true, true, module.GetCommandHandler()),
      fModule(module), fReference(reference), fBefore(place == HierInsertPlace::Before ? 1 : 0),
      fOpenInWindow(open == HierOpenInWindow::Yes ? 1 : 0), fSelection(CopyModuleSelection(module)) {
    // The pointers are copied, not the nodes, so the caller's list may go away but the nodes must
    // live on.
    fNodes.InsertRange(nodes, 1, nodes.Count(), 1);
}

TInsertNodesCommand::~TInsertNodesCommand() {
    // Once done, the nodes belong to the tree. Undone or never done, this command is their last
    // holder.
    if (!fDone) DisposeDetached(fNodes);
}

// The plain insertion, shared by `DoIt` for nodes that are not cameras and by `RedoIt` for all
// nodes. The hold lasts to the end of the function, so the selection is changed under it too.
void TInsertNodesCommand::Insert(TSceneNode* node) {
    THierRefreshHold hold(fModule);
    InsertAtReference(node, fReference, fBefore != 0);
    node->InvalidateSubtree();
    SelectNode(fModule, node);
}

// Nodes go in from the last of the list to the first, all at the same reference: a list A, B put
// before R gives B, A, R. `RedoIt` must walk the same way to rebuild the same order.
void TInsertNodesCommand::DoIt() {
    // `Select` adds to what is selected, so the old selection has to go before the first new node
    // is selected.
    fModule.DeselectAll(true, true, true);
    for (int32_t i = fNodes.Count(); i >= 1; --i) {
        auto* node = static_cast<TSceneNode*>(fNodes.At(i));
        TCameraNode* camera = AsCamera(node);
        if (!camera) {
            Insert(node);
            // Other nodes are finished here; the change notice and the new window below concern
            // cameras alone.
            continue;
        }
        {
            // This block ends the hold before the change is reported and a window may be opened.
            THierRefreshHold hold(fModule);
            InsertAtReference(node, fReference, fBefore != 0);
            // The camera takes the standard view it carries in the 3D view beside the hierarchy.
            const int32_t view = camera->GetBoundView();
            // The module's selection data is taken as the partner module without a check. It may
            // be null or this very module, and both are ruled out before use.
            auto* partner = static_cast<ModuleBase*>(fModule.GetSelectionData());
            // Only views 1 to 7 bind. View 3 binds and sends `kTakeTo`, view 7 binds and sends
            // `kPointAt`, while 0 or 8 leaves the camera inserted but unbound and sends nothing.
            if (partner && partner != &fModule && view >= 1 && view <= 7) {
                camera->BindToView(view, partner);
                partner->HandleMessage(view == 7 ? HierMessage::kPointAt : HierMessage::kTakeTo,
                                       reinterpret_cast<intptr_t>(camera));
            }
            node->InvalidateSubtree();
        }
        NotifyModuleChange(fModule, kNodeInsertedCode, this);
        // The window opens on the module's attached node; the camera reaches the new window's
        // module as a pointer inside the message. If any link of this chain gives null, the camera
        // simply stays inserted without being shown there.
        if (fOpenInWindow)
            if (KWindow* window =
                    OpenNodeWithCommand(fModule, fModule.GetAttachedNode(), true, true, true, false))
                if (auto* shell = dynamic_cast<TShellWindow*>(window))
                    if (ModuleBase* module = TShellWindow::GetOwnerOf(shell))
                        module->HandleMessage(kSwitchCamera, reinterpret_cast<intptr_t>(camera));
        SelectNode(fModule, node);
    }
    // A single new node that can be edited in place (not a camera) opens through the partner, as
    // the 3D view's own open does: the hierarchy's open command in the same window.
    if (fNodes.Count() == 1) {
        auto* node = static_cast<TSceneNode*>(fNodes.At(1));
        auto* partner = static_cast<ModuleBase*>(fModule.GetSelectionData());
        if (partner && partner != &fModule && !AsCamera(node) && node->CanEditInPlace())
            OpenNodeWithCommand(fModule, node, false, false, false, false);
    }
    // Sent once for the whole command, when all nodes are in the tree, rather than once for each
    // node.
    BroadcastMessage(fModule.GetScene(), kNodesInsertedMessage, 0, true);
}

void TInsertNodesCommand::UndoIt() {
    fModule.DeselectAll(true, true, true);
    {
        THierRefreshHold hold(fModule);
        for (int32_t i = 1; i <= fNodes.Count(); ++i) {
            auto* node = static_cast<TSceneNode*>(fNodes.At(i));
            // A node that is already out of the tree is not removed again, but its records are
            // still forgotten.
            if (node->Parent()) TTreeItem::Remove(node);
            ForgetRecords(fModule, node);
        }
        // What lost children is refreshed: nodes placed before the reference were its siblings, so
        // its parent is refreshed; nodes placed under it were its children, so the reference
        // itself is.
        if (fReference) fModule.Refresh(fBefore ? fReference->GetParentNode() : fReference);
    }
    // The selection was already emptied at the top, so the saved one can be applied directly, once
    // the hold has ended and the new nodes are gone.
    if (TSelection* selection = fModule.GetSelection())
        selection->SelectAllOf(*fSelection, true, true, false);
    BroadcastMessage(fModule.GetScene(), kNodesInsertedMessage, 0, true);
}

// Cameras take the plain insertion here as well: no view is bound, no window opened and no module
// change reported, unlike in `DoIt`.
void TInsertNodesCommand::RedoIt() {
    fModule.DeselectAll(true, true, true);
    for (int32_t i = fNodes.Count(); i >= 1; --i) Insert(static_cast<TSceneNode*>(fNodes.At(i)));
    BroadcastMessage(fModule.GetScene(), kNodesInsertedMessage, 0, true);
}

// Add -----------------------------------------------------------------------------------------------

TAddNodesCommand::TAddNodesCommand(HierModule& module, const TPointerList& dropped,
                                   const TPointerList& toReplace)
    : KCommand(toReplace.Count() ? kReplaceNodesCommand : kInsertNodesCommand, module.GetCommandHandler(),
               true, true, nullptr),
      fModule(module), fReplacedPositions(sizeof(TTreePosition)), fSelection(CopyModuleSelection(module)) {
    // This list stays as given for the command's life; what really enters the tree is gathered
    // separately in `fInserted`.
    fDropped.InsertRange(dropped, 1, dropped.Count(), 1);
    fToReplace.InsertRange(toReplace, 1, toReplace.Count(), 1);
}

// Which list is disposed depends on how far the command got. Done, the replaced nodes are out of
// the tree. Undone after a run, the inserted ones are, and a wrapped node goes with its instance,
// since it has a parent and would be skipped in `fDropped`. Never run, nothing was wrapped and the
// dropped nodes themselves are disposed.
TAddNodesCommand::~TAddNodesCommand() {
    if (fDone)
        DisposeDetached(fToReplace);
    else if (fInserted.Count())
        DisposeDetached(fInserted);
    else
        DisposeDetached(fDropped);
}

/// The tree root of the scene the module shows.
static TSceneNode* ShownSceneRoot(HierModule& module) {
    // The module's own root stands in when it has no scene. The result may be null, so callers
    // test it.
    TScene* scene = module.GetScene();
    return scene ? scene->GetTreeRoot() : module.GetRootNode();
}

void TAddNodesCommand::TakeOutReplaced() {
    // Redo records afresh; positions left from the first run would otherwise be reinserted a
    // second time on the next undo.
    fReplacedPositions.RemoveAll();
    for (int32_t i = 1; i <= fToReplace.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(fToReplace.At(i));
        if (node->Parent()) RemoveRecorded(fReplacedPositions, node);
        ForgetRecords(fModule, node);
    }
}

void TAddNodesCommand::DoIt() {
    THierRefreshHold hold(fModule);
    // Taken out before anything is added, so the recorded positions describe the tree without the
    // new nodes. `UndoIt` relies on this.
    TakeOutReplaced();
    TSceneNode* root = ShownSceneRoot(fModule);
    fInserted.RemoveAll();
    for (int32_t i = 1; i <= fDropped.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(fDropped.At(i));
        // Dropping an object O and a group G puts O itself and a new instance holding G into
        // `fInserted`, while `fDropped` still lists O and G.
        TSceneNode* added = node->GetKind() == kObjectNodeKind ? node : WrapInSceneInstance(node);
        if (root) TTreeItem::InsertChild(root, added);
        fInserted.Append(added);
    }
    if (root) fModule.Refresh(root);
    NotifyModuleChange(fModule, kNodesAddedCode, this);
}

void TAddNodesCommand::UndoIt() {
    {
        THierRefreshHold hold(fModule);
        // The inserted nodes leave before the replaced ones return, the reverse of `DoIt`, so the
        // tree is again as it was when the positions were recorded.
        for (int32_t i = 1; i <= fInserted.Count(); ++i) {
            auto* node = static_cast<TSceneNode*>(fInserted.At(i));
            if (node->Parent()) TTreeItem::Remove(node);
            ForgetRecords(fModule, node);
        }
        ReinsertRecorded(fReplacedPositions);
        if (TSceneNode* root = ShownSceneRoot(fModule)) fModule.Refresh(root);
    }
    ReselectSaved(fModule, *fSelection);
    NotifyModuleChange(fModule, kNodesAddedCode, this);
}

// Works from `fInserted` instead of running `DoIt` again: a wrapped node already sits under the
// root of its own new scene, and wrapping it again would build a second scene and instance.
void TAddNodesCommand::RedoIt() {
    TakeOutReplaced();
    TSceneNode* root = ShownSceneRoot(fModule);
    for (int32_t i = fInserted.Count(); i >= 1; --i) {
        auto* node = static_cast<TSceneNode*>(fInserted.At(i));
        THierRefreshHold hold(fModule);
        if (root) TTreeItem::InsertChild(root, node);
        node->InvalidateSubtree();
        fModule.Refresh(node);
    }
}

// Move ----------------------------------------------------------------------------------------------

TMoveNodesCommand::TMoveNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                                     HierInsertPlace place)
    : KCommand(0, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fPositions(sizeof(TTreePosition)), fReference(reference),
      fBefore(place == HierInsertPlace::Before ? 1 : 0), fSelection(CopyModuleSelection(module)) {
    fNodes.InsertRange(nodes, 1, nodes.Count(), 1);
}

TMoveNodesCommand::~TMoveNodesCommand() = default;

void TMoveNodesCommand::DoIt() {
    // An empty list leaves the selection as it is and records nothing, so undo has no moves to
    // take back.
    if (fNodes.Count() == 0) return;
    {
        THierRefreshHold hold(fModule);
        fModule.DeselectAll(true, true, true);
        // `RedoIt` comes through here again, and the array must hold just the moves of the latest
        // run.
        fPositions.RemoveAll();
        for (int32_t i = fNodes.Count(); i >= 1; --i) {
            auto* node = static_cast<TSceneNode*>(fNodes.At(i));
            TTransform global;
            // Read while the node still has its old parent, and set again under the new one. With
            // plain offsets, a node at global 10 moved under a parent at 1 ends with a local
            // offset of 9, whatever it was before.
            node->GetGlobalTransform(global);
            // The position is recorded with the earlier moves of this loop already made, so it is
            // valid only once the later moves have been undone.
            RemoveRecorded(fPositions, node);
            InsertAtReference(node, fReference, fBefore != 0);
            node->SetGlobalTransform(global, 0);
            node->Changed(kMovedNodeChanged);
            // Replaces the selection on each pass. The loop ends with item 1, which is why the
            // first node of the list stays selected.
            fModule.SelectOnly(node, true);
            fModule.Refresh(node);
        }
    }
    // Runs once, after all nodes have their new parents and transforms.
    if (TScene* scene = fModule.GetScene()) scene->ApplyBehaviors(false, nullptr);
}

void TMoveNodesCommand::RedoIt() {
    DoIt();
}

void TMoveNodesCommand::UndoIt() {
    {
        THierRefreshHold hold(fModule);
        // The last move first, so that every recorded neighbour is back in place.
        for (int32_t i = fPositions.Count(); i >= 1; --i) {
            const TTreePosition& position = TreePositionAt(fPositions, i);
            auto* node = static_cast<TSceneNode*>(position.item);
            TTransform global;
            // As in `DoIt`, the node keeps the global transform it has at this moment; no earlier
            // transform is stored or restored.
            node->GetGlobalTransform(global);
            TTreeItem::Remove(node);
            TTreeItem::InsertAt(node, &position);
            node->SetGlobalTransform(global, 0);
            node->Changed(kMovedNodeChanged);
            fModule.Refresh(node);
        }
    }
    ReselectSaved(fModule, *fSelection);
    if (TScene* scene = fModule.GetScene()) scene->ApplyBehaviors(false, nullptr);
}
