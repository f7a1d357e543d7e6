// extensions/zbuffer/Raster.h: the z-buffer's pixel work: filling a triangle with a depth test
// and drawing lines, into 32-bit colour (0x00RRGGBB) and float depth buffers.
//
// Coordinates are sample coordinates: view pixels, or blocks of n x n view pixels when the
// picture is sampled every n-th pixel; the sample (x, y) is taken at its centre (x + 0.5,
// y + 0.5). Every value a pixel receives depends only on the triangle and the pixel, never on
// the clip rectangle, so a pixel drawn alone gets exactly what a whole draw gives it.
#pragma once

#include <cstdint>

namespace zbuffer {

/// Buffers to draw into: the sample (x, y) is element (y - top) · stride + (x - left); samples
/// outside [clipLeft, clipRight) x [clipTop, clipBottom) are never touched.
struct TTarget {
    uint32_t* colour = nullptr;
    float* depth = nullptr; ///< nearness 1 / depth: larger is nearer, 0 is the far background
    int32_t stride = 0;
    int32_t left = 0, top = 0;
    int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    /// The rows one raster thread owns: samples outside [bandTop, bandBottom) are not touched
    /// either, while a sample inside gets exactly what a draw without a band gives it (lines are
    /// still placed by the clip rectangle alone).
    int32_t bandTop = INT32_MIN, bandBottom = INT32_MAX;
};

/// A projected vertex: sample position, nearness (1 / depth) and colour (0..1 components).
struct TScreenVertex {
    float x = 0, y = 0, w = 0;
    float r = 0, g = 0, b = 0;
};

/// Called every 64 rows of a tall triangle; may raise to stop the draw.
struct TRowCheck {
    void (*check)(void* context) = nullptr;
    void* context = nullptr;
};

/// One component (0..1) as a byte: × 255, halves rounded up.
inline uint32_t ByteOf(float value) {
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    return static_cast<uint32_t>(value * 255 + 0.5f);
}
inline uint32_t Packed(float r, float g, float b) { return ByteOf(r) << 16 | ByteOf(g) << 8 | ByteOf(b); }

/// Fills the triangle with the top-left rule (a sample on a shared edge belongs to exactly one
/// of the two triangles) where it is nearer than the depth buffer. `smooth` interpolates the
/// vertex colours, else every sample gets `flat`.
void FillTriangle(const TTarget& target, const TScreenVertex& a, const TScreenVertex& b, const TScreenVertex& c,
                  bool smooth, uint32_t flat, const TRowCheck& rows);

/// A line of `width` samples (1 or more) from (x0, y0) to (x1, y1), ends included, in `colour`;
/// no depth test and the depth buffer is left alone.
void DrawLine(const TTarget& target, float x0, float y0, float x1, float y1, uint32_t colour, int32_t width);

/// One sample of `colour` at the sample (x, y), when inside the clip and the band; no depth test.
inline void PutSample(const TTarget& target, int32_t x, int32_t y, uint32_t colour) {
    if (x < target.clipLeft || x >= target.clipRight || y < target.clipTop || y >= target.clipBottom) return;
    if (y < target.bandTop || y >= target.bandBottom) return;
    target.colour[(y - target.top) * target.stride + (x - target.left)] = colour;
}

} // namespace zbuffer
