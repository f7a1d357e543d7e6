// Tests of the raw input queue: time order and delivery only when due.
#include "platform/winapi/RawInput.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

namespace RawInputTestFile {

namespace {

class RawQueue : public testing::Test {
protected:
    void SetUp() override {
        winapi::ClearRawEvents();
        // The clock starts at 100 and moves only when a test advances it, so a test decides
        // exactly when an event is due. TearDown restores the system clock for other tests.
        winapi::UseVirtualClock(100);
    }
    void TearDown() override {
        winapi::ClearRawEvents();
        winapi::UseSystemClock();
    }
};

TEST_F(RawQueue, KeepsTimeOrderAndPostingOrderForEqualTimes) {
    using winapi::RawEvent;
    // Posted with times 120, 110, 120: the middle one must move to the front, while B stays ahead
    // of C.
    winapi::PostRawEvent(RawEvent::Key('B', 0x30, true, 120));
    winapi::PostRawEvent(RawEvent::Key('A', 0x1E, true, 110));
    winapi::PostRawEvent(RawEvent::Key('C', 0x2E, true, 120));
    RawEvent events[4];
    ASSERT_EQ(3u, winapi::CopyRawEvents(events, 4));
    EXPECT_EQ('A', events[0].virtualKey);
    EXPECT_EQ('B', events[1].virtualKey);
    EXPECT_EQ('C', events[2].virtualKey);
    // Copying takes nothing out, so the earliest time is still 110.
    EXPECT_EQ(110u, winapi::NextRawEventTime());
}

TEST_F(RawQueue, FutureEventsWaitForTheClock) {
    winapi::PostRawEvent(winapi::RawEvent::Mouse(winapi::MouseAction::Down, winapi::MouseButton::Left, 3, 4,
                                                 winapi::kLeftButton, 150));
    winapi::RawEvent event;
    EXPECT_FALSE(winapi::TakeRawEvent(event));
    // 100 + 50 reaches exactly 150: an event is due as soon as the clock equals its time.
    winapi::AdvanceClock(50);
    ASSERT_TRUE(winapi::TakeRawEvent(event));
    EXPECT_EQ(winapi::RawKind::Mouse, event.kind);
    EXPECT_EQ(3, event.x);
    EXPECT_EQ(4, event.y);
    // kNever is the answer for an empty queue, so the event was removed when taken.
    EXPECT_EQ(winapi::kNever, winapi::NextRawEventTime());
}

TEST_F(RawQueue, ScreenEventsCarryTheCapsLockState) {
    // Its time equals the clock's start, so it can be taken at once.
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::FocusGained, true, 100));
    winapi::RawEvent event;
    ASSERT_TRUE(winapi::TakeRawEvent(event));
    EXPECT_EQ(winapi::ScreenAction::FocusGained, event.screenAction);
    EXPECT_TRUE(event.capsLock);
}

} // namespace

}  // namespace RawInputTestFile
