// scene_view/ViewModule.cpp - the view module base.
#include "scene_view/ViewModule.h"

#include "app/TDocumentManager.h"
#include "controls/KScrollView.h"
#include "controls/TStatusView.h"
#include "controls/Toolbars.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "rendering/TRenderSession.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ZoomLevels.h"

namespace {

/// The menu of the interactive presets; item n is preset n.
constexpr int16_t kPresetMenu = 93;

// Commands.
constexpr int32_t kZoomInCommand = 6711;
constexpr int32_t kZoomOutCommand = 9712;
constexpr int32_t kActualSizeCommand = 9472;
constexpr int32_t kPreviewFlagCommand = 9462;
constexpr int32_t kModuleCommand = 9428;
constexpr int32_t kModuleTextCommand = 9429;
constexpr int16_t kModuleTextList = 9453;
constexpr int16_t kPreviewFlagTool = 9439;

/// The render mode each mode command sets.
struct TModeCommand {
    int32_t command;
    int32_t mode;
};
// The command numbers do not follow the modes: 9412 sets mode 0 but 9411 mode 1, and 9463 sets
// mode 4. DoCommand therefore searches this table instead of computing the mode.
constexpr TModeCommand kModeCommands[] = {{9412, 0}, {9411, 1}, {9415, 2}, {9413, 3}, {9463, 4}, {9414, 5}};

/// The shortest a 3D window may be, and its narrowest with bit 0 of the look flags.
constexpr int16_t kMinimumHeight = 100;
constexpr int16_t kMinimumWidth = 100;
constexpr int16_t kMinimumLookWidth = 315;

/// Failures activation handles its own way.
constexpr int16_t kPassedOnFailure = 1638;
constexpr int16_t kOutOfMemory = -108;
constexpr int16_t kOutOfMemoryStatus = 5;
constexpr int16_t kFailedStatus = 6;

constexpr OSType kHierarchyFamily = 'hier';

/// The preview flag remembered for `mode` (3, 4 or 5); null for the other modes.
int16_t* RememberedPreviewFlag(int32_t mode) {
    TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    switch (mode) {
    case 3:
        return &prefs.previewFlagMode3;
    case 4:
        return &prefs.previewFlagMode4;
    case 5:
        return &prefs.previewFlagMode5;
    default:
        return nullptr;
    }
}

/// Whether the view can zoom in no further, as the zoom-in command sees it.
bool AtZoomInLimit(const EVView& view) {
    return view.GetScale() >= kZoomToolLimit || view.GetPageWidth() / 2 >= kZoomToolLimit / 2 ||
           view.GetPageHeight() / 2 >= kZoomToolLimit / 2;
}

/// Whether the view can shrink no further, as the zoom-out command sees it.
bool AtZoomOutLimit(const EVView& view) {
    constexpr float kSmallestScale = 1.0f / 256.0f;
    constexpr float kSmallestHalfPage = 16.0f;
    // One of the three tests is enough: a page 32 wide halves to 16 and is at the limit even while
    // the scale is still above 1/256.
    return view.GetScale() <= kSmallestScale || view.GetPageWidth() / 2 <= kSmallestHalfPage ||
           view.GetPageHeight() / 2 <= kSmallestHalfPage;
}

/// Shows or hides one status-line button, widening or narrowing the bottom-left view and the
/// scroller's reserved bottom-left width by the button's width.
void ShowStatusButton(KView* button, bool shown, KScrollView* scroller, Point32& bottomLeftSize) {
    // A button already in the wanted state must not shift anything: AttachObject can run again for
    // another object, and a second shift would widen the line twice.
    if (!button || button->IsShown() == shown) return;
    const int32_t width = button->GetSize().h;
    const int32_t shift = shown ? width : -width;
    button->SetEnabled(shown, false);
    button->SetShown(shown, false);
    // Showing a hidden button 20 wide adds 20 here and 20 to the scroller's left inset; hiding it
    // takes the same 20 off both, so the two stay in step.
    bottomLeftSize.h += shift;
    if (scroller) {
        Rect32 insets = scroller->GetBarInsets();
        insets.left += shift;
        scroller->SetBarInsets(insets);
    }
}

} // namespace

ViewModule::~ViewModule() {
    // A view whose tree a window deleted is gone: the pane answers null for it then.
    if (fPane) SetView(fPane->GetView());
    if (GetView()) {
        // The redraw thread is stopped while the view still has its module; only then is the link
        // cut.
        GetView()->StopRedrawThread(true);
        GetView()->SetModule(nullptr);
    }
    // Takes the address of fView off the view's weak references. A view that outlives the module
    // would otherwise write null into freed memory when it is destroyed.
    SetView(nullptr);
    // NOTE: a pane whose tree is alive stays for the window's next module, which adopts it by its
    // root (`GetViewPane`, `SetViewPane`); `DestroyViewPane` frees it. One whose tree a window
    // deleted can be adopted by no one and goes here.
    if (fPane) {
        // Cleared whether or not the pane survives this call: a later SetViewPane on a surviving
        // pane would otherwise call ForgetPane on a destroyed module.
        fPane->SetHolder(nullptr);
        if (!fPane->GetRootView()) delete fPane;
    }
}

// Object and views ------------------------------------------------------------------------------

EVView* ViewModule::GetView() const {
    // The downcast holds because SetView, the one place that assigns a view to the field, takes an
    // EVView; the weak reference only clears it.
    return static_cast<EVView*>(fView);
}

void ViewModule::SetView(EVView* view) {
    if (view == fView) return;
    // The old view must drop the address before the field changes, or its destruction would later
    // clear the pointer to the new view.
    if (fView) fView->RemoveWeakReference(&fView);
    fView = view;
    if (fView) fView->AddWeakReference(&fView);
}

void ViewModule::AttachObject(TSceneNode* object) {
    if (!object) Failure(-5, 0);
    fAttachedObject = object;
    TScene* scene = object->GetScene();
    SetDocumentScene(scene ? scene->GetSettingsScene() : nullptr);

    const bool isObjectNode = object->GetKind() == kObjectNodeKind;
    auto* objectNode = isObjectNode ? static_cast<TObjectNode*>(object) : nullptr;
    const bool isInstance = objectNode && objectNode->GetSubtype() == kSceneInstanceSubtype;
    // Counts only for object nodes, since Restore needs one anyway. An object node without a
    // master is treated as one whose master does not have it set.
    bool hjmp = true;
    if (objectNode) hjmp = objectNode->GetMaster() && objectNode->GetMaster()->GetHjmp();
    // The call is virtual, so a derived module can answer the message; this class has no case for
    // it and passes it to the base.
    const bool dimrAnswered = HandleMessage('dimr', 0) != 0;

    const bool hasParent = object->Parent() != nullptr;
    const bool apply = hasParent;
    // An object without a parent gets neither button. An object node with a parent, a master
    // without the setting and a module that answers 'dimr' gets Apply but not Restore.
    const bool restore = hasParent && isObjectNode && !isInstance && (hjmp || !dimrAnswered);
    LayOutStatusButtons(apply, restore, true);

    if (GetView()) {
        GetView()->SetModule(this);
        // Invalidating the superview marks the view's own area too, and validating the view's
        // extent afterwards takes that part out again, so the surroundings are redrawn without it.
        // In the other order the validation would be lost.
        if (KView* super = GetView()->GetSuperView()) super->InvalidateAll();
        // Only a window with its native part has an update area to validate.
        if (GetView()->GetWindowPeer()) GetView()->ValidateViewRect(GetView()->GetExtent());
    }
}

void ViewModule::LayOutStatusButtons(bool apply, bool restore, bool redraw) {
    // Without a pane the buttons are looked for in the whole window.
    KView* root = fPane ? fPane->GetRootView() : static_cast<KView*>(GetWindow());
    if (!root) return;
    auto* scroller = dynamic_cast<KScrollView*>(root->FindSubView(kScrollerId));
    KView* bottomLeft = root->FindSubView(kBottomLeftViewId);
    // Passed by reference through both button calls, so the changes add up before the size is set
    // once below: showing buttons 20 and 30 wide widens the view by 50. Without a bottom-left view
    // the sum is dropped, but the scroller's inset still follows.
    Point32 size = bottomLeft ? bottomLeft->GetSize() : Point32{};
    ShowStatusButton(root->FindSubView(kApplyButtonId), apply, scroller, size);
    ShowStatusButton(root->FindSubView(kRestoreButtonId), restore, scroller, size);
    if (scroller) scroller->PositionScrollBars(redraw);
    if (!bottomLeft) return;
    bottomLeft->SetSize(size, false);
    if (redraw) bottomLeft->InvalidateAll();
}

void ViewModule::DetachFromWindow() {
    if (fPane) SetView(fPane->GetView());
    if (GetView()) GetView()->StopRedrawThread(true);
    ModuleBase::DetachFromWindow();
    // The pane may go on to the window's next module: the view must not call this one then.
    if (GetView() && GetView()->GetModule() == this) GetView()->SetModule(nullptr);
    SetView(nullptr);
}

void ViewModule::InstallViews(KView* clientView) {
    KWindow* window = clientView ? clientView->GetWindow() : nullptr;
    if (window) {
        Rect16 limits;
        window->GetPlacement(limits);
        const bool wide = (GetUIDefaults().nativeLook & 1) != 0;
        // The right and bottom just read are handed back unchanged, so only the minimum is
        // replaced.
        window->SetPlacement({wide ? kMinimumLookWidth : kMinimumWidth, kMinimumHeight},
                             {limits.right, limits.bottom});
    }
    if (GetView()) GetView()->SetScene(nullptr);
    if (!fPane || !clientView) return;

    KView* root = fPane->GetRootView();
    clientView->AddSubView(root);
    root->SetDocument(clientView->GetDocument());
    const Point32 size = clientView->GetSize();
    // A client view 400 high and 600 wide gives a root of 401 by 601.
    root->SetSize({size.v + 1, size.h + 1}, true);
    // RemoveViews sets this target back to null, and each activation sets it again from the view's
    // current port.
    if (GetView() && GetView()->GetDrawingPort())
        GetView()->GetDrawingPort()->SetTarget(GetView()->GetPort());
    // A client view without a window still gets the pane; only the window's layout and targets are
    // skipped.
    if (!window) return;
    // The status line's neighbours follow the program's status bar.
    LayOutWindowParts(*window, kRenderStatusViewId);
    window->SetTarget(GetView());
    if (window->IsActive())
        if (KApplication* application = GetApplication()) application->SetTarget(GetView());
}

void ViewModule::RemoveViews(KView* clientView) {
    KView* root = fPane ? fPane->GetRootView() : nullptr;
    if (root) root->InvalidateFocus();
    if (GetView() && GetView()->GetDrawingPort()) GetView()->GetDrawingPort()->SetTarget(nullptr);
    KApplication* application = GetApplication();
    // Only a target that is this view is cleared, so one that has already moved on to something
    // else stays.
    if (GetView() && application && application->GetTarget() == GetView()) application->SetTarget(nullptr);
    // The superview is compared first, so a root that already sits in another client view is not
    // pulled out of it.
    if (root && clientView && root->GetSuperView() == clientView) clientView->RemoveSubView(root);
}

// Menus, keys and commands ----------------------------------------------------------------------

void ViewModule::SetupMenus() {
    TDocumentManager* manager = GetDocumentManager();
    TString255 text;
    // The && binds tighter than the ?:, so a missing manager picks item 1.
    GetIndexedString(text, kModuleTextList, manager && manager->GetAfcaFlag() ? 2 : 1);
    SetCommandText(kModuleTextCommand, text);

    if (GetView()) {
        // A zoom-out level below 0 means there is no lower step, and a zoom-in level above
        // kHighestPowerZoomLevel no higher one. The key handler, ZoomIn and ZoomOut use the same
        // bounds, so a change here has to be made there too.
        EnableCommand(kZoomOutCommand, GetView()->GetZoomOutLevel() >= 0);
        EnableCommand(kZoomInCommand, GetView()->GetZoomInLevel() <= kHighestPowerZoomLevel);
        EnableCommand(kActualSizeCommand, true);

        const int32_t mode = GetView()->GetRenderMode();
        const int16_t chosen = GetInteractivePreviewPrefs().chosenPreset;
        for (int32_t item = 1; item <= CountInteractivePresets(); ++item)
            EnableCheckCommand(MenuItemToCommand(kPresetMenu, int16_t(item)), true,
                               item == chosen && mode == 4);

        const bool flagModes = mode >= 3 && mode <= 5;
        // In modes 0 to 2 the command and the tool are shown disabled and off, even though
        // DoCommand switches the view's flag on when it enters those modes.
        const bool flag = flagModes && GetView()->GetPreviewFlag();
        EnableCheckCommand(kPreviewFlagCommand, flagModes, flag);
        SetToolState(kPreviewFlagTool, flagModes, flag);
    }
    ModuleBase::SetupMenus();
}

bool ViewModule::DoKeyEvent(KEvent* event) {
    if (!event) return ModuleBase::DoKeyEvent(event);
    const uint16_t character = event->fCharacter;
    if (character == 3) {
        DoCommand(kModuleCommand);
        return true;
    }
    if (event->IsCtrlKeyDown() && GetView()) {
        switch (character) {
        case '=':
            // Applied directly, while '-' and '+' go through the virtual DoCommand, where a
            // derived module can step in.
            GetView()->ApplyZoomLevel(kDefaultZoomLevel);
            return true;
        case '-':
            if (GetView()->GetZoomOutLevel() >= 0) DoCommand(kZoomOutCommand);
            return true;
        case '+':
            if (GetView()->GetZoomInLevel() <= kHighestPowerZoomLevel) DoCommand(kZoomInCommand);
            return true;
        default:
            // Ctrl with any other character carries on to the cursor update and the base, like a
            // plain key.
            break;
        }
    }
    if (GetView()) GetView()->UpdateZoomCursor();
    return ModuleBase::DoKeyEvent(event);
}

bool ViewModule::DoCommand(int32_t command) {
    int16_t menu = 0;
    int16_t item = 0;
    // An item of a menu that holds it, else one decoded from the command's bits.
    const bool held = CommandToMenuItem(command, menu, item);
    // Tested before the check for a view, so the chosen preset is remembered even when there is no
    // view to show it.
    if ((held || IsMenuItemCommand(command)) && menu == kPresetMenu) {
        GetInteractivePreviewPrefs().chosenPreset = item;
        // Forced because picking another preset while the view is in mode 4 leaves the mode number
        // unchanged.
        if (GetView()) GetView()->SetRenderMode(4, true);
        return true;
    }
    if (!GetView()) return ModuleBase::DoCommand(command);

    for (const TModeCommand& mode : kModeCommands) {
        if (mode.command != command) continue;
        GetView()->SetRenderMode(mode.mode, false);
        const int16_t* remembered = RememberedPreviewFlag(mode.mode);
        // Command 9463 sets mode 4 and brings back the flag last stored for it; 9412 sets mode 0,
        // which has no stored flag, so the flag goes on.
        GetView()->SetPreviewFlag(remembered ? *remembered != 0 : true);
        return true;
    }
    switch (command) {
    case kZoomInCommand:
        ZoomIn();
        return true;
    case kZoomOutCommand:
        ZoomOut();
        return true;
    case kActualSizeCommand:
        GetView()->ApplyZoomLevel(kDefaultZoomLevel);
        return true;
    case kPreviewFlagCommand: {
        const bool flag = !GetView()->GetPreviewFlag();
        GetView()->SetPreviewFlag(flag);
        // Stored under the mode the view has now, from where the mode commands bring it back. In
        // modes 0 to 2 the flag changes on the view but is not remembered.
        if (int16_t* remembered = RememberedPreviewFlag(GetView()->GetRenderMode()))
            *remembered = flag ? 1 : 0;
        GetView()->InvalidateRender();
        return true;
    }
    default:
        return ModuleBase::DoCommand(command);
    }
}

void ViewModule::ZoomIn() {
    // Needs a view: DoCommand, the caller, has already returned to the base when there is none.
    const int16_t level = GetView()->GetZoomInLevel();
    // Tested again because the command can reach DoCommand without passing the key handler's test.
    if (level > kHighestPowerZoomLevel) return;
    GetView()->ApplyZoomLevel(level);
    // The qualified call reads KView's own cursor, whatever an override in EVView would answer.
    // The limit is tested after the new level is applied, so the cursor changes on the very step
    // that reaches it.
    if (GetView()->KView::GetCursorID() == kZoomInCursor && AtZoomInLimit(*GetView()))
        GetView()->SetCursor(kNoZoomCursor);
}

void ViewModule::ZoomOut() {
    const int16_t level = GetView()->GetZoomOutLevel();
    if (level < 0) return;
    GetView()->ApplyZoomLevel(level);
    // Only the zoom-out cursor is replaced; zooming out by command while another cursor is set
    // leaves that one alone.
    if (GetView()->KView::GetCursorID() == kZoomOutCursor && AtZoomOutLimit(*GetView()))
        GetView()->SetCursor(kNoZoomCursor);
}

// Activation ------------------------------------------------------------------------------------

bool ViewModule::Activate(bool active) {
    if (active) {
        if (GetView() && GetView()->GetDrawingPort())
            GetView()->GetDrawingPort()->SetTarget(GetView()->GetPort());
        if (TPlanesView* planes = fPane ? fPane->GetPlanesView() : nullptr)
            ShowPlanesViewInSharedWindow(*planes);
        if (TSelection* selection = GetSelection()) selection->SetEditingViewActive(true);
        OpenPartnerHierarchy();
    } else {
        RestoreDefaultPlanesView();
        // The flag is left with the pane because the pane can outlive this module and pass to the
        // window's next one.
        if (fPane) fPane->SetDisplayFlag(GetDisplayFlag());
    }
    return ModuleBase::Activate(active);
}

void ViewModule::OpenPartnerHierarchy() {
    // The cast is unchecked: the selection data must be null or point to a ModuleBase.
    auto* partner = static_cast<ModuleBase*>(GetSelectionData());
    TDocumentManager* manager = GetDocumentManager();
    // A partner that already shares this module's selection is in step, so nothing is opened.
    if (!partner || !partner->GetWindow() || !manager || partner->GetSelection() == GetSelection()) return;
    TFailureFrame frame;
    try {
        TModuleRequest request;
        request.window = partner->GetWindow();
        request.family = kHierarchyFamily;
        request.object = fAttachedObject;
        KWindow* window = manager->OpenModule(request);
        // The window's module now (the partner itself when it was a hierarchy module already).
        if (ModuleBase* opened = manager->FindModuleOfWindow(window)) opened->SetSelection(GetSelection());
        frame.Remove();
    } catch (const TFailure& failure) { // reported at most once per view, the status tells the rest
        // These failures go on as they came, leaving the render status untouched.
        if (failure.Number() == kPassedOnFailure || !GetView()) Failure(failure.Number(), failure.Message());
        // The status is set before the shown flag is tested, so it follows repeated failures too:
        // a first -108 sets 5 and is passed on, and a later failure with another number sets 6 and
        // ends quietly here.
        GetView()->SetRenderStatus(failure.Number() == kOutOfMemory ? kOutOfMemoryStatus : kFailedStatus);
        if (GetView()->GetFailureShown()) return;
        GetView()->SetFailureShown(true);
        Failure(failure.Number(), failure.Message());
    }
}

// Notices and messages --------------------------------------------------------------------------

void ViewModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    if (GetView()) GetView()->Notify(notice, data);
    ModuleBase::Notify(scene, notice, data);
}

intptr_t ViewModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'ClsW':
        OnWindowClosing();
        return 1;
    case 'CstS': {
        auto* size = reinterpret_cast<Point16*>(data);
        // Without a pane or a planes view a default Point16 is written, and the message still
        // counts as answered.
        if (size) *size = fPane && fPane->GetPlanesView() ? fPane->GetPlanesView()->GetSize16() : Point16{};
        return 1;
    }
    case 'GSTA': {
        // The base goes first so that its status can be compared with the view's, and the higher
        // one wins: 2 from the base and 5 from the view give 5, while 6 from the base stays 6.
        ModuleBase::HandleMessage(message, data);
        auto* status = reinterpret_cast<int16_t*>(data);
        if (status && GetView() && *status < GetView()->GetRenderStatus())
            *status = GetView()->GetRenderStatus();
        return 1;
    }
    case 'GetC':
        return GetView() ? reinterpret_cast<intptr_t>(GetView()->GetCamera()) : 0;
    case 'PrCh':
        if (GetView() && GetView()->GetRenderMode() == 4) GetView()->SetRenderMode(4, true);
        return ModuleBase::HandleMessage(message, data);
    case 'WKCa': {
        auto* camera = reinterpret_cast<TCameraNode*>(data);
        if (GetView() && GetView()->GetCamera() == camera) return 1;
        // The pane's history is asked only when the view itself does not use the camera; without a
        // pane the answer is 0.
        return fPane && fPane->GetHistory().UsesCamera(camera) ? 1 : 0;
    }
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

void ViewModule::OnWindowClosing() {
    KWindow* window = GetWindow();
    if (!window || window->IsMainWindow()) return;
    KCommandHandler* handler = GetCommandHandler();
    TModuleIterator it;
    it.Init(0);
    for (ModuleBase* module = it.First(); module; module = it.Next()) {
        if (module == this || module->GetCommandHandler() != handler) continue;
        if (module->GetWindow() && module->GetWindow()->IsMainWindow()) {
            DoCommand(kModuleCommand);
            // Leaving at the first match runs the command at most once, however many main windows
            // the document has, and the iterator is not used again after a command that may change
            // the open modules.
            return;
        }
    }
}

// The pane --------------------------------------------------------------------------------------

void ViewModule::CreateViewPane() {
    // An existing pane is destroyed first, its redraw thread included; overwriting the pointer
    // would leak it.
    if (fPane) DestroyViewPane();
    fPane = new TViewPane(kViewPaneViewId);
    fPane->SetHolder(this);
    SetView(fPane->GetView());
}

void ViewModule::DestroyViewPane() {
    if (fPane) SetView(fPane->GetView());
    if (GetView()) GetView()->StopRedrawThread(true);
    // The weak reference is taken back while the view still exists, before the pane is deleted.
    SetView(nullptr);
    delete fPane;
    // CreateViewPane and the destructor both test this pointer, so it must not keep the freed
    // pane's address.
    fPane = nullptr;
}

KView* ViewModule::GetViewPane() {
    return fPane ? fPane->GetRootView() : nullptr;
}

void ViewModule::SetViewPane(KView* pane) {
    TViewPane* adopted = TViewPane::FromRootView(pane);
    // The former pane is let go, not deleted; adopting the pane already held skips this step.
    if (fPane && fPane != adopted) fPane->SetHolder(nullptr);
    // A pane is held by one module at a time: the one that held it before lets go.
    if (adopted && adopted->GetHolder() && adopted->GetHolder() != this) adopted->GetHolder()->ForgetPane();
    fPane = adopted;
    if (fPane) fPane->SetHolder(this);
    SetView(fPane ? fPane->GetView() : nullptr);
}

void ViewModule::ForgetPane() {
    // SetViewPane calls this on the former holder before it names itself, so the holder is still
    // this module and is cleared here. The pane is not deleted, because the adopting module takes
    // it over.
    if (fPane && fPane->GetHolder() == this) fPane->SetHolder(nullptr);
    fPane = nullptr;
    SetView(nullptr);
}

bool ViewModule::IsOnlyWindow() {
    TDocumentManager* manager = GetDocumentManager();
    // Without a manager there is nothing to count, and the window is taken to be the only one.
    return !manager || manager->CountDocumentViews(GetCommandHandler()) < 2;
}

bool ViewModule::IsDocumentView() {
    return true;
}

KObject* ViewModule::MakeDropTarget(Point32, const TPointerList&, OSType&) {
    return nullptr;
}

bool ViewModule::CheckNodeDrop(TSceneNode* target, TSceneNode* node, bool& allowed) {
    if (node == target) return false;
    allowed = true;
    // Walks from the target up to the root. Dropping a node onto its own grandchild meets the node
    // two steps up and is refused, since the move would make the node its own ancestor.
    for (TTreeItem* up = target; up; up = up->Parent())
        if (up == node) allowed = false;
    return true;
}

// New operations --------------------------------------------------------------------------------

bool ViewModule::TrackCursor(Point32) {
    return false;
}

void ViewModule::MouseEnteredView(bool) {}

void ViewModule::AddViewRegion(TSceneNode*, Rect32* region, const Rect32&) {
    // Without a view the caller's region keeps the value it came with.
    if (region && GetView()) *region = GetView()->GetExtent();
}

void ViewModule::DrawOverlay(const Rect32&, ILineDrawer*) {}

void ViewModule::DrawOnPort(KPort*, const Rect32&) {}

void ViewModule::GetSelectionRegions(Rect16& first, Rect16& second) {
    const Rect32 frame = GetView() ? GetView()->GetExtent() : Rect32{};
    first = second = frame.ToRect16();
}

bool ViewModule::IsScenePlaying(TSceneNode* node, bool stop) {
    // The leading :: selects the free function; without it the name would find this member again
    // and recurse without end.
    return ::IsScenePlaying(node, stop);
}

namespace {

void StopModuleRedraw(ModuleBase* module) {
    // The cast gives null for a null module or one of another class, so both end without doing
    // anything.
    auto* viewModule = dynamic_cast<ViewModule*>(module);
    if (EVView* view = viewModule ? viewModule->GetView() : nullptr) view->StopRedrawThread(true);
}

} // namespace

void InstallViewRedrawHook() {
    // Works on a copy of the current table, since storing a fresh one would drop the hooks already
    // set.
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    hooks.stopRedrawThread = &StopModuleRedraw;
    SetSceneWizardHooks(hooks);
}
