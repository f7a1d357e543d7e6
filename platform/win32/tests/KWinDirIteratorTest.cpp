// The Win32 folder listing: entries passed over by name and by file type, the visitor's answers
// and the end of the listing.
#include "platform/win32/KWinDirIterator.h"

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace KWinDirIteratorTestFile {

namespace {

// Keeps every entry it is given and answers `answer`.
class TCollector final : public KDirVisitor {
public:
    bool VisitEntry(const TString& path, bool isFolder) override {
        entries.emplace(path.GetText(), isFolder);
        return answer;
    }
    std::set<std::pair<std::string, bool>> entries;
    bool answer = true;
};

// Fills the file-type table for the test's lifetime: 'TIMG' holds the type made of TGA.
class TImageTypes {
public:
    TImageTypes() {
        auto* record = new KFileType;
        record->SetKey('TIMG');
        record->AddType('TGA\0');
        InitPointerList().Append(record);
    }
    ~TImageTypes() { FreeFileTypeList(); }
};

// A folder that holds ".hidden", "a.tga", "my.scene.tga", "archive.tga.bak", "notes.txt" and the
// subfolder "sub".
class TListedFolder {
public:
    TListedFolder() {
        for (const char* name : {".hidden", "a.tga", "my.scene.tga", "archive.tga.bak", "notes.txt"})
            std::ofstream(fFolder.File(name)) << name;
        std::filesystem::create_directory(fFolder.File("sub"));
    }
    std::string File(const char* name) const { return fFolder.File(name); }
    const std::string& Path() const { return fFolder.Path(); }

private:
    TempFolder fFolder{"tessera-listing"};
};

// Every entry of the listing, by `First` and then `Next` until it ends.
std::set<std::pair<std::string, bool>> ListAll(KWinDirIterator& iterator) {
    TCollector collector;
    for (bool more = iterator.First(collector); more; more = iterator.Next(collector)) {
    }
    EXPECT_FALSE(iterator.HasMore());
    return collector.entries;
}

} // namespace

TEST(KWinDirIterator, AKeyPassesFoldersAndTheFilesWhoseLastExtensionIsOfItsType) {
    TListedFolder folder;
    TImageTypes types;
    std::unique_ptr<KWinDirIterator> iterator(NewDirIterator(TString255(folder.Path().c_str()), 'TIMG'));
    const std::set<std::pair<std::string, bool>> expected = {
        {folder.File("a.tga"), false}, {folder.File("my.scene.tga"), false}, {folder.File("sub"), true}};
    EXPECT_EQ(expected, ListAll(*iterator));
}

TEST(KWinDirIterator, EveryFileTypePassesEveryEntryButThoseBeginningWithADot) {
    TListedFolder folder;
    std::unique_ptr<KWinDirIterator> iterator(
        NewDirIterator(TString255((folder.Path() + "/").c_str()), kAnyFileType));
    const std::set<std::pair<std::string, bool>> expected = {
        {folder.File("a.tga"), false},    {folder.File("my.scene.tga"), false},
        {folder.File("archive.tga.bak"), false}, {folder.File("notes.txt"), false},
        {folder.File("sub"), true}};
    EXPECT_EQ(expected, ListAll(*iterator));
}

TEST(KWinDirIterator, AnswersWhatTheVisitorAnswers) {
    TListedFolder folder;
    TImageTypes types;
    KWinDirIterator iterator(TString255(folder.Path().c_str()), 'TIMG');
    TCollector collector;
    collector.answer = false;
    EXPECT_FALSE(iterator.First(collector));
    EXPECT_TRUE(iterator.HasMore()); // an entry is current although the visitor said no
    EXPECT_EQ(1u, collector.entries.size());
}

TEST(KWinDirIterator, AnEmptyOrMissingFolderHasNoEntries) {
    TempFolder empty("tessera-listing");
    for (const std::string& path : {empty.Path(), empty.File("missing")}) {
        KWinDirIterator iterator(TString255(path.c_str()), kAnyFileType);
        TCollector collector;
        EXPECT_FALSE(iterator.First(collector)) << path;
        EXPECT_FALSE(iterator.HasMore()) << path;
        EXPECT_FALSE(iterator.Next(collector)) << path;
        EXPECT_TRUE(collector.entries.empty()) << path;
    }
}

TEST(KWinDirIterator, AKeyWithoutAFileTypeTableFailsWithMinusOne) {
    TListedFolder folder;
    KWinDirIterator iterator(TString255(folder.Path().c_str()), 'TIMG');
    TCollector collector;
    EXPECT_FAILURE(iterator.First(collector), -1);
    EXPECT_TRUE(collector.entries.empty());
}

}  // namespace KWinDirIteratorTestFile
