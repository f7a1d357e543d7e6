// platform/winapi/ComboBox.cpp: the combo box ("COMBOBOX").
//
// The window is the selection field (with an "EDIT" child for CBS_DROPDOWN) and the drop
// button; the height it is given at creation or by a resize is its dropped height, the list
// taking what the field leaves. The dropped list is a top-most popup list box on the screen
// below the field, or above it when below it would reach past the screen's bottom; while it is
// open the combo box holds the capture and takes the keys. The items live in the list.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/ListBox.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace winapi::cb {
namespace {

// Joins a selection field, a drop button and a separate popup list into one control, with a Combo
// record for each window. ComboProc passes item messages on to the list, lets mouse and keys move
// the list's current item, and reports to the parent with CBN codes. DropDown shows the list and
// takes the capture; CloseUp undoes both, reached through ChooseFromList to keep a choice or
// CancelList to go back to the old one. The selection is held in the list's record alone, so the
// field is redrawn from there after a change.
constexpr const char* kComboClass = "ComboBox";
constexpr int kComboEditId = 1001;
constexpr DWORD kComboEditStyle = 0x0080; ///< the edit control's ES_AUTOHSCROLL
constexpr UINT kEditLimitText = 0x00C5;   ///< EM_LIMITTEXT
constexpr WORD kEditSetFocus = 0x0100;    ///< EN_SETFOCUS
constexpr WORD kEditKillFocus = 0x0200;   ///< EN_KILLFOCUS
constexpr int kComboEdge = 3;             ///< the sunken edge and the field's margin
constexpr int kPastScreenAllowance = 3;   ///< how far a list below may reach past the screen
constexpr int kListTextRoom = 12;         ///< the list's border and the room around an item's text

// Made in WM_NCCREATE and freed in WM_NCDESTROY. The window's extra bytes hold the pointer to it,
// and the list and edit handles are filled in by WM_CREATE.
struct Combo {
    HWND window = nullptr;
    HWND parent = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    DWORD style = 0;
    UINT id = 0;
    int droppedHeight = 0; ///< the field with the list below it
    int droppedWidth = 0;  ///< the least width of the list (CB_SETDROPPEDWIDTH); 0 none
    int fieldItemHeight = 0;
    HFONT font = nullptr;
    bool extendedUI = false;
    bool dropped = false;
    bool focused = false;
    bool tracking = false; ///< a press in the open list or on the field is held
    bool resizing = false; ///< the combo box sets its own height
    bool buttonDown = false;
    // The list's current item when it was opened, which CancelList puts back; -1 when nothing was
    // selected.
    int selectionAtDrop = -1;
};

Combo* ComboOf(HWND window) {
    return reinterpret_cast<Combo*>(GetWindowLongPtr(window, 0));
}
bool IsDropDownList(const Combo& c) {
    // The two low bits hold the kind as a number, not as flags: CBS_DROPDOWNLIST is 3 and
    // CBS_DROPDOWN is 2. The whole value has to be compared, since a test for one bit would match
    // both.
    return (c.style & 3) == CBS_DROPDOWNLIST;
}
bool IsOwnerDrawnCombo(const Combo& c) {
    return (c.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}
int FieldHeight(const Combo& c) {
    // An item height of 13 gives a window 19 pixels high, with the edge above and below.
    return c.fieldItemHeight + 2 * kComboEdge;
}
lb::ListBox* ListRecord(const Combo& c) {
    return lb::ListOf(c.list);
}
// Answers -1 both for no selection and for a list that has no record.
int Current(const Combo& c) {
    lb::ListBox* l = ListRecord(c);
    return l ? l->current : -1;
}

void NotifyParent(Combo& c, WORD code) {
    // Packs the id into the low word and the code into the high word, the layout of WM_COMMAND
    // from a control.
    if (c.parent)
        SendMessage(c.parent, WM_COMMAND, WPARAM(MAKELPARAM(int(c.id), int(code))),
                    reinterpret_cast<LPARAM>(c.window));
}

int FontHeightOf(HFONT font) {
    // Measures on the screen's DC, so it works before the combo box has anything to draw on. The
    // old font goes back in before the DC is released.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return int(tm.tmHeight);
}

// The window keeps the field's height; its width is as given.
void FitToField(Combo& c) {
    RECT r{};
    GetWindowRect(c.window, &r);
    // Tells WM_WINDOWPOSCHANGING that this size is the field's own. Without the flag the handler
    // would store the field's height as the dropped height, and the list would be left with no
    // room.
    c.resizing = true;
    SetWindowPos(c.window, nullptr, 0, 0, r.right - r.left, FieldHeight(c),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    c.resizing = false;
}

RECT ButtonRect(const Combo& c) {
    RECT r{};
    GetClientRect(c.window, &r);
    int bw = GetSystemMetrics(SM_CXVSCROLL);
    // In a client area 100 wide with a scroll bar width of 16 the button runs from 82 to 98. In a
    // very narrow window its left edge stops at 2.
    return {std::max<LONG>(r.right - 2 - bw, 2), 2, r.right - 2, r.bottom - 2};
}

RECT FieldRect(const Combo& c) {
    RECT r{};
    GetClientRect(c.window, &r);
    RECT b = ButtonRect(c);
    // Ends one pixel short of the button. The lower bounds keep the box from turning inside out
    // when the window is smaller than the margins.
    return {kComboEdge, kComboEdge, std::max(b.left - 1, LONG(kComboEdge)),
            std::max(r.bottom - kComboEdge, LONG(kComboEdge))};
}

void PlaceEdit(Combo& c) {
    if (!c.edit) return;
    RECT f = FieldRect(c);
    MoveWindow(c.edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
}

String ItemText(const Combo& c, int index) {
    lb::ListBox* l = ListRecord(c);
    // Index -1, the answer for no selection, gives an empty text, which also clears the edit field
    // in ShowSelectionInEdit.
    if (!l || index < 0 || size_t(index) >= l->items.size()) return String();
    return l->items[size_t(index)].text;
}

void ShowSelectionInEdit(Combo& c) {
    if (c.edit) SetWindowText(c.edit, ItemText(c, Current(c)).c_str());
}

// Drawing ---------------------------------------------------------------------------------------

void ComboFill(HDC dc, LONG l, LONG t, LONG r, LONG b, int colour) {
    RECT box{l, t, r, b};
    // Empty and inverted boxes are skipped, so callers may pass edges that cross in a tiny window.
    if (r > l && b > t) FillRect(dc, &box, GetSysColorBrush(colour));
}
void ComboRing(HDC dc, const RECT& b, int topLeft, int bottomRight) {
    // The top and left strokes stop one pixel short, which leaves the top-right and bottom-left
    // corners to the second colour.
    ComboFill(dc, b.left, b.top, b.right - 1, b.top + 1, topLeft);
    ComboFill(dc, b.left, b.top, b.left + 1, b.bottom - 1, topLeft);
    ComboFill(dc, b.left, b.bottom - 1, b.right, b.bottom, bottomRight);
    ComboFill(dc, b.right - 1, b.top, b.right, b.bottom, bottomRight);
}

void DrawDropButton(const Combo& c, HDC dc) {
    RECT b = ButtonRect(c);
    ComboFill(dc, b.left, b.top, b.right, b.bottom, COLOR_BTNFACE);
    // A pressed button gets one flat ring instead of the raised double one, and its arrow moves a
    // pixel right and down.
    if (c.buttonDown) {
        ComboRing(dc, b, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
        ComboRing(dc, b, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        ComboRing(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT,
                  COLOR_BTNSHADOW);
    }
    // The down arrow: rows of 7, 5, 3 and 1 pixels.
    int d = c.buttonDown ? 1 : 0;
    int cx = (b.left + b.right) / 2 + d, cy = (b.top + b.bottom) / 2 - 2 + d;
    int colour = IsWindowEnabled(c.window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    // Row 0 covers `cx - 3` up to `cx + 4`, 7 pixels; each row loses one at both ends, so row 3 is
    // the single pixel at `cx`.
    for (int row = 0; row < 4; ++row)
        ComboFill(dc, cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1, colour);
}

void DrawField(Combo& c, HDC dc) {
    RECT f = FieldRect(c);
    bool enabled = IsWindowEnabled(c.window) != FALSE;
    // Asks the parent for the background brush, as standard controls do. The parent may also set
    // the text colour on the DC while it answers, so that colour is read only after this call.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessage(c.parent, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(c.window)));
    if (!brush) brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    COLORREF text = GetTextColor(dc);
    RECT client{};
    GetClientRect(c.window, &client);
    // Covers the margin round the text as well as the field itself, because WM_ERASEBKGND paints
    // nothing.
    RECT inner{2, 2, ButtonRect(c).left, client.bottom - 2};
    FillRect(dc, &inner, brush);
    if (c.edit) return; // the edit control shows the text
    int current = Current(c);
    // Only a closed drop-down list with the focus shows the highlight in its field. While the list
    // is open the highlighted item there takes that part.
    bool highlighted = c.focused && !c.dropped && IsDropDownList(c);
    if (IsOwnerDrawnCombo(c)) {
        lb::ListBox* l = ListRecord(c);
        // With nothing selected the owner still gets the message, with item data 0 and an item id
        // of -1 cast to UINT, so it must be ready for that id.
        uintptr_t data = l && current >= 0 ? l->items[size_t(current)].data : 0;
        UINT state =
            ODS_COMBOBOXEDIT | (highlighted ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, c.id, UINT(current), ODA_DRAWENTIRE, state, c.window, dc, f, data};
        SendMessage(c.parent, WM_DRAWITEM, c.id, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (highlighted) FillRect(dc, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : enabled   ? text
                                 : GetSysColor(COLOR_GRAYTEXT));
    // With no selection this is empty, and only the background and a possible highlight remain.
    String s = ItemText(c, current);
    ExtTextOut(dc, f.left + 1, f.top, ETO_CLIPPED, &f, s.c_str(), UINT(s.size()), nullptr);
    if (highlighted) DrawFocusRect(dc, &f);
}

void PaintCombo(Combo& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(c.window, &ps);
    RECT client{};
    GetClientRect(c.window, &client);
    HGDIOBJ oldFont = SelectObject(dc, c.font ? c.font : GetStockObject(DEFAULT_GUI_FONT));
    ComboRing(dc, client, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ComboRing(dc, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, COLOR_3DDKSHADOW,
              COLOR_3DLIGHT);
    DrawField(c, dc);
    DrawDropButton(c, dc);
    SelectObject(dc, oldFont);
    EndPaint(c.window, &ps);
}

void RepaintCombo(Combo& c) {
    InvalidateRect(c.window, nullptr, FALSE);
}

// Dropping and closing --------------------------------------------------------------------------

// The width the widest item's text needs in the list, with the text's inset, the list's border
// and, when the list may scroll, its scroll bar. 0 for items the owner draws without strings.
int ItemsWidth(const Combo& c) {
    lb::ListBox* l = ListRecord(c);
    if (!l || l->items.empty() || (IsOwnerDrawnCombo(c) && !(c.style & CBS_HASSTRINGS))) return 0;
    HDC dc = GetDC(c.list);
    HGDIOBJ old = SelectObject(dc, c.font ? c.font : GetStockObject(DEFAULT_GUI_FONT));
    LONG widest = 0;
    for (const lb::ListItem& item : l->items) {
        SIZE size{};
        GetTextExtentPoint32(dc, item.text.c_str(), int(item.text.size()), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(c.list, dc);
    const int scrollBar = (c.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // A widest text of 100 pixels and a scroll bar of 16 give 100 + 12 + 16 = 128.
    return int(widest) + kListTextRoom + scrollBar;
}

// The list's place on the screen: below the field, above it when below would reach past the
// screen's bottom by more than the allowance. It is as wide as the field, the width asked for
// (CB_SETDROPPEDWIDTH) and the widest item, whichever is widest (a list never cuts an item's
// text), moved left as far as needed to stay on the screen.
RECT ListPlace(const Combo& c) {
    RECT field{};
    GetWindowRect(c.window, &field);
    // A dropped height of 120 over a field of 19 leaves 101 for the list. A dropped height less
    // than the field's leaves 0, not a negative height.
    int height = std::max(c.droppedHeight - int(field.bottom - field.top), 0);
    const int width = std::max({int(field.right - field.left), c.droppedWidth, ItemsWidth(c)});
    RECT r{field.left, field.bottom, field.left + width, field.bottom + height};
    // On a screen 600 high, a field from 560 to 579 with a list of 101 would end at 680, beyond
    // 603, so the list goes above and covers 459 to 560.
    if (r.bottom > GetSystemMetrics(SM_CYSCREEN) + kPastScreenAllowance) {
        r.top = field.top - height;
        r.bottom = field.top;
    }
    const int pastRight = int(r.right) - GetSystemMetrics(SM_CXSCREEN);
    if (pastRight > 0) {
        // A list from 700 to 900 on a screen 800 wide moves left by 100. The shift is at most the
        // left edge's own distance, so a list wider than the screen starts at 0 and runs off the
        // right side.
        const int shift = std::min(pastRight, int(r.left));
        r.left -= shift;
        r.right -= shift;
    }
    return r;
}

void DropDown(Combo& c) {
    if (c.dropped || !c.list) return;
    // Sent before the list is measured: the parent may fill the list in answer, and the place,
    // width and remembered selection below then take the new items into account.
    NotifyParent(c, CBN_DROPDOWN);
    if (!IsWindow(c.window) || c.dropped) return;
    RECT r = ListPlace(c);
    c.selectionAtDrop = Current(c);
    // Shows the list above other windows without activating it, so the focus, and with it the
    // keys, stays with the combo box.
    SetWindowPos(c.list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (lb::ListBox* l = ListRecord(c)) {
        SendMessage(c.list, LB_SETTOPINDEX, 0, 0); // scrolled afresh for the list's full height
        lb::SelectOnly(*l, l->current);
        // Brings the selected item back into view after the scroll to the top.
        if (l->current >= 0) lb::ShowItem(*l, l->current);
    }
    UpdateWindow(c.list);
    c.dropped = true;
    c.buttonDown = true;
    // With the capture held, presses over the list, the field or elsewhere all arrive at this
    // window; OnButtonDown sorts them by screen position.
    SetCapture(c.window);
    RepaintCombo(c);
}

void CloseUp(Combo& c) {
    if (!c.dropped) return;
    // Cleared before the capture is released. ReleaseCapture causes WM_CAPTURECHANGED, which would
    // otherwise take the list for still open and cancel a choice just made.
    c.dropped = false;
    c.tracking = false;
    c.buttonDown = false;
    ShowWindow(c.list, SW_HIDE);
    // Leaves the capture alone when another window has taken it meanwhile.
    if (GetCapture() == c.window) ReleaseCapture();
    RepaintCombo(c);
    NotifyParent(c, CBN_CLOSEUP);
}

// A choice in the open list: the selection, then the list closes.
void ChooseFromList(Combo& c, int index) {
    lb::ListBox* l = ListRecord(c);
    if (!l) return;
    // An index outside the list, such as -1 from F4 with nothing selected, leaves the selection as
    // it is; the notifications and the closing still follow.
    if (index >= 0 && size_t(index) < l->items.size()) lb::SelectOnly(*l, index);
    ShowSelectionInEdit(c);
    RepaintCombo(c);
    // The list and the edit field already hold the choice when the parent hears of it, so a
    // handler that asks for the selection gets the new one. CBN_SELCHANGE goes out even if the
    // same item was chosen again.
    NotifyParent(c, CBN_SELCHANGE);
    NotifyParent(c, CBN_SELENDOK);
    CloseUp(c);
}

void CancelList(Combo& c) {
    if (!c.dropped) return;
    if (lb::ListBox* l = ListRecord(c)) {
        // Moving over items in the open list has already changed its current item, so the old one
        // has to be set again. This happens before the parent is told, and without CBN_SELCHANGE.
        if (l->current != c.selectionAtDrop) lb::SelectOnly(*l, c.selectionAtDrop);
    }
    NotifyParent(c, CBN_SELENDCANCEL);
    CloseUp(c);
}

// Selection without the list open (keys): the selection moves and the parent hears of it.
void MoveSelection(Combo& c, int index) {
    lb::ListBox* l = ListRecord(c);
    if (!l || l->items.empty()) return;
    // Out-of-range targets go to the first or last item. A move that ends on the current item
    // returns below without a notification.
    index = std::max(0, std::min(index, int(l->items.size()) - 1));
    if (index == l->current) return;
    lb::SelectOnly(*l, index);
    ShowSelectionInEdit(c);
    RepaintCombo(c);
    NotifyParent(c, CBN_SELCHANGE);
}

// Mouse and keys ----------------------------------------------------------------------------------

POINT ToScreen(const Combo& c, LPARAM lParam) {
    // The list is a window of its own, so positions in this window's client area are compared with
    // it in screen coordinates.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(c.window, &p);
    return p;
}

bool InWindow(HWND window, POINT screen) {
    RECT r{};
    GetWindowRect(window, &r);
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

// The list item under a screen point; -1 when none.
int ListItemAt(const Combo& c, POINT screen) {
    lb::ListBox* l = ListRecord(c);
    if (!l) return -1;
    POINT p = screen;
    ScreenToClient(c.list, &p);
    return lb::ItemAtPoint(*l, p);
}

void OnButtonDown(Combo& c, LPARAM lParam) {
    POINT p = ToScreen(c, lParam);
    if (c.dropped) {
        // A press in the list only marks the item. The choice is made on release, so the user can
        // still drag to another item.
        if (InWindow(c.list, p)) {
            c.tracking = true;
            int i = ListItemAt(c, p);
            if (lb::ListBox* l = ListRecord(c); l && i >= 0) lb::SelectOnly(*l, i);
        } else {
            CancelList(c); // on the field or anywhere else
        }
        return;
    }
    if (!InWindow(c.window, p)) return;
    // The edit child takes the focus where there is one. Focus that is already in either window is
    // left there, which spares the parent needless focus notifications.
    if (GetFocus() != c.window && !(c.edit && GetFocus() == c.edit)) SetFocus(c.edit ? c.edit : c.window);
    RECT b = ButtonRect(c);
    POINT local{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    bool onButton = local.x >= b.left && local.x < b.right && local.y >= b.top && local.y < b.bottom;
    // A drop-down list opens from a click anywhere on it, a combo box with an edit field only from
    // its button.
    if (IsDropDownList(c) || onButton) {
        DropDown(c);
        // Copies the outcome, since DropDown can return without opening. The press that opened the
        // list may then be dragged into it and released on an item.
        c.tracking = c.dropped;
    }
}

void OnMouseMove(Combo& c, LPARAM lParam) {
    if (!c.dropped) return;
    POINT p = ToScreen(c, lParam);
    lb::ListBox* l = ListRecord(c);
    if (!l) return;
    // Over the list the selection follows the pointer whether or not a button is held.
    if (InWindow(c.list, p)) {
        int i = ListItemAt(c, p);
        if (i >= 0 && i != l->current) lb::SelectOnly(*l, i);
    } else if (c.tracking) {
        RECT r{};
        GetWindowRect(c.list, &r);
        // A held press above or below the list, within its left and right edges, moves the
        // selection by one item for each mouse message. Over the field itself nothing moves.
        if (p.x >= r.left && p.x < r.right && !InWindow(c.window, p)) {
            if (p.y < r.top && l->current > 0) lb::SelectOnly(*l, l->current - 1);
            if (p.y >= r.bottom && l->current + 1 < int(l->items.size())) lb::SelectOnly(*l, l->current + 1);
        }
    }
}

void OnButtonUp(Combo& c, LPARAM lParam) {
    // Only a release that ends a tracked press counts.
    if (!c.dropped || !c.tracking) return;
    c.tracking = false;
    POINT p = ToScreen(c, lParam);
    if (!InWindow(c.list, p)) return; // released on the field: the list stays open
    int i = ListItemAt(c, p);
    // Released in the list but on no item: the list stays open.
    if (i >= 0) ChooseFromList(c, i);
}

bool OnKeyDown(Combo& c, WPARAM key, bool alt) {
    lb::ListBox* l = ListRecord(c);
    if (!l) return false;
    int count = int(l->items.size());
    int page = 8;
    // F4 and Alt with an arrow work as a switch: they open a closed list, and close an open one by
    // accepting its current item.
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (c.dropped) {
            ChooseFromList(c, l->current);
        } else {
            DropDown(c);
        }
        return true;
    }
    if (alt) return false;
    // In the extended interface a plain Down opens the list instead of moving the selection.
    if (!c.dropped && c.extendedUI && key == VK_DOWN) {
        DropDown(c);
        return true;
    }
    // Return and Escape are taken only while the list is open. Otherwise they come out of the
    // switch below as not handled and go on to DefWindowProc.
    if (c.dropped && key == VK_RETURN) {
        ChooseFromList(c, l->current);
        return true;
    }
    if (c.dropped && key == VK_ESCAPE) {
        CancelList(c);
        return true;
    }
    // The target may lie outside the list until it is clamped below. In a list of 10, Page Down
    // from 3 gives 11 and ends at 9; with no selection, Down gives 0 and Up gives -2, which ends
    // at 0.
    int cur = l->current, target;
    switch (key) {
    case VK_UP:
        target = cur - 1;
        break;
    case VK_DOWN:
        target = cur + 1;
        break;
    case VK_PRIOR:
        target = cur - page;
        break;
    case VK_NEXT:
        target = cur + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    default:
        return false;
    }
    // The key counts as handled, but there is nothing to select, and the clamp needs a last index
    // of at least 0.
    if (count == 0) return true;
    target = std::max(0, std::min(target, count - 1));
    // In the open list only the highlight moves; the parent and the edit field learn of it when
    // the item is chosen. With the list closed each move is final and is reported at once.
    if (c.dropped) {
        lb::SelectOnly(*l, target);
    } else {
        MoveSelection(c, target);
    }
    return true;
}

// Type-ahead in a drop-down list: the list picks the item, the combo box reports it.
void OnComboChar(Combo& c, WPARAM wParam) {
    lb::ListBox* l = ListRecord(c);
    if (!l || !IsDropDownList(c)) return;
    int before = l->current;
    SendMessage(c.list, WM_CHAR, wParam, 0);
    if (!c.dropped && l->current != before) {
        int now = l->current;
        // The list has already moved its own selection. MoveSelection returns early when the
        // target is current, so the old index is put back first; otherwise the field would not be
        // redrawn and no CBN_SELCHANGE sent.
        l->current = before;
        MoveSelection(c, now);
    }
}

LRESULT SetCurrent(Combo& c, WPARAM index) {
    // A selection set by the program updates the field but sends no CBN_SELCHANGE from here. The
    // list's own answer, including its error value, is passed on.
    LRESULT r = SendMessage(c.list, LB_SETCURSEL, index, 0);
    ShowSelectionInEdit(c);
    RepaintCombo(c);
    return r;
}

LRESULT GetComboText(Combo& c, WPARAM size, LPARAM buffer, bool lengthOnly) {
    // With an edit child the text is whatever the user typed, which need not match an item.
    if (c.edit) return SendMessage(c.edit, lengthOnly ? WM_GETTEXTLENGTH : WM_GETTEXT, size, buffer);
    String s = ItemText(c, Current(c));
    if (lengthOnly) return LRESULT(s.size());
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    // `size` includes the terminator: "Hello" into a buffer of 4 copies "Hel" and answers 3.
    size_t n = std::min(s.size(), size_t(size) - 1);
    std::memcpy(out, s.data(), n);
    out[n] = 0;
    return LRESULT(n);
}

LRESULT ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo* c = ComboOf(window);
    // Creates the record that the other messages rely on. Messages that arrive before this one or
    // after WM_NCDESTROY find a null pointer and get the default handling.
    if (message == WM_NCCREATE) {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        c = MallocNew<Combo>();
        c->window = window;
        c->style = DWORD(cs->style);
        c->parent = cs->hwndParent;
        c->id = UINT(reinterpret_cast<uintptr_t>(cs->hMenu));
        c->droppedHeight = cs->cy;
        c->fieldItemHeight = FontHeightOf(nullptr);
        SetWindowLongPtr(window, 0, reinterpret_cast<intptr_t>(c));
        // The scroll bar belongs to the list, not to the field.
        SetWindowLongPtr(window, GWL_STYLE, intptr_t(cs->style & ~LONG(WS_VSCROLL | WS_HSCROLL)));
        if (IsOwnerDrawnCombo(*c)) {
            // Item id -1 asks the owner for the height of the selection field; WM_CREATE asks
            // again with id 0 for the list's items. The font's height is offered as the default,
            // and stands if the owner doesn't answer.
            MEASUREITEMSTRUCT mis{ODT_COMBOBOX, c->id, UINT(-1), 0, UINT(c->fieldItemHeight), 0};
            SendMessage(c->parent, WM_MEASUREITEM, c->id, reinterpret_cast<LPARAM>(&mis));
            c->fieldItemHeight = int(mis.itemHeight);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    if (!c) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        // The owner-draw bits have the same values in combo box and list box styles and pass
        // through unchanged. Sorting and string storage have different values and are translated.
        DWORD listStyle = (c->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) |
                          ((c->style & CBS_SORT) ? LBS_SORT : 0) |
                          ((c->style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) | (c->style & WS_VSCROLL);
        c->list = lb::CreateDroppedList(window, listStyle);
        // Answering -1 makes the window's creation fail, since nothing here works without the
        // list.
        if (!c->list) return -1;
        if (lb::ListBox* l = ListRecord(*c); l && (c->style & CBS_OWNERDRAWFIXED)) {
            MEASUREITEMSTRUCT mis{ODT_COMBOBOX, c->id, 0, 0, UINT(l->itemHeight), 0};
            SendMessage(c->parent, WM_MEASUREITEM, c->id, reinterpret_cast<LPARAM>(&mis));
            l->itemHeight = int(mis.itemHeight);
        }
        if ((c->style & 3) == CBS_DROPDOWN)
            c->edit =
                CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | kComboEditStyle, 0, 0, 10, 10, window,
                               reinterpret_cast<HMENU>(uintptr_t(kComboEditId)), nullptr, nullptr);
        // First the window shrinks to the field, then the edit child, created with a placeholder
        // size of 10 by 10, is laid into it.
        FitToField(*c);
        PlaceEdit(*c);
        return 0;
    }
    case WM_NCDESTROY: {
        // The handle is copied out because the record is freed before the list is destroyed.
        // Clearing the window's pointer first means that messages sent during the rest of the
        // teardown don't reach the freed record.
        HWND list = c->list;
        SetWindowLongPtr(window, 0, 0);
        MallocDelete(c);
        if (list && IsWindow(list)) DestroyWindow(list);
        return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGING: {
        WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // A resize from outside, say to 120, sets the dropped height to 120 and leaves the window
        // at the field's height. FitToField's own resize passes through untouched.
        if (pos && !(pos->flags & SWP_NOSIZE) && !c->resizing) {
            c->droppedHeight = pos->cy; // the height given is the dropped height
            pos->cy = FieldHeight(*c);
        }
        return 0;
    }
    case WM_SIZE:
        PlaceEdit(*c);
        return 0;
    case WM_PAINT:
        PaintCombo(*c);
        return 0;
    // Claims the background as done, because PaintCombo covers the whole client area. Erasing
    // first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        RepaintCombo(*c);
        return 0;
    case WM_SETFONT:
        c->font = reinterpret_cast<HFONT>(wParam);
        SendMessage(c->list, WM_SETFONT, wParam, 0);
        if (c->edit) SendMessage(c->edit, WM_SETFONT, wParam, lParam);
        // An owner-drawn field keeps the height its owner gave in WM_MEASUREITEM; others follow
        // the new font.
        if (!IsOwnerDrawnCombo(*c)) {
            c->fieldItemHeight = FontHeightOf(c->font);
            FitToField(*c);
        }
        if (LOWORD(lParam)) RepaintCombo(*c);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c->font);
    case WM_GETDLGCODE:
        // Keeps the dialog manager from using the arrow keys to move between controls and lets
        // typed characters through for the type-ahead.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        // The focus goes on to the edit child. CBN_SETFOCUS is then sent when the child's own
        // focus notification arrives at WM_COMMAND.
        if (c->edit) {
            SetFocus(c->edit);
            return 0;
        }
        c->focused = true;
        RepaintCombo(*c);
        NotifyParent(*c, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Focus that passes to the combo box's own edit child has not left the control.
        if (c->edit && reinterpret_cast<HWND>(wParam) == c->edit) return 0;
        // Cancelling first means the parent gets CBN_SELENDCANCEL and CBN_CLOSEUP before
        // CBN_KILLFOCUS.
        CancelList(*c);
        c->focused = false;
        RepaintCombo(*c);
        NotifyParent(*c, CBN_KILLFOCUS);
        return 0;
    case WM_COMMAND:
        // The edit field's focus is the combo box's.
        if (c->edit && reinterpret_cast<HWND>(lParam) == c->edit) {
            // The flag check avoids a second CBN_SETFOCUS. In the branch below, focus that moved
            // from the child to the combo box window itself isn't reported as lost.
            if (HIWORD(wParam) == kEditSetFocus && !c->focused) {
                c->focused = true;
                NotifyParent(*c, CBN_SETFOCUS);
            } else if (HIWORD(wParam) == kEditKillFocus && GetFocus() != window) {
                CancelList(*c);
                c->focused = false;
                NotifyParent(*c, CBN_KILLFOCUS);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(*c, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(*c, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(*c, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // `lParam` names the window that gains the capture. When another one takes it, clicks
        // outside would no longer arrive here to close the list, so it is cancelled now.
        if (c->dropped && reinterpret_cast<HWND>(lParam) != window) CancelList(*c);
        return 0;
    case WM_KEYDOWN:
        if (OnKeyDown(*c, wParam, false)) return 0;
        break;
    case WM_SYSKEYDOWN:
        if (OnKeyDown(*c, wParam, true)) return 0;
        break;
    case WM_CHAR:
        OnComboChar(*c, wParam);
        return 0;
    case WM_GETTEXT:
        return GetComboText(*c, wParam, lParam, false);
    case WM_GETTEXTLENGTH:
        return GetComboText(*c, 0, 0, true);
    case WM_SETTEXT:
        if (c->edit) return SendMessage(c->edit, WM_SETTEXT, 0, lParam);
        break;

    case CB_ADDSTRING:
        RepaintCombo(*c);
        return SendMessage(c->list, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
        return SendMessage(c->list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        LRESULT r = SendMessage(c->list, LB_DELETESTRING, wParam, lParam);
        // The deleted item may have been the selected one, so the field is drawn again.
        RepaintCombo(*c);
        return r;
    }
    case CB_RESETCONTENT:
        SendMessage(c->list, LB_RESETCONTENT, 0, 0);
        // The child keeps its own copy of the text, which emptying the list doesn't touch.
        if (c->edit) SetWindowText(c->edit, "");
        RepaintCombo(*c);
        return CB_OKAY;
    case CB_GETCOUNT:
        return SendMessage(c->list, LB_GETCOUNT, 0, 0);
    case CB_SETCURSEL:
        return SetCurrent(*c, wParam);
    case CB_GETCURSEL:
        return Current(*c);
    case CB_SELECTSTRING: {
        LRESULT i = SendMessage(c->list, LB_FINDSTRING, wParam, lParam);
        // No match leaves the selection and the field as they were.
        if (i == LB_ERR) return CB_ERR;
        return SetCurrent(*c, WPARAM(i));
    }
    case CB_GETLBTEXT:
        return SendMessage(c->list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return SendMessage(c->list, LB_GETTEXTLEN, wParam, lParam);
    case CB_SETITEMHEIGHT:
        // Index -1 stands for the selection field, whose height must be 1 to 255 and resizes the
        // window at once. Other indexes belong to the list.
        if (intptr_t(wParam) == -1) {
            if (lParam <= 0 || lParam > 255) return CB_ERR;
            c->fieldItemHeight = int(lParam);
            FitToField(*c);
            RepaintCombo(*c);
            return CB_OKAY;
        }
        return SendMessage(c->list, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (intptr_t(wParam) == -1) return c->fieldItemHeight;
        return SendMessage(c->list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETEXTENDEDUI:
        c->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return c->extendedUI ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!out) return CB_ERR;
        GetWindowRect(window, out);
        out->bottom = out->top + c->droppedHeight;
        // The left and right edges come from the list, which may be wider than the field or moved
        // left to stay on the screen.
        const RECT list = ListPlace(*c);
        out->left = list.left;
        out->right = list.right;
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
        // A negative width becomes 0, which leaves the field's width as the least. The answer is
        // the width now in force.
        c->droppedWidth = std::max(int(wParam), 0);
        return SendMessage(window, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_GETDROPPEDWIDTH: {
        RECT field{};
        GetWindowRect(window, &field);
        return std::max(c->droppedWidth, int(field.right - field.left));
    }
    case CB_SHOWDROPDOWN:
        if (wParam) {
            DropDown(*c);
        } else {
            // Closing by message counts as a cancel, so the selection from before the drop
            // returns. With the list already closed this does nothing.
            CancelList(*c);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (c->edit) SendMessage(c->edit, kEditLimitText, wParam, 0);
        return TRUE;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace
} // namespace winapi::cb

namespace winapi::lb {

void RegisterListControlClasses() {
    // The list classes come first, because each combo box creates its list window during its own
    // creation.
    RegisterListClasses();
    // Lets later calls return before the combo box class is registered a second time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    // With this style a quick second click arrives as WM_LBUTTONDBLCLK, which ComboProc treats
    // like a first press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = cb::ComboProc;
    // Room for the one pointer at offset 0 through which ComboOf finds the record.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = cb::kComboClass;
    RegisterSystemClass(wc);
}

} // namespace winapi::lb
