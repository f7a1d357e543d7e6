// The offscreen pixel maps: DIBs and device bitmaps, the colour table, strip mode (1:1,
// enlarged, reduced) on the true-colour screen and the palette paths on the stand-in's 8-bit
// and 4-bit test screens.
#include "platform/win32/KWinPixMap.h"

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KIconCache.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/GdiScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace KWinPixMapTestFile {

namespace {

/// The screen at a test depth with the palette manager for the scope; true colour after it.
class ScreenScope {
public:
    // The palette manager is made last, so that it is set up for the new depth. Ports and maps of
    // a test belong after this scope, so that they are gone before the depth changes back.
    explicit ScreenScope(winapi::ScreenDepth depth) {
        wintest::ResetPlatform();
        winapi::SetScreenDepth(depth);
        InitPaletteManager();
    }
    // The manager goes first, while the screen still has the depth it was made for.
    ~ScreenScope() {
        FreePaletteManager();
        wintest::ResetPlatform();
        winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
    }
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;
};

/// A 32-bit memory context of the given size, cleared to a marker colour, with a port on it.
class MemorySurface {
public:
    // The sources drawn in these tests do not contain this colour, so finding it means that the
    // pixel was not touched.
    static constexpr COLORREF kMarker = RGB(1, 2, 3);
    // The bitmap is selected before the port is put on the context. Its depth is fixed at 32 bits,
    // so the pixels read back are exact even when the screen has a palette. CreateBitmap leaves
    // the contents undefined, hence the fill.
    MemorySurface(int width, int height)
        : fDC(CreateCompatibleDC(nullptr)), fBitmap(CreateBitmap(width, height, 1, 32, nullptr)),
          fOld(SelectObject(fDC, fBitmap)), fPort(fDC) {
        HBRUSH brush = CreateSolidBrush(kMarker);
        RECT all{0, 0, width, height};
        FillRect(fDC, &all, brush);
        DeleteObject(brush);
    }
    // The old bitmap goes back first, since one that is still selected cannot be deleted.
    ~MemorySurface() {
        SelectObject(fDC, fOld);
        DeleteObject(fBitmap);
        DeleteDC(fDC);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    KWinPort& Port() { return fPort; }
    COLORREF Pixel(int x, int y) const { return GetPixel(fDC, x, y); }

private:
    HDC fDC;
    HBITMAP fBitmap;
    HGDIOBJ fOld;
    KWinPort fPort;
};

/// A port on the whole screen.
class ScreenPort {
public:
    // A context for a null window covers the whole screen, so Pixel reads screen coordinates and
    // sees what the screen depth made of the colours.
    ScreenPort() : fDC(GetDC(nullptr)), fPort(fDC) {}
    ~ScreenPort() { ReleaseDC(nullptr, fDC); }
    ScreenPort(const ScreenPort&) = delete;
    ScreenPort& operator=(const ScreenPort&) = delete;
    KWinPort& Port() { return fPort; }
    COLORREF Pixel(int x, int y) const { return GetPixel(fDC, x, y); }

private:
    HDC fDC;
    KWinPort fPort;
};

/// Top-down 32-bit source pixels (blue, green, red, unused) made from a colour function.
struct Source32 {
    int width, height;
    std::vector<uint8_t> bytes;
    template <class Color>
    Source32(int w, int h, Color color) : width(w), height(h), bytes(size_t(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF c = color(x, y);
                // Rows follow each other without padding. For a width of 100, pixel (2, 1) starts
                // at (100 + 2) x 4 = 408. The fourth byte stays 0.
                uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
    }
    // Width and height are narrowed to 16 bits, so a source must not be larger than 32767 either
    // way.
    KSourcePixels Record() const { return MakeSourcePixels32(bytes.data(), int16_t(width), int16_t(height)); }
};

/// A map prepared for the port and holding the source.
void Prepare(KWinPixMap& map, KPort& port, const Source32& source) {
    // The map is prepared for the port before it is given the pixels. The description has to agree
    // with the source record in size and depth.
    KImageDescription description;
    description.width = int16_t(source.width);
    description.height = int16_t(source.height);
    description.depth = 32;
    map.PrepareForPort(description, port);
    map.SetSourcePixels(source.Record());
}

/// The colour the program palette shows for a logical number.
COLORREF PaletteColor(uint8_t number) {
    // The entry starts at zero, so a number outside the palette would read as black.
    PALETTEENTRY entry{};
    GetPaletteEntries(GetPaletteManager()->GetPalette(), number, 1, &entry);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

TEST(KWinPixMapColors, MapsColorsToLogicalPaletteNumbers) {
    struct Case {
        uint8_t r, g, b, number;
    };
    // Colours sit in a 6 x 6 x 6 cube at 20 + 36 red + 6 green + blue, with levels 51 apart and
    // rounded to the nearest. 26 / 51 rounds up to 1 and 25 / 51 down to 0, which the last two
    // cases check. Greys go to steps of 0x11: 0x80 is 7.5 steps, taken to 8. Greys that are also
    // cube levels use the cube number, so 0x33 is 20 + 43 = 63.
    const Case kCases[] = {
        {0x80, 0x80, 0x80, 241}, // grey ramp step 8: 0x88
        {0x00, 0x00, 0x00, 20},  {0xFF, 0xFF, 0xFF, 235}, {0x11, 0x11, 0x11, 236}, {0x33, 0x33, 0x33, 63},
        {0xF7, 0xF7, 0xF7, 235}, {255, 0, 0, 200},        {26, 77, 230, 20 + 36 + 12 + 5},
        {25, 76, 229, 20 + 0 + 6 + 4}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.number, PaletteNumberForColor(c.r, c.g, c.b)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(KWinPixMapColors, DitheringAFlatColorFollowsTheMatrix) {
    // (60, 130, 255): red level 1 rising at thresholds below 9, green 2 rising below 28, blue 5.
    struct Case {
        int row, column;
        uint8_t number;
    };
    // 60 = 51 + 9 and 130 = 102 + 28, which is where the two limits come from. At (0, 0) both
    // levels rise: 20 + 72 + 18 + 5 = 115. At (1, 1) only green does, giving 79, and at (0, 1)
    // neither, giving 73. (16, 17) repeats (0, 1), since the matrix starts again.
    const Case kCases[] = {{0, 0, 20 + 72 + 18 + 5},  {0, 1, 20 + 36 + 12 + 5}, {1, 0, 20 + 36 + 12 + 5},
                           {1, 1, 20 + 36 + 18 + 5},  {4, 0, 20 + 72 + 18 + 5}, {2, 3, 20 + 72 + 18 + 5},
                           {15, 15, 20 + 36 + 12 + 5}, {16, 17, 20 + 36 + 12 + 5}, {3, 2, 20 + 36 + 18 + 5}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.number, DitheredPaletteNumber(60, 130, 255, c.row, c.column)) << c.row << "," << c.column;
}

TEST(KWinPixMapStrips, A1600By1200AreaOnATrueColorScreenTakes118StripsOf11Rows) {
    // 1920000 >> 14 is 117, and one more makes 118. 1200 / 118 is a little over 10, rounded up to
    // 11 rows.
    const KStripPlan plan = PlanStrips(1600, 1200, true);
    EXPECT_EQ((1920000 >> 14) + 1, plan.strips);
    EXPECT_EQ(118, plan.strips);
    EXPECT_EQ(11, plan.rowsPerStrip);
    std::vector<int> heights;
    int expectedTop = 0;
    // Each strip has to start where the one before it ended, so the callback adds up the rows it
    // was given and compares.
    ForEachStrip(plan, 1200, [&](int32_t top, int32_t rows) {
        EXPECT_EQ(expectedTop, top);
        expectedTop += rows;
        heights.push_back(rows);
    });
    // Rounding the rows up means that fewer strips are drawn than were planned: 109 x 11 = 1199
    // rows, and a 110th strip for the last one.
    ASSERT_EQ(110u, heights.size());
    for (size_t i = 0; i + 1 < heights.size(); ++i) EXPECT_EQ(11, heights[i]) << i;
    EXPECT_EQ(1, heights.back());
    // Palette destinations take strips of twice the pixels.
    EXPECT_EQ((1920000 >> 15) + 1, PlanStrips(1600, 1200, false).strips);
}

TEST(KWinPixMapStrips, EnlargingDrawsAtTwiceTheSizeCutToTheDestination) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    MemorySurface surface(220, 220);
    const Source32 source(100, 100, [](int x, int y) { return RGB(x, y, 7); });
    KWinPixMap map;
    Prepare(map, surface.Port(), source);
    // Rectangles are top, left, bottom, right. The destination is 1.5 times the source, but the
    // drawing uses the whole factor 2 and stops at the edge.
    map.CopyToPort(surface.Port(), {0, 0, 100, 100}, {10, 10, 160, 160}, 0);
    struct Case {
        int x, y;
        COLORREF color;
    };
    // A screen pixel shows source pixel (x - 10) / 2, rounded down. 159 gives 74, and 109 with 40
    // gives 49 and 15. The right and bottom edges are exclusive, so 160 is already outside.
    const Case kCases[] = {{10, 10, RGB(0, 0, 7)},     {11, 11, RGB(0, 0, 7)},    {12, 10, RGB(1, 0, 7)},
                           {159, 159, RGB(74, 74, 7)}, {109, 40, RGB(49, 15, 7)}, {160, 100, MemorySurface::kMarker},
                           {100, 160, MemorySurface::kMarker}, {9, 9, MemorySurface::kMarker}};
    for (const Case& c : kCases) EXPECT_EQ(c.color, surface.Pixel(c.x, c.y)) << c.x << "," << c.y;
}

TEST(KWinPixMapStrips, ADestinationSmallerInOneDirectionOnlyDrawsNothing) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    MemorySurface surface(120, 120);
    const Source32 source(100, 100, [](int, int) { return RGB(200, 0, 0); });
    KWinPixMap map;
    Prepare(map, surface.Port(), source);
    // The destination is 50 high and 100 wide, so only the height is smaller than the source. That
    // is neither enlarging nor reducing, and the copy leaves the surface alone without failing.
    map.CopyToPort(surface.Port(), {0, 0, 100, 100}, {0, 0, 50, 100}, 0);
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) ASSERT_EQ(MemorySurface::kMarker, surface.Pixel(x, y)) << x << "," << y;
}

TEST(KWinPixMapStrips, UnscaledAndReducedDrawTheSourceColors) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    MemorySurface surface(100, 100);
    // Two-by-two blocks of one colour reduce to that colour.
    const Source32 source(40, 40, [](int x, int y) { return RGB(x / 2 * 10, y / 2 * 10, 99); });
    KWinPixMap map;
    Prepare(map, surface.Port(), source);
    map.CopyToPort(surface.Port(), {0, 0, 40, 40}, {0, 0, 40, 40}, 0);
    // Pixel (11, 6) is in block (5, 3), hence 50 and 30.
    EXPECT_EQ(RGB(50, 30, 99), surface.Pixel(11, 6));
    // 40 pixels go into 20, so destination pixel i covers source pixels 2i and 2i + 1, which are
    // block i.
    map.CopyToPort(surface.Port(), {0, 0, 40, 40}, {50, 50, 70, 70}, 0);
    for (int j = 0; j < 20; j += 3)
        for (int i = 0; i < 20; i += 3) EXPECT_EQ(RGB(i * 10, j * 10, 99), surface.Pixel(50 + i, 50 + j)) << i << "," << j;
    EXPECT_EQ(MemorySurface::kMarker, surface.Pixel(70, 70));
}

TEST(KWinPixMapStrips, SixteenBitSourcesAreReadAsFiveFiveFiveWords) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    MemorySurface surface(100, 100);
    // Red, green, blue and a grey of 5-bit levels 31 and 16, two bytes a pixel.
    const uint16_t words[4] = {0x7C00, 0x03E0, 0x001F, 0x4210};
    std::vector<uint8_t> bytes(sizeof words);
    // The words are copied as they lie in memory, low byte first, which is the order of Windows
    // bitmaps.
    std::memcpy(bytes.data(), words, sizeof words);
    KSourcePixels record;
    record.pixels = bytes.data();
    record.width = 4;
    record.height = 1;
    record.depth = 16;
    record.bitsPerPixel = 16;
    // Four pixels of two bytes each, without padding.
    record.rowBytes = 8;
    KImageDescription description;
    description.width = 4;
    description.height = 1;
    description.depth = 16;
    KWinPixMap map;
    map.PrepareForPort(description, surface.Port());
    map.SetSourcePixels(record);
    map.CopyToPort(surface.Port(), {0, 0, 1, 4}, {0, 0, 1, 4}, 0);
    EXPECT_EQ(RGB(255, 0, 0), surface.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 255, 0), surface.Pixel(1, 0));
    EXPECT_EQ(RGB(0, 0, 255), surface.Pixel(2, 0));
    // A 5-bit level is widened by repeating its top bits: 16 gives 16 x 8 + 16 / 4 = 132, and 31
    // gives 248 + 7 = 255.
    EXPECT_EQ(RGB(132, 132, 132), surface.Pixel(3, 0));
    EXPECT_EQ(MemorySurface::kMarker, surface.Pixel(4, 0)) << "nothing drawn past the source";
}

TEST(KWinPixMapPalette, PureGreyShowsAsPaletteEntry241OnThe8BitScreen) {
    ScreenScope screen(winapi::ScreenDepth::Palette8);
    // On a screen without a palette the copy would take the true-colour path, and the checks below
    // would say nothing about the palette.
    ASSERT_TRUE(GetPaletteManager()->IsPaletteDevice());
    ScreenPort port;
    const Source32 source(16, 4, [](int, int) { return RGB(0x80, 0x80, 0x80); });
    KWinPixMap map;
    Prepare(map, port.Port(), source);
    // The top is 20 and the left 30: four rows of sixteen pixels. Row 21 is read back, one row
    // inside.
    map.CopyToPort(port.Port(), {0, 0, 4, 16}, {20, 30, 24, 46}, 0);
    // The palette entry is checked by itself first, so a wrong table is told apart from a wrong
    // copy.
    EXPECT_EQ(PaletteColor(241), RGB(0x88, 0x88, 0x88));
    for (int x = 30; x < 46; ++x) EXPECT_EQ(RGB(0x88, 0x88, 0x88), port.Pixel(x, 21)) << x;
}

TEST(KWinPixMapPalette, DitheringOnThe8BitScreenFollowsTheMatrix) {
    ScreenScope screen(winapi::ScreenDepth::Palette8);
    ScreenPort port;
    const Source32 source(32, 32, [](int, int) { return RGB(60, 130, 255); });
    KWinPixMap map;
    Prepare(map, port.Port(), source);
    // Source and destination both start at (0, 0), so a screen position is also the row and column
    // of the matrix. The last argument, 5, selects the dithering copy; the plain copies pass 0.
    map.CopyToPort(port.Port(), {0, 0, 32, 32}, {0, 0, 32, 32}, 5);
    struct Case {
        int x, y;
    };
    const Case kCases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 2}, {2, 3}, {15, 15}, {17, 16}, {31, 31}, {6, 2}};
    std::set<COLORREF> seen;
    for (const Case& c : kCases) {
        // The helper takes the row before the column, so y is passed first.
        const COLORREF expected = PaletteColor(DitheredPaletteNumber(60, 130, 255, c.y, c.x));
        EXPECT_EQ(expected, port.Pixel(c.x, c.y)) << c.x << "," << c.y;
        seen.insert(port.Pixel(c.x, c.y));
    }
    EXPECT_GT(seen.size(), 1u); // really dithered
}

TEST(KWinPixMapPalette, The4BitScreenShowsTheTranslatedStandardColors) {
    ScreenScope screen(winapi::ScreenDepth::Colors16);
    const KPaletteManager& manager = *GetPaletteManager();
    // The program palette also exists on the 16-colour screen, where it serves as the table to
    // translate from.
    ASSERT_NE(nullptr, manager.GetPalette());
    ScreenPort port;
    const COLORREF kColors[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(0x80, 0x80, 0x80), RGB(200, 30, 30),
                                RGB(30, 200, 30), RGB(40, 40, 220),   RGB(250, 250, 0),      RGB(120, 60, 20),
                                RGB(0x44, 0x44, 0x44), RGB(0xBB, 0xBB, 0xBB), RGB(10, 140, 150), RGB(160, 0, 170)};
    constexpr int kCount = int(std::size(kColors));
    // One column for each colour and two equal rows, so the second row can be read without caring
    // about the edge.
    const Source32 source(kCount, 2, [&](int x, int) { return kColors[x]; });
    KWinPixMap map;
    Prepare(map, port.Port(), source);
    map.CopyToPort(port.Port(), {0, 0, 2, kCount}, {40, 40, 42, 40 + kCount}, 0);
    PALETTEENTRY standard[16] = {};
    // The first sixteen entries of the palette are the standard colours, which the translated
    // numbers index.
    ASSERT_EQ(16u, GetPaletteEntries(manager.GetPalette(), 0, 16, standard));
    std::set<COLORREF> sixteen;
    for (const PALETTEENTRY& e : standard) sixteen.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    for (int x = 0; x < kCount; ++x) {
        const COLORREF c = kColors[x];
        // The expected colour takes the same way as the drawing: the colour to its logical number,
        // the number through Translate to one of the sixteen, and that to its RGB value.
        const uint8_t number = PaletteNumberForColor(GetRValue(c), GetGValue(c), GetBValue(c));
        const PALETTEENTRY& e = standard[manager.Translate(number)];
        const COLORREF shown = port.Pixel(40 + x, 41);
        EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), shown) << x;
        // Checked apart from the translation, so a pixel in a colour outside the sixteen is
        // reported as such.
        EXPECT_EQ(1u, sixteen.count(shown)) << x;
    }
}

TEST(KWinPixMap, Depth32GivesA24BitDIBThatDepth24OfTheSameSizeKeeps) {
    KWinPixMap map;
    // A request for 32 bits is stored as 24, which GetSize then reports.
    map.Allocate(32, 5, 3, false);
    int16_t width = 0, height = 0, depth = 0;
    map.GetSize(width, height, depth);
    EXPECT_EQ(5, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(24, depth);
    int32_t stride = 0;
    uint8_t* top = map.GetBaseAddress(stride);
    ASSERT_NE(nullptr, top);
    // Five pixels of three bytes are 15, padded to the DIB row size of 16. The rows are stored
    // bottom up, so the address is that of the top row and the next row down lies 16 bytes lower
    // in memory.
    EXPECT_EQ(-16, stride);
    top[0] = 11;
    // Three marks are set: the first byte of the map, the last byte of the last pixel in the top
    // row (3 x 4 + 2 = 14), and a byte in the bottom row.
    top[3 * 4 + 2] = 22;
    top[2 * stride + 1] = 33;
    // Size and stored depth are unchanged, so the old contents must survive. The address is
    // fetched again, as it may be asked for only after the call.
    map.Allocate(24, 5, 3, false);
    top = map.GetBaseAddress(stride);
    EXPECT_EQ(11, top[0]);
    EXPECT_EQ(22, top[3 * 4 + 2]);
    EXPECT_EQ(33, top[2 * stride + 1]);
    // Another size starts again from zero.
    map.Allocate(24, 6, 3, false);
    top = map.GetBaseAddress(stride);
    EXPECT_EQ(0, top[0]);
}

TEST(KWinPixMap, BaseAddressOfADeviceBitmapRebuildsTheDIB) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    KWinPixMap map;
    // Depth 0 with the last argument true gives a device bitmap. It has a memory context to draw
    // in and no bitmap info.
    map.Allocate(0, 8, 4, true);
    ASSERT_NE(nullptr, map.GetMemoryContext());
    EXPECT_EQ(nullptr, map.GetBitmapInfo());
    // The depth starts at -1, so the 0 expected below shows that GetSize wrote it.
    int16_t width = 0, height = 0, depth = -1;
    map.GetSize(width, height, depth);
    EXPECT_EQ(0, depth);
    // The top row red, the rest blue, drawn through the memory context.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 8, 4}, topRow{0, 0, 8, 1};
    FillRect(map.GetMemoryContext(), &all, blue);
    FillRect(map.GetMemoryContext(), &topRow, red);
    DeleteObject(red);
    DeleteObject(blue);
    int32_t stride = 0;
    // Asking for the address changes the map: the device bitmap is turned into a DIB and the
    // memory context is given up. A context fetched earlier must not be used after this call.
    const uint8_t* top = map.GetBaseAddress(stride);
    ASSERT_NE(nullptr, top);
    EXPECT_LT(stride, 0);
    EXPECT_EQ(nullptr, map.GetMemoryContext());
    map.GetSize(width, height, depth);
    // The rebuilt DIB may have 24 or 32 bits, so offsets are worked out from the depth reported.
    const int bytes = depth / 8;
    ASSERT_GE(bytes, 3);
    // The bytes of a pixel are blue, green, red, so red is at offset 2. A top row in blue here
    // would mean that the rows were turned upside down.
    EXPECT_EQ(255, top[2]);
    EXPECT_EQ(0, top[0]);
    EXPECT_EQ(255, top[3 * stride + bytes * 5 + 0]);
    EXPECT_EQ(0, top[3 * stride + bytes * 5 + 2]);
}

TEST(KWinPixMap, ADeviceBitmapMadeFromTheDIBGivesItsPixelsBack) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    KWinPixMap map;
    map.Allocate(24, 4, 2, false);
    int32_t stride = 0;
    uint8_t* top = map.GetBaseAddress(stride);
    top[0] = 10;
    top[1] = 20;
    top[2] = 30;
    // The pixels move into the device bitmap and the DIB is released, so `top` is no longer valid
    // and has to be fetched again below.
    map.MakeDeviceBitmap();
    ASSERT_NE(nullptr, map.GetDeviceBitmap());
    EXPECT_EQ(nullptr, map.GetBitmapInfo()); // released: flag bit 0 is clear
    top = map.GetBaseAddress(stride);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(10, top[0]);
    EXPECT_EQ(20, top[1]);
    EXPECT_EQ(30, top[2]);
}

TEST(KWinPixMap, ColorTableAccessFailsAsDocumented) {
    KWinPixMap map;
    // Four bits give sixteen colours, numbered 0 to 15. 16 and -1 are the first numbers outside,
    // and a table of 15 is one entry too short.
    map.Allocate(4, 2, 2, false);
    RGBColor16 color{};
    RGBColor16 few[15] = {};
    RGBColor16* given = few;
    int16_t room = 15;
    EXPECT_FAILURE(map.GetColorEntry(color, 16), kPixMapCannot);
    EXPECT_FAILURE(map.GetColorEntry(color, -1), kPixMapCannot);
    EXPECT_FAILURE(map.SetColorEntry(16, color), -1);
    EXPECT_FAILURE(map.SetColorTable(few, 15), -30010);
    EXPECT_FAILURE(map.GetColorTable(given, room), -2);
    MemorySurface surface(4, 4);
    // Six is the first copy mode past the dithering mode 5, and it is refused.
    EXPECT_FAILURE(map.CopyToPort(surface.Port(), {0, 0, 2, 2}, {0, 0, 2, 2}, 6), kPixMapCannot);
    // A 24-bit map has no colour table, so even entry 0 cannot be set.
    map.Allocate(24, 2, 2, false);
    EXPECT_FAILURE(map.SetColorEntry(0, color), kPixMapCannot);
    RGBColor16* none = nullptr;
    EXPECT_FAILURE(map.GetColorTable(none, room), -2);
    // A map that was never allocated fails in the same way instead of reading a table it does not
    // have.
    KWinPixMap empty;
    EXPECT_FAILURE(empty.GetColorEntry(color, 0), kPixMapCannot);
}

TEST(KWinPixMap, OneBitMapsStartWhiteAndBlack) {
    KWinPixMap map;
    map.Allocate(1, 8, 1, false);
    RGBColor16 color{};
    map.GetColorEntry(color, 0);
    // The table keeps eight bits for each component, so white comes back as 0xFF00 and not 0xFFFF.
    EXPECT_EQ((RGBColor16{0xFF00, 0xFF00, 0xFF00}), color);
    map.GetColorEntry(color, 1);
    EXPECT_EQ((RGBColor16{0, 0, 0}), color);
}

/// The program's resource file (copied beside the test program) as the current chain.
class ProgramResources {
public:
    ProgramResources() {
        // The link leads to the running program, and += adds to the name without a separator, so
        // /x/test becomes /x/test.DTA.
        std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe");
        path += ".DTA";
        // Another test may have left an application context in place. Only one made here is freed
        // in the destructor; an existing one is borrowed and just has its chain exchanged.
        fOwnContext = !GetAppContext();
        if (fOwnContext) InitAppContext(new KAppContext);
        fPrevious = GetAppContext()->GetCurrentChain();
        GetAppContext()->SetCurrentChain(OpenResourceFile(path.c_str()));
    }
    ~ProgramResources() {
        if (fOwnContext) {
            FreeAppContext();
        } else {
            // The chain opened here is closed before the former one is put back, since the context
            // is the only holder of its pointer.
            CloseResourceFile(GetAppContext()->GetCurrentChain());
            GetAppContext()->SetCurrentChain(fPrevious);
        }
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

private:
    bool fOwnContext = false;
    KResourceFile* fPrevious = nullptr;
};

TEST(KWinPixMap, EightBitMapsTakeTheBrightenedStandardTable) {
    ProgramResources resources;
    KWinPixMap map;
    map.Allocate(8, 4, 4, false);
    // 'clut' 8 starts white, then (0xFFFF, 0xFFFF, 0xCCCC), and ends black; 0xCCCC brightened:
    // 65535 x 0.8^0.6 = 57324, high byte 223.
    struct Case {
        int16_t index;
        RGBColor16 color;
    };
    // White and black keep their values under the power curve, as 1 and 0 stay 1 and 0. 57324 is
    // 0xDFEC, and the low byte is lost in the table, leaving 0xDF00.
    const Case kCases[] = {{0, {0xFF00, 0xFF00, 0xFF00}}, {1, {0xFF00, 0xFF00, 0xDF00}}, {255, {0, 0, 0}}};
    for (const Case& c : kCases) {
        RGBColor16 color{};
        map.GetColorEntry(color, c.index);
        EXPECT_EQ(c.color, color) << c.index;
    }
}

} // namespace

namespace {

/// The palette number the first pixel of an 8-bit map converts to.
uint8_t FirstIndexAfterConversion(KWinPixMap& map) {
    void* block = map.ConvertToPaletteIndices(false);
    // The pixels begin 552 bytes into the converted block. The number is read before the block is
    // released.
    const uint8_t index = static_cast<const uint8_t*>(block)[40 + 512];
    ReleaseStripBuffer(block);
    return index;
}

TEST(KWinPixMapPalette, TheButtonFaceColorIsReadOnceUntilTheSystemColorsChange) {
    ScreenScope screen(winapi::ScreenDepth::Palette8);
    ProgramResources resources;
    const int faceIndex = GetPaletteManager()->GetButtonFaceIndex();
    // A negative index would mean that the palette has no entry for the button face, and the
    // comparisons below would be pointless.
    ASSERT_GE(faceIndex, 0);
    KUIDefaults& defaults = GetUIDefaults();
    const RGBColor16 saved = defaults.buttonFace;
    const RGBColor16 face{0x1200, 0x3400, 0x5600};
    defaults.buttonFace = face;
    // The colour is cached, so a change of the defaults takes effect only after this call.
    ClearCachedButtonFace();
    KWinPixMap map;
    map.Allocate(8, 4, 1, false);
    // A new map is filled with zeros, so all four pixels show entry 0, now the face colour.
    map.SetColorEntry(0, face);
    EXPECT_EQ(faceIndex, FirstIndexAfterConversion(map));
    // Another colour in the defaults counts only once the cached one is forgotten.
    defaults.buttonFace = {0x9900, 0x1100, 0x2200};
    // The map still holds the first face colour. It keeps going to the face entry, because the new
    // default has not been read yet.
    EXPECT_EQ(faceIndex, FirstIndexAfterConversion(map));
    ClearCachedButtonFace();
    // With the cache cleared, 0x123456 is a colour like any other and goes to the cube: levels 0,
    // 1 and 2 give 20 + 0 + 6 + 2 = 28.
    EXPECT_EQ(PaletteNumberForColor(0x12, 0x34, 0x56), FirstIndexAfterConversion(map));
    // The defaults are shared, so the old colour is put back, and the cache is cleared after it so
    // that the test colour does not stay behind.
    defaults.buttonFace = saved;
    ClearCachedButtonFace();
}

} // namespace

namespace {

TEST(KWinPixMap, ThePlatformMakesWin32MapsAndShutDownDeletesThoseLeft) {
    ScreenScope screen(winapi::ScreenDepth::TrueColor);
    // While this object lives, NewPixMap goes through the platform, so the cast below finds a
    // KWinPixMap.
    KWinPlatform platform;
    KPixMap* first = NewPixMap();
    ASSERT_NE(nullptr, dynamic_cast<KWinPixMap*>(first));
    first->Allocate(24, 3, 3, false);
    // One map holds a DIB and the other a device bitmap, so both kinds are released by
    // FreePixMaps. The register owns the maps, and neither pointer may be used after that call.
    KPixMap* second = NewPixMap();
    second->Allocate(0, 3, 3, true);
    // Both are deleted here (the leak checker of the sanitizer build sees any left behind).
    FreePixMaps();
    // A new register starts with the next map.
    KPixMap* third = NewPixMap();
    ASSERT_NE(nullptr, third);
    FreePixMaps();
}

} // namespace

namespace {

// The icon cache on Win32 pixel maps: the decoded icon is drawn once per look with another
// colour table, and palette icons go through an 8-bit copy that is drawn into.

constexpr COLORREF kFace = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kShadow = RGB(0x65, 0x43, 0x21);
constexpr COLORREF kSelection = RGB(0x70, 0x00, 0x80);
constexpr COLORREF kSelectionText = RGB(0x00, 0x90, 0x00);

// A byte becomes the high byte of the 16-bit component, 0x12 giving 0x1200, so it comes back
// unchanged when the low byte is dropped.
RGBColor16 Color16(COLORREF c) {
    return {uint16_t(GetRValue(c) << 8), uint16_t(GetGValue(c) << 8), uint16_t(GetBValue(c) << 8)};
}

/// A 'clut' whose entries run from white (0) to black (255) in greys, like the program's 'clut' 8.
resource_test::Bytes GreyColorTable() {
    resource_test::Bytes b;
    resource_test::Put32(b, 0);
    resource_test::Put16(b, 0);
    // The table states its last index and not its length, so 255 stands for 256 entries.
    resource_test::Put16(b, 255);
    for (int i = 0; i < 256; ++i) {
        resource_test::Put16(b, uint16_t(i));
        // Multiplying by 257 repeats the byte in both halves: 255 x 257 = 0xFFFF for entry 0, down
        // to 0 for entry 255.
        for (int k = 0; k < 3; ++k) resource_test::Put16(b, uint16_t((255 - i) * 257));
    }
    return b;
}

/// A 4-bit 'cicn' of 2 x 3 pixels: row 0 shows colours 0, 1, 2, row 1 colour 1 three times.
resource_test::Bytes ColorIconBytes() {
    icon_test::ColorIcon icon;
    // Top, left, bottom, right: two rows of three columns.
    icon.bounds = {0, 0, 2, 3};
    icon.depth = 4;
    icon.rowBytes = 2;
    icon.colors = {{0xA000, 0x5000, 0x0000}, {0x5000, 0xA000, 0x5000}, {0xF000, 0xF000, 0xF000}};
    // Three 4-bit pixels take 12 bits, and the last half byte of each row is padding. 0x01 0x20
    // reads as 0, 1, 2, and 0x11 0x10 as 1, 1, 1.
    icon.pixels = {0x01, 0x20, 0x11, 0x10};
    return icon.Build();
}

/// The true-colour screen, the Win32 platform, the UI colours of the looks and the icons.
class WinIconCacheTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so fSavedDefaults is in place before the shared
    // colours are overwritten.
    WinIconCacheTest() {
        KUIDefaults& ui = GetUIDefaults();
        ui.faceColor = Color16(kFace);
        ui.shadow = Color16(kShadow);
        ui.selection = Color16(kSelection);
        ui.selectionText = Color16(kSelectionText);
        ui.platformCode = 'WINr';
    }

    // The order matters: the screen depth comes first, then the platform, then the resources. On
    // the way out the surface and the resources go before the platform and the screen.
    ScreenScope fScreen{winapi::ScreenDepth::TrueColor};
    KWinPlatform fPlatform;
    TSavedUIDefaults fSavedDefaults;
    TResourceChain fChain{{{'clut', 8, GreyColorTable()},
                           {'cicn', 300, ColorIconBytes()},
                           {'ICON', 301, icon_test::IconBits([](int32_t x, int32_t) { return x >= 2; })}}};
    MemorySurface fSurface{8, 8};
};

TEST_F(WinIconCacheTest, TheLooksOfAColorIconComeFromItsChangedColorTable) {
    // 0xA000 x 0.7 = 0x7000, 0x5000 x 0.7 = 0x3800; 0x5000 + 0xAFFF x 0.6 = 0xB999,
    // 0xA000 + 0x5FFF x 0.6 = 0xD999. Colour 2 is the brightest: pressed leaves it alone.
    struct Case {
        int16_t variant;
        COLORREF color0, color1, color2;
    };
    // Colour 0 is the one the on-face looks replace by the face colour, whatever else they do. The
    // disabled look leaves it alone otherwise, and lightens the rest: 0xF000 + 0x0FFF x 0.6 =
    // 0xF999.
    const Case kCases[] = {
        {kIconNormal, RGB(0xA0, 0x50, 0x00), RGB(0x50, 0xA0, 0x50), RGB(0xF0, 0xF0, 0xF0)},
        {kIconPressed, RGB(0x70, 0x38, 0x00), RGB(0x38, 0x70, 0x38), RGB(0xF0, 0xF0, 0xF0)},
        {kIconDisabled, RGB(0xA0, 0x50, 0x00), RGB(0xB9, 0xD9, 0xB9), RGB(0xF9, 0xF9, 0xF9)},
        {kIconOnFace, kFace, RGB(0x50, 0xA0, 0x50), RGB(0xF0, 0xF0, 0xF0)},
        {kIconPressedOnFace, kFace, RGB(0x38, 0x70, 0x38), RGB(0xF0, 0xF0, 0xF0)},
        {kIconDisabledOnFace, kFace, RGB(0xB9, 0xD9, 0xB9), RGB(0xF9, 0xF9, 0xF9)},
    };
    KIconCache cache(0, 8, 8, 8, 8, false);
    // Every look built in one go, the way a slider asks for its thumb.
    const int32_t key = cache.LoadIcon(300, kAllIconVariants & ~kIconSelected);
    for (const Case& c : kCases) {
        // The looks are drawn over each other on one surface without clearing it. Each has to
        // paint all its pixels, or the colours of the look before would show.
        cache.DrawIconVariant(fSurface.Port(), {0, 0, 8, 8}, key, c.variant, false);
        EXPECT_EQ(c.color0, fSurface.Pixel(0, 0)) << c.variant;
        EXPECT_EQ(c.color1, fSurface.Pixel(1, 0)) << c.variant;
        EXPECT_EQ(c.color2, fSurface.Pixel(2, 0)) << c.variant;
        // Row 1 has colour 1 in its last column, where row 0 has colour 2, so a mix-up of the rows
        // would be seen.
        EXPECT_EQ(c.color1, fSurface.Pixel(2, 1)) << c.variant;
        EXPECT_EQ(MemorySurface::kMarker, fSurface.Pixel(3, 0)) << "the icon's own size: " << c.variant;
    }
}

TEST_F(WinIconCacheTest, TheLooksOfAPaletteIconComeFromItsEightBitCopy) {
    // White has every component above 49663: the disabled look shows it in the face colour and
    // black in the shadow colour; pressed darkens white to 0xFF00 x 0.7 = 0xB280.
    struct Case {
        int16_t variant;
        COLORREF white, black;
    };
    // The selected look swaps in the selection pair, with white becoming the background and black
    // the text. On the face, white becomes the face colour even when pressed, so the darkening
    // shows only in the plain pressed look.
    const Case kCases[] = {
        {kIconNormal, RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0)},
        {kIconPressed, RGB(0xB2, 0xB2, 0xB2), RGB(0, 0, 0)},
        {kIconDisabled, kFace, kShadow},
        {kIconOnFace, kFace, RGB(0, 0, 0)},
        {kIconPressedOnFace, kFace, RGB(0, 0, 0)},
        {kIconDisabledOnFace, kFace, kShadow},
        {kIconSelected, kSelection, kSelectionText},
    };
    KIconCache cache(0, 4, 4, 8, 8, false);
    for (const Case& c : kCases) {
        // Unlike the colour icon above, this one is not loaded first: the resource id serves as
        // the key, and each look is made when it is drawn.
        cache.DrawIconVariant(fSurface.Port(), {0, 0, 8, 8}, 301, c.variant, false);
        // The icon is black from column 2 on, so (1, 0) is a white pixel and (2, 3) a black one,
        // both inside the 4 x 4 size of the cache.
        EXPECT_EQ(c.white, fSurface.Pixel(1, 0)) << c.variant;
        EXPECT_EQ(c.black, fSurface.Pixel(2, 3)) << c.variant;
    }
}

} // namespace

}  // namespace KWinPixMapTestFile
