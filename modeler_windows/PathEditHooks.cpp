// modeler_windows/PathEditHooks.cpp - the path planes' edit hooks.
#include "modeler_windows/PathEditHooks.h"

#include "foundation/Failure.h"
#include "framework/Alerts.h"
#include "framework/KTracker.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "scene/TTransform.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/TShapeTracker.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDocument.h"

#include <cmath>

namespace {

/// The failure of a point that is not on the edited curve.
constexpr int32_t kNotOnCurveFailure = 1004;
/// The selector bit of the position and of each envelope side (`TPathPoint::MoveTo`).
constexpr uint32_t kPositionBit = 1;
// The side bits start above bit 0, which selects the position, so the two can be combined with a
// bitwise or. Sides 0 to 3 give 2, 4, 8 and 16; position plus side 1 is 1 | 4 = 5.
uint32_t SideBit(int32_t side) {
    return 2u << side;
}

/// Shows `alert` and cancels the action silently (failure 0).
void Refuse(int16_t alert) {
    AlertByIDNoParams(alert);
    Failure(0);
}

// Vertex numbers are 1-based here, as in the callers' loops and the 3 * k - 2 item formula. A
// missing path or vertex becomes a failure instead of a null pointer in the caller.
TPathVertex* VertexAt(TExtrusionObject& object, int32_t index) {
    return FailIfNull(object.GetPath()->GetVertex(index));
}

/// The drawing point in the plane as a 3D point in `base`: the plane's two coordinates replaced.
Vector3 ReplaceInPlane(TPathPlaneSite& plane, Vector3 base, Vector2 point) {
    const Vector3 mapped = plane.PlaneToSpace(point);
    // The side plane replaces y and z and keeps x; the other plane replaces x and y and keeps z.
    // The kept coordinate is the one a 2D point says nothing about, so it has to come from `base`,
    // not from `mapped`.
    if (plane.IsSidePlane()) {
        base.y = mapped.y;
        base.z = mapped.z;
    } else {
        base.x = mapped.x;
        base.y = mapped.y;
    }
    return base;
}

/// The number of `point` in `path` (1-based); 0 when it is none of its points.
int32_t PointNumber(const TPathShape& path, const TControlPoint* point) {
    // A tracker may have no point to offer; 0 is never a valid number, so callers test for it to
    // detect a point that is not on the curve.
    if (!point) return 0;
    for (int32_t i = 1; i <= path.CountPoints(); ++i)
        if (path.GetPoint(i) == point) return i;
    return 0;
}

/// `a` mirrored through `centre`.
Vector3 Mirror(Vector3 a, Vector3 centre) {
    // Computes 2 * centre - a for each coordinate: with a centre at y = 5, a handle at y = 3 comes
    // out at y = 7, as far from the centre on the other side.
    return SubtractVector3(centre.Scaled(2), a);
}

/// Whether any path of `drawing` has a selected point.
bool HasSelectedPoints(TShapeDocument* drawing) {
    if (!drawing) return false;
    for (int32_t i = 1; i <= drawing->CountPaths(); ++i)
        if (drawing->GetNthPath(i)->CountSelectedPoints() > 0) return true;
    return false;
}

/// Every path of `drawing` cut to its first point, both end handles on it.
void CutToFirstPoint(TShapeDocument* drawing) {
    if (!drawing) return;
    for (int32_t i = 1; i <= drawing->CountPaths(); ++i) {
        TPathShape* path = drawing->GetNthPath(i);
        // The path is opened before its segments go. They are then removed from the last one down,
        // so that the first point is the one left for the end handles below.
        path->SetClosed(false);
        while (path->CountSegments() > 0) path->RemoveSegment(path->CountSegments());
        if (TControlPoint* first = path->GetFirstPoint()) path->SetEndHandles(first, first);
        path->InvalidateBounds();
    }
}

} // namespace

// TPathEditHook ==================================================================================

TPathEditHook::TPathEditHook(TPathPlaneSite& plane)
    : TShapeEditObserver(0), fPlane(plane), fObject(*FailIfNull(plane.GetExtrusionObject())) {}

// TInsertVertexHook ==============================================================================

TInsertVertexHook::TInsertVertexHook(TPathPlaneSite& plane, int32_t segment, float t, bool keepManual)
    : TPathEditHook(plane), fSegment(segment), fCentre(3 * segment + 1) {
    // Items run centre, out-handle, next in-handle, next centre, so vertex k has its centre at
    // item 3k - 2. The new vertex will be number segment + 1, hence 3 * segment + 1: segment 1
    // gives item 4. The check must come before the reads below, which reach back to fCentre - 2.
    if (segment < 1 || fCentre > fObject.GetItemCount()) Failure(kNotOnCurveFailure);
    // These two items are the handles of the segment about to be split, the out-handle of its
    // start and the in-handle of its end. They are recorded before the insertion, since undo has
    // to put their old values back.
    fBefore[0].FromPoint(*fObject.GetItem(fCentre - 2));
    fBefore[1].FromPoint(*fObject.GetItem(fCentre - 1));
    fObject.InsertVertex(fCentre, t, keepManual);
    // Five items are kept for redo: the start's out-handle, the new in-handle, centre and
    // out-handle, and the end's in-handle. For segment 1 these are items 2 to 6, with the new
    // centre, item 4, in fAfter[2].
    for (int32_t i = 0; i < 5; ++i) fAfter[i].FromPoint(*fObject.GetItem(fCentre - 2 + i));
}

TInsertVertexHook::~TInsertVertexHook() {
    // While the vertex is on the path its section belongs there. After an undo the record here
    // holds the section for a possible redo, so the hook must free it when it goes in that state.
    if (fOffPath) delete fAfter[2].section;
}

// The constructor has already changed the object, so doing the action only has to bring the
// drawings in line with the added vertex.
void TInsertVertexHook::AfterDo() {
    fPlane.RefreshDrawings(fSegment + 1, 0, nullptr);
}

void TInsertVertexHook::AfterUndo() {
    TPathPointRecord in, out;
    // The handles handed back here are not needed: fAfter already holds the inserted vertex's
    // records for redo.
    fObject.DeleteVertex(fCentre, false, in, out);
    fOffPath = true;
    // With the three items of the vertex gone, fCentre - 2 and fCentre - 1 again address the two
    // handles of the undivided segment. Applying the records before the deletion would write to
    // the wrong items.
    fBefore[0].ApplyTo(*fObject.GetItem(fCentre - 2));
    fBefore[1].ApplyTo(*fObject.GetItem(fCentre - 1));
    fObject.RefreshPath();
    fPlane.RefreshDrawings(0, fSegment + 1, nullptr);
}

void TInsertVertexHook::AfterRedo() {
    // The record call takes the centre first, then the in-handle and the out-handle, which is why
    // the indices run 2, 1, 3. The section in fAfter[2] goes back to the path with it, so the flag
    // is cleared next.
    fObject.InsertVertexRecord(fCentre, fAfter[2], fAfter[1], fAfter[3]);
    fOffPath = false;
    // The outer two of the five records belong to the neighbouring vertices and are not covered by
    // the insertion. They can be applied only now, as fCentre + 2 is the next in-handle only once
    // the new vertex is in place.
    fAfter[0].ApplyTo(*fObject.GetItem(fCentre - 2));
    fAfter[4].ApplyTo(*fObject.GetItem(fCentre + 2));
    fObject.RefreshPath();
    fPlane.RefreshDrawings(fSegment + 1, 0, nullptr);
}

// TDeleteVertexHook ==============================================================================

TDeleteVertexHook::TDeleteVertexHook(TPathPlaneSite& plane, int32_t point)
    : TPathEditHook(plane), fPoint(point), fCentre(3 * point - 2) {
    if (point < 1 || fCentre > fObject.GetItemCount()) Failure(kNotOnCurveFailure);
    // The centre's record carries the section pointer, which both the check below and a later undo
    // rely on.
    fCentreRecord.FromPoint(*fObject.GetItem(fCentre));
    const TExtrusionSection* section = fCentreRecord.section;
    // The path must keep at least one manual section. The refusal comes in the constructor, before
    // anything has changed, so there is nothing to roll back; deleting a vertex with an automatic
    // section passes.
    if (section && !section->IsAutomatic() && fObject.CountManualSections() == 1)
        Refuse(kLastManualSectionAlert);
}

TDeleteVertexHook::~TDeleteVertexHook() {
    // After a delete the record is what still holds the section; after an undo the path has it
    // again and it must not be freed here.
    if (fOffPath) delete fCentreRecord.section;
}

// Shared by do and redo. Each run refills the two handle records, which the undo needs together
// with fCentreRecord to rebuild the vertex.
void TDeleteVertexHook::Delete() {
    fObject.DeleteVertex(fCentre, false, fInHandle, fOutHandle);
    fOffPath = true;
    // The 2D point the twin loses is the deleted vertex's own.
    fPlane.RefreshDrawings(0, fPoint, nullptr);
}

void TDeleteVertexHook::AfterDo() {
    Delete();
}

void TDeleteVertexHook::AfterUndo() {
    fObject.InsertVertexRecord(fCentre, fCentreRecord, fInHandle, fOutHandle);
    fOffPath = false;
    fPlane.RefreshDrawings(fPoint, 0, nullptr);
}

void TDeleteVertexHook::AfterRedo() {
    Delete();
}

// TMoveHandleHook ================================================================================

TMoveHandleHook::TMoveHandleHook(TPathPlaneSite& plane, THandleTracker& tracker)
    : TPathEditHook(plane), fTracker(tracker) {}

void TMoveHandleHook::Start() {
    fCurve = fTracker.GetPath();
    fSide = fPlane.EnvelopeSide(fCurve);
    // A negative side means the curve is not an envelope curve; it then has to be the path's own
    // shape, as no other curve has items to edit.
    if (fSide < 0 && fCurve != fPlane.GetPathShape()) Failure(kNotOnCurveFailure);
    fEnvelopeOn = fObject.IsEnvelopeOn();
    fSymmetry =
        fObject.IsEnvelopeSymmetric() || fObject.IsVerticalSymmetric() || fObject.IsHorizontalSymmetric();
    fSweep = fObject.IsSweep();
    Capture(fTracker.GetAnchor());
}

// Ties a point of the 2D curve to the items it edits: point number k stands for vertex k, whose
// centre is item 3k - 2. Point 3, for example, leads to item 7 and its neighbours 6 and 8. An item
// number of 0 marks a handle that does not exist, and the other methods skip it.
void TMoveHandleHook::Capture(TControlPoint* point) {
    fVertex = PointNumber(*fCurve, point);
    if (fVertex == 0 || fVertex > fObject.GetVertexCount()) Failure(kNotOnCurveFailure);
    fObject.GetNeighbourItems(3 * fVertex - 2, false, fItems[0], fItems[1]);
    // The point's incoming handle stands for its in-handle, its outgoing one for its out-handle.
    fCurve->FindSegmentsAtPoint(point, fHandles[0], fHandles[1]);
    for (int32_t i = 0; i < 2; ++i)
        if (fItems[i] != 0) fSaved[i].FromPoint(*fObject.GetItem(fItems[i]));
}

void TMoveHandleHook::ApplyHandles() {
    for (int32_t i = 0; i < 2; ++i) {
        // Both the item and its 2D handle are needed; at the end of an open path one of them may
        // be missing.
        if (fItems[i] == 0 || !fHandles[i]) continue;
        TPathPoint& item = *fObject.GetItem(fItems[i]);
        const Vector2 point = fHandles[i]->Position();
        if (fSide < 0) {
            const Vector3 moved = ReplaceInPlane(fPlane, item.GetPosition(), point);
            item.MoveTo(moved, kPositionBit, moved);
            if (fEnvelopeOn && (fSymmetry || fSweep)) {
                // The handle's envelope offsets follow its new distance from its vertex.
                const float distance =
                    SubtractVector3(item.GetPosition(), fObject.GetItemPosition(3 * fVertex - 2)).Length();
                // Only the y part of a side's value is set to the distance; the x part, the offset
                // itself, is kept. All four are read before the first setter runs, so that setting
                // one side cannot influence what is read for the next.
                Vector2 values[4];
                for (int32_t side = 0; side < 4; ++side)
                    values[side] = {item.GetEnvelopeValue(side).x, distance};
                item.SetTopValue(values[kEnvelopeTop]);
                item.SetBottomValue(values[kEnvelopeBottom]);
                item.SetRightValue(values[kEnvelopeRight]);
                item.SetLeftValue(values[kEnvelopeLeft]);
            }
        } else {
            const Vector3 moved = ReplaceInPlane(fPlane, item.GetEnvelopePoint(fSide), point);
            // With a symmetric envelope that is not a sweep, the handle's position takes the y of
            // the dragged envelope point. The position moves first, so that the envelope move
            // after it sets the final envelope point.
            if (fEnvelopeOn && fSymmetry && !fSweep) {
                Vector3 position = item.GetPosition();
                position.y = moved.y;
                item.MoveTo(position, kPositionBit, position);
            }
            item.MoveTo(moved, SideBit(fSide), moved);
        }
    }
}

void TMoveHandleHook::TrackMouseHook(int32_t phase, Point32, Point32, Point32, bool moved) {
    // Only the continuing phase with real movement edits the object; the final state is applied
    // once more in AfterDo.
    if (phase != kTrackContinue || !moved) return;
    ApplyHandles();
    fPlane.RefreshDrawings(0, 0, fCurve);
}

// Records the items as the drag left them, so that redo does not depend on the 2D handles, which
// may have changed by then.
void TMoveHandleHook::SaveDone() {
    for (int32_t i = 0; i < 2; ++i)
        if (fItems[i] != 0) fDone[i].FromPoint(*fObject.GetItem(fItems[i]));
}

void TMoveHandleHook::ApplyRecords(const TPathPointRecord (&records)[2]) {
    for (int32_t i = 0; i < 2; ++i)
        if (fItems[i] != 0) records[i].ApplyTo(*fObject.GetItem(fItems[i]));
    // The records are written straight into the items, so the path is refreshed once after both
    // rather than after each.
    fObject.RefreshPath();
}

void TMoveHandleHook::AfterDo() {
    // The handles are applied again before the result is saved, so fDone matches the final 2D
    // handles even if no tracking step followed their last move.
    ApplyHandles();
    fObject.RefreshPath();
    SaveDone();
    fPlane.RefreshDrawings(0, 0, nullptr);
}

void TMoveHandleHook::AfterUndo() {
    ApplyRecords(fSaved);
    fPlane.RefreshDrawings(0, 0, nullptr);
}

void TMoveHandleHook::AfterRedo() {
    ApplyRecords(fDone);
    fPlane.RefreshDrawings(0, 0, nullptr);
}

// TExtendPathHook ================================================================================

TPenPreparation TExtendPathHook::PreparePen(TPathPlaneSite& plane) {
    TPenPreparation preparation;
    TExtrusionObject& object = *FailIfNull(plane.GetExtrusionObject());
    // Preparation applies only to an open path of exactly two vertices with nothing selected in
    // this plane's drawing. Otherwise the default result goes back and the object is left as it
    // was.
    if (HasSelectedPoints(plane.GetPlaneDrawing()) || object.IsLoop() || object.GetVertexCount() != 2)
        return preparation;
    TPathVertex* second = VertexAt(object, 2);
    // The records run in-handle, centre, out-handle, so records[1] carries the section. They are
    // taken before the deletion, and vertex 2 has its centre at item 3 * 2 - 2 = 4.
    for (int32_t role = 0; role < 3; ++role) preparation.records[role].FromPoint(second->GetPathPoint(role));
    TPathPointRecord in, out;
    object.DeleteVertex(4, false, in, out);
    preparation.prepared = true;
    // The object now has one vertex, so both planes' drawings are cut to one point as well;
    // otherwise their point numbers would no longer match the vertex numbers.
    CutToFirstPoint(plane.GetPlaneDrawing());
    if (TPathPlaneSite* twin = plane.GetTwinSite()) CutToFirstPoint(twin->GetPlaneDrawing());
    return preparation;
}

TExtendPathHook::TExtendPathHook(TPathPlaneSite& plane, TPenTracker& tracker, bool atEnd,
                                 const TPenPreparation& preparation)
    : TMoveHandleHook(plane, tracker), fAtEnd(atEnd), fPreparation(preparation) {
    // From here on the hook holds the section the preparation took off.
    if (fPreparation.prepared) {
        fDetached = fPreparation.records[1].section;
        fDetachedOffPath = true;
    }
}

TExtendPathHook::~TExtendPathHook() {
    // The two sections are tracked separately: fDetached is the one the preparation removed,
    // fAdded[1].section the one made for the pen's vertex. Undo and redo switch the flags as a
    // section leaves or joins the path, so each is freed here only while off it.
    if (fDetachedOffPath) delete fDetached;
    if (fAddedOffPath) delete fAdded[1].section;
}

void TExtendPathHook::Start() {
    auto& pen = static_cast<TPenTracker&>(fTracker);
    fCurve = pen.GetPath();
    fSide = fPlane.EnvelopeSide(fCurve);
    if (fSide < 0 && fCurve != fPlane.GetPathShape()) Failure(kNotOnCurveFailure);
    fEnvelopeOn = fObject.IsEnvelopeOn();
    fSymmetry =
        fObject.IsEnvelopeSymmetric() || fObject.IsVerticalSymmetric() || fObject.IsHorizontalSymmetric();
    fSweep = fObject.IsSweep();
    const int32_t vertices = fObject.GetVertexCount();
    if (vertices == 0) Failure(kNotOnCurveFailure);
    fVerticesBefore = vertices;
    const Vector2 penPoint = pen.GetAnchor()->Position();
    const Vector3 mapped = fPlane.PlaneToSpace(penPoint);

    // The vertex at the extended end (the last one, or the first), its handle toward the path
    // (the in-handle, or the out-handle) and the handle on the free side.
    const int32_t endIndex = fAtEnd ? vertices : 1;
    TPathVertex* end = VertexAt(fObject, endIndex);
    const int32_t innerRole = fAtEnd ? kPathPointInHandle : kPathPointOutHandle;
    const int32_t outerRole = fAtEnd ? kPathPointOutHandle : kPathPointInHandle;
    const Vector3 endCentre = end->GetPathPoint(kPathPointCentre).GetPosition();

    TPathPointRecord centre;
    centre.FromPoint(end->GetPathPoint(kPathPointCentre));
    // The record is a copy of the old end's centre; clearing the section keeps two vertices from
    // sharing one.
    centre.section = nullptr;
    Vector3 position = endCentre;
    // On an envelope curve the pen gives the new centre only its y, the coordinate common to both
    // planes. On the path curve both plane coordinates follow the pen.
    position.y = mapped.y;
    if (fSide < 0) position = ReplaceInPlane(fPlane, endCentre, penPoint);
    centre.SetPosition(position);
    // The copy is taken before the new section is assigned below, so the handle's record carries
    // none.
    TPathPointRecord handle = centre; // the new vertex's handle toward the path
    fOuterBefore.FromPoint(end->GetPathPoint(outerRole));
    TPathPointRecord outer = fOuterBefore;
    // Mirroring the inner handle through the old end makes the path run smoothly into the new
    // segment. A lone vertex has no segment to continue, so its free handle stays as it is.
    if (vertices > 1) outer.SetPosition(Mirror(end->GetPathPoint(innerRole).GetPosition(), endCentre));

    auto* section = new TExtrusionSection(&fObject);
    section->SetAutomatic(true);
    centre.section = section;
    fAddedOffPath = false;
    try {
        if (fAtEnd) {
            // The records go in path order: the old end's out-handle, the new in-handle, the new
            // centre. Prepending uses the reverse: the new centre, its out-handle, then the old
            // first vertex's in-handle.
            fObject.AppendVertex(outer, handle, centre);
        } else {
            fObject.PrependVertex(centre, handle, outer);
            fObject.RefreshPath();
        }
    } catch (...) {
        delete section;
        throw;
    }
    const int32_t added = fAtEnd ? vertices + 1 : 1;
    const int32_t centreItem = 3 * added - 2;
    // Appending to three vertices gives vertex 4 with centre item 10, while the old end stays at
    // item 7. Prepending makes the new vertex number 1 and shifts the old first one to vertex 2,
    // item 4.
    const int32_t oldEndItem = fAtEnd ? 3 * vertices - 2 : 4;

    if (fSide >= 0) {
        // The new vertex's envelope point on the curve's side is the pen point, across the plane
        // at the new centre; the old end's free handle mirrors its other one.
        const Vector3 envelope = ReplaceInPlane(fPlane, position, penPoint);
        fObject.GetItem(centreItem)->MoveTo(envelope, SideBit(fSide), envelope);
        const int32_t handleItem = fAtEnd ? centreItem - 1 : centreItem + 1;
        fObject.GetItem(handleItem)->MoveTo(envelope, SideBit(fSide), envelope);
        if (vertices > 1) {
            // For three vertices extended at the end, the old centre is item 7, its inner handle 6
            // and its free handle 8. At the start the directions swap: centre 4, inner 5, free 3.
            const int32_t innerItem = fAtEnd ? oldEndItem - 1 : oldEndItem + 1;
            const int32_t outerItem = fAtEnd ? oldEndItem + 1 : oldEndItem - 1;
            const Vector3 mirrored = Mirror(fObject.GetItemEnvelopePoint(innerItem, fSide),
                                            fObject.GetItemEnvelopePoint(oldEndItem, fSide));
            fObject.GetItem(outerItem)->MoveTo(mirrored, SideBit(fSide), mirrored);
        }
    }
    if (pen.IsClosing()) fObject.SetClosed(true);
    fObject.RefreshPath();
    // Taken after the refresh, so that redo restores the old end's free handle as it really ended
    // up. At the start that vertex is now number 2.
    fOuterAfter.FromPoint(VertexAt(fObject, fAtEnd ? vertices : 2)->GetPathPoint(outerRole));
    fPlane.RefreshDrawings(added, 0, fCurve);
    // The drawings must have the new vertex before this call, because the point's number is
    // matched against the object's vertices. From here on the inherited tracking edits the handles
    // of the new vertex.
    Capture(pen.GetAnchor());
}

void TExtendPathHook::AfterUndo() {
    const int32_t added = fAtEnd ? fVerticesBefore + 1 : 1;
    TPathVertex* vertex = VertexAt(fObject, added);
    // The added vertex is recorded at undo rather than at creation, so that redo brings back the
    // handles as the drag left them.
    for (int32_t role = 0; role < 3; ++role) fAdded[role].FromPoint(vertex->GetPathPoint(role));
    if (fPreparation.prepared && fAtEnd) {
        // The former second vertex comes back in the added one's place, with its section.
        vertex->DetachSection();
        fAddedOffPath = true;
        for (int32_t role = 0; role < 3; ++role)
            fPreparation.records[role].ApplyTo(vertex->GetPathPoint(role));
        fDetachedOffPath = false;
        fObject.SetClosed(false);
        fObject.RefreshPath();
        fPlane.RefreshDrawings(0, 0, nullptr);
        return;
    }
    TPathPointRecord in, out;
    fObject.DeleteVertex(3 * added - 2, false, in, out);
    fAddedOffPath = true;
    const int32_t outerRole = fAtEnd ? kPathPointOutHandle : kPathPointInHandle;
    // With the added vertex gone, the old end is again vertex 1 or the last one, and its free
    // handle gets back the value from before the extension.
    fOuterBefore.ApplyTo(VertexAt(fObject, fAtEnd ? fVerticesBefore : 1)->GetPathPoint(outerRole));
    if (static_cast<TPenTracker&>(fTracker).IsClosing()) fObject.SetClosed(false);
    fObject.RefreshPath();
    fPlane.RefreshDrawings(0, added, nullptr);
}

void TExtendPathHook::AfterRedo() {
    const int32_t added = fAtEnd ? fVerticesBefore + 1 : 1;
    if (fPreparation.prepared && fAtEnd) {
        TPathVertex* vertex = VertexAt(fObject, added);
        // Redo swaps the two sections the other way: the former second vertex's section returns to
        // the hook and the added one to the path, without changing the vertex count.
        vertex->DetachSection();
        fDetachedOffPath = true;
        for (int32_t role = 0; role < 3; ++role) fAdded[role].ApplyTo(vertex->GetPathPoint(role));
        fAddedOffPath = false;
        if (static_cast<TPenTracker&>(fTracker).IsClosing()) fObject.SetClosed(true);
        fObject.RefreshPath();
        fPlane.RefreshDrawings(0, 0, nullptr);
        return;
    }
    fObject.InsertVertexRecord(3 * added - 2, fAdded[1], fAdded[0], fAdded[2]);
    fAddedOffPath = false;
    const int32_t outerRole = fAtEnd ? kPathPointOutHandle : kPathPointInHandle;
    // The old end lies at number 2 after a prepend, since the reinserted vertex has taken number
    // 1; at the other end its number is unchanged.
    fOuterAfter.ApplyTo(VertexAt(fObject, fAtEnd ? fVerticesBefore : 2)->GetPathPoint(outerRole));
    if (static_cast<TPenTracker&>(fTracker).IsClosing()) fObject.SetClosed(true);
    fObject.RefreshPath();
    fPlane.RefreshDrawings(added, 0, nullptr);
}

// TMoveVerticesHook ==============================================================================

TMoveVerticesHook::TMoveVerticesHook(TPathPlaneSite& plane, TMoveTracker& tracker, TControlPoint* dragged)
    : TPathEditHook(plane), fTracker(tracker) {
    TShapeDocument* drawing = FailIfNull(plane.GetPlaneDrawing());
    for (int32_t i = 1; i <= drawing->CountPaths(); ++i) {
        TPathShape* path = drawing->GetNthPath(i);
        if (path->CountSelectedPoints() == 0) continue;
        // The selection may lie on one curve only, so a second curve with selected points cancels
        // the move before anything is recorded.
        if (fCurve) Refuse(kMoveOneCurveAlert);
        fCurve = path;
    }
    if (!fCurve) Refuse(kMoveOneCurveAlert);
    fSide = plane.EnvelopeSide(fCurve);
    if (fSide < 0 && fCurve != plane.GetPathShape()) Refuse(kMoveOneCurveAlert);
    const int32_t vertices = fObject.GetVertexCount();
    // The loop stops at the shorter of the two counts, so the numbers stored are valid vertices.
    // They are collected in ascending order.
    for (int32_t i = 1; i <= fCurve->CountPoints() && i <= vertices; ++i)
        if (fCurve->GetPoint(i)->selected) fVertices.push_back(i);
    fDraggedVertex = PointNumber(*fCurve, dragged);
    if (fDraggedVertex > vertices) fDraggedVertex = 0;
    if (fDraggedVertex == 0) {
        // On an envelope curve a move needs the point under the mouse.
        if (fSide >= 0 || fVertices.empty()) Failure(0);
        // On the path curve the displacement is the same for all selected vertices, so the
        // lowest-numbered one can stand in for a missing dragged point.
        fDraggedVertex = fVertices.front();
    }
    if (fSide >= 0) {
        if (fObject.IsSweep() && fVertices.size() > 1) Refuse(kSweepOnePointAlert);
        size_t manual = 0;
        for (int32_t k : fVertices) {
            const TExtrusionSection* section = fObject.GetSection(k);
            if (section && !section->IsAutomatic()) ++manual;
        }
        // Manual and automatic sections are saved and moved differently, so the selection must be
        // all of one kind: one manual section among three selected vertices is refused, none or
        // three go on.
        if (manual != 0 && manual != fVertices.size()) Refuse(kMixedSectionsAlert);
        fManual = manual != 0;
    }
    SaveState(fRecordsBefore, fPointsBefore);
}

// Fills just one of the two lists, by the same test RestoreState uses. Envelope moves on manual
// sections save envelope points; other moves save a record for each path item.
void TMoveVerticesHook::SaveState(std::vector<TPathPointRecord>& records,
                                  std::vector<TEnvelopePointRecord>& points) {
    if (fSide >= 0 && fManual) {
        fObject.SaveEnvelopePoints(points);
        return;
    }
    const int32_t count = fObject.GetItemCount();
    records.assign(static_cast<size_t>(count), TPathPointRecord{});
    for (int32_t i = 1; i <= count; ++i) records[static_cast<size_t>(i - 1)].FromPoint(*fObject.GetItem(i));
}

void TMoveVerticesHook::RestoreState(const std::vector<TPathPointRecord>& records,
                                     const std::vector<TEnvelopePointRecord>& points) {
    if (fSide >= 0 && fManual) {
        fObject.RestoreEnvelopePoints(points, 0);
    } else {
        const int32_t count = fObject.GetItemCount();
        // The records are matched to items by position alone, so a different item count means they
        // no longer describe this path.
        if (static_cast<size_t>(count) != records.size()) Failure(kNotOnCurveFailure);
        for (int32_t i = 1; i <= count; ++i) records[static_cast<size_t>(i - 1)].ApplyTo(*fObject.GetItem(i));
        fObject.RefreshPath();
    }
    fPlane.RefreshDrawings(0, 0, nullptr);
}

void TMoveVerticesHook::TrackMouseHook(int32_t phase, Point32 anchor, Point32, Point32 current, bool moved) {
    if (phase == kTrackBegin) {
        // The reference is snapped to the grid just like the later mouse points; the difference
        // between them is then a whole grid move.
        fReference = fPlane.PlaneToSpace(fTracker.ToDrawing(anchor, TShapeTracker::Snap::Grid));
        return;
    }
    if (phase != kTrackContinue || !moved) return;
    const Vector3 now = fPlane.PlaneToSpace(fTracker.ToDrawing(current, TShapeTracker::Snap::Grid));
    const Vector3 d = SubtractVector3(now, fReference);
    // Small mouse movements that snap to the same grid point change nothing and skip the refresh.
    if (d == Vector3{}) return;
    const int32_t count = fObject.GetItemCount();
    const bool loop = fObject.IsLoop();
    if (fSide < 0) {
        for (int32_t k : fVertices) {
            const int32_t centre = 3 * k - 2;
            int32_t before = 0, after = 0;
            fObject.GetNeighbourItems(centre, true, before, after);
            for (int32_t item : {before, centre, after})
                if (item != 0) fObject.GetItem(item)->MoveBy(d, kPositionBit, d);
            // On a loop the last item goes along with vertex 1, so that the closing end does not
            // come apart from the start.
            if (loop && k == 1) fObject.GetItem(count)->MoveBy(d, kPositionBit, d);
        }
    } else {
        // The displacement in the dragged vertex's section frame: along the path it moves the
        // position, across it the envelope on the curve's side.
        TTransform frame;
        fObject.GetVertexFrame(fDraggedVertex, frame);
        const Matrix3& axes = frame.GetMatrix();
        Vector3 z, across;
        axes.GetZAxis().GetUnit(z);
        (fPlane.IsSidePlane() ? axes.GetYAxis() : axes.GetXAxis()).GetUnit(across);
        // The displacement is split by projecting it on two unit axes. With z = (0, 1, 0), across
        // = (0, 0, 1) and d = (0, 3, 4), the position moves by (0, 3, 0) and the envelope by (0,
        // 0, 4). On a sweep the position part is zero, so only the envelope moves.
        const Vector3 positionDelta = fObject.IsSweep() ? Vector3{} : z.Scaled(DotProduct3(d, z));
        const Vector3 envelopeDelta = across.Scaled(DotProduct3(d, across));
        const uint32_t both = kPositionBit | SideBit(fSide);
        for (int32_t k : fVertices) {
            const int32_t centre = 3 * k - 2;
            const TExtrusionSection* section = fObject.GetSection(k);
            // A vertex without a section is treated as automatic, matching the count of manual
            // sections in the constructor.
            const bool automatic = !section || section->IsAutomatic();
            int32_t before = 0, after = 0;
            fObject.GetNeighbourItems(centre, false, before, after);
            // The envelope point is taken again after the position moved: it moves by the
            // position delta with it, then by the envelope delta.
            fObject.GetItem(centre)->MoveBy(positionDelta, both, envelopeDelta);
            fObject.ResetEnvelopeCaches(); // the handles' envelope points hang on the centre
            for (int32_t item : {before, after}) {
                if (item == 0) continue;
                if (automatic)
                    fObject.GetItem(item)->MoveBy(positionDelta, both, envelopeDelta);
                else
                    fObject.GetItem(item)->MoveBy(positionDelta, kPositionBit, positionDelta);
            }
        }
    }
    fObject.RefreshPath();
    // Each step is measured from the last one, because the items have already moved. From 10 to 12
    // to 15 the steps are 2 and 3, together 5; keeping the first reference would add 2 and 5.
    fReference = now;
    fPlane.RefreshDrawings(0, 0, fCurve);
}

void TMoveVerticesHook::AfterDo() {
    // The drag has already moved the items, so the action only records the result for redo and
    // refreshes the drawings.
    SaveState(fRecordsAfter, fPointsAfter);
    fPlane.RefreshDrawings(0, 0, nullptr);
}

void TMoveVerticesHook::AfterUndo() {
    RestoreState(fRecordsBefore, fPointsBefore);
}

void TMoveVerticesHook::AfterRedo() {
    RestoreState(fRecordsAfter, fPointsAfter);
}
