// The application's menus: the menu bar from resources, menu setup with the Window menu and the
// Undo and Redo texts, the application's commands, the about box and the start-up window.
#include "framework/KApplication.h"

#include "foundation/AppContext.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KDocument.h"
#include "framework/KFileDocument.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "framework/THeadlessMenu.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DocumentTestSupport.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KApplicationMenusTestFile {

using menu_test::CMNU;
using menu_test::MBAR;
using resource_test::Bytes;
using resource_test::Resource;

namespace {

// The id of the Window menu, both in the test resources below and in the program's own resource
// file, which the document tests at the end load.
constexpr int16_t kWindowMenu = 8;
// Cascade, the separator and Tool Window of 'CMNU' 8 in `MenuResources`. The first window
// therefore has index 3 in the headless item vector but position 4 in the menu, which counts from
// one. Change this together with that resource; the program's own Window menu is not covered by
// it.
constexpr int32_t kFixedWindowItems = 3;

// Builds a length byte followed by the characters, so "OK" becomes 2, 'O', 'K'. The length is cut
// to eight bits: the text must not be longer than 255 characters.
Bytes PString(const std::string& text) {
    Bytes b{uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// The application's resources, with the text of the about item given.
std::vector<Resource> MenuResources(const std::string& aboutText = "About ^0...") {
    // Menu 20 is in 'MBAR' 129 but not in 128, so a count of 0 or 2 for it tells whether a second
    // bar was joined. The position in 'STR#' 250 matters: items 5 and 6 are the Undo and Redo
    // patterns, 11 and 14 the "Can't" texts, and the empty strings hold the places between. In the
    // 'DLOG' the bytes 0x0E, 0xD8 are 3800, the id of its 'DITL'; that list starts with its item
    // count less one, so 1 means two items.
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
    // Counts instead of showing preferences, so the menu command test can tell that command 701
    // arrived although it posts nothing.
    void DoPreferences() override { ++preferences; }
    // Stores a plain pointer. The test keeps the window and must set this back to null before the
    // window goes.
    void SetToolWindow(KWindow* window) { fToolWindow = window; }
    void StartStartupWindow() { OpenStartupWindow(); }
    int preferences = 0;
};

// A window listed in the Window menu, with a shortcut key and its own menus ('CMNU' 20) when
// asked.
class TMenuWindow : public KWindow {
public:
    // Without this flag a window gets no item in the Window menu, as the window "Gamma" in a test
    // below shows.
    TMenuWindow() { fShownInWindowMenu = true; }
    // Answering false leaves the bar as it is. With own menus it adds 'MBAR' 129, whose one menu,
    // 20, has two items, so `CountMenuItems(20)` turns from 0 to 2 once this window has been
    // asked.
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
    // Takes the resources as a parameter so that a derived fixture can change them before the
    // application exists. The menus are not built here: a test calls `InitMenus` itself, which
    // leaves room to test what happens before that call.
    explicit KApplicationMenusTest(const std::vector<Resource>& resources = MenuResources())
        : fPlatform("/nowhere/tessera"), fChain(resources), fApplication(new TMenuApplication) {
        InitWindowClasses();
    }
    ~KApplicationMenusTest() override {
        // The menus go before the application, and both go while the platform and the resource
        // chain still live, since members are destroyed after this body. It also runs for tests
        // that never built the menus, such as the one for the about box.
        fApplication->FreeMenus();
        delete fApplication;
    }

    // Dereferences the menu bar without a check, so call it after `InitMenus`. The cast relies on
    // the headless platform of the fixture being the one that made the bar.
    THeadlessMenu& Bar() { return static_cast<THeadlessMenu&>(*GetMenuBar()); }
    // A command without a menu item is reported as a test failure here, but the test goes on with
    // whatever text there is.
    std::string TextOf(int32_t command) {
        TString255 text;
        EXPECT_TRUE(GetCommandText(command, text)) << command;
        return text.GetText();
    }
    // The index counts from one: 14 gives "Can't Redo". The text comes back raw, with its
    // ampersands, unlike the menu text that `TextOf` reads.
    std::string ListItem(int16_t index) {
        TString255 text;
        GetIndexedString(text, 250, index);
        return text.GetText();
    }
    /// The texts of the Window menu's items after the fixed ones.
    std::vector<std::string> WindowItems() {
        std::vector<std::string> texts;
        const THeadlessMenu::Menu* menu = Bar().FindMenu(kWindowMenu);
        // Starts behind the fixed items and yields an empty list when there is no Window menu, so
        // a missing menu shows up as a failed comparison and not as a crash.
        for (size_t i = kFixedWindowItems; menu && i < menu->items.size(); ++i) {
            const THeadlessMenu::Item& item = menu->items[i];
            // Puts the whole state of an item into one string: a visible window gives "Alpha
            // enabled checked", a hidden one with the key B gives "Beta/B".
            texts.push_back(item.text + (item.shortcut ? std::string("/") + item.shortcut : "") +
                            (item.enabled ? " enabled" : "") + (item.checked ? " checked" : ""));
        }
        return texts;
    }
    /// The numbers of the queued commands; the queue is emptied.
    std::vector<int32_t> TakeQueuedCommands() {
        std::vector<int32_t> numbers;
        const KEventQueue& queue = fApplication->GetEventQueue();
        // The numbers are read before the queue is emptied, because the loop below deletes the
        // commands. The queue counts from one, and events that are not commands are passed over by
        // the cast.
        for (int32_t i = 1; i <= queue.Count(); ++i)
            if (auto* command = dynamic_cast<KCommand*>(queue.At(i))) numbers.push_back(command->GetCommandNumber());
        // Taking an event out does not free it. Those that are not marked to be freed when done
        // are left alone, as they belong to someone else.
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        return numbers;
    }

    // The order of the members matters: the platform and the resource chain are made before the
    // application, which is created in the initializer list, and they are destroyed after it.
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
    // The menus must appear in the order in which 'MBAR' 128 lists them, not just be present.
    EXPECT_EQ((std::vector<int16_t>{2, 3, 8, 9}), ids);
    auto& popups = static_cast<THeadlessMenu&>(*GetPopupMenus());
    // The context menu 'CMNU' 128 is kept apart from the bar. It shares its number with the bar's
    // 'MBAR' 128, but the two are resources of different types.
    ASSERT_EQ(1u, popups.Menus().size());
    EXPECT_EQ(128, popups.Menus()[0].id);
    // Building the bar does not list windows yet; -1 stands until a menu setup fills the Window
    // menu.
    EXPECT_EQ(-1, fApplication->GetLastWindowMenuItem());
}

TEST(KApplicationMenus, TheProgramNameTakesThePlaceOfTheMarkInMenuItemOne) {
    struct Case {
        std::string about, shown;
    };
    // The cases cover one mark, no mark, two marks in one text, and a mark with another digit,
    // which must stay as it is. The name put in is 'STR ' 128 of the test resources.
    const Case kCases[] = {{"About ^0...", "About Tessera Test..."},
                           {"About...", "About..."},
                           {"^0 and ^0", "Tessera Test and Tessera Test"},
                           {"^1 stays", "^1 stays"}};
    // The about text is part of the resources, so each case needs a chain and an application of
    // its own. The application is deleted inside the loop body, before the chain and the platform
    // leave scope.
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
    // One resource is left out per case. The first breaks the bar itself, the second a menu the
    // bar refers to, and the third the popup menu that no bar mentions; each must end in the same
    // failure.
    const Case kCases[] = {{"menu bar", 'MBAR', 128}, {"a menu of the bar", 'CMNU', 3}, {"popup", 'CMNU', 128}};
    for (const Case& c : kCases) {
        std::vector<Resource> resources;
        // Both type and id are compared because 'MBAR' 128 and 'CMNU' 128 differ in type alone;
        // comparing ids would drop both at once.
        for (const Resource& r : MenuResources())
            if (r.type != c.type || r.id != c.id) resources.push_back(r);
        THeadlessPlatform platform("/nowhere/tessera");
        TResourceChain chain(resources);
        auto* application = new KApplication;
        EXPECT_FAILURE(application->InitMenus(), -5);
        // `InitMenus` may have stopped halfway here, so `FreeMenus` has to cope with a menu bar
        // that is only partly built or not there.
        application->FreeMenus();
        delete application;
    }
}

TEST_F(KApplicationMenusTest, TheExtraMenuBarJoinsOrIsDroppedSilently) {
    fApplication->InitMenus();
    fApplication->SetExtraMenuBarID(129);
    // The extra id is set after the bar was built, so the bar has to be built again to take it in.
    fApplication->RebuildMenuBar();
    EXPECT_EQ(2, CountMenuItems(20)); // the extra bar's 'CMNU' 20
    EXPECT_EQ(129, fApplication->GetExtraMenuBarID());

    // An unknown extra bar is treated unlike an unknown main bar: no failure is raised, the id
    // falls back to -1, and the rebuilt bar simply lacks menu 20.
    fApplication->SetExtraMenuBarID(555); // no such 'MBAR'
    EXPECT_NO_FAILURE(fApplication->RebuildMenuBar());
    EXPECT_EQ(-1, fApplication->GetExtraMenuBarID());
    EXPECT_EQ(0, CountMenuItems(20));
    EXPECT_EQ(3, CountMenuItems(2)); // the bar itself is whole
}

TEST_F(KApplicationMenusTest, ARebuiltBarTakesTheFrontWindowsOwnMenus) {
    // Rebuilding is allowed before `InitMenus` and must not create a bar by itself, which the null
    // check after it confirms.
    EXPECT_NO_FAILURE(fApplication->RebuildMenuBar()); // no menus yet: nothing to rebuild
    EXPECT_EQ(nullptr, GetMenuBar());
    fApplication->InitMenus();
    EXPECT_EQ(0, CountMenuItems(20));
    auto window = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Shapes");
    // This has to be set before the activation below, since that is when the rebuilt bar asks the
    // front window for its menus.
    window->SetOwnMenus();
    window->Open();
    window->DoActivate(true); // as the platform's activate event does: the bar is rebuilt
    EXPECT_EQ(2, CountMenuItems(20));
    EXPECT_EQ(3, CountMenuItems(2));
    EXPECT_TRUE(Bar().IsMenuBar());
    // The rebuild makes a fresh Window menu without window items, so it must count as invalid
    // until the next setup lists the windows again.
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

TEST_F(KApplicationMenusTest, ToolBarButtonsAreSetUpAroundTheTargetsMenuSetup) {
    // Static, so that the lambdas below can reach it without capturing. It outlives one run of the
    // test, which is why it is cleared before use.
    static std::vector<std::string> calls;
    calls.clear();
    KToolbarServices services;
    services.setupButtonStates = [](bool begin) { calls.push_back(begin ? "reset" : "update"); };
    services.enableTool = [](int16_t tool, bool enable) {
        calls.push_back("tool " + std::to_string(tool) + (enable ? " on" : " off"));
    };
    // The services are global to the process. The previous ones are kept and put back right after
    // the setup, before the results are compared, so later tests do not call these lambdas.
    const KToolbarServices previous = SetToolbarServices(services);
    fApplication->InitMenus();
    fApplication->SetupMenus();
    SetToolbarServices(previous);
    // The order is the point: the buttons are reset first, then the setup enables single tools,
    // then the result is shown. A reset coming later would wipe out what the targets had enabled.
    const std::vector<std::string> expected = {"reset", "tool 9402 on", "tool 9400 on", "update"};
    EXPECT_EQ(expected, calls);
}

TEST_F(KApplicationMenusTest, UndoAndRedoTextsNameTheCommand) {
    fApplication->InitMenus();
    struct Case {
        int32_t undo, redo;
        std::string undoText, redoText;
        bool undoEnabled, redoEnabled; // after everything was enabled
    };
    // The pattern is "&Undo <<<Last>>>". Command 10 has the menu text "New", which replaces the
    // marked range and gives "Undo New". Number 0 keeps the text inside the marks, giving "Undo
    // Last". Number 1500 has no menu item, so an empty text goes in and "Undo " keeps its trailing
    // space. With -1 the "Can't" text is used and the item is disabled.
    const Case kCases[] = {
        {-1, -1, "Can't Undo", "Can't Redo", false, false},
        {10, -1, "Undo New", "Can't Redo", true, false}, // the menu text of command 10
        {-1, 20, "Can't Undo", "Redo Open...", false, true},
        {0, 0, "Undo Last", "Redo Last", true, true},   // no real command: the range stays
        {1500, -1, "Undo ", "Can't Redo", true, false}, // a command without a menu item
    };
    for (const Case& c : kCases) {
        // Both items are switched on before each case. A false afterwards therefore comes from the
        // call under test, and a true means that the call left the item enabled.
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
    // The number passed for Undo is -1, which alone would give "Can't Undo" as in the first case,
    // so "Open..." can come from nowhere but the command object.
    fApplication->SetUndoRedoText(-1, -1, &command, nullptr);
    EXPECT_EQ("Undo Open...", TextOf(101));
}

TEST_F(KApplicationMenusTest, AnUndoableCommandEnablesUndoWithItsNameThenRedo) {
    fApplication->InitMenus();
    fApplication->PerformCommand(new KCommand(10, nullptr, true, false, nullptr));
    // The texts are checked after a setup because that is the step which brings the Undo and Redo
    // items in line with the last command.
    fApplication->SetupMenus();
    EXPECT_EQ("Undo New", TextOf(101));
    EXPECT_TRUE(IsCommandEnabled(101));
    EXPECT_FALSE(IsCommandEnabled(102));
    // Undoing does not drop the command: it moves from the Undo side to the Redo side. With
    // nothing before it, Undo goes back to "Can't Undo" while Redo takes the name "New".
    fApplication->UndoRedo(kUndoCommand);
    fApplication->SetupMenus();
    EXPECT_EQ("Can't Undo", TextOf(101));
    EXPECT_EQ("Redo New", TextOf(102));
    EXPECT_TRUE(IsCommandEnabled(102));
}

TEST_F(KApplicationMenusTest, ACommandWithANameOfItsOwnGivesItToUndoAndRedo) {
    // Commands of number 10 are named by their maker; others by the menu text of their number.
    static TString31 name;
    name.SetText("Bend Spline");
    // The namer is global. The previous one is kept here and put back at the end of the test, or
    // later tests would see these names.
    const KCommandNamer previous = SetCommandNamer(
        [](KCommand* command) -> const TString* { return command->GetCommandNumber() == 10 ? &name : nullptr; });
    fApplication->InitMenus();
    fApplication->PerformCommand(new KCommand(10, nullptr, true, false, nullptr));
    fApplication->SetupMenus();
    EXPECT_EQ("Undo Bend Spline", TextOf(101));
    fApplication->UndoRedo(kUndoCommand);
    fApplication->SetupMenus();
    EXPECT_EQ("Redo Bend Spline", TextOf(102));
    // The namer answers null for number 20, and the setup then falls back to the menu text of the
    // command, "Open...".
    fApplication->PerformCommand(new KCommand(20, nullptr, true, false, nullptr));
    fApplication->SetupMenus();
    EXPECT_EQ("Undo Open...", TextOf(101)) << "a command the namer does not name";
    // A drag of number 0 (no menu command) with a name of its own gives it too.
    KCommand drag(0, nullptr, true, false, nullptr);
    static TString31 dragName;
    dragName.SetText("Orbit Camera");
    SetCommandNamer([](KCommand* command) -> const TString* {
        return command->GetCommandNumber() == 0 ? &dragName : nullptr;
    });
    // A bare number 0 would leave "Undo Last", as the table in the test of the texts shows. The
    // name from the namer has to win over that rule.
    fApplication->SetUndoRedoText(-1, -1, &drag, nullptr);
    EXPECT_EQ("Undo Orbit Camera", TextOf(101));
    SetCommandNamer(previous);
}

TEST_F(KApplicationMenusTest, QuitNewAndOpenFollowTheModalStateAndTheMemoryWarning) {
    fApplication->InitMenus();
    struct Case {
        bool nested;    // set up inside an event: event-processing depth 2
        bool lowMemory; // a low-memory warning pending
        bool quit, newAndOpen;
    };
    // The two conditions act independently: nesting takes away Quit, low memory takes away New and
    // Open, and the fourth case shows both at once.
    const Case kCases[] = {
        {false, false, true, true}, {true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
    for (const Case& c : kCases) {
        // The warning comes from the idle check; inactive, nothing is shown for it.
        fPlatform.SetRequirementsCode(c.lowMemory ? 34 : 0);
        // Three steps in a fixed order. The application is made inactive so that the idle check
        // notes the warning without showing an alert, the check runs, and then the application
        // becomes active again, because menu setup does nothing while it is inactive.
        fApplication->SetActive(false, false);
        fApplication->DoIdle(0);
        fApplication->SetActive(true, false);
        if (c.nested) {
            // The setup runs from within an event that is being processed, which is how the test
            // gets the deeper processing level that a modal state has.
            fApplication->PostEvent(new window_test::TTestEvent([&] { fApplication->SetupMenus(); }));
            fApplication->ProcessNextEvent();
        } else {
            fApplication->SetupMenus();
        }
        EXPECT_EQ(c.quit, IsCommandEnabled(36)) << c.nested << c.lowMemory;
        EXPECT_EQ(c.newAndOpen, IsCommandEnabled(10)) << c.nested << c.lowMemory;
        EXPECT_EQ(c.newAndOpen, IsCommandEnabled(20)) << c.nested << c.lowMemory;
        // About and Cascade must stay enabled in each of the four cases, so neither condition
        // disables the menus as a whole.
        for (int32_t command : {1, 61}) EXPECT_TRUE(IsCommandEnabled(command)) << command;
    }
}

TEST_F(KApplicationMenusTest, SetupRunsOnlyWhileTheApplicationCanInteract) {
    fApplication->InitMenus();
    fApplication->SetActive(false, false);
    fApplication->SetupMenus();
    // Redo serves as the probe. It is enabled when the menus are fresh, and a setup without a
    // command to redo disables it, so its state tells whether the setup ran.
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
    // The window starts hidden, so the first pass shows it and the second hides it again. The item
    // is disabled before the first pass, yet the command works: `DoMenuCommand` does not look at
    // the enabled state.
    for (bool shown : {true, false}) {
        EXPECT_TRUE(fApplication->DoMenuCommand(68));
        EXPECT_EQ(shown, tool->IsVisible());
        fApplication->SetupMenus();
        EXPECT_EQ(shown, IsCommandEnabled(68));
        EXPECT_EQ(shown, Bar().FindItem(68)->checked);
    }
    // The window is freed when this test function ends, before the fixture deletes the
    // application, so the application must not keep its pointer.
    fApplication->SetToolWindow(nullptr);
}

// The Window menu ----------------------------------------------------------------------------------

TEST_F(KApplicationMenusTest, TheWindowMenuListsTheWindowsAndChecksTheVisibleOnes) {
    fApplication->InitMenus();
    auto shown = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Alpha");
    auto hidden = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Beta");
    hidden->SetKey('B');
    // A plain window without the flag that `TMenuWindow` sets. It is opened too, so its absence
    // from the list below is due to the flag and not to its being hidden.
    auto unlisted = window_test::NewListedWindow({10, 10, 100, 100}, "Gamma");
    shown->Open();
    unlisted->Open();
    fApplication->SetupMenus();
    // A hidden window is listed, but neither enabled nor checked; its shortcut key appears all the
    // same.
    EXPECT_EQ((std::vector<std::string>{"Alpha enabled checked", "Beta/B"}), WindowItems());
    EXPECT_TRUE(fApplication->IsWindowMenuValid());
    // This is the number of items before the first window, 3, and not a position. The windows
    // follow at positions 4 and 5, and the last window item is 5.
    EXPECT_EQ(kFixedWindowItems, fApplication->GetFirstWindowItem());
    EXPECT_EQ(kFixedWindowItems + 1, shown->GetWindowMenuItem());
    EXPECT_EQ(kFixedWindowItems + 2, hidden->GetWindowMenuItem());
    EXPECT_EQ(kFixedWindowItems + 2, fApplication->GetLastWindowMenuItem());
    EXPECT_EQ(-1, fApplication->GetFirstDocumentItem()); // no documents: no separator

    // A valid menu keeps its items; an invalid one is rebuilt without repeating them.
    fApplication->SetupMenus();
    EXPECT_EQ(2u, WindowItems().size());
    // Changing the title must make the menu invalid, otherwise the next setup would keep the old
    // item "Beta".
    hidden->SetTitle(TString255("Delta"));
    fApplication->SetupMenus();
    EXPECT_EQ((std::vector<std::string>{"Alpha enabled checked", "Delta/B"}), WindowItems());
    // Three fixed items and two windows make 5. A rebuild that added items without removing the
    // old ones would give 7.
    EXPECT_EQ(kFixedWindowItems + 2, CountMenuItems(kWindowMenu)); // the fixed items stay
}

TEST_F(KApplicationMenusTest, ChoosingAWindowItemOpensAndSelectsTheWindow) {
    fApplication->InitMenus();
    auto first = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Alpha");
    auto second = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Beta");
    first->Open();
    fApplication->SetupMenus();
    // Window items are reached by position, so the position is turned into a command number first.
    // The second window is still hidden and its item disabled at this point.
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
    // 701 is handled at once by `DoPreferences` and posts nothing. 150 counts as not handled
    // although it opens help, while 999 is not handled and must not reach help either; the two
    // checks after the loop tell these cases apart.
    const Case kCases[] = {
        {1, true, {1}},   {10, true, {10}}, {19, true, {19}}, {41, true, {41}}, {36, true, {36}},
        {61, true, {61}}, {62, true, {62}}, {65, true, {65}}, {66, true, {66}}, {701, true, {}},
        {999, false, {}}, {150, false, {}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.handled, fApplication->DoMenuCommand(c.command)) << c.command;
        // Reading the commands also empties the queue, so each case sees just what it posted
        // itself.
        EXPECT_EQ(c.posted, TakeQueuedCommands()) << c.command;
    }
    EXPECT_EQ(1, fApplication->preferences);
    EXPECT_EQ(std::vector<std::string>{"ShowHelp 150 0"}, fPlatform.CallsStartingWith("ShowHelp"));
}

TEST_F(KApplicationMenusTest, TheToolbarListCommandNeedsItsDialog) {
    fApplication->InitMenus();
    // 67 runs the tool bar list dialog at once: without its 'View' 852 it fails with -5 and
    // posts nothing.
    EXPECT_FAILURE(fApplication->DoMenuCommand(67), -5);
    EXPECT_TRUE(TakeQueuedCommands().empty());
}

TEST_F(KApplicationMenusTest, CloseAsksTheFrontWindow) {
    fApplication->InitMenus();
    // The window deletes itself when it closes, so the smart pointer has to give it up; otherwise
    // it would be deleted twice.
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
    // The text after the colon joins the items of 'DITL' 3800, each followed by a bar except the
    // last: "OK", the bar, and then the empty static text.
    EXPECT_EQ(std::vector<std::string>{"DialogRun 3800 modal: OK|"}, fPlatform.CallsStartingWith("DialogRun"));
}

TEST(KApplicationMenus, AnAboutBoxWithoutItsResourceFails) {
    THeadlessPlatform platform("/nowhere/tessera");
    // An empty chain stands for a program without 'DLOG' 3800. The about box must fail then,
    // whereas the start-up window is just left out, as a later test shows.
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
    // Opening an ordinary window is enough to close the start-up window; no call from the test
    // asks for it.
    window->Open();
    EXPECT_FALSE(fApplication->HasStartupWindow());
    // Setting a text or closing again after that must do nothing. The expected list proves it: one
    // text, one close, and no trace of "too late".
    fApplication->SetStartupText(2, TString255("too late"));
    fApplication->CloseStartupWindow(); // closed already: nothing
    const std::vector<std::string> expected = {"DialogRun 3800 modeless: OK|",
                                               "DialogSetItemText 3800 2 Loading modules", "DialogClose 3800"};
    std::vector<std::string> dialogCalls;
    // The complete call log is filtered by its prefix, so that the order of showing, setting the
    // text and closing is checked along with the calls themselves. Searching backwards from
    // position 0 matches at the start of the string alone.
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
    // A doubled ampersand is not treated as an escaped one: both characters go, and the spaces
    // around them stay, so "Save && Close" ends up with two spaces.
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
    // The real resource file is used here, so the context is made by hand. It has to be freed by
    // hand too, after the menus and the application, because it holds the resource chain.
    InitAppContext(new KAppContext);
    GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    auto* application = new KApplication;
    // Set before `InitMenus`, so the second bar is joined on the first build and no rebuild is
    // needed. Command 1 is looked up below and comes from that bar.
    application->SetExtraMenuBarID(129); // the program's second bar, which holds Help (and About)
    application->InitMenus();
    application->SetupMenus();
    TString255 text;
    EXPECT_TRUE(GetCommandText(1, text));
    EXPECT_STREQ("About Tessera\x85", text.GetText()); // "\x85": the ellipsis of Windows-1252
    TString255 cannotUndo;
    // The expected text is read from the same resource file instead of being written out, so the
    // check holds when the wording of item 11 changes.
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

// New and opened documents, the open dialog and quitting ------------------------------------------

namespace {

using document_test::TTextDocument;

// A text document whose opening fails when asked.
class TOpenDocument final : public TTextDocument {
public:
    using TTextDocument::TTextDocument;
    void OpenDocument(bool reopening) override {
        // Fails before the inherited opening, so a document that fails has not read its file yet.
        if (failOpen) Failure(-36, 0);
        TTextDocument::OpenDocument(reopening);
    }
    bool failOpen = false;
};

// The application's documents are text documents; a test makes them fail or remember their files.
class TOpenApplication final : public KApplication {
public:
    // Records each request before deciding what to answer, so `kinds` and `types` also count
    // requests that end in null. The tests use their length to tell whether a document was asked
    // for at all.
    KDocument* NewDocumentObject(int32_t kind, KFileSpec* file, OSType type) override {
        kinds.push_back(kind);
        types.push_back(type);
        if (noDocument) return nullptr;
        auto* document = new TOpenDocument(file);
        document->addsToRecentFiles = remember;
        if (file) {
            TString1023 path;
            file->GetPathString(path);
            // The full path is compared, and an empty `failingPath` matches no file. A new
            // document without a file is governed by `failNew` instead.
            document->failOpen = !failingPath.empty() && failingPath == path.GetText();
        }
        if (!file && failNew) document->failOpen = true;
        return document;
    }
    // Refuses the one file whose path equals `refusedPath`; with that text empty, files with a
    // path are accepted.
    bool CanOpenFile(int32_t, KFileSpec& file) override {
        TString1023 path;
        file.GetPathString(path);
        return refusedPath != path.GetText();
    }
    // A recognisable value: the headless platform writes it into its call log, where the test of
    // the open dialog finds it as "hook 7".
    intptr_t OpenDialogHook(intptr_t, intptr_t, intptr_t, intptr_t) override { return 7; }
    void Load() { LoadPrefsFile(); }

    std::vector<int32_t> kinds;
    std::vector<OSType> types;
    bool noDocument = false, remember = false, failNew = false;
    std::string failingPath, refusedPath;
};

// The headless platform with the program in a test folder, the program's resources, the
// application with its menus built.
class KApplicationDocumentsTest : public ::testing::Test {
protected:
    // The program is placed inside the test folder, so files it keeps beside itself, such as
    // "tessera.ini", land there and not in a real place.
    KApplicationDocumentsTest() : fPlatform(fFolder.File("tessera").c_str()) {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        fApplication = new TOpenApplication;
        InitWindowClasses();
        // The counter lives on between tests of one process. Without the reset the first new
        // document would be called "Untitled 1" in the first test alone.
        ResetUntitledCounterForTesting();
        fApplication->InitMenus();
    }
    ~KApplicationDocumentsTest() override {
        const TPointerList& documents = fApplication->GetDocuments();
        // Works from the end and relies on `CloseAndFree` taking the document off the list; the
        // loop ends when the list is empty.
        while (documents.Count() > 0) {
            auto* document = static_cast<KDocument*>(documents.At(documents.Count()));
            // A document with changes would ask whether to save them and could refuse to close,
            // which would leave it on the list and keep this loop going.
            document->SetChangeCount(0);
            document->CloseAndFree();
        }
        // Windows that belong to no document are left over after the loop above. They are deleted
        // before the application, and the queued events go before it as well.
        TPointerList& windows = GetWindowList();
        while (windows.Count() > 0) delete static_cast<KWindow*>(windows.At(windows.Count()));
        ClearQueue();
        fApplication->FreeMenus();
        delete fApplication;
        FreeAppContext();
    }

    /// A file of the test folder with that content; its path.
    std::string NewFile(const char* name, const std::string& content) {
        const std::string path = fFolder.File(name);
        document_test::WriteWhole(path, content);
        return path;
    }
    /// `DoOpen` of new file specs of the paths, as the open command hands them over.
    void Open(const std::vector<std::string>& paths, OSType type = 'TEXT', int32_t command = 20) {
        TPointerList files;
        // The file specs are made here but not deleted here: `DoOpen` takes them over, including
        // those it does not get to when an earlier file fails.
        for (const std::string& path : paths) files.Append(document_test::SpecOf(path));
        fApplication->DoOpen(command, files, static_cast<int32_t>(type));
    }
    TTextDocument* DocumentAt(int32_t index) {
        // The list holds untyped pointers, so the first cast must name the type that was put in,
        // `KDocument`. From there the dynamic cast can answer null for a document of another
        // class. The index counts from one.
        return dynamic_cast<TTextDocument*>(static_cast<KDocument*>(fApplication->GetDocuments().At(index)));
    }
    std::string NameOf(KDocument* document) {
        TString255 name;
        document->GetName(name);
        return name.GetText();
    }
    std::vector<std::string> RecentPaths() {
        std::vector<std::string> paths;
        for (int32_t i = 1; i <= fApplication->CountRecentFiles(); ++i) {
            TString1023 path;
            fApplication->GetRecentFile(i)->file->GetPathString(path);
            paths.push_back(path.GetText());
        }
        return paths;
    }
    // Unlike `WindowItems` above, this lists the items from the first one on and needs the menu to
    // exist, since it does not check for null.
    std::vector<std::string> ItemsOf(int16_t menuId) {
        std::vector<std::string> texts;
        const THeadlessMenu::Menu* menu = static_cast<THeadlessMenu&>(*GetMenuBar()).FindMenu(menuId);
        for (const THeadlessMenu::Item& item : menu->items)
            texts.push_back(item.text + (item.checked ? " checked" : ""));
        return texts;
    }
    void ClearQueue() {
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
    }

    // Declared first because the platform's path is built from it; the folder is therefore also
    // destroyed last, after everything that may have files in it.
    TempFolder fFolder{"tessera-open"};
    // The recording windows hold a reference to this list and write to it when they close, so it
    // must outlive them. The destructor's body removes the windows before the members go.
    std::vector<std::string> fClosed; ///< the titles of the document windows closed
    THeadlessPlatform fPlatform;
    TOpenApplication* fApplication;
};

} // namespace

TEST_F(KApplicationDocumentsTest, NewDocumentsTakeTheKindAndTheNextUntitledNumber) {
    // Makes the menu valid first; otherwise the check after `DoNew` would pass without the new
    // document having changed anything.
    fApplication->SetupMenus(); // the Window menu is valid now
    fApplication->DoNew(10);
    EXPECT_FALSE(fApplication->IsWindowMenuValid());
    fApplication->DoNew(12);
    ASSERT_EQ(2, fApplication->GetDocuments().Count());
    EXPECT_EQ("Untitled 1", NameOf(DocumentAt(1)));
    EXPECT_EQ("Untitled 2", NameOf(DocumentAt(2)));
    EXPECT_EQ(10, DocumentAt(1)->GetDocumentKind());
    EXPECT_EQ(12, DocumentAt(2)->GetDocumentKind());
    EXPECT_EQ((std::vector<int32_t>{10, 12}), fApplication->kinds);
    // Without a file there is no type to go by, so the application is asked for a document of type
    // '****', which the open dialog test uses for any type.
    EXPECT_EQ((std::vector<OSType>{'****', '****'}), fApplication->types);
    EXPECT_FALSE(DocumentAt(1)->HasChanges());
}

TEST_F(KApplicationDocumentsTest, ANewDocumentThatFailsIsClosedAndFreed) {
    fApplication->noDocument = true;
    // Two ways to fail: no document object at all gives -5, while a document whose opening fails
    // passes its own -36 on and must be gone from the list afterwards.
    EXPECT_FAILURE(fApplication->DoNew(10), -5);
    fApplication->noDocument = false;
    fApplication->failNew = true;
    EXPECT_FAILURE(fApplication->DoNew(10), -36);
    EXPECT_EQ(0, fApplication->GetDocuments().Count());
    EXPECT_TRUE(fPlatform.CallsStartingWith("DialogRun").empty()); // nothing asked to be saved
}

TEST_F(KApplicationDocumentsTest, TheFrameworkMakesFileDocumentsOfUnknownType) {
    // The qualified call goes past the override of the test application, which would return its
    // own document class.
    KDocument* document = fApplication->KApplication::NewDocumentObject(10, nullptr, 'TEXT');
    auto* fileDocument = dynamic_cast<KFileDocument*>(document);
    ASSERT_NE(nullptr, fileDocument);
    // The file type stays unknown although 'TEXT' was passed in.
    EXPECT_EQ(kUnknownFileType, fileDocument->GetFileType());
    EXPECT_NE(nullptr, fileDocument->GetFileHandler()->GetFileSpec()); // a new one of its own
    document->CloseAndFree();
}

TEST_F(KApplicationDocumentsTest, OpeningReadsEachFileIntoADocumentOfItsOwn) {
    const std::string first = NewFile("first.txt", "one");
    // The print settings at the start are taken off when the file is read, so the content is "two"
    // alone. The first file has no such lines and must come through whole.
    const std::string second = NewFile("second.txt", document_test::kDefaultHeader + "two");
    Open({first, second}, 'TEXT', 21);
    ASSERT_EQ(2, fApplication->GetDocuments().Count());
    EXPECT_EQ("one", DocumentAt(1)->content);
    EXPECT_EQ("two", DocumentAt(2)->content);
    EXPECT_EQ("first.txt", NameOf(DocumentAt(1)));
    EXPECT_EQ(21, DocumentAt(2)->GetDocumentKind());
    EXPECT_EQ((std::vector<OSType>{'TEXT', 'TEXT'}), fApplication->types);
    EXPECT_TRUE(RecentPaths().empty()); // the documents do not ask for it

    // The same file again brings the open document forward; no second one is made.
    Open({first});
    EXPECT_EQ(2, fApplication->GetDocuments().Count());
    // Still 2: the open document is recognised before another object is requested, not thrown away
    // after it was made.
    EXPECT_EQ(2u, fApplication->kinds.size());
}

TEST_F(KApplicationDocumentsTest, AFileNoDocumentTakesFailsWithMinus30009) {
    const std::string path = NewFile("refused.txt", "x");
    fApplication->refusedPath = path;
    // The file can be turned down at two points with the same result. Here `CanOpenFile` refuses
    // it before a document is requested; further down a document is requested and null comes back.
    EXPECT_FAILURE(Open({path}), -30009);
    EXPECT_TRUE(fApplication->kinds.empty()); // no document was asked for
    fApplication->refusedPath.clear();
    fApplication->noDocument = true;
    EXPECT_FAILURE(Open({path}), -30009);
    EXPECT_EQ(0, fApplication->GetDocuments().Count());
}

TEST_F(KApplicationDocumentsTest, TheFirstFailingFileEndsTheOpeningAndLeavesNoTrace) {
    // Makes the documents ask for the recent files list. Without it that list would be empty in
    // any case and could not show that the failing file was taken off.
    fApplication->remember = true;
    const std::string good = NewFile("good.txt", "good");
    const std::string bad = NewFile("bad.txt", "bad");
    const std::string never = NewFile("never.txt", "never");
    fApplication->failingPath = bad;
    EXPECT_FAILURE(Open({good, bad, never}), -36);
    // The first stays open and remembered; the failing one is freed and forgotten; the last is
    // never looked at (its file spec is freed all the same).
    ASSERT_EQ(1, fApplication->GetDocuments().Count());
    EXPECT_EQ("good.txt", NameOf(DocumentAt(1)));
    EXPECT_EQ(std::vector<std::string>{good}, RecentPaths());
    // Two requests, for the good file and the bad one. A third would mean that the opening went on
    // after the failure.
    EXPECT_EQ(2u, fApplication->kinds.size());
}

TEST_F(KApplicationDocumentsTest, TheWindowMenuListsTheWindowsThenTheDocuments) {
    auto alone = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Palette");
    alone->Open();
    fApplication->DoNew(10);
    fApplication->DoNew(10);
    KWindow* first = document_test::NewDocumentWindow(*DocumentAt(1), "Untitled 1", fClosed);
    document_test::NewDocumentWindow(*DocumentAt(2), "Untitled 2", fClosed);
    fApplication->SetupMenus();
    const std::vector<std::string> items = ItemsOf(kWindowMenu);
    // The program's own Window menu has fixed items of its own, so the four that were added are
    // counted from the end of the list.
    const std::vector<std::string> listed(items.end() - 4, items.end());
    // The window comes first, then after a separator the documents; the front one is checked.
    EXPECT_EQ((std::vector<std::string>{"Palette checked", "-", "Untitled 1", "Untitled 2 checked"}), listed);
    // With 10 items, for example, Palette is at position 7, the separator at 8 and the documents
    // at 9 and 10. The first document item is then 9, the size less one, and the last item is 10.
    EXPECT_EQ(int16_t(items.size() - 1), fApplication->GetFirstDocumentItem());
    EXPECT_EQ(int16_t(items.size()), fApplication->GetLastWindowMenuItem());

    // A document's item brings its first window to the front.
    fApplication->DoMenuCommand(MenuItemToCommand(kWindowMenu, first->GetWindowMenuItem()));
    EXPECT_EQ(first, fApplication->GetFrontWindow());
    fApplication->SetupMenus();
    // The same item as position size less one, but as an index from zero it is size less two. The
    // check mark has moved here from the second document.
    EXPECT_EQ("Untitled 1 checked", ItemsOf(kWindowMenu)[items.size() - 2]);

    // Closing a document takes it off at the next setup.
    DocumentAt(2)->CloseAndFree();
    fApplication->SetupMenus();
    // Just one item less: a document remains, so the separator stays.
    EXPECT_EQ(items.size() - 1, ItemsOf(kWindowMenu).size());
}

TEST_F(KApplicationDocumentsTest, OpenShowsTheDialogAndPostsAnOpenCommandForTheFileChosen) {
    const std::string path = NewFile("chosen.txt", "chosen");
    TPointerList offered;
    // Counts the types that are offered so the expected log line does not depend on their number.
    // The objects in the list belong to the caller, hence the deletion after the line is built.
    fApplication->GetFileTypes(20, offered);
    const std::string dialog = "ChooseFileToOpen 20 " + std::to_string(offered.Count()) + " hook 7";
    for (int32_t i = 1; i <= offered.Count(); ++i) delete static_cast<KFileType*>(offered.At(i));

    // Cancelled: nothing is posted.
    EXPECT_TRUE(fApplication->DoMenuCommand(20));
    EXPECT_EQ(std::vector<std::string>{dialog}, fPlatform.CallsStartingWith("ChooseFileToOpen"));
    EXPECT_EQ(0, fApplication->GetEventQueue().Count());

    fPlatform.SetOpenChoice(path, 'TEXT');
    EXPECT_TRUE(fApplication->DoMenuCommand(20));
    EXPECT_EQ('TEXT', fApplication->GetSaveFileType());
    // Choosing a file opens nothing yet. The command waits in the queue with the file, and the
    // document appears when `ProcessNextEvent` runs it.
    ASSERT_EQ(1, fApplication->GetEventQueue().Count());
    auto* command = dynamic_cast<KOpenFilesCommand*>(fApplication->GetEventQueue().At(1));
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(20, command->GetCommandNumber());
    ASSERT_EQ(1, command->GetFiles().Count());
    fApplication->ProcessNextEvent();
    ASSERT_EQ(1, fApplication->GetDocuments().Count());
    EXPECT_EQ("chosen", DocumentAt(1)->content);
    EXPECT_EQ(std::vector<OSType>{'TEXT'}, fApplication->types);
}

TEST_F(KApplicationDocumentsTest, AnyTypeChosenBecomesTheFilesDocumentType) {
    fApplication->InitFileTypes();
    const std::string path = NewFile("any.TXT", "x");
    struct Case {
        OSType chosen, type;
    };
    // Any type leaves the choice to the file, and "any.TXT" comes out as 'TEXT'. A definite type
    // such as 'BINA' is kept even though the file name suggests another.
    const Case kCases[] = {{'****', 'TEXT'}, {'BINA', 'BINA'}};
    for (const Case& c : kCases) {
        fPlatform.SetOpenChoice(path, c.chosen);
        TPointerList files;
        OSType type = 0;
        EXPECT_TRUE(fApplication->DoOpenDialog(20, files, type, nullptr, nullptr, 0));
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.chosen, fApplication->GetSaveFileType()); // the type the dialog answered
        ASSERT_EQ(1, files.Count());
        auto* file = static_cast<KFileSpec*>(files.At(1));
        TString1023 chosenPath;
        file->GetPathString(chosenPath);
        EXPECT_EQ(path, chosenPath.GetText());
        // The dialog hands its file specs to the caller. As `DoOpen` is not called here to take
        // them over, the test deletes them.
        delete file;
    }
}

TEST_F(KApplicationDocumentsTest, ARecentFileIsListedAndItsItemOpensIt) {
    const std::string path = NewFile("recent.txt", "again");
    fApplication->AddRecentFile(document_test::SpecOf(path), 'TEXT');
    fApplication->SetupMenus();
    int16_t menu = 0, quitItem = 0;
    ASSERT_TRUE(CommandToMenuItem(kQuitCommand, menu, quitItem));
    // The position is that of the item before the recent files, so the first file comes one after
    // it. Positions count from one, hence the `item - 1` for the vector below.
    const int16_t item = int16_t(fApplication->GetRecentFilesMenuPosition() + 1);
    const std::vector<std::string> fileItems = ItemsOf(kFileMenuId);
    EXPECT_NE(std::string::npos, fileItems[size_t(item - 1)].find("recent.txt"));
    EXPECT_TRUE(IsCommandEnabled(MenuItemToCommand(kFileMenuId, item)));

    // A rebuilt bar lists the file again.
    fApplication->RebuildMenuBar();
    fApplication->SetupMenus();
    EXPECT_EQ(fileItems, ItemsOf(kFileMenuId));

    EXPECT_TRUE(fApplication->DoMenuCommand(MenuItemToCommand(kFileMenuId, item)));
    ASSERT_EQ(1, fApplication->GetEventQueue().Count());
    EXPECT_EQ(kOpenRecentFileCommand,
              static_cast<KCommand*>(fApplication->GetEventQueue().At(1))->GetCommandNumber());
    fApplication->ProcessNextEvent();
    ASSERT_EQ(1, fApplication->GetDocuments().Count());
    EXPECT_EQ("again", DocumentAt(1)->content);
}

TEST_F(KApplicationDocumentsTest, QuittingWritesThePreferencesAndFreesDocumentsAndWindows) {
    TSavedUIDefaults saved;
    GetUIDefaults().flag2 = 1; // the preferences are kept in "tessera.ini"
    fApplication->Load();
    fApplication->DoNew(10);
    fApplication->DoNew(10);
    // One of the two documents gets a change, so exactly one question is expected; the other must
    // close without asking.
    DocumentAt(1)->SetChangeCount(1);
    fPlatform.SetDialogItemHit(kDiscardChangesAnswer);
    // Quitting deletes the window, so the smart pointer gives it up. The weak reference then turns
    // this variable to null, which is how the test sees the deletion.
    KView* palette = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Palette").release();
    palette->AddWeakReference(&palette); // cleared when the window is deleted
    static_cast<KWindow*>(palette)->Open();
    fApplication->QuitAll();
    EXPECT_EQ(nullptr, palette);
    EXPECT_EQ(0, fApplication->GetDocuments().Count());
    EXPECT_EQ(0, fApplication->GetWindows().Count());
    EXPECT_EQ(1u, fPlatform.CallsStartingWith("DialogRun").size()); // the changed one asked
    // Finding the text at position 0 means that the file starts with it. A missing or empty file
    // gives no position and fails the check.
    EXPECT_EQ(0u, document_test::ReadWhole(fFolder.File("tessera.ini")).find("AppFrame= "));
}

TEST_F(KApplicationDocumentsTest, ADocumentThatRefusesToCloseEndsTheQuit) {
    fApplication->DoNew(10);
    fApplication->DoNew(10);
    DocumentAt(1)->SetChangeCount(1);
    fPlatform.SetDialogItemHit(kCancelCloseAnswer);
    // Stays in its smart pointer, unlike in the test above: the quit ends before the windows are
    // freed, so the test still owns this one.
    auto palette = window_test::NewListedWindow<TMenuWindow>({10, 10, 100, 100}, "Palette");
    KQuitCommand quit;
    auto raised = CatchRaisedFailure([&] { quit.DoIt(); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(0x820000, raised->Message()); // silent
    EXPECT_FALSE(fApplication->IsQuitting());
    // The last document went first; the refusing one and the windows stay.
    ASSERT_EQ(1, fApplication->GetDocuments().Count());
    // Documents are closed from the last to the first. "Untitled 2" has no changes and goes, then
    // "Untitled 1" asks, gets the cancel answer and stops the quit with itself still open.
    EXPECT_EQ("Untitled 1", NameOf(DocumentAt(1)));
    EXPECT_EQ(1, fApplication->GetWindows().Count());
}

}  // namespace KApplicationMenusTestFile
