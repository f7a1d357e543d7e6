// platform/winapi/ModuleTable.h: the built-in modules that LoadLibrary answers.
//
// The program loads a few system libraries by name. Those the stand-in supplies are entries of
// this table, each with its exported entry points; a name without an entry answers null
// ("CTL3D32.DLL" and "Wintab32" always).
// Built-in modules live in the system folder (GetSystemDirectory): a path there with a built-in
// module's name (in any case) answers that module; any other absolute path of a shared object is
// opened with dlopen.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstddef>

namespace winapi {

/// One exported entry point of a built-in module.
struct ModuleExport {
    const char* name;
    FARPROC entry;
};

/// Any function as an exported entry (callers cast it back to its own type).
template <class R, class... A>
FARPROC AsEntry(R (*function)(A...)) {
    return reinterpret_cast<FARPROC>(function);
}

/// Adds (or replaces) the built-in module `name` ("AVIFIL32.DLL"; matched without regard to
/// case, ".DLL" implied when the name has no extension). `exports` must outlive the program.
/// At most 16 modules. "DDRAW.DLL", the Type 1 client "TYPE1CLI.DLL", the printer driver
/// "WINSPOOL.DRV" and the video libraries "AVIFIL32.DLL" and "MSVFW32.DLL" are there from the
/// start.
void RegisterBuiltinModule(const char* name, const ModuleExport* exports, size_t count);

/// The number of LoadLibrary calls on a built-in module not yet matched by FreeLibrary.
unsigned BuiltinModuleUseCount(const char* name);

} // namespace winapi
