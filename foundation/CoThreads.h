// foundation/CoThreads.h - cooperative threads and the thread manager that schedules them.
//
// Long tasks run as cooperative threads: each has its own stack and runs on the main
// operating-system thread, switching only when it yields. After the program thread (the main
// loop, on the stack the process started with, named "pr") yields, ready threads run round-robin
// for a window of ticks (20 ticks of 16 ms unless changed), then the program thread runs again.
//
// Stacks are switched with ucontext. A switch saves and puts back, per thread, what the
// operating-system thread holds only once: the C++ run-time's exception state (exceptions caught
// or in flight) and, in AddressSanitizer builds, the fiber bookkeeping that lets it follow the
// stacks. Each thread's failure-frame chain and resource chain are swapped by
// `TWorkCoThread::SaveContext` and `TWorkCoThread::RestoreContext`.
//
// Every operation runs on the main operating-system thread, except `ResumeCoThread` and
// `CoThreadExists`, which workers call (a worker that hands a call to the main thread resumes
// the cooperative thread that serves it), and `SuspendCoThread` and `SuspendCoThreadIf` for a
// thread that is not running; the manager's lists change only under its critical section. Yields
// on a worker do nothing.
#pragma once

#include "foundation/TPointerList.h"

#include <cstddef>
#include <cstdint>
#include <ucontext.h>

class TCriticalSection;
class TCoThreadManager;
class TFailureFrame;

/// The body of a cooperative thread: callback(thread id, user data).
using CoThreadCallback = void (*)(int32_t threadId, void* userData);
/// A test with the caller's data (`SuspendCoThreadIf`, `TWorkCoThread::WaitWhile`).
using CoThreadTest = bool (*)(void* data);

/// The smallest stack a cooperative thread runs on, in bytes.
constexpr size_t kMinCoThreadStack = 0xC000;
/// Bytes added above the stack of a thread that allocates its own.
constexpr size_t kCoThreadStackSlack = 4096;
/// The window of ticks the ready threads get after the program thread yields, at start.
constexpr int32_t kDefaultCoTimeSlice = 20;
/// Failure of `EndNoYield` without a matching `BeginNoYield`.
constexpr int16_t kNoYieldUnderflowFailure = 1000;

// ------------------------------------------------------------------------------------------------
// Seams filled by the layers built on the foundation
// ------------------------------------------------------------------------------------------------

/// The resource layer's part of a switch: each thread keeps its own current resource chain once
/// the per-thread application context exists. Chains are opaque counted references. A null
/// member does nothing (so, until the resource layer sets them, no chain is switched).
struct TCoThreadResourceHooks {
    /// A counted reference to the current resource chain; null while the per-thread
    /// application context does not exist.
    void* (*takeCurrentChain)() = nullptr;
    /// Makes the chain current again when it is still alive; never called with null.
    void (*putBackChain)(void* chain) = nullptr;
    /// Drops a counted reference; null does nothing.
    void (*releaseChain)(void* chain) = nullptr;
};
void SetCoThreadResourceHooks(const TCoThreadResourceHooks& hooks);

/// The framework's part of a user-interface thread: its window, the window's drawing focus and
/// the report of a failure that ended its body. Views and windows are opaque counted references
/// that the framework makes. A null member does nothing (so, until the framework sets them, a
/// user-interface thread keeps no window and drops its failures like a plain work thread).
struct TUICoThreadHooks {
    /// A counted reference to the window of the view (null for none).
    void* (*windowOfView)(void* view) = nullptr;
    /// A counted reference to the view the window has focused for drawing now (null for none).
    void* (*focusedView)(void* window) = nullptr;
    /// Focuses the view for drawing in the window again, when both are still alive; never
    /// called with a null view.
    void (*focusView)(void* window, void* view) = nullptr;
    /// Drops a counted reference; null does nothing.
    void (*release)(void* reference) = nullptr;
    /// Posts the report of the failure to the application, which shows it later on its main
    /// loop.
    void (*postFailureReport)(int16_t number, int32_t message) = nullptr;
};
void SetUICoThreadHooks(const TUICoThreadHooks& hooks);

// ------------------------------------------------------------------------------------------------
// Threads
// ------------------------------------------------------------------------------------------------

/// A cooperative thread: an id, a name, a stack and where it continues when switched to.
/// Threads are made with `new` (the program's allocator) and deleted by the manager once their
/// body has ended.
class TCoThread {
public:
    /// stack null and size 0: describes the running stack (the program thread). Stack null:
    /// allocates a block of max(size, 0xC000) + 4096 bytes, owned by the thread. Otherwise the
    /// thread runs on the caller's stack of `stackSize` bytes; raises -6 when it is smaller than
    /// 0xC000. The name is cut to 66 characters.
    TCoThread(const char* name, void* stack, size_t stackSize);
    virtual ~TCoThread();
    TCoThread(const TCoThread&) = delete;
    TCoThread& operator=(const TCoThread&) = delete;

    /// The thread's work, on its own stack.
    virtual void Run() = 0;
    /// Ties the thread to a view (user-interface threads to its window).
    virtual void SetView(void* view) = 0;

    /// From a process-wide counter starting at 1 (the scheduler is 1, the program thread 2).
    int32_t Id() const { return fId; }
    const char* Name() const { return fName; }
    /// Lowest address of the stack; null for the program thread.
    void* Stack() const { return fStack; }
    /// Bytes the thread's stack pointer starts below (0 for the program thread).
    size_t StackSize() const { return fStackSize; }
    bool OwnsStack() const { return fOwnsStack != 0; }

    /// Turns the run and wait counters into the ticks since the previous sample and keeps them
    /// as the sampled values (the thread monitor reads them).
    void SampleTimes();
    uint32_t SampledRunTicks() const { return fSampledRun; }
    /// The run and wait ticks counted since the previous sample.
    uint32_t RunTicks() const { return fRunTicks; }
    uint32_t WaitTicks() const { return fWaitTicks; }
    uint32_t SampledWaitTicks() const { return fSampledWait; }
    /// Counts the ticks from `from` to `to`, which the running thread spent blocked in the
    /// platform's wait for input, as waiting (the ticks since its last switch up to `from` as
    /// running), so that a program thread that never switches still shows its load.
    void CountWait(uint32_t from, uint32_t to);

protected:
    /// Prepares the saved register state so that the first switch to the thread calls
    /// `entry` on its stack.
    void PrepareStack(void (*entry)());

private:
    friend void SwitchCoThread(TCoThread* from, TCoThread* to, bool ending);
    friend class TCoThreadManager;

    static constexpr uint32_t kNever = UINT32_MAX;

    int32_t fId;
    uint8_t fOwnsStack = 0;
    char fName[67] = {};
    void* fStack = nullptr;
    size_t fStackSize = 0;
    ucontext_t fRegisters = {};
    // What the operating-system thread holds once and each cooperative thread has its own of:
    // the run-time's exception state, and the sanitizer's view of the stack.
    void* fCaughtExceptions = nullptr;
    unsigned int fUncaughtExceptions = 0;
    void* fFakeStack = nullptr;
    const void* fStackBottom = nullptr;
    size_t fStackExtent = 0;
    void* fTsanFiber = nullptr; // ThreadSanitizer's context of the stack (its builds only)
    uint32_t fLastSwitch = kNever;
    uint32_t fRunTicks = 0, fWaitTicks = 0;
    uint32_t fSampledRun = 0, fSampledWait = 0;
};

/// A thread that runs a callback, with its own failure chain and resource chain, and that can
/// be stopped (failure 1638 at its next yield).
class TWorkCoThread : public TCoThread {
public:
    /// See `TCoThread`; a thread without callback runs nothing (the program thread).
    TWorkCoThread(const char* name, void* stack, size_t stackSize, CoThreadCallback callback, void* userData);
    ~TWorkCoThread() override;

    /// callback(id, user data) under an outermost failure frame; a failure other than 0 and
    /// 1638 that ends it goes to `ReportFailure`.
    void Run() override;
    void SetView(void*) override {}
    /// A failure ended the body; a plain work thread drops it.
    virtual void ReportFailure(int16_t, int32_t) {}
    /// Before the thread is switched out: keeps its chains and puts back those it interrupted.
    virtual void SaveContext();
    /// After the thread is switched in: the reverse.
    virtual void RestoreContext();

    /// Gives up the processor when the slice is over (then the slice lasts `ticks` more).
    /// Nothing outside the main operating-system thread, inside a no-yield section or once the
    /// stop was delivered. Raises 1638 with the kill code when the thread was stopped.
    void Yield(int32_t ticks);
    /// Gives up the processor now (after `TCoThreadManager::BlockCurrent` it stays away until
    /// resumed); raises 1638 as `Yield`.
    void Block();
    /// Blocks when test(data) answers true (test and blocking under the manager's lock);
    /// answers test's answer.
    bool WaitWhile(CoThreadTest test, void* data);
    /// Blocks until resumed.
    void Suspend();
    /// Start of the body on the new stack: the creator's failure chain is kept aside and the
    /// thread starts with an empty one; no resource chain is held.
    void BeginBody();

    void BeginNoYield() { ++fNoYieldCount; }
    /// Raises 1000 (the count staying 0) without a matching `BeginNoYield`.
    void EndNoYield();

    bool IsKilled() const { return fKilled != 0; }
    /// Stopped and told so: the thread unwinds, and neither yields nor blocks again.
    bool IsUnwinding() const { return fKilled != 0 && fKillTold != 0; }
    int32_t KillCode() const { return fKillCode; }

private:
    friend class TCoThreadManager;

    /// Saves the context, runs the scheduler and restores the context.
    void SwitchOut();
    /// Raises 1638 with the kill code once.
    void DeliverKill();

    uint32_t fSliceEnd = 0;
    CoThreadCallback fCallback;
    void* fUserData;
    void* fResourceChain = nullptr;
    void* fInterruptedResourceChain = nullptr;
    TFailureFrame* fFailureChain = nullptr;
    TFailureFrame* fInterruptedFailureChain = nullptr;
    uint8_t fKilled = 0;
    uint8_t fKillTold = 0;
    int32_t fKillCode = 0;
    int32_t fNoYieldCount = 0;
};

/// A work thread tied to a window: it keeps the window's drawing focus its own and posts the
/// failure that ends its body to the application.
class TUICoThread : public TWorkCoThread {
public:
    using TWorkCoThread::TWorkCoThread;
    ~TUICoThread() override;

    /// Ties the thread to the view's window (the window reference is replaced).
    void SetView(void* view) override;
    void ReportFailure(int16_t number, int32_t message) override;
    void SaveContext() override;
    void RestoreContext() override;

    /// The window reference; null when not tied to one.
    void* Window() const { return fWindow; }

private:
    void* fWindow = nullptr;
    void* fOwnFocus = nullptr;         // focused by this thread when it was switched out
    void* fInterruptedFocus = nullptr; // focused in the window when this thread came in
};

// ------------------------------------------------------------------------------------------------
// The thread manager
// ------------------------------------------------------------------------------------------------

/// The scheduler ("main", on its own stack of 0xC000 bytes) and the lists of threads. One
/// exists per process, between `InitCoThreads` and `DisposeCoThreads`.
class TCoThreadManager : public TCoThread {
public:
    /// What the scheduler takes next.
    enum class Mode : uint8_t { Normal = 0, ProgramNext = 1, ReadyNext = 2 };

    TCoThreadManager();
    /// Deletes every thread still listed (their stacks are freed without unwinding them) and the
    /// program thread; `DisposeCoThreads` stops them first.
    ~TCoThreadManager() override;

    /// From `InitCoThreads`: moves onto the scheduler's stack and runs `Schedule`, whose first
    /// choice is the program thread, so that the caller continues as the program thread.
    void Run() override;
    /// Passes the view to the current thread.
    void SetView(void* view) override;

    /// Raises -1 when another thread runs on the thread's stack; else lists the thread as ready
    /// and lets it set up its body on its stack before returning. The manager owns the thread.
    void Start(TWorkCoThread* thread);
    /// The scheduler's loop; never returns.
    [[noreturn]] void Schedule();
    /// The thread (which must be ready, else 1638) runs next; null: the program thread.
    void RunNext(TWorkCoThread* thread);
    /// Stops the thread: it meets failure 1638 with `code` at its next yield. The caller yields
    /// until the thread no longer exists.
    void Kill(TWorkCoThread* thread, int32_t code);
    /// The current thread blocks now; a ready one moves to the blocked list.
    void Suspend(TWorkCoThread* thread);
    /// As `Suspend`, when test(data) answers true; answers test's answer.
    bool SuspendIf(TWorkCoThread* thread, CoThreadTest test, void* data);
    /// A blocked thread moves to the end of the ready list.
    void Resume(TWorkCoThread* thread);
    /// The current thread moves to the blocked list and current becomes none. The program
    /// thread is never listed: it blocks only until the scheduler next chooses it.
    void BlockCurrent();
    /// `BlockCurrent` when test(data) answers true; answers test's answer.
    bool BlockCurrentIf(CoThreadTest test, void* data);
    bool HasReadyThreads();
    /// Current, ready, blocked, then finished; null when none.
    TWorkCoThread* FindById(int32_t id);
    /// The thread running on that stack (current, ready, blocked or finished); null when none.
    TWorkCoThread* FindByStack(const void* stack);
    /// Deletes the threads whose body has ended.
    void DeleteFinished();

    /// The window the ready threads get after the program thread yields.
    void SetTimeSlice(int32_t ticks) { fTimeSlice = ticks; }
    /// The running thread: null while the scheduler runs, the manager itself while it deletes a
    /// thread.
    TCoThread* Current() const { return fCurrent; }
    /// The running work thread (the program thread included); null otherwise.
    TWorkCoThread* CurrentWorkThread() const;
    TWorkCoThread* ProgramThread() const { return fProgram; }
    TCriticalSection* Section() const { return fSection; }
    /// The lists of `TWorkCoThread`s, in scheduling order (read on the main thread while no
    /// cooperative thread runs).
    const TPointerList& ReadyThreads() const { return fReady; }
    const TPointerList& FinishedThreads() const { return fFinished; }
    const TPointerList& BlockedThreads() const { return fBlocked; }

private:
    friend class TWorkCoThread;
    friend void DisposeCoThreads();

    /// A new thread's whole life on its own stack.
    [[noreturn]] void ThreadBody(TWorkCoThread* thread);
    /// The first code on a new stack.
    static void EnterStack();
    /// Deletes a finished thread with the scheduler marked current.
    void DeleteFinishedCoThread(TWorkCoThread* thread);
    /// A thread that did not give up the processor after being listed as blocked runs on.
    void ReclaimCurrent(TWorkCoThread* thread);

    TPointerList fReady, fBlocked, fFinished;
    Mode fMode = Mode::Normal;
    uint32_t fWindowEnd;
    int32_t fTimeSlice = kDefaultCoTimeSlice;
    TCriticalSection* fSection = nullptr;
    TCoThread* fCurrent = nullptr;
    TWorkCoThread* fProgram = nullptr;
    TCoThread* fCreator = nullptr; // the thread a starting thread returns to
};

// ------------------------------------------------------------------------------------------------
// Process-wide operations (a thread is named by its id)
// ------------------------------------------------------------------------------------------------

/// Creates the manager and runs it; returns to the caller, which continues as the program
/// thread. Installs the cooperative side of the main-thread call marshaller. Ids start at 1
/// again.
void InitCoThreads();
/// From the program thread: stops every remaining thread (each meets 1638 and unwinds), then
/// deletes the manager and removes the marshaller's cooperative side.
void DisposeCoThreads();
/// The manager; null outside `InitCoThreads` .. `DisposeCoThreads`.
TCoThreadManager* GetCoThreadManager();

/// Creates a user-interface thread tied to the view's window and starts it; answers its id.
/// `stack` null: the thread allocates a stack of `stackSize` bytes (at least 0xC000).
int32_t StartCoThread(const char* name, void* stack, size_t stackSize, CoThreadCallback callback,
                      void* userData, void* view);
/// False for ids below 2; else whether a thread with the id is current or listed.
bool CoThreadExists(int32_t id);
/// Ids below 2 are ignored; else `TCoThreadManager::Kill`.
void KillCoThread(int32_t id, int32_t code);
/// Ids below 2 are ignored; else `TCoThreadManager::Suspend`.
void SuspendCoThread(int32_t id);
/// Ids below 2 are ignored; else `TCoThreadManager::Resume`.
void ResumeCoThread(int32_t id);
/// Ids below 2 answer false; else `TCoThreadManager::SuspendIf`.
bool SuspendCoThreadIf(int32_t id, CoThreadTest test, void* data);
/// The running thread (the program thread included) yields when its slice is over.
void CoYield(int32_t ticks);
/// `CoYield`, but only when a thread other than the program thread runs.
void CoYieldBackground(int32_t ticks);
/// The running thread's no-yield count up and down; `EndNoYield` below 0 raises 1000.
void BeginNoYield();
void EndNoYield();
/// True when there is no manager or the program thread runs.
bool IsProgramThread();
/// The window the ready threads get after the program thread yields (20 at start).
void SetCoTimeSlice(int32_t ticks);
