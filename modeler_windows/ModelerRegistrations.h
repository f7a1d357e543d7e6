// modeler_windows/ModelerRegistrations.h - what the program's start-up registers of the
// modelers: the modeler operation family, the modeler modules and their views, the operations.
//
// FIXME: least forms; each does nothing until the modeler windows are built.
#pragma once

/// The modeler operation family 'xmdr'.
void RegisterModelerOperationFamily();
/// The free-form modeler module; the runner of the modeler wizards.
void RegisterFreeFormModeler();
/// The 3D text editor module.
void RegisterTextModeler();
/// The primitive editor module.
void RegisterPrimitiveEditor();
/// The base of the modeler windows, and the modeler chooser lent to the object catalogue.
void RegisterModelerModuleBase();
/// The built-in modeler operations.
void RegisterModelerOperations();
