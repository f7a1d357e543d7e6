// shader_editor/TBumpAmplitudeSlider.cpp
#include "shader_editor/TBumpAmplitudeSlider.h"

#include "foundation/KObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A slider whose position and value follow different scales: GetValue turns the stored position
// into an amplitude and SetValue does the reverse before handing the position to TSlider. Both
// must use the same k and the same two branches.
TRegisteredClass<TBumpAmplitudeSlider> gBumpAmplitudeSliderClass("TBumpAmplitudeSlider");

/// The next whole number at or above `value`, within 32 bits (NaN as 0).
int32_t CeilToInt32(double value) {
    if (std::isnan(value)) return 0;
    // Clamped while still a double, since converting an out-of-range double to int32_t is
    // undefined.
    return int32_t(std::clamp(std::ceil(value), double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

} // namespace

void RegisterBumpAmplitudeSliderClass() {
    (void)gBumpAmplitudeSliderClass.GetPosition();
}

int32_t TBumpAmplitudeSlider::GetValue() {
    const double k = GetReferenceValue() == kSliderTwoDecimals ? 2.0 : 1.0;
    const double p = fPosition;
    if (p >= 0) {
        const double half = fMaximum / 2.0;
        if (half == 0.0) return 0;
        // With fMaximum 65536 and k 1, position 0 gives 6553.6, taken up to 6554, and the middle,
        // 32768, gives 65536.
        return CeilToInt32(fMaximum * std::pow(10.0, k * (p - half) / half));
    }
    if (fMinimum == 0) return kBumpAmplitudeAtZero;
    return CeilToInt32(kBumpAmplitudeAtZero - (double(kBumpAmplitudeAtZero) / fMinimum) * p);
}

void TBumpAmplitudeSlider::SetValue(int32_t value, bool redraw) {
    const double k = GetReferenceValue() == kSliderTwoDecimals ? 2.0 : 1.0;
    double position = 0;
    if (value >= kBumpAmplitudeAtZero) {
        const double half = fMaximum / 2.0;
        position = fMaximum > 0 ? half + half * std::log10(double(value) / fMaximum) / k : 0.0;
    } else {
        // Amplitude 0 lands exactly on fMinimum.
        position = fMinimum - double(value) * fMinimum / kBumpAmplitudeAtZero;
    }
    TSlider::SetValue(CeilToInt32(position), redraw);
}
