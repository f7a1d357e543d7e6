// Tests of the application's preferences file, recent files and file types (KApplicationPrefs.cpp).
#include "framework/KApplication.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KResourceAlertServices.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/DocumentTestSupport.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace KApplicationPrefsTestFile {

using namespace document_test;

namespace {

// What the application writes as its preferences.
std::string PrefsOf(KApplication& application) {
    return WrittenInto([&](TStream& stream) { application.WritePrefs(stream); });
}

// The string is taken by value because the stream reads straight from its buffer, which must stay
// in place until ReadPrefs returns. A failure raised by ReadPrefs passes through to the caller,
// which the out-of-order test relies on.
void ReadPrefsFrom(KApplication& application, std::string bytes) {
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    application.ReadPrefs(stream);
}

std::vector<std::string> RecentPaths(KApplication& application) {
    std::vector<std::string> paths;
    // Recent files are numbered from 1, so the loop runs up to and including the count. The paths
    // come out in the list's own order, newest first.
    for (int32_t i = 1; i <= application.CountRecentFiles(); ++i) {
        THeapString path;
        application.GetRecentFile(i)->file->GetPathString(path);
        paths.push_back(path.GetText());
    }
    return paths;
}

void ClearRecentFiles(KApplication& application) {
    // Entry 1 is taken on every pass because the remaining entries move up after a removal. The
    // loop ends only if RemoveRecentFile really shortens the list.
    while (application.CountRecentFiles() > 0)
        application.RemoveRecentFile(*application.GetRecentFile(1)->file);
}

class KApplicationPrefsTest : public ::testing::Test {
protected:
    // fWorld has to stay declared before fApplication: members are initialised in declaration
    // order, and the reference is bound to an object the world hands out. Googletest builds a new
    // fixture for each test, so no frame, list or setting carries over between tests.
    TDocumentWorld fWorld{true};
    KApplication& fApplication = fWorld.Application();
};

} // namespace

// The framework's lines --------------------------------------------------------------------------------

TEST_F(KApplicationPrefsTest, WritesTheFrameworksLinesExactlyAndReadsThemBack) {
    // The file swaps the numbers within each pair of the rectangle: {20, 10, 620, 810} is written
    // as 10 20 810 620.
    fApplication.SetFrameBounds({20, 10, 620, 810}, true);
    fApplication.SetFrameState(1);
    fApplication.AddRecentFile(SpecOf("/a/b.x"), 'TEXT');
    fApplication.SetToolTipsOn(true);
    const std::string bytes = PrefsOf(fApplication);
    // The type is written as the decimal value of its four characters: 'TEXT' is 0x54455854, which
    // is 1413830740. The strict comparison also fixes the spacing, the line order and the CR LF
    // line ends.
    EXPECT_EQ("AppFrame= 10 20 810 620\r\n"
              "1\r\n"
              "LastFiles=\r\n"
              "\"/a/b.x\" 1413830740\r\n"
              "EndFiles=\r\n"
              "ShowToolTips= 1\r\n",
              bytes);

    // Each of the four settings is moved away from its written value first, so the expectations
    // below can hold only if reading brings the values back.
    fApplication.SetFrameBounds({0, 0, 100, 100}, true);
    fApplication.SetFrameState(2);
    ClearRecentFiles(fApplication);
    fApplication.SetToolTipsOn(false);
    ReadPrefsFrom(fApplication, bytes);
    Rect16 frame;
    fApplication.GetFrameBounds(frame);
    EXPECT_EQ((Rect16{20, 10, 620, 810}), frame);
    EXPECT_EQ(1, fApplication.GetFrameState());
    EXPECT_EQ(std::vector<std::string>{"/a/b.x"}, RecentPaths(fApplication));
    EXPECT_EQ(OSType{'TEXT'}, fApplication.GetRecentFile(1)->type);
    EXPECT_TRUE(fApplication.AreToolTipsOn());
    // Writing once more must give the same bytes, which shows that nothing was lost or altered on
    // the way in.
    EXPECT_EQ(bytes, PrefsOf(fApplication));
}

TEST_F(KApplicationPrefsTest, PathsWithQuotesAndBackslashesSurviveAndEndFilesEndsTheList) {
    fApplication.AddRecentFile(SpecOf("/x/say \"hi\".txt"), 'TXT\0');
    const std::string bytes = PrefsOf(fApplication);
    // In the file each inner quote is preceded by a backslash, so the line reads "/x/say
    // \"hi\".txt" followed by the type. 'TXT\0' is 0x54585400, or 1415074816: the zero last byte
    // counts as part of the number.
    EXPECT_NE(std::string::npos, bytes.find("\"/x/say \\\"hi\\\".txt\" 1415074816\r\n")) << bytes;
    ClearRecentFiles(fApplication);
    ReadPrefsFrom(fApplication, bytes);
    EXPECT_EQ(std::vector<std::string>{"/x/say \"hi\".txt"}, RecentPaths(fApplication));

    // A quoted "EndFiles=" and an empty string end the list as well.
    for (const char* end : {"\"EndFiles=\"", "\"\""}) {
        // Emptying the list here keeps entries from the check above, or from the previous ending,
        // out of the comparison.
        ClearRecentFiles(fApplication);
        // The ending stands where the next path would be. Whichever form it takes, reading must go
        // on with the ShowToolTips line after it rather than take that line for a file.
        ReadPrefsFrom(fApplication, std::string("AppFrame= 1 2 3 4\r\n1\r\nLastFiles=\r\n\"/f\" 1\r\n") +
                                        end + "\r\nShowToolTips= 0\r\n");
        EXPECT_EQ(std::vector<std::string>{"/f"}, RecentPaths(fApplication));
        EXPECT_FALSE(fApplication.AreToolTipsOn());
    }
}

TEST_F(KApplicationPrefsTest, AFileOutOfOrderFailsAndKeepsWhatWasReadBefore) {
    // A word or value that does not fit its place gives -1, and text where a number is due gives
    // 17001. The frame is taken as soon as its four numbers are good, so a later fault leaves it
    // changed. A fault among the four, such as 70000, which is beyond 16 bits, leaves the old
    // frame whole.
    struct Case {
        const char* bytes;
        int16_t failure;
        bool frameRead;
    };
    const Case kCases[] = {
        {"Frame= 1 2 3 4\r\n1\r\n", -1, false},
        {"AppFrame= 1 2 3 4\r\n1\r\n", -1, true}, // no "LastFiles="
        {"AppFrame= 1 2 3 4\r\n5\r\nLastFiles=\r\nEndFiles=\r\nShowToolTips= 1\r\n", -1, true},
        {"AppFrame= 1 2 3 70000\r\n1\r\n", -1, false},
        {"AppFrame= 1 2 three 4\r\n", 17001, false},
        {"AppFrame= 1 2 3 4\r\n1\r\nLastFiles=\r\nEndFiles=\r\nTips= 1\r\n", -1, true},
        {"AppFrame= 1 2 3 4\r\n1\r\nLastFiles=\r\n\"/f\" type\r\n", 17001, true},
        {"", -1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes);
        // The frame is put back for each case, otherwise one set by an earlier case could pass for
        // one read by this case.
        fApplication.SetFrameBounds({50, 50, 60, 60}, true);
        EXPECT_FAILURE(ReadPrefsFrom(fApplication, c.bytes), c.failure);
        Rect16 frame;
        fApplication.GetFrameBounds(frame);
        // The file's 1 2 3 4 becomes {2, 1, 4, 3} through the swap within each pair.
        const Rect16 expected = c.frameRead ? Rect16{2, 1, 4, 3} : Rect16{50, 50, 60, 60};
        EXPECT_EQ(expected, frame);
    }
}

TEST_F(KApplicationPrefsTest, AMinimisedStateIsNotTaken) {
    fApplication.SetFrameState(2);
    // State 3 is a legal value in the file, unlike the 5 that fails in the test above: reading
    // runs through without a failure, but the state already set stays at 2.
    ReadPrefsFrom(fApplication, "AppFrame= 1 2 3 4\r\n3\r\nLastFiles=\r\nEndFiles=\r\nShowToolTips= 1\r\n");
    EXPECT_EQ(2, fApplication.GetFrameState());
}

// The preferences file ---------------------------------------------------------------------------------

TEST_F(KApplicationPrefsTest, AMissingFileIsWrittenAnewWithTheFrameAtItsDefaultPlace) {
    TSavedUIDefaults saved;
    GetUIDefaults().flag2 = 1;
    // These bounds are there to be replaced: finding the default frame afterwards shows that
    // LoadPrefsFile placed it, not that it was never touched.
    fApplication.SetFrameBounds({1, 1, 2, 2}, true);
    fApplication.LoadPrefsFile();
    // With no file to read, loading does not fail but asks for the preferences to be written at
    // start-up.
    EXPECT_TRUE(fApplication.GetRewritePrefsAtStart());
    Rect16 frame, expected;
    fApplication.GetFrameBounds(frame);
    fApplication.GetDefaultFrame(expected);
    EXPECT_EQ(expected, frame);
    THeapString path;
    fApplication.GetPrefsFileSpec()->GetPathString(path);
    EXPECT_EQ(fWorld.File("tessera.ini"), path.GetText());

    fApplication.WritePrefsFile();
    // The file must hold exactly what WritePrefs puts into a stream, with nothing before or after
    // it.
    EXPECT_EQ(PrefsOf(fApplication), ReadWhole(fWorld.File("tessera.ini")));
    EXPECT_TRUE(fApplication.IsPrefsFileClosed());
    // No tessera.tmp may remain beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(fWorld.File("tessera.tmp")));
}

TEST(KApplicationPrefs, AGoodFileIsReadAndAnUnreadableOneDeleted) {
    TSavedUIDefaults saved;
    GetUIDefaults().flag2 = 1;
    // Each case builds its own world instead of using the fixture, because the file has to be on
    // disk before LoadPrefsFile runs and the cases must not see each other's files. The first case
    // carries a further line after the framework's last one, which must not make the file count as
    // bad. The second stops before LastFiles=. The third is given its length of 10 because a plain
    // C string would end at its leading zero byte.
    struct Case {
        std::string bytes;
        bool rewrite;
    };
    const Case kCases[] = {
        {"AppFrame= 10 20 810 620\r\n1\r\nLastFiles=\r\n\"/a/b.x\" 1413830740\r\nEndFiles=\r\nShowToolTips= "
         "0\r\n"
         "VTLPrefs= program lines\r\n",
         false},
        {"AppFrame= 10 20 810 620\r\n1\r\n", true},
        {std::string("\0\1\2garbage", 10), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes);
        TDocumentWorld world(true);
        WriteWhole(world.File("tessera.ini"), c.bytes);
        world.Application().LoadPrefsFile();
        EXPECT_EQ(c.rewrite, world.Application().GetRewritePrefsAtStart());
        // A file that could not be read is removed, so the rewrite flag and the file's presence
        // are always opposite here.
        EXPECT_EQ(!c.rewrite, std::filesystem::exists(world.File("tessera.ini")));
        if (!c.rewrite) {
            EXPECT_EQ(std::vector<std::string>{"/a/b.x"}, RecentPaths(world.Application()));
            EXPECT_FALSE(world.Application().AreToolTipsOn());
        }
        // The file must be closed after a failed read as well as after a good one.
        EXPECT_TRUE(world.Application().IsPrefsFileClosed());
    }
}

// With a user settings folder (the second program file spec's), the preferences live
// there; the folder is made when they are first written, and a file left beside the program is
// read until the user has one, and never changed.
TEST(KApplicationPrefs, TheUsersFolderHoldsThePreferencesAndAnOldFileBesideTheProgramIsReadOnce) {
    TSavedUIDefaults saved;
    GetUIDefaults().flag2 = 1;
    const std::string old = "AppFrame= 10 20 810 620\r\n1\r\nLastFiles=\r\n\"/a/old.x\" 1413830740\r\n"
                            "EndFiles=\r\nShowToolTips= 0\r\n";
    struct Case {
        bool oldBeside;
        bool userFile;
        std::vector<std::string> recent; // after loading
    };
    // The first case has neither file, the second only the old one and the third both, with
    // different recent files so that the list tells which one was read.
    const Case kCases[] = {
        {false, false, {}},
        {true, false, {"/a/old.x"}},
        {true, true, {"/a/user.x"}}, // the user's own file wins
    };
    for (const Case& c : kCases) {
        // The trace shows the two flags as digits: "10" is the case with an old file and no user
        // file.
        SCOPED_TRACE(std::to_string(c.oldBeside) + std::to_string(c.userFile));
        TDocumentWorld world(true);
        const std::string user = world.File("home/.config/tessera/tessera.ini");
        // The program path is given without an extension, and the preferences sit beside it under
        // the same name with .ini added.
        world.Platform().SetUserProgramPath(world.File("home/.config/tessera/tessera"));
        if (c.oldBeside) WriteWhole(world.File("tessera.ini"), old);
        // The folders are created only for the case that needs a user file in place. In the other
        // cases they do not exist yet, so WritePrefsFile has to make them.
        if (c.userFile) {
            std::filesystem::create_directories(world.File("home/.config/tessera"));
            WriteWhole(user, "AppFrame= 10 20 810 620\r\n1\r\nLastFiles=\r\n\"/a/user.x\" 1413830740\r\n"
                             "EndFiles=\r\nShowToolTips= 0\r\n");
        }
        KApplication& application = world.Application();
        application.LoadPrefsFile();
        EXPECT_EQ(c.recent, RecentPaths(application));
        // Reading the old file successfully still asks for a rewrite, since the user has no file
        // yet. Only a user file that was read clears the request.
        EXPECT_EQ(!c.userFile, application.GetRewritePrefsAtStart()) << "the user's file is written at start-up";
        THeapString path;
        application.GetPrefsFileSpec()->GetPathString(path);
        // The file spec names the user's file even when the contents came from the old one, so
        // that later writing goes to the user's folder.
        EXPECT_EQ(user, path.GetText());

        application.WritePrefsFile();
        EXPECT_EQ(PrefsOf(application), ReadWhole(user)) << "the folders are made";
        // Writing must neither remove an old file nor create one beside the program where there
        // was none.
        EXPECT_EQ(c.oldBeside, std::filesystem::exists(world.File("tessera.ini")));
        if (c.oldBeside) EXPECT_EQ(old, ReadWhole(world.File("tessera.ini"))) << "the old file is left as it was";
    }
}

TEST_F(KApplicationPrefsTest, WritingThatFailsIsReportedAndLeavesTheOldFileByteForByte) {
    TSavedUIDefaults saved;
    GetUIDefaults().flag2 = 1;
    const std::string old = "AppFrame= 10 20 810 620\r\n1\r\nLastFiles=\r\nEndFiles=\r\nShowToolTips= 1\r\n";
    WriteWhole(fWorld.File("tessera.ini"), old);
    fApplication.LoadPrefsFile();
    // The switch is set after loading, so the load succeeds and the failure falls in the write. It
    // is reached through fWorld because fApplication is typed as the plain KApplication.
    fWorld.Application().failPrefs = true;
    // The added entry makes the new contents differ from the old ones. Without it, an overwritten
    // file could look the same as an untouched one.
    fApplication.AddRecentFile(SpecOf("/new"), 'TEXT');
    KResourceAlertServices services; // failure alerts from the program's resource file
    KFailureAlertServices* previous = SetFailureAlertServices(&services);
    // WritePrefsFile handles the failure itself: nothing reaches the caller, and the user sees one
    // alert instead.
    EXPECT_NO_FAILURE(fApplication.WritePrefsFile());
    // The services object is local to this test, so the previous one must be back in place before
    // the test ends, or a pointer to a dead object would remain.
    SetFailureAlertServices(previous);
    const std::vector<std::string> alerts = fWorld.Alerts();
    ASSERT_EQ(1u, alerts.size()) << "the failure is shown, not swallowed";
    EXPECT_NE(std::string::npos, alerts[0].find("input or output error")) << "the text of -36: " << alerts[0];
    EXPECT_EQ(old, ReadWhole(fWorld.File("tessera.ini")));
    EXPECT_FALSE(std::filesystem::exists(fWorld.File("tessera.tmp")));
    EXPECT_TRUE(fApplication.IsPrefsFileClosed());
}

TEST_F(KApplicationPrefsTest, WithoutAPreferencesFileWritingFails) {
    // LoadPrefsFile has not been called in this test, so there is no preferences file to work on,
    // and both the write and the query fail with -5.
    EXPECT_FAILURE(fApplication.WritePrefsFile(), -5);
    EXPECT_FAILURE(fApplication.IsPrefsFileClosed(), -5);
}

// Recent files -----------------------------------------------------------------------------------------

TEST_F(KApplicationPrefsTest, FiveDifferentFilesLeaveTheLastFourNewestFirst) {
    for (const char* path : {"/1", "/2", "/3", "/4", "/5"}) fApplication.AddRecentFile(SpecOf(path), 'TEXT');
    // The list holds four entries: adding "/5" pushes out "/1", the oldest.
    EXPECT_EQ((std::vector<std::string>{"/5", "/4", "/3", "/2"}), RecentPaths(fApplication));
}

TEST_F(KApplicationPrefsTest, AFileAddedAgainMovesOnlyWithAnotherType) {
    for (const char* path : {"/1", "/2", "/3"}) fApplication.AddRecentFile(SpecOf(path), 'TEXT');
    // Adding a file again with the type it already has changes nothing, so "/2" stays in the
    // middle. With a new type, as for "/1" below, the file moves to the front and takes that type,
    // without a second entry appearing.
    fApplication.AddRecentFile(SpecOf("/2"), 'TEXT');
    EXPECT_EQ((std::vector<std::string>{"/3", "/2", "/1"}), RecentPaths(fApplication));
    fApplication.AddRecentFile(SpecOf("/1"), 'PICT');
    EXPECT_EQ((std::vector<std::string>{"/1", "/3", "/2"}), RecentPaths(fApplication));
    EXPECT_EQ(OSType{'PICT'}, fApplication.GetRecentFile(1)->type);
    // This spec is a different object from the one in the list, so the removal has to match by the
    // file it names. RemoveRecentFile takes it by reference, and the test keeps and frees it.
    std::unique_ptr<KFileSpec> gone(SpecOf("/3"));
    fApplication.RemoveRecentFile(*gone);
    EXPECT_EQ((std::vector<std::string>{"/1", "/2"}), RecentPaths(fApplication));
}

TEST_F(KApplicationPrefsTest, TheFileMenuListsTheRecentFilesBeforeQuit) {
    std::vector<std::string> log;
    menu_test::TRecordingMenu menu("bar", log);
    menu.AddMenu(kFileMenuId, {10, 20, kQuitCommand});
    SetMenuActive(&menu, true);
    auto texts = [&] {
        std::vector<std::string> items;
        for (const auto& item : menu.Menus()[0].items) items.push_back(item.text);
        return items;
    };

    fApplication.SetupRecentFilesMenu(); // nothing to list yet
    EXPECT_EQ((std::vector<std::string>{"item 10", "item 20", "item 36"}), texts());
    // The position is the number of items ahead of the recent files: items 10 and 20 come first,
    // so the first recent file will be item 3.
    EXPECT_EQ(2, fApplication.GetRecentFilesMenuPosition());

    fApplication.AddRecentFile(SpecOf("/a/one"), 'TEXT');
    fApplication.AddRecentFile(SpecOf("/a/two"), 'PICT');
    fApplication.SetupRecentFilesMenu();
    // Slashes appear as "\/" in the item texts. The separator comes only with the files, as the
    // empty list above added none.
    EXPECT_EQ((std::vector<std::string>{"item 10", "item 20", "\\/a\\/two", "\\/a\\/one", "-", "item 36"}),
              texts());
    fApplication.AddRecentFile(SpecOf("/a/some/folders/deep/down/three"), 'TEXT');
    TRecordingEnabler enabler;
    fApplication.SetupRecentFilesMenu();
    // The long path loses its front part: "/a/some/folders/deep/down/three" becomes
    // "/...folders/deep/down/three". The second set-up replaces the earlier entries, so "/a/two"
    // and "/a/one" appear once each.
    EXPECT_EQ((std::vector<std::string>{"item 10", "item 20", "\\/...folders\\/deep\\/down\\/three",
                                        "\\/a\\/two", "\\/a\\/one", "-", "item 36"}),
              texts());
    // Each entry names its own place in the File menu, and is enabled.
    for (int32_t item : {3, 4, 5}) {
        // The command packs the menu into the bits above the low byte and the item into the low
        // byte, with 0x8000 set. Item 3 gives 0x8003 combined with the menu's number shifted left
        // by 8.
        const int32_t command = 0x8000 | kFileMenuId << 8 | item;
        EXPECT_EQ(command, menu.Menus()[0].items[size_t(item - 1)].command);
        EXPECT_TRUE(enabler.enabled[command]) << item;
    }

    // Choosing the second entry opens a copy of its file with its type.
    fWorld.ClearQueue();
    // Item 4 less the position of 2 is recent file 2, "/a/two", as "three" now comes first.
    EXPECT_TRUE(fApplication.HandleRecentFileCommand(kFileMenuId, 4));
    EXPECT_FALSE(fApplication.HandleRecentFileCommand(kFileMenuId, 6)); // the separator
    EXPECT_FALSE(fApplication.HandleRecentFileCommand(3, 4));
    const KEventQueue& queue = fApplication.GetEventQueue();
    // Exactly one command is queued, so the two refused choices posted nothing.
    ASSERT_EQ(1, queue.Count());
    auto* command = dynamic_cast<KOpenFilesCommand*>(queue.At(1));
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(kOpenRecentFileCommand, command->GetCommandNumber());
    ASSERT_EQ(1, command->GetFiles().Count());
    auto* file = static_cast<KFileSpec*>(command->GetFiles().At(1)); // the command's
    THeapString path;
    file->GetPathString(path);
    EXPECT_STREQ("/a/two", path.GetText());
    fWorld.ClearQueue();
    // The menu is a local object, so it must be deactivated before the test returns.
    SetMenuActive(&menu, false);
}

// File types -------------------------------------------------------------------------------------------

TEST_F(KApplicationPrefsTest, ChoosingAFileTypeFindsTheSaveTypesRecordOrTheFirst) {
    struct Case {
        OSType saveType;
        OSType chosen;
        bool found;
    };
    // 'NAMD' gets a name but no file type record. It therefore stays the chosen type with a null
    // record, while the wholly unknown 'ZZZZ' falls back to the first record, 'TEXT'.
    AddTypeName('NAMD', TString31("named kind"));
    for (const Case& c :
         {Case{'TEXT', 'TEXT', true}, Case{'ZZZZ', 'TEXT', true}, Case{'NAMD', 'NAMD', false}}) {
        SCOPED_TRACE(c.saveType);
        fApplication.SetSaveFileType(c.saveType);
        TPointerList types;
        OSType type = 0;
        KFileType* record = fApplication.ChooseFileType(2, types, type);
        EXPECT_EQ(c.chosen, type);
        EXPECT_EQ(c.found, record != nullptr);
        if (record) {
            // One record can cover several types: the one found for 'TEXT' also accepts 'TXT\0'.
            EXPECT_TRUE(record->HasType('TXT\0'));
        }
        // The records in the list are the caller's to delete, and the list holds bare pointers.
        // This has to come after the last use of record.
        for (int32_t i = 1; i <= types.Count(); ++i) delete static_cast<KFileType*>(types.At(i));
    }
    fWorld.Application().noFileTypes = true;
    fApplication.SetSaveFileType('TEXT');
    TPointerList none;
    OSType type = 0;
    // With no file types at all there is no first record to fall back on, so even the ordinary
    // 'TEXT' fails, with -7.
    EXPECT_FAILURE(fApplication.ChooseFileType(2, none, type), -7);
}

TEST_F(KApplicationPrefsTest, TheFileTypeTableIsMadeAnewFromTheFrameworksTypes) {
    fApplication.InitFileTypes();
    // This has to be an ASSERT, because the next line follows the pointer.
    ASSERT_NE(nullptr, GetFileTypeTable());
    const int32_t count = GetFileTypeTable()->Count();
    EXPECT_NE(nullptr, FindFileTypeByKey(GetFileTypeTable(), 'TEXT'));
    fApplication.InitFileTypes();
    // An unchanged count shows that the second call rebuilds the table instead of adding the same
    // types to it again.
    EXPECT_EQ(count, GetFileTypeTable()->Count());
}

}  // namespace KApplicationPrefsTestFile
