// modelers/freeform/TMeshCachingPrimitive.h - a primitive whose geometry is built on demand as a
// list of sub-primitives and kept until the shape changes.
//
// The derived class builds the list in `BuildMesh`; the base answers the box, the UV spaces and
// the tessellation from the entries (each entry one UV space). The build may be asked for from the
// main loop, cooperative threads and render workers at once:
//   - callers that walk the entries hold the cache shared; a build and a drop hold it exclusive,
//     so no entry is released while another caller walks the list;
//   - a dirty cache is built once however many callers ask (the dirty flag is tested without
//     and again with the exclusive hold); a failed build leaves the object dirty and empty;
//   - a drop reached from inside the build (on the building thread) does not wait for itself;
//   - waiting on the main operating-system thread yields the cooperative thread between short
//     waits on the lock; other threads block on it. No caller spins.
// The bounds are cached under their own lock, which is taken before the cache, never after.
#pragma once

#include "scene/TPrimitive.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TMeshCachingPrimitive : public TPrimitive {
public:
    /// Empty cache and bounds, both dirty; a default shading element with mapping mode 0 (the
    /// object's own UV spaces).
    TMeshCachingPrimitive();
    /// Releases every entry.
    ~TMeshCachingPrimitive() override;

    /// The box of every entry's box (axes on which the maximum lies below the minimum set to 0),
    /// built when needed and cached until the next drop; empty without entries. A failure of the
    /// build passes on and leaves the bounds dirty.
    void GetBoundingBox(BBox3& box) override;
    /// Waits until no other caller walks the entries, releases them, marks mesh and bounds dirty,
    /// then drops the primitive's facets. From inside the build it does not wait.
    void DropFacets() override;
    /// Index in 0..count - 1: the entry's first UV space with id `index`; index 0 without
    /// entries: (0, 0)-(1, 1); any other index: id -1.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    /// The number of entries.
    int32_t GetNbrUVSpace() override;
    /// The entries' tessellations at the tolerance, merged in list order.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;
    /// `BuildMeshRecord`.
    void TessellateLevel(int32_t level, MeshRecord& mesh) override;
    /// The indexed mesh of every entry at `level`, merged in list order into `out`
    /// (`MergeMeshRecords`: indices offset by the vertices already there); the cache is built
    /// first. Failures pass on.
    void BuildMeshRecord(int32_t level, MeshRecord& out);

    /// The build, called with the cache held exclusively: a derived build fills the list
    /// (`ClearCache`, `AppendCacheEntry`) and ends by calling this base, which clears the dirty
    /// flag and marks the bounds dirty, answering true; false when the mesh was not dirty.
    virtual bool BuildMesh();

    /// Builds the cache when it is dirty; a failure of the build passes on (object left dirty and
    /// empty). Any thread.
    void EnsureMesh();
    /// Releases every entry (called at the start of a build).
    void ClearCache();
    /// Copies the master data into `target` and gives it a clone (mode passed on) of every entry
    /// in order in place of its own.
    void CopyCacheTo(int16_t mode, TMaster* target);
    /// Whether the cache must be built before use.
    bool IsMeshDirty() const { return fMeshDirty.load(std::memory_order_acquire); }
    /// The number of entries (for inspection; the list may change unless the caller holds it).
    int32_t GetCacheCount();
    /// Entry `index` (0-based; null outside), for the build and for inspection: the entry is only
    /// valid while the cache is not dropped.
    TPrimitive* GetCacheEntry(int32_t index);

protected:
    /// Appends `entry`, taking over the caller's reference. For builds.
    void AppendCacheEntry(TPrimitive* entry);

private:
    class ExclusiveHold;
    class SharedHold;

    /// Releases every entry; the caller holds the cache exclusively.
    void ReleaseEntries();
    /// Waits on the hold state (`lock` held) until `ready` answers true: in short slices between
    /// which the cooperative threads run on the main thread, blocking elsewhere.
    template <class Ready>
    void WaitForHold(std::unique_lock<std::mutex>& lock, Ready&& ready);
    /// Calls `walk` with every entry while holding the cache shared and built.
    template <class Walk>
    void WalkEntries(Walk&& walk);
    /// The meshes `tessellate` makes of every entry, merged in list order into `mesh`.
    template <class Tessellate>
    void MergeEntryMeshes(MeshRecord& mesh, Tessellate&& tessellate);

    std::vector<TPrimitive*> fCacheList;
    /// The hold on the cache: the walkers holding it shared, whether it is held exclusively and
    /// how many exclusive askers wait (new walkers wait behind them). Guarded by `fHoldLock`, which
    /// is never kept across a wait; changes wake `fHoldChanged`.
    std::mutex fHoldLock;
    std::condition_variable fHoldChanged;
    int32_t fWalkers = 0;
    int32_t fExclusiveWaiting = 0;
    bool fExclusive = false;
    /// The thread running `BuildMesh` (none otherwise): its drops and clears need no lock.
    std::atomic<std::thread::id> fBuilder{};
    std::atomic<uint8_t> fMeshDirty{1};
    std::atomic<uint8_t> fBoundsDirty{1};
    /// Recursive like the program's critical sections: cooperative threads share the main
    /// operating-system thread.
    std::recursive_mutex fBoundsLock;
    BBox3 fBounds;
};
