// platform/winapi/ComLibrary.h: the COM run-time calls that load and free extension modules.
//
// Modules are shared objects loaded with dlopen, by absolute path only: a bare or relative name
// would let the loader's search path pick a file from outside the folders the program scans.
// The handles are the Win32 stand-in's module handles, so `GetProcAddress` and `FreeLibrary`
// apply to them too.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/winapi/WinApi.h"

/// The version of the COM library: major version in the high 16 bits, minor in the low ones.
uint32_t CoBuildVersion();

/// Initialises the COM library for the calling thread: S_OK the first time, S_FALSE when it is
/// initialised already. `reserved` must be null (E_INVALIDARG otherwise).
HRESULT CoInitialize(void* reserved);

/// Loads the module at the absolute `path` (bytes, '/'-separated) and answers its handle; null
/// when the path is null, empty or relative, or the file does not load. `autoFree` must be
/// FALSE: automatic freeing of idle libraries is not offered (the caller frees each load with
/// `CoFreeLibrary`).
HINSTANCE CoLoadLibrary(const char* path, BOOL autoFree);

/// Frees one load of a module that `CoLoadLibrary` loaded (null is ignored).
void CoFreeLibrary(HINSTANCE module);

/// Frees the libraries loaded for automatic freeing that no longer have objects. Every module
/// is loaded with automatic freeing off and freed by its owner, so there is never one to free.
void CoFreeUnusedLibraries();

/// A new object of class `clsid` asked for `iid` into `object` (cleared first; E_POINTER for null),
/// from the classes registered with the system. No class is registered with the system here (each
/// module's classes are reached through the component registry), so the answer is
/// REGDB_E_CLASSNOTREG.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid, void** object);

/// The module's "DllGetClassObject" entry, or null when it exports none.
DllGetClassObjectFunction GetClassObjectEntry(HINSTANCE module);

/// Asks the module's "DllGetClassObject" for the class object of `clsid` as interface `iid`.
/// Answers the entry's result; CO_E_ERRORINDLL when the module has no such entry, E_POINTER
/// for a null `object` (which is otherwise cleared first).
HRESULT CoGetClassObjectFromModule(HINSTANCE module, const CLSID& clsid, const IID& iid, void** object);

/// The class id written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits of any
/// case) into `clsid`: S_OK, or CO_E_CLASSSTRING (and a zero id) for any other text. A null text
/// is the zero id.
HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid);
