// image_store/TMapImage.cpp
#include "image_store/TMapImage.h"

#include "foundation/BandRegion.h"
#include "imaging/TTile.h"

// Derives pixel rectangles from an image's tiles, and crops or moves its tile window. Both bounds
// queries share one walk over the tile table and differ in the rectangle they take from a tile. A
// one-time flag guards the crop and the pending value guards the move; copying carries over only
// the latter.
void TMapImage::Assign(TStoredImage& other) {
    TStoredImage::Assign(other);
    if (auto* map = dynamic_cast<TMapImage*>(&other)) fPending = map->fPending;
}

template <class Visit>
bool TMapImage::UniteDataTiles(Rect32& bounds, Visit rectOf) {
    bool any = false;
    if (!HasTable()) return false;
    for (TTileIterator tiles(*this); tiles.More(); tiles.Next()) {
        TTile* tile = tiles.GetTile();
        // Data: a page in memory or in the scratch file.
        if (!tile || !tile->Has(TTile::kResident | TTile::kInScratch)) continue;
        Rect32 rect;
        if (!rectOf(*tile, GetTileRect(tile), rect)) continue;
        // The first rectangle replaces whatever the caller passed in; with no match, bounds stays
        // untouched.
        bounds = any ? bounds.Enclosing(rect) : rect;
        any = true;
    }
    return any;
}

bool TMapImage::GetUsedTileBounds(Rect32& bounds) {
    return UniteDataTiles(bounds, [](TTile&, const Rect32& tileRect, Rect32& rect) {
        rect = tileRect;
        return true;
    });
}

bool TMapImage::GetPaintedBounds(Rect32& bounds) {
    return UniteDataTiles(bounds, [](TTile& tile, const Rect32& tileRect, Rect32& rect) {
        BandRegion* region = tile.GetRegion();
        if (!region || region->IsEmpty()) return false;
        // Region bounds count from the tile's own corner: left 10 in a tile starting at 256
        // becomes 266.
        rect = Rect32::FromRect16(region->GetBounds()).Moved({tileRect.top, tileRect.left});
        return true;
    });
}

void TMapImage::SetTileWindow(const Rect32& rect) {
    if (fWindowSet) return;
    fWindowSet = true;
    const int32_t tw = GetTileWidth(), th = GetTileHeight();
    // Right and bottom are exclusive: with 128-pixel tiles, right 256 ends at column 1, not 2.
    CropTileTable(static_cast<int16_t>(rect.left / tw), static_cast<int16_t>((rect.right - 1) / tw),
                  static_cast<int16_t>(rect.top / th), static_cast<int16_t>((rect.bottom - 1) / th));
}

Rect32 TMapImage::RoundOutToTiles(const Rect32& rect) const {
    const int32_t tw = GetTileWidth(), th = GetTileHeight();
    // Division truncates toward zero, so negatives round their magnitude up instead: -5 with step
    // 4 gives -8.
    auto down = [](int32_t v, int32_t step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; };
    auto up = [&](int32_t v, int32_t step) { return -down(-v, step); };
    return {down(rect.top, th), down(rect.left, tw), up(rect.bottom, th), up(rect.right, tw)};
}

void TMapImage::ApplyWindowOffset(const Rect32& rect) {
    if (!fPending) return;
    const int32_t tw = GetTileWidth(), th = GetTileHeight();
    // With 128-pixel tiles, left -256 gives (1 + 256) / 128, column 2.
    MoveTileWindow(static_cast<int16_t>((1 - rect.left) / tw), static_cast<int16_t>((1 - rect.top) / th),
                   rect.right - rect.left, rect.bottom - rect.top);
    fPending = 0;
}
