// platform/winapi/ListBox.cpp: the list box ("LISTBOX") and the combo box's dropped list.
//
// Items (text, data, own height), single, multiple and extended selection, sorting,
// owner-drawn items of fixed or variable height, the vertical scroll bar, the mouse with the
// capture, the keyboard and type-ahead. The record lives in the window's extra bytes.
#include "platform/winapi/detail/ListBox.h"
#include "platform/winapi/WindowSystem.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace winapi::lb {
namespace {

// Implements the list box as one window procedure over a heap record, which WM_NCCREATE allocates,
// the window's extra bytes point to and WM_NCDESTROY frees. ListProc finds the record through
// ListOf and hands messages to helpers that change it, adjust the scroll bar and invalidate the
// window; Paint later draws from the top index down. Mouse and keyboard choices meet in
// ChooseItem, which notifies when the selection changed, while selection set by LB_ messages sends
// no notification. Single selection lives in `current`, multiple selection in each item's flag, so
// readers go through IsSelected.
constexpr const char* kListClass = "ListBox";
constexpr const char* kDroppedListClass = "ComboLBox";
constexpr LONG kTypeAheadPause = 1000; ///< ms without a key that start a new type-ahead text

bool IsMultiple(const ListBox& l) {
    return (l.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
bool IsOwnerDrawn(const ListBox& l) {
    return (l.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// An owner-drawn list without LBS_HASSTRINGS keeps the caller's value in `data` and leaves `text`
// empty. Insert, FindString and LB_GETTEXT branch on this, so they must agree.
bool HasStrings(const ListBox& l) {
    return !IsOwnerDrawn(l) || (l.style & LBS_HASSTRINGS);
}
bool ValidIndex(const ListBox& l, WPARAM index) {
    // The signed test comes first because callers pass -1 through the unsigned WPARAM.
    return intptr_t(index) >= 0 && size_t(index) < l.items.size();
}
int Count(const ListBox& l) {
    return int(l.items.size());
}

int ClientHeight(const ListBox& l) {
    RECT r{};
    GetClientRect(l.window, &r);
    return r.bottom - r.top;
}

// Measures on the screen's device context, with the GUI font standing in for a null handle. The
// old font goes back in before the context is released.
int FontHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return int(tm.tmHeight);
}

void Notify(ListBox& l, WORD code) {
    // A dropped list sends nothing from here, and an ordinary one only with LBS_NOTIFY. The
    // message carries the id in the low word and the code in the high word.
    if (l.dropped || !(l.style & LBS_NOTIFY) || !l.notify) return;
    SendMessage(l.notify, WM_COMMAND, WPARAM(MAKELPARAM(int(l.id), int(code))),
                reinterpret_cast<LPARAM>(l.window));
}

// How many items fit from `from` down.
int VisibleFrom(const ListBox& l, int from) {
    int height = ClientHeight(l), y = 0, n = 0;
    for (int i = from; i < Count(l); ++i) {
        y += HeightOf(l, i);
        // A row cut off at the bottom does not count, but the first row does even when taller than
        // the window. A height of 50 with rows of 20 gives 2.
        if (y > height && n > 0) break;
        ++n;
    }
    return n;
}

// The greatest top index that still fills the list.
int MaxTop(const ListBox& l) {
    int height = ClientHeight(l), y = 0;
    for (int i = Count(l) - 1; i >= 0; --i) {
        y += HeightOf(l, i);
        // Adds heights from the last item upwards. With ten rows of 20 in a height of 50, items 9
        // and 8 take 40 and item 7 makes 60, so the answer is 8. The min keeps the last item
        // reachable when it alone is too tall.
        if (y > height) return std::min(i + 1, Count(l) - 1);
    }
    return 0;
}

void UpdateScrollBar(ListBox& l) {
    // Reads the window's present style, not the copy taken at creation. With a range up to Count-1
    // and a page of the visible rows, the thumb stops at the same place as MaxTop: 9 - 2 + 1 = 8
    // for ten rows with two visible.
    if (!(GetWindowLongPtr(l.window, GWL_STYLE) & WS_VSCROLL)) return;
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(Count(l) - 1, 0),
                  UINT(std::max(VisibleFrom(l, l.top), 1)),
                  l.top,
                  0};
    SetScrollInfo(l.window, SB_VERT, &si, TRUE);
}

void Repaint(ListBox& l) {
    InvalidateRect(l.window, nullptr, TRUE);
}

void SetTop(ListBox& l, int top) {
    // Callers may pass any index, such as -1 or Count; the clamp brings it into 0..MaxTop. An
    // unchanged top returns before the repaint.
    top = std::max(0, std::min(top, MaxTop(l)));
    if (top == l.top) return;
    l.top = top;
    UpdateScrollBar(l);
    Repaint(l);
}

void MeasureItem(ListBox& l, int index, uintptr_t data) {
    // The height is filled in beforehand with the list's default, so it stands when there is no
    // owner or the owner leaves it alone.
    MEASUREITEMSTRUCT mis{l.ctlType, l.id, UINT(index), 0, UINT(l.itemHeight), data};
    RECT r{};
    GetClientRect(l.window, &r);
    mis.itemWidth = UINT(std::max<LONG>(r.right - r.left, 0));
    if (l.owner) SendMessage(l.owner, WM_MEASUREITEM, l.id, reinterpret_cast<LPARAM>(&mis));
    l.items[size_t(index)].height = int(mis.itemHeight);
}

// Inserts at `index` (-1: the end; with sorting, by text); answers the index.
LRESULT Insert(ListBox& l, intptr_t index, LPARAM param, bool sorted) {
    // An index equal to the count appends; a greater one is refused before anything changes.
    if (index > Count(l)) return LB_ERR;
    ListItem item;
    if (HasStrings(l)) {
        const char* text = reinterpret_cast<const char*>(param);
        item.text = text ? text : "";
    } else {
        item.data = uintptr_t(param);
    }
    if (index < 0) index = Count(l);
    if (sorted && HasStrings(l)) {
        index = 0;
        // Ignores case and passes equal texts, so a new item lands behind its equals: "pear" added
        // to "apple", "Pear" gets index 2.
        while (index < Count(l) && strcasecmp(l.items[size_t(index)].text.c_str(), item.text.c_str()) <= 0)
            ++index;
    }
    l.items.insert(l.items.begin() + index, item);
    // Items from `index` on have moved down by one, so the stored indexes follow them. The count
    // test leaves caret and anchor at 0 when the very first item arrives; without it they would
    // point past the end.
    if (l.current >= index) ++l.current;
    if (l.caret >= index && Count(l) > 1) ++l.caret;
    if (l.anchor >= index && Count(l) > 1) ++l.anchor;
    // Must follow the insertion, because MeasureItem stores the answer in the item at this index.
    if (l.style & LBS_OWNERDRAWVARIABLE) MeasureItem(l, int(index), uintptr_t(param));
    UpdateScrollBar(l);
    Repaint(l);
    return index;
}

LRESULT Delete(ListBox& l, WPARAM index) {
    if (!ValidIndex(l, index)) return LB_ERR;
    int i = int(index);
    l.items.erase(l.items.begin() + i);
    // Deleting the selected item leaves a single-selection list with none selected; the selection
    // does not pass to a neighbour.
    if (l.current == i) {
        l.current = -1;
    } else if (l.current > i) {
        --l.current;
    }
    // The second test covers deletion of the last item: with three items and the caret on 2,
    // deleting 2 leaves a count of 2 and moves the caret to 1. An emptied list keeps 0.
    if (l.caret > i || l.caret >= Count(l)) l.caret = std::max(l.caret - 1, 0);
    if (l.anchor > i || l.anchor >= Count(l)) l.anchor = std::max(l.anchor - 1, 0);
    l.top = std::max(0, std::min(l.top, MaxTop(l)));
    UpdateScrollBar(l);
    Repaint(l);
    return Count(l);
}

void Reset(ListBox& l) {
    l.items.clear();
    l.top = 0;
    l.caret = 0;
    l.anchor = 0;
    l.current = -1;
    UpdateScrollBar(l);
    Repaint(l);
}

bool IsSelected(const ListBox& l, int i) {
    if (i < 0 || i >= Count(l)) return false;
    return IsMultiple(l) ? l.items[size_t(i)].selected : l.current == i;
}

// Drawing ---------------------------------------------------------------------------------------

void DrawItem(ListBox& l, HDC dc, int i, const RECT& r, UINT action, COLORREF text) {
    bool selected = IsSelected(l, i);
    bool focus = l.focused && l.caret == i && !l.dropped;
    if (IsOwnerDrawn(l)) {
        // The owner draws the whole row, background and focus mark included, so nothing is drawn
        // here after its answer. The window it is told of is `itemWindow`, which for a dropped
        // list is the combo box.
        UINT state = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0);
        DRAWITEMSTRUCT dis{
            l.ctlType, l.id, UINT(i), action, state, l.itemWindow, dc, r, l.items[size_t(i)].data};
        if (l.owner) SendMessage(l.owner, WM_DRAWITEM, l.id, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        const String& s = l.items[size_t(i)].text;
        // The row's rectangle clips the text, so a long string cannot run outside the row.
        ExtTextOut(dc, r.left + 2, r.top, ETO_CLIPPED, &r, s.c_str(), UINT(s.size()), nullptr);
    }
    if (focus) DrawFocusRect(dc, &r);
}

void Paint(ListBox& l) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(l.window, &ps);
    RECT client{};
    GetClientRect(l.window, &client);
    HGDIOBJ oldFont = SelectObject(dc, l.font ? l.font : GetStockObject(DEFAULT_GUI_FONT));
    HBRUSH brush = nullptr;
    // The owner may set the text colour on this context while answering, so the colour is read
    // only after the message. A null brush falls back to the window colour.
    if (l.owner)
        brush = reinterpret_cast<HBRUSH>(SendMessage(
            l.owner, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(l.window)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    COLORREF text = GetTextColor(dc);
    FillRect(dc, &client, brush);
    int y = client.top;
    for (int i = l.top; i < Count(l) && y < client.bottom; ++i) {
        int h = HeightOf(l, i);
        RECT r{client.left, y, client.right, y + h};
        DrawItem(l, dc, i, r, ODA_DRAWENTIRE, text);
        // DrawItem may leave the highlight colour, or one the owner chose, in the context; the
        // next row must start from the list's own.
        SetTextColor(dc, text);
        y += h;
    }
    // An empty multiple-selection list has no row to carry the focus mark, so it goes where the
    // first row would be.
    if (l.focused && !l.dropped && Count(l) == 0 && IsMultiple(l)) {
        RECT r{client.left, client.top, client.right, client.top + l.itemHeight};
        DrawFocusRect(dc, &r);
    }
    SelectObject(dc, oldFont);
    EndPaint(l.window, &ps);
}

// Selection ---------------------------------------------------------------------------------------

void ClearAll(ListBox& l) {
    for (ListItem& item : l.items) item.selected = false;
}

void SetRange(ListBox& l, int a, int b, bool on) {
    if (a > b) std::swap(a, b);
    for (int i = std::max(a, 0); i <= b && i < Count(l); ++i) l.items[size_t(i)].selected = on;
}

// A snapshot to tell whether a change touched the selection.
Vector<bool> Selection(const ListBox& l) {
    Vector<bool> s;
    for (int i = 0; i < Count(l); ++i) s.push_back(IsSelected(l, i));
    return s;
}

// A click or a key on `index` with the modifiers.
void ChooseItem(ListBox& l, int index, bool shift, bool control, bool toggle) {
    // A click below the last item arrives as -1 and changes nothing.
    if (index < 0 || index >= Count(l)) return;
    Vector<bool> before = Selection(l);
    if (l.style & LBS_EXTENDEDSEL) {
        if (shift) {
            if (!control) ClearAll(l);
            // The anchor stays put, so further Shift choices turn about the same item: with anchor
            // 2, choosing 5 selects 2 to 5, then choosing 1 selects 1 to 2. With Ctrl too, other
            // items keep their state and the range takes on the state the anchor was last given.
            SetRange(l, l.anchor, index, control ? l.anchorSelects : true);
        } else if (control) {
            // Without `toggle`, Ctrl moves only the caret and leaves selection and anchor alone.
            if (toggle) {
                l.items[size_t(index)].selected = !l.items[size_t(index)].selected;
                l.anchor = index;
                l.anchorSelects = l.items[size_t(index)].selected;
            }
        } else {
            ClearAll(l);
            l.items[size_t(index)].selected = true;
            l.anchor = index;
            l.anchorSelects = true;
        }
        l.caret = index;
    } else if (l.style & LBS_MULTIPLESEL) {
        // In this mode each choice flips one item and leaves the others, and the modifiers have no
        // effect.
        if (toggle) l.items[size_t(index)].selected = !l.items[size_t(index)].selected;
        l.caret = index;
    } else {
        l.current = index;
        l.caret = index;
    }
    ShowItem(l, index);
    Repaint(l);
    // Sent last, so a handler that queries the list sees the new selection, caret and top.
    // Choosing the already selected item again sends nothing.
    if (Selection(l) != before) Notify(l, LBN_SELCHANGE);
}

// Keyboard --------------------------------------------------------------------------------------

void OnKey(ListBox& l, WPARAM key) {
    if (Count(l) == 0) return;
    // One row less than is visible, so a page step keeps one row in view: five visible rows move
    // by 4. It is at least 1, or the key would do nothing in a very low window.
    int page = std::max(VisibleFrom(l, l.top) - 1, 1);
    int target = l.caret;
    // With nothing selected yet, an arrow selects the caret's item itself.
    int step = !IsMultiple(l) && l.current < 0 ? 0 : 1;
    switch (key) {
    case VK_UP:
        target = l.caret - step;
        break;
    case VK_DOWN:
        target = l.caret + step;
        break;
    case VK_PRIOR:
        target = l.caret - page;
        break;
    case VK_NEXT:
        target = l.caret + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count(l) - 1;
        break;
    case VK_SPACE:
        // Passing Ctrl and toggle makes Space flip the caret's item in an extended list without
        // clearing the others.
        if (IsMultiple(l)) ChooseItem(l, l.caret, false, true, true);
        return;
    default:
        return;
    }
    target = std::max(0, std::min(target, Count(l) - 1));
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // In a plain multiple-selection list, and with Ctrl alone in an extended one, movement keys
    // must not select; Space does that at the caret.
    if (l.style & LBS_MULTIPLESEL || ((l.style & LBS_EXTENDEDSEL) && control && !shift)) {
        l.caret = target; // the caret moves alone
        ShowItem(l, target);
        Repaint(l);
        return;
    }
    ChooseItem(l, target, shift, control, false);
}

// Type-ahead: the typed text so far, restarted after a pause, picks the next item it begins.
void OnChar(ListBox& l, char c) {
    // The cast lets bytes from 0x80 up through as text; as negative chars they would compare below
    // the blank and be dropped.
    if (static_cast<unsigned char>(c) < ' ' || !HasStrings(l) || Count(l) == 0) return;
    LONG now = GetMessageTime();
    if (now - l.typedAt > kTypeAheadPause) l.typed.clear();
    l.typedAt = now;
    l.typed.push_back(c);
    // A first letter searches behind the caret, so typing it again after a pause moves on; longer
    // text starts at the caret, so a match that still fits stays. With "Ant", "Bat", "Bee" and the
    // caret on "Bat", 'b' goes to "Bee" and a quick 'e' stays there.
    int start = l.typed.size() == 1 ? l.caret + 1 : l.caret;
    for (int k = 0; k < Count(l); ++k) {
        int i = (start + k) % Count(l);
        const String& t = l.items[size_t(i)].text;
        if (strncasecmp(t.c_str(), l.typed.c_str(), l.typed.size()) == 0) {
            ChooseItem(l, i, false, false, false);
            return;
        }
    }
}

void OnVScroll(ListBox& l, WPARAM wParam) {
    int page = std::max(VisibleFrom(l, l.top) - 1, 1);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        SetTop(l, l.top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(l, l.top + 1);
        break;
    case SB_PAGEUP:
        SetTop(l, l.top - page);
        break;
    case SB_PAGEDOWN:
        SetTop(l, l.top + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetTop(l, int(HIWORD(wParam)));
        break;
    case SB_TOP:
        SetTop(l, 0);
        break;
    case SB_BOTTOM:
        // One past the last index on purpose; SetTop cuts it down to MaxTop.
        SetTop(l, Count(l));
        break;
    }
}

LRESULT FindString(const ListBox& l, WPARAM start, LPARAM param) {
    if (l.items.empty()) return LB_ERR;
    // The search begins behind `start` and wraps, so `start` itself comes last: among four items,
    // start 2 tries 3, 0, 1, 2. A negative or too large start begins at 0.
    int from = intptr_t(start) < 0 || int(start) >= Count(l) ? 0 : int(start) + 1;
    const char* prefix = reinterpret_cast<const char*>(param);
    for (int k = 0; k < Count(l); ++k) {
        int i = (from + k) % Count(l);
        const ListItem& item = l.items[size_t(i)];
        // Lists without strings compare the whole stored value. A null prefix matches nothing.
        if (HasStrings(l) ? prefix && strncasecmp(item.text.c_str(), prefix, std::strlen(prefix)) == 0
                          : item.data == uintptr_t(param))
            return i;
    }
    return LB_ERR;
}

LRESULT ItemRectMessage(const ListBox& l, WPARAM index, LPARAM param) {
    RECT* out = reinterpret_cast<RECT*>(param);
    // An empty list still answers for index 0, with a row of the default height.
    if (!out || (!ValidIndex(l, index) && !(index == 0 && l.items.empty()))) return LB_ERR;
    RECT client{};
    GetClientRect(l.window, &client);
    int i = int(index), y = client.top;
    if (i >= l.top) {
        for (int k = l.top; k < i; ++k) y += HeightOf(l, k);
    } else {
        // Items scrolled off above get a rectangle over the client area: with top 3 and rows of
        // 20, item 1 starts 40 above the client's top.
        for (int k = i; k < l.top; ++k) y -= HeightOf(l, k);
    }
    *out = {client.left, y, client.right, y + (l.items.empty() ? l.itemHeight : HeightOf(l, i))};
    return LB_OKAY;
}

LRESULT ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBox* l = ListOf(window);
    if (message == WM_NCCREATE) {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        l = MallocNew<ListBox>();
        l->window = window;
        l->style = DWORD(cs->style);
        // Both start as the parent; CreateDroppedList later separates them, as a dropped list
        // draws through one window and notifies another.
        l->owner = l->notify = cs->hwndParent;
        l->itemWindow = window;
        l->id = UINT(reinterpret_cast<uintptr_t>(cs->hMenu));
        l->itemHeight = FontHeight(nullptr);
        // Stored before the owner is asked for a height, so a message the owner sends back to the
        // list already finds the record.
        SetWindowLongPtr(window, 0, reinterpret_cast<intptr_t>(l));
        // Fixed-height lists ask once, here; variable-height lists ask for each item in Insert.
        if (l->style & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT mis{l->ctlType, l->id, 0, 0, UINT(l->itemHeight), 0};
            if (l->owner) SendMessage(l->owner, WM_MEASUREITEM, l->id, reinterpret_cast<LPARAM>(&mis));
            l->itemHeight = int(mis.itemHeight);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    // Messages can come before WM_NCCREATE or after the record is gone; they get the default
    // handling.
    if (!l) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // The slot is cleared before the record is freed, so ListOf answers null from then on and
        // not a dangling pointer.
        SetWindowLongPtr(window, 0, 0);
        MallocDelete(l);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_PAINT:
        Paint(*l);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since Paint fills the whole client area itself.
        return 1;
    case WM_SIZE:
        // A taller window may show more rows than remain below the old top, so the top is brought
        // back into range.
        l->top = std::max(0, std::min(l->top, MaxTop(*l)));
        UpdateScrollBar(*l);
        return 0;
    case WM_SETFONT:
        l->font = reinterpret_cast<HFONT>(wParam);
        // An owner-drawn list keeps the height its owner gave; a new font does not replace it.
        if (!IsOwnerDrawn(*l)) l->itemHeight = FontHeight(l->font);
        UpdateScrollBar(*l);
        if (LOWORD(lParam)) Repaint(*l);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(l->font);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
        // Keeps a click on the dropped list from activating it and taking activation from the
        // window in use.
        if (l->dropped) return MA_NOACTIVATE;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        l->focused = message == WM_SETFOCUS;
        Repaint(*l);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (l->dropped) return 0;
        if (GetFocus() != window) SetFocus(window);
        SetCapture(window);
        l->tracking = true;
        int i = ItemAtPoint(*l, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The second press of a double click would undo the first in a multiple-selection list, so
        // it is skipped when the item is already selected there.
        if (message == WM_LBUTTONDOWN || !IsSelected(*l, i) || !IsMultiple(*l))
            ChooseItem(*l, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
        if (message == WM_LBUTTONDBLCLK && i >= 0) Notify(*l, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (l->tracking && !(l->style & LBS_MULTIPLESEL)) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT client{};
            GetClientRect(window, &client);
            // Dragging past an edge scrolls one row per mouse message and pulls the point back
            // inside, as ItemAtPoint answers -1 for points outside.
            if (p.y < client.top) {
                SetTop(*l, l->top - 1);
                p.y = client.top;
            } else if (p.y >= client.bottom) {
                SetTop(*l, l->top + 1);
                p.y = client.bottom - 1;
            }
            int i = ItemAtPoint(*l, p);
            // An extended list drags as if Shift were held, stretching the range from the anchor
            // set by the press. Comparing with the caret avoids choosing the same row again on
            // every small movement.
            if (i >= 0 && i != l->caret) ChooseItem(*l, i, (l->style & LBS_EXTENDEDSEL) != 0, false, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (l->tracking) {
            l->tracking = false;
            if (GetCapture() == window) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Ends the drag when the capture goes to another window, as the button's release may then
        // never arrive here.
        l->tracking = false;
        return 0;
    case WM_KEYDOWN:
        OnKey(*l, wParam);
        return 0;
    case WM_CHAR:
        OnChar(*l, char(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(*l, wParam);
        return 0;

    case LB_ADDSTRING:
        return Insert(*l, -1, lParam, (l->style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        // An explicit position wins over LBS_SORT, so this message can leave a sorted list out of
        // order.
        return Insert(*l, intptr_t(wParam), lParam, false);
    case LB_DELETESTRING:
        return Delete(*l, wParam);
    case LB_RESETCONTENT:
        Reset(*l);
        return 0;
    case LB_GETCOUNT:
        return Count(*l);
    case LB_GETTEXT: {
        if (!ValidIndex(*l, wParam) || !lParam) return LB_ERR;
        const ListItem& item = l->items[wParam];
        if (!HasStrings(*l)) {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
            return sizeof item.data;
        }
        // Copies the terminator too, so the caller's buffer needs one byte more than LB_GETTEXTLEN
        // reports.
        std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
        return LRESULT(item.text.size());
    }
    case LB_GETTEXTLEN:
        if (!ValidIndex(*l, wParam)) return LB_ERR;
        return HasStrings(*l) ? LRESULT(l->items[wParam].text.size()) : LRESULT(sizeof(uintptr_t));
    case LB_SETCURSEL:
        if (IsMultiple(*l)) return LB_ERR;
        if (!ValidIndex(*l, wParam)) {
            l->current = -1;
            Repaint(*l);
            // Both cases clear the selection; only the answer differs, 0 for the deliberate -1 and
            // LB_ERR for another index out of range.
            return intptr_t(wParam) == -1 ? 0 : LB_ERR;
        }
        SelectOnly(*l, int(wParam));
        return LRESULT(wParam);
    case LB_GETCURSEL:
        if (IsMultiple(*l)) return l->items.empty() ? LB_ERR : l->caret;
        return l->current;
    case LB_SETSEL: {
        if (!IsMultiple(*l)) return LB_ERR;
        int i = int(intptr_t(lParam));
        // An index of -1 applies the state to every item and leaves caret and anchor where they
        // are.
        if (i == -1) {
            SetRange(*l, 0, Count(*l) - 1, wParam != 0);
        } else {
            if (!ValidIndex(*l, WPARAM(lParam))) return LB_ERR;
            l->items[size_t(i)].selected = wParam != 0;
            l->caret = l->anchor = i;
        }
        Repaint(*l);
        return 0;
    }
    case LB_GETSEL:
        if (!ValidIndex(*l, wParam)) return LB_ERR;
        return IsSelected(*l, int(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT: {
        if (!IsMultiple(*l)) return LB_ERR;
        LRESULT n = 0;
        for (const ListItem& item : l->items) n += item.selected ? 1 : 0;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!IsMultiple(*l)) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        LRESULT n = 0;
        // Writes indexes in ascending order and stops at the caller's capacity in wParam; a null
        // buffer gives 0.
        for (int i = 0; i < Count(*l) && n < LRESULT(wParam) && out; ++i)
            if (l->items[size_t(i)].selected) out[n++] = i;
        return n;
    }
    case LB_SETCARETINDEX:
        if (!ValidIndex(*l, wParam)) return LB_ERR;
        l->caret = int(wParam);
        ShowItem(*l, l->caret);
        Repaint(*l);
        return 0;
    case LB_GETCARETINDEX:
        return l->caret;
    case LB_FINDSTRING:
        return FindString(*l, wParam, lParam);
    case LB_SETITEMHEIGHT:
        if (lParam <= 0 || lParam > 255) return LB_ERR;
        // With variable heights the index names the one item to change; otherwise it is ignored
        // and the height holds for the whole list.
        if (l->style & LBS_OWNERDRAWVARIABLE) {
            if (!ValidIndex(*l, wParam)) return LB_ERR;
            l->items[wParam].height = int(lParam);
        } else {
            l->itemHeight = int(lParam);
        }
        UpdateScrollBar(*l);
        Repaint(*l);
        return 0;
    case LB_GETITEMHEIGHT:
        if (l->style & LBS_OWNERDRAWVARIABLE)
            return ValidIndex(*l, wParam) ? HeightOf(*l, int(wParam)) : LB_ERR;
        return l->itemHeight;
    case LB_GETITEMRECT:
        return ItemRectMessage(*l, wParam, lParam);
    case LB_SETTOPINDEX:
        if (!ValidIndex(*l, wParam) && !(wParam == 0 && l->items.empty())) return LB_ERR;
        SetTop(*l, int(wParam));
        return 0;
    case LB_GETTOPINDEX:
        return l->top;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WNDCLASS ListClass(const char* name, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = ListProc;
    // Room for the record's pointer at offset 0, where ListProc stores it and ListOf reads it.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return wc;
}

} // namespace

void RegisterListClasses() {
    // CreateDroppedList calls this for each list, so repeated calls must do nothing.
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS list = ListClass(kListClass, CS_DBLCLKS);
    RegisterSystemClass(list);
    WNDCLASS dropped = ListClass(kDroppedListClass, CS_DBLCLKS | CS_SAVEBITS);
    RegisterSystemClass(dropped);
}

ListBox* ListOf(HWND window) {
    char name[16] = {};
    if (!window || !GetClassName(window, name, sizeof name)) return nullptr;
    // The class is checked before the slot is read, because another class may keep something else
    // at offset 0.
    if (strcasecmp(name, kListClass) != 0 && strcasecmp(name, kDroppedListClass) != 0) return nullptr;
    return reinterpret_cast<ListBox*>(GetWindowLongPtr(window, 0));
}

int HeightOf(const ListBox& l, int index) {
    // An index out of range gets the list's default height instead of reading outside the items.
    if ((l.style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < Count(l))
        return l.items[size_t(index)].height;
    return l.itemHeight;
}

int ItemAtPoint(const ListBox& l, POINT p) {
    RECT client{};
    GetClientRect(l.window, &client);
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) return -1;
    int y = client.top;
    for (int i = l.top; i < Count(l); ++i) {
        int h = HeightOf(l, i);
        if (p.y >= y && p.y < y + h) return i;
        y += h;
    }
    // The point lies in the empty space below the last item.
    return -1;
}

bool ItemRect(const ListBox& l, int index, RECT& out) {
    return ItemRectMessage(l, WPARAM(index), reinterpret_cast<LPARAM>(&out)) == LB_OKAY;
}

void ShowItem(ListBox& l, int index) {
    if (index < 0 || index >= Count(l)) return;
    if (index < l.top) {
        SetTop(l, index);
        return;
    }
    int height = ClientHeight(l), y = 0;
    for (int i = index; i >= l.top; --i) {
        y += HeightOf(l, i);
        if (y > height) {
            // Scrolls down only as far as needed, adding heights upwards from the item. With top
            // 0, rows of 20 and a height of 50, item 4 reaches 60 at row 2, so the top becomes 3.
            // An item taller than the window becomes the top itself.
            SetTop(l, i + 1 > index ? index : i + 1);
            return;
        }
    }
}

void SelectOnly(ListBox& l, int index) {
    if (IsMultiple(l)) {
        ClearAll(l);
        if (index >= 0 && index < Count(l)) l.items[size_t(index)].selected = true;
    }
    // An index out of range clears the selection but leaves the caret and anchor.
    l.current = index >= 0 && index < Count(l) ? index : -1;
    if (l.current >= 0) {
        l.caret = l.anchor = index;
        ShowItem(l, index);
    }
    Repaint(l);
}

HWND CreateDroppedList(HWND combo, DWORD listStyle) {
    RegisterListClasses();
    // Owned by no window: an owner would destroy it while the combo box, moved elsewhere, lives
    // on with a dead handle. The combo box destroys it with itself.
    HWND list = CreateWindowEx(WS_EX_TOPMOST, kDroppedListClass, "", WS_POPUP | WS_BORDER | listStyle, 0, 0,
                               10, 10, nullptr, nullptr, nullptr, nullptr);
    // The list was created without a parent, so the record's owner is still null and is filled in
    // here. Measuring, drawing and colour messages go to the combo box's parent under the combo
    // box's id, while `notify` names the combo box. If creation failed, ListOf answers null and
    // the null handle is returned.
    if (ListBox* l = ListOf(list)) {
        l->dropped = true;
        l->owner = GetParent(combo);
        l->notify = combo;
        l->itemWindow = combo;
        l->ctlType = ODT_COMBOBOX;
        l->id = UINT(GetWindowLongPtr(combo, GWLP_ID));
    }
    return list;
}

} // namespace winapi::lb
