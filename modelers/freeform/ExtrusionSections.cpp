// modelers/freeform/ExtrusionSections.cpp - the cross sections' geometry: their drawings and
// display copies, outline bounds, envelope scales and twist, and the blend that gives automatic
// sections their outlines.
#include "modelers/freeform/ExtrusionParameters.h"
#include "modelers/freeform/OutlineMatching.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"

#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "scene/ParameterName.h"
#include "scene/TTransform.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The centre of `bounds`; (0, 0) when they are empty.
Vector2 CentreOf(const TShapeBounds& bounds) {
    if (bounds.IsEmpty()) return {0, 0};
    return {(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2};
}

// Turns `shape` by `degrees` (counter-clockwise) about the centre of its bounds.
void RotateAboutCentre(TShape2D& shape, float degrees) {
    if (degrees == 0) return;
    const Vector2 c = CentreOf(shape.GetBounds());
    float sine, cosine;
    SinCosDegrees(degrees, sine, cosine);
    TDrawTransform rotation;
    // The translation is the centre minus the turned centre, so the centre maps to itself. With 90
    // degrees and a centre of (2, 1) the turn alone takes the centre to (-1, 2); the translation
    // (3, -1) brings it back to (2, 1).
    rotation.SetMatrix(cosine, -sine, sine, cosine,
                       {c.x - (cosine * c.x - sine * c.y), c.y - (sine * c.x + cosine * c.y)});
    shape.ApplyTransform(rotation, false);
}

// Every leaf path of `shape` in order.
std::vector<TPathShape*> LeafPaths(TShape2D& shape) {
    std::vector<TPathShape*> paths;
    for (int32_t i = 1; i <= shape.CountPaths(); ++i)
        if (TPathShape* path = shape.GetNthPath(i)) paths.push_back(path);
    return paths;
}

// Puts `replacement` (owned from then on) where `old` is in `root`'s tree (or makes it the root's
// child when `old` is `top`, a top-level shape); `old` is deleted.
void ReplaceShape(TShapeGroup& root, TShape2D* top, TShape2D* old, TShape2D* replacement) {
    auto* parent = old == top ? &root : static_cast<TShapeGroup*>(old->GetParent());
    parent->ReplaceChild(old, replacement);
    // The delete comes last because ReplaceChild looks up `old` in the tree and puts the
    // replacement in its place.
    delete old;
}

} // namespace

// Drawing ----------------------------------------------------------------------------------------

TShapeDrawing* TExtrusionSection::GetDrawing() {
    // Asking whether the outline is animated brings its value up to date at the current time.
    if (!IsAutomatic() && GetAnimation() && gShapeParameter > 0) IsAnimated(gShapeParameter);
    return fDrawing;
}

// Installs `drawing` and, with `deleteOld`, deletes the previous one unless the same drawing is
// passed again. Without `deleteOld` the previous drawing stays alive and the caller needs its own
// pointer to it. Null is accepted: the section then has no outline and a path count of 0.
void TExtrusionSection::SetDrawing(TShapeDrawing* drawing, bool deleteOld) {
    TShapeDrawing* old = fDrawing;
    fDrawing = drawing;
    if (deleteOld && old != drawing) delete old;
    if (drawing) {
        TDrawStyle stroke;
        stroke.hasStroke = 1;
        drawing->SetStyle(stroke);
    }
    // Both counts are remembered so that RefreshDrawing can tell a change of structure from a mere
    // move of points.
    fPathCount = static_cast<int16_t>(drawing ? drawing->CountPaths() : 0);
    fPathCount2 = static_cast<int16_t>(CountTopLevelShapes());
    if (!IsAutomatic() && GetAnimation() && gShapeParameter > 0) ValueChanged(gShapeParameter);
}

// To be called after fDrawing was changed in place: it compares the drawing's structure with the
// remembered counts, drops the owner's envelope caches and clones the display copy anew.
void TExtrusionSection::RefreshDrawing() {
    const auto paths = static_cast<int16_t>(fDrawing ? fDrawing->CountPaths() : 0);
    const auto shapes = static_cast<int16_t>(CountTopLevelShapes());
    // Moving points leaves both counts alone, so the declared parameters stay. Grouping two of
    // three top-level paths keeps 3 paths but takes the shapes from 3 to 2, which is why one count
    // would not be enough.
    if ((paths != fPathCount || shapes != fPathCount2) && !IsAutomatic() && GetAnimation()) {
        ClearParameters();
        DeclareParameters();
        if (gShapeParameter > 0) ValueChanged(gShapeParameter);
    }
    fPathCount = paths;
    fPathCount2 = shapes;
    if (fOwner) fOwner->ResetEnvelopeCaches();
    RebuildDisplayCopy();
}

void TExtrusionSection::RebuildDisplayCopy() {
    delete fDisplayCopy;
    // Cleared before the early return, so a section without a drawing does not keep the address of
    // the deleted copy.
    fDisplayCopy = nullptr;
    if (!fDrawing) return;
    fDisplayCopy = fDrawing->Clone();
    fDisplayCopy->SetLink(nullptr);
}

namespace {

// Whether the two trees have the same number of children at every level.
bool SameTree(const TShape2D& a, const TShape2D& b) {
    // Leaves are compared by kind alone, so outlines with different points still match; what
    // counts is that the same route through the children leads to corresponding shapes.
    if (a.GetKind() != b.GetKind()) return false;
    if (a.GetKind() != kShapeGroup) return true;
    const auto& ga = static_cast<const TShapeGroup&>(a);
    const auto& gb = static_cast<const TShapeGroup&>(b);
    if (ga.CountChildren() != gb.CountChildren()) return false;
    for (int32_t i = 1; i <= ga.CountChildren(); ++i)
        if (!SameTree(*ga.GetChild(i), *gb.GetChild(i))) return false;
    return true;
}

// Walks both trees depth first by the same child indices and, where `drawing` holds `oldPath`,
// puts `newPath` into `copy` and deletes the shape that was there. The trees must have passed
// SameTree, since the children of `copy` are fetched without a check. Returns false when `oldPath`
// is not found.
bool ReplaceInStep(const TShapeGroup& drawing, TShapeGroup& copy, const TShape2D* oldPath,
                   TShape2D* newPath) {
    for (int32_t i = 1; i <= drawing.CountChildren(); ++i) {
        TShape2D* child = drawing.GetChild(i);
        TShape2D* copied = copy.GetChild(i);
        if (child == oldPath) {
            copy.ReplaceChild(copied, newPath);
            delete copied;
            return true;
        }
        if (child->GetKind() == kShapeGroup &&
            ReplaceInStep(static_cast<TShapeGroup&>(*child), static_cast<TShapeGroup&>(*copied), oldPath,
                          newPath))
            return true;
    }
    return false;
}

} // namespace

// Updates one path of the display copy without cloning the whole drawing. On false nothing was
// replaced and `newPath` is still the caller's; on true it belongs to the copy's tree.
bool TExtrusionSection::ReplaceInDisplayCopy(const TShape2D* oldPath, TShape2D* newPath) {
    if (!fDrawing || !fDisplayCopy || !SameTree(fDrawing->GetRoot(), fDisplayCopy->GetRoot())) return false;
    return ReplaceInStep(fDrawing->GetRoot(), fDisplayCopy->GetRoot(), oldPath, newPath);
}

void TExtrusionSection::ApplyTransform(const TDrawTransform& transform) {
    if (fDrawing) fDrawing->ApplyTransform(transform, false);
    RefreshDrawing();
}

void TExtrusionSection::CentreOutline() {
    const TShapeBounds bounds = GetOutlineBounds();
    const Vector2 c = CentreOf(bounds);
    // An outline already centred, or one with empty bounds, whose centre counts as (0, 0), skips
    // the transform and the refresh that comes with it.
    if (c.x == 0 && c.y == 0) return;
    TDrawTransform move;
    move.SetMatrix(1, 0, 0, 1, {-c.x, -c.y});
    ApplyTransform(move);
}

TShapeBounds TExtrusionSection::GetOutlineBounds() const {
    if (!fDrawing) return TShapeBounds{};
    TShapeBounds bounds = fDrawing->GetBounds();
    // A drawing with nothing in it reports a zero rectangle at the origin, so callers can do
    // arithmetic on the result.
    if (bounds.IsEmpty()) bounds = TShapeBounds{0, 0, 0, 0};
    return bounds;
}

Vector3 TExtrusionSection::GetOutlineCentre(bool inFrame) {
    const Vector2 c = CentreOf(GetOutlineBounds());
    if (!inFrame) return {c.x, c.y, 0};
    TTransform frame;
    GetFrame(frame);
    return frame.TransformPoint({c.x, c.y, 0});
}

// A section outside an extrusion has no frame, so this fails instead of leaving `frame` as it was.
// GetOutlineCentre needs an owner for the same reason when `inFrame` is set.
void TExtrusionSection::GetFrame(TTransform& frame) {
    if (!fOwner) Failure(1004);
    fOwner->GetSectionFrame(this, frame);
}

// Envelope ---------------------------------------------------------------------------------------

void TExtrusionSection::GetEnvelopeScales(float& top, float& bottom, float& left, float& right) const {
    // Set first, so that each early return below leaves neutral scales.
    top = bottom = left = right = 1;
    if (!fOwner || !fOwner->IsEnvelopeOn()) return;
    const int32_t index = fOwner->GetVertexIndex(this);
    if (index == 0) return;
    // A vertex takes up three items with its handles, so vertex k's centre is item 3k - 2:
    // vertices 1, 2 and 3 are items 1, 4 and 7.
    TPathPoint* centre = fOwner->GetItem(3 * index - 2);
    if (!centre) return;
    top = centre->GetEnvelopeValue(kEnvelopeTop).x;
    bottom = centre->GetEnvelopeValue(kEnvelopeBottom).x;
    left = centre->GetEnvelopeValue(kEnvelopeLeft).x;
    right = centre->GetEnvelopeValue(kEnvelopeRight).x;
}

void TExtrusionSection::SetEnvelopeScales(float top, float bottom, float left, float right) {
    const int32_t index = fOwner ? fOwner->GetVertexIndex(this) : 0;
    if (index == 0) return;
    // The point takes right before left, the other way round from this method's own parameters.
    fOwner->GetItem(3 * index - 2)->SetEnvelopeScales(top, bottom, right, left);
}

// Builds the transform that moves each edge of the bounds to its own scale's distance from the
// centre, then scales the result by `extraScale` about the origin.
void TExtrusionSection::GetEnvelopeTransform(TDrawTransform& transform, float extraScale) {
    float top, bottom, left, right;
    GetEnvelopeScales(top, bottom, left, right);
    const TShapeBounds bounds = GetOutlineBounds();
    const Vector2 c = CentreOf(bounds);
    const float w = bounds.IsEmpty() ? 0 : bounds.maxX - bounds.minX;
    const float h = bounds.IsEmpty() ? 0 : bounds.maxY - bounds.minY;
    // The mean of two opposite scales stretches about the centre and a quarter of their difference
    // times the size shifts the outcome. For x from 0 to 4 with left 1 and right 2, sx is 1.5 and
    // ox is -1 + 1 = 0: the left edge stays at 0 and the right one goes to 6, twice as far from
    // the centre at 2.
    const float sx = (left + right) / 2, sy = (bottom + top) / 2;
    const float ox = (1 - sx) * c.x + (right - left) * w / 4;
    const float oy = (1 - sy) * c.y + (top - bottom) * h / 4;
    transform.SetMatrix(sx * extraScale, 0, 0, sy * extraScale, {ox * extraScale, oy * extraScale});
}

// Moves the envelope's effect into the outline itself. The transform is computed before the scales
// go back to 1, and they must go back, or the envelope would scale the enlarged outline a second
// time.
void TExtrusionSection::BakeEnvelope(float extraScale) {
    TDrawTransform transform;
    GetEnvelopeTransform(transform, extraScale);
    if (fDrawing) fDrawing->ApplyTransform(transform, false);
    const int32_t index = fOwner ? fOwner->GetVertexIndex(this) : 0;
    if (index > 0)
        for (int32_t role = 0; role < 3; ++role)
            fOwner->GetPath()->GetVertex(index)->GetPathPoint(role).SetEnvelopeScales(1, 1, 1, 1);
    RefreshDrawing();
}

void TExtrusionSection::SetAutomatic(bool automatic) {
    const uint8_t value = automatic ? 1 : 0;
    if (value == fAutomatic) return;
    const int32_t index = fOwner ? fOwner->GetVertexIndex(this) : 0;
    if (automatic) {
        // An automatic section starts with neutral scales; the opposite change below bakes the
        // scales in, so that the outline keeps the size the envelope gave it.
        if (index > 0) SetEnvelopeScales(1, 1, 1, 1);
    } else if (fDrawing && fOwner && fOwner->IsEnvelopeOn() && index > 0) {
        BakeEnvelope(1);
    }
    if (GetAnimation()) {
        ClearParameters();
        if (!automatic) gShapeParameter = DeclareValue(fDrawing, ParameterName(kNameOutline), 'SHAP', 'T2DP');
    }
    // Set last, so that BakeEnvelope and the parameter calls above run while the section still has
    // its old state.
    fAutomatic = value;
}

void TExtrusionSection::SetTwist(float degrees, bool adjustNeighbours) {
    fTwist = degrees;
    if (!adjustNeighbours || !fOwner) return;
    // A segment turning by 90 degrees or more gets automatic sections to carry the turn.
    for (bool forward : {false, true}) {
        TExtrusionSection* neighbour =
            forward ? fOwner->NextSection(this, true) : fOwner->PreviousSection(this, true);
        if (!neighbour) continue;
        // The indices are read again on each pass because sections inserted before this one in the
        // first pass shift its vertex.
        const int32_t here = fOwner->GetVertexIndex(this), there = fOwner->GetVertexIndex(neighbour);
        // One section is needed per full 90 degrees, less the vertices already covered. Between
        // adjoining vertices a difference of 200 degrees gives 2 - 1 = 1 section, while 170
        // degrees gives 1 - 1 = 0 and inserts nothing.
        const int32_t needed = static_cast<int32_t>(std::floor(std::fabs(neighbour->fTwist - degrees) / 90)) -
                               std::abs(there - here);
        if (needed <= 0) continue;
        // InsertSections is given the two sections in path order, the earlier one first.
        if (forward)
            fOwner->InsertSections(this, neighbour, needed, false);
        else
            fOwner->InsertSections(neighbour, this, needed, false);
    }
}

// Copies -------------------------------------------------------------------------------------------

void TExtrusionSection::CopyDrawingTo(TExtrusionSection* target) {
    if (!fDrawing || !target || !target->fDrawing) Failure(1015);
    TShapeGroup& to = target->fDrawing->GetRoot();
    to.RemoveAllChildren(TShapeGroup::Delete::Yes);
    const TShapeGroup& from = fDrawing->GetRoot();
    // Cloned, so that each section owns its own shapes and can delete them independently.
    for (int32_t i = 1; i <= from.CountChildren(); ++i) to.AddChild(from.GetChild(i)->Clone());
    target->RebuildDisplayCopy();
}

// Compares the outlines path by path in drawing order, so grouping and shape numbers play no part.
// The last section, having no next one, counts as the same; a missing drawing or one without paths
// counts as different.
bool TExtrusionSection::HasSameOutlineAsNext() {
    TExtrusionSection* next = fOwner ? fOwner->NextSection(this, true) : nullptr;
    if (!next) return true;
    TShapeDrawing* mine = GetDrawing();
    TShapeDrawing* theirs = next->GetDrawing();
    if (!mine || !theirs) return false;
    const int32_t count = mine->CountPaths();
    if (count == 0 || count != theirs->CountPaths()) return false;
    for (int32_t i = 1; i <= count; ++i)
        if (!mine->GetNthPath(i)->IsEqual(*theirs->GetNthPath(i), false)) return false;
    return true;
}

// Blend ------------------------------------------------------------------------------------------

void TExtrusionObject::BlendSections(TExtrusionSection* a, TExtrusionSection* b, TExtrusionSection* target,
                                     float t) {
    // With t = 0 the target gets the outline of `a`, with t = 1 that of `b`. Shapes are paired by
    // shape number, their leaf paths by order, and their control points by index after matching.
    if (!a || !b || !target) Failure(1004);
    TShapeDrawing* drawingA = a->GetDrawing();
    TShapeDrawing* drawingB = b->GetDrawing();
    TShapeDrawing* drawing = target->GetDrawing();
    if (!drawingA || !drawingB || !drawing) Failure(1004);
    TShapeGroup& root = drawing->GetRoot();
    root.RemoveAllChildren(TShapeGroup::Delete::Yes);
    // Numbers are kept by position among the top-level shapes, so the old ones would attach
    // themselves to the new shapes.
    target->ClearShapeNumbers();

    // A failure takes out what the blend added.
    struct AddedShapes {
        TShapeGroup& root;
        bool done = false;
        ~AddedShapes() {
            if (!done) root.RemoveAllChildren(TShapeGroup::Delete::Yes);
        }
    } added{root};

    const TShapeGroup& shapesA = drawingA->GetRoot();
    for (int32_t i = 1; i <= shapesA.CountChildren(); ++i) {
        TShape2D* shapeA = shapesA.GetChild(i);
        const int32_t number = a->GetShapeNumber(shapeA);
        TShape2D* shapeB = b->GetShapeByNumber(number);
        // A shape of `a` without a counterpart in `b` is left out of the blend, and one that `b`
        // alone has is never reached.
        if (!shapeB) continue;
        TShape2D* copy = shapeA->Clone();
        // Added before it is numbered, because SetShapeNumber ignores a shape that is not yet a
        // top-level shape of the target.
        root.AddChild(copy);
        target->SetShapeNumber(copy, number);
        const std::vector<TPathShape*> pathsA = LeafPaths(*shapeA);
        const std::vector<TPathShape*> pathsB = LeafPaths(*shapeB);
        const std::vector<TPathShape*> pathsC = LeafPaths(*copy);
        // The clone supplies the grouping and its leaves are swapped for blended paths one at a
        // time. Where `b` has fewer paths, the remaining ones stay as plain copies from `a`.
        for (size_t k = 0; k < pathsC.size() && k < pathsB.size(); ++k) {
            MatchedOutlines matched;
            MatchOutlines(a, b, *pathsA[k], *pathsB[k], true, matched);
            // Both outlines are turned back to zero twist first, so the blend compares them
            // upright; the target's own twist is applied once at the end.
            RotateAboutCentre(*matched.a, -a->GetTwist());
            RotateAboutCentre(*matched.b, -b->GetTwist());
            const std::vector<TControlPoint*> from = ControlPointsOf(*matched.a);
            const std::vector<TControlPoint*> to = ControlPointsOf(*matched.b);
            if (from.size() != to.size()) Failure(1004);
            for (size_t j = 0; j < from.size(); ++j) {
                // At t = 0.25 a point with x = 0 in `a` and x = 8 in `b` lands at x = 2. The
                // result is written into the points of matched.a, which becomes the blended path.
                const Vector2 p{(1 - t) * from[j]->x + t * to[j]->x, (1 - t) * from[j]->y + t * to[j]->y};
                from[j]->MoveTo(p, true);
            }
            // The turn below takes its centre from the bounds, which must reflect the moved
            // points.
            matched.a->InvalidateBounds();
            RotateAboutCentre(*matched.a, target->GetTwist());
            TPathShape* blended = matched.a.release();
            if (copy == pathsC[k]) {
                ReplaceShape(root, copy, copy, blended);
                // Here the top-level shape is itself the path and has just been deleted, so `copy`
                // must follow to the replacement. Its number stays valid, being stored by
                // position.
                copy = blended;
            } else {
                ReplaceShape(root, copy, pathsC[k], blended);
            }
        }
    }
    drawing->GetRoot().InvalidateBounds();
    drawing->OrientPaths(false);
    // From here on the shapes stay in the target, even if rebuilding the display copy should fail.
    added.done = true;
    target->RebuildDisplayCopy();
}
