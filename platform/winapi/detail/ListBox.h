// platform/winapi/detail/ListBox.h: the list box's record, shared with the combo box, whose
// dropped list is a list box on the screen.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/MallocAllocator.h"

namespace winapi::lb {

struct ListItem {
    String text;
    uintptr_t data = 0;
    int height = 0; ///< owner-drawn variable heights; 0 takes the list's item height
    bool selected = false;
};

struct ListBox {
    HWND window = nullptr;
    DWORD style = 0;
    HWND owner = nullptr;      ///< gets WM_MEASUREITEM, WM_DRAWITEM and WM_CTLCOLORLISTBOX
    HWND notify = nullptr;     ///< gets the notifications
    HWND itemWindow = nullptr; ///< DRAWITEMSTRUCT::hwndItem
    UINT ctlType = ODT_LISTBOX;
    UINT id = 0;
    Vector<ListItem> items;
    int top = 0;
    int caret = 0;
    int anchor = 0;
    int current = -1; ///< the selection of a single-selection list
    int itemHeight = 0;
    HFONT font = nullptr;
    bool tracking = false;
    bool focused = false;
    bool anchorSelects = true; ///< extended selection: what a Shift range sets
    String typed;              ///< type-ahead
    LONG typedAt = 0;
    bool dropped = false; ///< a combo box's list: selection follows the mouse, no notifications
};

/// Registers the system classes "ListBox", "ComboBox" and the dropped list's class; the
/// window manager calls it before it looks a class up. Once.
void RegisterListControlClasses();
/// The list box's own classes (part of the above).
void RegisterListClasses();
/// The record of a list box window (null for any other window).
ListBox* ListOf(HWND window);
/// The dropped list of a combo box: a hidden top-most popup list box that never takes the
/// focus; its items are measured and drawn by the combo box's parent in the combo box's name.
HWND CreateDroppedList(HWND combo, DWORD listStyle);
/// The item under a point of the list's client area; -1 when none.
int ItemAtPoint(const ListBox& list, POINT client);
/// The item's rectangle in the client area (false when it is not laid out in view).
bool ItemRect(const ListBox& list, int index, RECT& out);
/// Moves the single selection (and the caret) to `index`, scrolling it into view; repaints.
void SelectOnly(ListBox& list, int index);
/// The list's own height of an item.
int HeightOf(const ListBox& list, int index);
/// Scrolls so that `index` is visible.
void ShowItem(ListBox& list, int index);

} // namespace winapi::lb
