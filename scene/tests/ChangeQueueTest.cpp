/*
 * Checks how TChangeNotificationQueue delivers change messages: at once while no hold is open,
 * otherwise in posting order when the last hold is released, followed by a single window refresh.
 * The fixture registers a recording Sink as the program-wide broadcast target and a Probe as the
 * rendering probe, so a test posts to a queue of its own and compares the recorded deliveries with
 * an expected list. Both hooks are shared by the whole program, which is why the fixture hands the
 * previous ones back. Further cases cover discarding releases, suspended live updates, and
 * receivers that post, hold or fail in the middle of a flush.
 */
#include "scene/ChangeQueue.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace ChangeQueueTestFile {

namespace {

// Scenes are opaque to the queue; any distinct addresses serve.
char gSceneBytes[3];
// Valid for i from 0 to 2. No TScene lives at the address, so the result may be compared and
// printed but not dereferenced.
TScene* Scene(int i) {
    return reinterpret_cast<TScene*>(&gSceneBytes[i]);
}
// Eight elements because the tests use Node(0) to Node(7); a larger index would leave the array.
int gNodeBytes[8];
void* Node(int i) {
    return &gNodeBytes[i];
}

/// One call the document manager received.
struct Delivery {
    // Message entries come from Broadcast, Refresh entries from RefreshSelectionWindows. Keeping
    // both kinds in one list lets a test check that the refresh follows the messages.
    enum Kind { Message, Refresh } kind;
    // A Refresh entry leaves sender, message and data at null and 0, so two such entries differ in
    // nothing but their refresh flag.
    TScene* sender = nullptr;
    uint32_t message = 0;
    void* data = nullptr;
    WindowRefresh refresh = WindowRefresh::No;

    // Compares all fields, so one comparison of two vectors checks order, senders, messages, data
    // pointers and refresh flags together.
    friend bool operator==(const Delivery&, const Delivery&) = default;
    // GoogleTest prints through this operator when an expectation on deliveries fails; without it
    // the report would show raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Delivery& d) {
        const char* refresh = d.refresh == WindowRefresh::Yes ? "refresh" : "no refresh";
        if (d.kind == Refresh) return out << "windows (" << refresh << ")";
        return out << "message " << d.message << " from " << static_cast<void*>(d.sender) << " about "
                   << d.data << " (" << refresh << ")";
    }
};

// The default No fits a message that was held: its refresh comes separately at the end of the
// flush. A message passed at once carries Yes, and the tests write that out.
Delivery Passed(TScene* sender, uint32_t message, void* data, WindowRefresh refresh = WindowRefresh::No) {
    return {Delivery::Message, sender, message, data, refresh};
}
// Yes is the refresh that ends a flush while live updates are on; No is what arrives when they are
// suspended.
Delivery WindowsRefreshed(WindowRefresh refresh = WindowRefresh::Yes) {
    return {Delivery::Refresh, nullptr, 0, nullptr, refresh};
}

/// Stands where the document manager will: records what it is handed.
class Sink : public KChangeBroadcastTarget {
public:
    // Records before it calls the hook. A post made inside the hook therefore lands behind the
    // message that caused it, and a delivery whose receiver fails is still counted.
    void Broadcast(TScene* sender, uint32_t message, void* data, WindowRefresh refresh) override {
        // A local copy, because the hook may post again and so grow the vector; a reference to its
        // last element could then dangle.
        const Delivery delivery = Passed(sender, message, data, refresh);
        deliveries.push_back(delivery);
        if (onMessage) onMessage(delivery);
    }
    // Does not call onMessage, so a refresh cannot set off a test's receiver.
    void RefreshSelectionWindows(WindowRefresh refresh) override {
        deliveries.push_back(WindowsRefreshed(refresh));
    }

    std::vector<Delivery> deliveries;
    // Empty by default, which means no reaction. Once set, it also runs for messages that the hook
    // itself causes, so a hook that posts needs a condition that ends the recursion.
    std::function<void(const Delivery&)> onMessage;
};

/// Stands where the render sessions will: the scenes listed are rendering.
class Probe : public KRenderingProbe {
public:
    // Notes the question before answering, so that a test can also check which scenes the queue
    // never asked about.
    bool IsRendering(TScene* scene) override {
        asked.push_back(scene);
        return rendering.count(scene) != 0;
    }
    std::set<TScene*> rendering;
    std::vector<TScene*> asked;
};

class ChangeQueueTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so sink and probe exist before their addresses
    // are registered. Moving the two private pointers above them would register objects that are
    // not yet constructed.
    ChangeQueueTest()
        : fPreviousTarget(SetChangeBroadcastTarget(&sink)), fPreviousProbe(SetRenderingProbe(&probe)) {}
    // The destructor body runs before the members are destroyed, so the hooks stop pointing at
    // sink and probe while both are still alive.
    ~ChangeQueueTest() override {
        SetChangeBroadcastTarget(fPreviousTarget);
        SetRenderingProbe(fPreviousProbe);
    }

    Sink sink;
    Probe probe;
    TChangeNotificationQueue queue;

private:
    KChangeBroadcastTarget* fPreviousTarget;
    KRenderingProbe* fPreviousProbe;
};

using ChangeMessage::kNodeEntered;
using ChangeMessage::kNodeGeometryChanged;
using ChangeMessage::kNodeNameChanged;

} // namespace

// With no hold open the message itself carries the refresh flag, and no separate refresh delivery
// follows.
TEST_F(ChangeQueueTest, PostWithoutHoldPassesAtOnce) {
    EXPECT_TRUE(queue.Post(Scene(0), kNodeNameChanged, Node(1)));
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeNameChanged, Node(1), WindowRefresh::Yes)}));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

// Three posts give four deliveries: the messages, each marked as needing no refresh of its own,
// and then one refresh for them all. The null sender and null data show that a message need not
// belong to a scene.
TEST_F(ChangeQueueTest, HeldMessagesPassAtTheReleaseInOrderThenOneRefresh) {
    queue.Hold();
    EXPECT_TRUE(queue.Post(Scene(0), kNodeEntered, Node(1)));
    EXPECT_TRUE(queue.Post(Scene(1), kNodeGeometryChanged, Node(2)));
    EXPECT_TRUE(queue.Post(nullptr, ChangeMessage::kFloatingWindowShown, nullptr));
    EXPECT_TRUE(sink.deliveries.empty());
    EXPECT_EQ(queue.GetQueuedCount(), 3);

    queue.Release();
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{
                  Passed(Scene(0), kNodeEntered, Node(1)), Passed(Scene(1), kNodeGeometryChanged, Node(2)),
                  Passed(nullptr, ChangeMessage::kFloatingWindowShown, nullptr), WindowsRefreshed()}));
    EXPECT_EQ(queue.GetNesting(), 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

TEST_F(ChangeQueueTest, TwoHoldsNeedTwoReleases) {
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(1));
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(2));
    queue.Post(Scene(0), kNodeEntered, Node(1)); // the same message again is not merged
    // Nesting falls from 2 to 1, which passes nothing; the release that reaches 0 passes all three
    // messages.
    queue.Release();
    EXPECT_TRUE(sink.deliveries.empty());
    EXPECT_EQ(queue.GetNesting(), 1);

    queue.Release();
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeEntered, Node(1)),
                                     Passed(Scene(0), kNodeEntered, Node(2)),
                                     Passed(Scene(0), kNodeEntered, Node(1)), WindowsRefreshed()}));
}

// The refresh belongs to the end of the outermost hold and does not depend on whether messages
// were waiting.
TEST_F(ChangeQueueTest, ReleaseWithNothingQueuedStillRefreshesOnce) {
    queue.Hold();
    queue.Release();
    EXPECT_EQ(sink.deliveries, (std::vector<Delivery>{WindowsRefreshed()}));
}

// A release that matches no hold gives no refresh either, unlike the empty hold in the test above.
TEST_F(ChangeQueueTest, ReleasesWithoutHoldDoNothing) {
    queue.Release();
    queue.ReleaseDiscarding();
    EXPECT_EQ(queue.GetNesting(), 0); // never below 0
    EXPECT_TRUE(sink.deliveries.empty());
    queue.Post(Scene(0), kNodeEntered, Node(1)); // still passes at once
    EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(ChangeQueueTest, DiscardingReleaseDropsTheOuterHoldsMessagesToo) {
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(1));
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(2));
    // Empties the whole queue, including Node(1) posted under the outer hold, yet closes just the
    // inner hold. Node(3), posted next, is therefore still held until the last release.
    queue.ReleaseDiscarding();
    EXPECT_EQ(queue.GetNesting(), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(sink.deliveries.empty());

    queue.Post(Scene(0), kNodeEntered, Node(3));
    queue.Release();
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeEntered, Node(3)), WindowsRefreshed()}));
}

// Differs from Release in the refresh as well: reaching nesting 0 by discarding sends none.
TEST_F(ChangeQueueTest, DiscardingTheOnlyHoldPassesNothingAndRefreshesNothing) {
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(1));
    queue.ReleaseDiscarding();
    EXPECT_EQ(queue.GetNesting(), 0);
    EXPECT_TRUE(sink.deliveries.empty());
}

TEST_F(ChangeQueueTest, MessagesAboutARenderingSceneAreDropped) {
    probe.rendering = {Scene(1)};
    struct Case {
        TScene* sender;
        bool passes;
    };
    const Case kCases[] = {{Scene(0), true}, {Scene(1), false}, {nullptr, true}};
    for (bool held : {false, true}) {
        for (const Case& c : kCases) {
            sink.deliveries.clear();
            if (held) queue.Hold();
            // Post reports at once whether the message was accepted, so a message about a
            // rendering scene is refused at posting time even under a hold.
            EXPECT_EQ(queue.Post(c.sender, kNodeGeometryChanged, Node(0)), c.passes);
            if (held) queue.Release();
            // For example, a held message from Scene(0) gives 1 + 1 = 2 deliveries, while a held
            // one from the rendering Scene(1) gives 0 + 1 = 1, the refresh alone.
            const size_t expected = (c.passes ? 1u : 0u) + (held ? 1u : 0u);
            EXPECT_EQ(sink.deliveries.size(), expected)
                << "sender " << static_cast<void*>(c.sender) << (held ? " held" : "");
        }
    }
    // A message without sender is never tested for rendering.
    EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(), nullptr), 0);
}

TEST_F(ChangeQueueTest, WithoutProbeNoSceneIsRenderingAndWithoutTargetMessagesEndHere) {
    SetRenderingProbe(nullptr);
    EXPECT_TRUE(queue.Post(Scene(1), kNodeEntered, Node(0)));
    EXPECT_EQ(sink.deliveries.size(), 1u);

    // Without a target Post still answers true and a release still empties the queue, so the
    // sink's count stays at the 1 delivery from before.
    SetChangeBroadcastTarget(nullptr);
    EXPECT_TRUE(queue.Post(Scene(1), kNodeEntered, Node(0)));
    queue.Hold();
    queue.Post(Scene(1), kNodeEntered, Node(0));
    queue.Release();
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(ChangeQueueTest, WithoutLiveUpdatesNothingRefreshesTheWindows) {
    {
        // The inner braces bound the suspension. Inside them the direct message and the flush's
        // closing refresh both carry No; the refresh call is still made. Node(3), posted after the
        // block, carries Yes again.
        TLiveUpdateSuspension reading(queue);
        EXPECT_FALSE(queue.IsLiveUpdate());
        queue.Post(Scene(0), kNodeEntered, Node(1));
        queue.Hold();
        queue.Post(Scene(0), kNodeEntered, Node(2));
        queue.Release();
    }
    EXPECT_TRUE(queue.IsLiveUpdate());
    queue.Post(Scene(0), kNodeEntered, Node(3));
    EXPECT_EQ(
        sink.deliveries,
        (std::vector<Delivery>{Passed(Scene(0), kNodeEntered, Node(1)),
                               Passed(Scene(0), kNodeEntered, Node(2)), WindowsRefreshed(WindowRefresh::No),
                               Passed(Scene(0), kNodeEntered, Node(3), WindowRefresh::Yes)}));
}

// The setting must come back when a failure leaves the block, and what comes back must be the
// saved value rather than simply on.
TEST_F(ChangeQueueTest, LiveUpdateSuspensionRestoresThePreviousSettingOnFailure) {
    EXPECT_FAILURE(
        {
            TLiveUpdateSuspension reading(queue);
            Failure(-39);
        },
        -39);
    EXPECT_TRUE(queue.IsLiveUpdate());

    queue.SetLiveUpdate(false);
    { TLiveUpdateSuspension nested(queue); }
    EXPECT_FALSE(queue.IsLiveUpdate()); // an outer suspension is not ended by an inner one
}

// The queue already counts as open while it flushes. A post from a receiver is thus delivered
// inside the delivery that caused it, ahead of the next flushed message.
TEST_F(ChangeQueueTest, ReceiversPostingDuringTheFlushPassAtOnce) {
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(1));
    queue.Post(Scene(0), kNodeEntered, Node(2));
    sink.onMessage = [&](const Delivery& d) {
        // The condition ends the recursion: the kNodeNameChanged post runs this hook again, and
        // without the test it would post for ever.
        if (d.message == kNodeEntered) queue.Post(Scene(0), kNodeNameChanged, d.data);
    };
    queue.Release();
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeEntered, Node(1)),
                                     Passed(Scene(0), kNodeNameChanged, Node(1), WindowRefresh::Yes),
                                     Passed(Scene(0), kNodeEntered, Node(2)),
                                     Passed(Scene(0), kNodeNameChanged, Node(2), WindowRefresh::Yes),
                                     WindowsRefreshed()}));
}

// New posts must stay apart from the batch being flushed: Node(2) and the closing refresh still go
// out although the receiver has opened a hold, and its Node(5) message waits.
TEST_F(ChangeQueueTest, AReceiversOwnHoldDuringTheFlushKeepsItsMessages) {
    queue.Hold();
    queue.Post(Scene(0), kNodeEntered, Node(1));
    queue.Post(Scene(0), kNodeEntered, Node(2));
    sink.onMessage = [&](const Delivery& d) {
        // Matching Node(1) makes the receiver hold once. Reacting to Node(2) as well would leave
        // the nesting at 2.
        if (d.message == kNodeEntered && d.data == Node(1)) {
            queue.Hold();
            queue.Post(Scene(0), kNodeNameChanged, Node(5));
        }
    };
    queue.Release();
    // The flushed messages all passed; the receiver's message waits for its own release.
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeEntered, Node(1)),
                                     Passed(Scene(0), kNodeEntered, Node(2)), WindowsRefreshed()}));
    EXPECT_EQ(queue.GetNesting(), 1);
    EXPECT_EQ(queue.GetQueuedCount(), 1);

    sink.deliveries.clear();
    sink.onMessage = nullptr;
    queue.Release();
    EXPECT_EQ(sink.deliveries,
              (std::vector<Delivery>{Passed(Scene(0), kNodeNameChanged, Node(5)), WindowsRefreshed()}));
}

TEST_F(ChangeQueueTest, AFailingReceiverLeavesTheQueueEmptyAndOpen) {
    queue.Hold();
    for (int i = 0; i < 3; ++i) queue.Post(Scene(0), kNodeEntered, Node(i));
    sink.onMessage = [&](const Delivery& d) {
        if (d.data == Node(1)) Failure(-108);
    };
    // Node(0) and Node(1) are recorded, the second just before its receiver fails. Node(2) is
    // given up, so nothing stale is delivered by a later post or release.
    EXPECT_FAILURE(queue.Release(), -108);
    EXPECT_EQ(sink.deliveries.size(), 2u); // up to the failing receiver; no refresh
    EXPECT_EQ(queue.GetNesting(), 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);

    sink.onMessage = nullptr;
    sink.deliveries.clear();
    queue.Post(Scene(0), kNodeEntered, Node(7));
    EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(ChangeQueueTest, ManyHeldMessagesKeepTheirOrder) {
    queue.Hold();
    // The message number differs for each i, so any swap or loss shows although scenes and nodes
    // repeat.
    for (uint32_t i = 0; i < 100; ++i) queue.Post(Scene(i % 2), 0x80000000u + i, Node(i % 8));
    queue.Release();
    // 100 messages and one refresh. This is an ASSERT because the loop below indexes the vector
    // and must not run past a shorter one.
    ASSERT_EQ(sink.deliveries.size(), 101u);
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(sink.deliveries[i], Passed(Scene(i % 2), 0x80000000u + i, Node(i % 8)));
}

// Uses no fixture. Its expectations hold as long as other tests in the same program leave the
// shared queue open, empty and live.
TEST(TChangeNotificationQueue, ProgramWideQueueStartsOpenWithLiveUpdates) {
    TChangeNotificationQueue& queue = GetChangeNotificationQueue();
    EXPECT_EQ(&queue, &GetChangeNotificationQueue());
    EXPECT_EQ(queue.GetNesting(), 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(queue.IsLiveUpdate());

    // Ends with the test, which turns live updates of the shared queue on again for whatever runs
    // next.
    TLiveUpdateSuspension reading; // the program-wide queue by default
    EXPECT_FALSE(queue.IsLiveUpdate());
}

}  // namespace ChangeQueueTestFile
