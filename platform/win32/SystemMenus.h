// platform/win32/SystemMenus.h - the window-system menus of the frame and the document windows,
// extended by the program's commands.
//
// A system menu opens with its standard items and, after a separator, the items of a 'CMNU'
// resource: the frame's own menu (13110) or the context menu of the window's current target.
// The application's menu setup enables and checks them as it does the menu bar's. A command
// chosen there goes to the window: system commands (0xF000 and above) as WM_SYSCOMMAND, the
// program's as WM_COMMAND. Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

class KWindow;

/// The 'CMNU' of the frame's system menu.
constexpr int16_t kFrameSystemMenuId = 13110;
/// The system menu item that toggles a window between floating and document mode.
constexpr UINT kToggleFloatCommand = 0xE000;

/// The framework window of `window` becomes the application's target holder, and `menuId` the
/// context menu id of the window, else of its current target, else of the first handler up the
/// chain that has one (-1 when none has). `frameworkWindow` is null for a native window without
/// one (then the id stays -1).
void FindWindowMenuId(HWND window, int16_t& menuId, KWindow*& frameworkWindow);
/// Greys the float item of `menu` while `window` is minimised; with a `menuId` other than -1
/// appends a separator and the 'CMNU' items (when it exists), which the application's menu
/// setup then enables and checks. A failure is passed on.
void PrepareSystemMenu(HWND window, int16_t menuId, HMENU menu);
/// `PrepareSystemMenu`, then tracks the menu at the screen point and posts the chosen command
/// to `window` (a cancelled menu posts WM_COMMAND 0).
void TrackSystemMenu(HWND window, int16_t menuId, HMENU menu, POINT screenPoint);
/// The caption menu of a document window at the screen point: its system menu with its context
/// 'CMNU'.
void ShowCaptionMenu(HWND window, int x, int y);
/// Resets the frame's system menu and extends it by 'CMNU' 13110.
void PrepareFrameSystemMenu();
