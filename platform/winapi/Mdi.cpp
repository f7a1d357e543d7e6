// platform/winapi/Mdi.cpp: the MDI client ("MDICLIENT"), its children, DefFrameProc and
// DefMDIChildProc.
//
// An MDI client keeps its active child. A maximised child's frame lies outside the client's
// client area, its caption above it; while a child is maximised the frame's menu bar carries
// the child's system-menu item and caption buttons (through the menu code) and the frame's
// title reads "frame title - [child title]".
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/detail/NonClient.h"

#include <algorithm>
#include <cmath>

namespace winapi::wm {
namespace {

// Keeps a record for each MDI client window and uses it to create, activate, cycle and arrange the
// client's children. Requests reach MdiClientProc as WM_MDI messages, while DefFrameProc and
// DefMDIChildProc turn messages of the frame and the children into the same calls. A child becomes
// active through ActivateChild, and the MdiNote functions react to clicks, state changes and
// destruction, so that the active child, the items in the menu bar and the frame's title stay in
// step. Sending a message or moving a window can run handlers that destroy windows, so handles are
// taken beforehand and looked up again with AsWindow afterwards.
constexpr DWORD kChildStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                               WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// State of one MDI client, made at WM_NCCREATE and freed at WM_NCDESTROY of its window. The Window
// pointers are borrowed; MdiNoteDestroy clears `active` and `itemsOf` when that child goes.
struct MdiClient {
    Window* client = nullptr;
    HANDLE windowMenu = nullptr;
    // Base of the children's command ids; DefFrameProc takes the 0x1000 ids from here on as
    // choices of a child.
    UINT firstChild = 0;
    Window* active = nullptr;
    Window* itemsOf = nullptr; ///< the maximised child whose items are in the frame's menu bar
    String frameTitle;         ///< the frame's own title while the child's is added to it
    // True while `frameTitle` holds the saved title, so that the combined text is not saved over
    // it.
    bool titled = false;
};

// The list lives on the heap and is not freed, so it stays usable while static destructors run.
Vector<MdiClient*>& Clients() {
    static auto* clients = MallocNew<Vector<MdiClient*>>();
    return *clients;
}

// Also serves as the test for an MDI client: a window without a record, or null, gives null.
MdiClient* ClientRecord(const Window* w) {
    if (!w) return nullptr;
    for (MdiClient* c : Clients())
        if (c->client == w) return c;
    return nullptr;
}

// The MDI client of a child window, when its parent is one.
MdiClient* ParentRecord(const Window* child) {
    return child && child->IsChild() ? ClientRecord(child->parent) : nullptr;
}

// Null when the client has no parent or sits directly on the desktop; the work on menu bar and
// title is then skipped.
Window* FrameOf(const MdiClient& c) {
    Window* f = c.client->parent;
    return f && f != &Desktop() ? f : nullptr;
}

// Accepts null, so that `c.active` can be passed without a check.
bool IsMaximized(const Window* w) {
    return w && (w->style & WS_MAXIMIZE);
}

// Writes the text directly instead of sending WM_SETTEXT, which DefFrameProc would take for a new
// title of the frame's own while a child's is added.
void SetFrameText(Window* frame, const String& text) {
    frame->text = text;
    PaintFrame(frame);
}

// The frame's title follows the maximised child.
void UpdateFrameTitle(MdiClient& c) {
    Window* frame = FrameOf(c);
    if (!frame) return;
    if (c.itemsOf) {
        // Saved at the first maximised child and reused until the title is put back: "Editor" with
        // the child "a.txt" gives "Editor - [a.txt]", and renaming the child to "b.txt" gives
        // "Editor - [b.txt]".
        if (!c.titled) {
            c.frameTitle = frame->text;
            c.titled = true;
        }
        SetFrameText(frame, c.frameTitle + " - [" + c.itemsOf->text + "]");
    } else if (c.titled) {
        c.titled = false;
        SetFrameText(frame, c.frameTitle);
    }
}

// The frame's menu bar changed: its height may have too.
void RefreshFrame(Window* frame) {
    if (!frame) return;
    int width = frame->rect.right - frame->rect.left, height = frame->rect.bottom - frame->rect.top;
    // Lays the frame out at its present size, then shifts the result by the frame's corner so that
    // it can be compared with the stored client box.
    FrameLayout l = LayoutFrame(frame, width, height);
    Box client{frame->rect.left + l.client.left, frame->rect.top + l.client.top,
               frame->rect.left + l.client.right, frame->rect.top + l.client.bottom};
    // A different client box means that the space below the menu bar has changed, which needs a
    // full frame change; otherwise a repaint is enough.
    if (!(client == frame->client)) {
        SetWindowPos(frame->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        PaintFrame(frame);
    }
}

// Swaps the child whose items are in the menu bar; null just takes them out. Returning early for
// the same child keeps its items from being added twice.
void ShowItems(MdiClient& c, Window* child) {
    if (c.itemsOf == child) return;
    Window* frame = FrameOf(c);
    if (c.itemsOf && frame) RemoveMaximizedChildItems(frame, c.itemsOf);
    // Set before UpdateFrameTitle, which reads the child from here. RefreshFrame comes last, when
    // the bar has its final items.
    c.itemsOf = child;
    if (child && frame) AddMaximizedChildItems(frame, child);
    UpdateFrameTitle(c);
    RefreshFrame(frame);
}

// The children an arrangement moves, top of the z-order first.
Vector<Window*> Arrangeable(const MdiClient& c, bool skipDisabled, bool minimized) {
    Vector<Window*> out;
    for (Window* w : c.client->children) {
        if (!(w->style & WS_VISIBLE)) continue;
        if (skipDisabled && (w->style & WS_DISABLED)) continue;
        // Keeps the windows whose minimised state equals the one asked for: false gives those to
        // cascade or tile, true the icons.
        if (((w->style & WS_MINIMIZE) != 0) != minimized) continue;
        out.push_back(w);
    }
    return out;
}

// Makes `child` the active one, or leaves none for null. The old child is told first, then the new
// one is raised, told and perhaps focused. Both get WM_MDIACTIVATE with the old handle in wParam
// and the new one in lParam.
void ActivateChild(MdiClient& c, Window* child) {
    // Messages sent further down can lead back here for the same child, through WM_CHILDACTIVATE
    // for one; this check ends the repetition.
    if (c.active == child) return;
    Window* old = c.active;
    // Taken while both windows exist: a handler may destroy either, and its pointer must not be
    // used after that.
    HWND oldHandle = old ? old->Handle() : nullptr;
    HWND newHandle = child ? child->Handle() : nullptr;
    bool passMaximized = IsMaximized(old) && child;
    // Changed before the first message goes out, so that handlers asking for the active child
    // already get the new one.
    c.active = child;
    if (old && AsWindow(oldHandle)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        if (AsWindow(oldHandle)) Send(old, WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(newHandle));
    }
    if (!child || !AsWindow(newHandle)) return;
    if (passMaximized) {
        // The maximised state goes over to the child being activated.
        ShowWindow(newHandle, SW_MAXIMIZE);
        if (AsWindow(oldHandle)) ShowWindow(oldHandle, SW_RESTORE);
        if (!AsWindow(newHandle)) return;
    }
    // Raises the child without activating it, since the messages below do that in a fixed order.
    SetWindowPos(newHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!AsWindow(newHandle)) return;
    Send(child, WM_NCACTIVATE, TRUE, 0);
    if (!AsWindow(newHandle)) return;
    Send(child, WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(newHandle));
    Window* frame = FrameOf(c);
    // The focus moves just when the frame is the active window, so that a change of child in the
    // background does not take it from another window.
    if (AsWindow(newHandle) && frame && GetActiveWindow() == frame->Handle()) SetFocus(newHandle);
}

// Creates a child and makes it active. Gives null when creation fails or when a handler destroys
// the window while it is being shown or activated.
HWND CreateChild(MdiClient& c, const MDICREATESTRUCT& mcs) {
    DWORD style = mcs.style;
    // Without MDIS_ALLCHILDSTYLES on the client, a child gets the whole set of frame styles
    // whatever the caller asked for.
    if (!(c.client->style & MDIS_ALLCHILDSTYLES)) style |= kChildStyles;
    style |= WS_CHILD;
    // A maximised active child makes the new one maximised too, and this outweighs a request to be
    // minimised.
    bool maximize = (style & WS_MAXIMIZE) || IsMaximized(c.active);
    bool minimize = (style & WS_MINIMIZE) != 0 && !maximize;
    // These states are applied with ShowWindow once the window exists, so the position and size
    // below describe its normal placement.
    style &= ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    int cw = c.client->client.right - c.client->client.left;
    int ch = c.client->client.bottom - c.client->client.top;
    int x = mcs.x, y = mcs.y, cx = mcs.cx, cy = mcs.cy;
    if (x == CW_USEDEFAULT) {
        // Each new child a step further down and right, from the top-left again when it runs out.
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        // In a client of 800 by 600 with a step of 24 there are 600 / 4 / 24 = 6 places: the
        // fourth child starts at 72, the seventh at 0 again. The lower limit of 1 keeps the
        // remainder below from dividing by zero in a small client.
        int places = std::max(1, std::min(cw, ch) / 4 / step);
        int n = int(c.client->children.size()) % places;
        x = y = n * step;
    }
    // `cx` decides for both sizes: with CW_USEDEFAULT there, `cy` is replaced whatever it holds.
    if (cx == CW_USEDEFAULT) {
        cx = cw * 3 / 4;
        cy = ch * 3 / 4;
    }
    UINT id = c.firstChild + UINT(c.client->children.size());
    HWND handle = CreateWindowEx(0, mcs.szClass, mcs.szTitle, style, x, y, cx, cy, c.client->Handle(),
                                 reinterpret_cast<HMENU>(uintptr_t(id)), static_cast<HINSTANCE>(mcs.hOwner),
                                 const_cast<MDICREATESTRUCT*>(&mcs));
    if (!handle) return nullptr;
    ShowWindow(handle, minimize ? SW_SHOWMINNOACTIVE : SW_SHOW);
    if (!AsWindow(handle)) return nullptr;
    // When the active child is maximised, ActivateChild hands its state over, so the new child is
    // maximised here just when that will not happen.
    if (maximize && !IsMaximized(c.active)) ShowWindow(handle, SW_MAXIMIZE);
    if (!AsWindow(handle)) return nullptr;
    ActivateChild(c, AsWindow(handle));
    return AsWindow(handle) ? handle : nullptr;
}

// Forward activates the window below `from` and sends `from` to the bottom; previous raises the
// bottom window. With A, B, C from the top, forward gives B, C, A, and previous then gives A, B, C
// again. Fewer than two visible children leave everything as it is.
void Next(MdiClient& c, Window* from, bool previous) {
    Vector<Window*> list;
    for (Window* w : c.client->children)
        if (w->style & WS_VISIBLE) list.push_back(w);
    if (list.size() < 2 || !from) return;
    if (previous) {
        ActivateChild(c, list.back());
        return;
    }
    auto it = std::find(list.begin(), list.end(), from);
    // Wraps to the top window when `from` is the last in the list, or not in it because it is
    // hidden.
    Window* target = (it == list.end() || it + 1 == list.end()) ? list.front() : *(it + 1);
    HWND fromHandle = from->Handle();
    ActivateChild(c, target);
    if (AsWindow(fromHandle) && !IsMaximized(AsWindow(fromHandle)))
        SetWindowPos(fromHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Cascading and tiling give windows normal sizes, so a maximised active child is restored before
// the list is built.
void RestoreMaximized(MdiClient& c) {
    if (IsMaximized(c.active)) ShowWindow(c.active->Handle(), SW_RESTORE);
}

// The client height left for windows above the row of minimised children.
int ArrangeHeight(const MdiClient& c) {
    int ch = c.client->client.bottom - c.client->client.top;
    // One row is kept free, however many icons there are.
    if (!Arrangeable(c, false, true).empty()) ch -= GetSystemMetrics(SM_CYMINIMIZED);
    return std::max(ch, 0);
}

void Cascade(MdiClient& c, bool skipDisabled) {
    RestoreMaximized(c);
    Vector<Window*> list = Arrangeable(c, skipDisabled, false);
    if (list.empty()) return;
    int cw = c.client->client.right - c.client->client.left, ch = ArrangeHeight(c);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int n = int(list.size());
    // Each window gives up one step for every other window, but keeps at least half the area.
    // Three windows in 800 by 600 with a step of 24 become 752 by 552.
    int width = std::max(cw - step * (n - 1), cw / 2), height = std::max(ch - step * (n - 1), ch / 2);
    // Counts the offsets that fit before starting again at the top-left. Twenty windows in 800 by
    // 600 with a step of 24 are 400 by 300, which leaves min(16, 12) + 1 = 13 places, so the
    // fourteenth is back at 0.
    int places = std::max(1, std::min((cw - width) / step, (ch - height) / step) + 1);
    // Bottom of the z-order first, so that the top window ends furthest down and in front.
    for (int i = 0; i < n; ++i) {
        Window* w = list[size_t(n - 1 - i)];
        int k = i % places;
        SetWindowPos(w->Handle(), HWND_TOP, k * step, k * step, width, height, SWP_NOACTIVATE);
    }
}

// Cuts the area into `lines` strips and each strip into `count` windows. The strips are rows for
// MDITILE_HORIZONTAL and columns otherwise; `along` is the length divided among strips, `across`
// the one divided within a strip.
void Tile(MdiClient& c, WPARAM how) {
    RestoreMaximized(c);
    Vector<Window*> list = Arrangeable(c, (how & MDITILE_SKIPDISABLED) != 0, false);
    if (list.empty()) return;
    int cw = c.client->client.right - c.client->client.left, ch = ArrangeHeight(c);
    int n = int(list.size());
    // Up to three side by side (vertical) or above each other (horizontal); more make a grid.
    int lines = n <= 3 ? n : int(std::sqrt(double(n)));
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int along = horizontal ? ch : cw, across = horizontal ? cw : ch;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        // Windows left over go to the last lines, one each: 5 windows on 2 lines give 2 and 3, and
        // 11 on 3 lines give 3, 4 and 4.
        int count = n / lines + (line >= lines - n % lines ? 1 : 0);
        // Each strip ends where the next begins, so rounding leaves no gaps: 800 over three lines
        // has its edges at 0, 266, 533 and 800.
        int a0 = along * line / lines, a1 = along * (line + 1) / lines;
        for (int j = 0; j < count; ++j, ++index) {
            int b0 = across * j / count, b1 = across * (j + 1) / count;
            Window* w = list[size_t(index)];
            if (horizontal) {
                SetWindowPos(w->Handle(), nullptr, b0, a0, b1 - b0, a1 - a0, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                SetWindowPos(w->Handle(), nullptr, a0, b0, a1 - a0, b1 - b0, SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
}

void ArrangeIcons(MdiClient& c) {
    Vector<Window*> icons = Arrangeable(c, false, true);
    int cw = c.client->client.right - c.client->client.left;
    int ch = c.client->client.bottom - c.client->client.top;
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    // At least one per row, since the column and row below divide by it even when the client is
    // narrower than an icon.
    int perRow = std::max(1, cw / cx);
    for (size_t i = 0; i < icons.size(); ++i) {
        int col = int(i) % perRow, row = int(i) / perRow;
        // Rows fill from the left and stack upwards from the bottom edge. With icons 160 wide in a
        // client of 500, perRow is 3, and the fourth icon starts the second row.
        SetWindowPos(icons[i]->Handle(), nullptr, col * cx, ch - (row + 1) * cy, cx, cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A maximised child follows its MDI client's size.
void FitMaximized(MdiClient& c) {
    Window* w = c.active;
    if (!IsMaximized(w)) return;
    // The maximised box is not simply the client area, as the caption lies above it, so it is
    // worked out from the child's limits.
    MINMAXINFO m = MinMaxInfo(w);
    if (!AsWindow(w->Handle())) return;
    // Position plus size gives the far edges: a top of -24 with a height of 624 ends at 600.
    PlaceWindow(w, {m.ptMaxPosition.x, m.ptMaxPosition.y, m.ptMaxPosition.x + m.ptMaxSize.x,
                    m.ptMaxPosition.y + m.ptMaxSize.y});
}

// The first switch makes and frees the record, the second works with it. A message that finds no
// record goes straight to DefWindowProc.
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = AsWindow(window);
    MdiClient* c = ClientRecord(w);
    switch (message) {
    case WM_NCCREATE: {
        if (!c && w) {
            c = MallocNew<MdiClient>();
            c->client = w;
            Clients().push_back(c);
        }
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Without create parameters the record keeps a null menu and 0 as the first id.
        if (c && cs && cs->lpCreateParams) {
            auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            c->windowMenu = ccs->hWindowMenu;
            c->firstChild = ccs->idFirstChild;
        }
        break;
    }
    case WM_NCDESTROY:
        if (c) {
            // The second switch has no case for WM_NCDESTROY, so the freed record is not read on
            // the way to DefWindowProc. Keep it that way when adding cases.
            std::erase(Clients(), c);
            MallocDelete(c);
        }
        break;
    }
    if (!c) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_MDICREATE:
        if (!lParam) return 0;
        return reinterpret_cast<LRESULT>(CreateChild(*c, *reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY:
        // A handle that is not a living direct child of this client is ignored, here and in the
        // cases below that take one.
        if (Window* child = AsWindow(reinterpret_cast<HWND>(wParam)); child && child->parent == w)
            DestroyWindow(child->Handle());
        return 0;
    case WM_MDIACTIVATE:
        if (Window* child = AsWindow(reinterpret_cast<HWND>(wParam)); child && child->parent == w)
            ActivateChild(*c, child);
        return 0;
    case WM_MDIGETACTIVE:
        // The maximised flag is optional: callers that want just the handle pass 0.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = IsMaximized(c->active) ? TRUE : FALSE;
        return reinterpret_cast<LRESULT>(c->active ? c->active->Handle() : nullptr);
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
        if (Window* child = AsWindow(reinterpret_cast<HWND>(wParam)); child && child->parent == w)
            ShowWindow(child->Handle(), message == WM_MDIMAXIMIZE ? SW_MAXIMIZE : SW_RESTORE);
        return 0;
    case WM_MDINEXT: {
        Window* from = wParam ? AsWindow(reinterpret_cast<HWND>(wParam)) : c->active;
        // Starts from the active child when wParam is 0 or names a window that is not this
        // client's child.
        Next(*c, from && from->parent == w ? from : c->active, lParam != 0);
        return 0;
    }
    case WM_MDICASCADE:
        Cascade(*c, (wParam & MDITILE_SKIPDISABLED) != 0);
        return TRUE;
    case WM_MDITILE:
        Tile(*c, wParam);
        return TRUE;
    case WM_MDIICONARRANGE:
        ArrangeIcons(*c);
        return 0;
    case WM_SIZE: {
        LRESULT r = DefWindowProc(window, message, wParam, lParam);
        FitMaximized(*c);
        return r;
    }
    case WM_SETFOCUS:
        // Hands the focus on to the active child; with none, or a minimised one, it stays with the
        // client.
        if (c->active && !(c->active->style & WS_MINIMIZE)) SetFocus(c->active->Handle());
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void RegisterMdiClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class brush may be a system colour index plus one; the one keeps index 0 apart from a null
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = "MDICLIENT";
    RegisterSystemClass(wc);
}

// Walks up from the clicked window to the first one whose parent is an MDI client, and activates
// it. A click on a button deep inside a child thus activates that child, and with nested clients
// the innermost one.
void MdiNoteButtonDown(Window* target) {
    for (Window* a = target; a && a->IsChild(); a = a->parent) {
        MdiClient* c = ParentRecord(a);
        if (!c) continue;
        if (c->active != a) ActivateChild(*c, a);
        return;
    }
}

// Brings the record into line with the state `w` has now: a maximised child becomes active and
// gets its items into the menu bar, one that is no longer maximised loses them, and a minimised
// one gives up activation.
void MdiNoteState(Window* w) {
    MdiClient* c = ParentRecord(w);
    if (!c) return;
    HWND handle = w->Handle();
    if (IsMaximized(w)) {
        // One maximised child at a time, and it is the active one.
        Vector<Window*> others = c->client->children;
        // Walks a copy, since restoring a window can run handlers that change the client's list of
        // children.
        for (Window* o : others)
            if (o != w && AsWindow(o->Handle()) && !o->destroying && IsMaximized(o))
                ShowWindow(o->Handle(), SW_RESTORE);
        if (!AsWindow(handle)) return;
        if (c->active != w) ActivateChild(*c, w);
        // Asked again because activation may have destroyed the window or taken it out of the
        // maximised state.
        if (AsWindow(handle) && IsMaximized(w)) ShowItems(*c, w);
    } else if (c->itemsOf == w) {
        ShowItems(*c, nullptr);
    }
    if ((w->style & WS_MINIMIZE) && c->active == w) {
        // A minimised active child hands activation to the next child that is not minimised.
        for (Window* o : c->client->children)
            if (o != w && (o->style & WS_VISIBLE) && !(o->style & WS_MINIMIZE) && !o->destroying) {
                ActivateChild(*c, o);
                // Leaves the loop at once, as activation raises `o` and so reorders the list being
                // walked.
                break;
            }
    }
}

// Removes what the client's record holds of `w` while the window still exists, then picks a
// successor if it was the active child.
void MdiNoteDestroy(Window* w) {
    MdiClient* c = ParentRecord(w);
    if (!c) return;
    // Read before ShowItems clears `itemsOf`; the successor needs it further down.
    bool wasMaximized = c->itemsOf == w;
    if (wasMaximized) ShowItems(*c, nullptr);
    if (c->active != w) return;
    // Cleared first, so that ActivateChild sees no old child and sends `w` no deactivation
    // messages.
    c->active = nullptr;
    // When the client itself is going, its other children go too, so none is activated.
    if (c->client->destroying) return;
    // The next shown child takes over, maximised when this one was.
    for (Window* o : c->client->children) {
        if (o == w || !(o->style & WS_VISIBLE) || o->destroying) continue;
        HWND next = o->Handle();
        ActivateChild(*c, o);
        // ActivateChild had no old child to take the maximised state from, so it is passed on
        // here.
        if (wasMaximized && AsWindow(next)) ShowWindow(next, SW_MAXIMIZE);
        break;
    }
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" {

// Default handling for a frame together with its MDI client. Cases that return early replace
// DefWindowProc, the others add to it; without a valid frame and client record, everything goes to
// DefWindowProc.
LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* f = AsWindow(frame);
    Window* client = AsWindow(mdiClient);
    MdiClient* c = ClientRecord(client);
    if (!f || !c) return DefWindowProc(frame, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        MoveWindow(mdiClient, 0, 0, f->client.right - f->client.left, f->client.bottom - f->client.top, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (IsWindowVisible(mdiClient)) SetFocus(mdiClient);
        return 0;
    case WM_NCACTIVATE:
        // The active child's caption follows the frame's: grey while another window (a dialog,
        // another program) is active, active again with the frame.
        if (c->active && AsWindow(c->active->Handle())) Send(c->active, WM_NCACTIVATE, wParam, 0);
        if (!AsWindow(frame)) return TRUE;
        break;
    case WM_SETTEXT:
        // While a child's title is shown, the new text replaces just the frame's part: "Draw" with
        // the child "a.txt" becomes "Draw - [a.txt]". Otherwise DefWindowProc stores it as usual.
        if (c->titled) {
            c->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            UpdateFrameTitle(*c);
            return TRUE;
        }
        break;
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // Tested before the children's range, so that a system command is not taken for a child's
        // id. It arrives as WM_COMMAND and goes on to the child as WM_SYSCOMMAND.
        if (id >= 0xF000) {
            // The maximised child's items in the menu bar.
            if (IsMaximized(c->active)) Send(c->active, WM_SYSCOMMAND, wParam, lParam);
            return 0;
        }
        if (id >= c->firstChild && id < c->firstChild + 0x1000)
            for (Window* child : client->children)
                if (child->id == id) {
                    if (child->style & WS_MINIMIZE) ShowWindow(child->Handle(), SW_RESTORE);
                    // Returns right after this, as activation reorders the children being walked.
                    // An id that no child has falls through to DefWindowProc.
                    ActivateChild(*c, child);
                    return 0;
                }
        break;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are
        // masked off before comparing.
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
            if (c->active) {
                Send(client, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
                return 0;
            }
        }
        break;
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

// Default handling for an MDI child, found by its parent having a client record; any other window
// gets plain DefWindowProc.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = AsWindow(child);
    MdiClient* c = ParentRecord(w);
    if (!c) return DefWindowProc(child, message, wParam, lParam);
    switch (message) {
    case WM_CHILDACTIVATE:
        ActivateChild(*c, w);
        return 0;
    case WM_SETFOCUS:
        if (c->active != w) ActivateChild(*c, w);
        break;
    case WM_GETMINMAXINFO: {
        // Maximised, the caption lies above the MDI client's client area too.
        auto* m = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!m) return 0;
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so both are compared; a window
        // with just a border has no caption to move out.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            int caption = GetSystemMetrics(SM_CYCAPTION);
            // With a caption of 24, a box at 0 with a height of 600 becomes one at -24 with 624,
            // and the part below the caption still fills the client.
            m->ptMaxPosition.y -= caption;
            m->ptMaxSize.y += caption;
        }
        // Raises the tracking limit to the enlarged maximised size, which may exceed it after the
        // caption is added.
        m->ptMaxTrackSize.x = std::max(m->ptMaxTrackSize.x, m->ptMaxSize.x);
        m->ptMaxTrackSize.y = std::max(m->ptMaxTrackSize.y, m->ptMaxSize.y);
        return 0;
    }
    case WM_CLOSE:
        // The client destroys the child in its WM_MDIDESTROY case, so `w` may be gone when this
        // returns.
        SendMessage(c->client->Handle(), WM_MDIDESTROY, WPARAM(child), 0);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(child, message, wParam, lParam);
        // Comes after DefWindowProc has stored the new text, because UpdateFrameTitle reads it
        // from the window.
        if (AsWindow(child) && c->itemsOf == w) UpdateFrameTitle(*c);
        return r;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            // Names this child as the starting point, which need not be the active one.
            SendMessage(c->client->Handle(), WM_MDINEXT, WPARAM(child), (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        case SC_KEYMENU:
            // '-' opens the child's own system menu; anything else is the frame's menu bar.
            if (lParam == '-') {
                TrackMenuBar(w, wParam, lParam);
            } else if (Window* frame = FrameOf(*c)) {
                // Goes on unchanged, so that a menu key typed in a child reaches the frame's menu
                // bar.
                Send(frame, WM_SYSCOMMAND, wParam, lParam);
            }
            return 0;
        }
        break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

} // extern "C"
