// platform/winapi/detail/Controls.h: what the standard controls share with each other and with
// the non-client code: the classic 3D drawing, the control classes and the window scroll bars.
#pragma once

#include "platform/winapi/detail/Window.h"

namespace winapi::wm {

/// Fills the box with a system colour (COLOR_*).
void FillSysBox(HDC dc, const Box& b, int colour);
/// A one-pixel ring: `topLeft` along the top and left edges, `bottomRight` along the others.
void RingSysBox(HDC dc, const Box& b, int topLeft, int bottomRight);
/// The classic raised button: face, light outer and inner rings (`pressed` sinks it).
void DrawRaisedBox(HDC dc, const Box& b, bool pressed);
/// The classic sunken well of two rings (check boxes, client edges).
void DrawSunkenRings(HDC dc, const Box& b);
/// A small solid arrow head centred in the box; direction 0 up, 1 down, 2 left, 3 right.
void DrawArrowHead(HDC dc, const Box& b, int direction, int colour);
/// The control's font (WM_SETFONT), or the default GUI font when none was set.
HFONT ControlFont(HFONT chosen);
/// The brush that the parent answers to a WM_CTLCOLOR* message (a system brush when none).
HBRUSH AskControlColour(HWND control, HDC dc, UINT message);

/// Registers "Button", "Static", "ScrollBar", "msctls_trackbar32" and "msctls_updown32" once.
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterTrackBarClass();
void RegisterUpDownClass();

// Window scroll bars (WS_VSCROLL / WS_HSCROLL), drawn in the non-client area.
/// Draws the window's bar (SB_VERT or SB_HORZ) in `box`, window coordinates of `dc`.
void DrawWindowScrollBar(Window* w, HDC dc, const Box& box, int bar);
/// A press on the window's bar at the screen point: tracks it until the button goes up.
void TrackWindowScrollBar(Window* w, int bar, POINT screen);
/// Forgets the scroll bar state of a window being destroyed.
void ForgetScrollBars(Window* w);

/// The system icons of LoadIcon with a null instance (IDI_*); null for other names.
HICON SystemIcon(LPCSTR name);

} // namespace winapi::wm
