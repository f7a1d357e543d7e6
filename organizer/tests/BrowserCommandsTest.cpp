// organizer/tests/BrowserCommandsTest.cpp - the browser's commands: the family band resize, moving
// a library file into another family and back, duplicating a file, writing a dropped scene as a
// new file, and the new library scene; every write leaves an existing file whole until it is
// replaced.
#include "organizer/browser/BrowserCommands.h"

#include "app/ProgramCommandNames.h"
#include "app/TSceneDocument.h"
#include "controls/FileNameDialogs.h"
#include "controls/KEditText.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEventQueue.h"
#include "framework/KPlatform.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/browser/BrowserListViews.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPageClasses.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/tests/BrowserItemTestSupport.h"
#include "organizer/tests/BrowserTestSupport.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace BrowserCommandsTestFile {

namespace {

namespace fs = std::filesystem;

// Names come back without their folder and sorted, since directory_iterator promises no order.
// Subfolders are listed like files, and a folder that does not exist makes the iterator throw. The
// sort goes by character code, so a blank comes before a dot and "lamp 2.tsc" stands before
// "lamp.tsc" in the expected lists.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads in binary, so the bytes compare exactly. A file that cannot be opened gives an empty
// string rather than a failure, so an equality check on contents says little unless the file is
// also known to exist.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Items count from 1. These are the display names, not the file names: "lamp.tsc" appears as
// "Lamp".
std::vector<std::string> ItemNames(TLibraryFamily& family) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= family.CountItems(); ++i) {
        TString255 name;
        family.GetItem(i)->GetDisplayName(name);
        names.push_back(name.GetText());
    }
    return names;
}

class BrowserCommands : public browser_item_test::BrowserItems {
protected:
    BrowserCommands() : fModule(OpenBrowser()) {}
    // The pages go here, while the base fixture still exists, because base destructors run after
    // this one. A test that built only one page, or none, leaves the other pointer null, and
    // deleting null does nothing.
    ~BrowserCommands() override {
        delete fLights;
        delete fObjects;
    }

    /// A lights page with the families "near" (holding "lamp.tsc") and "far".
    TLightBrowserPage& Lights() {
        // The folders and the file must exist before the scans below. The order of the scans also
        // matters: the tests count on "near" being family 1 and "far" family 2.
        fNear = browser_test::MakeFolder(fFolder, "near");
        fFar = browser_test::MakeFolder(fFolder, "far");
        browser_test::WriteSceneFile(fFolder, "near/lamp.tsc", "litd");
        fLights = new TLightBrowserPage;
        browser_test::BuildPage(*fLights, 'LITP');
        fLights->ScanFolder(TString255(fNear.c_str()));
        fLights->ScanFolder(TString255(fFar.c_str()));
        return *fLights;
    }
    // Families count from 1. The pointer is dereferenced unchecked, so the index must name a
    // family the page has already scanned.
    TLibraryFamily& Family(TBrowserPage& page, int32_t index) { return *page.GetFamilies().GetFamily(index); }

    /// Answers the replace question with `item`.
    void AnswerReplace(OSType item) { window_test::AnswerModalDialog(Application(), item); }
    /// Answers a name dialog (new name or retry) with `item`, the field holding `name`.
    void AnswerName(OSType item, const char* name = nullptr) {
        // The answer is prepared before the command runs, because the command's DoIt does not
        // return while its dialog is open. The lambda keeps only the pointer, so `name` must
        // outlive the dialog; the callers pass string literals. With a null name the field stays
        // as the dialog filled it. The ASSERT leaves the lambda, not the test.
        window_test::AnswerModalDialog(Application(), item, [name](KWindow& dialog) {
            if (!name) return;
            auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(kFileNameFieldId));
            ASSERT_NE(nullptr, field);
            field->SetText(TString255(name), false);
        });
    }

    // Refers to the module OpenBrowser() returned; the fixture does not delete it.
    BrowserModule& fModule;
    std::string fNear, fFar;
    // Both pages are owned by the fixture and deleted in its destructor. A test that replaces one
    // must delete the old page first.
    TLightBrowserPage* fLights = nullptr;
    TObjectBrowserPage* fObjects = nullptr;
};

} // namespace

// Moving ------------------------------------------------------------------------------------------

TEST_F(BrowserCommands, AMoveCopiesTheFileDeletesTheOriginalAndRescansAndUndoMovesItBack) {
    TLightBrowserPage& page = Lights();
    // Read before the move, since the move deletes this file and there would be nothing left to
    // compare with.
    const std::string original = Contents(fNear + "/lamp.tsc");
    TMoveLibraryItemCommand move(Family(page, 1).GetItem(1), &Family(page, 2), &fModule);
    move.DoIt();
    EXPECT_TRUE(FilesIn(fNear).empty());
    EXPECT_EQ(std::vector<std::string>{"lamp.tsc"}, FilesIn(fFar));
    EXPECT_EQ(original, Contents(fFar + "/lamp.tsc"));
    // Families and items are looked up again through the page after each step instead of being
    // kept, because a rescan changes what a family holds.
    EXPECT_TRUE(ItemNames(Family(page, 1)).empty());
    EXPECT_EQ(std::vector<std::string>{"Lamp"}, ItemNames(Family(page, 2))) << "the target is rescanned";
    EXPECT_EQ(OSType('litd'), Family(page, 2).GetItem(1)->GetKind());

    // Undo has to reverse both halves: the file returns to "near" with the same bytes, and both
    // families show the change without the test scanning again.
    move.UndoIt();
    EXPECT_EQ(std::vector<std::string>{"lamp.tsc"}, FilesIn(fNear));
    EXPECT_TRUE(FilesIn(fFar).empty()) << "the moved copy is deleted";
    EXPECT_EQ(original, Contents(fNear + "/lamp.tsc"));
    EXPECT_EQ(std::vector<std::string>{"Lamp"}, ItemNames(Family(page, 1)));
    EXPECT_TRUE(ItemNames(Family(page, 2)).empty());

    // Redo must work from the state undo left behind, so it checks that the command can still find
    // the file after it has moved there and back.
    move.RedoIt();
    EXPECT_EQ(std::vector<std::string>{"lamp.tsc"}, FilesIn(fFar));
    EXPECT_TRUE(FilesIn(fNear).empty());
}

TEST_F(BrowserCommands, AMoveOntoAnExistingNameAsksToReplaceAndElseForAnotherName) {
    struct Case {
        OSType replace;
        const char* otherName;
        std::vector<std::string> far;
        std::string oldTarget; ///< what far/lamp.tsc holds afterwards
    };
    // With kReplaceItem the one file in "far" ends up with the moved bytes. With 'NO  ' (the two
    // blanks belong to the four-character code) the second dialog supplies "lamp 2", the extension
    // is added, and "far" holds both files, the old one untouched.
    const Case cases[] = {{kReplaceItem, nullptr, {"lamp.tsc"}, "moved"},
                          {'NO  ', "lamp 2", {"lamp 2.tsc", "lamp.tsc"}, "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherName ? c.otherName : "replace");
        // The rounds share one folder, so it is emptied and the page rebuilt; otherwise the files
        // left by the first case would alter the second. In the first round fLights is still null,
        // and Lights() then sets it anew.
        fs::remove_all(fFolder.Path());
        fs::create_directories(fFolder.Path());
        delete fLights;
        TLightBrowserPage& page = Lights();
        const std::string moved = Contents(fNear + "/lamp.tsc");
        browser_test::WriteFile(fFolder, "far/lamp.tsc", "old");
        // The clashing file was written after Lights() had scanned "far", so the folder is scanned
        // again to let the family know of it.
        page.ScanFolder(TString255(fFar.c_str()));
        AnswerReplace(c.replace);
        if (c.otherName) AnswerName(kOKItem, c.otherName);
        TMoveLibraryItemCommand move(Family(page, 1).GetItem(1), &Family(page, 2), &fModule);
        move.DoIt();
        EXPECT_EQ(c.far, FilesIn(fFar));
        EXPECT_TRUE(FilesIn(fNear).empty());
        // "moved" in the table is only a marker for the bytes read from the source above; "old" is
        // the literal content written to the target.
        EXPECT_EQ(c.oldTarget == "old" ? "old" : moved, Contents(fFar + "/lamp.tsc"));
        if (c.otherName) EXPECT_EQ(moved, Contents(fFar + "/lamp 2.tsc"));
    }
}

TEST_F(BrowserCommands, AMoveWhoseCopyFailsLeavesSourceAndTargetWholeAndNoPartialFile) {
    TLightBrowserPage& page = Lights();
    const std::string original = Contents(fNear + "/lamp.tsc");
    // A folder of the target's name: the finished copy cannot take its place.
    fs::create_directory(fFar + "/lamp.tsc");
    // The file inside shows afterwards that the folder was neither emptied nor replaced.
    browser_test::WriteFile(fFolder, "far/lamp.tsc/keep", "kept");
    // Two dialogs are expected, in this order: the replace question because the name is taken,
    // then the request for another name once the replacement has failed. Cancelling the second
    // ends the command with the source still in place.
    AnswerReplace(kReplaceItem);
    AnswerName(kCancelItem); // no other name after the failure
    TMoveLibraryItemCommand move(Family(page, 1).GetItem(1), &Family(page, 2), &fModule);
    move.DoIt();
    EXPECT_EQ(original, Contents(fNear + "/lamp.tsc"));
    EXPECT_EQ(std::vector<std::string>{"lamp.tsc"}, FilesIn(fFar)) << "no partial or temporary file";
    EXPECT_EQ("kept", Contents(fFar + "/lamp.tsc/keep"));
}

TEST_F(BrowserCommands, TheUndoItemNamesTheMove) {
    TLightBrowserPage& page = Lights();
    TMoveLibraryItemCommand move(Family(page, 1).GetItem(1), &Family(page, 2), &fModule);
    // The command is never run here; its name must be available from the constructed object alone.
    const TString* name = NameOfProgramCommand(&move);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Move File", name->GetText());
}

// Duplicating -------------------------------------------------------------------------------------

TEST_F(BrowserCommands, ADuplicateTakesTheSuffixAndAsksBeforeReplacingACopyOfThatName) {
    TLightBrowserPage& page = Lights();
    TString255 suffix;
    // The suffix is read from the program's own texts, so the expected name follows the resource
    // instead of repeating it. The lists below are in sorted order, which presupposes a suffix
    // that sorts after " 2" and before the dot.
    GetIndexedString(suffix, kBrowserTexts, kDuplicateSuffixItem);
    const std::string copy = std::string("lamp") + suffix.GetText() + ".tsc";
    const std::string original = Contents(fNear + "/lamp.tsc");

    TDuplicateLibraryItemCommand(Family(page, 1).GetItem(1)).DoIt();
    EXPECT_EQ((std::vector<std::string>{copy, "lamp.tsc"}), FilesIn(fNear));
    EXPECT_EQ(original, Contents(fNear + "/" + copy));
    EXPECT_EQ(2, Family(page, 1).CountItems()) << "the family is rescanned";

    // The copy's name is taken now: refusing to replace it asks for another name.
    browser_test::WriteFile(fFolder, "near/" + copy, "taken");
    AnswerReplace('NO  ');
    AnswerName(kOKItem, "lamp 2");
    // Item 1 must still be the original after the rescan. Were it the copy, "lamp 2.tsc" would
    // hold "taken" and the last check would fail.
    TDuplicateLibraryItemCommand(Family(page, 1).GetItem(1)).DoIt();
    EXPECT_EQ((std::vector<std::string>{"lamp 2.tsc", copy, "lamp.tsc"}), FilesIn(fNear));
    EXPECT_EQ("taken", Contents(fNear + "/" + copy));
    EXPECT_EQ(original, Contents(fNear + "/lamp 2.tsc"));
}

TEST_F(BrowserCommands, ThePagesDuplicatePostsTheCommandForTheSelectedFile) {
    TLightBrowserPage& page = Lights();
    // The page duplicates its selected item, so a cell has to be selected first; the assertion
    // below makes sure that the cell really holds a file.
    page.GetFileList()->SelectCell({1, 1}, false, false, true);
    ASSERT_NE(nullptr, page.GetSelectedItem());
    page.DuplicateSelectedFile();
    const KEventQueue& queue = Application().GetEventQueue();
    TDuplicateLibraryItemCommand* posted = nullptr;
    // The queue counts from 1 and may hold other events, which the cast skips. If several
    // duplicate commands were queued, the last would be kept. The command is only found, not run,
    // so no file is written.
    for (int32_t i = 1; i <= queue.Count(); ++i)
        if (auto* command = dynamic_cast<TDuplicateLibraryItemCommand*>(queue.At(i))) posted = command;
    ASSERT_NE(nullptr, posted);
    EXPECT_EQ(page.GetSelectedItem(), posted->GetItem());
}

// Saving ------------------------------------------------------------------------------------------

/// An objects page whose writer writes "scene" (or, when told to fail, half of it and fails).
class TWritingPage final : public TObjectBrowserPage {
public:
    class TWriter final : public TSceneDocumentBase {
    public:
        // CopySpec is static because it runs before the base is constructed. The base thus
        // receives a newly made spec, not the address of the caller's.
        TWriter(KFileSpec& file, bool fail) : TSceneDocumentBase(CopySpec(file), 'obj '), fFail(fail) {}
        bool ReadsFileItself(bool, OSType) override { return true; }
        void WriteToFile(KFileSpec& file, OSType, bool) override {
            TString255 path;
            file.GetFullPath(path);
            // The stream is a temporary, closed at the end of this statement. The partial "sce" is
            // therefore already on disk when Failure is raised, which is the leftover the command
            // has to clean up.
            std::ofstream(path.GetText(), std::ios::binary) << (fFail ? "sce" : "scene");
            if (fFail) Failure(-34, 0);
        }
        static KFileSpec* CopySpec(KFileSpec& file) {
            KFileSpec* copy = ::NewFileSpec();
            copy->CopyFrom(file);
            return copy;
        }
        bool fFail;
    };
    // `fail` is copied into the writer when it is created, so a test must set it before running
    // the command. `seen` records which object the command handed over.
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override {
        seen = object;
        return new TWriter(file, fail);
    }
    bool fail = false;
    void* seen = nullptr;
};

TEST_F(BrowserCommands, ADroppedObjectIsWrittenThroughANewFileThatReplacesTheTargetOnlyWhenComplete) {
    const std::string folder = browser_test::MakeFolder(fFolder, "objects");
    // The local pointer keeps the derived type so that `fail` and `seen` can be reached, while
    // fObjects lets the fixture delete the page.
    auto* page = new TWritingPage;
    fObjects = page;
    browser_test::BuildPage(*page, 'OBJP');
    page->ScanFolder(TString255(folder.c_str()));
    // Only the address matters: it stands for the dropped object and is compared with `seen`,
    // never read as a scene.
    int dropped = 0;
    const OSType type = page->GetWrittenType();

    TSaveToLibraryCommand(&Family(*page, 1), &dropped, TString255("Chair"), type).DoIt();
    EXPECT_EQ(&dropped, page->seen);
    ASSERT_EQ(1u, FilesIn(folder).size()) << "no temporary file is left";
    // The name is taken from the folder, since the extension depends on the written type; only its
    // first five characters are checked.
    const std::string chair = FilesIn(folder)[0];
    EXPECT_EQ("Chair", chair.substr(0, 5));
    EXPECT_EQ("scene", Contents(folder + "/" + chair));

    // Over the existing file: kept when refused; a failed write leaves it whole and no other file.
    browser_test::WriteFile(fFolder, "objects/" + chair, "old");
    AnswerReplace('NO  ');
    AnswerName(kCancelItem);
    TSaveToLibraryCommand(&Family(*page, 1), &dropped, TString255("Chair"), type).DoIt();
    EXPECT_EQ("old", Contents(folder + "/" + chair));
    page->fail = true;
    AnswerReplace(kReplaceItem);
    AnswerName(kCancelItem); // no retry
    TSaveToLibraryCommand(&Family(*page, 1), &dropped, TString255("Chair"), type).DoIt();
    // "old" rather than "sce" proves that the failing writer was not given the target itself. The
    // list below then shows that the partial file is gone too.
    EXPECT_EQ("old", Contents(folder + "/" + chair));
    EXPECT_EQ(std::vector<std::string>{chair}, FilesIn(folder));
    // The same answer with a working writer now replaces the file, so the earlier refusals came
    // from the answer and the failure, not from the target.
    page->fail = false;
    AnswerReplace(kReplaceItem);
    TSaveToLibraryCommand(&Family(*page, 1), &dropped, TString255("Chair"), type).DoIt();
    EXPECT_EQ("scene", Contents(folder + "/" + chair));
}

// The band resize ---------------------------------------------------------------------------------

TEST_F(BrowserCommands, ABandBoundaryReleasedSnapsToWholeCellsAndUndoRestoresTheWidth) {
    struct Case {
        int32_t mode;
        int32_t release; ///< pixels right of the band's left edge
        int16_t columns;
    };
    // In small icons 95 pixels reach a second column and 80 do not. The new width is held to
    // 10..400, so a release at 500 gives no more than a 400-pixel band: 7 small columns or 5 large
    // ones. A release at 2 still leaves one column.
    const Case cases[] = {{BrowserCommand::kSmallIconsMode, 95, 2},
                          {BrowserCommand::kSmallIconsMode, 80, 1},
                          {BrowserCommand::kSmallIconsMode, 500, 7},
                          {BrowserCommand::kLargeIconsMode, 500, 5},
                          {BrowserCommand::kSmallIconsMode, 2, 1}};
    TLightBrowserPage& page = Lights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        // Mode and column count belong to the module and outlast a round, so both are set again.
        // The cell width depends on the mode and is read only after the refresh.
        fModule.DoCommand(c.mode);
        fModule.SetColumnsPerFamily(3);
        page.Refresh();
        TBrowserFileListView& files = *page.GetFileList();
        const int16_t cell = files.GetColumnWidth(1);
        TResizeFamilyTracker tracker(&files, 3, {0, 0});
        Rect32 third;
        files.GetCellRect(Point16{3, 1}, third);
        // With 3 columns per family the first band covers columns 1 to 3, so its left edge lies
        // three cells left of column 3's right edge.
        EXPECT_EQ(third.right - 3 * cell, tracker.GetBandLeft());
        // Points are written vertical first; only the second number, the horizontal one, matters
        // here. The drag starts on the band's right boundary, three cells from its left edge.
        Point32 anchor{10, tracker.GetBandLeft() + 3 * cell}, previous = anchor;
        Point32 next{10, tracker.GetBandLeft() + c.release};
        // TrackConstrain changes `next` in place. It must run before TrackMouse, which takes the
        // width from the snapped point, not from the raw release.
        tracker.TrackConstrain(kTrackEnd, anchor, previous, next, true);
        EXPECT_EQ(0, (next.h - tracker.GetBandLeft()) % cell) << "whole cells";
        const int32_t snapped = next.h - tracker.GetBandLeft();
        tracker.TrackMouse(kTrackEnd, anchor, previous, next, true);
        EXPECT_EQ(std::clamp(snapped, 10, 400), tracker.GetNewWidth());
        tracker.DoIt();
        EXPECT_EQ(c.columns, fModule.GetColumnsPerFamily());
        // Two families share the list, so it has twice the columns of one: 7 per family makes 14,
        // and the 3 restored by undo make 6.
        EXPECT_EQ(2 * c.columns, files.GetColumnCount()) << "the page is refreshed";
        tracker.UndoIt();
        EXPECT_EQ(3, fModule.GetColumnsPerFamily());
        EXPECT_EQ(6, files.GetColumnCount());
    }
}

// A new library scene -----------------------------------------------------------------------------

TEST_F(BrowserCommands, ANewLibrarySceneHasThePagesKindAndLeavesTheNewSceneFlagAsItWas) {
    TSceneApplication* application = GetSceneApplication();
    ASSERT_NE(nullptr, application);
    // Both values are tried because a command that left the flag at a fixed value would still pass
    // with one of them.
    for (const bool shown : {true, false}) {
        application->SetShowNewSceneDialog(shown);
        TNewLibrarySceneCommand(3).DoIt();
        EXPECT_EQ(shown, application->GetShowNewSceneDialog());
        // The command returns no document, so the new one is fetched as the application's most
        // recent. The 3 given to the command must come back as its scene's kind.
        auto* document = dynamic_cast<TSceneDocument*>(application->GetMostRecentDocument());
        ASSERT_NE(nullptr, document);
        ASSERT_NE(nullptr, document->GetScene());
        EXPECT_EQ(3, document->GetScene()->GetDocumentKind());
    }
}

} // namespace BrowserCommandsTestFile
