// framework/PixMapRecords.h - the records that a pixel map's slots take by address: the image a
// map is prepared for (`KPixMap::AllocateForDevice`) and the pixels, owned by the caller, that it
// draws (`KPixMap::SetFontInfo`). The platform's pixel maps read them; images that draw through a
// map fill them.
#pragma once

#include <cstdint>

/// What a map prepared for a port draws: pixels owned by the caller, rows top to bottom.
/// Depth 1 (first pixel in the high bit), 8 (an index into `colors`; `pixelStep` 1: one byte
/// per pixel, otherwise one pixel in each four bytes, the index in the first), 16 (two bytes per
/// pixel: a 5-5-5 word, red in bits 10 to 14, blue in the low bits), or above 8 otherwise (four
/// bytes per pixel: blue, green, red, unused; only the printer path reads depth 24 as three).
struct KSourcePixels {
    const uint8_t* pixels = nullptr;
    int16_t width = 0;
    int16_t height = 0;
    int16_t depth = 0;
    uint16_t bitsPerPixel = 0; ///< not read here
    uint16_t pixelStep = 1;
    uint16_t rowBytes = 0;
    const uint8_t* colors = nullptr; ///< 256 entries of blue, green, red, unused
};

/// The image a map is prepared for (`KPixMap::AllocateForDevice`).
struct KImageDescription {
    int16_t width = 0;
    int16_t height = 0;
    int16_t depth = 0;
    const uint8_t* colors = nullptr; ///< `colorCount` entries of blue, green, red, unused; null: none
    int16_t colorCount = 0;
};
