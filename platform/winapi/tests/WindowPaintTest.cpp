// Tests of update regions, WM_PAINT and WM_ERASEBKGND, and window contexts clipped to the
// visible region.
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>

namespace WindowPaintTestFile {

namespace {

using namespace windowtest;
using winapi::testing::ScreenPixelsAre;

// COLORREF keeps red in its low byte, so this value is 0x0000FF, while the screen constants below
// are laid out as 0xRRGGBB. The same red therefore needs both spellings: kRed for drawing calls,
// kScreenRed for pixels read back.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr uint32_t kScreenRed = 0xFF0000, kScreenWhite = 0xFFFFFF, kScreenGrey = 0xC0C0C0;

// Adds two window classes to those of the base fixture: one with a private device context, and one
// whose grey background makes erased areas differ from the white windows.
class WindowPaintTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Register("OwnPainter", CS_OWNDC);
        WNDCLASS grey{};
        grey.lpfnWndProc = RecordingProc;
        grey.hInstance = Instance(1);
        // A class background may be a system colour index plus one in place of a brush handle; the
        // added one keeps index 0 distinct from a null brush.
        grey.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
        grey.lpszClassName = "Grey";
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its grey class.
        ASSERT_NE(0, RegisterClass(&grey));
    }
};

TEST_F(WindowPaintTest, TwoInvalidRectanglesPaintOnceThroughTheOwnContextOnlyWhereInvalid) {
    // The window covers screen 10-110 by 10-90, and the child 50-80 by 30-60. WS_CLIPCHILDREN
    // keeps the parent's red fill off the child, which is why (60, 40) and (75, 45) must stay
    // grey.
    HWND w = Popup(10, 10, 100, 80, "OwnPainter", WS_CLIPCHILDREN);
    HWND child = Child(w, 40, 20, 30, 30, "Grey");
    // The paints owed from creation are worked off first, so that only the two rectangles below
    // are invalid later.
    Drain();
    ASSERT_TRUE(ScreenPixelsAre({{11, 11, kScreenWhite}, {60, 40, kScreenGrey}}));

    RECT paintRect{};
    HDC paintDC = nullptr;
    // Returning true ends the message with the result in `r`; false leaves it to the usual
    // handling. The locals are captured by reference, so the test can read them after the paint.
    Answer() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != w || m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        paintDC = BeginPaint(h, &ps);
        paintRect = ps.rcPaint;
        HBRUSH red = CreateSolidBrush(kRed);
        // The fill covers the whole client area on purpose: whatever stays white was kept out by
        // the clipping, not by the size of the fill.
        RECT all{0, 0, 100, 80};
        FillRect(ps.hdc, &all, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        r = 0;
        return true;
    };
    // On screen these are 15-35 by 15-35 and 60-100 by 40-70, right and bottom edges excluded.
    // Hence (34, 34) is red and (35, 35) white, (99, 69) red and (100, 70) white.
    RECT a{5, 5, 25, 25}, b{50, 30, 90, 60};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    Log().clear();
    // UpdateWindow sends WM_PAINT directly and not through the queue, so the handler has finished
    // and filled `paintRect` when it returns.
    UpdateWindow(w);
    EXPECT_EQ((std::vector<UINT>{WM_PAINT}), Messages(nullptr, {WM_PAINT}));
    // rcPaint is the bounding box of both rectangles: the smaller of 5 and 50 to the larger of 25
    // and 90, and 5 to 60 downwards. It also takes in the gap between them, which only the clip
    // region leaves out.
    EXPECT_EQ((std::vector<LONG>{5, 5, 90, 60}),
              (std::vector<LONG>{paintRect.left, paintRect.top, paintRect.right, paintRect.bottom}));
    // With CS_OWNDC the window has one context for its whole life, so GetDC must return the handle
    // BeginPaint gave.
    HDC own = GetDC(w);
    EXPECT_EQ(own, paintDC);
    ReleaseDC(w, own);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));

    // Screen points: inside each rectangle, between them, and on the child under the second.
    EXPECT_TRUE(ScreenPixelsAre({{15, 15, kScreenRed},
                                 {34, 34, kScreenRed},
                                 {35, 35, kScreenWhite},
                                 {45, 45, kScreenWhite},
                                 {60, 40, kScreenGrey},
                                 {75, 45, kScreenGrey},
                                 {85, 45, kScreenRed},
                                 {75, 65, kScreenRed},
                                 {99, 69, kScreenRed},
                                 {100, 70, kScreenWhite}}));
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
        std::string(TESSERA_GDI_GOLDEN_DIR) + "/WindowOwnDCPaint.png", {10, 10, 110, 90}));
    (void)child;
}

TEST_F(WindowPaintTest, OwnContextKeepsItsStateAcrossUses) {
    HWND w = Popup(0, 0, 50, 50, "OwnPainter");
    HDC dc = GetDC(w);
    // A shared context would come back with default attributes after its release; a private one
    // must still hold the red text colour.
    SetTextColor(dc, kRed);
    ReleaseDC(w, dc);
    HDC again = GetDC(w);
    EXPECT_EQ(dc, again);
    EXPECT_EQ(kRed, GetTextColor(again));
    ReleaseDC(w, again);
}

TEST_F(WindowPaintTest, BeginPaintErasesWithTheClassBrushWhenAsked) {
    HWND w = Popup(0, 0, 60, 60, "Grey");
    Drain();
    HDC dc = GetDC(w);
    RECT all{0, 0, 60, 60};
    HBRUSH red = CreateSolidBrush(kRed);
    // Red goes on outside any WM_PAINT, so grey found later can only come from the erase.
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    RECT part{10, 10, 20, 20};
    // TRUE asks for an erase. BeginPaint sends WM_ERASEBKGND while WM_PAINT is being handled,
    // which is why the log below has WM_PAINT first.
    InvalidateRect(w, &part, TRUE);
    Log().clear();
    Drain();
    EXPECT_EQ((std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}), Messages(w, {WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(ScreenPixelsAre(
        {{9, 9, kScreenRed}, {10, 10, kScreenGrey}, {19, 19, kScreenGrey}, {20, 20, kScreenRed}}));
}

TEST_F(WindowPaintTest, ContextsAreClippedBySiblingsAndWindowsAbove) {
    HWND parent = Popup(0, 0, 100, 100);
    // `low` covers 0-60 and `high` 30-90 both ways, so they overlap at 30-60. WS_CLIPSIBLINGS
    // makes a context leave out the part lying under a sibling.
    HWND low = Child(parent, 0, 0, 60, 60, "Recorder", WS_CLIPSIBLINGS);
    HWND high = Child(parent, 30, 30, 60, 60, "Recorder", WS_CLIPSIBLINGS);
    HWND cover = Popup(0, 0, 20, 20, "Grey");
    Drain();
    // Children join at the bottom: `low` is above `high`.
    EXPECT_EQ(low, GetWindow(parent, GW_CHILD));
    HDC dc = GetDC(high);
    RECT all{0, 0, 60, 60};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &all, red);
    ReleaseDC(high, dc);
    // The fill reaches screen 30-90. (40, 40) is in the overlap and belongs to `low`, so it stays
    // white; (65, 35) is just past the right edge of `low` and turns red.
    EXPECT_TRUE(ScreenPixelsAre({{40, 40, kScreenWhite}, {70, 70, kScreenRed}, {65, 35, kScreenRed}}));
    dc = GetDC(low);
    FillRect(dc, &all, red);
    ReleaseDC(low, dc);
    // (10, 10) lies under the popup `cover`, which spans 0-20, and keeps its grey; (25, 5) is
    // beside it and takes the fill.
    EXPECT_TRUE(ScreenPixelsAre({{10, 10, kScreenGrey}, {40, 40, kScreenRed}, {25, 5, kScreenRed}}));
    DeleteObject(red);
    (void)cover;
}

// A context held while windows move draws where its window is now and around what covers it now,
// however many changes came between two drawings.
TEST_F(WindowPaintTest, AHeldContextFollowsTheWindowsThatMovedSinceItLastDrew) {
    HWND w = Popup(0, 0, 40, 40, "OwnPainter");
    HWND cover = Popup(200, 200, 20, 20, "Grey");
    Drain();
    // The context is taken once and kept through all the moves, so its origin and clipping have to
    // be brought up to date without another GetDC.
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, red);
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, kScreenRed}, {39, 39, kScreenRed}}));
    for (int x = 0; x <= 100; x += 10) SetWindowPos(w, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(cover, HWND_TOP, 100, 0, 0, 0, SWP_NOSIZE);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    // `w` is at x 100-140 now, its left half under `cover` (100-120, not painted yet).
    EXPECT_TRUE(ScreenPixelsAre({{125, 5, 0x0000FF}, {139, 39, 0x0000FF}}));
    // Only "not blue" is checked: `cover` has had no chance to paint here, so its own colour
    // cannot be expected yet.
    EXPECT_NE(0x0000FFu, winapi::testing::CaptureScreen().At(105, 5));
    ReleaseDC(w, dc);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(WindowPaintTest, HidingAWindowRepaintsWhatLiesBeneath) {
    HWND below = Popup(0, 0, 100, 100, "Grey");
    HWND above = Popup(20, 20, 40, 40);
    Drain();
    ASSERT_TRUE(ScreenPixelsAre({{30, 30, kScreenWhite}}));
    Log().clear();
    ShowWindow(above, SW_HIDE);
    Drain();
    EXPECT_EQ((std::vector<UINT>{WM_PAINT}), Messages(below, {WM_PAINT}));
    EXPECT_TRUE(ScreenPixelsAre({{30, 30, kScreenGrey}}));
    // The desktop shows where no window is.
    ShowWindow(below, SW_HIDE);
    // Nothing is drained after the second hide, so the desktop colour has to appear without any
    // message being handled.
    EXPECT_TRUE(ScreenPixelsAre({{30, 30, 0x008080}}));
}

TEST_F(WindowPaintTest, UpdateWindowAlsoPaintsTheChildrenWaitingForPaint) {
    // A parent without WS_CLIPCHILDREN invalidates its children with itself; a child not covered
    // and a hidden one are left alone.
    HWND parent = Popup(10, 10, 120, 80, "Grey");
    HWND inside = Child(parent, 10, 10, 30, 30);
    HWND outside = Child(parent, 80, 40, 30, 30);
    HWND hidden = Child(parent, 10, 45, 20, 20);
    ShowWindow(hidden, SW_HIDE);
    Drain();
    Log().clear();
    // In client coordinates this covers `inside` (10-40 both ways) but ends before `outside`,
    // which starts at x 80.
    RECT left{0, 0, 60, 40};
    InvalidateRect(parent, &left, TRUE);
    UpdateWindow(parent);
    EXPECT_EQ((std::vector<UINT>{WM_PAINT}), Messages(parent, {WM_PAINT}));
    EXPECT_EQ((std::vector<UINT>{WM_PAINT}), Messages(inside, {WM_PAINT})) << "painted at once, after its parent";
    EXPECT_TRUE(Messages(outside, {WM_PAINT}).empty());
    EXPECT_TRUE(Messages(hidden, {WM_PAINT}).empty());
    RECT update;
    EXPECT_FALSE(GetUpdateRect(inside, &update, FALSE));
    // Screen (25, 25) is client (15, 15) of the parent, within `inside`. The parent's grey erase
    // goes over that spot too, so white shows that the child painted after it.
    EXPECT_TRUE(ScreenPixelsAre({{25, 25, kScreenWhite}}));
}

TEST_F(WindowPaintTest, ValidateRectAndUpdateRegion) {
    HWND w = Popup(0, 0, 100, 100);
    Drain();
    RECT a{0, 0, 50, 50};
    InvalidateRect(w, &a, FALSE);
    RECT left{0, 0, 50, 25};
    ValidateRect(w, &left);
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    // Taking the top 25 rows out of 0-50 by 0-50 leaves one rectangle, 25-50 downwards, hence
    // SIMPLEREGION below.
    EXPECT_EQ((std::vector<LONG>{0, 25, 50, 50}), (std::vector<LONG>{u.left, u.top, u.right, u.bottom}));
    // GetUpdateRgn fills a region that already exists, so an empty one is made first; it remains
    // the caller's to delete.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(SIMPLEREGION, GetUpdateRgn(w, r, FALSE));
    DeleteObject(r);
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
}

} // namespace

}  // namespace WindowPaintTestFile
