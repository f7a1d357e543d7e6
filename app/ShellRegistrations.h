// app/ShellRegistrations.h - what the program's start-up registers of the application shell's
// later parts: the wizard list, the scene operators and the properties palette.
//
// FIXME: least forms of the entries not yet built (named per entry).
#pragma once

#include <cstdint>

/// The wizard list: `InitWizards` (WizardLauncher.h).
void RegisterWizardList();
/// The scene-operator family 'scop' (defined with the operators, SceneOps.h).
void RegisterSceneOpFamily();
/// The scene-operator host: its menu object (`GetSceneOpMenu`, SceneOps.h).
void RegisterSceneOpHost();
/// Frees the scene-operator menu at the end of the run (`DeleteSceneOpMenu`, SceneOps.h).
void FreeSceneOpMenu();
/// The properties palette classes, its pages and its 'PPal' preference.
/// FIXME: the properties palette registers itself here.
void RegisterPropertiesPalette();

/// The scene document's 'Drag' preference (16000) in the document manager, once (nothing
/// without a manager). Defined with the scene document (TSceneDocument.cpp).
void RegisterDragPreference();
