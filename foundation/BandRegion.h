// Banded regions: update and clip regions made of 16-bit rectangles.
//
// A region is a list of rectangles in horizontal bands: every rectangle of a band has the
// band's top and bottom; bands are sorted top to bottom and do not overlap; within a band the
// rectangles are sorted left to right, do not touch and are as wide as possible; two bands
// that meet vertically with the same horizontal spans are merged. Regions are combined band by
// band. Rectangles follow Rect16: bottom and right are exclusive.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>
#include <iosfwd>

/// The record of a region: `capacity` rectangles allocated at `rects`, the first `count` in
/// use, and their bounding rectangle (all zeros when empty). The array comes from the
/// program's allocator; a record always has room for at least one rectangle.
struct BandRegionData {
    int32_t capacity;
    int32_t count;
    Rect16* rects;
    Rect16 bounds;
};

/// A new empty record: capacity 1, count 0, zero bounds. Raises -108 when memory runs out.
BandRegionData* NewBandRegionData();
/// A new record holding the one rectangle r (assumed non-empty).
BandRegionData* NewRectBandRegionData(const Rect16& r);
/// Frees the record and its array; null is ignored.
void DisposeBandRegionData(BandRegionData* region);
/// Makes `destination` a copy of `source` (nothing when they are the same record).
void CopyBandRegion(BandRegionData* destination, const BandRegionData* source);
/// Recomputes the bounds: top of the first rectangle, bottom of the last, the smallest left and
/// the largest right; zeros for an empty region.
void ComputeBandRegionBounds(BandRegionData* region);

/// Emits the combination of two overlapping bands (rectangles [r1, r1End) and [r2, r2End))
/// between top and bottom into `result`.
using BandOverlapOperation = void (*)(BandRegionData* result, const Rect16* r1, const Rect16* r1End,
                                      const Rect16* r2, const Rect16* r2End, int16_t top, int16_t bottom);
/// Emits the part of a band of one region alone (rectangles [r, rEnd)) between top and bottom.
using BandNonOverlapOperation = void (*)(BandRegionData* result, const Rect16* r, const Rect16* rEnd,
                                         int16_t top, int16_t bottom);

/// Combines the bands of two non-empty regions into `result` (which may be either of them)
/// with the given operations (a null non-overlap operation drops those bands), coalescing each
/// emitted band with the one before. The bounds of `result` are left to the caller. When
/// memory runs out (-108), `result` keeps the rectangles already produced, with their bounds.
void CombineBandRegions(BandRegionData* result, const BandRegionData* a, const BandRegionData* b,
                        BandOverlapOperation overlap, BandNonOverlapOperation aAlone,
                        BandNonOverlapOperation bAlone);
/// Merges the band starting at `currentStart` (running to the end of the array) into the band
/// starting at `previousStart` when they meet vertically and have the same horizontal spans;
/// answers the start of the last band afterwards.
int32_t CoalesceBands(BandRegionData* region, int32_t previousStart, int32_t currentStart);
/// result = a united with b; result may be a or b.
void UnionBandRegions(const BandRegionData* a, const BandRegionData* b, BandRegionData* result);
/// result = a minus b; result may be a or b.
void DiffBandRegions(const BandRegionData* a, const BandRegionData* b, BandRegionData* result);
/// 0 when the rectangle (left, top, width, height) lies outside the region, 1 when wholly
/// inside, 2 when partly inside.
int BandRegionTestRect(const BandRegionData* region, int left, int top, int width, int height);

/// A region: owns one record.
class BandRegion {
public:
    /// An empty region. Raises -108 when memory runs out.
    BandRegion();
    ~BandRegion();
    BandRegion(const BandRegion&) = delete;
    BandRegion& operator=(const BandRegion&) = delete;

    /// Replaces the region by s, or by the empty region when s is empty (left >= right or
    /// top >= bottom).
    void SetRect(const Rect16& s);
    /// Unites s into the region; an empty s is ignored.
    void AddRect(const Rect16& s);
    void SetEmpty();
    bool IsEmpty() const { return fData->count == 0; }
    /// 0 when s lies outside the region, 1 when wholly inside, 2 when partly inside.
    int TestRect(const Rect16& s) const;
    /// Unites another region into this one.
    void Add(const BandRegion& other);
    /// Removes another region from this one.
    void Subtract(const BandRegion& other);
    /// The bounding rectangle (all zeros when empty).
    Rect16 GetBounds() const { return fData->bounds; }

    /// The record, for the record-level functions and the iterator.
    BandRegionData* Data() { return fData; }
    const BandRegionData* Data() const { return fData; }

private:
    BandRegionData* fData;
};

/// Walks the rectangles of a region, top band first, left to right:
///     for (BandRegionIterator it(&region); it.More(); it.Next()) Use(*it.Current());
/// The region must not change during the walk.
class BandRegionIterator {
public:
    /// Starts at the first rectangle; `region` may be null (nothing to walk).
    explicit BandRegionIterator(const BandRegion* region);
    /// Back to the first rectangle (index 1).
    void Reset();
    /// The current rectangle; null without a region or past the end.
    const Rect16* Current() const { return fCurrentValid ? &fCurrent : nullptr; }
    /// Advances and answers the next rectangle; null when the index passes the count.
    const Rect16* Next();
    /// A region is attached and the index has not passed the count.
    bool More() const;

private:
    const BandRegion* fRegion;
    int32_t fIndex = 1; // 1-based
    Rect16 fCurrent;
    bool fCurrentValid = false;
};

std::ostream& operator<<(std::ostream& out, const BandRegion& region);
