// platform/winapi/RawInput.cpp: the raw input queue.
#include "platform/winapi/RawInput.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <mutex>

namespace winapi {
namespace {

// Guards the queue; the functions below that touch it take this lock first, so events may be
// posted on one thread and taken on another.
std::mutex gLock;

// Kept in ascending order of time, which is why the front is the next event due. Callers hold
// gLock while they use the reference.
Vector<RawEvent>& Queue() {
    static Vector<RawEvent> queue;
    return queue;
}

} // namespace

RawEvent RawEvent::Key(uint8_t virtualKey, uint16_t scanCode, bool down, uint64_t time) {
    RawEvent e;
    e.kind = RawKind::Key;
    e.virtualKey = virtualKey;
    e.scanCode = scanCode;
    e.down = down;
    e.time = time;
    return e;
}

// Starts from Key, then sets hasCharacter, so that a character of 0 can be told from no character
// at all.
RawEvent RawEvent::KeyWithCharacter(uint8_t virtualKey, uint16_t scanCode, bool down, char character,
                                    uint64_t time) {
    RawEvent e = Key(virtualKey, scanCode, down, time);
    e.hasCharacter = true;
    e.character = character;
    return e;
}

RawEvent RawEvent::Mouse(MouseAction action, MouseButton button, int32_t x, int32_t y, uint8_t buttons,
                         uint64_t time) {
    RawEvent e;
    e.kind = RawKind::Mouse;
    e.mouseAction = action;
    e.button = button;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.time = time;
    return e;
}

RawEvent RawEvent::Screen(ScreenAction action, bool capsLock, uint64_t time) {
    RawEvent e;
    e.kind = RawKind::Screen;
    e.screenAction = action;
    e.capsLock = capsLock;
    e.time = time;
    return e;
}

// The upper bound puts the event behind those of equal time, so ties come out in the order they
// were posted. With 10, 20, 20 queued, another 20 goes last and a 15 goes after the 10.
void PostRawEvent(const RawEvent& event) {
    std::lock_guard lock(gLock);
    auto& queue = Queue();
    auto at = std::upper_bound(queue.begin(), queue.end(), event.time,
                               [](uint64_t time, const RawEvent& e) { return time < e.time; });
    queue.insert(at, event);
}

// Hands out the front event once its time has come. An event stamped in the future stays queued,
// and on false `event` is left untouched.
bool TakeRawEvent(RawEvent& event) {
    uint64_t now = Now();
    std::lock_guard lock(gLock);
    auto& queue = Queue();
    if (queue.empty() || queue.front().time > now) return false;
    event = queue.front();
    queue.erase(queue.begin());
    return true;
}

// The time may already have passed, when the front event is due but not yet taken.
uint64_t NextRawEventTime() {
    std::lock_guard lock(gLock);
    return Queue().empty() ? kNever : Queue().front().time;
}

size_t RawEventCount() {
    std::lock_guard lock(gLock);
    return Queue().size();
}

// Copies from the front without removing anything, events not yet due included.
size_t CopyRawEvents(RawEvent* events, size_t capacity) {
    std::lock_guard lock(gLock);
    size_t n = std::min(capacity, Queue().size());
    std::copy_n(Queue().begin(), n, events);
    return n;
}

void ClearRawEvents() {
    std::lock_guard lock(gLock);
    Queue().clear();
}

} // namespace winapi
