// framework/THeadlessMenu.cpp - the native menu kept in memory.
#include "framework/THeadlessMenu.h"

#include "foundation/TStream.h"
#include "foundation/TString.h"

#include <algorithm>

// Keeps menus and their items as plain records in fMenus, so that menu calls are answered from
// memory. Menus join from a resource stream or as submenus; later calls find a menu by its id and
// an item by its command or number. Item numbers exchanged with callers start at 1, while the
// lists count from 0. One command may sit in several items: changes reach each match, queries
// answer from the first.
void THeadlessMenu::Reset(intptr_t, bool) {
    fMenus.clear();
    fFinished = false;
}

void THeadlessMenu::Finish() {
    fFinished = true;
}

// Opens a setup round by disabling and unchecking all items, so those not enabled again afterwards
// stay disabled. Called after EnableCommand or EnableCheckCommand, it would wipe out their work.
void THeadlessMenu::BeginSetup() {
    for (Menu& menu : fMenus)
        for (Item& item : menu.items) item.enabled = item.checked = false;
}

void THeadlessMenu::EndSetup() {}

void THeadlessMenu::AddMenuFromStream(TStream& stream, int16_t, bool) {
    TMenuResourceHeader header;
    ReadMenuHeader(stream, header);
    // The whole menu is read before it joins: a damaged resource adds nothing.
    std::vector<Item> items;
    TMenuResourceItem read;
    while (ReadMenuItem(stream, read)) {
        Item item;
        TString255 text;
        ParseMenuItemText(text, item.shortcut, read.text, true);
        item.text = text.GetText();
        // The test runs on the parsed text, so an item counts as a separator when a single dash is
        // all that parsing leaves.
        item.separator = item.text == "-";
        item.command = read.command;
        item.checked = read.mark != 0;
        items.push_back(std::move(item));
    }
    // An id already held keeps its menu and title and gains the new items after its own; the
    // header's title serves only a new menu.
    Menu* menu = Find(header.menuId);
    if (!menu) {
        fMenus.push_back({header.menuId, header.title.GetText(), {}, 0});
        menu = &fMenus.back();
    }
    menu->items.insert(menu->items.end(), items.begin(), items.end());
}

void THeadlessMenu::DrawItem(void*) {}

int32_t THeadlessMenu::TrackPopup(int16_t, KWindow*, Point16, int32_t, int32_t) {
    return 0;
}

void THeadlessMenu::EnableCommand(int32_t command, bool enable) {
    for (Menu& menu : fMenus)
        for (Item& item : menu.items)
            if (item.command == command) item.enabled = enable;
}

void THeadlessMenu::EnableCheckCommand(int32_t command, bool enable, bool check) {
    for (Menu& menu : fMenus)
        for (Item& item : menu.items)
            if (item.command == command) {
                item.enabled = enable;
                item.checked = check;
            }
}

void THeadlessMenu::SetCommandText(int32_t command, const TString& text) {
    for (Menu& menu : fMenus)
        for (Item& item : menu.items)
            if (item.command == command) item.text = text.GetText();
}

bool THeadlessMenu::GetCommandText(int32_t command, TString& text) {
    const Item* item = FirstItemOf(command);
    // An unknown command leaves the caller's text as it was.
    if (!item) return false;
    text.SetBytes(item->text.data(), int32_t(item->text.size()));
    return true;
}

bool THeadlessMenu::IsCommandEnabled(int32_t command, bool& found) {
    const Item* item = FirstItemOf(command);
    found = item != nullptr;
    return item && item->enabled;
}

// Searches the menus in order and reports the first match: the third item of menu 5 gives menu 5,
// item 3. Without a match both outputs keep their old values.
bool THeadlessMenu::CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) {
    for (const Menu& m : fMenus)
        for (size_t i = 0; i < m.items.size(); ++i)
            if (m.items[i].command == command) {
                menu = m.id;
                item = int16_t(i + 1);
                return true;
            }
    return false;
}

bool THeadlessMenu::MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) {
    const Menu* m = FindMenu(menu);
    // Numbers below 1 are refused before the cast to size_t, which would turn a negative one into
    // a huge value.
    if (!m || item < 1 || size_t(item) > m->items.size()) return false;
    command = m->items[size_t(item - 1)].command;
    return true;
}

void THeadlessMenu::SetMenuValue(int16_t menu, intptr_t value) {
    if (Menu* m = Find(menu)) m->value = value;
}

intptr_t THeadlessMenu::GetMenuValue(int16_t menu) {
    const Menu* m = FindMenu(menu);
    return m ? m->value : 0;
}

void THeadlessMenu::InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t) {
    Menu* m = Find(menu);
    if (!m) return;
    Item item;
    TString255 parsed;
    ParseMenuItemText(parsed, item.shortcut, text, true);
    item.text = parsed.GetText();
    item.command = command;
    const size_t at = Insert(*m, item, position);
    // A command of -1 is replaced by one built from the item's place: 0x8000, the low seven bits
    // of the menu id shifted left by 8, and the low byte of the item number. Menu 3 with the item
    // at index 4 gives 0x8305. This has to follow Insert, which settles the index; later
    // insertions do not renumber it.
    if (command == -1) m->items[at].command = 0x8000 | (menu & 0x7F) << 8 | int32_t((at + 1) & 0xFF);
}

void THeadlessMenu::InsertMenuSeparator(int16_t menu, int16_t position) {
    if (Menu* m = Find(menu)) {
        Item item;
        item.text = "-";
        item.separator = true;
        Insert(*m, item, position);
    }
}

int16_t THeadlessMenu::AddSubmenu(int16_t parent, const TString& title, int16_t menuId, int16_t position) {
    Menu* m = Find(parent);
    if (!m || menuId < 0) return -1;
    Item item;
    item.text = title.GetText();
    // The parent's item goes in before fMenus can grow, because m points into fMenus and is not
    // used after that.
    Insert(*m, item, position);
    if (!Find(menuId)) fMenus.push_back({menuId, title.GetText(), {}, 0});
    return menuId;
}

// Removes the given item and those after it: of five items, 3 leaves the first two. A number
// outside the list changes nothing, and submenus opened by removed items stay in fMenus.
void THeadlessMenu::DeleteMenuItems(int16_t menu, int16_t fromItem) {
    Menu* m = Find(menu);
    if (!m || fromItem < 1 || size_t(fromItem) > m->items.size()) return;
    m->items.erase(m->items.begin() + (fromItem - 1), m->items.end());
}

int16_t THeadlessMenu::CountMenuItems(int16_t menu) {
    const Menu* m = FindMenu(menu);
    return m ? int16_t(m->items.size()) : 0;
}

bool THeadlessMenu::HoldsMenu(int16_t menu) {
    return FindMenu(menu) != nullptr;
}

const THeadlessMenu::Menu* THeadlessMenu::FindMenu(int16_t id) const {
    for (const Menu& menu : fMenus)
        if (menu.id == id) return &menu;
    return nullptr;
}

const THeadlessMenu::Item* THeadlessMenu::FindItem(int32_t command) const {
    for (const Menu& menu : fMenus)
        for (const Item& item : menu.items)
            if (item.command == command) return &item;
    return nullptr;
}

THeadlessMenu::Menu* THeadlessMenu::Find(int16_t id) {
    return const_cast<Menu*>(FindMenu(id));
}

THeadlessMenu::Item* THeadlessMenu::FirstItemOf(int32_t command) {
    return const_cast<Item*>(FindItem(command));
}

// The position counts the items that stay ahead of the new one: among three items, 0 puts it first
// and 2 makes it the third. A negative position or one beyond the count appends. The returned
// index counts from 0.
size_t THeadlessMenu::Insert(Menu& menu, Item item, int16_t position) {
    const bool append = position < 0 || size_t(position) > menu.items.size();
    const size_t at = append ? menu.items.size() : size_t(position);
    menu.items.insert(menu.items.begin() + ptrdiff_t(at), std::move(item));
    return at;
}
