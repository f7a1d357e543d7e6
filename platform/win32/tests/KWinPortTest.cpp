// The GDI drawing port on memory contexts and the stand-in's test screens: the pen cache, the
// dithered fills on an 8-bit palette screen, frames, clipping, text, pixels, arcs, the screen
// port, the user-interface fonts and the device iterator.
#include "platform/win32/KWinPort.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPolygon.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace KWinPortTestFile {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns radians into 16.16 fixed point, rounded to nearest: kPi / 2 gives 102943.7, hence 102944.
// lround treats both signs alike, so Fixed(-x) equals -Fixed(x).
int32_t Fixed(double radians) {
    return int32_t(std::lround(radians * 65536.0));
}

/// A white 32-bit memory context of the given size.
class MemoryContext {
public:
    // The members are initialised in the order they are declared, which this list relies on: fOld
    // comes from selecting fBitmap into fDC, so both must exist by then.
    MemoryContext(int width, int height)
        : fWidth(width), fHeight(height), fDC(CreateCompatibleDC(nullptr)),
          fBitmap(CreateBitmap(width, height, 1, 32, nullptr)), fOld(SelectObject(fDC, fBitmap)) {
        // A bitmap made without initial bits has undefined contents, and InkBounds counts whatever
        // is not white, so the surface is painted first. FillRect leaves out the right and bottom
        // edges, so {0, 0, width, height} covers it exactly.
        RECT all{0, 0, width, height};
        FillRect(fDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // in before DeleteObject.
    ~MemoryContext() {
        SelectObject(fDC, fOld);
        DeleteObject(fBitmap);
        DeleteDC(fDC);
    }
    // The destructor frees the handles, so a copy would free them a second time.
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;

    HDC Get() const { return fDC; }
    /// The pixels as 0x00RRGGBB, rows top down (read at the device origin).
    winapi::testing::Image Capture() const {
        POINT origin{};
        // GetPixel takes logical coordinates. A port that has moved the origin would shift the
        // reading, so the origin is set to zero here and the saved one put back after the loops.
        SetViewportOrgEx(fDC, 0, 0, &origin);
        winapi::testing::Image image{fWidth, fHeight, {}};
        for (int y = 0; y < fHeight; ++y)
            for (int x = 0; x < fWidth; ++x) {
                const COLORREF c = GetPixel(fDC, x, y);
                // A COLORREF keeps red in its lowest byte, while the image wants it in the
                // highest: pure red 0x0000FF is stored as 0xFF0000.
                image.pixels.push_back((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
            }
        SetViewportOrgEx(fDC, origin.x, origin.y, nullptr);
        return image;
    }

private:
    int fWidth, fHeight;
    HDC fDC;
    HBITMAP fBitmap;
    // The bitmap the context held at first, kept for the destructor to select again.
    HGDIOBJ fOld;
};

/// The bounds of the pixels that are not white; empty when there are none.
RECT InkBounds(const winapi::testing::Image& image) {
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // lie one past the ink: a single pixel at (3, 4) gives {3, 4, 4, 5}.
    RECT box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) != 0xFFFFFF) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    // Ink at x makes right at least 1, so a negative value means that no pixel was found.
    if (box.right < 0) return {};
    return box;
}

/// The platform utilities and the port layer, on a screen of the given depth.
class PortScene : public ::testing::Test {
protected:
    // The depth is chosen after the reset and before the palette manager and the graphics
    // resources start, so that both start on the screen under test.
    explicit PortScene(winapi::ScreenDepth depth = winapi::ScreenDepth::TrueColor) {
        wintest::ResetPlatform();
        winapi::SetScreenDepth(depth);
        InitPaletteManager();
        InitGraphicsResources();
    }
    // Shuts down in the reverse order of the start and puts true colour back, so that a palette
    // test does not leave its 8-bit screen to the next one. A test that frees the graphics
    // resources itself has to start them again before it ends.
    ~PortScene() override {
        FreeGraphicsResources();
        FreePaletteManager();
        wintest::ResetPlatform();
        winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
    }

    winapi::testing::VirtualClockScope clock{100000};
};

using KWinPortTest = PortScene;

// The same scene on an 8-bit palette screen; tests in this suite cover what depends on the
// screen's depth.
class KWinPortPaletteTest : public PortScene {
protected:
    KWinPortPaletteTest() : PortScene(winapi::ScreenDepth::Palette8) {}
};

// Pens -------------------------------------------------------------------------------------------

TEST_F(KWinPortTest, PensDifferingOnlyInTheLowBytesShareOneCachedPen) {
    MemoryContext memory(8, 8);
    KWinPort port(memory.Get());
    // Counts are compared with this starting value, so the test does not depend on the cache being
    // empty.
    const int32_t before = CountCachedPens();
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0x1234, 0x5678, 0x9ABC);
    // Mode and low bytes differ from the call above, but the cache key holds neither: 0x1234 and
    // 0x12FF both become 0x1200.
    port.SetPen(kPenModeInvert, kPenSolid, 1, 0x12FF, 0x5600, 0x9A01);
    EXPECT_EQ(before + 1, CountCachedPens());
    // Entries are numbered from 1, so the count itself is the index of the newest one.
    const KPenCacheEntry* entry = GetCachedPen(CountCachedPens());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0x1200, entry->red);
    EXPECT_EQ(0x5600, entry->green);
    EXPECT_EQ(0x9A00, entry->blue);
    // Another high byte, style or width is another pen.
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0x1334, 0x5678, 0x9ABC);
    // Each of these three calls changes one part of the key, high byte of red (0x13), style or
    // width, which adds three pens to the one above.
    port.SetPen(kPenModeCopy, kPenDotted, 1, 0x1234, 0x5678, 0x9ABC);
    port.SetPen(kPenModeCopy, kPenSolid, 3, 0x1234, 0x5678, 0x9ABC);
    EXPECT_EQ(before + 4, CountCachedPens());
}

TEST_F(KWinPortTest, WidthZeroMakesAPenOfWidthOneCachedUnderZero) {
    MemoryContext memory(8, 8);
    KWinPort port(memory.Get());
    const int32_t before = CountCachedPens();
    port.SetPen(kPenModeCopy, kPenSolid, 0, 0xFF00, 0, 0);
    ASSERT_EQ(before + 1, CountCachedPens());
    const KPenCacheEntry* entry = GetCachedPen(CountCachedPens());
    // The entry keeps the width that was asked for, not the width of the GDI pen. Were 1 stored
    // here, a later request for 0 would miss this entry and make another pen.
    EXPECT_EQ(0, entry->width);
    LOGPEN pen{};
    ASSERT_NE(0, GetObject(entry->pen, sizeof pen, &pen));
    EXPECT_EQ(1, pen.lopnWidth.x);
    EXPECT_EQ(UINT(PS_SOLID), pen.lopnStyle);
    // Width 1 is another request; width 0 again finds its pen.
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0xFF00, 0, 0);
    // Two entries in total, one under 0 and one under 1, although both pens are one pixel wide.
    port.SetPen(kPenModeCopy, kPenSolid, 0, 0xFF00, 0, 0);
    EXPECT_EQ(before + 2, CountCachedPens());
}

TEST_F(KWinPortTest, PenStylesAndModesOutsideTheirRangesRaiseMinusOne) {
    MemoryContext memory(8, 8);
    KWinPort port(memory.Get());
    // The port has a context here, so style and mode are checked: style 3 and mode 5 both raise
    // failure -1.
    EXPECT_FAILURE(port.SetPen(kPenModeCopy, 3, 1, 0, 0, 0), -1);
    EXPECT_FAILURE(port.SetPen(5, kPenSolid, 1, 0, 0, 0), -1);
    // Without a context only the state is kept.
    KWinPort none;
    // Style 7 would fail on a port with a context. Code that sets a pen early therefore gets no
    // warning about a bad style from this call.
    EXPECT_NO_FAILURE(none.SetPen(kPenModeCopy, 7, 2, 0, 0, 0));
}

TEST_F(KWinPortTest, WideSolidPensDrawInsideTheFrame) {
    MemoryContext memory(20, 20);
    KWinPort port(memory.Get());
    port.SetPen(kPenModeCopy, kPenSolid, 2, 0, 0, 0);
    LOGPEN pen{};
    GetObject(GetCachedPen(CountCachedPens())->pen, sizeof pen, &pen);
    // PS_INSIDEFRAME makes GDI shrink the outline so that a thick pen stays within the bounding
    // rectangle. A plain solid pen is centred on the edge and would put ink outside 5 to 15.
    EXPECT_EQ(UINT(PS_INSIDEFRAME), pen.lopnStyle);
    port.FrameRect({5, 5, 15, 15});
    const RECT ink = InkBounds(memory.Capture());
    EXPECT_EQ(5, ink.left);
    EXPECT_EQ(5, ink.top);
    EXPECT_EQ(15, ink.right);
    EXPECT_EQ(15, ink.bottom);
}

// Frames, fills and clipping ---------------------------------------------------------------------

TEST_F(KWinPortTest, FrameRectWithADottedPenOfWidthOneIsTheFocusRectangle) {
    struct Case {
        int16_t width;
        bool restoredByASecondFrame;
    };
    // A focus rectangle is drawn by inverting, so a second one at the same place removes the
    // first. A pen of width 2 just paints red again and the picture stays.
    const Case kCases[] = {{1, true}, {2, false}};
    for (const Case& c : kCases) {
        MemoryContext memory(30, 30);
        KWinPort port(memory.Get());
        const auto blank = memory.Capture();
        port.SetPen(kPenModeCopy, kPenDotted, c.width, 0xFFFF, 0, 0);
        port.FrameRect({5, 5, 25, 25});
        const auto once = memory.Capture();
        EXPECT_FALSE(winapi::testing::ImagesEqual(once, blank)) << c.width;
        if (c.width == 2) {
            // An outline drawn with the pen: wider than 1, so solid red, two pixels deep.
            for (int i = 6; i < 24; ++i) {
                EXPECT_EQ(0xFF0000u, once.At(i, 5)) << i;
                EXPECT_EQ(0xFF0000u, once.At(5, i)) << i;
            }
            // Column 15 crosses the top edge at row 5. Rows 2 to 8 are counted, so ink that
            // spilled above the rectangle would show up in the sum too.
            int deep = 0;
            for (int y = 2; y < 9; ++y) deep += once.At(15, y) == 0xFF0000u;
            EXPECT_EQ(2, deep);
        }
        port.FrameRect({5, 5, 25, 25});
        EXPECT_EQ(c.restoredByASecondFrame, bool(winapi::testing::ImagesEqual(memory.Capture(), blank))) << c.width;
    }
}

TEST_F(KWinPortTest, GetClipRectAnswersTheWideRectangleForAnEmptyClip) {
    MemoryContext memory(40, 40);
    KWinPort port(memory.Get());
    port.ClipRect({10, 5, 20, 30});
    Rect16 clip{};
    port.GetClipRect(clip);
    EXPECT_EQ((Rect16{10, 5, 20, 30}), clip);
    // This removes the whole surface from the clip, which leaves an empty region.
    port.ExcludeClipRect({0, 0, 40, 40});
    port.GetClipRect(clip);
    // The answer for an empty clip is a practically unlimited rectangle, so a caller cannot
    // conclude from it that drawing will show.
    EXPECT_EQ((Rect16{-32767, -32767, 32767, 32767}), clip);
}

TEST_F(KWinPortTest, PaintRectReachesTheRightAndBottomEdgesWithTheFillPattern) {
    MemoryContext memory(20, 20);
    KWinPort port(memory.Get());
    port.SetFillPattern(0, 0, 0xFFFF, 0);
    // Rect16 lists top, left, bottom, right, while RECT starts with left. Here that means columns
    // 3 to 11 and rows 2 to 9, as the ink bounds below confirm.
    port.PaintRect({2, 3, 10, 12});
    const auto image = memory.Capture();
    // Without a pen GDI leaves out the last column and row, which the widening brings back.
    const RECT ink = InkBounds(image);
    EXPECT_EQ(3, ink.left);
    EXPECT_EQ(2, ink.top);
    EXPECT_EQ(12, ink.right);
    EXPECT_EQ(10, ink.bottom);
    // (11, 9) is the last column and row inside the rectangle, the pixel that would stay white
    // without the widening.
    EXPECT_EQ(0x00FF00u, image.At(11, 9));
}

TEST_F(KWinPortTest, FloodFillFillsTheSurfaceColourAroundThePoint) {
    MemoryContext memory(20, 20);
    KWinPort port(memory.Get());
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0, 0, 0);
    port.FrameRect({5, 5, 15, 15});
    // The fill spreads over connected pixels of the given surface colour, here white, and stops at
    // the black frame.
    EXPECT_TRUE(port.FloodFill(10, 10, kWhiteRGB, {0xFFFF, 0, 0}));
    const auto image = memory.Capture();
    EXPECT_EQ(0xFF0000u, image.At(10, 10));
    // The frame covers 5 and 14, so the inside runs from 6 to 13 and this is its bottom left
    // corner. (2, 2) lies outside and has to stay white.
    EXPECT_EQ(0xFF0000u, image.At(6, 13));
    EXPECT_EQ(0x000000u, image.At(5, 10));
    EXPECT_EQ(0xFFFFFFu, image.At(2, 2));
}

TEST_F(KWinPortTest, ColoursConvertThroughTheirHighBytes) {
    EXPECT_EQ(RGB(0x12, 0x56, 0x9A), RGBToColorRef({0x1234, 0x5678, 0x9ABC}));
    // The way back leaves the low bytes zero, so a full channel returns as 0xFF00 and a 16-bit
    // colour does not survive the round trip unless its low bytes were zero.
    EXPECT_EQ((RGBColor16{0xFF00, 0xFF00, 0xFF00}), ColorRefToRGB(RGBToColorRef(kWhiteRGB)));
    MemoryContext memory(4, 4);
    KWinPort port(memory.Get());
    // These channels have zero low bytes, so they can be compared exactly after the trip through
    // the screen format: 0x8000 becomes 0x80 and then 0x8000 again.
    port.SetPixel(1, 2, {0x8000, 0x4000, 0x2000});
    RGBColor16 color{};
    ASSERT_TRUE(port.GetPixel(color, 1, 2));
    EXPECT_EQ((RGBColor16{0x8000, 0x4000, 0x2000}), color);
}

TEST_F(KWinPortPaletteTest, FillRectRGBDithersOnlyColoursOtherThanBlackAndWhite) {
    ASSERT_TRUE(GetPaletteManager()->IsPaletteDevice());
    KWinPort& port = *GetWinScreenPort();
    port.SetFlag(1);
    struct Case {
        RGBColor16 color;
        bool dither;
        size_t colours;
    };
    // The last number is how many different colours the filled square may show. The same grey is
    // mixed from two palette colours with the flag set and is flat without it.
    const Case kCases[] = {{{0, 0, 0}, true, 1},
                           {kWhiteRGB, true, 1},
                           {{0x4000, 0x4000, 0x4000}, true, 2},
                           {{0x4000, 0x4000, 0x4000}, false, 1}};
    for (const Case& c : kCases) {
        port.SetFlag(c.dither ? 1 : 0);
        port.FillRectRGB({0, 0, 16, 16}, c.color.red, c.color.green, c.color.blue);
        const auto image = winapi::testing::CaptureScreen({0, 0, 16, 16});
        // A set drops repeated pixels, so its size is the number of distinct colours in the
        // square.
        std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
        EXPECT_EQ(c.colours, colours.size()) << c.color.red;
        if (c.color == RGBColor16{0, 0, 0}) {
            EXPECT_EQ(0x000000u, image.At(3, 3));
        }
        if (c.color == kWhiteRGB) {
            EXPECT_EQ(0xFFFFFFu, image.At(3, 3));
        }
        // The pattern repeats every 8 pixels both ways.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The square is 16 by 16, two periods each way, so x + 8 and y + 8 reach at most
                // 15 and stay inside the image.
                EXPECT_EQ(image.At(x, y), image.At(x + 8, y)) << x << "," << y;
                EXPECT_EQ(image.At(x, y), image.At(x, y + 8)) << x << "," << y;
            }
    }
}

// Text -------------------------------------------------------------------------------------------

TEST_F(KWinPortTest, DrawTextWrapsAndShowsTheAmpersandWithOptionsZero) {
    MemoryContext memory(200, 120);
    KWinPort port(memory.Get());
    TEXTMETRIC metrics{};
    GetTextMetrics(memory.Get(), &metrics);
    const int lineHeight = metrics.tmHeight;
    TString255 text("Fish & chips and more words to wrap");
    // The box is 60 pixels wide and 120 high, too narrow for the text on one line. Ink taller than
    // one line shows the wrapping, and its right edge that no line ran past the box.
    port.DrawText({0, 0, 120, 60}, text, 0, 0);
    const RECT wrapped = InkBounds(memory.Capture());
    EXPECT_GT(wrapped.bottom - wrapped.top, lineHeight) << "more than one line";
    EXPECT_LE(wrapped.right, 60);

    // "&" as typed takes its own width; with option 8 it marks the mnemonic instead.
    struct Case {
        int16_t options;
        int inkWidth;
    };
    TString255 marked("A&B");
    TString255 plain("AB");
    // The expected widths come from the port's own measuring, so they hold for whichever font is
    // selected. With option 8 the ampersand takes no room and "A&B" is as wide as "AB".
    const Case kCases[] = {{0, port.TextWidth(marked)}, {8, port.TextWidth(plain)}};
    for (const Case& c : kCases) {
        MemoryContext line(200, 40);
        KWinPort linePort(line.Get());
        linePort.DrawText({0, 0, 40, 200}, marked, 0, c.options);
        const RECT ink = InkBounds(line.Capture());
        // Ink is usually a little narrower than the measured advance width, hence the tolerance of
        // 2 pixels.
        EXPECT_NEAR(c.inkWidth, ink.right - ink.left, 2) << c.options;
    }
}

TEST_F(KWinPortTest, DrawTextWithOptionsTwoAndFourDrawsOneCentredLine) {
    MemoryContext memory(300, 100);
    KWinPort port(memory.Get());
    TEXTMETRIC metrics{};
    GetTextMetrics(memory.Get(), &metrics);
    TString255 text("Fish & chips and more words to wrap");
    // The box is again 60 wide, but now the text must not wrap. Its height of 100 puts the centre
    // line at 50.
    port.DrawText({0, 0, 100, 60}, text, 0, 2 | 4);
    const RECT ink = InkBounds(memory.Capture());
    EXPECT_LE(ink.bottom - ink.top, metrics.tmHeight);
    EXPECT_NEAR(50, (ink.top + ink.bottom) / 2, metrics.tmHeight / 2);
    // Alignment 3 is refused with failure -1, although 8 is accepted in the next test.
    EXPECT_FAILURE(port.DrawText({0, 0, 100, 60}, text, 3, 0), -1);
}

TEST_F(KWinPortTest, DrawTextTruncatesWithAlignmentBitThree) {
    MemoryContext memory(300, 40);
    KWinPort port(memory.Get());
    TString255 text("A rather long line of text");
    // Half the measured width guarantees that the text cannot fit and has to be cut.
    const int16_t width = int16_t(port.TextWidth(text) / 2);
    port.DrawText({0, 0, 40, width}, text, 8, 2);
    const RECT ink = InkBounds(memory.Capture());
    EXPECT_LE(ink.right, width);
    // The lower bound keeps an empty or nearly empty result from passing.
    EXPECT_GT(ink.right, width / 2);
}

// Pixels, arcs, lines ------------------------------------------------------------------------------

TEST_F(KWinPortTest, DrawPixelsDrawsTopDownRowsOnlyForAPositiveHeight) {
    // The fourth value in each row is padding: three pixels are drawn from rows of 16 bytes. It is
    // black, so reading it as a pixel would move the right ink edge from 5 to 6.
    const uint32_t pixels[3][4] = {{0xFF0000, 0xFF0000, 0xFF0000, 0},
                                   {0x00FF00, 0x00FF00, 0x00FF00, 0},
                                   {0x0000FF, 0x0000FF, 0x0000FF, 0}};
    struct Case {
        int16_t height;
        size_t inkRows;
    };
    // Height 2 draws just the first two of the three rows. A negative height draws nothing here;
    // it does not turn the picture upside down.
    const Case kCases[] = {{0, 0}, {-2, 0}, {2, 2}, {3, 3}};
    for (const Case& c : kCases) {
        MemoryContext memory(10, 10);
        KWinPort port(memory.Get());
        // The point gives the horizontal position first, unlike Rect16: the picture starts at
        // column 2, row 1.
        port.DrawPixels({2, 1}, pixels, 3, c.height, 16);
        const auto image = memory.Capture();
        const RECT ink = InkBounds(image);
        EXPECT_EQ(LONG(c.inkRows), ink.bottom - ink.top) << c.height;
        // Without ink the bounds are all zero and the checks below would fail, so these cases end
        // here.
        if (c.inkRows == 0) continue;
        EXPECT_EQ(2, ink.left);
        EXPECT_EQ(5, ink.right);
        EXPECT_EQ(0xFF0000u, image.At(2, 1));
        EXPECT_EQ(0x00FF00u, image.At(4, 2));
    }
}

TEST_F(KWinPortTest, ANegativeArcDrawsTheSameArcAsThePositiveSweepFromTheOtherEnd) {
    struct Case {
        int16_t origin; // logical coordinate at the device's top-left
        double start, arc;
    };
    // The origins 2000 and -3000 test that the arc's end points follow the logical origin. With
    // 2000 the rectangle spans 2010 to 2050 and still lands on device pixels 10 to 50.
    const Case kCases[] = {{0, 0, kPi / 2}, {0, kPi / 3, kPi}, {2000, 0, kPi / 2}, {-3000, kPi, kPi / 4}};
    for (const Case& c : kCases) {
        const Rect16 rect{int16_t(c.origin + 10), int16_t(c.origin + 10), int16_t(c.origin + 50),
                          int16_t(c.origin + 50)};
        MemoryContext positive(60, 60), negative(60, 60);
        KWinPort a(positive.Get()), b(negative.Get());
        a.SetOrigin(c.origin, c.origin);
        b.SetOrigin(c.origin, c.origin);
        a.FrameArc(rect, Fixed(c.start), Fixed(c.arc));
        // Start and sweep are rounded separately, so the ends may differ by one unit. For kPi / 3
        // and kPi the sweep goes from 274517 back by 205887 to 68630, while the positive arc
        // starts at 68629. The pictures must match all the same.
        b.FrameArc(rect, Fixed(c.start + c.arc), -Fixed(c.arc));
        const auto image = positive.Capture();
        EXPECT_TRUE(winapi::testing::ImagesEqual(negative.Capture(), image)) << c.origin << " " << c.start;
        // Two blank images would be equal as well, so this makes sure that an arc was drawn.
        EXPECT_NE(0, InkBounds(image).right) << c.origin;
        if (c.start == 0 && c.arc == kPi / 2) {
            // The top-right quarter wherever the rectangle lies.
            const RECT ink = InkBounds(image);
            // The centre is at 30, so the quarter lies right of and above it, with one pixel
            // allowed for the line itself.
            EXPECT_GE(ink.left, 29) << c.origin;
            EXPECT_LE(ink.bottom, 31) << c.origin;
        }
    }
}

TEST_F(KWinPortTest, LineDDACallsBackForEveryPointButTheEnd) {
    std::vector<std::pair<int, int>> points;
    KLineDDARecord record;
    // The callback reaches the vector through the record's data pointer, so the type in the cast
    // must match what data is set to below.
    record.callback = [](int16_t h, int16_t v, void* data) {
        static_cast<std::vector<std::pair<int, int>>*>(data)->emplace_back(h, v);
    };
    record.data = &points;
    KWinPort port; // needs no context
    port.LineDDA(1, 2, 4, 2, record);
    // The line runs from (1, 2) to (4, 2), and the end point is left out, so lines joined end to
    // end do not visit the shared point twice.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}}), points);
}

// Contexts and the module -------------------------------------------------------------------------

TEST_F(KWinPortTest, GetScreenPortAnswersTheSamePortWithAFreshScreenContext) {
    KWinPort* first = GetWinScreenPort();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(GetPaletteManager()->GetScreenDC(), first->GetDeviceContext());
    // An origin other than zero makes it visible that the next GetWinScreenPort call replaces the
    // context.
    first->SetOrigin(7, 9);
    KWinPort* second = GetWinScreenPort();
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetPaletteManager()->GetScreenDC(), second->GetDeviceContext());
    // The values start at -1 so that the zeros must come from GetOrigin. A caller has to set the
    // origin again after fetching the screen port, even though the port object is the same.
    int16_t h = -1, v = -1;
    second->GetOrigin(h, v);
    EXPECT_EQ(0, h) << "the new context starts at its default origin";
    EXPECT_EQ(0, v);
}

TEST_F(KWinPortTest, ANewPortDrawsNothingUntilItGetsAContext) {
    // This test owns the port, while another leaves its port to the register. A port deleted by
    // its owner must be off the register by then, or FreeGraphicsResources would delete it again.
    std::unique_ptr<KWinPort> port(NewWinPort());
    ASSERT_NE(nullptr, port);
    // A pointer that is not null shows that GetNativeContext really writes null for a port without
    // a context.
    void* context = reinterpret_cast<void*>(1);
    port->GetNativeContext(context);
    EXPECT_EQ(nullptr, context);
    // Drawing without a context has to return quietly; the same call is repeated below once a
    // context is set.
    port->FillRectRGB({0, 0, 10, 10}, 0, 0, 0);
    RGBColor16 color{};
    EXPECT_FALSE(port->GetPixel(color, 0, 0));
    MemoryContext memory(10, 10);
    port->SetDeviceContext(memory.Get());
    port->FillRectRGB({0, 0, 10, 10}, 0, 0, 0);
    EXPECT_EQ(0x000000u, memory.Capture().At(5, 5));
}

TEST_F(KWinPortTest, DrawingIntoAnAttachedPixMapLandsInItsPixelsAtTheGivenOrigin) {
    MemoryContext memory(10, 10);
    KWinPort port(memory.Get());
    KWinPixMap map;
    map.Allocate(32, 8, 8, false);
    // Logical (100, 200) is the map's top-left pixel.
    port.AttachPixMap(&map, 100, 200);
    // With top 200 and left 100 this covers the whole 8 by 8 map.
    port.FillRectRGB({200, 100, 208, 108}, 0xFFFF, 0, 0);
    // Covers map columns and rows 2 and 3, so (3, 3) is the last blue pixel and (4, 4) is red
    // again.
    port.FillRectRGB({202, 102, 204, 104}, 0, 0, 0xFFFF);
    // The map is declared after the port and so destroyed before it. Detaching keeps the port from
    // holding a pointer to a map that is gone.
    port.AttachPixMap(nullptr, 0, 0);
    int32_t stride = 0;
    const uint8_t* top = map.GetBaseAddress(stride);
    ASSERT_NE(nullptr, top);
    int16_t red = 0, green = 0, blue = 0, pixelBytes = 0;
    // The byte offsets of the channels and the pixel size are asked for, so the reading below
    // assumes no channel order.
    map.GetPixelLayout(red, green, blue, pixelBytes);
    auto at = [&](int x, int y) {
        // The stride is added per row from the top one, which works for a negative stride as well,
        // as in a bitmap stored bottom up.
        const uint8_t* pixel = top + y * stride + x * pixelBytes;
        return uint32_t{pixel[red]} << 16 | uint32_t{pixel[green]} << 8 | pixel[blue];
    };
    EXPECT_EQ(0xFF0000u, at(0, 0));
    EXPECT_EQ(0x0000FFu, at(2, 2));
    EXPECT_EQ(0x0000FFu, at(3, 3));
    EXPECT_EQ(0xFF0000u, at(4, 4));
    // Ends the access to the pixels begun with GetBaseAddress; top is not to be used after this.
    map.UnlockBits();
}

TEST_F(KWinPortTest, DetachingAPixMapDrawsIntoTheOwnContextAgain) {
    MemoryContext memory(10, 10);
    KWinPort port(memory.Get());
    KWinPixMap map;
    map.Allocate(32, 10, 10, false);
    EXPECT_EQ(nullptr, port.AttachPixMap(&map, 0, 0));
    EXPECT_TRUE(port.HasPixMap());
    // AttachPixMap answers the map that was attached before, null on the first call, so a caller
    // can put it back later.
    EXPECT_EQ(&map, port.AttachPixMap(nullptr, 0, 0));
    EXPECT_FALSE(port.HasPixMap());
    void* context = nullptr;
    port.GetNativeContext(context);
    // After detaching, the port hands out the context it was built with, and the fill below has to
    // land there.
    EXPECT_EQ(memory.Get(), context);
    port.FillRectRGB({0, 0, 10, 10}, 0, 0, 0xFFFF);
    EXPECT_EQ(0x0000FFu, memory.Capture().At(5, 5));
}

TEST_F(KWinPortTest, FreeGraphicsResourcesDeletesTheRegisteredPorts) {
    KWinPort* screen = GetWinScreenPort();
    ASSERT_NE(nullptr, screen);
    // The returned pointer is dropped on purpose: the register keeps the port and
    // FreeGraphicsResources deletes it.
    NewWinPort(); // left to the register
    // From here on, screen points to a deleted port and must not be used.
    FreeGraphicsResources();
    EXPECT_EQ(0, CountCachedPens());
    EXPECT_EQ(nullptr, GetUIFont());
    // A new start gives a new screen port (the sanitizers see a port freed twice).
    InitGraphicsResources();
    // The restart also gives the fixture's destructor resources to free.
    EXPECT_NE(nullptr, GetWinScreenPort());
}

TEST_F(KWinPortTest, TheUserInterfaceFontsFollowTheShellLook) {
    struct Case {
        int version;
        HFONT (*font)();
        LONG weight;
        bool italic;
        LONG height; // 0: the stock GUI font's
        LONG width;
    };
    // A width of 0 lets GDI choose one to suit the height. A negative height is the character
    // height and a positive one the cell height, so -12 and 13 are not measured the same way.
    const Case kCases[] = {
        {400, GetUIFont, FW_NORMAL, false, 0, 0},       {400, GetUIFontEmphasised, FW_NORMAL, false, 0, 0},
        {400, GetUIFontItalic, FW_NORMAL, true, 0, 0},  {400, GetUIFontSmall, FW_NORMAL, false, 0, 0},
        {351, GetUIFont, FW_NORMAL, false, -12, 0},     {351, GetUIFontEmphasised, FW_BOLD, false, -12, 0},
        {351, GetUIFontItalic, FW_NORMAL, true, -12, 0}, {351, GetUIFontSmall, FW_BOLD, false, 13, 5},
    };
    for (const Case& c : kCases) {
        FreeGraphicsResources();
        // The version has to change between freeing and starting the resources, because the fonts
        // are chosen at the start. Set later, it would leave the fonts of the previous case in
        // place.
        WinState().windowsVersion = c.version;
        InitGraphicsResources();
        LOGFONT stock{};
        GetObject(GetDefaultGUIFont(), sizeof stock, &stock);
        LOGFONT font{};
        ASSERT_NE(0, GetObject(c.font(), sizeof font, &font));
        EXPECT_EQ(c.weight, font.lfWeight) << c.version;
        EXPECT_EQ(c.italic, font.lfItalic != 0) << c.version;
        // A 0 in the table stands for the stock font's height, which is read at run time since it
        // depends on the system.
        EXPECT_EQ(c.height ? c.height : stock.lfHeight, font.lfHeight) << c.version;
        EXPECT_EQ(c.width, font.lfWidth) << c.version;
        EXPECT_EQ(SHIFTJIS_CHARSET, font.lfCharSet);
        EXPECT_STREQ(stock.lfFaceName, font.lfFaceName);
    }
}

TEST_F(KWinPortTest, TheRectRegionYieldsTheScreenOnce) {
    std::unique_ptr<KScreenDeviceIterator> devices(NewRectRegion({0, 0, 10, 10}));
    int16_t depth = 0;
    EXPECT_TRUE(devices->NextDevice(depth));
    EXPECT_EQ(32, depth);
    // The second call ends the iteration, so a loop over the devices runs its body once.
    EXPECT_FALSE(devices->NextDevice(depth));
}

TEST_F(KWinPortPaletteTest, TheRectRegionAnswersThePaletteScreensDepth) {
    std::unique_ptr<KScreenDeviceIterator> devices(NewRectRegion({0, 0, 10, 10}));
    int16_t depth = 0;
    EXPECT_TRUE(devices->NextDevice(depth));
    // The depth follows the screen the fixture chose, 8 bits here against 32 in the test above.
    EXPECT_EQ(8, depth);
}

// A sample of the port's drawing, written as a PNG beside the test's temporary files.
TEST_F(KWinPortTest, WritesASampleDrawing) {
    // The checks at the end cover just that something was drawn and the file could be written; how
    // the drawing looks is left to the eye.
    MemoryContext memory(240, 160);
    KWinPort port(memory.Get());
    port.SetTextColor({0, 0, 0x8000});
    port.DrawText({8, 8, 40, 232}, TString255("Port sample: text & frames"), 1, 2 | 4);
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0, 0, 0);
    port.FrameRect({48, 8, 100, 70});
    port.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0);
    port.FrameRect({52, 12, 96, 66});
    port.SetPen(kPenModeCopy, kPenSolid, 3, 0xFFFF, 0, 0);
    // Three quarters of a circle: Fixed(kPi * 1.5) is 308831.
    port.FrameArc({48, 80, 120, 152}, 0, Fixed(kPi * 1.5));
    port.SetPen(kPenModeCopy, kPenDashed, 1, 0, 0x8000, 0);
    port.FrameOval({48, 160, 120, 232});
    port.FillRoundRect({108, 8, 150, 70}, 0xFFFF, 0xC000, 0, 6);
    port.SetFillPattern(3, 0, 0, 0xFFFF);
    port.PaintOval({124, 160, 156, 232});
    const auto image = memory.Capture();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "KWinPortSample.png").string();
    std::string error;
    // The error text is filled in by WritePng and shown if the check fails.
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
    EXPECT_NE(0, InkBounds(image).right);
}

} // namespace

}  // namespace KWinPortTestFile
