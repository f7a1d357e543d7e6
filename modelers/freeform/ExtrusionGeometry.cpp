// modelers/freeform/ExtrusionGeometry.cpp - the geometry of extrusion objects: path points and
// their envelope points, section frames, the refresh of the path and automatic sections.
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"

#include "foundation/Failure.h"
#include "foundation/Matrix.h"
#include "scene/TTransform.h"

// Path points ----------------------------------------------------------------------------------

TPathVertex* TPathPoint::Vertex() const {
    if (!fVertex) Failure(-1);
    return fVertex;
}

Vector3 TPathPoint::GetPosition() const {
    return Vertex()->GetPoint(fRole);
}

Vector2 TPathPoint::GetEnvelopeValue(int32_t side) const {
    if (side < 0 || side > 3) Failure(-1);
    return Vertex()->GetEnvelope(side, fRole);
}

void TPathPoint::SetEnvelopeValue(int32_t side, Vector2 value) {
    if (side < 0 || side > 3) Failure(-1);
    // The offset is kept 0 on a centre.
    if (fRole == kPathPointCentre) value.y = Vertex()->GetEnvelope(side, fRole).y;
    Vertex()->SetEnvelope(side, fRole, value);
    // FIXME: reports the change of the envelope parameter and clears the envelope caches once
    // the envelope points are computed.
}

Vector3 TPathPoint::GetEnvelopePoint(int32_t side) {
    if (side < 0 || side > 3) Failure(-1);
    // FIXME: the point on the envelope side from the section's outline bounds, the scales and
    // offsets and the section frame; until then the item's own position.
    return GetPosition();
}

void TPathPoint::SetEnvelopePoint(int32_t side, Vector3) {
    if (side < 0 || side > 3) Failure(-1);
    Vertex();
    // FIXME: sets the envelope extents so that the side's envelope point lies at the point;
    // until then the values stay as they are.
}

TExtrusionSection* TPathPoint::GetSection() const {
    return fRole == kPathPointCentre ? Vertex()->GetSection() : nullptr;
}

bool TPathPoint::SetSection(TExtrusionSection* section) {
    if (fRole != kPathPointCentre) return false;
    Vertex()->SetSection(section);
    // FIXME: re-declares the vertex's section parameter and clears the envelope caches.
    return true;
}

// Sections -------------------------------------------------------------------------------------

void TExtrusionSection::SetAutomatic(bool automatic) {
    // FIXME: on a change, the envelope scales of the vertex become 1 (on) or the envelope is
    // baked into the drawing (off), and the declarations are reset; until then only the flag.
    fAutomatic = automatic ? 1 : 0;
}

void TExtrusionSection::GetEnvelopeScales(float& top, float& bottom, float& left, float& right) const {
    top = bottom = left = right = 1;
    if (!fOwner || !fOwner->IsEnvelopeOn()) return;
    const int32_t index = fOwner->GetVertexIndex(this);
    if (index == 0) return;
    TPathPoint* centre = fOwner->GetItem(3 * index - 2);
    if (!centre) return;
    top = centre->GetEnvelopeValue(kEnvelopeTop).x;
    bottom = centre->GetEnvelopeValue(kEnvelopeBottom).x;
    left = centre->GetEnvelopeValue(kEnvelopeLeft).x;
    right = centre->GetEnvelopeValue(kEnvelopeRight).x;
}

// Object -----------------------------------------------------------------------------------------

void TExtrusionObject::RefreshPath() {
    // FIXME: keeps the last vertex of a loop equal to the first, orients the closed paths of the
    // manual sections and recomputes the automatic sections; until then nothing changes.
}

void TExtrusionObject::ResetEnvelopeCaches() {
    // FIXME: forgets the cached envelope points once they are cached.
}

void TExtrusionObject::CentreAutomaticEnvelopes() {
    // FIXME: re-centres the envelopes of the automatic sections; until then nothing changes.
}

void TExtrusionObject::GetSectionFrame(const TExtrusionSection* section, TTransform& frame) {
    const int32_t index = GetVertexIndex(section);
    if (index == 0) Failure(1004);
    // The starting frame: outline x along world -X, outline y along world +Z, normal +Y, placed
    // at the vertex. FIXME: with the sweep flag the frame turns with the path.
    Matrix3 axes;
    axes.SetColumns({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    frame.SetMatrix(axes);
    frame.SetPosition(GetSection(index) ? GetItemPosition(3 * index - 2) : Vector3{});
}

// Stand-ins until the section geometry lands (view operations) ---------------------------------

#include "shapes2d/TShapeDrawing.h"

bool TExtrusionObject::IsLoop() {
    // FIXME: stand-in for the view operations; the section geometry owns the loop rule.
    const int32_t items = GetItemCount();
    if (items <= 6) return false;
    if (IsClosed()) return true;
    const Vector3 first = GetItemPosition(1);
    const Vector3 last = GetItemPosition(items);
    return first.x == last.x && first.y == last.y && first.z == last.z;
}

TShapeBounds TExtrusionSection::GetOutlineBounds() const {
    // FIXME: stand-in for the view operations; the section geometry extends empty drawing bounds
    // to hold the origin.
    return fDrawing ? fDrawing->GetBounds() : TShapeBounds{};
}
