// platform/winapi/WindowPaint.cpp: update regions, visible regions, window device contexts,
// WM_PAINT and WM_ERASEBKGND, and the desktop's background.
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/detail/NonClient.h"
#include "platform/winapi/detail/Window.h"

#include <algorithm>

namespace winapi::wm {
namespace {

// A window context handed out: by GetDC or GetWindowDC (common), kept by a CS_OWNDC window
// (own), or made by BeginPaint (paint: clipped to the update region it took).
struct Context {
    // Belongs to this entry: ReleaseWindowContext and DropContexts delete it when they remove the
    // entry.
    gdi::DC* dc;
    Window* window;
    bool whole = false; ///< the window's rectangle rather than its client area
    // Kept by ReleaseWindowContext, so it lives until DropContexts.
    bool own = false;
    bool painting = false;
    Region paintArea; ///< screen pixels, while painting
};

// The entries lie in a vector, so a Context pointer may dangle after any call that adds or removes
// one. Hold on to the HDC across such calls and look the entry up again with FindContext.
struct Contexts {
    Vector<Context> list;
};

Contexts& TheContexts() {
    static Contexts* contexts = MallocNew<Contexts>();
    return *contexts;
}

Context* FindContext(HDC dc) {
    for (Context& c : TheContexts().list)
        if (reinterpret_cast<HDC>(c.dc) == dc) return &c;
    return nullptr;
}

// Taking {5, 0, 10, 10} from {0, 0, 10, 10} leaves {0, 0, 5, 10}. The early return is right
// because an empty box takes nothing away.
void Subtract(Region& r, const Box& b) {
    if (b.IsEmpty() || r.rects.empty()) return;
    Region box, out;
    box.SetRect(b);
    Combine(r, box, RGN_DIFF, out);
    r.rects = std::move(out.rects);
}

// Has no shortcut for an empty box, unlike Subtract: there the result must become empty, not stay
// as it was.
void IntersectBox(Region& r, const Box& b) {
    Region box, out;
    box.SetRect(b);
    Combine(r, box, RGN_AND, out);
    r.rects = std::move(out.rects);
}

// Removes the visible siblings above `w` (all of them for top-level windows).
void SubtractSiblingsAbove(Region& r, const Window* w) {
    // A child without WS_CLIPSIBLINGS may draw over its siblings, so nothing is removed for it.
    // The loop relies on `children` running from front to back: whatever comes before `w` lies
    // above it.
    if (w->IsChild() && !(w->style & WS_CLIPSIBLINGS)) return;
    for (const Window* s : w->parent->children) {
        if (s == w) break;
        if (s->style & WS_VISIBLE) Subtract(r, s->rect);
    }
}

// Works in screen pixels and leaves `out` empty for a window that is not shown. It starts with the
// part of `area` on the screen, then walks up the parents: each one clips to its client area and
// loses what its own upper siblings cover. The walk ends below the desktop, since the screen
// bounds were already applied.
void VisibleArea(Window* w, const Box& area, Region& out) {
    out.rects.clear();
    if (!IsShown(w)) return;
    out.SetRect(Intersect(area, Box{0, 0, ScreenWidth(), ScreenHeight()}));
    SubtractSiblingsAbove(out, w);
    for (Window* a = w; a->parent && a->parent != &Desktop(); a = a->parent) {
        IntersectBox(out, a->parent->client);
        SubtractSiblingsAbove(out, a->parent);
    }
}

// Brings a context up to date with the present window layout: its visible rectangles, in screen
// pixels, and its origin. While painting, the visible part is cut down further to the update
// region that was taken.
void Refresh(Context& c) {
    Window* w = c.window;
    Region visible;
    if (c.whole) {
        VisibleArea(w, w->rect, visible);
    } else {
        VisibleRegion(w, visible);
    }
    if (c.painting) {
        Region out;
        Combine(visible, c.paintArea, RGN_AND, out);
        visible.rects = std::move(out.rects);
    }
    c.dc->hasVisible = true;
    // RefreshContexts sets this mark again when the windows change.
    c.dc->visibleStale = false;
    c.dc->visible = std::move(visible.rects);
    Box origin = c.whole ? w->rect : w->client;
    c.dc->org = {origin.left, origin.top};
}

// A CS_OWNDC window gets the same client context each time, made on the first request; other
// requests, and those for the whole window, get a new one. Both are refreshed here, because the
// layout may have changed since the last use.
HDC HandOut(Window* w, bool whole) {
    Contexts& all = TheContexts();
    if (!whole && w->cls && (w->cls->style & CS_OWNDC)) {
        if (!w->ownDC) {
            gdi::DC* dc = gdi::NewScreenDC();
            dc->window = w->Handle();
            all.list.push_back({dc, w, false, true, false, {}});
            w->ownDC = reinterpret_cast<HDC>(dc);
        }
        Context* c = FindContext(w->ownDC);
        Refresh(*c);
        return w->ownDC;
    }
    gdi::DC* dc = gdi::NewScreenDC();
    dc->window = w->Handle();
    all.list.push_back({dc, w, whole, false, false, {}});
    Refresh(all.list.back());
    return reinterpret_cast<HDC>(dc);
}

HDC GetWindowContext(HWND window, bool whole) {
    if (window == GetDesktopWindow()) return GetDC(nullptr);
    Window* w = AsWindow(window);
    return w ? HandOut(w, whole) : nullptr;
}

// Returns 1 for a context in the list and 0 for an unknown one.
int ReleaseWindowContext(HWND, HDC dc) {
    Context* c = FindContext(dc);
    if (!c) return 0;
    if (c->own) return 1; // a window's own context stays
    // The DC pointer is copied first, because `c` points into the list that the next step shrinks.
    gdi::DC* d = c->dc;
    std::erase_if(TheContexts().list, [d](const Context& x) { return x.dc == d; });
    gdi::DeleteContext(d);
    return 1;
}

void PaletteChanged(HWND window) {
    // A copy, because the procedures that receive the message may open or close windows and change
    // the list.
    Vector<Window*> tops = Desktop().children;
    for (Window* t : tops)
        if (AsWindow(t->Handle())) Send(t, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0);
}

// The client area in its own coordinates: {100, 50, 300, 200} on the screen becomes {0, 0, 200,
// 150}.
Box ClientBounds(const Window* w) {
    return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

Box ToBox(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Repaints what `screen`, in screen pixels, uncovers in the windows below `w`, leaving out
// `except` and its children. Frames are painted at once, while client areas only gain an update
// region and wait for WM_PAINT.
void ExposeTree(Window* w, const Box& screen, Window* except) {
    Vector<Window*> children = w->children; // frames are painted at once, by their procedures
    for (Window* c : children) {
        if (!AsWindow(c->Handle()) || c == except || !(c->style & WS_VISIBLE)) continue;
        Box part = Intersect(screen, c->rect);
        if (part.IsEmpty()) continue;
        Box client = Intersect(part, c->client);
        // If the two differ, some of the uncovered part lies outside the client area, so the frame
        // needs painting too.
        if (!(client == part)) {
            PaintFrame(c);
            if (!AsWindow(c->Handle())) continue;
        }
        if (!client.IsEmpty()) {
            Region r;
            // Update regions are kept in client coordinates: with the client area at (100, 80),
            // the screen box {120, 90, 150, 100} becomes {20, 10, 50, 20}.
            r.SetRect({client.left - c->client.left, client.top - c->client.top,
                       client.right - c->client.left, client.bottom - c->client.top});
            // The children are left out here because the recursion below reaches them itself.
            AddUpdate(c, r, true, false);
        }
        ExposeTree(c, screen, except);
    }
}

// Fills only what no visible top-level window covers. `except` does not count as covering, so the
// background also appears where that window stands.
void PaintDesktop(const Box& screen, Window* except) {
    Region area;
    area.SetRect(Intersect(screen, Box{0, 0, ScreenWidth(), ScreenHeight()}));
    for (Window* t : Desktop().children)
        if (t != except && (t->style & WS_VISIBLE)) Subtract(area, t->rect);
    if (area.rects.empty()) return;
    gdi::DC* dc = gdi::NewScreenDC();
    dc->hasVisible = true;
    // The fill below takes the bounding box of the area; this clip list is what keeps it off the
    // windows inside that box.
    dc->visible = area.rects;
    Box b = area.Bounds();
    RECT r{b.left, b.top, b.right, b.bottom};
    FillRect(reinterpret_cast<HDC>(dc), &r, GetSysColorBrush(COLOR_DESKTOP));
    gdi::DeleteContext(dc);
}

} // namespace

void VisibleRegion(Window* w, Region& out) {
    VisibleArea(w, w->client, out);
    // Without WS_CLIPCHILDREN the parent may draw over its children, so they stay in its visible
    // region.
    if (out.rects.empty() || !(w->style & WS_CLIPCHILDREN)) return;
    for (const Window* c : w->children)
        if (c->style & WS_VISIBLE) Subtract(out, c->rect);
}

namespace {

// CS_SAVEBITS: the screen under each such window shown, put back when it hides where it was
// shown. Few at a time, so kept apart from the window records.
struct SavedBits {
    // Only compared with other window pointers here, never followed.
    Window* window = nullptr;
    // Screen pixels, already cut to the screen; `pixels` holds exactly this box, row by row.
    Box rect;
    Vector<uint32_t> pixels;
};

Vector<SavedBits>& Saving() {
    static Vector<SavedBits>* saving = MallocNew<Vector<SavedBits>>();
    return *saving;
}

// Drawing by anything but the saving window itself makes its saved pixels stale.
void NoteScreenDrawn(HWND window, const Box& area) {
    if (Saving().empty()) return;
    Window* drawer = AsWindow(window);
    // A child's drawing counts as that of its top-level window, so a saving window does not spoil
    // its own record. If the drawer is unknown, `top` is null and each overlapping record is
    // dropped.
    Window* top = drawer ? TopLevelOf(drawer) : nullptr;
    std::erase_if(Saving(),
                  [&](const SavedBits& s) { return s.window != top && !Intersect(area, s.rect).IsEmpty(); });
}

} // namespace

// Copies what the screen shows at the time of the call, so it must run before the window itself is
// drawn. Dropping the earlier record first keeps at most one per window.
void SaveBitsUnder(Window* w) {
    DropSavedBits(w);
    if (w->IsChild() || !w->cls || !(w->cls->style & CS_SAVEBITS) || !ScreenPixels()) return;
    Box b = Intersect(w->rect, Box{0, 0, ScreenWidth(), ScreenHeight()});
    if (b.IsEmpty()) return;
    SavedBits saved;
    saved.window = w;
    saved.rect = b;
    const uint32_t* screen = ScreenPixels();
    saved.pixels.reserve(size_t(b.right - b.left) * size_t(b.bottom - b.top));
    for (int y = b.top; y < b.bottom; ++y)
        saved.pixels.insert(saved.pixels.end(), screen + size_t(y) * ScreenWidth() + b.left,
                            screen + size_t(y) * ScreenWidth() + b.right);
    Saving().push_back(std::move(saved));
}

void RestoreBitsUnder(Window* w) {
    auto found =
        std::find_if(Saving().begin(), Saving().end(), [w](const SavedBits& s) { return s.window == w; });
    if (found == Saving().end()) return;
    const Box b = found->rect;
    // The pixels fit only if the window still stands where they were saved and the screen still
    // contains the box. After a move or a change of screen size they would land in the wrong
    // place.
    bool fits = b.right <= ScreenWidth() && b.bottom <= ScreenHeight() &&
                found->pixels.size() == size_t(b.right - b.left) * size_t(b.bottom - b.top) &&
                Intersect(w->rect, Box{0, 0, ScreenWidth(), ScreenHeight()}) == b;
    if (fits) {
        uint32_t* screen = ScreenPixels();
        const uint32_t* from = found->pixels.data();
        for (int y = b.top; y < b.bottom; ++y, from += b.right - b.left)
            std::copy(from, from + (b.right - b.left), screen + size_t(y) * ScreenWidth() + b.left);
        MarkDrawn({b.left, b.top, b.right, b.bottom});
    }
    // The record is used up whether or not it was put back.
    DropSavedBits(w);
}

void DropSavedBits(Window* w) {
    std::erase_if(Saving(), [w](const SavedBits& s) { return s.window == w; });
}

void ExposeScreenArea(const Box& screen, Window* except) {
    ExposeTree(&Desktop(), screen, except);
    PaintDesktop(screen, except);
}

// Adds `client`, in client coordinates of `w`, to the update region, cut to the client area.
// `erase` only ever sets the window's flag: a later call without it does not cancel an erase that
// is already due.
void AddUpdate(Window* w, const Region& client, bool erase, bool children) {
    Region part;
    part.rects = client.rects;
    IntersectBox(part, ClientBounds(w));
    if (!part.rects.empty()) {
        Region out;
        Combine(w->update, part, RGN_OR, out);
        w->update.rects = std::move(out.rects);
        if (erase) w->erase = true;
    }
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        Region mine;
        mine.rects = client.rects;
        // Moves the region from the parent's client coordinates to the child's. With client
        // origins (100, 100) and (120, 130) the offset is (-20, -30), so the parent's point (25,
        // 40) becomes (5, 10).
        mine.Offset(w->client.left - c->client.left, w->client.top - c->client.top);
        AddUpdate(c, mine, erase, true);
    }
}

Window* NextWindowToPaint(HWND filter) {
    // Depth first: top-level windows in z-order, each before its children.
    Vector<Window*> stack;
    const Vector<Window*>& tops = Desktop().children;
    // Pushed in reverse, so the front window is popped first; the children below follow the same
    // rule.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        Window* w = stack.back();
        stack.pop_back();
        // A hidden window is skipped together with all its children.
        if (!(w->style & WS_VISIBLE)) continue;
        // The filter decides only what is returned; the children of a window that does not match
        // are still searched.
        if (!w->update.rects.empty() && (!filter || w->Handle() == filter)) return w;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// The windows changed: every context computes its visible region again when next used (a start
// that opens many windows changes them thousands of times between two drawings).
void RefreshContexts() {
    for (Context& c : TheContexts().list) c.dc->visibleStale = true;
}

namespace {
void RefreshStaleContext(gdi::DC& dc) {
    // A context that is not in the list, such as the one PaintDesktop makes, is left as it is.
    if (Context* c = FindContext(reinterpret_cast<HDC>(&dc))) Refresh(*c);
}
} // namespace

void DropContexts(Window* w) {
    // The DCs are gathered first, because erasing the entries loses the pointers to them. This
    // includes the window's own context, so `ownDC` must be cleared as well.
    Vector<gdi::DC*> dropped;
    for (Context& c : TheContexts().list)
        if (c.window == w) dropped.push_back(c.dc);
    std::erase_if(TheContexts().list, [w](const Context& c) { return c.window == w; });
    for (gdi::DC* dc : dropped) gdi::DeleteContext(dc);
    w->ownDC = nullptr;
}

// Hooks the functions here into the drawing code. Repeating the call stores the same pointers
// again, so callers need not check whether it was done.
void InstallContexts() {
    gdi::gWindowContexts.getDC = GetWindowContext;
    gdi::gWindowContexts.releaseDC = ReleaseWindowContext;
    gdi::gWindowContexts.paletteChanged = PaletteChanged;
    gdi::gWindowContexts.screenDrawn = NoteScreenDrawn;
    gdi::gWindowContexts.refresh = RefreshStaleContext;
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

extern "C" {

HDC GetDCEx(HWND window, HRGN clip, DWORD) {
    HDC dc = GetDC(window);
    if (dc && clip) SelectClipRgn(dc, clip);
    return dc;
}

HDC GetWindowDC(HWND window) {
    if (!window) return GetDC(nullptr);
    InstallContexts();
    Window* w = AsWindow(window);
    return w ? GetWindowContext(window, true) : nullptr;
}

// The steps run in a fixed order: frames, invalidation, validation, then immediate painting, which
// therefore sees the final update region. A valid `region` wins over `rect`; with neither, the
// whole client area is meant.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    Window* w = AsWindow(window);
    if (!w) return FALSE;
    Region area;
    if (gdi::Region* r = gdi::As<gdi::Region>(region, gdi::Kind::Region)) {
        area.rects = r->rects;
    } else {
        area.SetRect(rect ? ToBox(*rect) : ClientBounds(w));
    }
    bool children = (flags & RDW_ALLCHILDREN) || !(w->style & WS_CLIPCHILDREN);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) {
        if (flags & RDW_ALLCHILDREN) {
            PaintFrames(w);
        } else {
            PaintFrame(w);
        }
        // Painting a frame runs window procedures, which may have destroyed the window.
        if (!AsWindow(window)) return FALSE;
    }
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_ALLCHILDREN) {
            // Every descendant, whatever the parent's style.
            AddUpdate(w, area, (flags & RDW_ERASE) != 0, false);
            for (Window* c : w->children) {
                if (!(c->style & WS_VISIBLE)) continue;
                Region mine;
                mine.rects = area.rects;
                mine.Offset(w->client.left - c->client.left, w->client.top - c->client.top);
                gdi::Box b = mine.Bounds();
                RECT cr{b.left, b.top, b.right, b.bottom};
                if (!mine.rects.empty())
                    RedrawWindow(c->Handle(), &cr, nullptr, flags & ~(RDW_UPDATENOW | RDW_FRAME));
            }
        } else {
            AddUpdate(w, area, (flags & RDW_ERASE) != 0, children);
        }
    }
    if (flags & RDW_VALIDATE) {
        Region out;
        Combine(w->update, area, RGN_DIFF, out);
        w->update.rects = std::move(out.rects);
        // With nothing left to paint, a pending erase must not carry over to the next
        // invalidation.
        if (w->update.rects.empty()) w->erase = false;
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(window);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        // The whole screen: every window.
        Vector<Window*> tops = Desktop().children;
        for (Window* t : tops)
            if (AsWindow(t->Handle()))
                RedrawWindow(t->Handle(), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | (erase ? RDW_ERASE : 0));
        return TRUE;
    }
    return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    if (!region) return InvalidateRect(window, nullptr, erase);
    return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    return RedrawWindow(window, rect, nullptr, RDW_VALIDATE);
}

BOOL ValidateRgn(HWND window, HRGN region) {
    if (!region) return ValidateRect(window, nullptr);
    return RedrawWindow(window, nullptr, region, RDW_VALIDATE);
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
    Window* w = AsWindow(window);
    if (!w) return FALSE;
    gdi::Box b = w->update.Bounds();
    if (rect) *rect = w->update.rects.empty() ? RECT{0, 0, 0, 0} : RECT{b.left, b.top, b.right, b.bottom};
    // Sends the due WM_ERASEBKGND through a context clipped to the update region. The region
    // itself stays, so WM_PAINT still follows.
    if (erase && w->erase && !w->update.rects.empty()) {
        HDC dc = GetDC(window);
        Context* c = FindContext(dc);
        c->painting = true;
        c->paintArea.rects = w->update.rects;
        c->paintArea.Offset(w->client.left, w->client.top);
        Refresh(*c);
        // Cleared before the message goes out, so that a BeginPaint in or after the handler does
        // not erase a second time.
        w->erase = false;
        Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // Looked up again, since the handler may have added or removed contexts. A CS_OWNDC
        // context outlives the release below, so it must lose the paint clipping here.
        if ((c = FindContext(dc))) {
            c->painting = false;
            Refresh(*c);
        }
        ReleaseDC(window, dc);
    }
    return !w->update.rects.empty();
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
    Window* w = AsWindow(window);
    gdi::Region* r = gdi::As<gdi::Region>(region, gdi::Kind::Region);
    if (!w || !r) return ERROR;
    GetUpdateRect(window, nullptr, erase);
    // Copied after the erase step, so the caller gets the region as the handler left it.
    r->rects = w->update.rects;
    return r->Type();
}

BOOL UpdateWindow(HWND window) {
    Window* w = AsWindow(window);
    if (!w) return FALSE;
    if (IsShown(w) && !w->update.rects.empty()) Send(w, WM_PAINT, 0, 0);
    // As on Windows, the children waiting to be painted are painted too, parents first.
    if (!AsWindow(window) || !IsShown(w)) return TRUE;
    // Handles and not pointers, because painting one child may destroy another; each handle is
    // checked just before its turn.
    Vector<HWND> children;
    for (Window* c : w->children) children.push_back(c->Handle());
    for (HWND child : children)
        if (AsWindow(child)) UpdateWindow(child);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = AsWindow(window);
    if (!w || !paint) return nullptr;
    InstallContexts();
    // The caret works by inverting, so painting over it and inverting again later would leave a
    // mark. The result is stored so that EndPaint shows it only if this call hid it, which keeps
    // the count balanced.
    w->caretHidden = HideCaret(window) != FALSE;
    // Take and validate the update region.
    Region area;
    // Taken before any message is sent, so an invalidation during painting starts a new update
    // region and is not lost with this one.
    area.rects = std::move(w->update.rects);
    w->update.rects.clear();
    bool erase = w->erase;
    w->erase = false;
    gdi::Box bounds = area.Bounds();

    HDC dc = HandOut(w, false);
    Context* c = FindContext(dc);
    c->painting = true;
    c->paintArea.rects = area.rects;
    // The update region is in client coordinates, while Refresh combines it with a visible region
    // in screen pixels.
    c->paintArea.Offset(w->client.left, w->client.top);
    Refresh(*c);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint =
        area.rects.empty() ? RECT{0, 0, 0, 0} : RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    paint->fErase = erase ? TRUE : FALSE;
    // fErase stays TRUE when the handler returns 0, which tells the program to draw the background
    // itself.
    if (erase) paint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    w->painting = true;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    Window* w = AsWindow(window);
    if (w) w->painting = false;
    if (w && w->caretHidden) {
        w->caretHidden = false;
        ShowCaret(window);
    }
    if (!paint) return FALSE;
    Context* c = FindContext(paint->hdc);
    if (!c) return FALSE;
    // Matters for a CS_OWNDC window: its context survives the release and would otherwise stay
    // clipped to the old update region.
    c->painting = false;
    c->paintArea.rects.clear();
    Refresh(*c);
    ReleaseWindowContext(window, paint->hdc);
    return TRUE;
}

} // extern "C"
