// scene/ChainedHashSet.h - a hash set of small key objects copied into arena blocks.
//
// A key knows its hash, how to merge a new key into itself and its size. The set keeps a copy of
// every key that merged with no stored entry; copies are cut one after another from large
// zero-filled blocks and freed all at once with the set, so entries stay where they are and may
// point at each other. The bucket array is sized once per fill (`Init`): the set never rehashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

class TChainedHashSet;

/// The base of every key and stored entry. A stored entry is a copy of the key that made it;
/// the set links the entries of a bucket through the copy's chain link. Entries are never
/// destroyed (their blocks are freed whole), so keys must be trivially destructible.
class TChainedKey {
public:
    /// The key's 32-bit hash; the set chooses the bucket from it (`TChainedHashSet::BucketOf`).
    virtual uint32_t Hash() const = 0;
    /// Called on a stored entry with a new key of the same kind: true when the key belongs to
    /// this entry (its data is then merged in), false otherwise.
    virtual bool Merge(const TChainedKey& key) = 0;
    /// The bytes of the key object.
    virtual int32_t GetSize() const = 0;

    /// The next entry of the same bucket; null for the last one and for keys that are not stored.
    TChainedKey* NextInChain() const { return fNext; }

protected:
    TChainedKey() = default;
    TChainedKey(const TChainedKey&) = default;
    TChainedKey& operator=(const TChainedKey&) = default;
    ~TChainedKey() = default;

private:
    friend class TChainedHashSet;
    /// Constructs a copy of this key at `place` (GetSize() bytes, aligned for any key).
    virtual TChainedKey* CopyTo(void* place) const = 0;

    TChainedKey* fNext = nullptr;
};

/// Every entry starts at a multiple of this in its block.
constexpr int32_t kEntryAlignment = alignof(void*);

/// The base to derive a key class from: gives it its size and its copy.
/// `class SmoothVertexKey : public TChainedKeyOf<SmoothVertexKey> { ... };`
template <class Key>
class TChainedKeyOf : public TChainedKey {
public:
    int32_t GetSize() const override {
        static_assert(std::is_trivially_destructible_v<Key>, "entries are never destroyed");
        static_assert(alignof(Key) <= kEntryAlignment, "entries are placed at pointer alignment");
        return static_cast<int32_t>(sizeof(Key));
    }

private:
    TChainedKey* CopyTo(void* place) const override {
        return new (place) Key(static_cast<const Key&>(*this));
    }
};

/// The blocks that hold the entries: zero-filled blocks of a fixed size from the program's
/// allocator, each starting with a pointer-sized link to the next block; entries are cut one
/// after another from the last block.
class EntryArena {
public:
    /// No block yet; blocks will be `blockSize` bytes.
    explicit EntryArena(int32_t blockSize);
    /// Frees every block.
    ~EntryArena();
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;

    /// Room for `size` bytes (rounded up to `kEntryAlignment`): at the next free position when
    /// size + bytes used < block size, else at the start of a new block linked after the last.
    /// Null for a size below 1 or one that no block can hold (more than block size minus the
    /// link). Raises -108 when memory runs out.
    void* Place(int32_t size);

    int32_t BlockSize() const { return fBlockSize; }
    /// Bytes used in the last block, its link included; 0 before the first block.
    int32_t BytesUsed() const { return fBytesUsed; }
    /// The number of blocks, counted along their links.
    int32_t BlockCount() const;

    /// The bytes of a block in front of its first entry.
    static constexpr int32_t kLinkSize = kEntryAlignment;

private:
    uint8_t* fFirstBlock = nullptr;
    uint8_t* fLastBlock = nullptr;
    uint8_t* fNextFree = nullptr;
    int32_t fBytesUsed = 0;
    int32_t fBlockSize;
};

/// A hash set of copies of keys. Not thread-safe.
class TChainedHashSet {
public:
    /// No buckets yet (`Init` makes them); entries go into arena blocks of `blockSize` bytes.
    explicit TChainedHashSet(int32_t blockSize);
    ~TChainedHashSet();
    TChainedHashSet(const TChainedHashSet&) = delete;
    TChainedHashSet& operator=(const TChainedHashSet&) = delete;

    /// Replaces the bucket array by a zeroed array of the smallest power of two >= n buckets and
    /// clears the counts (entries already in the arena stay there until the set goes). Answers 0,
    /// or -1 (the old state kept) for n outside 1..2^30 or when memory runs out.
    int16_t Init(int32_t n);

    /// The stored entry that `key` merged into, or a new entry copied from it and appended to
    /// its bucket's chain. Null without buckets or when the arena cannot hold the key. Raises
    /// -108 when memory runs out.
    TChainedKey* FindOrMerge(const TChainedKey& key);

    /// The entries in bucket order, then chain order; null at the end (and without buckets).
    /// One walk at a time: `FindOrMerge` during a walk may insert behind or ahead of it.
    TChainedKey* First();
    TChainedKey* Next();

    /// The bucket of a hash: the top bits of the hash times 2^32 / golden ratio. The key hashes
    /// of points keep most of a coordinate's fraction in their high bits, so their low bits alone
    /// would crowd whole rows of points into one bucket.
    int32_t BucketOf(uint32_t hash) const {
        return fBucketCount <= 1 ? 0 : static_cast<int32_t>((hash * 0x9E3779B9u) >> fShift);
    }

    /// Keys stored as new entries, and keys merged into an entry, since the last `Init`.
    int32_t InsertedCount() const { return fInsertedCount; }
    int32_t MergedCount() const { return fMergedCount; }
    int32_t BucketCount() const { return fBucketCount; }
    const EntryArena& Arena() const { return fArena; }

private:
    /// From the cursor's bucket on: the first non-empty one's head, or null at the end.
    TChainedKey* HeadFromCursor();

    TChainedKey** fBuckets = nullptr;
    int32_t fBucketCount = 0;
    /// 32 - log2(bucket count).
    int32_t fShift = 32;
    EntryArena fArena;
    int32_t fInsertedCount = 0;
    int32_t fMergedCount = 0;
    // The iteration cursor.
    TChainedKey** fCursorBucket = nullptr;
    TChainedKey* fCursorEntry = nullptr;
    TChainedKey** fBucketsEnd = nullptr;
};
