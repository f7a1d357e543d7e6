// Helpers over the test extension module shared by the component host's tests.
#pragma once

#include <dlfcn.h>

/// Whether the shared object at `path` is loaded in the process now.
inline bool IsModuleLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}
