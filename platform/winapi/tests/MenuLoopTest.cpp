// Tests of the menu loop on popups: TrackPopupMenu by mouse and keys, the message-filter hook,
// the messages the loop uses up or dispatches, owner-drawn items and columns.
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <functional>
#include <string>

namespace MenuLoopTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;

// Tells the step's tick from other timers: a WM_TIMER with another id falls through to fMore.
constexpr uintptr_t kStepTimer = 77;

/// Runs `step` once from the owner's timer, `delay` ms after the menu loop begins (the loop
/// dispatches the timer); the step answers whether to go on to the next tick.
class MenuLoopTest : public WindowTest {
protected:
    // The base set-up comes first because Popup and Drain work on what it prepares. The owner
    // covers the top left 320 by 240 of the screen, and the tests open their menus inside it at
    // (50, 40). Drain dispatches the messages of the owner's creation, so that a test's log and
    // queue begin without them.
    void SetUp() override {
        WindowTest::SetUp();
        fOwner = Popup(0, 0, 320, 240);
        Drain();
    }
    // TrackPopupMenu does not return until its menu ends, so a test must call this first and act
    // on the open menu from `step`. The step is kept in fStep and run by the owner's WM_TIMER. It
    // may capture the test's locals by reference, since it runs while the test is still inside
    // TrackPopupMenu. A second call replaces the step and, as window and timer id are the same,
    // restarts the timer.
    void DuringLoop(std::function<bool()> step, UINT delay = 20) {
        fStep = std::move(step);
        // Without a timer procedure the tick arrives as WM_TIMER at the window, where the answer
        // set below catches it.
        SetTimer(fOwner, kStepTimer, delay, nullptr);
        // This takes the place of any earlier answer. Tests that also want a say in the owner's
        // messages set fMore, which is read at each message and so may be set before or after this
        // call.
        Answer() = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
            if (m == WM_TIMER && wp == kStepTimer) {
                // A timer repeats until it is killed, so a step that answers false, or an empty
                // one, stops it here. A step that answers true runs again after the same delay.
                if (!fStep || !fStep()) KillTimer(w, kStepTimer);
                r = 0;
                return true;
            }
            return fMore && fMore(w, m, wp, lp, r);
        };
    }
    /// The centre of an item of an open popup, in screen coordinates.
    POINT ItemCenter(HMENU menu, UINT item) {
        RECT r{};
        // EXPECT does not leave the function, so after a failure the step goes on and still ends
        // its menu instead of hanging the test.
        EXPECT_TRUE(GetMenuItemRect(fOwner, menu, item, &r)) << "item " << item << " is not open";
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Positions 0, 1 and 2 hold the commands 101, 102 and 103, so ItemCenter(menu, 2) is the point
    // that chooses 103. The letters after the ampersands are a, b and g. The caller destroys the
    // menu.
    static HMENU ThreeItems() {
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, 101, "&Alpha");
        AppendMenu(m, MF_STRING, 102, "&Beta");
        AppendMenu(m, MF_STRING, 103, "&Gamma");
        return m;
    }
    HWND fOwner = nullptr;
    // A member, because the answer that calls it runs long after DuringLoop has returned.
    std::function<bool()> fStep;
    Answerer fMore; ///< the owner's other answers
};

TEST_F(MenuLoopTest, ClickOnThirdItemAnswersItsIdByInputOrPostedMessages) {
    // The same click is made in two ways, first as input through the harness and then as messages
    // posted to the owner. Both must choose the item at position 2.
    for (bool posted : {false, true}) {
        HMENU menu = ThreeItems();
        DuringLoop([&] {
            POINT p = ItemCenter(menu, 2);
            if (posted) {
                // Button messages posted to the owner count as clicks at their point.
                POINT client = p;
                // ItemCenter gives screen coordinates, while a button message carries those of the
                // client area of its window.
                ScreenToClient(fOwner, &client);
                PostMessage(fOwner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
                PostMessage(fOwner, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
            } else {
                harness::Click(p.x, p.y);
            }
            return false;
        });
        // TPM_RETURNCMD makes the chosen command the return value, with 0 for none; without it the
        // result only tells success.
        EXPECT_EQ(103, TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr))
            << (posted ? "posted" : "input");
        DestroyMenu(menu);
        // Uses up what the click left in the queue, so that the second pass starts with nothing
        // pending.
        harness::RunUntilIdle();
    }
}

TEST_F(MenuLoopTest, RightButtonChoosesOnlyWithTpmRightButton) {
    struct Case {
        UINT flags;
        int expected;
    };
    // Both passes make the same right click on Beta. With TPM_RIGHTBUTTON it answers 102; with
    // TPM_LEFTBUTTON the item is not chosen, the menu stays open and the Escape queued behind the
    // click ends it with 0.
    for (const Case& c : {Case{TPM_RIGHTBUTTON, 102}, Case{TPM_LEFTBUTTON, 0}}) {
        HMENU menu = ThreeItems();
        DuringLoop([&] {
            POINT p = ItemCenter(menu, 1);
            harness::Click(p.x, p.y, winapi::MouseButton::Right);
            harness::KeyDown(VK_ESCAPE); // ends the menu that the click left open
            return false;
        });
        EXPECT_EQ(c.expected, TrackPopupMenu(menu, c.flags | TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr))
            << c.flags;
        // When the click has chosen, the Escape behind it was not needed by the menu; RunUntilIdle
        // clears it away before the next menu opens, which it would otherwise close.
        DestroyMenu(menu);
        harness::RunUntilIdle();
    }
}

TEST_F(MenuLoopTest, EscapeEndsWithZeroAndPostsNothing) {
    HMENU menu = ThreeItems();
    // The keys are queued before the menu exists and wait there until its loop reads them, so this
    // test needs no step.
    harness::KeyDown(VK_ESCAPE);
    harness::KeyUp(VK_ESCAPE);
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    // Clearing the log after the menu has ended leaves only what was still queued: a command
    // posted for the menu or an Escape not used up would show below.
    Log().clear();
    harness::RunUntilIdle();
    EXPECT_TRUE(Messages(fOwner, {WM_COMMAND, WM_KEYDOWN}).empty()); // the key was used up
    DestroyMenu(menu);
}

// The loop takes the capture from whoever held it and, as the system does, gives it to nobody
// when it ends: the holder's button release went to the menu, and a capture handed back would
// send the next click, wherever it is made, to the holder.
TEST_F(MenuLoopTest, TheCaptureHeldBeforeTheMenuIsReleasedWhenItEnds) {
    for (bool chosen : {false, true}) {
        HMENU menu = ThreeItems();
        // The owner holds the capture when the menu opens, which is the state under test.
        SetCapture(fOwner);
        DuringLoop([&] {
            if (chosen) {
                POINT p = ItemCenter(menu, 0);
                harness::Click(p.x, p.y);
            } else {
                harness::KeyDown(VK_ESCAPE);
            }
            return false;
        });
        // The result is left aside, as it differs between the passes (101 or 0); what counts is
        // that no window of the thread has the capture afterwards, whichever way the menu ended.
        TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr);
        EXPECT_EQ(nullptr, GetCapture()) << (chosen ? "an item chosen" : "Escape");
        DestroyMenu(menu);
        harness::RunUntilIdle();
    }
}

TEST_F(MenuLoopTest, AClosedMenuGivesBackThePixelsItCoveredUnlessTheyChangedMeanwhile) {
    // The owner neither erases nor paints: only the menu's saved bits can clean up after it.
    fMore = [](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
        // A nonzero answer says that the background has been erased, so the default handling does
        // not fill it and hide what the menu left behind.
        if (m == WM_ERASEBKGND) {
            r = 1;
            return true;
        }
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        // The pair draws nothing but validates the update region. Without it the window would stay
        // invalid and WM_PAINT would keep coming.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        r = 0;
        return true;
    };
    const COLORREF kTeal = RGB(0, 128, 128), kMagenta = RGB(255, 0, 255);
    auto fill = [](HDC dc, RECT r, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    POINT under{60, 50}; // inside the menu opened at (50, 40)
    // First nobody touches the covered pixels and the teal must return. Then they are painted
    // magenta while the menu is open, and the magenta must survive the closing.
    for (bool drawnOver : {false, true}) {
        HDC dc = GetDC(fOwner);
        fill(dc, {0, 0, 320, 240}, kTeal);
        ReleaseDC(fOwner, dc);
        HMENU menu = ThreeItems();
        // Starts as the owner's colour, so that the check for a different colour below also fails
        // when the step never ran.
        COLORREF during = kTeal;
        DuringLoop([&] {
            // The device context of the whole screen shows the menu as drawn over the owner; the
            // owner's own context would not do for this.
            HDC screen = GetDC(nullptr);
            during = GetPixel(screen, under.x, under.y);
            // Drawn over while the menu is open, the pixels it kept are stale.
            if (drawnOver) fill(screen, {55, 45, 65, 55}, kMagenta);
            ReleaseDC(nullptr, screen);
            harness::KeyDown(VK_ESCAPE);
            harness::KeyUp(VK_ESCAPE);
            return false;
        });
        EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
        // Lets pending paints run before the pixel is read. As the owner paints nothing, they
        // cannot put the teal back in place of the menu.
        harness::RunUntilIdle();
        HDC screen = GetDC(nullptr);
        EXPECT_NE(kTeal, during) << "the menu was not drawn there";
        // Teal means that the saved bits were put back; magenta means that they were dropped as
        // out of date. Putting them back in the second pass would wipe out the newer drawing.
        EXPECT_EQ(drawnOver ? kMagenta : kTeal, GetPixel(screen, under.x, under.y)) << drawnOver;
        ReleaseDC(nullptr, screen);
        DestroyMenu(menu);
    }
}

TEST_F(MenuLoopTest, KeysMoveThroughItemsAndSubmenus) {
    struct Case {
        // A value from 'a' to 'z' (0x61 to 0x7A) is typed as a character, so the virtual keys with
        // those codes, number pad 1 to F11, cannot be used in this table. The arrows, Return and
        // Escape lie below the range.
        std::vector<uint8_t> keys; // virtual keys, or letters typed as characters
        int expected;
    };
    // With nothing selected, Down goes to the first item and Up to the last, which is Sub. In the
    // last row Up selects Sub, Right opens it and Escape closes it again with Sub still selected.
    // Two more Ups then lead over the greyed Delta to Gamma, so Return answers 103. The arrows
    // thus stop at greyed items but pass over the separator.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, 101},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 102}, // the separator is skipped
        {{VK_UP, VK_RETURN, VK_RETURN}, 201}, // Return opens the sub-menu with its first item
        {{VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 202},
        {{'g'}, 103},
        {{'s', 't'}, 202},
        {{'d', VK_ESCAPE}, 0}, // a greyed item is not chosen
        {{VK_UP, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0},
        {{VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_UP, VK_RETURN}, 103}, // Escape closes the sub-menu only
    };
    for (const Case& c : cases) {
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 201, "&One");
        AppendMenu(sub, MF_STRING, 202, "&Two");
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 101, "&Alpha");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 102, "&Beta");
        AppendMenu(menu, MF_STRING, 103, "&Gamma");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 104, "&Delta");
        // With MF_POPUP the id argument carries the handle of the sub-menu. The menu then owns it,
        // and the DestroyMenu below destroys both.
        AppendMenu(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "&Sub");
        // Spells the keys for a failure message: Down and Return give "<40><13>", the letter g
        // gives "g".
        std::string script;
        for (uint8_t k : c.keys) {
            if (k >= 'a' && k <= 'z') {
                const char text[2] = {char(k), 0};
                // All keys of a row are queued before the menu opens, and its loop takes them in
                // this order. A letter goes in as text because it is matched with the character
                // after an item's ampersand.
                harness::TypeText(text);
                script += char(k);
            } else {
                harness::KeyDown(k);
                harness::KeyUp(k);
                script += "<" + std::to_string(k) + ">";
            }
        }
        EXPECT_EQ(c.expected, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr)) << script;
        DestroyMenu(menu);
        // Clears keys that the menu did not need, such as the release of the one that ended it,
        // before the next row.
        harness::RunUntilIdle();
    }
}

// The hook of the test below: what it saw, and the owner to end the menu through.
struct HookLog {
    std::vector<std::pair<int, WPARAM>> keyDowns; // code, key
    HWND owner = nullptr;
    // The virtual key for which the hook answers 1.
    WPARAM swallow = 0;
    // Whether swallowing that key also posts an Escape to the owner.
    bool escapeOnSwallow = false;
};
// A hook procedure is a plain function with no argument for the test's own data, so both sides
// meet in this global. The test assigns it anew before each menu.
HookLog gHook;

// The menu loop passes each message it reads to this hook before acting on it, as a MSG behind
// lParam. An answer of 0 lets the loop go on with the message; any other answer keeps it from the
// menu. Only key presses are recorded and judged.
LRESULT MenuFilter(int code, WPARAM, LPARAM lParam) {
    auto* m = reinterpret_cast<MSG*>(lParam);
    if (m->message != WM_KEYDOWN) return 0;
    gHook.keyDowns.push_back({code, m->wParam});
    if (m->wParam != gHook.swallow) return 0;
    // Posted, not sent: the Escape enters the queue, comes back through this hook as a message of
    // its own and is recorded there.
    if (gHook.escapeOnSwallow) PostMessage(gHook.owner, WM_KEYDOWN, VK_ESCAPE, 0);
    return 1;
}

TEST_F(MenuLoopTest, FilterHookSeesKeysFirstAndCanEndTheMenu) {
    HMENU menu = ThreeItems();
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, MenuFilter, nullptr, 0);
    // Left is swallowed and answered with a posted Escape. As Escape is not the swallowed key
    // here, it passes the hook and closes the menu with 0.
    gHook = HookLog{{}, fOwner, VK_LEFT, true};
    harness::KeyDown(VK_LEFT);
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    // Both keys must have come with the code MSGF_MENU, the Left first and then the Escape that
    // its swallowing caused.
    std::vector<std::pair<int, WPARAM>> expected{{MSGF_MENU, VK_LEFT}, {MSGF_MENU, VK_ESCAPE}};
    EXPECT_EQ(expected, gHook.keyDowns);

    // A swallowed Escape does not end the menu: the click after it chooses.
    harness::RunUntilIdle();
    gHook = HookLog{{}, fOwner, VK_ESCAPE, false};
    // Queued before the menu opens, so it is read well ahead of the click, which waits for the 50
    // ms timer instead of the usual 20.
    harness::KeyDown(VK_ESCAPE);
    DuringLoop(
        [&] {
            POINT p = ItemCenter(menu, 0);
            harness::Click(p.x, p.y);
            return false;
        },
        50);
    // Had the swallowed Escape still closed the menu, the answer would be 0 and the step would
    // have found no open item.
    EXPECT_EQ(101, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    UnhookWindowsHookEx(hook);
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, ButtonDownOutsideEndsTheMenuAndIsUsedUpWhileLaterMessagesStay) {
    HMENU menu = ThreeItems();
    // The point (280, 200) lies in the owner but away from the menu at (50, 40). The third message
    // differs by one pixel and stands for a new click that the menu must leave alone.
    PostMessage(fOwner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, 200));
    PostMessage(fOwner, WM_LBUTTONUP, 0, MAKELPARAM(280, 200));
    PostMessage(fOwner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(281, 200));
    Log().clear();
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    // Up to here nothing has reached the owner: the first press ended the menu, and the other two
    // messages still wait in the queue.
    EXPECT_TRUE(Messages(fOwner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    Drain();
    // Drain delivers what was left. Of down, up, down only the last two arrive, in their old
    // order, as the loop has used up the first.
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONUP, WM_LBUTTONDOWN}),
              Messages(fOwner, {WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, TimersOfEveryWindowAndPaintsRunDuringTheLoop) {
    HWND other = Popup(200, 150, 60, 40);
    Drain();
    HMENU menu = ThreeItems();
    SetTimer(fOwner, 5, 10, nullptr);
    SetTimer(other, 6, 15, nullptr);
    // Makes a paint pending before the menu opens. As nothing is drained until the log is read,
    // the WM_PAINT found there must have been dispatched by the menu loop.
    InvalidateRect(other, nullptr, TRUE);
    int ownerTicks = 0, otherTicks = 0;
    // This test sets the answer itself instead of using DuringLoop, because it needs the ticks of
    // two windows; the window handle tells which counter to raise.
    Answer() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_TIMER) return false;
        (w == fOwner ? ownerTicks : otherTicks)++;
        // The menu is ended only after each window has had a tick, so a loop that served the
        // owner's timers alone would never come to the Escape. Killing both timers keeps further
        // ticks from posting a second one.
        if (ownerTicks && otherTicks) {
            KillTimer(fOwner, 5);
            KillTimer(other, 6);
            PostMessage(fOwner, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        r = 0;
        return true;
    };
    Log().clear();
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    EXPECT_GE(ownerTicks, 1);
    EXPECT_GE(otherTicks, 1);
    EXPECT_FALSE(Messages(other, {WM_PAINT}).empty());
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, ChoiceIsPostedAsCommandOrSystemCommand) {
    HMENU menu = ThreeItems();
    // The letter picks Beta, whose command is 102.
    harness::TypeText("b");
    // Without TPM_RETURNCMD the result only says that something was chosen, and the command is
    // posted. It is still in the queue when the call returns, so the log can be cleared before
    // Drain delivers it.
    EXPECT_NE(0, TrackPopupMenu(menu, TPM_LEFTBUTTON, 50, 40, 0, fOwner, nullptr));
    Log().clear();
    Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return m == WM_SYSCOMMAND; // no closing of the owner
    };
    Drain();
    std::vector<Record> commands;
    for (const Record& r : Log())
        if (r.message == WM_COMMAND || r.message == WM_SYSCOMMAND) commands.push_back(r);
    // An assertion, since the lines below index the first record; it also shows that the choice is
    // not posted twice.
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(WM_COMMAND, commands[0].message);
    EXPECT_EQ(102u, commands[0].wParam);

    // The system menu's commands go to its window as WM_SYSCOMMAND.
    HWND framed = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 10, 10,
                                 100, 80, nullptr, nullptr, Instance(1), nullptr);
    Drain();
    // Picks the Close item of the system menu by its letter.
    harness::TypeText("c");
    // This menu belongs to its window, so the test does not destroy it.
    HMENU system = GetSystemMenu(framed, FALSE);
    EXPECT_NE(0, TrackPopupMenu(system, 0, 20, 20, 0, framed, nullptr));
    Log().clear();
    Drain();
    EXPECT_EQ((std::vector<UINT>{WM_SYSCOMMAND}), Messages(framed, {WM_COMMAND, WM_SYSCOMMAND}));
    for (const Record& r : Log())
        if (r.message == WM_SYSCOMMAND) {
            EXPECT_EQ(winapi::wm::kScClose, r.wParam);
        }
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, OwnerDrawnItemsAreMeasuredBeforeTheyOpenThenDrawnAndSelected) {
    HMENU menu = CreatePopupMenu();
    // For an owner-drawn item the last argument is a value for the program, not a text. The two
    // values come back as itemData and tell the items apart.
    AppendMenu(menu, MF_OWNERDRAW, 301, reinterpret_cast<LPCSTR>(uintptr_t(0x1111)));
    AppendMenu(menu, MF_OWNERDRAW | MF_CHECKED, 302, reinterpret_cast<LPCSTR>(uintptr_t(0x2222)));
    // Copies of the fields to check, because the structure behind lParam is only good while its
    // message is handled.
    struct Drawn {
        UINT id, action, state;
        uintptr_t data;
        int width, height;
    };
    std::vector<UINT> order; // WM_MEASUREITEM and WM_DRAWITEM as they came
    std::vector<Drawn> drawn;
    bool openWhenMeasured = false;
    fMore = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            EXPECT_EQ(ODT_MENU, mis->CtlType);
            RECT any;
            // Item rectangles can be had only while the menu is open, so a success here means that
            // it opened before its items were measured. The |= keeps one such success from being
            // lost at the next item.
            openWhenMeasured |= GetMenuItemRect(fOwner, menu, 0, &any) != FALSE;
            // The answer to WM_MEASUREITEM is written into the structure; the sizes of the drawn
            // items are compared with it below.
            mis->itemWidth = 60;
            mis->itemHeight = 20;
        } else if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // For a menu this field holds the menu's handle in place of a window's.
            EXPECT_EQ(reinterpret_cast<HWND>(menu), dis->hwndItem);
            drawn.push_back({dis->itemID, dis->itemAction, dis->itemState, dis->itemData,
                             dis->rcItem.right - dis->rcItem.left, dis->rcItem.bottom - dis->rcItem.top});
        } else {
            return false;
        }
        order.push_back(m);
        r = TRUE;
        return true;
    };
    // Moving the pointer over the second item selects it and has it drawn once more; the Escape
    // behind it ends the menu.
    DuringLoop([&] {
        POINT p = ItemCenter(menu, 1);
        harness::MoveTo(p.x, p.y);
        harness::KeyDown(VK_ESCAPE);
        return false;
    });
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(WM_MEASUREITEM, order[0]);
    EXPECT_EQ(WM_MEASUREITEM, order[1]);
    EXPECT_FALSE(openWhenMeasured);
    // At least three drawings: each of the two items whole, then the second one again when the
    // pointer reaches it.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(ODA_DRAWENTIRE, drawn[0].action);
    EXPECT_EQ(0x1111u, drawn[0].data);
    EXPECT_EQ(0u, drawn[0].state);
    EXPECT_EQ(ODA_DRAWENTIRE, drawn[1].action);
    EXPECT_EQ(UINT(ODS_CHECKED), drawn[1].state);
    EXPECT_EQ(20, drawn[1].height);
    // The height is exactly the 20 that was answered, but the width is only a lower bound, as the
    // menu may make its items wider.
    EXPECT_GE(drawn[1].width, 60);
    // The last drawing is that of the hovered item. It reports a change of selection, and its
    // state keeps the check mark beside the selection.
    const Drawn& hover = drawn.back();
    EXPECT_EQ(302u, hover.id);
    EXPECT_EQ(ODA_SELECT, hover.action);
    EXPECT_EQ(UINT(ODS_SELECTED | ODS_CHECKED), hover.state);
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, AnOwnerDrawnItemOpeningASubMenuIsNamedByThatMenusHandle) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 9, "Inner");
    // Both flags together: the id argument is the sub-menu's handle, and the last one is the
    // program's own value.
    AppendMenu(menu, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<uintptr_t>(sub), reinterpret_cast<LPCSTR>(uintptr_t(0x3333)));
    std::vector<UINT> measured, drawn;
    fMore = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            measured.push_back(mis->itemID);
            mis->itemWidth = 60;
            mis->itemHeight = 20;
        } else if (m == WM_DRAWITEM) {
            drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemID);
        } else {
            return false;
        }
        r = TRUE;
        return true;
    };
    DuringLoop([&] {
        harness::KeyDown(VK_ESCAPE);
        return false;
    });
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr));
    // An itemID has the width of a UINT, so the handle is cut to that size in the same way before
    // they are compared.
    const UINT expected = UINT(reinterpret_cast<uintptr_t>(sub));
    // The two assertions guard the indexing below.
    ASSERT_FALSE(measured.empty());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(expected, measured[0]);
    EXPECT_EQ(expected, drawn[0]);
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, MenuBreakStartsANewColumn) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "One");
    AppendMenu(menu, MF_STRING, 2, "Two");
    AppendMenu(menu, MF_STRING | MF_MENUBREAK, 3, "Three");
    AppendMenu(menu, MF_STRING, 4, "Four");
    // Filled by the step while the menu is open and compared after it has closed.
    RECT r[4]{};
    DuringLoop([&] {
        for (UINT i = 0; i < 4; ++i) EXPECT_TRUE(GetMenuItemRect(fOwner, menu, i, &r[i]));
        harness::KeyDown(VK_ESCAPE);
        return false;
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr);
    EXPECT_EQ(r[0].bottom, r[1].top); // one column
    EXPECT_EQ(r[0].left, r[1].left);
    EXPECT_GE(r[2].left, r[0].right); // the break: a column to the right, from the top
    EXPECT_EQ(r[0].top, r[2].top);
    EXPECT_EQ(r[2].bottom, r[3].top);
    EXPECT_EQ(r[2].left, r[3].left);
    DestroyMenu(menu);
}

TEST_F(MenuLoopTest, HoveredItemIsDrawnHighlighted) {
    HMENU menu = ThreeItems();
    COLORREF before = 0, after = 0;
    RECT r{};
    // Counts the ticks. The pointer is moved in the first, and the colour is read again only in
    // the second, so that the loop can handle the movement and redraw the item in between.
    int tick = 0;
    DuringLoop([&] {
        HDC screen = GetDC(nullptr);
        if (tick++ == 0) {
            GetMenuItemRect(fOwner, menu, 1, &r);
            // A pixel near the item's top left corner shows the background and not the text. The
            // pointer goes to another spot of the same item, at its middle height.
            before = GetPixel(screen, r.left + 2, r.top + 1);
            harness::MoveTo(r.left + 4, (r.top + r.bottom) / 2);
        } else {
            after = GetPixel(screen, r.left + 2, r.top + 1);
            harness::KeyDown(VK_ESCAPE);
        }
        ReleaseDC(nullptr, screen);
        // After the first tick the count is 1 and the timer goes on; after the second it is 2 and
        // the timer stops.
        return tick < 2;
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, fOwner, nullptr);
    EXPECT_EQ(GetSysColor(COLOR_MENU), before);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), after);
    DestroyMenu(menu);
}

} // namespace

}  // namespace MenuLoopTestFile
