// The plug-in list dialog as its window resource makes it: row texts, the up and down keys, the
// double click, and the chooser posed with it (title, selection, the dimmed OK of an empty list).
#include "image_module/TPlugDialog.h"

#include "controls/KTableView.h"
#include "controls/StandardControls.h"
#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace TPlugDialogTestFile {

namespace {

using imaging_test::PlugInTest;

// Owns the platform, the application and three records that the dialogs only point to. The
// application is made after the platform and released before it, and each test has its dialog
// closed before TearDown frees the records.
class TPlugDialogTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("DialogTest");
        RegisterStandardControls();
        RegisterPlugDialogClasses();
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            auto* record = new TPlugInRecord;
            // The records differ only in their names, which is enough to tell the rows apart.
            record->Init("/plug-ins/x.so", name, kFilterKind, 1, nullptr, 0);
            fRecords.Append(record);
        }
    }
    void TearDown() override {
        FreePlugInList(fRecords);
        // Empties the queue while the application that holds it still exists. Events are deleted
        // without being run, and those not marked as freed when done are left to their owner.
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    /// Window 6001 as the resource makes it, showing the fixture's records.
    TPlugDialog* MakeDialog() {
        // The cast gives null when the resource makes no window or one of another class, so
        // callers assert the result before using it.
        auto* dialog = dynamic_cast<TPlugDialog*>(GetViewServer().MakeWindow(kPlugInChooserView, nullptr));
        if (dialog && dialog->GetList()) dialog->GetList()->SetRecords(&fRecords);
        return dialog;
    }
    /// The chooser's window while it is posed modally.
    KWindow* PosedChooser() {
        // The list counts from 1, so the loop runs up to and including Count().
        for (int32_t i = 1; i <= fApplication->GetWindows().Count(); ++i) {
            auto* window = static_cast<KWindow*>(fApplication->GetWindows().At(i));
            // The ID alone would also match a chooser that is made but not posed, hence the modal
            // check.
            if (window->GetWindowID() == kPlugInChooserView && window->IsModalDialog()) return window;
        }
        return nullptr;
    }
    /// Posts a step that runs inside the chooser's modal loop with its window.
    void WhilePosed(std::function<void(KWindow&)> step) {
        // Must be called before the chooser is posed, since ChoosePlugIn returns only after the
        // dismissal. The step is held by value, but what it captures by reference has to live
        // until then; the step itself must dismiss the window.
        fApplication->PostEvent(new window_test::TTestEvent([this, step] {
            KWindow* window = PosedChooser();
            ASSERT_NE(window, nullptr);
            step(*window);
        }));
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    TPointerList fRecords;
};

TEST_F(TPlugDialogTest, RowsShowTheRecordNamesWithTheFirstSelected) {
    TPlugDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    TPlugListView* list = dialog->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetFirstSelectedRow(), 1);
    TString255 text;
    list->GetRowText(2, text);
    EXPECT_STREQ(text.GetText(), "Beta");
    // Row 4 is one past the end. The text still holds "Beta" from the call before, so an empty
    // result shows that it was cleared.
    list->GetRowText(4, text);
    EXPECT_STREQ(text.GetText(), "");
    // Showing another list replaces the rows.
    TPointerList one;
    one.Append(fRecords.At(3));
    list->SetRecords(&one);
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->GetSelectedRecord(), fRecords.At(3));
    list->SetRecords(nullptr);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(list->GetSelectedRecord(), nullptr);
    dialog->Close();
}

TEST_F(TPlugDialogTest, UpAndDownKeysStayWithinTheRows) {
    struct Case {
        int16_t from;
        uint16_t key;
        int16_t to;
    };
    // Key 30 moves up and 31 down, without wrapping: from row 1 up stays at 1, from row 3 down
    // stays at 3.
    const Case kCases[] = {{1, 30, 1}, {2, 30, 1}, {1, 31, 2}, {3, 31, 3}, {2, 31, 3}};
    TPlugDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    TPlugListView* list = dialog->GetList();
    ASSERT_NE(list, nullptr);
    for (const Case& c : kCases) {
        list->SelectRow(c.from, false, false, true);
        auto key = window_test::NewKeyEvent(c.key);
        // The key counts as handled even at an end, where the selection does not move.
        EXPECT_TRUE(dialog->DoKeyEvent(*key));
        EXPECT_EQ(list->GetFirstSelectedRow(), c.to) << c.from << " key " << c.key;
    }
    auto other = window_test::NewKeyEvent('a');
    // The last case went from row 2 to 3, so 3 is the selection to be kept.
    dialog->DoKeyEvent(*other);
    EXPECT_EQ(list->GetFirstSelectedRow(), 3) << "other keys leave the selection";
    dialog->Close();
}

TEST_F(TPlugDialogTest, DoubleClickInTheListDismissesWithOk) {
    TPlugDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    // Both events are posted before PoseModally and wait for its loop, the double click first. A
    // result of kCancelItem would mean that it dismissed nothing.
    fApplication->PostEvent(new window_test::TTestEvent([dialog] {
        TPlugListView* list = dialog->GetList();
        // The table's double click goes up the handler chain as event 1.
        list->HandleEvent(kTableDoubleClickEvent, list, nullptr);
    }));
    // Ends the loop when the double click did not.
    fApplication->PostEvent(new window_test::TTestEvent([dialog] { dialog->DismissDialog(kCancelItem, false); }));
    EXPECT_EQ(dialog->PoseModally(), kOKItem);
    dialog->Close();
}

TEST_F(TPlugDialogTest, TheChooserAnswersTheSelectedRecordOnlyAfterOk) {
    struct Case {
        int16_t title;
        const char* text;
        int16_t row;
        OSType item;
        int32_t chosen; // record index; 0: none
    };
    // The last case selects row 3 but cancels, so the answer is null despite the selection. 0 is
    // free to mean none because records count from 1.
    const Case kCases[] = {{kFilterChooserTitle, "Filter", 2, kOKItem, 2},
                           {kAcquireChooserTitle, "Acquire", 1, kOKItem, 1},
                           {kExportChooserTitle, "Export", 3, kCancelItem, 0}};
    for (const Case& c : kCases) {
        std::string title;
        WhilePosed([&](KWindow& window) {
            TString255 text;
            window.GetTitle(text);
            title = text.GetText();
            // The row is selected before the dismissal, as the answer is taken from the selection:
            // row 2 with OK gives record 2, "Beta".
            dynamic_cast<TPlugDialog&>(window).GetList()->SelectRow(c.row, false, false, true);
            window.DismissDialog(c.item, false);
        });
        TPlugInRecord* chosen = ChoosePlugIn(c.title, fRecords);
        EXPECT_EQ(title, c.text);
        // Compares pointers: the chooser answers the list's own record, not a copy.
        EXPECT_EQ(chosen, c.chosen ? fRecords.At(c.chosen) : nullptr) << c.text;
        EXPECT_EQ(PosedChooser(), nullptr) << "closed";
    }
}

TEST_F(TPlugDialogTest, AnEmptyListDimsOk) {
    TPointerList none;
    // Both start at the opposite of what is expected, so a step that never ran fails the test.
    bool dimmed = false, enabled = true;
    WhilePosed([&](KWindow& window) {
        KView* ok = window.FindSubView(kOKItem);
        ASSERT_NE(ok, nullptr);
        dimmed = ok->IsDimmed();
        enabled = ok->IsEnabled();
        window.DismissDialog(kCancelItem, false);
    });
    // Cancelling gives null by itself; the two flags are what show the effect of the empty list.
    EXPECT_EQ(ChoosePlugIn(kFilterChooserTitle, none), nullptr);
    EXPECT_TRUE(dimmed);
    EXPECT_FALSE(enabled);
    // A list with records leaves it as it is.
    WhilePosed([&](KWindow& window) {
        dimmed = window.FindSubView(kOKItem)->IsDimmed();
        window.DismissDialog(kOKItem, false);
    });
    // The step selects no row, so record 1 comes from the selection the dialog starts with.
    // `dimmed` was true from the first half and has to be overwritten.
    EXPECT_EQ(ChoosePlugIn(kFilterChooserTitle, fRecords), fRecords.At(1));
    EXPECT_FALSE(dimmed);
}

} // namespace

}  // namespace TPlugDialogTestFile
