// scene_view/InteractivePreviewPrefs.h - the interactive preview preferences of the 3D views
// (preference key '3DAc') and the list of interactive presets the z-buffer renderer offers.
//
// Both are program-wide, zero and empty until the preferences are read and the presets loaded.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

class TPointerList;

/// Preference block '3DAc'; the preferences dialog edits it in place through its parameter map.
struct TInteractivePreviewPrefs {
    /// Read by the scene model when it prepares geometry.
    int32_t geometryValue;
    /// Preview properties of mode 4.
    int16_t textureMode;
    int16_t diffuseLights;
    int16_t specularLights;
    /// Sent in every mode; non-zero also makes a dragged light redraw the whole view.
    int16_t fastLights;
    /// The chosen interactive preset (1-based); the raster step of mode 4.
    int16_t chosenPreset;
    /// The preview flags remembered for modes 3, 4 and 5.
    int16_t previewFlagMode3;
    int16_t previewFlagMode4;
    int16_t previewFlagMode5;
    /// Zero: mode 4 uses grey 0.75 as ambient light instead of the scene's.
    int16_t sceneAmbientMode4;
    /// Preview property 'LCnC' of mode 4.
    int16_t lightCones;
    /// Copied into every new 3D view.
    uint8_t collisionOption;
    /// Preview property 'GdiL' of mode 4 only.
    int16_t gdiLights;
};
static_assert(offsetof(TInteractivePreviewPrefs, textureMode) == 4);
static_assert(offsetof(TInteractivePreviewPrefs, lightCones) == 22);
static_assert(offsetof(TInteractivePreviewPrefs, collisionOption) == 24);
static_assert(offsetof(TInteractivePreviewPrefs, gdiLights) == 26);

/// The program's block.
TInteractivePreviewPrefs& GetInteractivePreviewPrefs();

/// The interactive presets' names (`TString255` each, owned); preset n is element n.
TPointerList& GetInteractivePresets();
/// The number of presets.
int32_t CountInteractivePresets();
