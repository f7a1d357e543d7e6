// The progress task on the headless platform and the virtual clock, with the program's progress
// dialogs ('View' 4001 and 4002) and a status bar window made in code: when the display appears,
// how often it redraws, its percent text, cancelling, and the bar's blocks.
#include "controls/TProgressTask.h"

#include "controls/tests/StatusTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TProgressTaskTestFile {

using status_test::TextOf;
using status_test::TStatusScene;

namespace {

// Takes TProgressTask through Begin, Update or SetStep, and End on a clock that moves when
// TStatusScene::Wait is called, then looks at the display, percent text and bar it produced. The
// dialog tests wait more than 120 ticks first, while the status bar tests set inStatusBar and make
// the bar before Begin. Cancelling reaches the operation as a raised failure, which
// CatchRaisedFailure turns into a value to compare. FillsOfBar serves the TProgressBar tests by
// drawing one bar without a task. Window counts are compared with a count taken before the task,
// so windows that were already open do not matter.
int32_t CountWindows() {
    return GetWindowList().Count();
}

// When the display appears -------------------------------------------------------------------------

TEST(TProgressTask, AnOperationEndingWithin120TicksShowsNoDialogButALongerOneDoes) {
    struct Case {
        uint32_t ticks; // from Begin to the last update
        bool shown;
    };
    // The rows 120 and 121 fix the limit as strict: at 120 ticks the dialog is still held back,
    // one tick later the next update makes it.
    const Case kCases[] = {{0, false}, {60, false}, {120, false}, {121, true}, {400, true}};
    for (const Case& c : kCases) {
        TStatusScene scene;
        const int32_t windows = CountWindows();
        TProgressTask task(10, TString255("Importing"), false);
        task.Begin();
        // This update comes at tick 0 and shows nothing in any row, so it is the second update,
        // after the wait, that decides whether the dialog appears.
        task.Update(1, false);
        TStatusScene::Wait(c.ticks);
        task.Update(1, false);
        EXPECT_EQ(c.shown, task.GetDisplay() != nullptr) << c.ticks;
        EXPECT_EQ(windows + (c.shown ? 1 : 0), CountWindows()) << c.ticks;
        if (c.shown) {
            EXPECT_EQ(kProgressDialogView, static_cast<int16_t>(task.GetDisplay()->GetWindowID()));
            TString255 title;
            task.GetDisplay()->GetTitle(title);
            EXPECT_STREQ("Importing", title.GetText()) << "the task's text is the dialog's title";
        }
        task.End();
        // Holds for the short rows too: End must cope with a task that never made a display.
        EXPECT_EQ(windows, CountWindows()) << "the dialog goes with the task";
        EXPECT_FALSE(IsProgressRunning());
    }
}

// A redraw needs more than 30 ticks since the last one. Skipped updates still add to the amount,
// so the next redraw catches up.
TEST(TProgressTask, TwoUpdatesWithin30TicksDrawOnce) {
    TStatusScene scene;
    TProgressTask task(100, TString255("Writing"), false);
    task.Begin();
    TStatusScene::Wait(121);
    task.Update(10, false); // the dialog appears and shows 10 steps of 100
    ASSERT_NE(nullptr, task.GetDisplay());
    TProgressBar& bar = *task.GetBar();
    // The bar belongs to the display, so its width can be read only after the update that makes
    // the dialog.
    const int32_t width = bar.GetSize().h;
    EXPECT_EQ("10 %", TextOf(*task.GetPercentText()));
    EXPECT_EQ(width / 10, bar.GetFilledWidth());

    // Exactly 30 ticks is the longest wait that still suppresses a redraw.
    TStatusScene::Wait(30);
    task.Update(10, false);
    EXPECT_EQ("10 %", TextOf(*task.GetPercentText())) << "30 ticks after the last redraw: not yet";
    EXPECT_EQ(width / 10, bar.GetFilledWidth());
    // The amount is kept in sixteenths of a step: two updates of 10 steps give 20 * 16 = 320.
    EXPECT_EQ(20 * 16, task.GetDone()) << "the amount goes on all the same";

    // One more tick makes 31 since the last real redraw. The suppressed update did not restart the
    // interval, or this one would be suppressed as well.
    TStatusScene::Wait(1);
    task.Update(10, false);
    // The text jumps from 10 to 30 because it shows the sum of all three updates, including the
    // one that was not drawn.
    EXPECT_EQ("30 %", TextOf(*task.GetPercentText()));
    EXPECT_EQ(width * 3 / 10, bar.GetFilledWidth());
    task.End();
}

TEST(TProgressTask, ThePercentTextIsTheWholePartOfTheShare) {
    struct Case {
        int32_t step, steps;
        const char* text;
    };
    // 2 of 3 is 66.67 percent and must give 66, which tells cutting from rounding; 1 of 7 is 14.28
    // and gives 14.
    const Case kCases[] = {{1, 3, "33 %"}, {2, 3, "66 %"}, {3, 3, "100 %"}, {0, 7, "0 %"}, {1, 7, "14 %"}};
    for (const Case& c : kCases) {
        TStatusScene scene;
        TProgressTask task(c.steps, TString255("Reading"), false);
        task.Begin();
        TStatusScene::Wait(121);
        // SetStep takes the absolute step, where Update adds to it. It also brings up the dialog
        // by itself once the delay is over, as no Update is called here.
        task.SetStep(c.step);
        ASSERT_NE(nullptr, task.GetPercentText()) << c.text;
        EXPECT_EQ(c.text, TextOf(*task.GetPercentText()));
        task.End();
    }
}

TEST(TProgressTask, ATotalOfZeroNeverDrawsTheBarNorChecksForCancelling) {
    TStatusScene scene;
    GetProgressLook().inStatusBar = true;
    auto statusBar = scene.NewStatusBar(true);
    // The probe reports Escape as pressed at every call, so a task that asked it during the update
    // would raise a failure. That makes the quiet update below proof that it was not asked.
    SetEscapeKeyProbe([] { return true; });
    TProgressTask task(0, TString255("Preparing"), true);
    task.Begin();
    TStatusScene::Wait(200);
    EXPECT_NO_FAILURE(task.Update(1, true));
    EXPECT_EQ("", TextOf(*task.GetPercentText())) << "no share of nothing";
    EXPECT_EQ(0, task.GetBar()->GetFilledWidth());
    EXPECT_TRUE(task.IsActive());
    task.End();
}

// Cancelling ---------------------------------------------------------------------------------------

TEST(TProgressTask, EscapeInTheStatusBarStopsTheOperationSilently) {
    // The rows cover a cancelled run with the status bar shown and hidden beforehand, and a run to
    // the end in which only the early key press occurs.
    struct Case {
        bool escapeDuringWork;
        bool statusBarShown; // before the task began
    };
    const Case kCases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : kCases) {
        TStatusScene scene;
        GetProgressLook().inStatusBar = true;
        auto statusBar = scene.NewStatusBar(c.statusBarShown);
        // Static so that the probe below can use it without a capture. It keeps its value between
        // rows, hence the assignment that follows.
        static bool escape;
        escape = true; // pressed before the operation: forgotten by Begin
        // Reading the key uses it up: the first call after a press returns true and later calls
        // false. One read in Begin is therefore enough to drop the early press.
        SetEscapeKeyProbe([] {
            const bool pressed = escape;
            escape = false;
            return pressed;
        });
        TProgressTask task(50, TString255("Exporting"), true);
        int32_t stepsDone = 0;
        const auto raised = CatchRaisedFailure([&] {
            task.Begin();
            for (; stepsDone < 50; ++stepsDone) {
                // The press comes before the update of step 20. That update raises, the loop's
                // increment is skipped, and stepsDone stays at 20.
                if (stepsDone == 20) escape = c.escapeDuringWork;
                // 31 ticks is just over the redraw interval, so no update is passed over as too
                // early.
                TStatusScene::Wait(31);
                task.Update(1, false);
            }
        });
        ASSERT_EQ(c.escapeDuringWork, raised.has_value());
        if (raised) {
            EXPECT_EQ(0, raised->Number());
            EXPECT_EQ(kSilentFailureMessage, raised->Message()) << "no alert reports it";
            EXPECT_EQ(20, stepsDone);
        }
        // Finishing all 50 steps does not end the task; it stays active until End, while a
        // cancelled one is inactive already.
        EXPECT_EQ(!c.escapeDuringWork, task.IsActive());
        // End is called after a cancelled run as well, so it must accept a task that the failure
        // has already stopped.
        task.End();
        EXPECT_EQ(c.statusBarShown, statusBar->IsVisible()) << "a status bar the task showed is hidden again";
        EXPECT_FALSE(statusBar->FindSubView(kProgressBarId)->IsShown());
        EXPECT_FALSE(IsProgressRunning());
    }
}

TEST(TProgressTask, TheStatusBarShowsTheTextAtOnceAndTheBarWhileItRuns) {
    TStatusScene scene;
    GetProgressLook().inStatusBar = true;
    auto statusBar = scene.NewStatusBar(true);
    TProgressTask task(4, TString255("Saving"), false);
    task.Begin();
    // No Wait comes before this update: the delay of 120 ticks applies to the dialog, not to the
    // status bar. One step of 4 gives the 25 percent below.
    task.Update(1, false);
    ASSERT_EQ(statusBar.get(), task.GetDisplay()) << "no wait in the status bar";
    auto& line = *dynamic_cast<KStaticText*>(statusBar->FindSubView(kStatusTextId));
    EXPECT_EQ("Saving", TextOf(line));
    EXPECT_TRUE(statusBar->FindSubView(kProgressBarId)->IsShown());
    EXPECT_EQ("25 %", TextOf(*task.GetPercentText()));
    task.End();
    EXPECT_FALSE(statusBar->FindSubView(kProgressBarId)->IsShown());
    EXPECT_FALSE(statusBar->FindSubView(kProgressPercentId)->IsShown());
}

TEST(TProgressTask, DismissingTheCancellableDialogStopsTheOperationAndClosesIt) {
    TStatusScene scene;
    const int32_t windows = CountWindows();
    TProgressTask task(10, TString255("Rendering"), true);
    task.Begin();
    TStatusScene::Wait(121);
    task.Update(1, false);
    // The pointer is good only while the dialog is open. It is not used after the update that
    // raises, since the window is gone by then.
    KWindow* dialog = task.GetDisplay();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(kCancellableProgressDialogView, static_cast<int16_t>(dialog->GetWindowID()));
    ASSERT_NE(nullptr, dialog->FindSubView('cncl'));

    TStatusScene::Wait(31);
    EXPECT_NO_FAILURE(task.Update(1, false)); // a shown dialog lets the operation go on
    // Dismissing raises nothing here; the operation learns of it at its next update, 31 ticks
    // later.
    dialog->DismissDialog('cncl', false);
    TStatusScene::Wait(31);
    const auto raised = CatchRaisedFailure([&] { task.Update(1, false); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    EXPECT_FALSE(task.IsActive());
    // The window is gone although End has not been called, so a caller that leaves through the
    // failure does not leave a dialog behind.
    EXPECT_EQ(windows, CountWindows());
}

// The bar ------------------------------------------------------------------------------------------

/// The fills a bar 16 high and 104 wide draws with that filled width, in the dark blue highlight
/// colour ("fill <rect> r g b", port coordinates of the bar).
std::vector<std::string> FillsOfBar(int16_t filledWidth, bool segmented) {
    control_test::TControlScene scene;
    TSavedUIDefaults savedDefaults;
    status_test::TSavedProgressLook savedLook;
    GetProgressLook().segmentedBar = segmented;
    // The blue part 0x8000 is the 32768 at the end of the expected fill strings.
    GetUIDefaults().selection = {0, 0, 0x8000};
    auto* bar = new TProgressBar;
    // Points are given as (v, h), so {16, 104} is 16 high and 104 wide.
    bar->InitView(nullptr, scene.pane, {10, 20}, {16, 104}, kSizeKeepCurrent, kSizeKeepCurrent);
    bar->SetFilledWidth(filledWidth);
    bar->Focus(true, nullptr);
    bar->Draw(scene.Port(), bar->GetExtent());
    std::vector<std::string> fills;
    // The port logs other calls as well. Keeping just the fills lets a test count blocks by the
    // size of the result.
    for (const std::string& call : scene.Port().fDrawing)
        if (call.compare(0, 5, "fill ") == 0) fills.push_back(call);
    return fills;
}

TEST(TProgressBar, ASegmentedBar104WideShowsBlocks3WideEvery5Pixels) {
    struct Case {
        int16_t filled;
        size_t blocks;
    };
    // The 100 pixels inside the margins hold 20 blocks of 5, which is why 500 gives no more than
    // 104 does. At 52 the tenth block ends at column 50, and an eleventh would start at 52.
    const Case kCases[] = {{0, 0}, {6, 1}, {52, 10}, {104, 20}, {500, 20}};
    for (const Case& c : kCases) {
        const std::vector<std::string> fills = FillsOfBar(c.filled, true);
        ASSERT_EQ(c.blocks, fills.size()) << c.filled;
        if (!fills.empty()) {
            EXPECT_EQ("fill 2 2 14 5 0 0 32768", fills.front()) << "2 inside the top, left and bottom";
            // Block n, counted from 0, runs from column 2 + 5n to 5 + 5n. With 20 blocks the last
            // has n = 19 and covers 97 to 100.
            const std::string last = "fill 2 " + std::to_string(2 + 5 * (c.blocks - 1)) + " 14 " +
                                     std::to_string(5 + 5 * (c.blocks - 1)) + " 0 0 32768";
            EXPECT_EQ(last, fills.back()) << c.filled;
        }
    }
}

TEST(TProgressBar, AFlatBarFillsUpToTheFilledWidthInside2Pixels) {
    struct Case {
        int16_t filled;
        const char* fill; // empty: none
    };
    // The right edge is the filled width less 2, at most 102: 52 gives 50, and 300 is limited. A
    // width of 3 would end at column 1, left of the start at 2, so nothing is drawn.
    const Case kCases[] = {{52, "fill 2 2 14 50 0 0 32768"}, {104, "fill 2 2 14 102 0 0 32768"},
                           {300, "fill 2 2 14 102 0 0 32768"}, {3, ""}};
    for (const Case& c : kCases) {
        const std::vector<std::string> fills = FillsOfBar(c.filled, false);
        if (*c.fill == 0) {
            EXPECT_TRUE(fills.empty()) << c.filled;
        } else {
            // Comparing the whole list also proves that the flat bar is one single fill.
            EXPECT_EQ(std::vector<std::string>{c.fill}, fills) << c.filled;
        }
    }
}

} // namespace

} // namespace TProgressTaskTestFile
