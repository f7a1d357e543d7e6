// framework/KEventQueue.h - the application's event queue: posted events ordered by priority.
//
// Lower priority values run first; among equal values the order of posting holds. A repeating
// event goes back in at once when it is taken, behind every queued event of equal value. The
// poll command repeats at 95, so an event of a greater value would never reach the front:
// posters use 95 or less (checked in debug builds).
#pragma once

#include "foundation/TPointerList.h"

#include <cstdint>

class KEventHandler;
class KPostedEvent;

/// The greatest priority value a poster may use.
constexpr int32_t kLowestPostedPriority = 95;

/// An ordered list of posted events. Holds the events without owning them; the application
/// frees what is left when it goes (`FreeAll`). Main thread only.
class KEventQueue {
public:
    KEventQueue() = default;
    KEventQueue(const KEventQueue&) = delete;
    KEventQueue& operator=(const KEventQueue&) = delete;

    /// Puts the event before the first queued event of a strictly greater priority value.
    /// Raises -108 (the queue unchanged) when the list cannot grow.
    void Insert(KPostedEvent* event);
    /// Removes and answers the first event; a repeating one is inserted again at once. Null
    /// when the queue is empty.
    KPostedEvent* TakeNext();
    /// Removes (without freeing) every event for which test(event, data) answers true, and hands
    /// each one to `removed` (when given).
    void RemoveIf(bool (*test)(KPostedEvent* event, void* data), void* data,
                  void (*removed)(KPostedEvent* event) = nullptr);
    /// Whether an event with that number is queued; for window-system events (200) also of that
    /// type (any type when `type` is 0).
    bool HasEvent(int32_t eventNumber, int32_t type) const;

    int32_t Count() const { return fEvents.Count() - fTaken; }
    /// The 1-based `i`-th event; null outside 1..count.
    KPostedEvent* At(int32_t i) const {
        return i >= 1 && i <= Count() ? static_cast<KPostedEvent*>(fEvents.At(fTaken + i)) : nullptr;
    }

    /// Empties the queue, deleting each event that is freed when done and handing the others to
    /// `kept` (when given).
    void FreeAll(void (*kept)(KPostedEvent* event) = nullptr);

private:
    /// Drops the taken slots once they are at least half the list, so that taking from the front
    /// costs no move of the whole list each time.
    void CompactIfWorthIt();

    TPointerList fEvents;
    int32_t fTaken = 0; // slots at the front of the list already taken
};
