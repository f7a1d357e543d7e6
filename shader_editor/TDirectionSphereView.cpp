// shader_editor/TDirectionSphereView.cpp
#include "shader_editor/TDirectionSphereView.h"

#include "controls/KGroupView.h"
#include "foundation/KObject.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "scene/TTransform.h"
#include "shading/SpherePoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Shows a direction as a small ring on a drawn sphere and lets the user pick a new one by
// dragging. Layout computes the radii and the ring at its start position; BuildMarker turns that
// ring to a direction, both for the view's own drawing and for the tracker's feedback. A mouse
// press posts a tracker, which hands its picked direction back through SetDirectionAndNotify when
// done. The back flag is shared: it decides the marker's fill, and the tracker mirrors its pick by
// it. Layout has to run before anything is drawn or tracked, since both radii start at zero.
TRegisteredClass<TDirectionSphereView> gDirectionSphereViewClass("TDirectionSphereView");

/// The view's polygon moved into port coordinates.
void MoveToPort(const KView& view, KPolygon& polygon) {
    // The offset changes the polygon in place, so pass one that is built afresh or a copy, and
    // pass it once.
    const Point16 origin = view.ViewToPortPoint({0, 0});
    polygon.Offset(origin.h, origin.v);
}

/// A marker polygon with room for the ring only.
std::unique_ptr<KPolygon> NewMarkerPolygon() {
    auto polygon = std::make_unique<KPolygon>();
    polygon->InitWithCapacity(kMarkerRingPoints);
    return polygon;
}

} // namespace

void RegisterDirectionSphereViewClass() {
    (void)gDirectionSphereViewClass.GetPosition();
}

// TDirectionSphereView ----------------------------------------------------------------------------

OSType TDirectionSphereView::GetTypeKey() {
    return kDirectionSphereTypeKey;
}

void TDirectionSphereView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    Layout();
}

// Looked up on each call and null when the view has no such cluster, so callers test the result.
KGroupView* TDirectionSphereView::GetSideCluster() {
    return dynamic_cast<KGroupView*>(FindSubView(kSphereSideClusterId));
}

int32_t TDirectionSphereView::GetSphereAreaHeight() {
    KView* cluster = FindSubView(kSphereSideClusterId);
    return GetSize().v - (cluster ? cluster->GetSize().v : 0);
}

void TDirectionSphereView::Layout() {
    // A view 100 wide with a sphere area 120 high gives radius 50, sphere radius about 35.36 and
    // ring radius about 7.07.
    fRadius = int16_t(std::min(GetSize().h, GetSphereAreaHeight()) / 2);
    fSphereRadius = float(fRadius / std::numbers::sqrt2);
    const float ring = fSphereRadius / 5;
    for (int32_t k = 0; k < kMarkerRingPoints - 1; ++k) {
        const double angle = k * 30.0 * std::numbers::pi / 180.0;
        const Vector2 point{float(ring * std::cos(angle)), float(ring * std::sin(angle))};
        // The point is scaled by the sphere radius to lie on the sphere's surface, as BuildMarker
        // adds its coordinates to the centre as lengths in view units.
        fMarkerRing[size_t(k)] = SpherePointFromView({0, 0}, point, fSphereRadius).Scaled(fSphereRadius);
    }
    // Copying the first point, instead of computing the one at 360 degrees, closes the ring
    // exactly, without a rounding gap.
    fMarkerRing[kMarkerRingPoints - 1] = fMarkerRing[0];
}

void TDirectionSphereView::BuildMarker(Vector3 direction, KPolygon& polygon) {
    TTransform rotation;
    // The stored ring surrounds the start axis (0, 0, 1), so a direction equal to that axis leaves
    // it unturned.
    rotation.RotateAbout(fCentre, fStartAxis, NegateX(direction), fReferenceAxis, 0);
    for (size_t k = 0; k < fMarkerRing.size(); ++k) {
        const Vector3 p = rotation.TransformPoint(fMarkerRing[k]);
        const int32_t h = int32_t(fRadius + p.x);
        // View coordinates grow downward while the sphere's y grows upward, hence the minus. With
        // radius 50, a point with y 7.07 lands at 42.93, cut to 42.
        const int32_t v = int32_t(fRadius - p.y);
        if (k == 0)
            polygon.MoveTo(h, v);
        else
            polygon.LineTo(h, v);
    }
}

void TDirectionSphereView::Draw(KPort& port, const Rect32&) {
    const KUIDefaults& ui = GetUIDefaults();
    const RGBColor16 face = ui.faceColor;
    port.FillRectRGB(ViewToPortRect({0, 0, GetSphereAreaHeight(), GetSize().h}), face.red, face.green,
                     face.blue);

    // The sphere: a white disc of radius R about (radius, radius) with its frame.
    const int32_t r = int32_t(fSphereRadius);
    // The centre is fRadius from the top and left edges, so in an area that isn't square the
    // sphere sits at the top left and not in the middle. Radius 50 gives a disc from 15 to 85.
    const Rect16 disc = ViewToPortRect({fRadius - r, fRadius - r, fRadius + r, fRadius + r});
    port.FillOval(disc, kWhiteRGB.red, kWhiteRGB.green, kWhiteRGB.blue);
    port.SetPen(kPenModeCopy, kPenSolid, 1, ui.darkShadow.red, ui.darkShadow.green, ui.darkShadow.blue);
    port.FrameOval(disc);

    // The marker, white on the front half and in the face colour on the back.
    const std::unique_ptr<KPolygon> marker = NewMarkerPolygon();
    BuildMarker(fDirection, *marker);
    MoveToPort(*this, *marker);
    const RGBColor16 fill = fBackSide ? face : kWhiteRGB;
    port.FillPolygon(*marker, fill.red, fill.green, fill.blue);
    port.Polyline(*marker); // the ring is closed: its last point is its first
}

void TDirectionSphereView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    OSType sourceId = kBlankId;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(sourceId);
    if (sourceId == kFrontSideId || sourceId == kBackSideId) {
        if (KGroupView* cluster = GetSideCluster()) {
            const OSType chosen = cluster->GetSelectedId();
            // Acting only on a disagreement keeps a second event for the same choice from
            // mirroring the direction back.
            if ((chosen == kFrontSideId && fBackSide) || (chosen == kBackSideId && !fBackSide)) {
                // The flag changes before the direction is set, because setting it redraws at once
                // and the fill depends on the flag. SetDirection won't change it for a direction
                // from the view.
                fBackSide = fBackSide ? 0 : 1;
                SetDirectionAndNotify({fDirection.x, -fDirection.y, fDirection.z});
            }
        }
    }
    KView::DoEvent(eventNumber, source, data);
}

bool TDirectionSphereView::DoMouseDown(Point32 point, KEvent&, void*) {
    PostCommand(new TDirectionTracker(*this, point));
    return true;
}

OSType TDirectionSphereView::GetControlKind() {
    return kDirectionSphereTypeKey;
}

// The redraw argument is ignored; the overload called here redraws in every case.
void TDirectionSphereView::SetDirection(const Vector3& direction, Redraw) {
    SetDirection(direction, DirectionFrom::Outside);
}

Vector3 TDirectionSphereView::GetDirection() {
    return fDirection;
}

void TDirectionSphereView::SetDirection(Vector3 direction, DirectionFrom from) {
    if (from == DirectionFrom::Outside) {
        // A value from outside chooses the half it lies on, the front one too.
        const bool back = direction.y < 0;
        // A second component of exactly 0 counts as front. The flag is set before the cluster's
        // choice, so DoEvent would find the two in agreement if the selection sent an event.
        fBackSide = back ? 1 : 0;
        if (KGroupView* cluster = GetSideCluster()) cluster->SelectById(back ? kBackSideId : kFrontSideId);
    }
    fDirection = direction;
    DrawNow();
}

void TDirectionSphereView::SetDirectionAndNotify(Vector3 direction) {
    SetDirection(direction, DirectionFrom::View);
    // The qualified call bypasses this class's own DoEvent, so the event isn't examined here as a
    // click on a side choice.
    KEventHandler::DoEvent(kDirectionChangedEvent, this, nullptr);
}

// TDirectionTracker -------------------------------------------------------------------------------

TDirectionTracker::TDirectionTracker(TDirectionSphereView& view, Point32 start)
    : KTracker(0, &view, true, true, nullptr, &view, nullptr, start), fView(view) {}

// Defined here because the header only forward declares KPolygon, and deleting the feedback needs
// the complete type.
TDirectionTracker::~TDirectionTracker() = default;

void TDirectionTracker::TrackFeedback(int32_t, Point32, Point32, Point32 current, bool changed, bool show) {
    const int32_t radius = fView.GetRadius();
    // At the exact centre the last picked direction stays as it was.
    if (!show || (current.h == radius && current.v == radius)) return;
    if (changed) {
        fFeedback.reset();
        // The sphere's y grows upward, as the marker's does.
        const Vector2 centre{float(radius), float(radius)};
        // Flips the vertical coordinate about the centre: with radius 50, a mouse at 30 becomes
        // 70, which is 20 above the centre.
        const Vector2 point{float(current.h), float(2 * radius - current.v)};
        const Vector3 d = SpherePointFromView(centre, point, fView.GetSphereRadius());
        fPicked = {-d.x, d.y, -d.z};
        if (fView.IsBackSide()) fPicked.y = -fPicked.y;
        fFeedback = NewMarkerPolygon();
        fView.BuildMarker(fPicked, *fFeedback);
    }
    KPort* port = GetPort();
    if (!fFeedback || !port) return;
    // The kept polygon stays in view coordinates and only the copy is moved; otherwise each redraw
    // of an unchanged pick would shift it again.
    const std::unique_ptr<KPolygon> shown = fFeedback->Clone();
    MoveToPort(fView, *shown);
    const KUIDefaults& ui = GetUIDefaults();
    port->SetPen(kPenModeInvert, kPenSolid, 1, kBlackRGB.red, kBlackRGB.green, kBlackRGB.blue);
    port->Polyline(*shown);
    const RGBColor16 fill = fView.IsBackSide() ? ui.faceColor : kWhiteRGB;
    port->FillPolygon(*shown, fill.red, fill.green, fill.blue);
}

void TDirectionTracker::DoIt() {
    // Read when the command runs, so undo returns to the direction held just before the change.
    fKept = fView.GetDirection();
    fView.SetDirectionAndNotify(fPicked);
}

void TDirectionTracker::UndoIt() {
    fView.SetDirectionAndNotify(fKept);
}
