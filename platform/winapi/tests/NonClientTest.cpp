// Tests of the non-client area: layout by style, AdjustWindowRect, hit testing, the frame's
// look, the moving and sizing loops, maximising, minimising and restoring.
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>

namespace NonClientTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// A one-title menu bar: one row high.
HMENU NewMenuBar() {
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, 1, "&File");
    return menu;
}

// RECT has no equality operator, so results are copied into this type, which EXPECT_EQ can compare
// and print. As in RECT, right and bottom lie one past the last pixel.
struct Box4 {
    LONG left, top, right, bottom;
    bool operator==(const Box4&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box4& r) { // NOLINT: gtest prints through it
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

Box4 WindowBox(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// The client area in screen coordinates.
Box4 ClientBox(HWND w) {
    // GetClientRect puts the origin at 0, 0, so right and bottom are the width and height. Mapping
    // both corners to the screen makes the result comparable with WindowBox.
    RECT r{};
    GetClientRect(w, &r);
    POINT a{0, 0}, b{r.right, r.bottom};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    return {a.x, a.y, b.x, b.y};
}

class NonClientTest : public WindowTest {
protected:
    // The screen size is fixed here because the expected boxes of maximised and minimised windows
    // are computed from 1280 by 1024. Tests that read pixels mostly switch to a smaller screen
    // themselves.
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(1280, 1024);
    }
    // WS_VISIBLE is added to whatever style is passed, and the window has no parent, so its
    // coordinates are screen coordinates.
    static HWND Overlapped(int x, int y, int w, int h, HMENU menu = nullptr,
                           DWORD style = WS_OVERLAPPEDWINDOW, const char* title = "") {
        return CreateWindowEx(0, "Recorder", title, style | WS_VISIBLE, x, y, w, h, nullptr, menu,
                              Instance(1), nullptr);
    }
};

TEST_F(NonClientTest, OverlappedWindowWithMenuHasFrameCaptionAndMenuBarAroundItsClientArea) {
    HWND w = Overlapped(100, 100, 400, 300, NewMenuBar());
    // The left edge is 100 + 4 of frame. The top is 100 + 4 of frame + 19 of caption + 19 of menu
    // bar = 142. Right and bottom lose the frame alone: 500 - 4 and 400 - 4.
    EXPECT_EQ((Box4{104, 142, 496, 396}), ClientBox(w));
    RECT r{104, 142, 496, 396};
    ASSERT_TRUE(AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE));
    EXPECT_EQ((Box4{100, 100, 500, 400}), (Box4{r.left, r.top, r.right, r.bottom}));
}

TEST_F(NonClientTest, AdjustWindowRectIsTheInverseOfTheClientAreaForEachStyle) {
    struct Case {
        DWORD style, exStyle;
        int inset;      // the client area's distance from the window's left edge
        int captionTop; // its distance from the top edge
    };
    // The top distance includes the frame: a plain caption gives 3 + 19 = 22, a sizing frame 4 +
    // 19 = 23. The client edge adds 2 to the border's 1, whereas the modal frame style adds
    // nothing to a caption's own frame of 3.
    const Case kCases[] = {
        {WS_POPUP, 0, 0, 0},
        {WS_POPUP | WS_BORDER, 0, 1, 1},
        {WS_POPUP | WS_DLGFRAME, 0, 3, 3},
        {WS_POPUP, WS_EX_DLGMODALFRAME, 3, 3},
        {WS_POPUP | WS_THICKFRAME, 0, 4, 4},
        {WS_POPUP | WS_CAPTION, 0, 3, 22},
        {WS_POPUPWINDOW | WS_DLGFRAME, WS_EX_DLGMODALFRAME, 3, 22},
        {WS_OVERLAPPEDWINDOW, 0, 4, 23},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 3, 3},
        {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 3, 22},
    };
    for (const Case& c : kCases) {
        // The wanted client area is grown to a window box, and a window made from that box must
        // have the same client area again. For WS_POPUP with WS_CAPTION, {50, 60, 250, 160}
        // becomes {47, 38, 253, 163} and then returns.
        RECT r{50, 60, 250, 160};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
        EXPECT_EQ((Box4{50 - c.inset, 60 - c.captionTop, 250 + c.inset, 160 + c.inset}),
                  (Box4{r.left, r.top, r.right, r.bottom}))
            << std::hex << c.style << " " << c.exStyle;
        HWND w = CreateWindowEx(c.exStyle, "Recorder", "", c.style | WS_VISIBLE, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, Instance(1), nullptr);
        EXPECT_EQ((Box4{50, 60, 250, 160}), ClientBox(w)) << std::hex << c.style << " " << c.exStyle;
        DestroyWindow(w);
    }
}

TEST_F(NonClientTest, ScrollBarsAndChildBordersTakeRoomFromTheClientArea) {
    HWND parent = Overlapped(0, 0, 400, 300, nullptr, WS_POPUP);
    HWND child =
        CreateWindowEx(WS_EX_CLIENTEDGE, "Recorder", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 10,
                       10, 100, 80, parent, nullptr, Instance(1), nullptr);
    // The child covers 10 to 110 across and 10 to 90 down, as its frameless parent sits at the
    // origin. The client edge takes 2 on each side, leaving 12 to 108 and 12 to 88; the bars take
    // 16 more at the right and the bottom, giving 92 and 72.
    EXPECT_EQ((Box4{12, 12, 92, 72}), ClientBox(child));
    EXPECT_EQ(HTVSCROLL, SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(100, 40)));
    EXPECT_EQ(HTHSCROLL, SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(50, 80)));
    EXPECT_EQ(HTBORDER, SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(11, 40)));
}

TEST_F(NonClientTest, HitTestAnswersThePartUnderEachPoint) {
    HWND w = Overlapped(100, 100, 400, 300, NewMenuBar());
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // Corners reach further along the edge than the frame is thick: 115, 101 is 15 pixels in and
    // still sizes from the corner. Row 122 is the caption's last, since the menu bar starts at
    // 123. The point 104, 142 is the first client pixel, and 500, 400 is already outside because
    // right and bottom are exclusive.
    const Case kCases[] = {
        {300, 110, HTCAPTION},     {300, 122, HTCAPTION},     {110, 112, HTSYSMENU},
        {450, 112, HTMINBUTTON},   {470, 112, HTMAXBUTTON},   {490, 112, HTCLOSE},
        {300, 130, HTMENU},        {101, 250, HTLEFT},        {498, 250, HTRIGHT},
        {300, 101, HTTOP},         {300, 398, HTBOTTOM},      {101, 101, HTTOPLEFT},
        {115, 101, HTTOPLEFT},     {498, 101, HTTOPRIGHT},    {101, 398, HTBOTTOMLEFT},
        {498, 398, HTBOTTOMRIGHT}, {498, 385, HTBOTTOMRIGHT}, {300, 250, HTCLIENT},
        {104, 142, HTCLIENT},      {50, 50, HTNOWHERE},       {500, 400, HTNOWHERE},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.hit, SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y))) << c.x << ", " << c.y;
}

TEST_F(NonClientTest, CaptionLooksActiveThenInactiveAfterNcActivateFalse) {
    winapi::InitScreen(320, 240);
    HWND w = Overlapped(10, 10, 200, 80, nullptr, WS_OVERLAPPEDWINDOW, "Ab");
    Drain();
    // The first picture assumes the active look, so the test stops if the new window did not
    // become active.
    ASSERT_EQ(w, GetActiveWindow());
    const uint32_t navy = 0x000080, grey = 0x808080;
    EXPECT_TRUE(ScreenPixelsAre({{120, 20, navy}, {10, 10, 0xDFDFDF}, {209, 89, 0x000000}}));
    EXPECT_TRUE(
        ScreenMatchesGolden(std::string(TESSERA_GDI_GOLDEN_DIR) + "/CaptionActive.png", {10, 10, 210, 90}));
    // The message goes straight to the window without activating another, so the change of colour
    // comes from WM_NCACTIVATE itself.
    SendMessage(w, WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(ScreenPixelsAre({{120, 20, grey}}));
    EXPECT_TRUE(
        ScreenMatchesGolden(std::string(TESSERA_GDI_GOLDEN_DIR) + "/CaptionInactive.png", {10, 10, 210, 90}));
}

TEST_F(NonClientTest, LongTitleIsShortenedWithDotsToFitBeforeTheButtons) {
    winapi::InitScreen(320, 240);
    const char* title = "A title far too long for so small a window";
    HWND longer = Overlapped(10, 10, 120, 60, nullptr, WS_OVERLAPPEDWINDOW, title);
    // The title area: right of the system box (4 + 18 + 1) to 2 left of the minimise box.
    const int width = (120 - 4 - 3 * 18 - 2) - (4 + 18 + 1);
    HDC dc = GetDC(nullptr);
    // The text has to be measured in the font the caption is drawn with, or the cut would fall at
    // another letter.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, font);
    std::string expected;
    // Prefixes are tried from the longest down, beginning one character short of the full title,
    // so the first that fits with its dots is the longest possible.
    for (size_t n = std::string(title).size(); n-- > 0;) {
        std::string t = std::string(title, n) + "...";
        SIZE s;
        GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &s);
        if (s.cx <= width) {
            expected = t;
            break;
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    // More than four characters means at least two letters before the dots, so the comparison
    // below cannot pass on dots alone.
    ASSERT_GT(expected.size(), 4u);
    // This title already fits, so it is drawn as given and serves as the reference picture for the
    // shortened one.
    HWND exact = Overlapped(10, 100, 120, 60, nullptr, WS_OVERLAPPEDWINDOW, expected.c_str());
    Drain();
    // Just one of the two windows can be active, so both are told to draw the active caption;
    // otherwise the colours would differ.
    SendMessage(longer, WM_NCACTIVATE, TRUE, 0);
    SendMessage(exact, WM_NCACTIVATE, TRUE, 0);
    // The windows are 90 rows apart, and so are the two captured strips, which start inside the
    // frame.
    EXPECT_TRUE(ImagesEqual(CaptureScreen({14, 14, 126, 32}), CaptureScreen({14, 104, 126, 122})));
}

TEST_F(NonClientTest, DraggingTheCaptionMovesTheWindowAndLeavesNoOutline) {
    // At 0 ms apart the press, the moves and the release are all queued before the loop starts.
    for (uint64_t step : {10, 0}) {
        SetInputStep(step);
        HWND w = Overlapped(100, 100, 200, 150);
        Drain();
        // Creating the window may log messages too, so the log is emptied before the drag is
        // recorded.
        Log().clear();
        // The pointer goes from 200, 110 to 230, 130, a shift of 30 and 20, which takes the box
        // {100, 100, 300, 250} to {130, 120, 330, 270}.
        Press(200, 110);
        MoveTo(215, 120);
        MoveTo(230, 130);
        Release(230, 130);
        MoveTo(250, 200); // after the release: moves nothing
        RunUntilIdle();
        EXPECT_EQ((Box4{130, 120, 330, 270}), WindowBox(w)) << step;
        std::vector<UINT> seen = Messages(w, {WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE});
        // A single WM_MOVE for two pointer steps shows that the window itself moves once, at the
        // end of the drag.
        EXPECT_EQ((std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE}), seen) << step;
        // Where the outline was drawn at the start the desktop shows again.
        EXPECT_TRUE(ScreenPixelsAre({{101, 200, 0x008080}, {200, 101, 0x008080}})) << step;
        EXPECT_EQ(nullptr, GetCapture()) << step;
        DestroyWindow(w);
    }
}

TEST_F(NonClientTest, SizingFromACornerStopsAtTheMinimumTrackingSize) {
    HWND w = Overlapped(100, 100, 300, 300);
    // Returning false leaves a message to its usual handling; returning true makes r the answer.
    // Here just the minimum tracking size is replaced.
    Answer() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (m != WM_GETMINMAXINFO) return false;
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {150, 120};
        r = 0;
        return true;
    };
    Drain();
    ASSERT_EQ(HTBOTTOMRIGHT, SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(398, 398)));
    Press(398, 398);
    MoveTo(250, 250);
    MoveTo(200, 200);
    Release(200, 200);
    RunUntilIdle();
    // The corner is grabbed 2 pixels inside the edge, so a pointer at 200 asks for a right edge of
    // 202, which is a width and height of 102. Both are below the minimum, so the size becomes 150
    // by 120 while the top left corner stays put.
    EXPECT_EQ((Box4{100, 100, 250, 220}), WindowBox(w));
}

TEST_F(NonClientTest, EscapeLeavesTheWindowWhereItWas) {
    HWND w = Overlapped(100, 100, 200, 150);
    Drain();
    Press(200, 110);
    MoveTo(260, 160);
    // Escape arrives while the button is still down and drops the shift of 60 and 50; the release
    // that follows must not bring it back.
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    Release(260, 160);
    RunUntilIdle();
    EXPECT_EQ((Box4{100, 100, 300, 250}), WindowBox(w));
}

TEST_F(NonClientTest, MaximisedFrameLiesOutsideTheScreenAndRestoreBringsItBack) {
    HWND w = Overlapped(100, 100, 400, 300, NewMenuBar());
    Drain();
    Log().clear();
    SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(w));
    // The frame of 4 hangs over each screen edge. The client area then starts at -4 + 42 = 38 and
    // is 1024 - 38 = 986 high, the height WM_SIZE reports below.
    EXPECT_EQ((Box4{-4, -4, 1284, 1028}), WindowBox(w));
    EXPECT_EQ((Box4{0, 38, 1280, 1024}), ClientBox(w));
    int maximizedSizes = 0;
    for (const Record& r : Log())
        if (r.window == w && r.message == WM_SIZE) {
            EXPECT_EQ(SIZE_MAXIMIZED, r.wParam);
            EXPECT_EQ(MAKELPARAM(1280, 986), r.lParam);
            ++maximizedSizes;
        }
    EXPECT_EQ(1, maximizedSizes);
    // A maximised window's frame does not size it.
    EXPECT_EQ(HTCAPTION, SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(600, 5)));
    SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ((Box4{100, 100, 500, 400}), WindowBox(w));
    EXPECT_EQ((Box4{104, 142, 496, 396}), ClientBox(w));
}

TEST_F(NonClientTest, MinimisedWindowsLineUpAtTheBottomAndComeBackAsTheyWere) {
    HWND a = Overlapped(100, 100, 400, 300);
    HWND b = Overlapped(200, 150, 300, 200);
    // b is maximised before it is minimised, so that restoring it later has a maximised state to
    // return to.
    SendMessage(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(a));
    // Minimised windows are 160 by 24 and fill the bottom row from the left in the order they were
    // minimised: a takes 0 to 160, b the next place.
    EXPECT_EQ((Box4{0, 1000, 160, 1024}), WindowBox(a));
    EXPECT_EQ((Box4{160, 1000, 320, 1024}), WindowBox(b));
    // A minimised window is a caption: no client area, the caption everywhere but its buttons.
    RECT client;
    GetClientRect(a, &client);
    // The product is zero as soon as either the width or the height is.
    EXPECT_EQ(0, client.right * client.bottom);
    EXPECT_EQ(HTCAPTION, SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(60, 1010)));
    EXPECT_EQ(HTCLOSE, SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(150, 1010)));
    SendMessage(a, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ((Box4{100, 100, 500, 400}), WindowBox(a));
    // Minimised from the maximised state, a window comes back maximised.
    SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_EQ((Box4{-4, -4, 1284, 1028}), WindowBox(b));
}

TEST_F(NonClientTest, CaptionButtonsSendTheirCommandWhenReleasedOnThem) {
    // At 0 ms apart a click's press and release are queued together, as a touchpad tap sends them.
    for (uint64_t step : {10, 0}) {
        SetInputStep(step);
        HWND w = Overlapped(100, 100, 400, 300);
        Drain();
        Click(470, 112); // maximise
        RunUntilIdle();
        EXPECT_TRUE(IsZoomed(w)) << step;
        // This is x = 1246. The frame lies outside the screen, so the buttons end at the screen's
        // right edge and the caption starts at row 0.
        Click(1280 - 4 - 38 + 8, 6); // the same button, now restore, of the maximised window
        RunUntilIdle();
        EXPECT_FALSE(IsZoomed(w)) << step;
        // Pressed on close but released elsewhere: nothing.
        Press(490, 112);
        MoveTo(300, 250);
        Release(300, 250);
        RunUntilIdle();
        EXPECT_TRUE(IsWindow(w)) << step;
        // A press that ends elsewhere must still give up the mouse capture, or later input would
        // keep going to this window.
        EXPECT_EQ(nullptr, GetCapture()) << step;
        // A full click on close destroys the window, so the next pass starts without it and no
        // DestroyWindow is needed.
        Click(490, 112);
        RunUntilIdle();
        EXPECT_FALSE(IsWindow(w)) << step;
    }
}

TEST_F(NonClientTest, DoubleClickOnTheCaptionMaximisesAndRestores) {
    HWND w = Overlapped(100, 100, 400, 300);
    Drain();
    DoubleClick(300, 110);
    RunUntilIdle();
    EXPECT_TRUE(IsZoomed(w));
    // Row 6 is in the caption of the maximised window, whose top frame lies above the screen.
    DoubleClick(600, 6);
    RunUntilIdle();
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ((Box4{100, 100, 500, 400}), WindowBox(w));
}

TEST_F(NonClientTest, DefaultFramePaintingLeavesAClientAreaLaidOutByTheWindowAlone) {
    winapi::InitScreen(320, 240);
    // A small-caption window that computes its own client area and lets the default paint
    // its frame, as the floating palettes do.
    Answer() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (m != WM_NCCALCSIZE) return false;
        // On entry rgrc[0] is the window's box, and on return it is the client area. {10, 10, 110,
        // 90} becomes {13, 22, 107, 87}, leaving 9 rows for the caption instead of the usual 19.
        RECT& c = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
        c = {c.left + 3, c.top + 12, c.right - 3, c.bottom - 3};
        r = 0;
        return true;
    };
    HWND w = Overlapped(10, 10, 100, 80, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Palette");
    Drain();
    EXPECT_EQ((Box4{13, 22, 107, 87}), ClientBox(w));
    SendMessage(w, WM_NCPAINT, 1, 0);
    // A caption of standard height would reach down to row 32, so rows 23 and 30 turn navy if the
    // default painting ignores the window's own layout. Row 15 shows that the caption was painted
    // at all.
    EXPECT_TRUE(ScreenPixelsAre({{50, 23, 0xFFFFFF}, {50, 30, 0xFFFFFF}, {50, 15, 0x000080}}));
}

TEST_F(NonClientTest, UncoveringAFramePaintsItAgain) {
    winapi::InitScreen(320, 240);
    HWND under = Overlapped(10, 10, 200, 80, nullptr, WS_OVERLAPPEDWINDOW, "Ab");
    HWND over =
        CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 150, 60, nullptr, nullptr, Instance(1), nullptr);
    // Shown without activation, so the window below stays active and its caption must come back
    // navy, not grey.
    ShowWindow(over, SW_SHOWNOACTIVATE);
    Drain();
    ASSERT_EQ(under, GetActiveWindow());
    ASSERT_TRUE(ScreenPixelsAre({{100, 20, 0xFFFFFF}}));
    DestroyWindow(over);
    Drain();
    // Both points were under the popup, which covered 0 to 150 and 0 to 60, so they check the
    // caption and the outer frame alike.
    EXPECT_TRUE(ScreenPixelsAre({{100, 20, 0x000080}, {10, 10, 0xDFDFDF}}));
    (void)under;
}

} // namespace

}  // namespace NonClientTestFile
