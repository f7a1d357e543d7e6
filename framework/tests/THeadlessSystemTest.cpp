/*
 * Exercises the headless platform: its printer, scripted events, call log, file specs and virtual
 * windows. A THeadlessPlatform makes itself the current platform for its lifetime, so free
 * functions such as NewPrinter() and ShowHelp() reach it without being handed it. Tests queue
 * input or call the framework, then read back what the platform recorded. The file tests use plain
 * path strings where text is enough and a TempFolder where the disk must answer. The window tests
 * run inside a TWindowWorld, which supplies the platform and the application.
 */
#include "framework/THeadlessSystem.h"

#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "foundation/KPrinter.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileType.h"
#include "framework/KFloatWindow.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace THeadlessSystemTestFile {

// The platform that was current before must come back when the inner one is destroyed, or later
// tests would be left with a dangling pointer.
TEST(THeadlessPlatform, InstallsItselfWhileItLives) {
    KPlatform* before = GetPlatform();
    {
        THeadlessPlatform platform("/p/tessera");
        EXPECT_EQ(&platform, GetPlatform());
    }
    EXPECT_EQ(before, GetPlatform());
}

TEST(THeadlessPlatform, ItsPrinterHasNoPrinterAndNoPlatformHasNone) {
    {
        THeadlessPlatform platform("/p/tessera");
        // The caller owns the printer. It exists even though it reports no printer, so code that
        // needs a KPrinter object can run and simply gets false from the dialogs.
        std::unique_ptr<KPrinter> printer(NewPrinter());
        ASSERT_NE(nullptr, printer);
        EXPECT_FALSE(printer->HasPrinter());
        EXPECT_FALSE(printer->DoPrintDialog());
        EXPECT_FALSE(printer->DoPrintSetupDialog());
        // So views that print (they carry a print behaviour) can be made here.
        EXPECT_NO_FAILURE(TPrintBehaviorWithRaster behavior);
    }
    // With the platform's scope closed there is nothing to make a printer, and the answer is null
    // rather than a failure.
    EXPECT_EQ(nullptr, NewPrinter());
}

TEST(THeadlessPlatform, ScriptedEventsComeOutInOrderThenNone) {
    // The platform is declared before the system that refers to it, so it is destroyed after it.
    THeadlessPlatform platform("/p/tessera");
    THeadlessSystem system(platform);
    platform.QueueMenuCommand(36);
    auto* key = new KEvent(nullptr);
    key->fType = kKeyDownEvent;
    platform.QueueEvent(key);
    platform.QueueMenuCommand(1); // left in the script: freed with the platform

    // GetNextEvent() hands the event over to the caller, hence the unique_ptr around each result.
    std::unique_ptr<KEvent> first(system.GetNextEvent(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(kMenuCommandEvent, first->fType);
    EXPECT_EQ(36, first->fMenuCommand);
    std::unique_ptr<KEvent> second(system.GetNextEvent(0));
    // The same object comes back, not a copy, so a test can queue an event with whatever fields it
    // needs.
    EXPECT_EQ(key, second.get());
    std::unique_ptr<KEvent> third(system.GetNextEvent(0));
    EXPECT_EQ(1, third->fMenuCommand);
    EXPECT_EQ(nullptr, system.GetNextEvent(0));
    // The poll that found the script empty counts too: three events and one null make 4.
    EXPECT_EQ(4, platform.CountPolls());
}

TEST(THeadlessPlatform, CallsOutAreRecordedInOrder) {
    THeadlessPlatform platform("/p/tessera");
    auto system = std::make_unique<THeadlessSystem>(platform);
    system->Init();
    // ReportMissingFile() and ShowHelp() are free functions that find the platform by themselves.
    // Their entries must fall between those of the system's own methods, which shows that both
    // kinds of call share one log.
    ReportMissingFile("/p/tessera.DTA");
    system->CheckRequirements(0); // idle checks are counted, not recorded
    system->CheckRequirements(1);
    ShowHelp(150, 0);
    system->Shutdown();
    const std::vector<std::string> expected = {"Init", "ReportMissingFile /p/tessera.DTA",
                                               "CheckRequirements 1", "ShowHelp 150 0", "Shutdown"};
    EXPECT_EQ(expected, platform.Calls());
    EXPECT_EQ(1, platform.CountIdleChecks());
}

// The type comes from the extension: its first three letters in upper case with a zero byte after
// them, so "x.scene" gives 'SCE\0' and "x.vtl" gives 'VTL\0'. The resource file has the same base
// name with the extension replaced by ".DTA", or added where there was none. A dot in a folder
// name, as in "/a.b/scene", starts no extension.
TEST(THeadlessFileSpec, NamesFoldersAndTypesOfAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        OSType type;
        const char* resource;
    };
    const Case kCases[] = {
        {"/bin/tessera", "tessera", "/bin/", 0, "/bin/tessera.DTA"},
        {"/bin/tessera.exe", "tessera.exe", "/bin/", 'EXE\0', "/bin/tessera.DTA"},
        {"/a.b/scene", "scene", "/a.b/", 0, "/a.b/scene.DTA"},
        {"/docs/x.scene", "x.scene", "/docs/", 'SCE\0', "/docs/x.DTA"},
        {"/docs\\old\\x.vtl", "x.vtl", "/docs/old/", 'VTL\0', "/docs/old/x.DTA"}, // '\' separates too
        {"/docs/a:b.vtl", "a:b.vtl", "/docs/", 'VTL\0', "/docs/a:b.DTA"},         // ':' belongs to the name
    };
    for (const Case& c : kCases) {
        THeadlessFileSpec spec;
        spec.SetPath(c.path, false);
        TString1023 text;
        spec.GetName(text);
        EXPECT_STREQ(c.name, text.GetText()) << c.path;
        spec.GetFolder(text);
        EXPECT_STREQ(c.folder, text.GetText()) << c.path;
        // Starts at 1 so that a call which leaves the type unset fails the cases that expect 0.
        OSType type = 1;
        spec.GetFileType(type);
        EXPECT_EQ(c.type, type) << c.path;
        std::unique_ptr<KFileSpec> resource(spec.NewResourceFileSpec());
        resource->GetPathString(text);
        EXPECT_STREQ(c.resource, text.GetText()) << c.path;
    }
}

// A file's document kind does not depend on the case of its name: SHOT.TIF opens as shot.tif.
TEST(THeadlessFileSpec, FindsTheKindOfAFileWhateverTheCaseOfItsExtension) {
    KFileType* tiff = new KFileType;
    tiff->SetKey('TIFF');
    tiff->AddType('TIF\0');
    // The kind is registered in a global list and looked up through GetFileTypeTable();
    // FreeFileTypeList() at the end keeps it from reaching other tests.
    InitPointerList().Append(tiff);
    struct Case {
        const char* path;
        OSType kind;
    };
    const Case kCases[] = {{"/Pictures/shot.tif", 'TIFF'}, {"/Pictures/SHOT.TIF", 'TIFF'},
                           {"/pictures/Shot.Tif", 'TIFF'}, {"/Pictures/shot.tiff", 'TIFF'},
                           {"/TIF/shot.bmp", 'BMP\0'},     {"/shot.tif/readme", 0}};
    for (const Case& c : kCases) {
        THeadlessFileSpec spec;
        spec.SetPath(c.path, false);
        // The pointer is compared, so the lookup must find the registered object itself.
        // "/TIF/shot.bmp" and "/shot.tif/readme" have the letters in a folder name and must find
        // nothing.
        EXPECT_EQ(c.kind == 'TIFF' ? tiff : nullptr, FindFileTypeByFile(GetFileTypeTable(), spec)) << c.path;
        OSType kind = 1;
        spec.GetDocumentType(kind);
        // A registered kind answers with its key, 'TIFF' for a file of type 'TIF\0'. Without one
        // the file's own type stands, as 'BMP\0' does, and a name with no extension gives 0.
        EXPECT_EQ(c.kind, kind) << c.path;
    }
    FreeFileTypeList();
}

TEST(THeadlessFileSpec, ExistsAndIsFolderAskTheFileSystem) {
    TempFolder folder("tessera-headless");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is asked about.
    std::ofstream(folder.File("present.txt")) << "x";
    THeadlessFileSpec file, missing, dir;
    file.SetPath(folder.File("present.txt").c_str(), false);
    missing.SetPath(folder.File("absent.txt").c_str(), false);
    dir.SetPath(folder.Path().c_str(), true);
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsFolder());
}

TEST(THeadlessFileSpec, RelativePathsAreMadeAbsolute) {
    THeadlessFileSpec spec;
    spec.SetPath("relative/name.txt", false);
    TString1023 path;
    spec.GetPathString(path);
    // What precedes the relative part depends on where the test runs, so just the leading slash
    // and the tail are compared.
    EXPECT_EQ('/', path.GetText()[0]);
    EXPECT_TRUE(std::string(path.GetText()).ends_with("/relative/name.txt"));
}

TEST(THeadlessFileSpec, WritesReadsAndReplacesFilesThroughItsStream) {
    TempFolder folder("tessera-headless");
    THeadlessFileSpec file;
    file.SetPath(folder.File("data.bin").c_str(), false);
    // A file that does not exist answers 0 for time and size instead of failing.
    EXPECT_EQ(0u, file.GetCreationTime());
    EXPECT_EQ(0, file.GetSize());
    file.Create();
    // The access mode is set before Open() and decides which stream there is: mode 2 gives
    // GetStream2() and leaves GetStream() null, while mode 1 further down gives GetStream().
    file.SetAccessMode(2);
    file.Open(0x4000);
    EXPECT_EQ(nullptr, file.GetStream());
    ASSERT_NE(nullptr, file.GetStream2());
    file.GetStream2()->Write("hello", 5);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(5, file.GetSize());
    EXPECT_NE(0u, file.GetCreationTime());

    // Created again, a file is empty.
    THeadlessFileSpec other;
    other.SetPath(folder.File("other.bin").c_str(), false);
    std::ofstream(folder.File("other.bin")) << "a longer old content";
    other.Create();
    EXPECT_EQ(0, other.GetSize());

    // One rename replaces the other file and the file spec takes its path.
    file.MoveTo(other);
    EXPECT_FALSE(std::filesystem::exists(folder.File("data.bin")));
    EXPECT_TRUE(file.IsSameFile(other));
    file.SetAccessMode(1);
    file.Open(0);
    // Six zeroed bytes for five read, so the text is terminated for the comparison.
    char read[6] = {};
    ASSERT_NE(nullptr, file.GetStream());
    EXPECT_EQ(5, file.GetStream()->Read(read, 5));
    EXPECT_STREQ("hello", read);
    file.Delete();
    EXPECT_FALSE(file.Exists());
    EXPECT_NO_FAILURE(file.Delete()); // a missing file is no failure

    THeadlessFileSpec nowhere;
    nowhere.SetPath(folder.File("none/x").c_str(), false);
    // The folder "none" was never made, so nothing can be created at that path. Creating and
    // moving there report -36, while opening a missing file for reading reports -43.
    EXPECT_FAILURE(nowhere.Create(), -36);
    EXPECT_FAILURE(file.MoveTo(nowhere), -36);
    EXPECT_FAILURE(nowhere.Open(0), -43); // missing, opened for reading
}

TEST(THeadlessFileSpec, BaseNamesCopiesAndRoom) {
    THeadlessFileSpec file;
    file.SetPath("/docs/scene.vtl", false);
    TString255 text;
    file.GetBaseName(text);
    EXPECT_STREQ("scene", text.GetText());
    // Replaces the name between the folder and the extension, so ".vtl" stays. For
    // "/docs.d/readme" there is no extension to keep, and the dot in the folder must not be taken
    // for one.
    file.SetBaseName(TString255("Untitled 2"));
    file.GetPathString(text);
    EXPECT_STREQ("/docs/Untitled 2.vtl", text.GetText());
    THeadlessFileSpec plain;
    plain.SetPath("/docs.d/readme", false);
    plain.SetBaseName(TString255("notes"));
    plain.GetPathString(text);
    EXPECT_STREQ("/docs.d/notes", text.GetText());

    THeadlessFileSpec copy;
    file.SetCreator('VTRE');
    // The creator travels with the path; IsSameFile() is then true although neither file need
    // exist.
    copy.CopyFrom(file);
    EXPECT_TRUE(copy.IsSameFile(file));
    EXPECT_EQ(OSType{'VTRE'}, copy.GetCreator());
    EXPECT_FALSE(copy.IsSameFile(plain));

    TempFolder folder("tessera-headless");
    THeadlessFileSpec inFolder;
    // Free room is asked of a real folder, so a temporary one is used; the file "x" itself is
    // never created.
    inFolder.SetPath(folder.File("x").c_str(), false);
    EXPECT_EQ(512, inFolder.GetBytesPerSector());
    EXPECT_GT(inFolder.GetFreeSectors(), 0);
}

// Windows on the virtual screen -------------------------------------------------------------------

TEST(THeadlessWindowPeer, ShowingWithActivationAndSelectingBringWindowsToTheFront) {
    window_test::TWindowWorld world;
    THeadlessPlatform& platform = world.Platform();
    auto first = window_test::NewListedWindow({0, 0, 100, 100}, "First");
    auto second = window_test::NewListedWindow({50, 50, 150, 150}, "Second");
    auto palette = window_test::NewListedWindow<KFloatWindow>({60, 60, 80, 80}, "Palette");
    EXPECT_EQ(nullptr, platform.GetFrontWindow());
    first->Open();
    second->Open();
    palette->Open(); // shown without activation; floating windows are never the front window
    EXPECT_EQ(second.get(), platform.GetFrontWindow());
    first->Select();
    EXPECT_EQ(first.get(), platform.GetFrontWindow());
    EXPECT_EQ(first.get(), world.Application().GetFrontWindow());
    // Hiding the front window passes the front to the next shown document window, not to the
    // palette, although that one was opened last.
    first->SetShown(false, true);
    EXPECT_EQ(second.get(), platform.GetFrontWindow());

    EXPECT_EQ(palette.get(), FindWindowAtPoint({70, 70})); // floating windows lie above
    EXPECT_EQ(second.get(), FindWindowAtPoint({60, 100}));
    EXPECT_EQ(nullptr, FindWindowAtPoint({10, 10})); // only the hidden window is there
    // Opening brought windows to the front without a SelectWindow entry; the single one comes from
    // Select().
    EXPECT_EQ((std::vector<std::string>{"SelectWindow First"}), platform.CallsStartingWith("SelectWindow"));
    EXPECT_EQ((std::vector<std::string>{"ShowWindow First", "ShowWindow Second", "ShowWindow Palette"}),
              platform.CallsStartingWith("ShowWindow"));
}

// Windows are opened in a different order from the one they were made in, so the expected walk
// follows the screen order and not the list order. Null starts the walk at the front, and null
// ends it.
TEST(THeadlessWindowPeer, TheWalkFromTheFrontPassesEveryShownDocumentWindowOnce) {
    window_test::TWindowWorld world;
    auto back = window_test::NewListedWindow({0, 0, 100, 100}, "Back");
    auto hidden = window_test::NewListedWindow({0, 0, 100, 100}, "Hidden");
    auto palette = window_test::NewListedWindow<KFloatWindow>({60, 60, 80, 80}, "Palette");
    auto front = window_test::NewListedWindow({50, 50, 150, 150}, "Front");
    auto unopened = window_test::NewListedWindow({50, 50, 150, 150}, "Unopened");
    hidden->Open();
    back->Open();
    palette->Open();
    front->Open();
    hidden->SetShown(false, true);
    std::vector<KWindow*> walk;
    for (KWindow* window = GetNextFrontWindow(nullptr); window; window = GetNextFrontWindow(window))
        walk.push_back(window);
    EXPECT_EQ((std::vector<KWindow*>{front.get(), back.get()}), walk);
    EXPECT_EQ(nullptr, GetNextFrontWindow(unopened.get())) << "a window without a peer";
}

TEST(THeadlessWindowPeer, InvalidatedAreasJoinAndAreGoneOncePainted) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow({0, 0, 100, 200});
    window->Open();
    auto* peer = static_cast<THeadlessWindowPeer*>(window->GetWindowPeer());
    EXPECT_FALSE(peer->GetUpdateRect());
    peer->SetOrigin(-10, -20); // port coordinates are moved by the origin
    peer->InvalidateRect({0, 0, 10, 10});
    peer->InvalidateRect({50, 60, 70, 80});
    // Rectangles are top, left, bottom, right, and the origin is given horizontally first.
    // Subtracting it turns the two into {20, 10, 30, 20} and {70, 70, 90, 90}; the update area is
    // the smallest rectangle around both.
    EXPECT_EQ((Rect16{20, 10, 90, 90}), peer->GetUpdateArea());
    peer->InvalidateRect({500, 500, 600, 600}); // outside the client area
    EXPECT_EQ((Rect16{20, 10, 90, 90}), peer->GetUpdateArea());
    // Moved by the origin this is {0, -10, 40, 30}, which leaves most of the area up to row 90
    // unpainted, so an update stays due.
    peer->ValidateRect({-20, -20, 20, 20}); // does not cover it
    EXPECT_TRUE(peer->GetUpdateRect());
    peer->Update(); // paints through the window at once
    EXPECT_FALSE(peer->GetUpdateRect());

    window->SetLocation({100, 200}, false);
    peer->SetOrigin(-10, -20); // painting left it at (0, 0)
    Point16 point{5, 7};
    // 5 + 10 + 200 is 215 and 7 + 20 + 100 is 127. The window location lists its vertical part
    // first, the point its horizontal part.
    peer->LocalToGlobal(point);
    EXPECT_EQ((Point16{215, 127}), point);
    peer->GlobalToLocal(point);
    EXPECT_EQ((Point16{5, 7}), point);
}

}  // namespace THeadlessSystemTestFile
