// controls/TFixedNumberText.cpp - number fields with committed-edit events, fixed decimals and units.
#include "controls/TFixedNumberText.h"

#include "controls/KPopupView.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KDrawer.h"
#include "framework/KPlatform.h"

#include <algorithm>
#include <cmath>

namespace {

/// The values a typed number is cut to, whatever the unit.
constexpr float kLargestTyped = 32767.0f;
/// The vertical and horizontal determiners of the unit popup.
constexpr int32_t kPopupDeterminer = 4;

int16_t gDefaultUnit2D = 0; ///< 0: not set yet
TPointerList* gUnitFields = nullptr; ///< the live unit fields, in the order they were made

/// Widens a unit field's drawing reach over its unit popup, which lies right of the field's
/// extent: a superview draws a subview only where its extent, grown by its outside drawers,
/// meets the area, so without it the popup (a native control, shown only while it is drawn)
/// would never appear. Draws nothing.
class TUnitPopupReach final : public KDrawer {
public:
    explicit TUnitPopupReach(int32_t width) : fWidth(width) { SetPhase(kPhaseBeforeClip); }
    void AdjustDrawRect(Rect16& rect) override { rect.right = ClampToShort(rect.right + fWidth); }

private:
    int32_t fWidth;
};

/// Drawn before the frame drawer, which only draws.
constexpr uint8_t kUnitPopupReachPriority = 90;

} // namespace

int16_t GetDefaultUnit2D() {
    return gDefaultUnit2D > 0 ? gDefaultUnit2D : ReadDefaultUnitItem(1);
}

int16_t ReadDefaultUnitItem(int16_t index) {
    TString31 text;
    GetIndexedString(text, kDefaultUnitListId, index);
    const int32_t item = text.ToInteger();
    return item > 0 && item <= INT16_MAX ? int16_t(item) : int16_t(1);
}

void SetDefaultUnit2D(int16_t item) {
    gDefaultUnit2D = item;
}

void ResetAllUnitFields() {
    if (!gUnitFields) return;
    // A field reset may not add or remove fields, but take a count per pass anyway.
    for (int32_t index = 1; gUnitFields && index <= gUnitFields->Count(); ++index)
        static_cast<TUnitNumberText*>(gUnitFields->At(index))->ResetUnit();
}

// TVNumberText -------------------------------------------------------------------------------------

void TVNumberText::CommitText() {
    if (IsModified()) DoEvent(kStepFinishedEvent, this, nullptr);
    KEditNumber::CommitText();
}

// TFixedNumberText ---------------------------------------------------------------------------------

TFixedNumberText::TFixedNumberText() {
    // A new field shows its value (the peer takes the stored text when it is made).
    FormatValue(fValue, fText);
}

float TFixedNumberText::GetValue() {
    THeapString text, stored;
    GetText(text);
    FormatValue(fValue, stored);
    if (text.Equals(stored)) return fValue;
    return ParseValue(text);
}

void TFixedNumberText::SetValue(float value, bool redraw) {
    fValue = std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
    TString31 text;
    FormatValue(fValue, text);
    THeapString current;
    GetText(current);
    SetText(text, redraw && !current.Equals(text));
}

void TFixedNumberText::FormatValue(float value, TString& text) {
    value = std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
    text.SetFloat(double(value) / double(fUnitFactor));
}

float TFixedNumberText::ParseValue(const TString& text) {
    const float shown = float(text.ToFixed()) / 65536.0f;
    if (shown >= kLargestTyped) return kLargestTyped;
    if (shown <= -kLargestTyped) return -kLargestTyped;
    return shown * fUnitFactor;
}

void TFixedNumberText::SetUnitFactor(float factor) {
    const float value = GetValue();
    fUnitFactor = factor;
    SetValue(value, true);
}

int16_t TFixedNumberText::GetValidationError() {
    THeapString text;
    GetText(text);
    if (text.GetByteLength() == 0) return IsIndeterminate() ? 0 : kNotANumberError;
    if (!text.IsNumeric()) return kNotANumberError;
    float value = 0.0f;
    TFailureFrame frame;
    try {
        value = GetValue();
        frame.Remove();
    } catch (const TFailure&) {
        // The text holds something after its digits: not a number.
        return kNotANumberError;
    }
    if (value < fMinimum) return kBelowMinimumError;
    return value <= fMaximum ? 0 : kAboveMaximumError;
}

int32_t TFixedNumberText::GetNumber() {
    return int32_t(std::clamp(double(GetValue()) * 65536.0, double(INT32_MIN), double(INT32_MAX)));
}

void TFixedNumberText::SetNumber(int32_t value, bool redraw) {
    SetValue(float(value) / 65536.0f, redraw);
}

void TFixedNumberText::SetMinimum(int32_t minimum) {
    KEditNumber::SetMinimum(minimum);
    fMinimum = float(minimum) / 65536.0f;
}

void TFixedNumberText::SetMaximum(int32_t maximum) {
    KEditNumber::SetMaximum(maximum);
    fMaximum = float(maximum) / 65536.0f;
}

void TFixedNumberText::Step(bool up) {
    SetValue(GetValue() + (up ? fStep : -fStep), true);
}

int32_t TFixedNumberText::GetStep(bool up) {
    const int32_t step = int32_t(fStep * 65536.0f);
    return up ? step : -step;
}

// TUnitNumberText ----------------------------------------------------------------------------------

TUnitNumberText::TUnitNumberText() {
    if (!gUnitFields) gUnitFields = new TPointerList;
    gUnitFields->Append(this);
}

TUnitNumberText::~TUnitNumberText() {
    if (!gUnitFields) return;
    gUnitFields->Remove(this);
    if (gUnitFields->Count() == 0) {
        delete gUnitFields;
        gUnitFields = nullptr;
    }
}

void TUnitNumberText::GetUnitFactor(int32_t item, double& factor) {
    KResourceRef resource = ::GetResource(GetUnitResourceType(), int16_t(item - 1));
    if (!resource || resource->GetSize() < 4) Failure(-5, 0);
    const uint8_t* bytes = resource->GetData();
    const int32_t fixed = int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                                  uint32_t(bytes[3]));
    factor = double(fixed) / 65536.0;
}

int16_t TUnitNumberText::GetDefaultUnit() {
    return GetDefaultUnit2D();
}

int16_t TUnitNumberText::GetUnitMenuID() {
    return kUnitMenuId;
}

OSType TUnitNumberText::GetUnitResourceType() {
    return kUnitResourceType;
}

int32_t TUnitNumberText::GetUnitPopupWidth() {
    return kUnitPopupWidth;
}

void TUnitNumberText::ResetUnit() {
    const int16_t item = GetDefaultUnit();
    if (fUnitPopup) fUnitPopup->SetCurrentItem(item, true);
    double factor = 1.0;
    GetUnitFactor(item, factor);
    SetUnitFactor(float(factor));
}

double TUnitNumberText::CurrentUnitFactor() {
    double factor = 1.0;
    GetUnitFactor(fUnitPopup ? fUnitPopup->GetCurrentItem() : GetDefaultUnit(), factor);
    return factor;
}

void TUnitNumberText::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kUnitPopupEvent) SetUnitFactor(float(CurrentUnitFactor()));
    KEditNumber::DoEvent(eventNumber, source, data);
}

Rect32 TUnitNumberText::GetExtent() {
    Rect32 extent = KEditNumber::GetExtent();
    extent.right -= GetUnitPopupWidth() + kUnitPopupGap;
    return extent;
}

bool TUnitNumberText::ContainsPoint(Point32 point) {
    Rect32 content;
    KEditText::GetContentRect(content);
    return point.v >= content.top && point.v <= content.bottom && point.h >= content.left &&
           point.h <= content.right;
}

bool TUnitNumberText::DoSetCursor(Point32 point) {
    if (GetExtent().ContainsPoint(point)) return KEditNumber::DoSetCursor(point);
    SetCursorById(kArrowCursor);
    return true;
}

void TUnitNumberText::ReadFields(TStream& stream) {
    KEditNumber::ReadFields(stream);
    DeleteControlOnFailure(this, [&] {
        const int32_t left = GetExtent().right + kUnitPopupGap;
        const Point32 location{0, left};
        const Point32 size{fSize.v, GetUnitPopupWidth()};
        auto* popup = new KPopupView;
        popup->InitWithMenu(this, location, size, kPopupDeterminer, kPopupDeterminer, GetUnitMenuID(),
                            GetDefaultUnit(), kUnitTitleListId, 1, fFont);
        // Made in code, the popup's location and size went through the dialog-unit conversion;
        // it sits at these pixels of the field whatever the dialog font.
        popup->SetFrame({location.v, location.h, location.v + size.v, location.h + size.h}, false, false);
        AttachUnitPopup(popup);
    });
}

void TUnitNumberText::AttachUnitPopup(KPopupView* popup) {
    fUnitPopup = popup;
    fUnitPopup->SetMessage(kUnitPopupEvent);
    fUnitPopup->SetDimmed(IsDimmed(), false, true);
    fUnitPopup->SetCanBeTarget(true);
    AddDrawer(new TUnitPopupReach(kUnitPopupGap + GetUnitPopupWidth()), kUnitPopupReachPriority, false);
    SetUnitFactor(float(CurrentUnitFactor()));
}

void TUnitNumberText::GetContentRect(Rect32& rect) {
    KEditNumber::GetContentRect(rect);
    // The control's content already follows the narrowed extent; never narrow it twice.
    rect.right = std::min(rect.right, GetExtent().right);
}

void TUnitNumberText::Step(bool up) {
    const float unit = float(CurrentUnitFactor());
    SetValue(GetValue() + (up ? unit : -unit), true);
}

int32_t TUnitNumberText::GetStep(bool up) {
    const int32_t step = int32_t(CurrentUnitFactor() * 65536.0);
    return up ? step : -step;
}
