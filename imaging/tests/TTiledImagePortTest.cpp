// Tests of the palette image's port: its pen, and rectangles, ovals and polygons filled into the
// image's tiles.
#include "imaging/TTiledImagePort.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPolygon.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTile.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace TTiledImagePortTestFile {

namespace {

using imaging_test::ImagingTest;

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
using Points = std::vector<std::pair<int32_t, int32_t>>;

class TTiledImagePortTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fManager = std::make_unique<TTileMemoryManager>("PortTest");
        fStore = new TTileStore(fManager.get(), fFolder, 4, 16, 16 * 1024);
    }
    void TearDown() override {
        fManager.reset();
        ImagingTest::TearDown();
    }
    /// A white image of 8 x 8 tiles on the shared store.
    std::unique_ptr<TPaletteImage> NewImage(int32_t width, int32_t height, int16_t depth) {
        auto image = std::make_unique<TPaletteImage>();
        image->AllocateWithTiles(fStore, width, height, 8, 8, kWhite, depth);
        return image;
    }
    /// An 8-bit mask as the paint masks are: white fill, 0 white (unpainted) to 255 black.
    std::unique_ptr<TPaletteImage> NewMask(int32_t width, int32_t height) {
        auto mask = NewImage(width, height, 8);
        uint32_t ramp[256];
        for (uint32_t i = 0; i < 256; ++i) ramp[i] = (255 - i) * 0x010101u;
        mask->SetColorTable(ramp, 256);
        mask->SetFillValue(kWhite);
        return mask;
    }

    std::unique_ptr<TTileMemoryManager> fManager;
    TTileStore* fStore = nullptr;
};

/// The pixel value at (h, v), whatever the depth.
uint32_t PixelAt(TPaletteImage& image, int32_t h, int32_t v) {
    TPixelAccessor at(image);
    at.MoveToForReading(h, v);
    const int16_t depth = image.GetDepth();
    if (depth <= 8) return uint32_t{at.GetPixel8()} >> (8 - depth);
    if (depth == 16) return at.GetPixel16();
    return at.GetPixel32();
}

std::unique_ptr<KPolygon> MakePolygon(const Points& points) {
    auto polygon = std::make_unique<KPolygon>();
    polygon->MoveTo(points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i) polygon->LineTo(points[i].first, points[i].second);
    return polygon;
}

/// Whether the point lies inside the closed polygon by the even-odd rule (crossings of a ray
/// to the right; edges half-open in v).
bool InsideByCrossings(const Points& points, double h, double v) {
    bool inside = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [ha, va] = points[i];
        const auto [hb, vb] = points[(i + 1) % points.size()];
        if ((va <= v) == (vb <= v)) continue;
        const double at = ha + (v - va) * double(hb - ha) / double(vb - va);
        if (at > h) inside = !inside;
    }
    return inside;
}

TEST_F(TTiledImagePortTest, PaintRectSetsExactlyTheRectanglesPixels) {
    auto image = NewImage(32, 32, 32);
    TTiledImagePort port(*image);
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0xFFFF, 0, 0);
    port.PaintRect({10, 10, 20, 20});
    int painted = 0;
    for (int32_t v = 0; v < 32; ++v)
        for (int32_t h = 0; h < 32; ++h) {
            const bool inside = h >= 10 && h < 20 && v >= 10 && v < 20;
            EXPECT_EQ(PixelAt(*image, h, v), inside ? 0x00FF0000u : 0x00FFFFFFu) << h << ", " << v;
            painted += inside;
        }
    EXPECT_EQ(painted, 100);
}

TEST_F(TTiledImagePortTest, WidePensDottedPensAndInvertingRaise) {
    auto image = NewImage(8, 8, 32);
    TTiledImagePort port(*image);
    EXPECT_FAILURE(port.SetPen(kPenModeCopy, kPenSolid, 2, 0, 0, 0), kPortNotImplemented);
    EXPECT_FAILURE(port.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0), kPortNotImplemented);
    EXPECT_FAILURE(port.SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0), kPortNotImplemented);
    // Operations the port leaves to the abstract port.
    EXPECT_FAILURE(port.FrameRect({0, 0, 4, 4}), kPortNotImplemented);
    EXPECT_FAILURE(port.SetFillNormal(), kPortNotImplemented);
}

TEST_F(TTiledImagePortTest, TheNormalPenPaintsTheImagesOwnBlack) {
    // In a mask the table runs from white at 0 to black at 255: a fresh port's black must be
    // 255 there, not pixel 0.
    auto mask = NewMask(8, 8);
    TTiledImagePort port(*mask);
    port.SetPenNormal();
    EXPECT_EQ(port.GetPenPixel(), 255u);
    port.PaintRect({0, 0, 2, 2});
    EXPECT_EQ(PixelAt(*mask, 1, 1), 255u);
    EXPECT_EQ(PixelAt(*mask, 2, 2), 0u);
    // Back to black after another colour.
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0x8000, 0x8000, 0x8000);
    EXPECT_EQ(port.GetPenPixel(), 127u);
    port.SetPenNormal();
    EXPECT_EQ(port.GetPenPixel(), 255u);
}

TEST_F(TTiledImagePortTest, PenPixelsKeepTheirNeighboursAtEveryDepth) {
    // Columns 3 to 10 of row 2 are painted; the pixels on either side keep the white fill.
    for (int16_t depth : {1, 2, 4, 8, 16, 32}) {
        auto image = NewImage(16, 4, depth);
        TTiledImagePort port(*image);
        port.SetPenNormal();
        port.PaintRect({2, 3, 3, 11});
        const uint32_t black = image->ColorToPixel({0, 0, 0});
        const uint32_t white = PixelAt(*image, 0, 0);
        ASSERT_NE(black, white) << depth;
        for (int32_t h = 0; h < 16; ++h)
            EXPECT_EQ(PixelAt(*image, h, 2), h >= 3 && h < 11 ? PixelAt(*image, 3, 2) : white)
                << "depth " << depth << " column " << h;
        EXPECT_EQ(image->PixelToColor(PixelAt(*image, 3, 2)), image->PixelToColor(black)) << depth;
        EXPECT_EQ(PixelAt(*image, 5, 1), white) << depth;
        EXPECT_EQ(PixelAt(*image, 5, 3), white) << depth;
    }
}

TEST_F(TTiledImagePortTest, PolygonsFillThePixelsWhoseCentresLieInside) {
    const Points kPolygons[] = {
        {{1, 1}, {14, 3}, {6, 13}},                           // triangle across four tiles
        {{0, 0}, {16, 0}, {16, 4}, {4, 4}, {4, 16}, {0, 16}}, // concave L
        {{2, 2}, {14, 2}, {2, 14}, {14, 14}},                 // self-crossing bow tie
        {{8, -5}, {21, 8}, {8, 21}, {-5, 8}},                 // diamond beyond the image
        {{3, 1}, {13, 2}, {12, 12}, {7, 5}, {2, 12}},         // arrow head
    };
    for (const Points& points : kPolygons) {
        auto mask = NewMask(16, 16);
        TTiledImagePort port(*mask);
        port.FramePolygon(*MakePolygon(points));
        for (int32_t v = 0; v < 16; ++v)
            for (int32_t h = 0; h < 16; ++h)
                EXPECT_EQ(PixelAt(*mask, h, v), InsideByCrossings(points, h + 0.5, v + 0.5) ? 255u : 0u)
                    << "polygon from (" << points[0].first << ", " << points[0].second << ") at " << h << ", "
                    << v;
    }
}

TEST_F(TTiledImagePortTest, APolygonAlongARectanglesCornersFillsWhatPaintRectFills) {
    auto byRect = NewMask(16, 16), byPolygon = NewMask(16, 16);
    TTiledImagePort rectPort(*byRect), polygonPort(*byPolygon);
    rectPort.PaintRect({3, 5, 12, 13});
    polygonPort.FramePolygon(*MakePolygon({{5, 3}, {13, 3}, {13, 12}, {5, 12}}));
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = 0; h < 16; ++h)
            EXPECT_EQ(PixelAt(*byPolygon, h, v), PixelAt(*byRect, h, v)) << h << ", " << v;
}

TEST_F(TTiledImagePortTest, FiguresTouchOnlyTheTilesTheyPaint) {
    // 2 x 2 tiles of 8 x 8. The L's bounding box covers all four tiles, its area three; each
    // figure ends exactly at a tile edge, and the tile beyond it stays untouched.
    struct Case {
        const char* figure;
        void (*paint)(TTiledImagePort&);
        bool touched[4]; // tiles (0, 0), (1, 0), (0, 1), (1, 1)
    };
    const Case kCases[] = {
        {"L",
         [](TTiledImagePort& p) {
             p.FramePolygon(*MakePolygon({{0, 0}, {16, 0}, {16, 8}, {8, 8}, {8, 16}, {0, 16}}));
         },
         {true, true, true, false}},
        {"oval",
         [](TTiledImagePort& p) {
             p.PaintOval({0, 0, 16, 8});
         },
         {true, false, true, false}},
        {"rectangle",
         [](TTiledImagePort& p) {
             p.PaintRect({4, 4, 12, 8});
         },
         {true, false, true, false}},
    };
    for (const Case& c : kCases) {
        auto mask = NewMask(16, 16);
        TTiledImagePort port(*mask);
        c.paint(port);
        for (int32_t i = 0; i < 4; ++i) {
            TTile& tile = *mask->GetTile(i % 2, i / 2);
            EXPECT_EQ(tile.Has(TTile::kChanged), c.touched[i]) << c.figure << " tile " << i;
            EXPECT_EQ(tile.Has(TTile::kResident), c.touched[i]) << c.figure << " tile " << i;
        }
    }
}

TEST_F(TTiledImagePortTest, OvalsFillTheInscribedEllipse) {
    auto mask = NewMask(16, 16);
    TTiledImagePort port(*mask);
    port.PaintOval({2, 0, 12, 16}); // centre (8, 7), radii 8 and 5
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = 0; h < 16; ++h) {
            const double du = (h + 0.5 - 8) / 8, dv = (v + 0.5 - 7) / 5;
            EXPECT_EQ(PixelAt(*mask, h, v), du * du + dv * dv < 1 ? 255u : 0u) << h << ", " << v;
        }
}

TEST_F(TTiledImagePortTest, FillPolygonPaintsItsColourAndWhiteErases) {
    auto mask = NewMask(16, 16);
    TTiledImagePort port(*mask);
    port.PaintRect({0, 0, 16, 16});
    const uint32_t penBefore = port.GetPenPixel();
    port.FillPolygon(*MakePolygon({{4, 4}, {12, 4}, {12, 12}, {4, 12}}), 0xFFFF, 0xFFFF, 0xFFFF);
    port.FillPolygon(*MakePolygon({{6, 6}, {10, 6}, {10, 10}, {6, 10}}), 0x8000, 0x8000, 0x8000);
    EXPECT_EQ(port.GetPenPixel(), penBefore);
    EXPECT_EQ(PixelAt(*mask, 3, 3), 255u);
    EXPECT_EQ(PixelAt(*mask, 4, 4), 0u);
    EXPECT_EQ(PixelAt(*mask, 11, 5), 0u);
    EXPECT_EQ(PixelAt(*mask, 7, 7), 127u);
    EXPECT_EQ(PixelAt(*mask, 12, 12), 255u);
}

TEST_F(TTiledImagePortTest, FiguresOutsideTheImageOrWithoutAreaPaintNothing) {
    auto mask = NewMask(16, 16);
    TTiledImagePort port(*mask);
    port.PaintRect({-10, -10, 0, 30});
    port.PaintRect({5, 5, 5, 9});
    port.PaintOval({20, 20, 30, 30});
    port.PaintOval({4, 4, 10, 4});
    port.FramePolygon(*MakePolygon({{2, 2}, {10, 10}}));
    port.FramePolygon(*MakePolygon({{2, 2}, {10, 2}, {14, 2}}));
    port.FramePolygon(*MakePolygon({{-20, 20}, {40, 20}, {10, 40}}));
    KPolygon empty;
    port.FramePolygon(empty);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(mask->GetTile(i % 2, i / 2)->Has(TTile::kChanged)) << i;
}

TEST_F(TTiledImagePortTest, RectanglesAcrossTileEdgesSetAndClearExactlyTheirBits) {
    // A 1-bit image of 64 x 64 tiles; the rectangle crosses two tile columns and two tile rows
    // and starts and ends inside bytes.
    auto image = std::make_unique<TPaletteImage>();
    image->AllocateWithTiles(fStore, 400, 400, 64, 64, kWhite, 1);
    const uint32_t white = image->ColorToPixel(kWhite), black = image->ColorToPixel({});
    ASSERT_NE(white, black);
    TTiledImagePort port(*image);
    port.SetPenNormal();
    const Rect16 rect{60, 61, 131, 190};
    const auto count = [&](uint32_t pixel, bool inside) {
        int n = 0;
        for (int32_t v = 0; v < 400; ++v)
            for (int32_t h = 0; h < 400; ++h)
                if ((h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom) == inside)
                    n += PixelAt(*image, h, v) == pixel;
        return n;
    };
    port.PaintRect(rect);
    EXPECT_EQ(count(black, true), 129 * 71);
    EXPECT_EQ(count(white, false), 400 * 400 - 129 * 71);
    // The white mode clears the same bits whatever the pen colour.
    port.SetPen(kPenModeWhite, kPenSolid, 1, 0, 0, 0);
    port.PaintRect(rect);
    EXPECT_EQ(count(white, true), 129 * 71);
}

TEST_F(TTiledImagePortTest, LinesCrossEveryTileAtTheImagesDepth) {
    // 8-bit pixels in tiles of 64 x 64: the diagonal crosses seven tiles and must write one
    // byte per pixel in each (AddressSanitizer watches the pages).
    auto image = std::make_unique<TPaletteImage>();
    image->AllocateWithTiles(fStore, 400, 400, 64, 64, kWhite, 8);
    const uint32_t white = PixelAt(*image, 0, 0);
    TTiledImagePort port(*image);
    port.SetPenNormal();
    port.DrawLine(0, 0, 399, 399);
    int painted = 0;
    for (int32_t v = 0; v < 400; ++v)
        for (int32_t h = 0; h < 400; ++h)
            if (PixelAt(*image, h, v) != white) {
                ++painted;
                EXPECT_EQ(h, v);
            }
    EXPECT_EQ(painted, 400);
}

TEST_F(TTiledImagePortTest, LinesLightThePixelsOfTheRasterisersRule) {
    // Ties step the minor coordinate; lines leaving the image keep their pixels inside it; the
    // current point follows LineTo.
    struct Case {
        Rect16 line; // (h1, v1) as top, left; (h2, v2) as bottom, right
        Points lit;
    };
    const Case kCases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2, 0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{1, 0, 1, 3}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {{-2, 1, 2, 1}, {{0, 1}, {1, 1}, {2, 1}}},
        {{14, 14, 20, 20}, {{14, 14}, {15, 15}}},
        {{3, 3, 3, 3}, {{3, 3}}},
    };
    for (const Case& c : kCases) {
        auto image = NewImage(16, 16, 32);
        TTiledImagePort port(*image);
        port.SetPenNormal();
        port.MoveTo(c.line.top, c.line.left);
        port.LineTo(c.line.bottom, c.line.right);
        Points lit;
        for (int32_t v = 0; v < 16; ++v)
            for (int32_t h = 0; h < 16; ++h)
                if (PixelAt(*image, h, v) != 0x00FFFFFFu) lit.push_back({h, v});
        std::sort(lit.begin(), lit.end());
        Points expected = c.lit;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lit, expected) << c.line.top << "," << c.line.left << " to " << c.line.bottom << ","
                                 << c.line.right;
    }
}

TEST_F(TTiledImagePortTest, RecordedDrawingsReplayIntoTheImage) {
    auto image = NewImage(16, 16, 32);
    TTiledImagePort port(*image);
    const int16_t kRecord[] = {0, int16_t(0xFFFF), 0, 0, 2, 1, 1, 3, 6, 1, -1};
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    stream.Write(kRecord, sizeof kRecord);
    port.PlayDrawing(&stream);
    for (int32_t h = 0; h < 8; ++h)
        EXPECT_EQ(PixelAt(*image, h, 1), h >= 1 && h <= 6 ? 0x00FF0000u : 0x00FFFFFFu) << h;
}

} // namespace

} // namespace TTiledImagePortTestFile
