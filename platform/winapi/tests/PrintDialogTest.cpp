// Tests of PrintDlg: refused records and the missing printer, the printer list and its
// CBN_SELENDOK, the print dialog's range and copies, the setup dialog's orientation and paper,
// the device mode and names blocks, and cancelling.
#include "platform/winapi/Kernel.h"
#include "platform/winapi/Printer.h"
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>
#include <vector>

namespace PrintDialogTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// Drives the modal PrintDlg with input queued before the call, or with clicks queued by the hook
// while the dialog initialises, and then inspects the returned record. The hook is a plain
// function without access to the fixture, so it takes its instructions from Seen() and leaves its
// findings there. Results come back as global memory blocks, which ReadMode and ReadNames copy
// out; the test frees those in its own record copies and TearDown those in fRequest. Printers and
// the default printer outlast a test, so SetUp clears them before each one.
struct PrintHookSeen {
    const PRINTDLG* record = nullptr;
    std::vector<int> selEndOk; // the printer list's selection at each CBN_SELENDOK
    bool landscapeChecked = false;
    bool dropList = false; // open the printer list at initialisation
    int clickAtStart = 0;  // a control clicked with the mouse once the dialog shows, then OK
};

// Clicks the middle of a dialog's control with the mouse (queued input).
void ClickControl(HWND dialog, int id) {
    // GetWindowRect answers in screen coordinates, which is what Click expects, so the dialog must
    // already be at its final position.
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// One static object serves the hook and the tests. What the hook should do must be set before
// PrintDlg runs, and loops assign a fresh value so that findings of an earlier pass do not remain.
PrintHookSeen& Seen() {
    static PrintHookSeen seen;
    return seen;
}

// Serves as both the print hook and the setup hook. At WM_INITDIALOG lParam carries the PRINTDLG
// record.
uintptr_t RecordingPrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PrintHookSeen& s = Seen();
    if (message == WM_INITDIALOG) {
        s.record = reinterpret_cast<const PRINTDLG*>(lParam);
        // In the setup dialog this id belongs to the landscape button, so the result has a meaning
        // just there.
        s.landscapeChecked = IsDlgButtonChecked(dialog, PD_ID_SELECTION) == BST_CHECKED;
        if (s.dropList) SendDlgItemMessage(dialog, PD_ID_PRINTERS, CB_SHOWDROPDOWN, TRUE, 0);
        // The clicks are merely queued here and take effect once the dialog's message loop runs,
        // the chosen control first and then OK, which ends the dialog.
        if (s.clickAtStart) {
            ClickControl(dialog, s.clickAtStart);
            ClickControl(dialog, IDOK);
        }
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == PD_ID_PRINTERS && HIWORD(wParam) == CBN_SELENDOK)
        s.selEndOk.push_back(int(SendDlgItemMessage(dialog, PD_ID_PRINTERS, CB_GETCURSEL, 0, 0)));
    // Zero leaves the message to the dialog's own handling.
    return 0;
}

// The texts of a device names block: driver, device, port, and whether it is the default.
struct Names {
    std::string driver, device, port;
    bool isDefault;
};

// The header holds offsets from the start of the block to three zero-terminated strings, which are
// copied before the block is unlocked. A handle that cannot be locked gives empty names and false.
Names ReadNames(HGLOBAL block) {
    Names n{};
    auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) return n;
    DEVNAMES header;
    std::memcpy(&header, bytes, sizeof header);
    n.driver = bytes + header.wDriverOffset;
    n.device = bytes + header.wDeviceOffset;
    n.port = bytes + header.wOutputOffset;
    n.isDefault = (header.wDefault & DN_DEFAULTPRN) != 0;
    GlobalUnlock(block);
    return n;
}

// Copies a full DEVMODE, so the block must be at least that large. Without a block the result is
// all zero, with no bit set in dmFields.
DEVMODE ReadMode(HGLOBAL block) {
    DEVMODE m{};
    if (const void* bytes = GlobalLock(block)) {
        std::memcpy(&m, bytes, sizeof m);
        GlobalUnlock(block);
    }
    return m;
}

class PrintDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        winapi::InitScreen(640, 480);
        winapi::dlg::RemovePrinters();
        winapi::SetDefaultPrinterProfile(nullptr);
        Seen() = PrintHookSeen{};
        fOwner = Popup(0, 0, 320, 240);
        fRequest.lStructSize = sizeof(PRINTDLG);
        fRequest.hwndOwner = fOwner;
        // With every page number at 1, the range lies within its limits, so OK is accepted unless
        // a test changes them.
        fRequest.nFromPage = fRequest.nToPage = fRequest.nMinPage = fRequest.nMaxPage = fRequest.nCopies = 1;
        // Both hooks are filled in for all tests but take effect with PD_ENABLEPRINTHOOK or
        // PD_ENABLESETUPHOOK in the flags.
        fRequest.lpfnPrintHook = RecordingPrintHook;
        fRequest.lpfnSetupHook = RecordingPrintHook;
    }
    void TearDown() override {
        if (fRequest.hDevMode) GlobalFree(fRequest.hDevMode);
        if (fRequest.hDevNames) GlobalFree(fRequest.hDevNames);
        winapi::SetPrinterSettings(winapi::PrinterSettings{}); // the printer as at start-up
        WindowTest::TearDown();
    }
    static void AddTwoPrinters() {
        winapi::dlg::AddPrinter("Laser", "winspool", "LPT1:");
        winapi::dlg::AddPrinter("Inkjet", "winspool", "LPT2:");
    }
    // The stroke waits in the input queue until PrintDlg runs its loop, so keys are queued before
    // the call and in the order the dialog needs them.
    static void Key(uint8_t vk) {
        KeyDown(vk);
        KeyUp(vk);
    }
    HWND fOwner = nullptr;
    PRINTDLG fRequest{};
};

TEST_F(PrintDialogTest, RefusesAWrongSizeAndAnswersNoDefaultPrinterWithoutPrinters) {
    struct Case {
        DWORD size;
        bool printers;
        DWORD flags;
        DWORD error;
    };
    // A wrong size is reported whether or not there are printers, so the third case expects the
    // size error although the printer is missing too.
    const Case kCases[] = {{sizeof(PRINTDLG), false, 0, PDERR_NODEFAULTPRN},
                           {sizeof(PRINTDLG), false, PD_PRINTSETUP, PDERR_NODEFAULTPRN},
                           {66, false, 0, CDERR_STRUCTSIZE},
                           {66, true, 0, CDERR_STRUCTSIZE},
                           {0, true, 0, CDERR_STRUCTSIZE}};
    for (const Case& c : kCases) {
        winapi::dlg::RemovePrinters();
        if (c.printers) AddTwoPrinters();
        PRINTDLG r = fRequest;
        r.lStructSize = c.size;
        r.Flags = c.flags;
        EXPECT_FALSE(PrintDlg(&r)) << c.size;
        EXPECT_EQ(c.error, CommDlgExtendedError()) << c.size;
        EXPECT_EQ(nullptr, r.hDevMode);
        EXPECT_EQ(nullptr, r.hDevNames);
    }
}

TEST_F(PrintDialogTest, ChoosingInThePrinterListSendsSelEndOkAndTheChoiceIsReturned) {
    AddTwoPrinters();
    // With the list open, the first Return closes it with the choice and the second one reaches
    // OK. With the list closed, the first would already confirm the dialog.
    Seen().dropList = true;
    fRequest.Flags = PD_ENABLEPRINTHOOK;
    Key(VK_DOWN);   // the open list moves to "Inkjet"
    Key(VK_RETURN); // and chooses it
    Key(VK_RETURN); // OK
    EXPECT_TRUE(PrintDlg(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
    // The hook must see the caller's own record and not a copy of it.
    EXPECT_EQ(&fRequest, Seen().record);
    // The list holds Laser at 0 and Inkjet at 1, and the choice is announced exactly once.
    EXPECT_EQ(std::vector<int>{1}, Seen().selEndOk);
    Names n = ReadNames(fRequest.hDevNames);
    EXPECT_EQ("Inkjet", n.device);
    EXPECT_EQ("winspool", n.driver);
    EXPECT_EQ("LPT2:", n.port);
    EXPECT_FALSE(n.isDefault);
    EXPECT_STREQ("Inkjet", ReadMode(fRequest.hDevMode).dmDeviceName);
}

TEST_F(PrintDialogTest, TheProfilesDefaultPrinterComesFirstAndIsMarkedDefault) {
    AddTwoPrinters();
    winapi::SetDefaultPrinterProfile("Inkjet,winspool,LPT2:");
    // Return accepts the preselected printer, so the result shows which one the dialog put
    // forward; without the profile that is Laser.
    Key(VK_RETURN);
    EXPECT_TRUE(PrintDlg(&fRequest));
    Names n = ReadNames(fRequest.hDevNames);
    EXPECT_EQ("Inkjet", n.device);
    EXPECT_TRUE(n.isDefault);
}

TEST_F(PrintDialogTest, ConfirmedPrintDialogReturnsRangeCopiesAndCollation) {
    AddTwoPrinters();
    struct Case {
        DWORD flags;
        WORD expectedCopies; // nCopies afterwards
        short devModeCopies; // dmCopies afterwards (0: not set)
    };
    // The count of 4 is returned in one place: in nCopies by default, or in dmCopies with
    // PD_USEDEVMODECOPIES, where nCopies drops to 1.
    const Case kCases[] = {{PD_PAGENUMS | PD_COLLATE, 4, 0},
                           {PD_PAGENUMS | PD_COLLATE | PD_USEDEVMODECOPIES, 1, 4}};
    for (const Case& c : kCases) {
        PRINTDLG r = fRequest;
        r.Flags = c.flags;
        r.nFromPage = 2;
        r.nToPage = 3;
        r.nMaxPage = 9;
        r.nCopies = 4;
        Key(VK_RETURN);
        EXPECT_TRUE(PrintDlg(&r)) << c.flags;
        EXPECT_EQ(c.flags, r.Flags);
        EXPECT_EQ(2, r.nFromPage);
        EXPECT_EQ(3, r.nToPage);
        EXPECT_EQ(c.expectedCopies, r.nCopies);
        DEVMODE m = ReadMode(r.hDevMode);
        // dmFields tells which members are valid, so dmCopies is compared just when its bit is
        // expected.
        EXPECT_EQ(c.devModeCopies != 0, (m.dmFields & DM_COPIES) != 0);
        if (c.devModeCopies) {
            EXPECT_EQ(c.devModeCopies, m.dmCopies);
        }
        EXPECT_EQ("Laser", ReadNames(r.hDevNames).device);
        EXPECT_TRUE(ReadNames(r.hDevNames).isDefault);
        GlobalFree(r.hDevMode);
        GlobalFree(r.hDevNames);
        // Handles what the closed dialog left in the queue, so that the next pass starts with its
        // own Return.
        RunUntilIdle();
    }
}

TEST_F(PrintDialogTest, APageRangeOutsideTheLimitsKeepsTheDialogOpen) {
    AddTwoPrinters();
    fRequest.Flags = PD_PAGENUMS;
    fRequest.nFromPage = 12;
    fRequest.nToPage = 12;
    fRequest.nMaxPage = 9;
    unsigned beeps = winapi::BeepCount();
    Key(VK_RETURN); // refused
    // Page 12 is outside 1 to 9, so OK beeps and the dialog stays. Without this Escape the modal
    // call would have no input left to end it.
    Key(VK_ESCAPE);
    EXPECT_FALSE(PrintDlg(&fRequest));
    // A FALSE result with error 0 means cancelled, as opposed to failed.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(beeps + 1, winapi::BeepCount());
    EXPECT_EQ(nullptr, fRequest.hDevMode);
    EXPECT_EQ(12, fRequest.nFromPage);
}

TEST_F(PrintDialogTest, SetupDialogShowsAndReturnsTheOrientationInTheDeviceMode) {
    AddTwoPrinters();
    struct Case {
        size_t blockSize; // the caller's device mode block
        bool keepsBlock;  // updated in place
    };
    // A block of full size is updated in place. One of 64 bytes cannot hold the returned DEVMODE,
    // so a different handle comes back, yet its orientation must still be honoured.
    for (const Case& c : {Case{sizeof(DEVMODE), true}, Case{64, false}}) {
        Seen() = PrintHookSeen{};
        HGLOBAL block = GlobalAlloc(GHND, c.blockSize);
        DEVMODE given{};
        std::strcpy(given.dmDeviceName, "Laser");
        given.dmFields = DM_ORIENTATION;
        given.dmOrientation = DMORIENT_LANDSCAPE;
        // Copies no more than the block holds, so the short block receives just the front part of
        // the record.
        std::memcpy(GlobalLock(block), &given, c.blockSize);
        GlobalUnlock(block);
        PRINTDLG r = fRequest;
        r.Flags = PD_PRINTSETUP | PD_ENABLESETUPHOOK;
        r.hDevMode = block;
        Key(VK_RETURN);
        EXPECT_TRUE(PrintDlg(&r));
        EXPECT_TRUE(Seen().landscapeChecked);
        EXPECT_EQ(c.keepsBlock, r.hDevMode == block);
        DEVMODE m = ReadMode(r.hDevMode);
        EXPECT_TRUE(m.dmFields & DM_ORIENTATION);
        EXPECT_EQ(DMORIENT_LANDSCAPE, m.dmOrientation);
        // The caller gave no paper size, so this value is supplied by the dialog.
        EXPECT_TRUE(m.dmFields & DM_PAPERSIZE);
        EXPECT_EQ(DMPAPER_LETTER, m.dmPaperSize);
        EXPECT_STREQ("Laser", m.dmDeviceName);
        GlobalFree(r.hDevMode);
        GlobalFree(r.hDevNames);
        RunUntilIdle();
    }
}

TEST_F(PrintDialogTest, OrientationsChosenWithTheMouseAreReturned) {
    AddTwoPrinters();
    struct Case {
        int button;
        short orientation;
    };
    for (const Case& c : {Case{PD_ID_SELECTION, DMORIENT_LANDSCAPE}, Case{PD_ID_ALL, DMORIENT_PORTRAIT}}) {
        Seen() = PrintHookSeen{};
        Seen().clickAtStart = c.button;
        PRINTDLG r = fRequest;
        r.Flags = PD_PRINTSETUP | PD_ENABLESETUPHOOK;
        // Portrait is tested from a landscape start; from the default the click would change
        // nothing and prove nothing.
        if (c.orientation == DMORIENT_PORTRAIT) { // from landscape back to portrait
            r.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
            DEVMODE given{};
            given.dmFields = DM_ORIENTATION;
            given.dmOrientation = DMORIENT_LANDSCAPE;
            std::memcpy(GlobalLock(r.hDevMode), &given, sizeof given);
            GlobalUnlock(r.hDevMode);
        }
        // No keys are queued, since the hook clicks the orientation and then OK.
        EXPECT_TRUE(PrintDlg(&r));
        DEVMODE m = ReadMode(r.hDevMode);
        EXPECT_EQ(c.orientation, m.dmOrientation) << c.button;
        GlobalFree(r.hDevMode);
        GlobalFree(r.hDevNames);
        RunUntilIdle();
    }
}

TEST_F(PrintDialogTest, CancelLeavesTheRecordAsItWas) {
    AddTwoPrinters();
    fRequest.Flags = PD_ENABLEPRINTHOOK;
    PRINTDLG before = fRequest;
    Key(VK_ESCAPE);
    EXPECT_FALSE(PrintDlg(&fRequest));
    EXPECT_EQ(0u, CommDlgExtendedError());
    // Comparing all bytes covers the two handles as well, so a cancelled dialog may not leave new
    // blocks in the record.
    EXPECT_EQ(0, std::memcmp(&before, &fRequest, sizeof before));
}

} // namespace

}  // namespace PrintDialogTestFile
