// shader_editor/EffectPreviews.cpp
#include "shader_editor/EffectPreviews.h"

#include "foundation/CoThreads.h"
#include "foundation/KObject.h"
#include "foundation/TColor.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPixelAccessor.h"
#include "rendering/RenderEffectComponents.h"
#include "scene/TLightComponent.h"

#include <cmath>
#include <numbers>

namespace {

/// The ticks each row gives the other threads.
constexpr int32_t kRowYieldTicks = 15;
/// A pixel without a colour: white.
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

// Keeps the high byte of each 16-bit channel, so 0x80FF becomes 0x80. The top byte stays 0: a
// white colour gives 0x00FFFFFF, which differs from kWhitePixel.
uint32_t ToPixel(const TColor& colour) {
    uint16_t r = 0, g = 0, b = 0;
    colour.GetRGB16(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

/// Fills the preview's 32-bit image (made when missing) row by row with pixel(i, j, width,
/// height), yielding before each row.
template <typename Pixel>
void FillPreview(TCoChPreview& preview, Pixel pixel) {
    // The image is made on the first build and reused by later ones. It must exist before the
    // accessor below is set up on it.
    if (!preview.GetPreviewImage()) preview.MakePreviewImage(32);
    TStoredImage* image = preview.GetPreviewImage();
    const Point32 size = preview.GetSize();
    const int32_t width = size.h, height = size.v;
    TPixelAccessor pixels(*image);
    for (int32_t i = 0; i < height; ++i) {
        // Other threads run during this call, between rows. The image and the component held by
        // `pixel` are used again afterwards, so both must outlive the whole fill.
        CoYieldBackground(kRowYieldTicks);
        for (int32_t j = 0; j < width; ++j) {
            // MoveTo takes the column first, while `pixel` takes the row first.
            pixels.MoveTo(j, i);
            pixels.SetPixel32(pixel(i, j, width, height));
        }
    }
}

} // namespace

void TBackgroundPreview::BuildPreview() {
    // The cast gives null for a missing component and for one of another class; the fill still
    // runs and paints white.
    const auto* background = dynamic_cast<TBackgroundComponent*>(GetComponent());
    FillPreview(*this, [background](int32_t i, int32_t j, int32_t width, int32_t height) {
        if (!background) return kWhitePixel;
        // Row 0 has theta 0 and looks along (0, 0, 1) in every column. With height 50 and width
        // 100, row 25 and column 25 give theta π/2 and phi -π/2, so the direction is about (0, -1,
        // 0). Theta never quite reaches π, as i stays below height.
        const double theta = i * std::numbers::pi / height;
        const double phi = -j * 2 * std::numbers::pi / width;
        const Vector3 direction{float(std::sin(theta) * std::cos(phi)),
                                float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))};
        TColor colour;
        background->GetDirectionColor(direction, colour);
        return ToPixel(colour);
    });
}

void TBackdropPreview::BuildPreview() {
    const auto* backdrop = dynamic_cast<TBackdropComponent*>(GetComponent());
    FillPreview(*this, [backdrop](int32_t i, int32_t j, int32_t width, int32_t height) {
        if (!backdrop) return kWhitePixel;
        const BBox2 frame{{0, 0}, {float(width), float(height)}};
        TColor colour;
        // Turns the image upside down, as rows count downwards: with height 40, row 0 samples at
        // 40 and row 39 at 1.
        backdrop->GetUVColor(Vector2{float(j), float(height - i)}, frame, colour);
        return ToPixel(colour);
    });
}

void TAtmoPreview::BuildPreview() {
    const auto* atmosphere = dynamic_cast<TAtmosphereComponent*>(GetComponent());
    FillPreview(*this, [atmosphere](int32_t i, int32_t j, int32_t width, int32_t height) {
        if (!atmosphere) return kWhitePixel;
        // The float factor keeps the division from being a whole-number one. With width 100,
        // columns 0, 50 and 99 give -1, 0 and 0.98.
        const Vector3 point{2.0f * j / width - 1, 2.0f * i / height - 1, 0};
        TColor colour;
        atmosphere->ApplyLocal(point, point, colour);
        return ToPixel(colour);
    });
}

void TGelPreview::BuildPreview() {
    auto* gel = dynamic_cast<TGelComponent*>(GetComponent());
    FillPreview(*this, [gel](int32_t i, int32_t j, int32_t width, int32_t height) {
        if (!gel) return kWhitePixel;
        TColor colour;
        // A false answer means there is no colour to show, so `colour` is not read.
        if (!GetGelValue(gel, Vector2{2.0f * j / width - 1, 2.0f * i / height - 1}, colour))
            return kWhitePixel;
        return ToPixel(colour);
    });
    if (gel) gel->ParametersChanged();
}

void RegisterEffectPreviewClasses() {
    // Function statics are built on the first call only, so calling again registers nothing twice.
    static TRegisteredClass<TBackgroundPreview> backgroundClass("TBackgroundPreview");
    static TRegisteredClass<TBackdropPreview> backdropClass("TBackdropPreview");
    static TRegisteredClass<TAtmoPreview> atmosphereClass("TAtmoPreview");
    static TRegisteredClass<TGelPreview> gelClass("TGelPreview");
}
