// modeler_windows/ModelerRegistrations.h - what the program's start-up registers of the
// modelers: the modeler operation family, the modeler modules and their views, the operations.
#pragma once

/// The external modelers' and modeler operations' families 'xmdr' and 'mdop'
/// (`RegisterModelerFamilies`).
void RegisterModelerOperationFamily();
/// The runner of the modeler wizards; the free-form modeler 'mdlr' (from 'Modu' 9500) as the
/// catalogue's modeler of extrusion objects and a module family of the document manager.
void RegisterFreeFormModeler();
/// The 3D text editor 'mtxt' (from 'Modu' 9560) with its view classes, as the catalogue's modeler
/// of 3D text and a module family of the document manager; the scene wizard's setter of 3D
/// texts.
void RegisterTextModeler();
/// The primitive editor 'momo' (`RegisterPrimitiveEditorModule`).
void RegisterPrimitiveEditor();
/// The modeler chooser lent to the object catalogue; the plain modeler 'mmin' (from 'Modu' 9580)
/// as the catalogue's default modeler and a module family of the document manager.
void RegisterModelerModuleBase();
/// After the extension scan: the external modelers in the modeler list and their operations'
/// tool-bar buttons (`InstallExternalModelers`).
void RegisterModelerOperations();
