/*
 * Checks the headless menu model against menus built in memory. CMNU() makes the bytes of a menu,
 * AddMenu() feeds them to a THeadlessMenu through a resource stream, and the tests then ask for
 * items by command number or by menu id and position. Positions passed to the menu's methods count
 * from 1, while the items vector they read directly counts from 0.
 */
#include "framework/THeadlessMenu.h"

#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace THeadlessMenuTestFile {

using menu_test::CMNU;

namespace {

// A nonzero length declares the resource that long whatever bytes holds, which is how a cut-off
// menu is made; 0 takes bytes whole.
void AddMenu(THeadlessMenu& menu, const resource_test::Bytes& bytes, size_t length = 0) {
    auto stream = std::unique_ptr<KResourceStream>(NewResourceStream(
        KResourceRef::Adopt(new KResource(int32_t(length ? length : bytes.size()), 1, bytes.data()))));
    menu.AddMenuFromStream(*stream, 10000, false);
}

std::string Text(THeadlessMenu& menu, int32_t command) {
    TString255 text;
    return menu.GetCommandText(command, text) ? text.GetText() : "(none)";
}

} // namespace

TEST(THeadlessMenu, KeepsTheMenusOfItsCMNUsByTheirIds) {
    THeadlessMenu menu(true);
    // A slash splits an item into its text and its shortcut key, so "New/N" reads back as "New"
    // with 'N'. The escaped slash in "A\/B" belongs to the text and starts no shortcut.
    AddMenu(menu, CMNU(2, "File", {{"New/N", 10}, {"-", 0}, {"A\\/B", 30}}));
    AddMenu(menu, CMNU(8, "Window", {{"Cascade", 61}}));
    AddMenu(menu, CMNU(2, "File", {{"Quit/Q", 36}})); // the same id: more items of that menu
    ASSERT_EQ(2u, menu.Menus().size());
    EXPECT_EQ(4, menu.CountMenuItems(2));
    EXPECT_EQ(1, menu.CountMenuItems(8));
    EXPECT_EQ(0, menu.CountMenuItems(3));
    EXPECT_EQ('N', menu.FindItem(10)->shortcut);
    EXPECT_EQ("New", Text(menu, 10));
    EXPECT_EQ("A/B", Text(menu, 30));
    EXPECT_TRUE(menu.FindMenu(2)->items[1].separator);
    int16_t id = 0, item = 0;
    // The second CMNU with id 2 was appended to the three items of the first, so command 36 is
    // item 4 of menu 2.
    EXPECT_TRUE(menu.CommandToMenuItem(36, id, item));
    EXPECT_EQ(2, id);
    EXPECT_EQ(4, item);
    int32_t command = 0;
    EXPECT_TRUE(menu.MenuItemToCommand(8, 1, command));
    EXPECT_EQ(61, command);
    EXPECT_FALSE(menu.MenuItemToCommand(8, 2, command));
    menu.Reset(0, false);
    EXPECT_TRUE(menu.Menus().empty());
}

TEST(THeadlessMenu, ADamagedMenuAddsNothing) {
    THeadlessMenu menu(false);
    const resource_test::Bytes bytes = CMNU(2, "File", {{"New", 10}, {"Open", 20}});
    // The resource ends three bytes early, inside a menu whose first item could already be read.
    // The menu list must still be empty afterwards, so a menu may not be added piece by piece.
    EXPECT_FAILURE(AddMenu(menu, bytes, bytes.size() - 3), -39);
    EXPECT_TRUE(menu.Menus().empty());
}

TEST(THeadlessMenu, SetupEnablingCheckingAndTexts) {
    THeadlessMenu menu(true);
    AddMenu(menu, CMNU(3, "Edit", {{"Undo", 101}, {"Redo", 102}}));
    bool found = false;
    EXPECT_TRUE(menu.IsCommandEnabled(101, found));
    EXPECT_TRUE(found);
    menu.BeginSetup();
    // BeginSetup() disables the items, and each command must then be enabled again. The found flag
    // tells a disabled command (101 here) from one that no menu has (555 below).
    EXPECT_FALSE(menu.IsCommandEnabled(101, found));
    menu.EnableCheckCommand(102, true, true);
    EXPECT_TRUE(menu.FindItem(102)->checked);
    menu.EnableCommand(101, true);
    EXPECT_TRUE(menu.IsCommandEnabled(101, found));
    EXPECT_FALSE(menu.IsCommandEnabled(555, found));
    EXPECT_FALSE(found);
    menu.SetCommandText(101, TString255("Undo Move"));
    EXPECT_EQ("Undo Move", Text(menu, 101));
    EXPECT_EQ("(none)", Text(menu, 555));
}

TEST(THeadlessMenu, CountsInsertPositionsAsEveryMenuDoes) {
    menu_test::ExpectInsertPositionsAsKMenuSays([] {
        auto menu = std::make_unique<THeadlessMenu>(false);
        AddMenu(*menu, menu_test::PositionsMenu());
        return menu;
    });
}

TEST(THeadlessMenu, InsertedItemsSeparatorsAndDeletion) {
    THeadlessMenu menu(true);
    AddMenu(menu, CMNU(8, "Window", {{"Cascade", 61}}));
    // Position 0x8000, negative as an int16_t, appends at the end; position 0 inserts before the
    // first item.
    menu.InsertMenuItem(8, TString255("Palette/P"), int16_t(0x8000), -1, 0);
    menu.InsertMenuSeparator(8, int16_t(0x8000));
    menu.InsertMenuItem(8, TString255("First"), 0, 70, 0);
    menu.InsertMenuItem(9, TString255("No menu"), 0, 71, 0); // nothing
    const std::vector<std::string> texts = {"First", "Cascade", "Palette", "-"};
    std::vector<std::string> got;
    for (const THeadlessMenu::Item& item : menu.FindMenu(8)->items) got.push_back(item.text);
    EXPECT_EQ(texts, got);
    // An item made with command -1 is named by its menu and place (item 2 when it was made).
    const THeadlessMenu::Item& palette = menu.FindMenu(8)->items[2];
    // 8 << 8 is 0x0800, so the command is 0x8802. Inserting "First" later moved the item to place
    // 3 but left its command as it was.
    EXPECT_EQ(0x8000 | 8 << 8 | 2, palette.command);
    EXPECT_EQ('P', palette.shortcut);
    EXPECT_EQ(-1, menu.AddSubmenu(9, TString255("Sub"), 40, 1));
    EXPECT_EQ(40, menu.AddSubmenu(8, TString255("Sub"), 40, int16_t(0x8000)));
    EXPECT_EQ(5, menu.CountMenuItems(8));
    // Deletes from item 3 through the end: five items become two.
    menu.DeleteMenuItems(8, 3);
    EXPECT_EQ(2, menu.CountMenuItems(8));
    menu.DeleteMenuItems(8, 7); // past the end: nothing
    EXPECT_EQ(2, menu.CountMenuItems(8));
    menu.SetMenuValue(8, 77);
    EXPECT_EQ(77, menu.GetMenuValue(8));
    EXPECT_EQ(0, menu.GetMenuValue(40));
}

}  // namespace THeadlessMenuTestFile
