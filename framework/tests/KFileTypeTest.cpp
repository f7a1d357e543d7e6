/*
 * Checks the code that maps file extensions to document types: packing text into four-byte types,
 * KFileType records, searches in lists of records, the process-wide table, folder listings
 * filtered by key, and reading lists from resource bytes. Records are built by one helper and then
 * given either to a list that deletes them or to the shared table, which a scope object frees.
 * Several tests require that no table exists when they start, so a table must not outlive the test
 * that made it.
 */
#include "framework/KFileType.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KFileTypeTestFile {

namespace {

// Returns a raw pointer that the caller must hand to an owner, here a TOwnedList, a TTable or a
// unique_ptr.
KFileType* Record(OSType key, std::vector<OSType> types, int32_t group = 0) {
    auto* record = new KFileType;
    record->SetKey(key);
    for (OSType type : types) record->AddType(type);
    record->SetGroup(group);
    return record;
}

// A list that owns its records.
class TOwnedList {
public:
    explicit TOwnedList(std::vector<KFileType*> records) {
        for (KFileType* record : records) fList.Append(record);
    }
    ~TOwnedList() {
        // Positions in a TPointerList run from 1 to Count(). The loop goes by what the list holds
        // at the end, so records appended later, as by ReadFileTypeList, are deleted too.
        for (int32_t i = 1; i <= fList.Count(); ++i) delete static_cast<KFileType*>(fList.At(i));
    }
    TPointerList& operator*() { return fList; }
    // Lets &list be passed where a TPointerList pointer is expected. The plain & operator
    // therefore does not give the address of the TOwnedList itself.
    TPointerList* operator&() { return &fList; }

private:
    TPointerList fList;
};

// Supplies just the operation that a search by file needs.
class TTypedFileSpec final : public KFileSpec {
public:
    explicit TTypedFileSpec(OSType type) : fType(type) {}
    void GetFileType(OSType& type) override { type = fType; }

private:
    OSType fType;
};

// Fills the file-type table for the test's lifetime.
class TTable {
public:
    explicit TTable(std::vector<KFileType*> records) {
        // Each call returns the same table. With no records it is not called at all, and no table
        // is made.
        for (KFileType* record : records) InitPointerList().Append(record);
    }
    ~TTable() { FreeFileTypeList(); }
};

// A folder listing that only prepares.
class TListing final : public KFileTypeFilter {
public:
    using KFileTypeFilter::KFileTypeFilter;
};

// Would accept any entry; First and Next need a visitor even though these listings have nothing to
// visit.
class TNoVisitor final : public KDirVisitor {
public:
    bool VisitEntry(const TString&, bool) override { return true; }
};

} // namespace

TEST(CStringToOSType, PacksUpToFourUpperCaseCharactersHighByteFirst) {
    struct Case {
        const char* text;
        OSType type;
    };
    // 'a' and 'b' become 0x41 and 0x42 in the two high bytes, and the unused low bytes are zero:
    // 0x41420000. Characters after the fourth are dropped. In "\xe9t" the letter after the escape
    // must not be a hex digit, or it would become part of the escape.
    const Case kCases[] = {{"ab", 0x41420000}, {"tga", 'TGA\0'},     {"Scene", 'SCEN'}, {"", 0},
                           {"a1-", 'A1-\0'},   {"\xe9t", 0xC9540000}}; // e acute becomes E acute
    for (const Case& c : kCases) {
        OSType type = 7;
        CStringToOSType(type, c.text);
        EXPECT_EQ(c.type, type) << c.text;
    }
}

TEST(GetFileTypeOfName, TakesUpToThreeCharactersAfterTheLastDotInUpperCase) {
    struct Case {
        const char* name;
        OSType type;
    };
    // The last dot counts, even when it is the first character, so ".hidden" gives 'HID\0'. No
    // dot, nothing after the dot and a null name all give 0.
    const Case kCases[] = {{"shot.tif", 'TIF\0'},
                           {"SHOT.TIF", 'TIF\0'},
                           {"Shot.Tif", 'TIF\0'},
                           {"scene.jpeg", 'JPE\0'},
                           {"archive.tga.bak", 'BAK\0'},
                           {"a.ps", 'PS\0\0'},
                           {"README", 0},
                           {"trailing.", 0},
                           {".hidden", 'HID\0'},
                           {"\xe9t\xe9.\xe9ps", 0xC9505300}, // e acute becomes E acute
                           {nullptr, 0}};
    for (const Case& c : kCases) EXPECT_EQ(c.type, GetFileTypeOfName(c.name)) << (c.name ? c.name : "null");
}

TEST(KFileType, HasTypeComparesExtensionsWithoutRegardToCase) {
    std::unique_ptr<KFileType> record(Record('TIFF', {'TIF\0', 'tga\0'}));
    struct Case {
        OSType type;
        bool has;
    };
    // Case is ignored on both sides: the record holds 'tga\0' and is asked for 'TGA\0'. All four
    // characters count, so neither the longer 'TIFF' nor the shorter 'TI\0\0' matches 'TIF\0'.
    const Case kCases[] = {{'TIF\0', true}, {'tif\0', true},   {'Tif\0', true},  {'TGA\0', true},
                           {'TIFF', false}, {'TI\0\0', false}, {'BMP\0', false}, {0, false}};
    for (const Case& c : kCases) EXPECT_EQ(c.has, record->HasType(c.type)) << std::hex << c.type;
}

TEST(OSTypeToText, GivesTheFirstThreeCharactersInLowerCase) {
    struct Case {
        OSType type;
        const char* text;
    };
    // The text ends at the first zero byte, so the X in 'PS\0X' is not reached. Type 0 must empty
    // the text, which starts as "old".
    const Case kCases[] = {{'TGA\0', "tga"}, {'TIFF', "tif"}, {'A\0\0\0', "a"}, {0, ""}, {'PS\0X', "ps"}};
    for (const Case& c : kCases) {
        TString15 text("old");
        OSTypeToText(c.type, text);
        EXPECT_STREQ(c.text, text.GetText()) << std::hex << c.type;
    }
}

TEST(KFileType, HoldsItsTypesInOrder) {
    KFileType record;
    record.SetKey('IMAG');
    record.AddType('TGA\0');
    record.AddType('BMP\0');
    record.SetName(TString255("A name longer than thirty-one characters"));
    record.SetGroup(3);
    EXPECT_EQ('IMAG', record.GetKey());
    EXPECT_EQ(2, record.CountTypes());
    EXPECT_EQ('TGA\0', record.GetType(1));
    EXPECT_EQ('BMP\0', record.GetType(2));
    // Types are numbered from 1; a position outside 1 to CountTypes() gives 0 instead of failing.
    EXPECT_EQ(0u, record.GetType(3));
    EXPECT_EQ(0u, record.GetType(0));
    EXPECT_TRUE(record.HasType('BMP\0'));
    EXPECT_FALSE(record.HasType('PIC\0'));
    TString255 name;
    record.GetName(name);
    // Names are cut to 31 characters, and the copy below carries the cut name.
    EXPECT_STREQ("A name longer than thirty-one c", name.GetText());

    std::unique_ptr<KFileType> copy(record.Clone());
    // Added after cloning: the copy must still count two types, which shows that it has its own
    // list.
    record.AddType('PIC\0');
    EXPECT_EQ('IMAG', copy->GetKey());
    EXPECT_EQ(2, copy->CountTypes());
    EXPECT_EQ(3, copy->GetGroup());
    copy->GetName(name);
    EXPECT_STREQ("A name longer than thirty-one c", name.GetText());
}

TEST(FileTypeTable, RecordsAreFoundByFileAndByKey) {
    // 'VTL\0' is in both records so that the search order decides which one is found.
    TOwnedList list({Record('SCNE', {'SCN\0', 'VTL\0'}), Record('IMAG', {'TGA\0', 'VTL\0'})});
    TTypedFileSpec scene('VTL\0'), image('TGA\0'), text('TXT\0');
    EXPECT_EQ(static_cast<KFileType*>((*list).At(1)), FindFileTypeByFile(&list, scene)) << "the first wins";
    EXPECT_EQ('IMAG', GetFileTypeKeyOf(&list, image));
    EXPECT_EQ(0u, GetFileTypeKeyOf(&list, text));
    EXPECT_EQ(nullptr, FindFileTypeByFile(nullptr, scene));
    EXPECT_EQ(static_cast<KFileType*>((*list).At(2)), FindFileTypeByKey(&list, 'IMAG'));
    EXPECT_EQ(nullptr, FindFileTypeByKey(&list, 'TEXT'));
    EXPECT_EQ(nullptr, FindFileTypeByKey(nullptr, 'IMAG'));
}

TEST(FileTypeTable, RecordsShareTheFlagWhenTheirGroupsAreEqual) {
    TOwnedList empty({});
    TOwnedList same({Record('A\0\0\0', {}, 2), Record('B\0\0\0', {}, 2)});
    // Only the last group differs, so comparing just the first two records would wrongly give
    // true.
    TOwnedList differ({Record('A\0\0\0', {}, 0), Record('B\0\0\0', {}, 0), Record('C\0\0\0', {}, 1)});
    EXPECT_TRUE(FileTypesShareFlag(*empty));
    EXPECT_TRUE(FileTypesShareFlag(*same));
    EXPECT_FALSE(FileTypesShareFlag(*differ));
}

TEST(FileTypeTable, ExtensionTextIsTheRecordsFirstTypeOrTheKey) {
    // The table and the list differ on purpose of the lookup: 'SCNE' is in the table, 'IMAG' in
    // the list.
    const TTable table({Record('SCNE', {'VTL\0', 'SCN\0'})});
    TOwnedList list({Record('IMAG', {'TGA\0'})});
    struct Case {
        const TPointerList* list;
        OSType key;
        const char* text;
    };
    // A null list means the shared table, hence "vtl" for 'SCNE'. A given list is searched alone:
    // 'SCNE' is not in it, so the key itself is turned into text, "scn", and the table's "vtl" is
    // not used.
    const Case kCases[] = {
        {nullptr, 'SCNE', "vtl"}, {&list, 'IMAG', "tga"}, {&list, 'SCNE', "scn"}, {nullptr, 'JPG\0', "jpg"}};
    for (const Case& c : kCases) {
        TString15 text;
        GetFileExtensionText(c.list, c.key, text);
        EXPECT_STREQ(c.text, text.GetText()) << std::hex << c.key;
    }
}

TEST(FileTypeTable, InitMakesOneTableAndFreeRemovesIt) {
    ASSERT_EQ(nullptr, GetFileTypeTable());
    TPointerList& table = InitPointerList();
    table.Append(Record('SCNE', {'VTL\0'}));
    EXPECT_EQ(&table, &InitPointerList());
    EXPECT_EQ(1, GetFileTypeTable()->Count());
    FreeFileTypeList();
    EXPECT_EQ(nullptr, GetFileTypeTable());
    // Freeing again when no table exists must do nothing.
    EXPECT_NO_FAILURE(FreeFileTypeList());
}

TEST(TypeNames, RegisteredKindsHaveANameOthersNot) {
    // Names stay registered after a test, so these codes must not be ones that another test adds.
    EXPECT_FALSE(HasTypeName('tnA1'));
    AddTypeName('tnA1', TString255("Images"));
    AddTypeName('tnA2', TString255(std::string(40, 'n').c_str()));
    EXPECT_TRUE(HasTypeName('tnA1'));
    EXPECT_TRUE(HasTypeName('tnA2'));
    EXPECT_FALSE(HasTypeName('tnA3'));
}

// A missing table and a missing record are different cases: Prepare fails with -1 for the first,
// but for the second it succeeds and leaves the filter type null.
TEST(KFileTypeFilter, PrepareFindsTheKeysRecord) {
    const TString255 folder("/scenes/");
    TNoVisitor visitor;
    {
        TListing all(folder, kAnyFileType);
        EXPECT_NO_FAILURE(all.First(visitor)); // every file: no table needed
        EXPECT_EQ(nullptr, all.GetFilterType());
        TListing scenes(folder, 'SCNE');
        EXPECT_FAILURE(scenes.Prepare(), -1); // no table
        EXPECT_STREQ("/scenes/", scenes.GetFolder().GetText());
        EXPECT_FALSE(scenes.HasMore());
        EXPECT_FAILURE(scenes.Next(visitor), -3);
    }
    // Made only now, because the failures above need the table to be absent.
    const TTable table({Record('IMAG', {'TGA\0'}), Record('SCNE', {'VTL\0'})});
    TListing scenes(folder, 'SCNE');
    // First prepares the listing by itself, so the filter type is set although it returns false
    // for want of entries.
    EXPECT_FALSE(scenes.First(visitor));
    ASSERT_NE(nullptr, scenes.GetFilterType());
    EXPECT_EQ('SCNE', scenes.GetFilterType()->GetKey());
    TListing unknown(folder, 'TEXT');
    unknown.Prepare();
    EXPECT_EQ(nullptr, unknown.GetFilterType());
}

// 'FTYP' resources ----------------------------------------------------------------------------------

TEST(FileTypeResources, ExtensionCodesLoseTheirFourthCharacterAndTrailingBlanks) {
    struct Case {
        OSType code;
        OSType type;
    };
    // The fourth character goes first, then blanks are removed from the end. 'A B ' keeps its
    // inner blank, and four blanks shrink to a single one, 0x20000000.
    const Case kCases[] = {
        {'TIFF', 'TIF\0'}, {'BMP ', 'BMP\0'},    {'AI  ', 'AI\0\0'},
        {'A B ', 'A B\0'}, {'    ', 0x20000000}, // the first character always stays
    };
    for (const Case& c : kCases) EXPECT_EQ(c.type, FileTypeFromExtensionCode(c.code)) << std::hex << c.code;
}

// The bytes hold a 16-bit entry count, then for each entry a 32-bit key, a zero-terminated name, a
// counted run of 32-bit values to skip, and a counted run of 32-bit extension codes.
TEST(FileTypeResources, AListIsReadEntryByEntryAndAShortOneFails) {
    resource_test::Bytes bytes;
    resource_test::Put16(bytes, 2);
    resource_test::Put32(bytes, 'TIFf');
    for (char c : std::string("Tagged image")) bytes.push_back(uint8_t(c));
    bytes.push_back(0);
    resource_test::Put16(bytes, 2); // two values, skipped
    resource_test::Put32(bytes, 7);
    resource_test::Put32(bytes, 8);
    resource_test::Put16(bytes, 2);
    // Both codes shorten to 'TIF\0', and the record keeps both: duplicates are not merged.
    resource_test::Put32(bytes, 'TIFF');
    resource_test::Put32(bytes, 'TIF ');
    resource_test::Put32(bytes, 'AIf ');
    const std::string longName(40, 'n'); // more than 33 bytes: the rest is the next field
    bytes.insert(bytes.end(), longName.begin(), longName.begin() + 33);
    resource_test::Put16(bytes, 0);
    resource_test::Put16(bytes, 1);
    resource_test::Put32(bytes, 'AI  ');

    TOwnedList list({});
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    ReadFileTypeList(stream, *list);
    ASSERT_EQ(2, (*list).Count());
    const auto* tiff = static_cast<KFileType*>((*list).At(1));
    // The key keeps its fourth character; only the extension codes are shortened.
    EXPECT_EQ(OSType{'TIFf'}, tiff->GetKey());
    TString31 name;
    tiff->GetName(name);
    EXPECT_STREQ("Tagged image", name.GetText());
    EXPECT_EQ(2, tiff->CountTypes());
    EXPECT_EQ(OSType{'TIF\0'}, tiff->GetType(1));
    EXPECT_EQ(OSType{'TIF\0'}, tiff->GetType(2));
    const auto* ai = static_cast<KFileType*>((*list).At(2));
    ai->GetName(name);
    // 33 bytes were read for the name, but the record keeps 31. The type checked next proves that
    // reading went on at the right byte.
    EXPECT_EQ(31, name.GetByteLength());
    EXPECT_EQ(OSType{'AI\0\0'}, ai->GetType(1));

    // Every cut of the resource fails with -39 and keeps the whole entries read before it.
    constexpr size_t kFirstEntryEnd = 2 + 4 + 13 + 2 + 8 + 2 + 8;
    // The first entry ends at byte 39 of 84. Cuts of 1 to 38 bytes leave no record, and cuts of 39
    // to 83 leave one, since a record joins the list only when its entry is complete.
    for (size_t size = 1; size < bytes.size(); ++size) {
        TOwnedList partial({});
        TMemoryStream cut(bytes.data(), static_cast<int32_t>(size), kStreamReadable);
        EXPECT_FAILURE(ReadFileTypeList(cut, *partial), -39);
        EXPECT_EQ(size < kFirstEntryEnd ? 0 : 1, (*partial).Count()) << size;
    }
}

TEST(FileTypeResources, AMissingResourceFails) {
    // A plain list is enough here, as the failure comes before any record is added.
    TPointerList list;
    EXPECT_FAILURE(ReadFileTypes(1000, list), -5); // no resource chain at all
    EXPECT_EQ(0, list.Count());
}

}  // namespace KFileTypeTestFile
