// plugins/common/Resolution.cpp: resolution units of the file formats and the interface.
#include "plugins/common/TFormatCodec.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr double kMetresPerInch = 0.0254;
constexpr double kFixedOne = 65536.0;
} // namespace

int32_t DpiToFixed(double dpi) {
    // Written as a negation so that NaN, for which dpi > 0 is false, also gives 0.
    if (!(dpi > 0)) return 0;
    const double fixed = std::round(dpi * kFixedOne);
    // Compared before the cast, because converting an out-of-range double to int32_t is undefined.
    return fixed >= double(INT32_MAX) ? INT32_MAX : int32_t(fixed);
}

int32_t PixelsPerMetreToFixedDpi(int64_t pixelsPerMetre) {
    return DpiToFixed(double(pixelsPerMetre) * kMetresPerInch);
}

int64_t FixedDpiToPixelsPerMetre(int32_t fixedDpi) {
    if (fixedDpi <= 0) return 0;
    // 72 dpi is about 2834.6 pixels per metre, rounded to 2835, which converts back to about
    // 72.009.
    return std::llround(fixedDpi / kFixedOne / kMetresPerInch);
}

int32_t ResolutionToWrite(int32_t fixedDpi) {
    return fixedDpi > 0 ? fixedDpi : 72 << 16;
}
