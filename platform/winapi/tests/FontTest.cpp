// Tests of fonts: matching, GDI's height rule and metrics, fonts from memory, family
// enumeration, outline metrics and native glyph outlines.
#include "platform/winapi/detail/Font.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/FontOutline.h"

#include FT_FONT_FORMATS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FontTestFile {

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// A screen context with a font selected; both released at the end.
class FontIn {
public:
    // Takes over the font: the destructor deletes it, so the caller must not.
    explicit FontIn(HFONT font) : fDC(GetDC(nullptr)), fFont(font), fOld(SelectObject(fDC, font)) {}
    FontIn(int height, const char* face, int weight = FW_NORMAL, bool italic = false)
        : FontIn(CreateFont(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face)) {}
    ~FontIn() {
        // The old font goes back first, because DeleteObject refuses a font that is still selected
        // into a context.
        SelectObject(fDC, fOld);
        DeleteObject(fFont);
        ReleaseDC(nullptr, fDC);
    }
    // A copy would delete the same font and release the same context a second time.
    FontIn(const FontIn&) = delete;
    FontIn& operator=(const FontIn&) = delete;
    HDC dc() const { return fDC; }
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm{};
        EXPECT_TRUE(GetTextMetrics(fDC, &tm));
        return tm;
    }
    std::string Face() const {
        char name[LF_FACESIZE] = {};
        GetTextFace(fDC, LF_FACESIZE, name);
        return name;
    }

private:
    // Members are initialised in the order declared here, and the initialiser of fOld uses fDC, so
    // fDC has to stay ahead of it.
    HDC fDC;
    HFONT fFont;
    HGDIOBJ fOld;
};

// A file that cannot be opened gives an empty vector, so callers check for that. The empty braces
// stand for the end-of-stream iterator.
std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes, highest first, as TrueType files store numbers. The casts come before the
// shifts because a byte promotes to int, where a top byte of 0x80 or more shifted by 24 would not
// fit.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

/// Sets the Windows ascent and descent of the OS/2 table of a TrueType file.
bool PatchWindowsVertical(std::vector<uint8_t>& font, uint16_t ascent, uint16_t descent) {
    if (font.size() < 12) return false;
    int tables = font[4] << 8 | font[5];
    for (int i = 0; i < tables; ++i) {
        const uint8_t* entry = font.data() + 12 + 16 * i;
        if (std::memcmp(entry, "OS/2", 4) != 0) continue;
        size_t offset = Be32(entry + 8);
        // The fields take bytes 74 to 77 of the table, so 78 bytes must be present before anything
        // is written.
        if (offset + 78 > font.size()) return false;
        // High byte first: 2600 is 0x0A28 and is stored as 0x0A, 0x28.
        font[offset + 74] = uint8_t(ascent >> 8);
        font[offset + 75] = uint8_t(ascent);
        font[offset + 76] = uint8_t(descent >> 8);
        font[offset + 77] = uint8_t(descent);
        return true;
    }
    return false;
}

// Matching ------------------------------------------------------------------------------------

TEST(Font, MatchesTheFaceNameAndKeepsTheCharacterSet) {
    FontIn f(-11, "DejaVu Sans");
    EXPECT_EQ("DejaVu Sans", f.Face());
    FontIn gui(CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "DejaVu Serif"));
    EXPECT_EQ("DejaVu Serif", gui.Face());
    // The requested character set comes back in the metrics, although the face was matched by its
    // name.
    EXPECT_EQ(SHIFTJIS_CHARSET, gui.Metrics().tmCharSet);
}

TEST(Font, UnknownNamesFallBackToSansSerif) {
    for (const char* name : {"Helv", "MS Sans Serif", "No Such Face", ""}) {
        FontIn f(-11, name);
        EXPECT_FALSE(f.Face().empty()) << name;
        // The search also hits "Sans Serif", so answering the requested "MS Sans Serif" would fail
        // here. The name has to be that of the substitute.
        EXPECT_EQ(std::string::npos, f.Face().find("Serif")) << name << " gave " << f.Face();
        EXPECT_EQ(std::string::npos, f.Face().find("Mono")) << name << " gave " << f.Face();
    }
}

TEST(Font, WeightAndSlantPickTheFace) {
    struct Case {
        int weight;
        bool italic;
        LONG expectWeight;
        BYTE expectItalic;
    };
    const Case kCases[] = {{FW_NORMAL, false, 400, 0},
                           {FW_BOLD, false, 700, 0},
                           {FW_NORMAL, true, 400, 1},
                           {FW_BOLD, true, 700, 1}};
    for (const Case& c : kCases) {
        FontIn f(-20, "DejaVu Sans", c.weight, c.italic);
        TEXTMETRIC tm = f.Metrics();
        EXPECT_EQ(c.expectWeight, tm.tmWeight) << c.weight << " " << c.italic;
        EXPECT_EQ(c.expectItalic, tm.tmItalic) << c.weight << " " << c.italic;
    }
}

TEST(Font, GetObjectAnswersTheLogicalFont) {
    HFONT font = CreateFont(-13, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    LOGFONT lf{};
    // The font has not been selected anywhere, so the record holds what was asked for: the height
    // is still -13 and not a measured size. The return value is the number of bytes copied.
    EXPECT_EQ(int(sizeof(LOGFONT)), GetObject(font, sizeof lf, &lf));
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_STREQ("DejaVu Sans", lf.lfFaceName);
    EXPECT_EQ(OBJ_FONT, GetObjectType(font));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(Font, SelectedFontCannotBeDeleted) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFont(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_EQ(OBJ_FONT, GetObjectType(old)); // the system font
    // The refusal must leave the font intact, since the same handle is deleted successfully once
    // the old font is back in the context.
    EXPECT_FALSE(DeleteObject(font));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(font));
    ReleaseDC(nullptr, dc);
}

TEST(Font, StockFonts) {
    HDC dc = GetDC(nullptr);
    struct Case {
        int index;
        LONG height;
        LONG weight;
    };
    for (Case c : {Case{DEFAULT_GUI_FONT, -11, FW_NORMAL}, Case{ANSI_VAR_FONT, -11, FW_NORMAL},
                   Case{SYSTEM_FONT, 16, FW_BOLD}}) {
        HGDIOBJ font = GetStockObject(c.index);
        ASSERT_NE(nullptr, font) << c.index;
        LOGFONT lf{};
        GetObject(font, sizeof lf, &lf);
        EXPECT_EQ(c.height, lf.lfHeight) << c.index;
        EXPECT_EQ(c.weight, lf.lfWeight) << c.index;
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // A positive height asks for the whole cell, which tmHeight reports. A negative one asks
        // for the em size, so the -11 fonts are not compared with it.
        if (c.height > 0) {
            EXPECT_NEAR(c.height, tm.tmHeight, 1) << c.index;
        }
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(font)); // stock objects stay
        EXPECT_EQ(OBJ_FONT, GetObjectType(font));
    }
    ReleaseDC(nullptr, dc);
}

// Metrics --------------------------------------------------------------------------------------

TEST(FontMetrics, HeightRuleUsesTheWindowsAscentAndDescent) {
    std::vector<uint8_t> bytes = ReadFile(kDejaVuSans);
    ASSERT_FALSE(bytes.empty());
    constexpr uint16_t kAscent = 2600, kDescent = 900; // DejaVu's own are 1901 and 483
    // The new values differ enough from the font's own to show which file a metric came from: at
    // 16 pixels per em the ascent is about 20.3 here and 14.9 in the installed file.
    ASSERT_TRUE(PatchWindowsVertical(bytes, kAscent, kDescent));
    DWORD count = 0;
    HANDLE added = AddFontMemResourceEx(bytes.data(), DWORD(bytes.size()), nullptr, &count);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(1u, count);
    {
        // A negative height sets the em: ascent 2600 * 16 / 2048 = 20.3 and descent 900 * 16 /
        // 2048 = 7.0, so the cell is taller than 16. The inner block ends the life of both fonts
        // before the memory font is removed.
        FontIn em(-16, "DejaVu Sans");
        TEXTMETRIC tm = em.Metrics();
        EXPECT_NEAR(kAscent * 16.0 / 2048, tm.tmAscent, 1);
        EXPECT_NEAR(kDescent * 16.0 / 2048, tm.tmDescent, 1);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        // A positive height sets ascent plus descent. The 3500 units share 16 pixels, which leaves
        // 2600 * 16 / 3500 = 11.9 for the ascent.
        FontIn cell(16, "DejaVu Sans");
        TEXTMETRIC c = cell.Metrics();
        EXPECT_NEAR(16, c.tmAscent + c.tmDescent, 1);
        EXPECT_NEAR(kAscent * 16.0 / (kAscent + kDescent), c.tmAscent, 1);
    }
    EXPECT_TRUE(RemoveFontMemResourceEx(added));
    // With the memory font gone, the same name must lead back to the installed file and its own
    // ascent.
    FontIn installed(-16, "DejaVu Sans");
    EXPECT_NEAR(1901 * 16.0 / 2048, installed.Metrics().tmAscent, 1);
}

TEST(FontMetrics, BadMemoryFontIsRefused) {
    const uint8_t junk[64] = {1, 2, 3};
    // Starts away from zero, so the check below proves that the failing call resets it.
    DWORD count = 7;
    EXPECT_EQ(nullptr, AddFontMemResourceEx(junk, sizeof junk, nullptr, &count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(RemoveFontMemResourceEx(reinterpret_cast<HANDLE>(uintptr_t(0x7777))));
}

TEST(FontMetrics, ExtentAndWidthsAgree) {
    FontIn f(-11, "DejaVu Sans");
    int widths[256] = {};
    // Both ends of the range are included, so codes 0 to 255 need all 256 entries.
    ASSERT_TRUE(GetCharWidth(f.dc(), 0, 255, widths));
    const char* text = "Hello, World";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(f.dc(), text, int(std::strlen(text)), &size));
    int sum = 0;
    // Plain char may be signed; without the cast a code above 127 would become a negative index.
    for (const char* p = text; *p; ++p) sum += widths[uint8_t(*p)];
    // Exact equality means the extent is the plain sum of the advances, with no kerning between
    // letters.
    EXPECT_EQ(sum, size.cx);
    EXPECT_EQ(f.Metrics().tmHeight, size.cy);
    EXPECT_GT(widths['W'], widths['i']);
    EXPECT_GT(widths[0x80], 0); // the euro sign
}

// Enumeration ---------------------------------------------------------------------------------

struct Listed {
    std::string name;
    DWORD type;
    LONG weight;
    BYTE italic;
};

// The callback has no other way to reach its caller's data, so the LPARAM carries the address of
// the result vector. A nonzero return asks for the next entry.
int Collect(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data) {
    reinterpret_cast<std::vector<Listed>*>(data)->push_back(
        {lf->lfFaceName, type, tm->tmWeight, lf->lfItalic});
    return 1;
}

// A null family lists the families, and a name lists the faces of that family. The callbacks run
// before EnumFontFamilies returns, so passing the address of a local is fine.
std::vector<Listed> Enumerate(const char* family) {
    std::vector<Listed> out;
    HDC dc = GetDC(nullptr);
    EnumFontFamilies(dc, family, Collect, reinterpret_cast<LPARAM>(&out));
    ReleaseDC(nullptr, dc);
    return out;
}

int Count(const std::vector<Listed>& list, const std::string& name) {
    int n = 0;
    // Only the full name counts, so "DejaVu Sans Condensed" adds nothing to the count for "DejaVu
    // Sans".
    for (const Listed& l : list) n += l.name == name;
    return n;
}

TEST(FontFamilies, FamiliesFollowTheLegacyNames) {
    std::vector<Listed> all = Enumerate(nullptr);
    EXPECT_EQ(1, Count(all, "DejaVu Sans"));
    EXPECT_EQ(1, Count(all, "DejaVu Sans Condensed"));
    EXPECT_EQ(1, Count(all, "DejaVu Sans Light"));
    for (const Listed& l : all)
        if (l.name == "DejaVu Sans") {
            EXPECT_EQ(TRUETYPE_FONTTYPE, l.type);
        }
}

TEST(FontFamilies, AFamilyHasAtMostFourFaces) {
    std::vector<Listed> faces = Enumerate("DejaVu Sans");
    ASSERT_EQ(4u, faces.size());
    int seen = 0;
    for (const Listed& l : faces) {
        EXPECT_EQ("DejaVu Sans", l.name);
        EXPECT_TRUE(l.weight == 400 || l.weight == 700) << l.weight;
        // Gives each style its own bit: regular 1, bold 2, italic 4, bold italic 8. With four
        // faces listed, a sum of 15 means each style occurs exactly once.
        seen |= 1 << ((l.weight == 700 ? 1 : 0) + (l.italic ? 2 : 0));
    }
    EXPECT_EQ(15, seen);
}

TEST(FontFamilies, CubicFontsOnlyWhileTheType1ClientIsLoaded) {
    // Counts entries without the TrueType flag.
    auto cubic = [](const std::vector<Listed>& list) {
        int n = 0;
        for (const Listed& l : list) n += !(l.type & TRUETYPE_FONTTYPE);
        return n;
    };
    // This first count assumes that nothing else in the process still holds the client library
    // loaded. The last check needs the FreeLibrary call for the same reason.
    EXPECT_EQ(0, cubic(Enumerate(nullptr)));
    HMODULE client = LoadLibrary("TYPE1CLI.DLL");
    ASSERT_NE(nullptr, client);
    std::vector<Listed> all = Enumerate(nullptr);
    EXPECT_GT(cubic(all), 0);
    EXPECT_EQ(1, Count(all, "Nimbus Sans"));
    for (const Listed& l : all)
        if (l.name == "Nimbus Sans") {
            EXPECT_EQ(DEVICE_FONTTYPE, l.type);
        }
    EXPECT_EQ(4u, Enumerate("Nimbus Sans").size());
    FreeLibrary(client);
    EXPECT_EQ(0, cubic(Enumerate(nullptr)));
}

// The catalogue describes Type 1 faces from fontconfig's cache instead of parsing each file: the
// description must be what FreeType reads from the face itself.
TEST(FontFamilies, Type1FacesAreDescribedAsTheirFilesSay) {
    int checked = 0;
    // ASSERT and return inside the lambda leave only the call for this entry; the walk goes on to
    // the next one.
    winapi::gdi::ForEachCatalogueEntry([&](winapi::gdi::FaceEntry& e) {
        FT_Face face = winapi::gdi::OpenFace(e);
        ASSERT_NE(nullptr, face) << e.path;
        if (std::strcmp(FT_Get_Font_Format(face), "Type 1") != 0) return;
        ++checked;
        EXPECT_EQ(face->family_name, std::string(e.family.c_str())) << e.path;
        EXPECT_EQ(face->style_name, std::string(e.style.c_str())) << e.path;
        EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, e.weight == FW_BOLD) << e.path;
        EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, e.italic) << e.path;
        // Type 1 outlines are cubic.
        EXPECT_FALSE(e.quadratic) << e.path;
    });
    // Without this the test would pass on a machine where no Type 1 face was found and nothing was
    // compared.
    EXPECT_GT(checked, 0) << "the URW Type 1 fonts are installed with the build's dependencies";
}

TEST(FontFamilies, StoppingEndsTheEnumeration) {
    int calls = 0;
    HDC dc = GetDC(nullptr);
    // Captures nothing, so it converts to the plain function pointer the call expects; the counter
    // travels in the LPARAM.
    auto stop = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) -> int {
        ++*reinterpret_cast<int*>(data);
        return 0;
    };
    // The enumeration answers the last value the callback returned, here the 0 that stopped it.
    EXPECT_EQ(0, EnumFontFamilies(dc, nullptr, stop, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(1, calls);
    ReleaseDC(nullptr, dc);
}

// Outlines ------------------------------------------------------------------------------------

constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Keeps the fraction in the low 16 bits, so a caller can mask with 0xFFFF to test for a whole
// number: value 3 with fract 0x4000 gives 0x00034000, which is not whole.
int32_t Fixed(const FIXED& f) {
    return int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
}

TEST(FontOutlines, EmSquareIsTheUnitsPerEm) {
    // The em is 2048 units, so this height makes one pixel equal one font unit.
    FontIn f(-2048, "DejaVu Sans");
    UINT size = GetOutlineTextMetrics(f.dc(), 0, nullptr);
    // The name strings follow the structure in the same block, so the answer must exceed the
    // structure alone.
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRIC));
    std::vector<uint8_t> buffer(size);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRIC*>(buffer.data());
    ASSERT_EQ(size, GetOutlineTextMetrics(f.dc(), size, otm));
    EXPECT_EQ(2048u, otm->otmEMSquare);
    // The name member holds a byte offset from the start of the block and has to be added to it.
    EXPECT_STREQ("DejaVu Sans", reinterpret_cast<const char*>(buffer.data() + otm->otmpFamilyName));
    // One byte too few is refused with 0.
    EXPECT_EQ(0u, GetOutlineTextMetrics(f.dc(), size - 1, otm));
}

TEST(FontOutlines, NativeOutlineOfOIsInFontUnits) {
    FontIn f(-2048, "DejaVu Sans");
    GLYPHMETRICS gm{};
    // With no buffer the call only answers the size needed. The second call must then report the
    // same size.
    DWORD size = GetGlyphOutline(f.dc(), 'O', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(GDI_ERROR, size);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(size, GetGlyphOutline(f.dc(), 'O', GGO_NATIVE, &gm, size, buffer.data(), &kIdentity));
    int widths[1] = {};
    GetCharWidth(f.dc(), 'O', 'O', widths);
    EXPECT_EQ(1612, gm.gmCellIncX); // the advance of 'O' in the font's metrics table
    EXPECT_EQ(0, gm.gmCellIncY);
    EXPECT_NEAR(widths[0], gm.gmCellIncX, 2);
    // Two polygons whose sizes add up; every point a whole font unit; start points on a curve.
    size_t at = 0;
    int polygons = 0;
    while (at < size) {
        auto* h = reinterpret_cast<const TTPOLYGONHEADER*>(buffer.data() + at);
        ASSERT_EQ(TT_POLYGON_TYPE, h->dwType);
        // Also keeps the outer walk moving: a size of zero would leave it at the same polygon
        // forever.
        ASSERT_GE(h->cb, sizeof(TTPOLYGONHEADER));
        EXPECT_EQ(0, Fixed(h->pfxStart.x) & 0xFFFF);
        size_t p = at + sizeof(TTPOLYGONHEADER);
        POINTFX last = h->pfxStart;
        while (p < at + h->cb) {
            auto* c = reinterpret_cast<const TTPOLYCURVE*>(buffer.data() + p);
            EXPECT_TRUE(c->wType == TT_PRIM_LINE || c->wType == TT_PRIM_QSPLINE) << c->wType;
            // An empty record would make the read of its last point below go out of range.
            ASSERT_GT(c->cpfx, 0);
            for (int i = 0; i < c->cpfx; ++i) {
                EXPECT_EQ(0, Fixed(c->apfx[i].x) & 0xFFFF);
                EXPECT_EQ(0, Fixed(c->apfx[i].y) & 0xFFFF);
            }
            last = c->apfx[c->cpfx - 1];
            // Steps over the type and count, 4 bytes together, and the points. The structure's own
            // size would be wrong here, as it covers just one point.
            p += 4 + sizeof(POINTFX) * c->cpfx;
        }
        // The records must fill the polygon's stated size exactly, neither stopping short nor
        // running into the next header.
        EXPECT_EQ(at + h->cb, p);
        EXPECT_EQ(Fixed(h->pfxStart.x), Fixed(last.x)); // round the contour back to its start
        EXPECT_EQ(Fixed(h->pfxStart.y), Fixed(last.y));
        at += h->cb;
        ++polygons;
    }
    EXPECT_EQ(size, at);
    // The outer edge of the letter and its hole.
    EXPECT_EQ(2, polygons);
}

TEST(FontOutlines, OutlineScalesWithHeightAndMatrix) {
    FontIn f(-1024, "DejaVu Sans");
    GLYPHMETRICS plain{}, wide{};
    ASSERT_NE(GDI_ERROR, GetGlyphOutline(f.dc(), 'O', GGO_METRICS, &plain, 0, nullptr, &kIdentity));
    // A FIXED lists its fraction first, so {0, 2} is 2.0. Only the horizontal factor changes,
    // which doubles the advance and leaves the height of the black box alone.
    MAT2 twice{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
    ASSERT_NE(GDI_ERROR, GetGlyphOutline(f.dc(), 'O', GGO_METRICS, &wide, 0, nullptr, &twice));
    // Half the em height halves the advance: 1612 * 1024 / 2048 = 806.
    EXPECT_NEAR(1612 / 2.0, plain.gmCellIncX, 1);
    EXPECT_NEAR(2 * plain.gmCellIncX, wide.gmCellIncX, 1);
    EXPECT_NEAR(plain.gmBlackBoxY, wide.gmBlackBoxY, 1);
}

TEST(FontOutlines, ShortBufferFails) {
    FontIn f(-100, "DejaVu Sans");
    GLYPHMETRICS gm{};
    DWORD size = GetGlyphOutline(f.dc(), 'O', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(GDI_ERROR, size);
    std::vector<uint8_t> buffer(size);
    // The memory is large enough; only the stated size is 4 bytes short, so the refusal must come
    // from that argument.
    EXPECT_EQ(GDI_ERROR, GetGlyphOutline(f.dc(), 'O', GGO_NATIVE, &gm, size - 4, buffer.data(), &kIdentity));
}

} // namespace

}  // namespace FontTestFile
