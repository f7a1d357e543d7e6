// controls/TSlider.cpp - the self-drawn slider and its logarithmic and cubic kinds.
#include "controls/TSlider.h"

#include "controls/KScrollView.h" // the Home, End, Page Up and Page Down keys
#include "controls/TFixedNumberText.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIconCache.h"
#include "framework/KOffscreen.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Implements a slider whose state is a linear thumb position, plus two kinds that convert that
// position to another scale. Keys, drags and the exact-value dialog go through the virtual
// GetValue and SetValue, so a subclass changes the mapping without touching input or drawing.
// SetValue stores and redraws but sends no event; the input paths send their own. FormatValueText
// turns a value into the text beside the track and also yields the key step and the typing scale.
// The thumb is drawn with one shared icon key, which InitAppControls replaces with the loaded one.
int32_t gThumbKey = kSliderThumbIcon;

/// The track's height after `DoPostCreate`, and the band (rows 3 to 15) it is centred in.
constexpr int16_t kTrackHeight = 6;
constexpr int16_t kBandTop = 3, kBandBottom = 15;
/// The value text's width at the right end, and the track's inset from the sides.
constexpr int32_t kValueTextWidth = 35;
// Equal to the thumb's half width, so at the left end of the track the thumb starts at column 0
// and is not cut off.
constexpr int16_t kTrackInset = 3;
/// The thumb reaches this far either side of its column.
constexpr int16_t kThumbHalfWidth = 3;
/// The template and the number together stay below this length.
constexpr int32_t kLongestValueText = 255;
/// Steps of the markers: 1.0 and 0.01 in 16.16.
constexpr int32_t kWholeStep = 65536;
// 0.01 x 65536 is 655.36, cut to a whole number.
constexpr int32_t kHundredthStep = 655;
/// Keys.
constexpr uint16_t kLeftKey = 28, kRightKey = 29, kUpKey = 30, kDownKey = 31;
/// `KPort::DrawText` options: one line, centred vertically, '&' marks the mnemonic.
constexpr int16_t kValueTextOptions = 2 | 4 | 8;
/// The slice the drag lets the cooperative threads run.
constexpr int32_t kDragYieldTicks = 15;
/// The value dialog's subviews.
constexpr OSType kValueItem = 'VALU', kMinimumItem = 'MINV', kMaximumItem = 'MAXV';
/// The widest number the value field takes: +-32767 in 16.16.
constexpr int32_t kValueFieldLimit = 32767 * 65536;

int32_t ToInt32(double value) {
    // NaN passes through std::clamp unchanged, and converting it to an integer is undefined, so it
    // is caught first.
    if (std::isnan(value)) return 0;
    return int32_t(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

/// The number read from a text, as a 16-bit whole number.
int16_t Whole16(double value) {
    // Truncates toward zero and keeps the low 16 bits: 2.9 gives 2, while 40000 wraps to -25536.
    return int16_t(ToInt32(value));
}

} // namespace

void InitAppControls() {
    gThumbKey = GetIconCache().LoadIcon(kSliderThumbIcon, kThumbVariants);
}

int32_t GetSliderThumbKey() {
    return gThumbKey;
}

// TSlider ------------------------------------------------------------------------------------------

TSlider::TSlider() {
    fAcceptsFocus = true;
}

double TSlider::FloatOf(int32_t value) {
    if (GetReferenceValue() == kSliderWholeNumbers) return double(int16_t(value));
    return double(value) / 65536.0;
}

int32_t TSlider::GetValue() {
    return fPosition;
}

void TSlider::SetValue(int32_t value, bool redraw) {
    // std::clamp needs ordered bounds; the inner max supplies them when the maximum lies below the
    // minimum, and the position then becomes the minimum.
    fPosition = std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
    KControl::SetIndeterminate(false, false);
    if (redraw) DrawNow();
}

double TSlider::GetFloatValue() {
    return FloatOf(GetValue());
}

void TSlider::SetFloatValue(double value, bool redraw) {
    if (GetReferenceValue() == kSliderWholeNumbers)
        SetValue(Whole16(value), redraw);
    else
        SetValue(ToInt32(value * 65536.0), redraw);
}

void TSlider::SetRange(int32_t minimum, int32_t maximum) {
    fMinimum = minimum;
    fMaximum = maximum;
    // SetValue is virtual, so TLogSlider takes the minimum as a value and maps it to a position.
    // Both limits must be stored before this call.
    SetValue(minimum, false);
}

void TSlider::GetRange(int32_t& minimum, int32_t& maximum) const {
    minimum = fMinimum;
    maximum = fMaximum;
}

void TSlider::Step(bool up) {
    // The 64-bit sum cannot overflow, even with the tenfold step; ToInt32 then limits it to 32
    // bits before SetValue applies the range.
    int64_t step = up ? fStep : -int64_t{fStep};
    if (IsShiftKeyDown()) step *= 10;
    SetValue(ToInt32(double(int64_t{GetValue()} + step)), true);
    DoEvent(kValueChangedEvent, this, nullptr);
}

void TSlider::JumpTo(int32_t value) {
    // An unchanged value sends nothing, unlike Step, which reports every key press. A change sends
    // both events here, whatever the quiet-drag flag says.
    if (value == GetValue()) return;
    SetValue(value, true);
    DoEvent(kValueChangingEvent, this, nullptr);
    DoEvent(kValueChangedEvent, this, nullptr);
}

bool TSlider::DoKeyEvent(KEvent& event) {
    const uint16_t key = event.fCharacter;
    switch (key) {
    case kHomeKey:
    case kPageUpKey:
        JumpTo(fMinimum);
        return true;
    case kEndKey:
    case kPageDownKey:
    case '0':
        JumpTo(fMaximum);
        return true;
    case kLeftKey:
    case kDownKey:
    case '-':
        Step(false);
        return true;
    case kRightKey:
    case kUpKey:
    case '+':
        Step(true);
        return true;
    default:
        break;
    }
    // With a maximum of 200, '3' gives 3 x 200 x 10 / 100 = 60. The product is formed in 64 bits
    // so that a large maximum does not overflow.
    if (key >= '1' && key <= '9') {
        // A share of the maximum, not of the range.
        JumpTo(ToInt32(double(int64_t{key - '0'} * fMaximum * 10 / 100)));
        return true;
    }
    return KView::DoKeyEvent(event);
}

void TSlider::BecameTarget() {
    // The thumb variant and the dotted ring depend on which view is the application's target,
    // hence the redraw.
    DrawNow();
    KView::BecameTarget();
}

void TSlider::ResignedTarget() {
    DrawNow();
    KView::ResignedTarget();
}

OSType TSlider::GetTypeKey() {
    return kSliderTypeKey;
}

void TSlider::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    // FindChar answers a position counted from 1, so above 0 means found. The flag reflects the
    // text at this moment, and GetTrackRect reserves room for the value text by it.
    fValueText = fText.FindChar('^', 1) > 0 || fText.FindChar('~', 1) > 0 || fText.FindChar('*', 1) > 0;
    // Until this is set the height is 0, and GetTrackRect would answer an empty track with top and
    // bottom both 9.
    fTrackHeight = kTrackHeight;
    SetCanBeTarget(true);
    SetMargins({}, false);
}

void TSlider::DrawHilite(KPort&, const Rect32&) {
    SetHilite(!fHilite, true);
}

void TSlider::SetHilite(bool hilite, bool redraw) {
    if (hilite == fHilite) return;
    fHilite = hilite;
    if (redraw) DrawNow();
}

// Works on a copy of the template, so fText keeps its marker for the next call. Markers are tried
// in the order '^', '*', '~', and only the first one found is replaced.
void TSlider::FormatValueText(int32_t value, TString& text, int32_t& step, int32_t& scale) {
    const int32_t userValue = GetReferenceValue();
    const double number = FloatOf(value);
    THeapString result;
    result = fText;
    double shown = 0.0;
    int32_t at = 0;
    const bool decimals = userValue == kSliderTwoDecimals;
    if ((at = result.FindChar('^', 1)) > 0) {
        shown = decimals ? number : Whole16(number);
        step = userValue == 2001 || userValue == 2004 ? kWholeStep : kHundredthStep;
    } else if ((at = result.FindChar('*', 1)) > 0) {
        // The added 0.01 makes up for the cut hundredth: a value of 655 is 0.99945 per cent, which
        // would truncate to 0 but becomes 1.
        shown = Whole16(number * 100.0 + 0.01);
        step = kHundredthStep;
        scale = 100;
    } else if ((at = result.FindChar('~', 1)) > 0) {
        // Both arms yield the raw value: 98304 reads as 1.5 and is multiplied back to 98304, while
        // whole numbers skip FloatOf's cut to 16 bits.
        shown = userValue == kSliderWholeNumbers ? double(value) : double(ToInt32(number * 65536.0));
    } else {
        shown = decimals ? number : Whole16(number);
        // Without a marker the number takes the place of the first character.
        at = 1;
    }
    TString31 digits;
    if (decimals)
        digits.SetFloat(shown);
    else
        digits.SetInteger(ToInt32(shown));
    if (result.GetByteLength() > 0) result.Delete(at, 1);
    // When the text would grow too long the number is left out, though the marker has already been
    // deleted.
    if (fText.GetByteLength() + digits.GetByteLength() < kLongestValueText) result.Insert(digits, at);
    text = result;
}

Rect16 TSlider::GetTrackRect() {
    const Rect32 extent = GetExtent();
    int32_t right = extent.right - extent.left;
    if (fValueText) {
        int32_t width = kValueTextWidth, unused = 0;
        if (UseDialogUnits()) ScaleToDialogFont(width, unused);
        right -= width;
    }
    // 12 is the height of the band from 3 to 15 and must follow those constants. A track height of
    // 6 gives top 6 and bottom 12.
    const int16_t top = int16_t(kBandTop + (12 - fTrackHeight) / 2);
    const int16_t bottom = int16_t(kBandBottom - (12 - fTrackHeight) / 2);
    return {top, kTrackInset, bottom, int16_t(right - kTrackInset)};
}

int16_t TSlider::GetThumbColumn() {
    const Rect16 track = GetTrackRect();
    // An empty range would divide by zero below.
    if (fMaximum == fMinimum) return track.left;
    const double share = (double(fPosition) - fMinimum) / (double(fMaximum) - fMinimum);
    const double h = track.left + std::floor(share * (track.right - track.left));
    // The limit matters for TOldLogSlider, whose position may lie outside the range. For a track
    // from 3 to 162 and a range of 0 to 100, position 50 gives 3 + floor(79.5) = 82.
    return int16_t(std::clamp(h, double(track.left), double(std::max(track.left, track.right))));
}

Rect16 TSlider::GetThumbRect() {
    const int16_t h = GetThumbColumn();
    return {kBandTop, int16_t(h - kThumbHalfWidth), kBandBottom, int16_t(h + kThumbHalfWidth)};
}

void TSlider::Draw(KPort& port, const Rect32&) {
    const Rect16 extent = ViewToPortRect(GetExtent());
    // The whole extent is composed offscreen whatever area was asked for, so the erased background
    // does not flash on screen.
    KOffscreen offscreen(extent);
    DrawInto(*offscreen.GetPort(), extent);
    offscreen.CopyTo(port, extent);
}

void TSlider::DrawInto(KPort& port, const Rect16& extent) {
    const KUIDefaults& defaults = GetUIDefaults();
    // Layout rectangles start at the slider's own top left; this shifts them to where the extent
    // lies in the port.
    const auto inPort = [&extent](Rect16 r) {
        return Rect16{int16_t(r.top + extent.top), int16_t(r.left + extent.left), int16_t(r.bottom + extent.top),
                      int16_t(r.right + extent.left)};
    };
    // 1. Background and font.
    EraseRect(port, extent);
    port.SetFont(fFont);
    const Rect16 track = GetTrackRect();

    // 2. The value text at the right end.
    if (fValueText && !fIndeterminate) {
        THeapString text;
        int32_t scale = 1;
        // Passing fStep itself makes drawing set the key step: a '^' or '*' marker replaces
        // whatever SetStep stored, while '~' or no marker leaves it alone.
        FormatValueText(GetValue(), text, fStep, scale);
        const Rect16 area{0, int16_t(track.right + kTrackInset), int16_t(extent.bottom - extent.top),
                          int16_t(extent.right - extent.left)};
        port.SetTextColor(fDimmed ? defaults.shadow : defaults.buttonText);
        port.DrawText(inPort(area), text, kJustifyLeft, kValueTextOptions);
    }

    // 3. The track.
    const int16_t h = GetThumbColumn();
    if (defaults.look3D) {
        port.FillRectRGB(inPort(track), 0xFFFF, 0xFFFF, 0xFFFF);
    } else {
        const RGBColor16 face = defaults.buttonFace;
        port.FillRectRGB(inPort(track), face.red, face.green, face.blue);
        const Rect16 light{int16_t(track.top + 1), track.left, int16_t(track.top + 2), track.right};
        port.FillRectRGB(inPort(light), 0xFFFF, 0xFFFF, 0xFFFF);
        // The passed part of the track runs through the thumb's column but stops one pixel short
        // of the track's right edge.
        const Rect16 done{int16_t(track.top + 1), int16_t(track.left + 1), int16_t(track.bottom - 1),
                          int16_t(std::min<int32_t>(h + 1, track.right - 1))};
        if (done.left < done.right && done.top < done.bottom)
            port.FillRectRGB(inPort(done), defaults.shadow.red, defaults.shadow.green, defaults.shadow.blue);
    }

    // 4. Its frame.
    DrawFieldFrame(port, inPort(track));

    // 5. The thumb; 6. the focus ring of the keyboard target.
    if (fDimmed) return;
    KApplication* application = GetApplication();
    const bool target = application && application->GetTarget() == this;
    // Indeterminate takes precedence over being the keyboard target, though the ring is still
    // drawn for a target.
    const int16_t variant = fIndeterminate ? kIconDisabledOnFace : target ? kIconPressedOnFace : kIconOnFace;
    GetIconCache().DrawIconVariant(port, inPort(GetThumbRect()), gThumbKey, variant, false);
    if (target) {
        port.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0);
        port.FrameRect({int16_t(extent.top + 1), int16_t(extent.left + 1), int16_t(extent.bottom - 1),
                        int16_t(extent.right - 1)});
        port.SetPenNormal();
    }
}

bool TSlider::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (event.fClickCount == 2)
        AskForValue();
    else
        DragThumb(point);
    return true;
}

void TSlider::DragThumb(Point32 point) {
    const Rect16 track = GetTrackRect();
    const Rect32 extent = GetExtent();
    const Point32 local{point.v - extent.top, point.h - extent.left};
    const Rect16 thumb = GetThumbRect();
    // The grab area is larger than the thumb: one pixel more above and at the sides, three below.
    const Rect16 hit{int16_t(thumb.top - 1), int16_t(thumb.left - 1), int16_t(thumb.bottom + 3),
                     int16_t(thumb.right + 1)};
    const auto inside = [&local](const Rect16& r) {
        return local.v >= r.top && local.v < r.bottom && local.h >= r.left && local.h < r.right;
    };
    const bool onThumb = inside(hit);
    if (!onThumb && !inside(track)) return;
    // Distance from the thumb's centre column to the click. Grabbing a thumb centred at 82 by
    // column 84 gives 2, which is subtracted from each mouse position so the thumb does not jump.
    const int32_t grab = onThumb ? local.h - (thumb.left + thumb.right + 1) / 2 : 0;
    bool firstPass = !onThumb; // a click on the track moves the thumb without waiting for a move
    Point32 last = local;
    bool changed = false;

    SetHilite(true, true);
    // A click on the track moves the thumb even when the button is up by the time it is read.
    while ((firstPass || StillDown()) && Focus(true, nullptr)) {
        Point16 where;
        GetGlobalMouse(where);
        if (KWindowPeer* peer = GetWindowPeer()) peer->GlobalToLocal(where);
        Point32 mouse = PortToViewPoint(where);
        mouse = {mouse.v - extent.top, mouse.h - extent.left};
        // Yields before testing for movement, so other threads also get time while the mouse rests
        // with the button held.
        CoYield(kDragYieldTicks);
        if (mouse == last && !firstPass) continue;
        firstPass = false;
        last = mouse;
        // A slider too narrow for a track would give reversed clamp bounds and a zero or negative
        // divisor below.
        if (track.right <= track.left) continue;
        const int32_t h = std::clamp<int32_t>(mouse.h - grab, track.left, track.right);
        // The reverse of GetThumbColumn, rounded down: column 82 on a track from 3 to 162 with
        // range 0 to 100 gives floor(49.69) = 49.
        const int32_t position =
            ToInt32(fMinimum + std::floor((double(fMaximum) - fMinimum) * (h - track.left) / (track.right - track.left)));
        if (position == fPosition) continue;
        // The log sliders turn the position into their value.
        const int32_t old = fPosition;
        // The new position is held just long enough for the virtual GetValue to convert it. The
        // old one is then restored, and SetValue stores the final position by the subclass's own
        // mapping.
        fPosition = position;
        const int32_t value = GetValue();
        fPosition = old;
        SetValue(value, true);
        changed = true;
        if (!fQuietDrag) DoEvent(kValueChangingEvent, this, nullptr);
    }
    SetHilite(false, true);
    // One completion event follows the whole drag, and none if the thumb never moved.
    if (changed) DoEvent(kValueChangedEvent, this, nullptr);
}

bool EditSliderValue(double scale, const TString& minimumText, const TString& maximumText, double value,
                     double& result) {
    KWindow* dialog = GetViewServer().MakeWindow(kSliderValueDialog, nullptr);
    if (!dialog) Failure(-5, 0);
    TFixedNumberText* valueField = nullptr;
    TFailureFrame frame;
    try {
        valueField = dynamic_cast<TFixedNumberText*>(dialog->FindSubView(kValueItem));
        auto* minimumField = dynamic_cast<KStaticText*>(dialog->FindSubView(kMinimumItem));
        auto* maximumField = dynamic_cast<KStaticText*>(dialog->FindSubView(kMaximumItem));
        if (!valueField || !minimumField || !maximumField) Failure(-5, 0);
        // The field's own range would refuse negative values.
        valueField->SetMinimum(-kValueFieldLimit);
        valueField->SetMaximum(kValueFieldLimit);
        double offered = value * scale;
        // Compares before scaling: with scale 100 the limit is 327.67, and anything beyond it is
        // offered as 32767 with its sign.
        if (std::fabs(value) > 32767.0 / scale) offered = value < 0 ? -32767.0 : 32767.0;
        valueField->SetValue(float(offered), false);
        minimumField->SetText(minimumText, false);
        maximumField->SetText(maximumText, false);
        dialog->SetTarget(valueField);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Until setup is complete this function owns the dialog, so a failure deletes it before
        // being raised again with the same number and message.
        delete dialog;
        Failure(failure.Number(), failure.Message());
    }
    // A failure while it runs closes the dialog.
    const OSType item = dialog->PoseModally();
    // The field and the freed-on-close flag belong to the dialog, so both must be read before
    // Close, which may destroy it.
    const double typed = double(valueField->GetValue()) / scale;
    const bool freed = dialog->IsFreedOnClose();
    dialog->Close();
    if (!freed) delete dialog;
    // Tested after the dialog is gone, so dismissing it cleans up in the same way as accepting.
    if (item != kOKItem) return false;
    result = typed;
    return true;
}

void TSlider::AskForValue() {
    THeapString minimumText, maximumText;
    // A local step keeps these calls from changing the key step. The scale comes from the marker:
    // with '*' a value of 0.25 is offered as 25, and a typed 25 comes back as 0.25.
    int32_t step = fStep, scale = 1;
    FormatValueText(fMinimum, minimumText, step, scale);
    FormatValueText(fMaximum, maximumText, step, scale);
    double result = 0.0;
    if (!EditSliderValue(scale, minimumText, maximumText, GetFloatValue(), result)) return;
    SetFloatValue(result, true);
    DoEvent(kValueChangedEvent, this, nullptr);
}

void TSlider::ReadFields(TStream& stream) {
    KStaticText::ReadFields(stream);
    if (const int32_t userValue = GetReferenceValue()) {
        TString255 title;
        GetIndexedString(title, int16_t(userValue), 1);
        SetText(title, false);
    }
    TFailureFrame frame;
    try {
        int16_t version = 0;
        int32_t ignored = 0, value = 0;
        ReadShort(stream, version);
        // Read to move the stream on to the value field.
        ReadLong(stream, ignored);
        ReadLong(stream, value);
        ReadLong(stream, fMinimum);
        ReadLong(stream, fMaximum);
        // The value comes before its range in the stream but is applied after it, because SetValue
        // limits it to fMinimum and fMaximum.
        SetValue(value, false);
        frame.Remove();
    } catch (const TFailure& failure) {
        // A failed read destroys the slider itself, so it must have been made with new, and the
        // caller must not touch it once the failure arrives.
        delete this;
        Failure(failure.Number(), failure.Message());
    }
}

// TLogSlider ---------------------------------------------------------------------------------------

namespace {

double DecadesOf(int32_t userValue) {
    return userValue == kSliderTwoDecimals ? 2.0 : 1.0;
}

} // namespace

int32_t TLogSlider::GetValue() {
    const double half = fMaximum / 2.0;
    if (half == 0.0) return 0;
    const double k = DecadesOf(GetReferenceValue());
    // The middle position yields the maximum itself, and the ends lie k decades away: with range 0
    // to 100 and k 1, positions 0, 50 and 100 give 10, 100 and 1000.
    return ToInt32(std::ceil(fMaximum * std::pow(10.0, k * (fPosition - half) / half)));
}

void TLogSlider::SetValue(int32_t value, bool redraw) {
    const double half = fMaximum / 2.0;
    // The logarithm needs a positive value and maximum; anything else goes to the minimum
    // position.
    if (value <= 0 || fMaximum <= 0) {
        TSlider::SetValue(fMinimum, redraw);
        return;
    }
    const double k = DecadesOf(GetReferenceValue());
    // Rounds up to a whole position, so a value may read back differently: with maximum 100 and k
    // 1, 200 gives ceil(65.05) = 66, which GetValue reads as 209.
    TSlider::SetValue(ToInt32(std::ceil(std::log10(double(value) / fMaximum) * half / k + half)), redraw);
}

// TOldLogSlider ------------------------------------------------------------------------------------

int32_t TOldLogSlider::GetValue() {
    if (fMaximum == 0) return 0;
    // Cubing position / maximum^(2/3) gives position³ / maximum² without large intermediate
    // products. With maximum 1000, position 500 gives 5, and 5 cubed is 125.0 in 16.16.
    const double reach = fPosition * std::pow(double(fMaximum), -2.0 / 3.0);
    return ToInt32(std::trunc(65536.0 * reach * reach * reach));
}

void TOldLogSlider::SetValue(int32_t value, bool redraw) {
    // Reverses GetValue: with maximum 1000, 125.0 works out as 100 x 5 = 500. The position is
    // written directly, past TSlider::SetValue and its range limit; GetThumbColumn still keeps the
    // drawn thumb on the track.
    fPosition = ToInt32(std::ceil(std::pow(double(fMaximum), 2.0 / 3.0) * std::cbrt(value / 65536.0)));
    if (redraw) DrawNow();
}
