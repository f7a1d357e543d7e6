// platform/winapi/MessageBox.cpp: message boxes.
//
// FIXME: placeholder body while the message box is being written.
#include "platform/winapi/WinApi.h"

int MessageBox(HWND, LPCSTR, LPCSTR, UINT) {
    return 0;
}
