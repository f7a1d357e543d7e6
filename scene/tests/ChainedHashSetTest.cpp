/*
 * Checks a hash set that stores its entries in blocks of an arena and links those of one bucket
 * into a chain. A test sizes the buckets with Init and then passes temporary keys to FindOrMerge,
 * which returns either the entry that accepted the key or a newly stored one. Two key types steer
 * this: one has a freely chosen hash and counts its merges, the other has a chosen size and never
 * merges. The tests read the result through the counters, the chain links, the walk and the
 * addresses of the entries.
 */
#include "scene/ChainedHashSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ChainedHashSetTestFile {

namespace {

/// A key with a chosen hash: keys of equal value merge (counting the merges), so collisions
/// and chains can be set up at will.
struct CountedKey final : TChainedKeyOf<CountedKey> {
    int32_t value;
    // Independent of the value, so different keys can be made to collide.
    uint32_t hash;
    int32_t merges = 0;

    CountedKey(int32_t value, uint32_t hash) : value(value), hash(hash) {}
    uint32_t Hash() const override { return hash; }
    bool Merge(const TChainedKey& key) override {
        // A refusal sends the search on to the next entry of the chain. Only the values are
        // compared, and the cast requires that the set holds no other key type.
        if (static_cast<const CountedKey&>(key).value != value) return false;
        ++merges;
        return true;
    }
};

/// A key whose size the test chooses, to fill arena blocks exactly.
template <int kPayload>
struct SizedKey final : TChainedKeyOf<SizedKey<kPayload>> {
    uint8_t payload[kPayload] = {};
    // One hash for all, so the keys land in a single bucket whatever their size.
    uint32_t Hash() const override { return 0; }
    // Refusing each merge makes every FindOrMerge call ask the arena for room.
    bool Merge(const TChainedKey&) override { return false; }
};

int32_t ValueOf(const TChainedKey* entry) {
    return static_cast<const CountedKey*>(entry)->value;
}

std::vector<int32_t> ValuesInWalkOrder(TChainedHashSet& set) {
    std::vector<int32_t> values;
    // First starts the walk and Next continues it from a position kept in the set, so two walks
    // over one set cannot be interleaved.
    for (TChainedKey* entry = set.First(); entry; entry = set.Next()) values.push_back(ValueOf(entry));
    return values;
}

} // namespace

TEST(TChainedHashSet, InitTakesTheSmallestPowerOfTwoAtLeastN) {
    struct Case {
        int32_t n, buckets;
    };
    // Counts that are powers of two stay as they are; others go up to the next one, such as 5 to 8
    // and 1000 to 1024.
    const Case kCases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {1000, 1024}, {1 << 20, 1 << 20}};
    for (const Case& c : kCases) {
        TChainedHashSet set(256);
        ASSERT_EQ(set.Init(c.n), 0) << c.n;
        EXPECT_EQ(set.BucketCount(), c.buckets) << c.n;
    }
}

TEST(TChainedHashSet, InitRefusesCountsOutsideItsRangeAndKeepsTheSet) {
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(4), 0);
    ASSERT_NE(set.FindOrMerge(CountedKey(1, 1)), nullptr);
    // Above 1 << 30 the next power of two would be 1 << 31, which an int32_t cannot hold. A
    // refused count leaves the four buckets and the one entry in place.
    for (int32_t n : {0, -1, (1 << 30) + 1, 0x7fffffff}) {
        EXPECT_EQ(set.Init(n), -1) << n;
        EXPECT_EQ(set.BucketCount(), 4) << n;
        EXPECT_EQ(set.InsertedCount(), 1) << n;
    }
}

TEST(TChainedHashSet, NoBucketsMeansNoEntry) {
    // Init is left out on purpose: without buckets nothing is stored, and the arena does not
    // allocate a block either.
    TChainedHashSet set(256);
    EXPECT_EQ(set.FindOrMerge(CountedKey(1, 1)), nullptr);
    EXPECT_EQ(set.First(), nullptr);
    EXPECT_EQ(set.Next(), nullptr);
    EXPECT_EQ(set.InsertedCount(), 0);
    EXPECT_EQ(set.Arena().BlockCount(), 0);
}

TEST(TChainedHashSet, EqualKeysMergeIntoTheFirstEntry) {
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(8), 0);
    TChainedKey* first = set.FindOrMerge(CountedKey(7, 3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(set.FindOrMerge(CountedKey(7, 3)), first);
    EXPECT_EQ(set.FindOrMerge(CountedKey(7, 3)), first);
    // Three calls make one insertion and two merges. The count is read from the stored entry,
    // since the keys passed in were temporaries.
    EXPECT_EQ(static_cast<CountedKey*>(first)->merges, 2);
    EXPECT_EQ(set.InsertedCount(), 1);
    EXPECT_EQ(set.MergedCount(), 2);
}

TEST(TChainedHashSet, CollidingKeysChainInInsertionOrder) {
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(4), 0);
    // Three different keys of one hash share a bucket; the merge must walk past the first two.
    TChainedKey* a = set.FindOrMerge(CountedKey(1, 77));
    TChainedKey* b = set.FindOrMerge(CountedKey(2, 77));
    TChainedKey* c = set.FindOrMerge(CountedKey(3, 77));
    ASSERT_TRUE(a && b && c);
    // New entries go to the end of the chain, so following the links gives the order of insertion.
    EXPECT_EQ(a->NextInChain(), b);
    EXPECT_EQ(b->NextInChain(), c);
    EXPECT_EQ(c->NextInChain(), nullptr);
    // The entries with values 1 and 2 refuse the key before the third accepts it; their merge
    // counts must stay 0.
    EXPECT_EQ(set.FindOrMerge(CountedKey(3, 77)), c);
    EXPECT_EQ(static_cast<CountedKey*>(c)->merges, 1);
    EXPECT_EQ(static_cast<CountedKey*>(a)->merges + static_cast<CountedKey*>(b)->merges, 0);
    EXPECT_EQ(set.InsertedCount(), 3);
    EXPECT_EQ(set.MergedCount(), 1);
}

TEST(TChainedHashSet, BucketsComeFromTheTopBitsOfTheMixedHash) {
    struct Case {
        int32_t n;
        uint32_t hash;
        int32_t bucket;
    };
    // With 1024 buckets hash 1 falls in bucket 632, in ten bits 1001111000. Its first bit is 1 and
    // its first two are 10, or 2, which are the buckets expected for 2 and 4 buckets. A single
    // bucket takes no bits at all, so even the largest hash must give 0.
    const Case kCases[] = {{1, 0xFFFFFFFF, 0}, {2, 0, 0}, {2, 1, 1}, {2, 2, 0}, {4, 1, 2}, {1024, 1, 632}};
    for (const Case& c : kCases) {
        TChainedHashSet set(256);
        ASSERT_EQ(set.Init(c.n), 0);
        EXPECT_EQ(set.BucketOf(c.hash), c.bucket) << c.n << " " << c.hash;
    }
    // Points one unit apart in y differ only in the hash bits that a low-bit mask drops.
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(1024), 0);
    std::vector<bool> used(1024);
    // The low 24 bits of these hashes are all 0, so a mask with 1023 would put the 64 of them in
    // bucket 0.
    for (uint32_t y = 0; y < 64; ++y) used[size_t(set.BucketOf(y << 24))] = true;
    EXPECT_GT(std::count(used.begin(), used.end(), true), 60);
}

TEST(TChainedHashSet, WalkGoesInBucketOrderThenChainOrder) {
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(16), 0);
    std::vector<std::pair<int32_t, int32_t>> expected; // (bucket, insertion number)
    for (int32_t i = 0; i < 40; ++i) {
        // The hashes repeat after 23 keys, so keys 0 and 23 share one and must form a chain. The
        // values all differ, so nothing merges.
        const uint32_t hash = uint32_t(i % 23) * 40503u;
        ASSERT_NE(set.FindOrMerge(CountedKey(i, hash)), nullptr);
        expected.push_back({set.BucketOf(hash), i});
    }
    // Pairs sort by bucket first and by insertion number second, which is the order the walk has
    // to follow.
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> values;
    for (const auto& e : expected) values.push_back(e.second);
    EXPECT_EQ(ValuesInWalkOrder(set), values);
    // The walk starts over.
    EXPECT_EQ(ValuesInWalkOrder(set), values);
}

TEST(TChainedHashSet, InitStartsAnEmptyFill) {
    TChainedHashSet set(256);
    ASSERT_EQ(set.Init(2), 0);
    ASSERT_NE(set.FindOrMerge(CountedKey(1, 0)), nullptr);
    ASSERT_NE(set.FindOrMerge(CountedKey(1, 0)), nullptr);
    // The same bucket count again: even then the entries and both counters are dropped.
    ASSERT_EQ(set.Init(2), 0);
    EXPECT_EQ(set.InsertedCount(), 0);
    EXPECT_EQ(set.MergedCount(), 0);
    EXPECT_EQ(set.First(), nullptr);
    TChainedKey* fresh = set.FindOrMerge(CountedKey(1, 0));
    ASSERT_NE(fresh, nullptr);
    // The key was stored anew instead of meeting its old entry, which had already counted one
    // merge.
    EXPECT_EQ(static_cast<CountedKey*>(fresh)->merges, 0);
}

TEST(EntryArena, EntriesFillABlockWhileTheyFitStrictlyThenANewBlockIsLinked) {
    using Key24 = SizedKey<8>; // 16 bytes of key header and 8 of payload
    static_assert(sizeof(Key24) == 24);
    // Blocks of 8 + 24 + 24 + 1 bytes: two entries leave one byte; a third needs a new block.
    constexpr int32_t kBlock = EntryArena::kLinkSize + 2 * 24 + 1;
    TChainedHashSet set(kBlock);
    ASSERT_EQ(set.Init(1), 0);
    struct Step {
        int32_t blocks, bytesUsed;
    };
    // BytesUsed covers the current block only, link included: 8 + 24 = 32, then 56, which is still
    // below the block size of 57. The third entry would need 80, so a second block starts at 32
    // again.
    const Step kSteps[] = {{1, EntryArena::kLinkSize + 24},
                           {1, EntryArena::kLinkSize + 48},
                           {2, EntryArena::kLinkSize + 24},
                           {2, EntryArena::kLinkSize + 48},
                           {3, EntryArena::kLinkSize + 24}};
    std::vector<TChainedKey*> entries;
    for (const Step& step : kSteps) {
        // These keys never merge, so each step stores exactly one more entry.
        TChainedKey* entry = set.FindOrMerge(Key24());
        ASSERT_NE(entry, nullptr);
        entries.push_back(entry);
        EXPECT_EQ(set.Arena().BlockCount(), step.blocks);
        EXPECT_EQ(set.Arena().BytesUsed(), step.bytesUsed);
    }
    // Two in a block sit side by side; the first of a new block sits behind the link.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(entries[1]) - reinterpret_cast<uint8_t*>(entries[0]), 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(entries[2]) % kEntryAlignment, 0u);
}

TEST(EntryArena, ExactFitStartsANewBlockBecauseTheTestIsStrict) {
    using Key24 = SizedKey<8>;
    // The block has 56 bytes. The second entry would end at exactly 56, which is not below the
    // size, so it goes to a new block.
    TChainedHashSet set(EntryArena::kLinkSize + 2 * 24);
    ASSERT_EQ(set.Init(1), 0);
    ASSERT_NE(set.FindOrMerge(Key24()), nullptr);
    ASSERT_NE(set.FindOrMerge(Key24()), nullptr);
    EXPECT_EQ(set.Arena().BlockCount(), 2);
}

TEST(EntryArena, KeysLargerThanABlockAreRefused) {
    using Key24 = SizedKey<8>;
    struct Case {
        int32_t blockSize;
        bool fits;
    };
    // A key that fills an empty block exactly is accepted, one per block, so two calls give two
    // blocks. With one byte less it is refused, and so are sizes of zero or below.
    const Case kCases[] = {{EntryArena::kLinkSize + 24, true},
                           {EntryArena::kLinkSize + 23, false},
                           {16, false},
                           {0, false},
                           {-5, false}};
    for (const Case& c : kCases) {
        TChainedHashSet set(c.blockSize);
        ASSERT_EQ(set.Init(1), 0);
        EXPECT_EQ(set.FindOrMerge(Key24()) != nullptr, c.fits) << c.blockSize;
        // The second call shows that a refusal is repeatable and leaves neither an entry nor a
        // block behind.
        EXPECT_EQ(set.FindOrMerge(Key24()) != nullptr, c.fits) << c.blockSize;
        EXPECT_EQ(set.InsertedCount(), c.fits ? 2 : 0) << c.blockSize;
        EXPECT_EQ(set.Arena().BlockCount(), c.fits ? 2 : 0) << c.blockSize;
    }
}

TEST(EntryArena, EntriesStayPutAndIntactAsBlocksAreAdded) {
    TChainedHashSet set(200);
    ASSERT_EQ(set.Init(64), 0);
    std::vector<TChainedKey*> entries;
    for (int32_t i = 0; i < 2000; ++i)
        entries.push_back(set.FindOrMerge(CountedKey(i, uint32_t(i) * 2654435761u)));
    // Over 200 blocks for 2000 entries means the pointers collected first have lived through many
    // added blocks.
    EXPECT_GT(set.Arena().BlockCount(), 200);
    for (int32_t i = 0; i < 2000; ++i) {
        ASSERT_NE(entries[size_t(i)], nullptr);
        EXPECT_EQ(ValueOf(entries[size_t(i)]), i);
        // Looking a key up again merges it into its own entry, so the address must match and the
        // insertion count must stay at 2000.
        EXPECT_EQ(set.FindOrMerge(CountedKey(i, uint32_t(i) * 2654435761u)), entries[size_t(i)]);
    }
    EXPECT_EQ(set.InsertedCount(), 2000);
    EXPECT_EQ(ValuesInWalkOrder(set).size(), 2000u);
}

}  // namespace ChainedHashSetTestFile
