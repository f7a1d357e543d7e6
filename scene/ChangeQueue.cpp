// scene/ChangeQueue.cpp - the deferred change-message queue and its two hooks.
#include "scene/ChangeQueue.h"

#include <cstring>

namespace {

KChangeBroadcastTarget* gBroadcastTarget = nullptr;
KRenderingProbe* gRenderingProbe = nullptr;

} // namespace

// Hooks

KChangeBroadcastTarget* SetChangeBroadcastTarget(KChangeBroadcastTarget* target) noexcept {
    KChangeBroadcastTarget* previous = gBroadcastTarget;
    gBroadcastTarget = target;
    return previous;
}

KChangeBroadcastTarget* GetChangeBroadcastTarget() noexcept {
    return gBroadcastTarget;
}

void BroadcastMessage(TScene* sender, uint32_t message, void* data, WindowRefresh refresh) {
    if (gBroadcastTarget) gBroadcastTarget->Broadcast(sender, message, data, refresh);
}

void RefreshSelectionWindows(WindowRefresh refresh) {
    if (gBroadcastTarget) gBroadcastTarget->RefreshSelectionWindows(refresh);
}

KRenderingProbe* SetRenderingProbe(KRenderingProbe* probe) noexcept {
    KRenderingProbe* previous = gRenderingProbe;
    gRenderingProbe = probe;
    return previous;
}

KRenderingProbe* GetRenderingProbe() noexcept {
    return gRenderingProbe;
}

// TChangeNotificationQueue

TChangeNotificationQueue::TChangeNotificationQueue() : fEntries(sizeof(Entry)) {}

bool TChangeNotificationQueue::Post(TScene* sender, uint32_t message, void* data) {
    // Windows must not reach into a scene while its render threads read it.
    if (sender && gRenderingProbe && gRenderingProbe->IsRendering(sender)) return false;
    if (fNesting < 0) return false;
    if (fNesting == 0) {
        BroadcastMessage(sender, message, data, LiveRefresh());
        return true;
    }
    const Entry entry{sender, message, data};
    fEntries.InsertAt(fEntries.Count() + 1, &entry);
    return true;
}

void TChangeNotificationQueue::Hold() {
    if (fNesting >= 0) ++fNesting;
}

void TChangeNotificationQueue::Release() {
    if (fNesting <= 0) return;
    if (--fNesting > 0) return;

    // Take the queued messages out first: a receiver may hold and post again while they pass,
    // and what it queues belongs to its own hold, not to this flush.
    TDynamicArray batch(sizeof(Entry));
    batch.Assign(fEntries);
    fEntries.RemoveAll();

    for (int32_t i = 1; i <= batch.Count(); ++i) {
        Entry entry;
        std::memcpy(&entry, batch.Get(i), sizeof entry);
        BroadcastMessage(entry.sender, entry.message, entry.data, WindowRefresh::No);
    }
    RefreshSelectionWindows(LiveRefresh());
}

void TChangeNotificationQueue::ReleaseDiscarding() {
    if (fNesting > 0) --fNesting;
    fEntries.RemoveAll();
}

TChangeNotificationQueue& GetChangeNotificationQueue() noexcept {
    static TChangeNotificationQueue queue;
    return queue;
}
