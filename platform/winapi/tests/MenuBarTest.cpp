// Tests of a window's menu bar: its layout, the keys and clicks that enter it, the system menu
// through it, and the maximised MDI child's items in the frame's bar.
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <functional>

namespace MenuBarTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;
namespace wm = winapi::wm;

// The layout tests add these to the window's corner. With the frame at y = 10 the bar starts at 10
// + 4 + 19 = 33, and the client area lies one SM_CYMENU below that.
constexpr int kFrame = 4, kCaption = 19;
constexpr uintptr_t kStepTimer = 78;

// The frame's procedure: records, lets a test answer, and leaves the frame, the menu bar and the
// menu keys to DefWindowProc; system commands other than the menu's are recorded only, so that
// choosing Close or Size from the system menu leaves the frame in place.
LRESULT FramedProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // Logging comes before the test's answer, so a message that a test swallows still appears in
    // the log.
    Log().push_back({h, m, wp, lp});
    LRESULT answer;
    // `answer` is uninitialised until the handler sets it, so a handler that returns true must
    // have written its result first.
    if (Answer() && Answer()(h, m, wp, lp, answer)) return answer;
    // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked off
    // before comparing.
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) != wm::kScKeyMenu && (wp & 0xFFF0) != wm::kScMouseMenu) return 0;
    return DefWindowProc(h, m, wp, lp);
}

// Gives each test a visible frame at (10, 10) whose bar has two popups and one plain command. A
// test typically queues keys or clicks and then runs the message loop. Whatever has to happen
// while the menu loop is running goes into a step passed to EachTick, because the test body gets
// no control back until that loop ends.
class MenuBarTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = FramedProc;
        wc.hInstance = Instance(1);
        // A system colour used as a class brush is passed as its index plus one, since a zero
        // brush would mean none.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "Framed";
        ASSERT_NE(0, RegisterClass(&wc));
        fFile = CreatePopupMenu();
        AppendMenu(fFile, MF_STRING, 11, "&Open");
        AppendMenu(fFile, MF_STRING, 12, "&Save");
        fEdit = CreatePopupMenu();
        AppendMenu(fEdit, MF_STRING, 21, "&Copy");
        fBar = CreateMenu();
        // MF_POPUP makes the id argument a menu handle. From here the bar owns both popups, while
        // Help below is a plain command with id 31 and opens nothing.
        AppendMenu(fBar, MF_POPUP, reinterpret_cast<uintptr_t>(fFile), "&File");
        AppendMenu(fBar, MF_POPUP, reinterpret_cast<uintptr_t>(fEdit), "&Edit");
        AppendMenu(fBar, MF_STRING, 31, "&Help");
        fFrame = CreateWindowEx(0, "Framed", "Frame",
                                WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 10, 10, 300,
                                200, nullptr, fBar, Instance(1), nullptr);
        Drain();
    }
    void TearDown() override {
        // Steps capture locals of the test body by reference, and that body has ended by now. A
        // late tick then finds no step and merely stops the timer.
        fStep = nullptr;
        WindowTest::TearDown();
        // DestroyMenu takes attached submenus with it, so fFile and fEdit are not destroyed
        // separately.
        DestroyMenu(fBar);
    }
    // Gives the item's rectangle in screen coordinates, ready for clicks and pixel reads. A failed
    // lookup records a test failure but still returns, with the rectangle left at zero. For a
    // popup the lookup works while that popup is on display, so call it for popup items from
    // inside a step.
    RECT ItemRect(HMENU menu, UINT item, HWND window = nullptr) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(window ? window : fFrame, menu, item, &r)) << "item " << item;
        return r;
    }
    static POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    /// The frame's timer runs `step` until it answers false (the menu loop dispatches it).
    void EachTick(std::function<bool()> step, UINT interval = 40) {
        // Replaces any earlier step and also the current Answer handler. A test that needs its own
        // handler as well has to wrap this one after the call.
        fStep = std::move(step);
        SetTimer(fFrame, kStepTimer, interval, nullptr);
        Answer() = [this](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
            // Other messages are declined, so FramedProc goes on to treat them as usual while the
            // step is pending.
            if (m != WM_TIMER || wp != kStepTimer) return false;
            // A step that returns true is called again at the next interval; returning false, or
            // having no step, stops the timer.
            if (!fStep || !fStep()) KillTimer(w, kStepTimer);
            r = 0;
            return true;
        };
    }
    /// Whether `message` was logged for `window` with `wParam`.
    static size_t Find(HWND window, UINT message, size_t from = 0) {
        // Matches window and message alone; the wParam is left for the caller to check on the
        // record found. Passing a `from` beyond an earlier hit finds the next one.
        for (size_t i = from; i < Log().size(); ++i)
            if (Log()[i].window == window && Log()[i].message == message) return i;
        // The largest size_t stands for "not found". Adding 1 to it wraps to 0, so a search
        // continued from a miss starts again at the beginning of the log.
        return size_t(-1);
    }
    HMENU fBar = nullptr, fFile = nullptr, fEdit = nullptr;
    HWND fFrame = nullptr;
    std::function<bool()> fStep;
};

TEST_F(MenuBarTest, BarLiesAboveTheClientAreaWithTitlesSideBySide) {
    RECT window, client;
    GetWindowRect(fFrame, &window);
    GetClientRect(fFrame, &client);
    POINT origin{0, 0};
    ClientToScreen(fFrame, &origin);
    EXPECT_EQ(10 + kFrame + kCaption + GetSystemMetrics(SM_CYMENU), origin.y);
    RECT first = ItemRect(fBar, 0), second = ItemRect(fBar, 1), third = ItemRect(fBar, 2);
    // The first title begins one pixel inside the frame: 10 + 4 + 1 = 15.
    EXPECT_EQ(window.left + kFrame + 1, first.left);
    EXPECT_EQ(window.top + kFrame + kCaption, first.top);
    // The title's bottom touching the client area shows that the bar has a single row here.
    EXPECT_EQ(origin.y, first.bottom);
    EXPECT_EQ(first.right, second.left);
    EXPECT_EQ(second.right, third.left);
    EXPECT_EQ(first.top, third.top);
    // More than the padding on both sides means that some width was measured for the text itself.
    EXPECT_GT(first.right - first.left, 2 * wm::kBarItemPadding);
}

TEST_F(MenuBarTest, TitlesWrapToFurtherRowsWhenTheyDoNotFit) {
    wm::Window* w = wm::AsWindow(fFrame);
    struct Case {
        int width, rows;
    };
    // At 1000 pixels the three titles share one row; at 20 no two fit together, so each takes a
    // row of its own.
    for (const Case& c : {Case{1000, 1}, Case{20, 3}})
        EXPECT_EQ(c.rows * GetSystemMetrics(SM_CYMENU), wm::MenuBarHeight(w, c.width)) << c.width;
    RECT first = ItemRect(fBar, 0);
    // Sums the widths of the first two titles. With the inset added at both ends they exactly fill
    // a row, so the third wraps and the height is two rows.
    int oneRow = first.right - first.left + ItemRect(fBar, 1).right - ItemRect(fBar, 1).left;
    EXPECT_EQ(2 * GetSystemMetrics(SM_CYMENU), wm::MenuBarHeight(w, oneRow + 2 * wm::kBarInset));
    EXPECT_EQ(0, wm::MenuBarHeight(nullptr, 100));
}

TEST_F(MenuBarTest, AltAloneHighlightsTheFirstTitleOnTheKeyUp) {
    // The second round withholds the key-up from DefWindowProc, which shows that this message is
    // what enters the menu.
    for (bool passKeyUp : {true, false}) {
        COLORREF during = 0;
        // Starts as true so that a step that did not run fails the check below instead of passing
        // it.
        bool popupOpen = true;
        RECT file = ItemRect(fBar, 0);
        harness::KeyDown(VK_MENU);
        Log().clear();
        // Runs the key-down by itself, before the key-up is queued, so that an entry at this point
        // can be blamed on the key-down.
        harness::RunUntilIdle();
        EXPECT_EQ(size_t(-1), Find(fFrame, WM_ENTERMENULOOP)) << "entered on the key-down";
        EachTick([&] {
            HDC screen = GetDC(nullptr);
            // One pixel in from the corner is title background, clear of the text, so its colour
            // tells whether the title is highlighted.
            during = GetPixel(screen, file.left + 1, file.top + 1);
            ReleaseDC(nullptr, screen);
            RECT any;
            // The rectangle of a popup item can be had while the popup is displayed, so failure
            // here means that File is closed.
            popupOpen = GetMenuItemRect(fFrame, fFile, 0, &any) != FALSE;
            // Without this Escape the menu loop would keep running and RunUntilIdle below would
            // not come back.
            PostMessage(fFrame, WM_KEYDOWN, VK_ESCAPE, 0);
            return false;
        });
        if (!passKeyUp) {
            // Copies the handler that EachTick installed and wraps it, so the timer keeps working
            // while WM_SYSKEYUP is swallowed.
            auto timer = Answer();
            Answer() = [timer](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
                if (m == WM_SYSKEYUP) {
                    r = 0;
                    return true;
                }
                return timer(w, m, wp, lp, r);
            };
        }
        harness::KeyUp(VK_MENU);
        harness::RunUntilIdle();
        size_t keyUp = Find(fFrame, WM_SYSKEYUP), entered = Find(fFrame, WM_ENTERMENULOOP);
        if (!passKeyUp) {
            EXPECT_EQ(size_t(-1), entered) << "entered though the key-up was kept";
            // With no menu loop entered, the timer may still be running, and its step refers to
            // locals of this round that are about to go out of scope.
            KillTimer(fFrame, kStepTimer);
            continue;
        }
        ASSERT_NE(size_t(-1), entered);
        EXPECT_LT(keyUp, entered);
        size_t select = Find(fFrame, WM_MENUSELECT, entered);
        ASSERT_NE(size_t(-1), select);
        const Record& r = Log()[select];
        // For an item that opens a popup, the low word of WM_MENUSELECT is its position, here 0
        // for File, and the high word holds the flags.
        EXPECT_EQ(0, LOWORD(r.wParam));
        EXPECT_EQ(UINT(MF_POPUP | MF_HILITE), HIWORD(r.wParam) & (MF_POPUP | MF_HILITE));
        EXPECT_EQ(reinterpret_cast<LPARAM>(fBar), r.lParam);
        EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), during);
        EXPECT_FALSE(popupOpen);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetSysColor(COLOR_MENU),
                  GetPixel(screen, file.left + 1, file.top + 1)); // drawn normal again
        ReleaseDC(nullptr, screen);
    }
}

TEST_F(MenuBarTest, AltMnemonicOpensItsMenuAfterTheInitMessagesAndAKeyChooses) {
    harness::KeyDown(VK_MENU);
    harness::KeyDown('F');
    harness::KeyUp('F');
    harness::KeyUp(VK_MENU);
    harness::TypeText("s");
    // Cleared once the input is queued, so the positions compared below come from this one run.
    Log().clear();
    harness::RunUntilIdle();
    size_t init = Find(fFrame, WM_INITMENU), popup = Find(fFrame, WM_INITMENUPOPUP),
           command = Find(fFrame, WM_COMMAND);
    ASSERT_NE(size_t(-1), init);
    ASSERT_NE(size_t(-1), popup);
    ASSERT_NE(size_t(-1), command);
    EXPECT_EQ(reinterpret_cast<WPARAM>(fBar), Log()[init].wParam);
    EXPECT_EQ(reinterpret_cast<WPARAM>(fFile), Log()[popup].wParam);
    EXPECT_LT(init, popup);
    EXPECT_LT(popup, command);
    // The typed "s" matches the marked letter of "&Save", whose id is 12.
    EXPECT_EQ(12u, Log()[command].wParam);
    EXPECT_EQ((std::vector<UINT>{WM_ENTERMENULOOP}),
              Messages(fFrame, {WM_ENTERMENULOOP})); // Alt's key-up inside
}

TEST_F(MenuBarTest, ClickOpensATitleMovingSwitchesToAnotherAndAClickChooses) {
    RECT file = ItemRect(fBar, 0), edit = ItemRect(fBar, 1);
    int tick = 0;
    bool fileWasOpen = false, fileClosed = false;
    EachTick([&] {
        RECT any;
        // The first tick sees File open and moves the pointer to the Edit title. The next sees
        // File closed and clicks Copy in the menu that replaced it, which gives command 21.
        switch (tick++) {
        case 0:
            fileWasOpen = GetMenuItemRect(fFrame, fFile, 1, &any) != FALSE;
            harness::MoveTo(Center(edit).x, Center(edit).y);
            return true;
        default:
            fileClosed = !GetMenuItemRect(fFrame, fFile, 1, &any);
            // ItemRect reports a failure if Edit's popup is not on display, so this line also
            // checks that the switch opened it.
            harness::Click(Center(ItemRect(fEdit, 0)).x, Center(ItemRect(fEdit, 0)).y);
            return false;
        }
    });
    harness::Click(Center(file).x, Center(file).y);
    Log().clear();
    harness::RunUntilIdle();
    EXPECT_TRUE(fileWasOpen);
    EXPECT_TRUE(fileClosed);
    size_t command = Find(fFrame, WM_COMMAND);
    ASSERT_NE(size_t(-1), command);
    EXPECT_EQ(21u, Log()[command].wParam);
}

TEST_F(MenuBarTest, AClickOnADimmedTitleOpensNoMenuAndAnEnabledOneOpensItsMenu) {
    // The enabled round is the control: it shows that the same click does open Edit, so the dimmed
    // result is not merely a missed click.
    for (const bool dimmed : {true, false}) {
        SCOPED_TRACE(dimmed);
        EnableMenuItem(fBar, 1, MF_BYPOSITION | (dimmed ? MF_GRAYED : MF_ENABLED));
        const RECT edit = ItemRect(fBar, 1);
        bool editOpen = false;
        EachTick([&] {
            RECT any;
            editOpen = GetMenuItemRect(fFrame, fEdit, 0, &any) != FALSE;
            // One Escape may just close a popup and leave the bar active, so two are sent to end
            // the loop in either state.
            harness::KeyDown(VK_ESCAPE);
            harness::KeyUp(VK_ESCAPE);
            harness::KeyDown(VK_ESCAPE);
            harness::KeyUp(VK_ESCAPE);
            return false;
        });
        harness::Click(Center(edit).x, Center(edit).y);
        harness::RunUntilIdle();
        EXPECT_EQ(!dimmed, editOpen);
        EXPECT_EQ(size_t(-1), Find(fFrame, WM_COMMAND)) << "nothing chosen";
        // Keeps this round's records out of the next round's search for WM_COMMAND.
        Log().clear();
    }
}

TEST_F(MenuBarTest, EscapeClosesAMenuTheMouseOpenedWholeAndOneTheKeysOpenedBackToTheBar) {
    for (bool byMouse : {true, false}) {
        int tick = 0;
        bool stillInMenu = false;
        EachTick([&] {
            // The first tick sends one Escape and the second looks at what is left. After a click
            // the loop is over. After Alt+F the bar is still active, so a second Escape is sent to
            // end it.
            if (tick++ == 0) {
                harness::KeyDown(VK_ESCAPE);
                harness::KeyUp(VK_ESCAPE);
                return true;
            }
            stillInMenu = wm::MenuLoopActive();
            if (stillInMenu) {
                harness::KeyDown(VK_ESCAPE);
                harness::KeyUp(VK_ESCAPE);
            }
            return false;
        });
        if (byMouse) {
            POINT file = Center(ItemRect(fBar, 0));
            harness::Click(file.x, file.y);
        } else {
            harness::KeyDown(VK_MENU);
            harness::KeyDown('F');
            harness::KeyUp('F');
            harness::KeyUp(VK_MENU);
        }
        harness::RunUntilIdle();
        EXPECT_EQ(!byMouse, stillInMenu) << (byMouse ? "opened by the mouse" : "opened by the keys");
        EXPECT_FALSE(wm::MenuLoopActive());
    }
}

TEST_F(MenuBarTest, AShortcutTypedWhileTheBarIsHighlightedLeavesTheMenuAndReachesTheWindow) {
    // The shortcut has to arrive while the bar is highlighted, so it is sent from inside the menu
    // loop.
    EachTick([&] {
        harness::KeyDown(VK_CONTROL);
        harness::KeyDown('Q');
        harness::KeyUp('Q');
        harness::KeyUp(VK_CONTROL);
        return false;
    });
    harness::KeyDown(VK_MENU);
    harness::KeyUp(VK_MENU); // Alt alone: the bar is highlighted
    Log().clear();
    harness::RunUntilIdle();
    size_t exited = Find(fFrame, WM_EXITMENULOOP);
    ASSERT_NE(size_t(-1), exited);
    size_t key = exited;
    // Starts after the loop's exit and steps over other key-downs, such as Control's, until it
    // meets Q or runs out of records. A Q logged before the exit therefore does not count.
    while ((key = Find(fFrame, WM_KEYDOWN, key + 1)) != size_t(-1) && Log()[key].wParam != 'Q') {
    }
    EXPECT_NE(size_t(-1), key) << "Ctrl+Q did not reach the window after the menu";
}

TEST_F(MenuBarTest, TitlesAndItemsWithoutAMarkedLetterAnswerTheirFirstLetter) {
    // No title or item here has an ampersand, unlike the fixture's menus, so a separate bar and
    // frame are built.
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 11, "Open");
    AppendMenu(file, MF_STRING, 12, "Save");
    AppendMenu(file, MF_STRING, 13, "Send");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "File");
    AppendMenu(bar, MF_STRING, 31, "Help");
    HWND frame = CreateWindowEx(0, "Framed", "Plain", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 10, 10,
                                300, 200, nullptr, bar, Instance(1), nullptr);
    Drain();
    struct Case {
        const char* typed; ///< after Alt+F
        UINT command;      ///< 0: none chosen yet, Escape ends the menu
    };
    // 's' names two items: it selects them in turn and chooses neither; Enter chooses.
    for (const Case& c : {Case{"o", 11}, Case{"s", 0}, Case{"ss\r", 13}}) {
        harness::KeyDown(VK_MENU);
        harness::KeyDown('F');
        harness::KeyUp('F');
        harness::KeyUp(VK_MENU);
        harness::TypeText(c.typed);
        // Nothing has been chosen, so the loop is still running: the first Escape closes the popup
        // back to the bar and the second leaves the bar.
        if (!c.command) {
            harness::KeyDown(VK_ESCAPE);
            harness::KeyUp(VK_ESCAPE);
            harness::KeyDown(VK_ESCAPE);
            harness::KeyUp(VK_ESCAPE);
        }
        Log().clear();
        harness::RunUntilIdle();
        size_t command = Find(frame, WM_COMMAND);
        if (!c.command) {
            EXPECT_EQ(size_t(-1), command) << c.typed;
            continue;
        }
        ASSERT_NE(size_t(-1), command) << c.typed;
        EXPECT_EQ(c.command, Log()[command].wParam) << c.typed;
    }
    EXPECT_FALSE(wm::MenuLoopActive());
    DestroyWindow(frame);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, SystemMenuFromTheKeyboardSendsSystemCommands) {
    // The space is typed while Alt is held, which opens the system menu; the "c" comes after the
    // release and picks Close.
    harness::KeyDown(VK_MENU);
    harness::TypeText(" ");
    harness::KeyUp(VK_MENU);
    harness::TypeText("c");
    Log().clear();
    harness::RunUntilIdle();
    // Alt+Space itself arrives as a WM_SYSCOMMAND before the popup opens, so the search for the
    // chosen command starts after WM_INITMENUPOPUP.
    size_t popup = Find(fFrame, WM_INITMENUPOPUP), command = Find(fFrame, WM_SYSCOMMAND, popup + 1);
    ASSERT_NE(size_t(-1), popup);
    EXPECT_EQ(reinterpret_cast<WPARAM>(GetSystemMenu(fFrame, FALSE)), Log()[popup].wParam);
    EXPECT_EQ(1, HIWORD(Log()[popup].lParam)); // a system menu
    ASSERT_NE(size_t(-1), command);
    EXPECT_EQ(wm::kScClose, Log()[command].wParam);
    EXPECT_EQ(size_t(-1), Find(fFrame, WM_COMMAND));
}

TEST_F(MenuBarTest, MaximizedChildItemsFrameTheBarAndSurviveItsReset) {
    HWND child = CreateWindowEx(0, "Recorder", "Doc",
                                WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                    WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                0, 0, 100, 80, fFrame, nullptr, Instance(1), nullptr);
    wm::AddMaximizedChildItems(wm::AsWindow(fFrame), wm::AsWindow(child));
    // The fixture's three titles plus four added items: the child's system menu in front, and
    // minimise, restore and close at the end.
    ASSERT_EQ(7, GetMenuItemCount(fBar));
    RECT window;
    GetWindowRect(fFrame, &window);
    wm::Box bar = wm::MenuBarBox(wm::AsWindow(fFrame));
    // Takes the item count so that it can run again after the reset. The three buttons are the
    // last three positions: 4 to 6 of seven, then 3 to 5 of six.
    auto checkBitmapItems = [&](int count) {
        EXPECT_EQ(UINT(MF_BITMAP | MF_POPUP), GetMenuState(fBar, 0, MF_BYPOSITION) & (MF_BITMAP | MF_POPUP));
        EXPECT_EQ(GetSystemMenu(child, FALSE), GetSubMenu(fBar, 0));
        RECT box = ItemRect(fBar, 0);
        EXPECT_EQ(kFrame + 1, box.left - window.left);
        EXPECT_EQ(kFrame + kCaption, box.top - window.top);
        EXPECT_EQ(18, box.right - box.left);
        const UINT last[] = {UINT(wm::kScMinimize), UINT(wm::kScRestore), UINT(wm::kScClose)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(last[i], GetMenuItemID(fBar, count - 3 + i)) << i;
            EXPECT_TRUE(GetMenuState(fBar, UINT(count - 3 + i), MF_BYPOSITION) & MF_BITMAP);
        }
        // The bar's box is relative to the window while item rectangles are in screen coordinates,
        // hence the added window.left.
        EXPECT_EQ(window.left + bar.right - wm::kBarInset,
                  ItemRect(fBar, UINT(count - 1)).right); // right-justified
        EXPECT_EQ(ItemRect(fBar, UINT(count - 2)).right, ItemRect(fBar, UINT(count - 1)).left);
    };
    checkBitmapItems(7);

    // The menu bar reset: every item but the bitmap items goes, from the end backwards; menus
    // come in after the last bitmap item found.
    int insertAt = -1;
    // Going backwards keeps the positions still to be visited valid, since a deletion shifts just
    // the items behind it. Items 6, 5 and 4 are bitmaps, 3 to 1 are deleted, and item 0 sets
    // insertAt last, to 0.
    for (int i = GetMenuItemCount(fBar) - 1; i >= 0; --i) {
        if (GetMenuState(fBar, UINT(i), MF_BYPOSITION) & MF_BITMAP) {
            insertAt = i;
        } else {
            // DeleteMenu also destroys an item's submenu, so fFile and fEdit are no longer valid
            // handles after this loop.
            DeleteMenu(fBar, UINT(i), MF_BYPOSITION);
        }
    }
    ASSERT_EQ(0, insertAt);
    HMENU view = CreatePopupMenu(), tools = CreatePopupMenu();
    // The increment comes first, so View goes in at 1, behind the system menu box, and Tools at 2,
    // ahead of the three buttons.
    InsertMenu(fBar, UINT(++insertAt), MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(view), "&View");
    InsertMenu(fBar, UINT(++insertAt), MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(tools),
               "&Tools");
    ASSERT_EQ(6, GetMenuItemCount(fBar));
    EXPECT_EQ(view, GetSubMenu(fBar, 1));
    EXPECT_EQ(tools, GetSubMenu(fBar, 2));
    checkBitmapItems(6);

    // The close button sends the child WM_SYSCOMMAND SC_CLOSE.
    Answer() = [child](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return w == child && m == WM_SYSCOMMAND; // kept open
    };
    // Position 5 is the last of the six items, the close button.
    harness::Click(Center(ItemRect(fBar, 5)).x, Center(ItemRect(fBar, 5)).y);
    Log().clear();
    harness::RunUntilIdle();
    size_t close = Find(child, WM_SYSCOMMAND);
    ASSERT_NE(size_t(-1), close);
    EXPECT_EQ(wm::kScClose, Log()[close].wParam);

    // Takes the four added items out again, leaving View and Tools. The first of them holds the
    // child's system menu as a submenu, which has to be detached and not destroyed with its item.
    wm::RemoveMaximizedChildItems(wm::AsWindow(fFrame), wm::AsWindow(child));
    ASSERT_EQ(2, GetMenuItemCount(fBar));
    EXPECT_EQ(view, GetSubMenu(fBar, 0));
    EXPECT_TRUE(IsMenu(GetSystemMenu(child, FALSE))); // the child's system menu stays its own
}

TEST_F(MenuBarTest, DestroyedChildLeavesNoItemInTheBar) {
    HWND child = CreateWindowEx(0, "Recorder", "Doc", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0,
                                100, 80, fFrame, nullptr, Instance(1), nullptr);
    wm::AddMaximizedChildItems(wm::AsWindow(fFrame), wm::AsWindow(child));
    // Fetched now because the child can no longer be asked for it once it is destroyed.
    HMENU system = GetSystemMenu(child, FALSE);
    ASSERT_EQ(7, GetMenuItemCount(fBar));
    // Called while the child's window still exists. The count is checked after both this and
    // DestroyWindow, so the test pins their joint result: the four added items gone and the three
    // titles left.
    wm::ForgetMenus(wm::AsWindow(child));
    DestroyWindow(child);
    EXPECT_EQ(3, GetMenuItemCount(fBar));
    EXPECT_FALSE(IsMenu(system));
}

} // namespace

}  // namespace MenuBarTestFile
