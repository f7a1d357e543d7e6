// scene/TTriangleGrid.cpp - triangle items, the ray/triangle test, the conservative
// triangle-in-cell test and the lazy build from a primitive's tessellation.
#include "scene/TTriangleGrid.h"

#include "foundation/Threads.h"
#include "scene/TFacetIterator.h"
#include "scene/TPrimitive.h"

#include <atomic>
#include <cmath>

namespace {

/// The projected (h, l) coordinates of axis 1 (y, z), 2 (z, x) or 3 (x, y).
inline void TriangleGridProject(Vector3 v, int16_t axis, float& h, float& l) {
    // Set and IntersectItem must both project through here, because the stored inverse determinant
    // fits only this pairing and order of coordinates.
    switch (axis) {
    case 1:
        h = v.y;
        l = v.z;
        break;
    case 2:
        h = v.z;
        l = v.x;
        break;
    default:
        h = v.x;
        l = v.y;
        break;
    }
}

inline float TriangleGridAxis(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

void TRayTriangle::Set(const FacetVertex* a, const FacetVertex* b, const FacetVertex* c,
                       int16_t uvSpaceIndex) {
    vertex[0] = a;
    vertex[1] = b;
    vertex[2] = c;
    uvSpace = uvSpaceIndex;
    const Vector3 e1 = SubtractVector3(b->position, a->position);
    const Vector3 e2 = SubtractVector3(c->position, a->position);
    Vector3 n = CrossProduct(e1, e2);
    const float length = std::sqrt(n.LengthSquared());
    // The negated comparison catches a NaN length together with a zero one. BuildFromMesh looks
    // for axis 0 to leave the triangle out.
    if (!(length > 0)) {
        axis = 0;
        return;
    }
    n = n.Scaled(1 / length);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    float largest;
    // Ties still pick a largest component: for (0.7, 0.7, 0) this test fails, 0.7 <= 0 fails too,
    // and axis 2 is taken. Dropping the largest component keeps the projected area as big as it
    // can be.
    if (ax > ay && ax > az) {
        axis = 1;
        largest = n.x;
    } else if (ay <= az) {
        axis = 3;
        largest = n.z;
    } else {
        axis = 2;
        largest = n.y;
    }
    // The flip has to come before the distance is computed, so that both describe the same plane.
    if (largest < 0) n = n.Negated();
    normal = n;
    distance = DotProduct3(n, a->position);
    float e1h, e1l, e2h, e2l;
    TriangleGridProject(e1, axis, e1h, e1l);
    TriangleGridProject(e2, axis, e2h, e2l);
    // Twice the signed area of the projected triangle; the sign follows the winding and cancels
    // out in IntersectItem. For a (0,0,0), b (2,0,0), c (0,2,0) the axis is 3, the determinant 2 *
    // 2 - 0 * 0 = 4 and the inverse 0.25.
    const float determinant = e1h * e2l - e1l * e2h;
    if (determinant == 0) {
        axis = 0;
        return;
    }
    inverseDeterminant = 1 / determinant;
}

// Picks the box plane the segment reaches last on its way in and tests the point there. For a box
// of 0..1 on each axis, p (-1, -2, 0.5), v (4, 4, 0) and limit 1, x gives 0.25 and y 0.5; y is
// chosen, x there is 1, still within, and the answer is true.
bool SegmentMayMeetBox(const BBox3& box, Vector3 p, Vector3 v, float limit) {
    enum { kWithin, kBelow, kAbove };
    int side[3];
    float candidate[3] = {};
    bool allWithin = true;
    for (int axis = 0; axis < 3; ++axis) {
        const float value = TriangleGridAxis(p, axis);
        if (value < TriangleGridAxis(box.minimum, axis)) {
            side[axis] = kBelow;
            candidate[axis] = TriangleGridAxis(box.minimum, axis);
            allWithin = false;
        } else if (value > TriangleGridAxis(box.maximum, axis)) {
            side[axis] = kAbove;
            candidate[axis] = TriangleGridAxis(box.maximum, axis);
            allWithin = false;
        } else {
            side[axis] = kWithin;
        }
    }
    if (allWithin) return true;
    int chosen = 0;
    float best = -2;
    for (int axis = 0; axis < 3; ++axis) {
        const float direction = TriangleGridAxis(v, axis);
        // Axes that start within or do not move get -1 and lose to any crossing ahead. With no
        // crossing ahead, best stays negative and the segment is rejected.
        const float parameter = side[axis] != kWithin && direction != 0
                                    ? (candidate[axis] - TriangleGridAxis(p, axis)) / direction
                                    : -1;
        if (parameter > best) {
            best = parameter;
            chosen = axis;
        }
    }
    if (best < 0 || best > limit) return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == chosen) continue;
        const float coordinate = TriangleGridAxis(p, axis) + best * TriangleGridAxis(v, axis);
        // Only a run past the opposite side rejects. An axis that started within is not looked at
        // again, so true means no more than maybe.
        if (side[axis] == kAbove && coordinate < TriangleGridAxis(box.minimum, axis)) return false;
        if (side[axis] == kBelow && coordinate > TriangleGridAxis(box.maximum, axis)) return false;
    }
    return true;
}

bool TriangleMeetsBox(Vector3 a, Vector3 b, Vector3 c, const BBox3& box, int32_t depth) {
    // Running out of levels counts as a meeting: a needless cell entry costs time, a missing one
    // would lose hits. Called with 12, depths 12 to 0 are tested and -1 ends here.
    if (depth < 0) return true;
    const Vector3 corners[3] = {a, b, c};
    int inside = 0;
    int below[3] = {}, above[3] = {};
    for (const Vector3& corner : corners) {
        bool in = true;
        for (int axis = 0; axis < 3; ++axis) {
            const float value = TriangleGridAxis(corner, axis);
            if (value < TriangleGridAxis(box.minimum, axis)) {
                ++below[axis];
                in = false;
            } else if (value > TriangleGridAxis(box.maximum, axis)) {
                ++above[axis];
                in = false;
            }
        }
        if (in) ++inside;
    }
    if (inside > 0) return true;
    // A triangle is convex, so three corners beyond the same side put all of it there. Anything
    // else is undecided and gets split.
    for (int axis = 0; axis < 3; ++axis)
        if (below[axis] == 3 || above[axis] == 3) return false;
    // Halve the longest edge (by its largest absolute component; ties favour c-a).
    auto extent = [](Vector3 from, Vector3 to) {
        const Vector3 d = SubtractVector3(to, from);
        return std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z)));
    };
    const float ab = extent(a, b), bc = extent(b, c), ca = extent(c, a);
    if (ca >= ab && ca >= bc) {
        const Vector3 m = AddVector3(c, a).Scaled(0.5f);
        return TriangleMeetsBox(a, b, m, box, depth - 1) || TriangleMeetsBox(m, b, c, box, depth - 1);
    }
    if (ab >= bc) {
        const Vector3 m = AddVector3(a, b).Scaled(0.5f);
        return TriangleMeetsBox(a, m, c, box, depth - 1) || TriangleMeetsBox(m, b, c, box, depth - 1);
    }
    const Vector3 m = AddVector3(b, c).Scaled(0.5f);
    return TriangleMeetsBox(a, b, m, box, depth - 1) || TriangleMeetsBox(a, m, c, box, depth - 1);
}

void FinishTriangleHit(RayHitRecord& hit) {
    const FacetVertex* v = hit.facet.vertex;
    Vector3 normal;
    for (int k = 0; k < 3; ++k) normal += v[k].normal.Scaled(hit.weight[k]);
    hit.normal = normal.Scaled(0.25f);
    if (hit.wantUV) {
        Vector2 uv;
        for (int k = 0; k < 3; ++k) uv += v[k].uv.Scaled(hit.weight[k]);
        hit.uv = uv;
    }
    if (hit.wantDerivatives) {
        const Vector2 r = SubtractVector2(v[1].uv, v[0].uv);
        const Vector2 s = SubtractVector2(v[2].uv, v[0].uv);
        const Vector3 e1 = SubtractVector3(v[1].position, v[0].position);
        const Vector3 e2 = SubtractVector3(v[2].position, v[0].position);
        // Solves e1 = r.x * dPdu + r.y * dPdv and e2 = s.x * dPdu + s.y * dPdv. With texture
        // coordinates (0,0), (1,0), (0,1), x is 1 and the derivatives are e1 and e2. A zero x
        // means the coordinates span no area, so fixed axes replace the division.
        const float x = r.x * s.y - r.y * s.x;
        if (x == 0) {
            hit.dPdu = {1, 0, 0};
            hit.dPdv = {0, 1, 0};
        } else {
            hit.dPdu = SubtractVector3(e1.Scaled(s.y), e2.Scaled(r.y)) / x;
            hit.dPdv = SubtractVector3(e2.Scaled(r.x), e1.Scaled(s.x)) / x;
        }
    }
}

TTriangleGrid::TTriangleGrid(TPrimitive* primitive)
    : TFacetGrid(sizeof(TRayTriangle)), fPrimitive(primitive) {
    static_assert(sizeof(TRayTriangle) % 4 == 0);
    fLock = NewCriticalSection();
}

TTriangleGrid::~TTriangleGrid() {
    // The items point into fMesh, so they go before the mesh does.
    TFacetGrid::Clear();
    FreeMeshRecord(fMesh);
    DisposeCriticalSection(fLock);
}

bool TTriangleGrid::IsBuilt() const {
    // Pairs with the release store in BuildFromMesh: a thread that reads 1 here also sees the
    // detail and triangles written before that store.
    return std::atomic_ref<const uint8_t>(fBuilt).load(std::memory_order_acquire) != 0;
}

void TTriangleGrid::Clear() {
    TFacetGrid::Clear();
    FreeMeshRecord(fMesh);
}

void TTriangleGrid::Invalidate(int32_t flags) {
    if (!(flags & 1)) return;
    // The old triangles stay in place for now; the next Prepare replaces them through
    // BuildFromMesh.
    std::atomic_ref<uint8_t>(fBuilt).store(0, std::memory_order_release);
    MarkBoundsStale();
    fBuiltDetail = 32767;
}

void TTriangleGrid::Prepare(float detail) {
    if (!fPrimitive) return;
    fPrimitive->Prepare();
    if (!IsMainOSThread()) detail = 0;
    // Smaller detail is finer. A request for 8 builds at 4, so a later 5 is served as it stands,
    // while 3 builds again at 1.5. Off the main thread the request is 0, which needs a grid built
    // at 0.
    if (IsBuilt() && fBuiltDetail <= detail) return;
    TCondLock lock(fLock);
    lock.LockAndTestByte(&fBuilt);
    if (IsBuilt() && fBuiltDetail <= detail) return;
    TFacetSet* set = fPrimitive->GetFacets(detail / 2);
    try {
        BuildFromMesh(set->Mesh(), detail / 2); // the grid keeps its own copy of the vertices
    } catch (...) {
        set->Release();
        throw;
    }
    set->Release();
}

bool TTriangleGrid::Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    Prepare(ray.DetailAt(range.minimum));
    return TFacetGrid::Intersect(ray, range, hit);
}

void TTriangleGrid::Reset() {
    Invalidate(1);
}

void TTriangleGrid::BuildFromMesh(const MeshRecord& mesh, float builtDetail) {
    TLockGuard lock(fLock);
    Clear();
    // The copy comes before any triangle is set, as each one stores addresses into fMesh.vertices;
    // that array must not move while the items exist.
    CopyMeshRecord(mesh, fMesh);
    try {
        TFacetIterator it;
        it.Open(fMesh);
        while (it.Step()) {
            TRayTriangle triangle;
            triangle.Set(&fMesh.vertices[it.VertexNumber(0)], &fMesh.vertices[it.VertexNumber(1)],
                         &fMesh.vertices[it.VertexNumber(2)], it.UVSpace());
            // With an inverse determinant of 0, IntersectItem would get beta and gamma 0 for every
            // point of the plane and report a hit, so such items must stay out.
            if (triangle.axis != 0) AddItem(&triangle);
        }
    } catch (...) {
        Clear();
        throw;
    }
    fBuiltDetail = builtDetail;
    std::atomic_ref<uint8_t>(fBuilt).store(1, std::memory_order_release);
}

void TTriangleGrid::ComputeBounds() {
    // With a primitive the bounds come from the primitive itself, so they do not depend on
    // triangles having been built.
    if (!fPrimitive) {
        TFacetGrid::ComputeBounds();
        return;
    }
    if (!BoundsStale()) return;
    BBox3 box;
    fPrimitive->GetBoundingBox(box);
    SetBounds(box);
}

void TTriangleGrid::GetItemBounds(const uint8_t* item, BBox3& box) {
    const auto* triangle = reinterpret_cast<const TRayTriangle*>(item);
    box.SetEmpty();
    for (const FacetVertex* v : triangle->vertex) box.AddPoint(v->position);
}

bool TTriangleGrid::ItemInBox(const uint8_t* item, const BBox3& cell) {
    const auto* triangle = reinterpret_cast<const TRayTriangle*>(item);
    // Widening each side by a small absolute amount keeps a triangle lying on a cell border, or
    // just off it through rounding, in the cells on both sides.
    constexpr float kWiden = 1.0f / 32768;
    BBox3 box = cell;
    box.minimum -= Vector3{kWiden, kWiden, kWiden};
    box.maximum += Vector3{kWiden, kWiden, kWiden};
    const Vector3 a = triangle->vertex[0]->position;
    const Vector3 b = triangle->vertex[1]->position;
    const Vector3 c = triangle->vertex[2]->position;
    // Limit 1 makes each segment span exactly one edge. A triangle whose interior crosses the cell
    // while its edges pass outside is left for the halving test.
    if (SegmentMayMeetBox(box, a, SubtractVector3(b, a), 1) ||
        SegmentMayMeetBox(box, b, SubtractVector3(c, b), 1) ||
        SegmentMayMeetBox(box, c, SubtractVector3(a, c), 1))
        return true;
    return TriangleMeetsBox(a, b, c, box, 12);
}

bool TTriangleGrid::IntersectItem(const uint8_t* item, const RayQuery& ray, RayRange& range,
                                  RayHitRecord& hit) {
    const auto* triangle = reinterpret_cast<const TRayTriangle*>(item);
    const float d = DotProduct3(triangle->normal, ray.direction);
    if (d == 0) return false;
    const float t = (triangle->distance - DotProduct3(triangle->normal, ray.origin)) / d;
    if (!(t >= range.minimum && t <= range.maximum)) return false;
    const Vector3 a = triangle->vertex[0]->position;
    const Vector3 point = AddVector3(ray.origin, ray.direction.Scaled(t));
    float m, o, e1h, e1l, e2h, e2l;
    TriangleGridProject(SubtractVector3(point, a), triangle->axis, m, o);
    TriangleGridProject(SubtractVector3(triangle->vertex[1]->position, a), triangle->axis, e1h, e1l);
    TriangleGridProject(SubtractVector3(triangle->vertex[2]->position, a), triangle->axis, e2h, e2l);
    // Solves m = beta * e1h + gamma * e2h and o = beta * e1l + gamma * e2l. For the triangle
    // (0,0,0), (2,0,0), (0,2,0) with inverse 0.25, the point (0.5, 1, 0) gives beta (0.5 * 2 - 0 *
    // 1) * 0.25 = 0.25 and gamma (2 * 1 - 0.5 * 0) * 0.25 = 0.5, leaving 0.25 for the first
    // vertex.
    const float beta = (m * e2l - e2h * o) * triangle->inverseDeterminant;
    if (!(beta >= 0 && beta <= 1)) return false;
    const float gamma = (e1h * o - m * e1l) * triangle->inverseDeterminant;
    if (!(gamma >= 0 && gamma <= 1) || beta + gamma > 1) return false;
    // Nothing in the hit is touched before this point, so a miss leaves an earlier hit whole.
    hit.t = t;
    // The vertices are copied by value, so FinishTriangleHit can work later without reading the
    // grid's mesh, which another build replaces.
    for (int k = 0; k < 3; ++k) hit.facet.vertex[k] = *triangle->vertex[k];
    hit.facet.uvSpace = triangle->uvSpace;
    hit.facet.reserved = 0;
    hit.weight[0] = 1 - beta - gamma;
    hit.weight[1] = beta;
    hit.weight[2] = gamma;
    hit.finisher = FinishTriangleHit;
    return true;
}
