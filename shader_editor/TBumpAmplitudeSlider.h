// shader_editor/TBumpAmplitudeSlider.h - the slider of a complex shader's bump amplitude: the
// position runs linearly, the amplitude (16.16 fixed point) grows by powers of ten above the
// middle and linearly up to 0.1 below zero. Main thread only.
#pragma once

#include "controls/TSlider.h"

/// The amplitude at position 0 (about 0.1 in 16.16 fixed point).
constexpr int32_t kBumpAmplitudeAtZero = 6553;

/// The bump amplitude slider. Registered as "TBumpAmplitudeSlider".
class TBumpAmplitudeSlider : public TSlider {
public:
    /// The amplitude of the position p (range m to M, k 2 for kind 2008, else 1): at p >= 0
    /// M x 10^(k (p - M/2) / (M/2)), below 6553 - (6553 / m) p; taken to the next whole number.
    int32_t GetValue() override;
    /// The position of amplitude A: from 6553 on M/2 + (M/2) log10(A / M) / k, below
    /// m - A m / 6553; taken to the next whole number, then the slider's `SetValue`.
    void SetValue(int32_t value, bool redraw) override;
};

/// Links the registration of the class.
void RegisterBumpAmplitudeSliderClass();
