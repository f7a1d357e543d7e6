// imaging/TTileMemoryManager.h - the program-wide manager of tile stores and the memory figures
// it works from.
//
// The manager knows every store made with it, keeps a reserve of free memory and answers the
// allocator's low-memory callback by purging resident page buffers round-robin across stores.
// The free-memory figure is our own: the stand-in's page-file figure, or, when a budget is set
// (tests, benchmarks), the budget less the page buffers in use.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>

class TTileStore;

/// Free page-file bytes: with a budget set, the budget less the bytes of page buffers in use
/// (0 when they exceed it); otherwise the available page file of `GlobalMemoryStatus`, sampled
/// at most every 20 ms and corrected meanwhile by the page buffers allocated and freed. Never
/// negative, also on 64-bit (at most 0x7FFFFFFF).
uint64_t FreePageFileBytes();
/// True when `bytes` is below `FreePageFileBytes`. Otherwise, without a budget, a trial global
/// allocation of that size decides (freed at once); with a budget, false.
bool IsMemoryAvailable(uint64_t bytes);
/// Sets the budget of page-buffer memory that `FreePageFileBytes` answers from.
void SetTileMemoryBudget(uint64_t bytes);
/// Back to the system's figure.
void ClearTileMemoryBudget();
/// Bytes of page buffers (store pages and single-block images) currently allocated.
uint64_t PageBytesInUse();

/// A page buffer from global memory, counted in `PageBytesInUse`; -108 when refused.
void* AllocPageBuffer(int32_t bytes);
/// Frees a buffer of `AllocPageBuffer` of that size; null is ignored.
void FreePageBuffer(void* buffer, int32_t bytes);

/// The allocator's low-memory callback (context: the manager). Answers 0 (keep the block),
/// 1 (retry) or 2 (give up). Does nothing once its manager is gone.
int TileLowMemoryHandler(void* block, size_t size, void* manager);

/// While alive, marks that a page is being written to a scratch file: the low-memory handler
/// keeps new blocks and purges nothing meanwhile (the write may allocate).
class TScratchWriteScope {
public:
    TScratchWriteScope();
    ~TScratchWriteScope();
    TScratchWriteScope(const TScratchWriteScope&) = delete;
    TScratchWriteScope& operator=(const TScratchWriteScope&) = delete;
};

/// One per program: owns the stores registered with it.
class TTileMemoryManager {
public:
    static constexpr uint32_t kReserve = 0x200000;

    /// Keeps the scratch-file base name (reduced to letters, digits, '-' and '_'; "TessTile"
    /// when nothing is left) and installs `TileLowMemoryHandler` with this manager.
    explicit TTileMemoryManager(const char* baseName);
    /// Deletes every store still registered, last first; the handler then finds no manager.
    ~TTileMemoryManager();
    TTileMemoryManager(const TTileMemoryManager&) = delete;
    TTileMemoryManager& operator=(const TTileMemoryManager&) = delete;

    void AddStore(TTileStore* store);
    void RemoveStore(TTileStore* store);
    int32_t CountStores() const { return fStores.Count(); }
    TTileStore* GetStore(int32_t index) const { return static_cast<TTileStore*>(fStores.At(index)); }

    /// `FreePageFileBytes` >= bytes + the reserve.
    bool CanAllocate(uint64_t bytes) const;
    /// Not `IsMemoryAvailable` (the reserve).
    bool IsLowOnMemory() const;
    /// Asks the stores, from the cursor round-robin and skipping `excluded`, to release one
    /// buffer; answers the page size of the first that did (the cursor stays on it), else 0.
    int32_t PurgeOne(TTileStore* excluded);
    /// Purges until `CanAllocate(bytes)` holds or nothing more can be purged; adds each purged
    /// page size to `freed` when given. Answers `CanAllocate(bytes)`.
    bool MakeRoomFor(TTileStore* excluded, uint64_t bytes, uint64_t* freed);
    /// Purges while low on memory; false when nothing more could be purged.
    bool EnsureReserve();
    /// `TTileStore::SetFolder` on every store.
    void SetScratchFolder(const TString& folder);
    /// Deletes the scratch files of this base name in `folder` (the temporary folder when empty)
    /// that no running program holds: those a crashed or killed run left. Called at start-up,
    /// before the first store makes its file. Answers the number deleted.
    int RemoveAbandonedScratchFiles(const TString& folder) const;
    /// Visits every store with an operation that has no effect.
    void VisitStores();
    const TString255& GetBaseName() const { return fBaseName; }
    /// The 1-based purge cursor.
    int32_t GetPurgeCursor() const { return fCursor; }

private:
    uint32_t fReserve = kReserve;
    TPointerList fStores;
    int32_t fCursor = 1;
    TString255 fBaseName;
};
