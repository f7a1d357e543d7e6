// platform/winapi/UpDown.cpp: the up-down control ("msctls_updown32"), in the classic look.
//
// Two raised arrow buttons, stacked (or side by side with UDS_HORZ). Its limits and position
// are 16-bit; the limits start at 100 (minimum) and 0 (maximum), so the up arrow counts down
// until a range is set. The up (right) arrow moves towards the maximum, the other towards the
// minimum, stopping at the limits (wrapping round with UDS_WRAP); a held arrow steps again after
// kFirstRepeat and then every kNextRepeat while the pointer stays on it. Each step that moves
// the position sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the new
// position to the parent; the release sends SB_ENDSCROLL. With UDS_ARROWKEYS the up and down
// keys step too.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Controls.h"

#include <algorithm>

namespace winapi::wm {
namespace ud {
namespace {

constexpr UINT kFirstRepeat = 400, kNextRepeat = 50;
constexpr uintptr_t kRepeatTimer = 0x7D01;

enum class Arrow { None, Up, Down };

struct UpDownData {
    short lower = 100, upper = 0; // minimum and maximum as set
    short pos = 0;
    Arrow held = Arrow::None;   // the arrow the button went down on
    bool shownDown = false;     // it is drawn pushed (the pointer is on it)
    bool keyStep = false;       // a key stepped and owes SB_ENDSCROLL
};

UpDownData* UpDownDataOf(HWND handle) {
    return reinterpret_cast<UpDownData*>(GetWindowLongPtr(handle, 0));
}

bool IsHorizontal(HWND handle) {
    return (DWORD(GetWindowLongPtr(handle, GWL_STYLE)) & UDS_HORZ) != 0;
}

short Clamped(const UpDownData& d, int position) {
    return short(std::clamp(position, int(std::min(d.lower, d.upper)), int(std::max(d.lower, d.upper))));
}

// The arrow under a client point.
Arrow ArrowAt(HWND handle, POINT p) {
    RECT c;
    GetClientRect(handle, &c);
    if (p.x < 0 || p.y < 0 || p.x >= c.right || p.y >= c.bottom) return Arrow::None;
    if (IsHorizontal(handle)) return p.x < c.right / 2 ? Arrow::Down : Arrow::Up;
    return p.y < c.bottom / 2 ? Arrow::Up : Arrow::Down;
}

void Changed(HWND handle) {
    InvalidateRect(handle, nullptr, FALSE);
}

void Notify(HWND handle, WORD code, short position) {
    HWND parent = GetParent(handle);
    if (!parent) return;
    SendMessage(parent, IsHorizontal(handle) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, WORD(position)),
                reinterpret_cast<LPARAM>(handle));
}

// One step of an arrow; false when the control went away.
bool Step(HWND handle, UpDownData* d, Arrow arrow) {
    int towardsUpper = d->upper >= d->lower ? 1 : -1;
    int to = d->pos + (arrow == Arrow::Up ? towardsUpper : -towardsUpper);
    int low = std::min(d->lower, d->upper), high = std::max(d->lower, d->upper);
    if (to < low || to > high) {
        if (!(GetWindowLongPtr(handle, GWL_STYLE) & UDS_WRAP)) return true;
        to = to < low ? high : low;
    }
    if (to == d->pos) return true;
    d->pos = short(to);
    Notify(handle, SB_THUMBPOSITION, d->pos);
    return IsWindow(handle) && UpDownDataOf(handle) == d;
}

void Paint(HWND handle, HDC dc) {
    UpDownData* d = UpDownDataOf(handle);
    if (!d) return;
    RECT c;
    GetClientRect(handle, &c);
    bool horizontal = IsHorizontal(handle);
    bool enabled = IsWindowEnabled(handle) != FALSE;
    Box halves[2];
    if (horizontal) {
        halves[0] = {0, 0, c.right / 2, c.bottom};        // left: towards the minimum
        halves[1] = {c.right / 2, 0, c.right, c.bottom}; // right: towards the maximum
    } else {
        halves[0] = {0, c.bottom / 2, c.right, c.bottom}; // down
        halves[1] = {0, 0, c.right, c.bottom / 2};        // up
    }
    for (int i = 0; i < 2; ++i) {
        Arrow arrow = i == 0 ? Arrow::Down : Arrow::Up;
        bool down = d->shownDown && d->held == arrow;
        DrawRaisedBox(dc, halves[i], down);
        Box glyph = halves[i];
        if (down) glyph = {glyph.left + 1, glyph.top + 1, glyph.right + 1, glyph.bottom + 1};
        int direction = horizontal ? (i == 0 ? 2 : 3) : (i == 0 ? 1 : 0);
        if (!enabled) {
            DrawArrowHead(dc, {glyph.left + 1, glyph.top + 1, glyph.right + 1, glyph.bottom + 1}, direction,
                          COLOR_BTNHIGHLIGHT);
            DrawArrowHead(dc, glyph, direction, COLOR_BTNSHADOW);
        } else {
            DrawArrowHead(dc, glyph, direction, COLOR_BTNTEXT);
        }
    }
}

void EndHold(HWND handle, UpDownData* d, bool release) {
    if (d->held == Arrow::None) return;
    d->held = Arrow::None;
    d->shownDown = false;
    KillTimer(handle, kRepeatTimer);
    if (release && GetCapture() == handle) ReleaseCapture();
    Changed(handle);
    Notify(handle, SB_ENDSCROLL, d->pos);
}

LRESULT UpDownProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtr(handle, 0, reinterpret_cast<intptr_t>(MallocNew<UpDownData>()));
        return DefWindowProc(handle, message, wParam, lParam);
    }
    UpDownData* d = UpDownDataOf(handle);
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
    case WM_ENABLE:
        Changed(handle);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (d->held != Arrow::None) return 0;
        Arrow arrow = ArrowAt(handle, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (arrow == Arrow::None) return 0;
        SetCapture(handle);
        d->held = arrow;
        d->shownDown = true;
        Changed(handle);
        if (!Step(handle, d, arrow)) return 0;
        SetTimer(handle, kRepeatTimer, kFirstRepeat, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->held != Arrow::None) {
            bool on = ArrowAt(handle, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == d->held;
            if (on != d->shownDown) {
                d->shownDown = on;
                Changed(handle);
            }
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            if (d->held == Arrow::None) {
                KillTimer(handle, kRepeatTimer);
                return 0;
            }
            if (d->shownDown && !Step(handle, d, d->held)) return 0;
            SetTimer(handle, kRepeatTimer, kNextRepeat, nullptr);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        EndHold(handle, d, true);
        return 0;
    case WM_CAPTURECHANGED:
        EndHold(handle, d, false);
        return 0;
    case WM_GETDLGCODE:
        return (GetWindowLongPtr(handle, GWL_STYLE) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
    case WM_KEYDOWN:
        if ((GetWindowLongPtr(handle, GWL_STYLE) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
            d->keyStep = true;
            Step(handle, d, wParam == VK_UP ? Arrow::Up : Arrow::Down);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (d->keyStep && (wParam == VK_UP || wParam == VK_DOWN)) {
            d->keyStep = false;
            Notify(handle, SB_ENDSCROLL, d->pos);
            return 0;
        }
        break;
    case UDM_GETPOS:
        return LRESULT(DWORD(WORD(d->pos))); // no error: the position is the control's own
    case UDM_SETPOS: {
        short old = d->pos;
        d->pos = Clamped(*d, short(LOWORD(DWORD(lParam))));
        return LRESULT(DWORD(WORD(old)));
    }
    case UDM_SETRANGE:
        d->upper = short(LOWORD(DWORD(lParam)));
        d->lower = short(HIWORD(DWORD(lParam)));
        d->pos = Clamped(*d, d->pos);
        return 0;
    case UDM_GETRANGE:
        return LRESULT(DWORD(WORD(d->upper)) | (DWORD(WORD(d->lower)) << 16));
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

} // namespace
} // namespace ud

void RegisterUpDownClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ud::UpDownProc;
    wc.cbWndExtra = int(sizeof(intptr_t));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = UPDOWN_CLASS;
    RegisterSystemClass(wc);
}

} // namespace winapi::wm
