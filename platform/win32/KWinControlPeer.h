// platform/win32/KWinControlPeer.h - the Win32 native control peers: a child window of one of five
// kinds (push button, check box, radio button, scroll bar, popup) behind a framework control.
//
// A peer is created with redrawing switched off, in the window of its framework window or in the
// hidden "VTRepository" window. It is placed in its window (`Attach` with the window peer) only
// while an operation that draws runs, inside a "Clipper" window when its view or a superview
// clips, and parked again afterwards (`Attach` with none). Clicks are tracked by the native
// control in a message loop of their own (`TrackMouse`); the control's command ends the loop
// and, when the peer is parked again, reaches the framework control as its message. Operations
// that need the native control raise -5 when it does not exist. Main thread only.
#pragma once

#include "foundation/TPointerList.h"
#include "framework/KControlPeer.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// The peer's base: the behaviour every kind shares.
class KWinControlPeer : public KControlPeer {
public:
    /// The peer of `type` for `owner`; its control window comes from `Create`.
    KWinControlPeer(int32_t type, KControlPeerOwner& owner);
    /// Destroys the control window and releases the host window unless it is the control.
    ~KWinControlPeer() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The control window is visible and not parked in the repository window.
    bool IsVisible() override;
    /// Under a `RedrawGuard` (redraw on), shows or hides the control window.
    void Show() override;
    void Hide() override;
    /// Nothing beyond the window check here.
    void SetHilite(bool on) override;
    /// Disabling the control that has the focus gives the focus to its parent first.
    void SetEnabled(bool on) override;
    /// 0, 0 here.
    int16_t GetMaximum() override;
    int16_t GetMinimum() override;
    /// The window text, at most 99 characters.
    void GetText(TString& text) override;
    /// 0 here.
    int16_t GetValue() override;
    /// Moves (resizes) the control window in its parent, keeping its size (position), and
    /// repaints it.
    void MoveTo(int16_t h, int16_t v) override;
    void SetSize(int16_t width, int16_t height) override;
    /// Nothing here.
    void SetMaximum(int16_t value) override;
    void SetMinimum(int16_t value) override;
    /// Sets the window text.
    void SetText(const TString& text) override;
    /// Nothing here.
    void SetValue(int16_t value) override;
    void SetVisible(bool on) override;
    /// Draws the control now: invalidates it and updates it on a context whose viewport origin
    /// is reset; a check box or radio button whose control draws its label draws the label.
    void Redraw() override;
    /// Flashes the control window once.
    void Flash() override;
    /// Places the control in the peer's window (in a clipper when the view clips), or parks it;
    /// parking delivers a command the control sent while its click was tracked.
    void Attach(KWindowPeer* peer) override;
    /// Native click tracking at the port point; always 1.
    int32_t TrackMouse(Point16 where) override;
    /// When the look changes: `ApplyDefaultStyle` and a redraw now that keeps the parent's
    /// pending update region.
    void SetDefault(bool on) override;
    /// 38 and 39 turn the default look on and off (with the redraw of `SetDefault`).
    void HandleEvent(int32_t event) override;
    /// Size 9: the emphasised user-interface font for style 1, else the standard one; any other
    /// size: the small one.
    void SetFontSpec(const KFontSpec& font) override;
    /// The clipping parent; a reusable clipper becomes it when there is none.
    virtual HWND GetHostWindow();
    /// The default push-button look; nothing here.
    virtual void ApplyDefaultStyle(bool on);

    // Creation -----------------------------------------------------------------------------------

    /// Creates the control window of the kind as a child of `parent` at `frame` (port
    /// coordinates), redraw switched off. Raises -5 when the window cannot be made.
    virtual void Create(HWND parent, const Rect16& frame, const TString& title, int16_t value,
                        int16_t minimum, int16_t maximum, int32_t style);

    HWND GetControlWindow() const { return fControl; }
    HWND GetHost() const { return fHost; }
    int32_t GetType() const { return fType; }
    KControlPeerOwner& GetOwner() const { return fOwner; }
    bool IsDefault() const { return fDefault != 0; }

protected:
    /// The control window; -5 when there is none.
    HWND Control() const;
    /// Creates the window of the class with the style (WS_CHILD added) and switches its
    /// redrawing off.
    HWND CreateControlWindow(const char* className, DWORD style, HWND parent, const RECT& rect,
                             const TString& title);
    /// The redraw of `SetDefault`: draws now and invalidates the parent's pending update region
    /// again, without erasing.
    void RedrawKeepingParentUpdate();
    /// Draws the label of a check box or radio button whose control draws its own label.
    void DrawOwnLabel();

    HWND fControl = nullptr;
    HWND fHost = nullptr;
    int32_t fType;
    KControlPeerOwner& fOwner;
    int32_t fDefault = 0;
};

/// A push button ("VTBUTTON").
class KWinPushButtonPeer final : public KWinControlPeer {
public:
    explicit KWinPushButtonPeer(KControlPeerOwner& owner) : KWinControlPeer(kPushButtonPeer, owner) {}
    /// The button's pushed state.
    void SetHilite(bool on) override;
    /// Sets or clears the default push-button style, unless the control's window floats.
    void ApplyDefaultStyle(bool on) override;
    void Create(HWND parent, const Rect16& frame, const TString& title, int16_t value, int16_t minimum,
                int16_t maximum, int32_t style) override;
};

/// A check box (type 1) or radio button (type 2) of the system class "BUTTON".
class KWinCheckPeer final : public KWinControlPeer {
public:
    KWinCheckPeer(int32_t type, KControlPeerOwner& owner) : KWinControlPeer(type, owner) {}
    /// The check state.
    int16_t GetValue() override;
    /// Sets the check state when it differs.
    void SetValue(int16_t value) override;
    void Create(HWND parent, const Rect16& frame, const TString& title, int16_t value, int16_t minimum,
                int16_t maximum, int32_t style) override;
};

/// A scroll bar ("VTSCROLLBAR"): vertical when made at most 20 pixels wide.
class KWinScrollBarPeer final : public KWinControlPeer {
public:
    explicit KWinScrollBarPeer(KControlPeerOwner& owner) : KWinControlPeer(kScrollBarPeer, owner) {}
    /// Scroll bars stay visible.
    void Hide() override;
    /// The native range, read afresh.
    int16_t GetMaximum() override;
    int16_t GetMinimum() override;
    /// Empty.
    void GetText(TString& text) override;
    /// The scroll position.
    int16_t GetValue() override;
    /// Sets that end of the range (redrawn); both arrows are disabled when the ends meet.
    void SetMaximum(int16_t value) override;
    void SetMinimum(int16_t value) override;
    /// Nothing.
    void SetText(const TString& text) override;
    /// The position clamped to the range, redrawn.
    void SetValue(int16_t value) override;
    /// Nothing (1) while the range is empty.
    int32_t TrackMouse(Point16 where) override;
    void Create(HWND parent, const Rect16& frame, const TString& title, int16_t value, int16_t minimum,
                int16_t maximum, int32_t style) override;

private:
    /// Reads the range from the native control.
    void ReadRange();
    void SetRange(int16_t minimum, int16_t maximum);

    int32_t fMinimum = 0;
    int32_t fMaximum = 0;
};

/// A popup: an owner-drawn drop-down list of the program's "COMBOBOX" class whose entries are the
/// control's menu items without the separators.
class KWinPopupPeer final : public KWinControlPeer {
public:
    explicit KWinPopupPeer(KControlPeerOwner& owner) : KWinControlPeer(kPopupPeer, owner) {}
    /// Destroys its own clipper with it.
    ~KWinPopupPeer() override;
    /// The menu's item count and 1.
    int16_t GetMaximum() override;
    int16_t GetMinimum() override;
    /// The text of the selected entry.
    void GetText(TString& text) override;
    /// The menu item number of the selected entry (0 when none).
    int16_t GetValue() override;
    /// Selects the first entry that begins with the text, if any.
    void SetText(const TString& text) override;
    /// A non-zero value selects the entry showing that menu item.
    void SetValue(int16_t value) override;
    /// A new clipper of its own when it has none.
    HWND GetHostWindow() override;
    void Create(HWND parent, const Rect16& frame, const TString& title, int16_t value, int16_t minimum,
                int16_t maximum, int32_t style) override;

    /// The menu item shown at combo box position `position` (0-based); 0 outside.
    int16_t MenuItemAt(int32_t position) const;
    /// The height of the dropped popup: item height × visible items + field height + 11.
    int16_t GetDropHeight() const { return fDropHeight; }
    /// The popup peer whose control window is `combo`; null for any other window.
    static KWinPopupPeer* FindByWindow(HWND combo);

private:
    int16_t fDropHeight = 0;
    TPointerList fItemMap; ///< entry n: the menu item at position n - 1 (as an integer)
    int16_t fItemCount = 0;
};

/// Picks the peer class by the control type and creates its control window in the peer's window
/// (none: the repository window); null for any other type.
KControlPeer* NewWinControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                                int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                                KControlPeerOwner& owner);
