// platform/winapi/MenuLoop.cpp: the menu loop, popup menus on the screen and TrackPopupMenu.
//
// The loop takes every message itself. Each goes first to the WH_MSGFILTER hook (MSGF_MENU),
// which may swallow it. Mouse messages, whatever window they were posted or sent to, count as
// the pointer at their point: a button-down outside the open menus ends the loop and is used
// up, leaving the messages behind it queued. Keys move through the menus. Everything else
// (timers of every window, paints, posted messages) is dispatched as usual. Popups are
// top-most windows of their own class that never take the focus; an invisible window holds
// the mouse capture, so that every mouse message arrives in screen coordinates.
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Menu.h"

#include <algorithm>
#include <cctype>

namespace winapi::wm {
namespace {

// Both the popups and the invisible capture window are created with this class, so PopupProc also
// gets messages for a window that belongs to no Level.
constexpr char kPopupClass[] = "#32768";
constexpr UINT kNcMouseFirst = 0x00A0, kNcMouseLast = 0x00A9; // the non-client forms
constexpr int kSeparatorHeight = 8;
constexpr int kAccelGap = 12;

// One open popup. Loop::levels holds them as a stack: each entry after the first is the submenu of
// the selected item in the entry before it. `boxes` runs parallel to the menu's items, and
// `window` stays null until OpenLevel has created it.
struct Level {
    Menu* menu = nullptr;
    bool system = false;
    HWND window = nullptr;
    Box screen;        ///< the popup on the screen
    Vector<Box> boxes; ///< each item in the popup's coordinates
    int selected = -1;
};

struct Title {
    Menu* popup = nullptr; ///< null for a command on the bar
    int item = -1;         ///< the bar item, -1 for the system menu
    Box screen;
};

// Everything about one run of the loop. It lives on the stack of RunBarLoop or RunPopupLoop, and
// handlers only record their results in it; RunMenuLoop acts on them after the popups are closed.
// The handle is kept beside the owner pointer so that the owner can be checked for life after each
// message sent to it.
struct Loop {
    Window* owner = nullptr;
    HWND ownerHandle = nullptr;
    bool popupMode = false;
    bool byMouse = false; ///< a bar loop that a press on the bar began
    UINT flags = 0;
    Menu* bar = nullptr;
    Vector<Title> titles;
    int title = -1;
    Vector<Level> levels;
    bool done = false;
    bool chosen = false;
    uintptr_t command = 0;
    HWND target = nullptr; ///< where the command goes
    bool systemCommand = false;
    LPARAM commandPoint = 0;
    bool quit = false;
    int quitCode = 0;
};

// Set only while RunMenuLoop is at work, and thereby also the guard against a second loop inside
// the first. Code that has sent a message compares it with its own loop before going on.
Loop* gLoop = nullptr;

bool Inside(const Box& b, POINT p) {
    return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

bool Disabled(const MenuItem& i) {
    return (i.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

void FillSys(HDC dc, const Box& b, int color) {
    RECT r{b.left, b.top, b.right, b.bottom};
    FillRect(dc, &r, GetSysColorBrush(color));
}

// The text before the tab and the part after it.
std::pair<String, String> SplitAtTab(const String& text) {
    // Only the first tab divides the text: "Copy\tCtrl+C" gives the label "Copy" and the
    // accelerator "Ctrl+C". Without a tab everything is label.
    size_t tab = text.find('\t');
    if (tab == String::npos) return {text, String()};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

int ItemTextWidth(HDC dc, const String& text) {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// Popup windows -------------------------------------------------------------------------------

Level* LevelOf(HWND window) {
    if (!gLoop) return nullptr;
    for (Level& l : gLoop->levels)
        if (l.window == window) return &l;
    return nullptr;
}

void DrawCheck(HDC dc, int x, int middle, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // The same stroke is drawn twice, one pixel apart, to make the tick two pixels thick.
    for (int d = 0; d < 2; ++d) {
        MoveToEx(dc, x, middle - 1 + d, nullptr);
        LineTo(dc, x + 2, middle + 1 + d);
        LineTo(dc, x + 7, middle - 4 + d);
    }
    // A GDI object must not be deleted while it is selected, so the old pen goes back in first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawArrow(HDC dc, const Box& b, COLORREF color) {
    int middle = (b.top + b.bottom) / 2;
    POINT points[3] = {{b.right - 8, middle}, {b.right - 12, middle - 4}, {b.right - 12, middle + 4}};
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Paints one item in its present state, for a full paint as well as for a change of selection.
// `action` matters only to owner-drawn items, which are told why they are being drawn.
void DrawPopupItem(Loop& loop, Level& l, size_t index, HDC dc, UINT action) {
    const MenuItem& item = l.menu->items[index];
    const Box& b = l.boxes[index];
    bool selected = l.selected == int(index);
    if (item.flags & MF_OWNERDRAW) {
        SendDrawMenuItem(loop.owner, l.menu, item, action, selected, dc, b);
        return;
    }
    if (item.flags & MF_SEPARATOR) {
        FillSys(dc, b, COLOR_MENU);
        // For a separator from 2 to 10 the middle is 5, so the dark line lies on row 5 and the
        // light one on row 6.
        int middle = (b.top + b.bottom) / 2 - 1;
        FillSys(dc, {b.left + 1, middle, b.right - 1, middle + 1}, COLOR_BTNSHADOW);
        FillSys(dc, {b.left + 1, middle + 1, b.right - 1, middle + 2}, COLOR_BTNHIGHLIGHT);
        return;
    }
    FillSys(dc, b, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    bool grayed = Disabled(item);
    COLORREF text = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (item.flags & MF_CHECKED) DrawCheck(dc, b.left + 5, (b.top + b.bottom) / 2, text);
    if (item.popup) DrawArrow(dc, b, text);
    if (item.flags & MF_BITMAP) {
        BITMAP bm{};
        if (GetObject(item.bitmap, sizeof bm, &bm)) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, item.bitmap);
            BitBlt(dc, b.left + kCheckColumn, b.top + 1, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        // A bitmap item shows no text, though it can still carry a tick and an arrow.
        return;
    }
    // Named copies: older compilers cannot capture structured bindings in the lambda below.
    const auto parts = SplitAtTab(item.text);
    const String& label = parts.first;
    const String& accel = parts.second;
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    RECT r{b.left + kCheckColumn, b.top, b.right - kArrowColumn, b.bottom};
    auto draw = [&](const RECT& at, COLORREF color) {
        SetTextColor(dc, color);
        // DrawText takes a rectangle it may write to, so label and accelerator each start from a
        // fresh copy.
        RECT a = at;
        DrawText(dc, label.c_str(), int(label.size()), &a, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        a = at;
        if (!accel.empty())
            DrawText(dc, accel.c_str(), int(accel.size()), &a, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    };
    // The light copy, one pixel down and to the right, has to come first so that the grey text
    // lies over it. On a highlighted row it is left out.
    if (grayed && !selected)
        draw({r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(r, text);
}

void PaintPopup(Loop& loop, Level& l, HDC dc) {
    Box all{0, 0, l.screen.right - l.screen.left, l.screen.bottom - l.screen.top};
    FillSys(dc, all, COLOR_MENU);
    // The classic raised frame: light and dark outside, highlight and shadow inside.
    auto edge = [&](int inset, int light, int dark) {
        Box b{all.left + inset, all.top + inset, all.right - inset, all.bottom - inset};
        FillSys(dc, {b.left, b.top, b.right, b.top + 1}, light);
        FillSys(dc, {b.left, b.top, b.left + 1, b.bottom}, light);
        FillSys(dc, {b.left, b.bottom - 1, b.right, b.bottom}, dark);
        FillSys(dc, {b.right - 1, b.top, b.right, b.bottom}, dark);
    };
    edge(0, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    edge(1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    // The handle is copied now because `l` may no longer exist once an owner-drawn item has been
    // handled.
    HWND window = l.window;
    // Both sizes are checked, since the menu may have gained or lost items after the boxes were
    // laid out.
    for (size_t i = 0; i < l.menu->items.size() && i < l.boxes.size(); ++i) {
        // Only MF_MENUBARBREAK draws a line between columns; MF_MENUBREAK starts a new column
        // without one.
        if (i > 0 && (l.menu->items[i].flags & MF_MENUBARBREAK)) {
            const Box& b = l.boxes[i];
            FillSys(dc, {b.left - 2, kPopupBorder, b.left - 1, all.bottom - kPopupBorder}, COLOR_BTNSHADOW);
            FillSys(dc, {b.left - 1, kPopupBorder, b.left, all.bottom - kPopupBorder}, COLOR_BTNHIGHLIGHT);
        }
        DrawPopupItem(loop, l, i, dc, ODA_DRAWENTIRE);
        if (gLoop != &loop || LevelOf(window) != &l) return; // the owner's drawing changed the menus
    }
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even when there is no level for the window, as otherwise its
        // update region would stay invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &ps);
        if (Level* l = LevelOf(window)) PaintPopup(*gLoop, *l, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done: PaintPopup fills the whole window itself, and an erase
        // before it would only flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        // A press on a popup must not activate it, so the owner keeps its activation and focus.
        return MA_NOACTIVATE;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterPopupClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    // The flag records success only, so a failed registration is tried again the next time a menu
    // opens.
    registered = RegisterSystemClass(wc) != 0;
}

// Layout --------------------------------------------------------------------------------------

// The items in columns (a new one at MF_MENUBREAK or MF_MENUBARBREAK); answers the popup's size.
SIZE LayOutPopup(Loop& loop, Level& l) {
    // The popup has no window yet, so the text is measured on a screen DC.
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // A font 16 high gives rows of 20, unless the system's menu height less 2 is more.
    int textHeight = std::max<int>(tm.tmHeight + 4, GetSystemMetrics(SM_CYMENU) - 2);
    size_t n = l.menu->items.size();
    Vector<int> widths(n, 0), heights(n, 0), labels(n, 0), accels(n, 0);
    // WM_MEASUREITEM runs the owner's code, so each round first checks that this loop is still the
    // running one.
    for (size_t i = 0; i < n && gLoop == &loop; ++i) {
        const MenuItem& item = l.menu->items[i];
        if (item.flags & MF_SEPARATOR) {
            heights[i] = kSeparatorHeight;
        } else if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.OwnerDrawId(), 0, 0, item.data};
            Send(loop.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            // The owner gives only the width of its own content; room for the tick is added here.
            widths[i] = int(mis.itemWidth) + kOwnerDrawCheck;
            heights[i] = int(mis.itemHeight);
        } else if (item.flags & MF_BITMAP) {
            BITMAP bm{};
            if (GetObject(item.bitmap, sizeof bm, &bm)) {
                widths[i] = kCheckColumn + bm.bmWidth + kArrowColumn;
                heights[i] = bm.bmHeight + 2;
            }
        } else {
            auto [label, accel] = SplitAtTab(item.text);
            // Label and accelerator are measured apart because the widest of each may come from
            // different items.
            labels[i] = ItemTextWidth(dc, label);
            accels[i] = ItemTextWidth(dc, accel);
            heights[i] = textHeight;
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    // Columns: each as wide as its widest item, the accelerators right-aligned in it.
    l.boxes.assign(n, Box{});
    int x = kPopupBorder, width = 0, height = 0;
    size_t first = 0;
    // An empty menu goes through once, so that it still gets the width of the tick and arrow
    // columns; the break further down ends that single round.
    while (first < n || (n == 0 && first == 0)) {
        // Starting the search one past `first` means that a break flag on a column's own first
        // item does not produce an empty column.
        size_t end = first + 1;
        while (end < n && !(l.menu->items[end].flags & (MF_MENUBREAK | MF_MENUBARBREAK))) ++end;
        end = std::min(end, n);
        int maxLabel = 0, maxAccel = 0, column = 0;
        for (size_t i = first; i < end; ++i) {
            maxLabel = std::max(maxLabel, labels[i]);
            maxAccel = std::max(maxAccel, accels[i]);
            column = std::max(column, widths[i]);
        }
        // With labels 20 and 30 wide and accelerators 40 and 38, the text takes 30 + 12 + 40 = 82
        // between the tick and arrow columns. Bitmap and owner-drawn widths already include their
        // extra room and are compared with the whole sum.
        column =
            std::max(column, kCheckColumn + maxLabel + (maxAccel ? kAccelGap + maxAccel : 0) + kArrowColumn);
        int y = kPopupBorder;
        for (size_t i = first; i < end; ++i) {
            // Every item gets the full width of its column, so that the highlight and the mouse
            // cover the entire row.
            l.boxes[i] = {x, y, x + column, y + heights[i]};
            y += heights[i];
        }
        height = std::max(height, y - kPopupBorder);
        x += column;
        width = x - kPopupBorder;
        if (n == 0) break;
        first = end;
    }
    return {width + 2 * kPopupBorder, height + 2 * kPopupBorder};
}

// Opening and closing -------------------------------------------------------------------------

void SendMenuSelect(Loop& loop, Menu* m, int index, bool system) {
    // Losing the selection sends nothing; the message for a closed menu comes from RunMenuLoop.
    if (index < 0) return;
    const MenuItem& item = m->items[size_t(index)];
    UINT flags = (item.flags & 0xFFFF & ~MF_RIGHTJUSTIFY) | MF_HILITE | (system ? MF_SYSMENU : 0);
    // By the rules of WM_MENUSELECT an item with a submenu is named by its position, any other by
    // its command id.
    UINT idOrIndex = item.popup ? UINT(index) : UINT(item.id);
    Send(loop.owner, WM_MENUSELECT, WPARAM(MAKELPARAM(int(idOrIndex), int(flags))),
         reinterpret_cast<LPARAM>(m->Handle()));
}

// Closes from the deepest popup back to `from`, which itself is closed too; 0 closes them all.
void CloseLevelsFrom(Loop& loop, size_t from) {
    while (loop.levels.size() > from) {
        HWND window = loop.levels.back().window;
        // The level leaves the list before its window is destroyed, so that messages sent during
        // the destruction no longer find it through LevelOf.
        loop.levels.pop_back();
        if (window) DestroyWindow(window);
    }
}

void Select(Loop& loop, size_t lv, int index) {
    Level& l = loop.levels[lv];
    int old = l.selected;
    if (old == index) return;
    // Set before the drawing, because DrawPopupItem reads it: the old item then comes out plain
    // and the new one highlighted.
    l.selected = index;
    // These copies outlive `l`, which the owner may cause to disappear while it draws its items.
    HWND window = l.window;
    Menu* menu = l.menu;
    bool system = l.system;
    if (HDC dc = GetDC(window)) {
        if (old >= 0 && size_t(old) < l.boxes.size()) DrawPopupItem(loop, l, size_t(old), dc, ODA_SELECT);
        if (LevelOf(window) == &l && index >= 0) DrawPopupItem(loop, l, size_t(index), dc, ODA_SELECT);
        ReleaseDC(window, dc);
    }
    // Sent only after the drawing, and only if the menu still exists and still has that item. An
    // index of -1 clears the selection in silence.
    if (index >= 0 && AsMenu(menu->Handle()) && size_t(index) < menu->items.size())
        SendMenuSelect(loop, menu, index, system);
}

// Dimmed items can be selected like others; it is Choose and OpenSubmenu that refuse to act on
// them.
bool Selectable(const MenuItem& i) {
    return !(i.flags & MF_SEPARATOR);
}

void SelectNext(Loop& loop, size_t lv, int direction) {
    Level& l = loop.levels[lv];
    int n = int(l.menu->items.size());
    if (n == 0) return;
    int at = l.selected;
    // At most one full round, so a menu made up of separators alone ends the search with its
    // selection unchanged.
    for (int step = 0; step < n; ++step) {
        // With five items, down from 4 gives (4 + 1 + 5) % 5 = 0 and up from 0 gives 4. With
        // nothing selected, down starts at the first item and up at the last.
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (Selectable(l.menu->items[size_t(at)])) {
            Select(loop, lv, at);
            return;
        }
    }
}

// Opens `popup` with its top-left at `at`, or, when `besides` is not empty, beside that box
// (to its right, else its left) at its top.
void OpenLevel(Loop& loop, Menu* popup, int parentIndex, bool system, POINT at, const Box* besides,
               bool selectFirst) {
    HWND owner = loop.ownerHandle;
    // The owner hears of the popup before it is measured, so that items it adds, ticks or dims now
    // are laid out and drawn as changed.
    Send(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->Handle()),
         MAKELPARAM(parentIndex, system ? 1 : 0));
    // The handler may have destroyed the owner or the menu, or ended the loop, so nothing is
    // touched before this check.
    if (gLoop != &loop || loop.done || !IsWindow(owner) || !AsMenu(popup->Handle())) return;
    Level l;
    l.menu = popup;
    l.system = system;
    // Growing the vector can move the levels, so a Level reference held by a caller is no longer
    // valid after this call.
    loop.levels.push_back(l);
    size_t lv = loop.levels.size() - 1;
    SIZE size = LayOutPopup(loop, loop.levels[lv]);
    if (gLoop != &loop || loop.done || !IsWindow(owner) || !AsMenu(popup->Handle())) return;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, y = at.y;
    if (besides) {
        // The popups overlap by their borders, and the submenu's first item ends up level with the
        // item that opened it.
        x = besides->right - kPopupBorder;
        y = besides->top - kPopupBorder;
        // With a border of 3 on a screen 1024 wide, a popup 200 wide beside a parent from 700 to
        // 860 would run from 857 to 1057. It therefore goes to the left, at 700 - 200 + 3 = 503.
        if (x + size.cx > sw) x = besides->left - size.cx + kPopupBorder;
    }
    // Only a drop-down from the bar turns upwards, and only if there is room above: at 700 on a
    // screen 768 high, one of height 200 opens at 500.
    if (y + size.cy > sh && !besides && loop.popupMode == false && at.y > size.cy) y = at.y - size.cy;
    // The outer max wins for a popup larger than the screen, so its left and top stay visible and
    // the rest runs off the far side.
    x = std::max(0, std::min(x, sw - int(size.cx)));
    y = std::max(0, std::min(y, sh - int(size.cy)));
    Level& level = loop.levels[lv];
    // Has to be set before the window is shown, as UpdateWindow paints at once and PaintPopup
    // takes its size from here.
    level.screen = {x, y, x + int(size.cx), y + int(size.cy)};
    level.window = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, x, y, size.cx, size.cy, owner,
                                  nullptr, nullptr, nullptr);
    if (!level.window) {
        loop.levels.pop_back();
        return;
    }
    HWND window = level.window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    // The first painting may have run the owner's code, so the popup is looked up again before an
    // item in it is selected.
    if (selectFirst && LevelOf(window)) SelectNext(loop, lv, 1);
}

// Opens the popup of the level's selected item beside it.
void OpenSubmenu(Loop& loop, size_t lv, bool selectFirst) {
    Level& l = loop.levels[lv];
    if (l.selected < 0) return;
    const MenuItem& item = l.menu->items[size_t(l.selected)];
    if (!item.popup || Disabled(item)) return;
    // The boxes are copied by value because OpenLevel adds to the levels and may move the one `l`
    // refers to.
    Box b = l.boxes[size_t(l.selected)];
    Box screen{b.left + l.screen.left, b.top + l.screen.top, b.right + l.screen.left,
               b.bottom + l.screen.top};
    // Takes the height from the item but the width from the whole popup, so that in a menu of
    // several columns the submenu opens beside the popup and not over the next column.
    Box parent{l.screen.left, screen.top, l.screen.right, screen.bottom};
    bool system = item.popup->systemOf != nullptr;
    OpenLevel(loop, item.popup, l.selected, system, {0, 0}, &parent, selectFirst);
}

// The bar --------------------------------------------------------------------------------------

void BuildTitles(Loop& loop) {
    Window* w = loop.owner;
    loop.titles.clear();
    // WS_CAPTION consists of two style bits, and a window with only one of them has no caption,
    // hence the comparison with the full value.
    if ((w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION) {
        // The caption's system-menu box.
        int barHeight = MenuBarBox(w).IsEmpty() ? 0 : MenuBarBox(w).bottom - MenuBarBox(w).top;
        int left = w->client.left;
        int bottom = w->client.top - barHeight;
        int top = std::max(w->rect.top, bottom - GetSystemMetrics(SM_CYCAPTION));
        loop.titles.push_back({nullptr, -1, {left, top, left + GetSystemMetrics(SM_CXSIZE), bottom}});
    }
    if (loop.bar) {
        Vector<BarSlot> slots;
        LayOutMenuBar(w, loop.bar, MenuBarBox(w), &slots);
        for (const BarSlot& s : slots) {
            Box b{s.box.left + w->rect.left, s.box.top + w->rect.top, s.box.right + w->rect.left,
                  s.box.bottom + w->rect.top};
            loop.titles.push_back({loop.bar->items[s.item].popup, int(s.item), b});
        }
    }
}

// The system menu is fetched anew each time. For a title on the bar, null means that it is a
// command and drops nothing down.
Menu* TitlePopup(Loop& loop, const Title& t) {
    return t.item < 0 ? PreparedSystemMenu(loop.owner) : t.popup;
}

// Moves the bar to title `t`, always closing the open popups first, and drops its menu down if
// `open` is set. An index outside the list changes nothing. The highlight and WM_MENUSELECT are
// dealt with only when the title really changes, so reopening the same title sends no second
// message.
void SetTitle(Loop& loop, int t, bool open, bool selectFirst) {
    if (t < 0 || size_t(t) >= loop.titles.size()) return;
    CloseLevelsFrom(loop, 0);
    if (loop.done) return;
    Title title = loop.titles[size_t(t)];
    bool changed = loop.title != t;
    loop.title = t;
    if (changed) {
        // For the system menu the item is -1, which takes the highlight off the bar.
        SetBarHighlight(loop.owner, title.item);
        RepaintMenuBar(loop.owner);
        if (title.item >= 0) {
            SendMenuSelect(loop, loop.bar, title.item, false);
        } else if (Menu* system = PreparedSystemMenu(loop.owner)) {
            Send(loop.owner, WM_MENUSELECT, WPARAM(MAKELPARAM(0, int(MF_POPUP | MF_HILITE | MF_SYSMENU))),
                 reinterpret_cast<LPARAM>(system->Handle()));
        }
        // Painting and the messages above run the owner's code, so the loop is checked again
        // before a popup is opened.
        if (gLoop != &loop || loop.done || !IsWindow(loop.ownerHandle)) return;
    }
    Menu* popup = TitlePopup(loop, title);
    if (!open || !popup) return;
    // A dimmed title is highlighted but drops nothing down.
    if (title.item >= 0 && size_t(title.item) < loop.bar->items.size() && Disabled(loop.bar->items[size_t(title.item)]))
        return;
    OpenLevel(loop, popup, title.item < 0 ? 0 : title.item, title.item < 0,
              {title.screen.left, title.screen.bottom}, nullptr, selectFirst);
}

// Choosing and ending --------------------------------------------------------------------------

void End(Loop& loop) {
    loop.done = true;
}

void Choose(Loop& loop, Menu* m, size_t index, LPARAM point) {
    const MenuItem& item = m->items[index];
    // Choosing a separator, a dimmed item or one with a submenu does nothing and leaves the menu
    // open.
    if (item.popup || Disabled(item) || (item.flags & MF_SEPARATOR)) return;
    loop.chosen = true;
    loop.command = item.id;
    // An item's own target comes first, since the maximised child's buttons sit in the frame's bar
    // but act on the child. Next come items of a system menu, which go to the window it belongs
    // to. The rest go to the owner as WM_COMMAND.
    if (item.target) {
        loop.target = item.target->Handle();
        loop.systemCommand = true;
    } else if (m->systemOf) {
        loop.target = m->systemOf->Handle();
        loop.systemCommand = true;
    } else {
        loop.target = loop.ownerHandle;
    }
    loop.commandPoint = point;
    End(loop);
}

// Mouse ---------------------------------------------------------------------------------------

int ItemAt(const Level& l, POINT p) {
    POINT local{p.x - l.screen.left, p.y - l.screen.top};
    for (size_t i = 0; i < l.boxes.size(); ++i)
        if (Inside(l.boxes[i], local)) return int(i);
    return -1;
}

void Hover(Loop& loop, size_t lv, int index) {
    // On the border nothing changes, so an open submenu survives the pointer's crossing from one
    // popup to the other.
    if (index < 0) return;
    Level& l = loop.levels[lv];
    Menu* menu = l.menu;
    // If the submenu under this item is already open it stays, instead of being closed and built
    // anew at each mouse move.
    bool submenuOpen = loop.levels.size() > lv + 1 && l.selected == index;
    if (!submenuOpen) CloseLevelsFrom(loop, lv + 1);
    if (!Selectable(menu->items[size_t(index)])) {
        Select(loop, lv, -1);
        return;
    }
    Select(loop, lv, index);
    // The owner's answers may have changed the menus meanwhile.
    if (loop.done || loop.levels.size() <= lv || loop.levels[lv].selected != index ||
        !AsMenu(menu->Handle()) || size_t(index) >= menu->items.size())
        return;
    // A submenu opened by the mouse starts without a selection.
    if (!submenuOpen && menu->items[size_t(index)].popup) OpenSubmenu(loop, lv, false);
}

void OnMouse(Loop& loop, const MSG& m) {
    bool nc = m.message >= kNcMouseFirst && m.message <= kNcMouseLast;
    // The non-client messages run in the same order as the client ones, so moving the offset is
    // enough: 0x00A1 becomes WM_LBUTTONDOWN.
    UINT message = nc ? m.message - kNcMouseFirst + WM_MOUSEMOVE : m.message;
    POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    if (!nc)
        if (Window* w = AsWindow(m.hwnd)) {
            // Client messages carry points relative to their window, non-client ones already
            // screen points. The capture window lies at 0,0, so for it nothing changes.
            p.x += w->client.left;
            p.y += w->client.top;
        }
    LPARAM point = MAKELPARAM(p.x, p.y);
    int lv = -1, item = -1;
    // Searched from the deepest level, because submenus lie on top of their parents where they
    // overlap.
    for (int i = int(loop.levels.size()) - 1; i >= 0; --i)
        if (Inside(loop.levels[size_t(i)].screen, p)) {
            lv = i;
            item = ItemAt(loop.levels[size_t(i)], p);
            break;
        }
    int title = -1;
    if (lv < 0 && !loop.popupMode)
        for (size_t t = 0; t < loop.titles.size(); ++t)
            if (Inside(loop.titles[t].screen, p)) title = int(t);
    bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK;
    bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
    // The right button chooses only if the caller of TrackPopupMenu asked for it with
    // TPM_RIGHTBUTTON.
    bool choosingButton = left || (right && (loop.flags & TPM_RIGHTBUTTON));
    switch (message) {
    case WM_MOUSEMOVE: {
        // In non-client messages wParam holds a hit-test code and no button state, so it is not
        // read as one.
        bool held = !nc && (m.wParam & (MK_LBUTTON | MK_RBUTTON));
        if (lv >= 0) {
            // Moving over the titles switches menus only when one is already open or a button is
            // held; passing over a merely highlighted bar changes nothing.
            Hover(loop, size_t(lv), item);
        } else if (title >= 0 && title != loop.title && (!loop.levels.empty() || held)) {
            SetTitle(loop, title, true, false);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (lv >= 0) {
            Hover(loop, size_t(lv), item);
        } else if (title >= 0) {
            // A second press on the open title closes the menu.
            if (title == loop.title && !loop.levels.empty()) {
                End(loop);
            } else {
                SetTitle(loop, title, true, false);
            }
        } else {
            End(loop); // outside every menu: the press is used up
        }
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (!choosingButton) return;
        // A release on a popup's border, or on a title that has a menu, does nothing, so a click
        // on a title leaves its menu open.
        if (lv >= 0 && item >= 0) {
            Choose(loop, loop.levels[size_t(lv)].menu, size_t(item), point);
        } else if (title >= 0 && title == loop.title && loop.titles[size_t(title)].item >= 0 &&
                   !TitlePopup(loop, loop.titles[size_t(title)])) {
            Choose(loop, loop.bar, size_t(loop.titles[size_t(title)].item), point);
        }
        return;
    }
}

// Keys ----------------------------------------------------------------------------------------

void StepTitle(Loop& loop, int direction) {
    int n = int(loop.titles.size());
    if (n == 0) return;
    bool wasOpen = !loop.levels.empty();
    SetTitle(loop, (std::max(loop.title, 0) + direction + n) % n, wasOpen, true);
}

// Return acts on the deepest popup. With none open it drops down the highlighted title's menu, or
// chooses the title if it is a command.
void EnterSelected(Loop& loop) {
    if (loop.levels.empty()) {
        if (loop.popupMode || loop.title < 0) return;
        const Title& t = loop.titles[size_t(loop.title)];
        if (TitlePopup(loop, t)) {
            SetTitle(loop, loop.title, true, true);
        } else {
            Choose(loop, loop.bar, size_t(t.item), 0);
        }
        return;
    }
    size_t lv = loop.levels.size() - 1;
    Level& l = loop.levels[lv];
    if (l.selected < 0) return;
    if (l.menu->items[size_t(l.selected)].popup) {
        OpenSubmenu(loop, lv, true);
    } else {
        Choose(loop, l.menu, size_t(l.selected), 0);
    }
}

void OnMnemonic(Loop& loop, char c) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
    bool unique = false;
    if (!loop.levels.empty()) {
        size_t lv = loop.levels.size() - 1;
        Menu* m = loop.levels[lv].menu;
        int i = FindMenuKey(m, c, loop.levels[lv].selected, unique);
        if (i >= 0) {
            // Selecting first also sends WM_MENUSELECT, so the owner sees the item before its
            // command; it may end the loop there, which is why it is checked next.
            Select(loop, lv, i);
            // Several items answer the key: it steps through them, choosing none.
            if (loop.done || loop.levels.size() <= lv || !unique) return;
            if (m->items[size_t(i)].popup) {
                OpenSubmenu(loop, lv, true);
            } else {
                Choose(loop, m, size_t(i), 0);
            }
            return;
        }
    } else if (!loop.popupMode) {
        int current = loop.title >= 0 ? loop.titles[size_t(loop.title)].item : -1;
        // Space stands for the system menu, whose title has the item -1.
        int item = c == ' ' ? -1 : FindMenuKey(loop.bar, c, current, unique);
        for (size_t t = 0; t < loop.titles.size(); ++t) {
            // A failed search is negative as well, so without the second test an unknown key would
            // open the system menu.
            if (loop.titles[t].item != item || (item < 0 && c != ' ')) continue;
            SetTitle(loop, int(t), true, true);
            if (!loop.done && item >= 0 && unique && !loop.titles[t].popup)
                Choose(loop, loop.bar, size_t(item), 0);
            return;
        }
    }
    MessageBeep(0);
}

void OnKey(Loop& loop, MSG& m) {
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        OnMnemonic(loop, char(m.wParam & 0xFF));
        return;
    }
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return; // key-ups are used up
    size_t depth = loop.levels.size();
    // GetKeyState is negative while the key is down. The message is posted again rather than
    // dispatched, so that it passes through the program's own message loop, with its accelerators,
    // once this one has ended.
    if (depth == 0 && m.message == WM_KEYDOWN && m.wParam != VK_CONTROL && GetKeyState(VK_CONTROL) < 0) {
        // A shortcut typed while only the bar is highlighted leaves the menu and does its work.
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
        End(loop);
        return;
    }
    switch (m.wParam) {
    case VK_MENU:
    case VK_F10:
        // Auto-repeat is ignored, so the Alt key that is still held from opening the menu does not
        // close it again.
        if (!(m.lParam & (LPARAM(1) << 30))) End(loop);
        return;
    case VK_ESCAPE:
        // A menu that the mouse opened closes whole; one reached by the keys steps back to the bar.
        if (depth > 1 || (depth == 1 && !loop.popupMode && !loop.byMouse)) {
            // Closes only the deepest popup; the one before it keeps its selection.
            CloseLevelsFrom(loop, depth - 1);
        } else {
            End(loop);
        }
        return;
    case VK_UP:
    case VK_DOWN: {
        int direction = m.wParam == VK_DOWN ? 1 : -1;
        if (depth == 0) {
            // Down opens the menu on its first item. Up opens it without a selection, so that the
            // SelectNext below starts from the end and picks the last.
            if (!loop.popupMode) SetTitle(loop, loop.title, true, direction > 0);
            if (direction < 0 && !loop.levels.empty()) SelectNext(loop, 0, -1);
            return;
        }
        SelectNext(loop, depth - 1, direction);
        return;
    }
    // Left goes back from a submenu to its parent, and from the first level to the title before. A
    // popup menu without a bar has nowhere to go and stays as it is.
    case VK_LEFT:
        if (depth > 1) {
            CloseLevelsFrom(loop, depth - 1);
        } else if (!loop.popupMode) {
            StepTitle(loop, -1);
        }
        return;
    case VK_RIGHT:
        if (depth > 0) {
            Level& l = loop.levels[depth - 1];
            // Right opens a submenu where there is one; on any other item, a dimmed submenu
            // included, it moves to the next title.
            if (l.selected >= 0 && l.menu->items[size_t(l.selected)].popup &&
                !Disabled(l.menu->items[size_t(l.selected)])) {
                OpenSubmenu(loop, depth - 1, true);
                return;
            }
        }
        if (!loop.popupMode) StepTitle(loop, 1);
        return;
    case VK_RETURN:
        EnterSelected(loop);
        return;
    }
    TranslateMessage(&m); // characters come back as mnemonics
}

// The loop ------------------------------------------------------------------------------------

bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= kNcMouseFirst && message <= kNcMouseLast);
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Run before each message is fetched and again after the hook has seen it, because either may
// destroy a menu or window that the loop still points to. A level whose window was never created
// also fails here, which ends the loop.
bool StillValid(Loop& loop) {
    if (!IsWindow(loop.ownerHandle)) return false;
    if (loop.bar && !AsMenu(loop.bar->Handle())) return false;
    for (const Level& l : loop.levels)
        if (!AsMenu(l.menu->Handle()) || !IsWindow(l.window)) return false;
    return true;
}

void Pump(Loop& loop) {
    while (!loop.done) {
        if (!StillValid(loop)) break;
        MSG m;
        // No window filter: the loop takes the messages of every window of this thread, which
        // keeps timers and painting going while a menu is open.
        BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got == -1) break; // nothing can ever arrive
        if (got == 0) {
            // WM_QUIT has been taken from the queue here, so it is remembered and posted again at
            // the end for the program's own loop.
            loop.quit = true;
            loop.quitCode = int(m.wParam);
            break;
        }
        if (CallMsgFilter(&m, MSGF_MENU)) continue;
        if (!StillValid(loop)) break;
        if (IsMouseMessage(m.message)) {
            OnMouse(loop, m);
        } else if (IsKeyMessage(m.message)) {
            OnKey(loop, m);
        } else {
            DispatchMessage(&m);
        }
    }
    // Also covers the ways out through break, so that code run during the clean-up sees the loop
    // as ended.
    loop.done = true;
}

// Runs the loop whose opening `begin` does; answers the chosen command.
template <typename Begin>
uintptr_t RunMenuLoop(Loop& loop, Begin begin) {
    // A loop inside a loop is refused and answers 0, the same as nothing chosen.
    if (gLoop || !loop.owner) return 0;
    RegisterPopupClass();
    gLoop = &loop;
    // A failure raised out of a window procedure must not leave the loop marked as running.
    struct RunningMark {
        Loop* loop;
        ~RunningMark() {
            if (gLoop == loop) gLoop = nullptr;
        }
    } running{&loop};
    loop.ownerHandle = loop.owner->Handle();
    HWND tracker =
        CreateWindowEx(0, kPopupClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Mouse messages sent to this window come with coordinates relative to its corner at 0,0,
    // which makes them screen coordinates.
    if (tracker) SetCapture(tracker);
    Send(loop.owner, WM_ENTERMENULOOP, loop.popupMode ? TRUE : FALSE, 0);
    // The owner may have destroyed itself on WM_ENTERMENULOOP, so it is checked before the opening
    // step uses it.
    if (IsWindow(loop.ownerHandle)) begin();
    if (!loop.done) Pump(loop);

    // Close everything, then tell the owner and hand over the choice.
    CloseLevelsFrom(loop, 0);
    bool ownerAlive = IsWindow(loop.ownerHandle) != FALSE;
    if (ownerAlive) {
        SetBarHighlight(loop.owner, -1);
        if (loop.bar) RepaintMenuBar(loop.owner);
        // Flags of 0xFFFF together with a null menu tell the owner that the menu has closed, the
        // usual moment to clear help text in a status bar.
        Send(loop.owner, WM_MENUSELECT, WPARAM(MAKELPARAM(0, 0xFFFF)), 0);
    }
    // Checked again, as the message before may have ended the owner.
    if (IsWindow(loop.ownerHandle)) Send(loop.owner, WM_EXITMENULOOP, loop.popupMode ? TRUE : FALSE, 0);
    // The capture is released, not handed back to the window that held it before the loop: the
    // loop took that window's button release, so a capture given back would take the next click
    // made anywhere on the screen.
    if (tracker) {
        // Released only if it is still ours: a window procedure may have taken the capture
        // meanwhile, and that must stay.
        if (GetCapture() == tracker) ReleaseCapture();
        DestroyWindow(tracker);
    }
    gLoop = nullptr;
    // Posted, not sent, so the command runs only after this function has returned and no menu is
    // left open. With TPM_RETURNCMD the caller gets the id instead and no message goes out.
    if (loop.chosen && !(loop.flags & TPM_RETURNCMD) && IsWindow(loop.target))
        PostMessage(loop.target, loop.systemCommand ? WM_SYSCOMMAND : WM_COMMAND, loop.command,
                    loop.systemCommand ? loop.commandPoint : 0);
    if (loop.quit) PostQuitMessage(loop.quitCode);
    return loop.chosen ? loop.command : 0;
}

} // namespace

bool MenuLoopActive() {
    return gLoop != nullptr;
}

// Finds an item only while its menu is open in the running loop, and answers its box on the
// screen; `out` is left alone otherwise.
bool OpenItemRect(Menu* m, size_t index, Box& out) {
    if (!gLoop) return false;
    for (const Level& l : gLoop->levels)
        if (l.menu == m && index < l.boxes.size()) {
            const Box& b = l.boxes[index];
            out = {b.left + l.screen.left, b.top + l.screen.top, b.right + l.screen.left,
                   b.bottom + l.screen.top};
            return true;
        }
    return false;
}

uintptr_t RunBarLoop(Window* owner, int firstTitle, LoopStart start) {
    Loop loop;
    loop.owner = owner;
    // A child window has no bar, so its loop knows only the system menu.
    loop.bar = owner && !owner->IsChild() ? AsMenu(owner->menu) : nullptr;
    loop.byMouse = start == LoopStart::OpenByMouse;
    return RunMenuLoop(loop, [&] {
        Menu* first = loop.bar ? loop.bar : PreparedSystemMenu(owner);
        if (first) Send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(first->Handle()), 0);
        if (gLoop != &loop || !IsWindow(loop.ownerHandle)) return;
        // Built after WM_INITMENU, so that changes the owner makes to its bar in answer to it are
        // included.
        BuildTitles(loop);
        int t = -1;
        for (size_t i = 0; i < loop.titles.size(); ++i)
            if (loop.titles[i].item == firstTitle) t = int(i);
        // The title asked for may not exist, as with a system menu on a window without a caption;
        // the loop then ends before it waits for a message.
        if (t < 0) {
            End(loop);
            return;
        }
        bool open = start != LoopStart::Highlight;
        SetTitle(loop, t, open, start == LoopStart::OpenByKey);
        // A command title chosen by its mnemonic.
        const Title& title = loop.titles[size_t(t)];
        if (start == LoopStart::OpenByKey && title.item >= 0 && !TitlePopup(loop, title) && !loop.done)
            Choose(loop, loop.bar, size_t(title.item), 0);
    });
}

// The same loop without a bar: `bar` stays null and the list of titles empty, and popupMode turns
// off the steps between titles.
uintptr_t RunPopupLoop(Window* owner, Menu* popup, POINT at, UINT flags) {
    Loop loop;
    loop.owner = owner;
    loop.popupMode = true;
    loop.flags = flags;
    return RunMenuLoop(loop, [&] {
        Send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(popup->Handle()), 0);
        if (gLoop != &loop || !IsWindow(loop.ownerHandle) || !AsMenu(popup->Handle())) {
            End(loop);
            return;
        }
        OpenLevel(loop, popup, 0, popup->systemOf != nullptr, at, nullptr, false);
        // If the owner's answer or a failed window left no popup, there is nothing to wait for.
        if (loop.levels.empty()) End(loop);
    });
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Menu* m = AsMenu(menu);
    Window* w = AsWindow(owner);
    if (!m || !w || MenuLoopActive()) return FALSE;
    uintptr_t command = RunPopupLoop(w, m, {x, y}, flags);
    // With TPM_RETURNCMD the result is the command id, 0 if the menu was dismissed. Without it
    // TRUE means only that the menu was run, not that something was chosen.
    if (flags & TPM_RETURNCMD) return BOOL(command);
    return TRUE;
}
