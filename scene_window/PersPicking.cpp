// scene_window/PersPicking.cpp - the perspective module's hit test of the object under a point.
#include "scene_window/PersModule.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kPickArrowTool = 9400;
constexpr int16_t kPickPlanesRotateTool = 9405;
/// View masks: the 3D view alone, the three planes alone, all four.
constexpr uint8_t kViewOnly = 0x08, kPlanesOnly = 0x07, kAllViews = 0x0F;
/// The flags objects are tested with, and highlighted objects with the arrow tool.
constexpr uint8_t kObjectFlags = 0x85, kHighlightedArrowFlags = 0xC5;
/// The recorded part 1 (inside) widens to inside, corners and hot point.
constexpr uint8_t kRecordedInsideFlags = 0x45;

bool IsOpenGroup(TSceneNode* node) {
    auto* group = dynamic_cast<TGroupNode*>(node);
    return group && group->IsOpen();
}

/// Items of list 9450 before the part texts, by hit part; each is followed by the kinds 0..3.
int16_t PartTextItem(int16_t part) {
    switch (part) {
    case kPickHitHotPoint:
        return 9;
    case kPickHitBoxCorner:
        return 13;
    case kPickHitHandle:
        return 18;
    default:
        return 5;
    }
}

} // namespace

TSceneNode* PersModule::PickFromList(PickContext& pick, int16_t tool) {
    // The views the tool allows, each tested on its own.
    std::vector<uint8_t> views;
    if (tool != kPickPlanesRotateTool) views.push_back(kViewOnly);
    if (tool != kRotateTool)
        for (uint8_t plane = 0; plane < 3; ++plane) views.push_back(uint8_t(1 << plane));
    const float pickSize = 2 * (2 / (GetView()->GetScale() > 0 ? GetView()->GetScale() : 1.0f));
    std::vector<PickContext> hits;
    KMenuDef menu(-1);
    TTreeIterator walk;
    walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        TPersNodeData* record = node == fShownRoot ? nullptr : GetNodeData(node);
        if (!record) continue;
        uint8_t flags =
            record->IsHighlighted() && tool == kPickArrowTool ? kHighlightedArrowFlags : kObjectFlags;
        if (IsLightOrCamera(node)) flags &= uint8_t(~0x04);
        for (const uint8_t view : views) {
            PickContext trial = pick;
            if (record->HitTest(trial, flags, pickSize, view) <= 0) continue;
            TString255 name;
            node->GetName(name);
            TString255 part;
            GetIndexedString(part, kPersStrings,
                             int16_t(PartTextItem(trial.GetHitPart()) + trial.GetPlaneIndex()));
            name.Append(part);
            menu.AppendItem(name, int32_t(hits.size()) + 1, record->IsHighlighted(), true);
            hits.push_back(trial);
        }
    }
    const Point16 where = GetView()->ViewToPortPoint({pick.GetMouseV(), pick.GetMouseH()});
    const int32_t chosen = hits.empty() ? 0 : PopUpMenuFromDef(menu, GetWindow(), where);
    if (chosen < 1 || chosen > int32_t(hits.size())) Failure(0, kSilentFailureMessage);
    pick = hits[size_t(chosen - 1)];
    return pick.GetHitNode();
}

TSceneNode* PersModule::PickObject(PickContext& pick, bool noList) {
    EVView* view = GetView();
    if (!view || !fShownRoot || !view->GetDrawingPort()) return nullptr;

    // 1. The views the tool looks into, and the pick size: the view-plane length of 2 pixels,
    // doubled.
    const int16_t tool = GetCurrentTool();
    uint8_t mask = kAllViews;
    if (tool == kRotateTool)
        mask = kViewOnly;
    else if (tool == kPickPlanesRotateTool)
        mask = kPlanesOnly;
    else if (GetModifierKeys() & kAltKeyMask)
        mask = kViewOnly;
    const float scale = view->GetScale() > 0 ? view->GetScale() : 1.0f;
    const float pickSize = 2 * (2 / scale);

    // 2. A press held still for two double-click intervals lists every hit to choose from.
    if (!noList && WaitForLongPress()) return PickFromList(pick, tool);

    // 3. The node the selection records as shown is tested first, with its recorded part and view.
    TSceneNode* winner = nullptr;
    bool recorded = false;
    TSceneNode* shown = nullptr;
    int16_t part = 0, kind = 0;
    if (fSelection && fSelection->GetShowInfo(shown, part, kind) && shown) {
        uint8_t flags = uint8_t(part);
        if (flags & 0x01) flags |= kRecordedInsideFlags;
        if (IsLightOrCamera(shown)) flags &= uint8_t(~0x04);
        const uint8_t recordedMask = kind >= 0 && kind <= 3 ? uint8_t(1 << kind) : mask;
        if (TPersNodeData* record = GetNodeData(shown);
            record && record->HitTest(pick, flags, pickSize, recordedMask) > 0) {
            winner = shown;
            recorded = true;
        }
    }

    // 4. Every node below the shown root: the first hit on a highlighted node wins at once, else
    // the smallest hit.
    if (!winner) {
        PickContext best = pick;
        float smallest = 0;
        TTreeIterator walk;
        walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
        for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
            auto* node = static_cast<TSceneNode*>(item);
            if (node == fShownRoot) continue;
            TPersNodeData* record = GetNodeData(node);
            if (!record) continue;
            const bool highlighted = record->IsHighlighted();
            uint8_t flags = highlighted && tool == kPickArrowTool ? kHighlightedArrowFlags : kObjectFlags;
            if (IsLightOrCamera(node)) flags &= uint8_t(~0x04);
            PickContext trial = pick;
            const float value = record->HitTest(trial, flags, pickSize, mask);
            if (value <= 0) continue;
            if (highlighted) {
                winner = node;
                best = trial;
                break;
            }
            if (!winner || value < smallest) {
                winner = node;
                best = trial;
                smallest = value;
            }
        }
        if (winner) pick = best;
    }

    // 5. A hit inside a box in the 3D view goes to what a ray through the point meets: the highest
    // node below the shown root on its way up that is not an open group.
    if (winner && !recorded && pick.GetHitPart() == kPickHitInsideBox && (mask & kViewOnly) &&
        IsPlaneShown(3) && !IsLightOrCamera(winner)) {
        TPickRecord ray;
        view->PickAt(pick.GetMouseH(), pick.GetMouseV(), ray, nullptr);
        if (ray.node && ray.node != fShownRoot && EVView::IsNodeInBranch(fShownRoot, ray.node)) {
            TSceneNode* result = nullptr;
            for (TSceneNode* n = ray.node; n && n != fShownRoot; n = n->GetParentNode())
                if (!IsOpenGroup(n)) result = n;
            if (!result) result = ray.node;
            if (TPersNodeData* record = GetNodeData(result)) {
                winner = result;
                pick.SetHitNode(result);
                pick.SetHitPart(kPickHitInsideBox);
                pick.SetPlaneIndex(kPickPlaneCamera);
                pick.SetPlanes(GetPlane(fCurrentPlane).GetProjector(),
                               GetPlane((fCurrentPlane + 1) % 3).GetProjector());
                Vector3 onBox = record->GetViewBox().GetHotPoint();
                record->GetViewBox().PointOnBox(pick.GetViewPoint(), onBox);
                TTransform placement;
                result->GetGlobalTransform(placement);
                pick.MovePlanesThrough(placement.TransformPoint(onBox));
            }
        }
    }
    return winner;
}

std::vector<TSceneNode*> PersModule::NodesInViewRect(const Rect32& rect) {
    std::vector<TSceneNode*> inside;
    EVView* view = GetView();
    if (!view || !fShownRoot || !view->GetDrawingPort() || !IsPlaneShown(3)) return inside;
    TDrawingPort& port = *view->GetDrawingPort();
    TTreeIterator walk;
    walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        // What a click never picks: the root, open groups, hidden nodes, the camera looked through.
        if (node == fShownRoot || IsOpenGroup(node) || node->GetShown() == 0 || node == view->GetCamera())
            continue;
        TPersNodeData* record = GetNodeData(node);
        if (!record) continue;
        const ProjectedBox& box = record->GetViewBox();
        if (!box.GetProjector() || box.IsInvalid()) continue;
        Vector2 a, b;
        port.UserToDevice(box.ScreenBounds().minimum, a);
        port.UserToDevice(box.ScreenBounds().maximum, b);
        if (std::min(a.x, b.x) >= float(rect.left) && std::max(a.x, b.x) <= float(rect.right) &&
            std::min(a.y, b.y) >= float(rect.top) && std::max(a.y, b.y) <= float(rect.bottom))
            inside.push_back(node);
    }
    return inside;
}

void PersModule::SelectInViewRect(const Rect32& rect, bool add) {
    if (!fSelection) return;
    const std::vector<TSceneNode*> inside = NodesInViewRect(rect);
    if (!add) DeselectAll(true, true);
    for (TSceneNode* node : inside)
        if (!fSelection->IsSelected(node)) fSelection->Select(node, true, false, false);
}
