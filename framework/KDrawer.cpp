// framework/KDrawer.cpp - drawers and the drawer list.
#include "framework/KDrawer.h"

#include "foundation/ResourceFile.h"

// KDrawer Definition

void KDrawer::ReadFrom(TStream& stream) {
    ReadOSType(stream, fId);
    ReadByte(stream, fOwned);
}

void KDrawer::Release(KView&) {
    // The object may be gone once this returns, so a caller must not touch the drawer afterwards;
    // one whose owned byte is 0 lives on.
    if (IsOwned()) delete this;
}

void KDrawer::DrawerRemoved(KView&) {}
void KDrawer::FrameChanged(KView&, const Rect32&, const Rect32&, int32_t) {}

OSType KDrawer::GetId() {
    return fId;
}

void KDrawer::AdjustDrawRect(Rect16&) {}

// KDrawerList Definition

KDrawerList::~KDrawerList() {
    for (int32_t i = 1; i <= fEntries.Count(); ++i) delete EntryAt(i);
}

void KDrawerList::AddDrawer(KDrawer* drawer, uint8_t priority) {
    // `at` starts one past the end, which doubles as "no greater priority met yet", so later
    // entries cannot move the slot once it is set. With priorities 10, 20, 20 a new 10 goes to
    // slot 2.
    int32_t at = fEntries.Count() + 1;
    for (int32_t i = 1; i <= fEntries.Count(); ++i) {
        const Entry* entry = EntryAt(i);
        if (entry->drawer == drawer && entry->priority == priority) return;
        if (entry->priority > priority && at > fEntries.Count()) at = i;
    }
    auto* entry = new Entry{priority, drawer};
    fEntries.InsertAt(at, entry);
}

KDrawer* KDrawerList::GetDrawer(int32_t index) {
    const Entry* entry = EntryAt(index);
    return entry ? entry->drawer : nullptr;
}

uint8_t KDrawerList::GetPriority(int32_t index) {
    const Entry* entry = EntryAt(index);
    return entry ? entry->priority : 0;
}

void KDrawerList::RemoveDrawer(KView& view, KDrawer* drawer, bool notify) {
    bool listed = false;
    // Runs from the end, because `DeleteAt` shifts the entries behind the deleted one; a forward
    // walk would skip an entry when the drawer stands in two neighbouring slots.
    for (int32_t i = fEntries.Count(); i >= 1; --i) {
        Entry* entry = EntryAt(i);
        if (entry->drawer != drawer) continue;
        fEntries.DeleteAt(i);
        delete entry;
        listed = true;
    }
    if (!listed) return;
    // Told and released once: an owned drawer is gone after its release.
    if (notify) drawer->DrawerRemoved(view);
    drawer->Release(view);
}
