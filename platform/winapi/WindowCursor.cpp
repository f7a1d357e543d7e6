// platform/winapi/WindowCursor.cpp: the cursors (system pixel art of our own and created ones)
// shown on the virtual screen, and the caret, which blinks by inverting its pixels.
#include "platform/winapi/Clock.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/detail/Window.h"

#include <algorithm>
#include <cstring>

namespace winapi::wm {
namespace {

constexpr uint32_t kCursorMagic = 0x43555253; // 'CURS'

struct Cursor {
    uint32_t magic = kCursorMagic;
    CursorImage image;
    bool system = false;
};

// Shared state behind the cursor functions. A handle is valid only while its pointer is in `live`.
// `system` keeps one cursor for each SystemIndex result, and `current` is shown only while
// `showCount` is zero or more.
struct Cursors {
    Vector<Cursor*> live;
    Cursor* system[16] = {};
    Cursor* current = nullptr;
    int showCount = 0;
};

// Allocated on first use. The static is only a pointer, so leaving the program runs no destructor
// on the set.
Cursors& TheCursors() {
    static Cursors* cursors = MallocNew<Cursors>();
    return *cursors;
}

// Looks the pointer up in the live list before anything dereferences it, so a null, destroyed or
// foreign handle gives null instead of a read through a bad address.
Cursor* AsCursor(HCURSOR handle) {
    auto& live = TheCursors().live;
    auto* c = reinterpret_cast<Cursor*>(handle);
    return std::find(live.begin(), live.end(), c) != live.end() ? c : nullptr;
}

enum class Ink { Clear, Black, White, Invert };

// Points outside the square are dropped, so the drawing helpers may run over its edge. Each ink is
// a pair of AND bit and colour: Clear is 1 with 0, Black 0 with 0, White 0 with 0xFFFFFF, Invert 1
// with 0xFFFFFF.
void Put(CursorImage& img, int x, int y, Ink ink) {
    if (x < 0 || y < 0 || x >= kMaxCursorSize || y >= kMaxCursorSize) return;
    size_t i = size_t(y) * kMaxCursorSize + x;
    img.andMask[i] = ink == Ink::Black || ink == Ink::White ? 0 : 1;
    img.color[i] = ink == Ink::White ? 0xFFFFFF : ink == Ink::Invert ? 0xFFFFFF : 0;
}

void Line(CursorImage& img, int x0, int y0, int x1, int y1, Ink ink) {
    // The longer axis sets the number of steps, which leaves no gaps, and both ends are drawn: (2,
    // 2) to (14, 14) gives n = 12 and 13 pixels. If the ends coincide, n is 0 and the divisions
    // below must be skipped.
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
        Put(img, x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), ink);
}

// A double-headed arrow from (x0, y0) to (x1, y1) in black on white.
void DoubleArrow(CursorImage& img, int x0, int y0, int x1, int y1) {
    // The direction as -1, 0 or 1 on each axis: (14, 2) to (2, 14) gives dx = -1 and dy = 1.
    int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    for (int w = -1; w <= 1; ++w) Line(img, x0 + w * dy, y0 + w * dx, x1 + w * dy, y1 + w * dx, Ink::White);
    Line(img, x0, y0, x1, y1, Ink::Black);
    // The heads: two short strokes back from each end.
    int px = -dy, py = dx;
    // (px, py) is perpendicular to the shaft, so each k puts one pixel on either side of it. For
    // (1, 8) to (15, 8), k = 1 puts (2, 9) and (2, 7) at one end, (14, 9) and (14, 7) at the
    // other.
    for (int k = 1; k <= 3; ++k) {
        Put(img, x0 + dx * k + px * k, y0 + dy * k + py * k, Ink::Black);
        Put(img, x0 + dx * k - px * k, y0 + dy * k - py * k, Ink::Black);
        Put(img, x1 - dx * k + px * k, y1 - dy * k + py * k, Ink::Black);
        Put(img, x1 - dx * k - px * k, y1 - dy * k - py * k, Ink::Black);
    }
}

// Starts with every AND bit set, because a 0 there would make the pixel opaque. Callers then write
// only the pixels that belong to the shape.
CursorImage Blank() {
    CursorImage img;
    img.width = img.height = kMaxCursorSize;
    std::fill(std::begin(img.andMask), std::end(img.andMask), uint8_t(1));
    return img;
}

// `index` is a result of SystemIndex. The arrow sets no hot spot and so keeps the one a new
// CursorImage has.
CursorImage SystemImage(int index) {
    CursorImage img = Blank();
    switch (index) {
    case 0: // arrow: a white wedge with a black edge and a tail
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y && x < 11; ++x)
                if (y < 11 || x < 2 || (x >= 4 && x <= 6 && y - x <= 11)) {
                    bool edge =
                        x == 0 || x == y || y == 10 || (y >= 11 && (x == 1 || x == 4 || x == 6)) || y == 15;
                    Put(img, x, y, edge ? Ink::Black : Ink::White);
                }
        break;
    case 1: // I-beam, inverting
        Line(img, 8, 1, 8, 14, Ink::Invert);
        Line(img, 5, 0, 7, 0, Ink::Invert);
        Line(img, 9, 0, 11, 0, Ink::Invert);
        Line(img, 5, 15, 7, 15, Ink::Invert);
        Line(img, 9, 15, 11, 15, Ink::Invert);
        img.hotX = 8;
        img.hotY = 8;
        break;
    case 2: // hourglass
        for (int y = 0; y < 20; ++y) {
            // The sides close in towards the middle and open again: row 0 has inset 0 and spans x
            // 1 to 14, rows 9 and 10 have inset 6 and span only 7 to 8.
            int inset = y < 10 ? y * 2 / 3 : (19 - y) * 2 / 3;
            for (int x = 1 + inset; x <= 14 - inset; ++x)
                Put(img, x, y,
                    (y == 0 || y == 19 || x == 1 + inset || x == 14 - inset) ? Ink::Black : Ink::White);
        }
        img.hotX = 8;
        img.hotY = 10;
        break;
    case 3: // cross
        Line(img, 8, 0, 8, 16, Ink::Invert);
        Line(img, 0, 8, 16, 8, Ink::Invert);
        img.hotX = img.hotY = 8;
        break;
    case 4:
        DoubleArrow(img, 2, 2, 14, 14);
        img.hotX = img.hotY = 8;
        break;
    case 5:
        DoubleArrow(img, 14, 2, 2, 14);
        img.hotX = img.hotY = 8;
        break;
    case 6:
        DoubleArrow(img, 1, 8, 15, 8);
        img.hotX = img.hotY = 8;
        break;
    case 7:
        DoubleArrow(img, 8, 1, 8, 15);
        img.hotX = img.hotY = 8;
        break;
    case 8:
        DoubleArrow(img, 1, 8, 15, 8);
        DoubleArrow(img, 8, 1, 8, 15);
        img.hotX = img.hotY = 8;
        break;
    case 9: // no entry: a ring with a bar
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Squared distance from (8, 8), which avoids a square root: 36 to 64 keeps the
                // pixels between radius 6 and 8.
                int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                if (d <= 64 && d >= 36) Put(img, x, y, Ink::Black);
            }
        Line(img, 4, 4, 12, 12, Ink::Black);
        img.hotX = img.hotY = 8;
        break;
    }
    return img;
}

// The results must agree with the cases of SystemImage and stay below the 16 slots of
// Cursors::system. An id that is not listed gives -1, which LoadCursor turns into a null handle.
int SystemIndex(uintptr_t id) {
    switch (id) {
    case 32512:
        return 0;
    case 32513:
        return 1;
    case 32514:
        return 2;
    case 32515:
        return 3;
    case 32642:
        return 4;
    case 32643:
        return 5;
    case 32644:
        return 6;
    case 32645:
        return 7;
    case 32646:
        return 8;
    case 32648:
        return 9;
    }
    return -1;
}

// Passes the state on to the screen, so it has to run after a change to `current` or `showCount`.
// A hidden or absent cursor is expressed by a default-constructed image.
void ShowCurrent() {
    Cursors& c = TheCursors();
    if (c.current && c.showCount >= 0) {
        SetScreenCursor(c.current->image);
    } else {
        CursorImage none;
        SetScreenCursor(none);
    }
}

// The caret --------------------------------------------------------------------------------------

struct Caret {
    // Null while there is no caret; DestroyCaret brings the whole record back to these defaults.
    HWND window = nullptr;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hidden = 1;     ///< ShowCaret counts down to 0
    bool drawn = false; ///< inverted on the screen now
    uint64_t nextBlink = 0;
};

Caret& TheCaret() {
    static Caret* caret = MallocNew<Caret>();
    return *caret;
}

// Inverting the same rectangle twice restores the pixels, so one routine both draws and removes
// the caret. That holds only if position and size stay the same in between. Without a context
// nothing is inverted, and `drawn` must not change either.
void Invert(Caret& c) {
    HDC dc = GetDC(c.window);
    if (!dc) return;
    RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
    InvertRect(dc, &r);
    ReleaseDC(c.window, dc);
    c.drawn = !c.drawn;
}

void Undraw(Caret& c) {
    if (c.drawn) Invert(c);
}

} // namespace

void BlinkCaret() {
    Caret& c = TheCaret();
    if (!c.window || c.hidden > 0 || Now() < c.nextBlink) return;
    Invert(c);
    // Counted from now and not from the missed deadline, so a late call toggles once instead of
    // catching up with a burst of blinks.
    c.nextBlink = Now() + GetCaretBlinkTime();
}

void ForgetCaret(Window* w) {
    if (TheCaret().window == w->Handle()) DestroyCaret();
}

void ResetCursor() {
    Cursors& all = TheCursors();
    all.current = nullptr;
    all.showCount = 0;
    ShowCurrent();
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" {

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance || !IS_INTRESOURCE(name)) return nullptr; // cursor resources are not built
    int index = SystemIndex(reinterpret_cast<uintptr_t>(name));
    if (index < 0) return nullptr;
    Cursors& all = TheCursors();
    // Each system cursor is built on its first load and then shared, so loading the same id again
    // returns the same handle.
    if (!all.system[index]) {
        Cursor* c = MallocNew<Cursor>();
        c->image = SystemImage(index);
        c->system = true;
        all.live.push_back(c);
        all.system[index] = c;
    }
    return reinterpret_cast<HCURSOR>(all.system[index]);
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    if (width <= 0 || height <= 0 || width > kMaxCursorSize || height > kMaxCursorSize || !andPlane ||
        !xorPlane)
        return nullptr;
    Cursor* c = MallocNew<Cursor>();
    c->image = Blank();
    c->image.width = width;
    c->image.height = height;
    // Keeps the hot spot inside the image: with a width of 16, a hotX of 20 becomes 15.
    c->image.hotX = std::clamp(hotX, 0, width - 1);
    c->image.hotY = std::clamp(hotY, 0, height - 1);
    // Rows in the planes are padded to whole 16-bit words: a width of 16 takes 2 bytes, a width of
    // 17 takes 4.
    int stride = (width + 15) / 16 * 2;
    auto* a = static_cast<const uint8_t*>(andPlane);
    auto* x = static_cast<const uint8_t*>(xorPlane);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // The leftmost pixel is the highest bit of its byte: column 10 is bit 5 of the row's
            // second byte. The target index uses kMaxCursorSize as its row length, whatever the
            // width.
            size_t byte = size_t(row) * stride + col / 8;
            int bit = 7 - col % 8;
            size_t i = size_t(row) * kMaxCursorSize + col;
            c->image.andMask[i] = (a[byte] >> bit) & 1;
            c->image.color[i] = ((x[byte] >> bit) & 1) ? 0xFFFFFF : 0; // AND 1 with XOR 1 inverts
        }
    TheCursors().live.push_back(c);
    return reinterpret_cast<HCURSOR>(c);
}

BOOL DestroyCursor(HCURSOR cursor) {
    Cursor* c = AsCursor(cursor);
    // System cursors are shared by everyone who loaded them, so they are refused here.
    if (!c || c->system) return FALSE;
    Cursors& all = TheCursors();
    std::erase(all.live, c);
    // The screen must stop showing the cursor before its memory is freed.
    if (all.current == c) {
        all.current = nullptr;
        ShowCurrent();
    }
    c->magic = 0;
    MallocDelete(c);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    Cursors& all = TheCursors();
    Cursor* old = all.current;
    Cursor* c = AsCursor(cursor);
    // A handle that is not live counts as null and hides the cursor. Setting the same cursor again
    // skips the screen update.
    if (c != old) {
        all.current = c;
        ShowCurrent();
    }
    return reinterpret_cast<HCURSOR>(old);
}

HCURSOR GetCursor() {
    return reinterpret_cast<HCURSOR>(TheCursors().current);
}

int ShowCursor(BOOL show) {
    Cursors& all = TheCursors();
    // A counter and not a flag: two hides need two shows before the cursor appears again.
    all.showCount += show ? 1 : -1;
    ShowCurrent();
    return all.showCount;
}

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    Window* w = AsWindow(window);
    if (!w) return FALSE;
    // The old caret must go first, since removing its pixels needs the window, position and size
    // that are overwritten below.
    DestroyCaret();
    Caret& c = TheCaret();
    c.window = window;
    // A size of zero or less falls back to the thickness of a window border.
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.pos = {0, 0};
    c.hidden = 1;
    c.drawn = false;
    return TRUE;
}

BOOL DestroyCaret() {
    Caret& c = TheCaret();
    if (!c.window) return FALSE;
    // The pixels are restored only if the window still exists; the record is reset in either case.
    if (AsWindow(c.window)) Undraw(c);
    c = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    Caret& c = TheCaret();
    // Refusing at 0 keeps the count from going negative, so one HideCaret is always enough to hide
    // a shown caret.
    if (!c.window || (window && window != c.window) || c.hidden == 0) return FALSE;
    if (--c.hidden == 0) {
        Invert(c);
        c.nextBlink = Now() + GetCaretBlinkTime();
    }
    return TRUE;
}

BOOL HideCaret(HWND window) {
    Caret& c = TheCaret();
    if (!c.window || (window && window != c.window)) return FALSE;
    // Removes the pixels while the position is still the one they were drawn at; calls nest
    // through the count.
    Undraw(c);
    ++c.hidden;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    Caret& c = TheCaret();
    if (!c.window) return FALSE;
    bool wasDrawn = c.drawn;
    Undraw(c);
    c.pos = {x, y};
    // A shown caret is drawn at the new place even if it was in the dark half of its blink, and
    // the interval restarts, so it stays visible while it moves.
    if (wasDrawn || c.hidden == 0) {
        Invert(c);
        c.nextBlink = Now() + GetCaretBlinkTime();
    }
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    // Without a caret this still succeeds and gives (0, 0), the position in the reset record.
    if (!point) return FALSE;
    *point = TheCaret().pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return 530;
}

} // extern "C"
