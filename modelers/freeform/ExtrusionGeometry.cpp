// modelers/freeform/ExtrusionGeometry.cpp - the geometry of extrusion objects: path points and
// their envelope points, section frames, tangents, the refresh of the path and automatic sections.
#include "modelers/freeform/ExtrusionParameters.h"
#include "modelers/freeform/OutlineMatching.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/Matrix.h"
#include "scene/TTransform.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>
#include <memory>

namespace {

// Outline sizes at or below this are taken as flat: their scale stays 1.
constexpr float kFlatOutline = 0.00762939453125f;
// A manual outline is transformed only along axes whose new size exceeds this.
constexpr float kSmallestTransformedSize = 0.0152587890625f;
// Below this world y the path direction at a handle is taken as perpendicular to the default
// path, and the section normal serves as envelope direction.
constexpr float kSteepTangent = 0.05000305f;
// Envelope directions flatter than this in the section's normal give the offset directly.
constexpr float kFlatDirection = 0.020004272f;

// The sum of the absolute differences along the axes. It needs no square root and serves
// GetTangent as a length test, where both sides of the comparison use the same measure.
float ManhattanDistance(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

float Distance(Vector3 a, Vector3 b) {
    return SubtractVector3(a, b).Length();
}

Vector3 Unit(Vector3 v) {
    v.Normalize();
    return v;
}

// Sides are numbered top 0, bottom 1, right 2, left 3, so opposite sides differ in the lowest bit:
// 2 becomes 3 and 3 becomes 2.
int32_t OppositeSide(int32_t side) {
    return side ^ 1;
}

} // namespace

// Path points ----------------------------------------------------------------------------------

TPathVertex* TPathPoint::Vertex() const {
    if (!fVertex) Failure(-1);
    return fVertex;
}

Vector3 TPathPoint::GetPosition() const {
    return Vertex()->GetPoint(fRole);
}

// Items number the path's points in a row, three to a vertex: in-handle, centre, out-handle.
// Vertex 2 holds items 3, 4 and 5, and centre k is item 3k - 2. An index of 0 means the vertex is
// not on the path, which is a failure.
int32_t TPathPoint::GetItemIndex() const {
    TExtrusionObject* object = Vertex()->GetObject();
    const int32_t vertex = object ? object->GetPath()->IndexOfVertex(fVertex) : 0;
    if (vertex == 0) Failure(-1);
    return 3 * (vertex - 1) + fRole;
}

void TPathPoint::SetPosition(Vector3 position) {
    TPathVertex* vertex = Vertex();
    // An unchanged position must not report an animation change or throw away cached envelope
    // points.
    if (vertex->GetPoint(fRole) == position) return;
    vertex->SetPoint(fRole, position);
    if (vertex->GetAnimation() && gCentreParameter > 0) vertex->ValueChanged(gCentreParameter);
    TExtrusionObject* object = vertex->GetObject();
    // With the sweep flag every frame after this vertex turns with it.
    if (object && object->IsSweep())
        object->ResetEnvelopeCaches();
    else
        ClearEnvelopeCache();
}

Vector2 TPathPoint::GetEnvelopeValue(int32_t side) const {
    if (side < 0 || side > 3) Failure(-1);
    return Vertex()->GetEnvelope(side, fRole);
}

void TPathPoint::SetEnvelopeValue(int32_t side, Vector2 value) {
    if (side < 0 || side > 3) Failure(-1);
    TPathVertex* vertex = Vertex();
    // The offset is kept 0 on a centre.
    if (fRole == kPathPointCentre) value.y = vertex->GetEnvelope(side, fRole).y;
    vertex->SetEnvelope(side, fRole, value);
    if (vertex->GetAnimation() && gEnvelopeParameter > 0) vertex->ValueChanged(gEnvelopeParameter);
    ClearEnvelopeCache(side);
    if (fRole == kPathPointCentre) {
        // The handles' points depend on the centre's section scales through the outline bounds.
        vertex->GetPathPoint(kPathPointInHandle).ClearEnvelopeCache(side);
        vertex->GetPathPoint(kPathPointOutHandle).ClearEnvelopeCache(side);
    }
}

// Full symmetry copies the value to the other three sides. Otherwise the symmetry of the side's
// own axis copies it to the opposite side alone, so setting top under vertical symmetry also sets
// bottom. Without an object there are no symmetry flags to ask, and just the given side changes.
void TPathPoint::SetSymmetricValue(int32_t side, Vector2 value) {
    if (side < 0 || side > 3) Failure(-1);
    TExtrusionObject* object = Vertex()->GetObject();
    SetEnvelopeValue(side, value);
    if (!object) return;
    if (object->IsEnvelopeSymmetric()) {
        for (int32_t other = 0; other < 4; ++other)
            if (other != side) SetEnvelopeValue(other, value);
    } else if (IsVerticalSide(side) ? object->IsVerticalSymmetric() : object->IsHorizontalSymmetric()) {
        SetEnvelopeValue(OppositeSide(side), value);
    }
}

// Replaces the four scales and keeps the offsets. It goes through SetEnvelopeValue, so the
// symmetry flags do not come into play and the four scales can differ.
void TPathPoint::SetEnvelopeScales(float top, float bottom, float right, float left) {
    const float scales[4] = {top, bottom, right, left};
    for (int32_t side = 0; side < 4; ++side) SetEnvelopeValue(side, {scales[side], GetEnvelopeValue(side).y});
}

void TPathPoint::SetEnvelopeValues(const Vector2 values[4]) {
    for (int32_t side = 0; side < 4; ++side) SetEnvelopeValue(side, values[side]);
}

void TPathPoint::ScaleBy(Vector3 scale, bool withEnvelope) {
    const Vector3 p = GetPosition();
    SetPosition({p.x * scale.x, p.y * scale.y, p.z * scale.z});
    if (!withEnvelope) return;
    for (int32_t side = 0; side < 4; ++side) {
        Vector2 value = GetEnvelopeValue(side);
        value.y *= scale.y;
        SetSymmetricValue(side, value);
    }
}

// Bit 0 of the selector means the point itself and bits 1 to 4 mean sides 0 to 3; a selector of 0
// moves the point alone. Selector 5 is 1 + 4, the point and side 1. The position goes first
// because SetEnvelopePoint works in the vertex frame, which has to stand at its new place by then.
void TPathPoint::MoveTo(Vector3 point, uint32_t selector, Vector3 envelopePoint) {
    if (selector == 0 || (selector & 1)) SetPosition(point);
    for (int32_t side = 0; side < 4; ++side)
        if (selector & (2u << side)) SetEnvelopePoint(side, envelopePoint);
}

// Uses the selector bits of MoveTo. The envelope point is read after the position has been set, so
// envelopeDelta counts from where the side lies then.
void TPathPoint::MoveBy(Vector3 delta, uint32_t selector, Vector3 envelopeDelta) {
    if (selector == 0 || (selector & 1)) SetPosition(AddVector3(GetPosition(), delta));
    for (int32_t side = 0; side < 4; ++side)
        if (selector & (2u << side))
            SetEnvelopePoint(side, AddVector3(GetEnvelopePoint(side), envelopeDelta));
}

// Each side scales its own half of the outline, measured from the outline's centre. For an outline
// from x = 0 to 10 with left scale 1 and right scale 2, cx is 5, left is 5 - 5 = 0 and right is 5
// + 10 = 15.
void TPathPoint::GetScaledExtents(float& left, float& right, float& bottom, float& top) const {
    TPathVertex* vertex = Vertex();
    TShapeBounds bounds;
    if (TExtrusionSection* section = vertex->GetSection()) bounds = section->GetOutlineBounds();
    // A missing or empty outline counts as a point at the origin, so that the four extents come
    // out as 0.
    if (bounds.IsEmpty()) bounds = TShapeBounds{0, 0, 0, 0};
    const float cx = (bounds.minX + bounds.maxX) / 2, cy = (bounds.minY + bounds.maxY) / 2;
    const float w = bounds.maxX - bounds.minX, h = bounds.maxY - bounds.minY;
    left = cx - vertex->GetEnvelope(kEnvelopeLeft, fRole).x * w / 2;
    right = cx + vertex->GetEnvelope(kEnvelopeRight, fRole).x * w / 2;
    bottom = cy - vertex->GetEnvelope(kEnvelopeBottom, fRole).x * h / 2;
    top = cy + vertex->GetEnvelope(kEnvelopeTop, fRole).x * h / 2;
}

// Answers, in section coordinates, the direction along which an envelope offset is measured. For a
// handle that is the path's tangent on the handle's side of the vertex. The section normal stands
// in for a centre, a vertex that is not on a path and a tangent that is unusable; it points
// backward for an in-handle.
Vector3 TPathPoint::GetEnvelopeDirection() {
    const Vector3 normal{0, 0, fRole == kPathPointInHandle ? -1.0f : 1.0f};
    TPathVertex* vertex = Vertex();
    TExtrusionObject* object = vertex->GetObject();
    if (fRole == kPathPointCentre || !object) return normal;
    const int32_t vertexIndex = object->GetPath()->IndexOfVertex(vertex);
    if (vertexIndex == 0) return normal;
    Vector3 tangent;
    const bool degenerate =
        object->GetTangent(3 * vertexIndex - 2, fRole == kPathPointInHandle, true, tangent);
    tangent.Normalize();
    if (degenerate || tangent == Vector3{} || std::fabs(tangent.y) <= kSteepTangent) return normal;
    TTransform frame;
    object->GetVertexFrame(vertexIndex, frame);
    return Unit(frame.InverseTransformVector(tangent));
}

// Builds the point in the section plane, pushes it along the envelope direction by the side's
// offset, then takes it to world space through the vertex frame. SetEnvelopePoint undoes these
// steps, so the two must change together.
Vector3 TPathPoint::ComputeEnvelopePoint(int32_t side) {
    TPathVertex* vertex = Vertex();
    float left, right, bottom, top;
    GetScaledExtents(left, right, bottom, top);
    Vector3 p;
    switch (side) {
    case kEnvelopeTop:
        // The point sits midway between the scaled left and right extents, so unequal scales there
        // move the top point sideways too.
        p = {(left + right) / 2, top, 0};
        break;
    case kEnvelopeBottom:
        p = {(left + right) / 2, bottom, 0};
        break;
    case kEnvelopeRight:
        p = {right, (bottom + top) / 2, 0};
        break;
    default:
        p = {left, (bottom + top) / 2, 0};
        break;
    }
    const float offset = vertex->GetEnvelope(side, fRole).y;
    if (offset != 0) {
        const Vector3 direction = GetEnvelopeDirection();
        p = {p.x + offset * direction.x, p.y + offset * direction.y, offset * direction.z};
    }
    TExtrusionObject* object = vertex->GetObject();
    const int32_t vertexIndex = object ? object->GetPath()->IndexOfVertex(vertex) : 0;
    if (vertexIndex == 0) Failure(-1);
    TTransform frame;
    object->GetVertexFrame(vertexIndex, frame);
    return frame.TransformPoint(p);
}

// fCacheValid holds one bit for each side. A computed point stays in use until ClearEnvelopeCache,
// so whatever changes the frame, the outline or the envelope values must clear it.
Vector3 TPathPoint::GetEnvelopePoint(int32_t side) {
    if (side < 0 || side > 3) Failure(-1);
    const uint8_t bit = static_cast<uint8_t>(1u << side);
    if (!(fCacheValid & bit)) {
        fEnvelopeCache[side] = ComputeEnvelopePoint(side);
        fCacheValid |= bit;
    }
    return fEnvelopeCache[side];
}

void TPathPoint::SetEnvelopePoint(int32_t side, Vector3 point) {
    if (side < 0 || side > 3) Failure(-1);
    TPathVertex* vertex = Vertex();
    TExtrusionObject* object = vertex->GetObject();
    const int32_t vertexIndex = object ? object->GetPath()->IndexOfVertex(vertex) : 0;
    if (vertexIndex == 0) Failure(-1);
    TTransform frame;
    object->GetVertexFrame(vertexIndex, frame);
    // The reverse of ComputeEnvelopePoint starts here: the world point goes back into section
    // coordinates, where z is the distance from the section plane.
    Vector3 local = frame.InverseTransformPoint(point);
    float offset = 0;
    // A centre has no offset, so the distance of the point from the section plane is dropped.
    if (fRole != kPathPointCentre) {
        const Vector3 direction = GetEnvelopeDirection();
        if (std::fabs(direction.z) > kFlatDirection) {
            // Sliding back along the direction to z = 0 gives the offset and the point in the
            // plane. With direction (0, 0.6, 0.8) and local (0, 10, 4) the offset is 4 / 0.8 = 5
            // and y becomes 10 - 5 * 0.6 = 7. The test above keeps the divisor away from 0.
            offset = local.z / direction.z;
            local.x -= offset * direction.x;
            local.y -= offset * direction.y;
        } else {
            offset = local.z;
        }
    }
    float left, right, bottom, top;
    // Starts from the present extents, so that just the dragged side changes before they are
    // turned back into scales.
    GetScaledExtents(left, right, bottom, top);
    switch (side) {
    case kEnvelopeTop:
        top = local.y;
        break;
    case kEnvelopeBottom:
        bottom = local.y;
        break;
    case kEnvelopeRight:
        right = local.x;
        break;
    default:
        left = local.x;
        break;
    }
    SetEnvelopeExtents({left, bottom}, {right, top}, offset, side);
}

// Turns wanted extents back into envelope scales, or for the centre of a manual section into a
// change of its outline. The outline's own bounds are the reference: scaleX and scaleY compare
// sizes, and offsetX and offsetY are the shift of the middle as a fraction of the size.
void TPathPoint::SetEnvelopeExtents(Vector2 newMin, Vector2 newMax, float offset, int32_t side) {
    if (side < 0 || side > 3) Failure(-1);
    TPathVertex* vertex = Vertex();
    TExtrusionSection* section = vertex->GetSection();
    TShapeBounds bounds;
    if (section) bounds = section->GetOutlineBounds();
    const float w = bounds.maxX - bounds.minX, h = bounds.maxY - bounds.minY;
    const float cx = (bounds.minX + bounds.maxX) / 2, cy = (bounds.minY + bounds.maxY) / 2;
    float scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0;
    // A flat axis keeps scale 1 and shift 0, which avoids dividing by a size near 0.
    if (w > kFlatOutline) {
        scaleX = (newMax.x - newMin.x) / w;
        offsetX = ((newMax.x + newMin.x) / 2 - cx) / w;
    }
    if (h > kFlatOutline) {
        scaleY = (newMax.y - newMin.y) / h;
        offsetY = ((newMax.y + newMin.y) / 2 - cy) / h;
    }

    // The changed outline moves the bounds that the handles and the automatic sections are derived
    // from, hence the refresh of the whole path after it.
    if (fRole == kPathPointCentre && section && !section->IsAutomatic()) {
        // A manual section keeps its scales at 1: its outline takes the new extents instead.
        float sx = 1, sy = 1, tx = 0, ty = 0;
        if (w * scaleX > kSmallestTransformedSize) {
            sx = scaleX;
            // The translation takes the old middle to the new one after scaling. From 0..10 to
            // 0..15, sx is 1.5 and tx is 7.5 - 1.5 * 5 = 0, so 0 stays and 10 goes to 15.
            tx = (newMax.x + newMin.x) / 2 - sx * cx;
        }
        if (h * scaleY > kSmallestTransformedSize) {
            sy = scaleY;
            ty = (newMax.y + newMin.y) / 2 - sy * cy;
        }
        // An identity transform is skipped, which saves the path refresh.
        if (sx != 1 || sy != 1 || tx != 0 || ty != 0) {
            TDrawTransform transform;
            transform.SetMatrix(sx, 0, 0, sy, {tx, ty});
            section->ApplyTransform(transform);
            if (TExtrusionObject* object = vertex->GetObject()) object->RefreshPath();
        }
        return;
    }

    // A shift of the middle lengthens one half and shortens the other by the same amount. From
    // 0..10 to 0..15, scaleX is 1.5 and offsetX is 2.5 / 10 = 0.25, so right is 1.5 + 0.5 = 2 and
    // left is 1.5 - 0.5 = 1. GetScaledExtents gives 0 and 15 back from these.
    const float scales[4] = {scaleY + 2 * offsetY, scaleY - 2 * offsetY, scaleX + 2 * offsetX,
                             scaleX - 2 * offsetX};
    for (int32_t other = 0; other < 4; ++other)
        if (other != side) SetEnvelopeValue(other, {scales[other], GetEnvelopeValue(other).y});
    // The edited side is written last so that symmetry has the final word: its value replaces
    // those just given to the sides tied to it.
    SetSymmetricValue(side, {scales[side], offset});
}

TExtrusionSection* TPathPoint::GetSection() const {
    return fRole == kPathPointCentre ? Vertex()->GetSection() : nullptr;
}

// Sections belong to centres, so a handle refuses with false. A null section is passed on to the
// vertex but not to the animation.
bool TPathPoint::SetSection(TExtrusionSection* section) {
    if (fRole != kPathPointCentre) return false;
    TPathVertex* vertex = Vertex();
    vertex->SetSection(section);
    if (section && vertex->GetAnimation() && gSectionParameter > 0)
        vertex->ReplaceSubComponent(section, gSectionParameter);
    // The handles have no section of their own, but their envelope points use the outline bounds
    // of the vertex's section.
    for (int32_t role = 0; role < 3; ++role) vertex->GetPathPoint(role).ClearEnvelopeCache();
    return true;
}

// Object -----------------------------------------------------------------------------------------

void TExtrusionObject::ResetEnvelopeCaches() {
    for (int32_t k = 1; k <= fPath->GetVertexCount(); ++k)
        for (int32_t role = 0; role < 3; ++role) fPath->GetVertex(k)->GetPathPoint(role).ClearEnvelopeCache();
}

bool TExtrusionObject::IsLoop() {
    const int32_t vertices = fPath->GetVertexCount();
    // Two vertices make 4 items and three make 7, so a loop needs at least three vertices, even
    // with the closed flag set. Beyond that, end centres at exactly the same position count as a
    // loop too.
    if (3 * vertices - 2 <= 6) return false;
    return fClosed != 0 || fPath->GetVertex(1)->GetPoint(kPathPointCentre) ==
                               fPath->GetVertex(vertices)->GetPoint(kPathPointCentre);
}

// Gives the unnormalized vector from a centre to a following or preceding item, trying the near
// handle, the far handle and then the next centre. The answer is true when the near handle was
// passed over. With strict, items closer than 1/256 of the distance to the next centre are
// skipped: at distance 256, a handle 0.5 away does not count. The open end of a path gives a zero
// tangent and false, so callers must test the vector as well.
bool TExtrusionObject::GetTangent(int32_t item, bool backward, bool strict, Vector3& tangent) {
    tangent = {};
    if (item % 3 != 1) Failure(1004);
    const int32_t count = GetItemCount();
    if (item < 1 || item > count) Failure(1004);
    const bool atEnd = backward ? item == 1 : item == count;
    if (atEnd && !(IsLoop() && count >= 4)) return false;
    // In a loop the last vertex is the first: stepping past an end continues from the other.
    auto itemAt = [count](int32_t i) { return i < 1 ? i + count - 1 : (i > count ? i - count + 1 : i); };
    const int32_t step = backward ? -1 : 1;
    const Vector3 vertex = GetItemPosition(item);
    const float least = ManhattanDistance(vertex, GetItemPosition(itemAt(item + 3 * step))) / 256;
    for (int32_t j = 1; j <= 3; ++j) {
        const Vector3 p = GetItemPosition(itemAt(item + j * step));
        if (!strict || ManhattanDistance(p, vertex) >= least) {
            tangent = SubtractVector3(p, vertex);
            return j != 1;
        }
    }
    return false;
}

void TExtrusionObject::GetSectionFrame(const TExtrusionSection* section, TTransform& frame) {
    const int32_t index = GetVertexIndex(section);
    if (index == 0) Failure(1004);
    GetVertexFrame(index, frame);
}

// Without the sweep flag the sections keep one orientation and the frame merely moves to the
// vertex. With it, the orientation at a vertex depends on the turns at the vertices before it, so
// the frame is built up from vertex 1 on each call and the cost grows with the index.
void TExtrusionObject::GetVertexFrame(int32_t index, TTransform& frame) {
    if (index < 1 || index > fPath->GetVertexCount()) Failure(1004);
    // The starting frame: outline x along world -X, outline y along world +Z, normal +Y.
    Matrix3 axes;
    // The third column is the cross product of the first two, so the frame is right-handed and
    // does not mirror the outline.
    axes.SetColumns({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    frame.SetMatrix(axes);
    if (!fSweep) {
        frame.SetPosition(fPath->GetVertex(index)->GetPoint(kPathPointCentre));
        return;
    }
    // With the sweep flag the frame turns from vertex to vertex by the smallest rotation that
    // brings its normal onto the bisector of the path there.
    for (int32_t k = 1; k <= index; ++k) {
        const int32_t item = 3 * k - 2;
        const Vector3 vertex = fPath->GetVertex(k)->GetPoint(kPathPointCentre);
        Vector3 in, out;
        GetTangent(item, true, true, in);
        GetTangent(item, false, true, out);
        // The frame moves to the vertex before it turns, so the rotation about the vertex leaves
        // its origin there.
        frame.SetPosition(vertex);
        const Vector3 normal = BisectorNormal(AddVector3(vertex, in), vertex, AddVector3(vertex, out));
        // Where no bisector can be found, the frame keeps the orientation it brought from the
        // vertex before.
        if (normal == Vector3{}) continue;
        frame.RotateAbout(vertex, frame.GetMatrix().GetZAxis(), Unit(normal), {1, 0, 0}, 0);
    }
}

float TExtrusionObject::ControlPolygonLength(int32_t a, int32_t b) {
    const int32_t count = GetItemCount();
    float length = 0;
    auto add = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) length += Distance(GetItemPosition(i), GetItemPosition(i + 1));
    };
    if (b >= a) {
        add(a, b);
    } else {
        // Over the end of a loop, where the last item is the first.
        add(a, count);
        add(1, b);
    }
    return length;
}

// Tells how far c lies along the way from a to b, 0 at a and 1 at b. Points that all coincide give
// 0 rather than a division by 0.
float TExtrusionObject::RelativePosition(int32_t a, int32_t b, int32_t c) {
    const float whole = ControlPolygonLength(a, b);
    return whole == 0 ? 0 : ControlPolygonLength(a, c) / whole;
}

// The neighbours of a centre are handles, and 0 stands for none, as at the ends of an open path or
// when wrap is off.
void TExtrusionObject::GetNeighbourItems(int32_t point, bool wrap, int32_t& before, int32_t& after) {
    before = after = 0;
    const int32_t count = GetItemCount();
    if (point % 3 != 1 || point < 1 || point > count) Failure(1004);
    const bool loop = wrap && IsLoop();
    if (point > 1) {
        before = point - 1;
    } else if (loop) {
        before = count - 1; // the last vertex's in-handle
    }
    if (point < count) {
        after = point + 1;
    } else if (loop) {
        after = 2; // the first vertex's out-handle
    }
}

// The order matters. The loop's last vertex is first made equal to its first, then the manual
// drawings are oriented, then the automatic sections are derived from them, and at the end the
// envelope points are forgotten because outlines may have changed.
void TExtrusionObject::RefreshPath() {
    const int32_t vertices = fPath->GetVertexCount();
    if (vertices == 0) return;
    if (IsLoop() && vertices > 1) {
        TPathPoint& first = fPath->GetVertex(1)->GetPathPoint(kPathPointCentre);
        TPathPoint& last = fPath->GetVertex(vertices)->GetPathPoint(kPathPointCentre);
        // The first vertex rules: a differing position or envelope on the last centre is
        // overwritten.
        last.SetPosition(first.GetPosition());
        last.SetTopValue(first.GetEnvelopeValue(kEnvelopeTop));
        last.SetBottomValue(first.GetEnvelopeValue(kEnvelopeBottom));
        last.SetRightValue(first.GetEnvelopeValue(kEnvelopeRight));
        last.SetLeftValue(first.GetEnvelopeValue(kEnvelopeLeft));
    }
    for (int32_t k = 1; k <= vertices; ++k)
        if (TExtrusionSection* section = GetSection(k);
            section && !section->IsAutomatic() && section->GetDrawing())
            section->GetDrawing()->OrientPaths(false);
    // Automatic sections are derived from manual ones alone, so the order within this loop does
    // not affect the result.
    for (int32_t k = 1; k <= vertices; ++k)
        if (TExtrusionSection* section = GetSection(k); section && section->IsAutomatic())
            RecomputeAutomaticSection(3 * k - 2);
    ResetEnvelopeCaches();
}

void TExtrusionObject::RecomputeAutomaticSection(int32_t item) {
    const int32_t vertices = fPath->GetVertexCount();
    // Turns a centre item into its vertex: item 4 gives 6 / 3 = 2.
    const int32_t index = (item + 2) / 3;
    TExtrusionSection* section = GetSection(index);
    if (!section) Failure(1004);
    const bool loop = IsLoop();
    // The nearest manual sections before and after, wrapping round a loop.
    auto nearest = [&](int32_t step) -> int32_t {
        for (int32_t j = 1; j < vertices; ++j) {
            int32_t k = index + j * step;
            if (k < 1 || k > vertices) {
                if (!loop) return 0;
                k += k < 1 ? vertices - 1 : 1 - vertices;
            }
            if (k == index) return 0;
            if (TExtrusionSection* other = GetSection(k); other && !other->IsAutomatic()) return k;
        }
        return 0;
    };
    const int32_t before = nearest(-1), after = nearest(1);
    TExtrusionSection* previous = GetSection(before);
    TExtrusionSection* next = GetSection(after);
    if (previous && next) {
        // The blend follows distance along the control polygon, not the number of vertices. With t
        // = 0.25 between twists of 0 and 40, the section gets 10.
        const float t = RelativePosition(3 * before - 2, 3 * after - 2, item);
        section->SetTwist((1 - t) * previous->GetTwist() + t * next->GetTwist(), false);
        section->fSkinToNext = previous->fSkinToNext;
        BlendSections(previous, next, section, t);
    } else if (previous || next) {
        // With a manual section on one side alone there is nothing to blend, so its drawing, shape
        // numbers and twist are taken over as they are.
        TExtrusionSection* only = previous ? previous : next;
        only->CopyDrawingTo(section);
        only->CopyShapeNumbersTo(*section);
        section->SetTwist(only->GetTwist(), false);
        section->fSkinToNext = previous ? previous->fSkinToNext : 1;
    } else {
        // A path without a manual section gives an automatic one nothing to be made from.
        Failure(1004);
    }
    section->fFilled = 0;

    // Without the sweep flag the frames do not tilt into the bends, so there is nothing to make up
    // for.
    if (!fSweep || (loop && index == vertices)) return;
    // The mitre stretch: the section lies in the bisecting plane of the bend.
    Vector3 in, out;
    GetTangent(item, true, true, in);
    GetTangent(item, false, true, out);
    // A zero tangent, as at the end of an open path, means there is no bend here.
    if (in == Vector3{} || out == Vector3{}) return;
    const float cosine = DotProduct3(Unit(in), Unit(out));
    // This is the sine of half the angle between the two tangents, both of which point away from
    // the vertex. A straight path has cosine -1 and x = 1, so no stretch. A right angle has cosine
    // 0 and x = 0.707, so the outline's y grows by about 1.414.
    const float x = std::sqrt(std::fmax(0.0f, (1 - cosine) / 2));
    // The lower limit keeps the stretch below 4; sharper bends are left unstretched instead of
    // growing without bound.
    if (x <= 0.25f || x == 1) return;
    TDrawTransform stretch;
    stretch.SetMatrix(1, 0, 0, 1 / x, {0, 0});
    if (TShapeDrawing* drawing = section->GetDrawing()) drawing->ApplyTransform(stretch, false);
    section->RebuildDisplayCopy();
}
