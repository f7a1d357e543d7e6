// scene/TFacetGrid.cpp - uniform ray grids: sizing, cell filling, bounds and the cell walk.
#include "scene/TFacetGrid.h"

#include "foundation/TPointerList.h"
#include "foundation/Threads.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

/// One thread's marks for one grid: a byte per item and the current ray's counter.
struct FacetGridMarkTable {
    // An item counts as tested for the current ray when its byte equals `counter`; the index is
    // the number stored behind the item.
    std::vector<uint8_t> marks;
    uint8_t counter = 255; // a new table is cleared by its first use
};

/// The calling thread's mark tables by grid key; freed when the thread ends.
thread_local std::unordered_map<uint64_t, FacetGridMarkTable> tFacetGridMarkTables;

// Keys are handed out in sequence and not taken from the grid's address, so a table that another
// thread still keeps for a destroyed grid is not picked up by a new grid in the same memory.
std::atomic<uint64_t> gNextFacetGridMarkKey{1};

/// The grid level for an item count: 1 up to 12 items, 2 up to 48, 3 up to 192, else 4.
int32_t FacetGridLevelFor(int32_t count) {
    // The level is the power of two of the cells along an axis: 100 items give level 3, which is 8
    // cells per axis and up to 512 in all.
    if (count <= 12) return 1;
    if (count <= 48) return 2;
    if (count <= 192) return 3;
    return 4;
}

int32_t FacetGridClampCell(float value, int32_t cells) {
    if (!(value >= 0)) return 0; // also NaN
    // Compared as a float before the cast, because converting a value too large for int32_t is
    // undefined. With 8 cells, a point on the far face gives 8 and is put in cell 7.
    if (value >= static_cast<float>(cells - 1)) return cells - 1;
    return static_cast<int32_t>(value);
}

float FacetGridAxis(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// Raises the running count for the life of the scope.
class FacetGridRunningScope {
public:
    explicit FacetGridRunningScope(TFacetGrid::RunningCount& count) : fCount(count) { fCount.Enter(); }
    ~FacetGridRunningScope() { fCount.Leave(); }
    FacetGridRunningScope(const FacetGridRunningScope&) = delete;
    FacetGridRunningScope& operator=(const FacetGridRunningScope&) = delete;

private:
    TFacetGrid::RunningCount& fCount;
};

/// The stripe of the running counts the calling thread uses: threads take stripes in turn.
int FacetGridThreadStripe(int stripes) {
    static std::atomic<int> next{0};
    // Fixed at the thread's first call, so an `Enter` and its `Leave` on the same thread change
    // the same counter.
    thread_local const int stripe = next.fetch_add(1, std::memory_order_relaxed);
    return stripe % stripes;
}

int16_t FacetGridEntrySize(int16_t itemSize) {
    // The 4 bytes are the item number stored right behind the item; the sum is rounded up to a
    // multiple of 8. An item of 20 bytes takes 24, one of 24 takes 32.
    return static_cast<int16_t>((itemSize + 4 + 7) & ~7);
}

// The ray distance of a face that is never reached; it keeps an axis the ray runs parallel to from
// being chosen as the next crossing.
constexpr float kFacetGridNoCrossing = std::numeric_limits<float>::infinity();

} // namespace

// Entries are the item and its number, padded to 8 bytes so that items holding pointers stay
// aligned.
TFacetGrid::TFacetGrid(int16_t itemSize)
    : fItems(FacetGridEntrySize(itemSize)), fSeparateItems(FacetGridEntrySize(itemSize)),
      fMarkKey(gNextFacetGridMarkKey.fetch_add(1)), fItemSize(itemSize) {
    fBoundsLock = NewCriticalSection();
    fBuildLock = NewCriticalSection();
}

TFacetGrid::~TFacetGrid() {
    FreeOwnMarkTable();
    // Reaches the calling thread's table only; other threads keep theirs until they end.
    FreeCells();
    DisposeCriticalSection(fBoundsLock);
    DisposeCriticalSection(fBuildLock);
}

void TFacetGrid::Clear() {
    // Running walks read the cell lists and the items they point to, so both may go only after the
    // walks have ended.
    WaitUntilIdle();
    FreeOwnMarkTable();
    FreeCells();
    std::atomic_ref<uint8_t>(fNeedsBuild).store(1, std::memory_order_release);
    MarkBoundsStale();
    fItems.RemoveAll();
    fSeparateItems.RemoveAll();
}

void TFacetGrid::Reset() {
    // Items and bounds stay; just the cells are dropped, to be built again by the next ray that
    // needs them.
    WaitUntilIdle();
    FreeCells();
    std::atomic_ref<uint8_t>(fNeedsBuild).store(1, std::memory_order_release);
}

// A thread that is itself counted as running would wait here for itself forever, so `Clear` and
// `Reset` must not be called from inside a walk or a build.
void TFacetGrid::WaitUntilIdle() {
    while (!fRunning.IsIdle()) std::this_thread::yield();
}

void TFacetGrid::RunningCount::Enter() {
    fStripes[FacetGridThreadStripe(kStripes)].count.fetch_add(1, std::memory_order_acq_rel);
}

void TFacetGrid::RunningCount::Leave() {
    fStripes[FacetGridThreadStripe(kStripes)].count.fetch_sub(1, std::memory_order_release);
}

bool TFacetGrid::RunningCount::IsIdle() const {
    for (const Stripe& stripe : fStripes)
        if (stripe.count.load(std::memory_order_acquire) > 0) return false;
    return true;
}

void TFacetGrid::FreeOwnMarkTable() {
    tFacetGridMarkTables.erase(fMarkKey);
}

void TFacetGrid::FreeCells() {
    if (!fCellTable) return;
    // `fCells` must still hold the values the table was allocated with. `Build` therefore calls
    // this before it changes them.
    const int32_t total = fCells[0] * fCells[1] * fCells[2];
    for (int32_t i = 0; i < total; ++i) delete fCellTable[i];
    delete[] fCellTable;
    fCellTable = nullptr;
}

bool TFacetGrid::ItemInBox(const uint8_t*, const BBox3&) {
    // This default accepts each cell, so an item is listed in all the cells its bounding box
    // reaches.
    return true;
}

void TFacetGrid::PrepareForDetail(float) {}

void TFacetGrid::MarkBoundsStale() {
    std::atomic_ref<uint8_t>(fBoundsStale).store(1, std::memory_order_release);
}

bool TFacetGrid::BoundsStale() const {
    return std::atomic_ref<const uint8_t>(fBoundsStale).load(std::memory_order_acquire) != 0;
}

bool TFacetGrid::NeedsBuild() const {
    return std::atomic_ref<const uint8_t>(fNeedsBuild).load(std::memory_order_acquire) != 0;
}

void TFacetGrid::SetBounds(const BBox3& bounds) {
    // The given box counts as current until the bounds are marked stale again. The cell layout is
    // derived from it, so the cells have to be rebuilt.
    fBounds = bounds;
    std::atomic_ref<uint8_t>(fBoundsStale).store(0, std::memory_order_release);
    std::atomic_ref<uint8_t>(fNeedsBuild).store(1, std::memory_order_release);
}

void TFacetGrid::ComputeBounds() {
    if (!BoundsStale()) return;
    BBox3 bounds;
    for (int32_t i = 1; i <= fItems.Count(); ++i) {
        BBox3 box;
        GetItemBounds(fItems.Get(i), box);
        // Items with an empty box do not widen the bounds.
        if (!box.IsEmpty()) bounds.Include(box);
    }
    fBounds = bounds;
    // Cleared last: a thread that reads 0 without the lock also sees the finished bounds, and a
    // failure above leaves them stale for another try.
    std::atomic_ref<uint8_t>(fBoundsStale).store(0, std::memory_order_release);
}

void TFacetGrid::ComputeBoundsLocked() {
    if (!BoundsStale()) return;
    TCondLock lock(fBoundsLock);
    // The flag is tested again under the lock, since another thread may have computed the bounds
    // while this one waited.
    if (!lock.LockAndTestByte(&fBoundsStale)) return;
    ComputeBounds(); // a failure leaves the lock (the guard) and passes on
}

void TFacetGrid::AddItem(const void* item) {
    std::vector<uint8_t> entry(static_cast<size_t>(FacetGridEntrySize(fItemSize)));
    std::memcpy(entry.data(), item, static_cast<size_t>(fItemSize));
    // Numbers count from 0 while array positions count from 1, so item number n sits at position n
    // + 1. The number survives as the item's identity when cells list the same item several times.
    const int32_t number = fItems.Count();
    std::memcpy(entry.data() + fItemSize, &number, 4);
    fItems.InsertAt(fItems.Count() + 1, entry.data());
    FreeCells(); // cell lists hold item addresses, which the array may have moved
    std::atomic_ref<uint8_t>(fNeedsBuild).store(1, std::memory_order_release);
    MarkBoundsStale();
}

void TFacetGrid::AddSeparateItem(const void* item) {
    std::vector<uint8_t> entry(static_cast<size_t>(FacetGridEntrySize(fItemSize)));
    std::memcpy(entry.data(), item, static_cast<size_t>(fItemSize));
    // Separate items have their own numbering from 0. Neither bounds nor cells are made from them,
    // so nothing is marked stale here.
    const int32_t number = fSeparateItems.Count();
    std::memcpy(entry.data() + fItemSize, &number, 4);
    fSeparateItems.InsertAt(fSeparateItems.Count() + 1, entry.data());
}

void TFacetGrid::Build() {
    FreeCells();
    const int32_t count = fItems.Count();
    // An override of 0 or more replaces the level chosen by count; 0 gives one cell per axis and
    // so no cell table.
    const int32_t level = fLevelOverride >= 0 ? fLevelOverride : FacetGridLevelFor(count);
    fMinimum = fBounds.minimum;
    fMaximum = fBounds.maximum;
    const Vector3 extent = SubtractVector3(fMaximum, fMinimum);
    float size[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float length = FacetGridAxis(extent, axis);
        // An axis without extent gets a single cell. For 40 items in a box of 10 x 10 x 0 the
        // level is 2, giving 4 x 4 x 1 cells of size 2.5, 2.5 and 0.
        if (length > 0 && level > 0) {
            fLevel[axis] = level;
            fCells[axis] = 1 << level;
        } else {
            fLevel[axis] = 0;
            fCells[axis] = 1;
        }
        size[axis] = length > 0 ? length / static_cast<float>(fCells[axis]) : 0;
    }
    fCellSize = {size[0], size[1], size[2]};
    const int32_t total = fCells[0] * fCells[1] * fCells[2];
    if (total > 1) {
        // Counted as running so that `WaitUntilIdle` in another thread does not return while the
        // table is being filled.
        FacetGridRunningScope running(fRunning);
        try {
            // The trailing parentheses set each entry to null, which stands for an empty cell and
            // lets `FreeCells` clean up a table that is only partly filled.
            fCellTable = new TPointerList*[static_cast<size_t>(total)]();
            for (int32_t i = 1; i <= count; ++i) {
                uint8_t* item = fItems.Get(i);
                BBox3 box;
                GetItemBounds(item, box);
                int32_t low[3], high[3];
                for (int axis = 0; axis < 3; ++axis) {
                    // Also keeps the zero size of a flat axis out of the divisions below.
                    if (fCells[axis] < 2) {
                        low[axis] = high[axis] = 0;
                        continue;
                    }
                    const float origin = FacetGridAxis(fMinimum, axis);
                    // The item's box becomes a range of cells: with origin 0 and cell size 2.5, a
                    // box from 2 to 6 covers cells 0 to 2. Clamping keeps boxes that touch or pass
                    // the grid's faces in the outermost cells.
                    low[axis] = FacetGridClampCell(
                        std::floor((FacetGridAxis(box.minimum, axis) - origin) / size[axis]), fCells[axis]);
                    high[axis] = FacetGridClampCell(
                        std::floor((FacetGridAxis(box.maximum, axis) - origin) / size[axis]), fCells[axis]);
                }
                for (int32_t x = low[0]; x <= high[0]; ++x)
                    for (int32_t y = low[1]; y <= high[1]; ++y)
                        for (int32_t z = low[2]; z <= high[2]; ++z) {
                            BBox3 cell;
                            cell.minimum = {fMinimum.x + static_cast<float>(x) * size[0],
                                            fMinimum.y + static_cast<float>(y) * size[1],
                                            fMinimum.z + static_cast<float>(z) * size[2]};
                            cell.maximum = {fMinimum.x + static_cast<float>(x + 1) * size[0],
                                            fMinimum.y + static_cast<float>(y + 1) * size[1],
                                            fMinimum.z + static_cast<float>(z + 1) * size[2]};
                            if (!ItemInBox(item, cell)) continue;
                            // Cell counts are powers of two, so shifts replace products. With
                            // levels 2, 2 and 0, cell (3, 1, 0) has index 12 + 1 + 0 = 13.
                            // `TraverseCells` must use the same formula.
                            const int32_t index = (x << (fLevel[1] + fLevel[2])) + (y << fLevel[2]) + z;
                            TPointerList*& list = fCellTable[index];
                            if (!list) list = new TPointerList;
                            list->Append(item);
                        }
            }
        } catch (...) {
            // No partial table may stay behind: a later walk would miss the items not yet listed.
            // With the flag set, the next ray tries again.
            FreeCells();
            std::atomic_ref<uint8_t>(fNeedsBuild).store(1, std::memory_order_release);
            throw;
        }
    }
    // Stored last, with release order, so that a thread which sees 0 in `BuildLocked` and skips
    // the lock also sees the complete table.
    std::atomic_ref<uint8_t>(fNeedsBuild).store(0, std::memory_order_release);
}

void TFacetGrid::BuildLocked() {
    if (!NeedsBuild()) return;
    TCondLock lock(fBuildLock);
    if (!lock.LockAndTestByte(&fNeedsBuild)) return;
    Build();
}

int32_t TFacetGrid::CountCellEntries() const {
    if (!fCellTable) return 0;
    // An item is counted once for each cell that lists it, so the sum can exceed the number of
    // items.
    int32_t entries = 0;
    const int32_t total = fCells[0] * fCells[1] * fCells[2];
    for (int32_t i = 0; i < total; ++i)
        if (fCellTable[i]) entries += fCellTable[i]->Count();
    return entries;
}

uint8_t* TFacetGrid::NextMarkTable(uint8_t& counter) {
    FacetGridMarkTable& table = tFacetGridMarkTables[fMarkKey];
    // The item count may have grown since this thread made its table: new bytes start unmarked.
    const size_t needed = static_cast<size_t>(fItems.Count()) + 1;
    if (table.marks.size() < needed) table.marks.resize(needed, 0);
    // Raising the counter makes all older marks invalid without touching them; the bytes are
    // cleared only when the counter would overflow, once in 255 rays. Counters run from 1 to 255,
    // so a byte of 0 matches no ray.
    if (table.counter == 255) {
        std::memset(table.marks.data(), 0, table.marks.size());
        table.counter = 1;
    } else {
        ++table.counter;
    }
    counter = table.counter;
    return table.marks.data();
}

bool TFacetGrid::IntersectAll(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    bool found = false;
    for (int32_t i = 1; i <= fItems.Count(); ++i)
        if (IntersectItem(fItems.Get(i), ray, range, hit)) {
            // Shrinking the range makes later items compete with the best hit so far. The last
            // accepted hit is the nearest as long as `IntersectItem` accepts only hits inside the
            // range.
            range.maximum = hit.t;
            found = true;
        }
    return found;
}

bool TFacetGrid::Intersect(const RayQuery& ray, RayRange& range, RayHitRecord& hit) {
    ComputeBoundsLocked();

    // Clip the ray to the grid box, slab by slab.
    float entry = range.minimum;
    float exit = range.maximum;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = FacetGridAxis(fBounds.minimum, axis);
        const float high = FacetGridAxis(fBounds.maximum, axis);
        const float origin = FacetGridAxis(ray.origin, axis);
        const float direction = FacetGridAxis(ray.direction, axis);
        // A ray parallel to the slab has no crossing distances, and dividing would give infinities
        // or NaN. It must lie strictly between the faces; one exactly in a face plane misses.
        if (direction == 0) {
            if (!(low < origin && origin < high)) return false;
            continue;
        }
        float near = (low - origin) / direction;
        float far = (high - origin) / direction;
        // A ray running in the negative direction meets the high face first: for a slab 0..10,
        // origin 12 and direction -1, the distances 12 and 2 are swapped to 2 and 12.
        if (near > far) std::swap(near, far);
        if (near > entry) entry = near;
        if (far < exit) exit = far;
    }
    if (!(entry <= exit)) return false;

    // Comes after the clipping because the detail is taken at the distance where the ray enters
    // the grid.
    PrepareForDetail(ray.DetailAt(entry));

    const int32_t count = fItems.Count();
    if (count == 0) return false;
    // A single item is tested directly, which saves building cells for it.
    if (count == 1) {
        if (!IntersectItem(fItems.Get(1), ray, range, hit)) return false;
        range.maximum = hit.t;
        return true;
    }
    if (range.testEveryItem) return IntersectAll(ray, range, hit);

    BuildLocked();
    FacetGridRunningScope running(fRunning);
    // A grid of one cell has no cell table: its items are tested directly.
    if (!fCellTable) return IntersectAll(ray, range, hit);
    return TraverseCells(ray, range, hit, entry);
}

bool TFacetGrid::TraverseCells(const RayQuery& ray, RayRange& range, RayHitRecord& hit, float entry) {
    int32_t cell[3];
    int32_t stepCell[3];
    float step[3];
    float next[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = FacetGridAxis(ray.origin, axis);
        const float direction = FacetGridAxis(ray.direction, axis);
        const float minimum = FacetGridAxis(fMinimum, axis);
        const float size = FacetGridAxis(fCellSize, axis);
        // The walk starts in the cell holding the entry point. Rounding can put that point
        // slightly outside the grid, and the clamp brings it back.
        cell[axis] =
            fCells[axis] < 2
                ? 0
                : FacetGridClampCell(std::floor((origin + direction * entry - minimum) / size), fCells[axis]);
        stepCell[axis] = direction > 0 ? 1 : -1;
        if (direction == 0) {
            step[axis] = kFacetGridNoCrossing;
            next[axis] = kFacetGridNoCrossing;
            continue;
        }
        // Crossings of a one-cell axis are those of the grid's own faces.
        const float cellSize = fCells[axis] < 2 ? FacetGridAxis(fMaximum, axis) - minimum : size;
        step[axis] = std::fabs(cellSize / direction);
        // The next face lies on the far side of the cell when moving up and on the near side when
        // moving down. With minimum 0, cell size 2.5, origin -5 and direction 1, cell 0 is left at
        // (2.5 + 5) / 1 = 7.5, and further faces follow every 2.5.
        const int32_t boundary = direction > 0 ? cell[axis] + 1 : cell[axis];
        next[axis] = (static_cast<float>(boundary) * cellSize + minimum - origin) / direction;
    }

    uint8_t counter = 0;
    uint8_t* marks = NextMarkTable(counter);
    bool found = false;
    for (;;) {
        int axis;
        // Picks the axis whose face comes first. On a tie the later axis wins, and the other one
        // is stepped in the next pass at the same distance.
        if (next[0] < next[1] && next[0] < next[2])
            axis = 0;
        else if (next[1] < next[2])
            axis = 1;
        else
            axis = 2;
        const float cellExit = next[axis];

        const int32_t index = (cell[0] << (fLevel[1] + fLevel[2])) + (cell[1] << fLevel[2]) + cell[2];
        if (const TPointerList* list = fCellTable[index]) {
            for (int32_t i = 1; i <= list->Count(); ++i) {
                const auto* item = static_cast<const uint8_t*>(list->At(i));
                int32_t number;
                std::memcpy(&number, item + fItemSize, 4);
                if (marks[number] == counter) continue;
                // Marked before the test, so an item that spans several cells is tested once per
                // ray whether it is hit or not.
                marks[number] = counter;
                if (IntersectItem(item, ray, range, hit)) {
                    // The hit may lie beyond this cell. If the cell ends at 7.5 and the hit is at
                    // 9, the walk goes on, because an item in the next cell could be hit at 8.
                    range.maximum = hit.t;
                    found = true;
                }
            }
        }
        // Past the best hit (or the end of the range) no later cell can hold a closer hit.
        if (range.maximum <= cellExit) break;
        if (cellExit == kFacetGridNoCrossing) break;
        cell[axis] += stepCell[axis];
        // Checked before the index is used again. An axis with one cell leaves the grid at its
        // first step.
        if (cell[axis] < 0 || cell[axis] >= fCells[axis]) break;
        next[axis] += step[axis];
    }
    return found;
}
