// framework/KFileDocument.h - the document kept in one file, its page setup, and the file
// handler that reads and saves the file.
//
// A file document begins its file with three text lines of print settings, each ended by CR LF;
// the numbers are the raw 32-bit values of 16.16 fixed-point fields, as signed decimals:
//   IsLandscape= F
//   PaperSize= <width> <height>
//   PrintableArea= <top> <left> <bottom> <right>
// The content that subclasses write (`WriteData`) follows when the document has data. A file
// that does not begin with the word "IsLandscape=" has no header and is read as content from its
// first byte. A header that begins so but is out of order raises -1; a number that is not one
// raises 17001. `ReadData` starts right after the byte that ended the last number, so the LF of
// the header's last line end is still to be read.
//
// Saving chooses a file (or takes the document's own), checks the room on its drive against the
// document's estimate and writes either over the old file (`SaveReplacing`) or into a temporary
// file beside it that then replaces the old one in one rename (`SaveSafely`): a failed safe save
// leaves the old file as it was. Failures of a save are raised again with a message number that
// names the step and, for failures without one, the file's path as the failure parameter text.
// Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KDocument.h"
#include "framework/KSystem.h"

#include <cstdint>

class KFileDocument;
class TStream;

/// The document type that stands for "not known yet".
constexpr OSType kUnknownFileType = 0x3F3F3F3F; // four question marks
/// The buffer size of document files.
constexpr int32_t kDocumentFileBuffer = 0x4000;
/// The message numbers of a failed save: no name was asked, a name was asked, a name was asked
/// for a copy.
constexpr int32_t kSaveFailedMessage = 0x820002;
constexpr int32_t kSaveAsFailedMessage = 0x820007;
constexpr int32_t kSaveCopyFailedMessage = 0x820008;
/// The alert that names a document whose file is busy ("^0" the name, "^1" what was to be done);
/// its second item cancels.
constexpr int16_t kFileBusyAlert = 133;
/// The alert that offers to save over the old file when the room is short ("^0" the path); its
/// first item agrees.
constexpr int16_t kSaveInPlaceAlert = 134;
/// The answer of `KFileHandler::CheckBusy` for a file another program holds.
constexpr int16_t kFileBusyFailure = -30007;

/// The temporary file beside `file` that a safe save writes first: the file's folder, its name
/// without the last "." and the three characters after it (cut from its front to the longest
/// name the file system takes), then ".tmp". Scene.abc gives Scene.tmp, a.b.c gives a.b.tmp.
void MakeTemporaryFilePath(KFileSpec& file, TString& path);

/// The filter the save dialog hands the chosen names to: the filter data and two values.
using KSaveDialogFilter = bool (*)(void* filterData, intptr_t a, intptr_t b);

/// Reads and saves a file document's file. Owns the file spec. Virtual operations after
/// those of `KObject`, in slot order.
class KFileHandler : public KObject {
public:
    /// Serves `document` (not owned) with `file` (owned; may be null). Not open, save mode 1.
    KFileHandler(KFileDocument* document, KFileSpec* file);
    /// Closes the file spec's stream and deletes it.
    ~KFileHandler() override;
    KFileHandler(const KFileHandler&) = delete;
    KFileHandler& operator=(const KFileHandler&) = delete;

    /// Open and the same file as `file`.
    virtual bool HasFile(KFileSpec& file);
    /// Reads the document from the file: nothing without a file; a type of '****' or a document
    /// kind with a type name becomes the file's document type (-30001 when still '****'). A
    /// document that reads the file itself does so (`ReadFile`); otherwise the file is opened
    /// (0x4000 bytes) and read (`ReadStream`), and closed again. Either way the handler is open.
    virtual void Read(OSType type, int32_t mode);
    /// The document's `ReadPrintSettings` from the open read stream; nothing without one.
    virtual void ReadStream(OSType type, int32_t mode);
    /// The document's `WriteToFile`.
    virtual void WriteFile(KFileSpec& file, OSType type, bool copy);
    /// The document's `PrepareSave`.
    virtual void PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type);
    /// The document's `EstimateFileSize`.
    virtual void EstimateSize(OSType type, int32_t& size);
    /// Closes the file spec's stream, when there is a file spec.
    virtual void CloseFile();
    /// Folder + name + ".tmp", where the name loses its last "." and the three characters after
    /// it and is cut from its front to the longest name the file system takes. -1 for no file.
    virtual void MakeTempFileName(KFileSpec* file, TString& path);
    /// The application's save dialog; false when cancelled. A file that another open document
    /// keeps raises -30008 (that document's `CheckSame`).
    virtual bool ChooseFile(int32_t command, KFileSpec& file, const TPointerList& types, OSType& type,
                            KFileDialogHook hook, void* hookData, KSaveDialogFilter filter, void* filterData);
    /// Saves the document for the command: asking for a name, in place over its own file, or as
    /// a copy (which never binds the document to the new file nor clears its changes).
    virtual void Save(int32_t command, bool askName, bool inPlace, bool copy);
    /// Deletes the target and writes it anew; a failure deletes what was written.
    virtual void SaveReplacing(int32_t command, bool copy, bool inPlace, KFileSpec& file, OSType type);
    /// Writes a temporary file beside the target, then renames it over the target. A failure
    /// deletes the temporary file and leaves the target as it was; `file` names the target again.
    virtual void SaveSafely(int32_t command, bool copy, bool inPlace, KFileSpec& file, OSType type);
    /// A failure number when the file is busy (-30007: another program holds it); 0 here.
    virtual int16_t CheckBusy(bool raise);
    virtual bool IsOpen();
    virtual KFileSpec* GetFileSpec();
    /// Takes `file` (owned): nothing when it is the one kept; otherwise the old one is closed and
    /// deleted and the handler is not open.
    virtual void SetFileSpec(KFileSpec* file);
    /// The file spec's path; nothing without one.
    virtual void GetPath(TString& path);
    /// The file keeps its folder and takes `name` as its name; nothing without a file spec.
    virtual void SetPath(const TString& name);

    /// 0: through a temporary file, -34 when room is short; 1: through a temporary file, asking
    /// to save over the old file when room is short; 2: over the old file; 3: over the old file,
    /// asking first when room is short.
    int32_t GetSaveMode() const { return fSaveMode; }
    void SetSaveMode(int32_t mode) { fSaveMode = mode; }
    KFileDocument* GetDocument() const { return fDocument; }

protected:
    /// Resolves '****' and named document kinds to the file's document type.
    void ResolveType(OSType& type);
    /// Creates and opens `file` for writing (unless the document writes it itself), then
    /// `WriteFile`. A failure closes and deletes it and passes on.
    void WriteInto(KFileSpec& file, OSType type, bool copy);

    bool fOpen = false;
    KFileDocument* fDocument;
    KFileSpec* fFileSpec; ///< owned; may be null
    int32_t fSaveMode = 1;
};

/// A document kept in one file. Virtual operations after those of `KDocument`, in slot order.
class KFileDocument : public KDocument {
public:
    /// The document for `file` (owned from here on; null: a new file spec from the
    /// application) with file type `type`: portrait, paper 532 x 730, printable area 10, 10 to
    /// 522, 720 (all in points). The first file document made settles the default file type to
    /// the application's. A failure passes on and the caller keeps `file`.
    /// NOTE: the handler comes from this class's `NewFileHandler`: a constructor cannot reach
    /// an override.
    KFileDocument(KFileSpec* file, OSType type);
    /// Deletes the handler.
    ~KFileDocument() override;

    // Overridden document slots ------------------------------------------------------------------

    /// The handler's `HasFile`.
    bool HasFile(KFileSpec& file) override;
    /// Reads a file: one read as an import becomes new, untitled and changed content without a
    /// file; any other takes the file's name and is unchanged. '****' and named kinds become the
    /// file's document type (-30001 when unresolved).
    void ReadDocument(OSType type, int32_t mode) override;
    /// Saves: a name is asked unless the handler is open and the command is 30 or 31; 33 saves a
    /// copy; a save in place first checks that the file is not busy.
    void DoSaveCommand(int32_t command) override;
    /// Reads the file again (or makes fresh content without one) and clears the changes. A
    /// failure closes the document's windows and frees the document; -43 is raised as -30006.
    void Revert() override;
    /// The document's setup; with changes, revert (34) only while the handler is open.
    void DoSetupMenus() override;
    /// The document's name, then the file's name.
    void SetName(const TString& name) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The application's `NewFileSpec`.
    virtual KFileSpec* NewFileSpec(int32_t kind);
    /// A new handler for this document and `file` (taken over).
    virtual KFileHandler* NewFileHandler(KFileSpec* file);
    /// Whether every save of the command and type is a copy. False here.
    virtual bool SavesAsCopy(int32_t command, OSType type);
    /// Whether a file of the type is read as new, untitled content. False here.
    virtual bool ReadsAsImport(OSType type);
    /// Called before the room check of every save. Nothing here.
    virtual void PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type);
    /// Read and write the content after the print settings. Nothing here.
    virtual void ReadData(TStream& stream, int32_t mode);
    virtual void WriteData(TStream& stream, bool copy);
    /// `WriteFile` when the document writes the file itself, else the print settings (and the
    /// content) into the file's write stream (-5 without one).
    virtual void WriteToFile(KFileSpec& file, OSType type, bool copy);
    /// Called after every save. Nothing here.
    virtual void FileSaved(KFileSpec& file, OSType type, bool copy);
    /// Handed to the save dialog. False here.
    virtual bool SaveDialogFilter(intptr_t a, intptr_t b);
    /// No changes; a name that differs (case-sensitively) becomes the document's.
    virtual void SavedAs(const TString& name);
    /// Fills `types` with the types the command offers. Nothing here.
    virtual void GetFileTypes(int32_t command, TPointerList& types);
    /// `GetFileTypes`, and `type` = the default file type.
    virtual void GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type);
    /// Handed to the save dialog, which calls it with the document. 3 here.
    virtual int16_t SaveDialogHook(int16_t item, intptr_t a, intptr_t b, intptr_t c);
    /// `CheckBusy` of the handler: a busy file shows alert 133 ("^1" item `index` of 'STR#'
    /// `listId`), whose second item raises the silent failure; any other failure number is
    /// raised with `raise`, else answered.
    virtual int16_t CheckFileBusy(int16_t listId, int16_t index, bool raise);
    /// The handler's `CloseFile`.
    virtual void CloseFile();
    virtual KFileHandler* GetFileHandler();
    /// An empty name here.
    virtual void GetDefaultFileName(TString& name);
    /// Whether the document reads (`reading`) or writes the whole file itself. False here.
    virtual bool ReadsFileItself(bool reading, OSType type);
    /// The estimated size of the file in bytes; `bytes` stays as it is here.
    virtual void EstimateFileSize(OSType type, int32_t& bytes);
    /// The header, then `WriteData` when the document has data.
    virtual void WritePrintSettings(TStream& stream, OSType type, bool copy);
    /// Writes the whole file. Nothing here.
    virtual void WriteFile(KFileSpec& file, OSType type);
    /// The header when the stream begins with one (see the file comment), then `ReadData` when
    /// the document has data.
    virtual void ReadPrintSettings(TStream& stream, OSType type, int32_t mode);
    /// Reads the whole file. Nothing here.
    virtual void ReadFile(KFileSpec& file, OSType type);
    /// Sets the process-wide default file type.
    virtual void SetDefaultFileType(OSType type);

    // Fields -------------------------------------------------------------------------------------

    /// The process-wide default file type (four question marks until the first file document).
    static OSType GetDefaultFileType();
    OSType GetFileType() const { return fFileType; }
    bool IsLandscape() const { return fLandscape; }
    void SetLandscape(bool landscape) { fLandscape = landscape; }
    /// 16.16 fixed point, in points.
    int32_t GetPaperWidth() const { return fPaperWidth; }
    int32_t GetPaperHeight() const { return fPaperHeight; }
    void SetPaperSize(int32_t width, int32_t height) {
        fPaperWidth = width;
        fPaperHeight = height;
    }
    /// The printable area: top, left, bottom, right (16.16 fixed point).
    Rect32 GetPrintableArea() const { return {fPrintTop, fPrintLeft, fPrintBottom, fPrintRight}; }
    void SetPrintableArea(const Rect32& area) {
        fPrintTop = area.top;
        fPrintLeft = area.left;
        fPrintBottom = area.bottom;
        fPrintRight = area.right;
    }
    /// Whether a file's print settings were read.
    bool WerePrintSettingsRead() const { return fPrintSettingsRead; }

protected:
    KFileHandler* fFileHandler = nullptr; ///< owned
    OSType fFileType;
    bool fLandscape = false;
    int32_t fPaperWidth = 532 << 16;
    int32_t fPaperHeight = 730 << 16;
    int32_t fPrintLeft = 10 << 16;
    int32_t fPrintRight = 522 << 16;
    int32_t fPrintTop = 10 << 16;
    int32_t fPrintBottom = 720 << 16;
    bool fPrintSettingsRead = false;
};
