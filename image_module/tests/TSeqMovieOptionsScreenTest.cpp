// The naming dialog of the numbered-file writer posed on the Win32 platform over the virtual
// screen: its preview follows the naming shown, the screen is dumped as SeqMovieOptionsScreen.png,
// and 'ok  ' hands the naming to the writer while Cancel leaves the writer as it was.
#include "image_module/TSeqMovieOptionsDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TAnimatedGIFWriter.h"
#include "image_module/TSequenceMovieWriter.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPlugInRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace TSeqMovieOptionsScreenTestFile {

namespace {

/// The dialog among the application's windows; null when it is not up.
TSeqMovieOptionsDialog* FindDialog(KApplication& application) {
    // Positions in the window list run from 1 to Count inclusive, so the loop starts at 1 and
    // takes in Count itself.
    for (int32_t i = 1; i <= application.GetWindows().Count(); ++i) {
        auto* window = static_cast<KWindow*>(application.GetWindows().At(i));
        // The id is compared before the cast. A window that carries the id but is of another class
        // also gives null, which the callers' ASSERT_NE reports.
        if (window->GetWindowID() == kSeqMovieOptionsView) return dynamic_cast<TSeqMovieOptionsDialog*>(window);
    }
    return nullptr;
}

// The content of the static text with this id. A missing view and a view of another class both
// give "(none)", so a lost preview fails a comparison with a readable text instead of ending the
// run on a null pointer.
std::string TextOf(KWindow& window, OSType id) {
    auto* text = dynamic_cast<KStaticText*>(window.FindSubView(id));
    if (!text) return "(none)";
    TString255 content;
    text->GetText(content);
    return content.GetText();
}

/// A plug-in of the host's own that holds options: the dialog runs no options phase.
struct THostFormat {
    // The record is filled in by hand instead of by a folder scan. It is the presence of options
    // that counts: the tests look at none of their four bytes.
    THostFormat() {
        record.Init("/plug-ins/host.so", "Host Format", kFormatKind, 1, nullptr, 0);
        record.SetMarkers(true, false, false);
        record.SetOptions(NewPlugInHandle(4));
    }
    TPlugInRecord record;
};

// DoOptions returns after the dialog is dismissed, so the test acts on the dialog from an event
// that it posts beforehand. The event stores what it saw in locals, and the expectations on them
// follow once DoOptions is back.
TEST(SeqMovieOptionsScreen, ThePreviewFollowsTheNamingAndOKHandsItToTheWriter) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    THostFormat format;
    TSequenceMovieWriter writer(&format.record);
    std::string first, changed;
    bool shown = false;
    // Posted before DoOptions because nothing after that call runs while the dialog is up. The
    // captures by reference hold, as the locals outlive the call that handles the event.
    application.PostEvent(new window_test::TTestEvent([&] {
        TSeqMovieOptionsDialog* dialog = FindDialog(application);
        // A failed ASSERT here leaves the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        shown = dialog->IsVisible();
        first = TextOf(*dialog, kPreviewId);
        // Four letters and four digits from 98.
        dynamic_cast<KRadio*>(dialog->FindSubView(kStyleNumberedId))->SetOn(false, true);
        dynamic_cast<KRadio*>(dialog->FindSubView(kStyleShortId))->SetOn(true, true);
        dynamic_cast<KEditNumber*>(dialog->FindSubView(kFirstNumberId))->SetNumber(98, true);
        // Sent by hand with the short style's radio as the sender, after the controls hold their
        // new values and before the preview is read again. The test does not touch the digits
        // field: the naming shown had three digits before and has four afterwards.
        dialog->DoEvent(12, dialog->FindSubView(kStyleShortId), nullptr);
        changed = TextOf(*dialog, kPreviewId);
        field_screen::DumpScreen(*dialog, "SeqMovieOptionsScreen.png");
        dialog->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(writer.DoOptions(3, 8));
    EXPECT_TRUE(shown);
    // The last name shown has the first number plus 14: 1 + 14 = 15.
    EXPECT_EQ(first, " image001.tif , image002.tif , ... , image015.tif , ...");
    // Here 98 + 14 = 112, and the base image is cut to the four letters imag.
    EXPECT_EQ(changed, " imag0098.tif , imag0099.tif , ... , imag0112.tif , ...");
    EXPECT_EQ(writer.GetFirstNumber(), 98);
    EXPECT_EQ(writer.GetDigits(), 4);
    EXPECT_EQ(writer.GetNamingStyle(), 1);
    EXPECT_FALSE(writer.IsDialogActive());
}

TEST(SeqMovieOptionsScreen, CancelLeavesTheWritersNamingAndAFirstNumberPastTheLimitIsRefused) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    THostFormat format;
    TSequenceMovieWriter writer(&format.record);
    // A first number and a digit count unlike a new writer's 1 and 2, so that a Cancel which reset
    // the naming would show. The preview's last number is 7 + 14 = 21.
    writer.SetNumbering(7, 5, 2);
    std::string preview, digits;
    application.PostEvent(new window_test::TTestEvent([&] {
        TSeqMovieOptionsDialog* dialog = FindDialog(application);
        ASSERT_NE(dialog, nullptr);
        preview = TextOf(*dialog, kPreviewId);
        // The 500 gets as far as the dialog's field: after Cancel the writer still has 7.
        dynamic_cast<KEditNumber*>(dialog->FindSubView(kFirstNumberId))->SetNumber(500, true);
        dialog->DismissDialog(kCancelItem, false);
    }));
    EXPECT_FALSE(writer.DoOptions(3, 8));
    EXPECT_EQ(preview, " image00007.tif , image00008.tif , ... , image00021.tif , ...");
    EXPECT_EQ(writer.GetFirstNumber(), 7);
    EXPECT_EQ(writer.GetDigits(), 5);
    EXPECT_EQ(writer.GetNamingStyle(), 2);

    // Ten frames make the coming first number too large: 99999995 + 10 = 100000005, while the sum
    // may be 99999999 at most.
    writer.SetFrameCount(10);
    application.PostEvent(new window_test::TTestEvent([&] {
        TSeqMovieOptionsDialog* dialog = FindDialog(application);
        ASSERT_NE(dialog, nullptr);
        dynamic_cast<KEditNumber*>(dialog->FindSubView(kFirstNumberId))->SetNumber(99999995, true);
        dialog->DismissDialog(kOKItem, false);
    }));
    // The refusal is a raised failure with code -1, unlike Cancel, which makes DoOptions return
    // false. The first number is still 7 afterwards, so a refused naming does not reach the
    // writer.
    EXPECT_FAILURE(writer.DoOptions(3, 8), -1);
    EXPECT_EQ(writer.GetFirstNumber(), 7);
}

// The format plug-ins of `folder` scanned into `records`, and the first that `matches` takes (null:
// none).
template <typename Match>
TPlugInRecord* ScanForFormat(TPointerList& records, const char* folder, Match matches) {
    // The record returned stays an element of the list, so the list must not be freed while the
    // record is in use.
    ScanPlugInFolder(records, folder, kPlugInCreator, kFormatKind);
    for (int32_t i = 1; i <= records.Count(); ++i)
        if (auto* record = static_cast<TPlugInRecord*>(records.At(i)); matches(record)) return record;
    return nullptr;
}

// The plug-in of entry 2 starts without options, unlike THostFormat. Moving the target to the
// digits field is enough for TriedOptions to become true; GotOptions is read after the button's
// event.
TEST(SeqMovieOptionsScreen, APlugInWithoutOptionsIsAskedWhenAFieldBecomesTheTargetAndByItsButton) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    TPointerList records;
    TPlugInRecord* format = ScanForFormat(records, TESSERA_TEST_PLUGIN_FOLDER,
                                          [](TPlugInRecord* record) { return record->GetEntryNumber() == 2; });
    ASSERT_NE(format, nullptr);
    TSequenceMovieWriter writer(format);
    // With options already present the checks below would prove nothing.
    ASSERT_FALSE(writer.AreOptionsSet());
    bool triedOnTarget = false, gotByButton = false;
    application.PostEvent(new window_test::TTestEvent([&] {
        TSeqMovieOptionsDialog* dialog = FindDialog(application);
        ASSERT_NE(dialog, nullptr);
        dialog->FindSubView(kDigitsId)->BecomeTarget();
        triedOnTarget = dialog->TriedOptions();
        dialog->DoEvent(kPushButtonMessage, dialog->FindSubView('OPTS'), nullptr);
        gotByButton = dialog->GotOptions();
        dialog->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(writer.DoOptions(3, 8));
    EXPECT_TRUE(triedOnTarget);
    EXPECT_TRUE(gotByButton);
    EXPECT_TRUE(writer.AreOptionsSet()); // the dialog's record with its options went to the writer
    FreePlugInList(records);
}

// A format with no options to store (PNG): its options phase succeeds and stores nothing. OK
// accepts the naming, so that a caller insisting on options does not ask again for ever, and
// the preview names the files with the format's extension.
TEST(SeqMovieOptionsScreen, AFormatWithoutOptionsIsAcceptedOnOKAndPreviewedWithItsExtension) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    TPointerList records;
    TPlugInRecord* png = ScanForFormat(records, TESSERA_PLUGIN_FOLDER,
                                       [](TPlugInRecord* record) { return record->GetFirstFileType() == 'PNG\0'; });
    ASSERT_NE(png, nullptr);
    TSequenceMovieWriter writer(png);
    std::string preview;
    bool tried = false, got = false;
    application.PostEvent(new window_test::TTestEvent([&] {
        TSeqMovieOptionsDialog* dialog = FindDialog(application);
        ASSERT_NE(dialog, nullptr);
        // The target moves and no button is pressed, so both flags read next come from this one
        // attempt.
        dialog->FindSubView(kDigitsId)->BecomeTarget();
        tried = dialog->TriedOptions();
        got = dialog->GotOptions();
        preview = TextOf(*dialog, kPreviewId);
        dialog->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(writer.DoOptions(3, 8));
    EXPECT_TRUE(tried);
    // GotOptions tells that the phase succeeded, AreOptionsSet that the record holds options. For
    // PNG the first is true and the second false.
    EXPECT_TRUE(got);
    EXPECT_FALSE(writer.AreOptionsSet()); // nothing was stored: there is nothing to store
    EXPECT_EQ(preview, " image001.png , image002.png , ... , image015.png , ...");
    FreePlugInList(records);
}

TEST(SeqMovieOptionsScreen, TheAnimatedFilesCheckBoxShowsAndSetsTheLoopFlagOnOK) {
    field_screen::TFieldScreen screen(5, {}, field_screen::WithProgramResources::Yes);
    KApplication& application = screen.Application();
    RegisterStandardControls();
    THostFormat tiff, animation;
    TAnimatedGIFWriter writer(&tiff.record, &animation.record);
    // The item ends the dialog, and loops is the flag expected after it. The writer starts out
    // looping: OK turns that to false, Cancel drops the toggle and leaves false, and the last OK
    // makes it true.
    struct Case {
        OSType item;
        bool loops;
    };
    // Each time the box is toggled: OK keeps the new state, Cancel the old one.
    for (const Case& c : {Case{kOKItem, false}, Case{kCancelItem, false}, Case{kOKItem, true}}) {
        // Starts as the opposite of the writer's flag, so that the comparison below fails if the
        // event never ran or did not find the check box.
        bool shown = !writer.Loops();
        application.PostEvent(new window_test::TTestEvent([&] {
            // FindDialog looks for the id of the numbered files' dialog, so this one is searched
            // for here by its own id.
            KWindow* dialog = nullptr;
            for (int32_t i = 1; i <= application.GetWindows().Count(); ++i)
                if (auto* window = static_cast<KWindow*>(application.GetWindows().At(i));
                    window->GetWindowID() == kAnimatedFileOptionsView)
                    dialog = window;
            ASSERT_NE(dialog, nullptr);
            auto* loop = dynamic_cast<KCheckBox*>(dialog->FindSubView(kLoopCheckBoxId));
            ASSERT_NE(loop, nullptr);
            shown = loop->IsChecked();
            loop->Toggle(true);
            dialog->DismissDialog(c.item, false);
        }));
        // Read before DoOptions, which may change the flag; the box must have shown this older
        // value.
        const bool before = writer.Loops();
        EXPECT_EQ(writer.DoOptions(3, 8), c.item == kOKItem);
        EXPECT_EQ(shown, before);
        EXPECT_EQ(writer.Loops(), c.loops);
    }
}

} // namespace

}  // namespace TSeqMovieOptionsScreenTestFile
