// scene_window/PersMouse.cpp - the perspective module's mouse: clicks by tool, the selection and
// drags a click on an object starts, the production frame's arming and drag, the working box's
// context menu and the cursors of the tools.
#include "scene_window/PersModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "foundation/KEvent.h"
#include "framework/KPlatform.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/CameraWindow.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TCameraFrameTracker.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/TCreateObjectTracker.h"
#include "scene_window/TObjectManipulateTracker.h"
#include "scene_window/TObjectMarqueeTracker.h"
#include "scene_window/TObjectRotateTracker.h"
#include "scene_window/TPersNodeData.h"

#include <cmath>

namespace {

// These are tool codes. The cursor constants below are a separate set that reuses some of the same
// numbers, so 9401 is both the zoom tool and the zoom-in cursor, and the two must not be mixed.
constexpr int16_t kMouseArrowTool = 9400;
constexpr int16_t kMouseZoomTool = 9401;
constexpr int16_t kMouseHandTool = 9402;
constexpr int16_t kMousePlanesRotateTool = 9405;
constexpr int16_t kMouseOrbitTool = 9406;
constexpr int16_t kMouseLookTool = 9407;
constexpr int16_t kMousePanTool = 9408;
constexpr int16_t kMouseZoomInTool = 9420;
constexpr int16_t kMouseZoomOutTool = 9421;
constexpr int16_t kMousePaintTool = 9830;
/// Codes of `TPersNodeData::ActOnHit`.
constexpr int32_t kOpenCode = 9310, kPropertiesCode = 9311, kDragCode = 9453, kClickCode = 9454;
/// The context menu over the working box's planes.
constexpr int16_t kWorkingBoxPlanesMenu = 13009;
/// Pixels around the production frame's edges that count as its band.
constexpr int32_t kFrameBand = 2;
/// Cursors.
constexpr int16_t kDefaultCursor = -1, kZoomInCursor = 9401, kZoomOutCursor = 9402, kHandCursor = 9403,
                  kRotateCursor = 9404, kCreateCursor = 9405, kZoomLimitCursor = 9406, kCameraCursor = 9407;

// A range test: the orbit, look and pan codes 9406 to 9408 must stay consecutive, and a camera
// tool numbered outside that range would not be recognised here.
bool IsCameraTool(int16_t tool) {
    return tool >= kMouseOrbitTool && tool <= kMousePanTool;
}

} // namespace

// Picks and clicks ------------------------------------------------------------------------------------

PickContext PersModule::NewPick(Point32 point) {
    // Dereferences the view and its drawing port, so callers check both first. The context gets
    // the current plane and the one after it, wrapping round: with plane 2 current, the second is
    // (2 + 1) % 3 = 0.
    PickContext pick(int16_t(point.h), int16_t(point.v), *GetView()->GetDrawingPort());
    pick.SetPlanes(GetPlane(fCurrentPlane).GetProjector(), GetPlane((fCurrentPlane + 1) % 3).GetProjector());
    return pick;
}

// The navigation, camera and creation tools are dealt with in the switch and return there. The
// arrow and the two rotate tools break out of it into the selection logic below, where the order
// of the tests decides what a click means. True means the click was used up.
bool PersModule::DoMouseDown(Point32 point, KEvent& event) {
    EVView* view = GetView();
    const int16_t tool = GetCurrentTool();
    if (!view || !view->GetDrawingPort()) return PaintViewModule::DoMouseDown(point, event);
    switch (tool) {
    case kMouseArrowTool:
    case kRotateTool:
    case kMousePlanesRotateTool:
        break;
    case kMouseZoomTool:
    case kMouseZoomInTool:
    case kMouseZoomOutTool:
        view->DoNavigationClick(point, event);
        return true;
    case kMouseHandTool:
        view->StartHandScroll(point, event);
        return true;
    case kMouseOrbitTool:
        PostToHandler(new TCameraOrbitTracker(point, view, *this, kCameraOrbitCommand, ECameraPicking::kYes));
        return true;
    case kMouseLookTool:
        PostToHandler(
            new TCameraLookTracker(point, view, *this, kCameraTrackerCommands[1], ECameraPicking::kYes));
        return true;
    case kMousePanTool:
        PostToHandler(
            new TCameraPanTracker(point, view, *this, kCameraTrackerCommands[2], ECameraPicking::kYes));
        return true;
    case kPersTool9432:
    case kPersTool9433:
        CreationClick(point, event);
        return true;
    case kMousePaintTool:
    default:
        if (IsCreationTool(tool)) {
            CreationClick(point, event);
            return true;
        }
        return PaintViewModule::DoMouseDown(point, event);
    }

    // The production frame is asked before any object is picked, so an armed frame takes a click
    // even where an object lies under it.
    if (tool == kMouseArrowTool && TakeProductionFrameClick(point)) return true;
    const bool shift = event.IsShiftKeyDown(), ctrl = event.IsCtrlKeyDown(), alt = event.IsAltKeyDown();
    const bool doubleClick = event.fClickCount >= 2;
    PickContext pick = NewPick(point);
    // Passing false lets a long press open the list of hits. On a hit, the context also carries
    // the part and plane that the later ActOnHit needs.
    TSceneNode* hit = PickObject(pick, false);
    const bool somethingSelected = fSelection && fSelection->Count() > 0;

    // A click on another working-box plane makes it current (Ctrl and Alt, or a double click on
    // empty space).
    if ((ctrl && alt) || (doubleClick && !hit)) {
        // A context of its own keeps the object's hit in the first one intact. Mask 0x07 tests the
        // three planes without the 3D view. The click is not used up here: after the switch of
        // plane it goes on through the tests below.
        PickContext planes = NewPick(point);
        if (TPersNodeData* box = GetNodeData(fReferenceNode);
            box && box->HitTest(planes, 0x01, 0, 0x07) > 0) {
            const int16_t plane = planes.GetPlaneIndex();
            if (plane >= 0 && plane <= 2 && plane != fCurrentPlane) {
                if (TPlanesView* planesView = GetPlanesView()) planesView->SetCurrentPlane(plane, true);
                DoCommand(9461);
            }
        }
    }
    // Ctrl on empty space reaches the working box only while nothing is selected, as the box is
    // then selected itself.
    if (ctrl && !hit && !somethingSelected && !doubleClick) {
        ClickWorkingBox(point, event, pick);
        return true;
    }
    // The second try passes true, so it cannot open the list. It is left out for the rotate tool
    // with a selection and no Shift, so that a drag beside the objects turns the selection.
    if (!hit && !(tool == kRotateTool && somethingSelected && !shift)) {
        pick = NewPick(point);
        hit = PickObject(pick, true);
    }
    if (!hit) {
        if (!doubleClick && tool == kRotateTool && somethingSelected) {
            TSceneNode* first = fSelection->First();
            pick = NewPick(point);
            // No object was hit, so a hit is made up: inside the first selected node's box, in the
            // camera view. ActOnHit then starts the rotate tracker as if that node had been
            // pressed.
            pick.SetHitNode(first);
            pick.SetHitPart(kPickHitInsideBox);
            pick.SetPlaneIndex(kPickPlaneCamera);
            if (TPersNodeData* record = GetNodeData(first)) record->ActOnHit(kDragCode, point, event, pick);
        } else if (tool == kMouseArrowTool && !doubleClick) {
            // A drag from empty space frames the objects to select; released in place it
            // deselects as any other click on empty space.
            PostToHandler(new TObjectMarqueeTracker(point, GetView(), *this, shift));
        } else if (!shift) {
            // Reached by a double click on empty space, or by a single one with a rotate tool that
            // has nothing to turn. Shift keeps the selection.
            DeselectAll(true, true);
        }
        return true;
    }
    TPersNodeData* record = GetNodeData(hit);
    if (!record) return true;
    if (!doubleClick) {
        // The two codes differ under Shift: a released click on a highlighted object deselects it,
        // while a held press leaves the selection whole so that it can be dragged.
        record->ActOnHit(WaitForClickRelease() ? kClickCode : kDragCode, point, event, pick);
        return true;
    }
    if (shift || tool == kRotateTool) return true;
    // A second press that is not released counts as a drag, so nothing is opened.
    if (!WaitForClickRelease()) {
        record->ActOnHit(kDragCode, point, event, pick);
        return true;
    }
    auto* group = dynamic_cast<TGroupNode*>(hit);
    // Alt toggles a group in place and leaves the selection alone; on any other node an Alt double
    // click does nothing.
    if (alt) {
        if (group) {
            group->SetOpen(!group->IsOpen());
            RefreshView();
        }
    } else if (group && !group->IsOpen()) {
        // The selection is emptied before the closed group is opened. An open group takes the last
        // branch instead, with the open code.
        DeselectAll(true, true);
        OpenNode(hit, false);
    } else {
        record->ActOnHit(IsLightOrCamera(hit) ? kPropertiesCode : kOpenCode, point, event, pick);
    }
    return true;
}

void PersModule::CreationClick(Point32 point, KEvent& /*event*/) {
    // A press released at once creates nothing; the tracker needs a held button.
    if (WaitForClickRelease()) return;
    PickContext pick = NewPick(point);
    // No hit test runs for a creation click, so the plane is set by hand to the current one.
    pick.SetPlaneIndex(int16_t(fCurrentPlane));
    // The tracker takes the selection's centre (a new camera looks at it) before it goes.
    auto* tracker = new TCreateObjectTracker(point, GetView(), *this, GetCurrentTool(), &pick);
    DeselectAll(true, true);
    PostToHandler(tracker);
}

void PersModule::ClickWorkingBox(Point32 point, KEvent& event, PickContext& pick) {
    TPersNodeData* box = GetNodeData(fReferenceNode);
    if (!box || !fSelection) return;
    DeselectAll(true, true);
    // The selection must come before ActOnHit, which treats the reference node as highlighted once
    // it is selected and therefore does not select it again.
    fSelection->Select(fReferenceNode, true, false, false);
    // The planes tool needs a real hit on one of the three planes; on a miss the box stays
    // selected but no drag starts. The other tools test the 3D view and, on a miss, go on with a
    // made-up hit inside the box, so the drag can start anywhere.
    if (GetCurrentTool() == kMousePlanesRotateTool) {
        if (box->HitTest(pick, 0x01, 0, 0x07) <= 0) return;
    } else if (box->HitTest(pick, 0x01, 0, 0x08) <= 0) {
        pick = NewPick(point);
        pick.SetHitNode(fReferenceNode);
        pick.SetHitPart(kPickHitInsideBox);
        pick.SetPlaneIndex(kPickPlaneCamera);
    }
    box->ActOnHit(kDragCode, point, event, pick);
}

// Works in two stages: a click on the frame's band arms it, and a later press on or inside the
// armed frame drags it. False passes the click on to the picking of objects.
bool PersModule::TakeProductionFrameClick(Point32 point) {
    EVView* view = GetView();
    TCameraNode* camera = GetCurrentCamera();
    if (!fProductionFrame || !view || !camera || !view->GetDrawingPort()) return false;
    BBox2 frame;
    camera->GetFrameRect(frame, nullptr);
    Vector2 a, b;
    view->GetDrawingPort()->UserToDevice(frame.minimum, a);
    view->GetDrawingPort()->UserToDevice(frame.maximum, b);
    // Sorted because the conversion to device coordinates may swap the minimum and maximum of an
    // axis.
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const float h = float(point.h), v = float(point.v);
    // With the left edge at 100 and a band of 2, a press at 97 is outside, 98 to 102 is on the
    // band and 103 is past it. A press that is neither outside nor inside lies on the band.
    const bool outside =
        h < left - kFrameBand || h > right + kFrameBand || v < top - kFrameBand || v > bottom + kFrameBand;
    const bool inside =
        h > left + kFrameBand && h < right - kFrameBand && v > top + kFrameBand && v < bottom - kFrameBand;
    if (!fProductionFrameArmed) {
        if (outside || inside) return false;
        fProductionFrameArmed = 1;
        view->InvalidateCameraFrame();
        return true;
    }
    // A press outside disarms the frame and is used up, so it neither selects nor deselects an
    // object.
    if (outside) {
        fProductionFrameArmed = 0;
        view->InvalidateCameraFrame();
        return true;
    }
    if (GetModifierKeys() & kShiftKeyMask) {
        // Counts the edges near the press; two mean a corner. With left 100 and top 50, a press at
        // (101, 51) counts 2 and drags, while (101, 90) on a tall frame counts 1 and disarms it.
        const int corners = (h < left + kFrameBand) + (h > right - kFrameBand) + (v < top + kFrameBand) +
                            (v > bottom - kFrameBand);
        if (corners != 2) {
            fProductionFrameArmed = 0;
            view->InvalidateCameraFrame();
            return true;
        }
    }
    PostToHandler(new TCameraFrameTracker(point, view, *this, 0));
    return true;
}

// The context menu and the tools ---------------------------------------------------------------------

bool PersModule::DoContextMenu() {
    EVView* view = GetView();
    if (!view || !view->GetDrawingPort() || !fReferenceNode) return false;
    Point16 global;
    GetGlobalMouse(global);
    KWindowPeer* peer = view->GetWindowPeer();
    if (!peer) return false;
    // The mouse goes from global to window to view coordinates, the last being what picks and the
    // menu's position use.
    peer->GlobalToLocal(global);
    const Point32 mouse = view->PortToViewPoint(global);
    PickContext pick = NewPick(mouse);
    // An object under the mouse takes precedence, and false reports that no menu was shown here.
    if (PickObject(pick, true)) return false;
    // A fresh context, since PickObject may write to the one it was given even without a hit.
    PickContext planes = NewPick(mouse);
    TPersNodeData* box = GetNodeData(fReferenceNode);
    if (!box || box->HitTest(planes, 0x01, 0, 0x07) <= 0) return false;
    // A zero command means nothing was chosen. The method still answers true, as the menu was
    // shown.
    if (const int32_t command = PopUpViewContextMenu(*view, kWorkingBoxPlanesMenu, mouse))
        view->HandleMenuCommand(command);
    return true;
}

void PersModule::ToolChanged(int16_t oldTool, int16_t newTool) {
    EVView* view = GetView();
    // Redraws when the change enters or leaves the camera tools; a change from one camera tool to
    // another is covered by the second call below.
    if (view && IsCameraTool(oldTool) != IsCameraTool(newTool)) view->InvalidateRender();
    if (view && IsCreationTool(newTool)) {
        view->SetCursor(kCreateCursor);
        if (CameraWindow* window = GetCameraWindow()) window->SetTool(0, true);
    } else if (view && oldTool != newTool) {
        CameraWindow* window = GetCameraWindow();
        if (IsCameraTool(newTool)) {
            if (window) window->SetTool(newTool, true);
            view->SetCursor(kCameraCursor);
            view->InvalidateRender();
        } else if (window) {
            window->SetTool(0, true);
        }
        const int16_t zoom = view->GetZoomLevel();
        // Read before the switch replaces it, because the zoom cases need to know whether their
        // own cursor was already showing.
        const int16_t cursor = view->GetCursorID();
        const float halfWidth = view->GetPageWidth() / 2, halfHeight = view->GetPageHeight() / 2;
        switch (newTool) {
        case kMouseArrowTool:
            view->SetCursor(kDefaultCursor);
            break;
        case kMouseZoomTool:
        case kMouseZoomInTool: {
            // Level 10 is the limit in any case. The scale and page size count only if the zoom-in
            // cursor was already set: a page 16384 wide has a half width of 8192 and then shows
            // the limit cursor.
            const bool limit =
                zoom >= 10 || (cursor == kZoomInCursor &&
                               (view->GetScale() >= 16384 || halfWidth >= 8192 || halfHeight >= 8192));
            view->SetCursor(limit ? kZoomLimitCursor : kZoomInCursor);
            break;
        }
        case kMouseZoomOutTool: {
            // The mirror of the zoom-in test: level 0 is the limit in any case, and a page 64
            // wide, with a half width of 32, counts only if the zoom-out cursor was already set.
            const bool limit =
                zoom <= 0 || (cursor == kZoomOutCursor &&
                              (view->GetScale() <= 1.0f / 256 || halfWidth <= 32 || halfHeight <= 32));
            view->SetCursor(limit ? kZoomLimitCursor : kZoomOutCursor);
            break;
        }
        case kMouseHandTool:
            view->SetCursor(kHandCursor);
            break;
        case kRotateTool:
        case kMousePlanesRotateTool:
            view->SetCursor(kRotateCursor);
            break;
        case kPersTool9432:
        case kPersTool9433:
            view->SetCursor(kCreateCursor);
            break;
        // Camera tools end here and keep the cursor set above; other tools leave the cursor as it
        // was.
        default:
            break;
        }
    }
    if (newTool != kRotateTool) InvalidateTrackball();
    if (fSelection && (oldTool == kRotateTool || newTool == kRotateTool))
        fSelection->UnmarkFirst(newTool == kRotateTool);
    PaintViewModule::ToolChanged(oldTool, newTool);
}

// The record's act on a hit ------------------------------------------------------------------------------

void TPersNodeData::ActOnHit(int32_t code, Point32 point, KEvent& event, PickContext& pick) {
    TSelection* selection = fModule.GetSelection();
    if (!selection) return;
    // The reference node also counts when it is merely selected, so a click on the working box
    // does not restart its selection.
    const bool highlighted = IsHighlighted() || (&fNode == fModule.GetReferenceNode() && IsSelected());
    if (event.IsShiftKeyDown()) {
        if (highlighted && code == kClickCode) {
            // The selected subtree root that holds the node goes.
            TSceneNode* root = nullptr;
            // Climbs from the node to the nearest ancestor in the selection, whose indices start
            // at 1. If a group is selected and its child is clicked, the child is not in the list,
            // so the group is what gets deselected.
            for (TSceneNode* n = &fNode; n && !root; n = n->GetParentNode())
                for (int32_t i = 1; i <= selection->Count() && !root; ++i)
                    if (selection->At(i) == n) root = n;
            if (root) selection->Deselect(root, true, false);
        } else if (!highlighted) {
            selection->Select(&fNode, true, false, false);
        }
    } else if (!highlighted) {
        fModule.SelectOnly(&fNode, true);
    } else if (!event.IsAltKeyDown() && !event.IsCtrlKeyDown() && selection->HasSingle() &&
               selection->First() != &fNode) {
        // The node is highlighted but the single selected node is another one, so a plain click
        // narrows the selection to the node. With several selected, the selection stays, and a
        // drag can act on all of them.
        fModule.SelectOnly(&fNode, true);
    }
    // The selection is settled before the act, so what opens or drags below works on the new one.
    switch (code) {
    case kOpenCode:
        fModule.OpenNode(&fNode, false);
        break;
    case kPropertiesCode:
        ShowPropertiesPalette(&fNode, fModule.GetCommandHandler(), false, false);
        break;
    case kDragCode:
    case kClickCode: {
        // PickObject tests this recorded node, part and plane first on the next click, so a handle
        // already shown wins over other objects under the point.
        selection->SetShowInfo(&fNode, pick.GetHitPart(), pick.GetPlaneIndex());
        const int16_t tool = fModule.GetCurrentTool();
        EVView* view = fModule.GetView();
        if (tool == kMouseArrowTool)
            fModule.PostToHandler(new TObjectManipulateTracker(point, view, fModule, pick, &fNode));
        else if (tool == kRotateTool || tool == kMousePlanesRotateTool)
            fModule.PostToHandler(new TObjectRotateTracker(point, view, fModule, pick, &fNode));
        break;
    }
    // An unknown code has still changed the selection above.
    default:
        break;
    }
}
