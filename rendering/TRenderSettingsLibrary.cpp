// rendering/TRenderSettingsLibrary.cpp
#include "rendering/TRenderSettingsLibrary.h"

// FIXME: least form until the presets store is built.
bool TRenderSettingsLibrary::LoadPreset(int32_t, TRenderSettings&) {
    return false;
}

TRenderSettingsLibrary& TRenderSettingsLibrary::GetInstance() {
    static TRenderSettingsLibrary library;
    return library;
}
