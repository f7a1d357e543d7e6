// foundation/Threads.h - operating-system threads, per-thread globals, locks and main-thread calls.
//
// The user interface and every cooperative thread run on the main operating-system thread; other
// operating-system threads exist only as workers (renderers), and only when more than one
// processor is counted. With one processor OS threading is off: locks and semaphores do nothing,
// a per-thread global is an ordinary variable and no worker can be started.
//
// Built on the C++ standard library and POSIX threads. Critical sections are recursive.
#pragma once

#include <cstddef>
#include <cstdint>

class TPointerList;
class TCallMarshaller;

/// Whether an operation waits without limit or not at all.
enum class Waiting { No, Yes };

// ------------------------------------------------------------------------------------------------
// Threading set-up (process-wide state)
// ------------------------------------------------------------------------------------------------

/// Whether the application allows operating-system threads (its answer at start-up).
enum class OSThreadsAllowed { No, Yes };

/// `InitOSThreading`; when OS threading is on, makes the master table of per-thread globals, the
/// table list, the threading lock and the per-thread global of the call marshaller. Ends with
/// `InitMemoryThreading`. Called once at start-up on the thread that becomes the main thread.
void InitThreading(OSThreadsAllowed allowed);
/// Counts the processors when allowed (else the count is 0), records the calling thread as the
/// main thread and turns OS threading on when the count is above 1.
void InitOSThreading(OSThreadsAllowed allowed);
/// Ends the parked worker threads and waits for them, `DisposeMemoryThreading`, then frees what
/// `InitThreading` made and turns OS threading off. Every worker must have ended.
void DisposeThreading();

/// The environment variable "NUMBER_OF_PROCESSORS" as a positive integer; a value that is not
/// one counts as 1, and without the variable the machine's processor count is taken (as Windows
/// would set it). With the developer switch "forcesmp.dbg" found, a count of at most 2 is 2.
int32_t CountProcessors();
/// Records whether the start-up found the developer switch file "forcesmp.dbg".
void SetForceSMPSwitch(bool found);
/// The processor count of `InitThreading`; 0 when OS threads were not allowed.
int32_t GetProcessorCount();
/// Whether OS threading is on (more than one processor counted).
bool IsOSThreadingOn();
/// Whether the caller runs on the main thread; always true when OS threading is off.
bool IsMainOSThread();

// ------------------------------------------------------------------------------------------------
// Per-thread globals
// ------------------------------------------------------------------------------------------------

/// Called with a worker's value of a global when the worker ends.
using ThreadGlobalCleanUp = void (*)(intptr_t value);

/// One global's cell in one thread's table.
struct TThreadGlobalCell {
    intptr_t value; // pointer-sized: globals hold addresses (failure cell, context, marshaller)
    ThreadGlobalCleanUp cleanUp;
    uint8_t inUse;
};

/// The handle of a per-thread global: the 1-based index of its cell in every thread's table.
/// Made by `NewThreadGlobal` only while OS threading is on; with threading off the variable that
/// would hold the handle holds the value itself (see `SetThreadGlobal`).
class TThreadGlobal {
public:
    /// Claims a cell under the threading lock: the first free master cell, else a new cell
    /// appended to every thread's table. Every thread reads 0 from it at first.
    explicit TThreadGlobal(ThreadGlobalCleanUp cleanUp);
    /// Clears the cell in every table; with no worker registered, trailing free cells of the
    /// master table are freed.
    ~TThreadGlobal();
    TThreadGlobal(const TThreadGlobal&) = delete;
    TThreadGlobal& operator=(const TThreadGlobal&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    int32_t Index() const { return fIndex; }

private:
    int32_t fIndex = 0;
};

/// A new global without clean-up; null when OS threading is off.
TThreadGlobal* NewThreadGlobal();
/// A new global whose clean-up is called with a worker's value when the worker ends; null when
/// OS threading is off.
TThreadGlobal* NewThreadGlobalWith(ThreadGlobalCleanUp cleanUp);
/// Deletes a global; nothing when OS threading is off or for null.
void DeleteThreadGlobal(TThreadGlobal* global);
/// On: stores the value in the calling thread's cell (nothing when the thread has no table).
/// Off: stores the value in the handle variable itself.
void SetThreadGlobal(TThreadGlobal** variable, intptr_t value);
/// On: the calling thread's value (0 when the thread has no table). Off: the handle variable's
/// content, which is the value.
intptr_t GetThreadGlobal(TThreadGlobal* global);

/// Whether the calling thread has a table of per-thread globals: the main thread and the workers
/// started by `StartOSThread` have one, other threads read 0 from every global and cannot set one.
bool HasThreadGlobalTable();

/// A new table with one cell per master cell: value 0, the master's clean-up and in-use flag.
/// The caller owns it until it is registered.
TPointerList* CloneThreadGlobalTable();
/// Makes the table the calling thread's and adds it to the table list; under the same hold of
/// the threading lock the table is brought up to date with the master table
/// (`ExtendThreadGlobalTable`), so that no global made meanwhile is missed.
void RegisterThreadGlobalTable(TPointerList* table);
/// Appends a cell (value 0, the master's clean-up and in-use flag) for each master cell made
/// since the table was cloned, and takes the master's clean-up and flag for cells claimed again
/// meanwhile.
void ExtendThreadGlobalTable(TPointerList* table);
/// At the end of a worker: each cell's clean-up with the worker's value, then the table leaves
/// the list and is freed. Nothing when the calling thread has no table.
void UnregisterThreadGlobalTable();

/// The calling thread's random seed := seed * 1103515245 + 12345 (modulo 2^32); answers it.
/// The seed is a per-thread global made on first use; every thread starts at 0.
uint32_t NextRandom();
/// Sets the calling thread's random seed.
void SetRandomSeed(uint32_t seed);

// ------------------------------------------------------------------------------------------------
// Locks, semaphores and interlocked counters (they do nothing when OS threading is off, except
// where stated)
// ------------------------------------------------------------------------------------------------

/// A recursive lock: the thread that holds it may enter again and leaves as often as it entered.
class TCriticalSection;

/// A new critical section; null when OS threading is off.
TCriticalSection* NewCriticalSection();
/// Deletes a section; null is allowed.
void DisposeCriticalSection(TCriticalSection* section);
/// Enter and leave; a null section does nothing.
void EnterCritical(TCriticalSection* section);
void LeaveCritical(TCriticalSection* section);

/// Holds a critical section from construction until `Unlock` or the end of the scope.
class TLockGuard {
public:
    explicit TLockGuard(TCriticalSection* section) : fSection(section) { EnterCritical(section); }
    ~TLockGuard() { Unlock(); }
    TLockGuard(const TLockGuard&) = delete;
    TLockGuard& operator=(const TLockGuard&) = delete;

    /// Leaves the section once and forgets it.
    void Unlock() {
        LeaveCritical(fSection);
        fSection = nullptr;
    }

private:
    TCriticalSection* fSection;
};

/// A lock taken on demand, for building something once that several threads may ask for:
///     if (!built) {                                 // first test without the lock
///         TCondLock lock(section);
///         if (!lock.LockAndTestByte(&built)) Build();  // second test under it
///     }
class TCondLock {
public:
    explicit TCondLock(TCriticalSection* section) : fSection(section) {}
    /// Leaves the section when it was taken.
    ~TCondLock() { Unlock(); }
    TCondLock(const TCondLock&) = delete;
    TCondLock& operator=(const TCondLock&) = delete;

    /// Enters the section (once, however often it is asked) and answers the byte read under it.
    uint8_t LockAndTestByte(const uint8_t* address);
    /// Enters the section (once) and answers whether the 32-bit value read under it is not 0.
    bool LockAndTestLong(const int32_t* address);
    /// Leaves the section when it was taken.
    void Unlock();

private:
    void Lock();

    TCriticalSection* fSection;
    uint8_t fLocked = 0;
};

/// A counting semaphore with a maximum count.
class TSemaphore;

/// A new semaphore holding `initial` of at most `maximum` counts; null when OS threading is off.
TSemaphore* NewSemaphore(int32_t maximum, int32_t initial);
/// Deletes a semaphore; null is allowed.
void DisposeSemaphore(TSemaphore* semaphore);
/// Releases one count (none beyond the maximum).
void SignalSemaphore(TSemaphore* semaphore);
/// Takes one count, waiting without limit or not at all; answers whether it was taken. Always
/// true when OS threading is off (or for null).
bool WaitSemaphore(TSemaphore* semaphore, Waiting waiting);
/// Whether a count cannot be taken without waiting; when it can, it is taken.
bool SemaphoreNotSignaled(TSemaphore* semaphore);

/// Adds one to the counter, interlocked when OS threading is on; answers the value the
/// operation produced (read it here, not from the counter, which other threads may change).
int32_t AtomicIncrement(int32_t* counter);
/// Subtracts one, as `AtomicIncrement`; answers the value the operation produced.
int32_t AtomicDecrement(int32_t* counter);
/// Stores the value, interlocked also when OS threading is off; answers the old value.
int32_t AtomicExchange(int32_t* counter, int32_t value);

// ------------------------------------------------------------------------------------------------
// Worker threads
// ------------------------------------------------------------------------------------------------

/// A worker's id: numbered from 1 in the order the workers are started.
using OSThreadId = uint32_t;
/// The body of a worker.
using OSThreadCallback = void (*)(OSThreadId threadId, void* userData);

/// The start record of a worker, made by `StartOSThread` and freed by `OSThreadEnd`.
struct TOSThreadStart {
    OSThreadCallback callback;
    OSThreadId threadId;
    TCallMarshaller* marshaller;
    void* userData;
    TPointerList* table; ///< the worker's table of per-thread globals, cloned from the master
    void* context;       ///< the worker's application context (see `TWorkerContextHooks`)
};

/// Starts a worker that runs callback(id, userData) with its own table of per-thread globals and
/// `marshaller` (may be null) as its call marshaller; answers its id. A stack size below the
/// system default gets the default, as on Windows. The worker runs on a thread parked by an
/// earlier worker when one with a large enough stack is free, else on a new system thread.
/// Raises -1 when OS threading is off or the system refuses the thread.
OSThreadId StartOSThread(size_t stackSize, OSThreadCallback callback, void* userData,
                         TCallMarshaller* marshaller);
/// The worker's whole life: `OSThreadBody`, then `OSThreadEnd`. Runs on the new thread.
void OSThreadStartRoutine(TOSThreadStart* record);
/// Registers the worker's table and marshaller, makes its application context and calls its
/// callback, all under an outermost failure frame: a failure ends the body without a report.
void OSThreadBody(TOSThreadStart* record);
/// Deletes the worker's application context, frees the record, `UnregisterThreadGlobalTable`,
/// and sends a null call (without waiting) through the marshaller, so that the main side learns
/// that the worker ended; the main side still answers it with `TCallMarshaller::Reply`.
void OSThreadEnd(TOSThreadStart* record);

/// The application's part of a worker's life, set by the application at start-up before any
/// worker starts. A null member does nothing (so, until the application sets them, workers run
/// without a context of their own and share the process-wide one).
struct TWorkerContextHooks {
    /// Makes the worker's application context and stores it in the context's per-thread global.
    void* (*newContext)() = nullptr;
    /// Hands the new context to the application (which opens its resource files).
    void (*setUpContext)(void* context) = nullptr;
    /// Deletes the context when the worker ends.
    void (*deleteContext)(void* context) = nullptr;
};
void SetWorkerContextHooks(const TWorkerContextHooks& hooks);

// ------------------------------------------------------------------------------------------------
// Main-thread calls
// ------------------------------------------------------------------------------------------------

/// A piece of work that a worker hands to the main thread. Calls that delete themselves after
/// running must be made with `new` (they come from the program's allocator).
class TMainThreadCall {
public:
    enum class Marshal { No, Yes };
    enum class DeleteAfterRun { No, Yes };

    explicit TMainThreadCall(DeleteAfterRun deleteAfterRun)
        : fDeleteAfterRun(deleteAfterRun == DeleteAfterRun::Yes) {}
    virtual ~TMainThreadCall() = default;
    TMainThreadCall(const TMainThreadCall&) = delete;
    TMainThreadCall& operator=(const TMainThreadCall&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    /// The work; its answer is the call's result.
    virtual intptr_t Execute() = 0;

    /// From a worker that has a call marshaller, with Marshal::Yes: sends the call to the main
    /// side (`TCallMarshaller::Send`). Otherwise runs `Execute` at once and deletes the call when
    /// it asks to be. Answers the result (0 for a call sent without waiting). A call sent without
    /// waiting must delete itself after running: the worker may be gone when it runs.
    intptr_t Perform(Marshal marshal = Marshal::Yes, Waiting waiting = Waiting::Yes);

    bool DeletesAfterRun() const { return fDeleteAfterRun != 0; }

private:
    uint8_t fDeleteAfterRun;
};

/// The cooperative threads' part of the marshaller: how the main side parks and wakes the
/// cooperative thread that serves a marshaller. Filled in by the cooperative-thread manager
/// (`ResumeCoThread`, `SuspendCoThreadIf`); until then no marshaller has a servicing thread and
/// the main side waits on the request semaphore.
struct TCoThreadServicing {
    void (*resume)(int32_t coThread) = nullptr;
    /// Suspends the thread when test(data) answers true (test and suspension under the manager's
    /// lock); answers test's answer, after the thread has been resumed.
    bool (*suspendIf)(int32_t coThread, bool (*test)(void* data), void* data) = nullptr;
    /// Whether the thread was stopped and has been told so: it unwinds and can no longer be
    /// suspended (null: never).
    bool (*isUnwinding)(int32_t coThread) = nullptr;
};
void SetCoThreadServicing(const TCoThreadServicing& servicing);

/// A mailbox through which workers hand calls, one at a time, to a cooperative thread of the
/// main thread (the servicing thread) and wait for the results.
///
/// Main side:
///     TMainThreadCall* call;
///     if (marshaller.Receive(call)) {
///         if (!call) ...a worker ended...
///         marshaller.Reply(call ? call->Perform(TMainThreadCall::Marshal::No) : 0);
///     }
class TCallMarshaller {
public:
    /// A mailbox served by cooperative thread `servicingCoThread` (ids below 2: none). The
    /// request and reply semaphores hold up to processors + 1 counts.
    explicit TCallMarshaller(int32_t servicingCoThread = 0);
    ~TCallMarshaller();
    TCallMarshaller(const TCallMarshaller&) = delete;
    TCallMarshaller& operator=(const TCallMarshaller&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    int32_t ServicingCoThread() const { return fServicingCoThread; }

    /// Worker side: waits for the mailbox, posts the call and wakes the servicing thread; then,
    /// unless Waiting::No, waits for the reply and answers it (0 without waiting).
    intptr_t Send(TMainThreadCall* call, Waiting waiting);
    /// Main side: waits until a call is posted (suspending the servicing thread meanwhile, or
    /// blocking when there is none or it was stopped, since a stopped thread cannot be
    /// suspended) and stores it in `call` (null: a worker ended). Answers whether a call was
    /// taken.
    bool Receive(TMainThreadCall*& call);
    /// Main side, after every received call: unless it was sent without waiting, hands the
    /// result to the worker and waits for its acknowledgement; then opens the mailbox.
    void Reply(intptr_t result);

private:
    int32_t fServicingCoThread;
    TSemaphore* fRequest;
    TSemaphore* fReply;
    TSemaphore* fMutex;
    TMainThreadCall* fCall = nullptr;
    intptr_t fResult = 0; // pointer-sized: results may be addresses
    uint8_t fNoWait = 0;
};

/// The calling worker's marshaller; null on the main thread (and when OS threading is off).
TCallMarshaller* GetCallMarshaller();
