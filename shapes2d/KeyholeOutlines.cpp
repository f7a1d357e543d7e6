// shapes2d/KeyholeOutlines.cpp - direction rescaling and the keyhole outlines of compound groups.
#include "shapes2d/KeyholeOutlines.h"

#include "draw2d/TDrawFillMode.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"

#include <cmath>
#include <memory>

void ScaleVectorToUnitRange(Vector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
    auto outside = [](const Vector3& w) {
        return std::fabs(w.x) > 1 || std::fabs(w.y) > 1 || std::fabs(w.z) > 1;
    };
    auto small = [](const Vector3& w) {
        return std::fabs(w.x) < 0.25f && std::fabs(w.y) < 0.25f && std::fabs(w.z) < 0.25f;
    };
    while (outside(v)) v = {std::ldexp(v.x, -1), std::ldexp(v.y, -1), std::ldexp(v.z, -1)};
    if (v.x == 0 && v.y == 0 && v.z == 0) return;
    while (small(v)) v = {std::ldexp(v.x, 1), std::ldexp(v.y, 1), std::ldexp(v.z, 1)};
}

namespace {

constexpr float kParallel = 1.0f / 16384.0f;

bool IsLeftOf(const Vector3& u, const Vector3& w) {
    return u.x * w.y - u.y * w.x > 0;
}

/// -1, 0 or 1, components within 2^-14 of zero counting as zero.
int SignOf(float value) {
    return value >= kParallel ? 1 : value <= -kParallel ? -1 : 0;
}

bool PointOpposite(const Vector3& a, const Vector3& c) {
    return SignOf(a.x) * SignOf(c.x) < 0 || SignOf(a.y) * SignOf(c.y) < 0;
}

/// The segment before segment `index` of a closed path (its last before the first).
const TSegment& SegmentBefore(const TPathShape& path, int32_t index) {
    return *path.GetSegment(index == 1 ? path.CountSegments() : index - 1);
}

/// Deletes a segment together with the points it references.
struct SegmentWithPoints {
    void operator()(TSegment* segment) const {
        segment->DeletePoints();
        delete segment;
    }
};

void MarkUsed(TPointerList& used, TPathShape* path) {
    if (used.IndexOf(path) == 0) used.Append(path);
}

/// Merges the holes (not owned) into `outline`: the hole with the shortest bridge first, until
/// none is left or none can be bridged.
void MergeHoles(TPathShape& outline, TPointerList& holes) {
    while (holes.Count() > 0) {
        float threshold = 32767;
        int32_t winner = 0, winnerHole = 0, winnerOuter = 0;
        for (int32_t k = 1; k <= holes.Count(); ++k) {
            float distance = 0;
            int32_t holeIndex = 0, outerIndex = 0;
            if (!TShapeGroup::FindBridge(*static_cast<TPathShape*>(holes.At(k)), outline, distance, threshold,
                                         holeIndex, outerIndex))
                continue;
            threshold = distance;
            winner = k;
            winnerHole = holeIndex;
            winnerOuter = outerIndex;
        }
        if (winner == 0) return;
        auto* clone = static_cast<TPathShape*>(static_cast<TPathShape*>(holes.At(winner))->Clone());
        TShapeGroup::MergeHole(clone, outline, winnerHole, winnerOuter);
        holes.DeleteAt(winner);
    }
}

/// Takes `outline` as an outer outline: marks it used and, when it is closed with its requested
/// orientation, appends to `output` a clone with the holes directly inside it merged in. Islands
/// inside those holes are outer outlines of their own.
void ProcessOuterOutline(TPathShape* outline, const TPointerList& candidates, TPointerList& used,
                         TPointerList& output) {
    MarkUsed(used, outline);
    if (!outline->IsClosed() || !outline->HasRequestedOrientation()) return;
    TPointerList holes;
    while (TPathShape* inner = TShapeGroup::FindLargestEnclosing(candidates, used, outline)) {
        MarkUsed(used, inner);
        if (!inner->IsClosed() || inner->CountSegments() <= 1) continue;
        if (inner->HasRequestedOrientation())
            ProcessOuterOutline(inner, candidates, used, output);
        else
            holes.Append(inner);
    }
    std::unique_ptr<TShape2D> copy(outline->Clone());
    output.Append(copy.get());
    auto* clone = static_cast<TPathShape*>(copy.release());
    MergeHoles(*clone, holes);
}

} // namespace

bool IsVisibleFromCorner(const TSegment& incoming, const TSegment& outgoing, const TControlPoint& vertex,
                         const TControlPoint& target) {
    Vector3 d{target.x - vertex.x, target.y - vertex.y, 0};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 0) d = {d.x / length, d.y / length, 0};
    Vector3 a = incoming.EndTangent();
    Vector3 c = outgoing.StartTangent();
    ScaleVectorToUnitRange(a);
    ScaleVectorToUnitRange(c);
    if (IsLeftOf(a, c)) return IsLeftOf(a, d) && IsLeftOf(c, d);
    if (std::fabs(a.x * c.y - a.y * c.x) < kParallel && PointOpposite(a, c)) return false;
    return IsLeftOf(a, d) || IsLeftOf(c, d);
}

// TShapeGroup: keyholes ======================================================================

void TShapeGroup::BuildKeyholes(TPointerList* output, bool alreadyOriented) {
    if (!output || fFillMode.type != kDrawCompoundPath) return;
    if (!alreadyOriented) SetOrientation(0, true);
    // The work lists free themselves when a failure unwinds; the paths in `output` stay there.
    TPointerList candidates, used;
    TShapeSelectFilter everyPath;
    everyPath.descend = 1;
    everyPath.countAll = 1;
    CollectSelected(true, everyPath, candidates);
    while (used.Count() < candidates.Count()) {
        TPathShape* largest = FindLargestEnclosing(candidates, used, nullptr);
        // Only bounds whose area is no number leave nothing to take.
        if (!largest) break;
        ProcessOuterOutline(largest, candidates, used, *output);
    }
}

TPathShape* TShapeGroup::FindLargestEnclosing(const TPointerList& candidates, const TPointerList& used,
                                              TPathShape* container) {
    TShapeBounds outer;
    if (container) container->GetCurveBounds(outer);
    TPathShape* winner = nullptr;
    float winnerArea = 0;
    for (int32_t i = 1; i <= candidates.Count(); ++i) {
        auto* candidate = static_cast<TPathShape*>(candidates.At(i));
        if (candidate == container || used.IndexOf(candidate) != 0) continue;
        TShapeBounds bounds;
        candidate->GetCurveBounds(bounds);
        if (container && !(bounds.minX > outer.minX && bounds.maxX < outer.maxX && bounds.minY > outer.minY &&
                           bounds.maxY < outer.maxY))
            continue;
        const float area = (bounds.maxY - bounds.minY) * (bounds.maxX - bounds.minX);
        if (area >= winnerArea) {
            winner = candidate;
            winnerArea = area;
        }
    }
    return winner;
}

bool TShapeGroup::FindBridge(const TPathShape& hole, const TPathShape& outer, float& distance, float threshold,
                             int32_t& holeIndex, int32_t& outerIndex) {
    bool found = false;
    float best = threshold;
    for (int32_t i = 1; i <= hole.CountSegments(); ++i) {
        const TSegment& holeSegment = *hole.GetSegment(i);
        const TControlPoint& s = *holeSegment.GetStart();
        for (int32_t j = 1; j <= outer.CountSegments(); ++j) {
            const TSegment& outerSegment = *outer.GetSegment(j);
            const TControlPoint& p = *outerSegment.GetStart();
            const float d = std::fabs(s.x - p.x) + std::fabs(s.y - p.y);
            if (!(d < threshold && d < best)) continue;
            if (!IsVisibleFromCorner(SegmentBefore(outer, j), outerSegment, p, s)) continue;
            if (!IsVisibleFromCorner(SegmentBefore(hole, i), holeSegment, s, p)) continue;
            best = d;
            holeIndex = i;
            outerIndex = j;
            found = true;
        }
    }
    if (found) distance = best;
    return found;
}

void TShapeGroup::MergeHole(TPathShape* hole, TPathShape& outer, int32_t holeIndex, int32_t outerIndex) {
    std::unique_ptr<TPathShape> h(hole);
    const int32_t holeCount = h->CountSegments();
    const int32_t outerCount = outer.CountSegments();
    if (!h->IsClosed() || !outer.IsClosed() || holeIndex < 1 || holeIndex > holeCount || outerIndex < 1 ||
        outerIndex > outerCount)
        return;
    TControlPoint* p = outer.GetSegment(outerIndex)->GetStart();
    TControlPoint* q = h->GetSegment(holeIndex)->GetStart();

    // Everything that may fail comes first: the bridges and room for the spliced list. The
    // bridge runs between the shared points p and q; its reversed clone between copies of them.
    auto bridge = std::make_unique<TLineSegment>(p, q);
    std::unique_ptr<TSegment, SegmentWithPoints> back(bridge->Clone());
    back->Reverse();
    TPointerList inserted;
    inserted.Reserve(holeCount + 2);
    inserted.Append(bridge.get());
    for (int32_t k = 0; k < holeCount; ++k) inserted.Append(h->GetSegment((holeIndex - 1 + k) % holeCount + 1));
    inserted.Append(back.get());
    outer.fSegments.Reserve(outerCount + holeCount + 2);

    // Relink: ... p, bridge to q, round the hole back to q', bridge back to p', on along outer.
    TControlPoint* qCopy = back->GetStart();
    TControlPoint* pCopy = back->GetEnd();
    outer.GetSegment(outerIndex)->SetStart(pCopy);
    h->GetSegment(holeIndex == 1 ? holeCount : holeIndex - 1)->SetEnd(qCopy);
    outer.fSegments.InsertRange(inserted, 1, inserted.Count(), outerIndex);
    bridge.release();
    back.release();
    outer.InvalidateBounds();

    // The hole gives up its segments and points; what is left of it is deleted.
    h->fSegments.RemoveAll();
    h->fStartPoint = nullptr;
    h->fCurrentPoint = nullptr;
}
