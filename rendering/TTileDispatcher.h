// rendering/TTileDispatcher.h - hands out the tiles of one frame to the threads that render it:
// row by row, left to right, with tiles that failed (or that were in flight when a render was
// interrupted) handed out again first.
//
// Tiles are the dispatcher's tile size, clipped to the frame at its right and bottom. Requeued
// tiles go last in, first out; handing one out that lies below or right of the scan position
// moves the scan there, so that the scan continues after it. Every operation may run on any
// thread: the scan is guarded by the dispatcher's lock, the requeued tiles by their record's.
#pragma once

#include "foundation/Rect16.h"
#include "rendering/TRenderProgress.h"

#include <cstdint>

class TCriticalSection;
class TRendererComponent;

class TTileDispatcher {
public:
    /// Tiles of `tileWidth` x `tileHeight`, unless `force` is clear and `renderer` (may be null)
    /// prefers a size of its own for the frame (a preferred size below 1 is not taken). The scan
    /// starts at the top-left tile, not yet handed out. The frame number and the rectangles (with
    /// their counts) of `progress`, when given, become the requeued tiles.
    TTileDispatcher(const Rect16& frame, TRenderProgress* progress, TRendererComponent* renderer, int16_t tileWidth,
                    int16_t tileHeight, bool force);
    ~TTileDispatcher();
    TTileDispatcher(const TTileDispatcher&) = delete;
    TTileDispatcher& operator=(const TTileDispatcher&) = delete;

    /// The next tile and its failure count (0 for a tile of the scan); false when the frame is
    /// done. Pixels done become the pixels of the frame before the scan position.
    bool NextTile(Rect16& tile, int32_t& count);
    /// Lists the tile to be handed out again with `count` + 1 (appended first when it is not
    /// listed).
    void Requeue(const Rect16& tile, int32_t count);
    /// Pixels of the frame before the scan position at the last hand-out, and in the frame.
    void GetProgress(int32_t& done, int32_t& total);

    int16_t GetTileWidth() const { return fTileWidth; }
    int16_t GetTileHeight() const { return fTileHeight; }

private:
    TCriticalSection* fLock;
    Rect16 fFrame;
    Rect16 fCurrent;
    uint8_t fFirstPending = 1;
    int16_t fTileWidth;
    int16_t fTileHeight;
    int32_t fPixelsDone = 0;
    int32_t fPixelsTotal;
    TRenderProgress fRequeued;
};
