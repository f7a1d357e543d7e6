// A browser page: its count text, its loader (on a thread of its own, with the window's titles,
// ended quietly by a failure, killed when its window goes) and the scan of a folder.
#include "organizer/browser/TBrowserPage.h"

#include "controls/KStaticText.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPlatform.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TBrowserTabView.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/tests/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TBrowserPageTestFile {

namespace {

using browser_test::NewUnreadItem;

// Drives browser pages through folder scans, item counts and whole loads. SetPaths replaces a
// folder list in the module's preferences, which a page made afterwards by NewPageInWindow reads
// when it loads; list positions start at 1, so appending means inserting at Count() + 1.
// TTestObjectPage hooks the making of items to raise a chosen failure and to note the window's
// title in mid-load. Under BrowserPages no threads run and StartLoading has finished when it
// returns; under BrowserLoaders it only creates the thread, and the test must yield before
// anything loads.
void SetPaths(TDynamicArray* list, const std::vector<std::string>& paths) {
    list->RemoveAll();
    for (const std::string& path : paths) {
        TParamString element = {};
        TString255(path.c_str()).CopyToText(element);
        list->InsertAt(list->Count() + 1, element);
    }
}

/// An objects page that makes object items, and raises `fFailure` for the item after
/// `fItemsBeforeFailure` items. It keeps the window's title of its last item.
class TTestObjectPage final : public TObjectBrowserPage {
public:
    // The title is read before the failure check, so a failing item notes it too. The counter
    // moves only while a failure is set: with fItemsBeforeFailure at 2, the calls that find 0 and
    // 1 make items and the third raises. The failure comes before the allocation, so no item is
    // lost. A page outside a window keeps the last title it saw.
    TLibraryItem* NewItem() override {
        if (KWindow* window = GetWindow()) window->GetTitle(fTitleSeen);
        if (fFailure && fItemsMade++ >= fItemsBeforeFailure) Failure(fFailure, 0);
        return new TSceneLibraryItem(LibraryItemType::kObject, this);
    }
    int16_t fFailure = 0;
    int32_t fItemsBeforeFailure = 0;
    int32_t fItemsMade = 0;
    TString255 fTitleSeen;
};

// Each test gets a newly opened browser module and a temporary folder of its own. The helpers read
// the visible state back as plain strings and vectors, so that whole results can be compared at
// once.
class BrowserPages : public browser_test::BrowserWindows {
protected:
    std::string Title() {
        TString255 title;
        fModule.GetWindow()->GetTitle(title);
        return title.GetText();
    }
    // Expected texts come from the program's own string list, so the tests do not repeat its
    // wording.
    static std::string Text(int16_t index) {
        TString255 text;
        GetIndexedString(text, kBrowserTexts, index);
        return text.GetText();
    }
    std::vector<std::string> FamilyPaths(TBrowserPage& page) {
        std::vector<std::string> paths;
        // Families are numbered from 1, so the loop includes the count itself.
        for (int32_t i = 1; i <= page.CountFamilies(); ++i) paths.push_back(page.GetFamilyPath(i));
        return paths;
    }
    /// A page made in code in the browser's view tree, loading the objects' stored folders.
    TTestObjectPage* NewPageInWindow() {
        // The tests hold the page in a unique_ptr although it also sits in the window's view tree.
        // It therefore goes at the end of the test body, before the fixture closes the browser.
        auto* page = new TTestObjectPage;
        browser_test::BuildPage(*page, 'OBJP', fModule.GetViewTree());
        return page;
    }
    // This is the live list in the preferences, not a copy: what SetPaths writes here is what the
    // next load reads.
    TDynamicArray* StoredObjectFolders() { return fModule.GetPrefs().familyPaths[PageListIndex('OBJP')]; }

    BrowserModule& fModule = Open();
    TempFolder fFolder{"pages"};
};

TEST_F(BrowserPages, TheCountTextSaysFileOnlyForExactlyOneFile) {
    TBrowserPage* page = fModule.GetCurrentPage();
    auto* count = dynamic_cast<KStaticText*>(fModule.GetViewTree()->FindSubView(kBrowserCountTextId));
    ASSERT_NE(nullptr, count);
    page->ScanFolder(TString255(fFolder.Path().c_str()));
    // Scanning the still empty folder is enough to create family 1, which the test then fills by
    // hand.
    TLibraryFamily* family = page->GetFamilies().GetFamily(1);
    TString255 text;
    const std::string names[] = {"a.tsc", "b.tsc", "c.tsc"};
    for (int32_t n = 1; n <= 3; ++n) {
        family->InsertItem(NewUnreadItem(page, fFolder.File(names[n - 1].c_str())));
        count->GetText(text);
        // One item takes text 2 and other counts take text 3, so n = 2 expects "2" followed by
        // text 3.
        EXPECT_EQ(std::to_string(n) + Text(n == 1 ? 2 : 3), text.GetText());
    }
    family->DeleteItems();
    EXPECT_EQ(0, page->GetItemCount());
    // Going from none back to one shows that the singular text also returns after the count has
    // dropped.
    family->InsertItem(NewUnreadItem(page, fFolder.File("a.tsc")));
    count->GetText(text);
    EXPECT_EQ("1" + Text(2), text.GetText());
    // A page that is not shown leaves the text alone.
    TBrowserPage* shaders = fModule.FindPage('shdr');
    // The shader page receives two items; had it written its own count, the text would now start
    // with 2 instead of 1.
    shaders->ScanFolder(TString255(fFolder.Path().c_str()));
    shaders->GetFamilies().GetFamily(1)->InsertItem(NewUnreadItem(shaders, fFolder.File("x.tbw")));
    shaders->GetFamilies().GetFamily(1)->InsertItem(NewUnreadItem(shaders, fFolder.File("y.tbw")));
    count->GetText(text);
    EXPECT_EQ("1" + Text(2), text.GetText());
}

TEST_F(BrowserPages, ALoadFailureLeavesTheWindowTitleAndWhatWasLoaded) {
    const std::string a = browser_test::MakeFolder(fFolder, "a"), b = browser_test::MakeFolder(fFolder, "b");
    browser_test::WriteSceneFile(fFolder, "b/one.tsc");
    SetPaths(StoredObjectFolders(), {a, b});
    std::unique_ptr<TTestObjectPage> page(NewPageInWindow());
    fModule.GetWindow()->SetTitle(TString255("before"));
    // Folder a is empty, so the first item is made while b is scanned, and the failure strikes
    // there. The family of a is already in the list by then, and b does not appear.
    page->fFailure = -43;
    page->StartLoading(1);
    EXPECT_EQ(Text(7), Title());
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_EQ((std::vector<std::string>{a}), FamilyPaths(*page)) << "the first folder stays";
    EXPECT_NE(nullptr, page->GetSmallIcons()) << "the caches are made first";
    EXPECT_NE(nullptr, page->GetLargeIcons());

    // Out of memory and aborts are raised again, the title set all the same.
    for (int16_t failure : {kOutOfMemoryFailure, kAbortFailure}) {
        // The title is changed before each round, so finding text 7 afterwards proves that this
        // load set it.
        fModule.GetWindow()->SetTitle(TString255("before"));
        page->fItemsMade = 0;
        page->fFailure = failure;
        // Load is called directly, without StartLoading, so that the failure raised again reaches
        // the test.
        EXPECT_FAILURE(page->Load(1), failure);
        EXPECT_EQ(Text(7), Title());
    }
    // A complete load.
    page->fFailure = 0;
    // The same page loads again after three failed attempts, and folder a is still listed only
    // once.
    page->Load(1);
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_EQ((std::vector<std::string>{a, b}), FamilyPaths(*page));
}

/// The display names of the items of family `index` of `page`, in order.
std::vector<std::string> ItemNames(TBrowserPage& page, int32_t index) {
    std::vector<std::string> names;
    TLibraryFamily* family = page.GetFamilies().GetFamily(index);
    for (int32_t i = 1; i <= family->CountItems(); ++i) {
        TString255 name;
        family->GetItem(i)->GetDisplayName(name);
        names.emplace_back(name.GetText());
    }
    return names;
}

TEST_F(BrowserPages, AScanListsTheFilesOfThePagesKindInCaseInsensitiveOrderAndNothingElse) {
    browser_test::WriteSceneFile(fFolder, "zebra.tsc");
    browser_test::WriteSceneFile(fFolder, "mIxed.TS4");
    browser_test::WriteSceneFile(fFolder, "apple.ts3");
    // The next three files must each be left out for a different reason: lamp.tsc is a scene file
    // of another kind, plain.tsc has the right extension but was not written as a scene file, and
    // notes.txt has the wrong extension.
    browser_test::WriteSceneFile(fFolder, "lamp.tsc", "litd");
    browser_test::WriteFile(fFolder, "plain.tsc", "obj  {\r\n a 1\r\n}\r\n");
    browser_test::WriteSceneFile(fFolder, "notes.txt"); // not a scene file type
    std::unique_ptr<TTestObjectPage> page(NewPageInWindow());
    page->ScanFolder(TString255(fFolder.Path().c_str()));
    ASSERT_EQ(1, page->CountFamilies());
    // In ASCII order "Zebra" would come before "mIxed".
    EXPECT_EQ((std::vector<std::string>{"Apple", "mIxed", "Zebra"}), ItemNames(*page, 1));
    EXPECT_EQ(3, page->GetItemCount());
}

TEST_F(BrowserPages, AFolderOfOtherKindsIsAnEmptyFamilyAndARescanKeepsTheFamilysPlace) {
    const std::string lights = browser_test::MakeFolder(fFolder, "lights");
    const std::string scenes = browser_test::MakeFolder(fFolder, "scenes");
    browser_test::WriteSceneFile(fFolder, "lights/lamp.tsc", "litd");
    browser_test::WriteSceneFile(fFolder, "scenes/one.tsc");
    std::unique_ptr<TTestObjectPage> page(NewPageInWindow());
    page->ScanFolder(TString255(scenes.c_str()));
    page->ScanFolder(TString255(lights.c_str()));
    ASSERT_EQ((std::vector<std::string>{scenes, lights}), FamilyPaths(*page));
    EXPECT_TRUE(ItemNames(*page, 2).empty()) << "a family without items";
    // This pointer is good only until the rescan below, which replaces the family's items.
    TLibraryItem* first = page->GetFamilies().GetFamily(1)->GetItem(1);
    page->GetFileList()->SelectCell({1, 1}, false, false, true);
    ASSERT_EQ(first, page->GetSelectedItem());

    // Rescanning the first family: new items in its place, the selection gone with the old ones.
    browser_test::WriteSceneFile(fFolder, "scenes/two.tsc");
    // The scanned folder is the first of two families, so a family that was removed and appended
    // again would show up as a changed order. The count goes from 1 to 2, not 3, because the old
    // item is dropped before both files are listed.
    page->ScanFolder(TString255(scenes.c_str()));
    EXPECT_EQ((std::vector<std::string>{scenes, lights}), FamilyPaths(*page));
    EXPECT_EQ((std::vector<std::string>{"One", "Two"}), ItemNames(*page, 1));
    EXPECT_EQ(2, page->GetItemCount());
    EXPECT_EQ(nullptr, page->GetSelectedItem());
    EXPECT_EQ(2, page->GetFileList()->GetRowCount()) << "the lists are rebuilt (2 items, 2 columns)";
}

/// The pages with the cooperative threads running.
class BrowserLoaders : public BrowserPages {
protected:
    // The base fixture is built first, so the browser is already open when the threads start.
    BrowserLoaders() {
        InitCoThreads();
        SetCoTimeSlice(1);
    }
    // This runs before the base fixture is torn down, so the threads end while the module and its
    // window still exist.
    ~BrowserLoaders() override { DisposeCoThreads(); }

    /// The program thread yields until `done` (a bounded number of times).
    static void YieldUntil(const std::function<bool()>& done) {
        // The condition is tested before each yield, so nothing is yielded if it already holds.
        // The limit of 1000 turns a loader that never ends into a failed expectation instead of a
        // hanging test.
        for (int i = 0; i < 1000 && !done(); ++i) CoYield(0);
    }
};

TEST_F(BrowserLoaders, APageLoadsOnAThreadOfItsOwnWithTheLoadingTitle) {
    const std::string a = browser_test::MakeFolder(fFolder, "a");
    browser_test::WriteSceneFile(fFolder, "a/one.tsc");
    // The second folder is never created. The load is expected to pass over it and still count as
    // complete, with only a in the list.
    SetPaths(StoredObjectFolders(), {a, fFolder.File("gone")});
    std::unique_ptr<TTestObjectPage> page(NewPageInWindow());
    page->StartLoading(4);
    // The number is saved because the page reports 0 once its loader has ended, and the test still
    // has to ask whether that thread exists.
    const int32_t thread = page->GetLoaderThread();
    EXPECT_NE(0, thread);
    EXPECT_TRUE(page->IsLoading());
    EXPECT_EQ(0, page->CountFamilies()) << "nothing before the thread runs";
    page->StartLoading(4); // one at a time
    EXPECT_EQ(thread, page->GetLoaderThread());
    EXPECT_EQ(1, page->CountLoadsStarted());
    YieldUntil([&] { return !page->IsLoading(); });
    EXPECT_FALSE(CoThreadExists(thread));
    EXPECT_EQ(0, page->GetLoaderThread());
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_EQ((std::vector<std::string>{a}), FamilyPaths(*page));
    EXPECT_EQ(1, page->GetItemCount());
    // The loading title is gone by the time the load ends, so it can only be checked through what
    // the page noted while making its last item.
    EXPECT_EQ(Text(7) + Text(8) + Text(12) + Text(17), page->fTitleSeen.GetText()) << "while loading tab 4";
    EXPECT_EQ(Text(7), Title());
}

TEST_F(BrowserLoaders, ThePageLeavingItsWindowOrDyingKillsItsLoader) {
    SetPaths(StoredObjectFolders(), {browser_test::MakeFolder(fFolder, "a")});
    // Three files give the loader work that it cannot have finished when the page is taken out.
    for (const char* name : {"a/one.tsc", "a/two.tsc", "a/three.tsc"})
        browser_test::WriteSceneFile(fFolder, name);
    std::unique_ptr<TTestObjectPage> page(NewPageInWindow());
    page->StartLoading(1);
    const int32_t thread = page->GetLoaderThread();
    ASSERT_TRUE(CoThreadExists(thread));
    // Taking the page out of the tree does not delete it: the unique_ptr still owns it, and its
    // state can be examined afterwards.
    fModule.GetViewTree()->RemoveSubView(page.get());
    EXPECT_FALSE(CoThreadExists(thread));
    EXPECT_EQ(0, page->GetLoaderThread());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_FALSE(page->IsLoaded()) << "stopped at its first yield";
    EXPECT_LT(page->GetItemCount(), 3);

    // A page deleted while its loader waits (the data it was handed is freed: ASan).
    page->StartLoading(1);
    // The page starts a new loader although it is no longer in a window. The thread's number is
    // copied because the page itself is gone when the check is made.
    const int32_t second = page->GetLoaderThread();
    ASSERT_TRUE(CoThreadExists(second));
    page.reset();
    EXPECT_FALSE(CoThreadExists(second));
}

} // namespace

} // namespace TBrowserPageTestFile
