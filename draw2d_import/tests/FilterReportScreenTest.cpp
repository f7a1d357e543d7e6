// The import report after a file its filter declares foreign, drawn by the Win32 platform onto the
// virtual screen from the program's resources and dumped as FilterReportScreen.png: the report
// window lists the one message.
#include "draw2d_import/TFilterRegistry.h"

#include "controls/StandardControls.h"
#include "controls/TIRListView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "draw2d_import/tests/support/FilterTestSupport.h"
#include "draw2d/tests/support/DrawLog.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace FilterReportScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

// The import call is expected to open the report itself, so everything that looks at the window
// sits in an event posted beforehand, and the checks on its rows follow once the call has
// returned.
TEST(FilterReportScreen, AForeignFileShowsTheReportWithItsOneMessage) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    ReadFileTypes(2000, InitPointerList());
    filter_test::TFixtureFolder folder;
    folder.Place("Two", "Two.flt");
    const std::string file = folder.Write("drawing.x", "foreign\n");
    TFilterRegistry* registry = NewFilterRegistry();
    registry->ScanFolder(TString1023(folder.Path().c_str()));

    // Window lists count from 1. The field's window is noted before the import so that the event
    // can tell the report from it; with no window open there is nothing to exclude.
    KWindow* field = GetWindowList().Count() > 0 ? static_cast<KWindow*>(GetWindowList().At(1)) : nullptr;
    std::vector<std::string> rows;
    // The event captures by reference, so rows and field must outlive it. It has to be posted
    // before ImportWithFilter, since code after that call runs only when the report has gone.
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* window = nullptr;
        for (int32_t i = 1; i <= GetWindowList().Count(); ++i)
            if (auto* listed = static_cast<KWindow*>(GetWindowList().At(i)); listed != field) window = listed;
        ASSERT_NE(nullptr, window);
        rows = filter_test::ReportRows(*window);
        // Repainting and then draining the message queue brings the window up to date on the
        // virtual screen before its rectangle is captured.
        window->InvalidateAll();
        harness::RunUntilIdle();
        RECT r{};
        GetWindowRect(static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData()), &r);
        EXPECT_TRUE(harness::WritePng("FilterReportScreen.png", harness::CaptureScreen({r.left, r.top, r.right, r.bottom})));
        window->DismissDialog('ok  ', false);
    }));
    TLogSink sink;
    filter_test::TImportFileSpec spec(file, filter_test::Key("AAA"));
    ImportWithFilter(*registry, sink, spec);
    // A foreign file must leave no trace in the drawing: not one call reaches the sink.
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(std::vector<std::string>{"The file is not in its import filter's format."},
              rows);
    DeleteFilterRegistry();
    FreeFileTypeList();
}

} // namespace
} // namespace FilterReportScreenTestFile
