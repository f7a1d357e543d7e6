// The render-effect and gel previews: what each samples at which pixel, the colours written, the
// white of a missing component, the gel told of its change once.
#include "shader_editor/EffectPreviews.h"

#include "components/tests/TestPlugInObject.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPixelAccessor.h"
#include "interfaces/LightInterface.h"
#include "interfaces/RenderEffectInterfaces.h"
#include "rendering/RenderEffectComponents.h"
#include "scene/TLightComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace EffectPreviewsTestFile {

namespace {

/// The colour of a sample: red from the first coordinate, green from the second, blue from the
/// third, each mapped from [-1, 1] or [0, 64] as the test says.
TColor ColourOf(float r, float g, float b) {
    TColor colour;
    colour.SetRGB(r, g, b);
    return colour;
}

// Keeps each direction in the order of the calls, so a test can tell which sample came first and
// last. The colour maps -1 to 0 and 1 to 1 in each channel: straight up, (0, 0, 1), gives (0.5,
// 0.5, 1).
class TTestBackground final : public component_test::TTestPlugInObject<TTestBackground, IBackgroundMain, 8> {
public:
    HRESULT GetDirectionColor(const Vector3* direction, TColor* colour) override {
        fDirections.push_back(*direction);
        *colour = ColourOf((direction->x + 1) / 2, (direction->y + 1) / 2, (direction->z + 1) / 2);
        return S_OK;
    }
    std::vector<Vector3> fDirections;
};

// Green grows with the height of the point and reaches 1 at y = 64, the height of the preview in
// the test below; red and blue stay 0.
class TTestBackdrop final : public component_test::TTestPlugInObject<TTestBackdrop, IBackdropMain, 8> {
public:
    HRESULT GetUVColor(const Vector2* point, const BBox2* frame, TColor* colour) override {
        fPoints.push_back(*point);
        fFrame = *frame;
        *colour = ColourOf(0, point->y / 64, 0);
        return S_OK;
    }
    std::vector<Vector2> fPoints;
    // Overwritten by each call, so the test sees the frame of the last sample.
    BBox2 fFrame;
};

// Keeps the two ends of the ray in separate lists with matching indices, so the test can compare
// them pair by pair. Only `ApplyLocal` records; a preview that used `ApplyGlobal` instead would
// leave the lists empty and fail the count.
class TTestAtmosphere final : public component_test::TTestPlugInObject<TTestAtmosphere, IAtmosphereMain, 8> {
public:
    HRESULT ApplyLocal(const Vector3* start, const Vector3* end, TColor* colour) override {
        fStarts.push_back(*start);
        fEnds.push_back(*end);
        *colour = ColourOf((start->x + 1) / 2, (start->y + 1) / 2, 0);
        return S_OK;
    }
    HRESULT ApplyGlobal(const Vector3*, const Vector3*, TColor*) override { return S_OK; }
    std::vector<Vector3> fStarts, fEnds;
};

// Writes blue even where it returns 0, so a preview that took the colour without looking at the
// result would paint the blocked half blue instead of white.
class TTestGel final : public component_test::TTestPlugInObject<TTestGel, IGelMain, 8> {
public:
    uint8_t GetValue(const Vector2* coordinates, TColor* colour) override {
        *colour = ColourOf(0, 0, 1);
        return coordinates->x < 0 ? 0 : 1;
    }
};

/// A preview of `width` x `height` pixels in image mode.
template <class Preview>
std::unique_ptr<Preview> MakePreview(int32_t width, int32_t height, TExternalComponent* component) {
    auto preview = std::make_unique<Preview>();
    // Sizes are given height first: a preview of 64 x 32 pixels passes {32, 64}. There is no
    // parent view or window, since the tests read the preview's image and not the screen.
    preview->InitView(nullptr, nullptr, {0, 0}, {height, width}, kSizeKeepCurrent, kSizeKeepCurrent);
    preview->SetComponent(component);
    preview->SetImageMode(true);
    return preview;
}

// Reads from the preview's own image, so `BuildPreview` has to run first for the samples to be
// there. Row 0 is the top.
uint32_t PixelAt(TCoChPreview& preview, int32_t x, int32_t y) {
    TPixelAccessor pixels(*preview.GetPreviewImage());
    pixels.MoveToForReading(x, y);
    return pixels.GetPixel32();
}

} // namespace

TEST(EffectPreviews, TheBackgroundIsSampledOverAllDirectionsTopRowLookingUp) {
    auto* object = new TTestBackground; // the component adopts it
    auto* background = static_cast<TPluginDataComponent*>(NewBackgroundComponentInstance());
    background->SetPlugInObject(static_cast<IBackgroundMain*>(object));
    auto preview = MakePreview<TBackgroundPreview>(64, 32, background);
    preview->BuildPreview();

    // One sample for each pixel, 2048 in all.
    ASSERT_EQ(64u * 32u, object->fDirections.size());
    // The first sample belongs to the top row, where θ is 0; there the direction is straight up
    // whatever φ is, which is why columns 0, 31 and 63 are expected to have the same colour below.
    const Vector3 up = object->fDirections.front();
    EXPECT_FLOAT_EQ(1, up.z);
    EXPECT_NEAR(0, up.x, 1e-6);
    // The last sample: θ = 31π/32, φ = -63π/32.
    const double theta = 31 * std::numbers::pi / 32, phi = -63 * std::numbers::pi / 32;
    // Row 31 of 32 gives θ = 31π/32, and column 63 of 64 gives φ = -2π x 63/64 = -63π/32. The
    // direction is about (0.098, 0.010, -0.995), almost straight down; the sign of φ shows in y,
    // which would be negative if the columns ran the other way round.
    const Vector3 last = object->fDirections.back();
    EXPECT_NEAR(std::sin(theta) * std::cos(phi), last.x, 1e-5);
    EXPECT_NEAR(std::sin(theta) * std::sin(phi), last.y, 1e-5);
    EXPECT_NEAR(std::cos(theta), last.z, 1e-5);
    // Pixel 0x00RRGGBB from the high bytes: (0, 0, 1) is (0.5, 0.5, 1).
    for (int32_t x : {0, 31, 63}) EXPECT_EQ(0x008080FFu, PixelAt(*preview, x, 0)) << x;
    // Comes after the last look at `object`, which belongs to the component.
    background->Release();
}

TEST(EffectPreviews, TheBackdropRunsFromOneAtTheBottomToTheHeightAtTheTop) {
    auto* object = new TTestBackdrop;
    auto* backdrop = static_cast<TPluginDataComponent*>(NewBackdropComponentInstance());
    backdrop->SetPlugInObject(static_cast<IBackdropMain*>(object));
    auto preview = MakePreview<TBackdropPreview>(16, 64, backdrop);
    preview->BuildPreview();

    // Samples run row by row from the top, with y = 64 - row and x = column: row 0 gives 64, row
    // 63 gives 1, and the last of the 16 columns gives 15. So y never reaches 0, while x does.
    ASSERT_EQ(16u * 64u, object->fPoints.size());
    EXPECT_EQ(64, object->fPoints.front().y) << "top row at the height";
    EXPECT_EQ(0, object->fPoints.front().x);
    EXPECT_EQ(1, object->fPoints.back().y) << "bottom row at 1";
    EXPECT_EQ(15, object->fPoints.back().x);
    // The frame is the whole preview, width before height here, unlike the sizes given to
    // `InitView`.
    EXPECT_EQ((BBox2{{0, 0}, {16, 64}}), object->fFrame);
    // Any column of the top row would do: y is 64, so green is 64 / 64 = 1 and the other channels
    // are 0.
    EXPECT_EQ(0x0000FF00u, PixelAt(*preview, 3, 0));
    backdrop->Release();
}

TEST(EffectPreviews, TheAtmosphereIsSampledOverTheUnitSquareWithBothEndsOfTheRayAtThePoint) {
    auto* object = new TTestAtmosphere;
    auto* atmosphere = static_cast<TPluginDataComponent*>(NewAtmosphereComponentInstance());
    atmosphere->SetPlugInObject(static_cast<IAtmosphereMain*>(object));
    auto preview = MakePreview<TAtmoPreview>(8, 4, atmosphere);
    preview->BuildPreview();

    ASSERT_EQ(8u * 4u, object->fStarts.size());
    for (size_t k = 0; k < object->fStarts.size(); ++k) {
        const Vector3 start = object->fStarts[k], end = object->fEnds[k];
        // Compared exactly, without a tolerance, because both ends are expected to be the same
        // point and not two results of a calculation.
        EXPECT_TRUE(start.x == end.x && start.y == end.y && start.z == end.z) << k;
        EXPECT_EQ(0, start.z);
    }
    // Row i, column j at (2j / width - 1, 2i / height - 1).
    EXPECT_EQ(-1, object->fStarts.front().x);
    EXPECT_EQ(-1, object->fStarts.front().y);
    // The last sample is column 7 of 8 and row 3 of 4: 2 x 7 / 8 - 1 = 0.75 and 2 x 3 / 4 - 1 =
    // 0.5. The far edge at 1 is not sampled.
    EXPECT_FLOAT_EQ(0.75f, object->fStarts.back().x);
    EXPECT_FLOAT_EQ(0.5f, object->fStarts.back().y);
    EXPECT_FLOAT_EQ(-0.75f, object->fStarts[1].x) << "columns first";
    // Pixel (4, 2) is the point (0, 0): red and green halfway.
    EXPECT_EQ(0x00808000u, PixelAt(*preview, 4, 2));
    atmosphere->Release();
}

TEST(EffectPreviews, WithoutAComponentOfTheirKindEveryPixelIsWhite) {
    // Stands for a component of the wrong kind: the background preview gets a real component, not
    // null, and still has to fall back to white.
    auto* gel = new TGelComponent; // no plug-in object: a background preview cannot use it
    const struct {
        const char* what;
        std::unique_ptr<TCoChPreview> preview;
    } cases[] = {
        {"gel", MakePreview<TGelPreview>(8, 4, nullptr)},
        {"background", MakePreview<TBackgroundPreview>(8, 4, gel)},
        {"backdrop", MakePreview<TBackdropPreview>(8, 4, nullptr)},
        {"atmosphere", MakePreview<TAtmoPreview>(8, 4, nullptr)},
    };
    for (const auto& c : cases) {
        // The expected white has all four bytes set, whereas the sampled colours in the other
        // tests have a zero top byte. The check therefore also tells the fallback from a white
        // that was sampled.
        c.preview->BuildPreview();
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(0xFFFFFFFFu, PixelAt(*c.preview, x, y)) << c.what;
    }
    gel->Release();
}

TEST(EffectPreviews, AGelBlockingTheLeftHalfLeavesItWhiteAndIsToldOnceOfTheChange) {
    auto* object = new TTestGel;
    auto* gel = new TGelComponent;
    gel->SetPlugInObject(static_cast<IGelMain*>(object));
    // Taken after the plug-in object is set but before the preview exists, so a change told while
    // the preview is being set up counts as well as one told by `BuildPreview`; together they may
    // make only one.
    const int changesBefore = object->fChanges;
    auto preview = MakePreview<TGelPreview>(8, 4, gel);
    preview->BuildPreview();
    // Columns 0 to 3 lie at negative x, where the gel returns 0, and columns 4 to 7 at zero or
    // above, where its blue is used. Column 4 is the edge case: its coordinate must not fall below
    // 0.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(x < 4 ? 0xFFFFFFFFu : 0x000000FFu, PixelAt(*preview, x, y)) << x << "," << y;
    EXPECT_EQ(changesBefore + 1, object->fChanges);
    gel->Release();
}

} // namespace EffectPreviewsTestFile
