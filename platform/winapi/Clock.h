// platform/winapi/Clock.h: the stand-in's clock, the system's or a virtual one for tests.
//
// Everything that reads time (GetTickCount, message times, timers, raw input times) reads
// Now(). Under the virtual clock time moves only when a test advances it, when a blocking wait
// runs to the next due event (timers or scripted input) instead of sleeping, when Sleep is
// called, and by 1 ms for every poll that finds nothing (never past the next scripted input),
// so that polling loops make progress under test. Loops that spin on the tick count must Sleep.
#pragma once

#include <cstdint>

namespace winapi {

constexpr uint64_t kNever = UINT64_MAX;

/// Milliseconds: since an arbitrary start under the system clock, the set time under the
/// virtual one. Any thread.
uint64_t Now();

/// Switches to the virtual clock at `startMilliseconds`.
void UseVirtualClock(uint64_t startMilliseconds);
/// Back to the system clock.
void UseSystemClock();
bool IsVirtualClock();
/// Moves the virtual clock on by `milliseconds`; nothing under the system clock.
void AdvanceClock(uint64_t milliseconds);
/// Sets the virtual clock to `milliseconds` unless it is already later.
void AdvanceClockTo(uint64_t milliseconds);

/// The window system's earliest due timer (kNever for none); null for none.
void SetTimerDueSource(uint64_t (*nextDueTimer)());
/// The earliest of the next due timer and the next queued raw input still in the future.
uint64_t NextDueTime();

/// Something that delivers outside input (the X11 presenter): it waits up to `milliseconds`
/// for its input (-1 without limit) and turns what arrived into raw events.
class InputSource {
public:
    virtual void WaitForInput(int milliseconds) = 0;
    virtual void PumpInput() = 0;

protected:
    ~InputSource() = default;
};
/// The input source that waits block on; null for none (headless).
void SetInputSource(InputSource* source);
InputSource* GetInputSource();

/// Blocks until a raw event or timer is due or `milliseconds` passed (kNever: no limit).
/// Virtual clock: moves the clock to that time and returns at once; with nothing ever due and
/// no limit it returns at once without moving.
void WaitForEvent(uint64_t milliseconds);
/// A poll that found nothing: the virtual clock moves on 1 ms, but not past the next queued
/// raw input; the input source is pumped without waiting.
void NoteIdlePoll();

} // namespace winapi
