// scene_window/TCameraTracker.cpp - the camera navigation drags, their camera operations and the
// keypad's step turns.
#include "scene_window/TCameraTracker.h"

#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_window/CameraWindow.h"
#include "scene_window/PersModule.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <cmath>

namespace {

/// The change a camera drag reports about its camera.
constexpr uint32_t kCameraDragChange = 50;
/// The angle step of the camera window as it is made.
constexpr float kDefaultKeyStep = 5;

/// `change` applied first, then `placement`: `change` acts in the frame of `placement`.
TTransform Combined(const TTransform& placement, const TTransform& change) {
    TTransform out;
    // The receiver is the outer transform and the argument the inner one. The scene-frame key
    // turns swap the two to get the opposite order.
    placement.Concat(out, change);
    return out;
}

bool RefusesNode(TSceneNode* node, void* camera) {
    // True for every node except the camera. As the filter given to `GetCenter`, this is what
    // leaves the camera out of the orbit centre.
    return node != camera;
}

} // namespace

float GetCameraKeyStep() {
    const CameraWindow* window = GetCameraWindow();
    return window ? window->GetAngleStep() : kDefaultKeyStep;
}

Vector3 FindOrbitCentre(PersModule& module, TCameraNode* camera) {
    Vector3 centre;
    TSelection* selection = module.GetSelection();
    if (!selection || !selection->GetCenter(centre, &RefusesNode, camera)) return {0, 0, 0};
    return centre;
}

// The base --------------------------------------------------------------------------------------

TCameraTracker::TCameraTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number,
                               ECameraPicking picking)
    : KTracker(number, module.GetCommandHandler(), true, true, module.GetCommandHandler(), view, nullptr,
               anchor),
      fCamera(reinterpret_cast<TCameraNode*>(module.HandleMessage('GetC', 0))), fModule(module),
      fEVView(view), fPicking(picking == ECameraPicking::kYes ? 1 : 0) {
    SetConstrain(true);
    if (fCamera) {
        fCamera->GetGlobalTransform(fStartPlacement);
        fStartCopy = static_cast<TCameraNode*>(fCamera->Clone(1, nullptr));
    }
    // The current placement starts equal to the start placement, so a `DoIt` before any amount was
    // applied puts the camera where it already stands.
    fCurrentPlacement.Assign(fStartPlacement);
    if (fPicking) PickAtPress();
}

TCameraTracker::~TCameraTracker() {
    // The two clones are raw pointers owned by this tracker and are freed through the tree's own
    // disposal; the pick and the drag records free themselves.
    if (fStartCopy) TTreeItem::DisposeSubtree(fStartCopy, nullptr);
    if (fEndCopy) TTreeItem::DisposeSubtree(fEndCopy, nullptr);
}

void TCameraTracker::PickAtPress() {
    if (!fEVView || !fEVView->GetDrawingPort()) return;
    const Point32 anchor = GetAnchor();
    fPressPick = std::make_unique<PickContext>(static_cast<int16_t>(anchor.h), static_cast<int16_t>(anchor.v),
                                               *fEVView->GetDrawingPort());
    // The plane point is read only after a successful pick. A miss leaves the target point at its
    // initial value, and `TrackAmount` goes on with that.
    if (fModule.PickObject(*fPressPick, true)) fTargetPoint = fPressPick->GetPlane1Point();
}

void TCameraTracker::ApplyAmount(Vector3) {
    Failure(kNoCameraOperation);
}

Vector2 TCameraTracker::ToViewPlane(Point32 pixel) const {
    // Without a drawing port the pixel coordinates themselves serve as view-plane coordinates.
    Vector2 user{float(pixel.h), float(pixel.v)};
    if (fEVView && fEVView->GetDrawingPort())
        fEVView->GetDrawingPort()->DeviceToUser({float(pixel.h), float(pixel.v)}, user);
    return user;
}

void TCameraTracker::ApplyInCameraFrame(const TTransform& change) {
    fCurrentPlacement.Assign(Combined(fStartPlacement, change));
    fCurrentPlacement.SetScale(1);
}

bool TCameraTracker::Project(const TTransform& placement, Vector3 p, Vector2& uv) const {
    TCameraComponent* component = fCamera ? fCamera->GetCameraComponent() : nullptr;
    if (!component) return false;
    // A projector of its own, given the placement explicitly, lets `FollowTarget` test candidate
    // placements without moving the camera node.
    TProjector projector;
    projector.SetCameraTransform(&placement);
    projector.SetCamera(component);
    Vector3 projected;
    if (!projector.ProjectPoint(p, projected)) return false;
    uv = {projected.x, projected.y};
    return true;
}

KCommand* TCameraTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current, bool moved) {
    // 1. Dolly mode follows Ctrl, also while the mouse stands still.
    const uint32_t keys = ::GetModifierKeys();
    const uint8_t ctrl = (keys & kCtrlKeyMask) ? 1 : 0;
    // Pressing or releasing Ctrl has to recompute the amount even without mouse movement, because
    // the same mouse position means a different placement in each mode.
    fDollyChanged = ctrl != fDollyMode ? 1 : 0;
    fDollyMode = ctrl;

    // 2. The records of the shown tree, for picking during the drag.
    if (phase == kTrackBegin && fPicking) {
        // One record for each node of the shown tree, made once at the press and dropped at the
        // release. The cast relies on this tree holding scene nodes only.
        TTreeIterator walk(fModule.GetShownRoot());
        for (TTreeItem* item = walk.First(); item; item = walk.Next())
            fDragRecords.push_back(std::make_unique<TPersNodeData>(fModule, *static_cast<TSceneNode*>(item)));
    }

    // 3. The drag amount.
    if (phase == kTrackContinue && !fDrivenFromOutside && (moved || fDollyChanged) && fCamera) {
        // Both points are converted afresh and the previous position is ignored, so the amount
        // covers the whole drag since the press and rounding does not build up.
        const Vector2 from = ToViewPlane(anchor), to = ToViewPlane(current);
        if (fDollyMode) {
            TTransform along;
            // The vertical drag becomes a shift along the camera's own z axis: from y 10 to y 30
            // gives z -20. This path bypasses `TrackAmount` and `ApplyAmount`, so dolly works the
            // same in every subclass.
            along.SetPosition({0, 0, from.y - to.y});
            fCurrentPlacement.Assign(Combined(fStartPlacement, along));
        } else if (!TrackAmount(from, to)) {
            return nullptr;
        }
    }

    // 4. The release.
    if (phase == kTrackEnd && fCamera) {
        fDragRecords.clear();
        fCamera->InvalidateSubtree();
        if (TScene* scene = fCamera->GetScene()) scene->ApplyBehaviors(true, nullptr);
    }

    // 5. Real movement places the camera and redraws.
    if (moved && fCamera) PlaceAndTell(phase);
    return this;
}

bool TCameraTracker::TrackAmount(Vector2 anchor, Vector2 current) {
    // Roll depends on the command number, not on the class: a look tracker made under another
    // number does not roll with Alt.
    const bool roll = (::GetModifierKeys() & kAltKeyMask) != 0 && GetCommandNumber() == kCameraLookCommand;
    // The target seen through the camera where it stands.
    Vector2 seen;
    float depth = 0;
    // Only the answer matters here, not `seen` or `depth`: a target that does not project cannot
    // be followed, so the drag falls back to a plain amount.
    if (roll || !fCamera->XYZToUV(fTargetPoint, seen, depth)) {
        if (roll) {
            // Roll: the turn of the mouse about the frame's centre.
            BBox2 frame;
            fCamera->GetFrameRect(frame, nullptr);
            const Vector2 c{(frame.minimum.x + frame.maximum.x) / 2, (frame.minimum.y + frame.maximum.y) / 2};
            const Vector2 a{(anchor.x - c.x) / 4, (anchor.y - c.y) / 4};
            const Vector2 b{(current.x - c.x) / 4, (current.y - c.y) / 4};
            // The cross product of the two arms from the centre. With the press 40 units to the
            // right and the mouse at 40 units in y, the arms are (10, 0) and (0, 10) and z is 100,
            // which the look tracker clamps to 90. Moving straight towards or away from the centre
            // gives 0.
            ApplyAmount({0, 0, a.x * b.y - a.y * b.x});
        } else {
            // A quarter of the drag: 40 units give an amount of 10, which a look drag turns into
            // about 10 degrees.
            ApplyAmount({(current.x - anchor.x) / 4, (current.y - anchor.y) / 4, 0});
        }
        return true;
    }
    FollowTarget(anchor, current);
    return true;
}

void TCameraTracker::FollowTarget(Vector2 anchor, Vector2 current) {
    Vector2 pressed;
    if (!Project(fStartPlacement, fTargetPoint, pressed)) return;
    // The gap between press and target is kept. A target seen at (100, 50) and a drag from (98,
    // 50) to (128, 50) make the goal (130, 50), not the mouse position itself.
    const Vector2 desired{pressed.x + current.x - anchor.x, pressed.y + current.y - anchor.y};
    TViewDrawingPort* port = fEVView ? fEVView->GetDrawingPort() : nullptr;
    // The error in view-plane units and in pixels of where the target is now.
    auto errorAt = [&](Vector2& error, Vector2& pixels) {
        Vector2 now;
        if (!Project(fCurrentPlacement, fTargetPoint, now)) return false;
        error = {desired.x - now.x, desired.y - now.y};
        // Without a port the one-pixel tolerance below is measured in view-plane units instead.
        pixels = error;
        if (port) {
            Vector2 a, b;
            port->UserToDevice(desired, a);
            port->UserToDevice(now, b);
            pixels = {a.x - b.x, a.y - b.y};
        }
        return true;
    };
    Vector2 offset{0, 0};
    // A zero amount puts the current placement back to the start, so each mouse position is
    // searched from scratch and the first error is the whole drag. If the target does not project
    // from there, the placement stays at the start.
    ApplyAmount({0, 0, 0});
    Vector2 error, pixels;
    if (!errorAt(error, pixels)) return;
    int k = 0;
    for (int step = 0; step < kTargetSearchSteps; ++step) {
        if (std::fabs(pixels.x) <= 1 && std::fabs(pixels.y) <= 1) break;
        // The step is the error times 1, 1/2, 1/4 and so on. With an error of 40 the first step is
        // 40; if that overshoots, the offset returns to 0 and the next step is 20. `k` never goes
        // down again within one search.
        const float scale = std::ldexp(1.0f, -k);
        const Vector2 move{error.x * scale, error.y * scale};
        offset = {offset.x + move.x, offset.y + move.y};
        // The search converges only if a positive amount moves the target's image in the positive
        // direction, so an `ApplyAmount` used with it must keep that sign.
        ApplyAmount({offset.x, offset.y, 0});
        Vector2 newError, newPixels;
        const bool projects = errorAt(newError, newPixels);
        // A step is too far when the target no longer projects, or when an axis still more than a
        // pixel off has changed the sign of its error. An axis whose error was exactly 0 is
        // exempt, since it has no sign to change.
        const bool overshot =
            !projects || (std::fabs(newPixels.x) > 1 && (newError.x < 0) != (error.x < 0) && error.x != 0) ||
            (std::fabs(newPixels.y) > 1 && (newError.y < 0) != (error.y < 0) && error.y != 0);
        if (overshot) {
            // Too far: back to the previous offset, and smaller steps from now on.
            offset = {offset.x - move.x, offset.y - move.y};
            // Applied again so that the current placement matches the restored offset; this may be
            // the last step, and the placement is what the caller uses. The old error is kept as
            // well, because it belongs to this offset.
            ApplyAmount({offset.x, offset.y, 0});
            ++k;
        } else {
            error = newError;
            pixels = newPixels;
        }
    }
}

void TCameraTracker::PlaceAndTell(int32_t phase) {
    // Only phase 1 places the camera here. At the release the view is just told, and `DoIt` sets
    // the final placement.
    if (phase == kTrackContinue) {
        fCamera->SetGlobalTransform(fCurrentPlacement, 0);
        fCamera->InvalidateSubtree();
    }
    if ((phase != kTrackContinue && phase != kTrackEnd) || !fEVView) return;
    if (fEVView->GetPreviewFlag()) {
        fEVView->TrackObjectDrag(static_cast<int16_t>(phase), nullptr);
        return;
    }
    // Without the preview the view redraws the whole frame as dirty while the camera moves.
    fEVView->SetDragDirty(true);
    try {
        fEVView->TrackObjectDrag(static_cast<int16_t>(phase), nullptr);
    } catch (...) {
        // The flag must not outlive the call, even on a failure, or later redraws would still
        // treat the whole frame as dirty.
        fEVView->SetDragDirty(false);
        throw;
    }
    fEVView->SetDragDirty(false);
}

void TCameraTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32, Point32& next, bool) {
    if (phase != kTrackContinue || !HasMoved() || !(::GetModifierKeys() & kShiftKeyMask)) return;
    // With the anchor at (100, 100), a next point of (130, 110) becomes (130, 100). On a tie the
    // vertical direction wins.
    if (std::abs(next.v - anchor.v) >= std::abs(next.h - anchor.h))
        next.h = anchor.h;
    else
        next.v = anchor.v;
}

void TCameraTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

void TCameraTracker::DoIt() {
    if (!fCamera) return;
    fCamera->SetGlobalTransform(fCurrentPlacement, 0);
    fCamera->InvalidateSubtree();
    // A repeated `DoIt` replaces the end copy, so the earlier one is freed first. The new clone is
    // taken after the placement is set, which is what gives redo the final position.
    if (fEndCopy) TTreeItem::DisposeSubtree(fEndCopy, nullptr);
    fEndCopy = static_cast<TCameraNode*>(fCamera->Clone(1, nullptr));
    fCamera->Changed(kCameraDragChange);
}

void TCameraTracker::UndoIt() {
    if (!fCamera || !fStartCopy) return;
    // The whole node is copied back, not just its placement.
    fStartCopy->CopyTo(1, fCamera, nullptr);
    fCamera->Changed(kCameraDragChange);
    fCamera->InvalidateSubtree();
}

void TCameraTracker::RedoIt() {
    // Before the first `DoIt` there is no end copy and redo does nothing.
    if (!fCamera || !fEndCopy) return;
    fEndCopy->CopyTo(1, fCamera, nullptr);
    fCamera->Changed(kCameraDragChange);
    fCamera->InvalidateSubtree();
}

// Orbit -------------------------------------------------------------------------------------------

TCameraOrbitTracker::TCameraOrbitTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number,
                                         ECameraPicking picking)
    : TCameraTracker(anchor, view, module, number, picking),
      fOrbitCentre(FindOrbitCentre(module, GetCamera())) {}

bool TCameraOrbitTracker::TrackAmount(Vector2 anchor, Vector2 current) {
    Vector2 uv;
    // The component projects points given in the camera's own frame, so the scene point is brought
    // there first, using the placement at the press. The projected result is not used; only its
    // success decides whether the drag goes on.
    const Vector3 centre = GetStartPlacement().InverseTransformPoint(fOrbitCentre);
    TCameraComponent* component = GetCamera()->GetCameraComponent();
    float depth = 0;
    if (!component || !component->XYZToUV(centre, uv, depth)) return false;
    // Half the drag, so 40 units give 20. The override replaces the base's choice entirely: an
    // orbit neither rolls nor follows the picked target.
    ApplyAmount({(current.x - anchor.x) / 2, (current.y - anchor.y) / 2, 0});
    return true;
}

void TCameraOrbitTracker::ApplyAmount(Vector3 amount) {
    const Vector3 c = GetStartPlacement().InverseTransformPoint(fOrbitCentre);
    // In its own frame the camera sits at the origin, so the negated centre is the arm from the
    // centre to the camera. With the centre at (0, 0, -100) and an amount of (20, 0), the arm (0,
    // 0, 100) turns to the direction (-20, 0, 100), about 11 degrees.
    const Vector3 from = c.Negated();
    const Vector3 to = SubtractVector3(from, {amount.x, amount.y, 0});
    TTransform turn;
    turn.RotateAbout(c, from, to, {amount.y, amount.x, 0}, 0);
    ApplyInCameraFrame(turn);
}

// Look and pan --------------------------------------------------------------------------------------

void TCameraLookTracker::ApplyAmount(Vector3 amount) {
    // The limit applies to the whole drag, since amounts count from the press: with the plain
    // quarter amount it is reached after 360 units.
    const float x = std::clamp(amount.x, -kLookLimit, kLookLimit);
    const float y = std::clamp(amount.y, -kLookLimit, kLookLimit);
    const float z = std::clamp(amount.z, -kLookLimit, kLookLimit);
    TTransform turn;
    turn.SetEulerAngles(-z * kLookRadiansPerUnit, x * kLookRadiansPerUnit, -y * kLookRadiansPerUnit, true);
    ApplyInCameraFrame(turn);
}

void TCameraPanTracker::ApplyAmount(Vector3 amount) {
    const TTransform& start = GetStartPlacement();
    fCurrentPlacement.Assign(start);
    // The minus signs make the scene seem to move with the mouse: the camera slides left when the
    // amount goes right. `TransformVector` turns the camera-frame shift into scene directions, so
    // the slide stays in the camera's plane however the camera is turned.
    fCurrentPlacement.Translate(start.TransformVector({-amount.x, -amount.y, 0}));
    fCurrentPlacement.SetScale(1);
}

// Key turns -------------------------------------------------------------------------------------------

TCameraKeyRotateCommand::TCameraKeyRotateCommand(EVView* view, PersModule& module, char key,
                                                 float stepDegrees)
    : TCameraTracker({0, 0}, view, module, kCameraPanCommand, ECameraPicking::kNo),
      fOrbitCentre(FindOrbitCentre(module, GetCamera())), fKeyAngle(stepDegrees), fKey(key) {}

void TCameraKeyRotateCommand::Process() {
    // Calls `KCommand` directly and so skips the processing of both tracker bases.
    KCommand::Process();
}

bool TCameraKeyRotateCommand::IsMouseCommand() {
    return false;
}

void TCameraKeyRotateCommand::ApplyAmount(Vector3) {
    float s = 0, c = 1;
    SinCosDegrees(fKeyAngle, s, c);
    struct Turn {
        char key;
        bool sceneFrame;
        Vector3 from, to;
    };
    // Each row turns `from` onto `to`, and paired keys differ only in the sign of `s`. For '1'
    // with a step of 90 degrees, (1, 0, 0) goes to (0, 1, 0).
    const Turn turns[] = {
        {'1', true, {1, 0, 0}, {c, s, 0}},   {'3', true, {1, 0, 0}, {c, -s, 0}},
        {'2', false, {0, 0, 1}, {0, s, c}},  {'8', false, {0, 0, 1}, {0, -s, c}},
        {'4', false, {1, 0, 0}, {c, 0, -s}}, {'6', false, {1, 0, 0}, {c, 0, s}},
    };
    const TTransform& start = GetStartPlacement();
    // A key without a row leaves this copy of the start placement in force.
    fCurrentPlacement.Assign(start);
    for (const Turn& turn : turns) {
        if (turn.key != fKey) continue;
        TTransform rotation;
        if (turn.sceneFrame) {
            // The turn about the orbit centre applied after the placement.
            rotation.RotateAbout(fOrbitCentre, turn.from, turn.to, {0, 0, 1}, 0);
            // Here the rotation is the outer transform, so both its centre and its axes are in
            // scene coordinates.
            rotation.Concat(fCurrentPlacement, start);
        } else {
            // This rotation acts before the placement, in the camera's frame, so the orbit centre
            // must be converted to that frame first.
            rotation.RotateAbout(start.InverseTransformPoint(fOrbitCentre), turn.from, turn.to, {0, 0, 1}, 0);
            start.Concat(fCurrentPlacement, rotation);
        }
    }
    fCurrentPlacement.SetScale(1);
}

void TCameraKeyRotateCommand::DoIt() {
    // No mouse tracking computes the placement for a key turn, so it is done here. It starts from
    // the placement kept at construction, so running `DoIt` again does not add a second step.
    ApplyAmount({0, 0, 0});
    TCameraTracker::DoIt();
}
