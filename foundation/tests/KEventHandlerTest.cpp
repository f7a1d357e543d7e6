// Tests of event handlers: travel along the chain, targets, idle, reading and posting commands.
#include "foundation/KEventHandler.h"

#include "foundation/KBehavior.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/ObjectStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KEventHandlerTestFile {

namespace {

// The noting classes and CountedCommand share this log, so its order is the order of the calls.
// The fixture empties it before each test; a test that loops over cases has to clear it itself.
std::vector<std::string> gLog;

/// A behaviour that notes what passes through it and passes it on.
class NotingBehavior : public KBehavior {
public:
    explicit NotingBehavior(std::string name = "b", OSType id = kBlankId)
        : KBehavior(id), fName(std::move(name)) {}
    // The name goes into the log before the base call, because the base call is what sends the
    // event onward. Logging afterwards would turn the recorded order round.
    void DoEvent(int32_t n, KObject* source, void* data) override {
        gLog.push_back(fName);
        fLastSource = source;
        KBehavior::DoEvent(n, source, data);
    }
    bool DoMenuCommand(int32_t command) override {
        gLog.push_back(fName);
        return KBehavior::DoMenuCommand(command);
    }
    // Answers false, which asks for no further idle. The ".idle" suffix keeps these entries apart
    // from those of events and menu commands.
    bool DoIdle(int32_t) override {
        gLog.push_back(fName + ".idle");
        return false;
    }
    std::string fName;
    KObject* fLastSource = nullptr;
};

/// A handler that notes its own handling and passes it on.
class NotingHandler : public KEventHandler {
public:
    explicit NotingHandler(std::string name = "h") : fName(std::move(name)) {}
    // Notes number and source as they arrive, then lets the base class carry the event on. A
    // handler further down the chain therefore logs after this one.
    void DoEvent(int32_t n, KObject* source, void* data) override {
        gLog.push_back(fName);
        fLastEvent = n;
        fLastSource = source;
        KEventHandler::DoEvent(n, source, data);
    }
    bool DoIdle(int32_t phase) override {
        gLog.push_back(fName + ".idle");
        // Asks for more idle only in phase 1 and only when the test has set the flag; with the
        // default flag the answer is false in each phase.
        return phase == 1 && fWantsMoreIdle;
    }
    int16_t GetResignError() override { return fResignError; }
    void ReportResignError(int16_t error) override { fReported = error; }

    std::string fName;
    int32_t fLastEvent = 0;
    KObject* fLastSource = nullptr;
    bool fWantsMoreIdle = false;
    // A value other than 0 makes this handler refuse to give up the target. The refusal comes back
    // through ReportResignError and is kept in fReported.
    int16_t fResignError = 0;
    int16_t fReported = 0;
};

/// The application: the end of the chain and the keeper of the target.
class TestApplication : public KCommandHandler, public KApplicationServices {
public:
    // Constructing the object installs it as the application and destroying it takes it away
    // again. A test without a local TestApplication thus runs with no application at all.
    TestApplication() { SetApplicationServices(this); }
    ~TestApplication() override { SetApplicationServices(nullptr); }
    KCommandHandler* GetApplicationObject() override { return this; }
    KEventHandler* GetTarget() override { return fTarget; }
    void SetTarget(KEventHandler* handler) override {
        // The new target is stored before either handler is told, so a handler that asks for the
        // target during ResignedTarget or BecameTarget already gets the new one. Both pointers may
        // be null.
        KEventHandler* old = fTarget;
        fTarget = handler;
        if (old) old->ResignedTarget();
        if (handler) handler->BecameTarget();
    }
    void DispatchEvent(KEvent&) override {}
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

    KEventHandler* fTarget = nullptr;
};

/// Counts its deletions.
class CountedCommand : public KCommand {
public:
    // The counter belongs to the test and must outlive the command, since the destructor writes
    // through the pointer.
    explicit CountedCommand(int* deleted) : KCommand(7, nullptr, false, false, nullptr), fDeleted(deleted) {}
    ~CountedCommand() override { ++*fDeleted; }
    void DoIt() override { gLog.push_back("performed"); }
    // With false, the command is not deleted after posting and stays with the caller, who must
    // delete it.
    void SetFreed(bool freed) { fFreedWhenDone = freed; }
    int* fDeleted;
};

class KEventHandlerTest : public testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
};

TEST_F(KEventHandlerTest, EventTravelsBehavioursThenHandlerThenNextHandler) {
    NotingHandler view("view"), window("window");
    view.SetNextHandler(&window);
    view.AddBehavior(new NotingBehavior("v1"));
    view.AddBehavior(new NotingBehavior("v2"));
    window.AddBehavior(new NotingBehavior("w1"));

    // The event visits the behaviours of view in the order they were added, then view itself, and
    // only then moves to window, where the same order starts again: v1, v2, view, w1, window.
    view.HandleEvent(99, &view, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"v1", "v2", "view", "w1", "window"}));
    EXPECT_EQ(window.fLastEvent, 99);
}

TEST_F(KEventHandlerTest, DisabledBehavioursAreSkippedAnywhereInTheChain) {
    struct Case {
        bool enabled[3];
        std::vector<std::string> expected;
    };
    // The cases put the disabled behaviour in the middle, at the front and at the end, then
    // disable all three. With {true, false, true}, b1 has to reach past b2 to b3, and the owner
    // still comes last.
    const Case kCases[] = {{{true, false, true}, {"b1", "b3", "owner"}},
                           {{false, true, true}, {"b2", "b3", "owner"}},
                           {{true, true, false}, {"b1", "b2", "owner"}},
                           {{false, false, false}, {"owner"}}};
    for (const Case& c : kCases) {
        gLog.clear();
        // A new owner for each case keeps behaviours of the previous case out of the chain.
        NotingHandler owner("owner");
        for (int i = 0; i < 3; ++i) {
            auto* b = new NotingBehavior("b" + std::to_string(i + 1));
            b->SetEnabled(c.enabled[i]);
            owner.AddBehavior(b);
        }
        owner.HandleEvent(1, &owner, nullptr);
        EXPECT_EQ(gLog, c.expected);
    }
}

TEST_F(KEventHandlerTest, AtTheEndOfTheChainEventsDropMenusAnswerFalseKeysTrue) {
    // This handler has no next handler, no behaviours and no application, so each answer below is
    // the one given when the chain runs out. Menu commands and keys end with opposite answers.
    KEventHandler lone;
    EXPECT_FALSE(lone.HandleMenuCommand(5));
    KEvent key(nullptr);
    EXPECT_TRUE(lone.HandleKeyEvent(key));
    EXPECT_TRUE(lone.HandleCommandKey(key));
    EXPECT_TRUE(lone.AllowsCommand(5));
    EXPECT_TRUE(lone.AllowsAction(1, 2));
    lone.HandleEvent(3, nullptr, nullptr); // dropped silently
}

TEST_F(KEventHandlerTest, MenuCommandAnswerComesFromTheNextHandler) {
    // Stands at the end of the chain and takes command 42 alone, so the answer seen at the front
    // shows whether the question got this far.
    class Taker : public KEventHandler {
    public:
        bool DoMenuCommand(int32_t command) override { return command == 42; }
    } taker;
    NotingHandler front;
    front.SetNextHandler(&taker);
    front.AddBehavior(new NotingBehavior("b"));
    EXPECT_TRUE(front.HandleMenuCommand(42));
    EXPECT_FALSE(front.HandleMenuCommand(43));
    // The behaviour is asked once per command, 42 and 43, and passes both on. NotingHandler does
    // not override DoMenuCommand, so it leaves no entry of its own.
    EXPECT_EQ(gLog, (std::vector<std::string>{"b", "b"}));
}

TEST_F(KEventHandlerTest, NullSourceBecomesTheApplication) {
    TestApplication application;
    NotingHandler handler;
    auto* behavior = new NotingBehavior;
    handler.AddBehavior(behavior);
    // The replacement happens before the behaviours are called: behaviour and handler both see the
    // application as the source, never null.
    handler.HandleEvent(1, nullptr, nullptr);
    EXPECT_EQ(behavior->fLastSource, &application);
    EXPECT_EQ(handler.fLastSource, &application);
}

TEST_F(KEventHandlerTest, NeverFrequencyNeverIdlesButItsBehavioursDo) {
    NotingHandler handler("h");
    auto* behavior = new NotingBehavior("b");
    // Frequency 0 means no waiting, so the behaviour idles in each of the three calls. The handler
    // keeps its default of kNeverIdle, which silences the handler itself but does not stop it from
    // passing idle to its behaviours.
    behavior->SetIdleFrequency(0);
    handler.AddBehavior(behavior);
    ASSERT_EQ(handler.GetIdleFrequency(), kNeverIdle);
    for (int32_t phase : {0, 1, 2}) handler.HandleIdle(phase);
    EXPECT_EQ(gLog, (std::vector<std::string>{"b.idle", "b.idle", "b.idle"}));
}

TEST_F(KEventHandlerTest, IdleWaitsForItsFrequencyOnlyInPhaseOne) {
    // Starting far from 0 makes the first call overdue, as the handler's last idle time is still
    // 0. Real time would make the waits below unpredictable.
    winapi::UseVirtualClock(1000000);
    NotingHandler handler("h");
    handler.SetIdleFrequency(10);
    handler.HandleIdle(1); // the first call: long after "last idle time" 0
    handler.HandleIdle(1); // too soon
    handler.HandleIdle(0); // other phases do not wait
    // One tick is 16 clock units here, so this moves on by exactly the 10 ticks of the frequency.
    // Of the four calls the first, third and fourth idle, which gives three entries.
    winapi::AdvanceClock(10 * 16);
    handler.HandleIdle(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"h.idle", "h.idle", "h.idle"}));

    gLog.clear();
    // Far more than 10 ticks pass afterwards, so the empty log comes from the disabled state and
    // not from the wait.
    handler.SetEnabled(false);
    winapi::AdvanceClock(100 * 16);
    handler.HandleIdle(1);
    EXPECT_TRUE(gLog.empty());
    // The virtual clock is shared by the whole program; left in place it would stand still for the
    // tests that run later.
    winapi::UseSystemClock();
}

TEST_F(KEventHandlerTest, IdleThatAsksForMoreIsCalledAgainAtOnce) {
    winapi::UseVirtualClock(2000000);
    NotingHandler handler("h");
    handler.SetIdleFrequency(10);
    handler.fWantsMoreIdle = true;
    // The clock does not move between the two calls. The second gets through because the first
    // answered true; after a false answer it would have been refused as too soon.
    handler.HandleIdle(1);
    handler.HandleIdle(1);
    EXPECT_EQ(gLog.size(), 2u);
    winapi::UseSystemClock();
}

TEST_F(KEventHandlerTest, BecomeTargetAsksTheCurrentTargetToResign) {
    // Declared before the handlers, so it is destroyed after them and the services are still
    // installed while they go away.
    TestApplication application;
    NotingHandler first("first"), second("second");
    EXPECT_TRUE(first.BecomeTarget());
    EXPECT_TRUE(first.IsTarget());
    EXPECT_EQ(first.fLastEvent, kBecameTargetEvent);
    EXPECT_TRUE(first.BecomeTarget()); // already the target

    // A non-zero error stops the change: second gets false, the error is reported to first, the
    // handler that refused, and the target stays as it was.
    first.fResignError = -42;
    EXPECT_FALSE(second.BecomeTarget());
    EXPECT_EQ(first.fReported, -42);
    EXPECT_TRUE(first.IsTarget());

    first.fResignError = 0;
    EXPECT_TRUE(second.BecomeTarget());
    EXPECT_TRUE(second.IsTarget());
    EXPECT_EQ(first.fLastEvent, kResignedTargetEvent);
    // The resigning handler is itself the source of its resign event, not the handler that takes
    // over.
    EXPECT_EQ(first.fLastSource, &first);

    // Resigning without a successor does not leave the target null; it goes to the application.
    EXPECT_TRUE(second.ResignCurrentTarget());
    EXPECT_EQ(application.GetTarget(), &application);
}

TEST_F(KEventHandlerTest, CommandPostedToAChainWithoutApplicationIsDeletedNotPerformed) {
    int deleted = 0;
    KEventHandler view, window;
    view.SetNextHandler(&window);
    // No application exists to perform the command, so PostCommand must dispose of it. The count
    // of 1 shows the deletion and the empty log shows that DoIt never ran.
    view.PostCommand(new CountedCommand(&deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(gLog.empty());

    // The same path with a command that is not freed when done: the count stays at 1 after
    // posting, and the test deletes the command itself.
    auto* kept = new CountedCommand(&deleted);
    kept->SetFreed(false);
    view.PostCommand(kept);
    EXPECT_EQ(deleted, 1);
    delete kept;
}

TEST_F(KEventHandlerTest, RemoveBehaviorUnlinksWithoutDeleting) {
    KEventHandler handler;
    // The ids fill all four characters of an OSType, hence the trailing blank.
    auto* first = new NotingBehavior("1", 'one ');
    auto* second = new NotingBehavior("2", 'two ');
    handler.AddBehavior(first);
    handler.AddBehavior(second);
    EXPECT_EQ(first->GetOwner(), &handler);
    EXPECT_EQ(second->GetPrevious(), first);

    // Removing the head has to move the first pointer to second, clear the back link of second,
    // and clear owner and next of the removed one. A link left behind would point to an object
    // deleted below.
    handler.RemoveBehavior(first);
    EXPECT_EQ(handler.GetFirstBehavior(), second);
    EXPECT_EQ(second->GetPrevious(), nullptr);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(first->GetNext(), nullptr);
    // After removal the handler has no more claim on the behaviour, so the caller deletes it.
    delete first;

    handler.RemoveBehavior(second);
    EXPECT_EQ(handler.GetFirstBehavior(), nullptr);
    delete second;
}

TEST_F(KEventHandlerTest, FindBehaviorFindsDisabledOnesToo) {
    KEventHandler handler;
    auto* hidden = new NotingBehavior("x", 'hide');
    // Being disabled keeps a behaviour out of event travel but not out of the lookup by id, so
    // code can find it to enable it again. An unknown id gives null.
    hidden->SetEnabled(false);
    handler.AddBehavior(new NotingBehavior("y", 'show'));
    handler.AddBehavior(hidden);
    EXPECT_EQ(handler.FindBehavior('hide'), hidden);
    EXPECT_EQ(handler.FindBehavior('none'), nullptr);
}

TEST_F(KEventHandlerTest, UnlinkFromChainJoinsPredecessorAndSuccessor) {
    KEventHandler a, b, c;
    a.SetNextHandler(&b);
    b.SetNextHandler(&c);
    // The predecessor is passed in by the caller. From a, b, c the chain becomes a, c, and b loses
    // its own link so that it no longer leads into the chain.
    b.UnlinkFromChain(&a);
    EXPECT_EQ(a.GetNextHandler(), &c);
    EXPECT_EQ(b.GetNextHandler(), nullptr);
}

// Reading ----------------------------------------------------------------------------------------

class ReadBehavior : public KBehavior {};
// Registration under this name lets the stream reader make the object from the bytes. The
// registered name need not match the C++ class name.
TRegisteredClass<ReadBehavior> gReadBehaviorClass("ReadTestBehavior");
class NotABehavior : public KObject {};
// This class can be made by name but is no KBehavior, so reading gets as far as the object and
// fails on its type.
TRegisteredClass<NotABehavior> gNotABehaviorClass("ReadTestObject");

// Writes a handler in the order ReadFrom takes it: id, enabled flag, idle frequency, behaviour
// count, then the behaviours. The bytes are copied out because the stream ends with this function.
std::vector<uint8_t> HandlerBytes(int16_t count, const char* firstClass) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    TObjectStreamWriter w(stream);
    w.WriteOSType('hndl');
    w.WriteBoolean(false);
    w.WriteLong(30);
    // The count is written as given and not checked. Any positive count is followed by one object
    // and one null reference, so 2 matches the content exactly.
    w.WriteShort(count);
    if (count > 0) {
        w.BeginObjectByName(firstClass);
        w.WriteOSType('bhv1');
        w.WriteBoolean(true);
        w.WriteLong(kNeverIdle);
        w.EndObject();
        w.WriteNullRef();
    }
    const uint8_t* start = stream.GetStart();
    return std::vector<uint8_t>(start, start + stream.Offset());
}

TEST_F(KEventHandlerTest, ReadFromReadsFieldsAndAttachesBehavioursSkippingNullOnes) {
    std::vector<uint8_t> bytes = HandlerBytes(2, "ReadTestBehavior");
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    KEventHandler handler;
    EXPECT_NO_FAILURE(handler.ReadFrom(stream));
    OSType id = 0;
    handler.GetId(id);
    EXPECT_EQ(id, OSType('hndl'));
    EXPECT_FALSE(handler.IsEnabled());
    EXPECT_EQ(handler.GetIdleFrequency(), 30);
    ASSERT_NE(handler.FindBehavior('bhv1'), nullptr);
    EXPECT_EQ(handler.FindBehavior('bhv1')->GetOwner(), &handler);
    // The count was 2, yet the list holds one behaviour: the null reference uses up a place in the
    // count without adding an entry.
    EXPECT_EQ(handler.GetFirstBehavior()->GetNext(), nullptr);
}

TEST_F(KEventHandlerTest, ReadFromFailsOnAnObjectThatIsNoBehaviour) {
    std::vector<uint8_t> bytes = HandlerBytes(1, "ReadTestObject");
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    KEventHandler handler;
    // The object itself can be made, but it cannot be attached as a behaviour. The failure comes
    // before anything is linked, so the handler's list stays empty.
    EXPECT_FAILURE(handler.ReadFrom(stream), kStreamOutOfRange);
    EXPECT_EQ(handler.GetFirstBehavior(), nullptr);
}

TEST_F(KEventHandlerTest, ReadFromACountOfZeroAttachesNothing) {
    // With a count of 0 no object is written and the class name goes unused; the data ends right
    // after the count.
    std::vector<uint8_t> bytes = HandlerBytes(0, "");
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    KEventHandler handler;
    EXPECT_NO_FAILURE(handler.ReadFrom(stream));
    EXPECT_EQ(handler.GetFirstBehavior(), nullptr);
}

} // namespace

}  // namespace KEventHandlerTestFile
