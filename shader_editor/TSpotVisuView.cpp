// shader_editor/TSpotVisuView.cpp - the spot light's parameter view and its cone picture.
#include "shader_editor/TSpotVisuView.h"

#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "controls/TColorChooser.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"

#include <array>

namespace {

// Shows a spot light's cone by recolouring a fixed indexed picture. Palette entries from 0 to
// `kSpotLastAngle` stand for angles in degrees, so `SetCone` changes the cone without touching a
// pixel. The component view reads angle, falloff, brightness and colour from the parameter block,
// scales the colour and passes the result on. It does so at the first draw, for a new component
// and after an event from one of the four controls.
constexpr int16_t kCopyMode = 5;
constexpr int16_t kPaletteSize = 256;
constexpr uint16_t kGrey = 0x8000;

/// The palette of the picture before a cone is drawn.
std::array<RGBColor16, 256> SpotVisuPalette() {
    std::array<RGBColor16, 256> palette;
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        // Spreads the index over 16 bits: 1 gives 256 and 255 gives 65280.
        const auto level = static_cast<uint16_t>(i * 256);
        palette[i] = {level, level, level};
    }
    for (int32_t i = kSpotLastAngle + 1; i <= 254; ++i) palette[i] = kWhiteRGB;
    // The fixed colours are set after the white run, which goes up to 254 and could otherwise
    // overwrite them.
    palette[251] = {0x4000, 0xC000, 0x4000};
    palette[252] = {0xC000, 0x4000, 0x4000};
    palette[255] = kBlackRGB;
    return palette;
}

} // namespace

// TSpotVisuView Definition

TSpotVisuView::TSpotVisuView() = default;
TSpotVisuView::~TSpotVisuView() = default;

void TSpotVisuView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // A local owner holds the map until it is complete. If a step fails by throwing, the map is
    // freed and `fPixMap` stays null, which `Draw` and `SetCone` both check.
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    // The cone is drawn by changing the picture's palette: the map keeps its own indexed pixels
    // when it is drawn, instead of handing them to the display in the screen's depth.
    pixMap->SetFlags(kPixMapKeepPixels);
    ReadIconResource(*pixMap, nullptr, 'PICT', kSpotAnglePicture);
    const std::array<RGBColor16, 256> palette = SpotVisuPalette();
    pixMap->SetColorTable(palette.data(), kPaletteSize);
    int16_t width = 0, height = 0, depth = 0;
    pixMap->GetSize(width, height, depth);
    fBounds = {0, 0, height, width};
    fPixMap = std::move(pixMap);
}

void TSpotVisuView::Draw(KPort& port, const Rect32& area) {
    if (fPixMap) {
        // The destination has the picture's own size from the view's origin, whatever the size of
        // the view.
        const Rect16 destination = ViewToPortRect({0, 0, fBounds.bottom, fBounds.right});
        fPixMap->CopyToPort(port, fBounds, destination, kCopyMode);
    }
    KView::Draw(port, area);
}

bool TSpotVisuView::SizeInDialogUnits() {
    return false;
}

void TSpotVisuView::SetCone(float angle, float falloff, const TColor& color) {
    if (!fPixMap) return;
    // 1. The palette, the inner angle and the cosines that bound the soft edge.
    RGBColor16 entries[kPaletteSize] = {};
    RGBColor16* table = entries;
    int16_t count = kPaletteSize;
    // Entries above `kSpotLastAngle` are read back so that they survive when the whole table is
    // written again below.
    fPixMap->GetColorTable(table, count);
    // The falloff is the share of the angle that fades: angle 40 and falloff 0.25 give an inner
    // angle of 30.
    const float inner = (1 - falloff) * angle;
    float sine = 0, cosInner = 0, cosAngle = 0;
    SinCosDegrees(inner, sine, cosInner);
    SinCosDegrees(angle, sine, cosAngle);
    const float span = cosInner - cosAngle;
    // The cast cuts off fractions, so an inner angle of 30.7 keeps entry 30 in full colour and
    // starts fading at 31.
    const auto innerIndex = static_cast<int32_t>(inner);
    const auto angleIndex = static_cast<int32_t>(angle);
    float red = 0, green = 0, blue = 0;
    color.GetRGB(red, green, blue);

    // 2. Full colour inside, fading across the soft edge, black outside.
    for (int32_t i = 0; i <= kSpotLastAngle; ++i) {
        uint16_t r = 0, g = 0, b = 0;
        // With inner angle 30 and angle 40, entries 0 to 30 get the full colour, 31 to 39 fade,
        // and from 40 on they stay black.
        if (i <= innerIndex) {
            color.GetRGB16(r, g, b);
        } else if (i < angleIndex) {
            float cosine = 0;
            SinCosDegrees(static_cast<float>(i), sine, cosine);
            // The fade is linear in the cosine, not in the angle. Between 30 and 40 degrees, entry
            // 35 gets (0.819 - 0.766) / (0.866 - 0.766), about 0.53. A zero span would divide by
            // zero and gives black instead.
            float fade = span != 0 ? (cosine - cosAngle) / span : 0;
            // A falloff above 1 makes the inner angle negative and can turn the span negative.
            // Angle 40 with falloff 2.5 gives inner -60 and span 0.5 - 0.766, so the fade falls
            // below 0.
            if (fade < 0) fade = 0;
            TColor faded;
            faded.SetRGB(red * fade, green * fade, blue * fade); // limited to 1
            faded.GetRGB16(r, g, b);
        }
        entries[i] = {r, g, b};
    }

    // 3. The new palette, shown at once.
    fPixMap->SetColorTable(entries, kPaletteSize);
    // If the view cannot draw or take the focus now, the new palette appears at its next `Draw`.
    if (CanDrawNow() && Focus(true, nullptr)) DrawNow();
}

// TSpotComponentView Definition

void TSpotComponentView::DoPostCreate(KContentHandler* document) {
    TComponentView::DoPostCreate(document);
    fDrawn = 0;
    if (auto* button = dynamic_cast<TColorButton*>(FindSubView(kSpotColorKey))) {
        TColor grey;
        grey.SetRGB16(kGrey, kGrey, kGrey);
        button->SetColor(grey, false, false);
    }
}

void TSpotComponentView::Draw(KPort& port, const Rect32& area) {
    if (!fDrawn) {
        // Set before the update, because `SetCone` may draw at once and a nested `Draw` must not
        // start another update.
        fDrawn = 1;
        UpdateVisualisation();
    }
    TComponentView::Draw(port, area);
}

void TSpotComponentView::SetComponent(TExternalComponent* component) {
    TComponentView::SetComponent(component);
    // Has to follow the base call, since the update asks `GetComponent` for the component.
    UpdateVisualisation();
}

void TSpotComponentView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The update reads the parameter block, not the controls, so the base handles the event first.
    TComponentView::DoEvent(eventNumber, source, data);
    if (eventNumber != 1600 && eventNumber != 1601) return;
    switch (GetEventSourceId(source)) {
    case kSpotAngleKey:
    case kSpotBrightnessKey:
    case kSpotColorKey:
    case kSpotFalloffKey:
        UpdateVisualisation();
        break;
    default:
        break;
    }
}

void TSpotComponentView::UpdateVisualisation() {
    TExternalComponent* component = GetComponent();
    // Without a component the cone keeps its last state.
    if (!component) return;
    float angle = 0, falloff = 0, brightness = 0;
    TColor color;
    TParamBlock& params = component->GetParams();
    params.GetParam(kSpotAngleKey, &angle);
    params.GetParam(kSpotFalloffKey, &falloff);
    params.GetParam(kSpotBrightnessKey, &brightness);
    params.GetParam(kSpotColorKey, &color);
    float red = 0, green = 0, blue = 0;
    color.GetRGB(red, green, blue);
    // Changes only the local colour, not the component's parameter. Red 0.5 at brightness 0.6
    // becomes 0.3; 0.8 at brightness 2 would be 1.6 and is limited to 1.
    color.SetRGB(red * brightness, green * brightness, blue * brightness);
    auto* visualisation = dynamic_cast<TSpotVisuView*>(FindSubView(kSpotVisualisationId));
    if (!visualisation) Failure(-5, 0);
    visualisation->SetCone(angle, falloff, color);
}
