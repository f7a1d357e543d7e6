// platform/winapi/Registry.cpp: the registry's one key, the AVI file handler's.
//
// HKEY_CLASSES_ROOT\avifile\Extensions\AVI holds, as its default value, the class id of the AVI
// file handler; the keys on the way there exist and hold nothing; every other key is missing.
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace winapi::registry {
namespace {

constexpr const char* kPath[] = {"avifile", "Extensions", "AVI"};
constexpr int kDepth = 3;
constexpr char kHandlerClassId[] = "{00020000-0000-0000-C000-000000000046}";

/// An open key: how far along the path it lies (0 is HKEY_CLASSES_ROOT).
struct OpenKey {
    int depth = 0;
};

using KeySet = std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>,
                                  winapi::MallocAllocator<const void*>>;

KeySet& TheKeys() {
    static KeySet* keys = winapi::MallocNew<KeySet>(); // outlives every static destructor
    return *keys;
}

/// The depth of the roots that hold nothing.
constexpr int kEmptyRoot = 100;

/// The depth of a key handle; -1 for anything else.
int DepthOf(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return 0;
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return kEmptyRoot;
    if (!TheKeys().count(key)) return -1;
    return reinterpret_cast<const OpenKey*>(key)->depth;
}

/// The depth `subKey` leads to from `depth`; -1 when it leaves the path.
int Descend(int depth, LPCSTR subKey) {
    if (!subKey) return depth;
    const char* at = subKey;
    while (*at) {
        const char* end = std::strchr(at, '\\');
        size_t n = end ? size_t(end - at) : std::strlen(at);
        if (n > 0) {
            if (depth >= kDepth || std::strlen(kPath[depth]) != n || strncasecmp(kPath[depth], at, n) != 0)
                return -1;
            ++depth;
        }
        if (!end) break;
        at = end + 1;
    }
    return depth;
}

/// Copies a text value: the terminator included; a null `data` answers the size only.
LONG CopyValue(const char* text, void* data, DWORD* size) {
    DWORD needed = DWORD(std::strlen(text) + 1);
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD room = *size;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (room < needed) return ERROR_MORE_DATA;
    std::memcpy(data, text, needed);
    return ERROR_SUCCESS;
}

} // namespace
} // namespace winapi::registry

using namespace winapi::registry;

extern "C" {

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int depth = DepthOf(key);
    if (depth < 0) return ERROR_INVALID_HANDLE;
    depth = Descend(depth, subKey);
    if (depth < 0) return ERROR_FILE_NOT_FOUND;
    OpenKey* opened = winapi::MallocNew<OpenKey>();
    opened->depth = depth;
    TheKeys().insert(opened);
    *result = reinterpret_cast<HKEY>(opened);
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyEx(key, subKey, 0, KEY_READ, result);
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* size) {
    int depth = DepthOf(key);
    if (depth < 0) return ERROR_INVALID_HANDLE;
    depth = Descend(depth, subKey);
    if (depth < 0) return ERROR_FILE_NOT_FOUND;
    if (size && *size < 0) return ERROR_INVALID_PARAMETER;
    DWORD room = size ? DWORD(*size) : 0;
    LONG result = CopyValue(depth == kDepth ? kHandlerClassId : "", data, size ? &room : nullptr);
    if (size) *size = LONG(room);
    return result;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    int depth = DepthOf(key);
    if (depth < 0) return ERROR_INVALID_HANDLE;
    if ((name && *name) || depth != kDepth) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_SZ;
    return CopyValue(kHandlerClassId, data, size);
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    if (!TheKeys().erase(key)) return ERROR_INVALID_HANDLE;
    winapi::MallocDelete(reinterpret_cast<OpenKey*>(key));
    return ERROR_SUCCESS;
}

} // extern "C"
