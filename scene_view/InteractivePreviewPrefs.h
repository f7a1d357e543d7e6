// scene_view/InteractivePreviewPrefs.h - the interactive preview preferences of the 3D views
// (preference key '3DAc') and the list of interactive presets the z-buffer renderer offers.
//
// Both are program-wide, zero and empty until the preferences are read and the presets loaded.
// The presets come from the z-buffer renderer's module resources ('IROp' 1000: length-prefixed
// strings up to the first empty one) and appear in menu 93 of the 3D view's context menu and in
// the preview popup of the preferences. Main thread.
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

/// The interactive presets' names (`TString255` each, owned); preset n is element n. Freed at
/// program exit.
TPointerList& GetInteractivePresets();
/// The number of presets.
int32_t CountInteractivePresets();
/// Empties the preset list, freeing the names.
void FreeInteractivePresets();

/// The renderer whose resources name the presets, its family and the resource.
constexpr uint32_t kPresetRendererFamily = 'rend';
constexpr uint32_t kPresetRendererId = 'zbuf';
constexpr uint32_t kPresetResourceType = 'IROp';
constexpr int16_t kPresetResourceId = 1000;
/// The menu of the 3D view's context menu that lists the presets.
constexpr int16_t kPresetMenuId = 93;

/// Reads the presets anew (the list is emptied first): finds 'zbuf' of family 'rend' (-5 without
/// it or without a component registry), enters its module resources and reads 'IROp' 1000 (-5
/// when missing); each string is resolved for the platform (`ResolveResourceText`) and appended
/// until the first empty one. A string running past the resource's end raises -39. The resource
/// chain is the caller's again on every path; names read before a failure stay in the list.
/// Called once by the program's start-up, after the extension modules are registered.
void LoadInteractiveRenderOptions();

/// The menu hook of the 3D view's context menus (a `KPopupMenuCallback`; `data` unused): appends
/// each preset name in order to menu 93 (`InsertMenuItem` with position -1, command -1, flag 1).
void InsertPresetMenuItems(void* data);
