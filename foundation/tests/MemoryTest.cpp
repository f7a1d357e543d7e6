#include "foundation/Memory.h"

#include "foundation/DeferredFailure.h"
#include "foundation/detail/PoolDirectory.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace MemoryTestFile {

using namespace memory_detail;

namespace {

uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

/// The header tag of a block that the compiler knows as an object of its own size.
__attribute__((noinline)) uint8_t TagOf(void* block) {
    return HeaderOf(block)->tag;
}

/// A class of its own for a test, so that no other block shares its chunks.
int16_t OwnClass(int16_t size) {
    const int16_t c = AddPoolSizeClass(size);
    EXPECT_GE(c, kFirstRegisteredClass);
    return c;
}

/// Refuses every system attempt of one size while alive; counts the attempts of that size.
class TRefusedSize {
public:
    explicit TRefusedSize(size_t size) {
        sSize = size;
        sAttempts = 0;
        SetSystemAttemptFilter(&Filter);
    }
    ~TRefusedSize() { SetSystemAttemptFilter(nullptr); }
    int Attempts() const { return sAttempts; }

private:
    static bool Filter(size_t count) {
        if (count != sSize) return true;
        ++sAttempts;
        return false;
    }
    static inline std::atomic<size_t> sSize{0};
    static inline std::atomic<int> sAttempts{0};
};

/// Refuses every system attempt of a chunk's size or more while alive (the test machinery's
/// own smaller blocks still come).
class TRefuseLarge {
public:
    TRefuseLarge() {
        SetSystemAttemptFilter([](size_t count) { return count < kChunkSize; });
    }
    ~TRefuseLarge() { SetSystemAttemptFilter(nullptr); }
};

/// A low-memory handler that answers from a script for requests of one size (0 for others)
/// and records what it was called with.
struct TScriptedHandler {
    size_t size = 0;
    std::vector<int> answers; // one per call; 0 once they run out
    std::vector<void*> blocks;
    std::atomic<int> calls{0};

    static int Answer(void* block, size_t size, void* context) {
        auto* self = static_cast<TScriptedHandler*>(context);
        if (size != self->size) return 0;
        const int call = self->calls++;
        self->blocks.push_back(block);
        return call < static_cast<int>(self->answers.size()) ? self->answers[call] : 0;
    }
};

/// A thread that runs the tasks it is handed, one at a time, with pooled blocks on; what its
/// allocator cache holds stays there until the object ends the thread.
class TWorkerThread {
public:
    TWorkerThread() : fThread([this] { Serve(); }) {}
    ~TWorkerThread() {
        Run(nullptr); // no task: the thread ends
        fThread.join();
    }
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    /// Runs `task` on the thread and waits until it is done.
    void Run(std::function<void()> task) {
        std::unique_lock lock(fMutex);
        fTask = std::move(task);
        fHasTask = true;
        fChanged.notify_all();
        fChanged.wait(lock, [&] { return !fHasTask; });
    }

private:
    void Serve() {
        TPooledBlocksScope pooled;
        for (bool more = true; more;) {
            std::unique_lock lock(fMutex);
            fChanged.wait(lock, [&] { return fHasTask; });
            more = static_cast<bool>(fTask);
            if (more) fTask();
            fTask = nullptr;
            fHasTask = false;
            fChanged.notify_all();
        }
    }

    std::mutex fMutex;
    std::condition_variable fChanged;
    std::function<void()> fTask;
    bool fHasTask = false;
    std::thread fThread;
};

class TInstalledHandler {
public:
    explicit TInstalledHandler(TScriptedHandler& handler) : TInstalledHandler(&TScriptedHandler::Answer, &handler) {}
    TInstalledHandler(LowMemoryHandler handler, void* context) { SetLowMemoryHandler(handler, context); }
    ~TInstalledHandler() { SetLowMemoryHandler(nullptr, nullptr); }
};

// Size classes

TEST(AllocBlock, RequestLandsInSmallestClassThatHoldsIt) {
    int16_t previousSize = 0;
    for (size_t n = 1; n <= kLargestPooledSize; ++n) {
        const int c = ClassOfSize(n);
        const int16_t size = PoolClassSize(c);
        ASSERT_GE(size, static_cast<int16_t>(n)) << n;
        // Any smaller used class is too small.
        for (int smaller = c - 1; smaller >= 1; --smaller) {
            if (PoolClassSize(smaller) == 0) continue;
            ASSERT_LT(PoolClassSize(smaller), static_cast<int16_t>(n)) << n;
            break;
        }
        ASSERT_GE(size, previousSize);
        previousSize = size;
    }
}

TEST(AllocBlock, SizesGoToTheirClasses) {
    struct Case {
        size_t n;
        int classIndex;
        int16_t blockSize;
    };
    const Case kCases[] = {{1, 1, 4},       {4, 1, 4},        {5, 2, 8},        {32, 8, 32},
                           {33, 12, 40},    {40, 12, 40},     {41, 13, 48},     {64, 15, 64},
                           {65, 16, 80},    {1024, 31, 1024}, {1025, 32, 1280}, {4095, 39, 4096},
                           {4096, 39, 4096}};
    TPooledBlocksScope pooled;
    for (const Case& c : kCases) {
        EXPECT_EQ(ClassOfSize(c.n), c.classIndex) << c.n;
        EXPECT_EQ(PoolClassSize(c.classIndex), c.blockSize) << c.n;
        void* block = AllocBlock(c.n);
        EXPECT_EQ(HeaderOf(block)->tag, kPooledInUse) << c.n;
        EXPECT_EQ(HeaderOf(block)->classIndex, c.classIndex) << c.n;
        FreeBlock(block);
    }
}

TEST(AllocBlock, LargerThan4096ComesFromSystemMemory) {
    TPooledBlocksScope pooled;
    void* block = AllocBlock(4097);
    const TBlockHeader header = *HeaderOf(block);
    EXPECT_EQ(header.tag, kLargeInUse);
    EXPECT_EQ(header.classIndex, 0);
    EXPECT_EQ(header.link, 0);
    EXPECT_EQ(Address(block) % 16, 0u);
    std::memset(block, 0x3C, 4097); // all of it is usable
    FreeBlock(block);
}

TEST(AllocBlock, ZeroBytesGiveNullAndFreeingNullDoesNothing) {
    EXPECT_NO_FAILURE({
        EXPECT_EQ(AllocBlock(0), nullptr);
        FreeBlock(nullptr);
    });
}

TEST(AllocBlock, BlocksAreAlignedForObjectsOfTheirSize) {
    TPooledBlocksScope pooled;
    // Every request: aligned to each power of two up to 16 that divides it (as an object of
    // that size may need), and 4 at least.
    std::vector<void*> blocks;
    for (size_t n = 1; n <= kLargestPooledSize; ++n) {
        void* block = AllocBlock(n);
        for (size_t align = 4; align <= 16; align *= 2)
            if (n % align == 0 || align == 4) {
                ASSERT_EQ(Address(block) % align, 0u) << n;
            }
        blocks.push_back(block);
    }
    for (void* block : blocks) FreeBlock(block);
    // Every block of a chunk, for every built-in class and a few registered sizes.
    std::vector<int> classes;
    for (int c = 1; c < kFirstRegisteredClass; ++c)
        if (PoolClassSize(c)) classes.push_back(c);
    for (int16_t size : {6, 24, 100, 112, 3000}) classes.push_back(OwnClass(size));
    for (int c : classes) {
        const size_t align = ClassAlignment(PoolClassSize(c));
        blocks.clear();
        for (int i = 0; i < 40; ++i) {
            blocks.push_back(AllocPoolBlock(static_cast<int16_t>(c)));
            ASSERT_EQ(Address(blocks.back()) % align, 0u) << "class " << c;
        }
        for (void* block : blocks) FreeBlock(block);
    }
}

TEST(AllocBlock, BlocksOfOneClassDoNotOverlap) {
    TPooledBlocksScope pooled;
    for (size_t n : {4u, 12u, 24u, 40u, 100u, 1000u, 4096u}) {
        std::vector<uint8_t*> blocks;
        for (int i = 0; i < 50; ++i) {
            auto* block = static_cast<uint8_t*>(AllocBlock(n));
            std::memset(block, i, n);
            blocks.push_back(block);
        }
        for (int i = 0; i < 50; ++i) {
            for (size_t k = 0; k < n; ++k) ASSERT_EQ(blocks[i][k], i) << n;
            EXPECT_EQ(HeaderOf(blocks[i])->tag, kPooledInUse) << n;
            FreeBlock(blocks[i]);
        }
    }
}

// Freeing

TEST(FreeBlock, PooledBlockFreedTwiceRaises9) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(24); // first chunk of its class: stays after the first free
    void* keep = AllocPoolBlock(c);
    void* block = AllocPoolBlock(c);
    FreeBlock(block);
    EXPECT_EQ(HeaderOf(block)->tag, kPooledFree);
    EXPECT_FAILURE(FreeBlock(block), -9);
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 1);
    FreeBlock(keep);
}

TEST(FreeBlock, ABlockDeletedTwiceKeepsItsFailureForTheThreadInsteadOfRaisingIt) {
    // A delete-expression may not raise (it would end the program): the second delete keeps -9,
    // which the thread raises when it asks for it, once.
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(40);
    void* keep = AllocPoolBlock(c);
    void* block = AllocPoolBlock(c);
    ::operator delete(block);
    EXPECT_NO_FAILURE(RaiseDeferredFailure());
    EXPECT_NO_FAILURE(::operator delete(block));
    EXPECT_NO_FAILURE(::operator delete[](block)); // a later refusal does not replace the first
    EXPECT_FAILURE(RaiseDeferredFailure(), -9);
    EXPECT_NO_FAILURE(RaiseDeferredFailure());
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 1) << "the block went back once";
    FreeBlock(keep);
}

TEST(FreeBlock, BlockFreedAgainOnAnyThreadRaises9) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(72);
    // Threads: 0 the test's own, 1 and 2 workers whose caches keep what they free.
    struct Case {
        int maker, firstFreer, secondFreer;
    };
    const Case kCases[] = {{1, 1, 2}, {1, 2, 1}, {1, 2, 2}, {0, 1, 2}, {1, 2, 0}, {1, 0, 1}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.maker << k.firstFreer << k.secondFreer);
        TWorkerThread workers[2];
        auto on = [&](int thread, std::function<void()> task) {
            if (thread == 0)
                task();
            else
                workers[thread - 1].Run(std::move(task));
        };
        void* block = nullptr;
        on(k.maker, [&] { block = AllocPoolBlock(c); });
        on(k.firstFreer, [&] { FreeBlock(block); });
        EXPECT_EQ(TagOf(block), kPooledFree);
        std::optional<TFailure> raised;
        on(k.secondFreer, [&] { raised = CatchRaisedFailure([&] { FreeBlock(block); }); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->Number(), -9);
    }
    // The workers have ended and given back their caches: had a second free been taken, the
    // block would have gone back twice.
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_EQ(PoolChunksHoldingBlocks(c), 0);
}

/// Headers of addresses that are no block: none of the tags; a pooled tag whose link leads into
/// no chunk; a large tag with no system block in front.
const uint8_t kForeignHeaders[][4] = {
    {0x55, 0x55, 0x55, 0x55}, {kPooledInUse, 6, 2, 0}, {kLargeInUse, 0, 0, 0}};

/// 32 bytes of 0x55 with a header at 12, in front of the address at 16.
struct TForeignBlock {
    alignas(16) uint8_t bytes[32];
    explicit TForeignBlock(const uint8_t (&header)[4]) {
        std::memset(bytes, 0x55, sizeof bytes);
        std::memcpy(bytes + 12, header, 4);
    }
    void* Address() { return bytes + 16; }
};

TEST(FreeBlock, ForeignHeaderRaises2) {
    for (const auto& header : kForeignHeaders) {
        TForeignBlock foreign(header);
        SCOPED_TRACE(int(header[0]));
        EXPECT_FAILURE(FreeBlock(foreign.Address()), -2);
    }
}

TEST(FreeBlock, FreedBlocksAreReusedLastFreedFirst) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(56);
    void* a = AllocPoolBlock(c);
    void* b = AllocPoolBlock(c);
    FreeBlock(a);
    FreeBlock(b);
    EXPECT_EQ(AllocPoolBlock(c), b);
    EXPECT_EQ(AllocPoolBlock(c), a);
    FreeBlock(a);
    FreeBlock(b);
}

TEST(FreeBlock, EmptiedChunkIsGivenBackExceptTheFirst) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(1000);
    void* probe = AllocPoolBlock(c);
    FreeBlock(probe);
    FlushThreadCache();
    std::vector<void*> first;
    while (PoolChunkCount(c) == 1 && first.size() < 100) first.push_back(AllocPoolBlock(c));
    // The last block opened a second chunk.
    ASSERT_EQ(PoolChunkCount(c), 2);
    void* second = first.back();
    first.pop_back();
    FreeBlock(second);
    FlushThreadCache(); // the rest of the second chunk waited in the cache
    EXPECT_EQ(PoolChunkCount(c), 1);
    for (void* block : first) FreeBlock(block);
    FlushThreadCache();
    EXPECT_EQ(PoolChunkCount(c), 1);
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    // The first chunk is reused.
    void* again = AllocPoolBlock(c);
    EXPECT_NE(std::find(first.begin(), first.end(), again), first.end());
    EXPECT_EQ(PoolChunkCount(c), 1);
    FreeBlock(again);
}

TEST(FreeBlock, BlockWrittenAfterFreeBreaksTheChainWithFailure2) {
    // The freed block waits in the thread's cache, or has gone back to its chunk's free chain.
    struct Case {
        bool backInChunk;
        int chunksAfter; // a cut chain leaves its chunk without free blocks
    };
    for (const Case k : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(k.backInChunk);
        TPooledBlocksScope pooled;
        const int16_t c = OwnClass(48);
        void* block = AllocPoolBlock(c);
        FreeBlock(block);
        if (k.backInChunk) FlushThreadCache();
        HeaderOf(block)->tag = 0; // a stray write over the freed block's header
        EXPECT_FAILURE(AllocPoolBlock(c), -2);
        void* next = nullptr;
        EXPECT_NO_FAILURE(next = AllocPoolBlock(c));
        EXPECT_EQ(PoolChunkCount(c), k.chunksAfter);
        FreeBlock(next);
    }
}

TEST(FreeBlock, ThreadKeepsAtMostItsCacheLimitAndGivesTheRestBack) {
    TPooledBlocksScope pooled;
    const int16_t size = 1000;
    const int16_t c = OwnClass(size);
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(AllocPoolBlock(c));
    const int chunks = PoolChunkCount(c);
    ASSERT_GT(chunks, 10);
    for (void* block : blocks) FreeBlock(block);
    // Without the thread ending, all but the cached blocks are back and their chunks given back.
    EXPECT_LE(PoolBlocksInUse(c), ThreadCacheLimit(size));
    EXPECT_LT(PoolChunkCount(c), chunks / 2);
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_EQ(PoolChunkCount(c), 1);
}

TEST(AllocPoolBlock, BlocksFreedInFullChunksAreTakenBeforeANewChunk) {
    TPooledBlocksScope pooled;
    const int16_t size = 1000;
    const int16_t c = OwnClass(size);
    const int capacity = TSlotLayout::For(size).capacity;
    std::vector<void*> blocks;
    for (int i = 0; i < 12 * capacity; ++i) blocks.push_back(AllocPoolBlock(c));
    FlushThreadCache();
    const int chunks = PoolChunkCount(c);
    ASSERT_EQ(PoolBlocksInUse(c), chunks * capacity) << "every chunk is full";
    // Blocks go back into the first chunk, two into a middle one and one into the last.
    std::set<void*> freed;
    for (int i : {0, 5 * capacity + 3, 5 * capacity + 4, 12 * capacity - 1}) {
        freed.insert(blocks[static_cast<size_t>(i)]);
        FreeBlock(blocks[static_cast<size_t>(i)]);
        blocks[static_cast<size_t>(i)] = nullptr;
    }
    FlushThreadCache();
    std::set<void*> again;
    for (size_t i = 0; i < freed.size(); ++i) again.insert(AllocPoolBlock(c));
    EXPECT_EQ(freed, again);
    EXPECT_EQ(PoolChunkCount(c), chunks);
    void* beyond = AllocPoolBlock(c);
    EXPECT_EQ(PoolChunkCount(c), chunks + 1) << "only a block beyond them opens a chunk";
    for (void* block : again) FreeBlock(block);
    for (void* block : blocks) FreeBlock(block);
    FreeBlock(beyond);
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_EQ(PoolChunkCount(c), 1);
}

TEST(FreeBlock, DebugModeFillsFreedBlockWithFD) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(64);
    void* keep = AllocPoolBlock(c);
    auto* block = static_cast<uint8_t*>(AllocPoolBlock(c));
    std::memset(block, 0x11, 64);
    SetMemoryDebugMode(true);
    FreeBlock(block);
    SetMemoryDebugMode(false);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0xFD) << i;
    EXPECT_EQ(HeaderOf(block)->tag, kPooledFree);
    // Without the debug mode the bytes stay.
    EXPECT_EQ(AllocPoolBlock(c), block);
    std::memset(block, 0x11, 64);
    FreeBlock(block);
    EXPECT_EQ(block[0], 0x11);
    EXPECT_EQ(block[63], 0x11);
    FreeBlock(keep);
}

// Resizing and zeroed blocks

TEST(ResizeBlock, KeepsTheBytesBothSizesHold) {
    struct Case {
        size_t from, to;
    };
    const Case kCases[] = {{100, 40}, {40, 100}, {5000, 100}, {100, 5000}, {5000, 9000}, {3, 3}};
    for (bool pooledScope : {false, true}) {
        for (const Case& c : kCases) {
            std::optional<TPooledBlocksScope> pooled;
            if (pooledScope) pooled.emplace();
            auto* block = static_cast<uint8_t*>(AllocBlock(c.from));
            for (size_t i = 0; i < c.from; ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
            auto* resized = static_cast<uint8_t*>(ResizeBlock(block, c.to));
            for (size_t i = 0; i < std::min(c.from, c.to); ++i)
                ASSERT_EQ(resized[i], static_cast<uint8_t>(i * 7 + 1)) << c.from << "->" << c.to;
            FreeBlock(resized);
        }
    }
}

TEST(ResizeBlock, BytesPastTheOldSizeAreNotCleared) {
    TPooledBlocksScope pooled;
    auto* stale = static_cast<uint8_t*>(AllocBlock(200)); // class of 224-byte blocks
    std::memset(stale, 0xEE, 200);
    FreeBlock(stale); // the next block of that class
    auto* block = static_cast<uint8_t*>(AllocBlock(16));
    std::memset(block, 0x22, 16);
    auto* resized = static_cast<uint8_t*>(ResizeBlock(block, 200));
    ASSERT_EQ(resized, stale);
    EXPECT_EQ(resized[15], 0x22);
    EXPECT_EQ(resized[16], 0xEE);
    EXPECT_EQ(resized[199], 0xEE);
    FreeBlock(resized);
}

TEST(ResizeBlock, NullAllocatesAndZeroFrees) {
    void* block = ResizeBlock(nullptr, 30);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ResizeBlock(block, 0), nullptr);
}

TEST(ResizeBlock, ForeignAddressRaises2WithoutTakingABlock) {
    TPooledBlocksScope pooled;
    const int c = ClassOfSize(300);
    const int inUse = PoolBlocksInUse(c);
    for (const auto& header : kForeignHeaders) {
        TForeignBlock foreign(header);
        SCOPED_TRACE(int(header[0]));
        EXPECT_FAILURE(ResizeBlock(foreign.Address(), 300), -2);
    }
    EXPECT_EQ(PoolBlocksInUse(c), inUse);
}

TEST(NewZeroedBlock, ClearsEveryByteAndRefusesAnOverflowingProduct) {
    TPooledBlocksScope pooled;
    void* dirty = AllocBlock(96);
    std::memset(dirty, 0xAB, 96);
    FreeBlock(dirty);
    auto* block = static_cast<uint8_t*>(NewZeroedBlock(12, 8));
    for (int i = 0; i < 96; ++i) ASSERT_EQ(block[i], 0) << i;
    FreeBlock(block);
    EXPECT_FAILURE(NewZeroedBlock(SIZE_MAX / 2, 4), -108);
}

// Registered classes

TEST(AllocPoolBlock, ServesRegisteredClassesAndRefusesUnknownIndices) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(20);
    void* block = AllocPoolBlock(c);
    EXPECT_EQ(HeaderOf(block)->classIndex, c);
    EXPECT_EQ(PoolClassSize(c), 20);
    void* resized = ResizeBlock(block, 64); // the old size is the class's block size
    FreeBlock(resized);
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_FAILURE(AllocPoolBlock(0), -8);
    EXPECT_FAILURE(AllocPoolBlock(static_cast<int16_t>(c + 1)), -8);
    EXPECT_FAILURE(AllocPoolBlock(-3), -8);
    EXPECT_EQ(PoolClassSize(OwnClass(-5)), 0); // negative taken as 0
}

TEST(AllocPoolBlock, ClassLargerThanAChunkComesFromSystemMemory) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(20000);
    auto* block = static_cast<uint8_t*>(AllocPoolBlock(c));
    EXPECT_EQ(HeaderOf(block)->tag, kLargeInUse);
    std::memset(block, 1, 20000);
    auto* resized = static_cast<uint8_t*>(ResizeBlock(block, 30000));
    EXPECT_EQ(resized[19999], 1);
    FreeBlock(resized);
}

// Low memory

TEST(AllocSystemMemory, HandlerAnsweringRetryThreeTimesGivesFourAttempts) {
    TScriptedHandler handler;
    handler.size = 123457;
    handler.answers = {1, 1, 1, 0};
    TInstalledHandler installed(handler);
    void* block = AllocSystemMemory(handler.size);
    EXPECT_EQ(handler.calls, 4);
    ASSERT_EQ(handler.blocks.size(), 4u);
    EXPECT_EQ(block, handler.blocks.back()); // the last result stands
    EXPECT_EQ(GlobalMemorySize(block), handler.size);
    FreeGlobalMemory(block);
}

TEST(AllocSystemMemory, RetriesOfRefusedAttemptsEndInFailure108) {
    TScriptedHandler handler;
    handler.size = 123457;
    handler.answers = {1, 1, 1, 0};
    TInstalledHandler installed(handler);
    TRefusedSize refused(handler.size);
    EXPECT_FAILURE(AllocSystemMemory(handler.size), -108);
    EXPECT_EQ(refused.Attempts(), 4);
    EXPECT_EQ(std::count(handler.blocks.begin(), handler.blocks.end(), nullptr), 4);
}

TEST(AllocSystemMemory, HandlerAnsweringGiveUpRaises108) {
    TScriptedHandler handler;
    handler.size = 123457;
    handler.answers = {2};
    TInstalledHandler installed(handler);
    EXPECT_FAILURE(AllocSystemMemory(handler.size), -108);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_NE(handler.blocks[0], nullptr); // obtained, then freed
}

TEST(AllocSystemMemory, NoHandlerScopeHoldsOnlyForItsThread) {
    TScriptedHandler handler;
    handler.size = 123457;
    TInstalledHandler installed(handler);
    auto allocate = [&] { FreeGlobalMemory(AllocSystemMemory(handler.size)); };
    {
        TNoLowMemoryHandlerScope outer;
        { TNoLowMemoryHandlerScope inner; }
        allocate(); // still suppressed after the inner scope
        EXPECT_EQ(handler.calls, 0);
        std::thread other(allocate);
        other.join();
        EXPECT_EQ(handler.calls, 1);
    }
    allocate();
    EXPECT_EQ(handler.calls, 2);
}

/// A low-memory handler that frees the blocks it holds when a chunk is requested.
struct TFreeingHandler {
    std::vector<void*> blocks;

    static int Answer(void*, size_t size, void* context) {
        auto* self = static_cast<TFreeingHandler*>(context);
        if (size == kChunkSize) {
            for (void* block : self->blocks) FreeBlock(block);
            self->blocks.clear();
        }
        return 0;
    }
};

TEST(AllocPoolBlock, LowMemoryHandlerMayFreeBlocksOfTheClassItIsCalledFor) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(2000); // 8 blocks a chunk
    TFreeingHandler handler;
    while (PoolChunkCount(c) < 2) handler.blocks.push_back(AllocPoolBlock(c));
    FreeBlock(handler.blocks.back()); // the second chunk goes back: every block of the first is in use
    handler.blocks.pop_back();
    FlushThreadCache();
    ASSERT_EQ(PoolChunkCount(c), 1);
    ASSERT_EQ(PoolBlocksInUse(c), static_cast<int>(handler.blocks.size()));
    void* block = nullptr;
    {
        TInstalledHandler installed(&TFreeingHandler::Answer, &handler);
        block = AllocPoolBlock(c); // a new chunk: the handler frees the first chunk's blocks
    }
    EXPECT_TRUE(handler.blocks.empty());
    FreeBlock(block);
    FlushThreadCache();
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_EQ(PoolChunksHoldingBlocks(c), 0);
    EXPECT_EQ(PoolChunkCount(c), 1);
}

TEST(AllocBlock, RefusedMemoryRaises108AndLeavesThePoolsSound) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(32);
    {
        TRefuseLarge refuse;
        EXPECT_FAILURE(AllocBlock(20000), -108);
        EXPECT_FAILURE(AllocPoolBlock(c), -108); // its first chunk is refused
        EXPECT_FAILURE(AllocGlobalHandle(20000), -108);
    }
    EXPECT_EQ(PoolChunkCount(c), 0);
    void* block = nullptr;
    EXPECT_NO_FAILURE(block = AllocPoolBlock(c));
    EXPECT_EQ(PoolChunkCount(c), 1);
    FreeBlock(block);
}

TEST(AllocGlobalMemory, KnowsItsSizeAndIsAligned) {
    void* block = AllocGlobalMemory(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalMemorySize(block), 1000u);
    EXPECT_EQ(Address(block) % 16, 0u);
    EXPECT_EQ(GlobalMemorySize(nullptr), 0u);
    FreeGlobalMemory(block);
    void* handle = AllocGlobalHandle(64);
    EXPECT_EQ(GlobalMemorySize(handle), 64u);
    FreeGlobalHandle(handle);
}

// Operator new and delete

struct TThreeInts {
    int a, b, c;
};
struct alignas(64) TCacheLine {
    uint8_t bytes[100];
};

/// Whether the `size` bytes at `block` are all zero.
bool IsZeroFilled(const void* block, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(OperatorNew, ObjectsComeFromTheAllocatorZeroFilled) {
    {
        TPooledBlocksScope pooled;
        void* dirty = AllocBlock(sizeof(TThreeInts));
        std::memset(dirty, 0x77, sizeof(TThreeInts));
        FreeBlock(dirty);
    }
    // The bytes are read from the allocation functions called as functions: what a new-expression
    // leaves in a default-initialised object is indeterminate to the optimiser, whatever the
    // allocator wrote.
    void* object = ::operator new(sizeof(TThreeInts));
    EXPECT_TRUE(TagOf(object) == kPooledInUse || TagOf(object) == kLargeInUse);
    EXPECT_TRUE(IsZeroFilled(object, sizeof(TThreeInts)));
    ::operator delete(object);
    void* array = ::operator new[](5000);
    EXPECT_TRUE(IsZeroFilled(array, 5000));
    ::operator delete[](array);
    auto* made = new TThreeInts{1, 2, 3};
    EXPECT_TRUE(TagOf(made) == kPooledInUse || TagOf(made) == kLargeInUse) << "new-expressions use it too";
    delete made;
}

TEST(OperatorNew, ZeroBytesGiveDistinctBlocks) {
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);
}

TEST(OperatorNew, OverAlignedObjectsAreAlignedAndFreeable) {
    std::vector<TCacheLine*> lines;
    for (int i = 0; i < 8; ++i) {
        lines.push_back(new TCacheLine);
        EXPECT_EQ(Address(lines.back()) % 64, 0u);
        EXPECT_EQ(lines.back()->bytes[99], 0);
    }
    for (TCacheLine* line : lines) delete line;
    auto* array = new TCacheLine[3];
    EXPECT_EQ(Address(array) % 64, 0u);
    delete[] array;
    void* sixteen = ::operator new (8, std::align_val_t{16});
    EXPECT_EQ(Address(sixteen) % 16, 0u);
    ::operator delete (sixteen, std::align_val_t{16});
}

TEST(OperatorNew, ObjectsOfMoreThanEightBytesAreSixteenByteAligned) {
    // Compilers assume it of operator new; pooled classes of 12, 24, 40 or 56 bytes are aligned
    // to less. Called through a volatile pointer, so the compiler cannot assume the answer.
    TPooledBlocksScope pooled;
    void* (*volatile allocate)(size_t) = ::operator new;
    for (size_t size : {9, 12, 20, 24, 33, 40, 56, 72, 100, 200, 1000, 4000}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(allocate(size));
            EXPECT_EQ(Address(blocks.back()) % 16, 0u) << size << " bytes, block " << i;
        }
        for (void* block : blocks) ::operator delete(block);
    }
}

TEST(OperatorNew, RefusedMemoryRaises108OrAnswersNullWhenNothrow) {
    TRefuseLarge refuse;
    uint8_t* volatile result = nullptr; // keeps the compiler from leaving the allocation out
    EXPECT_FAILURE(result = new uint8_t[100000], -108);
    EXPECT_EQ(result, nullptr);
    result = reinterpret_cast<uint8_t*>(1);
    EXPECT_NO_FAILURE(result = new (std::nothrow) uint8_t[100000]);
    EXPECT_EQ(result, nullptr);
}

// Threads

TEST(AllocBlock, ThreadsAllocatingAndFreeingEachOthersBlocksKeepTheirContents) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    constexpr int kSlots = 512;
    std::vector<std::atomic<uint8_t*>> slots(kSlots);
    std::atomic<int> damaged{0};
    std::atomic<int> failures{0};
    // Each block starts with its size (4 bytes) and is filled with a byte made from it.
    auto check = [&](uint8_t* block) {
        uint32_t size;
        std::memcpy(&size, block, 4);
        for (uint32_t i = 4; i < size; ++i) {
            if (block[i] != static_cast<uint8_t>(size)) {
                ++damaged;
                return;
            }
        }
    };
    auto work = [&](int seed) {
        TPooledBlocksScope pooled;
        std::mt19937 random(seed);
        std::uniform_int_distribution<uint32_t> sizes(4, 600);
        std::uniform_int_distribution<int> slotOf(0, kSlots - 1);
        auto raised = CatchRaisedFailure([&] {
            for (int round = 0; round < kRounds; ++round) {
                const uint32_t size = round % 50 == 0 ? 3000 : sizes(random);
                auto* block = static_cast<uint8_t*>(AllocBlock(size));
                std::memcpy(block, &size, 4);
                std::memset(block + 4, static_cast<uint8_t>(size), size - 4);
                if (uint8_t* old = slots[slotOf(random)].exchange(block)) {
                    check(old);
                    FreeBlock(old);
                }
            }
        });
        if (raised) ++failures;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, 1000 + t);
    for (std::thread& thread : threads) thread.join();
    for (auto& slot : slots) {
        if (uint8_t* block = slot.exchange(nullptr)) {
            check(block);
            FreeBlock(block);
        }
    }
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(failures, 0);
}

TEST(AllocPoolBlock, BlocksFreedOnOtherThreadsLeaveEveryChunkEmpty) {
    TPooledBlocksScope pooled;
    // A small, a middle and a large class, the large one 10 blocks a chunk: the slots hold
    // enough of them for chunks to be made and given back while the threads run.
    const int16_t classes[] = {OwnClass(24), OwnClass(200), OwnClass(1500)};
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    constexpr int kSlots = 1024;
    std::vector<std::atomic<void*>> slots(kSlots);
    std::atomic<int> failures{0};
    auto work = [&](int seed) {
        TPooledBlocksScope pooled;
        std::mt19937 random(seed);
        auto raised = CatchRaisedFailure([&] {
            for (int round = 0; round < kRounds; ++round) {
                void* block = AllocPoolBlock(classes[random() % 3]);
                if (void* old = slots[random() % kSlots].exchange(block)) FreeBlock(old);
            }
        });
        if (raised) ++failures;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, 77 + t);
    for (std::thread& thread : threads) thread.join();
    for (auto& slot : slots) FreeBlock(slot.exchange(nullptr));
    FlushThreadCache();
    EXPECT_EQ(failures, 0);
    for (int16_t c : classes) {
        EXPECT_EQ(PoolChunksHoldingBlocks(c), 0) << c;
        EXPECT_EQ(PoolBlocksInUse(c), 0) << c;
        EXPECT_EQ(PoolChunkCount(c), 1) << c; // emptied chunks were given back but the first
    }
}

/// Frees its block when the thread that set it ends, after the allocator gave back that
/// thread's cache (a key made later than the allocator's is destroyed after it), and takes
/// and frees one more block there.
struct TLateFreeKey {
    static inline int16_t sClass = 0;
    pthread_key_t key;

    TLateFreeKey() {
        pthread_key_create(&key, [](void* block) {
            TPooledBlocksScope pooled;
            FreeBlock(block);
            FreeBlock(AllocPoolBlock(sClass));
        });
    }
    ~TLateFreeKey() { pthread_key_delete(key); }
};

/// Frees its block when the thread's C++ objects are destroyed, before the allocator's cache
/// goes back.
struct TThreadLocalHolder {
    void* block = nullptr;
    ~TThreadLocalHolder() { FreeBlock(block); }
};
thread_local TThreadLocalHolder tHolder;

TEST(AllocPoolBlock, BlocksFreedWhileAThreadEndsGoBackToTheirChunks) {
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(88);
    TLateFreeKey::sClass = c;
    FreeBlock(AllocPoolBlock(c)); // the allocator's key is made before the test's
    FlushThreadCache();
    TLateFreeKey late;
    {
        TWorkerThread worker;
        worker.Run([&] {
            std::vector<void*> blocks;
            for (int i = 0; i < 20; ++i) blocks.push_back(AllocPoolBlock(c));
            for (void* block : blocks) FreeBlock(block);
            tHolder.block = AllocPoolBlock(c);
            pthread_setspecific(late.key, AllocPoolBlock(c));
        });
        EXPECT_GT(PoolBlocksInUse(c), 0); // the worker's cache still holds blocks
    }
    EXPECT_EQ(PoolBlocksInUse(c), 0);
    EXPECT_EQ(PoolChunksHoldingBlocks(c), 0);
}

TEST(AllocPoolBlock, ForkedChildAllocatesWhileOtherThreadsHeldTheClassLock) {
    // One class whose first chunk holds every block of the test: no system memory is taken
    // while the threads run, so only the class lock matters.
    TPooledBlocksScope pooled;
    const int16_t c = OwnClass(40);
    FreeBlock(AllocPoolBlock(c));
    std::atomic<bool> stop{false};
    auto churn = [&] {
        TPooledBlocksScope pooled;
        void* blocks[8];
        while (!stop) {
            for (void*& block : blocks) block = AllocPoolBlock(c);
            for (void* block : blocks) FreeBlock(block);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(churn);
    int stuck = 0;
    for (int fork = 0; fork < 20 && stuck == 0; ++fork) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(2); // a lock left held by a thread that is not in the child would hang here
            void* blocks[16];
            for (void*& block : blocks) block = AllocPoolBlock(c);
            for (void* block : blocks) FreeBlock(block);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++stuck;
            ADD_FAILURE() << "child status " << status;
        }
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(PoolChunkCount(c), 1);
}

// Byte routines

TEST(FillBytes, StoresTheLowByteCountTimes) {
    for (long count : {0L, 1L, 3L, 4L, 5L, 8L, 31L, -2L}) {
        for (int offset : {0, 1, 3}) {
            uint8_t bytes[48];
            std::memset(bytes, 0x33, sizeof bytes);
            FillBytes(0x1A7, bytes + offset, count);
            for (int i = 0; i < 48; ++i) {
                const bool inside = i >= offset && i < offset + count;
                ASSERT_EQ(bytes[i], inside ? 0xA7 : 0x33) << count << " at " << offset;
            }
        }
    }
}

TEST(MoveBytes, MatchesMemmoveForEveryOverlap) {
    for (long count : {0L, 1L, 2L, 3L, 4L, 5L, 7L, 9L, 17L, 33L}) {
        for (int from = 0; from < 8; ++from) {
            for (int to = 0; to < 8; ++to) {
                uint8_t bytes[64], expected[64];
                for (int i = 0; i < 64; ++i) bytes[i] = expected[i] = static_cast<uint8_t>(i * 13 + 5);
                std::memmove(expected + to, expected + from, static_cast<size_t>(count));
                MoveBytes(bytes + to, bytes + from, count);
                ASSERT_EQ(std::memcmp(bytes, expected, 64), 0) << count << " from " << from << " to " << to;
            }
        }
    }
}

TEST(CopyBytes, CopiesForwardAndBackwardIntoSeparateBytes) {
    for (long count : {1L, 4L, 6L, 13L}) {
        uint8_t source[16], forward[20], backward[20];
        for (int i = 0; i < 16; ++i) source[i] = static_cast<uint8_t>(200 - i);
        std::memset(forward, 0, sizeof forward);
        std::memset(backward, 0, sizeof backward);
        CopyBytes(forward + 1, source, count);
        CopyBytesBackward(backward + 1, source, count);
        EXPECT_EQ(std::memcmp(forward + 1, source, static_cast<size_t>(count)), 0);
        EXPECT_EQ(std::memcmp(forward, backward, sizeof forward), 0);
        EXPECT_EQ(forward[0], 0);
        EXPECT_EQ(forward[count + 1], 0);
    }
}

// Registration runs out: in a child process, so that the other tests keep classes to register.

/// Registers classes until none is left; answers 0 when they were numbered on to 99, the
/// next one raised -1 and the last one serves blocks.
int RegisterUntilTaken() {
    int16_t previous = AddPoolSizeClass(8);
    if (previous < kFirstRegisteredClass) return 1;
    while (previous < kClassCount - 1) {
        const int16_t next = AddPoolSizeClass(8);
        if (next != previous + 1) return 2;
        previous = next;
    }
    auto raised = CatchRaisedFailure([] { AddPoolSizeClass(8); });
    if (!raised || raised->Number() != -1) return 3;
    void* block = AllocPoolBlock(kClassCount - 1);
    if (!block) return 4;
    FreeBlock(block);
    return 0;
}

TEST(AddPoolSizeClass, NumbersClassesOnUpTo99ThenRaises1) {
    EXPECT_EXIT(std::_Exit(RegisterUntilTaken()), testing::ExitedWithCode(0), "");
}

} // namespace

}  // namespace MemoryTestFile
