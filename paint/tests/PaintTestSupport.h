// paint/tests/PaintTestSupport.h - shapes the paint tests share.
#pragma once

#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "paint/shapes/TPaintShape.h"
#include "image_store/TMapImage.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace paint_test {

/// A mask pixel (h, v) and its value.
using MaskPixel = std::pair<std::pair<int, int>, uint8_t>;

/// A region whose 8-bit mask of 4 x 4 pixels (one tile of `store`) lies over the map box (0, 0,
/// 4, 4) with `pixels` set: pixel (h, v) covers u in [h, h + 1) and v in (3 - v, 4 - v]. The
/// caller holds its reference.
inline TRegionPaintShape* NewRegion(TTileStore& store, std::initializer_list<MaskPixel> pixels) {
    auto* region = new TRegionPaintShape;
    auto* mask = new TMapImage;
    mask->AllocateWithTiles(&store, 4, 4, 4, 4, {65535, 65535, 65535}, 8);
    for (const auto& [at, value] : pixels) {
        TPixelAccessor to(*mask);
        to.MoveTo(at.first, at.second);
        to.SetPixel(&value);
    }
    region->SetMask(mask);
    region->SetCoversAll(false);
    region->SetBounds(0, 0, 4, 4, false);
    return region;
}

} // namespace paint_test
