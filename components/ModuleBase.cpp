// components/ModuleBase.cpp - window-module base.
#include "components/ModuleBase.h"

#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"

#include <utility>

namespace {

/// The undo-less command a module posts when it activates: the document manager sends the
/// current selection's notice to the windows again.
class TResendSelectionCommand final : public KCommand {
public:
    // Passes 0, two nulls and two falses to KCommand, so all the command carries is its DoIt.
    TResendSelectionCommand() : KCommand(0, nullptr, false, false, nullptr) {}
    void DoIt() override {
        // The hook is looked up when the command runs, not when it is posted, so the set installed
        // at that moment counts; without a hook the command does nothing.
        if (auto notify = GetModuleHostHooks().notifySelection) notify();
    }
};

} // namespace

ModuleBase::ModuleBase(int16_t number) : fNumber(number) {
    // Set in the body because the counter is inherited, and a member initializer list can only
    // name this class's own members.
    fRefCount = 0;
}

ULONG ModuleBase::AddRef() {
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override and recurse without end.
    return TExternalComponent::AddRef();
}

ULONG ModuleBase::Release() {
    return TExternalComponent::Release();
}

ModuleBase::~ModuleBase() {
    // Derived parts are already destroyed here, so a virtual call the hook makes on the module
    // reaches the ModuleBase version.
    if (auto remove = GetModuleHostHooks().removeModule) remove(this);
    // In a destructor this call resolves to ModuleBase::ReleaseObject even when a module overrides
    // it, so an override's extra work belongs in that module's own destructor.
    ReleaseObject();
}

void ModuleBase::DeleteClientData(void*) {}

void ModuleBase::PrepareForSave(KFileSpec&, int32_t, bool, OSType) {}

void* ModuleBase::NewClientData(TSceneNode*) {
    return nullptr;
}

void ModuleBase::AttachObject(TSceneNode*) {
    Failure(-3, 0);
}

void ModuleBase::ConvertObject(IUnknown*, intptr_t) {}

void ModuleBase::SetObject(TSceneNode* node) {
    // The old node goes before the new one is taken, so a caller passing the node already kept
    // needs its own reference to it across the call.
    ReleaseObject();
    if (!node) return;
    if (auto use = GetModuleHostHooks().useObject) {
        fObjectScene = use(node);
        // A separate flag is needed because null is a valid scene answer: the node's reference was
        // taken even when fObjectScene is null.
        fObjectHeld = true;
    }
    // Without the hook the node is still kept, but as a bare pointer with no reference, so it must
    // outlive its stay here.
    fObject = node;
}

void ModuleBase::ReleaseObject() {
    if (!fObject) return;
    // The fields are emptied before the hook runs, so a nested ReleaseObject returns at once and
    // nothing is given back twice.
    TSceneNode* node = std::exchange(fObject, nullptr);
    TScene* scene = std::exchange(fObjectScene, nullptr);
    // Only what was taken is given back (hooks installed or removed meanwhile change nothing).
    if (!std::exchange(fObjectHeld, false)) return;
    if (auto release = GetModuleHostHooks().releaseObject) release(node, scene);
}

TSceneNode* ModuleBase::GetObject() {
    return fObject;
}

void ModuleBase::DetachFromWindow() {
    if (fWindow)
        if (KView* client = fWindow->FindSubView('CliV')) RemoveViews(client);
    // Runs after the views are removed, and also when there is no window or no client view, so an
    // override cannot count on either.
    SaveViewState();
}

void ModuleBase::InstallViews(KView*) {}
void ModuleBase::RemoveViews(KView*) {}
void ModuleBase::SaveViewState() {}

bool ModuleBase::HandlesTool(int16_t tool) {
    TModuleInfo* info = GetModuleInfo();
    return info && info->HasTool(tool);
}

void ModuleBase::SetupMenus() {
    TModuleInfo* info = GetModuleInfo();
    auto enable = GetModuleHostHooks().enableTool;
    // Needs the descriptor, its list and the hook together. This only enables tools; those outside
    // the list keep their state.
    if (!info || !info->HasToolList() || !enable) return;
    for (int16_t tool : info->GetTools()) enable(tool, true);
}

bool ModuleBase::DoKeyEvent(KEvent*) {
    return false;
}

bool ModuleBase::DoCommand(int32_t) {
    return false;
}

void ModuleBase::ToolChanged(int16_t, int16_t) {}

void ModuleBase::ShowToolbar() {
    if (auto activate = GetModuleHostHooks().activateToolbar) activate(kStandardToolbar);
}

bool ModuleBase::Activate(bool active) {
    if (!active) return active;
    ShowToolbar();
    // Without an application no command is created. ShowToolbar above is virtual, so a module with
    // its own bar overrides that and keeps this step.
    if (KApplication* application = GetApplication()) application->PostCommand(new TResendSelectionCommand);
    return active;
}

void ModuleBase::Notify(TScene*, int32_t, intptr_t) {}

intptr_t ModuleBase::HandleMessage(OSType, intptr_t) {
    return 0;
}

void ModuleBase::CreateViewPane() {}
void ModuleBase::DestroyViewPane() {}
void ModuleBase::SetViewPane(KView*) {}

KView* ModuleBase::GetViewPane() {
    return nullptr;
}

bool ModuleBase::IsOnlyWindow() {
    return false;
}

bool ModuleBase::IsDocumentView() {
    return false;
}

void ModuleBase::SetSelection(TSelection*) {}

TSelection* ModuleBase::GetSelection() {
    return nullptr;
}

void ModuleBase::SelectionChanged() {}

KView* ModuleBase::FindDropTarget(OSType, Point32, OSType&) {
    return nullptr;
}

void ModuleBase::DropItems(OSType, Point32, void*) {}

KObject* ModuleBase::MakeDropTarget(Point32, const TPointerList&, OSType&) {
    return nullptr;
}

KDragSource* ModuleBase::NewDragItem(intptr_t) {
    return nullptr;
}

void ModuleBase::RedrawRect(intptr_t, const Rect32&) {}
void ModuleBase::SetClientStateBelow(intptr_t, intptr_t) {}

bool ModuleBase::CheckNodeDrop(TSceneNode*, TSceneNode*, bool& allowed) {
    allowed = true;
    return false;
}

bool ModuleBase::DoContextMenu() {
    return false;
}

bool ModuleBase::DoMouseDown(Point32, KEvent&) {
    return true;
}

void* ModuleBase::GetSelectionData() {
    return nullptr;
}

bool ModuleBase::BuildMenus(KMenu* menuBar) {
    TModuleInfo* info = GetModuleInfo();
    // Checked before the guard is made, so a module without a menu bar never touches the resource
    // chain.
    if (!info || info->GetMenuBarId() == 0 || !menuBar) return false;
    TResourceGuard guard = TResourceGuard::ForComponentInfo(info);
    BuildMenuBar(*menuBar, info->GetMenuBarId(), kModuleFirstMenu);
    return true;
}

void ModuleBase::UpdateMenuBar() {}
void ModuleBase::DocumentEvent(KCommandHandler*, intptr_t, intptr_t, intptr_t) {}

intptr_t ModuleBase::QueryNumericalView(bool& flag) {
    flag = false;
    // Goes through the virtual HandleMessage, so a module can answer 'NumV' there without
    // overriding this method; the default gives 0.
    return HandleMessage('NumV', reinterpret_cast<intptr_t>(this));
}

bool ModuleBase::HasPropertiesView() {
    return false;
}

void ModuleBase::GetPropertiesViewInfo(int16_t& id, void*& description, int32_t& size, int32_t& flag, void*&) {
    id = 0;
    description = nullptr;
    size = 0;
    flag = 0;
}

void ModuleBase::PropertiesViewChanged(KView*, intptr_t) {}
void ModuleBase::PropertiesViewDone(KView*, intptr_t) {}

KCommandHandler* ModuleBase::GetCommandHandler() {
    if (fWindow) {
        if (KContentHandler* document = fWindow->GetDocument()) return document;
        return fWindow;
    }
    return GetApplication();
}

int16_t ModuleBase::GetCurrentTool() {
    // Tested before the window, so a held right button gives 9400 even for a module without one.
    if (RightButtonDown()) return kRightButtonTool;
    if (!fWindow) return 0;
    auto tool = GetModuleHostHooks().currentTool;
    return tool ? tool(fWindow) : 0;
}

TModuleInfo* ModuleBase::GetModuleInfo() const {
    // The cast gives null for a missing descriptor and also for one of another type, so callers
    // must test the result.
    return dynamic_cast<TModuleInfo*>(GetComponentInfo());
}
