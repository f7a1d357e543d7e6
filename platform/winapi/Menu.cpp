// platform/winapi/Menu.cpp: menus, the menu bar and the menu loop.
//
// FIXME: menus are not built yet; these answer as for a window without a menu so that the
// non-client code can lay out and paint frames.
#include "platform/winapi/detail/Menu.h"

namespace winapi::wm {

int MenuBarHeight(Window* w, int) {
    return (w && w->menu && !w->IsChild()) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void PaintMenuBar(Window*, HDC, const Box&) {}

void TrackMenuBar(Window*, WPARAM, LPARAM) {}

bool HandleMenuKey(Window*, UINT, WPARAM, LPARAM) { return false; }

void AddMaximizedChildItems(Window*, Window*) {}

void RemoveMaximizedChildItems(Window*, Window*) {}

void ForgetMenus(Window*) {}

} // namespace winapi::wm
