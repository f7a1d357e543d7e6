// The program's control classes, the colour swatch class, the pool of reusable clipper windows
// and the redraw and viewport guards.
#include "platform/win32/NativeControls.h"

#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace NativeControlsTestFile {

namespace {

namespace harness = winapi::testing;

using Swatch = std::array<uint32_t, 5>;

void Key(uint8_t virtualKey) {
    harness::KeyDown(virtualKey);
    harness::KeyUp(virtualKey);
}

/// The commands the swatch's parent got: (wParam, lParam).
std::vector<std::pair<WPARAM, LPARAM>>& ParentCommands() {
    // A window procedure has no access to the fixture, so it records into a static list. The list
    // outlives a single test, which is why the fixture's constructor empties it.
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    return commands;
}

LRESULT ParentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) ParentCommands().emplace_back(wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a visible parent window that records WM_COMMAND, owned by the frame window.
// Control classes are not registered here: a test that creates such a control registers them
// first.
class NativeControls : public wintest::WinScene {
protected:
    NativeControls() {
        InitPlatformUtilities();
        WinState().frameWindow = MakeFocusWindow();
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = ParentWndProc;
        parentClass.hInstance = WinState().instance;
        parentClass.lpszClassName = "SwatchParent";
        RegisterClass(&parentClass);
        fParent = CreateWindowEx(0, "SwatchParent", "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                                 WinState().frameWindow, nullptr, WinState().instance, nullptr);
        ParentCommands().clear();
    }
    ~NativeControls() override {
        // Some tests have already made this call in their body, so it must bear being repeated. It
        // comes before the hosting reset because it also destroys the pooled clipper windows.
        UnregisterControlClasses();
        ResetNativeControlHosting();
        FreePlatformUtilities();
    }

    HWND NewSwatch() {
        // The swatch is 40 by 30, so (20, 15) is its centre and (39, 29) its last pixel. The tests
        // sample and click at these points.
        return CreateWindowEx(0, "colorbutton", "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, fParent, nullptr,
                              WinState().instance, nullptr);
    }
    static Swatch Read(HWND swatch) {
        Swatch values{};
        // The swatch writes its five values through the pointer in lParam, so the buffer must hold
        // five 32-bit numbers.
        SendMessage(swatch, kGetSwatchMessage, 0, reinterpret_cast<LPARAM>(values.data()));
        return values;
    }
    static uint32_t ScreenAt(HWND window, int x, int y) {
        POINT point{x, y};
        ClientToScreen(window, &point);
        // The right and bottom edges are exclusive, so this captures a single pixel.
        return harness::CaptureScreen({point.x, point.y, point.x + 1, point.y + 1}).At(0, 0);
    }

    HWND fParent = nullptr;
};

TEST_F(NativeControls, TheProgramsClassesCopyTheSystemClassesWithRoomForTheControl) {
    ASSERT_TRUE(RegisterControlClasses());
    ASSERT_TRUE(RegisterColorButtonClass());
    struct Case {
        const char* name;
        const char* system;
        int extra; // bytes beyond the system class's
        bool ownContext;
    };
    // The extra room holds a pointer, so its size follows the build's pointer width.
    const int pointer = int(sizeof(void*));
    const Case kCases[] = {
        {"VTSCROLLBAR", "SCROLLBAR", pointer, false}, {"VTBUTTON", "BUTTON", 0, true},
        {"COMBOBOX", "COMBOBOX", pointer, false},     {"VTEDIT", "EDIT", pointer, true},
        {"VTSTATIC", "STATIC", pointer, false},       {"colorbutton", "Button", 20, false}};
    for (const Case& c : kCases) {
        WNDCLASS program{}, system{};
        ASSERT_TRUE(GetClassInfo(WinState().instance, c.name, &program)) << c.name;
        ASSERT_TRUE(GetClassInfo(nullptr, c.system, &system)) << c.name;
        // The system class's own extra bytes differ between classes and systems, so only the
        // difference is compared.
        EXPECT_EQ(system.cbWndExtra + c.extra, program.cbWndExtra) << c.name;
        EXPECT_EQ(c.ownContext, (program.style & CS_OWNDC) != 0) << c.name;
        EXPECT_EQ(WinState().instance, program.hInstance) << c.name;
    }
    WNDCLASS swatch{};
    GetClassInfo(WinState().instance, "colorbutton", &swatch);
    EXPECT_TRUE(swatch.style & CS_GLOBALCLASS);
    // A class brush may be a system colour index plus one; the added one keeps colour 0 apart from
    // a null brush.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)), swatch.hbrBackground);
    EXPECT_EQ(nullptr, swatch.hIcon);
    // The program's procedures end in the system's.
    WNDCLASS systemBar{};
    GetClassInfo(nullptr, "SCROLLBAR", &systemBar);
    EXPECT_EQ(systemBar.lpfnWndProc, GetReplacedClassProcedure(ControlClass::ScrollBar));

    UnregisterControlClasses();
    WNDCLASS gone{};
    // Both names checked here belong to the program alone. COMBOBOX would prove nothing, as the
    // lookup would still find the system's class of that name.
    EXPECT_FALSE(GetClassInfo(WinState().instance, "VTSCROLLBAR", &gone));
    EXPECT_FALSE(GetClassInfo(WinState().instance, "colorbutton", &gone));
}

TEST_F(NativeControls, AProgramScrollBarIsAScrollBarControlThatKeepsItsOwner) {
    ASSERT_TRUE(RegisterControlClasses());
    HWND bar = CreateWindowEx(0, "VTSCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 100, fParent,
                              nullptr, WinState().instance, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 50, FALSE);
    // 70 lies beyond the range of 0 to 50 and is held to 50, which shows that real scroll bar
    // behaviour stands behind the program's class.
    SetScrollPos(bar, SB_CTL, 70, FALSE);
    EXPECT_EQ(50, GetScrollPos(bar, SB_CTL));
    EXPECT_EQ(nullptr, GetControlOwner(bar));
    EXPECT_EQ(nullptr, GetScrollBarControl(bar));
    HWND systemBar =
        CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD, 0, 0, 16, 100, fParent, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetControlOwner(systemBar, nullptr)) << "only the program's classes keep an owner";
}

TEST_F(NativeControls, TheSwatchPaintsItsColourFramedWhite) {
    ASSERT_TRUE(RegisterColorButtonClass());
    HWND swatch = NewSwatch();
    struct Case {
        Swatch values;
        uint32_t inside; // 0x00RRGGBB
    };
    // Elements 1 to 3 are red, green and blue in 16 bits, and painting shows the high byte of
    // each. In the last case 0x12345 is held to 0xFFFF and gives FF, 0x8000 gives 80 and 0x4000
    // gives 40.
    const Case kCases[] = {{{0, 0, 0, 0, 0}, 0x000000},
                           {{0, 0xFFFF, 0xFFFF, 0xFFFF, 0}, 0xFFFFFF},
                           {{0, 0x12345, 0x8000, 0x4000, 0}, 0xFF8040}}; // above 0xFFFF reads as full
    for (const Case& c : kCases) {
        SendMessage(swatch, kSetSwatchMessage, 0, reinterpret_cast<LPARAM>(c.values.data()));
        // Paints at once, since the screen is read right after and a pending paint would leave the
        // previous case's colour there.
        UpdateWindow(swatch);
        // The limit applies to painting only: 0x12345 is read back unchanged.
        EXPECT_EQ(c.values, Read(swatch));
        EXPECT_EQ(c.inside, ScreenAt(swatch, 20, 15)) << std::hex << c.inside;
        EXPECT_EQ(0xFFFFFFu, ScreenAt(swatch, 0, 0));
        EXPECT_EQ(0xFFFFFFu, ScreenAt(swatch, 39, 29));
    }
}

TEST_F(NativeControls, ConfirmingTheColourDialogStoresTheColourAndTellsTheParent) {
    ASSERT_TRUE(RegisterColorButtonClass());
    HWND swatch = NewSwatch();
    const Swatch start{0, 0x1000, 0x2000, 0x3000, 0};
    SendMessage(swatch, kSetSwatchMessage, 0, reinterpret_cast<LPARAM>(start.data()));
    harness::RunUntilIdle();
    POINT centre{20, 15};
    ClientToScreen(swatch, &centre);
    // The click and all the keys are given before the loop runs, because the dialog is modal and
    // its own loop has to find them waiting.
    harness::Click(centre.x, centre.y);
    // The dialog opens with the red field's text selected; each Tab selects the next field.
    harness::TypeText("255");
    Key(VK_TAB);
    harness::TypeText("128");
    Key(VK_TAB);
    harness::TypeText("0");
    Key(VK_RETURN);
    harness::RunUntilIdle();
    // The dialog's 8-bit values become the high bytes: 255 is stored as 0xFF00, not 0xFFFF, and
    // 128 as 0x8000.
    EXPECT_EQ((Swatch{0, 0xFF00, 0x8000, 0, 0}), Read(swatch));
    ASSERT_EQ(1u, ParentCommands().size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(swatch), ParentCommands()[0].second);
    // The low word of wParam carries the low 16 bits of the swatch's window handle, where a
    // control's command usually has its identifier.
    EXPECT_EQ(LOWORD(uintptr_t(swatch)), LOWORD(ParentCommands()[0].first));
    EXPECT_EQ(0xFF8000u, ScreenAt(swatch, 20, 15));
    EXPECT_FALSE(WinState().componentEvent) << "the flag is back once the dialog is gone";
}

TEST_F(NativeControls, ACancelledDialogOrAClickWithAModifierChangesNothing) {
    ASSERT_TRUE(RegisterColorButtonClass());
    HWND swatch = NewSwatch();
    const Swatch start{0, 0x1000, 0x2000, 0x3000, 0};
    SendMessage(swatch, kSetSwatchMessage, 0, reinterpret_cast<LPARAM>(start.data()));
    POINT centre{20, 15};
    ClientToScreen(swatch, &centre);
    harness::Click(centre.x, centre.y);
    harness::TypeText("255");
    Key(VK_ESCAPE);
    harness::RunUntilIdle();
    // The 255 typed before Escape is dropped, and the parent hears nothing, so a command always
    // means a confirmed colour in these tests.
    EXPECT_EQ(start, Read(swatch));
    EXPECT_TRUE(ParentCommands().empty());
    // With Shift held the release is the button's own: no dialog opens.
    SendMessage(swatch, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(20, 15));
    EXPECT_EQ(start, Read(swatch));
    EXPECT_EQ(0, SendMessage(swatch, BM_SETSTATE, TRUE, 0)) << "the button state is swallowed";
}

// The first clipper stays in use throughout. Once the second is released it is the only free one
// in the pool, so the next request must return that same handle.
TEST_F(NativeControls, ReusableClippersComeFromAPoolOfTwo) {
    HWND first = GetClipperWindow(true);
    HWND second = GetClipperWindow(true);
    HWND third = GetClipperWindow(true);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(GetNativeParentWindow(nullptr), GetParent(first));
    ReleaseClipperWindow(third);
    EXPECT_FALSE(IsWindow(third)) << "one made beyond the pool is destroyed";
    // Moves the clipper out of the repository as a user of it would, so that the release has
    // something to undo.
    SetParent(second, fParent);
    ReleaseClipperWindow(second);
    EXPECT_TRUE(IsWindow(second));
    EXPECT_EQ(GetNativeParentWindow(nullptr), GetParent(second)) << "parked again";
    EXPECT_EQ(second, GetClipperWindow(true));
    // With false the caller gets a clipper outside the pool, made directly in the given parent.
    HWND own = GetClipperWindow(false, fParent);
    EXPECT_EQ(fParent, GetParent(own));
    EXPECT_NE(own, first);
    // Pooled clippers are destroyed even while handed out: neither of these two had been released
    // at this point.
    UnregisterControlClasses();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

/// The redraw switches a window got.
std::vector<WPARAM>& RedrawSwitches() {
    static std::vector<WPARAM> switches;
    return switches;
}

LRESULT SwitchRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is recorded and still passed on, so redrawing really is switched for the window.
    if (message == WM_SETREDRAW) RedrawSwitches().push_back(wParam);
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(NativeControls, RedrawGuardSwitchesAndPutsBackTheCapturedUpdateRegion) {
    WNDCLASS recording{};
    recording.lpfnWndProc = SwitchRecordingProc;
    recording.hInstance = WinState().instance;
    recording.lpszClassName = "SwitchRecorder";
    RegisterClass(&recording);
    HWND window = CreateWindowEx(0, "SwitchRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, fParent,
                                 nullptr, WinState().instance, nullptr);
    // Lets the window's first paint happen, so that the update region later holds the pending
    // rectangle alone. The switches are cleared after it for the same reason.
    harness::RunUntilIdle();
    RedrawSwitches().clear();
    const RECT pending{10, 10, 30, 20};
    InvalidateRect(window, &pending, FALSE);
    {
        // The guard turns redrawing off here and on again at the end of the block, which gives the
        // recorded order FALSE, TRUE. The last argument makes it capture the update region at the
        // start.
        RedrawGuard guard(window, false, true);
        // This empties the update region. Without the captured copy, GetUpdateRect below would
        // report nothing to paint.
        ValidateRect(window, nullptr); // what runs under the guard paints the window
    }
    EXPECT_EQ((std::vector<WPARAM>{FALSE, TRUE}), RedrawSwitches());
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(10, update.left);
    EXPECT_EQ(20, update.bottom);

    // A hidden window being switched on is left alone.
    ShowWindow(window, SW_HIDE);
    // Drops the two switches recorded above. Sending WM_SETREDRAW with TRUE to a hidden window
    // would make it visible again, so the guard must send nothing.
    RedrawSwitches().clear();
    { RedrawGuard guard(window, true, false); }
    EXPECT_TRUE(RedrawSwitches().empty());
}

TEST_F(NativeControls, ViewportResetPutsTheOriginBack) {
    HDC dc = GetDC(fParent);
    SetViewportOrgEx(dc, 7, 9, nullptr);
    {
        ViewportReset reset(dc);
        // Starts at (1, 1) so that the zeros expected below can only come from the device context.
        POINT origin{1, 1};
        GetViewportOrgEx(dc, &origin);
        EXPECT_EQ(0, origin.x);
        EXPECT_EQ(0, origin.y);
    }
    // Read after the block, when the guard's destructor has put the origin (7, 9) back.
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(7, origin.x);
    EXPECT_EQ(9, origin.y);
    ReleaseDC(fParent, dc);
}

} // namespace

}  // namespace NativeControlsTestFile
