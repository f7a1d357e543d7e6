// platform/winapi/Dialog.cpp: the dialog manager and message boxes.
//
// FIXME: placeholder bodies that make nothing, so that callers link while the dialog manager
// is being written; every call fails as Windows fails for a missing template.
#include "platform/winapi/WinApi.h"

INT_PTR DialogBoxIndirectParam(HINSTANCE, const DLGTEMPLATE*, HWND, DLGPROC, LPARAM) { return -1; }
HWND CreateDialogIndirectParam(HINSTANCE, const DLGTEMPLATE*, HWND, DLGPROC, LPARAM) { return nullptr; }
INT_PTR DialogBoxParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return -1; }
HWND CreateDialogParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return nullptr; }
BOOL EndDialog(HWND, INT_PTR) { return FALSE; }
LRESULT DefDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
HWND GetDlgItem(HWND, int) { return nullptr; }
int GetDlgCtrlID(HWND) { return 0; }
BOOL SetDlgItemText(HWND, int, LPCSTR) { return FALSE; }
UINT GetDlgItemText(HWND, int, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
}
BOOL SetDlgItemInt(HWND, int, UINT, BOOL) { return FALSE; }
UINT GetDlgItemInt(HWND, int, BOOL* translated, BOOL) {
    if (translated) *translated = FALSE;
    return 0;
}
LRESULT SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
BOOL CheckDlgButton(HWND, int, UINT) { return FALSE; }
UINT IsDlgButtonChecked(HWND, int) { return 0; }
BOOL CheckRadioButton(HWND, int, int, int) { return FALSE; }
BOOL MapDialogRect(HWND, RECT*) { return FALSE; }
HWND GetNextDlgTabItem(HWND, HWND, BOOL) { return nullptr; }
HWND GetNextDlgGroupItem(HWND, HWND, BOOL) { return nullptr; }
int MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
