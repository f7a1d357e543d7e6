// shader_editor/ShaderEditorModule.cpp
#include "shader_editor/ShaderEditorModule.h"

#include "app/ShaderEditorAccess.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/KControl.h"
#include "controls/KPlatformControl.h"
#include "controls/KStaticText.h"
#include "controls/KTableView.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "interfaces/ShaderDragFlavors.h"
#include "interfaces/ShaderInterface.h"
#include "interfaces/ShadingRecord.h"
#include "paint/ActivePaintModule.h"
#include "rendering/TRenderSession.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/TShEditWindow.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderReplaceCommand.h"
#include "shading/BGAdorner.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <cstring>

namespace {

/// Keys of the editor.
constexpr uint16_t kEnterKey = 3;
constexpr uint16_t kBackspaceKey = 8;
constexpr uint16_t kTabKey = 9;
constexpr uint16_t kReturnKey = 13;
constexpr uint16_t kDownArrowKey = 31;
constexpr uint16_t kDeleteKey = 127;

/// The category of the whole shaders, listed first in the component menu.
constexpr const char* kGlobalCategory = "Global";

// A null node answers false, so callers can pass a root that may not exist yet. A true answer
// means the node is present as well as of kind 'scmp'.
bool IsComplexShader(TShaderNode* node) {
    return node && node->GetKind() == 'scmp';
}

} // namespace

// Walks from the front window through its document and scene to the render session, checking each
// link. A missing link counts as not playing, so OpenShader still goes ahead when the front window
// is not a scene window.
bool IsCurrentScenePlaying() {
    KApplication* application = GetApplication();
    KWindow* window = application ? application->GetFrontWindow() : nullptr;
    auto* document = window ? dynamic_cast<TSceneDocument*>(window->GetDocument()) : nullptr;
    TScene* scene = document ? document->GetScene() : nullptr;
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    return session && session->IsPlaying();
}

// The first living module becomes the program's editor. Further modules leave that slot alone,
// which is why the destructor compares before clearing it.
ShaderEditorModule::ShaderEditorModule() {
    if (!FindShaderEditorModule()) SetShaderEditorModule(this);
}

// Windows, history and current node hold plain pointers into the root's tree, so all of them are
// emptied before the root's reference is released. Releasing first could leave them pointing at
// freed nodes.
ShaderEditorModule::~ShaderEditorModule() {
    if (FindShaderEditorModule() == this) SetShaderEditorModule(nullptr);
    // A window that outlives its module shows nothing of the module's tree.
    for (TShEditWindow* window : TShEditWindow::GetEditorWindows())
        if (window->GetModule() == this) {
            window->SetModule(nullptr);
            window->SetShownNode(nullptr);
        }
    // The ids of the category submenus are reserved for as long as their entries live. Both menus
    // that list components give theirs back here.
    ReleaseSubmenus(kComponentMenu);
    ReleaseSubmenus(kSocketMenu);
    fHistory.clear();
    fCurrent = nullptr;
    if (fRoot) fRoot->Release();
    fRoot = nullptr;
}

// Module slots -------------------------------------------------------------------------------

void ShaderEditorModule::AttachObject(TSceneNode* object) {
    fAttachedObject = object;
    // Clearing this flag makes the next GetEditorPrefs call look the record up again. A record
    // given through UseEditorPrefs still takes precedence over the result.
    fPrefsLooked = false;
    (void)GetEditorPrefs();
    fPreviewObject = nullptr;
}

void ShaderEditorModule::InstallViews(KView* clientView) {
    ModuleBase::InstallViews(clientView);
    fEditWindow = GetWindow();
    if (!fEditWindow) return;
    if (TShEditWindow* window = GetEditWindow()) {
        // The module is set before the node is shown and the default shader opened, so the window
        // already knows its module during both calls.
        window->SetModule(this);
        window->SetShownNode(fCurrent);
        // The document manager installs the views of a window it does not open through `Open`.
        window->OpenDefaultShader();
    }
    TString255 title;
    GetIndexedString(title, kShaderEditorStrings, 1);
    fEditWindow->SetTitle(title);
}

void ShaderEditorModule::SetupMenus() {
    // Without a root the mode falls back to 3, which is also the initial value of fMode, so a
    // fresh module shows this item checked. DoCommand uses the same fallback when the item is
    // chosen.
    const int32_t rootMode = fRoot ? fRoot->GetEditorMode() : 3;
    ::EnableCheckCommand(kRootModeCommand, true, fMode == rootMode);
    ::EnableCheckCommand(kOverviewModeCommand, IsComplexShader(fRoot), fMode == kChannelOverviewMode);
    // There may be no active paint module. The check below therefore also asks for a destination,
    // otherwise null would equal null and both destination items would be checked at once.
    ModuleBase* paint = GetActivePaintModule();
    ::EnableCheckCommand(kPaintDestinationCommand, true, fDestination && fDestination == paint);
    ::EnableCheckCommand(kNoDestinationCommand, true, !fDestination);
    ::EnableCheckCommand(kFollowCommand, true, fFollow);
    ::EnableCheckCommand(kAutoApplyCommand, true, fAutoApply);
    ::EnableCheckCommand(kShowParametersCommand, true, fShowParameters);
    ::EnableCheckCommand(kFlatPreviewCommand, true, fPreviewKind == 0);
    ::EnableCheckCommand(kRenderedPreviewCommand, true, fPreviewKind == 1);
    ::EnableCommand(kGoBackCommand, CountHistory() > 1);
    // Null when nothing is selected and also when the selected view is not a socket, such as a
    // channel button. The tests below cover both cases with the one pointer.
    auto* socket = dynamic_cast<TShHostView*>(fSelectedView);
    ::EnableCommand(kGoIntoCommand, socket && fMode != kChannelOverviewMode && !socket->IsShowingFullView() &&
                                        socket->GetNode());
    ::EnableCommand(kClearNodeCommand, true);
    // The apply button's menu, held open over the window.
    ::EnableCommand(kApplyCommand, true);
    ::EnableCommand(kApplyMergedCommand, true);
    // The selected socket's node, else the node the window shows.
    TShaderNode* reference = socket ? socket->GetNode() : fCurrent;
    const OSType shown = reference ? reference->GetKind() : 0;
    for (const ShaderMenuEntry& entry : fComponentTable)
        ::EnableCheckCommand(ComponentCommand(entry.menuId, entry.item), true, entry.componentId == shown);
}

// Each key that is not consumed leaves the switch with a break and reaches the base class. The two
// arrow keys act only with Ctrl held, and going back needs a history of at least two entries.
bool ShaderEditorModule::DoKeyEvent(KEvent* event) {
    if (!event) return false;
    switch (event->fCharacter) {
    case kUpArrowKey:
        if (event->IsCtrlKeyDown() && CountHistory() > 1) return DoCommand(kGoBackCommand);
        break;
    case kDownArrowKey:
        if (event->IsCtrlKeyDown() && fSelectedView) return DoCommand(kGoIntoCommand);
        break;
    case kEnterKey:
    case kReturnKey:
        if (auto* apply =
                dynamic_cast<KControl*>(fEditWindow ? fEditWindow->FindSubView(kApplyViewId) : nullptr)) {
            apply->Flash();
            ApplyEditedShader(*apply, kApplyPlain);
        }
        // Enter and Return are consumed even when the window has no apply button, so they never
        // reach the base class.
        return true;
    case kBackspaceKey:
    case kDeleteKey:
        return DoCommand(kClearNodeCommand);
    case kTabKey:
        if (KView* editor = fEditWindow ? fEditWindow->FindSubView(kEditViewId) : nullptr)
            return editor->DoKeyEvent(*event);
        break;
    default:
        break;
    }
    return ModuleBase::DoKeyEvent(event);
}

// Component items carry their menu and item in the command number: item 3 of menu 10 is 0x8000 +
// 0x0A00 + 3 = 0x8A03, which is split back into 10 and 3 here. When the component table does not
// list that pair, the command goes on through the switch and ends at the base class.
bool ShaderEditorModule::DoCommand(int32_t command) {
    // A component item: an automatic command (bit 15, menu id in bits 8-14, item in bits 0-7).
    if (command >= 0x8000 && command <= 0xFFFF &&
        ChooseComponent(static_cast<int16_t>((command >> 8) & 0x7F), static_cast<int16_t>(command & 0xFF)))
        return true;
    switch (command) {
    case kClearNodeCommand:
        PostReplace(nullptr);
        return true;
    case kRootModeCommand:
        SetMode(fRoot ? fRoot->GetEditorMode() : 3);
        return true;
    case kOverviewModeCommand:
        SetMode(kChannelOverviewMode);
        // The overview belongs to the whole shader, so the history shrinks to the root entry and
        // the levels below are forgotten. No references change, because history entries hold none.
        if (fRoot) {
            fHistory.assign(1, fRoot);
            fCurrent = fRoot;
            ShowInWindow(fRoot);
        }
        return true;
    case kFlatPreviewCommand:
        SetPreviewKind(0);
        return true;
    case kRenderedPreviewCommand:
        SetPreviewKind(1);
        return true;
    case kGoBackCommand:
        GoBack(0);
        return true;
    case kGoIntoCommand:
        GoInto(nullptr);
        return true;
    case kShowParametersCommand:
        fShowParameters = !fShowParameters;
        RelayoutEditor(nullptr);
        return true;
    case kNoDestinationCommand:
        SetDestination(nullptr);
        return true;
    case kPaintDestinationCommand:
        SetDestination(GetActivePaintModule());
        // The message goes out only when a paint module was active. Without one, choosing the item
        // leaves the editor with no destination.
        if (fDestination) fDestination->HandleMessage('SGSS', 0);
        return true;
    case kFollowCommand:
        fFollow = !fFollow;
        return true;
    case kAutoApplyCommand:
        fAutoApply = !fAutoApply;
        return true;
    default:
        return ModuleBase::DoCommand(command);
    }
}

// The destination is not referenced, so its pointer must be dropped as soon as it announces that
// it goes. The notice's data is only compared, never followed. The same notice from another module
// passes on to the base class.
void ShaderEditorModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    if (notice == kModuleGoingNotice && fDestination && reinterpret_cast<ModuleBase*>(data) == fDestination) {
        SetDestination(nullptr);
        return;
    }
    ModuleBase::Notify(scene, notice, data);
}

// The preference questions still get an answer without a record: 1 for 'APLM' and 0 for the other
// two, the same values a default ShaderEditorPrefs holds.
intptr_t ShaderEditorModule::HandleMessage(OSType message, intptr_t data) {
    ShaderEditorPrefs* prefs = nullptr;
    switch (message) {
    case 'APLM':
        prefs = GetEditorPrefs();
        return prefs ? prefs->applyMode : 1;
    case 'CCPr':
        prefs = GetEditorPrefs();
        return prefs ? prefs->systemColorDialog : 0;
    case 'CUSH':
        // The answer is a node pointer carried as an integer. It is a fresh copy whose reference
        // passes to the sender, or 0 without a root. Nonzero data asks for the simplified form.
        return reinterpret_cast<intptr_t>(GetEditedShader(data != 0));
    case 'PrCh':
        // The cached record is looked up again at once rather than on next use, so fPrefs does not
        // keep pointing at the old block after the change.
        fPrefsLooked = false;
        (void)GetEditorPrefs();
        return 0;
    case 'busy':
        // The answer cell is one byte, as the shell window asks it.
        if (data) *reinterpret_cast<uint8_t*>(data) = 0;
        return 1;
    case 'tmap':
        prefs = GetEditorPrefs();
        return prefs ? prefs->textureMapMode : 0;
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

void ShaderEditorModule::SelectionChanged() {}

KView* ShaderEditorModule::FindDropTarget(OSType kind, Point32 point, OSType& accepted) {
    if (kind != kShaderFlavor && kind != kShaderBlockFlavor)
        return ModuleBase::FindDropTarget(kind, point, accepted);
    // These flags open the selection for one search: SelectSocket accepts an unforced view only
    // while tracking is on and no target is chosen. The first socket that offers itself therefore
    // wins and later offers are ignored.
    fTracking = true;
    fTargetChosen = false;
    fSelectionChanged = false;
    // The window finds the view under the pointer; its sockets offer themselves on the way
    // through `SelectSocket`.
    if (fEditWindow) {
        TFailureFrame frame;
        try {
            fEditWindow->FindViewAt(kind, point, nullptr);
            frame.Remove();
        } catch (const TFailure& failure) {
            // Tracking ends before the failure travels on, otherwise later pointer movement would
            // still be taken for a drag. The forced call works without tracking and removes the
            // highlight of a socket chosen before the search failed.
            fTracking = false;
            SelectSocket(nullptr, true);
            Failure(failure.Number(), failure.Message());
        }
    }
    // No socket offered itself, so a selection left from before the drag must not receive the
    // drop. It loses its highlight and is cleared, and the method answers null.
    if (!fTargetChosen) {
        if (auto* old = dynamic_cast<KControl*>(fSelectedView)) old->SetHilite(false, true);
        fSelectedView = nullptr;
    }
    fTracking = false;
    // The accepted kind is written only when there is a target. Otherwise the caller's value stays
    // as it was.
    if (fSelectedView) accepted = kind;
    return fSelectedView;
}

void ShaderEditorModule::DropItems(OSType kind, Point32 point, void* items) {
    if (kind != kShaderFlavor && kind != kShaderBlockFlavor) {
        ModuleBase::DropItems(kind, point, items);
        return;
    }
    // A channel button chosen as the target is clicked first.
    if (fSelectedView && fSelectedView->GetTypeKey() == 'shtb')
        fSelectedView->DoEvent(3, fSelectedView, nullptr);
    // The replace command takes its own reference, so the dropped shader remains the caller's to
    // release.
    PostReplace(static_cast<TShaderNode*>(items));
}

void ShaderEditorModule::UpdateMenuBar() {
    ModuleBase::UpdateMenuBar();
    // The component menu stands in the window's own menu bar when it has one.
    auto* shell = dynamic_cast<TShellWindow*>(fEditWindow);
    TWindowMenu* own = shell ? shell->GetMenuBar() : nullptr;
    // A window with its own menu bar gets the component menu there, otherwise the module's menu
    // bar is used. The build also refills the component table, which must match the menu the user
    // chooses from.
    BuildComponentMenu(own && own->GetMenu() ? own->GetMenu() : GetMenuBar(), kComponentMenu, 0);
}

bool ShaderEditorModule::BuildMenus(KMenu* menuBar) {
    ModuleBase::BuildMenus(menuBar);
    BuildComponentMenu(menuBar, kComponentMenu, 0);
    return true;
}

// Operations used by other modules -------------------------------------------------------------

void ShaderEditorModule::FollowShader(ModuleBase* module) {
    if (fFollow) SetDestination(module);
}

void ShaderEditorModule::SetDestination(ModuleBase* module) {
    // The pointer is stored first because the text depends only on the argument and may be missing
    // altogether. Item 1 of the list stands both for no destination and for a destination that is
    // not the active paint module.
    fDestination = module;
    // The destination text names the paint module when it is the one applied to.
    if (auto* text =
            dynamic_cast<KStaticText*>(fEditWindow ? fEditWindow->FindSubView(kDestinationViewId) : nullptr))
        text->SetTextFromList(kShaderEditorDestinationStrings,
                              module && module == GetActivePaintModule() ? kPaintDestinationItem : 1, true);
}

// The module takes precedence: when one is given, the shader is not opened here. The preview
// object and time are stored in either case, even if OpenShader declines because the scene is
// playing. Without a preview object the time is 0.
void ShaderEditorModule::ShowFor(ModuleBase* module, TShaderNode* shader, TSceneNode* previewObject) {
    if (!GetWindow()) return;
    if (module)
        FollowShader(module);
    else if (shader)
        OpenShader(shader);
    fPreviewObject = previewObject;
    TScene* scene = previewObject ? previewObject->GetScene() : nullptr;
    fPreviewTime = scene ? scene->GetTime() : 0;
    GetWindow()->Select();
}

void ShaderEditorModule::SetPreviewObject(ModuleBase* module, TShaderNode* shader, TSceneNode* object) {
    // The null test matters because the destination may be null too, and a null sender would then
    // pass as the destination.
    if (!module || module != fDestination) return;
    TScene* scene = object ? object->GetScene() : nullptr;
    const int32_t time = scene ? scene->GetTime() : 0;
    // A repeated call for the same object at the same scene time is ignored, so the shader is not
    // reopened needlessly. The same object with its time moved from 100 to 200 counts as new.
    if (object == fPreviewObject && time == fPreviewTime) return;
    fPreviewObject = object;
    fPreviewTime = time;
    if (shader) OpenShader(shader);
}

void ShaderEditorModule::OpenShader(TShaderNode* shader) {
    if (IsCurrentScenePlaying()) return;
    SetEditedShader(shader, true);
}

// Both branches give a separate node tree, so the receiver can keep it while the root is edited
// further. The caller owns the result and must release it, as AutoApply does.
TShaderNode* ShaderEditorModule::GetEditedShader(bool simplified) {
    if (!fRoot) return nullptr;
    return simplified ? fRoot->Simplify() : fRoot->Duplicate(kCopyForNewOwner);
}

ShaderEditorPrefs* ShaderEditorModule::GetEditorPrefs() {
    if (fPrefsOverride) return fPrefsOverride;
    // The flag is set even when no record is found, so a null result is cached too. Only 'PrCh' or
    // attaching an object triggers a new lookup.
    if (!fPrefsLooked) {
        fPrefsLooked = true;
        TModuleInfo* info = GetModuleInfo();
        fPrefs = info && info->HasPreferences()
                     ? reinterpret_cast<ShaderEditorPrefs*>(info->GetPreferences().GetParamBlock())
                     : nullptr;
    }
    return fPrefs;
}

void ShaderEditorModule::UseEditorPrefs(ShaderEditorPrefs* prefs) {
    fPrefsOverride = prefs;
}

// The new root is fully prepared before fRoot changes, so a failure while wrapping leaves the old
// shader being edited. The new reference is also taken before the old root is released, which
// keeps a shader alive that was itself part of the old tree.
void ShaderEditorModule::SetEditedShader(TShaderNode* shader, bool resetHistory) {
    // Opening the shader that is already the root changes nothing, so the history and the current
    // level stay.
    if (!shader || shader == fRoot) return;
    TShaderNode* oldRoot = fRoot;
    TShaderNode* root = nullptr;
    if (shader->IsGlobalShader()) {
        shader->AddRef();
        root = shader;
        // A whole shader that is not complex has no channel overview, so the mode is set to its
        // own at once. For a complex root the decision waits until the old root's mode can be
        // compared.
        if (!IsComplexShader(root)) SetMode(root->GetEditorMode());
    } else {
        // A single node is edited inside a complex shader, in the slot of its own channel.
        auto* complex = static_cast<TComplexShader*>(NewShaderNode('scmp'));
        const auto channel = static_cast<int16_t>(shader->GetChannel());
        // The channel is selected before the node is placed, so the new complex shader stands on
        // the channel that holds the node. The second channel is passed back unchanged.
        complex->SetCurrentChannel(channel, complex->GetSecondChannel());
        TShaderNode* node = shader;
        node->AddRef(); // the slot adopts this reference
        TFailureFrame frame;
        try {
            complex->SetSubNode(ChannelToIndex(shader->GetChannel()), node, true);
            frame.Remove();
        } catch (const TFailure& failure) { // the new shader goes with the failure
            complex->Release();
            Failure(failure.Number(), failure.Message());
        }
        // This comes before PushHistory, which reads the root's preview kind.
        complex->CopyPreviewFrom(shader);
        root = complex;
    }
    fRoot = root;
    // The two branches differ in the preview kind as well: PushHistory takes it from the new root,
    // while the other branch keeps the kind the user is looking at.
    if (resetHistory || fHistory.empty()) {
        fHistory.clear();
        PushHistory(fRoot);
    } else {
        // The nodes below the old root belong to the old tree: only the root entry stays.
        fHistory.assign(1, fRoot);
        fCurrent = fRoot;
    }
    ShowInWindow(fRoot);
    // The mode follows the new root only if it was the old root's own mode. When the channel
    // overview was on and the new root is complex, the overview therefore stays on.
    if (!oldRoot || fMode == oldRoot->GetEditorMode()) SetMode(fRoot->GetEditorMode());
    // The old root goes last: its mode is read just above, and the window and history have to
    // point at the new tree before the old nodes may disappear.
    if (oldRoot) oldRoot->Release();
    // A new shader is no longer the one another editor handed over.
    for (TShEditWindow* window : TShEditWindow::GetEditorWindows())
        if (auto* use = dynamic_cast<KPlatformControl*>(window->FindSubView(kUseViewId)))
            use->SetValue(0, true);
}

void ShaderEditorModule::RelayoutEditor(KView* view) {
    // Null stands for the window's tree editor. Without a window the view remains null, both casts
    // below fail and the method ends without doing anything.
    if (!view && fEditWindow) view = fEditWindow->FindSubView(kEditViewId);
    if (auto* nodeView = dynamic_cast<TShParamsView*>(view)) {
        fRelayout = true;
        try {
            nodeView->Relayout();
        } catch (...) {
            // The flag must not stay set: the containers would lay out on every frame change.
            fRelayout = false;
            throw;
        }
        fRelayout = false;
    }
    // The window's minimum size follows the view's limits.
    auto* shaderView = dynamic_cast<TShaderView*>(view);
    TShEditWindow* window = GetEditWindow();
    // Size limits exist only for shader views, and only an editor window takes them. Other
    // combinations end here after the relayout.
    if (!shaderView || !window) return;
    ShaderViewSizeLimits limits;
    shaderView->GetSizeLimits(limits);
    window->TakeSizeLimits(limits);
}

bool ShaderEditorModule::SelectSocket(KView* view, bool force) {
    // A forced call is taken at any time and also counts as a choice, even with a null view, which
    // is how a selection is cleared. An unforced call outside a drag changes nothing.
    if (force || (fTracking && !fTargetChosen)) {
        fTargetChosen = true;
        // Choosing the selected view again does not count as a change, but its highlight is still
        // set again below.
        if (view != fSelectedView) {
            fSelectionChanged = true;
            if (auto* old = dynamic_cast<KControl*>(fSelectedView)) old->SetHilite(false, true);
            fSelectedView = view;
        }
        if (auto* selected = dynamic_cast<KControl*>(fSelectedView)) selected->SetHilite(true, true);
    }
    // The answer tells whether a drag is being tracked, not whether the view was taken.
    return fTracking;
}

// Window -----------------------------------------------------------------------------------------

TShEditWindow* ShaderEditorModule::GetEditWindow() const {
    return dynamic_cast<TShEditWindow*>(fEditWindow);
}

void ShaderEditorModule::ShowInWindow(TShaderNode* node) {
    if (TShEditWindow* window = GetEditWindow()) window->SetShownNode(node);
}

void ShaderEditorModule::SetPreviewKind(int16_t kind) {
    // Without this test, choosing the item that is already checked would restart the preview.
    if (kind == fPreviewKind) return;
    fPreviewKind = kind;
    if (TShEditWindow* window = GetEditWindow()) window->RefreshPreview();
}

// History --------------------------------------------------------------------------------------

void ShaderEditorModule::PushHistory(TShaderNode* node) {
    fCurrent = node;
    fHistory.push_back(node);
    // Going into a node switches to that node's preview kind, replacing a kind the user chose from
    // the menu. A null node leaves the kind alone.
    if (node) fPreviewKind = static_cast<int16_t>(node->GetPreviewKind());
}

TShaderNode* ShaderEditorModule::GetHistoryAt(int32_t index) const {
    if (index < 1 || index > CountHistory()) return nullptr;
    return fHistory[static_cast<size_t>(index - 1)];
}

// The level is the number of entries that remain. With three entries, level 0 becomes 2 and drops
// the last one, while level 1 returns to the root.
void ShaderEditorModule::GoBack(int32_t level) {
    // Level 0 with a history of one entry only shows the current node again.
    const bool refreshOnly = level == 0 && CountHistory() == 1;
    if (level == 0) level = CountHistory() - 1;
    if (!refreshOnly) {
        // A level equal to the history length would drop nothing, so it is refused along with
        // larger ones. An empty history turns level 0 into -1 and also ends here, before back()
        // could be called on an empty vector.
        if (level < 1 || level >= CountHistory()) return;
        fHistory.resize(static_cast<size_t>(level));
        fCurrent = fHistory.back();
        fPreviewKind = static_cast<int16_t>(fCurrent->GetPreviewKind());
        ShowInWindow(level == 1 ? fRoot : fCurrent);
    }
    ShowInTreeEditor(fCurrent);
}

void ShaderEditorModule::GoInto(KView* view) {
    if (!view) view = fSelectedView;
    auto* socket = dynamic_cast<TShHostView*>(view);
    // In the channel overview, or when the socket already shows its node in full, there is no
    // level to go down to.
    if (!socket || fMode == kChannelOverviewMode || socket->IsShowingFullView()) return;
    TShaderNode* node = socket->GetNode();
    if (!node) return;
    // The node becomes current before the views are told to show it, so code that asks the module
    // during those calls gets the new node.
    PushHistory(node);
    ShowInWindow(node);
    ShowInTreeEditor(node);
}

void ShaderEditorModule::ShowInTreeEditor(TShaderNode* node) {
    KView* window = fEditWindow;
    auto* editor = dynamic_cast<TShParamsView*>(window ? window->FindSubView(kEditViewId) : nullptr);
    if (!editor) return;
    editor->SetSubNode(kMainSocketId, node, ForceFullView::Yes);
    // The new node changes what the editor contains, so the layout and the window's minimum size
    // are computed again afterwards.
    RelayoutEditor(editor);
}

// Only pointers are compared, so the old node is not accessed here. Every entry holding it is
// exchanged, and the window is told to show the current node even when the exchange happened on
// another level.
void ShaderEditorModule::ReplaceInHistory(TShaderNode* old, TShaderNode* replacement) {
    std::replace(fHistory.begin(), fHistory.end(), old, replacement);
    if (fCurrent == old) fCurrent = replacement;
    ShowInWindow(fCurrent);
}

// Edits ----------------------------------------------------------------------------------------

void ShaderEditorModule::PostReplace(TShaderNode* component) {
    // The destination is asked for its document so that the command can carry the object its
    // change belongs to. Without a destination the command gets null.
    KObject* changed = nullptr;
    if (fDestination) changed = reinterpret_cast<KObject*>(fDestination->HandleMessage('DOCU', 0));
    PostEditCommand(new TShaderReplaceCommand(*this, component, GetCommandHandler(), changed));
}

// Ownership of the command passes to this method. Callers must not use the pointer afterwards,
// since it may already be deleted.
void ShaderEditorModule::PostEditCommand(KCommand* command) {
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PostCommand(command);
    else
        delete command;
}

void ShaderEditorModule::AfterEdit() {
    // The history is the path from the root to the node being edited, so each level that contains
    // the edit is marked for redrawing.
    for (TShaderNode* node : fHistory) {
        node->Invalidate();
        node->MarkPreviewStale();
    }
    // With following on, the destination is gone before AutoApply runs, and that call then returns
    // at once. Automatic applying after an edit reaches only a destination chosen while following
    // is off.
    if (fFollow) SetDestination(nullptr);
    if (TShEditWindow* window = GetEditWindow()) window->RefreshPreview();
    AutoApply();
}

void ShaderEditorModule::AutoApply() {
    // The destination is asked anew after each edit, so it can turn automatic applying on or off
    // without telling the editor.
    if (!fDestination || !fDestination->HandleMessage('AUTO', 0)) return;
    TShaderNode* shader = GetEditedShader(true);
    if (!shader) return;
    TFailureFrame frame;
    try {
        fDestination->HandleMessage('ESCh', reinterpret_cast<intptr_t>(shader));
        shader->Release();
        frame.Remove();
    } catch (const TFailure& failure) { // the copy goes also when the destination fails
        shader->Release();
        Failure(failure.Number(), failure.Message());
    }
}

// Component menu --------------------------------------------------------------------------------

void ShaderEditorModule::ReleaseSubmenus(int16_t menuId) {
    // Menu ids are given back inside the predicate. This works because remove_if calls it exactly
    // once for each entry. Entries of other parents answer false and keep their ids, so rebuilding
    // one menu leaves the submenus of the other alone.
    auto keep = std::remove_if(fSubmenus.begin(), fSubmenus.end(), [menuId](const ShaderSubmenu& sub) {
        if (sub.parent != menuId) return false;
        ReleaseMenuID(sub.id);
        return true;
    });
    fSubmenus.erase(keep, fSubmenus.end());
}

void ShaderEditorModule::BuildComponentMenu(KMenu* menuSet, int16_t menuId, int16_t keptItems) {
    // The whole table is cleared, not just the entries of this menu, so it describes the menu
    // built last. This happens before the null test, so a call without a menu set still empties
    // the table and frees the submenu ids.
    fComponentTable.clear();
    ReleaseSubmenus(menuId);
    if (!menuSet) return;
    // Items are counted from 1: with two kept items, deletion starts at item 3.
    menuSet->DeleteMenuItems(menuId, static_cast<int16_t>(keptItems + 1));
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry ? registry->FindFamily(kShaderFamily) : nullptr;
    if (!family) return;
    auto record = [this](OSType id, int16_t menu, int16_t item) {
        fComponentTable.push_back({id, menu, item});
    };

    // The whole shaders ("Global") stand first, above a separator.
    TComponentIterator globals(family, TComponentIterator::Order::Registration);
    int16_t globalCount = 0;
    for (TComponentInfo* info = globals.First(); info; info = globals.Next()) {
        if (std::strcmp(info->GetSecondName().GetText(), kGlobalCategory) != 0) continue;
        // The separator goes in once, with the first global component, so a registry without any
        // leaves no stray line at the top.
        if (globalCount == 0) menuSet->InsertMenuSeparator(menuId, keptItems);
        // Each global item is inserted in front of the separator. With no kept items the first
        // goes in at position 0 and becomes item 1, the second at position 1 and becomes item 2.
        // The table therefore records the position plus one.
        const auto position = static_cast<int16_t>(keptItems + globalCount);
        menuSet->InsertMenuItem(menuId, info->GetName(), position, -1, 0);
        ++globalCount;
        record(info->GetID(), menuId, static_cast<int16_t>(position + 1));
    }

    // One submenu per other category; components without one go into the menu itself.
    TComponentIterator others(family, TComponentIterator::Order::Registration);
    for (TComponentInfo* info = others.First(); info; info = others.Next()) {
        const char* category = info->GetSecondName().GetText();
        if (std::strcmp(category, kGlobalCategory) == 0) continue;
        int16_t target = menuId;
        if (*category) {
            // The parent is compared too, because the same category can have a submenu under each
            // of the two component menus.
            auto found = std::find_if(fSubmenus.begin(), fSubmenus.end(), [&](const ShaderSubmenu& sub) {
                return sub.parent == menuId && sub.category == category;
            });
            if (found != fSubmenus.end()) {
                target = found->id;
            } else {
                const int16_t id = GetFreeMenuID();
                if (menuSet->AddSubmenu(menuId, info->GetSecondName(), id, -1) != id)
                    Failure(kComponentSubmenuFailure);
                // The id is reserved only after the submenu was made with it, so a failure above
                // leaves no reserved id behind. The entry added next is what lets ReleaseSubmenus
                // find and free it later.
                ReserveMenuID(id);
                fSubmenus.push_back({menuId, id, category});
                menuSet->DeleteMenuItems(id, 1);
                target = id;
            }
        }
        menuSet->InsertMenuItem(target, info->GetName(), -1, -1, 0);
        // The item was appended, so the count after insertion is its number: added to a submenu of
        // four items, it is recorded as item 5.
        record(info->GetID(), target, menuSet->CountMenuItems(target));
    }
}

OSType ShaderEditorModule::FindMenuComponent(int16_t menuId, int16_t item) const {
    for (const ShaderMenuEntry& entry : fComponentTable)
        if (entry.menuId == menuId && entry.item == item) return entry.componentId;
    return 0;
}

bool ShaderEditorModule::ChooseComponent(int16_t menuId, int16_t item) {
    // An id of 0 means the item is not listed, and the false answer lets DoCommand go on looking
    // for another meaning of the command.
    const OSType id = FindMenuComponent(menuId, item);
    if (!id) return false;
    TShaderNode* component = NewShaderNode(id);
    TShaderNode* compared = nullptr;
    if (component->IsGlobalShader()) {
        // A global component replaces the whole shader, so the selected socket is cleared first.
        // Otherwise the replacement would be aimed at that socket's node.
        SelectSocket(nullptr, true);
        compared = fRoot;
    }
    TFailureFrame frame;
    try {
        // Choosing the kind the root already has posts nothing, which keeps the user's edited
        // settings from being replaced by a new shader's defaults. Components that are not global
        // have nothing to compare with and are posted each time.
        if (!compared || compared->GetKind() != component->GetKind()) PostReplace(component);
        // The command holds its own reference by now, so the one from NewShaderNode is given up
        // whether or not a command was posted.
        component->Release();
        frame.Remove();
    } catch (const TFailure& failure) { // the new component goes with the failure
        component->Release();
        Failure(failure.Number(), failure.Message());
    }
    return true;
}

// Preview pause ---------------------------------------------------------------------------------

void ShaderEditorModule::BeginPreviewPause() {
    ShaderEditorPrefs* prefs = GetEditorPrefs();
    if (!prefs || prefs->keepPreviewRunning) return;
    // Pauses can nest: after two begins, the first end lowers the count to 1 and the preview stays
    // paused. The count rises even when the window has no preview view.
    if (++fPauseCount != 1) return;
    // The preview's drawing thread waits, and its message says so.
    KView* preview = fEditWindow ? fEditWindow->FindSubView(kPreviewViewId) : nullptr;
    if (!preview) return;
    if (auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId))) adorner->Suspend();
    preview->AddDrawer(new TPauseMessageAdorner, kPauseAdornerPriority, true);
    preview->InvalidateAll();
}

void ShaderEditorModule::EndPreviewPause() {
    ShaderEditorPrefs* prefs = GetEditorPrefs();
    // The count test absorbs an end without a matching begin. Without it the count would go below
    // zero and the next begin would not reach 1, so it would not pause the preview.
    if (!prefs || prefs->keepPreviewRunning || fPauseCount == 0) return;
    if (--fPauseCount != 0) return;
    KView* preview = fEditWindow ? fEditWindow->FindSubView(kPreviewViewId) : nullptr;
    if (!preview) return;
    if (auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId))) adorner->Resume();
    // The message is looked up by its id because no pointer to it was kept. If it is not there,
    // the preview is still resumed and redrawn.
    if (KDrawer* message = preview->FindDrawer(kPauseAdornerId)) preview->RemoveDrawer(message, true);
    preview->InvalidateAll();
}
