// Tests of the thread pool of a frame: thread numbers, the first failure of the workers and the
// status icons.
#include "rendering/TRenderThreadPool.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/OSThreadingScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace TRenderThreadPoolTestFile {

namespace {

TEST(TRenderThreadPool, EveryThreadKeepsTheNumberItTookFirst) {
    OSThreadingScope threading("4");
    TRenderThreadPool pool(0, 3);
    struct Numbers {
        TRenderThreadPool& pool;
        // The threads share this record, but each writes to a slot of its own, so the arrays need
        // no lock.
        int32_t first[3] = {}, second[3] = {};
        std::atomic<int> next{0};
    } numbers{pool};
    for (int i = 0; i < 3; ++i)
        StartOSThread(
            0,
            [](OSThreadId, void* data) {
                auto& n = *static_cast<Numbers*>(data);
                // The atomic step gives every thread a different slot, which need not match its
                // thread number.
                const int slot = n.next++;
                n.first[slot] = n.pool.GetThreadIndex();
                n.second[slot] = n.pool.GetThreadIndex();
            },
            &numbers, &pool.GetMailbox());
    // The main thread has to serve the mailbox while the workers run, since they may wait for its
    // reply. A null call announces the end of a thread, and three of them end the loop.
    for (int ended = 0; ended < 3;) {
        TMainThreadCall* call = nullptr;
        if (!pool.GetMailbox().Receive(call)) continue;
        pool.GetMailbox().Reply(call ? call->Perform(TMainThreadCall::Marshal::No) : 0);
        ended += call == nullptr;
    }
    std::vector<int32_t> taken(numbers.first, numbers.first + 3);
    // The order in which threads get their numbers is open, so they are sorted. Workers count from
    // 1.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<int32_t>{1, 2, 3}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(numbers.second[i], numbers.first[i]);
}

TEST(TRenderThreadPool, OnlyTheFirstFailureIsKept) {
    OSThreadingScope threading("2");
    TRenderThreadPool pool(0, 2);
    int16_t number = 0;
    int32_t message = 0;
    EXPECT_FALSE(pool.GetFirstFailure(number, message));
    pool.SetFirstFailure(77, 5);
    // The second failure is dropped whole: neither its number nor its message replaces 77 and 5.
    pool.SetFirstFailure(-108, 0);
    ASSERT_TRUE(pool.GetFirstFailure(number, message));
    EXPECT_EQ(number, 77);
    EXPECT_EQ(message, 5);
}

TEST(TRenderThreadPool, TheProgramHasAnIconForEachOfEightThreads) {
    component_test::TProgramResources resources(TESSERA_DTA_PATH);
    for (int16_t id = kFirstThreadIconId; id < kFirstThreadIconId + kMaxRenderThreads; ++id) {
        KResourceRef icon = GetResource('icl8', id);
        ASSERT_TRUE(icon) << id;
        // An icon has 32 x 32 pixels at one byte each, so 1024 bytes.
        EXPECT_EQ(icon->GetSize(), 32 * 32) << id;
    }
    // Without pixel maps to read them into, the threads render without icons.
    OSThreadingScope threading("8");
    TRenderThreadPool pool(0, 12);
    // The numbers run past the eight icons up to 12, so asking beyond the last icon has to give
    // null too.
    for (int32_t index = 1; index <= 12; ++index) EXPECT_EQ(pool.GetIcon(index), nullptr) << index;
}

} // namespace

}  // namespace TRenderThreadPoolTestFile
