/*
 * Checks processor counting, per-thread globals, locks, semaphores, atomic counters and worker
 * threads that send calls to the main thread. Threading is started from the NUMBER_OF_PROCESSORS
 * variable and the force switch, so both must be set before InitThreading, and everything is
 * disposed of after each test. A worker runs a closure and reports to a TCallMarshaller; the
 * test's thread acts as the main thread, receives each call, performs it and replies until every
 * worker has reported its end. Results the workers leave in shared variables are read after that
 * point, so most need no lock.
 */
#include "foundation/Threads.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ThreadsTestFile {

namespace {

// ------------------------------------------------------------------------------------------------
// Fixtures and helpers
// ------------------------------------------------------------------------------------------------

// Sets "NUMBER_OF_PROCESSORS" for the test and puts the old value back afterwards.
class ProcessorVariable {
public:
    ProcessorVariable() {
        // The text is copied because a later setenv may invalidate the pointer from getenv. An
        // unset variable leaves fOld empty, which differs from one set to an empty string.
        if (const char* old = std::getenv("NUMBER_OF_PROCESSORS")) fOld = old;
    }
    ~ProcessorVariable() {
        if (fOld)
            setenv("NUMBER_OF_PROCESSORS", fOld->c_str(), 1);
        else
            unsetenv("NUMBER_OF_PROCESSORS");
    }
    // Null removes the variable.
    void Set(const char* value) {
        if (value)
            setenv("NUMBER_OF_PROCESSORS", value, 1);
        else
            unsetenv("NUMBER_OF_PROCESSORS");
    }

private:
    std::optional<std::string> fOld;
};

// Threading is process-wide: each test starts it with the processor count it needs and disposes
// of it, so that the next test starts clean.
class Threading : public testing::Test {
protected:
    // The variable and the switch come first because InitThreading takes the processor count from
    // them.
    void StartThreading(const char* processors, bool forceSMP = false,
                        OSThreadsAllowed allowed = OSThreadsAllowed::Yes) {
        fVariable.Set(processors);
        SetForceSMPSwitch(forceSMP);
        InitThreading(allowed);
        fStarted = true;
    }
    // Disposing comes first, while the hooks a test installed are still in place. The switch and
    // the hooks are process-wide too and would otherwise reach into the next test.
    void TearDown() override {
        if (fStarted) DisposeThreading();
        SetForceSMPSwitch(false);
        SetWorkerContextHooks({});
        SetCoThreadServicing({});
    }

    // Being a member, it is destroyed after TearDown, so the old value returns only when threading
    // is off again.
    ProcessorVariable fVariable;
    // A test that calls DisposeThreading itself must set this back to false, or TearDown disposes
    // a second time.
    bool fStarted = false;
};

// A worker body as a closure (handed over as the worker's user data).
using Body = std::function<void()>;

// The worker gets only a pointer: the closure stays the caller's and must live until the worker
// has ended.
void RunBody(OSThreadId, void* body) {
    (*static_cast<Body*>(body))();
}

// The main side of a marshaller, as the servicing thread runs it: every received call runs here
// and its result is the reply; a null call counts one ended worker.
void ServeUntilEnded(TCallMarshaller& marshaller, int workers) {
    while (workers > 0) {
        TMainThreadCall* call = nullptr;
        // False means that nothing was received, so there is nothing to reply to.
        if (!marshaller.Receive(call)) continue;
        if (!call) {
            // A worker's end needs its reply just like a call; each successful Receive is paired
            // with one Reply.
            marshaller.Reply(0);
            --workers;
            continue;
        }
        // This is already the main side, so the call is run directly instead of being marshalled
        // again.
        marshaller.Reply(call->Perform(TMainThreadCall::Marshal::No));
    }
}

// Runs one worker through its own marshaller and serves it until it has ended.
void RunWorker(Body body, size_t stackSize = 0) {
    // The marshaller and the closure live in this frame. Serving until the end is reported keeps
    // them alive for as long as the body runs.
    TCallMarshaller marshaller;
    StartOSThread(stackSize, RunBody, &body, &marshaller);
    ServeUntilEnded(marshaller, 1);
}

// A call running a closure; it answers the closure's result.
class LambdaCall : public TMainThreadCall {
public:
    // A call that deletes itself after running must come from new; the default suits calls on the
    // stack.
    LambdaCall(std::function<intptr_t()> work, DeleteAfterRun deleteAfterRun = DeleteAfterRun::No)
        : TMainThreadCall(deleteAfterRun), fWork(std::move(work)) {}
    // Counts calls on the stack as well as those that delete themselves, so a test must look at
    // the count before its stack calls go out of scope.
    ~LambdaCall() override { ++gDeleted; }
    intptr_t Execute() override { return fWork(); }

    static inline std::atomic<int> gDeleted{0};

private:
    std::function<intptr_t()> fWork;
};

// Runs `work` on the main thread from a worker and answers its result.
intptr_t OnMainThread(std::function<intptr_t()> work) {
    // The call can live on the worker's stack because Perform, called with its defaults, waits for
    // the main thread's result.
    LambdaCall call(std::move(work));
    return call.Perform();
}

// A thread that enters a section, and says whether it got in.
class EnteringThread {
public:
    // The thread is started last, after the promise and the future, because members are
    // initialised in the order of their declaration. The closure holds its own share of the
    // promise, so a thread detached by the destructor can still set it later.
    explicit EnteringThread(TCriticalSection* section)
        : fEntered(std::make_shared<std::promise<void>>()), fDone(fEntered->get_future()),
          fThread([entered = fEntered, section] {
              EnterCritical(section);
              LeaveCritical(section);
              entered->set_value();
          }) {}
    ~EnteringThread() {
        // Still out after the test's wait: it stays blocked, and the test fails instead of hanging.
        if (fThread.joinable()) fThread.detach();
    }
    /// Whether it got in within the time. A "no" is only reliable while the section is held.
    bool EnteredWithin(std::chrono::milliseconds time) {
        // After a false answer the thread is still waiting and the question may be asked again.
        // After a true answer it has been joined, so don't ask again: a second join would throw.
        if (fDone.wait_for(time) != std::future_status::ready) return false;
        fThread.join();
        return true;
    }

private:
    // Keep these three in this order; the thread's closure copies the first, and the future is
    // taken from it.
    std::shared_ptr<std::promise<void>> fEntered;
    std::future<void> fDone;
    std::thread fThread;
};

// Whether another thread can enter the section now.
bool OtherThreadCanEnter(TCriticalSection* section) {
    // Ten seconds is only the upper limit for a section that never gets free; a free one answers
    // as soon as the thread has been through it.
    EnteringThread entering(section);
    return entering.EnteredWithin(std::chrono::seconds(10));
}

// ------------------------------------------------------------------------------------------------
// Processor count and threading off
// ------------------------------------------------------------------------------------------------

TEST(CountProcessors, ReadsTheVariableAndTheForceSwitch) {
    ProcessorVariable variable;
    struct Case {
        const char* value;
        bool forceSMP;
        int32_t expected;
    };
    // Only plain digits forming a positive number that fits are taken; "4x", " 4", "+4", the empty
    // text and 99999999999 all count as 1, as do 0 and negative values. The switch then raises the
    // result to at least 2: "1" gives 2, "3" stays 3, and "0" becomes 1 and then 2.
    const Case kCases[] = {
        {"1", false, 1},  {"3", false, 3}, {"8", false, 8},  {"1", true, 2},   {"2", true, 2},
        {"3", true, 3},   {"8", true, 8},  {"0", false, 1},  {"-4", false, 1}, {"abc", false, 1},
        {"4x", false, 1}, {"", false, 1},  {" 4", false, 1}, {"+4", false, 1}, {"99999999999", false, 1},
        {"0", true, 2}};
    for (const Case& c : kCases) {
        variable.Set(c.value);
        SetForceSMPSwitch(c.forceSMP);
        EXPECT_EQ(CountProcessors(), c.expected) << '"' << c.value << "\" switch " << c.forceSMP;
    }
    SetForceSMPSwitch(false);
}

TEST(CountProcessors, WithoutTheVariableAnswersTheMachinesCount) {
    ProcessorVariable variable;
    variable.Set(nullptr);
    // hardware_concurrency may answer 0 when it can't tell, hence the lower limit of 1.
    int32_t machine = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(CountProcessors(), machine);
    SetForceSMPSwitch(true);
    EXPECT_EQ(CountProcessors(), std::max(machine, 2));
    SetForceSMPSwitch(false);
}

TEST_F(Threading, OneProcessorTurnsEveryLockAndGlobalIntoNothing) {
    StartThreading("1");
    EXPECT_EQ(GetProcessorCount(), 1);
    EXPECT_FALSE(IsOSThreadingOn());

    // With threading off the New functions answer null, and the matching operations must accept
    // that null and do nothing. Callers can then use the same code in both modes.
    EXPECT_EQ(NewCriticalSection(), nullptr);
    EnterCritical(nullptr);
    LeaveCritical(nullptr);
    { TLockGuard guard(nullptr); }
    EXPECT_EQ(NewSemaphore(2, 0), nullptr);
    // A null semaphore counts as signaled, so even a blocking wait returns at once.
    EXPECT_TRUE(WaitSemaphore(nullptr, Waiting::Yes));
    EXPECT_TRUE(WaitSemaphore(nullptr, Waiting::No));
    EXPECT_FALSE(SemaphoreNotSignaled(nullptr));

    TThreadGlobal* global = NewThreadGlobal();
    EXPECT_EQ(global, nullptr);
    // The address of the variable is passed because, without threading, the value is stored in the
    // pointer variable itself. The variable must then not be dereferenced as a TThreadGlobal.
    SetThreadGlobal(&global, 1234);
    EXPECT_EQ(reinterpret_cast<intptr_t>(global), 1234); // the variable holds the value
    EXPECT_EQ(GetThreadGlobal(global), 1234);
    DeleteThreadGlobal(global); // nothing to delete

    EXPECT_FAILURE(StartOSThread(0, RunBody, nullptr, nullptr), -1);
    EXPECT_EQ(GetCallMarshaller(), nullptr);
    bool mainFromOtherThread = false;
    // With threading off, every thread is taken for the main one.
    std::thread([&] { mainFromOtherThread = IsMainOSThread(); }).join();
    EXPECT_TRUE(mainFromOtherThread);
}

TEST_F(Threading, ForceSwitchOnOneProcessorTurnsThreadingOn) {
    StartThreading("1", true);
    // The count itself is raised from 1 to 2, and that turns threading on.
    EXPECT_EQ(GetProcessorCount(), 2);
    EXPECT_TRUE(IsOSThreadingOn());
    TCriticalSection* section = NewCriticalSection();
    EXPECT_NE(section, nullptr);
    DisposeCriticalSection(section);
}

TEST_F(Threading, NotAllowedCountsNothing) {
    StartThreading("8", false, OSThreadsAllowed::No);
    // The answer is 0, not 1, although the variable says 8: this tells threading that isn't
    // allowed from a single processor.
    EXPECT_EQ(GetProcessorCount(), 0);
    EXPECT_FALSE(IsOSThreadingOn());
    EXPECT_EQ(NewThreadGlobal(), nullptr);
}

// ------------------------------------------------------------------------------------------------
// Per-thread globals
// ------------------------------------------------------------------------------------------------

TEST_F(Threading, EachThreadSeesItsOwnValue) {
    StartThreading("4");
    TThreadGlobal* global = NewThreadGlobal();
    ASSERT_NE(global, nullptr);
    int mainValue = 0, workerValue = 0;
    // Addresses serve as values here: they differ from each other and from 0, and they use the
    // full width of intptr_t.
    SetThreadGlobal(&global, reinterpret_cast<intptr_t>(&mainValue));
    // Starting at -1 separates a real read of 0 from a read that never took place.
    intptr_t workerFirstRead = -1, workerSecondRead = -1;
    RunWorker([&] {
        workerFirstRead = GetThreadGlobal(global);
        SetThreadGlobal(&global, reinterpret_cast<intptr_t>(&workerValue));
        workerSecondRead = GetThreadGlobal(global);
    });
    EXPECT_EQ(workerFirstRead, 0);
    EXPECT_EQ(workerSecondRead, reinterpret_cast<intptr_t>(&workerValue));
    EXPECT_EQ(GetThreadGlobal(global), reinterpret_cast<intptr_t>(&mainValue));
    DeleteThreadGlobal(global);
}

TEST_F(Threading, GlobalMadeWhileAWorkerRunsIsVisibleToItWithZero) {
    StartThreading("4");
    TThreadGlobal* later = nullptr;
    intptr_t workerRead = -1;
    RunWorker([&] {
        // The worker already has its table when the global is made, so the new cell must be added
        // to that table too. Waiting for the call guarantees that later is set before the worker
        // reads it.
        OnMainThread([&] {
            later = NewThreadGlobal();
            SetThreadGlobal(&later, 7);
            return 0;
        });
        workerRead = GetThreadGlobal(later);
        // Must not reach the main thread's 7, which is checked below.
        SetThreadGlobal(&later, 5);
    });
    EXPECT_EQ(workerRead, 0);
    EXPECT_EQ(GetThreadGlobal(later), 7);
    DeleteThreadGlobal(later);
}

TEST_F(Threading, DeletedGlobalsIndexIsReusedAndReadsZero) {
    StartThreading("4");
    // Without workers (the freed cell is trimmed and made again) and with one running (the free
    // cell is claimed again in every table).
    TThreadGlobal* first = NewThreadGlobal();
    SetThreadGlobal(&first, 9);
    // Noted before the deletion, because the object can't be asked afterwards.
    int32_t index = first->Index();
    DeleteThreadGlobal(first);
    TThreadGlobal* second = NewThreadGlobal();
    EXPECT_EQ(second->Index(), index);
    EXPECT_EQ(GetThreadGlobal(second), 0);

    SetThreadGlobal(&second, 3);
    TThreadGlobal* third = nullptr;
    intptr_t workerRead = -1;
    RunWorker([&] {
        // Leaves 11 in the worker's own cell, so the 0 read later proves that claiming the cell
        // again cleared it in the worker's table and not just in the main one.
        SetThreadGlobal(&second, 11);
        OnMainThread([&] {
            DeleteThreadGlobal(second);
            third = NewThreadGlobal();
            return 0;
        });
        workerRead = GetThreadGlobal(third);
    });
    EXPECT_EQ(third->Index(), index);
    EXPECT_EQ(workerRead, 0);
    EXPECT_EQ(GetThreadGlobal(third), 0);
    DeleteThreadGlobal(third);
}

// Filled on the worker's thread and read by the test once the worker's end has been served, so no
// lock is needed. Tests that use it must clear it first.
std::vector<intptr_t> gCleanedUp;
std::thread::id gCleanUpThread;
void RecordCleanUp(intptr_t value) {
    gCleanedUp.push_back(value);
    gCleanUpThread = std::this_thread::get_id();
}

TEST_F(Threading, CleanUpGetsTheWorkersValueWhenItEnds) {
    StartThreading("4");
    gCleanedUp.clear();
    TThreadGlobal* global = NewThreadGlobalWith(RecordCleanUp);
    SetThreadGlobal(&global, 100); // the main thread's value is never cleaned up
    std::thread::id worker;
    RunWorker([&] {
        worker = std::this_thread::get_id();
        SetThreadGlobal(&global, 42);
    });
    EXPECT_EQ(gCleanedUp, std::vector<intptr_t>{42});
    EXPECT_EQ(gCleanUpThread, worker);
    DeleteThreadGlobal(global);
}

TEST_F(Threading, GlobalClaimedAgainWhileAWorkerRunsIsCleanedUpOnIt) {
    StartThreading("4");
    gCleanedUp.clear();
    TThreadGlobal* plain = NewThreadGlobal();
    TThreadGlobal* keep = NewThreadGlobal(); // keeps the freed cell from being trimmed
    TThreadGlobal* reused = nullptr;
    RunWorker([&] {
        OnMainThread([&] {
            // The freed cell had no clean-up function; the global that takes it over has one, and
            // the running worker must use the new one at its end.
            DeleteThreadGlobal(plain);
            reused = NewThreadGlobalWith(RecordCleanUp);
            return 0;
        });
        SetThreadGlobal(&reused, 77);
    });
    EXPECT_EQ(gCleanedUp, std::vector<intptr_t>{77});
    DeleteThreadGlobal(reused);
    DeleteThreadGlobal(keep);
}

TEST_F(Threading, ThreadWithoutATableReadsZeroAndStoresNothing) {
    StartThreading("4");
    TThreadGlobal* global = NewThreadGlobal();
    // The 8 must survive: a thread without a table may not fall back to the main thread's value,
    // neither for reading nor for writing.
    SetThreadGlobal(&global, 8);
    intptr_t read = -1;
    std::thread([&] { // not started by StartOSThread: no table
        SetThreadGlobal(&global, 9);
        read = GetThreadGlobal(global);
    })
        .join();
    EXPECT_EQ(read, 0);
    EXPECT_EQ(GetThreadGlobal(global), 8);
    DeleteThreadGlobal(global);
}

// The step is seed * 1103515245 + 12345. From seed 0 the first answer is 12345, and this is the
// second, with the overflow wrapping in unsigned arithmetic.
constexpr uint32_t kSecondRandom = 12345u * 1103515245u + 12345u; // modulo 2^32

TEST_F(Threading, RandomSequenceFromZero) {
    // One processor and four processors keep the seed differently but must give the same sequence.
    for (const char* processors : {"1", "4"}) {
        StartThreading(processors);
        SetRandomSeed(0);
        EXPECT_EQ(NextRandom(), 12345u) << processors;
        EXPECT_EQ(NextRandom(), kSecondRandom) << processors;
        SetRandomSeed(0);
        EXPECT_EQ(NextRandom(), 12345u) << processors;
        DisposeThreading();
        // Threading was disposed of in this round already, so TearDown must not do it again.
        fStarted = false;
    }
}

TEST_F(Threading, EveryWorkerHasItsOwnSeedStartingAtZero) {
    StartThreading("4");
    SetRandomSeed(5);
    NextRandom();
    uint32_t first = 0, second = 0;
    RunWorker([&] {
        first = NextRandom();
        second = NextRandom();
    });
    EXPECT_EQ(first, 12345u);
    EXPECT_EQ(second, kSecondRandom);
    // This is the second step from seed 5. The worker's two draws in between must not have moved
    // the main thread's seed.
    EXPECT_EQ(NextRandom(), (5u * 1103515245u + 12345u) * 1103515245u + 12345u);
}

// ------------------------------------------------------------------------------------------------
// Locks, semaphores, counters
// ------------------------------------------------------------------------------------------------

TEST_F(Threading, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    StartThreading("4");
    TCriticalSection* section = NewCriticalSection();
    EnterCritical(section);
    EnterCritical(section); // the holder enters again
    LeaveCritical(section);
    LeaveCritical(section);
    EXPECT_TRUE(OtherThreadCanEnter(section));

    // Four threads add 20000 each; a single lost update would leave the total below 80000.
    int counter = 0; // plain: only the section protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TLockGuard guard(section);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    DisposeCriticalSection(section);
}

TEST_F(Threading, LockGuardLeavesExactlyOnce) {
    StartThreading("4");
    TCriticalSection* section = NewCriticalSection();
    // The outer entry makes a surplus leave visible. The guard brings the depth to 2 and Unlock
    // back to 1; if the destructor left again, the depth would be 0 and the other thread would get
    // in.
    EnterCritical(section);
    {
        TLockGuard guard(section);
        guard.Unlock(); // leaves once; the destructor leaves no more
    }
    EnteringThread other(section);
    EXPECT_FALSE(other.EnteredWithin(std::chrono::milliseconds(100))); // still held once here
    LeaveCritical(section);
    // The same thread is asked again: it has been waiting since the first question and gets in
    // once the last entry is given back.
    EXPECT_TRUE(other.EnteredWithin(std::chrono::seconds(10)));
    DisposeCriticalSection(section);
}

TEST_F(Threading, CondLockAnswersTheFlagAndLeavesWhatItEntered) {
    StartThreading("4");
    TCriticalSection* section = NewCriticalSection();
    uint8_t built = 0;
    int32_t ready = 5;
    {
        TCondLock lock(section);
        // The answer is the flag's value, read with the section held. What LockAndTestByte answers
        // is the byte itself, while LockAndTestLong answers only whether the value is non-zero.
        EXPECT_EQ(lock.LockAndTestByte(&built), 0);
        built = 1;
        EXPECT_EQ(lock.LockAndTestByte(&built), 1); // asked again: entered once only
        EXPECT_TRUE(lock.LockAndTestLong(&ready));
        EnteringThread other(section);
        EXPECT_FALSE(other.EnteredWithin(std::chrono::milliseconds(100)));
        // One Unlock has to undo all three questions above, since they entered the section once
        // between them.
        lock.Unlock();
        EXPECT_TRUE(other.EnteredWithin(std::chrono::seconds(10)));
    }
    {
        TCondLock lock(section);
        // Two questions and a single leave in the destructor: if each question entered, the
        // section would stay held and the check after this block would fail.
        lock.LockAndTestByte(&built);
        lock.LockAndTestByte(&built);
    } // the destructor leaves the one entry
    EXPECT_TRUE(OtherThreadCanEnter(section));
    {
        TCondLock lock(section);
        ready = 0;
        EXPECT_FALSE(lock.LockAndTestLong(&ready));
        lock.Unlock();
        EXPECT_TRUE(OtherThreadCanEnter(section));
    }
    DisposeCriticalSection(section);
}

TEST_F(Threading, SemaphoreCountsUpToItsMaximum) {
    StartThreading("4");
    TSemaphore* semaphore = NewSemaphore(2, 0);
    // The semaphore starts at 0, so a wait that may not block answers false.
    EXPECT_FALSE(WaitSemaphore(semaphore, Waiting::No));
    EXPECT_TRUE(SemaphoreNotSignaled(semaphore));
    // With a maximum of 2, three signals leave a count of 2. The test below takes one, leaving 1,
    // the wait takes the last, and the wait after that fails at 0.
    for (int i = 0; i < 3; ++i) SignalSemaphore(semaphore); // the third is beyond the maximum
    EXPECT_FALSE(SemaphoreNotSignaled(semaphore));          // takes one
    EXPECT_TRUE(WaitSemaphore(semaphore, Waiting::No));
    EXPECT_FALSE(WaitSemaphore(semaphore, Waiting::No));

    std::thread signaller([&] { SignalSemaphore(semaphore); });
    // Works in either order: a signal given before the wait is kept in the count, and a later one
    // wakes the waiter.
    EXPECT_TRUE(WaitSemaphore(semaphore, Waiting::Yes));
    signaller.join();
    DisposeSemaphore(semaphore);
}

TEST_F(Threading, AtomicCountersAnswerTheValueTheyProduced) {
    // The counters must answer the same with threading off and on.
    for (const char* processors : {"1", "4"}) {
        StartThreading(processors);
        int32_t counter = 0;
        EXPECT_EQ(AtomicIncrement(&counter), 1);
        EXPECT_EQ(AtomicIncrement(&counter), 2);
        EXPECT_EQ(AtomicDecrement(&counter), 1);
        // Unlike the increment and the decrement, the exchange answers the value from before, here
        // 1.
        EXPECT_EQ(AtomicExchange(&counter, 9), 1);
        EXPECT_EQ(counter, 9);
        DisposeThreading();
        fStarted = false;
    }

    // Under contention every increment answers a different value: the one it produced, not
    // whatever the counter holds when it is read back.
    StartThreading("4");
    int32_t counter = 0;
    constexpr int kThreads = 4, kEach = 20000;
    // Each thread appends only to its own vector, so the recording needs no lock and doesn't hide
    // a race in the counter.
    std::vector<std::vector<int32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) seen[t].push_back(AtomicIncrement(&counter));
        });
    }
    for (auto& t : threads) t.join();
    std::vector<int32_t> all;
    for (auto& s : seen) all.insert(all.end(), s.begin(), s.end());
    // Sorting brings equal answers side by side. With 80000 answers, no duplicates, a lowest of 1
    // and a highest of 80000, each value was answered exactly once.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(counter, kThreads * kEach);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kEach);
}

// ------------------------------------------------------------------------------------------------
// Workers and main-thread calls
// ------------------------------------------------------------------------------------------------

TEST_F(Threading, WorkersCallRunsOnTheMainThreadAndHandsBackItsResult) {
    StartThreading("4");
    std::thread::id mainThread = std::this_thread::get_id(), ranOn, workerThread;
    // Both flags start with the wrong answer, so that they pass only if the worker and the call
    // really set them.
    bool ranOnMain = false, workerIsMain = true;
    TCallMarshaller* workerMarshaller = nullptr;
    intptr_t result = 0;
    TCallMarshaller marshaller;
    Body body = [&] {
        workerThread = std::this_thread::get_id();
        workerIsMain = IsMainOSThread();
        workerMarshaller = GetCallMarshaller();
        result = OnMainThread([&] {
            ranOn = std::this_thread::get_id();
            ranOnMain = IsMainOSThread();
            return intptr_t{42};
        });
    };
    StartOSThread(0, RunBody, &body, &marshaller);
    ServeUntilEnded(marshaller, 1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(ranOnMain);
    EXPECT_NE(workerThread, mainThread);
    EXPECT_FALSE(workerIsMain);
    EXPECT_EQ(workerMarshaller, &marshaller);
    EXPECT_EQ(GetCallMarshaller(), nullptr); // the main thread has none
}

TEST_F(Threading, CallSentWithoutWaitingRunsOnMainAndIsDeletedThere) {
    StartThreading("4");
    // The count is static and carries over from other tests.
    LambdaCall::gDeleted = 0;
    std::thread::id ranOn;
    intptr_t answer = -1;
    RunWorker([&] {
        // The worker goes on without waiting, so the call can't live on its stack. It comes from
        // new and is deleted after it has run.
        auto* call = new LambdaCall(
            [&] {
                ranOn = std::this_thread::get_id();
                return intptr_t{5};
            },
            TMainThreadCall::DeleteAfterRun::Yes);
        answer = call->Perform(TMainThreadCall::Marshal::Yes, Waiting::No);
    });
    // Without waiting there is no result to hand back: the answer is 0, although the call itself
    // returns 5.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(LambdaCall::gDeleted, 1);
}

TEST_F(Threading, PerformOnTheMainThreadRunsAtOnce) {
    StartThreading("4");
    // On the main thread neither the marshalling nor the waiting choice matters; all four
    // combinations run the call directly and answer its result.
    for (auto marshal : {TMainThreadCall::Marshal::No, TMainThreadCall::Marshal::Yes}) {
        for (Waiting waiting : {Waiting::No, Waiting::Yes}) {
            LambdaCall::gDeleted = 0;
            auto* call = new LambdaCall([] { return intptr_t{3}; }, TMainThreadCall::DeleteAfterRun::Yes);
            EXPECT_EQ(call->Perform(marshal, waiting), 3);
            EXPECT_EQ(LambdaCall::gDeleted, 1); // deleted as it asked

            LambdaCall kept([] { return intptr_t{4}; });
            EXPECT_EQ(kept.Perform(marshal, waiting), 4);
            // The kept call is still alive here, so the count is unchanged. Its destructor raises
            // it at the end of this round, which is why each round starts by resetting the count.
            EXPECT_EQ(LambdaCall::gDeleted, 1);
        }
    }
}

TEST_F(Threading, UnmarshalledCallRunsOnTheWorkerItself) {
    StartThreading("4");
    std::thread::id worker, ranUnmarshalled;
    TCallMarshaller marshaller;
    Body body = [&] {
        worker = std::this_thread::get_id();
        LambdaCall call([&] {
            ranUnmarshalled = std::this_thread::get_id();
            return intptr_t{0};
        });
        // Marshal::No runs the call on the calling thread, even if that is a worker.
        call.Perform(TMainThreadCall::Marshal::No);
    };
    StartOSThread(0, RunBody, &body, &marshaller);
    ServeUntilEnded(marshaller, 1);
    EXPECT_EQ(ranUnmarshalled, worker);
}

TEST_F(Threading, SeveralWorkersShareOneMarshallerOneCallAtATime) {
    StartThreading("4");
    constexpr int kWorkers = 3, kCalls = 25;
    TCallMarshaller marshaller;
    int mainSum = 0; // touched only on the main thread
    std::vector<intptr_t> sums(kWorkers, 0);
    // Filled completely before the first worker starts, because the workers get pointers to the
    // elements and a growing vector would move them.
    std::vector<Body> bodies;
    for (int w = 0; w < kWorkers; ++w) {
        // The worker's number is captured by value, since the loop variable changes and ends
        // before the body runs.
        bodies.push_back([&, w] {
            for (int i = 1; i <= kCalls; ++i) {
                // Each worker adds only to its own element, while mainSum needs no lock because
                // the calls run one after another on the main thread.
                sums[w] += OnMainThread([&mainSum, w, i] {
                    mainSum += i;
                    return intptr_t{i * (w + 1)};
                });
            }
        });
    }
    std::vector<OSThreadId> ids;
    for (auto& b : bodies) ids.push_back(StartOSThread(0, RunBody, &b, &marshaller));
    ServeUntilEnded(marshaller, kWorkers);
    // The numbers 1 to 25 add up to 325, so the workers expect 325, 650 and 975, and the main
    // thread 3 * 325 = 975. A reply handed to the wrong worker would upset these sums.
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(sums[w], (w + 1) * kCalls * (kCalls + 1) / 2);
    EXPECT_EQ(mainSum, kWorkers * kCalls * (kCalls + 1) / 2);
    std::sort(ids.begin(), ids.end());
    // Once sorted, equal ids would be neighbours, and unique would then answer a position before
    // the end.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

OSThreadId gSeenId = 0;
void RecordId(OSThreadId id, void*) {
    gSeenId = id;
}

TEST_F(Threading, CallbackReceivesTheIdStartAnswered) {
    StartThreading("4");
    TCallMarshaller marshaller;
    OSThreadId id = StartOSThread(0, RecordId, nullptr, &marshaller);
    ServeUntilEnded(marshaller, 1);
    // 0 is not a worker's id; gSeenId starts with it, so an id that was never recorded would show.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(gSeenId, id);
}

TEST_F(Threading, FailureEndsTheWorkerSilentlyAndItsEndIsStillReported) {
    StartThreading("4");
    gCleanedUp.clear();
    TThreadGlobal* global = NewThreadGlobalWith(RecordCleanUp);
    bool passedTheFailure = false;
    RunWorker([&] {
        SetThreadGlobal(&global, 6);
        // Ends the body on the spot. The per-thread globals must still be cleaned up and the end
        // reported, or RunWorker would never return.
        Failure(-39, 0);
        passedTheFailure = true;
    });
    EXPECT_FALSE(passedTheFailure);
    EXPECT_EQ(gCleanedUp, std::vector<intptr_t>{6});
    DeleteThreadGlobal(global);
}

TEST_F(Threading, WorkerStackIsAtLeastTheDefaultAndAsLargeAsAsked) {
    StartThreading("4");
    size_t defaultSize = 0;
    {
        // Freshly initialised attributes hold the default stack size of the process.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_getstacksize(&attributes, &defaultSize);
        pthread_attr_destroy(&attributes);
    }
    // Covers no request, a fixed size and a size above the default that isn't a round number.
    // Since ended workers' threads are parked for reuse, the last request also shows that a parked
    // thread with too small a stack isn't handed out.
    for (size_t asked : {size_t{0}, size_t{65536}, defaultSize * 2 + 1000}) {
        size_t got = 0;
        RunWorker(
            [&] {
                pthread_attr_t attributes;
                // This reads the attributes of the running thread, not the defaults. It is a GNU
                // extension, and the attributes it fills must be destroyed.
                pthread_getattr_np(pthread_self(), &attributes);
                pthread_attr_getstacksize(&attributes, &got);
                pthread_attr_destroy(&attributes);
            },
            asked);
        EXPECT_GE(got, std::max(asked, defaultSize)) << "asked " << asked;
    }
}

// The threads of this process, from the system's list of them.
int CountProcessThreads() {
    int count = 0;
    // On Linux this directory has one entry for each thread of the process, the calling one
    // included.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(Threading, NextWorkerRunsOnTheEndedWorkersThreadAsIfNew) {
    StartThreading("4");
    gCleanedUp.clear();
    TThreadGlobal* global = NewThreadGlobalWith(RecordCleanUp);
    // Static, so that the hooks can reach them without capturing anything; being static, they must
    // be reset for each run.
    static int made, deleted;
    made = deleted = 0;
    TWorkerContextHooks hooks;
    hooks.newContext = [] {
        ++made;
        return static_cast<void*>(&made);
    };
    hooks.deleteContext = [](void*) { ++deleted; };
    SetWorkerContextHooks(hooks);
    pthread_t first{}, second{};
    intptr_t secondSaw = -1;
    RunWorker([&] {
        first = pthread_self();
        SetThreadGlobal(&global, 7);
    });
    RunWorker([&] {
        second = pthread_self();
        // The thread is the same, but the 7 left by the first body must not be visible to the
        // second.
        secondSaw = GetThreadGlobal(global);
    });
    EXPECT_TRUE(pthread_equal(first, second));            // parked, not ended, between the two
    EXPECT_EQ(secondSaw, 0);                              // a fresh table of per-thread globals
    // The second body never set the global, yet the clean-up ran for it with 0, so a clean-up
    // function must cope with 0.
    EXPECT_EQ(gCleanedUp, (std::vector<intptr_t>{7, 0})); // each body's value, at its end
    EXPECT_EQ(made, 2);                                   // and a context of its own, the first one's deleted
    EXPECT_EQ(deleted, 2);
    DeleteThreadGlobal(global);
}

TEST_F(Threading, WorkerThreadsEndWithThreading) {
    // Taken before threading starts, so threads of the process that have nothing to do with
    // workers cancel out.
    const int before = CountProcessThreads();
    StartThreading("4");
    constexpr int kWorkers = 3;
    TCallMarshaller marshaller;
    // Each body waits until all have arrived. Otherwise a worker could end early and its parked
    // thread be used for the next one, leaving fewer than three.
    std::atomic<int> waiting{0};
    Body body = [&] {
        // All three at once, so that three threads are parked afterwards.
        ++waiting;
        while (waiting.load() < kWorkers) std::this_thread::yield();
    };
    for (int i = 0; i < kWorkers; ++i) StartOSThread(0, RunBody, &body, &marshaller);
    ServeUntilEnded(marshaller, kWorkers);
    // All bodies have ended, yet their threads are still there, parked.
    EXPECT_EQ(CountProcessThreads(), before + kWorkers);
    DisposeThreading();
    fStarted = false;
    // DisposeThreading must wait for the parked threads to finish; merely telling them to end
    // could leave some in the count.
    EXPECT_EQ(CountProcessThreads(), before);
}

// Written by the hooks and the body on the worker's thread, and read by the test after the
// worker's end.
struct ContextLog {
    std::vector<std::string> steps;
    std::thread::id thread;
};
ContextLog gContextLog;
int gContext = 0;

TEST_F(Threading, ApplicationContextHooksFrameTheWorkersBody) {
    StartThreading("4");
    gContextLog = {};
    TWorkerContextHooks hooks;
    // The hooks capture nothing and reach their log through the globals.
    hooks.newContext = [] {
        gContextLog.steps.push_back("new");
        gContextLog.thread = std::this_thread::get_id();
        return static_cast<void*>(&gContext);
    };
    hooks.setUpContext = [](void* context) {
        // A "?" in the log shows that a hook got some other pointer than the one newContext
        // returned.
        gContextLog.steps.push_back(context == &gContext ? "set up" : "?");
    };
    hooks.deleteContext = [](void* context) {
        gContextLog.steps.push_back(context == &gContext ? "delete" : "?");
    };
    SetWorkerContextHooks(hooks);
    std::thread::id worker;
    RunWorker([&] {
        worker = std::this_thread::get_id();
        gContextLog.steps.push_back("body");
    });
    // The context is made and set up before the body and deleted after it, and newContext runs on
    // the worker's own thread.
    EXPECT_EQ(gContextLog.steps, (std::vector<std::string>{"new", "set up", "body", "delete"}));
    EXPECT_EQ(gContextLog.thread, worker);
}

// A stand-in for the cooperative-thread manager: the servicing thread "suspends" by waiting until
// it is resumed.
struct ServicingLog {
    // Guards the other fields: resume is called from the worker's thread while the servicing
    // thread may be waiting.
    std::mutex mutex;
    std::condition_variable resumed;
    int resumes = 0;
    int suspensions = 0;
    std::vector<int32_t> resumedIds;
};
// Points to the running test's local log, because the hooks have no other way to find it; it must
// be set before a marshaller can call them.
ServicingLog* gServicingLog = nullptr;

TEST_F(Threading, ServicingCoThreadIsResumedBySendAndSuspendedByReceive) {
    StartThreading("4");
    ServicingLog log;
    gServicingLog = &log;
    TCoThreadServicing servicing;
    servicing.resume = [](int32_t id) {
        std::lock_guard<std::mutex> hold(gServicingLog->mutex);
        gServicingLog->resumedIds.push_back(id);
        // Counted under the mutex before the notification, so that the waiter finds the new count
        // when it wakes.
        ++gServicingLog->resumes;
        gServicingLog->resumed.notify_all();
    };
    servicing.suspendIf = [](int32_t, bool (*test)(void*), void* data) {
        // The same mutex covers the test and the start of the wait. A resume can therefore come
        // before the test or after the wait has begun, but not slip between them and be lost.
        std::unique_lock<std::mutex> hold(gServicingLog->mutex);
        // Waiting for a count above this one, say 1 after 0, ignores spurious wake-ups and resumes
        // that came earlier.
        int before = gServicingLog->resumes;
        // If the condition no longer holds there is no reason to suspend, and false tells the
        // caller so.
        if (!test(data)) return false;
        ++gServicingLog->suspensions;
        gServicingLog->resumed.wait(hold, [before] { return gServicingLog->resumes > before; });
        return true;
    };
    SetCoThreadServicing(servicing);

    // 5 is the id of the servicing thread; the marshaller passes it to resume, as checked below.
    TCallMarshaller marshaller(5);
    intptr_t result = 0;
    Body body = [&] { result = OnMainThread([] { return intptr_t{21}; }); };
    StartOSThread(0, RunBody, &body, &marshaller);
    ServeUntilEnded(marshaller, 1);
    EXPECT_EQ(result, 21);
    ASSERT_FALSE(log.resumedIds.empty());
    EXPECT_EQ(log.resumedIds.front(), 5);
    EXPECT_EQ(log.resumes, 2); // the call and the worker's end
    // The log ends with this test, so the pointer must not outlive it.
    gServicingLog = nullptr;
}

} // namespace

}  // namespace ThreadsTestFile
