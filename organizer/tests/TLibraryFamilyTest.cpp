// A page's families: items in name order with same-name replacement, one family per folder, the
// page's item count through the notifications, removal that leaves the files on disk.
#include "organizer/browser/TLibraryFamily.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPlatform.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/tests/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TLibraryFamilyTestFile {

namespace {

using browser_test::NewUnreadItem;

class LibraryFamilies : public browser_test::BrowserWindows {
protected:
    LibraryFamilies() { browser_test::BuildPage(*fPage, 'OBJP'); }
    ~LibraryFamilies() override { delete fPage; }

    std::unique_ptr<KFileSpec> Folder(const std::string& path) {
        std::unique_ptr<KFileSpec> folder(NewFileSpec());
        folder->SetPath(path.c_str(), true);
        return folder;
    }
    /// The display names of `family`'s items in order.
    static std::vector<std::string> Names(TLibraryFamily& family) {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= family.CountItems(); ++i) {
            TString255 name;
            family.GetItem(i)->GetDisplayName(name);
            names.emplace_back(name.GetText());
        }
        return names;
    }

    TempFolder fFolder{"families"};
    TObjectBrowserPage* fPage = new TObjectBrowserPage;
};

TEST_F(LibraryFamilies, ItemsStayInCaseInsensitiveNameOrderAndASameNamedItemReplacesTheOld) {
    TLibraryFamilyList& list = fPage->GetFamilies();
    // Mixed-case names are shown as they are; ASCII order would put "ZetaX" before "aLpha".
    for (const char* name : {"mYgamma.tsc", "ZetaX.tsc", "aLpha.tsc", "MyBeta.tsc"})
        list.AddItem(NewUnreadItem(fPage, fFolder.File(name)));
    ASSERT_EQ(1, list.CountFamilies()) << "one family for the items' folder";
    TLibraryFamily& family = *list.GetFamily(1);
    EXPECT_EQ((std::vector<std::string>{"aLpha", "MyBeta", "mYgamma", "ZetaX"}), Names(family));
    EXPECT_EQ(4, fPage->GetItemCount());

    // Another file with an equal display name takes the old item's place; the count stays.
    TLibraryItem* replacement = NewUnreadItem(fPage, fFolder.File("MyBeta.ts4"));
    family.InsertItem(replacement);
    EXPECT_EQ((std::vector<std::string>{"aLpha", "MyBeta", "mYgamma", "ZetaX"}), Names(family));
    EXPECT_EQ(replacement, family.GetItem(2));
    EXPECT_EQ(&family, replacement->GetFamily());
    EXPECT_EQ(4, fPage->GetItemCount());
    // A name that differs only in case is another item.
    family.InsertItem(NewUnreadItem(fPage, fFolder.File("MYBETA.tsc")));
    EXPECT_EQ(5, fPage->GetItemCount());
}

TEST_F(LibraryFamilies, OneFamilyPerFolderAndANonFolderIsRefused) {
    TLibraryFamilyList& list = fPage->GetFamilies();
    const std::string a = browser_test::MakeFolder(fFolder, "a");
    TLibraryFamily* first = list.AddFamily(new TLibraryFamily(*Folder(a)));
    EXPECT_EQ(first, list.AddFamily(new TLibraryFamily(*Folder(a)))) << "the new one is freed";
    EXPECT_EQ(1, list.CountFamilies());
    EXPECT_EQ(first, list.FindFamily(*Folder(a)));
    EXPECT_EQ(nullptr, list.FindFamily(*Folder(fFolder.File("b"))));
    // An item of that folder joins the family; one of another folder makes its own.
    list.AddItem(NewUnreadItem(fPage, a + "/one.tsc"));
    list.AddItem(NewUnreadItem(fPage, fFolder.File("two.tsc")));
    EXPECT_EQ(1, first->CountItems());
    ASSERT_EQ(2, list.CountFamilies());
    EXPECT_EQ(2, list.IndexOf(list.FindFamily(*Folder(fFolder.Path()))));

    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath(fFolder.File("two.tsc").c_str(), false);
    EXPECT_FAILURE(TLibraryFamily family(*file), -1);
}

TEST_F(LibraryFamilies, RemovingAFamilyTakesItsItemsFromTheCountAndLeavesItsFilesOnDisk) {
    const std::string path = browser_test::WriteSceneFile(fFolder, "kept.tsc");
    TLibraryFamilyList& list = fPage->GetFamilies();
    list.AddItem(NewUnreadItem(fPage, path));
    list.AddItem(NewUnreadItem(fPage, fFolder.File("other.tsc")));
    const std::string elsewhere = browser_test::MakeFolder(fFolder, "sub");
    list.AddItem(NewUnreadItem(fPage, elsewhere + "/x.tsc"));
    ASSERT_EQ(3, fPage->GetItemCount());
    list.RemoveFamily(list.GetFamily(1));
    EXPECT_EQ(1, list.CountFamilies());
    EXPECT_EQ(1, fPage->GetItemCount());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

TEST_F(LibraryFamilies, RemovingAnItemHandsItBackAndTellsThePage) {
    TLibraryFamilyList& list = fPage->GetFamilies();
    list.AddItem(NewUnreadItem(fPage, fFolder.File("a.tsc")));
    list.AddItem(NewUnreadItem(fPage, fFolder.File("b.tsc")));
    TLibraryFamily& family = *list.GetFamily(1);
    std::unique_ptr<TLibraryItem> taken(family.GetItem(1));
    family.RemoveItem(taken.get());
    EXPECT_EQ(1, family.CountItems());
    EXPECT_EQ(0, family.IndexOf(taken.get()));
    EXPECT_EQ(1, fPage->GetItemCount());
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath(fFolder.File("b.tsc").c_str(), false);
    EXPECT_EQ(family.GetItem(1), family.FindItem(*file));
}

} // namespace

} // namespace TLibraryFamilyTestFile
