// scene/ChainedHashSet.cpp - arena placement, bucket arrays and chain walks of the hash set.
#include "scene/ChainedHashSet.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <cstring>

namespace {

// Stores copies of keys in chained buckets, the copies cut from linked memory blocks. Init must
// succeed before FindOrMerge can store anything; FindOrMerge then offers a key to the entries of
// one chain until one takes it, and otherwise asks the arena for room. First and Next share one
// cursor, which Init resets. The set's destructor frees the bucket array, and the arena member
// frees the blocks.
constexpr int32_t kMostBuckets = int32_t(1) << 30;

int64_t RoundUpToEntryAlignment(int64_t size) {
    return (size + kEntryAlignment - 1) & ~int64_t(kEntryAlignment - 1);
}

} // namespace

// EntryArena

EntryArena::EntryArena(int32_t blockSize) : fBlockSize(blockSize) {}

EntryArena::~EntryArena() {
    uint8_t* block = fFirstBlock;
    while (block) {
        uint8_t* next;
        std::memcpy(&next, block, sizeof next);
        FreeBlock(block);
        block = next;
    }
}

void* EntryArena::Place(int32_t size) {
    if (size < 1) return nullptr;
    const int64_t rounded = RoundUpToEntryAlignment(size);
    if (rounded > int64_t(fBlockSize) - kLinkSize) return nullptr;
    // The comparison is strict, so an entry that would exactly fill the block opens a new one:
    // with 64-byte blocks, 40 used and 24 wanted, 64 < 64 fails.
    if (fLastBlock && rounded + fBytesUsed < fBlockSize) {
        void* place = fNextFree;
        fNextFree += rounded;
        fBytesUsed += static_cast<int32_t>(rounded);
        return place;
    }
    // Zero fill makes the new block's link null, which ends the walks in BlockCount and the
    // destructor.
    uint8_t* block = static_cast<uint8_t*>(NewZeroedBlock(1, static_cast<size_t>(fBlockSize)));
    if (!block) return nullptr; // the raise returned: no failure frame
    if (fLastBlock) {
        std::memcpy(fLastBlock, &block, sizeof block);
    } else {
        fFirstBlock = block;
    }
    fLastBlock = block;
    fBytesUsed = static_cast<int32_t>(kLinkSize + rounded);
    fNextFree = block + fBytesUsed;
    return block + kLinkSize;
}

int32_t EntryArena::BlockCount() const {
    int32_t count = 0;
    for (const uint8_t* block = fFirstBlock; block;) {
        ++count;
        std::memcpy(&block, block, sizeof block);
    }
    return count;
}

// TChainedHashSet

TChainedHashSet::TChainedHashSet(int32_t blockSize) : fArena(blockSize) {}

TChainedHashSet::~TChainedHashSet() {
    FreeBlock(fBuckets);
}

int16_t TChainedHashSet::Init(int32_t n) {
    if (n < 1 || n > kMostBuckets) return -1;
    int32_t count = 1;
    while (count < n) count <<= 1;

    TChainedKey** buckets = nullptr;
    {
        TFailureFrame frame;
        try {
            buckets =
                static_cast<TChainedKey**>(NewZeroedBlock(static_cast<size_t>(count), sizeof(TChainedKey*)));
            frame.Remove();
        } catch (const TFailure& failure) { // out of memory is this call's answer; others pass on
            if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            return -1;
        }
    }
    if (!buckets) return -1;

    FreeBlock(fBuckets);
    fBuckets = buckets;
    fBucketCount = count;
    // For 8 buckets the loop runs three times and leaves 29, so the top 3 bits pick a bucket from
    // 0 to 7.
    fShift = 32;
    for (int32_t c = count; c > 1; c >>= 1) --fShift;
    fBucketsEnd = buckets + count;
    fCursorBucket = buckets;
    fCursorEntry = nullptr;
    fInsertedCount = 0;
    fMergedCount = 0;
    return 0;
}

TChainedKey* TChainedHashSet::FindOrMerge(const TChainedKey& key) {
    if (!fBuckets) return nullptr;
    // The walk keeps the address of the pointer it follows, so at the chain's end one store serves
    // both an empty bucket and a last entry.
    TChainedKey** link = &fBuckets[BucketOf(key.Hash())];
    for (; *link; link = &(*link)->fNext) {
        if ((*link)->Merge(key)) {
            ++fMergedCount;
            return *link;
        }
    }
    void* place = fArena.Place(key.GetSize());
    if (!place) return nullptr;
    TChainedKey* entry = key.CopyTo(place);
    // The copy brings the key's own chain link along, so it must be cleared before the entry
    // becomes the tail.
    entry->fNext = nullptr;
    *link = entry;
    ++fInsertedCount;
    return entry;
}

TChainedKey* TChainedHashSet::HeadFromCursor() {
    for (; fCursorBucket < fBucketsEnd; ++fCursorBucket) {
        if (*fCursorBucket) return *fCursorBucket;
    }
    return nullptr;
}

TChainedKey* TChainedHashSet::First() {
    fCursorBucket = fBuckets;
    fCursorEntry = fBuckets ? HeadFromCursor() : nullptr;
    return fCursorEntry;
}

TChainedKey* TChainedHashSet::Next() {
    if (!fCursorEntry) return nullptr;
    if (fCursorEntry->fNext) {
        fCursorEntry = fCursorEntry->fNext;
    } else {
        // HeadFromCursor tests the current bucket first; without this step it would return the
        // same head again.
        ++fCursorBucket;
        fCursorEntry = HeadFromCursor();
    }
    return fCursorEntry;
}
