// foundation/ComBase.h - the few COM declarations the stream's COM face needs.
//
// FIXME: a stop-gap. The COM subset (platform/com: GUID, HRESULT, IUnknown and the run-time
// calls) takes these over when it is built; until then only what `TStream` uses lives here,
// with the names and values of the published interface. platform/winapi/WinApi.h declares its
// own GUID with the same layout, so a file must not include both until platform/com unifies
// them.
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

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);

/// {00000000-0000-0000-C000-000000000046}
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr bool IsEqualGUID(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

/// The base of every COM interface: three slots, in this order, and no virtual destructor.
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
