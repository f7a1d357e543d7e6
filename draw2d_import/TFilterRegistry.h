// draw2d_import/TFilterRegistry.h - the import-filter libraries of the program's folder tree: the
// registry of their file types, a loaded filter library, the import filter that receives a
// filter's token stream, and the import of a file through its filter.
//
// The registry lives for one outline-import command: made (which scans), offered to the open-file
// dialog, used for one import, deleted. A filter library is loaded only while the scan reads its
// info block and while an import runs. Main thread.
#pragma once

#include "draw2d_import/TGTFNode.h"
#include "framework/KFileType.h"
#include "interfaces/FilterInterface.h"

#include <cstdint>
#include <memory>
#include <vector>

class KFileSpec;
class TDrawingSink;
class TPointerList;

/// The file-type key under which filter libraries are listed in the program's file-type table.
constexpr OSType kFilterLibraryKey = 'FLT3';
/// The import report's window and strings, and the message of a file its filter declares foreign.
constexpr int16_t kFilterReportView = 1503;
constexpr int16_t kFilterReportStrings = 1504;
constexpr int16_t kForeignFormatMessage = 13;
/// A filter's failure other than a cancel.
constexpr int16_t kFilterFailure = -30002;
/// Begin-objects open inside one another at most; one more raises -1, as any malformed stream
/// does, so that drawing and freeing the tree of a crafted stream cannot exhaust the stack.
constexpr size_t kGTFMaxOpenObjects = 256;

/// A file type an import-filter library reads or writes: the record (key, that key as its one
/// type, the format's name), the library's path and the 16-byte filter block of its record.
class FilterFileType : public KFileType {
public:
    /// The library's full path (at most 255 bytes).
    const TString255& GetLibraryPath() const { return fLibraryPath; }
    void SetLibraryPath(const TString& path) { fLibraryPath.Assign(path); }
    const uint8_t* GetFilterBlock() const { return fFilterBlock; }
    void SetFilterBlock(const uint8_t* block);

private:
    TString255 fLibraryPath;
    uint8_t fFilterBlock[kFilterBlockSize] = {};
};

/// The lists of import and export file types of every filter library found.
class TFilterRegistry {
public:
    /// Fills the token-function record, becomes the global registry and scans the program's
    /// folder (`KApplication::GetProgramFolder`).
    TFilterRegistry();
    /// Deletes every entry once; the global registry is cleared when it is this one.
    ~TFilterRegistry();
    TFilterRegistry(const TFilterRegistry&) = delete;
    TFilterRegistry& operator=(const TFilterRegistry&) = delete;

    /// Whether an import entry has the key.
    bool HasImportFilter(OSType type) const;
    /// The first entry of `list` (of `FilterFileType`) with the key; null when none.
    static FilterFileType* FindImportFilter(OSType type, const TPointerList& list);
    /// Appends a clone (`KFileType::Clone`, owned by the list's owner) of every import entry, in
    /// registry order.
    void AppendImportFileTypes(TPointerList& list) const;

    /// Scans `folder` (a path ending in '/' or not) for the files the file-type table lists under
    /// 'FLT3', depth-first, each folder where it is met; links leading out of the folder scanned
    /// first are not followed. A library that fails is skipped. -1 when there is no file-type table.
    void ScanFolder(const TString& folder);
    /// Reads the library's info block into the lists; a library that does not load, has no
    /// `FLTGetInfo` or answers a block that does not hold its records ends its reading silently,
    /// the entries made from its earlier records staying.
    void AddFilterFile(const TString& path);

    const TPointerList& GetImportList() const { return *fImportList; }
    const TPointerList& GetExportList() const { return *fExportList; }

private:
    void ScanFolderWithin(const TString& folder, const char* root);
    void ReadInfoBlock(const TString& path, const uint8_t* block, size_t size);

    std::unique_ptr<TPointerList> fImportList;
    std::unique_ptr<TPointerList> fExportList;
};

/// Makes the registry (which scans) and answers it.
TFilterRegistry* NewFilterRegistry();
/// The global registry; null when there is none.
TFilterRegistry* GetFilterRegistry();
/// Deletes the global registry; `GetFilterRegistry` answers null afterwards.
void DeleteFilterRegistry();
/// The system error code of the last library the scan could not load (kept, read by nothing).
uint32_t GetLastFilterLoadError();

/// Fills the static token-function record (handle 0) each import copies.
void InitGTFCallbackRecord();
/// That record.
const GTFCallbackRecord& GetGTFCallbackRecord();

/// The callback a filter reports progress through: 8 and 10 set the text of the running import's
/// progress task, 13 its progress (amount of 32767); 13 answers the code of the failure that stops
/// the task (29770 for code 0). Others: nothing, 0.
int16_t FilterHostCallback(uint32_t, uint32_t message, void* data, uint32_t);

/// 0: nothing; 1 and 29770: the silent failure (code 0, message 0x820000); others -30002.
void CheckFilterStatus(int16_t status);

/// A loaded filter library.
class TFilterPlugIn {
public:
    /// For a file of `type`; `flags` 0x100000 (with bit 0 for an import filter).
    TFilterPlugIn(OSType type, const TString& libraryPath, uint32_t flags);
    /// `FLTDelete` of the instance, then the library unloaded.
    virtual ~TFilterPlugIn();
    TFilterPlugIn(const TFilterPlugIn&) = delete;
    TFilterPlugIn& operator=(const TFilterPlugIn&) = delete;

    /// Loads, reads the filter block of the first record of `FLTGetInfo`'s block (16 zero bytes
    /// when it has none) and makes the instance with `FLTNew`. -5 without `FLTGetInfo` or `FLTNew`.
    virtual void Open();
    /// Loads the library (-108 when it does not load) and looks up the entry points.
    virtual void Load();
    /// `FLTSetPrefs` (instance, 0) when the filter has it.
    void ResetPrefs();

    OSType GetFileType() const { return fFileType; }
    uint32_t GetFlags() const { return fFlags; }
    void* GetInstance() const { return fInstance; }

protected:
    /// The entry point, or null.
    void* Lookup(const char* name) const;

    OSType fFileType;
    uint32_t fFlags;
    TString255 fLibraryPath;
    FilterCallbackRecord fCallback{};
    void* fInstance = nullptr;
    void* fLibrary = nullptr;
    FLTNewProc fNew = nullptr;
    FLTDeleteProc fDelete = nullptr;
    FLTUnusedProc fDisplayPrefsDlg = nullptr;
    FLTGetInfoProc fGetInfo = nullptr;
    FLTUnusedProc fGetPrefs = nullptr;
    FLTSetPrefsProc fSetPrefs = nullptr;
    FLTUnusedProc fSetPrefsFromScript = nullptr;
};

/// A filter library that imports: its two entry points and the receiver of its token stream,
/// which owns every node it made until it is deleted.
class TImportFilter : public TFilterPlugIn {
public:
    TImportFilter(OSType type, const TString& libraryPath, TDrawingSink& sink);
    ~TImportFilter() override;

    /// `TFilterPlugIn::Load`, then `FLTImportTokens` and `FLTIsExpectedFormat`.
    void Load() override;
    /// Whether the filter reads the file of the 292-byte record; -5 without `FLTIsExpectedFormat`.
    bool IsExpectedFormat(uint8_t* fileRecord);
    /// Lets the filter send its drawing; -5 without `FLTImportTokens`; the status is checked.
    void ImportTokens();

    // The receiver ---------------------------------------------------------------------------

    /// Handles one token (`size`: the bytes known to lie at `data`, `kUnknownDataSize` for a
    /// filter's record). Answers whether it was taken.
    bool ReceiveToken(uint16_t token, uint16_t count, const void* data, size_t size);
    /// Frees the piece buffer and makes one of `size` bytes (1024 for 0); false when it cannot be
    /// had (the token then stays the previous one).
    bool BeginPieces(uint16_t token, uint32_t size, void** buffer);
    /// Delivers the remembered token with `count` and the buffer, then `AbortPieces`.
    void EndPieces(uint16_t count);
    /// Frees the piece buffer; the remembered token becomes 4.
    void AbortPieces();

    TGTFNode* GetDocument() const { return fDocument; }
    TGTFNode* GetCurrent() const { return fCurrent; }
    /// The number of open begin-objects.
    size_t GetOpenCount() const { return fStack.size(); }
    uint16_t GetHeaderWord(int index) const { return fHeaderWords[index]; }
    const TString255& GetStreamName() const { return fStreamName; }
    uint16_t GetPieceToken() const { return fPieceToken; }
    size_t GetPieceSize() const { return fPieceSize; }

private:
    void BeginObject(const uint8_t* record);
    bool EndObject();

    FLTIsExpectedFormatProc fIsExpectedFormat = nullptr;
    FLTImportTokensProc fImportTokens = nullptr;
    TGTFNode* fDocument = nullptr;
    TGTFNode* fCurrent = nullptr;
    /// One entry per open begin-object (a header object repeats the node it was begun in).
    std::vector<TGTFNode*> fStack;
    uint16_t fHeaderWords[4] = {};
    TString255 fStreamName;
    TDrawingSink& fSink;
    void* fPieceBuffer = nullptr;
    size_t fPieceSize = 0;
    uint16_t fPieceToken = 4;
    /// Every node made and not held by another node: the open ones, the ones closed with no
    /// node around them (the documents among them).
    std::vector<std::unique_ptr<TGTFNode>> fLoose;
};

/// Handles one token for the receiver `filter` (see `TImportFilter::ReceiveToken`).
bool ReceiveGTFToken(TImportFilter& filter, uint16_t token, uint16_t count, const void* data, size_t size);

/// Imports the file into `sink` through the registry's filter for its document type: -5 without
/// one, -108 when the library does not load, -5 for a missing entry point, -43 when the file does
/// not open, the filter's statuses through `CheckFilterStatus`. A file the filter declares foreign
/// adds message 13 to the import report and imports nothing. The filter is deleted (its library
/// unloaded) on every way out.
void ImportWithFilter(TFilterRegistry& registry, TDrawingSink& sink, KFileSpec& file);
