// framework/THeadlessMenu.h - the native menu of the platform without a display: it keeps its
// menus and items in memory and shows nothing.
//
// Menus are known by the id in their 'CMNU' header (a second 'CMNU' of an id already held adds
// its items to that menu), as a native menu bar knows them; the menu number handed to
// `AddMenuFromStream` only places the menu. Item texts go through `ParseMenuItemText`, so "/"
// and a character give the item its shortcut. Items made with a command of -1 take the command
// that names them directly (bit 15, menu id, item). Popups are never tracked (nothing is
// chosen). Main thread only.
#pragma once

#include "framework/KMenu.h"

#include <cstdint>
#include <string>
#include <vector>

/// A native menu kept in memory.
class THeadlessMenu final : public KMenu {
public:
    struct Item {
        std::string text;
        char shortcut = 0; ///< 0: none
        int32_t command = 0;
        bool enabled = true;
        bool checked = false;
        bool separator = false;
    };
    struct Menu {
        int16_t id = 0;
        std::string title;
        std::vector<Item> items;
        intptr_t value = 0;
    };

    /// `menuBar`: the frame's menu bar.
    explicit THeadlessMenu(bool menuBar) : fMenuBar(menuBar) {}

    void Reset(intptr_t windowValue, bool popup) override;
    void Finish() override;
    void BeginSetup() override;
    void EndSetup() override;
    void AddMenuFromStream(TStream& stream, int16_t menuNumber, bool popup) override;
    void DrawItem(void* item) override;
    /// 0: nothing is chosen without a display.
    int32_t TrackPopup(int16_t menuId, KWindow* window, Point16 where, int32_t a, int32_t b) override;
    void EnableCommand(int32_t command, bool enable) override;
    void EnableCheckCommand(int32_t command, bool enable, bool check) override;
    void SetCommandText(int32_t command, const TString& text) override;
    bool GetCommandText(int32_t command, TString& text) override;
    bool IsCommandEnabled(int32_t command, bool& found) override;
    bool CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) override;
    bool MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) override;
    void SetMenuValue(int16_t menu, intptr_t value) override;
    intptr_t GetMenuValue(int16_t menu) override;
    void InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command,
                        int32_t flags) override;
    void InsertMenuSeparator(int16_t menu, int16_t position) override;
    int16_t AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) override;
    void DeleteMenuItems(int16_t menu, int16_t fromItem) override;
    int16_t CountMenuItems(int16_t menu) override;
    bool HoldsMenu(int16_t menu) override;

    bool IsMenuBar() const { return fMenuBar; }
    bool IsFinished() const { return fFinished; }
    const std::vector<Menu>& Menus() const { return fMenus; }
    /// The menu of that id; null when none.
    const Menu* FindMenu(int16_t id) const;
    /// The first item of the command; null when none.
    const Item* FindItem(int32_t command) const;

private:
    Menu* Find(int16_t id);
    Item* FirstItemOf(int32_t command);
    /// Inserts after the first `position` items (`KMenu::InsertMenuItem`); a negative position
    /// (bit 15 set) or one past the items appends. Answers the new item's 0-based index.
    size_t Insert(Menu& menu, Item item, int16_t position);

    bool fMenuBar;
    bool fFinished = false;
    std::vector<Menu> fMenus;
};
