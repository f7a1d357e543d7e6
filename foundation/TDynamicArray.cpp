// foundation/TDynamicArray.cpp - the fixed-size element array and its iterator.
#include "foundation/TDynamicArray.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>

// Keeps elements as raw bytes in one block, with fCount places in use out of fCapacity. Insertions
// make room through SetCapacity, slide the tail up and copy the new bytes in; deletions slide the
// tail down and keep the block. A resize can move the block, so element addresses must not be held
// across growth. An iterator refers to its array and looks up each index afresh, so the array must
// outlive it.
void* TDynamicArray::operator new(size_t size) {
    void* block = NewZeroedBlock(1, size);
    if (!block) throw std::bad_alloc(); // no failure frame to take the -108
    return block;
}

void TDynamicArray::operator delete(void* block) {
    FreeBlock(block);
}

TDynamicArray::TDynamicArray(int16_t elementSize)
    : fElementSize(elementSize), fStride(StrideFor(elementSize)) {
    // 32765 and up would round to a stride that 16 bits cannot hold.
    assert(elementSize >= 1 && elementSize <= 32764 && "element size outside 1..32764");
}

TDynamicArray::~TDynamicArray() {
    FreeBlock(fData);
}

std::unique_ptr<TDynamicArray> TDynamicArray::Clone() const {
    auto copy = std::make_unique<TDynamicArray>(fElementSize);
    copy->InsertRange(*this, 1, fCount, 1);
    return copy;
}

void TDynamicArray::Assign(const TDynamicArray& other) {
    // Without the self test, setting the count to 0 would lose the very elements to be copied. The
    // old block stays and is reused when large enough.
    if (&other == this || other.fElementSize != fElementSize) return;
    fCount = 0;
    InsertRange(other, 1, other.fCount, 1);
}

int32_t TDynamicArray::IndexOf(const void* value) const {
    // Whole-integer compares for the dense small strides; memcpy keeps unaligned reads legal.
    switch (fElementSize) {
    case 1: {
        uint8_t wanted = *static_cast<const uint8_t*>(value);
        for (int32_t i = 0; i < fCount; ++i) {
            if (fData[i] == wanted) return i + 1;
        }
        return 0;
    }
    case 2: {
        uint16_t wanted, element;
        std::memcpy(&wanted, value, 2);
        for (int32_t i = 1; i <= fCount; ++i) {
            std::memcpy(&element, Address(i), 2);
            if (element == wanted) return i;
        }
        return 0;
    }
    case 4: {
        uint32_t wanted, element;
        std::memcpy(&wanted, value, 4);
        for (int32_t i = 1; i <= fCount; ++i) {
            std::memcpy(&element, Address(i), 4);
            if (element == wanted) return i;
        }
        return 0;
    }
    default:
        for (int32_t i = 1; i <= fCount; ++i) {
            // Compares the element size, not the stride: a 6-byte element sits in 8 bytes, and
            // insertion never sets the last two from the value.
            if (std::memcmp(Address(i), value, static_cast<size_t>(fElementSize)) == 0) return i;
        }
        return 0;
    }
}

void TDynamicArray::DeleteAt(int32_t i) {
    DeleteRange(i, 1);
}

void TDynamicArray::DeleteRange(int32_t i, int32_t n) {
    if (n <= 0) return;
    assert(i >= 1 && i + n - 1 <= fCount && "deleted range outside 1..count");
    // With 5 elements, i = 2 and n = 2, the 5 - 3 = 2 elements from index 4 move down to index 2.
    MoveBytes(Address(i), Address(i + n), Bytes(fCount - (i - 1 + n)));
    fCount -= n;
}

void TDynamicArray::RemoveAll() {
    FreeBlock(fData);
    fData = nullptr;
    fCount = 0;
    fCapacity = 0;
}

uint8_t* TDynamicArray::LastElement() const {
    assert(fCount > 0 && "LastElement of an empty array");
    return Address(fCount);
}

uint8_t* TDynamicArray::At(int32_t i, const void* value) {
    // The bound is the capacity, not the count, so reserved places can be filled before they are
    // counted.
    assert(i >= 1 && i <= fCapacity && "element index outside the block");
    uint8_t* element = Address(i);
    if (value) CopyBytes(element, value, fElementSize);
    return element;
}

uint8_t* TDynamicArray::Get(int32_t i) const {
    return i >= 1 && i <= fCount ? Address(i) : nullptr;
}

void TDynamicArray::Grow() {
    long long capacity = fCapacity + fCapacity / 16 + 10;
    if (capacity > INT32_MAX) {
        Failure(-108, 0);
        return;
    }
    // The answer is dropped here; InsertAt detects a refusal by finding the array still full.
    SetCapacity(static_cast<int32_t>(capacity));
}

int32_t TDynamicArray::InsertAt(int32_t i, const void* value) {
    assert(i >= 1 && i <= fCount + 1 && "insertion index outside 1..count + 1");
    if (fCount == fCapacity) {
        Grow();
        if (fCount == fCapacity) return fCount; // refused, and no frame took the failure
    }
    // The shift comes before the copy, so `value` must not point into this array. Appending at
    // count + 1 moves zero bytes.
    MoveBytes(Address(i + 1), Address(i), Bytes(fCount - i + 1));
    CopyBytes(Address(i), value, fElementSize);
    return ++fCount;
}

void TDynamicArray::InsertRange(const TDynamicArray& other, int32_t first, int32_t n, int32_t at) {
    if (n <= 0) return;
    assert(other.fElementSize == fElementSize && "ranges move between arrays of one element size");
    assert(at >= 1 && at <= fCount + 1 && "insertion index outside 1..count + 1");
    assert(first >= 1 && first + n - 1 <= other.fCount && "source range outside the other array");
    if (fCapacity < fCount + n && !SetCapacity(fCount + n)) return;
    MoveBytes(Address(at + n), Address(at), Bytes(fCount - at + 1));
    if (&other == this) {
        // A range of this array: the part at or after the hole has just moved up by n.
        int32_t before = first < at ? std::min(n, at - first) : 0;
        // The source may straddle the hole, hence two copies. With 5 elements, first = 2, n = 3,
        // at = 3: `before` is 1, so element 2 goes to 3; old elements 3 and 4 now lie at 6 and 7,
        // and go to 4 and 5.
        CopyBytes(Address(at), Address(first), Bytes(before));
        int32_t from = first + before >= at ? first + before + n : first + before;
        CopyBytes(Address(at + before), Address(from), Bytes(n - before));
    } else {
        CopyBytes(Address(at), other.Address(first), Bytes(n));
    }
    fCount += n;
}

void TDynamicArray::Reserve(int32_t n, SetCount setCount) {
    // A refused resize returns before the count changes, so the count cannot exceed the capacity.
    if (n > fCount && !SetCapacity(n)) return;
    if (setCount == SetCount::Yes && n >= 0) fCount = n;
}

// Resizes the block to exactly `capacity` elements; answers false (array unchanged) when the
// block cannot be had.
bool TDynamicArray::SetCapacity(int32_t capacity) {
    if (capacity == 0) {
        RemoveAll();
        return true;
    }
    void* block = ResizeBlock(fData, static_cast<size_t>(capacity) * static_cast<size_t>(fStride));
    // fData is replaced only on success, so the old block stays owned and matches fCapacity.
    if (!block) return false;
    fData = static_cast<uint8_t*>(block);
    fCapacity = capacity;
    return true;
}

// TArrayIterator

TArrayIterator::TArrayIterator(const TDynamicArray& array, Direction direction, int32_t start)
    : fArray(array), fStart(start), fDirection(direction) {}

// On an empty array the index becomes 1 forwards or 0 backwards; both give null and make More
// answer false.
uint8_t* TArrayIterator::First() {
    if (fStart != 0)
        fIndex = fStart;
    else
        fIndex = fDirection == Direction::Backward ? fArray.Count() : 1;
    fElement = fArray.Get(fIndex);
    return fElement;
}

uint8_t* TArrayIterator::Next() {
    fIndex += fDirection == Direction::Backward ? -1 : 1;
    // Get checks the current count, so stepping past either end gives null.
    fElement = fArray.Get(fIndex);
    return fElement;
}

bool TArrayIterator::More() const {
    if (fDirection == Direction::Backward) return fIndex > 0;
    return fIndex >= 1 && fIndex <= fArray.Count();
}
