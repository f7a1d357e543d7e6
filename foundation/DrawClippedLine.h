// foundation/DrawClippedLine.h - a one-pixel-wide straight line of one pixel value, drawn into a
// raw pixel buffer of 1, 2, 3 or 4 bytes per pixel and clipped to the buffer.
//
// Integers only. The line runs along its major axis (the one with the larger extent); the clip
// against the buffer rectangle is computed analytically, entry and exit points and the
// Bresenham error at the entry, so that the clipped line lights the pixels the unclipped line
// would light inside the buffer (up to the truncating divisions of the entry and exit points;
// never a pixel outside the buffer). On the unclipped line the minor coordinate steps as soon as
// twice the error reaches the major extent: a tie steps. Any thread.
#pragma once

#include <cstdint>

/// What to draw where. Coordinates and sizes are taken as signed 16-bit values.
struct TLineDrawParams {
    uint8_t* base = nullptr;  ///< the first byte of pixel (0, 0)
    int32_t rowStride = 0;    ///< bytes from one row to the next (may be negative)
    int32_t pixelSize = 0;    ///< bytes per pixel, 1 to 4
    int32_t width = 0;        ///< buffer width in pixels
    int32_t height = 0;       ///< buffer height in pixels
    int32_t x0 = 0, y0 = 0;   ///< first end point (drawn)
    int32_t x1 = 0, y1 = 0;   ///< second end point (drawn)
    uint32_t value = 0;       ///< its low `pixelSize` bytes are stored (3 bytes: low, middle, high)
};

/// Draws the line; pixels outside 0..width - 1 and 0..height - 1 are never written. Answers true
/// when the line lies wholly outside the buffer and nothing was drawn. A pixel size other than
/// 1 to 4 raises -1, but only for a line that survives clipping.
bool DrawClippedLine(TLineDrawParams params);
