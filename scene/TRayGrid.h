// scene/TRayGrid.h - the ray-intersection grid of a scene node: a uniform grid over the
// primitive instances of the node's subtree, built lazily and shared by render worker threads.
//
// FIXME: least form until ray grids are built: a grid belongs to its node and every ray misses.
#pragma once

class TSceneNode;
struct RayQuery;
struct RayRange;
struct RayHitRecord;

class TRayGrid {
public:
    explicit TRayGrid(TSceneNode* node) : fNode(node) {}
    virtual ~TRayGrid() = default;
    TRayGrid(const TRayGrid&) = delete;
    TRayGrid& operator=(const TRayGrid&) = delete;

    /// Whether the ray meets an item within the range; the range's maximum narrows to the hit.
    bool Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// The items must be gathered again before the next traversal.
    void Invalidate();
    /// Frees the cells and empties the item arrays.
    void Clear();

    TSceneNode* GetNode() const { return fNode; }

private:
    TSceneNode* fNode;
};
