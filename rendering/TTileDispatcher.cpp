// rendering/TTileDispatcher.cpp
#include "rendering/TTileDispatcher.h"

#include "foundation/Threads.h"
#include "rendering/TRendererComponent.h"

#include <algorithm>

namespace {

// The sum comes in 32 bits and is cut before it is narrowed, so a tile edge past 32767 cannot
// wrap: top 32700 with height 100 and limit 32750 gives 32750.
int16_t Clipped(int32_t value, int16_t limit) {
    return static_cast<int16_t>(std::min<int32_t>(value, limit));
}

} // namespace

TTileDispatcher::TTileDispatcher(const Rect16& frame, TRenderProgress* progress, TRendererComponent* renderer,
                                 int16_t tileWidth, int16_t tileHeight, bool force)
    : fLock(NewCriticalSection()), fFrame(frame), fTileWidth(tileWidth), fTileHeight(tileHeight),
      fPixelsTotal((int32_t(frame.bottom) - frame.top) * (int32_t(frame.right) - frame.left)) {
    int16_t width = 0, height = 0;
    // A renderer's answer comes from outside: a size that would not advance the scan is not taken.
    if (!force && renderer && renderer->GetTileSize(frame, width, height) && width > 0 && height > 0) {
        fTileWidth = width;
        fTileHeight = height;
    }
    fRequeued.Reset();
    fCurrent.top = frame.top;
    fCurrent.left = frame.left;
    fCurrent.bottom = Clipped(int32_t(frame.top) + fTileHeight, frame.bottom);
    fCurrent.right = Clipped(int32_t(frame.left) + fTileWidth, frame.right);
    // Without `progress` nothing is requeued, and the first `NextTile` hands out the top-left tile
    // set above.
    if (progress) fRequeued.CopyFrom(*progress);
}

TTileDispatcher::~TTileDispatcher() {
    DisposeCriticalSection(fLock);
}

// Pixels done are worked out before the scan steps, so the tile handed out last is not in them:
// with 64 x 64 tiles in a frame 100 wide and 70 high and nothing requeued, the third call counts
// 4096, the first tile alone.
bool TTileDispatcher::NextTile(Rect16& tile, int32_t& count) {
    TLockGuard guard(fLock);
    count = 0;
    // The tiles left of the scan position count with their own height: the last row may be
    // lower than a tile, and the count must not pass the frame's.
    fPixelsDone = (int32_t(fCurrent.top) - fFrame.top) * (int32_t(fFrame.right) - fFrame.left) +
                  (int32_t(fCurrent.left) - fFrame.left) * (int32_t(fCurrent.bottom) - fCurrent.top);
    Rect16 requeued;
    int32_t requeuedCount = 0;
    if (fRequeued.TakeLast(requeued, requeuedCount)) {
        if (requeued.top > fCurrent.top || requeued.left > fCurrent.left) fCurrent = requeued;
        fFirstPending = 0;
        tile = requeued;
        count = requeuedCount;
        return true;
    }
    // The scan starts on a tile nobody has yet, so the first call returns it without stepping.
    if (fFirstPending) {
        fFirstPending = 0;
        tile = fCurrent;
        return true;
    }
    if (fCurrent.right < fFrame.right) {
        fCurrent.left = static_cast<int16_t>(fCurrent.left + fTileWidth);
        fCurrent.right = Clipped(int32_t(fCurrent.left) + fTileWidth, fFrame.right);
    } else if (fCurrent.bottom >= fFrame.bottom) {
        // The scan stays on the last tile: later calls end here too, unless a tile requeued in the
        // meantime is taken above.
        return false;
    } else {
        fCurrent.left = fFrame.left;
        fCurrent.right = Clipped(int32_t(fFrame.left) + fTileWidth, fFrame.right);
        fCurrent.top = static_cast<int16_t>(fCurrent.top + fTileHeight);
        fCurrent.bottom = Clipped(int32_t(fCurrent.top) + fTileHeight, fFrame.bottom);
    }
    tile = fCurrent;
    return true;
}

void TTileDispatcher::Requeue(const Rect16& tile, int32_t count) {
    // `count` is what `NextTile` gave with the tile, so a scan tile that fails twice comes back
    // first with 1, then with 2.
    fRequeued.SetCount(tile, count + 1);
}

void TTileDispatcher::GetProgress(int32_t& done, int32_t& total) {
    TLockGuard guard(fLock);
    done = fPixelsDone;
    total = fPixelsTotal;
}
