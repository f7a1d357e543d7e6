// The program's first toolbar drawn by the Win32 platform onto the virtual screen: a press held
// on the button with alternatives through the framework's tracking loop pops them out after 30
// ticks on the virtual clock; the screen is dumped while the pop-out is open (ToolbarScreen.png
// beside the test's temporary files), with the current tool drawn pressed.
#include "controls/Toolbars.h"

#include "controls/tests/FieldScreenSupport.h"
#include "framework/KIconCache.h"
#include "platform/win32/KWinMenu.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ToolbarsScreenTestFile {

using namespace field_screen;
namespace harness = winapi::testing;

namespace {

constexpr int16_t kMove = 9401, kZoom = 9403;
constexpr uint32_t kFace = 0xC0C0C0, kPressedFace = 0xA8A8A8;

/// While the pop-out's menu loop runs: the screen as it shows, and the tick it opened at; then a
/// click on its second item. Once it closed, the held button is released where it was pressed.
std::optional<harness::Image> gShown;
uint32_t gShownTick = 0;
POINT gPressed{};
LRESULT CaptureAndChoose(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !gShown)
        if (HWND popup = FindWindow("#32768", nullptr)) {
            gShown = harness::CaptureScreen();
            gShownTick = TickCount();
            RECT r{};
            GetWindowRect(popup, &r);
            harness::Click((r.left + r.right) / 2, r.top + 21 + 10); // the second item of a column
        }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int32_t ShowPopOut(KToolMenuView& menu, KWindow* window, Point16 where) {
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, CaptureAndChoose, nullptr, 0);
    harness::MoveTo(gPressed.x + 1, gPressed.y); // a message for the menu loop's filter
    const auto native = static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData());
    POINT client{where.h, where.v};
    ScreenToClient(native, &client);
    const int32_t chosen = ShowPalettePopup(menu, native, client.x, client.y);
    UnhookWindowsHookEx(hook);
    harness::Release(gPressed.x, gPressed.y);
    return chosen;
}

TEST(ToolbarScreen, HoldingTheViewToolsButtonPopsOutItsAlternativesBesideThePressedCurrentTool) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    FreeIconCache(); // made again with this screen's resources
    auto* toolbar = new TToolbarView;
    toolbar->InitView(nullptr, &screen.Pane(), {70, 10}, {21, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    toolbar->SetReferenceValue(128);
    toolbar->DoPostCreate(nullptr);
    toolbar->SetOrientation(2);
    ASSERT_EQ(2, toolbar->CountGroups());
    SelectTool(kMove, false);
    screen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    screen.Pane().DrawNow();
    harness::RunUntilIdle();

    // Held on the hand's button until the pop-out has shown; released where it was pressed.
    const KToolMenuPopup saved = SetToolMenuPopup(&ShowPopOut);
    KToolButton& button = toolbar->GetGroup(1)[2];
    const Point32 press{(button.rect.top + button.rect.bottom) / 2, (button.rect.left + button.rect.right) / 2};
    const POINT at = screen.OnScreen(*toolbar, press);
    gPressed = at;
    harness::MoveTo(at.x, at.y);
    harness::RunUntilIdle();
    gShown.reset();
    WinEventState().leftButtonDown = true;
    SetCapture(WinState().frameWindow);
    const uint32_t pressTick = TickCount();
    auto* tracker = new KToolbarTracker(toolbar, press);
    const std::unique_ptr<KTracker> ended(screen.Application().TrackMouse(press, {1, 1}, tracker));
    ASSERT_EQ(tracker, ended.get());
    ended->DoIt(); // the command the loop ends with is performed
    ReleaseCapture();
    WinEventState().leftButtonDown = false;
    harness::RunUntilIdle();
    SetToolMenuPopup(saved);

    ASSERT_TRUE(gShown.has_value()) << "the pop-out never opened";
    EXPECT_GT(gShownTick - pressTick, 30u);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "ToolbarScreen.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, *gShown, &error)) << error;
    // While held, the press moved from the current tool's button to the held one.
    const auto face = [&](const harness::Image& image, const KToolButton& b) {
        const POINT p = screen.OnScreen(*toolbar, {b.rect.top + 2, b.rect.left + 3});
        return image.At(p.x, p.y) & 0xFFFFFF;
    };
    std::vector<KToolButton>& tools = toolbar->GetGroup(1);
    EXPECT_EQ(kPressedFace, face(*gShown, tools[2]));
    EXPECT_EQ(kFace, face(*gShown, tools[1]));
    EXPECT_EQ(kFace, face(*gShown, tools[0]));
    // The chosen alternative became the button's tool and, released, the current tool, drawn
    // pressed.
    EXPECT_EQ(kZoom, button.first.tool);
    EXPECT_EQ(kZoom, GetSelectedTool());
    screen.Pane().DrawNow();
    harness::RunUntilIdle();
    const harness::Image after = harness::CaptureScreen();
    EXPECT_EQ(kPressedFace, face(after, tools[2]));
    EXPECT_EQ(kFace, face(after, tools[1]));
    SelectTool(0, false);
    FreeIconCache(); // its keys name this screen's resource file
}

TEST(ToolbarScreen, ACurrentToolWithoutAPressedIconIsDrawnWithItsRaisedIcon) {
    // 'cicn' 610 is one of the program's icons with no pressed look beside it (660).
    constexpr int16_t kPlainTool = 610;
    resource_test::Bytes tbar{6, 'P', 'l', 'a', 'i', 'n', ':', 0, 1};
    for (const int16_t value : {kPlainTool, int16_t(0), int16_t(kToolCommand)})
        resource_test::Put16(tbar, uint16_t(value));
    tbar.push_back(0);
    TFieldScreen screen(0, {{'TBAR', 130, tbar}}, WithProgramResources::Yes);
    FreeIconCache(); // made again with this screen's resources
    ASSERT_TRUE(GetResource('cicn', kPlainTool));
    ASSERT_FALSE(GetResource('cicn', kPlainTool + kPressedIconOffset));
    auto* toolbar = new TToolbarView;
    toolbar->InitView(nullptr, &screen.Pane(), {70, 10}, {21, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    toolbar->SetReferenceValue(130);
    toolbar->DoPostCreate(nullptr);
    KToolButton& button = toolbar->GetGroup(1)[0];
    const auto drawn = [&](bool marked) {
        ASSERT_TRUE(toolbar->Focus(true, nullptr));
        toolbar->DrawButton(*toolbar->GetPort(), kPlainTool, button, marked, false, kPlainTool);
    };
    const auto capture = [&] {
        harness::RunUntilIdle();
        const harness::Image image = harness::CaptureScreen();
        std::vector<uint32_t> pixels;
        for (int16_t v = button.rect.top; v < button.rect.bottom; ++v)
            for (int16_t h = button.rect.left; h < button.rect.right; ++h) {
                const POINT p = screen.OnScreen(*toolbar, {v, h});
                pixels.push_back(image.At(p.x, p.y) & 0xFFFFFF);
            }
        return pixels;
    };
    drawn(false);
    const std::vector<uint32_t> raised = capture();
    drawn(true); // once failed: the pressed icon was read without asking whether it exists
    EXPECT_EQ(raised, capture());
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace

} // namespace ToolbarsScreenTestFile
