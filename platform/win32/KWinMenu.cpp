// platform/win32/KWinMenu.cpp - the Win32 menu object (least form) and the popup menu state.
#include "platform/win32/KWinMenu.h"

#include "foundation/Failure.h"
#include "foundation/TStream.h"

#include <string>

namespace {

/// The item text as the native menu shows it: the framework's parsing ('/' and a character is
/// the shortcut, '\' escapes), every "&" doubled so that it shows as typed.
std::string NativeItemText(const TString& text) {
    TString255 parsed;
    char shortcut = 0;
    ParseMenuItemText(parsed, shortcut, text, true);
    std::string out;
    for (const char* c = parsed.GetText(); *c; ++c) {
        if (*c == '&') out += '&';
        out += *c;
    }
    return out;
}

/// The items `from` (0-based) to the end of a native menu, each passed to `action` with its
/// position.
template <class Action>
void ForItemsFrom(HMENU menu, int32_t from, Action action) {
    const int count = GetMenuItemCount(menu);
    for (int position = from < 0 ? 0 : from; position < count; ++position) action(UINT(position));
}

} // namespace

TPopupMenuState& PopupMenuState() {
    static TPopupMenuState state;
    return state;
}

void TranslateAccelerators(MSG&) {}
void HoverOpenPopupMenu(int, int) {}
void DrawMenuItem(const DRAWITEMSTRUCT&) {}
void MeasureMenuItem(MEASUREITEMSTRUCT&) {}

// KWinMenu Definition

KWinMenu::KWinMenu(bool menuBar) : fMenuBar(menuBar) {}

KWinMenu::~KWinMenu() {
    for (SubMenu& sub : fSubMenus) {
        ReleaseMenuID(sub.id);
        if (sub.owned) DestroyMenu(sub.native);
    }
}

KWinMenu::SubMenu* KWinMenu::FindSubMenu(int16_t id) {
    for (SubMenu& sub : fSubMenus)
        if (sub.id == id) return &sub;
    return nullptr;
}

int16_t KWinMenu::AddNativeSubMenu(HMENU native, int16_t menuId) {
    if (!native) Failure(-1, 0);
    SubMenu sub;
    sub.native = native;
    sub.id = menuId;
    sub.owned = false;
    sub.keepInitial = true;
    sub.initialCount = GetMenuItemCount(native);
    fSubMenus.push_back(sub);
    ReserveMenuID(menuId);
    return menuId;
}

void KWinMenu::Reset(intptr_t, bool) {
    for (SubMenu& sub : fSubMenus) {
        ReleaseMenuID(sub.id);
        if (sub.owned) DestroyMenu(sub.native);
    }
    fSubMenus.clear();
}

void KWinMenu::Finish() {}

void KWinMenu::BeginSetup() {
    for (SubMenu& sub : fSubMenus) {
        if (sub.keepInitial && sub.initialCount < 0) continue;
        ForItemsFrom(sub.native, sub.keepInitial ? sub.initialCount : 0, [&](UINT position) {
            EnableMenuItem(sub.native, position, MF_BYPOSITION | MF_GRAYED);
            CheckMenuItem(sub.native, position, MF_BYPOSITION | MF_UNCHECKED);
        });
    }
}

void KWinMenu::EndSetup() {
    for (SubMenu& sub : fSubMenus) {
        if (sub.keepInitial && sub.initialCount < 0) continue;
        ForItemsFrom(sub.native, sub.keepInitial ? sub.initialCount : 0, [&](UINT position) {
            if (GetSubMenu(sub.native, int(position))) EnableMenuItem(sub.native, position, MF_BYPOSITION);
        });
    }
}

void KWinMenu::AddMenuFromStream(TStream& stream, int16_t, bool) {
    TMenuResourceHeader header;
    ReadMenuHeader(stream, header);
    SubMenu* sub = FindSubMenu(header.menuId);
    if (!sub) {
        HMENU native = CreatePopupMenu();
        if (!native) Failure(-1, 0);
        SubMenu made;
        made.native = native;
        made.id = header.menuId;
        fSubMenus.push_back(made);
        ReserveMenuID(header.menuId);
        sub = &fSubMenus.back();
    }
    // FIXME: hierarchical items, shortcuts and their accelerators come with the menus.
    TMenuResourceItem item;
    while (ReadMenuItem(stream, item)) {
        if (item.text.Equals(TString15("-"))) {
            AppendMenu(sub->native, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenu(sub->native, MF_STRING, uintptr_t(uint32_t(item.command)), NativeItemText(item.text).c_str());
    }
}

void KWinMenu::DrawItem(void*) {}

int32_t KWinMenu::TrackPopup(int16_t, KWindow*, Point16, int32_t, int32_t) {
    return 0;
}

void KWinMenu::EnableCommand(int32_t command, bool enable) {
    for (SubMenu& sub : fSubMenus)
        EnableMenuItem(sub.native, UINT(command), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void KWinMenu::EnableCheckCommand(int32_t command, bool enable, bool check) {
    EnableCommand(command, enable);
    for (SubMenu& sub : fSubMenus)
        CheckMenuItem(sub.native, UINT(command), MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

void KWinMenu::SetCommandText(int32_t command, const TString& text) {
    const std::string native = NativeItemText(text);
    for (SubMenu& sub : fSubMenus) {
        const UINT state = GetMenuState(sub.native, UINT(command), MF_BYCOMMAND);
        if (state == UINT(-1)) continue;
        ModifyMenu(sub.native, UINT(command), MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                   uintptr_t(uint32_t(command)), native.c_str());
    }
}

bool KWinMenu::GetCommandText(int32_t command, TString& text) {
    for (SubMenu& sub : fSubMenus) {
        char buffer[100] = {};
        if (GetMenuState(sub.native, UINT(command), MF_BYCOMMAND) == UINT(-1)) continue;
        GetMenuString(sub.native, UINT(command), buffer, int(sizeof buffer), MF_BYCOMMAND);
        // The part from the first tab on and every "&" are left out.
        text.SetText("");
        for (const char* c = buffer; *c && *c != '\t'; ++c)
            if (*c != '&') text.AppendChar(*c);
        return true;
    }
    return false;
}

bool KWinMenu::IsCommandEnabled(int32_t command, bool& found) {
    for (SubMenu& sub : fSubMenus) {
        const UINT state = GetMenuState(sub.native, UINT(command), MF_BYCOMMAND);
        if (state == UINT(-1)) continue;
        found = true;
        return (state & MF_GRAYED) == 0;
    }
    found = false;
    return false;
}

bool KWinMenu::CommandToMenuItem(int32_t command, int16_t& menu, int16_t& item) {
    for (SubMenu& sub : fSubMenus) {
        const int count = GetMenuItemCount(sub.native);
        for (int position = 0; position < count; ++position) {
            if (GetMenuItemID(sub.native, position) != UINT(command)) continue;
            menu = sub.id;
            item = int16_t(position + 1);
            return true;
        }
    }
    menu = 0;
    item = 0;
    return false;
}

bool KWinMenu::MenuItemToCommand(int16_t menu, int16_t item, int32_t& command) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub || item < 1 || item > GetMenuItemCount(sub->native)) return false;
    command = int32_t(GetMenuItemID(sub->native, item - 1));
    return true;
}

void KWinMenu::SetMenuValue(int16_t, intptr_t) {}

intptr_t KWinMenu::GetMenuValue(int16_t) {
    return 0;
}

void KWinMenu::InsertMenuItem(int16_t menu, const TString& text, int16_t position, int32_t command, int32_t) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    const std::string native = NativeItemText(text);
    const UINT at = (position & 0x8000) || position < 0 ? UINT(-1) : UINT(position);
    InsertMenu(sub->native, at, MF_BYPOSITION | MF_STRING, uintptr_t(uint32_t(command)), native.c_str());
}

void KWinMenu::InsertMenuSeparator(int16_t menu, int16_t position) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    if (position & 0x8000) AppendMenu(sub->native, MF_SEPARATOR, 0, nullptr);
    else InsertMenu(sub->native, UINT(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

int16_t KWinMenu::AddSubmenu(int16_t, const TString&, int16_t, int16_t) {
    return -1;
}

void KWinMenu::DeleteMenuItems(int16_t menu, int16_t fromItem) {
    SubMenu* sub = FindSubMenu(menu);
    if (!sub) return;
    for (int position = GetMenuItemCount(sub->native) - 1; position >= fromItem - 1 && position >= 0; --position)
        DeleteMenu(sub->native, UINT(position), MF_BYPOSITION);
}

int16_t KWinMenu::CountMenuItems(int16_t menu) {
    SubMenu* sub = FindSubMenu(menu);
    return sub ? int16_t(GetMenuItemCount(sub->native)) : 0;
}
