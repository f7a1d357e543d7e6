// The palette manager on the stand-in's test screens: the program palette on an 8-bit palette
// screen with enough free entries, none with too few, the 16-colour translation, the pattern
// brushes and the palette messages.
#include "platform/win32/PaletteManager.h"

#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/GdiScreen.h"

#include <gtest/gtest.h>

namespace PaletteManagerTestFile {

namespace {

/// Puts the screen to a test depth for the scope and back to true colour after it.
class ScreenDepthScope {
public:
    // The reset comes before the depth, so the chosen depth is the last thing set when a test goes
    // on to make its manager.
    ScreenDepthScope(winapi::ScreenDepth depth, int reservedEntries) {
        wintest::ResetPlatform();
        winapi::SetScreenDepth(depth, reservedEntries);
    }
    // A test declares this scope before its manager, so the manager is destroyed first, while the
    // screen still has the depth it was made for.
    ~ScreenDepthScope() {
        wintest::ResetPlatform();
        winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
    }
    // A copy would reset the platform a second time when it was destroyed, possibly in the middle
    // of a test.
    ScreenDepthScope(const ScreenDepthScope&) = delete;
    ScreenDepthScope& operator=(const ScreenDepthScope&) = delete;
};

TEST(KPaletteManager, MakesNoPaletteOnAPaletteScreenWithOnly200FreeEntries) {
    // An 8-bit screen has 256 entries, so reserving 56 leaves the 200 that the manager must report
    // and find too few.
    ScreenDepthScope screen(winapi::ScreenDepth::Palette8, 56);
    KPaletteManager manager;
    EXPECT_EQ(200, manager.GetFreeEntries());
    EXPECT_FALSE(manager.IsPaletteDevice());
    EXPECT_EQ(nullptr, manager.GetPalette());
}

TEST(KPaletteManager, MakesTheCubePaletteWith236FreeEntries) {
    ScreenDepthScope screen(winapi::ScreenDepth::Palette8, 20);
    HDC screenDC = GetDC(nullptr);
    PALETTEENTRY system[20] = {};
    // Read before the manager exists, so the comparison further down is against the system palette
    // as the manager found it.
    GetSystemPaletteEntries(screenDC, 0, 20, system);
    ReleaseDC(nullptr, screenDC);
    KPaletteManager manager;
    EXPECT_EQ(236, manager.GetFreeEntries());
    ASSERT_TRUE(manager.IsPaletteDevice());
    ASSERT_NE(nullptr, manager.GetPalette());
    PALETTEENTRY entries[256] = {};
    // The call asks for up to 256 entries and answers how many there are: 20 system entries, 6 × 6
    // × 6 = 216 cube entries and 10 greys make 246.
    ASSERT_EQ(246u, GetPaletteEntries(manager.GetPalette(), 0, 256, entries));

    struct Case {
        int r, g, b;
        int index;
    };
    // Red is the slowest digit and blue the fastest. For {1, 2, 3} the index is 20 + (1 × 6 + 2) ×
    // 6 + 3 = 71, and the last cube entry is 20 + 215 = 235.
    const Case kCube[] = {{0, 0, 0, 20}, {1, 2, 3, 71}, {5, 0, 0, 200}, {0, 5, 0, 50}, {0, 0, 5, 25}, {5, 5, 5, 235}};
    for (const Case& c : kCube) {
        // Checks the table above against the formula, without involving the manager.
        EXPECT_EQ(20 + (c.r * 6 + c.g) * 6 + c.b, c.index);
        const PALETTEENTRY& e = entries[c.index];
        // Six levels 51 apart span 0 to 255, so entry 71 must hold 51, 102, 153.
        EXPECT_EQ(c.r * 51, e.peRed) << c.index;
        EXPECT_EQ(c.g * 51, e.peGreen) << c.index;
        EXPECT_EQ(c.b * 51, e.peBlue) << c.index;
    }
    // These are the multiples of 17 between 0 and 255 that are not multiples of 51. The others,
    // such as 51 and 102, are already in the cube where r, g and b are equal. The greys start at
    // 236, right after the cube.
    const int kGreys[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(kGreys[i], entries[236 + i].peRed) << i;
        EXPECT_EQ(kGreys[i], entries[236 + i].peBlue) << i;
    }
    // The first 20 are the system palette's first 20 entries as they were; the button face is
    // looked for among them.
    int buttonFace = -1;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(system[i].peRed, entries[i].peRed) << i;
        EXPECT_EQ(system[i].peGreen, entries[i].peGreen) << i;
        // Only the first match counts, as a colour may occur twice among the 20. With no match the
        // value stays -1, and the manager is then expected to answer -1 too.
        if (buttonFace < 0 && RGB(system[i].peRed, system[i].peGreen, system[i].peBlue) == GetSysColor(COLOR_BTNFACE))
            buttonFace = i;
    }
    EXPECT_EQ(buttonFace, manager.GetButtonFaceIndex());
}

TEST(KPaletteManager, TrueColorScreensGetNoPalette) {
    ScreenDepthScope screen(winapi::ScreenDepth::TrueColor, 20);
    KPaletteManager manager;
    EXPECT_EQ(nullptr, manager.GetPalette());
    // With no palette there is nothing to map to, so an index comes back unchanged.
    EXPECT_EQ(71, manager.Translate(71));
}

TEST(KPaletteManager, SixteenColorScreensMapTheCubeAndGreysToTheNearestSystemColour) {
    ScreenDepthScope screen(winapi::ScreenDepth::Colors16, 20);
    KPaletteManager manager;
    ASSERT_NE(nullptr, manager.GetPalette());
    struct Case {
        int index, expected;
        const char* colour;
    };
    // The indices follow the same layout: 200 is 20 + 5 × 36, 25 is 20 + 5, and 236 and 245 are
    // the first and last grey. Index 5 lies below 20, among the system entries, and is not
    // translated.
    const Case kCases[] = {{20, 0, "cube black"},      {235, 15, "cube white"}, {200, 9, "cube red"},
                           {25, 12, "cube blue"},      {236, 0, "grey 0x111111"}, {245, 15, "grey 0xEEEEEE"},
                           {5, 5, "static entries stay"}};
    for (const Case& c : kCases) EXPECT_EQ(c.expected, manager.Translate(uint8_t(c.index))) << c.colour;
}

/// The colour of pixel (x, y) after filling an 8 × 8 true-colour bitmap with the brush.
COLORREF FillAndRead(HBRUSH brush, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Compatible with the screen and not with the memory context: a new memory context holds a
    // monochrome bitmap, and a bitmap made from it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all{0, 0, 8, 8};
    // These two colours matter for a monochrome brush, which has none of its own.
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkColor(memory, RGB(255, 255, 255));
    FillRect(memory, &all, brush);
    const COLORREF color = GetPixel(memory, x, y);
    // A bitmap cannot be deleted while it is selected into a context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return color;
}

TEST(MakePatternBrush, SetPixelsTakeTheForegroundAndClearOnesTheBackground) {
    wintest::ResetPlatform();
    // Components are 16 bits wide. Both 0xFF00 and 0xFFFF are expected to come out as 255, as
    // their high bytes do.
    const RGBColor16 red{0xFF00, 0, 0}, blue{0, 0, 0xFFFF};
    HBRUSH checker = MakePatternBrush(4, red, blue);
    ASSERT_NE(nullptr, checker);
    EXPECT_EQ(RGB(255, 0, 0), FillAndRead(checker, 0, 0)); // 0xAA: the first pixel is set
    EXPECT_EQ(RGB(0, 0, 255), FillAndRead(checker, 1, 0));
    EXPECT_EQ(RGB(0, 0, 255), FillAndRead(checker, 0, 1)); // 0x55 below it
    EXPECT_EQ(RGB(255, 0, 0), FillAndRead(checker, 1, 1));
    DeleteObject(checker);
    HBRUSH sparse = MakePatternBrush(1, red, blue); // 0x88, 0, 0x22, 0
    // The leftmost pixel is the top bit. 0x88 sets pixels 0 and 4 of row 0, row 1 is empty, and
    // 0x22 sets pixels 2 and 6 of row 2.
    EXPECT_EQ(RGB(255, 0, 0), FillAndRead(sparse, 4, 0));
    EXPECT_EQ(RGB(0, 0, 255), FillAndRead(sparse, 4, 1));
    EXPECT_EQ(RGB(255, 0, 0), FillAndRead(sparse, 6, 2));
    DeleteObject(sparse);
}

TEST(MakeMonoPatternBrush, PaintsThePatternRowsInTheContextsTwoColours) {
    wintest::ResetPlatform();
    HBRUSH brush = MakeMonoPatternBrush(3); // 0xAA, 0x44, 0xAA, 0x11
    ASSERT_NE(nullptr, brush);
    // A monochrome brush paints its 0 bits in the text colour (black) and its 1 bits in the
    // background colour (white).
    EXPECT_EQ(RGB(255, 255, 255), FillAndRead(brush, 0, 0));
    // Row 1 is 0x44, which leaves pixel 0 clear and sets pixel 1. Row 3 is 0x11, whose last bit is
    // pixel 7.
    EXPECT_EQ(RGB(0, 0, 0), FillAndRead(brush, 0, 1));
    EXPECT_EQ(RGB(255, 255, 255), FillAndRead(brush, 1, 1));
    EXPECT_EQ(RGB(255, 255, 255), FillAndRead(brush, 7, 3));
    DeleteObject(brush);
}

TEST(KPaletteManager, AChangeCausedByTheWindowItselfIsIgnoredAndAnyOtherRepaintsTheWindow) {
    ScreenDepthScope screen(winapi::ScreenDepth::Palette8, 20);
    KPaletteManager manager;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = WinState().instance;
    windowClass.lpszClassName = "PaletteTestWindow";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                 nullptr, WinState().instance, nullptr);
    // A newly shown window has an update region already, which would hide whether the message
    // added one.
    ValidateRect(window, nullptr);
    RECT update{};
    // WPARAM names the window that realized its palette. Repainting for its own change could make
    // the window realize again and answer itself without end.
    EXPECT_EQ(0, manager.HandlePaletteMessage(window, WM_PALETTECHANGED, WPARAM(window)));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(0, manager.HandlePaletteMessage(window, WM_PALETTECHANGED, 0));
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    // Cleared again, so that the last check sees only what WM_QUERYNEWPALETTE invalidates.
    ValidateRect(window, nullptr);
    EXPECT_EQ(0, manager.HandlePaletteMessage(window, WM_QUERYNEWPALETTE, 0));
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
}

} // namespace

}  // namespace PaletteManagerTestFile
