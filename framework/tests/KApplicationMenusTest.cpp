// The application's menus: the menu bar from resources, menu setup with the Window menu and the
// Undo and Redo texts, the application's commands, the about box and the start-up window.
#include "framework/KApplication.h"

#include "foundation/AppContext.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "framework/THeadlessMenu.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using menu_test::CMNU;
using menu_test::MBAR;
using resource_test::Bytes;
using resource_test::Resource;

namespace {

constexpr int16_t kWindowMenu = 8;
constexpr int32_t kFixedWindowItems = 3;

Bytes PString(const std::string& text) {
    Bytes b{uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// The application's resources, with the text of the about item given.
std::vector<Resource> MenuResources(const std::string& aboutText = "About ^0...") {
    return {
        {'MBAR', 128, MBAR({2, 3, 8, 9})},
        {'CMNU', 2, CMNU(2, "File", {{"New/N", 10}, {"Open...", 20}, {"Quit", 36}})},
        {'CMNU', 3, CMNU(3, "Edit", {{"Undo", 101}, {"Redo", 102}})},
        {'CMNU', 8, CMNU(8, "Window", {{"Cascade", 61}, {"-", 0}, {"Tool Window", 68}})},
        {'CMNU', 9, CMNU(9, "Help", {{"Contents", 150}, {aboutText, 1}})},
        {'CMNU', 128, CMNU(128, "Context", {{"Copy", 104}})},
        {'CMNU', 20, CMNU(20, "Shapes", {{"Oval", 900}, {"Box", 901}})},
        {'MBAR', 129, MBAR({20})},
        {'STR ', 128, PString("Tessera Test")},
        {'STR#', 250,
         resource_test::StringList({"", "", "", "", "&Undo <<<Last>>>", "&Redo <<<Last>>>", "", "", "", "",
                                    "Can't &Undo", "", "", "Can't Redo"})},
        {'DLOG', 3800, Bytes{0, 10, 0, 10, 0, 100, 1, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0xD8, 0}},
        {'DITL', 3800, Bytes{0, 1,                                          // two items
                             0, 0, 0, 0, 0, 5, 0, 5, 0, 20, 0, 60, 4, 2, 'O', 'K', // button "OK"
                             0, 0, 0, 0, 0, 5, 0, 70, 0, 20, 1, 0, 8, 0}},         // empty static text
    };
}

// The application with the hooks a test looks at.
class TMenuApplication : public KApplication {
public:
    void DoPreferences() override { ++preferences; }
    void SetToolWindow(KWindow* window) { fToolWindow = window; }
    void StartStartupWindow() { OpenStartupWindow(); }
    int preferences = 0;
};

// A window listed in the Window menu, with a shortcut key and its own menus ('CMNU' 20) when
// asked.
class TMenuWindow : public KWindow {
public:
    TMenuWindow() { fShownInWindowMenu = true; }
    bool BuildWindowMenus(KMenu* menu) override {
        if (!fOwnMenus) return false;
        BuildMenuBar(*menu, 129, 10000);
        return true;
    }
    void SetKey(char key) { fShortcutKey = key; }
    void SetOwnMenus() { fOwnMenus = true; }

private:
    bool fOwnMenus = false;
};

// The headless platform, the resources, an application and its menus.
class KApplicationMenusTest : public ::testing::Test {
protected:
    explicit KApplicationMenusTest(const std::vector<Resource>& resources = MenuResources())
        : fPlatform("/nowhere/tessera"), fChain(resources), fApplication(new TMenuApplication) {
        InitWindowClasses();
    }
    ~KApplicationMenusTest() override {
        fApplication->FreeMenus();
        delete fApplication;
    }

    THeadlessMenu& Bar() { return static_cast<THeadlessMenu&>(*GetMenuBar()); }
    std::string TextOf(int32_t command) {
        TString255 text;
        EXPECT_TRUE(GetCommandText(command, text)) << command;
        return text.GetText();
    }
    std::string ListItem(int16_t index) {
        TString255 text;
        GetIndexedString(text, 250, index);
        return text.GetText();
    }
    /// The texts of the Window menu's items after the fixed ones.
    std::vector<std::string> WindowItems() {
        std::vector<std::string> texts;
        const THeadlessMenu::Menu* menu = Bar().FindMenu(kWindowMenu);
        for (size_t i = kFixedWindowItems; menu && i < menu->items.size(); ++i) {
            const THeadlessMenu::Item& item = menu->items[i];
            texts.push_back(item.text + (item.shortcut ? std::string("/") + item.shortcut : "") +
                            (item.enabled ? " enabled" : "") + (item.checked ? " checked" : ""));
        }
        return texts;
    }
    /// The numbers of the queued commands; the queue is emptied.
    std::vector<int32_t> TakeQueuedCommands() {
        std::vector<int32_t> numbers;
        const KEventQueue& queue = fApplication->GetEventQueue();
        for (int32_t i = 1; i <= queue.Count(); ++i)
            if (auto* command = dynamic_cast<KCommand*>(queue.At(i))) numbers.push_back(command->GetCommandNumber());
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        return numbers;
    }

    THeadlessPlatform fPlatform;
    TResourceChain fChain;
    TMenuApplication* fApplication;
};

class KApplicationAboutTextTest : public KApplicationMenusTest {
protected:
    explicit KApplicationAboutTextTest(const std::string& about) : KApplicationMenusTest(MenuResources(about)) {}
};

} // namespace

// Building the menu bar ----------------------------------------------------------------------------

TEST_F(KApplicationMenusTest, InitMenusInstallsTheBarOfMBAR128AndThePopupMenus) {
    fApplication->InitMenus();
    ASSERT_NE(nullptr, GetMenuBar());
    EXPECT_TRUE(Bar().IsMenuBar());
    EXPECT_TRUE(Bar().IsFinished());
    std::vector<int16_t> ids;
    for (const THeadlessMenu::Menu& menu : Bar().Menus()) ids.push_back(menu.id);
    EXPECT_EQ((std::vector<int16_t>{2, 3, 8, 9}), ids);
    auto& popups = static_cast<THeadlessMenu&>(*GetPopupMenus());
    ASSERT_EQ(1u, popups.Menus().size());
    EXPECT_EQ(128, popups.Menus()[0].id);
    EXPECT_EQ(-1, fApplication->GetLastWindowMenuItem());
}

TEST(KApplicationMenus, TheProgramNameTakesThePlaceOfTheMarkInMenuItemOne) {
    struct Case {
        std::string about, shown;
    };
    const Case kCases[] = {{"About ^0...", "About Tessera Test..."},
                           {"About...", "About..."},
                           {"^0 and ^0", "Tessera Test and Tessera Test"},
                           {"^1 stays", "^1 stays"}};
    for (const Case& c : kCases) {
        THeadlessPlatform platform("/nowhere/tessera");
        TResourceChain chain(MenuResources(c.about));
        auto* application = new KApplication;
        application->InitMenus();
        TString255 text;
        EXPECT_TRUE(GetCommandText(1, text));
        EXPECT_EQ(c.shown, text.GetText()) << c.about;
        application->FreeMenus();
        delete application;
    }
}

TEST(KApplicationMenus, MissingMenuResourcesFailWithMinusFive) {
    struct Case {
        const char* name;
        OSType type;
        int16_t id;
    };
    const Case kCases[] = {{"menu bar", 'MBAR', 128}, {"a menu of the bar", 'CMNU', 3}, {"popup", 'CMNU', 128}};
    for (const Case& c : kCases) {
        std::vector<Resource> resources;
        for (const Resource& r : MenuResources())
            if (r.type != c.type || r.id != c.id) resources.push_back(r);
        THeadlessPlatform platform("/nowhere/tessera");
        TResourceChain chain(resources);
        auto* application = new KApplication;
        EXPECT_FAILURE(application->InitMenus(), -5);
        application->FreeMenus();
        delete application;
    }
}

TEST_F(KApplicationMenusTest, TheExtraMenuBarJoinsOrIsDroppedSilently) {
    fApplication->InitMenus();
    fApplication->SetExtraMenuBarID(129);
    fApplication->RebuildMenuBar();
    EXPECT_EQ(2, CountMenuItems(20)); // the extra bar's 'CMNU' 20
    EXPECT_EQ(129, fApplication->GetExtraMenuBarID());

    fApplication->SetExtraMenuBarID(555); // no such 'MBAR'
    EXPECT_NO_FAILURE(fApplication->RebuildMenuBar());
    EXPECT_EQ(-1, fApplication->GetExtraMenuBarID());
    EXPECT_EQ(0, CountMenuItems(20));
    EXPECT_EQ(3, CountMenuItems(2)); // the bar itself is whole
}

TEST_F(KApplicationMenusTest, ARebuiltBarTakesTheFrontWindowsOwnMenus) {
    EXPECT_NO_FAILURE(fApplication->RebuildMenuBar()); // no menus yet: nothing to rebuild
    EXPECT_EQ(nullptr, GetMenuBar());
    fApplication->InitMenus();
    EXPECT_EQ(0, CountMenuItems(20));
    auto window = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Shapes");
    window->SetOwnMenus();
    window->Open();
    window->DoActivate(true); // as the platform's activate event does: the bar is rebuilt
    EXPECT_EQ(2, CountMenuItems(20));
    EXPECT_EQ(3, CountMenuItems(2));
    EXPECT_TRUE(Bar().IsMenuBar());
    EXPECT_FALSE(fApplication->IsWindowMenuValid());
    // The rebuilt bar is the active menu bar: setup reaches it.
    fApplication->SetupMenus();
    EXPECT_TRUE(IsCommandEnabled(36));
    EXPECT_EQ("Can't Undo", TextOf(101));
}

// Menu setup -------------------------------------------------------------------------------------

TEST_F(KApplicationMenusTest, WithoutAnUndoableCommandUndoAndRedoSayCannotAndAreDisabled) {
    fApplication->InitMenus();
    fApplication->SetupMenus();
    EXPECT_EQ("Can't Undo", TextOf(101)); // item 11 without its "&"
    EXPECT_EQ(ListItem(14), TextOf(102));
    EXPECT_FALSE(IsCommandEnabled(101));
    EXPECT_FALSE(IsCommandEnabled(102));
}

TEST_F(KApplicationMenusTest, UndoAndRedoTextsNameTheCommand) {
    fApplication->InitMenus();
    struct Case {
        int32_t undo, redo;
        std::string undoText, redoText;
        bool undoEnabled, redoEnabled; // after everything was enabled
    };
    const Case kCases[] = {
        {-1, -1, "Can't Undo", "Can't Redo", false, false},
        {10, -1, "Undo New", "Can't Redo", true, false}, // the menu text of command 10
        {-1, 20, "Can't Undo", "Redo Open...", false, true},
        {0, 0, "Undo Last", "Redo Last", true, true},   // no real command: the range stays
        {1500, -1, "Undo ", "Can't Redo", true, false}, // a command without a menu item
    };
    for (const Case& c : kCases) {
        EnableCommand(101, true);
        EnableCommand(102, true);
        fApplication->SetUndoRedoText(c.undo, c.redo, nullptr, nullptr);
        EXPECT_EQ(c.undoText, TextOf(101)) << c.undo;
        EXPECT_EQ(c.redoText, TextOf(102)) << c.redo;
        EXPECT_EQ(c.undoEnabled, IsCommandEnabled(101)) << c.undo;
        EXPECT_EQ(c.redoEnabled, IsCommandEnabled(102)) << c.redo;
    }
    // A given command gives its own number.
    KCommand command(20, nullptr, true, false, nullptr);
    fApplication->SetUndoRedoText(-1, -1, &command, nullptr);
    EXPECT_EQ("Undo Open...", TextOf(101));
}

TEST_F(KApplicationMenusTest, AnUndoableCommandEnablesUndoWithItsNameThenRedo) {
    fApplication->InitMenus();
    fApplication->PerformCommand(new KCommand(10, nullptr, true, false, nullptr));
    fApplication->SetupMenus();
    EXPECT_EQ("Undo New", TextOf(101));
    EXPECT_TRUE(IsCommandEnabled(101));
    EXPECT_FALSE(IsCommandEnabled(102));
    fApplication->UndoRedo(kUndoCommand);
    fApplication->SetupMenus();
    EXPECT_EQ("Can't Undo", TextOf(101));
    EXPECT_EQ("Redo New", TextOf(102));
    EXPECT_TRUE(IsCommandEnabled(102));
}

TEST_F(KApplicationMenusTest, QuitNewAndOpenFollowTheModalStateAndTheMemoryWarning) {
    fApplication->InitMenus();
    struct Case {
        bool nested;    // set up inside an event: event-processing depth 2
        bool lowMemory; // a low-memory warning pending
        bool quit, newAndOpen;
    };
    const Case kCases[] = {
        {false, false, true, true}, {true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
    for (const Case& c : kCases) {
        // The warning comes from the idle check; inactive, nothing is shown for it.
        fPlatform.SetRequirementsCode(c.lowMemory ? 34 : 0);
        fApplication->SetActive(false, false);
        fApplication->DoIdle(0);
        fApplication->SetActive(true, false);
        if (c.nested) {
            fApplication->PostEvent(new window_test::TTestEvent([&] { fApplication->SetupMenus(); }));
            fApplication->ProcessNextEvent();
        } else {
            fApplication->SetupMenus();
        }
        EXPECT_EQ(c.quit, IsCommandEnabled(36)) << c.nested << c.lowMemory;
        EXPECT_EQ(c.newAndOpen, IsCommandEnabled(10)) << c.nested << c.lowMemory;
        EXPECT_EQ(c.newAndOpen, IsCommandEnabled(20)) << c.nested << c.lowMemory;
        for (int32_t command : {1, 61}) EXPECT_TRUE(IsCommandEnabled(command)) << command;
    }
}

TEST_F(KApplicationMenusTest, SetupRunsOnlyWhileTheApplicationCanInteract) {
    fApplication->InitMenus();
    fApplication->SetActive(false, false);
    fApplication->SetupMenus();
    EXPECT_TRUE(IsCommandEnabled(102)); // untouched since the menus were built
    fApplication->SetActive(true, false);
    fApplication->SetupMenus();
    EXPECT_FALSE(IsCommandEnabled(102));
}

TEST_F(KApplicationMenusTest, TheToolWindowItemIsCheckedWhileItShowsAndTogglesIt) {
    fApplication->InitMenus();
    fApplication->SetupMenus();
    EXPECT_FALSE(IsCommandEnabled(68)); // no tool window
    auto tool = window_test::NewListedWindow({0, 0, 50, 50}, "Tools");
    fApplication->SetToolWindow(tool.get());
    for (bool shown : {true, false}) {
        EXPECT_TRUE(fApplication->DoMenuCommand(68));
        EXPECT_EQ(shown, tool->IsVisible());
        fApplication->SetupMenus();
        EXPECT_EQ(shown, IsCommandEnabled(68));
        EXPECT_EQ(shown, Bar().FindItem(68)->checked);
    }
    fApplication->SetToolWindow(nullptr);
}

// The Window menu ----------------------------------------------------------------------------------

TEST_F(KApplicationMenusTest, TheWindowMenuListsTheWindowsAndChecksTheVisibleOnes) {
    fApplication->InitMenus();
    auto shown = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Alpha");
    auto hidden = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Beta");
    hidden->SetKey('B');
    auto unlisted = window_test::NewListedWindow({10, 10, 100, 100}, "Gamma");
    shown->Open();
    unlisted->Open();
    fApplication->SetupMenus();
    EXPECT_EQ((std::vector<std::string>{"Alpha enabled checked", "Beta/B"}), WindowItems());
    EXPECT_TRUE(fApplication->IsWindowMenuValid());
    EXPECT_EQ(kFixedWindowItems, fApplication->GetFirstWindowItem());
    EXPECT_EQ(kFixedWindowItems + 1, shown->GetWindowMenuItem());
    EXPECT_EQ(kFixedWindowItems + 2, hidden->GetWindowMenuItem());
    EXPECT_EQ(kFixedWindowItems + 2, fApplication->GetLastWindowMenuItem());
    EXPECT_EQ(-1, fApplication->GetFirstDocumentItem()); // no documents: no separator

    // A valid menu keeps its items; an invalid one is rebuilt without repeating them.
    fApplication->SetupMenus();
    EXPECT_EQ(2u, WindowItems().size());
    hidden->SetTitle(TString255("Delta"));
    fApplication->SetupMenus();
    EXPECT_EQ((std::vector<std::string>{"Alpha enabled checked", "Delta/B"}), WindowItems());
    EXPECT_EQ(kFixedWindowItems + 2, CountMenuItems(kWindowMenu)); // the fixed items stay
}

TEST_F(KApplicationMenusTest, ChoosingAWindowItemOpensAndSelectsTheWindow) {
    fApplication->InitMenus();
    auto first = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Alpha");
    auto second = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Beta");
    first->Open();
    fApplication->SetupMenus();
    const int32_t command = MenuItemToCommand(kWindowMenu, second->GetWindowMenuItem());
    fApplication->DoMenuCommand(command);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(second.get(), fApplication->GetFrontWindow());
    fApplication->SetupMenus();
    EXPECT_EQ((std::vector<std::string>{"Alpha enabled checked", "Beta enabled checked"}), WindowItems());
}

// Menu commands ------------------------------------------------------------------------------------

TEST_F(KApplicationMenusTest, MenuCommandsPostTheirCommands) {
    fApplication->InitMenus();
    struct Case {
        int32_t command;
        bool handled;
        std::vector<int32_t> posted;
    };
    const Case kCases[] = {
        {1, true, {1}},   {10, true, {10}}, {19, true, {19}}, {41, true, {41}}, {36, true, {36}},
        {61, true, {61}}, {62, true, {62}}, {65, true, {65}}, {66, true, {66}}, {701, true, {}},
        {67, true, {}},   {999, false, {}}, {150, false, {}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.handled, fApplication->DoMenuCommand(c.command)) << c.command;
        EXPECT_EQ(c.posted, TakeQueuedCommands()) << c.command;
    }
    EXPECT_EQ(1, fApplication->preferences);
    EXPECT_EQ(std::vector<std::string>{"ShowHelp 150 0"}, fPlatform.CallsStartingWith("ShowHelp"));
}

TEST_F(KApplicationMenusTest, CloseAsksTheFrontWindow) {
    fApplication->InitMenus();
    auto* window = window_test::NewListedWindow({10, 10, 100, 100}, "Alpha").release(); // freed on close
    window->Open();
    EXPECT_TRUE(fApplication->DoMenuCommand(31));
    EXPECT_EQ(nullptr, fApplication->GetFrontWindow());
    EXPECT_EQ(0, GetWindowList().Count());
    EXPECT_TRUE(fApplication->DoMenuCommand(31)); // no window: nothing happens
}

// About box and start-up message window -------------------------------------------------------------

TEST_F(KApplicationMenusTest, TheAboutBoxRunsModally) {
    fApplication->ShowAboutBox();
    EXPECT_EQ(std::vector<std::string>{"DialogRun 3800 modal: OK|"}, fPlatform.CallsStartingWith("DialogRun"));
}

TEST(KApplicationMenus, AnAboutBoxWithoutItsResourceFails) {
    THeadlessPlatform platform("/nowhere/tessera");
    TResourceChain chain({});
    auto* application = new KApplication;
    EXPECT_FAILURE(application->ShowAboutBox(), -5);
    delete application;
}

TEST_F(KApplicationMenusTest, TheStartupWindowShowsTextsUntilItIsClosed) {
    fApplication->StartStartupWindow();
    EXPECT_TRUE(fApplication->HasStartupWindow());
    fApplication->SetStartupText(2, TString255("Loading modules"));
    // The first window shown closes it.
    auto window = window_test::NewListedWindow({10, 10, 100, 100}, "Alpha");
    window->Open();
    EXPECT_FALSE(fApplication->HasStartupWindow());
    fApplication->SetStartupText(2, TString255("too late"));
    fApplication->CloseStartupWindow(); // closed already: nothing
    const std::vector<std::string> expected = {"DialogRun 3800 modeless: OK|",
                                               "DialogSetItemText 3800 2 Loading modules", "DialogClose 3800"};
    std::vector<std::string> dialogCalls;
    for (const std::string& call : fPlatform.Calls())
        if (call.rfind("Dialog", 0) == 0) dialogCalls.push_back(call);
    EXPECT_EQ(expected, dialogCalls);
}

TEST(KApplicationMenus, WithoutItsResourceThereIsNoStartupWindow) {
    THeadlessPlatform platform("/nowhere/tessera");
    TResourceChain chain({});
    auto* application = new TMenuApplication;
    EXPECT_NO_FAILURE(application->StartStartupWindow());
    EXPECT_FALSE(application->HasStartupWindow());
    delete application;
}

// Texts ----------------------------------------------------------------------------------------------

TEST(StripAmpersands, RemovesEveryAmpersand) {
    struct Case {
        const char *text, *stripped;
    };
    const Case kCases[] = {{"&Undo", "Undo"}, {"Save && Close", "Save  Close"}, {"&", ""}, {"", ""}, {"Plain", "Plain"},
                           {"a&b&c&", "abc"}};
    for (const Case& c : kCases) {
        TString255 text(c.text);
        StripAmpersands(text);
        EXPECT_STREQ(c.stripped, text.GetText()) << c.text;
    }
}

TEST(KApplicationMenus, TheProgramsOwnResourcesBuildItsMenus) {
    THeadlessPlatform platform("/nowhere/tessera");
    InitAppContext(new KAppContext);
    GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    auto* application = new KApplication;
    application->InitMenus();
    application->SetupMenus();
    TString255 text;
    EXPECT_TRUE(GetCommandText(1, text));
    EXPECT_STREQ("About Tessera...", text.GetText());
    TString255 cannotUndo;
    GetIndexedString(cannotUndo, 250, 11);
    EXPECT_TRUE(GetCommandText(101, text));
    EXPECT_TRUE(text.Equals(cannotUndo));
    EXPECT_FALSE(IsCommandEnabled(101));
    for (int32_t command : {1, 10, 20, 36, 61, 62, 65, 67, 701}) EXPECT_TRUE(IsCommandEnabled(command)) << command;
    application->ShowAboutBox();
    EXPECT_EQ(1u, platform.CallsStartingWith("DialogRun 3800 modal").size());
    application->FreeMenus();
    delete application;
    FreeAppContext();
}
