// modelers/freeform/OutlineMatching.cpp - pairing two section outlines segment by segment.
#include "modelers/freeform/OutlineMatching.h"

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "shapes2d/TSegment.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Fills the vector through the path's callback walk; the lambda captures nothing, so the void
// pointer carries the vector in. The vector does not own the points: they are the path's own, and
// moving one through its pointer changes the path.
std::vector<TControlPoint*> ControlPointsOf(TPathShape& path) {
    std::vector<TControlPoint*> points;
    path.ForEachPoint([](TControlPoint* point,
                         void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(point); },
                      &points);
    return points;
}

// Works in two passes because the fractions need the total. Segment lengths 3 and 1 give a total
// of 4 and the knots (0, 0), (3, 0.75), (4, 1): one knot more than there are segments, so knot k
// ends segment k - 1.
std::unique_ptr<TDynamicArray> MakeKnots(const TPathShape& path, float& totalLength) {
    const int32_t count = path.CountSegments();
    std::vector<float> cumulative(static_cast<size_t>(count));
    totalLength = 0;
    for (int32_t k = 1; k <= count; ++k)
        cumulative[static_cast<size_t>(k - 1)] = totalLength += path.GetSegment(k)->Length();
    auto knots = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(Vector2)));
    Vector2 knot{0, 0};
    knots->InsertAt(1, &knot);
    for (const float length : cumulative) {
        // The test keeps a path of length 0 from dividing by zero; it still gets its full number
        // of knots.
        knot = totalLength > 0 ? Vector2{length, length / totalLength} : Vector2{0, 0};
        knots->InsertAt(knots->Count() + 1, &knot);
    }
    return knots;
}

// The result is not normalised, so a caller that needs a unit vector must scale it. Step lengths
// do not weight the direction: steps of (2, 0, 0) and (0, 5, 0) give (1, 1, 0).
Vector3 BisectorNormal(Vector3 p, Vector3 q, Vector3 r) {
    const Vector3 d1 = SubtractVector3(q, p);
    const Vector3 d2 = SubtractVector3(r, q);
    const Vector3 zero{0, 0, 0};
    if (d1 == zero) return d2;
    if (d2 == zero) return d1;
    Vector3 u1, u2;
    d1.GetUnit(u1);
    d2.GetUnit(u2);
    const Vector3 sum = AddVector3(u1, u2);
    constexpr float kTiny = 1.0f / 16384;
    // A path that turns straight back has opposite unit vectors, whose sum is rounding noise with
    // no usable direction.
    if (std::fabs(sum.x) < kTiny && std::fabs(sum.y) < kTiny && std::fabs(sum.z) < kTiny) return u2;
    return sum;
}

// The cast relies on an array whose elements have the size of a Vector2, as MakeKnots creates it.
// The knot is answered as a copy, so it stays valid when the array grows afterwards.
Vector2 KnotAt(const TDynamicArray& knots, int32_t index) {
    return *reinterpret_cast<const Vector2*>(knots.Get(index));
}

namespace {

// The cubic control points of `segment`: a line's controls at its thirds, a quadratic's raised.
void CubicPointsOf(const TSegment& segment, Vector2 p[4]) {
    TControlPoint *first, *second;
    const int32_t handles = segment.GetHandles(first, second);
    p[0] = segment.GetStart()->Position();
    p[3] = segment.GetEnd()->Position();
    if (handles == 2) {
        p[1] = first->Position();
        p[2] = second->Position();
    } else if (handles == 1) {
        const Vector2 c = first->Position();
        // Raising the degree leaves the curve and its parameter unchanged: x values 0, 3, 6 become
        // 0, 2, 4, 6.
        p[1] = AddVector2(p[0], SubtractVector2(c, p[0]).Scaled(2.0f / 3));
        p[2] = AddVector2(p[3], SubtractVector2(c, p[3]).Scaled(2.0f / 3));
    } else {
        // With the controls at the thirds the parameter runs evenly along the line, so a root of
        // 0.25 lies at a quarter of its length.
        p[1] = AddVector2(p[0], SubtractVector2(p[3], p[0]).Scaled(1.0f / 3));
        p[2] = AddVector2(p[0], SubtractVector2(p[3], p[0]).Scaled(2.0f / 3));
    }
}

// Every segment of `source` from segment `first` on (cyclically) rebuilt into `path`, closed.
void RebuildFrom(const TPathShape& source, int32_t first, TPathShape& path) {
    const int32_t count = source.CountSegments();
    const bool reversed = source.IsReversed();
    // Source and path must be two different objects, since the segments are still read from source
    // while path is being rebuilt.
    path.BeginAt(source.GetSegment(first)->GetStart()->Position());
    for (int32_t k = 0; k < count; ++k) {
        // The modulo wraps the 1-based index: with 5 segments and first 4, the order is 4, 5, 1,
        // 2, 3.
        const TSegment* segment = source.GetSegment((first - 1 + k) % count + 1);
        TControlPoint *c1, *c2;
        const int32_t handles = segment->GetHandles(c1, c2);
        const Vector2 end = segment->GetEnd()->Position();
        if (handles == 2)
            path.CurveTo(c1->Position(), c2->Position(), end);
        else if (handles == 1)
            path.QuadTo(c1->Position(), end);
        else
            path.LineTo(end);
    }
    path.CloseIfEndsMeet();
    // The orientation flag is carried over separately because the segments are added in their
    // stored order, whatever the flag says.
    path.SetReversed(reversed);
}

} // namespace

std::vector<float> LineCrossings(const TSegment& segment, Vector2 origin, Vector2 direction) {
    Vector2 p[4];
    CubicPointsOf(segment, p);
    // Signed distances of the control points from the line: the curve's distance is their
    // Bernstein combination; its roots are bracketed on a fine grid and bisected.
    float d[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 v = SubtractVector2(p[i], origin);
        // The cross product is zero on the line and its sign tells the side. A direction that is
        // not a unit vector scales all four values alike and moves no root.
        d[i] = direction.x * v.y - direction.y * v.x;
    }
    auto at = [&](float t) {
        const float s = 1 - t;
        return s * s * s * d[0] + 3 * s * s * t * d[1] + 3 * s * t * t * d[2] + t * t * t * d[3];
    };
    std::vector<float> roots;
    constexpr int kSteps = 32;
    float t0 = 0, f0 = at(0);
    if (f0 == 0) roots.push_back(0);
    for (int k = 1; k <= kSteps; ++k) {
        const float t1 = static_cast<float>(k) / kSteps;
        const float f1 = at(t1);
        if (f1 == 0) {
            // A root exactly on a grid point is recorded here once: f0 is then 0 in the next step,
            // which fails both sign tests. A segment lying exactly on the line yields all 33 grid
            // parameters.
            roots.push_back(t1);
        } else if ((f0 < 0 && f1 > 0) || (f0 > 0 && f1 < 0)) {
            float lo = t0, hi = t1, flo = f0;
            for (int n = 0; n < 40; ++n) {
                const float mid = (lo + hi) / 2;
                const float fm = at(mid);
                // Keeps the half whose ends still differ in sign. Forty halvings of a 1/32 step go
                // beyond what a float can resolve.
                if ((fm < 0) == (flo < 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            roots.push_back((lo + hi) / 2);
        }
        t0 = t1;
        f0 = f1;
    }
    return roots;
}

void AlignSeam(const TExtrusionSection& section, TPathShape& path) {
    const int32_t count = path.CountSegments();
    if (!path.IsClosed() || count == 0) return;
    const TShapeBounds bounds = path.GetBounds();
    const Vector2 c{(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2};
    float sine, cosine;
    SinCosDegrees(section.GetTwist() + 90, sine, cosine);
    const Vector2 d{cosine, sine};
    const float e = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
    // Starting one full extent before the centre gives the distances along the line a common base.
    // A square from 0 to 10 with twist 0 has the origin (5, -5) and direction (0, 1); its
    // crossings lie at 5 and 15, and the one at 15 is taken.
    const Vector2 origin = SubtractVector2(c, d.Scaled(e));
    int32_t hit = 0;
    float hitT = 0, farthest = 0;
    for (int32_t k = 1; k <= count; ++k) {
        const TSegment* segment = path.GetSegment(k);
        Vector2 p[4];
        CubicPointsOf(*segment, p);
        for (const float t : LineCrossings(*segment, origin, d)) {
            const float s = 1 - t;
            Vector2 q{0, 0};
            const float w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
            for (int i = 0; i < 4; ++i) q = AddVector2(q, p[i].Scaled(w[i]));
            const float along = DotProduct2(SubtractVector2(q, origin), d);
            // The strict comparison keeps the first of equal distances, so a corner shared by two
            // segments counts for the lower-numbered one. Testing hit lets the first crossing in
            // whatever its distance.
            if (hit == 0 || along > farthest) {
                hit = k;
                hitT = t;
                farthest = along;
            }
        }
    }
    if (hit == 0) return;
    int32_t seam = hit;
    if (hitT < 0 || hitT > kKnotTolerance) {
        // The limit is 1 - kKnotTolerance. So near the end, a split would leave a sliver of a
        // segment, so the next segment's start serves as the seam; after the last segment that is
        // segment 1.
        if (hitT >= 0.99899292f && hitT <= 1) {
            seam = hit == count ? 1 : hit + 1;
        } else {
            path.SplitSegment(hit, hitT, false);
            // The split's second half starts at the crossing and has the next index: a hit on
            // segment 3 makes segment 4 the seam.
            seam = hit + 1;
        }
    }
    if (seam == 1) return;
    std::unique_ptr<TPathShape> source(static_cast<TPathShape*>(path.Clone()));
    RebuildFrom(*source, seam, path);
}

void CollapseToPoint(TPathShape& path, int32_t count) {
    // The position is copied before BeginAt starts the path anew, and a path without points
    // collapses to (0, 0).
    const Vector2 p = path.GetFirstPoint() ? path.GetFirstPoint()->Position() : Vector2{0, 0};
    const bool closed = path.IsClosed();
    const bool reversed = path.IsReversed();
    path.BeginAt(p);
    for (int32_t k = 0; k < count; ++k) path.CurveTo(p, p, p);
    if (closed) path.CloseIfEndsMeet();
    path.SetReversed(reversed);
}

void TExtrusionObject::MatchOutlines(TExtrusionSection* a, TExtrusionSection* b, const TPathShape& pathA,
                                     const TPathShape& pathB, bool reverse, MatchedOutlines& out) {
    if (!a || !b) Failure(1004);
    // All later changes go to these clones; the callers' outlines stay as they were.
    out.a.reset(static_cast<TPathShape*>(pathA.Clone()));
    out.b.reset(static_cast<TPathShape*>(pathB.Clone()));
    TPathShape& copyA = *out.a;
    TPathShape& copyB = *out.b;
    if (reverse) {
        if (!copyA.IsReversed()) copyA.Reverse();
        if (!copyB.IsReversed()) copyB.Reverse();
    }
    // Section a alone decides whether the stored starting points are kept, for both outlines.
    const bool fixed = a->fFixedCorrespondence != 0;
    if (!fixed) {
        // The seams must be settled before the knots are measured, since moving a seam changes the
        // order of the segments and may add one.
        AlignSeam(*a, copyA);
        AlignSeam(*b, copyB);
    }
    float lengthA = 0, lengthB = 0;
    out.knotsA = MakeKnots(copyA, lengthA);
    out.knotsB = MakeKnots(copyB, lengthB);

    const bool compareGeometry = a->fSkinSmooth != 0 && !fixed && NextSection(a, true) != nullptr;
    if (!copyA.IsEqual(copyB, compareGeometry)) {
        // Fractions of a zero total are all 0 and cannot guide any splitting. When both lengths
        // are 0, outline a is collapsed to b's segment count.
        if (lengthA == 0 || lengthB == 0) {
            // A point against an outline: as many segments of length 0 at the point.
            TPathShape& point = lengthA == 0 ? copyA : copyB;
            const TPathShape& other = lengthA == 0 ? copyB : copyA;
            CollapseToPoint(point, other.CountSegments());
            float unused = 0;
            (lengthA == 0 ? out.knotsA : out.knotsB) = MakeKnots(point, unused);
        } else {
            TDynamicArray& knotsA = *out.knotsA;
            TDynamicArray& knotsB = *out.knotsB;
            // Each knot of one outline missing from the other splits the other's segment there.
            for (int32_t k = 2; k <= knotsA.Count() && k <= knotsB.Count(); ++k) {
                const float kA = KnotAt(knotsA, k).y, kB = KnotAt(knotsB, k).y;
                if (std::fabs(kA - kB) < kKnotTolerance) continue;
                // The outline whose knot comes later is split at the earlier fraction. With
                // fractions 0, 0.5, 1 in A and 0, 0.25, 1 in B, A's first segment is split at t
                // 0.5; at the next k, B's second segment is split at (0.5 - 0.25) / 0.75 = 1/3.
                // Both end with 0, 0.25, 0.5, 1.
                const bool splitA = kA > kB;
                TPathShape& path = splitA ? copyA : copyB;
                TDynamicArray& knots = splitA ? knotsA : knotsB;
                const Vector2 previous = KnotAt(knots, k - 1), current = KnotAt(knots, k);
                const float span = current.y - previous.y;
                // A span below the tolerance would make the division meaningless, so the split
                // falls at the segment's end.
                const float t = std::fabs(span) < kKnotTolerance ? 1 : (std::min(kA, kB) - previous.y) / span;
                path.SplitSegment(k - 1, t, false);
                const Vector2 knot = AddVector2(previous, SubtractVector2(current, previous).Scaled(t));
                // The new knot goes in front of the current one, keeping the array in step with
                // the segments; the old knot moves to k + 1 and is compared in the next round.
                knots.InsertAt(k, &knot);
            }
        }
        // Whichever has fewer segments halves its last one until the counts agree.
        while (copyA.CountSegments() != copyB.CountSegments()) {
            const bool growA = copyA.CountSegments() < copyB.CountSegments();
            TPathShape& path = growA ? copyA : copyB;
            TDynamicArray& knots = growA ? *out.knotsA : *out.knotsB;
            path.SplitSegment(path.CountSegments(), 0.5f, false);
            const int32_t last = knots.Count();
            // The knot is halved along with the segment: between fractions 0.75 and 1 the new one
            // is 0.875, and a second round adds 0.9375.
            const Vector2 knot = AddVector2(KnotAt(knots, last - 1), KnotAt(knots, last)).Scaled(0.5f);
            knots.InsertAt(last, &knot);
        }
        if (copyA.CountSegments() != copyB.CountSegments() || out.knotsA->Count() != out.knotsB->Count())
            Failure(1004);
    }
    // The envelope scaling comes last, so the seams and knots above describe the unscaled
    // outlines.
    if (IsEnvelopeOn()) {
        for (auto [section, copy] : {std::pair{a, &copyA}, std::pair{b, &copyB}}) {
            if (!section->IsAutomatic()) continue;
            TDrawTransform scaling;
            section->GetEnvelopeTransform(scaling, 1);
            copy->ApplyTransform(scaling, false);
        }
    }
}
