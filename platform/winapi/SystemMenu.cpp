// platform/winapi/SystemMenu.cpp: the system menu of windows with WS_SYSMENU.
//
// Each window gets its own copy of the standard items on first use; the copy's items are
// enabled for the window's state whenever the menu opens. Its commands go to the window as
// WM_SYSCOMMAND.
#include "platform/winapi/detail/Menu.h"

#include <algorithm>

namespace winapi::wm {
namespace {

struct SystemMenus {
    Vector<std::pair<Window*, HMENU>> list; ///< handles: a menu the program destroyed is seen as gone
};

SystemMenus& TheSystemMenus() {
    static SystemMenus* menus = MallocNew<SystemMenus>();
    return *menus;
}

Menu* FindSystemMenu(Window* w) {
    std::erase_if(TheSystemMenus().list, [](const auto& e) {
        Menu* m = AsMenu(e.second);
        return !m || m->systemOf != e.first; // destroyed by the program (its address may live on)
    });
    for (auto& [window, menu] : TheSystemMenus().list)
        if (window == w) return AsMenu(menu);
    return nullptr;
}

void DropSystemMenu(Window* w) {
    auto& list = TheSystemMenus().list;
    auto it = std::find_if(list.begin(), list.end(), [w](const auto& e) { return e.first == w; });
    if (it == list.end()) return;
    Menu* m = AsMenu(it->second);
    list.erase(it);
    if (!m) return;
    DropMenuItemsOf(nullptr, m); // no menu bar keeps opening it
    m->systemOf = nullptr;
    DestroyMenu(m->Handle());
}

Menu* MakeSystemMenu(Window* w) {
    HMENU h = CreatePopupMenu();
    bool mdiChild = w->IsChild();
    AppendMenu(h, MF_STRING, kScRestore, "&Restore");
    AppendMenu(h, MF_STRING, kScMove, "&Move");
    AppendMenu(h, MF_STRING, kScSize, "&Size");
    AppendMenu(h, MF_STRING, kScMinimize, "Mi&nimize");
    AppendMenu(h, MF_STRING, kScMaximize, "Ma&ximize");
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, kScClose, mdiChild ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (mdiChild) {
        AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        AppendMenu(h, MF_STRING, kScNextWindow, "Nex&t\tCtrl+F6");
    }
    Menu* m = AsMenu(h);
    m->systemOf = w;
    TheSystemMenus().list.push_back({w, h});
    return m;
}

} // namespace

Menu* PreparedSystemMenu(Window* w) {
    if (!w || !(w->style & WS_SYSMENU)) return nullptr;
    Menu* m = FindSystemMenu(w);
    if (!m) m = MakeSystemMenu(w);
    HMENU h = m->Handle();
    bool minimized = (w->style & WS_MINIMIZE) != 0, maximized = (w->style & WS_MAXIMIZE) != 0;
    auto enable = [h](WPARAM command, bool on) {
        EnableMenuItem(h, UINT(command), on ? MF_ENABLED : MF_GRAYED);
    };
    enable(kScRestore, minimized || maximized);
    enable(kScMove, !maximized);
    enable(kScSize, (w->style & WS_THICKFRAME) && !minimized && !maximized);
    enable(kScMinimize, (w->style & WS_MINIMIZEBOX) && !minimized);
    enable(kScMaximize, (w->style & WS_MAXIMIZEBOX) && !maximized);
    enable(kScClose, !(w->cls && (w->cls->style & CS_NOCLOSE)));
    return m;
}

void ForgetMenus(Window* w) {
    if (!w) return;
    DropMenuItemsOf(w, nullptr);
    DropSystemMenu(w);
    SetBarHighlight(w, -1);
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" HMENU GetSystemMenu(HWND window, BOOL revert) {
    Window* w = AsWindow(window);
    if (!w || !(w->style & WS_SYSMENU)) return nullptr;
    if (revert) {
        DropSystemMenu(w);
        return nullptr;
    }
    Menu* m = FindSystemMenu(w);
    return (m ? m : MakeSystemMenu(w))->Handle();
}
