// platform/winapi/ScrollBar.cpp: scroll bars, as "SCROLLBAR" controls and as the window scroll
// bars of WS_VSCROLL and WS_HSCROLL.
//
// FIXME: scroll bars are not built yet; the calls answer as for a window without scroll bars.
#include "platform/winapi/WinApi.h"

extern "C" {

BOOL SetScrollRange(HWND, int, int, int, BOOL) { return FALSE; }
BOOL GetScrollRange(HWND, int, int* minimum, int* maximum) {
    if (minimum) *minimum = 0;
    if (maximum) *maximum = 0;
    return FALSE;
}
int SetScrollPos(HWND, int, int, BOOL) { return 0; }
int GetScrollPos(HWND, int) { return 0; }
int SetScrollInfo(HWND, int, const SCROLLINFO*, BOOL) { return 0; }
BOOL GetScrollInfo(HWND, int, SCROLLINFO*) { return FALSE; }
BOOL EnableScrollBar(HWND, UINT, UINT) { return FALSE; }
BOOL ShowScrollBar(HWND, int, BOOL) { return FALSE; }

} // extern "C"
