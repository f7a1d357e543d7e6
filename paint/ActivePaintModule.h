// paint/ActivePaintModule.h - the paint module that takes applied shaders: the windows above the
// paint library (the shader editor, the paint window) reach it only through this reference and
// its module messages. Main thread only.
#pragma once

class ModuleBase;

/// The active paint module; null while none is set. Not referenced.
ModuleBase* GetActivePaintModule();
/// Sets the active paint module (null clears it); its owner clears it before the module goes.
void SetActivePaintModule(ModuleBase* module);
