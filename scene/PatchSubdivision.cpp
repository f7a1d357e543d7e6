// scene/PatchSubdivision.cpp - adaptive subdivision of bicubic patches and Coons filling.
#include "scene/PatchSubdivision.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

Vector3 Lerp3(Vector3 a, float wa, Vector3 b, float wb) {
    return AddVector3(a.Scaled(wa), b.Scaled(wb));
}

/// The unit normal (E - corner) x (F - corner); a zero product gives (1, 0, 0) and marks the
/// corner degenerate.
Vector3 CornerNormal(Vector3 corner, Vector3 e, Vector3 f, bool* degenerate = nullptr) {
    const Vector3 product = CrossProduct(SubtractVector3(e, corner), SubtractVector3(f, corner));
    if (degenerate) *degenerate = product == Vector3{};
    if (product == Vector3{}) return {1, 0, 0};
    Vector3 unit;
    product.GetUnit(unit);
    return unit;
}

struct CornerNormals {
    Vector3 a, b, c, d;
};

/// The corner normals of the control net, with degenerate and collapsed corners mended from
/// their neighbours.
CornerNormals ComputeCornerNormals(const Vector3 p[16]) {
    auto P = [p](int r, int c) { return p[PatchIndex(r, c)]; };
    bool badA, badB, badC, badD;
    CornerNormals n;
    n.a = CornerNormal(P(0, 0), P(1, 0), P(0, 1), &badA);
    n.b = CornerNormal(P(0, 3), P(0, 2), P(1, 3), &badB);
    n.d = CornerNormal(P(3, 3), P(2, 3), P(3, 2), &badD);
    n.c = CornerNormal(P(3, 0), P(3, 1), P(2, 0), &badC);

    // A degenerate corner borrows a neighbour's normal; the flags keep telling which corners
    // had a normal of their own.
    if (badA) n.a = !badB ? n.b : n.c;
    if (badB) n.b = !badD ? n.d : n.a;
    if (badC) n.c = !badA ? n.a : n.d;
    if (badD) n.d = !badC ? n.c : n.b;

    // A boundary collapsed to a point: the corner's normal spans the two neighbouring rows or
    // columns instead, and both corners of the collapsed side take it.
    if (P(0, 3) == P(0, 0)) {
        n.a = CornerNormal(P(0, 0), P(1, 0), P(1, 3));
        n.b = n.a;
    }
    if (P(0, 3) == P(3, 3)) {
        n.d = CornerNormal(P(3, 3), P(0, 2), P(3, 2));
        n.b = n.d;
    }
    if (P(3, 0) == P(3, 3)) {
        n.d = CornerNormal(P(3, 3), P(2, 3), P(2, 0));
        n.c = n.d;
    }
    if (P(3, 0) == P(0, 0)) {
        n.a = CornerNormal(P(0, 0), P(3, 1), P(0, 1));
        n.c = n.a;
    }
    return n;
}

/// Positions from the straightened net, the normals, and the corners' texture coordinates.
void SetCornerVertices(PatchCell& cell, const CornerNormals& normals) {
    const PatchRange& r = cell.range;
    cell.a = {cell.straight[PatchIndex(0, 0)], normals.a, {r.ua, r.va}};
    cell.b = {cell.straight[PatchIndex(0, 3)], normals.b, {r.ua, r.vb}};
    cell.c = {cell.straight[PatchIndex(3, 0)], normals.c, {r.ub, r.va}};
    cell.d = {cell.straight[PatchIndex(3, 3)], normals.d, {r.ub, r.vb}};
}

/// Hands one triangle on, unless two of its corners coincide.
void EmitPatchTriangle(const FacetVertex& v0, const FacetVertex& v1, const FacetVertex& v2, int16_t uvSpace,
                       PatchFacetFunction function, void* data) {
    if (v0.position == v1.position || v1.position == v2.position || v0.position == v2.position) return;
    FacetRecord facet;
    facet.vertex[0] = v0;
    facet.vertex[1] = v1;
    facet.vertex[2] = v2;
    facet.uvSpace = uvSpace;
    function(facet, data);
}

/// Halves the cubic p0..p3 at 1/2 into q0..q3 and r0..r3 (q3 = r0).
void SplitCubic(const Vector3 p[4], Vector3 q[4], Vector3 r[4]) {
    const Vector3 p01 = MidPoint3(p[0], p[1]);
    const Vector3 p12 = MidPoint3(p[1], p[2]);
    const Vector3 p23 = MidPoint3(p[2], p[3]);
    const Vector3 left = MidPoint3(p01, p12);
    const Vector3 right = MidPoint3(p12, p23);
    const Vector3 middle = MidPoint3(left, right);
    q[0] = p[0], q[1] = p01, q[2] = left, q[3] = middle;
    r[0] = middle, r[1] = right, r[2] = p23, r[3] = p[3];
}

/// Halves the curves through net[start + k x step], k = 0..3, for every line.
void SplitLines(const Vector3 net[16], Vector3 first[16], Vector3 second[16], int lineStep, int pointStep) {
    for (int line = 0; line < 4; ++line) {
        Vector3 curve[4], q[4], r[4];
        for (int k = 0; k < 4; ++k) curve[k] = net[line * lineStep + k * pointStep];
        SplitCubic(curve, q, r);
        for (int k = 0; k < 4; ++k) {
            first[line * lineStep + k * pointStep] = q[k];
            second[line * lineStep + k * pointStep] = r[k];
        }
    }
}

enum class Split { None, U, V, ByShape };

} // namespace

void PatchCell::Set(const Vector3 points[16], PatchRange newRange, int16_t newUVSpace) {
    std::copy(points, points + 16, net);
    std::copy(points, points + 16, straight);
    range = newRange;
    uvSpace = newUVSpace;
}

bool FlattenBoundaryCurve(Vector3 p0, Vector3& p1, Vector3& p2, Vector3 p3, float tolerance) {
    const Vector3 c1 = Lerp3(p0, kTwoThirds, p3, kOneThird);
    const Vector3 c2 = Lerp3(p0, kOneThird, p3, kTwoThirds);
    const float d =
        std::max(SubtractVector3(p1, c1).LengthSquared(), SubtractVector3(p2, c2).LengthSquared());
    if (!(tolerance * tolerance > d * 0.44444447f)) return false;
    p1 = c1;
    p2 = c2;
    return true;
}

void SplitPatchU(const Vector3 net[16], Vector3 first[16], Vector3 second[16]) {
    SplitLines(net, first, second, 1, 4); // each column: P(0,c)..P(3,c)
}

void SplitPatchV(const Vector3 net[16], Vector3 first[16], Vector3 second[16]) {
    SplitLines(net, first, second, 4, 1); // each row: P(r,0)..P(r,3)
}

bool PatchPrefersSplitInU(const Vector3 net[16]) {
    auto distance2 = [net](int i, int j) { return SubtractVector3(net[i], net[j]).LengthSquared(); };
    const float columns = std::max(distance2(PatchIndex(0, 0), PatchIndex(3, 0)),
                                   distance2(PatchIndex(0, 3), PatchIndex(3, 3)));
    const float rows = std::max(distance2(PatchIndex(0, 0), PatchIndex(0, 3)),
                                distance2(PatchIndex(3, 0), PatchIndex(3, 3)));
    return columns > rows;
}

void EmitPatchQuad(PatchCell& cell, PatchFacetFunction function, void* data) {
    SetCornerVertices(cell, ComputeCornerNormals(cell.net));
    EmitPatchTriangle(cell.a, cell.c, cell.b, cell.uvSpace, function, data);
    EmitPatchTriangle(cell.d, cell.b, cell.c, cell.uvSpace, function, data);
}

void SubdividePatch(PatchCell& cell, PatchFacetFunction function, void* data, float tolerance, int depth) {
    if (depth <= 0) {
        EmitPatchQuad(cell, function, data);
        return;
    }

    // Straighten the boundary curves that are flat enough (in the straightened copy).
    Vector3* s = cell.straight;
    const bool row0 = FlattenBoundaryCurve(s[0], s[1], s[2], s[3], tolerance);
    const bool row3 = FlattenBoundaryCurve(s[12], s[13], s[14], s[15], tolerance);
    const bool column0 = FlattenBoundaryCurve(s[0], s[4], s[8], s[12], tolerance);
    const bool column3 = FlattenBoundaryCurve(s[3], s[7], s[11], s[15], tolerance);

    // Rows run in v, columns in u: bent columns ask for a split in u, bent rows for one in v.
    Split split = Split::ByShape;
    if (row0 && row3 && column0 && column3)
        split = Split::None;
    else if (row0 && row3)
        split = Split::U;
    else if (column0 && column3)
        split = Split::V;

    // A flat boundary may still bound a twisted patch.
    if (split == Split::None) {
        const Vector3* p = cell.net;
        const Vector3 twist = SubtractVector3(SubtractVector3(AddVector3(p[0], p[15]), p[3]), p[12]);
        const float largest = std::max({std::fabs(twist.x), std::fabs(twist.y), std::fabs(twist.z)});
        if (!(largest * 0.5f > tolerance)) {
            EmitPatchQuad(cell, function, data);
            return;
        }
        split = Split::ByShape;
    }
    if (split == Split::ByShape) split = PatchPrefersSplitInU(cell.straight) ? Split::U : Split::V;

    // Halve both nets and the parameter interval of the split direction.
    PatchCell first, second;
    first.range = second.range = cell.range;
    first.uvSpace = second.uvSpace = cell.uvSpace;
    if (split == Split::U) {
        SplitPatchU(cell.net, first.net, second.net);
        SplitPatchU(cell.straight, first.straight, second.straight);
        const float middle = (cell.range.ua + cell.range.ub) / 2;
        first.range.ub = second.range.ua = middle;
    } else {
        SplitPatchV(cell.net, first.net, second.net);
        SplitPatchV(cell.straight, first.straight, second.straight);
        const float middle = (cell.range.va + cell.range.vb) / 2;
        first.range.vb = second.range.va = middle;
    }
    SubdividePatch(first, function, data, tolerance, depth - 1);
    SubdividePatch(second, function, data, tolerance, depth - 1);
}

void PatchGrid::Set(Vector3 net[16], PatchRange newRange) {
    for (int i = 0; i < 16; ++i) points[i] = &net[i];
    range = newRange;
}

bool PatchGrid::IsComplete() const {
    return std::all_of(points, points + 16, [](const Vector3* point) { return point != nullptr; });
}

void PatchGrid::FillInterior() {
    if (!IsComplete()) return;
    auto P = [this](int r, int c) { return *points[PatchIndex(r, c)]; };
    constexpr float kThirds[4] = {0, kOneThird, kTwoThirds, 1};
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 2; ++c) {
            const float s = kThirds[c], w = kThirds[r];
            Vector3 point = Lerp3(P(0, c), 1 - w, P(3, c), w);
            point += Lerp3(P(r, 0), 1 - s, P(r, 3), s);
            point -= P(0, 0).Scaled((1 - s) * (1 - w));
            point -= P(0, 3).Scaled(s * (1 - w));
            point -= P(3, 0).Scaled((1 - s) * w);
            point -= P(3, 3).Scaled(s * w);
            *points[PatchIndex(r, c)] = point;
        }
    }
}

void ClearPatchGrid(PatchGrid& grid) {
    grid = PatchGrid{};
}
