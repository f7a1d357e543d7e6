// interfaces/RendererInterface.h - what a renderer plug-in implements: the family id and the
// interfaces of a renderer's plug-in object ('rend'); and the render list it is handed.
//
// Header-only, for extension modules too. The program holds no rendering loop of its own: it
// hands the renderer a scene, a camera, an output and a frame, and asks it for rectangles of
// that frame, one thread per plug-in object. The interactive interface serves the 3D views,
// which let the renderer draw straight into a window. The render list answers the scene's
// atmosphere, background, backdrop and volumes while the renderer renders.
//
// Operations are numbered as the host counts them: 1 is the first slot (QueryInterface).
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Rect16.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

struct TInstanceEntry;

constexpr OSType kRendererFamily = 'rend';
/// The renderer of the 3D views and the family default.
constexpr OSType kZBufferRendererType = 'zbuf';
/// The ray tracer.
constexpr OSType kRayTracerType = 'abRT';

/// {AD619EE3-3A02-101C-885F-04021C007002}
constexpr IID IID_IRendererInteractive = {
    0xAD619EE3, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {AD619EE1-3A02-101C-885F-04021C007002}
constexpr IID IID_IRendererGBuffers = {
    0xAD619EE1, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {AD619EE6-3A02-101C-885F-04021C007002}
constexpr IID IID_IRendererLock = {
    0xAD619EE6, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {D6B30100-F6FA-11D0-8576-00A0C90C1BF1}
constexpr IID IID_IRendererSceneSettings = {
    0xD6B30100, 0xF6FA, 0x11D0, {0x85, 0x76, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};

/// Called by the renderer while it prepares and renders, with a percentage (0 to 100) and the
/// context it was given. The host may raise failure 1638 from it to stop the render; an answer
/// other than 0 asks the renderer to abort a draw of the 3D views.
using RenderProgressProc = uint8_t (*)(int16_t percent, void* context);

/// The render list of a scene: its atmosphere, background and backdrop effects and its volumetric
/// objects, as a renderer sees them. Counted references (1 when made); the list is read-only
/// once made, so the render threads call it at once (its count is not interlocked: the list's
/// owners hold their references for the whole render). `QueryInterface` (1) raises failure -1:
/// the list answers no further interface. Colours are changed in place; an effect the scene
/// lacks leaves them as they were.
class IRenderList : public IUnknown {
public:
    /// 4: the atmosphere and the volumes on light from `start` to `end`: operation 11 without
    /// the shadow flag.
    virtual HRESULT AtmosphereBetween(const Vector3* start, const Vector3* end, TColor* colour) = 0;
    /// 5: the atmosphere on light arriving along the open ray from `origin` in `direction`, then
    /// the volumes between `origin` and `origin` + 10000 x `direction`.
    virtual HRESULT AtmosphereAlongRay(const Vector3* origin, const Vector3* direction, TColor* colour) = 0;
    /// 6: the fixed backdrop colour when one is set; else, with a backdrop, its colour at
    /// `point` when the point lies inside `frame` (edges included). Answers 0.
    virtual HRESULT GetBackdropColor(const Vector2* point, const BBox2* frame, TColor* colour) = 0;
    /// 7: with a background, its colour in `direction` and `found` 1; else `found` 0. Answers 0.
    virtual HRESULT GetBackgroundColor(const Vector3* direction, TColor* colour, uint8_t* found) = 0;
    /// 8: nonzero with an atmosphere or at least one volumetric object.
    virtual uint8_t HasAtmosphere() = 0;
    /// 9: nonzero with a backdrop, or when the list reports one anyway (the 3D views' lists).
    virtual uint8_t HasBackdrop() = 0;
    /// 10: nonzero with a background.
    virtual uint8_t HasBackground() = 0;
    /// 11: the atmosphere on light from `start` to `end`, then each volume the segment crosses,
    /// the farthest first; with `shadow` set only volumes whose nodes cast shadows. Answers 0.
    virtual HRESULT AtmosphereBetweenWithShadow(const Vector3* start, const Vector3* end, TColor* colour,
                                                uint8_t shadow) = 0;

protected:
    ~IRenderList() = default;
};

/// The extra channel buffers of a render: a count word, then up to 20 image interfaces (null
/// where no buffer was made).
struct TGBufferList {
    int16_t count = 0;
    int16_t reserved = 0;
    IUnknown* images[20] = {};
};

/// What the host tells an interactive renderer of the display before every draw.
struct TDisplayRecord {
    int32_t values[5];
};

/// The main interface of a renderer's plug-in object: the component main interface (operations
/// 1 to 10), then the fourteen renderer operations.
class IRendererMain : public IComponentMain {
public:
    /// 11: the root of the tree to render from now on (its node interface); null for none.
    virtual HRESULT SetScene(IUnknown* root) = 0;
    /// 12: the camera node that looks (its node interface); null for none.
    virtual HRESULT SetCamera(IUnknown* camera) = 0;
    /// 13: the scene's render list: atmosphere, backdrop, background and volumetric objects.
    virtual HRESULT SetRenderList(IRenderList* list) = 0;
    /// 14: the ambient light of the scene.
    virtual HRESULT SetAmbientLight(const TColor* light) = 0;
    /// 15: drops what the renderer prepared; the host passes 0.
    virtual HRESULT Reset(int32_t value) = 0;
    /// 16: the ticks of the time base the renderer spent not rendering, counted since it was made.
    virtual uint32_t GetIdleTicks() = 0;
    /// 17: the pixel interface of the image that `RenderRect` writes into.
    virtual HRESULT SetOutput(IUnknown* pixels) = 0;
    /// 18: the fields flag (two interlaced fields per frame) and the field selector.
    virtual HRESULT SetOptions(uint8_t fields, int16_t fieldSelector) = 0;
    /// 19: the interface the render queue's job receives.
    virtual IUnknown* GetJobInterface() = 0;
    /// 20: prepares a frame: its rectangle (0, 0, height, width), the pixel position of the film
    /// origin and the pixels per film unit, and the progress function with its context.
    virtual HRESULT PrepareRender(const Rect16* frame, const Vector2* origin, float scale,
                                  RenderProgressProc progress, void* context) = 0;
    /// 21: renders a rectangle of the prepared frame into the output. Mode 5 for the tiles of a
    /// render; the 3D views use 0, 3 and 6.
    virtual HRESULT RenderRect(int16_t mode, const Rect16* rect) = 0;
    /// 22: nonzero when several plug-in objects may render at once, one per thread.
    virtual uint8_t SupportsThreads() = 0;
    /// 23: S_OK with the tile size the renderer prefers for the frame; any other answer leaves
    /// the host's size.
    virtual HRESULT GetTileSize(const Rect16* frame, int16_t* width, int16_t* height) = 0;
    /// 24: after the last tile of a thread, also after a failure.
    virtual HRESULT EndRender() = 0;

protected:
    ~IRendererMain() = default;
};

/// Incremental drawing for the 3D views ({AD619EE3-...}).
class IRendererInteractive : public IUnknown {
public:
    /// 4..6: a light node (its interface) appeared, vanished or changed.
    virtual HRESULT LightAdded(IUnknown* light) = 0;
    virtual HRESULT LightRemoved(IUnknown* light) = 0;
    virtual HRESULT LightChanged(IUnknown* light) = 0;
    /// 7, 8: an object node (its interface) appeared or vanished.
    virtual HRESULT NodeAdded(IUnknown* object) = 0;
    virtual HRESULT NodeRemoved(IUnknown* object) = 0;
    /// 9: the geometry or placement of an object changed: its interface, its global matrix and
    /// the host's flags.
    virtual HRESULT ObjectChanged(IUnknown* object, const AffineMatrix* global, int16_t flags) = 0;
    /// 10: the lighting must be computed again.
    virtual HRESULT SetLightsChanged(int32_t value) = 0;
    /// 11: drawing into a platform port may start: the area, the offset from view to port
    /// coordinates and the render mode.
    virtual HRESULT BeginDraw(void* port, const Rect16* area, Point16 offset, int16_t mode) = 0;
    /// 12: draws the instances (object interface and global matrix each).
    virtual HRESULT DrawInstances(int32_t count, const TInstanceEntry* entries) = 0;
    /// 13: drawing finished.
    virtual HRESULT EndDraw() = 0;
    /// 14: copies the kept image of an area to a port; E_NOTIMPL for a null port and an empty
    /// area means that the renderer keeps no image.
    virtual HRESULT CopyImage(void* port, const Rect16* area) = 0;
    /// 15, 16: an object the views draw their overlays on (null for none), and its return.
    virtual HRESULT GetOverlayTarget(void** target) = 0;
    virtual HRESULT ReleaseOverlayTarget(void* target) = 0;
    /// 17, 18: a line drawer whose lines land in the renderer's picture, for a placement record
    /// of scale and offset, and its return.
    virtual HRESULT GetLineDrawer(const void* placement, void** drawer) = 0;
    virtual HRESULT ReleaseLineDrawer(void* drawer) = 0;
    /// 19: the display the views draw for.
    virtual HRESULT SetDisplayRecord(const TDisplayRecord* display) = 0;

protected:
    ~IRendererInteractive() = default;
};

/// The extra channel buffers a renderer fills ({AD619EE1-...}).
class IRendererGBuffers : public IUnknown {
public:
    /// 4: the buffers of the coming render; the list stays the host's.
    virtual HRESULT SetGBuffers(const TGBufferList* list) = 0;

protected:
    ~IRendererGBuffers() = default;
};

/// Holding the kept image of a 3D view while the view draws over it ({AD619EE6-...}).
class IRendererLock : public IUnknown {
public:
    /// 4: the area is drawn over until `Unlock`.
    virtual HRESULT Lock(const Rect16* area) = 0;
    /// 5
    virtual HRESULT Unlock() = 0;

protected:
    ~IRendererLock() = default;
};

/// The scene whose settings show a renderer's page ({D6B30100-...}).
class IRendererSceneSettings : public IUnknown {
public:
    /// 4: the scene's interface. (Named apart from the renderer's `SetScene`, so that one object
    /// can implement both.)
    virtual HRESULT SetSettingsScene(IUnknown* scene) = 0;

protected:
    ~IRendererSceneSettings() = default;
};
