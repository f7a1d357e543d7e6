// organizer/hierarchy/HierDrops.cpp - the hierarchy module's module-level drops: scene items
// ('scn ', 'scnd') dragged from another window onto the master list or into the tree, with the
// master pane's frame, the tree's insertion mark and the target's highlight as feedback, and the
// shader drags ('shad', 'shdb') handed on to the partner's window.
#include "organizer/hierarchy/HierModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "interfaces/ShaderDragFlavors.h"
#include "organizer/hierarchy/HierDragDrop.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "paint_view/PaintViewModule.h"
#include "scene/TCameraNode.h"
#include "scene/TNodeClientData.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"

#include <utility>

namespace {

/// The point a drag sends when it leaves a window: every pane takes its feedback away.
constexpr Point32 kFarPoint{0x8000, 0x8000};
/// The changes a drop onto the master list and into the tree report.
constexpr int32_t kDroppedIntoTreeChange = 9398;
/// What the partner answers with the node it shows for one of the hierarchy's.
constexpr OSType kChildInstanceMessage = 'ChIn';
/// The master pane's frame: inverting, dotted, 2 pixels.
constexpr int16_t kMasterFrameWidth = 2;

bool IsSceneItemsKind(OSType kind) {
    return kind == kHierSceneFlavor || kind == kHierSceneItemsFlavor;
}

bool IsShaderDragKind(OSType kind) {
    return kind == kShaderFlavor || kind == kShaderBlockFlavor;
}

OSType PaneId(KView* pane) {
    OSType id = 0;
    if (pane) pane->GetId(id);
    return id;
}

/// Disposes the nodes of `items` (may be null) that are in no tree.
void DisposeLoose(const TPointerList* items) {
    for (int32_t i = 1; items && i <= items->Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(items->At(i));
        if (node && !node->Parent()) DisposeDetachedTree(node);
    }
}

/// Whether `node` is an object whose master the master list shows.
bool HasListedMaster(TSceneNode* node) {
    if (node->GetKind() != kObjectNodeKind) return false;
    const int32_t subtype = static_cast<TObjectNode*>(node)->GetSubtype();
    return subtype == kPrimitiveInstanceSubtype || subtype == kSceneInstanceSubtype;
}

} // namespace

HierShaderDropRecord& GetHierShaderDropRecord() {
    static HierShaderDropRecord record;
    return record;
}

void HierModule::SetDropBetweenMode(OSType kind, int32_t mode) {
    fDropMode = kind ? mode : 0;
    fInsertionMark = {};
}

// Finding the place ---------------------------------------------------------------------------------

KView* HierModule::FindDropTarget(OSType kind, Point32 point, OSType& accepted) {
    KWindow* window = GetWindow();
    KContentHandler* owner = window ? window->GetDocument() : nullptr;
    if (auto* document = dynamic_cast<TSceneDocument*>(owner ? owner : GetCommandHandler()))
        if (document->IsRendering()) return nullptr;
    if (!IsSceneItemsKind(kind) && !IsShaderDragKind(kind))
        return ModuleBase::FindDropTarget(kind, point, accepted);
    KTargetViewSaver saver(window);
    // The pane under the mouse; the mouse in a view's coordinates (its port is the focused one's).
    KWindowPeer* peer = window && point != kFarPoint ? window->GetWindowPeer() : nullptr;
    Point16 mouse{};
    if (peer) GetGlobalMouse(mouse);
    const auto mouseIn = [&](KView& view) {
        Point16 local = mouse;
        if (!view.Focus(true, nullptr)) return kFarPoint;
        peer->GlobalToLocal(local);
        return view.PortToViewPoint(local);
    };
    KView* pane = peer ? window->FindViewAt(kind, mouseIn(*window), fDropPane) : nullptr;
    const auto ask = [&](KView* asked, Point32 at) -> intptr_t {
        switch (PaneId(asked)) {
        case kMasterPaneId:
            return FindDropTargetInMasters(kind, at, fLastDropAnswer);
        case kHierarchyModule:
            return FindDropTargetInTree(kind, at, fLastDropAnswer);
        default:
            return 0;
        }
    };
    // The pane left takes its feedback away.
    if (fDropPane && pane != fDropPane) fLastDropAnswer = ask(fDropPane, kFarPoint);
    fDropPane = pane;
    fLastDropAnswer = pane ? ask(pane, mouseIn(*pane)) : 0;
    if (!fLastDropAnswer) return nullptr;
    accepted = kind;
    return pane;
}

intptr_t HierModule::FindDropTargetInMasters(OSType kind, Point32 point, intptr_t previous) {
    if (!fMasterView || !IsSceneItemsKind(kind) || !fMasterView->Focus(true, nullptr)) return 0;
    // A drag of the pane's own masters finds no place here.
    const intptr_t answer = point != kFarPoint && fDropMode != -1 ? -1 : 0;
    if ((answer == -1) != (previous == -1)) FrameMasterPane();
    return answer;
}

void HierModule::FrameMasterPane() {
    KPort* port = fMasterView ? fMasterView->GetPort() : nullptr;
    if (!port) return;
    port->SetPen(kPenModeInvert, kPenDotted, kMasterFrameWidth, 0, 0, 0);
    port->FrameRect(fMasterView->GetPortVisibleRect());
    port->SetPenNormal();
}

void HierModule::InvertInsertionMark(const Rect32& mark) {
    KPort* port = fTreeView ? fTreeView->GetPort() : nullptr;
    if (!port || mark.IsEmpty()) return;
    port->InvertRect(fTreeView->ViewToPortRect(mark));
}

void HierModule::ToggleDropHighlight(TSceneNode* node) {
    TNodeClientData::ToggleSelected(GetNodeData(node));
}

intptr_t HierModule::FindDropTargetInTree(OSType kind, Point32 point, intptr_t previous) {
    // 1.-2. The node under the point, the shown root left out.
    KView* tree = fTreeView;
    if (!tree || !fShownRoot || !tree->Focus(true, nullptr)) return 0;
    const bool far = point == kFarPoint;
    const Point32 local = point;
    const bool shaderKind = IsShaderDragKind(kind);
    const auto isSelected = [this](TSceneNode* node) { return fSelection && fSelection->IsSelected(node); };
    const Rect32 oldMark = fInsertionMark;
    const bool markWasShown = !oldMark.IsEmpty();
    TSceneNode* target = far ? nullptr : FindNodeAt(local, false);
    if (!IsSceneItemsKind(kind) || target) {
        // 3. No insertion point.
        InvertInsertionMark(oldMark);
        fDropTarget = fDropBefore = nullptr;
        fInsertionMark = {};
    } else {
        // 4. A scene over no node: the place after a last child or before a node.
        TSceneNode* dropTarget = nullptr;
        TSceneNode* dropBefore = nullptr;
        Rect32 mark{};
        for (TSceneNode* node = far ? nullptr : NextShownNode(fShownRoot); node; node = NextShownNode(node)) {
            if (fDropMode != 0 && isSelected(node)) continue;
            HierNodeData* record = GetNodeData(node);
            if (!record) continue;
            if (!node->NextSibling())
                if (const Rect32 box = record->GetAfterBox(); box.ContainsPoint(local)) {
                    dropTarget = node->GetParentNode();
                    mark = box;
                    break;
                }
            auto* previousSibling = static_cast<TSceneNode*>(node->PreviousSibling());
            if (!previousSibling || !isSelected(previousSibling))
                if (const Rect32 box = record->GetBeforeBox(); box.ContainsPoint(local)) {
                    dropTarget = node->GetParentNode();
                    dropBefore = node;
                    mark = box;
                    break;
                }
        }
        // Drawn once per change: the old mark goes, the new one comes.
        if (mark != oldMark) {
            InvertInsertionMark(oldMark);
            InvertInsertionMark(mark);
        }
        fDropTarget = dropTarget;
        fDropBefore = dropBefore;
        fInsertionMark = mark;
        target = dropTarget;
    }
    // 5. Shaders only onto nodes that take shading.
    if (shaderKind && target && !target->GetShading(true)) target = nullptr;
    TSceneNode* previousTarget = nullptr;
    if (previous != 0 && previous != 1 && previous != -1)
        previousTarget = shaderKind ? reinterpret_cast<HierShaderDropRecord*>(previous)->target
                                    : reinterpret_cast<TSceneNode*>(previous);
    // 6.-7. The shown root inside the pane; no selected node during a drag of the own masters.
    if (!target && !shaderKind && !far && tree->GetExtent().ContainsPoint(local)) target = fShownRoot;
    if (fDropMode != 0 && target && isSelected(target)) target = nullptr;
    // 8. The highlight moves along; nodes an insertion point stands for and the root show none.
    if (previousTarget != target) {
        if (previousTarget && !markWasShown && previousTarget != fShownRoot)
            ToggleDropHighlight(previousTarget);
        if (target && fInsertionMark.IsEmpty() && target != fShownRoot) ToggleDropHighlight(target);
    }
    // 9. The answer.
    if (!shaderKind) return reinterpret_cast<intptr_t>(target);
    if (!target) return 0;
    HierShaderDropRecord& record = GetHierShaderDropRecord();
    record = {target, 0};
    return reinterpret_cast<intptr_t>(&record);
}

// The drop ------------------------------------------------------------------------------------------

void HierModule::DropItems(OSType kind, Point32 point, void* items) {
    if (!IsSceneItemsKind(kind) && !IsShaderDragKind(kind)) return ModuleBase::DropItems(kind, point, items);
    KTargetViewSaver saver(GetWindow());
    const OSType paneId = PaneId(fDropPane);
    const intptr_t answer = fLastDropAnswer;
    fDropPane = nullptr;
    fLastDropAnswer = 0;
    if (IsShaderDragKind(kind)) {
        TSceneNode* target = answer ? reinterpret_cast<HierShaderDropRecord*>(answer)->target : nullptr;
        if (!target) return;
        if (fTreeView && fTreeView->Focus(true, nullptr) && target != fShownRoot) ToggleDropHighlight(target);
        ModuleBase* partner = GetPartnerModule();
        if (!partner) return;
        if (auto* shown = reinterpret_cast<TSceneNode*>(
                partner->HandleMessage(kChildInstanceMessage, reinterpret_cast<intptr_t>(target))))
            target = shown;
        // The paint module applies shaders to its shared drop record.
        TDocumentManager* manager = GetDocumentManager();
        ModuleBase* owner =
            manager && partner->GetWindow() ? manager->FindModuleOfWindow(partner->GetWindow()) : nullptr;
        PaintViewModule::GetDropTarget() = {target, nullptr};
        return (owner ? owner : partner)->DropItems(kind, point, items);
    }
    auto* list = static_cast<TPointerList*>(items);
    if (paneId == kMasterPaneId && answer == -1) {
        FrameMasterPane();
        if (list) DropOnMasterList(*list);
        return;
    }
    if (paneId == kHierarchyModule) {
        if (fTreeView && fTreeView->Focus(true, nullptr)) {
            fLastDropAnswer = answer;
            if (list) return DropIntoTree(*list);
            if (auto* target = reinterpret_cast<TSceneNode*>(answer);
                target && fInsertionMark.IsEmpty() && target != fShownRoot)
                ToggleDropHighlight(target);
            InvertInsertionMark(fInsertionMark);
            fInsertionMark = {};
            fDropTarget = fDropBefore = nullptr;
            fLastDropAnswer = 0;
            return;
        }
    }
    DisposeLoose(list);
}

void HierModule::DropOnMasterList(TPointerList& items) {
    TScene* scene = GetScene() ? GetScene() : GetDocumentScene();
    TSceneNode* root = scene ? scene->GetTreeRoot() : nullptr;
    if (!root || items.Count() == 0) return DisposeLoose(&items);
    {
        THierRefreshHold hold(*this);
        for (int32_t i = 1; i <= items.Count(); ++i) {
            auto* item = static_cast<TSceneNode*>(items.At(i));
            // Only objects with a master of their own (primitives and scene instances) stand on
            // the list as they are; groups, lights and cameras go in a scene of their own.
            TSceneNode* added = HasListedMaster(item) ? item : WrapInSceneInstance(item);
            TTreeItem::InsertChild(root, added);
        }
    }
    ReportChange(kNodesAddedCode);
    if (items.Count() != 1) return;
    auto* node = static_cast<TSceneNode*>(items.At(1));
    auto* object = node->GetKind() == kObjectNodeKind ? static_cast<TObjectNode*>(node) : nullptr;
    if (object && node->CanEditInPlace() &&
        HandleMessage(HierMessage::kInstanceOfMaster, reinterpret_cast<intptr_t>(object->GetMaster())))
        OpenNodeWithCommand(*this, node, false, true, true, true);
}

void HierModule::DropIntoTree(TPointerList& items) {
    auto* target = reinterpret_cast<TSceneNode*>(fLastDropAnswer);
    fLastDropAnswer = 0;
    const bool markShown = !fInsertionMark.IsEmpty();
    // The feedback goes.
    if (target && !markShown && target != fShownRoot) ToggleDropHighlight(target);
    InvertInsertionMark(fInsertionMark);
    fInsertionMark = {};
    TSceneNode* dropTarget = std::exchange(fDropTarget, nullptr);
    TSceneNode* dropBefore = std::exchange(fDropBefore, nullptr);
    if (!target || items.Count() == 0) return DisposeLoose(&items);
    // Dropped cameras look at the selection's centre.
    Vector3 centre;
    const bool hasCentre = fSelection && fSelection->GetCenter(centre, nullptr, nullptr);
    DeselectAll(false, false, true);
    TScene* shownScene = GetScene();
    TPointerList inserted;
    {
        THierRefreshHold hold(*this);
        for (int32_t i = 1; i <= items.Count(); ++i) {
            auto* node = static_cast<TSceneNode*>(items.At(i));
            auto* instance = dynamic_cast<TSceneInstance*>(node);
            if (instance && shownScene && instance->GetInstancedScene() == shownScene) {
                // A scene cannot hold itself.
                DisposeDetachedTree(node);
                continue;
            }
            if (target == dropTarget && dropBefore)
                TTreeItem::InsertBefore(dropBefore, node);
            else
                TTreeItem::InsertChild(target, node);
            inserted.Append(node);
            SelectOnly(node, true);
            if (hasCentre && dynamic_cast<TCameraNode*>(node)) {
                TTransform global;
                node->GetGlobalTransform(global);
                global.AimAt(centre);
                node->SetGlobalTransform(global, 0);
            }
        }
    }
    ReportChange(kDroppedIntoTreeChange);
    Refresh(target);
    if (items.Count() != 1 || inserted.Count() != 1) return;
    // One item: opened here, or shown in the palette.
    auto* node = static_cast<TSceneNode*>(inserted.At(1));
    if (node->CanEditInPlace()) {
        OpenNodeWithCommand(*this, node, false, true, false, true);
        return;
    }
    if (!IsLightOrCamera(node)) return;
    try {
        // The palette's answer says nothing about the node; only a palette that cannot open
        // refuses it.
        ShowPropertiesPalette(node, GetCommandHandler(), false, false);
    } catch (const TFailure&) {
        DeselectAll(true, true, true);
        TTreeItem::Remove(node);
        DisposeDetachedTree(node);
        Refresh(target);
    }
}
