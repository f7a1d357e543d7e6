// framework/KDrawer.cpp - the drawer base, the drawer list with its stream record, and the
// iterator over a list.
#include "framework/KDrawer.h"

#include "foundation/Failure.h"
#include "foundation/ObjectStream.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KDrawers.h"
#include "framework/KPort.h"

namespace {
TRegisteredClass<KDrawerList> gDrawerListClass("KDrawerList");
TRegisteredClass<KDrawerList> gAdornerListClass("TAdornerList");
} // namespace

// KDrawer Definition

void KDrawer::ReadFrom(TStream& stream) {
    ReadOSType(stream, fId);
    ReadByte(stream, fOwned);
}

void KDrawer::Release(KView&) {
    if (IsOwned()) delete this;
}

void KDrawer::Draw(KPort&, KView&, const Rect32&) {}
void KDrawer::HiliteChanged(KView&, const Rect32&, uint8_t, uint8_t) {}
void KDrawer::DrawerRemoved(KView&) {}
void KDrawer::FrameChanged(KView&, const Rect32&, const Rect32&, int32_t) {}

OSType KDrawer::GetId() {
    return fId;
}

void KDrawer::AdjustDrawRect(Rect16&) {}

void KDrawer::DrawLine(KPort& port, KView&, int16_t orientation, int16_t a, int16_t b, int16_t c) {
    if (orientation == kHorizontalLine)
        port.DrawLine(a, b, c, b);
    else
        port.DrawLine(a, b, a, c);
}

// KDrawerList Definition

KDrawerList::~KDrawerList() {
    for (int32_t i = 1; i <= fEntries.Count(); ++i) delete EntryAt(i);
}

void KDrawerList::ReadFrom(TStream& stream) {
    TCurrentObjectTableScope table(&GetSharedDrawerTable());
    TFailureFrame frame;
    try {
        int16_t ignoredA = 0, ignoredB = 0;
        int32_t ignoredC = 0, count = 0;
        ReadShort(stream, ignoredA);
        ReadShort(stream, ignoredB);
        ReadLong(stream, ignoredC);
        ReadLong(stream, count);
        if (count < 0) stream.Fail(kStreamOutOfRange);
        for (int32_t i = 0; i < count; ++i) {
            uint8_t priority = 0;
            ReadByte(stream, priority);
            KObject* object = nullptr;
            ReadObjectRef(stream, object);
            if (!object) continue;
            auto* drawer = dynamic_cast<KDrawer*>(object);
            const bool shared = IsInCurrentObjectTable(object);
            if (!drawer) {
                if (!shared) delete object;
                stream.Fail(kStreamOutOfRange);
                break;
            }
            // A drawer made from the record has no other holder than this list: it is the list's
            // whatever its owned byte says, or it would never be freed.
            if (!shared) drawer->SetOwned(true);
            AddDrawer(drawer, priority);
        }
        frame.Remove();
    } catch (const TFailure& failure) { // the reader deletes the list: its drawers go first
        DropAll();
        Failure(failure.Number(), failure.Message());
    }
}

void KDrawerList::DropAll() {
    while (fEntries.Count() > 0) {
        Entry* entry = EntryAt(fEntries.Count());
        KDrawer* drawer = entry->drawer;
        fEntries.DeleteAt(fEntries.Count());
        delete entry;
        // A drawer listed twice is deleted with its last entry.
        bool listedAgain = false;
        for (int32_t i = 1; i <= fEntries.Count() && !listedAgain; ++i)
            listedAgain = EntryAt(i)->drawer == drawer;
        if (!listedAgain && drawer->IsOwned()) delete drawer;
    }
}

int32_t KDrawerList::ComparePriority(const Entry& a, const Entry& b) {
    if (a.priority < b.priority) return 1;
    if (a.priority > b.priority) return -1;
    return 0;
}

void KDrawerList::AddDrawer(KDrawer* drawer, uint8_t priority) {
    if (!drawer) return;
    const Entry added{priority, drawer};
    int32_t at = fEntries.Count() + 1;
    for (int32_t i = 1; i <= fEntries.Count(); ++i) {
        const Entry* entry = EntryAt(i);
        if (entry->drawer == drawer && entry->priority == priority) return;
        if (at > fEntries.Count() && ComparePriority(added, *entry) > 0) at = i;
    }
    fEntries.InsertAt(at, new Entry(added));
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

// KDrawerIterator Definition

KDrawer* KDrawerIterator::First() {
    if (!fList) return nullptr;
    fIndex = fDirection == Direction::Forward ? 1 : fList->Count();
    return Current();
}

bool KDrawerIterator::More() const {
    return fList && fIndex >= 1 && fIndex <= fList->Count();
}

KDrawer* KDrawerIterator::Next() {
    if (!More()) return nullptr;
    fIndex += fDirection == Direction::Forward ? 1 : -1;
    return Current();
}

KDrawer* KDrawerIterator::Current() const {
    return More() ? fList->GetDrawer(fIndex) : nullptr;
}
