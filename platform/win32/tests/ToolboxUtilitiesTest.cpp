// The toolbox utilities: the tick clock, the modifier keys, help, dialog units, the mouse-up
// wait, the component event flag, native fonts, the 3D dialog frame and CTL3D.
#include "platform/win32/ToolboxUtilities.h"

#include "platform/win32/KWinPort.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileSpec.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace ToolboxUtilitiesTestFile {

namespace {

using namespace winapi::testing;

// Exercises the small helpers between the framework and Windows with simulated input, a virtual
// clock and a settable Windows version. Most of them read shared state, such as WinState,
// WinEventState, the key state and the message queue, so a test sets that up first and often puts
// it back at the end. InitPlatformUtilities picks fonts and shell look by the version, so a change
// of version needs a new call. The Help fixture adds a program folder and a resource naming the
// help file, and the drawing test reads its result from the screen's pixels.
TEST(TickCount, IsTheMillisecondCountShiftedRightByFourAndWrapsWithIt) {
    struct Case {
        uint64_t start, later;
        uint32_t ticksBefore, ticksAfter;
    };
    // A tick is 16 ms, so 100000 gives 6250. The count never passes 0x0FFFFFFF: one step after
    // 0xFFFFFFFF the low 32 bits are 0, and at 0x100000010 they are 0x10, which is tick 1.
    const Case kCases[] = {
        {100000, 100960, 6250, 6310},            // 60 ticks are 960 ms
        {0xFFFFFFF0ull, 0x100000000ull, 0x0FFFFFFF, 0}, // the millisecond count wraps to 0
        {0xFFFFFFFFull, 0x100000010ull, 0x0FFFFFFF, 1},
    };
    for (const Case& c : kCases) {
        VirtualClockScope clock(c.start);
        EXPECT_EQ(c.ticksBefore, TickCount()) << c.start;
        winapi::AdvanceClockTo(c.later);
        EXPECT_EQ(c.ticksAfter, TickCount()) << c.start;
        // The cut to 32 bits comes before the shift; the other way round 0x100000000 would give
        // 0x10000000 and not 0.
        EXPECT_EQ(uint32_t(c.later) >> 4, TickCount());
    }
    // 20 ticks are 320 ms.
    EXPECT_EQ(20, GetDoubleClickTicks());
}

class Toolbox : public wintest::WinScene {};

TEST_F(Toolbox, ShiftWithCapsLockGives24) {
    MakeFocusWindow();
    // Pressing and releasing Caps Lock leaves it switched on, while Shift counts only as long as
    // it is held.
    KeyDown(VK_CAPITAL);
    KeyUp(VK_CAPITAL);
    KeyDown(VK_SHIFT);
    RunUntilIdle();
    EXPECT_EQ(24u, GetModifierKeys());
    KeyDown(VK_CONTROL);
    KeyDown(VK_MENU);
    RunUntilIdle();
    // Control and Alt add 5 to the 24: 16 + 8 + 4 + 1.
    EXPECT_EQ(29u, GetModifierKeys()); // bit 1 is never set
    KeyUp(VK_MENU);
    KeyUp(VK_CONTROL);
    KeyUp(VK_SHIFT);
    // A second press switches Caps Lock off again; without it the last check would still see its
    // bit.
    KeyDown(VK_CAPITAL);
    KeyUp(VK_CAPITAL);
    RunUntilIdle();
    EXPECT_EQ(0u, GetModifierKeys());
}

TEST_F(Toolbox, EscapeKeyDownAnswersAPressOnceUntilTheNextOne) {
    MakeFocusWindow();
    // Asking once discards an earlier press, since the system remembers a press until the next
    // query.
    GetAsyncKeyState(VK_ESCAPE);
    EXPECT_FALSE(EscapeKeyDown());
    KeyDown(VK_ESCAPE);
    KeyUp(VK_ESCAPE);
    RunUntilIdle();
    // The key is already up again here, so the answer comes from the remembered press, and this
    // query uses it up.
    EXPECT_TRUE(EscapeKeyDown());
    EXPECT_FALSE(EscapeKeyDown());
}

TEST_F(Toolbox, DialogUnitScalingChangesNothingWithTheStandardBaseUnits) {
    // The low word is the width 8 and the high word the height 16. The two scalings leave values
    // alone only at these units, so other units stop the test here.
    ASSERT_EQ(LONG(8 | 16 << 16), GetDialogBaseUnits());
    int32_t h = 123, v = -45;
    ScaleToDialogFont(h, v);
    EXPECT_EQ(123, h);
    EXPECT_EQ(-45, v);
    ScaleFromDialogFont(h, v);
    EXPECT_EQ(123, h);
    EXPECT_EQ(-45, v);
}

TEST(GetHelpRequest, MapsTheFourHelpCommands) {
    struct Case {
        int32_t command, context;
        bool known;
        UINT helpCommand;
        uintptr_t data;
        bool noFile;
    };
    // 149 and 154 lie just outside the range and leave the request's command at 0. For 153 the
    // context decides: 1001 asks for that topic, -1 for the contents.
    const Case kCases[] = {
        {150, 0, true, HELP_FINDER, 0, false},        {151, 7, true, HELP_PARTIALKEY, 0, false},
        {152, 0, true, HELP_HELPONHELP, 0, true},     {153, 1001, true, HELP_CONTEXT, 1001, false},
        {153, -1, true, HELP_FINDER, 0, false},       {149, 0, false, 0, 0, false},
        {154, 0, false, 0, 0, false},
    };
    for (const Case& c : kCases) {
        HelpRequest request;
        EXPECT_EQ(c.known, GetHelpRequest(c.command, c.context, request)) << c.command;
        EXPECT_EQ(c.helpCommand, request.command) << c.command;
        EXPECT_EQ(c.noFile, request.noFile) << c.command;
        // The data is compared for a topic only. For the partial key it is a pointer to text, so
        // the table's 0 is not its expected value.
        if (c.helpCommand == HELP_CONTEXT) {
            EXPECT_EQ(c.data, request.data) << c.command;
        }
        if (c.helpCommand == HELP_PARTIALKEY) {
            EXPECT_STREQ("", reinterpret_cast<const char*>(request.data));
        }
    }
}

/// The help scene: 'STR#' 1010 in the resource chain and the program file in a folder of the
/// test's own.
class Help : public ::testing::Test {
protected:
    // The members, and with them the resource chain and the folder, exist before this body runs.
    // The application is made only after the reset, which is why it is held by pointer.
    Help() {
        wintest::ResetPlatform();
        application = std::make_unique<KApplication>();
        WinState().programFileSpec = NewFileSpec();
        WinState().programFileSpec->SetPath(folder.File("tessera").c_str(), false);
        // Opening a help file then starts a program that ends at once with success.
        winapi::SetShellOpener("/bin/true");
    }
    ~Help() override {
        // Waits for started programs while the help file's folder still exists; the members go
        // only after this body.
        winapi::WaitForShellOpeners();
        winapi::SetShellOpener(nullptr);
        // The file specification belongs to the fixture. The pointer is cleared as well, so that
        // no later test finds a deleted object.
        delete WinState().programFileSpec;
        WinState().programFileSpec = nullptr;
        application.reset();
        wintest::ResetPlatform();
    }

    VirtualClockScope clock{100000};
    TempFolder folder;
    TResourceChain chain{{{'STR#', 1010, resource_test::StringList({"test.hlp"})}}};
    KWinPlatform platform;
    std::unique_ptr<KApplication> application;
};

TEST_F(Help, ContentsOfAMissingHelpFileRaiseMinusOne) {
    // No help file has been written to the folder, so the contents fail in both forms.
    EXPECT_FAILURE(ShowHelp(153, -1), -1);
    EXPECT_FAILURE(ShowHelp(150, 0), -1);
}

TEST_F(Help, TheHelpFileInTheProgramFolderIsShown) {
    // An empty file is enough, as the opener never reads it.
    std::FILE* help = std::fopen(folder.File("test.hlp").c_str(), "w");
    ASSERT_NE(nullptr, help);
    std::fclose(help);
    EXPECT_NO_FAILURE(ShowHelp(153, -1));
    EXPECT_NO_FAILURE(ShowHelp(153, 1001));
    EXPECT_EQ(0, ShowWinHelp(151, 0));
}

TEST_F(Help, OtherCommandsShowNothingAndAnswerTheirDistanceFrom150) {
    EXPECT_EQ(5, ShowWinHelp(155, 0));
    EXPECT_EQ(-150, ShowWinHelp(0, 0));
}

TEST_F(Toolbox, ComponentEventGuardsNestAndRestore) {
    EXPECT_FALSE(platform.IsInComponentEvent());
    {
        ComponentEventGuard outer;
        EXPECT_TRUE(platform.IsInComponentEvent());
        EXPECT_TRUE(application->InModalState());
        {
            // The inner guard turns the flag off for its scope and then brings back the outer
            // guard's true, so guards restore the earlier value and do not simply clear it.
            ComponentEventGuard inner(false); // a call back into the program
            EXPECT_FALSE(platform.IsInComponentEvent());
        }
        EXPECT_TRUE(platform.IsInComponentEvent());
    }
    EXPECT_FALSE(platform.IsInComponentEvent());
}

TEST_F(Toolbox, StillDownEndsAtAWaitingButtonUpWhichIsPostedAgain) {
    HWND frame = MakeFocusWindow();
    WinState().frameWindow = frame;
    RunUntilIdle();
    EXPECT_FALSE(StillDown()); // no button down
    // Set directly, as no real press is simulated; the last line of the test clears it again.
    WinEventState().leftButtonDown = true;
    EXPECT_TRUE(StillDown());
    PostMessage(frame, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PostMessage(frame, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessage(frame, WM_KEYDOWN, 'A', 0);
    // The search takes messages up to and including the button-up: the mouse move is dropped, the
    // key stays in the queue, and the button-up is posted again behind it.
    EXPECT_FALSE(StillDown());
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, frame, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_KEYDOWN, message.message); // what followed the button-up waits still
    ASSERT_TRUE(PeekMessage(&message, frame, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_LBUTTONUP, message.message); // posted again, after it
    EXPECT_FALSE(PeekMessage(&message, frame, 0, 0, PM_REMOVE));
    WinEventState().leftButtonDown = false;
}

TEST_F(Toolbox, NativeFontsForTheApplicationAndSystemFontsAreShared) {
    InitPlatformUtilities();
    InitGraphicsResources();
    struct Case {
        const char* name;
        int16_t size;
        uint8_t style;
        bool made;
        HFONT shared;
    };
    // Only certain combinations share a font: "A" at 9 does, but "A" at 12 is made anew, and the
    // empty name shares at 12. A true result means that the caller owns the font.
    const Case kCases[] = {{"A", 9, 0, false, GetUIFont()},         {"A", 9, 1, false, GetUIFontEmphasised()},
                           {"A", 9, 2, false, GetUIFontItalic()},   {"", 12, 0, false, GetUIFontSmall()},
                           {"A", 12, 0, true, nullptr},             {"Arial", 10, 3, true, nullptr}};
    for (const Case& c : kCases) {
        KFontSpec spec;
        spec.Set(c.name, c.size, c.style);
        HFONT font = nullptr;
        EXPECT_EQ(c.made, MakeNativeFont(spec, font)) << c.name << " " << c.size;
        ASSERT_NE(nullptr, font);
        if (!c.made) {
            EXPECT_EQ(c.shared, font) << c.name << " " << int(c.style);
            // Skips the deletion below, because a shared font is still used by others.
            continue;
        }
        LOGFONT logical{};
        ASSERT_NE(0, GetObject(font, sizeof logical, &logical));
        // A negative height asks for the character height without internal leading, so size 12
        // becomes -12. Style 3 is 1 + 2, bold and italic together.
        EXPECT_EQ(-c.size, logical.lfHeight) << c.name;
        EXPECT_EQ((c.style & 1) ? FW_BOLD : FW_NORMAL, logical.lfWeight) << c.name;
        EXPECT_EQ((c.style & 2) ? 1 : 0, logical.lfItalic) << c.name;
        EXPECT_NE(0, logical.lfFaceName[0]) << c.name; // "A" takes the default GUI font's face
        DeleteObject(font);
    }
    KFontSpec spec;
    spec.Set("Arial", 10, 0);
    EXPECT_GT(spec.GetLineHeight(), 9);
    FreeGraphicsResources();
    FreePlatformUtilities();
}

TEST_F(Toolbox, TheOldDialogFrameHasItsFaceHighlightShadowAndBlackEdges) {
    HWND window = MakeFocusWindow();
    RunUntilIdle();
    DrawDialogFrame3D(window, true, 1);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const uint32_t* pixels = winapi::ScreenPixels();
    // The pixels lie row by row across the whole screen, so the window's corner is added to each
    // coordinate. The mask drops the top byte, which is no part of the colour.
    auto at = [&](int x, int y) { return pixels[(bounds.top + y) * winapi::ScreenWidth() + bounds.left + x] & 0xFFFFFF; };
    auto color = [](int index) {
        const COLORREF c = GetSysColor(index);
        // A COLORREF keeps red in its lowest byte, the screen in its third. RGB(0x10, 0x20, 0x30)
        // is 0x302010 as a COLORREF and 0x102030 as a pixel.
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    };
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    EXPECT_EQ(color(COLOR_BTNSHADOW), at(0, 0));
    EXPECT_EQ(color(COLOR_BTNSHADOW), at(0, h / 2));
    EXPECT_EQ(color(COLOR_BTNHIGHLIGHT), at(1, h / 2));
    EXPECT_EQ(color(COLOR_BTNHIGHLIGHT), at(w / 2, 1));
    EXPECT_EQ(color(COLOR_BTNFACE), at(3, h / 2));
    EXPECT_EQ(color(COLOR_BTNSHADOW), at(w - 2, h / 2));
    // The outermost pixel on the right and at the bottom is black, with the shadow just inside it;
    // on the left the shadow is outermost and the highlight follows.
    EXPECT_EQ(0u, at(w - 1, h / 2));
    EXPECT_EQ(0u, at(w / 2, h - 1));
    // The caption's sunken edge: shadow at its top, highlight at its bottom.
    const int fy = GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(color(COLOR_BTNSHADOW), at(w / 2, fy));
    EXPECT_EQ(color(COLOR_BTNHIGHLIGHT), at(w / 2, fy + GetSystemMetrics(SM_CYCAPTION) - 1));
}

TEST_F(Toolbox, BelowWindows4TheOldLookTriesCTL3DAndGoesOnWithoutIt) {
    winapi::SetWindowsVersion(3, 95, VER_PLATFORM_WIN32_NT);
    InitPlatformUtilities();
    EXPECT_FALSE(IsNewShell());
    EXPECT_EQ(GetStockObject(ANSI_VAR_FONT), GetDefaultGUIFont());
    LoadCTL3D();
    EXPECT_FALSE(IsCTL3DLoaded()); // the stand-in has no "CTL3D32.DLL"
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount("CTL3D32.DLL"));
    // Without an argument the answer follows the look3D default even though the library is not
    // loaded; with true it is false here.
    EXPECT_EQ(GetUIDefaults().look3D, IsCTL3DActive());
    EXPECT_FALSE(IsCTL3DActive(true));
    EXPECT_EQ(0, CTL3DControlColor(WM_CTLCOLORDLG, 0, 0));
    FreePlatformUtilities();
    winapi::ResetWindowsVersion();
    // The new shell is recognised only after this second start; resetting the version alone would
    // not change the fonts or the look.
    InitPlatformUtilities();
    EXPECT_TRUE(IsNewShell());
    EXPECT_FALSE(IsCTL3DActive());
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), GetDefaultGUIFont());
    FreePlatformUtilities();
}

TEST_F(Toolbox, TheDocumentAreaIsTheMdiClientOrTheFrameBelowItsMenuBar) {
    HWND frame = MakeFocusWindow();
    WinState().frameWindow = frame;
    RECT client{};
    GetClientRect(frame, &client);
    Rect16 area;
    GetDocumentAreaRect(area);
    // Rect16 is given as top, left, bottom, right, so the menu bar's height moves the top edge.
    const Rect16 belowMenuBar{int16_t(GetSystemMetrics(SM_CYMENU)), 0, int16_t(client.bottom), int16_t(client.right)};
    EXPECT_EQ(belowMenuBar, area);
    HWND mdiClient = CreateWindowEx(0, "WinTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 80, frame, nullptr,
                                    WinState().instance, nullptr);
    WinState().mdiClient = mdiClient;
    GetDocumentAreaRect(area);
    // The child is 120 wide and 80 high, hence bottom 80 and right 120. Once an MDI client is set,
    // it takes the place of the frame and no menu bar is taken off.
    const Rect16 mdiArea{0, 0, 80, 120};
    EXPECT_EQ(mdiArea, area);
}

TEST_F(Toolbox, GetFileNamePartKeepsTheLastComponent) {
    // The name is what follows the last slash, so a path that ends in one gives an empty name and
    // not "b".
    const std::pair<const char*, const char*> kCases[] = {
        {"/data/scenes/robot.vtl", "robot.vtl"}, {"/readme", "readme"}, {"/a/b/", ""}};
    for (auto [path, name] : kCases) {
        TString255 text;
        text.SetText(path);
        GetFileNamePart(text);
        EXPECT_STREQ(name, text.GetText()) << path;
    }
}

} // namespace

}  // namespace ToolboxUtilitiesTestFile
