// platform/win32/FileDialogs.cpp - the common file dialogs with the program's templates and hooks.
#include "platform/win32/FileDialogs.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/URLFile.h"
#include "framework/Alerts.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "platform/win32/KWinFileSpec.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr int32_t kHelpTopicCommand = 153;
constexpr int16_t kAllFilesStrings = 400;
constexpr int16_t kCDROMStrings = 128;
constexpr int16_t kCDROMStringIndex = 3;
constexpr int16_t kLocateStrings = 132;
constexpr size_t kNameBufferSize = 1024;
constexpr size_t kEmptyFilterSize = 150;
constexpr OSType kAllFilesKey = kAnyFileType;

// File-type categories ----------------------------------------------------------------------------

struct TCategory {
    OSType key;
    char name[32];
};

TDynamicArray& Categories() {
    // Made on first use and kept for the whole run. Entries stay in the order they were added,
    // which is also their order in the filter.
    static TDynamicArray categories(sizeof(TCategory));
    return categories;
}

// The failure a hook caught: raised again once the dialog is closed.
struct TCaughtFailure {
    bool caught = false;
    int16_t number = 0;
    int32_t message = 0;

    void Catch(const TFailure& failure) {
        // Only the first failure is kept, since a later one would hide the cause.
        if (caught) return;
        caught = true;
        number = failure.Number();
        message = failure.Message();
    }
    void RaiseAgain() const {
        if (caught) Failure(number, message);
    }
};

/// The extension of a file type: its code's text without the low byte.
void TypeExtension(OSType type, TString& text) {
    // The code 'DOC ' is 0x444F4320 and becomes 0x444F4300, which leaves the three letters of the
    // extension.
    OSTypeToText(type & 0xFFFFFF00u, text);
}

/// "*.ext;*.ext..." of a record's types, appended.
void AppendPatterns(const KFileType& record, std::string& patterns) {
    for (int32_t i = 1; i <= record.CountTypes(); ++i) {
        TString15 extension;
        TypeExtension(record.GetType(i), extension);
        // The separator is tested on the whole text because BuildFilterString gathers several
        // records of one category into the same string.
        if (!patterns.empty()) patterns += ';';
        patterns += "*.";
        patterns += extension.GetText();
    }
}

// The name Text with the patterns *.TXT gives "Text (*.TXT)|*.TXT|": the label and then the
// pattern, each closed by a bar that BuildFilterString turns into a zero byte.
void AppendEntry(std::string& filter, const char* name, const std::string& patterns) {
    filter += name;
    filter += " (";
    filter += patterns;
    filter += ")|";
    filter += patterns;
    filter += '|';
}

KFileType* RecordAt(const TPointerList& list, int32_t index) {
    return static_cast<KFileType*>(list.At(index));
}

/// The dialog's filter entry (0-based) as a type key: a category's key, a record's key, or
/// '****' past them (the all-files entry).
OSType EntryKey(const TPointerList& fileTypes, const TDynamicArray& categories, int32_t index) {
    if (index < 0) index = 0;
    if (index < categories.Count()) {
        // `categories` holds bare keys, without names, as BuildFilterString fills it; its
        // positions count from 1.
        OSType key = 0;
        std::memcpy(&key, categories.Get(index + 1), sizeof key);
        return key;
    }
    // With two categories, entry 3 is record 3 - 2 + 1 = 2, since entries count from 0 and records
    // from 1.
    const int32_t record = index - categories.Count() + 1;
    if (KFileType* found = record <= fileTypes.Count() ? RecordAt(fileTypes, record) : nullptr)
        return found->GetKey();
    return kAllFilesKey;
}

/// The first file type of the key's record, or of the first record of the key's category.
OSType FirstTypeOfKey(const TPointerList& fileTypes, OSType key) {
    // Record keys are tried in a full pass before the groups, so a key that is both names the
    // single record. An unknown key gives 0.
    for (int32_t i = 1; i <= fileTypes.Count(); ++i)
        if (RecordAt(fileTypes, i)->GetKey() == key) return RecordAt(fileTypes, i)->GetType(1);
    for (int32_t i = 1; i <= fileTypes.Count(); ++i)
        if (OSType(RecordAt(fileTypes, i)->GetGroup()) == key) return RecordAt(fileTypes, i)->GetType(1);
    return 0;
}

/// The text after the last '.' of the path's name ("" when none).
const char* NameExtension(const char* path) {
    // Cutting at the last slash first keeps a dot in a folder name out of it: "/a.b/file" gives
    // "", "/a/x.tar.gz" gives "gz".
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : "";
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    // The cast matters: std::tolower is undefined for a negative char.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Equal only when both texts ended together, so "lnk" and "lnkx" differ.
    return *a == *b;
}

void ShowHelpTopic(int32_t topic) {
    ShowHelp(kHelpTopicCommand, topic);
}

/// The dialog's own window: the hook's window in the old style, its parent (the system dialog)
/// in the Explorer style.
HWND DialogOf(HWND hookWindow, bool explorer) {
    return explorer ? GetParent(hookWindow) : hookWindow;
}

void SetHookAnswer(HWND hookWindow, LRESULT answer) {
    SetWindowLongPtr(hookWindow, DWLP_MSGRESULT, answer);
}

// The open and save dialogs -----------------------------------------------------------------------

/// The custom data of the open and save dialogs.
struct THookRecord {
    const TPointerList* fileTypes = nullptr;
    TDynamicArray* categories = nullptr;
    int32_t command = 0;
    KFileDialogHook options = nullptr;
    void* optionsData = nullptr;
    // Set by AcceptSaveName and cleared by ChooseFile, which then shows the dialog again.
    bool retry = false;
    // A filter entry's key, not always a file type: it may name a category or all files, so
    // FirstTypeOfKey turns it into a type.
    OSType currentType = 0;
    OPENFILENAME* request = nullptr;
    // Set when an FTP address was confirmed. The system dialog then ends as cancelled, and this
    // tells ChooseFile to take the name all the same.
    bool ftpEntered = false;

    bool open = false;
    bool explorer = false;
    std::string previousName; ///< the last name put into the name field (the "lnk" rule)
    TCaughtFailure failure;
};

THookRecord* RecordOf(HWND hookWindow) {
    return reinterpret_cast<THookRecord*>(GetWindowLongPtr(hookWindow, DWLP_USER));
}

/// The text of the name field.
std::string TypedName(THookRecord& record, HWND hookWindow) {
    char text[kNameBufferSize] = {};
    // In the Explorer style the name field belongs to the system dialog, the parent, and is
    // reached by message; in the old style it is a control of the hook's own window.
    if (record.explorer)
        SendMessage(DialogOf(hookWindow, true), CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text));
    else
        GetDlgItemText(hookWindow, edt1, text, int(sizeof text));
    return text;
}

void SetTypedName(THookRecord& record, HWND hookWindow, const char* name) {
    if (record.explorer)
        SendMessage(DialogOf(hookWindow, true), CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(name));
    else
        SetDlgItemText(hookWindow, edt1, name);
}

/// Adjusts the typed name to the current type's extension.
void FixNameField(THookRecord& record, HWND hookWindow) {
    TString15 extension;
    TypeExtension(FirstTypeOfKey(*record.fileTypes, record.currentType), extension);
    if ((extension.GetByteLength() == 0)) return;
    TString1023 name;
    name.SetText(TypedName(record, hookWindow).c_str());
    if ((name.GetByteLength() == 0)) return;
    FixTypedName(name, extension);
    SetTypedName(record, hookWindow, name.GetText());
    // Remembered so that UndoLinkSelection puts back the corrected name rather than the earlier
    // one.
    record.previousName = name.GetText();
}

/// Shows, dims or hides the Options button by the callback's answer.
void SetOptionsButton(HWND hookWindow, intptr_t answer) {
    HWND button = GetDlgItem(hookWindow, kOptionsButton);
    if (!button) return;
    ShowWindow(button, answer == kOptionsHidden ? SW_HIDE : SW_SHOW);
    EnableWindow(button, answer == kOptionsEnabled ? TRUE : FALSE);
}

intptr_t AskOptions(THookRecord& record, intptr_t reason) {
    if (!record.options) return kOptionsHidden;
    return record.options(record.optionsData, reason, record.command,
                          reinterpret_cast<intptr_t>(record.fileTypes), intptr_t(record.currentType));
}

/// The type list shows entry `index` (0-based): the current type follows, the callback is
/// asked, and on the new shell the default extension and the typed name follow.
void TypeSelected(THookRecord& record, HWND hookWindow, int32_t index) {
    // The type is stored before the callback is asked, because AskOptions passes it on and the
    // extension below is looked up from it.
    record.currentType = EntryKey(*record.fileTypes, *record.categories, index);
    SetOptionsButton(hookWindow, AskOptions(record, kOptionsTypeChanged));
    // The old style leaves the typed name alone here; SaveHook corrects it when OK is pressed.
    if (!record.explorer) return;
    TString15 extension;
    TypeExtension(FirstTypeOfKey(*record.fileTypes, record.currentType), extension);
    SendMessage(DialogOf(hookWindow, true), CDM_SETDEFEXT, 0,
                reinterpret_cast<LPARAM>((extension.GetByteLength() == 0) ? nullptr : extension.GetText()));
    FixNameField(record, hookWindow);
}

/// What every open and save dialog shares; runs after the open or save hook.
void SharedHook(THookRecord& record, HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT selectionChanged = RegisterWindowMessage(LBSELCHSTRING);
    if (message == WM_INITDIALOG) {
        // nFilterIndex counts from 1 and EntryKey from 0: the third entry arrives as 3 and is
        // passed as 2. A 0 is taken as the first entry.
        const DWORD index = record.request->nFilterIndex;
        TypeSelected(record, hookWindow, index > 0 ? int32_t(index) - 1 : 0);
    } else if (record.explorer && message == selectionChanged && wParam == WPARAM(cmb1)) {
        TypeSelected(record, hookWindow, LOWORD(lParam));
    } else if (!record.explorer && message == WM_COMMAND && LOWORD(wParam) == cmb1 &&
               HIWORD(wParam) == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessage(hookWindow, cmb1, CB_GETCURSEL, 0, 0);
        TypeSelected(record, hookWindow, index < 0 ? 0 : int32_t(index));
    } else if (message == WM_COMMAND && LOWORD(wParam) == kOptionsButton) {
        SetOptionsButton(hookWindow, AskOptions(record, kOptionsPressed));
    }
}

/// The start of both hooks: the record is kept with the hook's window, the look applied and the
/// dialog centred.
void InitHook(THookRecord& record, HWND hookWindow) {
    SetWindowLongPtr(hookWindow, DWLP_USER, reinterpret_cast<LPARAM>(&record));
    if (IsCTL3DActive()) CTL3DSubclassDialog(hookWindow);
    // In the Explorer style the hook's window is a child, so it is the parent that gets centred.
    CenterOnScreen(DialogOf(hookWindow, record.explorer));
}

/// Whether the message is the new shell's notification `code`.
bool IsNotification(UINT message, LPARAM lParam, UINT code) {
    return message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == code;
}

/// The "lnk" rule of the new shell: a selection that puts a link's name into the name field of
/// the system dialog is undone; any other name is remembered in `previous`.
void UndoLinkSelection(HWND dialog, std::string& previous) {
    char name[kNameBufferSize] = {};
    SendMessage(dialog, CDM_GETSPEC, sizeof name, reinterpret_cast<LPARAM>(name));
    // Compared without case, so "Report.LNK" counts as a link too. `previous` is left as it is
    // then, ready for the next link selected.
    if (EqualsIgnoringCase(NameExtension(name), "lnk"))
        SendMessage(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(previous.c_str()));
    else
        previous = name;
}

bool OpenHook(THookRecord& record, HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kFtpButton) {
        // The address goes into the request's own name buffer, which is ChooseFile's `name`.
        record.ftpEntered = RunFtpLocationDialog(record.request->lpstrFile, record.request->nMaxFile);
        // Posted, not sent, so this hook returns before the dialog begins to close.
        if (record.ftpEntered) PostMessage(DialogOf(hookWindow, record.explorer), WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    if ((message == WM_COMMAND && LOWORD(wParam) == pshHelp) || IsNotification(message, lParam, CDN_HELP)) {
        ShowHelpTopic(kOpenHelpTopic);
        return true;
    }
    return false;
}

bool SaveHook(THookRecord& record, HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT fileNameOK = RegisterWindowMessage(FILEOKSTRING);
    if (message == fileNameOK) {
        const auto* request = reinterpret_cast<const OPENFILENAME*>(lParam);
        const bool accepted = AcceptSaveName(request && request->lpstrFile ? request->lpstrFile : "", record.retry);
        // 1 tells the dialog to stay open with the name refused, 0 lets it close.
        SetHookAnswer(hookWindow, accepted ? 0 : 1);
        return !accepted;
    }
    if ((message == WM_COMMAND && LOWORD(wParam) == pshHelp) || IsNotification(message, lParam, CDN_HELP)) {
        ShowHelpTopic(kSaveHelpTopic);
        return true;
    }
    // The field is corrected before the system dialog reads it: the hook answers false, so OK is
    // then processed as usual with the new name.
    if (!record.explorer && message == WM_COMMAND && LOWORD(wParam) == IDOK) FixNameField(record, hookWindow);
    if (record.explorer && IsNotification(message, lParam, CDN_SELCHANGE))
        UndoLinkSelection(DialogOf(hookWindow, true), record.previousName);
    return false;
}

uintptr_t FileDialogHook(HWND hookWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    THookRecord* record = nullptr;
    if (message == WM_INITDIALOG) {
        const auto* request = reinterpret_cast<const OPENFILENAME*>(lParam);
        record = request ? reinterpret_cast<THookRecord*>(request->lCustData) : nullptr;
        if (!record) return 0;
        InitHook(*record, hookWindow);
    } else {
        record = RecordOf(hookWindow);
        if (!record) return 0;
    }
    // Once a failure is caught the dialog is on its way out, and its last messages must not run
    // the hooks again.
    if (record->failure.caught) return 0;
    TFailureFrame frame;
    // A failure must not pass through the system's dialog code, so it is stored here, the dialog
    // is ended, and RunRequest raises it after the call.
    try {
        bool handled = record->open ? OpenHook(*record, hookWindow, message, wParam, lParam)
                                    : SaveHook(*record, hookWindow, message, wParam, lParam);
        SharedHook(*record, hookWindow, message, wParam, lParam);
        frame.Remove();
        return handled ? 1 : 0;
    } catch (const TFailure& failure) { // raised again once the dialog is closed
        record->failure.Catch(failure);
        EndDialog(DialogOf(hookWindow, record->explorer), IDCANCEL);
        return 1;
    }
}

/// The filter block, freed on every exit.
struct TBlockHolder {
    char* block;
    explicit TBlockHolder(char* b) : block(b) {}
    ~TBlockHolder() { FreeBlock(block); }
    TBlockHolder(const TBlockHolder&) = delete;
    TBlockHolder& operator=(const TBlockHolder&) = delete;
};

/// The 1-based filter index of the type key: its place among the categories, or the number of
/// categories plus its record's place (1 when none).
DWORD FilterIndexOf(const TPointerList& fileTypes, const TDynamicArray& categories, OSType key) {
    // This is the reverse of EntryKey with a base of 1: with two categories the third record gives
    // 5, and EntryKey turns 5 - 1 = 4 back into record 3.
    const int32_t category = categories.IndexOf(&key);
    if (category > 0) return DWORD(category);
    for (int32_t i = 1; i <= fileTypes.Count(); ++i)
        if (RecordAt(fileTypes, i)->GetKey() == key) return DWORD(categories.Count() + i);
    return 1;
}

/// Runs the request with the component event flag set; a failure of a hook is raised again
/// afterwards.
BOOL RunRequest(OPENFILENAME& request, bool open, const TCaughtFailure& failure) {
    BOOL confirmed = FALSE;
    {
        // The guard ends with this block, before a failure is raised.
        ComponentEventGuard dialog;
        confirmed = open ? GetOpenFileName(&request) : GetSaveFileName(&request);
    }
    failure.RaiseAgain();
    return confirmed;
}

/// A request of the program's: the filter, the name buffer, the flags, our hook with its data
/// and the template of the program file, owned by the active window.
OPENFILENAME MakeRequest(const char* filter, DWORD filterIndex, char* name, size_t size, DWORD flags,
                         LPOFNHOOKPROC hook, void* data, const char* templateName) {
    // Fields not set below stay zero; callers add the title, the default extension or the initial
    // folder afterwards. The pointers are only kept, so filter, name and data must outlive the
    // dialog.
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    request.hInstance = WinState().instance;
    request.lpstrFilter = filter;
    request.nFilterIndex = filterIndex;
    request.lpstrFile = name;
    request.nMaxFile = DWORD(size);
    request.Flags = flags;
    request.lCustData = reinterpret_cast<LPARAM>(data);
    request.lpfnHook = hook;
    request.lpTemplateName = templateName;
    return request;
}

// The FTP location --------------------------------------------------------------------------------

KFtpLocationAsker gFtpAsker = nullptr;
// The last confirmed location, offered as the starting point of the next FTP dialog until
// ForgetFtpLocation clears it.
TFtpLocation gLastFtpLocation;

// The chooser of several files, the folder chooser and the locate-file dialog ----------------------

/// The hook of a dialog run for an object of ours (the request's custom data): it is kept with
/// the hook's window at WM_INITDIALOG and gets every message.
template <class Owner>
uintptr_t OwnerHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* request = reinterpret_cast<const OPENFILENAME*>(lParam);
        // Without a request the slot is 0 and each later message is answered with 0.
        SetWindowLongPtr(window, DWLP_USER, request ? request->lCustData : 0);
    }
    // The pointer went through void* and an integer, so the object given to MakeRequest must be
    // exactly an Owner.
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtr(window, DWLP_USER));
    return owner ? owner->Hook(window, message, wParam, lParam) : 0;
}

/// A list box entry's text.
std::string ListText(HWND dialog, int list, int index) {
    const LRESULT length = SendDlgItemMessage(dialog, list, LB_GETTEXTLEN, WPARAM(index), 0);
    // An error answer is negative; it, an empty entry and one of 1024 characters or more all give
    // empty text.
    if (length <= 0 || length >= LRESULT(kNameBufferSize)) return {};
    // LB_GETTEXT writes a closing zero byte too, hence one more character, dropped again below.
    std::string text(size_t(length) + 1, '\0');
    SendDlgItemMessage(dialog, list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(length));
    return text;
}

/// The process's current folder, which the old-style dialogs follow.
std::string CurrentFolderText() {
    char folder[kNameBufferSize] = {};
    return getcwd(folder, sizeof folder) ? folder : "";
}

bool ListHolds(HWND dialog, int list, const char* text) {
    const LRESULT count = SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (ListText(dialog, list, int(i)) == text) return true;
    return false;
}

} // namespace

// File-type categories ----------------------------------------------------------------------------

void AddFileTypeCategory(OSType key, const TString& name) {
    TCategory category{key, {}};
    // The array starts zeroed and one byte is held back, so a cut name still ends in zero.
    std::strncpy(category.name, name.GetText(), sizeof category.name - 1);
    TDynamicArray& table = Categories();
    // Positions count from 1, so Count() + 1 appends. A key given twice gets two entries.
    table.InsertAt(table.Count() + 1, &category);
}

void ClearFileTypeCategories() {
    Categories().RemoveAll();
}

int32_t CountFileTypeCategories() {
    return Categories().Count();
}

bool GetFileTypeCategory(int32_t index, OSType& key, TString& name) {
    TDynamicArray& table = Categories();
    if (index < 1 || index > table.Count()) return false;
    TCategory category{};
    std::memcpy(&category, table.Get(index), sizeof category);
    key = category.key;
    name.SetText(category.name);
    return true;
}

// The filter --------------------------------------------------------------------------------------

char* BuildFilterString(const TPointerList& fileTypes, bool allFiles, TDynamicArray& categories) {
    // No types give an empty filter even when `allFiles` is set; KWinMultiFileChooser::Run then
    // supplies the all-files entry itself.
    if (fileTypes.Count() == 0) return static_cast<char*>(NewZeroedBlock(kEmptyFilterSize, 1));
    std::string filter;
    // When FileTypesShareFlag answers true, the category entries are left out, `categories` gains
    // no key and the filter begins with the records.
    if (!FileTypesShareFlag(fileTypes)) {
        for (int32_t c = 1; c <= CountFileTypeCategories(); ++c) {
            OSType key = 0;
            TString31 name;
            GetFileTypeCategory(c, key, name);
            std::string patterns;
            for (int32_t i = 1; i <= fileTypes.Count(); ++i)
                if (OSType(RecordAt(fileTypes, i)->GetGroup()) == key) AppendPatterns(*RecordAt(fileTypes, i), patterns);
            // A category without a matching type gets neither an entry nor a key. The two must
            // stay in step, because EntryKey and FilterIndexOf count filter positions from
            // `categories`.
            if (patterns.empty()) continue;
            AppendEntry(filter, name.GetText(), patterns);
            categories.InsertAt(categories.Count() + 1, &key);
        }
    }
    for (int32_t i = 1; i <= fileTypes.Count(); ++i) {
        const KFileType& record = *RecordAt(fileTypes, i);
        TString31 name;
        record.GetName(name);
        std::string patterns;
        AppendPatterns(record, patterns);
        AppendEntry(filter, name.GetText(), patterns);
    }
    // The all-files entry comes last, where EntryKey takes an index past the records for it.
    if (allFiles) {
        TString255 name;
        GetIndexedString(name, kAllFilesStrings, 1);
        AppendEntry(filter, name.GetText(), "*.*");
    }
    // Every bar is replaced, so a name or pattern must not hold one of its own.
    std::replace(filter.begin(), filter.end(), '|', '\0');
    // The additional zero byte makes the empty string that ends the list: "A (*.a)|*.a|" has 12
    // characters and takes 13 bytes. The caller frees the block, here through TBlockHolder.
    char* block = static_cast<char*>(NewZeroedBlock(filter.size() + 1, 1));
    std::memcpy(block, filter.data(), filter.size());
    return block;
}

void FixTypedName(TString& name, const TString& extension) {
    if ((name.GetByteLength() == 0)) return;
    std::string text = name.GetText();
    const size_t slash = text.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot < nameStart) dot = std::string::npos;
    // Names are cut to eight characters and three here: "/d/longfilename.text" becomes
    // "/d/longfile.tex" before the extension is put on.
    if (IsWin32s()) {
        std::string base = text.substr(nameStart, (dot == std::string::npos ? text.size() : dot) - nameStart);
        std::string ext = dot == std::string::npos ? std::string() : text.substr(dot + 1, 3);
        text = text.substr(0, nameStart) + base.substr(0, 8);
        if (dot != std::string::npos) {
            // Taken before the dot is appended, so it is the new dot's position in the shortened
            // text.
            dot = text.size();
            text += '.' + ext;
        }
    }
    if (dot == std::string::npos) {
        text += '.';
    } else if (text.size() - dot - 1 <= 3) {
        // Up to three characters after the dot count as an extension and are replaced: "a.doc"
        // with the extension TXT becomes "a.TXT".
        text.erase(dot + 1);
    } else {
        // A longer ending is taken as part of the name: "notes.backup" becomes "notes.backup.TXT".
        text += '.';
    }
    text += extension.GetText();
    name.SetText(text.c_str());
}

// Answers whether the save dialog may close on this path. `retry` is only ever set here, never
// cleared; it has ChooseFile run the dialog again after it has closed.
bool AcceptSaveName(const char* path, bool& retry) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    const char* name = slash ? slash + 1 : path;
    // A name that is nothing but an extension: the dialog is shown again.
    if (dot && dot == name) retry = true;
    if (dot && dot < name) dot = nullptr;
    // The part before the dot may have eight characters: "report123.txt" has nine and is refused.
    if (IsWin32s() && dot && dot - name > 8) {
        retry = true;
        return false;
    }
    if (dot && std::strlen(dot + 1) > 3) return false;
    if (std::strpbrk(path, "?*")) return false;
    return true;
}

// The dialogs -------------------------------------------------------------------------------------

bool ChooseFile(bool open, const TString& title, int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                OSType& type, KFileDialogHook options, void* optionsData) {
    TDynamicArray categories(sizeof(OSType));
    // Only an open dialog offers the all-files entry. The holder must outlive the loop below, as
    // the request points into its block.
    TBlockHolder filter(BuildFilterString(fileTypes, open, categories));
    const bool explorer = IsNewShell();

    char name[kNameBufferSize] = {};
    TString15 defaultExtension;
    if (!open) {
        TString255 fileName;
        file.GetName(fileName);
        // On Win32s a name that begins with a dot is not proposed, and the field starts empty.
        if (!(IsWin32s() && fileName.GetText()[0] == '.'))
            std::strncpy(name, fileName.GetText(), sizeof name - 1);
        OSType fileType = 0;
        file.GetFileType(fileType);
        TypeExtension(fileType, defaultExtension);
    }

    THookRecord record;
    record.fileTypes = &fileTypes;
    record.categories = &categories;
    record.command = command;
    record.options = options;
    record.optionsData = optionsData;
    record.open = open;
    record.explorer = explorer;
    // UndoLinkSelection has a name to restore even if the first thing selected is a link.
    record.previousName = name;

    const DWORD flags = (open ? 0x1C74 : 0xC76) | (explorer ? OFN_EXPLORER : 0);
    OPENFILENAME request =
        MakeRequest(filter.block, FilterIndexOf(fileTypes, categories, type), name, sizeof name, flags, FileDialogHook,
                    &record, open ? (explorer ? "VTOPEN95" : "VTOPEN") : (explorer ? "VTSAVE95" : "VTSAVE"));
    request.lpstrTitle = (title.GetByteLength() == 0) ? nullptr : title.GetText();
    request.lpstrDefExt = open || (defaultExtension.GetByteLength() == 0) ? nullptr : defaultExtension.GetText();
    // The hook reads the filter index and name buffer through this pointer, so it must be set
    // before the dialog runs.
    record.request = &request;

    BOOL confirmed = FALSE;
    // Each pass uses the same request and `name`, so the dialog comes back with the name last
    // accepted. An open dialog or a cancelled one ends the loop at once.
    for (;;) {
        confirmed = RunRequest(request, open, record.failure);
        if (open || !confirmed) break;
        if (record.retry) {
            record.retry = false;
            continue;
        }
        // A path on a CD-ROM brings a message and then the dialog again, until another path is
        // accepted or the dialog is cancelled.
        if (IsOnCDROM(name)) {
            TString255 text;
            GetIndexedString(text, kCDROMStrings, kCDROMStringIndex);
            AlertMessage(text);
            continue;
        }
        break;
    }
    // An FTP address closes the dialog through Cancel, so `confirmed` alone would lose it. A real
    // Cancel returns with `file` and `type` unchanged.
    if (!confirmed && !record.ftpEntered) return false;
    file.SetPath(name, false);
    if (confirmed) {
        const OSType chosen =
            EntryKey(fileTypes, categories, request.nFilterIndex > 0 ? int32_t(request.nFilterIndex) - 1 : 0);
        // Saving takes the chosen entry's key. Opening only notes all files; any other entry
        // leaves the caller's `type` as it was.
        if (!open)
            type = chosen;
        else if (chosen == kAllFilesKey)
            type = kAllFilesKey;
    }
    return true;
}

void CenterOnScreen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // On a screen 1024 wide a dialog 400 wide goes to (1024 - 400) / 2 = 312.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

uintptr_t CenteringColorHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) CenterOnScreen(dialog);
    return 0;
}

} // namespace

bool ChooseColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue) {
    static COLORREF custom[16];
    // Sixteen shades from RGB(0, 0, 0) to RGB(0, 0, 240), set anew on each call, so custom colours
    // the user defined last time are not kept.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(0, 0, i * 0x10);
    CHOOSECOLOR request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    // The dialog works with 8 bits per component: 0xFFFF goes in as 255 and comes back as 255 *
    // 256 = 0xFF00, so confirming an unchanged colour clears the low bytes.
    request.rgbResult = RGB(red >> 8, green >> 8, blue >> 8);
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    request.lpfnHook = CenteringColorHook;
    BOOL confirmed = FALSE;
    {
        ComponentEventGuard dialog;
        confirmed = ChooseColor(&request);
    }
    if (!confirmed) return false;
    red = uint16_t(GetRValue(request.rgbResult) * 256);
    green = uint16_t(GetGValue(request.rgbResult) * 256);
    blue = uint16_t(GetBValue(request.rgbResult) * 256);
    return true;
}

// The FTP location --------------------------------------------------------------------------------

KFtpLocationAsker SetFtpLocationAsker(KFtpLocationAsker asker) {
    KFtpLocationAsker previous = gFtpAsker;
    gFtpAsker = asker;
    return previous;
}

bool RunFtpLocationDialog(char* name, size_t size) {
    if (!gFtpAsker) return false;
    // The asker edits a copy, so cancelling leaves the remembered location as it was.
    TFtpLocation location = gLastFtpLocation;
    bool confirmed = false;
    {
        ComponentEventGuard dialog;
        confirmed = gFtpAsker(location);
    }
    if (confirmed) AcceptFtpLocation(location, name, size);
    return confirmed;
}

void AcceptFtpLocation(const TFtpLocation& location, char* name, size_t size) {
    // Remembered before the buffer is tested, so a null `name` still updates it.
    gLastFtpLocation = location;
    TString1023 url;
    MakeFtpUrl(url, location.path.GetText(), location.server.GetText(), location.user.GetText(),
               location.password.GetText());
    if (!name || size == 0) return;
    std::strncpy(name, url.GetText(), size - 1);
    // strncpy adds no zero byte when the address fills the buffer; a longer address is cut to size
    // - 1 characters.
    name[size - 1] = 0;
}

void ForgetFtpLocation() {
    gLastFtpLocation = TFtpLocation{};
}

// The chooser of several files ----------------------------------------------------------------------

KWinMultiFileChooser::KWinMultiFileChooser(const TString& folder, TPointerList* given, void* callbackData,
                                           KFileEntryMaker maker, bool lend)
    : KMultiFileChooser(given, callbackData, maker, lend) {
    fFolder.Assign(folder);
}

KWinMultiFileChooser* NewMultiFileChooser(const TString& folder, TPointerList* given, void* callbackData,
                                          KFileEntryMaker maker, bool lend) {
    return new KWinMultiFileChooser(folder, given, callbackData, maker, lend);
}

void KWinMultiFileChooser::SetFileTypes(const TPointerList& fileTypes) {
    TDynamicArray categories(sizeof(OSType));
    TBlockHolder filter(BuildFilterString(fileTypes, true, categories));
    // Entries of a name and a pattern, each ending in a zero byte, up to the empty name.
    const char* entry = static_cast<const char*>(filter.block);
    fFilter.clear();
    while (*entry) {
        const size_t length = std::strlen(entry) + 1;
        fFilter.append(entry, length);
        entry += length;
    }
}

bool KWinMultiFileChooser::Run() {
    // Without types, the all-files entry alone.
    std::string text = fFilter;
    if (text.empty()) {
        TString255 allFiles;
        GetIndexedString(allFiles, kAllFilesStrings, 1);
        text = std::string(allFiles.GetText()) + " (*.*)|*.*|";
        std::replace(text.begin(), text.end(), '|', '\0');
    }
    // `text` already closes each string with a zero byte, and the additional zeroed byte ends the
    // list.
    TBlockHolder filter(static_cast<char*>(NewZeroedBlock(text.size() + 1, 1)));
    std::memcpy(filter.block, text.data(), text.size());
    char name[kNameBufferSize] = {};
    fAccepted = false;
    // Without OFN_EXPLORER this is an old-style dialog, so the window the hook gets is the dialog
    // itself and its controls are reached directly.
    OPENFILENAME request = MakeRequest(filter.block, 1, name, sizeof name,
                                       OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE,
                                       OwnerHook<KWinMultiFileChooser>, this, "VTMULTIGET");
    request.lpstrInitialDir = (fFolder.GetByteLength() == 0) ? nullptr : fFolder.GetText();
    {
        ComponentEventGuard dialog;
        GetOpenFileName(&request);
    }
    // The hook decides: "Close" sets the flag and ends the dialog, so GetOpenFileName's own answer
    // is not used.
    return fAccepted;
}

void KWinMultiFileChooser::UpdateButtons(HWND dialog) {
    HWND focus = GetFocus();
    // The Add button itself counts, or it would go dim as soon as it took the focus.
    const bool onFiles = focus && (focus == GetDlgItem(dialog, lst1) || focus == GetDlgItem(dialog, edt1) ||
                                   focus == GetDlgItem(dialog, kAddButton));
    EnableWindow(GetDlgItem(dialog, kAddButton), onFiles);
    EnableWindow(GetDlgItem(dialog, kRemoveButton),
                 SendDlgItemMessage(dialog, kSelectedFilesList, LB_GETSELCOUNT, 0, 0) > 0);
    EnableWindow(GetDlgItem(dialog, kAddAllButton), SendDlgItemMessage(dialog, lst1, LB_GETCOUNT, 0, 0) > 0);
}

void KWinMultiFileChooser::AddPath(HWND dialog, const TString& path) {
    // Duplicates are dropped before VisitFile is called, so it does not see a listed path twice.
    if (ListHolds(dialog, kSelectedFilesList, path.GetText())) return;
    const DWORD attributes = GetFileAttributes(path.GetText());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (!VisitFile(path)) return;
    SendDlgItemMessage(dialog, kSelectedFilesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.GetText()));
}

void KWinMultiFileChooser::AddTyped(HWND dialog) {
    char typed[kNameBufferSize] = {};
    GetDlgItemText(dialog, edt1, typed, int(sizeof typed));
    if (!typed[0]) return;
    // Paths keep their case: file names are case-sensitive here.
    std::string path = typed[0] == '/' ? std::string(typed) : CurrentFolderText() + "/" + typed;
    const DWORD attributes = GetFileAttributes(path.c_str());
    // The pattern is looked for in the typed text, not in the full path, so a '*' in the current
    // folder's name does not count.
    if (std::strpbrk(typed, "*?") ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        // A pattern or a folder: the system dialog shows what matches it, or opens the folder.
        // The command comes from no button, so the hook leaves it to the system dialog.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    TString1023 text;
    text.SetText(path.c_str());
    AddPath(dialog, text);
}

void KWinMultiFileChooser::AddAll(HWND dialog) {
    HWND list = GetDlgItem(dialog, kSelectedFilesList);
    // Drawing is held back while the entries go in and the list is repainted once at the end;
    // without the last two calls it would stay stale.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    const LRESULT count = SendDlgItemMessage(dialog, lst1, LB_GETCOUNT, 0, 0);
    const std::string folder = CurrentFolderText();
    for (LRESULT i = 0; i < count; ++i) {
        TString1023 text;
        // `lst1` holds bare names, so the folder is put in front: "a.txt" in "/docs" becomes
        // "/docs/a.txt".
        text.SetText((folder + "/" + ListText(dialog, lst1, int(i))).c_str());
        AddPath(dialog, text);
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void KWinMultiFileChooser::RemoveSelected(HWND dialog) {
    const LRESULT count = SendDlgItemMessage(dialog, kSelectedFilesList, LB_GETCOUNT, 0, 0);
    int first = -1;
    // Runs from the end because a deletion moves the entries behind it down by one; going forward
    // would skip some.
    for (LRESULT i = count - 1; i >= 0; --i) {
        if (SendDlgItemMessage(dialog, kSelectedFilesList, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
        // Going downwards, the last value stored is the lowest selected index, where the caret is
        // put afterwards.
        first = int(i);
        const std::string path = ListText(dialog, kSelectedFilesList, int(i));
        TString1023 text;
        text.SetText(path.c_str());
        // The row goes only if the entry was removed as well, which keeps the list box and the
        // chooser's entries alike.
        if (RemoveMatching(text)) SendDlgItemMessage(dialog, kSelectedFilesList, LB_DELETESTRING, WPARAM(i), 0);
    }
    SendDlgItemMessage(dialog, kSelectedFilesList, LB_SETSEL, FALSE, LPARAM(-1));
    if (first >= 0) SendDlgItemMessage(dialog, kSelectedFilesList, LB_SETCARETINDEX, WPARAM(first), 0);
}

uintptr_t KWinMultiFileChooser::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT fileNameOK = RegisterWindowMessage(FILEOKSTRING);
    if (message == WM_INITDIALOG) {
        if (IsCTL3DActive()) CTL3DSubclassDialog(dialog);
        CenterOnScreen(dialog);
        TPointerList* entries = GetEntries();
        for (int32_t i = 1; entries && i <= entries->Count(); ++i) {
            auto* entry = static_cast<KFileEntry*>(entries->At(i));
            TString1023 path;
            if (entry && entry->GetFileSpec()) entry->GetFileSpec()->GetFullPath(path);
            SendDlgItemMessage(dialog, kSelectedFilesList, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(path.GetText()));
        }
        UpdateButtons(dialog);
        return 1;
    }
    if (message == fileNameOK) return 0;
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    uintptr_t handled = 0;
    if (id == kAddButton || (id == lst1 && code == LBN_DBLCLK)) {
        AddTyped(dialog);
        handled = 1;
    } else if (id == kAddAllButton) {
        AddAll(dialog);
        handled = 1;
    } else if (id == kRemoveButton || (id == kSelectedFilesList && code == LBN_DBLCLK)) {
        RemoveSelected(dialog);
        handled = 1;
    } else if (id == IDOK && lParam) {
        // "Close" pressed (or Enter while it is the default button).
        fAccepted = true;
        EndDialog(dialog, IDOK);
        handled = 1;
    } else if (id == IDCANCEL) {
        // `handled` stays 0, so the system dialog closes itself.
        fAccepted = false;
    } else if (id == pshHelp) {
        ShowHelpTopic(kMultiFileHelpTopic);
        handled = 1;
    }
    // Focus and selection changes arrive as commands too, so the buttons are brought up to date
    // after each one.
    UpdateButtons(dialog);
    // The default button follows the focus.
    HWND focus = GetFocus();
    if (focus == GetDlgItem(dialog, lst1) || focus == GetDlgItem(dialog, edt1))
        SendMessage(dialog, DM_SETDEFID, kAddButton, 0);
    else if (focus == GetDlgItem(dialog, kSelectedFilesList))
        SendMessage(dialog, DM_SETDEFID, kRemoveButton, 0);
    else if (focus == GetDlgItem(dialog, lst2) || id == cmb1 || id == cmb2)
        SendMessage(dialog, DM_SETDEFID, IDOK, 0);
    return handled;
}

// The folder chooser --------------------------------------------------------------------------------

KWinFolderChooser* NewFolderChooser() {
    return new KWinFolderChooser;
}

bool KWinFolderChooser::Choose() {
    // The literal's own closing zero follows the last \0 and gives the empty string that ends the
    // filter.
    static const char kFilter[] = " (*.*)\0*.*\0";
    // A non-empty starting name; Choose never reads the buffer back, as the result is the folder
    // in `fFolder`.
    char name[kNameBufferSize] = "bozo";
    fChosen = false;
    fFolder.SetText("");
    OPENFILENAME request = MakeRequest(kFilter, 1, name, sizeof name,
                                       OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE,
                                       OwnerHook<KWinFolderChooser>, this, "VTGETFOLDER");
    {
        ComponentEventGuard dialog;
        GetOpenFileName(&request);
    }
    return fChosen;
}

uintptr_t KWinFolderChooser::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        if (IsCTL3DActive()) CTL3DSubclassDialog(dialog);
        CenterOnScreen(dialog);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        fChosen = true;
        // The old-style dialog changes the process's folder as the user browses, so the current
        // folder is the one on display.
        fFolder.SetText(CurrentFolderText().c_str());
        EndDialog(dialog, IDOK);
        // Answering 1 keeps OK from the system dialog, which would otherwise try to open the typed
        // name as a file.
        return 1;
    case IDCANCEL:
        fChosen = false;
        fFolder.SetText("");
        return 0;
    case pshHelp:
        ShowHelpTopic(kFolderHelpTopic);
        return 1;
    default:
        return 0;
    }
}

// The locate-file dialog ------------------------------------------------------------------------------

KWinLocateFileDialog::KWinLocateFileDialog(const TString& message, TPointerList* fileTypes)
    : KFindFileRequest(fileTypes, message) {}

KWinLocateFileDialog* NewLocateFileDialog(const TString& message, TPointerList* fileTypes) {
    return new KWinLocateFileDialog(message, fileTypes);
}

bool KWinLocateFileDialog::Run(KFileSpec& file) {
    fChosen = false;
    if (ShouldSkip()) return false;
    fSkipped = false;
    static const TPointerList kNoTypes;
    // A null type list is treated as an empty one, so the dialog runs with an empty filter.
    const TPointerList& types = fFileTypes ? *fFileTypes : kNoTypes;
    TDynamicArray categories(sizeof(OSType));
    TBlockHolder filter(BuildFilterString(types, true, categories));
    char name[kNameBufferSize] = {};
    TString255 fileName;
    file.GetName(fileName);
    std::strncpy(name, fileName.GetText(), sizeof name - 1);
    OSType fileType = 0, documentType = 0;
    file.GetFileType(fileType);
    // The two types serve different ends: the file type gives the default extension, the document
    // type picks the filter entry shown first.
    file.GetDocumentType(documentType);
    TString15 defaultExtension;
    TypeExtension(fileType, defaultExtension);
    fExplorer = IsNewShell();
    // Cancelled until proved otherwise: the hook clears this on CDN_FILEOK or IDOK.
    fCancelled = true;
    fPreviousName = name;

    OPENFILENAME request = MakeRequest(filter.block, FilterIndexOf(types, categories, documentType), name, sizeof name,
                                       0x1074 | (fExplorer ? OFN_EXPLORER : 0), OwnerHook<KWinLocateFileDialog>, this,
                                       fExplorer ? "VTFINDFILE95" : "VTFINDFILE");
    request.lpstrDefExt = (defaultExtension.GetByteLength() == 0) ? nullptr : defaultExtension.GetText();
    fRequest = &request;
    BOOL confirmed = FALSE;
    {
        ComponentEventGuard dialog;
        confirmed = GetOpenFileName(&request);
    }
    // `request` is a local, so the member must not keep its address beyond the call.
    fRequest = nullptr;
    // All three are tested: IDOK clears `fCancelled` before the system dialog has checked the
    // name, so the flag alone proves nothing.
    if (!confirmed || fCancelled || fSkipped) return false;
    fResultPath.SetText(name);
    fChosen = true;
    return true;
}

void KWinLocateFileDialog::Skip(HWND window, bool all) {
    fResultPath.SetText("");
    // Set before the closing message is posted, so the cancel that follows is known as a skip.
    fSkipped = true;
    fCancelled = true;
    if (all) SetSkipAll();
    // The closing message is posted so that the hook returns first. The Explorer dialog is asked
    // to close as a window, the old one through its Cancel command.
    HWND dialog = DialogOf(window, fExplorer);
    if (fExplorer)
        PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

uintptr_t KWinLocateFileDialog::Hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        fCancelled = true;
        SetDlgItemText(window, kLocateMessageText, fPrompt.GetText());
        if (IsCTL3DActive()) CTL3DSubclassDialog(window);
        CenterOnScreen(DialogOf(window, fExplorer));
        if (fExplorer) {
            TString255 label;
            GetIndexedString(label, kLocateStrings, 1);
            // In the Explorer style OK belongs to the parent dialog. An empty string keeps the
            // system's label.
            if (!(label.GetByteLength() == 0)) SetDlgItemText(DialogOf(window, true), IDOK, label.GetText());
        }
        return 1;
    }
    if (IsNotification(message, lParam, CDN_FILEOK)) {
        fCancelled = false;
        return 0;
    }
    if (IsNotification(message, lParam, CDN_HELP)) {
        ShowHelpTopic(kOpenHelpTopic);
        return 1;
    }
    if (fExplorer && IsNotification(message, lParam, CDN_SELCHANGE)) {
        UndoLinkSelection(DialogOf(window, true), fPreviousName);
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Only a mark: the 0 leaves OK to the system dialog, and a later Cancel sets the flag
        // again.
        fCancelled = false;
        return 0;
    case IDCANCEL:
        if (!fSkipped) fCancelled = true;
        return 0;
    case kSkipButton:
        Skip(window, false);
        return 1;
    case kSkipAllButton:
        Skip(window, true);
        return 1;
    case pshHelp:
        ShowHelpTopic(kOpenHelpTopic);
        return 1;
    default:
        return 0;
    }
}
