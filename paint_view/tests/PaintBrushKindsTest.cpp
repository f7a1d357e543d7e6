/*
 * Checks the outlines, clones, previews and stamps of the screen, surface and soft brushes. The
 * first tests need no view: they set angle, flatness, size and position, then compare the outline
 * points with values worked out from them. The preview and stamp tests fill a tile-backed image
 * with 0, let the brush draw and read single pixels back. The last two connect a surface brush to
 * a projector whose target is a plane or a sphere, so that outline points and seam copies depend
 * on that object's UV space.
 */
#include "paint_view/PaintBrushKinds.h"

#include "framework/KPolygon.h"
#include "image_store/TMapImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/TTiledImagePort.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "paint_view/tests/PaintViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace PaintBrushKindsTestFile {

namespace {

TEST(PaintBrushKinds, ScreenOffsetsAreTheOutlineTruncatedToWholePixels) {
    struct Case {
        float angle, flatness, radius;
    };
    // The uneven radii and the negative angle give fractional coordinates on both sides of zero,
    // where the way of rounding shows.
    const Case kCases[] = {{90, 0.5f, 10}, {0, 0, 10}, {30, 0.3f, 10.7f}, {-45, 0.9f, 3.3f}};
    for (const Case& c : kCases) {
        TScreenPaintBrush brush;
        brush.SetAngle(c.angle);
        brush.SetFlatness(c.flatness);
        brush.SetSize(c.radius);
        for (int32_t i = 0; i < TPaintBrush::kOutlinePoints; ++i) {
            const Vector2 p = brush.GetOutlinePoint(i);
            // Truncation goes toward zero: -2.3 becomes -2, where rounding down would give -3.
            const Point16 expected{int16_t(std::trunc(p.x)), int16_t(std::trunc(p.y))};
            EXPECT_EQ(expected, brush.GetScreenOffset(i)) << c.angle << " " << c.radius << " point " << i;
        }
    }
    TScreenPaintBrush tilted;
    tilted.SetAngle(90);
    tilted.SetFlatness(0.5f);
    tilted.SetSize(10);
    // A literal check beside the loop, which only compares two answers of the same brush. Point 0
    // lies 10 * 0.5 = 5 from the centre, turned by 90 degrees onto the v axis. A result just under
    // 5 would truncate to 4 and fail.
    EXPECT_EQ((Point16{0, 5}), tilted.GetScreenOffset(0));
}

TEST(PaintBrushKinds, ClonesKeepTheirKindAndTables) {
    TScreenPaintBrush screen;
    screen.SetAngle(20);
    screen.SetSize(7.5f);
    screen.SetPosition({100, 50}, {});
    std::unique_ptr<TPaintBrush> copy(screen.Clone());
    // Has to stop the test on a wrong kind, because the static_cast in the loop below is
    // unchecked.
    ASSERT_EQ('brsc', copy->GetKind());
    for (int32_t i = 0; i < TPaintBrush::kOutlinePoints; ++i) {
        EXPECT_EQ(screen.GetScreenOffset(i), static_cast<TScreenPaintBrush&>(*copy).GetScreenOffset(i)) << i;
        EXPECT_EQ(screen.GetScreenOutlinePoint(i), copy->GetScreenOutlinePoint(i)) << i;
    }
    // The temporary brush lives until the end of the statement, and the unique_ptr deletes the
    // clone there too.
    EXPECT_EQ('brsf', std::unique_ptr<TPaintBrush>(TSurfacePaintBrush().Clone())->GetKind());
    EXPECT_EQ('brgs', std::unique_ptr<TPaintBrush>(TSoftPaintBrush().Clone())->GetKind());
}

TEST(PaintBrushKinds, SurfaceOutlineLiesAroundTheUVPoint) {
    TSurfacePaintBrush brush;
    brush.SetSize(0.25f);
    brush.SetPosition({40, 30}, {0.5f, 0.75f});
    // The offset is added in UV units without scaling or flipping v: an offset of (0.25, 0) from
    // (0.5, 0.75) gives (0.75, 0.75).
    for (int32_t i = 0; i < TPaintBrush::kOutlinePoints; ++i) {
        const Vector2 offset = brush.GetOutlinePoint(i), uv = brush.GetUVOutlinePoint(i);
        EXPECT_FLOAT_EQ(0.5f + offset.x, uv.x) << i;
        EXPECT_FLOAT_EQ(0.75f + offset.y, uv.y) << i;
        // Without a projector no point reaches the view: each keeps the brush's screen position.
        EXPECT_EQ((Point16{40, 30}), brush.GetScreenOutlinePoint(i)) << i;
    }
}

TEST(PaintBrushKinds, PreviewsFillTheOutlineCentredInTheRectangle) {
    SetSystemColorTableReader(imaging_test::GreyRamps);
    TTileStore store{nullptr, TString255(), 4, 32767, 4096};
    struct Case {
        bool screen;
        float opacity;
        int centre, seven; // at the centre and 7 pixels right of it
    };
    // Opacity 0.5 gives 0.5 * 255 = 127.5, hence 127 with a tolerance of 1. At size 10 the screen
    // brush still has its full value 7 pixels from the centre, while the surface brush has already
    // come down to 0.
    const Case kCases[] = {{true, 1, 255, 255}, {true, 0.5f, 127, 127}, {false, 1, 255, 0}};
    for (const Case& c : kCases) {
        TMapImage image;
        image.AllocateWithTiles(&store, 32, 32, 32, 32, {65535, 65535, 65535}, 8);
        SetInvertedGreyRamp(image);
        TTiledImagePort port(image);
        {
            // Unpainted: every pixel 0.
            TPixelAccessor to(image);
            const uint8_t zero = 0;
            for (int v = 0; v < 32; ++v)
                for (int h = 0; h < 32; ++h) {
                    to.MoveTo(h, v);
                    to.SetPixel(&zero);
                }
        }
        std::unique_ptr<TPaintBrush> brush;
        if (c.screen)
            brush = std::make_unique<TScreenPaintBrush>();
        else
            brush = std::make_unique<TSurfacePaintBrush>();
        brush->SetBrushSize(10);
        brush->SetBrushOpacity(c.opacity);
        brush->DrawPreview({0, 0, 32, 32}, port);
        // Each read opens its own accessor and closes it on return. One byte is enough because the
        // image is 8 bits deep.
        auto at = [&](int h, int v) {
            TPixelAccessor from(image);
            from.MoveTo(h, v);
            uint8_t value = 0;
            from.GetPixel(&value);
            return int(value);
        };
        EXPECT_NEAR(c.centre, at(16, 16), 1) << c.screen << " " << c.opacity;
        EXPECT_NEAR(c.seven, at(23, 16), 1) << c.screen << " " << c.opacity;
        // The corner is about 22.6 pixels from the centre, well outside a brush of size 10, so the
        // preview must leave it as it was.
        EXPECT_EQ(0, at(0, 0)) << c.screen << " " << c.opacity;
    }
}

// Deleter for the unique_ptrs below: a shape is reference-counted, so its holder gives back a
// reference instead of deleting it.
void ReleaseShape(TPaintShapeBase* shape) {
    shape->Release();
}

TEST(PaintBrushKinds, EachKindStampsItsOwnWay) {
    SetSystemColorTableReader(imaging_test::GreyRamps);
    TTileStore store{nullptr, TString255(), 4, 32767, 4096};
    struct Case {
        const char* name;
        bool soft;
        int16_t depth;
        bool stampImage; // a soft stamp was built
    };
    const Case kCases[] = {{"soft into 8 bits", true, 8, true},
                           {"soft into 32 bits: the polygon", true, 32, false},
                           {"surface", false, 8, false}};
    for (const Case& c : kCases) {
        {
            std::unique_ptr<TRegionPaintShape, void (*)(TPaintShapeBase*)> region(new TRegionPaintShape,
                                                                                  ReleaseShape);
            auto* mask = new TMapImage;
            mask->AllocateWithTiles(&store, 32, 32, 32, 32, {65535, 65535, 65535}, c.depth);
            if (c.depth == 8) {
                // A paint mask, unpainted under the brush.
                SetInvertedGreyRamp(*mask);
                TPixelAccessor to(*mask);
                to.MoveTo(16, 16);
                const uint8_t zero = 0;
                to.SetPixel(&zero);
            }
            // The region takes the mask over: the test never frees it and uses it only while the
            // region is alive.
            region->SetMask(mask);
            region->SetBounds(0, 0, 32, 32, false);
            std::unique_ptr<TSurfacePaintBrush> brush;
            if (c.soft)
                brush = std::make_unique<TSoftPaintBrush>();
            else
                brush = std::make_unique<TSurfacePaintBrush>();
            UVSpaceRecord space;
            // The maximum equals the region's bounds, so one UV unit is one mask pixel and the
            // position (16, 16) falls on the pixel that is read.
            space.maximum = {32, 32};
            brush->SetStampSpace(space);
            brush->SetBrushSize(8);
            brush->SetSize(4);
            brush->SetPosition({}, {16, 16});
            auto pixel = [&] {
                TPixelAccessor at(*mask);
                at.MoveTo(16, 16);
                // Room for a 32-bit pixel. An 8-bit mask fills only the first byte and the others
                // stay 0, so both depths compare the same way.
                uint8_t value[4] = {};
                at.GetPixel(value);
                return std::vector<uint8_t>(value, value + 4);
            };
            // The 32-bit mask gets no starting value here, so the test looks for a change and not
            // for a fixed result.
            const auto before = pixel();
            brush->Stamp(*mask, region.get(), false, true);
            EXPECT_NE(before, pixel()) << c.name;
            EXPECT_EQ(c.stampImage, brush->GetStampImage() != nullptr) << c.name;
        }
        // Runs after the inner scope has ended the brush and the region, and while the tile store
        // still exists.
        DisposeSharedPreviews();
    }
}

TEST(PaintBrushKinds, SurfaceOutlineIsCarriedIntoTheViewThroughTheProjector) {
    paint_view_test::TestView view;
    auto* plane = view.Add(new paint_view_test::PlaneObject(40)); // 40 pixels a UV unit
    TShapeOutlineProjector projector(view.View(), view.View().GetDrawingPort());
    projector.SetTarget(plane, 0, false);
    TSurfacePaintBrush brush;
    brush.SetContext(&projector, nullptr);
    brush.SetSize(0.1f);

    brush.SetPosition({5, 5}, {0.5f, 0.5f});
    const Point16 right = brush.GetScreenOutlinePoint(0), left = brush.GetScreenOutlinePoint(16);
    // The radius is 0.1 UV units, so the width is 2 * 0.1 * 40 = 8 pixels. Points 0 and 16 lie
    // opposite each other at the same height.
    EXPECT_NEAR(8, right.h - left.h, 1) << "the outline's width in view pixels";
    EXPECT_EQ(right.v, left.v);

    // Near the plane's edge the points beyond it keep the previous screen point.
    brush.SetPosition({5, 5}, {0.98f, 0.5f});
    // Point 0 is at u = 0.98 + 0.1 = 1.08, off the plane, and has no point before it to repeat.
    // Point 1 then repeats point 0, while point 8 stays at u = 0.98 and is projected.
    EXPECT_EQ((Point16{5, 5}), brush.GetScreenOutlinePoint(0)) << "the first takes the brush's position";
    EXPECT_EQ((Point16{5, 5}), brush.GetScreenOutlinePoint(1));
    EXPECT_NE((Point16{5, 5}), brush.GetScreenOutlinePoint(8)) << "on the plane";
}

TEST(PaintBrushKinds, StampsCopyAcrossTheSeamOfTheProjectorsSpace) {
    SetSystemColorTableReader(imaging_test::GreyRamps);
    TTileStore store{nullptr, TString255(), 4, 32767, 4096};
    paint_view_test::TestView view;
    auto* sphere = view.Add(new paint_view_test::SphereObject(20)); // wraps u
    TShapeOutlineProjector projector(view.View(), view.View().GetDrawingPort());
    projector.SetTarget(sphere, 0, false);

    std::unique_ptr<TRegionPaintShape, void (*)(TPaintShapeBase*)> region(new TRegionPaintShape,
                                                                          ReleaseShape);
    auto* mask = new TMapImage;
    mask->AllocateWithTiles(&store, 64, 64, 64, 64, {65535, 65535, 65535}, 8);
    SetInvertedGreyRamp(*mask);
    {
        TPixelAccessor to(*mask);
        const uint8_t zero = 0;
        for (int v = 0; v < 64; ++v)
            for (int h = 0; h < 64; ++h) {
                to.MoveTo(h, v);
                to.SetPixel(&zero);
            }
    }
    region->SetMask(mask);
    region->SetBounds(0, 0, 1, 1, false); // 64 mask pixels a UV unit, row 16 at v = 0.75

    TSurfacePaintBrush brush;
    brush.SetContext(&projector, nullptr);
    brush.SetSize(0.05f);
    // The stamp reaches from u = 0.01 - 0.05 = -0.04 to 0.06, so it crosses the seam at u = 0.
    brush.SetPosition({}, {0.01f, 0.75f});
    brush.Stamp(*mask, region.get(), false, true);
    auto at = [&](int h, int v) {
        TPixelAccessor from(*mask);
        from.MoveTo(h, v);
        uint8_t value = 0;
        from.GetPixel(&value);
        return int(value);
    };
    EXPECT_EQ(255, at(0, 16));
    // The part left of the seam comes back one unit further on: -0.04 becomes 0.96, which is
    // column 0.96 * 64 = 61.4, so column 63 is covered.
    EXPECT_EQ(255, at(63, 16)) << "the copy beyond the seam";
    // Column 32 is u = 0.5, outside both pieces. It would be marked if the stamp were stretched
    // between them.
    EXPECT_EQ(0, at(32, 16));
}

} // namespace

} // namespace PaintBrushKindsTestFile
