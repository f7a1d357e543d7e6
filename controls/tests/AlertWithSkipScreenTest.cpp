// The general alert with a skip box, its message given as the first text and its box ticked,
// drawn by the Win32 platform onto the virtual screen and dumped as SkipAlertScreen.png; the
// message shows the text, and confirming with the box ticked sets the flag.
#include "controls/AlertWithSkip.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KIconCache.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace AlertWithSkipScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

TEST(SkipAlertScreen, TheGeneralSkipAlertWithItsMessageAndTheBoxTicked) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    // The caution icon's icon cache is made again with this screen's resources and goes before the screen.
    FreeIconCache();
    struct TIconCacheScope {
        ~TIconCacheScope() { FreeIconCache(); }
    } iconCache;
    KWindow* field = GetWindowList().Count() > 0 ? static_cast<KWindow*>(GetWindowList().At(1)) : nullptr;
    bool shown = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* window = nullptr;
        for (int32_t i = 1; i <= GetWindowList().Count(); ++i)
            if (auto* listed = static_cast<KWindow*>(GetWindowList().At(i)); listed != field) window = listed;
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(window->IsVisible());
        shown = true;
        auto* message = dynamic_cast<KStaticText*>(window->FindSubView(kAlertMessageId));
        ASSERT_NE(nullptr, message);
        TString255 text;
        message->GetText(text);
        EXPECT_STREQ("The scene has no camera. Render it from the default view?", text.GetText());
        auto* box = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBoxId));
        ASSERT_NE(nullptr, box);
        box->SetChecked(true, true);
        window->InvalidateAll();
        harness::RunUntilIdle();
        RECT r{};
        GetWindowRect(static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData()), &r);
        EXPECT_TRUE(harness::WritePng("SkipAlertScreen.png", harness::CaptureScreen({r.left, r.top, r.right, r.bottom})));
        window->DismissDialog(kOKItem, false);
    }));
    int16_t flag = 0;
    const TString255 text("The scene has no camera. Render it from the default view?");
    EXPECT_TRUE(AlertWithSkip(5055, &flag, &text));
    EXPECT_TRUE(shown);
    EXPECT_EQ(1, flag);
}

} // namespace

} // namespace AlertWithSkipScreenTestFile
