// platform/winapi/Static.cpp: the "STATIC" control (left, centred or right-aligned text, or an
// icon) and the system icons that LoadIcon answers for a null instance.
//
// Before painting, a static asks its parent for colours with WM_CTLCOLORSTATIC and uses the
// brush and text colour it gets.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Controls.h"

#include <cmath>
#include <cstdlib>

namespace winapi::wm {
namespace {

// Holds a static control's font and icon; neither handle is destroyed here. StaticProc allocates
// this record at WM_NCCREATE, keeps its pointer in the window's extra bytes and frees it at
// WM_NCDESTROY, while the messages between read or change it and PaintStatic draws from it.
// RegisterStaticClass reserves those extra bytes, so it has to run before such a window is
// created. Separately, SystemIcon has a picture drawn on an IconCanvas at the first request,
// converts it with MakeSystemIcon and keeps the handle for later calls.
struct StaticData {
    HFONT font = nullptr;
    HICON icon = nullptr;
};

// Null until WM_NCCREATE has stored the pointer and again after WM_NCDESTROY has cleared it, so
// callers must check.
StaticData* StaticDataOf(HWND handle) {
    return reinterpret_cast<StaticData*>(GetWindowLongPtr(handle, 0));
}

void PaintStatic(HWND handle, HDC dc) {
    Window* w = AsWindow(handle);
    StaticData* d = StaticDataOf(handle);
    if (!w || !d) return;
    RECT client;
    GetClientRect(handle, &client);
    HBRUSH brush = AskControlColour(handle, dc, WM_CTLCOLORSTATIC);
    // The parent's handler ran during the colour request and may have destroyed this window. `w`
    // and `d` would then dangle, so the handle is looked up again before they are used.
    if (!AsWindow(handle)) return;
    // The background is filled here because WM_ERASEBKGND paints nothing.
    FillRect(dc, &client, brush);
    DWORD kind = w->style & SS_TYPEMASK;
    if (kind == SS_ICON) {
        if (d->icon) DrawIcon(dc, 0, 0, d->icon);
        return;
    }
    UINT format = DT_WORDBREAK | (kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(d->font));
    SetBkMode(dc, TRANSPARENT);
    // Set after the parent has chosen its colours, so grey wins for a disabled control.
    if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, w->text.c_str(), int(w->text.size()), &client, format);
    // The control's font must not stay selected in a device context that outlives this call.
    SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of the lookup below, which finds no record until this message has made one.
    if (message == WM_NCCREATE) {
        SetWindowLongPtr(handle, 0, reinterpret_cast<intptr_t>(MallocNew<StaticData>()));
        return DefWindowProc(handle, message, wParam, lParam);
    }
    StaticData* d = StaticDataOf(handle);
    // Messages can arrive before WM_NCCREATE or after WM_NCDESTROY; without a record they get the
    // default treatment.
    if (!d) return DefWindowProc(handle, message, wParam, lParam);
    Window* w = AsWindow(handle);
    switch (message) {
    case WM_CREATE:
        // An icon static names its icon, of the creating instance, in its text.
        if (w && (w->style & SS_TYPEMASK) == SS_ICON && !w->text.empty())
            d->icon = LoadIcon(w->instance, w->text.c_str());
        return 0;
    case WM_NCDESTROY:
        // The pointer is cleared before the record is freed, so a message that arrives later finds
        // null instead of freed memory.
        SetWindowLongPtr(handle, 0, 0);
        MallocDelete(d);
        return DefWindowProc(handle, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle, &ps);
        if (dc) PaintStatic(handle, dc);
        EndPaint(handle, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is already erased. PaintStatic fills it, and doing so twice would
        // flicker.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Lets mouse input fall through to the window beneath, as a label takes no clicks.
        return HTTRANSPARENT;
    case WM_SETTEXT: {
        // The default handler stores the new text first; the repaint then shows it.
        LRESULT r = DefWindowProc(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(handle, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // `lParam` carries the sender's wish for an immediate redraw.
        if (lParam) InvalidateRect(handle, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(d->font);
    case STM_SETICON: {
        // The previous icon goes back to the sender and is not destroyed here.
        HICON old = d->icon;
        d->icon = reinterpret_cast<HICON>(wParam);
        InvalidateRect(handle, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(d->icon);
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

// System icons ---------------------------------------------------------------------------------

constexpr int kSystemIconSize = 32;

// A picture being drawn: colours and which pixels are opaque.
struct IconCanvas {
    COLORREF colour[kSystemIconSize][kSystemIconSize] = {};
    // Pixels nobody puts stay false and become the transparent part of the icon.
    bool opaque[kSystemIconSize][kSystemIconSize] = {};

    void Put(int x, int y, COLORREF c) {
        // Clipping here lets Area and Pattern run over the edge without checks of their own.
        if (x < 0 || y < 0 || x >= kSystemIconSize || y >= kSystemIconSize) return;
        colour[y][x] = c;
        opaque[y][x] = true;
    }
    // The right and bottom edges are excluded: Area(14, 7, 18, 11, c) fills x 14 to 17 and y 7 to
    // 10.
    void Area(int l, int t, int r, int b, COLORREF c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, c);
    }
    // A disc with a one-pixel rim.
    void Disc(COLORREF fill, COLORREF rim) {
        for (int y = 0; y < kSystemIconSize; ++y)
            for (int x = 0; x < kSystemIconSize; ++x) {
                // Distances run from the pixel's middle to the centre (16, 16). In column 16, row
                // 2 is about 13.5 away and filled, row 1 about 14.5 and rim, row 0 about 15.5 and
                // left transparent.
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16, d = std::sqrt(dx * dx + dy * dy);
                if (d <= 14.0)
                    Put(x, y, fill);
                else if (d <= 15.0)
                    Put(x, y, rim);
            }
    }
    // Rows of a pattern ('#' set) at (x, y), each cell `scale` pixels square.
    void Pattern(const char* const* rows, int count, int x, int y, int scale, COLORREF c) {
        // `count` gives the rows, while each row ends at its own terminator.
        for (int r = 0; r < count; ++r)
            for (int i = 0; rows[r][i]; ++i)
                if (rows[r][i] == '#')
                    Area(x + i * scale, y + r * scale, x + (i + 1) * scale, y + (r + 1) * scale, c);
    }
};

constexpr COLORREF kIconBlack = RGB(0, 0, 0), kIconWhite = RGB(255, 255, 255), kIconRed = RGB(255, 0, 0),
                   kIconMaroon = RGB(128, 0, 0), kIconBlue = RGB(0, 0, 255), kIconNavy = RGB(0, 0, 128),
                   kIconYellow = RGB(255, 255, 0), kIconGrey = RGB(128, 128, 128);

// The disc goes first, since later pixels replace earlier ones. The strokes run from (9, 9) to
// (22, 22) and from (22, 9) to (9, 22), and `t` widens them sideways.
void DrawStopIcon(IconCanvas& c) {
    c.Disc(kIconRed, kIconMaroon);
    for (int i = 0; i < 14; ++i) // a white cross, three pixels thick
        for (int t = -1; t <= 1; ++t) {
            c.Put(9 + i + t, 9 + i, kIconWhite);
            c.Put(22 - i + t, 9 + i, kIconWhite);
        }
}

void DrawInformationIcon(IconCanvas& c) {
    c.Disc(kIconWhite, kIconNavy);
    // The dot of the "i"; the next three areas are its stem, the serif at the upper left and the
    // foot.
    c.Area(14, 7, 18, 11, kIconBlue);
    c.Area(14, 13, 18, 24, kIconBlue);
    c.Area(12, 13, 14, 15, kIconBlue);
    c.Area(12, 23, 20, 25, kIconBlue);
}

void DrawQuestionIcon(IconCanvas& c) {
    static const char* const kMark[] = {
        ".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#..",
    };
    c.Disc(kIconWhite, kIconNavy);
    // Five by eight cells at scale 2 make a mark of 10 by 16 pixels, covering x 11 to 20 and y 7
    // to 22.
    c.Pattern(kMark, 8, 11, 7, 2, kIconBlue);
}

void DrawWarningIcon(IconCanvas& c) {
    // A triangle with its point at the top, rimmed in black.
    for (int y = 2; y < 30; ++y) {
        // The triangle widens by a pixel on both sides every second row: y = 2 gives half 1 and x
        // 15 to 16, y = 29 gives half 14 and x 2 to 29.
        int half = (y - 2) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) {
            bool rim = x == 16 - half || x == 16 + half - 1 || y == 29;
            c.Put(x, y, rim ? kIconBlack : kIconYellow);
        }
    }
    c.Area(15, 11, 17, 22, kIconBlack);
    c.Area(15, 24, 17, 26, kIconBlack);
}

void DrawApplicationIcon(IconCanvas& c) {
    // Each area paints over the one before, so the order matters: what stays visible of the black
    // is a one-pixel frame.
    c.Area(2, 4, 30, 28, kIconBlack);
    c.Area(3, 5, 29, 27, kIconWhite);
    c.Area(3, 5, 29, 9, kIconNavy);
    c.Area(3, 9, 29, 10, kIconGrey);
}

// Turns a drawn canvas into an icon through two bitmaps, colour and mask. The new icon belongs to
// the caller.
HICON MakeSystemIcon(void (*draw)(IconCanvas&)) {
    auto* canvas = MallocNew<IconCanvas>();
    draw(*canvas);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateBitmap(kSystemIconSize, kSystemIconSize, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(kSystemIconSize, kSystemIconSize, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    for (int y = 0; y < kSystemIconSize; ++y)
        for (int x = 0; x < kSystemIconSize; ++x)
            SetPixel(dc, x, y, canvas->opaque[y][x] ? canvas->colour[y][x] : kIconBlack);
    // Selecting the mask also releases the colour bitmap from the device context. Mask white keeps
    // the background and mask black shows the icon; transparent pixels are black in the colour
    // bitmap so that they add nothing to the background.
    SelectObject(dc, mask);
    for (int y = 0; y < kSystemIconSize; ++y)
        for (int x = 0; x < kSystemIconSize; ++x)
            SetPixel(dc, x, y, canvas->opaque[y][x] ? kIconBlack : kIconWhite);
    // Takes the mask out of the device context before the icon is built and the bitmaps are
    // deleted.
    SelectObject(dc, old);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both source bitmaps can go.
    DeleteObject(colour);
    DeleteObject(mask);
    DeleteDC(dc);
    MallocDelete(canvas);
    return icon;
}

} // namespace

void RegisterStaticClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = StaticProc;
    // Room for the one pointer that StaticDataOf reads at offset 0.
    wc.cbWndExtra = int(sizeof(intptr_t));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "Static";
    RegisterSystemClass(wc);
}

HICON SystemIcon(LPCSTR name) {
    // A real string is no system icon. This must come before the cast below, which takes the
    // pointer's value as the number.
    if (!IS_INTRESOURCE(name)) return nullptr;
    static HICON icons[5] = {};
    static void (*const kDraw[5])(IconCanvas&) = {DrawApplicationIcon, DrawStopIcon, DrawQuestionIcon,
                                                  DrawWarningIcon, DrawInformationIcon};
    auto id = uintptr_t(name);
    // Keeps the index within the five entries; `kDraw` must stay in the order of the numbers, so
    // 32513 gives index 1 and DrawStopIcon.
    if (id < 32512 || id > 32516) return nullptr;
    size_t i = id - 32512;
    // Drawn once and then shared by all callers. One that destroyed the handle would leave a dead
    // icon in the cache.
    if (!icons[i]) icons[i] = MakeSystemIcon(kDraw[i]);
    return icons[i];
}

} // namespace winapi::wm
