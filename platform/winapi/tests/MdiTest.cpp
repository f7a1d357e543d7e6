// Tests of the MDI client ("MDICLIENT"), its children, DefFrameProc and DefMDIChildProc.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>

namespace MdiTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// Runs a frame window, an MDI client and its children through creation, activation, maximising,
// arranging and closing, and compares the resulting rectangles, titles and menu items. FrameProc
// and ChildProc log each message and pass it on to the default MDI procedures, whose behaviour is
// what the tests observe. They share gClient, which SetUp() fills once the frame exists and which
// most helpers use as the target or the coordinate origin. Children are made by NewChild() through
// WM_MDICREATE, and ChildProc stores the creation data that reached them. Box4 gives rectangles
// the comparison that RECT lacks.
struct Box4 {
    LONG left, top, right, bottom;
    bool operator==(const Box4&) const = default;
};

// Lets a failed comparison print the four edges instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box4& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// DefFrameProc needs the client's handle with every message. It is null while the frame is being
// created, since the client can only be made afterwards as the frame's child.
HWND gClient = nullptr;

LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Log().push_back({w, m, wp, lp});
    return DefFrameProc(w, gClient, m, wp, lp);
}

// What the children's WM_NCCREATE carried.
struct Creation {
    // A copy, so it stays valid after the creation structure is gone.
    std::string title;
    LPARAM lParam = 0;
};
// The list lives for the whole run and is shared by the tests, so SetUp() empties it.
std::vector<Creation>& Creations() {
    static std::vector<Creation> creations;
    return creations;
}

LRESULT ChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Log().push_back({w, m, wp, lp});
    if (m == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        // For a child made through WM_MDICREATE, lpCreateParams points to the MDICREATESTRUCT, not
        // to the caller's own value; that value is its lParam member. A null pointer is recorded
        // as an empty title and 0.
        auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
        Creations().push_back({mcs ? mcs->szTitle : "", mcs ? mcs->lParam : 0});
    }
    return DefMDIChildProc(w, m, wp, lp);
}

// The window rectangle in the MDI client's client coordinates.
Box4 InClient(HWND w) {
    // Both corners are converted from screen coordinates. The result may lie outside the client: a
    // maximised child gives a left edge of -4 and a top edge of -23.
    RECT r;
    GetWindowRect(w, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(gClient, &a);
    ScreenToClient(gClient, &b);
    return {a.x, a.y, b.x, b.y};
}

Box4 ClientSize(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    return {r.left, r.top, r.right, r.bottom};
}

std::string Title(HWND w) {
    // Longer titles are cut to 255 characters. For the frame the text includes the part added for
    // a maximised child.
    char text[256];
    GetWindowText(w, text, sizeof text);
    return text;
}

/// A frame "Frame" of 800 × 600 on the 1280 × 1024 screen holding an MDI client of 600 × 400
/// at (10, 10) in its client area (first child id 30000), and the child class "Doc".
class MdiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(1280, 1024);
        Creations().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = Instance(1);
        wc.lpszClassName = "Frame";
        ASSERT_NE(0, RegisterClass(&wc));
        // The same structure is reused for the second class, so the instance set above applies to
        // it too.
        wc.lpfnWndProc = ChildProc;
        // A system colour index stands in for a brush handle here; the 1 is added so that colour 0
        // is not taken for a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "Doc";
        ASSERT_NE(0, RegisterClass(&wc));
        fFrame = CreateWindowEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                800, 600, nullptr, nullptr, Instance(1), nullptr);
        // No window menu is given, and children are numbered from 30000 in the order of creation.
        CLIENTCREATESTRUCT ccs{nullptr, 30000};
        gClient = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                 600, 400, fFrame, reinterpret_cast<HMENU>(1), Instance(1), &ccs);
        ASSERT_NE(nullptr, gClient);
    }
    void TearDown() override {
        // The base class runs first, so that messages reaching the frame during its tear-down
        // still find the client's handle.
        WindowTest::TearDown();
        gClient = nullptr;
    }
    // Goes through the client rather than CreateWindowEx, so the client picks the id, the defaults
    // and the activation. The defaulted position and size leave the placement to it as well.
    // Returns null if the child was not created.
    static HWND NewChild(const char* title, DWORD style = 0, LPARAM lParam = 0, int x = CW_USEDEFAULT,
                         int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT) {
        MDICREATESTRUCT mcs{"Doc", title, Instance(1), x, y, cx, cy, style, lParam};
        return reinterpret_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // The answer is the active child, or null when there is none. The optional flag receives
    // whether that child is maximised.
    static HWND Active(BOOL* maximized = nullptr) {
        return reinterpret_cast<HWND>(
            SendMessage(gClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    }
    HWND fFrame = nullptr;
};

TEST_F(MdiTest, ChildAskedWithDisabledAloneGetsTheStandardFrameAndBecomesActive) {
    HWND doc = NewChild("Doc 1", WS_DISABLED, 1234);
    ASSERT_NE(nullptr, doc);
    auto style = DWORD(GetWindowLong(doc, GWL_STYLE));
    const DWORD standard = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                           WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Masking with the expected set allows further bits, such as the WS_DISABLED checked next.
    EXPECT_EQ(standard, style & standard);
    EXPECT_TRUE(style & WS_DISABLED);
    EXPECT_TRUE(IsWindowVisible(doc));
    EXPECT_EQ(30000, GetWindowLongPtr(doc, GWLP_ID));
    EXPECT_EQ(gClient, GetParent(doc));
    // Starts as the opposite of the expected value, so the check also proves that the message
    // wrote it.
    BOOL maximized = TRUE;
    EXPECT_EQ(doc, Active(&maximized));
    EXPECT_FALSE(maximized);
    ASSERT_EQ(1u, Creations().size());
    EXPECT_EQ("Doc 1", Creations()[0].title);
    EXPECT_EQ(1234, Creations()[0].lParam);
    // The frame: caption and sizing frame around the client area.
    RECT r;
    GetWindowRect(doc, &r);
    POINT origin{0, 0};
    ClientToScreen(doc, &origin);
    EXPECT_EQ(4, origin.x - r.left);
    // 4 for the sizing frame plus 19 for the caption.
    EXPECT_EQ(23, origin.y - r.top);
}

TEST_F(MdiTest, NewChildIsActivatedAndTheOldOneHearsOfIt) {
    HWND a = NewChild("A");
    Log().clear();
    HWND b = NewChild("B");
    EXPECT_EQ(30001, GetWindowLongPtr(b, GWLP_ID));
    EXPECT_EQ(b, Active());
    // A child receives WM_MDIACTIVATE with the window losing activation in wParam and the one
    // gaining it in lParam. The old child must therefore see itself and b, the new one itself in
    // lParam.
    bool aDeactivated = false, bActivated = false;
    for (const Record& r : Log()) {
        if (r.window == a && r.message == WM_MDIACTIVATE && r.wParam == WPARAM(a) && r.lParam == LPARAM(b))
            aDeactivated = true;
        if (r.window == b && r.message == WM_MDIACTIVATE && r.lParam == LPARAM(b)) bActivated = true;
    }
    EXPECT_TRUE(aDeactivated);
    EXPECT_TRUE(bActivated);
    EXPECT_EQ(b, GetWindow(gClient, GW_CHILD)); // on top
    // Sent to the client, the same message is a request, and wParam names the child to activate.
    SendMessage(gClient, WM_MDIACTIVATE, WPARAM(a), 0);
    EXPECT_EQ(a, Active());
}

TEST_F(MdiTest, MaximisedChildFillsTheClientWithItsFrameOutsideAndTitlesTheFrame) {
    HWND doc = NewChild("Doc");
    // Kept to show at the end that restoring brings back the exact place and size.
    RECT before;
    GetWindowRect(doc, &before);
    SendMessage(doc, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(doc));
    EXPECT_EQ((Box4{0, 0, 600, 400}), ClientSize(doc));
    // The client area fills 600 by 400 exactly, so the frame hangs outside: 4 on the left, right
    // and bottom, and 4 + 19 = 23 on top.
    EXPECT_EQ((Box4{-4, -23, 604, 404}), InClient(doc));
    POINT origin{0, 0};
    ClientToScreen(doc, &origin);
    POINT clientOrigin{0, 0};
    ClientToScreen(gClient, &clientOrigin);
    EXPECT_EQ(clientOrigin.x, origin.x);
    EXPECT_EQ(clientOrigin.y, origin.y);
    BOOL maximized = FALSE;
    EXPECT_EQ(doc, Active(&maximized));
    EXPECT_TRUE(maximized);
    EXPECT_EQ("Frame - [Doc]", Title(fFrame));
    // A new title of either window keeps the combination.
    SetWindowText(doc, "Renamed");
    EXPECT_EQ("Frame - [Renamed]", Title(fFrame));
    // Setting the frame's text replaces just its own part of the title. That part must be
    // remembered apart from the combination, because restoring the child has to leave "App" alone.
    SetWindowText(fFrame, "App");
    EXPECT_EQ("App - [Renamed]", Title(fFrame));
    SendMessage(doc, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(doc));
    EXPECT_EQ("App", Title(fFrame));
    RECT after;
    GetWindowRect(doc, &after);
    EXPECT_EQ((Box4{before.left, before.top, before.right, before.bottom}),
              (Box4{after.left, after.top, after.right, after.bottom}));
}

TEST_F(MdiTest, MaximisedChildFollowsTheSizeOfItsClient) {
    HWND doc = NewChild("Doc");
    SendMessage(gClient, WM_MDIMAXIMIZE, WPARAM(doc), 0);
    // Resizing the client alone must resize the child; no message goes to the child from here.
    MoveWindow(gClient, 10, 10, 500, 300, TRUE);
    EXPECT_EQ((Box4{0, 0, 500, 300}), ClientSize(doc));
    EXPECT_EQ((Box4{-4, -23, 504, 304}), InClient(doc));
}

TEST_F(MdiTest, MaximisedStatePassesToTheNextActiveChild) {
    HWND a = NewChild("A");
    SendMessage(gClient, WM_MDIMAXIMIZE, WPARAM(a), 0);
    // A child created while another is maximised takes over the state, and the old one is
    // restored.
    HWND b = NewChild("B");
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ("Frame - [B]", Title(fFrame));
    SendMessage(gClient, WM_MDIACTIVATE, WPARAM(a), 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    // Destroying the maximised child maximises the next one.
    SendMessage(gClient, WM_MDIDESTROY, WPARAM(a), 0);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(b, Active());
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_EQ("Frame - [B]", Title(fFrame));
    // WM_CLOSE reaches the child through DefMDIChildProc. With no child left, the frame's title
    // loses its bracketed part.
    SendMessage(b, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(nullptr, Active());
    EXPECT_EQ("Frame", Title(fFrame));
}

TEST_F(MdiTest, TileAndCascadeArrangeTheRestoredChildren) {
    HWND a = NewChild("A"), b = NewChild("B"), c = NewChild("C");
    SendMessage(gClient, WM_MDIMAXIMIZE, WPARAM(c), 0);
    // Tiling has to restore the maximised child first, or it would keep covering the others.
    SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_FALSE(IsZoomed(c));
    // Side by side, the active child first.
    EXPECT_EQ((Box4{0, 0, 200, 400}), InClient(c));
    EXPECT_EQ((Box4{200, 0, 400, 400}), InClient(b));
    EXPECT_EQ((Box4{400, 0, 600, 400}), InClient(a));
    SendMessage(gClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    // 400 does not divide by 3: the edges fall at 133 and 266, and the last child runs to 400, so
    // it is one row taller than the others.
    EXPECT_EQ((Box4{0, 0, 600, 133}), InClient(c));
    EXPECT_EQ((Box4{0, 133, 600, 266}), InClient(b));
    EXPECT_EQ((Box4{0, 266, 600, 400}), InClient(a));
    SendMessage(gClient, WM_MDICASCADE, 0, 0);
    // Cascading starts with the bottom child and ends with the active one on top. The step is 23,
    // frame plus caption, so every title stays visible. The size leaves room for two steps: 600 -
    // 46 = 554 and 400 - 46 = 354.
    EXPECT_EQ((Box4{0, 0, 554, 354}), InClient(a));
    EXPECT_EQ((Box4{23, 23, 577, 377}), InClient(b));
    EXPECT_EQ((Box4{46, 46, 600, 400}), InClient(c));
    EXPECT_EQ(c, GetWindow(gClient, GW_CHILD));
}

TEST_F(MdiTest, NextWindowCyclesThroughTheChildren) {
    HWND a = NewChild("A"), b = NewChild("B"), c = NewChild("C");
    ASSERT_EQ(c, Active());
    // The order is c, b, a and then c again. The system command on a child and WM_MDINEXT on the
    // client must step through the same cycle.
    SendMessage(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(b, Active());
    SendMessage(gClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(a, Active());
    SendMessage(gClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(c, Active());
    // A nonzero lParam reverses the direction, so c goes back to a.
    SendMessage(gClient, WM_MDINEXT, 0, 1); // previous
    EXPECT_EQ(a, Active());
}

TEST_F(MdiTest, ClickingAnInactiveChildActivatesIt) {
    HWND a = NewChild("A", 0, 0, 0, 0, 200, 150);
    HWND b = NewChild("B", 0, 0, 300, 0, 200, 150);
    ASSERT_EQ(b, Active());
    // The children do not overlap, and this point is inside A, below its caption, so the click
    // lands in its client area.
    POINT p{50, 80};
    ClientToScreen(gClient, &p);
    Click(p.x, p.y);
    RunUntilIdle();
    EXPECT_EQ(a, Active());
    (void)b;
}

TEST_F(MdiTest, TheActiveChildsCaptionFollowsTheFramesActivation) {
    NewChild("A", 0, 0, 0, 0, 200, 150);
    HWND b = NewChild("B", 0, 0, 300, 0, 200, 150);
    SetActiveWindow(fFrame);
    RECT r;
    GetWindowRect(b, &r);
    auto caption = [&] {
        HDC screen = GetDC(nullptr);
        // Samples the screen in the middle of the caption, which covers rows 4 to 22 below the top
        // edge, away from the title on the left and the buttons on the right.
        COLORREF c = GetPixel(screen, (r.left + r.right) / 2, r.top + 10);
        ReleaseDC(nullptr, screen);
        return c;
    };
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption());
    // Another top-level window (a dialog) takes the activation, then gives it back on closing.
    HWND dialog = CreateWindowEx(0, "Recorder", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 900, 700, 200,
                                 100, fFrame, nullptr, Instance(1), nullptr);
    SetActiveWindow(dialog);
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTION), caption());
    DestroyWindow(dialog);
    SetActiveWindow(fFrame);
    // The active child stays the same throughout; only the colour of its caption follows the
    // frame.
    EXPECT_EQ(b, Active());
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption());
}

TEST_F(MdiTest, MinimisingTheActiveChildActivatesTheNextOne) {
    HWND a = NewChild("A"), b = NewChild("B");
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(a, Active());
    // With every child minimised the last one stays active.
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(a, Active());
}

TEST_F(MdiTest, MinimisedChildrenArrangeAlongTheBottom) {
    HWND a = NewChild("A"), b = NewChild("B");
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // A minimised child is 160 by 24, so the row starts at 400 - 24 = 376 and the second place
    // begins at x = 160.
    EXPECT_EQ((Box4{0, 376, 160, 400}), InClient(a));
    EXPECT_EQ((Box4{160, 376, 320, 400}), InClient(b));
    // The flags keep size and stacking order, so the zero size and the null handle are ignored and
    // the child just moves.
    SetWindowPos(a, nullptr, 300, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessage(gClient, WM_MDIICONARRANGE, 0, 0);
    // Arranging fills the row again from the left, now with b in the first place and a in the
    // second.
    EXPECT_EQ((Box4{0, 376, 160, 400}), InClient(b));
    EXPECT_EQ((Box4{160, 376, 320, 400}), InClient(a));
}

TEST_F(MdiTest, FrameSizeFitsTheClientIntoItsClientArea) {
    // The size given is the frame's client area: 800 - 2 * 4 = 792 wide and 600 - 2 * 4 - 19 = 573
    // high. The MDI client was made 600 by 400, so it must grow to match.
    SendMessage(fFrame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(792, 573));
    RECT frameClient;
    GetClientRect(fFrame, &frameClient);
    EXPECT_EQ((Box4{0, 0, frameClient.right, frameClient.bottom}), ClientSize(gClient));
}

} // namespace

namespace {

// The items of a menu bar as (is a bitmap item, command) pairs; a popup's command is -1.
std::vector<std::pair<bool, UINT>> BarItems(HMENU bar) {
    std::vector<std::pair<bool, UINT>> items;
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        items.push_back({(GetMenuState(bar, UINT(i), MF_BYPOSITION) & MF_BITMAP) != 0,
                         GetMenuItemID(bar, i)});
    return items;
}

// Once attached with MF_POPUP the menu belongs to the bar, and DeleteMenu() on that item destroys
// it too.
HMENU PopupWith(const char* text) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 100, text);
    return popup;
}

TEST_F(MdiTest, MaximisedChildPutsItsSystemBoxFirstAndItsButtonsLastInTheFramesMenuBar) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(PopupWith("New")), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(PopupWith("Undo")), "&Edit");
    ASSERT_TRUE(SetMenu(fFrame, bar));
    HWND doc = NewChild("Doc");
    SendMessage(doc, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(doc, Active(&maximized));
    EXPECT_TRUE(maximized);

    // The system box is a bitmap item with a popup, hence -1. The two text menus follow, then the
    // three button bitmaps with their system commands.
    const std::vector<std::pair<bool, UINT>> expected = {
        {true, UINT(-1)},         {false, UINT(-1)},        {false, UINT(-1)},
        {true, UINT(SC_MINIMIZE)}, {true, UINT(SC_RESTORE)}, {true, UINT(SC_CLOSE)}};
    EXPECT_EQ(expected, BarItems(bar));

    // The system box: frame 4 + border 1 from the left, below frame 4 + caption 19, 18 wide.
    RECT frame, box;
    GetWindowRect(fFrame, &frame);
    ASSERT_TRUE(GetMenuItemRect(fFrame, bar, 0, &box));
    EXPECT_EQ(5, box.left - frame.left);
    EXPECT_EQ(23, box.top - frame.top);
    EXPECT_EQ(18, box.right - box.left);

    // A menu-bar reset deletes every item but the bitmap items, then inserts its menus after the
    // first item: the child's items keep their places.
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
        if (!(GetMenuState(bar, UINT(i), MF_BYPOSITION) & MF_BITMAP)) DeleteMenu(bar, UINT(i), MF_BYPOSITION);
    EXPECT_EQ(4, GetMenuItemCount(bar));
    InsertMenu(bar, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(PopupWith("Open")), "&File");
    InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(PopupWith("Copy")), "&Edit");
    EXPECT_EQ(expected, BarItems(bar));

    // Restoring the child takes its items out again.
    SendMessage(doc, WM_SYSCOMMAND, SC_RESTORE, 0);
    const std::vector<std::pair<bool, UINT>> restored = {{false, UINT(-1)}, {false, UINT(-1)}};
    EXPECT_EQ(restored, BarItems(bar));

    // So does destroying it while maximised.
    SendMessage(doc, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The two menus plus the child's four items, so maximising a second time adds them once and
    // not twice.
    EXPECT_EQ(6, GetMenuItemCount(bar));
    SendMessage(gClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
    EXPECT_EQ(restored, BarItems(bar));
}

} // namespace

}  // namespace MdiTestFile
