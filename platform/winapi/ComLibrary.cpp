// platform/winapi/ComLibrary.cpp: library load and unload over the stand-in's dlopen path.
#include "platform/winapi/ComLibrary.h"

namespace {

// Puts COM's library calls on top of the module loader and reads class ids from text. A caller
// loads a module by absolute path, asks its exported entry point for a class object and frees the
// module when done. The one piece of state is this flag, kept per thread so that each thread gets
// its own first S_OK.
thread_local bool tInitialized = false;

} // namespace

uint32_t CoBuildVersion() {
    return (23u << 16) | 700u;
}

HRESULT CoInitialize(void* reserved) {
    if (reserved) return E_INVALIDARG;
    if (tInitialized) return S_FALSE;
    tInitialized = true;
    return S_OK;
}

HINSTANCE CoLoadLibrary(const char* path, BOOL autoFree) {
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
    DllGetClassObjectFunction entry = GetClassObjectEntry(module);
    if (!entry) return CO_E_ERRORINDLL;
    return entry(clsid, iid, object);
}

HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    *clsid = CLSID{};
    if (!text) return S_OK;
    // Where each group of digits lies in the 38 characters, and how many bytes it holds.
    constexpr int kLength = 38;
    constexpr int kDashes[] = {9, 14, 19, 24};
    // Looks for an early end before `text[kLength]` is read, so a short text is not read past its
    // terminator.
    for (int i = 0; i < kLength; ++i)
        if (!text[i]) return CO_E_CLASSSTRING;
    if (text[kLength] || text[0] != u'{' || text[kLength - 1] != u'}') return CO_E_CLASSSTRING;
    for (int dash : kDashes)
        if (text[dash] != u'-') return CO_E_CLASSSTRING;
    auto digit = [](WCHAR c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    uint8_t bytes[16];
    int count = 0;
    // Takes two digits a step; the extra increment below skips the second. The 36 characters
    // inside the braces less 4 dashes make 32 digits, or 16 bytes.
    for (int i = 1; i < kLength - 1; ++i) {
        if (text[i] == u'-') continue;
        int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0 || text[i + 1] == u'-') return CO_E_CLASSSTRING;
        bytes[count++] = uint8_t(high << 4 | low);
        ++i;
    }
    // Two stray dashes in place of a digit pair pass the loop but leave only 15 bytes.
    if (count != 16) return CO_E_CLASSSTRING;
    CLSID out;
    // Digits run from the most significant byte down: "12345678" gives 0x12345678. Data4 keeps the
    // order of the text.
    out.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    out.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    out.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
    *clsid = out;
    return S_OK;
}
