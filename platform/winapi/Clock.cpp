// platform/winapi/Clock.cpp: the system and virtual clocks and the blocking wait.
#include "platform/winapi/Clock.h"

#include "platform/winapi/RawInput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace winapi {
namespace {

// Answers the time from the steady clock or from an atomic counter that moves only when told to,
// and builds the blocking wait on top of both. A wait ends at the earlier of its own limit and the
// next due event; the virtual clock jumps there, the system clock really waits. The input source,
// if one is set, then gets its turn to deliver what arrived.
std::atomic<bool> gVirtual{false};
std::atomic<uint64_t> gVirtualNow{0};
std::atomic<uint64_t (*)()> gTimerDue{nullptr};
InputSource* gInputSource = nullptr;

uint64_t SystemNow() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

uint64_t Now() {
    return gVirtual.load() ? gVirtualNow.load() : SystemNow();
}

void UseVirtualClock(uint64_t startMilliseconds) {
    // The start time goes in before the flag, so a thread that sees the virtual clock on doesn't
    // read a stale time.
    gVirtualNow.store(startMilliseconds);
    gVirtual.store(true);
}

void UseSystemClock() {
    gVirtual.store(false);
}

bool IsVirtualClock() {
    return gVirtual.load();
}

void AdvanceClock(uint64_t milliseconds) {
    if (gVirtual.load()) gVirtualNow.fetch_add(milliseconds);
}

void AdvanceClockTo(uint64_t milliseconds) {
    if (!gVirtual.load()) return;
    uint64_t now = gVirtualNow.load();
    // A failed exchange reloads `now`, so the loop also ends when another thread has moved the
    // clock to the target or beyond. The clock never goes back here.
    while (now < milliseconds && !gVirtualNow.compare_exchange_weak(now, milliseconds)) {
    }
}

void SetTimerDueSource(uint64_t (*nextDueTimer)()) {
    gTimerDue.store(nextDueTimer);
}

uint64_t NextDueTime() {
    uint64_t due = NextRawEventTime();
    if (auto timers = gTimerDue.load()) due = std::min(due, timers());
    return due;
}

void SetInputSource(InputSource* source) {
    gInputSource = source;
}

InputSource* GetInputSource() {
    return gInputSource;
}

void WaitForEvent(uint64_t milliseconds) {
    uint64_t now = Now();
    // kNever is kept as it is: adding `now` to UINT64_MAX would wrap round to a time already past.
    uint64_t limit = milliseconds == kNever ? kNever : now + milliseconds;
    uint64_t until = std::min(limit, NextDueTime());
    if (gVirtual.load()) {
        if (until != kNever) AdvanceClockTo(until);
        if (gInputSource) gInputSource->PumpInput();
        return;
    }
    if (until <= now) {
        if (gInputSource) gInputSource->PumpInput();
        return;
    }
    if (gInputSource) {
        int wait = until == kNever ? -1 : static_cast<int>(std::min<uint64_t>(until - now, INT32_MAX));
        gInputSource->WaitForInput(wait);
        return;
    }
    // Headless with nothing ever due: nap briefly so that the caller's loop goes on.
    uint64_t nap = until == kNever ? 10 : until - now;
    std::this_thread::sleep_for(std::chrono::milliseconds(nap));
}

void NoteIdlePoll() {
    if (gVirtual.load()) {
        uint64_t now = gVirtualNow.load();
        uint64_t next = NextRawEventTime();
        // At 500 with no raw event queued the clock goes to 501; with one whose time has already
        // come it stays, so that the event can be taken first.
        if (next == kNever || next > now) AdvanceClockTo(std::min(now + 1, next));
    }
    if (gInputSource) gInputSource->PumpInput();
}

} // namespace winapi
