// framework/KMultiFileChooser.h - the framework side of two file dialogs the platform shows: the
// chooser of several files (it fills the batch queue) and the request to locate a missing file;
// and the file entry both deal in.
//
// The platform's dialogs derive from these classes and show them (`Run`); the framework keeps
// the lists and answers the questions that need no window. Main thread.
#pragma once

#include "foundation/TString.h"

#include <cstdint>

class KFileSpec;
class TPointerList;

/// A named file: the base of the batch jobs.
class KFileEntry {
public:
    /// Takes `file` (owned from now on; may be null). The name is cut to 255 bytes.
    KFileEntry(const TString& name, KFileSpec* file);
    /// Deletes the file spec.
    virtual ~KFileEntry();
    KFileEntry(const KFileEntry&) = delete;
    KFileEntry& operator=(const KFileEntry&) = delete;

    /// Whether the file spec's full path equals `path` byte for byte (file names are
    /// case-sensitive). False without a file spec.
    virtual bool Matches(const TString& path);

    void GetName(TString& name) const { name.Assign(fName); }
    KFileSpec* GetFileSpec() const { return fFile; }

protected:
    TString255 fName;
    KFileSpec* fFile;
};

/// The name later callers know the file entry by.
using KFileItem = KFileEntry;

/// Makes the entry of a chosen file from its file spec. With an entry answered the entry
/// owns the file spec; with null (or a failure) the file spec stays the caller's.
/// `copy` asks the entry to work on a copy of the file.
using KFileEntryMaker = KFileEntry* (*)(KFileSpec* file, bool copy);

/// The chooser of several files. The platform's dialog derives from it, shows it (`Run`) and
/// hands each file the user picks to `AddFile`.
class KMultiFileChooser {
public:
    /// `given`: entries chosen before (not owned; may be null), consulted by `Contains`. With
    /// `lend` the chosen entries go into `given` itself; otherwise into a list of the chooser's
    /// own. `callbackData` is kept for the platform's dialog.
    KMultiFileChooser(TPointerList* given, void* callbackData, KFileEntryMaker maker, bool lend);
    /// Frees the chooser's own list, not the entries in it (see `DeleteEntries`).
    virtual ~KMultiFileChooser();
    KMultiFileChooser(const KMultiFileChooser&) = delete;
    KMultiFileChooser& operator=(const KMultiFileChooser&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Shows the dialog; whether the user confirmed it.
    virtual bool Run() = 0;
    /// A slot for the platform's dialog.
    virtual void ReservedSlot() = 0;
    virtual bool GetFlag();
    /// Deletes every chosen entry and empties the list.
    virtual void DeleteEntries();
    virtual int16_t GetCount1();
    virtual int16_t GetCount2();
    /// The chosen entries (`KFileEntry` pointers).
    virtual TPointerList* GetEntries();
    /// Deletes the chosen entry at the 1-based index; false outside the list.
    virtual bool DeleteEntryAt(int32_t index);
    /// Removes and deletes the first chosen entry that matches the path; whether there was one.
    virtual bool RemoveMatching(const TString& path);
    /// Whether an entry of the given list or of the chosen list matches the path.
    virtual bool Contains(const TString& path);

    // Not virtual --------------------------------------------------------------------------------

    /// Makes the entry of a picked file and appends it to the chosen list. Null (nothing added)
    /// for a path already contained (unless duplicates are allowed) or when the maker answers
    /// none. The maker gets a new file spec of the path and the copy flag set unless
    /// the Alt key is held; a failure inside it is shown (`ShowFailureAlert`) and answers null.
    KFileEntry* AddFile(const TString& path);
    /// `AddFile` under the name the platform's dialogs call it by: the dialog visits each file
    /// the user picks.
    KFileEntry* VisitFile(const TString& path) { return AddFile(path); }

    void* GetCallbackData() const { return fCallbackData; }

protected:
    TPointerList* fGiven;
    TPointerList* fChosen;
    bool fOwnsChosen;
    void* fCallbackData;
    int16_t fCount1 = 0;
    int16_t fCount2 = 0;
    bool fFlag = false;
    bool fAllowDuplicates = false;
    KFileEntryMaker fMaker;
};

/// The name the platform's dialogs know the chooser of several files by: a walk over the files
/// the user picks in a folder.
using KFolderIterator = KMultiFileChooser;

/// The request to locate a missing file. The platform shows it as its locate-file dialog and
/// fills in the answer; its skip-all button sets the process-wide skip-all flag.
class KFindFileRequest {
public:
    /// `fileTypes` (a list of `KFileType`, not owned) gives the dialog's filters; the prompt is
    /// cut to 1023 bytes.
    KFindFileRequest(TPointerList* fileTypes, const TString& prompt);
    virtual ~KFindFileRequest();
    KFindFileRequest(const KFindFileRequest&) = delete;
    KFindFileRequest& operator=(const KFindFileRequest&) = delete;

    /// The process-wide skip-all flag; when it is set the request is marked skipped as well.
    virtual bool ShouldSkip();

    const TString& GetResultPath() const { return fResultPath; }
    bool WasChosen() const { return fChosen; }
    bool WasSkipped() const { return fSkipped; }
    TPointerList* GetFileTypes() const { return fFileTypes; }
    const TString& GetPrompt() const { return fPrompt; }

protected:
    TString255 fResultPath;
    bool fChosen = false;
    TPointerList* fFileTypes;
    TString1023 fPrompt;
    bool fSkipped = false;
};

/// The skip-all flag of the locate-file requests: the platform's dialog sets it, the caller of a
/// series of requests clears it.
void SetSkipAll();
void ClearSkipAll();
