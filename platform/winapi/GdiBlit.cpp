// platform/winapi/GdiBlit.cpp: bitmaps, device-independent bitmaps, blits, scrolling and icons.
//
// Every blit evaluates its ternary raster operation from the code's bits on raw pixel values.
// Between monochrome and colour GDI's rules hold: a monochrome device bitmap copied onto colour
// paints its 0 bits in the destination's text colour and its 1 bits in its background colour;
// colour copied onto monochrome gives 1 where the source equals its context's background colour.
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Gdi.h"

#include <algorithm>
#include <cstring>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Two parallel arrays hold the picture row by row from the top, width * height entries each.
// DrawIcon uses one index for both, so they must stay the same length.
struct GdiIcon : Object {
    GdiIcon() : Object(Kind::Icon) {}
    int width = 0, height = 0;
    Vector<uint8_t> andMask; ///< 1 keeps the destination
    Vector<COLORREF> colors; ///< XORed onto the destination
};

// DIB rows are padded to whole 32-bit units. Five pixels at 24 bpp are 120 bits: (120 + 31) / 32 =
// 4 units, or 16 bytes.
ptrdiff_t DibStride(int width, int bpp) {
    return (ptrdiff_t(width) * bpp + 31) / 32 * 4;
}

// Limits both dimensions to 32768, so callers can negate a top-down (negative) height and do their
// size arithmetic without overflow. Compressed and 16-bit images are refused, as is a zero height.
bool ValidDibHeader(const BITMAPINFOHEADER& h) {
    int bpp = h.biBitCount;
    return h.biSize >= 40 && h.biWidth > 0 && h.biWidth <= 32768 && h.biHeight != 0 && h.biHeight <= 32768 &&
           h.biHeight >= -32768 && h.biPlanes == 1 && h.biCompression == BI_RGB &&
           (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32);
}

// Number of colour table entries after the header. A biClrUsed of 0 means the full table for the
// depth; a count of 300 at 8 bpp is cut to 256, the size of the arrays it fills.
int TableSize(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int max = 1 << h.biBitCount;
    return h.biClrUsed ? std::min<int>(int(h.biClrUsed), max) : max;
}

/// A DIB seen as a surface (rows from the top) with its colour table as colours.
struct DibView {
    // Points into the caller's pixel memory and owns nothing, so the view must not outlive the
    // bits it was made from.
    Surface surface;
    // Kept apart from surface.colors because with DIB_PAL_COLORS the entries are palette indices,
    // which an RGBQUAD cannot express. Entries past the image's own table stay 0.
    COLORREF table[256] = {};
    bool bottomUp = false;
};

// Checks the header before reading anything else through it. The surface expects a writable
// pointer, hence the const_cast, but the callers here use the view purely as a blit source.
bool MakeDibView(const BITMAPINFO* info, const void* bits, UINT usage, DibView& view) {
    if (!info || !bits || !ValidDibHeader(info->bmiHeader)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    Surface& s = view.surface;
    s.width = h.biWidth;
    s.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    s.bpp = h.biBitCount;
    view.bottomUp = h.biHeight > 0;
    ptrdiff_t stride = DibStride(s.width, s.bpp);
    uint8_t* b = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    // A bottom-up image stores its last row first, so row 0 is the last one in memory and the
    // stride runs backwards. With a stride of 8 and 3 rows, bits is b + 16 and the stride is -8.
    s.bits = view.bottomUp ? b + stride * (s.height - 1) : b;
    s.stride = view.bottomUp ? -stride : stride;
    int entries = TableSize(h);
    // The table is found through biSize rather than a fixed 40, so longer header versions work
    // too.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    for (int i = 0; i < entries; ++i) {
        // Here the table is an array of 16-bit palette indices, not RGBQUADs, so it is read with a
        // different element size.
        if (usage == DIB_PAL_COLORS) {
            view.table[i] = PALETTEINDEX(reinterpret_cast<const WORD*>(table)[i]);
        } else {
            const RGBQUAD& q = reinterpret_cast<const RGBQUAD*>(table)[i];
            view.table[i] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            s.colors[i] = q;
        }
    }
    s.colorCount = entries;
    return true;
}

/// The source of a blit, converted to destination raw values.
struct BlitSource {
    // MakeSource picks the conversion once per blit; Convert then applies it to single pixels. The
    // pointers below are borrowed and must stay valid until the blit ends.
    enum class Conv { Identity, Lut, PerPixel, ToMono } conv = Conv::Identity;
    const Surface* s = nullptr;
    uint32_t lut[256] = {};
    uint32_t monoBackground = 0;
    DC* dstDC = nullptr;
    const Surface* dst = nullptr;
    // Remembers the last converted pixel, so a run of one colour costs a single MapColor call.
    // Mutable because Convert is const.
    mutable uint32_t cacheKey = ~0u, cacheValue = 0;
    uint32_t Convert(uint32_t raw) const {
        switch (conv) {
        case Conv::Identity:
            return raw;
        case Conv::Lut:
            return lut[raw & 0xFF];
        case Conv::ToMono:
            // The comparison is exact and on raw values, which is why MakeSource maps the
            // background colour into the source's own format first.
            return raw == monoBackground ? 1 : 0;
        case Conv::PerPixel:
            if (raw != cacheKey) {
                cacheKey = raw;
                cacheValue = MapColor(*dstDC, *dst, s->ColorOf(raw));
            }
            return cacheValue;
        }
        return raw;
    }
};

// Decides whether raw indices can be copied unchanged. A surface on the system palette matches
// just another such surface, because its own colors array is not what gives its indices their
// meaning.
bool SameIndexedFormat(const Surface& a, const Surface& b) {
    if (a.bpp != b.bpp || a.mono != b.mono) return false;
    if (a.systemPalette || b.systemPalette) return a.systemPalette && b.systemPalette;
    return a.colorCount == b.colorCount &&
           std::memcmp(a.colors, b.colors, sizeof(RGBQUAD) * a.colorCount) == 0;
}

// Chooses how source pixels become destination pixels. The order of the tests matters: the
// monochrome rules must come before the depth tests, or a 1-bit device bitmap would be treated as
// an ordinary indexed image. `table`, when given, replaces the source surface's own colours.
void MakeSource(DC& dstDC, const Surface& dst, const Surface& src, DC* srcDC, const COLORREF* table,
                BlitSource& out) {
    out.s = &src;
    out.dstDC = &dstDC;
    out.dst = &dst;
    using Conv = BlitSource::Conv;
    if (src.mono && dst.mono) {
        out.conv = Conv::Identity;
    } else if (src.mono) {
        out.conv = Conv::Lut;
        // The destination context's colours are used here, not the source's: bit 0 takes the text
        // colour and bit 1 the background colour.
        out.lut[0] = MapColor(dstDC, dst, dstDC.s.textColor);
        // A DIB has no source context and so no background colour to compare with. With a null
        // srcDC it falls through to the colour conversions below, even onto a monochrome surface.
        out.lut[1] = MapColor(dstDC, dst, dstDC.s.bkColor);
    } else if (dst.mono && srcDC) {
        out.conv = Conv::ToMono;
        out.monoBackground = MapColor(*srcDC, src, srcDC->s.bkColor);
    } else if (src.bpp >= 24 && dst.bpp >= 24) {
        out.conv = Conv::Identity;
    } else if (src.bpp <= 8) {
        if (!table && SameIndexedFormat(src, dst)) {
            out.conv = Conv::Identity;
            return;
        }
        // Fills the whole range of the depth, not just the image's table, so that a pixel whose
        // index lies beyond a short table still finds a defined entry.
        out.conv = Conv::Lut;
        for (int i = 0; i < (1 << src.bpp); ++i)
            out.lut[i] = MapColor(dstDC, dst, table ? table[i] : src.ColorOf(uint32_t(i)));
    } else {
        // A true-colour source on an indexed destination has too many possible values for a table,
        // so pixels are mapped as they come.
        out.conv = Conv::PerPixel;
    }
}

// An empty box is ignored instead of merged. Otherwise the default box at 0,0 that callers start
// from would stretch the result to the origin.
Box UnionBox(const Box& a, const Box& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

/// Copies rows [y0, y1) of `s` so that a blit can read them while it writes `s`.
Surface CopyRows(const Surface& s, int y0, int y1, Vector<uint8_t>& storage) {
    Surface t = s;
    ptrdiff_t rowBytes = s.stride < 0 ? -s.stride : s.stride;
    storage.resize(size_t(rowBytes) * std::max(0, y1 - y0));
    for (int y = y0; y < y1; ++y) std::memcpy(storage.data() + size_t(y - y0) * rowBytes, s.Row(y), rowBytes);
    t.bits = storage.data();
    // Rows are copied in logical order, so the copy runs top-down even when the original had a
    // negative stride.
    t.stride = rowBytes;
    t.height = y1 - y0;
    return t;
}

/// The blit: `dstBox` on the destination (device pixels, not yet clipped) takes `srcBox` of the
/// source, scaled to fit (negative sizes mirror).
struct BlitRequest {
    Box dstBox;
    Box srcBox;
    bool flipX = false, flipY = false;
    // Null when the operation does not involve the brush; Blit then takes the pattern as 0.
    const Ink* ink = nullptr;
    uint8_t code = 0xCC;
};

// Draws the request through each clip box and returns the bounds of the clipped boxes it went
// over. Pixels whose source lies outside the source surface keep their old value but still count
// in those bounds.
Box Blit(const Vector<Box>& clip, Surface& dst, const BlitSource& source, const BlitRequest& q) {
    Box touched{};
    const Surface* src = source.s;
    Box sb = q.srcBox;
    Vector<uint8_t> storage;
    Surface temp;
    // Equal bits pointers mean a surface is blitted onto itself. Without a copy, rows or pixels
    // already written could be read again as source when the two areas overlap.
    if (src->bits == dst.bits) {
        int y0 = std::max(0, sb.top), y1 = std::min(src->height, sb.bottom);
        if (y0 >= y1) return touched;
        temp = CopyRows(*src, y0, y1, storage);
        src = &temp;
        // The copy starts at row y0, so the source box moves up by the same amount. Rows of the
        // box outside the surface remain out of range and are skipped below.
        sb.top -= y0;
        sb.bottom -= y0;
    }
    int dw = q.dstBox.right - q.dstBox.left, dh = q.dstBox.bottom - q.dstBox.top;
    int sw = sb.right - sb.left, sh = sb.bottom - sb.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return touched;
    bool oneToOne = dw == sw && dh == sh && !q.flipX && !q.flipY;
    uint32_t mask = dst.RawMask();
    // Source column for each destination column of the current clip box, worked out once and
    // reused for its rows.
    Vector<int> xs;
    for (const Box& c : clip) {
        Box r = Intersect(c, q.dstBox);
        if (r.IsEmpty()) continue;
        touched = UnionBox(touched, r);
        xs.resize(r.right - r.left);
        for (int x = r.left; x < r.right; ++x) {
            // Counted from the full destination box, not the clipped piece, so the scaling comes
            // out the same however the clip cuts the picture up.
            int i = x - q.dstBox.left;
            if (q.flipX) i = dw - 1 - i;
            // Samples at the centre of the destination pixel. Stretching 2 columns to 4 gives 0,
            // 0, 1, 1; shrinking 4 to 2 gives 1, 3. At equal sizes the result is i itself. The
            // product is 64-bit because two large extents can overflow an int.
            xs[x - r.left] = sb.left + int((int64_t(2 * i + 1) * sw) / (2 * dw));
        }
        for (int y = r.top; y < r.bottom; ++y) {
            int j = y - q.dstBox.top;
            if (q.flipY) j = dh - 1 - j;
            int sy = sb.top + int((int64_t(2 * j + 1) * sh) / (2 * dh));
            if (sy < 0 || sy >= src->height) continue;
            // Straight copies between 32-bit surfaces, and 8-bit tables onto 32 bits.
            if (q.code == 0xCC && dst.bpp == 32 && oneToOne && xs[0] >= 0 &&
                xs[r.right - r.left - 1] < src->width) {
                uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(y)) + r.left;
                const uint8_t* in = src->Row(sy);
                int n = r.right - r.left;
                if (src->bpp == 32 && source.conv == BlitSource::Conv::Identity) {
                    std::memcpy(out, in + size_t(xs[0]) * 4, size_t(n) * 4);
                    continue;
                }
                if (src->bpp == 8 && source.conv == BlitSource::Conv::Lut) {
                    const uint8_t* p = in + xs[0];
                    for (int k = 0; k < n; ++k) out[k] = source.lut[p[k]];
                    continue;
                }
            }
            // Covers the 8-bit copies that the fast path above turned down: stretched, mirrored or
            // partly outside the source. Here each column needs its own range check.
            if (q.code == 0xCC && dst.bpp == 32 && src->bpp == 8 && source.conv == BlitSource::Conv::Lut) {
                uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(y));
                const uint8_t* in = src->Row(sy);
                for (int x = r.left; x < r.right; ++x) {
                    int sx = xs[x - r.left];
                    if (sx >= 0 && sx < src->width) out[x] = source.lut[in[sx]];
                }
                continue;
            }
            for (int x = r.left; x < r.right; ++x) {
                int sx = xs[x - r.left];
                if (sx < 0 || sx >= src->width) continue;
                uint32_t s = source.Convert(src->Get(sx, sy));
                // A plain copy needs neither the brush nor the old destination pixel, so both
                // reads are skipped.
                if (q.code == 0xCC) {
                    dst.Set(x, y, s & mask);
                    continue;
                }
                // The brush is looked up by destination position, so its pattern does not shift or
                // stretch with the source.
                uint32_t p = q.ink ? q.ink->At(x, y) : 0;
                // An inverting operation also sets bits above the pixel's depth; the mask drops
                // them before the value is stored.
                dst.Set(x, y, Rop3(q.code, p, s, dst.Get(x, y)) & mask);
            }
        }
    }
    return touched;
}

// Bit n of the code is the result for pattern, source and destination bits packed as P*4 + S*2 +
// D. The source matters if the S = 1 half differs from the S = 0 half. For 0xCC that compares 0x33
// with 0, so it does; for 0xF0 both are 0x30, so it does not.
bool UsesSource(uint8_t code) {
    return ((code >> 2) & 0x33) != (code & 0x33);
}
// The same test on the pattern bit: the high nibble is the result for P = 1, the low one for P =
// 0. 0xF0 compares F with 0 and uses the brush; 0xCC compares C with C and does not.
bool UsesPattern(uint8_t code) {
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

/// A rectangle from an origin and signed extents: a negative extent runs back from the
/// origin's pixel, which it includes.
Box NormalBox(int x, int y, int w, int h, bool& flipX, bool& flipY) {
    flipX = w < 0;
    flipY = h < 0;
    // With x = 10 and w = -3 the box is [8, 11), the pixels 8, 9 and 10. The + 1 is what keeps the
    // origin pixel inside.
    return {w < 0 ? x + w + 1 : x, h < 0 ? y + h + 1 : y, w < 0 ? x + 1 : x + w, h < 0 ? y + 1 : y + h};
}

/// Runs a blit from a surface onto a context: origins, clip, brush and the touched area.
bool BlitOnto(DC& dc, Surface& dst, int x, int y, int w, int h, const Surface& src, DC* srcDC,
              const COLORREF* table, Box srcBox, bool srcFlipX, bool srcFlipY, DWORD rop) {
    uint8_t code = uint8_t(rop >> 16);
    BlitRequest q;
    q.code = code;
    // Mirroring both sides cancels out, so the picture is flipped when exactly one of the two
    // extents is negative.
    q.flipX = (w < 0) != srcFlipX;
    q.flipY = (h < 0) != srcFlipY;
    bool fx, fy;
    Box d = NormalBox(x, y, w, h, fx, fy);
    q.dstBox = {dc.DX(d.left), dc.DY(d.top), dc.DX(d.right), dc.DY(d.bottom)};
    q.srcBox = srcBox;
    Ink ink;
    if (UsesPattern(code)) {
        // When BrushInk yields no ink, nothing is drawn and the call still succeeds.
        if (!BrushInk(dc, dst, dc.s.brush, true, ink)) return true;
        q.ink = &ink;
    }
    BlitSource source;
    MakeSource(dc, dst, src, srcDC, table, source);
    Box touched = Blit(ClipRects(dc, dst), dst, source, q);
    Touched(dc, touched);
    return true;
}

// Makes a registered bitmap with zeroed pixels. The caller must have checked the size and depth,
// and still has to set the mono flag, palette flag and colours.
Bitmap* NewBitmap(int width, int height, int bpp) {
    Bitmap* b = MallocNew<Bitmap>();
    Register(b);
    Surface& s = b->surface;
    s.width = width;
    s.height = height;
    s.bpp = bpp;
    ptrdiff_t stride = (ptrdiff_t(width) * bpp + 15) / 16 * 2; // device bitmaps: word-aligned rows
    // True-colour rows go on to a 4-byte boundary. Three pixels at 24 bpp need 9 bytes, become 10
    // by the word rule and 12 here.
    if (bpp >= 24) stride = (stride + 3) / 4 * 4;
    s.stride = stride;
    b->storage.assign(size_t(stride) * height, 0);
    s.bits = b->storage.data();
    return b;
}

// The cast to Object* comes first so that the handle is the address of the Object part, whatever
// the layout of Bitmap.
HBITMAP Handle(Bitmap* b) {
    return reinterpret_cast<HBITMAP>(static_cast<Object*>(b));
}

/// Writes the DIB rows [start, start + lines) (counted from the bottom for bottom-up DIBs) into
/// the surface at 1:1.
int WriteDib(DC& dc, Surface& dst, const Vector<Box>& clip, int xDest, int yDest, int xSrc, int ySrc,
             int width, int height, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
             UINT usage, Box* touched) {
    DibView view;
    if (!MakeDibView(info, bits, usage, view)) return 0;
    Surface& s = view.surface;
    int fullHeight = s.height;
    if (start >= UINT(fullHeight)) return 0;
    // Subtracting from the height instead of adding start and lines avoids unsigned overflow with
    // a huge line count.
    lines = std::min<UINT>(lines, UINT(fullHeight) - start);
    ptrdiff_t stride = DibStride(s.width, s.bpp);
    uint8_t* b = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    // Rows of the whole image, from its top, that the given bits hold.
    int validTop, validBottom;
    if (view.bottomUp) {
        // For 10 rows, start 2 and 3 lines, the band covers rows 5 to 7 from the top. The first
        // stored row is row 7, so the view built for the full image is re-aimed with its row 0 at
        // the third stored row.
        validTop = fullHeight - int(start) - int(lines);
        validBottom = fullHeight - int(start);
        s.bits = b + stride * (int(lines) - 1);
        s.stride = -stride;
    } else {
        validTop = int(start);
        validBottom = int(start + lines);
        s.bits = b;
        s.stride = stride;
    }
    s.height = int(lines);
    // The source rectangle in rows from the image's top.
    int srcTop = view.bottomUp ? fullHeight - ySrc - height : ySrc;
    int top = std::max(srcTop, validTop), bottom = std::min(srcTop + height, validBottom);
    if (top >= bottom) return 0;
    BlitRequest q;
    // The destination moves down by the source rows missing above the band, so an image sent in
    // several bands is put together at the right heights.
    q.dstBox = {dc.DX(xDest), dc.DY(yDest) + (top - srcTop), dc.DX(xDest) + width,
                dc.DY(yDest) + (bottom - srcTop)};
    q.srcBox = {xSrc, top - validTop, xSrc + width, bottom - validTop};
    BlitSource source;
    MakeSource(dc, dst, s, nullptr, view.table, source);
    Box t = Blit(clip, dst, source, q);
    if (touched) *touched = t;
    return int(lines);
}

} // namespace

extern "C" {

// Accepts planes and depth in whatever split gives a supported product. Without `bits` the bitmap
// stays zeroed.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    UINT bpp = planes * bitsPerPixel;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    Bitmap* b = NewBitmap(width, height, int(bpp));
    Surface& s = b->surface;
    if (bpp == 1) {
        s.mono = true;
        s.colorCount = 2;
        s.colors[1] = {255, 255, 255, 0};
    } else if (bpp == 4) {
        std::memcpy(s.colors, kStandard16, sizeof(kStandard16));
        s.colorCount = 16;
    } else if (bpp == 8) {
        // An 8-bit device bitmap takes its colours from the system palette, so its own colour
        // array is not filled.
        s.systemPalette = true;
        s.colorCount = 256;
    }
    if (bits) {
        // The caller's rows are word-aligned, while the bitmap's own may be padded further (10
        // against 12 bytes for three 24-bit pixels). That is why they are copied one at a time.
        ptrdiff_t rowBytes = (ptrdiff_t(width) * bpp + 15) / 16 * 2;
        for (int y = 0; y < height; ++y)
            std::memcpy(s.Row(y), static_cast<const uint8_t*>(bits) + size_t(rowBytes) * y, rowBytes);
    }
    return Handle(b);
}

// Takes the depth, mono flag and colours from the surface the context draws on, so a context on a
// monochrome bitmap yields a monochrome one. A zero width or height gives a 1 by 1 monochrome
// bitmap instead of a failure.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    DC* dc = AsDC(handle);
    if (!dc || width < 0 || height < 0 || width > 32768 || height > 32768) return nullptr;
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    HDC screenDC = nullptr;
    Surface* like = dc->Target();
    if (!like) {
        // A context without a surface borrows the screen's format. This screen context is released
        // below, after the format has been copied out of it.
        screenDC = GetDC(nullptr);
        like = AsDC(screenDC)->Target();
    }
    Bitmap* b = like ? NewBitmap(width, height, like->bpp) : nullptr;
    if (b) {
        Surface& s = b->surface;
        s.mono = like->mono;
        s.systemPalette = like->systemPalette;
        s.colorCount = like->colorCount;
        std::memcpy(s.colors, like->colors, sizeof(s.colors));
    }
    if (screenDC) ReleaseDC(nullptr, screenDC);
    return b ? Handle(b) : nullptr;
}

// `header` gives the size of the new bitmap, while `info` describes the pixels in `bits`. The two
// are read separately, and `info` matters just when CBM_INIT is set.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, height);
    // If no line could be set, the new bitmap is deleted here, since the caller gets no handle to
    // free it with.
    if (bitmap && (init & CBM_INIT) && SetDIBits(dc, bitmap, 0, UINT(height), bits, info, usage) == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

// The context supplies colour mapping but is not drawn on; the pixels go to `bitmap`. An image
// larger than the bitmap keeps its top-left part, the rest being clipped.
int SetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    DC* dc = AsDC(handle);
    Bitmap* bm = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!dc || !bm || !info || !bits || !ValidDibHeader(info->bmiHeader)) return 0;
    Surface& dst = bm->surface;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    Vector<Box> clip{dst.Bounds()};
    // Written at the bitmap's own top-left, whatever the context's origins (a window's context
    // also counts from the window's place on the screen).
    DCState saved = dc->s;
    const POINT savedOrg = dc->org;
    // WriteDib passes its destination through DX and DY, so the origins are zeroed for the call
    // and put back right after it. An early return added in between would leave the context
    // changed.
    dc->s.viewportOrg = dc->s.windowOrg = {0, 0};
    dc->org = {0, 0};
    int n = WriteDib(*dc, dst, clip, 0, 0, 0, 0, h.biWidth, height, start, lines, bits, info, usage, nullptr);
    dc->s = saved;
    dc->org = savedOrg;
    return n;
}

int SetDIBitsToDevice(HDC handle, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DC* dc = AsDC(handle);
    // The sizes are unsigned, so this limit also catches negative values passed by the caller
    // before the casts to int below.
    if (!dc || width > 32768 || height > 32768) return 0;
    Surface* dst = dc->Target();
    // A context with nothing to draw on reports the lines as done.
    if (!dst) return int(lines);
    Box touched{};
    int n = WriteDib(*dc, *dst, ClipRects(*dc, *dst), xDest, yDest, xSrc, ySrc, int(width), int(height),
                     startScan, lines, bits, info, usage, &touched);
    Touched(*dc, touched);
    return n;
}

// Unlike SetDIBitsToDevice, `bits` must hold the whole image here, as the view covers its full
// height.
int StretchDIBits(HDC handle, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    DC* dc = AsDC(handle);
    DibView view;
    if (!dc || !MakeDibView(info, bits, usage, view)) return 0;
    Surface* dst = dc->Target();
    if (!dst) return srcHeight;
    bool fx, fy;
    Box src = NormalBox(xSrc, ySrc, srcWidth, srcHeight, fx, fy);
    if (view.bottomUp) {
        int h = src.bottom - src.top;
        // Turns rows counted from the bottom into rows from the top. In a 10-row image, rows 2 to
        // 4 from the bottom, the box [2, 5), become [5, 8). The height is saved first because
        // src.top is overwritten before src.bottom.
        src.top = view.surface.height - src.bottom;
        src.bottom = src.top + h;
    }
    BlitOnto(*dc, *dst, xDest, yDest, destWidth, destHeight, view.surface, nullptr, view.table, src, fx, fy,
             rop);
    return std::abs(srcHeight);
}

// Works in three ways: no bits and a zero depth fills in the header alone; no bits with a depth
// set fills in the image size and colour table; with bits the rows are converted as well. The
// header is both input and output.
int GetDIBits(HDC handle, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    DC* dc = AsDC(handle);
    Bitmap* bm = As<Bitmap>(bitmap, Kind::Bitmap);
    if (!dc || !bm || !info || info->bmiHeader.biSize < 40) return 0;
    const Surface& s = bm->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits && h.biBitCount == 0) {
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = WORD(s.bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(DibStride(s.width, s.bpp) * s.height);
        h.biClrUsed = 0;
        return 1;
    }
    if (h.biWidth <= 0) h.biWidth = s.width;
    if (h.biHeight == 0) h.biHeight = s.height;
    if (!ValidDibHeader(h)) return 0;
    int bpp = h.biBitCount;
    h.biSizeImage = DWORD(DibStride(h.biWidth, bpp) * (h.biHeight < 0 ? -h.biHeight : h.biHeight));
    // The colour table: the bitmap's own for the same depth, else a standard one.
    RGBQUAD table[256] = {};
    // A caller asking for RGB colours must leave room for the full table after the header: 256
    // entries at 8 bpp, whatever biClrUsed said on entry.
    int entries = bpp <= 8 ? 1 << bpp : 0;
    // At equal indexed depth the raw indices are copied as they are, which is right only because
    // the table written out is then the bitmap's own.
    bool sameIndexed = bpp == s.bpp && bpp <= 8;
    for (int i = 0; i < entries; ++i) {
        COLORREF c;
        if (sameIndexed)
            c = s.ColorOf(uint32_t(i));
        else if (bpp == 1)
            c = i ? RGB(255, 255, 255) : 0;
        else if (bpp == 4)
            c = RGB(kStandard16[i].rgbRed, kStandard16[i].rgbGreen, kStandard16[i].rgbBlue);
        else {
            const PALETTEENTRY& e = TheSystemPalette().entries[i];
            c = RGB(e.peRed, e.peGreen, e.peBlue);
        }
        table[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    if (usage == DIB_RGB_COLORS && entries) {
        std::memcpy(info->bmiColors, table, sizeof(RGBQUAD) * entries);
        h.biClrUsed = 0;
    }
    if (!bits) return 1;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int width = std::min<int>(h.biWidth, s.width);
    if (start >= UINT(height)) return 0;
    lines = std::min<UINT>(lines, UINT(height) - start);
    ptrdiff_t stride = DibStride(h.biWidth, bpp);
    Surface out;
    out.width = h.biWidth;
    out.height = height;
    out.bpp = bpp;
    UINT copied = 0;
    for (UINT k = 0; k < lines; ++k) {
        UINT scan = start + k;
        // For a bottom-up request scan 0 is the last row: with a height of 10 it reads row 9 from
        // the top.
        int rowFromTop = h.biHeight > 0 ? height - 1 - int(scan) : int(scan);
        // The requested image may be taller than the bitmap. Such rows are left unwritten in the
        // buffer and are not counted in the result.
        if (rowFromTop >= s.height) continue;
        // `out` is a one-row surface moved along the buffer. The offset uses k, not scan, because
        // the buffer starts with the first requested line.
        out.bits = static_cast<uint8_t*>(bits) + size_t(stride) * k;
        out.stride = 0;
        for (int x = 0; x < width; ++x) {
            uint32_t raw = s.Get(x, rowFromTop);
            uint32_t v;
            if (sameIndexed)
                v = raw;
            else {
                COLORREF c = s.ColorOf(raw);
                // COLORREF keeps red in the low byte, a DIB pixel keeps blue there. Pure red
                // 0x0000FF becomes 0xFF0000.
                v = bpp >= 24 ? (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c)
                              : uint32_t(NearestIndex(table, entries, c));
            }
            out.Set(x, 0, v);
        }
        ++copied;
    }
    return int(copied);
}

// Operations that ignore the source go to PatBlt before the source context is looked at, so it may
// be null for them. The rest is a stretch with equal extents.
BOOL BitBlt(HDC handle, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop) {
    uint8_t code = uint8_t(rop >> 16);
    if (!UsesSource(code)) return PatBlt(handle, x, y, width, height, rop);
    return StretchBlt(handle, x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC handle, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    DC* dc = AsDC(handle);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    if (!UsesSource(code)) return PatBlt(handle, x, y, width, height, rop);
    DC* sdc = AsDC(source);
    if (!sdc) return FALSE;
    Surface* dst = dc->Target();
    Surface* src = sdc->Target();
    // A destination without a surface counts as success with nothing to do; a source without one
    // is a failure.
    if (!dst || !src) return dst == nullptr;
    bool fx, fy;
    // The source origin goes through the source context's own origins, while the extents are taken
    // in pixels as given.
    Box sb = NormalBox(sdc->DX(xSrc), sdc->DY(ySrc), srcWidth, srcHeight, fx, fy);
    return BlitOnto(*dc, *dst, x, y, width, height, *src, sdc, nullptr, sb, fx, fy, rop);
}

// Moves pixels within one surface by region arithmetic, then reports what the move left exposed.
// dx and dy are applied directly as device pixels.
BOOL ScrollDC(HDC handle, int dx, int dy, const RECT* scroll, const RECT* clipRect, HRGN update,
              RECT* updateRect) {
    DC* dc = AsDC(handle);
    if (!dc) return FALSE;
    Surface* s = dc->Target();
    if (!s) return FALSE;
    // Everything in device pixels: the area that may change is the scroll rectangle inside the
    // clip rectangle and the context's clip.
    Region area, limit, tmp;
    for (const Box& b : ClipRects(*dc, *s)) {
        Region one;
        one.SetRect(b);
        Combine(area, one, RGN_OR, tmp);
        area.rects = tmp.rects;
    }
    if (clipRect) {
        limit.SetRect(dc->DeviceBox(clipRect->left, clipRect->top, clipRect->right, clipRect->bottom));
        Combine(area, limit, RGN_AND, tmp);
        area.rects = tmp.rects;
    }
    // Starts as the full area, so a null scroll rectangle scrolls everything that may change.
    Region source = area;
    if (scroll) {
        Region sr;
        sr.SetRect(dc->DeviceBox(scroll->left, scroll->top, scroll->right, scroll->bottom));
        Combine(area, sr, RGN_AND, tmp);
        source.rects = tmp.rects;
    }
    // The pixels land where the moved source meets the area.
    Region moved = source, dest;
    moved.Offset(dx, dy);
    Combine(moved, area, RGN_AND, dest);
    if (!dest.rects.empty()) {
        Box db = dest.Bounds();
        BlitRequest q;
        // One blit covers the bounds of the landing area, and dest.rects serves as its clip, so
        // gaps between the rectangles stay untouched.
        q.dstBox = db;
        q.srcBox = {db.left - dx, db.top - dy, db.right - dx, db.bottom - dy};
        BlitSource src;
        // With one surface on both sides MakeSource settles on Identity, so raw pixels move
        // unchanged. Blit sees the shared bits and reads from a copy, which makes overlapping
        // moves work in either direction.
        MakeSource(*dc, *s, *s, dc, nullptr, src);
        Touched(*dc, Blit(dest.rects, *s, src, q));
    }
    Region uncovered;
    // What was in the source but received no moved pixels. Scrolling rows 0 to 99 by dy = -10
    // lands on rows 0 to 89 and leaves 90 to 99.
    Combine(source, dest, RGN_DIFF, uncovered);
    // The uncovered area is answered in client coordinates, whatever the context's origins, so
    // that it can go to InvalidateRgn as it is.
    uncovered.Offset(-dc->org.x, -dc->org.y);
    if (Region* r = As<Region>(update, Kind::Region)) r->rects = uncovered.rects;
    if (updateRect) {
        Box b = uncovered.Bounds();
        *updateRect = {b.left, b.top, b.right, b.bottom};
    }
    return TRUE;
}

// Copies the pixels out of both bitmaps, so the icon keeps no reference to them and the caller
// still has to delete them.
HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return nullptr;
    Bitmap* mask = As<Bitmap>(info->hbmMask, Kind::Bitmap);
    Bitmap* color = As<Bitmap>(info->hbmColor, Kind::Bitmap);
    if (!mask) return nullptr;
    const Surface& m = mask->surface;
    // Without a colour bitmap the mask stacks two images: a 32 by 64 mask makes a 32 by 32 icon.
    int width = m.width, height = color ? m.height : m.height / 2;
    if (color && (color->surface.width != width || color->surface.height != height)) return nullptr;
    if (height <= 0) return nullptr;
    GdiIcon* icon = MallocNew<GdiIcon>();
    Register(icon);
    icon->width = width;
    icon->height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            icon->andMask.push_back(m.ColorOf(m.Get(x, y)) != 0 ? 1 : 0);
            // Without a colour image the mask's lower half is the XOR image.
            icon->colors.push_back(color ? color->surface.ColorOf(color->surface.Get(x, y))
                                         : m.ColorOf(m.Get(x, y + height)));
        }
    return reinterpret_cast<HICON>(static_cast<Object*>(icon));
}

// Draws two kinds of icon through one loop: those made by CreateIconIndirect, and handles that
// GetIconImage resolves. The second kind has its pixels converted to COLORREF first so that both
// look alike.
BOOL DrawIcon(HDC handle, int x, int y, HICON handleIcon) {
    DC* dc = AsDC(handle);
    if (!dc || !handleIcon) return FALSE;
    int width, height;
    const uint8_t* andMask;
    Vector<COLORREF> loaded;
    const COLORREF* colors;
    if (GdiIcon* icon = As<GdiIcon>(handleIcon, Kind::Icon)) {
        width = icon->width;
        height = icon->height;
        andMask = icon->andMask.data();
        colors = icon->colors.data();
    } else {
        IconImage image;
        if (!GetIconImage(handleIcon, IconSize::Large, image)) return FALSE;
        width = image.width;
        height = image.height;
        andMask = image.andMask;
        for (int i = 0; i < width * height; ++i) {
            uint32_t p = image.pixels[i];
            // The image's pixels have red in bits 16 to 23, so the channels are taken apart and
            // repacked in COLORREF order.
            loaded.push_back(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
        }
        colors = loaded.data();
    }
    Surface* s = dc->Target();
    if (!s) return TRUE;
    const Vector<Box>& clip = ClipRects(*dc, *s);
    int ox = dc->DX(x), oy = dc->DY(y);
    uint32_t mask = s->RawMask();
    Box touched{};
    // Caches the last mapped colour, since neighbouring icon pixels often repeat. RGB values leave
    // the top byte 0, so the starting key matches none of them.
    uint32_t lastColor = ~0u, lastRaw = 0;
    for (const Box& c : clip) {
        Box r = Intersect(c, {ox, oy, ox + width, oy + height});
        if (r.IsEmpty()) continue;
        touched = UnionBox(touched, r);
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px) {
                // Indexed from the icon's corner, not the clip box's, so a partly covered icon
                // shows the right part.
                size_t i = size_t(py - oy) * width + (px - ox);
                if (colors[i] != lastColor) {
                    lastColor = colors[i];
                    lastRaw = MapColor(*dc, *s, lastColor);
                }
                // AND, then XOR: mask 0 replaces the pixel with the icon's colour, while mask 1
                // keeps it and XORs the colour on. On a 32-bit surface, mask 1 is thus transparent
                // with black and inverts with white.
                uint32_t d = andMask[i] ? s->Get(px, py) : 0;
                s->Set(px, py, (d ^ lastRaw) & mask);
            }
    }
    Touched(*dc, touched);
    return TRUE;
}

// Frees just icons made by CreateIconIndirect; other handles give FALSE.
BOOL DestroyIcon(HICON handle) {
    GdiIcon* icon = As<GdiIcon>(handle, Kind::Icon);
    if (!icon) return FALSE;
    // The icon leaves the registry and loses its magic while its memory is still valid. After
    // MallocDelete the object must not be touched.
    Unregister(icon);
    icon->magic = 0;
    MallocDelete(icon);
    return TRUE;
}

} // extern "C"
