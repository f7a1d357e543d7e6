// rendering/TRendererComponent.h - the program's side of a renderer: a component of family
// 'rend' whose plug-in object renders (interfaces/RendererInterface.h).
//
// Each operation is one call on the plug-in object's renderer interface (its main interface) or
// on its interactive interface. A renderer is used by one thread at a time: render workers each
// render on their own clone (`Clone`), made while the clone lock of the render is held.
//
// Failures: -1 for a plug-in object without main interface (and for any renderer operation on
// a component that has none); 1023 for an interactive operation of a renderer without the
// interactive interface. The renderer's own failures pass through unchanged.
#pragma once

#include "components/TExternalComponent.h"
#include "interfaces/RendererInterface.h"

#include <cstdint>

class TCameraNode;
class TLightNode;
class TObjectNode;
class TSceneNode;

class TRendererComponent : public TExternalComponent {
public:
    TRendererComponent() = default;
    /// Releases the interactive interface, then the base's interfaces and object.
    ~TRendererComponent() override;

    /// The base stores the object and asks it for its main interface, which is the renderer
    /// interface (-1 when there is none); then the interactive interface is asked for (null when
    /// refused).
    void SetPlugInObject(IUnknown* object) override;
    /// A new `TRendererComponent` with a copy of this one (`CopyComponentTo` with cloning).
    TExternalObject* Clone() override;

    // Rendering, in the renderer interface's order ---------------------------------------------

    /// The root's extension interface, or null for a null root.
    void SetScene(TSceneNode* root);
    /// Keeps the camera and hands over its extension interface (null for none).
    void SetCamera(TCameraNode* camera);
    /// The camera last given to `SetCamera`; null before.
    TCameraNode* GetCamera() const { return fCamera; }
    void SetRenderList(IRenderList* list);
    void SetAmbientLight(const TColor& light);
    void Reset(int32_t value);
    /// Ticks the renderer spent not rendering (it counts them from its start).
    uint32_t GetIdleTicks();
    /// The pixel interface of the image `RenderRect` writes into.
    void SetOutput(IUnknown* pixels);
    void SetOptions(bool fields, int16_t fieldSelector);
    /// Handed to the render queue's job; not referenced here.
    IUnknown* GetJobInterface();
    /// Prepares the frame (0, 0, height, width) with the film-to-pixel mapping; the renderer
    /// calls `progress` (which may raise 1638 to stop it) with a percentage and `context`.
    void PrepareRender(const Rect16& frame, Vector2 origin, float scale, RenderProgressProc progress,
                       void* context);
    /// Renders the rectangle of the prepared frame: mode 5 for the tiles of a render.
    void RenderRect(int16_t mode, const Rect16& rect);
    bool SupportsThreads();
    /// True with the renderer's preferred tile size for the frame in `width` and `height`; false
    /// (both untouched) when it prefers none.
    bool GetTileSize(const Rect16& frame, int16_t& width, int16_t& height);
    /// After the last tile of a thread, also after a failure.
    void EndRender();

    // Further interfaces, each with a reference the caller releases; null when not offered --------

    IRendererGBuffers* GetGBufferInterface();
    IRendererLock* GetLockInterface();
    IRendererSceneSettings* GetSceneSettingsInterface();

    // Interactive drawing of the 3D views (1023 without the interactive interface) ----------------

    /// The light node's extension interface.
    void LightAdded(TLightNode* light);
    void LightRemoved(TLightNode* light);
    void LightChanged(TLightNode* light);
    /// The object node's extension interface.
    void NodeAdded(TObjectNode* node);
    void NodeRemoved(TObjectNode* node);
    /// An object node that instances a master passes every instance of that master, each with
    /// its own interface and global matrix; any other node passes itself.
    void ObjectChanged(TSceneNode* node, int16_t flags);
    void SetLightsChanged(int32_t value);
    /// Sends the display record (`kDisplayRecord`), then begins drawing into the port.
    void BeginDraw(void* port, const Rect16& area, Point16 offset, int16_t mode);
    void DrawInstances(int32_t count, const TInstanceEntry* entries);
    void EndDraw();
    /// The renderer's answer; E_NOTIMPL for a null port and an empty area means it keeps no
    /// image.
    HRESULT CopyImage(void* port, const Rect16& area);
    /// Null when the renderer offers none.
    void* GetOverlayTarget();
    void ReleaseOverlayTarget(void* target);
    /// Null when the renderer offers none.
    void* GetLineDrawer(const void* placement);
    void ReleaseLineDrawer(void* drawer);
    void SetDisplayRecord(const TDisplayRecord& display);

    /// The program's display as `BeginDraw` describes it: 32-bit pixels with red, green and blue
    /// in 8 bits each, and no alpha.
    static constexpr TDisplayRecord kDisplayRecord = {{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}};

    /// The renderer interface; null without plug-in object.
    IRendererMain* GetRendererInterface() const { return static_cast<IRendererMain*>(GetMainInterface()); }
    /// Null when the renderer does not offer it.
    IRendererInteractive* GetInteractiveInterface() const { return fInteractive; }

private:
    /// The renderer interface; -1 without one.
    IRendererMain& Renderer() const;
    /// The interactive interface; 1023 without one.
    IRendererInteractive& Interactive() const;
    /// Asks the renderer interface for `iid`; null when refused.
    void* QueryRenderer(const IID& iid) const;

    IRendererInteractive* fInteractive = nullptr;
    TCameraNode* fCamera = nullptr;
};

/// A new renderer component of type `id` (the z-buffer renderer unless told) through the
/// registry; -1 when it cannot be made.
TRendererComponent* NewZBufferRenderer(OSType id = kZBufferRendererType);
/// A new, empty renderer component (the family's instance factory).
TExternalComponent* NewRendererComponentInstance();
