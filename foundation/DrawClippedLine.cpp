// foundation/DrawClippedLine.cpp - the clipped line rasteriser.
#include "foundation/DrawClippedLine.h"

#include "foundation/Failure.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

/// The line after `SetupLineMajorAxis`: x is the major axis and grows along the line.
struct TMajorAxisLine {
    int32_t x0, y0, x1, y1;
    int32_t dx, dy;          // extents, dx >= dy
    int32_t width, height;   // along x and y
    ptrdiff_t majorStep;     // bytes for one step along x
    ptrdiff_t minorStep;     // bytes for one step along y (unsigned direction)
    ptrdiff_t signedMinor;   // bytes for one step along y in the line's direction
};

/// The visible part of the line and the error term at its first pixel.
struct TClippedRun {
    int32_t cx0, cy0, cx1;
    int32_t error;
};

/// Chooses the major axis, orders the end points and rejects lines that miss the buffer on
/// their bounding box alone. Answers true when rejected.
bool SetupLineMajorAxis(const TLineDrawParams& params, TMajorAxisLine& line) {
    int32_t x0 = int16_t(params.x0), y0 = int16_t(params.y0);
    int32_t x1 = int16_t(params.x1), y1 = int16_t(params.y1);
    int32_t width = int16_t(params.width), height = int16_t(params.height);
    ptrdiff_t majorStep = params.pixelSize, minorStep = params.rowStride;
    if (width <= 0 || height <= 0) return true; // an empty buffer has no pixel to light
    int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int32_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    if (dx < dy) {
        std::swap(dx, dy);
        std::swap(x0, y0);
        std::swap(x1, y1);
        std::swap(width, height);
        std::swap(majorStep, minorStep);
    }
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (x1 < 0 || x0 >= width) return true;
    ptrdiff_t signedMinor;
    if (y0 <= y1) {
        if (y1 < 0 || y0 >= height) return true;
        signedMinor = minorStep;
    } else {
        if (y0 < 0 || y1 >= height) return true;
        signedMinor = -minorStep;
    }
    line = {x0, y0, x1, y1, dx, dy, width, height, majorStep, minorStep, signedMinor};
    return false;
}

/// Clips the line to the buffer. Products are formed in 64 bits: 16-bit coordinates make
/// 2 x dy x distance exceed 32 bits. Answers true when nothing of the line is left.
bool ClipLineToBuffer(const TMajorAxisLine& line, TClippedRun& run) {
    const int64_t x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1;
    const int64_t dx = line.dx, dy = line.dy, width = line.width, height = line.height;
    const bool up = y1 < y0;
    int64_t cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;

    // Entry on the left edge.
    if (x0 < 0) {
        cx0 = 0;
        const int64_t rise = (dx + 2 * dy * -x0) / (2 * dx);
        cy0 = up ? y0 - rise : y0 + rise;
    }
    // Entry on the top or bottom edge.
    if (cy0 < 0) {
        if (up) return true;
        cy0 = 0;
        cx0 = x0 - (dx * y0) / dy;
        if (cx0 >= width) return true;
        if (cx0 < 0) cx0 = 0;
    } else if (cy0 >= height) {
        if (!up) return true;
        cy0 = height - 1;
        cx0 = x0 + ((height - 1 - y0) * dx) / (y1 - y0);
        if (cx0 >= width) return true;
        if (cx0 < 0) cx0 = 0;
    }
    // Exit on the right edge.
    if (x1 >= width) {
        cx1 = width - 1;
        const int64_t rise = (dx + 2 * dy * (width - 1 - x0)) / (2 * dx);
        cy1 = up ? y0 - rise : y0 + rise;
    }
    // Exit on the top or bottom edge.
    if (cy1 < 0) {
        cy1 = 0;
        cx1 = x0 + (dx * y0) / (y0 - y1);
    } else if (cy1 >= height) {
        cy1 = height - 1;
        cx1 = x0 + ((height - 1 - y0) * dx) / (y1 - y0);
    }
    if (cx0 > cx1) return true;
    const int64_t minorDistance = cy0 > y0 ? cy0 - y0 : y0 - cy0;
    run = {int32_t(cx0), int32_t(cy0), int32_t(cx1), int32_t((cx0 - x0) * dy - minorDistance * dx)};
    return false;
}

/// The writers: `count` pixels from `pixel`, stepping by the major step and, when the error
/// says so, by the signed minor step as well.
template <class Store>
void DrawLineRun(uint8_t* pixel, int32_t count, int32_t error, const TMajorAxisLine& line, Store store) {
    const ptrdiff_t straight = line.majorStep;
    const ptrdiff_t diagonal = line.majorStep + line.signedMinor;
    ptrdiff_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        store(pixel + offset);
        error += line.dy;
        if (2 * error < line.dx) {
            offset += straight;
        } else {
            offset += diagonal;
            error -= line.dx;
        }
    }
}

void DrawLineRun8(uint8_t* pixel, int32_t count, int32_t error, const TMajorAxisLine& line, uint32_t value) {
    const auto byte = uint8_t(value);
    DrawLineRun(pixel, count, error, line, [byte](uint8_t* p) { *p = byte; });
}

void DrawLineRun16(uint8_t* pixel, int32_t count, int32_t error, const TMajorAxisLine& line, uint32_t value) {
    const auto half = uint16_t(value);
    DrawLineRun(pixel, count, error, line, [half](uint8_t* p) { std::memcpy(p, &half, 2); });
}

void DrawLineRun24(uint8_t* pixel, int32_t count, int32_t error, const TMajorAxisLine& line, uint32_t value) {
    const auto low = uint8_t(value), middle = uint8_t(value >> 8), high = uint8_t(value >> 16);
    DrawLineRun(pixel, count, error, line, [=](uint8_t* p) {
        p[0] = low;
        p[1] = middle;
        p[2] = high;
    });
}

void DrawLineRun32(uint8_t* pixel, int32_t count, int32_t error, const TMajorAxisLine& line, uint32_t value) {
    DrawLineRun(pixel, count, error, line, [value](uint8_t* p) { std::memcpy(p, &value, 4); });
}

} // namespace

bool DrawClippedLine(TLineDrawParams params) {
    TMajorAxisLine line;
    if (SetupLineMajorAxis(params, line)) return true;
    TClippedRun run;
    if (ClipLineToBuffer(line, run)) return true;

    const int32_t count = run.cx1 - run.cx0 + 1;
    uint8_t* pixel = params.base + run.cx0 * line.majorStep + run.cy0 * line.minorStep;
    switch (params.pixelSize) {
    case 1:
        DrawLineRun8(pixel, count, run.error, line, params.value);
        break;
    case 2:
        DrawLineRun16(pixel, count, run.error, line, params.value);
        break;
    case 3:
        DrawLineRun24(pixel, count, run.error, line, params.value);
        break;
    case 4:
        DrawLineRun32(pixel, count, run.error, line, params.value);
        break;
    default:
        Failure(-1, 0);
        return true; // only without a failure frame: nothing was drawn
    }
    return false;
}
