// Plug-in discovery, information blocks, entry names, entry calls and per-use copies.
#include "imaging/TPlugInRecord.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/PlugInSuites.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace TPlugInRecordTestFile {

namespace {

using imaging_test::PlugInTest;
namespace fs = std::filesystem;

// Follows plug-ins from libraries on disk to records and on to their use. Scans of the test
// plug-in folder, or of one filled by the test, yield lists of records, while other tests hand
// Init a path and an information block directly. A record then leads through LoadPlugInEntry to a
// library and an entry, which CallEntry calls and Unload ends. A library that cannot be loaded
// already fails in LoadPlugInEntry, but a missing entry only fails when it is called. The last
// tests cover who owns a record's copies and options.
class TPlugInRecordTest : public PlugInTest {};

std::string TestPlugIn(const char* relative) {
    return std::string(TESSERA_TEST_PLUGIN_FOLDER) + "/" + relative;
}

TEST_F(TPlugInRecordTest, ScanStopsAtTheFirstMissingInformationId) {
    // TestScan.so describes filters 1 and 3 but no entry 2.
    TPointerList& list = Scan(TESSERA_TEST_PLUGIN_FOLDER, kFilterKind);
    // Entry 3 does match the kind, but the scan ends at the gap and never gets to it, so a library
    // has to number its entries without holes.
    ASSERT_EQ(list.Count(), 1);
    auto* record = static_cast<TPlugInRecord*>(list.At(1));
    EXPECT_EQ(record->GetEntryNumber(), 1);
    EXPECT_STREQ(record->GetName().GetText(), "Scan One");
    EXPECT_EQ(record->GetKind(), kFilterKind);
    EXPECT_EQ(record->GetInterfaceVersion(), 4);
    // The expected path is made canonical, so the test also holds when the plug-in folder is
    // reached through a link.
    EXPECT_EQ(fs::path(record->GetPath().GetText()), fs::canonical(TestPlugIn("TestScan.so")));
}

TEST_F(TPlugInRecordTest, ScanSkipsEntriesWithoutTheKindAndWalksSubfolders) {
    // The format library lies in a subfolder; entries 4 to 9 describe no kind, 10 still counts.
    TPointerList& list = Scan(TESSERA_TEST_PLUGIN_FOLDER, kFormatKind);
    std::set<int16_t> entries;
    for (int32_t i = 1; i <= list.Count(); ++i)
        entries.insert(static_cast<TPlugInRecord*>(list.At(i))->GetEntryNumber());
    // Entry 10 proves that an entry which describes no kind is merely passed over, unlike a
    // missing information id, which ends the scan. The set makes the order of the list irrelevant.
    EXPECT_EQ(entries, (std::set<int16_t>{1, 2, 3, 10}));
}

TEST_F(TPlugInRecordTest, VersionThreeBlockNamesTheFormatAndCarriesTheFileFormatRecord) {
    TPlugInRecord* record = FormatEntry(2);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetFormatName().GetText(), "Test Format");
    EXPECT_STREQ(record->GetName().GetText(), "Test Format");
    EXPECT_EQ(record->GetInterfaceVersion(), 1);
    EXPECT_TRUE(record->CanRead());
    EXPECT_TRUE(record->CanWrite());
    EXPECT_TRUE(record->WritesGrayscale());
    EXPECT_FALSE(record->WritesIndexedColor());
    EXPECT_TRUE(record->WritesRGB());
    EXPECT_FALSE(record->WritesRGBWithAlpha());
    EXPECT_EQ(record->CountTypes(), 1);
    EXPECT_EQ(record->GetTypeCode(0), 'TFMT');
    // Type codes are numbered from 0 and stored in pairs, so index 1 is the second half of the
    // only pair, here four blanks, and not a second type.
    EXPECT_EQ(record->GetTypeCode(1), uint32_t('    '));
    EXPECT_EQ(record->CountExtensions(), 1);
    TString15 extension;
    // Extensions are numbered from 1, unlike the type codes above.
    record->GetExtension(1, extension);
    EXPECT_STREQ(extension.GetText(), "tfm");
    EXPECT_EQ(record->GetFirstFileType(), 0x54464D00u); // 'TFM' and a zero byte
    EXPECT_TRUE(record->HandlesFileType(0x54464D00u));
    EXPECT_TRUE(record->IsReleasedAfterUse());
    EXPECT_FALSE(FormatEntry(3)->IsReleasedAfterUse()); // it carries the no-release marker
}

TEST_F(TPlugInRecordTest, ScanLoadsOnlyListedFilesInsideTheFolder) {
    // The same library under names the file-type table does or does not list, hidden, and as
    // links into and out of the folder.
    fs::path folder = fFolderPath + "scan";
    fs::create_directories(folder / "inner");
    fs::path library = TestPlugIn("TestScan.so");
    fs::copy_file(library, folder / "listed.so");
    fs::copy_file(library, folder / "unlisted.dll");
    fs::copy_file(library, folder / ".hidden.so");
    fs::copy_file(library, folder / "inner" / "deep.so");
    fs::create_symlink(folder / "inner" / "deep.so", folder / "inside.so");
    fs::create_symlink(library, folder / "outside.so");
    TPointerList& list = Scan(folder.c_str(), kFilterKind);
    std::set<std::string> found;
    for (int32_t i = 1; i <= list.Count(); ++i)
        found.insert(fs::path(static_cast<TPlugInRecord*>(list.At(i))->GetPath().GetText()).filename());
    // The link inside.so is listed under its own name next to the deep.so it points to, while
    // outside.so is dropped because its target lies outside the folder. The subfolder is walked,
    // and the hidden file and the .dll are left out.
    EXPECT_EQ(found, (std::set<std::string>{"listed.so", "deep.so", "inside.so"}));
}

TEST_F(TPlugInRecordTest, EntryNamesCarryTheWholeNumber) {
    struct Case {
        int16_t entry;
        const char* name;
    };
    // The entries 10 and 123 matter most: a name built by adding the number to a single digit
    // character would pass for 1 to 9 and go wrong from 10 on.
    const Case kCases[] = {{1, "ENTRYPOINT1"},
                           {2, "ENTRYPOINT2"},
                           {9, "ENTRYPOINT9"},
                           {10, "ENTRYPOINT10"},
                           {123, "ENTRYPOINT123"}};
    for (const Case& c : kCases) {
        // The longest int16_t, -32768, would need 10 letters, 6 characters and the ending zero, 17
        // in all, so 24 is enough.
        char name[24];
        MakePlugInEntryName(c.entry, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(TPlugInRecordTest, EntriesAreFoundUnderTheirNumberedNames) {
    struct Case {
        int16_t entry;
        bool exported;
    };
    // Entry 1 has a record because the library describes it, yet no function is exported under its
    // name. A record alone therefore does not promise a callable entry.
    const Case kCases[] = {{1, false}, {2, true}, {3, true}, {10, true}};
    for (const Case& c : kCases) {
        TPlugInRecord* record = FormatEntry(c.entry);
        ASSERT_NE(record, nullptr);
        HMODULE library = nullptr;
        PlugInEntryProc entry = nullptr;
        LoadPlugInEntry(*record, library, entry);
        EXPECT_NE(library, nullptr);
        EXPECT_EQ(entry != nullptr, c.exported) << c.entry;
        // The library is loaded even when the entry is not found, so each pass has to unload it,
        // entry 1 included.
        record->Unload(library);
    }
}

TEST_F(TPlugInRecordTest, MissingEntryPointFailsWithMinusFour) {
    TPlugInRecord* record = FormatEntry(1);
    ASSERT_NE(record, nullptr);
    HMODULE library = nullptr;
    PlugInEntryProc entry = nullptr;
    LoadPlugInEntry(*record, library, entry);
    PlugInResult result = 0;
    PlugInAboutRecord about{};
    // The entry is still null here; CallEntry checks for that and raises -4 where a plain call
    // would jump through a null pointer.
    EXPECT_FAILURE(record->CallEntry(library, entry, kSelectorAbout, &about, record->GetDataCell(), &result),
                   -4);
    // The failed call leaves the library loaded, so unloading it remains the caller's duty.
    record->Unload(library);
    EXPECT_FALSE(record->IsLoaded());
}

TEST_F(TPlugInRecordTest, LibraryThatDoesNotLoadFailsWithMinus108) {
    TPlugInRecord record;
    std::string path = fFolderPath + "gone.so";
    // Init accepts a path with no file behind it; the failure comes only when the library is
    // loaded.
    record.Init(path.c_str(), "Gone", kFilterKind, 1, nullptr, 0);
    HMODULE library = nullptr;
    PlugInEntryProc entry = nullptr;
    EXPECT_FAILURE(LoadPlugInEntry(record, library, entry), -108);
}

TEST_F(TPlugInRecordTest, InformationBlocksAreReadOnlyWithinTheirSize) {
    // Counts that promise more than the block holds answer what it holds.
    struct Case {
        int32_t size;
        int16_t typeCount, extensionCount;
        int16_t types, extensions;
    };
    // The sizes add up from a head of 70 bytes, 8 for a type pair and 4 for an extension. With 82
    // bytes and two pairs declared, the extensions would start at 70 + 16 = 86, past the end, so
    // none count although one whole pair does. With 86 bytes and one pair, 86 - 78 = 8 bytes hold
    // two of the five extensions.
    const Case kCases[] = {
        {70, 100, 100, 0, 0}, // head only
        {78, 1, 1, 1, 0},     // one pair, no room for the extension
        {82, 1, 1, 1, 1},     // one pair and one extension
        {82, 2, 1, 1, 0},     // the declared list of two pairs leaves no room for extensions
        {24, 1, 1, 0, 0},     // shorter than the head
        {86, 1, 5, 1, 2},     // five extensions promised, two present
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> block(size_t(c.size), 0);
        auto put16 = [&](size_t at, int16_t v) {
            // Leaves out a count that does not fit, so that the test itself never writes past a
            // block shorter than the head.
            if (at + 2 <= block.size()) std::memcpy(block.data() + at, &v, 2);
        };
        put16(kInfoTypeCountOffset, c.typeCount);
        put16(kInfoExtensionCountOffset, c.extensionCount);
        TPlugInRecord record;
        record.Init("/nowhere.so", "Block", kFormatKind, 1, block.data(), c.size);
        EXPECT_EQ(record.CountTypes(), c.types) << c.size;
        EXPECT_EQ(record.CountExtensions(), c.extensions) << c.size;
        // With two codes to a pair, index 2 * types is the first one past those the block holds,
        // and it must answer 0.
        EXPECT_EQ(record.GetTypeCode(2 * c.types), 0u);
        TString15 past;
        record.GetExtension(c.extensions + 1, past);
        EXPECT_EQ(past.GetByteLength(), 0);
    }
}

TEST_F(TPlugInRecordTest, UnterminatedFormatNameLeavesNoInformationRecord) {
    // The text runs to the last of the five bytes with no zero to end it. The search for the end
    // must stop at the block size, and the block is then rejected as a whole: version 0 and no
    // abilities.
    std::vector<uint8_t> block = {3, 0, 'A', 'B', 'C'};
    TPlugInRecord record;
    record.Init("/nowhere.so", "Block", kFormatKind, 1, block.data(), int32_t(block.size()));
    EXPECT_EQ(record.GetInterfaceVersion(), 0);
    EXPECT_FALSE(record.CanRead());
}

TEST_F(TPlugInRecordTest, PerUseCopiesStartFreshUnlessTheRecordIsShared) {
    TPlugInRecord* shared = FormatEntry(3);
    ASSERT_NE(shared, nullptr);
    // Entry 3 carries the no-release marker, so Clone answers the record itself and its state is
    // shared by all users.
    EXPECT_EQ(shared->Clone(), shared);
    ReleasePlugInCopy(shared); // nothing for a shared record

    TPlugInRecord* released = FormatEntry(2);
    ASSERT_NE(released, nullptr);
    *released->GetDataCell() = 7;
    PlugInHandle options = NewPlugInHandle(4);
    std::memcpy(*options, "opts", 4);
    // The record now owns the handle, so the test does not dispose it.
    released->SetOptions(options);
    TPlugInRecord* copy = released->Clone();
    ASSERT_NE(copy, released);
    // The data cell of the original was set to 7; the copy starts from 0, so state left by one use
    // does not reach the next.
    EXPECT_EQ(*copy->GetDataCell(), 0);
    EXPECT_STREQ(copy->GetFormatName().GetText(), "Test Format");
    EXPECT_EQ(copy->GetFirstFileType(), released->GetFirstFileType());
    ASSERT_TRUE(copy->HasOptions());
    // Same bytes in a different handle: the copy owns its options, and releasing it cannot take
    // those of the original along.
    EXPECT_NE(copy->GetOptions(), options);
    EXPECT_EQ(std::memcmp(*copy->GetOptions(), "opts", 4), 0);
    ReleasePlugInCopy(copy);
    EXPECT_TRUE(IsHostPlugInHandle(options)); // the record's own options survive the copy
}

TEST_F(TPlugInRecordTest, SetOptionsDisposesTheReplacedHandle) {
    TPlugInRecord record;
    PlugInHandle first = NewPlugInHandle(1), second = NewPlugInHandle(1);
    record.SetOptions(first);
    // Without a check for the same handle, SetOptions would dispose the very handle it is about to
    // keep.
    record.SetOptions(first); // the same handle stays
    EXPECT_TRUE(IsHostPlugInHandle(first));
    record.SetOptions(second);
    EXPECT_FALSE(IsHostPlugInHandle(first));
    // Null is a valid argument: it disposes the current options and leaves the record without any.
    record.SetOptions(nullptr);
    EXPECT_FALSE(record.HasOptions());
    EXPECT_FALSE(IsHostPlugInHandle(second));
}

TEST(TPlugInRecord, ImageDocumentKinds) {
    for (int32_t kind : {21, 22, 23, 1600}) EXPECT_TRUE(IsImageDocumentKind(kind)) << kind;
    // These values sit right beside the accepted ones, so a range drawn one too wide, or one
    // joining 23 to 1600, fails here.
    for (int32_t kind : {0, 20, 24, 1599}) EXPECT_FALSE(IsImageDocumentKind(kind)) << kind;
}

} // namespace

}  // namespace TPlugInRecordTestFile
