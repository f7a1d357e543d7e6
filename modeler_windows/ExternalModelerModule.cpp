// modeler_windows/ExternalModelerModule.cpp
#include "modeler_windows/ExternalModelerModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TMemoryStream.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modeler_windows/ForwardedModuleCommand.h"
#include "modeler_windows/TModelerOperationCommand.h"
#include "modeler_windows/TModelerOperationList.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene_view/ViewModule.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewPane.h"

#include <cstring>

namespace {

constexpr int16_t kNodeWithoutMaster = 1017;
constexpr OSType kDimRestoreMessage = 'dimr';
constexpr OSType kWindowClosingMessage = 'ClsW';
constexpr OSType kKnowsCameraMessage = 'WKCa';

/// A 'CMNU' stream of an empty menu `id` titled `title`.
std::vector<uint8_t> EmptyMenuResource(int16_t id, const TString& title) {
    // The stream starts with 14 bytes: the id with its high byte first, then twelve zeros. With id
    // 300 (0x012C) the first two bytes are 0x01 and 0x2C. A title of 4 bytes adds its length byte,
    // its text and the final zero, so the whole stream is 20 bytes.
    std::vector<uint8_t> bytes = {
        uint8_t(uint16_t(id) >> 8), uint8_t(id), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int32_t length = title.GetByteLength();
    bytes.push_back(uint8_t(length));
    bytes.insert(bytes.end(), title.GetText(), title.GetText() + length);
    bytes.push_back(0); // the item with an empty text that ends the list
    return bytes;
}

} // namespace

ExternalModelerModule::ExternalModelerModule() = default;

ExternalModelerModule::~ExternalModelerModule() {
    // Only the module still registered as the selection's modeler may release the editing view. If
    // another module has taken the selection since, its view must stay.
    if (fSelection && fSelection->GetModelerModule() == this) fSelection->ReleaseEditingView();
    // The templates were built with the primitive's interface pointer, so they go before the
    // module gives up its reference.
    ClearTemplates();
    if (fPrimitiveInterface) fPrimitiveInterface->Release();
    fPrimitiveInterface = nullptr;
}

IExternalModeler* ExternalModelerModule::GetModeler() const {
    // The main interface of an 'xmdr' object goes on with the modeler's slots.
    return static_cast<IExternalModeler*>(GetMainInterface());
}

TMaster* ExternalModelerModule::GetMaster() const {
    return fMaster;
}

void ExternalModelerModule::ClearTemplates() {
    std::vector<TModelerOperationCommand*> templates;
    // The member is emptied before the first delete, so a lookup made while a command is being
    // destroyed finds no dangling pointer.
    templates.swap(fTemplates);
    for (TModelerOperationCommand* command : templates) delete command;
}

// Attaching ---------------------------------------------------------------------------------------

void ExternalModelerModule::AttachObject(TSceneNode* object) {
    fNode = object;
    fObjectNode = object;
    auto* objectNode = dynamic_cast<TObjectNode*>(object);
    // A node that is not a `TObjectNode` gets a null master and therefore ends in failure 1017
    // below.
    fMaster = objectNode ? objectNode->GetMaster() : nullptr;
    // The tests stop at the first true one: the plug-in is asked 'dimr' only when there is a
    // master and its flag is clear. The question comes before the new primitive is handed over.
    const bool restorable = !fMaster || fMaster->GetHjmp() || HandleMessage(kDimRestoreMessage, 0) == 0;
    if (KWindow* window = GetWindow())
        if (KView* restore = window->FindSubView(kRestoreControlId)) restore->SetEnabled(restorable, true);
    // The pane enters the node before `HandViewToPlugIn` takes the planes view out of it.
    if (TViewPane* pane = fPane.Get()) pane->EnterObject(object);
    // This must not return for a null master, because the next line uses it. The node and the
    // 'REST' control have already been updated by then.
    if (!fMaster) Failure(kNodeWithoutMaster, 0);
    // Has to precede `BuildOperations`, since each template receives `fPrimitiveInterface` in its
    // constructor.
    ConvertObject(fMaster->GetExtensionInterface(), 0);
    HandViewToPlugIn();
    // `BuildMenus` walks the templates, so they must exist before the menu bar is rebuilt at the
    // end.
    BuildOperations();
    SetUpViews();
    if (KApplication* application = GetApplication()) application->RebuildMenuBar();
}

void ExternalModelerModule::ConvertObject(IUnknown* object, intptr_t value) {
    // Handing in the interface already held leaves the reference count alone but still passes it
    // on to the wrapper. For a different one the new reference is taken before the old is
    // released, so the new object cannot vanish if only the old one kept it alive.
    if (object != fPrimitiveInterface) {
        if (object) object->AddRef();
        if (fPrimitiveInterface) fPrimitiveInterface->Release();
        fPrimitiveInterface = object;
    }
    TPlugInModuleWrapper::ConvertObject(object, value);
}

void ExternalModelerModule::HandViewToPlugIn() {
    IExternalModeler* modeler = GetModeler();
    if (!modeler) return;
    // Without a pane the plug-in is still called, with a null view.
    void* view = fPane.Get() ? static_cast<void*>(fPane.Get()->GetPlanesView()) : nullptr;
    CallInComponent(this, [&] { return modeler->SetView(view); });
}

void ExternalModelerModule::BuildOperations() {
    if (fOperationsBuilt) return;
    // Set before the registry is searched, so a missing registry or family also counts as built
    // and a later attach does not search again.
    fOperationsBuilt = true;
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry ? registry->FindFamily(kModelerOperationFamily) : nullptr;
    if (!family) return;
    // Descriptors are numbered from 1, so the count itself is a valid index.
    for (int32_t n = 1; n <= family->CountDescriptors(); ++n) {
        TComponentInfo* info = family->GetDescriptor(n);
        if (!info || info->IsAlias()) continue;
        // A descriptor with damaged data was named at start-up.
        const std::optional<TOperationRecord> record = ReadOperationRecord(DescriptorData(*info));
        if (!record || record->modeler != GetComponentID()) continue;
        // The template starts with command 0 and gets its real number here or in `BuildMenus`. It
        // is kept as a model: `RunOperationCommand` makes a separate command from it for each run.
        auto* model = new TModelerOperationCommand(*this, 0, info->GetID(), nullptr, fPrimitiveInterface,
                                                   *record, true, false);
        fTemplates.push_back(model);
        // A button's command holds before any menu bar is built (a menu item's comes with its item).
        if (record->kind != kModelerOperationMenuItem) model->SetMenuCommand(record->command);
    }
}

void ExternalModelerModule::SetUpViews() {
    RefreshPropertiesPane();
    if (TModelerOperationList* list = FindOperationList()) list->SetModule(this);
}

TModelerOperationList* ExternalModelerModule::FindOperationList() const {
    KView* view = GetInstalledView();
    return view ? dynamic_cast<TModelerOperationList*>(view->FindSubView(kOperationListId)) : nullptr;
}

TModelerOperationCommand* ExternalModelerModule::FindTemplate(OSType id) const {
    for (TModelerOperationCommand* command : fTemplates)
        if (command->GetComponentId() == id) return command;
    return nullptr;
}

// Views -------------------------------------------------------------------------------------------

void ExternalModelerModule::InstallViews(KView* clientView) {
    // The wrapper comes first because the view fetched on the next line is the one it installs.
    TPlugInModuleWrapper::InstallViews(clientView);
    KView* main = GetInstalledView();
    if (!main) return;
    KWindow* window = clientView ? clientView->GetWindow() : nullptr;
    // The shared tree sits in the corner of the plug-in's views, which own it from then on.
    KView* shared = GetViewServer().MakeViewTree(window ? window->GetDocument() : nullptr, nullptr,
                                                 kModelerDialogViewTree, Point32{}, false);
    if (!shared) return;
    main->AddSubView(shared);
    // Points are vertical first, so this is the top edge, aligned right: in a main view 600 wide,
    // a shared tree 200 wide starts at h = 400.
    shared->SetLocation({0, main->GetSize().h - shared->GetSize().h}, false);
}

void ExternalModelerModule::RedrawViews() {
    if (KView* main = GetInstalledView()) main->InvalidateAll();
}

bool ExternalModelerModule::RunEditAction() {
    TModelerOperationList* list = FindOperationList();
    if (!list || !list->IsShown()) return false;
    list->RunSelected();
    return true;
}

// Menus and commands ------------------------------------------------------------------------------

bool ExternalModelerModule::BuildMenus(KMenu* menuBar) {
    bool built = TPlugInModuleWrapper::BuildMenus(menuBar);
    // -1 marks a template without a command. Numbers from the previous menu bar are dropped first,
    // so that a stale one cannot match a command of the new bar.
    for (TModelerOperationCommand* command : fTemplates) command->SetMenuCommand(-1);
    if (!menuBar) return built;
    // Holds, for each template, the titled menu its item went into. It stays 0 for buttons and for
    // items without a title, and those are passed over when a later item looks for a menu to
    // share.
    std::vector<int16_t> menus(fTemplates.size(), 0);
    for (size_t i = 0; i < fTemplates.size(); ++i) {
        TModelerOperationCommand& command = *fTemplates[i];
        const TOperationRecord& record = command.GetRecord();
        if (record.kind != kModelerOperationMenuItem) {
            command.SetMenuCommand(record.command);
            continue;
        }
        TComponentInfo* info = command.GetOperation()->GetComponentInfo();
        // Such a template keeps -1, and `SetupMenus` then leaves it out.
        if (!info) continue;
        const TString& title = info->GetSecondName();
        int16_t menu = int16_t(record.menuId);
        // With an empty title the item goes into the menu that the record's own id names, and no
        // menu is made.
        if (title.GetByteLength() > 0) {
            // The first earlier operation with the same title gives its menu; else the title
            // makes a new one.
            int16_t shared = 0;
            // Take titles Shape, Tools, Shape with menu ids 300, 301, 302: the third item finds
            // 300 in the first entry, goes into that menu, and 302 is never created.
            for (size_t j = 0; j < i && !shared; ++j) {
                TComponentInfo* earlier = fTemplates[j]->GetOperation()->GetComponentInfo();
                if (menus[j] && earlier &&
                    std::strcmp(earlier->GetSecondName().GetText(), title.GetText()) == 0)
                    shared = menus[j];
            }
            if (!shared) {
                std::vector<uint8_t> resource = EmptyMenuResource(menu, title);
                TMemoryStream stream(resource.data(), int32_t(resource.size()), kStreamReadable);
                menuBar->AddMenuFromStream(stream, menu, false);
            } else {
                menu = shared;
            }
            menus[i] = menu;
        }
        int16_t position = int16_t(record.position);
        // The separator takes the requested place, so the item moves one further. A negative
        // position means the end of the menu and must stay negative.
        if (record.separator != 0) {
            menuBar->InsertMenuSeparator(menu, position);
            if (position >= 0) ++position;
        }
        menuBar->InsertMenuItem(menu, info->GetName(), position, -1, 0);
        // Positions count from 0 and item numbers from 1. Position 2 with a separator puts the
        // separator at item 3, raises the position to 3 and makes this item 4. An appended item is
        // the last one, so the count is its number.
        const int16_t item = position < 0 ? menuBar->CountMenuItems(menu) : int16_t(position + 1);
        int32_t number = 0;
        // The menu gives the item its command number. When the lookup fails the template keeps -1
        // and cannot be chosen by command.
        if (menuBar->MenuItemToCommand(menu, item, number)) command.SetMenuCommand(number);
        built = true;
    }
    return built;
}

void ExternalModelerModule::SetupMenus() {
    TPlugInModuleWrapper::SetupMenus();
    EnableCommand(kModelerConfirmCommand, true);
    EnableCommand(kModelerPartnerCommand, true);
    for (TModelerOperationCommand* command : fTemplates)
        if (command->GetMenuCommand() != -1) EnableCommand(command->GetMenuCommand(), command->CanRun());
    if (TModelerOperationList* list = FindOperationList()) list->RefreshRunButton();
}

bool ExternalModelerModule::DoKeyEvent(KEvent* event) {
    if (TPlugInModuleWrapper::DoKeyEvent(event)) return true;
    if (!event) return false;
    if (event->fCharacter == kReturnCharacter ||
        (event->fCharacter == kCtrlEnterCharacter && event->fCommandModifier))
        return DoCommand(kModelerConfirmCommand);
    return false;
}

bool ExternalModelerModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    if (command == kModelerConfirmCommand || command == kModelerLeaveCommand ||
        command == kModelerPartnerCommand) {
        // The partner command goes on without finishing the edit. For the other two the result of
        // `Finish` is not used: the partner gets the command whether or not the plug-in changed
        // anything.
        if (command != kModelerPartnerCommand) Finish(command == kModelerConfirmCommand);
        auto* partner = static_cast<ModuleBase*>(GetSelectionData());
        return partner ? partner->DoCommand(command) : true;
    }
    // Operations are tried before the wrapper, so a number that a template holds does not reach
    // the wrapper, even if the operation declines to run.
    if (RunOperationCommand(command)) return true;
    return TPlugInModuleWrapper::DoCommand(command);
}

bool ExternalModelerModule::RunOperationCommand(int32_t command) {
    bool found = false;
    for (TModelerOperationCommand* model : fTemplates) {
        if (model->GetMenuCommand() != command) continue;
        found = true;
        // A fresh command is built with the primitive's current interface, so the template stays
        // unused and can serve again.
        auto run =
            std::make_unique<TModelerOperationCommand>(*this, command, model->GetComponentId(), nullptr,
                                                       fPrimitiveInterface, model->GetRecord(), true, true);
        // When a run declines, it is freed and the search goes on to the next template with the
        // same command. At most one run is posted, but `found` stays true even if all decline.
        if (run->Prepare()) {
            PostOperation(run.release());
            break;
        }
    }
    return found;
}

void ExternalModelerModule::PostOperation(TModelerOperationCommand* command) {
    // Takes ownership at once, so the command is freed if the missing handler makes the next line
    // fail. It is released only as it is handed to the handler.
    std::unique_ptr<TModelerOperationCommand> owned(command);
    KCommandHandler* handler = FailIfNull(GetCommandHandler());
    handler->PostCommand(owned.release());
}

bool ExternalModelerModule::Finish(bool confirmed) {
    IExternalModeler* modeler = GetModeler();
    if (!modeler) return false;
    const bool changed = CallInComponent(this, [&] { return modeler->Finish(confirmed ? 1 : 0); }) != 0;
    if (changed && fNode) fNode->CenterHotPoint();
    return changed;
}

// Activation, notices and messages ----------------------------------------------------------------

bool ExternalModelerModule::Activate(bool active) {
    if (active) {
        if (TPlanesView* planes = fPane.Get() ? fPane.Get()->GetPlanesView() : nullptr)
            ShowPlanesViewInSharedWindow(*planes);
        auto* partner = static_cast<ModuleBase*>(GetSelectionData());
        TDocumentManager* manager = GetDocumentManager();
        // A partner without a window is not opened, though the selection is still made current
        // below.
        if (partner && partner->GetWindow() && manager) {
            TModuleRequest request;
            request.window = partner->GetWindow();
            request.family = ListWindowFamily;
            request.object = fNode;
            KWindow* window = manager->OpenModule(request);
            // The selection is given to whichever module the manager finds in the opened window,
            // which need not be the partner asked about above.
            if (ModuleBase* opened = manager->FindModuleOfWindow(window)) opened->SetSelection(fSelection);
        }
        // Done after the opening, so that this module's selection is the one left current.
        if (manager) manager->SetCurrentSelection(fSelection);
    } else {
        RestoreDefaultPlanesView();
    }
    return TPlugInModuleWrapper::Activate(active);
}

void ExternalModelerModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    IExternalModeler* modeler = GetModeler();
    // For a selection notice `data` carries the selection's address, so comparing pointers tells
    // this module's own selection from others. Without a plug-in object the wrapper handles the
    // notice too.
    if (!fSelection || data != reinterpret_cast<intptr_t>(fSelection) || !modeler) {
        TPlugInModuleWrapper::Notify(scene, notice, data);
        return;
    }
    CallInComponent(this, [&] { return modeler->Notify(GetCommandHandler(), fPrimitiveInterface, notice); });
    // Calls the base class directly, past the wrapper, because the plug-in has already had its
    // call on the line before.
    ModuleBase::Notify(scene, notice, data);
}

intptr_t ExternalModelerModule::HandleMessage(OSType message, intptr_t data) {
    if (message == kWindowClosingMessage) {
        // A window of a document whose main window stays open confirms the edit as it closes.
        KWindow* window = GetWindow();
        if (window && !window->IsMainWindow()) {
            KCommandHandler* handler = GetCommandHandler();
            TModuleIterator modules;
            modules.Init(0);
            for (ModuleBase* module = modules.First(); module; module = modules.Next()) {
                if (module == this || module->GetCommandHandler() != handler) continue;
                if (module->GetWindow() && module->GetWindow()->IsMainWindow()) {
                    DoCommand(kModelerConfirmCommand);
                    // One confirmation is enough, and the walk over the modules stops once the
                    // command has run.
                    break;
                }
            }
        }
        // The answer is 1 whether or not an edit was confirmed, and the wrapper does not see this
        // message.
        return 1;
    }
    if (message == kKnowsCameraMessage) {
        return fPane.UsesCamera(reinterpret_cast<TCameraNode*>(data)) ? 1 : 0;
    }
    return TPlugInModuleWrapper::HandleMessage(message, data);
}

// The pane and the selection ----------------------------------------------------------------------

void ExternalModelerModule::CreateViewPane() {
    fPane.Create();
}

void ExternalModelerModule::DestroyViewPane() {
    fPane.Destroy();
}

KView* ExternalModelerModule::GetViewPane() {
    return fPane.GetRoot();
}

void ExternalModelerModule::SetViewPane(KView* pane) {
    fPane.Adopt(pane);
}

void ExternalModelerModule::SaveViewState() {
    // Detached from its window: the window's next module may adopt the pane.
    fPane.LeaveForWindow();
    TPlugInModuleWrapper::SaveViewState();
}

void ExternalModelerModule::SetSelection(TSelection* selection) {
    // Setting the same selection again releases nothing and only registers the module once more. A
    // null selection just lets go of the old one. The pointer is kept without a reference.
    if (fSelection && fSelection != selection && fSelection->GetModelerModule() == this)
        fSelection->ReleaseEditingView();
    fSelection = selection;
    if (selection) selection->SetModelerModule(this);
}

TSelection* ExternalModelerModule::GetSelection() {
    return fSelection;
}

void ExternalModelerModule::SelectionChanged() {}

bool ExternalModelerModule::CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) {
    allowed = node != target;
    return true;
}

void* ExternalModelerModule::GetSelectionData() {
    // Callers cast this void pointer straight back to `ModuleBase`, so it has to point at exactly
    // that base of the partner.
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}
