// paint_view/PaintViewModule.h - the window module of every 3D view in which surfaces can be
// painted: the paint tools 9800..9830, the paint target, the painted-shape menu commands, shader
// drops onto objects and shapes, the outlines, handles and brush outline over the view, and the
// cooperative paint and refresh threads behind brush strokes and shape edits.
//
// Never used alone: the perspective module and the modeler module base derive from it and call
// its operations as their base. The family 'shmn' carries the paint preferences. Main thread
// only; the two threads are cooperative threads of the main thread.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KUIDefaults.h"
#include "paint_view/TPaintTarget.h"
#include "scene_view/ViewModule.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class KCommand;
class KCommandHandler;
class KPolygon;
class KView;
class ShaderEditorModule;
class TBoundedNode;
class TDynamicArray;
class TImageRegionTracker;
class TPaintBrush;
class TPaintMask;
class TPaintShapeBase;
class TPaintShapeList;
class TPaintStroke;
class TPointerList;
class TSceneNode;
class TSelection;
class TShaderNode;
class TShapeOutlineProjector;
struct TPickRecord;
struct UVRect;

/// The family of 3D paint and its module, views, menus, alerts and strings.
constexpr OSType kPaintFamily = 'shmn';
constexpr int16_t kPaintModuleRecord = 9800;
constexpr int16_t kBrushWindowView = 9850;
constexpr OSType kBrushWindowSubview = 'BRSH';
constexpr int16_t kPaintOptionsView = 9870;
constexpr int16_t kPaintPopupMenu = 9810;
constexpr int16_t kPaintThreadNames = 9871;
/// Alerts: the brush needs a rendered view; a shape of the other paint mode; an instance of a
/// whole scene cannot be painted.
constexpr int16_t kBrushRenderModeAlert = 9861;
constexpr int16_t kOtherPaintModeAlert = 9862;
constexpr int16_t kSceneInstanceAlert = 9866;
/// The paint preferences' default mask size.
constexpr int32_t kDefaultPaintMaskSize = 512;
/// The side of the shader editor's preview image a shape's shader gets.
constexpr int32_t kPreviewImageSide = 64;
/// The stacks of the paint and refresh threads.
constexpr size_t kPaintThreadStack = 0xC000;

/// The paint tools.
constexpr int16_t kFirstPaintTool = 9800;
constexpr int16_t kLastPaintTool = 9830;
constexpr int16_t kSelectShapeTool = 9800;
constexpr int16_t kRectShapeTool = 9805;
constexpr int16_t kPolygonShapeTool = 9806;
constexpr int16_t kOvalShapeTool = 9807;
constexpr int16_t kBrushTool = 9810;
constexpr int16_t kPickShapeTool = 9820;
constexpr int16_t kRenderRectTool = 9830;

/// The module's commands.
constexpr int32_t kShapesToTopCommand = 9831;
constexpr int32_t kShapesToBottomCommand = 9832;
constexpr int32_t kShapeCommand9833 = 9833;
constexpr int32_t kTargetCommand9837 = 9837;
constexpr int32_t kPaintCommand9841 = 9841;
constexpr int32_t kMasterPaintModeCommand = 9842;
constexpr int32_t kInstancePaintModeCommand = 9843;
constexpr int32_t kThirdPaintModeCommand = 9844;
constexpr int32_t kPaintOptionsCommand = 9870;
/// The file kind of the open dialog of the image-region tool.
constexpr int32_t kImageFileKind = 22;

/// The paint preferences: the parameter record of the 'shmn' descriptor.
struct PaintPrefs {
    /// 2: the paint thread starts while the mouse still moves; else when the stroke ends.
    int32_t paintTiming = 0;
    /// Copied into both projectors.
    int32_t subdivisionLimit = 4;
    /// The side of the region masks.
    int16_t maskSize = kDefaultPaintMaskSize;
    /// Skip flag of alert 9862: set, the alert is not shown.
    int16_t otherModeAlertSkip = 0;
    /// Non-zero: the system beep sounds when a brush stroke starts a new region shape.
    int16_t newRegionBeep = 0;
};
static_assert(offsetof(PaintPrefs, maskSize) == 8 && offsetof(PaintPrefs, newRegionBeep) == 12,
              "the order and widths of the 'pMAP' 9800 record");

/// The drop target record: the object node and the painted shape under the drop point.
struct PaintDropTarget {
    TSceneNode* node = nullptr;
    TPaintShapeBase* shape = nullptr;
};

/// One pending view refresh: a mask of view pixels and its top-left in the view.
struct PendingMaskRefresh {
    TPaintMask* mask;
    Point16 origin;
};

/// Virtual operations in slot order: those of `ViewModule` (overridden below in the order of
/// this class's slots), then `IsModelerView`.
class PaintViewModule : public ViewModule {
public:
    /// A soft brush, no target (following the selection), paint mode 0.
    explicit PaintViewModule(int16_t number = 0);
    /// Stops both threads and discards their work, frees the stacks, the pending refreshes, the
    /// projectors, the brush and the brush outline; the brush window forgets the module.
    ~PaintViewModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    /// The view module's; becomes the active paint module. A new object is stored and the target
    /// reset: it follows the selection in the 3D window (paint mode 0); in a modeler view it is
    /// the shown node, with the master's shading (paint mode 1).
    void AttachObject(TSceneNode* object) override;
    /// Clears the active paint module when it is this one, hides the brush window, then the
    /// view module's.
    void DetachFromWindow() override;
    /// The view module's; the document becomes the client view's.
    void InstallViews(KView* clientView) override;
    /// The view module's, then the painted-shape commands and the paint modes.
    void SetupMenus() override;
    /// Backspace and delete perform command 106 (handled); other keys go to the view module.
    bool DoKeyEvent(KEvent* event) override;
    /// The painted-shape commands, the paint modes, command 9870 and the shader editor's opening
    /// (9716); others the view module's.
    /// Handled numbers answer true even when nothing was done.
    bool DoCommand(int32_t command) override;
    /// Leaving 9810 hides the brush window, a tool that is not a paint tool turns the selection
    /// highlight on and hides the handles; the brush shows the brush window; a paint tool
    /// becomes the view's cursor. Then the base's.
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    /// The standard tool bar 5000.
    void ShowToolbar() override;
    /// The view module's; activated: the projectors take the view's port, the preferences are
    /// read again, the brush window follows tool 9810, the module becomes the active paint
    /// module. Deactivated: the brush window hides unless the application is modal.
    bool Activate(bool active) override;
    /// The shading change notices of the attached branch, the projectors' target notices and
    /// the notices that stop the threads; always then the view module's.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'DOCU', 'DelI', 'DsSh', 'ESCh', 'DRSR', 'GSTA', 'KILL'/'kill', 'AUTO', 'PRIM', 'PrCh',
    /// 'SGSS'; others the view module's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// Stores the selection.
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    /// The target follows the selection.
    void SelectionChanged() override;
    /// 'shad' and 'shdb': nothing while the document renders; else the drop target record under
    /// the point is filled and the view answered (null when nothing was hit). Others the base's.
    KView* FindDropTarget(OSType kind, Point32 point, OSType& accepted) override;
    /// 'shad' and 'shdb' (`items`: the dropped shader): the apply command for the drop target
    /// record; for 'shdb' the shader editor's link is cleared. Others the base's.
    void DropItems(OSType kind, Point32 point, void* items) override;
    /// Acts by the current tool (the trackers of the paint tools); always true.
    bool DoMouseDown(Point32 point, KEvent& event) override;
    /// The view's cursor hook: `AdjustCursor`.
    bool TrackCursor(Point32 point) override { return AdjustCursor(point); }
    /// The view's enter/leave hook: `MouseEnterLeave`.
    void MouseEnteredView(bool entered) override { MouseEnterLeave(entered); }
    /// The view's overlay hook: outlines and handles at render modes 2 to 4, then the view
    /// module's. Failures but 1638 are dropped.
    void DrawOverlay(const Rect32& area, ILineDrawer* drawer) override;
    /// The hook after the view rendered a rectangle: `DrawOverRender`.
    void DrawOnPort(KPort* port, const Rect32& area) override { DrawOverRender(port, area); }

    // New operation -------------------------------------------------------------------------------

    /// Whether the module is a modeler view; false here.
    virtual bool IsModelerView();

    // Cursor and drawing hooks (called through the view module's slots) ---------------------------

    /// Tool 9800: cursor 9403 while Ctrl is down, else the arrow; tool 9810: the brush outline
    /// at `point`. True for these two tools, false (not handled) for others.
    bool AdjustCursor(Point32 point);
    /// Leaving the window hides the brush outline.
    void MouseEnterLeave(bool entered);
    /// At render modes above 4: the selected shapes' outlines, the handles and the brush outline
    /// drawn again on `port`; then the view module's.
    void DrawOverRender(KPort* port, const Rect32& clip);

    // Operations other parts call ----------------------------------------------------------------

    /// Whether the current tool lies in 9800..9830.
    bool IsPaintToolActive();
    /// The outline projector, made on first use when the module has a view; null without.
    TShapeOutlineProjector* GetOutlineProjector();
    TShapeOutlineProjector* GetBrushProjector() const { return fBrushProjector.get(); }
    /// When `mode` differs: stores it and targets the same node and index again with use master =
    /// (mode 1).
    void SetPaintMode(int32_t mode);
    int32_t GetPaintMode() const { return fPaintMode; }
    /// Targets `node` at UV-space `index` (use master in paint mode 1); answers whether it
    /// changed. Changed and `refresh`: the shader editor is refreshed.
    bool SetPaintTarget(TSceneNode* node, int32_t index, bool refresh);
    /// Adds `shape` on top of `shapeList`, targets the picked node and UV space, deselects the
    /// list's shapes; with `select` the new shape is selected, the highlight turned off and the
    /// handles shown. The shader editor is refreshed.
    void AddShapeAndRefresh(const TPickRecord& pick, TPaintShapeList* shapeList, TPaintShapeBase* shape,
                            bool select);
    /// Refreshes the view over `shape`'s bounds (`RefreshShapeArea`); nothing without a shape
    /// list.
    void RefreshShape(TPaintShapeBase* shape);
    /// `RefreshShape` for each shape of `shapes` (painted shapes).
    void RefreshShapes(TPointerList* shapes);
    /// The handle pass over the view's overlay sink, clipped to -32752..32752.
    void ShowHandles(bool show);
    /// The outlines of the target's shapes (or only the selected ones) into `sink`.
    void DrawOutlines(const Rect32& clip, ILineDrawer* sink, bool selectedOnly);
    /// The 5 x 5 handle markers of the selected shapes (with `show`); without, only each
    /// handle's rectangle is computed. Re-entry is refused.
    void DrawHandles(ILineDrawer* sink, bool show, const Rect32& clip);
    /// The hit rectangle of the handle at `corner` (1 top-left, 2 top-right, 3 bottom-left,
    /// 4 bottom-right) of UV bounds `bounds`; false when the corner is off the surface.
    bool GetHandleRect(const UVRect& bounds, int16_t corner, Rect16& rect);
    /// The selection's highlight on or off (with a selection).
    void SetSelectionHighlight(bool on);
    /// Picks the paint surface at `point`; a hit fills the static drop target record (node and
    /// the painted shape under the hit) and answers it; null when nothing was hit. `node` (when
    /// given) limits the pick to that node.
    PaintDropTarget* PickObjectAt(Point32 point, TSceneNode* node);
    /// The view's pick at (h, v), without instances of whole scenes; with a shading for the paint
    /// mode whose mapping kind is not 0, u, v and the UV-space index (the record's `part`) come
    /// from the shape list's mapping.
    void PickPaintSurface(int16_t h, int16_t v, TPickRecord& pick);
    /// For an object node not of subtype 3 or 4: applies `shader` to the record's shape, else to
    /// the node (posted commands).
    void PostApplyShaderCommand(const PaintDropTarget& target, TShaderNode* shader);
    /// A dropped `shader` (handed over) applied to `node` with the undoable apply-shader command;
    /// with the shader editor's apply mode 2 a clone of the default paint shader, merged with the
    /// dropped one, goes instead.
    void DropShader(TSceneNode* node, TShaderNode* shader);
    /// Shows a copy of `shader` for the target node in the shader editor (opened when none);
    /// nothing without an editor or a shader.
    void OpenShapeShader(TShaderNode* shader);
    /// Command 9716: the program's shader editor takes this module as its destination, shows the
    /// shader of the target node (the selected object; `UpdateShaderEditorPreview`) and comes to
    /// the front. Nothing without an editor or its window.
    void OpenShaderEditor();
    /// The shader edited in the shader editor, else a copy of the new-shape shader; -5 when
    /// there is none. The caller holds the answer.
    TShaderNode* GetCurrentPaintShader();
    /// Unless the brush is the tool, when the shader editor's window is open: it follows this
    /// module and its preview is brought up to date.
    void RefreshShaderEditor();
    /// Shows the shader of the target's first selected shape (else its base shape, own list
    /// before the master's) in `editor`'s preview.
    void UpdateShaderEditorPreview(ShaderEditorModule* editor);
    /// Replaces the brush (owned; the old one is deleted).
    void SetBrush(TPaintBrush* brush);
    TPaintBrush* GetBrush() const { return fBrush.get(); }
    /// The view's render is invalidated for a given `node` when `on`.
    void InvalidateRenderFor(TSceneNode* node, bool on = true);
    /// Above render mode 4 the whole view is drawn to the window; else the view's object drag.
    void UpdateDragArea(int32_t phase);
    /// The brush outline at `point` (focused view, a point other than the last one).
    void ShowBrushOutline(Point32 point);
    /// Removes the shown brush outline (inverting pen) and frees it.
    void HideBrushOutline();
    /// The image-region tool's file import for `tracker`: the open dialog for image files (kind
    /// 22); the chosen files are opened by a `TMaskImageOpenEvent` performed at once, which
    /// hands each image to the tracker.
    void BeginRegionImport(TImageRegionTracker* tracker);

    // Paint threads -----------------------------------------------------------------------------

    /// Appends `stroke` (owned from now) at the end of the stroke queue.
    void AppendStroke(TPaintStroke* stroke);
    /// Starts the paint thread unless it runs, the module has no preferences, or the paint timing
    /// is not 2 and `force` is false.
    void StartPaintThread(bool force);
    /// Starts the refresh thread unless it runs.
    void StartRefreshThread();
    /// Kills both threads and discards the queued strokes and pending refreshes.
    void StopPaintThreads();
    /// Appends {mask (owned from now), origin} to the pending refreshes and starts the refresh
    /// thread.
    void QueueMaskRefresh(TPaintMask* mask, Point16 origin);
    /// Queues a mask of the union of both polygons (`normalPen`), else of the pixels covered by
    /// exactly one of them. The polygons (either may be null) are consumed.
    void MakeMaskRefresh(KPolygon* polygonA, KPolygon* polygonB, bool normalPen);
    /// Re-renders the view pixels `mask` marks (its top-left at `origin`): mode 0 pixel by
    /// pixel with a one-pixel border, drawing batched by `tickBudget`; mode 1 the grown area at
    /// once.
    void RenderMaskArea(TPaintMask* mask, Point16 origin, int32_t mode, int32_t tickBudget);
    /// The view refresh after `shape` changed from `oldBounds` to `newBounds` (either may be
    /// null).
    void RefreshShapeArea(TPaintShapeBase* shape, const UVRect* oldBounds, const UVRect* newBounds);
    /// The smallest rectangle around both polygons' bounds (either may be null; both null: all
    /// zeros).
    static Rect16 CombinedPolygonBounds(const KPolygon* polygonA, const KPolygon* polygonB);

    // State ---------------------------------------------------------------------------------------

    /// Reads the preferences record again; when present, the outline colour and both projectors'
    /// subdivision limit follow it.
    void RefreshPaintPreferences();
    /// The preferences record; null when the family has none.
    PaintPrefs* GetPaintPrefs() const { return fPrefs; }
    /// The colour of the outlines and of the brush outline: the application's fixed colour 12;
    /// black without preferences.
    RGBColor16 GetOutlineColor() const;
    /// Where the module's commands and windows belong: its window's document once the window
    /// has one (a scene document sets itself on its windows after opening them), else the
    /// handler taken at attach.
    KCommandHandler* GetDocument();
    TPaintTarget& GetTarget() { return fTarget; }
    const TPaintTarget& GetTarget() const { return fTarget; }
    TSceneNode* GetPaintObject() const { return fPaintObject; }
    TPaintShapeBase* GetOpenPolygon() const { return fOpenPolygon; }
    void SetOpenPolygon(TPaintShapeBase* shape) { fOpenPolygon = shape; }
    TPaintStroke* GetStrokeQueue() const { return fStrokeQueue; }
    int32_t GetPaintThread() const { return fPaintThread; }
    int32_t GetRefreshThread() const { return fRefreshThread; }
    /// The pending refreshes (elements `PendingMaskRefresh`); null until the first.
    TDynamicArray* GetPendingRefreshes() const { return fPendingRefreshes.get(); }
    const Rect16& GetClipRect() const { return fClipRect; }
    bool WasModelerView() const { return fModelerView != 0; }
    /// The brush window while it is the module's (null once the window is gone).
    KView* GetBrushWindow() const;

    /// The shared brush window (View 9850); null until made.
    static KView* GetSharedBrushWindow();
    /// The drop target record `PickObjectAt` fills.
    static PaintDropTarget& GetDropTarget();

protected:
    /// The paint thread's body: paints the queued strokes in batches.
    static void PaintThreadMain(int32_t threadId, void* context);
    /// The refresh thread's body: renders the pending masks, newest first.
    static void RefreshThreadMain(int32_t threadId, void* module);

    /// Makes the brush window once; it becomes the module's.
    void MakeBrushWindow();
    /// Attaches the brush window to this module through its 'BRSH' subview and shows it.
    void ShowBrushWindow();
    /// Hides the brush window (nothing without one).
    void HideBrushWindow();
    /// The shading element of the target node for `useMaster`; null without a target.
    TPaintShapeList* GetTargetShapeList(bool useMaster) const;

    /// Posts `command` through the module's command handler (freed when there is none).
    void PostPaintCommand(KCommand* command);

private:
    /// Whether `node` lies on or below the attached object or, for an instance of a whole
    /// scene, on or below the instanced scene's tree root.
    bool IsNodeInBranch(TSceneNode* node);
    /// Whether `node` lies on or below the attached object itself.
    bool IsOnOrBelowAttached(TSceneNode* node);
    /// Whether notices of `scene` concern the attached object.
    bool IsAttachedScene(TScene* scene);
    /// The node's per-client records invalidated (`queued`) and its render invalidated.
    void RefreshNodeRender(TSceneNode* node, bool queued);
    /// Notice 53 for `node` of `scene`.
    void NotifyMasterShadingChanged(TScene* scene, TSceneNode* node, int32_t renderMode);
    /// 'ESCh': applies the editor's `shader` (the editor keeps its reference) to the target.
    void ApplyEditedShader(TShaderNode* shader);
    /// Command 9870: the options window, posed modally and closed.
    void PoseOptionsWindow();

    PaintPrefs* fPrefs = nullptr;
    std::unique_ptr<TShapeOutlineProjector> fOutlineProjector;
    std::unique_ptr<TShapeOutlineProjector> fBrushProjector;
    KCommandHandler* fDocument = nullptr;
    std::unique_ptr<TPaintBrush> fBrush;
    TPaintShapeBase* fOpenPolygon = nullptr;
    std::unique_ptr<KPolygon> fBrushOutline;
    Point16 fBrushOutlinePoint{-32768, -32768};
    KView* fBrushWindow = nullptr;
    TSelection* fSelection = nullptr;
    TPaintStroke* fStrokeQueue = nullptr;
    int32_t fPaintThread = 0;
    void* fPaintStack = nullptr;
    int32_t fRefreshThread = 0;
    void* fRefreshStack = nullptr;
    std::unique_ptr<TDynamicArray> fPendingRefreshes;
    Rect16 fClipRect{};
    TPaintTarget fTarget{this};
    int32_t fPaintMode = 0;
    uint8_t fInHandlePass = 0;
    uint8_t fModelerView = 0;
    TSceneNode* fPaintObject = nullptr;
};

/// The 'shmn' family and its module ('Modu' 9800, whose creator fails with -1), the palette
/// view classes of 3D paint and the popup menu 'CMNU' 9810. Start-up.
void RegisterShadingEditor();
