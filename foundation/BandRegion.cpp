// Banded regions: records, band combination (union and difference), coalescing, the rectangle
// test and the region handle.
#include "foundation/BandRegion.h"

#include "foundation/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <ostream>

namespace {

// The allocator answers null only when no failure frame could take its -108; nothing can go
// on safely then.
[[noreturn]] void OutOfMemoryWithoutFrame() {
    std::fputs("BandRegion: out of memory with no failure frame installed\n", stderr);
    std::abort();
}

void* AllocChecked(size_t size) {
    void* block = AllocBlock(size);
    if (!block) OutOfMemoryWithoutFrame();
    return block;
}

// A new array of `count` rectangles, or the old one resized; on -108 the old array stays.
Rect16* ResizeRects(Rect16* rects, int32_t count) {
    void* block = ResizeBlock(rects, static_cast<size_t>(count) * sizeof(Rect16));
    if (!block) OutOfMemoryWithoutFrame();
    return static_cast<Rect16*>(block);
}

// Frees a block on every exit path unless released.
class BlockGuard {
public:
    explicit BlockGuard(void* block) : fBlock(block) {}
    ~BlockGuard() { FreeBlock(fBlock); }
    BlockGuard(const BlockGuard&) = delete;
    BlockGuard& operator=(const BlockGuard&) = delete;
    void Release() { fBlock = nullptr; }

private:
    void* fBlock;
};

BandRegionData* NewRecord(int32_t count, const Rect16& bounds) {
    Rect16* rects = ResizeRects(nullptr, 1);
    BlockGuard arrayGuard(rects);
    void* block = AllocChecked(sizeof(BandRegionData));
    arrayGuard.Release();
    rects[0] = bounds;
    return new (block) BandRegionData{1, count, rects, count ? bounds : Rect16{}};
}

// Appends one rectangle, doubling the array when the count reaches capacity - 1.
void AppendRect(BandRegionData* region, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    if (region->count >= region->capacity - 1) {
        const int32_t capacity = region->capacity * 2;
        region->rects = ResizeRects(region->rects, capacity);
        region->capacity = capacity;
    }
    region->rects[region->count++] = Rect16{top, left, bottom, right};
}

// The end of the band that starts at r: the first rectangle with another top.
const Rect16* BandEnd(const Rect16* r, const Rect16* end) {
    const Rect16* bandEnd = r;
    while (bandEnd != end && bandEnd->top == r->top) ++bandEnd;
    return bandEnd;
}

// Both bounds overlap with some area (touching is not enough).
bool BoundsOverlap(const Rect16& a, const Rect16& b) {
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// Band operations of the union

void CopyBand(BandRegionData* result, const Rect16* r, const Rect16* rEnd, int16_t top, int16_t bottom) {
    for (; r != rEnd; ++r) AppendRect(result, top, r->left, bottom, r->right);
}

void UnionOverlap(BandRegionData* result, const Rect16* r1, const Rect16* r1End, const Rect16* r2,
                  const Rect16* r2End, int16_t top, int16_t bottom) {
    const int32_t bandStart = result->count;
    // Takes the rectangles in order of their left edges, joining each with the previous one
    // of this band when it starts at or before that one's right.
    auto merge = [&](const Rect16& r) {
        if (result->count > bandStart && result->rects[result->count - 1].right >= r.left) {
            Rect16& last = result->rects[result->count - 1];
            if (last.right < r.right) last.right = r.right;
        } else {
            AppendRect(result, top, r.left, bottom, r.right);
        }
    };
    while (r1 != r1End && r2 != r2End) {
        if (r1->left < r2->left)
            merge(*r1++);
        else
            merge(*r2++);
    }
    while (r1 != r1End) merge(*r1++);
    while (r2 != r2End) merge(*r2++);
}

// Band operations of the difference (the minuend's bands alone are copied with CopyBand;
// the subtrahend's alone give nothing)

void SubtractOverlap(BandRegionData* result, const Rect16* r1, const Rect16* r1End, const Rect16* r2,
                     const Rect16* r2End, int16_t top, int16_t bottom) {
    // x1 is where the surviving part of the current minuend rectangle starts.
    int16_t x1 = r1->left;
    auto nextMinuend = [&] {
        ++r1;
        if (r1 != r1End) x1 = r1->left;
    };
    while (r1 != r1End && r2 != r2End) {
        if (r2->right <= x1) {
            ++r2; // the subtrahend lies wholly to the left
        } else if (r2->left <= x1) {
            x1 = r2->right; // the subtrahend covers the left part
            if (x1 >= r1->right)
                nextMinuend();
            else
                ++r2;
        } else if (r2->left < r1->right) {
            AppendRect(result, top, x1, bottom, r2->left); // a part survives left of the subtrahend
            x1 = r2->right;
            if (x1 >= r1->right)
                nextMinuend();
            else
                ++r2;
        } else {
            if (r1->right > x1) AppendRect(result, top, x1, bottom, r1->right); // the rest survives
            nextMinuend();
        }
    }
    while (r1 != r1End) {
        if (r1->right > x1) AppendRect(result, top, x1, bottom, r1->right);
        nextMinuend();
    }
}

} // namespace

BandRegionData* NewBandRegionData() {
    return NewRecord(0, Rect16{});
}

BandRegionData* NewRectBandRegionData(const Rect16& r) {
    return NewRecord(1, r);
}

void DisposeBandRegionData(BandRegionData* region) {
    if (!region) return;
    FreeBlock(region->rects);
    FreeBlock(region);
}

void CopyBandRegion(BandRegionData* destination, const BandRegionData* source) {
    if (destination == source) return;
    if (destination->capacity < source->count) {
        destination->rects = ResizeRects(destination->rects, source->count);
        destination->capacity = source->count;
    }
    std::copy(source->rects, source->rects + source->count, destination->rects);
    destination->count = source->count;
    destination->bounds = source->bounds;
}

void ComputeBandRegionBounds(BandRegionData* region) {
    if (region->count == 0) {
        region->bounds = Rect16{};
        return;
    }
    const Rect16* rects = region->rects;
    Rect16 bounds{rects[0].top, rects[0].left, rects[region->count - 1].bottom, rects[0].right};
    for (int32_t i = 1; i < region->count; ++i) {
        bounds.left = std::min(bounds.left, rects[i].left);
        bounds.right = std::max(bounds.right, rects[i].right);
    }
    region->bounds = bounds;
}

int32_t CoalesceBands(BandRegionData* region, int32_t previousStart, int32_t currentStart) {
    Rect16* rects = region->rects;
    const int32_t end = region->count;
    const int32_t previousCount = currentStart - previousStart;

    // The current band, and the start of the last band when more than one was added.
    int32_t currentEnd = currentStart;
    while (currentEnd < end && rects[currentEnd].top == rects[currentStart].top) ++currentEnd;
    const int32_t currentCount = currentEnd - currentStart;
    int32_t lastStart = currentStart;
    if (currentEnd != end) {
        lastStart = end - 1;
        while (lastStart > currentEnd && rects[lastStart - 1].top == rects[lastStart].top) --lastStart;
    }

    // Mergeable: as many rectangles, meeting vertically, with the same spans.
    if (currentCount == 0 || currentCount != previousCount) return lastStart;
    if (rects[previousStart].bottom != rects[currentStart].top) return lastStart;
    for (int32_t i = 0; i < currentCount; ++i) {
        const Rect16& previous = rects[previousStart + i];
        const Rect16& current = rects[currentStart + i];
        if (previous.left != current.left || previous.right != current.right) return lastStart;
    }

    // The previous band grows down over the current one, which is dropped.
    const int16_t newBottom = rects[currentStart].bottom;
    for (int32_t i = 0; i < currentCount; ++i) rects[previousStart + i].bottom = newBottom;
    std::copy(rects + currentEnd, rects + end, rects + currentStart);
    region->count -= currentCount;
    return currentEnd == end ? previousStart : lastStart - currentCount;
}

void CombineBandRegions(BandRegionData* result, const BandRegionData* a, const BandRegionData* b,
                        BandOverlapOperation overlap, BandNonOverlapOperation aAlone,
                        BandNonOverlapOperation bAlone) {
    // 1. The operands are read from their arrays as they are now; the result fills a new array
    // and the result's old array (possibly an operand's) is freed at the very end.
    const Rect16* r1 = a->rects;
    const Rect16* const r1End = r1 + a->count;
    const Rect16* r2 = b->rects;
    const Rect16* const r2End = r2 + b->count;
    int16_t yBottom = std::min(a->bounds.top, b->bounds.top); // 2. bottom of the last band emitted

    const int32_t capacity = std::max<int32_t>(1, 2 * std::max(a->count, b->count));
    Rect16* fresh = ResizeRects(nullptr, capacity);
    struct OldArray { // on every exit: frees the old array; after a failure, fixes the bounds
        BandRegionData* result;
        Rect16* rects;
        int exceptions = std::uncaught_exceptions();
        ~OldArray() {
            if (std::uncaught_exceptions() > exceptions) ComputeBandRegionBounds(result);
            FreeBlock(rects);
        }
    } oldArray{result, result->rects};
    result->rects = fresh;
    result->capacity = capacity;
    result->count = 0;

    int32_t previousBand = 0;
    auto coalesceFrom = [&](int32_t bandStart) {
        if (result->count != bandStart) previousBand = CoalesceBands(result, previousBand, bandStart);
    };

    // 3. Band by band while both regions have bands.
    while (r1 != r1End && r2 != r2End) {
        const Rect16* r1BandEnd = BandEnd(r1, r1End);
        const Rect16* r2BandEnd = BandEnd(r2, r2End);

        // The part of the band that starts higher, above the other band.
        int16_t yTop;
        int32_t bandStart = result->count;
        if (r1->top < r2->top) {
            const int16_t top = std::max(r1->top, yBottom);
            const int16_t bottom = std::min(r1->bottom, r2->top);
            if (top < bottom && aAlone) aAlone(result, r1, r1BandEnd, top, bottom);
            yTop = r2->top;
        } else if (r2->top < r1->top) {
            const int16_t top = std::max(r2->top, yBottom);
            const int16_t bottom = std::min(r2->bottom, r1->top);
            if (top < bottom && bAlone) bAlone(result, r2, r2BandEnd, top, bottom);
            yTop = r1->top;
        } else {
            yTop = r1->top;
        }
        coalesceFrom(bandStart);

        // The overlapping part.
        yBottom = std::min(r1->bottom, r2->bottom);
        bandStart = result->count;
        if (yBottom > yTop) overlap(result, r1, r1BandEnd, r2, r2BandEnd, yTop, yBottom);
        coalesceFrom(bandStart);

        // Leave the bands whose bottom was reached.
        if (r1->bottom == yBottom) r1 = r1BandEnd;
        if (r2->bottom == yBottom) r2 = r2BandEnd;
    }

    // 4. The remaining bands of the region that did not run out.
    auto passRest = [&](const Rect16* r, const Rect16* rEnd, BandNonOverlapOperation alone) {
        if (!alone) return;
        while (r != rEnd) {
            const Rect16* bandEnd = BandEnd(r, rEnd);
            const int16_t top = std::max(r->top, yBottom);
            const int32_t bandStart = result->count;
            if (top < r->bottom) alone(result, r, bandEnd, top, r->bottom);
            coalesceFrom(bandStart);
            r = bandEnd;
        }
    };
    if (r1 != r1End)
        passRest(r1, r1End, aAlone);
    else
        passRest(r2, r2End, bAlone);

    // 5. Give back what is not used.
    if (result->count < result->capacity / 2) {
        const int32_t shrunk = std::max<int32_t>(1, result->count);
        result->rects = ResizeRects(result->rects, shrunk);
        result->capacity = shrunk;
    }
}

void UnionBandRegions(const BandRegionData* a, const BandRegionData* b, BandRegionData* result) {
    if (a == b || a->count == 0 || (b->count == 1 && b->bounds.ContainsRect(a->bounds))) {
        CopyBandRegion(result, b);
        return;
    }
    if (b->count == 0 || (a->count == 1 && a->bounds.ContainsRect(b->bounds))) {
        CopyBandRegion(result, a);
        return;
    }
    const Rect16 bounds = a->bounds.Enclosing(b->bounds); // before result (maybe a or b) changes
    CombineBandRegions(result, a, b, UnionOverlap, CopyBand, CopyBand);
    result->bounds = bounds;
}

void DiffBandRegions(const BandRegionData* a, const BandRegionData* b, BandRegionData* result) {
    if (a->count == 0 || b->count == 0 || !BoundsOverlap(a->bounds, b->bounds)) {
        CopyBandRegion(result, a);
        return;
    }
    CombineBandRegions(result, a, b, SubtractOverlap, CopyBand, nullptr);
    ComputeBandRegionBounds(result);
}

int BandRegionTestRect(const BandRegionData* region, int left, int top, int width, int height) {
    const int right = left + width;
    const int bottom = top + height;
    const Rect16& bounds = region->bounds;
    if (region->count == 0 ||
        !(bounds.right > left && bounds.left < right && bounds.bottom > top && bounds.top < bottom))
        return 0;

    bool partOut = false, partIn = false;
    int x = left, y = top; // the first point of the test rectangle not yet known to be covered
    const Rect16* const end = region->rects + region->count;
    for (const Rect16* box = region->rects; box != end; ++box) {
        if (box->bottom <= y) continue; // a band above, or the rest of a finished band
        if (box->top > y) {
            partOut = true; // a strip above this band is not covered
            if (partIn || box->top >= bottom) break;
            y = box->top;
        }
        if (box->right <= x) continue; // left of what is still to cover
        if (box->left > x) {
            partOut = true; // a piece to the left is not covered
            if (partIn) break;
        }
        if (box->left < right) {
            partIn = true;
            if (partOut) break;
        }
        if (box->right >= right) {
            y = box->bottom; // this band covers the rest of its width
            if (y >= bottom) break;
            x = left;
        } else {
            partOut = true; // rectangles are maximal: the rest of this band is uncovered
            break;
        }
    }
    if (!partIn) return 0;
    return y < bottom ? 2 : 1;
}

// BandRegion

BandRegion::BandRegion() : fData(NewBandRegionData()) {}

BandRegion::~BandRegion() {
    DisposeBandRegionData(fData);
    fData = nullptr;
}

void BandRegion::SetRect(const Rect16& s) {
    if (s.left >= s.right || s.top >= s.bottom) {
        SetEmpty();
        return;
    }
    fData->rects[0] = s; // every record has room for one rectangle
    fData->count = 1;
    fData->bounds = s;
}

void BandRegion::AddRect(const Rect16& s) {
    if (s.left >= s.right || s.top >= s.bottom) return;
    // A one-rectangle record on the stack whose array is its own bounds.
    BandRegionData one{1, 1, nullptr, s};
    one.rects = &one.bounds;
    UnionBandRegions(fData, &one, fData);
}

void BandRegion::SetEmpty() {
    fData->count = 0;
    fData->bounds = Rect16{};
}

int BandRegion::TestRect(const Rect16& s) const {
    return BandRegionTestRect(fData, s.left, s.top, s.right - s.left, s.bottom - s.top);
}

void BandRegion::Add(const BandRegion& other) {
    UnionBandRegions(fData, other.fData, fData);
}

void BandRegion::Subtract(const BandRegion& other) {
    DiffBandRegions(fData, other.fData, fData);
}

// BandRegionIterator

BandRegionIterator::BandRegionIterator(const BandRegion* region) : fRegion(region) {
    Reset();
}

void BandRegionIterator::Reset() {
    fIndex = 1;
    fCurrentValid = More();
    if (fCurrentValid) fCurrent = fRegion->Data()->rects[0];
}

const Rect16* BandRegionIterator::Next() {
    if (fRegion && fIndex <= fRegion->Data()->count) ++fIndex;
    fCurrentValid = More();
    if (fCurrentValid) fCurrent = fRegion->Data()->rects[fIndex - 1];
    return Current();
}

bool BandRegionIterator::More() const {
    return fRegion && fIndex <= fRegion->Data()->count;
}

std::ostream& operator<<(std::ostream& out, const BandRegion& region) {
    const BandRegionData* data = region.Data();
    out << "region {";
    for (int32_t i = 0; i < data->count; ++i) out << (i ? ", " : "") << data->rects[i];
    return out << '}';
}
