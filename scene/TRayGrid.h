// scene/TRayGrid.h - the ray-intersection grid of a scene node: a uniform grid over the
// primitive instances of the node's subtree, each with its global matrix and the inverse,
// built lazily and shared by render worker threads.
#pragma once

#include "scene/TFacetGrid.h"

#include <cstdint>

class TCriticalSection;
class TObjectNode;
class TSceneNode;

/// An item of a node grid: the node, its global matrix and the inverse.
struct RayGridItem {
    TSceneNode* node = nullptr;
    AffineMatrix global;
    AffineMatrix inverse;
};

/// Whether the ray meets the node's geometry, the ray given in the node's own frame: an object
/// node asks the master it renders (a scene master raises -1), a group node its ray grid; other
/// kinds miss.
bool NodeRayHit(TSceneNode* node, const RayQuery& ray, RayRange& range, RayHitRecord& hit);

class TRayGrid : public TFacetGrid {
public:
    /// The grid of `node` (not owned), nothing gathered yet.
    explicit TRayGrid(TSceneNode* node);
    ~TRayGrid() override;

    /// Whether the ray (world) meets an item within the range: the separate items first, then
    /// the grid. The range's maximum narrows to the hit; the record holds the world hit point,
    /// the node's interface object and its matrices. Any thread.
    bool Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// The items must be gathered again before the next traversal.
    void Invalidate();
    /// Releases the ray data of every item's node, then frees the cells and empties the items.
    void Clear() override;

    bool IntersectItem(const uint8_t* item, const RayQuery& ray, RayRange& range, RayHitRecord& hit) override;
    void GetItemBounds(const uint8_t* item, BBox3& box) override;
    bool ItemInBox(const uint8_t* item, const BBox3& box) override;

    TSceneNode* GetNode() const { return fNode; }
    /// How many queries walked the cells.
    int32_t GetTraversalCount() const;

protected:
    /// The test of one item's node with the ray in the node's frame; `NodeRayHit` here.
    virtual bool HitNode(TSceneNode* node, const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// Whether the node's master has its own shading (separate-list mode).
    virtual bool ItemHasOwnShading(TObjectNode* node);

private:
    void BuildItems(uint8_t separateList);

    uint8_t fBuilt = 0;
    /// The separate-list byte of the request the items were gathered for.
    uint8_t fBuiltSeparate = 0;
    TCriticalSection* fLock = nullptr;
    int32_t fTraversals = 0;
    TSceneNode* fNode;
};

/// Whether the segment p + t * v, t in minimum..maximum, has a part inside the box.
bool SegmentOverlapsNodeBox(const BBox3& box, Vector3 p, Vector3 v, float minimum, float maximum);
/// Whether the box mapped by the matrix may meet `cell`, halving the box down to `depth`
/// levels; never false for boxes that meet.
bool TransformedBoxMeetsBox(const BBox3& local, const AffineMatrix& matrix, const BBox3& cell, int32_t depth);
