// modeler_windows/ModelerRegistrations.cpp
#include "modeler_windows/ModelerRegistrations.h"

#include "modeler_windows/ModelerWizard.h"
#include "modeler_windows/TOModelerList.h"

// FIXME: the modeler windows register their family here.
void RegisterModelerOperationFamily() {}

// FIXME: the free-form modeler registers its module here.
void RegisterFreeFormModeler() {
    // The wizard objects of the catalogue run their wizards through this.
    RegisterModelerWizards();
}

// FIXME: the 3D text editor registers its module here.
void RegisterTextModeler() {}

// FIXME: the primitive editor registers its module here.
void RegisterPrimitiveEditor() {}

// FIXME: the modeler window base registers its classes here.
void RegisterModelerModuleBase() {
    InstallModelerChooser();
}

// FIXME: the modeler operations register themselves here.
void RegisterModelerOperations() {}
