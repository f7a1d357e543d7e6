// platform/winapi/DirectDraw.h: the DirectDraw subset behind the built-in "DDRAW.DLL".
//
// The program only probes DirectDraw: it enumerates the drivers, creates an object for each,
// asks its capabilities and releases it. The stand-in answers as a Windows NT 4.0 machine
// without 3D hardware: one display driver whose capabilities lack the 3D bit.
#pragma once

#include "platform/winapi/WinApi.h"

/// Driver capabilities; only the size, the capability bits and the video memory are filled.
/// No pointers, so the record keeps its 316 bytes.
struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwAlphaBltConstBitDepths;
    DWORD dwAlphaBltPixelBitDepths;
    DWORD dwAlphaBltSurfaceBitDepths;
    DWORD dwAlphaOverlayConstBitDepths;
    DWORD dwAlphaOverlayPixelBitDepths;
    DWORD dwAlphaOverlaySurfaceBitDepths;
    DWORD dwZBufferBitDepths;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
    DWORD dwRest[62]; // overlay, stretch, colour-key and surface figures, left zero
};
static_assert(sizeof(DDCAPS) == 316);

constexpr DWORD DDCAPS_3D = 0x00000001;
constexpr DWORD DDCAPS_BLT = 0x00000040;
constexpr DWORD DDCAPS_BLTCOLORFILL = 0x04000000;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = static_cast<HRESULT>(0x88760231);

/// The DirectDraw object's interface, slots in the published order; only the IUnknown slots
/// and GetCaps do something, the others answer DDERR_UNSUPPORTED.
class IDirectDraw {
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Compact() = 0;
    virtual HRESULT CreateClipper(DWORD, void**, void*) = 0;
    virtual HRESULT CreatePalette(DWORD, void*, void**, void*) = 0;
    virtual HRESULT CreateSurface(void*, void**, void*) = 0;
    virtual HRESULT DuplicateSurface(void*, void**) = 0;
    virtual HRESULT EnumDisplayModes(DWORD, void*, void*, void*) = 0;
    virtual HRESULT EnumSurfaces(DWORD, void*, void*, void*) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    /// Fills both records, whose size fields must be 316 (either may be null).
    virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
    virtual HRESULT GetDisplayMode(void*) = 0;
    virtual HRESULT GetFourCCCodes(DWORD*, DWORD*) = 0;
    virtual HRESULT GetGDISurface(void**) = 0;
    virtual HRESULT GetMonitorFrequency(DWORD*) = 0;
    virtual HRESULT GetScanLine(DWORD*) = 0;
    virtual HRESULT GetVerticalBlankStatus(BOOL*) = 0;
    virtual HRESULT Initialize(GUID*) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT SetCooperativeLevel(HWND, DWORD) = 0;
    virtual HRESULT SetDisplayMode(DWORD, DWORD, DWORD) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD, HANDLE) = 0;
};

/// The entry points of "DDRAW.DLL", as GetProcAddress answers them.
using LPDDENUMCALLBACKA = BOOL (*)(GUID* driver, LPSTR description, LPSTR name, LPVOID context);
using DirectDrawCreateProc = HRESULT (*)(GUID* driver, IDirectDraw** object, void* outer);
using DirectDrawEnumerateProc = HRESULT (*)(LPDDENUMCALLBACKA callback, LPVOID context);

namespace winapi {
/// DirectDraw objects created and not yet released.
unsigned LiveDirectDrawObjects();
} // namespace winapi
