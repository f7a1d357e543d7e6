// foundation/TSegmentedArray.cpp - the segmented array and its iterator.
#include "foundation/TSegmentedArray.h"

#include <algorithm>
#include <memory>

namespace {

// Stores fixed-size elements in a list of `TDynamicArray` segments, none filled by `Append` beyond
// `fLargestSegment`. `Locate` turns an array index into a segment and an index inside it, and `At`
// and `DeleteAt` build on that. `fCount` is kept apart from the segments' own counts and has to
// equal their sum after each change. The pointer list does not own its items, so segments are
// freed by passing this function, which restores the type that `delete` needs.
void DeleteSegment(void* segment) {
    delete static_cast<TDynamicArray*>(segment);
}

TDynamicArray* SegmentAt(const TPointerList& segments, int32_t i) {
    return static_cast<TDynamicArray*>(segments.At(i));
}

} // namespace

// With 12-byte elements and segments of 4096 bytes, 4096 / 12 gives 341 elements per segment. An
// element size below 1 divides as 1, and the upper bound is what `int16_t` can hold.
TSegmentedArray::TSegmentedArray(int16_t elementSize, int32_t segmentBytes)
    : fElementSize(elementSize),
      // At least one element per segment, or appending would never fill one.
      fLargestSegment(
          static_cast<int16_t>(std::clamp(segmentBytes / std::max<int32_t>(elementSize, 1), 1, 32767))) {
    AddSegment();
}

TSegmentedArray::~TSegmentedArray() {
    FreeSegments();
}

// Appends a new empty segment; the list never holds a segment it could not take.
TDynamicArray* TSegmentedArray::AddSegment() {
    auto segment = std::make_unique<TDynamicArray>(fElementSize);
    int32_t before = fSegments.Count();
    fSegments.Append(segment.get());
    if (fSegments.Count() == before) return nullptr; // refused, and no frame took the failure
    // Ownership passes to the list only here; on the early return the `unique_ptr` deletes the
    // segment.
    return segment.release();
}

TSegmentedArray::Location TSegmentedArray::Locate(int32_t index) const {
    if (index < 1 || index > fCount) return {};
    for (int32_t s = 1; s <= fSegments.Count(); ++s) {
        // Deletions leave segments of uneven size, so the place cannot be found by division. With
        // segments of 100, 100 and 40 elements, index 230 becomes 130, then 30 in the third.
        TDynamicArray* segment = SegmentAt(fSegments, s);
        if (index <= segment->Count()) return {segment, index};
        index -= segment->Count();
    }
    return {};
}

uint8_t* TSegmentedArray::At(int32_t index) const {
    Location where = Locate(index);
    return where.segment ? where.segment->Get(where.index) : nullptr;
}

void TSegmentedArray::Append(const void* element) {
    // Only the last segment takes new elements, so room left by deletions in earlier ones is not
    // refilled.
    TDynamicArray* last = SegmentAt(fSegments, fSegments.Count());
    if (!last || last->Count() >= fLargestSegment) {
        last = AddSegment();
        if (!last) return;
    }
    int32_t before = last->Count();
    // The array's count rises only if the segment reports a higher count than before, which keeps
    // the two in step when the insert is refused.
    if (last->InsertAt(before + 1, element) > before) ++fCount;
}

void TSegmentedArray::DeleteAt(int32_t index) {
    Location where = Locate(index);
    if (!where.segment) return;
    where.segment->DeleteAt(where.index);
    --fCount;
    // `fCount` is already lowered here, so deleting the very last element keeps its segment for
    // the next `Append`.
    if (where.segment->Count() == 0 && fCount != 0) {
        fSegments.Remove(where.segment);
        delete where.segment;
    }
}

void TSegmentedArray::FreeSegments() {
    // `fCount` is left alone; the methods that rebuild the array set it to 0 themselves.
    fSegments.FreeAll(DeleteSegment);
}

void TSegmentedArray::RemoveAll() {
    if (fCount == 0) return;
    FreeSegments();
    fCount = 0;
    AddSegment();
}

void TSegmentedArray::SetCount(int32_t n, TDynamicArray::SetCount setCount) {
    FreeSegments();
    fCount = 0;
    if (n <= 0) {
        AddSegment();
        return;
    }
    for (int32_t left = n; left > 0;) {
        // For n = 1000 and a largest segment of 341 the shares are 341, 341 and 318.
        int32_t share = std::min<int32_t>(left, fLargestSegment);
        TDynamicArray* segment = AddSegment();
        if (!segment) return;
        segment->Reserve(share, setCount);
        // Adds what the segment really holds, not the share asked for.
        if (setCount == TDynamicArray::SetCount::Yes) fCount += segment->Count();
        left -= share;
    }
}

void TSegmentedArray::CopyTo(TSegmentedArray& other) const {
    // Copying onto itself would free the source segments first.
    if (&other == this) return;
    other.FreeSegments();
    other.fElementSize = fElementSize;
    other.fLargestSegment = fLargestSegment;
    other.fCount = 0;
    for (int32_t s = 1; s <= fSegments.Count(); ++s) {
        auto copy = SegmentAt(fSegments, s)->Clone();
        int32_t before = other.fSegments.Count();
        other.fSegments.Append(copy.get());
        // The refused copy is deleted on return, and `other` keeps the segments copied so far with
        // a matching count.
        if (other.fSegments.Count() == before) return;
        other.fCount += copy.release()->Count();
    }
}

// TSegmentedIterator

TSegmentedIterator::TSegmentedIterator(const TSegmentedArray& array) : fArray(array) {}

uint8_t* TSegmentedIterator::First() {
    fSegmentIndex = 1;
    fElementIndex = 1;
    fSegment = SegmentAt(fArray.Segments(), 1);
    fElement = fSegment ? fSegment->Get(1) : nullptr;
    return fElement;
}

uint8_t* TSegmentedIterator::Next() {
    if (!fSegment) return nullptr;
    ++fElementIndex;
    // Past the end of this segment: on to the next one that holds anything.
    while (fSegment && fElementIndex > fSegment->Count()) {
        // Past the last segment the list answers null, which ends the loop and makes later calls
        // answer null too.
        fSegment = SegmentAt(fArray.Segments(), ++fSegmentIndex);
        fElementIndex = 1;
    }
    fElement = fSegment ? fSegment->Get(fElementIndex) : nullptr;
    return fElement;
}
