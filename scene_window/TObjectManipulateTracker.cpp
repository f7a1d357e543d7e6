// scene_window/TObjectManipulateTracker.cpp - moving, scaling and hot-point drags of the arrow
// tool, grid snapping and collision halving.
#include "scene_window/TObjectManipulateTracker.h"

#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TPersNodeData.h"

#include <cmath>

namespace {

// Turns a press and the mouse positions after it into changes of the selected nodes. TrackMouse
// branches on the hit part stored in the press pick, and each branch derives a scene-space vector
// between the press and a fresh pick, then applies it to the snapshots. The base's TrackMouse runs
// last, so snapshots exist only from the end of the press phase on. TrackConstrain repeats the
// branches' snapping to hold the mouse still between grid steps. Vectors nearly parallel to the
// view direction are dropped; the limit here is about 3.6 degrees either way.
constexpr float kLineOfSightCosine = 0.998046875f; // 511/512

// Translates the platform's key masks into the record's own bits, so Shift with Alt gives 1 | 4 =
// 5.
uint32_t RecordModifiers(uint32_t keys) {
    return ((keys & kShiftKeyMask) ? kHandleDragShift : 0) | ((keys & kCtrlKeyMask) ? kHandleDragCtrl : 0) |
           ((keys & kAltKeyMask) ? kHandleDragAlt : 0) | ((keys & kExtraModifierMask) ? kHandleDragExtra : 0);
}

} // namespace

// Null answers false, which makes Scale fall back to uniform scaling.
bool AllowsPerAxisScaling(TSceneNode* node) {
    return node && node->GetKind() == kObjectNodeKind && !dynamic_cast<TCameraNode*>(node) &&
           !dynamic_cast<TLightNode*>(node);
}

TObjectManipulateTracker::TObjectManipulateTracker(Point32 anchor, EVView* view, PersModule& module,
                                                   const PickContext& pick, TSceneNode* clickedNode)
    : TObjectDragTracker(anchor, view, module, kObjectManipulateCommand, &pick, clickedNode) {}

// Only the clone made at the press is released; fShownParameters is the selection's and is left
// alone.
TObjectManipulateTracker::~TObjectManipulateTracker() {
    if (fShownCopy) fShownCopy->Release();
}

// Works on a copy, so the press pick stays the fixed reference for every later vector. The press
// pick must exist; callers check that first.
PickContext TObjectManipulateTracker::PickAt(Point32 point) const {
    PickContext pick(*GetPressPick());
    pick.SetMousePoint(static_cast<int16_t>(point.h), static_cast<int16_t>(point.v));
    return pick;
}

// In a plane view the view's own plane is used and Alt has no effect. In the camera view Alt picks
// the plane after the current one, wrapping round: current plane 2 gives (2 + 1) % 3 = 0.
WorkingBoxPlane& TObjectManipulateTracker::SnappingPlane(bool alt) const {
    const int16_t index = GetPressPick()->GetPlaneIndex();
    if (index >= 0 && index <= 2) return GetModule().GetPlane(index);
    int32_t current = GetModule().GetCurrentPlane();
    if (alt) current = (current + 1) % 3;
    return GetModule().GetPlane(current);
}

// The extra modifier inverts the module's setting: it turns snapping off while the setting is on,
// and on while it is off.
bool TObjectManipulateTracker::IsSnapping(uint32_t keys) const {
    return GetModule().GetSnap() != ((keys & kExtraModifierMask) != 0);
}

Vector3 TObjectManipulateTracker::MoveVector(const PickContext& pick, bool alt) const {
    const PickContext& press = *GetPressPick();
    if (press.GetPlaneIndex() == kPickPlaneCamera && alt) {
        const Vector3 n = press.GetPlane1().normal;
        // Keeps only the part of the plane-2 movement that runs along the normal, which relies on
        // a normal of unit length. With normal (0, 0, 1) and a movement of (3, 1, 5) the result is
        // (0, 0, 5).
        return n.Scaled(DotProduct3(n, SubtractVector3(pick.GetPlane2Point(), press.GetPlane2Point())));
    }
    return SubtractVector3(pick.GetPlane1Point(), press.GetPlane1Point());
}

bool TObjectManipulateTracker::IsAlongLineOfSight(Vector3 d) const {
    const float length = d.Length();
    // A zero vector has no direction and would divide by zero below. Answering false lets it
    // through, so dragging back to the start puts the objects back too.
    if (length == 0) return false;
    const TTransform* camera = GetPressPick()->GetProjector1().GetCameraTransform();
    Vector3 view = camera ? camera->TransformVector({0, 0, 1}) : Vector3{0, 0, 1};
    view.Normalize();
    // The absolute value treats moves towards and away from the viewer alike. For view direction
    // (0, 0, 1), d = (0, 1, 20) gives 0.9988 and is dropped, while d = (0, 1, 10) gives 0.995 and
    // is kept.
    return std::fabs(DotProduct3(view, d.Scaled(1 / length))) >= kLineOfSightCosine;
}

KCommand* TObjectManipulateTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous,
                                               Point32& current, bool moved) {
    const uint32_t keys = ::GetModifierKeys();
    const int16_t part = GetPressPick() ? GetPressPick()->GetHitPart() : kPickHitNothing;
    if (phase == kTrackBegin) {
        fMoveObject = (keys & kCapsLockMask) ? 1 : 0;
        if (part == kPickHitHandle) {
            if (TSelection* selection = GetModule().GetSelection()) {
                fShownParameters = selection->GetShownParameters();
                // Shown parameters of another type leave fShownCopy null, and the release phase
                // then skips its settling step.
                if (auto* shown = dynamic_cast<TPluginDataComponent*>(fShownParameters))
                    fShownCopy = shown->CloneWithMode(1);
            }
            DragHandle(anchor, keys);
        }
        // The zero move stands for the press placement, the first free end of the collision
        // search.
        fLastAcceptedMove = {};
    } else if (phase == kTrackContinue && moved && GetPressPick() && GetClickedNode()) {
        PickContext pick = PickAt(current);
        switch (part) {
        case kPickHitInsideBox:
            Move(pick, keys);
            break;
        case kPickHitBoxCorner:
            Scale(pick, current, keys);
            break;
        case kPickHitHotPoint:
            MoveHotPoint(pick, keys);
            break;
        case kPickHitHandle:
            DragHandle(current, keys);
            break;
        default:
            break;
        }
        // Comes before the base's TrackMouse, whose redraw then finds the records up to date.
        RefreshAfterMove();
    } else if (phase == kTrackEnd && part == kPickHitHandle && fShownCopy) {
        // The shown parameters take the press state's keys back, then their present values,
        // each change reported.
        if (auto* shown = dynamic_cast<TPluginDataComponent*>(fShownParameters)) {
            // The present values must be cloned first, because the next copy overwrites them with
            // those from the press.
            TPluginDataComponent* present = shown->CloneWithMode(1);
            TPluginDataComponent::CopyParameters(fShownCopy, 1, shown);
            TPluginDataComponent::CopyParameters(present, 3, shown);
            present->Release();
            shown->ParametersChanged();
        }
    }
    KCommand* next = TObjectDragTracker::TrackMouse(phase, anchor, previous, current, moved);
    // The clicked node's record comes from the snapshots that the base call above has just taken,
    // so the corners can't be read any earlier. Without a record they stay unset.
    if (phase == kTrackBegin && GetClickedDragData()) {
        ProjectedBox& box = GetClickedDragData()->GetViewBox();
        for (int n = 0; n < 10; ++n) fPressCorners[n] = box.GetPoint(n);
    }
    return next;
}

// Starts from the press placement, not the present one, so repeated calls replace each other
// instead of adding up.
void TObjectManipulateTracker::PlaceMoved(TDragSnapshot& snapshot, Vector3 move) {
    TTransform placement(snapshot.startPlacement);
    placement.Translate(move);
    snapshot.node->SetGlobalTransform(placement, 1);
}

void TObjectManipulateTracker::ResolveMoveCollision(TDragSnapshot& snapshot, Vector3 move) {
    const int16_t mode = CollisionMode();
    if (!Collides(*snapshot.node, mode)) {
        fLastAcceptedMove = move;
        return;
    }
    Vector3 freeEnd = fLastAcceptedMove;
    Vector3 collidingEnd = move;
    PlaceMoved(snapshot, freeEnd);
    // Each step halves the gap between a free and a colliding move. With free 0, colliding 64 and
    // contact from 41.5 on, the middles are 32, 48, 40, 44, 42 and 41, and the node ends at 41,
    // within 64 / 2^6 = 1 of the colliding end.
    for (int step = 0; step < kCollisionHalvings; ++step) {
        const Vector3 middle = AddVector3(freeEnd, collidingEnd).Scaled(0.5f);
        PlaceMoved(snapshot, middle);
        if (Collides(*snapshot.node, mode))
            collidingEnd = middle;
        else
            freeEnd = middle;
    }
    // The last middle tried may have collided, so the node has to be set back to the free end.
    PlaceMoved(snapshot, freeEnd);
    fLastAcceptedMove = freeEnd;
}

void TObjectManipulateTracker::Move(PickContext& pick, uint32_t keys) {
    // Without a point on plane 1 there is no vector to measure, and the nodes keep their last
    // placement.
    if (!pick.GetPlane1Hit()) return;
    const bool alt = (keys & kAltKeyMask) != 0;
    if ((keys & kShiftKeyMask) && !alt) PickContext::ConstrainTo45(*GetPressPick(), pick);
    // Snapping changes the pick itself, so it has to precede MoveVector, which reads the pick's
    // points.
    if (IsSnapping(keys)) SnappingPlane(alt).SnapRelative(*GetPressPick(), pick);
    const Vector3 d = MoveVector(pick, alt);
    // Happens before the line-of-sight test, so Ctrl detaches the node even when the move is
    // dropped. Move never restores the press chains, so letting go of Ctrl later does not reattach
    // it.
    if (keys & kCtrlKeyMask) TakeLinkOff();
    if (IsAlongLineOfSight(d)) return;
    const bool collisions = IsCollisionOn();
    for (int32_t i = 0; i < CountSnapshots(); ++i) {
        PlaceMoved(GetSnapshot(i), d);
        if (collisions) ResolveMoveCollision(GetSnapshot(i), d);
    }
}

void TObjectManipulateTracker::Scale(PickContext& pick, Point32 current, uint32_t keys) {
    const bool ctrl = (keys & kCtrlKeyMask) != 0;
    const bool alt = (keys & kAltKeyMask) != 0;
    const int32_t corner = GetPressPick()->GetHitIndex() & 7;
    // The clicked node decides for the whole selection.
    const bool uniform = (keys & kShiftKeyMask) || !AllowsPerAxisScaling(GetClickedNode());
    if (uniform) {
        // The line runs through the dragged corner from the opposite one, or from the hot point
        // (entry 9) with Ctrl. 7 - corner flips all three index bits, so corner 1 pairs with 6.
        // The mouse point is then set again so that the pick is worked out with the line in force.
        pick.SetConstraintLine(fPressCorners[ctrl ? 9 : 7 - corner], fPressCorners[corner]);
        pick.SetMousePoint(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v));
    }
    // The scale calls below act on the node's present state, so without this each mouse move would
    // compound the previous scale. It also brings the clicked node's link back, which is why
    // TakeLinkOff is repeated in the loop.
    RestorePressState();
    // Replaces the number given to the constructor, so a scale is told apart from a move.
    fEventNumber = kObjectCornerDragCommand;
    if (IsSnapping(keys)) SnappingPlane(alt).SnapAbsolute(pick);
    const Vector3 d = MoveVector(pick, alt);
    if (IsAlongLineOfSight(d)) return;
    const TPersPrefs prefs = DragPrefs();
    for (int32_t i = 0; i < CountSnapshots(); ++i) {
        TDragSnapshot& snapshot = GetSnapshot(i);
        TSceneNode* node = snapshot.node;
        const Vector3 handle = snapshot.box.GetCorner(corner);
        // Anchor and handle are in node coordinates, whereas d is in scene coordinates.
        Vector3 anchorPoint = ctrl ? snapshot.startHotPoint : snapshot.box.GetCorner(7 - corner);
        if (node == GetClickedNode()) TakeLinkOff();
        if (!uniform) {
            node->ScaleByDrag(anchorPoint, handle, d);
            continue;
        }
        if (ctrl && prefs.lockCentre) anchorPoint = snapshot.box.GetCenter();
        TTransform before;
        node->GetGlobalTransform(before);
        node->ScaleUniformByDrag(anchorPoint, handle, d);
        // Scaling about the box centre can shift the node's position. The hot point is moved by
        // the opposite difference: a position going from 10 to 12 gives -2.
        if (ctrl && prefs.lockCentre && prefs.lockHotPoint) {
            TTransform after;
            node->GetGlobalTransform(after);
            after.MoveHotPointParent(SubtractVector3(before.GetPosition(), after.GetPosition()));
            node->SetGlobalTransform(after, 0);
        }
    }
}

void TObjectManipulateTracker::MoveHotPoint(PickContext& pick, uint32_t keys) {
    const bool alt = (keys & kAltKeyMask) != 0;
    const bool snapping = IsSnapping(keys);
    const PickContext& press = *GetPressPick();
    if ((keys & kShiftKeyMask) && !alt) PickContext::ConstrainTo45(press, pick);
    if (snapping) SnappingPlane(alt).SnapAbsolute(pick);
    RestorePressState();

    Vector3 pressHotPoint;
    for (int32_t i = 0; i < CountSnapshots(); ++i)
        if (GetSnapshot(i).node == GetClickedNode()) pressHotPoint = GetSnapshot(i).hotPoint;
    const bool cameraView = press.GetPlaneIndex() == kPickPlaneCamera;
    Vector3 d;
    if (cameraView && alt) {
        d = MoveVector(pick, alt);
        TakeLinkOff();
    } else if (cameraView && (keys & kCtrlKeyMask)) {
        TPickRecord hit;
        if (GetEVView()) GetEVView()->PickAt(pick.GetMouseH(), pick.GetMouseV(), hit, nullptr);
        // The hot point jumps to the surface point under the mouse. When nothing is hit, d stays
        // zero and the hot point remains where it was at the press.
        if (hit.node) d = SubtractVector3(hit.position, pressHotPoint);
        TakeLinkOff();
    } else {
        TakeLinkOff();
        // Measuring from the hot point's own projection puts the hot point, not the spot clicked,
        // on the grid. If it projects to 9, the click was at 10 and the mouse snaps to 16, d is 7
        // and it lands on 16; MoveVector would give 6 and leave it at 15.
        d = snapping ? SubtractVector3(pick.GetPlane1Point(), press.GetPlane1().Project(pressHotPoint))
                     : MoveVector(pick, alt);
    }
    if (!IsAlongLineOfSight(d)) {
        // Caps Lock is read again on each move, so the user can switch between moving the hot
        // point and the objects during the drag.
        fMoveObject = (::GetModifierKeys() & kCapsLockMask) ? 1 : 0;
        for (int32_t i = 0; i < CountSnapshots(); ++i) {
            TSceneNode* node = GetSnapshot(i).node;
            if (fMoveObject)
                node->TranslateGlobal(d);
            else
                node->MoveHotPointGlobal(d);
        }
    }
    GetClickedNode()->RemoveClientData(&GetModule());
}

void TObjectManipulateTracker::DragHandle(Point32 point, uint32_t keys) {
    TPersNodeData* record = GetModule().GetNodeData(GetClickedNode());
    if (!record || !record->GetShownItem() || !GetPressPick()) return;
    const PickContext pick = PickAt(point);
    const AffineMatrix& inverse = GetClickedNode()->GetInverseGlobalMatrix();
    THandleDragRecord current;
    current.viewPoint = pick.GetViewPoint();
    current.plane1Point = pick.GetPlane1Point();
    current.plane2Point = pick.GetPlane2Point();
    current.plane1PointInNode = inverse.TransformPoint(current.plane1Point);
    current.plane2PointInNode = inverse.TransformPoint(current.plane2Point);
    current.plane1Coordinates = pick.GetPlane1Coordinates();
    current.plane2Coordinates = pick.GetPlane2Coordinates();
    current.modifiers = RecordModifiers(keys);
    // The first call that gets this far fills both records, so the start record is valid before
    // any later one is compared with it.
    if (fFirstMove) {
        fStartRecord = current;
        fPreviousRecord = current;
        fFirstMove = 0;
    }
    // NOTE: the shown item would receive the feedback object, the view index, the node's
    // interface, the hit index and the three records; its interface has no operations defined
    // anywhere and no module answers one, so the records are only kept.
    fPreviousRecord = current;
}

void TObjectManipulateTracker::TrackConstrain(int32_t phase, Point32, Point32 previous, Point32& next, bool) {
    if (phase != kTrackContinue || !HasMoved() || !GetPressPick()) return;
    const uint32_t keys = ::GetModifierKeys();
    if (!IsSnapping(keys)) return;
    const int16_t part = GetPressPick()->GetHitPart();
    if (part != kPickHitInsideBox && part != kPickHitBoxCorner && part != kPickHitHotPoint) return;
    const bool alt = (keys & kAltKeyMask) != 0;
    PickContext before = PickAt(previous);
    PickContext after = PickAt(next);
    WorkingBoxPlane& plane = SnappingPlane(alt);
    // Must match the snapping in Move, Scale and MoveHotPoint, or the mouse would be held at other
    // steps than those the objects take.
    if (part == kPickHitInsideBox) {
        plane.SnapRelative(*GetPressPick(), before);
        plane.SnapRelative(*GetPressPick(), after);
    } else {
        plane.SnapAbsolute(before);
        plane.SnapAbsolute(after);
    }
    // Same condition as in MoveVector, so the coordinates compared belong to the plane that drives
    // the move.
    const bool secondPlane = GetPressPick()->GetPlaneIndex() == kPickPlaneCamera && alt;
    const Vector2 a = secondPlane ? before.GetPlane2Coordinates() : before.GetPlane1Coordinates();
    const Vector2 b = secondPlane ? after.GetPlane2Coordinates() : after.GetPlane1Coordinates();
    // If both positions snap to the same grid point, the move would change nothing, so the mouse
    // is kept at its previous position.
    if (a.x == b.x && a.y == b.y) next = previous;
}
