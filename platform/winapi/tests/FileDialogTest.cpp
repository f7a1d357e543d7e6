// Tests of GetOpenFileName and GetSaveFileName: the old-style dialog on the program's template
// with its hook, and the Explorer-style dialog with the program's child template. Each hook
// runs a script: every step posts the next, so the dialog's own modal loop drives the test.
#include "platform/winapi/detail/FileDialog.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileDialogTestFile {

namespace {

using namespace windowtest;
namespace fd = winapi::fd;
namespace harness = winapi::testing;

// The handle under which both templates are registered; the request passes it so that the dialog
// can find them.
const HINSTANCE kProgram = Instance(0x7D20);
// Numbers from WM_APP upwards are left to applications, so these messages do not collide with
// those the system sends.
constexpr UINT kStep = WM_APP + 7; // wParam: the step's number
// The id of the program's own button, which is present in both templates.
constexpr int kOptions = 1999;
constexpr UINT kCloseBox = WM_APP + 8; // the hook closes the active box (wParam: the button, 0 OK)

// The filters, written with '|' for the zero bytes.
std::string FilterBytes(const char* text) {
    // The string must outlive the dialog call, because lpstrFilter points into it; the tests keep
    // it in a local variable.
    std::string bytes = text;
    for (char& c : bytes)
        if (c == '|') c = '\0';
    return bytes;
}

// The old-style template "VTOPEN": the controls by the ids the file dialog drives.
fd::TemplateBuilder OpenTemplate() {
    fd::TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 267, 163, "Open", 8, "Helv");
    // LBS_NOTIFY makes the list boxes report selections and double-clicks to the dialog, and
    // LBS_HASSTRINGS lets Items read their rows as text.
    const DWORD v = WS_VISIBLE, list = WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
    t.Add(fd::kStaticClass, stc3, v, 6, 6, 76, 9, "File &Name:")
        .Add(fd::kEditClass, edt1, v | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12)
        .Add(fd::kListBoxClass, lst1, list, 6, 32, 90, 68)
        .Add(fd::kStaticClass, -1, v, 110, 6, 92, 9, "&Directories:")
        .Add(fd::kStaticClass, stc1, v, 110, 18, 92, 9)
        .Add(fd::kListBoxClass, lst2, list, 110, 32, 92, 68)
        .Add(fd::kStaticClass, stc2, v, 6, 104, 90, 9, "List Files of &Type:")
        .Add(fd::kComboBoxClass, cmb1, v | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 6, 114, 90, 36)
        .Add(fd::kStaticClass, -1, v, 110, 104, 92, 9, "Dri&ves:")
        .Add(fd::kComboBoxClass, cmb2, v | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 110, 114, 92, 36)
        .Add(fd::kButtonClass, IDOK, v | BS_DEFPUSHBUTTON, 208, 6, 50, 14, "OK")
        .Add(fd::kButtonClass, IDCANCEL, v, 208, 24, 50, 14, "Cancel")
        .Add(fd::kButtonClass, pshHelp, v, 208, 46, 50, 14, "&Help")
        .Add(fd::kButtonClass, kOptions, v, 208, 64, 50, 14, "&Options...")
        .Add(fd::kButtonClass, chx1, v | BS_AUTOCHECKBOX, 208, 86, 50, 12, "&Read Only");
    return t;
}

// The Explorer-style child template "VTSAVE95": the place of the dialog's controls and the
// Options button below it.
fd::TemplateBuilder Save95Template() {
    fd::TemplateBuilder t(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 280, 65, "", 8, "MS Sans Serif");
    // The placeholder is created without WS_VISIBLE: its rectangle matters, not its looks. The
    // Options button starts at y 46, below the placeholder's end at 40.
    t.Add(fd::kStaticClass, stc32, 0, 0, 0, 280, 40)
        .Add(fd::kButtonClass, kOptions, WS_VISIBLE, 10, 46, 60, 14, "&Options...");
    return t;
}

// What one message looked like when it arrived. The request goes on changing while the dialog
// runs, so the index and the buffer are copied here and not looked up afterwards.
struct HookRecord {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT code = 0;         ///< WM_NOTIFY's code
    DWORD filterIndex = 0; ///< the request's nFilterIndex when a notification came
    std::string file;      ///< the request's buffer then
};

/// What the running hook does: records every message and runs the script's steps.
struct Script {
    std::vector<HookRecord> seen;
    // Gets the window the hook serves: the dialog itself in the old style, the child of the dialog
    // in the Explorer style.
    std::function<void(HWND hook, int step)> step;
    OPENFILENAME* request = nullptr;
    LRESULT fileOkAnswer = 0;     ///< Explorer: CDN_FILEOK's DWLP_MSGRESULT
    LRESULT fileNameOkAnswer = 0; ///< "commdlg_FileNameOK"
    // Counts the steps that ran, which shows how far the script came.
    int steps = 0;
    int stepAfterOptions = 0; ///< posted when the hook sees the Options button's command
    int boxesClosed = 0;      ///< message boxes the hook closed on kCloseBox

    // Copies of the matching records in order of arrival. The code is compared for WM_NOTIFY only,
    // because the other messages leave it 0.
    std::vector<HookRecord> Of(UINT message, UINT code = 0) const {
        std::vector<HookRecord> out;
        for (const HookRecord& r : seen)
            if (r.message == message && (message != WM_NOTIFY || r.code == code)) out.push_back(r);
        return out;
    }
};
// The hook is a plain function without a place for a context pointer, so it finds its script here.
// SetUp sets it before a dialog can open and TearDown clears it.
Script* gScript = nullptr;

// Registered messages get their numbers at run time. The same string gives the same number
// throughout the session, so the dialog and the hook agree on it.
UINT SelChanged() {
    return RegisterWindowMessage(LBSELCHSTRING);
}
UINT FileNameOk() {
    return RegisterWindowMessage(FILEOKSTRING);
}

// Old style: a non-zero answer means handled. Explorer style: a dialog procedure whose
// results go in DWLP_MSGRESULT.
uintptr_t ScriptHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
    Script& s = *gScript;
    HookRecord r;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    // For WM_NOTIFY lParam points at an NMHDR; for other messages it must not be read as one.
    if (message == WM_NOTIFY) r.code = reinterpret_cast<NMHDR*>(lParam)->code;
    r.filterIndex = s.request->nFilterIndex;
    r.file = s.request->lpstrFile;
    // Recorded before the message is acted on, so messages caused by a step come after the step's
    // own record.
    s.seen.push_back(r);
    bool explorer = s.request->Flags & OFN_EXPLORER;
    // Gives an answer in the way the style demands: the old style returns the value itself, the
    // Explorer style stores it in DWLP_MSGRESULT and returns TRUE.
    auto answer = [&](LRESULT value) -> uintptr_t {
        if (!explorer) return uintptr_t(value);
        SetWindowLongPtr(hook, DWLP_MSGRESULT, value);
        return TRUE;
    };
    // Starts the script once the dialog is filled. Posting instead of calling lets step 1 wait
    // until the dialog's message loop runs.
    if ((message == WM_INITDIALOG && !explorer) || (message == WM_NOTIFY && r.code == CDN_INITDONE))
        PostMessage(hook, kStep, 1, 0);
    // Goes on with the script when the real click arrives, so the next step cannot overtake it.
    if (message == WM_COMMAND && LOWORD(wParam) == 1999 && s.stepAfterOptions)
        PostMessage(hook, kStep, WPARAM(s.stepAfterOptions), 0);
    // Posted before the action that opens a message box, and dispatched by the loop of that box,
    // at a time when the box is the active window.
    if (message == kCloseBox) {
        HWND box = GetActiveWindow();
        if (box && box != hook) {
            ++s.boxesClosed;
            // The button's id is sent as a command, as if it had been pressed; a wParam of 0
            // becomes IDOK.
            PostMessage(box, WM_COMMAND, wParam ? wParam : IDOK, 0);
        }
        return TRUE;
    }
    if (message == kStep) {
        // Counted before the step runs, as a step may close the dialog.
        ++s.steps;
        s.step(hook, int(wParam));
        return TRUE;
    }
    // A non-zero answer keeps the dialog open; 0 lets the file through.
    if (message == WM_NOTIFY && r.code == CDN_FILEOK) return answer(s.fileOkAnswer);
    if (message == FileNameOk()) return answer(s.fileNameOkAnswer);
    return message == WM_INITDIALOG; // old style: TRUE sets the focus
}

/// A test folder with a.tga, b.bmp and the folder sub; a larger screen; the process's current
/// folder is put back afterwards.
class FileDialogTest : public WindowTest {
protected:
    // The order matters: the folder exists before the request points at its name, and the
    // templates are registered before a test can open a dialog.
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(800, 600);
        // The dialogs change the process's current folder, so the old one is remembered for
        // TearDown.
        ASSERT_NE(nullptr, getcwd(fSavedCwd, sizeof fSavedCwd));
        char pattern[] = "/tmp/fdtest.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        fFolder = pattern;
        for (const char* name : {"a.tga", "b.bmp"}) {
            FILE* f = std::fopen((fFolder + "/" + name).c_str(), "w");
            ASSERT_NE(nullptr, f);
            std::fclose(f);
        }
        ASSERT_EQ(0, mkdir((fFolder + "/sub").c_str(), 0777));
        fd::TemplateBuilder open = OpenTemplate(), save95 = Save95Template();
        winapi::RegisterResource(kProgram, RT_DIALOG, "VTOPEN", open.Bytes(), open.Size());
        winapi::RegisterResource(kProgram, RT_DIALOG, "VTSAVE95", save95.Bytes(), save95.Size());
        fScript.request = &fRequest;
        gScript = &fScript;
        // An empty name, so the dialog starts in lpstrInitialDir and not in a folder taken from
        // the buffer.
        std::memset(fFile, 0, sizeof fFile);
        fRequest.lStructSize = sizeof fRequest;
        fRequest.hInstance = kProgram;
        fRequest.lpstrFile = fFile;
        fRequest.nMaxFile = sizeof fFile;
        // Points into fFolder, which must not change while the request is in use.
        fRequest.lpstrInitialDir = fFolder.c_str();
        fRequest.lpfnHook = ScriptHook;
        // Filters count from 1 in the request.
        fRequest.nFilterIndex = 1;
    }
    void TearDown() override {
        gScript = nullptr;
        winapi::UnregisterResources(kProgram);
        // Leaves the test folder before it is removed, and gives the next test the starting folder
        // it expects.
        ASSERT_EQ(0, chdir(fSavedCwd));
        // The fixture does not create scene.bmp; unlinking a file that is not there merely fails,
        // and that result is ignored.
        for (const char* name : {"a.tga", "b.bmp", "scene.bmp"}) unlink((fFolder + "/" + name).c_str());
        rmdir((fFolder + "/sub").c_str());
        rmdir(fFolder.c_str());
        WindowTest::TearDown();
    }
    // The rows of a list box in display order. It uses list box messages, so it does not work on
    // the combo boxes.
    static std::vector<std::string> Items(HWND dialog, int id) {
        std::vector<std::string> out;
        LRESULT n = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[260] = {};
            SendDlgItemMessage(dialog, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // The row with exactly this text, or -1 if there is none.
    static int IndexOf(HWND dialog, int id, const char* text) {
        auto items = Items(dialog, id);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) return int(i);
        return -1;
    }
    /// What the user's choice in a list or combo sends: the selection, then the notification.
    static void Choose(HWND dialog, int id, int index, WORD code) {
        HWND control = GetDlgItem(dialog, id);
        // Combo boxes and list boxes have different messages for the same request.
        UINT select = (id == cmb1 || id == cmb2) ? CB_SETCURSEL : LB_SETCURSEL;
        // Setting a selection from code sends no notification, so the command that a user's choice
        // would cause is sent after it.
        SendMessage(control, select, WPARAM(index), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    }
    // Sent and not posted: on return the dialog has dealt with the button, including a message box
    // it may have shown on the way.
    static void Press(HWND dialog, int id) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static std::string Cwd() {
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) ? cwd : "";
    }

    OPENFILENAME fRequest{};
    char fFile[260];
    Script fScript;
    std::string fFolder;
    char fSavedCwd[4096];
};

TEST_F(FileDialogTest, OldStyleOpenListsFiltersChangesFolderAndAsksTheHook) {
    const std::string filter = FilterBytes("Targa (*.tga)|*.tga|All files (*.*)|*.*||");
    fRequest.lpstrFilter = filter.c_str();
    fRequest.lpTemplateName = "VTOPEN";
    fRequest.Flags = 0x1C74;
    // A case that ends in break posts the next step at the bottom; one that ends in return does
    // not, because the dialog is closing or something else carries on.
    fScript.step = [&](HWND dialog, int step) {
        switch (step) {
        case 1: // the first filter, then the second
            EXPECT_EQ(std::vector<std::string>{"a.tga"}, Items(dialog, lst1));
            EXPECT_GE(IndexOf(dialog, lst2, "sub"), 0);
            Choose(dialog, cmb1, 1, CBN_SELCHANGE);
            // The second filter, "*.*", adds b.bmp to the list without reopening the dialog.
            EXPECT_EQ((std::vector<std::string>{"a.tga", "b.bmp"}), Items(dialog, lst1));
            break;
        case 2: { // the template's own button, clicked
            RECT r{};
            GetWindowRect(GetDlgItem(dialog, kOptions), &r);
            // A real mouse click in the middle of the button. GetWindowRect gives screen
            // coordinates, which is what the harness takes.
            harness::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            fScript.stepAfterOptions = 3; // input comes after the posted steps
            return;
        }
        case 3: // into the subfolder and back
            Choose(dialog, lst2, IndexOf(dialog, lst2, "sub"), LBN_DBLCLK);
            // Entering a folder in the dialog also changes the process's current folder.
            EXPECT_EQ(fFolder + "/sub", Cwd());
            EXPECT_TRUE(Items(dialog, lst1).empty());
            Choose(dialog, lst2, IndexOf(dialog, lst2, ".."), LBN_DBLCLK);
            EXPECT_EQ(fFolder, Cwd());
            break;
        case 4: // a name the hook refuses
            // The second filter is still chosen, and row 0 is a.tga.
            Choose(dialog, lst1, 0, LBN_SELCHANGE);
            // A non-zero answer to the registered message refuses the name, so the dialog must
            // still be there for step 5.
            fScript.fileNameOkAnswer = 1;
            Press(dialog, IDOK);
            break;
        case 5: // still open: now accepted
            fScript.fileNameOkAnswer = 0;
            Press(dialog, IDOK);
            return;
        default:
            // Reached if the OK of step 5 did not close the dialog. Cancelling ends the modal
            // loop, so the test fails instead of hanging.
            ADD_FAILURE() << "the dialog stayed open";
            Press(dialog, IDCANCEL);
            return;
        }
        PostMessage(dialog, kStep, WPARAM(step + 1), 0);
    };
    fRequest.nFilterIndex = 1;
    ASSERT_TRUE(GetOpenFileName(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(5, fScript.steps);
    EXPECT_EQ(fFolder + "/a.tga", fFile);
    // The file name starts behind the folder and one slash.
    EXPECT_EQ(fFolder.size() + 1, fRequest.nFileOffset);
    // Row 1 of the combo box comes back as the 1-based index 2.
    EXPECT_EQ(2u, fRequest.nFilterIndex);

    auto init = fScript.Of(WM_INITDIALOG);
    ASSERT_EQ(1u, init.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(&fRequest), init[0].lParam);
    bool sawOptions = false;
    for (const HookRecord& r : fScript.Of(WM_COMMAND)) sawOptions |= LOWORD(r.wParam) == kOptions;
    EXPECT_TRUE(sawOptions);
    auto typeChanges = fScript.Of(SelChanged());
    ASSERT_FALSE(typeChanges.empty());
    EXPECT_EQ(WPARAM(cmb1), typeChanges[0].wParam);
    // The low word is the 0-based row and the high word tells the kind of change.
    EXPECT_EQ(MAKELPARAM(1, CD_LBSELCHANGE), typeChanges[0].lParam);
    auto fileOks = fScript.Of(FileNameOk());
    // One question for the refused OK of step 4 and one for the accepted OK of step 5.
    ASSERT_EQ(2u, fileOks.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(&fRequest), fileOks[0].lParam);
    EXPECT_EQ(fFolder + "/a.tga", fileOks[0].file); // the path is in the buffer when it is asked
}

// The cases run in one dialog and build on each other: the typed "*.bmp" still filters after going
// into "sub" and back with "..", so b.bmp is listed again. A folder clears the name field, while a
// pattern or a missing file stays in it.
TEST_F(FileDialogTest, OldStyleTypedPatternOrFolderChangesWhatIsShown) {
    const std::string filter = FilterBytes("Targa (*.tga)|*.tga||");
    fRequest.lpstrFilter = filter.c_str();
    fRequest.lpTemplateName = "VTOPEN";
    fRequest.Flags = 0x1C74;
    fScript.step = [&](HWND dialog, int) {
        struct Case {
            const char* typed;
            std::vector<std::string> files;
            std::string folder;
            const char* nameAfter;
        };
        const Case cases[] = {
            {"*.bmp", {"b.bmp"}, fFolder, "*.bmp"},
            {"sub", {}, fFolder + "/sub", ""},
            {"..", {"b.bmp"}, fFolder, ""}, // the typed pattern stays until the type changes
            {"missing.tga", {"b.bmp"}, fFolder, "missing.tga"}, // OFN_FILEMUSTEXIST
        };
        for (const Case& c : cases) {
            SetDlgItemText(dialog, edt1, c.typed);
            // The complaint is a message box: its loop hands the hook this message.
            if (std::strcmp(c.typed, "missing.tga") == 0) PostMessage(dialog, kCloseBox, 0, 0);
            // Does not return until the complaint is closed, which is why the closing message has
            // to be posted before it.
            Press(dialog, IDOK);
            EXPECT_EQ(c.files, Items(dialog, lst1)) << c.typed;
            EXPECT_EQ(c.folder, Cwd()) << c.typed;
            char name[260] = {};
            GetDlgItemText(dialog, edt1, name, sizeof name);
            EXPECT_STREQ(c.nameAfter, name) << c.typed;
        }
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(GetOpenFileName(&fRequest));
    // Cancelling returns FALSE with error 0; that is how a caller tells it from a failure.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_STREQ("", fFile);
    // A pattern, a folder or a missing file is not a result, so the hook is not asked about any of
    // them.
    EXPECT_TRUE(fScript.Of(FileNameOk()).empty());
    EXPECT_EQ(1, fScript.boxesClosed);
}

TEST_F(FileDialogTest, OldStyleResultThatDoesNotFitAnswersBufferTooSmall) {
    const std::string filter = FilterBytes("Targa (*.tga)|*.tga||");
    fRequest.lpstrFilter = filter.c_str();
    fRequest.lpTemplateName = "VTOPEN";
    fRequest.Flags = 0x1C74;
    // One byte short: the path takes the folder's length plus 6 characters and the terminator.
    fRequest.nMaxFile = DWORD(fFolder.size()) + 6; // "/a.tga" and the terminator need 7
    std::memset(fFile, 'x', sizeof fFile);
    // The first byte is 0, so the request starts with an empty name, while the 'x' behind it shows
    // later what was written.
    fFile[0] = 0;
    fScript.step = [&](HWND dialog, int) {
        SetDlgItemText(dialog, edt1, "a.tga");
        Press(dialog, IDOK);
    };
    EXPECT_FALSE(GetOpenFileName(&fRequest));
    EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
    // The first two bytes hold the needed size, low byte first, and the rest of the buffer keeps
    // its 'x'.
    EXPECT_EQ(fFolder.size() + 7, size_t(uint8_t(fFile[0]) | (uint8_t(fFile[1]) << 8)));
    for (size_t i = 2; i < sizeof fFile; ++i) ASSERT_EQ('x', fFile[i]) << i;
    // The path did not fit, so there was nothing to ask the hook about.
    EXPECT_TRUE(fScript.Of(FileNameOk()).empty());
}

TEST_F(FileDialogTest, ExplorerSaveNotifiesTheChildTemplateAndKeepsTheBufferOnCancel) {
    const std::string filter = FilterBytes("Targa (*.tga)|*.tga|Bitmap (*.bmp)|*.bmp||");
    fRequest.lpstrFilter = filter.c_str();
    fRequest.lpTemplateName = "VTSAVE95";
    fRequest.lpstrDefExt = "tga";
    fRequest.Flags = 0xC76 | OFN_EXPLORER;
    const std::string kLocation = "ftp://user@host/x.tga";
    fScript.step = [&](HWND hook, int step) {
        // In the Explorer style the hook belongs to the child made from the template, and the
        // standard controls live in its parent.
        HWND dialog = GetParent(hook);
        char text[260] = {};
        switch (step) {
        case 1: // the type
            EXPECT_EQ(std::vector<std::string>{"a.tga"}, Items(dialog, lst1));
            Choose(dialog, cmb1, 1, CBN_SELCHANGE);
            EXPECT_EQ(std::vector<std::string>{"b.bmp"}, Items(dialog, lst1));
            break;
        case 2: // the requests, and a file-OK notification answered non-zero
            // Replaces the "tga" of the request, so "scene" must later become "scene.bmp".
            EXPECT_TRUE(SendMessage(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>("bmp")));
            SendMessage(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>("scene"));
            // The count includes the terminator: 5 characters and 1.
            EXPECT_EQ(6, SendMessage(dialog, CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text)));
            EXPECT_STREQ("scene", text);
            // The folder, "/scene" with 6 characters, and the terminator. The default extension is
            // not part of this answer.
            EXPECT_EQ(LRESULT(fFolder.size() + 7),
                      SendMessage(dialog, CDM_GETFILEPATH, sizeof text, reinterpret_cast<LPARAM>(text)));
            EXPECT_EQ(fFolder + "/scene", text);
            // With room for 4 bytes the answer is still the full size needed, so a caller can ask
            // again with a larger buffer.
            EXPECT_EQ(LRESULT(fFolder.size() + 7),
                      SendMessage(dialog, CDM_GETFILEPATH, 4, reinterpret_cast<LPARAM>(text)));
            fScript.fileOkAnswer = 1;
            Press(dialog, IDOK);
            break;
        case 3: // file OK passes, the registered message refuses
            fScript.fileOkAnswer = 0;
            // The notification passes this time, so the registered message is asked and does the
            // refusing.
            fScript.fileNameOkAnswer = 1;
            Press(dialog, IDOK);
            break;
        case 4: // a location written by the hook, then Cancel posted
            // Writes straight into the caller's buffer. The test then expects the same text after
            // Cancel, so the dialog must not put back or clear the buffer.
            std::snprintf(fRequest.lpstrFile, fRequest.nMaxFile, "%s", kLocation.c_str());
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        default:
            ADD_FAILURE() << "the dialog stayed open";
            Press(dialog, IDCANCEL);
            return;
        }
        // Posted to the hook's window, not to the dialog, because ScriptHook is what understands
        // kStep.
        PostMessage(hook, kStep, WPARAM(step + 1), 0);
    };
    EXPECT_FALSE(GetSaveFileName(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(kLocation, fFile);
    EXPECT_EQ(4, fScript.steps);

    auto init = fScript.Of(WM_INITDIALOG);
    ASSERT_EQ(1u, init.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(&fRequest), init[0].lParam);
    // The type change: the notification with the new 1-based index, then the registered
    // message with the 0-based one.
    auto typeChanges = fScript.Of(WM_NOTIFY, CDN_TYPECHANGE);
    ASSERT_EQ(1u, typeChanges.size());
    // The request already holds the new index when the notification arrives.
    EXPECT_EQ(2u, typeChanges[0].filterIndex);
    auto selChanges = fScript.Of(SelChanged());
    ASSERT_EQ(1u, selChanges.size());
    EXPECT_EQ(WPARAM(cmb1), selChanges[0].wParam);
    EXPECT_EQ(MAKELPARAM(1, CD_LBSELCHANGE), selChanges[0].lParam);
    // Two file-OK notifications with the default extension applied; the registered message
    // only after the one answered 0.
    auto fileOks = fScript.Of(WM_NOTIFY, CDN_FILEOK);
    ASSERT_EQ(2u, fileOks.size());
    EXPECT_EQ(fFolder + "/scene.bmp", fileOks[0].file);
    auto nameOks = fScript.Of(FileNameOk());
    // Step 2 was refused by the notification and did not get this far, so the one record comes
    // from step 3.
    ASSERT_EQ(1u, nameOks.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(&fRequest), nameOks[0].lParam);
}

// "a" becomes "a.tga" through the default extension, and that file exists. Step 1 answers No and
// the dialog stays open; step 2 answers Yes and the dialog ends with the path.
TEST_F(FileDialogTest, ExplorerSaveAsksBeforeReplacingAFile) {
    const std::string filter = FilterBytes("Targa (*.tga)|*.tga||");
    fRequest.lpstrFilter = filter.c_str();
    fRequest.lpTemplateName = "VTSAVE95";
    fRequest.lpstrDefExt = "tga";
    fRequest.Flags = 0xC76 | OFN_EXPLORER;
    // The standard ids of the Yes and No buttons of a message box.
    constexpr WPARAM kYes = 6, kNo = 7;
    fScript.step = [&](HWND hook, int step) {
        HWND dialog = GetParent(hook);
        SetDlgItemText(dialog, edt1, "a"); // a.tga exists
        // Posted ahead of the OK, because Press does not return while the question is on the
        // screen.
        PostMessage(hook, kCloseBox, step == 1 ? kNo : kYes, 0);
        Press(dialog, IDOK);
        // After Yes the dialog is finished, so just the first step posts another one.
        if (step == 1) PostMessage(hook, kStep, 2, 0);
    };
    EXPECT_TRUE(GetSaveFileName(&fRequest));
    EXPECT_EQ(2, fScript.boxesClosed);
    EXPECT_EQ(2, fScript.steps);
    EXPECT_EQ(1u, fScript.Of(WM_NOTIFY, CDN_FILEOK).size()); // only after Yes
    EXPECT_EQ(fFolder + "/a.tga", fFile);
    // The added extension equals the default one, so the flag stays clear.
    EXPECT_FALSE(fRequest.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(FileDialogTest, ExplorerControlsGoWhereTheChildTemplatePlacesThem) {
    fRequest.lpTemplateName = "VTSAVE95";
    fRequest.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    fScript.step = [&](HWND hook, int) {
        HWND dialog = GetParent(hook);
        RECT name{}, options{}, ok{};
        GetWindowRect(GetDlgItem(dialog, edt1), &name);
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        // Looked up in the hook's window, since the Options button belongs to the child template.
        GetWindowRect(GetDlgItem(hook, kOptions), &options);
        // These comparisons come before the mapping below, while the rectangles are still all in
        // screen coordinates.
        EXPECT_GT(options.top, name.bottom); // moved below the dialog's controls
        EXPECT_GT(options.top, ok.bottom);
        RECT client{};
        GetClientRect(dialog, &client);
        // From screen to dialog coordinates, a null window meaning the screen. The RECT is handed
        // over as its two corner points, hence the 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&options), 2);
        EXPECT_LE(options.bottom, client.bottom);
        PostMessage(hook, WM_COMMAND, IDCANCEL, 0); // a Cancel the hook leaves reaches the dialog
    };
    EXPECT_FALSE(GetSaveFileName(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
}

} // namespace

}  // namespace FileDialogTestFile
