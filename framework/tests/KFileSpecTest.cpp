/*
 * Checks what KFileSpec and CopyFileContents build on top of the operations a concrete file spec
 * supplies. Two subclasses supply them: one holds just a file type, the other keeps path, name and
 * bytes in memory and logs the calls a copy makes. A test sets their public fields, runs an
 * inherited operation, then reads the fields or the log back. Document types also depend on a
 * process-wide file-type table, which a scope object fills and frees, so a test that expects no
 * table needs earlier ones to have removed theirs.
 */
#include "framework/KFileSpec.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KFileSpecTestFile {

namespace {

// A file spec whose file type is given.
class TTypedFileSpec final : public KFileSpec {
public:
    explicit TTypedFileSpec(OSType type) : fType(type) {}
    void GetFileType(OSType& type) override { type = fType; }
    // Counts calls rather than changes, so a test can tell a type that was left alone from one
    // written again with the same value.
    void SetFileType(OSType type) override {
        fType = type;
        ++fSetCount;
    }

    OSType fType;
    int fSetCount = 0;
};

// A file in memory: a path, a base name, its bytes, and the streams a copy uses. Every call that
// matters to a copy is recorded.
class TMemoryFileSpec final : public KFileSpec {
public:
    // The default limit of 250 is far above the names in the copy and path tests; the name tests
    // pass a small limit to force cutting.
    explicit TMemoryFileSpec(std::string baseName = "file", int16_t maxName = 250)
        : fBaseName(std::move(baseName)), fMaxName(maxName) {}

    // Keeps the path exactly as given, so a test sees what the inherited path operations hand down
    // after joining and normalizing.
    void SetPath(const char* path, bool isFolder) override {
        fPath = path;
        fIsFolder = isFolder;
        fCalls.push_back("SetPath " + fPath + (isFolder ? " folder" : ""));
    }
    int16_t GetMaxNameLength() override { return fMaxName; }
    // The inherited PrependToName and AppendToName work through these name accessors, so their
    // result ends up in fBaseName.
    void GetBaseName(TString& name) override { name.SetText(fBaseName.c_str()); }
    void SetBaseName(const TString& name) override { fBaseName = name.GetText(); }
    // The extension is fixed, which is why a base name of "wood" shows up as "wood.vtl" when the
    // file is moved into a folder.
    void GetName(TString& name) override { name.SetText((fBaseName + ".vtl").c_str()); }
    void GetFolder(TString& folder) override { folder.SetText(fFolder.c_str()); }
    void GetFullPath(TString& path) override { path.SetText(fPath.c_str()); }
    bool IsFolder() override { return fIsFolder; }
    int32_t GetBytesPerSector() override { return fBytesPerSector; }
    int32_t GetFreeSectors() override { return fFreeSectors; }

    // Must come before Open, which picks the kind of stream from the stored mode.
    void SetAccessMode(int32_t mode) override {
        fCalls.push_back("SetAccessMode " + std::to_string(mode));
        fMode = mode;
    }
    // The failure is raised before the bytes are cleared, so a refused Create leaves the old
    // contents in place.
    void Create() override {
        fCalls.push_back("Create");
        if (fFailCreate) Failure(-36, 0);
        fData.clear();
    }
    // Mode 1 makes a reader over the bytes present now; any other mode, including the initial 0,
    // makes a writer. Just one of the two streams is made per call.
    void Open(int32_t bufferSize) override {
        fCalls.push_back("Open " + std::to_string(bufferSize));
        if (fMode == 1)
            fReader = std::make_unique<TMemoryStream>(fData.empty() ? nullptr : fData.data(),
                                                      static_cast<int32_t>(fData.size()), kStreamReadable);
        else
            fWriter = std::make_unique<TFailingWriter>(*this);
    }
    // Drops both streams, so pointers handed out by GetStream and GetStream2 must not be used
    // afterwards.
    void Close() override {
        fCalls.push_back("Close");
        fReader.reset();
        fWriter.reset();
    }
    // Null unless the file is open for reading; GetStream2 is the same for writing. The spec keeps
    // ownership of both streams.
    TStream* GetStream() override { return fReader.get(); }
    TStream* GetStream2() override { return fWriter.get(); }

    // A write stream that appends to the file and fails once `fWriteLimit` bytes were written.
    class TFailingWriter final : public TMemoryStream {
    public:
        explicit TFailingWriter(TMemoryFileSpec& file) : TMemoryStream(Growing::Yes, 0), fFile(file) {}
        // Writes go to the file's own vector instead of the memory stream's buffer, so fData holds
        // the result even after Close has destroyed the writer.
        void Write(const void* bytes, int32_t n) override {
            // Recorded before the limit check, so a refused block is listed too.
            fFile.fWriteSizes.push_back(n);
            // Checked against the size after the write, so a block is stored whole or not at all.
            // With a limit of 0x4000 the first block of 0x4000 bytes passes, and the second would
            // reach 0x8000 and raises -34.
            if (fFile.fData.size() + size_t(n) > fFile.fWriteLimit) Failure(-34, 0);
            const auto* b = static_cast<const uint8_t*>(bytes);
            fFile.fData.insert(fFile.fData.end(), b, b + n);
        }

    private:
        // The file owns its writer through fWriter, so this reference stays valid for as long as
        // the writer exists.
        TMemoryFileSpec& fFile;
    };

    std::string fPath, fFolder, fBaseName;
    int16_t fMaxName;
    bool fIsFolder = false;
    int32_t fBytesPerSector = 512, fFreeSectors = 0;
    int32_t fMode = 0;
    bool fFailCreate = false;
    // The largest size_t, so no write is refused until a test lowers it.
    size_t fWriteLimit = SIZE_MAX;
    std::vector<uint8_t> fData;
    std::vector<int32_t> fWriteSizes;
    std::vector<std::string> fCalls;
    std::unique_ptr<TMemoryStream> fReader, fWriter;
};

// A file-type table for the test's lifetime: 'SCNE' held by the types SCN and VTL, 'IMAG' by
// TGA and BMP.
class TFileTypeTable {
public:
    // InitPointerList returns the one shared table, creating it if needed, so two of these objects
    // alive together would fill the same table.
    TFileTypeTable() {
        TPointerList& table = InitPointerList();
        table.Append(Record('SCNE', {'SCN\0', 'VTL\0'}));
        table.Append(Record('IMAG', {'TGA\0', 'BMP\0'}));
    }
    // Leaves no table behind; WithoutATableTheFileTypeKeyIsZero and others start by relying on
    // that.
    ~TFileTypeTable() { FreeFileTypeList(); }

private:
    // Types keep the order given, and the first one matters: SetDocumentType falls back to it.
    static KFileType* Record(OSType key, std::vector<OSType> types) {
        auto* record = new KFileType;
        record->SetKey(key);
        for (OSType type : types) record->AddType(type);
        return record;
    }
};

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    // i * 7 alone repeats every 256 bytes, which would make all 0x4000-byte blocks equal. Adding i
    // / 256 shifts each following block by 64, so a block copied twice or in the wrong order shows
    // up in the comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

} // namespace

TEST(KFileSpec, DocumentTypeReadsAnyStarredTypeAsAllFiles) {
    struct Case {
        OSType fileType, documentType;
    };
    // Three leading stars are enough: '***x' becomes '****'. With two, as in '**x\0', the type
    // comes back unchanged.
    const Case kCases[] = {
        {'***x', '****'}, {'****', '****'}, {'scn\0', 'scn\0'}, {'**x\0', '**x\0'}, {0, 0}};
    for (const Case& c : kCases) {
        TTypedFileSpec spec(c.fileType);
        // Starts at a value no case expects, so an output that is not written fails, even where 0
        // is the right answer.
        OSType type = 1;
        spec.GetDocumentType(type);
        EXPECT_EQ(c.documentType, type) << std::hex << c.fileType;
    }
}

TEST(KFileSpec, DocumentTypeIsTheKeyOfTheRecordHoldingTheFileType) {
    const TFileTypeTable table;
    struct Case {
        OSType fileType, key, documentType;
    };
    // A type that no record holds has key 0, and its document type is then the file type itself,
    // as for 'TXT\0'. '***x' has no record either but still becomes '****'.
    const Case kCases[] = {
        {'VTL\0', 'SCNE', 'SCNE'}, {'TGA\0', 'IMAG', 'IMAG'}, {'TXT\0', 0, 'TXT\0'}, {'***x', 0, '****'}};
    for (const Case& c : kCases) {
        TTypedFileSpec spec(c.fileType);
        OSType key = 1, type = 1;
        spec.GetFileTypeKey(key);
        spec.GetDocumentType(type);
        EXPECT_EQ(c.key, key) << std::hex << c.fileType;
        EXPECT_EQ(c.documentType, type) << std::hex << c.fileType;
    }
}

TEST(KFileSpec, WithoutATableTheFileTypeKeyIsZero) {
    // Stops here if an earlier test left a table, since the zero below would then prove nothing.
    ASSERT_EQ(nullptr, GetFileTypeTable());
    TTypedFileSpec spec('VTL\0');
    OSType key = 1;
    spec.GetFileTypeKey(key);
    EXPECT_EQ(0u, key);
}

TEST(KFileSpec, SetDocumentTypeKeepsATypeTheRecordHoldsAndOtherwiseTakesItsFirst) {
    const TFileTypeTable table;
    struct Case {
        OSType fileType, key, newType;
        int sets;
    };
    const Case kCases[] = {
        {'VTL\0', 'SCNE', 'VTL\0', 0},  // already one of the record's types
        {'TXT\0', 'SCNE', 'SCN\0', 1},  // the record's first type
        {'TXT\0', 'ABC\0', 'ABC\0', 1}, // no record: the key itself
    };
    for (const Case& c : kCases) {
        TTypedFileSpec spec(c.fileType);
        spec.SetDocumentType(c.key);
        EXPECT_EQ(c.newType, spec.fType) << std::hex << c.fileType << " " << c.key;
        // Zero sets for 'VTL\0' shows that a fitting type is not touched: a VTL file given the key
        // 'SCNE' stays VTL and does not turn into the record's first type, SCN.
        EXPECT_EQ(c.sets, spec.fSetCount) << std::hex << c.fileType << " " << c.key;
    }
}

TEST(KFileSpec, NamePrefixesAndSuffixesCutTheOldNameFromItsStart) {
    struct Case {
        const char* name;
        int16_t maxLength;
        const char* text;
        bool prepend;
        const char* result;
        bool fits;
    };
    // The overflow is cut from the front of the old name. "scene12345" with "Copy" would need 14
    // characters, so 4 go and "e12345" remains. For "ab" with a limit of 3 the whole old name
    // goes, yet the prefix is kept in full, so the result is longer than the limit.
    const Case kCases[] = {
        {"scene", 10, "new", true, "newscene", true},
        {"scene", 10, "_2", false, "scene_2", true},
        {"scene12345", 10, "Copy", true, "Copye12345", false}, // at the maximum: as many cut as added
        {"scene12345", 10, "_2", false, "ene12345_2", false},
        {"scene", 8, "new", true, "newscene", true}, // exactly the maximum fits
        {"ab", 3, "12345", true, "12345", false},    // a prefix longer than the maximum
    };
    for (const Case& c : kCases) {
        TMemoryFileSpec spec(c.name, c.maxLength);
        const TString255 text(c.text);
        const bool fits = c.prepend ? spec.PrependToName(text) : spec.AppendToName(text);
        EXPECT_EQ(c.result, spec.fBaseName) << c.name << " " << c.text;
        // The return value tells whether the old name survived whole; false still comes with a
        // changed name, not a refusal.
        EXPECT_EQ(c.fits, fits) << c.name << " " << c.text;
    }
}

TEST(KFileSpec, FreeSpaceIsSectorsTimesBytesAndNeverNegative) {
    struct Case {
        int32_t sectors, bytesPerSector, freeSpace;
    };
    // 0x1000000 * 4096 is 2 to the power 36, too large for 32 bits, so the result stops at
    // INT32_MAX. A sector count of -1 would give -512 and is raised to 0.
    const Case kCases[] = {{1000, 512, 512000}, {0, 512, 0}, {0x1000000, 4096, INT32_MAX}, {-1, 512, 0}};
    for (const Case& c : kCases) {
        TMemoryFileSpec spec;
        spec.fFreeSectors = c.sectors;
        spec.fBytesPerSector = c.bytesPerSector;
        int32_t bytes = -7;
        spec.GetFreeSpace(bytes);
        EXPECT_EQ(c.freeSpace, bytes) << c.sectors;
    }
}

TEST(KFileSpec, NormalizeSeparatorsLeavesOnlySlashes) {
    struct Case {
        const char* path;
        const char* normalized;
    };
    // Characters are swapped one for one and neighbouring separators are not merged, so "a\\/b"
    // keeps two slashes.
    const Case kCases[] = {{"tex\\wood.tga", "tex/wood.tga"},
                           {"C:\\tex\\wood.tga", "C:/tex/wood.tga"},
                           {"/home/u/a:b.vtl", "/home/u/a:b.vtl"}, // ':' is part of a name
                           {"a\\/b", "a//b"},
                           {"", ""}};
    for (const Case& c : kCases) {
        TString255 path(c.path);
        KFileSpec::NormalizeSeparators(path);
        EXPECT_STREQ(c.normalized, path.GetText()) << c.path;
    }
}

TEST(KFileSpec, RelativePathsAreJoinedToTheBase) {
    struct Case {
        const char* path;
        const char* base;
        const char* result;
    };
    // A leading backslash is what marks a path to be joined; it gives way to the base's own
    // closing slash. A leading slash means absolute, and a path with no leading separator is
    // normalized but not joined. With an empty base the separator stays, giving "/wood.tga".
    const Case kCases[] = {{"\\tex\\wood.tga", "/scenes/", "/scenes/tex/wood.tga"},
                           {"/usr/share/wood.tga", "/scenes/", "/usr/share/wood.tga"},
                           {"tex\\wood.tga", "/scenes/", "tex/wood.tga"},
                           {"\\wood.tga", "", "/wood.tga"}};
    for (const Case& c : kCases) {
        TMemoryFileSpec spec;
        spec.SetPathRelative(c.path, c.base, false);
        EXPECT_EQ(c.result, spec.fPath) << c.path;
        EXPECT_FALSE(spec.fIsFolder);
    }
}

TEST(KFileSpec, FolderOperationsGoThroughSetPath) {
    TMemoryFileSpec other;
    // Folder and path differ on purpose of the check: SetToFolderOf must take the first, while
    // MoveIntoFolder must take the second as the folder to put the name in.
    other.fFolder = "/scenes/";
    other.fPath = "/images/";
    TMemoryFileSpec spec("wood");
    spec.SetToFolderOf(other);
    EXPECT_EQ("/scenes/", spec.fPath);
    EXPECT_TRUE(spec.fIsFolder);
    TMemoryFileSpec file("wood");
    file.MoveIntoFolder(other);
    EXPECT_EQ("/images/wood.vtl", file.fPath);
    EXPECT_FALSE(file.fIsFolder);
}

TEST(KFileSpec, CopyFileContentsCopiesInBlocksAndClosesBoth) {
    TMemoryFileSpec source, destination;
    // 32785 bytes: two full blocks of 16384 and a rest of 17, so both the repeated and the short
    // block are covered.
    source.fData = Pattern(2 * 0x4000 + 17);
    destination.fData = Pattern(5); // replaced
    EXPECT_FALSE(source.IsOpen());
    CopyFileContents(source, destination);
    EXPECT_EQ(source.fData, destination.fData);
    EXPECT_EQ((std::vector<int32_t>{0x4000, 0x4000, 17}), destination.fWriteSizes);
    // 1 is the mode for reading and 2 for writing. The whole log is compared, so an extra, missing
    // or reordered call on either file fails the test.
    EXPECT_EQ((std::vector<std::string>{"SetAccessMode 1", "Open 16384", "Close"}), source.fCalls);
    EXPECT_EQ((std::vector<std::string>{"Create", "SetAccessMode 2", "Open 16384", "Close"}),
              destination.fCalls);
    EXPECT_FALSE(source.IsOpen());
    EXPECT_FALSE(destination.IsOpen());
}

// Not even a write of zero bytes may happen; the list of write sizes would show it.
TEST(KFileSpec, CopyFileContentsOfAnEmptyFileWritesNothing) {
    TMemoryFileSpec source, destination;
    CopyFileContents(source, destination);
    EXPECT_TRUE(destination.fData.empty());
    EXPECT_TRUE(destination.fWriteSizes.empty());
}

TEST(KFileSpec, AFailedCopyClosesWhatIsOpenAndPassesTheFailureOn) {
    {
        TMemoryFileSpec source, destination;
        // Three blocks, so the failure at the second comes in mid-copy with data still left to
        // read.
        source.fData = Pattern(3 * 0x4000);
        destination.fWriteLimit = 0x4000; // the second block fails
        EXPECT_FAILURE(CopyFileContents(source, destination), -34);
        EXPECT_FALSE(source.IsOpen());
        EXPECT_FALSE(destination.IsOpen());
        EXPECT_EQ("Close", source.fCalls.back());
        EXPECT_EQ("Close", destination.fCalls.back());
    }
    {
        TMemoryFileSpec source, destination;
        destination.fFailCreate = true;
        EXPECT_FAILURE(CopyFileContents(source, destination), -36);
        // The source log is complete although Create failed, so the source is opened before the
        // destination is created and must be closed again on this path.
        EXPECT_EQ((std::vector<std::string>{"SetAccessMode 1", "Open 16384", "Close"}), source.fCalls);
        EXPECT_EQ(std::vector<std::string>{"Create"}, destination.fCalls) << "never opened, so not closed";
    }
}

// Some of these operations, such as GetFreeSpace and PrependToName, do have inherited behaviour,
// as the tests above show. On a plain KFileSpec they still raise, because an operation they depend
// on is not supplied.
TEST(KFileSpec, AbstractOperationsRaiseMinusThree) {
    KFileSpec spec, other;
    TString255 text;
    OSType type = 0;
    int32_t value = 0;
    // The lambdas hold references to the locals above, which therefore have to be declared before
    // the table and outlive it.
    const std::pair<const char*, std::function<void()>> kCalls[] = {
        {"SetPath", [&] { spec.SetPath("/a", false); }},
        {"CopyFrom", [&] { spec.CopyFrom(other); }},
        {"PrependToName", [&] { spec.PrependToName(text); }},
        {"GetMaxNameLength", [&] { spec.GetMaxNameLength(); }},
        {"Close", [&] { spec.Close(); }},
        {"Create", [&] { spec.Create(); }},
        {"Delete", [&] { spec.Delete(); }},
        {"Open", [&] { spec.Open(0x4000); }},
        {"Exists", [&] { spec.Exists(); }},
        {"GetCreationTime", [&] { spec.GetCreationTime(); }},
        {"GetSizeOrFail", [&] { spec.GetSizeOrFail(); }},
        {"GetOpenSize", [&] { spec.GetOpenSize(value); }},
        {"GetModificationTime", [&] { spec.GetModificationTime(); }},
        {"MakeTempName", [&] { spec.MakeTempName(text); }},
        {"GetPathString", [&] { spec.GetPathString(text); }},
        {"GetName", [&] { spec.GetName(text); }},
        {"GetFolder", [&] { spec.GetFolder(text); }},
        {"GetBaseName", [&] { spec.GetBaseName(text); }},
        {"SetBaseName", [&] { spec.SetBaseName(text); }},
        {"GetFullPath", [&] { spec.GetFullPath(text); }},
        {"SetExtension", [&] { spec.SetExtension("DTA"); }},
        {"GetSize", [&] { spec.GetSize(); }},
        {"ReservedSlot", [&] { spec.ReservedSlot(); }},
        {"GetBytesPerSector", [&] { spec.GetBytesPerSector(); }},
        {"GetFreeSectors", [&] { spec.GetFreeSectors(); }},
        {"GetFreeSpace", [&] { spec.GetFreeSpace(value); }},
        {"IsSameFile", [&] { spec.IsSameFile(other); }},
        {"MoveTo", [&] { spec.MoveTo(other); }},
        {"GetDocumentType", [&] { spec.GetDocumentType(type); }},
        {"SetDocumentType", [&] { spec.SetDocumentType('TEXT'); }},
        {"ForwardFileType", [&] { spec.ForwardFileType('TXT\0'); }},
        {"GetFileType", [&] { spec.GetFileType(type); }},
        {"SetFileType", [&] { spec.SetFileType(type); }},
        {"GetCreator", [&] { spec.GetCreator(); }},
        {"SetCreator", [&] { spec.SetCreator('VTRE'); }},
        {"SetAccessMode", [&] { spec.SetAccessMode(1); }},
        {"GetStream", [&] { spec.GetStream(); }},
        {"GetStream2", [&] { spec.GetStream2(); }},
        {"GetAccessMode", [&] { spec.GetAccessMode(); }},
        {"IsFolder", [&] { spec.IsFolder(); }},
        {"NewResourceFileSpec", [&] { spec.NewResourceFileSpec(); }},
        {"IsOpen", [&] { spec.IsOpen(); }},
    };
    for (const auto& [name, call] : kCalls) {
        auto raised = CatchRaisedFailure(call);
        // Must be an ASSERT: it leaves the test before the empty optional is read below.
        ASSERT_TRUE(raised.has_value()) << name;
        EXPECT_EQ(-3, raised->Number()) << name;
        EXPECT_EQ(0, raised->Message()) << name;
    }
    // Unlike the calls in the table, this one answers on a plain spec.
    EXPECT_TRUE(spec.ReservedQuery());
    OSType key = 1;
    EXPECT_NO_FAILURE(spec.GetFileTypeKey(key)); // no table: nothing to ask the file
    EXPECT_EQ(0u, key);
}

}  // namespace KFileSpecTestFile
