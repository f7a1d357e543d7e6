// image_store/TMapImage.h - the shared image of texture maps and paint masks, with the
// tile-window helpers of paint masks: the bounds of the tiles that hold data or paint, and
// cropping the image to a window of tiles and moving that window.
//
// Main thread.
#pragma once

#include "foundation/Rect32.h"
#include "image_store/TSharedImage.h"

#include <cstdint>

class TMapImage : public TSharedImage {
public:
    /// No pixels, no users, no pending window.
    TMapImage() = default;

    TStoredImage* NewInstance() const override { return new TMapImage; }
    /// The stored image's `Assign`, and the pending value.
    void Assign(TStoredImage& other) override;
    using TStoredImage::Assign;

    /// The pending value: set, `ApplyWindowOffset` moves the window.
    int32_t GetPending() const { return fPending; }
    void SetPending(int32_t pending) { fPending = pending; }

    /// The pixel rectangle spanning every tile that holds data (resident or in the scratch
    /// file); false when no tile does.
    bool GetUsedTileBounds(Rect32& bounds);
    /// The union of the painted regions of those tiles, in pixels; false when there is none.
    bool GetPaintedBounds(Rect32& bounds);
    /// Once (later calls do nothing): crops the image to the tiles covering `rect` (first
    /// column left / tile width, last column (right - 1) / tile width, rows alike); the window
    /// then starts at 0, 0 and the image takes the range's tile counts, width and height.
    void SetTileWindow(const Rect32& rect);
    /// `rect` with every edge moved outward to the nearest tile boundary (an edge on a boundary
    /// stays).
    Rect32 RoundOutToTiles(const Rect32& rect) const;
    /// When the pending value is set: the window starts at column (1 - left) / tile width and
    /// row (1 - top) / tile height, the image takes the rectangle's width and height (tile counts
    /// width / tile width and height / tile height), and the pending value is cleared.
    void ApplyWindowOffset(const Rect32& rect);

private:
    /// The union of rectOf(tile, tile rectangle, out rectangle) over the tiles holding data
    /// whose rectOf answers true; false when there is none.
    template <class Visit>
    bool UniteDataTiles(Rect32& bounds, Visit rectOf);

    int32_t fPending = 0;
    bool fWindowSet = false;
};
