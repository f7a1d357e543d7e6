// platform/winapi/ScrollBar.cpp: scroll bars, as "SCROLLBAR" controls and as the window scroll
// bars of WS_VSCROLL and WS_HSCROLL, and the classic drawing helpers the controls share.
//
// A bar is two arrows with the page areas and the thumb between them. A press on an arrow or a
// page area sends its code at once, again after kFirstRepeat and then every kNextRepeat while
// the button is held on that part; a press on the thumb drags it (SB_THUMBTRACK on each move,
// SB_THUMBPOSITION on release). Every press ends with SB_ENDSCROLL.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Controls.h"
#include "platform/winapi/detail/NonClient.h"

#include <algorithm>
#include <strings.h>

namespace winapi::wm {

// `colour` is a COLOR_* index. The right and bottom edges are exclusive, and an empty box draws
// nothing, so callers may pass stretches that have shrunk to zero. The system owns the brush, so
// it is not deleted here.
void FillSysBox(HDC dc, const Box& b, int colour) {
    if (b.IsEmpty()) return;
    RECT r{b.left, b.top, b.right, b.bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// Draws a ring one pixel wide. The top and left lines stop one pixel short, which leaves the top
// right and bottom left corners to the `bottomRight` colour.
void RingSysBox(HDC dc, const Box& b, int topLeft, int bottomRight) {
    if (b.IsEmpty()) return;
    FillSysBox(dc, {b.left, b.top, b.right - 1, b.top + 1}, topLeft);
    FillSysBox(dc, {b.left, b.top, b.left + 1, b.bottom - 1}, topLeft);
    FillSysBox(dc, {b.left, b.bottom - 1, b.right, b.bottom}, bottomRight);
    FillSysBox(dc, {b.right - 1, b.top, b.right, b.bottom}, bottomRight);
}

// The raised look is two nested rings, the second one pixel further in. The pressed look is a
// single shadow ring all round.
void DrawRaisedBox(HDC dc, const Box& b, bool pressed) {
    FillSysBox(dc, b, COLOR_BTNFACE);
    if (pressed) {
        RingSysBox(dc, b, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        return;
    }
    RingSysBox(dc, b, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    RingSysBox(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

void DrawSunkenRings(HDC dc, const Box& b) {
    RingSysBox(dc, b, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    RingSysBox(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// Directions are 0 up, 1 down, 2 left and anything else right. The head is built from four
// one-pixel strips around the box's centre: in a box from 0 to 16 the up arrow runs from one pixel
// at (8, 6) to seven pixels, x 5 to 11, at y 9.
void DrawArrowHead(HDC dc, const Box& b, int direction, int colour) {
    const int rows = 4; // widths 7, 5, 3, 1
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    for (int i = 0; i < rows; ++i) {
        int half = rows - 1 - i; // the row nearest the point is narrowest
        switch (direction) {
        case 0: // up: the point at the top
            FillSysBox(dc, {cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, colour);
            break;
        case 1:
            FillSysBox(dc, {cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, colour);
            break;
        case 2:
            FillSysBox(dc, {cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, colour);
            break;
        default:
            FillSysBox(dc, {cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, colour);
            break;
        }
    }
}

HFONT ControlFont(HFONT chosen) {
    return chosen ? chosen : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Sends the WM_CTLCOLOR* message to the parent, or to the default procedure when there is no
// parent, and takes the answer as the background brush. The parent's handler may destroy the
// control, so callers check the handle again before they draw.
HBRUSH AskControlColour(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT r =
        parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
               : DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control));
    auto brush = reinterpret_cast<HBRUSH>(r);
    // A null answer falls back to a system brush, so the caller has something to fill with.
    return brush ? brush
                 : GetSysColorBrush(message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_BTNFACE);
}

void RegisterControlClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
    RegisterTrackBarClass();
    RegisterUpDownClass();
}

namespace {

// Both are in milliseconds, as SetTimer takes them.
constexpr uint64_t kFirstRepeat = 400, kNextRepeat = 50;
// The timer is set on the scrolled window itself, so this id must differ from the ids that window
// uses for its own timers: setting the same id again replaces the timer.
constexpr uintptr_t kScrollRepeatTimer = 0x5C12;

// The setters below keep min <= max, page no larger than the number of positions, and pos between
// min and ScrollMaxPos. A page of 0 means that no page size is set.
struct ScrollBarState {
    int min = 0, max = 0;
    UINT page = 0;
    // trackPos is where the thumb is being dragged and has meaning only during a drag. Tracking
    // does not write pos; the window that gets the messages has to set it.
    int pos = 0, trackPos = 0;
    UINT disabled = 0; // ESB_DISABLE_* bits
};

// One set per window, found by comparing the window pointer. AllScrollBars holds it until
// ForgetScrollBars frees it.
struct ScrollBarSet {
    Window* window = nullptr;
    ScrollBarState bars[3]; // SB_HORZ, SB_VERT, SB_CTL
    bool control = false;   // made by the scroll bar procedure: a control of a class built on it
};

// One pressed part while a bar is tracked: the drawing shows it sunk (or the thumb where it is
// being dragged).
struct ScrollPress {
    Window* window = nullptr;
    int bar = -1;
    // Goes back to kPartNone while the cursor is off the pressed arrow or page area, so that the
    // part is drawn unpressed until the cursor returns.
    int part = 0;
};

// The list holds pointers, so a ScrollBarState* stays valid when the list grows; only
// ForgetScrollBars ends its life. The list itself is not destroyed at exit.
Vector<ScrollBarSet*>& AllScrollBars() {
    static Vector<ScrollBarSet*>* bars = MallocNew<Vector<ScrollBarSet*>>();
    return *bars;
}

ScrollPress& TheScrollPress() {
    static ScrollPress p;
    return p;
}

// A "SCROLLBAR" control, or a window of a class built on it (its procedure created the window).
bool IsScrollBarControl(const Window* w) {
    // The class is registered as "ScrollBar", hence the comparison without regard to case.
    if (w->cls && w->cls->system && strcasecmp(w->cls->name.c_str(), "SCROLLBAR") == 0) return true;
    for (const ScrollBarSet* b : AllScrollBars())
        if (b->window == w) return b->control;
    return false;
}

// The scroll bar procedure keeps the state of every window it creates, as Windows keeps it in
// the window's bytes: classes that copy "SCROLLBAR" are scroll bar controls too.
void MarkScrollBarControl(Window* w) {
    // A set that already exists is only flagged. Lookups stop at the first match, so a second set
    // for the same window would not be found.
    for (ScrollBarSet* b : AllScrollBars())
        if (b->window == w) {
            b->control = true;
            return;
        }
    auto* b = MallocNew<ScrollBarSet>();
    b->window = w;
    for (int i = SB_HORZ; i <= SB_VERT; ++i) b->bars[i].max = 100;
    b->control = true;
    AllScrollBars().push_back(b);
}

// The state of a bar; null when the window has no such bar.
ScrollBarState* ScrollStateOf(HWND handle, int bar, bool create = true) {
    // With `create` set, the first question about a window makes its set, so even a getter called
    // before any setter finds the default range.
    Window* w = AsWindow(handle);
    if (!w || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    // Other windows have no SB_CTL bar, although their set has room for one.
    if (bar == SB_CTL && !IsScrollBarControl(w)) return nullptr;
    for (ScrollBarSet* b : AllScrollBars())
        if (b->window == w) return &b->bars[bar];
    if (!create) return nullptr;
    auto* b = MallocNew<ScrollBarSet>();
    b->window = w;
    // A window's own bars start with the range 0 to 100, a control with 0 to 0.
    for (int i = SB_HORZ; i <= SB_VERT; ++i) b->bars[i].max = 100;
    AllScrollBars().push_back(b);
    return &b->bars[bar];
}

// The last position at which a full page still fits: with the range 0 to 100 and a page of 10 it
// is 91. A page of 0 or 1 leaves max reachable. The result is not below min, which std::clamp
// needs in ClampScrollPos.
int ScrollMaxPos(const ScrollBarState& s) {
    return std::max(s.min, s.max - std::max(int(s.page) - 1, 0));
}

void ClampScrollPos(ScrollBarState& s) {
    s.pos = std::clamp(s.pos, s.min, ScrollMaxPos(s));
}

bool IsVerticalBar(const Window* w, int bar) {
    return bar == SB_VERT || (bar == SB_CTL && (w->style & SBS_VERT));
}

// The parts along the bar.
enum ScrollPart { kPartNone, kPartLineUp, kPartPageUp, kPartThumb, kPartPageDown, kPartLineDown };

// Coordinates are those of the box that was measured: client or window coordinates for drawing,
// screen coordinates for tracking. `end` is exclusive.
struct ScrollGeometry {
    bool vertical;
    Box box;             // the bar
    int start, end;      // along the bar
    int arrow;           // the length of each arrow
    int thumbStart = 0;  // along the bar
    int thumbLength = 0; // 0: no thumb
};

// Computes the layout that drawing and hit testing share, so that a press lands on what is shown.
// For a bar 200 long and 16 wide, range 0 to 100, page 10 and position 50, the arrows take 16
// each, the track is 168, the thumb is 168 * 10 / 101 = 16 long, and it starts at 16 + 50 * 152 /
// 91 = 99.
ScrollGeometry MeasureScrollBar(const Box& box, bool vertical, const ScrollBarState& s, int shownPos) {
    ScrollGeometry g{vertical, box, vertical ? box.top : box.left, vertical ? box.bottom : box.right, 0};
    int across = vertical ? box.right - box.left : box.bottom - box.top;
    int length = g.end - g.start;
    // Arrows are square until the bar gets too short for two of them; then each takes half. A bar
    // 16 wide and 20 long has arrows of 10 and no track.
    g.arrow = std::min(across, length / 2);
    int track = length - 2 * g.arrow;
    int range = s.max - s.min;
    // With nothing to scroll, both arrows disabled or too little track, the thumb length stays 0,
    // which the other functions read as no thumb.
    if (range <= 0 || (s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || track < 8) return g;
    // Without a page size the thumb is square. The 64-bit product keeps large ranges from
    // overflowing.
    int thumb = s.page ? int(int64_t(track) * s.page / (int64_t(range) + 1)) : across;
    thumb = std::clamp(thumb, std::min(8, track), track);
    int span = ScrollMaxPos(s) - s.min;
    // The shown position may be a trackPos from before the range changed, so it is clamped again
    // here.
    int offset =
        span > 0 ? int(int64_t(std::clamp(shownPos, s.min, ScrollMaxPos(s)) - s.min) * (track - thumb) / span)
                 : 0;
    g.thumbStart = g.start + g.arrow + offset;
    g.thumbLength = thumb;
    return g;
}

// Tests run from the start of the bar to its end, and each part excludes its end: a thumb at 99
// with length 16 covers 99 to 114, and 115 is already the page area after it. Without a thumb the
// whole track counts as no part.
ScrollPart ScrollPartAt(const ScrollGeometry& g, POINT p) {
    if (!Contains(g.box, p)) return kPartNone;
    int a = g.vertical ? p.y : p.x;
    if (a < g.start + g.arrow) return kPartLineUp;
    if (a >= g.end - g.arrow) return kPartLineDown;
    if (g.thumbLength == 0) return kPartNone;
    if (a < g.thumbStart) return kPartPageUp;
    if (a < g.thumbStart + g.thumbLength) return kPartThumb;
    return kPartPageDown;
}

// The box of a stretch along the bar.
Box AlongBar(const ScrollGeometry& g, int from, int to) {
    return g.vertical ? Box{g.box.left, from, g.box.right, to} : Box{from, g.box.top, to, g.box.bottom};
}

// Paints the whole bar from its measured layout: both arrows, then the track with `pageBrush`,
// then the pressed page area and the thumb on top.
void DrawScrollBarParts(HDC dc, const ScrollGeometry& g, const ScrollBarState& s, int pressed,
                        HBRUSH pageBrush) {
    if (g.box.IsEmpty()) return;
    bool allOff = (s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || s.max <= s.min;
    Box first = AlongBar(g, g.start, g.start + g.arrow), last = AlongBar(g, g.end - g.arrow, g.end);
    const Box arrows[2] = {first, last};
    for (int i = 0; i < 2; ++i) {
        bool down = pressed == (i == 0 ? kPartLineUp : kPartLineDown);
        bool off = allOff || (s.disabled & (i == 0 ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN));
        DrawRaisedBox(dc, arrows[i], down);
        Box glyph = arrows[i];
        // The arrow head moves one pixel right and down with the sunk button.
        if (down) glyph = {glyph.left + 1, glyph.top + 1, glyph.right + 1, glyph.bottom + 1};
        // Gives 0 and 1 (up, down) for a vertical bar and 2 and 3 (left, right) for a horizontal
        // one.
        int direction = g.vertical ? i : 2 + i;
        if (off) {
            // The disabled look is a highlight copy one pixel off with the shadow copy over it. In
            // the other order the highlight would cover the shadow.
            DrawArrowHead(dc, {glyph.left + 1, glyph.top + 1, glyph.right + 1, glyph.bottom + 1}, direction,
                          COLOR_BTNHIGHLIGHT);
            DrawArrowHead(dc, glyph, direction, COLOR_BTNSHADOW);
        } else {
            DrawArrowHead(dc, glyph, direction, COLOR_BTNTEXT);
        }
    }
    Box track = AlongBar(g, g.start + g.arrow, g.end - g.arrow);
    if (track.IsEmpty()) return;
    RECT r{track.left, track.top, track.right, track.bottom};
    FillRect(dc, &r, pageBrush);
    if (g.thumbLength == 0) return;
    if (pressed == kPartPageUp)
        FillSysBox(dc, AlongBar(g, g.start + g.arrow, g.thumbStart), COLOR_3DDKSHADOW);
    if (pressed == kPartPageDown)
        FillSysBox(dc, AlongBar(g, g.thumbStart + g.thumbLength, g.end - g.arrow), COLOR_3DDKSHADOW);
    DrawRaisedBox(dc, AlongBar(g, g.thumbStart, g.thumbStart + g.thumbLength), false);
}

// The bar's box on the screen.
Box ScrollBarScreenBox(Window* w, int bar) {
    // The control fills its client area, which is held in screen coordinates. A window's own bar
    // comes from the frame layout, relative to the window's corner, and is moved by the window's
    // position below.
    if (bar == SB_CTL) return w->client;
    FrameLayout l = LayoutFrame(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    Box b = bar == SB_VERT ? l.vScroll : l.hScroll;
    if (b.IsEmpty()) return {};
    return {b.left + w->rect.left, b.top + w->rect.top, b.right + w->rect.left, b.bottom + w->rect.top};
}

// The bar is compared as well as the window, because one window can have both a horizontal and a
// vertical bar.
int PressedScrollPart(Window* w, int bar) {
    const ScrollPress& p = TheScrollPress();
    return p.window == w && p.bar == bar ? p.part : kPartNone;
}

// During a drag the thumb follows the mouse through trackPos, even if the owner leaves pos alone
// or sets it to something else.
int ShownScrollPos(Window* w, int bar, const ScrollBarState& s) {
    return PressedScrollPart(w, bar) == kPartThumb ? s.trackPos : s.pos;
}

// Draws the bar with a context of its own (the control's client area or the window's frame).
void RepaintScrollBar(Window* w, int bar) {
    if (!IsShown(w)) return;
    ScrollBarState* s = ScrollStateOf(w->Handle(), bar);
    if (!s) return;
    HWND handle = w->Handle();
    if (bar == SB_CTL) {
        HDC dc = GetDC(handle);
        if (!dc) return;
        HBRUSH brush = AskControlColour(handle, dc, WM_CTLCOLORSCROLLBAR);
        Box box{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        // The colour message may have destroyed the window, and then neither `w` nor `s` may be
        // touched.
        if (AsWindow(handle))
            DrawScrollBarParts(dc,
                               MeasureScrollBar(box, IsVerticalBar(w, bar), *s, ShownScrollPos(w, bar, *s)),
                               *s, PressedScrollPart(w, bar), brush);
        ReleaseDC(handle, dc);
        return;
    }
    Box screen = ScrollBarScreenBox(w, bar);
    if (screen.IsEmpty()) return;
    HDC dc = GetWindowDC(handle);
    if (!dc) return;
    // The window context has its origin at the window's corner, so the screen box is turned back
    // into window coordinates.
    DrawWindowScrollBar(w, dc,
                        {screen.left - w->rect.left, screen.top - w->rect.top, screen.right - w->rect.left,
                         screen.bottom - w->rect.top},
                        bar);
    ReleaseDC(handle, dc);
}

// Horizontal bars use the same codes, since SB_LINELEFT and its kin have the same values. The
// thumb is not passed here; it has codes of its own.
WORD ScrollCodeOf(int part) {
    switch (part) {
    case kPartLineUp:
        return SB_LINEUP;
    case kPartPageUp:
        return SB_PAGEUP;
    case kPartPageDown:
        return SB_PAGEDOWN;
    default:
        return SB_LINEDOWN;
    }
}

// Page areas and the thumb have no disable bit of their own and go dead only when both arrows are
// disabled.
bool ScrollPartDisabled(const ScrollBarState& s, int part) {
    if ((s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return true;
    if (part == kPartLineUp) return (s.disabled & ESB_DISABLE_LTUP) != 0;
    if (part == kPartLineDown) return (s.disabled & ESB_DISABLE_RTDN) != 0;
    return false;
}

bool IsScrollLoopInput(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONDBLCLK + 3);
}

// The press and the tracking of one bar until the button goes up.
void TrackScrollBar(Window* w, int bar, POINT screen) {
    // Runs its own message loop and returns when the press is over. Each message sent can run code
    // that destroys the window or changes its bar, so the handle is checked again and the state
    // and layout are fetched anew as the loop goes on.
    HWND handle = w->Handle();
    ScrollBarState* s = ScrollStateOf(handle, bar);
    if (!s) return;
    bool vertical = IsVerticalBar(w, bar);
    // A control reports to its parent and passes its own handle along; a window's own bar reports
    // to the window itself with a zero lParam.
    Window* target = bar == SB_CTL ? w->parent : w;
    if (!target) return;
    HWND targetHandle = target->Handle();
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    LPARAM from = bar == SB_CTL ? reinterpret_cast<LPARAM>(handle) : 0;
    auto notify = [&](WORD code, int position) {
        // The message has room for only 16 bits of the position: 70000 arrives as 4464. While
        // SB_THUMBTRACK is handled, GetScrollInfo with SIF_TRACKPOS gives the full value.
        if (AsWindow(targetHandle))
            SendMessage(targetHandle, message, MAKEWPARAM(code, WORD(position)), from);
    };
    ScrollGeometry g = MeasureScrollBar(ScrollBarScreenBox(w, bar), vertical, *s, s->pos);
    int part = ScrollPartAt(g, screen);
    // Such a press sends nothing at all, not even SB_ENDSCROLL.
    if (part == kPartNone || ScrollPartDisabled(*s, part)) return;

    // The capture keeps mouse messages coming when the cursor leaves the bar, and losing it is one
    // of the ways the loop ends.
    SetCapture(handle);
    TheScrollPress() = {w, bar, part};
    int grab = 0; // where the thumb was taken, from its start
    if (part == kPartThumb) {
        // Keeps the thumb from jumping to the cursor: a thumb at 99 taken at 105 gives a grab of
        // 6, which is subtracted on each move.
        grab = (vertical ? screen.y : screen.x) - g.thumbStart;
        s->trackPos = s->pos;
    } else {
        notify(ScrollCodeOf(part), 0);
        SetTimer(handle, kScrollRepeatTimer, UINT(kFirstRepeat), nullptr);
    }
    if (AsWindow(handle)) RepaintScrollBar(w, bar);
    // The last known place of the cursor, in screen coordinates, which the repeat timer tests when
    // the mouse is held still.
    POINT cursor = screen;
    for (;;) {
        if (!AsWindow(handle) || GetCapture() != handle) break;
        MSG m;
        BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got == 0) {
            // This loop has swallowed WM_QUIT, so it is posted again for the outer message loop to
            // see.
            PostQuitMessage(int(m.wParam));
            break;
        }
        if (got < 0 || !AsWindow(handle)) break;
        if (m.message == WM_TIMER && m.hwnd == handle && m.wParam == kScrollRepeatTimer) {
            s = ScrollStateOf(handle, bar);
            ScrollGeometry now = MeasureScrollBar(ScrollBarScreenBox(w, bar), vertical, *s, s->pos);
            // Repeats pause while the cursor is off the part. Paging therefore stops by itself
            // once the thumb has moved under the cursor.
            int under = ScrollPartAt(now, cursor);
            bool on = under == part;
            if (on) notify(ScrollCodeOf(part), 0);
            if (!AsWindow(handle)) break;
            // Setting the same id replaces the timer, so the long first delay gives way to the
            // short one.
            SetTimer(handle, kScrollRepeatTimer, UINT(kNextRepeat), nullptr);
            if (TheScrollPress().part != (on ? part : kPartNone)) {
                TheScrollPress().part = on ? part : kPartNone;
                RepaintScrollBar(w, bar);
            }
            continue;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP || m.message == WM_NCMOUSEMOVE) {
            // The message's `pt` is in screen coordinates for client and frame messages alike, so
            // both kinds can be handled together.
            cursor = m.pt;
            s = ScrollStateOf(handle, bar);
            if (part == kPartThumb) {
                ScrollGeometry now = MeasureScrollBar(ScrollBarScreenBox(w, bar), vertical, *s, s->pos);
                // The distance the thumb can travel, which is the track less the thumb's own
                // length.
                int track = now.end - now.start - 2 * now.arrow - now.thumbLength;
                int at = (vertical ? cursor.y : cursor.x) - grab - (now.start + now.arrow);
                int span = ScrollMaxPos(*s) - s->min;
                // Reverses the offset computed in MeasureScrollBar, rounded to the nearest
                // position: 83 pixels into a travel of 152 with a span of 91 gives (83 * 91 + 76)
                // / 152 = 50.
                int position =
                    track > 0 ? s->min + int((int64_t(std::clamp(at, 0, track)) * span + track / 2) / track)
                              : s->min;
                // Moves that stay within the same position send no message and cause no repaint.
                if (position != s->trackPos) {
                    s->trackPos = position;
                    notify(SB_THUMBTRACK, position);
                    if (!AsWindow(handle)) break;
                    RepaintScrollBar(w, bar);
                }
            } else {
                ScrollGeometry now = MeasureScrollBar(ScrollBarScreenBox(w, bar), vertical, *s, s->pos);
                // Moving only changes the pressed look here; the codes come from the timer.
                int shown = ScrollPartAt(now, cursor) == part ? part : kPartNone;
                if (TheScrollPress().part != shown) {
                    TheScrollPress().part = shown;
                    RepaintScrollBar(w, bar);
                }
            }
            // Checked after the move handling, so the place of release still counts for the thumb.
            if (m.message == WM_LBUTTONUP) break;
            continue;
        }
        // Escape ends the press as a release does: a dragged thumb still reports its last
        // trackPos.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        // Painting, other timers and the like go on during the press, while keyboard and mouse
        // input is dropped.
        if (!IsScrollLoopInput(m.message)) DispatchMessage(&m);
    }
    // Cleared before the closing messages, so that the bar is drawn from pos again. If the owner
    // has not set pos, the thumb goes back to where it was.
    TheScrollPress() = {};
    if (!AsWindow(handle)) return;
    KillTimer(handle, kScrollRepeatTimer);
    if (GetCapture() == handle) ReleaseCapture();
    if (part == kPartThumb) {
        s = ScrollStateOf(handle, bar);
        notify(SB_THUMBPOSITION, s ? s->trackPos : 0);
    }
    notify(SB_ENDSCROLL, 0);
    if (AsWindow(handle)) RepaintScrollBar(w, bar);
}

LRESULT ScrollBarProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = AsWindow(handle);
    if (!w) return DefWindowProc(handle, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        // Marks the window as it is created, so that SB_CTL works from then on, and leaves the
        // rest to the default procedure.
        MarkScrollBarControl(w);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle, &ps);
        ScrollBarState* s = ScrollStateOf(handle, SB_CTL);
        if (dc && s) {
            HBRUSH brush = AskControlColour(handle, dc, WM_CTLCOLORSCROLLBAR);
            Box box{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
            if (AsWindow(handle))
                DrawScrollBarParts(
                    dc, MeasureScrollBar(box, IsVerticalBar(w, SB_CTL), *s, ShownScrollPos(w, SB_CTL, *s)),
                    *s, PressedScrollPart(w, SB_CTL), brush);
        }
        EndPaint(handle, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, because WM_PAINT covers the bar itself and erasing
        // first would flicker.
        return 1;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click, and it has to
    // scroll like the first.
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(handle, &p);
        // The window may be gone when this returns, so `w` is not used after it.
        TrackScrollBar(w, SB_CTL, p);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(handle, nullptr, FALSE);
        return 0;
    }
    return DefWindowProc(handle, message, wParam, lParam);
}

} // namespace

void RegisterScrollBarClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "ScrollBar";
    RegisterSystemClass(wc);
}

// `box` is in window coordinates. The pressed part and the dragged position are taken into
// account, so a frame repaint in the middle of a press keeps the right look.
void DrawWindowScrollBar(Window* w, HDC dc, const Box& box, int bar) {
    ScrollBarState* s = ScrollStateOf(w->Handle(), bar);
    if (!s || box.IsEmpty()) return;
    DrawScrollBarParts(dc, MeasureScrollBar(box, bar == SB_VERT, *s, ShownScrollPos(w, bar, *s)), *s,
                       PressedScrollPart(w, bar), GetSysColorBrush(COLOR_SCROLLBAR));
}

// `screen` is in screen coordinates, and the call returns only when the press is over.
void TrackWindowScrollBar(Window* w, int bar, POINT screen) {
    TrackScrollBar(w, bar, screen);
}

// Has to run before the window's memory can be used again: sets are found by pointer, so a new
// window at the same address would inherit the old state.
void ForgetScrollBars(Window* w) {
    auto& all = AllScrollBars();
    for (auto it = all.begin(); it != all.end(); ++it)
        if ((*it)->window == w) {
            MallocDelete(*it);
            all.erase(it);
            break;
        }
    if (TheScrollPress().window == w) TheScrollPress() = {};
}

} // namespace winapi::wm

using namespace winapi::wm;

namespace {

// Repaints the bar when asked to.
void RedrawScrollBar(HWND window, int bar, BOOL redraw) {
    if (!redraw) return;
    if (Window* w = AsWindow(window)) RepaintScrollBar(w, bar);
}

} // namespace

extern "C" {

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    if (!s) return FALSE;
    if (maximum < minimum) std::swap(minimum, maximum);
    s->min = minimum;
    s->max = maximum;
    // The page is cut to the number of positions: 20 becomes 10 for the range 0 to 9. The
    // subtraction is done in 64 bits because it can exceed an int.
    s->page = std::min<UINT>(s->page, UINT(int64_t(maximum) - minimum + 1));
    ClampScrollPos(*s);
    RedrawScrollBar(window, bar, redraw);
    return TRUE;
}

// A missing bar gives 0 and 0 along with FALSE.
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    if (minimum) *minimum = s ? s->min : 0;
    if (maximum) *maximum = s ? s->max : 0;
    return s != nullptr;
}

// Returns the position before the call. The new one is clamped, so 95 is stored as 91 with the
// range 0 to 100 and a page of 10.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    if (!s) return 0;
    int previous = s->pos;
    s->pos = position;
    ClampScrollPos(*s);
    RedrawScrollBar(window, bar, redraw);
    return previous;
}

int GetScrollPos(HWND window, int bar) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    return s ? s->pos : 0;
}

// Applies range, page and position in that order, so that the position is clamped against the new
// limits. Returns the position actually stored.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    if (!s || !info) return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = std::min(info->nMin, info->nMax);
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) s->page = info->nPage;
    // Done even when no page was given, since a smaller range can make the old page too large.
    s->page = std::min<UINT>(s->page, UINT(int64_t(s->max) - s->min + 1));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    ClampScrollPos(*s);
    RedrawScrollBar(window, bar, redraw);
    return s->pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    ScrollBarState* s = ScrollStateOf(window, bar);
    if (!s || !info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s->page;
    if (info->fMask & SIF_POS) info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS) {
        Window* w = AsWindow(window);
        // Outside a thumb drag of this very bar trackPos is stale, so pos is given instead.
        info->nTrackPos = w && PressedScrollPart(w, bar) == kPartThumb ? s->trackPos : s->pos;
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT flags) {
    // The single | makes sure both calls run; with || the vertical bar would be skipped when the
    // horizontal one changed.
    if (bar == UINT(SB_BOTH))
        return EnableScrollBar(window, SB_HORZ, flags) | EnableScrollBar(window, SB_VERT, flags);
    ScrollBarState* s = ScrollStateOf(window, int(bar));
    if (!s) return FALSE;
    // The flags replace the old ones, so 0 enables both arrows. FALSE also means that nothing
    // changed.
    UINT wanted = flags & ESB_DISABLE_BOTH;
    if (s->disabled == wanted) return FALSE;
    s->disabled = wanted;
    RedrawScrollBar(window, int(bar), TRUE);
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    Window* w = AsWindow(window);
    if (!w) return FALSE;
    // A control is shown or hidden as a window; the other bars are style bits of the window's
    // frame.
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                 : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL
                                  : 0;
    if (!bits) return FALSE;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style == w->style) return TRUE;
    SetWindowLongPtr(window, GWL_STYLE, intptr_t(style));
    // SWP_FRAMECHANGED has the frame worked out again, since a bar that comes or goes changes the
    // client area. The other flags leave size, place, order and activation alone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // extern "C"
