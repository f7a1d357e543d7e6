// platform/win32/FontList.cpp - the font list's enumeration and the glyph outlines.
#include "platform/win32/FontList.h"

#include "platform/win32/ToolboxUtilities.h"
#include "platform/winapi/WinApi.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// The Type 1 client, loaded on the first question and kept.
struct TType1Client {
    // Null when the DLL cannot be loaded; the four pointers below are then null as well. Each
    // lookup can also fail on its own, so callers test the pointer they are about to use.
    HMODULE module = nullptr;
    TYPE1CLIENTLOADEDPROC loaded = nullptr;
    TYPE1FONTEXISTSPROC exists = nullptr;
    TYPE1ISCLIENTFONTPROC isClientFont = nullptr;
    ATMGETOUTLINEPROC getOutline = nullptr;
};

TType1Client& Type1Client() {
    // The initialiser runs once, on the first call, and its result is kept even when loading
    // failed: a client missing then stays missing for the rest of the run. The module is held so
    // that the function pointers stay valid.
    static TType1Client client = [] {
        TType1Client c;
        c.module = LoadLibrary("TYPE1CLI.DLL");
        if (!c.module) return c;
        c.loaded = reinterpret_cast<TYPE1CLIENTLOADEDPROC>(GetProcAddress(c.module, "Type1ClientLoaded"));
        c.exists = reinterpret_cast<TYPE1FONTEXISTSPROC>(GetProcAddress(c.module, "Type1FontExists"));
        c.isClientFont = reinterpret_cast<TYPE1ISCLIENTFONTPROC>(GetProcAddress(c.module, "Type1IsClientFont"));
        c.getOutline = reinterpret_cast<ATMGETOUTLINEPROC>(GetProcAddress(c.module, "ATMGetOutline"));
        return c;
    }();
    return client;
}

// The screen context, released on every exit path.
class ScreenDC {
public:
    ScreenDC() : fDC(GetDC(nullptr)) {}
    ~ScreenDC() { ReleaseDC(nullptr, fDC); }
    // A copy would release the same context a second time.
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return fDC; }

private:
    HDC fDC;
};

// A font selected into a context: the old font goes back and the font is deleted on exit.
class SelectedFont {
public:
    // Takes ownership of the font. A null font is accepted and selects nothing; the object then
    // tests false, which is how callers notice that the font could not be made.
    SelectedFont(HDC dc, HFONT font) : fDC(dc), fFont(font), fOld(font ? SelectObject(dc, font) : nullptr) {}
    ~SelectedFont() { Release(); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    explicit operator bool() const { return fFont != nullptr; }
    // Releases the old font before selecting the new one, so fOld is again the context's original
    // object and not the font just deleted. A null font leaves the object empty.
    void Replace(HFONT font) {
        Release();
        fFont = font;
        fOld = font ? SelectObject(fDC, font) : nullptr;
    }

private:
    void Release() {
        // An empty object has nothing to undo, so the destructor may follow a Replace that was
        // given null.
        if (!fFont) return;
        // The order matters: GDI does not delete a font properly while it is selected into a
        // context, so the previous object goes back first.
        SelectObject(fDC, fOld);
        DeleteObject(fFont);
        fFont = nullptr;
    }
    HDC fDC;
    HFONT fFont;
    HGDIOBJ fOld;
};

// What the family callback fills, and a failure kept until the enumeration returns.
struct FamilyWalk {
    // Both references belong to the caller of EnumerateFontFamilies and are used only while the
    // enumeration runs.
    TFontList& list;
    const TFontEnumerationOptions& options;
    std::exception_ptr failure;
};

// The list gives the font its number when it adds it.
std::unique_ptr<TTextStyle> NewRecord(const char* faceName, int16_t kind) {
    auto record = std::make_unique<TTextStyle>();
    // The face name sits in a fixed array of LF_FACESIZE characters, so the length is bounded by
    // that and the scan cannot run past the array.
    record->fFontName.SetBytes(faceName, int32_t(strnlen(faceName, LF_FACESIZE)));
    record->fFontKind = kind;
    return record;
}

void AddFamily(const LOGFONT* font, DWORD fontType, FamilyWalk& walk) {
    if (!(fontType & TRUETYPE_FONTTYPE)) {
        // Device or raster families: Type 1 fonts when the client answers for them.
        const TType1Client& client = Type1Client();
        if (walk.options.takeType1 && client.exists && client.isClientFont) {
            struct Face {
                int weight;
                BOOL italic;
                int style;
            };
            // The style numbers combine 1 for bold and 2 for italic, the same encoding that
            // FaceProc builds and MakeFont reads back.
            static constexpr Face kFaces[] = {{0, FALSE, 0}, {700, FALSE, 1}, {0, TRUE, 2}, {700, TRUE, 3}};
            std::unique_ptr<TTextStyle> record;
            for (const Face& face : kFaces) {
                if (!client.exists(font->lfFaceName, face.weight, face.italic) ||
                    !client.isClientFont(font->lfFaceName))
                    continue;
                // The record is made at the first face the client confirms, so a family without
                // one adds nothing to the list. That first face also supplies the style bits: if
                // only bold and bold italic exist, styles 1 and 3 are added and SetStyleBits
                // receives 1.
                const bool made = !record;
                if (made) record = NewRecord(font->lfFaceName, kFontType1);
                record->AddStyleBit(face.style);
                if (made) record->SetStyleBits(int16_t(face.style));
            }
            if (record) walk.list.AddFont(std::move(record));
        }
    } else if (walk.options.takeTrueType) {
        walk.list.AddFont(NewRecord(font->lfFaceName, kFontTrueType));
    }
}

// GDI calls this once per family with the walk passed through as data. An exception must not
// unwind through GDI's frames, so it is stored, and returning 0 stops the enumeration.
int FamilyProc(const LOGFONT* font, const TEXTMETRIC*, DWORD fontType, LPARAM data) {
    FamilyWalk& walk = *reinterpret_cast<FamilyWalk*>(data);
    try {
        AddFamily(font, fontType, walk);
        return 1;
    } catch (...) {
        walk.failure = std::current_exception();
        return 0;
    }
}

int FaceProc(const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM data) {
    TTextStyle& style = *reinterpret_cast<TTextStyle*>(data);
    // Weights from 600 up count as bold, so a face of weight 700 with italic set gives 1 | 2 = 3,
    // and a plain face of weight 400 gives 0.
    const int s = (font->lfWeight >= 600 ? 1 : 0) | (font->lfItalic ? 2 : 0);
    style.AddStyleBit(s);
    style.SetStyle(int16_t(s));
    return 1;
}

// Joins the signed whole part and the unsigned fraction into one 16.16 number. The shift is done
// unsigned so that negative values keep their bits: value -1 with fract 0x8000 gives 0xFFFF8000,
// which is -32768, or -0.5 after division by 65536.
int32_t FixedValue(FIXED f) {
    return int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
}

// The sign of the height matters to CreateFont: a positive one is matched against the cell height,
// a negative one against the character height. The caller owns the returned font.
HFONT MakeFont(int height, const TTextStyle& style, BYTE precision) {
    return CreateFont(height, 0, 0, 0, (style.fStyle & 1) ? FW_BOLD : FW_NORMAL, (style.fStyle & 2) ? 1 : 0, 0, 0,
                      DEFAULT_CHARSET, precision, 0, 0, 0, style.fFontName.GetText());
}

} // namespace

void DeliverNativeOutline(const uint8_t* buffer, size_t size, float scale, const TOutlineSink& sink, void* data) {
    auto toPoint = [scale](const POINTFX& p) {
        return Vector2{float(double(FixedValue(p.x)) * scale / 65536.0),
                       float(double(FixedValue(p.y)) * scale / 65536.0)};
    };
    size_t at = 0;
    // No step moves past the checked length, so at never exceeds size and this unsigned
    // subtraction cannot wrap.
    while (size - at >= sizeof(TTPOLYGONHEADER)) {
        TTPOLYGONHEADER header;
        // Headers and points are copied out because a byte buffer promises no alignment for these
        // structures.
        std::memcpy(&header, buffer + at, sizeof header);
        // The lower bound also guarantees progress: a length of 0 would otherwise leave the walk
        // on the same polygon for ever.
        if (header.cb < sizeof header || header.cb > size - at) return;
        const size_t end = at + header.cb;
        const Vector2 start = toPoint(header.pfxStart);
        Vector2 current = start;
        sink.beginContour(start, 0, data);
        size_t record = at + sizeof header;
        // Four bytes are the record's type and point count, two words that precede its points.
        while (end - record >= 4) {
            WORD head[2];
            std::memcpy(head, buffer + record, sizeof head);
            const size_t count = head[1];
            if (count * sizeof(POINTFX) > end - record - 4) return;
            std::vector<Vector2> points(count);
            for (size_t i = 0; i < count; ++i) {
                POINTFX p;
                std::memcpy(&p, buffer + record + 4 + i * sizeof p, sizeof p);
                points[i] = toPoint(p);
            }
            if (head[0] == TT_PRIM_LINE) {
                for (const Vector2& p : points) sink.lineTo(p, data);
                if (count) current = points[count - 1];
            } else if (head[0] == TT_PRIM_QSPLINE && count >= 2) {
                // Every point but the last is a control point. With controls (2,4) and (6,4) and
                // last point (8,0), the first curve ends at the midpoint (4,4) and the second,
                // controlled by (6,4), ends at (8,0).
                for (size_t i = 0; i + 1 < count; ++i) {
                    const Vector2 endPoint =
                        i + 2 == count ? points[i + 1]
                                       : Vector2{(points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2};
                    sink.quadTo(points[i], endPoint, data);
                    current = endPoint;
                }
            }
            record += 4 + count * sizeof(POINTFX);
        }
        // Exact comparison works here because equal fixed-point coordinates pass through the same
        // conversion and give equal floats.
        if (current != start) sink.lineTo(start, data);
        sink.endContour(data);
        at = end;
    }
}

namespace {

// The Type 1 client's callbacks: 16.16 points to floats, failures kept until the client returns.
struct Type1Walk {
    const TOutlineSink& sink;
    void* data;
    // Type1MoveTo sets both, the line and curve callbacks advance current, and Type1Close compares
    // them to decide whether a closing line is needed.
    Vector2 start, current;
    std::exception_ptr failure;
};

Vector2 ToPoint(const ATMFixedPoint* p) {
    return {float(p->x / 65536.0), float(p->y / 65536.0)};
}

// Runs a callback's body with the walk recovered from data. An exception is kept in the walk and
// reported to the client as FALSE, so it does not cross the client's own frames; a later failure
// would replace an earlier one.
template <class F>
BOOL Guarded(void* data, F&& f) {
    Type1Walk& walk = *static_cast<Type1Walk*>(data);
    try {
        f(walk);
        return TRUE;
    } catch (...) {
        walk.failure = std::current_exception();
        return FALSE;
    }
}

BOOL Type1MoveTo(const ATMFixedPoint* point, void* data) {
    return Guarded(data, [point](Type1Walk& w) {
        w.start = w.current = ToPoint(point);
        w.sink.beginContour(w.start, 1, w.data);
    });
}

BOOL Type1LineTo(const ATMFixedPoint* point, void* data) {
    return Guarded(data, [point](Type1Walk& w) {
        w.current = ToPoint(point);
        w.sink.lineTo(w.current, w.data);
    });
}

BOOL Type1CurveTo(const ATMFixedPoint* c1, const ATMFixedPoint* c2, const ATMFixedPoint* end, void* data) {
    return Guarded(data, [=](Type1Walk& w) {
        w.current = ToPoint(end);
        w.sink.cubicTo(ToPoint(c1), ToPoint(c2), w.current, w.data);
    });
}

BOOL Type1Close(void* data) {
    return Guarded(data, [](Type1Walk& w) {
        if (w.current != w.start) w.sink.lineTo(w.start, w.data);
        w.current = w.start;
        w.sink.endContour(w.data);
    });
}

} // namespace

bool AdobeTypeManagerAvailable() {
    // Tested first, so without the new shell look this call does not load the client module.
    if (!IsNewShell()) return false;
    const TType1Client& client = Type1Client();
    return client.loaded && client.loaded();
}

bool TrueTypeAvailable() {
    return true;
}

void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options) {
    FamilyWalk walk{list, options, nullptr};
    {
        ScreenDC dc;
        // A null family name asks for one callback per family instead of the faces of a single
        // one.
        EnumFontFamilies(dc, nullptr, FamilyProc, reinterpret_cast<LPARAM>(&walk));
    }
    // Rethrown only now, when GDI has returned and the screen context is released.
    if (walk.failure) std::rethrow_exception(walk.failure);
}

void EnumerateTrueTypeStyles(TTextStyle& style) {
    ScreenDC dc;
    EnumFontFamilies(dc, style.fFontName.GetText(), FaceProc, reinterpret_cast<LPARAM>(&style));
}

void GetCharacterOutline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                         void* data) {
    if (style.fFontKind == kFontTrueType)
        GetTrueTypeOutline(character, style, sink, advance, data);
    else if (style.fFontKind == kFontType1)
        GetType1Outline(character, style, sink, advance, data);
}

void GetTrueTypeOutline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                        void* data) {
    // 1. The font at a height of 2048, then again at its EM square.
    ScreenDC dc;
    // Declared after the context so that it is destroyed first: the font must be deselected while
    // the context is still held.
    SelectedFont font(dc, MakeFont(2048, style, OUT_TT_PRECIS));
    if (!font) return;
    UINT emSquare = 2048;
    // Asks for the size first, because the metrics are followed by strings of varying length and
    // need a buffer larger than the structure.
    if (const UINT size = GetOutlineTextMetrics(dc, 0, nullptr); size >= sizeof(OUTLINETEXTMETRIC)) {
        std::vector<uint8_t> bytes(size);
        OUTLINETEXTMETRIC metrics;
        if (GetOutlineTextMetrics(dc, size, reinterpret_cast<OUTLINETEXTMETRIC*>(bytes.data()))) {
            std::memcpy(&metrics, bytes.data(), sizeof metrics);
            // A zero here would make the scale below a division by zero, so the default of 2048
            // stays.
            if (metrics.otmEMSquare) emSquare = metrics.otmEMSquare;
        }
    }
    font.Replace(MakeFont(int(emSquare), style, OUT_TT_PRECIS));
    if (!font) return;

    // 2.-3. The native outline at scale size / EM square.
    const float scale = style.fSize / float(emSquare);
    // FIXED holds the fraction before the whole part, so {0, 1} is 1.0 and the matrix leaves the
    // glyph unchanged.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    const DWORD size = GetGlyphOutline(dc, character, GGO_NATIVE, &metrics, 0, nullptr, &identity);
    // GDI_ERROR is the largest DWORD and would pass the second test, so it is checked by itself. A
    // glyph without an outline, such as a space, gives 0 and skips to the advance.
    if (size != GDI_ERROR && size > 0) {
        std::vector<uint8_t> buffer(size);
        if (GetGlyphOutline(dc, character, GGO_NATIVE, &metrics, size, buffer.data(), &identity) != GDI_ERROR)
            DeliverNativeOutline(buffer.data(), size, scale, sink, data);
    }

    // 4. The advance from the glyph's metrics.
    if (GetGlyphOutline(dc, character, GGO_METRICS, &metrics, 0, nullptr, &identity) != GDI_ERROR)
        advance = {float(metrics.gmCellIncX) * scale, float(metrics.gmCellIncY) * scale};
}

void GetType1Outline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                     void* data) {
    const TType1Client& client = Type1Client();
    ScreenDC dc;
    // The size is truncated to whole units, so 12.7 asks for a character height of 12.
    SelectedFont font(dc, MakeFont(-int(style.fSize), style, 0));
    if (!font) return;

    // The matrix: 1.0 on Windows NT, the size elsewhere.
    const int32_t scale = IsWindowsNT() ? 0x10000 : int32_t(style.fSize * 65536.0f);
    const ATMFixedMatrix matrix{scale, 0, 0, scale};
    Type1Walk walk{sink, data, {}, {}, nullptr};
    // Only the low byte of the character reaches the client. Without this entry point no outline
    // is delivered, but the advance is still set.
    if (client.getOutline)
        client.getOutline(dc, char(character), &matrix, Type1MoveTo, Type1LineTo, Type1CurveTo, Type1Close, &walk);

    int width = 0;
    // The width comes from the font already made at the text size, so it is not scaled; a failed
    // query gives a zero advance.
    advance = GetCharWidth(dc, character, character, &width) ? Vector2{float(width), 0} : Vector2{};
    if (walk.failure) std::rethrow_exception(walk.failure);
}

bool KWinFontSource::AdobeTypeManagerAvailable() {
    // The leading :: picks the free function; without it the method would call itself.
    return ::AdobeTypeManagerAvailable();
}

bool KWinFontSource::TrueTypeFontsAvailable() {
    return TrueTypeAvailable();
}

void KWinFontSource::EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options) {
    ::EnumerateFontFamilies(list, options);
}

void KWinFontSource::EnumerateFontStyles(TTextStyle& style) {
    EnumerateTrueTypeStyles(style);
}

void KWinFontSource::OutlineCharacter(const TDrawCharacter& character, const TTextStyle& style,
                                      const TOutlineSink& sink, Vector2& advance, void* context) {
    GetCharacterOutline(uint32_t(character.code), style, sink, advance, context);
}

// The pointer must be an HFONT handle, and the font should no longer be selected into a context.
void KWinFontSource::ReleaseFont(void* font) {
    DeleteObject(static_cast<HFONT>(font));
}

void InstallPlatformFontServices() {
    // Static because the font source is installed by address and has to outlive this call; calling
    // again installs the same object.
    static KWinFontSource source;
    SetFontSource(&source);
}
