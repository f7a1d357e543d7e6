// controls/BusyCursor.cpp - the busy cursor and the zoom animation.
#include "controls/BusyCursor.h"

#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "platform/win32/base/SystemServices.h"

#include <cstdint>

namespace {

// How long each step of the zoom stays on the screen.
constexpr uint32_t kZoomStepTicks = 4;
// Half the side of the square a view zooms into or out of.
constexpr int16_t kZoomSquareHalf = 32;

bool gAnimatedCursor = true;
// The cursor each pair showed last; 0 before the first.
int16_t gBusyCursor = 0;
int16_t gAlternateBusyCursor = 0;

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
    // Pause sleeps, so the wait also passes on a virtual clock; the unsigned difference ends it
    // when the counter wraps as well.
    while (TickCount() - start < kZoomStepTicks) Pause(16);
}

} // namespace

bool GetAnimatedCursor() {
    return gAnimatedCursor;
}

void SetAnimatedCursor(bool animated) {
    gAnimatedCursor = animated;
}

void SpinBusyCursor(bool alternate) {
    if (!gAnimatedCursor) return;
    TFailureFrame frame;
    try {
        int16_t& cell = alternate ? gAlternateBusyCursor : gBusyCursor;
        const int16_t first = alternate ? kAlternateBusyCursorFirst : kBusyCursorFirst;
        const int16_t second = alternate ? kAlternateBusyCursorSecond : kBusyCursorSecond;
        cell = cell == first ? second : first;
        SetCursorById(cell);
        if (KApplication* application = GetApplication()) application->PostCursorEvent();
        frame.Remove();
    } catch (const TFailure& failure) {
        // A cursor that cannot be made for want of memory only misses one step of the animation.
        if (failure.Number() != -108) Failure(failure.Number(), failure.Message());
    }
}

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

void ZoomRectsFromCenter(KView& view, bool closing) {
    if (!view.Focus(true, nullptr)) return;
    KPort* port = view.GetPort();
    if (!port) return;
    const Rect16 visible = view.GetPortVisibleRect();
    const auto v = static_cast<int16_t>((visible.top + visible.bottom) >> 1);
    const auto h = static_cast<int16_t>((visible.left + visible.right) >> 1);
    const Rect16 square{static_cast<int16_t>(v - kZoomSquareHalf), static_cast<int16_t>(h - kZoomSquareHalf),
                        static_cast<int16_t>(v + kZoomSquareHalf), static_cast<int16_t>(h + kZoomSquareHalf)};
    if (closing)
        ZoomRects(*port, visible, square);
    else
        ZoomRects(*port, square, visible);
}
