// platform/winapi/detail/Menu.h: what the non-client code and DefWindowProc ask of the menus.
//
// The frame, caption and default window procedure (Window.cpp, NonClient.cpp, Mdi.cpp) reach the
// menu bar, the menu loop and the system menu only through these calls; Menu*.cpp answer them.
#pragma once

#include "platform/winapi/detail/Window.h"

namespace winapi::wm {

/// The height in pixels of the window's menu bar laid out across `width` pixels: 0 when the
/// window has no menu (or is a child), a multiple of the menu-bar height when items wrap.
int MenuBarHeight(Window* w, int width);

/// Paints the window's menu bar into `windowDC` (a window DC, origin at the window's top-left)
/// within `bar`, given in window coordinates.
void PaintMenuBar(Window* w, HDC windowDC, const Box& bar);

/// WM_SYSCOMMAND with SC_KEYMENU or SC_MOUSEMENU reaching DefWindowProc: runs the menu loop on
/// the window's menu bar or system menu. `lParam` is the mnemonic character (SC_KEYMENU, 0 for
/// Alt alone) or the screen point (SC_MOUSEMENU) as the message carries it.
void TrackMenuBar(Window* w, WPARAM sysCommand, LPARAM lParam);

/// DefWindowProc hands WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_KEYDOWN and WM_KEYUP here first
/// (Alt alone, F10, mnemonics); true when the menu code consumed the message.
bool HandleMenuKey(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

/// MDI: a child of the frame's MDI client was maximised. Puts the child's system-menu item first
/// in the frame's menu bar and its minimise, restore and close items (bitmap items) last.
void AddMaximizedChildItems(Window* frame, Window* child);
/// Takes those items out again (the child restored or destroyed).
void RemoveMaximizedChildItems(Window* frame, Window* child);

/// The window is being destroyed: forgets its menu bar state and destroys its system menu.
void ForgetMenus(Window* w);

/// For the window manager's reset: destroys every menu left alive, and forgets the bar's
/// highlight and the Alt key that went down alone.
void DestroyAllMenus();
void ResetMenuBar();

// ---------------------------------------------------------------------------------------------
// Shared among the menu files (Menu.cpp, MenuBar.cpp, MenuLoop.cpp, SystemMenu.cpp).

/// System commands and hit codes the menus use (the values of the published interface).
constexpr WPARAM kScSize = 0xF000, kScMove = 0xF010, kScMinimize = 0xF020, kScMaximize = 0xF030,
                 kScNextWindow = 0xF040, kScClose = 0xF060, kScMouseMenu = 0xF090, kScKeyMenu = 0xF100,
                 kScRestore = 0xF120;

/// The menu bar's box in window coordinates: directly above the client area (and its client
/// edge), from the frame's inner left to its inner right, MenuBarHeight high. Empty for a
/// window without a menu bar.
Box MenuBarBox(Window* w);

struct Menu;

struct MenuItem {
    UINT flags = 0;        ///< MF_ type and state bits (never MF_BYPOSITION)
    uintptr_t id = 0;      ///< the command (0 for a separator and a popup item)
    Menu* popup = nullptr; ///< the menu the item opens (MF_POPUP)
    String text;           ///< MF_STRING
    HBITMAP bitmap = nullptr;
    uintptr_t data = 0;       ///< MF_OWNERDRAW: the caller's item data
    Window* target = nullptr; ///< the maximised MDI child whose item this is (WM_SYSCOMMAND to it)
    /// The itemID of WM_MEASUREITEM and WM_DRAWITEM: the command, or for a popup item its
    /// menu's handle (cut to 32 bits), as the real system hands it.
    UINT OwnerDrawId() const { return popup ? UINT(reinterpret_cast<uintptr_t>(popup)) : UINT(id); }
};

constexpr uint32_t kMenuMagic = 0x4D454E55; // 'MENU'

struct Menu {
    uint32_t magic = kMenuMagic;
    bool popupKind = false;     ///< CreatePopupMenu rather than CreateMenu
    Window* systemOf = nullptr; ///< a system menu: the window its commands go to
    Vector<MenuItem> items;

    HMENU Handle() { return reinterpret_cast<HMENU>(this); }
};

/// The live menu of a handle; null otherwise.
Menu* AsMenu(HMENU handle);
/// Asks `owner` to draw the owner-drawn item of `m` in `box` (WM_DRAWITEM with `action`; the
/// item's state bits, ODS_SELECTED when `selected`).
void SendDrawMenuItem(Window* owner, Menu* m, const MenuItem& item, UINT action, bool selected, HDC dc,
                      const Box& box);
/// Destroys a menu and the popups of its items (system menus of live windows are kept).
void FreeMenu(Menu* m);
/// The item named by position (MF_BYPOSITION) or by command (searched into popups): its menu
/// and index; false when none.
bool FindMenuItem(Menu* m, UINT item, UINT flags, Menu*& holder, size_t& index);
/// The item's mnemonic character (the one after a single '&'), lower-cased; 0 when none.
char MenuMnemonic(const MenuItem& item);
/// The item a typed character names: the items whose mnemonic it is, or, when none has it, the
/// items without a mnemonic whose text starts with it (case ignored). Answers the first of them
/// after `after` (-1: from the top, wrapping round), -1 when none; `unique` tells whether it is
/// the only one, which a key then chooses rather than selects.
int FindMenuKey(const Menu* m, char c, int after, bool& unique);

/// Fonts and sizes of the classic look.
HFONT MenuFont();
constexpr int kPopupBorder = 3;     ///< a popup's 3D frame and margin on every side
constexpr int kBarItemPadding = 8;  ///< each side of a menu-bar title's text
constexpr int kBarInset = 1;        ///< the first title's offset from the bar's left and right
constexpr int kBarBitmapWidth = 18; ///< the window manager's bitmap items (caption button wide)
constexpr int kCheckColumn = 18;    ///< the check mark's column left of a popup item's text
constexpr int kArrowColumn = 18;    ///< the sub-menu arrow's column right of it
constexpr int kOwnerDrawCheck = 13; ///< added to an owner-drawn item's measured width

/// One laid-out item of the menu bar, in window coordinates.
struct BarSlot {
    size_t item;
    Box box;
};
/// Lays the window's menu bar out in `bar` (window coordinates); answers the rows used.
int LayOutMenuBar(Window* w, Menu* m, const Box& bar, Vector<BarSlot>* slots);
/// The menu bar item highlighted by the menu loop (set while it tracks the bar).
void SetBarHighlight(Window* w, int item);
/// Repaints the window's menu bar at once.
void RepaintMenuBar(Window* w);

/// The window's system menu (made when missing) with its items enabled for the window's
/// state; null for a window without WS_SYSMENU.
Menu* PreparedSystemMenu(Window* w);
/// How the menu loop starts on a menu bar: the title only highlighted (Alt alone), or its popup
/// open with the first item selected (a key) or none (the mouse).
enum class LoopStart { Highlight, OpenByKey, OpenByMouse };
/// The menu loop on the window's menu bar and system menu: `firstTitle` is the bar item to
/// begin with, -1 for the system menu. Answers the chosen command (0 for none).
uintptr_t RunBarLoop(Window* owner, int firstTitle, LoopStart start);
/// The menu loop on a popup at a screen point (TrackPopupMenu).
uintptr_t RunPopupLoop(Window* owner, Menu* popup, POINT at, UINT flags);
/// Takes out every menu item that refers to the window (a maximised MDI child's) or opens
/// `popup`; either may be null.
void DropMenuItemsOf(Window* w, Menu* popup);
/// Whether a menu loop runs.
bool MenuLoopActive();
/// The loop's popup rectangle of an open menu's item on the screen; false when not open.
bool OpenItemRect(Menu* m, size_t index, Box& out);

} // namespace winapi::wm
