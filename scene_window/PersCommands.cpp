// scene_window/PersCommands.cpp - the perspective module's commands and keys: what it forwards to
// the module sharing its selection, the preview and planes changes, framing, and the keyboard's
// nudges, camera bindings and turns.
#include "scene_window/PersModule.h"

#include "app/SceneOps.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/WizardLauncher.h"
#include "controls/AlertWithSkip.h"
#include "controls/KClipboardBehavior.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "modelers/ObjectCatalog.h"
#include "scene/SceneWizardResult.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene/TTreeItem.h"
#include "scene/TViewState.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/TCameraViewCommands.h"
#include "scene_window/TGridDialog.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/TSelectionPlacementCommand.h"

#include <algorithm>
#include <cstring>

namespace {

// DoKeyEvent reads the arrow keys as nudges, and with Ctrl as the parent and enter commands, while
// this tool is current.
constexpr int16_t kKeyArrowTool = 9400;
constexpr int32_t kClearCommand = 106;
constexpr int32_t kPropertiesCommand = 9311;
constexpr int32_t kShowParentCommand = 9428;
constexpr int32_t kEnterCommand = 9426;
constexpr int32_t kEnterAllCommand = 9427;
/// The block of the view state, and the distance of a camera made for it from the origin.
constexpr OSType kViewStateKey = 'MInf';
constexpr float kMadeCameraDistance = 14.763779f;
constexpr int32_t kFrameSelectionCommand = 9473;
constexpr int32_t kFrameAllCommand = 9474;
constexpr int32_t kFrameWorkingBoxCommand = 9475;
constexpr int32_t kResetFilmOffsetCommand = 9495;
constexpr int32_t kProductionFrameCommand = 9496;
/// The key nudge's command number.
constexpr int32_t kKeyMoveCommand = 9471;
/// The camera turn of the keypad digits.
constexpr int32_t kKeyRotateStepDegrees = 15;
/// The program's Insert menu, whose last items are the object catalogue's.
constexpr int16_t kInsertMenu = 34;
/// The working box turned to, or fitted around, the first selected node.
constexpr int32_t kTurnWorkingBoxCommand = 9440;
constexpr int32_t kFitWorkingBoxCommand = 9457;
/// The 3D view's collision option.
constexpr int32_t kCollisionCommand = 9464;
/// The grid dialog (its menu item and its tool).
constexpr int32_t kGridCommand = 9436;
constexpr int32_t kGridDialogCommand = 9532;
constexpr int32_t kSceneWizardCommand = 9600;
/// Tools marked by the selection: the show-parent tool and the motion-path tool.
constexpr int16_t kShowParentTool = 9428;
constexpr int16_t kMotionPathTool = 12062;
/// The alert that asks before the scene wizard runs.
constexpr int16_t kSceneWizardAlert = 5601;

/// Cut, Copy, Paste and Clear: the paint tool's while it is active, else the partner's.
constexpr int32_t kEditCommands[] = {103, 104, 105, 106};
/// Commands the module sharing the selection handles.
constexpr int32_t kPartnerCommands[] = {37,   38,   110,  140,  141,  142,  144,  145,  1060, 5006, 5301,
                                        5302, 5350, 9304, 9323, 9369, 9416, 9417, 9418, 9419, 9421, 9422,
                                        9423, 9426, 9427, 9428, 9429, 9444, 9445, 9447, 9448, 9454, 9459};
/// Preview off (render mode 0), and preview on with the render modes.
constexpr int32_t kPreviewOffCommands[] = {9408, 9412};
constexpr int32_t kPreviewOnCommands[] = {9411, 9413, 9414, 9415, 9463};
/// The render-mode-0 command the view module takes.
constexpr int32_t kRenderMode0Command = 9412;

// The table's length is deduced from the array argument, so entries can be added to a command
// table without a count to keep in step.
template <size_t N>
bool IsAmong(const int32_t (&table)[N], int32_t command) {
    return std::find(std::begin(table), std::end(table), command) != std::end(table);
}

/// Ctrl + digit: the standard view the current camera is bound to.
int32_t StandardViewOfDigit(uint16_t character) {
    // The digits 5 and 7 have no view and give -1, which DoKeyEvent takes as "not mine" and passes
    // on. The results do not follow the digits: Ctrl + 3 gives view 6 and Ctrl + 9 gives view 7.
    switch (character) {
    case '0':
        return 0;
    case '1':
        return 5;
    case '2':
        return 2;
    case '3':
        return 6;
    case '4':
        return 3;
    case '6':
        return 4;
    case '8':
        return 1;
    case '9':
        return 7;
    default:
        return -1;
    }
}

// The four codes are consecutive, which DoKeyEvent relies on when it tests for an arrow with one
// range check from kLeftArrow to kDownArrow.
constexpr uint16_t kLeftArrow = 28, kRightArrow = 29, kUpArrow = 30, kDownArrow = 31;

} // namespace

// Commands ----------------------------------------------------------------------------------------

bool PersModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    // The partner is null without a selection or when nothing shares it, so each route that uses
    // it tests it first and reports the command as not handled.
    ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;

    // 1. The insert-object items go to the partner; the preview presets show the preview and go
    // to the view module. Once one of them has taken such a command, no later route would.
    int16_t menu = 0, item = 0;
    if (CommandToMenuItem(command, menu, item) || IsMenuItemCommand(command)) {
        // This returns whatever the outcome: without a partner the insert command is refused here
        // and does not fall through to the routes below.
        if (menu == kInsertMenu && IsInsertObjectItem(item)) return partner && partner->DoCommand(command);
        if (menu == kPresetMenuId) {
            ShowPreview(true);
            return PaintViewModule::DoCommand(command);
        }
    }

    // These routes run before the tables and the switch, so a command they accept never reaches
    // the cases below. A new case in the switch works only if none of the earlier routes claims
    // its number.
    if (DoCameraMenuCommand(command) || DoCameraPositionCommand(command)) return true;
    if (DoSceneOpCommand(GetScene(), fSelection, GetCommandHandler(), command)) return true;
    // This has to stand before the partner test below, which matches the same four edit commands.
    // With the two swapped, Cut or Clear during painting would act on the partner's nodes.
    if (IsAmong(kEditCommands, command) && IsPaintToolActive()) return PaintViewModule::DoCommand(command);
    if (IsAmong(kEditCommands, command) || IsAmong(kPartnerCommands, command))
        return partner ? partner->DoCommand(command) : false;
    // Both off commands end as kRenderMode0Command: 9408 is replaced by 9412 on its way to the
    // view module, after the preview plane has been hidden.
    if (IsAmong(kPreviewOffCommands, command)) {
        ShowPreview(false);
        return PaintViewModule::DoCommand(kRenderMode0Command);
    }
    // Unlike the off commands, each of these keeps its own number, since the number tells the view
    // module which render mode is wanted.
    if (IsAmong(kPreviewOnCommands, command)) {
        ShowPreview(true);
        return PaintViewModule::DoCommand(command);
    }
    switch (command) {
    case kPropertiesCommand:
        // An empty selection opens nothing, but the command still counts as handled, as in most
        // cases of this switch.
        if (fSelection && fSelection->Count() > 0)
            ShowPropertiesPalette(fSelection->First(), GetCommandHandler(), false, false);
        return true;
    case kPlaneShownCommand:
        PlanesShownChanged();
        return true;
    case kCurrentPlaneCommand:
        CurrentPlaneChanged();
        return true;
    case kFrameSelectionCommand:
    case kFrameAllCommand:
    case kFrameWorkingBoxCommand:
        FrameBoxes(command);
        return true;
    case 9312:
    case 9432:
        if (KApplication* application = GetApplication()) return application->HandleMenuCommand(command);
        return false;
    case 9431:
        PostToHandler(new TAlignToAxesCommand(fSelection, *this));
        return true;
    case 9433:
        PostToHandler(new TMirrorCommand(fSelection, *this));
        return true;
    case kPointAtCommand:
        PostToHandler(new TPointAtCommand(*this));
        return true;
    case 9437:
        // The reference node's global matrix is read now and given to the command, so the
        // orientation to match is the working box's at the moment of the choice.
        if (fReferenceNode)
            PostToHandler(
                new TMatchOrientationCommand(fSelection, *this, fReferenceNode->GetGlobalMatrix().matrix));
        return true;
    case 9438:
        PostToHandler(new TResetOrientationCommand(fSelection, *this));
        return true;
    case 9439:
        PostToHandler(new TOrthonormalizeCommand(fSelection, *this));
        return true;
    case 9449:
        PostToHandler(new TCenterHotPointCommand(fSelection, *this));
        return true;
    case 9499: {
        TDocumentManager* manager = GetDocumentManager();
        // The selection comes from the document manager here and not from fSelection, so the
        // command acts on whatever selection is current in the program.
        TSelection* current = manager ? manager->GetCurrentSelection() : nullptr;
        if (current && current->Count() > 0) PostToHandler(new TMoveToParentPositionCommand(current, *this));
        return true;
    }
    case 9455:
    case 9456: {
        BBox3 box;
        TTransform placement;
        // Command 9455 takes the world box with the placement left as constructed. Command 9456
        // takes the scene box together with the shown root's global placement. If the box cannot
        // be had, nothing is posted and the command is still taken.
        if (command == 9455 ? GetWorldBox(box) : GetSceneBox(box)) {
            if (command == 9456 && fShownRoot) fShownRoot->GetGlobalTransform(placement);
            PostToHandler(new TSetWorkingBoxCommand(*this, command, placement, box));
        }
        return true;
    }
    case kTurnWorkingBoxCommand:
    case kFitWorkingBoxCommand:
        FitWorkingBoxToSelection(command);
        return true;
    case kCollisionCommand:
        if (EVView* view = GetView()) {
            // The option is read back from the view after the toggle, so the preference records
            // what the view holds and not what was asked of it.
            view->SetCollisionOption(!view->GetCollisionOption());
            GetInteractivePreviewPrefs().collisionOption = view->GetCollisionOption() ? 1 : 0;
        }
        return true;
    case kGridCommand:
    case kGridDialogCommand:
        RunGridDialog();
        return true;
    case kSceneWizardCommand:
        RunSceneWizardCommand();
        return true;
    case kResetFilmOffsetCommand:
        if (TCameraNode* camera = GetCurrentCamera()) camera->SetOffset({0, 0}, true);
        return true;
    case kProductionFrameCommand:
        SetProductionFrameShown(!GetProductionFrameShown());
        return true;
    default:
        return PaintViewModule::DoCommand(command);
    }
}

bool PersModule::IsInsertObjectItem(int16_t item) const {
    // The catalogue's items are the tail of the menu. With 12 items and 4 catalogue entries, items
    // 9 to 12 match, since each is above 12 - 4 = 8. An absent or empty catalogue matches nothing.
    // Items appended after the catalogue's would shift this range.
    ObjectCatalog* catalog = GetObjectCatalog();
    const int32_t objects = catalog ? catalog->CountEntries() : 0;
    return objects > 0 && item > CountMenuItems(kInsertMenu) - objects;
}

void PersModule::FitWorkingBoxToSelection(int32_t command) {
    // Only the first selected node counts, however many are selected. Without one, or without a
    // working box, nothing is posted.
    TSceneNode* node = fSelection ? fSelection->First() : nullptr;
    if (!node || !fReferenceNode) return;
    TTransform nodePlacement;
    node->GetGlobalTransform(nodePlacement);
    if (command == kTurnWorkingBoxCommand) {
        // The box keeps its own size and global placement, and takes the node's orientation.
        BBox3 box;
        fReferenceNode->GetBoundingBox(box, 0);
        TTransform placement;
        fReferenceNode->GetGlobalTransform(placement);
        // Only the matrix is replaced; the rest of the placement stays the one read from the
        // working box on the line before.
        placement.SetMatrix(nodePlacement.GetMatrix());
        PostToHandler(new TSetWorkingBoxCommand(*this, command, placement, box));
        return;
    }
    // The node's own box at its scale, a cube on its largest extent, its corners doubled; the
    // box's placement is the node's at scale 1.
    BBox3 box;
    // For a box from (0, 0, 0) to (2, 4, 6) and a scale of 0.5, the scaled box ends at (1, 2, 3),
    // its centre is (0.5, 1, 1.5) and half the largest extent is 1.5. The cube runs from (-1,
    // -0.5, 0) to (2, 2.5, 3), and doubling gives (-2, -1, 0) to (4, 5, 6). The doubling is about
    // the origin, so it moves the centre too.
    node->GetBoundingBox(box, 0);
    const float scale = nodePlacement.GetScale();
    box.Set(box.minimum.Scaled(scale), box.maximum.Scaled(scale));
    const Vector3 centre = box.GetCenter();
    const float half = box.GetMaxExtent() / 2;
    box.Set(Vector3{centre.x - half, centre.y - half, centre.z - half}.Scaled(2),
            Vector3{centre.x + half, centre.y + half, centre.z + half}.Scaled(2));
    // The node's scale is already in the corners. Leaving it in the placement as well would apply
    // it twice.
    nodePlacement.SetScale(1);
    PostToHandler(new TSetWorkingBoxCommand(*this, command, nodePlacement, box));
}

void PersModule::RunGridDialog() {
    TPersPrefs prefs;
    if (!ReadPrefs(prefs)) Failure(-5, 0);
    // The dialog works on a copy made of two stored preferences and two switches of this window. A
    // refused dialog returns before any of the four is changed.
    TGridValues values{prefs.gridSpacing, prefs.linesPerStep, GetShowGrid(), GetSnap()};
    if (!AskGridValues(values)) return;
    // Spacing and lines are the preferences' (every perspective window's); show grid and snap
    // this window's.
    prefs.gridSpacing = values.spacing;
    prefs.linesPerStep = values.linesPerStep;
    WritePersPrefs(GetModuleInfo(), prefs);
    SetShowGrid(values.showGrid);
    SetSnap(values.snap);
    // The working box's subtree is invalidated last, once the new spacing and both switches are in
    // place.
    if (fReferenceNode) fReferenceNode->InvalidateSubtree();
}

int16_t& GetSceneWizardAlertSkip() {
    // One value serves all windows for as long as the program runs. It starts at 0, and callers
    // get a reference so that the alert can write its answer back through the address.
    static int16_t skip = 0;
    return skip;
}

void PersModule::RunSceneWizardCommand() {
    // The selection is cleared before the hierarchy is looked up and its bracket opened, so this
    // change goes out on its own and not among the wizard's bracketed changes.
    DeselectAll(true, true);
    ModuleBase* hierarchy = fSelection ? fSelection->GetHierarchyModule() : nullptr;
    // The hierarchy's bracket is closed on every way out, a refusal included: left open, the
    // hierarchy would hold its updates back for good.
    struct TChangesBracket {
        // The module may be null when there is no hierarchy; both messages are then skipped and
        // the wizard runs without a bracket.
        ModuleBase* module;
        explicit TChangesBracket(ModuleBase* m) : module(m) {
            if (module) module->HandleMessage(kBeginChangesMessage, 0);
        }
        ~TChangesBracket() {
            if (module) module->HandleMessage(kEndChangesMessage, 0);
        }
    };
    {
        // The inner block ends the bracket before the settings window is reloaded below, so the
        // hierarchy has had kEndChangesMessage by then.
        TChangesBracket bracket(hierarchy);
        // A refused alert leaves through Failure with the silent message, so the wizard does not
        // run. The bracket's destructor sends the end message on that way out.
        if (!AlertWithSkip(kSceneWizardAlert, &GetSceneWizardAlertSkip())) Failure(0, kSilentFailureMessage);
        RunSceneWizard(GetScene(), this);
    }
    KWindow* window = GetWindow();
    // The window may be missing or belong to another kind of document; the cast then gives null
    // and there is nothing to reload.
    if (auto* document = dynamic_cast<TSceneDocument*>(window ? window->GetDocument() : nullptr))
        document->ReloadSceneSettingsWindow();
}

void PersModule::ShowPreview(bool shown) {
    // Slot 3 of fPlaneShown is the preview, while slots 0 to 2 are the three planes. The flag is
    // stored even when there is no planes view, and the view is set afterwards so that both agree.
    fPlaneShown[3] = shown ? 1 : 0;
    if (TPlanesView* planes = GetPlanesView()) planes->SetPlaneShown(3, shown, true);
}

void PersModule::PlanesShownChanged() {
    // The planes view is the source here: its four flags are copied into fPlaneShown before
    // anything below asks which planes are shown. Without a planes view the stored flags stay as
    // they are and the rest is still refreshed from them.
    TPlanesView* planes = GetPlanesView();
    if (planes)
        for (int16_t i = 0; i < 4; ++i) fPlaneShown[size_t(i)] = planes->IsPlaneShown(i) ? 1 : 0;
    // Only the three planes have a border and a grid; index 3, the preview, is left out. A shown
    // plane has its border in any case, but its grid only while the window's grid switch is on.
    for (int32_t i = 0; i < 3; ++i) {
        fPlanes[size_t(i)].SetShowBorder(IsPlaneShown(i));
        fPlanes[size_t(i)].SetShowGrid(IsPlaneShown(i) && GetShowGrid());
    }
    if (fShownRoot) {
        TTreeIterator walk(fShownRoot);
        for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
            auto* node = static_cast<TSceneNode*>(item);
            // Nodes without a shown motion path have nothing to refresh. Of the others, only the
            // path parts drawn for the planes are invalidated, and a node without a record is
            // passed over.
            if (!node->IsMotionPathShown()) continue;
            if (TPersNodeData* record = GetNodeData(node))
                record->InvalidateMotionPaths(TPersNodeData::kPlanePathBits);
        }
    }
    // The render mode is brought into line before the view is invalidated at the end, so the next
    // render uses the new mode.
    FollowPreviewWithRenderMode();
    if (TViewPane* pane = GetPane(); pane && planes) pane->SetPlanesFlags(planes->GetFlags());
    if (EVView* view = GetView()) view->InvalidateRender();
}

void PersModule::FollowPreviewWithRenderMode() {
    // The mode in use is kept in fSavedRenderMode while the preview is hidden. With mode 3 on,
    // hiding the preview saves 3 and sets 0; showing it again puts 3 back. When preview and mode
    // already agree nothing happens, so a second call while hidden does not overwrite the saved
    // mode with 0.
    EVView* view = GetView();
    if (!view) return;
    if (IsPlaneShown(3) && view->GetRenderMode() == 0) {
        view->SetRenderMode(fSavedRenderMode, false);
    } else if (!IsPlaneShown(3) && view->GetRenderMode() != 0) {
        fSavedRenderMode = view->GetRenderMode();
        view->SetRenderMode(0, false);
    }
}

void PersModule::CurrentPlaneChanged() {
    TPersPrefs prefs;
    if (!ReadPrefs(prefs)) Failure(-5, 0);
    TPlanesView* planes = GetPlanesView();
    const TViewColorPrefs& colors = GetViewColorPrefs();
    // The old plane gets the ordinary grid colour back before fCurrentPlane changes. Once the
    // index has moved on, the old plane is no longer known and would keep the current plane's
    // colour.
    fPlanes[size_t(fCurrentPlane)].SetGridColor(colors.gridColor);
    // The index is used on fPlanes, where 0 to 2 are the planes, so a larger value such as 3
    // becomes 2. Without a planes view the plane stays the same and simply gets its current colour
    // again.
    if (planes) fCurrentPlane = std::clamp<int32_t>(planes->GetCurrentPlane(), 0, 2);
    fPlanes[size_t(fCurrentPlane)].SetGridColor(colors.currentGridColor);
    if (TViewPane* pane = GetPane(); pane && planes) pane->SetPlanesFlags(planes->GetFlags());
    if (EVView* view = GetView()) view->InvalidateRender();
}

// View state --------------------------------------------------------------------------------------

void PersModule::WriteViewState(TStream& stream) {
    EVView* view = GetView();
    TViewState state;
    if (TCameraNode* camera = GetCurrentCamera()) {
        // The bound view is stored only if the camera is bound through this module. A camera bound
        // in another window is written as kNoStandardView, though its name is still stored.
        state.SetCameraPosition(camera->GetViewModule() == this ? camera->GetBoundView() : kNoStandardView);
        TString255 name;
        camera->GetName(name);
        state.SetCameraName(name);
    }
    // A part whose view or node is absent is not set, and the state keeps its initial value for
    // it. ReadViewState tests each part before using it.
    if (view) {
        state.SetShownLevels(view->GetRenderMode());
        state.SetZoom(view->GetZoomLevel());
        state.SetVisibleRect(view->GetVisibleRect());
    }
    if (fReferenceNode) {
        BBox3 box;
        fReferenceNode->GetBoundingBox(box, 0);
        TTransform placement;
        fReferenceNode->GetGlobalTransform(placement);
        state.SetWorkingBox(box, placement);
    }
    if (TPlanesView* planes = GetPlanesView()) state.SetPlanes(planes->GetFlags());
    // The block is written in one go after all parts are gathered, under the key kViewStateKey.
    state.WriteBlock(stream, kViewStateKey);
}

void PersModule::ReadViewState(TStream& stream) {
    TViewState state;
    state.ReadKeyAndBlock(stream);
    EVView* view = GetView();
    TCameraNode* current = GetCurrentCamera();
    // The current camera's scene is preferred, and the module's own scene serves when there is no
    // camera.
    TScene* scene = current ? current->GetScene() : GetScene();
    // A state without a camera name, or with a position of -1, leaves the current camera alone;
    // the other parts are still restored.
    if (state.GetCameraName().GetByteLength() > 0 && state.GetCameraPosition() != -1 && scene) {
        auto* camera = dynamic_cast<TCameraNode*>(scene->FindCameraByName(state.GetCameraName()));
        ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;
        // When the scene has no camera of that name, the partner is asked for a new one. Without a
        // partner the camera part ends here with nothing switched.
        if (!camera && partner) {
            camera = dynamic_cast<TCameraNode*>(reinterpret_cast<TSceneNode*>(
                partner->HandleMessage('CaCr', reinterpret_cast<intptr_t>(scene))));
            // The new camera gets its name and its standard placement before it goes back to the
            // partner with 'CaIn'. The message carries the address of a TSceneNode, hence the
            // upcast before the pointer becomes an integer: the two addresses need not be equal.
            if (camera) {
                camera->SetName(state.GetCameraName());
                camera->SetStandardView(0, {0, 0, 0}, kMadeCameraDistance);
                partner->HandleMessage('CaIn', reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(camera)));
            }
        }
        // The switch is sent only for a camera other than the current one, and it comes before the
        // standard view is set below.
        if (camera && camera != current) HandleMessage('CaSw', reinterpret_cast<intptr_t>(camera));
        // Keys are recorded for the placement only at time 0.
        if (camera && camera->GetBoundView() == -1)
            SwitchToStandardViewRecording(camera, state.GetCameraPosition(), EViewSwitch::kNotInteractive,
                                          scene->GetTime() == 0);
    }
    // A value of -1 stands for no stored planes. Otherwise the planes view is set first, because
    // both commands read their new state from it.
    if (state.GetPlanes() != -1) {
        if (TPlanesView* planes = GetPlanesView()) planes->SetFlags(state.GetPlanes(), true);
        DoCommand(kPlaneShownCommand);
        DoCommand(kCurrentPlaneCommand);
    }
    // This follows the planes on purpose: the plane command can change the render mode through
    // FollowPreviewWithRenderMode, and the stored mode must have the last word.
    if (view && state.GetShownLevels() != -1) view->SetRenderMode(state.GetShownLevels(), false);
    if (view && state.GetZoom() != -1) view->SetZoomLevel(int16_t(state.GetZoom()));
    BBox3 box;
    TTransform placement;
    if (fReferenceNode && state.GetWorkingBox(box, placement)) {
        // Box and placement are both set before RelayWorkingBox, so that what is passed on is the
        // complete new state.
        fReferenceNode->SetBox(box);
        fReferenceNode->SetTransform(placement);
        RelayWorkingBox();
    }
    // The view is centred after the zoom is restored. An empty or inverted rectangle is ignored.
    // One with top 100, left 50, bottom 300 and right 250 gives the point (200, 150), the vertical
    // coordinate first.
    const Rect32& visible = state.GetVisibleRect();
    if (view && visible.bottom > visible.top && visible.right > visible.left)
        view->CenterOnPoint({(visible.top + visible.bottom) / 2, (visible.left + visible.right) / 2}, false);
}

void PersModule::SwitchToStandardViewRecording(TCameraNode* camera, int32_t n, EViewSwitch how, bool record) {
    TScene* scene = camera ? camera->GetScene() : GetScene();
    TTimeManager* manager = scene ? scene->GetTimeManager() : nullptr;
    // Without a time manager there is no mode to set, so the switch is made directly and the
    // record argument has no effect.
    if (!manager) {
        SwitchToStandardView(camera, n, how);
        return;
    }
    // SetMode returns the former mode, which the destructor puts back when the function is left,
    // also by an exception. The initializer sets the new mode, so the object has to exist before
    // SwitchToStandardView is called.
    struct TModeRestore {
        TTimeManager& manager;
        bool previous;
        ~TModeRestore() { manager.SetMode(previous); }
    } restore{*manager, manager->SetMode(record)};
    SwitchToStandardView(camera, n, how);
}

void PersModule::FrameBoxes(int32_t command) {
    EVView* view = GetView();
    // The shown root is needed as well as the view, since all points are collected in its frame.
    if (!view || !fShownRoot) return;
    TTransform rootPlacement;
    fShownRoot->GetGlobalTransform(rootPlacement);
    BBox3 all;
    bool any = false;
    // A node's box in the shown root's frame.
    auto add = [&](TSceneNode* node) {
        BBox3 box;
        node->GetBoundingBox(box, 0);
        // A maximum below the minimum marks an empty box. Its corners would otherwise widen the
        // result with meaningless points.
        if (box.maximum.x < box.minimum.x) return;
        TTransform placement;
        node->GetGlobalTransform(placement);
        // All eight corners are taken through the node's global placement and back into the root's
        // frame. Two opposite corners would not do: once a box is turned against the root, its
        // extremes can lie at any corner.
        for (int c = 0; c < 8; ++c) {
            const Vector3 p = rootPlacement.InverseTransformPoint(placement.TransformPoint(box.GetCorner(c)));
            // The first point starts the box, so the contents the box was constructed with do not
            // enter the result. Every later point only widens it.
            if (!any) all.Set(p, p);
            all.Include(BBox3{p, p});
            any = true;
        }
    };
    if (command == kFrameSelectionCommand) {
        if (!fSelection) return;
        // The selection counts from 1 to Count(), unlike the zero-based arrays of this module.
        for (int32_t i = 1; i <= fSelection->Count(); ++i) add(fSelection->At(i));
    } else if (command == kFrameAllCommand) {
        TTreeIterator walk(fShownRoot);
        for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
            auto* node = static_cast<TSceneNode*>(item);
            // The root itself is left out. Nodes that are not closed units add no box of their
            // own, but the walk goes on to the items after them.
            if (node != fShownRoot && node->IsClosedUnit()) add(node);
        }
    } else if (fReferenceNode) {
        add(fReferenceNode);
    }
    // If no node gave a usable box, the view keeps its present zoom and position.
    if (any) view->ZoomToBox(all);
}

// Menus -------------------------------------------------------------------------------------------

void PersModule::SetupMenus() {
    // The base class goes first, so that the settings made below can override its own.
    PaintViewModule::SetupMenus();
    // Before the tools below, which this window enables whatever the partner says.
    SetupPartnerCommands();
    // Catalogue entries are counted from 1, so the first entry's tool is kFirstCreationTool + 1.
    if (ObjectCatalog* catalog = GetObjectCatalog())
        for (int32_t i = 1; i <= catalog->CountEntries(); ++i)
            EnableTool(int16_t(kFirstCreationTool + i), true);
    EnableTool(kPersTool9432, true);
    EnableTool(kPersTool9433, true);
    for (const int32_t command : {9473, 9474, 9475, 38}) EnableCommand(command, true);
    for (const int32_t command : {5322, 5323, 5324, 5325}) EnableCommand(command, false);

    // The standard views, the last view and the saved camera positions.
    TCameraNode* camera = GetView() ? GetView()->GetCamera() : nullptr;
    // Only a binding to this module is marked. A camera bound elsewhere is treated as having no
    // standard view here.
    const int32_t boundView =
        camera && camera->GetViewModule() == this ? camera->GetBoundView() : kNoStandardView;
    for (int32_t view = 0; view <= kBindCameraToViewLast - kBindCameraToViewFirst; ++view)
        EnableCheckCommand(kBindCameraToViewFirst + view, true, view == boundView);
    EnableCommand(kApplyCameraPositionCommand, IsSavedPositionValid());
    // The saved positions follow the menu's fixed items, so the loop starts just past those. Items
    // that have no command are skipped.
    if (KMenu* menu = FindMenuObject(kCameraPositionsMenu, nullptr))
        for (int16_t item = kCameraPositionsFixedItems + 1;
             item <= menu->CountMenuItems(kCameraPositionsMenu); ++item)
            if (int32_t command = 0; menu->MenuItemToCommand(kCameraPositionsMenu, item, command))
                menu->EnableCommand(command, true);

    // Render modes, the production frame and the collision option.
    EVView* view = GetView();
    // Without a view the mode is -1, which matches no row of the table, so every mode item is
    // enabled but none is checked.
    const int32_t mode = view ? view->GetRenderMode() : -1;
    struct TModeItem {
        int32_t command, mode;
        int16_t tool;
    };
    // Each row holds a command, its render mode and its tool; a tool of 0 means there is none.
    // Mode 0 has two commands, and both are checked together. The numbers of tools and commands
    // are separate: 9436 is the tool of mode 2 here and the command kGridCommand elsewhere.
    const TModeItem modes[] = {{9408, 0, 0},    {9412, 0, 0},    {9411, 1, 9435}, {9415, 2, 9436},
                               {9413, 3, 9437}, {9463, 4, 9440}, {9414, 5, 9438}};
    for (const TModeItem& item : modes) {
        EnableCheckCommand(item.command, true, item.mode == mode);
        if (item.tool) SetToolState(item.tool, true, item.mode == mode);
    }
    EnableCheckCommand(kProductionFrameCommand, true, GetProductionFrameShown());
    EnableCommand(kResetFilmOffsetCommand, GetProductionFrameShown());
    ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;
    // The time line counts as shown when the module sharing the selection is the one with that ID.
    // This gives the check mark of 5301 and decides whether 5302 is enabled here.
    const bool timeLine =
        partner && partner->GetModuleInfo() && partner->GetModuleInfo()->GetID() == kTimeLineModule;
    EnableCheckCommand(5301, true, timeLine);
    if (timeLine) EnableCommand(5302, true);
    const bool collision = view && view->GetCollisionOption();
    EnableCheckCommand(kCollisionCommand, true, collision);
    SetToolState(9442, true, collision);
    for (const int32_t command :
         {9429, 9532, 9436, 9432, 9448, 9447, 9323, 9442, 9441, 9455, 110, 5006, 9421})
        EnableCommand(command, true);
    EnableCommand(kCameraWindowCommand, true);
    EnableCommand(kFindWindowCommand, true);
    EnableCommand(kSceneWizardCommand, HasSceneWizard());
    SetupCameraMenu();
    TSceneNode* parent = fShownRoot ? fShownRoot->GetParentNode() : nullptr;
    // The command is also offered without a parent as long as the shown root is not the attached
    // object.
    EnableCommand(kShowParentCommand, parent || fShownRoot != fAttachedObject);
    EnableCommand(9456, parent != nullptr);

    SetupSelectionMenus();
}

void PersModule::SetupSelectionMenus() {
    // A missing selection counts as empty, which also keeps the dereferences below from being
    // reached.
    const int32_t count = fSelection ? fSelection->Count() : 0;
    // The working box alone: the first selected node is the reference node.
    const bool boxOnly = count > 0 && fSelection->First() == fReferenceNode;
    if (!boxOnly) SetupSceneOpMenu(GetScene(), fSelection);
    if (count <= 1 && !boxOnly)
        if (KClipboardBehavior* clipboard = GetClipboardBehavior()) clipboard->EnablePaste('TREE', true);

    if (count > 0) {
        // The show levels and closed units of every node of every selected subtree.
        struct TLevelItem {
            int32_t level, command;
            bool seen;
        };
        // The flags add up over all selected subtrees, so several items can be checked at once:
        // nodes at levels 1 and 3 check both 9416 and 9418. A level not in the table checks
        // nothing.
        TLevelItem levels[] = {
            {-1, 9444, false}, {0, 9417, false}, {1, 9416, false}, {3, 9418, false}, {4, 9419, false}};
        bool closedUnit = false, openGroup = false;
        for (int32_t i = 1; i <= count; ++i) {
            TTreeIterator walk(fSelection->At(i));
            for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
                auto* node = static_cast<TSceneNode*>(item);
                for (TLevelItem& level : levels)
                    if (node->GetShown() == level.level) level.seen = true;
                (node->IsClosedUnit() ? closedUnit : openGroup) = true;
            }
        }
        for (const TLevelItem& level : levels) EnableCheckCommand(level.command, true, level.seen);
        TSceneNode* first = fSelection->First();
        const bool lightOrCamera = dynamic_cast<TLightNode*>(first) || dynamic_cast<TCameraNode*>(first);
        // Commands 144 and 145 are withheld only when a light or camera is the sole selection.
        // With more nodes they are offered even if the first is one of these.
        if (count == 1 && lightOrCamera) {
            EnableCommand(144, false);
            EnableCommand(145, false);
        } else {
            EnableCheckCommand(144, true, closedUnit);
            EnableCheckCommand(145, true, openGroup);
        }
        // The value is tested as bits: 1 opens commands 9422 and 9423, and either of the bits 2
        // and 4 opens the conditions for 140 and 141. A value of 5 would meet both tests.
        const uint8_t look = GetUIDefaults().nativeLook;
        if (look & 1) {
            EnableCommand(9422, true);
            EnableCommand(9423, true);
        }
        TSceneNode* commonParent = nullptr;
        // Only the yes or no answer is used below; the parent it fills in is not.
        const bool common = fSelection->GetCommonParent(commonParent);
        if (look & 6) {
            if ((count == 1 || common) && !boxOnly) EnableCommand(140, true);
            if (fSelection->ContainsGroup()) EnableCommand(141, true);
        }
        if (count == 1 && fSelection->ContainsGroup() && !boxOnly) {
            SetToolState(kShowParentTool, true, true);
            EnableCommand(142, true);
        } else if (common) {
            // The return also skips SetupSingleSelectionMenus, so nothing from there is enabled on
            // this path.
            if (boxOnly) {
                // The working box takes nothing more.
                EnableCommand(9439, true);
                return;
            }
            SetToolState(kShowParentTool, true, false);
            EnableCommand(142, true);
        }
        if (!boxOnly) {
            EnableCommand(kClearCommand, true);
            // One visible node that is neither a light nor a camera is enough to offer the command
            // for the whole selection.
            bool pointable = false;
            for (int32_t i = 1; i <= count; ++i) {
                TSceneNode* node = fSelection->At(i);
                if (node->IsVisible() && !dynamic_cast<TLightNode*>(node) &&
                    !dynamic_cast<TCameraNode*>(node))
                    pointable = true;
            }
            EnableCommand(kPointAtCommand, pointable);
            for (const int32_t command : {9437, 9431, 9438, 9433}) EnableCommand(command, true);
            EnableCommand(9449, count == 1 && !first->GetLink());
        }
        EnableCommand(9439, true);
    }
    SetupSingleSelectionMenus(count, boxOnly);
}

void PersModule::SetupSingleSelectionMenus(int32_t count, bool boxOnly) {
    // From here on exactly one node is selected, so First() is that node.
    if (count != 1) return;
    TSceneNode* node = fSelection->First();
    EnableCommand(9499, true);
    if (!boxOnly) {
        EnableCommand(37, true);
        // An editor kind of 0 means the node cannot be entered, which disables both enter
        // commands. DoKeyEvent's Ctrl + Down does not consult this and asks only for a single
        // selected node.
        const bool editable = node->GetEditorKind() != 0;
        EnableCommand(kEnterCommand, editable);
        EnableCommand(kEnterAllCommand, editable);
        EnableCommand(9369, true);
        EnableCommand(9459, dynamic_cast<TPrimitiveInstance*>(node) != nullptr);
        // The four commands here are not enabled for the node the window is showing as its root.
        if (node != fShownRoot)
            for (const int32_t command : {103, 104, 1060, 9304}) EnableCommand(command, true);
    }
    EnableCommand(9454, dynamic_cast<TLightNode*>(node) != nullptr);
    if (!boxOnly) {
        EnableCommand(kTurnWorkingBoxCommand, true);
        EnableCommand(kFitWorkingBoxCommand, true);
    }
    // This stands outside the test for the working box, so its properties can be opened as well.
    EnableCommand(kPropertiesCommand, true);
    if (!boxOnly) {
        const bool path = node->IsMotionPathShown();
        EnableCheckCommand(9445, true, path);
        EnableCheckCommand(5350, true, path);
        SetToolState(kMotionPathTool, true, path);
    }
}

// Keys --------------------------------------------------------------------------------------------

bool PersModule::DoKeyEvent(KEvent* event) {
    // A missing event goes straight to the base class, as everything below reads from it.
    if (!event) return PaintViewModule::DoKeyEvent(event);
    const uint16_t key = event->fCharacter;
    const bool ctrl = event->IsCtrlKeyDown();
    const int16_t tool = GetCurrentTool();
    const int32_t selected = fSelection ? fSelection->Count() : 0;

    if (key == 8 || key == 127) {
        // The working box alone cannot be deleted: the key is taken and nothing happens.
        if (!fSelection || fSelection->First() != fReferenceNode) DoCommand(kClearCommand);
        return true;
    }
    // The comma drops the command's result: the key counts as taken even if nobody handled the
    // command.
    if (key == 13) return DoCommand(kShowParentCommand), true;
    if (ctrl) {
        // The digit is taken even when there is no current camera to bind, so it does not go on to
        // the handling below.
        if (const int32_t view = StandardViewOfDigit(key); view >= 0) {
            if (TCameraNode* camera = GetCurrentCamera())
                PostToHandler(new TBindCameraToViewCommand(*this, camera, view, 0));
            return true;
        }
    }
    if (tool == kKeyArrowTool && ctrl && key == kUpArrow) return DoCommand(kShowParentCommand), true;
    // The command needs one node to enter. With none or several selected, Ctrl + Down fails this
    // test and reaches the nudge below, which takes it if anything is selected.
    if (tool == kKeyArrowTool && ctrl && key == kDownArrow && selected == 1)
        return DoCommand(event->IsAltKeyDown() ? kEnterAllCommand : kEnterCommand), true;
    if (tool == kKeyArrowTool && selected > 0 && key >= kLeftArrow && key <= kDownArrow) {
        TPersPrefs prefs;
        if (!ReadPrefs(prefs)) Failure(-5, 0);
        // With a grid spacing of 2, an arrow moves the selection by 2, and by 10 with Shift.
        const float step = prefs.gridSpacing * (event->IsShiftKeyDown() ? 5 : 1);
        const bool alt = event->IsAltKeyDown();
        Vector3 move;
        // Left moves towards positive x and right towards negative x. Up and down move along y, or
        // along z while Alt is held; Alt does not change the horizontal arrows.
        switch (key) {
        case kLeftArrow:
            move = {step, 0, 0};
            break;
        case kRightArrow:
            move = {-step, 0, 0};
            break;
        case kUpArrow:
            move = alt ? Vector3{0, 0, step} : Vector3{0, -step, 0};
            break;
        default:
            move = alt ? Vector3{0, 0, -step} : Vector3{0, step, 0};
            break;
        }
        PostToHandler(new TMoveCommand(fSelection, *this, kKeyMoveCommand, move));
        return true;
    }
    // The test for 0 is needed because strchr also finds the string's terminator, so a key without
    // a character would count as a digit. Ctrl is excluded because Ctrl + digit binds a view. The
    // digits 0, 5, 7 and 9 go to the base class.
    if (!ctrl && std::strchr("123468", key) && key != 0) {
        PostToHandler(new TCameraKeyRotateCommand(GetView(), *this, char(key), kKeyRotateStepDegrees));
        return true;
    }
    return PaintViewModule::DoKeyEvent(event);
}
