// platform/winapi/PrintDialog.cpp: PrintDlg, the print and print-setup dialogs of the
// stand-in's own, and the table of printers they offer.
//
// The print dialog holds the printer list (PD_ID_PRINTERS, a drop-down list whose choice sends
// CBN_SELENDOK), the page range (all, pages from/to, selection), the copies and collation; the
// setup dialog holds the printer list, the paper size and the orientation. The hook of the
// request (PD_ENABLEPRINTHOOK / PD_ENABLESETUPHOOK) gets WM_INITDIALOG with the request record
// and then every message first. OK writes the choices back: the device mode block (updated in
// place when it is large enough, else replaced), a new device names block, the flags, pages
// and copies, and a printer context when asked for. Cancel leaves the request as it was.
#include "platform/winapi/detail/CommonDialog.h"
#include "platform/winapi/detail/Dialog.h"
#include "platform/winapi/detail/Printer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace winapi::pd {
namespace {

// Runs a modal dialog for picking a printer with its print or setup options and hands the outcome
// back through the caller's record. PrintDlg copies the record's state into a PrintSession on its
// stack, builds a template in memory and runs it; the dialog procedure reaches the session through
// DWLP_USER. OK reads the controls into the session, and this code writes the record only after
// the dialog has closed and every step that can fail has succeeded. The printer list is shared by
// the whole process, and the session identifies a printer by its index there.
struct Printer {
    String name, driver, port;
};

// The list is built on the first call with one printer; AddPrinter appends to it and
// RemovePrinters empties it. Callers get the live list, so an index stays meaningful only while
// the list is unchanged.
Vector<Printer>& ThePrinters() {
    static Vector<Printer>* printers = [] { // outlives every static destructor
        auto* list = MallocNew<Vector<Printer>>();
        list->push_back(Printer{print::kName, print::kDriver, print::kPort}); // until told otherwise
        return list;
    }();
    return *printers;
}

/// The default printer: the one the profile's ("windows", "device") entry names, else the first.
size_t DefaultPrinter() {
    const Vector<Printer>& printers = ThePrinters();
    char entry[256] = {};
    GetProfileString("windows", "device", "", entry, sizeof entry);
    // The entry lists the name first: "Laser,drv,LPT1:" is cut at its first comma and leaves
    // "Laser" to compare, ignoring case.
    if (char* comma = std::strchr(entry, ',')) *comma = 0;
    for (size_t i = 0; i < printers.size(); ++i)
        if (strcasecmp(printers[i].name.c_str(), entry) == 0) return i;
    // An empty list also ends up here, with an index that names nothing, so PrintDlg rules that
    // case out before it calls this.
    return 0;
}

struct PaperKind {
    short code;
    const char* name;
};
// A position in this table is also a position in the paper list: InitDialog adds the names in this
// order and TakeFields turns the selected index back into a code. The combo box therefore has to
// stay unsorted.
constexpr PaperKind kPapers[] = {{DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_A4, "A4"}};

// ChoosePrinter rewrites this label, so it needs an id of its own, unlike the fixed labels, which
// take -1.
constexpr int kWhereId = 1093;

// Holds the choices until PrintDlg writes them back, so that Cancel can simply drop them. It
// borrows the request and lives on PrintDlg's stack, which is long enough because the dialog is
// modal.
struct PrintSession {
    PRINTDLG* request = nullptr;
    bool setup = false;
    size_t printer = 0;
    DEVMODE mode{};
    // The dialog updates from and to only when the page range is chosen; otherwise they keep the
    // request's values.
    WORD from = 0, to = 0, copies = 1;
    DWORD range = 0; ///< PD_PAGENUMS, PD_SELECTION or 0 (all pages)
    bool collate = false;
};

// Picks the hook by the kind of dialog and needs both the flag and the pointer. Without a hook the
// answer is 0, which the dialog procedure takes as "not handled".
uintptr_t CallHook(PrintSession& s, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const PRINTDLG& r = *s.request;
    if (s.setup && (r.Flags & PD_ENABLESETUPHOOK) && r.lpfnSetupHook)
        return r.lpfnSetupHook(dialog, message, wParam, lParam);
    if (!s.setup && (r.Flags & PD_ENABLEPRINTHOOK) && r.lpfnPrintHook)
        return r.lpfnPrintHook(dialog, message, wParam, lParam);
    return 0;
}

// Keeps three things in step: the index in the session, the device name in the mode and the port
// shown below the list. InitDialog calls it too, so the mode names the printer even when the user
// never touches the list.
void ChoosePrinter(HWND dialog, PrintSession& s, size_t index) {
    const Vector<Printer>& printers = ThePrinters();
    if (index >= printers.size()) return;
    s.printer = index;
    // Clearing first and copying one byte less than the array holds keeps the name terminated; a
    // longer name is cut.
    std::memset(s.mode.dmDeviceName, 0, sizeof s.mode.dmDeviceName);
    std::strncpy(s.mode.dmDeviceName, printers[index].name.c_str(), sizeof s.mode.dmDeviceName - 1);
    String where = "Where: " + printers[index].port;
    SetDlgItemText(dialog, kWhereId, where.c_str());
}

// Fills the controls before the hook sees WM_INITDIALOG, so a hook finds them complete and can
// change them. The setup dialog returns early because it has none of the range and copies
// controls.
void InitDialog(HWND dialog, PrintSession& s) {
    const PRINTDLG& r = *s.request;
    for (const Printer& p : ThePrinters())
        SendDlgItemMessage(dialog, PD_ID_PRINTERS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
    SendDlgItemMessage(dialog, PD_ID_PRINTERS, CB_SETCURSEL, s.printer, 0);
    ChoosePrinter(dialog, s, s.printer);
    if (!(r.Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dialog, PD_ID_HELP), SW_HIDE);
    if (s.setup) {
        // Letter, the first entry, stays selected when the mode marks no paper size or has a code
        // that the table lacks.
        int selected = 0;
        for (size_t i = 0; i < std::size(kPapers); ++i) {
            SendDlgItemMessage(dialog, PD_ID_PAPER, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(kPapers[i].name));
            if ((s.mode.dmFields & DM_PAPERSIZE) && s.mode.dmPaperSize == kPapers[i].code) selected = int(i);
        }
        SendDlgItemMessage(dialog, PD_ID_PAPER, CB_SETCURSEL, WPARAM(selected), 0);
        // The setup dialog reuses two radio ids of the print dialog: PD_ID_ALL stands for portrait
        // and PD_ID_SELECTION for landscape. TakeFields and the click handling rely on the same
        // mapping.
        bool landscape = (s.mode.dmFields & DM_ORIENTATION) && s.mode.dmOrientation == DMORIENT_LANDSCAPE;
        CheckRadioButton(dialog, PD_ID_ALL, PD_ID_SELECTION, landscape ? PD_ID_SELECTION : PD_ID_ALL);
        return;
    }
    // PD_PAGENUMS wins when both range flags are set; with neither, all pages are chosen.
    int range = (r.Flags & PD_PAGENUMS)    ? PD_ID_PAGES
                : (r.Flags & PD_SELECTION) ? PD_ID_SELECTION
                                           : PD_ID_ALL;
    CheckRadioButton(dialog, PD_ID_ALL, PD_ID_PAGES, range);
    SetDlgItemInt(dialog, PD_ID_FROM, r.nFromPage, FALSE);
    SetDlgItemInt(dialog, PD_ID_TO, r.nToPage, FALSE);
    SetDlgItemInt(dialog, PD_ID_COPIES, s.copies, FALSE);
    CheckDlgButton(dialog, PD_ID_COLLATE, (r.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    if (r.Flags & PD_NOPAGENUMS)
        for (int id : {PD_ID_PAGES, PD_ID_FROM, PD_ID_TO}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    if (r.Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(dialog, PD_ID_SELECTION), FALSE);
}

/// Reads the fields into the session; false (after a beep, the focus on the field) when one
/// does not hold a valid value.
bool TakeFields(HWND dialog, PrintSession& s) {
    const PRINTDLG& r = *s.request;
    if (s.setup) {
        auto paper = SendDlgItemMessage(dialog, PD_ID_PAPER, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives a negative value when nothing is selected, and the mode then keeps
        // the paper it had.
        if (paper >= 0 && size_t(paper) < std::size(kPapers)) {
            s.mode.dmPaperSize = kPapers[paper].code;
            s.mode.dmFields |= DM_PAPERSIZE;
        }
        s.mode.dmOrientation =
            IsDlgButtonChecked(dialog, PD_ID_SELECTION) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        s.mode.dmFields |= DM_ORIENTATION;
        return true;
    }
    BOOL ok = FALSE;
    UINT copies = GetDlgItemInt(dialog, PD_ID_COPIES, &ok, FALSE);
    // The upper limit is the largest value of a signed 16-bit number, since PrintDlg may store the
    // count in the short dmCopies. An empty or non-numeric field fails through ok.
    if (!ok || copies < 1 || copies > 0x7FFF) return winapi::dlg::RefuseField(dialog, PD_ID_COPIES);
    s.copies = WORD(copies);
    s.collate = IsDlgButtonChecked(dialog, PD_ID_COLLATE) == BST_CHECKED;
    s.range = IsDlgButtonChecked(dialog, PD_ID_PAGES)       ? PD_PAGENUMS
              : IsDlgButtonChecked(dialog, PD_ID_SELECTION) ? PD_SELECTION
                                                            : 0;
    // The page fields are checked only for a page range, so their content cannot block OK for all
    // pages or a selection. With pages 1 to 10 allowed, 3 to 7 passes, while 3 to 2 and 3 to 12
    // are both refused at the second field. The limits are WORDs, so the casts below lose nothing.
    if (s.range == PD_PAGENUMS) {
        UINT from = GetDlgItemInt(dialog, PD_ID_FROM, &ok, FALSE);
        if (!ok || from < r.nMinPage || from > r.nMaxPage) return winapi::dlg::RefuseField(dialog, PD_ID_FROM);
        UINT to = GetDlgItemInt(dialog, PD_ID_TO, &ok, FALSE);
        if (!ok || to < from || to > r.nMaxPage) return winapi::dlg::RefuseField(dialog, PD_ID_TO);
        s.from = WORD(from);
        s.to = WORD(to);
    }
    return true;
}

// Serves both dialogs, with s->setup telling them apart. Each message after the start goes to the
// hook first, and a nonzero answer ends its handling here.
INT_PTR PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<PrintSession*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<PrintSession*>(lParam);
        // The session must be stored before InitDialog runs, because filling the controls can send
        // messages back to this procedure.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *s);
        // At the start the hook gets the caller's request in lParam, not the private session.
        if (CallHook(*s, dialog, message, wParam, reinterpret_cast<LPARAM>(s->request)) == 0 &&
            (s->request->Flags & (s->setup ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK)))
            return FALSE; // the hook placed the focus itself
        return TRUE;
    }
    // A dialog can get messages before WM_INITDIALOG, when no session is stored yet.
    if (!s) return FALSE;
    if (CallHook(*s, dialog, message, wParam, lParam)) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // A refused field keeps the dialog open; the next OK reads all the fields again, so values
        // taken before the refusal do no harm.
        if (TakeFields(dialog, *s)) EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case PD_ID_PRINTERS:
        // One choice may send both notifications; ChoosePrinter gives the same result when it runs
        // twice.
        if (HIWORD(wParam) == CBN_SELENDOK || HIWORD(wParam) == CBN_SELCHANGE) {
            auto index = SendDlgItemMessage(dialog, PD_ID_PRINTERS, CB_GETCURSEL, 0, 0);
            if (index >= 0) ChoosePrinter(dialog, *s, size_t(index));
        }
        return TRUE;
    case PD_ID_ALL:
    case PD_ID_SELECTION:
    case PD_ID_PAGES:
        // These are plain BS_RADIOBUTTON buttons, which do not change by themselves, so the check
        // mark is moved here. The two dialogs need different id ranges because setup has no
        // PD_ID_PAGES button.
        if (!s->setup && HIWORD(wParam) == BN_CLICKED)
            CheckRadioButton(dialog, PD_ID_ALL, PD_ID_PAGES, LOWORD(wParam));
        if (s->setup && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != PD_ID_PAGES)
            CheckRadioButton(dialog, PD_ID_ALL, PD_ID_SELECTION, LOWORD(wParam));
        return TRUE;
    }
    // PD_ID_HELP has no case above, so a click on Help is left to the hook.
    return FALSE;
}

/// The printer group at the top of both dialogs: the printer list and where it prints.
void AddPrinterGroup(dlg::TemplateWriter& t) {
    using namespace dlg;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    t.Item(kChild | BS_GROUPBOX, 6, 4, 220, 40, -1, kButtonOrdinal, "Printer");
    // A label must come directly before the control it describes: its mnemonic moves the focus to
    // the next control that can take it.
    t.Item(kChild, 12, 18, 30, 9, -1, kStaticOrdinal, "&Name:");
    // The height of 80 covers the opened list, not just the closed box.
    t.Item(kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 44, 16, 140, 80, PD_ID_PRINTERS,
           kComboBoxOrdinal, "");
    t.Item(kChild, 12, 32, 200, 9, kWhereId, kStaticOrdinal, "");
}

// The order of the items is the tab order, and WS_GROUP marks where a group begins. The three
// range buttons form one arrow-key group that starts at "All" and ends before the "from" label,
// which opens the next.
void BuildPrintTemplate(dlg::TemplateWriter& t) {
    using namespace dlg;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    AddPrinterGroup(t);
    t.Item(kChild | BS_GROUPBOX, 6, 48, 120, 60, -1, kButtonOrdinal, "Print range");
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, 12, 60, 60, 10, PD_ID_ALL, kButtonOrdinal,
           "&All");
    t.Item(kChild | BS_RADIOBUTTON, 12, 74, 40, 10, PD_ID_PAGES, kButtonOrdinal, "Pa&ges");
    t.Item(kChild | BS_RADIOBUTTON, 12, 88, 60, 10, PD_ID_SELECTION, kButtonOrdinal, "&Selection");
    t.Item(kChild | WS_GROUP, 54, 75, 16, 9, -1, kStaticOrdinal, "&from:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 70, 73, 20, 12, PD_ID_FROM, kEditOrdinal, "");
    t.Item(kChild, 92, 75, 10, 9, -1, kStaticOrdinal, "&to:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 102, 73, 20, 12, PD_ID_TO, kEditOrdinal, "");
    t.Item(kChild | BS_GROUPBOX, 132, 48, 94, 60, -1, kButtonOrdinal, "Copies");
    t.Item(kChild, 138, 60, 56, 9, -1, kStaticOrdinal, "Number of &copies:");
    t.Item(kChild | WS_TABSTOP | WS_BORDER, 196, 58, 24, 12, PD_ID_COPIES, kEditOrdinal, "");
    // This is an automatic check box, so unlike the range buttons it needs no code for its clicks.
    t.Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 138, 80, 60, 10, PD_ID_COLLATE, kButtonOrdinal, "C&ollate");
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 70, 114, 44, 14, IDOK, kButtonOrdinal, "OK");
    t.Item(kChild | WS_TABSTOP, 120, 114, 44, 14, IDCANCEL, kButtonOrdinal, "Cancel");
    t.Item(kChild | WS_TABSTOP, 170, 114, 44, 14, PD_ID_HELP, kButtonOrdinal, "&Help");
}

// Shares the printer group and the button row's layout with the print dialog, but the row sits 20
// units higher, at 94 instead of 114.
void BuildSetupTemplate(dlg::TemplateWriter& t) {
    using namespace dlg;
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    AddPrinterGroup(t);
    t.Item(kChild | BS_GROUPBOX, 6, 48, 120, 40, -1, kButtonOrdinal, "Paper");
    t.Item(kChild, 12, 62, 24, 9, -1, kStaticOrdinal, "Si&ze:");
    t.Item(kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 40, 60, 80, 60, PD_ID_PAPER, kComboBoxOrdinal,
           "");
    t.Item(kChild | BS_GROUPBOX, 132, 48, 94, 40, -1, kButtonOrdinal, "Orientation");
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, 138, 60, 60, 10, PD_ID_ALL, kButtonOrdinal,
           "P&ortrait");
    t.Item(kChild | BS_RADIOBUTTON, 138, 72, 60, 10, PD_ID_SELECTION, kButtonOrdinal, "&Landscape");
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 70, 94, 44, 14, IDOK, kButtonOrdinal, "OK");
    t.Item(kChild | WS_TABSTOP, 120, 94, 44, 14, IDCANCEL, kButtonOrdinal, "Cancel");
    t.Item(kChild | WS_TABSTOP, 170, 94, 44, 14, PD_ID_HELP, kButtonOrdinal, "&Help");
}

/// A new DEVNAMES block for the printer; null when no memory.
HGLOBAL NewDevNames(const Printer& p, bool isDefault) {
    size_t header = sizeof(DEVNAMES);
    size_t bytes = header + p.driver.size() + 1 + p.name.size() + 1 + p.port.size() + 1;
    // DEVNAMES stores its offsets as 16-bit values, so a larger block could not be described.
    if (bytes > 0xFFFF) return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* names = static_cast<char*>(GlobalLock(block));
    if (!names) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    DEVNAMES n{};
    // The three strings follow the header, each with its terminator. With an 8-byte header, driver
    // "abc", name "Laser" and port "LPT1", the offsets are 8, 12 and 18 and the block takes 23
    // bytes.
    size_t at = header;
    n.wDriverOffset = WORD(at);
    std::memcpy(names + at, p.driver.c_str(), p.driver.size() + 1);
    at += p.driver.size() + 1;
    n.wDeviceOffset = WORD(at);
    std::memcpy(names + at, p.name.c_str(), p.name.size() + 1);
    at += p.name.size() + 1;
    n.wOutputOffset = WORD(at);
    std::memcpy(names + at, p.port.c_str(), p.port.size() + 1);
    n.wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(names, &n, sizeof n);
    GlobalUnlock(block);
    return block;
}

/// The printer that the request's device names block names; `fallback` when none or unknown.
size_t RequestedPrinter(const PRINTDLG& r, size_t fallback) {
    if (!r.hDevNames) return fallback;
    size_t size = GlobalSize(r.hDevNames);
    auto* names = static_cast<const char*>(GlobalLock(r.hDevNames));
    size_t found = fallback;
    // The block comes from the caller, so the offset must lie inside it and a terminator must
    // follow before its end; only then is the name compared as a string.
    if (names && size > sizeof(DEVNAMES)) {
        DEVNAMES n;
        std::memcpy(&n, names, sizeof n);
        if (n.wDeviceOffset < size && std::memchr(names + n.wDeviceOffset, 0, size - n.wDeviceOffset)) {
            const Vector<Printer>& printers = ThePrinters();
            for (size_t i = 0; i < printers.size(); ++i)
                if (strcasecmp(printers[i].name.c_str(), names + n.wDeviceOffset) == 0) found = i;
        }
    }
    // Unlocking waits until after the comparison, which reads the name in place.
    if (names) GlobalUnlock(r.hDevNames);
    return found;
}

} // namespace
} // namespace winapi::pd

namespace winapi::dlg {

// Appends without looking for duplicates; null strings are stored as empty ones.
void AddPrinter(const char* name, const char* driver, const char* port) {
    pd::ThePrinters().push_back(pd::Printer{name ? name : "", driver ? driver : "", port ? port : ""});
}

// After this PrintDlg fails with PDERR_NODEFAULTPRN until a printer is added.
void RemovePrinters() {
    pd::ThePrinters().clear();
}

} // namespace winapi::dlg

BOOL PrintDlg(PRINTDLG* request) {
    using namespace winapi::pd;
    using winapi::cd::SetExtendedError;
    // Cleared first so that a FALSE after Cancel leaves error 0, which lets the caller tell it
    // from a failure.
    SetExtendedError(0);
    if (!request || request->lStructSize != sizeof(PRINTDLG)) {
        SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    constexpr DWORD kTemplates = PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE |
                                 PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATEHANDLE;
    if (request->Flags & kTemplates) { // no caller's template here
        SetExtendedError(CDERR_NOTEMPLATE);
        return FALSE;
    }
    if (ThePrinters().empty()) {
        SetExtendedError(PDERR_NODEFAULTPRN);
        return FALSE;
    }

    PrintSession s;
    s.request = request;
    s.setup = (request->Flags & PD_PRINTSETUP) != 0;
    // Kept beside the chosen index because the new names block has to say whether the choice is
    // the default printer.
    size_t defaultPrinter = DefaultPrinter();
    s.printer = RequestedPrinter(*request, defaultPrinter);
    if (request->hDevMode) {
        size_t size = GlobalSize(request->hDevMode);
        if (const void* mode = GlobalLock(request->hDevMode)) {
            winapi::print::ReadDevMode(mode, size, s.mode);
            GlobalUnlock(request->hDevMode);
        }
    }
    // These fields describe the block written back, a plain DEVMODE with no driver data behind it,
    // whatever the caller's block claimed.
    s.mode.dmSpecVersion = winapi::print::kDevModeSpecVersion;
    s.mode.dmSize = sizeof(DEVMODE);
    s.mode.dmDriverExtra = 0;
    s.from = request->nFromPage;
    s.to = request->nToPage;
    // The count comes from the mode only if the caller asked for that and the mode marks it as
    // set. Zero or a negative dmCopies becomes 1, as does an nCopies of 0.
    s.copies = std::max<WORD>(1, (request->Flags & PD_USEDEVMODECOPIES) && (s.mode.dmFields & DM_COPIES)
                                     ? WORD(std::max<short>(s.mode.dmCopies, 1))
                                     : request->nCopies);

    // The heights leave 6 units below the button row, which ends at 108 for setup and 128 for
    // print.
    winapi::dlg::TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 232,
                                  s.setup ? 114 : 134, s.setup ? "Print Setup" : "Print");
    if (s.setup) {
        BuildSetupTemplate(t);
    } else {
        BuildPrintTemplate(t);
    }
    INT_PTR result = DialogBoxIndirectParam(nullptr, t.Get(), request->hwndOwner, PrintDialogProc,
                                            reinterpret_cast<LPARAM>(&s));
    if (result == -1) {
        SetExtendedError(PDERR_INITFAILURE);
        return FALSE;
    }
    if (result != IDOK) return FALSE;

    // The choices go back to the request.
    const Printer& printer = ThePrinters()[s.printer];
    if (!s.setup) {
        if (request->Flags & PD_USEDEVMODECOPIES) {
            s.mode.dmCopies = short(s.copies);
            s.mode.dmCollate = s.collate ? 1 : 0;
            s.mode.dmFields |= DM_COPIES | DM_COLLATE;
        }
    }
    // The context, the names block and the mode block are all obtained before the request is
    // touched, so a failure can release the new ones and return with the request's handles
    // unchanged.
    HDC dc = nullptr;
    if (request->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        dc = (request->Flags & PD_RETURNDC)
                 ? CreateDC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), &s.mode)
                 : CreateIC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), &s.mode);
        if (!dc) {
            SetExtendedError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    HGLOBAL names = NewDevNames(printer, s.printer == defaultPrinter);
    HGLOBAL mode = request->hDevMode;
    // Reusing a block that is large enough keeps the caller's handle valid; bytes beyond the
    // DEVMODE stay as they were.
    bool inPlace = mode && GlobalSize(mode) >= sizeof(DEVMODE);
    if (!inPlace) mode = GlobalAlloc(GHND, sizeof(DEVMODE));
    void* modeBytes = mode ? GlobalLock(mode) : nullptr;
    if (!names || !modeBytes) {
        if (names) GlobalFree(names);
        if (mode && !inPlace) GlobalFree(mode);
        if (dc) DeleteDC(dc);
        SetExtendedError(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    std::memcpy(modeBytes, &s.mode, sizeof(DEVMODE));
    GlobalUnlock(mode);
    // The old block is freed only once its replacement is filled, and ownership of the new handles
    // passes to the caller.
    if (!inPlace && request->hDevMode) GlobalFree(request->hDevMode);
    request->hDevMode = mode;
    if (request->hDevNames) GlobalFree(request->hDevNames);
    request->hDevNames = names;
    if (dc) request->hDC = dc;
    if (!s.setup) {
        // The old range and collate bits must go first, or an earlier PD_SELECTION would survive a
        // new choice of pages.
        request->Flags = (request->Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE)) | s.range |
                         (s.collate ? PD_COLLATE : 0);
        if (s.range == PD_PAGENUMS) {
            request->nFromPage = s.from;
            request->nToPage = s.to;
        }
        // With PD_USEDEVMODECOPIES the count travels in dmCopies, and nCopies is 1 so that the
        // caller does not multiply the copies.
        request->nCopies = (request->Flags & PD_USEDEVMODECOPIES) ? 1 : s.copies;
    }
    return TRUE;
}
