// platform/com/ComTypes.h: the COM value types and the two base interfaces.
//
// Header-only, so that the foundation, the Win32 stand-in and extension modules can include it
// without linking anything. Names and values are those of the published interface; interfaces
// are abstract classes whose slots come in the published order (no virtual destructor, no
// overloads, single inheritance), so their tables match COM's.
#pragma once

#include <cstdint>

using HRESULT = int32_t;
using ULONG = uint32_t;

/// A 128-bit class or interface id, laid out as the published GUID.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool IsEqualGUID(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
constexpr bool operator==(const GUID& a, const GUID& b) {
    return IsEqualGUID(a, b);
}

constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT TYPE_E_BUFFERTOOSMALL = static_cast<HRESULT>(0x80028016);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);

/// {00000000-0000-0000-C000-000000000046}
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
/// {00000001-0000-0000-C000-000000000046}
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/// The base of every COM interface: three slots, in this order.
class IUnknown {
public:
    /// Stores the interface for `iid` in `object` with a reference added and answers S_OK;
    /// null and E_NOINTERFACE when there is none (E_POINTER for a null `object`).
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    /// Adds a reference; answers the new count.
    virtual ULONG AddRef() = 0;
    /// Drops a reference (the last one deletes the object); answers the new count.
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

/// A class object: makes instances of one class.
class IClassFactory : public IUnknown {
public:
    /// Makes an instance aggregated in `outer` (null for none) and stores its interface `iid`
    /// in `object` (null on failure).
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    /// Keeps the module loaded (TRUE) or lets it go (FALSE).
    virtual HRESULT LockServer(int lock) = 0;

protected:
    ~IClassFactory() = default;
};

/// The "DllGetClassObject" entry of a module: the class object of `clsid`, as interface `iid`.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
