// Tests of the shell calls: dropped files, ShellExecute and WinHelp with a test opener that
// records its arguments.
#include "platform/winapi/Shell.h"

#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ShellTestFile {

namespace {

using namespace windowtest;

// Index 0xFFFFFFFF asks for the number of files, and any smaller index copies one path. Each
// string is built from the length returned, which leaves out the terminator, so a path must fit in
// 299 characters to come back whole. The drop stays allocated; the caller still has to call
// DragFinish.
std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char buffer[300] = {};
        UINT length = DragQueryFile(drop, i, buffer, sizeof buffer);
        paths.emplace_back(buffer, length);
    }
    return paths;
}

// A frame that accepts files with a child that does not, and a top-level window beside it.
class ShellDrop : public WindowTest {
protected:
    // Child positions add up from the frame's corner: fChild starts at screen (30, 30) and
    // fGrandchild at (40, 40), so the point (50, 50) lies on the grandchild. Only fFrame accepts
    // files at first; a test that needs another acceptor turns it on itself.
    void SetUp() override {
        WindowTest::SetUp();
        fFrame = Popup(10, 10, 200, 150);
        fChild = Child(fFrame, 20, 20, 100, 80);
        fGrandchild = Child(fChild, 10, 10, 30, 30);
        fOther = Popup(220, 10, 80, 80);
        DragAcceptFiles(fFrame, TRUE);
        Log().clear();
    }
    // The WM_DROPFILES waiting in the queue (removed), null when none.
    HDROP TakeQueuedDrop(HWND& window) {
        MSG msg;
        // Using WM_DROPFILES as both ends of the filter leaves other queued messages alone, and
        // the null window takes the drop whichever window it was posted to. The caller owns the
        // handle returned and must finish it; `window` is untouched when nothing waits.
        if (!PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) return nullptr;
        window = msg.hwnd;
        return reinterpret_cast<HDROP>(msg.wParam);
    }
    HWND fFrame = nullptr, fChild = nullptr, fGrandchild = nullptr, fOther = nullptr;
};

TEST_F(ShellDrop, ThreeFilesOnAChildThatRefusesArePostedToItsAcceptingParent) {
    // The last name holds the single byte E9, which is not valid UTF-8 here, so the test also
    // shows that path bytes come through unconverted.
    const char* paths[] = {"/tmp/a.tga", "/home/u/My Scenes/b.vtx", "/tmp/caf\xE9.bmp"};
    EXPECT_EQ(fFrame, winapi::DropFiles({50, 50}, paths, 3)); // on fGrandchild inside fChild
    // A sent message would already be in the log; a posted one waits until the test takes it from
    // the queue.
    EXPECT_TRUE(Messages(nullptr, {WM_DROPFILES}).empty()) << "posted, not sent";

    HWND window = nullptr;
    HDROP drop = TakeQueuedDrop(window);
    ASSERT_NE(nullptr, drop);
    EXPECT_EQ(fFrame, window);
    EXPECT_EQ(3u, DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{paths[0], paths[1], paths[2]}), DroppedPaths(drop));
    DragFinish(drop);
    EXPECT_EQ(0u, DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0)) << "freed";
}

TEST_F(ShellDrop, TheWindowUnderThePointOrItsNearestAcceptingAncestorTakesTheDrop) {
    // This child starts at screen (80, 40), so the point (85, 45) below falls on it. It accepts
    // and then stops accepting, so its drop must climb to fChild just as if it had never accepted.
    HWND inner = Child(fChild, 50, 10, 30, 30);
    DragAcceptFiles(fChild, TRUE);
    DragAcceptFiles(inner, TRUE);
    DragAcceptFiles(inner, FALSE);
    struct Case {
        POINT point;
        HWND expected;
        const char* what;
    };
    const Case cases[] = {
        {{15, 15}, fFrame, "the frame itself"},
        {{45, 45}, fChild, "a grandchild: its parent accepts before the frame"},
        {{85, 45}, fChild, "a child that stopped accepting"},
        {{250, 50}, nullptr, "a top-level window that does not accept"},
        {{300, 200}, nullptr, "the desktop"},
    };
    for (const Case& c : cases) {
        const char* path = "/tmp/x.tga";
        EXPECT_EQ(c.expected, winapi::DropFiles(c.point, &path, 1)) << c.what;
        HWND window = nullptr;
        HDROP drop = TakeQueuedDrop(window);
        // A refused drop must also leave nothing queued. Taking the message in every round keeps
        // one case's drop from being found by the next.
        EXPECT_EQ(c.expected != nullptr, drop != nullptr) << c.what;
        if (drop) {
            EXPECT_EQ(c.expected, window) << c.what;
            DragFinish(drop);
        }
    }
}

TEST_F(ShellDrop, AnOwnedWindowDoesNotPassTheDropToItsOwner) {
    // For a popup the parent argument names the owner, not a parent. The window covers (240, 120)
    // to (300, 180), clear of both fFrame and fOther, so the drop could reach fFrame only by
    // following ownership.
    HWND owned = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 240, 120, 60, 60, fFrame, nullptr,
                                Instance(1), nullptr);
    const char* path = "/tmp/x.tga";
    EXPECT_EQ(nullptr, winapi::DropFiles({260, 140}, &path, 1));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    DestroyWindow(owned);
}

TEST_F(ShellDrop, QueryingAPathCutsItToTheBufferAndTerminatesIt) {
    // 5 + 300 + 4 = 309 characters, longer than the 256-byte buffer used at the end of this test.
    std::string longPath = "/tmp/" + std::string(300, 'n') + ".tga";
    const char* paths[] = {"/tmp/abc.tga", longPath.c_str()};
    ASSERT_EQ(fFrame, winapi::DropFiles({15, 15}, paths, 2));
    HWND window = nullptr;
    HDROP drop = TakeQueuedDrop(window);
    ASSERT_NE(nullptr, drop);
    struct Case {
        UINT index;
        UINT size;
        UINT answer;
        const char* text; ///< what the buffer holds; null: not written
    };
    // The size counts the terminator: 5 bytes hold "/tmp" and answer 4, while 1 byte holds only
    // the terminator and answers 0. With two files dropped, index 2 is the first one out of range;
    // it also answers 0, but leaves the buffer as it was.
    const Case cases[] = {
        {0, 64, 12, "/tmp/abc.tga"}, {0, 5, 4, "/tmp"},   {0, 1, 0, ""},
        {2, 64, 0, nullptr},         {7, 64, 0, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The filler tells an untouched buffer from one that received an empty string, since both
        // cases answer 0.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.answer, DragQueryFile(drop, c.index, buffer, c.size)) << c.index << "/" << c.size;
        if (c.text)
            EXPECT_STREQ(c.text, buffer);
        else
            EXPECT_EQ('#', buffer[0]);
    }
    EXPECT_EQ(12u, DragQueryFile(drop, 0, nullptr, 0)) << "the length without a buffer";
    char buffer[256];
    EXPECT_EQ(255u, DragQueryFile(drop, 1, buffer, sizeof buffer)) << "a long path is cut to 255";
    EXPECT_EQ(longPath.substr(0, 255), buffer);
    DragFinish(drop);

    // This handle points at an array on the stack, so DragFinish has to recognise that it is no
    // drop; freeing it would corrupt memory.
    char text[] = "not a drop";
    EXPECT_EQ(0u, DragQueryFile(reinterpret_cast<HDROP>(text), 0xFFFFFFFF, nullptr, 0));
    DragFinish(reinterpret_cast<HDROP>(text)); // ignored
}

// A scratch folder and a test opener that appends its argument count and arguments, one a
// line, to "opened.log".
class ShellOpen : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a literal.
        char pattern[] = "/tmp/shelltest-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        fFolder = pattern;
        fLog = fFolder + "/opened.log";
        fOpener = fFolder + "/opener";
        // The shell's printf reuses its format for each argument, giving the count first and then
        // one line per argument: opening "/a b" logs "1" and "/a b". The log is appended to, so
        // several openings in one test add up.
        WriteFile(fOpener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + fLog + "'\n", 0755);
        winapi::SetShellOpener(fOpener.c_str());
    }
    void TearDown() override {
        // An opener may still be writing its log, so it has to end before the folder is removed.
        winapi::WaitForShellOpeners();
        winapi::SetShellOpener(nullptr);
        std::filesystem::remove_all(fFolder);
    }
    static void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the mode changes and before anything runs the file. The chmod sets the exact mode
        // whatever the umask.
        std::ofstream(path, std::ios::binary) << content;
        chmod(path.c_str(), mode);
    }
    // What the opener recorded once every opener ended; "<nothing>" when it never ran.
    std::string Opened() {
        // Openers run on after ShellExecute returns; reading the log without waiting could miss
        // their lines.
        winapi::WaitForShellOpeners();
        std::ifstream in(fLog, std::ios::binary);
        if (!in) return "<nothing>";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static uintptr_t Open(const std::string& file, const char* verb = "open",
                          const char* directory = nullptr) {
        // ShellExecute's result is a number in a handle's type: above 32 means success, and 32 or
        // less is an error code such as SE_ERR_FNF.
        return uintptr_t(ShellExecute(nullptr, verb, file.c_str(), nullptr, directory, SW_SHOW));
    }
    std::string fFolder, fLog, fOpener;
};

TEST_F(ShellOpen, ADocumentReachesTheOpenerAsItsOneArgumentWithoutAShell) {
    // The name is full of characters a shell would act on. A count of 1 with the path intact shows
    // that it was neither split at its spaces nor expanded.
    std::string document = fFolder + "/my notes; $(touch hacked) 'x'.txt";
    WriteFile(document, "text", 0644);
    EXPECT_GT(Open(document), 32u);
    EXPECT_EQ("1\n" + document + "\n", Opened());
    EXPECT_FALSE(std::filesystem::exists(fFolder + "/hacked"));
}

TEST_F(ShellOpen, ARelativeDocumentIsMadeAbsoluteAgainstTheFolderGiven) {
    std::filesystem::create_directory(fFolder + "/docs");
    WriteFile(fFolder + "/docs/scene.vtx", "scene", 0644);
    // The folder given and the relative name are joined and the dot parts removed:
    // docs/../docs/./scene.vtx becomes docs/scene.vtx. The null verb opens the document as "open"
    // does.
    EXPECT_GT(Open("../docs/./scene.vtx", nullptr, (fFolder + "/docs").c_str()), 32u);
    EXPECT_EQ("1\n" + fFolder + "/docs/scene.vtx\n", Opened());
}

TEST_F(ShellOpen, AnAddressReachesTheOpenerUnchanged) {
    const std::string address = "http://example.com/a b?c=1&d='2'";
    EXPECT_GT(Open(address), 32u);
    EXPECT_EQ("1\n" + address + "\n", Opened());
}

TEST_F(ShellOpen, ExecutablesAreRefusedAndNothingStarts) {
    struct Case {
        const char* name;
        const char* content;
        mode_t mode;
    };
    // The cases differ in what gives them away: "tool" has only its mode, "script.txt" and
    // "program.dat" only their first bytes, and "run.sh" only its name. The ELF literal is split
    // because the E after \x7F would otherwise be read as another hex digit.
    const Case cases[] = {
        {"tool", "plain bytes", 0755},           // execute permission
        {"script.txt", "#!/bin/sh\nid\n", 0644}, // a script, whatever its name
        {"program.dat",
         "\x7F"
         "ELF\x02\x01",
         0644},
        {"setup.EXE", "MZ", 0644},
        {"launcher.desktop", "[Desktop Entry]\nExec=id\n", 0644},
        {"run.sh", "id\n", 0644},
    };
    for (const Case& c : cases) {
        std::string path = fFolder + "/" + c.name;
        WriteFile(path, c.content, c.mode);
        EXPECT_LE(Open(path), 32u) << c.name;
        EXPECT_LE(Open("file://" + path), 32u) << "file://" << c.name;
    }
    EXPECT_EQ("<nothing>", Opened());
}

TEST_F(ShellOpen, MissingFilesOtherVerbsAndOtherAddressesAreRefused) {
    // The document exists, so the refusals of "print" and of the other host come from the verb and
    // the host, not from a missing file.
    WriteFile(fFolder + "/doc.txt", "text", 0644);
    struct Case {
        std::string file;
        const char* verb;
        uintptr_t answer;
    };
    const Case cases[] = {
        {fFolder + "/missing.txt", "open", SE_ERR_FNF},
        {fFolder + "/no folder/doc.txt", "open", SE_ERR_PNF},
        {fFolder + "/doc.txt", "print", SE_ERR_NOASSOC},
        {"javascript:alert(1)", "open", SE_ERR_NOASSOC},
        {"file://otherhost" + fFolder + "/doc.txt", "open", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, Open(c.file, c.verb)) << c.file << " " << c.verb;
    EXPECT_EQ("<nothing>", Opened());
}

TEST_F(ShellOpen, AFileAddressOpensItsDecodedPath) {
    WriteFile(fFolder + "/a b.txt", "text", 0644);
    EXPECT_GT(Open("file://" + fFolder + "/a%20b.txt"), 32u);
    EXPECT_EQ("1\n" + fFolder + "/a b.txt\n", Opened());
}

TEST_F(ShellOpen, WithoutAnOpenerNothingOpens) {
    WriteFile(fFolder + "/doc.txt", "text", 0644);
    // This replaces the opener that SetUp installed. The document exists, so only the missing
    // opener can cause the failure, and ShellExecute must report it in its own answer.
    winapi::SetShellOpener((fFolder + "/no-such-opener").c_str());
    EXPECT_LE(Open(fFolder + "/doc.txt"), 32u);
}

TEST_F(ShellOpen, WinHelpOpensAnExistingHelpFileAndAnswersFalseForAMissingOne) {
    std::string help = fFolder + "/tessera.hlp";
    EXPECT_FALSE(WinHelp(nullptr, help.c_str(), HELP_FINDER, 0));
    EXPECT_FALSE(WinHelp(nullptr, help.c_str(), HELP_CONTEXT, 12));
    EXPECT_FALSE(WinHelp(nullptr, "", HELP_PARTIALKEY, reinterpret_cast<uintptr_t>("")));
    EXPECT_EQ("<nothing>", Opened());

    WriteFile(help, "help", 0644);
    EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_FINDER, 0));
    EXPECT_EQ("1\n" + help + "\n", Opened());
    EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_CONTEXT, 12));
    EXPECT_TRUE(WinHelp(nullptr, help.c_str(), HELP_QUIT, 0));
    // Three calls answered TRUE but only two openings are logged: HELP_QUIT succeeds without
    // opening anything. HELP_CONTEXT passes on the file alone, without its number 12.
    EXPECT_EQ("1\n" + help + "\n1\n" + help + "\n", Opened());
}

// What the message filter saw of the box in the dialog loop, the first time it ran.
struct HelpBoxSeen {
    bool seen = false;
    std::string caption, text;
    bool ownerEnabled = true;
};
// A hook procedure receives no pointer of the test's own, so the test and NoteHelpBox share this
// record and HelpOwner through function statics.
HelpBoxSeen& SeenHelpBox() {
    static HelpBoxSeen seen;
    return seen;
}
HWND& HelpOwner() {
    static HWND owner;
    return owner;
}

// Runs for messages in the box's own loop while WinHelp has not yet returned. It skips calls made
// while no window or still the owner is active, then records the first box it meets. Control
// 0xFFFF holds the message text. Returning 0 lets the message go on to the box, which the Return
// key needs in order to close it.
LRESULT NoteHelpBox(int code, WPARAM, LPARAM) {
    HelpBoxSeen& s = SeenHelpBox();
    HWND box = GetActiveWindow();
    if (s.seen || code != MSGF_DIALOGBOX || !box || box == HelpOwner()) return 0;
    s.seen = true;
    char text[256] = {};
    GetWindowText(box, text, sizeof text);
    s.caption = text;
    GetDlgItemText(box, 0xFFFF, text, sizeof text);
    s.text = text;
    s.ownerEnabled = IsWindowEnabled(HelpOwner()) != FALSE;
    return 0;
}

// Windows on a screen large enough for the box.
class ShellHelp : public WindowTest {};

TEST_F(ShellHelp, HelpOnHelpShowsABoxSayingThereIsNoViewerAndAnswersTrue) {
    winapi::InitScreen(640, 480);
    HelpOwner() = Popup(0, 0, 320, 240);
    // The record is static and outlives a test run, so an earlier result has to be cleared.
    SeenHelpBox() = HelpBoxSeen{};
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, NoteHelpBox, nullptr, 0);
    // WinHelp does not return until the box closes, so the key must be waiting in the input before
    // the call.
    winapi::testing::KeyDown(VK_RETURN); // closes the box
    winapi::testing::KeyUp(VK_RETURN);
    EXPECT_TRUE(WinHelp(HelpOwner(), "", HELP_HELPONHELP, 0));
    UnhookWindowsHookEx(hook);
    const HelpBoxSeen& seen = SeenHelpBox();
    ASSERT_TRUE(seen.seen) << "no box was shown";
    EXPECT_EQ("Help", seen.caption);
    EXPECT_NE(std::string::npos, seen.text.find("no help viewer")) << seen.text;
    EXPECT_FALSE(seen.ownerEnabled) << "the box is modal to the window given";
    EXPECT_TRUE(IsWindowEnabled(HelpOwner()));
}

// The per-user settings folder ----------------------------------------------------------------

/// Sets or clears one environment variable for the life of the object, putting back the old value.
class ScopedVariable {
public:
    // A null value removes the variable. The old value is copied because setenv may invalidate the
    // pointer from getenv, and fHadOld tells a variable that was empty from one that was not set.
    // The name is kept as a pointer and must outlive the object.
    ScopedVariable(const char* name, const char* value) : fName(name) {
        if (const char* old = std::getenv(name)) fOld = old, fHadOld = true;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedVariable() {
        if (fHadOld) setenv(fName, fOld.c_str(), 1); else unsetenv(fName);
    }
private:
    const char* fName;
    std::string fOld;
    bool fHadOld = false;
};

TEST(UserSettingsFolder, ComesFromTheConfigVariableOrTheHomeFolder) {
    struct Case {
        const char* config;
        const char* home;
        std::string folder; // empty: none
    };
    // A config folder that is unset, empty or relative falls back to ".config" under the home
    // folder, and a trailing slash is not doubled, so "/" gives "/prog". With neither folder
    // usable the answer is 0 and the buffer keeps its old content.
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/prog"},
        {"/x/config/", "/home/u", "/x/config/prog"},
        {"relative/config", "/home/u", "/home/u/.config/prog"}, // only an absolute path counts
        {"", "/home/u/", "/home/u/.config/prog"},
        {nullptr, "/home/u", "/home/u/.config/prog"},
        {"/", nullptr, "/prog"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // Both variables are set or removed in each round, so the environment of the machine
        // running the test has no influence, and both are restored before the next case.
        ScopedVariable config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
        char buffer[256] = "unchanged";
        const size_t length = winapi::UserSettingsFolder("prog", buffer, sizeof buffer);
        EXPECT_EQ(c.folder.size(), length) << (c.config ? c.config : "-") << " " << (c.home ? c.home : "-");
        EXPECT_EQ(c.folder.empty() ? std::string("unchanged") : c.folder, buffer)
            << (c.config ? c.config : "-") << " " << (c.home ? c.home : "-");
    }
}

TEST(UserSettingsFolder, IsCutToTheBufferAndTerminated) {
    ScopedVariable config("XDG_CONFIG_HOME", "/abcdef");
    char buffer[5];
    // The answer is the full length, 9 for "/abcdef/p", though the 5-byte buffer holds only 4
    // characters and the terminator. DragQueryFile differs: it answers the number of characters
    // copied.
    EXPECT_EQ(std::string("/abcdef/p").size(), winapi::UserSettingsFolder("p", buffer, sizeof buffer));
    EXPECT_EQ("/abc", std::string(buffer));
}

} // namespace

}  // namespace ShellTestFile
