// framework/KEventQueue.cpp - the application's event queue.
#include "framework/KEventQueue.h"

#include "foundation/KEvent.h"

#include <cassert>

void KEventQueue::Insert(KPostedEvent* event) {
    const int32_t priority = event->GetPriority();
    assert(priority <= kLowestPostedPriority && "an event above priority 95 never reaches the front");
    // The queue is always ordered, so "before the first greater value" is "after the last value
    // not greater": a binary search over the queued values finds it.
    // Most posts go to the end: that is checked first.
    int32_t low = 0, high = Count(); // the answer lies in low..high
    if (high > 0 && At(high)->GetPriority() <= priority) low = high;
    while (low < high) {
        const int32_t middle = low + (high - low + 1) / 2;
        if (At(middle)->GetPriority() <= priority)
            low = middle;
        else
            high = middle - 1;
    }
    const int32_t after = low;
    fEvents.InsertAfter(fTaken + after, event); // growing may raise -108; the queue stays as it was
}

KPostedEvent* KEventQueue::TakeNext() {
    if (Count() == 0) return nullptr;
    KPostedEvent* event = At(1);
    // A repeating event goes in behind its equals before it leaves the front, so that a failure
    // to grow (-108) leaves the queue as it was.
    if (event->Repeats()) Insert(event);
    ++fTaken;
    CompactIfWorthIt();
    return event;
}

void KEventQueue::CompactIfWorthIt() {
    if (fTaken == fEvents.Count() || (fTaken >= 32 && fTaken * 2 >= fEvents.Count())) {
        fEvents.DeleteRange(1, fTaken); // the block stays for the next events
        fTaken = 0;
    }
}

void KEventQueue::RemoveIf(bool (*test)(KPostedEvent*, void*), void* data, void (*removed)(KPostedEvent*)) {
    for (int32_t i = 1; i <= Count();) {
        KPostedEvent* event = At(i);
        if (!test(event, data)) {
            ++i;
            continue;
        }
        fEvents.DeleteAt(fTaken + i);
        if (removed) removed(event);
    }
}

bool KEventQueue::HasEvent(int32_t eventNumber, int32_t type) const {
    for (int32_t i = 1; i <= Count(); ++i) {
        KPostedEvent* event = At(i);
        if (event->GetEventNumber() != eventNumber) continue;
        if (eventNumber != kSystemEventNumber || type == 0) return true;
        if (auto* systemEvent = dynamic_cast<KEvent*>(event); systemEvent && systemEvent->fType == type)
            return true;
    }
    return false;
}

void KEventQueue::FreeAll(void (*kept)(KPostedEvent*)) {
    while (Count() > 0) {
        auto* event = static_cast<KPostedEvent*>(fEvents.Pop());
        if (event->IsFreedWhenDone())
            delete event;
        else if (kept)
            kept(event);
    }
    fEvents.RemoveAll();
    fTaken = 0;
}
