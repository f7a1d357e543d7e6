// The font list's enumeration and order, the text styles' available styles, styled names, and the
// glyph outlines of TrueType fonts (native records) and Type 1 fonts (the Type 1 client).
#include "platform/win32/FontList.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/WinApi.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TTextShape.h"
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
    // The stream is read through raw buffer iterators, so whitespace and zero bytes are kept. A
    // path that cannot be opened gives an empty vector, which is reported but does not stop the
    // function: the later steps then work on no bytes.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << path;
    // Matches are overwritten in place and the vector never changes size, so `b` must be as long
    // as `a`; a longer one would run over the bytes after the match. The names used by the tests,
    // such as "DejaVu Sans" and "Tess Triple", have 11 characters each. Keeping the length also
    // leaves the offsets inside the font file valid.
    auto replaceAll = [&bytes](const std::string& a, const std::string& b) {
        for (auto at = std::search(bytes.begin(), bytes.end(), a.begin(), a.end()); at != bytes.end();
             at = std::search(at + 1, bytes.end(), a.begin(), a.end()))
            std::copy(b.begin(), b.end(), at);
    };
    // Puts a zero byte before each character, so "De" becomes 00 44 00 65. This is right for plain
    // ASCII names only.
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) w += std::string{'\0', c};
        return w;
    };
    replaceAll(from, to);
    // The first pass cannot match the wide form, as zero bytes stand between its letters, so it
    // needs a pass of its own.
    replaceAll(wide(from), wide(to));
    return bytes;
}

// Adds the renamed fonts for the fixture's life.
class AddedFonts {
public:
    // The assertion returns from this method only, not from the calling test. A null handle is
    // therefore not stored, and the test goes on to fail where it looks for the family.
    void Add(const std::vector<char>& bytes) {
        DWORD count = 0;
        HANDLE h = AddFontMemResourceEx(bytes.data(), DWORD(bytes.size()), nullptr, &count);
        ASSERT_NE(nullptr, h);
        fHandles.push_back(h);
    }
    // The tests hold this object as a local, so the fonts are removed when the test body ends,
    // before the fixture's destructor resets the platform.
    ~AddedFonts() {
        for (HANDLE h : fHandles) RemoveFontMemResourceEx(h);
    }

private:
    std::vector<HANDLE> fHandles;
};

// Gives each test a freshly reset platform and font list with the font services installed. A test
// that needs another Windows version changes it in its own body, before it first asks for the
// list.
class FontList : public ::testing::Test {
protected:
    FontList() {
        wintest::ResetPlatform();
        WinState().windowsVersion = 400;
        WinState().platformId = VER_PLATFORM_WIN32_NT;
        ResetFontList();
        InstallPlatformFontServices();
    }
    // The shared list and the font source are process-wide, so they are cleared here too and the
    // next suite does not inherit them.
    ~FontList() override {
        ResetFontList();
        SetFontSource(nullptr);
        wintest::ResetPlatform();
    }

    static std::vector<std::string> Names(const TFontList& list) {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= list.GetCount(); ++i) names.push_back(list.GetFont(i)->fFontName.GetText());
        return names;
    }
};

// The entry named `name` as the enumeration left it (a find would load its styles).
TTextStyle* Listed(const TFontList& list, const char* name) {
    // List positions run from 1 to GetCount() inclusive. The comparison is exact, including case,
    // and the result is the list's own entry rather than a copy.
    for (int32_t i = 1; i <= list.GetCount(); ++i)
        if (std::string(list.GetFont(i)->fFontName.GetText()) == name) return list.GetFont(i);
    return nullptr;
}

// The offered styles are a mask in which bit n stands for style n: 0 regular, 1 bold, 2 italic, 3
// both. Regular, bold and bold italic give bits 0, 1 and 3, hence 0b1011.
TEST_F(FontList, TrueTypeFamilyWithRegularBoldAndBoldItalicHasStyles013) {
    AddedFonts fonts;
    // After renaming, the three files share one family name, so they are listed as a single family
    // that lacks a plain italic whatever else is installed.
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"})
        fonts.Add(RenamedFont((std::string("/usr/share/fonts/truetype/dejavu/") + file).c_str(), "DejaVu Sans",
                              "Tess Triple"));
    // A list local to the test is filled directly, so the test picks the flags itself and leaves
    // the shared list alone.
    TFontList list;
    EnumerateFontFamilies(list, {false, true});
    TTextStyle* family = Listed(list, "Tess Triple");
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kFontTrueType, family->fFontKind);
    // Enumeration alone leaves a TrueType family's mask unloaded; LoadStyles has to run before the
    // mask or SetStyle can be checked.
    EXPECT_EQ(kStylesNotLoaded, family->fOfferedStyles);
    family->LoadStyles();
    EXPECT_EQ(0b1011, family->fOfferedStyles);
    // Italic alone is not offered: the italic bit is dropped.
    family->SetStyle(2);
    EXPECT_EQ(0, family->fStyle);
    // Style 3 contains the italic bit as well, but bit 3 is in the mask, so nothing is dropped.
    family->SetStyle(3);
    EXPECT_EQ(3, family->fStyle);
}

// Unlike a TrueType family, a Type 1 family has its mask straight after enumeration, with no
// LoadStyles call. One bold italic file sets bit 3 alone, 0b1000.
TEST_F(FontList, Type1FamilyOnlyInBoldItalicHasStyle3AndIsInStyle3) {
    AddedFonts fonts;
    fonts.Add(RenamedFont("/usr/share/fonts/type1/urw-base35/NimbusSans-BoldItalic.t1", "Nimbus Sans", "Tess Single"));
    // Type 1 families come through this client, so its absence is reported here rather than as a
    // missing family further down.
    ASSERT_TRUE(AdobeTypeManagerAvailable());
    TFontList list;
    EnumerateFontFamilies(list, {true, true});
    TTextStyle* family = Listed(list, "Tess Single");
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kFontType1, family->fFontKind);
    EXPECT_EQ(0b1000, family->fOfferedStyles);
    // The entry must start in a style it offers. Style 0 is not in 0b1000, so it starts in 3.
    EXPECT_EQ(3, family->fStyle);
    EXPECT_GT(list.fType1Count, 0);
    EXPECT_GT(list.fTrueTypeCount, 0);
    // Each entry is counted under exactly one kind, so the two counts add up to the whole list.
    EXPECT_EQ(list.GetCount(), list.fType1Count + list.fTrueTypeCount);
    EXPECT_EQ(list.GetCount(), list.fAllCount);
    // The list is in name order without regard to case.
    for (int32_t i = 2; i <= list.GetCount(); ++i)
        EXPECT_LE(list.GetFont(i - 1)->fFontName.CompareIgnoreCase(list.GetFont(i)->fFontName), 0);
}

// Italic and bold italic set bits 2 and 3, 0b1100. The entry starts in style 2, and a request for
// bold alone leaves it there, since neither style 1 nor style 0 is offered.
TEST_F(FontList, Type1FamilyOnlyItalicIsListedItalicAndKeepsItalicForBold) {
    AddedFonts fonts;
    for (const char* file : {"NimbusSans-Italic.t1", "NimbusSans-BoldItalic.t1"})
        fonts.Add(RenamedFont((std::string("/usr/share/fonts/type1/urw-base35/") + file).c_str(), "Nimbus Sans",
                              "Tess Slants"));
    ASSERT_TRUE(AdobeTypeManagerAvailable());
    TFontList list;
    EnumerateFontFamilies(list, {true, true});
    TTextStyle* family = Listed(list, "Tess Slants");
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(kFontType1, family->fFontKind);
    EXPECT_EQ(0b1100, family->fOfferedStyles);
    EXPECT_EQ(2, family->fStyle);
    family->SetStyle(1);
    EXPECT_EQ(2, family->fStyle);
}

TEST_F(FontList, TheInstalledSourceListsDejaVuSansAsTrueType) {
    const TFontList& list = GetFontList();
    const TTextStyle* font = Listed(list, "DejaVu Sans");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(kFontTrueType, font->fFontKind);
    // The search text differs from the listed name in case and by a leading underscore, yet must
    // give the very same entry.
    EXPECT_EQ(font, list.FindFontByText("_dejavu sans"));
    EXPECT_EQ(list.GetCount(), list.fAllCount);
}

// The native outline of `character` in DejaVu Sans at a height of its EM square (2048), with its
// cell advance.
struct NativeGlyph {
    std::vector<uint8_t> bytes;
    GLYPHMETRICS metrics{};
};

// Asks GDI for the size with a null buffer first, then fetches the records into a buffer of that
// size. If the size query fails, the bytes stay empty, so callers check the size before reading a
// header.
NativeGlyph DejaVuNative(UINT character) {
    NativeGlyph glyph;
    HDC dc = GetDC(nullptr);
    HFONT font =
        CreateFont(2048, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    // A FIXED holds its fraction first and its whole part second, so {0, 1} is 1.0 and the matrix
    // leaves the outline unchanged.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const DWORD size = GetGlyphOutline(dc, character, GGO_NATIVE, &glyph.metrics, 0, nullptr, &identity);
    // GDI_ERROR is the largest DWORD value; without this test it would be taken as a buffer size
    // of about 4 GB.
    if (size != GDI_ERROR) {
        glyph.bytes.resize(size);
        GetGlyphOutline(dc, character, GGO_NATIVE, &glyph.metrics, size, glyph.bytes.data(), &identity);
    }
    // The old font goes back first, because a font still selected into a device context must not
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return glyph;
}

// Builds a text of one run in the order the shape expects: text, run, then an add and end pair for
// each character, and the closing calls in reverse. The glyphs are then the children of run 1,
// counted from 1.
std::unique_ptr<TTextShape> DejaVuText(const char* characters, float size) {
    TTextStyle style;
    style.fFontName.SetText("DejaVu Sans");
    style.fFontKind = kFontTrueType;
    style.fSize = size;
    auto text = std::make_unique<TTextShape>();
    text->BeginText(TDrawFillMode(), TDrawParagraph());
    text->BeginRun(style, TDrawStyle());
    for (const char* c = characters; *c; ++c) {
        // The cast keeps a character above 127 from turning negative where char is signed.
        text->AddCharacter(TDrawCharacter(uint8_t(*c)));
        text->EndCharacter();
    }
    text->EndRun();
    text->EndText();
    return text;
}

// The letter O has an outer and an inner contour, so its glyph must hold two closed paths made
// largely of quadratic segments.
TEST_F(FontList, DejaVuOIsACompoundGlyphOfTwoClosedPathsAtSizeOverTheEmSquare) {
    const NativeGlyph native = DejaVuNative('O');
    ASSERT_GE(native.bytes.size(), sizeof(TTPOLYGONHEADER));
    TTPOLYGONHEADER header;
    std::memcpy(&header, native.bytes.data(), sizeof header);
    // Joins the signed whole part and the 16-bit fraction into one 16.16 number, which the callers
    // divide by 65536. Value 1 with fraction 0x8000 gives 98304, or 1.5; value -1 with the same
    // fraction gives -32768, or -0.5. Going through uint16_t keeps the sign from spreading before
    // the shift.
    auto fixed = [](FIXED f) { return double(int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract)); };

    auto text = DejaVuText("O", 72);
    auto* glyph = static_cast<TGlyphShape*>(text->GetRun(1)->GetChild(1));
    EXPECT_EQ(kDrawCompoundPath, glyph->GetFillMode().type);
    ASSERT_EQ(2, glyph->CountChildren());
    int quads = 0;
    for (int32_t i = 1; i <= 2; ++i) {
        auto* path = static_cast<TPathShape*>(glyph->GetChild(i));
        EXPECT_TRUE(path->IsClosed()) << i;
        EXPECT_TRUE(path->IsReversed()) << "TrueType contours come with flag 0";
        for (int32_t s = 1; s <= path->CountSegments(); ++s)
            quads += dynamic_cast<TQuadSegment*>(path->GetSegment(s)) != nullptr;
    }
    EXPECT_GT(quads, 8);
    // The header copied above belongs to the first polygon in the native bytes, so it is compared
    // with the first child.
    const TControlPoint* start = static_cast<TPathShape*>(glyph->GetChild(1))->GetFirstPoint();
    // Dividing by 65536 gives font units, and 72 / 2048 scales them to the text size: 1024 units
    // become 36.
    EXPECT_FLOAT_EQ(float(fixed(header.pfxStart.x) * 72 / 2048 / 65536), start->x);
    EXPECT_FLOAT_EQ(float(fixed(header.pfxStart.y) * 72 / 2048 / 65536), start->y);
    // The cell advance is a whole number of font units, so it needs no division by 65536.
    EXPECT_FLOAT_EQ(float(native.metrics.gmCellIncX) * 72 / 2048, glyph->GetAdvance().x);
}

// Follows the pen through the word: each glyph must start where the advances of the glyphs before
// it end.
TEST_F(FontList, HelloAdvancesByTheFontsAdvanceWidths) {
    auto text = DejaVuText("Hello", 24);
    float x = 0;
    ASSERT_EQ(5, text->GetRun(1)->CountChildren());
    for (int32_t i = 1; i <= 5; ++i) {
        auto* glyph = static_cast<TGlyphShape*>(text->GetRun(1)->GetChild(i));
        // Glyphs count from 1 and the string from 0, hence the i - 1.
        const NativeGlyph native = DejaVuNative(UINT("Hello"[i - 1]));
        EXPECT_FLOAT_EQ(float(native.metrics.gmCellIncX) * 24 / 2048, glyph->GetAdvance().x) << i;
        // The glyph's first point sits at its native start moved to the pen.
        TTPOLYGONHEADER header;
        ASSERT_GE(native.bytes.size(), sizeof header);
        std::memcpy(&header, native.bytes.data(), sizeof header);
        const double startX = double(int32_t(uint32_t(uint16_t(header.pfxStart.x.value)) << 16 |
                                             header.pfxStart.x.fract)) * 24 / 2048 / 65536;
        // Both sides carry rounding from summed floats, so a small tolerance replaces the exact
        // float comparison.
        EXPECT_NEAR(x + startX, glyph->GetNthPath(1)->GetFirstPoint()->x, 1e-3) << i;
        // Added only after the check, so glyph i is compared with the sum of the i - 1 advances
        // before it.
        x += glyph->GetAdvance().x;
    }
    EXPECT_FLOAT_EQ(x, text->GetPen().x);
    EXPECT_GT(x, 40);
}

TEST_F(FontList, OldShellTakesNoType1Families) {
    ASSERT_TRUE(AdobeTypeManagerAvailable()) << "the client is loaded, so its families are enumerated";
    // Lowered before the first GetFontList call of this test; the fixture has reset the list, so
    // nothing enumerated under version 400 is left in it.
    WinState().windowsVersion = 351;
    EXPECT_FALSE(AdobeTypeManagerAvailable());
    const TFontList& list = GetFontList();
    EXPECT_EQ(0, list.fType1Count);
    EXPECT_GT(list.fTrueTypeCount, 0);
    EXPECT_EQ(list.fTrueTypeCount, list.fAllCount);
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
        EXPECT_EQ(kFontTrueType, list.GetFont(i)->fFontKind);
        EXPECT_STRNE("Nimbus Sans", list.GetFont(i)->fFontName.GetText()) << "a Type 1 family";
    }
}

TEST_F(FontList, StyledNameFindsItsFamilyOrTheDefaultFont) {
    TFontList& list = GetFontList();
    // With a single family, finding it could not be told apart from falling back to the default
    // font.
    ASSERT_GT(list.GetCount(), 1);
    struct Case {
        const char* styledName;
        const char* found; // null: the default font
    };
    // The family is the text before the first hyphen, matched without regard to case, so
    // "liberation mono-Italic-x" still gives Liberation Mono. A name with no hyphen falls back to
    // the default font even when that family is listed, as do an unknown family and an empty one.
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
        TTextStyle* font = list.FindAlternateFont(name);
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
    // Points of all calls in one flat sequence, control points included, for tests that check
    // numbers rather than text.
    std::vector<Vector2> points;
    int throwAt = -1; // raise failure 7 at this call

    // %g drops trailing zeros, so whole coordinates read as "4,4" and halves as "1.5,0.5"; the
    // expected strings rely on this.
    static std::string Text(Vector2 p) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g,%g", double(p.x), double(p.y));
        return buffer;
    }
    void Note(std::string call, std::initializer_list<Vector2> ps) {
        // Tested before anything is recorded, so after the failure exactly `throwAt` calls are
        // stored. The default -1 never equals a size.
        if (int(calls.size()) == throwAt) Failure(7);
        for (Vector2 p : ps) {
            call += " " + Text(p);
            points.push_back(p);
        }
        calls.push_back(call);
    }
    // The sink's functions are plain callbacks without captures, so the recorder travels as the
    // untyped data pointer given with the sink.
    static Recorder& Of(void* data) { return *static_cast<Recorder*>(data); }
    static const TOutlineSink kSink;
};

// Defined once Recorder is complete: the callbacks call its members.
const TOutlineSink Recorder::kSink{
    [](Vector2 p, int16_t flag, void* d) { Of(d).Note("M" + std::to_string(flag), {p}); },
    [](Vector2 p, void* d) { Of(d).Note("L", {p}); },
    [](Vector2 c, Vector2 e, void* d) { Of(d).Note("Q", {c, e}); },
    [](Vector2 c1, Vector2 c2, Vector2 e, void* d) { Of(d).Note("C", {c1, c2, e}); },
    [](void* d) { Of(d).Note("Z", {}); },
};

// Native outline bytes: polygons of records, coordinates in whole units.
struct OutlineBytes {
    std::vector<uint8_t> bytes;
    // Kept as an offset, since a pointer into the vector would dangle once it grows.
    size_t polygonStart = 0;

    // Each FIXED is written fraction first, so the coordinate goes in the second place.
    static POINTFX Fx(int x, int y) { return {{0, short(x)}, {0, short(y)}}; }
    void Polygon(int x, int y) {
        polygonStart = bytes.size();
        TTPOLYGONHEADER h{sizeof h, TT_POLYGON_TYPE, Fx(x, y)};
        Put(&h, sizeof h);
    }
    // Appends one record: a type word, a count word, then the points. Polygon must have been
    // called before, since the count of the current polygon is updated here.
    void Curve(WORD type, std::initializer_list<std::pair<int, int>> points) {
        WORD head[2] = {type, WORD(points.size())};
        Put(head, sizeof head);
        for (auto [x, y] : points) {
            POINTFX p = Fx(x, y);
            Put(&p, sizeof p);
        }
        // The byte count is the header's first member and covers the header and all records so
        // far. One line record of one point gives 16 + 4 + 8 = 28.
        DWORD cb = DWORD(bytes.size() - polygonStart);
        std::memcpy(bytes.data() + polygonStart, &cb, sizeof cb);
    }
    void Put(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// In a quadratic record all points but the last are control points, and a curve ends halfway
// between two neighbouring ones. Here (2,0) and (4,2) meet at (3,1), which the scale of 0.5 turns
// into 1.5,0.5; the last point (4,4) becomes 2,2.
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

// The valid outline has 16 header bytes and a record of 4 + 2 * 8, 36 in all. Cutting one byte
// leaves 35 for a count of 36, and adding 2 claims 38 of 36. Such a polygon is refused whole,
// before its move is delivered.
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
        // Only the stated count changes; the bytes themselves stay as they are.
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
    // Two bytes into the record lies the low byte of its point count. Nine points would need 72
    // bytes where 8 remain.
    bad.bytes[sizeof(TTPOLYGONHEADER) + 2] = 9;
    Recorder r;
    DeliverNativeOutline(bad.bytes.data(), bad.bytes.size(), 1.0f, Recorder::kSink, &r);
    // The polygon's own count is right, so its move has gone out before the bad record is met. The
    // walk then stops without a closing call.
    EXPECT_EQ(std::vector<std::string>{"M0 0,0"}, r.calls);
}

TEST_F(FontList, TrueTypeGlyphArrivesAtSizeOverTheEmSquare) {
    TTextStyle style;
    style.fFontName.SetText("Liberation Sans");
    style.fFontKind = kFontTrueType;
    style.fSize = 24;
    // The native outline as GDI gives it for the font at a height of its EM square (2048).
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFont(2048, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                            "Liberation Sans");
    HGDIOBJ old = SelectObject(dc, font);
    // GetOutlineTextMetrics places name strings behind the structure; the second element leaves
    // room for them.
    OUTLINETEXTMETRIC metrics[2]{};
    ASSERT_NE(0u, GetOutlineTextMetrics(dc, sizeof metrics, metrics));
    // The expected values below divide by 2048, which holds only if the font really has this em
    // square.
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
    // Starts at values the call should not produce, so the checks below show that both members
    // were written.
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

// Type 1 outlines come as cubic curves, and their moves carry flag 1 where TrueType contours carry
// 0. The two contours of the O give two moves and two closes.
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
        // rfind from position 0 is a prefix test, needed because the coordinates follow the letter
        // and flag.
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
    // A recognisable value: for a kind that is not handled, the advance must be left untouched as
    // well as the sink uncalled.
    Vector2 advance{5, 5};
    GetCharacterOutline('A', style, Recorder::kSink, advance, &r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ((Vector2{5, 5}), advance);
}

// Runs for both kinds, since each reaches the callbacks by its own route and has its own resources
// to give back.
TEST_F(FontList, FailureOfACallbackReachesTheCallerAfterCleanUp) {
    for (int16_t kind : {kFontTrueType, kFontType1}) {
        TTextStyle style;
        style.fFontName.SetText(kind == kFontType1 ? "Nimbus Sans" : "Liberation Sans");
        style.fFontKind = kind;
        style.fSize = 24;
        Recorder r;
        // Two calls succeed and the third fails, so the failure comes in the middle of the glyph,
        // while the outline is being delivered.
        r.throwAt = 2;
        Vector2 advance;
        EXPECT_FAILURE(GetCharacterOutline('O', style, Recorder::kSink, advance, &r), 7);
        // Exactly two means that no callback was recorded after the failure, not even a closing
        // one.
        EXPECT_EQ(2u, r.calls.size());
        // The screen context and fonts went back: another outline still works.
        Recorder again;
        GetCharacterOutline('O', style, Recorder::kSink, advance, &again);
        EXPECT_FALSE(again.calls.empty());
    }
}

} // namespace

}  // namespace FontListTestFile
