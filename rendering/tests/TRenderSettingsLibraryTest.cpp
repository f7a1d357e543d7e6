// The presets store: file names made from preset names, the folder scan (sub-folders, other
// platforms, a repeated scan after a failed one), loading with its failures, deleting, saving
// over a preset that fails half-way, and the presets menu after a deletion.
#include "rendering/TRenderSettingsLibrary.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/SavedUIDefaults.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace TRenderSettingsLibraryTestFile {

namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string, the same result as an empty file.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are written out before the caller goes on. The parent folder must already exist.
void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// A record whose writing raises -34 after its first tokens: a disk that fills up half-way.
class TFailingSettings final : public TRenderSettings {
public:
    void WriteTokens(TStream& stream) override {
        // Seven is the length of the text without its terminator. These bytes go out before the
        // failure is raised, so the writer is interrupted with output already begun.
        stream.Write("pltf 1 ", 7);
        Failure(-34, 0);
    }
};

/// A program folder of its own (presets in "Presets/"), the program's resources, ini-file
/// preferences on this platform ('WINr'), and a file-type table that knows the presets' type.
class TRenderSettingsLibraryTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so fSavedDefaults exists before flag2 and
    // platformCode are changed, and the platform and resources exist before the application is
    // created.
    TRenderSettingsLibraryTest() {
        fApplication = new KApplication;
        GetUIDefaults().flag2 = 1;
        GetUIDefaults().platformCode = kRenderSettingsPlatform;
        auto* type = new KFileType;
        type->SetKey(kPresetFileType);
        type->AddType(FileTypeFromExtensionCode('RST '));
        InitPointerList().Append(type);
    }
    // This body runs before the members are destroyed, so the library, the file types and the
    // application go while fPlatform and fResources still exist. Freeing the library instance also
    // makes the next test scan its own folder instead of finding this one's entries.
    ~TRenderSettingsLibraryTest() override {
        TRenderSettingsLibrary::FreeInstance();
        FreeFileTypeList();
        delete fApplication;
        std::error_code ignored;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the test program.
        fs::remove_all(fRoot, ignored);
    }

    fs::path Folder() const { return fRoot / "Presets"; }

    /// Writes a preset named `name` (comment `comment`) as `file` below the presets folder.
    fs::path WritePresetFile(const std::string& file, const char* name, const char* comment = "") {
        const fs::path path = Folder() / file;
        // Creating the parent path rather than Folder() is what lets a name such as
        // "Bbb/Nested000.rst" put a preset in a sub-folder.
        fs::create_directories(path.parent_path());
        TRenderSettings settings;
        settings.SetName(TString255(name));
        settings.SetComment(TString255(comment));
        TRenderSettingsLibrary::WritePreset(settings, TString255(path.c_str()));
        return path;
    }

    std::vector<std::string> Names(TRenderSettingsLibrary& library) {
        std::vector<std::string> names;
        // Presets are numbered from 1 to GetCount() inclusive, so position 0 of the returned
        // vector is preset 1.
        for (int32_t i = 1; i <= library.GetCount(); ++i) {
            TString255 name;
            library.GetName(i, name);
            names.emplace_back(name.GetText());
        }
        return names;
    }

    /// The messages shown (alert 187), each its text.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const std::string& call : fPlatform.CallsStartingWith("DialogRun 187")) texts.push_back(call);
        return texts;
    }
    // Takes the expected wording from the same string list resource as the program, so the tests
    // hold no copy of the text. It needs fResources to be in place.
    static std::string Item(int16_t index) {
        TString255 text;
        GetIndexedString(text, kRenderSettingsTextsList, index);
        return text.GetText();
    }

    static fs::path MakeRoot() {
        static int serial = 0;
        // The process id separates test programs running at the same time, and the serial
        // separates fixtures within one program: process 4711 gets "presets-4711-1", then
        // "presets-4711-2".
        fs::path root = fs::temp_directory_path() /
                        ("presets-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root);
        return root;
    }

    // The order of declaration matters here: fProgramPath is made from fRoot, and fPlatform is
    // given a pointer to fProgramPath's characters. Destruction runs in reverse, so the string
    // outlives the platform.
    fs::path fRoot = MakeRoot();
    std::string fProgramPath = (fRoot / "tessera").string();
    THeadlessPlatform fPlatform{fProgramPath.c_str()};
    component_test::TProgramResources fResources{TESSERA_DTA_PATH};
    TSavedUIDefaults fSavedDefaults;
    // A plain pointer, so that the destructor body decides when the application is deleted, ahead
    // of the members it was built on.
    KApplication* fApplication = nullptr;
};

} // namespace

TEST_F(TRenderSettingsLibraryTest, FileNamesTakeFiveCleanCharactersAndTheFirstFreeNumber) {
    struct Case {
        const char* name;
        const char* file; ///< empty: no name can be made
    };
    // The cases share one folder and depend on their order. "My Best 4:3 Render" loses its spaces
    // and is cut to "MyBes", taking 000; "My Best 16:9" gives the same stem and so gets 001. The
    // accented name's file is split into two literals because "\xE9" would otherwise take the
    // digits after it into the escape.
    const Case cases[] = {
        {"My Best 4:3 Render", "MyBes000.rst"},
        {"My Best 16:9", "MyBes001.rst"},
        {"Sky-Test", "SkyTe000.rst"},
        {"SkyTest", "SkyTe001.rst"},
        {"Hi!", "Hi000.rst"},
        {"\xC9t\xE9 1", "\xC9t\xE9"
                        "1000.rst"},
        {" -:;!? ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TString255 path;
        const bool made = MakePresetFileName(TString255(c.name), path);
        ASSERT_EQ(c.file[0] != 0, made);
        if (!made) continue;
        EXPECT_EQ((Folder() / c.file).string(), path.GetText());
        TRenderSettings settings;
        // Making a name doesn't take it; the number counts as used once the file exists. Without
        // this write, "SkyTest" would be given SkyTe000.rst again.
        TRenderSettingsLibrary::WritePreset(settings, path);
    }
    // A name with no usable characters is refused silently, unlike a folder that can't be made,
    // which shows a message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TRenderSettingsLibraryTest, AThousandFilesOfOneStemLeaveNoName) {
    fs::create_directories(Folder());
    // Fills every three-digit number for the stem "Busy0". Empty files are enough, since a number
    // is taken by the file's existence and not by its contents.
    for (int n = 0; n <= 999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Busy0%03d.rst", n);
        WriteWhole(Folder() / name, "");
    }
    TString255 path;
    // "Busy0 again" is cut to the full stem "Busy0", while "Busy1" below differs in its fifth
    // character and still has its numbers free.
    EXPECT_FALSE(MakePresetFileName(TString255("Busy0 again"), path));
    EXPECT_TRUE(MakePresetFileName(TString255("Busy1"), path));
}

TEST_F(TRenderSettingsLibraryTest, AFolderThatCannotBeMadeShowsMessageFive) {
    // An ordinary file occupies the folder's path, so creating the directory must fail.
    WriteWhole(Folder(), "a file where the folder belongs");
    TString255 path;
    EXPECT_FALSE(MakePresetFileName(TString255("Night"), path));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find(Item(kPresetFolderFailedItem))) << messages[0];
}

TEST_F(TRenderSettingsLibraryTest, TheScanListsThisPlatformsPresetsWithSubFoldersWhereMet) {
    WritePresetFile("Aaa000.rst", "First");
    WritePresetFile("Bbb/Nested000.rst", "In a folder");
    WritePresetFile("Ccc000.rst", "Third", "lit from the left");
    const fs::path foreign = WritePresetFile("Ddd000.rst", "Other platform");
    // The platform code is stored as decimal text. Swapping its first occurrence for another
    // platform's number leaves an otherwise valid preset, so the platform alone can explain its
    // absence from the list. The assertion matters because replace() throws when given npos.
    std::string bytes = ReadWhole(foreign);
    const std::string code = std::to_string(int32_t(kRenderSettingsPlatform));
    ASSERT_NE(std::string::npos, bytes.find(code));
    bytes.replace(bytes.find(code), code.size(), std::to_string(int32_t('MACr')));
    WriteWhole(foreign, bytes);
    WriteWhole(Folder() / "notes.txt", "not a preset");

    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ((std::vector<std::string>{"First", "In a folder", "Third"}), Names(*library));
    TString255 comment, path;
    // The preset in the sub-folder takes number 2, which makes "Third" number 3.
    library->GetComment(3, comment);
    EXPECT_STREQ("lit from the left", comment.GetText());
    EXPECT_TRUE(library->FindByName(TString255("Third"), path));
    EXPECT_EQ((Folder() / "Ccc000.rst").string(), path.GetText());
    EXPECT_FALSE(library->FindByName(TString255("third"), path)) << "names are compared with case";
    EXPECT_EQ(library, TRenderSettingsLibrary::GetInstance()) << "scanned once";
}

TEST_F(TRenderSettingsLibraryTest, AScanAfterAFailedOneListsEachPresetOnce) {
    WritePresetFile("Aaa000.rst", "First");
    // The bad file sorts between two good ones, so "First" can already be listed when the scan
    // fails. Entries kept from that attempt would show up as a duplicate in the second scan.
    WriteWhole(Folder() / "Bad000.rst", "PSet {\n}\n");
    WritePresetFile("Ccc000.rst", "Third");
    EXPECT_FAILURE(TRenderSettingsLibrary::GetInstance(), kNotAPresetFailure);
    EXPECT_EQ(nullptr, TRenderSettingsLibrary::FindInstance()) << "not marked as scanned";
    fs::remove(Folder() / "Bad000.rst");
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ((std::vector<std::string>{"First", "Third"}), Names(*library));
}

TEST_F(TRenderSettingsLibraryTest, NoLibraryWithoutTheFileTypeTable) {
    // The destructor calls this again, so freeing a list that is already gone has to be harmless.
    FreeFileTypeList();
    EXPECT_EQ(nullptr, TRenderSettingsLibrary::GetInstance());
    TRenderSettings settings;
    EXPECT_FALSE(TRenderSettingsLibrary::LoadPreset(1, settings));
}

TEST_F(TRenderSettingsLibraryTest, LoadingReadsThePresetAndFailsOnOtherFiles) {
    WritePresetFile("Aaa000.rst", "Wide", "for posters");
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    // Written after the scan, because a file like this would make the scan itself fail. The two
    // added entries become presets 2 and 3, and adding "Gone" shows that an entry doesn't need an
    // existing file.
    WriteWhole(Folder() / "Old000.rst", "PSet {\n}\n");
    library->AddEntry(TString255("Old"), TString255((Folder() / "Old000.rst").c_str()));
    library->AddEntry(TString255("Gone"), TString255((Folder() / "Gone000.rst").c_str()));

    TRenderSettings settings;
    EXPECT_TRUE(TRenderSettingsLibrary::LoadPreset(1, settings));
    EXPECT_STREQ("Wide", settings.GetName().GetText());
    EXPECT_STREQ("for posters", settings.GetComment().GetText());
    // The two errors are reported differently: a file with the wrong contents raises a failure and
    // shows no message, while a missing file shows a message and returns false.
    EXPECT_FAILURE(TRenderSettingsLibrary::LoadPreset(2, settings), kNotAPresetFailure);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(TRenderSettingsLibrary::LoadPreset(3, settings));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find(Item(kPresetMissingItem))) << messages[0];
}

TEST_F(TRenderSettingsLibraryTest, AWriteThatFailsHalfWayLeavesTheOldPresetByteForByte) {
    const fs::path path = WritePresetFile("Keep000.rst", "Keep", "the good copy");
    const std::string before = ReadWhole(path);
    TFailingSettings failing;
    EXPECT_FAILURE(TRenderSettingsLibrary::WritePreset(failing, TString255(path.c_str())), -34);
    EXPECT_EQ(before, ReadWhole(path));
    // A default-constructed iterator marks the end, so the distance is the number of entries in
    // the folder. One means only the preset itself remains.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()))
        << "no file left beside";
}

TEST_F(TRenderSettingsLibraryTest, AfterDeletingTheSecondOfThreeTheMenuListsTheOthers) {
    WritePresetFile("Aaa000.rst", "Portrait");
    WritePresetFile("Bbb000.rst", "Square");
    WritePresetFile("Ccc000.rst", "Landscape");
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    ASSERT_NE(nullptr, library);
    InitMenus();
    BuildMenuBar(*GetMenuBar(), 128, 10000);
    library->SetMenuBase(45);
    library->BuildMenu();
    int16_t menu = 0, anchor = 0;
    ASSERT_TRUE(CommandToMenuItem(kDeletePresetCommand, menu, anchor));
    ASSERT_EQ(45, menu);
    // Below the delete command come a separator and three presets, hence four more items.
    EXPECT_EQ(anchor + 4, CountMenuItems(45));

    library->DeletePreset(2);
    // A rebuild must replace the earlier run of presets; appending would give more than anchor + 3
    // items.
    library->BuildMenu();
    EXPECT_FALSE(fs::exists(Folder() / "Bbb000.rst"));
    ASSERT_EQ(anchor + 3, CountMenuItems(45)) << "5114, the separator, two presets";
    std::vector<std::string> items;
    // The separator is at anchor + 1, so the two remaining presets are at anchor + 2 and anchor +
    // 3.
    for (int16_t item = anchor + 2; item <= anchor + 3; ++item) {
        TString255 text;
        EXPECT_TRUE(GetCommandText(MenuItemToCommand(45, item), text));
        items.emplace_back(text.GetText());
    }
    EXPECT_EQ((std::vector<std::string>{"Portrait", "Landscape"}), items);
    // Item 2 of the run stands for the former preset 3.
    TRenderSettings settings;
    ASSERT_TRUE(TRenderSettingsLibrary::LoadPreset(2, settings));
    EXPECT_STREQ("Landscape", settings.GetName().GetText());
    // Its items are enabled; nothing happens without a menu.
    BeginMenuSetup();
    library->EnablePresetItems();
    EndMenuSetup();
    EXPECT_TRUE(IsCommandEnabled(MenuItemToCommand(45, int16_t(anchor + 3))));
    // With the base at -1, BuildMenu leaves menu 45 alone: it still has anchor + 3 items although
    // another preset has just been deleted.
    library->SetMenuBase(-1);
    library->DeletePreset(1);
    library->BuildMenu();
    EXPECT_EQ(anchor + 3, CountMenuItems(45));
}

} // namespace TRenderSettingsLibraryTestFile
