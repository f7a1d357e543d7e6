// platform/winapi/detail/NonClient.h: frames, captions and the default non-client handling.
//
// NonClient.cpp lays out, hit-tests and paints the non-client area by style and runs the
// moving and sizing loops; Mdi.cpp keeps the MDI clients and their children. Window.cpp's
// DefWindowProc and ShowWindow reach both through these calls.
#pragma once

#include "platform/winapi/detail/Window.h"

namespace winapi::wm {

/// The parts of a window's non-client area, in window coordinates (0, 0 at its top-left).
/// Parts the style does not have are empty.
struct FrameLayout {
    int frame = 0;      ///< the outer frame's width on every side
    bool thick = false; ///< a sizing frame
    Box caption;        ///< the caption bar (its line below excluded)
    Box sysBox, minBox, maxBox, closeBox;
    Box menuBar;
    Box edge; ///< the sunken client edge's outer rectangle (WS_EX_CLIENTEDGE)
    Box vScroll, hScroll, sizeBox;
    Box client;
};

/// The layout of `w` for a window of `width` × `height` pixels with its current style and state.
FrameLayout LayoutFrame(Window* w, int width, int height);
/// The width of the outer frame that the styles give (sizing 4, dialog 3, border 1, none 0).
int FrameWidth(DWORD style, DWORD exStyle, bool child);
/// WM_NCHITTEST's default answer for a screen point.
LRESULT HitTestFrame(Window* w, POINT screen);
/// Draws the frame, caption, caption buttons, menu bar and client edge (WM_NCPAINT's default).
void DrawFrame(Window* w);
/// Sends WM_NCPAINT when the window is shown and has a non-client area.
void PaintFrame(Window* w);
/// PaintFrame for the window and every descendant.
void PaintFrames(Window* w);
/// The defaults of WM_GETMINMAXINFO for `w`, then what its procedure makes of them.
MINMAXINFO MinMaxInfo(Window* w);
/// Where a window being minimised goes: the first free icon place at the bottom of its
/// parent's client area (screen coordinates).
Box MinimizedPlace(Window* w);
/// DefWindowProc's non-client, system-command and keyboard handling; false for messages it
/// leaves to the rest of DefWindowProc.
bool DefNonClient(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
/// For the window manager's reset: forgets that Alt or F10 went down alone.
void ResetMenuKeys();

// MDI (Mdi.cpp)
/// Registers the system class "MDICLIENT" once.
void RegisterMdiClass();
/// A mouse button went down on `target`: an inactive MDI child holding it becomes active.
void MdiNoteButtonDown(Window* target);
/// ShowWindow changed `w`'s minimised or maximised state: an MDI child updates the frame's
/// menu bar and title.
void MdiNoteState(Window* w);
/// `w` is being destroyed: an MDI child gives up its place in its MDI client.
void MdiNoteDestroy(Window* w);

} // namespace winapi::wm
