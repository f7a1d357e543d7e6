// app/ShellRegistrations.h - what the program's start-up registers of the application shell's
// later parts: the wizard list, the scene operators, the properties palette, and the internet
// links of the Help menu.
//
// FIXME: least forms until those parts are built (named per entry).
#pragma once

#include "foundation/KBehavior.h"

#include <cstdint>

/// The wizard list (the wizard files found at start-up).
/// FIXME: the wizard launcher builds its list here.
void RegisterWizardList();
/// The scene-operator family 'scop'.
/// FIXME: the scene-operator plug-ins register their family here.
void RegisterSceneOpFamily();
/// The scene-operator host (its menu of the loaded operators).
/// FIXME: the scene-operator plug-ins build their host here.
void RegisterSceneOpHost();
/// Frees the scene-operator menu at the end of the run.
/// FIXME: the scene-operator plug-ins free their menu here.
void FreeSceneOpMenu();
/// The properties palette classes, its pages and its 'PPal' preference.
/// FIXME: the properties palette registers itself here.
void RegisterPropertiesPalette();

/// The scene document's 'Drag' preference (16000) in the document manager, once (nothing
/// without a manager). Defined with the scene document (TSceneDocument.cpp).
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
