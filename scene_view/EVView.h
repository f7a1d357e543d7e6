// scene_view/EVView.h - the interactive 3D view: shows a branch of the scene through a camera by
// driving the z-buffer renderer component ('zbuf'), decides when, where and in which preview mode
// to draw (at once on the program thread, or in the one background redraw thread "EVView"),
// renders a rectangle with the ray tracer, picks, keeps the render status and reacts to the
// scene's notices. Its page size, scale and zoom are the zoom members (EVViewZoom.cpp).
//
// Film and pixel coordinates: the film point (x, y) is drawn at pixel (W/2 + s x, H/2 - s y) with
// W, H the page size and s the scale; picking uses pixel centres.
//
// Render modes 0 to 5 (6 only for `RenderPixel`): the renderer gives them their meaning; the view
// passes the number and varies the preview properties (mode 4 takes the interactive preview
// preferences, mode 5 a flatness of 1.0). Render status: 1 idle, 3 rendering, 5 out of memory,
// 6 other activation failure.
//
// All of it runs on the program thread; the background redraw is a cooperative thread that only
// switches at the yields the view's abort callback makes while the renderer works.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "foundation/Vector.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class ILineDrawer;
class IUnknown;
class KEvent;
class KPort;
class KScrollView;
class TCameraNode;
class TRendererComponent;
class TSceneNode;
class TViewDrawingPort;
class ViewModule;
class WorkingBoxPlane;
struct BBox2;
struct BBox3;
struct TProductionFrameOptions;

/// The stream key of the 3D view.
constexpr OSType kEVViewTypeKey = 'EVVw';

/// What `EVView::PickAt` fills, in this order.
struct TPickRecord {
    /// The node hit; null without hit (then nothing else changes).
    TSceneNode* node = nullptr;
    /// The hit's two surface values.
    float u = 0.0f;
    float v = 0.0f;
    /// The hit's part number, widened.
    int32_t part = 0;
    Vector3 position;
    /// The hit's second vector.
    Vector3 normal;
};

class EVView : public KView {
public:
    /// Creates the 'zbuf' renderer (-1 when the component is missing) and sets the initial
    /// values: status 1, mode 3, needs render, time limit 60; preview flag and collision option
    /// from the interactive preview preferences.
    EVView();
    /// Stops the scene's playback when it plays, stops the redraw thread hard, releases the
    /// renderer, frees the overlay client list (not its elements) and the drawing port, kills a
    /// redraw thread still kept.
    ~EVView() override;

    // Overridden view operations, in slot order ----------------------------------------------

    /// 'EVVw'.
    OSType GetTypeKey() override;
    /// Makes the drawing port for the page and the view's port (scale factors half the page);
    /// switches a `KScrollView`'s centring subview 'CENT' to centring.
    void DoPostCreate(KContentHandler* document) override;
    /// The page's rectangle centred in the superview when smaller (zoom members).
    Rect32 GetCurrentFrame() override;
    void CalcFrame(Rect32& frame) override;
    /// The view origin; with a window and an owning module, prepares the renderer when the page's
    /// rectangle in the view's own coordinates (the drawn area) changed (or draws at once when it
    /// did not and the image is complete).
    void ComputeOrigin() override;
    /// The 16-pixel checkerboard until the image is complete; then the renderer's picture and
    /// the module's overlay. Failures are absorbed (1067 renders again later).
    void Draw(KPort& port, const Rect32& area) override;
    void InvalidateAll() override;
    /// Handed to the owning module (`DoMouseDown`).
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Handed to the owning module (`DoContextMenu`); when it does not take it, the view's
    /// context menu (`GetContextMenuID`) with the presets in its preview menu 93.
    void DoContextMenu(Point32 point, KEvent& event, void* data) override;
    /// Tells the owning module (`MouseEnteredView`).
    void MouseEnterLeave(bool entered) override;
    /// The owning module's `TrackCursor`, else the view's own.
    bool HandleCursor(Point32 point) override;
    /// The zoom cursor decision (zoom members).
    int16_t GetCursorID() override;
    /// The view's fields, then page = the view's size, zoom level 5, scale 1.0, base scale 0, no
    /// camera, no scene and no overlay clients.
    void ReadFields(TStream& stream) override;
    /// The module's answer to 'GtMC', else the view's own.
    int32_t GetContextMenuID() override;
    /// The owning module's `MakeDropTarget` at `point` (this view's coordinates).
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    // Creation and setup --------------------------------------------------------------------

    void SetModule(ViewModule* module) { fModule = module; }
    ViewModule* GetModule() const { return fModule; }
    /// The module that owns the view's shell window (`TShellWindow::GetOwner`), or null.
    ViewModule* GetOwnerModule();
    /// A different node: stops the redraw thread softly, hands it to the renderer and, for a
    /// non-null node, invalidates the render.
    void SetScene(TSceneNode* node);
    TSceneNode* GetScene() const { return fBranch; }
    void SetCamera(TCameraNode* camera);
    TCameraNode* GetCamera() const { return fCamera; }
    /// Nothing when `mode` is the current one and `force` is false; else keeps it, sets the
    /// raster step, sends the preview properties and invalidates the render.
    void SetRenderMode(int32_t mode, bool force);
    int32_t GetRenderMode() const { return fRenderMode; }
    void SetPreviewFlag(bool flag) { fPreviewFlag = flag ? 1 : 0; }
    bool GetPreviewFlag() const { return fPreviewFlag != 0; }
    /// Set by a camera drag for the duration of its `TrackObjectDrag` call while the preview is
    /// off, and cleared after it.
    void SetDragDirty(bool dirty) { fDragDirty = dirty ? 1 : 0; }
    bool IsDragDirty() const { return fDragDirty != 0; }
    /// Appended once.
    void AddOverlayClient(WorkingBoxPlane* plane);
    void RemoveOverlayClient(WorkingBoxPlane* plane);
    /// `Reset` (0), the ten preview properties, then the ambient light.
    void SendPreviewProperties();
    /// The scene's ambient light, or grey 0.75 in mode 4 when the preferences ask for it.
    void UpdateAmbientLight();
    /// The background colour of the 3D window's preferences ('CPPn') as the renderer's display
    /// record, sent before every draw; nothing before those preferences are registered.
    void SendDisplayRecord();
    TRendererComponent* GetRenderer() const { return fRenderer; }
    TViewDrawingPort* GetDrawingPort() const { return fDrawingPort.get(); }

    // Redraw ---------------------------------------------------------------------------------

    /// Needs render, then the redraw thread stopped hard.
    void InvalidateRender();
    /// With a running thread: image incomplete, 'KILL' (hard) or 'kill' to the owning module,
    /// the redraw notice posted, the thread killed.
    void StopRedrawThread(bool hard);
    /// Starts the redraw thread when a render is needed, no redraw thread runs anywhere and the
    /// scene is not playing.
    void RedrawIfNeeded();
    void StartRedrawThread();
    /// Renders `area` of the prepared frame in `mode` on the calling thread, holding the scene's
    /// instance entries; empty areas, a running region render or no scene do nothing.
    void RenderRegion(const Rect32& area, int32_t mode);
    /// Brings `area` up to date on the calling thread, cut after `timeLimit` ticks in modes
    /// above 2 (then again in mode 2).
    void UpdateArea(const Rect32& area, int32_t timeLimit);
    /// Phase 0 begin, 1 continue, 2 end of a drag of the selected objects of `module`.
    void TrackObjectDrag(int16_t phase, ViewModule* module);
    /// Renders one pixel in mode 6.
    void RenderPixel(int16_t h, int16_t v);
    /// Draws the part of `area` inside the page at once.
    void DrawAreaNow(const Rect32& area);
    void InvalidateArea(const Rect32& area);
    /// Lets the overlay clients draw on the renderer's overlay target.
    void PrepareOverlayClients();
    /// The owning module's overlay, on a line drawer over `port`, else on the renderer's.
    void DrawModuleOverlay(KPort* port);
    /// Notice 73's command (one pending at a time).
    static void PostViewRedraw();
    /// The last redraw thread started by any view (0 for none).
    static int32_t GetLastRedrawThread();
    int32_t GetRedrawThread() const { return fRedrawThread; }

    // Other operations ------------------------------------------------------------------------

    /// A scene notice; see the .cpp for the table.
    void Notify(int32_t notice, intptr_t data);
    /// Whether `node` lies in the branch under `root` (an instance root stands for its master's
    /// tree).
    static bool IsNodeInBranch(TSceneNode* root, TSceneNode* node);
    /// The first hit through pixel (h, v) on `node` alone, or on the branch.
    void PickAt(int16_t h, int16_t v, TPickRecord& record, TSceneNode* node);
    /// Renders `area` with the ray tracer into the view; deferred as a command while the image
    /// is incomplete.
    void RenderRect(const Rect32& area);
    /// Nothing while the scene plays or the mouse is tracked; else keeps it and updates the
    /// status text.
    void SetRenderStatus(int16_t status);
    int16_t GetRenderStatus() const { return fRenderStatus; }
    /// Whether an activation failure of the view's module was reported already (it is reported
    /// once per view).
    bool GetFailureShown() const { return fFailureShown != 0; }
    void SetFailureShown(bool shown) { fFailureShown = shown ? 1 : 0; }
    void RefreshStatusText(bool drawNow);
    void InvalidateCameraFrame();
    bool GetCollisionOption() const { return fCollisionOption != 0; }
    void SetCollisionOption(bool option) { fCollisionOption = option ? 1 : 0; }
    /// The production frame of the module's camera ('GetC' first) through `drawer`; without a colour of
    /// its own it takes the production frame colour of the 3D window's preferences, when registered.
    void DrawProductionFrame(const TProductionFrameOptions& options, ILineDrawer& drawer);
    /// The abort callback of `PrepareRender`.
    static bool ShouldAbortPreview(void* view);

    // Zoom, page and scrolling ----------------------------------------------------------------

    void SetPageSize(float width, float height);
    void ScaleBy(float factor);
    void SetDefaultPageSize();
    void UseResolutionScale(int16_t level);
    /// Scales the page to fit the superview (the window less 30 pixels without one) and makes
    /// that scale 100 % (level 5).
    void FitPageToWindow();
    void FitPageToBox(const BBox3& box);
    void ZoomToBox(const BBox3& box);
    int16_t GetZoomLevel() const;
    void SetZoomLevel(int16_t level);
    void ApplyZoomLevel(int16_t level);
    int16_t GetZoomInLevel();
    int16_t GetZoomOutLevel();
    float GetZoomInFactor();
    float GetZoomOutFactor();
    void DoNavigationClick(Point32 point, KEvent& event);
    void ZoomAt(const Rect32& rect, int16_t tool);
    void UpdateZoomCursor();
    void SetCursor(int16_t id);
    void CenterOnPoint(Point32 point, bool flag);
    void CenterOnFilmPoint(Vector2 point, bool flag);
    void StartHandScroll(Point32 point, KEvent& event);

    float GetScale() const { return fScale; }
    float GetPageWidth() const { return fPageWidth; }
    float GetPageHeight() const { return fPageHeight; }
    const Rect32& GetDrawnArea() const { return fDrawnArea; }
    bool IsImageComplete() const { return fImageComplete != 0; }
    bool GetNeedsRender() const { return fNeedsRender != 0; }

private:
    /// The background redraw thread's body.
    static void RedrawThreadMain(int32_t threadId, void* view);
    /// Unless the image is complete: the drawn area rendered, the image complete, drawn at once.
    void RedrawDrawnArea();
    /// The 16-bit checkerboard over `area` (port coordinates).
    void DrawCheckerboard(KPort& port, const Rect32& area);
    /// The renderer's answer to `CopyImage` (null port, empty area): false when it keeps no
    /// image.
    bool HasImageCache();
    /// The port handed to `BeginDraw` and `CopyImage`.
    void* GetPlatformPort();
    /// The negated left and top of the drawn area.
    Point16 DrawOffset() const;
    /// The selection's accepted nodes (visible objects, lights, cameras) of `module`, each
    /// subtree walked; `visit` answers false to stop.
    template <typename Visit>
    void ForEachDraggedNode(ViewModule* module, Visit visit);

    TRendererComponent* fRenderer = nullptr;
    ViewModule* fModule = nullptr;
    int16_t fRenderStatus = 1;
    int16_t fLastCursor = 0;
    uint8_t fFailureShown = 0;
    uint8_t fPreviewFlag = 0;
    uint8_t fCollisionOption = 0;
    int16_t fZoomLevel = 5;
    float fBaseScale = 0.0f;
    float fScale = 1.0f;
    float fPageWidth = 0.0f;
    float fPageHeight = 0.0f;
    TCameraNode* fCamera = nullptr;
    TSceneNode* fBranch = nullptr;
    int16_t fRasterStep = 1;
    int32_t fRenderMode = 3;
    int32_t fRedrawThread = 0;
    uint8_t fImageComplete = 0;
    uint8_t fNeedsRender = 1;
    uint8_t fRendering = 0;
    uint8_t fOverlayPrepared = 0;
    Rect32 fDrawnArea{};
    std::unique_ptr<TViewDrawingPort> fDrawingPort;
    TPointerList fOverlayClients;
    // Drag state.
    uint8_t fFrameChanged = 0;
    int32_t fDragDirty = 0;
    uint8_t fLightDrag = 0;
    Rect16 fPreviousArea{};
    Rect16 fCurrentArea{};
    uint8_t fTimedOut = 0;
    uint32_t fRenderStartTick = 0;
    int32_t fTimeLimit = 60;

    // Zoom internals (EVViewZoom.cpp)
public:
    /// Whether a zoom-in click centres the clicked point (the perspective module's preference).
    static bool GetZoomCentring();
    static void SetZoomCentring(bool on);
    /// The box projected through the view's camera onto the film; empty without a camera.
    BBox2 ProjectBoxOnFilm(const BBox3& box);

private:
    /// Scene resolution / 72 of the branch's scene; 1 without one.
    float GetResolutionFactor();
    /// The owning module's current tool; 0 without one.
    int32_t GetWindowTool();
    /// Scroll view above the view; null when none.
    KScrollView* FindScrollView();
    /// Zooms the drawing port by `factor` about `point` (view coordinates), scales the page,
    /// recomputes the frames and scrolls so that the point keeps its place in the scroller, or
    /// (with `centre`) comes to its middle.
    void ZoomPageAbout(float factor, Point32 point, bool centre);
    /// The 'ZSt ' status view of the window shows the level now.
    void RefreshZoomStatus();
    /// The superview invalidated, the view's own frame validated.
    void InvalidateAfterZoom();
    /// Scrolls so that `point` (scroller coordinates) is the scroll position.
    void ScrollTo(KScrollView& scroller, Point32 point, bool updateFirst);
};

/// The render status of `view`'s module ('GSTA', starting from 1).
int16_t GetViewRenderStatus(EVView* view);
