// extensions/timeline/TimeLine.h: the "TimeLine" extension module's time line component ('tlin'
// 'tlin'): its ids and its time-to-pixel scale.
//
// The scale puts time 0 at pixel 8, where the ruler puts its first label, and a label every
// `interval` ticks and `spacing` pixels apart: x = 8 + floor(t x spacing / interval), and back
// t = (x - 8) x interval / spacing, rounded to the nearest tick or truncated; with snapping on, a
// time from a pixel goes to the nearest frame. Products are 64-bit.
#pragma once

#include "platform/com/ComTypes.h"

#include <algorithm>
#include <cstdint>

using OSType = uint32_t;

namespace timeline {

constexpr OSType kComponentID = 'tlin';
/// {4C2E9A17-7D3B-4E85-B1F6-0A92C3D8E745}
constexpr CLSID CLSID_TimeLineComponent = {
    0x4C2E9A17, 0x7D3B, 0x4E85, {0xB1, 0xF6, 0x0A, 0x92, 0xC3, 0xD8, 0xE7, 0x45}};

constexpr int32_t kTicksPerSecond = 1800;
/// The largest time the tracks show: one hour.
constexpr int32_t kLastTime = 6480000;
constexpr int32_t kDefaultLabelInterval = 1800;
constexpr int32_t kLabelSpacing = 100;
/// The pixel of time 0: the ruler draws its first label 8 pixels from its left edge.
constexpr int32_t kTimeOrigin = 8;
constexpr int32_t kRowHeight = 16;
/// The first item's row starts this far below the top of the track area, level with the first
/// row of the tree beside it (the hierarchy lays its outline out from 8 pixels down).
constexpr int32_t kFirstRowTop = 8;
/// How far from a key's pixel a press still hits it.
constexpr int32_t kHitDistance = 3;
/// The zoom tool of the time line's tool bar.
constexpr int32_t kZoomTool = 9402;
/// Our own command numbers of the key edits, under which they sit in the undo list.
constexpr int32_t kMoveKeysCommand = 9470;
constexpr int32_t kDeleteKeysCommand = 9471;

/// Rounding of a time from a pixel.
enum class Rounding { Truncate, Nearest };

/// Floor division for a positive divisor.
constexpr int64_t FloorDivide(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && (a < 0) ? 1 : 0);
}

constexpr int32_t Clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

/// The pixel of `ticks`.
constexpr int32_t TimeToPixel(int32_t ticks, int32_t interval, int32_t spacing) {
    return Clamp32(kTimeOrigin + FloorDivide(int64_t(ticks) * spacing, interval));
}

/// The time of pixel `x`; `framesPerSecond` of 1 or more snaps it to the nearest frame.
constexpr int32_t PixelToTime(int32_t x, int32_t interval, int32_t spacing, Rounding rounding,
                              int32_t framesPerSecond) {
    const int64_t product = (int64_t(x) - kTimeOrigin) * interval;
    int64_t ticks = rounding == Rounding::Nearest ? FloorDivide(2 * product + spacing, 2 * int64_t(spacing))
                                                  : product / spacing;
    if (framesPerSecond >= 1) {
        const int64_t frame = std::max<int64_t>(1, kTicksPerSecond / framesPerSecond);
        ticks = frame * FloorDivide(ticks + frame / 2, frame);
    }
    return Clamp32(ticks);
}

} // namespace timeline
