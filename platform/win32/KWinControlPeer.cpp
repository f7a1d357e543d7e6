// platform/win32/KWinControlPeer.cpp - the Win32 native control peers.
#include "platform/win32/KWinControlPeer.h"

#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

/// The box of a check box or radio button that draws its own label.
constexpr int kOwnLabelBoxWidth = 14;
/// Popups show at most this many items at a time; more add a scroll bar.
constexpr int kPopupVisibleItems = 9;
/// Window texts are read up to this many characters.
constexpr int kTextLimit = 99;
/// The size of the user-interface font that the standard and emphasised fonts answer.
constexpr int16_t kStandardFontSize = 9;
/// The system command that opens the task list.
constexpr WPARAM kTaskListCommand = SC_TASKLIST;

/// The live popup peers, to find the one behind a combo box.
TPointerList& PopupPeers() {
    // The static lives inside the function, so the list is built at first use.
    // KWinPopupPeer::Create appends a peer and its destructor removes it, which keeps dead peers
    // out of FindByWindow's search.
    static TPointerList peers;
    return peers;
}

// Moves all four edges outwards, so the width grows by twice dx and the height by twice dy: {10,
// 10, 50, 30} grown by 1 becomes {9, 9, 51, 31}.
void Grow(RECT& rect, int dx, int dy) {
    rect.left -= dx;
    rect.top -= dy;
    rect.right += dx;
    rect.bottom += dy;
}

RECT ToNativeRect(const Rect16& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// GetWindowText counts the terminator in the size it is given, so a longer text is cut to 99
// characters. The buffer starts zeroed, so a window without text gives an empty string.
void ReadWindowText(HWND window, TString& text) {
    char buffer[kTextLimit + 1] = {};
    GetWindowText(window, buffer, int(sizeof buffer));
    text.SetText(buffer);
}

// A view that is in no window counts as not floating.
bool WindowFloats(KView& view) {
    KWindow* window = view.GetWindow();
    return window && window->GetAttributes().floating;
}

/// A device context on a window for a scope.
class WindowContext {
public:
    // GetDC would answer the whole screen's context for a null window; the test gives a null
    // context instead, and the destructor then has nothing to release.
    explicit WindowContext(HWND window) : fWindow(window), fDC(window ? GetDC(window) : nullptr) {}
    ~WindowContext() {
        if (fDC) ReleaseDC(fWindow, fDC);
    }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;
    HDC Get() const { return fDC; }

private:
    HWND fWindow;
    HDC fDC;
};

/// The control-tracking flag for a scope: set while a native control runs its own mouse loop;
/// the control's command clears it (`NoteControlCommand`).
class TrackingScope {
public:
    // The flag sits in the shared platform state, and TrackMouse's loop runs while it is set.
    // Whatever clears it during a dispatched message ends the loop at the next test.
    TrackingScope() { WinState().controlTracking = true; }
    ~TrackingScope() { WinState().controlTracking = false; }
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;
};

/// The popup filter: whether a message of the tracking loop is dispatched. A press outside the
/// open list and a carriage return close the list and are swallowed; the task list closes it
/// and goes on.
bool PassesPopupFilter(HWND combo, const MSG& message) {
    const bool press = message.message == WM_LBUTTONDOWN || message.message == WM_NCLBUTTONDOWN;
    if (press) {
        // With the list closed there is nothing to close, so the press is dispatched as usual.
        if (!SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) return true;
        RECT list{};
        SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
        const int itemHeight = int(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
        // A dropped rectangle that runs off the bottom of the screen is moved up until its last
        // row lies over the field. With top 700, bottom 900, items 20 high and a screen of 768,
        // 900 exceeds 771, the shift is 180 and the list is taken to span 520 to 720.
        if (list.bottom > GetSystemMetrics(SM_CYSCREEN) + 3) {
            // The list opens above the field.
            const int shift = (list.bottom - list.top) - itemHeight;
            list.top -= shift;
            list.bottom -= shift;
        }
        if (IsNewShell()) list.bottom += itemHeight;
        POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        // WM_LBUTTONDOWN carries client coordinates of the window it is for, while
        // WM_NCLBUTTONDOWN already carries screen coordinates. The list rectangle is in screen
        // coordinates, so just the first kind is converted.
        if (message.message == WM_LBUTTONDOWN) ClientToScreen(message.hwnd, &point);
        const bool inside =
            point.x >= list.left && point.x < list.right && point.y >= list.top && point.y < list.bottom;
        if (inside) return true;
        // Answering false keeps the press from being dispatched, so the click that closes the list
        // does not also act on the window beneath it.
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        return false;
    }
    if (message.message == WM_CHAR && message.wParam == '\r') {
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        return false;
    }
    // Windows uses the low four bits of a system command's wParam internally, so they are masked
    // off before the comparison.
    if (message.message == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == kTaskListCommand)
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    return true;
}

} // namespace

// KWinControlPeer ------------------------------------------------------------------------------------

KWinControlPeer::KWinControlPeer(int32_t type, KControlPeerOwner& owner) : fType(type), fOwner(owner) {}

// The control is destroyed before its clipper is released, so the clipper goes back without it.
// Either window may already have gone with its parent, hence the IsWindow tests, and a host that
// is the control itself is not handled twice.
KWinControlPeer::~KWinControlPeer() {
    HWND host = fHost;
    if (fControl && IsWindow(fControl)) DestroyWindow(fControl);
    if (host && host != fControl && IsWindow(host)) ReleaseClipperWindow(host);
}

// Methods that have nothing to do for their kind still call this, so using a peer whose window was
// not made or is already destroyed raises -5 there too.
HWND KWinControlPeer::Control() const {
    if (!fControl || !IsWindow(fControl)) Failure(-5, 0);
    return fControl;
}

// Takes the rectangle as edges in the parent's coordinates and turns it into the position and size
// that CreateWindowEx wants. WS_CHILD is added here, so callers pass just the remaining styles.
HWND KWinControlPeer::CreateControlWindow(const char* className, DWORD style, HWND parent, const RECT& rect,
                                          const TString& title) {
    HWND window = CreateWindowEx(0, className, title.GetText(), WS_CHILD | style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                 WinState().instance, nullptr);
    FailIfNull(window);
    // Redraw stays off until a later WM_SETREDRAW turns it on, so the messages that set up values,
    // fonts and entries do not draw half-finished states.
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    return window;
}

// Each kind of peer that NewWinControlPeer makes builds its window in its own override; a call
// that reaches this base version raises -5.
void KWinControlPeer::Create(HWND, const Rect16&, const TString&, int16_t, int16_t, int16_t, int32_t) {
    Failure(-5, 0);
}

// Reads the style bit rather than calling IsWindowVisible, so a hidden ancestor does not count. A
// control does count as hidden while it, or the clipper around it, is a child of the repository
// window, the one GetNativeParentWindow answers for no window peer.
bool KWinControlPeer::IsVisible() {
    HWND control = Control();
    HWND repository = GetNativeParentWindow(nullptr);
    if (!(GetWindowLongPtr(control, GWL_STYLE) & WS_VISIBLE) || GetParent(control) == repository)
        return false;
    return !fHost || fHost == control || GetParent(fHost) != repository;
}

void KWinControlPeer::Show() {
    HWND control = Control();
    RedrawGuard guard(control, true, false);
    ShowWindow(control, SW_SHOW);
}

void KWinControlPeer::Hide() {
    HWND control = Control();
    RedrawGuard guard(control, true, false);
    ShowWindow(control, SW_HIDE);
}

void KWinControlPeer::SetHilite(bool) {
    Control();
}

void KWinControlPeer::SetEnabled(bool on) {
    HWND control = Control();
    // The focus moves to the parent before the control is disabled; a disabled window that kept it
    // would leave the keyboard with no working receiver.
    if (!on && GetFocus() == control) SetFocus(GetParent(control));
    EnableWindow(control, on);
}

int16_t KWinControlPeer::GetMaximum() {
    Control();
    return 0;
}
int16_t KWinControlPeer::GetMinimum() {
    Control();
    return 0;
}
void KWinControlPeer::GetText(TString& text) {
    ReadWindowText(Control(), text);
}
int16_t KWinControlPeer::GetValue() {
    Control();
    return 0;
}

void KWinControlPeer::MoveTo(int16_t h, int16_t v) {
    HWND control = Control();
    RECT rect{};
    GetClientRect(control, &rect);
    MoveWindow(control, h, v, rect.right, rect.bottom, TRUE);
}

// GetWindowRect answers screen coordinates, but MoveWindow places a child in its parent's
// coordinates. The corner is converted so that the control stays where it is while its size
// changes.
void KWinControlPeer::SetSize(int16_t width, int16_t height) {
    HWND control = Control();
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT topLeft{rect.left, rect.top};
    if (HWND parent = GetParent(control)) ScreenToClient(parent, &topLeft);
    MoveWindow(control, topLeft.x, topLeft.y, width, height, TRUE);
}

void KWinControlPeer::SetMaximum(int16_t) {
    Control();
}
void KWinControlPeer::SetMinimum(int16_t) {
    Control();
}
void KWinControlPeer::SetText(const TString& text) {
    SetWindowText(Control(), text.GetText());
}
void KWinControlPeer::SetValue(int16_t) {
    Control();
}

void KWinControlPeer::SetVisible(bool on) {
    if (on)
        Show();
    else
        Hide();
}

void KWinControlPeer::Redraw() {
    HWND control = Control();
    KView& view = fOwner.GetOwnerView();
    const bool ownLabel = (fType == kCheckBoxPeer || fType == kRadioButtonPeer) && fOwner.DrawsOwnLabel();
    const Point32 size = view.GetSize();
    // When the owner draws the label, just the 14-pixel box is invalidated. Erasing the full width
    // would take in the label's area, which DrawOwnLabel paints separately after the control.
    RECT area{0, 0, ownLabel ? kOwnLabelBoxWidth : size.h, size.v};
    HWND host = fHost ? fHost : control;
    WindowContext context(GetParent(host));
    if (IsWindowVisible(control)) {
        InvalidateRect(control, &area, TRUE);
        ViewportReset reset(context.Get());
        UpdateWindow(control);
    }
    if (ownLabel) DrawOwnLabel();
}

// Paints the control's window text to the right of the box, through the view's port rather than
// the control's own context. An empty text draws nothing.
void KWinControlPeer::DrawOwnLabel() {
    char text[kTextLimit + 1] = {};
    if (GetWindowText(fControl, text, int(sizeof text)) <= 0) return;
    KView& view = fOwner.GetOwnerView();
    KPort* port = view.GetPort();
    void* native = nullptr;
    if (port) port->GetNativeContext(native);
    auto dc = static_cast<HDC>(native);
    // A view without a port also ends here, because native then stays null. This is what makes the
    // use of *port below valid.
    if (!dc) return;
    const Rect16 extent = view.GetPortExtent();
    Rect16 label = extent;
    label.left = int16_t(extent.left + kOwnLabelBoxWidth);
    const bool focused = GetFocus() == fControl;
    if (!focused) view.EraseRect(*port, label);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(fControl, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT rect = ToNativeRect(label);
    DrawText(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused) {
        // DT_CALCRECT only measures and leaves the rectangle at the top, so it is centred by hand
        // to match DT_VCENTER. In a label from 0 to 20 with text 13 high, the top becomes (20 -
        // 13) / 2 = 3 and the bottom 16; growing by 1 puts the focus frame at 2 to 17.
        RECT measured = rect;
        DrawText(dc, text, -1, &measured, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        measured.top = rect.top + ((rect.bottom - rect.top) - height) / 2;
        measured.bottom = measured.top + height;
        Grow(measured, 1, 1);
        DrawFocusRect(dc, &measured);
    }
    // The context belongs to the port, so its background mode and font are put back for whatever
    // draws there next.
    SetBkMode(dc, oldMode);
    if (font) SelectObject(dc, oldFont);
}

void KWinControlPeer::Flash() {
    FlashWindow(Control(), TRUE);
}

// Places the control in the given window peer, or detaches it when peer is null. Everything after
// the early return below belongs to detaching.
void KWinControlPeer::Attach(KWindowPeer* peer) {
    HWND control = Control();
    KView& view = fOwner.GetOwnerView();
    const bool clipped = ViewNeedsClipping(view);
    HWND host = control;
    // Attaching may take a new clipper through GetHostWindow. Detaching uses the clipper already
    // held, or the control itself, so it does not take one just to put it away.
    if (clipped) host = peer ? GetHostWindow() : (fHost ? fHost : control);
    KWindow* window = view.GetWindow();
    const bool focusFrame = IsCTL3DActive() && fType != kPushButtonPeer && fType != kPopupPeer;
    const bool moveFocus = window && !window->GetAttributes().floating;
    PlaceNativeControl(host, control, view, peer,
                       fType == kPopupPeer ? static_cast<KWinPopupPeer*>(this)->GetDropHeight() : 0, false,
                       focusFrame, moveFocus);
    if (peer) return;
    // The clipper is given back while the control is detached, and clearing fHost makes
    // GetHostWindow take another at the next attach. A popup keeps its clipper, because that one
    // is its own and goes with the peer.
    if (clipped && fType != kPopupPeer && fHost && fHost != control) {
        ReleaseClipperWindow(fHost);
        fHost = nullptr;
    }
    TWinPlatformState& state = WinState();
    // A control command noted earlier is passed on to the view as its click message. The flag is
    // cleared first, so attaching or detaching controls while the event is handled does not send
    // it again.
    if (state.controlAnswered) {
        state.controlAnswered = false;
        view.HandleEvent(view.GetClickMessage(), &view, nullptr);
    }
}

// Hands a press in the view to the native control as mouse messages. While the button is down, and
// for popups in any case, it runs a message loop of its own; a click that is already over gets its
// release straight away. The answer is always 1.
int32_t KWinControlPeer::TrackMouse(Point16 where) {
    HWND control = Control();
    const bool popup = fType == kPopupPeer;
    TrackingScope tracking;
    // The button is sampled once, so the posted release, the choice of the loop and the sent
    // release all follow the same answer.
    const bool stillDown = IsMouseStillDown();

    HWND host = fHost ? fHost : control;
    HWND parent = GetParent(host);
    // The port point in the control's coordinates: through the port's viewport origin into the
    // window, then into the control.
    POINT point{where.h, where.v};
    KView& view = fOwner.GetOwnerView();
    void* native = nullptr;
    if (KPort* port = view.GetPort()) port->GetNativeContext(native);
    if (native) {
        POINT origin{};
        GetViewportOrgEx(static_cast<HDC>(native), &origin);
        // A point at h 30 under a viewport origin of 12 lies at 42 in the parent. MapWindowPoints
        // below then takes off the control's position, so a control whose client area starts at 40
        // sees it at 2.
        point.x += origin.x;
        point.y += origin.y;
    }
    if (parent) MapWindowPoints(parent, control, &point, 1);
    const LPARAM at = MAKELPARAM(point.x, point.y);

    WindowContext context(parent);
    {
        ViewportReset reset(context.Get());
        // A control such as a scroll bar runs its own mouse loop inside the button-down message
        // and waits there for the release. If the real release has already passed, the posted one
        // ends that loop; without it the send below might not return.
        if (!stillDown) PostMessage(control, WM_LBUTTONUP, 0, at);
        SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        // A popup takes the loop even when the button is already up, because its list stays open
        // after the click and still needs messages.
        if (stillDown || popup) {
            MSG message{};
            while (WinState().controlTracking) {
                const BOOL got = GetMessage(&message, nullptr, 0, 0);
                // GetMessage has taken WM_QUIT off the queue when it answers 0, so the quit would
                // be lost without posting it again. An error, answered as -1, leaves the loop as
                // well.
                if (got == 0) PostQuitMessage(int(message.wParam)); // the main loop ends on it
                if (got <= 0) break;
                TranslateMessage(&message);
                // A swallowed message returns to the loop's test, since closing the list may
                // already have cleared the tracking flag.
                if (popup && !PassesPopupFilter(control, message)) continue;
                DispatchMessage(&message);
                // Other controls are finished once the release is dispatched, even when it came
                // outside them and no command cleared the flag.
                if (!popup && message.message == WM_LBUTTONUP) break;
            }
        } else {
            // A control that returned from the button-down message without waiting, as a button
            // does, completes its click on this release.
            SendMessage(control, WM_LBUTTONUP, 0, at);
        }
        // The loop can also end through a quit or an error with the flag still set, and then this
        // tidying is skipped. The dispatched messages may have destroyed the control, hence the
        // IsWindow test.
        if (popup && !WinState().controlTracking && IsWindow(control)) {
            KApplication* application = GetApplication();
            // When the popup's view is not the application's target, the combo box gives up the
            // focus it gained by being clicked, and is repainted at once to show that.
            if (!application || application->GetTarget() != static_cast<KEventHandler*>(&view)) {
                if (GetFocus() == control) SetFocus(parent);
                InvalidateRect(control, nullptr, TRUE);
                UpdateWindow(control);
            }
            RECT rect{};
            GetWindowRect(control, &rect);
            // The area is one pixel larger than the control on each side, to take in what the
            // parent draws right around it. It is invalidated without erasing the background.
            POINT corners[2] = {{rect.left - 1, rect.top - 1}, {rect.right + 1, rect.bottom + 1}};
            if (parent) {
                ScreenToClient(parent, &corners[0]);
                ScreenToClient(parent, &corners[1]);
                const RECT grown{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
                InvalidateRect(parent, &grown, FALSE);
            }
        }
    }
    return 1;
}

// The redraw may use up part of what the parent still has to paint. The pending update region is
// therefore copied first and added back afterwards. GetUpdateRgn fills an existing region, which
// is why an empty one is created for it.
void KWinControlPeer::RedrawKeepingParentUpdate() {
    HWND control = Control();
    HWND parent = GetParent(control);
    HRGN pending = parent ? CreateRectRgn(0, 0, 0, 0) : nullptr;
    if (pending) GetUpdateRgn(parent, pending, FALSE);
    Redraw();
    if (pending) {
        InvalidateRgn(parent, pending, FALSE);
        DeleteObject(pending);
    }
}

void KWinControlPeer::SetDefault(bool on) {
    Control();
    // An unchanged state returns early, which spares the style change and the repaint.
    if (IsDefault() == on) return;
    fDefault = on ? 1 : 0;
    ApplyDefaultStyle(on);
    RedrawKeepingParentUpdate();
}

// Unlike SetDefault, this changes just the drawn style and leaves fDefault as it was.
void KWinControlPeer::HandleEvent(int32_t event) {
    if (event != kBecameDefaultItemEvent && event != kResignedDefaultItemEvent) return;
    ApplyDefaultStyle(event == kBecameDefaultItemEvent);
    RedrawKeepingParentUpdate();
}

// Three native fonts cover all specifications. Size 9 gives the emphasised font when the style is
// exactly 1 and the standard one otherwise; every other size, 12 as well as 7, gives the small
// font. The control is not redrawn here.
void KWinControlPeer::SetFontSpec(const KFontSpec& font) {
    HWND control = Control();
    HFONT native = font.GetSize() == kStandardFontSize
                       ? (font.GetStyle() == 1 ? GetUIFontEmphasised() : GetUIFont())
                       : GetUIFontSmall();
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(native), FALSE);
}

// Takes a clipper on first need, and again after Attach has given the earlier one back. A host
// equal to the control means that there is no clipper yet.
HWND KWinControlPeer::GetHostWindow() {
    if (!fHost || fHost == fControl) fHost = GetClipperWindow(true);
    return fHost;
}

// Kinds without a default look change nothing; the push button overrides this.
void KWinControlPeer::ApplyDefaultStyle(bool) {}

// Push button -------------------------------------------------------------------------------------------

void KWinPushButtonPeer::Create(HWND parent, const Rect16& frame, const TString& title, int16_t, int16_t,
                                int16_t, int32_t style) {
    KView& view = fOwner.GetOwnerView();
    // A view with an 'outl' drawer or behavior starts out with the default button's style, without
    // fDefault being set.
    const bool outlined = view.FindDrawer('outl') || view.FindBehavior('outl');
    fControl = CreateControlWindow(GetControlClassName(ControlClass::Button),
                                   WS_VISIBLE | DWORD(style) | (outlined ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                   parent, ToNativeRect(frame), title);
    // The procedure is replaced after creation, so the messages sent while the window was being
    // made, and the one turning redraw off, still went to the class's own procedure.
    SetWindowLongPtr(fControl, GWLP_WNDPROC, reinterpret_cast<intptr_t>(ButtonWndProc));
}

void KWinPushButtonPeer::SetHilite(bool on) {
    SendMessage(Control(), BM_SETSTATE, on ? TRUE : FALSE, 0);
}

// Buttons in floating windows keep the style they have. BM_SETSTYLE is told not to redraw, because
// SetDefault and HandleEvent repaint right after this call.
void KWinPushButtonPeer::ApplyDefaultStyle(bool on) {
    HWND control = Control();
    if (WindowFloats(fOwner.GetOwnerView())) return;
    SendMessage(control, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, FALSE);
}

// Check box and radio button ---------------------------------------------------------------------

void KWinCheckPeer::Create(HWND parent, const Rect16& frame, const TString& title, int16_t value, int16_t,
                           int16_t, int32_t style) {
    // These are the styles without automatic marking: a click does not change the mark by itself,
    // so it changes through SetValue.
    const DWORD kind = fType == kCheckBoxPeer ? BS_CHECKBOX : BS_RADIOBUTTON;
    fControl =
        CreateControlWindow("BUTTON", WS_VISIBLE | DWORD(style) | kind, parent, ToNativeRect(frame), title);
    SetWindowLongPtr(fControl, GWLP_WNDPROC, reinterpret_cast<intptr_t>(ButtonWndProc));
    // Any value other than 0 checks the box. The value is not used for a radio button here.
    if (fType == kCheckBoxPeer) SendMessage(fControl, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

int16_t KWinCheckPeer::GetValue() {
    return int16_t(SendMessage(Control(), BM_GETCHECK, 0, 0));
}
void KWinCheckPeer::SetValue(int16_t value) {
    HWND control = Control();
    // Sending the message just for a real change spares the control a needless repaint.
    if (SendMessage(control, BM_GETCHECK, 0, 0) != value) SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
}

// Scroll bar ------------------------------------------------------------------------------------------

void KWinScrollBarPeer::Create(HWND parent, const Rect16& frame, const TString& title, int16_t value,
                               int16_t minimum, int16_t maximum, int32_t style) {
    // The direction is judged by width alone: a frame 16 wide is vertical and one 200 wide is
    // horizontal, whatever their heights.
    const bool vertical = frame.right - frame.left <= 20;
    fControl = CreateControlWindow(GetControlClassName(ControlClass::ScrollBar),
                                   WS_VISIBLE | DWORD(style) | (vertical ? SBS_VERT : SBS_HORZ), parent,
                                   ToNativeRect(frame), title);
    SetControlOwner(fControl, &fOwner);
    // The range must be set before the position. A new scroll bar control has an empty range, and
    // SetScrollPos would cut the value to it.
    SetScrollRange(fControl, SB_CTL, minimum, maximum, FALSE);
    SetScrollPos(fControl, SB_CTL, value, FALSE);
    ReadRange();
    // Equal ends mean that there is nothing to scroll, so both arrows are disabled.
    if (fMinimum == fMaximum) EnableScrollBar(fControl, SB_CTL, ESB_DISABLE_BOTH);
}

// Reads the range back from the window, which holds the true values. SetMaximum and SetMinimum
// call this first, so that changing one end passes the other on unchanged.
void KWinScrollBarPeer::ReadRange() {
    int minimum = 0, maximum = 0;
    GetScrollRange(Control(), SB_CTL, &minimum, &maximum);
    fMinimum = minimum;
    fMaximum = maximum;
}

void KWinScrollBarPeer::SetRange(int16_t minimum, int16_t maximum) {
    HWND control = Control();
    SetScrollRange(control, SB_CTL, minimum, maximum, TRUE);
    ReadRange();
    EnableScrollBar(control, SB_CTL, minimum == maximum ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
}

// The scroll bar is left on screen: hiding it, also through SetVisible, does no more than check
// that its window exists.
void KWinScrollBarPeer::Hide() {
    Control();
}
int16_t KWinScrollBarPeer::GetMaximum() {
    ReadRange();
    return int16_t(fMaximum);
}
int16_t KWinScrollBarPeer::GetMinimum() {
    ReadRange();
    return int16_t(fMinimum);
}
void KWinScrollBarPeer::GetText(TString& text) {
    Control();
    text.SetText("");
}
int16_t KWinScrollBarPeer::GetValue() {
    return int16_t(GetScrollPos(Control(), SB_CTL));
}
void KWinScrollBarPeer::SetMaximum(int16_t value) {
    ReadRange();
    SetRange(int16_t(fMinimum), value);
}
void KWinScrollBarPeer::SetMinimum(int16_t value) {
    ReadRange();
    SetRange(value, int16_t(fMaximum));
}
void KWinScrollBarPeer::SetText(const TString&) {
    Control();
}
void KWinScrollBarPeer::SetValue(int16_t value) {
    HWND control = Control();
    ReadRange();
    // Limits the value to the range: with 0 to 100, 150 becomes 100 and -5 becomes 0.
    const int position = std::max<int>(std::min<int>(value, fMaximum), fMinimum);
    SetScrollPos(control, SB_CTL, position, TRUE);
    if (fMinimum == fMaximum) EnableScrollBar(control, SB_CTL, ESB_DISABLE_BOTH);
}

int32_t KWinScrollBarPeer::TrackMouse(Point16 where) {
    ReadRange();
    // With an empty range the press counts as handled, and no mouse message reaches the control.
    if (fMinimum == fMaximum) return 1;
    return KWinControlPeer::TrackMouse(where);
}

// Popup ---------------------------------------------------------------------------------------------------

KWinPopupPeer::~KWinPopupPeer() {
    // Leaving the list comes first, so FindByWindow cannot answer this peer while its windows are
    // being destroyed.
    PopupPeers().Remove(this);
    // The popup's clipper is its own: destroyed, not returned to the pool.
    HWND host = fHost;
    // Both window fields are cleared in this destructor, so the base destructor that runs next
    // finds nothing to destroy or to give back.
    fHost = nullptr;
    if (fControl && IsWindow(fControl)) DestroyWindow(fControl);
    fControl = nullptr;
    if (host && IsWindow(host)) DestroyWindow(host);
    fItemMap.RemoveAll();
}

void KWinPopupPeer::Create(HWND parent, const Rect16& frame, const TString& title, int16_t, int16_t, int16_t,
                           int32_t style) {
    KView& view = fOwner.GetOwnerView();
    // 1. The items and the style.
    const int16_t count = std::max<int16_t>(fOwner.CountItems(), 0);
    // Variable owner drawing allows a height for each entry, and CBS_HASSTRINGS makes the combo
    // box keep the texts, which GetText and SetText read back from it.
    DWORD comboStyle = DWORD(style) | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    int visible = count;
    if (count > kPopupVisibleItems) {
        comboStyle |= WS_VSCROLL;
        visible = kPopupVisibleItems;
    }
    // 2. In a clipper of its own when the view clips, with the frame grown for the look.
    RECT rect = ToNativeRect(frame);
    HWND inside = parent;
    if (ViewNeedsClipping(view)) {
        fHost = GetClipperWindow(false, parent);
        inside = fHost;
        fOwner.AddFrameDrawer();
        if (IsCTL3DActive()) {
            Grow(rect, 1, 1);
        } else if (IsNewShell()) {
            rect.left -= 2;
            rect.top -= 2;
            rect.right += 2;
            rect.bottom += 1;
        }
    } else if (IsCTL3DActive()) {
        Grow(rect, 1, 1);
    }
    fControl =
        CreateControlWindow(GetControlClassName(ControlClass::ComboBox), comboStyle, inside, rect, title);
    // The peer is listed before the combo box is filled, so code reached through the messages
    // below can already find it with FindByWindow.
    PopupPeers().Append(this);
    // 3. The owner, the keyboard interface, the font and a first dropped height.
    SetControlOwner(fControl, &fOwner);
    SendMessage(fControl, CB_SETEXTENDEDUI, TRUE, 0);
    SendMessage(fControl, WM_SETREDRAW, FALSE, 0);
    SetFontSpec(fOwner.GetOwnerFontSpec());
    // The height of the field plus the visible rows, taking the first entry's height for all of
    // them and capped to fit 16 bits. With entries 16 high, 9 rows, a field of 18 and an allowance
    // of 11 it is 144 + 18 + 11 = 173.
    auto dropHeight = [&](int allowance) {
        const int item = int(SendMessage(fControl, CB_GETITEMHEIGHT, 0, 0));
        const int field = int(SendMessage(fControl, CB_GETITEMHEIGHT, WPARAM(-1), 0));
        return int16_t(std::min(item * visible + field + allowance, 0x7FFF));
    };
    // A provisional value; it is worked out again at the end, when the field and the entries have
    // their final heights.
    fDropHeight = dropHeight(1);
    // 4. The entries, separators left out.
    fItemCount = count;
    TString255 text;
    for (int16_t item = 1; item <= count; ++item) {
        fOwner.GetItemText(item, text);
        if (std::strcmp(text.GetText(), "-") == 0) continue;
        SendMessage(fControl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetText()));
        // Records which menu item stands at each combo position, since skipped separators shift
        // the two apart. For the items "Cut", "-", "Paste", position 0 maps to item 1 and position
        // 1 to item 3.
        fItemMap.Append(reinterpret_cast<void*>(intptr_t(item)));
    }
    SendMessage(fControl, CB_SETCURSEL, 0, 0);
    // 5. The heights of the field and of each entry.
    const int field = (frame.bottom - frame.top) - (IsNewShell() ? 4 : 0);
    SendMessage(fControl, CB_SETITEMHEIGHT, WPARAM(-1), std::max(field, 1));
    for (int32_t position = 0; position < fItemMap.Count(); ++position)
        SendMessage(fControl, CB_SETITEMHEIGHT, WPARAM(position), fOwner.GetItemHeight(MenuItemAt(position)));
    fDropHeight = dropHeight(11);
}

// Combo positions count from 0 and the pointer list from 1. The list's pointers are the item
// numbers themselves and must not be dereferenced.
int16_t KWinPopupPeer::MenuItemAt(int32_t position) const {
    return int16_t(reinterpret_cast<intptr_t>(fItemMap.At(position + 1)));
}

KWinPopupPeer* KWinPopupPeer::FindByWindow(HWND combo) {
    TPointerList& peers = PopupPeers();
    for (int32_t i = 1; i <= peers.Count(); ++i) {
        auto* peer = static_cast<KWinPopupPeer*>(peers.At(i));
        if (peer->fControl == combo) return peer;
    }
    return nullptr;
}

// Counts separators too, so the range fits the item numbers that GetValue and SetValue use rather
// than the number of combo entries.
int16_t KWinPopupPeer::GetMaximum() {
    Control();
    return fItemCount;
}
int16_t KWinPopupPeer::GetMinimum() {
    Control();
    return 1;
}

void KWinPopupPeer::GetText(TString& text) {
    HWND control = Control();
    text.SetText("");
    const LRESULT selected = SendMessage(control, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const LRESULT length = SendMessage(control, CB_GETLBTEXTLEN, WPARAM(selected), 0);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: 1023 characters and the
    // terminator just fit. A longer entry gives an empty text.
    if (length < 0 || length > 1023) return;
    char buffer[1024] = {};
    SendMessage(control, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(buffer));
    text.SetText(buffer);
}

int16_t KWinPopupPeer::GetValue() {
    const LRESULT selected = SendMessage(Control(), CB_GETCURSEL, 0, 0);
    // No selection gives 0, which is not a valid item number because items count from 1.
    return selected < 0 ? 0 : MenuItemAt(int32_t(selected));
}

// Selects the first entry that begins with the text, ignoring case: "sm" picks "Small" when it
// stands before "Smart". An empty text matches the first entry that fits the buffer, and without a
// match the selection stays.
void KWinPopupPeer::SetText(const TString& text) {
    HWND control = Control();
    const size_t length = std::strlen(text.GetText());
    const LRESULT count = SendMessage(control, CB_GETCOUNT, 0, 0);
    for (LRESULT position = 0; position < count; ++position) {
        const LRESULT entryLength = SendMessage(control, CB_GETLBTEXTLEN, WPARAM(position), 0);
        // An entry shorter than the text cannot match, and one longer than 1023 characters would
        // not fit the buffer.
        if (entryLength < LRESULT(length) || entryLength > 1023) continue;
        char entry[1024] = {};
        SendMessage(control, CB_GETLBTEXT, WPARAM(position), reinterpret_cast<LPARAM>(entry));
        if (strncasecmp(entry, text.GetText(), length) == 0) {
            SendMessage(control, CB_SETCURSEL, WPARAM(position), 0);
            return;
        }
    }
}

// Looks up the combo position of a menu item. With positions mapped to items 1 and 3, the value 3
// selects position 1, while 2, a separator, leaves the selection alone, as 0 and numbers out of
// range do.
void KWinPopupPeer::SetValue(int16_t value) {
    HWND control = Control();
    if (value == 0) return;
    for (int32_t position = 0; position < fItemMap.Count(); ++position)
        if (MenuItemAt(position) == value) {
            SendMessage(control, CB_SETCURSEL, WPARAM(position), 0);
            return;
        }
}

// The popup's clipper is made under the control's current parent and kept until the peer is
// destroyed.
HWND KWinPopupPeer::GetHostWindow() {
    if (!fHost) fHost = GetClipperWindow(false, GetParent(Control()));
    return fHost;
}

// Making peers ------------------------------------------------------------------------------------------

KControlPeer* NewWinControlPeer(KWindowPeer* peer, const Rect16& frame, const TString& title, int16_t value,
                                int16_t minimum, int16_t maximum, int32_t style, int32_t type,
                                KControlPeerOwner& owner) {
    // Owns the peer until its window stands; the caller owns what is answered. An unknown type
    // answers null before any window is made.
    std::unique_ptr<KWinControlPeer> made;
    switch (type) {
    case kPushButtonPeer:
        made = std::make_unique<KWinPushButtonPeer>(owner);
        break;
    case kCheckBoxPeer:
    case kRadioButtonPeer:
        made = std::make_unique<KWinCheckPeer>(type, owner);
        break;
    case kScrollBarPeer:
        made = std::make_unique<KWinScrollBarPeer>(owner);
        break;
    case kPopupPeer:
        made = std::make_unique<KWinPopupPeer>(owner);
        break;
    default:
        return nullptr;
    }
    // A failure deletes the half-made peer with its windows and goes on.
    made->Create(GetNativeParentWindow(peer), frame, title, value, minimum, maximum, style);
    return made.release();
}
