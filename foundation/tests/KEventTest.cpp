// Tests of posted events, window-system events and timer tasks.
#include "foundation/KEvent.h"

#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace KEventTestFile {

namespace {

// Keeps the last event and does not call the base class, so the event ends here and a second one
// overwrites the first.
class RecordingHandler : public KCommandHandler {
public:
    void DoEvent(int32_t n, KObject* source, void* data) override {
        fNumber = n;
        fSource = source;
        fData = data;
    }
    int32_t fNumber = 0;
    KObject* fSource = nullptr;
    void* fData = nullptr;
};

// Serves as application and as current target at once, and installs itself for the length of its
// own life.
class TestApplication : public RecordingHandler, public KApplicationServices {
public:
    TestApplication() { SetApplicationServices(this); }
    ~TestApplication() override { SetApplicationServices(nullptr); }
    KCommandHandler* GetApplicationObject() override { return this; }
    KEventHandler* GetTarget() override { return this; }
    void SetTarget(KEventHandler*) override {}
    // Keeps the pointer and not a copy, so the event must still exist when the test looks at it.
    void DispatchEvent(KEvent& event) override { fDispatched.push_back(&event); }
    void DropEventsOf(KEventHandler*) override {}
    void ReportFailure(int16_t, int32_t) override {}
    void SetUndoRedoText(int32_t, int32_t, KCommand*, KCommand*) override {}
    void ShowAboutBox() override {}
    void DoNew(int32_t) override {}
    void DoOpen(int32_t, const TPointerList&, int32_t) override {}
    bool InModalState() override { return false; }
    void SetQuitFlag(bool) override {}
    void QuitAll() override {}
    void ArrangeWindows(int32_t) override {}
    void PollSystemEvent() override {}
    std::vector<KEvent*> fDispatched;
};

TEST(KPostedEvent, DefaultsAnswerAQueuedFreedOneShotEvent) {
    KPostedEvent event(5, nullptr, nullptr);
    EXPECT_TRUE(event.IsFreedWhenDone());
    EXPECT_TRUE(event.WantsQueue());
    EXPECT_FALSE(event.Repeats());
    EXPECT_FALSE(event.IsMouseCommand());
    EXPECT_FALSE(event.SetsUpMenusAfter());
    EXPECT_EQ(event.GetPriority(), 64);
    EXPECT_EQ(event.GetContext(), nullptr);
    // With no application to fall back on, a null target stays null.
    EXPECT_EQ(event.GetTarget(), nullptr); // no application
}

TEST(KPostedEvent, ProcessHandsNumberDataAndItselfToTheTarget) {
    RecordingHandler target;
    KObject payload;
    KPostedEvent event(77, &payload, &target);
    // The target gets the payload as source and the event itself as data, so a handler can reach
    // the whole posted event through the data pointer.
    event.Process();
    EXPECT_EQ(target.fNumber, 77);
    EXPECT_EQ(target.fSource, &payload);
    EXPECT_EQ(target.fData, &event);
}

TEST(KPostedEvent, NullTargetGoesToTheApplication) {
    TestApplication application;
    KPostedEvent event(8, nullptr, nullptr);
    // The same null target that gives null without an application resolves to the application once
    // one is installed.
    EXPECT_EQ(event.GetTarget(), &application);
    event.Process();
    EXPECT_EQ(application.fNumber, 8);
    EXPECT_EQ(application.fSource, &application); // a null source is the application too
}

TEST(KEvent, ConstructorClearsFieldsAndProcessDispatches) {
    KEvent event(nullptr);
    EXPECT_EQ(event.GetEventNumber(), kSystemEventNumber);
    EXPECT_EQ(event.fPressure, -1);
    EXPECT_EQ(event.fWindow, nullptr);
    EXPECT_FALSE(event.IsButtonDown() || event.IsCtrlKeyDown() || event.IsShiftKeyDown() ||
                 event.IsCapsLockOn() || event.IsAltKeyDown() || event.IsExtraModifierDown() ||
                 event.IsAutoRepeat());
    // One sum checks three fields that should each start at 0.
    EXPECT_EQ(event.fCharacter + event.fKeyCode + event.fClickCount, 0);
    EXPECT_FALSE(event.BooleanQuery());
    // BooleanQuery tells the two kinds apart: false for a window-system event, true for a posted
    // one.
    EXPECT_TRUE(KPostedEvent(1, nullptr, nullptr).BooleanQuery());

    // This call must neither fail nor be remembered. The single dispatched entry below comes from
    // the second call, made after the application exists.
    event.Process(); // no application: nothing
    TestApplication application;
    event.Process();
    ASSERT_EQ(application.fDispatched.size(), 1u);
    EXPECT_EQ(application.fDispatched[0], &event);
}

// Timer tasks ------------------------------------------------------------------------------------

struct Calls {
    int count = 0;
    // The answer handed back by Count: true keeps the task and has it scheduled again, false ends
    // it.
    bool answer = true;
};

bool Count(KTimerTask*, void* data) {
    auto* calls = static_cast<Calls*>(data);
    ++calls->count;
    return calls->answer;
}

class KTimerTaskTest : public testing::Test {
protected:
    // Tasks are timed against a clock that moves only when a test moves it, so due ticks can be
    // compared exactly.
    void SetUp() override { winapi::UseVirtualClock(50000000); }
    void TearDown() override {
        // Tasks are counted for the whole program. One left over would fire in a later test and
        // write to data of a test that has ended.
        EXPECT_EQ(KTimerTask::CountTasks(), 0) << "a test left a task alive";
        winapi::UseSystemClock();
    }
    // One tick is 16 clock units. The product is worked out in 64 bits so that a large tick count
    // does not wrap.
    static void Ticks(uint32_t ticks) { winapi::AdvanceClock(uint64_t{ticks} * 16); }
};

TEST_F(KTimerTaskTest, TaskFiresOnlyAfterItsDueTickAndIsRescheduled) {
    Calls calls;
    auto* task = new KTimerTask(5, Count, &calls);
    // With T as the starting tick the task is due at T+5. The pass at T+5 leaves it alone, the one
    // at T+6 fires it, and it is then due at T+11, counted from the pass and not from the old due
    // tick.
    EXPECT_EQ(task->GetNextDue(), TickCount() + 5);
    EXPECT_LE(KTimerTask::GetEarliestDue(), task->GetNextDue());

    Ticks(5);
    RunDueTimerTasks(); // due == now: not before now
    EXPECT_EQ(calls.count, 0);
    Ticks(1);
    RunDueTimerTasks();
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(task->GetNextDue(), TickCount() + 5);
    EXPECT_EQ(KTimerTask::GetEarliestDue(), task->GetNextDue());
    delete task;
}

TEST_F(KTimerTaskTest, CallbackAnsweringFalseEndsTheTask) {
    Calls calls{0, false};
    // No pointer is kept, because the pass deletes the task itself once the callback answers
    // false. Deleting it here as well would free it twice.
    new KTimerTask(1, Count, &calls);
    Ticks(2);
    RunDueTimerTasks();
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(KTimerTask::CountTasks(), 0);
    Ticks(5);
    RunDueTimerTasks();
    EXPECT_EQ(calls.count, 1);
}

TEST_F(KTimerTaskTest, ATaskEndingItselfLeavesThePassIntactForTheOthers) {
    Calls first, ending{0, false}, last;
    auto* a = new KTimerTask(1, Count, &first);
    // The task that ends sits between two others that are due in the same pass. All three are
    // called once, and two tasks remain for the test to delete.
    new KTimerTask(1, Count, &ending);
    auto* c = new KTimerTask(1, Count, &last);
    Ticks(2);
    RunDueTimerTasks();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(ending.count, 1);
    EXPECT_EQ(last.count, 1);
    EXPECT_EQ(KTimerTask::CountTasks(), 2);
    delete a;
    delete c;
}

TEST_F(KTimerTaskTest, ACallbackEndingAnotherTaskSkipsIt) {
    struct Killer {
        KTimerTask* victim;
        int victimCalls = 0;
    } killer{nullptr};
    // Deletes the other task from inside a running pass. The pointer is cleared at once, so
    // another call would delete null, which does nothing.
    auto kill = [](KTimerTask*, void* data) {
        auto* k = static_cast<Killer*>(data);
        delete k->victim;
        k->victim = nullptr;
        return true;
    };
    auto victimCall = [](KTimerTask*, void* data) {
        ++static_cast<Killer*>(data)->victimCalls;
        return true;
    };
    auto* first = new KTimerTask(1, kill, &killer);
    // Made after the killer and due at the same tick, so it is still waiting its turn when it is
    // deleted. The pass must not call it or touch its memory, and its count stays 0.
    killer.victim = new KTimerTask(1, victimCall, &killer);
    Ticks(2);
    RunDueTimerTasks();
    EXPECT_EQ(killer.victimCalls, 0);
    delete first;
}

TEST_F(KTimerTaskTest, IntervalZeroFiresOnEveryLaterPassAndNullCallbackReschedules) {
    Calls calls;
    // Due at T, the current tick, and so first called at T+1. Each firing makes it due at the tick
    // of that pass, which is already past one tick later: three passes, three calls.
    auto* every = new KTimerTask(0, Count, &calls);
    auto* silent = new KTimerTask(3, nullptr, nullptr);
    for (int pass = 0; pass < 3; ++pass) {
        Ticks(1);
        RunDueTimerTasks();
    }
    EXPECT_EQ(calls.count, 3);
    Ticks(1);
    RunDueTimerTasks();
    // Due at T+3, the silent task is not yet late when the loop ends at T+3. The pass at T+4 moves
    // it to T+7, although there is no callback to call.
    EXPECT_EQ(silent->GetNextDue(), TickCount() + 3);
    delete every;
    delete silent;
}

TEST_F(KTimerTaskTest, EarliestDueIsRecomputedAndKeptAfterTheLastTask) {
    Calls calls;
    auto* soon = new KTimerTask(2, Count, &calls);
    auto* later = new KTimerTask(9, Count, &calls);
    EXPECT_EQ(KTimerTask::GetEarliestDue(), soon->GetNextDue());
    delete soon;
    EXPECT_EQ(KTimerTask::GetEarliestDue(), later->GetNextDue());
    // Deleting the earlier task moves the earliest due tick from T+2 to T+9. Deleting the last one
    // leaves T+9 standing, so the value alone does not show that a task exists.
    const uint32_t kept = later->GetNextDue();
    delete later;
    EXPECT_EQ(KTimerTask::GetEarliestDue(), kept);
    RunDueTimerTasks(); // no task: nothing
    Ticks(1);
    // Made at T+1 and due at T+2, the new task replaces the T+9 that was kept.
    auto* next = new KTimerTask(1, Count, &calls);
    EXPECT_EQ(KTimerTask::GetEarliestDue(), next->GetNextDue());
    delete next;
}

} // namespace

}  // namespace KEventTestFile
