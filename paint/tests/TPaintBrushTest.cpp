/*
 * Checks brush stamping into tiled mask images, first the outline and falloff arithmetic and then
 * whole stamps read back pixel by pixel. A small concrete brush selects the soft or the polygon
 * path, and the fixture builds regions whose 64 x 64 mask has one pixel per UV unit, so expected
 * pixels follow from the UV centre: column u, row 64 - v. A brush needs its size and stamp space
 * before its position, because the position lays the UV outline from the current radius. Brushes
 * and regions are locals of the test bodies, so they are gone before the fixture's tile store is.
 */
#include "paint/shapes/TPaintBrush.h"

#include "foundation/Failure.h"
#include "foundation/Rect32.h"
#include "framework/KPolygon.h"
#include "image_store/TMapImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/TPaintShape.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TPaintBrushTestFile {

namespace {

/// A brush whose UV outline is laid around the UV point (as the surface brushes lay it) and
/// that stamps softly or as a polygon.
class TTestBrush final : public TPaintBrush {
public:
    enum class Kind { Polygon, Soft };
    // The code handed to the base class is what GetKind answers, so a clone built from the same
    // stamp kind reports the same code.
    explicit TTestBrush(Kind kind) : TPaintBrush(kind == Kind::Soft ? 'brgs' : 'brsf'), fStampKind(kind) {}

    // The constructor carries over the stamp kind, which the base class knows nothing of; CopyTo
    // brings the other settings. The caller owns the result.
    TPaintBrush* Clone() const override {
        auto* brush = new TTestBrush(fStampKind);
        CopyTo(*brush);
        return brush;
    }
    void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) override {
        if (fStampKind == Kind::Soft)
            StampSoftly(image, shape, project, useOpacity);
        else
            StampPolygon(image, shape, project, useOpacity);
    }
    // Lays each outline point at the UV centre plus its offset, so radius, angle and flatness must
    // be set beforehand. A round brush of radius 4 at (1, 32) gets its point 0 at (5, 32).
    void SetPosition(Point16 screen, Vector2 uv) override {
        TPaintBrush::SetPosition(screen, uv);
        for (int32_t i = 0; i < kOutlinePoints; ++i) {
            const Vector2 offset = GetOutlinePoint(i);
            SetUVOutlinePoint(i, {uv.x + offset.x, uv.y + offset.y});
        }
    }
    void Refit() override { SetSize(GetSize()); }
    void DrawPreview(const Rect16&, KPort&) override {}

private:
    Kind fStampKind;
};

// Regions are reference counted, so the holder gives up its reference instead of deleting the
// object.
struct ShapeRelease {
    void operator()(TPaintShapeBase* shape) const {
        if (shape) shape->Release();
    }
};
using HeldRegion = std::unique_ptr<TRegionPaintShape, ShapeRelease>;

constexpr int32_t kMaskSize = 64;

/// The pixels of an 8-bit image, row after row.
std::vector<uint8_t> Pixels(TTiledImage& image) {
    // One byte per pixel and rows without padding: this suits 8-bit images only, which is why the
    // 32-bit test reads its pixels through an accessor. The rectangle is given as top, left,
    // bottom, right.
    std::vector<uint8_t> bytes(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    TPixelBufferDesc desc;
    desc.data = bytes.data();
    desc.rowBytes = image.GetWidth();
    image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
    return bytes;
}

void Fill(TTiledImage& image, uint8_t value) {
    std::vector<uint8_t> bytes(size_t(image.GetWidth()) * size_t(image.GetHeight()), value);
    TPixelBufferDesc desc;
    desc.data = bytes.data();
    desc.rowBytes = image.GetWidth();
    image.WriteRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
}

class PaintBrushTest : public testing::Test {
protected:
    void SetUp() override { SetSystemColorTableReader(imaging_test::GreyRamps); }
    // Runs after the test body's locals are destroyed, so no brush of the test still holds a stamp
    // image when the shared previews go.
    void TearDown() override { DisposeSharedPreviews(); }

    /// A region whose mask of 64 x 64 pixels (tiles of 32, every pixel `value`, the paint
    /// masks' inverted grey ramp) lies over the map box (0, 0, 64, 64): one pixel per UV unit,
    /// pixel row 0 at v = 64.
    HeldRegion Region(uint8_t value = 0, int16_t depth = 8) {
        HeldRegion region(new TRegionPaintShape);
        auto* mask = new TMapImage;
        mask->AllocateWithTiles(&fStore, kMaskSize, kMaskSize, 32, 32, {65535, 65535, 65535}, depth);
        // Other depths get neither ramp nor fill, since Fill writes one byte per pixel. Tests at
        // those depths have to compare against pixels read beforehand, not against `value`.
        if (depth == 8) {
            SetInvertedGreyRamp(*mask);
            Fill(*mask, value);
        }
        region->SetMask(mask);
        region->SetCoversAll(false);
        region->SetBounds(0, 0, kMaskSize, kMaskSize, false);
        return region;
    }

    /// A brush of `size` pixels (radius size / 2 UV units) centred on the UV point.
    static std::unique_ptr<TTestBrush> Brush(TTestBrush::Kind kind, float size, Vector2 uv,
                                             bool wrapU = false) {
        // SetBrushSize takes the width in pixels and SetSize the radius in UV units, hence the
        // half. The position comes last because it lays the outline from that radius.
        auto brush = std::make_unique<TTestBrush>(kind);
        brush->SetBrushSize(size);
        brush->SetSize(size / 2);
        UVSpaceRecord space;
        space.maximum = {kMaskSize, kMaskSize};
        space.wrapU = wrapU;
        brush->SetStampSpace(space);
        brush->SetPosition({}, uv);
        return brush;
    }

    shading_test::ShadingEnvironment fShading;
    // A 64 x 64 mask in tiles of 32 takes 4 tiles, so three masks need 12.
    TTileStore fStore{nullptr, TString255(), 16, 32767, 4096}; // every tile of three masks stays in
};

// Assumes rows of kMaskSize pixels; a stamp image has its own width and is indexed by hand in the
// tests.
uint8_t At(const std::vector<uint8_t>& pixels, int32_t h, int32_t v) {
    return pixels[size_t(v) * kMaskSize + size_t(h)];
}

// Outline and falloff -----------------------------------------------------------------------------

TEST_F(PaintBrushTest, OutlineFollowsAngleAndFlatness) {
    struct Case {
        float angle, flatness;
        int32_t point; // t = point x 11.25 degrees
        Vector2 expected;
    };
    // Flatness shortens the x semi-axis before the angle turns the ellipse: with radius 10,
    // flatness 0.5 and 90 degrees, point 0 goes from (5, 0) to (0, 5). Point 8 is t = 90 degrees
    // and point 16 is t = 180.
    const Case kCases[] = {
        {90, 0.5f, 0, {0, 5}}, {0, 0, 0, {10, 0}}, {0, 0, 8, {0, 10}}, {0, 0.5f, 16, {-5, 0}}};
    for (const Case& c : kCases) {
        TTestBrush brush(TTestBrush::Kind::Polygon);
        brush.SetAngle(c.angle);
        brush.SetFlatness(c.flatness);
        brush.SetSize(10);
        const Vector2 p = brush.GetOutlinePoint(c.point);
        EXPECT_NEAR(c.expected.x, p.x, 1e-4) << c.angle << " " << c.flatness << " " << c.point;
        EXPECT_NEAR(c.expected.y, p.y, 1e-4) << c.angle << " " << c.flatness << " " << c.point;
        // The radius stays the nominal one, whatever the flatness.
        EXPECT_EQ(10, brush.GetRadius());
    }
}

TEST_F(PaintBrushTest, StampValueFallsOffBeyondTheHardness) {
    struct Case {
        float hardness, opacity, rho;
        int expected;
    };
    // The expected values fit q - 1 with q = 256 x opacity x falloff, truncated. The falloff is 1
    // up to the hardness, then drops in a line to 0 at rho 1. For hardness 0.5 and rho 0.99 it is
    // 0.01 / 0.5 = 0.02, so q = 5 and the value is 4.
    const Case kCases[] = {
        {0.5f, 1, 0, 255},    {0.5f, 1, 0.5f, 255}, {0.5f, 1, 0.75f, 127}, {0.5f, 1, 0.99f, 4},
        {1, 0.5f, 0, 127},    {1, 0.5f, 0.9f, 127}, {1, 1, 0.99f, 255},    {0, 0.5f, 0.5f, 63},
        {0.5f, 0.001f, 0, 0}, // a q of 0 stays 0 rather than wrapping to 255
    };
    for (const Case& c : kCases) {
        TTestBrush brush(TTestBrush::Kind::Soft);
        brush.SetHardness(c.hardness);
        brush.SetBrushOpacity(c.opacity);
        EXPECT_EQ(c.expected, brush.StampValue(c.rho)) << c.hardness << " " << c.opacity << " " << c.rho;
    }
}

TEST_F(PaintBrushTest, StampImageHoldsTheFalloffInsideTheEllipseOnly) {
    TTestBrush brush(TTestBrush::Kind::Soft);
    brush.SetBrushSize(16);
    brush.SetFlatness(0.5f); // x semi-axis 4 pixels, y 8
    brush.BuildStampImage(nullptr);
    ASSERT_NE(nullptr, brush.GetStampImage());
    EXPECT_EQ(16, brush.GetStampImage()->GetWidth());
    EXPECT_EQ(16, brush.GetStampImage()->GetHeight());
    EXPECT_EQ(8, brush.GetStampImage()->GetBitsPerPixel());
    EXPECT_EQ(GetPreviewTileStore(false), brush.GetStampImage()->GetTileStore());
    const std::vector<uint8_t> pixels = Pixels(*brush.GetStampImage());
    // Distances count from pixel (8, 8). Pixel (8, 1) is 7 of 8 away along y and inside, (2, 8) is
    // 6 of 4 away along x and outside, and (8, 0) has a rho of exactly 1, which already gives 0.
    auto at = [&](int h, int v) { return int(pixels[size_t(v) * 16 + size_t(h)]); };
    EXPECT_EQ(255, at(8, 8));
    EXPECT_EQ(255, at(8, 1)) << "inside along the long axis";
    EXPECT_EQ(0, at(2, 8)) << "outside across the flattened axis";
    EXPECT_EQ(0, at(0, 0));
    EXPECT_EQ(0, at(15, 15));
    EXPECT_EQ(0, at(8, 0)) << "on the rim";
}

TEST_F(PaintBrushTest, CloneCopiesTheSettingsButNotTheScratchPolygon) {
    auto brush = Brush(TTestBrush::Kind::Soft, 12, {20, 30});
    brush->SetHardness(0.25f);
    brush->SetMode(TPaintBrush::kErase);
    std::unique_ptr<TPaintBrush> copy(brush->Clone());
    EXPECT_EQ('brgs', copy->GetKind());
    EXPECT_EQ(12, copy->GetSize());
    EXPECT_EQ(6, copy->GetRadius());
    EXPECT_EQ(TPaintBrush::kErase, copy->GetMode());
    EXPECT_EQ(brush->StampValue(0.5f), copy->StampValue(0.5f));
    for (int32_t i = 0; i < TPaintBrush::kOutlinePoints; ++i)
        EXPECT_EQ(brush->GetUVOutlinePoint(i), copy->GetUVOutlinePoint(i)) << i;
    // Each brush needs a polygon object of its own, because two brushes sharing one would
    // overwrite each other's scratch points.
    EXPECT_NE(brush->ScreenPolygon(), copy->ScreenPolygon());
    EXPECT_EQ(TPaintBrush::kOutlinePoints + 1, copy->ScreenPolygon()->CountPoints());
}

// Stamps into a 64 x 64 8-bit mask ----------------------------------------------------------------

TEST_F(PaintBrushTest, PaintingTwiceAtOnePlaceLeavesTheMaximum) {
    // One brush at a time: a stamp image is rebuilt whenever the target shape changes.
    auto brush = Brush(TTestBrush::Kind::Soft, 20, {32, 32});
    auto onlyStrong = Region(), onlyFlat = Region(), both = Region();
    // Rebuilding after each change of settings makes the next stamp carry them. This matters for
    // the second stamp into `both`, where the target shape is the same as before.
    auto stampWith = [&](float hardness, float opacity, TRegionPaintShape& region) {
        brush->SetHardness(hardness);
        brush->SetBrushOpacity(opacity);
        brush->BuildStampImage(nullptr);
        brush->Stamp(*region.GetMask(), &region, false, true);
    };
    stampWith(0.25f, 1, *onlyStrong);
    stampWith(1, 0.5f, *onlyFlat);
    stampWith(0.25f, 1, *both);
    stampWith(1, 0.5f, *both);

    const auto a = Pixels(*onlyStrong->GetMask()), b = Pixels(*onlyFlat->GetMask()),
               ab = Pixels(*both->GetMask());
    EXPECT_EQ(255, At(a, 32, 32));
    EXPECT_EQ(127, At(b, 32, 32));
    // Pixel (32, 40) has rho 8 / 10 = 0.8: the strong stamp gives about 67 there, the flat one
    // 127. Each stamp thus wins somewhere, and the maximum differs from both.
    EXPECT_GT(At(b, 32, 40), At(a, 32, 40)) << "the flat stamp is the stronger near the rim";
    // A sum or a plain overwrite would fail here, as the two stamps overlap over the whole brush.
    for (size_t i = 0; i < ab.size(); ++i) ASSERT_EQ(std::max(a[i], b[i]), ab[i]) << i;
}

TEST_F(PaintBrushTest, ErasingLowersOnlyThePixelsUnderTheBrush) {
    auto brush = Brush(TTestBrush::Kind::Soft, 16, {32, 32});
    brush->SetHardness(0.5f);
    brush->SetMode(TPaintBrush::kErase);
    auto region = Region(200);
    brush->Stamp(*region->GetMask(), region.get(), false, true);
    const auto after = Pixels(*region->GetMask());
    const auto stamp = Pixels(*brush->GetStampImage());
    ASSERT_EQ(16, brush->GetStampWidth());
    for (int32_t v = 0; v < kMaskSize; ++v) {
        for (int32_t h = 0; h < kMaskSize; ++h) {
            // The stamp's rectangle runs from the centre pixel (32, 32) less half its size.
            const bool under = h >= 24 && h < 40 && v >= 24 && v < 40;
            // Erasing caps a pixel at 255 less the stamp's value. At (32, 38) rho is 6 / 8, the
            // stamp holds 127 and 200 falls to 128; where the stamp is 0 the cap is 255 and the
            // pixel keeps its 200.
            const int expected =
                under ? std::min(200, 255 - stamp[size_t(v - 24) * 16 + size_t(h - 24)]) : 200;
            ASSERT_EQ(expected, At(after, h, v)) << h << ", " << v;
        }
    }
    EXPECT_EQ(0, At(after, 32, 32));
    EXPECT_GT(At(after, 32, 38), 0) << "the falloff erases partly";
    EXPECT_LT(At(after, 32, 38), 200);
}

TEST_F(PaintBrushTest, PolygonStampCrossingTheUSeamPaintsBothSides) {
    struct Case {
        bool wrapU;
        int farSide;
    };
    // Radius 4 at u = 1 covers u from -3 to 5. With wrapping, the part below 0 lands on 61 to 64
    // and so reaches pixel 62; without it, that part is dropped. Row 20 lies outside the brush's
    // rows in both cases.
    for (const Case c : {Case{true, 255}, Case{false, 0}}) {
        auto brush = Brush(TTestBrush::Kind::Polygon, 8, {1, 32}, c.wrapU);
        auto region = Region();
        brush->Stamp(*region->GetMask(), region.get(), false, true);
        const auto pixels = Pixels(*region->GetMask());
        EXPECT_EQ(255, At(pixels, 0, 32)) << c.wrapU;
        EXPECT_EQ(255, At(pixels, 3, 32)) << c.wrapU;
        EXPECT_EQ(c.farSide, At(pixels, 62, 32)) << c.wrapU;
        EXPECT_EQ(0, At(pixels, 32, 32)) << c.wrapU;
        EXPECT_EQ(0, At(pixels, 62, 20)) << c.wrapU;
    }
}

TEST_F(PaintBrushTest, PolygonStampColourFollowsModeAndOpacity) {
    struct Case {
        int32_t mode;
        float opacity;
        bool useOpacity;
        int expected;
    };
    // Half opacity gives 127 only when the caller asks for opacity, and erasing paints 0. The
    // tolerance of 1 leaves room for rounding of the colour.
    const Case kCases[] = {{TPaintBrush::kPaint, 1, true, 255},
                           {TPaintBrush::kPaint, 0.5f, true, 127},
                           {TPaintBrush::kPaint, 0.5f, false, 255},
                           {TPaintBrush::kErase, 1, true, 0}};
    for (const Case& c : kCases) {
        auto brush = Brush(TTestBrush::Kind::Polygon, 8, {32, 32});
        brush->SetMode(c.mode);
        brush->SetBrushOpacity(c.opacity);
        auto region = Region(100);
        brush->Stamp(*region->GetMask(), region.get(), false, c.useOpacity);
        const auto pixels = Pixels(*region->GetMask());
        EXPECT_NEAR(c.expected, At(pixels, 32, 32), 1) << c.mode << " " << c.opacity;
        EXPECT_EQ(100, At(pixels, 10, 10));
    }
}

TEST_F(PaintBrushTest, SoftStampOnTheMasksCornerWritesOnlyInsideTheMask) {
    auto brush = Brush(TTestBrush::Kind::Soft, 20, {0, kMaskSize}); // pixel (0, 0)
    auto region = Region();
    // The stamp's rectangle starts at (-10, -10), so three quarters of it must be clipped. Pixel
    // (5, 5) is about 7.1 of 10 from the centre and still gets full paint.
    brush->Stamp(*region->GetMask(), region.get(), false, true);
    const auto pixels = Pixels(*region->GetMask());
    EXPECT_EQ(255, At(pixels, 0, 0));
    EXPECT_EQ(255, At(pixels, 5, 5));
    EXPECT_EQ(0, At(pixels, 20, 0));
    EXPECT_EQ(0, At(pixels, 63, 63));
}

TEST_F(PaintBrushTest, SoftStampIntoA32BitImageFallsBackToThePolygon) {
    auto brush = Brush(TTestBrush::Kind::Soft, 8, {32, 32});
    auto region = Region(0, 32);
    TTiledImage& image = *region->GetMask();
    auto pixel = [&](int32_t h, int32_t v) {
        TPixelAccessor at(image);
        at.MoveTo(h, v);
        uint8_t value[4] = {};
        at.GetPixel(value);
        return std::vector<uint8_t>(value, value + 4);
    };
    // The mask was not filled, so its starting value is read here and not assumed.
    const auto before = pixel(32, 32);
    brush->Stamp(image, region.get(), false, true);
    EXPECT_EQ(nullptr, brush->GetStampImage()) << "no soft stamp was built";
    EXPECT_NE(before, pixel(32, 32)) << "the polygon painted the centre";
    EXPECT_EQ(before, pixel(10, 10));
}

TEST_F(PaintBrushTest, StampWithoutAProjectorFails) {
    // Built by hand and not with Brush(), because that helper sets the stamp space.
    TTestBrush brush(TTestBrush::Kind::Polygon);
    brush.SetSize(4);
    brush.SetPosition({}, {32, 32});
    auto region = Region();
    int16_t number = 0;
    TFailureFrame frame;
    try {
        brush.Stamp(*region->GetMask(), region.get(), false, true);
        // The frame is taken off only on the normal way out. `number` then stays 0, so a Stamp
        // that returns fails the check below too.
        frame.Remove();
    } catch (const TFailure& failure) {
        number = failure.Number();
    }
    EXPECT_EQ(-5, number);
    // The failure has to come before any pixel is written.
    EXPECT_EQ(0, At(Pixels(*region->GetMask()), 32, 32));
}

TEST_F(PaintBrushTest, ARegionsStrokeStampsThroughTheBrush) {
    auto brush = Brush(TTestBrush::Kind::Soft, 10, {32, 32});
    auto region = Region();
    region->PaintStroke(brush.get(), nullptr, false);
    const auto pixels = Pixels(*region->GetMask());
    EXPECT_EQ(255, At(pixels, 32, 32));
    // Eight pixels from the centre is beyond the radius of 5.
    EXPECT_EQ(0, At(pixels, 32, 40));
}

} // namespace

} // namespace TPaintBrushTestFile
