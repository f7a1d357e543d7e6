// scene_window/CameraWindow.cpp - the camera window: its lazy update, its popups and dialogs, its
// workspace state, and the class entries of the window's views.
#include "scene_window/CameraWindow.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "controls/KButton.h"
#include "controls/KPlatformControl.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "controls/Toolbars.h"
#include "extension_views/TComponentView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KModalDialog.h"
#include "framework/KViewServer.h"
#include "rendering/TRenderSession.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_window/TCPTextListView.h"
#include "scene_window/TCameraCoChView.h"
#include "scene_window/TCameraPlacementCommand.h"
#include "scene_window/TCameraToolView.h"
#include "scene_window/TExpanderStateBlock.h"

#include <memory>

namespace {

TRegisteredClass<CameraWindow> gCameraWindowClass("CameraWindow");

/// The program-wide update-pending flag.
uint8_t gUpdatePending = 0;

/// Subviews.
constexpr OSType kCameraPopupId = 'CaNa', kCameraTitleId = 'CaNT', kPositionsPopupId = 'Pos ',
                 kLensChooserId = 'COCH', kToolBarId = 'catl', kGroupId = 'GRAY', kExpanderId = 'Expd',
                 kStepsButtonId = 'INC ', kExpandedPartId = 'ExpG';
/// Items of the dialogs.
constexpr OSType kOkItem = 'ok  ', kMoveStepId = 'X   ', kAngleStepId = 'phy ', kNameId = 'NAME',
                 kPlacementOnlyId = 'SPAO', kLensOnlyId = 'STAP', kListId = 'LIST';
/// Notices the update skips: one node's change about another node, and 52 and 53.
constexpr int32_t kNodeNotice = int32_t(0x80000010u);
/// The module family whose tools the camera tool bar holds.
constexpr OSType kPerspectiveFamily = 'pers';
/// The first standard-view message; 'SndC' + h is standard view h.
constexpr OSType kFirstStandardView = 'SndC';
/// The family of the lens chooser.
constexpr OSType kCameraComponentFamily = 'came';
/// The standard view of an unbound camera.
constexpr int32_t kFreeView = 7;

// A null source, or one that is not an event handler, gives kBlankId, so the caller can compare
// the result with an id without a test of its own.
OSType CameraWindowSourceId(KObject* source) {
    OSType id = kBlankId;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

ModuleBase* CurrentCameraModule() {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    return selection ? selection->GetViewModule() : nullptr;
}

// The module answers 'GetC' with its camera as an integer. An answer of 0 turns into a null
// pointer here, so callers test for null and need no second check of the module.
TCameraNode* ModuleCamera(ModuleBase* module) {
    return module ? reinterpret_cast<TCameraNode*>(module->HandleMessage('GetC', 0)) : nullptr;
}

TTransform CameraGlobalOf(TSceneNode& node) {
    TTransform placement;
    node.GetGlobalTransform(placement);
    return placement;
}

// SetDimmed is called only on a change of state, so repeated updates do not redraw controls that
// are right already. A null view is ignored.
void DimView(KView* view, bool dimmed) {
    if (view && view->IsDimmed() != dimmed) view->SetDimmed(dimmed, true, true);
}

bool IsDialogItemOn(const KModalDialog& dialog, OSType id) {
    auto* control = dialog.Find<KPlatformControl>(id);
    return control && control->GetValue() != 0;
}

// The hook takes a plain window. The cast lets a null window or one of another class pass without
// effect.
void NotifyCameraWindow(KWindow* window, TScene* sender, int32_t code, intptr_t data) {
    if (auto* camera = dynamic_cast<CameraWindow*>(window)) camera->NotifyChange(sender, code, data);
}

} // namespace

// Entries -----------------------------------------------------------------------------------------

int32_t RegisterCameraWindowClasses() {
    // The present hooks are read, one is replaced and the set is written back, so that hooks
    // installed by others are kept.
    TFloatingWindowHooks hooks = GetFloatingWindowHooks();
    hooks.notifyCameraWindow = &NotifyCameraWindow;
    SetFloatingWindowHooks(hooks);
    RegisterCPTextListViewClass();
    // The value returned is the position of the window's own class, not of the two views
    // registered around it.
    const int32_t position = RegisterClassCreator(&gCameraWindowClass);
    RegisterCameraCoChViewClass();
    return position;
}

CameraWindow* GetCameraWindow() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? dynamic_cast<CameraWindow*>(manager->GetCameraWindow()) : nullptr;
}

// The update command ------------------------------------------------------------------------------

TCameraWindowUpdateCommand::TCameraWindowUpdateCommand(CameraWindow& window, TScene* sender, int32_t code,
                                                       intptr_t data)
    : KCommand(0, nullptr, false, false, nullptr), fWindow(&window), fSender(sender), fCode(code),
      fData(data) {
    // The window may be destroyed while the command waits. The weak reference is tied to the
    // address of fWindow, so the destructor must take it off again while fWindow is still set;
    // otherwise the window would keep a pointer into a deleted command.
    window.AddWeakReference(&fWindow);
}

TCameraWindowUpdateCommand::~TCameraWindowUpdateCommand() {
    if (fWindow) fWindow->RemoveWeakReference(&fWindow);
}

void TCameraWindowUpdateCommand::DoIt() {
    if (auto* window = dynamic_cast<CameraWindow*>(fWindow)) window->Update(fSender, fCode, fData);
}

// The window --------------------------------------------------------------------------------------

CameraWindow::~CameraWindow() {
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
}

bool CameraWindow::IsUpdatePending() {
    return gUpdatePending != 0;
}

void CameraWindow::NotifyChange(TScene* sender, int32_t code, intptr_t data) {
    // The flag is set before the command is posted, so that the command finds work to do. Without
    // an application no command goes out, and the flag stays set for a later one.
    gUpdatePending = 1;
    if (KApplication* application = GetApplication())
        application->PostEvent(new TCameraWindowUpdateCommand(*this, sender, code, data));
}

// Three notices in a row post three commands. If the first completes the update it clears the
// flag, and the other two return at once. If the first is skipped by the filter in step 4, the
// flag is still set and the second is tried with its own code and data.
void CameraWindow::Update(TScene*, int32_t code, intptr_t data) {
    // 1. Only the first of a burst does the work.
    if (!gUpdatePending) return;
    KView* group = FindSubView(kGroupId);
    // 2. Nothing selected: nothing to work on.
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    if (!selection) {
        DimView(group, true);
        // With no selection there is nothing left to bring up to date, so the commands still
        // waiting can be dropped. The next notice sets the flag again.
        gUpdatePending = 0;
        return;
    }
    // 3. The module and its camera.
    ModuleBase* module = selection->GetViewModule();
    TCameraNode* camera = ModuleCamera(module);
    // 4. Notices that do not concern the window, and playback, leave the flag set.
    if ((code == kNodeNotice && data != reinterpret_cast<intptr_t>(camera)) || code == 52 || code == 53 ||
        (code == 0 && data != 0) || (camera && IsScenePlaying(camera, false)))
        return;
    // 5. Without a module or a camera the controls are dimmed.
    if (!module || !camera) {
        // Unlike the case without a selection, the flag stays set here, so a command still waiting
        // looks for the module and camera again.
        DimView(group, true);
        return;
    }
    // 6.
    DimView(group, false);
    // 7. The camera tools are the perspective module's.
    if (module->GetComponentID() != kPerspectiveFamily) {
        // The tool is deselected before the bar is dimmed, so that no camera tool stays chosen for
        // a module of another family.
        SetTool(0, false);
        DimView(fToolBar, true);
    } else {
        DimView(fToolBar, false);
    }
    // 8. The scene's cameras.
    TScene* scene = camera->GetScene();
    // Item i of the popup is camera i of the scene. DoEvent passes the item number straight to
    // GetCamera, so no other item may be put in between and the order must stay that of the scene.
    fCameraPopup->RemoveAllItems(false);
    // Item 1 is the fallback when the module's camera is not among the scene's cameras.
    int32_t current = 1;
    for (int32_t i = 1; scene && i <= scene->GetCameraCount(); ++i) {
        TString255 name;
        scene->GetCamera(i)->GetName(name);
        fCameraPopup->AppendItem(name, false);
        if (scene->GetCamera(i) == camera) current = i;
    }
    fCameraPopup->RebuildPeer();
    fCameraPopup->SetCurrentItem(current, true);
    // 9.
    DimView(fCameraTitle, module->HandleMessage('CaS?', 0) == 0);
    // 10. The lens.
    UpdateLensChooser(*camera);
    // 11. The saved positions and the lights.
    if (scene) UpdatePositions(*scene);
    // 12. The camera's standard view.
    const bool bound = camera->GetViewModule() == module;
    // Standard views count from 0 and popup items from 1: a camera bound to view 2 of this module
    // shows item 3. A camera that is not bound to this module shows kFreeCameraItem, item 8, which
    // is also what view 7 gives.
    if (module != fLastModule || fPositionsPopup->GetCurrentItem() != camera->GetBoundView() + 1)
        fPositionsPopup->SetCurrentItem(bound ? camera->GetBoundView() + 1 : kFreeCameraItem, true);
    // 13.
    fLastModule = module;
    // Cleared last, so that a failure on the way leaves the window marked as out of date.
    gUpdatePending = 0;
}

// There are three cases. A chooser that shows no component yet is filled with the whole family;
// one that was filled for another camera selects that camera's component; one that already stands
// on this camera just has its controls read the parameters again.
void CameraWindow::UpdateLensChooser(TCameraNode& camera) {
    TCameraCoChView& chooser = *fLensChooser;
    TCameraComponent* component = camera.GetCameraComponent();
    // Runs a selection with the chooser marked busy. The callers test IsBusy first, so a selection
    // that leads back here does not start a second one.
    auto select = [&](auto&& run) {
        // The busy byte is cleared before a failure goes on.
        chooser.SetBusy(true);
        try {
            run();
        } catch (...) {
            chooser.SetBusy(false);
            throw;
        }
        chooser.SetBusy(false);
    };
    if (!chooser.GetShownComponent()) {
        chooser.SetCamera(&camera, camera.GetNodeId());
        if (!chooser.IsBusy())
            select([&] { chooser.SetFamily(kCameraComponentFamily, 0, component, false); });
    } else if (component && camera.GetNodeId() != chooser.GetStamp()) {
        // The node id goes along with the camera, and the condition above compares it with the
        // chooser's stamp to tell whether the camera has changed.
        chooser.SetCamera(&camera, camera.GetNodeId());
        if (!chooser.IsBusy())
            select([&] {
                chooser.SelectID(component->GetComponentID(), component, TComponentChooserView::Release::No,
                                 TComponentChooserView::SelectItem::Yes);
            });
    } else if (auto* view = dynamic_cast<TComponentView*>(chooser.GetComponentView())) {
        // The component is the same but its values may have changed, so they are copied to the
        // controls and the view is drawn again without a new selection.
        view->ParamsToControls(false);
        chooser.InvalidateAll();
    }
}

// Keeps the fixed items and builds the rest anew: saved positions, a separator, lights. With 2
// positions and 1 light, items 12 and 13 are the positions, 14 is the separator and 15 the light.
// ChoosePosition computes its indexes from this layout, so the two must change together.
void CameraWindow::UpdatePositions(TScene& scene) {
    KPopupView& popup = *fPositionsPopup;
    while (popup.CountItems() > kFixedPositionItems) popup.DeleteItem(popup.CountItems(), false);
    for (int32_t i = 1; i <= scene.GetCameraPositionCount(); ++i)
        popup.AppendItem(scene.GetCameraPosition(i)->GetName(), false);
    popup.AppendItem(TString255("-"), false);
    for (int32_t i = 1; i <= scene.GetLightCount(); ++i) {
        TString255 name;
        scene.GetLight(i)->GetName(name);
        popup.AppendItem(name, false);
    }
    popup.RebuildPeer();
}

void CameraWindow::SetTool(int16_t tool, bool redraw) {
    if (!fToolBar) return;
    fToolBar->SetSelectedTool(tool, redraw);
    // The bar is asked what is selected now, instead of relying on the argument. With no tool
    // selected the remembered one is cleared too, so it cannot come back later.
    if (fToolBar->GetSelectedTool() == 0) fToolBar->SetRememberedTool(0);
}

void CameraWindow::SetShown(bool shown, bool redraw) {
    // Code 0 with data 0 passes the notice filter in Update, which skips code 0 with other data.
    // The update itself comes later, through the posted command. Hiding the window posts nothing.
    if (shown) NotifyChange(nullptr, 0, 0);
    ToggleFloatWindow::SetShown(shown, redraw);
}

bool CameraWindow::AllowsCommand(int32_t command) {
    if (ModuleBase* module = CurrentCameraModule()) {
        uint8_t busy = 0;
        // A reply other than 0 means that the module has filled in the byte. The byte then decides
        // for every command number alike, and the inherited answer is not asked for.
        if (module->HandleMessage('busy', reinterpret_cast<intptr_t>(&busy)) != 0) return busy == 0;
    }
    return KEventHandler::AllowsCommand(command);
}

void CameraWindow::DoPostCreate(KContentHandler* document) {
    // The subviews must exist before they are looked up. A missing one ends the creation with a
    // failure, which is why the other methods use the popups and the lens chooser without a null
    // test.
    ToggleFloatWindow::DoPostCreate(document);
    fCameraPopup = FindRequiredSubView<KPopupView>(*this, kCameraPopupId);
    fCameraTitle = FindRequiredSubView<KView>(*this, kCameraTitleId);
    fPositionsPopup = FindRequiredSubView<KPopupView>(*this, kPositionsPopupId);
    fLensChooser = FindRequiredSubView<TCameraCoChView>(*this, kLensChooserId);
    fToolBar = FindRequiredSubView<TCameraToolView>(*this, kToolBarId);
    fExpander = FindRequiredSubView<KPlatformControl>(*this, kExpanderId);
    // This has to follow the lookups, because DoEvent recognises the expander by comparing the
    // source with fExpander.
    ClickExpander();
    fAngleStep = 5.0f;
    fMoveStep = 0.5f;
}

bool CameraWindow::IsExpanded() {
    // fExpander is kept as a plain view, so the value needs a cast. Before DoPostCreate the
    // pointer is null and the window counts as collapsed.
    auto* expander = dynamic_cast<KPlatformControl*>(fExpander);
    return expander && expander->GetValue() != 0;
}

void CameraWindow::ClickExpander() {
    auto* expander = dynamic_cast<KControl*>(fExpander);
    if (expander) expander->HandleEvent(expander->GetMessage(), expander, nullptr);
}

void CameraWindow::LayoutExpanded() {
    // Collapsed, the window keeps its popups; the lens, the navigation and the tools go.
    KView* part = FindSubView(kExpandedPartId);
    // When the part already agrees with the expander nothing happens. This keeps repeated events
    // from adding or taking off the height twice.
    if (!part || part->IsShown() == IsExpanded()) return;
    const int32_t height = part->GetSize().v;
    part->SetShown(IsExpanded(), true);
    const Point32 size = GetSize();
    // Sizes are given vertical first. With a part 200 high, a collapsed window of 300 grows to 500
    // and goes back to 300 when the part is hidden; the width is kept.
    SetSize({size.v + (IsExpanded() ? height : -height), size.h}, true);
}

void CameraWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // There is no return here: the expander's event goes on to the window's own handling at the
    // end. The test for a null source matters because fExpander is null until DoPostCreate has set
    // it.
    if (source && source == fExpander) LayoutExpanded();
    if (eventNumber == kCameraPopupEvent && source && source == fCameraPopup) {
        ModuleBase* module = CurrentCameraModule();
        TCameraNode* camera = ModuleCamera(module);
        TScene* scene = camera ? camera->GetScene() : nullptr;
        if (!scene) return;
        TObjectNode* chosen = scene->GetCamera(fCameraPopup->GetCurrentItem());
        // Choosing the camera that is already in use sends nothing.
        if (chosen && chosen != camera) module->HandleMessage('CaSw', reinterpret_cast<intptr_t>(chosen));
        return;
    }
    if (eventNumber == kCameraPopupEvent && source && source == fPositionsPopup) {
        ModuleBase* module = CurrentCameraModule();
        ChoosePosition(module, ModuleCamera(module));
        return;
    }
    if (eventNumber == kCameraStepsEvent && CameraWindowSourceId(source) == kStepsButtonId &&
        CurrentCameraModule())
        RunStepsDialog();
    ToggleFloatWindow::DoEvent(eventNumber, source, data);
}

// Carries out the chosen item of the positions popup. Whatever the item does, the camera's global
// placement is compared before and after, and a difference is posted as one undoable command.
void CameraWindow::ChoosePosition(ModuleBase* module, TCameraNode* camera) {
    // 1.
    KView* group = FindSubView(kGroupId);
    if (!module || !camera) {
        DimView(group, true);
        return;
    }
    // 2.
    DimView(group, false);
    const TTransform before = CameraGlobalOf(*camera);
    // 3.
    const int32_t h = fPositionsPopup->GetCurrentItem() - 1;
    TScene* scene = camera->GetScene();
    const int32_t saved = scene ? scene->GetCameraPositionCount() : 0;
    // Afterwards the camera belongs to no module's standard view, so the next update shows the
    // free camera item. Used once the camera has taken a placement of its own.
    auto unbind = [&] {
        camera->BindToView(kFreeView, nullptr);
        camera->InvalidateSubtree();
    };
    if (h >= 0 && h <= 7) {
        // The message is the first one plus h: 0 gives 'SndC', 7 gives 'SndJ'. A camera already in
        // that view of this module is left alone.
        if (camera->GetBoundView() != h || camera->GetViewModule() != module)
            module->HandleMessage(kFirstStandardView + OSType(h), reinterpret_cast<intptr_t>(camera));
    } else if (h == kSavePositionItem - 1) {
        // The popup goes back to the free camera item before the dialog opens, so that a command
        // does not stay displayed as the current position.
        fPositionsPopup->SetCurrentItem(kFreeCameraItem, true);
        RunSaveDialog(*module, *camera);
    } else if (h == kDeletePositionsItem - 1) {
        fPositionsPopup->SetCurrentItem(kFreeCameraItem, true);
        RunDeleteDialog(*module, *camera);
    } else if (h >= kFixedPositionItems && h <= kFixedPositionItems - 1 + saved) {
        fPositionsPopup->SetCurrentItem(kFreeCameraItem, true);
        // Positions count from 1: the first one is item 12, so h is 11 and 11 - 10 gives 1.
        module->HandleMessage('Last', reinterpret_cast<intptr_t>(scene->GetCameraPosition(h - 10)));
        unbind();
    } else if (scene && h > kFixedPositionItems + saved) {
        fPositionsPopup->SetCurrentItem(kFreeCameraItem, true);
        // With 2 saved positions the separator has h 13 and is excluded by the test above, since
        // 13 is not greater than 11 + 2. The first light has h 14, and 14 - 2 - 11 gives light 1.
        if (TObjectNode* light = scene->GetLight(h - saved - kFixedPositionItems)) {
            camera->SetGlobalTransform(CameraGlobalOf(*light), 0);
            unbind();
        }
    }
    // 4. An immediate placement is undoable.
    const TTransform after = CameraGlobalOf(*camera);
    // Equal placements, as after a cancelled dialog or the separator, post no command and so leave
    // no empty step to undo.
    if (!after.IsEqual(before))
        if (KCommandHandler* handler = module->GetCommandHandler())
            handler->PostCommand(new TCameraPlacementCommand(*camera, *module, after, before));
}

// The inner block ends the dialog's life before the window is notified and the module gets 'RBCP'.
// Both happen after a cancel as well.
void CameraWindow::RunSaveDialog(ModuleBase& module, TCameraNode& camera) {
    {
        KModalDialog dialog(kSaveCameraPositionView);
        TString255 name;
        camera.GetName(name);
        if (auto* field = dialog.Find<KStaticText>(kNameId)) field->SetText(name, false);
        if (dialog.Pose() == kOkItem) {
            auto position = std::make_unique<TCameraPosition>();
            TString255 typed;
            if (auto* field = dialog.Find<KStaticText>(kNameId)) field->GetText(typed);
            position->SetName(typed);
            // With neither item on, the position stores both placement and lens. If both are on,
            // placement only wins, because the lens item is then not looked at.
            const bool placement = IsDialogItemOn(dialog, kPlacementOnlyId);
            const bool lens = !placement && IsDialogItemOn(dialog, kLensOnlyId);
            if (!lens) position->SetTransform(CameraGlobalOf(camera));
            if (!placement)
                if (TCameraComponent* component = camera.GetCameraComponent()) {
                    // The position gets a copy of the component, so later changes to the camera's
                    // lens do not alter what was saved.
                    TPluginDataComponent* clone = component->CloneWithMode(0);
                    position->SetCamera(clone);
                    clone->Release();
                }
            // Ownership passes to the scene only when there is one; otherwise the unique pointer
            // deletes the new position.
            if (TScene* scene = camera.GetScene()) scene->AddCameraPosition(position.release());
        }
    }
    NotifyChange(nullptr, 0, 0);
    module.HandleMessage('RBCP', 0);
}

void CameraWindow::RunDeleteDialog(ModuleBase& module, TCameraNode& camera) {
    {
        KModalDialog dialog(kDeleteCameraPositionsView);
        TScene* scene = camera.GetScene();
        auto* list = dialog.Find<TCPTextListView>(kListId);
        if (list) {
            list->SetScene(scene);
            // Rows the list already has are removed first, so that row n stands for saved position
            // n when the selection is read back.
            if (list->GetRowCount() > 0) list->RemoveRows(1, list->GetRowCount());
            if (scene && scene->GetCameraPositionCount() > 0)
                list->AppendListRows(int16_t(scene->GetCameraPositionCount()));
        }
        if (dialog.Pose() == kOkItem && list && scene) {
            // From the last row up, so that the numbers of the rows left stay valid.
            for (int16_t row = list->GetRowCount(); row >= 1; --row)
                if (list->IsRowSelected(row) && row <= scene->GetCameraPositionCount())
                    scene->DeleteCameraPosition(row);
        }
    }
    NotifyChange(nullptr, 0, 0);
    module.HandleMessage('RBCP', 0);
}

void CameraWindow::RunStepsDialog() {
    KModalDialog dialog(kCameraStepsView);
    auto* move = dialog.Find<TFixedNumberText>(kMoveStepId);
    auto* angle = dialog.Find<TFixedNumberText>(kAngleStepId);
    if (move) move->SetValue(fMoveStep, false);
    if (angle) angle->SetValue(fAngleStep, false);
    // Leaving the dialog by anything but OK returns before the fields are read, so both steps keep
    // their values. A field missing from the dialog leaves its own step as it was.
    if (dialog.Pose() != kOkItem) return;
    if (move) fMoveStep = move->GetValue();
    if (angle) fAngleStep = angle->GetValue();
}

void CameraWindow::WriteWindowData(TStream& stream) {
    TExpanderStateBlock state(IsExpanded());
    state.WriteBlock(stream, TExpanderStateBlock::kBlockKey);
}

void CameraWindow::ReadWindowData(TStream& stream) {
    // The block starts with the present state, and the expander is made to act only when the state
    // after reading differs from it.
    TExpanderStateBlock state(IsExpanded());
    state.ReadKeyAndBlock(stream);
    if (state.IsExpanded() != IsExpanded()) ClickExpander();
}
