// scene_window/TObjectRotateTracker.cpp - turns in plane views, on rotation rings and with the
// trackball, and collision halving by spherical interpolation.
#include "scene_window/TObjectRotateTracker.h"

#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "scene/TSceneNode.h"
#include "scene_view/PickContext.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TPersNodeData.h"
#include "shading/SpherePoint.h"

#include <cmath>

namespace {

// Once the turn about either candidate axis reaches this many degrees, `TurnOnRing` stops
// comparing the two axes and stays with the one chosen last, so the object does not flip between
// axes in mid-turn.
constexpr float kRingLockDegrees = 15;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180;

// The transpose of a pure rotation is its inverse, which is how `ResolveCollision` takes the start
// orientation out of the turned one.
Matrix3 Transposed(const Matrix3& m) {
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[3 * r + c] = m.m[3 * c + r];
    return t;
}

/// Where the view ray of `pick` (through its plane-1 and plane-2 points) meets `plane`.
bool RayOnPlane(const PickContext& pick, const Plane3& plane, Vector3& result) {
    const Vector3 direction = SubtractVector3(pick.GetPlane2Point(), pick.GetPlane1Point());
    // When both points coincide there is no line to intersect, so the answer is false before the
    // plane is asked.
    if (direction.LengthSquared() == 0) return false;
    return plane.IntersectLine(pick.GetPlane1Point(), direction, result);
}

/// The two candidate axes of a ring hit index in the node's own frame, with their codes.
bool RingAxes(int32_t index, Vector3& a, int32_t& codeA, Vector3& b, int32_t& codeB) {
    // The two indexes of each pair lie 16 apart, half of a 32-vertex ring, so handles on opposite
    // sides of a ring offer the same two axes.
    switch (index) {
    case 0:
    case 16:
        a = {0, 1, 0}, codeA = 2, b = {0, 0, 1}, codeB = 3;
        return true;
    case 8:
    case 24:
        a = {0, 0, 1}, codeA = 3, b = {1, 0, 0}, codeB = 1;
        return true;
    case 40:
    case 56:
        a = {1, 0, 0}, codeA = 1, b = {0, 1, 0}, codeB = 2;
        return true;
    default:
        // The outputs are left untouched here, so a caller must check the answer before using
        // them.
        return false;
    }
}

/// The turn seen on one ring's plane: signed angle in degrees and the change of distance from
/// the centre between the anchor and the current point.
struct RingTurn {
    // Stays false when a ray misses the plane or a point falls on the centre; the two numbers then
    // stay 0.
    bool valid = false;
    float degrees = 0;
    // A mouse that really goes round the axis keeps its distance from the centre, so of two
    // candidate axes the one with the smaller change fits the movement better.
    float distanceChange = 0;
};

// Both mouse rays are cut with the plane through `centre` perpendicular to `axis`, and the angle
// is taken between the two points found. With the z axis, v0 = (2, 0, 0) and v1 = (0, 3, 0), the
// cross product is (0, 0, 6) and the dot product 0, which gives 90 degrees and a distance change
// of 1. The vectors need no normalizing, because their lengths scale sine and cosine alike.
RingTurn MeasureRing(const PickContext& anchor, const PickContext& current, Vector3 centre, Vector3 axis) {
    Plane3 plane;
    plane.Set(axis, 0);
    plane.PassThrough(centre);
    Vector3 p0, p1;
    RingTurn turn;
    if (!RayOnPlane(anchor, plane, p0) || !RayOnPlane(current, plane, p1)) return turn;
    const Vector3 v0 = SubtractVector3(p0, centre);
    const Vector3 v1 = SubtractVector3(p1, centre);
    const Vector3 w = CrossProduct(v0, v1);
    float sine = w.Length();
    // A length has no sign; a cross product pointing against the axis marks a turn the other way.
    if (DotProduct3(w, axis) < 0) sine = -sine;
    const float cosine = DotProduct3(v0, v1);
    // Both are zero only when one of the points lies on the centre, where no angle exists.
    if (sine == 0 && cosine == 0) return turn;
    turn.valid = true;
    turn.degrees = Atan2Degrees(sine, cosine);
    turn.distanceChange = std::fabs(v1.Length() - v0.Length());
    return turn;
}

} // namespace

TObjectRotateTracker::TObjectRotateTracker(Point32 anchor, EVView* view, PersModule& module,
                                           const PickContext& pick, TSceneNode* clickedNode)
    : TObjectDragTracker(anchor, view, module, kObjectRotateCommand, &pick, clickedNode) {}

KCommand* TObjectRotateTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous,
                                           Point32& current, bool moved) {
    if (phase == kTrackBegin) {
        // The identity stands for "not turned yet": it is the free end of the halving if the very
        // first movement collides.
        fLastAcceptedRotation = Quaternion{};
    } else if (phase == kTrackContinue && moved && GetPressPick() && GetClickedNode()) {
        // A step of 0 leaves the angle unsnapped. The modifier keys are read at every movement, so
        // Shift can be pressed or let go during the drag.
        const float step = (::GetModifierKeys() & kShiftKeyMask) ? DragPrefs().rotationStep : 0;
        const int16_t index = GetPressPick()->GetPlaneIndex();
        // `TPersNodeData::HitTest` stores the working-box plane 0 to 2 that was hit, or
        // `kPickPlaneCamera` for the 3D view; this value decides the kind of turn for the whole
        // drag.
        if (index >= 0 && index <= 2) {
            TurnInPlane(current, step);
        } else if (index == kPickPlaneCamera) {
            if (::GetModifierKeys() & kCtrlKeyMask) TakeLinkOff();
            if (GetClickedDragData()) {
                if (GetPressPick()->GetHitPart() == kPickHitHandle)
                    TurnOnRing(anchor, current, step);
                else
                    TurnTrackball(current, step);
            }
        }
        RefreshAfterMove();
    }
    KCommand* next = TObjectDragTracker::TrackMouse(phase, anchor, previous, current, moved);
    // The centres are read after the base's begin step and only in this phase, so later movements
    // turn about the same points although the nodes have moved since.
    if (phase == kTrackBegin)
        for (int32_t i = 0; i < CountSnapshots(); ++i)
            GetSnapshot(i).rotationCentre = GetSnapshot(i).dragData->GetViewBox().GetPoint(9);
    return next;
}

// The angle between the press point and the current point, seen from the hot point on plane 1, is
// applied to the start placement of every snapshot.
void TObjectRotateTracker::TurnInPlane(Point32 current, float step) {
    const PickContext& press = *GetPressPick();
    // A copy is moved to the current mouse position, so the press pick keeps the point the angle
    // is measured from.
    PickContext pick(press);
    pick.SetMousePoint(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v));
    const Vector3 n = press.GetPlane1().normal;
    // Within the plane (what lies along the normal is rounding).
    Vector3 u0 = SubtractVector3(press.GetPlane1Point(), GetHotPointOnPlane1());
    Vector3 u1 = SubtractVector3(pick.GetPlane1Point(), GetHotPointOnPlane1());
    u0 = SubtractVector3(u0, n.Scaled(DotProduct3(u0, n)));
    u1 = SubtractVector3(u1, n.Scaled(DotProduct3(u1, n)));
    // On the hot point a turn has no direction: the objects keep their last placement.
    if (u0.LengthSquared() == 0 || u1.LengthSquared() == 0) return;
    u0.Normalize();
    u1.Normalize();
    // The vectors have unit length, so the dot product and the length of the cross product are the
    // cosine and sine themselves.
    const float cosine = DotProduct3(u0, u1);
    const Vector3 w = CrossProduct(u0, u1);
    float sine = w.Length();
    if (DotProduct3(w, n) > 0) sine = -sine;
    // All objects share one angle, but each turns about its own hot point, so their hot points
    // keep their distances.
    for (int32_t i = 0; i < CountSnapshots(); ++i)
        PlaceTurned(GetSnapshot(i), GetSnapshot(i).hotPoint, sine, cosine, n, step);
}

void TObjectRotateTracker::TurnOnRing(Point32 anchor, Point32 current, float step) {
    Vector3 axisA, axisB;
    int32_t codeA = 0, codeB = 0;
    // Only six ring indexes name their axes; any other ring hit turns nothing.
    if (!RingAxes(GetPressPick()->GetHitIndex(), axisA, codeA, axisB, codeB)) return;
    const TTransform* start = nullptr;
    // The axes come from the clicked node's placement at the start of the drag; taken from its
    // present placement, they would turn along with the object while the angle is still measured
    // from the anchor.
    for (int32_t i = 0; i < CountSnapshots(); ++i)
        if (GetSnapshot(i).node == GetClickedNode()) start = &GetSnapshot(i).startPlacement;
    if (!start) return;
    axisA = start->TransformVector(axisA);
    axisB = start->TransformVector(axisB);
    // The placement can carry a scale, while the turn needs unit axes.
    axisA.Normalize();
    axisB.Normalize();
    PickContext anchorPick(*GetPressPick());
    anchorPick.SetMousePoint(static_cast<int16_t>(anchor.h), static_cast<int16_t>(anchor.v));
    PickContext currentPick(*GetPressPick());
    currentPick.SetMousePoint(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v));
    // The angle is measured anew for each snapshot about its own rotation centre, though all use
    // the clicked node's two axes.
    for (int32_t i = 0; i < CountSnapshots(); ++i) {
        TDragSnapshot& snapshot = GetSnapshot(i);
        const RingTurn onA = MeasureRing(anchorPick, currentPick, snapshot.rotationCentre, axisA);
        const RingTurn onB = MeasureRing(anchorPick, currentPick, snapshot.rotationCentre, axisB);
        const bool locked =
            std::fabs(onA.degrees) >= kRingLockDegrees || std::fabs(onB.degrees) >= kRingLockDegrees;
        // Below the lock angle the axis with the smaller distance change wins, and a tie goes to
        // B: with angles of 5 and 8 degrees and changes of 2 for A and 9 for B, A is taken. From
        // 15 degrees on either axis the distances no longer count: A stays if it was chosen last,
        // otherwise B is used.
        const bool chooseA =
            (fLastRingAxis == codeA && locked) || (!locked && onB.distanceChange > onA.distanceChange);
        const RingTurn& turn = chooseA ? onA : onB;
        // Skipping leaves both the node's placement and the remembered axis as they were.
        if (!turn.valid) continue;
        const float radians = turn.degrees * kRadiansPerDegree;
        PlaceTurned(snapshot, snapshot.rotationCentre, std::sin(radians), std::cos(radians),
                    chooseA ? axisA : axisB, step);
        fLastRingAxis = chooseA ? codeA : codeB;
    }
}

// The press and current mouse positions are lifted onto a sphere around the clicked object's
// projected hot point, and the turn carrying the first sphere point to the second is applied to
// every snapshot about its own centre.
void TObjectRotateTracker::TurnTrackball(Point32 current, float step) {
    const PickContext& press = *GetPressPick();
    PickContext pick(press);
    pick.SetMousePoint(static_cast<int16_t>(current.h), static_cast<int16_t>(current.v));
    const float radius = GetModule().GetTrackballRadius();
    const Vector2 centre = GetClickedDragData()->GetViewBox().GetProjectedPoint(9);
    const TTransform* camera = press.GetProjector1().GetCameraTransform();
    const TTransform identity;
    // Sphere points are in view space; the camera's transform takes them to the scene. Without
    // one, view directions serve as scene directions.
    const TTransform& toScene = camera ? *camera : identity;
    const Vector3 from = toScene.TransformVector(SpherePointFromView(centre, press.GetViewPoint(), radius));
    const Vector3 to = toScene.TransformVector(SpherePointFromView(centre, pick.GetViewPoint(), radius));
    const Vector3 fallback = toScene.TransformVector({0, 0, 1});
    for (int32_t i = 0; i < CountSnapshots(); ++i)
        PlaceTurnedFromTo(GetSnapshot(i), from, to, fallback, step);
}

void TObjectRotateTracker::PlaceTurned(TDragSnapshot& snapshot, Vector3 centre, float sine, float cosine,
                                       Vector3 axis, float step) {
    // Each movement starts again from the start placement with the whole angle since the press, so
    // rounding does not build up and moving the mouse back undoes the turn.
    TTransform placement(snapshot.startPlacement);
    placement.RotateAboutAxis(centre, sine, cosine, axis, step);
    snapshot.node->SetGlobalTransform(placement, 2);
    // The collision test looks at the node itself, so the new placement has to be set before it.
    if (IsCollisionOn()) ResolveCollision(snapshot, centre);
}

void TObjectRotateTracker::PlaceTurnedFromTo(TDragSnapshot& snapshot, Vector3 from, Vector3 to,
                                             Vector3 fallback, float step) {
    TTransform placement(snapshot.startPlacement);
    placement.RotateAbout(snapshot.rotationCentre, from, to, fallback, step);
    snapshot.node->SetGlobalTransform(placement, 2);
    if (IsCollisionOn()) ResolveCollision(snapshot, snapshot.rotationCentre);
}

void TObjectRotateTracker::PlaceRotated(TDragSnapshot& snapshot, const Quaternion& rotation, Vector3 centre) {
    const Vector3 axis = rotation.GetAxis();
    // The vector part of a unit quaternion is as long as the sine of half the angle. For 90
    // degrees both `half` and `w` are about 0.7071, so the sine below becomes 1 and the cosine 0.
    const float half = axis.Length();
    TTransform placement(snapshot.startPlacement);
    // The identity has no axis, and dividing by its zero length must be avoided; the node then
    // goes back to its start placement.
    if (half > 0) {
        // sin and cos of the whole angle from those of the half angle.
        const float sine = 2 * half * rotation.w;
        const float cosine = rotation.w * rotation.w - half * half;
        placement.RotateAboutAxis(centre, sine, cosine, axis.Scaled(1 / half), 0);
    }
    snapshot.node->SetGlobalTransform(placement, 2);
}

void TObjectRotateTracker::ResolveCollision(TDragSnapshot& snapshot, Vector3 centre) {
    const int16_t mode = CollisionMode();
    TTransform turned;
    snapshot.node->GetGlobalTransform(turned);
    Quaternion rotation;
    // Turned orientation times inverse start orientation leaves the turn alone, read back from the
    // node so that any snapping is included.
    AxesToQuaternion(MultiplyMatrix3(turned.GetMatrix(), Transposed(snapshot.startPlacement.GetMatrix())),
                     rotation);
    if (!Collides(*snapshot.node, mode)) {
        fLastAcceptedRotation = rotation;
        return;
    }
    Quaternion freeEnd = fLastAcceptedRotation;
    Quaternion collidingEnd = rotation;
    // Each round halves the arc between a free and a colliding rotation. From 0 degrees accepted
    // to 32 wanted, with contact just above 20, the middles are 16 (free), 24 (hit), 20 (free),
    // 22, 21 and 20.5 (all hit), so six rounds stop at 20.
    for (int step = 0; step < kCollisionHalvings; ++step) {
        Quaternion middle;
        middle.Slerp(0.5f, freeEnd, collidingEnd);
        PlaceRotated(snapshot, middle, centre);
        if (Collides(*snapshot.node, mode))
            collidingEnd = middle;
        else
            freeEnd = middle;
    }
    // The last middle tried may have collided, so the node is set once more to the best free
    // rotation.
    PlaceRotated(snapshot, freeEnd, centre);
    fLastAcceptedRotation = freeEnd;
}
