/*
 * Checks that a raised failure reaches the innermost frame of the current thread's chain with its
 * number and message, and that the chain is intact afterwards. A host frame receives the failure
 * as a C++ exception; a module frame is resumed by a jump, with CatchFailure returning a second
 * time. The module tests link plain records into the same chain by hand, then fail in host
 * callbacks run through RunForModule or in the module itself. A shared destructor counter shows
 * that host bodies are unwound before a module frame resumes.
 */
#include "foundation/Failure.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace FailureTestFile {

namespace {

void RaiseThreeDeep(int depth) {
    if (depth == 0)
        Failure(-39, 0x00820007);
    else
        RaiseThreeDeep(depth - 1);
}

TEST(TFailureFrame, InnermostFrameCatchesWithNumbers) {
    TFailureFrame outer;
    bool outerCaught = false;
    try {
        TFailureFrame inner;
        try {
            RaiseThreeDeep(3);
            // A frame has to be removed by hand when nothing was raised, since one destroyed while
            // still installed raises -7. On the failure path it is already out of the chain when
            // the handler runs, which is why `outer` is on top there.
            inner.Remove();
            FAIL() << "no failure raised";
        } catch (const TFailure& failure) { // the frame under test
            EXPECT_EQ(failure.Number(), -39);
            EXPECT_EQ(failure.Message(), 0x00820007);
            EXPECT_EQ(inner.Number(), -39);
            EXPECT_EQ(*GetTopHandler(), &outer);
        }
        outer.Remove();
    } catch (const TFailure&) { // must not reach the outer frame
        outerCaught = true;
    }
    EXPECT_FALSE(outerCaught);
}

TEST(TFailureFrame, FrameLeftInstalledRaisesMinus7) {
    EXPECT_FAILURE({ TFailureFrame forgotten; }, -7);
}

// The frame's destructor runs here while another exception is unwinding. It must unlink without
// raising its usual -7, because a second exception leaving a destructor at that point would end
// the program.
TEST(TFailureFrame, FrameLeftByAnotherExceptionUnlinksQuietly) {
    TFailureFrame* before = *GetTopHandler();
    EXPECT_THROW(
        {
            TFailureFrame frame;
            throw std::runtime_error("not a failure");
        },
        std::runtime_error);
    EXPECT_EQ(*GetTopHandler(), before);
}

TEST(TFailureFrame, FailureWithoutFrameReturns) {
    // The chain belongs to frames outside this test, so the saved top has to be put back before
    // the test returns.
    TFailureFrame* saved = *GetTopHandler();
    *GetTopHandler() = nullptr;
    Failure(-1, 0); // no frame: no effect
    *GetTopHandler() = saved;
    SUCCEED();
}

TEST(TFailureFrame, EachThreadHasItsOwnChain) {
    TFailureFrame** mainCell = GetTopHandler();
    TFailureFrame** workerCell = nullptr;
    bool workerChainEmpty = false;
    std::thread worker([&] {
        workerCell = GetTopHandler();
        workerChainEmpty = *workerCell == nullptr;
    });
    worker.join();
    EXPECT_NE(workerCell, mainCell);
    EXPECT_TRUE(workerChainEmpty);
    EXPECT_NE(*mainCell, nullptr); // the test main's outermost frame is untouched
}

TEST(Failure, FailIfErrorAndNull) {
    EXPECT_NO_FAILURE(FailIfError(0));
    EXPECT_FAILURE(FailIfError(-39), -39);
    EXPECT_FAILURE(FailIfNull(static_cast<int*>(nullptr)), -5);
    // Takes the low 16 bits as a signed value: 0xFFFE is -2, and the 0x1234 above it is dropped.
    EXPECT_EQ(ShortValue(0x1234FFFE), -2);
}

TEST(Failure, DebugFailuresActOnlyWithTheFlag) {
    int value = 0;
    SetFailureDebugFlag(false);
    EXPECT_NO_FAILURE(DebugFailure(-1, 0));
    EXPECT_NO_FAILURE(DebugFailIfNull(static_cast<int*>(nullptr)));
    SetFailureDebugFlag(true);
    EXPECT_FAILURE(DebugFailure(-30010, 0), -30010);
    EXPECT_FAILURE(DebugFailIfNull(static_cast<int*>(nullptr)), -5);
    EXPECT_EQ(DebugFailIfNull(&value), &value);
    SetFailureDebugFlag(false);
}

TEST(Failure, AbortAndOutOfMemoryAreRecognised) {
    struct Case {
        int16_t number;
        bool abort, outOfMemory;
    };
    // Number 0 is raised and caught like the others when it is given to Failure directly, whereas
    // FailIfError(0) raises nothing.
    const Case kCases[] = {{1638, true, false}, {-108, false, true}, {-39, false, false}, {0, false, false}};
    for (const Case& c : kCases) {
        auto caught = CatchRaisedFailure([&] { Failure(c.number, 0x00050001); });
        ASSERT_TRUE(caught.has_value());
        EXPECT_EQ(IsAbortFailure(*caught), c.abort) << c.number;
        EXPECT_EQ(IsOutOfMemoryFailure(*caught), c.outOfMemory) << c.number;

        TFailureFrame frame;
        try {
            Failure(c.number, 0x00050001);
            frame.Remove();
        } catch (const TFailure&) { // read the frame itself
            EXPECT_EQ(IsAbortFailure(frame), c.abort) << c.number;
            EXPECT_EQ(IsOutOfMemoryFailure(frame), c.outOfMemory) << c.number;
            // The caught frame is already unlinked, so an abort passed on from here goes to the
            // frame set up by CatchRaisedFailure. It keeps the original message; for the other
            // numbers PassOnAbort just returns.
            auto passedOn = CatchRaisedFailure([&] { PassOnAbort(frame); });
            EXPECT_EQ(passedOn.has_value(), c.abort) << c.number;
            if (passedOn) {
                EXPECT_EQ(passedOn->Number(), 1638);
                EXPECT_EQ(passedOn->Message(), 0x00050001);
            }
            EXPECT_EQ(CatchRaisedFailure([&] { PassOnAbort(*caught); }).has_value(), c.abort);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Extension modules. The "module" below is written as a module is: C-style code that knows the
// frame record only by its documented layout and reaches the host only through its callbacks.

struct ModuleFrame {
    // These 64 bytes put `number` at offset 64. With `reserved` filling 66 and 67, `message` lands
    // at 68 and `link` at 72, for 80 bytes in all.
    uint64_t resume[8];
    int16_t number;
    uint16_t reserved;
    int32_t message;
    ModuleFrame* link;
};
// Host and module use the same memory through two unrelated types, so a difference in size or
// offsets would make one side read the other's fields from the wrong place.
static_assert(sizeof(ModuleFrame) == sizeof(TFailureFrame));
static_assert(offsetof(ModuleFrame, number) == 64 && offsetof(ModuleFrame, message) == 68 &&
              offsetof(ModuleFrame, link) == 72);

struct HostCallbacks {
    int (*setJump)(TFailureFrame*);
    void (*longJump)(TFailureFrame*, int);
    TFailureFrame** (*getTopHandler)();
    void (*failure)(int16_t, int32_t);
};
const HostCallbacks kHost = {&CatchFailure, &JumpToFrame, &GetTopHandler, &FailureFromModule};

TFailureFrame* AsHostFrame(ModuleFrame* frame) {
    return reinterpret_cast<TFailureFrame*>(frame);
}
// Gives the thread's own top cell, seen as a module sees it, so storing through it changes the
// chain that the host's Failure walks.
ModuleFrame** ModuleTopCell() {
    return reinterpret_cast<ModuleFrame**>(kHost.getTopHandler());
}

struct ModuleOutcome {
    int resumed = 0; // what CatchFailure answered the second time, 0 when it was not resumed
    int16_t number = 0;
    int32_t message = 0;
    ModuleFrame* topInHandler = nullptr;
    ModuleFrame* link = nullptr;
};

// Installs a module frame, calls `work` under it and fills `outcome`; the handler absorbs.
ModuleOutcome RunUnderModuleFrame(void (*work)(void*), void* data) {
    ModuleOutcome outcome;
    ModuleFrame frame;
    frame.link = *ModuleTopCell();
    *ModuleTopCell() = &frame;
    // Returns 0 when the frame is armed and the jump's answer when a failure resumes it. The link
    // is saved beforehand because both paths need it: the normal path unlinks with it, and the
    // caller compares it with the top. The resumed path does not unlink, since whoever raised the
    // failure has already done so. The work function's own stack is jumped over, so it should hold
    // nothing that needs a destructor.
    int answer = kHost.setJump(AsHostFrame(&frame));
    if (answer == 0) {
        work(data);
        *ModuleTopCell() = frame.link;
    } else {
        outcome.resumed = answer;
        outcome.number = frame.number;
        outcome.message = frame.message;
        outcome.topInHandler = *ModuleTopCell();
    }
    outcome.link = frame.link;
    return outcome;
}

int gHostDestructors = 0;

struct HostCleanUp {
    ~HostCleanUp() { ++gHostDestructors; }
};

void HostWorkThatFails(int16_t number, int32_t message) {
    HostCleanUp cleanUp;
    Failure(number, message);
}

// A host callback as the host offers it to modules.
void HostCallbackThatFails(int16_t number, int32_t message) {
    // RunForModule lets the failure unwind the body first and then hands it to the innermost
    // frame. Two HostCleanUp objects are alive at that moment, one here and one in
    // HostWorkThatFails, so each call adds 2 to the counter, and 1000 rounds give 2000.
    return RunForModule([&] {
        HostCleanUp cleanUp;
        HostWorkThatFails(number, message);
    });
}

int HostCallbackAnswering(int value) {
    return RunForModule([&] { return value * 2; });
}

TEST(FailureModuleBridge, FrameRecordLayoutIsFixed) {
    EXPECT_EQ(TFailureFrameLayout::kSize, 80u);
    EXPECT_EQ(sizeof(TFailureFrame), 80u);
}

TEST(FailureModuleBridge, CatchFailureArmsAModuleFrame) {
    TFailureFrame record{TFailureFrame::Install::No};
    EXPECT_FALSE(record.IsModuleFrame());
    // Changes between the two returns of CatchFailure, so it must live in memory. A copy held in a
    // register could be put back to its value from the time of arming, and the second pass would
    // not be counted.
    volatile int passes = 0;
    int answer = CatchFailure(&record);
    passes = passes + 1;
    EXPECT_TRUE(record.IsModuleFrame());
    // If the answer stayed 0, the second return would look like the first and this line would jump
    // again without end.
    if (answer == 0) JumpToFrame(&record, 0); // 0 is answered as 1
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(passes, 2);
}

TEST(FailureModuleBridge, JumpAnswersTheValueGiven) {
    TFailureFrame record{TFailureFrame::Install::No};
    volatile int calls = 0;
    int answer = CatchFailure(&record);
    calls = calls + 1;
    // Tests the number of passes, not the answer, so there is one jump at most and a wrong answer
    // shows up in the check below.
    if (calls == 1) JumpToFrame(&record, 7);
    EXPECT_EQ(answer, 7);
}

TEST(FailureModuleBridge, HostFailureResumesModuleFrameAfterHostCleanUp) {
    TFailureFrame* outer = *GetTopHandler();
    gHostDestructors = 0;
    // Many rounds: a resume state restored wrongly would not survive them.
    for (int round = 0; round < 1000; ++round) {
        ModuleOutcome outcome = RunUnderModuleFrame(
            [](void*) {
                HostCallbackThatFails(-43, 0x00020005);
                ADD_FAILURE() << "callback returned";
            },
            nullptr);
        ASSERT_EQ(outcome.resumed, 1);
        EXPECT_EQ(outcome.number, -43);
        EXPECT_EQ(outcome.message, 0x00020005);
        // The frame was taken out of the chain before it was resumed, so a failure raised in its
        // handler would go to the next frame out.
        EXPECT_EQ(outcome.topInHandler, outcome.link);
        EXPECT_EQ(AsHostFrame(outcome.link), outer);
    }
    EXPECT_EQ(gHostDestructors, 2000);
    EXPECT_EQ(*GetTopHandler(), outer);
}

TEST(FailureModuleBridge, ModuleRaisesThroughFailureCallback) {
    ModuleOutcome outcome = RunUnderModuleFrame([](void*) { kHost.failure(1637, 0xFFFF00C8); }, nullptr);
    EXPECT_EQ(outcome.resumed, 1);
    EXPECT_EQ(outcome.number, 1637);
    EXPECT_EQ(outcome.message, static_cast<int32_t>(0xFFFF00C8));
    EXPECT_EQ(*GetTopHandler(), AsHostFrame(outcome.link));
}

TEST(FailureModuleBridge, ModuleRaisesByHandWithLongJump) {
    // A module may raise as the host does: unlink, store, jump.
    ModuleOutcome outcome = RunUnderModuleFrame(
        [](void*) {
            ModuleFrame* top = *ModuleTopCell();
            *ModuleTopCell() = top->link;
            // The jump carries just the frame and an answer and does not return, so both values
            // have to be stored in the record before it.
            top->number = -9;
            top->message = 3;
            kHost.longJump(AsHostFrame(top), 1);
        },
        nullptr);
    EXPECT_EQ(outcome.resumed, 1);
    EXPECT_EQ(outcome.number, -9);
    EXPECT_EQ(*GetTopHandler(), AsHostFrame(outcome.link));
}

TEST(FailureModuleBridge, CallbackWithoutFailureAnswers) {
    int answer = 0;
    ModuleOutcome outcome = RunUnderModuleFrame(
        [](void* data) { *static_cast<int*>(data) = HostCallbackAnswering(21); }, &answer);
    EXPECT_EQ(outcome.resumed, 0);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(*GetTopHandler(), AsHostFrame(outcome.link));
}

// A module function with no frame of its own: failures pass through it to the host's frame.
void ModuleWithoutFrame(void (*call)()) {
    call();
}

// With a host frame innermost, all three ways of raising must arrive as an exception, even a long
// jump aimed at that frame, because it was never armed by CatchFailure. The module function in
// between is simply unwound. The destructor counts differ because only the first case runs a host
// body holding HostCleanUp objects.
TEST(FailureModuleBridge, HostFrameInnermostReceivesTheException) {
    struct Case {
        const char* what;
        void (*call)();
        int16_t number;
        int destructors;
    };
    const Case kCases[] = {
        {"host callback", [] { HostCallbackThatFails(-36, 0); }, -36, 2},
        {"failure callback", [] { kHost.failure(-35, 0); }, -35, 0},
        {"long jump to a host frame",
         [] {
             TFailureFrame* top = *kHost.getTopHandler();
             *kHost.getTopHandler() = top->Link();
             reinterpret_cast<ModuleFrame*>(top)->number = -34;
             kHost.longJump(top, 1);
         },
         -34, 0},
    };
    for (const Case& c : kCases) {
        gHostDestructors = 0;
        TFailureFrame* outer = *GetTopHandler();
        auto caught = CatchRaisedFailure([&] { ModuleWithoutFrame(c.call); });
        ASSERT_TRUE(caught.has_value()) << c.what;
        EXPECT_EQ(caught->Number(), c.number) << c.what;
        EXPECT_EQ(gHostDestructors, c.destructors) << c.what;
        EXPECT_EQ(*GetTopHandler(), outer) << c.what;
    }
}

// Module A (with a frame) calls the host, which calls module B (without a frame), which calls the
// host again, which fails: the failure must unwind the outer host body before resuming A.
void HostCallbackCallingModule() {
    return RunForModule([] {
        HostCleanUp cleanUp;
        ModuleWithoutFrame([] { HostCallbackThatFails(-50, 9); });
    });
}

TEST(FailureModuleBridge, NestedModuleCallsUnwindEveryHostBody) {
    gHostDestructors = 0;
    ModuleOutcome outcome = RunUnderModuleFrame([](void*) { HostCallbackCallingModule(); }, nullptr);
    EXPECT_EQ(outcome.resumed, 1);
    EXPECT_EQ(outcome.number, -50);
    EXPECT_EQ(outcome.message, 9);
    EXPECT_EQ(gHostDestructors, 3); // two in the inner callback, one in the outer
    EXPECT_EQ(*GetTopHandler(), AsHostFrame(outcome.link));
}

TEST(FailureModuleBridge, HostFrameInsideCallbackCatchesFirst) {
    ModuleOutcome outcome = RunUnderModuleFrame(
        [](void*) {
            RunForModule([] {
                // This frame lies inside the host body and absorbs the failure, so RunForModule
                // returns normally and the module frame is not resumed.
                auto caught = CatchRaisedFailure([] { Failure(-1, 0); });
                EXPECT_TRUE(caught.has_value());
            });
        },
        nullptr);
    EXPECT_EQ(outcome.resumed, 0);
}

TEST(FailureModuleBridge, OtherExceptionsPassTheBoundary) {
    TFailureFrame* outer = *GetTopHandler();
    ModuleFrame frame;
    frame.link = *ModuleTopCell();
    *ModuleTopCell() = &frame;
    if (CatchFailure(AsHostFrame(&frame)) == 0) {
        EXPECT_THROW(RunForModule([] { throw std::runtime_error("not a failure"); }), std::runtime_error);
        // An exception that is not a failure crosses RunForModule without touching the chain, so
        // the module frame is still on top and has to be unlinked by hand.
        EXPECT_EQ(*ModuleTopCell(), &frame);
        *ModuleTopCell() = frame.link;
    } else {
        ADD_FAILURE() << "module frame resumed";
    }
    EXPECT_EQ(*GetTopHandler(), outer);
}

TEST(FailureModuleBridge, NoFrameMeansNoEffect) {
    TFailureFrame* saved = *GetTopHandler();
    *GetTopHandler() = nullptr;
    FailureFromModule(-1, 0);
    int answer = RunForModule([] {
        Failure(-1, 0);
        return 5;
    });
    *GetTopHandler() = saved;
    EXPECT_EQ(answer, 5); // the failure returned, so the body went on
}

TEST(FailureModuleBridge, WorkerThreadResumesItsOwnModuleFrame) {
    ModuleOutcome outcome;
    std::thread worker([&] {
        // A new thread starts with an empty chain, so this record is made its outermost frame by
        // hand. The cell is cleared before the record goes out of scope. After the join
        // `outcome.link` points at a dead local, so the checks read the stored numbers and leave
        // the link alone.
        TFailureFrame outermost{TFailureFrame::Install::No};
        *GetTopHandler() = &outermost;
        outcome = RunUnderModuleFrame([](void*) { HostCallbackThatFails(-61, 1); }, nullptr);
        *GetTopHandler() = nullptr;
    });
    worker.join();
    EXPECT_EQ(outcome.resumed, 1);
    EXPECT_EQ(outcome.number, -61);
}

} // namespace

}  // namespace FailureTestFile
