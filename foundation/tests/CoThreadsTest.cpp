/*
 * Drives the cooperative scheduler through starting, yielding, blocking, killing and disposing,
 * with the test function itself running as the program thread. A test wraps its work in closures,
 * queues them with Start and hands over the processor with CoYield; letters appended to a shared
 * trace then show who ran in which order. Time moves only through WorkTicks on a virtual clock,
 * which makes the time slices repeatable. Bodies and the locals they capture live on the test's
 * stack, so threads must have ended before the test returns. Later tests check what a switch has
 * to save for a thread, and the last fixture adds real OS threads whose calls a cooperative thread
 * serves.
 */
#include "foundation/CoThreads.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace CoThreadsTestFile {

namespace {

// Generous stacks: sanitizer builds need room for their red zones and for gtest's messages.
constexpr size_t kStack = 0x40000;
// Must agree with the tick length the scheduler measures with: the sampling tests work 5 ticks,
// which is 80 ms, and expect to read exactly 5.
constexpr uint64_t kMillisecondsPerTick = 16;

// Every test runs with the virtual clock, so ticks move only when a test moves them, and with
// a fresh manager (ids start at 1 again).
class CoThreads : public testing::Test {
protected:
    void SetUp() override {
        // The clock is switched before the manager is made, so that times noted from its start on
        // are virtual ones. 2^24 ms is a whole number of 16 ms ticks, 1048576.
        winapi::UseVirtualClock(uint64_t{1} << 24);
        InitCoThreads();
    }
    void TearDown() override {
        // The threads are stopped first, while the hooks and the virtual clock they run with are
        // still in place. The hooks must then be cleared because they outlast the test, and some
        // of them reach a local of the test through a static pointer.
        DisposeCoThreads();
        SetCoThreadResourceHooks({});
        SetUICoThreadHooks({});
        winapi::UseSystemClock();
    }
};

// Stands for work that takes this long: time passes, but the processor is not given up until the
// caller yields.
void WorkTicks(uint32_t ticks) {
    winapi::AdvanceClock(ticks * kMillisecondsPerTick);
}

// A thread body as a closure (handed over as the thread's user data; it must outlive the thread).
using Body = std::function<void()>;

void RunBody(int32_t, void* body) {
    (*static_cast<Body*>(body))();
}

int32_t Start(Body& body, const char* name = "worker") {
    // The first nullptr leaves the stack to the scheduler, the last one gives the thread no view.
    return StartCoThread(name, nullptr, kStack, RunBody, &body, nullptr);
}

// The program thread yields until none of the threads exists any more (a bounded number of
// times, so that a scheduling fault fails the test instead of hanging it).
void YieldUntilEnded(std::initializer_list<int32_t> ids, int limit = 1000) {
    auto anyExists = [&] {
        for (int32_t id : ids)
            if (CoThreadExists(id)) return true;
        return false;
    };
    // The test comes before the yield, so threads that have already ended cost nothing. No ticks
    // are added here and nobody is resumed: a thread that is still blocked uses up the limit and
    // fails the expectation.
    for (int i = 0; i < limit && anyExists(); ++i) CoYield(0);
    EXPECT_FALSE(anyExists()) << "threads still exist after " << limit << " yields";
}

int32_t CurrentId() {
    TCoThread* current = GetCoThreadManager()->Current();
    // 0 is never the id of an existing thread, so it can stand for no current thread.
    return current ? current->Id() : 0;
}

// ------------------------------------------------------------------------------------------------
// Scheduling
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, ReadyThreadsAlternateWithinTheWindowThenTheProgramThreadRuns) {
    // Two threads each do 10 ticks of work per turn, three turns; the program thread notes
    // every time it has the processor.
    struct Case {
        int32_t slice;
        const char* trace;
    };
    const Case kCases[] = {
        {20, "PABPABPABP"},   // both threads fit in the 20-tick window
        {1, "PAPBPAPBPAPBP"}, // one turn per window
        {40, "PABABPAB"},     // two rounds per window; both end inside the second
    };
    // After its third turn a body has yielded once more and needs another turn just to leave its
    // loop. That turn takes no ticks, so A and B both end in one window. This is why the first two
    // traces close with a P, while with 40 ticks the threads end in the half-used second window.
    for (const Case& c : kCases) {
        SetCoTimeSlice(c.slice);
        std::string trace;
        auto worker = [&trace](char name) {
            return Body([&trace, name] {
                for (int turn = 0; turn < 3; ++turn) {
                    trace += name;
                    WorkTicks(10);
                    CoYield(0);
                }
            });
        };
        Body a = worker('A'), b = worker('B');
        int32_t idA = Start(a), idB = Start(b);
        // The bodies belong to this pass of the outer loop, so both threads must end here before
        // the next case replaces them. The bound of 100 keeps a scheduling fault from hanging the
        // test.
        for (int i = 0; i < 100 && (CoThreadExists(idA) || CoThreadExists(idB)); ++i) {
            trace += 'P';
            CoYield(0);
        }
        EXPECT_EQ(trace, c.trace) << "time slice " << c.slice;
    }
}

TEST_F(CoThreads, YieldWaitsForTheEndOfTheSlice) {
    SetCoTimeSlice(1);
    std::string trace;
    Body a = [&] {
        CoYield(5); // the first yield gives up the processor and starts a 5-tick slice
        trace += 'a';
        CoYield(5); // slice not over: keeps running
        trace += 'b';
        WorkTicks(5);
        CoYield(5); // over: gives up the processor
        trace += 'c';
    };
    int32_t id = Start(a);
    // At its first yield the thread gives up the processor, but no tick has passed and the 1-tick
    // window is still open. As the only ready thread it comes straight back, so a and b both
    // precede P.
    CoYield(0);
    trace += 'P';
    YieldUntilEnded({id});
    EXPECT_EQ(trace, "abPc");
}

TEST_F(CoThreads, StartedThreadRunsOnlyWhenScheduled) {
    bool ran = false;
    Body a = [&] { ran = true; };
    int32_t id = Start(a);
    // Starting only queues the thread; its body runs when the program thread next gives up the
    // processor.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(CoThreadExists(id));
    YieldUntilEnded({id});
    EXPECT_TRUE(ran);
}

TEST_F(CoThreads, IdsAndTheProgramThread) {
    EXPECT_FALSE(CoThreadExists(0));
    EXPECT_FALSE(CoThreadExists(1)); // the scheduler is 1, but it is no thread to ask about
    EXPECT_TRUE(CoThreadExists(2));  // the program thread, running now
    EXPECT_EQ(GetCoThreadManager()->Id(), 1);
    EXPECT_STREQ(GetCoThreadManager()->Name(), "main");
    EXPECT_STREQ(GetCoThreadManager()->ProgramThread()->Name(), "pr");
    EXPECT_TRUE(IsProgramThread());

    bool programInThread = true;
    int32_t seenId = 0;
    Body a = [&] {
        // Noted inside the body, because the answer depends on who is running at the moment of the
        // call.
        programInThread = IsProgramThread();
        seenId = CurrentId();
    };
    int32_t id = Start(a);
    // The manager is fresh, 1 and 2 are taken by the scheduler and the program thread, so the
    // first started thread gets 3.
    EXPECT_EQ(id, 3);
    YieldUntilEnded({id});
    EXPECT_FALSE(programInThread);
    EXPECT_EQ(seenId, id);
}

TEST_F(CoThreads, YieldBackgroundDoesNothingOnTheProgramThread) {
    bool ran = false;
    Body a = [&] { ran = true; };
    int32_t id = Start(a);
    // A thread is ready, so an ordinary yield would run it here; the background yield must return
    // without a switch.
    CoYieldBackground(0);
    EXPECT_FALSE(ran);
    YieldUntilEnded({id});
    EXPECT_TRUE(ran);
}

TEST_F(CoThreads, RunNextPutsAThreadFirstOrTheProgramThreadNext) {
    std::string trace;
    Body a = [&] { trace += 'A'; }, b = [&] { trace += 'B'; };
    Body c = [&] {
        trace += 'C';
        GetCoThreadManager()->RunNext(nullptr); // the program thread next, though B is ready
        CoYield(0);
        trace += 'c';
    };
    int32_t idA = Start(a), idB = Start(b), idC = Start(c);
    // C was started last but is put before A and B. The choice takes effect at the next switch,
    // which is the CoYield below.
    GetCoThreadManager()->RunNext(GetCoThreadManager()->FindById(idC));
    CoYield(0);
    trace += 'P';
    YieldUntilEnded({idA, idB, idC});
    // C runs first, then asks for the program thread, hence P. By then C has queued up behind A
    // and B, so its second half comes last.
    EXPECT_EQ(trace, "CPABc");
}

TEST_F(CoThreads, RunNextOfAThreadThatIsNotReadyRaises1638) {
    Body a = [] { SuspendCoThread(CurrentId()); };
    int32_t id = Start(a);
    CoYield(0); // it blocks itself
    TWorkCoThread* thread = GetCoThreadManager()->FindById(id);
    ASSERT_NE(thread, nullptr);
    EXPECT_FAILURE(GetCoThreadManager()->RunNext(thread), 1638);
    // The refused RunNext leaves the thread blocked, so it has to be resumed or it would never
    // end.
    ResumeCoThread(id);
    YieldUntilEnded({id});
}

TEST_F(CoThreads, SampleTimesGivesTheTicksSinceThePreviousSample) {
    // With a 1-tick window the 5 ticks of work use it up, so the thread's yield leads back to the
    // program thread instead of running the thread on to its end.
    SetCoTimeSlice(1);
    Body a = [] {
        WorkTicks(5);
        CoYield(0);
    };
    int32_t id = Start(a);
    WorkTicks(7); // the thread waits
    CoYield(0);   // it runs 5 ticks and yields
    TWorkCoThread* thread = GetCoThreadManager()->FindById(id);
    ASSERT_NE(thread, nullptr);
    thread->SampleTimes();
    EXPECT_EQ(thread->SampledRunTicks(), 5u);
    EXPECT_EQ(thread->SampledWaitTicks(), 7u);
    // Sampling again with no time passed must give zeros, which shows that a sample is the
    // difference from the previous one and not a running total.
    thread->SampleTimes();
    EXPECT_EQ(thread->SampledRunTicks(), 0u);
    EXPECT_EQ(thread->SampledWaitTicks(), 0u);
    YieldUntilEnded({id});
}

TEST_F(CoThreads, AWaitForInputCountsAsWaitingAndTheWorkBeforeItAsRunning) {
    TWorkCoThread* program = GetCoThreadManager()->ProgramThread();
    CoYield(0); // a switch: the program thread's counters start from here
    program->SampleTimes();
    WorkTicks(3);
    const uint32_t from = TickCount();
    WorkTicks(9); // blocked in the wait for the next message
    // 3 + 9 + 2 = 14 ticks pass between the two switches while the program thread holds the
    // processor. Reporting the 9 as a wait takes them out of its running time, which leaves 5.
    program->CountWait(from, TickCount());
    WorkTicks(2);
    CoYield(0);
    program->SampleTimes();
    EXPECT_EQ(program->SampledRunTicks(), 5u);
    EXPECT_EQ(program->SampledWaitTicks(), 9u);
}

// ------------------------------------------------------------------------------------------------
// Blocking and resuming
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, SuspendedThreadRunsOnlyAfterItIsResumed) {
    SetCoTimeSlice(1);
    int turns = 0;
    Body a = [&] {
        for (;;) {
            ++turns;
            // One tick fills the 1-tick window, so one yield of the program thread gives this
            // thread exactly one turn.
            WorkTicks(1);
            CoYield(0);
        }
    };
    int32_t id = Start(a);
    CoYield(0);
    ASSERT_EQ(turns, 1);
    SuspendCoThread(id); // ready -> blocked
    // Five windows go by in which a ready thread would have run five more turns.
    for (int i = 0; i < 5; ++i) {
        WorkTicks(1);
        CoYield(0);
    }
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(CoThreadExists(id));
    ResumeCoThread(id);
    CoYield(0);
    EXPECT_EQ(turns, 2);
    // The body never returns by itself and refers to locals of this test, so it must be stopped
    // before they go.
    KillCoThread(id, 0);
}

TEST_F(CoThreads, ThreadSuspendingItselfWaitsForResume) {
    std::string trace;
    int32_t id = 0;
    Body a = [&] {
        trace += 'a';
        SuspendCoThread(id);
        trace += 'b';
    };
    // The body reads id, which is assigned only after StartCoThread returns. That works because
    // the body cannot run before the first yield.
    id = Start(a);
    CoYield(0);
    // A second chance to run changes nothing: the thread is blocked, so b must not appear before
    // P.
    CoYield(0);
    trace += 'P';
    ResumeCoThread(id);
    YieldUntilEnded({id});
    EXPECT_EQ(trace, "aPb");
}

TEST_F(CoThreads, SuspendIfBlocksOnlyWhenTheTestAnswersTrue) {
    // A gate the test opens: the thread waits while it is shut.
    bool shut = true;
    auto isShut = [](void* gate) { return *static_cast<bool*>(gate); };
    std::vector<bool> answers;
    int32_t id = 0;
    Body a = [&] {
        // The call returns only after the resume, so its answer is pushed late and the vector is
        // still empty while the gate is shut. It answers true because the thread did block,
        // although the gate is open by then.
        answers.push_back(SuspendCoThreadIf(id, isShut, &shut)); // the current thread blocks
        answers.push_back(SuspendCoThreadIf(id, isShut, &shut)); // open now: runs on
    };
    id = Start(a);
    for (int i = 0; i < 3; ++i) CoYield(0);
    EXPECT_TRUE(answers.empty());
    shut = false;
    ResumeCoThread(id);
    YieldUntilEnded({id});
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(CoThreads, SuspendIfOfAReadyThreadMovesItToTheBlockedList) {
    bool ran = false;
    Body a = [&] { ran = true; };
    int32_t id = Start(a);
    bool shut = false;
    auto isShut = [](void* gate) { return *static_cast<bool*>(gate); };
    // With the gate open the test answers false and the thread stays ready.
    EXPECT_FALSE(SuspendCoThreadIf(id, isShut, &shut));
    shut = true;
    // Here the target is not the running thread, so the call returns at once and the thread is
    // blocked without having run.
    EXPECT_TRUE(SuspendCoThreadIf(id, isShut, &shut));
    // The gate is still shut, so the false comes from the id and not from the test function.
    EXPECT_FALSE(SuspendCoThreadIf(1, isShut, &shut)); // ids below 2 answer false
    CoYield(0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(GetCoThreadManager()->HasReadyThreads());
    ResumeCoThread(id);
    EXPECT_TRUE(GetCoThreadManager()->HasReadyThreads());
    YieldUntilEnded({id});
    EXPECT_TRUE(ran);
}

// ------------------------------------------------------------------------------------------------
// Stopping
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, ThreadKilledBeforeItFirstRunsNeverRunsItsBody) {
    bool ran = false;
    Body a = [&] { ran = true; };
    int32_t id = Start(a);
    // The kill returns only when the thread is gone, so the checks below need no yield.
    KillCoThread(id, 5);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(CoThreadExists(id)); // it reached the finished list and was deleted
}

TEST_F(CoThreads, KilledThreadMeets1638WithTheCodeAtItsNextYield) {
    SetCoTimeSlice(1);
    int reports = 0;
    static int* sReports;
    // The hook captures nothing and reaches the counter through a static pointer. That pointer
    // refers to a local, so the hook must not outlast this test; TearDown clears it.
    sReports = &reports;
    TUICoThreadHooks hooks;
    hooks.postFailureReport = [](int16_t, int32_t) { ++*sReports; };
    SetUICoThreadHooks(hooks);

    std::optional<TFailure> met;
    int yields = 0;
    bool unwound = false;
    Body a = [&] {
        struct Unwound {
            bool& flag;
            ~Unwound() { flag = true; }
        } guard{unwound};
        TFailureFrame frame;
        try {
            for (;;) {
                ++yields;
                WorkTicks(1);
                CoYield(0);
            }
        } catch (const TFailure& failure) { // noted, then passed on
            met = failure;
            // Passing the failure on ends the body. Swallowing it here would let the body return
            // as if it had finished normally, and the check that a stop is not reported would
            // prove nothing.
            Failure(failure.Number(), failure.Message());
        }
    };
    int32_t id = Start(a);
    CoYield(0);
    ASSERT_EQ(yields, 1);
    // The thread sits inside its CoYield. The kill lets it run, and CoYield raises 1638 with the
    // code 77 as message instead of returning, so yields stays at 1.
    KillCoThread(id, 77);
    EXPECT_FALSE(CoThreadExists(id));
    ASSERT_TRUE(met);
    EXPECT_EQ(met->Number(), 1638);
    EXPECT_EQ(met->Message(), 77);
    EXPECT_EQ(yields, 1);
    EXPECT_TRUE(unwound);
    EXPECT_EQ(reports, 0); // a stop is a normal end
}

TEST_F(CoThreads, KilledBlockedThreadIsResumedToMeetTheStop) {
    std::optional<int16_t> met;
    int32_t id = 0;
    Body a = [&] {
        // The failure comes out of SuspendCoThread itself: the thread does not first run on to
        // another yield.
        if (auto failure = CatchRaisedFailure([&] { SuspendCoThread(id); })) {
            met = failure->Number();
            PassOnAbort(*failure);
        }
    };
    id = Start(a);
    CoYield(0);
    KillCoThread(id, 3);
    EXPECT_FALSE(CoThreadExists(id));
    EXPECT_EQ(met, 1638);
}

TEST_F(CoThreads, ThreadCanKillAnotherAndRunsOnAfterwards) {
    std::string trace;
    int32_t idB = 0;
    Body b = [&] {
        for (;;) {
            trace += 'b';
            CoYield(0);
        }
    };
    Body a = [&] {
        // Lets B take its first turn, so that B is killed in the middle of its loop and not before
        // it starts.
        CoYield(0);
        KillCoThread(idB, 1);
        trace += CoThreadExists(idB) ? 'X' : 'a';
    };
    int32_t idA = Start(a);
    idB = Start(b);
    YieldUntilEnded({idA, idB});
    // B's second yield raises the stop instead of returning, so there is one b only. The kill then
    // comes back to A, which finds B gone.
    EXPECT_EQ(trace, "ba");
}

TEST_F(CoThreads, DisposeStopsTheRemainingThreadsSoTheyUnwind) {
    SetCoTimeSlice(1);
    int unwound = 0;
    // Counts destructor runs, so the test can tell a stack that was unwound from one that was just
    // thrown away.
    struct Unwound {
        int& count;
        ~Unwound() { ++count; }
    };
    Body blocked = [&] {
        Unwound guard{unwound};
        SuspendCoThread(CurrentId());
    };
    Body looping = [&] {
        Unwound guard{unwound};
        for (;;) {
            WorkTicks(1);
            CoYield(0);
        }
    };
    Start(blocked);
    Start(looping);
    // One yield brings both threads to their waiting points: the first blocks itself, the second
    // uses up the 1-tick window and yields.
    CoYield(0);
    ASSERT_EQ(unwound, 0);
    // Disposing must wake the blocked thread as well as the ready one, because only a running
    // thread can unwind its own stack.
    DisposeCoThreads();
    EXPECT_EQ(unwound, 2);
    EXPECT_EQ(GetCoThreadManager(), nullptr);
    InitCoThreads(); // for TearDown
}

// ------------------------------------------------------------------------------------------------
// No-yield sections
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, YieldsInsideANoYieldSectionDoNothing) {
    SetCoTimeSlice(1);
    std::string trace;
    Body a = [&] {
        BeginNoYield();
        WorkTicks(1);
        CoYield(0); // the window is over, but the section holds the processor
        trace += 'a';
        EndNoYield();
        CoYield(0);
        trace += 'b';
    };
    int32_t id = Start(a);
    CoYield(0);
    trace += 'P';
    YieldUntilEnded({id});
    // The first yield returns at once, so a comes before P. The yield after EndNoYield does
    // switch, so b comes after it.
    EXPECT_EQ(trace, "aPb");
}

TEST_F(CoThreads, EndNoYieldWithoutBeginRaises1000) {
    BeginNoYield();
    EXPECT_NO_FAILURE(EndNoYield());
    EXPECT_FAILURE(EndNoYield(), 1000);
    // The count stays at 0: one section later, yields work again.
    bool ran = false;
    Body a = [&] { ran = true; };
    int32_t id = Start(a);
    // A single yield is enough both to run and to end this thread, since its body returns in its
    // first turn.
    CoYield(0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(CoThreadExists(id));
}

// ------------------------------------------------------------------------------------------------
// Stacks
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, StackSizesAndSuppliedStacks) {
    struct Case {
        bool supplied;
        size_t size;
        std::optional<int16_t> failure;
        size_t stackSize; // of the made thread
    };
    const Case kCases[] = {
        {false, 4096, std::nullopt, kMinCoThreadStack}, // raised to the smallest size
        {false, 0, std::nullopt, kMinCoThreadStack},
        {false, 0x20000, std::nullopt, 0x20000},
        {true, 4096, -6, 0},
        {true, kMinCoThreadStack - 1, -6, 0},
        {true, kMinCoThreadStack, std::nullopt, kMinCoThreadStack},
    };
    for (const Case& c : kCases) {
        // A null stack lets the scheduler allocate one and raise a small size to the minimum. A
        // supplied block cannot be enlarged, so one that is even a single byte too small is
        // refused with -6.
        void* stack = c.supplied ? AllocBlock(c.size) : nullptr;
        bool ran = false;
        Body body = [&] { ran = true; };
        int32_t id = 0;
        auto raised =
            CatchRaisedFailure([&] { id = StartCoThread("sized", stack, c.size, RunBody, &body, nullptr); });
        if (c.failure) {
            ASSERT_TRUE(raised) << c.size;
            EXPECT_EQ(raised->Number(), *c.failure) << c.size;
        } else {
            // The message is built only when the assertion fails, so raised is read only when it
            // holds a failure.
            ASSERT_FALSE(raised) << c.size << " raised " << raised->what();
            TWorkCoThread* thread = GetCoThreadManager()->FindById(id);
            ASSERT_NE(thread, nullptr);
            EXPECT_EQ(thread->StackSize(), c.stackSize) << c.size;
            EXPECT_EQ(thread->OwnsStack(), !c.supplied);
            if (c.supplied) {
                EXPECT_EQ(thread->Stack(), stack);
            }
            // The thread must have ended before the block below is freed, because it runs on that
            // memory.
            YieldUntilEnded({id});
            EXPECT_TRUE(ran) << c.size;
        }
        FreeBlock(stack);
    }
}

TEST_F(CoThreads, SecondThreadOnTheSameSuppliedStackRaisesMinus1) {
    void* stack = AllocBlock(kStack);
    Body a = [] {};
    int32_t id = StartCoThread("first", stack, kStack, RunBody, &a, nullptr);
    // The first thread has not run yet; being started is enough to occupy the stack.
    EXPECT_FAILURE(StartCoThread("second", stack, kStack, RunBody, &a, nullptr), -1);
    YieldUntilEnded({id});
    // Once the first has ended, the stack is free again.
    id = StartCoThread("third", stack, kStack, RunBody, &a, nullptr);
    YieldUntilEnded({id});
    FreeBlock(stack);
}

TEST_F(CoThreads, NameIsCutTo66Characters) {
    std::string longName(100, 'n');
    Body a = [] {};
    int32_t id = StartCoThread(longName.c_str(), nullptr, kStack, RunBody, &a, nullptr);
    // The name is read before the first yield, while the thread can still be found.
    EXPECT_EQ(std::string(GetCoThreadManager()->FindById(id)->Name()), std::string(66, 'n'));
    YieldUntilEnded({id});
}

// ------------------------------------------------------------------------------------------------
// Failures
// ------------------------------------------------------------------------------------------------

TEST_F(CoThreads, EachThreadKeepsItsOwnFailureChain) {
    // GetTopHandler gives the address of the top pointer, so it has to be read anew after each
    // switch to see the chain then in force.
    TFailureFrame* programTop = *GetTopHandler();
    TFailureFrame* frameOfA = nullptr;
    std::vector<std::string> faults;
    int32_t idA = 0, idB = 0;
    Body a = [&] {
        // Before the body adds a frame of its own there must already be one on top, and not the
        // program thread's: the thread starts with an outermost frame of its own.
        TFailureFrame* outer = *GetTopHandler();
        if (!outer || outer == programTop) faults.push_back("A has no outermost frame of its own");
        TFailureFrame frame;
        frameOfA = &frame;
        // During this yield B and the program thread run with their own chains; A's frame must be
        // on top again afterwards.
        CoYield(0);
        if (*GetTopHandler() != &frame) faults.push_back("A lost its frame across a switch");
        frame.Remove();
        if (*GetTopHandler() != outer) faults.push_back("A's chain changed under it");
    };
    Body b = [&] {
        TFailureFrame* top = *GetTopHandler();
        if (top == frameOfA) faults.push_back("B sees A's frame");
        if (top == programTop) faults.push_back("B sees the program thread's chain");
        // A link would lead from B's outermost frame into another thread's chain, and a failure in
        // B could then be passed to a frame on a foreign stack.
        if (top && top->Link()) faults.push_back("B's outermost frame has a link");
        CoYield(0);
        if (*GetTopHandler() != top) faults.push_back("B's chain changed across a switch");
    };
    idA = Start(a);
    idB = Start(b);
    // Added after the threads were started, so the program thread's chain differs from the one in
    // force when they were made.
    TFailureFrame programFrame;
    for (int i = 0; i < 100 && (CoThreadExists(idA) || CoThreadExists(idB)); ++i) {
        CoYield(0);
        if (*GetTopHandler() != &programFrame) faults.push_back("program thread's chain changed");
    }
    programFrame.Remove();
    EXPECT_EQ(*GetTopHandler(), programTop);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(CoThreads, FailureEndingABodyIsReportedOnceUnlessItIsAStop) {
    struct Report {
        int16_t number;
        int32_t message;
    };
    // Static, because the hook captures nothing and can reach the reports only this way.
    static std::vector<Report> sReports;
    sReports.clear();
    TUICoThreadHooks hooks;
    hooks.postFailureReport = [](int16_t number, int32_t message) { sReports.push_back({number, message}); };
    SetUICoThreadHooks(hooks);

    struct Case {
        int16_t number;
        int32_t message;
        bool reported;
    };
    // Ordinary failures must arrive with number and message unchanged. Neither the stop number
    // 1638 nor a failure with the silent message is reported.
    const Case kCases[] = {
        {-108, 0, true}, {17001, 0x12345, true}, {1638, 9, false}, {0, kSilentFailureMessage, false}};
    for (const Case& c : kCases) {
        sReports.clear();
        bool after = false;
        Body a = [&] {
            // Yielding first makes the failure happen after a switch, so it must find the thread's
            // own chain again.
            CoYield(0);
            Failure(c.number, c.message);
            after = true;
        };
        int32_t id = Start(a);
        YieldUntilEnded({id});
        EXPECT_FALSE(after);
        ASSERT_EQ(sReports.size(), c.reported ? 1u : 0u) << c.number;
        if (c.reported) {
            EXPECT_EQ(sReports[0].number, c.number);
            EXPECT_EQ(sReports[0].message, c.message);
        }
    }
}

TEST_F(CoThreads, PlainWorkThreadDropsItsFailure) {
    static int sReports = 0;
    TUICoThreadHooks hooks;
    hooks.postFailureReport = [](int16_t, int32_t) { ++sReports; };
    SetUICoThreadHooks(hooks);
    bool ran = false;
    Body body = [&] {
        ran = true;
        Failure(-1, 0);
    };
    // Made directly instead of through StartCoThread, so it is a plain work thread whose failure
    // does not reach the report hook. The id is taken before the start because the thread object
    // is deleted once it has ended.
    auto* thread = new TWorkCoThread("plain", nullptr, kStack, RunBody, &body);
    int32_t id = thread->Id();
    GetCoThreadManager()->Start(thread);
    YieldUntilEnded({id});
    EXPECT_TRUE(ran);
    EXPECT_EQ(sReports, 0);
}

TEST_F(CoThreads, ExceptionsBeingHandledStayWithTheirThread) {
    // Each thread yields inside its catch block; the other's catch must not end its exception.
    std::vector<std::string> faults;
    auto body = [&faults](int16_t number) {
        return Body([&faults, number] {
            TFailureFrame frame;
            try {
                Failure(number, 0);
            } catch (const TFailure& outer) { // inspected across yields
                // While this thread waits inside its catch block, the other one raises and catches
                // too. The C++ runtime keeps the exceptions being handled per OS thread, and both
                // bodies run on the same one, so a switch has to save and restore that record.
                CoYield(0);
                CoYield(0);
                // A caught exception no longer counts as in flight, so anything but 0 means that
                // the record was mixed up with another thread's.
                if (std::uncaught_exceptions() != 0) faults.push_back("exception in flight");
                try {
                    // A bare throw raises whatever the runtime holds as the current exception.
                    // With 1001 in one thread and 1002 in the other, a mix-up shows as the wrong
                    // number.
                    throw;
                } catch (const TFailure& again) { // the one this thread is handling
                    if (again.Number() != number) faults.push_back("another thread's exception");
                }
            }
        });
    };
    Body a = body(1001), b = body(1002);
    int32_t idA = Start(a), idB = Start(b);
    YieldUntilEnded({idA, idB});
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// ------------------------------------------------------------------------------------------------
// Seams: resource chains and drawing focus
// ------------------------------------------------------------------------------------------------

// A stand-in resource layer: chains are ints, the current one a global; references not counted.
int gCurrentChain = 0;

TEST_F(CoThreads, EachThreadKeepsItsOwnResourceChain) {
    static int sChains[3] = {1, 2, 3};
    gCurrentChain = 1;
    TCoThreadResourceHooks hooks;
    // The hook hands out the address of the element that holds the current number, and
    // putBackChain reads the number back from it. With gCurrentChain at 1 it gives the address of
    // sChains[0].
    hooks.takeCurrentChain = []() -> void* { return &sChains[gCurrentChain - 1]; };
    hooks.putBackChain = [](void* chain) { gCurrentChain = *static_cast<int*>(chain); };
    SetCoThreadResourceHooks(hooks);

    std::vector<int> seen;
    Body a = [&] {
        gCurrentChain = 2; // the thread opens its own chain
        CoYield(0);
        seen.push_back(gCurrentChain);
    };
    Body b = [&] {
        seen.push_back(gCurrentChain); // the chain it started with: the interrupted one
        gCurrentChain = 3;
        CoYield(0);
        seen.push_back(gCurrentChain);
    };
    int32_t idA = Start(a), idB = Start(b);
    CoYield(0);
    EXPECT_EQ(gCurrentChain, 1);
    YieldUntilEnded({idA, idB});
    EXPECT_EQ(gCurrentChain, 1);
    // B starts after A has switched to 2 but must see 1, the program thread's chain. Each of the
    // two then gets back the number it had set itself before its yield.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoThreads, UIThreadKeepsItsWindowsDrawingFocus) {
    // One window whose focused view is an int; a view's window is the window itself.
    static int sWindow = 0, sFocus = 0;
    static int sViews[3] = {1, 2, 3};
    sFocus = 1;
    TUICoThreadHooks hooks;
    hooks.windowOfView = [](void*) -> void* { return &sWindow; };
    // Focus 0 stands for no focused view and gives nullptr; otherwise focus n is element n - 1 of
    // the views, whose value is n again.
    hooks.focusedView = [](void*) -> void* { return sFocus ? &sViews[sFocus - 1] : nullptr; };
    hooks.focusView = [](void*, void* view) { sFocus = *static_cast<int*>(view); };
    SetUICoThreadHooks(hooks);
    SetCoTimeSlice(1);

    std::vector<int> seen;
    Body a = [&] {
        sFocus = 2; // the thread draws in its own view
        // Fills the window, so that the program thread runs and moves the focus before this thread
        // continues.
        WorkTicks(1);
        CoYield(0);
        seen.push_back(sFocus);
    };
    // The last argument is the thread's view; windowOfView turns it into the window whose focus is
    // kept for this thread.
    int32_t id = StartCoThread("ui", nullptr, kStack, RunBody, &a, &sViews[0]);
    EXPECT_EQ(static_cast<TUICoThread*>(GetCoThreadManager()->FindById(id))->Window(), &sWindow);
    CoYield(0);
    EXPECT_EQ(sFocus, 1); // the program thread's focus came back
    sFocus = 3;
    YieldUntilEnded({id});
    // Leaving the thread stores its focus 2 and brings back 1. The program thread then sets 3, and
    // returning to the thread must bring back 2.
    EXPECT_EQ(seen, std::vector<int>{2}); // its own focus, though the program thread moved it
}

// ------------------------------------------------------------------------------------------------
// Many switches (sanitizer builds follow every one)
// ------------------------------------------------------------------------------------------------

// Uses some stack and some heap on every turn, so that the sanitizers have something to check.
int DeepWork(int depth) {
    // Volatile keeps the writes from being optimised away, so each level of the recursion really
    // uses at least 256 bytes of the thread's stack.
    volatile char buffer[256];
    for (int i = 0; i < 256; ++i) buffer[i] = static_cast<char>(depth + i);
    if (depth == 0) {
        // 100 characters are more than a std::string usually keeps inside itself, so this takes
        // heap memory.
        std::string text(100, static_cast<char>('a' + buffer[7] % 26));
        return static_cast<int>(text.size());
    }
    // The two buffer reads cancel out, so the result is 100 for whatever depth is passed here.
    return DeepWork(depth - 1) + buffer[depth % 256] - buffer[depth % 256];
}

TEST_F(CoThreads, ManySwitchesKeepEveryThreadsState) {
    constexpr int kThreads = 6, kTurns = 2000;
    std::vector<int> turns(kThreads, 0);
    std::vector<std::string> faults;
    std::vector<Body> bodies;
    std::vector<int32_t> ids;
    bodies.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        bodies.push_back([&, t] {
            int local = t * 1000;
            for (int i = 0; i < kTurns; ++i) {
                TFailureFrame frame;
                // DeepWork gives 100, so a turn adds exactly 1. Thread 2 starts at 2000 and must
                // end at 4000; a damaged stack would show as another sum.
                local += DeepWork(i % 8) - 100 + 1;
                CoYield(0);
                if (*GetTopHandler() != &frame) faults.push_back("frame lost");
                frame.Remove();
                ++turns[t];
            }
            if (local != t * 1000 + kTurns) faults.push_back("local state lost");
        });
    }
    // The threads keep pointers to the elements of bodies, so they are started only when the
    // vector is complete and its elements no longer move.
    for (Body& body : bodies) ids.push_back(Start(body));
    // The loop ends when nobody is ready any more. The bound of 4000 rounds ends it too if a
    // thread never finishes, and the checks below then fail.
    for (int i = 0; i < kTurns * 2 && GetCoThreadManager()->HasReadyThreads(); ++i) {
        WorkTicks(1);
        CoYield(0);
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(turns[t], kTurns) << t;
    for (int32_t id : ids) EXPECT_FALSE(CoThreadExists(id));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// ------------------------------------------------------------------------------------------------
// Main-thread calls served by a cooperative thread
// ------------------------------------------------------------------------------------------------

class CoThreadsWithWorkers : public testing::Test {
protected:
    void SetUp() override {
        // The old value is copied into a string, because a later setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv("NUMBER_OF_PROCESSORS")) fOld = old;
        // Has to be in place before InitThreading, so that threading is set up for four processors
        // whatever the machine has.
        setenv("NUMBER_OF_PROCESSORS", "4", 1);
        InitThreading(OSThreadsAllowed::Yes);
        winapi::UseVirtualClock(uint64_t{1} << 24);
        InitCoThreads();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the cooperative threads end while the
        // threading layer beneath them still exists.
        DisposeCoThreads();
        DisposeThreading();
        winapi::UseSystemClock();
        if (fOld)
            setenv("NUMBER_OF_PROCESSORS", fOld->c_str(), 1);
        else
            unsetenv("NUMBER_OF_PROCESSORS");
    }

    // Stays empty when the variable was not set, so that TearDown removes it instead of leaving an
    // empty value.
    std::optional<std::string> fOld;
};

class ClosureCall : public TMainThreadCall {
public:
    explicit ClosureCall(std::function<intptr_t()> work)
        : TMainThreadCall(DeleteAfterRun::No), fWork(std::move(work)) {}
    intptr_t Execute() override { return fWork(); }

private:
    std::function<intptr_t()> fWork;
};

TEST_F(CoThreadsWithWorkers, WorkersCallIsServedByACooperativeThread) {
    constexpr int kCalls = 20;
    TCallMarshaller* marshaller = nullptr;
    int served = 0, suspended = 0;
    // The servicing thread: receives calls until the worker has ended.
    Body serve = [&] {
        for (;;) {
            TMainThreadCall* call = nullptr;
            // False means that no call was delivered this time, so the thread simply asks again.
            if (!marshaller->Receive(call)) continue;
            // A delivered null call means that the worker has ended. It is answered like the
            // others, and then the servicing thread can end too.
            if (!call) {
                marshaller->Reply(0);
                return;
            }
            ++served;
            // Marshal::No executes the call right here; the result travels back to the waiting
            // worker through Reply.
            marshaller->Reply(call->Perform(TMainThreadCall::Marshal::No));
        }
    };
    int32_t servingId = Start(serve, "serve");
    // The marshaller needs the id of the servicing thread, so that thread is started first. Its
    // body finds the pointer set because it cannot run before the program thread yields.
    marshaller = new TCallMarshaller(servingId);

    std::vector<intptr_t> results;
    struct Worker {
        std::vector<intptr_t>* results;
        int32_t servingId;
    } worker{&results, servingId};
    StartOSThread(
        0,
        [](OSThreadId, void* data) {
            auto* w = static_cast<Worker*>(data);
            for (int i = 0; i < kCalls; ++i) {
                // A pause before each call leaves the servicing thread time to wait for it (a
                // reused worker thread starts calling at once).
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                ClosureCall call([w, i]() -> intptr_t {
                    // Runs on the main thread, in the servicing cooperative thread.
                    bool right = IsMainOSThread() && !IsProgramThread() && CurrentId() == w->servingId;
                    return right ? i * 10 : -1;
                });
                // Only the worker writes the results. The test reads them after the servicing
                // thread has ended, which happens only after the worker's end was received.
                w->results->push_back(call.Perform());
            }
        },
        &worker, marshaller);

    // The program thread runs its loop; the servicing thread is blocked whenever it waits.
    for (int i = 0; i < 200000 && CoThreadExists(servingId); ++i) {
        CoYield(0);
        TWorkCoThread* thread = GetCoThreadManager()->FindById(servingId);
        // The program thread is running, the servicing thread still exists and nobody is ready, so
        // the servicing thread must be blocked.
        if (thread && !GetCoThreadManager()->HasReadyThreads()) ++suspended;
        // Every 64th pass sleeps for real, so that the worker gets processor time and the bounded
        // loop does not run out before it is done.
        if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(CoThreadExists(servingId));
    EXPECT_EQ(served, kCalls);
    ASSERT_EQ(results.size(), static_cast<size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(results[i], i * 10) << i;
    EXPECT_GT(suspended, 0); // it waited suspended, not by spinning
    delete marshaller;
}

TEST_F(CoThreadsWithWorkers, AStoppedServicingThreadWaitsForTheWorkersCallsWithoutSpinning) {
    TCallMarshaller* marshaller = nullptr;
    // Atomic because the main thread sets it while the worker polls it.
    std::atomic<bool> stopping = false;
    int stops = 0, emptyAnswers = 0, served = 0;
    // The servicing thread: receives until the worker has ended, taking the stop in its stride
    // as the render process does.
    Body serve = [&] {
        for (;;) {
            TMainThreadCall* call = nullptr;
            bool received = false;
            TFailureFrame frame;
            try {
                received = marshaller->Receive(call);
                frame.Remove();
            } catch (const TFailure& failure) { // the stop, told while it waited
                EXPECT_EQ(kAbortFailure, failure.Number());
                ++stops;
                // The stop must not end the body yet: the worker still has a call to make and
                // would wait for its answer forever. So the thread goes back to receiving.
                continue;
            }
            if (!received) {
                // Counts the empty answers after the stop. If Receive returned at once instead of
                // blocking, the worker's 50 ms pause would let this number grow quickly.
                if (stops > 0) ++emptyAnswers;
                continue;
            }
            if (!call) {
                marshaller->Reply(0);
                return;
            }
            ++served;
            marshaller->Reply(call->Perform(TMainThreadCall::Marshal::No));
        }
    };
    const int32_t servingId = Start(serve, "serve");
    marshaller = new TCallMarshaller(servingId);
    // The worker is busy with its tile when the stop comes, and calls only after it.
    StartOSThread(
        0,
        [](OSThreadId, void* data) {
            auto* stop = static_cast<std::atomic<bool>*>(data);
            while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Gives the kill time to deliver the stop first, so that the call arrives at a
            // servicing thread that has already been stopped.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ClosureCall call([]() -> intptr_t { return 7; });
            call.Perform();
        },
        &stopping, marshaller);
    // The servicing thread runs until it waits suspended for a call.
    for (int i = 0; i < 1000 && GetCoThreadManager()->HasReadyThreads(); ++i) CoYield(0);
    // Must come before the kill. KillCoThread returns only when the servicing thread has ended,
    // that thread waits for the worker's end, and the worker waits for this flag; the other order
    // would never finish.
    stopping = true;
    KillCoThread(servingId, 0); // comes back once the servicing thread has ended
    EXPECT_FALSE(CoThreadExists(servingId));
    // The stop is raised once only. The later Receive calls must deliver the worker's call and its
    // end as usual, although the thread has been told to stop.
    EXPECT_EQ(1, stops);
    EXPECT_EQ(1, served);
    EXPECT_EQ(0, emptyAnswers) << "it spun on the mailbox instead of waiting";
    delete marshaller;
}

} // namespace

}  // namespace CoThreadsTestFile
