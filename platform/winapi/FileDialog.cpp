// platform/winapi/FileDialog.cpp: GetOpenFileName and GetSaveFileName.
//
// Both styles drive the same controls by their ids (name field, file and folder lists, type
// and drive combos, OK, Cancel, Help, read-only box). Old style: the dialog is the request's
// template (or ours), and the hook sees each of its messages first. Explorer style: the dialog
// is ours; the request's template becomes a child dialog inside it whose procedure is the hook,
// told what happens through WM_NOTIFY and answering the CDM_* requests' callers.
#include "platform/winapi/detail/FileDialog.h"
#include "platform/winapi/detail/CommonDialog.h"

#include <cstring>
#include <unistd.h>

namespace winapi::fd {
namespace {

// Runs the file dialogs as modal dialogs around one FileDialog record on RunFileDialog's stack.
// WM_INITDIALOG receives the record and registers it under its window, and later messages look it
// up there until WM_DESTROY. OldStyleProc and ExplorerProc both pass commands to HandleCommand,
// where OK leads to ConfirmName: it resolves and checks the name, writes the result into the
// request and asks the hook before ending the dialog. MakeChild adds the caller's child dialog in
// Explorer style, and AskHook hides from the shared code which way the hook is reached.
constexpr int kYesAnswer = 6; // the confirmation's buttons (IDYES, IDNO)
constexpr int kNoAnswer = 7;
// Differs from IDOK, so RunFileDialog answers FALSE, and from -1, so the extended error already
// set is not replaced.
constexpr INT_PTR kEndedByFailure = 3; // EndDialog's value after a failure (the extended error is set)
constexpr size_t kLongestPath = 4095;

// Lives on RunFileDialog's stack for the whole modal call. `dialog` stays null until
// WM_INITDIALOG, which is how a dialog that did not start is recognised. The request stays the
// caller's and is updated in place.
struct FileDialog {
    OPENFILENAME* request = nullptr;
    bool save = false;
    bool explorer = false;
    HWND dialog = nullptr; ///< the dialog holding the controls
    HWND child = nullptr;  ///< Explorer style: the request's child dialog (the hook's window)
    Vector<FilterEntry> filters;
    int filterIndex = 0; ///< 0-based entry of the type combo
    String typedPattern; ///< a pattern typed into the name field, in place of the entry's
    String folder;       ///< absolute
    String defaultExtension;
    bool hasDefaultExtension = false;
    UINT selChangedMessage = 0;
    UINT fileNameOkMessage = 0;
};

// The dialogs running now (a hook may open another file dialog).
Vector<std::pair<HWND, FileDialog*>>& RunningFileDialogs() {
    // Later messages bring just the window handle, so the state is found by it. A list rather than
    // a single pointer lets nested dialogs each find their own.
    static Vector<std::pair<HWND, FileDialog*>> running;
    return running;
}

// Null before WM_INITDIALOG has registered the window and again after WM_DESTROY, so the
// procedures must check the answer.
FileDialog* FileDialogOf(HWND dialog) {
    for (auto& [window, state] : RunningFileDialogs())
        if (window == dialog) return state;
    return nullptr;
}

// Does nothing for a window no longer listed; both WM_DESTROY and the end of RunFileDialog call
// it.
void ForgetFileDialog(HWND dialog) {
    auto& running = RunningFileDialogs();
    for (size_t i = 0; i < running.size(); ++i)
        if (running[i].first == dialog) {
            running.erase(running.begin() + long(i));
            return;
        }
}

// The flag alone is not enough: a null procedure counts as no hook.
bool HasHook(const FileDialog& d) {
    return (d.request->Flags & OFN_ENABLEHOOK) && d.request->lpfnHook;
}

// What the hook answers to a message of the dialog: old style a call with the dialog as its
// window, Explorer style a message to the child dialog. 0 without a hook.
LRESULT AskHook(FileDialog& d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (d.explorer) return d.child ? SendMessage(d.child, message, wParam, lParam) : 0;
    if (!HasHook(d)) return 0;
    return LRESULT(d.request->lpfnHook(d.dialog, message, wParam, lParam));
}

LRESULT NotifyHook(FileDialog& d, UINT code) {
    if (!d.explorer) return 0;
    // The record is on the stack and lasts just for the call, which SendMessage completes before
    // returning. Old style gets no WM_NOTIFY and the answer is 0.
    OFNOTIFY notify = MakeNotify(d.dialog, d.request, code);
    return AskHook(d, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

String ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return String();
    int length = GetWindowTextLength(control);
    if (length <= 0) return String();
    // One character more for the terminator, cut off again by resizing to the length actually
    // copied. A missing control and an empty one both give an empty string.
    String text(size_t(length) + 1, '\0');
    int got = GetWindowText(control, text.data(), length + 1);
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

void HideControl(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, SW_HIDE);
}

// A typed pattern wins over the type combo until TypeChanged clears it. The pointer refers to d's
// strings, so it must be used before they change.
const char* CurrentPatterns(const FileDialog& d) {
    if (!d.typedPattern.empty()) return d.typedPattern.c_str();
    if (d.filters.empty()) return "*.*";
    return d.filters[size_t(d.filterIndex)].patterns.c_str();
}

// Null means that no default extension was given, as distinct from an empty one.
const char* CurrentDefaultExtension(const FileDialog& d) {
    return d.hasDefaultExtension ? d.defaultExtension.c_str() : nullptr;
}

// Refills the folder text and both lists from the folder shown.
void ShowFolder(FileDialog& d) {
    FolderListing listing;
    ListFolder(d.folder, CurrentPatterns(d), listing);
    SetDlgItemText(d.dialog, stc1, d.folder.c_str());
    // Both lists are emptied before they are filled, since the folder or the pattern may have
    // changed.
    SendDlgItemMessage(d.dialog, lst1, LB_RESETCONTENT, 0, 0);
    for (const String& name : listing.files)
        SendDlgItemMessage(d.dialog, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendDlgItemMessage(d.dialog, lst2, LB_RESETCONTENT, 0, 0);
    for (const String& name : listing.folders)
        SendDlgItemMessage(d.dialog, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Shows another folder; the old style makes it the process's current folder.
bool ChangeFolder(FileDialog& d, const String& folder) {
    if (!IsFolder(folder)) return false;
    // The process's folder is changed before d.folder, so a failure leaves the dialog showing the
    // old one.
    if (!d.explorer && chdir(folder.c_str()) != 0) return false;
    d.folder = folder;
    ShowFolder(d);
    NotifyHook(d, CDN_FOLDERCHANGE);
    return true;
}

void OpenFolderEntry(FileDialog& d, int index) {
    // LB_GETCURSEL answers a negative value when nothing is selected.
    if (index < 0) return;
    LRESULT length = SendDlgItemMessage(d.dialog, lst2, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length <= 0 || length > LRESULT(kLongestPath)) return;
    // LB_GETTEXT also writes a terminator, so the string is one longer during the call and then
    // cut back.
    String name(size_t(length) + 1, '\0');
    SendDlgItemMessage(d.dialog, lst2, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name.data()));
    name.resize(size_t(length));
    ChangeFolder(d, ResolveName(d.folder, name.c_str()));
}

void TypeChanged(FileDialog& d) {
    LRESULT index = SendDlgItemMessage(d.dialog, cmb1, CB_GETCURSEL, 0, 0);
    // No selection, or one beyond the filters, falls back to entry 0.
    if (index < 0 || size_t(index) >= d.filters.size()) index = 0;
    d.filterIndex = int(index);
    // Must be cleared before ShowFolder, because CurrentPatterns would otherwise still prefer the
    // typed pattern. The request's index is 1-based, so entry 0 is stored as 1.
    d.typedPattern.clear();
    d.request->nFilterIndex = DWORD(index) + 1;
    ShowFolder(d);
    NotifyHook(d, CDN_TYPECHANGE);
    AskHook(d, d.selChangedMessage, WPARAM(cmb1), MAKELPARAM(int(index), CD_LBSELCHANGE));
}

// The file list's selection becomes the typed name.
void FileSelected(FileDialog& d) {
    LRESULT index = SendDlgItemMessage(d.dialog, lst1, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    LRESULT length = SendDlgItemMessage(d.dialog, lst1, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0 || length > LRESULT(kLongestPath)) return;
    String name(size_t(length) + 1, '\0');
    SendDlgItemMessage(d.dialog, lst1, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name.data()));
    name.resize(size_t(length));
    // The name field is set before the hook is told, so a hook that asks for CDM_GETSPEC sees the
    // new selection.
    SetDlgItemText(d.dialog, edt1, name.c_str());
    if (d.explorer)
        NotifyHook(d, CDN_SELCHANGE);
    else
        AskHook(d, d.selChangedMessage, WPARAM(lst1), MAKELPARAM(int(index), CD_LBSELCHANGE));
}

void Complain(FileDialog& d, const String& path, const char* what) {
    String text = path;
    text += '\n';
    text += what;
    char caption[256];
    // The message box takes the dialog's own caption, and the style's standard one when that is
    // empty.
    if (GetWindowText(d.dialog, caption, sizeof caption) <= 0)
        std::strcpy(caption, d.save ? "Save As" : "Open");
    MessageBox(d.dialog, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

INT_PTR ConfirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, 100, reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == kYesAnswer || LOWORD(wParam) == kNoAnswer)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    // Cancel counts as No, so leaving the question that way keeps the existing file.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, kNoAnswer);
        return TRUE;
    }
    return FALSE;
}

// Asks whether an existing file may be replaced (Yes / No, No by default).
bool ConfirmReplace(FileDialog& d, const String& path) {
    String text = path;
    text += "\nThis file already exists. Replace it?";
    // The builder and the text must last until the modal call returns. Yes is the one result that
    // counts as consent; a box that could not be made answers something else and the file is kept.
    TemplateBuilder box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 220, 62,
                        d.save ? "Save As" : "Open");
    box.Add(kStaticClass, 100, WS_VISIBLE | SS_LEFT, 8, 8, 204, 24)
        .Add(kButtonClass, kYesAnswer, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 56, 40, 50, 14, "&Yes")
        .Add(kButtonClass, kNoAnswer, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 114, 40, 50, 14, "&No");
    return DialogBoxIndirectParam(d.request->hInstance, box.Template(), d.dialog, ConfirmProc,
                                  reinterpret_cast<LPARAM>(text.c_str())) == kYesAnswer;
}

// OK: a folder or pattern typed changes what is shown; a name that passes the checks, the
// hook's file-OK notification and the file-name-OK message ends the dialog.
void ConfirmName(FileDialog& d) {
    HWND focus = GetFocus();
    // OK with the focus in the folder list opens the selected folder instead of confirming the
    // name field.
    if (focus && focus == GetDlgItem(d.dialog, lst2)) {
        OpenFolderEntry(d, int(SendDlgItemMessage(d.dialog, lst2, LB_GETCURSEL, 0, 0)));
        return;
    }
    String typed = ControlText(d.dialog, edt1);
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    if (typed.empty()) return;
    if (typed.find_first_of("*?") != String::npos) {
        size_t slash = typed.rfind('/');
        if (slash != String::npos) {
            if (!ChangeFolder(d, ResolveName(d.folder, typed.substr(0, slash + 1).c_str()))) {
                Complain(d, typed, "The folder does not exist.");
                return;
            }
            typed.erase(0, slash + 1);
        }
        d.typedPattern = typed;
        ShowFolder(d);
        return;
    }
    String path = ResolveName(d.folder, typed.c_str());
    if (path.size() > kLongestPath) {
        Complain(d, typed, "The name is too long.");
        return;
    }
    // A typed folder is opened rather than returned, and the name field is emptied for the next
    // name.
    if (IsFolder(path)) {
        ChangeFolder(d, path);
        SetDlgItemText(d.dialog, edt1, "");
        return;
    }
    // A name without extension gets the default one (an open dialog keeps a file that exists).
    if (d.save || !IsFile(path)) path = AddDefaultExtension(path, CurrentDefaultExtension(d));
    // The checks use the path with its default extension, because that is the name that will be
    // returned; `exists` is worked out after the extension for the same reason.
    if ((d.request->Flags & OFN_PATHMUSTEXIST) && !IsFolder(FolderOf(path))) {
        Complain(d, path, "The folder does not exist.");
        return;
    }
    bool exists = IsFile(path);
    if ((d.request->Flags & OFN_FILEMUSTEXIST) && !exists) {
        Complain(d, path, "File not found.");
        return;
    }
    if (d.save && exists && (d.request->Flags & OFN_OVERWRITEPROMPT) && !ConfirmReplace(d, path)) return;

    // The flag is written back only when the check box is there and visible; a hidden box leaves
    // the caller's flag as it was.
    if (HWND readOnly = GetDlgItem(d.dialog, chx1); readOnly && IsWindowVisible(readOnly)) {
        if (SendMessage(readOnly, BM_GETCHECK, 0, 0) == BST_CHECKED)
            d.request->Flags |= OFN_READONLY;
        else
            d.request->Flags &= ~OFN_READONLY;
    }
    // Back to the request's 1-based count; 0 stands for a request without filters.
    d.request->nFilterIndex = d.filters.empty() ? 0 : DWORD(d.filterIndex) + 1;
    // The result is written before the hook is asked, so the hook sees the finished request. A
    // failure ends the dialog with the error set instead of leaving it open.
    DWORD error = WriteResult(*d.request, path, CurrentDefaultExtension(d));
    if (error != 0) {
        cd::SetExtendedError(error);
        EndDialog(d.dialog, kEndedByFailure);
        return;
    }
    // A nonzero answer from either question keeps the dialog open so the user can choose again.
    // The CDN_FILEOK notification reaches Explorer-style hooks only, the registered message both
    // styles.
    if (NotifyHook(d, CDN_FILEOK) != 0) return;
    if (AskHook(d, d.fileNameOkMessage, 0, reinterpret_cast<LPARAM>(d.request)) != 0) return;
    EndDialog(d.dialog, IDOK);
}

// The CDM_* requests of the hook's child dialog; the answer goes back through DWLP_MSGRESULT.
bool AnswerRequest(FileDialog& d, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    // Answers the size needed, terminator included, and copies only when the buffer holds it all:
    // "ab" answers 3, and a buffer of 2 is left untouched.
    auto copyOut = [&](const String& text) {
        answer = LRESULT(text.size() + 1);
        if (lParam && text.size() + 1 <= wParam)
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
    };
    switch (message) {
    case CDM_GETSPEC:
        copyOut(ControlText(d.dialog, edt1));
        return true;
    case CDM_GETFILEPATH: {
        String typed = ControlText(d.dialog, edt1);
        // With nothing typed the answer is the folder alone.
        copyOut(typed.empty() ? d.folder : ResolveName(d.folder, typed.c_str()));
        return true;
    }
    case CDM_SETCONTROLTEXT:
        answer = SetDlgItemText(d.dialog, int(wParam), reinterpret_cast<const char*>(lParam));
        return true;
    case CDM_SETDEFEXT: {
        const char* extension = reinterpret_cast<const char*>(lParam);
        // Null and an empty string both switch the default extension off.
        d.hasDefaultExtension = extension && *extension;
        d.defaultExtension = d.hasDefaultExtension ? extension : "";
        answer = TRUE;
        return true;
    }
    default:
        return false;
    }
}

// What both styles do with the controls' commands.
bool HandleCommand(FileDialog& d, WPARAM wParam) {
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        ConfirmName(d);
        return true;
    case IDCANCEL:
        EndDialog(d.dialog, IDCANCEL);
        return true;
    case lst1:
        if (code == LBN_SELCHANGE) FileSelected(d);
        if (code == LBN_DBLCLK) {
            // A double click copies the name into the field first, since ConfirmName reads the
            // field and not the list.
            FileSelected(d);
            ConfirmName(d);
        }
        return true;
    case lst2:
        if (code == LBN_DBLCLK)
            OpenFolderEntry(d, int(SendDlgItemMessage(d.dialog, lst2, LB_GETCURSEL, 0, 0)));
        return true;
    case cmb1:
        if (code == CBN_SELCHANGE) TypeChanged(d);
        return true;
    case pshHelp:
        NotifyHook(d, CDN_HELP);
        return true;
    default:
        return false;
    }
}

// Fills the controls at the start: caption, type and drive combos, the name, the folder.
void SetUpControls(FileDialog& d) {
    OPENFILENAME& r = *d.request;
    if (r.lpstrTitle && *r.lpstrTitle) SetWindowText(d.dialog, r.lpstrTitle);
    if (r.Flags & OFN_HIDEREADONLY)
        HideControl(d.dialog, chx1);
    else
        CheckDlgButton(d.dialog, chx1, (r.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    if (!(r.Flags & OFN_SHOWHELP)) HideControl(d.dialog, pshHelp);
    for (const FilterEntry& entry : d.filters)
        SendDlgItemMessage(d.dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
    SendDlgItemMessage(d.dialog, cmb1, CB_SETCURSEL, WPARAM(d.filterIndex), 0);
    // There is one file tree, so the drive combo holds just its root.
    SendDlgItemMessage(d.dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("/"));
    SendDlgItemMessage(d.dialog, cmb2, CB_SETCURSEL, 0, 0);
    String name = InitialName(r);
    size_t slash = name.rfind('/');
    // The folder is shown separately, so "/home/a.txt" leaves "a.txt" in the name field.
    if (slash != String::npos) name.erase(0, slash + 1);
    SetDlgItemText(d.dialog, edt1, name.c_str());
    // Old style makes the shown folder the process's current one. When that fails the dialog shows
    // the folder the process is really in, or "/" if even that cannot be told.
    if (!d.explorer && chdir(d.folder.c_str()) != 0) {
        char cwd[4096];
        d.folder = getcwd(cwd, sizeof cwd) ? String(cwd) : String("/");
    }
    ShowFolder(d);
}

// The hook is called ahead of the dialog's own handling, and a nonzero answer ends the message
// there. The exception is WM_INITDIALOG, where the controls are set up first so the hook can alter
// them.
INT_PTR OldStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FileDialog& d = *reinterpret_cast<FileDialog*>(lParam);
        d.dialog = dialog;
        // Registered before SetUpControls, because filling the controls can send messages back to
        // this procedure.
        RunningFileDialogs().push_back({dialog, &d});
        SetUpControls(d);
        if (!HasHook(d)) return TRUE;
        return INT_PTR(
            d.request->lpfnHook(dialog, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(d.request)));
    }
    FileDialog* d = FileDialogOf(dialog);
    if (!d) return FALSE;
    // The entry goes first, but d still points at the live record on RunFileDialog's stack, so the
    // hook gets WM_DESTROY too. The lookup after the hook then finds nothing and the message ends
    // there.
    if (message == WM_DESTROY) ForgetFileDialog(dialog);
    if (HasHook(*d)) {
        if (uintptr_t answer = d->request->lpfnHook(dialog, message, wParam, lParam)) return INT_PTR(answer);
        d = FileDialogOf(dialog); // the hook may have ended the dialog
        if (!d) return FALSE;
    }
    if (message == WM_COMMAND) return HandleCommand(*d, wParam);
    if (message == WM_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The procedure of the request's child dialog: the hook. A Cancel or OK that reaches it and
// that the hook leaves goes on to the file dialog.
INT_PTR ExplorerChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(child);
    // The state is registered under the file dialog, the child's parent, and not under the child
    // itself.
    FileDialog* d = FileDialogOf(parent);
    if (!d) return FALSE;
    INT_PTR answer = FALSE;
    if (HasHook(*d)) answer = INT_PTR(d->request->lpfnHook(child, message, wParam, lParam));
    // The hook may have ended the dialog, so the parent is looked up again before the command is
    // passed on.
    if (!answer && message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
        FileDialogOf(parent)) {
        SendMessage(parent, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return answer;
}

// A copy of the request's template made a visible child without frame.
Vector<uint32_t> ChildTemplate(const OPENFILENAME& r) {
    HRSRC found = FindResource(r.hInstance, r.lpTemplateName, RT_DIALOG);
    const void* bytes = found ? LockResource(LoadResource(r.hInstance, found)) : nullptr;
    DWORD size = found ? SizeofResource(r.hInstance, found) : 0;
    Vector<uint32_t> copy;
    if (!bytes || size < sizeof(DLGTEMPLATE)) return copy;
    // Rounded up to whole 32-bit words, which also gives the template the alignment it needs: 30
    // bytes take (30 + 3) / 4 = 8 words.
    copy.resize((size + 3) / 4);
    std::memcpy(copy.data(), bytes, size);
    // The styles are changed in the copy, leaving the resource as it is. A template with a frame
    // or WS_POPUP could not sit inside the dialog as a child. An empty result tells MakeChild that
    // there was no usable template.
    auto* header = reinterpret_cast<DLGTEMPLATE*>(copy.data());
    header->style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME);
    header->style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    return copy;
}

RECT ChildRect(HWND window, HWND parent) {
    RECT r{};
    GetWindowRect(window, &r);
    // Two points are converted at once, the corners of the rectangle, from screen to the parent's
    // client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Makes the child dialog and lays the dialog out: our controls go where the child's control
// 1119 is (the child's controls right of it and below it move aside), or above the child
// when it has none.
void MakeChild(FileDialog& d) {
    OPENFILENAME& r = *d.request;
    Vector<HWND> ours;
    RECT block{0, 0, 0, 0};
    // Collected before the child dialog exists, otherwise it would be listed among our controls
    // and moved with them. `block` grows to enclose them all.
    for (HWND w = GetWindow(d.dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT c = ChildRect(w, d.dialog);
        if (ours.empty()) block = c;
        block.left = std::min(block.left, c.left);
        block.top = std::min(block.top, c.top);
        block.right = std::max(block.right, c.right);
        block.bottom = std::max(block.bottom, c.bottom);
        ours.push_back(w);
    }
    RECT client{};
    GetClientRect(d.dialog, &client);
    if (r.Flags & OFN_ENABLETEMPLATE) {
        Vector<uint32_t> copy = ChildTemplate(r);
        if (!copy.empty())
            d.child =
                CreateDialogIndirectParam(r.hInstance, reinterpret_cast<const DLGTEMPLATE*>(copy.data()),
                                          d.dialog, ExplorerChildProc, reinterpret_cast<LPARAM>(&r));
    } else if (HasHook(d)) {
        // A hook without a template still needs a window to receive its messages, so an empty
        // child is made for it.
        TemplateBuilder empty(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, "");
        d.child = CreateDialogIndirectParam(r.hInstance, empty.Template(), d.dialog, ExplorerChildProc,
                                            reinterpret_cast<LPARAM>(&r));
    }
    if (!d.child) return;
    RECT childClient{};
    GetClientRect(d.child, &childClient);
    int width = childClient.right, height = childClient.bottom;
    // The right and bottom margins are taken to equal the left and top ones: a block from 10 to
    // 210 gives 200 + 20 = 220.
    int blockWidth = block.right - block.left + 2 * block.left; // with its margins
    int blockHeight = block.bottom - block.top + 2 * block.top;
    HWND place = GetDlgItem(d.child, stc32);
    if (place) {
        RECT p = ChildRect(place, d.child);
        // The child grows by what the placeholder lacks: 150 wide against a block of 220 gives 70,
        // and controls that start at or beyond its right edge move by 70. A placeholder large
        // enough gives 0 and nothing moves.
        int growX = std::max(0, blockWidth - int(p.right - p.left));
        int growY = std::max(0, blockHeight - int(p.bottom - p.top));
        for (HWND w = GetWindow(d.child, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == place) continue;
            RECT c = ChildRect(w, d.child);
            int dx = c.left >= p.right ? growX : 0, dy = c.top >= p.bottom ? growY : 0;
            if (dx || dy) SetWindowPos(w, nullptr, c.left + dx, c.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        for (HWND w : ours) {
            RECT c = ChildRect(w, d.dialog);
            // Our controls stay children of the file dialog and are shifted by the placeholder's
            // corner, which works because the child is put at the dialog's client origin.
            SetWindowPos(w, nullptr, c.left + p.left, c.top + p.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        width = std::max<int>(width + growX, p.left + blockWidth);
        height = std::max<int>(height + growY, p.top + blockHeight);
        // The child goes to the bottom of the order, since it covers the same area as our controls
        // and would otherwise hide them.
        SetWindowPos(d.child, HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE);
    } else {
        width = std::max<int>(width, client.right);
        // Without a placeholder the child starts where our client area ends. Its own height is
        // used for the window, and the client height is added afterwards for the whole dialog.
        SetWindowPos(d.child, HWND_BOTTOM, 0, client.bottom, width, height, SWP_NOACTIVATE);
        height += client.bottom;
    }
    RECT frame{};
    GetWindowRect(d.dialog, &frame);
    // SetWindowPos takes the outer size, so the frame's share, outer size less client size, is
    // added to the new client size.
    int extraWidth = (frame.right - frame.left) - client.right;
    int extraHeight = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(d.dialog, nullptr, 0, 0, width + extraWidth, height + extraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR ExplorerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FileDialog& d = *reinterpret_cast<FileDialog*>(lParam);
        d.dialog = dialog;
        RunningFileDialogs().push_back({dialog, &d});
        SetUpControls(d);
        MakeChild(d);
        // The request asked for a hook or template but got no child window, so the dialog ends
        // with an error rather than running without it.
        if (!d.child && (d.request->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLEHOOK))) {
            cd::SetExtendedError(CDERR_DIALOGFAILURE);
            EndDialog(dialog, kEndedByFailure);
            return TRUE;
        }
        // Sent once the child exists and is laid out. The folder shown by SetUpControls came
        // before that, so its notification follows here.
        NotifyHook(d, CDN_INITDONE);
        NotifyHook(d, CDN_FOLDERCHANGE);
        return TRUE;
    }
    FileDialog* d = FileDialogOf(dialog);
    if (!d) return FALSE;
    LRESULT answer = 0;
    switch (message) {
    case WM_DESTROY:
        ForgetFileDialog(dialog);
        return FALSE;
    case WM_COMMAND:
        return HandleCommand(*d, wParam);
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        if (!AnswerRequest(*d, message, wParam, lParam, answer)) return FALSE;
        // A dialog procedure's return value only says whether the message was handled; the real
        // answer travels through DWLP_MSGRESULT.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, answer);
        return TRUE;
    }
}

// Our own dialog: the controls of the old-style templates, laid out in one block.
TemplateBuilder OwnTemplate(bool save) {
    TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN, 264, 134,
                      save ? "Save As" : "Open");
    const DWORD visible = WS_VISIBLE;
    const DWORD list = visible | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS;
    t.Add(kStaticClass, stc3, visible | SS_LEFT, 6, 6, 90, 9, "File &name:")
        .Add(kEditClass, edt1, visible | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 6, 16, 90, 12)
        .Add(kListBoxClass, lst1, list, 6, 32, 90, 68)
        .Add(kStaticClass, -1, visible | SS_LEFT, 110, 6, 92, 9, "&Folders:")
        .Add(kStaticClass, stc1, visible | SS_LEFT, 110, 16, 92, 9)
        .Add(kListBoxClass, lst2, list, 110, 32, 92, 68)
        .Add(kStaticClass, stc2, visible | SS_LEFT, 6, 104, 90, 9,
             save ? "Save as &type:" : "Files of &type:")
        .Add(kComboBoxClass, cmb1, visible | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 6,
             114, 90, 60)
        .Add(kStaticClass, -1, visible | SS_LEFT, 110, 104, 92, 9, "Dri&ves:")
        .Add(kComboBoxClass, cmb2, visible | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 110,
             114, 92, 40)
        .Add(kButtonClass, IDOK, visible | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 208, 6, 50, 14,
             save ? "&Save" : "&Open")
        .Add(kButtonClass, IDCANCEL, visible | WS_TABSTOP | BS_PUSHBUTTON, 208, 24, 50, 14, "Cancel")
        .Add(kButtonClass, pshHelp, visible | WS_TABSTOP | BS_PUSHBUTTON, 208, 46, 50, 14, "&Help")
        .Add(kButtonClass, chx1, visible | WS_TABSTOP | BS_AUTOCHECKBOX, 208, 68, 50, 12, "&Read only");
    return t;
}

BOOL RunFileDialog(OPENFILENAME* request, bool save) {
    // Cleared first, so that after a FALSE answer an error of 0 means the user cancelled.
    cd::SetExtendedError(0);
    if (DWORD error = CheckRequest(request)) {
        cd::SetExtendedError(error);
        return FALSE;
    }
    FileDialog d;
    d.request = request;
    d.save = save;
    d.explorer = (request->Flags & OFN_EXPLORER) != 0;
    d.filters = ParseFilter(request->lpstrFilter);
    d.filterIndex = InitialFilterIndex(*request, d.filters.size());
    d.folder = InitialFolder(*request);
    // An empty extension counts as given here; only a null pointer means none.
    d.hasDefaultExtension = request->lpstrDefExt != nullptr;
    if (d.hasDefaultExtension) d.defaultExtension = request->lpstrDefExt;
    // The old-style hook messages have no fixed numbers. The hook gets the same ones by
    // registering the same strings.
    d.selChangedMessage = RegisterWindowMessage(LBSELCHSTRING);
    d.fileNameOkMessage = RegisterWindowMessage(FILEOKSTRING);

    const LPARAM param = reinterpret_cast<LPARAM>(&d);
    INT_PTR result;
    if (!d.explorer && (request->Flags & OFN_ENABLETEMPLATE)) {
        result = DialogBoxParam(request->hInstance, request->lpTemplateName, request->hwndOwner, OldStyleProc,
                                param);
    } else {
        // Must stay alive until the modal call returns, as the dialog is made from its memory.
        TemplateBuilder own = OwnTemplate(save);
        result = DialogBoxIndirectParam(request->hInstance, own.Template(), request->hwndOwner,
                                        d.explorer ? ExplorerProc : OldStyleProc, param);
    }
    // Covers a dialog that ended without its WM_DESTROY reaching the procedure, since the entry
    // would point at d after this function returns.
    if (d.dialog) ForgetFileDialog(d.dialog);
    if (result == -1 || !d.dialog) {
        cd::SetExtendedError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    return result == IDOK;
}

} // namespace
} // namespace winapi::fd

BOOL GetOpenFileName(OPENFILENAME* request) {
    return winapi::fd::RunFileDialog(request, false);
}

BOOL GetSaveFileName(OPENFILENAME* request) {
    return winapi::fd::RunFileDialog(request, true);
}
