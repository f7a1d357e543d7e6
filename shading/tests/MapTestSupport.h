// Shared fixtures of the map tests: small maps whose pixels tell their column and row apart,
// the colour tables the image module reads, and sampling helpers.
#pragma once

#include "imaging/TPixelAccessor.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "shading/TImageMap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace map_test {

/// The system colour tables as grey ramps, installed for a test's life.
class MapTest : public testing::Test {
protected:
    void SetUp() override { SetSystemColorTableReader(imaging_test::GreyRamps); }
    void TearDown() override { SetSystemColorTableReader(nullptr); }
};

/// The red level of column x and the green level of row y in `MakeRGBMap`'s maps.
constexpr int32_t RedOfColumn(int32_t x) {
    return 10 + 40 * x;
}
constexpr int32_t GreenOfRow(int32_t y) {
    return 20 + 100 * y;
}

/// Writes pixel (x, y) of `map` in its pixel form (see imaging/TPixelAccessor.h).
inline void SetPixel(TImageMap& map, int32_t x, int32_t y, uint32_t pixel) {
    TPixelAccessor accessor(map);
    accessor.MoveTo(x, y);
    if (map.GetDepth() > 16)
        accessor.SetPixel32(pixel);
    else
        accessor.SetPixel(&pixel);
}

/// A `width` × `height` 32-bit map whose pixel (x, y) has red `RedOfColumn`(x), green
/// `GreenOfRow`(y) and blue 0.
inline void MakeRGBMap(TImageMap& map, int32_t width = 4, int32_t height = 2) {
    map.AllocateMap(width, height, 32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(map, x, y, uint32_t(RedOfColumn(x)) << 16 | uint32_t(GreenOfRow(y)) << 8);
}

/// The placement and bounds [0, 1] × [0, 1].
constexpr UVRect kUnit = {0, 0, 1, 1};

/// The 8-bit components (0..255) of a sampled colour.
struct RGB8 {
    int32_t red = -1, green = -1, blue = -1;
    friend bool operator==(const RGB8&, const RGB8&) = default;
};
inline RGB8 ToRGB8(const TColor& color) {
    uint16_t r = 0, g = 0, b = 0;
    color.GetRGB16(r, g, b);
    return {r >> 8, g >> 8, b >> 8};
}
inline std::ostream& operator<<(std::ostream& out, const RGB8& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

} // namespace map_test
