// organizer/hierarchy/HierDragDrop.cpp - the hierarchy's drag source and drop targets.
#include "organizer/hierarchy/HierDragDrop.h"

#include "app/TDocumentManager.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "paint/ActivePaintModule.h"
#include "paint_view/PaintViewModule.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "shading/TShaderNode.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

/// Puts a scene at time 0 for the life of the scope and back at its former time at the end:
/// through `Restore` where a failure can still be reported, else on the way out of a failure.
class TSceneAtTimeZero {
public:
    // Remembers the current time before moving the scene. With the scene at time 240, fTime keeps
    // 240, the scene goes to 0, and Restore or the destructor sets 240 again. A null scene is
    // accepted and makes the object do nothing.
    explicit TSceneAtTimeZero(TScene* scene) : fScene(scene), fTime(scene ? scene->GetTime() : 0) {
        if (fScene) fScene->SetTime(0);
    }
    // Acts only if Restore has not run, since Restore clears fScene. The failure is swallowed
    // because a destructor that throws during unwinding would end the program.
    ~TSceneAtTimeZero() {
        if (!fScene) return;
        try {
            fScene->SetTime(fTime);
        } catch (const TFailure&) { // already unwinding from the copy's own failure
        }
    }
    // Not copyable, because each copy would set the scene's time again when it is destroyed.
    TSceneAtTimeZero(const TSceneAtTimeZero&) = delete;
    TSceneAtTimeZero& operator=(const TSceneAtTimeZero&) = delete;
    void Restore() {
        // fScene is cleared before SetTime is called, so if SetTime fails here the failure reaches
        // the caller and the destructor does not try a second time.
        TScene* scene = std::exchange(fScene, nullptr);
        if (scene) scene->SetTime(fTime);
    }

private:
    TScene* fScene;
    int32_t fTime;
};

/// A scene made here, released unless it is handed on.
struct TSceneRelease {
    // Used as a unique_ptr deleter, so the scene's reference is given up through Release instead
    // of delete. unique_ptr does not call it for a null pointer.
    void operator()(TScene* scene) const { scene->Release(); }
};

bool Offers(const TPointerList& offered, OSType flavor) {
    return KDragSource::HasFlavor(offered, flavor);
}

/// The first of `flavors` that `offered` holds.
bool ChooseFirst(const TPointerList& offered, std::initializer_list<OSType> flavors, OSType& flavor) {
    // The order of `flavors` sets the priority, not the order of the offer: with {object, scene}
    // wanted and scene offered before object, object is chosen. `flavor` is left untouched when
    // nothing matches.
    for (const OSType candidate : flavors)
        if (Offers(offered, candidate)) {
            flavor = candidate;
            return true;
        }
    return false;
}

/// Whether the document manager's current selection has a 3D view as its editing side.
bool IsCurrentSelectionIn3DView() {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    return selection && selection->GetViewModule();
}

/// Posts `command` to the application; without one it is dropped (its destructor frees what it
/// holds that was never inserted).
void PostToApplication(KCommand* command) {
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

/// Disposes the nodes of `nodes` that are in no tree.
void DisposeLooseNodes(const TPointerList& nodes) {
    // Positions in a TPointerList start at 1. Nodes that have a parent are skipped because their
    // tree still holds them, and null entries are passed over.
    for (int32_t i = 1; i <= nodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(nodes.At(i));
        if (node && !node->Parent()) DisposeDetachedTree(node);
    }
}

bool IsNodeListFlavor(OSType flavor) {
    return flavor == kHierObjectFlavor || flavor == kHierSceneFlavor || flavor == kHierLightItemFlavor ||
           flavor == kHierCameraItemFlavor;
}

/// The drag of a hierarchy's nodes: owns its source.
class THierNodeDragTracker final : public KDragTracker {
public:
    // The base is built before fSource, so source.get() is read while the parameter still owns the
    // source. The base receives a raw pointer, and fSource keeps the object alive for as long as
    // the tracker lives.
    THierNodeDragTracker(std::unique_ptr<HierDragSource> source, KView& view, Point32 point,
                         const Rect32& outline)
        : KDragTracker(source.get(), &view, point, outline, view.ViewToPortRect(outline), false, false,
                       false),
          fSource(std::move(source)) {}

private:
    std::unique_ptr<HierDragSource> fSource;
};

} // namespace

void PostHierNodeDrag(HierModule& module, TSceneNode* node, Point32 point) {
    KView* tree = module.GetTreeView();
    HierNodeData* record = module.GetNodeData(node);
    KCommandHandler* handler = module.GetCommandHandler();
    // Without a tree view, a record for the node or a command handler, no drag starts and nothing
    // has been allocated yet.
    if (!tree || !record || !handler) return;
    // The dragged outline is the name box in display modes 2 and up, and the icon box in the lower
    // ones.
    const Rect32 outline = module.GetDisplayMode() >= 2 ? record->GetNameBox() : record->GetIconBox();
    handler->PostCommand(
        new THierNodeDragTracker(std::make_unique<HierDragSource>(module, tree), *tree, point, outline));
}

// The drag source -----------------------------------------------------------------------------------

HierDragSource::HierDragSource(HierModule& module, KView* treeView) : fModule(module), fTreeView(treeView) {
    // The source holds a reference to the module, given back in the destructor, so the module
    // cannot go away while the drag still reads its selection.
    fModule.AddRef();
    for (const OSType flavor :
         {kHierObjectFlavor, kHierSceneFlavor, kHierLightItemFlavor, kHierCameraItemFlavor})
        AddFlavor(flavor);
}

HierDragSource::~HierDragSource() {
    fModule.Release();
}

// Returns a new scene that the caller must release. Its root group holds a clone of each node,
// placed where the original stands at time 0. Entries of `nodes` must not be null; an empty list
// gives a scene with only the root.
TScene* CopyNodesIntoNewScene(TScene* scene, const TPointerList& nodes) {
    // Declared before `copy`, so after a failure the half-built scene is released first and the
    // source scene's time is put back last.
    TSceneAtTimeZero atZero(scene);
    std::unique_ptr<TScene, TSceneRelease> copy(new TScene);
    TGroupNode* root = NewGroupNode();
    TString255 name;
    TScene::GetDefaultSceneName(name);
    root->SetName(name);
    root->SetScene(copy.get());
    copy->SetTreeRoot(root);
    TMasterMap masters; // every master is copied once
    for (int32_t i = 1; i <= nodes.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(nodes.At(i));
        TTransform global;
        // Read from the original before cloning, because the clone leaves its old parents behind
        // and their transforms no longer place it.
        node->GetGlobalTransform(global);
        TSceneNode* clone = TSceneNode::CloneTree(node, 1, &masters, nullptr);
        TTreeItem::InsertChild(root, clone);
        // Set after the insertion, so that the global transform is worked out under the clone's
        // new parent. Time 0 matches the time at which it was read.
        clone->SetGlobalTransform(global, 0);
    }
    // Run once after the loop, so that one pass gives the new scene to the root and to all clones
    // inserted below it.
    root->SetSceneInSubtree(copy.get());
    // Comes before copy.release(), so if restoring the time fails, `copy` still owns the new scene
    // and releases it.
    atZero.Restore();
    return copy.release();
}

void* HierDragSource::GetData(OSType flavor, int32_t action) {
    TSelection* selection = fModule.GetSelection();
    TPointerList selected;
    // A missing selection leaves `selected` empty, so the code below needs no null check of its
    // own.
    for (int32_t i = 1; selection && i <= selection->Count(); ++i) selected.Append(selection->At(i));
    if (flavor == kHierSceneFlavor || flavor == kHierLightItemFlavor || flavor == kHierCameraItemFlavor)
        return CopyNodesIntoNewScene(fModule.GetScene(), selected);
    if (flavor != kHierObjectFlavor) return nullptr;
    auto list = std::make_unique<TPointerList>();
    // For any action but a copy the list holds the selected nodes themselves, still in their tree;
    // only the list is new. A copy fills it with clones instead.
    if (action != kDropCopy) {
        list->InsertRange(selected, 1, selected.Count(), 1);
        return list.release();
    }
    TFailureFrame frame;
    try {
        // One map serves the whole loop, so two selected nodes that share a master get clones that
        // share one copied master.
        TMasterMap masters;
        for (int32_t i = 1; i <= selected.Count(); ++i)
            list->Append(
                TSceneNode::CloneTree(static_cast<TSceneNode*>(selected.At(i)), 1, &masters, nullptr));
        frame.Remove();
    } catch (const TFailure& failure) {
        // The clones made so far were never inserted, so they have no parent and are disposed of
        // here before the failure is passed on.
        DisposeLooseNodes(*list);
        Failure(failure.Number(), failure.Message());
    }
    return list.release();
}

KView* HierDragSource::GetSourceView() {
    return fTreeView;
}

// The node target ------------------------------------------------------------------------------------

HierNodeDropTarget::HierNodeDropTarget(KView* view, TSceneNode* node, HierModule& module, bool between,
                                       bool onName, bool noComponents)
    : THierDropTarget(view, node), fBetween(between ? 1 : 0), fOnName(onName ? 1 : 0), fModule(module),
      fNoComponents(noComponents ? 1 : 0) {}

// Tries the kinds of data in a fixed order and stops at the first match, so scene items win over a
// shader or link in the same offer. fNoComponents only ends the last step; shaders and links have
// been tried before it is read.
bool HierNodeDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // 1. Scene items, while the selection is a 3D view's.
    if (IsCurrentSelectionIn3DView() &&
        ChooseFirst(offered,
                    {kHierObjectFlavor, kHierNewObjectFlavor, kHierSceneFlavor, kHierLightItemFlavor,
                     kHierCameraItemFlavor},
                    flavor))
        return true;
    // 2. The place before a node takes nothing else.
    if (fBetween) return false;
    // 3. Shaders onto the surfaces a paint module can reach.
    if (GetActivePaintModule() && IsVisibleObjectNode(fNode) && !IsVisibleSceneInstance(fNode) &&
        ChooseFirst(offered, {kHierShaderFlavor}, flavor))
        return true;
    const bool isRoot = fNode == fModule.GetRootNode();
    // 4. Links and behaviours, on any node but the shown root.
    if (!isRoot && ChooseFirst(offered, {kLinkFlavor, kBehaviorFlavor}, flavor)) return true;
    // 5. The other components, as the base takes them ('defo' not on the shown root).
    if (fNoComponents) return false;
    // Builds a reduced offer for the base class. Links and behaviours can only still be present on
    // the shown root, since step 4 accepts them elsewhere. If the root is offered a link, a
    // deformer and one other component, only that other one reaches the base.
    TPointerList components;
    for (int32_t i = 1; i <= offered.Count(); ++i) {
        const OSType candidate = KDragSource::FlavorAt(offered, i);
        if (candidate == kLinkFlavor || candidate == kBehaviorFlavor) continue;
        if (candidate == kDeformerFlavor && isRoot) continue;
        components.Append(offered.At(i));
    }
    return THierDropTarget::ChooseFlavor(components, flavor);
}

// Gives an empty box when there is no line to show: for a drop on the name, for a node without
// children, or where the module has no record. Otherwise it lies before the node itself or after
// its last child.
Rect32 HierNodeDropTarget::GetInsertionBox() const {
    if (fOnName || !fNode) return {};
    if (fBetween) {
        HierNodeData* record = fModule.GetNodeData(fNode);
        return record ? record->GetBeforeBox() : Rect32{};
    }
    auto* last = static_cast<TSceneNode*>(fNode->LastChild());
    HierNodeData* record = last ? fModule.GetNodeData(last) : nullptr;
    return record ? record->GetAfterBox() : Rect32{};
}

// Drawing inverts pixels, so a second call with the same state wipes out the first. That is why
// the bool is not needed to tell showing from hiding.
void HierNodeDropTarget::DrawFeedback(KPort& port, bool) {
    KView* view = GetView();
    if (!view || !fNode) return;
    port.SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
    if (fOnName) {
        HierNodeData* record = fNoComponents ? nullptr : fModule.GetNodeData(fNode);
        if (record) port.FrameRect(view->ViewToPortRect(record->GetNameBox()));
    } else if (const Rect32 box = GetInsertionBox(); !box.IsEmpty()) {
        port.InvertRect(view->ViewToPortRect(box));
    }
    // Puts the pen back, so later drawing in this port does not inherit the invert mode.
    port.SetPenNormal();
}

// Compares the flags as well as the node, because they change which flavors are taken and what
// feedback is drawn. Two targets on one node, one before it and one on its name, are therefore
// different.
bool HierNodeDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<HierNodeDropTarget*>(other);
    return same && same->fNode == fNode && &same->fModule == &fModule && same->fBetween == fBetween &&
           same->fOnName == fOnName && same->fNoComponents == fNoComponents && KDropTarget::IsEqual(other);
}

void HierNodeDropTarget::Drop(KDragSource* source, OSType& flavor, void* data, int32_t action,
                              Point32 point) {
    if (IsNodeListFlavor(flavor)) return DropNodes(static_cast<TPointerList*>(data), action);
    if (flavor == kHierNewObjectFlavor) {
        auto* node = static_cast<TSceneNode*>(data);
        if (!node) return;
        TScene* settings = fModule.GetDocumentScene();
        if (!settings) {
            // The node is in no tree and nothing else here takes it over, so it is disposed of
            // before the failure is raised.
            DisposeDetachedTree(node);
            return Failure(-5);
        }
        TString255 name;
        // Only lights and cameras get the document scene's next name; other new nodes keep the
        // name they came with.
        if (IsVisibleLightNode(node)) {
            settings->NextLightName(name);
            node->SetName(name);
        } else if (IsVisibleCameraNode(node)) {
            settings->NextCameraName(name);
            node->SetName(name);
        }
        // Wraps the single node in a list so that it takes the same path as a dragged group.
        // DropNodes takes over the list.
        auto* nodes = new TPointerList;
        nodes->Append(node);
        return DropNodes(nodes, action);
    }
    if (flavor == kHierShaderFlavor) return DropShader(data);
    THierDropTarget::Drop(source, flavor, data, action, point);
}

void HierNodeDropTarget::DropShader(void* data) {
    auto* shader = static_cast<TShaderNode*>(data);
    if (!shader) return;
    // ChooseFlavor asks only whether some paint module is active. The drop needs a
    // PaintViewModule, so the type is checked again here.
    auto* painter = dynamic_cast<PaintViewModule*>(GetActivePaintModule());
    if (!painter) {
        shader->Release(); // the shader handed over goes with the failure
        Failure(-5);
    }
    painter->DropShader(fNode, shader);
}

void HierNodeDropTarget::DropNodes(TPointerList* nodes, int32_t action) {
    // Takes ownership of the list object, which is freed on every way out; a null list is ignored.
    std::unique_ptr<TPointerList> list(nodes);
    if (!list) return;
    const HierInsertPlace place = fBetween ? HierInsertPlace::Before : HierInsertPlace::LastChild;
    // A copy skips the subtree test below, since fresh clones cannot be ancestors of the target
    // node.
    if (action == kDropCopy) {
        // The command owns the nodes from here.
        return PostToApplication(new TInsertNodesCommand(fModule, *list, fNode, place));
    }
    // A node does not move into its own subtree.
    for (int32_t i = list->Count(); i >= 1; --i)
        if (EVView::IsNodeInBranch(static_cast<TSceneNode*>(list->At(i)), fNode)) list->DeleteAt(i);
    // The loop counts down because DeleteAt closes the gap: removing entry 3 of 4 leaves entries 1
    // and 2 where they were. If every node was removed, no command is posted.
    if (list->Count() == 0) return;
    PostToApplication(new TMoveNodesCommand(fModule, *list, fNode, place));
}

// The pane target -------------------------------------------------------------------------------------

HierPaneDropTarget::HierPaneDropTarget(KView* view, HierModule& module)
    : KDropTarget(view), fModule(module) {}

bool HierPaneDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    return IsCurrentSelectionIn3DView() &&
           ChooseFirst(offered, {kHierObjectFlavor, kHierSceneFlavor, kHierNewObjectFlavor}, flavor);
}

bool HierPaneDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<HierPaneDropTarget*>(other);
    return same && &same->fModule == &fModule && KDropTarget::IsEqual(other);
}

void HierPaneDropTarget::Drop(KDragSource* source, OSType& flavor, void* data, int32_t, Point32) {
    std::unique_ptr<TPointerList> items;
    TPointerList moved;
    if (IsNodeListFlavor(flavor)) {
        items.reset(static_cast<TPointerList*>(data));
        // The source view is tested for null before the comparison, so a source without a view
        // does not match a module without a tree view. `moved` is filled only when the drag began
        // in this module's own tree.
        if (source && source->GetSourceView() && source->GetSourceView() == fModule.GetTreeView())
            if (TSelection* selection = fModule.GetSelection())
                for (int32_t i = 1; i <= selection->Count(); ++i) moved.Append(selection->At(i));
    } else if (flavor == kHierNewObjectFlavor && data) {
        items = std::make_unique<TPointerList>();
        items->Append(data);
    }
    // Covers an unhandled flavor, null data and an empty list alike: nothing is posted.
    if (!items || items->Count() == 0) return;
    PostToApplication(new TAddNodesCommand(fModule, *items, moved));
}
