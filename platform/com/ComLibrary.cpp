// platform/com/ComLibrary.cpp: library load and unload over the stand-in's dlopen path.
#include "platform/com/ComLibrary.h"

namespace {

thread_local bool tInitialized = false;

} // namespace

uint32_t CoBuildVersion() {
    return (23u << 16) | 700u;
}

HRESULT CoInitialize(void* reserved) {
    if (reserved) return E_INVALIDARG;
    // A repeated call on the same thread answers S_FALSE, which SUCCEEDED still accepts; the flag
    // is thread-local, so another thread starts afresh.
    if (tInitialized) return S_FALSE;
    tInitialized = true;
    return S_OK;
}

HINSTANCE CoLoadLibrary(const char* path, BOOL autoFree) {
    // Only a path that starts with '/' reaches the loader, so a bare name is never looked up in
    // its search directories.
    if (!path || path[0] != '/' || autoFree) return nullptr;
    return LoadLibrary(path);
}

void CoFreeLibrary(HINSTANCE module) {
    if (module) FreeLibrary(module);
}

void CoFreeUnusedLibraries() {}

HRESULT CoCreateInstance(const CLSID&, IUnknown*, uint32_t, const IID&, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

DllGetClassObjectFunction GetClassObjectEntry(HINSTANCE module) {
    if (!module) return nullptr;
    return reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
}

HRESULT CoGetClassObjectFromModule(HINSTANCE module, const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // A null module and a module without the entry both come back null here and share one failure
    // code, with `*object` already cleared.
    DllGetClassObjectFunction entry = GetClassObjectEntry(module);
    if (!entry) return CO_E_ERRORINDLL;
    return entry(clsid, iid, object);
}
