// platform/win32/NativeControlHosting.h - where native controls live: inside the native window
// of the framework window that shows their view (in a "Clipper" child window when the view is
// clipped), or in the hidden "VTRepository" window while they are not shown.
//
// A native control is placed into its window only while an operation that draws runs, and
// parked again afterwards. Focus moves made here run with the activation-quiet and focus-pass
// flags set, so that the window procedures swallow the activation and paint messages they
// cause and the program's buttons and edit fields let the focus messages through. Main thread
// only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

class KView;
class KWindowPeer;

/// Puts the native control where its view is (with a window peer), or takes it away (none).
/// `control` is the control itself or its clipping parent; `inner` the control. `dropHeight`
/// (combo boxes, else 0) is the height of the dropped list. `sendFocus` sends WM_SETFOCUS or
/// WM_KILLFOCUS instead of moving the focus; `focusFrame` gives the focus to the frame (else to
/// the control's parent) when the control is taken away; `moveFocus` moves the focus with the
/// control when the view is the application's target and the application is active.
void PlaceNativeControl(HWND control, HWND inner, KView& view, KWindowPeer* peer, int16_t dropHeight, bool sendFocus,
                        bool focusFrame, bool moveFocus);
/// A new visible 10 × 10 "Clipper" child window at (0, 0) in `parent` (the class is registered
/// on first success). Raises -5 when it cannot be made.
HWND NewClipperWindow(HWND parent);
/// The peer's native window; with none, the hidden "VTRepository" window, made on the first
/// such request (none when its class cannot be registered; the next request tries again).
HWND GetNativeParentWindow(KWindowPeer* peer);
/// The instance handle of the window `GetNativeParentWindow` answers.
HINSTANCE GetNativeParentInstance(KWindowPeer* peer);
/// Whether the view or one of its superviews clips its drawing: its native controls then live in
/// a "Clipper" window.
bool ViewNeedsClipping(KView& view);
/// Forgets the hidden window and the registered class (at shutdown, after the classes went).
void ResetNativeControlHosting();
