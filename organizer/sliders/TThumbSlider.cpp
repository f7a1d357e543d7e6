// organizer/sliders/TThumbSlider.cpp - the value sliders' common base and their thumb drag.
#include "organizer/sliders/TThumbSlider.h"

#include "controls/TSlider.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KOffscreen.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>
#include <cmath>

namespace {

/// Keys.
constexpr uint16_t kPageUpKey = 11, kPageDownKey = 12, kLeftKey = 28, kRightKey = 29, kUpKey = 30,
                   kDownKey = 31;
/// The thumb icon looks: the current thumb and the others.
constexpr int16_t kCurrentThumbVariant = 16, kOtherThumbVariant = 8;
/// The shown range never grows past this, and shrinks only for magnitudes of at least this much.
constexpr float kWidestRange = 32767.0f, kWidestEightfold = 4095.875f, kSmallestMagnitude = 0.00390625f;

} // namespace

TThumbSlider::TThumbSlider() {
    fAcceptsFocus = true;
    fLook3D = GetUIDefaults().look3D;
}

TThumbSlider::~TThumbSlider() = default;

// Thumbs and the shown range ---------------------------------------------------------------------

void TThumbSlider::GetThumbRange(int16_t, float& minimum, float& maximum) {
    // Dividing by the scale keeps the shown number, value times scale, within the limit: at scale
    // 100 a value may run from -327.67 to +327.67. A zero scale must not reach this division.
    minimum = -kThumbValueLimit / fScale;
    maximum = kThumbValueLimit / fScale;
}

int16_t TThumbSlider::GetThumbCount() {
    return fThumbCount;
}

bool TThumbSlider::IsThumbEnabled(int16_t) {
    return true;
}

void TThumbSlider::ValueToText(float value, TString& text) {
    text.SetFloat(std::clamp(double(value) * fScale, -double(kThumbValueLimit), double(kThumbValueLimit)));
}

void TThumbSlider::SetThumbValue(int16_t index, float value, bool redraw) {
    // A subclass may answer a larger count, but `fValues` has three slots, so the index is held to
    // both.
    if (index < 0 || index >= std::min<int16_t>(GetThumbCount(), 3)) return;
    float minimum = 0, maximum = 0;
    GetThumbRange(index, minimum, maximum);
    // The maximum is tested first and wins if a subclass ever gives a minimum above it;
    // `std::clamp` would require an ordered pair.
    if (value > maximum)
        value = maximum;
    else if (value < minimum)
        value = minimum;
    fValues[index] = value;
    RecomputeDisplayRange();
    if (redraw) DrawNow();
}

void TThumbSlider::GetThumbValue(int16_t index, float& value) const {
    // Reads `fThumbCount` directly, because this method is const and the virtual `GetThumbCount`
    // is not.
    value = index >= 0 && index < std::min<int16_t>(fThumbCount, 3) ? fValues[index] : 0.0f;
}

void TThumbSlider::SetThumbValue(int32_t thumb, float value, Redraw redraw) {
    if (thumb < 1 || thumb > GetThumbCount()) return;
    // The bool argument picks the 0-based overload; passing `redraw` itself would call this method
    // again.
    SetThumbValue(int16_t(thumb - 1), value, redraw == Redraw::Yes);
}

float TThumbSlider::GetThumbValue(int32_t thumb) {
    if (thumb < 1 || thumb > GetThumbCount()) return 0.0f;
    float value = 0;
    GetThumbValue(int16_t(thumb - 1), value);
    return value;
}

void TThumbSlider::SetDisplayRange(float range) {
    // The stored range is only a wish. With 10 as the largest magnitude, asking for 5 gives 10,
    // asking for 20 keeps 20, and asking for 100 gives 80.
    fDisplayRange = range;
    RecomputeDisplayRange();
}

void TThumbSlider::SetLimitMode(int16_t mode) {
    if (mode == fLimitMode) return;
    fLimitMode = mode;
    // The loop has no break, so the highest enabled index wins. When no thumb is enabled, the
    // current one stays.
    if (!IsThumbEnabled(fCurrentThumb))
        for (int16_t i = 0; i < GetThumbCount(); ++i)
            if (IsThumbEnabled(i)) fCurrentThumb = i;
    RecomputeDisplayRange();
    InvalidateAll();
}

void TThumbSlider::RecomputeDisplayRange() {
    // During a drag the range stays frozen: a slider that turns mouse positions into values
    // through it would otherwise change scale under the mouse.
    if (fTracking) return;
    // Both ends start at 0, so the magnitude below cannot be negative, and it is 0 when no thumb
    // is enabled.
    float lo = 0.0f, hi = 0.0f;
    for (int16_t i = 0; i < std::min<int16_t>(GetThumbCount(), 3); ++i) {
        if (!IsThumbEnabled(i)) continue;
        lo = std::min(lo, fValues[i]);
        hi = std::max(hi, fValues[i]);
    }
    const float m = std::max(hi, -lo);
    // Growing has no slack, while shrinking waits for a factor of eight, so small changes do not
    // make the scale jump. The lower bound on the magnitude keeps thumbs at 0 from collapsing the
    // range to 0, and 4095.875 is 32767 / 8, the point past which eight times the magnitude would
    // exceed the widest range.
    if (fDisplayRange < m)
        fDisplayRange = m;
    else if (8.0f * m <= fDisplayRange && m >= kSmallestMagnitude)
        fDisplayRange = m > kWidestEightfold ? kWidestRange : 8.0f * m;
}

// Overrides ----------------------------------------------------------------------------------------

OSType TThumbSlider::GetTypeKey() {
    return kThumbSliderTypeKey;
}

void TThumbSlider::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    // Goes through the clamping setter, so a subclass whose range excludes 0 starts at its nearest
    // limit.
    for (int16_t i = 0; i < std::min<int16_t>(GetThumbCount(), 3); ++i) SetThumbValue(i, 0.0f, false);
}

void TThumbSlider::BecameTarget() {
    DrawNow();
    KControl::BecameTarget();
}

void TThumbSlider::ResignedTarget() {
    DrawNow();
    KControl::ResignedTarget();
}

bool TThumbSlider::DoKeyEvent(KEvent& event) {
    const int16_t count = std::min<int16_t>(GetThumbCount(), 3);
    const auto step = [&](int16_t by) {
        // Stops when it comes back to where it started.
        int16_t thumb = fCurrentThumb;
        for (int16_t n = 0; n < count; ++n) {
            // Adding `count` keeps the remainder from going negative: with three thumbs, -1 from
            // thumb 0 gives (0 - 1 + 3) % 3 = 2. With a count of 0 the loop body never runs, so
            // there is no division by zero.
            thumb = int16_t((thumb + by + count) % count);
            if (thumb == fCurrentThumb || IsThumbEnabled(thumb)) break;
        }
        fCurrentThumb = thumb;
    };
    switch (event.fCharacter) {
    case kPageUpKey:
    case kUpKey:
        step(1);
        break;
    case kPageDownKey:
    case kDownKey:
        step(-1);
        break;
    case kLeftKey:
    case '-':
        Nudge(fCurrentThumb, NudgeDirection::Down);
        break;
    case kRightKey:
    case '+':
        Nudge(fCurrentThumb, NudgeDirection::Up);
        break;
    default:
        return KControl::DoKeyEvent(event);
    }
    // Sent for a mere change of thumb as well, so a receiver cannot take it as proof that a value
    // moved.
    DoEvent(kValueChangingEvent, this, nullptr);
    DrawNow();
    return true;
}

bool TThumbSlider::IsTarget() {
    KApplication* application = GetApplication();
    return application && application->GetTarget() == this;
}

int16_t TThumbSlider::ThumbVariant(int16_t index) const {
    return index == fCurrentThumb ? kCurrentThumbVariant : kOtherThumbVariant;
}

Point32 TThumbSlider::ToLocal(Point32 point) {
    const Rect32 extent = GetExtent();
    // `Point32` is written vertical first, then horizontal.
    return {point.v - extent.top, point.h - extent.left};
}

void TThumbSlider::Draw(KPort& port, const Rect32&) {
    Rect16 bounds;
    GetDrawBounds(bounds);
    const Rect32 extent = GetExtent();
    const Rect16 inPort = ViewToPortRect({extent.top + bounds.top, extent.left + bounds.left,
                                          extent.top + bounds.bottom, extent.left + bounds.right});
    // An empty area leaves before the offscreen is made.
    if (inPort.right <= inPort.left || inPort.bottom <= inPort.top) return;
    KOffscreen offscreen(inPort);
    KPort& buffer = *offscreen.GetPort();
    EraseRect(buffer, inPort);
    buffer.SetFont(fFont);
    // The slider draws in its own coordinates.
    int16_t h = 0, v = 0;
    buffer.GetOrigin(h, v);
    // This is where the slider's own (0, 0) falls in the port. `bounds` need not start at 0: with
    // bounds.top 11 and inPort.top 111 it is 100, and moving the origin by that much makes a row
    // drawn at 11 land on 111.
    const int16_t originH = int16_t(inPort.left - bounds.left), originV = int16_t(inPort.top - bounds.top);
    buffer.SetOrigin(int16_t(h - originH), int16_t(v - originV));
    DrawSlider(buffer);
    if (IsTarget()) {
        buffer.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0);
        buffer.FrameRect(bounds);
        buffer.SetPenNormal();
    }
    // `inPort` is in port coordinates, so the origin must be back before the copy.
    buffer.SetOrigin(h, v);
    offscreen.CopyTo(port, inPort);
}

bool TThumbSlider::DoMouseDown(Point32 point, KEvent& event, void*) {
    const int16_t count = std::min<int16_t>(GetThumbCount(), 3);
    // A double click does no hit test: it relies on the single click before it to have made the
    // thumb current.
    if (event.fClickCount == 2) {
        if (IsThumbEnabled(fCurrentThumb)) AskForValue();
    } else {
        const Point32 local = ToLocal(point);
        for (int16_t n = 0; n < count; ++n) {
            // The angle dial looks at its value thumb first: 1, 0, 2.
            const int16_t i = fHitValueFirst && n < 2 ? int16_t(1 - n) : n;
            if (!IsThumbEnabled(i) || !HitThumb(i, local)) continue;
            // Set before the tracker is posted, because the tracker asks the slider for its
            // current thumb at each step.
            fCurrentThumb = i;
            PostCommand(new TThumbTracker(*this, point));
            break;
        }
    }
    DrawNow();
    return true;
}

void TThumbSlider::AskForValue() {
    float minimum = 0, maximum = 0;
    GetThumbRange(fCurrentThumb, minimum, maximum);
    TString63 minimumText, maximumText;
    ValueToText(minimum, minimumText);
    ValueToText(maximum, maximumText);
    double result = 0.0;
    // A false answer leaves the value alone and sends no event. An accepted number still passes
    // through the clamp of `SetThumbValue`.
    if (!EditSliderValue(fScale, minimumText, maximumText, fValues[fCurrentThumb], result)) return;
    SetThumbValue(fCurrentThumb, float(result), false);
    DoEvent(kValueChangedEvent, this, nullptr);
    DrawNow();
}

// TThumbTracker ------------------------------------------------------------------------------------

TThumbTracker::TThumbTracker(TThumbSlider& slider, Point32 start)
    : KTracker(kThumbTrackerCommand, &slider, false, false, nullptr, &slider, nullptr, start),
      fSlider(slider) {
    // Each thumb's start is recorded, since the thumb to drag is looked up only in `TrackMouse`.
    for (int16_t i = 0; i < 3; ++i)
        fStart[i] = i < slider.GetThumbCount() ? slider.GetThumbPosition(i) : Point32{};
}

KCommand* TThumbTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current, bool moved) {
    const int16_t thumb = fSlider.GetCurrentThumb();
    if (phase == 0) {
        fSlider.SetTracking(true);
        return this;
    }
    if (moved && thumb >= 0 && thumb < 3) {
        // Only the mouse's travel counts, so a thumb grabbed off its centre does not jump: a start
        // at 85, anchor at 88 and mouse at 98 give 95.
        const Point32 position{fStart[thumb].v + (current.v - anchor.v),
                               fStart[thumb].h + (current.h - anchor.h)};
        float value = 0;
        fSlider.PositionToValue(position, value);
        fSlider.SetThumbValue(thumb, value, false);
        fSlider.DoEvent(kValueChangingEvent, &fSlider, nullptr);
    }
    // Not an else branch: a release that also moved stores its last value first. The final event
    // goes out while tracking is still on, so a receiver that sets a value does not rescale the
    // slider.
    if (phase == 2) {
        fSlider.DoEvent(kValueChangedEvent, &fSlider, nullptr);
        fSlider.SetTracking(false);
        return nullptr;
    }
    return this;
}

void TThumbTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool changed, bool) {
    if (changed) fSlider.DrawNow();
}
