// platform/winapi/DirectDraw.cpp: the display driver that the DirectDraw probe finds.
#include "platform/winapi/DirectDraw.h"

#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <atomic>
#include <cstring>

namespace {

// Raised by the driver's constructor and lowered by its last Release, so a value above zero means
// that some caller still holds a reference.
std::atomic<unsigned> gLiveObjects{0};

constexpr GUID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Comparing bytes is enough because a GUID's members fill its 16 bytes without padding.
bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Clears the whole structure, the size included, and so sets `dwSize` again. GetCaps must check
// the caller's size before calling this.
void FillCaps(DDCAPS* caps) {
    std::memset(caps, 0, sizeof *caps);
    caps->dwSize = sizeof(DDCAPS);
    caps->dwCaps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL; // no 3D hardware
    // Reports one screen at four bytes a pixel as video memory: 1024 by 768 gives 3,145,728. The
    // product is formed in 64 bits and narrowed afterwards.
    uint64_t screenBytes = uint64_t(winapi::ScreenWidth()) * winapi::ScreenHeight() * 4;
    caps->dwVidMemTotal = static_cast<DWORD>(screenBytes);
}

// A reference-counted object that can be found, queried and asked for its capabilities. The
// methods that would draw, change modes or make surfaces answer DDERR_UNSUPPORTED.
class DisplayDriver final : public IDirectDraw {
public:
    DisplayDriver() { gLiveObjects.fetch_add(1); }

    // Both known interfaces are served by the same pointer, with a reference added that the caller
    // must release. An unknown one sets `*object` to null.
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (!object) return DDERR_INVALIDPARAMS;
        if (SameGuid(iid, kIID_IUnknown) || SameGuid(iid, kIID_IDirectDraw)) {
            AddRef();
            *object = this;
            return DD_OK;
        }
        *object = nullptr;
        return static_cast<HRESULT>(0x80004002); // E_NOINTERFACE
    }
    ULONG AddRef() override { return ++fReferences; }
    ULONG Release() override {
        // Kept in a local because the object may be gone by the time the count is returned.
        // MallocDelete matches the MallocNew in DirectDrawCreate.
        ULONG left = --fReferences;
        if (left == 0) {
            gLiveObjects.fetch_sub(1);
            winapi::MallocDelete(this);
        }
        return left;
    }
    HRESULT Compact() override { return DDERR_UNSUPPORTED; }
    HRESULT CreateClipper(DWORD, void**, void*) override { return DDERR_UNSUPPORTED; }
    HRESULT CreatePalette(DWORD, void*, void**, void*) override { return DDERR_UNSUPPORTED; }
    HRESULT CreateSurface(void*, void**, void*) override { return DDERR_UNSUPPORTED; }
    HRESULT DuplicateSurface(void*, void**) override { return DDERR_UNSUPPORTED; }
    HRESULT EnumDisplayModes(DWORD, void*, void*, void*) override { return DDERR_UNSUPPORTED; }
    HRESULT EnumSurfaces(DWORD, void*, void*, void*) override { return DDERR_UNSUPPORTED; }
    HRESULT FlipToGDISurface() override { return DDERR_UNSUPPORTED; }
    HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override {
        // At least one structure is needed, and the sizes of both are checked before either is
        // filled, so a refused call writes nothing.
        if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
        if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) ||
            (emulationCaps && emulationCaps->dwSize != sizeof(DDCAPS)))
            return DDERR_INVALIDPARAMS;
        if (driverCaps) FillCaps(driverCaps);
        if (emulationCaps) FillCaps(emulationCaps);
        return DD_OK;
    }
    HRESULT GetDisplayMode(void*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetFourCCCodes(DWORD*, DWORD*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetGDISurface(void**) override { return DDERR_UNSUPPORTED; }
    HRESULT GetMonitorFrequency(DWORD*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetScanLine(DWORD*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetVerticalBlankStatus(BOOL*) override { return DDERR_UNSUPPORTED; }
    HRESULT Initialize(GUID*) override { return DDERR_UNSUPPORTED; }
    HRESULT RestoreDisplayMode() override { return DDERR_UNSUPPORTED; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT SetDisplayMode(DWORD, DWORD, DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT WaitForVerticalBlank(DWORD, HANDLE) override { return DDERR_UNSUPPORTED; }

private:
    // Starts at 1 for the creator, which is why DirectDrawCreate hands the object out without
    // AddRef.
    ULONG fReferences = 1;
};

} // namespace

namespace winapi {

unsigned LiveDirectDrawObjects() {
    return gLiveObjects.load();
}

namespace detail {

// The primary display driver is the only one, named by the null GUID.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** object, void* outer) {
    // Aggregation through `outer` is refused. A bad argument leaves `*object` untouched, while an
    // unknown driver GUID leaves it null.
    if (!object || outer) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (driver) return DDERR_INVALIDDIRECTDRAWGUID;
    *object = MallocNew<DisplayDriver>();
    return DD_OK;
}

// Calls back once, before returning. The callback's answer isn't needed, as there is no second
// driver to go on to. Both strings are local arrays, so a callback that wants to keep them must
// copy them; the null GUID it receives is the one DirectDrawCreate accepts.
HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    char description[] = "Primary Display Driver";
    char name[] = "display";
    callback(nullptr, description, name, context);
    return DD_OK;
}

} // namespace detail
} // namespace winapi
