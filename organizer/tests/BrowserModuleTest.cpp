// The browser module over the program's resources: its registration, preferences, pages, menus,
// messages, the start-up window on the object catalogue and the selection notice.
#include "organizer/browser/BrowserModule.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TDocumentManager.h"
#include "app/TLibraryDocument.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "foundation/KObject.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "framework/tests/MenuTestSupport.h"
#include "modelers/ObjectCatalog.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/browser/BrowserListViews.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TBrowserTabView.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/tests/BrowserTestSupport.h"
#include "scene/TSelection.h"
#include "shader_editor/ShEditWindowViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace BrowserModuleTestFile {

namespace {

using namespace BrowserCommand;

// Reads the list from entry 1 to Count(), because these lists count from 1, and takes each entry
// as a C string. A null list gives an empty vector, so comparing the result with {} accepts a
// missing list as well as an empty one.
std::vector<std::string> Paths(const TDynamicArray* list) {
    std::vector<std::string> paths;
    for (int32_t i = 1; list && i <= list->Count(); ++i)
        paths.emplace_back(reinterpret_cast<const char*>(list->Get(i)));
    return paths;
}

// Replaces the whole content of the list. Each path passes through a TString255 into a
// TParamString, the element form the preferences keep, so test paths have to fit that length.
// Inserting at Count() + 1 appends, which keeps the order of `paths`.
void SetPaths(TDynamicArray* list, const std::vector<std::string>& paths) {
    list->RemoveAll();
    for (const std::string& path : paths) {
        // Zeroed for each path, so no bytes of a longer path before it can follow a shorter one in
        // the element.
        TParamString element = {};
        TString255(path.c_str()).CopyToText(element);
        list->InsertAt(list->Count() + 1, element);
    }
}

// Registers the browser module before each test body runs, since the fixture is constructed anew
// for each test. The manager, the application and Keep() come from the base. Tests that need a
// different module for the family cannot use this fixture.
class Browser : public app_test::SceneApplicationWindows {
protected:
    Browser() { RegisterBrowserModule(); }

    /// A browser window as the start-up opens it, on a stand-in for the catalogue (the module
    /// never reads its object).
    BrowserModule& Open() {
        TModuleRequest request;
        request.family = kBrowserModule;
        request.object = reinterpret_cast<TSceneNode*>(&fNotANode);
        // The window comes back as a plain KWindow. Its module is reached through the shell
        // window's owner, so both casts have to succeed before the module can be used.
        KWindow* window = Keep(fManager->OpenModuleWindow(request));
        EXPECT_NE(nullptr, window);
        auto* module =
            dynamic_cast<BrowserModule*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns a reference.
        EXPECT_NE(nullptr, module);
        // Holds after each call, so when a test opens a second window, GetBrowserModule() has to
        // answer the module just opened.
        EXPECT_EQ(module, GetBrowserModule());
        return *module;
    }

    // Only its address is used, as a non-null object pointer for the request. It must not be
    // followed as a node.
    int fNotANode = 0;
};

TEST_F(Browser, IsRegisteredOnceWithItsNameDefaultsAndTheDocumentManagersFamily) {
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentFamily* family = registry->FindFamily(kBrowserModule);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Browser", family->name);
    EXPECT_EQ(uint32_t('void'), family->defaultID);
    TModuleInfo* info = GetBrowserModuleInfo();
    ASSERT_NE(nullptr, info);
    // Compares addresses: the document manager has to know the very record the registry made, not
    // an equal one, because preferences are read and written through it.
    EXPECT_EQ(info, fManager->FindModuleFamily(kBrowserModule));
    // The map lays the record out as the module reads it.
    EXPECT_EQ(kBrowserPrefsBlockSize, info->GetPreferences().GetBlockSize());
    EXPECT_NE(nullptr, AdoptBrowserPrefs(info->GetPreferences()));
    // What the browser brings besides its module: the shader files' documents, the saved-file
    // hook and the button dialogs' class.
    EXPECT_NE(nullptr, FindComponentDocumentMaker('shdr'));
    EXPECT_EQ(&AddSavedLibraryFile, GetLibraryFileSavedHook());
    EXPECT_NE(nullptr, NewObjectByClassName("KButtonDialog"));
}

// Opens a window with nothing read into the preferences beforehand, so the values seen are those
// the module's registration put into the descriptor's block.
TEST_F(Browser, AttachingWithNoStoredPreferencesKeepsTheDefaults) {
    BrowserModule& module = Open();
    EXPECT_TRUE(module.HasAdoptedPrefs()) << "the descriptor's block is the record";
    const BrowserPrefs& prefs = module.GetPrefs();
    EXPECT_EQ(1, prefs.viewMode) << "small icons";
    EXPECT_EQ(2, prefs.columnsPerFamily);
    EXPECT_EQ(1, prefs.currentTab);
    EXPECT_EQ(0, prefs.insertScenesAsInstances) << "scenes arrive as their top-level nodes";
    EXPECT_EQ(1, prefs.showShaderInEditor);
    EXPECT_EQ(0, prefs.addSavedFiles) << "saving does not touch the browser";
    // The objects, lights and cameras pages show the starter library in the program's folder.
    const std::vector<std::vector<std::string>> kFolders = {
        {"\\Library\\Objects"}, {}, {}, {}, {}, {"\\Library\\Lights"}, {"\\Library\\Cameras"}, {}};
    for (int32_t index = 0; index < kBrowserPageCount; ++index)
        EXPECT_EQ(kFolders[size_t(index)], Paths(prefs.familyPaths[index])) << "page list " << index;
    // A record of its own has the same defaults.
    const BrowserPrefs own;
    // Guards against two sets of defaults drifting apart: the constructor of BrowserPrefs and the
    // block's defaults have to give the same values.
    EXPECT_EQ(prefs.viewMode, own.viewMode);
    EXPECT_EQ(prefs.columnsPerFamily, own.columnsPerFamily);
    EXPECT_EQ(prefs.showShaderInEditor, own.showShaderInEditor);
}

TEST_F(Browser, TheCellsFollowTheViewMode) {
    BrowserModule& module = Open();
    // Three differs from both the default of 2 and the single column of list mode, so the table
    // below can tell a kept setting from a default one.
    module.SetColumnsPerFamily(3);
    struct Case {
        int32_t command;
        int16_t width, height, columns;
    };
    // List mode comes first on purpose. It answers one column whatever the setting is, and the
    // icon modes after it must answer 3 again, which shows that list mode hides the setting
    // without overwriting it.
    for (const Case& c :
         {Case{kListMode, 94, 19, 1}, Case{kSmallIconsMode, 56, 51, 3}, Case{kLargeIconsMode, 70, 83, 3}}) {
        EXPECT_TRUE(module.DoCommand(c.command));
        EXPECT_EQ(c.width, module.GetColumnWidth()) << c.command;
        EXPECT_EQ(c.height, module.GetRowHeight()) << c.command;
        EXPECT_EQ(c.columns, module.GetColumnsPerFamily()) << c.command;
    }
}

// Writes the preferences as text, changes them in memory and reads the text back. The module's
// record and the descriptor's block are the same storage, so edits through `prefs` are what
// WritePrefs stores, and ReadPrefs shows up in `prefs`.
TEST_F(Browser, ThePrefsKeepFullPathsThroughTheParameterBlock) {
    BrowserModule& module = Open();
    BrowserPrefs& prefs = module.GetPrefs();
    // 1 + 200 + 15 = 216 characters, which still fits a TString255. The blank and the quotation
    // marks make the token writer and reader prove that they quote and unquote a path without
    // cutting it.
    const std::string longPath = "/" + std::string(200, 'd') + "/Shaders \"wood\"";
    SetPaths(prefs.familyPaths[1], {longPath, "\\Library\\Shaders", "/home/a b/lib"});
    SetPaths(prefs.familyPaths[0], {}); // an empty list reads back empty
    prefs.viewMode = 2;
    prefs.currentTab = 4;
    prefs.addSavedFiles = 1;
    TPreferencePane& block = GetBrowserModuleInfo()->GetPreferences();
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    // Takes no stream, so the token format it resets is shared state. It runs before writing so
    // that the text does not depend on what an earlier test left there.
    ResetTokenFormat(true);
    block.WritePrefs(stream);
    // Everything changes, then the stored text is read back over it.
    SetPaths(prefs.familyPaths[1], {});
    // The list was stored empty, so it gets an entry now. Reading back has to remove "/stale", not
    // merely add nothing.
    SetPaths(prefs.familyPaths[0], {"/stale"});
    prefs.viewMode = 0;
    prefs.currentTab = 1;
    prefs.addSavedFiles = 0;
    stream.Seek(0, SeekMode::FromStart);
    char key[256];
    // WritePrefs puts a key token in front of the values. It has to be consumed here, because
    // ReadPrefs expects the stream to stand just behind it.
    ASSERT_EQ(0, ReadNextToken(stream, key, TokenKeep::No));
    block.ReadPrefs(stream);
    EXPECT_EQ((std::vector<std::string>{longPath, "\\Library\\Shaders", "/home/a b/lib"}),
              Paths(prefs.familyPaths[1]));
    EXPECT_TRUE(Paths(prefs.familyPaths[0]).empty());
    EXPECT_EQ(2, prefs.viewMode);
    EXPECT_EQ(4, prefs.currentTab);
    EXPECT_EQ(1, prefs.addSavedFiles);
}

// A leading backslash marks a path in the program's folder. The two parts are joined by exactly
// one slash, whether or not the folder ends in one, and the backslashes become slashes:
// "\Library\Shaders" with "/opt/tessera/" gives "/opt/tessera/Library/Shaders". Without the
// leading backslash the text stays as it is, even where it has a backslash further in, and an
// empty path stays empty.
TEST(BrowserFamilyPath, ABackslashPathLiesInTheProgramsFolder) {
    struct Case {
        const char* stored;
        const char* programFolder;
        const char* folder;
    };
    const Case cases[] = {
        {"\\Library\\Shaders", "/opt/tessera/", "/opt/tessera/Library/Shaders"},
        {"\\Scenes", "/opt/tessera", "/opt/tessera/Scenes"},
        {"/home/user/Library", "/opt/tessera/", "/home/user/Library"},
        {"relative\\kept", "/opt/tessera/", "relative\\kept"},
        {"", "/opt/tessera/", ""},
    };
    for (const Case& c : cases) {
        TString255 folder;
        ResolveFamilyPath(c.stored, TString255(c.programFolder), folder);
        EXPECT_STREQ(c.folder, folder.GetText()) << c.stored;
    }
}

// The index is the place of a page's folder list in the preferences, so it has to stay stable for
// stored data, independent of tab order. An id that belongs to no page, such as the tab view's
// own, gives index -1 and no page info.
TEST(BrowserPageTable, ViewIdsSelectTheirListsAndKinds) {
    struct Case {
        OSType viewId;
        int16_t index;
        OSType kind;
    };
    const Case cases[] = {{'OBJP', 0, 'scn '}, {'SHDP', 1, 'shdr'}, {'DEFP', 2, 'defo'}, {'BEHP', 3, 'treb'},
                          {'LNKP', 4, 'link'}, {'LITP', 5, 'litd'}, {'CAMP', 6, 'camd'}, {'RNDP', 7, 'post'},
                          {'TABV', -1, 0},     {0, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.index, PageListIndex(c.viewId)) << std::hex << c.viewId;
        const TBrowserPageInfo* info = FindBrowserPageInfo(c.viewId);
        // A missing info counts as kind 0, so the two rows without a page need no branch of their
        // own.
        EXPECT_EQ(c.kind, info ? info->kind : 0u) << std::hex << c.viewId;
    }
    // Scene kinds have a number above zero; a kind whose files are not scenes, such as 'shdr',
    // gives 0.
    EXPECT_EQ(3, SceneLibraryKindNumber('litd'));
    EXPECT_EQ(0, SceneLibraryKindNumber('shdr'));
}

TEST_F(Browser, TheFileTypesOfItsLibrariesJoinTheTableOnce) {
    Open();
    Open(); // a second window adds nothing
    const TPointerList* table = GetFileTypeTable();
    ASSERT_NE(nullptr, table);
    // Counts matching keys over the whole table instead of looking one up, since a lookup would
    // succeed just as well with a duplicate entry.
    for (OSType key : {OSType('VT3F'), OSType('VT4F'), OSType('VTSF'), OSType('VTBW')}) {
        int count = 0;
        for (int32_t i = 1; i <= table->Count(); ++i)
            count += static_cast<const KFileType*>(table->At(i))->GetKey() == key;
        EXPECT_EQ(1, count) << std::hex << key;
    }
}

TEST_F(Browser, TheWindowHoldsEightPagesInTabOrderEachWithItsLists) {
    BrowserModule& module = Open();
    TBrowserTabView* tabs = module.GetTabView();
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(8, tabs->GetTabCount());
    const OSType ids[] = {'OBJP', 'LITP', 'CAMP', 'SHDP', 'DEFP', 'BEHP', 'LNKP', 'RNDP'};
    // Tabs count from 1 and the array from 0, hence number - 1. The tab order differs from the
    // index order of the preference lists: 'SHDP' is tab 4 but list 1.
    for (int32_t number = 1; number <= 8; ++number) {
        TBrowserPage* page = tabs->GetPage(number);
        ASSERT_NE(nullptr, page) << number;
        EXPECT_EQ(ids[number - 1], page->GetPageViewId());
        EXPECT_NE(nullptr, page->GetFamilyList());
        EXPECT_NE(nullptr, tabs->GetAttachView(number));
    }
    // FindPage takes the kind of the page's files, not its view id, and answers null for a kind
    // without a page.
    EXPECT_EQ(tabs->GetPage(4), module.FindPage('shdr'));
    EXPECT_EQ(nullptr, module.FindPage('zzzz'));
    EXPECT_NE(nullptr, module.GetViewTree()->FindSubView(kBrowserCountTextId));
}

TEST_F(Browser, ALoadedPageStartsNoLoaderAndAFirstShowingStartsOne) {
    BrowserModule& module = Open();
    TBrowserTabView* tabs = module.GetTabView();
    ASSERT_NE(nullptr, tabs);
    TBrowserPage* first = tabs->GetPage(1);
    TBrowserPage* shaders = tabs->GetPage(4);
    EXPECT_EQ(1, first->CountLoadsStarted()) << "attaching shows tab 1 with the tree installed";
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(0, shaders->CountLoadsStarted()) << "made, but never shown with the tree installed";
    // The first showing starts the shaders page's load and also records the tab in the
    // preferences.
    tabs->SelectTab(4);
    EXPECT_EQ(1, shaders->CountLoadsStarted());
    EXPECT_EQ(4, module.GetPrefs().currentTab);
    // Leaving the tab, coming back and calling PageShown directly are three more showings. The
    // counts must stay at 1 for both pages, or a page would read its folders again on each visit.
    tabs->SelectTab(1);
    tabs->SelectTab(4);
    module.PageShown(4);
    EXPECT_EQ(1, first->CountLoadsStarted());
    EXPECT_EQ(1, shaders->CountLoadsStarted());
}

/// A menu holding the browser's commands, active and the commands' enabler while it lives.
class TBrowserMenu final : public KMenuCommandEnabler {
public:
    // Puts this object and its menu into places outside the object, where the module's SetupMenus
    // finds them. The destructor takes both out again, so a TBrowserMenu has to live as long as
    // its setups, and two must not overlap.
    TBrowserMenu() {
        SetMenuCommandEnabler(this);
        fMenu.AddMenu(81, {kAddFamily, kRemoveFamily, kRescanFamily, kFileInformation, kListMode,
                           kSmallIconsMode, kLargeIconsMode, kNewItem, kDuplicateFile, kOpenShaderLists});
        SetMenuActive(&fMenu, true);
    }
    ~TBrowserMenu() {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    // The installed pointers refer to this very object and its menu, so a copy would clear them
    // while the first one is still in use.
    TBrowserMenu(const TBrowserMenu&) = delete;
    TBrowserMenu& operator=(const TBrowserMenu&) = delete;
    void EnableCommand(int32_t command, bool enable) override { fMenu.EnableCommand(command, enable); }
    // Runs one setup pass. Enabled() and Checked() read what the last pass left, so a test has to
    // call this again after each change of tab, mode or selection.
    void Setup(BrowserModule& module) {
        fMenu.BeginSetup();
        module.SetupMenus();
    }
    // Follows the found item directly, so `command` has to be one of those added in the
    // constructor.
    bool Enabled(int32_t command) { return fMenu.FindItem(command)->enabled; }
    bool Checked(int32_t command) { return fMenu.FindItem(command)->checked; }

private:
    // Declared before fMenu, which is built with a reference to it. Members are initialised in
    // order of declaration.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"bwsr", fLog};
};

TEST_F(Browser, OpeningShaderListsIsOfferedOnlyOnTheShadersPage) {
    BrowserModule& module = Open();
    TBrowserMenu menu;
    for (int32_t number = 1; number <= 8; ++number) {
        module.GetTabView()->SelectTab(number);
        menu.Setup(module);
        // True for tab 4 only. Going on to tabs 5 to 8 also checks that the item is disabled again
        // after having been enabled.
        EXPECT_EQ(module.GetCurrentPage()->GetPageKind() == 'shdr', menu.Enabled(kOpenShaderLists)) << number;
        EXPECT_TRUE(menu.Enabled(kAddFamily)) << number;
    }
}

TEST_F(Browser, TheViewModeItemsAlwaysShowExactlyOneCheck) {
    BrowserModule& module = Open();
    TBrowserMenu menu;
    // Starts with a mode other than the default small icons, so the first command is a real
    // change, and reaches list mode from both icon modes.
    for (int32_t chosen : {kLargeIconsMode, kListMode, kSmallIconsMode, kListMode}) {
        module.DoCommand(chosen);
        menu.Setup(module);
        for (int32_t command : {kListMode, kSmallIconsMode, kLargeIconsMode}) {
            EXPECT_TRUE(menu.Enabled(command));
            EXPECT_EQ(command == chosen, menu.Checked(command)) << command << " after " << chosen;
        }
    }
}

TEST_F(Browser, FamilyAndFileCommandsNeedASelectedCell) {
    BrowserModule& module = Open();
    TBrowserMenu menu;
    TBrowserPage* page = module.GetCurrentPage();
    menu.Setup(module);
    for (int32_t command : {kRemoveFamily, kRescanFamily, kFileInformation, kDuplicateFile})
        EXPECT_FALSE(menu.Enabled(command)) << command << ": the empty cell (0, 0) is no selection";
    TempFolder folder("browser");
    page->ScanFolder(TString255(folder.Path().c_str()));
    // The scanned folder is empty, so the family starts without files and this item becomes its
    // file 1.
    page->GetFamilies().GetFamily(1)->InsertItem(browser_test::NewUnreadItem(page, folder.File("a.tsc")));
    page->GetFamilyList()->SelectCell({1, 1}, false, false, true);
    menu.Setup(module);
    for (int32_t command : {kRemoveFamily, kRescanFamily}) EXPECT_TRUE(menu.Enabled(command)) << command;
    page->GetFileList()->SelectCell({1, 1}, false, false, true);
    EXPECT_FALSE(page->HasSelectedFamily()) << "choosing a file deselects the family";
    menu.Setup(module);
    for (int32_t command : {kFileInformation, kDuplicateFile}) EXPECT_TRUE(menu.Enabled(command)) << command;
    page->GetFamilyList()->SelectCell({1, 1}, false, false, true);
    menu.Setup(module);
    for (int32_t command : {kFileInformation, kDuplicateFile})
        EXPECT_FALSE(menu.Enabled(command)) << command << ": choosing a family deselects the file";
}

// The lists are filled before the window opens, because a page reads its folders when it is first
// shown. Pages 1 and 4 load and their lists are rewritten from the families they hold; the lights
// page is not shown, so its list must stay untouched.
TEST_F(Browser, StoringFamilyPathsWritesLoadedPagesAndLeavesTheOthersAsStored) {
    TModuleInfo* info = GetBrowserModuleInfo();
    BrowserPrefs* stored = AdoptBrowserPrefs(info->GetPreferences());
    ASSERT_NE(nullptr, stored);
    TempFolder lib("browser");
    const std::string a = browser_test::MakeFolder(lib, "a"), b = browser_test::MakeFolder(lib, "b"),
                      c = browser_test::MakeFolder(lib, "c"), x = browser_test::MakeFolder(lib, "x");
    SetPaths(stored->familyPaths[PageListIndex('OBJP')], {a, lib.File("missing"), b});
    SetPaths(stored->familyPaths[PageListIndex('LITP')], {"/lights/keep"});
    SetPaths(stored->familyPaths[PageListIndex('SHDP')], {x});
    BrowserModule& module = Open();
    TBrowserTabView* tabs = module.GetTabView();
    TBrowserPage* objects = tabs->GetPage(1);
    // Three folders are stored and "missing" does not exist, which leaves a and b. Storing later
    // drops the missing path from the list too.
    ASSERT_EQ(2, objects->CountFamilies()) << "a stored folder that is gone is passed over";
    tabs->SelectTab(4); // the shaders page loads too
    module.GetTabView()->SelectTab(1);

    objects->ScanFolder(TString255(c.c_str())); // a new family
    module.StoreFamilyPaths();
    BrowserPrefs& prefs = module.GetPrefs();
    EXPECT_EQ((std::vector<std::string>{a, b, c}), Paths(prefs.familyPaths[0]));
    EXPECT_EQ((std::vector<std::string>{x}), Paths(prefs.familyPaths[1]));
    EXPECT_EQ((std::vector<std::string>{"/lights/keep"}), Paths(prefs.familyPaths[5])) << "never loaded";

    // Removing the selected family stores the paths again.
    objects->GetFamilyList()->SelectCell({2, 1}, false, false, true);
    EXPECT_TRUE(module.DoCommand(kRemoveFamily));
    EXPECT_EQ((std::vector<std::string>{a, c}), Paths(prefs.familyPaths[0]));
}

TEST_F(Browser, AttachingWithoutTheTabViewFailsMinus5) {
    // A module whose window lacks 'TABV': none at all, or the window of another module.
    BrowserModule windowless;
    EXPECT_FAILURE(windowless.AttachObject(nullptr), -5);
    TModuleRequest request;
    request.family = 'test';
    KWindow* other = Keep(fManager->OpenModuleWindow(request));
    ASSERT_NE(nullptr, other);
    BrowserModule module;
    module.SetWindow(other);
    EXPECT_FAILURE(module.AttachObject(nullptr), -5);
    // The window belongs to the 'test' module, so the local module gives it up before it is
    // destroyed.
    module.SetWindow(nullptr);
}

TEST_F(Browser, AnswersApplyAndTheCurrentShaderOrFailsWithoutOne) {
    BrowserModule& module = Open();
    EXPECT_EQ(1, module.HandleMessage(BrowserMessage::kHasApply, 0));
    // No file is selected on the page, so there is no shader to answer, and the message fails
    // rather than returning 0.
    EXPECT_FAILURE(module.HandleMessage(BrowserMessage::kCurrentShader, 0), -5);
    EXPECT_EQ(0, module.HandleMessage('zzzz', 0)) << "the base's answer";
}

TEST_F(Browser, ASavedLibraryFileAddsItsFolderToThePageOfItsKindOnlyWhenAsked) {
    BrowserModule& module = Open();
    TBrowserPage* shaders = module.FindPage('shdr');
    ASSERT_NE(nullptr, shaders);
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath("/lib/shaders/wood.tbw", false);
    // Finds the browser through GetBrowserModule(), since it is given only the kind and the file.
    // With the preference clear it adds nothing; with it set, the family added is the file's
    // folder, "/lib/shaders", not the file.
    AddSavedLibraryFile('shdr', *file);
    EXPECT_EQ(0, shaders->CountFamilies()) << "addSavedFiles is clear by default";
    module.GetPrefs().addSavedFiles = 1;
    AddSavedLibraryFile('shdr', *file);
    AddSavedLibraryFile('shdr', *file); // the same folder again: rescanned, not added twice
    AddSavedLibraryFile('zzzz', *file); // no page of that kind
    ASSERT_EQ(1, shaders->CountFamilies());
    EXPECT_EQ("/lib/shaders", shaders->GetFamilyPath(1));
    EXPECT_EQ(0, module.FindPage('scn ')->CountFamilies());
}

// Start-up and selection ---------------------------------------------------------------------------

/// The nodes the module host's `useObject` was handed.
std::vector<TSceneNode*> gUsed;

// A free function, because the hook is a plain function pointer without data of its own; hence the
// global list. Returning null tells the host that no scene came of the node.
TScene* RecordUse(TSceneNode* node) {
    gUsed.push_back(node);
    return nullptr;
}

TEST_F(Browser, TheStartUpOpensItsWindowOnTheCatalogueWithoutHandingItOnAsANode) {
    const TModuleHostHooks before = GetModuleHostHooks();
    // A copy of the hooks in place, so replacing one leaves the others working. The saved set goes
    // back at the end, as hooks outlive a test.
    TModuleHostHooks hooks = before;
    hooks.useObject = &RecordUse;
    SetModuleHostHooks(hooks);
    gUsed.clear();
    ObjectCatalog catalog(nullptr, {}, {});
    ObjectCatalog* previous = SetObjectCatalog(&catalog);

    Application().OpenStartupWindows();
    KWindow* window = Keep(Application().GetBrowserWindow());
    ASSERT_NE(nullptr, window);
    auto* module =
        dynamic_cast<BrowserModule*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
    ASSERT_NE(nullptr, module);
    // The catalogue travels as a node pointer but is no node, so it may only be compared by
    // address. Had it gone through the hook, RecordUse would have listed it in gUsed.
    EXPECT_EQ(reinterpret_cast<TSceneNode*>(&catalog), module->GetObject());
    EXPECT_TRUE(gUsed.empty()) << "the catalogue never reaches the hook";
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(module->GetCurrentPage()->IsLoaded()) << "attached: its first page loaded";

    // `catalog` is a local of this test, so the earlier one is put back before it goes out of
    // scope.
    SetObjectCatalog(previous);
    SetModuleHostHooks(before);
}

/// The browser module with its selection notices counted.
class TCountingBrowser final : public BrowserModule {
public:
    // Counts first and then calls the base, so the browser still reacts as usual.
    void SelectionChanged() override {
        ++fSelectionChanges;
        BrowserModule::SelectionChanged();
    }
    int32_t fSelectionChanges = 0;
};

TExternalComponent* NewCountingBrowser(TComponentInfo*) {
    return new TCountingBrowser;
}

// Does not register the browser module, because the test registers the family itself with
// TCountingBrowser as its module.
class BrowserSelection : public app_test::SceneApplicationWindows {};

TEST_F(BrowserSelection, AForcedNoticeOfTheCurrentSelectionReachesTheBrowserOnce) {
    // The browser's registration with the counting module as the family's module.
    RegisterBrowserTabView();
    RegisterBrowserPageClasses();
    RegisterShEditWindowViewClasses(); // the shaders page's apply button
    TComponentRegistry* registry = GetComponentRegistry();
    registry->RegisterFamily("Browser", kBrowserModule, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry->AddModule(&NewCountingBrowser, kBrowserModuleRecord);
    ASSERT_NE(nullptr, info);
    info->ReadDefaultPrefs();
    fManager->AddModuleFamily(info);
    ObjectCatalog catalog(nullptr, {}, {});
    ObjectCatalog* previous = SetObjectCatalog(&catalog);
    Application().OpenStartupWindows();
    SetObjectCatalog(previous);
    KWindow* window = Keep(Application().GetBrowserWindow());
    ASSERT_NE(nullptr, window);
    auto* module =
        dynamic_cast<TCountingBrowser*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
    ASSERT_NE(nullptr, module);

    TSelection selection;
    fManager->SetCurrentSelection(&selection);
    // Opening the window and setting the selection may have sent notices of their own; the count
    // starts here.
    module->fSelectionChanges = 0;
    fManager->NotifyWindows(&selection, true, false, nullptr, 0, 0, true);
    EXPECT_EQ(1, module->fSelectionChanges);
    fManager->NotifyWindows(&selection, false, false, nullptr, 0, 0, false);
    EXPECT_EQ(1, module->fSelectionChanges) << "only the floating windows' step tells it";
    // `selection` is a local, so the manager must let go of it before the test returns.
    fManager->SetCurrentSelection(nullptr);
}

} // namespace

} // namespace BrowserModuleTestFile
