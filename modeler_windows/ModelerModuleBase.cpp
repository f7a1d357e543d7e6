// modeler_windows/ModelerModuleBase.cpp - the modeler module base: its own branch, camera and
// light, the standard views, tools, commands, messages and the rotation tracker.
#include "modeler_windows/ModelerModuleBase.h"
#include "modeler_windows/ForwardedModuleCommand.h"
#include "modeler_windows/ModelerShaderDropTarget.h"

#include "app/TDocumentManager.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "controls/KScrollView.h"
#include "controls/TSlider.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TColor.h"
#include "foundation/TStream.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene/TViewState.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ZoomLevels.h"
#include "shading/SpherePoint.h"

#include <algorithm>
#include <cmath>

namespace {

/// Failures of attaching.
constexpr int16_t kNoMasterFailure = 1004;
constexpr int16_t kNoDocumentFailure = -5;
/// The change code the primitive's instances hear after an edit.
constexpr int32_t kPrimitiveEditedCode = 4;
/// Notices: the attached object changed; the camera moved or changed.
constexpr int32_t kObjectChangedNotice = int32_t(0x80000016);
constexpr int32_t kNodeMovedNotice = int32_t(0x80000010);
constexpr int32_t kCameraChangedNotice = int32_t(0x8000001e);
/// The state block's key in a window's saved state.
constexpr OSType kModelerStateKey = 'MInf';
/// Render modes of the preview commands, and the tool bar's tools for modes 2 to 5.
constexpr int32_t kRenderModeCommands[][2] = {{kRenderMode0Command, 0},
                                              {kRenderMode3Command, 3},
                                              {kRenderMode5Command, 5},
                                              {kRenderMode2Command, 2},
                                              {kRenderMode4Command, 4}};
// Mode 0 has no entry here, so in that mode SetupMenus leaves all four tools unchecked although
// its menu command is checked.
constexpr int16_t kRenderModeTools[][2] = {{9436, 2}, {9437, 3}, {9440, 4}, {9438, 5}};
/// The light, and the 36 segments of the rotation circle. The light travels along
/// (-0.70711, 0, -0.70711), over the shoulder of the default view's camera onto the object; a
/// distant light's 'dire' points the other way, towards the light.
constexpr Vector3 kLightDirection{0.70711f, 0, 0.70711f};
// With 36 segments each chord of the circle spans 10 degrees.
constexpr int kCircleSegments = 36;
/// The snapping step of the rotation with Shift, in degrees.
constexpr float kRotationSnap = 30;
/// The keys that close the modeler: Return (its key code, or its character as the keyboard
/// types it), and Ctrl with key code 30; Escape
/// (`kEscapeCharacter`) leaves it and restores the object as it was when the modeler opened.
constexpr uint16_t kCloseReturnKey = 13;
constexpr uint16_t kCtrlCloseKey = 30;
/// The fidelity dialog's dismissal that applies.
constexpr OSType kOkDismissal = 'ok  ';
/// The event the camera window hears when a view lets go of its camera.
constexpr int32_t kViewCameraGoneEvent = 4004;

// May be null; the callers in this file test for that before they use it.
TDocumentManager* Manager() {
    return GetDocumentManager();
}

// Runs in the constructor's initializer list, before any member exists, so it can only draw on the
// global manager. The number is 0 when there is no manager.
int16_t UnnumberedModuleNumber() {
    TDocumentManager* manager = Manager();
    return manager ? manager->NewModuleNumber(false) : 0;
}

/// The render mode of a preview command; -1 for other commands.
int32_t RenderModeOf(int32_t command) {
    for (const auto& entry : kRenderModeCommands)
        if (entry[0] == command) return entry[1];
    // The marker has to be negative because 0 is a real render mode; DoCommand therefore tests for
    // `mode >= 0` and not for non-zero.
    return -1;
}

} // namespace

// Construction -----------------------------------------------------------------------------------

ModelerModuleBase::ModelerModuleBase()
    : PaintViewModule(UnnumberedModuleNumber()), fProjector(std::make_unique<TProjector>()) {}

// Tears down from the outside in: the selection and the view let go of the module's nodes first,
// then the nodes themselves are disposed of. Disposing earlier would leave the view holding a
// scene and a camera that no longer exist.
ModelerModuleBase::~ModelerModuleBase() {
    // The selection may already point at another modeler module, whose editing view must stay; it
    // is released only while it still names this one.
    if (fSelection && fSelection->GetModelerModule() == this) fSelection->ReleaseEditingView();
    if (EVView* view = GetView()) {
        view->SetScene(nullptr);
        // The camera window may show the view's camera, which goes now.
        if (TDocumentManager* manager = Manager())
            if (KWindow* cameras = manager->GetCameraWindow())
                cameras->HandleEvent(kViewCameraGoneEvent, view, nullptr);
        view->SetCamera(nullptr);
    }
    // The master was taken from the attached object and is not this module's to free, so the link
    // is cut before the instance is disposed of.
    if (fInstanceNode) fInstanceNode->SetMaster(nullptr);
    // The group owns the instance, which owns the light; an instance made but never linked is
    // not under the group.
    if (fInstanceNode && !fInstanceNode->Parent()) TTreeItem::DisposeSubtree(fInstanceNode, nullptr);
    if (fGroupNode) TTreeItem::DisposeSubtree(fGroupNode, nullptr);
    fRotationBox.reset();
    fProjector.reset();
    // The camera is never inserted under the group, so disposing of the group does not reach it.
    // It goes after the projector, which was set up from its transform and component.
    if (fCamera) TTreeItem::DisposeSubtree(fCamera, nullptr);
}

// Attaching --------------------------------------------------------------------------------------

void ModelerModuleBase::AttachObject(TSceneNode* object) {
    // The view module's attach runs first, and the paint module's attach comes last on both paths,
    // once the view has been given its scene.
    ViewModule::AttachObject(object);
    EVView* view = GetView();
    if (!object) {
        // Without an object the view shows whatever group an earlier attach made, which is null if
        // there was none. The camera, the instance and the stored bounds are left as they are.
        if (view) view->SetScene(fGroupNode);
        PaintViewModule::AttachObject(object);
        return;
    }
    fObject = object;
    auto* objectNode = dynamic_cast<TObjectNode*>(object);
    TPrimitive* primitive = objectNode ? dynamic_cast<TPrimitive*>(objectNode->GetMaster()) : nullptr;
    // Catches both an object that is not an object node and one whose master is missing or is not
    // a primitive. The rest of the method relies on a non-null primitive.
    if (!primitive) Failure(kNoMasterFailure);
    fPrimitive = primitive;
    // The object is a level of the window's chain below the one it was opened from (the scene's
    // 3D view keeps its camera there): going back up returns to that level.
    if (TViewPane* pane = GetPane()) pane->EnterObject(object);

    // The camera, group, instance and light are each made once and reused when another object is
    // attached; only the instance's master changes then. The camera's zoom is therefore set to 1
    // only here.
    if (!fCamera) {
        fCamera = FailIfNull(NewCameraNode('iso '));
        fCamera->SetSceneInSubtree(object->GetScene());
        fCamera->SetTransformAnimated(false);
        if (TCameraComponent* component = fCamera->GetCameraComponent()) {
            const float zoom = 1.0f;
            component->SetParameter('zoom', &zoom);
            component->ParametersChanged();
        }
    }
    if (view) view->SetCamera(fCamera);
    // Must come before ResetView below, which places the camera and fits the view from the centre
    // and size computed here.
    ComputeObjectBounds();
    GetTarget().Reset();

    // Remembered now because the instance is linked under the group only further down, after the
    // light. On a later attach it is already linked and must not be inserted a second time.
    const bool newInstance = !fInstanceNode;
    if (!fGroupNode) fGroupNode = new TGroupNode;
    if (newInstance) fInstanceNode = new TPrimitiveInstance;
    fInstanceNode->SetMaster(fPrimitive);
    // A module without a window has no document scene either, so both cases end in the same
    // failure.
    TScene* scene = GetWindow() ? GetDocumentScene() : nullptr;
    if (!scene) Failure(kNoDocumentFailure);
    fGroupNode->SetScene(scene);
    if (view) view->SetScene(fGroupNode);
    if (!fLight) {
        const Vector3 direction = kLightDirection;
        const float brightness = 1.0f, shadow = 1.0f;
        TColor colour;
        colour.SetRGB16(kModelerLightComponent, kModelerLightComponent, kModelerLightComponent);
        fLight = FailIfNull(NewDistantLight(&direction, &brightness, &shadow, &colour));
        // As a child of the instance the light is disposed of together with it and needs no
        // clean-up of its own.
        TTreeItem::InsertChild(fInstanceNode, fLight);
    }
    if (newInstance) TTreeItem::InsertChild(fGroupNode, fInstanceNode);
    // The earlier SetScene reached only the group; this one also covers the instance and the
    // light, which is why it follows the insertions.
    fGroupNode->SetSceneInSubtree(scene);
    // This call and the next are virtual, so a derived modeler can bring its own planes and grid
    // in step with the new camera at this point.
    UpdateProjector();
    ResetView();
    PaintViewModule::AttachObject(object);
}

void ModelerModuleBase::ComputeObjectBounds() {
    if (!fPrimitive) return;
    BBox3 box;
    fPrimitive->GetBoundingBox(box);
    // An empty box leaves the previous centre and size in place, so the camera is not placed from
    // meaningless values.
    if (box.IsEmpty()) return;
    fCentre = box.GetCenter();
    fSize = box.GetMaxExtent();
}

void ModelerModuleBase::FitViewToBox(const BBox3& box) {
    // The box is handed on unchanged; a derived modeler that needs more room around the object
    // overrides this method.
    if (EVView* view = GetView()) view->FitPageToBox(box);
}

// Standard views and camera ----------------------------------------------------------------------

void ModelerModuleBase::SetStandardView(int32_t command) {
    // The view index is the command's distance from the first one, so the first command plus 2
    // selects view 2. A command outside the range keeps the current index, and the camera is
    // simply placed there again.
    if (command >= kFirstStandardViewCommand && command <= kLastStandardViewCommand)
        SetViewIndex(int16_t(command - kFirstStandardViewCommand));
    PlaceCamera(fStandardView);
}

void ModelerModuleBase::PlaceCamera(int32_t n) {
    // Only moves the camera: fStandardView and the camera's binding are untouched. The 'read'
    // message relies on this to place the camera at a saved position.
    if (!fCamera) return;
    fCamera->SetStandardView(n, fCentre, 2 * fSize);
    // The offset runs from the camera to the object's centre, so it has to be computed after
    // SetStandardView has moved the camera.
    fCamera->MoveHotPointGlobal(SubtractVector3(fCentre, fCamera->GetPosition()));
    fCamera->PostChanged();
}

void ModelerModuleBase::SetViewIndex(int16_t n) {
    // Nothing is bound again when the index stays the same. Otherwise the index is kept even
    // without a camera, and only the binding is skipped.
    if (n == fStandardView) return;
    fStandardView = n;
    if (!fCamera) return;
    // The plane view is remembered under its own index, but the camera is bound as unbound and
    // without a module.
    if (n == kPlaneView)
        fCamera->BindToView(kUnboundStandardView, nullptr);
    else
        fCamera->BindToView(n, this);
}

void ModelerModuleBase::PrimitiveChanged(int32_t) {
    if (fPrimitive) {
        // The facets go before the instances are told, so that an instance reacting to the message
        // cannot pick up the old ones. The command number passed in is not used here.
        fPrimitive->DropFacets();
        fPrimitive->SendToInstances(kPrimitiveEditedCode);
    }
    if (EVView* view = GetView()) view->RedrawIfNeeded();
}

void ModelerModuleBase::UpdateProjector() {
    // The projector does not follow the camera by itself: this has to run after each camera move
    // and before anything is projected. ComputeRotationCircle, Notify and the rotation tracker
    // call it for that reason.
    if (!fCamera) return;
    fProjector->SetCameraTransform(fCamera->GetTransform());
    fProjector->SetCamera(fCamera->GetCameraComponent());
}

void ModelerModuleBase::ResetView() {
    // Resetting also drops the view chosen before and returns to the first standard view.
    SetStandardView(kFirstStandardViewCommand);
    BBox3 box;
    // The box reaches a full fSize to each side of the centre, twice the object's largest extent.
    // With centre (1, 2, 3) and size 6 it runs from (-5, -4, -3) to (7, 8, 9).
    box.minimum = SubtractVector3(fCentre, {fSize, fSize, fSize});
    box.maximum = AddVector3(fCentre, {fSize, fSize, fSize});
    FitViewToBox(box);
    EVView* view = GetView();
    if (view) {
        // The view-plane origin, where the camera looks at the centre (the view's pixel (0, 0)
        // is its page's corner).
        view->CenterOnFilmPoint({0, 0}, false);
        view->SetScene(fGroupNode);
    }
    // The circle is stored in view coordinates, so it is out of date once the camera has been
    // placed again; with other tools it is not drawn and is computed when the rotate tool is
    // chosen.
    if (GetCurrentTool() == kModelerRotateTool) ComputeRotationCircle();
}

void ModelerModuleBase::InvalidateRender() {
    if (EVView* view = GetView()) view->InvalidateRender();
}

void ModelerModuleBase::ComputeRotationCircle() {
    if (!fPrimitive || !fCamera) return;
    BBox3 box;
    fPrimitive->GetBoundingBox(box);
    UpdateProjector();
    // Two boxes are projected: the object's own box gives the circle's centre and the edges drawn
    // in the overlay, while a cube around the same centre gives the radius.
    fRotationBox = std::make_unique<ProjectedBox>(box, box.GetCenter());
    fRotationBox->ProjectForCamera(*fProjector);
    fRotationCentre = fRotationBox->ScreenBounds().GetCenter();
    // The cube's side is the object's largest extent, so a flat or thin object seen from its
    // narrow side still gets a circle of usable size. A largest extent of 6 gives a half side of
    // 3.
    const float half = box.GetMaxExtent() / 2;
    const Vector3 centre = box.GetCenter();
    BBox3 cube;
    cube.minimum = SubtractVector3(centre, {half, half, half});
    cube.maximum = AddVector3(centre, {half, half, half});
    ProjectedBox cubeBox(cube, centre);
    cubeBox.ProjectForCamera(*fProjector);
    const BBox2& bounds = cubeBox.ScreenBounds();
    // Half of the wider side of the cube's projection: bounds 80 wide and 100 high give a radius
    // of 50.
    fRotationRadius = std::max(bounds.maximum.x - bounds.minimum.x, bounds.maximum.y - bounds.minimum.y) / 2;
}

// Menus, keys and commands -----------------------------------------------------------------------

void ModelerModuleBase::SetupMenus() {
    PaintViewModule::SetupMenus();
    const EVView* view = GetView();
    // Without a view the mode is -1, which matches no entry, so all commands and tools are enabled
    // but none is checked.
    const int32_t mode = view ? view->GetRenderMode() : -1;
    for (const auto& entry : kRenderModeCommands) {
        EnableCheckCommand(entry[0], true, mode == entry[1]);
    }
    for (const auto& entry : kRenderModeTools) SetToolState(entry[0], true, mode == entry[1]);
    for (int32_t i = 0; i <= kLastStandardViewCommand - kFirstStandardViewCommand; ++i) {
        EnableCheckCommand(kFirstStandardViewCommand + i, true, fStandardView == i);
    }
    EnableCommand(kFidelityCommand, fPrimitive != nullptr);
    EnableCommand(kPartnerCommand, true);
    EnableCommand(kCloseModelerCommand, true);
    EnableCommand(kParameterChangedCommand, true);
}

bool ModelerModuleBase::DoKeyEvent(KEvent* event) {
    // A null event passes both tests and goes to the base. The closing keys go through the virtual
    // DoCommand, so a derived modeler handles them just as it does the menu commands.
    if (event &&
        (event->fKeyCode == kCloseReturnKey || event->fCharacter == kCloseReturnKey ||
         (event->fKeyCode == kCtrlCloseKey && event->IsCtrlKeyDown()))) {
        DoCommand(kCloseModelerCommand);
        return true;
    }
    if (event && event->fCharacter == kEscapeCharacter) {
        DoCommand(kCloseModelerCommand2);
        return true;
    }
    return PaintViewModule::DoKeyEvent(event);
}

bool ModelerModuleBase::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    if (const int32_t mode = RenderModeOf(command); mode >= 0) {
        if (EVView* view = GetView()) {
            view->SetRenderMode(mode, false);
            view->InvalidateRender();
        }
        return true;
    }
    // Render modes and standard views are answered before the switch; what the switch does not
    // name goes to the base.
    if (command >= kFirstStandardViewCommand && command <= kLastStandardViewCommand) {
        SetStandardView(command);
        return true;
    }
    switch (command) {
    case kParameterChangedCommand:
        if (fPrimitive) fPrimitive->ParameterUpdated(1);
        return true;
    case kCloseModelerCommand:
    // Both ways of closing share this path. The command number itself is forwarded, so the partner
    // can tell keeping the edits from restoring the object.
    case kCloseModelerCommand2: {
        // Redrawing stops before the module can be replaced, so no redraw is still working on its
        // nodes. Without a partner or a handler nothing is posted, and the command still counts as
        // handled.
        if (EVView* view = GetView()) view->StopRedrawThread(true);
        // The partner (the hierarchy) goes back to the scene, which replaces this module in its
        // window: it runs once this module's call has returned.
        auto* partner = static_cast<ModuleBase*>(GetSelectionData());
        KCommandHandler* handler = GetCommandHandler();
        if (partner && handler) handler->PostCommand(new ForwardedModuleCommand(*partner, command));
        return true;
    }
    case kPartnerCommand: {
        auto* partner = static_cast<ModuleBase*>(GetSelectionData());
        return partner ? partner->DoCommand(kPartnerCommand) : true;
    }
    case kFidelityCommand:
        if (RunFidelityDialog()) {
            // The primitive drops its facets and tells its instances first; the command handler
            // hears of the change afterwards, and neither happens when the dialog was cancelled.
            PrimitiveChanged(command);
            if (KCommandHandler* handler = GetCommandHandler()) handler->Changed(command, nullptr);
        }
        return true;
    default:
        return PaintViewModule::DoCommand(command);
    }
}

bool ModelerModuleBase::RunFidelityDialog() {
    return fPrimitive && RunFidelityDialog(*fPrimitive, GetDocument());
}

bool ModelerModuleBase::RunFidelityDialog(TPrimitive& primitive, KCommandHandler* document) {
    KWindow* window = GetViewServer().MakeWindow(kFidelityView, dynamic_cast<KContentHandler*>(document));
    if (!window) return false;
    auto* slider = dynamic_cast<TSlider*>(window->FindSubView(kFidelitySlider));
    if (slider) slider->SetFloatValue(primitive.GetFidelity(), false);
    KView* left = window;
    // The weak reference tells whether the window still exists after the modal loop. The window
    // and its slider are touched below only behind a test of `left`.
    window->AddWeakReference(&left);
    OSType dismissal = 0;
    TFailureFrame frame;
    try {
        dismissal = window->PoseModally();
        frame.Remove();
    } catch (const TFailure& failure) { // the window goes either way
        if (left) {
            // A window freed on close is gone after Close.
            const bool freed = window->IsFreedOnClose();
            window->Close();
            if (!freed) delete window;
        }
        // Raised again with the same number and message once the window is gone, so the caller
        // sees the original failure.
        Failure(failure.Number(), failure.Message());
    }
    const bool apply = dismissal == kOkDismissal && left && slider;
    // The value has to be read before the window closes, because the slider is one of its
    // subviews.
    if (apply) primitive.SetFidelity(float(slider->GetFloatValue()));
    if (left) {
        // A window freed on close is gone after Close.
        const bool freed = window->IsFreedOnClose();
        window->Close();
        if (!freed) delete window;
    }
    return apply;
}

// Tools and mouse --------------------------------------------------------------------------------

void ModelerModuleBase::SetZoomCursor(int16_t zoomCursor, bool limitReached) {
    EVView* view = GetView();
    if (!view) return;
    view->SetCursor(limitReached ? kNoZoomCursor : zoomCursor);
}

void ModelerModuleBase::ToolChanged(int16_t oldTool, int16_t newTool) {
    EVView* view = GetView();
    switch (newTool) {
    case kModelerArrowTool:
        if (view) view->SetCursor(kModelerArrowCursor);
        break;
    case kModelerZoomTool:
    case kModelerZoomInTool:
        // The plain zoom tool shares the zoom-in cursor. At the highest level, or at level 0 for
        // zooming out, the cursor shows that there is no further step.
        if (view) SetZoomCursor(kZoomInCursor, view->GetZoomLevel() >= kHighestPowerZoomLevel);
        break;
    case kModelerZoomOutTool:
        if (view) SetZoomCursor(kZoomOutCursor, view->GetZoomLevel() <= 0);
        break;
    case kModelerHandTool:
        if (view) view->SetCursor(kHandCursor);
        break;
    case kModelerRotateTool:
        if (view) view->SetCursor(kModelerRotateCursor);
        // The circle has to be computed before the redraw is requested, because DrawOverlay only
        // draws the stored centre, radius and box.
        ComputeRotationCircle();
        InvalidateRender();
        break;
    default:
        break;
    }
    // Leaving the rotate tool needs a redraw of its own, or the circle and box would stay on
    // screen.
    if (oldTool == kModelerRotateTool && newTool != kModelerRotateTool) InvalidateRender();
    PaintViewModule::ToolChanged(oldTool, newTool);
}

bool ModelerModuleBase::DoMouseDown(Point32 point, KEvent& event) {
    EVView* view = GetView();
    switch (GetCurrentTool()) {
    case kModelerZoomTool:
    case kModelerZoomInTool:
    case kModelerZoomOutTool:
        if (view) view->DoNavigationClick(point, event);
        break;
    case kModelerHandTool:
        if (view) view->StartHandScroll(point, event);
        break;
    case kModelerRotateTool:
        // The tracker's constructor reads the camera's transform without a test, so it is made
        // only when there is a camera.
        if (KCommandHandler* handler = GetCommandHandler(); handler && view && fCamera)
            handler->PostCommand(new ModelerRotateTracker(*this, point));
        break;
    default:
        PaintViewModule::DoMouseDown(point, event);
        break;
    }
    // The click counts as handled whatever the base answered in the default case.
    return true;
}

void ModelerModuleBase::DrawOverlay(const Rect32& area, ILineDrawer* drawer) {
    PaintViewModule::DrawOverlay(area, drawer);
    if (!drawer || GetCurrentTool() != kModelerRotateTool) return;
    float r = 0, g = 0, b = 0;
    TColor(0).GetRGB(r, g, b);
    drawer->SetColor(0, r, g, b, 0);
    // The step is 2π / 36, about 0.1745 radians. Point 9 lies 90 degrees from the start, and point
    // 36 falls on the start again, which closes the circle.
    constexpr float kStep = 2 * 3.14159265358979f / kCircleSegments;
    const Vector3 start{fRotationCentre.x + fRotationRadius, fRotationCentre.y, 0};
    drawer->MoveTo(&start);
    for (int i = 1; i <= kCircleSegments; ++i) {
        const Vector3 next{fRotationCentre.x + fRotationRadius * std::cos(i * kStep),
                           fRotationCentre.y + fRotationRadius * std::sin(i * kStep), 0};
        drawer->LineTo(&next);
    }
    if (fRotationBox) fRotationBox->DrawEdges(*drawer, ProjectedBox::Corners::Visible);
}

KDropTarget* ModelerModuleBase::NewShaderDropTarget(Point32 point, const TPointerList& flavors,
                                                    OSType& chosen) {
    EVView* view = GetView();
    if (!view) return nullptr;
    // A target is made only when there is a node under the point and one of the offered flavours
    // suits it. Otherwise the answer is null, `chosen` keeps its value and the unfinished target
    // is freed; on success the caller owns the result.
    const PaintDropTarget* picked = PickObjectAt(point, nullptr);
    if (!picked || !picked->node) return nullptr;
    auto target = std::make_unique<ModelerShaderDropTarget>(*this, *view, picked->node);
    OSType flavor = 0;
    if (!target->ChooseFlavor(flavors, flavor)) return nullptr;
    chosen = flavor;
    return target.release();
}

KObject* ModelerModuleBase::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    return NewShaderDropTarget(point, flavors, out);
}

// Activation, selection and notices --------------------------------------------------------------

void ModelerModuleBase::ShowToolbar() {
    TModuleInfo* info = GetModuleInfo();
    if (!info) return;
    // The hook is optional: a host that installs none simply shows no toolbar.
    if (auto activate = GetModuleHostHooks().activateToolbar) activate(info->GetToolbarId());
}

bool ModelerModuleBase::Activate(bool active) {
    const bool answer = PaintViewModule::Activate(active);
    // Only activation sets the manager's current selection; deactivation leaves it for the next
    // active module to replace.
    if (active)
        if (TDocumentManager* manager = Manager()) manager->SetCurrentSelection(fSelection);
    return answer;
}

void ModelerModuleBase::SetSelection(TSelection* selection) {
    // The old selection is released before the pointer is replaced, but not when the same
    // selection is set again. The link back to this module, made below, is what the destructor
    // checks.
    if (fSelection && fSelection != selection) fSelection->ReleaseEditingView();
    fSelection = selection;
    if (selection) selection->SetModelerModule(this);
    PaintViewModule::SetSelection(selection);
}

TSelection* ModelerModuleBase::GetSelection() {
    return fSelection;
}

void ModelerModuleBase::SelectionChanged() {}

void* ModelerModuleBase::GetSelectionData() {
    // DoCommand casts this untyped pointer straight back to `ModuleBase*`, so an override has to
    // answer with an address of exactly that type, or null.
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}

void ModelerModuleBase::Notify(TScene* scene, int32_t notice, intptr_t data) {
    EVView* view = GetView();
    // Other notices may carry something that is not a node, so the pointer is only compared here
    // and never followed.
    const auto* subject = reinterpret_cast<TSceneNode*>(data);
    // The view itself hears every notice once, from the view module's `Notify` below.
    if (view && subject && subject == fObject && notice == kObjectChangedNotice) {
        view->RedrawIfNeeded();
        view->InvalidateRender();
    }
    // Without this, projections would go on using the camera's former placement after it was moved
    // from elsewhere.
    if (fCamera && subject == fCamera && (notice == kNodeMovedNotice || notice == kCameraChangedNotice))
        UpdateProjector();
    PaintViewModule::Notify(scene, notice, data);
}

intptr_t ModelerModuleBase::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'ChIn':
        // Maps the attached object to the instance that stands for it in this view, and answers 0
        // for other objects. The cast goes through `TSceneNode*` so that the number holds the
        // address a receiver will read as a node.
        return reinterpret_cast<TSceneNode*>(data) == fObject && fObject
                   ? reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(fInstanceNode))
                   : 0;
    case 'GtMC': {
        EVView* view = GetView();
        if (!view) return kModelerViewMenu;
        KWindowPeer* peer = view->GetWindowPeer();
        if (!peer) return kModelerViewMenu;
        // The mouse from the screen into the window's port (a window inside the frame window
        // does not start at the screen's origin), then into the view.
        TPickRecord pick;
        Point16 mouse;
        GetGlobalMouse(mouse);
        peer->GlobalToLocal(mouse);
        const Point32 local = view->PortToViewPoint(mouse);
        view->PickAt(int16_t(local.h), int16_t(local.v), pick, nullptr);
        // The object menu appears only when something lies under the mouse; empty space, a missing
        // view and a missing window peer all give the view menu.
        return pick.node ? kModelerObjectMenu : kModelerViewMenu;
    }
    case 'SObS':
        return 1;
    case 'SndC':
    case 'SndD':
    case 'SndE':
    case 'SndF':
    case 'SndG':
    case 'SndH':
    case 'SndI':
        // The seven codes differ only in their last letter, so their difference is the view index:
        // 'SndE' minus 'SndC' is 2, the third standard view. 'SndJ' below moves nothing and just
        // answers with the module.
        SetStandardView(kFirstStandardViewCommand + int32_t(message - 'SndC'));
        return reinterpret_cast<intptr_t>(this);
    case 'SndJ':
        return reinterpret_cast<intptr_t>(this);
    case 'read': {
        auto* stream = reinterpret_cast<TStream*>(data);
        if (!stream) return 0;
        // The block's key stands in front of its content and has to be consumed before ReadBlock.
        ReadOSTypeToken(*stream);
        TViewState state;
        state.ReadBlock(*stream);
        const int32_t position = state.GetCameraPosition();
        // A value of -1 is skipped here and in the two tests below, so the view keeps its present
        // setting. An unbound position names no standard view the camera could be placed in.
        if (position != -1 && position != kUnboundStandardView) PlaceCamera(position);
        EVView* view = GetView();
        if (view && state.GetShownLevels() != -1) view->SetRenderMode(state.GetShownLevels(), false);
        if (view && state.GetZoom() != -1) view->SetZoomLevel(int16_t(state.GetZoom()));
        return 0;
    }
    case 'writ': {
        auto* stream = reinterpret_cast<TStream*>(data);
        EVView* view = GetView();
        if (!stream || !view) return 0;
        TViewState state;
        // The render mode travels in the shown-levels field, where 'read' looks for it; this side
        // sets no camera position.
        state.SetShownLevels(view->GetRenderMode());
        state.SetZoom(view->GetZoomLevel());
        state.WriteBlock(*stream, kModelerStateKey);
        return 0;
    }
    default:
        return PaintViewModule::HandleMessage(message, data);
    }
}

bool ModelerModuleBase::IsModelerView() {
    return true;
}

// Rotation tracker -------------------------------------------------------------------------------

ModelerRotateTracker::ModelerRotateTracker(ModelerModuleBase& module, Point32 start)
    : KTracker(0, module.GetCommandHandler(), true, false, nullptr, module.GetView(),
               module.GetView() ? module.GetView()->GetScroller(false) : nullptr, start),
      fModule(module), fEndTransform(*module.GetCamera()->GetTransform()),
      fStartTransform(*module.GetCamera()->GetTransform()), fCentre(module.GetRotationCentre()),
      fStart(ViewPoint(start)), fRadius(module.GetRotationRadius()), fStartView(module.GetStandardView()) {
    // This is the point in space the camera turns about. ComputeRotationCircle builds the box, so
    // it has to have run before a drag starts.
    if (ProjectedBox* box = module.GetRotationBox()) fBoxCentre = box->GetPoint(ProjectedBox::kCentrePoint);
}

Vector2 ModelerRotateTracker::ViewPoint(Point32 point) const {
    EVView* view = fModule.GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    // Without a drawing port the raw pixel coordinates stand in for view coordinates.
    if (!port) return {float(point.h), float(point.v)};
    PickContext pick(int16_t(point.h), int16_t(point.v), *port);
    return pick.GetViewPoint();
}

KCommand* ModelerRotateTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous,
                                           Point32& current, bool moved) {
    TCameraNode* camera = fModule.GetCamera();
    EVView* view = fModule.GetView();
    // The camera turns only while the mouse is moving with the button held; the end phase keeps
    // the last rotation.
    if (camera && moved && (phase == kTrackBegin || phase == kTrackContinue)) {
        const Vector2 now = ViewPoint(current);
        // Each step starts again from the transform at the mouse-down, so the turn depends only on
        // the start and current points. Rounding does not build up, and Shift snaps the whole
        // angle rather than each small step.
        camera->SetTransform(fStartTransform);
        const TTransform& placement = *camera->GetTransform();
        // Both mouse points are laid on a sphere of the circle's radius and carried from camera
        // space into the scene by the start transform, which is why the camera had to be restored
        // first.
        const Vector3 from = placement.TransformVector(SpherePointFromView(fCentre, fStart, fRadius));
        const Vector3 to = placement.TransformVector(SpherePointFromView(fCentre, now, fRadius));
        const Vector3 axis = placement.TransformVector({0, 0, 1});
        const float step = IsShiftKeyDown() ? kRotationSnap : 0;
        // The current point is passed before the start point; swapping the two would reverse the
        // turn. A step of 0 means no snapping.
        camera->RotateAboutGlobal(fBoxCentre, to, from, axis, step);
        fModule.UpdateProjector();
    }
    if (view) view->InvalidateRender();
    if (moved && camera) {
        // The box is projected again after UpdateProjector above, so its edges in the overlay
        // match the turned camera.
        if (ProjectedBox* box = fModule.GetRotationBox()) box->ProjectForCamera(fModule.GetProjector());
        camera->PostChanged();
        if (view) view->TrackObjectDrag(int16_t(phase), &fModule);
    }
    if (phase == kTrackEnd && view) view->InvalidateRender();
    return KTracker::TrackMouse(phase, anchor, previous, current, moved);
}

void ModelerRotateTracker::DoIt() {
    // The camera already stands where the drag left it. What remains is to give up the standard
    // view and keep the final transform for RedoIt.
    fModule.SetViewIndex(kUnboundStandardView);
    fEndTransform.Assign(*fModule.GetCamera()->GetTransform());
    fModule.GetCamera()->PostChanged();
}

void ModelerRotateTracker::RedoIt() {
    fModule.SetViewIndex(kUnboundStandardView);
    fModule.GetCamera()->SetTransform(fEndTransform);
    fModule.GetCamera()->PostChanged();
}

void ModelerRotateTracker::UndoIt() {
    // The former view index is bound again first and the exact start transform set after it, so
    // the transform has the last word on where the camera stands.
    fModule.SetViewIndex(fStartView);
    fModule.GetCamera()->SetTransform(fStartTransform);
    fModule.GetCamera()->PostChanged();
}
