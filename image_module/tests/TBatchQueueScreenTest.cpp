// The batch queue's window with three jobs in mixed states (finished, failed, waiting; the
// waiting one selected), drawn by the Win32 platform onto the virtual screen and dumped as
// BatchQueueScreen.png; the list's white background and its selection checked on the capture.
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KRegion.h"
#include "image_module/TBatchJob.h"
#include "image_module/TQueueBehavior.h"
#include "image_module/TQueueView.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace TBatchQueueScreenTestFile {

namespace harness = winapi::testing;

namespace {

TEST(BatchQueueScreen, TheQueueWindowWithThreeJobsInMixedStates) {
    TSavedUIDefaults savedDefaults;
    procedure_test::TProcedureWorld world;
    KWinPlatform platform;
    WinState().instance = procedure_test::TProcedureWorld::Instance();
    field_screen::UseSystemColors();
    KUIDefaults& ui = GetUIDefaults();
    ui.selection = field_screen::SystemColor(COLOR_HIGHLIGHT);
    ui.selectionText = field_screen::SystemColor(COLOR_HIGHLIGHTTEXT);
    KResourceFile* resources = OpenResourceFile(TESSERA_DTA_PATH);
    ASSERT_NE(resources, nullptr);
    TResourceChain chain(std::vector<resource_test::Resource>{});
    chain.File()->SetNextFile(resources);
    RegisterControlClasses();
    RegisterStandardControls();
    RegisterBatchQueueClasses();
    {
        TQueueBehavior behavior;
        TQueueRunner& runner = behavior.GetRunner();
        const char* const names[] = {"Castle.scn", "Harbour.scn", "Meadow.scn"};
        const char* const statuses[] = {"Finished in 0 minutes 42 seconds",
                                        "Failed: File not found (error -43) (0 minutes 3 seconds)", ""};
        for (int i = 0; i < 3; ++i) {
            auto* job = new TBatchJob(TString255(names[i]), nullptr, &runner);
            runner.AddJob(job);
            job->SetStatus(TString255(statuses[i]));
        }
        runner.SetPosition(3);
        ASSERT_TRUE(behavior.DoMenuCommand(kShowQueueCommand));
        TQueueView& view = *behavior.GetQueueView();
        TQueueListView& list = *view.GetListView();
        list.SelectRow(3, false, false, true);
        view.UpdateButtons();
        world.Application().SetActive(true, false);
        behavior.GetWindow()->Activate(true);
        harness::RunUntilIdle();
        const harness::Image image = field_screen::DumpScreen(*behavior.GetWindow(), "BatchQueueScreen.png");

        // Inside the list, right of the texts: row 1 white, row 3 (selected) in the highlight.
        const int32_t rowHeight = list.GetRowHeight(1);
        ASSERT_GT(rowHeight, 4);
        KWindowPeer* peer = behavior.GetWindow()->GetWindowPeer();
        auto colourAt = [&](int16_t row) {
            list.Focus(true, nullptr);
            // Between the name and the output columns, where no text reaches.
            Point16 at = list.ViewToPortPoint({(row - 1) * rowHeight + rowHeight / 2, list.GetColumn(1) - 8});
            peer->LocalToGlobal(at);
            return image.At(at.h, at.v) & 0xFFFFFF;
        };
        EXPECT_EQ(colourAt(1), 0xFFFFFFu);
        EXPECT_EQ(colourAt(3), field_screen::RGBOf(ui.selection));
        world.Application().SetTarget(nullptr);
    }
    UnregisterControlClasses();
    FreeIconCache();
    ResetNativeControlHosting();
}

} // namespace

}  // namespace TBatchQueueScreenTestFile
