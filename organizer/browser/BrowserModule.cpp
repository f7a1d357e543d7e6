// organizer/browser/BrowserModule.cpp - the browser's window module.
#include "organizer/browser/BrowserModule.h"

#include "app/TDocumentManager.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TBrowserTabView.h"

#include <memory>

namespace {

// Set by the constructor to the newest module and not owned. The destructor clears it only when it
// still names the module being destroyed, so closing an older browser leaves a newer one
// registered.
BrowserModule* gBrowserModule = nullptr;

/// Points `field` at `view` through a weak reference: a view deleted by its window clears it.
void HoldBrowserView(KView*& field, KView* view) {
    // The reference is registered under the address of `field`, so the old view must drop it
    // before the field changes. Otherwise deleting the old view later would clear a field that
    // already names the new one.
    if (field == view) return;
    if (field) field->RemoveWeakReference(&field);
    field = view;
    if (view) view->AddWeakReference(&field);
}

/// The records of 'FTYP' 18000 whose keys the file-type table lacks join it (a second browser
/// window adds nothing).
void AddBrowserFileTypes() {
    KFileTypeRecords records;
    ReadFileTypes(kBrowserLibraryFileTypes, records.List());
    TPointerList& table = InitPointerList();
    for (int32_t i = 1; i <= records.List().Count(); ++i) {
        const auto* type = static_cast<const KFileType*>(records.List().At(i));
        // The lookup is in the table that is being extended, so a key repeated within the records
        // is also added only once.
        if (FindFileTypeByKey(&table, type->GetKey())) continue;
        // The records belong to the local list, so the table gets a clone. The unique_ptr deletes
        // the clone if Append fails, and gives it up only once the table holds it.
        std::unique_ptr<KFileType> copy(type->Clone());
        table.Append(copy.get());
        copy.release(); // the table owns it now
    }
}

} // namespace

BrowserModule* GetBrowserModule() {
    return gBrowserModule;
}

TExternalComponent* NewBrowserModule(TComponentInfo*) {
    return new BrowserModule;
}

TModuleInfo* GetBrowserModuleInfo() {
    TComponentRegistry* registry = GetComponentRegistry();
    return registry ? dynamic_cast<TModuleInfo*>(registry->FindComponent('modu', 'bwsr')) : nullptr;
}

void AddSavedLibraryFile(OSType kind, KFileSpec& file) {
    BrowserModule* module = GetBrowserModule();
    // Saving a file must work without a browser, so a missing module, missing module info, the
    // preference being off or no page of this kind each end the call quietly.
    if (!module || !GetBrowserModuleInfo() || !module->GetPrefs().addSavedFiles) return;
    TBrowserPage* page = module->FindPage(kind);
    if (!page) return;
    THeapString folder;
    file.GetFolder(folder);
    // A family is named by its folder's path without the closing separator.
    if (folder.GetByteLength() > 1 && folder.GetText()[folder.GetByteLength() - 1] == '/')
        folder.SetBytes(nullptr, folder.GetByteLength() - 1);
    // A folder "/lib/toon/" arrives here as "/lib/toon", while a lone "/" keeps its one byte
    // because of the length test above.
    page->ScanFolder(folder);
}

// Until AttachObject finds the shared block, fPrefs points into fOwnPrefs, so the preferences can
// be used at once. Members are initialised in the order of their declaration, so fOwnPrefs must be
// declared before fPrefs.
BrowserModule::BrowserModule()
    : ModuleBase(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0),
      fOwnPrefs(std::make_unique<BrowserPrefs>()), fPrefs(fOwnPrefs.get()) {
    AddBrowserFileTypes();
    gBrowserModule = this;
}

BrowserModule::~BrowserModule() {
    // The views go first, while GetBrowserModule still answers this module, because the list views
    // ask it for their mode and columns.
    SaveViewState();
    if (gBrowserModule == this) gBrowserModule = nullptr;
}

// Object -------------------------------------------------------------------------------------------

void BrowserModule::SetObject(TSceneNode* object) {
    // Only the pointer is kept; no reference is taken here, and ReleaseObject just forgets it.
    fObject = object;
}

void BrowserModule::ReleaseObject() {
    fObject = nullptr;
}

TSceneNode* BrowserModule::GetObject() {
    return fObject;
}

void BrowserModule::AttachObject(TSceneNode*) {
    // A remaining fOwnPrefs marks that the shared block has not been adopted yet, so the switch
    // happens once. fPrefs is moved before the private record is freed, and without a block the
    // private record stays in use.
    if (fOwnPrefs) {
        TModuleInfo* info = GetModuleInfo();
        if (BrowserPrefs* block = info ? AdoptBrowserPrefs(info->GetPreferences()) : nullptr) {
            fPrefs = block;
            fOwnPrefs.reset();
        }
    }
    KWindow* window = GetWindow();
    auto* tabs = window ? dynamic_cast<TBrowserTabView*>(window->FindSubView(kBrowserTabViewId)) : nullptr;
    if (!tabs) Failure(-5, 0);
    const int32_t tab = fPrefs->currentTab;
    tabs->SelectTab(tab);
    // PageShown gets the tab that is current after SelectTab, not the one asked for. It stores
    // that number in the preferences and starts loading the page if needed.
    PageShown(tabs->GetCurrentTab());
}

// Views ----------------------------------------------------------------------------------------------

void BrowserModule::InstallViews(KView* clientView) {
    if (!clientView) return;
    KView* tree =
        GetViewServer().MakeViewTree(clientView->GetDocument(), clientView, kBrowserViewTree, {0, 0}, true);
    if (!tree) Failure(-5, 0);
    tree->SetSize(clientView->GetSize(), false);
    // The old tree is deleted only after the new one has been made and sized, so a failure in
    // MakeViewTree leaves the old tree installed. The new tree is kept last; until then PageShown
    // does not take it for the installed one.
    SaveViewState();
    HoldBrowserView(fViewTree, tree);
}

void BrowserModule::RemoveViews(KView* clientView) {
    // The local copy is needed because the field and its weak reference are cleared before the
    // tree is deleted. The tree is taken out of `clientView` only if that is really its parent.
    KView* tree = fViewTree;
    if (!tree) return;
    HoldBrowserView(fViewTree, nullptr);
    if (clientView && tree->GetSuperView() == clientView) clientView->RemoveSubView(tree);
    delete tree;
}

// Deletes the view tree and stores nothing. Deleting null does nothing, so it can be called with
// no tree installed, as InstallViews does the first time.
void BrowserModule::SaveViewState() {
    KView* tree = fViewTree;
    HoldBrowserView(fViewTree, nullptr);
    delete tree;
}

TBrowserTabView* BrowserModule::GetTabView() const {
    return fViewTree ? dynamic_cast<TBrowserTabView*>(fViewTree->FindSubView(kBrowserTabViewId)) : nullptr;
}

// Pages ------------------------------------------------------------------------------------------------

TBrowserPage* BrowserModule::GetCurrentPage() const {
    TBrowserTabView* tabs = GetTabView();
    if (!tabs) return nullptr;
    // When the current tab has no page, page 1 stands in for it. Null means that there is no tab
    // view; a tab view without a page 1 is a failure.
    if (TBrowserPage* page = tabs->GetPage(tabs->GetCurrentTab())) return page;
    TBrowserPage* first = tabs->GetPage(1);
    if (!first) Failure(-5, 0);
    return first;
}

TBrowserPage* BrowserModule::FindPage(OSType kind) const {
    TBrowserTabView* tabs = GetTabView();
    if (!tabs) return nullptr;
    // Tabs are numbered from 1. A tab without a page is passed over, and the first page of the
    // kind wins.
    for (int32_t number = 1; number <= tabs->GetTabCount(); ++number)
        if (TBrowserPage* page = tabs->GetPage(number); page && page->GetPageKind() == kind) return page;
    return nullptr;
}

void BrowserModule::PageShown(int32_t number) {
    // 1. The tab is remembered.
    fPrefs->currentTab = int16_t(number);
    TBrowserTabView* tabs = GetTabView();
    if (!tabs) {
        // Inside the view tree's own making (no tree kept yet): the page shows what it has.
        KWindow* window = GetWindow();
        tabs = window ? dynamic_cast<TBrowserTabView*>(window->FindSubView(kBrowserTabViewId)) : nullptr;
    }
    TBrowserPage* page = tabs ? tabs->GetPage(number) : nullptr;
    if (!page) return;
    // 2. Nothing to load (no tree, or loaded or loading): the lists are rebuilt.
    if (!fViewTree || page->IsLoaded() || page->IsLoading()) {
        page->Refresh();
        return;
    }
    // 3. The first showing with the tree installed loads the page.
    page->StartLoading(number);
}

void BrowserModule::StoreFamilyPaths() {
    TBrowserTabView* tabs = GetTabView();
    if (!tabs) return;
    for (int32_t number = 1; number <= tabs->GetTabCount(); ++number) {
        TBrowserPage* page = tabs->GetPage(number);
        // A page that is not fully loaded does not know all its families yet, and storing it would
        // replace the saved paths with a shorter list.
        if (!page || !page->IsLoaded() || page->IsLoading()) continue;
        const int16_t index = PageListIndex(page->GetPageViewId());
        if (index < 0) break;
        TDynamicArray* list = fPrefs->familyPaths[index];
        if (!list) continue; // every record has its eight lists; a block gets them when adopted
        // The list is rebuilt from empty, so removed families disappear from it and the order
        // follows the page.
        list->RemoveAll();
        for (int32_t family = 1; family <= page->CountFamilies(); ++family) {
            // Zero-filled first, so that no leftover bytes follow the text in the record.
            TParamString path = {};
            TString255(page->GetFamilyPath(family).c_str()).CopyToText(path);
            list->InsertAt(list->Count() + 1, path);
        }
    }
}

// Cells ------------------------------------------------------------------------------------------------

int16_t BrowserModule::GetColumnWidth() const {
    return BrowserCellInfo(fPrefs->viewMode).width;
}

int16_t BrowserModule::GetRowHeight() const {
    return BrowserCellInfo(fPrefs->viewMode).height;
}

// Only modes marked columnsFromPrefs use the stored count; the others have one column per family.
// The stored count is not checked here; the file list raises anything below 1 to 1.
int16_t BrowserModule::GetColumnsPerFamily() const {
    return BrowserCellInfo(fPrefs->viewMode).columnsFromPrefs ? fPrefs->columnsPerFamily : int16_t(1);
}

// Menus, commands, messages -----------------------------------------------------------------------

void BrowserModule::SetupMenus() {
    ModuleBase::SetupMenus();
    TBrowserPage* page = GetCurrentPage();
    // While the page loads, none of the browser's commands below are enabled, so the menus cannot
    // change a list that is being filled.
    if (!page || page->IsLoading()) return;
    using namespace BrowserCommand;
    const bool family = page->HasSelectedFamily();
    const bool file = page->HasSelectedFile();
    EnableCommand(kAddFamily, true);
    EnableCommand(kRemoveFamily, family);
    EnableCommand(kRescanFamily, family);
    EnableCommand(kFileInformation, file);
    EnableCheckCommand(kListMode, true, fPrefs->viewMode == 0);
    EnableCheckCommand(kSmallIconsMode, true, fPrefs->viewMode == 1);
    EnableCheckCommand(kLargeIconsMode, true, fPrefs->viewMode == 2);
    EnableCommand(kNewItem, true);
    EnableCommand(kDuplicateFile, file);
    EnableCommand(kOpenShaderLists, page->GetPageKind() == 'shdr');
}

void BrowserModule::SetViewMode(int16_t mode) {
    // The mode is stored unchecked; DoCommand passes 0 to 2. Only the current page is rebuilt
    // here, as a loaded page is refreshed by PageShown when its tab is next shown.
    fPrefs->viewMode = mode;
    if (TBrowserPage* page = GetCurrentPage()) page->Refresh();
}

bool BrowserModule::DoCommand(int32_t command) {
    using namespace BrowserCommand;
    // Relies on the browser's command numbers forming one range from kAddFamily to kOpenFile. A
    // new command outside it would go to ModuleBase.
    if (command < kAddFamily || command > kOpenFile) return ModuleBase::DoCommand(command);
    if (command >= kListMode && command <= kLargeIconsMode) {
        // The three mode commands must be numbered in a row: kListMode gives 0, the next gives 1
        // and the one after gives 2, the values SetupMenus compares for its check marks.
        SetViewMode(int16_t(command - kListMode));
        return true;
    }
    // Passed on to the application before the page is looked up, since it needs none.
    if (command == kOpenShaderLists) {
        if (KApplication* application = GetApplication()) application->DoMenuCommand(kOpenShaderListsCommand);
        return true;
    }
    TBrowserPage* page = GetCurrentPage();
    // Without a page there is nothing to act on, but the command still counts as handled and does
    // not reach ModuleBase.
    if (!page) return true;
    switch (command) {
    case kAddFamily:
        page->AddFamilyFromChooser();
        // Each command that can change the families stores the paths straight afterwards, so the
        // preferences follow the page. If the page's call fails by raising, this step is not
        // reached.
        StoreFamilyPaths();
        break;
    case kRemoveFamily:
        page->RemoveSelectedFamily();
        StoreFamilyPaths();
        break;
    case kRescanFamily:
        page->RescanFamily();
        StoreFamilyPaths();
        break;
    case kFileInformation:
        page->ShowItemInfo();
        break;
    case kNewItem:
        page->NewLibraryItem();
        break;
    case kDuplicateFile:
        page->DuplicateSelectedFile();
        break;
    case kOpenFile:
        page->OpenSelectedItem();
        break;
    default:
        break;
    }
    return true;
}

intptr_t BrowserModule::HandleMessage(OSType message, intptr_t data) {
    if (message == BrowserMessage::kHasApply) return 1;
    // Without a 'shdr' page the message goes on to ModuleBase. With one, a missing selected object
    // is a failure, so a null shader is not passed off as an answer.
    if (message == BrowserMessage::kCurrentShader)
        if (TBrowserPage* page = FindPage('shdr')) {
            void* shader = page->GetSelectedItemObject();
            if (!shader) Failure(-5, 0);
            return reinterpret_cast<intptr_t>(shader);
        }
    return ModuleBase::HandleMessage(message, data);
}

void BrowserModule::SelectionChanged() {
    // The button is updated before the base class handles the change, and it is skipped when there
    // is no page.
    if (TBrowserPage* page = GetCurrentPage()) page->UpdateApplyButton();
    ModuleBase::SelectionChanged();
}
