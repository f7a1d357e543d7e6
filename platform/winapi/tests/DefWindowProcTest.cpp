// Tests of what DefWindowProc does with system keys, system commands, cursors, control colours,
// icons and owned windows.
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>

namespace DefWindowProcTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// Checks default window handling from outside: tests create windows of the Recorder class, send
// them messages or script keys and clicks, and then look at the log, the focus, the cursor or the
// window's state. Overlapped makes the visible framed windows, and SysCommands picks out of the
// shared log the system commands one window received. Tests that examine the log after input first
// drain and clear it where creation messages could get in the way. Where a message must not reach
// the default handling, the recorder's answer function takes it instead.
class DefWindowProcTest : public WindowTest {
protected:
    static HWND Overlapped(int x, int y, int w, int h, HWND owner = nullptr) {
        return CreateWindowEx(0, "Recorder", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, owner, nullptr,
                              Instance(1), nullptr);
    }
    // The WM_SYSCOMMAND messages the window got, as (command, lParam).
    static std::vector<std::pair<WPARAM, LPARAM>> SysCommands(HWND w) {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked
        // off before comparing with an SC_ value.
        for (const Record& r : Log())
            if (r.window == w && r.message == WM_SYSCOMMAND) out.emplace_back(r.wParam & 0xFFF0, r.lParam);
        return out;
    }
};

TEST_F(DefWindowProcTest, KeyUpOfAltOrF10AloneEntersTheMenuBarAndAMnemonicNamesItsMenu) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, bool>> keys; // key, down
        bool withholdAltUp;
        std::vector<std::pair<WPARAM, LPARAM>> expected;
    };
    // The command's lParam is 0 when the key alone enters the menu bar, and the typed character
    // when a mnemonic does, hence the lower-case 'f' for the key 'F'. Another key pressed in
    // between, even Shift, stops the later Alt key-up from entering the menu.
    const Case kCases[] = {
        {"Alt alone", {{VK_MENU, true}, {VK_MENU, false}}, false, {{SC_KEYMENU, 0}}},
        {"Alt up withheld", {{VK_MENU, true}, {VK_MENU, false}}, true, {}},
        {"F10 alone", {{VK_F10, true}, {VK_F10, false}}, false, {{SC_KEYMENU, 0}}},
        {"Alt+F", {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, false, {{SC_KEYMENU, 'f'}}},
        {"Alt with Shift between",
         {{VK_MENU, true}, {VK_SHIFT, true}, {VK_SHIFT, false}, {VK_MENU, false}},
         false,
         {}},
    };
    for (const Case& c : kCases) {
        HWND w = Overlapped(10, 10, 200, 150);
        Drain();
        // The keys go to the focus window, so the case means nothing unless the new window has
        // taken it.
        ASSERT_EQ(w, GetFocus()) << c.name;
        Log().clear();
        bool withhold = c.withholdAltUp;
        // Answering true with a result of 0 keeps the Alt key-up from the default handling, which
        // shows that the command is born there. Other messages pass through.
        Answer() = [withhold](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
            if (!withhold || m != WM_SYSKEYUP || wp != VK_MENU) return false;
            r = 0;
            return true;
        };
        size_t keyMenuAt = 0, altUpAt = 0;
        for (auto [key, down] : c.keys) down ? KeyDown(key) : KeyUp(key);
        RunUntilIdle();
        EXPECT_EQ(c.expected, SysCommands(w)) << c.name;
        for (size_t i = 0; i < Log().size(); ++i) {
            if (Log()[i].message == WM_SYSKEYUP && Log()[i].wParam == VK_MENU) altUpAt = i;
            if (Log()[i].message == WM_SYSCOMMAND) keyMenuAt = i;
        }
        // Only the plain Alt case gets here. Alt+F is left out by its lParam, as its command comes
        // from the character while Alt is still down; F10 is left out by its first key, and the
        // empty expectations have no command to place.
        if (!c.expected.empty() && c.keys.front().first == VK_MENU && c.expected.front().second == 0) {
            EXPECT_GT(keyMenuAt, altUpAt) << c.name << ": the key-up, not the key-down, enters the menu";
        }
        // Removed before the window goes, so the hook of this case doesn't answer messages of
        // destruction or of the next window.
        Answer() = nullptr;
        DestroyWindow(w);
    }
}

TEST_F(DefWindowProcTest, AltF4ClosesTheTopLevelWindowOfTheFocus) {
    HWND w = Overlapped(10, 10, 200, 150);
    HWND child = Child(w, 10, 10, 50, 30);
    Drain();
    // With the focus in the child, the key arrives there, and the close has to find its way up to
    // the top-level window.
    SetFocus(child);
    KeyDown(VK_MENU);
    // Three past VK_F1 is VK_F4.
    KeyDown(VK_F1 + 3);
    KeyUp(VK_F1 + 3);
    KeyUp(VK_MENU);
    RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    // Exactly one WM_CLOSE: the key-up must not ask again. The log can still be read by handle
    // after the window is gone.
    EXPECT_EQ((std::vector<UINT>{WM_CLOSE}), Messages(w, {WM_CLOSE}));
}

TEST_F(DefWindowProcTest, SetCursorShowsSizingCursorsOnTheBorders) {
    HWND w = Overlapped(10, 10, 200, 150);
    struct Case {
        LRESULT hit;
        LPCSTR cursor;
    };
    // Opposite sides and opposite corners share a cursor; the caption stands for a place that
    // isn't a border and gets the arrow.
    const Case kCases[] = {
        {HTLEFT, IDC_SIZEWE},       {HTRIGHT, IDC_SIZEWE},        {HTTOP, IDC_SIZENS},
        {HTBOTTOM, IDC_SIZENS},     {HTTOPLEFT, IDC_SIZENWSE},    {HTBOTTOMRIGHT, IDC_SIZENWSE},
        {HTTOPRIGHT, IDC_SIZENESW}, {HTBOTTOMLEFT, IDC_SIZENESW}, {HTCAPTION, IDC_ARROW}};
    for (const Case& c : kCases) {
        // Clears the cursor left by the row before, since neighbouring rows often expect the same
        // one and would pass without any change.
        SetCursor(nullptr);
        EXPECT_TRUE(SendMessage(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(int(c.hit), WM_MOUSEMOVE))) << c.hit;
        EXPECT_EQ(LoadCursor(nullptr, c.cursor), GetCursor()) << c.hit;
    }
}

TEST_F(DefWindowProcTest, ControlColoursComeFromTheSystemColours) {
    HWND w = Overlapped(10, 10, 200, 150);
    struct Case {
        UINT message;
        int brush, background;
    };
    // The scroll bar is the one row whose brush and text background differ.
    const Case kCases[] = {{WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOW},
                           {WM_CTLCOLORLISTBOX, COLOR_WINDOW, COLOR_WINDOW},
                           {WM_CTLCOLORBTN, COLOR_BTNFACE, COLOR_BTNFACE},
                           {WM_CTLCOLORDLG, COLOR_BTNFACE, COLOR_BTNFACE},
                           {WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNFACE},
                           {WM_CTLCOLORMSGBOX, COLOR_BTNFACE, COLOR_BTNFACE},
                           {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR, COLOR_WINDOW}};
    HDC dc = GetDC(w);
    for (const Case& c : kCases) {
        // A colour no row expects, so the background read afterwards must have been set by this
        // message.
        SetBkColor(dc, RGB(1, 2, 3));
        EXPECT_EQ(reinterpret_cast<LRESULT>(GetSysColorBrush(c.brush)),
                  SendMessage(w, c.message, WPARAM(dc), LPARAM(w)))
            << std::hex << c.message;
        EXPECT_EQ(GetSysColor(c.background), GetBkColor(dc)) << std::hex << c.message;
    }
    ReleaseDC(w, dc);
}

TEST_F(DefWindowProcTest, SetIconAnswersThePreviousIconOfThatSize) {
    HWND w = Overlapped(10, 10, 200, 150);
    // Made-up handle values: the test compares them as numbers and never loads an icon.
    auto big = reinterpret_cast<HICON>(uintptr_t(0x1000)), small = reinterpret_cast<HICON>(uintptr_t(0x2000));
    EXPECT_EQ(0, SendMessage(w, WM_SETICON, ICON_BIG, LPARAM(big)));
    EXPECT_EQ(0, SendMessage(w, WM_SETICON, ICON_SMALL, LPARAM(small)));
    EXPECT_EQ(LRESULT(big), SendMessage(w, WM_GETICON, ICON_BIG, 0));
    // Setting a null icon removes the small one and hands back what was there; the big one was
    // read separately, which shows that the sizes don't share a slot.
    EXPECT_EQ(LRESULT(small), SendMessage(w, WM_SETICON, ICON_SMALL, 0));
    EXPECT_EQ(0, SendMessage(w, WM_GETICON, ICON_SMALL, 0));
}

TEST_F(DefWindowProcTest, OwnedWindowsHideWhileTheirOwnerIsMinimised) {
    HWND owner = Overlapped(10, 10, 200, 150);
    HWND shown = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 50, 50, 40, 40, owner, nullptr,
                                Instance(1), nullptr);
    // Never shown, so restoring the owner must not bring it up: only windows that the minimising
    // hid come back.
    HWND hidden =
        CreateWindowEx(0, "Recorder", "", WS_POPUP, 60, 60, 40, 40, owner, nullptr, Instance(1), nullptr);
    SendMessage(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(shown));
    SendMessage(owner, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(DefWindowProcTest, NextWindowActivatesTheWindowBeneath) {
    HWND a = Overlapped(10, 10, 100, 100);
    HWND b = Overlapped(50, 50, 100, 100);
    // The window created last is active and lies above the first, which is the order both commands
    // below start from.
    ASSERT_EQ(b, GetActiveWindow());
    SendMessage(b, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(a, GetActiveWindow());
    SendMessage(a, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
    EXPECT_EQ(b, GetActiveWindow());
}

TEST_F(DefWindowProcTest, PressOnTheSystemBoxAsksForTheMenuAndDoubleClickCloses) {
    HWND w = Overlapped(10, 10, 200, 150);
    Drain();
    Log().clear();
    Click(20, 22);
    RunUntilIdle();
    auto commands = SysCommands(w);
    // Stops here if the count is wrong, since the next lines read the first entry.
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(SC_MOUSEMENU, commands[0].first);
    // The lParam packs the screen point of the press, x in the low word and y in the high word,
    // not a point relative to the window at (10, 10).
    EXPECT_EQ(MAKELPARAM(20, 22), commands[0].second);
    DoubleClick(20, 22);
    RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}

} // namespace

}  // namespace DefWindowProcTestFile
