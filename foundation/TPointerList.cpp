// foundation/TPointerList.cpp - the pointer list and its iterator.
#include "foundation/TPointerList.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <cassert>
#include <climits>
#include <new>

namespace {

// Keeps an array of untyped pointers in one block, numbered from 1 for callers and from 0 inside
// `fData`. Single inserts all end in `InsertAt`, which moves the tail up to open a hole, and
// `DeleteRange` closes holes by moving it down. `Grow` and `SetCapacity` change the block and
// leave the list as it was when no block is had, so inserting methods compare the capacity again
// before they write. The iterator holds just an index and asks the list again at each step.
constexpr long kItemBytes = static_cast<long>(sizeof(void*));

} // namespace

void* TPointerList::operator new(size_t size) {
    void* block = NewZeroedBlock(1, size);
    if (!block) throw std::bad_alloc(); // no failure frame to take the -108
    return block;
}

void TPointerList::operator delete(void* block) {
    FreeBlock(block);
}

TPointerList::~TPointerList() {
    FreeBlock(fData);
}

std::unique_ptr<TPointerList> TPointerList::Clone() const {
    auto copy = std::make_unique<TPointerList>();
    // The copy is empty, so `InsertRange` sizes its block to exactly the count; an empty source
    // leaves it without a block.
    copy->InsertRange(*this, 1, fCount, 1);
    return copy;
}

std::unique_ptr<TPointerList> TPointerList::CloneWith(CloneFunction fn) const {
    auto copy = std::make_unique<TPointerList>();
    // One block of the final size up front spares the appends repeated calls of `Grow`.
    copy->Reserve(fCount);
    for (int32_t i = 1; i <= fCount; ++i) copy->Append(fn(fData[i - 1]));
    return copy;
}

void TPointerList::SetAt(int32_t i, void* item) {
    if (i < 1 || i > fCount) {
        Failure(-8, 0);
        return;
    }
    fData[i - 1] = item;
}

void TPointerList::PutAt(int32_t n, void* item) {
    if (n <= 0) return;
    if (fCapacity < n) {
        int32_t missing = n - fCapacity;
        // Rounds the shortfall up to a multiple of 10: with capacity 10 and n = 23, 13 are
        // missing, (13 + 9) / 10 * 10 is 20 and the capacity becomes 30.
        SetCapacity(fCapacity + (missing + 9) / 10 * 10);
        if (fCapacity < n) return; // refused, and no frame took the failure
    }
    while (fCount < n) fData[fCount++] = nullptr;
    // The count is at least n here, so the range check in `SetAt` passes.
    SetAt(n, item);
}

void TPointerList::InsertAt(int32_t i, void* item) {
    if (i < 1 || i > fCount + 1) return;
    if (fCount == fCapacity) {
        Grow();
        if (fCount == fCapacity) return;
    }
    // Source and target overlap, hence a move and not a copy. With 5 items and i = 3, items 3 to 5
    // go up one place; for i = count + 1 nothing moves.
    MoveBytes(fData + i, fData + i - 1, (fCount - i + 1) * kItemBytes);
    fData[i - 1] = item;
    ++fCount;
}

void TPointerList::InsertAfter(int32_t i, void* item) {
    if (i < 0 || i > fCount) return;
    InsertAt(i + 1, item);
}

void TPointerList::InsertRange(const TPointerList& other, int32_t first, int32_t n, int32_t at) {
    if (n <= 0) return;
    assert(at >= 1 && at <= fCount + 1 && "insertion index outside 1..count + 1");
    assert(first >= 1 && first + n - 1 <= other.fCount && "source range outside the other list");
    if (fCapacity < fCount + n) {
        SetCapacity(fCount + n);
        if (fCapacity < fCount + n) return;
    }
    MoveBytes(fData + at - 1 + n, fData + at - 1, (fCount - at + 1) * kItemBytes);
    // Item by item, so that a list may insert a range of itself: a source item at or after the
    // hole has just moved up by n.
    for (int32_t k = 0; k < n; ++k) {
        int32_t source = first + k;
        // For A B C D with first = 2, n = 2, at = 3, the tail C D now sits at 5 and 6. Source 2 is
        // still B, source 3 is read at 5 and gives C, so the list becomes A B B C C D.
        if (&other == this && source >= at) source += n;
        fData[at - 1 + k] = other.fData[source - 1];
    }
    fCount += n;
}

void TPointerList::DeleteAt(int32_t i) {
    if (i < 1 || i > fCount) return;
    DeleteRange(i, 1);
}

void TPointerList::DeleteRange(int32_t i, int32_t n) {
    if (n <= 0) return;
    assert(i >= 1 && i + n - 1 <= fCount && "deleted range outside 1..count");
    // With 6 items, i = 2 and n = 2, the 3 items from index 4 on move down to index 2. The
    // capacity stays as it is.
    MoveBytes(fData + i - 1, fData + i - 1 + n, (fCount - (i - 1 + n)) * kItemBytes);
    fCount -= n;
}

void* TPointerList::RemoveFirst() {
    assert(fCount > 0 && "RemoveFirst on an empty list");
    void* item = fData[0];
    DeleteRange(1, 1);
    return item;
}

void* TPointerList::Pop() {
    if (fCount == 0) return nullptr;
    return fData[--fCount];
}

void TPointerList::Remove(void* item) {
    // An absent item has index 0, which `DeleteAt` ignores.
    DeleteAt(IndexOf(item));
}

void TPointerList::RemoveAll() {
    FreeBlock(fData);
    // The fields must be reset with the block: the destructor frees `fData` again, and the next
    // insert has to see a capacity of 0 to get a new block.
    fData = nullptr;
    fCount = 0;
    fCapacity = 0;
}

void TPointerList::FreeAll(ItemFunction fn) {
    for (int32_t i = 0; i < fCount; ++i) fn(fData[i]);
    RemoveAll();
}

void TPointerList::FreeAt(ItemFunction fn, int32_t i) {
    if (i < 1 || i > fCount) return;
    // The index is used again after the call, so `fn` must not insert or remove items in this
    // list.
    fn(fData[i - 1]);
    DeleteRange(i, 1);
}

void TPointerList::RemoveIf(ItemTest fn, void* data) {
    int32_t kept = 0;
    for (int32_t i = 0; i < fCount; ++i) {
        // `kept` never passes `i`, so no unread item is overwritten and the order holds. If B and
        // C match in A B C D, D lands in the second place and the count becomes 2.
        if (!fn(fData[i], data)) fData[kept++] = fData[i];
    }
    fCount = kept;
}

void TPointerList::RemoveFirstIf(ItemTest fn, void* data) {
    for (int32_t i = 1; i <= fCount; ++i) {
        if (fn(fData[i - 1], data)) {
            DeleteRange(i, 1);
            return;
        }
    }
}

// When `fn` deletes the item it is given, the next one slides into its place and is skipped.
void TPointerList::ForEach(ItemAction fn, void* data) const {
    for (int32_t i = 1; i <= fCount; ++i) fn(fData[i - 1], data);
}

void* TPointerList::FindIf(ItemTest fn, void* data) const {
    for (int32_t i = 0; i < fCount; ++i) {
        if (fn(fData[i], data)) return fData[i];
    }
    return nullptr;
}

int32_t TPointerList::IndexOf(const void* item) const {
    for (int32_t i = 0; i < fCount; ++i) {
        if (fData[i] == item) return i + 1;
    }
    return 0;
}

void TPointerList::Reserve(int32_t n) {
    if (n > fCount) SetCapacity(n);
}

// Starting from nothing the capacity runs 10, 20, 31, 42, as the sixteenth is rounded down.
void TPointerList::Grow() {
    long long capacity = fCapacity + fCapacity / 16 + 10;
    if (capacity > INT32_MAX) {
        Failure(-108, 0);
        return;
    }
    auto* block = static_cast<void**>(AllocBlock(static_cast<size_t>(capacity) * sizeof(void*)));
    if (!block) return;
    // The old block is freed only after its items are copied; the early return above leaves it in
    // use.
    CopyBytes(block, fData, fCount * kItemBytes);
    FreeBlock(fData);
    fData = block;
    fCapacity = static_cast<int32_t>(capacity);
}

// Resizes the block to exactly `capacity` pointers (not below the count); the list is unchanged
// when the block cannot be had.
void TPointerList::SetCapacity(int32_t capacity) {
    // Cutting below the count would lose items still listed.
    if (capacity < fCount) capacity = fCount;
    if (capacity == 0) {
        FreeBlock(fData);
        fData = nullptr;
        fCapacity = 0;
        return;
    }
    auto* block = static_cast<void**>(ResizeBlock(fData, static_cast<size_t>(capacity) * sizeof(void*)));
    if (!block) return;
    fData = block;
    fCapacity = capacity;
}

// TListIterator

TListIterator::TListIterator(const TPointerList& list, Direction direction, void* start)
    : fList(list), fDirection(direction), fStart(start) {
    Reset();
}

// The start item is looked up by value, so with duplicates the first occurrence counts. If it is
// absent the index is 0 and `More` answers false at once.
void TListIterator::Reset() {
    if (fStart)
        fIndex = fList.IndexOf(fStart);
    else
        fIndex = fDirection == Direction::Backward ? fList.Count() : 1;
}

void* TListIterator::First() {
    Reset();
    return fList.At(fIndex);
}

void* TListIterator::Next() {
    fIndex += fDirection == Direction::Backward ? -1 : 1;
    return fList.At(fIndex);
}

bool TListIterator::More() const {
    // Loops must end on `More`, not on a null item, because `PutAt` can leave null items inside
    // the list.
    if (fDirection == Direction::Backward) return fIndex > 0;
    return fIndex >= 1 && fIndex <= fList.Count();
}
