// platform/winapi/TrackBar.cpp: the track bar ("msctls_trackbar32"), in the classic look.
//
// A sunken channel with a raised thumb and tick marks at both ends (or at every value with
// TBS_AUTOTICKS when they fit); TBS_VERT stands it up with the minimum at the top. Limits and
// position are 32-bit. Dragging the thumb sends TB_THUMBTRACK on each move that changes the
// position and TB_THUMBPOSITION on release; a press beside the thumb pages towards the point,
// again after kFirstRepeat and then every kNextRepeat while held; the arrows move a line, Page
// Up and Page Down a page, Home and End to the limits. Every press and every key ends with
// TB_ENDTRACK. The parent gets WM_HSCROLL (WM_VSCROLL when vertical) from the control, the
// position in the high word for TB_THUMBTRACK and TB_THUMBPOSITION; the position is set first.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Controls.h"

#include <algorithm>

namespace winapi::wm {
namespace tb {
namespace {

constexpr UINT kFirstRepeat = 400, kNextRepeat = 50;
constexpr uintptr_t kPageTimer = 0x7B01;
constexpr int kMargin = 8;     // from each end of the control to the thumb's travel
constexpr int kThumbAlong = 11; // the thumb's size along the channel
constexpr int kTickLength = 3;

enum class Press { None, Thumb, PageUp, PageDown };

struct TrackBarData {
    int32_t min = 0, max = 100, pos = 0;
    int32_t line = 1;
    int32_t page = 0; // 0: a fifth of the range
    bool focus = false;
    Press press = Press::None;
    int grab = 0;          // where the thumb was taken, from its start along the channel
    POINT cursor{};        // the pointer while paging, client coordinates
    UINT lastKey = 0;      // a key that moved the thumb and still owes TB_ENDTRACK
};

TrackBarData* TrackBarDataOf(HWND handle) {
    return reinterpret_cast<TrackBarData*>(GetWindowLongPtr(handle, 0));
}

bool IsVertical(HWND handle) {
    return (DWORD(GetWindowLongPtr(handle, GWL_STYLE)) & TBS_VERT) != 0;
}

int32_t PageOf(const TrackBarData& d) {
    if (d.page > 0) return d.page;
    return int32_t(std::max<int64_t>(1, (int64_t(d.max) - d.min) / 5));
}

int32_t Clamped(const TrackBarData& d, int64_t position) {
    return int32_t(std::clamp<int64_t>(position, d.min, std::max(d.min, d.max)));
}

// Where the parts lie, along and across the channel, in client coordinates.
struct Layout {
    bool vertical;
    int length = 0;      // the client's extent along the channel
    int travel = 0;      // how far the thumb's start can move
    int thumbStart = 0;  // along
    int across0 = 0, across1 = 0; // the thumb across
};

Layout Measure(HWND handle, const TrackBarData& d) {
    RECT c;
    GetClientRect(handle, &c);
    Layout l{IsVertical(handle)};
    l.length = l.vertical ? c.bottom : c.right;
    int breadth = l.vertical ? c.right : c.bottom;
    l.travel = std::max(0, l.length - 2 * kMargin - kThumbAlong);
    int64_t range = int64_t(d.max) - d.min;
    int64_t offset = range > 0 ? (int64_t(Clamped(d, d.pos)) - d.min) * l.travel / range : 0;
    l.thumbStart = kMargin + int(offset);
    int thumbAcross = std::clamp(breadth - 2 * kTickLength - 6, 6, 20);
    l.across0 = std::max(2, (breadth - thumbAcross - kTickLength - 2) / 2);
    l.across1 = l.across0 + thumbAcross;
    return l;
}

// A box given along and across the channel.
Box Oriented(const Layout& l, int along0, int along1, int across0, int across1) {
    return l.vertical ? Box{across0, along0, across1, along1} : Box{along0, across0, along1, across1};
}

// The value at a thumb start along the channel (nearest, inside the limits).
int32_t PositionAt(const TrackBarData& d, const Layout& l, int thumbStart) {
    int64_t range = int64_t(d.max) - d.min;
    if (l.travel <= 0 || range <= 0) return d.min;
    int64_t at = std::clamp(thumbStart - kMargin, 0, l.travel);
    return Clamped(d, d.min + (at * range + l.travel / 2) / l.travel);
}

void Paint(HWND handle, HDC dc) {
    Window* w = AsWindow(handle);
    TrackBarData* d = TrackBarDataOf(handle);
    if (!w || !d) return;
    RECT client;
    GetClientRect(handle, &client);
    HBRUSH brush = AskControlColour(handle, dc, WM_CTLCOLORSTATIC);
    if (!AsWindow(handle)) return;
    FillRect(dc, &client, brush);
    const Layout l = Measure(handle, *d);
    const int middle = (l.across0 + l.across1) / 2;
    // The channel: a sunken groove along the thumb's whole travel.
    Box channel = Oriented(l, kMargin, l.length - kMargin, middle - 2, middle + 2);
    FillSysBox(dc, channel, COLOR_WINDOW);
    DrawSunkenRings(dc, channel);
    // Ticks below (right of) the thumb: the ends, or every value when they fit.
    DWORD style = w->style;
    if (!(style & TBS_NOTICKS)) {
        int64_t range = int64_t(d->max) - d->min;
        auto tick = [&](int64_t value) {
            int along = kMargin + kThumbAlong / 2 +
                        (range > 0 ? int((value - d->min) * l.travel / range) : 0);
            FillSysBox(dc, Oriented(l, along, along + 1, l.across1 + 2, l.across1 + 2 + kTickLength),
                       COLOR_BTNTEXT);
        };
        if ((style & TBS_AUTOTICKS) && range > 0 && range <= l.travel / 3) {
            for (int64_t v = d->min; v <= d->max; ++v) tick(v);
        } else {
            tick(d->min);
            tick(d->max);
        }
    }
    // The thumb, raised; held while dragged.
    Box thumb = Oriented(l, l.thumbStart, l.thumbStart + kThumbAlong, l.across0, l.across1);
    DrawRaisedBox(dc, thumb, false);
    if (style & WS_DISABLED) {
        Box inner{thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2};
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left + (y & 1); x < inner.right; x += 2)
                FillSysBox(dc, {x, y, x + 1, y + 1}, COLOR_BTNHIGHLIGHT);
    }
    if (d->focus) DrawFocusRect(dc, &client);
}

void Changed(HWND handle) {
    InvalidateRect(handle, nullptr, TRUE);
}

void Notify(HWND handle, WORD code, int32_t position) {
    HWND parent = GetParent(handle);
    if (!parent) return;
    bool carriesPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessage(parent, IsVertical(handle) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(code, carriesPosition ? WORD(position) : 0), reinterpret_cast<LPARAM>(handle));
}

// Moves the thumb by user input and tells the parent; false when the control went away.
bool MoveBy(HWND handle, TrackBarData* d, WORD code, int64_t to) {
    int32_t position = Clamped(*d, to);
    if (position != d->pos) {
        d->pos = position;
        Changed(handle);
    }
    Notify(handle, code, position);
    return IsWindow(handle) && TrackBarDataOf(handle) == d;
}

// One page towards the held point, while the thumb has not reached it and can still move;
// false when the control went away.
bool PageTowardsCursor(HWND handle, TrackBarData* d) {
    Layout l = Measure(handle, *d);
    int along = l.vertical ? d->cursor.y : d->cursor.x;
    bool before = along < l.thumbStart, after = along >= l.thumbStart + kThumbAlong;
    if (d->press == Press::PageUp && before && d->pos > d->min)
        return MoveBy(handle, d, TB_PAGEUP, int64_t(d->pos) - PageOf(*d));
    if (d->press == Press::PageDown && after && d->pos < d->max)
        return MoveBy(handle, d, TB_PAGEDOWN, int64_t(d->pos) + PageOf(*d));
    return true;
}

void EndPress(HWND handle, TrackBarData* d, bool release) {
    Press was = d->press;
    d->press = Press::None;
    KillTimer(handle, kPageTimer);
    if (release && GetCapture() == handle) ReleaseCapture();
    if (was == Press::Thumb) {
        Changed(handle);
        Notify(handle, TB_THUMBPOSITION, d->pos);
        if (!IsWindow(handle)) return;
    }
    if (was != Press::None) Notify(handle, TB_ENDTRACK, 0);
}

// The code and the new position of a key; false for other keys.
bool KeyMove(const TrackBarData& d, WPARAM key, WORD& code, int64_t& to) {
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        code = TB_LINEUP;
        to = int64_t(d.pos) - d.line;
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        code = TB_LINEDOWN;
        to = int64_t(d.pos) + d.line;
        return true;
    case VK_PRIOR:
        code = TB_PAGEUP;
        to = int64_t(d.pos) - PageOf(d);
        return true;
    case VK_NEXT:
        code = TB_PAGEDOWN;
        to = int64_t(d.pos) + PageOf(d);
        return true;
    case VK_HOME:
        code = TB_TOP;
        to = d.min;
        return true;
    case VK_END:
        code = TB_BOTTOM;
        to = d.max;
        return true;
    }
    return false;
}

void SetLimits(HWND handle, TrackBarData* d, int32_t min, int32_t max, bool redraw) {
    d->min = min;
    d->max = max;
    d->pos = Clamped(*d, d->pos);
    if (redraw) Changed(handle);
}

LRESULT TrackBarProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtr(handle, 0, reinterpret_cast<intptr_t>(MallocNew<TrackBarData>()));
        return DefWindowProc(handle, message, wParam, lParam);
    }
    TrackBarData* d = TrackBarDataOf(handle);
    if (!d) return DefWindowProc(handle, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtr(handle, 0, 0);
        MallocDelete(d);
        return DefWindowProc(handle, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle, &ps);
        if (dc) Paint(handle, dc);
        EndPaint(handle, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        d->focus = message == WM_SETFOCUS;
        Changed(handle);
        return 0;
    case WM_ENABLE:
        Changed(handle);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != handle) SetFocus(handle);
        if (!IsWindow(handle) || TrackBarDataOf(handle) != d || d->press != Press::None) return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Layout l = Measure(handle, *d);
        int along = l.vertical ? p.y : p.x;
        SetCapture(handle);
        if (along >= l.thumbStart && along < l.thumbStart + kThumbAlong) {
            d->press = Press::Thumb;
            d->grab = along - l.thumbStart;
            Changed(handle);
            return 0;
        }
        d->press = along < l.thumbStart ? Press::PageUp : Press::PageDown;
        d->cursor = p;
        if (!PageTowardsCursor(handle, d)) return 0;
        SetTimer(handle, kPageTimer, kFirstRepeat, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->press == Press::Thumb) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            Layout l = Measure(handle, *d);
            int32_t position = PositionAt(*d, l, (l.vertical ? p.y : p.x) - d->grab);
            if (position != d->pos) {
                d->pos = position;
                Changed(handle);
                Notify(handle, TB_THUMBTRACK, position);
            }
        } else if (d->press != Press::None) {
            d->cursor = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        }
        return 0;
    case WM_TIMER:
        if (wParam == kPageTimer) {
            if (d->press == Press::PageUp || d->press == Press::PageDown) {
                if (!PageTowardsCursor(handle, d)) return 0;
                SetTimer(handle, kPageTimer, kNextRepeat, nullptr);
            } else {
                KillTimer(handle, kPageTimer);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (d->press != Press::None) EndPress(handle, d, true);
        return 0;
    case WM_CAPTURECHANGED:
        if (d->press != Press::None) EndPress(handle, d, false);
        return 0;
    case WM_KEYDOWN: {
        WORD code = 0;
        int64_t to = 0;
        if (!KeyMove(*d, wParam, code, to)) break;
        d->lastKey = UINT(wParam);
        MoveBy(handle, d, code, to);
        return 0;
    }
    case WM_KEYUP:
        if (d->lastKey && UINT(wParam) == d->lastKey) {
            d->lastKey = 0;
            Notify(handle, TB_ENDTRACK, 0);
            return 0;
        }
        break;
    case TBM_GETPOS:
        return d->pos;
    case TBM_GETRANGEMIN:
        return d->min;
    case TBM_GETRANGEMAX:
        return d->max;
    case TBM_SETPOS:
        d->pos = Clamped(*d, int32_t(lParam));
        if (wParam) Changed(handle);
        return 0;
    case TBM_SETRANGE:
        SetLimits(handle, d, LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)), wParam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        SetLimits(handle, d, int32_t(lParam), d->max, wParam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        SetLimits(handle, d, d->min, int32_t(lParam), wParam != 0);
        return 0;
    case TBM_GETPAGESIZE:
        return PageOf(*d);
    case TBM_SETPAGESIZE: {
        int32_t old = PageOf(*d);
        d->page = int32_t(lParam);
        return old;
    }
    case TBM_GETLINESIZE:
        return d->line;
    case TBM_SETLINESIZE: {
        int32_t old = d->line;
        d->line = int32_t(lParam);
        return old;
    }
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

} // namespace
} // namespace tb

void RegisterTrackBarClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = tb::TrackBarProc;
    wc.cbWndExtra = int(sizeof(intptr_t));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = TRACKBAR_CLASS;
    RegisterSystemClass(wc);
}

} // namespace winapi::wm
