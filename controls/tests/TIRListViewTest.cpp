// The import report: entries added once keep the first text, a row shows its string with each
// "^0" replaced by the entry's text (an entry text holding "^0" itself ends the replacement
// as it stands), the window lists one row per entry and is closed afterwards; an empty report
// shows nothing and a window without the list fails with -5.
#include "controls/TIRListView.h"

#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TIRListViewTestFile {

using window_test::TTestEvent;
using window_test::TWindowWorld;

namespace {

constexpr int16_t kStrings = 900;

/// The headless world, the report's strings and behind them the program's own resources (the
/// report window).
struct TReportScene {
    TReportScene() {
        // The window's controls draw with fonts: a port that takes every drawing call.
        world.Platform().SetPortMaker([] { return new THeadlessPort; });
        RegisterStandardControls();
        chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
    }
    /// Shows the report; answers the rows the list showed (the window is dismissed with 'ok  ').
    std::vector<std::string> Show(int16_t viewId = kImportReportView) {
        std::vector<std::string> rows;
        world.Application().PostEvent(new TTestEvent([&] {
            KWindow* window = world.Platform().GetFrontWindow();
            ASSERT_NE(nullptr, window);
            auto* list = dynamic_cast<TIRListView*>(window->FindSubView(kImportReportListId));
            ASSERT_NE(nullptr, list);
            for (int16_t row = 1; row <= list->GetRowCount(); ++row) {
                TString255 text;
                list->GetRowText(row, text);
                rows.push_back(text.GetText());
                EXPECT_EQ(list->GetRowHeight(1), list->GetRowHeight(row));
            }
            EXPECT_GT(list->GetRowHeight(1), 0);
            window->DismissDialog('ok  ', false);
        }));
        ShowImportReport(viewId, kStrings);
        return rows;
    }

    TWindowWorld world;
    TResourceChain chain{{{'STR#', kStrings,
                           resource_test::StringList({"Object ^0 was skipped.", "Unknown shapes were left out.",
                                                      "^0 and ^0", "No marker ^1 here."})}}};
};

TEST(ImportReport, ListsOneRowPerEntryWithTheMarkersReplacedOnceFromLeftToRight) {
    TReportScene scene;
    BeginImportReport();
    AddReportText(1, TString63("Cube"), true);
    AddReportText(1, TString63("Sphere"), true); // once: the first text stays
    AddReport(2);
    AddReport(2);
    AddReportText(3, TString63("box"), false);
    AddReportText(3, TString63("^0"), false); // its own marker: shown as it stands
    AddReportText(4, TString63("ignored"), false);
    EXPECT_TRUE(HasReportEntry(3));
    EXPECT_FALSE(HasReportEntry(5));
    const std::vector<std::string> expected = {"Object Cube was skipped.", "Unknown shapes were left out.",
                                               "box and box", "^0 and ^0", "No marker ^1 here."};
    EXPECT_EQ(expected, scene.Show());
    EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow()) << "closed";
}

TEST(ImportReport, BeginningAgainEmptiesTheListAndAnEmptyReportShowsNothing) {
    TReportScene scene;
    BeginImportReport();
    AddReport(2);
    BeginImportReport();
    EXPECT_FALSE(HasReportEntry(2));
    bool shown = false;
    scene.world.Application().PostEvent(new TTestEvent([&] {
        // Only a window posed by mistake gets here: let it go.
        if (KWindow* window = scene.world.Platform().GetFrontWindow()) {
            shown = true;
            window->DismissDialog('ok  ', false);
        }
    }));
    ShowImportReport(kImportReportView, kStrings);
    EXPECT_FALSE(shown);
    EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow());
}

TEST(ImportReport, AWindowWithoutTheListFailsAndIsClosed) {
    TReportScene scene;
    BeginImportReport();
    AddReport(2);
    EXPECT_FAILURE(ShowImportReport(1703, kStrings), -5); // the slider's value dialog
    EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow());
}

} // namespace

} // namespace TIRListViewTestFile
