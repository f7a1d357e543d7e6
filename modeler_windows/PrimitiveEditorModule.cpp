// modeler_windows/PrimitiveEditorModule.cpp
#include "modeler_windows/PrimitiveEditorModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "components/ParamDialog.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "modeler_windows/ForwardedModuleCommand.h"
#include "modeler_windows/PrimitiveMView.h"
#include "scene/ChangeQueue.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewPane.h"

#include <memory>

namespace {

// Runs the editing window of one plug-in primitive: it shows the parameters of the primitive's
// data component and puts the component back on the master object in the scene. `InstallViews` has
// to build the main view before `AttachObject`, because the parameter view is placed in the main
// view's 'HOST' and is not made without it. The module holds its own reference to the component
// from then until it is replaced or the module is destroyed, so the component outlives the views.
// `RemoveViews` carries the controls' values to the component and on to the master before the
// views go. The selection ties the module to a partner module, which receives forwarded commands
// and has its window opened as a list on activation.
int16_t NextUnnumbered() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->NewModuleNumber(false) : 0;
}

} // namespace

PrimitiveEditorModule::PrimitiveEditorModule() : ModuleBase(NextUnnumbered()) {}

// The selection is released only while it still names this module, since another module may have
// registered with it in the meantime. The parameter view is a subview of the main view and goes
// with it, so its pointer is only cleared. The component is released last because the views being
// deleted may still show it.
PrimitiveEditorModule::~PrimitiveEditorModule() {
    if (fSelection && fSelection->GetModelerModule() == this) fSelection->ReleaseEditingView();
    fSelection = nullptr;
    fParameterView = nullptr;
    delete fMainView;
    fMainView = nullptr;
    if (fComponent) fComponent->Release();
    fComponent = nullptr;
}

// Attaching ------------------------------------------------------------------------------------

TPluginPrimitive* PrimitiveEditorModule::GetPrimitive() const {
    // The kind is checked before the static cast, and the dynamic cast then rejects masters that
    // are not plug-in primitives. Callers get null in each of these cases, also before a node is
    // attached.
    auto* node = fNode && fNode->GetKind() == kObjectNodeKind ? static_cast<TObjectNode*>(fNode) : nullptr;
    return node ? dynamic_cast<TPluginPrimitive*>(node->GetMaster()) : nullptr;
}

// `fNode` has to be set before `GetPrimitive` is called, which reads it. A null node, or one whose
// master is no plug-in primitive with a component, ends in failure -5.
void PrimitiveEditorModule::AttachObject(TSceneNode* node) {
    if (!node) Failure(-5, 0);
    fNode = node;
    SetDocumentScene(node->GetScene());
    // The pane's chain of levels, which Enter returns along.
    if (TViewPane* pane = fPane.Get()) pane->EnterObject(node);
    TPluginPrimitive* primitive = GetPrimitive();
    TPluginDataComponent* component = primitive ? primitive->GetComponent() : nullptr;
    if (!component) Failure(-5, 0);
    BuildParameterView(component);
}

// The new reference is taken before the old one is dropped, so passing the component already held
// cannot destroy it in between.
void PrimitiveEditorModule::BuildParameterView(TPluginDataComponent* component) {
    if (component) component->AddRef();
    if (fComponent) fComponent->Release();
    fComponent = component;
    if (!fComponent) return;
    // A view built for an earlier component goes first: 'HOST' shows one.
    delete fParameterView;
    fParameterView = nullptr;
    KView* host = fMainView ? fMainView->FindSubView(kParameterHostView) : nullptr;
    if (host) {
        std::unique_ptr<KView> view;
        {
            // The component's view tree comes from its own resources; the guard puts the
            // program's back on every way out.
            TResourceGuard guard(fComponent);
            // The tree is made without a parent and stays with the `unique_ptr` until the host has
            // taken it, so a failure before that point still deletes it.
            view.reset(GetViewServer().MakeViewTree(nullptr, nullptr, fComponent->GetViewResourceID(), {0, 0},
                                                    false));
        }
        if (view) {
            if (auto* shown = dynamic_cast<TComponentView*>(view.get())) shown->SetComponent(fComponent);
            host->AddSubView(view.get());
            fParameterView = view.release(); // the main view's now
            // No redraw is asked for here, since the whole host is invalidated just below.
            FillParameterView(false);
            if (KApplication* application = GetApplication()) application->SetTarget(fParameterView);
            host->InvalidateAll();
        }
    }
    if (PrimitiveMView* recorder = GetRecorder()) recorder->SetComponent(fComponent);
}

// Looked up by ID at each call instead of being kept, so there is no pointer to clear when the
// main view is deleted.
PrimitiveMView* PrimitiveEditorModule::GetRecorder() const {
    return fMainView ? dynamic_cast<PrimitiveMView*>(fMainView->FindSubView(kPrimitiveMViewId)) : nullptr;
}

// A `TComponentView` fills its own controls. Any other view tree is wrapped as a dialog and filled
// from the component's parameter list.
void PrimitiveEditorModule::FillParameterView(bool redraw) {
    if (!fParameterView || !fComponent) return;
    if (auto* shown = dynamic_cast<TComponentView*>(fParameterView)) {
        shown->ParamsToControls(redraw);
        return;
    }
    TViewParamDialog dialog(*fParameterView);
    ParamsToDialog(fComponent->GetParams(), dialog, redraw ? Redraw::Yes : Redraw::No);
}

void PrimitiveEditorModule::ApplyToMaster() {
    ApplyToMaster(fComponent);
}

// The master takes the component first and its instances are told afterwards, so that they find
// the new geometry when they react. A primitive outside a scene has no instances to notify.
void PrimitiveEditorModule::ApplyToMaster(TPluginDataComponent* component) {
    TPluginPrimitive* primitive = GetPrimitive();
    if (!primitive || !component) return;
    primitive->SetDataComponent(component);
    if (TScene* scene = primitive->GetScene())
        scene->NotifyInstances(ChangeMessage::kMasterGeometryChanged, primitive);
}

// Unlike `BuildParameterView`, this keeps the existing view tree and only swaps the component
// behind it, so the new component must fit the controls already shown.
void PrimitiveEditorModule::SetComponent(TPluginDataComponent* component) {
    if (component) component->AddRef();
    if (fComponent) fComponent->Release();
    fComponent = component;
    if (auto* shown = dynamic_cast<TComponentView*>(fParameterView)) shown->SetComponent(fComponent);
    FillParameterView(true);
    if (PrimitiveMView* recorder = GetRecorder()) recorder->SetComponent(fComponent);
}

// Views ----------------------------------------------------------------------------------------

void PrimitiveEditorModule::SetMinimumSize(Point16 minimum) {
    KWindow* window = GetWindow();
    if (!window) return;
    Rect16 limits;
    window->GetPlacement(limits);
    // The placement rectangle holds the minimum size in left and top. The values in right and
    // bottom are read first and handed back unchanged.
    window->SetPlacement(minimum, {.h = limits.right, .v = limits.bottom});
}

void PrimitiveEditorModule::InstallViews(KView* clientView) {
    if (!clientView) return;
    KView* tree = GetViewServer().MakeViewTree(clientView->GetDocument(), clientView,
                                               kPrimitiveEditorViewTree, {0, 0}, true);
    if (!tree) Failure(-5, 0);
    fMainView = tree;

    // The dialog-like modelers' shared tree goes below 'HOST', which grows by its height; then
    // the whole tree takes the window's size.
    if (KView* host = tree->FindSubView(kParameterHostView); host && host->GetSuperView()) {
        const Point32 hostSize = host->GetSize();
        // With the host at v 20 and 100 high, a shared tree 60 high is placed at v 120 and the
        // host grows to 160. Both then end at v 180.
        const Point32 below{host->GetLocation().v + hostSize.v, host->GetLocation().h};
        if (KView* shared = GetViewServer().MakeViewTree(clientView->GetDocument(), host->GetSuperView(),
                                                         kModelerDialogViewTree, below, false))
            host->SetSize({hostSize.v + shared->GetSize().v, hostSize.h}, false);
    }
    const Point32 size = clientView->GetSize();
    tree->SetSize({size.v + 1, size.h + 1}, false);

    if (KWindow* window = GetWindow()) {
        Rect16 limits;
        window->GetPlacement(limits);
        // Read before the minimum is set to zero, which overwrites it; `RemoveViews` puts this
        // value back.
        fRecordedMinimum = {.h = limits.left, .v = limits.top};
        SetMinimumSize({0, 0});
    }
}

void PrimitiveEditorModule::RemoveViews(KView* clientView) {
    // What the controls show is what the primitive keeps.
    if (auto* shown = dynamic_cast<TComponentView*>(fParameterView)) shown->ControlsToParams();
    // Has to follow the transfer from the controls, and both must come before the main view is
    // deleted, because the controls live in it.
    ApplyToMaster();
    KWindow* window = GetWindow();
    if (window) {
        // `BuildParameterView` made the parameter view the application's target. Window and
        // application are both pointed at the window before the views are deleted, so neither
        // keeps a target that no longer exists.
        window->SetTarget(window);
        if (KApplication* application = GetApplication()) application->SetTarget(window);
        SetMinimumSize(fRecordedMinimum);
    }
    if (fMainView) {
        if (clientView && fMainView->GetSuperView() == clientView) clientView->RemoveSubView(fMainView);
        delete fMainView;
        fMainView = nullptr;
    }
    fParameterView = nullptr;
    if (window) window->InvalidateAll();
}

void PrimitiveEditorModule::SaveViewState() {
    // Detached from its window: the window's next module may adopt the pane.
    fPane.LeaveForWindow();
    fParameterView = nullptr;
    delete fMainView;
    fMainView = nullptr;
}

// Menus, keys and commands ---------------------------------------------------------------------

void PrimitiveEditorModule::SetupMenus() {
    ModuleBase::SetupMenus();
    EnableCommand(kPartnerEnterCommand, true);
}

// A zero from `DialogModelerKeyCommand` means the key stands for no command. Such keys, and a null
// event, go on to the base class.
bool PrimitiveEditorModule::DoKeyEvent(KEvent* event) {
    if (const int32_t command = event ? DialogModelerKeyCommand(event->fCharacter, event->IsCtrlKeyDown()) : 0) {
        DoCommand(command);
        return true;
    }
    return ModuleBase::DoKeyEvent(event);
}

bool PrimitiveEditorModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    if (command == kPartnerEnterCommand || command == kPartnerSecondCommand) {
        // `GetSelectionData` returns an untyped pointer, so this cast relies on the selection's
        // partner being a `ModuleBase`.
        auto* partner = static_cast<ModuleBase*>(GetSelectionData());
        KCommandHandler* handler = GetCommandHandler();
        // The command is posted to the handler and not run on the partner from here. The command
        // counts as handled even when there is no partner to receive it.
        if (partner && handler) handler->PostCommand(new ForwardedModuleCommand(*partner, command));
        return true;
    }
    return ModuleBase::DoCommand(command);
}

// Deactivation changes nothing. On activation the partner's window is opened with the list family
// on the same node, and the module found there gets this selection. The manager's current
// selection is set last, so it is this one whatever opening the window did to it.
bool PrimitiveEditorModule::Activate(bool active) {
    if (!active) return active;
    if (fSelection) fSelection->SetEditingViewActive(true);
    auto* partner = static_cast<ModuleBase*>(GetSelectionData());
    TDocumentManager* manager = GetDocumentManager();
    if (partner && partner->GetWindow() && manager) {
        TModuleRequest request;
        request.window = partner->GetWindow();
        request.family = ListWindowFamily;
        request.object = fNode;
        KWindow* window = manager->OpenModule(request);
        // The window's module now (the partner itself when it was of that family already).
        if (ModuleBase* opened = manager->FindModuleOfWindow(window)) opened->SetSelection(fSelection);
    }
    if (manager) manager->SetCurrentSelection(fSelection);
    return active;
}

void PrimitiveEditorModule::Notify(TScene*, int32_t notice, intptr_t) {
    // Animated parameters show their values at the new time.
    if (static_cast<uint32_t>(notice) == ChangeMessage::kSceneTimeChanged) FillParameterView(true);
}

intptr_t PrimitiveEditorModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'ClsW':
        return 1;
    // `data` carries a camera node pointer; the answer is 1 when the pane uses that camera.
    case 'WKCa': {
        return fPane.UsesCamera(reinterpret_cast<TCameraNode*>(data)) ? 1 : 0;
    }
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

// The view pane ---------------------------------------------------------------------------------

void PrimitiveEditorModule::CreateViewPane() {
    fPane.Create();
}

void PrimitiveEditorModule::DestroyViewPane() {
    fPane.Destroy();
}

KView* PrimitiveEditorModule::GetViewPane() {
    return fPane.GetRoot();
}

void PrimitiveEditorModule::SetViewPane(KView* pane) {
    fPane.Adopt(pane);
}

// The selection ---------------------------------------------------------------------------------

void PrimitiveEditorModule::SetSelection(TSelection* selection) {
    // Setting the same selection again must not release and re-register it. The new selection is
    // stored before the old one is released, so a call back into the module during the release
    // already sees the new one.
    if (selection == fSelection) return;
    TSelection* previous = fSelection;
    fSelection = selection;
    if (previous && previous->GetModelerModule() == this) previous->ReleaseEditingView();
    if (fSelection) fSelection->SetModelerModule(this);
}

TSelection* PrimitiveEditorModule::GetSelection() {
    return fSelection;
}

void PrimitiveEditorModule::SelectionChanged() {}

// The verdict goes into `allowed`, and only dropping a node on itself is refused. The return value
// is true either way.
bool PrimitiveEditorModule::CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) {
    allowed = node != target;
    return true;
}

void* PrimitiveEditorModule::GetSelectionData() {
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}

// Registration ------------------------------------------------------------------------------------

TExternalComponent* NewPrimitiveEditorModule(TComponentInfo*) {
    return new PrimitiveEditorModule;
}

void RegisterPrimitiveEditorModule() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TString255 name;
    GetIndexedString(name, kPrimitiveEditorStrings, 1);
    // The family is registered before the module. The module is announced to the document manager
    // only when the registry returned a record for it.
    registry->RegisterFamily(name.GetText(), kPrimitiveEditorFamily, nullptr, nullptr, kNoComponent, nullptr,
                             1);
    TModuleInfo* info = registry->AddModule(&NewPrimitiveEditorModule, kPrimitiveEditorModuleRecord);
    if (TDocumentManager* manager = GetDocumentManager(); info && manager) manager->AddModuleFamily(info);
}
