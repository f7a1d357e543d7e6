/*
 * Checks the queue of posted events: which event leaves next, what happens to one that repeats,
 * and how events are searched, removed and freed. The tests post named events, take them out again
 * and compare names or addresses with the expected order. A lower priority number leaves first,
 * and events of equal priority leave in posting order. Taking a repeating event puts it back
 * behind its equals, so it stays in the queue. Many of the events are locals or live in a deque,
 * so taking or removing them must not delete them.
 */
#include "framework/KEventQueue.h"

#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace KEventQueueTestFile {

namespace {

// A posted event named for the test; counts its deletions.
class TNamedEvent : public KPostedEvent {
public:
    // The event number 1000 is the one HasEvent is asked for further down. A null counter means
    // that the test does not count deletions.
    TNamedEvent(std::string name, int32_t priority, bool repeats = false, bool freed = true,
                int* deleted = nullptr)
        : KPostedEvent(1000, nullptr, nullptr), fName(std::move(name)), fRepeats(repeats), fFreed(freed),
          fDeleted(deleted) {
        // The priority has to be set before the event is posted, because Insert chooses the place
        // by it.
        SetPriority(priority);
    }
    ~TNamedEvent() override {
        if (fDeleted) ++*fDeleted;
    }
    // TakeNext puts the event back into the queue when this is true.
    bool Repeats() override { return fRepeats; }
    // FreeAll deletes the event when this is true, so an event on the stack that meets FreeAll has
    // to answer false.
    bool IsFreedWhenDone() override { return fFreed; }
    const std::string& Name() const { return fName; }

private:
    std::string fName;
    bool fRepeats, fFreed;
    // Not owned. The counter must outlive the event, since the destructor writes to it.
    int* fDeleted;
};

// The cast holds because the tests that call this post nothing but TNamedEvent objects. An empty
// queue gives "(none)", so a missing event shows up as a wrong name and not as a crash.
std::string TakeName(KEventQueue& queue) {
    KPostedEvent* event = queue.TakeNext();
    return event ? static_cast<TNamedEvent*>(event)->Name() : "(none)";
}

} // namespace

TEST(KEventQueue, LowerPriorityFirstAndPostingOrderAmongEquals) {
    struct Case {
        std::vector<std::pair<const char*, int32_t>> posted;
        std::vector<std::string> taken;
    };
    // In the first row b leaves first with 10, then a and c, both 64, in the order they were
    // posted, and d last with 95.
    const Case kCases[] = {
        {{{"a", 64}, {"b", 10}, {"c", 64}, {"d", 95}}, {"b", "a", "c", "d"}},
        {{{"a", 95}, {"b", 95}, {"c", 0}}, {"c", "a", "b"}},
        {{{"a", 64}, {"b", 63}, {"c", 65}, {"d", 64}}, {"b", "a", "d", "c"}},
    };
    for (const Case& c : kCases) {
        KEventQueue queue;
        std::deque<TNamedEvent> events; // stays in place while it grows
        for (const auto& [name, priority] : c.posted) queue.Insert(&events.emplace_back(name, priority));
        // None of these events repeats, so every take lowers the count and the loop ends.
        std::vector<std::string> taken;
        while (queue.Count() > 0) taken.push_back(TakeName(queue));
        EXPECT_EQ(c.taken, taken);
    }
}

TEST(KEventQueue, RepeatingEventGoesBackBehindItsEquals) {
    // The poll command repeats at 95: an event of 95 posted now runs after its next run, one of
    // 64 before it.
    KEventQueue queue;
    // It repeats and is not freed when done, as it is a local that the queue must leave alone.
    TNamedEvent poll("poll", 95, true, false);
    TNamedEvent late("late", 95), early("early", 64);
    queue.Insert(&poll);
    queue.Insert(&late);
    queue.Insert(&early);
    // The event of 64 passes both events of 95. Then poll runs and goes back behind late, so late
    // comes next and poll after it. From there on poll is alone and comes out at every take.
    EXPECT_EQ("early", TakeName(queue));
    EXPECT_EQ("poll", TakeName(queue));
    EXPECT_EQ("late", TakeName(queue));
    EXPECT_EQ("poll", TakeName(queue));
    EXPECT_EQ(1, queue.Count()); // the poll command stays
    EXPECT_EQ("poll", TakeName(queue));
}

TEST(KEventQueue, TakeFromEmptyQueueAnswersNull) {
    KEventQueue queue;
    EXPECT_EQ(nullptr, queue.TakeNext());
}

#ifdef NDEBUG
// With assertions compiled out Insert accepts the event of 96. After each run poll goes back at
// 95, which is still ahead of 96, so ten takes in a row answer poll.
TEST(KEventQueue, EventAboveNinetyFiveNeverPassesThePollCommand) {
    KEventQueue queue;
    TNamedEvent poll("poll", 95, true, false);
    TNamedEvent starved("starved", 96);
    queue.Insert(&poll);
    queue.Insert(&starved);
    for (int i = 0; i < 10; ++i) EXPECT_EQ("poll", TakeName(queue));
}
#else
// With assertions on, Insert stops the program before such an event can get into the queue. The
// text is matched against what the dying process prints.
TEST(KEventQueueDeathTest, PostingAboveNinetyFiveIsAnError) {
    KEventQueue queue;
    TNamedEvent starved("starved", 96);
    EXPECT_DEATH(queue.Insert(&starved), "priority 95");
}
#endif

TEST(KEventQueue, RemoveIfHandsOverTheRemovedEvents) {
    KEventQueue queue;
    TNamedEvent a("a", 64), b("b", 64), c("c", 10);
    for (TNamedEvent* e : {&a, &b, &c}) queue.Insert(e);
    // The lambdas capture nothing, so that they can be passed as plain functions; a static vector
    // is still within their reach. It is cleared because it would keep its names if the test ran
    // twice in one process.
    static std::vector<std::string> removed;
    removed.clear();
    queue.RemoveIf([](KPostedEvent* e, void*) { return static_cast<TNamedEvent*>(e)->Name() != "b"; },
                   nullptr, [](KPostedEvent* e) { removed.push_back(static_cast<TNamedEvent*>(e)->Name()); });
    // The removed events arrive in queue order and not in posting order: c with 10 comes before a
    // with 64.
    EXPECT_EQ((std::vector<std::string>{"c", "a"}), removed);
    ASSERT_EQ(1, queue.Count());
    // Positions in the queue count from 1.
    EXPECT_EQ(&b, queue.At(1));
}

TEST(KEventQueue, HasEventMatchesNumberAndSystemEventType) {
    KEventQueue queue;
    TNamedEvent named("n", 64);
    KEvent menuSetup(nullptr);
    menuSetup.fType = kMenuSetupEvent;
    queue.Insert(&named);
    queue.Insert(&menuSetup);
    EXPECT_TRUE(queue.HasEvent(1000, 0));
    EXPECT_TRUE(queue.HasEvent(kSystemEventNumber, kMenuSetupEvent));
    // A type of 0 matches a system event of whatever type. The next check shows that any other
    // type has to be equal.
    EXPECT_TRUE(queue.HasEvent(kSystemEventNumber, 0));
    EXPECT_FALSE(queue.HasEvent(kSystemEventNumber, kCursorUpdateEvent));
    EXPECT_FALSE(queue.HasEvent(999, 0));
    // Empties the queue while its two local events still exist.
    queue.RemoveIf([](KPostedEvent*, void*) { return true; }, nullptr);
}

TEST(KEventQueue, FreeAllDeletesOnlyEventsFreedWhenDone) {
    int deleted = 0;
    KEventQueue queue;
    TNamedEvent kept("kept", 95, true, false, &deleted);
    queue.Insert(new TNamedEvent("a", 64, false, true, &deleted));
    queue.Insert(&kept);
    queue.Insert(new TNamedEvent("b", 10, false, true, &deleted));
    int keptCount = 0;
    // The function passed to FreeAll captures nothing, so it reaches the local count through this
    // static pointer, which is set anew on each run.
    static int* keptCounter;
    keptCounter = &keptCount;
    queue.FreeAll([](KPostedEvent*) { ++*keptCounter; });
    // The two events made with new are deleted by FreeAll. The kept one is handed to the function
    // instead and leaves the queue alive; it adds to the counter later, when the test ends.
    EXPECT_EQ(2, deleted);
    EXPECT_EQ(1, keptCount);
    EXPECT_EQ(0, queue.Count());
}

TEST(KEventQueue, LongRunsOfPostingAndTakingKeepTheOrder) {
    // Against a plain ordered list: many takes and posts interleaved, a repeating event among them.
    KEventQueue queue;
    std::deque<TNamedEvent> events;
    std::vector<TNamedEvent*> model;
    // Posts to the queue and to the model alike. The model walks past all entries of a lower or
    // equal priority, which puts the new event behind its equals.
    auto post = [&](int32_t priority, bool repeats) {
        TNamedEvent* event = &events.emplace_back(std::to_string(events.size()), priority, repeats, false);
        queue.Insert(event);
        auto at = model.begin();
        while (at != model.end() && (*at)->GetPriority() <= priority) ++at;
        model.insert(at, event);
    };
    // Takes from both sides and compares addresses, not just priorities, so a swap among equals is
    // noticed. A repeating event then goes back into the model by the same rule as a new one.
    auto take = [&] {
        KPostedEvent* taken = queue.TakeNext();
        ASSERT_FALSE(model.empty());
        TNamedEvent* expected = model.front();
        model.erase(model.begin());
        ASSERT_EQ(expected, taken) << expected->Name();
        if (expected->Repeats()) {
            auto at = model.begin();
            while (at != model.end() && (*at)->GetPriority() <= expected->GetPriority()) ++at;
            model.insert(at, expected);
        }
    };
    const int32_t kPriorities[] = {64, 10, 64, 95, 0, 64, 30};
    // This event never leaves for good, so the last loop stops at a count of one; waiting for an
    // empty queue would never end.
    post(95, true);
    // A round posts 40 events and takes 35, so the queue grows by at least five a round and the
    // order is tested at growing lengths. The round number shifts the pattern of priorities.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 40; ++i) post(kPriorities[(round + i) % 7], false);
        for (int i = 0; i < 35; ++i) take();
        ASSERT_EQ(static_cast<int32_t>(model.size()), queue.Count());
    }
    while (!model.empty() && queue.Count() > 1) take();
}

}  // namespace KEventQueueTestFile
