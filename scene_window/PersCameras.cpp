// scene_window/PersCameras.cpp - the perspective module's cameras: switching the current camera,
// the standard views and the last view, the camera messages and the two camera menus.
#include "scene_window/PersModule.h"

#include "app/TShellWindow.h"
#include "components/ModuleInfo.h"
#include "components/TResourceGuard.h"
#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "scene/NodePlacement.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/ProjectedBox.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_window/TCameraViewCommands.h"
#include "scene_window/TSelectionPlacementCommand.h"

#include <memory>

namespace {

/// The notice of a camera switch (`TCameraNode::PostChanged`) and the command handler's change.
constexpr int32_t kCameraSwitchChange = 9446;

/// The lens of the three-quarter view and the isometric zoom's numerator.
constexpr OSType kEyeLens = 'Eye ';
constexpr float kIsometricZoomScale = 120;

/// The working-box plane a standard view shows: 1 for the x sides, 2 for the y sides, else 0.
int16_t PlaneOfStandardView(int32_t n) {
    if (n == 3 || n == 4) return 1;
    if (n == 5 || n == 6) return 2;
    return 0;
}

/// The planes view's state as a camera position keeps it.
TPlaneState PlaneStateOf(const TPlanesView& planes) {
    TPlaneState state;
    for (int16_t i = 0; i < 3; ++i) state.shown[i] = planes.IsPlaneShown(i) ? 1 : 0;
    state.current = planes.GetCurrentPlane();
    return state;
}

/// A new component of `type` for `camera`; false (the camera keeps its own) when the type is not
/// installed.
bool GiveCameraType(TCameraNode& camera, OSType type) {
    // The probe is made and released just to learn whether the type can be created. Testing first
    // means a missing type leaves the camera's present component untouched.
    TCameraComponent* probe = NewCameraComponent(type);
    if (!probe) return false;
    probe->Release();
    camera.SetCameraType(type);
    return true;
}

/// The 'zoom' of a parallel camera; false when its block has none.
bool ReadZoom(TCameraComponent& camera, float& zoom) {
    // The type is checked before the value is read, so `zoom` keeps the caller's value whenever
    // the answer is false.
    OSType type = 0;
    int32_t offset = 0;
    if (!camera.GetParams().FindParam('zoom', type, offset) || type != 'qfix') return false;
    camera.GetParams().GetParam('zoom', &zoom);
    return true;
}

} // namespace

// Planes ------------------------------------------------------------------------------------------

TPlanesView* PersModule::GetPlanesView() const {
    TViewPane* pane = GetPane();
    return pane ? pane->GetPlanesView() : nullptr;
}

// Puts a plane state into the planes view and mirrors it in the module's own fields. Without a
// planes view neither changes, so the two stay in step.
void PersModule::SetPlaneState(const TPlaneState& state) {
    TPlanesView* planes = GetPlanesView();
    if (!planes) return;
    TViewPane* pane = GetPane();
    // The pane's flags word is read before the setters run and written back after them, so a
    // change they make to it does not last.
    const int32_t word = pane ? pane->GetPlanesFlags() : 0;
    planes->SetPlane0Shown(state.shown[0] != 0, true);
    planes->SetPlane1Shown(state.shown[1] != 0, true);
    planes->SetPlane2Shown(state.shown[2] != 0, true);
    planes->SetCurrentPlane(state.current, true);
    for (int16_t i = 0; i < 3; ++i) fPlaneShown[i] = state.shown[i];
    fCurrentPlane = state.current;
    if (pane) pane->SetPlanesFlags(word);
}

bool PersModule::GetPlaneState(TPlaneState& state) const {
    TPlanesView* planes = GetPlanesView();
    if (!planes) return false;
    state = PlaneStateOf(*planes);
    return true;
}

// Switching -----------------------------------------------------------------------------------------

void PersModule::SwitchCamera(TCameraNode* camera) {
    // Read before SetCurrentCamera, because the pane's history needs the camera that is being
    // replaced.
    TCameraNode* old = GetView() ? GetView()->GetCamera() : nullptr;
    SetCurrentCamera(camera);
    if (TViewPane* pane = GetPane()) pane->GetHistory().ReplaceCamera(old, camera);
    // Our window class always carries the flag that makes the camera the scene's current one.
    if (TScene* scene = GetScene(); scene && camera) scene->SetDefaultCamera(camera);
    if (camera) camera->PostChanged();
    OpenNode(fShownRoot, false);
    // The partner module, if the selection has one, is told of the new camera by message; `camera`
    // may be null here.
    if (ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr)
        partner->HandleMessage('RevT', reinterpret_cast<intptr_t>(camera));
    if (KCommandHandler* handler = GetCommandHandler()) handler->Changed(kCameraSwitchChange, nullptr);
}

void PersModule::SwitchToStandardView(TCameraNode* camera, int32_t n, EViewSwitch how) {
    if (!camera) return;
    const bool interactive = how == EViewSwitch::kInteractive;
    // 1. Placed in the shown root's frame.
    TTransform parent, root;
    if (TSceneNode* up = camera->GetParentNode()) up->GetGlobalTransform(parent);
    if (fShownRoot) fShownRoot->GetGlobalTransform(root);
    // The two scopes nest: the parent's placement first, then the shown root's. They are finished
    // in the reverse order in step 6, before the camera is bound for the last time.
    TNodeTransformScope inScene(camera, &parent, 0);
    TNodeTransformScope inRoot(camera, &root, 1);

    // 2. The present state kept for the last view.
    auto saved = std::make_unique<TCameraPosition>();
    TTransform placement;
    camera->GetGlobalTransform(placement);
    saved->SetTransform(placement);
    if (TCameraComponent* component = camera->GetCameraComponent()) {
        // A clone, because 'P2Tp' below can replace the camera's component or set its parameters,
        // and the saved position must keep the projection from before the switch.
        TPluginDataComponent* clone = component->CloneWithMode(0);
        saved->SetCamera(clone);
        clone->Release();
    }
    fSavedPosition = std::move(saved);
    // Cleared here and set again in step 8 only if the planes are really saved, so an earlier
    // switch's flag cannot outlive its position.
    fSavedPlanes = 0;
    fSavedPositionValid = interactive ? 1 : 0;

    // 3. The placement around the scene box.
    BBox3 box;
    // Half the largest extent serves as the size to frame: a scene box whose largest extent is 10
    // passes 5. Without a scene box this placement is skipped, while the binding and later steps
    // still run.
    if (GetSceneBox(box)) camera->SetStandardView(n, box.GetCenter(), box.GetMaxExtent() / 2);
    // The camera records view n before 'P2Tp' chooses the projection by it. Not before the
    // placement: the camera keeps its free placement for view 7 only while it is unbound.
    camera->BindToView(n, this);

    // 4, 5. The view scrolled to the selection; the projection of the view.
    HandleMessage('ExpS', reinterpret_cast<intptr_t>(camera));
    // A switch that is not interactive keeps the camera's present projection; only its placement
    // and binding change.
    if (interactive) HandleMessage('P2Tp', reinterpret_cast<intptr_t>(camera));

    // 6, 7. Back in the parent's frame, bound to this module.
    inRoot.Finish();
    inScene.Finish();
    camera->BindToView(n, this);
    camera->InvalidateSubtree();

    // 8. One working-box plane shown, the one the view looks across.
    TPlaneState before;
    // Other view numbers leave the planes alone, and so does a missing planes view, for which
    // GetPlaneState answers false before `before` is used.
    if (interactive && n >= 0 && n <= 6 && GetPlaneState(before)) {
        // Goes through the member because `saved` was moved from in step 2 and is null by now.
        fSavedPosition->SetPlaneState(before);
        fSavedPlanes = 1;
        TPlaneState one;
        // View 5, for example, gives plane 2 as the current plane and marks shown[2].
        one.current = PlaneOfStandardView(n);
        one.shown[one.current] = 1;
        SetPlaneState(one);
    }
}

// Exchanges state rather than just setting it: each part that `position` supplies is first copied
// from the camera into `saved`, which then becomes the module's last view. Applying that saved
// position therefore leads back to the state before. Parts that are not applied are not recorded
// either. Without a current camera nothing changes, the saved position included.
void PersModule::ApplyCameraPosition(const TCameraPosition& position, EPlanesSaved planes) {
    TCameraNode* camera = GetCurrentCamera();
    if (!camera) return;
    // The position may be the module's own saved one: read it whole before replacing it.
    auto saved = std::make_unique<TCameraPosition>();
    uint8_t savedPlanes = 0;
    if (TTransform* transform = position.GetTransform(); transform && position.HasTransform()) {
        TTransform placement;
        camera->GetGlobalTransform(placement);
        saved->SetTransform(placement);
        camera->SetGlobalTransform(*transform, 0);
    }
    if (position.HasProjection()) {
        if (TCameraComponent* component = camera->GetCameraComponent()) {
            // Cloned before the component is replaced below, so the old projection survives in the
            // saved position.
            TPluginDataComponent* clone = component->CloneWithMode(0);
            saved->SetCamera(clone);
            clone->Release();
        }
        camera->SetCameraComponent(static_cast<TCameraComponent*>(position.GetCamera()));
    }
    TPlaneState before;
    if (planes == EPlanesSaved::kYes && GetPlaneState(before)) {
        // The present planes are recorded before SetPlaneState overwrites them; `savedPlanes`
        // stays 0 when the caller asked for no planes or there is no planes view.
        saved->SetPlaneState(before);
        savedPlanes = 1;
        SetPlaneState(position.GetPlaneState());
    }
    // `position` must not be used past this point: when it is the module's own saved position,
    // this assignment destroys it.
    fSavedPosition = std::move(saved);
    fSavedPlanes = savedPlanes;
    // The camera no longer stands in a standard view. With kUnboundView, a later 'P2Tp' returns
    // early instead of choosing a projection by an outdated number.
    camera->BindToView(kUnboundView, nullptr);
    camera->InvalidateSubtree();
    fSavedPositionValid = 1;
}

// Messages ------------------------------------------------------------------------------------------

void PersModule::CenterOnSelection(TCameraNode* camera) {
    EVView* view = GetView();
    TSceneNode* node = fSelection ? fSelection->First() : nullptr;
    if (!view || !camera || !node) return;
    BBox3 box;
    node->GetBoundingBox(box, 0);
    TTransform objectPlacement, cameraPlacement;
    node->GetGlobalTransform(objectPlacement);
    camera->GetGlobalTransform(cameraPlacement);
    TProjector projector;
    projector.SetObjectTransform(&objectPlacement);
    projector.SetCameraTransform(&cameraPlacement);
    projector.SetCamera(camera->GetCameraComponent());
    ProjectedBox projected(box, node->GetHotPoint());
    projected.ProjectForCamera(projector);
    // A failed projection has no usable bounds, so the view stays where it was.
    if (projected.IsInvalid()) return;
    const BBox2& film = projected.ScreenBounds();
    // The midpoint of the bounds: a box from x = 10 to x = 30 on film is centred on x = 20.
    view->CenterOnFilmPoint({(film.minimum.x + film.maximum.x) / 2, (film.minimum.y + film.maximum.y) / 2},
                            false);
}

// Chooses the projection by the view the camera is bound to: 0 becomes 'coni', the other standard
// views 'iso '. An unbound camera is left as it is. `camera` must not be null; the message handler
// checks that before calling.
void PersModule::ProjectionByStandardView(TCameraNode* camera) {
    const int32_t n = camera->GetBoundView();
    if (n < 0 || n >= kUnboundView) return;
    if (n == 0) {
        if (!GiveCameraType(*camera, 'coni')) return;
        if (TCameraComponent* component = camera->GetCameraComponent()) {
            const OSType lens = kEyeLens;
            component->SetParameter('foca', &lens);
        }
    } else {
        // 'zoom' is a 'qfix' parameter, which the block holds as a float.
        float zoom = 0;
        TCameraComponent* old = camera->GetCameraComponent();
        // The old zoom is read before GiveCameraType, which gives the camera another component.
        // Only an 'iso ' camera counts, so a zoom from another camera type is not carried over.
        const bool hadZoom = old && old->GetComponentID() == 'iso ' && ReadZoom(*old, zoom);
        if (!GiveCameraType(*camera, 'iso ')) return;
        BBox3 box;
        TCameraComponent* component = camera->GetCameraComponent();
        // A scene box that is a point has no extent to fit: the camera keeps its zoom.
        const bool fits = GetSceneBox(box) && box.GetMaxExtent() > 0;
        // The zoom shrinks as the scene grows: an extent of 60 gives 120 / 60 = 2, and one of 240
        // gives 0.5. The test for a positive extent above also keeps this division from having a
        // zero divisor.
        if (fits) zoom = kIsometricZoomScale / box.GetMaxExtent();
        // `zoom` holds the fitted value or, failing that, the old one. With neither, the new
        // component keeps the zoom it was created with.
        if (component && (fits || hadZoom)) component->SetParameter('zoom', &zoom);
    }
    camera->PostChanged();
}

// The return value says whether the message belongs to the cameras; the reply to the sender goes
// into `answer`, which is 0 unless a case sets it. `data` is a camera for some messages, but a
// camera position for 'Last' and a menu for 'RbdC', so `camera` may be used only in the cases that
// expect one.
bool PersModule::HandleCameraMessage(OSType message, intptr_t data, intptr_t& answer) {
    auto* camera = reinterpret_cast<TCameraNode*>(data);
    answer = 0;
    switch (message) {
    case 'CaSw':
        SwitchCamera(camera);
        return true;
    case 'SndC':
    case 'SndD':
    case 'SndE':
    case 'SndF':
    case 'SndG':
    case 'SndH':
    case 'SndI':
    case 'SndJ':
        // The eight codes differ only in their last letter, so the subtraction yields the view
        // number: 'SndC' gives 0, 'SndF' 3 and 'SndJ' 7. A code added here must keep to that
        // sequence.
        if (camera) PostToHandler(new TBindCameraToViewCommand(*this, camera, int32_t(message - 'SndC'), 0));
        answer = 1;
        return true;
    case 'P2Tp':
        if (camera) ProjectionByStandardView(camera);
        return true;
    case 'ExpS':
        // The answer tells whether there was a camera and a selected node to centre on, not
        // whether the view really scrolled.
        answer = camera && fSelection && fSelection->First() ? 1 : 0;
        CenterOnSelection(camera);
        return true;
    case 'TkTo': {
        // Built on the stack and run at once, without passing through the command handler, so the
        // command is gone when the case ends. 'PtAt' works the same way.
        TTrackToCenterCommand command(*this, camera);
        command.DoIt();
        return true;
    }
    case 'PtAt': {
        TPointAtCenterCommand command(*this, camera);
        command.DoIt();
        return true;
    }
    case 'Last':
        if (data)
            PostToHandler(new TApplyCameraPositionCommand(
                *this, GetCurrentCamera(), *reinterpret_cast<TCameraPosition*>(data), EPlanesSaved::kNo, 0));
        // Set even when `data` is null and nothing is posted, so a sender can use the message just
        // to mark the last view as available.
        fSavedPositionValid = 1;
        return true;
    case 'RBCP':
        RebuildCameraPositionsMenu(nullptr);
        return true;
    case 'RbdC':
        RebuildCameraPositionsMenu(reinterpret_cast<KMenu*>(data));
        RebuildCameraMenu(reinterpret_cast<KMenu*>(data));
        answer = 1;
        return true;
    default:
        return false;
    }
}

// Takes ownership of `command`: it goes to the handler or, without one, is deleted here. Callers
// pass a fresh object and must not touch it afterwards.
void PersModule::PostToHandler(KCommand* command) {
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PostCommand(command);
    else
        delete command;
}

// Menus -----------------------------------------------------------------------------------------------

KMenu* PersModule::FindMenuObject(int16_t menuId, KMenu* given) const {
    auto holds = [menuId](KMenu* menu) { return menu && menu->HoldsMenu(menuId); };
    if (holds(given)) return given;
    if (auto* window = dynamic_cast<TShellWindow*>(GetWindow()))
        if (TWindowMenu* bar = window->GetMenuBar(); bar && holds(bar->GetMenu())) return bar->GetMenu();
    KMenu* application = GetMenuBar();
    return holds(application) ? application : nullptr;
}

namespace {

/// The looks in which the module's menus join the application's bar.
constexpr uint8_t kSharedMenuLookFlags = 2 | 4;

bool UsesSharedMenuLook() {
    // Either bit is enough: a look value of 2, 4 or 6 answers true, and 1 answers false.
    return (GetUIDefaults().nativeLook & kSharedMenuLookFlags) != 0;
}

/// The menu that lists the cameras in the current look.
int16_t CameraMenuId() {
    return UsesSharedMenuLook() ? kSharedLookCameraMenu : kCameraMenu;
}

} // namespace

int16_t PersModule::GetFirstCameraItem() {
    // In the shared look the cameras start at the first item; otherwise they follow the fixed
    // items. Building, checking and choosing all use this number, so they agree on which item
    // stands for which camera.
    return UsesSharedMenuLook() ? int16_t(1) : int16_t(kCameraMenuFixedItems + 1);
}

bool PersModule::BuildMenus(KMenu* menuBar) {
    TModuleInfo* info = GetModuleInfo();
    if (!info || !menuBar) return false;
    // Declared before the menus are built and kept until the return, so the module's resources are
    // within reach while BuildMenuBar runs.
    TResourceGuard guard = TResourceGuard::ForComponentInfo(info);
    BuildMenuBar(*menuBar, kSharedLookMenuBar, kModuleFirstMenu);
    return true;
}

void PersModule::RebuildCameraMenu(KMenu* given) {
    const int16_t menuId = CameraMenuId();
    KMenu* menu = FindMenuObject(menuId, given);
    TScene* scene = GetScene();
    if (!menu || !scene) return;
    const int16_t first = GetFirstCameraItem();
    // The old camera items go first, from `first` on; the count test avoids a deletion when there
    // are none. Without it, rebuilding would list the cameras again after the old names.
    if (menu->CountMenuItems(menuId) >= first) menu->DeleteMenuItems(menuId, first);
    // Names are added in the scene's order, counted from 1. The items carry no reference to their
    // camera, so their position is the only link back to it.
    for (int32_t i = 1; i <= scene->GetCameraCount(); ++i) {
        TObjectNode* camera = scene->GetCamera(i);
        TString255 name;
        camera->GetName(name);
        menu->InsertMenuItem(menuId, name, -1, -1, 0);
    }
}

void PersModule::SetupCameraMenu() {
    const int16_t menuId = CameraMenuId();
    KMenu* menu = FindMenuObject(menuId, nullptr);
    TScene* scene = GetScene();
    if (!menu || !scene) return;
    TCameraNode* current = GetView() ? GetView()->GetCamera() : nullptr;
    const int16_t first = GetFirstCameraItem();
    for (int32_t i = 1; i <= scene->GetCameraCount(); ++i) {
        int32_t command = 0;
        // An item without a command is passed over, which also covers a menu that lists fewer
        // cameras than the scene now has.
        if (!menu->MenuItemToCommand(menuId, int16_t(first + i - 1), command)) continue;
        // Each camera item is enabled, and the check mark is set or cleared in the same call, so
        // the mark moves along when the current camera changes.
        menu->EnableCheckCommand(command, true, scene->GetCamera(i) == current);
    }
}

// Answers false for a command that is not a camera item, so the caller can try it elsewhere.
// Nothing is switched in that case.
bool PersModule::DoCameraMenuCommand(int32_t command) {
    const int16_t menuId = CameraMenuId();
    KMenu* menu = FindMenuObject(menuId, nullptr);
    TScene* scene = GetScene();
    int16_t foundMenu = 0, item = 0;
    if (!menu || !scene || !menu->CommandToMenuItem(command, foundMenu, item)) return false;
    const int16_t first = GetFirstCameraItem();
    if (foundMenu != menuId || item < first) return false;
    // Turns the item back into a 1-based camera number: with `first` = 4, item 4 is camera 1 and
    // item 6 is camera 3.
    const int32_t index = item - first + 1;
    // The menu may still list a camera that has since left the scene, so the number is checked
    // before it is used.
    if (index > scene->GetCameraCount()) return false;
    HandleMessage('CaSw', reinterpret_cast<intptr_t>(scene->GetCamera(index)));
    return true;
}

void PersModule::RebuildCameraPositionsMenu(KMenu* given) {
    KMenu* menu = FindMenuObject(kCameraPositionsMenu, given);
    if (!menu) return;
    // The fixed items at the top stay. They also remain when there is no scene, because the old
    // positions are deleted before the scene is looked up.
    if (menu->CountMenuItems(kCameraPositionsMenu) > kCameraPositionsFixedItems)
        menu->DeleteMenuItems(kCameraPositionsMenu, kCameraPositionsFixedItems + 1);
    TScene* scene = GetScene();
    if (!scene) return;
    for (int32_t i = 1; i <= scene->GetCameraPositionCount(); ++i)
        menu->InsertMenuItem(kCameraPositionsMenu, scene->GetCameraPosition(i)->GetName(), -1, -1, 0);
}

bool PersModule::DoCameraPositionCommand(int32_t command) {
    KMenu* positions = FindMenuObject(kCameraPositionsMenu, nullptr);
    int16_t menu = 0, item = 0;
    // The order of the tests matters: `menu` and `item` mean something only after
    // CommandToMenuItem has succeeded.
    if (!positions || !positions->CommandToMenuItem(command, menu, item) || menu != kCameraPositionsMenu ||
        item <= kCameraPositionsFixedItems)
        return false;
    TScene* scene = GetScene();
    // Positions are numbered from 1 after the fixed items, so the first item past them gives index
    // 1, matching the order in which the menu was filled.
    const int32_t index = item - kCameraPositionsFixedItems;
    if (!scene || index > scene->GetCameraPositionCount()) return false;
    PostToHandler(new TApplyCameraPositionCommand(*this, GetCurrentCamera(), *scene->GetCameraPosition(index),
                                                  EPlanesSaved::kNo, 0));
    return true;
}
