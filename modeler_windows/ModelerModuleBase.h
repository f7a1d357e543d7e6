// modeler_windows/ModelerModuleBase.h - the window module behind every 3D modeler window: one
// primitive shown alone in a scene branch of the module's own, lit by its own light and seen
// through its own camera, with the standard views, the rotation tool and the view state.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Vector.h"
#include "framework/KTracker.h"
#include "interfaces/BBox.h"
#include "paint_view/PaintViewModule.h"
#include "scene/TTransform.h"
#include "scene_view/ZoomLevels.h"

#include <cstdint>
#include <memory>

class KDropTarget;
class ProjectedBox;
class TPointerList;
class TCameraNode;
class TGroupNode;
class TLightNode;
class TPrimitive;
class TPrimitiveInstance;
class TProjector;

/// The family of the plain modeler, its descriptor and its name list.
constexpr OSType kModelerBaseFamily = 'mmin';
constexpr int16_t kModelerBaseModuleRecord = 9580;
constexpr int16_t kModelerBaseStrings = 9580;
/// The fidelity dialog and its slider.
constexpr int16_t kFidelityView = 9526;
constexpr OSType kFidelitySlider = 'fidl';

/// The modeler's tools.
constexpr int16_t kModelerArrowTool = 9400;
constexpr int16_t kModelerZoomTool = 9401;
constexpr int16_t kModelerHandTool = 9402;
constexpr int16_t kModelerRotateTool = 9403;
constexpr int16_t kModelerZoomInTool = 9420;
constexpr int16_t kModelerZoomOutTool = 9421;
/// The cursors the tools show (the hand is the scroll views' `kHandCursor`).
constexpr int16_t kModelerArrowCursor = 9400;
constexpr int16_t kModelerRotateCursor = 9404;

/// The modeler's commands.
constexpr int32_t kParameterChangedCommand = 9311;
constexpr int32_t kRenderMode0Command = 9412;
constexpr int32_t kRenderMode3Command = 9413;
constexpr int32_t kRenderMode5Command = 9414;
constexpr int32_t kRenderMode2Command = 9415;
constexpr int32_t kRenderMode4Command = 9463;
constexpr int32_t kCloseModelerCommand = 9428;
constexpr int32_t kPartnerCommand = 9429;
constexpr int32_t kCloseModelerCommand2 = 9458;
constexpr int32_t kFirstStandardViewCommand = 9580;
constexpr int32_t kLastStandardViewCommand = 9586;
constexpr int32_t kFidelityCommand = 9589;
/// The context menus: an object under the mouse, nothing under it.
constexpr int32_t kModelerObjectMenu = 13013;
constexpr int32_t kModelerViewMenu = 13002;
/// The standard-view values besides 0..6: a free view along a plane, and unbound.
constexpr int16_t kPlaneView = -2;
constexpr int16_t kUnboundStandardView = 7;
/// The light's colour: 200/255 of full strength in 16-bit components.
constexpr uint16_t kModelerLightComponent = 51400;

/// Virtual operations in slot order: those of `PaintViewModule` (overridden below), then
/// `FitViewToBox` ... `ResetView`.
class ModelerModuleBase : public PaintViewModule {
public:
    /// A module number from the document manager (unnumbered); size 1, standard view -1.
    ModelerModuleBase();
    /// The selection lets go of the module; the view loses its scene and camera; the nodes, the
    /// light and the camera are released.
    ~ModelerModuleBase() override;

    // Overridden, in slot order -------------------------------------------------------------------

    /// The view module's attach; with an object: its master becomes the primitive (1004 without
    /// one), camera, nodes and light are made on the first attach, the instance node re-pointed,
    /// the group shown (-5 when the window has no document) and the view reset. Then the paint
    /// view module's attach.
    void AttachObject(TSceneNode* object) override;
    /// The paint view module's, then the render modes, the standard views and 9589, 9429,
    /// 9428, 9311.
    void SetupMenus() override;
    /// Ctrl with key code 30, or key code 13 (Return), performs 9428 (taken); Escape performs
    /// 9458 (taken); others the paint module's.
    bool DoKeyEvent(KEvent* event) override;
    /// 9311, the render modes, 9428/9458/9429, the standard views and 9589; others the paint
    /// module's.
    bool DoCommand(int32_t command) override;
    /// The tools' cursors (zoom cursors follow the zoom level); then the paint module's.
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    /// Activates the tool bar the module's descriptor names.
    void ShowToolbar() override;
    /// The paint module's; activated, the selection becomes the current one.
    bool Activate(bool active) override;
    /// Changes of the attached object re-render; camera changes update the projector.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'ChIn', 'GtMC', 'SObS', 'SndC'..'SndJ', 'read', 'writ'; others the paint module's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// The module becomes the selection's editing view (a previous one lets go).
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    /// Nothing.
    void SelectionChanged() override;
    /// Zoom tools to the view's navigation, the hand scrolls, the rotation tool posts a
    /// `ModelerRotateTracker`; others the paint module's. Always true.
    bool DoMouseDown(Point32 point, KEvent& event) override;
    /// The module that shares the selection.
    void* GetSelectionData() override;
    /// The view's drop target at `point`: `NewShaderDropTarget`.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// The paint module's, then with the rotation tool the rotation circle and box.
    void DrawOverlay(const Rect32& area, ILineDrawer* drawer) override;
    /// True.
    bool IsModelerView() override;

    // New operations, in slot order ----------------------------------------------------------------

    /// The view fits its scale to `box`.
    virtual void FitViewToBox(const BBox3& box);
    /// Centre and size from the primitive's box; an empty box changes nothing.
    virtual void ComputeObjectBounds();
    /// 9580..9586 bind standard view 0..6; then the camera is placed for the current one.
    virtual void SetStandardView(int32_t command);
    /// The primitive drops its facets, its instances hear change 4 and the view renders.
    virtual void PrimitiveChanged(int32_t command);
    /// The projector takes the camera's transform and component.
    virtual void UpdateProjector();
    /// Standard view 0 fitted to the modeling box, centred.
    virtual void ResetView();

    // Other operations ------------------------------------------------------------------------------

    /// Binds the camera to standard view `n` (-2: unbinds and keeps -2).
    void SetViewIndex(int16_t n);
    /// The view renders again.
    void InvalidateRender();
    /// View 9526: on 'ok  ' the primitive takes the slider's fidelity; answers whether it did.
    bool RunFidelityDialog();
    /// View 9526 on `primitive`'s fidelity, the window made for `document` (may be null): on
    /// 'ok  ' the primitive takes the slider's fidelity; answers whether it did. Also for the
    /// editors that show no view of the object (the 3D text editor).
    static bool RunFidelityDialog(TPrimitive& primitive, KCommandHandler* document);
    /// The rotation circle and box from the primitive's box through the projector.
    void ComputeRotationCircle();
    /// A `ModelerShaderDropTarget` on the object picked at `point` (view coordinates) when one is
    /// there and the target accepts `flavors`; else null. Owned by the caller.
    /// `MakeDropTarget` answers it, with the flavour it chose in `chosen`.
    KDropTarget* NewShaderDropTarget(Point32 point, const TPointerList& flavors, OSType& chosen);

    TPrimitive* GetPrimitive() const { return fPrimitive; }
    TCameraNode* GetCamera() const { return fCamera; }
    TLightNode* GetLight() const { return fLight; }
    TGroupNode* GetGroupNode() const { return fGroupNode; }
    TPrimitiveInstance* GetInstanceNode() const { return fInstanceNode; }
    TSceneNode* GetModelerObject() const { return fObject; }
    Vector3 GetCentre() const { return fCentre; }
    void SetCentre(Vector3 centre) { fCentre = centre; }
    float GetSize() const { return fSize; }
    void SetSize(float size) { fSize = size; }
    int16_t GetStandardView() const { return fStandardView; }
    void SetStandardViewValue(int16_t n) { fStandardView = n; }
    TProjector& GetProjector() { return *fProjector; }
    ProjectedBox* GetRotationBox() const { return fRotationBox.get(); }
    Vector2 GetRotationCentre() const { return fRotationCentre; }
    float GetRotationRadius() const { return fRotationRadius; }

private:
    /// The camera placed at standard view `n` around the centre, its hot point at the centre.
    void PlaceCamera(int32_t n);
    /// The cursor of a zoom tool: `zoomCursor` while the view can zoom on, else 9406.
    void SetZoomCursor(int16_t zoomCursor, bool limitReached);

    TSelection* fSelection = nullptr;
    TSceneNode* fObject = nullptr;
    TPrimitiveInstance* fInstanceNode = nullptr;
    TGroupNode* fGroupNode = nullptr;
    TPrimitive* fPrimitive = nullptr;
    TLightNode* fLight = nullptr;
    Vector3 fCentre{0, 0, 0};
    float fSize = 1;
    std::unique_ptr<TProjector> fProjector;
    std::unique_ptr<ProjectedBox> fRotationBox;
    Vector2 fRotationCentre{0, 0};
    float fRotationRadius = 0;
    int16_t fStandardView = -1;
    TCameraNode* fCamera = nullptr;
};

/// The rotation tool's drag: the camera turns about the box's centre so that the object seems
/// to follow the mouse; Shift snaps to 30 degrees. Undo restores transform and binding.
class ModelerRotateTracker final : public KTracker {
public:
    /// Both transforms are the camera's now; centre, radius and box from `module`.
    ModelerRotateTracker(ModelerModuleBase& module, Point32 start);

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Unbinds the camera and keeps its transform as the end transform.
    void DoIt() override;
    /// Unbound, the end transform.
    void RedoIt() override;
    /// The start binding and transform.
    void UndoIt() override;

    const TTransform& GetStartTransform() const { return fStartTransform; }
    const TTransform& GetEndTransform() const { return fEndTransform; }

private:
    /// The view-plane point of pixel `point`.
    Vector2 ViewPoint(Point32 point) const;

    ModelerModuleBase& fModule;
    TTransform fEndTransform;
    TTransform fStartTransform;
    Vector2 fCentre;
    Vector2 fStart;
    float fRadius;
    Vector3 fBoxCentre{0, 0, 0};
    int16_t fStartView;
};
