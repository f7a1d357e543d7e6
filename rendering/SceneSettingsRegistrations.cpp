// rendering/SceneSettingsRegistrations.cpp
#include "rendering/SceneSettingsRegistrations.h"

// FIXME: the scene settings window registers its classes here.
void RegisterSceneSettingsClasses() {}

// FIXME: the scene settings pages register their classes here.
void RegisterSceneSettingsPageClasses() {}
