// platform/winapi/VirtualScreen.h: the one screen every window lives on.
//
// A 32-bit framebuffer (0x00RRGGBB per pixel, rows top down), the rectangles drawn since the
// last flush, and the cursor image and hot spot that the window manager sets. A presenter (the
// X11 window) shows it; headless there is none. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace winapi {

/// A rectangle in screen pixels, right and bottom exclusive.
struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ScreenRect&) const = default;
};

constexpr int kHeadlessWidth = 1280, kHeadlessHeight = 1024;
constexpr int kMaxCursorSize = 32;

/// The cursor: per pixel an AND bit (1 keeps the screen pixel) and an XOR colour, as the
/// system's cursors are made: AND 0 paints the colour, AND 1 with colour 0 is transparent,
/// AND 1 with another colour inverts.
struct CursorImage {
    int width = 0, height = 0; ///< at most kMaxCursorSize
    int hotX = 0, hotY = 0;
    uint8_t andMask[kMaxCursorSize * kMaxCursorSize] = {};
    uint32_t color[kMaxCursorSize * kMaxCursorSize] = {};
};

/// Shows the screen somewhere (an X11 window).
class ScreenPresenter {
public:
    /// The framebuffer changed inside `rects` (clipped, not empty).
    virtual void Present(const ScreenRect* rects, size_t count) = 0;
    virtual void CursorChanged() = 0;

protected:
    ~ScreenPresenter() = default;
};

/// Makes the framebuffer `width` × `height` pixels, black; marks all of it drawn. Sizes below
/// 1 or above 16384 are taken as the headless size.
void InitScreen(int width, int height);
/// The size chosen at start: TESSERA_SCREEN_SIZE ("1024x768") when set and valid, else the
/// display's size (when there is one, 0 × 0 for none), else 1280 × 1024.
void ChooseScreenSize(int displayWidth, int displayHeight, int& width, int& height);
int ScreenWidth();
int ScreenHeight();
/// The first pixel of the top row; rows are ScreenWidth() pixels apart. Null before InitScreen.
uint32_t* ScreenPixels();

/// Notes that `rect` was drawn (clipped to the screen).
void MarkDrawn(const ScreenRect& rect);
/// Copies up to `capacity` rectangles drawn since the last flush; answers how many there are.
size_t DrawnRects(ScreenRect* rects, size_t capacity);
/// Hands the drawn rectangles to the presenter and forgets them.
void FlushScreen();

void SetScreenCursor(const CursorImage& cursor);
const CursorImage& ScreenCursor();

void SetScreenPresenter(ScreenPresenter* presenter);
ScreenPresenter* GetScreenPresenter();

} // namespace winapi
