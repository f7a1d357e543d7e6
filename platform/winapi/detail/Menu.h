// platform/winapi/detail/Menu.h: what the non-client code and DefWindowProc ask of the menus.
//
// The frame, caption and default window procedure (Window.cpp, NonClient.cpp, Mdi.cpp) reach the
// menu bar, the menu loop and the system menu only through these calls; Menu*.cpp answer them.
#pragma once

#include "platform/winapi/detail/Window.h"

namespace winapi::wm {

/// The height in pixels of the window's menu bar laid out across `width` pixels: 0 when the
/// window has no menu (or is a child), a multiple of the menu-bar height when items wrap.
int MenuBarHeight(Window* w, int width);

/// Paints the window's menu bar into `windowDC` (a window DC, origin at the window's top-left)
/// within `bar`, given in window coordinates.
void PaintMenuBar(Window* w, HDC windowDC, const Box& bar);

/// WM_SYSCOMMAND with SC_KEYMENU or SC_MOUSEMENU reaching DefWindowProc: runs the menu loop on
/// the window's menu bar or system menu. `lParam` is the mnemonic character (SC_KEYMENU, 0 for
/// Alt alone) or the screen point (SC_MOUSEMENU) as the message carries it.
void TrackMenuBar(Window* w, WPARAM sysCommand, LPARAM lParam);

/// DefWindowProc hands WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_KEYDOWN and WM_KEYUP here first
/// (Alt alone, F10, mnemonics); true when the menu code consumed the message.
bool HandleMenuKey(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

/// MDI: a child of the frame's MDI client was maximised. Puts the child's system-menu item first
/// in the frame's menu bar and its minimise, restore and close items (bitmap items) last.
void AddMaximizedChildItems(Window* frame, Window* child);
/// Takes those items out again (the child restored or destroyed).
void RemoveMaximizedChildItems(Window* frame, Window* child);

/// The window is being destroyed: forgets its menu bar state and destroys its system menu.
void ForgetMenus(Window* w);

} // namespace winapi::wm
