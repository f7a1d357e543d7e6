// The replace question and the new-name dialog from the program's own windows, drawn by the Win32
// platform in its look (buttons in a column right of the message) onto the virtual screen and
// dumped as ReplaceFileScreen.png and NewNameScreen.png; the buttons stand in the strip the
// window grew by, the default one first.
#include "controls/FileNameDialogs.h"

#include "controls/KButtonDialog.h"
#include "controls/KEditText.h"
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace FileNameDialogsScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// Runs `ask` while a posted step checks the dialog that comes up against its content width and
/// its two buttons, dumps it as `png` and dismisses it with `item`.
void DumpDialog(TFieldScreen& screen, OSType first, OSType second, const char* png, OSType item,
                const std::function<void()>& ask) {
    KWindow* field = static_cast<KWindow*>(GetWindowList().At(1));
    bool shown = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* window = nullptr;
        for (int32_t i = 1; i <= GetWindowList().Count(); ++i)
            if (auto* listed = static_cast<KWindow*>(GetWindowList().At(i)); listed != field) window = listed;
        ASSERT_NE(nullptr, window);
        // Dismissed on every way out, so that a failed check does not leave the modal loop running.
        struct TDismiss {
            KWindow* window;
            OSType item;
            ~TDismiss() { window->DismissDialog(item, false); }
        } dismiss{window, item};
        auto* dialog = dynamic_cast<KButtonDialog*>(window);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(dialog->IsVisible());
        shown = true;
        KView* top = dialog->FindSubView(first);
        KView* below = dialog->FindSubView(second);
        ASSERT_NE(nullptr, top);
        ASSERT_NE(nullptr, below);
        // Each button sits in its own tree, the trees one below the other.
        EXPECT_GT(below->GetSuperView()->GetLocation().v, top->GetSuperView()->GetLocation().v);
        // The column strip lies right of the 300 of content.
        EXPECT_GE(top->GetSuperView()->GetLocation().h, 300);
        EXPECT_EQ(first, dialog->GetDialogBehavior()->GetDefaultItem());
        if (auto* name = dynamic_cast<KEditText*>(dialog->FindSubView(kFileNameFieldId)))
            name->SetText(TString255("Oak Planks"), true);
        dialog->InvalidateAll();
        harness::RunUntilIdle();
        RECT r{};
        GetWindowRect(static_cast<HWND>(dialog->GetWindowPeer()->GetNativeWindowData()), &r);
        EXPECT_TRUE(harness::WritePng(png, harness::CaptureScreen({r.left, r.top, r.right, r.bottom})));
    }));
    ask();
    EXPECT_TRUE(shown);
}

TEST(FileNameDialogsScreen, TheReplaceQuestionAndTheNewNameDialogInTheWin32Look) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    RegisterButtonDialogs();
    GetUIDefaults().style = 1;
    GetUIDefaults().metric0 = 500;
    // The face the static texts erase with, as the Win32 platform sets it.
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);

    DumpDialog(screen, 'NO  ', kReplaceItem, "ReplaceFileScreen.png", kReplaceItem,
               [] { EXPECT_EQ(kReplaceItem, AskReplaceFile(TString255("Wood Planks.vtb"))); });
    TString255 name("Wood Planks");
    DumpDialog(screen, kOKItem, kCancelItem, "NewNameScreen.png", kOKItem,
               [&] { EXPECT_TRUE(AskNewName(name)); });
    EXPECT_STREQ("Oak Planks", name.GetText());
}

} // namespace

} // namespace FileNameDialogsScreenTestFile
