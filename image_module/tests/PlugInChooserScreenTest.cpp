// The plug-in chooser posed over three filters, drawn by the Win32 platform onto the virtual
// screen and dumped as PlugInChooserScreen.png; its title and rows checked on the native window.
#include "image_module/TPlugDialog.h"

#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "imaging/TPlugInRecord.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace PlugInChooserScreenTestFile {

namespace {

namespace harness = winapi::testing;

// Poses the chooser through ChoosePlugIn, which does not return until the dialog is dismissed, so
// the test looks at the window from an event posted beforehand. The event finds the chooser by its
// window id, notes title, row count and visibility, dumps the screen and dismisses the dialog with
// OK. The expectations run after ChoosePlugIn has returned.
TEST(PlugInChooserScreen, TheFilterChooserListsItsPlugInsWithTheFirstSelected) {
    // The program's frame on the virtual screen, with the program's resources.
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    RegisterPlugDialogClasses();
    // The selected row takes its colours from these defaults, so they must be set before the
    // chooser draws itself for the dump.
    GetUIDefaults().selection = field_screen::SystemColor(COLOR_HIGHLIGHT);
    GetUIDefaults().selectionText = field_screen::SystemColor(COLOR_HIGHLIGHTTEXT);
    TPointerList records;
    for (const char* name : {"Invert", "Sharpen More", "Emboss"}) {
        auto* record = new TPlugInRecord;
        record->Init("/plug-ins/x.so", name, kFilterKind, 1, nullptr, 0);
        records.Append(record);
    }
    std::string title;
    int16_t rows = 0;
    bool visible = false;
    // Posting has to come before the ChoosePlugIn call, as nothing after that call runs while the
    // dialog is up. The lambda writes to the locals by reference.
    application.PostEvent(new window_test::TTestEvent([&] {
        KWindow* chooser = nullptr;
        for (int32_t i = 1; i <= application.GetWindows().Count(); ++i) {
            auto* window = static_cast<KWindow*>(application.GetWindows().At(i));
            if (window->GetWindowID() == kPlugInChooserView) chooser = window;
        }
        ASSERT_NE(chooser, nullptr);
        TString255 text;
        chooser->GetTitle(text);
        title = text.GetText();
        rows = dynamic_cast<TPlugDialog*>(chooser)->GetList()->GetRowCount();
        visible = chooser->IsVisible();
        field_screen::DumpScreen(*chooser, "PlugInChooserScreen.png");
        chooser->DismissDialog(kOKItem, false);
    }));
    // No row is clicked before OK, so the result is the row selected at the start: the first
    // record, since the list counts from 1.
    EXPECT_EQ(ChoosePlugIn(kFilterChooserTitle, records), records.At(1));
    EXPECT_EQ(title, "Filter");
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(visible);
    FreePlugInList(records);
}

} // namespace

}  // namespace PlugInChooserScreenTestFile
