// modelers/freeform/TMeshCachingPrimitive.cpp - the cached sub-primitive list and its locking.
#include "modelers/freeform/TMeshCachingPrimitive.h"

#include "interfaces/FacetRecord.h"
#include "scene/TShadingElement.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"

#include <chrono>

namespace {

// How long the main thread waits for the cache before it lets the cooperative threads run; one
// of them may hold the cache and needs the main thread to go on.
constexpr std::chrono::milliseconds kMainThreadWaitSlice{2};

bool IsBuildingThread(const std::atomic<std::thread::id>& builder) {
    return builder.load(std::memory_order_acquire) == std::this_thread::get_id();
}

} // namespace

template <class Ready>
void TMeshCachingPrimitive::WaitForHold(std::unique_lock<std::mutex>& lock, Ready&& ready) {
    if (!IsMainOSThread()) {
        fHoldChanged.wait(lock, ready);
        return;
    }
    while (!fHoldChanged.wait_for(lock, kMainThreadWaitSlice, ready)) {
        lock.unlock();
        CoYield(0);
        lock.lock();
    }
}

// Holds the cache exclusively for a build, a drop or a clear. While it waits, walkers that
// arrive later wait behind it, so a steady stream of walkers cannot starve a drop. On the
// building thread, which holds the cache already, it takes nothing.
class TMeshCachingPrimitive::ExclusiveHold {
public:
    explicit ExclusiveHold(TMeshCachingPrimitive& owner) : fOwner(owner) {
        if (IsBuildingThread(owner.fBuilder)) return;
        std::unique_lock<std::mutex> lock(owner.fHoldLock);
        ++owner.fExclusiveWaiting;
        struct WaitingMark {
            TMeshCachingPrimitive& owner;
            ~WaitingMark() {
                // Walkers held back by this asker may go on once it holds or gives up.
                if (--owner.fExclusiveWaiting == 0) owner.fHoldChanged.notify_all();
            }
        } mark{owner};
        owner.WaitForHold(lock, [&] { return !owner.fExclusive && owner.fWalkers == 0; });
        owner.fExclusive = true;
        fHeld = true;
    }
    ~ExclusiveHold() {
        if (!fHeld) return;
        {
            std::lock_guard<std::mutex> lock(fOwner.fHoldLock);
            fOwner.fExclusive = false;
        }
        fOwner.fHoldChanged.notify_all();
    }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

    /// Whether the hold was taken here (false on the building thread).
    bool IsOwn() const { return fHeld; }

private:
    TMeshCachingPrimitive& fOwner;
    bool fHeld = false;
};

// Holds the cache shared while its entries are walked; waits behind exclusive askers. On the
// building thread it takes nothing.
class TMeshCachingPrimitive::SharedHold {
public:
    explicit SharedHold(TMeshCachingPrimitive& owner) : fOwner(owner) {
        if (IsBuildingThread(owner.fBuilder)) return;
        std::unique_lock<std::mutex> lock(owner.fHoldLock);
        owner.WaitForHold(lock, [&] { return !owner.fExclusive && owner.fExclusiveWaiting == 0; });
        ++owner.fWalkers;
        fHeld = true;
    }
    ~SharedHold() {
        if (!fHeld) return;
        bool last;
        {
            std::lock_guard<std::mutex> lock(fOwner.fHoldLock);
            last = --fOwner.fWalkers == 0;
        }
        if (last) fOwner.fHoldChanged.notify_all();
    }
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;

private:
    TMeshCachingPrimitive& fOwner;
    bool fHeld = false;
};

TMeshCachingPrimitive::TMeshCachingPrimitive() {
    // The default shading asks for the UV spaces, which builds with this base's build: the
    // object is made dirty again afterwards.
    CreateDefaultShading();
    if (TShadingElement* shading = GetShading()) shading->SetMappingKind(0);
    fMeshDirty.store(1, std::memory_order_release);
    fBoundsDirty.store(1, std::memory_order_release);
}

TMeshCachingPrimitive::~TMeshCachingPrimitive() {
    ReleaseEntries();
}

void TMeshCachingPrimitive::ReleaseEntries() {
    std::vector<TPrimitive*> entries;
    entries.swap(fCacheList);
    for (TPrimitive* entry : entries) entry->ComponentRelease();
}

void TMeshCachingPrimitive::AppendCacheEntry(TPrimitive* entry) {
    fCacheList.push_back(entry);
}

void TMeshCachingPrimitive::ClearCache() {
    ExclusiveHold hold(*this);
    ReleaseEntries();
}

bool TMeshCachingPrimitive::BuildMesh() {
    if (!fMeshDirty.load(std::memory_order_acquire)) return false;
    fMeshDirty.store(0, std::memory_order_release);
    fBoundsDirty.store(1, std::memory_order_release);
    return true;
}

void TMeshCachingPrimitive::EnsureMesh() {
    if (!IsMeshDirty()) return;
    ExclusiveHold hold(*this);
    // Asked again from inside the build: the build in progress answers.
    if (!hold.IsOwn()) return;
    if (!IsMeshDirty()) return;
    // While the build runs, drops and clears it reaches on this thread need no hold.
    struct BuilderMark {
        std::atomic<std::thread::id>& builder;
        ~BuilderMark() { builder.store(std::thread::id(), std::memory_order_release); }
    } mark{fBuilder};
    fBuilder.store(std::this_thread::get_id(), std::memory_order_release);
    TFailureFrame frame;
    try {
        BuildMesh();
        frame.Remove();
    } catch (const TFailure& failure) { // no half-built entries stay; the next use builds again
        ReleaseEntries();
        fMeshDirty.store(1, std::memory_order_release);
        Failure(failure.Number(), failure.Message());
    }
}

template <class Walk>
void TMeshCachingPrimitive::WalkEntries(Walk&& walk) {
    // A drop may come between the build and the hold: build again until the hold finds it built.
    for (;;) {
        EnsureMesh();
        SharedHold hold(*this);
        if (IsMeshDirty() && !IsBuildingThread(fBuilder)) continue;
        for (TPrimitive* entry : fCacheList) walk(*entry);
        return;
    }
}

int32_t TMeshCachingPrimitive::GetCacheCount() {
    SharedHold hold(*this);
    return static_cast<int32_t>(fCacheList.size());
}

TPrimitive* TMeshCachingPrimitive::GetCacheEntry(int32_t index) {
    SharedHold hold(*this);
    if (index < 0 || index >= static_cast<int32_t>(fCacheList.size())) return nullptr;
    return fCacheList[static_cast<size_t>(index)];
}

void TMeshCachingPrimitive::GetBoundingBox(BBox3& box) {
    Prepare();
    std::lock_guard<std::recursive_mutex> lock(fBoundsLock);
    // The flag is cleared before the walk: a drop on another thread while it runs sets it again,
    // and the bounds are walked anew instead of being kept as clean.
    while (fBoundsDirty.exchange(0, std::memory_order_acq_rel)) {
        // A walk that fails leaves them dirty.
        struct DirtyUnlessWalked {
            std::atomic<uint8_t>& flag;
            bool walked = false;
            ~DirtyUnlessWalked() {
                if (!walked) flag.store(1, std::memory_order_release);
            }
        } mark{fBoundsDirty};
        BBox3 bounds;
        WalkEntries([&](TPrimitive& entry) {
            BBox3 part;
            entry.GetBoundingBox(part);
            // An entry with nothing in it (a cap of an empty outline) answers the empty box,
            // whose corners would span +-32767: including it changes nothing.
            bounds.Include(part);
        });
        bounds.ClearInvertedAxes();
        fBounds = bounds;
        mark.walked = true;
    }
    box = fBounds;
}

void TMeshCachingPrimitive::DropFacets() {
    {
        ExclusiveHold hold(*this);
        ReleaseEntries();
        fMeshDirty.store(1, std::memory_order_release);
        fBoundsDirty.store(1, std::memory_order_release);
    }
    TPrimitive::DropFacets();
}

void TMeshCachingPrimitive::GetUVSpace(int32_t index, UVSpaceRecord& space) {
    Prepare();
    bool found = false;
    int32_t count = 0;
    WalkEntries([&](TPrimitive& entry) {
        if (count++ != index) return;
        entry.GetUVSpace(0, space);
        space.id = index;
        found = true;
    });
    if (found) return;
    if (index == 0 && count == 0) {
        TPrimitive::GetUVSpace(0, space);
        return;
    }
    space.id = -1;
}

int32_t TMeshCachingPrimitive::GetNbrUVSpace() {
    Prepare();
    int32_t count = 0;
    WalkEntries([&](TPrimitive&) { ++count; });
    return count;
}

template <class Tessellate>
void TMeshCachingPrimitive::MergeEntryMeshes(MeshRecord& mesh, Tessellate&& tessellate) {
    Prepare();
    MeshRecord merged;
    try {
        WalkEntries([&](TPrimitive& entry) {
            MeshRecord part;
            try {
                tessellate(entry, part);
                MergeMeshRecords(merged, part, merged);
            } catch (...) { // the part's blocks are ours until merged
                FreeMeshRecord(part);
                throw;
            }
            FreeMeshRecord(part);
        });
    } catch (...) { // nothing half-joined reaches the caller
        FreeMeshRecord(merged);
        throw;
    }
    mesh = merged;
}

void TMeshCachingPrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    MergeEntryMeshes(mesh, [&](TPrimitive& entry, MeshRecord& part) { entry.TessellateAtTolerance(tolerance, part); });
}

void TMeshCachingPrimitive::TessellateLevel(int32_t level, MeshRecord& mesh) {
    BuildMeshRecord(level, mesh);
}

void TMeshCachingPrimitive::BuildMeshRecord(int32_t level, MeshRecord& out) {
    MergeEntryMeshes(out, [&](TPrimitive& entry, MeshRecord& part) { entry.TessellateLevel(level, part); });
}

void TMeshCachingPrimitive::CopyCacheTo(int16_t mode, TMaster* target) {
    CopyBaseTo(mode, target);
    auto* other = static_cast<TMeshCachingPrimitive*>(target);
    {
        ExclusiveHold hold(*other);
        other->ReleaseEntries();
    }
    WalkEntries([&](TPrimitive& entry) {
        auto* copy = static_cast<TPrimitive*>(entry.Clone(mode));
        ExclusiveHold hold(*other);
        other->fCacheList.push_back(copy);
    });
}
