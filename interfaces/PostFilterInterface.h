// interfaces/PostFilterInterface.h - what a post-render filter plug-in implements ('post'): the
// newer and the older filter interface of its plug-in object, and the G-buffer slots it may ask
// for.
//
// Header-only, for extension modules too. A filter runs on the render process after a frame has
// rendered, on the finished output image and the G-buffer images it asked for. Before the frame
// the host asks every filter which buffer slots it needs (`GetNeeds`), so that the renderer fills
// them. The 3D view's region renders run only filters that offer the newer interface.
//
// Operations are numbered as the host counts them: 1 is the first slot (QueryInterface).
#pragma once

#include "foundation/Rect16.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// The G-buffer slots: 32-bit images of the output's size that the renderer fills.
constexpr int32_t kGBufferSlotCount = 20;
/// Slot numbers (0-based), and bit n of a needs mask asks for slot n.
enum GBufferSlot : int32_t {
    kDistanceSlot = 0,  ///< distance from the camera; 2147483647 where nothing was hit
    kPositionXSlot = 1, ///< 1 to 3: position x, y, z; 2147483647 where nothing was hit
    kNormalXSlot = 4,   ///< 4 to 6: normal x, y, z in 16.16 fixed point; 2147483647 where nothing was hit
    kCoverageSlot = 7,  ///< coverage, a 16-bit value (65535 fully covered); 0 where nothing was hit
    kObjectSlot = 8,    ///< object number; 0 where nothing was hit
    kSurfaceUSlot = 9,  ///< 9, 10: surface coordinates u, v; 0 where nothing was hit
    kFirstFreeSlot = 11 ///< 11 to 19: buffers of the filters' own, 0 at first
};
/// The value of the distance, position and normal slots where nothing was hit.
constexpr int32_t kNothingHit = 2147483647;
/// The bits of a needs mask that name slots; the others are ignored.
constexpr uint32_t kGBufferSlotMask = (1u << kGBufferSlotCount) - 1;

/// {F62A58A1-F76D-11CF-9A2C-0020AF28193A}
constexpr IID IID_IPostRenderFilter = {
    0xF62A58A1, 0xF76D, 0x11CF, {0x9A, 0x2C, 0x00, 0x20, 0xAF, 0x28, 0x19, 0x3A}};
/// {F62A58A0-F76D-11CF-9A2C-0020AF28193A}
constexpr IID IID_IPostRenderFilterOld = {
    0xF62A58A0, 0xF76D, 0x11CF, {0x9A, 0x2C, 0x00, 0x20, 0xAF, 0x28, 0x19, 0x3A}};

/// The part of the film plane the output image shows, in film units.
struct TFilterFilmRect {
    float left;
    float right;
    float bottom;
    float top;
};

/// The newer filter interface ({F62A58A1-...}).
class IPostRenderFilter : public IUnknown {
public:
    /// 4: filters the finished frame. `scene` is the scene's interface; `output` the output
    /// image's interface; `buffers` the 20 G-buffer image interfaces (null where no buffer was
    /// made); `helper` the interface of the view's port the image is shown in (may be null);
    /// `reserved` 0; `session` the host's render session (opaque); `film` the film rectangle the
    /// image shows; `origin` where the image lies in its view (0, 0 for whole frames).
    virtual HRESULT Filter(IUnknown* scene, IUnknown* output, IUnknown* const* buffers, IUnknown* helper,
                           int32_t reserved, void* session, const TFilterFilmRect* film, Point16 origin) = 0;
    /// 5: sets in `*mask` (0 when called) bit n for each G-buffer slot n the filter needs.
    virtual HRESULT GetNeeds(uint32_t* mask) = 0;

protected:
    ~IPostRenderFilter() = default;
};

/// The older filter interface ({F62A58A0-...}): the same without the film rectangle and origin.
class IPostRenderFilterOld : public IUnknown {
public:
    /// 4: as the newer interface's `Filter`.
    virtual HRESULT Filter(IUnknown* scene, IUnknown* output, IUnknown* const* buffers, IUnknown* helper,
                           int32_t reserved, void* session) = 0;
    /// 5: as the newer interface's `GetNeeds`.
    virtual HRESULT GetNeeds(uint32_t* mask) = 0;

protected:
    ~IPostRenderFilterOld() = default;
};
