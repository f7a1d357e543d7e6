// platform/winapi/detail/Gdi.h: the GDI's objects, surfaces and device contexts.
//
// A surface is a block of pixels of 1, 4, 8, 24 or 32 bits; a device context draws into one
// through its clip. Raw pixel values are what the surface stores (0x00RRGGBB for 24 and 32
// bits, an index otherwise); colours are mapped to raw values once per drawing call, and the
// raster operations work on raw values bit by bit (indices on indexed surfaces, as GDI does).
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdint>

namespace winapi::print {
struct Device;
} // namespace winapi::print

namespace winapi::gdi {

constexpr uint32_t kMagic = 0x47444931; // 'GDI1'

enum class Kind { Pen, Brush, Bitmap, Region, Palette, DC, Icon, Font };

/// Every GDI handle points at one of these.
struct Object {
    uint32_t magic = kMagic;
    Kind kind;
    bool stock = false;
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
};

/// A device rectangle, right and bottom exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};
inline Box Intersect(const Box& a, const Box& b) {
    Box r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.IsEmpty()) return {};
    return r;
}

/// The system palette (the 8-bit test screen shows its pixels through it) and the 16 colours.
struct SystemPalette {
    PALETTEENTRY entries[256];
    int reserved = 20;
    bool used[256] = {}; ///< free entries taken by a realised palette
};
SystemPalette& TheSystemPalette();
extern const RGBQUAD kStandard16[16];

/// Pixels. `bits` is the top row; `stride` is negative for bottom-up rows.
struct Surface {
    int width = 0, height = 0, bpp = 32;
    uint8_t* bits = nullptr;
    ptrdiff_t stride = 0;
    RGBQUAD colors[256] = {}; ///< for 1, 4 and 8 bits
    int colorCount = 0;
    bool mono = false;          ///< a monochrome device bitmap (the two-colour rules apply)
    bool systemPalette = false; ///< indices into the system palette (the 8-bit test screen)

    uint8_t* Row(int y) const { return bits + stride * y; }
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t raw);
    /// The colour of a raw value (0x00BBGGRR).
    COLORREF ColorOf(uint32_t raw) const;
    uint32_t RawMask() const { return bpp >= 24 ? 0xFFFFFFu : (1u << bpp) - 1; }
    Box Bounds() const { return {0, 0, width, height}; }
};
/// The index of the nearest colour of `count` entries.
int NearestIndex(const RGBQUAD* colors, int count, COLORREF color);

/// Sorted bands of sorted, disjoint spans.
struct Region : Object {
    Region() : Object(Kind::Region) {}
    Vector<Box> rects; ///< y-x banded: rows of equal top and bottom, sorted by left
    Box Bounds() const;
    int Type() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
    void SetRect(const Box& b);
    void Offset(int dx, int dy);
    bool Contains(int x, int y) const;
};
/// a op b, with RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
void Combine(const Region& a, const Region& b, int mode, Region& out);

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Bitmap;

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    /// Pattern brushes: the pattern's colours (mono: bit values 0 and 1).
    int patWidth = 0, patHeight = 0;
    bool monoPattern = false;
    Vector<COLORREF> pattern; ///< rows top down; for mono patterns 0 or 1
};

struct DCState;
struct Font;

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    Surface surface;
    Vector<uint8_t> storage;
    struct DC* selectedInto = nullptr;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    Vector<PALETTEENTRY> entries;
    Vector<uint8_t> map; ///< system palette index of each entry after realising
    bool realized = false;
};

enum class DCKind { Screen, Memory, Dib, Info, Printer };

/// What SaveDC keeps.
struct DCState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Bitmap* bitmap = nullptr;
    Palette* palette = nullptr;
    Font* font = nullptr; ///< null: the system font
    POINT viewportOrg{0, 0}, windowOrg{0, 0}, brushOrg{0, 0}, position{0, 0};
    bool backgroundPalette = false;
    int rop2 = R2_COPYPEN, bkMode = OPAQUE, mapMode = MM_TEXT;
    COLORREF bkColor = RGB(255, 255, 255), textColor = 0;
    bool hasClip = false;
    Vector<Box> clip; ///< device rectangles of the clip region
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    DCKind dcKind = DCKind::Memory;
    DCState s;
    Vector<DCState> saved;
    Surface own;             ///< the screen's or the DIB's surface
    Vector<Box> clipScratch; ///< the clip of the current call
    Surface* Target();       ///< null when nothing can be drawn
    /// A window's context: the window, the client area's top-left on the screen (device
    /// coordinates count from it) and the visible region in screen pixels, which the window
    /// manager keeps up to date and every drawing call is clipped to.
    HWND window = nullptr;
    POINT org{0, 0};
    /// A printer context's device (owned), also held by a printer's information context.
    print::Device* printer = nullptr;
    bool hasVisible = false;
    Vector<Box> visible;
    /// The windows moved since `visible` and `org` were computed: AsDC brings them up to date
    /// before the context is used (so that a burst of window changes computes them once).
    bool visibleStale = false;
    /// Logical to surface pixels.
    int DX(int x) const { return x - s.windowOrg.x + s.viewportOrg.x + org.x; }
    int DY(int y) const { return y - s.windowOrg.y + s.viewportOrg.y + org.y; }
    Box DeviceBox(int l, int t, int r, int b) const;
};

// Handles
bool IsLive(const void* handle, Kind kind);
template <class T>
T* As(const void* handle, Kind kind) {
    return IsLive(handle, kind) ? static_cast<T*>(const_cast<Object*>(static_cast<const Object*>(handle)))
                                : nullptr;
}
/// The live context of a handle (null otherwise), its visible region brought up to date.
DC* AsDC(HDC dc);
void Register(Object* o);
void Unregister(Object* o);

/// A new screen context (the window manager makes window contexts from it).
DC* NewScreenDC();
void DeleteContext(DC* dc);
/// The window manager's window contexts, set by it: GetDC, GetWindowDC and ReleaseDC of a
/// window, and the note that a realised palette changed the system palette.
struct WindowContexts {
    HDC (*getDC)(HWND window, bool wholeWindow) = nullptr;
    int (*releaseDC)(HWND window, HDC dc) = nullptr;
    void (*paletteChanged)(HWND window) = nullptr;
    /// A context of `window` (null: the screen's own) drew into `area` of the screen.
    void (*screenDrawn)(HWND window, const Box& area) = nullptr;
    /// Computes a window context's visible region and origin again (`visibleStale` was set).
    void (*refresh)(DC& dc) = nullptr;
};
extern WindowContexts gWindowContexts;

// Colours
/// The raw value a colour draws as on the context's surface.
uint32_t MapColor(DC& dc, const Surface& surface, COLORREF color);

// Drawing: clip rectangles and spans
/// The clip of the context as device rectangles inside the surface.
const Vector<Box>& ClipRects(DC& dc, const Surface& surface);
/// Marks a drawn area (the screen's presenter, the test screens' conversion).
void Touched(DC& dc, const Box& area);

/// What a span paints: a colour or a brush pattern combined with the destination.
struct Ink {
    bool solid = true;
    uint32_t raw = 0;
    int w = 0, h = 0, ox = 0, oy = 0;
    Vector<uint32_t> pattern; ///< raw values
    Vector<uint8_t> skip;     ///< 1: leave the destination (transparent hatch gaps)
    uint32_t At(int x, int y) const {
        if (solid) return raw;
        int px = (x - ox) % w, py = (y - oy) % h;
        if (px < 0) px += w;
        if (py < 0) py += h;
        return pattern[size_t(py) * w + px];
    }
    bool Skips(int x, int y) const {
        if (solid || skip.empty()) return false;
        int px = (x - ox) % w, py = (y - oy) % h;
        if (px < 0) px += w;
        if (py < 0) py += h;
        return skip[size_t(py) * w + px] != 0;
    }
};
/// An ink for a brush in the context (null brush: none, answers false).
bool BrushInk(DC& dc, const Surface& surface, const Brush* brush, bool forBlit, Ink& ink);
uint32_t Rop2(int rop2, uint32_t p, uint32_t d);
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

/// Paints device pixels y, [x0, x1) with the ink under `rop2`, clipped.
void PaintSpan(const Vector<Box>& clip, Surface& surface, int y, int x0, int x1, const Ink& ink, int rop2);
/// Fills a device rectangle with the brush's ink under the ternary operation (no source).
void PatternRect(DC& dc, Surface& surface, const Box& box, const Ink* ink, uint8_t rop3);

} // namespace winapi::gdi
