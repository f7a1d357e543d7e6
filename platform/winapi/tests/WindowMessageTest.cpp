// Tests of the message queue, timers, hooks, input, keys, focus, capture, activation and the
// end of the session.
#include "platform/winapi/Clock.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

namespace WindowMessageTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;

// Drives the message side of the window system: a test posts messages or scripts input, lets the
// queue run, and compares what the recording window procedure logged. The tests share the
// fixture's log and its Answer callback, which returns true to reply with its own result and false
// to decline a message. The log is cleared just before the step under test where messages from
// window creation would disturb the comparison. Scripted input carries times, so the input step
// decides whether events arrive one after another or are all waiting at once.
constexpr std::initializer_list<UINT> kMouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

/// The messages of the recorded log with their parameters, for one window and some messages.
std::vector<Record> Records(HWND window, std::vector<UINT> only) {
    std::vector<Record> out;
    // The result holds copies in log order, so it stays valid after the log is cleared.
    for (const Record& r : Log())
        if (r.window == window && std::find(only.begin(), only.end(), r.message) != only.end())
            out.push_back(r);
    return out;
}

TEST_F(WindowTest, PostedThenPaintThenTimer) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    // The timer is made due first, then the paint, then the posted message: the reverse of the
    // expected order, so the order of creation cannot explain the result.
    SetTimer(w, 7, 10, nullptr);
    winapi::AdvanceClock(10);
    InvalidateRect(w, nullptr, FALSE);
    PostMessage(w, WM_USER + 1, 0, 0);
    MSG m;
    std::vector<UINT> got;
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
        got.push_back(m.message);
        // The paint has to be dispatched, because WM_PAINT is made afresh while the window still
        // has an area to redraw.
        DispatchMessage(&m);
    }
    EXPECT_EQ((std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_TIMER}), got);
    EXPECT_EQ(7u, m.wParam);
}

TEST_F(WindowTest, QuitFollowsThePostedMessagesAndEndsGetMessage) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    // Quit is requested before the other message is posted and still comes after it. GetMessage
    // answers FALSE for it, and the exit code is in wParam.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    EXPECT_EQ(TRUE, GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_USER, m.message);
    EXPECT_EQ(FALSE, GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(3u, m.wParam);
}

TEST_F(WindowTest, PeekWithWindowAndRangeRemovesOnlyThoseMessages) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(60, 0, 50, 50);
    Drain();
    PostMessage(a, WM_MOUSEMOVE, 0, 0);
    PostMessage(b, WM_LBUTTONDOWN, 0, 0);
    PostMessage(a, WM_LBUTTONUP, 0, 0);
    PostMessage(a, WM_RBUTTONDOWN, 0, 0);
    MSG m;
    // Only one of the four messages fits both tests: the button-down belongs to b, while the move
    // and the right button of a lie outside the range.
    ASSERT_TRUE(PeekMessage(&m, a, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(a, m.hwnd);
    EXPECT_EQ(WM_LBUTTONUP, m.message);
    EXPECT_FALSE(PeekMessage(&m, a, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
    // PM_NOREMOVE leaves it.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WM_MOUSEMOVE, m.message);
    std::vector<std::pair<HWND, UINT>> rest;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back({m.hwnd, m.message});
    // What the filter skipped keeps its posting order.
    std::vector<std::pair<HWND, UINT>> expected{{a, WM_MOUSEMOVE}, {b, WM_LBUTTONDOWN}, {a, WM_RBUTTONDOWN}};
    EXPECT_EQ(expected, rest);
}

TEST_F(WindowTest, APollThatFindsNothingMovesTheClockOneMillisecondUpToTheScriptedInput) {
    HWND w = Popup(100, 100, 50, 50);
    harness::RunUntilIdle();
    SetCapture(w); // the scripted button goes to the window wherever the pointer is
    Log().clear();
    const uint64_t start = winapi::Now();
    harness::SetInputStep(40);
    harness::Release(110, 110); // a move, then the button-up 40 ms later
    MSG m;
    int polls = 0;
    std::vector<std::pair<UINT, uint64_t>> taken;
    // A loop that polls without waiting, as a tracking loop does, sees the scripted time pass.
    while (taken.size() < 2 && polls < 1000) {
        if (PeekMessage(&m, w, 0, 0, PM_REMOVE)) {
            taken.push_back({m.message, winapi::Now()});
            continue;
        }
        ++polls;
    }
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ(WM_MOUSEMOVE, taken[0].first);
    EXPECT_EQ(WM_LBUTTONUP, taken[1].first);
    const uint64_t moveTime = taken[0].second;
    EXPECT_LE(moveTime, start + 40);
    EXPECT_EQ(moveTime + 40, taken[1].second) << "the clock stopped at the button-up's time";
    // If the move arrives at start + 40, for example, the release comes at start + 80 and the loop
    // has made 80 empty polls.
    EXPECT_EQ(int(moveTime + 40 - start), polls) << "one millisecond per empty poll";
    EXPECT_FALSE(PeekMessage(&m, w, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(moveTime + 41, winapi::Now()) << "with nothing scripted the clock goes on";
    // A message waiting to be taken leaves the clock where it is.
    PostMessage(w, WM_USER, 0, 0);
    const uint64_t before = winapi::Now();
    ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
    // Both peeks found the message, one leaving it and one taking it, and neither moved the clock.
    EXPECT_EQ(before, winapi::Now());
    ReleaseCapture();
}

TEST_F(WindowTest, LateTimersFireOnceEach) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    SetTimer(w, 1, 400, nullptr);
    SetTimer(w, 2, 40, nullptr);
    // At 400 ms the 40 ms timer has passed its period ten times, yet it gives one message rather
    // than ten.
    winapi::AdvanceClock(400);
    std::vector<WPARAM> ids;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_TIMER) ids.push_back(m.wParam);
    // The order between two due timers is not part of the check.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), ids);
}

TEST_F(WindowTest, GetMessageRunsTheClockToTheNextTimer) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    uint64_t start = winapi::Now();
    SetTimer(w, 5, 250, nullptr);
    MSG m;
    // The queue is empty, so the wait jumps the clock to the timer's due time instead of blocking.
    ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(5u, m.wParam);
    EXPECT_EQ(start + 250, winapi::Now());
    KillTimer(w, 5);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(WindowTest, TimersDriveTheWaitsAgainAfterTheClocksTimerSourceWasReplaced) {
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    // The window code has to put its own timer source back; without one the wait below would have
    // no due time to run to.
    winapi::SetTimerDueSource(nullptr); // as a clock test leaves it
    uint64_t start = winapi::Now();
    SetTimer(w, 6, 40, nullptr);
    MSG m;
    ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(start + 40, winapi::Now());
}

TEST_F(WindowTest, TimerProcedureIsCalledByDispatch) {
    // A timer procedure is a plain function pointer, so the lambda cannot capture and the counter
    // has to be static. It is set to zero on entry because a static keeps its value when the test
    // is repeated.
    static int calls;
    calls = 0;
    HWND w = Popup(0, 0, 50, 50);
    Drain();
    // The timer's id, 3, is added, so a total of 3 means exactly one call.
    SetTimer(w, 3, 20, [](HWND, UINT, uintptr_t id, DWORD) { calls += int(id); });
    winapi::AdvanceClock(20);
    Drain();
    EXPECT_EQ(3, calls);
    // Dispatching calls the procedure in place of the window's own, which therefore never sees the
    // message.
    EXPECT_TRUE(Messages(w, {WM_TIMER}).empty());
}

TEST_F(WindowTest, MessageFilterHooksChain) {
    // The hook lambdas cannot capture, so both the call list and the first hook's handle are
    // static.
    static std::vector<int> calls;
    static HHOOK first;
    calls.clear();
    first = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            calls.push_back(1);
            return CallNextHookEx(first, code, wp, lp);
        },
        nullptr, 0);
    HHOOK second = SetWindowsHookEx(
        WH_MSGFILTER,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            calls.push_back(2);
            // A null handle names no hook to go on from, so the chain ends here and the older hook
            // is not reached.
            return CallNextHookEx(nullptr, code, wp, lp) + 0;
        },
        nullptr, 0);
    MSG m{};
    // The answer is FALSE because the hook's result is zero, which means the message was not
    // consumed.
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    EXPECT_EQ((std::vector<int>{2}), calls); // the newest hook did not pass it on
    UnhookWindowsHookEx(second);
    calls.clear();
    CallMsgFilter(&m, MSGF_DIALOGBOX);
    EXPECT_EQ((std::vector<int>{1}), calls);
    UnhookWindowsHookEx(first);
}

TEST_F(WindowTest, SecondClickNearbyIsADoubleClickOnlyWithTheClassStyle) {
    HWND dbl = Popup(0, 0, 100, 100, "DblRecorder");
    HWND plain = Popup(150, 0, 100, 100);
    harness::RunUntilIdle();
    harness::SetInputStep(10);
    Log().clear();
    harness::Click(50, 50);
    // Even with 300 ms between the clicks, the second press falls within the double-click time.
    winapi::AdvanceClock(300);
    harness::Click(50, 50);
    harness::RunUntilIdle();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              Messages(dbl, kMouse));

    // 3 pixels away is outside the double-click area.
    winapi::AdvanceClock(1000);
    Log().clear();
    // The clock has just moved 1000 ms, so this press starts a new pair instead of completing the
    // last one.
    harness::Click(50, 50);
    harness::Click(53, 50);
    harness::RunUntilIdle();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              Messages(dbl, kMouse));

    Log().clear();
    harness::Click(200, 50);
    // Same place and nearly the same time, but the class lacks the double-click style, so the
    // press stays an ordinary button-down.
    harness::Click(200, 50);
    harness::RunUntilIdle();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              Messages(plain, kMouse));
}

TEST_F(WindowTest, CapturedMovesArriveInTheCapturingClientCoordinates) {
    HWND w = Popup(100, 100, 50, 50);
    harness::RunUntilIdle();
    SetCapture(w);
    Log().clear();
    harness::MoveTo(90, 20);
    harness::MoveTo(300, 200);
    harness::RunUntilIdle();
    std::vector<Record> moves = Records(w, {WM_MOUSEMOVE});
    ASSERT_EQ(2u, moves.size());
    // The window's corner is at (100, 100), so the screen point (90, 20) becomes (-10, -80). The
    // sign-extending macros are needed here, because LOWORD would read -10 as 65526.
    EXPECT_EQ(-10, GET_X_LPARAM(moves[0].lParam));
    EXPECT_EQ(-80, GET_Y_LPARAM(moves[0].lParam));
    EXPECT_EQ(200, GET_X_LPARAM(moves[1].lParam));
    EXPECT_EQ(100, GET_Y_LPARAM(moves[1].lParam));

    HWND other = Popup(0, 0, 10, 10);
    Log().clear();
    SetCapture(other);
    // The message is in the log without pumping, so the loser is told during SetCapture itself.
    EXPECT_EQ((std::vector<UINT>{WM_CAPTURECHANGED}), Messages(w));
    ReleaseCapture();
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ((std::vector<UINT>{WM_CAPTURECHANGED}), Messages(other, {WM_CAPTURECHANGED}));
}

// A quick click: the release is already queued (taken out of the raw input by a peek that looked
// for another window) when the press's handler gives the capture to a control; the release still
// goes to the control, in its client coordinates, as the system routes mouse input when it is taken.
TEST_F(WindowTest, AReleaseQueuedBeforeACaptureGoesToTheCapturingWindow) {
    HWND dialog = Popup(0, 0, 200, 200);
    HWND control = Child(dialog, 50, 50, 80, 30);
    HWND elsewhere = Popup(300, 0, 50, 50);
    harness::RunUntilIdle();
    Answer() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != dialog || m != WM_LBUTTONDOWN) return false;
        MSG peeked{};
        // The peek finds nothing for that window, but looking moves the waiting release from the
        // raw input to the queue, before the capture changes.
        EXPECT_FALSE(PeekMessage(&peeked, elsewhere, 0, 0, PM_NOREMOVE));
        SetCapture(control);
        r = 0;
        return true;
    };
    Log().clear();
    harness::SetInputStep(0); // the release has arrived when the press is handled
    harness::Click(20, 20);
    harness::RunUntilIdle();
    harness::SetInputStep(10);
    EXPECT_TRUE(Messages(dialog, {WM_LBUTTONUP}).empty());
    std::vector<Record> ups = Records(control, {WM_LBUTTONUP});
    ASSERT_EQ(1u, ups.size());
    // The control's corner is at (50, 50), so the click at (20, 20) becomes (-30, -30).
    EXPECT_EQ(-30, GET_X_LPARAM(ups[0].lParam));
    EXPECT_EQ(-30, GET_Y_LPARAM(ups[0].lParam));
}

// A double click whose clicks both wait in the queue (the program was busy): the first press's
// handler gives the capture to the frame and peeks for keys, which reads the rest of the input;
// the second press is still taken as a double click on the window under it, as its own time
// and place say, once the release of the first has given the capture back.
TEST_F(WindowTest, BothClicksOfAQueuedDoubleClickMakeADoubleClickThoughTheFirstTookTheCapture) {
    HWND frame = Popup(0, 0, 200, 200, "DblRecorder");
    HWND view = Child(frame, 50, 50, 80, 60, "DblRecorder");
    harness::RunUntilIdle();
    Answer() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h == view && m == WM_LBUTTONDOWN) {
            SetCapture(frame);
            MSG key{};
            EXPECT_FALSE(PeekMessage(&key, frame, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
        } else if (h == frame && m == WM_LBUTTONUP) {
            ReleaseCapture();
        } else {
            return false;
        }
        r = 0;
        return true;
    };
    Log().clear();
    harness::SetInputStep(0); // both clicks have arrived when the first press is handled
    // The point lies in the view, which covers 50 to 130 across and 50 to 110 down.
    harness::DoubleClick(70, 70);
    harness::RunUntilIdle();
    harness::SetInputStep(10);
    // The view gets no release for its first press, since the frame held the capture by then.
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}), Messages(view, kMouse));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONUP}), Messages(frame, kMouse)) << "the first release, captured";
}

TEST_F(WindowTest, TransparentChildPassesClicksToItsParent) {
    HWND parent = Popup(0, 0, 200, 200);
    HWND glass = Child(parent, 50, 50, 40, 40);
    harness::RunUntilIdle();
    Answer() = [glass](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != glass || m != WM_NCHITTEST) return false;
        // HTTRANSPARENT makes the hit test go on to the window beneath, here the parent.
        r = HTTRANSPARENT;
        return true;
    };
    Log().clear();
    harness::Click(60, 70);
    harness::RunUntilIdle();
    EXPECT_TRUE(Messages(glass, kMouse).empty());
    std::vector<Record> downs = Records(parent, {WM_LBUTTONDOWN});
    ASSERT_EQ(1u, downs.size());
    // The point is in the parent's coordinates; in the child's it would have been (10, 20).
    EXPECT_EQ(60, GET_X_LPARAM(downs[0].lParam));
    EXPECT_EQ(70, GET_Y_LPARAM(downs[0].lParam));
}

TEST_F(WindowTest, ClickActivatesUnlessMouseActivateSaysNo) {
    HWND a = Popup(0, 0, 100, 100);
    HWND b = Popup(150, 0, 100, 100);
    harness::RunUntilIdle();
    // The popup created last is the active one, so the click on a has to change the activation.
    EXPECT_EQ(b, GetActiveWindow());
    Log().clear();
    harness::Click(50, 50);
    harness::RunUntilIdle();
    EXPECT_EQ(a, GetActiveWindow());
    // The window is first asked, then activated, and the button press arrives last.
    EXPECT_EQ((std::vector<UINT>{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
              Messages(a, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));

    Answer() = [b](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != b || m != WM_MOUSEACTIVATE) return false;
        // This answer refuses the activation and also drops the press, so b is left with the
        // release alone.
        r = MA_NOACTIVATEANDEAT;
        return true;
    };
    Log().clear();
    harness::Click(200, 50);
    harness::RunUntilIdle();
    EXPECT_EQ(a, GetActiveWindow());
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONUP}), Messages(b, kMouse));
}

/// Runs the scripted input through GetMessage-style retrieval, translating every message.
void Pump() {
    harness::RunUntilIdle();
}

TEST_F(WindowTest, ShiftAGivesTwoKeyDownsAndCapitalA) {
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    Pump();
    Log().clear();
    harness::KeyDown(VK_SHIFT);
    harness::KeyDown('A');
    harness::KeyUp('A');
    harness::KeyUp(VK_SHIFT);
    Pump();
    std::vector<Record> keys = Records(w, {WM_KEYDOWN, WM_CHAR});
    // Shift gives a key-down but no character, so three records remain.
    ASSERT_EQ(3u, keys.size());
    EXPECT_EQ(WM_KEYDOWN, keys[0].message);
    EXPECT_EQ(WPARAM(VK_SHIFT), keys[0].wParam);
    EXPECT_EQ(WM_KEYDOWN, keys[1].message);
    EXPECT_EQ(WPARAM('A'), keys[1].wParam);
    EXPECT_EQ(WM_CHAR, keys[2].message);
    // The virtual key is 'A' with or without shift; the capital in WM_CHAR comes from the shift
    // state.
    EXPECT_EQ(WPARAM('A'), keys[2].wParam);
    std::vector<Record> ups = Records(w, {WM_KEYUP});
    ASSERT_EQ(2u, ups.size());
    // Bit 31 marks a release, and bit 30 says that the key was down before; a key-up has both set.
    EXPECT_NE(0, ups[0].lParam & (LPARAM(1) << 31));
    EXPECT_NE(0, ups[0].lParam & (LPARAM(1) << 30));
}

TEST_F(WindowTest, HeldKeyRepeatsHaveThePreviousStateBit) {
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    Pump();
    Log().clear();
    // Presses without a release in between stand for a key held down.
    harness::KeyDown('B');
    harness::KeyDown('B');
    harness::KeyDown('B');
    harness::KeyUp('B');
    Pump();
    std::vector<Record> downs = Records(w, {WM_KEYDOWN});
    ASSERT_EQ(3u, downs.size());
    // The first press finds the key up, so bit 30 is clear; the later ones find it down. Each
    // repeat is a message of its own with a count of 1 and its own character.
    EXPECT_EQ(0, downs[0].lParam & (LPARAM(1) << 30));
    EXPECT_NE(0, downs[1].lParam & (LPARAM(1) << 30));
    EXPECT_NE(0, downs[2].lParam & (LPARAM(1) << 30));
    EXPECT_EQ(1, downs[0].lParam & 0xFFFF); // repeat count
    EXPECT_EQ(3u, Records(w, {WM_CHAR}).size());
}

TEST_F(WindowTest, ControlAGivesCharacterOneAndAltFGivesSystemMessages) {
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    Pump();
    Log().clear();
    harness::KeyDown(VK_CONTROL);
    harness::KeyDown('A');
    harness::KeyUp('A');
    harness::KeyUp(VK_CONTROL);
    harness::KeyDown(VK_MENU);
    harness::KeyDown('F');
    harness::KeyUp('F');
    harness::KeyUp(VK_MENU);
    Pump();
    std::vector<Record> chars = Records(w, {WM_CHAR});
    ASSERT_EQ(1u, chars.size());
    // Control takes 0x40 from the letter's code: 0x41 - 0x40 = 1.
    EXPECT_EQ(1u, chars[0].wParam);
    std::vector<Record> sys = Records(w, {WM_SYSKEYDOWN, WM_SYSCHAR});
    // Alt gives one system key-down and F gives a key-down and a character.
    ASSERT_EQ(3u, sys.size());
    EXPECT_EQ(WPARAM(VK_MENU), sys[0].wParam);
    EXPECT_EQ(WM_SYSKEYDOWN, sys[1].message);
    EXPECT_EQ(WPARAM('F'), sys[1].wParam);
    // Bit 29 says that Alt was held during the press.
    EXPECT_NE(0, sys[1].lParam & (LPARAM(1) << 29));
    EXPECT_EQ(WM_SYSCHAR, sys[2].message);
    // Shift is not held, so the character is a small f although the key code is a capital.
    EXPECT_EQ(WPARAM('f'), sys[2].wParam);
}

TEST_F(WindowTest, CapsLockTogglesBitZeroOfItsKeyState) {
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    Pump();
    harness::KeyDown(VK_CAPITAL);
    harness::KeyUp(VK_CAPITAL);
    Pump();
    EXPECT_EQ(1, GetKeyState(VK_CAPITAL) & 1);
    Log().clear();
    harness::KeyDown('Q');
    harness::KeyUp('Q');
    Pump();
    std::vector<Record> chars = Records(w, {WM_CHAR});
    ASSERT_EQ(1u, chars.size());
    // Shift is up, so the capital comes from caps lock alone.
    EXPECT_EQ(WPARAM('Q'), chars[0].wParam);
    harness::KeyDown(VK_CAPITAL);
    harness::KeyUp(VK_CAPITAL);
    Pump();
    EXPECT_EQ(0, GetKeyState(VK_CAPITAL) & 1);
    // A focus-in screen event carries the state.
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::FocusGained, true, winapi::Now()));
    Pump();
    // No key was pressed this time, so the toggle bit comes from the true passed with the event.
    EXPECT_EQ(1, GetKeyState(VK_CAPITAL) & 1);
}

TEST_F(WindowTest, KeyStateFollowsRetrievedMessagesAndAsyncStateNotesPresses) {
    HWND w = Popup(0, 0, 50, 50);
    SetFocus(w);
    Pump();
    harness::KeyDown(VK_SHIFT);
    // The clock reaches the time of the press, but nothing is retrieved. The two key states
    // therefore differ until Pump takes the message.
    winapi::AdvanceClockTo(harness::ScriptTime());
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);     // down now
    EXPECT_EQ(0, GetKeyState(VK_SHIFT) & 0x8000); // its message is not retrieved yet
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    harness::KeyUp(VK_SHIFT);
    harness::KeyDown(VK_ESCAPE);
    harness::KeyUp(VK_ESCAPE);
    Pump();
    EXPECT_EQ(0, GetKeyState(VK_SHIFT) & 0x8000);
    // Bit 0 notes a press since the last call even though the key is up again, and reading it
    // clears it, so the second call answers 0.
    EXPECT_EQ(1, GetAsyncKeyState(VK_ESCAPE) & 1);
    EXPECT_EQ(0, GetAsyncKeyState(VK_ESCAPE) & 1);
    EXPECT_EQ(UINT('A'), MapVirtualKey('A', MAPVK_VK_TO_CHAR));
    EXPECT_EQ(UINT('1'), MapVirtualKey('1', MAPVK_VK_TO_CHAR));
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocus) {
    HWND top = Popup(0, 0, 100, 100);
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 20, 0, 10, 10);
    SetFocus(a);
    Log().clear();
    // SetFocus answers the previous holder and sends both messages before it returns, so no pump
    // is needed.
    EXPECT_EQ(a, SetFocus(b));
    ASSERT_EQ(2u, Log().size());
    EXPECT_EQ(a, Log()[0].window);
    EXPECT_EQ(WM_KILLFOCUS, Log()[0].message);
    // Each message names the other window: the loser learns who gains the focus and the gainer who
    // had it.
    EXPECT_EQ(WPARAM(b), Log()[0].wParam);
    EXPECT_EQ(b, Log()[1].window);
    EXPECT_EQ(WM_SETFOCUS, Log()[1].message);
    EXPECT_EQ(WPARAM(a), Log()[1].wParam);
}

TEST_F(WindowTest, AWindowInsideADisabledWindowTakesNoFocusAndLeavesTheActivationAlone) {
    // The owner of a modal dialog is disabled; its child repainting asks for the focus.
    HWND owner = Popup(0, 0, 100, 100);
    HWND child = Child(owner, 0, 0, 10, 10);
    HWND dialog = Popup(200, 0, 100, 100);
    SetActiveWindow(dialog);
    SetFocus(dialog);
    EnableWindow(owner, FALSE);
    // The child itself is enabled; the refusal comes from its disabled parent.
    EXPECT_EQ(nullptr, SetFocus(child));
    EXPECT_EQ(dialog, GetActiveWindow());
    EXPECT_EQ(dialog, GetFocus());
    EnableWindow(owner, TRUE);
    // With the parent enabled, giving the child the focus also activates the top-level window
    // around it.
    SetFocus(child);
    EXPECT_EQ(owner, GetActiveWindow());
    EXPECT_EQ(child, GetFocus());
}

TEST_F(WindowTest, AModalDialogThatEndsGivesTheActivationBackToItsOwnerNotToAFloatingPalette) {
    // A frame holding a document window, a floating palette of the frame standing in front of
    // it, and a modal dialog shown over the frame or over the palette: the owner is disabled
    // while the dialog shows and enabled again before the dialog goes, by hiding or destroying.
    struct Case {
        const char* what;
        bool overPalette;
        bool destroy;
    };
    for (const Case c : {Case{"hidden, over the frame", false, false}, Case{"destroyed, over the frame", false, true},
                         Case{"hidden, over the palette", true, false}, Case{"destroyed, over the palette", true, true}}) {
        SCOPED_TRACE(c.what);
        HWND frame = Popup(0, 0, 400, 300);
        HWND document = Child(frame, 10, 10, 200, 150);
        HWND palette = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 300, 200, 80, 80, frame, nullptr,
                                      Instance(1), nullptr);
        // Focusing the child activates the frame. In the palette cases the next line moves the
        // activation on, so that the owner is active before the dialog opens.
        SetFocus(document);
        if (c.overPalette) SetActiveWindow(palette);
        HWND owner = c.overPalette ? palette : frame;
        HWND other = c.overPalette ? frame : palette;
        HWND dialog = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 100, 100, 150, 100, owner, nullptr,
                                     Instance(1), nullptr);
        EnableWindow(owner, FALSE);
        Drain();
        ASSERT_EQ(dialog, GetActiveWindow());
        Log().clear();
        // Enabling comes before the dialog goes, because a disabled owner could not take the
        // activation back.
        EnableWindow(owner, TRUE);
        if (c.destroy)
            DestroyWindow(dialog);
        else
            ShowWindow(dialog, SW_HIDE);
        Drain();
        EXPECT_EQ(owner, GetActiveWindow());
        // The owner's caption shows it active; the other window never took the activation.
        const std::vector<Record> ownerCaption = Records(owner, {WM_NCACTIVATE});
        ASSERT_FALSE(ownerCaption.empty());
        // The last caption message counts, since earlier ones may have said otherwise.
        EXPECT_EQ(WPARAM(TRUE), ownerCaption.back().wParam);
        // The other window may be told that it is inactive, but none of its messages may carry an
        // activating value.
        for (const Record& r : Records(other, {WM_NCACTIVATE, WM_ACTIVATE}))
            EXPECT_EQ(0u, LOWORD(r.wParam)) << "message " << r.message;
        // Destroying the frame also destroys the windows it owns, so the next case starts without
        // a leftover palette or dialog.
        DestroyWindow(frame);
        Drain();
    }
}

TEST_F(WindowTest, AWindowInsideADisabledWindowTakesNoMouseInput) {
    // The frame of a program showing a modal dialog is disabled: neither its own area (its menu
    // bar) nor the windows inside it take clicks until it is enabled again.
    HWND owner = Popup(0, 0, 200, 200);
    HWND child = Child(owner, 20, 20, 100, 100);
    HWND grandchild = Child(child, 10, 10, 40, 40);
    HWND dialog = Popup(300, 0, 100, 100);
    harness::RunUntilIdle();
    SetActiveWindow(dialog);
    EnableWindow(owner, FALSE);
    Log().clear();
    // The points hit the owner itself, the child, which covers 20 to 120, and the grandchild,
    // which covers 30 to 70.
    for (POINT p : {POINT{5, 5}, POINT{100, 100}, POINT{40, 40}}) harness::Click(p.x, p.y);
    harness::RunUntilIdle();
    for (HWND w : {owner, child, grandchild})
        EXPECT_TRUE(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty()) << (w == owner ? "owner" : "a child");
    EXPECT_EQ(dialog, GetActiveWindow());
    EnableWindow(owner, TRUE);
    Log().clear();
    harness::Click(40, 40);
    harness::RunUntilIdle();
    // The same point now reaches the innermost window, so the earlier silence was due to the
    // disabled owner.
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}), Messages(grandchild, {WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(WindowTest, ScreenFocusEventsActivateAndDeactivateTheApplication) {
    HWND w = Popup(0, 0, 50, 50);
    Pump();
    EXPECT_EQ(w, GetActiveWindow());
    Log().clear();
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::FocusLost, false, winapi::Now()));
    Pump();
    EXPECT_EQ(nullptr, GetActiveWindow());
    EXPECT_EQ((std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}),
              Messages(w, {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}));
    // Regaining the focus activates the window again without a click.
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::FocusGained, false, winapi::Now()));
    Pump();
    EXPECT_EQ(w, GetActiveWindow());
}

TEST_F(WindowTest, ClosingTheScreenAsksEveryWindowAndOneRefusalGoesOn) {
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(60, 0, 50, 50);
    Pump();
    Answer() = [b](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h != b || m != WM_QUERYENDSESSION) return false;
        // Zero refuses the end of the session; a is left to its usual answer.
        r = 0;
        return true;
    };
    Log().clear();
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::Closed, false, winapi::Now()));
    Pump();
    for (const Record& r : Log()) {
        if (r.message == WM_ENDSESSION) {
            // After a refusal, a window that still receives WM_ENDSESSION must be told FALSE, that
            // the session goes on.
            EXPECT_EQ(FALSE, BOOL(r.wParam));
        }
    }
    EXPECT_FALSE(winapi::SessionEnded());
    EXPECT_TRUE(IsWindow(a));

    // With the callback gone no window refuses, so the second closing goes through.
    Answer() = nullptr;
    Log().clear();
    winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::Closed, false, winapi::Now()));
    Pump();
    EXPECT_TRUE(winapi::SessionEnded());
    EXPECT_EQ((std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}),
              Messages(a, {WM_QUERYENDSESSION, WM_ENDSESSION}));
    MSG m;
    // Once the session has ended GetMessage answers FALSE, so an ordinary message loop stops.
    EXPECT_EQ(FALSE, GetMessage(&m, nullptr, 0, 0));
}

TEST_F(WindowTest, PaletteScreenSendsQueryNewPaletteAndPaletteChanged) {
    // The screen needs a palette depth before the windows are activated, as the palette messages
    // belong to such a screen.
    winapi::SetScreenDepth(winapi::ScreenDepth::Palette8, 20);
    HWND a = Popup(0, 0, 50, 50);
    HWND b = Popup(60, 0, 50, 50);
    Pump();
    Log().clear();
    SetActiveWindow(a);
    EXPECT_EQ((std::vector<UINT>{WM_QUERYNEWPALETTE}), Messages(a, {WM_QUERYNEWPALETTE}));

    // LOGPALETTE declares room for one entry, so a struct of the same layout with two entries is
    // passed in its place.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } logical{0x300, 2, {{10, 20, 30, 0}, {40, 50, 60, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
    HDC dc = GetDC(b);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    Log().clear();
    RealizePalette(dc);
    // Both top-level windows are told, b included; wParam names the window whose palette was
    // realized, so b can recognise its own change.
    for (HWND w : {a, b}) {
        std::vector<Record> changed = Records(w, {WM_PALETTECHANGED});
        ASSERT_EQ(1u, changed.size());
        EXPECT_EQ(WPARAM(b), changed[0].wParam);
    }
    // The old palette goes back first, because a palette must not be deleted while a device
    // context still has it selected.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(b, dc);
    DeleteObject(palette);
    // The depth belongs to the shared screen rather than to this test's windows, so it is put back
    // for the tests that follow.
    winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor, 20);
}

} // namespace

}  // namespace WindowMessageTestFile
