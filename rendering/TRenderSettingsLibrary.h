// rendering/TRenderSettingsLibrary.h - the render settings presets: named render settings kept
// as files in the presets folder.
//
// FIXME: least form until the presets store is built: there are no presets, so none loads.
#pragma once

#include <cstdint>

class TRenderSettings;

class TRenderSettingsLibrary {
public:
    /// The program's one library (made on first use).
    static TRenderSettingsLibrary& GetInstance();
    /// The menu that lists the presets. FIXME: the presets are listed there once they exist.
    void SetMenuBase(int16_t menuId) { fMenuBase = menuId; }
    int16_t GetMenuBase() const { return fMenuBase; }

    /// Loads preset `index` into `settings`; false when it cannot be loaded (always, until presets
    /// exist).
    static bool LoadPreset(int32_t index, TRenderSettings& settings);

private:
    int16_t fMenuBase = 0;
};
