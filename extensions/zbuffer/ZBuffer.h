// extensions/zbuffer/ZBuffer.h: what the "ZBuffer" module offers besides the renderer interfaces:
// its class id, the parameter block of the z-buffer renderer 'zbuf' (in its map's layout), the
// preview modes and the failure a stopped draw raises.
//
// Header-only: the module's tests and benches include it too.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstddef>
#include <cstdint>

namespace zbuffer {

/// {5A1E0B30-6C2D-4E11-9F3A-7B2C1D0E9F01}
constexpr CLSID CLSID_ZBufferRenderer = {0x5A1E0B30, 0x6C2D, 0x4E11, {0x9F, 0x3A, 0x7B, 0x2C, 0x1D, 0x0E, 0x9F, 0x01}};

/// The resource of the interactive presets: counted strings, then an empty one.
constexpr uint32_t kPresetResourceType = 'IROp';
constexpr int16_t kPresetResourceId = 1000;

/// The failure a draw raises when the abort callback answers true.
constexpr int32_t kStoppedFailure = 1638;

/// Preview modes (`BeginDraw`).
enum : int16_t {
    kModeBackground = 0,   ///< the background only
    kModeBoxes = 1,        ///< the background only (the caller draws boxes itself)
    kModeWireframe = 2,    ///< every facet edge, one pixel wide, in the display colour
    kModeFlat = 3,         ///< one lit colour per facet
    kModeSmoothPreview = 4,///< smooth shading with the preview properties ('RAST', 'DLit', 'SLit')
    kModeSmooth = 5,       ///< smooth shading at full detail
    kModePixel = 6,        ///< one pixel again at the quality of mode 5
};

/// The renderer's parameters ('zbuf'), the preview properties the 3D views send.
struct TZBufferParams {
    int16_t rasterStep = 1;  ///< 'RAST': mode 4 renders every n-th pixel, each filling n x n
    float detail = 0.5f;     ///< 'FLAT': 1.0 full detail of the geometry, below that half
    int16_t drawLightCones = 0; ///< 'DRLC': interactive draws show the icons of lights and cameras
    int16_t textures = 0;    ///< 'TxtM': kept, not used (no textures)
    int16_t headLight = 0;   ///< 'DLit': mode 4 lights with a light at the camera
    int16_t sceneLights = 0; ///< 'SLit': mode 4 lights with the scene's lights
    int16_t lightCones = 0;  ///< 'LCnC': kept, not used
    int16_t gdiLines = 0;    ///< 'GdiL': kept, not used
    uint8_t shadows = 0;     ///< 'ZKSH': kept, not used (no shadows)
    int16_t fastLights = 0;  ///< 'FLit': kept, not used
    float zoom = 1;          ///< 'ZOOM': the result view's zoom, kept only
};
static_assert(offsetof(TZBufferParams, detail) == 4 && offsetof(TZBufferParams, drawLightCones) == 8);
static_assert(offsetof(TZBufferParams, gdiLines) == 18 && offsetof(TZBufferParams, shadows) == 20);
static_assert(offsetof(TZBufferParams, fastLights) == 22 && offsetof(TZBufferParams, zoom) == 24);
static_assert(sizeof(TZBufferParams) == 28);

} // namespace zbuffer
