// framework/KEventQueue.cpp - the application's event queue.
#include "framework/KEventQueue.h"

#include "foundation/KEvent.h"

#include <cassert>

void KEventQueue::Insert(KPostedEvent* event) {
    const int32_t priority = event->GetPriority();
    assert(priority <= kLowestPostedPriority && "an event above priority 95 never reaches the front");
    // The queue is always ordered, so "before the first greater value" is "after the last value
    // not greater": searched from the back, posting at the usual priorities costs a step or two.
    int32_t after = fEvents.Count();
    while (after > 0 && At(after)->GetPriority() > priority) --after;
    fEvents.InsertAfter(after, event); // growing may raise -108; the queue stays as it was
}

KPostedEvent* KEventQueue::TakeNext() {
    if (fEvents.Count() == 0) return nullptr;
    auto* event = static_cast<KPostedEvent*>(fEvents.RemoveFirst());
    if (event->Repeats()) Insert(event); // there is room: the event just left it
    return event;
}

void KEventQueue::RemoveIf(bool (*test)(KPostedEvent*, void*), void* data, void (*removed)(KPostedEvent*)) {
    for (int32_t i = 1; i <= fEvents.Count();) {
        KPostedEvent* event = At(i);
        if (!test(event, data)) {
            ++i;
            continue;
        }
        fEvents.DeleteAt(i);
        if (removed) removed(event);
    }
}

bool KEventQueue::HasEvent(int32_t eventNumber, int32_t type) const {
    for (int32_t i = 1; i <= fEvents.Count(); ++i) {
        KPostedEvent* event = At(i);
        if (event->GetEventNumber() != eventNumber) continue;
        if (eventNumber != kSystemEventNumber || type == 0) return true;
        if (auto* systemEvent = dynamic_cast<KEvent*>(event); systemEvent && systemEvent->fType == type)
            return true;
    }
    return false;
}

void KEventQueue::FreeAll(void (*kept)(KPostedEvent*)) {
    while (fEvents.Count() > 0) {
        auto* event = static_cast<KPostedEvent*>(fEvents.Pop());
        if (event->IsFreedWhenDone())
            delete event;
        else if (kept)
            kept(event);
    }
}
