// rendering/TRenderSettingsLibrary.h - the render settings presets: named render settings kept
// as files in the presets folder.
//
// FIXME: least form until the presets store is built: there are no presets, so none loads.
#pragma once

#include <cstdint>

class TRenderSettings;

class TRenderSettingsLibrary {
public:
    /// Loads preset `index` into `settings`; false when it cannot be loaded (always, until presets
    /// exist).
    static bool LoadPreset(int32_t index, TRenderSettings& settings);
};
