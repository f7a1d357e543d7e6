// The colour controls on the Win32 platform over the virtual screen, with the program's own
// resources: a colour button through the system's colour dialog, and a screen dump
// (ColorControlsScreen.png beside the test's temporary files) of the shared colour window, a CMYK
// editor and two colour buttons as a user sees them.
#include "controls/TColorChooser.h"

#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KEvent.h"
#include "framework/KEditPeer.h"
#include "framework/KViewServer.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ColorControlsScreenTestFile {

using namespace control_test;
using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// Runs a step in the first dialog whose modal loop filters a message while the scope lives.
class TDialogStep {
public:
    explicit TDialogStep(std::function<void(HWND dialog)> step)
        : fStep(std::move(step)), fHook(SetWindowsHookEx(WH_MSGFILTER, Filter, nullptr, 0)) {
        Current() = this;
    }
    ~TDialogStep() {
        Current() = nullptr;
        UnhookWindowsHookEx(fHook);
    }
    TDialogStep(const TDialogStep&) = delete;
    TDialogStep& operator=(const TDialogStep&) = delete;

    bool Ran() const { return fRan; }

private:
    static TDialogStep*& Current() {
        static TDialogStep* current = nullptr;
        return current;
    }
    static LRESULT Filter(int code, WPARAM, LPARAM) {
        TDialogStep* step = Current();
        if (step && !step->fRan && code == MSGF_DIALOGBOX) {
            step->fRan = true;
            step->fStep(GetActiveWindow());
        }
        return 0;
    }

    std::function<void(HWND)> fStep;
    HHOOK fHook;
    bool fRan = false;
};

TColor CMYK(float c, float m, float y, float k) {
    TColor color;
    color.SetCMYK(c, m, y, k);
    return color;
}

std::string FieldText(HWND dialog, int id) {
    char text[8] = {};
    GetDlgItemText(dialog, id, text, int(sizeof text));
    return text;
}

TEST(ColorControlsScreen, TheStandardDialogKeepsTheButtonsModelAndACancelChangesNothing) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    auto& pane = static_cast<TEventLogView&>(screen.Pane());
    auto* button = new TColorButton;
    button->InitView(&pane, {10, 200}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    button->DoPostCreate(nullptr);

    // The dialog's fields are typed as 0, 128, 255: 16-bit 0, 0x8000, 0xFF00 come back.
    TColor chosenRGB;
    chosenRGB.SetRGB16(0, 0x8000, 0xFF00);
    TColor chosenCMYK = chosenRGB;
    chosenCMYK.ConvertToCMYK();
    struct Case {
        const char* name;
        TColor start;
        int button;
        TColor after;
        const char* shown; // the dialog's red, green and blue at its start
    };
    const Case kCases[] = {{"CMYK confirmed", CMYK(0.25f, 0.5f, 0, 0), IDOK, chosenCMYK, "192 128 255"},
                           {"RGB confirmed", TColor(1), IDOK, chosenRGB, "255 0 0"},
                           {"CMYK cancelled", CMYK(0.25f, 0.5f, 0, 0), IDCANCEL, CMYK(0.25f, 0.5f, 0, 0), "192 128 255"}};
    for (const Case& c : kCases) {
        button->SetColor(c.start, false, false);
        std::string shown;
        TDialogStep step([&](HWND dialog) {
            shown = FieldText(dialog, COLOR_RED) + " " + FieldText(dialog, COLOR_GREEN) + " " +
                    FieldText(dialog, COLOR_BLUE);
            SetDlgItemText(dialog, COLOR_RED, "0");
            SetDlgItemText(dialog, COLOR_GREEN, "128");
            SetDlgItemText(dialog, COLOR_BLUE, "255");
            PostMessage(dialog, WM_COMMAND, WPARAM(c.button), 0);
        });
        pane.Clear();
        button->DoEvent(button->GetMessage(), button, nullptr);
        EXPECT_TRUE(step.Ran()) << c.name;
        EXPECT_EQ(c.shown, shown) << c.name;
        TColor after;
        button->GetColor(after);
        EXPECT_EQ(c.after, after) << c.name << ": " << after;
        EXPECT_EQ(c.start.IsCMYK(), after.IsCMYK()) << c.name;
        const std::vector<int32_t> expected =
            c.button == IDOK ? std::vector<int32_t>{kColorChangedEvent} : std::vector<int32_t>{};
        EXPECT_EQ(expected, pane.Events()) << c.name;
    }
}

TEST(ColorControlsScreen, APickedColourReachesTheChoosersSampleAndGoesOnAs1600) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    auto& pane = static_cast<TEventLogView&>(screen.Pane());
    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kColorWindowView, nullptr));
    auto& chooser = *dynamic_cast<TBlindColorChooser*>(window->FindSubView(kColorWindowChooserId));
    auto* sample = new TColorButton;
    sample->InitView(&pane, {10, 200}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    chooser.SetSample(sample);
    chooser.SetColor(CMYK(0, 0, 0, 0.5f), false, false);
    TDialogStep step([](HWND dialog) {
        SetDlgItemText(dialog, COLOR_RED, "255");
        SetDlgItemText(dialog, COLOR_GREEN, "0");
        SetDlgItemText(dialog, COLOR_BLUE, "128");
        PostMessage(dialog, WM_COMMAND, WPARAM(IDOK), 0);
    });
    pane.Clear();
    std::vector<TColor> told; // the sample's colour at each 1600 reaching its window
    pane.fOnEvent = [&](int32_t event, KObject*) {
        TColor color;
        sample->GetColor(color);
        if (event == kColorChangedEvent) told.push_back(color);
    };
    KView& pick = *chooser.FindSubView(kPickColorId);
    pick.HandleEvent(kPickColorEvent, &pick, nullptr);
    ASSERT_TRUE(step.Ran());
    TColor picked;
    picked.SetRGB16(0xFF00, 0, 0x8000);
    TColor shown;
    sample->GetColor(shown);
    EXPECT_EQ(picked, shown);
    EXPECT_EQ(kRGBModelItem, chooser.GetModelPopup()->GetCurrentItem()) << "the dialog's colour is RGB";
    // The rebuilt editor and the pick each tell the sample's window, both with the picked colour.
    EXPECT_EQ((std::vector<TColor>{picked, picked}), told);
}

TEST(ColorControlsScreen, TheColourWindowACMYKEditorAndColourButtonsAsAUserSeesThem) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    KView& pane = screen.Pane();
    screen.Field().SetShown(false, true); // room for the editor

    auto* plain = new TColorButton; // a new button: pure red
    plain->InitView(&pane, {10, 252}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    plain->DoPostCreate(nullptr);
    auto* framable = new TFramableColorButton;
    framable->InitView(&pane, {50, 252}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    framable->DoPostCreate(nullptr); // makes the colour window and becomes current
    std::unique_ptr<KColorWindow> colorWindow(GetColorWindow());
    ASSERT_NE(nullptr, colorWindow);
    TColor orange;
    orange.SetRGB(1.0f, 0.5f, 0);
    framable->SetColor(orange, true, true);

    auto* editor = dynamic_cast<TChannelEditor*>(GetViewServer().MakeViewTree(nullptr, &pane, kCMYKEditorView, {4, 4}, true));
    ASSERT_NE(nullptr, editor);
    auto& chooser = *dynamic_cast<TColorChooser*>(colorWindow->FindSubView(kColorWindowChooserId));
    auto* rgb = dynamic_cast<TChannelEditor*>(chooser.GetEditor());
    ASSERT_NE(nullptr, rgb);
    editor->SetColor(CMYK(0.2f, 0.4f, 0.6f, 0.1f), true);

    // A double click on the framable button opens the colour window (placed beside the dialog),
    // which shows its colour.
    colorWindow->GetAttributes().windowRect = {60, 420, 214, 676};
    KEvent doubleClick(nullptr);
    doubleClick.fClickCount = 2;
    framable->DoMouseDown({55, 260}, doubleClick, nullptr);
    HWND colorNative = static_cast<HWND>(colorWindow->GetWindowPeer()->GetNativeWindowData());
    pane.InvalidateAll();
    colorWindow->InvalidateAll();
    harness::RunUntilIdle();
    pane.DrawNow();
    colorWindow->DrawNow();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "ColorControlsScreen.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;

    // The buttons show their colours.
    struct Case {
        KView* button;
        uint32_t rgb;
    };
    const Case kCases[] = {{plain, 0xFF0000}, {framable, 0xFF8000}};
    for (const Case& c : kCases) {
        const POINT at = screen.OnScreen(*c.button, {10, 20});
        EXPECT_EQ(c.rgb, image.At(at.x, at.y) & 0xFFFFFF) << std::hex << c.rgb;
    }
    // The colour window is on the screen with the framable button's colour in its fields.
    EXPECT_TRUE(IsWindowVisible(colorNative));
    const char* const kShown[] = {"255", "128", "0"};
    for (int32_t i = 1; i <= 3; ++i) {
        TString255 text;
        rgb->GetField(i).GetPeer()->GetText(text);
        EXPECT_STREQ(kShown[i - 1], text.GetText()) << i;
    }
    EXPECT_EQ(20, editor->GetField(1).GetNumber()) << "cyan in per cent";
    EXPECT_EQ(10, editor->GetField(4).GetNumber()) << "black in per cent";
}

} // namespace

} // namespace ColorControlsScreenTestFile
