// platform/winapi/Modules.cpp: LoadLibrary over the built-in table and dlopen.
//
// A shared object that exports a Win32 resource block (ModuleResourceBlock.h) has its resources
// registered under its handle on its first load and forgotten when its last load is freed.
#include "platform/winapi/ModuleTable.h"

#include "platform/winapi/ModuleResourceBlock.h"
#include "platform/winapi/ResourceTable.h"

#include "platform/winapi/DirectDraw.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/detail/FontType1Client.h"
#include "platform/winapi/detail/Internal.h"
#include "platform/winapi/detail/MallocAllocator.h"
#include "platform/winapi/detail/Printer.h"
#include "platform/winapi/detail/Video.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace winapi::detail {
// The parameter lists must match the definitions: a different list would name another overload and
// fail at link time.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** object, void* outer);
HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context);
} // namespace winapi::detail

namespace {

constexpr size_t kMaxModules = 16;
constexpr size_t kMaxName = 64;

// The address of an entry serves as its HMODULE, so entries must stay where they are while a
// handle is in use. A null `exports` marks a free slot.
struct BuiltinModule {
    char name[kMaxName] = {};
    const winapi::ModuleExport* exports = nullptr;
    size_t count = 0;
    unsigned uses = 0;
    void (*unload)() = nullptr; ///< called when the last use is freed
};

// The entry count is written by hand as 2 in gModules. GetProcAddress walks that many entries, so
// both change together.
const winapi::ModuleExport kDirectDrawExports[] = {
    {"DirectDrawCreate", winapi::AsEntry(&winapi::detail::DirectDrawCreate)},
    {"DirectDrawEnumerateA", winapi::AsEntry(&winapi::detail::DirectDrawEnumerateA)},
};

// Guards gModules and the SharedObjects list. It isn't recursive: FindByName and FindByHandle
// expect the caller to hold it, and code run under it must not call back into functions that lock
// it.
std::mutex gLock;
BuiltinModule gModules[kMaxModules] = {
    {"DDRAW.DLL", kDirectDrawExports, 2, 0},
    {"TYPE1CLI.DLL", winapi::detail::kType1ClientExports, winapi::detail::kType1ClientExportCount, 0},
    {"WINSPOOL.DRV", winapi::print::kSpoolerExports, winapi::print::kSpoolerExportCount, 0},
    {"AVIFIL32.DLL", winapi::vfw::kAviFileExports, winapi::vfw::kAviFileExportCount, 0},
    {"MSVFW32.DLL", winapi::vfw::kVideoExports, winapi::vfw::kVideoExportCount, 0, &winapi::vfw::UnloadVideoModule},
};

// The table's form of a module name: upper case, ".DLL" added when there is no extension.
void NormalName(const char* name, char* out) {
    size_t n = 0;
    // Stops at 59 characters, which leaves room for ".DLL" and the terminator in 64 bytes; a
    // longer name is cut. The unsigned char cast matters because toupper is undefined for negative
    // values.
    for (; name[n] && n + 5 < kMaxName; ++n)
        out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
    out[n] = 0;
    if (!std::strchr(out, '.')) std::strcat(out, ".DLL");
}

BuiltinModule* FindByName(const char* name) {
    char normal[kMaxName];
    NormalName(name, normal);
    for (auto& module : gModules)
        if (module.exports && std::strcmp(module.name, normal) == 0) return &module;
    return nullptr;
}

// The name of a built-in module when `path` names it in the system folder (any case); null
// otherwise.
const char* BuiltinNameInSystemFolder(const char* path) {
    // `path` must contain a slash, since the result is used unchecked; LoadLibrary passes only
    // names that begin with one.
    const char* slash = std::strrchr(path, '/');
    char folder[4096];
    UINT n = GetSystemDirectory(folder, sizeof folder);
    if (n == 0 || n >= sizeof folder) return nullptr;
    while (n > 1 && folder[n - 1] == '/') folder[--n] = 0;
    // The length of the folder part. For "/sys//DDRAW.DLL" the last slash is at 5, and trimming
    // the doubled slash gives 4, the length of "/sys".
    size_t given = size_t(slash - path);
    while (given > 1 && path[given - 1] == '/') --given; // "//" before the name
    if (given == 0) given = 1;                               // the root
    // The folder must match exactly, case included; only the module name after it is compared
    // without regard to case, later, by FindByName.
    if (given != n || std::strncmp(path, folder, n) != 0) return nullptr;
    return slash + 1;
}

// The loads of each shared object LoadLibrary opened, counted as Windows counts them.
struct SharedObject {
    void* handle = nullptr;
    unsigned uses = 0;
};

// The vector is reached through a pointer that is never deleted, so it stays usable while static
// objects are destroyed at exit. Callers hold gLock.
winapi::Vector<SharedObject>& SharedObjects() {
    static auto* objects = winapi::MallocNew<winapi::Vector<SharedObject>>();
    return *objects;
}

// Registers the resource block a shared object exports, if it exports one.
void RegisterSharedObjectResources(void* handle) {
    // dlsym gives the address of each symbol: for the block that is the data itself, for the size
    // it is a word still to be read.
    const void* block = dlsym(handle, winapi::kModuleBlockSymbol);
    const auto* size = static_cast<const uint32_t*>(dlsym(handle, winapi::kModuleBlockSizeSymbol));
    if (block && size) winapi::RegisterModuleResources(static_cast<HINSTANCE>(handle), block, *size);
}

// Compares addresses without dereferencing `handle`, so a dlopen handle can be tested here too.
BuiltinModule* FindByHandle(HMODULE handle) {
    for (auto& module : gModules)
        if (reinterpret_cast<HMODULE>(&module) == handle && module.exports) return &module;
    return nullptr;
}

} // namespace

namespace winapi {

void RegisterBuiltinModule(const char* name, const ModuleExport* exports, size_t count) {
    std::lock_guard lock(gLock);
    // Replacing an entry reuses its slot, so handles already given out stay valid and its use
    // count and unload hook are kept. A new name takes the first free slot, and with none left the
    // call does nothing.
    BuiltinModule* slot = FindByName(name);
    for (size_t i = 0; !slot && i < kMaxModules; ++i)
        if (!gModules[i].exports) slot = &gModules[i];
    if (!slot) return;
    NormalName(name, slot->name);
    slot->exports = exports;
    slot->count = count;
}

unsigned BuiltinModuleUseCount(const char* name) {
    std::lock_guard lock(gLock);
    BuiltinModule* module = FindByName(name);
    return module ? module->uses : 0;
}

namespace detail {

bool ProgramPath(char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    // readlink adds no terminator and cuts silently, so a result that fills all size - 1 bytes
    // counts as failure because it may be incomplete.
    if (n <= 0 || static_cast<size_t>(n) >= size - 1) return false;
    buffer[n] = 0;
    return true;
}

} // namespace detail
} // namespace winapi

extern "C" {

HMODULE LoadLibrary(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A name without a leading slash goes straight to the table and is not searched for on disk.
    const char* builtinName = name[0] == '/' ? BuiltinNameInSystemFolder(name) : name;
    if (builtinName) {
        std::lock_guard lock(gLock);
        if (BuiltinModule* module = FindByName(builtinName)) {
            ++module->uses;
            return reinterpret_cast<HMODULE>(module);
        }
    }
    if (name[0] == '/') {
        // Runs without gLock, because the object's constructors may themselves call LoadLibrary.
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        std::lock_guard lock(gLock);
        auto& objects = SharedObjects();
        // dlopen returns the same handle for an object already open, so a repeated load only
        // raises the count and its resources are registered once.
        auto found = std::find_if(objects.begin(), objects.end(),
                                  [&](const SharedObject& o) { return o.handle == handle; });
        if (found != objects.end()) {
            ++found->uses;
        } else {
            objects.push_back({handle, 1});
            RegisterSharedObjectResources(handle);
        }
        return static_cast<HMODULE>(handle);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    // An ordinal packed into the name pointer is refused first, since strcmp and dlsym would read
    // it as an address.
    if (!handle || !name || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    {
        std::lock_guard lock(gLock);
        if (BuiltinModule* module = FindByHandle(handle)) {
            for (size_t i = 0; i < module->count; ++i)
                if (std::strcmp(module->exports[i].name, name) == 0) return module->exports[i].entry;
            // The search ends here for a built-in module: its handle is a table address, which
            // dlsym must not receive.
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    if (handle == winapi::ProgramInstance()) return nullptr;
    void* entry = dlsym(handle, name);
    if (!entry) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(entry);
}

BOOL FreeLibrary(HMODULE handle) {
    if (!handle) return FALSE;
    {
        std::lock_guard lock(gLock);
        if (BuiltinModule* module = FindByHandle(handle)) {
            // Keeps the unsigned count from wrapping below zero.
            if (module->uses == 0) return FALSE;
            // The hook runs with gLock held, so it must not call LoadLibrary or FreeLibrary. The
            // slot remains, and a later load returns the same handle.
            if (--module->uses == 0 && module->unload) module->unload();
            return TRUE;
        }
    }
    if (handle == winapi::ProgramInstance()) return FALSE;
    {
        std::lock_guard lock(gLock);
        auto& objects = SharedObjects();
        auto found = std::find_if(objects.begin(), objects.end(),
                                  [&](const SharedObject& o) { return o.handle == handle; });
        // Resources go before dlclose, while the handle still belongs to this object; dlopen may
        // later give the same value to another. erase invalidates `found`, hence the use of
        // `handle` afterwards.
        if (found != objects.end() && --found->uses == 0) {
            objects.erase(found);
            winapi::UnregisterResources(handle);
        }
    }
    // Each successful dlopen in LoadLibrary needs its own dlclose, so this runs even when uses
    // remain. gLock is released first because the object's destructors may call back.
    return dlclose(handle) == 0;
}

HMODULE GetModuleHandle(LPCSTR name) {
    if (!name) return winapi::ProgramInstance();
    std::lock_guard lock(gLock);
    BuiltinModule* module = FindByName(name);
    // Answers only for a built-in module that is currently loaded, and doesn't add a use.
    return (module && module->uses) ? reinterpret_cast<HMODULE>(module) : nullptr;
}

DWORD GetModuleFileName(HMODULE handle, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    char path[4096];
    bool found = false;
    if (!handle || handle == winapi::ProgramInstance()) {
        found = winapi::detail::ProgramPath(path, sizeof path);
    } else {
        std::lock_guard lock(gLock);
        if (BuiltinModule* module = FindByHandle(handle)) {
            // A built-in module lives in the program's system folder.
            char folder[4096];
            found = GetSystemDirectory(folder, sizeof folder) > 0 &&
                    std::snprintf(path, sizeof path, "%s/%s", folder, module->name) < int(sizeof path);
        } else {
            link_map* map = nullptr;
            // snprintf returns the length it needed, so a path that would be cut counts as not
            // found.
            found = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
                    std::snprintf(path, sizeof path, "%s", map->l_name) < int(sizeof path);
        }
    }
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        buffer[0] = 0;
        return 0;
    }
    size_t n = std::strlen(path);
    // A 10-character path needs size 11 and returns 10. With size 10 the caller gets 9 characters,
    // a terminator and the return value 10, so a result equal to `size` means the path was cut.
    if (n >= size) {
        std::memcpy(buffer, path, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path, n + 1);
    return static_cast<DWORD>(n);
}

} // extern "C"
