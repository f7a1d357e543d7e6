// plugins/invert/Invert.cpp - a filter plug-in that inverts every colour sample inside the
// filter rectangle, a band of rows at a time.
#include "interfaces/PlugInInterface.h"

#include <algorithm>
#include <cstdint>

namespace {

/// Bytes of one band of input or output.
constexpr int32_t kBandBytes = 256 * 1024;

bool IsEmpty(const PlugInRect& r) {
    return !(r.top < r.bottom && r.left < r.right);
}

/// Asks for the band of rows starting at `top` (an empty rectangle past the filter rectangle).
void RequestBand(PlugInFilterRecord& r, int32_t top) {
    const PlugInRect& f = r.filterRect;
    if (top >= f.bottom || IsEmpty(f)) {
        r.inRect = r.outRect = PlugInRect{0, 0, 0, 0};
        return;
    }
    int32_t rowBytes = (f.right - f.left) * r.planes;
    int32_t rows = std::max<int32_t>(1, kBandBytes / std::max<int32_t>(1, rowBytes));
    auto bottom = static_cast<int16_t>(std::min<int32_t>(f.bottom, top + rows));
    r.inRect = r.outRect = PlugInRect{static_cast<int16_t>(top), f.left, bottom, f.right};
    r.inLoPlane = r.outLoPlane = 0;
    r.inHiPlane = r.outHiPlane = static_cast<int16_t>(r.planes - 1);
}

void InvertBand(PlugInFilterRecord& r) {
    const auto* in = static_cast<const uint8_t*>(r.inData);
    auto* out = static_cast<uint8_t*>(r.outData);
    if (!in || !out) return;
    int32_t samples = (r.outRect.right - r.outRect.left) * (r.outHiPlane - r.outLoPlane + 1);
    for (int32_t y = 0; y < r.outRect.bottom - r.outRect.top; ++y)
        for (int32_t i = 0; i < samples; ++i)
            out[y * r.outRowBytes + i] = static_cast<uint8_t>(255 - in[y * r.inRowBytes + i]);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT1(int16_t selector, void* block, intptr_t*,
                                                                   PlugInResult* result) {
    *result = kPlugInNoError;
    if (selector == kSelectorAbout) return;
    auto& r = *static_cast<PlugInFilterRecord*>(block);
    switch (selector) {
    case kFilterParameters:
    case kFilterPrepare:
        r.bufferSpace = 0;
        break;
    case kFilterStart:
        if (r.planes < 1 || r.planes > 4) {
            *result = kPlugInGeneralError;
            return;
        }
        RequestBand(r, r.filterRect.top);
        break;
    case kFilterContinue:
        InvertBand(r);
        RequestBand(r, r.outRect.bottom);
        break;
    case kFilterFinish:
        break;
    default:
        *result = kPlugInGeneralError;
        break;
    }
}
