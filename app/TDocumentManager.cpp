// app/TDocumentManager.cpp - the document manager.
#include "app/TDocumentManager.h"

#include "app/TPropertiesPalette.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TResourceGuard.h"
#include "controls/BusyCursor.h"
#include "controls/KWorkspace.h"
#include "controls/ToolKeys.h"
#include "controls/Toolbars.h"
#include "extension_views/TAboutXWindow.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDockableWindow.h"
#include "framework/KDrawers.h"
#include "framework/KMenu.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "scene/ChangeQueue.h"
#include "scene/TSelection.h"
#include "shading/ControlMenuBehavior.h"

#include <algorithm>
#include <memory>

namespace {

// Set by the first manager constructed and cleared by that same manager's destructor. The hooks
// and free functions below test it for null, so a notice or a family that arrives before the
// manager exists or after it has gone is dropped without an error.
TDocumentManager* gDocumentManager = nullptr;
FreeMemoryCheck gFreeMemoryCheck = nullptr;

/// Whether the program can free `bytes` now.
bool CanFreeMemory(int32_t bytes) {
    // Without an installed check the answer is yes, so OpenModule then swaps modules with no
    // memory test.
    return !gFreeMemoryCheck || gFreeMemoryCheck(bytes);
}

/// The drawer a module window shows while it has no module (shared by every window).
KDrawer& PlaceholderDrawer() {
    // Made on first use and shared by the windows, so it is marked as not owned: a view that drops
    // its drawers must not delete an object other views still show. Its address also serves as its
    // identity in HoldsDrawer.
    static KGrayDrawer* drawer = [] {
        auto* shared = new KGrayDrawer;
        shared->SetOwned(false);
        return shared;
    }();
    return *drawer;
}
constexpr uint8_t kPlaceholderPriority = 1;

/// The view of a window that shows the placeholder: its client view, else the window.
KView* PlaceholderHost(KWindow& window) {
    KView* client = window.FindSubView(kShellClientView);
    return client ? client : &window;
}

// Drawer positions start at 1, and the walk ends at the first position for which GetDrawer answers
// null.
bool HoldsDrawer(KView& view, KDrawer* drawer) {
    for (int32_t i = 1; KDrawer* each = view.GetDrawer(i); ++i)
        if (each == drawer) return true;
    return false;
}

// RemovePlaceholder and PutPlaceholderBack both look before they act, so repeated calls leave at
// most one placeholder on the host. OpenModule relies on this: it puts the placeholder back
// between two modules, and InstallModule takes it off again.
void RemovePlaceholder(KWindow& window) {
    KView* host = PlaceholderHost(window);
    if (HoldsDrawer(*host, &PlaceholderDrawer())) host->RemoveDrawer(&PlaceholderDrawer(), true);
}

void PutPlaceholderBack(KWindow& window) {
    KView* host = PlaceholderHost(window);
    if (!HoldsDrawer(*host, &PlaceholderDrawer())) host->AddDrawer(&PlaceholderDrawer(), kPlaceholderPriority, true);
}

/// The tool windows of the program: the dockable windows of the listed tool bars.
void CollectToolWindows(TPointerList& windows) {
    TPointerList& toolbars = GetToolbarList();
    for (int32_t i = 1; i <= toolbars.Count(); ++i) {
        auto* toolbar = static_cast<TToolbarView*>(toolbars.At(i));
        auto* window = dynamic_cast<KDockableWindow*>(toolbar->GetWindow());
        // Several tool bars may sit in one dockable window. IndexOf answers 0 for a window not yet
        // listed, so the window goes in once; a tool bar whose window is not dockable fails the
        // cast and is passed over.
        if (window && windows.IndexOf(window) == 0) windows.Append(window);
    }
}

// The manager's module host hooks -------------------------------------------------------------

void RemoveModuleHook(ModuleBase* module) {
    // The false keeps the window's menu bar: this path takes the module out of the manager's lists
    // and detaches it, but leaves the window as it is.
    if (gDocumentManager) gDocumentManager->RemoveModule(module, false);
}

void NotifySelectionHook() {
    if (gDocumentManager)
        gDocumentManager->NotifyWindows(gDocumentManager->GetCurrentSelection(), true, false, nullptr,
                                        kSelectionNotice, 0, true);
}

// Answers 0 for a null window too, since the cast of a null pointer gives null.
int16_t CurrentToolHook(KWindow* window) {
    auto* shell = dynamic_cast<TShellWindow*>(window);
    return shell ? shell->GetWindowTool() : 0;
}

void AddModuleFamilyHook(TModuleInfo* info) {
    if (gDocumentManager) gDocumentManager->AddModuleFamily(info);
}

ModuleBase* ModuleOfWindowHook(KWindow* window) {
    return gDocumentManager ? gDocumentManager->FindModuleOfWindow(window) : nullptr;
}

void ActivateToolbarHook(int16_t id) {
    ActivateToolbar(id);
}

void EnableToolHook(int16_t tool, bool enable) {
    EnableTool(tool, enable);
}

// Windows is the broad notice: forced, so the floating windows hear it even when the selection is
// not the current one, and then the open modules that share the selection. SelectionWindows goes
// to two module families and leaves the floating windows alone.
void AnnounceSelection(TSelection* selection, SelectionNotice notice, TSceneNode*) {
    if (!gDocumentManager) return;
    if (notice == SelectionNotice::Windows)
        gDocumentManager->NotifyWindows(selection, true, false, nullptr, 0, 0, true);
    if (notice != SelectionNotice::SelectionWindows) return;
    // The master panes of the hierarchy and time line modules sharing the selection redraw the
    // masters whose selected byte changed.
    for (int32_t i = 1; i <= gDocumentManager->CountOpenModules(); ++i) {
        ModuleBase* module = gDocumentManager->GetOpenModule(i);
        TModuleInfo* info = module ? module->GetModuleInfo() : nullptr;
        // A module without a family record gets the id 0 here and so matches neither family below.
        const OSType family = info ? info->GetID() : 0;
        if ((family == kHierarchyModule || family == kTimeLineModule) && module->GetSelection() == selection)
            module->SelectionChanged();
    }
}

/// Carries the scene's change messages (the change notification queue's broadcasts) to the open
/// modules and the floating windows.
class TManagerBroadcastTarget final : public KChangeBroadcastTarget {
public:
    // The message keeps its bits when it becomes signed: a code with the top bit set turns
    // negative, and NotifyWindows casts back to unsigned before it tests that bit. The data
    // pointer travels as an integer of pointer size.
    void Broadcast(TScene* sender, uint32_t message, void* data, WindowRefresh refresh) override {
        ::BroadcastMessage(sender, int32_t(message), reinterpret_cast<intptr_t>(data),
                           refresh == WindowRefresh::Yes);
    }
    void RefreshSelectionWindows(WindowRefresh refresh) override {
        ::RefreshSelectionWindows(refresh == WindowRefresh::Yes);
    }
};

// A static object, so it outlives the manager, whose destructor compares against its address to
// tell whether the installed target is still this one.
TManagerBroadcastTarget gBroadcastTarget;

} // namespace

uint8_t gKeyCoordinatesTogether = 1;
uint8_t gSysMPreference = 1;

// Construction ------------------------------------------------------------------------------------

TDocumentManager::TDocumentManager() {
    SetAnimatedCursor(true);
    // The shell windows' classes register themselves by name when the program starts.
    RegisterControlMenuBehavior();
    GetIndexedString(fGeneralPaneName, kPreferencePaneNames, 1);
    GetIndexedString(fImagePaneName, kPreferencePaneNames, 2);
    // A second manager stops here: it has its pane names but installs no hooks, and its destructor
    // leaves the first manager's hooks alone.
    if (gDocumentManager) return;
    gDocumentManager = this;
    // Starts from the hooks already installed, so that entries not set here survive. The first
    // five are overwritten, while the two tool bar hooks are filled in only where nobody has set
    // them.
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.removeModule = &RemoveModuleHook;
    hooks.notifySelection = &NotifySelectionHook;
    hooks.currentTool = &CurrentToolHook;
    hooks.addModuleFamily = &AddModuleFamilyHook;
    hooks.moduleOfWindow = &ModuleOfWindowHook;
    if (!hooks.activateToolbar) hooks.activateToolbar = &ActivateToolbarHook;
    if (!hooks.enableTool) hooks.enableTool = &EnableToolHook;
    SetModuleHostHooks(hooks);
    SetSelectionAnnouncer(&AnnounceSelection);
    SetChangeBroadcastTarget(&gBroadcastTarget);
}

TDocumentManager::~TDocumentManager() {
    fPreferenceEntries.FreeAll([](void* entry) { delete static_cast<TPreferenceEntry*>(entry); });
    SetPreferredRenderSettings(nullptr);
    // The entries belong to this object and go in either case; the program-wide hooks are undone
    // only by the manager that installed them.
    if (gDocumentManager != this) return;
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.removeModule = nullptr;
    hooks.notifySelection = nullptr;
    hooks.currentTool = nullptr;
    hooks.addModuleFamily = nullptr;
    hooks.moduleOfWindow = nullptr;
    // The constructor may have found another function in these two entries and left it there, so
    // they are cleared only when they still hold this file's own function.
    if (hooks.activateToolbar == &ActivateToolbarHook) hooks.activateToolbar = nullptr;
    if (hooks.enableTool == &EnableToolHook) hooks.enableTool = nullptr;
    SetModuleHostHooks(hooks);
    // Another announcer installed since stays.
    if (SelectionAnnouncer previous = SetSelectionAnnouncer(nullptr); previous != &AnnounceSelection)
        SetSelectionAnnouncer(previous);
    // The setter answers the target it replaces. Clearing first and then putting a foreign one
    // back both reads and restores the value, as with the announcer above.
    if (KChangeBroadcastTarget* previous = SetChangeBroadcastTarget(nullptr); previous != &gBroadcastTarget)
        SetChangeBroadcastTarget(previous);
    gDocumentManager = nullptr;
}

void TDocumentManager::SetFreeMemoryCheck(FreeMemoryCheck check) {
    gFreeMemoryCheck = check;
}

// Families, entries and numbers -------------------------------------------------------------------

void TDocumentManager::AddModuleFamily(TModuleInfo* info) {
    if (!info || fModuleFamilies.IndexOf(info) != 0) return;
    fModuleFamilies.Append(info);
    if (int16_t toolbarId = info->GetToolbarId(); toolbarId != 0) {
        const KToolIdList tools = MakeToolWindow(toolbarId);
        info->SetToolList(tools.GetIds(), tools.GetDefaultTool());
    }
}

// Searches from the end, so of two families with the same id the one added last is found.
TModuleInfo* TDocumentManager::FindModuleFamily(OSType id) const {
    for (int32_t i = fModuleFamilies.Count(); i >= 1; --i) {
        auto* info = static_cast<TModuleInfo*>(fModuleFamilies.At(i));
        if (info->GetID() == id) return info;
    }
    return nullptr;
}

// The answered module carries no reference taken here: OpenModuleWindow and OpenModule add the
// manager's own. Null means an unknown family or a component that is not a window module.
ModuleBase* TDocumentManager::NewModule(OSType id) {
    TModuleInfo* info = FindModuleFamily(id);
    if (!info) return nullptr;
    TExternalComponent* instance = info->NewInstance();
    auto* module = dynamic_cast<ModuleBase*>(instance);
    if (!module) {
        // Not a window module: nothing this manager can open.
        if (instance) {
            // The reference is taken and given back so that the component goes by its own counting
            // and not by a direct delete.
            instance->AddRef();
            instance->Release();
        }
        return nullptr;
    }
    module->SetComponentInfo(info);
    return module;
}

// An existing entry with the key is answered unchanged, and the other arguments are then ignored.
// A new entry joins the list before its defaults are read, so it stays registered even when that
// reading fails.
TPreferenceEntry* TDocumentManager::AddPreference(OSType key, int16_t mapId, int16_t viewId, int16_t prefsId,
                                                  void* values, const char* name) {
    if (TPreferenceEntry* entry = FindPreferenceEntry(key)) return entry;
    auto* entry = new TPreferenceEntry(key, name ? name : "", mapId, values, viewId, prefsId);
    fPreferenceEntries.Append(entry);
    TFailureFrame frame;
    try {
        entry->ReadDefaultPrefs();
        frame.Remove();
    } catch (const TFailure&) { // no map or defaults here: a start without a file reads them again
    }
    return entry;
}

TPreferenceEntry* TDocumentManager::FindPreferenceEntry(OSType key) const {
    for (int32_t i = fPreferenceEntries.Count(); i >= 1; --i) {
        auto* entry = static_cast<TPreferenceEntry*>(fPreferenceEntries.At(i));
        if (entry->GetTokenKey() == key) return entry;
    }
    return nullptr;
}

// Answers the lowest empty slot, else one past the end: with slots 1 and 3 taken and 2 empty it
// gives 2, and with three full slots it gives 4. Nothing is reserved until PutNumbered, so two
// calls without one in between answer the same number. Unnumbered modules count downwards from a
// separate counter.
int16_t TDocumentManager::NewModuleNumber(bool numbered) {
    if (!numbered) return --fUnnumberedCounter;
    const int32_t count = fNumberedModules.Count();
    for (int32_t slot = 1; slot <= count; ++slot)
        if (!fNumberedModules.At(slot)) return int16_t(slot);
    return int16_t(count + 1);
}

void TDocumentManager::FreeModuleNumber(int16_t number) {
    // The slot is emptied, not deleted, because deleting it would shift the later modules away
    // from their numbers. Numbers of 0 or below have no slot and are ignored.
    if (number > 0 && number <= fNumberedModules.Count()) fNumberedModules.SetAt(number, nullptr);
}

void TDocumentManager::PutNumbered(ModuleBase* module) {
    const int16_t number = module->GetModuleNumber();
    // The number may be one past the end of the list, as NewModuleNumber hands out when no slot is
    // empty.
    if (number > 0) fNumberedModules.PutAt(number, module);
}

void TDocumentManager::DeleteClientDataOfModule(int16_t number, void* record) {
    if (number < 1 || number > fNumberedModules.Count()) return;
    if (auto* module = static_cast<ModuleBase*>(fNumberedModules.At(number))) module->DeleteClientData(record);
}

// Module windows ----------------------------------------------------------------------------------

KWindow* TDocumentManager::OpenModuleWindow(const TModuleRequest& request) {
    ModuleBase* module = request.module ? request.module : NewModule(request.family);
    if (!module) return nullptr;
    // This is the manager's reference. It is held while the module is open and given back in
    // RemoveWindow, in OpenModule when another module takes the window, or in the failure path
    // below.
    module->AddRef();
    KWindow* window = request.window;
    TFailureFrame frame;
    try {
        if (!window) {
            TModuleInfo* info = module->GetModuleInfo();
            const int16_t templateId = info ? info->GetWindowTemplateId() : kModuleWindowTemplate;
            TResourceGuard guard(module);
            if (request.parent)
                window = dynamic_cast<KWindow*>(
                    GetViewServer().MakeViewTree(nullptr, request.parent, templateId, {0, 0}, true));
            else
                window = GetViewServer().MakeWindow(templateId, nullptr);
            FailIfNull(window);
            // A shell window learns its owner here because RemoveWindow and OpenModule start from
            // that owner to find the module to close or replace.
            if (auto* shell = dynamic_cast<TShellWindow*>(window)) shell->SetOwner(module);
        }
        module->SetWindow(window);
        // A window given a size is placed too: its corner may be the area's origin (0, 0).
        if (request.location != Point16{} || request.size != Point16{})
            window->SetLocation({request.location.v, request.location.h}, false);
        if (request.size != Point16{}) window->SetSize({request.size.v, request.size.h}, true);
        module->CreateViewPane();
        module->SetObject(request.object);
        PutNumbered(module);
        InstallModule(module, true);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Drops an empty last entry, in case the failure came while the list was being extended.
        // The Remove that follows finds nothing when InstallModule has already taken the module
        // out.
        if (fOpenModules.Count() > 0 && !fOpenModules.Last()) fOpenModules.DeleteAt(fOpenModules.Count());
        fOpenModules.Remove(module);
        FreeModuleNumber(module->GetModuleNumber());
        // Module and window forget each other before the window is deleted, so neither is left
        // with a pointer to the other while one of them goes.
        module->SetWindow(nullptr);
        if (auto* shell = dynamic_cast<TShellWindow*>(window)) shell->SetOwner(nullptr);
        // A window that was given is the caller's, but it shows no module now: it goes too.
        delete window;
        module->Release();
        Failure(failure.Number(), failure.Message());
    }
    return window;
}

// Puts a module into the window it already has; without one it fails with -5. OpenModule passes
// isNew as false when the same module stays, and its menu bar is then left as it was.
void TDocumentManager::InstallModule(ModuleBase* module, bool isNew) {
    KWindow* window = module ? module->GetWindow() : nullptr;
    if (!window) Failure(-5, 0);
    RemovePlaceholder(*window);
    if (KView* client = window->FindSubView(kShellClientView)) module->InstallViews(client);

    // Grow to the minimum size; never shrink here.
    Rect16 limits;
    // The top and left fields of this record carry the minimum height and width, not a position. A
    // window 300 high and 400 wide with minimums 350 and 200 becomes 350 by 400.
    window->GetPlacement(limits);
    const Rect32 frame = window->GetFrame();
    const int32_t height = std::max<int32_t>(frame.bottom - frame.top, limits.top);
    const int32_t width = std::max<int32_t>(frame.right - frame.left, limits.left);
    if (height != frame.bottom - frame.top || width != frame.right - frame.left) window->SetSize({height, width}, true);

    TModuleInfo* info = module->GetModuleInfo();
    auto* shell = dynamic_cast<TShellWindow*>(window);
    if (isNew && shell) {
        TResourceGuard guard(module);
        shell->InstallMenuBar(module, info ? info->GetMenuBarId() : 0, 0, fWindowMenuFlag != 0);
    }

    TFailureFrame failureFrame;
    try {
        // The module is listed before its object is attached, so notices that arise from the
        // attaching can reach it. If a later step fails the entry is taken out again and the
        // failure is passed on.
        fOpenModules.Append(module);
        if (module->GetObject()) module->AttachObject(module->GetObject());
        if (window->IsActive()) module->ShowToolbar();
        if (shell && info) shell->SetWindowTool(info->GetDefaultTool(), false);
        failureFrame.Remove();
    } catch (const TFailure& failure) {
        fOpenModules.Remove(module);
        Failure(failure.Number(), failure.Message());
    }
}

// Without a window this simply opens a new one. With one, the module in it is swapped: the old
// module's pane and selection pass to the new one, while the window stays open. The memory test
// comes first, before anything has been changed.
KWindow* TDocumentManager::OpenModule(const TModuleRequest& request) {
    if (!request.window) return OpenModuleWindow(request);
    if (!CanFreeMemory(kModuleSwapReserve)) Failure(1034, 0);
    KWindow* window = request.window;
    auto* shell = dynamic_cast<TShellWindow*>(window);
    ModuleBase* old = shell ? shell->GetOwner() : FindModuleOfWindow(window);
    if (!old) Failure(-5, 0);
    TModuleInfo* info = FindModuleFamily(request.family);
    const bool sameFamily = info && old->GetModuleInfo() == info;

    // The new module, with the manager's reference.
    ModuleBase* module = request.module ? request.module : sameFamily ? old : NewModule(request.family);
    if (!module) return nullptr;
    // Taken before the old module is released further down. When both are the same module, this
    // reference keeps it alive through that release.
    module->AddRef();

    // Take over what the old module had and let it go.
    // A module of the same family given in the request replaces the old one as a new family
    // would: the old module leaves the window either way.
    const bool familyChanges = old != module;
    KView* client = window->FindSubView(kShellClientView);
    // The other modules hear of the removal while the old one is still listed and whole, so they
    // can let go of what they hold of it.
    if (familyChanges) {
        old->HandleMessage(kKillMessage, 0);
        Broadcast(nullptr, kModuleRemovedNotice, reinterpret_cast<intptr_t>(old), false);
    }
    // Pane and selection are read before RemoveModule detaches the old module from the window.
    KView* pane = old->GetViewPane();
    TSelection* selection = old->GetSelection();
    RemoveModule(old, familyChanges);
    PutPlaceholderBack(*window);
    // Read now because the old module may be gone after Release. The number is freed before
    // PutNumbered below, so a module that stays can take its own slot again.
    const int16_t oldNumber = old->GetModuleNumber();
    TSceneNode* oldObject = old->GetObject();
    if (familyChanges) {
        old->SetWindow(nullptr);
        module->SetWindow(window);
        if (shell) shell->SetOwner(module);
    }
    if (oldObject && familyChanges) old->AddRef(); // keeps the old object alive for the drop check
    old->Release();
    FreeModuleNumber(oldNumber);

    if (fZoomRects) {
        bool outwards = false;
        if (module->CheckNodeDrop(oldObject, request.object, outwards) && client) ZoomRectsFromCenter(*client, !outwards);
    }
    if (oldObject && familyChanges) old->Release();

    module->SetObject(request.object);
    module->SetViewPane(pane);
    module->SetSelection(selection);
    PutNumbered(module);
    InstallModule(module, familyChanges);
    return window;
}

// Takes the module out of both lists and detaches it, but does not release the manager's
// reference: that remains the caller's task, as OpenModule does after this call. The menu bar goes
// only on request, since a module that stays in its window keeps it.
void TDocumentManager::RemoveModule(ModuleBase* module, bool deleteMenuBar) {
    if (!module) return;
    fOpenModules.Remove(module);
    for (int32_t slot = 1; slot <= fNumberedModules.Count(); ++slot)
        if (fNumberedModules.At(slot) == module) fNumberedModules.SetAt(slot, nullptr);
    if (KWindow* window = module->GetWindow()) {
        module->DetachFromWindow();
        if (deleteMenuBar)
            if (auto* shell = dynamic_cast<TShellWindow*>(window)) shell->RemoveMenuBar();
    }
}

// Closes down what the window shows. The owner, known to the shell window, is told first and its
// reference is given back; the module found in the open list is detached and loses its pane. The
// two are usually the same module, and the last block deals with a listed module that is not the
// owner.
void TDocumentManager::RemoveWindow(KWindow* window) {
    if (!window) return;
    auto* shell = dynamic_cast<TShellWindow*>(window);
    ModuleBase* owner = shell ? shell->GetOwner() : nullptr;
    if (owner) {
        owner->HandleMessage(kKillMessage, 0);
        Broadcast(nullptr, kModuleRemovedNotice, reinterpret_cast<intptr_t>(owner), false);
    }
    // Looked up after the kill message and the broadcast, because a module may leave the list
    // while it handles them.
    ModuleBase* open = FindModuleOfWindow(window);
    if (open) {
        open->DetachFromWindow();
        open->DestroyViewPane();
    }
    if (owner) {
        shell->SetOwner(nullptr);
        // The manager's reference goes; a module someone else keeps forgets the window.
        const int16_t number = owner->GetModuleNumber();
        fOpenModules.Remove(owner);
        // Cleared first, so that a module dying here does not detach a second time.
        owner->SetWindow(nullptr);
        owner->Release();
        FreeModuleNumber(number);
    }
    // Such a module is only taken off the lists. No reference is given back for it here, since the
    // one released above was the owner's.
    if (open && open != owner) {
        FreeModuleNumber(open->GetModuleNumber());
        fOpenModules.Remove(open);
    }
}

// The first listed module with this window wins. Empty entries are skipped, and a null window
// finds nothing, so modules without a window are not matched by accident.
ModuleBase* TDocumentManager::FindModuleOfWindow(KWindow* window) const {
    if (!window) return nullptr;
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(fOpenModules.At(i));
        if (module && module->GetWindow() == window) return module;
    }
    return nullptr;
}

TSceneNode* TDocumentManager::GetModuleObject(ModuleBase* module) const {
    return module ? module->GetObject() : nullptr;
}

int32_t TDocumentManager::CountDocumentViews(KCommandHandler* document) const {
    int32_t count = 0;
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(fOpenModules.At(i));
        // Three tests must hold: the module has a window, its command handler is this document,
        // and it counts itself as a document view.
        if (module && module->GetWindow() && module->GetCommandHandler() == document && module->IsDocumentView())
            ++count;
    }
    return count;
}

ModuleBase* TDocumentManager::GetOpenModule(int32_t index) const {
    return static_cast<ModuleBase*>(fOpenModules.At(index));
}

// Notices and selection ---------------------------------------------------------------------------

void TDocumentManager::Broadcast(TScene* sender, int32_t code, intptr_t data, bool notifyWindows) {
    // A module may close its window while it hears the notice: walk a copy.
    std::unique_ptr<TPointerList> modules = fOpenModules.Clone();
    for (int32_t i = 1; i <= modules->Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(modules->At(i));
        // The copy may name modules that have closed since the walk began. Membership in the live
        // list is checked by address before the module is touched.
        if (!module || fOpenModules.IndexOf(module) == 0) continue;
        TScene* scene = module->GetDocumentScene();
        // A null sender reaches the modules of every scene, and a module without a scene hears
        // every sender. Otherwise the two scenes must match.
        if (sender && scene && scene != sender) continue;
        module->Notify(sender, code, data);
    }
    // The modules have just had their Notify, so they are skipped here and only the floating
    // windows may follow.
    if (notifyWindows) NotifyWindows(fCurrentSelection, false, true, sender, code, data, true);
}

void TDocumentManager::NotifyWindows(TSelection* selection, bool force, bool skipModules, TScene* sender,
                                     int32_t code, intptr_t data, bool notifyFloating) {
    // Codes other than 0 pass only with the top bit set: 0 and 0x80000001 go on, while 1600 ends
    // here.
    if (code != 0 && (uint32_t(code) & 0x80000000u) == 0) return;
    // The floating windows show the current selection, so a change to another one concerns them
    // only when the caller forces it. The modules below are chosen by their own selection instead.
    if (notifyFloating && (selection == fCurrentSelection || force)) {
        if (auto notify = GetFloatingWindowHooks().notifyCameraWindow;
            notify && fCameraWindow && fCameraWindow->IsVisible())
            notify(fCameraWindow, sender, code, data);
        if (auto* palette = dynamic_cast<TPropertiesPalette*>(fPropertiesPalette))
            palette->Notify(sender, code, data);
        if (auto update = GetFloatingWindowHooks().updateNumericalWindow;
            update && fNumericalWindow && fNumericalWindow->IsShown())
            update(fNumericalWindow, code, data);
        // The alignment window refreshes: 4000 when forced, else 4001.
        if (fAlignmentWindow && fAlignmentWindow->IsShown())
            fAlignmentWindow->DoEvent(force ? 4000 : 4001, nullptr, nullptr);
        // The browser window's module, when the application has one.
        if (TSceneApplication* application = GetSceneApplication())
            if (auto* browser = dynamic_cast<TShellWindow*>(application->GetBrowserWindow()))
                if (ModuleBase* module = TShellWindow::GetOwnerOf(browser)) module->SelectionChanged();
    }
    if (skipModules) return;
    std::unique_ptr<TPointerList> modules = fOpenModules.Clone();
    for (int32_t i = 1; i <= modules->Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(modules->At(i));
        if (module && fOpenModules.IndexOf(module) != 0 && module->GetSelection() == selection)
            module->SelectionChanged();
    }
}

void TDocumentManager::NotifySelectionWindows(TSelection* selection, uint8_t force, uint8_t skipModules,
                                              TScene* sender, int32_t code, intptr_t data, uint8_t notifyFloating) {
    NotifyWindows(selection, force != 0, skipModules != 0, sender, code, data, notifyFloating != 0);
}

void TDocumentManager::SetCurrentSelection(TSelection* selection) {
    if (selection == fCurrentSelection) return;
    if (selection) {
        // Taking the selection out and appending it keeps the list free of duplicates and in order
        // of use, latest last. With A, B listed, making A current gives B, A, and removing A then
        // makes B current again. A null selection leaves the list alone.
        fSelections.Remove(selection);
        fSelections.Append(selection);
    }
    // Both the manager's field and the program-wide selection change before the notices go out, so
    // a listener that asks for the current selection gets the new one.
    fCurrentSelection = selection;
    ::SetCurrentSelection(selection);
    NotifyWindows(selection, true, false, nullptr, 0, 0, true);
    if (auto changed = GetFloatingWindowHooks().frontDocumentChanged) changed();
}

void TDocumentManager::RemoveSelection(TSelection* selection) {
    fSelections.Remove(selection);
    // Removing a selection that is not current changes only the list; nobody is notified.
    if (selection != fCurrentSelection) return;
    fCurrentSelection = static_cast<TSelection*>(fSelections.Last());
    ::SetCurrentSelection(fCurrentSelection);
    NotifyWindows(fCurrentSelection, true, false, nullptr, 0, 0, true);
}

// Floating windows and commands -------------------------------------------------------------------

KWindow** TDocumentManager::FloatingWindowField(int32_t command) {
    switch (command) {
    case kCameraWindowCommand: return &fCameraWindow;
    case kNumericalWindowCommand: return &fNumericalWindow;
    case kAlignmentWindowCommand:
    case kAlignmentWindowCommand2: return &fAlignmentWindow;
    case kFindWindowCommand: return &fFindWindow;
    case kPropertiesPaletteCommand: return &fPropertiesPalette;
    default: return nullptr;
    }
}

void TDocumentManager::ForgetFloatingWindow(KWindow* window) {
    for (KWindow** field : {&fPropertiesPalette, &fCameraWindow, &fAlignmentWindow, &fFindWindow, &fNumericalWindow})
        if (*field == window) *field = nullptr;
    // The hidden list goes too, so that no pointer to a closed window is left for
    // SetPalettesVisible to bring back.
    fHiddenPalettes.Remove(window);
}

KWindow* TDocumentManager::MakeFloatingWindow(int32_t command) {
    KWindow** field = FloatingWindowField(command);
    if (!field) return nullptr;
    if (*field) return *field;
    // Each floating window's template, and its kind: workspaces keep the window under its id,
    // and the application opens a kept window again by its kind, so the id is the kind.
    struct Floating {
        int32_t command;
        int16_t viewId;
        OSType kind;
    };
    static constexpr Floating kFloating[] = {
        {kCameraWindowCommand, kCameraWindowView, kCameraWindowKind},
        {kNumericalWindowCommand, kNumericalWindowView, kNumericalWindowKind},
        {kAlignmentWindowCommand, kAlignmentWindowView, kAlignmentWindowKind},
        {kAlignmentWindowCommand2, kAlignmentWindowView, kAlignmentWindowKind},
        {kFindWindowCommand, kFindWindowView, kFindWindowKind},
        {kPropertiesPaletteCommand, kPropertiesPaletteView, kPropertiesPaletteKind}};
    const Floating* floating = std::find_if(std::begin(kFloating), std::end(kFloating),
                                            [command](const Floating& f) { return f.command == command; });
    if (floating == std::end(kFloating)) return nullptr;
    *field = GetViewServer().MakeWindow(floating->viewId, nullptr);
    // If the window could not be made the field stays null, and the next command tries again.
    if (*field) (*field)->SetWindowID(floating->kind);
    return *field;
}

void TDocumentManager::ShowFloatingWindow(int32_t command) {
    KWindow* window = MakeFloatingWindow(command);
    if (!window) return;
    window->Open();
    window->Select();
}

bool TDocumentManager::DoWindowCommand(int32_t command) {
    // The workspace manager is asked first, and a command it takes does not reach the switch.
    if (KWorkspaceManager* workspaces = GetWorkspaceManager(); workspaces && workspaces->DoWorkspaceCommand(command))
        return true;
    switch (command) {
    case kComponentInfoCommand: OpenExtensionsAboutWindow(); return true;
    case kTogglePalettesCommand: SetPalettesVisible(!ArePalettesVisible(), true); return true;
    case kCameraWindowCommand:
    case kNumericalWindowCommand:
    case kAlignmentWindowCommand:
    case kAlignmentWindowCommand2:
    case kFindWindowCommand:
    case kPropertiesPaletteCommand: ShowFloatingWindow(command); return true;
    case kKeyCoordinatesTogetherCommand: gKeyCoordinatesTogether = 1; return true;
    case kKeyCoordinatesApartCommand: gKeyCoordinatesTogether = 0; return true;
    default: return false;
    }
}

void TDocumentManager::SetupMenus() {
    TString255 text;
    // Text 2 is used while the palettes are visible and text 1 while they are hidden.
    GetIndexedString(text, kPaletteMenuTexts, ArePalettesVisible() ? 2 : 1);
    SetCommandText(kTogglePalettesCommand, text);
    EnableCommand(kTogglePalettesCommand, true);
    if (KWorkspaceManager* workspaces = GetWorkspaceManager()) workspaces->SetupWorkspaceMenu();
    KApplication* application = GetApplication();
    KWindow* front = application ? application->GetFrontWindow() : nullptr;
    // The palette commands are enabled here only while the front window shows an open module.
    if (front && FindModuleOfWindow(front)) {
        for (int32_t command : {kCameraWindowCommand, kNumericalWindowCommand, kAlignmentWindowCommand,
                                kPropertiesPaletteCommand, kFindWindowCommand})
            EnableCommand(command, true);
    }
    EnableCommand(kComponentInfoCommand, true);
    EnableCheckCommand(kKeyCoordinatesTogetherCommand, true, gKeyCoordinatesTogether != 0);
    EnableCheckCommand(kKeyCoordinatesApartCommand, true, gKeyCoordinatesTogether == 0);
    for (int32_t command = 5322; command <= 5325; ++command) EnableCommand(command, true);
}

bool TDocumentManager::SetPalettesVisible(bool show, bool redraw) {
    const bool changed = show != ArePalettesVisible();
    // The flag is set before any window is touched. When it already had this value the call ends
    // with false, and the list of hidden windows stays as it was.
    SetPalettesVisibleFlag(show);
    if (!changed) return false;
    if (!show) {
        TPointerList candidates;
        for (KWindow* window : {fPropertiesPalette, fCameraWindow, fAlignmentWindow, fFindWindow, fNumericalWindow})
            if (window) candidates.Append(window);
        CollectToolWindows(candidates);
        fHiddenPalettes.RemoveAll();
        for (int32_t i = 1; i <= candidates.Count(); ++i) {
            auto* window = static_cast<KWindow*>(candidates.At(i));
            // Only windows visible now are noted, so one that was already closed or hidden does
            // not appear when the palettes return.
            if (!window->IsVisible()) continue;
            fHiddenPalettes.Append(window);
            window->SetShown(false, redraw);
        }
    } else {
        // Only the windows this manager hid come back, each where it was.
        TPointerList living;
        CollectToolWindows(living);
        for (KWindow* window : {fPropertiesPalette, fCameraWindow, fAlignmentWindow, fFindWindow, fNumericalWindow})
            if (window) living.Append(window);
        for (int32_t i = 1; i <= fHiddenPalettes.Count(); ++i) {
            auto* window = static_cast<KWindow*>(fHiddenPalettes.At(i));
            // A window noted earlier may have been deleted in the meantime. Its address is looked
            // up among the windows that exist now before it is used, and one not found is skipped.
            if (living.IndexOf(window) != 0) window->SetShown(true, redraw);
        }
        fHiddenPalettes.RemoveAll();
    }
    return true;
}

bool TDocumentManager::ArePalettesVisible() const {
    return ::ArePalettesVisible();
}

void TDocumentManager::RestorePalettes() {
    SetPalettesVisible(fPalettesFlag != 0, true);
}

void TDocumentManager::SendWindowMenuPosition(intptr_t value) {
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i)
        if (auto* module = static_cast<ModuleBase*>(fOpenModules.At(i)))
            module->HandleMessage(kWindowMenuPositionMessage, value);
}

void TDocumentManager::HideWindowMenus() {
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(fOpenModules.At(i));
        auto* shell = module ? dynamic_cast<TShellWindow*>(module->GetWindow()) : nullptr;
        // Only the active window's menu bar is hidden, and RestoreWindowMenus likewise serves the
        // active window; RebuildWindowMenus below takes the inactive ones too.
        if (shell && shell->IsActive()) shell->HideMenuBar();
    }
}

void TDocumentManager::RestoreWindowMenus() {
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(fOpenModules.At(i));
        auto* shell = module ? dynamic_cast<TShellWindow*>(module->GetWindow()) : nullptr;
        if (shell && shell->IsActive()) shell->RestoreMenuBar();
    }
}

void TDocumentManager::RebuildWindowMenus() {
    for (int32_t i = 1; i <= fOpenModules.Count(); ++i) {
        auto* module = static_cast<ModuleBase*>(fOpenModules.At(i));
        if (auto* shell = module ? dynamic_cast<TShellWindow*>(module->GetWindow()) : nullptr) shell->RebuildMenuBar();
    }
}

// Globals -----------------------------------------------------------------------------------------

namespace {
TFloatingWindowHooks gFloatingWindowHooks;
} // namespace

void SetFloatingWindowHooks(const TFloatingWindowHooks& hooks) {
    // The whole record is replaced, so a caller that wants to change one hook has to start from a
    // copy of the current ones. Entries may be null: the manager tests each before it calls it.
    gFloatingWindowHooks = hooks;
}

const TFloatingWindowHooks& GetFloatingWindowHooks() {
    return gFloatingWindowHooks;
}

TDocumentManager* GetDocumentManager() {
    return gDocumentManager;
}

void BroadcastMessage(TScene* sender, int32_t code, intptr_t data, bool notifyWindows) {
    if (gDocumentManager) gDocumentManager->Broadcast(sender, code, data, notifyWindows);
}

// Not forced, but the selection passed is the current one, so the floating windows are reached
// whenever the argument asks for them. The modules that share the selection hear it in both cases.
void RefreshSelectionWindows(bool notifyFloating) {
    if (gDocumentManager)
        gDocumentManager->NotifyWindows(gDocumentManager->GetCurrentSelection(), false, false, nullptr, 0, 0,
                                        notifyFloating);
}

// TModuleIterator ---------------------------------------------------------------------------------

void TModuleIterator::Init(intptr_t value) {
    fValue = value;
    // Positions start at 1, so 0 means that the walk has not begun and More answers false until
    // First is called.
    fIndex = 0;
}

ModuleBase* TModuleIterator::First() {
    fIndex = 1;
    return gDocumentManager ? gDocumentManager->GetOpenModule(fIndex) : nullptr;
}

// The iterator keeps a position in the live list and no copy, so a module opened or closed during
// the walk may shift what comes next.
ModuleBase* TModuleIterator::Next() {
    ++fIndex;
    return gDocumentManager ? gDocumentManager->GetOpenModule(fIndex) : nullptr;
}

bool TModuleIterator::More() const {
    // With three open modules the index runs from 1 to 3, and the Next after the third sets it to
    // 4, which ends the walk. Test this before using what First or Next answered.
    return gDocumentManager && fIndex >= 1 && fIndex <= gDocumentManager->CountOpenModules();
}

bool ShowPropertiesPalette(TSceneNode*, KCommandHandler*, bool, bool) {
    // Goes through the application's menu command instead of making the window here, so it takes
    // the same path as the menu item. The arguments are not used, and the answer is false whether
    // or not there is an application.
    if (KApplication* application = GetApplication()) application->DoMenuCommand(kPropertiesPaletteCommand);
    return false;
}
