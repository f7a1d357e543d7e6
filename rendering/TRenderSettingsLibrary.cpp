// rendering/TRenderSettingsLibrary.cpp - the presets store, its folder, files and menu.
#include "rendering/TRenderSettingsLibrary.h"

#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TokenText.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Keeps a list of render presets in step with the files below one folder. GetInstance walks that
// folder once and turns matching files into entries of name and path, which the other methods
// address by 1-based index. The settings themselves are not kept: loading and comments go back to
// the file through ReadPresetFile, and writing goes through WriteFileReplacing. Saving a new
// preset takes separate calls, MakePresetFileName for a path, WritePreset for the file and
// AddEntry for the list, as none of them calls the others. BuildMenu has to run after the list
// changes, because EnablePresetItems derives menu positions from the current count.
TRenderSettingsLibrary* gLibrary = nullptr;
TRenderSettingsLibrary::TDeleteDialog gDeleteDialog = nullptr;

/// The characters of a name that `MakePresetFileName` turns into blanks: the punctuation of the
/// ASCII range.
bool IsPunctuation(uint8_t c) {
    // The four ranges leave out digits, letters, the blank, control characters and the bytes above
    // '~', so the bytes of non-ASCII characters stay in a file name.
    return (c > ' ' && c < '0') || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || (c > 'z' && c <= '~');
}

void ShowPresetMessage(int16_t item) {
    TString255 text;
    GetIndexedString(text, kRenderSettingsTextsList, item);
    AlertMessage(text);
}

/// Opens `path` for reading into the caller's scope; closed on every way out.
class TOpenForReading {
public:
    // When Open fails here, the destructor below does not run, as the object was never completed;
    // only the holder fFile is then cleaned up.
    explicit TOpenForReading(const TString& path) : fFile(FailIfNull(NewFileSpec())) {
        fFile->SetPath(path.GetText(), false);
        fFile->SetAccessMode(1);
        fFile->Open(kPresetFileBuffer);
    }
    ~TOpenForReading() { CloseAfterFailure(*fFile); }
    TOpenForReading(const TOpenForReading&) = delete;
    TOpenForReading& operator=(const TOpenForReading&) = delete;

    // The stream belongs to fFile, so the reference must not outlive this object.
    TStream& Stream() { return *FailIfNull(fFile->GetStream()); }

private:
    FileSpecHolder fFile;
};

bool FileExists(const TString& path) {
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    return file->Exists();
}

} // namespace

// Files --------------------------------------------------------------------------------------------

void WriteFileReplacing(KFileSpec& target, OSType creator, int32_t bufferSize,
                        const std::function<void(TStream&)>& write) {
    THeapString path;
    MakeTemporaryFilePath(target, path);
    FileSpecHolder temporary(FailIfNull(NewFileSpec()));
    temporary->SetPath(path.GetText(), false);
    // Set only once Create has succeeded, so that a failed Create never leads to deleting a file
    // this call did not make.
    bool created = false;
    TFailureFrame frame;
    try {
        if (creator != 0) temporary->SetCreator(creator);
        temporary->Create();
        created = true;
        temporary->SetAccessMode(2);
        temporary->Open(bufferSize);
        write(*FailIfNull(temporary->GetStream2()));
        // Closing inside the try block, before the move, lets a failure to close still count as a
        // failed write, while the target is untouched.
        temporary->Close();
        // One rename replaces the target: until it succeeds the old file stays as it was.
        temporary->MoveTo(target);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The file is closed before it is deleted, and the first failure's number and message are
        // what the caller gets.
        CloseAfterFailure(*temporary);
        if (created) DeleteAfterFailure(*temporary);
        Failure(failure.Number(), failure.Message());
    }
}

void ReadPresetFile(const TString& path, TRenderSettings& settings) {
    TOpenForReading file(path);
    char token[256];
    if (ReadNextToken(file.Stream(), token, TokenKeep::No) != 0) Failure(-39, 0);
    // The type is checked before ReadBlock, so a file of another kind leaves the caller's settings
    // unchanged. The key is consumed here, and ReadBlock starts right after it.
    if (TextToOSType(token) != kPresetFileType) Failure(kNotAPresetFailure, 0);
    settings.ReadBlock(file.Stream());
}

void GetPresetFolder(TString& folder) {
    KApplication* application = FailIfNull(GetApplication());
    TString255 path;
    application->GetProgramFolder(path, true);
    TString255 name;
    GetIndexedString(name, kRenderSettingsTextsList,
                     GetUIDefaults().flag2 ? kPresetFolderItem : kPresetFolderNoIniItem);
    path.Append(name);
    // Callers append file names directly, so the slash must be there. The length test comes first,
    // as an empty path would otherwise be indexed at -1.
    if (path.GetByteLength() == 0 || path.GetText()[path.GetByteLength() - 1] != '/') path.AppendChar('/');
    folder.Assign(path);
}

bool MakePresetFileName(const TString& name, TString& path) {
    // 1. The folder, made when missing.
    TString255 folder;
    GetPresetFolder(folder);
    FileSpecHolder spec(FailIfNull(NewFileSpec()));
    spec->SetPath(folder.GetText(), true);
    // A failing Create is swallowed because only the outcome counts: the second Exists decides,
    // and it also accepts a folder that something else made in the meantime.
    if (!spec->Exists()) {
        TFailureFrame frame;
        try {
            spec->Create();
            frame.Remove();
        } catch (const TFailure&) { // answered by the check below
        }
    }
    if (!spec->Exists()) {
        ShowPresetMessage(kPresetFolderFailedItem);
        return false;
    }
    // 2. Punctuation becomes blanks, and the blanks go.
    std::string cleaned;
    for (int32_t i = 0; i < name.GetByteLength(); ++i) {
        const auto c = uint8_t(name.GetText()[i]);
        // Unwanted characters are dropped rather than replaced: "Sun-set #2" becomes "Sunset2".
        if (c != ' ' && !IsPunctuation(c)) cleaned.push_back(char(c));
    }
    // 3.
    if (cleaned.empty()) return false;
    // 4-5. The first free one of stem000 to stem999.
    const std::string stem = std::string(folder.GetText()) + cleaned.substr(0, 5);
    TString31 extension;
    GetFileExtensionText(nullptr, kPresetFileType, extension);
    // "Sunset2" is cut to the stem "Sunse", which tries Sunse000, then Sunse001 and so on. The
    // path found is not reserved: until the caller writes the file, another call can return the
    // same one.
    for (int n = 0; n <= 999; ++n) {
        // Three digits and the terminating zero; the loop's limit of 999 keeps the number from
        // being truncated.
        char number[4];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string candidate = stem + number;
        spec->SetPath(candidate.c_str(), false);
        // The extension goes on before the Exists test, so the test looks at the complete file
        // name.
        spec->SetExtension(extension.GetText());
        if (!spec->Exists()) {
            spec->GetPathString(path);
            return true;
        }
    }
    // 6.
    return false;
}

// The library ----------------------------------------------------------------------------------------

/// Walks one folder of the scan in name order, sub-folders where they are met.
class TRenderSettingsLibrary::TFolderWalk {
public:
    explicit TFolderWalk(TRenderSettingsLibrary& library) : fLibrary(library) {}

    // `folder` must end with '/', since names are appended to it directly. A folder that cannot be
    // opened gives no names and no failure.
    void Walk(const std::string& folder) {
        // All names are collected and the directory is closed before any file is read, so deep
        // recursion holds no directories open and a failing preset file cannot leave one open.
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str())) {
            // Skipping names with a leading dot also skips "." and "..", which would otherwise
            // make the walk recurse without end.
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
            closedir(dir);
        }
        // readdir promises no order. The sort compares bytes, so "Zoo" comes before "apple".
        std::sort(names.begin(), names.end());
        // When the table lacks this type, sub-folders are still walked but no file is listed.
        const KFileType* type = FindFileTypeByKey(GetFileTypeTable(), kPresetFileType);
        for (const std::string& name : names) {
            const std::string path = folder + name;
            struct stat status {};
            // Links are not followed: a preset folder never leads out of itself.
            if (lstat(path.c_str(), &status) != 0) continue;
            if (S_ISDIR(status.st_mode)) {
                Walk(path + "/");
            } else if (S_ISREG(status.st_mode) && type && type->HasType(GetFileTypeOfName(name.c_str()))) {
                THeapString text;
                text.SetText(path.c_str());
                // The file is read whole to learn its name and platform, into a fresh object so
                // that nothing carries over from the previous file.
                TRenderSettings settings;
                ReadPresetFile(text, settings);
                if (settings.GetPlatformCode() == GetUIDefaults().platformCode)
                    fLibrary.AddEntry(settings.GetName(), text);
            }
        }
    }

private:
    TRenderSettingsLibrary& fLibrary;
};

TRenderSettingsLibrary::TRenderSettingsLibrary() = default;
TRenderSettingsLibrary::~TRenderSettingsLibrary() = default;

TRenderSettingsLibrary* TRenderSettingsLibrary::GetInstance() {
    if (!GetFileTypeTable()) return nullptr;
    if (!gLibrary) gLibrary = new TRenderSettingsLibrary;
    if (!gLibrary->fScanned) {
        // A scan after a failed one starts afresh, so that no preset is listed twice.
        gLibrary->fEntries.clear();
        gLibrary->Scan();
        // Reached only when Scan returns normally; after a failure the flag stays false, so
        // FindInstance keeps answering null.
        gLibrary->fScanned = true;
    }
    return gLibrary;
}

TRenderSettingsLibrary* TRenderSettingsLibrary::FindInstance() {
    return gLibrary && gLibrary->fScanned ? gLibrary : nullptr;
}

void TRenderSettingsLibrary::FreeInstance() {
    // Pointers from GetInstance are dead after this. The menu base goes with the object, so a
    // library made later starts at -1 and needs SetMenuBase again.
    delete gLibrary;
    gLibrary = nullptr;
}

void TRenderSettingsLibrary::Scan() {
    TString255 folder;
    // The list is not cleared here: a second call would append every preset again, which is why
    // GetInstance empties it first.
    GetPresetFolder(folder);
    TFolderWalk(*this).Walk(folder.GetText());
}

void TRenderSettingsLibrary::AddEntry(const TString& name, const TString& path) {
    // Entries are allocated one by one, so their addresses stay the same when the vector grows.
    auto entry = std::make_unique<TEntry>();
    entry->name.Assign(name);
    entry->path.Assign(path);
    fEntries.push_back(std::move(entry));
}

const TRenderSettingsLibrary::TEntry* TRenderSettingsLibrary::EntryAt(int32_t index) const {
    // With three entries, 1 gives element 0 and 3 gives element 2, while 0 and 4 give null.
    if (index < 1 || index > GetCount()) return nullptr;
    return fEntries[size_t(index - 1)].get();
}

TRenderSettingsLibrary::TEntry* TRenderSettingsLibrary::EntryAt(int32_t index) {
    if (index < 1 || index > GetCount()) return nullptr;
    return fEntries[size_t(index - 1)].get();
}

bool TRenderSettingsLibrary::FindByName(const TString& name, TString& path) const {
    // When several presets share a name, the first in list order wins.
    for (const auto& entry : fEntries)
        if (entry->name.Equals(name)) {
            path.Assign(entry->path);
            return true;
        }
    return false;
}

void TRenderSettingsLibrary::GetName(int32_t index, TString& name) const {
    if (const TEntry* entry = EntryAt(index))
        name.Assign(entry->name);
    else
        name.SetText("");
}

void TRenderSettingsLibrary::GetComment(int32_t index, TString& comment) {
    TEntry* entry = EntryAt(index);
    if (!entry) {
        comment.SetText("");
        return;
    }
    // A null pointer means not yet read, which keeps an empty comment apart from an unread one. If
    // reading fails, it stays null and the next call tries again.
    if (!entry->comment) {
        TRenderSettings settings;
        ReadPresetFile(entry->path, settings);
        entry->comment = std::make_unique<TString255>(settings.GetComment());
    }
    comment.Assign(*entry->comment);
}

void TRenderSettingsLibrary::DropComments() {
    for (auto& entry : fEntries) entry->comment.reset();
}

void TRenderSettingsLibrary::WritePreset(TRenderSettings& settings, const TString& path) {
    // Only the file is written: the list and the kept comments do not change, so an overwritten
    // preset shows its old comment until DropComments.
    FileSpecHolder target(FailIfNull(NewFileSpec()));
    target->SetPath(path.GetText(), false);
    WriteFileReplacing(*target, 0, kPresetFileBuffer,
                       [&](TStream& stream) { settings.WriteBlock(stream, kPresetFileType); });
}

bool TRenderSettingsLibrary::LoadPreset(int32_t index, TRenderSettings& settings) {
    TRenderSettingsLibrary* library = GetInstance();
    return library && library->LoadEntry(index, settings);
}

bool TRenderSettingsLibrary::LoadEntry(int32_t index, TRenderSettings& settings) {
    const TEntry* entry = EntryAt(index);
    // Testing for the file first turns a vanished preset into a message instead of a read failure.
    // Its entry stays in the list.
    if (!entry || !FileExists(entry->path)) {
        ShowPresetMessage(kPresetMissingItem);
        return false;
    }
    ReadPresetFile(entry->path, settings);
    return true;
}

void TRenderSettingsLibrary::DeletePreset(int32_t index) {
    const TEntry* entry = EntryAt(index);
    if (!entry) return;
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(entry->path.GetText(), false);
    // The file goes before the entry, so a failing Delete leaves the preset listed. A file already
    // gone is no obstacle.
    if (file->Exists()) file->Delete();
    // Later presets move down by one: after deleting 2 of 4, the old 3 is 2. Indexes held by
    // callers and the menu items are stale from here on.
    fEntries.erase(fEntries.begin() + (index - 1));
}

bool TRenderSettingsLibrary::DeletePresetDialog() {
    TRenderSettingsLibrary* library = GetInstance();
    return library && gDeleteDialog && gDeleteDialog(*library);
}

void TRenderSettingsLibrary::SetDeletePresetDialog(TDeleteDialog dialog) {
    gDeleteDialog = dialog;
}

void TRenderSettingsLibrary::BuildMenu() {
    if (fMenuBase == -1 || !GetMenuBar()) return;
    int16_t menu = 0, item = 0;
    // The item's position is looked up each time, and nothing happens when the command sits in a
    // menu other than fMenuBase.
    if (!CommandToMenuItem(kDeletePresetCommand, menu, item) || menu != fMenuBase) return;
    // With the delete item at 4, the separator is 5 and the presets start at 6, so everything from
    // 6 on is removed.
    DeleteMenuItems(fMenuBase, int16_t(item + 2));
    for (const auto& entry : fEntries) InsertMenuItem(fMenuBase, entry->name, -1, -1, 0);
}

void TRenderSettingsLibrary::EnablePresetItems() {
    if (fMenuBase == -1) return;
    int16_t menu = 0, item = 0;
    if (!CommandToMenuItem(kDeletePresetCommand, menu, item) || menu != fMenuBase) return;
    // Here `i` counts from 0: with the delete item at 4, the first two presets are items 6 and 7.
    // The positions hold only if BuildMenu ran since the list last changed.
    for (int32_t i = 0; i < GetCount(); ++i)
        EnableCommand(MenuItemToCommand(fMenuBase, int16_t(item + 2 + i)), true);
}
