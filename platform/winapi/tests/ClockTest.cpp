// Tests of the stand-in's clock: virtual time, waits that run to the next due event, idle polls.
#include "platform/winapi/Clock.h"

#include "platform/winapi/RawInput.h"
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

namespace ClockTestFile {

namespace {

// Each test starts at 1000 ms. The clock, the scripted input and the timer source outlive a test,
// so TearDown puts them back.
class VirtualClock : public testing::Test {
protected:
    void SetUp() override {
        winapi::ClearRawEvents();
        winapi::UseVirtualClock(1000);
    }
    void TearDown() override {
        winapi::SetTimerDueSource(nullptr);
        winapi::ClearRawEvents();
        winapi::UseSystemClock();
    }
    static uint64_t TimerAt1500() { return 1500; }
};

TEST_F(VirtualClock, OnlyMovesWhenAdvanced) {
    EXPECT_EQ(1000u, winapi::Now());
    EXPECT_EQ(1000u, winapi::Now());
    winapi::AdvanceClock(5);
    EXPECT_EQ(1005u, winapi::Now());
    // 1003 is already past at 1005, so the call is ignored.
    winapi::AdvanceClockTo(1003);
    EXPECT_EQ(1005u, winapi::Now()) << "never backwards";
}

TEST_F(VirtualClock, WaitRunsToTheNextScriptedInputInsteadOfSleeping) {
    // The event is due at 1200, so the wait jumps 200 ms ahead and the event can then be taken.
    winapi::PostRawEvent(winapi::RawEvent::Key(VK_SPACE, 0x39, true, 1200));
    winapi::WaitForEvent(winapi::kNever);
    EXPECT_EQ(1200u, winapi::Now());
    winapi::RawEvent event;
    EXPECT_TRUE(winapi::TakeRawEvent(event));
}

TEST_F(VirtualClock, WaitRunsToTheNextTimerOrItsLimit) {
    winapi::SetTimerDueSource(&TimerAt1500);
    // The limit ends at 1000 + 100 = 1100, before the timer at 1500.
    winapi::WaitForEvent(100);
    EXPECT_EQ(1100u, winapi::Now()) << "the limit comes first";
    winapi::WaitForEvent(winapi::kNever);
    EXPECT_EQ(1500u, winapi::Now());
}

TEST_F(VirtualClock, WaitWithNothingDueAndNoLimitReturnsAtOnce) {
    // Nothing could ever end this wait, so it returns without moving the clock.
    winapi::WaitForEvent(winapi::kNever);
    EXPECT_EQ(1000u, winapi::Now());
}

TEST_F(VirtualClock, IdlePollAdvancesOneMillisecondButNotPastScriptedInput) {
    winapi::NoteIdlePoll();
    EXPECT_EQ(1001u, winapi::Now());
    winapi::PostRawEvent(winapi::RawEvent::Key(VK_SPACE, 0x39, true, 1002));
    // The first poll goes from 1001 to 1002, where the key is due; the next two stay there, as
    // nobody takes it.
    winapi::NoteIdlePoll();
    winapi::NoteIdlePoll();
    winapi::NoteIdlePoll();
    EXPECT_EQ(1002u, winapi::Now());
}

TEST(SystemClock, AdvanceChangesNothing) {
    winapi::UseSystemClock();
    uint64_t before = winapi::Now();
    winapi::AdvanceClock(1000000);
    // Holds as long as the test itself takes less than 1000000 ms.
    EXPECT_LT(winapi::Now(), before + 1000000);
}

} // namespace

}  // namespace ClockTestFile
