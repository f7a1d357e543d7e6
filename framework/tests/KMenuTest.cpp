/*
 * Checks how menu texts and 'CMNU' records are read, and how the free menu functions pass a
 * command on to the set of active menus. InitMenus builds a menu bar and a popup set through a
 * platform whose menus record their calls, and the tests look at that log or at the recorded
 * items. The active set and the reserved ids are shared state, so each fixture test builds the
 * menus anew and deletes them afterwards. While a popup is up, it alone receives what otherwise
 * goes to the active menus.
 */
#include "framework/KMenu.h"

#include "foundation/AppContext.h"
#include "foundation/KEventHandler.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace KMenuTestFile {

using namespace menu_test;
using resource_test::Resource;

namespace {

std::string Text(const TString& text) {
    return text.GetText();
}

// A resource stream over the first `length` bytes.
std::unique_ptr<KResourceStream> StreamOver(const resource_test::Bytes& bytes, size_t length) {
    // The resource is told it is `length` bytes long, whatever the vector holds, which is how a
    // test cuts one short. `length` must not exceed the vector's size.
    return std::unique_ptr<KResourceStream>(
        NewResourceStream(KResourceRef::Adopt(new KResource(int32_t(length), 1, bytes.data()))));
}

const Resource kFileMenu{'CMNU', 2, CMNU(2, "File", {{"New/N", 10}, {"Open.../O", 20}, {"A\\/B", 30}, {"Quit/Q", 36}})};
const Resource kEditMenu{'CMNU', 4, CMNU(4, "Edit", {{"Undo/Z", 101}, {"Redo", 102}, {"Open/O", 20}})};
// Command 20 is in all three menus, so a test can tell which of them a call reached.
const Resource kPopupMenu{'CMNU', 200, CMNU(200, "Popup", {{"Red", 501}, {"Green", 502}, {"Open", 20}})};
const Resource kMenuBar{'MBAR', 128, MBAR({2, 4})};
const Resource kUndoTexts{'STR#', 250, resource_test::StringList({"Undo", "Redo", "Can't Undo"})};

// The recording platform, menus built by `InitMenus` on the resources, and the menu bar and
// popup set deleted at the end.
class KMenuTest : public ::testing::Test {
protected:
    // The chain is complete before SetUp calls InitMenus, which needs it because it takes note of
    // the 'CMNU' ids present. Derived fixtures pass their own resources.
    explicit KMenuTest(std::vector<Resource> resources = {kFileMenu, kEditMenu, kPopupMenu, kMenuBar, kUndoTexts})
        : fChain(resources) {}
    void SetUp() override { InitMenus(); }
    void TearDown() override {
        // The menus are asked for at this moment, so a test that deleted the first pair and called
        // InitMenus again has its new pair deleted.
        delete GetMenuBar();
        delete GetPopupMenus();
    }

    // The static_cast holds because the test platform makes every menu a TRecordingMenu.
    TRecordingMenu& Bar() { return static_cast<TRecordingMenu&>(*GetMenuBar()); }
    TRecordingMenu& Popups() { return static_cast<TRecordingMenu&>(*GetPopupMenus()); }
    std::vector<std::string> LogOf(const std::string& prefix) const {
        std::vector<std::string> calls;
        for (const std::string& call : fPlatform.Log())
            if (call.rfind(prefix, 0) == 0) calls.push_back(call);
        return calls;
    }

    // Mutable so that the const LogOf can call Log(), which also gives tests write access to the
    // log.
    mutable TMenuTestPlatform fPlatform;
    TResourceChain fChain;
};

TEST(ParseMenuItemText, TakesTheShortcutAndTheLiteralCharacters) {
    struct Case {
        std::string text;
        bool parse;
        const char* out;
        bool hasShortcut;
        char shortcut;
    };
    // A slash takes the next character as the shortcut and both leave the text, wherever they
    // stand: "x/Yz" gives "xz" and 'Y'. A backslash keeps the next character as it is. Without
    // parsing, both stay in the text, but a zero byte still ends it.
    const Case kCases[] = {
        {"Open/O", true, "Open", true, 'O'},
        {"A\\/B", true, "A/B", false, 0},
        {"Save As...", true, "Save As...", false, 0},
        {"x/Yz", true, "xz", true, 'Y'},
        {"a\\\\b", true, "a\\b", false, 0},
        {"Close/", true, "Close", false, 0},    // a marker in the last place ends the text
        {"Back\\", true, "Back", false, 0},
        {std::string("Ab\0cd", 5), true, "Ab", false, 0},
        {"Open/O", false, "Open/O", false, 0},
        {"A\\/B", false, "A\\/B", false, 0},
        {std::string("Ab\0cd", 5), false, "Ab", false, 0},
    };
    for (const Case& c : kCases) {
        // The old content shows that the result replaces the text instead of being added to it.
        TString255 out("old");
        char shortcut = 0;
        // The explicit length carries the zero byte of "Ab\0cd" into the function; a plain C
        // string would already end before it.
        const bool has = ParseMenuItemText(out, shortcut, TString255(c.text.data(), int32_t(c.text.size())), c.parse);
        EXPECT_EQ(Text(out), c.out) << c.text;
        EXPECT_EQ(has, c.hasShortcut) << c.text;
        EXPECT_EQ(shortcut, c.shortcut) << c.text;
    }
}

TEST(ReadMenuItem, ReadsTheFieldsAndThePaddingByte) {
    // Texts of even and odd length put the command at even and odd positions.
    const resource_test::Bytes bytes = CMNU(7, "Menu", {{"Ab", 0x01020304, 5, 'K', 1, 2}, {"Abc", -2, 0, 0, 0, 0},
                                                       {std::string("\0ero", 4), 9}, {"@MMac@WWin/W@", 11}});
    const std::unique_ptr<KResourceStream> owned = StreamOver(bytes, bytes.size());
    KResourceStream& stream = *owned;
    TMenuResourceHeader header;
    ReadMenuHeader(stream, header);
    EXPECT_EQ(header.menuId, 7);
    EXPECT_EQ(Text(header.title), "Menu");
    struct Case {
        const char* text;
        int32_t command;
        uint8_t icon, key, mark, style;
    };
    // Two texts change while being read: a leading zero byte becomes a space, and of the text with
    // "@M" and "@W" parts only the "@W" part is kept. The slash in "Win/W" stays, as shortcuts are
    // parsed in a later step.
    const Case kCases[] = {{"Ab", 0x01020304, 5, 'K', 1, 2}, {"Abc", -2, 0, 0, 0, 0}, {" ero", 9, 0, 0, 0, 0},
                           {"Win/W", 11, 0, 0, 0, 0}};
    for (const Case& c : kCases) {
        TMenuResourceItem item;
        ASSERT_TRUE(ReadMenuItem(stream, item)) << c.text;
        EXPECT_EQ(Text(item.text), c.text);
        EXPECT_EQ(item.command, c.command) << c.text;
        EXPECT_EQ(item.icon, c.icon);
        EXPECT_EQ(item.key, c.key);
        EXPECT_EQ(item.mark, c.mark);
        EXPECT_EQ(item.style, c.style);
    }
    TMenuResourceItem end;
    EXPECT_FALSE(ReadMenuItem(stream, end));
    // The call that returned false also consumed the end mark, so nothing of the resource is left
    // over.
    EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size()));
}

TEST(ReadMenuItem, AResourceThatEndsEarlyFails) {
    const resource_test::Bytes bytes = CMNU(7, "Menu", {{"Open/O", 20}, {"Quit", 36}});
    // Every shorter length is tried, from no bytes to all but the last. Even with both items
    // whole, a missing end mark has to fail and not pass for the end of the menu.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const auto failure = CatchRaisedFailure([&] {
            const std::unique_ptr<KResourceStream> stream = StreamOver(bytes, length);
            TMenuResourceHeader header;
            ReadMenuHeader(*stream, header);
            TMenuResourceItem item;
            while (ReadMenuItem(*stream, item)) {
            }
        });
        ASSERT_TRUE(failure.has_value()) << length;
        EXPECT_EQ(failure->Number(), kResourceFileDamaged) << length;
    }
}

TEST_F(KMenuTest, TheMenuBarTakesTheMenusOfItsMBAR) {
    // The menus are numbered upward from the 10000 given here, in the order of the 'MBAR', so
    // resources 2 and 4 become menus 10000 and 10001.
    BuildMenuBar(Bar(), 128, 10000);
    EXPECT_EQ(LogOf("bar AddMenuFromStream"),
              (std::vector<std::string>{"bar AddMenuFromStream 10000 File", "bar AddMenuFromStream 10001 Edit"}));
    ASSERT_EQ(Bar().Menus().size(), 2u);
    const TRecordingMenu::Item& open = Bar().Menus()[0].items[1];
    EXPECT_EQ(open.text, "Open...");
    EXPECT_TRUE(open.hasShortcut);
    EXPECT_EQ(open.shortcut, 'O');
    const TRecordingMenu::Item& slash = Bar().Menus()[0].items[2];
    EXPECT_EQ(slash.text, "A/B");
    EXPECT_FALSE(slash.hasShortcut);
}

class KMenuBarResourceTest : public KMenuTest {
protected:
    // The handwritten bytes are 16-bit words, high byte first, with the count in front. 'CMNU' 4
    // is not in this chain, yet 'MBAR' 2 must fail as damaged and not as missing, so its ids have
    // to be read in full before a menu is looked for.
    KMenuBarResourceTest()
        : KMenuTest({kFileMenu, {'MBAR', 1, MBAR({2, 99})}, {'MBAR', 2, {0x00, 0x03, 0x00, 0x02, 0x00, 0x04}},
                     {'MBAR', 3, {0xFF, 0xFF}}, {'MBAR', 4, {0x00}}}) {}
};

TEST_F(KMenuBarResourceTest, MissingAndDamagedResourcesFail) {
    struct Case {
        int16_t mbarId;
        int16_t failure;
        size_t menusAdded;
    };
    // A damaged 'MBAR' adds nothing, but a menu missing halfway leaves the ones before it in
    // place: with ids 2 and 99, menu 2 stays.
    const Case kCases[] = {
        {77, -5, 0},                     // no such 'MBAR'
        {1, -5, 1},                      // its second 'CMNU' is missing
        {2, kResourceFileDamaged, 0},    // three ids announced, two there: nothing is added
        {3, kResourceFileDamaged, 0},    // a negative count
        {4, kResourceFileDamaged, 0},    // not even the count
    };
    for (const Case& c : kCases) {
        TRecordingMenu menu("test", fPlatform.Log());
        EXPECT_FAILURE(BuildMenuBar(menu, c.mbarId, 1), c.failure);
        EXPECT_EQ(menu.Menus().size(), c.menusAdded) << c.mbarId;
    }
}

TEST_F(KMenuTest, InitMenusActivatesTheBarAndThePopupSet) {
    // The popup set is the first menu made after the bar and logs as "menu1"; later popups log as
    // "menu2".
    EXPECT_EQ(LogOf("menu1"), (std::vector<std::string>{"menu1 Reset popup", "menu1 Finish"}));
    EXPECT_TRUE(LogOf("bar").empty());
    // Both are reached; the menu bar first.
    Bar().AddMenu(1, {900});
    Popups().AddMenu(1, {900});
    // Both menus hold command 900, and one call has to reach each of them once.
    EnableCommand(900, false);
    EXPECT_EQ(LogOf("bar EnableCommand").size(), 1u);
    EXPECT_EQ(LogOf("menu1 EnableCommand").size(), 1u);
}

TEST_F(KMenuTest, GetFreeMenuIDSkipsResourceAndReservedIds) {
    // 'CMNU' 2 and 4 of the chain, 6 of a file behind it.
    const std::string path = resource_test::WriteTempFile(resource_test::BuildResourceFile({{'CMNU', 6, CMNU(6, "X", {})}}),
                                                          "menus-second.DTA");
    KResourceFile* second = OpenResourceFile(path.c_str());
    ASSERT_NE(second, nullptr);
    fChain.File()->SetNextFile(second);
    // InitMenus collects the resource ids, so the menus are built again once the second file is in
    // the chain. Otherwise id 6 would count as free.
    delete GetMenuBar();
    delete GetPopupMenus();
    InitMenus();

    std::vector<int16_t> handedOut;
    for (int i = 0; i < 5; ++i) {
        // GetFreeMenuID only finds an id; until it is reserved, the next call would return the
        // same one.
        const int16_t id = GetFreeMenuID();
        handedOut.push_back(id);
        ReserveMenuID(id);
    }
    // Ids 2 and 4 come from the first file and 6 from the second, so those are passed over.
    EXPECT_EQ(handedOut, (std::vector<int16_t>{1, 3, 5, 7, 8}));
    ReleaseMenuID(3);
    EXPECT_EQ(GetFreeMenuID(), 3);
    ReserveMenuID(3);
    // A resource id stays taken whatever is released.
    ReleaseMenuID(4);
    EXPECT_EQ(GetFreeMenuID(), 9);
    // Reserving an id that is already taken does no harm. With all of them taken there is nothing
    // to hand out, and the call fails.
    for (int16_t id = 1; id <= kMaxMenuID; ++id) ReserveMenuID(id);
    EXPECT_FAILURE(GetFreeMenuID(), -1);
    for (int16_t id = 1; id <= kMaxMenuID; ++id) ReleaseMenuID(id);
    EXPECT_EQ(GetFreeMenuID(), 1);

    // The second file leaves the chain before it is closed, so the first never points to a closed
    // file.
    fChain.File()->SetNextFile(nullptr);
    CloseResourceFile(second);
    std::remove(path.c_str());
}

TEST_F(KMenuTest, ACommandNoMenuHoldsIsDisabledAndDecodesFromItsBits) {
    BuildMenuBar(Bar(), 128, 10000);
    // Bit 15 marks a command made from a position, the menu stands above the low byte and the item
    // within it: 0x8000 | 0x0500 | 3 = 0x8503.
    const int32_t command = 0x8000 | 5 << 8 | 3;
    EXPECT_FALSE(IsCommandEnabled(command));
    int16_t menu = 0, item = 0;
    // False means that no menu holds the command, but menu and item are still filled from its
    // bits.
    EXPECT_FALSE(CommandToMenuItem(command, menu, item));
    EXPECT_EQ(menu, 5);
    EXPECT_EQ(item, 3);
    EXPECT_TRUE(IsMenuItemCommand(command));
    EXPECT_FALSE(IsMenuItemCommand(20));
    EXPECT_EQ(MenuItemToCommand(12, 7), 0x8000 | 12 << 8 | 7);

    // A command a menu holds comes from the menu.
    EXPECT_TRUE(IsCommandEnabled(20));
    // Command 20 is also item 3 of menu 10001; the first menu that holds it gives the answer.
    EXPECT_TRUE(CommandToMenuItem(20, menu, item));
    EXPECT_EQ(menu, 10000);
    EXPECT_EQ(item, 2);
    // A position in an existing menu gives that item's own command; only the unknown menu 12 above
    // gave a number made from bits.
    EXPECT_EQ(MenuItemToCommand(10001, 1), 101);
    BeginMenuSetup();
    // Starting a setup turns the commands off, so those that should be available have to be
    // enabled again before it ends.
    EXPECT_FALSE(IsCommandEnabled(20));
    EnableCommand(20, true);
    EXPECT_TRUE(IsCommandEnabled(20));
    EndMenuSetup();
}

TEST_F(KMenuTest, WhileAPopupIsUpEnablingReachesOnlyThePopup) {
    BuildMenuBar(Bar(), 128, 10000);
    std::vector<std::string> seen;
    // This runs while the popup is up, and the command it returns is what PopUpMenuFromCMNU gives
    // back. Command 502 is not enabled during the setup and so stays off.
    fPlatform.SetTracking([&](TRecordingMenu& popup) {
        BeginMenuSetup();
        EnableCommand(20, true);
        EnableCheckCommand(501, true, true);
        seen.push_back(popup.FindItem(20)->enabled ? "popup 20 on" : "popup 20 off");
        seen.push_back(popup.FindItem(501)->checked ? "popup 501 checked" : "popup 501 unchecked");
        seen.push_back(IsCommandEnabled(502) ? "502 on" : "502 off");
        return 501;
    });
    // Command 20 is switched off in the bar first, so an EnableCommand that leaked out of the
    // popup would show. The log is then cleared, because InitMenus has already left "menu1" calls
    // in it.
    Bar().EnableCommand(20, false);
    fPlatform.Log().clear();
    // The lambda captures nothing so that it can be passed as a plain function pointer; `seen`
    // reaches it through the data argument.
    auto callback = [](void* data) { static_cast<std::vector<std::string>*>(data)->push_back("callback"); };

    EXPECT_EQ(PopUpMenuFromCMNU(200, nullptr, {10, 20}, 0, 0, callback, &seen), 501);
    EXPECT_EQ(seen, (std::vector<std::string>{"callback", "popup 20 on", "popup 501 checked", "502 off"}));
    EXPECT_FALSE(Bar().FindItem(20)->enabled) << "the menu bar heard nothing";
    EXPECT_TRUE(LogOf("bar").empty());
    EXPECT_TRUE(LogOf("menu1").empty()) << "nor did the popup set";
    EXPECT_EQ(LogOf("menu2"), (std::vector<std::string>{"menu2 Reset popup", "menu2 AddMenuFromStream 0 Popup",
                                                        "menu2 Finish", "menu2 BeginSetup", "menu2 EnableCommand 20 1",
                                                        "menu2 deleted"}));
    // The popup is gone: enabling reaches the active menus again.
    EnableCommand(20, true);
    EXPECT_TRUE(Bar().FindItem(20)->enabled);
}

TEST_F(KMenuTest, APopupOfAMissingMenuFailsAndLeavesNothingModal) {
    BuildMenuBar(Bar(), 128, 10000);
    Bar().EnableCommand(20, false);
    EXPECT_FAILURE(PopUpMenuFromCMNU(333, nullptr, {0, 0}, 0, 0, nullptr, nullptr), -5);
    // The popup was made before its menu was looked up, so the failure has to delete it. The
    // enabling below reaches the bar only if the popup no longer takes the commands.
    EXPECT_EQ(LogOf("menu2 deleted").size(), 1u);
    EnableCommand(20, true);
    EXPECT_TRUE(Bar().FindItem(20)->enabled);
}

TEST_F(KMenuTest, SetMenuActiveKeepsTheBarFirst) {
    auto extra = std::make_unique<TRecordingMenu>("extra", fPlatform.Log());
    extra->AddMenu(1, {20});
    extra->SetCommandText(20, TString15("Extra"));
    Bar().AddMenu(1, {20});
    Bar().SetCommandText(20, TString15("Bar"));
    SetMenuActive(extra.get(), true);
    SetMenuActive(GetMenuBar(), false);
    // The other menu was active first, yet the bar goes before it again. Both hold command 20 with
    // different texts, so the text shows which menu was asked first.
    SetMenuActive(GetMenuBar(), true); // back at the front
    TString255 text;
    EXPECT_TRUE(GetCommandText(20, text));
    EXPECT_EQ(Text(text), "Bar");
    SetMenuActive(GetMenuBar(), false);
    EXPECT_TRUE(GetCommandText(20, text));
    EXPECT_EQ(Text(text), "Extra");
    SetMenuActive(GetMenuBar(), true);
    // Destroying a menu takes it out of the active set. Were it still listed, the calls below
    // would use a deleted menu.
    extra.reset(); // leaves the set
    EXPECT_EQ(CountMenuItems(1), 1);
    EXPECT_FALSE(GetCommandText(21, text));
}

TEST_F(KMenuTest, TextsItemsAndSubmenusReachEveryActiveMenu) {
    Bar().AddMenu(10, {101, 102});
    Popups().AddMenu(10, {101});
    BeginMenuSetup();
    // The 3 picks the third string of 'STR#' 250, counting from 1. The last argument enables the
    // command, which BeginMenuSetup had turned off.
    SetCommandTextFromList(101, 250, 1, 3, true);
    EXPECT_EQ(Bar().FindItem(101)->text, "Can't Undo");
    EXPECT_EQ(Popups().FindItem(101)->text, "Can't Undo");
    EXPECT_TRUE(Bar().FindItem(101)->enabled);

    InsertMenuItem(10, TString15("New"), int16_t(0x8000), 777, 0);
    EXPECT_EQ(Bar().Menus()[0].items.back().command, 777);
    EXPECT_EQ(Popups().Menus()[0].items.back().command, 777);
    // Everything from item 2 on goes: the bar drops from three items to one, the popup set from
    // two to one.
    DeleteMenuItems(10, 2);
    EXPECT_EQ(Bar().Menus()[0].items.size(), 1u);
    EXPECT_EQ(CountMenuItems(10), 1);
    EXPECT_EQ(CountMenuItems(11), 0);

    // Passing -1 asks for a free id. It is 1, as no 'CMNU' of the chain has that id and nothing is
    // reserved yet.
    const int16_t id = AddSubmenu(10, TString15("More"), -1, 1);
    EXPECT_EQ(id, 1);
    EXPECT_NE(GetFreeMenuID(), id) << "a chosen id is reserved";
    // No active menu has the id 99, so there is nothing to attach the submenu to and -1 comes
    // back.
    EXPECT_EQ(AddSubmenu(99, TString15("Nowhere"), 50, 1), -1);
}

// The recording menu is held to the same insert positions as the shared expectations, since the
// tests above rely on it behaving like a menu. Each call of the lambda builds a new menu, and
// `log` and `bytes` outlive them all.
TEST(TRecordingMenu, CountsInsertPositionsAsEveryMenuDoes) {
    std::vector<std::string> log;
    const resource_test::Bytes bytes = PositionsMenu();
    ExpectInsertPositionsAsKMenuSays([&] {
        auto menu = std::make_unique<TRecordingMenu>("fake", log);
        menu->AddMenuFromStream(*StreamOver(bytes, bytes.size()), kPositionsMenuId, false);
        return menu;
    });
}

TEST_F(KMenuTest, AMenuRowIsTheVerticalDialogUnitHigh) {
    EXPECT_EQ(GetMenuItemHeight(), 16);
}

} // namespace

}  // namespace KMenuTestFile
