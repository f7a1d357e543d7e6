// The font list's enumeration and order, the text styles' available styles, styled names, and the
// glyph outlines of TrueType fonts (native records) and Type 1 fonts (the Type 1 client).
#include "platform/win32/FontList.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/WinApi.h"
#include "shapes2d/TTextStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FontListTestFile {

namespace {

// A font file's bytes with every occurrence of `from` (as bytes and as UTF-16BE) replaced by
// `to` of the same length: a family of the test's own made from an installed font.
std::vector<char> RenamedFont(const char* path, const std::string& from, const std::string& to) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << path;
    auto replaceAll = [&bytes](const std::string& a, const std::string& b) {
        for (auto at = std::search(bytes.begin(), bytes.end(), a.begin(), a.end()); at != bytes.end();
             at = std::search(at + 1, bytes.end(), a.begin(), a.end()))
            std::copy(b.begin(), b.end(), at);
    };
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) w += std::string{'\0', c};
        return w;
    };
    replaceAll(from, to);
    replaceAll(wide(from), wide(to));
    return bytes;
}

// Adds the renamed fonts for the fixture's life.
class AddedFonts {
public:
    void Add(const std::vector<char>& bytes) {
        DWORD count = 0;
        HANDLE h = AddFontMemResourceEx(bytes.data(), DWORD(bytes.size()), nullptr, &count);
        ASSERT_NE(nullptr, h);
        fHandles.push_back(h);
    }
    ~AddedFonts() {
        for (HANDLE h : fHandles) RemoveFontMemResourceEx(h);
    }

private:
    std::vector<HANDLE> fHandles;
};

class FontList : public ::testing::Test {
protected:
    FontList() {
        wintest::ResetPlatform();
        WinState().windowsVersion = 400;
        WinState().platformId = VER_PLATFORM_WIN32_NT;
        ResetFontList();
        InstallPlatformFontServices();
    }
    ~FontList() override {
        ResetFontList();
        InstallFontServices({});
        wintest::ResetPlatform();
    }

    static std::vector<std::string> Names(const TFontList& list) {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= list.GetCount(); ++i) names.push_back(list.GetFont(i)->fFontName.GetText());
        return names;
    }
};

std::unique_ptr<TTextStyle> Record(const char* name, int16_t kind) {
    auto record = std::make_unique<TTextStyle>();
    record->fFontName.SetText(name);
    record->fFontKind = kind;
    return record;
}

TEST_F(FontList, InsertsByNameWithoutCaseTrueTypeBeforeAnEqualNameType1After) {
    struct Case {
        std::vector<std::pair<const char*, int16_t>> inserted;
        std::vector<std::string> listed;
        std::vector<int16_t> kinds;
    };
    const Case kCases[] = {
        {{{"b", kFontTrueType}, {"A", kFontTrueType}, {"a", kFontTrueType}}, {"a", "A", "b"}, {0, 0, 0}},
        {{{"X", kFontTrueType}, {"x", kFontType1}}, {"X", "x"}, {0, 1}},
        {{{"x", kFontType1}, {"X", kFontTrueType}}, {"X", "x"}, {0, 1}},
        {{{"m", kFontType1}, {"M", kFontType1}, {"c", kFontTrueType}, {"z", kFontType1}},
         {"c", "m", "M", "z"},
         {0, 1, 1, 1}},
    };
    for (const Case& c : kCases) {
        TFontList list;
        for (auto [name, kind] : c.inserted) InsertFontRecord(list, Record(name, kind));
        EXPECT_EQ(c.listed, Names(list));
        for (int32_t i = 1; i <= list.GetCount(); ++i) EXPECT_EQ(c.kinds[size_t(i - 1)], list.GetFont(i)->fFontKind);
    }
}

TEST_F(FontList, TrueTypeFamilyWithRegularBoldAndBoldItalicHasStyles013) {
    AddedFonts fonts;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"})
        fonts.Add(RenamedFont((std::string("/usr/share/fonts/truetype/dejavu/") + file).c_str(), "DejaVu Sans",
                              "Tess Triple"));
    TFontList list;
    FillFontList(list);
    TString63 name;
    name.SetText("Tess Triple");
    TTextStyle* family = list.FindFont(name);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kFontTrueType, family->fFontKind);
    EXPECT_EQ(kStylesNotEnumerated, family->fAvailableStyles);
    EXPECT_EQ(0b1011, family->GetAvailableStyles());
    // Italic alone is not offered: the italic bit is dropped.
    family->SetStyle(2);
    EXPECT_EQ(0, family->fStyle);
    family->SetStyle(3);
    EXPECT_EQ(3, family->fStyle);
}

TEST_F(FontList, Type1FamilyOnlyInBoldItalicHasStyle3AndIsInStyle3) {
    AddedFonts fonts;
    fonts.Add(RenamedFont("/usr/share/fonts/type1/urw-base35/NimbusSans-BoldItalic.t1", "Nimbus Sans", "Tess Single"));
    ASSERT_TRUE(AdobeTypeManagerAvailable());
    TFontList list;
    FillFontList(list);
    TString63 name;
    name.SetText("Tess Single");
    TTextStyle* family = list.FindFont(name);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kFontType1, family->fFontKind);
    EXPECT_EQ(0b1000, family->fAvailableStyles);
    EXPECT_EQ(3, family->fStyle);
    EXPECT_GT(list.fType1Added, 0);
    EXPECT_GT(list.fTrueTypeAdded, 0);
    EXPECT_EQ(list.GetCount(), list.fType1Added + list.fTrueTypeAdded);
    EXPECT_GE(list.fFamiliesEnumerated, list.GetCount());
    // The list is in name order without regard to case.
    for (int32_t i = 2; i <= list.GetCount(); ++i)
        EXPECT_LE(list.GetFont(i - 1)->fFontName.CompareIgnoreCase(list.GetFont(i)->fFontName), 0);
}

TEST_F(FontList, OldShellTakesNoType1Families) {
    ASSERT_TRUE(AdobeTypeManagerAvailable()) << "the client is loaded, so its families are enumerated";
    WinState().windowsVersion = 351;
    EXPECT_FALSE(AdobeTypeManagerAvailable());
    TFontList list;
    FillFontList(list);
    EXPECT_EQ(0, list.fType1Added);
    TString63 name;
    name.SetText("Nimbus Sans");
    EXPECT_EQ(nullptr, list.FindFont(name));
    EXPECT_GT(list.fFamiliesEnumerated, list.fTrueTypeAdded) << "device families are enumerated but not taken";
}

TEST_F(FontList, StyledNameFindsItsFamilyOrTheDefaultFont) {
    TFontList& list = GetFontList();
    ASSERT_GT(list.GetCount(), 1);
    struct Case {
        const char* styledName;
        const char* found; // null: the default font
    };
    const Case kCases[] = {
        {"Liberation Serif-Bold", "Liberation Serif"},
        {"liberation mono-Italic-x", "Liberation Mono"},
        {"Liberation Serif", nullptr},
        {"No Such Family-Bold", nullptr},
        {"-Bold", nullptr},
    };
    for (const Case& c : kCases) {
        TString255 name;
        name.SetText(c.styledName);
        TTextStyle* font = nullptr;
        FindFontByStyledName(name, font);
        ASSERT_NE(nullptr, font) << c.styledName;
        if (c.found)
            EXPECT_STREQ(c.found, font->fFontName.GetText()) << c.styledName;
        else
            EXPECT_EQ(list.GetDefaultFont(), font) << c.styledName;
    }
}

// Records every callback as text.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<Vector2> points;
    int throwAt = -1; // raise failure 7 at this call

    static std::string Text(Vector2 p) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g,%g", double(p.x), double(p.y));
        return buffer;
    }
    void Note(std::string call, std::initializer_list<Vector2> ps) {
        if (int(calls.size()) == throwAt) Failure(7);
        for (Vector2 p : ps) {
            call += " " + Text(p);
            points.push_back(p);
        }
        calls.push_back(call);
    }
    static Recorder& Of(void* data) { return *static_cast<Recorder*>(data); }
    static constexpr TOutlineSink kSink{
        [](Vector2 p, int16_t flag, void* d) { Of(d).Note("M" + std::to_string(flag), {p}); },
        [](Vector2 p, void* d) { Of(d).Note("L", {p}); },
        [](Vector2 c, Vector2 e, void* d) { Of(d).Note("Q", {c, e}); },
        [](Vector2 c1, Vector2 c2, Vector2 e, void* d) { Of(d).Note("C", {c1, c2, e}); },
        [](void* d) { Of(d).Note("Z", {}); },
    };
};

// Native outline bytes: polygons of records, coordinates in whole units.
struct OutlineBytes {
    std::vector<uint8_t> bytes;
    size_t polygonStart = 0;

    static POINTFX Fx(int x, int y) { return {{0, short(x)}, {0, short(y)}}; }
    void Polygon(int x, int y) {
        polygonStart = bytes.size();
        TTPOLYGONHEADER h{sizeof h, TT_POLYGON_TYPE, Fx(x, y)};
        Put(&h, sizeof h);
    }
    void Curve(WORD type, std::initializer_list<std::pair<int, int>> points) {
        WORD head[2] = {type, WORD(points.size())};
        Put(head, sizeof head);
        for (auto [x, y] : points) {
            POINTFX p = Fx(x, y);
            Put(&p, sizeof p);
        }
        DWORD cb = DWORD(bytes.size() - polygonStart);
        std::memcpy(bytes.data() + polygonStart, &cb, sizeof cb);
    }
    void Put(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

TEST(NativeOutline, QuadraticRecordOfThreePointsGivesTwoQuadsEndingAtTheMidpointThenTheLastPoint) {
    OutlineBytes outline;
    outline.Polygon(0, 0);
    outline.Curve(TT_PRIM_QSPLINE, {{2, 0}, {4, 2}, {4, 4}});
    outline.Curve(TT_PRIM_LINE, {{0, 4}});
    outline.Polygon(8, 8);
    outline.Curve(TT_PRIM_LINE, {{10, 8}, {8, 8}});
    Recorder r;
    DeliverNativeOutline(outline.bytes.data(), outline.bytes.size(), 0.5f, Recorder::kSink, &r);
    const std::vector<std::string> expected = {
        "M0 0,0", "Q 1,0 1.5,0.5", "Q 2,1 2,2", "L 0,2", "L 0,0", "Z", // closed back to the start
        "M0 4,4", "L 5,4", "L 4,4", "Z",                                // already at its start
    };
    EXPECT_EQ(expected, r.calls);
}

TEST(NativeOutline, RecordsThatDoNotFitTheBytesEndTheWalk) {
    OutlineBytes outline;
    outline.Polygon(0, 0);
    outline.Curve(TT_PRIM_LINE, {{1, 0}, {1, 1}});
    struct Case {
        size_t cut;       // bytes removed from the end
        uint32_t cbExtra; // added to the polygon's byte count
        size_t calls;
    };
    const Case kCases[] = {
        {0, 0, 5},  // move, two lines, the line back, close
        {1, 0, 0},  // the polygon's count runs past the bytes
        {0, 64, 0}, // likewise
        {0, 2, 0},  // likewise, by less than a record
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes(outline.bytes.begin(), outline.bytes.end() - long(c.cut));
        DWORD cb;
        std::memcpy(&cb, bytes.data(), sizeof cb);
        cb += c.cbExtra;
        std::memcpy(bytes.data(), &cb, sizeof cb);
        std::vector<uint8_t> exact(bytes); // ASan sees a read past the end of this copy
        Recorder r;
        DeliverNativeOutline(exact.data(), exact.size(), 1.0f, Recorder::kSink, &r);
        EXPECT_EQ(c.calls, r.calls.size()) << c.cut << " " << c.cbExtra;
    }
    // A record whose point count runs past its polygon.
    OutlineBytes bad;
    bad.Polygon(0, 0);
    bad.Curve(TT_PRIM_LINE, {{1, 0}});
    bad.bytes[sizeof(TTPOLYGONHEADER) + 2] = 9;
    Recorder r;
    DeliverNativeOutline(bad.bytes.data(), bad.bytes.size(), 1.0f, Recorder::kSink, &r);
    EXPECT_EQ(std::vector<std::string>{"M0 0,0"}, r.calls);
}

TEST_F(FontList, TrueTypeGlyphArrivesAtSizeOverTheEmSquare) {
    TTextStyle style;
    style.fFontName.SetText("Liberation Sans");
    style.fSize = 24;
    // The native outline as GDI gives it for the font at a height of its EM square (2048).
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFont(2048, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                            "Liberation Sans");
    HGDIOBJ old = SelectObject(dc, font);
    OUTLINETEXTMETRIC metrics[2]{};
    ASSERT_NE(0u, GetOutlineTextMetrics(dc, sizeof metrics, metrics));
    ASSERT_EQ(2048u, metrics[0].otmEMSquare);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS glyph{};
    const DWORD size = GetGlyphOutline(dc, 'L', GGO_NATIVE, &glyph, 0, nullptr, &identity);
    ASSERT_NE(GDI_ERROR, size);
    std::vector<uint8_t> native(size);
    GetGlyphOutline(dc, 'L', GGO_NATIVE, &glyph, size, native.data(), &identity);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    TTPOLYGONHEADER header;
    std::memcpy(&header, native.data(), sizeof header);
    auto fixed = [](FIXED f) { return double(int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract)); };

    Recorder r;
    Vector2 advance{-1, -1};
    GetCharacterOutline('L', style, Recorder::kSink, advance, &r);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ("M0", r.calls[0].substr(0, 2));
    EXPECT_FLOAT_EQ(float(fixed(header.pfxStart.x) * 24 / 2048 / 65536), r.points[0].x);
    EXPECT_FLOAT_EQ(float(fixed(header.pfxStart.y) * 24 / 2048 / 65536), r.points[0].y);
    EXPECT_EQ("Z", r.calls.back());
    EXPECT_FLOAT_EQ(float(glyph.gmCellIncX) * 24 / 2048, advance.x);
    EXPECT_EQ(0, advance.y);
    // 'L' is a single polygon of lines, well inside a 24-point em.
    for (Vector2 p : r.points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 24);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 24);
    }
}

TEST_F(FontList, Type1GlyphArrivesAsCurvesWithFlag1AndClosedContours) {
    ASSERT_TRUE(AdobeTypeManagerAvailable());
    TTextStyle style;
    style.fFontName.SetText("Nimbus Sans");
    style.fFontKind = kFontType1;
    style.fSize = 24;
    Recorder r;
    Vector2 advance;
    GetCharacterOutline('O', style, Recorder::kSink, advance, &r);
    int moves = 0, closes = 0, curves = 0;
    for (const std::string& call : r.calls) {
        moves += call.rfind("M1", 0) == 0;
        closes += call == "Z";
        curves += call[0] == 'C';
        EXPECT_NE("M0", call.substr(0, 2));
        EXPECT_NE('Q', call[0]);
    }
    EXPECT_EQ(2, moves);
    EXPECT_EQ(2, closes);
    EXPECT_GT(curves, 4);
    EXPECT_GT(advance.x, 10);
    EXPECT_LT(advance.x, 24);
    EXPECT_EQ(0, advance.y);
}

TEST_F(FontList, OtherKindsAndUnknownFontsDeliverNothing) {
    TTextStyle style;
    style.fFontName.SetText("Liberation Sans");
    style.fFontKind = 2;
    Recorder r;
    Vector2 advance{5, 5};
    GetCharacterOutline('A', style, Recorder::kSink, advance, &r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ((Vector2{5, 5}), advance);
}

TEST_F(FontList, FailureOfACallbackReachesTheCallerAfterCleanUp) {
    for (int16_t kind : {kFontTrueType, kFontType1}) {
        TTextStyle style;
        style.fFontName.SetText(kind == kFontType1 ? "Nimbus Sans" : "Liberation Sans");
        style.fFontKind = kind;
        style.fSize = 24;
        Recorder r;
        r.throwAt = 2;
        Vector2 advance;
        EXPECT_FAILURE(GetCharacterOutline('O', style, Recorder::kSink, advance, &r), 7);
        EXPECT_EQ(2u, r.calls.size());
        // The screen context and fonts went back: another outline still works.
        Recorder again;
        GetCharacterOutline('O', style, Recorder::kSink, advance, &again);
        EXPECT_FALSE(again.calls.empty());
    }
}

} // namespace

}  // namespace FontListTestFile
