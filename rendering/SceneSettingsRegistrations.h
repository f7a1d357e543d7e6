// rendering/SceneSettingsRegistrations.h - what the program's start-up registers of the scene
// settings window and its pages.
//
// FIXME: least forms until the scene settings window is built.
#pragma once

#include <cstdint>

/// The scene settings window classes and their sub-views.
/// FIXME: the scene settings window registers its classes.
void RegisterSceneSettingsClasses();
/// The page classes `TRendererPage`, `TFilterPage` and `TOutputPage` (registered already when
/// they exist, so this changes nothing).
/// FIXME: the scene settings pages register them.
void RegisterSceneSettingsPageClasses();
