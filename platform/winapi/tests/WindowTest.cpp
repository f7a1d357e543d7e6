// Tests of the window manager's classes, windows, hierarchy, geometry, window data, showing and
// redraw switching.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>

namespace WindowTestFile {

namespace {

using namespace windowtest;

// Differs from RecordingProc by its address, which lets the class lookup test tell whose class a
// window was made from.
LRESULT OtherProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, CreationParameterReachesNcCreateBeforeCreate) {
    int marker = 0;
    std::vector<void*> params;
    // The hook only looks on: returning false leaves both messages to the usual handling, without
    // which a WM_NCCREATE answered with 0 would cancel the creation.
    Answer() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (m == WM_NCCREATE || m == WM_CREATE)
            params.push_back(reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams);
        return false;
    };
    HWND w = CreateWindowEx(0, "Recorder", "title", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, Instance(1),
                            &marker);
    ASSERT_NE(nullptr, w);
    std::vector<UINT> seen = Messages(w, {WM_NCCREATE, WM_CREATE});
    EXPECT_EQ((std::vector<UINT>{WM_NCCREATE, WM_CREATE}), seen);
    EXPECT_EQ((std::vector<void*>{&marker, &marker}), params);
    char text[16];
    // The returned length leaves out the closing null, so "title" gives 5.
    EXPECT_EQ(5, GetWindowText(w, text, sizeof text));
    EXPECT_STREQ("title", text);
}

TEST_F(WindowTest, ResetDestroysMenusAndForgetsTheCursorLeftBehind) {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ShowCursor(FALSE);
    winapi::ResetWindowManager();
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(nullptr, GetCursor());
    // ShowCursor returns the new count. From a fresh 0 it gives 1; had the hide before the reset
    // survived, -1 would rise only to 0.
    EXPECT_EQ(1, ShowCursor(TRUE)) << "the show count starts at 0 again";
    // Brings the count back to 0, so this test leaves no shift behind.
    ShowCursor(FALSE);
}

TEST_F(WindowTest, CreateAnsweringMinusOneDestroysTheWindow) {
    Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_CREATE) return false;
        // A result of -1 from WM_CREATE refuses the window: it is destroyed with the usual pair of
        // messages and the caller gets a null handle.
        r = -1;
        return true;
    };
    EXPECT_EQ(nullptr, CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(1),
                                      nullptr));
    // The creator never got a handle to filter by, so the log is searched with a null window.
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              Messages(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, AHandleKeptAfterItsWindowWentNamesNoNewWindow) {
    // Windows made and destroyed one after the other: the heap may give each new one the place
    // of the last, but never its handle, so the stale handle stays dead.
    HWND previous = nullptr;
    for (int i = 0; i < 8; ++i) {
        HWND w =
            CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(1), nullptr);
        ASSERT_NE(nullptr, w);
        EXPECT_NE(previous, w);
        // Asked while the new window is alive, the moment at which a reused place could make the
        // old handle look valid again. The first round has no earlier handle to ask about.
        if (previous) EXPECT_FALSE(IsWindow(previous));
        DestroyWindow(w);
        previous = w;
    }
}

// A parent hears WM_DESTROY while its children still exist, and WM_NCDESTROY only after they are
// gone. Cleanup that needs the children therefore belongs in WM_DESTROY.
TEST_F(WindowTest, DestroyGoesDownWithDestroyAndBackUpWithNcDestroy) {
    HWND parent = Popup(0, 0, 100, 100);
    HWND child = Child(parent, 10, 10, 20, 20);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // Window and message are kept together because the order across both windows is what counts; a
    // list for one window would not show how they interleave.
    std::vector<std::pair<HWND, UINT>> order;
    for (const Record& r : Log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.push_back({r.window, r.message});
    std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(expected, order);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, DestroyTakesOwnedWindowsFirst) {
    HWND owner = Popup(0, 0, 50, 50);
    HWND owned =
        CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, owner, nullptr, Instance(1), nullptr);
    // For a popup GetParent returns the owner, the same window GW_OWNER gives.
    EXPECT_EQ(owner, GetParent(owned));
    EXPECT_EQ(owner, GetWindow(owned, GW_OWNER));
    Log().clear();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    // Fatal, because calling front() on an empty log would be undefined.
    ASSERT_FALSE(Log().empty());
    // The log was cleared just before the destroy, so its first record shows which window was
    // dealt with first.
    EXPECT_EQ(owned, Log().front().window);
}

TEST_F(WindowTest, ClassNamesMatchWithoutRegardToCaseAndInstancesFindTheirOwnFirst) {
    WNDCLASS system{};
    system.lpfnWndProc = OtherProc;
    system.lpszClassName = "TestBox";
    ASSERT_NE(0, winapi::RegisterSystemClass(system));
    // The name equals the system class's but for case, and belongs to instance 7 alone. Instance 7
    // must thus find this class, while instance 8, having none of its own, falls back to the
    // system class.
    Register("TESTBOX", 0, Instance(7));

    HWND mine =
        CreateWindowEx(0, "testbox", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(7), nullptr);
    HWND theirs =
        CreateWindowEx(0, "testbox", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(8), nullptr);
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, theirs);
    char name[32];
    // The name comes back as spelled at registration, not as passed to CreateWindowEx, so the
    // spelling tells which of the two classes was found.
    GetClassName(mine, name, sizeof name);
    EXPECT_STREQ("TESTBOX", name);
    GetClassName(theirs, name, sizeof name);
    EXPECT_STREQ("TestBox", name);
    EXPECT_EQ(reinterpret_cast<intptr_t>(RecordingProc), GetWindowLongPtr(mine, GWLP_WNDPROC));
    EXPECT_EQ(reinterpret_cast<intptr_t>(OtherProc), GetWindowLongPtr(theirs, GWLP_WNDPROC));

    // A global class is found with any instance.
    Register("colorbutton", CS_GLOBALCLASS, Instance(9));
    // Instance 3 registered nothing; the class of instance 9 is found through CS_GLOBALCLASS,
    // again without regard to case.
    HWND global =
        CreateWindowEx(0, "ColorButton", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(3), nullptr);
    ASSERT_NE(nullptr, global);
    GetClassName(global, name, sizeof name);
    EXPECT_STREQ("colorbutton", name);
    // An unknown class makes no window.
    EXPECT_EQ(nullptr,
              CreateWindowEx(0, "NoSuch", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(1), nullptr));
}

TEST_F(WindowTest, SuperclassFromClassInfoAndSubclassThroughTheProcedureSlot) {
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(Instance(1), "recorder", &info));
    EXPECT_EQ(RecordingProc, info.lpfnWndProc);
    // Name and instance are replaced before registering, while the procedure and the other
    // settings stay as copied, so the new class still records its messages.
    info.lpszClassName = "SuperRecorder";
    info.hInstance = Instance(2);
    ASSERT_NE(0, RegisterClass(&info));
    HWND w =
        CreateWindowEx(0, "SuperRecorder", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(2), nullptr);
    ASSERT_NE(nullptr, w);
    EXPECT_FALSE(Messages(w).empty());

    // These are static because the procedure below must convert to a plain function pointer, which
    // a lambda with captures cannot do.
    static WNDPROC previous;
    static int seen;
    // The static outlives the test body, so it is set back for the case that the test runs more
    // than once in a process.
    seen = 0;
    // SetWindowLongPtr returns the procedure it replaces, which the new one needs for passing
    // messages on.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        w, GWLP_WNDPROC, reinterpret_cast<intptr_t>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER) ++seen;
            // Every message goes on to the replaced procedure, counted or not; that is why WM_USER
            // still shows up in the log below.
            return CallWindowProc(previous, h, m, wp, lp);
        })));
    EXPECT_EQ(RecordingProc, previous);
    Log().clear();
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(1, seen);
    EXPECT_EQ((std::vector<UINT>{WM_USER}), Messages(w));
}

TEST_F(WindowTest, ExtraBytesHoldPointerSizedSlots) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = Instance(1);
    // Room for two slots, at offsets 0 and sizeof(void*). Offset 2 * sizeof(void*) is the first
    // one out of range.
    wc.cbWndExtra = 2 * sizeof(void*);
    wc.lpszClassName = "Extra";
    ASSERT_NE(0, RegisterClass(&wc));
    HWND w = CreateWindowEx(0, "Extra", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, Instance(1), nullptr);
    // The value needs more than 32 bits, so on a 64-bit build a slot that kept only half a pointer
    // would be noticed.
    intptr_t big = intptr_t(0x123456789ABCLL);
    SetWindowLongPtr(w, sizeof(void*), big);
    EXPECT_EQ(big, GetWindowLongPtr(w, sizeof(void*)));
    // The first slot still holds the zero that extra bytes start with, so the write to the second
    // did not spill over.
    EXPECT_EQ(0, GetWindowLongPtr(w, 0));
    // A slot past the extra bytes is refused.
    EXPECT_EQ(0, SetWindowLongPtr(w, 2 * sizeof(void*), 5));
    EXPECT_EQ(0, GetWindowLongPtr(w, 2 * sizeof(void*)));
    // The user data slot belongs to every window and takes none of the class's extra bytes.
    SetWindowLongPtr(w, GWLP_USERDATA, big);
    EXPECT_EQ(big, GetWindowLongPtr(w, GWLP_USERDATA));
}

TEST_F(WindowTest, ChildGeometryCountsFromTheParentsClientArea) {
    HWND parent = Popup(40, 30, 200, 150);
    HWND child = Child(parent, 10, 20, 50, 40);
    RECT r;
    GetWindowRect(child, &r);
    // Parent origin (40, 30) plus child offset (10, 20) gives (50, 50); adding the size of 50 by
    // 40 gives the corner (100, 90).
    EXPECT_EQ((std::vector<LONG>{50, 50, 100, 90}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
    // Client points may lie outside the window: -5 + 50 is 45 and 3 + 50 is 53.
    POINT p{-5, 3};
    ClientToScreen(child, &p);
    EXPECT_EQ(45, p.x);
    EXPECT_EQ(53, p.y);
    // Only the parent is moved. The child keeps its offset, so its screen place becomes (10, 20).
    MoveWindow(parent, 0, 0, 200, 150, TRUE);
    GetWindowRect(child, &r);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    POINT q{30, 30};
    EXPECT_EQ(child, WindowFromPoint(q));
    // This call takes the parent's client coordinates, unlike WindowFromPoint, which takes screen
    // ones. A point in the parent but on no child gives the parent itself.
    EXPECT_EQ(child, ChildWindowFromPoint(parent, POINT{20, 30}));
    EXPECT_EQ(parent, ChildWindowFromPoint(parent, POINT{100, 100}));
    EXPECT_EQ(child, GetWindow(parent, GW_CHILD));
}

TEST_F(WindowTest, DefaultPlaceIsThreeQuartersOfTheWorkAreaEachFurtherDown) {
    HWND a = CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(1), nullptr);
    HWND b = CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(1), nullptr);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // Three quarters of 320 is 240, and three quarters of 240 is 180.
    EXPECT_EQ(240, ra.right - ra.left);
    EXPECT_EQ(180, ra.bottom - ra.top);
    // Only the direction is checked, not the size of the step between two default places.
    EXPECT_GT(rb.left, ra.left);
    EXPECT_GT(rb.top, ra.top);
}

TEST_F(WindowTest, SetWindowPosSendsChangingChangedMoveAndSizeAndRestacks) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(10, 10, 50, 50);
    // Each new popup goes on top, so `b`, made last, starts above `a`.
    EXPECT_EQ(b, GetTopWindow(nullptr));
    Log().clear();
    // Place, size and stacking all change in one call, so both WM_SIZE and WM_MOVE are due, in
    // that order after WM_WINDOWPOSCHANGED.
    SetWindowPos(a, HWND_TOP, 5, 6, 70, 80, SWP_NOACTIVATE);
    EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
              Messages(a, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(a, GetTopWindow(nullptr));
    RECT r;
    GetClientRect(a, &r);
    EXPECT_EQ(70, r.right);
    EXPECT_EQ(80, r.bottom);
    // A topmost window stays above the others.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // HWND_TOP raises `a` only to the top of the windows that are not topmost, so `b` stays first.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(b, GetTopWindow(nullptr));
    // Losing the topmost state leaves `b` above the ordinary windows, so `a` has to be raised once
    // more before it comes first.
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(a, GetTopWindow(nullptr));
}

TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwnerWhenEitherIsRestacked) {
    HWND owner = Popup(0, 0, 50, 50);
    // The ownership forms a chain: `owner` owns `palette`, which owns `dialog`. `other` stands
    // outside it and, made last, begins on top.
    HWND palette =
        CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, owner, nullptr, Instance(1), nullptr);
    HWND dialog =
        CreateWindowEx(0, "Recorder", "", WS_POPUP, 0, 0, 5, 5, palette, nullptr, Instance(1), nullptr);
    HWND other = Popup(10, 10, 50, 50);
    auto order = [] {
        std::vector<HWND> windows;
        // Walks the top-level windows from the top down, so the first entry is the one nearest the
        // viewer.
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) windows.push_back(w);
        return windows;
    };
    // Raising the owner brings what it owns (directly or not) along, in their order.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ((std::vector<HWND>{dialog, palette, owner, other}), order());
    // An owned window sent to the bottom stops just above its owner.
    SetWindowPos(palette, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The bottom for `palette` is the place above `owner`, not the one under `other`, and `dialog`
    // stays above `palette`, so the whole order is unchanged.
    EXPECT_EQ((std::vector<HWND>{dialog, palette, owner, other}), order());
}

TEST_F(WindowTest, ShowWindowSendsShowWindowOnlyWhenVisibilityChanges) {
    HWND w = Popup(0, 0, 50, 50);
    Log().clear();
    ShowWindow(w, SW_HIDE);
    ASSERT_EQ((std::vector<UINT>{WM_SHOWWINDOW}), Messages(w, {WM_SHOWWINDOW}));
    // The assertion before this guarantees one such record, so the iterator can be read without
    // being compared with end().
    EXPECT_EQ(FALSE, WPARAM(std::find_if(Log().begin(), Log().end(), [](const Record& r) {
                                return r.message == WM_SHOWWINDOW;
                            })->wParam));
    EXPECT_FALSE(IsWindowVisible(w));
    Log().clear();
    ShowWindow(w, SW_HIDE);
    EXPECT_TRUE(Messages(w, {WM_SHOWWINDOW}).empty());
}

TEST_F(WindowTest, CreatedVisibleGetsShowWindowAfterCreate) {
    HWND w = Popup(0, 0, 50, 50);
    std::vector<UINT> seen = Messages(w, {WM_CREATE, WM_SHOWWINDOW});
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW}), seen);
}

TEST_F(WindowTest, SetRedrawSwitchesVisibilityWithoutPainting) {
    HWND parent = Popup(0, 0, 100, 100);
    // Made without WS_VISIBLE, so that WM_SETREDRAW alone can be seen to turn the visible state
    // on.
    HWND hidden =
        CreateWindowEx(0, "Recorder", "", WS_CHILD, 0, 0, 20, 20, parent, nullptr, Instance(1), nullptr);
    HWND shown = Child(parent, 30, 0, 20, 20);
    Drain();
    SendMessage(hidden, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(hidden));

    // Switching redraw off clears the visible state itself, so IsWindowVisible answers false
    // although nobody hid the window.
    SendMessage(shown, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(shown));
    Log().clear();
    InvalidateRect(shown, nullptr, TRUE);
    Drain();
    EXPECT_TRUE(Messages(shown, {WM_PAINT}).empty());
    SendMessage(shown, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(Messages(shown, {WM_PAINT}).empty()); // the switch itself repaints nothing
    Drain();
    // Nothing was invalidated after the switch back on, yet one paint is owed and comes with the
    // next drain.
    EXPECT_EQ((std::vector<UINT>{WM_PAINT}), Messages(shown, {WM_PAINT}));
}

TEST_F(WindowTest, EnableWindowSendsEnableAndDisabledWindowLosesFocus) {
    HWND top = Popup(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    SetFocus(child);
    EXPECT_EQ(child, GetFocus());
    Log().clear();
    // EnableWindow returns whether the window was disabled before the call: false here, and true
    // when it is enabled again at the end.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    // The focus goes before WM_ENABLE arrives. It passes to no other window, so GetFocus gives
    // null afterwards.
    EXPECT_EQ((std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}), Messages(child, {WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_TRUE(EnableWindow(child, TRUE));
}

TEST_F(WindowTest, CloseDestroysByDefault) {
    HWND w = Popup(0, 0, 10, 10);
    // No answer is set for WM_CLOSE, so default handling takes it and destroys the window before
    // SendMessage returns.
    SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, UnregisterIsRefusedWhileWindowsOfTheClassLive) {
    HWND w = Popup(0, 0, 10, 10);
    EXPECT_FALSE(UnregisterClass("Recorder", Instance(1)));
    DestroyWindow(w);
    // Once the last window is gone the class can be removed; the other spelling shows that this
    // lookup ignores case too.
    EXPECT_TRUE(UnregisterClass("RECORDER", Instance(1)));
}

TEST_F(WindowTest, SystemLookComesFromOneTable) {
    // Other tests rest on these values: this grey is the pixel colour the paint tests expect of
    // "Grey" windows, and the default window size is derived from 320 and 240.
    EXPECT_EQ(RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(320, GetSystemMetrics(SM_CXSCREEN));
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(240, work.bottom);
    // The low word is the base width of 8, the high word the base height of 16.
    EXPECT_EQ(MAKELPARAM(8, 16), GetDialogBaseUnits());
    EXPECT_EQ(500u, GetDoubleClickTime());
}

} // namespace

}  // namespace WindowTestFile
