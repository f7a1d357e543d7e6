// platform/winapi/Menu.cpp: menu objects and their items, menus from resources, a window's
// menu bar.
//
// A menu is a list of items; an item opens a popup, or carries a command (a text, a bitmap, an
// owner-drawn item or a separator). Layout happens when a menu is shown, never stored.
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/detail/Internal.h"

#include <algorithm>
#include <cctype>

namespace winapi::wm {
namespace {

// Creates, edits, queries and frees menus behind the Win32 menu calls. Living menus stand in one
// global list, and a handle counts as a menu when AsMenu finds it there. Calls that name an item
// by flags resolve it through FindMenuItem, which may end in a popup, and then work on the menu
// that holds the item. An item owns the popup it opens, so FreeMenu and the editing calls free
// popups along with items, except system menus that belong to a living window. MakeItem builds
// items from call arguments, TemplateReader from resource bytes.
struct Menus {
    Vector<Menu*> all;
};

Menus& TheMenus() {
    static Menus* menus = MallocNew<Menus>(); // outlives every static destructor
    return *menus;
}

// Enters the menu in the list at once: without that its handle would not be accepted and
// DestroyAllMenus would miss it.
Menu* NewMenu(bool popupKind) {
    Menu* m = MallocNew<Menu>();
    m->popupKind = popupKind;
    TheMenus().all.push_back(m);
    return m;
}

// The flags an item keeps: its type and state, without the naming and action bits.
constexpr UINT kItemBits = MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK |
                           MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;

// Builds an item from the arguments of AppendMenu, InsertMenu and ModifyMenu.
bool MakeItem(UINT flags, uintptr_t id, LPCSTR newItem, MenuItem& item) {
    item = MenuItem{};
    item.flags = flags & kItemBits;
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument is a menu handle, and the item's own id stays 0. A handle
        // that is not a living menu fails the call.
        item.popup = AsMenu(reinterpret_cast<HMENU>(id));
        if (!item.popup) return false;
    } else {
        item.id = id;
    }
    if (flags & MF_SEPARATOR) {
        // A separator outweighs the other kinds, so their bits, the command and the popup are all
        // cleared.
        item.flags &= ~(MF_BITMAP | MF_OWNERDRAW | MF_POPUP);
        item.id = 0;
        item.popup = nullptr;
    } else if (flags & MF_OWNERDRAW) {
        // What `newItem` means depends on the flags: here a value kept for the owner, below a
        // bitmap handle or a text.
        item.data = reinterpret_cast<uintptr_t>(newItem);
    } else if (flags & MF_BITMAP) {
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(newItem));
    } else if (newItem && !IS_INTRESOURCE(newItem)) {
        // Null and small integers are not string addresses; the item then keeps an empty text.
        item.text = newItem;
    }
    return true;
}

// A system menu shown in a frame's menu bar (a maximised MDI child's) belongs to its window.
bool OwnedByWindow(Menu* m) {
    // While this holds, freeing or replacing the item that opens the menu leaves the menu itself
    // alive.
    return m->systemOf && AsWindow(m->systemOf->Handle());
}

// Whether `inner` is `outer` or opened from it, so that no menu comes to contain itself.
bool MenuContains(Menu* outer, Menu* inner, int depth = 0) {
    // More than 64 levels counts as containing, which ends the recursion and refuses such a chain.
    if (outer == inner || depth > 64) return true;
    for (const MenuItem& i : outer->items)
        if (i.popup && MenuContains(i.popup, inner, depth + 1)) return true;
    return false;
}

// Puts a new item in front of the one named, or at the end. A command id is also looked for in
// popups, and the item then goes into the popup where it was found.
bool InsertItem(Menu* m, UINT position, UINT flags, uintptr_t id, LPCSTR newItem) {
    MenuItem item;
    if (!MakeItem(flags, id, newItem, item)) return false;
    // If menu A opens B, putting A into B would close a loop that searches and FreeMenu would
    // follow, so the call fails.
    if (item.popup && MenuContains(item.popup, m)) return false;
    Menu* holder = m;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // In a menu of three, position 1 makes the new item the second; position 5 leaves `at` at
        // the end.
        if (position < m->items.size()) at = position;
    } else if (position != UINT(-1)) {
        // An unknown command id fails the call, while UINT(-1) in its place appends.
        if (!FindMenuItem(m, position, MF_BYCOMMAND, holder, at)) return false;
    }
    holder->items.insert(holder->items.begin() + std::ptrdiff_t(at), std::move(item));
    return true;
}

// Shared by DeleteMenu and RemoveMenu. With `destroy` false the popup is detached but stays alive,
// and its handle remains valid for the caller.
bool TakeItem(HMENU menu, UINT position, UINT flags, bool destroy) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    if (!m || !FindMenuItem(m, position, flags, holder, index)) return false;
    Menu* popup = holder->items[index].popup;
    // Erased before the popup is freed: FreeMenu drops items that open the popup, and `index`
    // would then name the following item.
    holder->items.erase(holder->items.begin() + std::ptrdiff_t(index));
    if (destroy && popup && !OwnedByWindow(popup)) FreeMenu(popup);
    return true;
}

// The standard menu template: a header (version 0, the offset of the items), then items of a
// 16-bit flag word, a 16-bit command unless MF_POPUP, and a UTF-16 text ending in 0; a popup's
// items follow it; MF_END marks the last item of a level.
class TemplateReader {
public:
    // Borrows the bytes, which must stay valid until Read has returned.
    TemplateReader(const uint8_t* bytes, size_t size) : fBytes(bytes), fSize(size) {}

    // Builds the whole tree or nothing: a version other than 0 or data that ends too soon gives
    // null, and a half-built menu is freed.
    Menu* Read() {
        uint16_t version, offset;
        if (!Word(version) || !Word(offset) || version != 0) return nullptr;
        // Compared with what is left, as `fAt` does not pass `fSize` and the subtraction cannot
        // wrap. The offset counts from the end of the header: 4 puts the first item at byte 8.
        if (offset > fSize - fAt) return nullptr;
        fAt += offset;
        Menu* m = NewMenu(false);
        if (!ReadLevel(m, 0)) {
            FreeMenu(m);
            return nullptr;
        }
        return m;
    }

private:
    bool Word(uint16_t& v) {
        if (fSize - fAt < 2) return false;
        // Joined byte by byte, low byte first, so the data needs no alignment: 0x34, 0x12 gives
        // 0x1234.
        v = uint16_t(fBytes[fAt] | (fBytes[fAt + 1] << 8));
        fAt += 2;
        return true;
    }
    bool Text(String& out) {
        Vector<char16_t> wide;
        for (uint16_t c;;) {
            if (!Word(c)) return false;
            if (!c) break;
            wide.push_back(char16_t(c));
        }
        Vector<char> narrow(wide.size() * 2 + 1);
        detail::NarrowText(wide.data(), wide.size(), narrow.data(), narrow.size());
        out = narrow.data();
        return true;
    }
    // Reads items until one carries MF_END, going one level down right after a popup's text. Fails
    // when the data runs out or the depth passes 32, which bounds the recursion.
    bool ReadLevel(Menu* m, int depth) {
        if (depth > 32) return false;
        for (;;) {
            uint16_t flags, id = 0;
            if (!Word(flags)) return false;
            // A popup has no command word; reading one would swallow the first character of its
            // text.
            if (!(flags & MF_POPUP) && !Word(id)) return false;
            MenuItem item;
            if (!Text(item.text)) return false;
            // MF_END has the same value as MF_HILITE, so without this mask the last item of a
            // level would be stored as highlighted.
            item.flags = flags & kItemBits & ~(MF_BITMAP | MF_OWNERDRAW | MF_END);
            if (flags & MF_POPUP) {
                item.popup = NewMenu(true);
                m->items.push_back(item); // owned from here on: freed with `m` on failure
                if (!ReadLevel(item.popup, depth + 1)) return false;
            } else {
                item.id = id;
                // Templates also write a separator as an item with no command and no text, so it
                // gets the flag that the other functions test.
                if (!(flags & MF_SEPARATOR) && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
                m->items.push_back(item);
            }
            // Tested after the nested level has been read, since a popup may be the last item of
            // its level while its own items still follow.
            if (flags & MF_END) return true;
        }
    }

    const uint8_t* fBytes;
    size_t fSize;
    size_t fAt = 0;
};

} // namespace

// Compares the address with the list without reading through it, so a handle of some other kind
// gives null.
Menu* AsMenu(HMENU handle) {
    if (!handle) return nullptr;
    const Vector<Menu*>& all = TheMenus().all;
    auto* m = reinterpret_cast<Menu*>(handle);
    return std::find(all.begin(), all.end(), m) != all.end() ? m : nullptr;
}

// Frees a menu and the popups it owns, apart from those OwnedByWindow spares.
void FreeMenu(Menu* m) {
    if (!AsMenu(m->Handle())) return;
    // Leaves the list first, so that nested calls no longer find it. The items move to a local
    // vector, which the dropping of items in other menus does not touch.
    std::erase(TheMenus().all, m);
    Vector<MenuItem> items = std::move(m->items);
    m->items.clear();
    DropMenuItemsOf(nullptr, m); // no item of another menu goes on opening it
    for (MenuItem& i : items)
        if (i.popup && AsMenu(i.popup->Handle()) && !OwnedByWindow(i.popup)) FreeMenu(i.popup);
    m->magic = 0;
    MallocDelete(m);
}

// By command, the plain items of this menu come before those of its popups, so an id present in
// both is found here. `holder` and `index` are set just on success; callers must check the result
// before using them.
bool FindMenuItem(Menu* m, UINT item, UINT flags, Menu*& holder, size_t& index) {
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        holder = m;
        index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        // Popups and separators are passed over: they hold id 0 and would otherwise answer a
        // search for command 0.
        if (!it.popup && !(it.flags & MF_SEPARATOR) && UINT(it.id) == item) {
            holder = m;
            index = i;
            return true;
        }
    }
    for (MenuItem& it : m->items)
        if (it.popup && FindMenuItem(it.popup, item, flags, holder, index)) return true;
    return false;
}

// The letter after a single '&', in lower case, or 0 for none: "&File" gives 'f', and "Save &&
// E&xit" gives 'x' because a doubled '&' stands for the character itself.
char MenuMnemonic(const MenuItem& item) {
    if (item.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) return 0;
    const String& t = item.text;
    // Stops one short of the end, so an '&' that ends the text marks nothing.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&') continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(t[i + 1])));
    }
    return 0;
}

// Finds the item a typed key means, first by marked letters, then by the first character of
// unmarked texts. Gives -1 when neither matches; `unique` tells whether the match was the only one
// in its pass.
int FindMenuKey(const Menu* m, char c, int after, bool& unique) {
    unique = false;
    // The cast keeps characters above 127 from reaching tolower as negative values, which it does
    // not accept.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!m || !c) return -1;
    auto firstCharacter = [](const MenuItem& item) -> char {
        if ((item.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) || item.text.empty()) return 0;
        if (item.text.find('&') != String::npos) return 0; // marked text: its mnemonic counts, or none
        return char(std::tolower(static_cast<unsigned char>(item.text[0])));
    };
    const int n = int(m->items.size());
    for (bool marked : {true, false}) {
        int first = -1, next = -1, count = 0;
        for (int i = 0; i < n; ++i) {
            const MenuItem& item = m->items[size_t(i)];
            if ((marked ? MenuMnemonic(item) : firstCharacter(item)) != c) continue;
            ++count;
            if (first < 0) first = i;
            // The first match beyond `after` wins, and otherwise the search wraps. With matches at
            // 1 and 4, `after` 1 gives 4 and `after` 4 gives 1, so pressing a key again steps
            // through them.
            if (next < 0 && i > after) next = i;
        }
        // First characters count just when no marked letter matched, so a mnemonic is not made
        // ambiguous by unmarked items.
        if (count == 0) continue;
        unique = count == 1;
        return next >= 0 ? next : first;
    }
    return -1;
}

// Takes out of all listed menus the items that belong to window `w` or open `popup`. A null
// argument matches nothing, so callers can ask for one of the two.
void DropMenuItemsOf(Window* w, Menu* popup) {
    for (Menu* m : TheMenus().all)
        std::erase_if(m->items,
                      [&](const MenuItem& i) { return (w && i.target == w) || (popup && i.popup == popup); });
}

HFONT MenuFont() {
    return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void SendDrawMenuItem(Window* owner, Menu* m, const MenuItem& item, UINT action, bool selected, HDC dc,
                      const Box& box) {
    UINT state = (selected ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                 ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0) |
                 ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
    // The structure lives on the stack, so the owner may use it just while handling the message.
    // For menus the window field carries the menu handle.
    DRAWITEMSTRUCT dis{ODT_MENU,
                       0,
                       item.OwnerDrawId(),
                       action,
                       state,
                       reinterpret_cast<HWND>(m->Handle()),
                       dc,
                       {box.left, box.top, box.right, box.bottom},
                       item.data};
    Send(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

void DestroyAllMenus() {
    // FreeMenu takes the menu (and the popups it owns) out of the list.
    while (!TheMenus().all.empty()) FreeMenu(TheMenus().all.back());
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" {

HMENU CreateMenu() {
    return NewMenu(false)->Handle();
}

HMENU CreatePopupMenu() {
    return NewMenu(true)->Handle();
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = AsMenu(menu);
    if (!m) return FALSE;
    // Windows hold the handle without owning the menu, so it is cleared before the menu goes.
    for (Window* w : AllWindows())
        if (w->menu == menu) w->menu = nullptr; // a destroyed bar leaves its window
    FreeMenu(m);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return AsMenu(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, LPCSTR newItem) {
    Menu* m = AsMenu(menu);
    // By position, UINT(-1) lies beyond the last item, which InsertItem takes as the end.
    return m && InsertItem(m, UINT(-1), flags | MF_BYPOSITION, id, newItem);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, LPCSTR newItem) {
    Menu* m = AsMenu(menu);
    return m && InsertItem(m, position, flags, id, newItem);
}

// Replaces an item where it stands, so its neighbours keep their positions. The checks come before
// the first change, and a failed call leaves the menu as it was.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, LPCSTR newItem) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    if (!m || !FindMenuItem(m, position, flags, holder, index)) return FALSE;
    MenuItem item;
    if (!MakeItem(flags, id, newItem, item)) return FALSE;
    if (item.popup && MenuContains(item.popup, holder)) return FALSE;
    MenuItem& old = holder->items[index];
    // Carried over because MakeItem starts from an empty item and the arguments say nothing of a
    // target.
    item.target = old.target;
    // Passing the same popup again keeps it; a different one, or none, makes the old popup due to
    // be freed.
    Menu* dropped = old.popup != item.popup ? old.popup : nullptr;
    old = std::move(item);
    // Freed after the item has been replaced, because FreeMenu removes the items that still open
    // the popup, and this one would be among them.
    if (dropped && !OwnedByWindow(dropped)) FreeMenu(dropped);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return TakeItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return TakeItem(menu, position, flags, false);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    if (!m || !FindMenuItem(m, item, flags, holder, index)) return UINT(-1);
    UINT& f = holder->items[index].flags;
    UINT old = f & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, and MF_ENABLED is 0, so flags with neither bit enable the
    // item. The old pair is returned, or UINT(-1) when there is no such item.
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    if (!m || !FindMenuItem(m, item, flags, holder, index)) return DWORD(-1);
    UINT& f = holder->items[index].flags;
    DWORD old = f & MF_CHECKED;
    // MF_UNCHECKED is 0, so leaving out MF_CHECKED takes the mark away.
    f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = AsMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = AsMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
    const MenuItem& i = m->items[size_t(position)];
    // A popup has no command of its own, so it gives the same result as a bad position.
    return i.popup ? UINT(-1) : UINT(i.id);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    // Emptied first, so that a failed call leaves a valid empty string behind.
    if (buffer && size > 0) buffer[0] = 0;
    if (!m || !FindMenuItem(m, item, flags, holder, index)) return 0;
    const MenuItem& i = holder->items[index];
    if (i.flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) return 0;
    // Without a buffer the call tells the full length, not counting the closing 0.
    if (!buffer) return int(i.text.size());
    if (size <= 0) return 0;
    // One byte is kept for the closing 0: "Format" with a size of 5 copies "Form" and returns 4.
    size_t n = std::min(i.text.size(), size_t(size - 1));
    std::copy_n(i.text.data(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Menu* m = AsMenu(menu);
    Menu* holder;
    size_t index;
    if (!m || !FindMenuItem(m, item, flags, holder, index)) return UINT(-1);
    const MenuItem& i = holder->items[index];
    // For a popup the item count goes into the high byte, held to 255 to fit: three items with
    // just MF_POPUP (0x10) set give 0x0310.
    if (i.popup) return (UINT(std::min<size_t>(i.popup->items.size(), 255)) << 8) | (i.flags & 0xFF);
    return i.flags;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = AsMenu(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    Menu* p = m->items[size_t(position)].popup;
    return p ? p->Handle() : nullptr;
}

// Builds a new menu at each call, and the caller destroys it. Null when the resource is missing or
// its template cannot be read.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_MENU);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    Menu* m = TemplateReader(static_cast<const uint8_t*>(bytes), SizeofResource(instance, found)).Read();
    return m ? m->Handle() : nullptr;
}

// Gives a top-level window its menu bar, or takes it away for null. The previous menu is not
// freed, so its owner can set it again or destroy it.
BOOL SetMenu(HWND window, HMENU menu) {
    Window* w = AsWindow(window);
    if (!w || w->IsChild() || (menu && !AsMenu(menu))) return FALSE;
    if (w->menu == menu) return TRUE;
    w->menu = menu;
    // The highlighted position belonged to the old bar and may not exist in the new one.
    SetBarHighlight(w, -1);
    // A bar that comes or goes changes the client area, so the frame has to be worked out anew.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    Window* w = AsWindow(window);
    return w && !w->IsChild() ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND window) {
    Window* w = AsWindow(window);
    if (!w || w->IsChild()) return FALSE;
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame change can run handlers that destroy the window, so it is looked up again before
    // painting.
    if (AsWindow(window)) RepaintMenuBar(w);
    return TRUE;
}

} // extern "C"
