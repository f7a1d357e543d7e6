// modelers/freeform/ExtrusionMesh.cpp - the extrusion object's geometry: bicubic skins between
// consecutive sections, made exactly from the outlines, the path segment, the envelope and the
// twist, and flat caps on the end and filled sections.
#include "modelers/freeform/ExtrusionMesh.h"

#include "modelers/freeform/OutlineMatching.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPatchListPrimitive.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/TTransform.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Turns the sections along a path into cached skin and cap primitives: BuildMesh orients the
// outlines, runs BuildSkin over neighbouring sections and then adds the caps. BuildSkin pairs the
// paths of two sections, has them matched segment for segment and calls AddSkinSurface, which
// appends a strip of patches, sets its knots and lets FillSkinPatches place the control points. In
// a patch, row 0 lies on the earlier section and row 3 on the later one, and columns run along the
// outline. Skins must precede caps, which clone the display copies the skins update. Items count
// from 1, so vertex v is item 3v - 2.
constexpr float kTiny = 1.0f / 16384;
constexpr float kRowTolerance = 1.0f / 256;
// Ticks given to background threads after each skin pair and each cap.
constexpr int32_t kBuildYield = 15;

// Compares axis by axis with a strict limit, so a difference equal to the tolerance already counts
// as apart.
bool Near(Vector3 a, Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

Vector2 BoundsCentre(const TShapeBounds& bounds) {
    if (bounds.IsEmpty()) return {0, 0};
    return {(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2};
}

Vector3 UnitOf(Vector3 v) {
    Vector3 unit;
    v.GetUnit(unit);
    return unit;
}

Vector3 Midpoint(Vector3 a, Vector3 b) {
    return AddVector3(a, b).Scaled(0.5f);
}

// numerator / denominator; 1 for a denominator of 0.
float Ratio(float numerator, float denominator) {
    return denominator == 0 ? 1 : numerator / denominator;
}

// Gives a writable reference into channel 0 of the surface. The patch, row and column are 0-based,
// unlike the 1-based segments and sections elsewhere here.
Vector3& PointOf(TPatchSurfacePrimitive& surface, int32_t patch, int32_t row, int32_t column) {
    return *reinterpret_cast<Vector3*>(surface.GetControlPoint(0, patch, row, column));
}

// The section's filled flag forced on for the time of a cap, put back however the cap ends.
class FilledOverride {
public:
    FilledOverride(TExtrusionSection& section, bool force) : fSection(section), fSaved(section.fFilled) {
        if (force) section.fFilled = 1;
    }
    // Restoring in the destructor keeps a forced fill from staying on the section if building its
    // cap fails halfway.
    ~FilledOverride() { fSection.fFilled = fSaved; }
    FilledOverride(const FilledOverride&) = delete;
    FilledOverride& operator=(const FilledOverride&) = delete;

private:
    TExtrusionSection& fSection;
    uint8_t fSaved;
};

// A new primitive released unless handed on.
template <class T>
struct NewEntry {
    // Owned until Release empties it; a null entry makes the destructor do nothing.
    T* entry;
    ~NewEntry() {
        if (entry) entry->Release();
    }
    T* Release() { return std::exchange(entry, nullptr); }
};

} // namespace

// Helpers ------------------------------------------------------------------------------------------

EnvelopeSides EnvelopeSide(Vector2 centre, Vector2 point, Vector2 otherCentre, Vector2 otherPoint) {
    Vector2 d = SubtractVector2(point, centre);
    // A point on its own centre has no direction, so the matching point of the other section
    // decides. This keeps a section shrunk to a point facing the same sides as its neighbour.
    if (d == Vector2{0, 0}) d = SubtractVector2(otherPoint, otherCentre);
    d.Normalize();
    float alpha = Atan2Degrees(d.y, d.x);
    if (alpha < 0) alpha += 360;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which has to count as 0.
    if (alpha >= 360) alpha -= 360;
    EnvelopeSides sides;
    // The axes need a fixed owner: 0 and 180 degrees go to the top, and 90 and 270 go to the left.
    // The weight is 1 or 0 there, so the side given the tie has no share in the blend.
    sides.vertical = alpha > 180 ? kEnvelopeBottom : kEnvelopeTop;
    sides.horizontal = alpha < 90 || alpha > 270 ? kEnvelopeRight : kEnvelopeLeft;
    // The weight falls linearly with the angle from the horizontal axis to the vertical one in
    // each quadrant. At 30 degrees it is 1 - 30/90 = 2/3 towards the right, at 225 it is 1 - 45/90
    // = 1/2 towards the left, and at 300 it is 30/90 = 1/3 towards the right.
    if (alpha <= 90)
        sides.weight = 1 - alpha / 90;
    else if (alpha <= 180)
        sides.weight = (alpha - 90) / 90;
    else if (alpha > 270)
        sides.weight = (alpha - 270) / 90;
    else
        sides.weight = 1 - (alpha - 180) / 90;
    return sides;
}

Vector3 SweepPoint(Vector3 point, Vector3 planePoint, Vector3 normal, Vector3 direction, Vector3 vertex) {
    const float along = DotProduct3(direction, normal);
    // Also guards the division below: near 0 the distance to the plane would grow without bound.
    if (std::fabs(along) <= kTiny) return point;
    const float distance = DotProduct3(SubtractVector3(planePoint, point), normal) / along;
    const Vector3 moved = AddVector3(point, direction.Scaled(distance));
    // Keeps the inner row from folding back past the section. With direction and normal both +y, a
    // point at y = 2 and the plane at y = 10, the distance is 8 and the point lands at 10; if the
    // vertex is at y = 12, the result is 2 behind it and the point stays at 2.
    if (DotProduct3(SubtractVector3(moved, vertex), direction) < 0) return point;
    return moved;
}

void SpreadStraightRows(TPatchSurfacePrimitive& surface, int32_t patch, int32_t columns) {
    // Tests all four columns before anything is written, so a patch is either spread or left as it
    // is. One column with a real handle is enough to leave the patch alone.
    for (int32_t column = 0; column < 4; ++column) {
        if (!Near(PointOf(surface, patch, 1, column), PointOf(surface, patch, 0, column), kRowTolerance) ||
            !Near(PointOf(surface, patch, 2, column), PointOf(surface, patch, 3, column), kRowTolerance))
            return;
    }
    for (int32_t column = 0; column < columns; ++column) {
        const Vector3 first = PointOf(surface, patch, 0, column);
        const Vector3 last = PointOf(surface, patch, 3, column);
        // Inner rows lying on the outer ones would bunch the parameter at both ends; at thirds a
        // cubic runs evenly along the straight line. Rows at 0 and 9 get inner rows at 3 and 6.
        PointOf(surface, patch, 1, column) = AddVector3(first.Scaled(0.6666667f), last.Scaled(0.33333334f));
        PointOf(surface, patch, 2, column) = AddVector3(first.Scaled(0.33333334f), last.Scaled(0.6666667f));
    }
}

Vector2 RotateOutlinePoint(Vector2 point, Vector2 centre, float sine, float cosine) {
    const Vector2 d = SubtractVector2(point, centre);
    // With sine 1 and cosine 0, the point (3, 1) about the centre (1, 1) has d = (2, 0) and goes
    // to (1, 3).
    return {centre.x + cosine * d.x - sine * d.y, centre.y + cosine * d.y + sine * d.x};
}

void MapSegmentPoints(const TSegment& segment, const TTransform& frame, Vector2 outline[4], Vector3 placed[4]) {
    TControlPoint *first, *second;
    // The handles are read only after this check, so outlines must consist of cubic segments by
    // the time they are skinned.
    if (segment.GetHandles(first, second) != 2) Failure(1004);
    outline[0] = segment.GetStart()->Position();
    outline[1] = first->Position();
    outline[2] = second->Position();
    outline[3] = segment.GetEnd()->Position();
    for (int k = 0; k < 4; ++k) placed[k] = frame.TransformPoint({outline[k].x, outline[k].y, 0});
}

// Build --------------------------------------------------------------------------------------------

bool TExtrusionObject::IsPinchedEnd(int32_t item, int32_t direction) {
    // With two vertices or fewer, dropping an end segment would leave no skin, so such paths are
    // never treated as pinched.
    if (!IsEnvelopeOn() || GetVertexCount() <= 2) return false;
    for (const int32_t handle : {item + direction, item + 2 * direction}) {
        const TPathPoint* point = GetItem(handle);
        if (!point) return false;
        for (int32_t side = 0; side < 4; ++side)
            if (std::fabs(point->GetEnvelopeValue(side).y) >= kTiny) return false;
    }
    // Compares neighbours in the chain of four items, from the end vertex through both handles to
    // the next vertex.
    for (int32_t k = 0; k < 3; ++k)
        if (!Near(GetItemPosition(item + k * direction), GetItemPosition(item + (k + 1) * direction), kTiny))
            return false;
    const Vector3 top = GetItemEnvelopePoint(item, kEnvelopeTop);
    const Vector3 bottom = GetItemEnvelopePoint(item, kEnvelopeBottom);
    const Vector3 left = GetItemEnvelopePoint(item, kEnvelopeLeft);
    const Vector3 right = GetItemEnvelopePoint(item, kEnvelopeRight);
    return Near(top, bottom, kTiny) && Near(bottom, left, kTiny) && Near(left, right, kTiny);
}

bool TExtrusionObject::BuildMesh() {
    // The longest paths are kept for the time of this build only.
    struct BuildState {
        TExtrusionObject& object;
        // While the flag is set, LongestLeafPath stores its results. The destructor drops them,
        // because a later edit of a section could change the lengths.
        explicit BuildState(TExtrusionObject& o) : object(o) { object.fBuildingMesh = true; }
        ~BuildState() {
            object.fBuildingMesh = false;
            object.fLongestPaths.clear();
        }
    } state(*this);
    ClearCache();
    const int32_t n = GetVertexCount();
    if (n > 0) {
        const int32_t lastItem = 3 * n - 2;
        const bool firstSkip = IsPinchedEnd(1, 1);
        const bool lastSkip = IsPinchedEnd(lastItem, -1);
        // The range of sections that take part, both ends included. With four vertices and both
        // ends pinched it is 2 to 3, giving one skin and at most two caps.
        const int32_t first = firstSkip ? 2 : 1;
        const int32_t end = lastSkip ? n - 1 : n;

        // Runs over all sections before the first skin, as each inner section is used by two pairs
        // and must have the same orientation in both.
        for (int32_t i = 1; i <= n; ++i)
            if (TExtrusionSection* section = GetSection(i))
                if (TShapeDrawing* drawing = section->GetDrawing()) drawing->OrientPaths(false);

        for (int32_t i = first; i < end; ++i) {
            BuildSkin(GetSection(i), GetSection(i + 1));
            CoYieldBackground(kBuildYield);
        }

        // Waits until all pairs are done, because one patch list collects surfaces from several
        // pairs and its range is complete only now.
        for (int32_t k = 0; k < GetCacheCount(); ++k)
            if (auto* skin = dynamic_cast<TPatchListPrimitive*>(GetCacheEntry(k))) skin->ComputeUVRange();

        for (int32_t i = first; i <= end; ++i) {
            if (TExtrusionSection* section = GetSection(i)) {
                // A section standing in for a pinched end gets a cap even if it is not marked
                // filled; otherwise the mesh would be open there. The last test holds only when
                // the last segment was skipped.
                const FilledOverride filled(*section, (i == first && firstSkip) || (i == end && end < n));
                if (TOutlinePrimitive* cap = section->BuildCap(i == first, i == end)) {
                    // Taken before appending, so the index equals the cap's 0-based place in the
                    // cache.
                    cap->SetUVSpaceIndex(GetCacheCount());
                    AppendCacheEntry(cap);
                }
            }
            CoYieldBackground(kBuildYield);
        }
    }
    return TMeshCachingPrimitive::BuildMesh();
}

// Caps ---------------------------------------------------------------------------------------------

TOutlinePrimitive* TExtrusionSection::BuildCap(bool isFirst, bool isLast) {
    TShapeDrawing* drawing = GetDrawing();
    if (!drawing || !fOwner) return nullptr;
    // A filled section is capped anywhere on the path. An unfilled one needs to be automatic and
    // at an end of a path that is no loop.
    if (!fFilled && !(IsAutomatic() && !fOwner->IsLoop() && (isFirst || isLast))) return nullptr;
    NewEntry<TOutlinePrimitive> cap{new TOutlinePrimitive};
    // The first cap is flipped and the last one is not. An inner filled section is flipped when a
    // skin leaves it towards the next section, and left unflipped when the skin stops there. A
    // section that is both first and last counts as first.
    cap.entry->SetFlipped(isFirst || (!isLast && fFilled && fSkinToNext));
    TTransform frame;
    GetFrame(frame);
    cap.entry->GetTransform().Assign(frame);
    std::unique_ptr<TShapeDocument> outline;
    // The display copy holds the outlines as skinned, so its edge agrees with the skin. The
    // scaling below is applied only to a clone of the plain drawing.
    if (fDisplayCopy) {
        outline.reset(fDisplayCopy->Clone());
    } else {
        outline.reset(drawing->Clone());
        if (IsAutomatic() && fOwner->IsEnvelopeOn()) {
            TDrawTransform scaling;
            GetEnvelopeTransform(scaling, 1);
            outline->ApplyTransform(scaling, false);
        }
    }
    // The pointer gives up the outline here, so the cap has to take it over.
    cap.entry->SetOutline(outline.release(), true);
    return cap.Release();
}

// Skins --------------------------------------------------------------------------------------------

void TExtrusionObject::BuildSkin(TExtrusionSection* a, TExtrusionSection* b) {
    // The flag of the earlier section alone decides whether the gap to the next one is skinned.
    if (!a || !b || !a->fSkinToNext) return;
    a->RebuildDisplayCopy();
    b->RebuildDisplayCopy();
    TShapeDrawing* drawingA = a->GetDrawing();
    TShapeDrawing* drawingB = b->GetDrawing();
    if (!drawingA || !drawingB || !a->GetDisplayCopy() || !b->GetDisplayCopy()) Failure(1004);
    const bool loop = IsLoop();
    const TShapeGroup& shapes = drawingA->GetRoot();
    for (int32_t c = 1; c <= shapes.CountChildren(); ++c) {
        TShape2D* shapeA = shapes.GetChild(c);
        const int32_t number = a->GetShapeNumber(shapeA);
        // Shapes are paired by number, not by position, so reordering them in one drawing keeps
        // the pairs. A shape without a partner gets no skin.
        TShape2D* shapeB = b->GetShapeByNumber(number);
        if (!shapeB) continue;
        // With three paths against two, the first two are skinned and the third is passed over.
        const int32_t paths = std::min(shapeA->CountPaths(), shapeB->CountPaths());
        for (int32_t i = 1; i <= paths; ++i) {
            TPathShape* pathA = shapeA->GetNthPath(i);
            TPathShape* pathB = shapeB->GetNthPath(i);
            if (!pathA || !pathB || pathA->CountSegments() == 0 || pathB->CountSegments() == 0) continue;
            // The v knots of every skin of this path index run over the longest such path.
            const float longest = LongestLeafPath(i);
            TPatchListPrimitive* skin = nullptr;
            // One patch list serves a shape number and path index along the whole object, so a
            // later pair adds its surface to the list an earlier pair made.
            for (int32_t k = 0; k < GetCacheCount() && !skin; ++k) {
                auto* entry = dynamic_cast<TPatchListPrimitive*>(GetCacheEntry(k));
                if (entry && entry->GetFirstValue() == number && entry->GetSecondValue() == i) skin = entry;
            }
            if (!skin) {
                NewEntry<TPatchListPrimitive> made{new TPatchListPrimitive(number, i)};
                made.entry->SetUVSpaceIndex(GetCacheCount());
                AppendCacheEntry(made.entry);
                skin = made.Release();
            }
            // Owns the matched outlines and knots until the surface is filled; the display copies
            // can take the outlines only after that.
            MatchedOutlines matched;
            MatchOutlines(a, b, *pathA, *pathB, true, matched);
            skin->SetWrap(loop, matched.a->IsClosed() && matched.b->IsClosed());
            // A non-automatic section whose path lacks the requested orientation has its envelope
            // ratios mirrored in EnvelopeRatios. This is read from the path itself, before the
            // matched outline replaces it in the display copy.
            const bool mirroredA = !a->IsAutomatic() && !pathA->HasRequestedOrientation();
            const bool mirroredB = !b->IsAutomatic() && !pathB->HasRequestedOrientation();
            AddSkinSurface(*skin, a, b, matched, longest, mirroredA, mirroredB);
            // The display copies show the outlines as skinned; a copy they do not take is freed.
            if (a->ReplaceInDisplayCopy(pathA, matched.a.get())) static_cast<void>(matched.a.release());
            if (b->ReplaceInDisplayCopy(pathB, matched.b.get())) static_cast<void>(matched.b.release());
        }
    }
}

float TExtrusionObject::LongestLeafPath(int32_t index) {
    const auto slot = static_cast<size_t>(index - 1);
    // A negative slot means not measured yet; 0 is a valid result.
    if (slot < fLongestPaths.size() && fLongestPaths[slot] >= 0) return fLongestPaths[slot];
    float longest = 0;
    for (int32_t v = 1; v <= GetVertexCount(); ++v) {
        TExtrusionSection* section = GetSection(v);
        TShapeDrawing* drawing = section ? section->GetDrawing() : nullptr;
        if (const TPathShape* path = drawing ? drawing->GetNthPath(index) : nullptr)
            longest = std::max(longest, path->GetLength());
    }
    if (fBuildingMesh) {
        // Indexes may arrive out of order: asking for index 3 first makes slots 0 and 1 hold -1
        // and slot 2 the length.
        if (slot >= fLongestPaths.size()) fLongestPaths.resize(slot + 1, -1);
        fLongestPaths[slot] = longest;
    }
    return longest;
}

void TExtrusionObject::AddSkinSurface(TPatchListPrimitive& skin, TExtrusionSection* a, TExtrusionSection* b,
                                      const MatchedOutlines& matched, float n, bool mirroredA, bool mirroredB) {
    const TDynamicArray& knotsA = *matched.knotsA;
    const TDynamicArray& knotsB = *matched.knotsB;
    const float lengthA = KnotAt(knotsA, knotsA.Count()).x;
    const float lengthB = KnotAt(knotsB, knotsB.Count()).x;
    // Two outlines without length span no surface. If just one has no length, the skin runs to a
    // point and is still made.
    if (lengthA == 0 && lengthB == 0) return;
    const int32_t itemA = GetItemIndex(a), itemB = GetItemIndex(b);
    // Vertices are three items apart, so any other difference means that the sections are not
    // neighbours on the path.
    if (itemB - itemA != 3) Failure(1004);
    const int32_t m = matched.a->CountSegments();
    skin.AddPatch(1, m, matched.a->IsClosed() && matched.b->IsClosed());
    TPointerList& patches = skin.GetPatches();
    // The pointer list is 1-based, so its count addresses the surface just appended.
    auto& surface = *static_cast<TPatchSurfacePrimitive*>(patches.At(patches.Count()));
    // Both u knots are measured from item 1, so the next pair starts at the value where this one
    // ends and u runs on along the path.
    surface.SetUKnot(0, ControlPolygonLength(1, itemA));
    surface.SetUKnot(1, ControlPolygonLength(1, itemB));
    // An outline shrunk to a point has no usable spacing, so the knots then come from the other
    // section.
    const TDynamicArray& knots = lengthA != 0 ? knotsA : knotsB;
    // There are m + 1 knots for m patches. With a longest path of 200, a knot value of 0.25
    // becomes v = 50.
    for (int32_t j = 0; j <= m; ++j) surface.SetVKnot(j, n * KnotAt(knots, j + 1).y);
    FillSkinPatches(surface, a, b, *matched.a, *matched.b, itemA, itemB, mirroredA, mirroredB);
}

void TExtrusionObject::FillSkinPatches(TPatchSurfacePrimitive& surface, TExtrusionSection* a, TExtrusionSection* b,
                                       const TPathShape& outlineA, const TPathShape& outlineB, int32_t itemA,
                                       int32_t itemB, bool mirroredA, bool mirroredB) {
    const int32_t m = outlineA.CountSegments();
    if (outlineB.CountSegments() != m) Failure(1004);
    TTransform frameA, frameB;
    a->GetFrame(frameA);
    b->GetFrame(frameB);
    const Vector2 centreA = BoundsCentre(a->GetOutlineBounds());
    const Vector2 centreB = BoundsCentre(b->GetOutlineBounds());
    const float twist = b->GetTwist() - a->GetTwist();
    float sine = 0, cosine = 1;
    // Each inner row takes a third of the twist. For a difference of 90 degrees, row 1 is the
    // first outline turned by 30 and row 2 is the second one turned back by 30, so the turn
    // spreads over the segment.
    if (twist != 0) SinCosDegrees(twist / 3, sine, cosine);

    const Vector3 posA = GetItemPosition(itemA), outA = GetItemPosition(itemA + 1);
    const Vector3 inB = GetItemPosition(itemB - 1), posB = GetItemPosition(itemB);
    const Vector3 handleA = SubtractVector3(outA, posA), handleB = SubtractVector3(inB, posB);
    const Vector3 zero{0, 0, 0};
    const bool envelope = IsEnvelopeOn(), sweep = IsSweep();
    // Requires both handles to lie exactly on their vertices. It matters only without envelope and
    // sweep.
    const bool straight = handleA == zero && handleB == zero;

    EnvelopeScaling scalingA, scalingB;
    Vector3 placedCentreA, placedCentreB;
    if (envelope) {
        // The ratios depend on the section and not on the outline point, so they are worked out
        // once per end. A sweep measures them in the section's own frame, otherwise world axes are
        // used.
        scalingA = EnvelopeRatios(itemA, 1, mirroredA, sweep ? &frameA : nullptr);
        scalingB = EnvelopeRatios(itemB, -1, mirroredB, sweep ? &frameB : nullptr);
        placedCentreA = frameA.TransformPoint({centreA.x, centreA.y, 0});
        placedCentreB = frameB.TransformPoint({centreB.x, centreB.y, 0});
    }
    Vector3 normalA, normalB, directionA, directionB;
    if (sweep && !envelope) {
        // These planes pass through the two path handles. SweepPoint slides the outline points
        // along the handle directions onto them, so the inner rows follow the bend of the control
        // polygon.
        normalA = BisectorNormal(posA, outA, inB);
        normalB = BisectorNormal(outA, inB, posB);
        directionA = UnitOf(handleA);
        directionB = UnitOf(handleB);
    }

    for (int32_t j = 1; j <= m; ++j) {
        Vector2 pointsA[4], pointsB[4];
        Vector3 rowA[4], rowB[4];
        MapSegmentPoints(*outlineA.GetSegment(j), frameA, pointsA, rowA);
        MapSegmentPoints(*outlineB.GetSegment(j), frameB, pointsB, rowB);
        for (int32_t column = 0; column < 4; ++column) {
            Vector3 twistedA = rowA[column], twistedB = rowB[column];
            if (twist != 0) {
                const Vector2 turnedA = RotateOutlinePoint(pointsA[column], centreA, sine, cosine);
                // The negated sine turns the second outline the opposite way, back towards the
                // first.
                const Vector2 turnedB = RotateOutlinePoint(pointsB[column], centreB, -sine, cosine);
                twistedA = frameA.TransformPoint({turnedA.x, turnedA.y, 0});
                twistedB = frameB.TransformPoint({turnedB.x, turnedB.y, 0});
            }
            Vector3 row1, row2;
            if (envelope) {
                // The sides come from the untwisted outline points, so the twist does not change
                // which envelope curves a point follows.
                const EnvelopeSides sidesA = EnvelopeSide(centreA, pointsA[column], centreB, pointsB[column]);
                const EnvelopeSides sidesB = EnvelopeSide(centreB, pointsB[column], centreA, pointsA[column]);
                row1 = EnvelopeRowPoint(itemA, 1, sidesA, twistedA, placedCentreA, scalingA, sweep ? &frameA : nullptr);
                row2 = EnvelopeRowPoint(itemB, -1, sidesB, twistedB, placedCentreB, scalingB, sweep ? &frameB : nullptr);
            } else if (sweep) {
                row1 = SweepPoint(twistedA, outA, normalA, directionA, posA);
                row2 = SweepPoint(twistedB, inB, normalB, directionB, posB);
            } else if (straight) {
                // Without handles, the inner rows are blended between both twisted outlines.
                // SpreadStraightRows could not do this afterwards, since twisted rows no longer
                // lie on the outer ones.
                row1 = AddVector3(twistedA.Scaled(2.0f / 3), twistedB.Scaled(1.0f / 3));
                row2 = AddVector3(twistedA.Scaled(1.0f / 3), twistedB.Scaled(2.0f / 3));
            } else {
                row1 = AddVector3(twistedA, handleA);
                row2 = AddVector3(twistedB, handleB);
            }
            // The outer rows take the untwisted outlines, so the skins on both sides of a section
            // meet there.
            PointOf(surface, j - 1, 0, column) = rowA[column];
            PointOf(surface, j - 1, 1, column) = row1;
            PointOf(surface, j - 1, 2, column) = row2;
            PointOf(surface, j - 1, 3, column) = rowB[column];
        }
        // The previous patch is spread one step late and without its last column. Where
        // neighbouring patches share that column, filling this patch would overwrite it, and this
        // patch's own test needs it still unspread.
        if (j > 1) SpreadStraightRows(surface, j - 2, 3);
    }
    // No patch follows the last one, so its fourth column is spread too.
    SpreadStraightRows(surface, m - 1, 4);
}

// Finds the scale and offset that carry the envelope's cross-section at a vertex to the one at its
// handle. The direction is 1 for the handle after the vertex and -1 for the one before it.
EnvelopeScaling TExtrusionObject::EnvelopeRatios(int32_t item, int32_t direction, bool mirrored,
                                                 const TTransform* frame) {
    Vector3 vertex[4], handle[4];
    for (int32_t side = 0; side < 4; ++side) {
        vertex[side] = GetItemEnvelopePoint(item, side);
        handle[side] = GetItemEnvelopePoint(item + direction, side);
        if (frame) {
            vertex[side] = frame->InverseTransformPoint(vertex[side]);
            handle[side] = frame->InverseTransformPoint(handle[side]);
        }
    }
    const Vector3 vertexAcross = Midpoint(vertex[kEnvelopeLeft], vertex[kEnvelopeRight]);
    const Vector3 vertexUp = Midpoint(vertex[kEnvelopeTop], vertex[kEnvelopeBottom]);
    const Vector3 handleAcross = Midpoint(handle[kEnvelopeLeft], handle[kEnvelopeRight]);
    const Vector3 handleUp = Midpoint(handle[kEnvelopeTop], handle[kEnvelopeBottom]);
    EnvelopeScaling scaling;
    // With left and right at -10 and 10 on the vertex and at 0 and 10 on the handle, the ratio is
    // 10/20 = 0.5. A vertex envelope without width gives 1, so points are then only shifted.
    scaling.ratio.x = Ratio(handle[kEnvelopeRight].x - handle[kEnvelopeLeft].x,
                            vertex[kEnvelopeRight].x - vertex[kEnvelopeLeft].x);
    // The second axis: the frame's y, or world z.
    auto second = [frame](Vector3 v) { return frame ? v.y : v.z; };
    scaling.ratio.y = Ratio(second(handle[kEnvelopeTop]) - second(handle[kEnvelopeBottom]),
                            second(vertex[kEnvelopeTop]) - second(vertex[kEnvelopeBottom]));
    // Mirrors the change about 1, so 1.25 becomes 0.75. It must come before the offsets, which
    // depend on the final ratio.
    if (mirrored) scaling.ratio = {2 - scaling.ratio.x, 2 - scaling.ratio.y};
    // Chosen so that the middle of the vertex envelope lands on the middle of the handle's. With
    // the middles at 0 and 5 and a ratio of 0.5 the offset is 5, which sends 10 to 10 and -10 to
    // 0.
    scaling.offset.x = handleAcross.x - scaling.ratio.x * vertexAcross.x;
    scaling.offset.y = second(handleUp) - scaling.ratio.y * second(vertexUp);
    return scaling;
}

// Places one inner-row point: the two cross axes are scaled from the point, while the position
// along the extrusion comes from the two envelope curves it faces. The point's own depth is not
// kept.
Vector3 TExtrusionObject::EnvelopeRowPoint(int32_t item, int32_t direction, const EnvelopeSides& sides, Vector3 point,
                                           Vector3 centre, const EnvelopeScaling& scaling, const TTransform* frame) {
    Vector3 vertical = GetItemEnvelopePoint(item + direction, sides.vertical);
    Vector3 horizontal = GetItemEnvelopePoint(item + direction, sides.horizontal);
    const float w = sides.weight;
    // In a sweep, the depth is z in the section's frame. Centre scaling plays no part in this
    // branch.
    if (frame) {
        const Vector3 o = frame->InverseTransformPoint(point);
        vertical = frame->InverseTransformPoint(vertical);
        horizontal = frame->InverseTransformPoint(horizontal);
        return frame->TransformPoint({scaling.ratio.x * o.x + scaling.offset.x,
                                      scaling.ratio.y * o.y + scaling.offset.y,
                                      w * horizontal.z + (1 - w) * vertical.z});
    }
    Vector3 result;
    if (IsCentreScaling()) {
        // Scales about the placed outline centre and leaves the offsets out, so the centre keeps
        // its place. With the centre at 2 and a ratio of 0.5, x = 8 goes to 5.
        result.x = (point.x - centre.x) * scaling.ratio.x + centre.x;
        result.z = (point.z - centre.z) * scaling.ratio.y + centre.z;
    } else {
        result.x = scaling.ratio.x * point.x + scaling.offset.x;
        result.z = scaling.ratio.y * point.z + scaling.offset.y;
    }
    // Without a frame, world y is the depth. A weight of 0.25 with the vertical side at 40 and the
    // horizontal one at 60 gives 30 + 15 = 45.
    result.y = (1 - w) * vertical.y + w * horizontal.y;
    return result;
}
