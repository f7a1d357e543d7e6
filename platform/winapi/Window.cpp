// platform/winapi/Window.cpp: window classes, windows, their hierarchy and geometry, window
// data, the default window procedure and the system's colours and metrics.
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/Clipboard.h"
#include "platform/winapi/detail/Controls.h"
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/ListBox.h"
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/detail/NonClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

namespace winapi::wm {
namespace {

// Holds the registered window classes and a tree of windows under one desktop, and implements the
// calls that create, stack, move, show, query and destroy them. A handle becomes a Window by a
// search through the list of live windows. Boxes are kept in screen coordinates, so moving a
// window also means shifting its descendants, while callers pass positions relative to the
// parent's client area. ShowWindow, SetWindowPos and PlaceWindow go through DoSetWindowPos, which
// applies stacking, geometry, visibility, painting and activation in a fixed order. Sending a
// message runs a window procedure that may destroy the window, so many steps look the handle up
// again before they go on.
struct Classes {
    // In order of registration. The entries are separate heap objects because windows keep
    // pointers to their class, and those must hold when the vector grows.
    Vector<WindowClass*> list;
};

// Built on the first call, so a class can be registered from a static initialiser elsewhere
// without depending on the order in which globals are constructed.
Classes& TheClasses() {
    static Classes* classes = MallocNew<Classes>(); // outlives every static destructor
    return *classes;
}

struct Windows {
    // The root of the tree. It is not entered in the list below, so AsWindow does not find it and
    // callers compare with GetDesktopWindow() where the desktop is acceptable.
    Window desktop;
    // Children and top-level windows alike, in order of creation. CreateWindowEx adds a window
    // before its first message and FreeWindow takes it out; being in this list is what makes a
    // handle valid.
    Vector<Window*> all;
    int defaultPlaces = 0; ///< CW_USEDEFAULT windows placed so far
};

Windows& TheWindows() {
    static Windows* windows = [] {
        Windows* w = MallocNew<Windows>();
        w->desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
        return w;
    }();
    return *windows;
}

// Class names compare without regard to case, so "Button" and "BUTTON" name one class. The second
// name must not be null, as strcasecmp reads it at once.
bool SameName(const String& a, LPCSTR b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// An instance finds its own class first, then a global one, then the system's.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    // Only names given as strings are looked up; an atom passed in place of the name finds
    // nothing.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    // The built-in classes are registered before the walk begins. An addition to the list during
    // the loop could reallocate it and leave the loop's iterators dangling.
    RegisterMdiClass();
    RegisterControlClasses();
    RegisterEditClass();
    winapi::lb::RegisterListControlClasses();
    winapi::dlg::RegisterDialogClass();
    WindowClass* global = nullptr;
    WindowClass* system = nullptr;
    for (WindowClass* c : TheClasses().list) {
        if (!SameName(c->name, name)) continue;
        // A system class is only remembered here, not returned, because an application class of
        // the same name may still follow in the list and takes precedence.
        if (c->system) {
            system = c;
        } else if (c->style & CS_GLOBALCLASS) {
            // The first global class found is kept, and a later one of the same name does not
            // replace it.
            global = global ? global : c;
        } else if (c->instance == instance) {
            return c;
        }
    }
    return global ? global : system;
}

// The single place where classes are created, for applications and for the system. Returns 0 with
// the last error set when the description is unusable or the name is taken.
ATOM AddClass(const WNDCLASSEX& wc, bool system) {
    // The extra sizes must lie between 0 and 40000. They are cast to size_t later, where a
    // negative number would turn into an enormous allocation.
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpfnWndProc || wc.cbClsExtra < 0 ||
        wc.cbWndExtra < 0 || wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Names clash only between classes of the same sort, so an application may register its own
    // "Button" beside the system's, and FindClass then prefers it. Two instances may both have a
    // private "View", but two global classes may not share a name: the style test needs
    // CS_GLOBALCLASS in both.
    for (WindowClass* c : TheClasses().list)
        if (c->system == system && SameName(c->name, wc.lpszClassName) &&
            (system || c->instance == wc.hInstance || (c->style & wc.style & CS_GLOBALCLASS))) {
            SetLastError(1410); // ERROR_CLASS_ALREADY_EXISTS
            return 0;
        }
    WindowClass* c = MallocNew<WindowClass>();
    c->name = wc.lpszClassName;
    c->instance = system ? nullptr : wc.hInstance;
    c->system = system;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->windowExtra = wc.cbWndExtra;
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->menuName = wc.lpszMenuName;
    // These bytes belong to the class and are shared by its windows, unlike the extra bytes that a
    // window gets for itself. They start at zero.
    c->classExtra.assign(size_t(wc.cbClsExtra), 0);
    TheClasses().list.push_back(c);
    // The atom: a number of the class's own, from 0xC000 as registered names get.
    return ATOM(0xC000 + TheClasses().list.size() % 0x3FFF);
}

// Widens the older structure so that both registration calls share AddClass. The small icon has no
// counterpart there and stays null from the value initialisation.
WNDCLASSEX ToEx(const WNDCLASS& wc) {
    WNDCLASSEX ex{};
    ex.cbSize = sizeof(WNDCLASSEX);
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

void Offset(Box& b, int dx, int dy) {
    b = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

// Moves the window and everything inside it on the screen.
void OffsetTree(Window* w, int dx, int dy) {
    Offset(w->rect, dx, dy);
    Offset(w->client, dx, dy);
    // The restored rectangle is in screen coordinates too. Left behind, it would send a maximised
    // child back to where its parent used to be.
    Offset(w->normal, dx, dy);
    for (Window* c : w->children) OffsetTree(c, dx, dy);
}

RECT ToRect(const Box& b) {
    return {b.left, b.top, b.right, b.bottom};
}

// The window's rectangle in its parent's client coordinates.
Box InParent(const Window* w) {
    Box r = w->rect;
    // With the parent's client area starting at 100 and the window at 150, the result starts at
    // 50. The parent must exist, so this is not for the desktop itself.
    Offset(r, -w->parent->client.left, -w->parent->client.top);
    return r;
}

// The topmost bit counts for top-level windows only; on a child it has no effect on stacking.
bool IsTopmost(const Window* w) {
    return !w->IsChild() && (w->exStyle & WS_EX_TOPMOST);
}

// Whether `o` is owned by `w`, directly or through its owners.
bool IsOwnedBy(const Window* o, const Window* w) {
    // Starts at the owner, so a window does not count as owned by itself.
    for (const Window* a = o->owner; a; a = a->owner)
        if (a == w) return true;
    return false;
}

// Moves the windows owned by top-level `w` that lie below it to just above it, keeping their
// order: owned windows (palettes, dialogs) stay in front of their owner, as on Windows.
void KeepOwnedAbove(Window* w) {
    // The front of a child list is the top of the stacking order, so "below" means a higher index.
    Vector<Window*>& list = w->parent->children;
    auto self = std::find(list.begin(), list.end(), w);
    if (self == list.end()) return;
    // With w owning P, the list [A, w, B, P] becomes [A, P, w, B]: P moves in front of its owner,
    // while the unrelated B keeps its place behind.
    Vector<Window*> below;
    for (auto it = self + 1; it != list.end(); ++it)
        if (IsOwnedBy(*it, w)) below.push_back(*it);
    if (below.empty()) return;
    std::erase_if(list, [&](Window* o) { return std::find(below.begin(), below.end(), o) != below.end(); });
    // The erase has invalidated the earlier iterator and may have shifted elements, so w is looked
    // up again. It is still there, since a window is not its own owner.
    self = std::find(list.begin(), list.end(), w);
    list.insert(self, below.begin(), below.end());
}

// Puts `w` among its siblings after `after` (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling); top-level topmost windows stay above the others.
void PlaceInZOrder(Window* w, HWND after) {
    Vector<Window*>& list = w->parent->children;
    // The window leaves the list first, so the positions worked out below count only its siblings.
    std::erase(list, w);
    if (!w->IsChild()) {
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        // Losing topmost rank still puts the window in front of the plain ones: the request is
        // turned into HWND_TOP, and the clamp below then places it behind the remaining topmost
        // windows.
        if (after == HWND_NOTOPMOST) {
            w->exStyle &= ~WS_EX_TOPMOST;
            after = HWND_TOP;
        }
    }
    // This also serves an insert-after handle that is neither a special value nor a sibling: the
    // position stays 0, the top.
    size_t at = 0;
    if (after == HWND_TOP || after == HWND_TOPMOST) {
        at = 0;
    } else if (after == HWND_BOTTOM) {
        at = list.size();
    } else if (Window* a = AsWindow(after); a && a->parent == w->parent) {
        at = size_t(std::find(list.begin(), list.end(), a) - list.begin()) + 1;
    }
    if (!w->IsChild()) {
        // Topmost windows first, then the others.
        size_t firstPlain = 0;
        while (firstPlain < list.size() && IsTopmost(list[firstPlain])) ++firstPlain;
        // In [T1, T2, P1], with two topmost windows, firstPlain is 2. A plain window asking for
        // the top (0) is moved to 2, and a topmost window asking for the bottom (3) is also
        // brought to 2, so the two groups do not mix.
        at = IsTopmost(w) ? std::min(at, firstPlain) : std::max(at, firstPlain);
        // An owned window never goes below its owners.
        for (Window* o = w->owner; o; o = o->owner)
            if (auto it = std::find(list.begin(), list.end(), o); it != list.end())
                at = std::min(at, size_t(it - list.begin()));
    }
    // The cap matters when a window is told to go after itself. It has already left the list, so
    // the search yields the end and the position becomes size + 1, which would lie outside the
    // vector.
    list.insert(list.begin() + std::ptrdiff_t(std::min(at, list.size())), w);
    // Bringing an owner forward would otherwise leave its dialogs and palettes behind it.
    if (!w->IsChild()) KeepOwnedAbove(w);
}

// The client area from the window rectangle: WM_NCCALCSIZE (the whole window by default).
void CalcClient(Window* w) {
    // With wParam FALSE the procedure works on one rectangle only: it receives the window's
    // rectangle in screen coordinates and shrinks it in place to the client area.
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = ToRect(w->rect);
    Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
    w->client = {p.rgrc[0].left, p.rgrc[0].top, p.rgrc[0].right, p.rgrc[0].bottom};
    // A window smaller than its frame would get a negative client size. For example, a client from
    // left 4 to right 0 becomes one from 4 to 4, with width 0.
    if (w->client.right < w->client.left) w->client.right = w->client.left;
    if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
}

// The last step of a window's life. Once it is out of the list its handle no longer resolves,
// which is how callers up the stack notice that their pointer is dead. Lowering the class's count
// is what later allows UnregisterClass to succeed.
void FreeWindow(Window* w) {
    DropSavedBits(w);
    Windows& all = TheWindows();
    std::erase(all.all, w);
    if (w->cls) --w->cls->windows;
    w->magic = 0;
    MallocDelete(w);
}

// WM_DESTROY goes down the tree; WM_NCDESTROY comes back up it.
void SendDestroy(Window* w) {
    // Set before the first message, so a handler that calls DestroyWindow on the same window gets
    // FALSE instead of starting a second destruction.
    w->destroying = true;
    MdiNoteDestroy(w);
    ClipboardNoteDestroy(w->Handle());
    Send(w, WM_DESTROY, 0, 0);
    Vector<Window*> children = w->children;
    for (Window* c : children)
        if (AsWindow(c->Handle())) SendDestroy(c);
}

void SendNcDestroy(Window* w) {
    // A copy is needed because a child erases itself from its parent's list on the way out, which
    // would upset a loop over the list itself.
    Vector<Window*> children = w->children;
    for (Window* c : children)
        if (AsWindow(c->Handle())) SendNcDestroy(c);
    // By now the children have had their own WM_NCDESTROY. The window is still in the list, so its
    // procedure can use the handle one last time; the records kept for it are dropped only
    // afterwards.
    Send(w, WM_NCDESTROY, 0, 0);
    ForgetMenus(w);
    ForgetScrollBars(w);
    ForgetWindow(w);
    DropContexts(w);
    std::erase(w->parent->children, w);
    // Windows that survive with this one as their owner would be left with a dangling pointer,
    // which GetParent and the stacking code follow.
    for (Window* other : TheWindows().all)
        if (other->owner == w) other->owner = nullptr;
    FreeWindow(w);
}

} // namespace

HWND NewWindowHandle() {
    // Multiples of 4 from 0x10000, as handles look on Windows; the desktop takes the first.
    static std::atomic<uintptr_t> next{0x10000};
    // The number only grows, so a handle kept after its window has gone does not come to mean a
    // newer window.
    return reinterpret_cast<HWND>(next.fetch_add(4));
}

// A linear search over the live windows. It returns null for a null handle, a destroyed window and
// the desktop, and leaves the last error alone; ValidWindow is the variant that sets it.
Window* AsWindow(HWND handle) {
    if (!handle) return nullptr;
    const Vector<Window*>& all = TheWindows().all;
    const auto found =
        std::find_if(all.begin(), all.end(), [handle](const Window* w) { return w->handle == handle; });
    return found != all.end() ? *found : nullptr;
}

Window& Desktop() {
    Windows& all = TheWindows();
    // Refreshed at each call, so the desktop follows the current screen size without being told of
    // a change.
    all.desktop.rect = all.desktop.client = {0, 0, ScreenWidth(), ScreenHeight()};
    return all.desktop;
}

const Vector<Window*>& AllWindows() {
    return TheWindows().all;
}

// A window counts as shown only if it and its ancestors up to the desktop have WS_VISIBLE: a
// visible button in a hidden dialog is not shown. A null window, or a chain that does not end at
// the desktop, gives false.
bool IsShown(const Window* w) {
    for (; w && w != &TheWindows().desktop; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return w != nullptr;
}

// Climbs until it meets a window without the child style or one that sits directly on the desktop.
// CreateWindowEx uses it so that an owner is a top-level window even when a control was named as
// the parent.
Window* TopLevelOf(Window* w) {
    while (w && w->IsChild() && w->parent != &TheWindows().desktop) w = w->parent;
    return w;
}

// Calls the window's procedure directly and returns its answer. The procedure may destroy the
// window, so a caller that goes on using the pointer must first check with AsWindow that its
// handle still resolves. A window without a procedure answers 0.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->proc) return 0;
    return w->proc(w->Handle(), message, wParam, lParam);
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

namespace {

// The classic look.
constexpr COLORREF kSysColors[25] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225)};

// Filled on demand by GetSysColorBrush, with the same indices as the colour table above.
HBRUSH gSysBrushes[25] = {};

// A window's class brush: a brush or a system colour index + 1.
HBRUSH ClassBrush(const Window* w) {
    HBRUSH b = w->cls ? w->cls->background : nullptr;
    auto value = reinterpret_cast<uintptr_t>(b);
    // Values 1 to 25 stand for the colour indices 0 to 24, as no real brush has so low a handle. A
    // background of 6, for instance, gives index 5, which is white in the table. Zero means no
    // brush and is returned as null.
    if (value >= 1 && value <= 25) return GetSysColorBrush(int(value - 1));
    return b;
}

// The out parameter is written in both cases, null on failure, so callers may declare it
// uninitialised and test only the result.
bool ValidWindow(HWND handle, Window*& w) {
    w = AsWindow(handle);
    if (!w) SetLastError(1400); // ERROR_INVALID_WINDOW_HANDLE
    return w != nullptr;
}

// The arguments of one SetWindowPos call, with the handle already resolved. Position is in the
// parent's client coordinates and size is that of the whole window.
struct Move {
    Window* w;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};

BOOL DoSetWindowPos(Move m);

} // namespace

namespace winapi {

// The instance in the description is ignored. A class registered this way can be found from any
// instance, and neither UnregisterClass nor ResetWindowManager removes it.
ATOM RegisterSystemClass(const WNDCLASS& windowClass) {
    return AddClass(ToEx(windowClass), true);
}

} // namespace winapi

extern "C" {

// Classes -------------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass) return 0;
    return AddClass(ToEx(*windowClass), false);
}

ATOM RegisterClassEx(const WNDCLASSEX* windowClass) {
    // The size field must match exactly, since it is the only sign that the caller filled in the
    // structure declared here.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEX)) return 0;
    return AddClass(*windowClass, false);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    auto& list = TheClasses().list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        WindowClass* c = *it;
        // An instance can remove only the classes it registered itself; system classes are passed
        // over.
        if (c->system || c->instance != instance || !SameName(c->name, className)) continue;
        if (c->windows > 0) return FALSE; // ERROR_CLASS_HAS_WINDOWS
        list.erase(it);
        MallocDelete(c);
        return TRUE;
    }
    return FALSE;
}

// Uses the same search as window creation, so it describes the class that CreateWindowEx would
// pick for this instance. The size field of the result is left as the caller set it.
BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, WNDCLASSEX* info) {
    WindowClass* c = FindClass(className, instance);
    if (!c || !info) return FALSE;
    info->style = c->style;
    info->lpfnWndProc = c->proc;
    info->cbClsExtra = int(c->classExtra.size());
    info->cbWndExtra = c->windowExtra;
    info->hInstance = c->system ? nullptr : c->instance;
    info->hIcon = c->icon;
    info->hIconSm = c->smallIcon;
    info->hCursor = c->cursor;
    info->hbrBackground = c->background;
    info->lpszMenuName = c->menuName;
    // The caller's own pointer is handed back, so the name lasts as long as the string that was
    // passed in.
    info->lpszClassName = className;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* info) {
    WNDCLASSEX ex{};
    ex.cbSize = sizeof(ex);
    if (!info || !GetClassInfoEx(instance, className, &ex)) return FALSE;
    *info = {ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
             ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
    Window* w;
    if (!ValidWindow(window, w) || !buffer || size <= 0 || !w->cls) return 0;
    // One byte is kept for the terminator: with a size of 4, "Button" is returned as "But" and the
    // result is 3.
    size_t n = std::min(w->cls->name.size(), size_t(size - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return int(n);
}

uintptr_t GetClassLongPtr(HWND window, int index) {
    Window* w;
    if (!ValidWindow(window, w) || !w->cls) return 0;
    WindowClass& c = *w->cls;
    switch (index) {
    case GCLP_MENUNAME:
        return reinterpret_cast<uintptr_t>(c.menuName);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<uintptr_t>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<uintptr_t>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<uintptr_t>(c.icon);
    case GCLP_HMODULE:
        return reinterpret_cast<uintptr_t>(c.instance);
    case GCL_CBWNDEXTRA:
        return uintptr_t(c.windowExtra);
    case GCL_CBCLSEXTRA:
        return c.classExtra.size();
    case GCLP_WNDPROC:
        return reinterpret_cast<uintptr_t>(c.proc);
    case GCL_STYLE:
        return c.style;
    }
    // Any other index is a byte offset into the class's extra bytes, and the whole value must fit:
    // with 8 extra bytes and 8-byte pointers only offset 0 is accepted.
    if (index < 0 || size_t(index) + sizeof(uintptr_t) > c.classExtra.size()) return 0;
    uintptr_t v;
    // Copied byte by byte because the offset need not be aligned for a pointer-sized read.
    std::memcpy(&v, c.classExtra.data() + index, sizeof v);
    return v;
}

uintptr_t SetClassLongPtr(HWND window, int index, intptr_t value) {
    Window* w;
    if (!ValidWindow(window, w) || !w->cls) return 0;
    uintptr_t old = GetClassLongPtr(window, index);
    WindowClass& c = *w->cls;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        return old;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        return old;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        return old;
    // Affects only windows created from now on, since a window takes its own copy of the procedure
    // at creation. The background and cursor, in contrast, are read from the class when needed and
    // change for existing windows too.
    case GCLP_WNDPROC:
        c.proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GCL_STYLE:
        c.style = UINT(value);
        return old;
    }
    // The class's menu name, instance and extra sizes can be read but not set: their negative
    // indices end here and give 0.
    if (index < 0 || size_t(index) + sizeof(uintptr_t) > c.classExtra.size()) return 0;
    std::memcpy(c.classExtra.data() + index, &value, sizeof value);
    return old;
}

// Windows -------------------------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowClass* cls = FindClass(className, instance);
    if (!cls) {
        SetLastError(1407); // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    Window* parentWindow = parentHandle ? AsWindow(parentHandle) : nullptr;
    // The desktop's handle is accepted although AsWindow does not resolve it. The parent then
    // stays null, which makes a top-level window without an owner, or an error if a child was
    // asked for.
    if (parentHandle && !parentWindow && parentHandle != GetDesktopWindow()) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parentWindow) {
        SetLastError(1406); // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }

    InstallContexts();
    Windows& all = TheWindows();
    Window* w = MallocNew<Window>();
    w->cls = cls;
    // Counted from here until FreeWindow, so the class cannot be unregistered while this window
    // points to it.
    ++cls->windows;
    w->proc = cls->proc;
    w->instance = instance;
    // Visibility is held back until the end, so the creation messages find a hidden window and
    // nothing is painted before WM_CREATE has been handled.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->extra.assign(size_t(cls->windowExtra), 0);
    // The menu argument has two meanings: for a child it carries the numeric identifier, for a
    // top-level window a real menu. Likewise the given parent contains a child but merely owns a
    // top-level window.
    if (child) {
        w->parent = parentWindow;
        w->id = reinterpret_cast<uintptr_t>(menu);
    } else {
        w->parent = &Desktop();
        w->owner = parentWindow ? TopLevelOf(parentWindow) : nullptr;
        w->menu = menu;
        w->style |= WS_CLIPSIBLINGS;
    }
    // Must come before the first message: the window's procedure looks its handle up through
    // AsWindow, and DefWindowProc answers 0 for an unknown handle, which would make WM_NCCREATE
    // fail.
    all.all.push_back(w);

    // Place: CW_USEDEFAULT gives an overlapped window three quarters of the work area, each
    // new one further down and right.
    if (!child && !(style & WS_POPUP)) {
        int sw = ScreenWidth(), sh = ScreenHeight();
        if (x == CW_USEDEFAULT) {
            // The offsets run 0, 24, 48 up to 168, and the ninth such window starts again at 0, so
            // the cascade does not wander off the screen.
            int step = (all.defaultPlaces++ % 8) * 24;
            x = step;
            y = step;
        }
        // On a 1024 by 768 screen this gives 768 by 576. The height argument is ignored when the
        // width asks for the default.
        if (width == CW_USEDEFAULT) {
            width = sw * 3 / 4;
            height = sh * 3 / 4;
        }
    }
    // Children and popups get no cascade; for them a default position or size simply becomes 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A child's position is given relative to its parent's client area and a top-level window's
    // relative to the screen. The stored box is in screen coordinates either way.
    int ox = child ? w->parent->client.left : 0, oy = child ? w->parent->client.top : 0;
    w->rect = {ox + x, oy + y, ox + x + width, oy + y + height};
    // A provisional value, so that handlers running before CalcClient find a usable client area.
    w->client = w->rect;
    w->normal = w->rect;
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;
    // Children join their siblings at the bottom (creation order is tab order); top-level
    // windows come on top.
    w->parent->children.push_back(w);
    PlaceInZOrder(w, child ? HWND_BOTTOM : (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
    HWND handle = w->Handle();

    // Handlers see the position and size after the defaults were resolved, but the style as the
    // caller gave it, including WS_VISIBLE.
    CREATESTRUCT cs{param, instance, menu,        parentHandle, height,    width,
                    y,     x,        LONG(style), windowName,   className, exStyle};
    MinMaxInfo(w);
    if (!AsWindow(handle)) return nullptr;
    // A zero answer cancels the creation. DefWindowProc answers TRUE and also stores the title, so
    // a procedure that handles this message itself must do the same or pass it on.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (AsWindow(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!AsWindow(handle)) return nullptr;
    // The client area has to be known before WM_CREATE, because handlers commonly create and lay
    // out their children there.
    CalcClient(w);
    if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (AsWindow(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!AsWindow(handle)) return nullptr;
    Box inParent = InParent(w);
    // Sent directly, since creation does not go through DoSetWindowPos; many procedures do their
    // first layout in WM_SIZE.
    Send(w, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    Send(w, WM_MOVE, 0,
         MAKELPARAM(w->client.left - w->parent->client.left, w->client.top - w->parent->client.top));
    (void)inParent;
    if (!AsWindow(handle)) return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
        if (!AsWindow(handle)) return nullptr;
    }
    return handle;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

BOOL DestroyWindow(HWND handle) {
    Window* w;
    // A second call while the window is already being destroyed is refused, which ends the
    // recursion when a handler destroys its own window.
    if (!ValidWindow(handle, w) || w->destroying) return FALSE;
    // Owned windows go first.
    Vector<Window*> owned;
    // Gathered first, because destroying a window removes entries from the list being walked.
    for (Window* other : TheWindows().all)
        if (other->owner == w) owned.push_back(other);
    for (Window* o : owned)
        if (AsWindow(o->Handle())) DestroyWindow(o->Handle());
    // Destroying the owned windows ran their handlers, which may have destroyed this window as
    // well. That still counts as success.
    if (!AsWindow(handle)) return TRUE;
    // Hiding while the window is still whole lets DoSetWindowPos repaint what lay beneath it and
    // hand on focus, capture and activation.
    if (w->style & WS_VISIBLE)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!AsWindow(handle)) return TRUE;
    // Two separate passes: the windows of the tree are told WM_DESTROY first, and only then are
    // they freed from the leaves upwards. A parent can therefore still reach its children while it
    // handles WM_DESTROY.
    SendDestroy(w);
    if (AsWindow(handle)) SendNcDestroy(w);
    RefreshContexts();
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return AsWindow(window) != nullptr;
}

BOOL IsWindowVisible(HWND window) {
    Window* w = AsWindow(window);
    return w && IsShown(w);
}

// Looks at the window's own flag only; a control in a disabled dialog still counts as enabled.
BOOL IsWindowEnabled(HWND window) {
    Window* w = AsWindow(window);
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w;
    if (!ValidWindow(window, w)) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // No message is sent when the state would not change. The result is the earlier state, TRUE if
    // the window was disabled, and not a sign of success.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window must not go on receiving keys, so focus is dropped when it lies on the
        // window or on one of its descendants.
        if (GetFocus() && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
        if (GetCapture() == window) ReleaseCapture();
    }
    Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsIconic(HWND window) {
    Window* w = AsWindow(window);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND window) {
    Window* w = AsWindow(window);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsChild(HWND parent, HWND window) {
    Window* p = AsWindow(parent);
    Window* w = AsWindow(window);
    if (!p || !w) return FALSE;
    // Climbs only through windows with the child style, so ownership does not count: a dialog is
    // not a child of the window that owns it. A window is not its own child either.
    for (; w && w->IsChild(); w = w->parent)
        if (w->parent == p) return TRUE;
    return FALSE;
}

// Works in three stages: it finds the new state and target box, passes them to DoSetWindowPos,
// then tells owned windows and moves the activation. The result says whether the window was
// visible before.
BOOL ShowWindow(HWND window, int command) {
    Window* w;
    if (!ValidWindow(window, w)) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
    bool wasActive = GetActiveWindow() == window;
    bool show = command != SW_HIDE;
    bool activate = !w->IsChild() && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && command != SW_HIDE && command != SW_MINIMIZE;
    // Minimising and maximising.
    Box target = w->rect;
    bool resize = false;
    WPARAM sizeKind = SIZE_RESTORED;
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
        if (!(w->style & WS_MINIMIZE)) {
            // Remembered so that a later restore leads back to the maximised state. The normal box
            // is saved only from a window that is not maximised, as otherwise the maximised box
            // would overwrite it.
            w->restoreMaximized = (w->style & WS_MAXIMIZE) != 0;
            if (!(w->style & WS_MAXIMIZE)) w->normal = w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            target = MinimizedPlace(w);
            resize = true;
            sizeKind = SIZE_MINIMIZED;
        }
    } else if (command == SW_SHOWMAXIMIZED ||
               ((command == SW_RESTORE || command == SW_SHOWNORMAL) && wasMinimized && w->restoreMaximized)) {
        if (!(w->style & WS_MAXIMIZE)) {
            if (!(w->style & WS_MINIMIZE)) w->normal = w->rect;
            // The frame lies outside the work area: ptMaxPosition is (-frame, -frame).
            MINMAXINFO m = MinMaxInfo(w);
            if (!AsWindow(window)) return wasVisible;
            const Box& p = w->parent->client;
            // The tracking limit caps the maximised size, but the minimum wins over a smaller
            // limit. With a size of 1032, a maximum of 1000 and a minimum of 112 the width is
            // 1000; with a maximum of 50 it would be 112.
            int cx = std::min(m.ptMaxSize.x, std::max(m.ptMaxTrackSize.x, m.ptMinTrackSize.x));
            int cy = std::min(m.ptMaxSize.y, std::max(m.ptMaxTrackSize.y, m.ptMinTrackSize.y));
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            target = {p.left + m.ptMaxPosition.x, p.top + m.ptMaxPosition.y, p.left + m.ptMaxPosition.x + cx,
                      p.top + m.ptMaxPosition.y + cy};
            resize = true;
            sizeKind = SIZE_MAXIMIZED;
        }
        w->restoreMaximized = false;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT) {
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->normal;
            resize = true;
        }
        w->restoreMaximized = false;
    }
    if (show != wasVisible) {
        // Sent while the old state still holds, so the handler can act before anything changes on
        // screen.
        Send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!AsWindow(window)) return wasVisible;
    }
    UINT flags = (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | (activate ? 0 : SWP_NOACTIVATE);
    if (!resize) flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (!activate || w->IsChild()) flags |= SWP_NOZORDER;
    if (resize) flags |= SWP_FRAMECHANGED; // the frame's look follows the state
    // A call that changes neither visibility nor state skips the repositioning, though it may
    // still activate the window at the end.
    if (show != wasVisible || resize) {
        Box p = w->parent->client;
        // Compared before the move, because DoSetWindowPos overwrites the window's box.
        bool sameSize = target.right - target.left == w->rect.right - w->rect.left &&
                        target.bottom - target.top == w->rect.bottom - w->rect.top;
        DoSetWindowPos({w, HWND_TOP, target.left - p.left, target.top - p.top, target.right - target.left,
                        target.bottom - target.top, flags});
        // A new size was reported with WM_WINDOWPOSCHANGED; a new state alone is reported here.
        if (resize && sameSize && AsWindow(window))
            Send(w, WM_SIZE, sizeKind,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    }
    if (!AsWindow(window)) return wasVisible;
    if (resize) {
        bool minimized = (w->style & WS_MINIMIZE) != 0;
        if (!w->IsChild() && minimized != wasMinimized) {
            // Owned windows hide with their minimised owner and come back with it.
            Vector<Window*> owned;
            for (Window* o : AllWindows())
                if (o->owner == w) owned.push_back(o);
            for (Window* o : owned)
                if (AsWindow(o->Handle()))
                    Send(o, WM_SHOWWINDOW, minimized ? FALSE : TRUE,
                         minimized ? 1 : 3); // parent closing, opening
        }
        if (!AsWindow(window)) return wasVisible;
        MdiNoteState(w);
        if (!AsWindow(window)) return wasVisible;
        // The desktop's children run from front to back, so the first match is the frontmost
        // candidate. Nothing is handed on if the minimised window was not the active one.
        if (command == SW_MINIMIZE && wasActive && !w->IsChild()) {
            // The next window that is shown and not minimised takes over.
            for (Window* t : Desktop().children)
                if (t != w && (t->style & WS_VISIBLE) && !(t->style & (WS_DISABLED | WS_MINIMIZE))) {
                    Activate(t, WA_ACTIVE);
                    break;
                }
        }
    }
    if (AsWindow(window) && show && activate && !w->IsChild()) Activate(w, WA_ACTIVE);
    return wasVisible;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w;
    if (!ValidWindow(window, w)) return FALSE;
    return DoSetWindowPos({w, insertAfter, x, y, width, height, flags});
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, a visible top-level window is activated as well as raised.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* w = window == GetDesktopWindow() ? &Desktop() : AsWindow(window);
    if (!w || !rect) return FALSE;
    *rect = ToRect(w->rect);
    return TRUE;
}

// The result starts at 0,0 by definition, so its right and bottom are the client width and height.
BOOL GetClientRect(HWND window, RECT* rect) {
    Window* w = window == GetDesktopWindow() ? &Desktop() : AsWindow(window);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = window == GetDesktopWindow() ? &Desktop() : AsWindow(window);
    if (!w || !point) return FALSE;
    point->x += w->client.left;
    point->y += w->client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* w = window == GetDesktopWindow() ? &Desktop() : AsWindow(window);
    if (!w || !point) return FALSE;
    point->x -= w->client.left;
    point->y -= w->client.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    Window* a = from && from != GetDesktopWindow() ? AsWindow(from) : &Desktop();
    Window* b = to && to != GetDesktopWindow() ? AsWindow(to) : &Desktop();
    if (!a || !b || (!points && count)) return 0;
    // From a client area at 100,50 to one at 30,20 the shift is 70,30, so the point 5,5 becomes
    // 75,35. A null handle stands for the screen. The shift is also returned, x in the low word
    // and y in the high one, so 0 may simply mean that the origins coincide.
    int dx = a->client.left - b->client.left, dy = a->client.top - b->client.top;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELPARAM(dx, dy);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* w;
    if (!ValidWindow(window, w) || !placement) return FALSE;
    placement->flags = 0;
    // The tests are in order of precedence: a hidden window reports SW_HIDE even if it is also
    // minimised or maximised.
    placement->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                         : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // While minimised or maximised, the window's own box is not the one it returns to, so the
    // saved one is reported.
    Box n = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->rect;
    Offset(n, -w->parent->client.left, -w->parent->client.top);
    placement->rcNormalPosition = ToRect(n);
    return TRUE;
}

HWND SetParent(HWND window, HWND parentHandle) {
    Window* w;
    if (!ValidWindow(window, w)) return nullptr;
    Window* p = parentHandle && parentHandle != GetDesktopWindow() ? AsWindow(parentHandle) : &Desktop();
    if (!p) return nullptr;
    for (Window* a = p; a; a = a->parent)
        if (a == w) return nullptr; // no window becomes its own descendant
    Window* old = w->parent;
    HWND oldHandle = old == &Desktop() ? GetDesktopWindow() : old->Handle();
    // Visibility and both boxes are taken before the window is relinked, since they depend on the
    // old parent.
    bool visible = IsShown(w);
    Box before = w->rect;
    Box inOld = InParent(w);
    std::erase(old->children, w);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    // Keeps the position relative to the client area. A window 20 into an old parent at 100 stands
    // at 120; under a parent at 300 it must stand at 320, so the whole tree shifts by 200.
    OffsetTree(w, p->client.left + inOld.left - w->rect.left, p->client.top + inOld.top - w->rect.top);
    if (visible) ExposeScreenArea(before, w);
    RefreshContexts();
    if (IsShown(w)) InvalidateRect(window, nullptr, TRUE);
    return oldHandle;
}

HWND GetParent(HWND window) {
    Window* w = AsWindow(window);
    if (!w) return nullptr;
    // For a child this is its container, for another window its owner. The desktop is not reported
    // as a parent.
    if (w->IsChild()) return w->parent == &Desktop() ? nullptr : w->parent->Handle();
    return w->owner ? w->owner->Handle() : nullptr;
}

HWND GetWindow(HWND window, UINT command) {
    Window* w = window == GetDesktopWindow() ? &Desktop() : AsWindow(window);
    if (!w) return nullptr;
    auto handle = [](Window* x) { return x ? x->Handle() : nullptr; };
    if (command == GW_CHILD) return w->children.empty() ? nullptr : handle(w->children.front());
    if (command == GW_OWNER) return handle(w->owner);
    if (!w->parent) return nullptr;
    const Vector<Window*>& list = w->parent->children;
    auto it = std::find(list.begin(), list.end(), w);
    switch (command) {
    case GW_HWNDFIRST:
        return handle(list.front());
    case GW_HWNDLAST:
        return handle(list.back());
    case GW_HWNDNEXT:
        // "Next" goes towards the back of the stacking order and "previous" towards the front;
        // both ends give null.
        return it + 1 < list.end() ? handle(*(it + 1)) : nullptr;
    case GW_HWNDPREV:
        return it != list.begin() ? handle(*(it - 1)) : nullptr;
    }
    return nullptr;
}

HWND GetTopWindow(HWND window) {
    return GetWindow(window ? window : GetDesktopWindow(), GW_CHILD);
}

HWND GetDesktopWindow() {
    return Desktop().Handle();
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    // Searches top-level windows from front to back and returns the first match. A null class or
    // title matches anything; the title must agree exactly, the class name without regard to case.
    for (Window* w : Desktop().children) {
        if (className && !IS_INTRESOURCE(className) && !SameName(w->cls->name, className)) continue;
        if (windowName && w->text != windowName) continue;
        return w->Handle();
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    Window* p = parent == GetDesktopWindow() ? &Desktop() : AsWindow(parent);
    if (!p) return nullptr;
    // The point arrives in the parent's client coordinates and is converted once, as the
    // children's boxes are in screen coordinates.
    POINT s{point.x + p->client.left, point.y + p->client.top};
    if (p != &Desktop() &&
        !(s.x >= p->client.left && s.x < p->client.right && s.y >= p->client.top && s.y < p->client.bottom))
        return nullptr;
    // Looks only at direct children, front to back, so the uppermost one wins where they overlap.
    // If none is hit the parent itself is returned, which differs from the null for a point
    // outside it.
    for (Window* c : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if (s.x >= c->rect.left && s.x < c->rect.right && s.y >= c->rect.top && s.y < c->rect.bottom)
            return c->Handle();
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND WindowFromPoint(POINT point) {
    Window* found = nullptr;
    // Goes down one level at a time, taking the frontmost visible window under the point, until no
    // child is hit. Right and bottom edges lie outside, so adjoining windows do not both claim a
    // pixel.
    Window* level = &Desktop();
    for (;;) {
        Window* next = nullptr;
        for (Window* c : level->children) {
            if (!(c->style & WS_VISIBLE)) continue;
            if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
                point.y < c->rect.bottom) {
                next = c;
                break;
            }
        }
        // A disabled child stops the descent and the result is its parent, so the mouse reaches
        // the parent instead. A disabled top-level window is still reported.
        if (!next || (next->IsChild() && (next->style & WS_DISABLED))) break;
        found = next;
        level = next;
    }
    return found ? found->Handle() : nullptr;
}

BOOL SetWindowText(HWND window, LPCSTR text) {
    Window* w;
    if (!ValidWindow(window, w)) return FALSE;
    // Goes through the window's procedure rather than setting the text directly, so a control can
    // treat its text in its own way. A null text is sent as an empty string.
    return BOOL(Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    Window* w;
    if (!ValidWindow(window, w) || !buffer || size <= 0) return 0;
    return int(Send(w, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    Window* w;
    if (!ValidWindow(window, w)) return 0;
    return int(Send(w, WM_GETTEXTLENGTH, 0, 0));
}

intptr_t GetWindowLongPtr(HWND window, int index) {
    Window* w;
    if (!ValidWindow(window, w)) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<intptr_t>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<intptr_t>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<intptr_t>(GetParent(window));
    case GWLP_ID:
        return intptr_t(w->id);
    case GWL_STYLE:
        // The 32-bit style is widened with its sign, so a style with the top bit set, such as
        // WS_POPUP, comes out negative, just as GetWindowLong returns it.
        return intptr_t(int32_t(w->style));
    case GWL_EXSTYLE:
        return intptr_t(int32_t(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    }
    if (index < 0 || size_t(index) + sizeof(intptr_t) > w->extra.size()) {
        SetLastError(1413); // ERROR_INVALID_INDEX
        return 0;
    }
    intptr_t v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

intptr_t SetWindowLongPtr(HWND window, int index, intptr_t value) {
    Window* w;
    if (!ValidWindow(window, w)) return 0;
    // Read before the change, so that the cases below can return the previous value.
    intptr_t old = GetWindowLongPtr(window, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // Changes the owner of a top-level window; a value that resolves to no window leaves it
        // without one. For a child the call changes nothing, and SetParent is the way to move it.
        if (!w->IsChild()) w->owner = AsWindow(reinterpret_cast<HWND>(value));
        return old;
    case GWLP_ID:
        w->id = uintptr_t(value);
        return old;
    case GWL_STYLE:
        // The bits are stored as given, with no message, move or repaint. A caller that changes
        // the frame this way follows up with SetWindowPos and SWP_FRAMECHANGED.
        w->style = DWORD(value);
        RefreshContexts();
        return old;
    case GWL_EXSTYLE:
        w->exStyle = DWORD(value);
        return old;
    case GWLP_USERDATA:
        w->userData = value;
        return old;
    }
    if (index < 0 || size_t(index) + sizeof(intptr_t) > w->extra.size()) return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLong(HWND window, int index) {
    Window* w;
    if (!ValidWindow(window, w)) return 0;
    // Extra bytes are read here four at a time, so that slots at 0, 4 and 8 work. The
    // pointer-sized call would read into the next slot and would refuse the last one.
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    return LONG(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    Window* w;
    if (!ValidWindow(window, w)) return 0;
    if (index >= 0) {
        if (size_t(index) + 4 > w->extra.size()) return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, 4);
        // Writes exactly four bytes and so leaves the neighbouring slot untouched.
        std::memcpy(w->extra.data() + index, &value, 4);
        return old;
    }
    return LONG(SetWindowLongPtr(window, index, value));
}

WORD GetWindowWord(HWND window, int index) {
    Window* w;
    if (!ValidWindow(window, w) || index < 0 || size_t(index) + 2 > w->extra.size()) return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

BOOL FlashWindow(HWND window, BOOL) {
    Window* w = AsWindow(window);
    // Nothing is drawn; the call only reports whether the window is the active one.
    return w && GetActiveWindow() == window;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // Goes from the wanted client area outwards to the window. With a frame of 4, a caption of 19
    // and a menu of 19, a client area 0,0,200,100 becomes -4,-42,204,104.
    int f = FrameWidth(style, exStyle, (style & WS_CHILD) != 0);
    if (exStyle & WS_EX_CLIENTEDGE) f += 2;
    *rect = {rect->left - f, rect->top - f, rect->right + f, rect->bottom + f};
    // WS_CAPTION is made of two bits, one of which is WS_BORDER, so both must be set; a plain bit
    // test would add a caption to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= GetSystemMetrics(SM_CYCAPTION);
    if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// The default window procedure ------------------------------------------------------------------

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = AsWindow(window);
    if (!w) return 0;
    LRESULT handled;
    // The frame, caption and similar parts get the first look. A message handled there does not
    // reach the switch below.
    if (DefNonClient(w, message, wParam, lParam, handled)) return handled;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_GETTEXT: {
        // Also keeps wParam - 1 below from wrapping round to a huge length when the buffer size is
        // 0.
        if (wParam == 0 || !lParam) return 0;
        size_t n = std::min(w->text.size(), size_t(wParam - 1));
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair marks the area as painted. Without it the window would still count as needing
        // paint, and WM_PAINT would come again.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(w);
        // Zero tells the caller that the background was not erased, which leaves that to the
        // window's own painting.
        if (!brush) return 0;
        RECT r;
        GetClipBox(reinterpret_cast<HDC>(wParam), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_SETREDRAW:
        // Only the style changes: nothing is hidden or repainted; the caller invalidates.
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        RefreshContexts();
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // DoSetWindowPos sets SWP_NOSIZE and SWP_NOMOVE when nothing changed, so these messages
        // report real changes. A procedure that handles WM_WINDOWPOSCHANGED without passing it on
        // gets no WM_SIZE or WM_MOVE from here.
        if (pos && !(pos->flags & SWP_NOSIZE))
            Send(w, WM_SIZE,
                 (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                 : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                            : SIZE_RESTORED,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        if (AsWindow(window) && pos && !(pos->flags & SWP_NOMOVE))
            Send(w, WM_MOVE, 0,
                 MAKELPARAM(w->client.left - w->parent->client.left, w->client.top - w->parent->client.top));
        return 0;
    }
    case WM_SETCURSOR:
        // A child asks its parent first; then the class cursor in the client area.
        if (w->IsChild() && w->parent != &Desktop() && Send(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // wParam names the window under the pointer. When the question came up from a child the
        // answer is FALSE, so that the child goes on to set its own cursor.
        if (reinterpret_cast<HWND>(wParam) != window) return FALSE;
        if (LOWORD(uintptr_t(lParam)) == HTCLIENT) {
            if (!w->cls || !w->cls->cursor) return FALSE;
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_MOUSEACTIVATE:
        if (w->IsChild() && w->parent != &Desktop()) {
            // The parent may decide whether a click activates; any non-zero answer from it is
            // final.
            LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A minimised window has no visible content to type into, so it is activated without
        // taking the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(window);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    }
    return 0;
}

// The system's look -----------------------------------------------------------------------------

DWORD GetSysColor(int index) {
    if (index < 0 || index >= 25) return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= 25) return nullptr;
    if (!gSysBrushes[index]) {
        // Created once for each colour and then shared, so repeated calls do not use up handles.
        // It is marked as stock because callers receive it without owning it.
        gSysBrushes[index] = CreateSolidBrush(kSysColors[index]);
        if (auto* b = gdi::As<gdi::Brush>(gSysBrushes[index], gdi::Kind::Brush)) b->stock = true;
    }
    return gSysBrushes[index];
}

// Fixed sizes in pixels, apart from the screen's own. AdjustWindowRectEx builds on the caption and
// menu heights, so changing those changes the windows computed from a client size. An index not
// listed gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return ScreenWidth();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
        return ScreenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    }
    return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID value, UINT) {
    // The work area is the only setting supported; any other request fails without touching the
    // caller's buffer.
    if (action == SPI_GETWORKAREA && value) {
        *static_cast<RECT*>(value) = {0, 0, ScreenWidth(), ScreenHeight()}; // no taskbar
        return TRUE;
    }
    return FALSE;
}

LONG GetDialogBaseUnits() {
    // The low word is the base width of 8 and the high word the base height of 16.
    return MAKELPARAM(8, 16);
}

UINT GetDoubleClickTime() {
    return 500;
}

} // extern "C"

namespace {

// Moves, sizes, restacks, shows or hides a window, with the messages and the repainting.
BOOL DoSetWindowPos(Move m) {
    Window* w = m.w;
    HWND handle = w->Handle();
    // Parts the caller wants left alone are filled with the current values, so that the handler of
    // the next message and the comparisons below work with complete figures.
    if (m.flags & SWP_NOSIZE) {
        m.cx = w->rect.right - w->rect.left;
        m.cy = w->rect.bottom - w->rect.top;
    }
    Box inParent = InParent(w);
    if (m.flags & SWP_NOMOVE) {
        m.x = inParent.left;
        m.y = inParent.top;
    }
    WINDOWPOS pos{handle, m.after, m.x, m.y, std::max(m.cx, 0), std::max(m.cy, 0), m.flags};
    // The handler may alter the proposed position, size, order or flags. From here on the code
    // therefore reads pos and no longer m.
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!AsWindow(handle)) return FALSE;
    bool wasShown = IsShown(w);
    Box before = w->rect;
    bool moved = pos.x != inParent.left || pos.y != inParent.top;
    bool sized = pos.cx != before.right - before.left || pos.cy != before.bottom - before.top;
    bool frameChanged = (pos.flags & SWP_FRAMECHANGED) != 0;
    // Added for what turned out unchanged, so WM_WINDOWPOSCHANGED later tells the receiver what
    // really happened.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;

    // Stacking.
    bool restacked = false;
    if (!(pos.flags & SWP_NOZORDER)) {
        // Kept for comparison: a request that leaves the order as it was then causes no repaint.
        Vector<Window*> was = w->parent->children;
        PlaceInZOrder(w, pos.hwndInsertAfter);
        restacked = was != w->parent->children;
    }
    // Geometry.
    if (moved || sized) {
        Box p = w->parent->client;
        // The window's own shift, applied to its descendants before its box is replaced. A window
        // going from 120 to 150 moves them by 30; a change of size alone gives 0 and leaves them
        // in place.
        int dx = p.left + pos.x - w->rect.left, dy = p.top + pos.y - w->rect.top;
        for (Window* c : w->children) OffsetTree(c, dx, dy);
        w->rect = {p.left + pos.x, p.top + pos.y, p.left + pos.x + pos.cx, p.top + pos.y + pos.cy};
        CalcClient(w);
        if (!AsWindow(handle)) return FALSE;
    } else if (frameChanged) {
        Box oldClient = w->client;
        CalcClient(w);
        if (!AsWindow(handle)) return FALSE;
        // Children keep their place in the client area.
        int dx = w->client.left - oldClient.left, dy = w->client.top - oldClient.top;
        if (dx || dy)
            for (Window* c : w->children) OffsetTree(c, dx, dy);
        sized = sized || !(oldClient == w->client);
    }
    // Visibility.
    if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    // Asked again after the style change. A window made visible inside a hidden parent is still
    // not shown, so nothing below paints or activates it.
    bool shown = IsShown(w);
    RefreshContexts();
    // CS_SAVEBITS: a popup (a menu, a dropped list, a dialog) gives back the pixels it covered.
    if (shown && !wasShown) {
        SaveBitsUnder(w);
    } else if (wasShown && !shown && !(moved || sized)) {
        RestoreBitsUnder(w);
    } else if (moved || sized) {
        DropSavedBits(w);
    }

    // Repainting: what the window left shows what lies beneath; the window paints afresh
    // where it now is.
    if (!(pos.flags & SWP_NOREDRAW)) {
        // Uses the box from before the move, since that is the area the window has just uncovered.
        if (wasShown && (!shown || moved || sized)) ExposeScreenArea(before, w);
        if (shown && (!wasShown || moved || sized || restacked || frameChanged)) {
            RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            if (w->IsChild() && wasShown && restacked) ExposeScreenArea(w->rect, w);
            if (!AsWindow(handle)) return FALSE;
            if (moved || sized || !wasShown) {
                PaintFrames(w);
            } else {
                PaintFrame(w);
            }
            if (!AsWindow(handle)) return FALSE;
        }
    }
    if (!shown && wasShown) {
        // A hidden window gives up focus, capture and activation.
        if (GetFocus() && (GetFocus() == handle || IsChild(handle, GetFocus()))) SetFocus(nullptr);
        if (GetCapture() && (GetCapture() == handle || IsChild(handle, GetCapture()))) ReleaseCapture();
        if (GetActiveWindow() == handle) {
            // The activation goes back to the owner (the window a dialog was shown over), not to
            // whichever window stands in front of it, such as a floating palette of that owner.
            Window* next = nullptr;
            if (Window* o = w->owner; o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = o;
            for (Window* c : Desktop().children)
                if (!next && c != w && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) next = c;
            Activate(next, WA_ACTIVE);
        }
    }
    if (!AsWindow(handle)) return TRUE;
    // Left until the window is in place and painted. A window that is already active is not
    // activated twice, and a child is not activated at all.
    if (!(pos.flags & SWP_NOACTIVATE) && shown && !w->IsChild() && GetActiveWindow() != handle)
        Activate(w, WA_ACTIVE);
    if (!AsWindow(handle)) return TRUE;
    // Comes last, so the handler finds the final geometry, order and visibility.
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

} // namespace

namespace winapi::wm {

// For callers inside the window code. The box is in the parent's client coordinates, and the call
// changes neither the stacking order nor the activation.
void PlaceWindow(Window* w, const Box& box, UINT flags) {
    DoSetWindowPos({w, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                    flags | SWP_NOZORDER | SWP_NOACTIVATE});
}

} // namespace winapi::wm

namespace winapi {

void ResetWindowManager() {
    // Top-level windows (with their children and owned windows) go first.
    while (!Desktop().children.empty()) {
        Window* w = Desktop().children.front();
        // The handle is kept because the pointer may be dead after the call; only the handle can
        // then be tested.
        HWND handle = w->Handle();
        DestroyWindow(handle);
        if (AsWindow(handle)) {
            // A window that refuses to go (destruction under way) is taken out of the list.
            std::erase(Desktop().children, w);
        }
    }
    // Classes come after the windows, since one still in use is kept. System classes stay
    // registered.
    auto& list = TheClasses().list;
    for (auto it = list.begin(); it != list.end();) {
        if (!(*it)->system && (*it)->windows == 0) {
            MallocDelete(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    // The next window with a default position starts the cascade at the top left again.
    TheWindows().defaultPlaces = 0;
    DestroyAllMenus();
    ResetMenuBar();
    ResetMenuKeys();
    ResetCursor();
    ResetMessages();
}

} // namespace winapi
