// platform/winapi/testing/TestHarness.h: driving the stand-in from tests.
//
// The virtual clock, input scripted at screen points (queued as raw events at the script time,
// which moves on by a fixed step per event), and running the message loop until idle.
#pragma once

#include "platform/winapi/RawInput.h"

#include <cstdint>

namespace winapi::testing {

/// Switches to the virtual clock at `start` (and clears the raw queue) for its lifetime. The
/// scripting state starts afresh with it and again after it: no key or button held, the step
/// of 10 ms and the window manager's pump, whatever a test set meanwhile.
class VirtualClockScope {
public:
    explicit VirtualClockScope(uint64_t start = 0);
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;
};

/// Milliseconds between two scripted events (10 at start).
void SetInputStep(uint64_t milliseconds);
/// The time the next scripted event gets: never before Now().
uint64_t ScriptTime();

/// Mouse: a move to the point, then the press or release there. The buttons held are tracked.
void MoveTo(int x, int y);
void Press(int x, int y, MouseButton button = MouseButton::Left);
void Release(int x, int y, MouseButton button = MouseButton::Left);
/// Move, press, release.
void Click(int x, int y, MouseButton button = MouseButton::Left);
/// Move, then two presses and releases one step apart.
void DoubleClick(int x, int y);

/// A key by virtual key, without a character.
void KeyDown(uint8_t virtualKey);
void KeyUp(uint8_t virtualKey);
/// Types `text` with the US layout: Shift is pressed around the characters that need it, each
/// key goes down with its character and up again. Bytes the layout has no key for are skipped.
void TypeText(const char* text);

/// The loop's step: handles one message and answers whether there was one. The window
/// manager's (take one message without moving the clock, translate and dispatch it) unless a
/// test sets another; null puts the window manager's back.
void SetMessagePump(bool (*pumpOne)());
/// Runs the message loop until no message is left and every scripted event was delivered,
/// letting the virtual clock run to each due event (timers included).
void RunUntilIdle();

} // namespace winapi::testing
