// The filter registry over fixture folders laid out from the test filters: which records become
// import and export entries, malformed info blocks that end a library's reading, the walk of the
// folder tree, lookups and clones, the global registry; libraries are unloaded after the scan.
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d_import/tests/support/FilterTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TFilterRegistryTestFile {

using filter_test::Key;
using filter_test::TFilterScene;

namespace {

/// Key and name of every entry of a list.
std::vector<std::string> Entries(const TPointerList& list) {
    // The list counts from 1, so the loop runs to Count() inclusive. Entries come out in list
    // order, and the expectations below depend on that order.
    std::vector<std::string> entries;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        auto* entry = static_cast<FilterFileType*>(list.At(i));
        TString255 name;
        entry->GetName(name);
        // Only the upper three bytes of a key hold characters. The low byte is dropped and its
        // place taken by the terminator, so Key("AAA") prints as "AAA".
        char key[4] = {char(entry->GetKey() >> 24), char(entry->GetKey() >> 16), char(entry->GetKey() >> 8), 0};
        entries.push_back(std::string(key) + " " + name.GetText());
    }
    return entries;
}

// A built filter, named by its record set, and the path under the scene's folder to copy it to.
struct Placement {
    const char* set;
    const char* relative;
};

// Each case gets a fresh scene because the registry and the file-type table are global. The
// filters are placed before NewFilterRegistry, which does the scanning; a file added later would
// not be listed.
TEST(FilterRegistry, ListsTheQualifyingRecordsOfEveryLibraryAndUnloadsEachAfterReadingIt) {
    struct Case {
        const char* what;
        std::vector<Placement> placed;
        std::vector<std::string> imports;
        std::vector<std::string> exports;
    };
    // In "Mixed", XBO has both direction bits and is listed for export only, while XNO has no
    // direction and XNK lacks the kind flag, so neither is listed. The last three cases keep the
    // records read before the fault: "LongName" yields DDD but not the valid EEE behind the long
    // name, and "ZeroLength" loses III because a length of 0 gives no step to the next record.
    // "CountPast" claims five records in a block of 24 + 112 = 136 bytes, which holds one.
    const Case kCases[] = {
        // A shared object of another kind is never loaded: only "*.flt" files are filters.
        {"no filters", {{"Two", "Two.so"}, {"Two", "plugins/Two.dll"}}, {}, {}},
        {"two import records", {{"Two", "Two.flt"}}, {"AAA Alpha drawing", "BBB Beta drawing"}, {}},
        {"both directions, neither, no kind flag", {{"Mixed", "Mixed.flt"}}, {"CCC Gamma drawing"}, {"XBO Both ways"}},
        {"two folders down", {{"Deep", "a/b/Deep.flt"}}, {"KKK Kappa drawing"}, {}},
        {"a 32-character name ends the reading", {{"LongName", "LongName.flt"}}, {"DDD Delta drawing"}, {}},
        {"a count past the block's end", {{"CountPast", "CountPast.flt"}}, {"FFF Phi drawing"}, {}},
        {"a record of length 0", {{"ZeroLength", "ZeroLength.flt"}}, {"HHH Eta drawing"}, {}},
    };
    for (const Case& c : kCases) {
        TFilterScene scene;
        std::vector<std::string> paths;
        for (const Placement& p : c.placed) paths.push_back(scene.folder.Place(p.set, p.relative));
        TFilterRegistry* registry = NewFilterRegistry();
        ASSERT_EQ(registry, GetFilterRegistry()) << c.what;
        EXPECT_EQ(c.imports, Entries(registry->GetImportList())) << c.what;
        EXPECT_EQ(c.exports, Entries(registry->GetExportList())) << c.what;
        // Checked while the registry still exists, so its entries must manage without their
        // library being loaded. IsLoaded only queries the process and does not load the file
        // itself.
        for (const std::string& path : paths) EXPECT_FALSE(filter_test::IsLoaded(path)) << c.what << ": " << path;
        DeleteFilterRegistry(); // each entry freed once (ASan)
    }
}

TEST(FilterRegistry, AnEntryKeepsItsKeyAsItsOnlyTypeTheLibraryPathAndItsRecordsFilterBlock) {
    TFilterScene scene;
    const std::string path = scene.folder.Place("Two", "sub/Two.flt");
    TFilterRegistry* registry = NewFilterRegistry();
    ASSERT_EQ(2, registry->GetImportList().Count());
    for (int32_t i = 1; i <= 2; ++i) {
        auto* entry = static_cast<FilterFileType*>(registry->GetImportList().At(i));
        const OSType key = i == 1 ? Key("AAA") : Key("BBB");
        EXPECT_EQ(key, entry->GetKey());
        ASSERT_EQ(1, entry->CountTypes());
        EXPECT_EQ(key, entry->GetType(1));
        EXPECT_EQ(path, entry->GetLibraryPath().GetText());
        // The block is raw bytes without a terminator, so its length is given explicitly.
        const std::string block(reinterpret_cast<const char*>(entry->GetFilterBlock()), kFilterBlockSize);
        // The digit is the record's index from 0, while the list counts from 1: entry 2 holds
        // "BBB1filter block". A mismatch here would mean an entry had taken another record's
        // block.
        EXPECT_EQ(std::string(i == 1 ? "AAA0" : "BBB1") + "filter block", block);
        EXPECT_TRUE(registry->HasImportFilter(key));
    }
    EXPECT_FALSE(registry->HasImportFilter(Key("CCC")));
}

TEST(FilterRegistry, OfTwoEntriesWithOneKeyTheFirstIsFound) {
    TFilterScene scene;
    scene.folder.Place("SameKey", "SameKey.flt");
    TFilterRegistry* registry = NewFilterRegistry();
    ASSERT_EQ(2, registry->GetImportList().Count());
    FilterFileType* found = TFilterRegistry::FindImportFilter(Key("AAA"), registry->GetImportList());
    ASSERT_NE(nullptr, found);
    TString255 name;
    found->GetName(name);
    EXPECT_STREQ("First alpha", name.GetText());
    // AAB differs from the stored key in its last character only, so a partial match would show up
    // here.
    EXPECT_EQ(nullptr, TFilterRegistry::FindImportFilter(Key("AAB"), registry->GetImportList()));
}

TEST(FilterRegistry, LinksLeadingOutOfTheTreeAreNotFollowedAndALoopIsWalkedOnce) {
    TFilterScene scene;
    // A second temporary folder, outside the scanned tree, whose two records would appear if
    // either link to it were followed.
    filter_test::TFixtureFolder outside;
    outside.Place("Two", "Two.flt");
    scene.folder.Place("Deep", "a/Deep.flt");
    std::filesystem::create_directory_symlink(outside.Path(), scene.folder.Path("out"));
    std::filesystem::create_symlink(outside.Path("Two.flt"), scene.folder.Path("Outside.flt"));
    // Points back at the root, so a walk that followed it would meet Deep.flt again and list KKK
    // twice, or never end.
    std::filesystem::create_directory_symlink(scene.folder.Path(), scene.folder.Path("a/up"));
    TFilterRegistry* registry = NewFilterRegistry();
    EXPECT_EQ(std::vector<std::string>{"KKK Kappa drawing"}, Entries(registry->GetImportList()));
}

TEST(FilterRegistry, AppendsClonesOfTheImportEntriesInRegistryOrder) {
    TFilterScene scene;
    scene.folder.Place("Two", "Two.flt");
    TFilterRegistry* registry = NewFilterRegistry();
    TPointerList list;
    // Takes position 1, so the clones land at 2 and 3 and clone i matches registry entry i - 1.
    auto* builtIn = new KFileType;
    builtIn->SetKey('AI  ');
    list.Append(builtIn);
    registry->AppendImportFileTypes(list);
    ASSERT_EQ(3, list.Count());
    for (int32_t i = 2; i <= 3; ++i) {
        auto* clone = static_cast<KFileType*>(list.At(i));
        auto* entry = static_cast<KFileType*>(registry->GetImportList().At(i - 1));
        EXPECT_NE(static_cast<void*>(entry), static_cast<void*>(clone)) << "a copy of its own";
        EXPECT_EQ(entry->GetKey(), clone->GetKey());
        EXPECT_TRUE(clone->HasType(entry->GetKey()));
    }
    // Deleted before the name is read, so a clone that shared data with its entry would be caught.
    DeleteFilterRegistry();
    TString255 name;
    static_cast<KFileType*>(list.At(2))->GetName(name);
    EXPECT_STREQ("Alpha drawing", name.GetText()) << "clones outlive the registry";
    // The test frees the built-in type and both clones itself, as deleting the registry leaves
    // them alone.
    list.FreeAll([](void* item) { delete static_cast<KFileType*>(item); });
}

// The scene creates no registry of its own, hence the null at the start. Its destructor deletes
// the registry again, so a repeated delete has to be harmless.
TEST(FilterRegistry, DeletingTheRegistryClearsTheGlobalOne) {
    TFilterScene scene;
    EXPECT_EQ(nullptr, GetFilterRegistry());
    TFilterRegistry* registry = NewFilterRegistry();
    EXPECT_EQ(registry, GetFilterRegistry());
    DeleteFilterRegistry();
    EXPECT_EQ(nullptr, GetFilterRegistry());
    DeleteFilterRegistry(); // nothing left to delete
    EXPECT_EQ(nullptr, GetFilterRegistry());
}

TEST(FilterRegistry, ScanningWithoutAFileTypeTableFails) {
    TFilterScene scene;
    TFilterRegistry* registry = NewFilterRegistry();
    // The table goes only after the registry is built, since building it already scans. No filter
    // is placed, so the failure does not depend on finding one.
    FreeFileTypeList();
    EXPECT_FAILURE(registry->ScanFolder(TString255(scene.folder.Path().c_str())), -1);
}

} // namespace
} // namespace TFilterRegistryTestFile
