// Test helper: the bytes of icon resources ('ICON' from a pixel pattern, 'cicn' from its parts).
#pragma once

#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/PictureBytes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace icon_test {

using resource_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;

/// A black-and-white 32 x 32 'ICON': black where `black(x, y)` holds.
inline Bytes IconBits(const std::function<bool(int32_t x, int32_t y)>& black) {
    Bytes b(128, 0);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (black(x, y)) b[size_t(y * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
    return b;
}

// A 'cicn' of the bounds whose colour table has the colours and whose pixel rows are `pixels`.
struct ColorIcon {
    Rect16 bounds{0, 0, 3, 4};
    int16_t depth = 8;
    int16_t rowBytes = 8;
    int16_t maskRowBytes = 2, iconRowBytes = 2;
    std::vector<RGBColor16> colors = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    Bytes pixels;

    Bytes Build() const {
        const int height = bounds.bottom - bounds.top;
        Bytes b;
        Put32(b, 0);
        Put16(b, uint16_t(0x8000 | rowBytes));
        picture_test::PutRect(b, bounds);
        Put16(b, 0);
        Put16(b, 0);
        Put32(b, 0);
        Put32(b, 72 << 16);
        Put32(b, 72 << 16);
        Put16(b, 0);
        Put16(b, uint16_t(depth));
        Put16(b, 1);
        Put16(b, uint16_t(depth));
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        for (int16_t bitmapRowBytes : {maskRowBytes, iconRowBytes}) {
            Put32(b, 0);
            Put16(b, uint16_t(bitmapRowBytes));
            picture_test::PutRect(b, bounds);
        }
        Put32(b, 0);                                        // icon data handle
        b.insert(b.end(), size_t(std::max(0, height * maskRowBytes)), 0xEE); // mask
        b.insert(b.end(), size_t(std::max(0, height * iconRowBytes)), 0xDD); // 1-bit icon
        Put32(b, 0);
        Put16(b, 0);
        Put16(b, uint16_t(colors.size() - 1));
        for (size_t i = 0; i < colors.size(); ++i) {
            Put16(b, uint16_t(i));
            Put16(b, colors[i].red);
            Put16(b, colors[i].green);
            Put16(b, colors[i].blue);
        }
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

} // namespace icon_test
