// The Win32 file spec: the path rules, names and file types, the file operations on a
// scratch folder, the copying of file data and the drive functions.
#include "platform/win32/KWinFileSpec.h"

#include "foundation/TFileStream.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace KWinFileSpecTestFile {

namespace {

// Exercises the file spec on a POSIX file system, where drive letters and backslashes are turned
// into plain slash paths. The path, name and type tests work on the stored string and need no
// file. The others make a TempFolder, prepare and inspect files with the standard library rather
// than with the class under test, and check failures by their number. Where the code asks for the
// system's temporary folder, TempDirScope points TMPDIR at the scratch folder first.
std::string PathOf(KFileSpec& spec) {
    TString255 path;
    spec.GetPathString(path);
    return path.GetText();
}

std::string NameOf(KFileSpec& spec) {
    TString255 name;
    spec.GetName(name);
    return name.GetText();
}

// Reads in binary mode, so the bytes come back as they are stored. A missing file gives an empty
// string, just as an empty file does, so the tests compare with contents that are not empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers an empty string when the folder cannot be read, for instance when its path is longer
// than the buffer. The caller has to check for that.
std::string CurrentFolder() {
    char folder[PATH_MAX] = {};
    return getcwd(folder, sizeof folder) ? folder : "";
}

// Sets TMPDIR for the test's lifetime.
class TempDirScope {
public:
    explicit TempDirScope(const std::string& folder) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        if (const char* old = std::getenv("TMPDIR")) fOld = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left as an empty one.
    ~TempDirScope() {
        if (fOld)
            setenv("TMPDIR", fOld->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // Empty when TMPDIR was not set, which is different from a TMPDIR set to an empty string.
    std::optional<std::string> fOld;
};

// A file of the scratch folder with the given contents.
std::string WriteFile(const TempFolder& folder, const char* name, const std::string& contents) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when its path is returned. An existing file is overwritten.
    std::ofstream(folder.File(name), std::ios::binary) << contents;
    return folder.File(name);
}

} // namespace

// Path rules ---------------------------------------------------------------------------------------

TEST(KWinFileSpec, StoresPathsWithSingleSlashesFromTheOneRoot) {
    // The folder flag decides the ending: a folder's path gets one final slash, while a file's
    // path is stored with the ending it came with.
    struct Case {
        const char* path;
        bool isFolder;
        const char* stored;
    };
    const Case kCases[] = {
        {"C:\\data\\scene.vtl", false, "/data/scene.vtl"},          // a drive letter of another machine
        {"c:/data/scene.vtl", false, "/data/scene.vtl"},            // a lower-case one with slashes
        {"C:tex\\wood.tga", false, "/tex/wood.tga"},                // taken from the root
        {"C:", true, "/"},                                          // the drive itself: the root
        {"/data\\\\old//scene.vtl", false, "/data/old/scene.vtl"},  // backslashes and doubled separators
        {"\\\\server\\share\\x.tga", false, "/server/share/x.tga"}, // two separators: a local path
        {"//home//x", false, "/home/x"},
        {"/data/textures", true, "/data/textures/"},   // a folder ends in '/'
        {"/data/textures/", true, "/data/textures/"},  // once
        {"/data/a.b/", false, "/data/a.b/"},           // a file path keeps what it has
        {"http://host/a\\b//c", false, "http://host/a\\b//c"}, // locations stay as they are
        {"ftp://host/x", false, "ftp://host/x"},
        {"", false, ""},
    };
    for (const Case& c : kCases) {
        KWinFileSpec spec;
        spec.SetPath(c.path, c.isFolder);
        EXPECT_EQ(c.stored, PathOf(spec)) << c.path;
        // The flag comes from the argument, not from the path: "/data/a.b/" ends in a slash and is
        // still a file.
        EXPECT_EQ(c.isFolder, spec.IsFolder()) << c.path;
    }
}

TEST(KWinFileSpec, MakesARelativePathAbsoluteAgainstTheCurrentFolder) {
    const std::string current = CurrentFolder();
    // With an empty folder the expected paths below would start at the root, so the test stops
    // here instead.
    ASSERT_FALSE(current.empty());
    KWinFileSpec spec;
    // The string holds two backslashes and a slash. The relative path goes through the same
    // separator rules as an absolute one before or after it is joined to the current folder.
    spec.SetPath("scenes\\\\old/a.vtl", false);
    EXPECT_EQ(current + "/scenes/old/a.vtl", PathOf(spec));
    spec.SetPath("textures", true);
    EXPECT_EQ(current + "/textures/", PathOf(spec));
}

TEST(KWinFileSpec, APathLongerThan255BytesFailsAndKeepsTheOldPath) {
    KWinFileSpec spec;
    spec.SetPath("/data/scene.vtl", false);
    // The slash and 255 letters make 256 bytes, one too many. With 254 letters the path has
    // exactly 255 bytes and is accepted.
    const std::string longPath = "/" + std::string(255, 'a');
    EXPECT_FAILURE(spec.SetPath(longPath.c_str(), false), -30013);
    // The length is refused without touching the stored path, so a caller that catches the failure
    // still has a usable spec.
    EXPECT_EQ("/data/scene.vtl", PathOf(spec));
    const std::string fits = "/" + std::string(254, 'a');
    EXPECT_NO_FAILURE(spec.SetPath(fits.c_str(), false));
    EXPECT_EQ(fits, PathOf(spec));
}

// Names --------------------------------------------------------------------------------------------

TEST(KWinFileSpec, NamesTheLastComponentItsFolderAndBaseName) {
    // The base name loses just the last extension, so "my.scene.vtl" gives "my.scene", and a dot
    // in a folder further up does not count. For a folder spec, the folder is the path itself, not
    // its parent. The resource file is the folder, the base name and ".DTA"; a null there marks
    // the folder rows, which skip that check.
    struct Case {
        const char* path;
        bool isFolder;
        const char* name;
        const char* folder;
        const char* baseName;
        const char* resource;
    };
    const Case kCases[] = {
        {"/bin/tessera", false, "tessera", "/bin/", "tessera", "/bin/tessera.DTA"},
        {"/docs/my.scene.vtl", false, "my.scene.vtl", "/docs/", "my.scene", "/docs/my.scene.DTA"},
        {"/a.b/scene", false, "scene", "/a.b/", "scene", "/a.b/scene.DTA"},
        {"/data/textures", true, "textures", "/data/textures/", "textures", nullptr},
        {"/data/old.set/", true, "old.set", "/data/old.set/", "old", nullptr},
        {"/x.tga", false, "x.tga", "/", "x", "/x.DTA"},
    };
    for (const Case& c : kCases) {
        KWinFileSpec spec;
        spec.SetPath(c.path, c.isFolder);
        TString255 text;
        EXPECT_EQ(c.name, NameOf(spec)) << c.path;
        spec.GetFolder(text);
        EXPECT_STREQ(c.folder, text.GetText()) << c.path;
        spec.GetBaseName(text);
        EXPECT_STREQ(c.baseName, text.GetText()) << c.path;
        if (!c.resource) continue;
        // The caller owns the new spec, hence the unique_ptr.
        std::unique_ptr<KFileSpec> resource(spec.NewResourceFileSpec());
        EXPECT_EQ(c.resource, PathOf(*resource)) << c.path;
    }
}

TEST(KWinFileSpec, SetBaseNameKeepsTheFolderAndTheExtension) {
    KWinFileSpec spec;
    // The base name here is "scene.old", all that stands before the last dot. It is replaced as a
    // whole and ".vtl" stays. The dot in "/a.b/" must not be taken for the start of an extension
    // when the file has none, which the second half checks.
    spec.SetPath("/a.b/scene.old.vtl", false);
    spec.SetBaseName(TString255("render"));
    EXPECT_EQ("/a.b/render.vtl", PathOf(spec));
    spec.SetPath("/a.b/scene", false);
    spec.SetBaseName(TString255("render"));
    EXPECT_EQ("/a.b/render", PathOf(spec));
}

TEST(KWinFileSpec, AppendToNameCutsTheOldNameToTheLongestName) {
    KWinFileSpec spec;
    // The name may have 250 characters. 248 and the 5 of "-copy" would make 253, so the old name
    // is cut to 245 and the suffix is kept whole. The false answer tells the caller that something
    // was cut.
    spec.SetPath(("/" + std::string(248, 'n')).c_str(), false);
    EXPECT_FALSE(spec.AppendToName(TString255("-copy")));
    EXPECT_EQ(std::string(245, 'n') + "-copy", NameOf(spec));
}

// File types ---------------------------------------------------------------------------------------

TEST(KWinFileSpec, FileTypeIsUpToThreeUpperCaseCharactersAfterTheLastDot) {
    struct Case {
        const char* path;
        OSType type;
    };
    // The characters fill the type from its highest byte down, and missing ones are zero: "Tg"
    // becomes 'T', 'G', 0, 0, which is 0x54470000. A name that ends in its dot has no type, like
    // one without a dot.
    const Case kCases[] = {
        {"/d/x.jpeg", 'JPE\0'}, {"/d/x.tga", 'TGA\0'}, {"/d/my.scene.tga", 'TGA\0'},
        {"/d/x.Tg", 0x54470000}, {"/d/noext", 0},       {"/a.b/noext", 0}, // a dot of the folder is no extension
        {"/d/x.", 0},
    };
    for (const Case& c : kCases) {
        KWinFileSpec spec;
        spec.SetPath(c.path, false);
        // The start value 1 is no expected answer, so a type of 0 has to be written by the call.
        OSType type = 1;
        spec.GetFileType(type);
        EXPECT_EQ(c.type, type) << c.path;
        // At most three characters are used, so the lowest byte stays zero.
        EXPECT_EQ(0u, type & 0xFF) << c.path;
    }
}

TEST(KWinFileSpec, SetFileTypeReplacesTheExtensionByTheFirstThreeCharacters) {
    struct Case {
        const char* path;
        OSType type;
        const char* stored;
    };
    // The fourth character is dropped whatever it is: 'PICT' gives ".PIC" and 'BMP ' gives ".BMP".
    // A name without an extension gets a dot as well, and in "my.scene.vtl" just the last part is
    // replaced.
    const Case kCases[] = {
        {"/d/x.tmp", 'PICT', "/d/x.PIC"},
        {"/d/x", 'TGA\0', "/d/x.TGA"},
        {"/a.b/my.scene.vtl", 'BMP ', "/a.b/my.scene.BMP"},
    };
    for (const Case& c : kCases) {
        KWinFileSpec spec;
        spec.SetPath(c.path, false);
        spec.SetFileType(c.type);
        EXPECT_EQ(c.stored, PathOf(spec)) << c.path;
        // SetFileType has changed the path, so it is set again to give ForwardFileType the same
        // start. Both have to store the same result.
        spec.SetPath(c.path, false);
        spec.ForwardFileType(c.type);
        EXPECT_EQ(c.stored, PathOf(spec)) << c.path;
    }
}

// Files --------------------------------------------------------------------------------------------

TEST(KWinFileSpec, CreatesWritesReadsMeasuresAndDeletesAFile) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec spec;
    spec.SetPath(folder.File("scene.vtl").c_str(), false);
    EXPECT_FALSE(spec.Exists());
    // GetSizeOrFail fails with -36 on a missing file, while GetModificationTime answers 0.
    EXPECT_FAILURE(spec.GetSizeOrFail(), -36);
    EXPECT_EQ(0u, spec.GetModificationTime());

    // The order is create, choose the access mode, then open. Mode 2 is used for writing here and
    // mode 1 for reading further down.
    spec.Create();
    EXPECT_TRUE(spec.Exists());
    spec.SetAccessMode(2);
    spec.Open(0x4000);
    ASSERT_NE(nullptr, spec.GetStream());
    // Both getters give the one open stream.
    EXPECT_EQ(spec.GetStream(), spec.GetStream2());
    spec.GetStream()->Write("hello", 5);
    int32_t position = -1;
    spec.GetOpenSize(position);
    EXPECT_EQ(5, position);
    // After Close the spec has no stream, but it keeps its path, so the same object can be
    // measured and opened again below.
    spec.Close();
    EXPECT_EQ(nullptr, spec.GetStream());

    EXPECT_EQ(5, spec.GetSizeOrFail());
    EXPECT_EQ(5, spec.GetSize());
    EXPECT_GT(spec.GetModificationTime(), 0u);
    EXPECT_GT(spec.GetCreationTime(), 0u);
    spec.SetAccessMode(1);
    spec.Open(0);
    char text[8] = {};
    // Eight bytes are asked for and five are there, so the count read is 5. The zeroed buffer
    // supplies the end of the string for the comparison.
    EXPECT_EQ(5, spec.GetStream()->Read(text, 8));
    EXPECT_STREQ("hello", text);

    spec.Delete(); // closes the open stream first
    EXPECT_EQ(nullptr, spec.GetStream());
    EXPECT_FALSE(spec.Exists());
    EXPECT_NO_FAILURE(spec.Delete()); // a missing file is no failure
    // For a missing file GetSize answers 0, where GetSizeOrFail would fail.
    EXPECT_EQ(0, spec.GetSize());
}

TEST(KWinFileSpec, CreateKeepsTheDataOfAnExistingFile) {
    TempFolder folder("tessera-filespec");
    const std::string path = WriteFile(folder, "kept.txt", "data");
    KWinFileSpec spec;
    spec.SetPath(path.c_str(), false);
    // Create must not truncate: calling it for a file that is already there leaves the contents
    // alone.
    spec.Create();
    EXPECT_EQ("data", ReadAll(path));
}

// The stored path of a folder ends in a slash, and the existence check has to cope with that.
TEST(KWinFileSpec, CreatesAFolderAndFindsItWithoutItsFinalSlash) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec spec;
    spec.SetPath(folder.File("made").c_str(), true);
    EXPECT_FALSE(spec.Exists());
    spec.Create();
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("made")));
    EXPECT_TRUE(spec.Exists());
    // The root is the edge case: taking off its final slash would leave an empty path.
    spec.SetPath("/", true);
    EXPECT_TRUE(spec.Exists());
}

TEST(KWinFileSpec, FilesThatCannotBeMadeOrOpenedFailWith36) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec missing;
    // Neither "no" nor "such" exists, and Create does not make folders on the way to a file.
    missing.SetPath(folder.File("no/such/file.txt").c_str(), false);
    EXPECT_FAILURE(missing.Create(), -36);
    EXPECT_FAILURE(missing.Open(0), -36);
    EXPECT_EQ(nullptr, missing.GetStream());
    KWinFileSpec empty;
    EXPECT_FALSE(empty.Exists());
    // A spec without a path is told apart from a missing file: Exists simply answers false, but
    // GetSize fails with -36 instead of answering 0.
    EXPECT_FAILURE(empty.GetSize(), -36);
}

TEST(KWinFileSpec, MoveToRenamesTakesTheNewPathAndReplacesTheFileThere) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec spec, target, taken;
    spec.SetPath(WriteFile(folder, "old.txt", "moved").c_str(), false);
    target.SetPath(folder.File("new.txt").c_str(), false);
    // The move renames the file on disk and also gives the spec the target's path, so the same
    // object goes on standing for the same data. The target spec needs no file of its own.
    spec.MoveTo(target);
    EXPECT_EQ(folder.File("new.txt"), PathOf(spec));
    EXPECT_TRUE(spec.IsSameFile(target));
    EXPECT_EQ("moved", ReadAll(folder.File("new.txt")));

    // A completed temporary file takes the place of the one it replaces (preferences, a safe save).
    taken.SetPath(WriteFile(folder, "taken.txt", "old content").c_str(), false);
    spec.MoveTo(taken);
    EXPECT_EQ(folder.File("taken.txt"), PathOf(spec));
    EXPECT_EQ("moved", ReadAll(folder.File("taken.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("new.txt")));

    // A move that cannot be made leaves both sides as they were.
    KWinFileSpec folderTarget;
    std::filesystem::create_directory(folder.File("sub"));
    // The target is set as a file path, but a folder stands there, so the move cannot replace it
    // and fails with -36.
    folderTarget.SetPath(folder.File("sub").c_str(), false);
    EXPECT_FAILURE(spec.MoveTo(folderTarget), -36);
    // The path of the spec changes only when the move succeeds. Otherwise the spec would name a
    // place where its data is not.
    EXPECT_EQ(folder.File("taken.txt"), PathOf(spec));
    EXPECT_EQ("moved", ReadAll(folder.File("taken.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("sub")));
}

// The comparison is between stored strings and needs no files. "C:\Data\x.vtl" is stored as
// "/Data/x.vtl" and so equals b, while c differs in the case of one letter.
TEST(KWinFileSpec, IsSameFileComparesTheStoredPathsWithCase) {
    KWinFileSpec a, b, c;
    a.SetPath("C:\\Data\\x.vtl", false);
    b.SetPath("/Data/x.vtl", false);
    c.SetPath("/data/x.vtl", false);
    EXPECT_TRUE(a.IsSameFile(b));
    EXPECT_FALSE(a.IsSameFile(c));
}

TEST(KWinFileSpec, CopyFromTakesPathCreatorAndFolderFlag) {
    KWinFileSpec source, copy;
    source.SetPath("/data/textures", true);
    source.SetCreator('VTL ');
    copy.CopyFrom(source);
    EXPECT_EQ("/data/textures/", PathOf(copy));
    EXPECT_TRUE(copy.IsFolder());
    EXPECT_EQ(OSType('VTL '), copy.GetCreator());
    EXPECT_EQ("textures", NameOf(copy));
}

TEST(KWinFileSpec, SetAccessModeRefusesAReadOnlyFileForWriting) {
    TempFolder folder("tessera-filespec");
    const std::string path = WriteFile(folder, "locked.txt", "x");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // A user whose rights override file permissions can write the file anyway, and then no refusal
    // can be expected.
    if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write any file";
    KWinFileSpec spec;
    spec.SetPath(path.c_str(), false);
    EXPECT_NO_FAILURE(spec.SetAccessMode(1));
    // Modes 2 and 4 both ask for writing and are refused with -45 as soon as they are set, before
    // any Open. The refused mode is not stored, so mode 1 from above is still in force.
    EXPECT_FAILURE(spec.SetAccessMode(2), -45);
    EXPECT_FAILURE(spec.SetAccessMode(4), -45);
    EXPECT_EQ(1, spec.GetAccessMode());
}

TEST(KWinFileSpec, MakeTempNameReservesANameWithThisFilesExtension) {
    // The clock stands still, so the system's numbering starts both names at one number.
    winapi::testing::VirtualClockScope clock{5000};
    TempFolder folder("tessera-filespec");
    // Declared after the folder, so it is destroyed before it and TMPDIR is restored while the
    // folder still exists.
    TempDirScope tempDir(folder.Path());
    KWinFileSpec spec;
    spec.SetPath("/data/render.tga", false);
    TString255 first, second;
    spec.MakeTempName(first);
    // The first name is reserved by a file on disk. The second call starts from the same number,
    // finds it taken and has to go on to another.
    spec.MakeTempName(second);
    const std::string name(first.GetText());
    EXPECT_EQ(folder.Path() + "/", name.substr(0, folder.Path().size() + 1));
    EXPECT_TRUE(name.ends_with(".tga")) << name;
    EXPECT_STRNE(first.GetText(), second.GetText());
    // Only the two reserved names are left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(".tga", entry.path().extension()) << entry.path();
        ++files;
    }
    EXPECT_EQ(2, files);
}

TEST(KWinFileSpec, FreeSpaceIsAskedOfTheFilesFolder) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec spec;
    // The file itself does not exist. Its folder is enough for the question, and when that folder
    // is missing too, as below, the call fails with -5.
    spec.SetPath(folder.File("x.tga").c_str(), false);
    EXPECT_EQ(512, spec.GetBytesPerSector());
    int32_t bytes = -1;
    spec.GetFreeSpace(bytes);
    EXPECT_GE(bytes, 0);
    // The byte count is capped at the largest 32-bit value. With 10 GiB free there are 20971520
    // sectors, whose 10737418240 bytes are answered as 2147483647. The multiplication is done in
    // 64 bits so that it does not overflow before the cap.
    EXPECT_EQ(std::min<int64_t>(int64_t{spec.GetFreeSectors()} * 512, INT32_MAX), bytes);
    spec.SetPath(folder.File("gone/x.tga").c_str(), false);
    EXPECT_FAILURE(spec.GetFreeSectors(), -5);
}

// Copying ------------------------------------------------------------------------------------------

TEST(CopyFileData, ReplacesTheDestinationWithACompleteCopy) {
    TempFolder folder("tessera-filespec");
    std::string data(70000, '\0');
    // Multiplying by 7 runs through all 256 byte values, zeros and line ends included, so a copy
    // that stops at a zero or translates line ends would show.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    KWinFileSpec source, destination;
    source.SetPath(WriteFile(folder, "movie.avi", data).c_str(), false);
    destination.SetPath(WriteFile(folder, "copy.avi", "old").c_str(), false);
    CopyFileData(source, destination);
    EXPECT_EQ(data, ReadAll(folder.File("copy.avi")));
    // Just the source and the destination are in the folder, so the copy left no temporary file
    // behind.
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder.Path()), {}));
}

TEST(CopyFileData, AFailedCopyLeavesTheDestinationAsItWas) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec source, destination;
    source.SetPath(folder.File("missing.avi").c_str(), false);
    destination.SetPath(WriteFile(folder, "copy.avi", "old").c_str(), false);
    // The missing source has to be noticed before the destination is harmed. The old contents and
    // the single folder entry show that nothing was replaced or left over.
    EXPECT_FAILURE(CopyFileData(source, destination), -36);
    EXPECT_EQ("old", ReadAll(folder.File("copy.avi")));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path()), {}));
}

TEST(CopyFileData, CopyingAFileOntoItselfKeepsItsData) {
    TempFolder folder("tessera-filespec");
    KWinFileSpec source, destination;
    source.SetPath(WriteFile(folder, "same.avi", "frames").c_str(), false);
    destination.SetPath(folder.File("same.avi").c_str(), false);
    // Both specs name one file. Emptying the destination before reading the source would lose the
    // data.
    CopyFileData(source, destination);
    EXPECT_EQ("frames", ReadAll(folder.File("same.avi")));
}

// Drives -------------------------------------------------------------------------------------------

TEST(MakeScratchFolderPath, MakesVTLTEMPInTheTemporaryFolder) {
    TempFolder folder("tessera-scratch");
    TempDirScope tempDir(folder.Path());
    TString255 scratch;
    // The drive given has no influence on the result, which comes from TMPDIR.
    MakeScratchFolderPath("c:\\", scratch);
    EXPECT_EQ(folder.Path() + "/VTLTEMP/", scratch.GetText());
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("VTLTEMP")));
    // The input here is the text of the output string itself, so the function must not need its
    // input after it starts writing the answer.
    MakeScratchFolderPath(scratch.GetText(), scratch); // again: the folder is there
    EXPECT_EQ(folder.Path() + "/VTLTEMP/", scratch.GetText());
}

TEST(MakeScratchFolderPath, AnswersTheTemporaryFolderWhenVTLTEMPCannotBeMade) {
    TempFolder folder("tessera-scratch");
    WriteFile(folder, "VTLTEMP", "a file in the way");
    // The final slash is there already, and the answer must not get a second one.
    TempDirScope tempDir(folder.Path() + "/");
    TString255 scratch;
    MakeScratchFolderPath("", scratch);
    EXPECT_EQ(folder.Path() + "/", scratch.GetText());
}

// Two leading separators of either kind make a network path; a single one or a drive letter does
// not. Mapping answers false and leaves the output string as it was.
TEST(NetworkPaths, AreRecognisedButNeverMapped) {
    EXPECT_TRUE(IsNetworkPath("\\\\server\\share\\x.tga"));
    EXPECT_TRUE(IsNetworkPath("//server/share"));
    EXPECT_FALSE(IsNetworkPath("\\data\\x.tga"));
    EXPECT_FALSE(IsNetworkPath("c:\\x"));
    EXPECT_FALSE(IsNetworkPath(""));
    TString255 mapped("unchanged");
    EXPECT_FALSE(MapNetworkPath("\\\\server\\share\\tex\\wood.tga", mapped));
    EXPECT_STREQ("unchanged", mapped.GetText());
}

TEST(Drives, ThereIsOneFixedRootAndNoDriveLetters) {
    TString255 text;
    GetDriveRoot("/data/x.tga", text);
    EXPECT_STREQ("/", text.GetText());
    EXPECT_FALSE(IsOnCDROM("/data/x.tga"));
    // The numbers 0 and 27 lie just outside the 26 letters and answer 1. Number 3 answers 0 and
    // gives the name of the third letter, "c:".
    EXPECT_EQ(1, FindFixedDriveName(0, text));
    EXPECT_EQ(1, FindFixedDriveName(27, text));
    EXPECT_EQ(0, FindFixedDriveName(3, text));
    EXPECT_STREQ("c:", text.GetText());
}

TEST(RemoveDoubleSeparators, ReducesEveryRunToOneSlash) {
    // The string is changed in place. The run at the start is reduced like the others, and the
    // single slash at the end stays.
    TString255 path("//a///b//c/");
    RemoveDoubleSeparators(path);
    EXPECT_STREQ("/a/b/c/", path.GetText());
}

}  // namespace KWinFileSpecTestFile
