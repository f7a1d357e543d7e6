// framework/KApplicationPrefs.cpp - the application's preferences file, recent files, tool tips
// and file types.
//
// The preferences file is text, lines ended by CR LF, numbers as signed decimals. The
// framework's lines come first; the program's application class appends its own:
//   AppFrame= <left> <top> <right> <bottom>
//   <frame state: 1 normal, 2 maximised, 3 minimised>
//   LastFiles=
//   "<full path>" <file type as a signed 32-bit number>     (one line per recent file)
//   EndFiles=
//   ShowToolTips= <1 or 0>
// It lies in the folder of the system's second program file spec (the user's settings
// folder on this platform, made when first written): its name is the program's with the
// extension "ini" where the UI defaults keep preferences in an ini file, else the program's name
// followed by 'STR#' 150 item 1. A new file is written completely before it replaces the old one.
#include "framework/KApplication.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KToolTipBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/TextFormatting.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The words of the framework's lines.
constexpr char kFrameWord[] = "AppFrame=";
constexpr char kFilesWord[] = "LastFiles=";
constexpr char kEndFilesWord[] = "EndFiles=";
constexpr char kToolTipsWord[] = "ShowToolTips=";
// The buffer of the preferences file's stream.
constexpr int32_t kPrefsBuffer = 0x4000;
// How long a recent file's path may be in the File menu.
constexpr int32_t kRecentFileMenuLength = 30;
// The position that appends a menu item.
constexpr int16_t kAppendItem = static_cast<int16_t>(0x8000);
// The frame states a preferences file may name.
constexpr int32_t kMinimisedState = 3;

// Reads a word (a quoted string or text up to a blank) and raises -1 unless it is `expected`.
void ExpectWord(TStream& stream, const char* expected) {
    char word[TStream::kPathBufferSize];
    stream.ReadQuotedString(word);
    if (std::strcmp(word, expected) != 0) Failure(-1, 0);
}

int32_t ReadNumber(TStream& stream) {
    int32_t value = 0;
    stream.ReadLong(value);
    return value;
}

void WriteLine(TStream& stream, const char* text) {
    stream.WriteCString(text);
    WriteNewLine(stream);
}

// The command of an item the recent-files list puts into the File menu: the item names its own
// place (bit 15, the menu in bits 8-14, the item below).
int32_t ItemCommand(int16_t menu, int32_t item) {
    return 0x8000 | (menu & 0x7F) << 8 | (item & 0xFF);
}

// A path as a menu item text: '/' and '\' would mark shortcuts there, so each is taken
// literally.
void MenuTextOfPath(const TString& path, TString& text) {
    THeapString result;
    for (int32_t i = 0; i < path.GetByteLength(); ++i) {
        const char c = path.GetText()[i];
        if (c == '/' || c == '\\') result.AppendChar('\\');
        result.AppendChar(static_cast<uint8_t>(c));
    }
    text.SetBytes(nullptr, 0);
    text.Append(result);
}

// Deletes the items `first` to `last` of the menu. The menus delete only from an item to the
// end, so what follows the range is put back after it.
void DeleteMenuItemRange(int16_t menu, int16_t first, int16_t last) {
    if (last < first) return;
    struct Item {
        int32_t command = 0;
        TString255 text;
    };
    std::vector<Item> tail;
    const int16_t count = CountMenuItems(menu);
    for (int16_t i = static_cast<int16_t>(last + 1); i <= count; ++i) {
        Item& item = tail.emplace_back();
        item.command = MenuItemToCommand(menu, i);
        if (item.command != 0) GetCommandText(item.command, item.text);
    }
    DeleteMenuItems(menu, first);
    for (const Item& item : tail) {
        if (item.command == 0)
            InsertMenuSeparator(menu, kAppendItem);
        else
            InsertMenuItem(menu, item.text, kAppendItem, item.command, 0);
    }
}

// Makes the folder that holds `file` and every missing folder above it.
void MakeFolderChain(KFileSpec& file) {
    TString1023 folder;
    file.GetFolder(folder);
    std::string path(folder.GetText(), static_cast<size_t>(folder.GetByteLength()));
    if (path.empty() || path.back() != '/') path += '/';
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
        FileSpecHolder spec(FailIfNull(::NewFileSpec()));
        spec->SetPath(path.substr(0, end).c_str(), true);
        if (!spec->Exists()) spec->Create();
    }
}

// Creates `file`; when that fails, makes its missing folders (the user's settings folder before
// the first write) and tries once more.
void CreateInNewFolders(KFileSpec& file) {
    TFailureFrame frame;
    try {
        file.Create();
        frame.Remove();
        return;
    } catch (const TFailure&) { // the folders are made below
    }
    MakeFolderChain(file);
    file.Create();
}

} // namespace

// The preferences file -------------------------------------------------------------------------------

// The preferences file's file spec in the folder of the program file spec `which`.
KFileSpec* KApplication::NewPrefsFileSpec(bool which) {
    KFileSpec* program = FailIfNull(GetProgramFileSpec());
    TString255 name;
    program->GetName(name);
    THeapString path;
    GetProgramFolder(path, which);
    path.Insert(name, path.GetCharCount() + 1);
    FileSpecHolder spec(NewFileSpec(0));
    if (GetUIDefaults().flag2) {
        spec->SetPath(path.GetText(), false);
        spec->SetExtension("ini");
    } else {
        TString255 suffix;
        GetIndexedString(suffix, kPrefsNameStrings, 1);
        // Without the suffix the path would name the program itself.
        if (suffix.GetByteLength() == 0) Failure(-5, 0);
        path.Insert(suffix, path.GetCharCount() + 1);
        spec->SetPath(path.GetText(), false);
    }
    spec->SetAccessMode(0);
    return spec.release();
}

void KApplication::LoadPrefsFile() {
    FileSpecHolder spec(NewPrefsFileSpec(false));
    delete fPrefsFileSpec;
    fPrefsFileSpec = spec.release();

    // Until the user's own file exists, one left beside the program by an older version is read
    // (and left there); the user's file is written from it.
    FileSpecHolder beside(fPrefsFileSpec->GetCreationTime() == 0 ? NewPrefsFileSpec(true) : nullptr);
    if (beside && (beside->GetCreationTime() == 0 || beside->IsSameFile(*fPrefsFileSpec))) beside.reset();
    KFileSpec* const written = fPrefsFileSpec;
    if (beside) fPrefsFileSpec = beside.get();

    bool unread = fPrefsFileSpec->GetCreationTime() == 0;
    if (!unread) {
        TFailureFrame frame;
        try {
            ReadPrefsFile();
            frame.Remove();
        } catch (const TFailure&) { // unreadable: what was read stays, the file is written anew
            unread = true;
        }
    }
    fPrefsFileSpec = written;
    // The user's file is also written at once when it was read from beside the program.
    if (unread || beside) fRewritePrefsAtStart = true;
    if (!fRewritePrefsAtStart) return;
    if (unread) SetDefaultPrefs();
    fPrefsFileSpec->Delete();
}

void KApplication::SetDefaultPrefs() {
    ResetFrame();
}

void KApplication::WritePrefsFile() {
    KFileSpec& target = *FailIfNull(fPrefsFileSpec);
    // The lines go into a temporary file beside the old one, which it replaces once complete.
    FileSpecHolder temporary(NewFileSpec(0));
    bool created = false;
    TFailureFrame frame;
    try {
        THeapString path;
        MakeTemporaryFilePath(target, path);
        temporary->SetPath(path.GetText(), false);
        if (!GetUIDefaults().flag2) temporary->SetFileType(kPrefsFileType);
        CreateInNewFolders(*temporary);
        created = true;
        temporary->SetAccessMode(2);
        temporary->Open(kPrefsBuffer);
        WritePrefs(*FailIfNull(temporary->GetStream2()));
        temporary->SetAccessMode(1);
        temporary->Close();
        temporary->MoveTo(target);
        frame.Remove();
    } catch (const TFailure& failure) { // writing the preferences never stops the caller
        CloseAfterFailure(*temporary);
        if (created) DeleteAfterFailure(*temporary);
        // The user hears that the settings were not kept; the old file stays as it was.
        TFailureFrame report;
        try {
            if (failure.Number() != 0) ReportFailure(failure.Number(), failure.Message());
            report.Remove();
        } catch (const TFailure&) { // reporting failed: only the beep is left
            Beep(10);
        }
    }
}

void KApplication::ReadPrefsFile() {
    KFileSpec& file = *FailIfNull(fPrefsFileSpec);
    TFailureFrame frame;
    try {
        file.SetAccessMode(1);
        file.Open(kPrefsBuffer);
        ReadPrefs(*FailIfNull(file.GetStream()));
        file.Close();
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(file);
        Failure(failure.Number(), failure.Message());
    }
}

bool KApplication::IsPrefsFileClosed() {
    return !FailIfNull(fPrefsFileSpec)->IsOpen();
}

void KApplication::WritePrefs(TStream& stream) {
    Rect16 frame;
    GetFrameBounds(frame);
    stream.WriteCString("AppFrame= ");
    for (int16_t value : {frame.left, frame.top, frame.right}) {
        stream.WriteLong(value);
        stream.WriteCString(" ");
    }
    stream.WriteLong(frame.bottom);
    WriteNewLine(stream);
    stream.WriteLong(GetFrameState());
    WriteNewLine(stream);
    WriteLine(stream, kFilesWord);
    for (int32_t i = 1; i <= CountRecentFiles(); ++i) {
        const KRecentFile* entry = GetRecentFile(i);
        TString1023 path;
        entry->file->GetPathString(path);
        stream.WriteQuotedString(path.GetText());
        stream.WriteCString(" ");
        stream.WriteLong(static_cast<int32_t>(entry->type));
        WriteNewLine(stream);
    }
    WriteLine(stream, kEndFilesWord);
    stream.WriteCString("ShowToolTips= ");
    stream.WriteLong(fToolTipsOn ? 1 : 0);
    WriteNewLine(stream);
}

void KApplication::ReadPrefs(TStream& stream) {
    ExpectWord(stream, kFrameWord);
    Rect16 frame;
    int16_t* const sides[] = {&frame.left, &frame.top, &frame.right, &frame.bottom};
    for (int16_t* side : sides) {
        const int32_t value = ReadNumber(stream);
        if (value < INT16_MIN || value > INT16_MAX) Failure(-1, 0);
        *side = static_cast<int16_t>(value);
    }
    SetFrameBounds(frame, true);
    const int32_t state = ReadNumber(stream);
    if (state < 1 || state > kMinimisedState) Failure(-1, 0);
    if (state != kMinimisedState) SetFrameState(static_cast<int16_t>(state));

    ExpectWord(stream, kFilesWord);
    TDynamicArray& list = *FailIfNull(fRecentFiles);
    for (;;) {
        char path[TStream::kPathBufferSize];
        if (stream.ReadQuotedString(path) == 0 || std::strcmp(path, kEndFilesWord) == 0) break;
        FileSpecHolder file(NewFileSpec(0));
        file->SetPath(path, false);
        const KRecentFile entry{file.get(), static_cast<OSType>(ReadNumber(stream))};
        list.InsertAt(list.Count() + 1, &entry);
        file.release(); // the list holds it now
    }
    fRecentFilesChanged = true;

    ExpectWord(stream, kToolTipsWord);
    fToolTipsOn = ReadNumber(stream) != 0;
}

// Recent files ----------------------------------------------------------------------------------------

const KRecentFile* KApplication::GetRecentFile(int32_t index) const {
    const uint8_t* element = fRecentFiles ? fRecentFiles->Get(index) : nullptr;
    return reinterpret_cast<const KRecentFile*>(element);
}

void KApplication::AddRecentFile(KFileSpec* file, OSType type) {
    FileSpecHolder added(file);
    TDynamicArray& list = *FailIfNull(fRecentFiles);
    for (int32_t i = 1; i <= list.Count(); ++i) {
        const KRecentFile* entry = GetRecentFile(i);
        if (!entry->file->IsSameFile(*file)) continue;
        if (entry->type == type) return; // listed as it is: nothing changes
        RemoveRecentFile(*file);
        break;
    }
    const KRecentFile entry{file, type};
    list.InsertFirst(&entry);
    added.release(); // the list holds it now
    while (list.Count() > fMaxRecentFiles) {
        delete GetRecentFile(list.Count())->file;
        list.DeleteAt(list.Count());
    }
    fRecentFilesChanged = true;
}

void KApplication::RemoveRecentFile(KFileSpec& file) {
    if (!fRecentFiles) return;
    for (int32_t i = 1; i <= fRecentFiles->Count(); ++i) {
        KFileSpec* listed = GetRecentFile(i)->file;
        if (!listed->IsSameFile(file)) continue;
        fRecentFiles->DeleteAt(i);
        delete listed;
        fRecentFilesChanged = true;
        return;
    }
}

void KApplication::FreeRecentFiles() {
    if (!fRecentFiles) return;
    for (int32_t i = 1; i <= fRecentFiles->Count(); ++i) delete GetRecentFile(i)->file;
    delete fRecentFiles;
    fRecentFiles = nullptr;
}

void KApplication::SetupRecentFilesMenu() {
    if (fRecentFilesChanged) {
        int16_t menu = 0, quitItem = 0;
        if (!CommandToMenuItem(kQuitCommand, menu, quitItem)) return; // no File menu to list in
        if (fRecentFilesMenuPosition < 0)
            fRecentFilesMenuPosition = static_cast<int16_t>(quitItem - 1);
        else
            DeleteMenuItemRange(kFileMenuId, static_cast<int16_t>(fRecentFilesMenuPosition + 1),
                                static_cast<int16_t>(quitItem - 1));
        const int32_t count = CountRecentFiles();
        for (int32_t i = 1; i <= count; ++i) {
            TString1023 path;
            GetRecentFile(i)->file->GetPathString(path);
            AbbreviatePath(path, kRecentFileMenuLength, true);
            TString255 text;
            MenuTextOfPath(path, text);
            // Entry i becomes item position + i: i - 1 entries are in front of it already.
            const int32_t item = fRecentFilesMenuPosition + i;
            InsertMenuItem(kFileMenuId, text, static_cast<int16_t>(item - 1), ItemCommand(kFileMenuId, item),
                           0);
        }
        if (count > 0)
            InsertMenuSeparator(kFileMenuId, static_cast<int16_t>(fRecentFilesMenuPosition + count));
        fRecentFilesShown = count;
        fRecentFilesChanged = false;
    }
    for (int32_t i = 1; i <= fRecentFilesShown; ++i)
        EnableCommand(ItemCommand(kFileMenuId, fRecentFilesMenuPosition + i), true);
}

bool KApplication::HandleRecentFileCommand(int16_t menu, int16_t item) {
    if (menu != kFileMenuId || !fRecentFiles) return false;
    const KRecentFile* entry = GetRecentFile(item - fRecentFilesMenuPosition);
    if (!entry) return false;
    FileSpecHolder file(NewFileSpec(0));
    file->CopyFrom(*entry->file);
    TPointerList files;
    files.Append(file.get());
    auto* command = new KOpenFilesCommand(kOpenRecentFileCommand, files, static_cast<int32_t>(entry->type),
                                          DeleteFileSpec);
    file.release(); // the command owns it now
    PostCommand(command);
    return true;
}

// Tool tips -------------------------------------------------------------------------------------------

void KApplication::ShowToolTip(KView* view, const Rect16& rect, const TString& text, uint32_t startTick) {
    if (!fToolTipsOn) return;
    if (auto* tips = dynamic_cast<KToolTipBehavior*>(FindBehavior(kToolTipBehaviorId)))
        tips->SetToolTip(view, rect, text, startTick);
}

void KApplication::EnableToolTips(bool on) {
    if (auto* tips = dynamic_cast<KToolTipBehavior*>(FindBehavior(kToolTipBehaviorId))) tips->EnableTips(on);
}

// File types ------------------------------------------------------------------------------------------

void KApplication::GetFileTypes(int32_t, TPointerList& types) {
    ReadFileTypes(kFrameworkFileTypesId, types);
}

KFileType* KApplication::ChooseFileType(int32_t kind, TPointerList& types, OSType& type) {
    type = fSaveFileType;
    GetFileTypes(kind, types);
    if (HasTypeName(type)) return nullptr;
    if (KFileType* record = FindFileTypeByKey(&types, type)) return record;
    auto* first = static_cast<KFileType*>(types.At(1));
    if (!first) Failure(-7, 0);
    type = first->GetKey();
    return first;
}

void KApplication::SetSaveFileType(OSType type) {
    fSaveFileType = type;
}

void KApplication::InitFileTypes() {
    FreeFileTypeList();
    GetFileTypes(2, InitPointerList());
}
