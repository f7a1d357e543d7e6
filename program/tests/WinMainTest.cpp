// The program's start-up through `WinMain` on the headless virtual screen: the frame class and
// window with the MDI client, the timers, the exception filter, the DirectDraw probe, the
// application's start-up and main loop, and the platform layer's shut-down.
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/DirectDraw.h"
#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace WinMainTestFile {

namespace {

using namespace winapi::testing;

// What the running program looked like, taken from inside its main loop.
struct Observed {
    int firings = 0;
    bool frameClassRegistered = false;
    WNDPROC frameProcedure = nullptr;
    UINT frameClassStyle = 0;
    HWND frame = nullptr, client = nullptr;
    std::string clientClass, frameTitle;
    LONG clientId = 0, clientExStyle = 0, firstDocumentId = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER storedFilter = nullptr;
    bool probed = false, has3DDriver = true, hasDefaultDriver = false;
    unsigned liveDirectDrawObjects = 0;
    bool hooked = false;
    bool maximised = false, visible = false;
    uint32_t captionPixel = 0, clientPixel = 0;
    std::vector<std::pair<WPARAM, DWORD>> timers; // id, message time
    bool quitPosted = false;
    std::vector<std::string> barTitles; // the frame's menu bar
};

Observed gSeen;

// A document window of the MDI client, to see the id the client gives its first child.
LONG FirstDocumentId(HWND client) {
    WNDCLASS childClass{};
    childClass.lpfnWndProc = DefMDIChildProc;
    childClass.hInstance = WinState().instance;
    childClass.lpszClassName = "StartUpChild";
    RegisterClass(&childClass);
    MDICREATESTRUCT create{"StartUpChild", "Child", WinState().instance, 0, 0, 100, 100, 0, 0};
    auto child = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    const LONG id = static_cast<LONG>(GetWindowLongPtr(child, GWLP_ID));
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    UnregisterClass("StartUpChild", WinState().instance);
    return id;
}

// Runs from the frame's timer of the program's timer tasks while the main loop runs: first it
// maximises the frame (as the preferences will), then it looks at everything and closes the
// frame, which ends the main loop.
bool LookAtTheRunningProgram(KTimerTask*, void*) {
    Observed& seen = gSeen;
    TWinPlatformState& state = WinState();
    if (seen.firings++ == 0) {
        GetApplication()->SetFrameState(2);
        return true;
    }
    WNDCLASS frameClass{};
    seen.frameClassRegistered = GetClassInfo(state.instance, "MDIFrame", &frameClass) != 0;
    seen.frameProcedure = frameClass.lpfnWndProc;
    seen.frameClassStyle = frameClass.style;
    seen.frame = state.frameWindow;
    // The frame's MDI client among its children: docked tool windows are children of the frame too.
    char text[64] = {};
    seen.client = nullptr;
    for (HWND child = GetWindow(state.frameWindow, GW_CHILD); child && !seen.client;
         child = GetWindow(child, GW_HWNDNEXT)) {
        GetClassName(child, text, sizeof text);
        if (std::string(text) == "MDICLIENT") seen.client = child;
    }
    text[0] = 0;
    GetClassName(seen.client, text, sizeof text);
    seen.clientClass = text;
    GetWindowText(state.frameWindow, text, sizeof text);
    seen.frameTitle = text;
    seen.clientId = static_cast<LONG>(GetWindowLongPtr(seen.client, GWLP_ID));
    seen.clientExStyle = GetWindowLong(seen.client, GWL_EXSTYLE);
    seen.storedFilter = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(seen.storedFilter);
    seen.probed = state.directDraw != nullptr;
    seen.has3DDriver = state.directDraw && state.directDraw->driver3D;
    seen.hasDefaultDriver = state.directDraw && state.directDraw->defaultDriver;
    seen.liveDirectDrawObjects = winapi::LiveDirectDrawObjects();
    seen.hooked = state.messageFilterHook != nullptr;
    seen.maximised = IsZoomed(state.frameWindow);
    seen.visible = IsWindowVisible(state.frameWindow);

    if (HMENU bar = GetMenu(state.frameWindow))
        for (int position = 0; position < GetMenuItemCount(bar); ++position) {
            GetMenuString(bar, UINT(position), text, sizeof text, MF_BYPOSITION);
            seen.barTitles.emplace_back(text);
        }

    // The screen as it is now, kept for a look and checked at two points: the caption at the
    // top and the frame's client area below the document area's edge.
    const Image screen = CaptureScreen();
    WritePng("StartUpFrame.png", screen);
    seen.captionPixel = screen.At(screen.width / 2, GetSystemMetrics(SM_CYCAPTION) / 2);
    // Off the production frame, whose checks share the workspace's grey.
    seen.clientPixel = screen.At(screen.width * 3 / 4, screen.height * 3 / 4);

    seen.firstDocumentId = FirstDocumentId(seen.client);
    PostMessage(state.frameWindow, WM_CLOSE, 0, 0);
    return false;
}

uint32_t ScreenColor(int index) {
    const COLORREF c = GetSysColor(index);
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

class StartUp : public ::testing::Test {
protected:
    // The preferences written at quit go to a settings folder of the test's, not the user's.
    StartUp() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) fOldConfig = old;
        setenv("XDG_CONFIG_HOME", (std::filesystem::path(::testing::TempDir()) / "WinMainTest-config").c_str(), 1);
        wintest::ResetPlatform();
    }
    ~StartUp() override {
        wintest::ResetPlatform();
        if (fOldConfig)
            setenv("XDG_CONFIG_HOME", fOldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    VirtualClockScope clock{100000};
    std::optional<std::string> fOldConfig;
};

TEST_F(StartUp, HeadlessStartUpRunsTheFrameAndShutsTheLayerDown) {
    gSeen = Observed{};
    new KTimerTask(3, LookAtTheRunningProgram, nullptr);
    EXPECT_EQ(0, WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT));

    // The main loop ran until the frame was closed.
    EXPECT_EQ(2, gSeen.firings);
    EXPECT_EQ(nullptr, GetApplication());

    // "MDIFrame" and the frame with its MDI client.
    EXPECT_TRUE(gSeen.frameClassRegistered);
    EXPECT_EQ(&FrameWndProc, gSeen.frameProcedure);
    EXPECT_EQ(UINT{CS_DBLCLKS}, gSeen.frameClassStyle);
    EXPECT_EQ("MDICLIENT", gSeen.clientClass);
    EXPECT_EQ("Tessera", gSeen.frameTitle);
    EXPECT_EQ(1, gSeen.clientId);
    // The program's start-up opened its first document windows already (the thread monitor and
    // the new scene's windows; the browser floats, outside the MDI client).
    EXPECT_EQ(30003, gSeen.firstDocumentId);
    EXPECT_TRUE(gSeen.clientExStyle & WS_EX_CLIENTEDGE);

    // The exception filter is stored, DirectDraw probed (no 3D driver on the stand-in), the menu
    // hook installed.
    EXPECT_EQ(&ProgramExceptionFilter, gSeen.storedFilter);
    EXPECT_TRUE(gSeen.probed);
    EXPECT_FALSE(gSeen.has3DDriver);
    EXPECT_TRUE(gSeen.hasDefaultDriver);
    EXPECT_EQ(1u, gSeen.liveDirectDrawObjects);
    EXPECT_TRUE(gSeen.hooked);

    // The frame's menu bar: the program's menus, Help last.
    const std::vector<std::string> titles{"File", "Edit", "Insert", "Operators", "Render", "Window", "Help"};
    EXPECT_EQ(titles, gSeen.barTitles);

    // The frame shown maximised, its caption active.
    EXPECT_TRUE(gSeen.visible);
    EXPECT_TRUE(gSeen.maximised);
    EXPECT_EQ(ScreenColor(COLOR_ACTIVECAPTION), gSeen.captionPixel);
    // The frame's client area is painted: the new scene's 3D window covers the workspace.
    EXPECT_NE(ScreenColor(COLOR_APPWORKSPACE), gSeen.clientPixel);
    EXPECT_NE(0u, gSeen.clientPixel);

    // Shut down: DirectDraw released and unloaded, the hook and the brushes gone, the quit
    // message posted.
    EXPECT_EQ(0u, winapi::LiveDirectDrawObjects());
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("DDRAW.DLL"));
    EXPECT_EQ(nullptr, WinState().directDraw);
    EXPECT_EQ(nullptr, WinState().messageFilterHook);
    EXPECT_EQ(nullptr, WinState().frameBrush);
    MSG quit{};
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(StartUp, Win32sOlderThan130OnlyShowsItsWarning) {
    winapi::SetWindowsVersion(1, 25, VER_PLATFORM_WIN32s);
    std::vector<std::string> texts;
    {
        wintest::DialogTextRecorder recorder;
        KeyDown(VK_RETURN); // closes the warning
        EXPECT_EQ(0, WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>("scene.vtr"), SW_SHOWDEFAULT));
        texts = recorder.GetTexts();
    }
    char warning[256] = {};
    LoadString(winapi::ProgramInstance(), 3, warning, sizeof warning);
    EXPECT_NE(std::find(texts.begin(), texts.end(), warning), texts.end());
    // Nothing else happened: no frame, no application.
    EXPECT_EQ(nullptr, WinState().frameWindow);
    EXPECT_EQ(nullptr, GetApplication());
}

class PlatformStartUp : public wintest::WinScene {};

TEST_F(PlatformStartUp, FrameTimersTickEvery400And40Milliseconds) {
    System().Init();
    const HWND frame = WinState().frameWindow;
    ASSERT_NE(nullptr, frame);
    std::vector<DWORD> times[3];
    for (int i = 0; i < 30; ++i) {
        MSG message{};
        ASSERT_GT(GetMessage(&message, frame, WM_TIMER, WM_TIMER), 0);
        ASSERT_TRUE(message.wParam == 1 || message.wParam == 2) << message.wParam;
        times[message.wParam].push_back(message.time);
    }
    const DWORD kIntervals[] = {0, 400, 40};
    for (WPARAM id : {1, 2}) {
        ASSERT_GE(times[id].size(), 2u) << id;
        for (size_t i = 1; i < times[id].size(); ++i) EXPECT_EQ(kIntervals[id], times[id][i] - times[id][i - 1]) << id;
    }
    System().Shutdown();
}

TEST_F(PlatformStartUp, ShutdownReleasesWhatStartUpMade) {
    System().Init();
    ASSERT_NE(nullptr, WinState().frameBrush);
    ASSERT_EQ(1u, winapi::BuiltinModuleUseCount("DDRAW.DLL"));
    System().Shutdown();
    EXPECT_EQ(0u, winapi::LiveDirectDrawObjects());
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("DDRAW.DLL"));
    EXPECT_EQ(nullptr, WinState().directDraw);
    EXPECT_EQ(nullptr, WinState().messageFilterHook);
    EXPECT_EQ(nullptr, WinState().frameBrush);
    EXPECT_FALSE(WinEventState().frameCapture);
    MSG quit{};
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The probe runs again at the next start-up.
    EXPECT_FALSE(WinState().directDrawProbed);
}

} // namespace

} // namespace WinMainTestFile
