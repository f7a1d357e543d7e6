// foundation/CoThreads.cpp - cooperative threads over ucontext, and their scheduler.
#include "foundation/CoThreads.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "platform/win32/base/SystemServices.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro and Clang through `__has_feature`. The feature test
// sits in a nested `#if` because a preprocessor without `__has_feature` could not parse the call.
#define TESSERA_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_ASAN_FIBERS 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TESSERA_TSAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESSERA_TSAN_FIBERS 1
#endif
#endif

#if TESSERA_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if TESSERA_TSAN_FIBERS
#include <sanitizer/tsan_interface.h>
#endif

namespace {

TCoThreadManager* gManager = nullptr;
// The manager's constructor takes 1 for itself and 2 for the program thread, which is why
// `FindThread` refuses ids below 2.
int32_t gNextId = 1;
TCoThreadResourceHooks gResourceHooks;
TUICoThreadHooks gUIHooks;

// The thread that switched last; the thread switched to reads it to learn the sanitizer's view
// of the stack it came from (the program thread's is known only that way).
TCoThread* gSwitchedFrom = nullptr;
// The thread whose stack is entered for the first time.
TCoThread* gEntering = nullptr;

// The C++ run-time's per-thread exception state (the exceptions being handled and the count of
// those in flight). The run-time keeps it once per operating-system thread; each cooperative
// thread has its own, or a catch block left by one thread would end another's exception.
struct ExceptionState {
    // The two members mirror, in order and type, the start of the C++ ABI's `__cxa_eh_globals`.
    // `SwitchCoThread` reads and writes through this layout, so it must not be rearranged.
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

ExceptionState* RunTimeExceptionState() {
    return reinterpret_cast<ExceptionState*>(abi::__cxa_get_globals());
}

// The signed difference keeps the test right when the tick counter wraps: for tick 0xFFFFFFF0 and
// a count of 0x10 the difference is 32, so the tick has passed. It holds while the two lie less
// than 2^31 ticks apart.
bool HasPassed(uint32_t tick) {
    return static_cast<int32_t>(TickCount() - tick) >= 0;
}

// Clears the reference even when no release hook is set, so a second call on the same field does
// nothing.
void Release(void (*release)(void*), void*& reference) {
    if (reference && release) release(reference);
    reference = nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Switching
// ------------------------------------------------------------------------------------------------

// Switches stacks from the running thread `from` to `to`. Returns when `from` is switched to
// again; a thread whose body has ended (`ending`) never is.
void SwitchCoThread(TCoThread* from, TCoThread* to, bool ending) {
    // What the operating-system thread holds once goes with the thread.
    ExceptionState* state = RunTimeExceptionState();
    // The exception state is exchanged while still on the old stack. No C++ exception may be
    // thrown or caught between here and `swapcontext`, since the run-time already holds the other
    // thread's state.
    from->fCaughtExceptions = state->caughtExceptions;
    from->fUncaughtExceptions = state->uncaughtExceptions;
    state->caughtExceptions = to->fCaughtExceptions;
    state->uncaughtExceptions = to->fUncaughtExceptions;

    // Times.
    uint32_t now = TickCount();
    // The ticks since a thread's last switch count as running for the one leaving and as waiting
    // for the one entering. If `from` came in at 100, `to` went out at 90 and it is now 130,
    // `from` gains 30 run ticks and `to` 40 wait ticks. A thread entered for the first time has no
    // earlier switch and gains nothing.
    if (from->fLastSwitch != TCoThread::kNever) from->fRunTicks += now - from->fLastSwitch;
    if (to->fLastSwitch != TCoThread::kNever) to->fWaitTicks += now - to->fLastSwitch;
    from->fLastSwitch = to->fLastSwitch = now;

    gSwitchedFrom = from;
#if TESSERA_ASAN_FIBERS
    // An ending thread's fake stack is dropped with it.
    __sanitizer_start_switch_fiber(ending ? nullptr : &from->fFakeStack, to->fStackBottom, to->fStackExtent);
#else
    (void)ending;
#endif
#if TESSERA_TSAN_FIBERS
    // The stack that has none of its own is the operating-system thread's, whose fiber is known
    // once it runs. A switch orders what one thread did before what the next does.
    if (!from->fTsanFiber) from->fTsanFiber = __tsan_get_current_fiber();
    // ThreadSanitizer must be told immediately before the real switch, as it attributes everything
    // after this call to the other fiber.
    if (to->fTsanFiber) __tsan_switch_to_fiber(to->fTsanFiber, 0);
#endif
    // Saves the registers in `from` and continues where `to` last stopped, or in its entry
    // function. The lines below run only when some later call switches back to `from`, so by then
    // `gSwitchedFrom` may name a thread other than `to`.
    swapcontext(&from->fRegisters, &to->fRegisters);
#if TESSERA_ASAN_FIBERS
    const void* bottom = nullptr;
    size_t extent = 0;
    __sanitizer_finish_switch_fiber(from->fFakeStack, &bottom, &extent);
    // AddressSanitizer reports the bounds of the stack just left. They are stored only for a
    // thread that has none yet, which is the program thread, because its stack was not supplied or
    // allocated here.
    if (gSwitchedFrom && !gSwitchedFrom->fStackBottom) {
        gSwitchedFrom->fStackBottom = bottom;
        gSwitchedFrom->fStackExtent = extent;
    }
#endif
}

// ------------------------------------------------------------------------------------------------
// TCoThread
// ------------------------------------------------------------------------------------------------

TCoThread::TCoThread(const char* name, void* stack, size_t stackSize) : fId(gNextId++) {
    // Copies at most 66 characters. The array was zeroed, so its last byte stays as the
    // terminator.
    if (name) std::strncpy(fName, name, sizeof fName - 1);
    if (stack) {
        // A supplied stack that is too small is refused, because the block belongs to the caller
        // and cannot be enlarged; a size for an allocated stack is raised instead.
        if (stackSize < kMinCoThreadStack) Failure(-6, 0);
        fStack = stack;
        fStackSize = stackSize;
    } else if (stackSize != 0) {
        if (stackSize < kMinCoThreadStack) stackSize = kMinCoThreadStack;
        // The slack lies above the recorded size: a request for 0x1000 bytes gives `fStackSize`
        // 0xC000 (49152) in a block of 53248 bytes. `PrepareStack` starts the stack pointer within
        // `fStackSize`, so the slack remains above it.
        fStack = AllocBlock(stackSize + kCoThreadStackSlack);
        fOwnsStack = 1;
        fStackSize = stackSize;
    }
    // Stack null: the running stack, whose bounds the first switch away from it reports.
    fStackBottom = fStack;
#if TESSERA_TSAN_FIBERS
    if (fStack) {
        fTsanFiber = __tsan_create_fiber(0);
        __tsan_set_fiber_name(fTsanFiber, fName);
    }
#endif
    fStackExtent = fStackSize;
}

TCoThread::~TCoThread() {
#if TESSERA_ASAN_FIBERS
    // Frames the thread left on its stack keep their red zones poisoned; a supplied stack goes
    // back to its owner clean. A thread that never ran left nothing (and a stack it was refused
    // may be in use by another thread).
    if (fStack && fLastSwitch != kNever) ASAN_UNPOISON_MEMORY_REGION(fStack, fStackSize);
#endif
#if TESSERA_TSAN_FIBERS
    // The program thread's fiber was obtained from the sanitizer and not created here, so a thread
    // without its own stack must not destroy it.
    if (fStack && fTsanFiber) __tsan_destroy_fiber(fTsanFiber);
#endif
    if (fOwnsStack) FreeBlock(fStack);
}

void TCoThread::PrepareStack(void (*entry)()) {
    // `makecontext` needs a structure already filled by `getcontext`; only then are the stack and
    // entry replaced. Nothing is run here.
    getcontext(&fRegisters);
    fRegisters.uc_stack.ss_sp = fStack;
    // The x86-64 calling convention wants the stack pointer on a 16-byte boundary.
    fRegisters.uc_stack.ss_size = fStackSize & ~size_t{15};
    // With no successor context, returning from `entry` would end the operating-system thread.
    // `EnterStack` therefore leads into functions that do not return.
    fRegisters.uc_link = nullptr;
    makecontext(&fRegisters, entry, 0);
}

// Splits the time since the last switch and moves the mark, so the next switch does not count it
// again. With a last switch at 100, `from` 130 and `to` 150, it adds 30 run ticks and 20 wait
// ticks, and the next interval starts at 150.
void TCoThread::CountWait(uint32_t from, uint32_t to) {
    if (fLastSwitch != kNever) fRunTicks += from - fLastSwitch;
    fWaitTicks += to - from;
    fLastSwitch = to;
}

// Leaves `fLastSwitch` alone: ticks of the interval still in progress are added at the next switch
// or `CountWait` and fall into the following sample.
void TCoThread::SampleTimes() {
    fSampledRun = fRunTicks;
    fSampledWait = fWaitTicks;
    fRunTicks = fWaitTicks = 0;
}

// ------------------------------------------------------------------------------------------------
// TWorkCoThread
// ------------------------------------------------------------------------------------------------

TWorkCoThread::TWorkCoThread(const char* name, void* stack, size_t stackSize, CoThreadCallback callback,
                             void* userData)
    : TCoThread(name, stack, stackSize), fSliceEnd(TickCount()), fCallback(callback), fUserData(userData) {}

TWorkCoThread::~TWorkCoThread() {
    Release(gResourceHooks.releaseChain, fResourceChain);
    Release(gResourceHooks.releaseChain, fInterruptedResourceChain);
}

// Called from `ThreadBody` on the thread's own stack. A failure has to end here, because there is
// no caller's frame below it on this stack to catch it.
void TWorkCoThread::Run() {
    if (!fCallback) return;
    // The body's outermost frame. Processor faults are not failures here: they stop the program.
    TFailureFrame frame;
    try {
        fCallback(Id(), fUserData);
        frame.Remove();
    } catch (const TFailure& failure) { // the body ended by a failure; a stop is a normal end
        if (failure.Number() != 0 && failure.Number() != kAbortFailure)
            ReportFailure(failure.Number(), failure.Message());
    }
}

// Runs on the thread's own stack just before it is left. It must pair with one `RestoreContext` or
// `BeginBody` before it, since it hands back what they set aside.
void TWorkCoThread::SaveContext() {
    if (gResourceHooks.takeCurrentChain) {
        // A null answer means there is no current chain to keep, so the chain saved earlier stays
        // in `fResourceChain`. Otherwise the new reference replaces the old one, which is released
        // first.
        if (void* chain = gResourceHooks.takeCurrentChain()) {
            Release(gResourceHooks.releaseChain, fResourceChain);
            fResourceChain = chain;
            if (fInterruptedResourceChain && gResourceHooks.putBackChain)
                gResourceHooks.putBackChain(fInterruptedResourceChain);
        }
        Release(gResourceHooks.releaseChain, fInterruptedResourceChain);
    }
    TFailureFrame** top = GetTopHandler();
    fFailureChain = *top;
    *top = fInterruptedFailureChain;
    fInterruptedFailureChain = nullptr;
}

// Mirror of `SaveContext`: whatever is current belongs to the code that ran before, so it is set
// aside before this thread's own chains are installed.
void TWorkCoThread::RestoreContext() {
    TFailureFrame** top = GetTopHandler();
    fInterruptedFailureChain = *top;
    *top = fFailureChain;
    if (gResourceHooks.takeCurrentChain) {
        Release(gResourceHooks.releaseChain, fInterruptedResourceChain);
        fInterruptedResourceChain = gResourceHooks.takeCurrentChain();
        if (fResourceChain && gResourceHooks.putBackChain) gResourceHooks.putBackChain(fResourceChain);
    }
}

// Stands in for the first `RestoreContext`. The `SaveContext` that follows in `ThreadBody` then
// stores an empty failure chain for the thread, gives the creator its chain back, and takes a
// reference to the creator's resource chain as the one the thread starts with.
void TWorkCoThread::BeginBody() {
    TFailureFrame** top = GetTopHandler();
    fInterruptedFailureChain = *top;
    *top = nullptr;
    fFailureChain = nullptr;
    fResourceChain = fInterruptedResourceChain = nullptr;
}

void TWorkCoThread::DeliverKill() {
    // Told once: the thread unwinds from here, and later yields on its way out do nothing.
    fKillTold = 1;
    Failure(kAbortFailure, fKillCode);
}

void TWorkCoThread::SwitchOut() {
    SaveContext();
    SwitchCoThread(this, gManager, false);
    RestoreContext();
}

void TWorkCoThread::Yield(int32_t ticks) {
    if (!IsMainOSThread()) return;
    // A stop is raised before the no-yield count and the slice are looked at, so neither delays
    // it.
    if (fKilled && !fKillTold) DeliverKill();
    if (fNoYieldCount > 0 || fKillTold || !HasPassed(fSliceEnd)) return;
    SwitchOut();
    // The stop may have been ordered while the thread was switched out.
    if (fKilled && !fKillTold) DeliverKill();
    // The new slice is counted from the return, not from the call. Coming back at tick 100 with
    // `ticks` 3, yields before tick 103 return at once; with 0 the next yield switches again.
    fSliceEnd = TickCount() + static_cast<uint32_t>(ticks);
}

// Expects `BlockCurrentIf` to have run, so the thread may already be listed as blocked with no
// thread current. Unlike `Yield`, it ignores the slice.
void TWorkCoThread::Block() {
    if (fKilled && !fKillTold) {
        // Must come before the failure is raised: the unwinding code still runs on this thread and
        // has to find it current and unlisted.
        gManager->ReclaimCurrent(this);
        DeliverKill();
    }
    if (fNoYieldCount > 0 || fKillTold) {
        // Not switching out: the thread must not stay listed as blocked while it runs on.
        gManager->ReclaimCurrent(this);
        return;
    }
    SwitchOut();
    if (fKilled && !fKillTold) DeliverKill();
}

// Between listing and switching out, a worker may already resume the thread. That wake-up is not
// lost: it moves the thread to the ready list, and `Block` then switches out until the scheduler
// takes it.
bool TWorkCoThread::WaitWhile(CoThreadTest test, void* data) {
    bool blocked = gManager->BlockCurrentIf(test, data);
    if (blocked) Block();
    return blocked;
}

void TWorkCoThread::Suspend() {
    gManager->BlockCurrent();
    Block();
}

void TWorkCoThread::EndNoYield() {
    // An unmatched call takes the count from 0 to -1; it is set back to 0 before the failure, so
    // later yields are unaffected.
    if (--fNoYieldCount < 0) {
        fNoYieldCount = 0;
        Failure(kNoYieldUnderflowFailure, 0);
    }
}

// ------------------------------------------------------------------------------------------------
// TUICoThread
// ------------------------------------------------------------------------------------------------

TUICoThread::~TUICoThread() {
    Release(gUIHooks.release, fOwnFocus);
    Release(gUIHooks.release, fInterruptedFocus);
    Release(gUIHooks.release, fWindow);
}

void TUICoThread::SetView(void* view) {
    // The old window is dropped first, so a null view or a missing hook leaves the thread tied to
    // no window.
    Release(gUIHooks.release, fWindow);
    if (view && gUIHooks.windowOfView) fWindow = gUIHooks.windowOfView(view);
}

void TUICoThread::ReportFailure(int16_t number, int32_t message) {
    if (gUIHooks.postFailureReport) gUIHooks.postFailureReport(number, message);
}

void TUICoThread::SaveContext() {
    TWorkCoThread::SaveContext();
    if (!fWindow || !gUIHooks.focusedView) return;
    // Keeps the view this thread had focused, then refocuses the one it interrupted. If none was
    // interrupted, the window's focus is left as it is.
    Release(gUIHooks.release, fOwnFocus);
    fOwnFocus = gUIHooks.focusedView(fWindow);
    if (fInterruptedFocus && gUIHooks.focusView) gUIHooks.focusView(fWindow, fInterruptedFocus);
    Release(gUIHooks.release, fInterruptedFocus);
}

void TUICoThread::RestoreContext() {
    TWorkCoThread::RestoreContext();
    if (!fWindow || !gUIHooks.focusedView) return;
    // Records the focus found in the window before putting this thread's own back; in the other
    // order the interrupted view would be lost.
    Release(gUIHooks.release, fInterruptedFocus);
    fInterruptedFocus = gUIHooks.focusedView(fWindow);
    if (fOwnFocus && gUIHooks.focusView) gUIHooks.focusView(fWindow, fOwnFocus);
}

// ------------------------------------------------------------------------------------------------
// TCoThreadManager
// ------------------------------------------------------------------------------------------------

TCoThreadManager::TCoThreadManager()
    : TCoThread("main", nullptr, kMinCoThreadStack), fWindowEnd(TickCount()) {
    fSection = NewCriticalSection();
    // A null stack with size 0 makes this object describe the stack already in use. Its registers
    // are first filled when `Run` switches away from it.
    fProgram = new TWorkCoThread("pr", nullptr, 0, nullptr, nullptr);
}

TCoThreadManager::~TCoThreadManager() {
    auto deleteThread = [](void* thread) { delete static_cast<TWorkCoThread*>(thread); };
    fReady.FreeAll(deleteThread);
    fBlocked.FreeAll(deleteThread);
    fFinished.FreeAll(deleteThread);
    // The program thread is on none of the lists, so it is deleted separately. The base destructor
    // then frees the scheduler's stack, so the manager must be deleted from another stack.
    delete fProgram;
    DisposeCriticalSection(fSection);
}

void TCoThreadManager::EnterStack() {
    // The entry function takes no arguments, so the thread arrives through `gEntering`, which must
    // be set just before the first switch to a stack.
    TCoThread* thread = gEntering;
#if TESSERA_ASAN_FIBERS
    const void* bottom = nullptr;
    size_t extent = 0;
    __sanitizer_finish_switch_fiber(nullptr, &bottom, &extent);
    if (gSwitchedFrom && !gSwitchedFrom->fStackBottom) {
        gSwitchedFrom->fStackBottom = bottom;
        gSwitchedFrom->fStackExtent = extent;
    }
#endif
    if (thread == gManager)
        gManager->Schedule();
    else
        gManager->ThreadBody(static_cast<TWorkCoThread*>(thread));
}

void TCoThreadManager::Run() {
    PrepareStack(EnterStack);
    gEntering = this;
    {
        // The lock is given up before the switch. Held across it, it would shut workers out while
        // other threads run.
        TLockGuard lock(fSection);
        fCurrent = fProgram;
    }
    SwitchCoThread(fProgram, this, false);
}

void TCoThreadManager::SetView(void* view) {
    if (fCurrent && fCurrent != this) fCurrent->SetView(view);
}

TWorkCoThread* TCoThreadManager::CurrentWorkThread() const {
    return fCurrent && fCurrent != this ? static_cast<TWorkCoThread*>(fCurrent) : nullptr;
}

void TCoThreadManager::Start(TWorkCoThread* thread) {
    {
        TLockGuard lock(fSection);
        // A stack counts as taken until its thread is deleted, finished threads included. The
        // check precedes `Append`, so on failure the thread is unlisted and still the caller's to
        // delete.
        if (thread->Stack() && FindByStack(thread->Stack())) Failure(-1, 0);
        fReady.Append(thread);
    }
    thread->PrepareStack(EnterStack);
    gEntering = thread;
    // `fCurrent` does not change during the setup, so the creator remains the current thread
    // throughout.
    fCreator = fCurrent ? fCurrent : this;
    SwitchCoThread(fCreator, thread, false);
}

void TCoThreadManager::ThreadBody(TWorkCoThread* thread) {
    // Set up, then back to the creator, which returns from `Start`.
    thread->BeginBody();
    // Takes in the creator's present context as the new thread's starting one and puts the
    // creator's failure chain back before returning to it.
    thread->SaveContext();
    SwitchCoThread(thread, fCreator, false);

    // First scheduled.
    thread->RestoreContext();
    // A thread stopped before it was first scheduled goes straight to the finished list without
    // its callback being called.
    if (!thread->IsKilled()) thread->Run();

    {
        TLockGuard lock(fSection);
        // With current cleared, `Schedule` will not list the thread as ready again. It cannot
        // delete itself, since it is still running on the stack to be freed, so the scheduler does
        // that from its own.
        fCurrent = nullptr;
        fFinished.Append(thread);
    }
    SwitchCoThread(thread, this, true);
    std::abort(); // a finished thread is never switched to again
}

void TCoThreadManager::Schedule() {
    for (;;) {
        TWorkCoThread* next = nullptr;
        {
            TLockGuard lock(fSection);
            // `ReadyNext` overrides an expired window, and `ProgramNext` cuts an open one short.
            // Either request holds for one choice, as the mode is reset below.
            bool takeReady = fMode == Mode::ReadyNext ||
                             (fMode == Mode::Normal && !HasPassed(fWindowEnd) && fReady.Count() > 0);
            // The count is tested again because `ReadyNext` does not look at it, and the list may
            // have been emptied since the request. The program thread then runs.
            if (takeReady && fReady.Count() > 0) next = static_cast<TWorkCoThread*>(fReady.RemoveFirst());
            fMode = Mode::Normal;
            fCurrent = next ? next : fProgram;
        }
        if (next) {
            SwitchCoThread(this, next, false);
            TLockGuard lock(fSection);
            // Still being current means the thread merely yielded. One that blocked or finished
            // has cleared `fCurrent` and is on another list, or back on the ready list if a worker
            // resumed it; appending it here would list it twice.
            if (fCurrent == next) fReady.Append(next); // it yielded
            fCurrent = nullptr;
        } else {
            SwitchCoThread(this, fProgram, false);
            TLockGuard lock(fSection);
            fCurrent = nullptr;
            // The window opens when the program thread gives up the processor: leaving at tick
            // 1000 with a slice of 20, ready threads are chosen until tick 1020 or until none is
            // ready.
            fWindowEnd = TickCount() + static_cast<uint32_t>(fTimeSlice);
        }
        DeleteFinished();
    }
}

void TCoThreadManager::DeleteFinished() {
    for (;;) {
        TWorkCoThread* thread;
        {
            TLockGuard lock(fSection);
            if (fFinished.Count() == 0) return;
            // Threads are taken off one at a time so that the lock is free while their destructors
            // call the release hooks.
            thread = static_cast<TWorkCoThread*>(fFinished.RemoveFirst());
        }
        DeleteFinishedCoThread(thread);
    }
}

void TCoThreadManager::DeleteFinishedCoThread(TWorkCoThread* thread) {
    {
        TLockGuard lock(fSection);
        // With the manager as current, `CurrentWorkThread` answers null, so yields made by code
        // the destructor calls do nothing instead of switching stacks.
        fCurrent = this;
    }
    delete thread;
    TLockGuard lock(fSection);
    fCurrent = nullptr;
}

void TCoThreadManager::RunNext(TWorkCoThread* thread) {
    TLockGuard lock(fSection);
    if (!thread) {
        fMode = Mode::ProgramNext;
        return;
    }
    // List positions count from 1, and 0 means absent. For ready threads A, B, C, a request for C
    // gives C, A, B.
    int32_t index = fReady.IndexOf(thread);
    if (index == 0) Failure(kAbortFailure, 0);
    fReady.DeleteAt(index);
    fReady.InsertAt(1, thread);
    fMode = Mode::ReadyNext;
}

void TCoThreadManager::Kill(TWorkCoThread* thread, int32_t code) {
    {
        TLockGuard lock(fSection);
        // A blocked thread must be made ready first, or `RunNext` would refuse it. This whole
        // block relies on the section being re-entrant, as `Resume` and `RunNext` take it again.
        if (fBlocked.IndexOf(thread)) Resume(thread);
        thread->fKillCode = code;
        thread->fKilled = 1;
        thread->fKillTold = 0;
        RunNext(thread);
    }
    TWorkCoThread* caller = CurrentWorkThread();
    if (!caller || !IsMainOSThread()) return;
    int32_t id = thread->Id(); // the thread is gone once it has finished
    // Switches straight to the scheduler, without the slice test of `Yield`. The finished list is
    // searched too, so the loop ends only after the thread has been deleted; `thread` must not be
    // used from here on.
    while (FindById(id)) {
        caller->SaveContext();
        SwitchCoThread(caller, this, false);
        caller->RestoreContext();
    }
}

void TCoThreadManager::Suspend(TWorkCoThread* thread) {
    if (thread == fCurrent && IsMainOSThread()) {
        thread->Suspend();
        return;
    }
    TLockGuard lock(fSection);
    // A thread that is neither ready nor running here is left as it is, so suspending a blocked
    // one changes nothing.
    if (fReady.IndexOf(thread)) {
        fReady.Remove(thread);
        fBlocked.Append(thread);
    }
}

bool TCoThreadManager::SuspendIf(TWorkCoThread* thread, CoThreadTest test, void* data) {
    if (thread == fCurrent && IsMainOSThread()) return thread->WaitWhile(test, data);
    TLockGuard lock(fSection);
    // The test runs under the lock, so it must be brief and must not switch threads. Its answer is
    // returned even when the thread was not ready and nothing moved.
    bool answer = test(data);
    if (answer && fReady.IndexOf(thread)) {
        fReady.Remove(thread);
        fBlocked.Append(thread);
    }
    return answer;
}

void TCoThreadManager::Resume(TWorkCoThread* thread) {
    TLockGuard lock(fSection);
    // A resume is not remembered: for a thread that is not blocked it has no effect. Callers that
    // could resume too early need the test of `SuspendCoThreadIf` or `WaitWhile`.
    if (fBlocked.IndexOf(thread)) {
        fBlocked.Remove(thread);
        fReady.Append(thread);
    }
}

void TCoThreadManager::BlockCurrent() {
    BlockCurrentIf([](void*) { return true; }, nullptr);
}

bool TCoThreadManager::BlockCurrentIf(CoThreadTest test, void* data) {
    TLockGuard lock(fSection);
    bool answer = test(data);
    TWorkCoThread* current = CurrentWorkThread();
    // The program thread stays current and unlisted, but the answer is still true, so its caller
    // goes on to `Block` and returns when the scheduler next picks it.
    if (answer && current && current != fProgram) {
        fBlocked.Append(current);
        fCurrent = nullptr;
    }
    return answer;
}

void TCoThreadManager::ReclaimCurrent(TWorkCoThread* thread) {
    TLockGuard lock(fSection);
    fBlocked.Remove(thread);
    fReady.Remove(thread); // a worker may have resumed it meanwhile
    fCurrent = thread;
}

bool TCoThreadManager::HasReadyThreads() {
    TLockGuard lock(fSection);
    return fReady.Count() > 0;
}

// The program thread is on no list, so it is found only while it is current.
TWorkCoThread* TCoThreadManager::FindById(int32_t id) {
    TLockGuard lock(fSection);
    if (TWorkCoThread* current = CurrentWorkThread(); current && current->Id() == id) return current;
    auto hasId = [](void* thread, void* id) {
        return static_cast<TWorkCoThread*>(thread)->Id() == *static_cast<int32_t*>(id);
    };
    for (TPointerList* list : {&fReady, &fBlocked, &fFinished})
        if (void* thread = list->FindIf(hasId, &id)) return static_cast<TWorkCoThread*>(thread);
    return nullptr;
}

TWorkCoThread* TCoThreadManager::FindByStack(const void* stack) {
    TLockGuard lock(fSection);
    if (TWorkCoThread* current = CurrentWorkThread(); current && current->Stack() == stack) return current;
    auto onStack = [](void* thread, void* stack) {
        return static_cast<TWorkCoThread*>(thread)->Stack() == stack;
    };
    for (TPointerList* list : {&fReady, &fBlocked, &fFinished})
        if (void* thread = list->FindIf(onStack, const_cast<void*>(stack)))
            return static_cast<TWorkCoThread*>(thread);
    return nullptr;
}

// ------------------------------------------------------------------------------------------------
// Process-wide operations
// ------------------------------------------------------------------------------------------------

namespace {

TWorkCoThread* FindThread(int32_t id) {
    return id >= 2 && gManager ? gManager->FindById(id) : nullptr;
}

} // namespace

void SetCoThreadResourceHooks(const TCoThreadResourceHooks& hooks) {
    gResourceHooks = hooks;
}

void SetUICoThreadHooks(const TUICoThreadHooks& hooks) {
    gUIHooks = hooks;
}

void InitCoThreads() {
    assert(!gManager && "InitCoThreads twice");
    gNextId = 1;
    gManager = new TCoThreadManager;
    // Returns once the scheduler has made its first choice; from here on the caller's stack is the
    // program thread's.
    gManager->Run();
    TCoThreadServicing servicing;
    servicing.resume = ResumeCoThread;
    servicing.suspendIf = SuspendCoThreadIf;
    servicing.isUnwinding = [](int32_t id) {
        TWorkCoThread* thread = FindThread(id);
        return thread && thread->IsUnwinding();
    };
    SetCoThreadServicing(servicing);
}

void DisposeCoThreads() {
    if (!gManager) return;
    assert(IsProgramThread() && "DisposeCoThreads from a cooperative thread");
    // Detached first, so the marshaller no longer reaches into a manager that is being taken down.
    SetCoThreadServicing({});
    // Stop what remains, so that every body unwinds and nothing is left on a stack being freed.
    for (;;) {
        TWorkCoThread* thread;
        {
            // The lists are read afresh each round, which also catches threads started by bodies
            // as they unwind. The lock is dropped before `Kill`, which switches stacks.
            TLockGuard lock(gManager->Section());
            thread = static_cast<TWorkCoThread*>(gManager->fReady.First());
            if (!thread) thread = static_cast<TWorkCoThread*>(gManager->fBlocked.First());
        }
        if (!thread) break;
        gManager->Kill(thread, 0);
    }
    delete gManager;
    gManager = nullptr;
}

TCoThreadManager* GetCoThreadManager() {
    return gManager;
}

int32_t StartCoThread(const char* name, void* stack, size_t stackSize, CoThreadCallback callback,
                      void* userData, void* view) {
    assert(gManager && "StartCoThread before InitCoThreads");
    // Raising the size here also keeps a null stack with size 0 from being taken for the running
    // stack. A supplied stack that is too small goes through and raises -6.
    if (!stack && stackSize < kMinCoThreadStack) stackSize = kMinCoThreadStack;
    // Owns the thread until `Start` succeeds; if that raises because the stack is taken, the
    // thread is deleted here.
    std::unique_ptr<TUICoThread> thread(new TUICoThread(name, stack, stackSize, callback, userData));
    // Set before `Start`, so the first `SaveContext` can already record the window's focus.
    thread->SetView(view);
    int32_t id = thread->Id();
    gManager->Start(thread.get());
    thread.release(); // the manager's now
    return id;
}

bool CoThreadExists(int32_t id) {
    return FindThread(id) != nullptr;
}

void KillCoThread(int32_t id, int32_t code) {
    if (TWorkCoThread* thread = FindThread(id)) gManager->Kill(thread, code);
}

void SuspendCoThread(int32_t id) {
    if (TWorkCoThread* thread = FindThread(id)) gManager->Suspend(thread);
}

void ResumeCoThread(int32_t id) {
    if (!gManager || id < 2) return;
    // Found and moved under one hold of the lock: a worker resumes while the main thread runs.
    TLockGuard lock(gManager->Section());
    if (TWorkCoThread* thread = gManager->FindById(id)) gManager->Resume(thread);
}

bool SuspendCoThreadIf(int32_t id, CoThreadTest test, void* data) {
    TWorkCoThread* thread = FindThread(id);
    return thread ? gManager->SuspendIf(thread, test, data) : false;
}

void CoYield(int32_t ticks) {
    if (!gManager) return;
    if (TWorkCoThread* thread = gManager->CurrentWorkThread()) thread->Yield(ticks);
}

void CoYieldBackground(int32_t ticks) {
    if (!gManager) return;
    TWorkCoThread* thread = gManager->CurrentWorkThread();
    // Lets code shared with the main loop yield without ever switching the program thread out.
    if (thread && thread != gManager->ProgramThread()) thread->Yield(ticks);
}

void BeginNoYield() {
    if (!gManager) return;
    if (TWorkCoThread* thread = gManager->CurrentWorkThread()) thread->BeginNoYield();
}

void EndNoYield() {
    if (!gManager) return;
    if (TWorkCoThread* thread = gManager->CurrentWorkThread()) thread->EndNoYield();
}

bool IsProgramThread() {
    // While the scheduler runs, or deletes a thread, current is null or the manager, so the answer
    // is false.
    return !gManager || gManager->Current() == gManager->ProgramThread();
}

void SetCoTimeSlice(int32_t ticks) {
    if (gManager) gManager->SetTimeSlice(ticks);
}
