// The dialog items drawn by the Win32 platform onto the virtual screen, dumped as a PNG that
// shows them as a user sees them (DialogItemsScreen.png beside the test's temporary files).
#include "controls/KGroupView.h"
#include "controls/KStaticText.h"
#include "framework/KIconCache.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace DialogItemsScreenTestFile {

namespace {

/// Draws a view and the views below it, each at its place in the root (the views are in no
/// window, so they are not focused for drawing).
void DrawTree(KView& view, KPort& port) {
    const Point32 origin = view.ViewToWindowPoint({0, 0});
    port.SetOrigin(static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
    view.Draw(port, view.CalcExtent());
    for (int32_t i = 1; i <= view.CountSubViews(); ++i) DrawTree(*view.GetSubView(i), port);
}

constexpr int kLeft = 100, kTop = 100, kWidth = 360, kHeight = 220;

/// The Win32 platform on a fresh virtual screen, with a plain window to draw the items into.
class DialogItemsScreen : public ::testing::Test {
protected:
    DialogItemsScreen() {
        wintest::ResetPlatform();
        InitPaletteManager();
        InitGraphicsResources();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = WinState().instance;
        windowClass.lpszClassName = "DialogItemsTest";
        RegisterClass(&windowClass);
        fWindow = CreateWindowEx(0, "DialogItemsTest", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight,
                                 nullptr, nullptr, WinState().instance, nullptr);
        RECT all{0, 0, kWidth, kHeight};
        HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(GetDC(fWindow), &all, face);
        DeleteObject(face);
    }
    ~DialogItemsScreen() override {
        DestroyWindow(fWindow);
        FreeIconCache(); // its port goes with the graphics resources
        FreeGraphicsResources();
        FreePaletteManager();
        wintest::ResetPlatform();
    }

    winapi::testing::VirtualClockScope fClock{100000};
    KWinPlatform fPlatform;
    HWND fWindow = nullptr;
};

TEST_F(DialogItemsScreen, GroupBoxesAndStaticText) {
    TSavedUIDefaults saved;
    KUIDefaults& ui = GetUIDefaults();
    ui.look3D = 1;
    ui.shadow = {0x8000, 0x8000, 0x8000};
    ui.highlight = {0xFFFF, 0xFFFF, 0xFFFF};
    ui.shadow2 = {0x8000, 0x8000, 0x8000};
    ui.buttonText = {0, 0, 0};
    KView root;
    root.InitView(nullptr, nullptr, {0, 0}, {kHeight, kWidth}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* group = new KGroupView;
    group->InitWith(&root, {10, 10}, {150, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
    group->SetTitle(TString255("&Justification"), false);
    struct Text {
        const char* text;
        int16_t justification;
        bool dimmed;
    };
    const Text kTexts[] = {{"Left text", kJustifyLeft, false},
                           {"Centred text", kJustifyCentre, false},
                           {"Right text", kJustifyRight, false},
                           {"Dimmed text", kJustifyLeft, true}};
    int32_t top = 30;
    for (const Text& t : kTexts) {
        auto* text = new KStaticText;
        text->InitWith(group, {top, 12}, {20, 176}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        text->SetText(TString255(t.text), false);
        text->SetJustification(t.justification, false);
        text->SetMultiLine(false, false);
        text->SetDimmed(t.dimmed, false, false);
        top += 26;
    }
    auto* empty = new KGroupView;
    empty->InitWith(&root, {110, 230}, {60, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);

    {
        KWinPort port(GetDC(fWindow));
        DrawTree(root, port);
    }
    const winapi::testing::Image screen = winapi::testing::CaptureScreen({kLeft, kTop, kLeft + kWidth, kTop + kHeight});
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "DialogItemsScreen.png").string();
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(path, screen, &error)) << error;

    // The etched frame's shadow line runs along the box's left edge below the title; the box
    // without a title and style draws no frame.
    EXPECT_EQ(0x808080u, screen.At(11, 100));
    for (int x = 230; x < 330; ++x) ASSERT_EQ(0xC0C0C0u, screen.At(x, 111)) << x;
}

} // namespace

}  // namespace DialogItemsScreenTestFile
