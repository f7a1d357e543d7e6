// rendering/TRenderProgress.cpp
#include "rendering/TRenderProgress.h"

#include "foundation/Failure.h"
#include "foundation/Threads.h"

#include <limits>
#include <memory>

namespace {

/// A stored side, which must fit the 16-bit rectangle (-36 otherwise).
int16_t ReadSideToken(TStream& stream) {
    const int32_t value = ReadIntToken(stream);
    // The range test runs on the full 32-bit value, before the narrowing: 40000 cast straight to
    // 16 bits would become -25536 and pass for a real side.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        FailBadToken();
    return static_cast<int16_t>(value);
}

} // namespace

TRenderProgress::TRenderProgress() : fLock(NewCriticalSection()) {}

TRenderProgress::~TRenderProgress() {
    DisposeCriticalSection(fLock);
}

void TRenderProgress::Reset() {
    TLockGuard lock(fLock);
    fRects.RemoveAll();
    // The value must be negative, because `HasWork` counts frame 0 as work even when the list is
    // empty.
    fFrame = -1;
}

void TRenderProgress::ClearRects() {
    TLockGuard lock(fLock);
    fRects.RemoveAll();
}

void TRenderProgress::Add(const Rect16& rect) {
    const Entry entry{rect, 0};
    TLockGuard lock(fLock);
    // Positions start at 1, so `Count() + 1` is the place after the last entry: with three entries
    // the new one becomes number 4. `TakeLast` would therefore return it first.
    fRects.InsertAt(fRects.Count() + 1, &entry);
}

// Takes no lock itself, so the caller must hold `fLock`, and must keep it for as long as it uses
// the index: a deletion in between would shift the later entries.
int32_t TRenderProgress::FindLocked(const Rect16& rect) const {
    for (int32_t i = 1; i <= fRects.Count(); ++i)
        if (reinterpret_cast<const Entry*>(fRects.Get(i))->rect == rect) return i;
    return 0;
}

int32_t TRenderProgress::Find(const Rect16& rect, Entry* entry) {
    TLockGuard lock(fLock);
    const int32_t index = FindLocked(rect);
    if (index != 0 && entry) *entry = *reinterpret_cast<const Entry*>(fRects.Get(index));
    return index;
}

void TRenderProgress::Remove(const Rect16& rect) {
    TLockGuard lock(fLock);
    // Index 0 means not found and skips the deletion. Of a rectangle listed twice, the later entry
    // stays.
    if (const int32_t index = FindLocked(rect)) fRects.DeleteAt(index);
}

void TRenderProgress::SetCount(const Rect16& rect, int32_t count) {
    TLockGuard lock(fLock);
    int32_t index = FindLocked(rect);
    if (index == 0) {
        const Entry entry{rect, 0};
        fRects.InsertAt(fRects.Count() + 1, &entry);
        index = FindLocked(rect);
        if (index == 0) Failure(-1);
    }
    reinterpret_cast<Entry*>(fRects.Get(index))->count = count;
}

bool TRenderProgress::TakeLast(Rect16& rect, int32_t& count) {
    TLockGuard lock(fLock);
    const int32_t last = fRects.Count();
    if (last == 0) return false;
    const Entry* entry = reinterpret_cast<const Entry*>(fRects.Get(last));
    // Both values are copied out before `DeleteAt`, since `entry` points into the list.
    rect = entry->rect;
    count = entry->count;
    fRects.DeleteAt(last);
    return true;
}

void TRenderProgress::CopyFrom(TRenderProgress& other) {
    if (&other == this) return;
    // One lock at a time, so that two records copying each other cannot wait for each other.
    std::unique_ptr<TDynamicArray> rects;
    int32_t frame;
    {
        TLockGuard otherLock(other.fLock);
        // The clone lets the other record's lock go before this one's is taken, and the
        // `unique_ptr` frees it even if `Assign` raises a failure.
        rects = other.fRects.Clone();
        frame = other.fFrame;
    }
    TLockGuard lock(fLock);
    fFrame = frame;
    fRects.Assign(*rects);
}

// Tokens --------------------------------------------------------------------------------------

void TRenderProgress::WriteTokens(TStream& stream) {
    TLockGuard lock(fLock);
    for (int32_t i = 1; i <= fRects.Count(); ++i) {
        const Rect16& rect = reinterpret_cast<const Entry*>(fRects.Get(i))->rect;
        // The first three sides may come in any order, but 'IncB' must be last: `ReadToken`
        // appends the rectangle on it.
        WriteIntToken(stream, 'IncT', rect.top);
        WriteIntToken(stream, 'IncL', rect.left);
        WriteIntToken(stream, 'IncR', rect.right);
        WriteIntToken(stream, 'IncB', rect.bottom);
    }
    // The lock guards the list; `SetFrame` and `GetFrame` use `fFrame` without it.
    lock.Unlock();
    WriteIntToken(stream, 'Fram', fFrame);
}

bool TRenderProgress::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'Fram':
        fFrame = ReadIntToken(stream);
        return true;
    case 'IncT':
        fPending.top = ReadSideToken(stream);
        return true;
    case 'IncL':
        fPending.left = ReadSideToken(stream);
        return true;
    case 'IncR':
        fPending.right = ReadSideToken(stream);
        return true;
    case 'IncB':
        fPending.bottom = ReadSideToken(stream);
        // `fPending` is not cleared afterwards. After a rectangle with left 64, one stored without
        // 'IncL' would also get left 64.
        Add(fPending);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}
