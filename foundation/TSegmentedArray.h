// foundation/TSegmentedArray.h - a large array kept as a list of bounded segments.
//
// Each segment is a `TDynamicArray` of at most `LargestSegment` elements, so that growing never
// moves more than one segment and no block exceeds the segment size given at construction.
// The segmented array owns its segments (the list holding them does not).
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"

#include <cstdint>

/// Fixed-size elements in segments of bounded size, indexed from 1 across all segments.
class TSegmentedArray {
public:
    /// The segment holding an element and the element's 1-based index in it.
    struct Location {
        TDynamicArray* segment = nullptr; ///< null when the index is outside 1..count
        int32_t index = 0;
    };

    /// Elements of `elementSize` bytes; each segment holds segmentBytes / elementSize of them
    /// (kept within 1..32767). Starts with one empty segment.
    TSegmentedArray(int16_t elementSize, int32_t segmentBytes);
    /// Deletes every segment.
    ~TSegmentedArray();
    TSegmentedArray(const TSegmentedArray&) = delete;
    TSegmentedArray& operator=(const TSegmentedArray&) = delete;

    int32_t Count() const { return fCount; }
    int16_t ElementSize() const { return fElementSize; }
    int16_t LargestSegment() const { return fLargestSegment; }
    /// The list of segments (`TDynamicArray*`), owned by this array.
    const TPointerList& Segments() const { return fSegments; }

    /// Walks the segments subtracting their counts.
    Location Locate(int32_t index) const;
    /// The address of element `index`; null outside 1..count.
    uint8_t* At(int32_t index) const;
    /// Copies `element` to the end: into the last segment, or into a new one when the last is
    /// full.
    void Append(const void* element);
    /// Removes element `index` (nothing outside 1..count). A segment left empty is deleted
    /// unless the whole array is now empty.
    void DeleteAt(int32_t index);
    /// Deletes every segment and empties the list (the array must be rebuilt before use).
    void FreeSegments();
    /// When the count is not 0: frees the segments and leaves one empty segment, count 0.
    void RemoveAll();
    /// Frees the segments and builds ceil(n / largest) segments, each reserving its share (full
    /// segments, the rest in the last; one empty segment for n = 0). With SetCount::Yes each
    /// segment's count and the array's count become those numbers; otherwise the count is 0.
    void SetCount(int32_t n, TDynamicArray::SetCount setCount);
    /// Replaces other's segments by copies of this array's; element size, largest segment and
    /// count are copied too.
    void CopyTo(TSegmentedArray& other) const;

private:
    TDynamicArray* AddSegment();

    TPointerList fSegments;
    int16_t fElementSize;
    int16_t fLargestSegment;
    int32_t fCount = 0;
};

/// Walks a segmented array from its first element:
///     TSegmentedIterator it(array);
///     for (uint8_t* e = it.First(); e; e = it.Next()) ...
class TSegmentedIterator {
public:
    explicit TSegmentedIterator(const TSegmentedArray& array);

    /// The first element's address; null when the first segment is empty.
    uint8_t* First();
    /// The next element's address across segments; null past the last segment.
    uint8_t* Next();

private:
    const TSegmentedArray& fArray;
    int32_t fSegmentIndex = 0;
    int32_t fElementIndex = 0;
    TDynamicArray* fSegment = nullptr;
    uint8_t* fElement = nullptr;
};
