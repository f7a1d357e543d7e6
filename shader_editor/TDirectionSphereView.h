// shader_editor/TDirectionSphereView.h - the direction control of component parameter dialogs: a
// sphere with a small ring marking a direction, picked by dragging on the sphere (undoable), and
// a pair of choices below it ("SPCH": "FRNT" and "BACK") that switches between the front and the
// back half by mirroring the direction's second component.
//
// The view is the 'dire' control of the parameter exchange: 'qfv3' and 'dire' parameters bind to
// it through `TParamControl`. On the sphere, x grows to the right and y upward from the centre of
// the sphere area; the marker of a direction d is the ring turned from (0, 0, 1) onto
// `NegateX` (d), seen along z. Main thread only.
#pragma once

#include "components/ParamDialog.h"
#include "foundation/Vector.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <array>
#include <cstdint>
#include <memory>

class KGroupView;
class KPolygon;

/// The view's class key and the ids of its front and back choices and their cluster.
constexpr OSType kDirectionSphereTypeKey = 'dire';
constexpr OSType kSphereSideClusterId = 'SPCH', kFrontSideId = 'FRNT', kBackSideId = 'BACK';
/// The event the view sends up its handler chain when its direction changed.
constexpr int32_t kDirectionChangedEvent = 1600;
/// The template of the sphere over its front and back choices ('View' 9780).
constexpr int16_t kDirectionSphereViewId = 9780;
/// The marker ring: 12 points and the first again.
constexpr int32_t kMarkerRingPoints = 13;

/// The direction with its first component negated.
constexpr Vector3 NegateX(Vector3 direction) {
    return {-direction.x, direction.y, direction.z};
}

/// Where a direction given to the view comes from.
enum class DirectionFrom { View, Outside };

/// The direction sphere. Registered as "TDirectionSphereView", class key 'dire'.
class TDirectionSphereView : public KView, public TParamControl {
public:
    /// The direction (0, 0, 1) on the front half; no sphere until `Layout`.
    TDirectionSphereView() = default;

    /// 'dire'.
    OSType GetTypeKey() override;
    /// The view's, then `Layout`.
    void DoPostCreate(KContentHandler* document) override;
    /// The sphere area in the face colour, the white disc of the sphere with its frame, and the
    /// marker of the direction: white on the front half, in the face colour on the back half.
    void Draw(KPort& port, const Rect32& area) override;
    /// An event from "FRNT" or "BACK" while the cluster's choice disagrees with the back flag
    /// toggles the flag and mirrors the direction's second component (`SetDirectionAndNotify`);
    /// then every event goes on as for any handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Posts a `TDirectionTracker` for the point (view coordinates); true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    // The direction control of parameter dialogs -------------------------------------------------

    /// 'dire'.
    OSType GetControlKind() override;
    /// `SetDirection` (direction, `DirectionFrom::Outside`): the view redraws when it can.
    void SetDirection(const Vector3& direction, Redraw redraw) override;
    /// The direction shown.
    Vector3 GetDirection() override;

    // Operations of the sphere -------------------------------------------------------------------

    /// Sizes the sphere to the view: the area above "SPCH" (the whole view without it), radius
    /// half its smaller side, sphere radius R = radius / sqrt(2), and the marker ring of
    /// radius R / 5 around (0, 0, 1) on the sphere.
    void Layout();
    /// Shows `direction` (a unit vector) and redraws at once. A direction from outside with a
    /// negative second component turns to the back half and chooses "BACK"; any other one from
    /// outside turns to the front half and chooses "FRNT".
    void SetDirection(Vector3 direction, DirectionFrom from);
    /// `SetDirection` (direction, from the view), then event 1600 from the view up its chain.
    void SetDirectionAndNotify(Vector3 direction);
    /// Restarts `polygon` with the marker ring of `direction` in view coordinates: the ring
    /// turned from the start axis onto `NegateX` (direction) about the centre, each point
    /// (px, py, pz) at (radius + px, radius - py), truncated.
    void BuildMarker(Vector3 direction, KPolygon& polygon);

    int16_t GetRadius() const { return fRadius; }
    float GetSphereRadius() const { return fSphereRadius; }
    bool IsBackSide() const { return fBackSide != 0; }
    const std::array<Vector3, kMarkerRingPoints>& GetMarkerRing() const { return fMarkerRing; }
    /// The cluster "SPCH"; null when the view has none.
    KGroupView* GetSideCluster();

private:
    /// The height of the sphere area: the view's without "SPCH".
    int32_t GetSphereAreaHeight();

    Vector3 fDirection{0, 0, 1};
    int16_t fRadius = 0;
    float fSphereRadius = 0;
    std::array<Vector3, kMarkerRingPoints> fMarkerRing{};
    uint8_t fBackSide = 0;
    Vector3 fCentre{0, 0, 0};
    Vector3 fReferenceAxis{0, 0, 1};
    Vector3 fStartAxis{0, 0, 1};
};

/// A drag on the direction sphere: the feedback shows the marker of the direction under the
/// mouse; done, the view takes that direction. Undoable; the view is its target and context.
class TDirectionTracker : public KTracker {
public:
    /// Command 0 for `view`, starting at `start` (view coordinates); undoable, changing.
    TDirectionTracker(TDirectionSphereView& view, Point32 start);
    ~TDirectionTracker() override;

    /// Shown, off the sphere's centre: when the point moved, the picked direction becomes the
    /// sphere's direction d under the point as (-dx, dy, -dz), the second component negated
    /// again on the back half, and its marker the feedback. The feedback is drawn inverted,
    /// then filled white (front) or in the face colour (back).
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Keeps the view's direction, then gives it the picked one (`SetDirectionAndNotify`).
    void DoIt() override;
    /// Gives the view the kept direction; the picked one stays for redo.
    void UndoIt() override;

    Vector3 GetKeptDirection() const { return fKept; }
    Vector3 GetPickedDirection() const { return fPicked; }

private:
    Vector3 fKept{0, 0, 1};
    Vector3 fPicked{0, 0, 1};
    TDirectionSphereView& fView;
    std::unique_ptr<KPolygon> fFeedback; ///< the marker shown, or none
};

/// Links the registration of "TDirectionSphereView".
void RegisterDirectionSphereViewClass();
