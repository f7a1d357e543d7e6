#include "foundation/DrawClippedLine.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace DrawClippedLineTestFile {

namespace {

using Pixel = std::pair<int32_t, int32_t>; // (x, y)
using PixelSet = std::set<Pixel>;

constexpr uint8_t kGuard = 0xA5;

// A pixel buffer with guard bytes before and after, rows top-down or bottom-up in memory.
class TLineBuffer {
public:
    TLineBuffer(int32_t width, int32_t height, int32_t pixelSize, bool bottomUp = false, int32_t padding = 3)
        : fWidth(width), fHeight(height), fPixelSize(pixelSize), fRowBytes(width * pixelSize + padding),
          fBottomUp(bottomUp), fBytes(size_t(2 * kGuardBytes + fRowBytes * height), 0) {
        std::fill_n(fBytes.begin(), kGuardBytes, kGuard);
        std::fill_n(fBytes.end() - kGuardBytes, kGuardBytes, kGuard);
    }

    TLineDrawParams Params(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value = 0xFFFFFFFF) {
        TLineDrawParams p;
        p.base = First() + (fBottomUp ? ptrdiff_t(fHeight - 1) * fRowBytes : 0);
        p.rowStride = fBottomUp ? -fRowBytes : fRowBytes;
        p.pixelSize = fPixelSize;
        p.width = fWidth;
        p.height = fHeight;
        p.x0 = x0;
        p.y0 = y0;
        p.x1 = x1;
        p.y1 = y1;
        p.value = value;
        return p;
    }
    uint8_t* PixelAt(int32_t x, int32_t y) {
        const int32_t row = fBottomUp ? fHeight - 1 - y : y;
        return First() + ptrdiff_t(row) * fRowBytes + ptrdiff_t(x) * fPixelSize;
    }
    /// The pixels with any byte set.
    PixelSet Lit() {
        PixelSet lit;
        for (int32_t y = 0; y < fHeight; ++y)
            for (int32_t x = 0; x < fWidth; ++x)
                for (int32_t b = 0; b < fPixelSize; ++b)
                    if (PixelAt(x, y)[b] != 0) lit.insert({x, y});
        return lit;
    }
    /// No byte outside the pixels (padding and guards) changed.
    bool OnlyPixelsWritten() {
        for (int32_t i = 0; i < kGuardBytes; ++i)
            if (fBytes[size_t(i)] != kGuard || fBytes[fBytes.size() - 1 - size_t(i)] != kGuard) return false;
        for (int32_t y = 0; y < fHeight; ++y)
            for (uint8_t* p = PixelAt(fWidth, y); p < PixelAt(0, y) + fRowBytes; ++p)
                if (*p != 0) return false;
        return true;
    }

private:
    static constexpr int32_t kGuardBytes = 64;
    uint8_t* First() { return fBytes.data() + kGuardBytes; }

    int32_t fWidth, fHeight, fPixelSize, fRowBytes;
    bool fBottomUp;
    std::vector<uint8_t> fBytes;
};

PixelSet Pixels(std::initializer_list<Pixel> pixels) {
    return PixelSet(pixels);
}

PixelSet Row(int32_t y, int32_t fromX, int32_t toX) {
    PixelSet set;
    for (int32_t x = fromX; x <= toX; ++x) set.insert({x, y});
    return set;
}

PixelSet Column(int32_t x, int32_t fromY, int32_t toY) {
    PixelSet set;
    for (int32_t y = fromY; y <= toY; ++y) set.insert({x, y});
    return set;
}

// The unclipped line as the rule defines it, one pixel per step of the major axis: the minor
// coordinate moves as soon as twice the error reaches the major extent. Answers the pixels as
// (x, y) with the minor offset of each major coordinate.
std::vector<Pixel> ReferenceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t dx = x1 - x0, dy = std::abs(y1 - y0);
    const int32_t sign = y1 < y0 ? -1 : 1;
    std::vector<Pixel> pixels;
    for (int64_t k = 0; k <= dx; ++k) {
        const int64_t rise = dx == 0 ? 0 : (2 * k * dy + dx) / (2 * dx);
        const int32_t x = int32_t(x0 + k), y = int32_t(y0 + sign * rise);
        pixels.push_back(steep ? Pixel{y, x} : Pixel{x, y});
    }
    return pixels;
}

TEST(DrawClippedLine, LightsThePixelsOfTheEdgeCases) {
    struct Case {
        int32_t x0, y0, x1, y1;
        PixelSet expected;
    };
    const Case kCases[] = {
        {-10, 5, 20, 5, Row(5, 0, 9)},                           // clipped on both ends
        {0, 0, 3, 1, Pixels({{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
        {3, 1, 0, 0, Pixels({{0, 0}, {1, 0}, {2, 1}, {3, 1}})}, // the same backwards
        {0, 0, 2, 1, Pixels({{0, 0}, {1, 1}, {2, 1}})},         // a tie steps at once
        {5, -5, 5, 20, Column(5, 0, 9)},                         // steep: along the rows
        {4, 4, 4, 4, Pixels({{4, 4}})},                          // a single point
        {0, 9, 9, 0, Pixels({{0, 9}, {1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}, {9, 0}})},
    };
    for (int32_t pixelSize = 1; pixelSize <= 4; ++pixelSize) {
        for (const Case& c : kCases) {
            TLineBuffer buffer(10, 10, pixelSize);
            EXPECT_FALSE(DrawClippedLine(buffer.Params(c.x0, c.y0, c.x1, c.y1)));
            EXPECT_EQ(buffer.Lit(), c.expected) << pixelSize << ": " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
            EXPECT_TRUE(buffer.OnlyPixelsWritten());
        }
    }
}

TEST(DrawClippedLine, LinesOutsideTheBufferDrawNothingWhateverThePixelSize) {
    struct Case {
        int32_t x0, y0, x1, y1;
    };
    const Case kCases[] = {
        {-20, 3, -1, 8},   // left
        {2, -9, 7, -1},    // above
        {10, 0, 30, 9},    // right
        {0, 10, 9, 25},    // below
        {-5, 4, 4, -5},    // passes the top-left corner outside
        {12, 12, 12, 12},  // a single point outside
        {-32768, -1, 32767, -1}, // long, just above
    };
    for (int32_t pixelSize : {1, 2, 3, 4, 7}) { // 7: rejected lines raise nothing
        for (const Case& c : kCases) {
            TLineBuffer buffer(10, 10, pixelSize);
            bool rejected = false;
            EXPECT_NO_FAILURE(rejected = DrawClippedLine(buffer.Params(c.x0, c.y0, c.x1, c.y1)));
            EXPECT_TRUE(rejected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
            EXPECT_TRUE(buffer.Lit().empty());
            EXPECT_TRUE(buffer.OnlyPixelsWritten());
        }
    }
}

TEST(DrawClippedLine, StoresTheLowBytesOfTheValueInOrder) {
    struct Case {
        int32_t pixelSize;
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {1, {0x44}},
        {2, {0x44, 0x33}},
        {3, {0x44, 0x33, 0x22}}, // the top byte is never stored
        {4, {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : kCases) {
        TLineBuffer buffer(4, 2, c.pixelSize, false, 0);
        DrawClippedLine(buffer.Params(0, 0, 1, 0, 0x11223344));
        for (int32_t x = 0; x < 2; ++x) {
            const std::vector<uint8_t> stored(buffer.PixelAt(x, 0), buffer.PixelAt(x, 0) + c.pixelSize);
            EXPECT_EQ(stored, c.bytes) << c.pixelSize;
        }
        // The 3-byte pixel right of the line keeps its zeros: nothing spills into it.
        EXPECT_EQ(buffer.Lit(), Row(0, 0, 1)) << c.pixelSize;
    }
}

TEST(DrawClippedLine, UnsupportedPixelSizeFailsOnlyForAVisibleLine) {
    TLineBuffer buffer(10, 10, 5);
    EXPECT_FAILURE(DrawClippedLine(buffer.Params(0, 0, 9, 9)), -1);
    EXPECT_TRUE(buffer.Lit().empty());
}

TEST(DrawClippedLine, ExtremeCoordinatesStayInsideTheBuffer) {
    // Distances of 16 bits make the clipping products exceed 32 bits.
    struct Case {
        int32_t x0, y0, x1, y1;
        PixelSet expected;
    };
    const Case kCases[] = {
        {-32768, 5, 32767, 5, Row(5, 0, 9)},
        {5, -32768, 5, 32767, Column(5, 0, 9)},
        {-32768, -32768, 32767, 32767, Pixels({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}})},
    };
    for (const Case& c : kCases) {
        TLineBuffer buffer(10, 10, 1);
        EXPECT_FALSE(DrawClippedLine(buffer.Params(c.x0, c.y0, c.x1, c.y1)));
        EXPECT_EQ(buffer.Lit(), c.expected) << c.x0 << "," << c.y0;
        EXPECT_TRUE(buffer.OnlyPixelsWritten());
    }
}

TEST(DrawClippedLine, EmptyBufferIsNeverWritten) {
    for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 4}}) {
        TLineBuffer buffer(std::max(width, 0), std::max(height, 0), 1);
        TLineDrawParams params = buffer.Params(-5, -5, 5, 5);
        params.width = width;
        params.height = height;
        EXPECT_TRUE(DrawClippedLine(params));
        EXPECT_TRUE(buffer.OnlyPixelsWritten());
    }
}

// Random lines against the rule on an unbounded canvas: every pixel written lies inside the
// buffer, one per major coordinate, on the unclipped line or one minor step beside it where an
// entry point was rounded; lines that are not clipped, or clipped only across the major axis,
// light exactly the unclipped line's pixels inside the buffer.
TEST(DrawClippedLine, RandomLinesMatchTheUnclippedLineInsideTheBuffer) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> coordinate(-30, 45);
    constexpr int32_t kWidth = 17, kHeight = 13;
    for (int32_t trial = 0; trial < 3000; ++trial) {
        const int32_t x0 = coordinate(random), y0 = coordinate(random);
        const int32_t x1 = coordinate(random), y1 = coordinate(random);
        const int32_t pixelSize = 1 + trial % 4;
        TLineBuffer buffer(kWidth, kHeight, pixelSize, trial % 3 == 0);
        const bool rejected = DrawClippedLine(buffer.Params(x0, y0, x1, y1));
        const PixelSet lit = buffer.Lit();
        ASSERT_TRUE(buffer.OnlyPixelsWritten()) << x0 << "," << y0 << " " << x1 << "," << y1;

        const std::vector<Pixel> reference = ReferenceLine(x0, y0, x1, y1);
        PixelSet inside;
        bool minorAxisClipped = false;
        const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
        for (const Pixel& p : reference) {
            const bool in = p.first >= 0 && p.first < kWidth && p.second >= 0 && p.second < kHeight;
            const int32_t major = steep ? p.second : p.first, majorSize = steep ? kHeight : kWidth;
            if (in) inside.insert(p);
            else if (major >= 0 && major < majorSize) minorAxisClipped = true;
        }
        EXPECT_EQ(rejected, lit.empty()) << x0 << "," << y0 << " " << x1 << "," << y1;
        if (!minorAxisClipped) {
            EXPECT_EQ(lit, inside) << x0 << "," << y0 << " " << x1 << "," << y1;
            continue;
        }
        std::set<int32_t> majors;
        for (const Pixel& p : lit) {
            const int32_t major = steep ? p.second : p.first, minor = steep ? p.first : p.second;
            EXPECT_TRUE(majors.insert(major).second) << "two pixels at one major coordinate";
            for (const Pixel& r : reference) {
                if ((steep ? r.second : r.first) != major) continue;
                EXPECT_LE(std::abs((steep ? r.first : r.second) - minor), 1)
                    << x0 << "," << y0 << " " << x1 << "," << y1;
            }
        }
    }
}

} // namespace

}  // namespace DrawClippedLineTestFile
