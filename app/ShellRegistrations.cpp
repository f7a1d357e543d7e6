// app/ShellRegistrations.cpp
#include "app/ShellRegistrations.h"

// FIXME: the wizard launcher builds its list here.
void RegisterWizardList() {}

// FIXME: the scene-operator plug-ins register 'scop' here.
void RegisterSceneOpFamily() {}

// FIXME: the scene-operator plug-ins build their host here.
void RegisterSceneOpHost() {}

// FIXME: the scene-operator plug-ins free their menu here.
void FreeSceneOpMenu() {}

// FIXME: the properties palette registers its classes, pages and 'PPal' here.
void RegisterPropertiesPalette() {}
