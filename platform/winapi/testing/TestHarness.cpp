// platform/winapi/testing/TestHarness.cpp: scripted input and the run-until-idle loop.
#include "platform/winapi/testing/TestHarness.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/KeyboardLayout.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/WindowSystem.h"

#include <algorithm>
#include <vector>

namespace winapi::testing {
namespace {

// Turns scripted mouse and key actions into raw events stamped with the script time, and pumps
// messages until they are used up. The input functions only queue: they go through PostMouse and
// PostKey, except that TypeText posts its character keys itself, and handling waits for
// RunUntilIdle. The step, the next time, the held buttons, Shift and the pump are shared by the
// whole file, and VirtualClockScope resets them at both ends of its life.
constexpr uint64_t kDefaultStep = 10;
uint64_t gStep = kDefaultStep;
uint64_t gScriptTime = 0;
uint8_t gButtons = 0;
bool gShiftHeld = false;
bool (*gPumpOne)() = PumpOneMessage; // the window manager's queue
// Bounds the loop of RunUntilIdle, so that a program that never goes idle fails its test
// instead of hanging it.
constexpr int kMaxIdleSteps = 1000000;

// Hands out the time for one event and books the next a step later. If the clock has run on to 500
// while 10 was booked, this event gets 500 and the next 510.
uint64_t NextScriptTime() {
    uint64_t time = ScriptTime();
    gScriptTime = time + gStep;
    return time;
}

uint8_t Bit(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return kLeftButton;
    case MouseButton::Right:
        return kRightButton;
    case MouseButton::Middle:
        return kMiddleButton;
    case MouseButton::None:
        break;
    }
    return 0;
}

void PostMouse(MouseAction action, MouseButton button, int x, int y) {
    // The held mask changes before the event is built, so a press reports its own button as held
    // and a release no longer does.
    if (action == MouseAction::Down) gButtons |= Bit(button);
    if (action == MouseAction::Up) gButtons &= static_cast<uint8_t>(~Bit(button));
    PostRawEvent(RawEvent::Mouse(action, button, x, y, gButtons, NextScriptTime()));
}

void PostKey(uint8_t virtualKey, bool down) {
    // Remembered for TypeText, which must not press, and then let go, a Shift that the script
    // itself holds down.
    if (virtualKey == VK_SHIFT) gShiftHeld = down;
    PostRawEvent(RawEvent::Key(virtualKey, ScanCodeOf(virtualKey), down, NextScriptTime()));
}

} // namespace

namespace {

// The scripting state as at the start: no key or button held, the first step and the window
// manager's pump.
void ResetScripting(uint64_t start) {
    gStep = kDefaultStep;
    gScriptTime = start;
    gButtons = 0;
    gShiftHeld = false;
    gPumpOne = PumpOneMessage;
}

} // namespace

VirtualClockScope::VirtualClockScope(uint64_t start) {
    // Events still queued carry times of the clock in use until now, so they go before the switch.
    ClearRawEvents();
    UseVirtualClock(start);
    ResetScripting(start);
}

VirtualClockScope::~VirtualClockScope() {
    ClearRawEvents();
    UseSystemClock();
    // A script time of 0 lets ScriptTime follow the system clock from the first event on.
    ResetScripting(0);
}

void SetInputStep(uint64_t milliseconds) {
    gStep = milliseconds;
}

uint64_t ScriptTime() {
    return std::max(gScriptTime, Now());
}

void MoveTo(int x, int y) {
    PostMouse(MouseAction::Move, MouseButton::None, x, y);
}

void Press(int x, int y, MouseButton button) {
    // The move takes a step of its own: from time 0 with the default step, the press comes at 10.
    MoveTo(x, y);
    PostMouse(MouseAction::Down, button, x, y);
}

void Release(int x, int y, MouseButton button) {
    MoveTo(x, y);
    PostMouse(MouseAction::Up, button, x, y);
}

void Click(int x, int y, MouseButton button) {
    MoveTo(x, y);
    PostMouse(MouseAction::Down, button, x, y);
    PostMouse(MouseAction::Up, button, x, y);
}

void DoubleClick(int x, int y) {
    Click(x, y);
    // No second move here, so the second press follows the first release by one step: move 0, down
    // 10, up 20, down 30, up 40.
    PostMouse(MouseAction::Down, MouseButton::Left, x, y);
    PostMouse(MouseAction::Up, MouseButton::Left, x, y);
}

void KeyDown(uint8_t virtualKey) {
    PostKey(virtualKey, true);
}

void KeyUp(uint8_t virtualKey) {
    PostKey(virtualKey, false);
}

void TypeText(const char* text) {
    // A null text types nothing.
    for (const char* c = text; c && *c; ++c) {
        KeyStroke stroke;
        if (!KeyForCharacter(*c, stroke)) continue;
        bool pressShift = stroke.shift && !gShiftHeld;
        if (pressShift) KeyDown(VK_SHIFT);
        // The Enter key yields a carriage return on Windows, so a newline in the text is sent as
        // one.
        char typed = *c == '\n' ? '\r' : *c;
        uint16_t scan = ScanCodeOf(stroke.virtualKey);
        // The character travels with the key going down; the key going up carries none.
        PostRawEvent(RawEvent::KeyWithCharacter(stroke.virtualKey, scan, true, typed, NextScriptTime()));
        PostRawEvent(RawEvent::Key(stroke.virtualKey, scan, false, NextScriptTime()));
        if (pressShift) KeyUp(VK_SHIFT);
    }
}

void SetMessagePump(bool (*pumpOne)()) {
    gPumpOne = pumpOne ? pumpOne : PumpOneMessage;
}

void RunUntilIdle() {
    for (int step = 0; step < kMaxIdleSteps; ++step) {
        // Messages are drained before any waiting, so everything ready at the present time is
        // handled before the clock moves on.
        if (gPumpOne()) continue;
        // Only raw events keep the loop alive: a timer due later does not, so a repeating timer
        // cannot by itself keep it waiting.
        if (RawEventCount() == 0) return;
        WaitForEvent(kNever);
    }
}

} // namespace winapi::testing
