// scene/TFacetGrid.h - a uniform grid of items (triangles, node instances) walked cell by cell
// along a ray to find the first hit.
//
// Items are copied into an array (each followed by its 0-based number); the bounds and the
// cells are built lazily on the first traversal, each once under its own lock with the flag
// tested before and again under the lock, so render worker threads may query one grid at once.
// Each thread keeps its own mark table per grid, so that an item listed in several cells is
// tested once per ray without locking during the walk. Adding items and clearing belong to one
// thread while no traversal runs (`Clear` waits for running ones).
#pragma once

#include "foundation/TDynamicArray.h"
#include "interfaces/BBox.h"
#include "interfaces/RayHit.h"

#include <atomic>
#include <cstdint>

class TCriticalSection;
class TPointerList;

class TFacetGrid {
public:
    /// A grid of items of `itemSize` bytes; no items, bounds stale.
    explicit TFacetGrid(int16_t itemSize);
    virtual ~TFacetGrid();
    TFacetGrid(const TFacetGrid&) = delete;
    TFacetGrid& operator=(const TFacetGrid&) = delete;

    // Item operations, in slot order --------------------------------------------------------
    /// Waits until no traversal or build runs, frees the calling thread's mark table and the
    /// cells, marks the cells to build and the bounds stale, and empties both item arrays.
    virtual void Clear();
    /// Whether the ray meets the item within the range; a hit narrows nothing itself but fills
    /// `hit` (t, facet, weights, finisher) and answers true.
    virtual bool IntersectItem(const uint8_t* item, const RayQuery& ray, RayRange& range,
                               RayHitRecord& hit) = 0;
    /// When stale: the union of the item boxes (empty ones left out), from the empty box.
    virtual void ComputeBounds();
    /// The item's box.
    virtual void GetItemBounds(const uint8_t* item, BBox3& box) = 0;
    /// Whether the item may meet the box; true in the base.
    virtual bool ItemInBox(const uint8_t* item, const BBox3& box);
    /// Called with the detail wanted at the ray's entry into the grid; nothing in the base.
    virtual void PrepareForDetail(float detail);

    // Queries --------------------------------------------------------------------------------
    /// The first hit within the range: the range's maximum narrows to it and `hit` holds it.
    bool Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit);
    /// Tests every item in order with the range, narrowing its maximum to each hit.
    bool IntersectAll(const RayQuery& ray, RayRange& range, RayHitRecord& hit);

    // Building -------------------------------------------------------------------------------
    /// Appends a copy of the item (item size bytes) with its number; the cells and the bounds
    /// must be made again.
    void AddItem(const void* item);
    /// Appends a copy to the separate array (not placed in cells).
    void AddSeparateItem(const void* item);
    /// Waits until no traversal or build runs and frees the cells; the items stay.
    void Reset();
    /// Sizes the grid from the item count (or the level override) and the current bounds and
    /// fills the cells. A failure frees the cells, leaves them to build and passes on.
    void Build();

    /// -1 sizes the grid by the item count; 0 and more fix the level of every axis.
    void SetLevelOverride(int16_t level) { fLevelOverride = level; }
    /// Replaces the bounds (they are no longer stale).
    void SetBounds(const BBox3& bounds);

    int32_t GetItemCount() const { return fItems.Count(); }
    int32_t GetSeparateItemCount() const { return fSeparateItems.Count(); }
    /// Item i (1-based) of the grid array or of the separate array.
    uint8_t* GetItem(int32_t i) const { return fItems.Get(i); }
    uint8_t* GetSeparateItem(int32_t i) const { return fSeparateItems.Get(i); }
    const BBox3& GetBounds() const { return fBounds; }
    int32_t GetCellsPerAxis(int axis) const { return fCells[axis]; }
    int32_t GetLevel(int axis) const { return fLevel[axis]; }
    Vector3 GetCellSize() const { return fCellSize; }
    /// The number of the item's entries over all cells (0 without a cell table).
    int32_t CountCellEntries() const;
    /// Whether the cells are still to be built.
    bool NeedsBuild() const;

protected:
    /// The calling thread's mark table of this grid, advanced to the next ray: at least one
    /// byte per item; bytes equal to the answered counter are marked for this ray.
    uint8_t* NextMarkTable(uint8_t& counter);
    void MarkBoundsStale();
    bool BoundsStale() const;
    int16_t GetItemSize() const { return fItemSize; }

public:
    /// Counts the traversals and builds running on a grid. The count is kept in stripes on
    /// separate cache lines, each thread using its own, so that threads tracing rays through one
    /// grid do not all write one counter.
    class RunningCount {
    public:
        /// The calling thread's stripe; `Leave` on the same thread takes it back.
        void Enter();
        void Leave();
        /// No traversal or build runs.
        bool IsIdle() const;

    private:
        static constexpr int kStripes = 8;
        struct alignas(64) Stripe {
            std::atomic<int32_t> count{0};
        };
        Stripe fStripes[kStripes];
    };

protected:
    RunningCount fRunning;

private:
    void ComputeBoundsLocked();
    void BuildLocked();
    void FreeCells();
    void WaitUntilIdle();
    void FreeOwnMarkTable();
    bool TraverseCells(const RayQuery& ray, RayRange& range, RayHitRecord& hit, float entry);

    Vector3 fMinimum;
    int32_t fCells[3] = {1, 1, 1};
    int32_t fLevel[3] = {0, 0, 0};
    Vector3 fCellSize;
    Vector3 fMaximum;
    TPointerList** fCellTable = nullptr;
    int16_t fLevelOverride = -1;
    uint8_t fBoundsStale = 1;
    TCriticalSection* fBoundsLock = nullptr;
    BBox3 fBounds;
    TDynamicArray fItems;
    TDynamicArray fSeparateItems;
    /// Names this grid's mark tables in every thread (never reused).
    uint64_t fMarkKey;
    uint8_t fNeedsBuild = 1;
    TCriticalSection* fBuildLock = nullptr;
    int16_t fItemSize;
};
