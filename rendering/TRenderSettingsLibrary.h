// rendering/TRenderSettingsLibrary.h - the render settings presets: named render settings kept
// as files of type 'RSet' in the presets folder, listed in the presets menu.
//
// A preset file holds one render settings record as token text (key 'RSet' and its block); its
// name is the record's 'name', its comment the record's 'comt'. The folder is the program's
// folder and item 3 of 'STR#' 5120 (item 4 when the preferences are not kept in an ini file);
// files of other platforms are not listed. Entries are 1-based and change only by saving
// (append) and deleting. The dialogs live above this library: the delete dialog opens through a
// hook its library installs. Main thread only.
#pragma once

#include "foundation/TString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using OSType = uint32_t;

class KFileSpec;
class TRenderSettings;
class TStream;

/// The file type of preset files and of the records they hold.
constexpr OSType kPresetFileType = 'RSet';
/// A preset file that does not begin with 'RSet'.
constexpr int16_t kNotAPresetFailure = 17003;
/// The command whose item, a separator and then the presets make up the presets' part of the menu.
constexpr int32_t kDeletePresetCommand = 5114;
/// Items of 'STR#' 5120: the folder names (ini-file preferences, others), the messages (folder
/// not made, nothing saved, file gone) and the titles and texts of the load and delete dialogs.
constexpr int16_t kPresetFolderItem = 3;
constexpr int16_t kPresetFolderNoIniItem = 4;
constexpr int16_t kPresetFolderFailedItem = 5;
constexpr int16_t kPresetNotSavedItem = 6;
constexpr int16_t kPresetMissingItem = 7;
constexpr int16_t kLoadPresetTitleItem = 8;
constexpr int16_t kLoadPresetTextItem = 9;
constexpr int16_t kDeletePresetTitleItem = 10;
constexpr int16_t kDeletePresetTextItem = 11;
/// The buffer of preset files.
constexpr int32_t kPresetFileBuffer = 0x4000;

/// Writes a file so that a failure never costs the old one: `write` fills a new file beside
/// `target` (created with `creator` when not 0, opened with `bufferSize`), which then replaces
/// `target` in one rename. On a failure the new file is deleted, `target` stays as it was and
/// the failure passes on.
void WriteFileReplacing(KFileSpec& target, OSType creator, int32_t bufferSize,
                        const std::function<void(TStream&)>& write);

/// The presets folder's path, ending with '/'.
void GetPresetFolder(TString& folder);

/// A free file path for a new preset named `name` (see the source for the rules); false, after
/// the message of item 5 when the folder cannot be made, when there is none.
bool MakePresetFileName(const TString& name, TString& path);

/// The program's presets.
class TRenderSettingsLibrary {
public:
    TRenderSettingsLibrary();
    ~TRenderSettingsLibrary();
    TRenderSettingsLibrary(const TRenderSettingsLibrary&) = delete;
    TRenderSettingsLibrary& operator=(const TRenderSettingsLibrary&) = delete;

    /// The program's one library, made on the first call once the file-type table exists and
    /// then scanned; null without the table. A failed scan passes its failure on and the next
    /// call scans again, from an empty list.
    static TRenderSettingsLibrary* GetInstance();
    /// The program's library when it is made and scanned; null otherwise (nothing is made).
    static TRenderSettingsLibrary* FindInstance();
    /// Deletes the program's library (the program's end; tests).
    static void FreeInstance();

    /// Lists the presets folder and its sub-folders: each 'RSet' file written on this platform
    /// ('pltf' equal to the UI defaults' platform code) becomes an entry, in name order per
    /// folder. Folders reached through links are not walked. A file that cannot be read ends
    /// the scan with its failure, keeping the entries found so far.
    void Scan();
    /// Appends an entry (name cut to 31 bytes).
    void AddEntry(const TString& name, const TString& path);
    /// The path of the entry named exactly `name` (case-sensitive); false when none.
    bool FindByName(const TString& name, TString& path) const;
    /// The entry's name; empty outside 1..count.
    void GetName(int32_t index, TString& name) const;
    /// The entry's comment, read from its file on first need and kept; empty outside 1..count.
    void GetComment(int32_t index, TString& comment);
    int32_t GetCount() const { return int32_t(fEntries.size()); }
    /// Forgets the kept comments.
    void DropComments();

    /// Writes `settings` (key 'RSet' and block) as the preset file `path`, which a failure
    /// leaves as it was.
    static void WritePreset(TRenderSettings& settings, const TString& path);
    /// Loads preset `index` of the program's library into `settings`: false after message 7
    /// when its file is gone (or there is no such preset); 17003 for a file that does not
    /// begin with 'RSet'; read failures pass on.
    static bool LoadPreset(int32_t index, TRenderSettings& settings);
    /// Deletes the entry's file when it exists and the entry; nothing outside 1..count.
    void DeletePreset(int32_t index);

    /// The delete dialog over the program's library; false when nothing was deleted or no dialog
    /// is installed.
    static bool DeletePresetDialog();
    /// The dialog `DeletePresetDialog` runs; null: none.
    using TDeleteDialog = bool (*)(TRenderSettingsLibrary& library);
    static void SetDeletePresetDialog(TDeleteDialog dialog);

    /// Replaces the items after the item of 5114 and the separator that follows it in the
    /// presets menu with one item per entry; nothing while the menu is -1 or lacks that item.
    void BuildMenu();
    /// Enables the entries' items of the presets menu.
    void EnablePresetItems();
    /// The menu that lists the presets; -1 until set.
    void SetMenuBase(int16_t menuId) { fMenuBase = menuId; }
    int16_t GetMenuBase() const { return fMenuBase; }

private:
    struct TEntry {
        TString31 name;
        THeapString path;
        std::unique_ptr<TString255> comment; ///< null until read
    };
    class TFolderWalk;

    const TEntry* EntryAt(int32_t index) const;
    TEntry* EntryAt(int32_t index);
    /// Loads entry `index` into `settings` as `LoadPreset` does.
    bool LoadEntry(int32_t index, TRenderSettings& settings);

    std::vector<std::unique_ptr<TEntry>> fEntries;
    int16_t fMenuBase = -1;
    bool fScanned = false;
};

/// Reads a preset file into `settings`: 17003 when its first token is not 'RSet'.
void ReadPresetFile(const TString& path, TRenderSettings& settings);
