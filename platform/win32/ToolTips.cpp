// platform/win32/ToolTips.cpp - the tool-tip window.
#include "platform/win32/ToolTips.h"

#include "foundation/Failure.h"
#include "framework/KFontSpec.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"

#include <cstring>

namespace {

/// The window data of a tip (kept as the class asks for it; unused here).
constexpr int kToolTipWindowBytes = 12;
/// How far a tip that follows the cursor on one axis sits from it.
constexpr int kCursorOffset = 30;

// The font is either made for the current tip or borrowed from the shared UI fonts. `fontOwned`
// records which, so that `HideToolTipWindow` deletes only a made one.
struct ToolTipState {
    HWND window = nullptr;
    HFONT font = nullptr;
    bool fontOwned = false;
};

ToolTipState& Tip() {
    static ToolTipState state;
    return state;
}

HFONT TipFont() {
    return Tip().font ? Tip().font : GetDefaultGUIFont();
}

int BlankWidth(HDC dc) {
    SIZE blank{};
    GetTextExtentPoint32(dc, " ", 1, &blank);
    return blank.cx;
}

// Runs from WM_SETTEXT before the window has stored the new text, so the text comes as a
// parameter. It measures with the font `PaintTip` draws with; if the two differed, the text would
// not fit.
void SizeToText(HWND window, const char* text) {
    HDC dc = GetDC(window);
    if (!dc) return;
    HGDIOBJ previous = SelectObject(dc, TipFont());
    SIZE extent{};
    GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
    const int blank = BlankWidth(dc);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    RECT rect{0, 0, extent.cx, extent.cy};
    AdjustWindowRect(&rect, DWORD(GetWindowLong(window, GWL_STYLE)), FALSE);
    // One blank is added on each side and one pixel above and below, matching where `PaintTip`
    // puts the text. With a text of 100 by 13, a blank of 3 and a one-pixel border, the window
    // becomes 108 by 17.
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left + 2 * blank, rect.bottom - rect.top + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintTip(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const bool newShell = IsNewShell();
    HBRUSH background = CreateSolidBrush(newShell ? GetSysColor(COLOR_INFOBK) : RGB(255, 255, 128));
    FillRect(dc, &client, background);
    DeleteObject(background);
    HGDIOBJ previous = SelectObject(dc, TipFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, newShell ? GetSysColor(COLOR_INFOTEXT) : RGB(0, 0, 0));
    char buffer[256] = {};
    const int length = GetWindowText(window, buffer, int(sizeof buffer));
    TextOut(dc, BlankWidth(dc), 1, buffer, length);
    // The old font goes back before the context is released, so that the tip's font is free to be
    // deleted later.
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

} // namespace

void RegisterToolTipClass() {
    WNDCLASS existing{};
    // A second registration of the same class would fail and raise, so an existing class ends the
    // call quietly.
    if (GetClassInfo(WinState().instance, "VTToolTips", &existing)) return;
    WNDCLASS tipClass{};
    tipClass.style = CS_SAVEBITS | CS_HREDRAW;
    tipClass.lpfnWndProc = ToolTipWndProc;
    tipClass.cbWndExtra = kToolTipWindowBytes;
    tipClass.hInstance = WinState().instance;
    tipClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    tipClass.lpszClassName = "VTToolTips";
    if (!RegisterClass(&tipClass)) Failure(-1, 0);
}

HWND ShowToolTipWindow(POINT where, const char* text, const KFontSpec* style) {
    // Tested before the old tip is hidden, so a refused call leaves that tip on the screen.
    if (!IsNewShell() && style) return nullptr;
    HideToolTipWindow();
    ToolTipState& tip = Tip();
    tip.window = CreateWindowEx(0, "VTToolTips", "", WS_POPUP | WS_BORDER, 0, 0, 10, 10, WinState().frameWindow, nullptr,
                                WinState().instance, nullptr);
    if (!tip.window) return nullptr;
    if (!text || !*text) return tip.window;
    // The font must be in place before the text is set, because `SetWindowText` sends WM_SETTEXT
    // at once and `SizeToText` measures with it.
    if (style) tip.fontOwned = MakeNativeFont(*style, tip.font);
    SetWindowText(tip.window, text);

    POINT cursor{};
    GetCursorPos(&cursor);
    const int cursorHeight = GetSystemMetrics(SM_CYCURSOR);
    // With the cursor at (500, 300) and 32 high, (-1, -1) gives (500, 321), since 32 * 2 / 3 is
    // 21.
    POINT at = where;
    if (where.x == -1 && where.y == -1)
        at = {cursor.x, cursor.y + cursorHeight * 2 / 3};
    else if (where.y == -1)
        at = {cursor.x + kCursorOffset, cursor.y};
    else if (where.x == -1)
        at = {cursor.x, cursor.y + kCursorOffset};
    RECT bounds{};
    GetWindowRect(tip.window, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (at.x + width > GetSystemMetrics(SM_CXSCREEN)) at.x = GetSystemMetrics(SM_CXSCREEN) - width;
    // On a screen 768 high, a tip of height 17 at y 761 would end at 778. With a cursor height of
    // 32 it moves up by 49 to 712 and ends at 729.
    if (at.y + height > GetSystemMetrics(SM_CYSCREEN)) at.y -= height + cursorHeight;
    SetWindowPos(tip.window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(tip.window);
    return tip.window;
}

void HideToolTipWindow() {
    ToolTipState& tip = Tip();
    // The frame owns the tip, so Windows may already have destroyed it along with the frame; the
    // handle is checked first.
    if (tip.window && IsWindow(tip.window)) DestroyWindow(tip.window);
    tip.window = nullptr;
    if (tip.font && tip.fontOwned) DeleteObject(tip.font);
    tip.font = nullptr;
    tip.fontOwned = false;
}

LRESULT ToolTipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        if (lParam) SizeToText(window, reinterpret_cast<const char*>(lParam));
        return DefWindowProc(window, message, wParam, lParam);
    case WM_PAINT:
        PaintTip(window);
        return 1;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
