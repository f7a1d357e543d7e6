// imaging/TTileStore.h - a pool of equal page buffers, its resident tiles in least-recently-used
// order and the scratch file they page to.
//
// A store with a manager makes a scratch file of page-size slots (no header; slot i at byte
// i x page size), tracked by a slot map that grows 32 slots at a time. A store without one (or
// whose scratch-file counter ran out) has no scratch file and never pages out a dirty tile.
//
// The least-recently-used order is kept in use stamps rather than by moving list entries: every
// use of a resident tile gives it the store's next stamp, without the store's lock, so render
// threads sampling one image do not queue on the store. The list is put in stamp order under
// the lock whenever the store must choose a tile to give up.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "imaging/detail/ScratchFile.h"

#include <atomic>
#include <cstdint>

class TCriticalSection;
class TTile;
class TTiledImage;
class TTileMemoryManager;

class TTileStore {
public:
    /// Scratch-file names end in a counter that starts at 1; past this no file is made.
    static constexpr int32_t kLastScratchNumber = 9999999;

    /// Allocates `poolSize` page buffers and, with a manager, registers with it and makes the
    /// scratch file in `folder` (the system's temporary folder when empty). A failure frees
    /// what was made and is raised again.
    TTileStore(TTileMemoryManager* manager, const TString& folder, int16_t poolSize, int16_t maximum,
               int32_t pageSize);
    /// Page size tile height x (depth / 8) x tile width (meant for depths of 8 and up).
    TTileStore(TTileMemoryManager* manager, const TString& folder, int16_t poolSize, int16_t maximum,
               int32_t tileWidth, int32_t tileHeight, int16_t depth);
    /// Deletes every image still registered, frees the buffers, leaves the manager and deletes
    /// the scratch file.
    ~TTileStore();
    TTileStore(const TTileStore&) = delete;
    TTileStore& operator=(const TTileStore&) = delete;

    /// The image records the store; it moves to the end of the image list. -5 for null.
    void AddImage(TTiledImage* image);
    void RemoveImage(TTiledImage* image);
    int32_t CountImages() const { return fImages.Count(); }

    /// A page buffer for a tile being loaded: a free one, else a new one while memory allows
    /// and the maximum is not reached, else the buffer of the least recently used unlocked
    /// tile (paged out). -108 when there is none.
    void* TakeBuffer();
    /// Takes back the buffer of a tile whose flags were cleared: kept as a free buffer up to the
    /// pool size, freed beyond it.
    void ReturnBuffer(TTile* tile);
    /// Makes the tile the most recently used. A tile already in the resident list only takes a
    /// new use stamp (lock-free, any thread); one not yet listed is appended under the lock,
    /// unless it lost its page buffer meanwhile.
    void Touch(TTile* tile);
    /// Above the pool size: pages out the least recently used unlocked tile (or free buffer)
    /// and frees its buffer; answers whether it did.
    bool ReleaseOneBuffer();
    /// The least recently used entry that can be locked at this moment (it is unlocked again).
    /// Without a scratch file dirty tiles are passed over. Null when none. Puts the resident
    /// list in use order first.
    TTile* FindUnlockedTile();

    /// Reads one page at a byte offset of the scratch file.
    void ReadPage(void* buffer, int64_t offset);
    /// Writes one page at `offset`, taking a free slot first when it is -1.
    void WritePage(const void* buffer, int64_t& offset);
    /// Marks the tile's slot free.
    void FreeSlot(TTile* tile);

    /// Where a later scratch file would be made (an existing one stays).
    void SetFolder(const TString& folder);

    TTileMemoryManager* GetManager() const { return fManager; }
    int32_t GetPageSize() const { return fPageSize; }
    int16_t GetPoolSize() const { return fPoolSize; }
    int16_t GetMaximum() const { return fMaximum; }
    int32_t CountResident() const { return fResident.Count(); }
    /// Entry `index` (1-based) of the resident list: in use order as of the last choice of a
    /// tile to give up, later uses not yet counted.
    TTile* GetResident(int32_t index) const { return static_cast<TTile*>(fResident.At(index)); }
    bool HasScratchFile() const { return fScratch.IsOpen(); }
    const char* GetScratchPath() const { return fScratch.Path(); }
    int32_t GetSlotMapLength() const { return fSlotMapLength; }
    /// Slots in use in the scratch file.
    int32_t CountUsedSlots() const;

    /// The next scratch-file number (tests set it to reach the end of the numbers).
    static int32_t GetScratchCounter();
    static void SetScratchCounter(int32_t value);

private:
    void Construct();
    void FreeEverything();
    void MakeScratchFile();
    void* NewPageBuffer();
    /// The next use stamp (never 0).
    uint64_t NextStamp() { return fUseClock.fetch_add(1, std::memory_order_relaxed) + 1; }
    /// Appends an entry as the most recently used, or takes it out of the list (lock held).
    void Enlist(TTile* record);
    void Delist(TTile* record);
    /// Sorts the resident list by the use stamps as read now, when a stamp was raised since the
    /// last sort (lock held).
    void OrderByUse();
    /// Notes that a listed tile took a new stamp (it is written only when not yet set, so that
    /// readers of one tile do not keep writing it).
    void MarkOrderChanged() {
        if (!fOrderChanged.load(std::memory_order_relaxed))
            fOrderChanged.store(true, std::memory_order_relaxed);
    }

    TTileMemoryManager* fManager = nullptr;
    TString255 fFolder;
    TPointerList fImages;
    TPointerList fResident;
    TCriticalSection* fSection = nullptr;
    int32_t fPageSize = 0;
    int16_t fPoolSize = 0;
    int16_t fMaximum = 0;
    imaging_detail::ScratchFile fScratch;
    uint8_t* fSlotMap = nullptr;
    int32_t fSlotMapLength = 0;
    /// The last use stamp given.
    std::atomic<uint64_t> fUseClock{0};
    /// Whether a listed tile took a new stamp since the list was last sorted.
    std::atomic<bool> fOrderChanged{false};
};
