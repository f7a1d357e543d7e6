// rendering/SceneSettingsRegistrations.cpp
#include "rendering/SceneSettingsRegistrations.h"

// FIXME: the scene settings window registers its classes here.
void RegisterSceneSettingsClasses() {}

// FIXME: the scene settings pages register their classes here.
void RegisterSceneSettingsPageClasses() {}

// FIXME: the presets library is made, scanned and given its menu here.
void PrepareRenderSettingsPresets(int16_t) {}
