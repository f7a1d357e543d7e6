// imaging/TTile.h - one tile of a tiled image: its page buffer while resident, its scratch slot
// while paged out, its lock count and state flags.
//
// Loading and paging out run on the main thread (marshalled from workers). The lock count is one
// atomic word that also carries the claim of a page-out in progress: a tile is locked exactly
// while its count is above zero, a page-out starts only on a count of zero, and a lock that
// meets the claim waits until the buffer is gone. So a worker can hold tiles while the main
// thread looks for one to steal, and a held tile never loses its buffer. Records come from a
// pool size class of their own.
#pragma once

#include "foundation/Rect32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class BandRegion;
class KPort;
class TCriticalSection;
class TTiledImage;
class TTileStore;
struct TPixelBufferDesc;
struct ChannelRange;
struct Rect16;

class TTile {
public:
    /// State flags.
    enum : uint16_t {
        kResident = 1 << 0,  ///< holds a page buffer with valid contents
        kInScratch = 1 << 1, ///< a copy is in its scratch slot
        kDirty = 1 << 2,     ///< changed since last written to the scratch file
        kChanged = 1 << 3,   ///< changed since last shown
        kLocked = 1 << 4,    ///< lock count above zero (read from the count itself)
    };
    /// The most nested locks.
    static constexpr int32_t kMaxLocks = 101;

    /// A tile of `image` (null: a free page buffer of a store, holding `buffer`).
    explicit TTile(TTiledImage* image, void* buffer = nullptr);
    /// `Discard` when the tile belongs to an image.
    virtual ~TTile();
    TTile(const TTile&) = delete;
    TTile& operator=(const TTile&) = delete;

    /// Records come from the tile-record pool size class.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    /// Fills a fresh page from the image's fill word and lets the image paint its background.
    virtual void InitializeContents();

    /// -1 when already locked 101 times; else one more lock. Waits while the tile is being paged
    /// out (the tile is then not resident). Any thread.
    void Lock();
    /// -1 when not locked; else one lock less. Any thread.
    void Unlock();
    /// Locks when nobody holds the tile and no page-out is under way; answers whether it did.
    /// Never waits.
    bool TryLock();

    /// Loads the tile.
    void PrepareForReading() { Load(); }
    /// Loads and locks the tile and hands the part (tile coordinates) of its page to the image's
    /// pixel map, which draws it into the destination rectangle of `port`. The image's drawing
    /// lock must be held. The region is not consulted here.
    void Draw(KPort& port, const Rect32& part, const Rect16& destination, int32_t mode, const BandRegion* region,
              int16_t channel);
    /// Loads the tile, drops its region and marks it dirty and changed.
    void PrepareForWriting();
    /// Makes the tile resident (from the scratch file or the fill) and the most recently used;
    /// the tile counts as resident once its page is read. -108 when the main thread could not
    /// give it a buffer.
    void Load();

    /// The page buffer; null while not resident.
    uint8_t* GetData() const { return fData; }
    /// The coverage region, made as the whole tile on first use.
    BandRegion* GetRegion();
    /// Copies the source tile's page into this one.
    void CopyFrom(TTile& source);
    /// Back to new: scratch slot freed, flags cleared, page buffer given back through the image.
    void Discard();

    /// Writes the page to the scratch file when dirty, and gives the buffer up. -1 when locked;
    /// a lock asked for meanwhile waits until the buffer is gone.
    void* PageOut();
    /// Writes the page to its scratch slot when dirty.
    void WriteToScratch();
    /// Fills the part (tile coordinates) with the fill pixel, when the tile holds any pixels.
    void ErasePart(const Rect32& part);

    /// Copies the part (tile coordinates) into the buffer at pixel `at` (h, v), and back.
    void CopyOut(const Rect32& part, const TPixelBufferDesc& desc, const ChannelRange& range, Point32 at);
    void CopyIn(const Rect32& part, const TPixelBufferDesc& desc, const ChannelRange& range, Point32 at);
    /// Writes table[pixel] (0 past `count`) as 32-bit words for the part's pixels, rows `rowBytes`
    /// apart; a tile that holds only fill gives the fill pixel's entry.
    void ExpandIndexed(uint8_t* destination, int32_t rowBytes, const Rect32& part, const uint32_t* table,
                       int32_t count);

    uint16_t GetFlags() const {
        // Acquire: a tile found resident has its page's contents visible to this thread.
        uint16_t flags = fFlags.load(std::memory_order_acquire);
        return GetLockCount() > 0 ? static_cast<uint16_t>(flags | kLocked) : flags;
    }
    bool Has(uint16_t flag) const { return (GetFlags() & flag) != 0; }
    /// Sets or clears the `kChanged` flag (the drawing clears it).
    void SetChanged(bool changed);
    int32_t GetLockCount() const { return fLockWord.load(std::memory_order_acquire) & kCountMask; }
    /// Byte offset of the scratch slot, -1 when none.
    int64_t GetSlot() const { return fSlot; }
    void SetSlot(int64_t slot) { fSlot = slot; }
    TTiledImage* GetImage() const { return fImage; }
    void SetImage(TTiledImage* image) { fImage = image; }
    /// Takes the buffer away from the tile (null, `kResident` cleared) and answers it.
    uint8_t* TakeBuffer();

private:
    friend class TTileLoadCall;
    friend class TTilePageOutCall;
    friend class TTileStore; // keeps the use stamps of its resident list
    void LoadOnMainThread();
    void ReadContents();
    /// `PageOut`, answering false instead of raising when the tile is locked.
    bool PageOutUnlessLocked(void*& buffer);
    void* PageOutOnMainThread(bool& refused);
    TTileStore* GetStore() const;
    void SetFlags(uint16_t flags) { fFlags.fetch_or(flags, std::memory_order_release); }
    void ClearFlags(uint16_t flags) {
        fFlags.fetch_and(static_cast<uint16_t>(~flags), std::memory_order_relaxed);
    }

    // The lock word: the lock count, or kPagingOut alone while a page-out holds the tile.
    static constexpr int32_t kCountMask = 0xFFFF;
    static constexpr int32_t kPagingOut = 1 << 30;

    uint8_t* fData = nullptr;
    std::atomic<uint16_t> fFlags{0};
    std::atomic<int32_t> fLockWord{0};
    // Made on first use; workers writing parts of the tile at once may all drop it.
    std::atomic<BandRegion*> fRegion{nullptr};
    TCriticalSection* fSection = nullptr;
    int64_t fSlot = -1; // 64-bit: a scratch file may pass 2 GB
    TTiledImage* fImage = nullptr;
    // The store's stamp of the last use, 0 while the tile is in no resident list. Readers raise
    // it without the store's lock; only the store's lock holder sets it to or from 0.
    std::atomic<uint64_t> fUseStamp{0};
    // The stamp as the store read it when it last put its list in order (under its lock).
    uint64_t fOrderStamp = 0;
};

/// Holds one lock of a tile for a scope.
class TTileLock {
public:
    explicit TTileLock(TTile& tile) : fTile(tile) { tile.Lock(); }
    ~TTileLock() { fTile.Unlock(); }
    TTileLock(const TTileLock&) = delete;
    TTileLock& operator=(const TTileLock&) = delete;

private:
    TTile& fTile;
};
