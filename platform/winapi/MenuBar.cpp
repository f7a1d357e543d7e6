// platform/winapi/MenuBar.cpp: a window's menu bar: layout, painting, the keys that enter it,
// and the maximised MDI child's items in its frame's bar.
//
// The bar lies directly above the client area and is as wide as it; titles run left to right
// from one pixel inside it and wrap to further rows of the menu-bar height when they do not
// fit. Items from the first MF_RIGHTJUSTIFY one on sit at the bar's right end.
#include "platform/winapi/detail/Menu.h"

#include <algorithm>
#include <cctype>

namespace winapi::wm {
namespace {

// One state serves every window in the process: the title drawn highlighted, and the window where
// Alt or F10 went down. The menu loop sets the highlight through SetBarHighlight and PaintMenuBar
// reads it, so the two agree only if a repaint follows each change. HandleMenuKey alone sets
// altAlone, and it is kept as a handle so that it is only ever compared, never followed to a
// window that has since gone.
struct BarState {
    HWND highlightWindow = nullptr;
    int highlightItem = -1;
    HWND altAlone = nullptr; ///< Alt (or F10) went down here with no key since
};

BarState& TheBar() {
    static BarState state;
    return state;
}

// The predefined HBMMENU_ bitmaps are small integers cast to a handle, not GDI objects. They have
// to be sorted out here before a handle reaches GetObject or SelectObject.
bool IsSystemBitmap(HBITMAP b) {
    auto v = reinterpret_cast<uintptr_t>(b);
    return v >= 1 && v <= 11;
}

SIZE BarTextSize(HDC dc, const String& text) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and grows the empty rectangle to the size of the text in the font
    // now selected, so the caller must have selected the menu font first.
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

// A title's width on the bar.
int TitleWidth(Window* w, Menu* m, const MenuItem& item, HDC dc) {
    if (item.flags & MF_OWNERDRAW) {
        // The owner is asked for the width at every layout, and the answer is not kept. If the
        // owner leaves the structure alone, the width stays 0.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.OwnerDrawId(), 0, 0, item.data};
        Send(w, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        (void)m;
        // The owner's width is taken as it is, without padding, and its height is ignored, since
        // rows on the bar have a fixed height.
        return int(mis.itemWidth);
    }
    if (item.flags & MF_BITMAP) {
        if (IsSystemBitmap(item.bitmap)) return kBarBitmapWidth;
        BITMAP bm{};
        if (!GetObject(item.bitmap, sizeof bm, &bm)) return kBarBitmapWidth;
        // Four pixels on each side, matching the offset at which DrawTitle places the bitmap: one
        // 16 pixels wide takes up 24.
        return bm.bmWidth + 2 * 4;
    }
    return BarTextSize(dc, item.text).cx + 2 * kBarItemPadding;
}

// Turns a box in window coordinates into one on the screen when given the window's top-left
// corner.
Box Shifted(Box b, int dx, int dy) {
    return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

void FillColor(HDC dc, int l, int t, int r, int b, int color) {
    RECT rc{l, t, r, b};
    // GetSysColorBrush hands out a brush that the system owns, so it is not deleted here.
    FillRect(dc, &rc, GetSysColorBrush(color));
}

// A raised (or, pressed, sunken) button face of the classic look.
void BarButtonFace(HDC dc, const Box& b, bool pressed) {
    FillColor(dc, b.left, b.top, b.right, b.bottom, COLOR_BTNFACE);
    // Pressing swaps the two edge colours, which makes the same face look sunken. The dark edges
    // are filled last and therefore own the top-right and bottom-left corners.
    int lightColor = pressed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    int darkColor = pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
    FillColor(dc, b.left, b.top, b.right, b.top + 1, lightColor);
    FillColor(dc, b.left, b.top, b.left + 1, b.bottom, lightColor);
    FillColor(dc, b.left, b.bottom - 1, b.right, b.bottom, darkColor);
    FillColor(dc, b.right - 1, b.top, b.right, b.bottom, darkColor);
    if (!pressed) {
        FillColor(dc, b.left + 1, b.bottom - 2, b.right - 1, b.bottom - 1, COLOR_BTNSHADOW);
        FillColor(dc, b.right - 2, b.top + 1, b.right - 1, b.bottom - 1, COLOR_BTNSHADOW);
    }
}

// The window manager's own bitmaps: the MDI child's system box and its three buttons.
void DrawSystemBitmap(HDC dc, HBITMAP which, const Box& item, bool pressed) {
    // The button is 14 pixels high, two below the top of its slot, whatever the height of the row.
    Box b{item.left + 1, item.top + 2, item.right - 1, item.top + 2 + 14};
    BarButtonFace(dc, b, pressed);
    // A pressed button moves its glyph one pixel right and down along with the face.
    int d = pressed ? 1 : 0;
    int cx = (b.left + b.right) / 2 + d, cy = (b.top + b.bottom) / 2 + d;
    if (which == HBMMENU_SYSTEM) {
        FillColor(dc, cx - 5, cy - 1, cx + 5, cy + 1, COLOR_BTNTEXT); // the classic system box bar
    } else if (which == HBMMENU_MBAR_MINIMIZE) {
        FillColor(dc, cx - 4, cy + 2, cx + 2, cy + 4, COLOR_BTNTEXT);
    } else if (which == HBMMENU_MBAR_RESTORE) {
        // Two overlapping windows.
        FillColor(dc, cx - 2, cy - 5, cx + 4, cy - 3, COLOR_BTNTEXT);
        FillColor(dc, cx + 3, cy - 5, cx + 4, cy, COLOR_BTNTEXT);
        FillColor(dc, cx - 5, cy - 2, cx + 1, cy, COLOR_BTNTEXT);
        FillColor(dc, cx - 5, cy - 2, cx - 4, cy + 4, COLOR_BTNTEXT);
        FillColor(dc, cx, cy - 2, cx + 1, cy + 4, COLOR_BTNTEXT);
        FillColor(dc, cx - 5, cy + 3, cx + 1, cy + 4, COLOR_BTNTEXT);
    } else if (which == HBMMENU_MBAR_CLOSE) {
        // Each of the seven rows gets two runs, two pixels wide, mirrored about cx. At i = -3 they
        // start at cx - 4 and cx + 2; at i = 0 they coincide, which forms the cross.
        for (int i = -3; i <= 3; ++i) {
            FillColor(dc, cx + i - 1, cy + i, cx + i + 1, cy + i + 1, COLOR_BTNTEXT);
            FillColor(dc, cx - i - 1, cy + i, cx - i + 1, cy + i + 1, COLOR_BTNTEXT);
        }
    }
}

void DrawBarBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP bm{};
    // A handle that GetObject does not know as a bitmap draws nothing.
    if (!GetObject(bitmap, sizeof bm, &bm)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory DC before that is deleted, as a bitmap can be selected
    // into only one DC at a time and the next painting needs it again.
    SelectObject(source, old);
    DeleteDC(source);
}

// Tests owner-drawn before bitmap before text, the same order as TitleWidth, so that an item with
// several flags is drawn as the kind it was measured as.
void DrawTitle(Window* w, Menu* m, size_t index, const Box& box, HDC dc, bool selected) {
    const MenuItem& item = m->items[index];
    bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (item.flags & MF_OWNERDRAW) {
        SendDrawMenuItem(w, m, item, ODA_DRAWENTIRE, selected, dc, box);
        return;
    }
    if (item.flags & MF_BITMAP) {
        if (IsSystemBitmap(item.bitmap)) {
            DrawSystemBitmap(dc, item.bitmap, box, selected);
        } else {
            // Only the selected state needs a fill here, because PaintMenuBar has already filled
            // the whole bar with the menu colour.
            if (selected) FillColor(dc, box.left, box.top, box.right, box.bottom, COLOR_HIGHLIGHT);
            DrawBarBitmap(dc, item.bitmap, box.left + 4, box.top + 1);
        }
        return;
    }
    FillColor(dc, box.left, box.top, box.right, box.bottom, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    RECT r{box.left, box.top, box.right, box.bottom};
    UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    if (grayed && !selected) {
        // The classic embossed grey.
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, item.text.c_str(), int(item.text.size()), &shadow, format);
    }
    // A dimmed title that is selected keeps its grey text on the highlight colour and goes without
    // the embossed copy.
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    DrawText(dc, item.text.c_str(), int(item.text.size()), &r, format);
}

} // namespace

// The result is relative to the window's top-left corner, as a window DC expects. It is empty for
// child windows and for windows without a menu, which callers use as the test for "no bar".
Box MenuBarBox(Window* w) {
    if (!w || w->IsChild() || !AsMenu(w->menu)) return {};
    // The frame is as wide on the right as on the left; a client edge lies between the bar and
    // the client area, scroll bars beside the client area, below the bar.
    int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
    // With the window's left at 100, its client area at 106 and a client edge of 2, the frame is 4
    // wide.
    int frame = w->client.left - w->rect.left - edge;
    // In a window narrower than its two frames the right side would fall left of the left one; the
    // max turns that into a bar of no width.
    Box bar{frame, 0, std::max(frame, w->rect.right - w->rect.left - frame),
            w->client.top - w->rect.top - edge};
    bar.top = bar.bottom - MenuBarHeight(w, bar.right - bar.left);
    return bar;
}

// Measuring, painting and hit testing all go through this one routine, so they agree on where a
// title lies. It answers the number of rows and fills `slots`, if given, with boxes in the
// coordinates of `bar`. Separators get no slot, so a slot's position in the list may differ from
// its item index. Owner-drawn items make it send messages to the window.
int LayOutMenuBar(Window* w, Menu* m, const Box& bar, Vector<BarSlot>* slots) {
    if (slots) slots->clear();
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    int rowHeight = GetSystemMetrics(SM_CYMENU);
    int left = bar.left + kBarInset, right = bar.right - kBarInset;
    int x = left, row = 0;
    size_t rightStart = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].flags & MF_RIGHTJUSTIFY) {
            rightStart = i;
            break;
        }
    // `row` is captured by reference, so a slot lands on whichever row is current when place is
    // called. With no slots wanted, only the rows are counted.
    auto place = [&](size_t i, int at, int width) {
        if (slots)
            slots->push_back(
                {i, {at, bar.top + row * rowHeight, at + width, bar.top + (row + 1) * rowHeight}});
    };
    for (size_t i = 0; i < rightStart; ++i) {
        const MenuItem& item = m->items[i];
        if (item.flags & MF_SEPARATOR) continue;
        int width = TitleWidth(w, m, item, dc);
        bool breakHere = (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
        // The test x > left keeps a title that is first in its row where it is, even if it is
        // wider than the bar; otherwise it would leave an empty row above it. With left 1 and
        // right 201, a title 60 wide at x = 150 would end at 210 and so wraps.
        if (x > left && (breakHere || x + width > right)) {
            ++row;
            x = left;
        }
        place(i, x, width);
        x += width;
    }
    // The right-justified items, as one group at the end of the last row (or a row of their own).
    Vector<int> widths;
    int total = 0;
    for (size_t i = rightStart; i < m->items.size(); ++i) {
        int width = (m->items[i].flags & MF_SEPARATOR) ? 0 : TitleWidth(w, m, m->items[i], dc);
        // Separators are entered with width 0 so that widths[i - rightStart] stays in step with
        // the items.
        widths.push_back(width);
        total += width;
    }
    if (rightStart < m->items.size()) {
        if (x > left && x + total > right) ++row;
        // With left 1, right 201 and titles ending at x = 120, a group 60 wide starts at 141 on
        // the same row. One 90 wide would reach 210, so it moves down a row and starts at 111. A
        // group wider than the bar starts at the left and is not wrapped.
        int at = std::max(right - total, row == 0 && x > left ? x : left);
        for (size_t i = rightStart; i < m->items.size(); ++i) {
            int width = widths[i - rightStart];
            if (m->items[i].flags & MF_SEPARATOR) continue;
            place(i, at, width);
            at += width;
        }
    }
    // The old font goes back before the DC is released, because the DC is shared and the menu font
    // must not stay selected in it.
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    // A menu without items still takes one row.
    return row + 1;
}

int MenuBarHeight(Window* w, int width) {
    if (!w || w->IsChild()) return 0;
    Menu* m = AsMenu(w->menu);
    if (!m) return 0;
    // Only the number of rows matters here, so the layout runs at the origin without slots. The
    // width must be the one later used for painting, or the titles could wrap differently from the
    // height reserved.
    return LayOutMenuBar(w, m, {0, 0, width, 0}, nullptr) * GetSystemMetrics(SM_CYMENU);
}

void PaintMenuBar(Window* w, HDC windowDC, const Box& bar) {
    Menu* m = w ? AsMenu(w->menu) : nullptr;
    if (!m || bar.IsEmpty()) return;
    // Saving the DC lets one RestoreDC undo the clip, font, background mode and text colour set
    // below, along with changes made by owner-drawn handlers.
    int saved = SaveDC(windowDC);
    IntersectClipRect(windowDC, bar.left, bar.top, bar.right, bar.bottom);
    FillColor(windowDC, bar.left, bar.top, bar.right, bar.bottom, COLOR_MENU);
    SelectObject(windowDC, MenuFont());
    SetBkMode(windowDC, TRANSPARENT);
    Vector<BarSlot> slots;
    LayOutMenuBar(w, m, bar, &slots);
    BarState& state = TheBar();
    for (const BarSlot& s : slots) {
        bool selected = state.highlightWindow == w->Handle() && state.highlightItem == int(s.item);
        DrawTitle(w, m, s.item, s.box, windowDC, selected);
        if (!AsMenu(m->Handle()) || !AsWindow(w->Handle())) break; // an owner-drawn item's handler ended it
    }
    RestoreDC(windowDC, saved);
}

void SetBarHighlight(Window* w, int item) {
    BarState& state = TheBar();
    if (item < 0) {
        // Clearing for a window that does not hold the highlight does nothing; a null window
        // clears it whoever holds it. altAlone is carried over because a pending Alt press has
        // nothing to do with the highlight.
        if (!w || state.highlightWindow == w->Handle()) state = BarState{nullptr, -1, state.altAlone};
        return;
    }
    state.highlightWindow = w->Handle();
    state.highlightItem = item;
}

void RepaintMenuBar(Window* w) {
    Box bar = MenuBarBox(w);
    if (bar.IsEmpty() || !IsShown(w)) return;
    // The window DC has its origin at the window's corner, which is the origin MenuBarBox uses; a
    // client DC could not reach the bar.
    HDC dc = GetWindowDC(w->Handle());
    if (!dc) return;
    PaintMenuBar(w, dc, bar);
    ReleaseDC(w->Handle(), dc);
}

void ResetMenuBar() {
    TheBar() = BarState{};
}

// Answers true when the key has been dealt with and needs no further default handling. Key-downs
// are only noted, so they always answer false.
bool HandleMenuKey(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w) return false;
    BarState& state = TheBar();
    bool menuKey = wParam == VK_MENU || wParam == VK_F10;
    switch (message) {
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
        // Alt or F10 alone enters the menu when it comes up again, not now: a window procedure
        // that keeps that key-up to itself keeps the menu closed.
        if (menuKey && !(lParam & (LPARAM(1) << 30))) {
            // Bit 30 is set on auto-repeat, so only the first press marks the window; holding Alt
            // does not mark it again after another key has cleared the mark.
            state.altAlone = w->Handle();
        } else if (!menuKey) {
            // Any other key spoils the lone press: after Alt+F, letting go of Alt no longer enters
            // the menu.
            state.altAlone = nullptr;
        }
        return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (menuKey && state.altAlone == w->Handle()) {
            // The mark is dropped before the Send, which may run the whole menu loop before it
            // returns.
            state.altAlone = nullptr;
            Send(TopLevelOf(w), WM_SYSCOMMAND, kScKeyMenu, 0);
            return true;
        }
        return false;
    case WM_SYSCHAR: {
        state.altAlone = nullptr;
        if (!(lParam & (LPARAM(1) << 29))) return false; // not typed with Alt
        auto c = char(wParam & 0xFF);
        // Alt+'-' opens an MDI child's own system menu; everything else the top-level window's.
        Window* target = (c == '-' && w->IsChild() && (w->style & WS_SYSMENU)) ? w : TopLevelOf(w);
        // The cast through uint8_t prevents sign extension: where char is signed, 0xE4 would
        // otherwise arrive as a negative LPARAM instead of 228.
        Send(target, WM_SYSCOMMAND, kScKeyMenu, LPARAM(uint8_t(c)));
        return true;
    }
    }
    return false;
}

void TrackMenuBar(Window* w, WPARAM sysCommand, LPARAM lParam) {
    if (!w || MenuLoopActive()) return;
    // The system uses the low four bits of the WM_SYSCOMMAND parameter itself, so they are masked
    // off before comparing.
    WPARAM command = sysCommand & 0xFFF0;
    if (command == kScKeyMenu) {
        auto c = char(std::tolower(int(uint8_t(lParam & 0xFF))));
        if (w->IsChild()) {
            // A child opens only its own system menu. Any other key goes on to the top-level
            // window, whose bar is then searched.
            if ((c == ' ' || c == '-') && (w->style & WS_SYSMENU)) {
                RunBarLoop(w, -1, LoopStart::OpenByKey);
                return;
            }
            w = TopLevelOf(w);
        }
        Menu* bar = AsMenu(w->menu);
        if (c == 0) {
            bool hasTitle = bar && !bar->items.empty();
            // No character means Alt or F10 alone: the first title is highlighted without dropping
            // down. With no titles, -1 selects the system menu instead.
            if (hasTitle || (w->style & WS_SYSMENU)) RunBarLoop(w, hasTitle ? 0 : -1, LoopStart::Highlight);
            return;
        }
        if (c == ' ' || c == '-') {
            if (w->style & WS_SYSMENU) RunBarLoop(w, -1, LoopStart::OpenByKey);
            return;
        }
        bool unique = false;
        if (int i = FindMenuKey(bar, c, -1, unique); i >= 0) {
            // A command title that shares its key with others is only highlighted.
            bool opens = unique || bar->items[size_t(i)].popup;
            RunBarLoop(w, i, opens ? LoopStart::OpenByKey : LoopStart::Highlight);
            return;
        }
        MessageBeep(0);
        return;
    }
    if (command == kScMouseMenu) {
        // The signed extraction matters, since screen coordinates are negative on a monitor left
        // of or above the primary one.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (Menu* bar = w->IsChild() ? nullptr : AsMenu(w->menu)) {
            Vector<BarSlot> slots;
            LayOutMenuBar(w, bar, MenuBarBox(w), &slots);
            for (const BarSlot& s : slots) {
                Box screen = Shifted(s.box, w->rect.left, w->rect.top);
                if (p.x >= screen.left && p.x < screen.right && p.y >= screen.top && p.y < screen.bottom) {
                    RunBarLoop(w, int(s.item), LoopStart::OpenByMouse);
                    return;
                }
            }
        }
        // Elsewhere (the caption's system-menu box): the system menu.
        if (w->style & WS_SYSMENU) RunBarLoop(w, -1, LoopStart::OpenByMouse);
    }
}

void AddMaximizedChildItems(Window* frame, Window* child) {
    Menu* bar = frame ? AsMenu(frame->menu) : nullptr;
    if (!bar || !child) return;
    // Earlier items of this child go first, so that calling this twice does not double them.
    DropMenuItemsOf(child, nullptr);
    if (Menu* system = PreparedSystemMenu(child)) {
        MenuItem box;
        box.flags = MF_BITMAP | MF_POPUP;
        box.popup = system;
        box.bitmap = HBMMENU_SYSTEM;
        box.data = reinterpret_cast<uintptr_t>(child->Handle());
        box.target = child;
        // Inserting at the front moves every other title up by one index, so positions taken
        // before this call no longer fit.
        bar->items.insert(bar->items.begin(), box);
    }
    const std::pair<WPARAM, HBITMAP> buttons[] = {{kScMinimize, HBMMENU_MBAR_MINIMIZE},
                                                  {kScRestore, HBMMENU_MBAR_RESTORE},
                                                  {kScClose, HBMMENU_MBAR_CLOSE}};
    for (const auto& [command, bitmap] : buttons) {
        MenuItem button;
        // One flag is enough: the layout puts everything from the first MF_RIGHTJUSTIFY item on at
        // the right end, so the two buttons after this one follow it.
        button.flags = MF_BITMAP | (command == kScMinimize ? MF_RIGHTJUSTIFY : 0);
        button.id = command;
        button.bitmap = bitmap;
        // The target makes the menu loop send the button's command to the child as a
        // WM_SYSCOMMAND, although the item sits in the frame's bar.
        button.target = child;
        bar->items.push_back(button);
    }
    DrawMenuBar(frame->Handle());
}

void RemoveMaximizedChildItems(Window* frame, Window* child) {
    if (!child) return;
    DropMenuItemsOf(child, nullptr);
    // The frame may be on its way out when its child goes, so it is looked up again before its bar
    // is redrawn.
    if (frame && AsWindow(frame->Handle()) && AsMenu(frame->menu)) DrawMenuBar(frame->Handle());
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, RECT* rect) {
    Window* w = AsWindow(window);
    Menu* m = AsMenu(menu);
    if (!m || !rect) return FALSE;
    Box found;
    bool ok = false;
    // A menu that is this window's bar is laid out afresh; any other is found only while it is
    // open as a popup. A separator on the bar has no slot and so answers FALSE, leaving `rect`
    // untouched.
    if (w && w->menu == menu && !w->IsChild()) {
        Vector<BarSlot> slots;
        LayOutMenuBar(w, m, MenuBarBox(w), &slots);
        for (const BarSlot& s : slots)
            if (s.item == item) {
                found = Shifted(s.box, w->rect.left, w->rect.top);
                ok = true;
            }
    } else {
        ok = OpenItemRect(m, item, found);
    }
    if (ok) *rect = {found.left, found.top, found.right, found.bottom};
    return ok ? TRUE : FALSE;
}
