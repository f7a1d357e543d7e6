// Test helper: a recording native menu, a platform that makes it, the bytes of 'CMNU' and 'MBAR'
// resources, and the insert positions every native menu must count alike.
#pragma once

#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KMenu.h"
#include "framework/tests/PixelTestPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace menu_test {

using resource_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;

struct ItemBytes {
    std::string text;
    int32_t command = 0;
    uint8_t icon = 0, key = 0, mark = 0, style = 0;
};

/// A 'CMNU' resource: the header, the items (with the padding byte wherever the position after
/// the four small fields is odd) and the empty text that ends the list.
inline Bytes CMNU(int16_t id, const std::string& title, const std::vector<ItemBytes>& items) {
    Bytes b;
    Put16(b, uint16_t(id));
    Put32(b, 0x00100020); // width and height
    Put16(b, 0);          // procedure
    Put16(b, 0);          // reserved
    Put32(b, 0x7FFFFFFF); // enable flags
    b.push_back(uint8_t(title.size()));
    b.insert(b.end(), title.begin(), title.end());
    for (const ItemBytes& item : items) {
        b.push_back(uint8_t(item.text.size()));
        b.insert(b.end(), item.text.begin(), item.text.end());
        b.insert(b.end(), {item.icon, item.key, item.mark, item.style});
        if (b.size() % 2 != 0) b.push_back(0xEE);
        Put32(b, uint32_t(item.command));
    }
    b.push_back(0);
    return b;
}

inline Bytes MBAR(const std::vector<int16_t>& ids) {
    Bytes b;
    Put16(b, uint16_t(ids.size()));
    for (int16_t id : ids) Put16(b, uint16_t(id));
    return b;
}

/// A native menu that keeps its menus and items and records the calls made on it in a log
/// shared with the other menus ("<name> <call>").
class TRecordingMenu final : public KMenu {
public:
    struct Item {
        std::string text;
        char shortcut = 0;
        bool hasShortcut = false;
        int32_t command = 0;
        bool enabled = true, checked = false;
    };
    struct Menu {
        int16_t number = 0;
        std::string title;
        std::vector<Item> items;
        intptr_t value = 0;
    };

    TRecordingMenu(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}
    ~TRecordingMenu() override { Log("deleted"); }

    void Reset(intptr_t, bool popup) override {
        Log(std::string("Reset ") + (popup ? "popup" : "bar"));
        fMenus.clear();
    }
    void Finish() override { Log("Finish"); }
    void BeginSetup() override {
        Log("BeginSetup");
        for (Menu& menu : fMenus)
            for (Item& item : menu.items) item.enabled = item.checked = false;
    }
    void EndSetup() override { Log("EndSetup"); }
    void AddMenuFromStream(TStream& stream, int16_t menuNumber, bool) override {
        TMenuResourceHeader header;
        ReadMenuHeader(stream, header);
        Menu menu;
        menu.number = menuNumber;
        menu.title = header.title.GetText();
        TMenuResourceItem read;
        while (ReadMenuItem(stream, read)) {
            Item item;
            TString255 text;
            item.hasShortcut = ParseMenuItemText(text, item.shortcut, read.text, true);
            item.text = text.GetText();
            item.command = read.command;
            menu.items.push_back(item);
        }
        Log("AddMenuFromStream " + std::to_string(menuNumber) + " " + menu.title);
        fMenus.push_back(menu);
    }
    void DrawItem(void*) override {}
    int32_t TrackPopup(int16_t, KWindow*, Point16, int32_t, int32_t) override { return 0; }
    void EnableCommand(int32_t command, bool enable) override {
        Log("EnableCommand " + std::to_string(command) + " " + std::to_string(enable));
        for (Item* item : ItemsOf(command)) item->enabled = enable;
    }
    void EnableCheckCommand(int32_t command, bool enable, bool check) override {
        for (Item* item : ItemsOf(command)) {
            item->enabled = enable;
            item->checked = check;
        }
    }
    void SetCommandText(int32_t command, const TString& text) override {
        for (Item* item : ItemsOf(command)) item->text = text.GetText();
    }
    bool GetCommandText(int32_t command, TString& text) override {
        const std::vector<Item*> items = ItemsOf(command);
        if (items.empty()) return false;
        text.SetText(items.front()->text.c_str());
        return true;
    }
    bool IsCommandEnabled(int32_t command, bool& found) override {
        const std::vector<Item*> items = ItemsOf(command);
        found = !items.empty();
        return found && items.front()->enabled;
    }
    bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) override {
        for (const Menu& m : fMenus)
            for (size_t i = 0; i < m.items.size(); ++i)
                if (m.items[i].command == command) {
                    menu = m.number;
                    item = int16_t(i + 1);
                    return true;
                }
        return false;
    }
    bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) override {
        const Menu* m = Find(menu);
        if (!m || item < 1 || size_t(item) > m->items.size()) return false;
        command = m->items[size_t(item - 1)].command;
        return true;
    }
    void SetMenuValue(int16_t menu, intptr_t value) override {
        if (Menu* m = Find(menu)) m->value = value;
    }
    intptr_t GetMenuValue(int16_t menu) override {
        const Menu* m = Find(menu);
        return m ? m->value : 0;
    }
    void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t) override {
        Menu* m = Find(menu);
        if (!m) return;
        Item item;
        item.text = text.GetText();
        item.command = command;
        // The position counts the items in front of the new one, as `KMenu` says.
        const size_t at = position < 0 ? m->items.size() : std::min(size_t(position), m->items.size());
        if (command == -1) item.command = 0x8000 | (menu & 0x7F) << 8 | int32_t((at + 1) & 0xFF);
        m->items.insert(m->items.begin() + ptrdiff_t(at), item);
    }
    void InsertMenuSeparator(int16_t menu, int16_t position) override { InsertMenuItem(menu, TString15("-"), position, 0, 0); }
    int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) override {
        if (!Find(parent)) return -1;
        InsertMenuItem(parent, title, position, 0, 0);
        Menu menu;
        menu.number = menuId;
        menu.title = title.GetText();
        fMenus.push_back(menu);
        return menuId;
    }
    void DeleteMenuItems(int16_t menu, int16_t fromItem) override {
        if (Menu* m = Find(menu); m && fromItem >= 1 && size_t(fromItem) <= m->items.size())
            m->items.erase(m->items.begin() + (fromItem - 1), m->items.end());
    }
    int16_t CountMenuItems(int16_t menu) override {
        const Menu* m = Find(menu);
        return m ? int16_t(m->items.size()) : 0;
    }

    const std::vector<Menu>& Menus() const { return fMenus; }
    /// The first item of the command; null when none.
    const Item* FindItem(int32_t command) {
        const std::vector<Item*> items = ItemsOf(command);
        return items.empty() ? nullptr : items.front();
    }
    /// Adds a menu of the given commands without a resource.
    void AddMenu(int16_t number, std::vector<int32_t> commands) {
        Menu menu;
        menu.number = number;
        for (int32_t command : commands) {
            Item item;
            item.command = command;
            item.text = "item " + std::to_string(command);
            menu.items.push_back(item);
        }
        fMenus.push_back(menu);
    }

private:
    void Log(const std::string& call) { fLog.push_back(fName + " " + call); }
    Menu* Find(int16_t number) {
        for (Menu& m : fMenus)
            if (m.number == number) return &m;
        return nullptr;
    }
    std::vector<Item*> ItemsOf(int32_t command) {
        std::vector<Item*> items;
        for (Menu& m : fMenus)
            for (Item& item : m.items)
                if (item.command == command) items.push_back(&item);
        return items;
    }

    std::string fName;
    std::vector<std::string>& fLog;
    std::vector<Menu> fMenus;
};

/// The platform: pixel maps and ports as the pixel test platform, recording menus ("bar" for the
/// menu bar, "menu1", "menu2", ... for the others), and a scripted popup tracking.
class TMenuTestPlatform : public pixel_test::TPixelTestPlatform {
public:
    KMenu* NewMenu(bool menuBar) override {
        auto* menu = new TRecordingMenu(menuBar ? "bar" : "menu" + std::to_string(++fMenusMade), fLog);
        fLast = menu;
        return menu;
    }
    int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow*, Point16, int32_t, int32_t) override {
        fLog.push_back("TrackSubMenu " + std::to_string(menuId));
        return fTrack ? fTrack(static_cast<TRecordingMenu&>(menu)) : 0;
    }

    /// What tracking a popup does; it answers the chosen command.
    void SetTracking(std::function<int32_t(TRecordingMenu&)> track) { fTrack = std::move(track); }
    std::vector<std::string>& Log() { return fLog; }
    /// The menu made last (it may be gone).
    TRecordingMenu* LastMenu() const { return fLast; }

private:
    std::vector<std::string> fLog;
    std::function<int32_t(TRecordingMenu&)> fTrack;
    TRecordingMenu* fLast = nullptr;
    int fMenusMade = 0;
};

// How every native menu counts insert positions --------------------------------------------------

/// The menu id that `ExpectInsertPositionsAsKMenuSays` inserts into, and its items' commands.
constexpr int16_t kPositionsMenuId = 5;
inline Bytes PositionsMenu() {
    return CMNU(kPositionsMenuId, "Positions", {{"Eleven", 11}, {"Twelve", 12}, {"Thirteen", 13}});
}

/// The commands of the menu's items in order: 0 for a separator, -2 for an item that opens a
/// submenu (its command is the platform's own).
inline std::vector<int32_t> CommandsInOrder(KMenu& menu, int16_t menuId) {
    std::vector<int32_t> commands;
    for (int16_t item = 1; item <= menu.CountMenuItems(menuId); ++item) {
        int32_t command = 0;
        if (!menu.MenuItemToCommand(menuId, item, command)) command = 0;
        commands.push_back(command);
    }
    return commands;
}

/// Runs each insertion on a fresh menu (`fresh` answers one holding `PositionsMenu`, read with
/// `AddMenuFromStream`) and checks where the new item lands: the position counts the items left
/// in front of it, negative positions and those past the end append, and command -1 names the
/// item by its new number. Every `KMenu` must pass it, so that callers can count on one numbering.
inline void ExpectInsertPositionsAsKMenuSays(const std::function<std::unique_ptr<KMenu>()>& fresh) {
    enum class Kind { Item, Separator, Submenu };
    struct Case {
        const char* what;
        Kind kind;
        int16_t position;
        int32_t command;
        std::vector<int32_t> commands;
    };
    constexpr int32_t kNamed = 0x8000 | kPositionsMenuId << 8 | 2; // item 2 of the menu
    const Case kCases[] = {
        {"0 goes first", Kind::Item, 0, 90, {90, 11, 12, 13}},
        {"n goes after item n", Kind::Item, 2, 90, {11, 12, 90, 13}},
        {"after the last item", Kind::Item, 3, 90, {11, 12, 13, 90}},
        {"past the end appends", Kind::Item, 40, 90, {11, 12, 13, 90}},
        {"-1 appends", Kind::Item, -1, 90, {11, 12, 13, 90}},
        {"bit 15 appends", Kind::Item, kAppendMenuItem, 90, {11, 12, 13, 90}},
        {"command -1 names the new item", Kind::Item, 1, -1, {11, kNamed, 12, 13}},
        {"a separator after item 1", Kind::Separator, 1, 0, {11, 0, 12, 13}},
        {"a separator appended", Kind::Separator, kAppendMenuItem, 0, {11, 12, 13, 0}},
        {"a submenu after item 1", Kind::Submenu, 1, 0, {11, -2, 12, 13}},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<KMenu> menu = fresh();
        switch (c.kind) {
        case Kind::Item:
            menu->InsertMenuItem(kPositionsMenuId, TString15("New"), c.position, c.command, 0);
            break;
        case Kind::Separator:
            menu->InsertMenuSeparator(kPositionsMenuId, c.position);
            break;
        case Kind::Submenu:
            menu->AddSubmenu(kPositionsMenuId, TString15("More"), 60, c.position);
            break;
        }
        std::vector<int32_t> commands = CommandsInOrder(*menu, kPositionsMenuId);
        if (c.kind == Kind::Submenu)
            for (size_t i = 0; i < commands.size() && i < c.commands.size(); ++i)
                if (c.commands[i] == -2) commands[i] = -2;
        EXPECT_EQ(c.commands, commands) << c.what;
    }
}

} // namespace menu_test
