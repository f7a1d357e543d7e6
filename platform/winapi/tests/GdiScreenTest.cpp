// Tests of the screen's test depths: the 8-bit palette device and the 4-bit device.
#include "platform/winapi/GdiScreen.h"

#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GdiScreenTestFile {

namespace {

// The screen and its depth belong to the whole process, not to the fixture, so TearDown puts back
// true colour and the headless size for whatever test runs next.
class ScreenDepthTest : public testing::Test {
protected:
    void SetUp() override { winapi::InitScreen(64, 48); }
    void TearDown() override {
        if (fDC) ReleaseDC(nullptr, fDC);
        winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }
    // Sets the depth first and then fetches the context, which stays in fDC for TearDown to
    // release. A second call in the same test would overwrite fDC and leave the first context
    // unreleased.
    HDC Screen(winapi::ScreenDepth depth, int reserved = 20) {
        winapi::SetScreenDepth(depth, reserved);
        fDC = GetDC(nullptr);
        return fDC;
    }
    /// The framebuffer's colour at a point as a COLORREF.
    static COLORREF Shown(int x, int y) {
        // The framebuffer keeps red in bits 16 to 23, whereas a COLORREF keeps it in the low byte,
        // so the channels are taken apart and reassembled. A pixel 0x336699 becomes RGB(51, 102,
        // 153), which is 0x996633 as a number.
        uint32_t p = winapi::ScreenPixels()[size_t(y) * winapi::ScreenWidth() + x];
        return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
    }
    HDC fDC = nullptr;
};

/// The program's palette: the first 20 system entries, the 6 × 6 × 6 cube, ten greys.
HPALETTE MakeProgramPalette(HDC dc) {
    // LOGPALETTE starts with two WORDs, 4 bytes, followed by 4 bytes per entry. The 246 entries
    // are 20 system colours, 216 cube colours and 10 greys.
    std::vector<uint8_t> block(4 + 4 * 246);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 246;
    GetSystemPaletteEntries(dc, 0, 20, lp->palPalEntry);
    // Cube colour (r, g, b) sits at index 20 + (r * 6 + g) * 6 + b, and the tests below compute
    // pixel values with the same formula. Steps of 51 take each channel from 0 to 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                lp->palPalEntry[20 + (r * 6 + g) * 6 + b] = {BYTE(51 * r), BYTE(51 * g), BYTE(51 * b), 0};
    // These are the multiples of 17 between black and white that the cube lacks; 51, 102, 153 and
    // 204 are already there as cube greys.
    const BYTE greys[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};
    for (int i = 0; i < 10; ++i) lp->palPalEntry[236 + i] = {greys[i], greys[i], greys[i], 0};
    return CreatePalette(lp);
}

TEST_F(ScreenDepthTest, PaletteScreenShowsACubeColourThroughARealisedPalette) {
    HDC dc = Screen(winapi::ScreenDepth::Palette8);
    EXPECT_EQ(8, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_NE(0, GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(20, GetDeviceCaps(dc, NUMRESERVED));
    HPALETTE pal = MakeProgramPalette(dc);
    SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(246u, RealizePalette(dc));

    const COLORREF cube = RGB(51, 102, 153);
    // Through a palette-relative colour.
    HBRUSH brush = CreateSolidBrush(PALETTERGB(51, 102, 153));
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, brush);
    EXPECT_EQ(cube, GetPixel(dc, 3, 3));
    EXPECT_EQ(cube, Shown(3, 3));
    // The system palette holds exactly that colour at some free entry.
    PALETTEENTRY sys[256];
    ASSERT_EQ(256u, GetSystemPaletteEntries(dc, 0, 256, sys));
    int found = -1;
    // With 20 reserved entries, ten static colours lie at each end of the system palette, so the
    // free ones are 10 to 245.
    for (int i = 10; i < 246; ++i)
        if (RGB(sys[i].peRed, sys[i].peGreen, sys[i].peBlue) == cube) found = i;
    EXPECT_GE(found, 10);

    // Through an 8-bit DIB of palette indices.
    struct {
        // With DIB_PAL_COLORS the table holds WORD indices into the context's logical palette
        // instead of RGBQUADs. The header, table and bits must lie one after another, as in a
        // packed DIB.
        BITMAPINFOHEADER h;
        WORD table[256];
        uint8_t bits[4 * 2];
    } dib{};
    dib.h = {40, 4, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // The logical palette has 246 entries, so table slots past 245 point to entry 0 instead of
    // beyond its end.
    for (int i = 0; i < 256; ++i) dib.table[i] = WORD(i < 246 ? i : 0);
    // The index is 20 + 48 + 3 = 71, the cube entry for r = 1, g = 2, b = 3, which is RGB(51, 102,
    // 153).
    std::memset(dib.bits, 20 + (1 * 6 + 2) * 6 + 3, sizeof(dib.bits));
    StretchDIBits(dc, 10, 10, 4, 2, 0, 0, 4, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib), DIB_PAL_COLORS,
                  SRCCOPY);
    EXPECT_EQ(cube, GetPixel(dc, 11, 11));
    EXPECT_EQ(cube, Shown(12, 10));

    EXPECT_EQ(cube, GetNearestColor(dc, RGB(55, 98, 150)));
    EXPECT_EQ(RGB(255, 0, 0), GetNearestColor(dc, RGB(250, 3, 0)));
    // The default palette replaces the program's one in the context before that one is deleted.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(brush);
    DeleteObject(pal);
}

TEST_F(ScreenDepthTest, MemoryContextRealisedBeforeItsBitmapDrawsPaletteIndices) {
    HDC dc = Screen(winapi::ScreenDepth::Palette8);
    HPALETTE pal = MakeProgramPalette(dc);
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    // As the offscreen maps do it: palette first, then a bitmap made from palette indices.
    HDC mem = CreateCompatibleDC(dc);
    // TRUE selects the palette as a background one, so realising it has to map onto existing
    // system entries and must not displace those of the screen context. At this point the memory
    // context still holds its initial bitmap.
    SelectPalette(mem, pal, TRUE);
    RealizePalette(mem);
    struct {
        BITMAPINFOHEADER h;
        WORD table[256];
        uint8_t bits[4 * 4];
    } dib{};
    dib.h = {40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) dib.table[i] = WORD(i);
    std::memset(dib.bits, 20 + (5 * 6 + 0) * 6 + 5, sizeof(dib.bits)); // RGB(255, 0, 255)... a static colour
    dib.bits[0] = 20 + (1 * 6 + 2) * 6 + 3;                            // RGB(51, 102, 153), bottom-left
    HBITMAP bm =
        CreateDIBitmap(dc, &dib.h, CBM_INIT, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib), DIB_PAL_COLORS);
    ASSERT_NE(nullptr, bm);
    HGDIOBJ old = SelectObject(mem, bm);
    // The DIB is bottom-up, so its first byte is the bottom-left pixel. Copied to (30, 30) with
    // height 4, it lands at (30, 33), and its neighbour at (31, 33) shows the fill colour.
    BitBlt(dc, 30, 30, 4, 4, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(51, 102, 153), Shown(30, 33));
    EXPECT_EQ(RGB(255, 0, 255), Shown(31, 33));
    // The background realisation kept the foreground palette's entries.
    EXPECT_EQ(RGB(51, 102, 153), GetNearestColor(dc, RGB(51, 102, 153)));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}

TEST_F(ScreenDepthTest, PaletteScreenWithoutALogicalPaletteUsesTheStaticColours) {
    HDC dc = Screen(winapi::ScreenDepth::Palette8);
    PALETTEENTRY e[2];
    ASSERT_EQ(2u, GetSystemPaletteEntries(dc, 9, 2, e));
    EXPECT_EQ(166, e[0].peRed); // the last static entry of the low half
    EXPECT_EQ(RGB(0, 0, 128), GetNearestColor(dc, RGB(10, 10, 120)));
    SetPixel(dc, 1, 1, RGB(250, 250, 250));
    EXPECT_EQ(RGB(255, 255, 255), Shown(1, 1));
}

TEST_F(ScreenDepthTest, ReservedEntriesAreSettable) {
    HDC dc = Screen(winapi::ScreenDepth::Palette8, 56);
    EXPECT_EQ(256, GetDeviceCaps(dc, SIZEPALETTE));
    EXPECT_EQ(56, GetDeviceCaps(dc, NUMRESERVED));
}

TEST_F(ScreenDepthTest, SixteenColourScreenDrawsTheNearestStandardColour) {
    HDC dc = Screen(winapi::ScreenDepth::Colors16);
    EXPECT_EQ(4, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_EQ(0, GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    struct Case {
        COLORREF drawn, shown;
    };
    const Case kCases[] = {{RGB(250, 10, 5), RGB(255, 0, 0)},     {RGB(120, 130, 125), RGB(128, 128, 128)},
                           {RGB(0, 0, 100), RGB(0, 0, 128)},      {RGB(200, 190, 195), RGB(192, 192, 192)},
                           {RGB(240, 250, 20), RGB(255, 255, 0)}, {PALETTEINDEX(1), RGB(128, 0, 0)}};
    HPALETTE pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    SelectPalette(dc, pal, FALSE);
    // Moves on by 4 for each case, so every colour gets its own square and an earlier fill cannot
    // satisfy a later check.
    int x = 0;
    for (const Case& c : kCases) {
        HBRUSH brush = CreateSolidBrush(c.drawn);
        RECT r{x, 0, x + 4, 4};
        FillRect(dc, &r, brush);
        EXPECT_EQ(c.shown, GetPixel(dc, x + 1, 1)) << std::hex << c.drawn;
        EXPECT_EQ(c.shown, Shown(x + 1, 1)) << std::hex << c.drawn;
        DeleteObject(brush);
        x += 4;
    }
}

TEST_F(ScreenDepthTest, CompatibleBitmapsTakeTheScreensDepth) {
    HDC dc = Screen(winapi::ScreenDepth::Palette8);
    HDC fresh = CreateCompatibleDC(dc);
    EXPECT_EQ(8, GetDeviceCaps(fresh, BITSPIXEL)); // the screen's, not its 1 × 1 bitmap's
    EXPECT_NE(0, GetDeviceCaps(fresh, RASTERCAPS) & RC_PALETTE);
    DeleteDC(fresh);
    HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
    BITMAP info;
    ASSERT_NE(0, GetObject(bm, sizeof(info), &info));
    EXPECT_EQ(8, info.bmBitsPixel);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    // Red is stored in the 8-bit bitmap as an index and must come out as the same red after the
    // copy to the screen.
    SetPixel(mem, 2, 2, RGB(255, 0, 0));
    BitBlt(dc, 20, 20, 8, 8, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(255, 0, 0), Shown(22, 22));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

} // namespace

}  // namespace GdiScreenTestFile
