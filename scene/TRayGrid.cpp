// scene/TRayGrid.cpp - node ray grids: gathering the instances of a subtree, node items and the
// re-centred node test.
#include "scene/TRayGrid.h"

#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "scene/NodePlacement.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Measured in ray parameter t, so its world length is this fraction of the length of the ray's
// direction. It trims the start of an item's range and sets how much nearer a grid hit must be to
// beat a separate one.
constexpr float kRayGridNudge = 0.00390625f; // 2^-8

inline float RayGridAxis(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// Lets the primitive's ray accelerator forget what it built; it is built again on the next ray.
void ReleasePrimitiveRayData(TPrimitive* primitive) {
    // The accelerator is made lazily, possibly by another thread, hence the acquire load. Null
    // means that no ray has needed it yet, so there is nothing to forget.
    TPrimitiveRayAccelerator* accelerator =
        __atomic_load_n(&primitive->GetFacetCache().rayAccelerator, __ATOMIC_ACQUIRE);
    if (accelerator) accelerator->Reset();
}

} // namespace

bool NodeRayHit(TSceneNode* node, const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    switch (node->GetKind()) {
    case kObjectNodeKind: {
        auto* object = static_cast<TObjectNode*>(node);
        if (object->GetSubtype() == kSceneInstanceSubtype) {
            Failure(-1);
            return false;
        }
        // A null master, or one that is not a primitive, fails the cast and counts as a miss.
        auto* primitive = dynamic_cast<TPrimitive*>(object->GetDeformedMaster());
        return primitive && primitive->RayHit(ray, range, hit);
    }
    case kGroupNodeKind:
        return node->RayHit(0, ray, range, hit);
    default:
        return false;
    }
}

// Clips the parameter range against the box's pair of planes on each axis; what survives all three
// lies inside. For x planes 0 and 1, p.x = -1 and v.x = 2, near is 0.5 and far is 1, so a range of
// 0..10 shrinks to 0.5..1.
bool SegmentOverlapsNodeBox(const BBox3& box, Vector3 p, Vector3 v, float minimum, float maximum) {
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = RayGridAxis(p, axis);
        const float direction = RayGridAxis(v, axis);
        const float low = RayGridAxis(box.minimum, axis);
        const float high = RayGridAxis(box.maximum, axis);
        // A ray parallel to the planes never crosses them, and dividing by its zero component must
        // be avoided. An origin exactly on a face counts as inside.
        if (direction == 0) {
            if (origin < low || origin > high) return false;
            continue;
        }
        float near = (low - origin) / direction;
        float far = (high - origin) / direction;
        if (near > far) std::swap(near, far);
        if (near > minimum) minimum = near;
        if (far < maximum) maximum = far;
        // Written as a negation so that a NaN limit also answers false. Equal limits, a ray
        // touching at one point, still overlap.
        if (!(minimum <= maximum)) return false;
    }
    return true;
}

bool TransformedBoxMeetsBox(const BBox3& local, const AffineMatrix& matrix, const BBox3& cell,
                            int32_t depth) {
    // Undecided pieces answer true, which keeps the test conservative. Starting from depth 12, the
    // last pieces examined have 1/4096 of the box's volume.
    if (depth < 0) return true;
    int below[3] = {}, above[3] = {};
    int inside = 0;
    for (int n = 0; n < 8; ++n) {
        Vector3 corner;
        local.GetVertex(n, corner);
        corner = matrix.TransformPoint(corner);
        bool in = true;
        for (int axis = 0; axis < 3; ++axis) {
            const float value = RayGridAxis(corner, axis);
            if (value < RayGridAxis(cell.minimum, axis)) {
                ++below[axis];
                in = false;
            } else if (value > RayGridAxis(cell.maximum, axis)) {
                ++above[axis];
                in = false;
            }
        }
        if (in) ++inside;
    }
    if (inside > 0) return true;
    // The mapped box is the convex hull of its mapped corners, so eight corners beyond the same
    // face of the cell prove it misses. Corners beyond different faces prove nothing, and the box
    // must be split.
    for (int axis = 0; axis < 3; ++axis)
        if (below[axis] == 8 || above[axis] == 8) return false;
    // Halve the local axis whose mapped extent is longest.
    const Vector3 size = local.GetSize();
    // Extents are compared after mapping because the matrix may scale the axes differently. A box
    // of size (4, 1, 1) whose x is scaled by 0.1 has mapped extents 0.4, 1 and 1, so y is halved;
    // a tie keeps the earlier axis.
    int halved = 0;
    float longest = -1;
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 edge;
        if (axis == 0) edge = matrix.TransformVector({size.x, 0, 0});
        if (axis == 1) edge = matrix.TransformVector({0, size.y, 0});
        if (axis == 2) edge = matrix.TransformVector({0, 0, size.z});
        const float length = edge.LengthSquared();
        if (length > longest) {
            longest = length;
            halved = axis;
        }
    }
    BBox3 first = local, second = local;
    const float middle = (RayGridAxis(local.minimum, halved) + RayGridAxis(local.maximum, halved)) / 2;
    if (halved == 0) first.maximum.x = second.minimum.x = middle;
    if (halved == 1) first.maximum.y = second.minimum.y = middle;
    if (halved == 2) first.maximum.z = second.minimum.z = middle;
    return TransformedBoxMeetsBox(first, matrix, cell, depth - 1) ||
           TransformedBoxMeetsBox(second, matrix, cell, depth - 1);
}

TRayGrid::TRayGrid(TSceneNode* node) : TFacetGrid(sizeof(RayGridItem)), fNode(node) {
    static_assert(sizeof(RayGridItem) % 4 == 0);
    fLock = NewCriticalSection();
}

TRayGrid::~TRayGrid() {
    // The base version is named so that no item's node is touched here, unlike in this class's own
    // Clear.
    TFacetGrid::Clear();
    DisposeCriticalSection(fLock);
}

int32_t TRayGrid::GetTraversalCount() const {
    return std::atomic_ref<const int32_t>(fTraversals).load(std::memory_order_relaxed);
}

void TRayGrid::Invalidate() {
    // Only the flag changes; the old items stay until the next Intersect sees it and gathers them
    // anew.
    std::atomic_ref<uint8_t>(fBuilt).store(0, std::memory_order_release);
}

bool TRayGrid::ItemHasOwnShading(TObjectNode* node) {
    TMaster* master = node->GetMaster();
    return master && master->HasOwnShading();
}

bool TRayGrid::HitNode(TSceneNode* node, const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    return NodeRayHit(node, ray, range, hit);
}

void TRayGrid::Clear() {
    for (int32_t i = 1; i <= GetItemCount(); ++i) {
        TSceneNode* node = reinterpret_cast<RayGridItem*>(GetItem(i))->node;
        if (node->GetKind() == kGroupNodeKind) {
            node->ReleaseCaches();
        } else if (node->GetKind() == kObjectNodeKind) {
            TMaster* geometry = static_cast<TObjectNode*>(node)->GetCurrentGeometry();
            if (geometry && geometry->IsSceneMaster()) {
                if (TSceneNode* root = static_cast<TScene*>(geometry)->GetTreeRoot()) root->ReleaseCaches();
                Failure(-1);
            }
            if (auto* primitive = dynamic_cast<TPrimitive*>(geometry)) ReleasePrimitiveRayData(primitive);
        }
    }
    TFacetGrid::Clear();
    std::atomic_ref<uint8_t>(fBuilt).store(0, std::memory_order_release);
}

void TRayGrid::BuildItems(uint8_t separateList) {
    TCondLock lock(fLock);
    // Another worker may have finished the same build while this one waited for the lock. A grid
    // built for the other list mode does not count and is gathered again.
    if (lock.LockAndTestByte(&fBuilt) && fBuiltSeparate == separateList) return;
    Clear();
    RayGridItem item;
    if (fNode->GetKind() == kObjectNodeKind) {
        item.node = fNode;
        item.global = fNode->GetGlobalMatrix();
        item.inverse.Invert(item.global);
        AddItem(&item);
    } else if (fNode->GetKind() == kGroupNodeKind) {
        TInstanceIterator it(fNode);
        while (it.Next()) {
            TObjectNode* object = it.GetObject();
            if (object->GetSubtype() != kPrimitiveInstanceSubtype) continue;
            item.node = object;
            item.global = it.GetGlobalMatrix();
            item.inverse.Invert(item.global);
            if (separateList && ItemHasOwnShading(object))
                AddSeparateItem(&item);
            else
                AddItem(&item);
        }
    }
    ComputeBounds();
    // Stored before the release of fBuilt, so a thread that reads fBuilt as 1 with acquire also
    // sees this mode and the finished items.
    std::atomic_ref<uint8_t>(fBuiltSeparate).store(separateList, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(fBuilt).store(1, std::memory_order_release);
}

void TRayGrid::GetItemBounds(const uint8_t* entry, BBox3& box) {
    const auto* item = reinterpret_cast<const RayGridItem*>(entry);
    BBox3 local;
    item->node->GetBoundingBox(local, 0);
    box.SetEmpty();
    if (!local.IsEmpty()) box = TransformBoxCorners(local, item->global);
}

bool TRayGrid::ItemInBox(const uint8_t* entry, const BBox3& cell) {
    const auto* item = reinterpret_cast<const RayGridItem*>(entry);
    BBox3 local;
    item->node->GetBoundingBox(local, 0);
    if (local.IsEmpty()) return false;
    // Testing the mapped box itself, not its axis-aligned world bounds, keeps a long rotated item
    // out of many cells it does not reach.
    return TransformedBoxMeetsBox(local, item->global, cell, 12);
}

bool TRayGrid::IntersectItem(const uint8_t* entry, const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    const auto* item = reinterpret_cast<const RayGridItem*>(entry);
    TSceneNode* node = item->node;
    if (range.nodeFilter && range.nodeFilter(node) == 0) return false;

    // Re-centre the ray on the point nearest the item's origin, to keep single precision
    // accurate far from the world origin.
    const Vector3 translation = item->global.translation;
    const float lengthSquared = ray.direction.LengthSquared();
    // For origin x = -1000, direction x = 1 and an item at 0, s is 1000 and the shifted origin is
    // 0. A local hit at t = -1 becomes t = 999 in the caller's terms. A zero direction keeps s at
    // 0 and avoids the division.
    const float s =
        lengthSquared > 0
            ? -DotProduct3(SubtractVector3(ray.origin, translation), ray.direction) / lengthSquared
            : 0;
    const Vector3 shifted = AddVector3(ray.origin, ray.direction.Scaled(s));
    // HitNode narrows this copy, so the caller's range is unchanged and the caller must narrow it
    // from hit.t.
    RayRange local = range;
    local.minimum = range.minimum - s + kRayGridNudge;
    local.maximum = range.maximum - s;
    RayQuery localRay = ray;
    // Shifted by the same s as t, so that t minus detailOffset keeps its value.
    localRay.detailOffset = ray.detailOffset - s;
    // Left unnormalised on purpose: t then means the same in the node's frame and in the world.
    localRay.direction = item->inverse.TransformVector(ray.direction);
    localRay.origin = item->inverse.TransformVector(SubtractVector3(shifted, translation));

    if (!range.separateList) {
        BBox3 box;
        node->GetBoundingBox(box, 0);
        if (!SegmentOverlapsNodeBox(box, localRay.origin, localRay.direction, local.minimum, local.maximum))
            return false;
    }
    if (!HitNode(node, localRay, local, hit)) return false;
    // Must come before s is added back, since the shifted origin goes with the local t.
    hit.point = AddVector3(shifted, ray.direction.Scaled(hit.t));
    hit.t += s;
    hit.objectToWorld = item->global;
    hit.worldToObject = item->inverse;
    hit.nodeInterface = node->GetExtensionInterface();
    return true;
}

bool TRayGrid::Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    if (!std::atomic_ref<uint8_t>(fBuilt).load(std::memory_order_acquire) ||
        std::atomic_ref<uint8_t>(fBuiltSeparate).load(std::memory_order_relaxed) != range.separateList)
        BuildItems(range.separateList);

    bool separateHit = false;
    RayHitRecord best;
    const int32_t separateCount = GetSeparateItemCount();
    if (separateCount > 0) {
        RayHitRecord working = hit;
        float closest = range.maximum;
        for (int32_t i = 1; i <= separateCount; ++i) {
            RayRange copy = range;
            copy.maximum = closest;
            // Tests write into the working record, so a later miss cannot spoil the best hit.
            if (IntersectItem(GetSeparateItem(i), ray, copy, working) && working.t <= closest) {
                closest = working.t;
                best = working;
                separateHit = true;
            }
        }
        // A grid item must now be nearer by the nudge to win. With a separate hit at t = 10 the
        // maximum becomes 9.99609375, so a grid hit at 9.998 is refused and the separate one
        // stands.
        if (separateHit) range.maximum = closest - kRayGridNudge;
    }

    bool gridHit;
    // A single item is tested directly, without walking cells or counting a traversal.
    if (GetItemCount() == 1) {
        gridHit = IntersectItem(GetItem(1), ray, range, hit);
        if (gridHit) range.maximum = hit.t;
    } else {
        std::atomic_ref<int32_t>(fTraversals).fetch_add(1, std::memory_order_relaxed);
        gridHit = TFacetGrid::Intersect(ray, range, hit);
    }
    // The failed grid search may have altered the record, so the separate hit is copied back whole
    // and the maximum returns to its exact t, without the nudge.
    if (!gridHit && separateHit) {
        hit = best;
        range.maximum = best.t;
    }
    return gridHit || separateHit;
}
