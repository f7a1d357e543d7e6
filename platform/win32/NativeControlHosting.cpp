// platform/win32/NativeControlHosting.cpp - placing native controls, the clipping parents and
// the hidden owner window of native controls.
#include "platform/win32/NativeControlHosting.h"

#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <algorithm>

namespace {

/// The id of a scroll view's scroll bars.
constexpr OSType kScrollBarId = 'ssbr';

// Owned by the frame, so Windows destroys it together with the frame; users therefore go through
// GetNativeParentWindow, which checks the handle with IsWindow and makes a new window when it is
// stale.
HWND gRepositoryWindow = nullptr;
bool gClipperRegistered = false;

/// Sets both focus flags for its lifetime.
class QuietFocusScope {
public:
    // The earlier values are kept rather than assumed false, so a nested scope leaves both flags
    // set for the outer one.
    QuietFocusScope() : fQuiet(WinState().activationQuiet), fPass(WinState().focusPass) {
        WinState().activationQuiet = true;
        WinState().focusPass = true;
    }
    ~QuietFocusScope() {
        WinState().activationQuiet = fQuiet;
        WinState().focusPass = fPass;
    }
    QuietFocusScope(const QuietFocusScope&) = delete;
    QuietFocusScope& operator=(const QuietFocusScope&) = delete;

private:
    bool fQuiet, fPass;
};

/// A device context whose state is saved for the scope and put back after; released at the end
/// when it was taken here.
class SavedContext {
public:
    // The members initialise in declaration order, and fLevel needs fDC. A null fWindow marks a
    // borrowed context, which the destructor restores but must not release.
    SavedContext(HDC borrowed, HWND window)
        : fWindow(borrowed ? nullptr : window), fDC(borrowed ? borrowed : GetDC(window)), fLevel(fDC ? SaveDC(fDC) : 0) {}
    ~SavedContext() {
        if (fDC && fLevel) RestoreDC(fDC, fLevel);
        if (fDC && fWindow) ReleaseDC(fWindow, fDC);
    }
    SavedContext(const SavedContext&) = delete;
    SavedContext& operator=(const SavedContext&) = delete;
    HDC Get() const { return fDC; }

private:
    HWND fWindow;
    HDC fDC;
    int fLevel;
};

// Focus follows the control only while its view is the application's target and the application
// can interact; placing any other view leaves the focus alone.
bool MovesFocus(KView& view, bool moveFocus) {
    KApplication* application = GetApplication();
    return moveFocus && application && application->GetTarget() == static_cast<KEventHandler*>(&view) &&
           application->CanInteract();
}

void SetRedraw(HWND window, bool redraw) {
    SendMessage(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
}

/// The view's control rectangle in its window's coordinates.
RECT ControlRect(KView& view) {
    const Rect16 extent = view.GetPortExtent();
    RECT rect{extent.left, extent.top, extent.right, extent.bottom};
    OSType id = 0;
    view.GetId(id);
    // A scroll bar gives up one pixel across its short side: 16 by 200 becomes 15 by 200. A square
    // one loses the pixel at the bottom.
    if (IsNewShell() && id == kScrollBarId) {
        if (rect.bottom - rect.top > rect.right - rect.left)
            --rect.right;
        else
            --rect.bottom;
    }
    return rect;
}

// When control and inner differ, control is a clipping parent cut to the visible area and inner
// keeps its full size inside it; when they are the same window it is placed unclipped. Reparenting
// comes first because MoveWindow takes coordinates relative to the parent.
void ShowControl(HWND control, HWND inner, KView& view, KWindowPeer& peer, int16_t dropHeight, bool sendFocus,
                 bool moveFocus) {
    HWND parent = static_cast<HWND>(peer.GetNativeWindowData());
    void* native = nullptr;
    if (KPort* port = view.GetPort()) port->GetNativeContext(native);
    SavedContext context(static_cast<HDC>(native), parent);
    HDC dc = context.Get();
    if (GetParent(control) != parent) SetParent(control, parent);

    RECT rect = ControlRect(view);
    if (dropHeight > 0) {
        if (IsNewShell() && control != inner) {
            rect.top -= 2;
            rect.left -= 2;
            rect.right += 2;
        } else if (IsCTL3DActive()) {
            rect = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
        }
        // The bottom is counted from the already widened top: with top 20 moved to 18 and a
        // dropHeight of 120 it becomes 138, whatever the view's own height.
        rect.bottom = rect.top + dropHeight;
    }
    // The view and clip rectangles are in the context's logical coordinates; adding the viewport
    // origin turns them into client coordinates of the parent.
    POINT origin{};
    if (dc) GetViewportOrgEx(dc, &origin);
    if (control == inner) {
        MoveWindow(control, rect.left + origin.x, rect.top + origin.y, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    } else {
        if (GetParent(inner) != control) SetParent(inner, control);
        SetRedraw(inner, true);
        RECT clip{};
        if (!dc || GetClipBox(dc, &clip) == NULLREGION || clip.right <= clip.left || clip.bottom <= clip.top) {
            const Rect16 visible = view.GetPortVisibleRect();
            clip = {visible.left, visible.top, visible.right, visible.bottom};
        }
        RECT shown{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
                   std::min(rect.bottom, clip.bottom)};
        // Without overlap the intersection would have a negative size. For a control from 10 to 50
        // and a clip from 100 to 200, left is 100 and right 50; raising right to 100 gives width
        // 0, which hides the control.
        shown.right = std::max(shown.right, shown.left);
        shown.bottom = std::max(shown.bottom, shown.top);
        MoveWindow(control, shown.left + origin.x, shown.top + origin.y, shown.right - shown.left, shown.bottom - shown.top,
                   FALSE);
        // The offset is relative to the clipping parent, so the viewport origin is not added. With
        // rect.left 10 and shown.left 30 the inner window sits at -20, and its visible part stays
        // where it would be unclipped.
        MoveWindow(inner, rect.left - shown.left, rect.top - shown.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }
    if (MovesFocus(view, moveFocus)) {
        // SetFocus and SendMessage deliver their messages before returning, so the flags need to
        // be up only for this block.
        QuietFocusScope quiet;
        // With sendFocus the control is only told that it has the focus; the real Windows focus
        // stays where it was. ParkControl sends the matching WM_KILLFOCUS.
        if (sendFocus)
            SendMessage(inner, WM_SETFOCUS, 0, 0);
        else
            SetFocus(inner);
        HideCaret(inner);
    }
    SetRedraw(control, true);
}

// Undoes ShowControl: drawing goes off first, then the focus leaves while the control is still in
// its old parent, and only then do the windows move to the hidden repository.
void ParkControl(HWND control, HWND inner, KView& view, bool sendFocus, bool focusFrame, bool moveFocus) {
    SetRedraw(control, false);
    HWND repository = GetNativeParentWindow(nullptr);
    HWND parent = GetParent(control);
    if (!parent || parent == repository) {
        // Parked already: the focus stays where it is (given to the repository it would make that
        // hidden window the active one).
        SetParent(control, repository);
        return;
    }
    if (MovesFocus(view, moveFocus)) {
        QuietFocusScope quiet;
        if (sendFocus) SendMessage(inner, WM_KILLFOCUS, 0, 0);
        SetFocus(focusFrame ? WinState().frameWindow : parent);
    }
    // Holds the old parent's context state across the reparenting; a window class with its own
    // device context hands out the same context here that the port draws on.
    SavedContext context(nullptr, parent);
    SetParent(control, repository);
    // The inner window leaves its clipping parent and is parked beside it, so destroying that
    // parent meanwhile does not destroy it as a child. ShowControl puts it back inside.
    if (inner != control) {
        SetRedraw(inner, false);
        SetParent(inner, repository);
    }
}

} // namespace

// A null peer parks the control; otherwise it is shown in the peer's window. The value of
// focusFrame matters only when parking, dropHeight only when showing.
void PlaceNativeControl(HWND control, HWND inner, KView& view, KWindowPeer* peer, int16_t dropHeight, bool sendFocus,
                        bool focusFrame, bool moveFocus) {
    if (peer)
        ShowControl(control, inner, view, *peer, dropHeight, sendFocus, moveFocus);
    else
        ParkControl(control, inner, view, sendFocus, focusFrame, moveFocus);
}

HWND NewClipperWindow(HWND parent) {
    HINSTANCE instance = WinState().instance;
    if (!gClipperRegistered) {
        WNDCLASS clipperClass{};
        clipperClass.lpfnWndProc = ClipperWndProc;
        clipperClass.hInstance = instance;
        clipperClass.lpszClassName = "Clipper";
        // Set only on success, so a failed registration is tried again at the next call.
        gClipperRegistered = RegisterClass(&clipperClass) != 0;
    }
    // The 10 by 10 size is provisional: ShowControl sizes the window to the visible part of its
    // control.
    HWND clipper = CreateWindowEx(0, "Clipper", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, instance, nullptr);
    return FailIfNull(clipper);
}

// Without a peer this answers the hidden repository, made on first use. The result is null when
// its class cannot be registered or the window cannot be created.
HWND GetNativeParentWindow(KWindowPeer* peer) {
    if (peer) return static_cast<HWND>(peer->GetNativeWindowData());
    if (gRepositoryWindow && IsWindow(gRepositoryWindow)) return gRepositoryWindow;
    HWND frame = WinState().frameWindow;
    HINSTANCE instance = frame ? reinterpret_cast<HINSTANCE>(GetWindowLongPtr(frame, GWLP_HINSTANCE)) : WinState().instance;
    WNDCLASS repositoryClass{};
    repositoryClass.lpfnWndProc = RepositoryWndProc;
    repositoryClass.hInstance = instance;
    repositoryClass.lpszClassName = "VTRepository";
    WNDCLASS existing{};
    // The class outlives its window, and registering it twice under one instance fails, so an
    // existing class is looked for first.
    if (!GetClassInfo(instance, "VTRepository", &existing) && !RegisterClass(&repositoryClass)) return nullptr;
    // Created without WS_VISIBLE, so controls parked in it as children stay off the screen.
    gRepositoryWindow = CreateWindowEx(0, "VTRepository", "", WS_POPUP, 0, 0, 0, 0, frame, nullptr, instance, nullptr);
    return gRepositoryWindow;
}

HINSTANCE GetNativeParentInstance(KWindowPeer* peer) {
    HWND window = GetNativeParentWindow(peer);
    return window ? reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWLP_HINSTANCE)) : nullptr;
}

// The view itself counts, and one clipping view anywhere up the chain is enough.
bool ViewNeedsClipping(KView& view) {
    for (KView* v = &view; v; v = v->GetSuperView())
        if (v->GetClips()) return true;
    return false;
}

// Only forgets the state; no window is destroyed and no class unregistered. The next
// GetNativeParentWindow without a peer makes another repository window.
void ResetNativeControlHosting() {
    gRepositoryWindow = nullptr;
    gClipperRegistered = false;
}
