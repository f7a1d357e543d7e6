// Tests of the cursors and the caret.
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

namespace WindowCursorTestFile {

namespace {

using namespace windowtest;
using winapi::testing::ScreenPixelsAre;

// Checks cursors and the caret by what the simulated screen shows: the current cursor image and
// single pixels read back. The cursor tests set a handle and then inspect the image, the show
// count or the handle that a mouse move selects. The caret test moves the clock by one blink time
// and peeks at the queue, which lets the pending blink happen without a real wait.
TEST_F(WindowTest, CursorsShowOnTheScreenAndHideByCount) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, beam);
    EXPECT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
    SetCursor(arrow);
    EXPECT_EQ(arrow, SetCursor(beam));
    EXPECT_EQ(8, winapi::ScreenCursor().hotX);
    // The count goes from 0 to -1, and the cursor is hidden while it is negative.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(0, winapi::ScreenCursor().width);
    EXPECT_EQ(0, ShowCursor(TRUE));
    EXPECT_EQ(32, winapi::ScreenCursor().width);
    EXPECT_FALSE(DestroyCursor(arrow)); // system cursors stay
}

TEST_F(WindowTest, CreatedCursorKeepsItsInvertingPixels) {
    // The highest bit is the leftmost pixel, so 0x40 marks pixel 1, and each row of 16 pixels
    // takes 2 bytes.
    uint8_t andPlane[2 * 2] = {0x40, 0x00, 0xFF, 0xFF}; // 16 × 2, row 0: pixel 1 kept
    uint8_t xorPlane[2 * 2] = {0x40, 0x00, 0x00, 0x00};
    HCURSOR c = CreateCursor(nullptr, 1, 1, 16, 2, andPlane, xorPlane);
    ASSERT_NE(nullptr, c);
    SetCursor(c);
    const winapi::CursorImage& img = winapi::ScreenCursor();
    EXPECT_EQ(0, img.andMask[0]); // painted black
    EXPECT_EQ(1, img.andMask[1]); // AND 1 with XOR 1: inverts
    EXPECT_NE(0u, img.color[1]);
    // Image rows are kMaxCursorSize apart whatever the cursor's width, so this index is the first
    // pixel of row 1.
    EXPECT_EQ(1, img.andMask[winapi::kMaxCursorSize]); // transparent
    EXPECT_EQ(0u, img.color[winapi::kMaxCursorSize]);
    SetCursor(nullptr);
    EXPECT_TRUE(DestroyCursor(c));
}

TEST_F(WindowTest, ClassCursorIsSetOverTheClientArea) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = Instance(1);
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.lpszClassName = "Crossed";
    ASSERT_NE(0, RegisterClass(&wc));
    Popup(0, 0, 50, 50, "Crossed");
    winapi::testing::RunUntilIdle();
    // The cursor is cleared first so that only the class cursor can explain the result.
    SetCursor(nullptr);
    winapi::testing::MoveTo(10, 10);
    winapi::testing::RunUntilIdle();
    EXPECT_EQ(LoadCursor(nullptr, IDC_CROSS), GetCursor());
}

TEST_F(WindowTest, CaretBlinksByInvertingItsPixels) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, 0xFFFFFF}})); // created hidden
    ShowCaret(w);
    // A 2 × 10 caret at (5, 5) covers x 5 to 6 and y 5 to 14, so (7, 5) stays white.
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, 0x000000}, {6, 14, 0x000000}, {7, 5, 0xFFFFFF}}));
    winapi::AdvanceClock(GetCaretBlinkTime());
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, 0xFFFFFF}}));
    winapi::AdvanceClock(GetCaretBlinkTime());
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, 0x000000}}));
    HideCaret(w);
    EXPECT_TRUE(ScreenPixelsAre({{5, 5, 0xFFFFFF}}));
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(5, p.x);
    DestroyCaret();
}

} // namespace

}  // namespace WindowCursorTestFile
