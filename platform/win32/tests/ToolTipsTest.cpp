// The tool-tip window: its class, its size from the text, its place by the cursor or a point
// and on the screen, and its end.
#include "platform/win32/ToolTips.h"

#include "foundation/TString.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Kernel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ToolTipsTestFile {

namespace {

using namespace winapi::testing;

// Shows real tip windows and compares their position, size, text and visibility with values worked
// out from system metrics and the cursor. The fixture prepares what a tip needs: the platform
// utilities, a frame window to own it and its window class. One tip exists at a time, since
// showing a new one destroys the old, so a test reads a tip's bounds before it shows the next. The
// version of Windows is taken up by InitPlatformUtilities, which is why the last test calls it
// again after changing the version.
class ToolTips : public wintest::WinScene {
protected:
    // The frame window is stored before any tip is shown, because a tip takes it as its owner.
    ToolTips() {
        InitPlatformUtilities();
        WinState().frameWindow = MakeFocusWindow();
        RegisterToolTipClass();
    }
    ~ToolTips() override { FreePlatformUtilities(); }

    // The outer rectangle in screen coordinates, border included.
    static RECT Bounds(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
};

TEST_F(ToolTips, TheTipIsAsWideAsItsTextAndABlankOnEachSide) {
    HWND tip = ShowToolTipWindow({200, 300}, "Render", nullptr);
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(IsWindowVisible(tip));
    char className[32] = {};
    GetClassName(tip, className, int(sizeof className));
    EXPECT_STREQ("VTToolTips", className);
    EXPECT_EQ(WinState().frameWindow, GetWindow(tip, GW_OWNER));

    HDC dc = GetDC(tip);
    // A fresh device context holds the system font, so the text is measured with the tip's own
    // font. The previous font goes back in before the context is released.
    HGDIOBJ previous = SelectObject(dc, GetDefaultGUIFont());
    SIZE text{}, blank{};
    GetTextExtentPoint32(dc, "Render", 6, &text);
    GetTextExtentPoint32(dc, " ", 1, &blank);
    SelectObject(dc, previous);
    ReleaseDC(tip, dc);
    RECT expected{0, 0, text.cx, text.cy};
    AdjustWindowRect(&expected, WS_POPUP | WS_BORDER, FALSE);
    const RECT bounds = Bounds(tip);
    EXPECT_EQ(200, bounds.left);
    EXPECT_EQ(300, bounds.top);
    // A text of 36 by 13 pixels with a 3-pixel blank and a 1-pixel border gives a width of 36 + 2
    // + 6 = 44 and a height of 13 + 2 + 2 = 17.
    EXPECT_EQ(expected.right - expected.left + 2 * blank.cx, bounds.right - bounds.left);
    EXPECT_EQ(expected.bottom - expected.top + 2, bounds.bottom - bounds.top);
}

TEST_F(ToolTips, TheTipFollowsTheCursorOnTheAxesGivenAsMinusOne) {
    SetCursorPos(400, 500);
    const int cursorHeight = GetSystemMetrics(SM_CYCURSOR);
    struct Case {
        POINT where, expected;
    };
    // With both axes at -1 the tip hangs below the cursor: a cursor 32 high gives 500 + 21 = 521.
    // With only one at -1 the tip keeps the cursor's place on that axis and moves 30 pixels from
    // the cursor on the other, so the 100 does not enter into the result.
    const Case kCases[] = {{{-1, -1}, {400, 500 + cursorHeight * 2 / 3}},
                           {{100, -1}, {430, 500}},
                           {{-1, 100}, {400, 530}},
                           {{10, 20}, {10, 20}}};
    for (const Case& c : kCases) {
        HWND tip = ShowToolTipWindow(c.where, "Tip", nullptr);
        ASSERT_NE(nullptr, tip);
        const RECT bounds = Bounds(tip);
        EXPECT_EQ(c.expected.x, bounds.left) << c.where.x << "," << c.where.y;
        EXPECT_EQ(c.expected.y, bounds.top) << c.where.x << "," << c.where.y;
    }
}

TEST_F(ToolTips, TheTipStaysOnTheScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND tip = ShowToolTipWindow({width - 5, 100}, "A long tool tip", nullptr);
    ASSERT_NE(nullptr, tip);
    // A tip that would run over the right edge is pushed back until it touches it.
    EXPECT_EQ(width, Bounds(tip).right);
    tip = ShowToolTipWindow({100, height - 3}, "A long tool tip", nullptr);
    const RECT bounds = Bounds(tip);
    // At the bottom the tip jumps above the point instead, by its own height and the cursor's. On
    // a screen 768 high, a tip of 17 and a cursor of 32 give 765 - 17 - 32 = 716.
    EXPECT_EQ(height - 3 - (bounds.bottom - bounds.top) - GetSystemMetrics(SM_CYCURSOR), bounds.top);
}

TEST_F(ToolTips, HidingDestroysTheTipAndANewTipReplacesTheOld) {
    // Handles of destroyed windows may be given out again: the tips are found by their texts.
    ASSERT_NE(nullptr, ShowToolTipWindow({10, 10}, "One", nullptr));
    HWND second = ShowToolTipWindow({10, 10}, "Two", nullptr);
    EXPECT_EQ(nullptr, FindWindow("VTToolTips", "One"));
    EXPECT_EQ(second, FindWindow("VTToolTips", "Two"));
    HideToolTipWindow();
    // A null title matches any text, so no window of the class is left at all.
    EXPECT_EQ(nullptr, FindWindow("VTToolTips", nullptr));
    HWND empty = ShowToolTipWindow({10, 10}, "", nullptr);
    // The window is still made for an empty text, so a caller gets a handle and not null.
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(IsWindowVisible(empty)); // an empty text shows nothing
}

TEST_F(ToolTips, TheFrameworksTipsReachTheTipWindowThroughThePlatform) {
    KWinPlatform platform;
    ShowToolTip(Point16{40, 50}, TString15("Move"), 0);
    HWND tip = FindWindow("VTToolTips", nullptr);
    ASSERT_NE(nullptr, tip);
    char text[16] = {};
    GetWindowText(tip, text, int(sizeof text));
    EXPECT_STREQ("Move", text);
    EXPECT_EQ(40, Bounds(tip).left);
    EXPECT_EQ(50, Bounds(tip).top);
    HideToolTip();
    // Hiding destroys the window; it is not merely made invisible.
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(ToolTips, ATextStyleGivesItsFontOnTheNewShellAndNothingBefore) {
    KFontSpec style;
    style.Set("Arial", 30, 1);
    HWND plain = ShowToolTipWindow({10, 10}, "Styled", nullptr);
    // Read now, because the next call destroys this window.
    const int plainHeight = Bounds(plain).bottom - Bounds(plain).top;
    HWND styled = ShowToolTipWindow({10, 10}, "Styled", &style);
    ASSERT_NE(nullptr, styled);
    EXPECT_GT(Bounds(styled).bottom - Bounds(styled).top, plainHeight);
    HideToolTipWindow();

    winapi::SetWindowsVersion(3, 95, VER_PLATFORM_WIN32_NT);
    // The changed version takes effect only through this call.
    InitPlatformUtilities();
    EXPECT_EQ(nullptr, ShowToolTipWindow({10, 10}, "Styled", &style));
    EXPECT_NE(nullptr, ShowToolTipWindow({10, 10}, "Plain", nullptr));
}

} // namespace

}  // namespace ToolTipsTestFile
