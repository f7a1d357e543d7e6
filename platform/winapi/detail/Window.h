// platform/winapi/detail/Window.h: the window manager's classes, windows and shared state.
//
// Window.cpp keeps classes, windows and their geometry; Message.cpp the queue, timers, hooks,
// input, focus and capture; WindowPaint.cpp update regions, window contexts and painting.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Gdi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdint>

namespace winapi::wm {

using gdi::Box;
using gdi::Region;

struct WindowClass {
    String name; ///< as registered
    HINSTANCE instance = nullptr;
    bool system = false;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HICON icon = nullptr, smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr; ///< kept as given (a resource number or the caller's text)
    Vector<uint8_t> classExtra;
    int windows = 0; ///< live windows of the class
};

constexpr uint32_t kWindowMagic = 0x57494E44; // 'WIND'

/// A handle no window had before: a handle kept after its window went (a peer's, a message's)
/// then names no new window, which the program's heap could place where the old one was. Windows
/// makes such a reuse rare too.
HWND NewWindowHandle();

struct Window {
    uint32_t magic = kWindowMagic;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0, exStyle = 0;
    Window* parent = nullptr; ///< the desktop for top-level windows
    Window* owner = nullptr;
    Vector<Window*> children; ///< z-order, top first
    Box rect;                 ///< the window on the screen
    Box client;               ///< the client area on the screen
    Box normal;               ///< the restored place (screen) while minimised or maximised
    uintptr_t id = 0;
    intptr_t userData = 0;
    HMENU menu = nullptr;
    String text;
    Vector<uint8_t> extra;
    Region update; ///< client coordinates
    bool erase = false;
    bool destroying = false;
    HDC ownDC = nullptr; ///< CS_OWNDC
    bool painting = false;
    bool caretHidden = false;                     ///< BeginPaint hid the caret
    bool captionActive = false;                   ///< the caption's colours: the last WM_NCACTIVATE
    bool hiddenByOwner = false;                   ///< hidden while its owner was minimised (WM_SHOWWINDOW)
    bool restoreMaximized = false;                ///< minimised from the maximised state
    HICON bigIcon = nullptr, smallIcon = nullptr; ///< WM_SETICON

    /// Never the handle of an earlier window (`NewWindowHandle`).
    HWND handle = NewWindowHandle();

    HWND Handle() const { return handle; }
    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

/// The point lies in the box: left and top edges in, right and bottom edges out.
inline bool Contains(const Box& b, POINT p) {
    return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

/// The live window of a handle; null otherwise (the desktop too).
Window* AsWindow(HWND handle);
/// The desktop: the parent of every top-level window, the whole screen.
Window& Desktop();
/// Every live window, in no order.
const Vector<Window*>& AllWindows();

/// The window and its ancestors visible (WS_VISIBLE).
bool IsShown(const Window* w);
/// The top-level window holding `w`.
Window* TopLevelOf(Window* w);
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

/// Places the window at `box` in its parent's client coordinates (SetWindowPos with the
/// given flags, SWP_NOZORDER and SWP_NOACTIVATE added).
void PlaceWindow(Window* w, const Box& box, UINT flags = 0);

// Painting (WindowPaint.cpp)
/// CS_SAVEBITS: keeps the screen under a top-level window of such a class as it is shown.
void SaveBitsUnder(Window* w);
/// Puts the kept screen back where the window was shown, when it still lies there, and
/// forgets it. The windows beneath are invalidated all the same, and anything drawn under the
/// window meanwhile (by another window or the desktop) has made the kept screen stale already:
/// then nothing is put back.
void RestoreBitsUnder(Window* w);
/// Forgets the kept screen (the window moved, or is going).
void DropSavedBits(Window* w);

/// The visible part of the window's client area in screen pixels: clipped by its ancestors,
/// the top-level windows above it, its siblings above it (WS_CLIPSIBLINGS) and its own
/// children (WS_CLIPCHILDREN).
void VisibleRegion(Window* w, Region& out);
/// Invalidates (erasing) whatever lies under `screen` beneath windows other than `except`
/// and its descendants, and paints the desktop's uncovered part at once.
void ExposeScreenArea(const Box& screen, Window* except);
/// Adds the client-coordinate region to the window's update region (and its children's,
/// unless it clips them).
void AddUpdate(Window* w, const Region& client, bool erase, bool children);
/// The first window (top-level windows in z-order, parents before children) needing paint.
Window* NextWindowToPaint(HWND filter);
/// The contexts of the window manager follow a change of geometry or visibility.
void RefreshContexts();
/// Drops the window's contexts (on destruction).
void DropContexts(Window* w);
void InstallContexts();

// Messages (Message.cpp)
/// Forgets the window's queued messages, timers, focus, capture and activation.
void ForgetWindow(Window* w);
/// Empties the queue and forgets timers, hooks, key states, focus, capture and activation.
void ResetMessages();
/// Blinks the caret when its time has come (message retrieval calls it).
void BlinkCaret();
/// Destroys the caret when it belongs to `w`.
void ForgetCaret(Window* w);
/// No cursor set and a show count of 0, as at the start (the window manager's reset).
void ResetCursor();
/// Activation of a top-level window, as on a click (WA_CLICKACTIVE) or a call.
void Activate(Window* w, WPARAM how);

} // namespace winapi::wm
