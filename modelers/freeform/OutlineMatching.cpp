// modelers/freeform/OutlineMatching.cpp - pairing two section outlines segment by segment.
#include "modelers/freeform/OutlineMatching.h"

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "foundation/Failure.h"
#include "shapes2d/TSegment.h"

#include <cmath>
#include <vector>

std::vector<TControlPoint*> ControlPointsOf(TPathShape& path) {
    std::vector<TControlPoint*> points;
    path.ForEachPoint([](TControlPoint* point,
                         void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(point); },
                      &points);
    return points;
}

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
        knot = totalLength > 0 ? Vector2{length, length / totalLength} : Vector2{0, 0};
        knots->InsertAt(knots->Count() + 1, &knot);
    }
    return knots;
}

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
    if (std::fabs(sum.x) < kTiny && std::fabs(sum.y) < kTiny && std::fabs(sum.z) < kTiny) return u2;
    return sum;
}

void TExtrusionObject::MatchOutlines(TExtrusionSection*, TExtrusionSection*, const TPathShape& pathA,
                                     const TPathShape& pathB, bool, MatchedOutlines& out) {
    // FIXME: reversal by direction flag, seam alignment and the splitting of the two outlines at
    // each other's breakpoints; until then only outlines of equal segment counts pair, as they
    // are.
    if (pathA.CountSegments() != pathB.CountSegments()) Failure(1004);
    out.a.reset(static_cast<TPathShape*>(pathA.Clone()));
    out.b.reset(static_cast<TPathShape*>(pathB.Clone()));
    float length = 0;
    out.knotsA = MakeKnots(*out.a, length);
    out.knotsB = MakeKnots(*out.b, length);
}
