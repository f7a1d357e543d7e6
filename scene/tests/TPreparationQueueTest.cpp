/*
 * Checks the queue that prepares node records in the background on a cooperative thread. Enqueue
 * stores the address of a record and starts the thread, but nothing is prepared until the program
 * thread yields, so a test can look at the waiting queue first and then yield until the thread
 * ends. The results are read from the broadcast messages, the record states and the pending count.
 * The helpers stand in for the surroundings of the queue: the application's modal state, the
 * resource file, short memory and a receiver that fails. The queue is one shared object, so a test
 * has to leave it empty.
 */
#include "scene/TPreparationQueue.h"

#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "foundation/KCommand.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "scene/ChangeQueue.h"
#include "scene/TObjectNode.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TPreparationQueueTestFile {

namespace {

using node_test::BoxObject;
using node_test::MessageRecorder;

/// The application as the queue sees it: its modal state, and the commands posted to it, kept
/// until the test performs them (as the main loop would).
class QueueApplication final : public KCommandHandler, public KApplicationServices {
public:
    // Registers itself as the application's services for its lifetime, so creating one in a test
    // is enough for the queue to find it.
    QueueApplication() { SetApplicationServices(this); }
    ~QueueApplication() override {
        SetApplicationServices(nullptr);
        // Deletes the commands that were posted but not performed; those taken by RunPosted are no
        // longer in the list.
        for (KCommand* command : posted) delete command;
    }

    KCommandHandler* GetApplicationObject() override { return this; }
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    /// Modal after the first `openAsks` questions, while `modal` is set.
    bool InModalState() override { return ++asks > openAsks && modal; }

    // The services from here to PollSystemEvent do nothing, as the tests look only at the modal
    // state and the posted commands.
    KEventHandler* GetTarget() override { return this; }
    void SetTarget(KEventHandler*) override {}
    void DispatchEvent(KEvent&) override {}
    void DropEventsOf(KEventHandler*) override {}
    void ReportFailure(int16_t, int32_t) override {}
    void SetUndoRedoText(int32_t, int32_t, KCommand*, KCommand*) override {}
    void ShowAboutBox() override {}
    void DoNew(int32_t) override {}
    void DoOpen(int32_t, const TPointerList&, int32_t) override {}
    void SetQuitFlag(bool) override {}
    void QuitAll() override {}
    void ArrangeWindows(int32_t) override {}
    void PollSystemEvent() override {}

    /// Performs the posted commands.
    void RunPosted() {
        std::vector<KCommand*> commands;
        // Empties the list before performing anything, so a command posted during Process waits
        // for the next run and does not disturb the loop.
        commands.swap(posted);
        for (KCommand* command : commands) command->Process();
    }

    std::vector<KCommand*> posted;
    bool modal = false;
    int asks = 0;
    // With 1, the first question raises asks to 1, which is not above 1, and is answered false;
    // the second raises it to 2 and is answered true if modal is set. With 0, modal holds from the
    // first question.
    int openAsks = 0;
};

/// The names the queue reads from the resource file: its thread's name and the notice.
class QueueResources {
public:
    QueueResources() {
        using namespace resource_test;
        // The context has to exist before the file is opened and made its current chain; the
        // destructor undoes the steps in reverse order.
        InitAppContext(new KAppContext);
        // Five placeholders come first because the thread's name is the sixth string of its list.
        // The notice is the first string of the other list.
        const Bytes file = BuildResourceFile(
            {{'STR#', kPreparationNameList, StringList({"1", "2", "3", "4", "5", "Preparing"})},
             {'STR#', kPreparationNoticeList, StringList({"Memory is short"})}});
        fFile = OpenResourceFile(WriteTempFile(file, "queue.DTA").c_str());
        GetAppContext()->SetCurrentChain(fFile);
    }
    ~QueueResources() {
        GetAppContext()->SetCurrentChain(nullptr);
        CloseResourceFile(fFile);
        FreeAppContext();
    }
    QueueResources(const QueueResources&) = delete;
    QueueResources& operator=(const QueueResources&) = delete;

private:
    KResourceFile* fFile;
};

/// Refuses the memory probe's block while alive.
class ShortMemory {
public:
    ShortMemory() { SetLowMemoryHandler(Refuse, nullptr); }
    ~ShortMemory() { SetLowMemoryHandler(nullptr, nullptr); }
    ShortMemory(const ShortMemory&) = delete;
    ShortMemory& operator=(const ShortMemory&) = delete;

private:
    // Only requests at least as large as the probe are refused. Smaller ones get 0, so the queue
    // and the test can still allocate what they need.
    static int Refuse(void*, size_t size, void*) { return size >= kPreparationMemoryProbe ? 2 : 0; }
};

/// A change-message target whose receiver fails for one node's finished record.
class FailingReceiver final : public KChangeBroadcastTarget {
public:
    // Takes the place of the current target and remembers it. While this object lives, the
    // messages arrive here, so a test reads finished from it and not from the fixture's recorder.
    explicit FailingReceiver(TSceneNode* failing)
        : fFailing(failing), fPrevious(SetChangeBroadcastTarget(this)) {}
    ~FailingReceiver() { SetChangeBroadcastTarget(fPrevious); }
    FailingReceiver(const FailingReceiver&) = delete;
    FailingReceiver& operator=(const FailingReceiver&) = delete;

    void Broadcast(TScene*, uint32_t message, void* data, WindowRefresh) override {
        if (message != ChangeMessage::kPreparedRecordFinished) return;
        // Failure does not return, so the failing node is not added to finished.
        if (data == fFailing) Failure(-108, 0);
        finished.push_back(static_cast<TSceneNode*>(data));
    }
    void RefreshSelectionWindows(WindowRefresh) override {}

    std::vector<TSceneNode*> finished;

private:
    TSceneNode* fFailing;
    KChangeBroadcastTarget* fPrevious;
};

/// A background request of a node for one client. Its images are ready already, so the queue's
/// own steps are what the tests see (the rendering of images is the object node's).
TNodeRecord Request(TObjectNode* node, int32_t client = 0, uint8_t background = 1) {
    TNodeRecord record;
    record.node = node;
    record.clientIndex = client;
    record.width = record.height = 32;
    record.channelMask = 1;
    record.state = kRecordReady;
    record.background = background;
    return record;
}

/// Cooperative threads with a short window, so that a waiting preparation thread gives the
/// processor back soon; every node's work is removed before the threads go.
class PreparationQueue : public testing::Test {
protected:
    void SetUp() override {
        InitCoThreads();
        SetCoTimeSlice(1);
    }
    void TearDown() override {
        // The queue outlives the fixture, so work left behind would point to nodes that are about
        // to be destroyed and would show up in the next test.
        for (auto& node : nodes) queue.RemoveNode(node.get());
        EXPECT_EQ(queue.CountPending(), 0);
        DisposeCoThreads();
    }

    BoxObject* NewNode() {
        // The nodes are held by pointer, so their addresses stay the same when the vector grows;
        // records and the queue refer to them by address.
        nodes.push_back(std::make_unique<BoxObject>());
        return nodes.back().get();
    }

    /// The program thread yields until `done` answers true (a bounded number of times).
    void YieldUntil(const std::function<bool()>& done, const char* what) {
        // Yielding is what lets the preparation thread run. The limit of 1000 turns a thread that
        // hangs into a failed test instead of an endless one.
        for (int i = 0; i < 1000 && !done(); ++i) CoYield(0);
        EXPECT_TRUE(done()) << what;
    }
    void YieldUntilThreadEnds() {
        YieldUntil([&] { return !CoThreadExists(queue.GetThreadId()); }, "the thread ends");
    }

    TPreparationQueue& queue = GetPreparationQueue();
    std::vector<std::unique_ptr<BoxObject>> nodes;
    MessageRecorder messages;
};

// Keeps the order of the messages and any repetition, so a node with two prepared records appears
// twice.
std::vector<void*> FinishedNodes(const MessageRecorder& messages) {
    std::vector<void*> nodes;
    for (const MessageRecorder::Message& m : messages.messages)
        if (m.code == ChangeMessage::kPreparedRecordFinished) nodes.push_back(m.data);
    return nodes;
}

// ------------------------------------------------------------------------------------------------
// Queueing
// ------------------------------------------------------------------------------------------------

TEST_F(PreparationQueue, EqualRequestIsQueuedOnce) {
    struct Case {
        const char* what;
        std::function<void(TNodeRecord&)> change;
        int32_t pending;
    };
    // Two requests are the same if node, client, width, height and explicitRange agree. A
    // different uMaximum counts only when the range is explicit, which is why the second case
    // still gives 1 pending record.
    const Case kCases[] = {
        {"the same request", [](TNodeRecord&) {}, 1},
        {"another range, none explicit", [](TNodeRecord& r) { r.uMaximum = 0.5f; }, 1},
        {"another client", [](TNodeRecord& r) { r.clientIndex = 1; }, 2},
        {"another width", [](TNodeRecord& r) { r.width = 64; }, 2},
        {"another height", [](TNodeRecord& r) { r.height = 16; }, 2},
        {"an explicit range", [](TNodeRecord& r) { r.explicitRange = 1; }, 2},
        {"another node", [&](TNodeRecord& r) { r.node = NewNode(); }, 2},
    };
    BoxObject* node = NewNode();
    for (const Case& c : kCases) {
        TNodeRecord first = Request(node), second = Request(node);
        c.change(second);
        queue.Enqueue(&first);
        queue.Enqueue(&second);
        // Both records are still there to be counted, because the thread gets no time before the
        // yield below, which also drains the queue for the next case.
        EXPECT_EQ(queue.CountPending(), c.pending) << c.what;
        YieldUntilThreadEnds();
        EXPECT_EQ(queue.CountPending(), 0) << c.what;
    }
    // Equal explicit ranges are one request; different ones are two.
    TNodeRecord a = Request(node), b = Request(node), c = Request(node);
    // a and b keep the same range and count as one request; c differs in uMaximum, which matters
    // now that the ranges are explicit, and raises the count to 2.
    a.explicitRange = b.explicitRange = c.explicitRange = 1;
    c.uMaximum = 0.5f;
    queue.Enqueue(&a);
    queue.Enqueue(&b);
    EXPECT_EQ(queue.CountPending(), 1);
    queue.Enqueue(&c);
    EXPECT_EQ(queue.CountPending(), 2);
    YieldUntilThreadEnds();
}

TEST_F(PreparationQueue, ThreadPreparesTheOldestFirstAndEndsWhenNoneIsLeft) {
    QueueResources resources;
    BoxObject *n1 = NewNode(), *n2 = NewNode(), *n3 = NewNode();
    TNodeRecord r1 = Request(n1), r2 = Request(n2), r3 = Request(n3);
    queue.Enqueue(&r1);
    queue.Enqueue(&r2);
    const int32_t thread = queue.GetThreadId();
    ASSERT_TRUE(CoThreadExists(thread));
    EXPECT_STREQ(GetCoThreadManager()->FindById(thread)->Name(), "Preparing");
    queue.Enqueue(&r3);
    EXPECT_EQ(queue.GetThreadId(), thread); // one thread serves them all
    // The newest record is at position 1, while the messages below come in the order n1, n2, n3,
    // so the thread takes its work from the other end.
    EXPECT_EQ(queue.GetPendingRecord(1), &r3);
    EXPECT_TRUE(FinishedNodes(messages).empty()); // nothing happens until the program yields

    YieldUntilThreadEnds();
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{n1, n2, n3}));
    // An id of 0 means that no thread exists, so the next Enqueue starts a new one.
    EXPECT_EQ(queue.GetThreadId(), 0);
    EXPECT_EQ(queue.GetCurrentRecord(), nullptr);
}

TEST_F(PreparationQueue, RecordWithoutBackgroundIsPreparedAtOnce) {
    BoxObject* node = NewNode();
    // With background 0 the record is prepared inside Enqueue: the message is there without a
    // yield, and no thread is started.
    TNodeRecord record = Request(node, 0, 0);
    queue.Enqueue(&record);
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{node}));
    EXPECT_EQ(queue.CountPending(), 0);
    EXPECT_EQ(queue.GetThreadId(), 0);
}

TEST_F(PreparationQueue, BackgroundWorkWaitsWhileTheApplicationIsModal) {
    QueueApplication application;
    application.modal = true;
    BoxObject* node = NewNode();
    TNodeRecord record = Request(node);
    queue.Enqueue(&record);
    // The thread keeps asking whether the application is modal and gives the processor back
    // between questions, so asks rises while nothing is finished. Clearing modal is enough to let
    // it go on.
    for (int i = 0; i < 5; ++i) CoYield(0);
    EXPECT_GT(application.asks, 1); // the thread runs, and waits
    EXPECT_TRUE(FinishedNodes(messages).empty());
    application.modal = false;
    YieldUntilThreadEnds();
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{node}));
}

// ------------------------------------------------------------------------------------------------
// Removing a node's work
// ------------------------------------------------------------------------------------------------

TEST_F(PreparationQueue, RemovingTheNodeBeingPreparedCancelsItAndRestartsForTheRest) {
    // The first question lets the record in; the second, after it is prepared, holds it as the
    // current record while the application is modal.
    QueueApplication application;
    application.modal = true;
    application.openAsks = 1;
    BoxObject *removed = NewNode(), *kept = NewNode();
    // sameNode has another client, so it is not taken for a repeat of current. The removed node
    // thus has one record being prepared and one still waiting, and both must be cancelled.
    TNodeRecord current = Request(removed, 0), other = Request(kept, 0), sameNode = Request(removed, 1);
    queue.Enqueue(&current);
    queue.Enqueue(&other);
    queue.Enqueue(&sameNode);
    const int32_t first = queue.GetThreadId();
    YieldUntil([&] { return queue.GetCurrentRecord() == &current; }, "the record becomes current");

    // Taking away the current record ends the thread that was working on it. As other is still
    // waiting, a new thread with another id is started for it.
    queue.RemoveNode(removed);
    EXPECT_EQ(current.state, kRecordCancelled);
    EXPECT_EQ(sameNode.state, kRecordCancelled);
    EXPECT_EQ(queue.GetCurrentRecord(), nullptr);
    EXPECT_FALSE(CoThreadExists(first));
    ASSERT_EQ(queue.CountPending(), 1);
    EXPECT_EQ(queue.GetPendingRecord(1), &other);
    EXPECT_TRUE(CoThreadExists(queue.GetThreadId()));
    EXPECT_NE(queue.GetThreadId(), first);

    application.modal = false;
    YieldUntilThreadEnds();
    // The removed node sends no finished message, although its record had already been prepared
    // and was only held back by the modal state.
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{kept}));
    EXPECT_EQ(other.state, kRecordReady);
}

TEST_F(PreparationQueue, RemovingANodeWithoutWorkLeavesTheThreadRunning) {
    BoxObject *busy = NewNode(), *idle = NewNode();
    TNodeRecord record = Request(busy);
    queue.Enqueue(&record);
    const int32_t thread = queue.GetThreadId();
    // The thread is ended only when its current record belongs to the node; here it must go on
    // with the same id.
    queue.RemoveNode(idle);
    EXPECT_EQ(queue.GetThreadId(), thread);
    EXPECT_TRUE(CoThreadExists(thread));
    YieldUntilThreadEnds();
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{busy}));
}

TEST_F(PreparationQueue, FailingRecordDoesNotHoldUpTheOthers) {
    BoxObject *failing = NewNode(), *next = NewNode();
    FailingReceiver receiver(failing);
    TNodeRecord bad = Request(failing), good = Request(next);
    queue.Enqueue(&bad);
    queue.Enqueue(&good);
    // The failure is caught for the one record: it is marked as failed and leaves the queue, and
    // the same run goes on to the next.
    YieldUntilThreadEnds();
    EXPECT_EQ(receiver.finished, (std::vector<TSceneNode*>{next}));
    EXPECT_EQ(bad.failed, 1);
    EXPECT_EQ(queue.CountPending(), 0);
}

// ------------------------------------------------------------------------------------------------
// Short memory
// ------------------------------------------------------------------------------------------------

TEST_F(PreparationQueue, ShortMemoryStopsTheThreadWithOneNoticeUntilARecordIsPrepared) {
    QueueResources resources;
    QueueApplication application;
    TAlertRecorder alerts;
    BoxObject* node = NewNode();
    // Different clients keep these two requests of one node apart, so both stay in the queue.
    TNodeRecord first = Request(node, 0), second = Request(node, 1);
    {
        ShortMemory shortMemory;
        queue.Enqueue(&first);
        YieldUntilThreadEnds();
        queue.Enqueue(&second); // starts the thread again: still short, no second notice
        YieldUntilThreadEnds();
        EXPECT_EQ(queue.CountPending(), 2); // the records stay queued
        EXPECT_TRUE(FinishedNodes(messages).empty());
        // The thread ran twice without memory but posted a single command. The notice goes through
        // the application's command list, so the alert appears only once RunPosted performs it.
        ASSERT_EQ(application.posted.size(), 1u);
        application.RunPosted();
        EXPECT_EQ(alerts.IdsAndFirstTexts(),
                  (std::vector<std::pair<int16_t, std::string>>{{187, "Memory is short"}}));
    }
    // The end of the shortage does not restart the thread by itself; it takes this call or another
    // Enqueue. Both waiting records are then prepared, which gives the same node twice.
    queue.StartPreparationThread();
    YieldUntilThreadEnds();
    EXPECT_EQ(FinishedNodes(messages), (std::vector<void*>{node, node}));

    // After a record was prepared, short memory is told again.
    ShortMemory shortMemory;
    TNodeRecord third = Request(node, 2);
    queue.Enqueue(&third);
    YieldUntilThreadEnds();
    // RunPosted emptied the list before, so this one command is a new notice; the records prepared
    // in between made the queue ready to tell again.
    EXPECT_EQ(application.posted.size(), 1u);
    // The third record is still waiting and lives on this test's stack, so it has to leave the
    // queue before the test returns.
    queue.RemoveNode(node);
}

// Does not use the fixture, so the cooperative threads are not set up. Enqueue then keeps the
// record without starting a thread, and RemoveNode can still cancel it.
TEST(PreparationQueueWithoutThreads, RecordsWaitUntilThreadsExist) {
    BoxObject node;
    TNodeRecord record = Request(&node);
    TPreparationQueue& queue = GetPreparationQueue();
    queue.Enqueue(&record);
    EXPECT_EQ(queue.CountPending(), 1);
    EXPECT_EQ(queue.GetThreadId(), 0);
    queue.RemoveNode(&node);
    EXPECT_EQ(record.state, kRecordCancelled);
    EXPECT_EQ(queue.CountPending(), 0);
}

} // namespace

}  // namespace TPreparationQueueTestFile
