// The Win32 system object: the version resource, the UI metrics, the requirement check, the
// frame's bounds and state, the MDI client's place and arrangement, the frame brush, the menu
// message hook and the poll.
#include "platform/win32/KWinSystem.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace KWinSystemTestFile {

namespace {

using namespace winapi::testing;

// With a fix number the minor number counts tens: 2.1.3b4 gives 1 * 10 + 3 = 13, stage b, release
// 4. 2.5d7 gives 50 in the same way, but 1.2.b.3 keeps its 2 as it is, so the result depends on
// which format matched.
TEST(ParseProductVersion, ReadsTheFirstFormatWhoseFieldsAllMatch) {
    struct Case {
        const char* text;
        int32_t major, minorAndFix;
        char stage;
        int32_t release;
    };
    const Case kCases[] = {
        {"1.0.2", 1, 2, 0, 0},      {"2.1.3b4", 2, 13, 'b', 4}, {"1.2.b.3", 1, 2, 'b', 3},
        {"3.1.4a", 3, 14, 'a', 0},  {"1.0", 1, 0, 0, 0},        {"2.5d7", 2, 50, 'd', 7},
        {"2.5d", 2, 50, 'd', 0},    {"4", 4, 0, 0, 0},          {"4x", 4, 0, 0, 0},
        {"beta", 1, 0, 0, 0},       {"", 1, 0, 0, 0},           {"1.2.34", 1, 24, 0, 0},
    };
    for (const Case& c : kCases) {
        // The same values are expected back for beta and the empty text, which hold no number to
        // read: a text without a version counts as version 1.
        int32_t major = 1, minorAndFix = 0, release = 0;
        char stage = 0;
        ParseProductVersion(c.text, major, minorAndFix, stage, release);
        EXPECT_EQ(c.major, major) << c.text;
        EXPECT_EQ(c.minorAndFix, minorAndFix) << c.text;
        EXPECT_EQ(c.stage, stage) << c.text;
        EXPECT_EQ(c.release, release) << c.text;
    }
}

// The limit itself is enough: 99999 gives 34 and 100000 gives 0. The count is signed, so -1 also
// reads as too little memory.
TEST(RequirementsCodeFor, AsksForMoreMemoryBelowOneHundredThousandBytes) {
    const std::pair<int32_t, int16_t> kCases[] = {
        {99999, 34}, {100000, 0}, {0x7FFFFFFF, 0}, {0, 34}, {-1, 34}};
    for (auto [free, code] : kCases) EXPECT_EQ(code, RequirementsCodeFor(free)) << free;
}

// The system object works on the shared WinState, and a test fills in just what it needs of it, a
// program file spec or a frame. The tests of a missing program file and of missing DirectDraw rely
// on those entries being unset at the start.
class WinSystem : public wintest::WinScene {
protected:
    // The program file spec, as start-up makes it.
    void MakeProgramFileSpec() {
        char path[1024] = {};
        GetModuleFileName(nullptr, path, sizeof path);
        WinState().programFileSpec = NewFileSpec();
        WinState().programFileSpec->SetPath(path, false);
    }

    // A plain top-level window standing in for the frame, with a child as its document area.
    void MakeFrame() {
        // Both windows share a class that leaves its messages to DefWindowProc, so moving,
        // maximising and minimising follow the system's own handling.
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = WinState().instance;
        windowClass.lpszClassName = "WinTestFrame";
        RegisterClass(&windowClass);
        WinState().frameWindow = CreateWindowEx(0, "WinTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40,
                                                 600, 400, nullptr, nullptr, WinState().instance, nullptr);
        // The child starts at 10 by 10 in the corner, so SetClientInsets has to both move and
        // resize it.
        WinState().mdiClient = CreateWindowEx(0, "WinTestFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                               WinState().frameWindow, nullptr, WinState().instance, nullptr);
    }

    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
};

TEST_F(WinSystem, VersionComesFromTheProgramsVersionResource) {
    MakeProgramFileSpec();
    // The start values differ from the expected ones, so the call has to write all four. The text
    // 1.0 has no stage and no release, which come back as 0.
    int32_t major = 0, minorAndFix = 9, release = 9;
    char stage = 'x';
    System().GetVersionString(major, minorAndFix, stage, release);
    EXPECT_EQ(1, major);
    EXPECT_EQ(0, minorAndFix);
    EXPECT_EQ(0, stage);
    EXPECT_EQ(0, release);
    TString255 text;
    System().GetProductVersion(text);
    EXPECT_STREQ("1.0", text.GetText());
}

TEST_F(WinSystem, WithoutTheVersionResourceTheVersionIsOneAndTheTextUnknown) {
    MakeProgramFileSpec();
    // Take the program's version record away for the test, and put it back afterwards.
    const HINSTANCE program = winapi::ProgramInstance();
    HRSRC found = FindResource(program, MAKEINTRESOURCE(1), RT_VERSION);
    ASSERT_NE(nullptr, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(program, found)));
    // A copy, since the record has to be registered again from these bytes after it has been
    // removed.
    const std::vector<uint8_t> saved(bytes, bytes + SizeofResource(program, found));
    winapi::UnregisterResource(program, RT_VERSION, MAKEINTRESOURCE(1));

    int32_t major = 0, minorAndFix = 9, release = 9;
    char stage = 'x';
    System().GetVersionString(major, minorAndFix, stage, release);
    TString255 text;
    System().GetProductVersion(text);

    // The record goes back before the first expectation. The one assertion that can leave the test
    // early stands ahead of the removal, so a failure can't leave later tests without the record.
    winapi::RegisterResource(program, RT_VERSION, MAKEINTRESOURCE(1), saved.data(), saved.size());
    EXPECT_EQ(1, major);
    EXPECT_EQ(0, minorAndFix);
    EXPECT_EQ(0, stage);
    EXPECT_EQ(0, release);
    EXPECT_STREQ("????", text.GetText());
}

TEST_F(WinSystem, WithoutAProgramFileTheTextIsUnknown) {
    TString255 text;
    System().GetProductVersion(text);
    EXPECT_STREQ("????", text.GetText());
}

TEST_F(WinSystem, UIMetricsAreTheWin32Values) {
    InitPlatformUtilities();
    KUIDefaults defaults;
    System().GetUIMetrics(defaults);
    // The colour parts are 16 bits wide: the 8-bit red goes into the high byte and the low byte
    // stays 0, so a red of 192 becomes 192 * 256 = 49152.
    const auto face = static_cast<uint16_t>(GetRValue(GetSysColor(COLOR_BTNFACE)) << 8);
    // These pairs and kExpected are matched by position, so a new field needs its number at the
    // same place in the second list. The static_assert finds a missing entry, but not two that
    // have changed places.
    const std::pair<const char*, int32_t> kFields[] = {
        {"native look", defaults.nativeLook}, {"3D look", defaults.look3D},   {"style", defaults.style},
        {"metric 0", defaults.metric0},       {"button width", defaults.metricA},
        {"button height", defaults.metricB},  {"metric c", defaults.metricC}, {"metric d", defaults.metricD},
        {"metric e", defaults.metricE},       {"edit height", defaults.metricF},
        {"scroll bar", defaults.lineMetric},  {"value 1", defaults.value1},   {"new shell", defaults.newShell},
        {"save alert", defaults.value2},      {"flag 1", defaults.flag1},     {"flag 2", defaults.flag2},
        {"flag 3", defaults.flag3},           {"disclosure", defaults.value3}, {"flag 4", defaults.flag4},
        {"flag 5", defaults.flag5},           {"value 4", defaults.value4},   {"flag 6", defaults.flag6},
        {"flag 7", defaults.flag7},           {"flag 8", defaults.flag8},     {"flag 9", defaults.flag9},
        {"flag 10", defaults.flag10},         {"flag 11", defaults.flag11},   {"flag 12", defaults.flag12},
        {"flag 13", defaults.flag13},         {"face red", defaults.faceColor.red},
    };
    const int32_t kExpected[] = {1, 1, 1, 500, 80, 23, 60, 22, 80, 20, 16, 3, 1, 231, 1, 1, 1, 610, 1, 1,
                                 4, 1, 1, 1, 0, 1, 1, 1, 0, face};
    static_assert(std::size(kExpected) == std::size(kFields));
    for (size_t i = 0; i < std::size(kFields); ++i) EXPECT_EQ(kExpected[i], kFields[i].second) << kFields[i].first;
    EXPECT_EQ(static_cast<OSType>('WINr'), defaults.platformCode);
    EXPECT_EQ(SystemFontSpec.GetSize(), defaults.defaultFont.GetSize());
    EXPECT_STREQ("", defaults.defaultFont.GetName());
    EXPECT_EQ(defaults.faceColor, defaults.buttonFace);
    EXPECT_EQ(defaults.shadow, defaults.shadow2);
}

TEST_F(WinSystem, UIMetricsBeforeTheNewShellHaveTheOldBevelColours) {
    // The version is replaced before the two calls below, so both of them see 3.51.
    winapi::SetWindowsVersion(3, 51, VER_PLATFORM_WIN32_NT);
    InitPlatformUtilities();
    KUIDefaults defaults;
    System().GetUIMetrics(defaults);
    // These two are 1 in the test above. In the old look the dark shadow is plain black and the
    // light edge is the button face's colour, so the bevel has fewer shades.
    EXPECT_EQ(0, defaults.newShell);
    EXPECT_EQ(0, defaults.flag10);
    EXPECT_EQ(kBlackRGB, defaults.darkShadow);
    EXPECT_EQ(defaults.buttonFace, defaults.light);
}

TEST_F(WinSystem, RequirementsAreMetOnTheStandIn) {
    EXPECT_EQ(0, System().CheckRequirements(1));
    EXPECT_EQ(0, System().CheckRequirements(0));
}

TEST_F(WinSystem, FrameStateFollowsTheSystemCommands) {
    MakeFrame();
    const HWND frame = WinState().frameWindow;
    struct Case {
        int16_t state;
        int16_t answer;
        bool zoomed, iconic;
    };
    // 1 is the normal frame, 2 the maximised and 3 the minimised one. A row starts from the state
    // the row before it left, so the order counts: the repeated rows ask for the state already
    // reached, and the rows with 1 come back from each of the other two.
    const Case kCases[] = {{2, 2, true, false}, {2, 2, true, false}, {1, 1, false, false},
                           {3, 3, false, true}, {3, 3, false, true}, {1, 1, false, false}};
    for (const Case& c : kCases) {
        EXPECT_NO_FAILURE(System().SetFrameState(c.state));
        EXPECT_EQ(c.answer, System().GetFrameState()) << c.state;
        EXPECT_EQ(c.zoomed, IsZoomed(frame) != 0) << c.state;
        EXPECT_EQ(c.iconic, IsIconic(frame) != 0) << c.state;
    }
    for (int16_t state : {0, 4, -1}) EXPECT_FAILURE(System().SetFrameState(state), -1);
}

TEST_F(WinSystem, FrameBoundsOfAMaximisedFrameAreOnlyRemembered) {
    MakeFrame();
    const HWND frame = WinState().frameWindow;
    // Rect16 runs top, left, bottom, right, and the bounds are those of the whole window in screen
    // coordinates: 600 wide and 400 high at x 70, y 60. The application is told the smaller client
    // size instead.
    const Rect16 first{60, 70, 460, 670};
    System().SetFrameBounds(first, true);
    RECT placed = WindowRect(frame);
    EXPECT_EQ(70, placed.left);
    EXPECT_EQ(60, placed.top);
    EXPECT_EQ(670, placed.right);
    EXPECT_EQ(460, placed.bottom);
    RECT client{};
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, application->GetFrameClientWidth());
    EXPECT_EQ(client.bottom, application->GetFrameClientHeight());

    System().SetFrameState(2);
    const RECT maximised = WindowRect(frame);
    const Rect16 second{10, 20, 300, 400};
    // While maximised, the window keeps its place and the bounds are just stored. GetFrameBounds
    // then answers the stored rectangle and not the one the window has on the screen.
    System().SetFrameBounds(second, true);
    const RECT after = WindowRect(frame);
    EXPECT_EQ(0, std::memcmp(&maximised, &after, sizeof after));
    Rect16 bounds;
    System().GetFrameBounds(bounds);
    EXPECT_EQ(second, bounds);
}

TEST_F(WinSystem, ClientInsetsPlaceTheDocumentAreaInsideTheFrame) {
    MakeFrame();
    RECT client{};
    GetClientRect(WinState().frameWindow, &client);
    // The insets run top, left, bottom, right, so the width loses 5 + 10 = 15 and the height 30 +
    // 20 = 50. They count from the frame's client area, while GetWindowRect gives screen
    // coordinates, so the client origin is translated before the comparison.
    System().SetClientInsets({30, 5, 20, 10});
    RECT area{};
    GetWindowRect(WinState().mdiClient, &area);
    POINT origin{0, 0};
    ClientToScreen(WinState().frameWindow, &origin);
    EXPECT_EQ(origin.x + 5, area.left);
    EXPECT_EQ(origin.y + 30, area.top);
    EXPECT_EQ(client.right - 15, area.right - area.left);
    EXPECT_EQ(client.bottom - 50, area.bottom - area.top);
    EXPECT_TRUE(WinState().clientPlaced);
}

class WinSystemMdi : public WinSystem {
protected:
    WinSystemMdi() {
        MakeFrame();
        // Tiling and cascading are done by the MDICLIENT window class, so the plain child that
        // MakeFrame made has to give way to a real one.
        DestroyWindow(WinState().mdiClient);
        CLIENTCREATESTRUCT create{nullptr, 30000};
        WinState().mdiClient = CreateWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 580, 360,
                                               WinState().frameWindow, nullptr, WinState().instance, &create);
        WNDCLASS childClass{};
        childClass.lpfnWndProc = DefMDIChildProc;
        childClass.hInstance = WinState().instance;
        childClass.lpszClassName = "WinTestChild";
        RegisterClass(&childClass);
        for (const char* title : {"One", "Two"}) {
            MDICREATESTRUCT child{"WinTestChild", title, WinState().instance, 0, 0, 200, 150, WS_OVERLAPPEDWINDOW, 0};
            // WM_MDICREATE answers with the new window's handle, so children[0] is One and
            // children[1] is Two, whatever their stacking order becomes.
            children.push_back(reinterpret_cast<HWND>(
                SendMessage(WinState().mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&child))));
        }
    }
    std::vector<HWND> children;
};

TEST_F(WinSystemMdi, TileIsHorizontalWhileCtrlIsHeld) {
    struct Case {
        bool ctrl;
        bool stacked; // one above the other
    };
    // The case without Ctrl has to come first, as the key is not released again. PollAll takes the
    // queued key message, so that Ctrl counts as held when ArrangeWindows asks.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        if (c.ctrl) {
            KeyDown(VK_CONTROL);
            PollAll();
        }
        System().ArrangeWindows(62);
        const RECT a = WindowRect(children[0]), b = WindowRect(children[1]);
        EXPECT_EQ(c.stacked, a.left == b.left && a.top != b.top) << c.ctrl;
        EXPECT_EQ(!c.stacked, a.top == b.top && a.left != b.left) << c.ctrl;
    }
}

TEST_F(WinSystemMdi, CascadeStaggersTheDocumentWindows) {
    // 61 is the cascade command, as 62 above is the tile command. The windows follow a diagonal,
    // stepping as far down as to the right.
    System().ArrangeWindows(61);
    const RECT a = WindowRect(children[0]), b = WindowRect(children[1]);
    EXPECT_NE(a.left, b.left);
    EXPECT_NE(a.top, b.top);
    EXPECT_EQ(b.left - a.left, b.top - a.top);
    // Other commands leave the windows where they are.
    System().ArrangeWindows(63);
    const RECT c = WindowRect(children[0]);
    EXPECT_EQ(0, std::memcmp(&a, &c, sizeof c));
}

TEST_F(WinSystem, FrameBrushNeedsDirectDraw) {
    // Without a DirectDraw object the call fails with -30016 and stores no brush, so this check
    // stands before the object is put in place.
    EXPECT_FAILURE(System().MakeFrameBrush(), -30016);
    EXPECT_EQ(nullptr, WinState().frameBrush);

    WinState().directDraw = new DirectDrawProbe;
    // The colour is chosen when the brush is made, so the second round needs its own call: the
    // button face with look3D set, white without it.
    for (uint8_t look3D : {1, 0}) {
        GetUIDefaults().look3D = look3D;
        EXPECT_NO_FAILURE(System().MakeFrameBrush());
        LOGBRUSH brush{};
        ASSERT_EQ(static_cast<int>(sizeof brush), GetObject(WinState().frameBrush, sizeof brush, &brush));
        EXPECT_EQ(look3D ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255), brush.lbColor) << int(look3D);
    }
    GetUIDefaults() = KUIDefaults{};
    DeleteObject(WinState().frameBrush);
    delete WinState().directDraw;
}

TEST_F(WinSystem, QuitMessageIsDropped) {
    PostQuitMessage(0);
    // Null means no event. The peek, which removes nothing itself, then shows that the quit
    // message has left the queue and was not just passed over.
    EXPECT_EQ(nullptr, System().GetNextEvent(0));
    MSG left{};
    EXPECT_FALSE(PeekMessage(&left, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WinSystem, NativeDispatchOfAKeyMakesItsCharacter) {
    const HWND window = MakeFocusWindow();
    // The message is built by hand and does not go through the queue, so the character has to come
    // from DispatchNativeMessage, which must translate the key before it dispatches it. Without
    // Shift the K key gives a small k.
    MSG message{window, WM_KEYDOWN, 'K', 1, GetTickCount(), {}};
    std::unique_ptr<KWinEvent> event(new KWinEvent(message, true));
    System().DispatchNativeMessage(*event);
    MSG typed{};
    ASSERT_TRUE(PeekMessage(&typed, window, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(WPARAM{'k'}, typed.wParam);
}

class MenuHook : public WinSystem {
protected:
    // Calls the hook function directly, with the message's address as the LPARAM, the way Windows
    // hands a message to a filter hook. No menu or dialog loop has to run for it.
    static LRESULT Hook(int code, const MSG& message) {
        return MenuFilterHook(code, 0, reinterpret_cast<LPARAM>(&message));
    }
};

TEST_F(MenuHook, CtrlWithAnArrowIsSwallowedInMenuMode) {
    const HWND window = MakeFocusWindow();
    // The key messages below say nothing about Ctrl, so the hook has to learn it from the key
    // state, which needs the key pressed and polled beforehand.
    KeyDown(VK_CONTROL);
    PollAll();
    struct Case {
        int code;
        UINT message;
        WPARAM key;
        LRESULT answer;
    };
    // 1 tells the loop to drop the message and 0 to go on with it. The rows with 0 differ from the
    // first in one point each: the arrow, the key going up, or a dialog's loop in place of a
    // menu's.
    const Case kCases[] = {{MSGF_MENU, WM_KEYDOWN, VK_LEFT, 1},      {MSGF_MENU, WM_KEYDOWN, VK_RIGHT, 1},
                           {MSGF_MENU, WM_KEYDOWN, VK_UP, 0},        {MSGF_MENU, WM_KEYUP, VK_LEFT, 0},
                           {MSGF_DIALOGBOX, WM_KEYDOWN, VK_LEFT, 0}};
    for (const Case& c : kCases) {
        MSG message{window, c.message, c.key, 0, GetTickCount(), {}};
        EXPECT_EQ(c.answer, Hook(c.code, message)) << c.code << " " << c.message << " " << c.key;
    }
}

TEST_F(MenuHook, AnArrowEndsATrackedMenuBarsPopup) {
    const HWND window = MakeFocusWindow();
    TPopupMenuState& popup = PopupMenuState();
    // With an owner set, the popup counts as one of a menu bar and the arrow needs no Ctrl. The
    // hook swallows it, records it in endingArrowKey and posts Escape down and then up to the
    // window, which closes the popup.
    popup.barOwner = window;
    MSG message{window, WM_KEYDOWN, VK_RIGHT, 0, GetTickCount(), {}};
    EXPECT_EQ(1, Hook(MSGF_MENU, message));
    EXPECT_EQ(UINT{VK_RIGHT}, popup.endingArrowKey);
    MSG posted{};
    ASSERT_TRUE(PeekMessage(&posted, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT{WM_KEYDOWN}, posted.message);
    EXPECT_EQ(WPARAM{VK_ESCAPE}, posted.wParam);
    EXPECT_EQ(0, posted.lParam);
    ASSERT_TRUE(PeekMessage(&posted, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT{WM_KEYUP}, posted.message);
    EXPECT_EQ(WPARAM{VK_ESCAPE}, posted.wParam);
    EXPECT_EQ(0x8000, posted.lParam);
    // Up and down go on to the menu.
    MSG down{window, WM_KEYDOWN, VK_DOWN, 0, GetTickCount(), {}};
    EXPECT_EQ(0, Hook(MSGF_MENU, down));
    // The popup state is shared: a barOwner left set would make the hook end popups on arrows in
    // later tests too.
    popup = TPopupMenuState{};
}

TEST_F(MenuHook, AButtonUpThatAModalLoopTakesEndsThePress) {
    // A press in a window, as the event translation leaves it: the button down, the frame
    // capturing. An alert raised under the press (or a menu) takes the release.
    MakeFrame();
    const HWND window = MakeFocusWindow();
    struct Case {
        int code;
        UINT message;
    };
    for (const Case c : {Case{MSGF_DIALOGBOX, WM_LBUTTONUP}, Case{MSGF_MENU, WM_LBUTTONUP},
                         Case{MSGF_DIALOGBOX, WM_RBUTTONUP}}) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.message));
        (c.message == WM_LBUTTONUP ? WinEventState().leftButtonDown : WinEventState().rightButtonDown) = true;
        SetCapture(WinState().frameWindow);
        SetFrameCaptureFlag();
        ASSERT_TRUE(IsMouseStillDown());
        MSG key{window, WM_KEYDOWN, 'A', 0, GetTickCount(), {}};
        EXPECT_EQ(0, Hook(c.code, key));
        EXPECT_TRUE(IsMouseStillDown()) << "other messages leave the press alone";
        MSG release{window, c.message, 0, MAKELPARAM(5, 5), GetTickCount(), {}};
        // The release clears the button's flag, the frame's capture flag and the mouse capture
        // together. The hook still answers 0, as a swallowed release would not reach the alert or
        // menu whose loop took it.
        EXPECT_EQ(0, Hook(c.code, release)) << "the loop goes on with its message";
        EXPECT_FALSE(IsMouseStillDown());
        EXPECT_FALSE(WinEventState().leftButtonDown || WinEventState().rightButtonDown);
        EXPECT_FALSE(WinEventState().frameCapture);
        EXPECT_EQ(nullptr, GetCapture());
    }
    // A control of the loop's dialog that captured the mouse for its own press keeps the capture
    // it needs to take the release as its click; the frame's stale capture flag goes.
    WinEventState().leftButtonDown = true;
    SetFrameCaptureFlag();
    // The frame's flag is set while another window holds the capture, so the hook can't go by the
    // flag alone: it may release the capture only when the frame is the window that has it.
    SetCapture(window);
    MSG release{window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5), GetTickCount(), {}};
    EXPECT_EQ(0, Hook(MSGF_DIALOGBOX, release));
    EXPECT_FALSE(IsMouseStillDown());
    EXPECT_FALSE(WinEventState().frameCapture);
    EXPECT_EQ(window, GetCapture());
    ReleaseCapture();
}

} // namespace

}  // namespace KWinSystemTestFile
