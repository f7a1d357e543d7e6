/*
 * Drives a document through change counting, naming, window handling, saving, reverting and
 * closing, and checks the outcome through a subclass that records hook calls. The fixture's world
 * supplies the application, the platform and the recorded alerts: a dialog answer is set first,
 * the document then acts, and alerts, queued commands and closed windows are read back. Documents
 * expected to delete themselves are made with new and report through a flag, because the object
 * cannot be asked afterwards. Where the event queue matters, it is cleared between steps so that a
 * check sees only the latest one.
 */
#include "framework/KDocument.h"

#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "framework/tests/DocumentTestSupport.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace KDocumentTestFile {

using namespace document_test;

namespace {

// A document that records the hooks closing and reverting call and tells when it is deleted.
class TRecordingDocument final : public KDocument {
public:
    // Without a flag the destructor reports nothing, which suits documents that live on the stack.
    explicit TRecordingDocument(bool* freed = nullptr) : fFreed(freed) {}
    ~TRecordingDocument() override {
        if (fFreed) *fFreed = true;
    }
    // Plays a save that succeeds by bringing the change count to 0. With saveClearsChanges false
    // the count stays, which is how Close learns that nothing was saved.
    void DoSaveCommand(int32_t command) override {
        calls.push_back("DoSaveCommand " + std::to_string(command));
        if (saveClearsChanges) SetChangeCount(0);
    }
    void Discard() override { calls.push_back("Discard"); }
    void Revert() override { calls.push_back("Revert"); }
    // Unlike Discard and Revert, this one still runs the inherited work after recording the call.
    void RefreshWindows() override {
        calls.push_back("RefreshWindows");
        KDocument::RefreshWindows();
    }

    // Kept in call order and compared as a whole, so an extra, absent or misplaced call fails the
    // test.
    std::vector<std::string> calls;
    bool saveClearsChanges = true;

private:
    // Not owned. The flag must outlive the document, since the destructor writes through it.
    bool* fFreed;
};

class KDocumentTest : public ::testing::Test {
protected:
    // Built anew for each test and destroyed after the test body's locals, so documents on the
    // stack are gone before the application they are listed in.
    TDocumentWorld fWorld;
};

} // namespace

// Change counting ---------------------------------------------------------------------------------

TEST_F(KDocumentTest, AChangeFollowedByItsUndoLeavesNoChangesWithoutAMenuSetup) {
    TRecordingDocument document;
    document.Changed(5, nullptr);
    EXPECT_EQ(1, document.GetChangeCount());
    EXPECT_TRUE(fWorld.MenuSetupQueued()); // from no changes to changes
    // Emptied so that the next check sees only what the undo queues.
    fWorld.ClearQueue();

    // kUndoChange counts down where 5 and 6 count up: 1 becomes 0. A menu setup is queued on the
    // step from 0 to 1, not on the way back.
    document.Changed(kUndoChange, nullptr);
    EXPECT_EQ(0, document.GetChangeCount());
    EXPECT_FALSE(fWorld.MenuSetupQueued());

    document.Changed(5, nullptr);
    EXPECT_EQ(1, document.GetChangeCount());
    EXPECT_TRUE(fWorld.MenuSetupQueued());
    fWorld.ClearQueue();
    document.Changed(6, nullptr); // more changes: no new setup
    EXPECT_EQ(2, document.GetChangeCount());
    EXPECT_FALSE(fWorld.MenuSetupQueued());
}

TEST_F(KDocumentTest, AChangeAfterMoreUndosThanChangesCountsFromOne) {
    TRecordingDocument document;
    document.Changed(kUndoChange, nullptr);
    document.Changed(kUndoChange, nullptr);
    // The count is not held at zero: two undos take it from 0 to -1 to -2, which still counts as
    // changed against the saved state.
    EXPECT_EQ(-2, document.GetChangeCount());
    // Restarts at 1 instead of adding to -2. Plain adding would give -1 and, after one more
    // change, 0, and the document would look unchanged although its contents differ.
    document.Changed(5, nullptr);
    EXPECT_EQ(1, document.GetChangeCount());
}

// Untitled names ------------------------------------------------------------------------------------

TEST_F(KDocumentTest, TheFirstTwoUntitledDocumentsTakeOneAndTwo) {
    // The number is shared by all documents, so it is reset to make the result independent of
    // tests that ran before.
    ResetUntitledCounterForTesting();
    TRecordingDocument first, second;
    TString255 name;
    first.MakeUntitledName(name);
    EXPECT_STREQ("Untitled 1", name.GetText());
    second.MakeUntitledName(name);
    EXPECT_STREQ("Untitled 2", name.GetText());
}

TEST_F(KDocumentTest, AnUntitledTextWithoutMarkedRangeUsesNoNumber) {
    ResetUntitledCounterForTesting();
    TRecordingDocument document;
    TString255 name;
    {
        // A resource file of its own whose untitled text has no marked range.
        KAppContext* context = GetAppContext();
        // Remembered because the chain is switched below and has to be put back before the
        // temporary file goes.
        KResourceFile* program = context->GetCurrentChain();
        // The untitled text is the eighth string of the list; the seven before it only hold its
        // place.
        resource_test::Bytes list = resource_test::StringList({"1", "2", "3", "4", "5", "6", "7", "Scratch"});
        const std::string path = resource_test::WriteTempFile(
            resource_test::BuildResourceFile({{'STR#', kDocumentStrings, list}}), "untitled.DTA");
        KResourceFile* own = OpenResourceFile(path.c_str());
        context->SetCurrentChain(own);
        document.MakeUntitledName(name);
        // Restored before the file is released, so the current chain does not point to a file that
        // is gone.
        context->SetCurrentChain(program);
        // Release answers the references left, so the loop drops them until none remains, and only
        // then is the file on disk removed.
        while (own->Release() > 0) {
        }
        std::remove(path.c_str());
    }
    EXPECT_STREQ("Scratch", name.GetText());
    // Back on the program's own strings the counter still stands at its start, so this name gets 1
    // and not 2.
    document.MakeUntitledName(name);
    EXPECT_STREQ("Untitled 1", name.GetText()); // the number was not used up
}

// Windows -------------------------------------------------------------------------------------------

TEST_F(KDocumentTest, WithTwoVisibleWindowsClosingOneLeavesTheDocumentOpenClosingTheLastFreesIt) {
    bool freed = false;
    // Made with new because closing the last window deletes the document; one on the stack would
    // be destroyed twice.
    auto* document = new TRecordingDocument(&freed);
    std::vector<std::string> closed;
    // The helper fills these with a view of each window, and they read null again once that window
    // is gone.
    KView* first = nullptr;
    KView* second = nullptr;
    KWindow* window1 = NewDocumentWindow(*document, "one", closed, &first);
    KWindow* window2 = NewDocumentWindow(*document, "two", closed, &second);
    ASSERT_EQ(2, document->GetWindows().Count());

    document->WindowClosing(window1);
    EXPECT_FALSE(freed);
    EXPECT_EQ(nullptr, first);
    EXPECT_NE(nullptr, second);
    EXPECT_EQ(1, document->GetWindows().Count());

    // The document deletes itself inside this call, so from here on only the flag, the view
    // pointers and the list of names may be read.
    document->WindowClosing(window2);
    EXPECT_TRUE(freed);
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), closed);
}

TEST_F(KDocumentTest, AWindowOfAnotherDocumentIsNotClosedByThisOne) {
    TRecordingDocument mine, other;
    std::vector<std::string> closed;
    KWindow* window = NewDocumentWindow(other, "other", closed);
    // The window is not in this document's list, so the call leaves it open and listed with its
    // owner.
    mine.WindowClosing(window);
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(1, other.GetWindows().Count());
}

TEST_F(KDocumentTest, ClosingAnUnchangedDocumentAsksNothingAndClosesItsWindowsLastFirst) {
    TRecordingDocument document;
    std::vector<std::string> closed;
    NewDocumentWindow(document, "first", closed);
    NewDocumentWindow(document, "second", closed);
    NewDocumentWindow(document, "third", closed);
    // Close shuts the windows but leaves the document itself alive, which is why it can be on the
    // stack here; CloseAndFree would also delete it.
    document.Close();
    EXPECT_TRUE(fWorld.Alerts().empty());
    EXPECT_EQ((std::vector<std::string>{"third", "second", "first"}), closed);
    EXPECT_EQ(0, document.GetWindows().Count());
    // Discard is called even with nothing to lose, and no save command runs.
    EXPECT_EQ((std::vector<std::string>{"Discard"}), document.calls);
}

TEST_F(KDocumentTest, ClosingAChangedDocumentDoesWhatTheSaveQuestionAnswers) {
    // One answer to the save question and its outcome: whether Close completes, and which hooks
    // run on the way.
    struct Case {
        int16_t answer;
        bool saveClearsChanges;
        bool closes;
        std::vector<std::string> calls;
    };
    // Row two is the subtle one: answer 1 runs DoSaveCommand 31, the count stays at 1, and Close
    // must refuse just as it does for answer 2.
    const Case kCases[] = {
        {1, true, true, {"DoSaveCommand 31"}},
        {1, false, false, {"DoSaveCommand 31"}}, // the save did not happen: the document stays
        {2, true, false, {}},
        {3, true, true, {"Discard"}},
        {0, true, false, {}}, // nobody answered: nothing is lost
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        TRecordingDocument document;
        document.saveClearsChanges = c.saveClearsChanges;
        document.SetName(TString255("Scene 4"));
        std::vector<std::string> closed;
        NewDocumentWindow(document, "view", closed);
        // Brings the count to 1; at 0 Close would not ask at all.
        document.Changed(5, nullptr);
        fWorld.Platform().SetDialogItemHit(c.answer);
        // A close that does not go through ends in a raised failure, so callers further up stop as
        // well instead of carrying on as if the document were closed.
        const auto raised = CatchRaisedFailure([&] { document.Close(); });
        EXPECT_EQ(c.closes, !raised);
        if (raised) {
            // Number 0 with the silent message marks a user's choice and not an error to report.
            EXPECT_EQ(0, raised->Number());
            EXPECT_EQ(kSilentFailureMessage, raised->Message());
        }
        EXPECT_EQ(c.calls, document.calls);
        EXPECT_EQ(c.closes ? 1u : 0u, closed.size());
        // Asserted and not just expected, because back() on an empty vector is undefined.
        ASSERT_FALSE(fWorld.Alerts().empty());
        EXPECT_NE(std::string::npos,
                  fWorld.Alerts().back().find("Save the changes to \"Scene 4\" before closing?"))
            << fWorld.Alerts().back();
    }
}

TEST_F(KDocumentTest, TheSaveQuestionOfEachLookOffersSaveCancelAndDontSave) {
    // The portable alert and the one the Win32 look names in the UI defaults.
    for (int16_t alert : {int16_t(131), int16_t(231)}) {
        SCOPED_TRACE(alert);
        // The UI defaults are shared by the whole program, so the guard is in place before value2
        // is overwritten.
        TSavedUIDefaults savedDefaults;
        GetUIDefaults().value2 = alert;
        TRecordingDocument document;
        document.SetName(TString255("Scene 4"));
        document.Changed(5, nullptr);
        fWorld.Platform().SetDialogItemHit(kDiscardChangesAnswer);
        // Asked directly, without Close, so that the answer itself can be compared.
        EXPECT_EQ(kDiscardChangesAnswer, document.AskSaveChanges());
        ASSERT_FALSE(fWorld.Alerts().empty());
        // The buttons stand in the order of their answers: 1 saves, 2 cancels, 3 does not save.
        EXPECT_EQ("DialogRun " + std::to_string(alert) +
                      " modal: Save|Cancel|Don't Save|Save the changes to \"Scene 4\" before closing?|",
                  fWorld.Alerts().back());
    }
}

TEST_F(KDocumentTest, TheSaveQuestionWhileQuittingEndsDifferently) {
    TRecordingDocument document;
    document.Changed(5, nullptr);
    // Quit comes first because the question looks at whether the application is quitting and
    // changes its last words accordingly.
    fWorld.Application().Quit();
    fWorld.Platform().SetDialogItemHit(2);
    EXPECT_EQ(kCancelCloseAnswer, document.AskSaveChanges());
    ASSERT_EQ(1u, fWorld.Alerts().size());
    EXPECT_NE(std::string::npos, fWorld.Alerts()[0].find("before quitting")) << fWorld.Alerts()[0];
}

TEST_F(KDocumentTest, AMainWindowClosesAndFreesItsDocumentAnotherOnlyItself) {
    bool freed = false;
    auto* document = new TRecordingDocument(&freed);
    std::vector<std::string> closed;
    KView* secondary = nullptr;
    // The last argument makes this the main window, whose close request closes the whole document.
    KWindow* main = NewDocumentWindow(*document, "main", closed, nullptr, true);
    KWindow* other = NewDocumentWindow(*document, "other", closed, &secondary, false);
    other->CloseRequest(); // two visible windows: only this one goes
    EXPECT_EQ(nullptr, secondary);
    EXPECT_FALSE(freed);
    // The document is unchanged, so no question comes up, and both main and document are dangling
    // pointers after this.
    main->CloseRequest();
    EXPECT_TRUE(freed);
}

TEST_F(KDocumentTest, AFreedDocumentDetachesTheWindowsThatOutliveIt) {
    std::vector<std::string> closed;
    auto* document = new TRecordingDocument;
    KWindow* window = NewDocumentWindow(*document, "kept", closed);
    // The window now survives its document's closing, so this test has to delete it itself at the
    // end.
    window->SetFreeOnClose(false);
    // Lists count from 1, so 0 means not found.
    EXPECT_EQ(0, fWorld.Application().GetWindows().IndexOf(window)); // the document keeps it
    document->CloseAndFree();
    // The document is deleted by now; a window that kept its document or its next handler would
    // hold a dangling pointer. Both links are changed, and the application takes the window into
    // its own list.
    EXPECT_EQ(nullptr, window->GetDocument());
    EXPECT_EQ(&fWorld.Application(), window->GetNextHandler());
    EXPECT_NE(0, fWorld.Application().GetWindows().IndexOf(window));
    delete window;
}

TEST_F(KDocumentTest, ViewsAndWindowsThatGoAreForgotten) {
    TRecordingDocument document;
    std::vector<std::string> closed;
    KWindow* window = NewDocumentWindow(document, "w", closed);
    auto* view = new KView;
    view->InitView(&document, window, {0, 0}, {20, 20}, 4, 4);
    // A window counts as a view too, so both end up in the views list, while the windows list
    // holds just the one.
    EXPECT_EQ(2, document.GetViews().Count()); // the window and the view
    delete view;
    EXPECT_EQ(1, document.GetViews().Count());
    // Deleting the window has to take it off both lists, or the document would later reach for a
    // freed object.
    delete window;
    EXPECT_EQ(0, document.GetViews().Count());
    EXPECT_EQ(0, document.GetWindows().Count());
}

TEST_F(KDocumentTest, SelectingTheWindowsWarnsWhenReopenedAndBringsTheVisibleOnesForward) {
    TRecordingDocument document;
    document.SetName(TString255("Scene 2"));
    std::vector<std::string> closed;
    NewDocumentWindow(document, "back", closed);
    NewDocumentWindow(document, "front", closed);
    // Making the windows may already have selected them. Skipping this many calls below leaves
    // only those SelectWindows made.
    const size_t before = fWorld.Platform().CallsStartingWith("SelectWindow").size();
    document.SelectWindows();
    EXPECT_TRUE(fWorld.Alerts().empty());
    const std::vector<std::string> selected = fWorld.Platform().CallsStartingWith("SelectWindow");
    // Selected in the order they were made, so the one that was in front is selected last and ends
    // up in front again.
    EXPECT_EQ((std::vector<std::string>{"SelectWindow back", "SelectWindow front"}),
              std::vector<std::string>(selected.begin() + static_cast<ptrdiff_t>(before), selected.end()));

    document.SetWarnWhenReopened(true);
    document.SelectWindows();
    ASSERT_EQ(1u, fWorld.Alerts().size());
    EXPECT_NE(std::string::npos,
              fWorld.Alerts()[0].find("DialogRun 135 modal: OK|\"Scene 2\" is open already."))
        << fWorld.Alerts()[0];
}

// Menu commands -------------------------------------------------------------------------------------

TEST_F(KDocumentTest, SaveAndRevertCommandsArePostedForTheDocument) {
    TRecordingDocument document;
    struct Case {
        int32_t command;
        bool isRevert;
    };
    for (const Case& c :
         {Case{30, false}, Case{32, false}, Case{33, false}, Case{37, false}, Case{34, true}}) {
        SCOPED_TRACE(c.command);
        // The check below wants exactly one entry, so the command of the previous round has to go
        // first.
        fWorld.ClearQueue();
        // The menu command is only posted here; saving or reverting happens when the queued
        // command is done.
        EXPECT_TRUE(document.DoMenuCommand(c.command));
        const KEventQueue& queue = fWorld.Application().GetEventQueue();
        ASSERT_EQ(1, queue.Count());
        auto* command = dynamic_cast<KCommand*>(queue.At(1));
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(c.command, command->GetCommandNumber());
        EXPECT_EQ(&document, command->GetContext());
        EXPECT_EQ(c.isRevert, dynamic_cast<KRevertCommand*>(command) != nullptr);
        EXPECT_FALSE(command->CanUndo());
    }
    // The queued command still refers to the document, which is destroyed before the world and its
    // queue.
    fWorld.ClearQueue();
}

TEST_F(KDocumentTest, SaveAndRevertAreEnabledOnlyWithChanges) {
    TRecordingDocument document;
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        document.SetChangeCount(changed ? 3 : 0);
        // Has to exist before DoSetupMenus, since it records what that call enables.
        TRecordingEnabler enabler;
        document.DoSetupMenus();
        EXPECT_EQ(changed, enabler.enabled[kSaveCommand]);
        EXPECT_EQ(changed, enabler.enabled[kRevertCommand]);
        EXPECT_TRUE(enabler.enabled[kSaveAsCommand]);
        EXPECT_TRUE(enabler.enabled[kSaveCopyCommand]);
        // Checked by count and not by value: this command must not be touched at all, while a
        // lookup with [] would add an entry reading false.
        EXPECT_EQ(0u, enabler.enabled.count(kSaveAsOtherCommand));
    }
    fWorld.ClearQueue();
}

TEST_F(KDocumentTest, TheSaveCommandCallsTheDocumentBackWithItsNumber) {
    TRecordingDocument document;
    KSaveCommand command(33, &document);
    command.DoIt();
    EXPECT_EQ((std::vector<std::string>{"DoSaveCommand 33"}), document.calls);
}

TEST_F(KDocumentTest, TheRevertCommandRevertsOnlyWhenTheUserAgrees) {
    for (int16_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        TRecordingDocument document;
        document.SetName(TString255("Scene 9"));
        fWorld.Platform().SetDialogItemHit(answer);
        KRevertCommand command(&document);
        command.DoIt();
        // Answer 1 reverts first and refreshes afterwards, so the windows show the restored
        // contents. Answer 2 must call neither.
        EXPECT_EQ(answer == 1 ? (std::vector<std::string>{"Revert", "RefreshWindows"})
                              : std::vector<std::string>{},
                  document.calls);
        ASSERT_FALSE(fWorld.Alerts().empty());
        EXPECT_NE(std::string::npos, fWorld.Alerts().back().find("DialogRun 132 modal: Revert|Cancel|"));
        EXPECT_NE(std::string::npos, fWorld.Alerts().back().find("\"Scene 9\""));
    }
}

TEST_F(KDocumentTest, CheckSameRefusesAnotherDocument) {
    TRecordingDocument document, other;
    EXPECT_NO_FAILURE(document.CheckSame(32, &document));
    // The first argument is a command number; the check turns on whether the second is the
    // document itself.
    EXPECT_FAILURE(document.CheckSame(32, &other), -30008);
}

TEST_F(KDocumentTest, TheApplicationListsTheDocumentWhileItLives) {
    const int32_t before = fWorld.Application().GetDocuments().Count();
    {
        // The scope ends the document's life: the constructor puts it on the application's list
        // and the destructor takes it off.
        TRecordingDocument document;
        EXPECT_EQ(before + 1, fWorld.Application().GetDocuments().Count());
        EXPECT_EQ(&fWorld.Application(), document.GetNextHandler());
    }
    EXPECT_EQ(before, fWorld.Application().GetDocuments().Count());
}

// Closing by command -------------------------------------------------------------------------------

TEST_F(KDocumentTest, TheCloseCommandClosesAndFreesItsDocumentOnlyWhileItIsListed) {
    bool freed = false;
    auto* document = new TRecordingDocument(&freed);
    KCloseDocumentCommand close(7, document);
    close.DoIt();
    EXPECT_TRUE(freed);
    EXPECT_EQ(0, fWorld.Application().GetDocuments().Count());
    // The command still holds the old pointer. It must find out from the application's list,
    // without touching the object, that the document is gone.
    close.DoIt(); // once only: the document is gone
    // A document closed before the command runs is left alone.
    bool otherFreed = false;
    auto* other = new TRecordingDocument(&otherFreed);
    KCloseDocumentCommand late(7, other);
    other->CloseAndFree();
    ASSERT_TRUE(otherFreed);
    late.DoIt();
}

}  // namespace KDocumentTestFile
