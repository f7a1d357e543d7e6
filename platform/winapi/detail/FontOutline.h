// platform/winapi/detail/FontOutline.h: a quadratic contour as GDI's native outline records.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstddef>
#include <cstdint>

namespace winapi::gdi {

/// A contour point in 16.16 fixed point.
struct FixedPoint {
    int32_t x = 0, y = 0;
};

/// Writes one contour as a TTPOLYGONHEADER and its TT_PRIM_LINE and TT_PRIM_QSPLINE records
/// into `out` (null: only measures); answers the bytes. The start point is always on the
/// curve: a contour that begins off the curve starts at its first on-curve point, one without
/// any starts at the midpoint of its last and first points; the records run round the contour
/// back to the start. An empty contour writes nothing.
size_t ConvertContour(const FixedPoint* points, const bool* onCurve, size_t count, uint8_t* out);

} // namespace winapi::gdi
