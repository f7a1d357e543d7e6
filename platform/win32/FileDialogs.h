// platform/win32/FileDialogs.h - the common file dialogs with the program's templates and hooks:
// the open and save dialogs with the file-type filter and the Options button, the FTP location
// asked from the open dialog, the chooser of several files, the folder chooser, the dialog that
// asks for a missing file, the colour dialog and the centring of dialogs on the screen.
//
// Every dialog runs with the component event flag set; a failure raised inside (by a callback or
// a file spec) is raised again after the flag is restored. The templates ("VTOPEN", "VTSAVE",
// their "95" panels, "VTMULTIGET", "VTGETFOLDER", "VTFINDFILE" ...) are the program file's
// (resources/program/filedialogs.r); the old look uses the old-style dialogs, the new shell the
// Explorer-style ones with the "95" panels. Paths separate folders with '/'. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "framework/KMultiFileChooser.h"
#include "framework/KSystem.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>
#include <string>

class KFileSpec;
class TDynamicArray;
class TPointerList;

// Ids of the program's controls in the file dialog templates.
constexpr int kOptionsButton = 1999;
constexpr int kFtpButton = 2000;
constexpr int kLocateMessageText = 1138;
constexpr int kSkipButton = 1906;
constexpr int kSkipAllButton = 1907;
constexpr int kSelectedFilesList = 1902;
constexpr int kAddButton = 1903;
constexpr int kAddAllButton = 1904;
constexpr int kRemoveButton = 1905;

/// The help topics of the dialogs (`ShowHelp` with command 153).
constexpr int32_t kOpenHelpTopic = 1001;
constexpr int32_t kSaveHelpTopic = 1003;
constexpr int32_t kFolderHelpTopic = 1004;
constexpr int32_t kMultiFileHelpTopic = 1005;

/// What the Options callback is asked: 1 the Options button was pressed, 2 the type changed (or
/// the dialog opened). Its answer sets the button: 0 shown and enabled, 1 shown and disabled,
/// 3 hidden.
constexpr intptr_t kOptionsPressed = 1;
constexpr intptr_t kOptionsTypeChanged = 2;
constexpr intptr_t kOptionsEnabled = 0;
constexpr intptr_t kOptionsDisabled = 1;
constexpr intptr_t kOptionsHidden = 3;

// File-type categories ----------------------------------------------------------------------------

/// FIXME: the framework's table of file-type categories (a key and a name each; a file-type
/// record's group is its category's key) belongs with the file-type table; until it is built
/// there it is kept here with what the filter needs.
void AddFileTypeCategory(OSType key, const TString& name);
/// Empties the table.
void ClearFileTypeCategories();
int32_t CountFileTypeCategories();
/// Category `index` (1-based); false outside the table.
bool GetFileTypeCategory(int32_t index, OSType& key, TString& name);

// The filter --------------------------------------------------------------------------------------

/// The system's filter text for the file-type records (`KFileType`): when they do not all share
/// one category, one entry per category of the table that has records in the list (its key
/// appended to `categories`, an array of `OSType`), then one entry per record, then, with
/// `allFiles`, string 1 of 'STR#' 400 with "*.*". Each entry is its name, " (", its patterns,
/// ")", a zero byte, the patterns and a zero byte; patterns are "*." and each type's extension,
/// joined by ';'. A final zero byte ends the list; an empty list gives a zeroed block of 150
/// bytes. The caller frees the block (`FreeBlock`).
char* BuildFilterString(const TPointerList& fileTypes, bool allFiles, TDynamicArray& categories);

/// Adjusts a typed file name to the type's extension (without the dot): a name without a dot
/// gets "." and the extension; an extension of at most 3 characters is replaced; a longer one
/// stays and "." and the extension are appended. Under Win32s the part before the extension is
/// cut to 8 characters and the extension to 3 first. An empty name stays empty.
void FixTypedName(TString& name, const TString& extension);

/// What the save dialog makes of a chosen path when the system asks whether it may close: true
/// when the name is accepted. A name that is nothing but an extension sets `retry` (the dialog
/// is shown again); under Win32s a name whose part before the extension is longer than 8
/// characters sets `retry` and is refused; an extension longer than 3 characters and a '?' or
/// '*' anywhere are refused.
bool AcceptSaveName(const char* path, bool& retry);

// The dialogs -------------------------------------------------------------------------------------

/// Runs the open (`open` true) or save dialog titled `title` (the system's when empty) over the
/// file types; true when a file was chosen (or an FTP location entered): `file` then holds the
/// path. `type` is the type key asked for and, afterwards, the chosen record's key (save) or
/// '****' for the all-files entry (open). `options` is asked with (optionsData, reason, command,
/// the file-type list, the current type key); none hides the Options button.
bool ChooseFile(bool open, const TString& title, int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                OSType& type, KFileDialogHook options, void* optionsData);

/// Moves the window so that it is centred on the screen (integer halves).
void CenterOnScreen(HWND window);

/// The system colour dialog on the colour's high bytes, centred, with sixteen custom colours
/// that step blue from 0x00 to 0xF0. When confirmed the components become the chosen bytes
/// x 256 and the answer is true.
bool ChooseColorDialog(uint16_t& red, uint16_t& green, uint16_t& blue);

// The FTP location --------------------------------------------------------------------------------

/// The values of the FTP location dialog.
struct TFtpLocation {
    TString255 server;
    TString255 user;
    TString255 password;
    TString255 path;
};

/// Asks the user for the FTP location, `location` holding the values entered last; true when
/// confirmed with the new values in `location`.
using KFtpLocationAsker = bool (*)(TFtpLocation& location);

/// Lends the asking of the FTP location. The dialog is the window of 'View' 853 with the text
/// fields 'host', 'user', 'pwd ' and 'path', built from the controls, which this layer may not
/// include: the program installs its asker at start-up (app/FtpLocationDialog.h). Without an
/// asker the FTP command does nothing. Answers the previous asker.
KFtpLocationAsker SetFtpLocationAsker(KFtpLocationAsker asker);

/// Asks for the FTP location (the last values of this run shown first) and, when confirmed,
/// remembers the values for the next time and writes the location text of the stream layer's
/// `MakeFtpUrl` into `name` (`size` bytes): "ftp://", the server and the path, never the user
/// name or the password, which the stream layer keeps for the run. True when confirmed.
bool RunFtpLocationDialog(char* name, size_t size);
/// The confirmed part of `RunFtpLocationDialog`.
void AcceptFtpLocation(const TFtpLocation& location, char* name, size_t size);
/// Forgets the values entered last (the credentials stay with the stream layer).
void ForgetFtpLocation();

// The chooser of several files, the folder chooser and the locate-file dialog ----------------------

/// The chooser of several files: the "VTMULTIGET" dialog (old style on every system) over
/// `folder`, whose picked files the dialog visits (`VisitFile`) into the chooser's list.
class KWinMultiFileChooser final : public KFolderIterator {
public:
    KWinMultiFileChooser(const TString& folder, TPointerList* given, void* callbackData, KFileEntryMaker maker,
                         bool lend);
    /// The dialog's filter: one entry per type of `fileTypes` (read now: the list may go before
    /// `Run`), then the all-files entry; the first entry is chosen at the start. Without a call,
    /// the all-files entry alone.
    void SetFileTypes(const TPointerList& fileTypes);
    /// Shows the dialog; true when it was closed with "Close".
    bool Run() override;
    void ReservedSlot() override {}
    /// The hook of the dialog (public for the dialog's procedure).
    uintptr_t Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void UpdateButtons(HWND dialog);
    void AddTyped(HWND dialog);
    void AddAll(HWND dialog);
    void RemoveSelected(HWND dialog);
    void AddPath(HWND dialog, const TString& path);

    TString255 fFolder;
    std::string fFilter; ///< the system's filter text, entries ending in a zero byte; empty: none set
    bool fAccepted = false;
};

/// A new chooser of several files over `folder` (the caller owns it).
KWinMultiFileChooser* NewMultiFileChooser(const TString& folder, TPointerList* given, void* callbackData,
                                          KFileEntryMaker maker, bool lend);

/// The folder chooser: the "VTGETFOLDER" dialog (old style on every system).
class KWinFolderChooser {
public:
    /// Shows the dialog; true when a folder was chosen.
    bool Choose();
    bool WasChosen() const { return fChosen; }
    /// The chosen folder (empty when none).
    const TString& GetFolder() const { return fFolder; }
    /// The hook of the dialog (public for the dialog's procedure).
    uintptr_t Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool fChosen = false;
    TString255 fFolder;
};

/// A new folder chooser (the caller owns it).
KWinFolderChooser* NewFolderChooser();

/// The dialog that asks the user to find a missing file.
class KWinLocateFileDialog final : public KFindFileRequest {
public:
    KWinLocateFileDialog(const TString& message, TPointerList* fileTypes);
    /// While the skip-all flag is set: false at once, marked skipped, no dialog. Otherwise the
    /// dialog starts at the file's name and type; true when a file was chosen, whose path
    /// then replaces the stored path. "&Skip" and "Skip &All" clear the stored path and mark the
    /// request skipped ("Skip &All" also sets the skip-all flag).
    bool Run(KFileSpec& file);
    /// The hook of the dialog (public for the dialog's procedure).
    uintptr_t Hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Skip(HWND window, bool all);

    OPENFILENAME* fRequest = nullptr;
    std::string fPreviousName; ///< the last name selected that was no link
    bool fCancelled = true;
    bool fExplorer = false;
};

/// A new locate-file dialog with its message (the caller owns it).
KWinLocateFileDialog* NewLocateFileDialog(const TString& message, TPointerList* fileTypes);
