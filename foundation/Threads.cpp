// foundation/Threads.cpp - threads, per-thread globals, locks and main-thread calls over the C++
// standard library and POSIX threads.
#include "foundation/Threads.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TPointerList.h"

#include <pthread.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>
#include <unistd.h>

// ------------------------------------------------------------------------------------------------
// Objects on the program's allocator
// ------------------------------------------------------------------------------------------------

namespace {

void* NewObjectBlock(size_t size) {
    void* block = NewZeroedBlock(1, size);
    if (!block) throw std::bad_alloc(); // no failure frame to take the -108
    return block;
}

} // namespace

class TCriticalSection {
public:
    static void* operator new(size_t size) { return NewObjectBlock(size); }
    static void operator delete(void* block) { FreeBlock(block); }

    std::recursive_mutex fMutex;
};

class TSemaphore {
public:
    TSemaphore(int32_t maximum, int32_t initial) : fCount(initial), fMaximum(maximum) {}

    static void* operator new(size_t size) { return NewObjectBlock(size); }
    static void operator delete(void* block) { FreeBlock(block); }

    void Signal() {
        std::lock_guard<std::mutex> hold(fMutex);
        if (fCount >= fMaximum) return; // as a system semaphore: never beyond the maximum
        ++fCount;
        // Notified under the mutex: the waiter may delete the semaphore as soon as it wakes.
        fAvailable.notify_one();
    }

    bool Take(Waiting waiting) {
        std::unique_lock<std::mutex> hold(fMutex);
        if (waiting == Waiting::Yes) fAvailable.wait(hold, [this] { return fCount > 0; });
        if (fCount == 0) return false;
        --fCount;
        return true;
    }

private:
    std::mutex fMutex;
    std::condition_variable fAvailable;
    int32_t fCount;
    int32_t fMaximum;
};

// ------------------------------------------------------------------------------------------------
// Threading state
// ------------------------------------------------------------------------------------------------

namespace {

int32_t gProcessorCount = 0;
bool gForceSMP = false;
bool gOSThreading = false;
std::thread::id gMainThread;

// The per-thread tables: the main thread's is the master table; the list holds every registered
// table. Both, and every table's cell list, change only under the threading lock.
TPointerList* gMasterTable = nullptr;
TPointerList* gTableList = nullptr;
TCriticalSection* gThreadingLock = nullptr;

// The calling thread's table (its thread-local-storage slot).
thread_local TPointerList* tThreadTable = nullptr;

TThreadGlobal* gMarshallerGlobal = nullptr;

// The random seed's global, made on first use; with threading off the variable holds the seed.
TThreadGlobal* gRandomSeed = nullptr;
std::atomic<bool> gRandomSeedMade{false};

std::atomic<OSThreadId> gLastThreadId{0};

TWorkerContextHooks gContextHooks;
TCoThreadServicing gServicing;
// Workers read the servicing from `TCallMarshaller::Send` after they post, while the main thread
// may be disposing of the cooperative threads: a change waits for the workers' resumes in flight.
std::shared_mutex gServicingLock;

TThreadGlobalCell* CellAt(const TPointerList& table, int32_t index) {
    return static_cast<TThreadGlobalCell*>(table.At(index));
}

TPointerList* TableAt(int32_t index) {
    return static_cast<TPointerList*>(gTableList->At(index));
}

TThreadGlobalCell* NewCell(intptr_t value, ThreadGlobalCleanUp cleanUp, uint8_t inUse) {
    auto* cell = static_cast<TThreadGlobalCell*>(NewZeroedBlock(1, sizeof(TThreadGlobalCell)));
    if (cell) *cell = {value, cleanUp, inUse};
    return cell;
}

TThreadGlobalCell* CloneThreadGlobalCell(const TThreadGlobalCell& master) {
    return NewCell(0, master.cleanUp, master.inUse);
}

// Every thread keeps the addresses of the cells it has looked up, so that reading its own
// globals takes no lock (render workers read them per ray). A cell keeps its address until it is
// freed; each free bumps this count, which empties every thread's cache on its next lookup.
std::atomic<uint64_t> gCellsFreed{0};

constexpr int32_t kCachedCells = 64;

struct TCellCache {
    uint64_t freed = ~uint64_t{0};
    const TPointerList* table = nullptr;
    TThreadGlobalCell* cells[kCachedCells] = {};
};

thread_local TCellCache tCellCache;

void FreeCell(void* cell) {
    gCellsFreed.fetch_add(1, std::memory_order_release);
    FreeBlock(cell);
}

void FreeTable(TPointerList* table) {
    if (!table) return;
    table->FreeAll(FreeCell);
    delete table;
}

struct TableFreer {
    void operator()(TPointerList* table) const { FreeTable(table); }
};

// Cells made for several tables at once; freed unless every one found its table.
class CellBatch {
public:
    ~CellBatch() { fCells.FreeAll(FreeBlock); }
    bool Add(TThreadGlobalCell* cell) {
        int32_t before = fCells.Count();
        if (cell) fCells.Append(cell);
        if (fCells.Count() == before) {
            FreeBlock(cell);
            return false;
        }
        return true;
    }
    TThreadGlobalCell* At(int32_t i) const { return CellAt(fCells, i); }
    void Release() { fCells.RemoveAll(); }

private:
    TPointerList fCells;
};

// Makes room for one more item; false when the block was refused.
bool MakeRoomForOne(TPointerList& list) {
    if (list.Count() == list.Capacity()) list.Grow();
    return list.Count() < list.Capacity();
}

// Appends a cell (value 0, in use, the clean-up) to every registered table, all or none.
bool AppendCellToEveryTable(ThreadGlobalCleanUp cleanUp) {
    CellBatch cells;
    for (int32_t t = 1; t <= gTableList->Count(); ++t) {
        if (!MakeRoomForOne(*TableAt(t)) || !cells.Add(NewCell(0, cleanUp, 1))) return false;
    }
    for (int32_t t = 1; t <= gTableList->Count(); ++t) TableAt(t)->Append(cells.At(t));
    cells.Release();
    return true;
}

// Brings a table to the master's length and flags (the threading lock is held).
void SyncTableWithMaster(TPointerList& table) {
    while (table.Count() > gMasterTable->Count()) FreeCell(table.Pop());
    for (int32_t i = 1; i <= table.Count(); ++i) {
        const TThreadGlobalCell* master = CellAt(*gMasterTable, i);
        TThreadGlobalCell* cell = CellAt(table, i);
        cell->cleanUp = master->cleanUp;
        cell->inUse = master->inUse;
    }
    while (table.Count() < gMasterTable->Count()) {
        if (!MakeRoomForOne(table)) return;
        TThreadGlobalCell* cell = CloneThreadGlobalCell(*CellAt(*gMasterTable, table.Count() + 1));
        if (!cell) return;
        table.Append(cell);
    }
}

// The calling thread's cell of a global: from the thread's cache, else located under the
// threading lock, since another thread may be growing this thread's table at the same moment.
TThreadGlobalCell* LocateCell(const TThreadGlobal* global) {
    TPointerList* table = tThreadTable;
    if (!table || !global) return nullptr;
    const int32_t index = global->Index();
    TCellCache& cache = tCellCache;
    const uint64_t freed = gCellsFreed.load(std::memory_order_acquire);
    if (cache.freed != freed || cache.table != table) {
        cache = TCellCache{};
        cache.freed = freed;
        cache.table = table;
    }
    const bool cacheable = index >= 1 && index <= kCachedCells;
    if (cacheable && cache.cells[index - 1]) return cache.cells[index - 1];
    TLockGuard lock(gThreadingLock);
    TThreadGlobalCell* cell = CellAt(*table, index);
    // A free after `freed` was read changes the count, so this entry is dropped next time.
    if (cacheable) cache.cells[index - 1] = cell;
    return cell;
}

// The parked worker threads (below): opened by `InitThreading`, ended by `DisposeThreading`.
void OpenWorkerPark();
void EndParkedWorkers();

// Runs a step of a worker under an outermost failure frame: a failure on a worker is not
// reported, it only ends the step.
template <class Step>
void RunSilently(Step&& step) {
    TFailureFrame frame;
    try {
        step();
        frame.Remove();
    } catch (const TFailure&) { // a worker has nobody to report to
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Threading set-up
// ------------------------------------------------------------------------------------------------

void SetForceSMPSwitch(bool found) {
    gForceSMP = found;
}

int32_t CountProcessors() {
    int32_t count = 1;
    if (const char* text = std::getenv("NUMBER_OF_PROCESSORS")) {
        errno = 0;
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        bool digitsOnly = end != text && *end == '\0' && text[0] >= '0' && text[0] <= '9';
        if (digitsOnly && errno == 0 && value >= 1 && value < INT32_MAX) count = static_cast<int32_t>(value);
    } else {
        // Windows always sets the variable; without it, answer what it would hold.
        unsigned machine = std::thread::hardware_concurrency();
        count = machine >= 1 && machine < INT32_MAX ? static_cast<int32_t>(machine) : 1;
    }
    if (gForceSMP && count <= 2) count = 2;
    return count;
}

int32_t GetProcessorCount() {
    return gProcessorCount;
}

bool IsOSThreadingOn() {
    return gOSThreading;
}

bool IsMainOSThread() {
    return !gOSThreading || std::this_thread::get_id() == gMainThread;
}

void InitOSThreading(OSThreadsAllowed allowed) {
    gProcessorCount = allowed == OSThreadsAllowed::Yes ? CountProcessors() : 0;
    gMainThread = std::this_thread::get_id();
    gOSThreading = gProcessorCount > 1;
    // The thread-local-storage slot is a C++ thread_local (tThreadTable): nothing to allocate,
    // so the "no slot left" failure cannot arise.
}

void InitThreading(OSThreadsAllowed allowed) {
    assert(!gMasterTable && "threading started twice");
    gMarshallerGlobal = nullptr;
    gRandomSeed = nullptr;
    gRandomSeedMade = false;
    InitOSThreading(allowed);
    if (gOSThreading) {
        OpenWorkerPark();
        gMasterTable = new TPointerList;
        gTableList = new TPointerList;
        gTableList->Append(gMasterTable);
        gThreadingLock = NewCriticalSection();
        tThreadTable = gMasterTable;
        gMarshallerGlobal = NewThreadGlobal();
    }
    InitMemoryThreading();
}

void DisposeThreading() {
    EndParkedWorkers();
    DisposeMemoryThreading();
    if (gMasterTable) {
        assert(gTableList->Count() == 1 && "threading disposed while workers run");
        DeleteThreadGlobal(gMarshallerGlobal);
        if (gRandomSeedMade) DeleteThreadGlobal(gRandomSeed);
        FreeTable(gMasterTable);
        delete gTableList;
        DisposeCriticalSection(gThreadingLock);
        gMasterTable = nullptr;
        gTableList = nullptr;
        gThreadingLock = nullptr;
    }
    tThreadTable = nullptr;
    gMarshallerGlobal = nullptr;
    gRandomSeed = nullptr;
    gRandomSeedMade = false;
    // Nothing is left to lock or look up: what runs after this runs as on one processor.
    gOSThreading = false;
}

// ------------------------------------------------------------------------------------------------
// Per-thread globals
// ------------------------------------------------------------------------------------------------

void* TThreadGlobal::operator new(size_t size) {
    return NewObjectBlock(size);
}

void TThreadGlobal::operator delete(void* block) {
    FreeBlock(block);
}

TThreadGlobal::TThreadGlobal(ThreadGlobalCleanUp cleanUp) {
    if (!gMasterTable) return;
    TLockGuard lock(gThreadingLock);
    for (int32_t i = 1; i <= gMasterTable->Count(); ++i) {
        if (CellAt(*gMasterTable, i)->inUse) continue;
        // Claimed again: every table's cell takes the clean-up too, so that workers running now
        // also clean up their values of the new global.
        for (int32_t t = 1; t <= gTableList->Count(); ++t) {
            if (TThreadGlobalCell* cell = CellAt(*TableAt(t), i)) *cell = {0, cleanUp, 1};
        }
        fIndex = i;
        return;
    }
    if (AppendCellToEveryTable(cleanUp)) fIndex = gMasterTable->Count();
}

TThreadGlobal::~TThreadGlobal() {
    if (!gMasterTable || fIndex == 0) return;
    TLockGuard lock(gThreadingLock);
    for (int32_t t = 1; t <= gTableList->Count(); ++t) {
        if (TThreadGlobalCell* cell = CellAt(*TableAt(t), fIndex)) *cell = {0, nullptr, 0};
    }
    if (gTableList->Count() == 1) {
        while (gMasterTable->Count() > 0 && !CellAt(*gMasterTable, gMasterTable->Count())->inUse)
            FreeCell(gMasterTable->Pop());
    }
}

TThreadGlobal* NewThreadGlobal() {
    return NewThreadGlobalWith(nullptr);
}

TThreadGlobal* NewThreadGlobalWith(ThreadGlobalCleanUp cleanUp) {
    if (!gOSThreading) return nullptr;
    return new TThreadGlobal(cleanUp);
}

void DeleteThreadGlobal(TThreadGlobal* global) {
    if (!gOSThreading) return;
    delete global;
}

void SetThreadGlobal(TThreadGlobal** variable, intptr_t value) {
    if (!gOSThreading) {
        // Off: the variable that would hold the handle holds the value.
        *variable = reinterpret_cast<TThreadGlobal*>(value);
        return;
    }
    if (TThreadGlobalCell* cell = LocateCell(*variable)) cell->value = value;
}

intptr_t GetThreadGlobal(TThreadGlobal* global) {
    if (!gOSThreading) return reinterpret_cast<intptr_t>(global);
    const TThreadGlobalCell* cell = LocateCell(global);
    return cell ? cell->value : 0;
}

bool HasThreadGlobalTable() {
    return tThreadTable != nullptr;
}

TPointerList* CloneThreadGlobalTable() {
    auto table = std::make_unique<TPointerList>();
    if (!gMasterTable) return table.release();
    TLockGuard lock(gThreadingLock);
    table->Reserve(gMasterTable->Count());
    for (int32_t i = 1; i <= gMasterTable->Count(); ++i) {
        TThreadGlobalCell* cell = CloneThreadGlobalCell(*CellAt(*gMasterTable, i));
        if (!cell) break; // refused, and no frame took the failure: the worker extends it later
        table->Append(cell);
    }
    return table.release();
}

void RegisterThreadGlobalTable(TPointerList* table) {
    tThreadTable = table;
    if (!gTableList) return;
    TLockGuard lock(gThreadingLock);
    SyncTableWithMaster(*table);
    gTableList->Append(table);
}

void ExtendThreadGlobalTable(TPointerList* table) {
    if (!gMasterTable || !table) return;
    TLockGuard lock(gThreadingLock);
    SyncTableWithMaster(*table);
}

void UnregisterThreadGlobalTable() {
    TPointerList* table = tThreadTable;
    if (!table || table == gMasterTable) return;
    // Each clean-up runs outside the lock (it may take other locks or make globals); the cell is
    // emptied first so that a global deleted meanwhile is not cleaned up twice.
    for (int32_t i = 1;; ++i) {
        ThreadGlobalCleanUp cleanUp = nullptr;
        intptr_t value = 0;
        {
            TLockGuard lock(gThreadingLock);
            TThreadGlobalCell* cell = CellAt(*table, i);
            if (!cell) break;
            if (cell->inUse) cleanUp = cell->cleanUp;
            value = cell->value;
            cell->value = 0;
        }
        if (cleanUp) RunSilently([&] { cleanUp(value); });
    }
    {
        TLockGuard lock(gThreadingLock);
        gTableList->Remove(table);
    }
    tThreadTable = nullptr;
    FreeTable(table);
}

namespace {

// The seed's global, made under the threading lock the first time any thread asks.
TThreadGlobal** RandomSeedVariable() {
    if (!gRandomSeedMade.load(std::memory_order_acquire)) {
        TLockGuard lock(gThreadingLock);
        if (!gRandomSeedMade.load(std::memory_order_relaxed)) {
            gRandomSeed = NewThreadGlobal();
            gRandomSeedMade.store(true, std::memory_order_release);
        }
    }
    return &gRandomSeed;
}

} // namespace

uint32_t NextRandom() {
    TThreadGlobal** seedVariable = RandomSeedVariable();
    uint32_t seed = static_cast<uint32_t>(GetThreadGlobal(*seedVariable)) * 1103515245u + 12345u;
    SetThreadGlobal(seedVariable, static_cast<intptr_t>(seed));
    return seed;
}

void SetRandomSeed(uint32_t seed) {
    SetThreadGlobal(RandomSeedVariable(), static_cast<intptr_t>(seed));
}

// ------------------------------------------------------------------------------------------------
// Locks, semaphores and interlocked counters
// ------------------------------------------------------------------------------------------------

TCriticalSection* NewCriticalSection() {
    return gOSThreading ? new TCriticalSection : nullptr;
}

void DisposeCriticalSection(TCriticalSection* section) {
    delete section;
}

void EnterCritical(TCriticalSection* section) {
    if (section) section->fMutex.lock();
}

void LeaveCritical(TCriticalSection* section) {
    if (section) section->fMutex.unlock();
}

void TCondLock::Lock() {
    if (fLocked) return; // a second test must not enter twice and leave once
    EnterCritical(fSection);
    fLocked = 1;
}

uint8_t TCondLock::LockAndTestByte(const uint8_t* address) {
    Lock();
    return *address;
}

bool TCondLock::LockAndTestLong(const int32_t* address) {
    Lock();
    return *address != 0;
}

void TCondLock::Unlock() {
    if (!fLocked) return;
    LeaveCritical(fSection);
    fLocked = 0;
}

TSemaphore* NewSemaphore(int32_t maximum, int32_t initial) {
    if (!gOSThreading) return nullptr;
    return new TSemaphore(maximum, initial);
}

void DisposeSemaphore(TSemaphore* semaphore) {
    delete semaphore;
}

void SignalSemaphore(TSemaphore* semaphore) {
    if (semaphore) semaphore->Signal();
}

bool WaitSemaphore(TSemaphore* semaphore, Waiting waiting) {
    if (!semaphore) return true;
    return semaphore->Take(waiting);
}

bool SemaphoreNotSignaled(TSemaphore* semaphore) {
    return !WaitSemaphore(semaphore, Waiting::No);
}

int32_t AtomicIncrement(int32_t* counter) {
    if (!gOSThreading) return ++*counter;
    return std::atomic_ref<int32_t>(*counter).fetch_add(1) + 1;
}

int32_t AtomicDecrement(int32_t* counter) {
    if (!gOSThreading) return --*counter;
    return std::atomic_ref<int32_t>(*counter).fetch_sub(1) - 1;
}

int32_t AtomicExchange(int32_t* counter, int32_t value) {
    return std::atomic_ref<int32_t>(*counter).exchange(value);
}

// ------------------------------------------------------------------------------------------------
// Worker threads
// ------------------------------------------------------------------------------------------------

void SetWorkerContextHooks(const TWorkerContextHooks& hooks) {
    gContextHooks = hooks;
}

namespace {

// Worker threads are kept once their body has ended, parked until `StartOSThread` hands them the
// next body: the render workers of a frame then cost a wake-up each instead of a new system
// thread (its stack and thread-local storage, the allocator's thread cache, and the page-table
// flushes on every processor when it ends). A body still starts with a new table of per-thread
// globals and a new application context, as on a new thread.
//
// A parked worker's entry lives on its own stack; the list and every entry change under
// `lock`. The state is made once and kept to the end of the process: parked threads may
// still wait on it while the process exits.
struct TParkedWorker {
    std::condition_variable wake;
    TOSThreadStart* next = nullptr; ///< the body handed over, or null
    bool stop = false;              ///< `DisposeThreading`: end instead of waiting
    size_t stackSize = 0;
    pthread_t thread{};
    TParkedWorker* link = nullptr;
};

struct TWorkerPark {
    std::mutex lock;
    TParkedWorker* parked = nullptr; ///< workers free for a body (a stack: the last parked first)
    int32_t count = 0;
    bool closing = false; ///< threading is being disposed: ending bodies do not park
};

/// The most workers kept parked; a worker that ends when as many are parked ends its thread.
constexpr int32_t kMaxParkedWorkers = 32;

TWorkerPark& Park() {
    static TWorkerPark* park = new (std::malloc(sizeof(TWorkerPark))) TWorkerPark; // never freed
    return *park;
}

/// The calling thread's stack size (0 when the system does not say).
size_t OwnStackSize() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

/// Hands `record` to a parked worker with a stack of at least `stackSize`; false when none is.
bool WakeParkedWorker(size_t stackSize, TOSThreadStart* record) {
    TWorkerPark& park = Park();
    std::lock_guard<std::mutex> hold(park.lock);
    for (TParkedWorker** at = &park.parked; *at; at = &(*at)->link) {
        TParkedWorker* worker = *at;
        if (worker->stackSize < stackSize) continue;
        *at = worker->link;
        --park.count;
        worker->next = record;
        worker->wake.notify_one();
        return true;
    }
    return false;
}

void* WorkerEntry(void* first) {
    TParkedWorker self;
    self.thread = pthread_self();
    self.stackSize = OwnStackSize();
    TWorkerPark& park = Park();
    auto* record = static_cast<TOSThreadStart*>(first);
    while (record) {
        OSThreadBody(record);
        // Parked before the end is reported, so that the next frame's start finds this thread.
        bool parked = false;
        {
            std::lock_guard<std::mutex> hold(park.lock);
            if (!park.closing && park.count < kMaxParkedWorkers && self.stackSize > 0) {
                self.next = nullptr;
                self.link = park.parked;
                park.parked = &self;
                ++park.count;
                parked = true;
            }
        }
        OSThreadEnd(record);
        record = nullptr;
        if (!parked) break;
        std::unique_lock<std::mutex> hold(park.lock);
        self.wake.wait(hold, [&] { return self.next || self.stop; });
        record = self.next;
    }
    // Not parked (or told to stop while parked): `DisposeThreading` joins a stopped worker;
    // any other ends on its own.
    if (!self.stop) pthread_detach(self.thread);
    return nullptr;
}

void OpenWorkerPark() {
    TWorkerPark& park = Park();
    std::lock_guard<std::mutex> hold(park.lock);
    park.closing = false;
}

/// Ends every parked worker and waits for their threads: nothing of a worker runs after
/// threading is disposed. Workers still in a body end their thread when it ends.
void EndParkedWorkers() {
    TWorkerPark& park = Park();
    TParkedWorker* stopped = nullptr;
    {
        std::lock_guard<std::mutex> hold(park.lock);
        park.closing = true;
        stopped = park.parked;
        park.parked = nullptr;
        park.count = 0;
    }
    while (stopped) {
        TParkedWorker* worker = stopped;
        pthread_t thread;
        {
            std::lock_guard<std::mutex> hold(park.lock);
            stopped = worker->link;
            thread = worker->thread;
            worker->stop = true;
            worker->wake.notify_one();
        }
        // `worker` is gone once its thread has seen the stop.
        pthread_join(thread, nullptr);
    }
}

// The stack size for a worker: Windows reserves at least the default stack, however little is
// asked for, so a small request gets the default here too.
bool SetStackSize(pthread_attr_t& attributes, size_t stackSize) {
    size_t defaultSize = 0;
    if (pthread_attr_getstacksize(&attributes, &defaultSize) != 0 || stackSize <= defaultSize) return true;
    long page = sysconf(_SC_PAGESIZE);
    size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    size_t rounded = (stackSize + pageSize - 1) / pageSize * pageSize;
    return pthread_attr_setstacksize(&attributes, rounded) == 0;
}

bool CreateSystemThread(size_t stackSize, TOSThreadStart* record) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    bool made =
        SetStackSize(attributes, stackSize) && pthread_create(&thread, &attributes, WorkerEntry, record) == 0;
    pthread_attr_destroy(&attributes);
    return made;
}

} // namespace

OSThreadId StartOSThread(size_t stackSize, OSThreadCallback callback, void* userData,
                         TCallMarshaller* marshaller) {
    if (!gOSThreading) {
        Failure(-1, 0);
        return 0;
    }
    std::unique_ptr<TPointerList, TableFreer> table(CloneThreadGlobalTable());
    std::unique_ptr<TOSThreadStart, BlockFreer> record(
        static_cast<TOSThreadStart*>(NewZeroedBlock(1, sizeof(TOSThreadStart))));
    if (!record) return 0; // refused, and no frame took the failure
    // The id is fixed before the thread exists, so that the worker never sees it unset.
    OSThreadId id = gLastThreadId.fetch_add(1) + 1;
    *record = {callback, id, marshaller, userData, table.get(), nullptr};
    if (!WakeParkedWorker(stackSize, record.get()) && !CreateSystemThread(stackSize, record.get())) {
        Failure(-1, 0);
        return 0;
    }
    // The worker owns both now.
    table.release();
    record.release();
    return id;
}

void OSThreadStartRoutine(TOSThreadStart* record) {
    OSThreadBody(record);
    OSThreadEnd(record);
}

void OSThreadBody(TOSThreadStart* record) {
    // Registration also extends the table with the globals made since it was cloned.
    RegisterThreadGlobalTable(record->table);
    record->table = nullptr; // the thread's slot holds it now
    // The worker's top-failure cell: GetTopHandler() answers a C++ thread_local, so this thread
    // already has a cell of its own, empty, and the outermost frame below is installed in it.
    SetThreadGlobal(&gMarshallerGlobal, reinterpret_cast<intptr_t>(record->marshaller));
    RunSilently([record] {
        if (gContextHooks.newContext) record->context = gContextHooks.newContext();
        if (gContextHooks.setUpContext) gContextHooks.setUpContext(record->context);
        record->callback(record->threadId, record->userData);
    });
}

void OSThreadEnd(TOSThreadStart* record) {
    TCallMarshaller* marshaller = record->marshaller;
    if (record->context && gContextHooks.deleteContext)
        RunSilently([record] { gContextHooks.deleteContext(record->context); });
    FreeTable(record->table); // still set only when the body never registered it
    FreeBlock(record);
    UnregisterThreadGlobalTable();
    if (marshaller) marshaller->Send(nullptr, Waiting::No);
}

// ------------------------------------------------------------------------------------------------
// Main-thread calls
// ------------------------------------------------------------------------------------------------

void SetCoThreadServicing(const TCoThreadServicing& servicing) {
    std::unique_lock<std::shared_mutex> hold(gServicingLock);
    gServicing = servicing;
}

void* TMainThreadCall::operator new(size_t size) {
    return NewObjectBlock(size);
}

void TMainThreadCall::operator delete(void* block) {
    FreeBlock(block);
}

intptr_t TMainThreadCall::Perform(Marshal marshal, Waiting waiting) {
    if (marshal == Marshal::Yes) {
        if (TCallMarshaller* marshaller = GetCallMarshaller()) {
            assert((waiting == Waiting::Yes || fDeleteAfterRun) &&
                   "a call sent without waiting must delete itself");
            return marshaller->Send(this, waiting);
        }
    }
    intptr_t result = Execute();
    if (fDeleteAfterRun) delete this;
    return result;
}

TCallMarshaller* GetCallMarshaller() {
    if (!gOSThreading) return nullptr;
    return reinterpret_cast<TCallMarshaller*>(GetThreadGlobal(gMarshallerGlobal));
}

void* TCallMarshaller::operator new(size_t size) {
    return NewObjectBlock(size);
}

void TCallMarshaller::operator delete(void* block) {
    FreeBlock(block);
}

TCallMarshaller::TCallMarshaller(int32_t servicingCoThread) : fServicingCoThread(servicingCoThread) {
    int32_t maximum = gProcessorCount < INT32_MAX ? gProcessorCount + 1 : INT32_MAX;
    fRequest = NewSemaphore(maximum, 0);
    fReply = NewSemaphore(maximum, 0);
    fMutex = NewSemaphore(1, 1);
}

TCallMarshaller::~TCallMarshaller() {
    DisposeSemaphore(fRequest);
    DisposeSemaphore(fReply);
    DisposeSemaphore(fMutex);
}

namespace {

bool HasServicingThread(int32_t coThread) {
    return coThread >= 2 && gServicing.resume && gServicing.suspendIf;
}

// A stopped servicing thread no longer switches out: suspending it would answer at once, for
// ever, until a worker posts.
bool CanSuspendServicingThread(int32_t coThread) {
    return HasServicingThread(coThread) && !(gServicing.isUnwinding && gServicing.isUnwinding(coThread));
}

bool RequestNotPosted(void* request) {
    return SemaphoreNotSignaled(static_cast<TSemaphore*>(request));
}

} // namespace

intptr_t TCallMarshaller::Send(TMainThreadCall* call, Waiting waiting) {
    WaitSemaphore(fMutex, Waiting::Yes);
    fCall = call;
    fNoWait = waiting == Waiting::No;
    fResult = 0;
    // Read before posting: once the request is posted, the main side may delete the marshaller.
    int32_t coThread = fServicingCoThread;
    {
        std::shared_lock<std::shared_mutex> hold(gServicingLock);
        SignalSemaphore(fRequest);
        if (HasServicingThread(coThread)) gServicing.resume(coThread);
    }
    if (waiting == Waiting::No) return 0; // the main side opens the mailbox
    WaitSemaphore(fReply, Waiting::Yes);
    intptr_t result = fResult;
    SignalSemaphore(fRequest); // acknowledgement
    return result;
}

bool TCallMarshaller::Receive(TMainThreadCall*& call) {
    if (CanSuspendServicingThread(fServicingCoThread)) {
        // Test and suspension happen under the thread manager's lock; a count the test finds is
        // taken by the test itself.
        if (gServicing.suspendIf(fServicingCoThread, RequestNotPosted, fRequest) &&
            !WaitSemaphore(fRequest, Waiting::No))
            return false;
    } else {
        WaitSemaphore(fRequest, Waiting::Yes);
    }
    call = fCall;
    return true;
}

void TCallMarshaller::Reply(intptr_t result) {
    if (!fNoWait) {
        fResult = result;
        SignalSemaphore(fReply);
        WaitSemaphore(fRequest, Waiting::Yes); // the worker has taken the result
    }
    SignalSemaphore(fMutex);
}
