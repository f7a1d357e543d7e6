// framework/KControlPeer.h - the native control peer: the platform's side of a control that the
// operating system draws (push button, check box, radio button, scroll bar, popup), and what the
// peer asks of the control that owns it.
//
// The platform makes a peer with `NewControlPeer` (KPlatform.h); the control owns it and drives
// it. Values, minimum and maximum are 16-bit on the peer's side. Operations that a peer kind does
// not implement raise -3. Main thread only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KFontSpec;
class KPort;
class KView;
class KWindowPeer;
class TString;

/// Peer kinds: the control type numbers `NewControlPeer` takes.
constexpr int32_t kPushButtonPeer = 0;
constexpr int32_t kCheckBoxPeer = 1;
constexpr int32_t kRadioButtonPeer = 2;
constexpr int32_t kScrollBarPeer = 16;
constexpr int32_t kPopupPeer = 1016;

/// Events a peer takes in `HandleEvent`: the control becomes, or stops being, the dialog's
/// default item.
constexpr int32_t kBecameDefaultItemEvent = 38;
constexpr int32_t kResignedDefaultItemEvent = 39;

/// The abstract native control peer.
class KControlPeer {
public:
    KControlPeer() = default;
    KControlPeer(const KControlPeer&) = delete;
    KControlPeer& operator=(const KControlPeer&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// 1. The platform's destructor frees the native control.
    virtual ~KControlPeer();
    /// 2. Shown in its window (not parked).
    virtual bool IsVisible();
    /// 3, 4.
    virtual void Show();
    virtual void Hide();
    /// 5. The pressed look.
    virtual void SetHilite(bool on);
    /// 6.
    virtual void SetEnabled(bool on);
    /// 7, 8.
    virtual int16_t GetMaximum();
    virtual int16_t GetMinimum();
    /// 9.
    virtual void GetText(TString& text);
    /// 10.
    virtual int16_t GetValue();
    /// 11. Moves the native control to (h, v) of its parent, keeping its size.
    virtual void MoveTo(int16_t h, int16_t v);
    /// 12. Resizes it, keeping its position.
    virtual void SetSize(int16_t width, int16_t height);
    /// 13 - 16.
    virtual void SetMaximum(int16_t value);
    virtual void SetMinimum(int16_t value);
    virtual void SetText(const TString& text);
    virtual void SetValue(int16_t value);
    /// 17. `Show` or `Hide`.
    virtual void SetVisible(bool on);
    /// 18. Draws the native control now.
    virtual void Redraw();
    /// 19.
    virtual void Flash();
    /// 20. Places the control in the window of the peer, or parks it (null).
    virtual void Attach(KWindowPeer* peer);
    /// 21. Tracks a click at the port point natively; the control learns the outcome through
    /// its handler chain.
    virtual int32_t TrackMouse(Point16 where);
    /// 22. The default-item look.
    virtual void SetDefault(bool on);
    /// 23. Events 38 and 39 (`kBecameDefaultItemEvent`, `kResignedDefaultItemEvent`); nothing
    /// here.
    virtual void HandleEvent(int32_t event);
    /// 24.
    virtual void SetFontSpec(const KFontSpec& font);
    /// 25. The control's window was activated or deactivated; nothing here (reserved).
    virtual void Activate(bool active);
};

/// What a native control peer asks of the control that owns it: the control's view, font and
/// frame drawer, the popup's items, the check box's own label and the scroll bar's steps. The
/// platform control implements it beside its view; the operations of another kind answer 0 or do
/// nothing there. The control's message reaches it through `KView::HandleEvent` with
/// `KView::GetClickMessage`.
class KControlPeerOwner {
public:
    /// The control as a view.
    virtual KView& GetOwnerView() = 0;
    /// The control's font.
    virtual const KFontSpec& GetOwnerFontSpec() = 0;
    /// Gives the control its frame drawer (a clipped popup draws its frame in the view).
    virtual void AddFrameDrawer() = 0;
    /// A check box or radio button that draws its label itself: the native control is only its
    /// 14-pixel box.
    virtual bool DrawsOwnLabel() = 0;
    /// One line or page step (parts 20 to 23) while the native scroll bar is pressed.
    virtual void TrackAction(int16_t part) = 0;
    /// The popup's menu items: their count, the text of item 1..count, the height of an item
    /// (-1: the content rectangle's height) and the drawing of an item into a port.
    virtual int16_t CountItems() = 0;
    virtual void GetItemText(int16_t item, TString& text) = 0;
    virtual int16_t GetItemHeight(int16_t item) = 0;
    virtual void DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) = 0;

protected:
    ~KControlPeerOwner() = default;
};
