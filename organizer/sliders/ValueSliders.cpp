// organizer/sliders/ValueSliders.cpp - the value, angle and percentage sliders and the limiter.
#include "organizer/sliders/ValueSliders.h"

#include "controls/KIconView.h"
#include "controls/SmallControls.h"
#include "controls/TSlider.h"
#include "foundation/KObject.h"
#include "framework/BevelFrames.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"

#include <algorithm>
#include <cmath>

namespace {

TRegisteredClass<LimiterPopup> gLimiterPopupClass("LimiterPopup");
TRegisteredClass<VTMinMaxValueSlider> gValueSliderClass("VTMinMaxValueSlider");
TRegisteredClass<VTMinMaxValueAngle> gAngleSliderClass("VTMinMaxValueAngle");
TRegisteredClass<VTPercentSlider> gPercentSliderClass("VTPercentSlider");
TRegisteredClass<VTNoOverlapSlider> gNoOverlapSliderClass("VTNoOverlapSlider");

/// The keys of the thumb icons in the icon cache (their ids until the registration loads them).
int32_t gMinimumThumbKey = kMinimumThumbIcon, gMaximumThumbKey = kMaximumThumbIcon,
        gAngleThumbKey = kAngleThumbIcon;
// The two variants that `ThumbVariant` answers: 8 for the other thumbs, 16 for the current one.
constexpr int16_t kThumbIconVariants = 8 | 16;

constexpr float kTurn = 6.2831855f;
// One degree in radians, the dial's nudge step.
constexpr float kDegree = 0.017453293f;
constexpr float kAngleScale = 57.29578f; // degrees per radian
/// The widest arc the dial highlights (radians).
constexpr float kWidestArc = 411000.0f / 65536.0f;

/// The value slider's track: its columns, the value's scale (pixels per shown range) and zero.
constexpr int32_t kTrackLeft = 5, kTrackRight = 166, kTrackHalf = 75, kTrackZero = 85;
// The reciprocal of `kTrackHalf` (1 / 75). The two must change together, or dragging and drawing
// disagree.
constexpr float kPixelShare = 0.013333334f;
constexpr int16_t kZoomOutLeft = 184, kZoomInLeft = 168, kZoomSize = 12;
constexpr int16_t kValueTextLeft = 200, kValueTextRight = 250;
/// `KPort::DrawText` options: one line, centred vertically.
constexpr int16_t kTextOptions = 2 | 4;

// Narrows each side to 16 bits without a check, so callers must keep coordinates in that range.
Rect16 R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void FillRGB(KPort& port, const Rect16& rect, const RGBColor16& colour) {
    port.FillRectRGB(rect, colour.red, colour.green, colour.blue);
}

void DrawThumbIcon(KPort& port, const Rect16& rect, int32_t key, int16_t variant) {
    GetIconCache().DrawIconVariant(port, rect, key, variant, false);
}

} // namespace

void RegisterValueSliders() {
    RegisterClassCreator(&gLimiterPopupClass);
    RegisterClassCreator(&gValueSliderClass);
    RegisterClassCreator(&gAngleSliderClass);
    RegisterClassCreator(&gPercentSliderClass);
    RegisterClassCreator(&gNoOverlapSliderClass);
    KIconCache& cache = GetIconCache();
    // Drawing reads these keys at each paint, so sliders pick up the cache's keys from here on.
    gMinimumThumbKey = cache.LoadIcon(kMinimumThumbIcon, kThumbIconVariants);
    gMaximumThumbKey = cache.LoadIcon(kMaximumThumbIcon, kThumbIconVariants);
    gAngleThumbKey = cache.LoadIcon(kAngleThumbIcon, kThumbIconVariants);
}

// TMinMaxSliderBase --------------------------------------------------------------------------------

TMinMaxSliderBase::TMinMaxSliderBase() {
    // Index 0 is the minimum, 1 the value and 2 the maximum.
    fThumbCount = 3;
}

// Each thumb's range depends on its neighbours. The minimum stays at or below both the value and
// 0, and the maximum at or above both: with a value of 4 the minimum may rise to 0 and the maximum
// may fall to 4. In mode 3 the value is held between the two; in other modes it may pass them.
void TMinMaxSliderBase::GetThumbRange(int16_t index, float& minimum, float& maximum) {
    minimum = GetValueLowerLimit();
    maximum = GetValueUpperLimit();
    if (index == 0)
        maximum = std::min(fValues[1], 0.0f);
    else if (index == 2)
        minimum = std::max(fValues[1], 0.0f);
    else if (fLimitMode == 3) {
        minimum = fValues[0];
        maximum = fValues[2];
    }
}

bool TMinMaxSliderBase::IsThumbEnabled(int16_t index) {
    // Mode 0 enables nothing, mode 1 only the value, other modes all three. The shown range, the
    // keys and the mouse all follow this answer.
    if (fLimitMode == 0) return false;
    if (fLimitMode == 1) return index == 1;
    return true;
}

Point32 TMinMaxSliderBase::GetThumbPosition(int16_t index) {
    return ValueToPosition(fValues[std::clamp<int16_t>(index, 0, 2)]);
}

void TMinMaxSliderBase::SetValue(float value, bool redraw) {
    // In mode 3 the result depends on the order of the setters: with a maximum of 10, setting 20
    // stores 10, so raise the maximum first.
    SetThumbValue(int16_t(1), value, redraw);
}

void TMinMaxSliderBase::SetMinimum(float value, bool redraw) {
    SetThumbValue(int16_t(0), value, redraw);
}

void TMinMaxSliderBase::SetMaximum(float value, bool redraw) {
    SetThumbValue(int16_t(2), value, redraw);
}

float TMinMaxSliderBase::GetValueLowerLimit() {
    return -kThumbValueLimit / fScale;
}

float TMinMaxSliderBase::GetValueUpperLimit() {
    return kThumbValueLimit / fScale;
}

// VTMinMaxValueSlider ------------------------------------------------------------------------------

VTMinMaxValueSlider::VTMinMaxValueSlider() {
    double factor = 1.0;
    Get3DUnit(GetDefaultUnit3D(), factor, fUnitName);
    fUnitFactor = float(factor);
    // Values are kept in internal units and shown divided by the unit's factor: a factor of 0.01
    // gives scale 100, and 0.5 reads as 50. A factor of 0 or less falls back to scale 1, which
    // keeps the divisions by the scale valid.
    fScale = fUnitFactor > 0.0f ? 1.0f / fUnitFactor : 1.0f;
}

void VTMinMaxValueSlider::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Zooming works only while the slider is active; in mode 0 the event goes to the base like any
    // other. The test of `source` keeps a null sender from matching an icon pointer that is null.
    if (eventNumber == kZoomButtonEvent && source && fLimitMode != 0 &&
        (source == static_cast<KObject*>(fZoomOut) || source == static_cast<KObject*>(fZoomIn))) {
        if (source == static_cast<KObject*>(fZoomOut))
            ZoomOut();
        else
            ZoomIn();
        return;
    }
    TMinMaxSliderBase::DoEvent(eventNumber, source, data);
}

void VTMinMaxValueSlider::ZoomOut() {
    // 16383.5 is half of 32767, so doubling cannot pass the widest range. `SetDisplayRange` may
    // pull the result back: with 10 as the largest enabled magnitude, 80 doubles to 160 and
    // returns to 80.
    if (fDisplayRange < 16383.5f) SetDisplayRange(fDisplayRange * 2.0f);
    InvalidateAll();
}

void VTMinMaxValueSlider::ZoomIn() {
    // Halving stops at the outermost enabled thumb: with a magnitude of 10, a range of 30 goes to
    // 15, then to 10 instead of 7.5.
    SetDisplayRange(fDisplayRange * 0.5f);
    InvalidateAll();
}

void VTMinMaxValueSlider::DoPostCreate(KContentHandler* document) {
    // The base must run first, since it sets every thumb to 0 and would wipe the defaults stored
    // below.
    TMinMaxSliderBase::DoPostCreate(document);
    fTrackY = int16_t(GetSize().v / 2);
    fZoomOut = new KSmallIcon;
    // The icons are 12 high, so starting 6 above `fTrackY` centres them on the track.
    fZoomOut->InitWith(this, {fTrackY - 6, kZoomOutLeft}, {kZoomSize, kZoomSize}, kSizeKeepCurrent,
                       kSizeKeepCurrent, kZoomOutIcon);
    fZoomIn = new KSmallIcon;
    fZoomIn->InitWith(this, {fTrackY - 6, kZoomInLeft}, {kZoomSize, kZoomSize}, kSizeKeepCurrent,
                      kSizeKeepCurrent, kZoomInIcon);
    fCurrentThumb = 1;
    // Written straight into the fields, past clamping and rescaling, so these numbers must already
    // be in order and fit the range. With range 20 the limits sit at pixels 48 and 122.
    fValues[0] = -10.0f;
    fValues[1] = 0.0f;
    fValues[2] = 10.0f;
    fDisplayRange = 20.0f;
}

void VTMinMaxValueSlider::ValueToText(float value, TString& text) {
    TMinMaxSliderBase::ValueToText(value, text);
    text.AppendChar(' ');
    text.Append(fUnitName);
}

void VTMinMaxValueSlider::PositionToValue(Point32 point, float& value) {
    // Inverse of `ValueToPosition`: with range 20, pixel 122 gives 20 * 37 / 75, about 9.87.
    // Anything right of 160 is the full range, and the clamp does the same for the left side, so a
    // drag cannot leave the shown range.
    value = point.h <= kTrackZero + kTrackHalf ? fDisplayRange * float(point.h - kTrackZero) * kPixelShare
                                               : fDisplayRange;
    value = std::clamp(value, -fDisplayRange, fDisplayRange);
}

Point32 VTMinMaxValueSlider::ValueToPosition(float value) {
    // Disabled thumbs do not widen the range, so their positions can lie far off the track. The
    // clamp to 30000 comes before the integer conversion and leaves room for the offsets added
    // when the 16-bit icon boxes are built.
    const double x = std::trunc(double(value) / fDisplayRange * kTrackHalf);
    return {0, int32_t(std::clamp(x, -30000.0, 30000.0)) + kTrackZero};
}

bool VTMinMaxValueSlider::HitThumb(int16_t index, Point32 point) {
    if (index < 0 || index > 2 || std::abs(point.v - fTrackY) > 6) return false;
    // The limit icons hang beside their position, the minimum to the left and the maximum to the
    // right, so all three can be grabbed at equal values. At pixel 85 they answer to 76-82, 82-88
    // and 88-94; a shared column goes to the lower index, which the mouse tries first.
    const int32_t x = ValueToPosition(fValues[index]).h + (index == 0 ? -6 : index == 2 ? 6 : 0);
    return std::abs(point.h - x) <= 3;
}

void VTMinMaxValueSlider::Nudge(int16_t index, NudgeDirection direction) {
    if (index < 0 || index > 2) return;
    // One step is one pixel, so its size follows the zoom: range / 75, about 0.27 at range 20. The
    // value snaps to the pixel grid: 0.5 lies on pixel 86, and one step up gives pixel 87, about
    // 0.53.
    Point32 at = ValueToPosition(fValues[index]);
    at.h += direction == NudgeDirection::Up ? 1 : -1;
    float value = 0;
    PositionToValue(at, value);
    SetThumbValue(index, value, false);
}

void VTMinMaxValueSlider::GetDrawBounds(Rect16& rect) {
    // Tall enough for the thumbs, 6 rows either way, and the text, 8 rows either way.
    rect = R(fTrackY - 9, 0, fTrackY + 10, GetSize().h);
}

void VTMinMaxValueSlider::DrawSlider(KPort& port) {
    const KUIDefaults& ui = GetUIDefaults();
    // 1. The track.
    const Rect16 track = R(fTrackY - 3, kTrackLeft, fTrackY + 3, kTrackRight);
    if (fLook3D)
        DrawEtchedFrame(port, track);
    else
        port.FrameRect(track);
    // 2. Its active part.
    if (fLimitMode != 0) {
        // The bar reaches 5 left of the minimum and 6 right of the maximum, the same margins as
        // the track, so limits at the ends of the range fill it exactly: 85 - 75 - 5 = 5 and 85 +
        // 75 + 6 = 166.
        const Rect16 active = fLimitMode == 3 ? R(track.top, ValueToPosition(fValues[0]).h - 5, track.bottom,
                                                  ValueToPosition(fValues[2]).h + 6)
                                              : track;
        if (fLook3D) {
            port.FillRectRGB(active, 0xFFFF, 0xFFFF, 0xFFFF);
        } else {
            FillRGB(port, active, ui.buttonFace);
            FillRGB(port, R(active.top, active.left, active.top + 1, active.right), ui.shadow);
        }
        DrawFieldFrame(port, active);
    }
    // 3. The thumbs, the current one last.
    const auto drawThumb = [&](int16_t i) {
        // The boxes here must match the offsets in `HitThumb`. The value thumb is drawn in every
        // mode, even when disabled, but the limits only in mode 3.
        const int32_t x = ValueToPosition(fValues[i]).h;
        if (i == 1)
            DrawThumbIcon(port, R(fTrackY - 6, x - 3, fTrackY + 6, x + 3), GetSliderThumbKey(),
                          ThumbVariant(i));
        else if (fLimitMode == 3 && i == 0)
            DrawThumbIcon(port, R(fTrackY - 6, x - 9, fTrackY + 6, x - 3), gMinimumThumbKey, ThumbVariant(i));
        else if (fLimitMode == 3 && i == 2)
            DrawThumbIcon(port, R(fTrackY - 6, x + 3, fTrackY + 6, x + 9), gMaximumThumbKey, ThumbVariant(i));
    };
    for (int16_t i = 0; i < 3; ++i)
        if (i != fCurrentThumb) drawThumb(i);
    // Drawn last, so the current thumb covers any it overlaps.
    drawThumb(fCurrentThumb);
    // 4. The current thumb's value.
    TString63 text;
    // Clamped because `SetCurrentThumb` stores its index unchecked.
    ValueToText(fValues[std::clamp<int16_t>(fCurrentThumb, 0, 2)], text);
    port.SetTextColor(ui.buttonText);
    port.DrawText(R(fTrackY - 8, kValueTextLeft, fTrackY + 8, kValueTextRight), text, 0, kTextOptions);
}

// VTMinMaxValueAngle -------------------------------------------------------------------------------

VTMinMaxValueAngle::VTMinMaxValueAngle() {
    // Angles are held in radians and shown in degrees.
    fScale = kAngleScale;
    // The dial's thumbs have no side offsets, so at equal angles they cover each other, and this
    // gives the value thumb the click.
    fHitValueFirst = true;
}

void VTMinMaxValueAngle::DoPostCreate(KContentHandler* document) {
    TMinMaxSliderBase::DoPostCreate(document);
    const Point32 size = GetSize();
    // 20 rows at the bottom are kept for the text and 8 pixels around the dial for the thumbs. A
    // view 60 by 60 gives min(32, 12, 22) = 12.
    fRadius = int16_t(std::min({32, (size.v - 20) / 2 - 8, size.h / 2 - 8}));
    fCentreX = int16_t(size.h / 2);
    fCentreY = int16_t((size.v - 20) / 2);
    fCurrentThumb = 1;
    fValues[0] = -kTurn / 4.0f;
    fValues[1] = 0.0f;
    fValues[2] = kTurn / 4.0f;
}

void VTMinMaxValueAngle::ValueToText(float value, TString& text) {
    const double degrees =
        std::clamp(double(value) * fScale, -double(kThumbValueLimit), double(kThumbValueLimit));
    // Whole degrees, in place of the base's two decimals.
    text.SetInteger(int32_t(std::lround(degrees)));
}

void VTMinMaxValueAngle::PositionToValue(Point32 point, float& value) {
    const float radius = fRadius != 0 ? float(fRadius) : 1.0f;
    // Rows grow downwards, so the vertical part is negated to make angles grow counterclockwise.
    // Dividing both parts by the radius leaves the angle unchanged.
    float a = std::atan2(-float(point.v - fCentreY) / radius, float(point.h - fCentreX) / radius);
    const float c = fValues[std::clamp<int16_t>(fCurrentThumb, 0, 2)];
    // Whole turns toward the current value (bounded: values stay within +-32767 degrees).
    if (std::isfinite(c)) {
        // The floor jumps to the right turn in one step, and the loops only mend rounding.
        // Afterwards `a` is the last matching angle at or below the current value.
        a += std::floor((c - a) / kTurn) * kTurn;
        while (a < c) a += kTurn;
        while (a > c) a -= kTurn;
    }
    // Picks the nearer of the matching angles below and above, a tie going up. From 350 degrees, a
    // mouse at 10 degrees gives 370 and not 10, so a drag can run through several turns.
    const float next = a + kTurn;
    value = next - c <= c - a ? next : a;
}

Point32 VTMinMaxValueAngle::ValueToPosition(float value) {
    // The sine is negated because rows grow downwards: at a quarter turn and radius 32 the thumb
    // sits 32 above the centre.
    return {fCentreY + int32_t(std::trunc(-fRadius * std::sin(double(value)))),
            fCentreX + int32_t(std::trunc(fRadius * std::cos(double(value))))};
}

bool VTMinMaxValueAngle::HitThumb(int16_t index, Point32 point) {
    if (index < 0 || index > 2) return false;
    const Point32 at = ValueToPosition(fValues[index]);
    return std::abs(point.h - at.h) <= 5 && std::abs(point.v - at.v) <= 5;
}

void VTMinMaxValueAngle::Nudge(int16_t index, NudgeDirection direction) {
    if (index < 0 || index > 2) return;
    // Steps the value itself and not the pixel: at radius 32 one pixel is about 1.8 degrees, too
    // coarse for a one-degree step.
    SetThumbValue(index, fValues[index] + (direction == NudgeDirection::Up ? kDegree : -kDegree), false);
}

void VTMinMaxValueAngle::GetDrawBounds(Rect16& rect) {
    // The margin of 6 holds thumbs that reach 5 past the ring; the extra rows below are for the
    // text.
    rect = R(fCentreY - fRadius - 6, fCentreX - fRadius - 6, fCentreY + fRadius + 21, fCentreX + fRadius + 6);
}

void VTMinMaxValueAngle::DrawSlider(KPort& port) {
    const KUIDefaults& ui = GetUIDefaults();
    const Rect16 dial = R(fCentreY - fRadius, fCentreX - fRadius, fCentreY + fRadius, fCentreX + fRadius);
    const Rect16 inner = R(dial.top + 3, dial.left + 3, dial.bottom - 3, dial.right - 3);
    // The rings.
    if (fLook3D) {
        port.SetPen(kPenModeCopy, 0, 1, ui.shadow.red, ui.shadow.green, ui.shadow.blue);
        port.FrameOval(dial);
        port.SetPen(kPenModeCopy, 0, 1, ui.highlight.red, ui.highlight.green, ui.highlight.blue);
        port.FrameOval(inner);
        port.SetPenNormal();
    } else {
        port.FrameOval(dial);
        port.FrameOval(inner);
    }
    // The active arc: from the minimum over (maximum - minimum), or the whole ring.
    if (fLimitMode != 0) {
        // Limits more than a turn apart are cut to just under a full turn, so the arc does not run
        // over itself. With the default limits it starts at -90 degrees and spans 180.
        const float span = fLimitMode == 3 ? std::min(fValues[2] - fValues[0], kWidestArc) : kTurn;
        const float from = fLimitMode == 3 ? fValues[0] : 0.0f;
        port.SetPen(kPenModeCopy, 0, 2, ui.selection.red, ui.selection.green, ui.selection.blue);
        constexpr int kSteps = 48;
        for (int i = 0; i <= kSteps; ++i) {
            // The arc is a chain of 48 straight pieces, 7.5 degrees each on a full ring. The
            // radius less 1.5 runs along the middle of the 3-pixel ring.
            const float a = from + span * float(i) / kSteps;
            const int16_t h = int16_t(fCentreX + std::lround((fRadius - 1.5) * std::cos(a)));
            const int16_t v = int16_t(fCentreY - std::lround((fRadius - 1.5) * std::sin(a)));
            if (i == 0)
                port.MoveTo(h, v);
            else
                port.LineTo(h, v);
        }
        port.SetPenNormal();
    }
    // The enabled thumbs, the current one last.
    const auto drawThumb = [&](int16_t i) {
        // Covers the current thumb too, so in mode 0 the dial shows no thumbs.
        if (!IsThumbEnabled(i)) return;
        const Point32 at = ValueToPosition(fValues[i]);
        DrawThumbIcon(port, R(at.v - 5, at.h - 5, at.v + 5, at.h + 5), gAngleThumbKey, ThumbVariant(i));
    };
    for (int16_t i = 0; i < 3; ++i)
        if (i != fCurrentThumb) drawThumb(i);
    drawThumb(fCurrentThumb);
    // The value.
    TString63 text;
    // Shows the value thumb whichever one is current, unlike the straight slider.
    ValueToText(fValues[1], text);
    port.SetTextColor(ui.buttonText);
    port.DrawText(R(fCentreY + fRadius + 4, fCentreX - 50, fCentreY + fRadius + 24, fCentreX + 50), text, 1,
                  kTextOptions);
}

// VTPercentSlider ----------------------------------------------------------------------------------

VTPercentSlider::VTPercentSlider() {
    fScale = 100.0f;
}

void VTPercentSlider::GetThumbRange(int16_t, float& minimum, float& maximum) {
    // Values are fractions, so 1.0 reads as 100%; the limits do not depend on the scale.
    minimum = 0.0f;
    maximum = 1.0f;
}

void VTPercentSlider::ValueToText(float value, TString& text) {
    const double shown =
        std::clamp(double(value) * fScale, -double(kThumbValueLimit), double(kThumbValueLimit));
    text.SetInteger(int32_t(std::lround(shown)));
    text.AppendChar('%');
}

void VTPercentSlider::PositionToValue(Point32 point, float& value) {
    // One pixel is one percent, with 0 at column 6: column 56 gives 0.5. Column 0 gives -0.06,
    // which `SetThumbValue` raises to 0.
    value = float(point.h - 6) * 0.01f;
}

Point32 VTPercentSlider::GetThumbPosition(int16_t index) {
    const float value = index >= 0 && index < 3 ? fValues[index] : 0.0f;
    return {10, int32_t(std::trunc(value * 100.0f)) + 6};
}

bool VTPercentSlider::HitThumb(int16_t index, Point32 point) {
    const int16_t count = std::min<int16_t>(GetThumbCount(), 3);
    if (index < 0 || index >= count) return false;
    // Of two thumbs both at 0 only the later one can be taken, so it can be dragged up.
    if (fValues[index] == 0.0f && index + 1 < count && fValues[index + 1] == 0.0f) return false;
    // Uses the offset that `DrawSlider` adds, so the box tested is the icon drawn.
    const int32_t tx = GetThumbPosition(index).h + GetThumbOffset(index);
    return point.h >= tx && point.h <= tx + 6 && std::abs(point.v - 10) <= 6;
}

void VTPercentSlider::Nudge(int16_t index, NudgeDirection direction) {
    if (index < 0 || index >= std::min<int16_t>(GetThumbCount(), 3)) return;
    // One percent, which is also one pixel.
    SetThumbValue(index, fValues[index] + (direction == NudgeDirection::Up ? 0.01f : -0.01f), false);
}

void VTPercentSlider::GetDrawBounds(Rect16& rect) {
    rect = R(0, 0, 20, GetSize().h);
}

void VTPercentSlider::DrawSlider(KPort& port) {
    const KUIDefaults& ui = GetUIDefaults();
    const int16_t count = std::min<int16_t>(GetThumbCount(), 3);
    // The last thumb's offset lengthens the track and moves the text along: with offset 6 the
    // track ends at 116 and the text starts at 119, against 110 and 113 without one.
    const int16_t lastOffset = GetThumbOffset(int16_t(count - 1));
    const Rect16 track = R(7, 10, 13, 110 + lastOffset);
    port.FillRectRGB(track, 0xFFFF, 0xFFFF, 0xFFFF);
    DrawFieldFrame(port, track);
    const bool target = IsTarget();
    for (int16_t i = 0; i < count; ++i) {
        const int32_t x = GetThumbPosition(i).h + GetThumbOffset(i);
        // The highlight appears only while the slider has the focus; otherwise all thumbs look
        // alike.
        const int16_t variant = target && i == fCurrentThumb ? ThumbVariant(i) : int16_t(8);
        DrawThumbIcon(port, R(4, x, 16, x + 6), GetSliderThumbKey(), variant);
    }
    TString63 text;
    ValueToText(fValues[std::clamp<int16_t>(fCurrentThumb, 0, int16_t(count - 1))], text);
    port.SetTextColor(ui.buttonText);
    port.DrawText(R(0, 113 + lastOffset, GetSize().v, GetSize().h - 2), text, 0, kTextOptions);
}

// VTNoOverlapSlider --------------------------------------------------------------------------------

VTNoOverlapSlider::VTNoOverlapSlider() {
    fThumbCount = 2;
    // 6 is the icon's width, so equal values sit side by side: at 50% the thumbs start at columns
    // 56 and 62.
    fThumbOffsets[1] = 6;
}

void VTNoOverlapSlider::GetThumbRange(int16_t index, float& minimum, float& maximum) {
    // Each thumb is the other's limit, so they can meet but not cross.
    minimum = index == 0 ? 0.0f : fValues[0];
    maximum = index == 0 ? fValues[1] : 1.0f;
}

void VTNoOverlapSlider::DoPostCreate(KContentHandler* document) {
    VTPercentSlider::DoPostCreate(document);
    // The upper thumb goes first because it is the lower one's ceiling; while it is still 0, any
    // other start for thumb 0 would be cut to 0.
    SetThumbValue(int16_t(1), 1.0f, false);
    SetThumbValue(int16_t(0), 0.0f, false);
}

// LimiterPopup -------------------------------------------------------------------------------------

void LimiterPopup::ApplyChoice() {
    KView* superview = GetSuperView();
    // Without a superview there are no siblings to set.
    if (!superview) return;
    const int32_t item = GetCurrentItem();
    // Item 1 turns the thumbs off (mode 0), item 2 enables all three (mode 3), and anything else
    // leaves only the value (mode 1).
    const int16_t mode = item == 1 ? 0 : item == 2 ? 3 : 1;
    for (int32_t i = 0; i < superview->CountSubViews(); ++i) {
        KView* sibling = superview->GetSubView(i);
        // Only direct siblings are reached. The key is a quick filter; the cast then confirms the
        // class.
        if (!sibling || sibling->GetTypeKey() != kThumbSliderTypeKey) continue;
        if (auto* slider = dynamic_cast<TThumbSlider*>(sibling)) slider->SetLimitMode(mode);
    }
}

void LimiterPopup::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The sliders change mode before the base handles the event.
    if (eventNumber == kPopupMessage) ApplyChoice();
    KPopupView::DoEvent(eventNumber, source, data);
}

void LimiterPopup::DoPostCreate(KContentHandler* document) {
    KPopupView::DoPostCreate(document);
    // The sliders' `DoPostCreate` methods here leave the limit mode alone, so it survives if a
    // slider is set up after the popup.
    ApplyChoice();
}

void LimiterPopup::SetValue(int32_t value, bool redraw) {
    // The base stores the new item first, since `ApplyChoice` reads it back through
    // `GetCurrentItem`.
    KPopupView::SetValue(value, redraw);
    ApplyChoice();
}
