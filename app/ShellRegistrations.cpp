// app/ShellRegistrations.cpp
#include "app/ShellRegistrations.h"

#include "app/SceneOps.h"
#include "app/WizardLauncher.h"

void RegisterWizardList() {
    InitWizards();
}

void RegisterSceneOpHost() {
    (void)GetSceneOpMenu();
}

void FreeSceneOpMenu() {
    DeleteSceneOpMenu();
}

// FIXME: the properties palette registers its classes, pages and 'PPal' here.
void RegisterPropertiesPalette() {}
