// platform/win32/KWinFloatWindow.cpp - the floating palette peer (least form).
#include "platform/win32/KWinFloatWindow.h"

#include "platform/win32/WindowProcedures.h"

KWinFloatWindow::KWinFloatWindow(const KWindowAttributes& attributes, KWindow& window)
    : KWinWindow(attributes, window) {}

KWinFloatWindow::~KWinFloatWindow() = default;

LRESULT FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
    // FIXME: the floating peer draws and tracks its caption and frame here with its work.
    return DefWindowProc(window, message, wParam, lParam);
}
