// platform/winapi/Gdi.cpp: GDI handles, surfaces, colours, device contexts, objects, palettes,
// drawing state, regions and clipping.
#include "platform/winapi/detail/Gdi.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Font.h"
#include "platform/winapi/detail/Printer.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace winapi::gdi {
namespace {

struct Registry {
    std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>,
                       MallocAllocator<const void*>>
        live;
    Vector<DC*> dcs;
};

Registry& TheRegistry() {
    static Registry* registry = MallocNew<Registry>(); // outlives every static destructor
    return *registry;
}

struct ScreenState {
    ScreenDepth depth = ScreenDepth::TrueColor;
    Vector<uint8_t> pixels; ///< the test depths' own pixels (8 or 4 bits)
    int width = 0, height = 0;
};

ScreenState& TheScreenState() {
    static ScreenState* state = MallocNew<ScreenState>();
    return *state;
}

constexpr PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return dr * dr + dg * dg + db * db;
}

bool IsStaticIndex(int i) {
    int half = TheSystemPalette().reserved / 2;
    return i < half || i >= 256 - half;
}

void ResetSystemPalette(SystemPalette& sp, int reserved) {
    sp.reserved = std::clamp(reserved & ~1, 2, 256);
    int half = sp.reserved / 2;
    for (int i = 0; i < 256; ++i) {
        sp.entries[i] = {0, 0, 0, 0};
        sp.used[i] = false;
    }
    for (int i = 0; i < 10; ++i) {
        sp.entries[i] = kStatic[i];
        sp.entries[246 + i] = kStatic[10 + i];
    }
    // Reserved entries beyond the twenty: a grey ramp.
    for (int i = 10; i < half && i < 128; ++i) {
        BYTE v = BYTE(i * 2);
        sp.entries[i] = {v, v, v, 0};
        BYTE w = BYTE(255 - i * 2);
        sp.entries[255 - i] = {w, w, w, 0};
    }
}

Surface& ScreenSurface(Surface& s) {
    ScreenState& st = TheScreenState();
    int w = ScreenWidth(), h = ScreenHeight();
    s = Surface{};
    s.width = w;
    s.height = h;
    if (st.depth == ScreenDepth::TrueColor || w <= 0) {
        s.bpp = 32;
        s.bits = reinterpret_cast<uint8_t*>(ScreenPixels());
        s.stride = ptrdiff_t(w) * 4;
        if (!s.bits) s.width = s.height = 0;
        return s;
    }
    int bpp = st.depth == ScreenDepth::Palette8 ? 8 : 4;
    ptrdiff_t stride = (ptrdiff_t(w) * bpp + 31) / 32 * 4;
    if (st.width != w || st.height != h) {
        st.pixels.assign(size_t(stride) * h, 0);
        st.width = w;
        st.height = h;
    }
    s.bpp = bpp;
    s.bits = st.pixels.data();
    s.stride = stride;
    if (bpp == 8) {
        s.systemPalette = true;
        s.colorCount = 256;
    } else {
        std::memcpy(s.colors, kStandard16, sizeof(kStandard16));
        s.colorCount = 16;
    }
    return s;
}

// Shows the test depths' pixels inside `area` on the virtual screen.
void ShowScreenArea(const Box& area) {
    if (TheScreenState().depth == ScreenDepth::TrueColor) return;
    Surface s;
    ScreenSurface(s);
    Box b = Intersect(area, s.Bounds());
    uint32_t* fb = ScreenPixels();
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            COLORREF c = s.ColorOf(s.Get(x, y));
            fb[size_t(y) * s.width + x] = (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
}

template <class T>
T* NewObject() {
    T* o = MallocNew<T>();
    Register(o);
    return o;
}

void DestroyObject(Object* o) {
    Unregister(o);
    o->magic = 0;
    o->~Object();
    std::free(o);
}

Pen* StockPen(int style, COLORREF color) {
    Pen* p = NewObject<Pen>();
    p->style = style;
    p->color = color;
    p->stock = true;
    return p;
}

Brush* StockBrush(UINT style, COLORREF color) {
    Brush* b = NewObject<Brush>();
    b->style = style;
    b->color = color;
    b->stock = true;
    return b;
}

struct Stock {
    Brush* brushes[6];
    Pen* pens[3];
    Palette* palette;
    Bitmap* bitmap; ///< the 1 × 1 monochrome bitmap of a new memory context
};

Stock& TheStock() {
    static Stock* stock = [] {
        Stock* s = MallocNew<Stock>();
        s->brushes[0] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        s->brushes[1] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        s->brushes[2] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        s->brushes[3] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        s->brushes[4] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        s->brushes[5] = StockBrush(BS_NULL, 0);
        s->pens[0] = StockPen(PS_SOLID, RGB(255, 255, 255));
        s->pens[1] = StockPen(PS_SOLID, RGB(0, 0, 0));
        s->pens[2] = StockPen(PS_NULL, 0);
        s->palette = NewObject<Palette>();
        s->palette->stock = true;
        for (int i = 0; i < 20; ++i) {
            s->palette->entries.push_back(kStatic[i]);
            s->palette->map.push_back(uint8_t(i < 10 ? i : 236 + i));
        }
        s->palette->realized = true;
        s->bitmap = NewObject<Bitmap>();
        s->bitmap->stock = true;
        Surface& m = s->bitmap->surface;
        s->bitmap->storage.assign(2, 0);
        m.width = m.height = 1;
        m.bpp = 1;
        m.mono = true;
        m.bits = s->bitmap->storage.data();
        m.stride = 2;
        m.colorCount = 2;
        m.colors[1] = {255, 255, 255, 0};
        return s;
    }();
    return *stock;
}

void InitState(DCState& s) {
    Stock& st = TheStock();
    s = DCState{};
    s.pen = st.pens[1];
    s.brush = st.brushes[0];
    s.palette = st.palette;
}

DC* NewDC(DCKind kind) {
    DC* dc = NewObject<DC>();
    dc->dcKind = kind;
    InitState(dc->s);
    if (kind == DCKind::Memory) dc->s.bitmap = TheStock().bitmap;
    TheRegistry().dcs.push_back(dc);
    return dc;
}

// Also counts the states SaveDC kept, which RestoreDC would select again.
bool IsSelected(const Object* o) {
    auto holds = [o](const DCState& s) {
        return s.pen == o || s.brush == o || s.bitmap == o || s.palette == o || s.font == o;
    };
    for (DC* dc : TheRegistry().dcs) {
        if (holds(dc->s)) return true;
        for (const DCState& s : dc->saved)
            if (holds(s)) return true;
    }
    return false;
}

// The size of a packed DIB's colour table in entries.
int TableEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int max = 1 << h.biBitCount;
    return h.biClrUsed ? std::min<int>(h.biClrUsed, max) : max;
}

// Region helpers ----------------------------------------------------------------------------

struct Band {
    int top, bottom;
    Vector<std::pair<int, int>> spans;
};

void SpansAt(const Region& r, int y, Vector<std::pair<int, int>>& out) {
    out.clear();
    for (const Box& b : r.rects)
        if (b.top <= y && y < b.bottom) out.push_back({b.left, b.right});
}

bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    }
    return a;
}

bool Covers(const Vector<std::pair<int, int>>& spans, int x) {
    for (auto& s : spans)
        if (s.first <= x && x < s.second) return true;
    return false;
}

} // namespace

const RGBQUAD kStandard16[16] = {{0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
                                 {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
                                 {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
                                 {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

SystemPalette& TheSystemPalette() {
    static SystemPalette* sp = [] {
        SystemPalette* p = MallocNew<SystemPalette>();
        ResetSystemPalette(*p, 20);
        return p;
    }();
    return *sp;
}

bool IsLive(const void* handle, Kind kind) {
    if (!handle) return false;
    Registry& r = TheRegistry();
    if (!r.live.count(handle)) return false;
    const Object* o = static_cast<const Object*>(handle);
    return o->magic == kMagic && o->kind == kind;
}

void Register(Object* o) {
    TheRegistry().live.insert(o);
}

void Unregister(Object* o) {
    TheRegistry().live.erase(o);
}

// Surfaces -----------------------------------------------------------------------------------

uint32_t Surface::Get(int x, int y) const {
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + size_t(x) * 4, 4);
        return v & 0xFFFFFF;
    }
    case 24: {
        const uint8_t* p = row + size_t(x) * 3;
        return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
    }
    case 8:
        return row[x];
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    default:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void Surface::Set(int x, int y, uint32_t raw) {
    uint8_t* row = Row(y);
    switch (bpp) {
    case 32: {
        uint32_t v = raw & 0xFFFFFF;
        std::memcpy(row + size_t(x) * 4, &v, 4);
        return;
    }
    case 24: {
        uint8_t* p = row + size_t(x) * 3;
        p[0] = uint8_t(raw);
        p[1] = uint8_t(raw >> 8);
        p[2] = uint8_t(raw >> 16);
        return;
    }
    case 8:
        row[x] = uint8_t(raw);
        return;
    case 4: {
        uint8_t& b = row[x >> 1];
        if (x & 1)
            b = uint8_t((b & 0xF0) | (raw & 0xF));
        else
            b = uint8_t((b & 0x0F) | ((raw & 0xF) << 4));
        return;
    }
    default: {
        uint8_t& b = row[x >> 3];
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        b = (raw & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
    }
}

COLORREF Surface::ColorOf(uint32_t raw) const {
    if (bpp >= 24) return RGB(BYTE(raw >> 16), BYTE(raw >> 8), BYTE(raw));
    if (systemPalette) {
        const PALETTEENTRY& e = TheSystemPalette().entries[raw & 0xFF];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    if (int(raw) >= colorCount) return 0;
    const RGBQUAD& q = colors[raw];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int NearestIndex(const RGBQUAD* colors, int count, COLORREF c) {
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < count; ++i) {
        int d = Distance(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, GetRValue(c), GetGValue(c),
                         GetBValue(c));
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

namespace {

// The nearest system palette entry among the static ones (and the free ones taken).
int NearestSystem(COLORREF c, bool staticOnly) {
    SystemPalette& sp = TheSystemPalette();
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        if (!IsStaticIndex(i) && (staticOnly || !sp.used[i])) continue;
        const PALETTEENTRY& e = sp.entries[i];
        int d = Distance(e.peRed, e.peGreen, e.peBlue, GetRValue(c), GetGValue(c), GetBValue(c));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

int NearestEntry(const Palette& p, COLORREF c) {
    int best = 0, bestD = 1 << 30;
    for (size_t i = 0; i < p.entries.size(); ++i) {
        const PALETTEENTRY& e = p.entries[i];
        int d = Distance(e.peRed, e.peGreen, e.peBlue, GetRValue(c), GetGValue(c), GetBValue(c));
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

COLORREF PlainColor(const DC& dc, COLORREF color) {
    if ((color >> 24) == 1) {
        const Palette* p = dc.s.palette;
        size_t i = color & 0xFFFF;
        if (!p || i >= p->entries.size()) return 0;
        return RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue);
    }
    return color & 0xFFFFFF;
}

} // namespace

uint32_t MapColor(DC& dc, const Surface& surface, COLORREF color) {
    if (surface.bpp >= 24) {
        COLORREF c = PlainColor(dc, color);
        return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    if (surface.systemPalette) {
        const Palette* p = dc.s.palette;
        bool own = p && !p->stock && p->realized && !p->entries.empty();
        if ((color >> 24) == 1) {
            size_t i = color & 0xFFFF;
            if (p && i < p->entries.size() && p->realized) return p->map[i];
            return uint32_t(NearestSystem(PlainColor(dc, color), false));
        }
        if (own) return p->map[NearestEntry(*p, color & 0xFFFFFF)];
        return uint32_t(NearestSystem(color & 0xFFFFFF, true));
    }
    return uint32_t(NearestIndex(surface.colors, surface.colorCount, PlainColor(dc, color)));
}

Box Region::Bounds() const {
    if (rects.empty()) return {};
    Box b = rects[0];
    for (const Box& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

void Region::SetRect(const Box& b) {
    rects.clear();
    if (!b.IsEmpty()) rects.push_back(b);
}

void Region::Offset(int dx, int dy) {
    for (Box& r : rects) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Region::Contains(int x, int y) const {
    for (const Box& r : rects)
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
    return false;
}

void Combine(const Region& a, const Region& b, int mode, Region& out) {
    Vector<int> ys;
    for (const Box& r : a.rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (const Box& r : b.rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Vector<Band> bands;
    Vector<std::pair<int, int>> sa, sb;
    Vector<int> xs;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        SpansAt(a, y0, sa);
        SpansAt(b, y0, sb);
        xs.clear();
        for (auto& s : sa) xs.insert(xs.end(), {s.first, s.second});
        for (auto& s : sb) xs.insert(xs.end(), {s.first, s.second});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        Band band{y0, y1, {}};
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            if (!Apply(mode, Covers(sa, xs[j]), Covers(sb, xs[j]))) continue;
            if (!band.spans.empty() && band.spans.back().second == xs[j])
                band.spans.back().second = xs[j + 1];
            else
                band.spans.push_back({xs[j], xs[j + 1]});
        }
        if (band.spans.empty()) continue;
        if (!bands.empty() && bands.back().bottom == y0 && bands.back().spans == band.spans)
            bands.back().bottom = y1;
        else
            bands.push_back(std::move(band));
    }
    Vector<Box> rects;
    for (const Band& band : bands)
        for (auto& s : band.spans) rects.push_back({s.first, band.top, s.second, band.bottom});
    out.rects = std::move(rects);
}

// Device contexts ------------------------------------------------------------------------------

Surface* DC::Target() {
    switch (dcKind) {
    case DCKind::Screen:
        ScreenSurface(own);
        return own.bits ? &own : nullptr;
    case DCKind::Memory:
        return s.bitmap ? &s.bitmap->surface : nullptr;
    case DCKind::Dib:
        return &own;
    case DCKind::Info:
        return nullptr;
    case DCKind::Printer:
        return printer ? print::PageSurface(*printer) : nullptr;
    }
    return nullptr;
}

Box DC::DeviceBox(int l, int t, int r, int b) const {
    Box box{DX(std::min(l, r)), DY(std::min(t, b)), DX(std::max(l, r)), DY(std::max(t, b))};
    return box;
}

const Vector<Box>& ClipRects(DC& dc, const Surface& surface) {
    dc.clipScratch.clear();
    Box bounds = surface.Bounds();
    if (dc.hasVisible) {
        Region visible, out;
        for (const Box& r : dc.visible) {
            Box c = Intersect(r, bounds);
            if (!c.IsEmpty()) visible.rects.push_back(c);
        }
        if (!dc.s.hasClip) {
            dc.clipScratch = visible.rects;
            return dc.clipScratch;
        }
        Region clip;
        clip.rects = dc.s.clip;
        Combine(visible, clip, RGN_AND, out);
        dc.clipScratch = out.rects;
        return dc.clipScratch;
    }
    if (!dc.s.hasClip) {
        if (!bounds.IsEmpty()) dc.clipScratch.push_back(bounds);
        return dc.clipScratch;
    }
    for (const Box& r : dc.s.clip) {
        Box c = Intersect(r, bounds);
        if (!c.IsEmpty()) dc.clipScratch.push_back(c);
    }
    return dc.clipScratch;
}

WindowContexts gWindowContexts;

DC* NewScreenDC() {
    return NewDC(DCKind::Screen);
}

void DeleteContext(DC* dc) {
    DeleteDC(reinterpret_cast<HDC>(dc));
}

void Touched(DC& dc, const Box& area) {
    if (dc.dcKind != DCKind::Screen || area.IsEmpty()) return;
    ShowScreenArea(area);
    MarkDrawn({area.left, area.top, area.right, area.bottom});
    if (gWindowContexts.screenDrawn) gWindowContexts.screenDrawn(dc.window, area);
}

uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
    unsigned n = unsigned(rop2 - 1) & 15;
    uint32_t r = 0;
    if (n & 1) r |= ~p & ~d;
    if (n & 2) r |= ~p & d;
    if (n & 4) r |= p & ~d;
    if (n & 8) r |= p & d;
    return r;
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    case 0x00:
        return 0;
    case 0xFF:
        return ~0u;
    case 0x5A:
        return p ^ d;
    case 0x55:
        return ~d;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

bool BrushInk(DC& dc, const Surface& surface, const Brush* brush, bool forBlit, Ink& ink) {
    ink = Ink{};
    if (!brush || brush->style == BS_NULL) return false;
    ink.ox = dc.s.brushOrg.x;
    ink.oy = dc.s.brushOrg.y;
    if (brush->style == BS_SOLID) {
        ink.raw = MapColor(dc, surface, brush->color);
        return true;
    }
    ink.solid = false;
    if (brush->style == BS_HATCHED) {
        ink.w = ink.h = 8;
        uint32_t fore = MapColor(dc, surface, brush->color), back = MapColor(dc, surface, dc.s.bkColor);
        bool transparent = dc.s.bkMode == TRANSPARENT && !forBlit;
        ink.pattern.resize(64);
        if (transparent) ink.skip.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                switch (brush->hatch) {
                case HS_HORIZONTAL:
                    on = y == 7;
                    break;
                case HS_VERTICAL:
                    on = x == 7;
                    break;
                case HS_FDIAGONAL:
                    on = x == y;
                    break;
                case HS_BDIAGONAL:
                    on = x + y == 7;
                    break;
                case HS_CROSS:
                    on = x == 7 || y == 7;
                    break;
                default:
                    on = x == y || x + y == 7;
                    break;
                }
                ink.pattern[y * 8 + x] = on ? fore : back;
                if (transparent) ink.skip[y * 8 + x] = !on;
            }
        return true;
    }
    ink.w = brush->patWidth;
    ink.h = brush->patHeight;
    if (ink.w <= 0 || ink.h <= 0) return false;
    ink.pattern.resize(size_t(ink.w) * ink.h);
    if (brush->monoPattern) {
        uint32_t zero = MapColor(dc, surface, dc.s.textColor), one = MapColor(dc, surface, dc.s.bkColor);
        for (size_t i = 0; i < ink.pattern.size(); ++i) ink.pattern[i] = brush->pattern[i] ? one : zero;
    } else {
        for (size_t i = 0; i < ink.pattern.size(); ++i)
            ink.pattern[i] = MapColor(dc, surface, brush->pattern[i]);
    }
    return true;
}

void PaintSpan(const Vector<Box>& clip, Surface& surface, int y, int x0, int x1, const Ink& ink, int rop2) {
    uint32_t mask = surface.RawMask();
    for (const Box& c : clip) {
        if (y < c.top || y >= c.bottom) continue;
        int a = std::max(x0, c.left), b = std::min(x1, c.right);
        if (a >= b) continue;
        if (surface.bpp == 32 && ink.solid && rop2 == R2_COPYPEN) {
            uint32_t* row = reinterpret_cast<uint32_t*>(surface.Row(y));
            std::fill(row + a, row + b, ink.raw & 0xFFFFFF);
            continue;
        }
        for (int x = a; x < b; ++x) {
            if (ink.Skips(x, y)) continue;
            surface.Set(x, y, Rop2(rop2, ink.At(x, y), surface.Get(x, y)) & mask);
        }
    }
}

void PatternRect(DC& dc, Surface& surface, const Box& box, const Ink* ink, uint8_t rop3) {
    const Vector<Box>& clip = ClipRects(dc, surface);
    uint32_t mask = surface.RawMask();
    Box touched{};
    for (const Box& c : clip) {
        Box r = Intersect(c, box);
        if (r.IsEmpty()) continue;
        touched = touched.IsEmpty()
                      ? r
                      : Box{std::min(touched.left, r.left), std::min(touched.top, r.top),
                            std::max(touched.right, r.right), std::max(touched.bottom, r.bottom)};
        bool solid = !ink || ink->solid;
        uint32_t p = ink && ink->solid ? ink->raw : 0;
        if (surface.bpp == 32 && solid && (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF)) {
            uint32_t v = (rop3 == 0xF0 ? p : rop3 == 0xFF ? ~0u : 0u) & 0xFFFFFF;
            for (int y = r.top; y < r.bottom; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(surface.Row(y));
                std::fill(row + r.left, row + r.right, v);
            }
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                uint32_t pp = ink ? ink->At(x, y) : 0;
                surface.Set(x, y, Rop3(rop3, pp, 0, surface.Get(x, y)) & mask);
            }
    }
    Touched(dc, touched);
}

DC* AsDC(HDC handle) {
    DC* dc = As<DC>(handle, Kind::DC);
    if (dc && dc->visibleStale) {
        dc->visibleStale = false;
        if (gWindowContexts.refresh) gWindowContexts.refresh(*dc);
    }
    return dc;
}

} // namespace winapi::gdi

namespace winapi {

void SetScreenDepth(ScreenDepth depth, int reservedEntries) {
    auto& st = gdi::TheScreenState();
    st.depth = depth;
    st.width = st.height = 0;
    st.pixels.clear();
    gdi::ResetSystemPalette(gdi::TheSystemPalette(), reservedEntries);
    if (uint32_t* fb = ScreenPixels()) {
        std::fill(fb, fb + size_t(ScreenWidth()) * ScreenHeight(), 0u);
        MarkDrawn({0, 0, ScreenWidth(), ScreenHeight()});
    }
}

ScreenDepth GetScreenDepth() {
    return gdi::TheScreenState().depth;
}

} // namespace winapi

using namespace winapi::gdi;

namespace {

bool ValidDC(HDC handle, DC*& dc) {
    dc = AsDC(handle);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc != nullptr;
}

DC* DibDC(const void* init) {
    if (!init) return nullptr;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(init);
    int bpp = h->biBitCount;
    if (h->biSize < 40 || h->biWidth <= 0 || h->biHeight == 0 || h->biPlanes != 1 ||
        h->biCompression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) ||
        h->biWidth > 32768 || h->biHeight > 32768 || h->biHeight < -32768)
        return nullptr;
    DC* dc = NewDC(DCKind::Dib);
    Surface& s = dc->own;
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    s.width = h->biWidth;
    s.height = height;
    s.bpp = bpp;
    int entries = TableEntries(*h);
    const auto* table = reinterpret_cast<const RGBQUAD*>(static_cast<const uint8_t*>(init) + h->biSize);
    std::memcpy(s.colors, table, sizeof(RGBQUAD) * entries);
    s.colorCount = entries;
    ptrdiff_t stride = (ptrdiff_t(s.width) * bpp + 31) / 32 * 4;
    uint8_t* bits = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(table + entries));
    if (h->biHeight > 0) {
        s.bits = bits + stride * (height - 1);
        s.stride = -stride;
    } else {
        s.bits = bits;
        s.stride = stride;
    }
    return dc;
}

// A printer context (or information context) when the names are the printer's.
DC* PrinterDC(DCKind kind, LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
    winapi::print::Device* printer = winapi::print::NewDevice(driver, device, output, init);
    if (!printer) return nullptr;
    DC* dc = NewDC(kind);
    dc->printer = printer;
    return dc;
}

} // namespace

extern "C" {

HDC GetDC(HWND window) {
    if (window) return gWindowContexts.getDC ? gWindowContexts.getDC(window, false) : nullptr;
    return reinterpret_cast<HDC>(NewDC(DCKind::Screen));
}

int ReleaseDC(HWND window, HDC dc) {
    DC* d = AsDC(dc);
    if (!d || d->dcKind != DCKind::Screen) return 0;
    if (d->window) return gWindowContexts.releaseDC ? gWindowContexts.releaseDC(window, dc) : 0;
    return DeleteDC(dc);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
    if (!driver) return nullptr;
    if (std::strcmp(driver, "DIB") == 0) return reinterpret_cast<HDC>(DibDC(init));
    if (std::strcmp(driver, "DISPLAY") == 0) return reinterpret_cast<HDC>(NewDC(DCKind::Screen));
    return reinterpret_cast<HDC>(PrinterDC(DCKind::Printer, driver, device, output, init));
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
    if (!driver) return nullptr;
    if (std::strcmp(driver, "DISPLAY") == 0) return reinterpret_cast<HDC>(NewDC(DCKind::Info));
    return reinterpret_cast<HDC>(PrinterDC(DCKind::Info, driver, device, output, init));
}

HDC CreateCompatibleDC(HDC other) {
    if (other && !AsDC(other)) return nullptr;
    return reinterpret_cast<HDC>(NewDC(DCKind::Memory));
}

BOOL DeleteDC(HDC handle) {
    DC* dc;
    if (!ValidDC(handle, dc)) return FALSE;
    if (dc->s.bitmap && !dc->s.bitmap->stock) dc->s.bitmap->selectedInto = nullptr;
    for (DCState& st : dc->saved)
        if (st.bitmap && st.bitmap->selectedInto == dc) st.bitmap->selectedInto = nullptr;
    std::erase(TheRegistry().dcs, dc);
    winapi::print::DeleteDevice(dc->printer);
    DestroyObject(dc);
    return TRUE;
}

int SaveDC(HDC handle) {
    DC* dc;
    if (!ValidDC(handle, dc)) return 0;
    dc->saved.push_back(dc->s);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
    DC* dc;
    if (!ValidDC(handle, dc)) return FALSE;
    int count = int(dc->saved.size());
    if (level < 0) level = count + 1 + level;
    if (level < 1 || level > count) return FALSE;
    Bitmap* old = dc->s.bitmap;
    dc->s = dc->saved[level - 1];
    dc->saved.resize(level - 1);
    if (old != dc->s.bitmap) {
        if (old && !old->stock) old->selectedInto = nullptr;
        if (dc->s.bitmap && !dc->s.bitmap->stock) dc->s.bitmap->selectedInto = dc;
    }
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    DC* dc;
    if (!ValidDC(handle, dc)) return 0;
    if (dc->printer) return winapi::print::DeviceCaps(*dc->printer, index);
    // Memory and information contexts answer for the screen they are compatible with,
    // whatever bitmap they hold; a DIB context answers for its DIB.
    Surface screen;
    Surface* s = dc->dcKind == DCKind::Dib ? &dc->own : &ScreenSurface(screen);
    if (!s->bits && dc->dcKind != DCKind::Info) return 0;
    bool palette = s->systemPalette;
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return s->width * 254 / 960;
    case VERTSIZE:
        return s->height * 254 / 960;
    case HORZRES:
        return s->width;
    case VERTRES:
        return s->height;
    case BITSPIXEL:
        return s->bpp;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return s->bpp <= 8 ? (palette ? TheSystemPalette().reserved : 1 << s->bpp) : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL |
               RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? TheSystemPalette().reserved : 0;
    case COLORRES:
        return palette ? 18 : 24;
    }
    return 0;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
    DC* dc;
    if (!ValidDC(handle, dc)) return FALSE;
    if (previous) *previous = dc->s.viewportOrg;
    dc->s.viewportOrg = {x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    DC* dc;
    if (!ValidDC(handle, dc) || !origin) return FALSE;
    *origin = dc->s.viewportOrg;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC handle, int x, int y, POINT* previous) {
    DC* dc;
    if (!ValidDC(handle, dc)) return FALSE;
    if (previous) *previous = dc->s.windowOrg;
    dc->s.windowOrg = {x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC handle, POINT* origin) {
    DC* dc;
    if (!ValidDC(handle, dc) || !origin) return FALSE;
    *origin = dc->s.windowOrg;
    return TRUE;
}

BOOL GetDCOrgEx(HDC handle, POINT* origin) {
    DC* dc;
    if (!ValidDC(handle, dc) || !origin) return FALSE;
    *origin = dc->org;
    return TRUE;
}

int SetMapMode(HDC handle, int mode) {
    DC* dc;
    if (!ValidDC(handle, dc) || mode != MM_TEXT) return 0; // only the text mapping mode is built
    int old = dc->s.mapMode;
    dc->s.mapMode = mode;
    return old;
}

int GetMapMode(HDC handle) {
    DC* dc;
    return ValidDC(handle, dc) ? dc->s.mapMode : 0;
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* previous) {
    DC* dc;
    if (!ValidDC(handle, dc)) return FALSE;
    if (previous) *previous = dc->s.brushOrg;
    dc->s.brushOrg = {x, y};
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    if (!object || !TheRegistry().live.count(object)) return 0;
    switch (static_cast<Object*>(object)->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::DC:
        return static_cast<DC*>(object)->dcKind == DCKind::Memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Icon:
        return 0;
    case Kind::Font:
        return OBJ_FONT;
    }
    return 0;
}

// Objects ------------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL &&
        style != PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Pen* p = NewObject<Pen>();
    p->style = style;
    p->width = std::max(width, 1);
    p->color = color;
    return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Brush* b = NewObject<Brush>();
    b->color = color;
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    Brush* b = NewObject<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
    Bitmap* bm = As<Bitmap>(handle, Kind::Bitmap);
    if (!bm) return nullptr;
    const Surface& s = bm->surface;
    Brush* b = NewObject<Brush>();
    b->style = BS_PATTERN;
    b->patWidth = std::min(s.width, 8);
    b->patHeight = std::min(s.height, 8);
    b->monoPattern = s.mono;
    for (int y = 0; y < b->patHeight; ++y)
        for (int x = 0; x < b->patWidth; ++x)
            b->pattern.push_back(s.mono ? s.Get(x, y) : s.ColorOf(s.Get(x, y)));
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
    if (!packed) return nullptr;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(packed);
    int bpp = h->biBitCount;
    if (h->biSize < 40 || h->biWidth <= 0 || h->biWidth > 256 || h->biHeight == 0 || h->biHeight > 256 ||
        h->biHeight < -256 || h->biCompression != BI_RGB ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    int entries = TableEntries(*h);
    size_t tableBytes = usage == DIB_PAL_COLORS ? size_t(entries) * 2 : size_t(entries) * 4;
    const uint8_t* table = static_cast<const uint8_t*>(packed) + h->biSize;
    Surface s;
    s.width = h->biWidth;
    s.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    s.bpp = bpp;
    ptrdiff_t stride = (ptrdiff_t(s.width) * bpp + 31) / 32 * 4;
    uint8_t* bits = const_cast<uint8_t*>(table + tableBytes);
    s.bits = h->biHeight > 0 ? bits + stride * (s.height - 1) : bits;
    s.stride = h->biHeight > 0 ? -stride : stride;
    Brush* b = NewObject<Brush>();
    b->style = BS_DIBPATTERN;
    b->patWidth = s.width;
    b->patHeight = s.height;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint32_t raw = s.Get(x, y);
            COLORREF c;
            if (bpp >= 24)
                c = RGB(BYTE(raw >> 16), BYTE(raw >> 8), BYTE(raw));
            else if (int(raw) >= entries)
                c = 0;
            else if (usage == DIB_PAL_COLORS)
                c = PALETTEINDEX(reinterpret_cast<const WORD*>(table)[raw]);
            else {
                const RGBQUAD& q = reinterpret_cast<const RGBQUAD*>(table)[raw];
                c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
            b->pattern.push_back(c);
        }
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateDIBPatternBrush(HGLOBAL block, UINT usage) {
    void* p = GlobalLock(block);
    if (!p) return nullptr;
    HBRUSH b = CreateDIBPatternBrushPt(p, usage);
    GlobalUnlock(block);
    return b;
}

HGDIOBJ GetStockObject(int index) {
    Stock& s = TheStock();
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return static_cast<Object*>(s.brushes[index]);
    if (index >= WHITE_PEN && index <= NULL_PEN) return static_cast<Object*>(s.pens[index - WHITE_PEN]);
    if (index == DEFAULT_PALETTE) return static_cast<Object*>(s.palette);
    if (Font* f = StockFont(index)) return static_cast<Object*>(f);
    return nullptr;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DC* dc;
    if (!ValidDC(handle, dc) || !object || !TheRegistry().live.count(object)) return nullptr;
    Object* o = static_cast<Object*>(object);
    switch (o->kind) {
    case Kind::Pen: {
        Object* old = dc->s.pen;
        dc->s.pen = static_cast<Pen*>(o);
        return old;
    }
    case Kind::Brush: {
        Object* old = dc->s.brush;
        dc->s.brush = static_cast<Brush*>(o);
        return old;
    }
    case Kind::Bitmap: {
        Bitmap* bm = static_cast<Bitmap*>(o);
        if (dc->dcKind != DCKind::Memory) return nullptr;
        if (!bm->stock && bm->selectedInto && bm->selectedInto != dc) return nullptr;
        Bitmap* old = dc->s.bitmap;
        if (old && !old->stock) old->selectedInto = nullptr;
        dc->s.bitmap = bm;
        if (!bm->stock) bm->selectedInto = dc;
        return old; // the clip stays, in device pixels, as GDI keeps it
    }
    case Kind::Region:
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(handle, static_cast<HRGN>(object))));
    case Kind::Font: {
        Object* old = &SelectedFont(*dc);
        dc->s.font = static_cast<Font*>(o);
        return old;
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object || !TheRegistry().live.count(object)) return FALSE;
    Object* o = static_cast<Object*>(object);
    if (o->kind == Kind::DC || o->kind == Kind::Icon) return FALSE;
    if (o->stock) return TRUE;
    if (IsSelected(o)) return FALSE;
    if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedInto) return FALSE;
    DestroyObject(o);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    if (!object || !TheRegistry().live.count(object)) return 0;
    Object* o = static_cast<Object*>(object);
    auto put = [&](const auto& value) -> int {
        int n = int(sizeof(value));
        if (!buffer) return n;
        if (size < n) return 0;
        std::memcpy(buffer, &value, n);
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        const Pen* p = static_cast<Pen*>(o);
        return put(LOGPEN{UINT(p->style), {p->width, 0}, p->color});
    }
    case Kind::Brush: {
        const Brush* b = static_cast<Brush*>(o);
        return put(LOGBRUSH{b->style, b->color, uintptr_t(b->hatch)});
    }
    case Kind::Bitmap: {
        const Surface& s = static_cast<Bitmap*>(o)->surface;
        LONG widthBytes = (s.width * s.bpp + 15) / 16 * 2;
        return put(BITMAP{0, s.width, s.height, widthBytes, 1, WORD(s.bpp), nullptr});
    }
    case Kind::Palette:
        return put(WORD(static_cast<Palette*>(o)->entries.size()));
    case Kind::Font:
        return put(static_cast<Font*>(o)->logical);
    default:
        return 0;
    }
}

// Palettes -----------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* logical) {
    if (!logical || logical->palNumEntries == 0 || logical->palNumEntries > 1024) return nullptr;
    Palette* p = NewObject<Palette>();
    p->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
    p->map.assign(p->entries.size(), 0);
    return reinterpret_cast<HPALETTE>(static_cast<Object*>(p));
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    DC* dc;
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!ValidDC(handle, dc) || !p) return nullptr;
    Palette* old = dc->s.palette;
    dc->s.palette = p;
    dc->s.backgroundPalette = forceBackground != FALSE;
    return reinterpret_cast<HPALETTE>(static_cast<Object*>(old));
}

UINT RealizePalette(HDC handle) {
    DC* dc;
    if (!ValidDC(handle, dc) || !dc->s.palette) return GDI_ERROR;
    Palette& p = *dc->s.palette;
    // Every context of a palette screen (memory contexts too, whatever bitmap they hold now)
    // shows its colours through the system palette.
    Surface screen;
    Surface* s = &ScreenSurface(screen);
    if (p.stock || !s->systemPalette) {
        p.realized = true;
        return p.stock ? 0 : UINT(p.entries.size());
    }
    // A foreground realisation starts the free entries afresh; a background one takes what
    // is left.
    SystemPalette& sp = TheSystemPalette();
    if (!dc->s.backgroundPalette)
        for (int i = 0; i < 256; ++i)
            if (!IsStaticIndex(i)) sp.used[i] = false;
    int next = 0;
    bool changed = false;
    auto nextFree = [&]() -> int {
        for (; next < 256; ++next)
            if (!IsStaticIndex(next) && !sp.used[next]) return next++;
        return -1;
    };
    for (size_t i = 0; i < p.entries.size(); ++i) {
        const PALETTEENTRY& e = p.entries[i];
        if (e.peFlags & PC_EXPLICIT) {
            p.map[i] = uint8_t(e.peRed | (e.peGreen << 8));
            continue;
        }
        int found = -1;
        if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)))
            for (int j = 0; j < 256 && found < 0; ++j)
                if ((IsStaticIndex(j) || sp.used[j]) && sp.entries[j].peRed == e.peRed &&
                    sp.entries[j].peGreen == e.peGreen && sp.entries[j].peBlue == e.peBlue)
                    found = j;
        if (found < 0) {
            found = nextFree();
            if (found >= 0) {
                const PALETTEENTRY& was = sp.entries[found];
                if (was.peRed != e.peRed || was.peGreen != e.peGreen || was.peBlue != e.peBlue)
                    changed = true;
                sp.entries[found] = {e.peRed, e.peGreen, e.peBlue, 0};
                sp.used[found] = true;
            } else {
                found = NearestSystem(RGB(e.peRed, e.peGreen, e.peBlue), false);
            }
        }
        p.map[i] = uint8_t(found);
    }
    p.realized = true;
    ShowScreenArea(s->Bounds());
    winapi::MarkDrawn({0, 0, s->width, s->height});
    if (changed && gWindowContexts.paletteChanged) gWindowContexts.paletteChanged(dc->window);
    return UINT(p.entries.size());
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    Palette* p = As<Palette>(palette, Kind::Palette);
    if (!p) return 0;
    if (!entries) return UINT(p->entries.size());
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n) entries[n] = p->entries[start + n];
    return n;
}

UINT GetSystemPaletteEntries(HDC handle, UINT start, UINT count, PALETTEENTRY* entries) {
    DC* dc;
    if (!ValidDC(handle, dc)) return 0;
    Surface screen;
    if (!ScreenSurface(screen).systemPalette) return 0;
    if (!entries) return 256;
    UINT n = 0;
    for (; n < count && start + n < 256; ++n) entries[n] = TheSystemPalette().entries[start + n];
    return n;
}

COLORREF GetNearestColor(HDC handle, COLORREF color) {
    DC* dc;
    if (!ValidDC(handle, dc)) return CLR_INVALID;
    Surface screen;
    Surface* s = dc->dcKind == DCKind::Info ? &ScreenSurface(screen) : dc->Target();
    if (!s) return CLR_INVALID;
    return s->ColorOf(MapColor(*dc, *s, color));
}

// Drawing state ------------------------------------------------------------------------------

int SetROP2(HDC handle, int mode) {
    DC* dc;
    if (!ValidDC(handle, dc) || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = dc->s.rop2;
    dc->s.rop2 = mode;
    return old;
}

int GetROP2(HDC handle) {
    DC* dc;
    return ValidDC(handle, dc) ? dc->s.rop2 : 0;
}

int SetBkMode(HDC handle, int mode) {
    DC* dc;
    if (!ValidDC(handle, dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->s.bkMode;
    dc->s.bkMode = mode;
    return old;
}

int GetBkMode(HDC handle) {
    DC* dc;
    return ValidDC(handle, dc) ? dc->s.bkMode : 0;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DC* dc;
    if (!ValidDC(handle, dc)) return CLR_INVALID;
    COLORREF old = dc->s.bkColor;
    dc->s.bkColor = color;
    return old;
}

COLORREF GetBkColor(HDC handle) {
    DC* dc;
    return ValidDC(handle, dc) ? dc->s.bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    DC* dc;
    if (!ValidDC(handle, dc)) return CLR_INVALID;
    COLORREF old = dc->s.textColor;
    dc->s.textColor = color;
    return old;
}

COLORREF GetTextColor(HDC handle) {
    DC* dc;
    return ValidDC(handle, dc) ? dc->s.textColor : CLR_INVALID;
}

// Regions ------------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    Region* r = NewObject<Region>();
    r->SetRect({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return reinterpret_cast<HRGN>(static_cast<Object*>(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Region* r = As<Region>(region, Kind::Region);
    if (!r) return FALSE;
    r->SetRect({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    Region* d = As<Region>(destination, Kind::Region);
    Region* ra = As<Region>(a, Kind::Region);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
        d->rects = ra->rects;
        return d->Type();
    }
    Region* rb = As<Region>(b, Kind::Region);
    if (!rb) return ERROR;
    Region out;
    Combine(*ra, *rb, mode, out);
    d->rects = std::move(out.rects);
    return d->Type();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = As<Region>(region, Kind::Region);
    if (!r) return ERROR;
    r->Offset(dx, dy);
    return r->Type();
}

int GetRgnBox(HRGN region, RECT* box) {
    Region* r = As<Region>(region, Kind::Region);
    if (!r || !box) return ERROR;
    Box b = r->Bounds();
    *box = {b.left, b.top, b.right, b.bottom};
    return r->Type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = As<Region>(region, Kind::Region);
    return r && r->Contains(x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* ra = As<Region>(a, Kind::Region);
    Region* rb = As<Region>(b, Kind::Region);
    if (!ra || !rb) return ERROR;
    // Both are kept in the same canonical banded form, so equal areas have equal rectangles.
    return ra->rects == rb->rects;
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    DC* dc;
    Region* r = As<Region>(region, Kind::Region);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!ValidDC(handle, dc) || !r || !b) return FALSE;
    Surface* s = dc->Target();
    if (!s) return TRUE;
    Ink ink;
    if (!BrushInk(*dc, *s, b, true, ink)) return TRUE;
    for (const Box& box : r->rects)
        PatternRect(*dc, *s, {dc->DX(box.left), dc->DY(box.top), dc->DX(box.right), dc->DY(box.bottom)}, &ink,
                    0xF0);
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN region) {
    DC* dc;
    Region* r = As<Region>(region, Kind::Region);
    if (!ValidDC(handle, dc) || !r) return FALSE;
    Surface* s = dc->Target();
    if (!s) return TRUE;
    for (const Box& box : r->rects)
        PatternRect(*dc, *s, {dc->DX(box.left), dc->DY(box.top), dc->DX(box.right), dc->DY(box.bottom)},
                    nullptr, 0x55);
    return TRUE;
}

// Clipping -----------------------------------------------------------------------------------

int SelectClipRgn(HDC handle, HRGN region) {
    DC* dc;
    if (!ValidDC(handle, dc)) return ERROR;
    if (!region) {
        dc->s.hasClip = false;
        dc->s.clip.clear();
        return SIMPLEREGION;
    }
    Region* r = As<Region>(region, Kind::Region);
    if (!r) return ERROR;
    dc->s.hasClip = true;
    dc->s.clip = r->rects;
    for (Box& b : dc->s.clip)
        b = {b.left + dc->org.x, b.top + dc->org.y, b.right + dc->org.x, b.bottom + dc->org.y};
    return r->Type();
}

namespace {

// The clip as a region (the whole surface without one).
void ClipRegion(DC& dc, Region& out) {
    if (dc.s.hasClip) {
        out.rects = dc.s.clip;
        return;
    }
    if (dc.hasVisible) {
        out.rects = dc.visible;
        return;
    }
    Surface screen;
    Surface* s = dc.dcKind == DCKind::Info ? &ScreenSurface(screen) : dc.Target();
    out.SetRect(s ? s->Bounds() : Box{});
}

int CombineClip(HDC handle, int left, int top, int right, int bottom, int mode) {
    DC* dc;
    if (!ValidDC(handle, dc)) return ERROR;
    Region clip, rect, out;
    ClipRegion(*dc, clip);
    rect.SetRect(dc->DeviceBox(left, top, right, bottom));
    Combine(clip, rect, mode, out);
    dc->s.hasClip = true;
    dc->s.clip = out.rects;
    int type = out.Type();
    return type;
}

} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return CombineClip(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return CombineClip(dc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC handle, RECT* box) {
    DC* dc;
    if (!ValidDC(handle, dc) || !box) return ERROR;
    Region clip;
    ClipRegion(*dc, clip);
    Box b = clip.Bounds();
    Surface* s = dc->Target();
    if (s && (dc->s.hasClip || dc->hasVisible)) {
        Region bounds, out;
        bounds.rects = ClipRects(*dc, *s);
        b = bounds.Bounds();
        clip.rects = bounds.rects;
    }
    int dx = dc->s.windowOrg.x - dc->s.viewportOrg.x - dc->org.x,
        dy = dc->s.windowOrg.y - dc->s.viewportOrg.y - dc->org.y;
    *box = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    return clip.Type();
}

int GetClipRgn(HDC handle, HRGN region) {
    DC* dc;
    Region* r = As<Region>(region, Kind::Region);
    if (!ValidDC(handle, dc) || !r) return -1;
    if (!dc->s.hasClip) return 0;
    r->rects = dc->s.clip;
    r->Offset(-dc->org.x, -dc->org.y);
    return 1;
}

} // extern "C"
