// Tests of text drawing: TextOut, ExtTextOut and DrawText, with golden images.
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace TextTestFile {

namespace {

// COLORREF keeps red in its lowest byte, as GetPixel does, so these compare directly with the
// pixels read back.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128),
                   kYellow = RGB(255, 255, 0);

/// A 32-bit memory context of 160 × 60 filled with `fill`, DejaVu Sans at `height` selected.
class Page : public testing::Test {
protected:
    // Keeps the objects that were selected in the new context, because TearDown has to put them
    // back before it can delete the font and the bitmap.
    void Open(int height, COLORREF fill = kWhite) {
        winapi::InitScreen(320, 240);
        HDC screen = GetDC(nullptr);
        fDC = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and one compatible with it would be monochrome too.
        fBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        fOldBitmap = SelectObject(fDC, fBitmap);
        // A negative height asks for the height of the characters; a positive one would be that of
        // the whole cell.
        fFont = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
        fOldFont = SelectObject(fDC, fFont);
        Fill(fill);
    }
    void SetUp() override { Open(-20); }
    void TearDown() override {
        // An object must not be deleted while it is selected into a context, so both are swapped
        // out first.
        SelectObject(fDC, fOldFont);
        SelectObject(fDC, fOldBitmap);
        DeleteObject(fFont);
        DeleteObject(fBitmap);
        DeleteDC(fDC);
    }
    void Fill(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(fDC, &all, brush);
        DeleteObject(brush);
    }
    /// The box of pixels that are not `background` (right and bottom exclusive).
    RECT InkBox(COLORREF background) const {
        // The box starts inside out. A page without ink returns {160, 60, 0, 0}, whose left is
        // greater than its right, and that is how a test can tell that nothing was drawn.
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (GetPixel(fDC, x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // One character per pixel, row by row, so pixel (x, y) is at y * kWidth + x. Partly covered
    // edge pixels count as '#', since only pure white gives '.'.
    std::string Picture() const {
        std::string out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out += GetPixel(fDC, x, y) == kWhite ? '.' : '#';
        return out;
    }
    static constexpr int kWidth = 160, kHeight = 60;
    HDC fDC = nullptr;
    HBITMAP fBitmap = nullptr;
    HFONT fFont = nullptr;
    HGDIOBJ fOldBitmap = nullptr, fOldFont = nullptr;
};

TEST_F(Page, InkLiesInsideTheTextExtent) {
    SetBkMode(fDC, TRANSPARENT);
    ASSERT_TRUE(TextOut(fDC, 10, 8, "Hg", 2));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(fDC, "Hg", 2, &size));
    RECT ink = InkBox(kWhite);
    ASSERT_LT(ink.left, ink.right) << "nothing drawn";
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 8);
    // The text starts at x = 10 and y = 8, so its extent is added to those to get the exclusive
    // right and bottom limits.
    EXPECT_LE(ink.right, 10 + size.cx);
    EXPECT_LE(ink.bottom, 8 + size.cy);
    EXPECT_GT(ink.bottom - ink.top, 14); // 'H' above the baseline, 'g' below it
}

TEST_F(Page, OpaqueModeFillsTheCell) {
    // On a grey page the yellow cell and the black glyphs both differ from the background, so
    // InkBox measures the whole opaque cell.
    Fill(kGrey);
    SetBkColor(fDC, kYellow);
    TextOut(fDC, 4, 4, "ii", 2);
    SIZE size{};
    GetTextExtentPoint32(fDC, "ii", 2, &size);
    RECT cell = InkBox(kGrey);
    EXPECT_EQ(4, cell.left);
    EXPECT_EQ(4, cell.top);
    EXPECT_EQ(4 + size.cx, cell.right);
    EXPECT_EQ(4 + size.cy, cell.bottom);
    // The cell's last row is 4 + cy - 1 because its bottom is exclusive. Its left corner must show
    // the background colour there.
    EXPECT_EQ(kYellow, GetPixel(fDC, 4, 4 + size.cy - 1));
}

TEST_F(Page, TransparentModeChangesOnlyTheGlyphs) {
    // Where black on white leaves white, black on grey in transparent mode leaves grey.
    SetBkMode(fDC, TRANSPARENT);
    TextOut(fDC, 6, 6, "Wave & fog", 10);
    // Serves as the mask: a '.' is a pixel no glyph touches, so the second drawing must leave it
    // grey.
    std::string onWhite = Picture();
    Fill(kGrey);
    // With a white background colour, a cell filled by mistake would show up as white pixels on
    // the grey page.
    SetBkColor(fDC, kWhite);
    TextOut(fDC, 6, 6, "Wave & fog", 10);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (onWhite[size_t(y) * kWidth + x] == '.' && GetPixel(fDC, x, y) != kGrey) ++outside;
    EXPECT_EQ(0, outside);
}

TEST_F(Page, TextIsAntiAliasedInTheTextColour) {
    SetBkMode(fDC, TRANSPARENT);
    SetTextColor(fDC, RGB(0, 0, 255));
    TextOut(fDC, 4, 4, "O", 1);
    bool full = false, partial = false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            COLORREF c = GetPixel(fDC, x, y);
            // Blending blue text into white keeps blue at 255 and lowers red and green by the same
            // amount; half coverage gives about (128, 128, 255).
            EXPECT_EQ(255, GetBValue(c));
            EXPECT_EQ(GetRValue(c), GetGValue(c));
            // One glyph must show both kinds of pixel: some in the pure text colour and some
            // between it and the page.
            full |= c == RGB(0, 0, 255);
            partial |= c != RGB(0, 0, 255) && c != kWhite;
        }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
}

TEST_F(Page, ExtTextOutClipsAndFillsTheRectangle) {
    SetBkColor(fDC, kYellow);
    RECT rect{10, 10, 30, 25};
    // The text starts at (4, 4), outside the rectangle, and four W's run past its right edge. The
    // ink box equals the rectangle only if the fill covers all of it and the text is cut at its
    // edges.
    ASSERT_TRUE(ExtTextOut(fDC, 4, 4, ETO_OPAQUE | ETO_CLIPPED, &rect, "WWWW", 4, nullptr));
    RECT ink = InkBox(kWhite);
    EXPECT_EQ(10, ink.left);
    EXPECT_EQ(10, ink.top);
    EXPECT_EQ(30, ink.right);
    EXPECT_EQ(25, ink.bottom);
    // The box alone would also pass with the fill only, so some pixel inside must be other than
    // yellow.
    bool text = false;
    for (int y = 10; y < 25; ++y)
        for (int x = 10; x < 30; ++x) text |= GetPixel(fDC, x, y) != kYellow;
    EXPECT_TRUE(text);
}

TEST_F(Page, ExtTextOutTakesTheGivenAdvances) {
    SetBkMode(fDC, TRANSPARENT);
    // The second 'l' starts 40 pixels after the first, so the ink spans 40 plus the width of a
    // stem. The font's own advances would put the two much closer.
    const int dx[2] = {40, 40};
    ExtTextOut(fDC, 0, 0, 0, nullptr, "ll", 2, dx);
    RECT ink = InkBox(kWhite);
    EXPECT_GE(ink.right - ink.left, 40);
}

TEST_F(Page, EuroAndAcuteComeFromWindows1252) {
    SetBkMode(fDC, TRANSPARENT);
    TextOut(fDC, 0, 0, "\x81", 1); // no character: the missing-glyph box
    std::string missing = Picture();
    // In Windows-1252 these bytes are the euro sign and é. Each must leave ink, because an empty
    // picture would also differ from the missing-glyph box.
    for (const char* text : {"\x80", "\xE9"}) {
        Fill(kWhite);
        TextOut(fDC, 0, 0, text, 1);
        std::string drawn = Picture();
        EXPECT_NE(std::string::npos, drawn.find('#')) << int(uint8_t(text[0]));
        EXPECT_NE(missing, drawn) << int(uint8_t(text[0]));
    }
    // é is e with an accent above it.
    Fill(kWhite);
    TextOut(fDC, 0, 0, "e", 1);
    RECT e = InkBox(kWhite);
    Fill(kWhite);
    TextOut(fDC, 0, 0, "\xE9", 1);
    RECT acute = InkBox(kWhite);
    // Neither letter goes below the baseline, so the bottoms agree and only the accent raises the
    // top.
    EXPECT_EQ(e.bottom, acute.bottom);
    EXPECT_LT(acute.top, e.top - 2);
}

// DrawText --------------------------------------------------------------------------------------

TEST_F(Page, PrefixUnderlinesTheNextCharacterOnly) {
    SetBkMode(fDC, TRANSPARENT);
    RECT r{0, 0, kWidth, kHeight};
    DrawText(fDC, "File", -1, &r, DT_SINGLELINE);
    std::string plain = Picture();
    Fill(kWhite);
    DrawText(fDC, "&File", -1, &r, DT_SINGLELINE);
    std::string marked = Picture();
    int fWidth[1] = {};
    // A range from 'F' to 'F' fills a single width.
    GetCharWidth(fDC, 'F', 'F', fWidth);
    TEXTMETRIC tm{};
    GetTextMetrics(fDC, &tm);
    int added = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            size_t i = size_t(y) * kWidth + x;
            // Pixels that agree belong to the word itself; what remains is the underline. The text
            // starts at (0, 0), so it must lie left of F's advance and, with the baseline at
            // tmAscent, not above that row.
            if (plain[i] == marked[i]) continue;
            ++added;
            EXPECT_LT(x, fWidth[0]) << "underline past the F at " << x;
            EXPECT_GE(y, tm.tmAscent) << "underline above the baseline at " << y;
        }
    // The underline may be up to two pixels short of F's full advance.
    EXPECT_GE(added, fWidth[0] - 2);
}

TEST_F(Page, NoPrefixDrawsTheAmpersand) {
    RECT withPrefix{0, 0, 200, 0}, without{0, 0, 200, 0};
    // DT_CALCRECT draws nothing and sets the right edge to the text's width. GetTextExtentPoint32
    // gives '&' no special meaning, so it supplies the widths to compare with.
    DrawText(fDC, "&File", -1, &withPrefix, DT_CALCRECT | DT_SINGLELINE);
    DrawText(fDC, "&File", -1, &without, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SIZE file{}, amp{};
    GetTextExtentPoint32(fDC, "File", 4, &file);
    GetTextExtentPoint32(fDC, "&File", 5, &amp);
    EXPECT_EQ(file.cx, withPrefix.right);
    EXPECT_EQ(amp.cx, without.right);
    RECT doubled{0, 0, 200, 0};
    // A doubled ampersand stands for one, so "a&&b" must be as wide as "a&b".
    DrawText(fDC, "a&&b", -1, &doubled, DT_CALCRECT | DT_SINGLELINE);
    SIZE ab{};
    GetTextExtentPoint32(fDC, "a&b", 3, &ab);
    EXPECT_EQ(ab.cx, doubled.right);
}

TEST_F(Page, SingleLineCentresWithinOnePixel) {
    Fill(kGrey);
    SetBkColor(fDC, kYellow);
    RECT r{20, 5, 140, 55};
    const int height = DrawText(fDC, "Centre", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    RECT cell = InkBox(kGrey); // the opaque cell
    EXPECT_EQ(cell.bottom - cell.top, height);
    // The rectangle's centre is (80, 30). An odd remainder cannot be split evenly, so one pixel of
    // difference is allowed.
    EXPECT_NEAR((r.left + r.right) / 2.0, (cell.left + cell.right) / 2.0, 1.0);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, (cell.top + cell.bottom) / 2.0, 1.0);
}

TEST_F(Page, WordBreakBreaksOnlyAtBlanks) {
    TEXTMETRIC tm{};
    GetTextMetrics(fDC, &tm);
    SIZE word{};
    GetTextExtentPoint32(fDC, "aaaa", 4, &word);
    struct Case {
        const char* text;
        int lines;
    };
    // The width leaves room for one word but not two. "aaaabbbb" has no blank and stays on one
    // line, while a newline breaks a line that would have fitted.
    for (Case c : {Case{"aaaa bbbb", 2}, Case{"aaaabbbb", 1}, Case{"aaaa bbbb cccc", 3}, Case{"aa\nbb", 2}}) {
        RECT r{0, 0, word.cx + 2, 0};
        int height = DrawText(fDC, c.text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
        // Lines are stacked at tmHeight, with no extra leading, and the returned height is also
        // the new bottom because the top is 0.
        EXPECT_EQ(c.lines * tm.tmHeight, height) << c.text;
        EXPECT_EQ(height, r.bottom) << c.text;
    }
    RECT one{0, 0, word.cx + 2, 0};
    DrawText(fDC, "aaaabbbb", -1, &one, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(one.right, word.cx + 2); // a long word stays whole
}

TEST_F(Page, DrawTextClipsToTheRectangle) {
    // Eight W's at this font size are wider than 20 pixels and taller than 10, so the text would
    // pass the right and bottom edges if it were not clipped.
    RECT r{10, 10, 30, 20};
    DrawText(fDC, "WWWWWWWW", -1, &r, DT_SINGLELINE);
    RECT ink = InkBox(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);
}

// The same on the screen, kept as golden images: DejaVu Sans at height -11, black on white.
TEST(TextGolden, DrawTextMatchesTheGoldenImage) {
    // This test draws on the screen itself and not on a Page, so it sets its own size and restores
    // the headless one at the end.
    winapi::InitScreen(160, 80);
    HDC dc = GetDC(nullptr);
    RECT all{0, 0, 160, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, kBlack);
    SetBkColor(dc, kWhite);
    RECT prefix{2, 2, 70, 16}, noPrefix{80, 2, 158, 16}, centred{2, 20, 158, 40}, wrapped{2, 44, 70, 78};
    // With no flags the ampersand is still a prefix; its neighbour to the right shows the same
    // string with DT_NOPREFIX.
    DrawText(dc, "&File", -1, &prefix, 0);
    DrawText(dc, "&File", -1, &noPrefix, DT_NOPREFIX);
    FrameRect(dc, &centred, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawText(dc, "Centred", -1, &centred, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The texts above are drawn in opaque mode; from here on only the glyphs are.
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "Breaks at blanks only", -1, &wrapped, DT_WORDBREAK);
    // Six bytes in Windows-1252: the euro sign, a blank, "caf" and é.
    TextOut(dc, 80, 48, "\x80 caf\xE9", 6);
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
        std::string(TESSERA_GDI_GOLDEN_DIR) + "/TextDrawText.png", {0, 0, 160, 80}));
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
}

} // namespace

}  // namespace TextTestFile
