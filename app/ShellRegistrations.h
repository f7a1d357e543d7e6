// app/ShellRegistrations.h - what the program's start-up registers of the application shell's
// later parts: the wizard list, the scene operators, the properties palette, and the internet
// links of the Help menu.
//
// FIXME: least forms of the entries not yet built (named per entry).
#pragma once

#include "foundation/KBehavior.h"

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

/// The scene document's 'Drag' preference (16000) in the document manager.
/// FIXME: the scene document registers its preference here.
void RegisterDragPreference();

/// The internet links of the Help menu, inserted after the item of the anchor command.
/// FIXME: lists no links until the application's menus read them from 'TBAR' 3010.
class TInternetMenuBehavior : public KBehavior {
public:
    TInternetMenuBehavior() = default;
    void SetAnchorCommand(int32_t command) { fAnchorCommand = command; }
    int32_t GetAnchorCommand() const { return fAnchorCommand; }

private:
    int32_t fAnchorCommand = 0;
};
