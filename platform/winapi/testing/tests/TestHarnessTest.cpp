// Tests of the harness: scripted input lands in the raw queue in order with its virtual times,
// and running until idle delivers it.
#include "platform/winapi/testing/TestHarness.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/WindowSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace TestHarnessTestFile {

namespace {

using winapi::RawEvent;

// Checks that scripted input is queued in order with the right times, and that running until idle
// uses it up. Describe turns an event into a line such as "1010 mouse down 1 (100, 120) held 1",
// and QueuedEvents copies the queue without emptying it, so a test can compare the whole queue as
// text and still look at the events. Tests of the loop install TakeOne as the pump, which collects
// events through gDelivered. Each test opens a VirtualClockScope before scripting, since the
// expected times count from its start.
std::string Describe(const RawEvent& e) {
    std::ostringstream out;
    out << e.time << ' ';
    if (e.kind == winapi::RawKind::Mouse) {
        // Indexed by the enum's value, so the names must keep the order of MouseAction.
        const char* actions[] = {"move", "down", "up"};
        out << "mouse " << actions[int(e.mouseAction)] << ' ' << int(e.button) << " (" << e.x << ", " << e.y
            << ") held " << int(e.buttons);
    } else if (e.kind == winapi::RawKind::Key) {
        out << "key 0x" << std::hex << int(e.virtualKey) << std::dec << (e.down ? " down" : " up");
        if (e.hasCharacter) out << " '" << e.character << "'";
    } else {
        out << "screen " << int(e.screenAction);
    }
    return out.str();
}

std::vector<std::string> QueuedEvents() {
    std::vector<RawEvent> events(winapi::RawEventCount());
    // The vector is cut to the number of events really copied.
    events.resize(winapi::CopyRawEvents(events.data(), events.size()));
    std::vector<std::string> text;
    for (const RawEvent& e : events) text.push_back(Describe(e));
    return text;
}

// Nine events, 10 ms apart from 1000. Shift goes down and up around the capital A only, and the b
// follows without it.
TEST(TestHarness, ClickAndTypedTextQueueInOrderWithTheirTimes) {
    winapi::testing::VirtualClockScope clock(1000);
    winapi::testing::Click(100, 120);
    winapi::testing::TypeText("Ab");
    const std::vector<std::string> expected = {
        "1000 mouse move 0 (100, 120) held 0",
        "1010 mouse down 1 (100, 120) held 1",
        "1020 mouse up 1 (100, 120) held 0",
        "1030 key 0x10 down",
        "1040 key 0x41 down 'A'",
        "1050 key 0x41 up",
        "1060 key 0x10 up",
        "1070 key 0x42 down 'b'",
        "1080 key 0x42 up",
    };
    EXPECT_EQ(expected, QueuedEvents());
    RawEvent events[9];
    winapi::CopyRawEvents(events, 9);
    // Describe leaves out scan codes, so they are checked on the events themselves: index 3 is the
    // Shift press, index 4 the A.
    EXPECT_EQ(0x2Au, events[3].scanCode) << "left Shift";
    EXPECT_EQ(0x1Eu, events[4].scanCode);
}

TEST(TestHarness, ShiftedPunctuationAndDoubleClick) {
    winapi::testing::VirtualClockScope clock(0);
    // With a step of 1 each time is simply the event's position in the queue.
    winapi::testing::SetInputStep(1);
    winapi::testing::TypeText("?");
    // Five events rather than six: the second click makes no move of its own.
    winapi::testing::DoubleClick(5, 6);
    winapi::testing::SetInputStep(10);
    const std::vector<std::string> expected = {
        "0 key 0x10 down",
        "1 key 0xbf down '?'",
        "2 key 0xbf up",
        "3 key 0x10 up",
        "4 mouse move 0 (5, 6) held 0",
        "5 mouse down 1 (5, 6) held 1",
        "6 mouse up 1 (5, 6) held 0",
        "7 mouse down 1 (5, 6) held 1",
        "8 mouse up 1 (5, 6) held 0",
    };
    EXPECT_EQ(expected, QueuedEvents());
}

TEST(TestHarness, ScriptTimeNeverLiesBeforeTheClock) {
    winapi::testing::VirtualClockScope clock(0);
    winapi::testing::KeyDown(VK_SPACE);
    // The first key booked time 10 for the next event; the clock overtakes it, so the release is
    // stamped 500.
    winapi::AdvanceClock(500);
    winapi::testing::KeyUp(VK_SPACE);
    EXPECT_EQ((std::vector<std::string>{"0 key 0x20 down", "500 key 0x20 up"}), QueuedEvents());
}

// The pump is a plain function pointer and can carry no state, so TakeOne finds its vector here. A
// test must point this at a live vector before the loop runs.
std::vector<RawEvent>* gDelivered = nullptr;

bool TakeOne() {
    RawEvent event;
    // False tells RunUntilIdle that nothing could be taken now; it then stops if the queue is
    // empty and otherwise waits.
    if (!winapi::TakeRawEvent(event)) return false;
    gDelivered->push_back(event);
    return true;
}

TEST(TestHarness, RunUntilIdleDeliversEveryScriptedEventAtItsTime) {
    winapi::testing::VirtualClockScope clock(0);
    std::vector<RawEvent> delivered;
    gDelivered = &delivered;
    winapi::testing::SetMessagePump(&TakeOne);
    winapi::testing::Click(1, 2);
    winapi::testing::RunUntilIdle();
    // Null puts the window manager's pump back.
    winapi::testing::SetMessagePump(nullptr);
    ASSERT_EQ(3u, delivered.size());
    // Move at 0, press at 10, release at 20: the clock has run to the last event and no further.
    EXPECT_EQ(20u, winapi::Now());
    EXPECT_EQ(0u, winapi::RawEventCount());
}

TEST(TestHarness, ClockScopeStartsTheScriptingAfreshWhateverTheLastTestSet) {
    std::vector<RawEvent> taken;
    gDelivered = &taken;
    {
        winapi::testing::VirtualClockScope clock(0);
        winapi::testing::SetInputStep(500);
        winapi::testing::SetMessagePump(&TakeOne);
        // This press is never pumped; the end of the scope clears it from the queue along with the
        // held button.
        winapi::testing::Press(1, 1); // left down, held over
    }
    winapi::testing::VirtualClockScope clock(0);
    winapi::testing::KeyDown(VK_SPACE);
    winapi::testing::MoveTo(3, 4);
    // Each setting left over would show here: a step of 500 in the second time, a held left button
    // as "held 1", and the undelivered events as extra lines.
    EXPECT_EQ((std::vector<std::string>{"0 key 0x20 down", "10 mouse move 0 (3, 4) held 0"}), QueuedEvents());
    winapi::testing::RunUntilIdle();
    // Had TakeOne stayed installed, both events would have landed in this vector.
    EXPECT_TRUE(taken.empty()) << "the window manager's pump took the events";
    EXPECT_EQ(0u, winapi::RawEventCount());
    winapi::ResetWindowManager(); // the space bar stays down in the key state otherwise
}

} // namespace

}  // namespace TestHarnessTestFile
