// app/ShellRegistrations.h - what the program's start-up registers of the application shell's
// later parts: the wizard list, the scene operators and the properties palette, and what the
// preferences dialog tells the palette's transform page.
#pragma once

#include <cstdint>

class KWindow;
using OSType = uint32_t;

/// The wizard list: `InitWizards` (WizardLauncher.h).
void RegisterWizardList();
/// The scene-operator family 'scop' (defined with the operators, SceneOps.h).
void RegisterSceneOpFamily();
/// The scene-operator host: its menu object (`GetSceneOpMenu`, SceneOps.h).
void RegisterSceneOpHost();
/// Frees the scene-operator menu at the end of the run (`DeleteSceneOpMenu`, SceneOps.h).
void FreeSceneOpMenu();
/// The properties palette classes, its pages and its 'PPal' preference
/// (`RegisterPropertiesPaletteClasses`, TPropertiesPalette.h).
void RegisterPropertiesPalette();

/// The scene document's 'Drag' preference (16000) in the document manager, once (nothing
/// without a manager). Defined with the scene document (TSceneDocument.cpp).
void RegisterDragPreference();

/// The view id of the properties palette's transform page (page 8610) and of its length unit popup.
constexpr OSType kTransformPageId = 'TRNS';
constexpr OSType kTransformUnitPopupId = 'UNIT';
/// The transform page of the properties palette `palette` (or the made page 8610 of the page
/// cache) shows the 3D unit preference: its 'UNIT' popup takes the preference and
/// `TTransformPage::ApplyUnit` runs (-5 when 'ME3D' of the unit is missing). Nothing when there
/// is no such page.
void ShowTransformPageUnits(KWindow& palette);
