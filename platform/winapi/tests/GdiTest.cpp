// Tests of the GDI: contexts, objects, state, primitives, raster operations, clipping, regions,
// bitmaps, DIBs, blits and icons.
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GdiTestFile {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255);

/// A white 64 × 64 32-bit memory context.
class Canvas64 : public testing::Test {
protected:
    // The bitmap is made compatible with the screen and not with fDC, because a fresh memory
    // context is monochrome and would yield a 1-bit bitmap. The screen context is needed just for
    // these two calls and is released before any drawing.
    void SetUp() override {
        winapi::InitScreen(320, 240);
        HDC screen = GetDC(nullptr);
        fDC = CreateCompatibleDC(screen);
        fBitmap = CreateCompatibleBitmap(screen, 64, 64);
        ReleaseDC(nullptr, screen);
        ASSERT_NE(nullptr, fDC);
        ASSERT_NE(nullptr, fBitmap);
        fOld = SelectObject(fDC, fBitmap);
        RECT all{0, 0, 64, 64};
        FillRect(fDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        // The order matters: DeleteObject refuses a bitmap that is still selected, so the original
        // one goes back in first.
        SelectObject(fDC, fOld);
        DeleteObject(fBitmap);
        DeleteDC(fDC);
    }
    // Takes a snapshot of all 4096 pixels, row by row, so that two states of the canvas can be
    // compared with one vector comparison.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) out.push_back(GetPixel(fDC, x, y));
        return out;
    }
    /// The pixels that are not white, as "x,y" texts, for readable failures.
    std::vector<std::string> Marked() const {
        // The scan runs row by row and left to right within a row. Expected lists must be built in
        // the same order, since the vectors are compared element by element.
        std::vector<std::string> out;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (GetPixel(fDC, x, y) != kWhite) out.push_back(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
    HDC fDC = nullptr;
    HBITMAP fBitmap = nullptr;
    HGDIOBJ fOld = nullptr;
};

// Formats expected points exactly as Marked does, so that both sides of a comparison are the same
// kind of text.
std::vector<std::string> Points(const std::vector<std::pair<int, int>>& pts) {
    std::vector<std::string> out;
    for (auto& p : pts) out.push_back(std::to_string(p.first) + "," + std::to_string(p.second));
    return out;
}

// Primitives ---------------------------------------------------------------------------------

TEST_F(Canvas64, LineLeavesOutItsEndPoint) {
    MoveToEx(fDC, 2, 2, nullptr);
    // The line covers columns 2 to 60, which is 59 pixels; column 61 is the excluded end point.
    LineTo(fDC, 61, 2);
    std::vector<std::pair<int, int>> expected;
    for (int x = 2; x <= 60; ++x) expected.push_back({x, 2});
    EXPECT_EQ(Points(expected), Marked());
    POINT p;
    // MoveToEx hands back the previous position through its last argument, which is how the test
    // reads where LineTo left it.
    MoveToEx(fDC, 0, 0, &p);
    EXPECT_EQ(61, p.x); // LineTo moves the current position to the end point
}

TEST_F(Canvas64, RectangleOutlineExcludesRightAndBottomEdges) {
    SelectObject(fDC, GetStockObject(NULL_BRUSH));
    Rectangle(fDC, 10, 10, 20, 20);
    std::vector<std::pair<int, int>> expected;
    // The box 10 to 20 gives an outline on rows and columns 10 and 19, with nothing on 20.
    for (int y = 10; y <= 19; ++y)
        for (int x = 10; x <= 19; ++x)
            if (y == 10 || y == 19 || x == 10 || x == 19) expected.push_back({x, y});
    EXPECT_EQ(Points(expected), Marked());
}

TEST_F(Canvas64, FillRectFillsUpToButNotIncludingRightAndBottom) {
    RECT r{30, 30, 40, 40};
    FillRect(fDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::vector<std::pair<int, int>> expected;
    for (int y = 30; y < 40; ++y)
        for (int x = 30; x < 40; ++x) expected.push_back({x, y});
    EXPECT_EQ(Points(expected), Marked());
}

TEST_F(Canvas64, FillRectOfAnInvertedRectangleFillsNothing) {
    RECT r{40, 40, 30, 30};
    FillRect(fDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // InvertRect would turn white pixels black, so a rectangle normalised by either call would
    // show up in Marked.
    InvertRect(fDC, &r);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(Canvas64, ShapeWithoutPenShrinksByOneOnRightAndBottom) {
    SelectObject(fDC, GetStockObject(NULL_PEN));
    SelectObject(fDC, GetStockObject(BLACK_BRUSH));
    Rectangle(fDC, 4, 4, 8, 8);
    std::vector<std::pair<int, int>> expected;
    // The box 4 to 8 would normally cover 4 to 7. Without a pen the shape loses one more row and
    // column, leaving the nine pixels from 4 to 6.
    for (int y = 4; y < 7; ++y)
        for (int x = 4; x < 7; ++x) expected.push_back({x, y});
    EXPECT_EQ(Points(expected), Marked());
}

TEST_F(Canvas64, InsideFramePenStaysInsideTheBox) {
    // An inside-frame pen puts its whole width within the bounding box, where an ordinary wide pen
    // would straddle the edge. On the left side of the ellipse that means columns 10 to 13.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 4, kBlack);
    SelectObject(fDC, pen);
    SelectObject(fDC, GetStockObject(NULL_BRUSH));
    Ellipse(fDC, 10, 10, 40, 30);
    for (const std::string& p : Marked()) {
        // The texts have the form "x,y". std::stoi stops at the comma, so the first call reads x,
        // and the second starts just after the comma for y.
        int x = std::stoi(p), y = std::stoi(p.substr(p.find(',') + 1));
        EXPECT_TRUE(x >= 10 && x < 40 && y >= 10 && y < 30) << p;
    }
    EXPECT_EQ(kBlack, GetPixel(fDC, 10, 20)); // leftmost column reached
    EXPECT_EQ(kBlack, GetPixel(fDC, 13, 20)); // four pixels wide
    EXPECT_EQ(kWhite, GetPixel(fDC, 14, 20));
    // A stock pen takes the place of the created one, which could not be deleted while selected.
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Canvas64, WidePenHasRoundEndsAndDashedWidePenDrawsSolid) {
    // The dot style applies to pens of width 1; at width 5 the line comes out solid. It is centred
    // on row 20 and covers rows 18 to 22.
    HPEN pen = CreatePen(PS_DOT, 5, kBlack);
    SelectObject(fDC, pen);
    MoveToEx(fDC, 10, 20, nullptr);
    LineTo(fDC, 50, 20);
    for (int x = 10; x <= 50; ++x) EXPECT_EQ(kBlack, GetPixel(fDC, x, 20)) << x; // no gaps
    EXPECT_EQ(kBlack, GetPixel(fDC, 30, 18));
    EXPECT_EQ(kBlack, GetPixel(fDC, 30, 22));
    EXPECT_EQ(kWhite, GetPixel(fDC, 30, 23));
    EXPECT_EQ(kBlack, GetPixel(fDC, 8, 20)); // round end past the start point
    // The round end has a radius of about 2.5. The pixel (8, 20) is 2 away from the start point
    // and gets painted, while (8, 18) is about 2.8 away and stays white.
    EXPECT_EQ(kWhite, GetPixel(fDC, 8, 18)); // but not a square one
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Canvas64, DottedPenOfWidthOneLeavesGaps) {
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(fDC, pen);
    // In transparent mode the gaps of a styled pen are left unpainted; in opaque mode they would
    // be filled with the background colour.
    SetBkMode(fDC, TRANSPARENT);
    MoveToEx(fDC, 0, 5, nullptr);
    LineTo(fDC, 12, 5);
    std::string row;
    for (int x = 0; x < 12; ++x) row += GetPixel(fDC, x, 5) == kBlack ? '#' : '.';
    EXPECT_EQ("###...###...", row);
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Canvas64, PolygonFillsWithTheAlternateRule) {
    SelectObject(fDC, GetStockObject(NULL_PEN));
    SelectObject(fDC, GetStockObject(BLACK_BRUSH));
    // An outline that also runs around an inner square: the inner square lies inside twice
    // and stays empty.
    POINT outer[] = {{0, 0},   {30, 0},  {30, 30}, {0, 30},  {0, 10},
                     {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}};
    Polygon(fDC, outer, 10);
    // A ray to the right from (5, 5) crosses one edge, x = 30, so the point is inside. From (15,
    // 15) it crosses x = 20 and x = 30, an even number, so the point is outside. Both loops run in
    // the same direction, so the winding rule would have filled the inner square.
    EXPECT_EQ(kBlack, GetPixel(fDC, 5, 5));
    EXPECT_EQ(kWhite, GetPixel(fDC, 15, 15)); // inside twice: not filled
    EXPECT_EQ(kWhite, GetPixel(fDC, 30, 5));  // right edge excluded
}

TEST_F(Canvas64, SetPixelAndGetPixelHonourTheOrigins) {
    // A device coordinate is the logical one minus the window origin plus the viewport origin.
    // Logical (3, 0) therefore becomes (3 - 3 + 10, 0 - 0 + 10) = (10, 10), which is checked below
    // with both origins back at zero.
    SetViewportOrgEx(fDC, 10, 10, nullptr);
    SetWindowOrgEx(fDC, 3, 0, nullptr);
    EXPECT_EQ(kRed, SetPixel(fDC, 3, 0, kRed));
    SetViewportOrgEx(fDC, 0, 0, nullptr);
    SetWindowOrgEx(fDC, 0, 0, nullptr);
    EXPECT_EQ(kRed, GetPixel(fDC, 10, 10));
    // Column 64 is one past the last column of the bitmap, and GetPixel reports that with
    // CLR_INVALID.
    EXPECT_EQ(CLR_INVALID, GetPixel(fDC, 64, 0));
}

TEST(Gdi, LineDDAStepsAlongTheLineWithoutItsEndPoint) {
    std::vector<std::pair<int, int>> pts;
    // The callback is a plain function pointer, so the lambda cannot capture anything; the
    // vector's address travels through the LPARAM instead. The longer side is x, which gives one
    // point for each x from 0 to 3.
    LineDDA(
        0, 0, 4, 2,
        [](int x, int y, LPARAM data) {
            reinterpret_cast<decltype(pts)*>(data)->push_back({x, y});
        },
        reinterpret_cast<LPARAM>(&pts));
    ASSERT_EQ(4u, pts.size());
    EXPECT_EQ(std::make_pair(0, 0), pts.front());
    EXPECT_EQ(3, pts.back().first);
}

// Inverting operations undo themselves ---------------------------------------------------------

TEST_F(Canvas64, InvertingTwiceLeavesEveryPixel) {
    // A picture with some colour so that inversion of each channel shows.
    RECT r{5, 5, 50, 40};
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 90));
    FillRect(fDC, &r, brush);
    std::vector<COLORREF> before = Pixels();

    // This mode stores NOT (pen XOR destination). With the black pen that is the inverted
    // destination, so drawing the same line twice restores each pixel it touches.
    SetROP2(fDC, R2_NOTXORPEN);
    for (int i = 0; i < 2; ++i) {
        MoveToEx(fDC, 1, 3, nullptr);
        LineTo(fDC, 60, 45);
    }
    EXPECT_EQ(before, Pixels()) << "R2_NOTXORPEN line";
    SetROP2(fDC, R2_COPYPEN);

    SelectObject(fDC, GetStockObject(DKGRAY_BRUSH));
    // PATINVERT stores pattern XOR destination, and applying the same XOR twice cancels out. This
    // needs the brush pattern to line up identically on both passes.
    for (int i = 0; i < 2; ++i) PatBlt(fDC, 3, 7, 40, 30, PATINVERT);
    EXPECT_EQ(before, Pixels()) << "PATINVERT";

    RECT f{2, 2, 33, 21};
    DrawFocusRect(fDC, &f);
    // Checks that the first call really changed something; without this, a DrawFocusRect that did
    // nothing would pass the check after the second call.
    EXPECT_NE(before, Pixels());
    DrawFocusRect(fDC, &f);
    EXPECT_EQ(before, Pixels()) << "DrawFocusRect";
    SelectObject(fDC, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(Canvas64, FocusRectInvertsEveryOtherPixelOfTheFrame) {
    RECT f{10, 10, 30, 20};
    DrawFocusRect(fDC, &f);
    int inverted = 0, frame = 0;
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x) {
            // The rectangle's right and bottom edges are exclusive, so the frame runs along
            // columns 10 and 29 and rows 10 and 19. That is 2 * 20 + 2 * 8 = 56 pixels, of which
            // 28 must be inverted.
            bool onFrame = x == 10 || x == 29 || y == 10 || y == 19;
            COLORREF c = GetPixel(fDC, x, y);
            if (!onFrame) {
                EXPECT_EQ(kWhite, c) << x << "," << y;
                continue;
            }
            ++frame;
            if (c == kBlack) ++inverted;
            // Neighbours along an edge alternate.
            if (y == 10 && x > 10) {
                EXPECT_NE(c, GetPixel(fDC, x - 1, y)) << x;
            }
        }
    EXPECT_EQ(frame / 2, inverted);
    std::vector<std::string> outside;
    for (const std::string& p : Marked()) {
        int x = std::stoi(p), y = std::stoi(p.substr(p.find(',') + 1));
        if (x < 10 || x >= 30 || y < 10 || y >= 20) outside.push_back(p);
    }
    // GoogleTest evaluates the streamed message just when the check fails, and then the vector has
    // an element, so front() is not called on an empty one.
    EXPECT_TRUE(outside.empty()) << outside.front();
}

// Ternary raster operations -------------------------------------------------------------------

HBITMAP MonoRow(BYTE bits) {
    // Rows of a bitmap given to CreateBitmap are aligned to a WORD, so eight pixels still take two
    // bytes. All eight rows are alike, which makes the bitmap usable as an 8 × 8 brush pattern
    // with no vertical variation.
    WORD rows[8];
    for (WORD& r : rows) r = bits; // low byte first: the first pixel is the high bit of byte 0
    return CreateBitmap(8, 8, 1, 1, rows);
}

TEST(GdiRop, EveryOperationGivesTheBitsOfItsCode) {
    // The third byte of a ternary raster code is its truth table. With pattern 0xF0, source 0xCC
    // and destination 0xAA, the eight columns run through every combination of the three bits, so
    // the resulting row must equal that byte. For 0x5A0049, pattern XOR destination, 0xF0 ^ 0xAA
    // gives 0x5A.
    const DWORD kRops[] = {0xCC0020, 0xEE0086, 0x8800C6, 0xB8074A, 0x990066, 0x000042, 0x5A0049,
                           0x550009, 0xFA0089, 0x660046, 0x330008, 0xFF0062, 0xF00021, 0xC000CA};
    HBITMAP patternBits = MonoRow(0xF0);
    HBRUSH pattern = CreatePatternBrush(patternBits);
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP srcBits = MonoRow(0xCC);
    SelectObject(src, srcBits);
    for (DWORD rop : kRops) {
        // Each operation overwrites its destination, so every round starts with a fresh row of
        // 0xAA.
        HBITMAP dstBits = MonoRow(0xAA);
        HGDIOBJ old = SelectObject(dst, dstBits);
        SelectObject(dst, pattern);
        ASSERT_TRUE(BitBlt(dst, 0, 0, 8, 1, src, 0, 0, rop));
        int result = 0;
        // The first pixel ends up as the highest bit, matching the order in which MonoRow lays out
        // its byte.
        for (int x = 0; x < 8; ++x) result = (result << 1) | (GetPixel(dst, x, 0) == kWhite ? 1 : 0);
        EXPECT_EQ(int((rop >> 16) & 0xFF), result) << std::hex << rop;
        // Both the bitmap and the pattern brush leave the context, so the bitmap can be deleted
        // now and the brush after the loop.
        SelectObject(dst, old);
        SelectObject(dst, GetStockObject(WHITE_BRUSH));
        DeleteObject(dstBits);
    }
    // The source bitmap is still selected in src, so the contexts go first and the objects they
    // held afterwards.
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(srcBits);
    DeleteObject(pattern);
    DeleteObject(patternBits);
}

TEST(GdiRop, EveryBinaryOperationGivesItsTruthTable) {
    // Results for (pen, destination) = (0, 0), (0, 1), (1, 0), (1, 1) on a monochrome bitmap.
    const char* kTables[16] = {"0000", "1000", "0100", "1100", "0010", "1010", "0110", "1110",
                               "0001", "1001", "0101", "1101", "0011", "1011", "0111", "1111"};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bits);
    HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN)),
         black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    // The modes count from 1 to 16, and the bits of mode - 1, lowest first, are the four results.
    // R2_COPYPEN is 13; 12 is binary 1100, read from the low end as "0011", which is the pen value
    // itself.
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        const COLORREF dest[4] = {kBlack, kWhite, kBlack, kWhite};
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, dest[x]);
        SetROP2(dc, mode);
        for (int x = 0; x < 4; ++x) {
            // Black stands for pen bit 0 and white for 1. Columns 0 and 1 use black and columns 2
            // and 3 white, over destinations 0, 1, 0, 1, so the four columns cover the four
            // combinations.
            SelectObject(dc, x < 2 ? black : white);
            MoveToEx(dc, x, 0, nullptr);
            // Since the end point is left out, this draws exactly the pixel at x.
            LineTo(dc, x + 1, 0);
        }
        SetROP2(dc, R2_COPYPEN);
        std::string result;
        for (int x = 0; x < 4; ++x) result += GetPixel(dc, x, 0) == kWhite ? '1' : '0';
        EXPECT_EQ(kTables[mode - 1], result) << "mode " << mode;
    }
    SelectObject(dc, old);
    DeleteObject(bits);
    DeleteDC(dc);
}

TEST_F(Canvas64, DottedPenOfWidthOneDotsShapeOutlinesToo) {
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(fDC, pen);
    SelectObject(fDC, GetStockObject(NULL_BRUSH));
    SetBkMode(fDC, TRANSPARENT);
    Rectangle(fDC, 10, 10, 40, 30);
    int marked = int(Marked().size());
    EXPECT_GT(marked, 40);
    EXPECT_LT(marked, 60); // about half of the 96 frame pixels
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Canvas64, DibPatternBrushRepeatsFromTheBrushOrigin) {
    struct {
        BITMAPINFOHEADER h;
        uint8_t bits[8 * 8 * 3];
    } dib{};
    // The negative height makes the rows run top down. A row takes 8 * 3 = 24 bytes, already a
    // multiple of 4, so no padding is needed and the index below can ignore it.
    dib.h = {40, 8, -8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) dib.bits[(i * 8 + i) * 3 + 2] = 255; // a red diagonal, rows top down
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    ASSERT_NE(nullptr, brush);
    // With the origin at (2, 0), canvas pixel (x, y) takes pattern pixel ((x - 2) mod 8, y mod 8).
    // For (13, 3) that is (3, 3), on the red diagonal; for (3, 0) it is (1, 0), which is black.
    SetBrushOrgEx(fDC, 2, 0, nullptr);
    RECT r{0, 0, 32, 16};
    FillRect(fDC, &r, brush);
    EXPECT_EQ(kRed, GetPixel(fDC, 2, 0));
    EXPECT_EQ(kRed, GetPixel(fDC, 13, 3));
    EXPECT_EQ(kBlack, GetPixel(fDC, 3, 0));
    DeleteObject(brush);
}

TEST_F(Canvas64, ObjectKeptBySaveDCIsNotDeleted) {
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(fDC, pen);
    // The saved state refers to the red pen, so the pen counts as in use even after a stock pen
    // replaces it in the current state.
    SaveDC(fDC);
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen)); // RestoreDC would select it again
    RestoreDC(fDC, -1);
    MoveToEx(fDC, 0, 0, nullptr);
    LineTo(fDC, 3, 0);
    EXPECT_EQ(kRed, GetPixel(fDC, 1, 0));
    SelectObject(fDC, GetStockObject(BLACK_PEN));
    // After RestoreDC the saved level is gone, and with a stock pen selected nothing refers to the
    // red one, so this time the deletion succeeds.
    EXPECT_TRUE(DeleteObject(pen));
}

// Monochrome and colour ----------------------------------------------------------------------

TEST_F(Canvas64, MonochromeSourcePaintsZeroInTextColourAndOneInBackground) {
    HDC mono = CreateCompatibleDC(fDC);
    HBITMAP bits = MonoRow(0x0F);
    HGDIOBJ old = SelectObject(mono, bits);
    // The bitmap's byte is 0x0F: its left four pixels are 0 and take the text colour, its right
    // four are 1 and take the background colour. Both colours come from the destination context.
    SetTextColor(fDC, kRed);
    SetBkColor(fDC, kBlue);
    BitBlt(fDC, 0, 0, 8, 8, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(kRed, GetPixel(fDC, 0, 3));
    EXPECT_EQ(kBlue, GetPixel(fDC, 7, 3));

    // A monochrome pattern brush follows the same colour rule as a monochrome source, so the same
    // bitmap gives red on the left and blue on the right again.
    HBRUSH brush = CreatePatternBrush(bits);
    SelectObject(fDC, brush);
    PatBlt(fDC, 16, 0, 8, 8, PATCOPY);
    EXPECT_EQ(kRed, GetPixel(fDC, 16, 3));
    EXPECT_EQ(kBlue, GetPixel(fDC, 23, 3));
    SelectObject(fDC, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    SelectObject(mono, old);
    DeleteObject(bits);
    DeleteDC(mono);
}

TEST_F(Canvas64, ColourCopiedToMonochromeIsOneWhereItEqualsTheBackground) {
    SetPixel(fDC, 1, 0, kRed);
    SetPixel(fDC, 2, 0, kBlue);
    SetPixel(fDC, 3, 0, kBlack);
    // The source context's background colour decides the conversion: a pixel equal to it becomes 1
    // and any other becomes 0. Just column 1 is red, so even the white pixels turn into 0.
    SetBkColor(fDC, kRed);
    HDC mono = CreateCompatibleDC(fDC);
    HBITMAP bits = CreateCompatibleBitmap(mono, 8, 1); // a fresh memory context is monochrome
    BITMAP info;
    ASSERT_EQ(int(sizeof(info)), GetObject(bits, sizeof(info), &info));
    EXPECT_EQ(1, info.bmBitsPixel);
    HGDIOBJ old = SelectObject(mono, bits);
    BitBlt(mono, 0, 0, 8, 1, fDC, 0, 0, SRCCOPY);
    std::string row;
    for (int x = 0; x < 8; ++x) row += GetPixel(mono, x, 0) == kWhite ? '1' : '0';
    EXPECT_EQ("01000000", row);
    SelectObject(mono, old);
    DeleteObject(bits);
    DeleteDC(mono);
}

// Icons: AND mask first, then the colour image XORed on.
TEST_F(Canvas64, DrawIconAppliesMaskThenColour) {
    RECT all{0, 0, 64, 64};
    HBRUSH grey = CreateSolidBrush(RGB(40, 80, 120));
    FillRect(fDC, &all, grey);
    // Quadrants (mask, colour): (1, black) (1, white) / (0, red) (0, black).
    std::vector<WORD> maskRows(32 * 2);
    // A mask row of 32 pixels is 4 bytes, or two WORDs. The upper half is 1, which keeps the
    // destination through the AND; the lower half is 0, which clears it to black.
    for (int y = 0; y < 32; ++y) {
        BYTE b = y < 16 ? 0xFF : 0x00;
        BYTE* row = reinterpret_cast<BYTE*>(&maskRows[size_t(y) * 2]);
        row[0] = row[1] = row[2] = row[3] = b;
    }
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, maskRows.data());
    HDC mem = CreateCompatibleDC(fDC);
    HBITMAP color = CreateCompatibleBitmap(fDC, 32, 32);
    HGDIOBJ old = SelectObject(mem, color);
    RECT q2{16, 0, 32, 16}, q3{0, 16, 16, 32};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(mem, &q2, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(mem, &q3, red);
    // The colour bitmap is taken out of the memory context before it is handed over to make the
    // icon.
    SelectObject(mem, old);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(nullptr, icon);
    DrawIcon(fDC, 8, 8, icon);
    // Each quadrant is (destination AND mask) XOR colour. Top left keeps the grey; top right is
    // XORed with white and gives 215, 175, 135; bottom left is cleared and then XORed with red;
    // bottom right is cleared and stays black.
    EXPECT_EQ(RGB(40, 80, 120), GetPixel(fDC, 8 + 4, 8 + 4));
    EXPECT_EQ(RGB(255 - 40, 255 - 80, 255 - 120), GetPixel(fDC, 8 + 20, 8 + 4));
    EXPECT_EQ(kRed, GetPixel(fDC, 8 + 4, 8 + 20));
    EXPECT_EQ(kBlack, GetPixel(fDC, 8 + 20, 8 + 20));
    EXPECT_EQ(RGB(40, 80, 120), GetPixel(fDC, 40, 8 + 20)); // outside the icon
    EXPECT_TRUE(DestroyIcon(icon));
    // CreateIconIndirect copies the bitmaps, so mask and color still belong to the test and are
    // deleted separately from the icon.
    DeleteObject(mask);
    DeleteObject(color);
    DeleteObject(red);
    DeleteObject(grey);
    DeleteDC(mem);
}

// Clipping, regions, flood fill, scrolling -----------------------------------------------------

TEST_F(Canvas64, ClipRingPaintsOnlyBetweenTheRectanglesUntilRestored) {
    int saved = SaveDC(fDC);
    EXPECT_EQ(1, saved);
    IntersectClipRect(fDC, 8, 8, 56, 56);
    // Cutting a hole into the 8 to 56 square leaves a ring, which no single rectangle describes,
    // so the answer is COMPLEXREGION.
    EXPECT_EQ(COMPLEXREGION, ExcludeClipRect(fDC, 24, 24, 40, 40));
    RECT all{0, 0, 64, 64};
    FillRect(fDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool ring = x >= 8 && x < 56 && y >= 8 && y < 56 && !(x >= 24 && x < 40 && y >= 24 && y < 40);
            // GetPixel answers CLR_INVALID for points outside the clipping region. The fill cannot
            // have reached them, so they are counted as white.
            ASSERT_EQ(ring ? kBlack : kWhite,
                      GetPixel(fDC, x, y) == CLR_INVALID ? kWhite : GetPixel(fDC, x, y))
                << x << "," << y;
        }
    RECT box;
    EXPECT_EQ(COMPLEXREGION, GetClipBox(fDC, &box));
    EXPECT_EQ(8, box.left);
    EXPECT_EQ(56, box.bottom);
    ASSERT_TRUE(RestoreDC(fDC, -1));
    EXPECT_EQ(SIMPLEREGION, GetClipBox(fDC, &box));
    EXPECT_EQ(64, box.right);
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    // A result of 0 means that the context has no application clipping region at all, not that it
    // has an empty one. The fill that follows confirms it by reaching (0, 0).
    EXPECT_EQ(0, GetClipRgn(fDC, r));
    FillRect(fDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(kBlack, GetPixel(fDC, 0, 0));
    DeleteObject(r);
}

TEST(GdiRegion, CombineGivesTheBooleanAreas) {
    HRGN a = CreateRectRgn(0, 0, 20, 20), b = CreateRectRgn(10, 10, 30, 30), out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, type;
        int area;
        POINT in, out;
    };
    // Both squares have an area of 400 and overlap in 10 * 10 = 100. That gives 100 for AND, 400 +
    // 400 - 100 = 700 for OR, 600 for XOR and 300 for the difference. The last two columns are a
    // point inside and a point outside the result.
    const Case kCases[] = {{RGN_AND, SIMPLEREGION, 100, {15, 15}, {5, 5}},
                           {RGN_OR, COMPLEXREGION, 700, {25, 25}, {25, 5}},
                           {RGN_XOR, COMPLEXREGION, 600, {5, 5}, {15, 15}},
                           {RGN_DIFF, COMPLEXREGION, 300, {5, 15}, {15, 15}},
                           {RGN_COPY, SIMPLEREGION, 400, {0, 0}, {20, 20}}};
    for (const Case& c : kCases) {
        // CombineRgn replaces whatever out held, so one region serves every case.
        EXPECT_EQ(c.type, CombineRgn(out, a, b, c.mode)) << c.mode;
        int area = 0;
        // The squares span 0 to 29, so scanning from -1 to 31 also notices a result that spills
        // over an edge.
        for (int y = -1; y < 32; ++y)
            for (int x = -1; x < 32; ++x) area += PtInRegion(out, x, y) ? 1 : 0;
        EXPECT_EQ(c.area, area) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.out.x, c.out.y)) << c.mode;
    }
    // The same area built two ways is equal.
    HRGN left = CreateRectRgn(0, 0, 10, 10), right = CreateRectRgn(10, 0, 20, 10),
         whole = CreateRectRgn(0, 0, 20, 10);
    // The two halves share the edge x = 10 and must merge into one rectangle. A region kept as two
    // pieces would fail the comparison with whole and the SIMPLEREGION answer below.
    CombineRgn(out, left, right, RGN_OR);
    EXPECT_TRUE(EqualRgn(out, whole));
    EXPECT_EQ(SIMPLEREGION, OffsetRgn(out, 5, 5));
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(25, box.right);
    EXPECT_FALSE(EqualRgn(out, whole));
    for (HRGN r : {a, b, out, left, right, whole}) EXPECT_TRUE(DeleteObject(r));
}

TEST_F(Canvas64, FloodFillSurfaceFillsOnlyTheFourConnectedArea) {
    // A black frame whose bottom-right corner pixel is white: inside, it touches (18,18) only
    // diagonally, so a 4-connected fill must not leak through it to the outside.
    SelectObject(fDC, GetStockObject(NULL_BRUSH));
    Rectangle(fDC, 10, 10, 20, 20);
    SetPixel(fDC, 19, 19, kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(fDC, red);
    // A surface fill spreads over pixels that have the given colour, so it needs white at the
    // start point. The later call starts on the black frame at (10, 10) and therefore answers
    // FALSE.
    ASSERT_TRUE(ExtFloodFill(fDC, 15, 15, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(kRed, GetPixel(fDC, 11, 11));
    EXPECT_EQ(kRed, GetPixel(fDC, 18, 18));
    EXPECT_EQ(kBlack, GetPixel(fDC, 10, 15));
    EXPECT_EQ(kWhite, GetPixel(fDC, 19, 19));
    EXPECT_EQ(kWhite, GetPixel(fDC, 25, 25));
    EXPECT_FALSE(ExtFloodFill(fDC, 10, 10, kWhite, FLOODFILLSURFACE)); // not the surface colour
    SelectObject(fDC, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(Canvas64, FloodFillBorderStopsAtTheBorderColour) {
    SelectObject(fDC, GetStockObject(NULL_BRUSH));
    Ellipse(fDC, 10, 10, 40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(fDC, red);
    // FloodFill works the other way round from a surface fill: it spreads over any colour until it
    // meets the given one, here the black outline of the ellipse.
    ASSERT_TRUE(FloodFill(fDC, 25, 25, kBlack));
    EXPECT_EQ(kRed, GetPixel(fDC, 25, 12));
    EXPECT_EQ(kWhite, GetPixel(fDC, 5, 5));
    SelectObject(fDC, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(Canvas64, ScrollDCMovesPixelsAndAnswersTheUncoveredStrip) {
    // Pixel (y, y) gets red value y, so each one identifies the row it came from. After scrolling
    // down by 10, the pixel from (y - 10, y - 10) must be found at (y - 10, y).
    for (int y = 0; y < 64; ++y) SetPixel(fDC, y % 64, y, RGB(y, 0, 0));
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT updateRect;
    ASSERT_TRUE(ScrollDC(fDC, 0, 10, nullptr, nullptr, update, &updateRect));
    for (int y = 10; y < 64; ++y) EXPECT_EQ(RGB(y - 10, 0, 0), GetPixel(fDC, y - 10, y)) << y;
    EXPECT_EQ(0, updateRect.left);
    EXPECT_EQ(0, updateRect.top);
    EXPECT_EQ(64, updateRect.right);
    EXPECT_EQ(10, updateRect.bottom);
    // Moving everything down by 10 uncovers the top ten rows across the full width. The region and
    // the rectangle must both describe that strip.
    HRGN strip = CreateRectRgn(0, 0, 64, 10);
    EXPECT_TRUE(EqualRgn(update, strip));
    DeleteObject(update);
    DeleteObject(strip);
}

// The uncovered area comes back in client coordinates, not in the context's logical ones.
TEST_F(Canvas64, ScrollDCAnswersTheUncoveredStripInClientCoordinates) {
    POINT oldWindow, oldViewport;
    // With these origins the strip's logical coordinates would be 97 to 161 across and 50 to 60
    // down, since logical is device minus viewport origin plus window origin. An answer in logical
    // units would thus differ from the expected 0, 0, 64, 10.
    SetWindowOrgEx(fDC, 100, 50, &oldWindow);
    SetViewportOrgEx(fDC, 3, 0, &oldViewport);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT updateRect;
    ASSERT_TRUE(ScrollDC(fDC, 0, 10, nullptr, nullptr, update, &updateRect));
    EXPECT_EQ(0, updateRect.left);
    EXPECT_EQ(0, updateRect.top);
    EXPECT_EQ(64, updateRect.right);
    EXPECT_EQ(10, updateRect.bottom);
    HRGN strip = CreateRectRgn(0, 0, 64, 10);
    EXPECT_TRUE(EqualRgn(update, strip));
    DeleteObject(update);
    DeleteObject(strip);
    SetViewportOrgEx(fDC, oldViewport.x, oldViewport.y, nullptr);
    SetWindowOrgEx(fDC, oldWindow.x, oldWindow.y, nullptr);
}

// Objects ------------------------------------------------------------------------------------

TEST_F(Canvas64, DeleteObjectIsRefusedWhileSelected) {
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(fDC, pen);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(fBitmap));
    SelectObject(fDC, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)); // gone
    // Deleting a stock object reports success but has no effect, which the type query on the next
    // line confirms.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(OBJ_PEN, GetObjectType(GetStockObject(BLACK_PEN)));
}

TEST(Gdi, GetObjectDescribesPensBrushesAndBitmaps) {
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp;
    ASSERT_EQ(int(sizeof(lp)), GetObject(pen, sizeof(lp), &lp));
    EXPECT_EQ(UINT(PS_DASH), lp.lopnStyle);
    EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kRed);
    LOGBRUSH lb;
    ASSERT_EQ(int(sizeof(lb)), GetObject(hatch, sizeof(lb), &lb));
    EXPECT_EQ(BS_HATCHED, lb.lbStyle);
    EXPECT_EQ(uintptr_t(HS_DIAGCROSS), lb.lbHatch);
    HBITMAP bm = CreateBitmap(17, 3, 1, 1, nullptr);
    BITMAP b;
    ASSERT_EQ(int(sizeof(b)), GetObject(bm, sizeof(b), &b));
    EXPECT_EQ(17, b.bmWidth);
    // Seventeen pixels at one bit each need 3 bytes, and rows are rounded up to a whole WORD,
    // giving 4.
    EXPECT_EQ(4, b.bmWidthBytes);
    DeleteObject(pen);
    DeleteObject(hatch);
    DeleteObject(bm);
}

TEST_F(Canvas64, HatchBrushDrawsItsLinesInTheBrushColour) {
    HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, kRed);
    // Between its lines a hatch brush paints the background colour, as the default background mode
    // is opaque. The horizontal line lies in row 7 of the 8-row pattern, so row 6 is blue.
    SetBkColor(fDC, kBlue);
    RECT r{0, 0, 16, 16};
    FillRect(fDC, &r, h);
    EXPECT_EQ(kRed, GetPixel(fDC, 3, 7));
    EXPECT_EQ(kBlue, GetPixel(fDC, 3, 6));
    DeleteObject(h);
}

// DIBs ---------------------------------------------------------------------------------------

/// A DIB with its header, table and bits, and a reference decoder.
struct TestDib {
    std::vector<uint8_t> bytes; ///< header, table, bits
    int width, height, bpp;
    bool topDown, palIndices;
    std::vector<PALETTEENTRY> palette;
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
    // Up to 8 bits per pixel there are 2^bpp entries, of 2 bytes for palette indices or 4 for
    // RGBQUADs; deeper formats have no table. One bit with colours takes 8 bytes, and eight bits
    // with indices takes 512.
    size_t TableBytes() const { return bpp > 8 ? 0 : (palIndices ? 2 : 4) * (size_t(1) << bpp); }
    uint8_t* Bits() { return bytes.data() + 40 + TableBytes(); }
    // Rows are padded to a multiple of 4 bytes. At width 21, one bit per pixel gives (21 + 31) /
    // 32 * 4 = 4 bytes, and 24 bits gives (504 + 31) / 32 * 4 = 64.
    int Stride() const { return (width * bpp + 31) / 32 * 4; }

    // The buffer is sized from TableBytes and Stride, which read the members set in the
    // initialiser list. It must have its final size before anything is written, as Bits and Info
    // point into it.
    TestDib(int w, int h, int b, bool td, bool pal)
        : width(w), height(h), bpp(b), topDown(td), palIndices(pal) {
        bytes.resize(40 + TableBytes() + size_t(Stride()) * h);
        BITMAPINFOHEADER hdr{40, w, td ? -h : h, 1, WORD(b), BI_RGB, 0, 0, 0, 0, 0};
        std::memcpy(bytes.data(), &hdr, 40);
        // The contents come from a fixed generator seeded by depth and row order, so a failing
        // pixel fails again with the same values on the next run.
        uint32_t seed = 12345u + b * 7 + (td ? 1 : 0);
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
        int entries = b > 8 ? 0 : 1 << b;
        for (int i = 0; i < entries; ++i) {
            if (pal) {
                // The indices cycle through 0, 3, 1, 4, 2, which keeps them within the five
                // palette entries. They are out of order, so a decoder that used pixel values
                // directly as palette entries would give wrong colours.
                WORD idx = WORD((i * 3) % 5);
                std::memcpy(bytes.data() + 40 + 2 * i, &idx, 2);
            } else {
                RGBQUAD q{BYTE(next()), BYTE(next()), BYTE(next()), 0};
                std::memcpy(bytes.data() + 40 + 4 * i, &q, 4);
            }
        }
        for (size_t i = 0; i < size_t(Stride()) * h; ++i) Bits()[i] = BYTE(next());
        palette = {{10, 20, 30, 0}, {200, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 200, 0}, {90, 90, 90, 0}};
    }
    /// The colour of pixel (x, y), y from the image's top.
    COLORREF Reference(int x, int y) {
        // A bottom-up DIB stores its lowest row first. With height 13, the top row y = 0 is memory
        // row 12.
        int memRow = topDown ? y : height - 1 - y;
        const uint8_t* row = Bits() + size_t(memRow) * Stride();
        uint32_t v;
        switch (bpp) {
        case 1:
            // The leftmost pixel of a byte is its highest bit; with 4 bits per pixel, likewise, an
            // even x takes the high half of the byte.
            v = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            break;
        case 8:
            v = row[x];
            break;
        case 24:
            // Colours are stored blue first, both here and in the RGBQUAD table, so the bytes are
            // read in reverse to form a COLORREF.
            return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        default:
            return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        }
        if (palIndices) {
            WORD idx;
            std::memcpy(&idx, bytes.data() + 40 + 2 * v, 2);
            const PALETTEENTRY& e = palette[idx];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        const uint8_t* q = bytes.data() + 40 + 4 * v;
        return RGB(q[2], q[1], q[0]);
    }
};

// Builds the variable-length LOGPALETTE in a byte buffer: 4 bytes of version and count, then 4
// bytes per entry. The caller owns the palette returned.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
    std::vector<uint8_t> block(4 + 4 * entries.size());
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(entries.size());
    std::memcpy(lp->palPalEntry, entries.data(), 4 * entries.size());
    return CreatePalette(lp);
}

TEST_F(Canvas64, StretchDIBitsAtOneToOneMatchesAReferenceDecoderAndReadsBack) {
    struct Case {
        int bpp;
        bool topDown, palIndices;
    };
    // The cases cover both row orders at every depth and both kinds of table at each depth that
    // has one.
    const Case kCases[] = {{1, false, false},  {1, true, true},  {4, false, false},  {4, true, true},
                           {8, false, true},   {8, true, false}, {24, false, false}, {24, true, false},
                           {32, false, false}, {32, true, false}};
    for (const Case& c : kCases) {
        TestDib dib(21, 13, c.bpp, c.topDown, c.palIndices);
        HPALETTE pal = MakePalette(dib.palette);
        // The DIB's palette indices are looked up in the context's palette, so it has to be
        // selected before the draw. The previous one is kept to be put back before pal is deleted.
        HPALETTE oldPal = SelectPalette(fDC, pal, FALSE);
        RealizePalette(fDC);
        ASSERT_EQ(13, StretchDIBits(fDC, 5, 7, 21, 13, 0, 0, 21, 13, dib.Bits(), dib.Info(),
                                    c.palIndices ? DIB_PAL_COLORS : DIB_RGB_COLORS, SRCCOPY));
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x)
                ASSERT_EQ(dib.Reference(x, y), GetPixel(fDC, 5 + x, 7 + y))
                    << c.bpp << " bits, top-down " << c.topDown << " at " << x << "," << y;
        // Read back as a top-down 32-bit DIB.
        SelectPalette(fDC, oldPal, FALSE);
        BITMAPINFO bi{};
        bi.bmiHeader = {40, 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<uint32_t> out(64 * 64);
        SelectObject(fDC, fOld); // GetDIBits wants the bitmap out of the context
        ASSERT_EQ(64, GetDIBits(fDC, fBitmap, 0, 64, out.data(), &bi, DIB_RGB_COLORS));
        SelectObject(fDC, fBitmap);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x) {
                COLORREF ref = dib.Reference(x, y);
                // A 32-bit DIB pixel has red in bits 16 to 23, the reverse of a COLORREF, so the
                // reference colour is rearranged. The comparison masks off the top byte, which
                // carries no colour.
                uint32_t expected = (uint32_t(GetRValue(ref)) << 16) | (GetGValue(ref) << 8) | GetBValue(ref);
                ASSERT_EQ(expected, out[size_t(7 + y) * 64 + 5 + x] & 0xFFFFFF) << c.bpp;
            }
        DeleteObject(pal);
    }
}

TEST_F(Canvas64, StretchDIBitsCountsTheSourceRowOfABottomUpDibFromItsBottom) {
    TestDib dib(8, 8, 24, false, false);
    // Two rows are taken, starting with source row 1. The picture stays upright, so the higher of
    // them, row 5 from the top, lands in destination row 0.
    StretchDIBits(fDC, 0, 0, 8, 2, 0, 1, 8, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    // Rows 1 and 2 from the bottom are rows 6 and 5 from the top.
    EXPECT_EQ(dib.Reference(3, 5), GetPixel(fDC, 3, 0));
    EXPECT_EQ(dib.Reference(3, 6), GetPixel(fDC, 3, 1));
}

TEST_F(Canvas64, StretchDIBitsScalesByPixelCentres) {
    TestDib dib(2, 2, 24, true, false);
    // Each source pixel covers four destination pixels. The centre of column 3 maps to 3.5 * 2 / 8
    // = 0.875, source column 0, and that of column 4 to 1.125, source column 1.
    StretchDIBits(fDC, 0, 0, 8, 8, 0, 0, 2, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(dib.Reference(0, 0), GetPixel(fDC, 3, 3));
    EXPECT_EQ(dib.Reference(1, 0), GetPixel(fDC, 4, 3));
    EXPECT_EQ(dib.Reference(1, 1), GetPixel(fDC, 7, 7));
}

TEST(GdiDib, DibContextStoresTheNearestTableEntry) {
    struct Packed {
        BITMAPINFOHEADER h;
        RGBQUAD table[4];
        uint8_t bits[4 * 4];
    } dib{};
    // The second last field gives the number of colours in use, 4. The table therefore has four
    // entries instead of 256, and the bits begin right after them.
    dib.h = {40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
    dib.table[0] = {0, 0, 0, 0};
    dib.table[1] = {0, 0, 255, 0}; // red
    dib.table[2] = {0, 255, 0, 0}; // green
    dib.table[3] = {255, 255, 255, 0};
    // The context draws straight into dib, whose bytes are inspected below, so dib has to outlive
    // it.
    HDC dc = CreateDC("DIB", nullptr, nullptr, &dib);
    ASSERT_NE(nullptr, dc);
    HBRUSH brush = CreateSolidBrush(RGB(230, 40, 20));
    RECT r{0, 0, 4, 1}; // the top row is the last in memory
    FillRect(dc, &r, brush);
    // A row is 4 bytes and the DIB is bottom-up, so the top row starts at byte 12. It receives
    // index 1, because red is the table entry nearest to RGB(230, 40, 20); the bottom row at byte
    // 0 is untouched.
    EXPECT_EQ(1, dib.bits[12]);
    EXPECT_EQ(0, dib.bits[0]);
    // SetPixel answers the colour actually stored, which is white, the nearest table entry, and
    // not the one asked for. Row 3 is the bottom row and hence byte 0.
    EXPECT_EQ(RGB(255, 255, 255), SetPixel(dc, 0, 3, RGB(200, 210, 220)));
    EXPECT_EQ(3, dib.bits[0]);
    DeleteDC(dc);
    DeleteObject(brush);
}

TEST(GdiWindowContext, SetDIBitsWritesAtTheBitmapsTopLeftWhereverTheWindowLies) {
    winapi::InitScreen(320, 240);
    winapi::ResetWindowManager();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = "GdiWindowContext";
    RegisterClass(&windowClass);
    // The window lies at (50, 40), so its context has an origin away from the screen's corner.
    // That offset must not shift the pixels written into the new bitmap, which is smaller than the
    // offset itself.
    HWND window = CreateWindowEx(0, "GdiWindowContext", "", WS_POPUP | WS_VISIBLE, 50, 40, 100, 80, nullptr, nullptr,
                                 GetModuleHandle(nullptr), nullptr);
    HDC dc = GetDC(window);
    TestDib dib(10, 6, 1, false, false);
    HBITMAP bm = CreateDIBitmap(dc, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    ASSERT_NE(nullptr, bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(dib.Reference(x, y), GetPixel(mem, x, y)) << x << "," << y;
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    // Windows and the screen size are shared by the process, so both are reset for the tests that
    // follow.
    winapi::ResetWindowManager();
    winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
}

TEST_F(Canvas64, CreateDIBitmapAndSetDIBitsToDeviceDrawTheSamePixels) {
    TestDib dib(10, 6, 8, false, false);
    HBITMAP bm =
        CreateDIBitmap(fDC, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    ASSERT_NE(nullptr, bm);
    HDC mem = CreateCompatibleDC(fDC);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(fDC, 0, 0, 10, 6, mem, 0, 0, SRCCOPY);
    // The second route skips the bitmap and draws all six scan lines directly, beside the first
    // result. Both copies are compared with the reference decoder instead of with each other, so a
    // shared error would show too.
    SetDIBitsToDevice(fDC, 20, 0, 10, 6, 0, 0, 0, 6, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(dib.Reference(x, y), GetPixel(fDC, x, y));
            EXPECT_EQ(dib.Reference(x, y), GetPixel(fDC, 20 + x, y));
        }
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

TEST_F(Canvas64, StretchBltMirrorsWithANegativeWidth) {
    for (int x = 0; x < 4; ++x) SetPixel(fDC, x, 0, RGB(x * 50, 0, 0));
    // The source starts at column 3 and runs left, so columns 10 to 13 receive red values 150,
    // 100, 50 and 0. Source and destination do not overlap, so the copy cannot read its own
    // output.
    StretchBlt(fDC, 10, 0, 4, 1, fDC, 3, 0, -4, 1, SRCCOPY);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(RGB((3 - x) * 50, 0, 0), GetPixel(fDC, 10 + x, 0)) << x;
}

// A picture of the primitives, kept as a golden image.
TEST(GdiGolden, PrimitivesMatchTheGoldenImage) {
    // The screen is made exactly as large as the area that is compared with the stored image.
    winapi::InitScreen(160, 120);
    HDC dc = GetDC(nullptr);
    RECT all{0, 0, 160, 120};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 160));
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 120, 0));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    Rectangle(dc, 4, 4, 40, 30);
    RoundRect(dc, 46, 4, 90, 30, 12, 12);
    Ellipse(dc, 96, 4, 150, 40);
    HGDIOBJ oldPen = SelectObject(dc, wide);
    POINT zig[] = {{6, 50}, {30, 70}, {50, 50}, {70, 75}};
    Polyline(dc, zig, 4);
    // The arc runs counterclockwise, the default direction, from the right side of its box at
    // (130, 70) to the left side at (80, 70), so the upper half of the circle is drawn.
    Arc(dc, 80, 45, 130, 95, 130, 70, 80, 70);
    SelectObject(dc, dash);
    MoveToEx(dc, 4, 100, nullptr);
    LineTo(dc, 150, 110);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    POINT tri[] = {{10, 80}, {40, 115}, {60, 85}};
    Polygon(dc, tri, 3);
    // Putting back the original pen and brush leaves the three created objects unselected, so they
    // can be deleted further down.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
        std::string(TESSERA_GDI_GOLDEN_DIR) + "/GdiPrimitives.png", {0, 0, 160, 120}));
    ReleaseDC(nullptr, dc);
    DeleteObject(hatch);
    DeleteObject(wide);
    DeleteObject(dash);
    winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
}

TEST(Gdi, ScreenContextMarksWhatItDraws) {
    winapi::InitScreen(100, 80);
    // Discards what was marked as drawn so far, so that the fill below is the one rectangle
    // reported.
    winapi::FlushScreen();
    HDC dc = GetDC(nullptr);
    RECT r{10, 20, 30, 25};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    winapi::ScreenRect drawn[4];
    ASSERT_EQ(1u, winapi::DrawnRects(drawn, 4));
    // The extra parentheses keep the preprocessor from splitting the braced values at their commas
    // into separate macro arguments.
    EXPECT_EQ((winapi::ScreenRect{10, 20, 30, 25}), drawn[0]);
    EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSX));
    EXPECT_EQ(32, GetDeviceCaps(dc, BITSPIXEL));
    EXPECT_EQ(0, GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    ReleaseDC(nullptr, dc);
    winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
}

} // namespace

}  // namespace GdiTestFile
