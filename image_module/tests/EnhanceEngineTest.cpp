// Tests of the enhance engine: resampling (bicubic enlarging, area reduction, pattern removal,
// the chroma limit, the result's depth and the selection) and colour reduction (system and
// median-cut tables, dithering, 5-5-5 pixels).
#include "image_module/EnhanceEngine.h"

#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace EnhanceEngineTestFile {

namespace {

using imaging_test::ImagingTest;

// Checks the two engine steps, ResampleImage and ReduceImageColors, on small images whose right
// answer can be worked out separately. A test describes its source as a function of (x, y),
// MakeImage or MakeBitmap turns that into an image, and the engine's result is read back through
// Colors or ReadPixels and compared pixel by pixel with the same function. Because one function
// serves both as input and as reference, changing a pattern changes the expectation with it.
// Results come back as raw pointers that the tests own, so each one that is kept goes straight
// into a unique_ptr.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

/// Pixel (x, y) of a test image: a table index up to 8 bits, a 5-5-5 word at 16, else 0x00RRGGBB.
using PixelAt = std::function<uint32_t(int32_t x, int32_t y)>;

// The pixels are gathered in a plain buffer first and handed over in one WriteRect. An indexed
// pixel fills a whole byte there even at depth 1 or 4, and depth 24 uses four bytes like 32, so
// the buffer's layout differs from the depth asked of Allocate.
std::unique_ptr<TPaletteImage> MakeImage(int16_t depth, int32_t width, int32_t height, const PixelAt& pixel) {
    auto image = std::make_unique<TPaletteImage>();
    image->Allocate(nullptr, width, height, {0xFFFF, 0xFFFF, 0xFFFF}, depth);
    const int32_t bytes = depth <= 8 ? 1 : depth == 16 ? 2 : 4;
    std::vector<uint8_t> buffer(size_t(width) * size_t(height) * size_t(bytes));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = pixel(x, y);
            // Copies the low bytes of the value, which relies on a little-endian host: the 16-bit
            // word 0x7C00 is stored as 00 7C.
            std::memcpy(&buffer[(size_t(y) * size_t(width) + size_t(x)) * size_t(bytes)], &value,
                        size_t(bytes));
        }
    TPixelBufferDesc desc;
    desc.data = buffer.data();
    desc.bitsPerComponent = int16_t(8 * bytes);
    desc.rowBytes = width * bytes;
    // The rectangle is given as top, left, bottom, right, so height comes before width.
    image->WriteRect({0, 0, height, width}, desc, {0, 0, 1});
    return image;
}

/// Every pixel as read into a buffer of `T`: 32-bit reads of indexed images give their colours.
template <class T>
std::vector<T> ReadPixels(TPaletteImage& image) {
    // The element type chooses the format read: uint16_t asks for 16-bit words, uint32_t for
    // 32-bit colours. Rows follow each other without padding, so a caller finds pixel (x, y) at y
    // * width + x.
    std::vector<T> pixels(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    desc.bitsPerComponent = int16_t(8 * sizeof(T));
    desc.rowBytes = image.GetWidth() * int32_t(sizeof(T));
    image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, {0, 0, 1});
    return pixels;
}

/// Every pixel's colour, 0x00RRGGBB.
std::vector<uint32_t> Colors(TPaletteImage& image) {
    std::vector<uint32_t> words = ReadPixels<uint32_t>(image);
    // Drops the top byte, so that a word can be compared directly with a 0x00RRGGBB constant.
    for (uint32_t& word : words) word &= 0xFFFFFF;
    return words;
}

int32_t Red(uint32_t c) {
    return int32_t(c >> 16 & 0xFF);
}
int32_t Green(uint32_t c) {
    return int32_t(c >> 8 & 0xFF);
}
int32_t Blue(uint32_t c) {
    return int32_t(c & 0xFF);
}

/// The table index of a colour in a palette image.
uint32_t IndexOf(const TPaletteImage& image, uint32_t color) {
    // Multiplying by 257 widens 8 bits to 16 by repeating the byte: 0xFF becomes 0xFFFF and 0x84
    // becomes 0x8484.
    return image.ColorToPixel(
        {uint16_t(Red(color) * 257), uint16_t(Green(color) * 257), uint16_t(Blue(color) * 257)});
}

// Resamples the whole image with no mask. Pattern removal and the chroma limit are off unless
// asked for, so a test that leaves them out sees scaling and depth alone. The caller owns the
// result, which is null when the engine refuses the size or depth.
TPaletteImage* Resample(TPaletteImage& image, int16_t width, int16_t height, int16_t depth, bool rmlp = false,
                        bool ntsc = false, int16_t threshold = 32) {
    return ResampleImage(&image, {0, 0, int16_t(image.GetHeight()), int16_t(image.GetWidth())}, nullptr,
                         width, height, depth, 300, 300, rmlp, ntsc, threshold, true);
}

/// A 1-bit image of `width` x `height` that is black where `black(x, y)`.
std::unique_ptr<TPaletteImage> MakeBitmap(int32_t width, int32_t height,
                                          const std::function<bool(int32_t, int32_t)>& black) {
    // A one-pixel image of the same depth is asked which index stands for black and which for
    // white, so the bitmaps do not depend on the order of the 1-bit table.
    TPaletteImage probe;
    probe.Allocate(nullptr, 1, 1, {}, 1);
    const uint32_t ink = IndexOf(probe, kBlack), paper = IndexOf(probe, kWhite);
    return MakeImage(1, width, height, [&](int32_t x, int32_t y) { return black(x, y) ? ink : paper; });
}

/// Whether the square of `reach` pixels around (x, y) holds both colours of `black`.
bool NearAnEdge(const std::function<bool(int32_t, int32_t)>& black, int32_t x, int32_t y, int32_t reach) {
    // The square is 2 * reach + 1 pixels wide, so reach 2 looks at 25 positions. Near the border
    // it asks `black` about places outside the image, even negative ones, so the function passed
    // in must answer there too.
    bool ink = false, paper = false;
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx) (black(x + dx, y + dy) ? ink : paper) = true;
    return ink && paper;
}

/// The 'clut' 8 of these tests: the 6 x 6 x 6 colour cube, then 40 greys; 'clut' 1 black and
/// white; 2 and 4 grey ramps.
int32_t ColorTables(int16_t id, RGBColor* colors, int32_t capacity) {
    // Only table 8 is built here. In the cube blue runs fastest, so the colour with steps r, g, b
    // sits at 36 * r + 6 * g + b, and white is entry 215.
    if (id != 8) return imaging_test::GreyRamps(id, colors, capacity);
    int32_t n = 0;
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
            for (int32_t b = 0; b < 6; ++b)
                colors[n++] = {uint16_t(r * 0x3333), uint16_t(g * 0x3333), uint16_t(b * 0x3333)};
    while (n < 256) {
        // The greys run from 0x0303 at entry 216 to 0xFC9B at 255, so the sum stays within 16
        // bits. The added 0x0303 keeps them off the cube's own greys: around the cube's 0x33 the
        // nearest ones have the high bytes 0x2F and 0x36. A grey therefore never duplicates a cube
        // entry.
        const auto level = uint16_t((n - 216) * 0xFFFF / 40 + 0x0303);
        colors[n++] = {level, level, level};
    }
    return 256;
}

class EnhanceEngineTest : public ImagingTest {};

// Resampling ----------------------------------------------------------------------------------------

TEST_F(EnhanceEngineTest, AnEnlargedBlackDiscIsGreyOnlyAtItsEdge) {
    // A disc of radius 10 around (16, 16), enlarged four times to an 8-bit grey image.
    auto inDisc = [](int32_t x, int32_t y) { return std::hypot(x + 0.5 - 16, y + 0.5 - 16) < 10; };
    auto disc = MakeBitmap(32, 32, inDisc);
    std::unique_ptr<TPaletteImage> result(Resample(*disc, 128, 128, 8));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetWidth(), 128);
    ASSERT_EQ(result->GetHeight(), 128);
    EXPECT_EQ(result->GetDepth(), 8);
    ASSERT_EQ(result->GetColorCount(), 256);
    // With entry i being grey level i, the result's table is a full ramp from black to white, and
    // any of its channels gives the grey level.
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(result->GetColorTable()[i], uint32_t(i) * 0x010101u) << i;
    // The disc as the 1-bit image draws it, at the result's scale.
    auto enlarged = [&](int32_t x, int32_t y) { return inDisc(x >> 2, y >> 2); };
    const std::vector<uint32_t> colors = Colors(*result);
    int greys = 0;
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const uint32_t c = colors[size_t(y * 128 + x)];
            // A pure pixel must agree with the source pixel it was enlarged from; result columns 4
            // to 7, for example, all belong to source column 1. Anything in between counts as
            // smoothing and is judged by its place instead.
            if (c == kBlack || c == kWhite) {
                EXPECT_EQ(c == kBlack, enlarged(x, y)) << x << "," << y;
                continue;
            }
            ++greys;
            // Two result pixels are half a source pixel at this scale, so smoothing may not reach
            // further into the disc or the paper.
            EXPECT_TRUE(NearAnEdge(enlarged, x, y, 2)) << "grey " << Blue(c) << " at " << x << "," << y;
        }
    // The enlarged circle has radius 40 and a circumference of about 251 pixels, so over 400 greys
    // means more than one grey per pixel of outline on average.
    EXPECT_GT(greys, 400) << "the edge is smoothed all round";
}

// Runs one table of cases through pattern removal on and off, at several scales and thresholds.
// Flat cases are judged by the range of their greys, the others pixel by pixel against the source
// pattern.
TEST_F(EnhanceEngineTest, RemovingPatternsFlattensACheckerboardAndKeepsEdges) {
    auto checkers = [](int32_t x, int32_t y) { return (x + y) % 2 == 0; };
    auto edge = [](int32_t x, int32_t) { return x < 8; };
    struct Case {
        const char* name;
        std::function<bool(int32_t, int32_t)> black;
        int32_t scale;
        bool rmlp;
        int16_t threshold;
        bool flat;     // every pixel one grey
        int32_t reach; // greys only this near the edge (-1: no greys at all)
    };
    // The threshold separates pattern from edge. The edge is a full step of 255, so at 32 it must
    // stay sharp, while at 255 it may be smoothed by one pixel on either side. At threshold 0 even
    // the checkerboard has to survive, just as with removal switched off.
    const Case kCases[] = {
        {"checkers", checkers, 1, true, 32, true, 0},
        {"checkers enlarged", checkers, 2, true, 32, true, 0},
        {"checkers kept", checkers, 1, false, 32, false, -1},
        {"checkers, threshold 0", checkers, 1, true, 0, false, -1},
        {"edge", edge, 1, true, 32, false, -1},
        {"edge enlarged", edge, 4, true, 32, false, 2},
        {"edge under the threshold", edge, 1, true, 255, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto source = MakeBitmap(16, 16, c.black);
        const auto size = int16_t(16 * c.scale);
        std::unique_ptr<TPaletteImage> result(Resample(*source, size, size, 8, c.rmlp, false, c.threshold));
        ASSERT_NE(result, nullptr);
        const std::vector<uint32_t> colors = Colors(*result);
        int32_t low = 255, high = 0, greys = 0;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const int32_t v = Blue(colors[size_t(y * size + x)]);
                low = std::min(low, v), high = std::max(high, v);
                if (v == 0 || v == 255) {
                    // A flat result has no black or white pixels to compare with. If one turned
                    // up, it would pull `low` or `high` away from the middle and fail the checks
                    // after the loop.
                    if (!c.flat) {
                        EXPECT_EQ(v == 0, c.black(x / c.scale, y / c.scale)) << x << "," << y;
                    }
                    continue;
                }
                ++greys;
                if (!c.flat) {
                    // The division truncates toward zero, so at scale 4 the positions -1 and -2
                    // just outside the image count as source column or row 0.
                    auto scaled = [&](int32_t sx, int32_t sy) { return c.black(sx / c.scale, sy / c.scale); };
                    // A reach of -1 fails on any grey at all, before NearAnEdge is called.
                    EXPECT_TRUE(c.reach >= 0 && NearAnEdge(scaled, x, y, c.reach))
                        << v << " at " << x << "," << y;
                }
            }
        if (c.flat) {
            // Equal parts of 0 and 255 average to 127.5, so the grey may land on either side of
            // the half, and neighbours may differ by one level.
            EXPECT_LE(high - low, 1);
            EXPECT_NEAR(low, 128, 1);
        }
        // Without this a result that was never smoothed would pass, since it has no grey pixel to
        // check.
        if (c.reach > 0) EXPECT_GT(greys, 0);
    }
}

TEST_F(EnhanceEngineTest, ShrinkingAveragesTheCoveredPixelsAlongEachAxis) {
    // Red holds the test values; each 2 x 2 block has its own.
    const int32_t values[4][4] = {{10, 20, 200, 0}, {30, 41, 100, 255}, {0, 0, 7, 7}, {255, 255, 8, 9}};
    auto source = MakeImage(32, 4, 4, [&](int32_t x, int32_t y) { return uint32_t(values[y][x]) << 16; });
    struct Case {
        int16_t width, height;
        std::vector<int32_t> expected; // red of the result, row by row
    };
    // Each result pixel is the mean of the source pixels it covers, with halves rounded up. At 2 x
    // 2 the first block gives (10 + 20 + 30 + 41) / 4 = 25.25, so 25, and the third 127.5, so 128.
    // Rounding already after the first axis would give 15 and 36, then 26, so the fraction has to
    // last until the second axis is done. At 1 x 1 the sum 1197 over 16 pixels is 74.8, so 75.
    const Case kCases[] = {
        {2, 2, {25, 139, 128, 8}},
        {2, 4, {15, 100, 36, 178, 0, 7, 255, 9}},
        {4, 2, {20, 31, 150, 128, 128, 128, 8, 8}},
        {1, 1, {75}},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<TPaletteImage> result(Resample(*source, c.width, c.height, 32));
        ASSERT_NE(result, nullptr);
        const std::vector<uint32_t> colors = Colors(*result);
        ASSERT_EQ(colors.size(), c.expected.size());
        for (size_t i = 0; i < colors.size(); ++i) {
            EXPECT_EQ(Red(colors[i]), c.expected[i]) << c.width << "x" << c.height << " pixel " << i;
            // Green and blue were zero in the source and must stay so, which shows that the
            // channels are averaged separately.
            EXPECT_EQ(colors[i] & 0xFFFF, 0u);
        }
    }
}

TEST_F(EnhanceEngineTest, TheChromaLimitKeepsLuminancePlusAndMinusChromaBroadcastSafe) {
    struct Case {
        uint32_t color;
        bool changes;
    };
    // The allowed range for luminance plus and minus chroma is -0.1 to 1.1. Pure red has luminance
    // 0.299 and chroma 0.632, so the difference is -0.333 and it must change; yellow has 0.886 and
    // 0.448, and its sum 1.334 is too high. The light tone 0xC8B4AA, at about 0.72 and 0.06, lies
    // well inside and must come back untouched, as must the greys.
    const Case kCases[] = {{0xFF0000, true},  {0x0000FF, true},  {0xFFFF00, true},
                           {0xC8B4AA, false}, {0x808080, false}, {0x000000, false}};
    auto yiq = [](uint32_t c, double& y, double& chroma) {
        const double r = Red(c) / 255.0, g = Green(c) / 255.0, b = Blue(c) / 255.0;
        y = 0.299 * r + 0.587 * g + 0.114 * b;
        chroma = std::hypot(0.596 * r - 0.274 * g - 0.322 * b, 0.211 * r - 0.523 * g + 0.312 * b);
    };
    for (const Case& c : kCases) {
        auto source = MakeImage(32, 2, 2, [&](int32_t, int32_t) { return c.color; });
        // Source and result have the same size, so any change of colour comes from the limit and
        // not from scaling. The source is uniform, so its first pixel stands for the rest.
        std::unique_ptr<TPaletteImage> result(Resample(*source, 2, 2, 32, false, true));
        ASSERT_NE(result, nullptr);
        const uint32_t out = Colors(*result)[0];
        double y0, c0, y1, c1;
        yiq(c.color, y0, c0);
        yiq(out, y1, c1);
        EXPECT_EQ(out != c.color, c.changes) << std::hex << c.color << " gave " << out;
        // Luminance has to survive the limit, so only the chroma may shrink. The small allowances
        // here and below cover rounding to 8-bit channels.
        EXPECT_NEAR(y1, y0, 1.5 / 255) << std::hex << c.color;
        EXPECT_LE(y1 + c1, 1.1 + 2.0 / 255) << std::hex << c.color;
        EXPECT_GE(y1 - c1, -0.1 - 2.0 / 255) << std::hex << c.color;
    }
}

TEST_F(EnhanceEngineTest, TheResultDepthDecidesItsPixelsAndTable) {
    const uint32_t colors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x848484};
    // The same four colours as 5-5-5 words, five high bits per channel: 0x84 is 132, 132 >> 3 is
    // 16, and 16 in all three fields gives 0x4210.
    const uint16_t words[4] = {0x7C00, 0x03E0, 0x001F, 0x4210};
    auto source = MakeImage(32, 4, 1, [&](int32_t x, int32_t) { return colors[x]; });
    // 16 bits: 5-5-5 words, from both engine steps.
    std::unique_ptr<TPaletteImage> resampled(Resample(*source, 4, 1, 16));
    std::unique_ptr<TPaletteImage> reduced(ReduceImageColors(source.get(), 16, false, false));
    for (TPaletteImage* result : {resampled.get(), reduced.get()}) {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetDepth(), 16);
        const std::vector<uint16_t> read = ReadPixels<uint16_t>(*result);
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(read[size_t(x)], words[x]) << x;
    }
    // At its own depth an indexed source keeps its table; nearest colours are taken.
    auto indexed = MakeImage(4, 4, 1, [](int32_t x, int32_t) { return uint32_t(x * 5); });
    // The source holds indexes 0, 5, 10 and 15 of a 16-entry table. Doubling its size would
    // produce blended colours, and the checks below demand that each pixel still shows an entry of
    // that same table.
    std::unique_ptr<TPaletteImage> same(Resample(*indexed, 8, 2, 4));
    ASSERT_NE(same, nullptr);
    ASSERT_EQ(same->GetColorCount(), indexed->GetColorCount());
    EXPECT_TRUE(std::equal(indexed->GetColorTable(), indexed->GetColorTable() + 16, same->GetColorTable()));
    for (uint32_t c : Colors(*same))
        EXPECT_TRUE(std::find(indexed->GetColorTable(), indexed->GetColorTable() + 16, c) !=
                    indexed->GetColorTable() + 16);
    // No image for a size or depth the engine cannot make.
    EXPECT_EQ(Resample(*source, 0, 4, 32), nullptr);
    EXPECT_EQ(Resample(*source, 4, -1, 32), nullptr);
    EXPECT_EQ(Resample(*source, 4, 4, 3), nullptr);
    // A refused call gives null and so leaves nothing to delete, which is why these results need
    // no owner.
    EXPECT_EQ(ReduceImageColors(source.get(), 12, false, false), nullptr);
}

// Pattern removal and the chroma limit are both on, and the size stays the same. A pixel outside
// the selection must come back bit for bit, and one inside must differ.
TEST_F(EnhanceEngineTest, AtTheSameSizeOnlyTheSelectionChanges) {
    // Saturated colours, which the chroma limit changes, on a 16 x 16 image.
    auto color = [](int32_t x, int32_t y) {
        // Row 0 starts red, blue, yellow. All three colours lie outside the chroma limit, so an
        // unchanged pixel reliably means one that was not selected.
        return (x + y) % 3 == 0 ? 0xFF0000u : (x % 2 ? 0x0000FFu : 0xFFFF00u);
    };
    auto source = MakeImage(32, 16, 16, color);
    auto inDisc = [](int32_t x, int32_t y) { return std::hypot(x - 7.5, y - 7.5) < 5; };
    auto mask = MakeBitmap(16, 16, inDisc);
    struct Case {
        const char* name;
        TPaletteImage* mask;
        Rect16 bounds;
        std::function<bool(int32_t, int32_t)> selected;
    };
    // Bounds are top, left, bottom, right with the last two exclusive: {4, 2, 9, 12} selects rows
    // 4 to 8 and columns 2 to 11. With a mask as well, a pixel must lie in both. Empty bounds
    // without a mask select the whole image.
    const Case kCases[] = {
        {"mask", mask.get(), {2, 2, 14, 14}, inDisc},
        {"bounds",
         nullptr,
         {4, 2, 9, 12},
         [](int32_t x, int32_t y) { return x >= 2 && x < 12 && y >= 4 && y < 9; }},
        {"mask inside its bounds",
         mask.get(),
         {0, 0, 8, 16},
         [&](int32_t x, int32_t y) { return y < 8 && inDisc(x, y); }},
        {"everything", nullptr, {0, 0, 0, 0}, [](int32_t, int32_t) { return true; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TPaletteImage> result(
            ResampleImage(source.get(), c.bounds, c.mask, 16, 16, 32, 72, 72, true, true, 32, true));
        ASSERT_NE(result, nullptr);
        const std::vector<uint32_t> colors = Colors(*result);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                EXPECT_EQ(colors[size_t(y * 16 + x)] == color(x, y), !c.selected(x, y)) << x << "," << y;
    }
}

// Colour reduction ----------------------------------------------------------------------------------

TEST_F(EnhanceEngineTest, WithTheSystemPaletteEveryPixelTakesAnEntryOfTheSystemTable) {
    // Has to be installed before the reductions below, whose result must carry exactly these
    // entries in this order.
    SetSystemColorTableReader(ColorTables);
    RGBColor system[256];
    ASSERT_EQ(ColorTables(8, system, 256), 256);
    std::vector<uint32_t> table;
    // The reader's channels have 16 bits and the image's table 8, so the high byte is kept: 0x3333
    // becomes 0x33.
    for (const RGBColor& c : system)
        table.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | c.blue >> 8);
    // Each channel reaches at most 252 on the 64 x 64 image, so none spills into its neighbour.
    auto gradient = [](int32_t x, int32_t y) {
        return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x + y) * 2);
    };
    auto source = MakeImage(32, 64, 64, gradient);
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "nearest");
        std::unique_ptr<TPaletteImage> result(ReduceImageColors(source.get(), 8, true, dither));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetDepth(), 8);
        ASSERT_EQ(result->GetColorCount(), 256);
        EXPECT_TRUE(std::equal(table.begin(), table.end(), result->GetColorTable()));
        const std::vector<uint32_t> colors = Colors(*result);
        double error[3] = {0, 0, 0};
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const uint32_t want = gradient(x, y), got = colors[size_t(y * 64 + x)];
                ASSERT_TRUE(std::find(table.begin(), table.end(), got) != table.end());
                // The errors are summed with their signs, so a pixel that is too dark can make up
                // for one that is too light.
                error[0] += Red(got) - Red(want), error[1] += Green(got) - Green(want),
                    error[2] += Blue(got) - Blue(want);
                // A dithered pixel may rightly take a more distant entry to balance its
                // neighbours, so the nearest-entry check is for the plain reduction only.
                if (dither) continue;
                // The nearest entry, as a search of the whole table finds it.
                auto distance = [&](uint32_t e) {
                    return (Red(e) - Red(want)) * (Red(e) - Red(want)) +
                           (Green(e) - Green(want)) * (Green(e) - Green(want)) +
                           (Blue(e) - Blue(want)) * (Blue(e) - Blue(want));
                };
                int32_t best = INT32_MAX;
                for (uint32_t e : table) best = std::min(best, distance(e));
                // Distances are compared rather than colours, so that either of two equally near
                // entries is accepted.
                EXPECT_EQ(distance(got), best) << x << "," << y;
            }
        // Dithering keeps the image's mean colour.
        if (dither) {
            // The mean error per channel over the 4096 pixels must stay below one 8-bit level.
            for (double e : error) EXPECT_LT(std::abs(e) / (64 * 64), 1.0);
        }
    }
}

TEST_F(EnhanceEngineTest, AnAdaptiveTableKeepsAFewColoursExactly) {
    const uint32_t palette[12] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080,
                                  0xC0FFEE, 0x123456, 0xFACADE, 0x654321, 0x7F007F, 0x00A0A0};
    // Blocks of 3 x 5 pixels step through the palette. The sum of the block numbers runs from 0 to
    // 18, so all 12 colours occur in the image.
    auto pixel = [&](int32_t x, int32_t y) { return palette[(x / 3 + y / 5) % 12]; };
    auto source = MakeImage(32, 40, 30, pixel);
    struct Case {
        int16_t depth;
        int32_t colors; // distinct colours the result can keep
    };
    // Depths 4 and 8 have room for all 12 colours; depth 2 has four entries, and each must be
    // used. Dithering is on, yet colours that are in the table leave no error to spread, so the
    // image must still come back exactly.
    for (const Case& c : {Case{4, 12}, Case{8, 12}, Case{2, 4}}) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<TPaletteImage> result(ReduceImageColors(source.get(), c.depth, false, true));
        ASSERT_NE(result, nullptr);
        // The table has the full size for its depth even when fewer colours are used: 16 entries
        // at depth 4 for 12 colours.
        EXPECT_EQ(result->GetColorCount(), 1 << c.depth);
        const std::vector<uint32_t> colors = Colors(*result);
        const std::set<uint32_t> used(colors.begin(), colors.end());
        EXPECT_EQ(int32_t(used.size()), c.colors);
        if (c.colors < 12) continue;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                EXPECT_EQ(colors[size_t(y * 40 + x)], pixel(x, y)) << x << "," << y;
    }
    // One bit is black and white, whatever the palette choice.
    std::unique_ptr<TPaletteImage> bits(ReduceImageColors(source.get(), 1, false, false));
    ASSERT_NE(bits, nullptr);
    ASSERT_EQ(bits->GetColorCount(), 2);
    // Compared as sets, so either order of black and white is accepted.
    EXPECT_EQ(std::set<uint32_t>(bits->GetColorTable(), bits->GetColorTable() + 2),
              (std::set<uint32_t>{kBlack, kWhite}));
}

TEST_F(EnhanceEngineTest, DitheringAGreyRampToOneBitKeepsItsBrightness) {
    // A 24-bit ramp from black to white across 256 columns.
    auto source = MakeImage(24, 256, 24, [](int32_t x, int32_t) { return uint32_t(x) * 0x010101u; });
    for (const bool dither : {true, false}) {
        std::unique_ptr<TPaletteImage> result(ReduceImageColors(source.get(), 1, true, dither));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetDepth(), 1);
        const std::vector<uint32_t> colors = Colors(*result);
        double worst = 0;
        // Brightness is compared over blocks 16 columns wide and 24 rows high, because a single
        // black or white pixel says nothing about the grey it stands for.
        for (int32_t block = 0; block < 256; block += 16) {
            double got = 0, want = 0;
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = block; x < block + 16; ++x) {
                    const uint32_t c = colors[size_t(y * 256 + x)];
                    ASSERT_TRUE(c == kBlack || c == kWhite);
                    // The ramp's grey level equals its column, so x itself is the brightness
                    // wanted.
                    got += Blue(c), want += x;
                }
            // Dividing by the 384 pixels and by 255 turns the difference into a share of full
            // brightness.
            worst = std::max(worst, std::abs(got - want) / (16 * 24) / 255);
        }
        if (dither) {
            EXPECT_LE(worst, 0.02);
        } else {
            // In columns 112 to 127 black is the nearest colour throughout, while the mean wanted
            // is 119.5, an error of about 0.47. The dithered limit of 0.02 is about five grey
            // levels.
            EXPECT_GT(worst, 0.2) << "nearest colours lose the middle greys";
        }
    }
}

} // namespace

} // namespace EnhanceEngineTestFile
