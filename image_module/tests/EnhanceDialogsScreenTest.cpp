// The enhance dialog over an 8-bit 200 x 100 image at 150 dpi and the batch job's settings
// dialog in its enhance mode, drawn by the Win32 platform onto the virtual screen and dumped as
// EnhanceDialogScreen.png and RuzSettingsScreen.png; their sizes and panels checked on the way.
#include "image_module/TAADialog.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TImageDocument.h"
#include "image_module/TRuzSettingsDlg.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace EnhanceDialogsScreenTestFile {

namespace {

/// An image document of a fixed size, depth and resolution.
class TSizedDocument : public TImageDocument {
public:
    TSizedDocument() : TImageDocument(nullptr) {}
    int16_t GetWidth() override { return 200; }
    int16_t GetHeight() override { return 100; }
    int16_t GetDepth() override { return 8; }
    float GetResolution() override { return 150.0f; }
};

/// Poses `window` until a posted step has dumped it as `pngName` and checked it.
void DumpWhilePosed(KApplication& application, KWindow& window, const char* pngName,
                    const std::function<void(KWindow&)>& check) {
    bool visible = false;
    application.PostEvent(new window_test::TTestEvent([&] {
        visible = window.IsVisible();
        check(window);
        field_screen::DumpScreen(window, pngName);
        window.DismissDialog(kCancelItem, false);
    }));
    EXPECT_EQ(window.PoseModally(), kCancelItem);
    EXPECT_TRUE(visible);
    window.Close();
}

TEST(EnhanceDialogsScreen, TheEnhanceDialogShowsTheImageAndItsEnlargement) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    RegisterStandardControls();
    RegisterRuzSettingsClasses();
    RegisterAADialogClass();
    TSizedDocument document;
    auto* dialog = dynamic_cast<TAADialog*>(GetViewServer().MakeWindow(kEnhanceDialogViewId, &document));
    ASSERT_NE(dialog, nullptr);
    DumpWhilePosed(screen.Application(), *dialog, "EnhanceDialogScreen.png", [](KWindow& window) {
        auto* dialogShown = dynamic_cast<TAADialog*>(&window);
        EXPECT_EQ(dialogShown->GetProcessedWidth(), 400);
        EXPECT_EQ(dialogShown->GetProcessedHeight(), 200);
        EXPECT_TRUE(window.FindSubView('PRWI')->IsVisible());
    });
}

TEST(EnhanceDialogsScreen, TheSettingsDialogShowsTheEnhancePanel) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    RegisterStandardControls();
    RegisterRuzSettingsClasses();
    auto* dialog = dynamic_cast<TRuzSettingsDlg*>(GetViewServer().MakeWindow(kRuzSettingsView, nullptr));
    ASSERT_NE(dialog, nullptr);
    dialog->ShowMode(1);
    DumpWhilePosed(screen.Application(), *dialog, "RuzSettingsScreen.png", [](KWindow& window) {
        EXPECT_TRUE(window.FindSubView('ENHV')->IsVisible());
        EXPECT_FALSE(window.FindSubView('FILV')->IsVisible());
    });
}

} // namespace

}  // namespace EnhanceDialogsScreenTestFile
