// rendering/SceneSettingsRegistrations.h - what the program's start-up registers of the scene
// settings window and its pages, and the render settings presets it prepares.
//
// FIXME: least forms until the scene settings window and the presets library are built.
#pragma once

#include <cstdint>

/// The scene settings window classes and their sub-views.
/// FIXME: the scene settings window registers its classes.
void RegisterSceneSettingsClasses();
/// The page classes `TRendererPage`, `TFilterPage` and `TOutputPage` (registered already when
/// they exist, so this changes nothing).
/// FIXME: the scene settings pages register them.
void RegisterSceneSettingsPageClasses();
/// Gets the presets library (made and scanned on first use) and lists the presets in menu
/// `menuId`.
/// FIXME: stands for `TRenderSettingsLibrary::GetInstance` and `SetMenuBase` until the presets
/// library is built.
void PrepareRenderSettingsPresets(int16_t menuId);
