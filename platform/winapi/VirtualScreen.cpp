// platform/winapi/VirtualScreen.cpp: the framebuffer and its drawn rectangles.
#include "platform/winapi/VirtualScreen.h"

#include "platform/winapi/detail/MallocAllocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winapi {
namespace {

// More drawn rectangles than this are merged into their bounds.
constexpr size_t kMaxDrawnRects = 64;
// At this limit the framebuffer takes 16384 × 16384 × 4 bytes, exactly 1 GiB.
constexpr int kMaxSide = 16384;

// The drawn list holds at most kMaxDrawnRects rectangles, clipped and not empty, none inside
// another; they may still overlap.
struct Screen {
    int width = 0, height = 0;
    uint32_t* pixels = nullptr;
    Vector<ScreenRect> drawn;
    CursorImage cursor;
    ScreenPresenter* presenter = nullptr;
    ~Screen() { std::free(pixels); }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

// A rectangle wholly off the screen comes out inverted (left 1300 on a 1280 wide screen gives
// right 1280), which IsEmpty reports as empty.
ScreenRect Clip(const ScreenRect& r, const Screen& s) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.width),
            std::min(r.bottom, s.height)};
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

void InitScreen(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        width = kHeadlessWidth;
        height = kHeadlessHeight;
    }
    Screen& s = TheScreen();
    // Zeroed memory is black. The old buffer goes only once the new one exists, and pointers got
    // earlier from ScreenPixels are then invalid.
    void* pixels = std::calloc(size_t(width) * height, sizeof(uint32_t));
    if (!pixels) std::abort(); // no screen, nothing to show an alert on
    std::free(s.pixels);
    s.pixels = static_cast<uint32_t*>(pixels);
    s.width = width;
    s.height = height;
    s.drawn.clear();
    s.drawn.push_back({0, 0, width, height});
}

void ChooseScreenSize(int displayWidth, int displayHeight, int& width, int& height) {
    if (const char* size = std::getenv("TESSERA_SCREEN_SIZE")) {
        int w = 0, h = 0;
        char end = 0;
        // The trailing %c catches leftovers: "1024x768" converts two fields and passes,
        // "1024x768p" converts three and is refused.
        if (std::sscanf(size, "%dx%d%c", &w, &h, &end) == 2 && w > 0 && h > 0 && w <= kMaxSide &&
            h <= kMaxSide) {
            width = w;
            height = h;
            return;
        }
    }
    if (displayWidth > 0 && displayHeight > 0) {
        width = displayWidth;
        height = displayHeight;
        return;
    }
    width = kHeadlessWidth;
    height = kHeadlessHeight;
}

int ScreenWidth() {
    return TheScreen().width;
}

int ScreenHeight() {
    return TheScreen().height;
}

uint32_t* ScreenPixels() {
    return TheScreen().pixels;
}

void MarkDrawn(const ScreenRect& rect) {
    Screen& s = TheScreen();
    ScreenRect r = Clip(rect, s);
    if (r.IsEmpty()) return;
    for (const ScreenRect& d : s.drawn)
        if (Contains(d, r)) return;
    // Dropping the covered rectangles first can bring the list back under the limit and avoid the
    // merge below.
    std::erase_if(s.drawn, [&](const ScreenRect& d) { return Contains(r, d); });
    // With 64 rectangles kept, a 65th collapses them all into one bounding box, which may cover
    // undrawn pixels but misses no drawn one.
    if (s.drawn.size() >= kMaxDrawnRects) {
        ScreenRect bounds = r;
        for (const ScreenRect& d : s.drawn) bounds = Union(bounds, d);
        s.drawn.clear();
        r = bounds;
    }
    s.drawn.push_back(r);
}

size_t DrawnRects(ScreenRect* rects, size_t capacity) {
    const Screen& s = TheScreen();
    std::copy_n(s.drawn.begin(), std::min(capacity, s.drawn.size()), rects);
    return s.drawn.size();
}

void FlushScreen() {
    Screen& s = TheScreen();
    // The presenter reads the list in place, so Present must not call MarkDrawn: the list could
    // move, and the clear below would lose the new rectangle. Without a presenter the list is
    // still emptied.
    if (s.presenter && !s.drawn.empty()) s.presenter->Present(s.drawn.data(), s.drawn.size());
    s.drawn.clear();
}

void SetScreenCursor(const CursorImage& cursor) {
    Screen& s = TheScreen();
    s.cursor = cursor;
    // Clamped before CursorChanged, so a presenter that reads ScreenCursor there sees sizes within
    // the arrays' bounds.
    s.cursor.width = std::clamp(s.cursor.width, 0, kMaxCursorSize);
    s.cursor.height = std::clamp(s.cursor.height, 0, kMaxCursorSize);
    if (s.presenter) s.presenter->CursorChanged();
}

const CursorImage& ScreenCursor() {
    return TheScreen().cursor;
}

void SetScreenPresenter(ScreenPresenter* presenter) {
    // The pointer is borrowed: the presenter must outlive its use here or be replaced by null
    // first.
    TheScreen().presenter = presenter;
}

ScreenPresenter* GetScreenPresenter() {
    return TheScreen().presenter;
}

} // namespace winapi
