// The settings dialog of an image batch job as window 6007 makes it: its start, the mode buttons
// and their panels, the enabling rules of the enhance panel, the filter list's keys and double
// click, and the job's settings taken on OK (a filter's parameters collected, a failing question
// dropped).
#include "image_module/TRuzSettingsDlg.h"

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TAAJob.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/BatchTestSupport.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace TRuzSettingsDlgTestFile {

namespace {

using imaging_test::PlugInTest;

// The event number that PressMode sends by hand, since the tests have no real mouse click to start
// it.
constexpr int32_t kRadioClick = 12;

class TRuzSettingsDlgTest : public PlugInTest {
protected:
    // The order matters: the application is made while the platform exists, and the view classes
    // are registered before any test asks the view server for the dialog. TearDown takes the three
    // objects apart in the opposite order.
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("SettingsTest");
        fApplication->SetScratchFolder(fFolder);
        RegisterStandardControls();
        RegisterBatchQueueClasses();
        fBehavior = std::make_unique<TAAQueueBehavior>(); // registers the dialog's classes
    }
    void TearDown() override {
        // Steps that a failed test never ran can still be queued here. They are drained while the
        // application exists, because the queue belongs to it, and only events marked as freed
        // when done are deleted.
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        fBehavior.reset();
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    void ScanProgramPlugIns() { imaging_test::ScanProgramPlugIns(*fApplication); }
    /// Filter records of these names join the application's list (freed with it).
    void AddFilters(std::initializer_list<const char*> names, const char* path = "/plug-ins/x.so") {
        for (const char* name : names) {
            // No delete follows here, because the list the record is appended to takes it over.
            auto* record = new TPlugInRecord;
            record->Init(path, name, kFilterKind, 1, nullptr, 0);
            fApplication->GetFilterPlugIns().Append(record);
        }
    }
    // Finds the first record whose name contains `part`, matching case, or null when there is
    // none. A fragment is enough: "nvert" matches whether the name is written with a capital or a
    // small i. The list counts from 1, so the loop runs up to and including Count().
    TPlugInRecord* Filter(const char* part) {
        TPointerList& filters = fApplication->GetFilterPlugIns();
        for (int32_t i = 1; i <= filters.Count(); ++i)
            if (std::strstr(static_cast<TPlugInRecord*>(filters.At(i))->GetName().GetText(), part))
                return static_cast<TPlugInRecord*>(filters.At(i));
        return nullptr;
    }
    // The cast gives null both when no window was made and when it is of another class, so each
    // test asserts on the result before using it. The test must also close the dialog itself.
    TRuzSettingsDlg* MakeDialog() {
        return dynamic_cast<TRuzSettingsDlg*>(GetViewServer().MakeWindow(kRuzSettingsView, nullptr));
    }
    /// The dialog while it is posed modally.
    TRuzSettingsDlg* Posed() {
        // Being of the right class is not enough: a dialog that was made but not posed is passed
        // over, so null also tells a test that the modal run has ended.
        for (int32_t i = 1; i <= fApplication->GetWindows().Count(); ++i)
            if (auto* dialog = dynamic_cast<TRuzSettingsDlg*>(static_cast<KWindow*>(fApplication->GetWindows().At(i))))
                if (dialog->IsModalDialog()) return dialog;
        return nullptr;
    }
    /// Posts a step that runs inside the dialog's modal loop.
    void WhilePosed(std::function<void(TRuzSettingsDlg&)> step) {
        // Posted before the dialog is posed, since the call that poses it returns only after it is
        // dismissed. The step is captured by value and so outlives this call; anything it holds by
        // reference must live until the modal loop has run it.
        fApplication->PostEvent(new window_test::TTestEvent([this, step] {
            TRuzSettingsDlg* dialog = Posed();
            // A failed assertion leaves only this event's function, so the step is skipped and the
            // test body goes on.
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        }));
    }
    static void Check(KWindow& dialog, OSType id, bool on) { imaging_test::ClickCheckBox(dialog, id, on); }
    static void Choose(KWindow& dialog, OSType id, int16_t item) { imaging_test::ChoosePopupItem(dialog, id, item); }
    static void PressMode(KWindow& dialog, OSType id) {
        auto* button = dynamic_cast<KRadio*>(dialog.FindSubView(id));
        ASSERT_NE(button, nullptr);
        // The button is switched on first and the event sent after it, so the dialog handles the
        // click with the button already in its new state.
        button->SetOn(true, false);
        dialog.DoEvent(kRadioClick, button, nullptr);
    }
    // A control counts as enabled only when it is both enabled and not dimmed. An id that finds no
    // view is reported as a failure, so a wrong id cannot pass as a disabled control.
    static bool Enabled(KWindow& dialog, OSType id) {
        KView* view = dialog.FindSubView(id);
        EXPECT_NE(view, nullptr) << std::string(reinterpret_cast<const char*>(&id), 4);
        return view && view->IsEnabled() && !view->IsDimmed();
    }
    // Unlike Enabled, a missing view simply counts as not shown. An expected false therefore
    // proves little by itself; the mode button test also expects each of the three panels to be
    // shown once.
    static bool Shown(KWindow& dialog, OSType id) {
        KView* view = dialog.FindSubView(id);
        return view && view->IsShown();
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    std::unique_ptr<TAAQueueBehavior> fBehavior;
};

TEST_F(TRuzSettingsDlgTest, StartsWithTheResolutionDimmedThirtyTwoBitsAndTheEasyPanel) {
    TRuzSettingsDlg* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Enabled(*dialog, 'PRDP'));
    auto* depth = dynamic_cast<KPopupView*>(dialog->FindSubView('PRDE'));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetCurrentItem(), 6);
    EXPECT_TRUE(Shown(*dialog, 'EASV'));
    EXPECT_FALSE(Shown(*dialog, 'ENHV'));
    EXPECT_FALSE(Shown(*dialog, 'FILV'));
    EXPECT_EQ(dialog->GetMode(), kEasyEnhanceMode);
    dialog->Close();
}

TEST_F(TRuzSettingsDlgTest, EachModeButtonShowsOnlyItsPanel) {
    TRuzSettingsDlg* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    const struct {
        OSType button, panel;
        int32_t mode;
    } kCases[] = {{'ENHB', 'ENHV', kEnhanceMode}, {'FILB', 'FILV', kFilterMode}, {'EASB', 'EASV', kEasyEnhanceMode}};
    // The same dialog goes through all the modes, so a panel left over from the previous mode is
    // caught. The easy panel comes last because it is shown at the start: here it has to come back
    // after being hidden.
    for (const auto& c : kCases) {
        PressMode(*dialog, c.button);
        for (OSType panel : {'EASV', 'ENHV', 'FILV'}) EXPECT_EQ(Shown(*dialog, panel), panel == c.panel);
        EXPECT_EQ(dialog->GetMode(), c.mode);
    }
    dialog->Close();
}

TEST_F(TRuzSettingsDlgTest, TheEnhanceControlsFollowTheFlagsAndTheDepth) {
    TRuzSettingsDlg* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        bool idpi, addc;
        int16_t depthItem;
    };
    // One dialog takes all six cases in turn, so controls must switch off again as well as on.
    // Depth items 4 and 5 lie on either side of the limit for the palette and dither controls.
    const Case kCases[] = {{false, false, 6}, {true, false, 4}, {false, true, 5},
                           {true, true, 1},   {false, false, 3}, {true, true, 6}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.idpi << c.addc << " item " << c.depthItem);
        Check(*dialog, 'IDPI', c.idpi);
        Check(*dialog, 'ADDC', c.addc);
        Choose(*dialog, 'PRDE', c.depthItem);
        // The resolution field follows IDPI alone, while the next three controls need either flag.
        // For {false, true, 5} the field is off, RMLP, TRST and TRSH are on, and the palette and
        // dither controls are off because 5 is not below 5.
        EXPECT_EQ(Enabled(*dialog, 'PRDP'), c.idpi);
        for (OSType id : {'RMLP', 'TRST', 'TRSH'}) EXPECT_EQ(Enabled(*dialog, id), c.idpi || c.addc);
        for (OSType id : {'ADPL', 'SYPL', 'DITH'}) EXPECT_EQ(Enabled(*dialog, id), c.depthItem < 5);
    }
    dialog->Close();
}

TEST_F(TRuzSettingsDlgTest, FilterListKeysStayWithinTheRowsAndADoubleClickIsOk) {
    // Added before the dialog is made, so that its list starts with these three rows.
    AddFilters({"Alpha", "Beta", "Gamma"});
    TRuzSettingsDlg* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    TFilterListView* list = dialog->GetFilterList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetFirstSelectedRow(), 1);
    const struct {
        int16_t from;
        uint16_t key;
        // Key 30 moves up and key 31 moves down. From row 2, key 30 gives row 1; from row 1 it
        // stays there, as key 31 does from row 3.
        int16_t to;
    } kCases[] = {{1, 30, 1}, {2, 30, 1}, {1, 31, 2}, {3, 31, 3}};
    for (const auto& c : kCases) {
        list->SelectRow(c.from, false, false, true);
        auto key = window_test::NewKeyEvent(c.key);
        // The key must be reported as handled even at the ends of the list, where the selection
        // does not move.
        EXPECT_TRUE(list->DoKeyEvent(*key));
        EXPECT_EQ(list->GetFirstSelectedRow(), c.to) << c.from << " key " << c.key;
    }
    list->SelectRecord(Filter("Gamma"));
    EXPECT_EQ(list->GetSelectedRecord(), Filter("Gamma"));
    dialog->Close();

    WhilePosed([](TRuzSettingsDlg& posed) {
        TFilterListView* posedList = posed.GetFilterList();
        ASSERT_NE(posedList, nullptr);
        // The step never dismisses the dialog itself, so the kOKItem returned by PoseModally can
        // only come from the double click.
        posedList->DoEvent(kTableDoubleClickEvent, posedList, nullptr);
    });
    TRuzSettingsDlg* again = MakeDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PoseModally(), kOKItem);
    again->Close();
}

TEST_F(TRuzSettingsDlgTest, OkTakesTheModeTheFormatAndTheEnhanceSettings) {
    ScanProgramPlugIns();
    fBehavior->UpdateWritableFormats();
    const TPointerList& writable = fBehavior->GetWritableFormats();
    // The test picks popup item 4, which stands for the second writable format, so at least two
    // must exist.
    ASSERT_GE(writable.Count(), 2);
    TAAJob job(TString255("job"), nullptr, nullptr);
    WhilePosed([](TRuzSettingsDlg& dialog) {
        auto* format = dynamic_cast<KPopupView*>(dialog.FindSubView('FORM'));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->GetCurrentItem(), 1);
        PressMode(dialog, 'ENHB');
        Check(dialog, 'IDPI', true);
        Check(dialog, 'ADDC', false);
        Check(dialog, 'SYPL', true);
        Choose(dialog, 'PRDE', 4);
        // The fraction is deliberate: 200.6 must reach the job as 200, so rounding to the nearest
        // whole number would give 201 and fail.
        dynamic_cast<TFixedNumberText*>(dialog.FindSubView('PRDP'))->SetValue(200.6f, false);
        dynamic_cast<KEditNumber*>(dialog.FindSubView('TRSH'))->SetNumber(40, false);
        format->SetCurrentItem(4, false);
        dialog.DismissDialog(kOKItem, false);
    });
    job.EditSettings();
    EXPECT_EQ(job.GetMode(), kEnhanceMode);
    const TEnhanceParameters& p = job.GetEnhanceParameters();
    EXPECT_EQ(p.changeResolution, 1);
    EXPECT_EQ(p.deepenColors, 0);
    EXPECT_EQ(p.systemPalette, 1);
    // Depth item 4 stands for 8 bits; the job keeps the depth itself, not the item number.
    EXPECT_EQ(p.depth, 8);
    EXPECT_EQ(p.resolution, 200.0f) << "the whole number of the field";
    EXPECT_EQ(p.threshold, 40);
    EXPECT_EQ(job.GetOutputSettings().formatItem, 4);
    // Writers start at popup item 3, so item n is writable.At(n - 2), and item 4 gives At(2).
    EXPECT_EQ(job.GetOutputSettings().format, writable.At(2));
    EXPECT_EQ(job.GetOutputSettings().type, kSameOutputType);
    EXPECT_EQ(Posed(), nullptr) << "the dialog is closed";

    // Shown again, the dialog starts from the job's settings; cancel keeps them.
    bool checked = false;
    WhilePosed([&](TRuzSettingsDlg& dialog) {
        EXPECT_EQ(dialog.GetMode(), kEnhanceMode);
        EXPECT_TRUE(Shown(dialog, 'ENHV'));
        EXPECT_EQ(dynamic_cast<KPopupView*>(dialog.FindSubView('PRDE'))->GetCurrentItem(), 4);
        EXPECT_EQ(dynamic_cast<KPopupView*>(dialog.FindSubView('FORM'))->GetCurrentItem(), 4);
        EXPECT_FALSE(dynamic_cast<KCheckBox*>(dialog.FindSubView('ADPL'))->IsChecked()) << "ADPL = not SYPL";
        EXPECT_EQ(dynamic_cast<KEditNumber*>(dialog.FindSubView('TRSH'))->GetNumber(), 40);
        checked = true;
        // The mode is changed just before the cancel, so the job still being in enhance mode
        // afterwards shows that the change was dropped.
        PressMode(dialog, 'FILB');
        dialog.DismissDialog(kCancelItem, false);
    });
    job.EditSettings();
    // Without this flag the test would pass even if the step, and the expectations in it, had
    // never run.
    EXPECT_TRUE(checked);
    EXPECT_EQ(job.GetMode(), kEnhanceMode);
}

TEST_F(TRuzSettingsDlgTest, InFilterModeTheFilterIsAskedForItsParametersOnce) {
    ScanProgramPlugIns();
    TPlugInRecord* invert = Filter("nvert");
    ASSERT_NE(invert, nullptr);
    TAAJob job(TString255("job"), nullptr, nullptr);
    WhilePosed([invert](TRuzSettingsDlg& dialog) {
        PressMode(dialog, 'FILB');
        dialog.GetFilterList()->SelectRecord(invert);
        dialog.DismissDialog(kOKItem, false);
    });
    EXPECT_NO_FAILURE(job.EditSettings());
    EXPECT_EQ(job.GetMode(), kFilterMode);
    EXPECT_EQ(job.GetFilterSettings().filter, invert);
}

TEST_F(TRuzSettingsDlgTest, AFilterQuestionThatFailsLeavesTheDialogWorking) {
    // A filter whose library cannot be loaded fails its question as a cancel would.
    AddFilters({"Missing"}, "/nowhere/missing.so");
    TAAJob job(TString255("job"), nullptr, nullptr);
    job.GetFilterSettings().parameters = SharePlugInHandle(NewPlugInHandle(8));
    // Kept only to compare addresses: the same handle must still be in place after each failed
    // question, not merely an equal one.
    PlugInHandle before = job.GetFilterSettings().parameters.get();
    // The second round starts from a job already in filter mode with this filter, and shows that
    // the first failure left no dialog posed and nothing that blocks another run.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WhilePosed([](TRuzSettingsDlg& dialog) {
            // No row is selected here: "Missing" is the only filter added, and the list starts
            // with its first row selected.
            PressMode(dialog, 'FILB');
            dialog.DismissDialog(kOKItem, false);
        });
        EXPECT_NO_FAILURE(job.EditSettings());
        EXPECT_EQ(job.GetMode(), kFilterMode);
        // The failed question costs only the parameters: the chosen mode and filter are still
        // taken.
        EXPECT_EQ(job.GetFilterSettings().filter, Filter("Missing"));
        EXPECT_EQ(job.GetFilterSettings().parameters.get(), before) << "the parameters stay as they were";
        EXPECT_EQ(Posed(), nullptr);
    }
}

TEST_F(TRuzSettingsDlgTest, OptionsAskedOfTheChosenFormatTravelWithItsOutput) {
    imaging_test::ScanProgramPlugIns(*fApplication, TESSERA_TEST_PLUGIN_FOLDER);
    fBehavior->UpdateWritableFormats();
    const TPointerList& writable = fBehavior->GetWritableFormats();
    int16_t item = 0; // the popup item of the test format, whose options count the questions
    for (int32_t i = 1; i <= writable.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(writable.At(i));
        // The name alone is not enough to pick the record, so the entry number must match too. The
        // popup item is the list index plus 2, as writers start at item 3.
        if (std::strcmp(record->GetName().GetText(), "Test Format") == 0 && record->GetEntryNumber() == 2)
            item = int16_t(i + 2);
    }
    // Zero means the format was not found; going on would turn it into list index -2 below.
    ASSERT_GT(item, 0);
    TAAJob job(TString255("job"), nullptr, nullptr);
    WhilePosed([item](TRuzSettingsDlg& dialog) {
        dynamic_cast<KPopupView*>(dialog.FindSubView('FORM'))->SetCurrentItem(item, false);
        KView* options = dialog.FindSubView('OPTI');
        ASSERT_NE(options, nullptr);
        // The options are asked for after the format is chosen, because the question goes to the
        // format current at that moment.
        dialog.DoEvent(kPushButtonMessage, options, nullptr);
        dialog.DismissDialog(kOKItem, false);
    });
    job.EditSettings();
    const TOutputSettings& output = job.GetOutputSettings();
    EXPECT_EQ(output.format, writable.At(item - 2));
    ASSERT_NE(output.options, nullptr);
    ASSERT_NE(output.options->GetOptions(), nullptr);
    int32_t asked = 0;
    // The options begin with a four-byte count of the questions asked. A count of 1 shows that the
    // button asked once and that OK did not ask again.
    std::memcpy(&asked, GetPlugInHandleData(output.options->GetOptions()), 4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(static_cast<TPlugInRecord*>(writable.At(item - 2))->GetOptions(), nullptr)
        << "the application's record stays without options";
    // Another writer chosen later does not take them.
    TOutputSettings other = output;
    // Works on a copy, so the job's own output keeps its options. Item 3 is the first writer,
    // At(1).
    ApplyFormatItem(other, 3, writable);
    // If the test format is itself the first writer, item 3 chooses the same format again and
    // nothing can be said about dropped options, so the check is skipped.
    if (writable.At(1) != writable.At(item - 2)) EXPECT_EQ(other.options, nullptr);
}

} // namespace

}  // namespace TRuzSettingsDlgTestFile
