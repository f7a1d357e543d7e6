// shader_editor/TSpotVisuView.h - the spot light's parameter view and the cone it draws.
//
// `TSpotVisuView` shows picture 2601, an 8-bit picture whose every pixel index is the whole-degree
// angle between the spot's axis and the direction from the lamp to that pixel (0 to 180; 181 to
// 255 draw the lamp). Drawing the cone is only a change of the picture's palette: entries 0 to 180
// get the light's colour inside the cone, fading across the soft edge and black outside.
// `TSpotComponentView` is the component view of the spot light: it keeps its "VISU" subview in step
// with the parameters "angl", "fall", "brit" and "colo". Main thread only.
#pragma once

#include "extension_views/TComponentView.h"
#include "foundation/Rect16.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class KPixMap;
class TColor;

/// The picture of the spot's angles.
constexpr int16_t kSpotAnglePicture = 2601;
/// The largest angle index of the picture; the indices above draw the lamp.
constexpr int32_t kSpotLastAngle = 180;
/// The spot view's subview that shows the cone.
constexpr OSType kSpotVisualisationId = 'VISU';
/// The spot light's parameters: cone angle (degrees), soft edge (a fraction of the angle),
/// brightness and colour.
constexpr OSType kSpotAngleKey = 'angl';
constexpr OSType kSpotFalloffKey = 'fall';
constexpr OSType kSpotBrightnessKey = 'brit';
constexpr OSType kSpotColorKey = 'colo';

/// The cone picture. Registered as "TSpotVisuView".
class TSpotVisuView : public KView {
public:
    TSpotVisuView();
    ~TSpotVisuView() override;

    /// The view's; then picture 2601 of the current chain is read into a new pixel map (its
    /// failure passes on), whose 256-entry palette gets entry i grey i x 256, 181 to 254 white,
    /// 251 green (0x4000, 0xC000, 0x4000), 252 red (0xC000, 0x4000, 0x4000) and 255 black; its
    /// size becomes the bounds.
    void DoPostCreate(KContentHandler* document) override;
    /// Copies the pixel map to the port at its bounds (copy mode 5); nothing without one.
    void Draw(KPort& port, const Rect32& area) override;
    /// False: the picture has its own size in pixels.
    bool SizeInDialogUnits() override;

    /// Entries 0 to 180 of the palette for a cone of `angle` degrees whose soft edge is `falloff`
    /// of it and a light of `color`: the colour up to the inner angle (1 - falloff) x angle, fading
    /// to black up to the angle, black beyond; the other entries stay. Drawn at once when the
    /// view can be. Nothing without a pixel map.
    void SetCone(float angle, float falloff, const TColor& color);

    /// The picture; null before `DoPostCreate`.
    KPixMap* GetPixMap() const { return fPixMap.get(); }
    /// (0, 0, height, width) of the picture.
    const Rect16& GetBounds() const { return fBounds; }

private:
    std::unique_ptr<KPixMap> fPixMap;
    Rect16 fBounds;
};

/// The spot light's component view. Registered as "TSpotComponentView".
class TSpotComponentView : public TComponentView {
public:
    /// The view's; the drawn flag is cleared and the colour button "colo", when there is one,
    /// shows grey (0x8000, 0x8000, 0x8000).
    void DoPostCreate(KContentHandler* document) override;
    /// The first time, `UpdateVisualisation`; then the view's.
    void Draw(KPort& port, const Rect32& area) override;
    /// The base's, then `UpdateVisualisation`.
    void SetComponent(TExternalComponent* component) override;
    /// The base's; then events 1600 and 1601 from "angl", "brit", "colo" or "fall" run
    /// `UpdateVisualisation`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The shown component's cone angle, soft edge and colour scaled by its brightness (each
    /// channel limited to 0..1) into "VISU" (`SetCone`; -5 when "VISU" is missing or no
    /// `TSpotVisuView`). Nothing without a component.
    void UpdateVisualisation();

    bool IsDrawn() const { return fDrawn != 0; }

private:
    uint8_t fDrawn = 0;
};
