// controls/BusyCursor.cpp - the zoom animation.
#include "controls/BusyCursor.h"

#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "platform/win32/base/SystemServices.h"

#include <cstdint>

namespace {

// How long each step of the zoom stays on the screen.
constexpr uint32_t kZoomStepTicks = 4;

// from + d * numerator / denominator per side, in 16-bit arithmetic as the steps always were:
// the product is itself a 16-bit value and the division truncates toward zero.
int16_t Step(int16_t from, int16_t to, int numerator, int denominator) {
    const auto delta = static_cast<int16_t>(to - from);
    const auto product = static_cast<int16_t>(delta * numerator);
    return static_cast<int16_t>(from + product / denominator);
}

Rect16 StepRect(const Rect16& from, const Rect16& to, int numerator, int denominator) {
    return {Step(from.top, to.top, numerator, denominator), Step(from.left, to.left, numerator, denominator),
            Step(from.bottom, to.bottom, numerator, denominator), Step(from.right, to.right, numerator, denominator)};
}

void Wait() {
    const uint32_t start = TickCount();
    // Pause sleeps, so the wait also passes on a virtual clock.
    while (TickCount() - start < kZoomStepTicks) Pause(16);
}

} // namespace

void ZoomRects(KPort& port, const Rect16& from, const Rect16& to) {
    port.SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    const Rect16 steps[] = {StepRect(from, to, 1, 10), StepRect(from, to, 1, 4), StepRect(from, to, 1, 2),
                            StepRect(from, to, 3, 4), StepRect(from, to, 9, 10)};
    const Rect16* shown = nullptr;
    for (const Rect16& step : steps) {
        port.FrameRect(step);
        if (shown) port.FrameRect(*shown); // drawn twice with the inverting pen: erased
        shown = &step;
        Wait();
    }
    port.FrameRect(*shown);
    port.SetPenNormal();
}
