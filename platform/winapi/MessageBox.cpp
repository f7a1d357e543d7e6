// platform/winapi/MessageBox.cpp: the message box, a modal dialog of the stand-in's own.
//
// The box holds the type's system icon (when it names one), the text as a static (id 0xFFFF,
// the icon 20) and one "OK" button; it is sized to the text in the default GUI font and
// centred on the screen. Every way of closing it (OK, Enter, Escape, the close command)
// answers IDOK: MB_OK is the one box type the program shows.
#include "platform/winapi/detail/Dialog.h"

#include <algorithm>
#include <cstring>

namespace winapi::dlg {
namespace {

constexpr int kMessageTextId = 0xFFFF;
constexpr int kMessageIconId = 20;
constexpr UINT kIconMask = 0x000000F0;

struct MessageBoxRequest {
    LPCSTR icon = nullptr; // a system icon, or null
};

LPCSTR IconOfType(UINT type) {
    switch (type & kIconMask) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    }
    return nullptr;
}

/// The pixel size of the text in the default GUI font, line by line (CR, LF or CR LF end a line).
SIZE MeasureMessage(const char* text) {
    SIZE total{0, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return total;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const char* line = text;
    for (;;) {
        size_t n = std::strcspn(line, "\r\n");
        SIZE s{0, 0};
        if (n) GetTextExtentPoint32(dc, line, int(n), &s);
        total.cx = std::max(total.cx, s.cx);
        total.cy += tm.tmHeight;
        line += n;
        if (!*line) break;
        if (line[0] == '\r' && line[1] == '\n') ++line;
        ++line;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return total;
}

INT_PTR MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const MessageBoxRequest*>(lParam);
        if (request && request->icon)
            SendDlgItemMessage(dialog, kMessageIconId, STM_SETICON,
                               reinterpret_cast<WPARAM>(LoadIcon(nullptr, request->icon)), 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

} // namespace
} // namespace winapi::dlg

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace winapi::dlg;
    if (!text) text = "";
    if (!caption) caption = "Error";
    MessageBoxRequest request;
    request.icon = IconOfType(type);

    // Layout in dialog units (2 pixels each with the system font's base units, rounded up).
    SIZE textSize = MeasureMessage(text);
    int textCx = int((textSize.cx + 1) / 2) + 2, textCy = int((textSize.cy + 1) / 2);
    int iconCx = request.icon ? 16 : 0;
    int margin = 7, gap = request.icon ? 7 : 0;
    int buttonCx = 40, buttonCy = 14;
    int bodyCy = std::max(textCy, request.icon ? 16 : 0);
    int cx = std::max(margin * 2 + iconCx + gap + textCx, margin * 2 + buttonCx);
    int cy = margin + bodyCy + margin + buttonCy + margin;
    RECT frame{0, 0, cx * 2, cy * 2};
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    int x = (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 4 - frame.left / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 4 - frame.top / 2;

    TemplateWriter t(kStyle, x, y, cx, cy, caption);
    if (request.icon)
        t.Item(WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, 16, 16, kMessageIconId, kStaticOrdinal, "");
    t.Item(WS_CHILD | WS_VISIBLE | SS_LEFT, margin + iconCx + gap, margin + (bodyCy - textCy) / 2, textCx,
           textCy, kMessageTextId, kStaticOrdinal, text);
    t.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, (cx - buttonCx) / 2,
           cy - margin - buttonCy, buttonCx, buttonCy, IDOK, kButtonOrdinal, "OK");
    INT_PTR result =
        DialogBoxIndirectParam(nullptr, t.Get(), owner, MessageBoxProc, reinterpret_cast<LPARAM>(&request));
    return result == -1 ? 0 : int(result);
}
