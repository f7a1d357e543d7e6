// foundation/Memory.cpp: size-class pools in 16 KB chunks, large blocks in system memory, the
// low-memory handler, the replaced global operator new and delete, and the byte routines.
#include "foundation/Memory.h"

#include "foundation/DeferredFailure.h"
#include "foundation/Failure.h"
#include "foundation/detail/PoolDirectory.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace memory_detail;

namespace {

// Failure numbers.
constexpr int16_t kNotABlock = -2;
constexpr int16_t kFreedTwice = -9;
constexpr int16_t kClassesTaken = -1;
constexpr int16_t kIndexOutOfRange = -8;
constexpr int16_t kOutOfMemory = -108;

/// What an allocation does when memory runs out: raise -108, or answer null (the nothrow forms
/// of operator new, which must not raise).
enum class OnFailure { Raise, ReturnNull };

// Spin Lock Definition
// A class lock: uncontended it costs one atomic exchange. Held only for a few pointer moves,
// never while system memory is requested or a handler runs.
class TSpinLock {
public:
    void Enter() noexcept {
        if (!fBusy.exchange(true, std::memory_order_acquire)) return;
        EnterContended();
    }
    void Leave() noexcept { fBusy.store(false, std::memory_order_release); }

private:
    void EnterContended() noexcept;
    std::atomic<bool> fBusy{false};
};

inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

__attribute__((noinline)) void TSpinLock::EnterContended() noexcept {
    // Spin a little, then give the processor away, then sleep in growing steps: a holder
    // preempted on a busy machine must get a processor to finish.
    for (int round = 0;;) {
        while (fBusy.load(std::memory_order_relaxed)) {
            if (round < 64) {
                CpuRelax();
            } else if (round < 80) {
                sched_yield();
            } else {
                const timespec pause{0, std::min(1000L << std::min(round - 80, 6), 50000L)};
                nanosleep(&pause, nullptr);
            }
            if (round < 1000) ++round;
        }
        if (!fBusy.exchange(true, std::memory_order_acquire)) return;
    }
}

/// Holds a lock for a scope; `Leave` lets it go early.
class TLockHold {
public:
    explicit TLockHold(TSpinLock& lock) noexcept : fLock(lock) { fLock.Enter(); }
    ~TLockHold() {
        if (fHeld) fLock.Leave();
    }
    void Leave() noexcept {
        fLock.Leave();
        fHeld = false;
    }
    TLockHold(const TLockHold&) = delete;
    TLockHold& operator=(const TLockHold&) = delete;

private:
    TSpinLock& fLock;
    bool fHeld = true;
};

// Pool Directory Definition
// What every allocation and free reads of a class: fixed at registration, so it sits apart
// from the lock and the lists, which threads write.
struct TClassShape {
    int16_t blockSize = 0;
    int16_t cacheLimit = 0; // free blocks a thread keeps of this class
    TSlotLayout layout;

    constexpr void Configure(int16_t size) {
        blockSize = size;
        cacheLimit = static_cast<int16_t>(ThreadCacheLimit(size));
        layout = TSlotLayout::For(size);
    }
};

// The lists of one class, each on its own cache line so that threads working in different
// classes do not contend.
struct alignas(64) TPoolClass {
    TSpinLock lock;
    TPoolChunk* head = nullptr;
    TPoolChunk* current = nullptr;   // the chunk that served the last allocation
    TPoolChunk** tailLink = nullptr; // the last chunk's `next` field
};

struct TPoolDirectory {
    TClassShape shapes[kClassCount];
    TPoolClass classes[kClassCount];
    std::atomic<int16_t> count{kFirstRegisteredClass};
    TSpinLock registerLock;

    constexpr TPoolDirectory() {
        for (int c = 0; c < kFirstRegisteredClass; ++c) shapes[c].Configure(BuiltInClassSize(c));
    }
};

// Exists from program load, so allocations made by other static initialisers find it.
constinit TPoolDirectory gDirectory;

// Module State
// Every system allocation reads the handler: readers take no lock (a lock taken by every
// allocation orders all threads one after another, and hides their races from the thread
// checker). Changes are made under the lock, the version odd while they are made.
struct THandlerState {
    TSpinLock lock;
    std::atomic<uint32_t> version{0};
    std::atomic<LowMemoryHandler> handler{nullptr};
    std::atomic<void*> context{nullptr};
};
constinit THandlerState gHandler;
constinit std::atomic<bool> gDebugMode{false};
constinit std::atomic<SystemAttemptFilter> gAttemptFilter{nullptr};
constinit thread_local bool tHandlerSuppressed = false;
constinit thread_local int tPooledScopes = 0;

// Fork Safety
// A child process starts with the forking thread alone, so no lock may be left held there by a
// thread that does not exist: the locks are taken around fork, as the C library does for its
// own. They are never nested otherwise, so taking them all in one order cannot deadlock.
void EnterAllLocks() {
    gHandler.lock.Enter();
    gDirectory.registerLock.Enter();
    for (TPoolClass& pc : gDirectory.classes) pc.lock.Enter();
}

void LeaveAllLocks() {
    for (TPoolClass& pc : gDirectory.classes) pc.lock.Leave();
    gDirectory.registerLock.Leave();
    gHandler.lock.Leave();
}

[[maybe_unused]] const int gForkHandlers = pthread_atfork(EnterAllLocks, LeaveAllLocks, LeaveAllLocks);

// Global Memory Definition
// A system block: a 16-byte prefix holding its size and a mark, then the bytes handed out.
struct TGlobalPrefix {
    size_t size;
    uint64_t mark;
};
static_assert(sizeof(TGlobalPrefix) == kMaxBlockAlignment);
constexpr uint64_t kGlobalMark = 0x6D656D2D676C6F62; // "memglob"
constexpr size_t kLargestSystemRequest = SIZE_MAX / 2;

TGlobalPrefix* PrefixOf(void* block) {
    return static_cast<TGlobalPrefix*>(block) - 1;
}

void* SystemAllocate(size_t count, OnFailure onFailure);

// Large Block Definition
// A large block inside its system block: [padding][system block address: 8][4 spare][header]
// [data]. The data is aligned to 16 bytes (more for over-aligned operator new).
constexpr size_t kLargeOverhead = 16;
/// Larger alignments are refused: the distance to the system block is checked against it.
constexpr size_t kLargestAlignment = size_t{1} << 20;

void* PlaceLargeBlock(void* system, size_t alignment) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(system) + kLargeOverhead;
    auto* data = reinterpret_cast<uint8_t*>((start + alignment - 1) & ~(alignment - 1));
    std::memcpy(data - kLargeOverhead, &system, sizeof system);
    *HeaderOf(data) = TBlockHeader{kLargeInUse, 0, 0};
    return data;
}

/// The system block of a large block, or null when the address cannot be one.
void* SystemBlockOf(void* block) {
    void* system;
    std::memcpy(&system, static_cast<uint8_t*>(block) - kLargeOverhead, sizeof system);
    const uintptr_t distance = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(system);
    if (distance < kLargeOverhead || distance > kLargestAlignment) return nullptr;
    if (PrefixOf(system)->mark != kGlobalMark) return nullptr;
    return system;
}

void* AllocLargeBlock(size_t count, size_t alignment, OnFailure onFailure) {
    const size_t extra = std::max(kLargeOverhead, alignment);
    // A request the system cannot serve asks for more than it ever gives, and is refused.
    const bool servable = alignment <= kLargestAlignment && count <= kLargestSystemRequest - extra;
    void* system = SystemAllocate(servable ? count + extra : kLargestSystemRequest + 1, onFailure);
    if (!system) {
        if (onFailure == OnFailure::Raise) FailIfNull(system);
        return nullptr;
    }
    return PlaceLargeBlock(system, alignment);
}

size_t LargeBlockSize(void* block, void* system) {
    return GlobalMemorySize(system) -
           static_cast<size_t>(static_cast<uint8_t*>(block) - static_cast<uint8_t*>(system));
}

// Pool Chunk Definition
uint8_t* ChunkBytes(TPoolChunk* chunk) {
    return reinterpret_cast<uint8_t*>(chunk);
}

TBlockHeader* HeaderAt(TPoolChunk* chunk, int distance) {
    return reinterpret_cast<TBlockHeader*>(ChunkBytes(chunk) + distance);
}

/// A formatted chunk of class `c`, not yet linked; null when memory ran out (after raising,
/// unless `onFailure` says otherwise).
TPoolChunk* NewPoolChunk(int c, OnFailure onFailure) {
    const TClassShape& shape = gDirectory.shapes[c];
    void* memory = SystemAllocate(kChunkSize, onFailure);
    if (!memory) {
        if (onFailure == OnFailure::Raise) FailIfNull(memory);
        return nullptr;
    }
    auto* chunk = static_cast<TPoolChunk*>(memory);
    const TSlotLayout& layout = shape.layout;
    const int end = layout.firstOffset + layout.capacity * layout.stride;
    *chunk = TPoolChunk{nullptr,
                        nullptr,
                        layout.firstOffset,
                        0,
                        kChunkSize,
                        0,
                        static_cast<int16_t>(c),
                        shape.blockSize,
                        ChunkBytes(chunk) + layout.firstOffset,
                        ChunkBytes(chunk) + end};
    for (int at = layout.firstOffset; at < end; at += layout.stride) {
        const int next = at + layout.stride;
        *HeaderAt(chunk, at) =
            TBlockHeader{kPooledFree, static_cast<uint8_t>(c), static_cast<int16_t>(next < end ? next : 0)};
    }
    return chunk;
}

void FreePoolChunk(TPoolChunk* chunk) {
    FreeGlobalMemory(chunk);
}

/// Appends a formatted chunk at the end of the list of its class (lock held).
void AppendChunk(TPoolClass& pc, TPoolChunk* chunk) {
    if (!pc.head) {
        pc.head = chunk; // the first chunk keeps a null back link and is never given back
    } else {
        *pc.tailLink = chunk;
        chunk->backLink = pc.tailLink;
    }
    pc.tailLink = &chunk->next;
}

/// Takes a chunk that is not the first out of the list of its class (lock held).
void UnlinkChunk(TPoolClass& pc, TPoolChunk* chunk) {
    *chunk->backLink = chunk->next;
    if (chunk->next)
        chunk->next->backLink = chunk->backLink;
    else
        pc.tailLink = chunk->backLink;
}

/// Puts a chunk that is in no list right behind the first chunk of its class (lock held).
void InsertChunkAfterHead(TPoolClass& pc, TPoolChunk* chunk) {
    TPoolChunk* head = pc.head;
    chunk->next = head->next;
    chunk->backLink = &head->next;
    if (head->next)
        head->next->backLink = &chunk->next;
    else
        pc.tailLink = &chunk->next;
    head->next = chunk;
}

/// Moves a chunk that is not the first to the end of the list of its class (lock held).
void MoveChunkToEnd(TPoolClass& pc, TPoolChunk* chunk) {
    if (pc.tailLink == &chunk->next) return;
    UnlinkChunk(pc, chunk);
    chunk->next = nullptr;
    AppendChunk(pc, chunk);
}

/// The chunk of a block whose header says pooled block, or null when the class byte, the link
/// or the chunk it leads to is not what a pooled block has.
TPoolChunk* ChunkOfPooledBlock(const TBlockHeader* header) {
    const int c = header->classIndex;
    const int link = header->link;
    if (c == 0 || c >= kClassCount) return nullptr;
    const TSlotLayout& layout = gDirectory.shapes[c].layout;
    if (link < layout.firstOffset || link > layout.lastOffset) return nullptr;
    auto* chunk =
        reinterpret_cast<TPoolChunk*>(reinterpret_cast<uintptr_t>(header) - static_cast<uintptr_t>(link));
    if (chunk->classIndex != c || chunk->chunkSize != kChunkSize) return nullptr;
    return chunk;
}

// Block Tags
// The tag is the one header field that two threads may touch at once (a program freeing one
// block on two threads): it changes by atomic operations, so exactly one free wins.
inline std::atomic_ref<uint8_t> TagRef(TBlockHeader* header) {
    return std::atomic_ref<uint8_t>(header->tag);
}

inline uint8_t LoadTag(TBlockHeader* header) {
    return TagRef(header).load(std::memory_order_relaxed);
}

/// Marks a pooled block in use free; false when it was not in use (freed before).
inline bool MarkFree(TBlockHeader* header) {
    uint8_t expected = kPooledInUse;
    return TagRef(header).compare_exchange_strong(expected, kPooledFree, std::memory_order_relaxed);
}

/// Marks a free block in use as it is handed out; false when its tag says it is not free (a
/// stray write over a freed block).
inline bool MarkInUse(TBlockHeader* header) {
    if (LoadTag(header) != kPooledFree) return false;
    TagRef(header).store(kPooledInUse, std::memory_order_relaxed);
    return true;
}

// Taking and Returning Blocks
// Blocks leave and enter the chunks in batches under the class lock. A block out of its chunk
// counts as in use there and carries its own distance as link, whether it is in use or waits,
// tagged free, in a thread's cache.

/// Takes up to `wanted` free blocks of a chunk into `out`, from index `taken` on; answers the
/// new count (lock held). A free chain that leads off the chunk's slots or to a block not
/// tagged free is cut and `broken` set.
int TakeFromChunk(TPoolChunk* chunk, const TSlotLayout& layout, TBlockHeader** out, int taken, int wanted,
                  bool& broken) {
    while (taken < wanted) {
        const int distance = chunk->firstFree;
        if (distance == 0) break;
        if (distance < layout.firstOffset || distance > layout.lastOffset ||
            LoadTag(HeaderAt(chunk, distance)) != kPooledFree) {
            chunk->firstFree = 0;
            broken = true;
            break;
        }
        TBlockHeader* header = HeaderAt(chunk, distance);
        chunk->firstFree = header->link;
        header->link = static_cast<int16_t>(distance);
        ++chunk->inUse;
        out[taken++] = header;
    }
    return taken;
}

/// Takes up to `wanted` (at least 1) free blocks of class `c` into `out`, the first taken last,
/// so that taking them from the end gives them in their chains' order; answers how many. Tries
/// the current chunk, then the list from its head; the last chunk that gives blocks becomes
/// current. Behind the first chunk the list holds the chunks with free blocks before the full
/// ones (a chunk that fills up moves to the end, one that gets a block back moves to the front),
/// so the walk stops at the first full chunk and a refill does not pass over every full chunk of
/// the class. Only when no chunk has a free block is a new one added, and the lock is not held
/// while its memory is requested, so the low-memory handler runs without it. Answers 0 when
/// memory ran out (after raising, unless `onFailure` says otherwise); `broken` as above.
int TakeBlocks(int c, TBlockHeader** out, int wanted, OnFailure onFailure, bool& broken) {
    TPoolClass& pc = gDirectory.classes[c];
    const TSlotLayout& layout = gDirectory.shapes[c].layout;
    int taken = 0;
    const auto takeFrom = [&](TPoolChunk* chunk) {
        const int before = taken;
        taken = TakeFromChunk(chunk, layout, out, taken, wanted, broken);
        if (taken > before) pc.current = chunk;
        if (chunk->firstFree == 0 && chunk->backLink) MoveChunkToEnd(pc, chunk);
    };
    {
        TLockHold hold(pc.lock);
        if (TPoolChunk* current = pc.current) takeFrom(current);
        if (pc.head && taken < wanted && !broken) takeFrom(pc.head);
        for (TPoolChunk* chunk = pc.head ? pc.head->next : nullptr;
             chunk && chunk->firstFree != 0 && taken < wanted && !broken;) {
            TPoolChunk* next = chunk->next; // read first: a chunk that fills up moves to the end
            takeFrom(chunk);
            chunk = next;
        }
    }
    if (taken == 0 && !broken) {
        TPoolChunk* chunk = NewPoolChunk(c, onFailure);
        if (!chunk) return 0;
        TLockHold hold(pc.lock);
        if (pc.head)
            InsertChunkAfterHead(pc, chunk);
        else
            AppendChunk(pc, chunk);
        taken = TakeFromChunk(chunk, layout, out, 0, wanted, broken); // freshly formatted
        pc.current = chunk;
        if (chunk->firstFree == 0 && chunk->backLink) MoveChunkToEnd(pc, chunk);
    }
    std::reverse(out, out + taken);
    return taken;
}

/// Puts blocks of class `c` back into their chunks under the class lock, each at the head of
/// its chunk's free chain; chunks left with no block in use that are not the first of their
/// class are unlinked, and given back once the lock is left.
void ReturnBlocks(int c, TBlockHeader* const* headers, int count) {
    TPoolClass& pc = gDirectory.classes[c];
    TPoolChunk* emptied = nullptr;
    {
        TLockHold hold(pc.lock);
        for (int i = 0; i < count; ++i) {
            TBlockHeader* header = headers[i];
            const int distance = header->link;
            auto* chunk = reinterpret_cast<TPoolChunk*>(reinterpret_cast<uint8_t*>(header) - distance);
            const bool wasFull = chunk->firstFree == 0;
            header->link = chunk->firstFree;
            chunk->firstFree = static_cast<int16_t>(distance);
            if (--chunk->inUse == 0 && chunk->backLink) {
                pc.current = nullptr;
                UnlinkChunk(pc, chunk);
                chunk->next = emptied;
                emptied = chunk;
            } else if (wasFull && chunk->backLink) {
                UnlinkChunk(pc, chunk);
                InsertChunkAfterHead(pc, chunk);
            }
        }
    }
    while (emptied) {
        TPoolChunk* next = emptied->next;
        FreePoolChunk(emptied);
        emptied = next;
    }
}

// Thread Cache Definition
// Every thread keeps free blocks of the classes it uses in a cache of its own, so that most
// allocations and frees take no lock: it takes half its limit from the chunks when a class runs
// out and gives the older half back when a class is full. A cached block is tagged free, so
// freeing it again raises -9 on any thread. The cache is given back when the thread ends, by a
// key destructor, which runs after the thread's C++ thread-local objects were destroyed. Blocks
// freed after that, or on a thread whose cache could not be made, go straight to their chunks.
// The main thread's cache is never given back: the process ends with it.
struct TClassCache {
    int32_t count;
    int32_t limit; // 0 until the thread first takes or frees a block of the class
    TBlockHeader* slots[kThreadCacheSlots];
};

struct TThreadCache {
    TClassCache classes[kClassCount];
};

constinit thread_local TThreadCache* tCache = nullptr;
constinit thread_local bool tCacheClosed = false;
pthread_key_t gCacheKey;
pthread_once_t gCacheKeyOnce = PTHREAD_ONCE_INIT;
bool gCacheKeyMade = false;

/// Gives every block of a cache back to its chunk.
void DrainThreadCache(TThreadCache& cache) {
    for (int c = 1; c < kClassCount; ++c) {
        TClassCache& cc = cache.classes[c];
        if (cc.count > 0) ReturnBlocks(c, cc.slots, cc.count);
        cc.count = 0;
    }
}

/// The key destructor: runs on a thread that ends, with its cache.
void CloseThreadCache(void* memory) {
    tCache = nullptr;
    tCacheClosed = true;
    auto* cache = static_cast<TThreadCache*>(memory);
    DrainThreadCache(*cache);
    FreeGlobalMemory(cache);
}

void MakeCacheKey() {
    gCacheKeyMade = pthread_key_create(&gCacheKey, CloseThreadCache) == 0;
}

/// Makes the calling thread's cache; null once the thread has given its cache back, or when no
/// memory is left for one (a later call tries again).
__attribute__((noinline)) TThreadCache* OpenThreadCache() {
    if (tCacheClosed) return nullptr;
    pthread_once(&gCacheKeyOnce, MakeCacheKey);
    if (!gCacheKeyMade) {
        tCacheClosed = true;
        return nullptr;
    }
    void* memory = AllocGlobalMemory(sizeof(TThreadCache));
    if (!memory) return nullptr;
    std::memset(memory, 0, sizeof(TThreadCache));
    if (pthread_setspecific(gCacheKey, memory) != 0) {
        FreeGlobalMemory(memory);
        return nullptr;
    }
    tCache = static_cast<TThreadCache*>(memory);
    return tCache;
}

/// The cache of class `c` on the calling thread (made when needed); null when the thread has
/// none.
TClassCache* ClassCacheOf(int c) {
    TThreadCache* cache = tCache ? tCache : OpenThreadCache();
    if (!cache) return nullptr;
    TClassCache& cc = cache->classes[c];
    if (cc.limit == 0) cc.limit = gDirectory.shapes[c].cacheLimit;
    return &cc;
}

// Pooled Blocks

/// Hands a free block out; -2 when a stray write has changed its tag since it was freed.
inline void* HandOut(TBlockHeader* header) {
    if (MarkInUse(header)) return header + 1;
    Failure(kNotABlock, 0);
    return nullptr;
}

/// `TakePoolBlock` when the thread's cache of the class is empty or missing. The blocks are
/// taken into a buffer of their own and only then cached: the low-memory handler, called while
/// a new chunk is requested, may free and allocate blocks of the class on this thread.
__attribute__((noinline)) void* TakePoolBlockSlow(int c, OnFailure onFailure) {
    TClassCache* cc = ClassCacheOf(c);
    TBlockHeader* taken[kThreadCacheSlots / 2];
    bool broken = false;
    int count = TakeBlocks(c, taken, cc ? cc->limit / 2 : 1, onFailure, broken);
    if (count > 1) {
        // All but the block handed out (the last) join the cache, as far as it has room.
        const int kept = std::min(count - 1, cc->limit - cc->count);
        const int excess = count - 1 - kept;
        if (excess > 0) ReturnBlocks(c, taken, excess);
        std::memcpy(cc->slots + cc->count, taken + excess, sizeof(TBlockHeader*) * static_cast<size_t>(kept));
        cc->count += kept;
        taken[0] = taken[count - 1];
        count = 1;
    }
    if (broken) {
        if (count > 0) ReturnBlocks(c, taken, 1);
        Failure(kNotABlock, 0);
        return nullptr;
    }
    if (count == 0) return nullptr;
    return HandOut(taken[0]);
}

/// One block of class `c` from the pools.
inline void* TakePoolBlock(int c, OnFailure onFailure) {
    if (TThreadCache* cache = tCache) {
        TClassCache& cc = cache->classes[c];
        if (cc.count > 0) return HandOut(cc.slots[--cc.count]);
    }
    return TakePoolBlockSlow(c, onFailure);
}

/// `FreePooledBlock` when the thread's cache of the class is full or missing.
__attribute__((noinline)) void CacheFreedBlockSlow(TBlockHeader* header, int c) {
    TClassCache* cc = ClassCacheOf(c);
    if (!cc) return ReturnBlocks(c, &header, 1);
    if (cc->count >= cc->limit) {
        // The older half goes back to the chunks; the recently freed stay for reuse.
        const int half = cc->limit / 2;
        ReturnBlocks(c, cc->slots, half);
        std::memmove(cc->slots, cc->slots + half, sizeof(TBlockHeader*) * static_cast<size_t>(cc->count - half));
        cc->count -= half;
    }
    cc->slots[cc->count++] = header;
}

/// How a block that cannot be freed (freed already, or no block) is refused: a failure raised, or
/// kept for the thread (a delete-expression may not raise).
enum class OnBadFree { Raise, Defer };

void RefuseFree(int16_t number, OnBadFree how) {
    if (how == OnBadFree::Defer)
        DeferFailure(number, 0);
    else
        Failure(number, 0);
}

/// Frees a pooled block into the thread's cache, or into its chunk when the thread has none.
inline void FreePooledBlock(TBlockHeader* header, OnBadFree how) {
    if (!ChunkOfPooledBlock(header)) return RefuseFree(kNotABlock, how);
    if (!MarkFree(header)) return RefuseFree(kFreedTwice, how); // another thread freed it first
    const int c = header->classIndex;
    if (gDebugMode.load(std::memory_order_relaxed)) std::memset(header + 1, 0xFD, gDirectory.shapes[c].blockSize);
    if (TThreadCache* cache = tCache) {
        TClassCache& cc = cache->classes[c];
        if (cc.count < cc.limit) {
            cc.slots[cc.count++] = header;
            return;
        }
    }
    CacheFreedBlockSlow(header, c);
}

/// `AllocBlock` with the choice of raising or answering null when memory runs out.
inline void* AllocBlockOr(size_t count, OnFailure onFailure) {
    if (count - 1 < kLargestPooledSize) { // 1..4096
#if TESSERA_MALLOC_BLOCKS
        if (tPooledScopes == 0) return AllocLargeBlock(count, kMaxBlockAlignment, onFailure);
#endif
        return TakePoolBlock(ClassOfSize(count), onFailure);
    }
    if (count == 0) return nullptr;
    return AllocLargeBlock(count, kMaxBlockAlignment, onFailure);
}

// System Allocation Definition
void* SystemAllocate(size_t count, OnFailure onFailure) {
    LowMemoryHandler handler;
    void* context;
    for (;;) {
        const uint32_t version = gHandler.version.load();
        handler = gHandler.handler.load();
        context = gHandler.context.load();
        if ((version & 1) == 0 && gHandler.version.load() == version) break;
    }
    void* block = nullptr;
    if (!handler || tHandlerSuppressed) {
        block = AllocGlobalMemory(count);
    } else {
        int answer;
        do {
            FreeGlobalMemory(block);
            block = AllocGlobalMemory(count);
            answer = handler(block, count, context);
        } while (answer == 1);
        if (answer == 2) {
            FreeGlobalMemory(block);
            block = nullptr;
        }
    }
    if (!block && count != 0 && onFailure == OnFailure::Raise) Failure(kOutOfMemory, 0);
    return block;
}

// Operator New Definition
void* NewObject(size_t count, OnFailure onFailure) {
    if (count == 0) count = 1; // every object has its own address
    // Compilers take an object of more than 8 bytes from operator new to be 16-byte aligned (what
    // malloc gives), and a pooled block is aligned only to its class size's lowest set bit: such
    // requests take a class whose size is a multiple of 16.
    if (count > 8 && count <= SIZE_MAX - 15) count = (count + 15) & ~size_t{15};
    void* block = AllocBlockOr(count, onFailure);
    if (!block) {
        if (onFailure == OnFailure::Raise) throw std::bad_alloc(); // no failure frame took the raise
        return nullptr;
    }
    std::memset(block, 0, count);
    return block;
}

void* NewAlignedObject(size_t count, std::align_val_t alignment, OnFailure onFailure) {
    const auto align = static_cast<size_t>(alignment);
    if (align <= kMaxBlockAlignment) {
        // A pooled block is aligned to its size's lowest set bit: round the size up to a multiple.
        const size_t rounded =
            count <= SIZE_MAX - align ? (std::max<size_t>(count, 1) + align - 1) & ~(align - 1) : count;
        return NewObject(rounded, onFailure);
    }
    void* block = AllocLargeBlock(count, align, onFailure);
    if (!block) {
        if (onFailure == OnFailure::Raise) throw std::bad_alloc();
        return nullptr;
    }
    std::memset(block, 0, count);
    return block;
}

} // namespace

// Blocks

void* AllocBlock(size_t count) {
    return AllocBlockOr(count, OnFailure::Raise);
}

namespace {

inline void FreeBlockOr(void* block, OnBadFree how) {
    if (!block) return;
    TBlockHeader* header = HeaderOf(block);
    switch (LoadTag(header)) {
    case kPooledInUse:
        FreePooledBlock(header, how);
        return;
    case kLargeInUse: {
        void* system = SystemBlockOf(block);
        if (!system) return RefuseFree(kNotABlock, how);
        header->tag = kLargeFree;
        FreeGlobalMemory(system);
        return;
    }
    case kLargeFree:
    case kPooledFree:
        return RefuseFree(kFreedTwice, how);
    default:
        return RefuseFree(kNotABlock, how);
    }
}

} // namespace

void FreeBlock(void* block) {
    FreeBlockOr(block, OnBadFree::Raise);
}

void* NewZeroedBlock(size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        Failure(kOutOfMemory, 0);
        return nullptr;
    }
    void* block = AllocBlock(total);
    if (block) std::memset(block, 0, total);
    return block;
}

void* ResizeBlock(void* block, size_t size) {
    if (!block) return AllocBlock(size);
    // The old size comes first, so that an address that is no block costs no new block.
    TBlockHeader* header = HeaderOf(block);
    size_t oldSize;
    const uint8_t tag = LoadTag(header);
    if (tag == kLargeInUse) {
        void* system = SystemBlockOf(block);
        if (!system) {
            Failure(kNotABlock, 0);
            return nullptr;
        }
        oldSize = LargeBlockSize(block, system);
    } else if (tag == kPooledInUse && ChunkOfPooledBlock(header)) {
        oldSize = static_cast<size_t>(gDirectory.shapes[header->classIndex].blockSize);
    } else {
        Failure(kNotABlock, 0);
        return nullptr;
    }
    void* fresh = AllocBlock(size);
    if (!fresh && size != 0) return nullptr; // out of memory with no failure frame: keep the old
    const size_t kept = std::min(oldSize, size);
    if (kept) CopyBytes(fresh, block, static_cast<long>(kept));
    FreeBlock(block);
    return fresh;
}

// Size Classes

int16_t AddPoolSizeClass(int16_t size) {
    TLockHold hold(gDirectory.registerLock);
    const int16_t index = gDirectory.count.load(std::memory_order_relaxed);
    if (index >= kClassCount) {
        hold.Leave();
        Failure(kClassesTaken, 0);
        return -1;
    }
    gDirectory.shapes[index].Configure(std::max<int16_t>(size, 0));
    gDirectory.count.store(static_cast<int16_t>(index + 1), std::memory_order_release);
    return index;
}

void* AllocPoolBlock(int16_t classIndex) {
    if (classIndex < 1 || classIndex >= gDirectory.count.load(std::memory_order_acquire)) {
        Failure(kIndexOutOfRange, 0);
        return nullptr;
    }
    const TClassShape& shape = gDirectory.shapes[classIndex];
    bool pooled = shape.layout.capacity > 0; // a registered size may not fit a chunk
#if TESSERA_MALLOC_BLOCKS
    pooled = pooled && tPooledScopes > 0;
#endif
    if (!pooled)
        return AllocLargeBlock(static_cast<size_t>(shape.blockSize), kMaxBlockAlignment, OnFailure::Raise);
    return TakePoolBlock(classIndex, OnFailure::Raise);
}

// System Memory

void* AllocSystemMemory(size_t count) {
    return SystemAllocate(count, OnFailure::Raise);
}

void* AllocSystemMemoryOrFail(size_t count) {
    return FailIfNull(AllocSystemMemory(count));
}

void* AllocGlobalMemory(size_t count) {
    if (SystemAttemptFilter filter = gAttemptFilter.load(std::memory_order_relaxed); filter && !filter(count))
        return nullptr;
    if (count > kLargestSystemRequest) return nullptr;
    void* memory = nullptr;
    if (posix_memalign(&memory, kMaxBlockAlignment, sizeof(TGlobalPrefix) + count) != 0) return nullptr;
    auto* prefix = static_cast<TGlobalPrefix*>(memory);
    *prefix = TGlobalPrefix{count, kGlobalMark};
    return prefix + 1;
}

void FreeGlobalMemory(void* block) {
    if (!block) return;
    TGlobalPrefix* prefix = PrefixOf(block);
    if (prefix->mark != kGlobalMark) return; // no global block: refused, as the system does
    prefix->mark = 0;
    std::free(prefix);
}

size_t GlobalMemorySize(void* block) {
    if (!block) return 0;
    const TGlobalPrefix* prefix = PrefixOf(block);
    return prefix->mark == kGlobalMark ? prefix->size : 0;
}

void* AllocGlobalHandle(size_t count) {
    void* block = AllocGlobalMemory(count);
    if (!block) Failure(kOutOfMemory, 0);
    return block;
}

void FreeGlobalHandle(void* block) {
    FreeGlobalMemory(block);
}

// Low-Memory Handler

void SetLowMemoryHandler(LowMemoryHandler handler, void* context) {
    TLockHold hold(gHandler.lock);
    const uint32_t version = gHandler.version.load();
    gHandler.version.store(version + 1);
    gHandler.handler.store(handler);
    gHandler.context.store(context);
    gHandler.version.store(version + 2);
}

TNoLowMemoryHandlerScope::TNoLowMemoryHandlerScope() : fSaved(tHandlerSuppressed) {
    tHandlerSuppressed = true;
}

TNoLowMemoryHandlerScope::~TNoLowMemoryHandlerScope() {
    tHandlerSuppressed = fSaved;
}

// Threading and Hooks

void InitMemoryThreading() {}
void DisposeMemoryThreading() {}
void EmptyMemoryHook() {}
void IdleMemoryHook() {}

void SetMemoryDebugMode(bool on) {
    gDebugMode.store(on, std::memory_order_relaxed);
}

// Byte Routines
// Words go through memcpy, which compiles to plain 32-bit moves and is defined at any alignment.

void FillBytes(int value, void* destination, long count) {
    if (count <= 0) return;
    auto* to = static_cast<uint8_t*>(destination);
    const auto byte = static_cast<uint8_t>(value);
    const uint32_t word = 0x01010101u * byte;
    for (long words = count >> 2; words > 0; --words, to += 4) std::memcpy(to, &word, 4);
    for (long rest = count & 3; rest > 0; --rest) *to++ = byte;
}

void CopyBytes(void* destination, const void* source, long count) {
    if (count <= 0) return;
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    for (long words = count >> 2; words > 0; --words, to += 4, from += 4) {
        uint32_t word;
        std::memcpy(&word, from, 4);
        std::memcpy(to, &word, 4);
    }
    for (long rest = count & 3; rest > 0; --rest) *to++ = *from++;
}

void CopyBytesBackward(void* destination, const void* source, long count) {
    if (count <= 0) return;
    auto* to = static_cast<uint8_t*>(destination) + count;
    auto* from = static_cast<const uint8_t*>(source) + count;
    for (long rest = count & 3; rest > 0; --rest) *--to = *--from;
    for (long words = count >> 2; words > 0; --words) {
        to -= 4;
        from -= 4;
        uint32_t word;
        std::memcpy(&word, from, 4);
        std::memcpy(to, &word, 4);
    }
}

void MoveBytes(void* destination, const void* source, long count) {
    if (count <= 0 || destination == source) return;
    if (destination < source)
        CopyBytes(destination, source, count);
    else
        CopyBytesBackward(destination, source, count);
}

// Read-outs and test switches

namespace memory_detail {

int PoolChunkCount(int classIndex) {
    if (classIndex < 1 || classIndex >= kClassCount) return 0;
    TPoolClass& pc = gDirectory.classes[classIndex];
    TLockHold hold(pc.lock);
    int count = 0;
    for (TPoolChunk* chunk = pc.head; chunk; chunk = chunk->next) ++count;
    return count;
}

int PoolBlocksInUse(int classIndex) {
    if (classIndex < 1 || classIndex >= kClassCount) return 0;
    TPoolClass& pc = gDirectory.classes[classIndex];
    TLockHold hold(pc.lock);
    int count = 0;
    for (TPoolChunk* chunk = pc.head; chunk; chunk = chunk->next) count += chunk->inUse;
    return count;
}

int PoolChunksHoldingBlocks(int classIndex) {
    if (classIndex < 1 || classIndex >= kClassCount) return 0;
    TPoolClass& pc = gDirectory.classes[classIndex];
    TLockHold hold(pc.lock);
    int count = 0;
    for (TPoolChunk* chunk = pc.head; chunk; chunk = chunk->next) count += chunk->inUse != 0;
    return count;
}

void FlushThreadCache() {
    if (TThreadCache* cache = tCache) DrainThreadCache(*cache);
}

int16_t PoolClassSize(int classIndex) {
    if (classIndex < 1 || classIndex >= gDirectory.count.load(std::memory_order_acquire)) return 0;
    return gDirectory.shapes[classIndex].blockSize;
}

TPooledBlocksScope::TPooledBlocksScope() {
    ++tPooledScopes;
}
TPooledBlocksScope::~TPooledBlocksScope() {
    --tPooledScopes;
}

void SetSystemAttemptFilter(SystemAttemptFilter filter) {
    gAttemptFilter.store(filter, std::memory_order_relaxed);
}

} // namespace memory_detail

// The global operator new and delete: every object comes from the allocator, zero-filled.
// A raised failure (-108) leaves through them as a TFailure; std::bad_alloc only when no
// failure frame is installed. Freeing a bad address inside a delete ends the program, as a
// failure cannot leave a noexcept function.

void* operator new(size_t count) {
    return NewObject(count, OnFailure::Raise);
}
void* operator new[](size_t count) {
    return NewObject(count, OnFailure::Raise);
}
void* operator new(size_t count, const std::nothrow_t&) noexcept {
    return NewObject(count, OnFailure::ReturnNull);
}
void* operator new[](size_t count, const std::nothrow_t&) noexcept {
    return NewObject(count, OnFailure::ReturnNull);
}
void* operator new(size_t count, std::align_val_t alignment) {
    return NewAlignedObject(count, alignment, OnFailure::Raise);
}
void* operator new[](size_t count, std::align_val_t alignment) {
    return NewAlignedObject(count, alignment, OnFailure::Raise);
}
void* operator new(size_t count, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NewAlignedObject(count, alignment, OnFailure::ReturnNull);
}
void* operator new[](size_t count, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NewAlignedObject(count, alignment, OnFailure::ReturnNull);
}

void operator delete(void* block) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete(void* block, size_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block, size_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete(void* block, std::align_val_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    FreeBlockOr(block, OnBadFree::Defer);
}
