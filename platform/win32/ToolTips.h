// platform/win32/ToolTips.h - the tool-tip window: one small borderline popup of the class
// "VTToolTips" near the cursor or at a point, kept on the screen, owned by the frame window.
// It lives from `ShowToolTipWindow` to `HideToolTipWindow`. Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

class KFontSpec;

/// Registers the class "VTToolTips". Raises -1 when it cannot be registered.
void RegisterToolTipClass();
/// Shows `text` in a new tip window (the previous one is hidden first) and answers the window;
/// null when it cannot be made, and below Windows 4.00 when a text style is given. An empty
/// text shows nothing. `where` (x, y) is the tip's top-left; (-1, -1) puts it below the cursor by
/// two thirds of the cursor's height, y = -1 alone 30 pixels right of the cursor, x = -1 alone
/// 30 pixels below it. A tip that would leave the screen on the right ends at its edge; one that
/// would leave it at the bottom goes above by its height and a cursor's height.
HWND ShowToolTipWindow(POINT where, const char* text, const KFontSpec* style);
/// Destroys the tip window and deletes its font.
void HideToolTipWindow();
/// "VTToolTips": WM_SETTEXT sizes the window to the text, WM_PAINT draws it in the info colours.
LRESULT ToolTipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
