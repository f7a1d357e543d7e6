// foundation/detail/PoolDirectory.h: the allocator's internal records (block header, pool chunk,
// size-class formula and slot layout) and the read-outs and switches its tests use. Only
// foundation/Memory.cpp and the foundation tests include it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace memory_detail {

/// Header tags.
constexpr uint8_t kLargeInUse = 0xA1;
constexpr uint8_t kLargeFree = 0xF1;
constexpr uint8_t kPooledInUse = 0xA3;
constexpr uint8_t kPooledFree = 0xF3;

/// The 4 bytes directly in front of every block.
struct TBlockHeader {
    uint8_t tag;
    /// Pooled blocks: the size class; large blocks: 0.
    uint8_t classIndex;
    /// Pooled block in use: distance from its chunk's start to this header; pooled block free:
    /// distance of the next free block of the chunk (0 = none), or, while the block waits in a
    /// thread's cache, its own distance as when in use; large blocks: 0.
    int16_t link;
};
static_assert(sizeof(TBlockHeader) == 4);

inline TBlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<TBlockHeader*>(static_cast<uint8_t*>(block) - sizeof(TBlockHeader));
}

constexpr size_t kLargestPooledSize = 4096;
constexpr int kClassCount = 100;
constexpr int kFirstRegisteredClass = 50;
constexpr int32_t kChunkSize = 16384;
/// Large blocks and the chunks' memory are aligned to this; pooled blocks to at most this.
constexpr size_t kMaxBlockAlignment = 16;

/// The class of a request of 1..4096 bytes: the smallest built-in class that holds it.
constexpr int ClassOfSize(size_t n) {
    if (n <= 32) return static_cast<int>((n - 1) >> 2) + 1;
    const int b = std::bit_width(n - 1); // smallest b with n <= 2^b
    return static_cast<int>((n - 1) >> (b - 3)) + 4 * b - 16;
}

/// Block size of built-in class 0..49 (0 for the unused ones).
constexpr int16_t BuiltInClassSize(int c) {
    if (c >= 1 && c <= 8) return static_cast<int16_t>(4 * c);
    if (c >= 12 && c <= 39) {
        const int b = (c - 12) / 4 + 6, k = (c - 12) % 4;
        return static_cast<int16_t>((1 << (b - 1)) + (k + 1) * (1 << (b - 3)));
    }
    return 0;
}

/// Alignment of the blocks of a class of `size` bytes: enough for any object of that size
/// (its lowest set bit), at least 4 (so the header is aligned) and at most 16.
constexpr size_t ClassAlignment(int size) {
    if (size <= 0) return 4;
    const size_t low = static_cast<size_t>(size) & (~static_cast<size_t>(size) + 1);
    return low < 4 ? 4 : (low > kMaxBlockAlignment ? kMaxBlockAlignment : low);
}

/// A 16 KB chunk of one class: this header, then the blocks laid end to end. The list links and
/// block addresses are pointer-sized, so the header is 48 bytes (32 with 4-byte pointers) and
/// the first block follows it (see `TSlotLayout`).
struct TPoolChunk {
    TPoolChunk* next;
    /// The previous chunk's `next` field; null for the first chunk of the class.
    TPoolChunk** backLink;
    /// Distance from the chunk's start to the first free block's header (0 = none).
    int16_t firstFree;
    int16_t reserved;
    int32_t chunkSize;
    int32_t inUse;
    int16_t classIndex;
    int16_t blockSize;
    uint8_t* firstBlock;
    /// The end of the last formatted block slot.
    uint8_t* limit;
};
static_assert(sizeof(TPoolChunk) == 48);

/// Free blocks a thread keeps per class at most (see `ThreadCacheLimit`).
constexpr int kThreadCacheSlots = 64;
/// Bytes of one class's blocks that a thread's cache holds at most (fewer blocks for larger
/// classes, at least 8).
constexpr int kThreadCacheBytes = 32768;

/// How many free blocks of a class of `size` bytes a thread keeps before it gives the older
/// half back to the chunks; it takes half as many at once when it runs out.
constexpr int ThreadCacheLimit(int size) {
    const int fit = size > 0 ? kThreadCacheBytes / size : kThreadCacheSlots;
    return fit < 8 ? 8 : (fit > kThreadCacheSlots ? kThreadCacheSlots : fit);
}

/// How the blocks of one class sit in a chunk. Each slot is the 4-byte header plus the block,
/// padded to the class's alignment; the first header is placed so that the address behind it
/// is aligned (the chunk itself is 16-byte aligned).
struct TSlotLayout {
    int16_t firstOffset = 0; // of the first header
    int16_t lastOffset = 0;  // of the last header; 0 when no block fits
    uint16_t stride = 0;
    int16_t capacity = 0; // blocks per chunk; 0 when a block does not fit a chunk

    static constexpr TSlotLayout For(int size) {
        TSlotLayout layout;
        const size_t align = ClassAlignment(size);
        const size_t header = sizeof(TBlockHeader);
        const size_t first = (sizeof(TPoolChunk) + header + align - 1) / align * align - header;
        const size_t payload = size > 0 ? static_cast<size_t>(size) : 1;
        const size_t stride = (header + payload + align - 1) / align * align;
        // Blocks are laid as long as one ends strictly before the chunk's end.
        const size_t firstEnd = first + header + static_cast<size_t>(size < 0 ? 0 : size);
        const size_t count = firstEnd < static_cast<size_t>(kChunkSize)
                                 ? (static_cast<size_t>(kChunkSize) - 1 - firstEnd) / stride + 1
                                 : 0;
        layout.firstOffset = static_cast<int16_t>(first);
        layout.stride = static_cast<uint16_t>(stride);
        layout.capacity = static_cast<int16_t>(count);
        layout.lastOffset = count ? static_cast<int16_t>(first + (count - 1) * stride) : 0;
        return layout;
    }
};

// Read-outs for tests and diagnostics (each takes the class lock). A block waiting in a thread's
// cache is free by its tag but still counted in use by its chunk; `FlushThreadCache` gives the
// calling thread's cached blocks back, and a thread's end gives back all of its own.

/// Chunks in the list of a class.
int PoolChunkCount(int classIndex);
/// Blocks in use summed over the chunks of a class.
int PoolBlocksInUse(int classIndex);
/// Chunks of a class whose count of blocks in use is not zero.
int PoolChunksHoldingBlocks(int classIndex);
/// Returns every block in the calling thread's cache to its chunk, as the thread's end does;
/// emptied chunks are given back as when freeing.
void FlushThreadCache();
/// Block size of a class (0 for an unused or unregistered one).
int16_t PoolClassSize(int classIndex);

/// In builds that hand blocks to malloc (TESSERA_MALLOC_BLOCKS), makes `AllocBlock` and
/// `AllocPoolBlock` on the calling thread use the pools while alive, so the pools themselves
/// can be tested there. Does nothing in the default build, which always uses the pools.
class TPooledBlocksScope {
public:
    TPooledBlocksScope();
    ~TPooledBlocksScope();
    TPooledBlocksScope(const TPooledBlocksScope&) = delete;
    TPooledBlocksScope& operator=(const TPooledBlocksScope&) = delete;
};

/// Test hook consulted before every system allocation attempt (`AllocGlobalMemory`): an
/// attempt it answers false for is refused (null). Null removes it. Process-wide.
using SystemAttemptFilter = bool (*)(size_t count);
void SetSystemAttemptFilter(SystemAttemptFilter filter);

} // namespace memory_detail
