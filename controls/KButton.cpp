// controls/KButton.cpp - the push button, the check box and the radio button.
#include "controls/KButton.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"

namespace {

/// The control's fields, then the state byte and the title of a check box or radio button:
/// answers the state as a value (0 or 1).
int32_t ReadStateAndTitle(KControl& control, TStream& stream, TString& title) {
    // The qualified call bypasses virtual dispatch: the check box and the radio button call this
    // from their own `ReadFields`, which would otherwise be entered again without end.
    control.KControl::ReadFields(stream);
    uint8_t state = 0;
    ReadByte(stream, state);
    control.ReadTitle(stream, title);
    // A state byte such as 255 becomes 1, which keeps the value inside the 0 to 1 range the peer
    // is made with.
    return state != 0 ? 1 : 0;
}

} // namespace

// KButton ------------------------------------------------------------------------------------------

KButton::KButton() {
    fMessage = kPushButtonMessage;
    fBecameTargetSelector = 1;
}

void KButton::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                       int32_t verticalDeterminer, const TString& title) {
    KPlatformControl::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, title, 0, 0,
                               0, kPushButtonPeer);
}

void KButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The test on the source separates a message sent by another object from the button's own.
    // `DoKeyEvent` passes the button itself, so a key does not flash here. A disabled button
    // passes the event on with its original source.
    if (eventNumber == fMessage && source != this && IsEnabled()) {
        Flash();
        source = this;
    }
    KPlatformControl::DoEvent(eventNumber, source, data);
}

bool KButton::DoKeyEvent(KEvent& event) {
    switch (event.fCharacter) {
    case kEnterKey:
    case kReturnKey:
    case kSpaceKey: DoEvent(fMessage, this, nullptr); return true;
    default: return KView::DoKeyEvent(event);
    }
}

OSType KButton::GetTypeKey() {
    return kButtonTypeKey;
}

void KButton::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    const KUIDefaults& defaults = GetUIDefaults();
    if (fHorizontalDeterminer == kSizeButtonDefault) {
        const int32_t width = defaults.metricA + fMargins.left + fMargins.right;
        // Half the difference moves the origin, so the middle stays put: a width of 100 becoming
        // 70 moves the left edge by 15, and one becoming 120 moves it by -10. This needs the old
        // size, so it comes before the assignment.
        fLocation.h += (fSize.h - width) / 2;
        fSize.h = width;
    }
    if (fVerticalDeterminer == kSizeButtonDefault) {
        const int32_t height = defaults.metricB + fMargins.top + fMargins.bottom;
        fLocation.v += (fSize.v - height) / 2;
        fSize.v = height;
    }
    TString255 title;
    ReadTitle(stream, title);
    // Made last, when location, size and title are final.
    CreatePeer(title, 0, 0, 0, kPushButtonPeer);
}

// KCheckBox ----------------------------------------------------------------------------------------

KCheckBox::KCheckBox() {
    fMessage = kCheckBoxMessage;
}

void KCheckBox::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                         int32_t verticalDeterminer, const TString& title, bool checked) {
    KPlatformControl::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, title, 0, 0,
                               1, kCheckBoxPeer);
    // The peer starts at 0 and gets its state here, under the guard that deletes the box on a
    // failure.
    DeleteControlOnFailure(this, [&] { SetChecked(checked, false); });
}

bool KCheckBox::IsChecked() {
    return GetValue() != 0;
}

void KCheckBox::SetChecked(bool checked, bool redraw) {
    SetValue(checked ? 1 : 0, redraw);
}

void KCheckBox::Toggle(bool redraw) {
    SetValue(IsChecked() ? 0 : 1, redraw);
}

void KCheckBox::ToggleIf(bool state, bool redraw) {
    // The box ends up at the opposite of `state`: with true, a checked box is cleared and an
    // unchecked one stays as it is.
    if (IsChecked() == state) Toggle(redraw);
}

void KCheckBox::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Toggling comes first, so handlers further up the chain find the new value when the message
    // reaches them.
    if (eventNumber == kCheckBoxMessage) Toggle(true);
    KPlatformControl::DoEvent(eventNumber, source, data);
}

bool KCheckBox::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != kSpaceKey) return KView::DoKeyEvent(event);
    // Going through `DoEvent` lets Space take the same path as a click, toggle included.
    DoEvent(fMessage, this, nullptr);
    return true;
}

OSType KCheckBox::GetTypeKey() {
    return kCheckBoxTypeKey;
}

void KCheckBox::DoPostCreate(KContentHandler* document) {
    KPlatformControl::DoPostCreate(document);
}

void KCheckBox::ReadFields(TStream& stream) {
    TString255 title;
    const int32_t checked = ReadStateAndTitle(*this, stream, title);
    CreatePeer(title, checked, 0, 1, kCheckBoxPeer);
}

// KRadio -------------------------------------------------------------------------------------------

KRadio::KRadio() {
    fMessage = kRadioButtonMessage;
}

void KRadio::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                      int32_t verticalDeterminer, const TString& title, bool on) {
    KPlatformControl::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, title, 0, 0,
                               1, kRadioButtonPeer);
    DeleteControlOnFailure(this, [&] {
        SetOn(on, false);
        // Sent after `SetOn`, so the button already reads as on when the message is handled.
        if (on) HandleEvent(fMessage, this, nullptr);
    });
}

bool KRadio::IsOn() {
    return GetValue() != 0;
}

void KRadio::SetOn(bool on, bool redraw) {
    SetValue(on ? 1 : 0, redraw);
    fAcceptsFocus = on;
}

void KRadio::Toggle(bool redraw) {
    // Uses `SetOn` and not `SetValue`, so that the focus flag changes along with the value.
    SetOn(!IsOn(), redraw);
}

void KRadio::ToggleIf(bool state, bool redraw) {
    if (IsOn() == state) Toggle(redraw);
}

void KRadio::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kRadioButtonMessage:
        // A button that is already on stays on, unlike a check box, but its message still goes up
        // the chain.
        if (!IsOn()) Toggle(true);
        KPlatformControl::DoEvent(eventNumber, source, data);
        return;
    case kHiliteOnEvent:
    case kHiliteOffEvent: SetOn(eventNumber == kHiliteOnEvent, true); return;
    default: KPlatformControl::DoEvent(eventNumber, source, data);
    }
}

OSType KRadio::GetTypeKey() {
    return kRadioTypeKey;
}

void KRadio::DoPostCreate(KContentHandler* document) {
    KPlatformControl::DoPostCreate(document);
    // `ReadFields` sets the state without sending anything, so a button read as on announces
    // itself here.
    if (IsOn()) HandleEvent(fMessage, this, nullptr);
}

bool KRadio::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    // A button that is off has this flag cleared by `SetOn` and could not take the focus, so it is
    // raised before the view handles the click.
    fAcceptsFocus = true;
    return KView::HandleMouseDown(point, event, data);
}

void KRadio::ReadFields(TStream& stream) {
    TString255 title;
    const int32_t on = ReadStateAndTitle(*this, stream, title);
    CreatePeer(title, on, 0, 1, kRadioButtonPeer);
    // The value went straight into the new peer without `SetOn`, so the flag has to be matched to
    // it here.
    fAcceptsFocus = on != 0;
}
