// controls/KButton.h - the push button, the check box and the radio button: platform controls
// with native peers of their own kinds that send their message up the handler chain when used.
//
// 'View' stream fields after the control's: push button: title ('STR#' id and index); check box:
// checked (8), title; radio button: on (8), title. Main thread only.
#pragma once

#include "controls/KPlatformControl.h"

#include <cstdint>

/// Stream keys and messages.
constexpr OSType kButtonTypeKey = 'butn';
constexpr OSType kCheckBoxTypeKey = 'chkb';
constexpr OSType kRadioTypeKey = 'radb';
constexpr int32_t kPushButtonMessage = 3;
/// Keys the buttons take.
constexpr uint16_t kEnterKey = 3;
constexpr uint16_t kReturnKey = 13;
constexpr uint16_t kSpaceKey = 32;
/// The size determiner that takes the UI defaults' button size.
constexpr int32_t kSizeButtonDefault = 2;

/// The push button. Registered as "KButton", stream key 'butn'.
class KButton : public KPlatformControl {
public:
    /// Message 3; becoming the target announces event 40.
    KButton();

    /// `KPlatformControl::InitWith` with value and range 0 and kind 0. A failure deletes the
    /// button and passes on.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, const TString& title);

    /// Its message from another object flashes an enabled button and continues with the button
    /// as source; then the platform control's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Enter, Return and Space send the message; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    OSType GetTypeKey() override;
    /// The control's fields; with determiner 2 the UI defaults' button size plus the margins,
    /// centred on the old middle; the title; then the peer.
    void ReadFields(TStream& stream) override;
};

/// The check box; checked is a value other than 0. Registered as "KCheckBox", stream key 'chkb'.
class KCheckBox : public KPlatformControl {
public:
    /// Message 4.
    KCheckBox();

    /// Range 0 to 1, kind 1, then `SetChecked` (no redraw). A failure deletes the box and passes
    /// on.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, const TString& title, bool checked);
    virtual bool IsChecked();
    virtual void SetChecked(bool checked, bool redraw);
    virtual void Toggle(bool redraw);
    /// Toggles only when `IsChecked` equals `state`.
    virtual void ToggleIf(bool state, bool redraw);

    /// Its message (a click on the native box) toggles the value first; then the platform
    /// control's, which takes the message up the chain.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Space sends the message; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    OSType GetTypeKey() override;
    void DoPostCreate(KContentHandler* document) override;
    void ReadFields(TStream& stream) override;
};

/// The radio button; on is a value other than 0, and only a button that is on takes the keyboard
/// focus. Registered as "KRadio", stream key 'radb'.
class KRadio : public KPlatformControl {
public:
    /// Message 12.
    KRadio();

    /// Range 0 to 1, kind 2, then `SetOn` (no redraw); a button made on tells its group. A
    /// failure deletes the button and passes on.
    virtual void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, const TString& title, bool on);
    virtual bool IsOn();
    /// The value, and the accepts-focus flag with it.
    virtual void SetOn(bool on, bool redraw);
    virtual void Toggle(bool redraw);
    virtual void ToggleIf(bool state, bool redraw);

    /// Its message turns it on (when off), then the platform control's; 31 and 32 (from the
    /// group) turn it on and off and end there.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    OSType GetTypeKey() override;
    /// A button read on tells its group.
    void DoPostCreate(KContentHandler* document) override;
    /// Takes the focus for the click.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    void ReadFields(TStream& stream) override;
};
