// components/TPlugInModuleWrapper.cpp
#include "components/TPlugInModuleWrapper.h"

#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/WindowModuleInterface.h"

namespace {

// Adapts the host's module hooks to a plug-in object: a typical hook opens a TResourceGuard, gets
// the plug-in's interface through Plug and forwards the call, and several then let ModuleBase do
// its own part. Where the guard sits in an inner block, the caller's resources are back before the
// base runs. The wrapper also owns an installed view and a properties pane, which the view hooks
// and the menu setup create, replace or drop. RegisterModuleFamily connects all this to the
// registry by handing over the factory that makes wrappers.
constexpr OSType kModuleFamily = 'modu';
constexpr OSType kPreferencesChanged = 'PrCh';

// Null comes back for a null node and also while the host has set no hook, so the plug-in can
// receive null for an existing node.
IUnknown* NodeInterface(TSceneNode* node) {
    auto hook = GetModuleHostHooks().nodeInterface;
    return node && hook ? hook(node) : nullptr;
}

TExternalComponent* NewModuleWrapper() {
    return new TPlugInModuleWrapper;
}

TExternalComponent* SameComponent(TExternalComponent* instance) {
    return instance;
}

// Modules of this family are called through the interface that Plug returns, so there is no
// function table to supply.
TPlugInFunctionTable* NoFunctionTable(TPlugInModule*) {
    return nullptr;
}

class TModulePropertiesViewClass final : public KClassCreator {
public:
    TModulePropertiesViewClass() : KClassCreator("TModulePropertiesView") {}
    // The new view has no module yet; until SetModule is called its HandlePaneEvent answers false.
    KObject* Create() const override { return new TModulePropertiesView; }
};

} // namespace

void MakeModuleKeyEvent(const KEvent& event, TModuleKeyEvent& record) {
    // Clears the record first, because DoKeyEvent passes one that it has not filled and a member
    // not assigned below must not hold stale data.
    record = {};
    record.eventNumber = event.GetEventNumber();
    record.priority = event.GetPriority();
    record.type = event.fType;
    record.time = event.fTime;
    record.whereH = event.fWhere.h;
    record.whereV = event.fWhere.v;
    record.secondH = event.fSecondPoint.h;
    record.secondV = event.fSecondPoint.v;
    record.pressure = event.fPressure;
    record.leftButton = event.fLeftButton;
    record.rightButton = event.fRightButton;
    // The names differ on the two sides: the command modifier arrives as control, and the option
    // modifier further down as alt.
    record.control = event.fCommandModifier;
    record.shift = event.fShift;
    record.capsLock = event.fCapsLock;
    record.alt = event.fOptionModifier;
    record.extraModifier = event.fExtraModifier;
    record.autoRepeat = event.fAutoRepeat;
    record.character = event.fCharacter;
    record.keyCode = event.fKeyCode;
    record.clickCount = event.fClickCount;
    record.menuCommand = event.fMenuCommand;
}

TPlugInModuleWrapper::TPlugInModuleWrapper() = default;

TPlugInModuleWrapper::~TPlugInModuleWrapper() {
    // Goes through DeletePane rather than a plain delete so that the palette is refreshed when a
    // pane existed.
    DeletePane();
    delete fView;
}

// Callers open their guard before calling this, so a failure raised here unwinds through the guard
// and the previous resources return. The cast checks nothing at run time: it holds only for
// objects whose main interface really has the window-module slots.
IPlugInWindowModule* TPlugInModuleWrapper::Plug() const {
    // The main interface of a 'modu' object goes on with the window-module slots.
    auto* plug = static_cast<IPlugInWindowModule*>(GetMainInterface());
    if (!plug) Failure(-5, 0);
    return plug;
}

void TPlugInModuleWrapper::SendPreferences() {
    TModuleInfo* info = GetModuleInfo();
    // A component without a descriptor or a preferences pane gets no SetPreferences call, and no
    // guard is opened for it.
    if (!info || !info->HasPreferencesPane()) return;
    TResourceGuard guard(this);
    Plug()->SetPreferences(static_cast<TParamBlock*>(&info->GetPreferences()));
}

void TPlugInModuleWrapper::AttachObject(TSceneNode* object) {
    // Preferences go first so that the plug-in has them when Attach runs. SendPreferences closes
    // its own guard before the next one opens, so the two follow one another and do not nest.
    SendPreferences();
    TResourceGuard guard(this);
    Plug()->Attach(NodeInterface(object));
}

void TPlugInModuleWrapper::ConvertObject(IUnknown* geometry, intptr_t fidelity) {
    TResourceGuard guard(this);
    Plug()->ConvertObject(geometry, fidelity);
}

void TPlugInModuleWrapper::InstallViews(KView* clientView) {
    // A second call while a view is installed builds nothing, which keeps fView from being
    // overwritten and leaked; the preferences are still sent.
    if (clientView && !fView) {
        KWindow* window = clientView->GetWindow();
        {
            // The guard covers only the building of the tree, where the view resource has to be
            // found in the component's own file. Adding the view and setting the target run with
            // the caller's resources.
            TResourceGuard guard(this);
            fView = GetViewServer().MakeViewTree(window ? window->GetDocument() : nullptr, nullptr,
                                                 GetResourceID(), Point32{}, true);
        }
        clientView->AddSubView(fView);
        Point32 size = fView->GetSize();
        fView->SetSize({size.v + 1, size.h + 1}, false);
        if (window) window->SetTarget(fView);
        // FIXME: the component view binds itself to the module (its operations come with the
        // extension interfaces' component views).
    }
    SendPreferences();
}

void TPlugInModuleWrapper::DeletePane() {
    if (!fPane) return;
    KView* pane = fPane;
    // Cleared before the delete so that a QueryNumericalView call made during the deletion answers
    // 0 and not a dying pane. The palette hook runs last, when the pane is gone.
    fPane = nullptr;
    delete pane;
    if (auto refresh = GetModuleHostHooks().refreshPropertiesPalette) refresh();
}

void TPlugInModuleWrapper::RemoveViews(KView*) {
    KView* view = fView;
    fView = nullptr;
    delete view;
    DeletePane();
    // With the id back at 0, the next RefreshPropertiesPane treats a nonzero id as new, even the
    // one used before.
    fPaneId = 0;
}

// Unlike RemoveViews this leaves the pane and its id alone. Since fView becomes null, a later
// InstallViews builds a fresh view.
void TPlugInModuleWrapper::SaveViewState() {
    KView* view = fView;
    fView = nullptr;
    delete view;
}

void TPlugInModuleWrapper::ShowToolbar() {
    TModuleInfo* info = GetModuleInfo();
    auto activate = GetModuleHostHooks().activateToolbar;
    if (info && activate) activate(info->GetToolbarId());
}

void TPlugInModuleWrapper::SetupMenus() {
    {
        TResourceGuard guard(this);
        Plug()->SetupMenus();
    }
    // Runs after the plug-in's SetupMenus, so a pane id that the plug-in changed there is picked
    // up at once.
    RefreshPropertiesPane();
    ModuleBase::SetupMenus();
}

bool TPlugInModuleWrapper::DoKeyEvent(KEvent* event) {
    if (!event) return ModuleBase::DoKeyEvent(event);
    TModuleKeyEvent record;
    MakeModuleKeyEvent(*event, record);
    TResourceGuard guard(this);
    // A nonzero answer means the plug-in took the key and the base never sees it. Otherwise the
    // base gets the original event, not the record, with the guard still open.
    if (Plug()->DoKeyEvent(GetCommandHandler(), &record)) return true;
    return ModuleBase::DoKeyEvent(event);
}

bool TPlugInModuleWrapper::DoCommand(int32_t command) {
    TResourceGuard guard(this);
    // The plug-in's answer is final here: a refused command is not offered to the base.
    return Plug()->DoCommand(GetCommandHandler(), command) != 0;
}

void TPlugInModuleWrapper::ToolChanged(int16_t oldTool, int16_t newTool) {
    {
        TResourceGuard guard(this);
        Plug()->ToolChanged(GetCommandHandler(), oldTool, newTool);
    }
    ModuleBase::ToolChanged(oldTool, newTool);
}

bool TPlugInModuleWrapper::Activate(bool active) {
    {
        TResourceGuard guard(this);
        Plug()->Activate(GetCommandHandler(), active);
    }
    // The plug-in is only told of the change; the result comes from the base.
    return ModuleBase::Activate(active);
}

void TPlugInModuleWrapper::Notify(TScene* scene, int32_t notice, intptr_t data) {
    {
        auto sceneInterface = GetModuleHostHooks().sceneInterface;
        TResourceGuard guard(this);
        // The plug-in gets the notice without `data`, which goes to the base alone.
        Plug()->Notify(GetCommandHandler(), scene && sceneInterface ? sceneInterface(scene) : nullptr, notice);
    }
    ModuleBase::Notify(scene, notice, data);
}

intptr_t TPlugInModuleWrapper::HandleMessage(OSType message, intptr_t data) {
    if (message == kPreferencesChanged) {
        SendPreferences();
        return 0;
    }
    intptr_t result = 0;
    HRESULT answer;
    {
        TResourceGuard guard(this);
        answer = Plug()->HandleMessage(GetCommandHandler(), message, data, &result);
    }
    // Only E_NOTIMPL hands the message on. For example, S_OK with 7 stored gives 7, and another
    // code with nothing stored gives the initial 0.
    if (answer == E_NOTIMPL) return ModuleBase::HandleMessage(message, data);
    return result;
}

KDragSource* TPlugInModuleWrapper::NewDragItem(intptr_t value) {
    bool wants;
    {
        TResourceGuard guard(this);
        wants = Plug()->WantsDrag(value) != 0;
    }
    return wants ? NewModuleDragItem(this) : nullptr;
}

bool TPlugInModuleWrapper::CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) {
    // The base runs first for its effect on `allowed`, which becomes the plug-in's starting value;
    // its return value is dropped. If the base allows the drop and the plug-in leaves the flag at
    // 1, `allowed` stays true.
    ModuleBase::CheckNodeDrop(node, target, allowed);
    int32_t allowedFlag = allowed;
    TResourceGuard guard(this);
    bool answered = Plug()->CheckNodeDrop(NodeInterface(node), NodeInterface(target), &allowedFlag) != 0;
    allowed = allowedFlag != 0;
    return answered;
}

bool TPlugInModuleWrapper::HasPropertiesView() {
    TResourceGuard guard(this);
    return Plug()->HasPropertiesView() != 0;
}

void TPlugInModuleWrapper::GetPropertiesViewInfo(int16_t& id, void*& description, int32_t& size, int32_t& flag,
                                                 void*& callback) {
    ModuleBase::GetPropertiesViewInfo(id, description, size, flag, callback);
    // The base's values stay as defaults for the plug-in to overwrite, except the callback, which
    // must come from the plug-in or be null.
    callback = nullptr;
    TResourceGuard guard(this);
    Plug()->GetPropertiesViewInfo(&id, &description, &size, &flag, &callback, this);
}

void TPlugInModuleWrapper::PropertiesViewChanged(KView* view, intptr_t value) {
    TResourceGuard guard(this);
    Plug()->PropertiesViewChanged(GetCommandHandler(), view, value);
}

void TPlugInModuleWrapper::PropertiesViewDone(KView* view, intptr_t value) {
    TResourceGuard guard(this);
    Plug()->PropertiesViewDone(GetCommandHandler(), view, value);
}

intptr_t TPlugInModuleWrapper::QueryNumericalView(bool& flag) {
    flag = false;
    return reinterpret_cast<intptr_t>(fPane);
}

void TPlugInModuleWrapper::RefreshPropertiesPane() {
    int16_t id = 0;
    void* description = nullptr;
    int32_t size = 0, flag = 0;
    void* callback = nullptr;
    GetPropertiesViewInfo(id, description, size, flag, callback);
    if (id == 0) {
        // Nothing answered: the pane is forgotten.
        DeletePane();
        fPaneId = 0;
        return;
    }
    // Menu setup calls this repeatedly, so an unchanged id must not disturb the pane. With 200
    // stored, an answer of 200 stops here, while 201 drops the old pane and is stored.
    if (id == fPaneId) return;
    // FIXME: the extension interfaces' component view factory builds the new pane from the
    // description; until it exists the old pane goes and none takes its place.
    DeletePane();
    fPaneId = id;
    fPaneSize = size;
    fPaneFlag = flag;
}

bool TModulePropertiesView::HandlePaneEvent(int32_t event, intptr_t value) {
    if (!fModule || (event != 4003 && event != 4005)) return false;
    // When the module is a wrapper, its method opens a second guard inside this one; the inner
    // guard restores first, as the nesting rule demands.
    TResourceGuard guard(fModule);
    if (event == 4003)
        fModule->PropertiesViewChanged(this, value);
    else
        fModule->PropertiesViewDone(this, value);
    return true;
}

void RegisterModuleFamily(TComponentRegistry& registry) {
    registry.RegisterFamily("", kModuleFamily, &NoFunctionTable, &NewModuleWrapper, kNoDefaultComponent,
                            &SameComponent);
    // Static, so the address handed to the class registration stays valid after this function
    // returns.
    static TModulePropertiesViewClass propertiesViewClass;
    RegisterClassCreator(&propertiesViewClass);
}
