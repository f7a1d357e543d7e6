// draw2d_import/TFilterRegistry.cpp - the filter registry and its folder scan, loaded filter
// libraries, the host callback and the import of a file through its filter.
#include "draw2d_import/TFilterRegistry.h"

#include "controls/TIRListView.h"
#include "controls/TProgressTask.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "platform/winapi/WinApi.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Set by the registry's constructor and cleared by its destructor or DeleteFilterRegistry. It is a
// plain pointer, so losing it frees nothing.
TFilterRegistry* gRegistry = nullptr;
uint32_t gLastLoadError = 0;
// A template whose handle stays null; ImportTokens fills the handle in its own copy.
GTFCallbackRecord gCallbackRecord{};

void DeleteFileType(void* item) {
    delete static_cast<KFileType*>(item);
}

/// A loaded library, freed on every way out.
class TLoadedLibrary {
public:
    // A failed load raises nothing and leaves a null module, so callers test Get() first.
    explicit TLoadedLibrary(const char* path) : fModule(LoadLibrary(path)) {}
    ~TLoadedLibrary() {
        if (fModule) FreeLibrary(fModule);
    }
    // A copy would free the same module a second time.
    TLoadedLibrary(const TLoadedLibrary&) = delete;
    TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;
    HMODULE Get() const { return fModule; }

private:
    HMODULE fModule;
};

/// `FLTGetInfo`'s block, locked for the time of reading and freed afterwards: it is the host's
/// once answered.
class TInfoBlock {
public:
    explicit TInfoBlock(FLTGetInfoProc getInfo) {
        // The handle starts null, so a filter that leaves it alone counts as giving no block.
        getInfo(0, 1, 0, &fHandle);
        if (!fHandle) return;
        fBytes = static_cast<const uint8_t*>(GlobalLock(fHandle));
        // When the lock fails, Bytes() is null and Size() is 0, which ReadInfoBlock turns into
        // -39; the handle is still freed by the destructor.
        fSize = fBytes ? GlobalSize(fHandle) : 0;
    }
    ~TInfoBlock() {
        if (!fHandle) return;
        if (fBytes) GlobalUnlock(fHandle);
        GlobalFree(fHandle);
    }
    TInfoBlock(const TInfoBlock&) = delete;
    TInfoBlock& operator=(const TInfoBlock&) = delete;
    const uint8_t* Bytes() const { return fBytes; }
    size_t Size() const { return fSize; }

private:
    void* fHandle = nullptr;
    const uint8_t* fBytes = nullptr;
    size_t fSize = 0;
};

/// The file type of a name: up to three characters after its first '.', upper case, high byte
/// first, the low byte 0.
OSType FileTypeOfName(const char* name) {
    // The first dot counts, not the last: for "a.b.flt" the type is read from "b.flt", so that
    // file is not taken for an FLT library.
    const char* dot = std::strchr(name, '.');
    if (!dot) return 0;
    OSType type = 0;
    CStringToOSType(type, dot + 1);
    return type & 0xFFFFFF00u;
}

/// Whether the resolved `path` lies inside the resolved `root`.
bool LiesInside(const char* path, const char* root) {
    // A matching prefix is not enough: for the root "/app", "/app/x" and "/app" pass but
    // "/application" does not, as the next character must be '/' or the end. The root "/" already
    // ends in its slash and needs the last test. Both paths must come from realpath, since ".."
    // parts are compared as plain text.
    const size_t n = std::strlen(root);
    return std::strncmp(path, root, n) == 0 && (path[n] == '/' || path[n] == 0 || (n == 1 && root[0] == '/'));
}

} // namespace

// FilterFileType Definition -----------------------------------------------------------------------

void FilterFileType::SetFilterBlock(const uint8_t* block) {
    // The caller must have kFilterBlockSize readable bytes at `block`; ReadInfoBlock checks this
    // with its record length test.
    std::memcpy(fFilterBlock, block, kFilterBlockSize);
}

// TFilterRegistry Definition ----------------------------------------------------------------------

TFilterRegistry::TFilterRegistry()
    : fImportList(std::make_unique<TPointerList>()), fExportList(std::make_unique<TPointerList>()) {
    // The token functions and the global pointer are in place before the scan, which loads and
    // calls foreign libraries.
    InitGTFCallbackRecord();
    gRegistry = this;
    KApplication* application = FailIfNull(GetApplication());
    TString1023 folder;
    application->GetProgramFolder(folder, true);
    ScanFolder(folder);
}

TFilterRegistry::~TFilterRegistry() {
    // The lists hold plain pointers, so the entries are deleted explicitly. ReadInfoBlock puts an
    // entry in one list only, so none is deleted twice.
    fImportList->FreeAll(DeleteFileType);
    fExportList->FreeAll(DeleteFileType);
    if (gRegistry == this) gRegistry = nullptr;
}

bool TFilterRegistry::HasImportFilter(OSType type) const {
    return FindImportFilter(type, *fImportList) != nullptr;
}

FilterFileType* TFilterRegistry::FindImportFilter(OSType type, const TPointerList& list) {
    // TPointerList counts from 1. With two libraries for one key, the entry the scan met first
    // wins.
    for (int32_t i = 1; i <= list.Count(); ++i) {
        auto* entry = static_cast<FilterFileType*>(list.At(i));
        if (entry->GetKey() == type) return entry;
    }
    return nullptr;
}

void TFilterRegistry::AppendImportFileTypes(TPointerList& list) const {
    for (int32_t i = 1; i <= fImportList->Count(); ++i)
        list.Append(static_cast<FilterFileType*>(fImportList->At(i))->Clone());
}

void TFilterRegistry::ScanFolder(const TString& folder) {
    if (!GetFileTypeTable()) return Failure(-1, 0);
    char root[PATH_MAX];
    // A folder that does not resolve ends the scan without a failure. The resolved form is what
    // later paths are compared with.
    if (!realpath(folder.GetText(), root)) return;
    ScanFolderWithin(folder, root);
}

void TFilterRegistry::ScanFolderWithin(const TString& folder, const char* root) {
    // Null when the table has no such key; the tree is then still walked, but no file is taken.
    const KFileType* libraries = FindFileTypeByKey(GetFileTypeTable(), kFilterLibraryKey);
    std::string base(folder.GetText());
    // File names are joined straight onto the folder, so it has to end in '/'.
    if (base.empty() || base.back() != '/') base.push_back('/');
    // Folders already scanned, by resolved path: a link back up the tree is met once.
    std::set<std::string> scanned;
    // Depth-first in the order entries are met: a folder is scanned where it is listed.
    auto scan = [&](auto& self, const std::string& dir) -> void {
        char resolved[PATH_MAX];
        if (!realpath(dir.c_str(), resolved) || !LiesInside(resolved, root)) return;
        // The folder is recorded before its entries are read, so a link to it from below finds it
        // there and the recursion ends.
        if (!scanned.insert(resolved).second) return;
        crt_finddata entry{};
        const intptr_t search = crt_findfirst((dir + "*.*").c_str(), &entry);
        if (search == -1) return;
        do {
            // Besides "." and "..", this skips names with a leading dot. In a do-while loop,
            // continue goes to the condition, so the search still moves on to the next entry.
            if (entry.name[0] == '.') continue;
            const std::string path = dir + entry.name;
            char target[PATH_MAX];
            // The link's target is tested, not its name, so a link inside the tree to a library
            // outside it is passed over.
            if (!realpath(path.c_str(), target) || !LiesInside(target, root)) continue;
            if (entry.attrib & CRT_A_SUBDIR) {
                // The path as met is passed on, not the resolved one, so library paths keep the
                // spelling of the folder given.
                self(self, path + "/");
            } else if (libraries && libraries->HasType(FileTypeOfName(entry.name))) {
                TFailureFrame frame;
                try {
                    AddFilterFile(TString1023(path.c_str()));
                    frame.Remove();
                } catch (const TFailure& failure) {
                    PassOnAbort(failure); // one bad library never stops the scan
                }
            }
        } while (crt_findnext(search, &entry) == 0);
        crt_findclose(search);
    };
    scan(scan, base);
}

void TFilterRegistry::AddFilterFile(const TString& path) {
    if (path.GetByteLength() > 255) return; // no entry could hold its path
    TLoadedLibrary library(path.GetText());
    if (!library.Get()) {
        // Read at once, before another system call can replace the code.
        gLastLoadError = GetLastError();
        return;
    }
    auto getInfo = reinterpret_cast<FLTGetInfoProc>(GetProcAddress(library.Get(), "FLTGetInfo"));
    if (!getInfo) return;
    TFailureFrame frame;
    try {
        // The block's scope lies within the library's, so its memory is released while the filter
        // is still loaded.
        TInfoBlock block(getInfo);
        ReadInfoBlock(path, block.Bytes(), block.Size());
        frame.Remove();
    } catch (const TFailure& failure) {
        PassOnAbort(failure); // ends the reading of this library; its earlier entries stay
    }
}

void TFilterRegistry::ReadInfoBlock(const TString& path, const uint8_t* bytes, size_t size) {
    // The block is the filter's answer: the header, every record up to the end of its filter
    // block and every name's NUL must lie inside it.
    if (!bytes || size < kFilterInfoMinimumHeader) return Failure(-39, 0);
    // The header gives its own length, so the first record starts wherever that says. This offset
    // comes from the filter and is checked in the loop before anything is read there.
    size_t offset = ReadLittle16(bytes + kFilterInfoHeaderLengthOffset);
    const uint16_t count = ReadLittle16(bytes + kFilterInfoRecordCountOffset);
    for (uint16_t n = 0; n < count; ++n) {
        // Tested for each record, as the offset is a sum of lengths the filter chose. Only the
        // fixed part has to fit; the last record's stated length may reach past the block, since
        // nothing is read there.
        if (offset + kFilterRecordMinimumLength > size) return Failure(-39, 0);
        const uint8_t* record = bytes + offset;
        const uint16_t length = ReadLittle16(record + kFilterRecordLengthOffset);
        if (length == 0) return Failure(-39, 0); // would read the same record forever
        const uint32_t direction = ReadLittle32(record + kFilterRecordDirectionOffset);
        const uint32_t kind = ReadLittle32(record + kFilterRecordKindOffset);
        if (kind & kFilterKindFlag) {
            const char* name = reinterpret_cast<const char*>(record + kFilterRecordNameOffset);
            const size_t room = size - offset - kFilterRecordNameOffset;
            // The search stops at the end of the block, so a name without a NUL fails instead of
            // being read beyond it.
            const void* end = std::memchr(name, 0, room);
            if (!end) return Failure(-39, 0);
            // A name of 31 bytes passes and one of 32 raises -7, which ends this library's
            // reading.
            if (static_cast<const char*>(end) - name > 31) return Failure(-7, 0);
            // Held by a unique_ptr until a list takes it, so a failure in the setters below frees
            // it.
            auto entry = std::make_unique<FilterFileType>();
            // The key: the three bytes at 21 to 23, high byte first, a zero fourth byte.
            const OSType key = OSType(record[kFilterRecordKeyOffset]) << 24 |
                               OSType(record[kFilterRecordKeyOffset + 1]) << 16 |
                               OSType(record[kFilterRecordKeyOffset + 2]) << 8;
            // The bytes 'W', 'M', 'F' give 0x574D4600, with the same zero low byte that
            // FileTypeOfName leaves.
            entry->SetKey(key);
            entry->AddType(key);
            entry->SetName(TString255(name));
            entry->SetLibraryPath(path);
            entry->SetFilterBlock(record + kFilterRecordBlockOffset);
            // The export bit is tested first, so a record with both bits goes to the export list
            // alone. With neither bit the entry is not released and is deleted at the end of the
            // block.
            if (direction & kFilterDirectionExport) fExportList->Append(entry.release());
            else if (direction & kFilterDirectionImport) fImportList->Append(entry.release());
        }
        // Stepping by the stated length passes over fields beyond the fixed part, and over records
        // without the kind flag.
        offset += length;
    }
}

TFilterRegistry* NewFilterRegistry() {
    // The constructor has already made this object the global registry, so the caller gets the
    // same pointer as GetFilterRegistry and DeleteFilterRegistry frees it.
    auto registry = std::make_unique<TFilterRegistry>();
    return registry.release();
}

TFilterRegistry* GetFilterRegistry() {
    return gRegistry;
}

void DeleteFilterRegistry() {
    // The global is cleared before the delete, so GetFilterRegistry does not answer a registry
    // being destroyed. A call without a registry deletes null, which does nothing.
    TFilterRegistry* registry = gRegistry;
    gRegistry = nullptr;
    delete registry;
}

uint32_t GetLastFilterLoadError() {
    return gLastLoadError;
}

void InitGTFCallbackRecord() {
    // The fields are filled by position, so this order must follow the declaration of
    // GTFCallbackRecord.
    gCallbackRecord = GTFCallbackRecord{nullptr,
                                        &GTFReceiveTokenNoData,
                                        &GTFReceiveTokenWordData,
                                        &GTFReceiveTokenDWordData,
                                        &GTFReceiveTokenStructData,
                                        &GTFGetBufSize,
                                        &GTFBeginReceiveToken,
                                        &GTFEndReceiveToken,
                                        &GTFAbortReceiveToken,
                                        &GTFFlushBuffer};
}

const GTFCallbackRecord& GetGTFCallbackRecord() {
    return gCallbackRecord;
}

// Host callback and statuses ----------------------------------------------------------------------

int16_t FilterHostCallback(uint32_t, uint32_t message, void* data, uint32_t) {
    // Without a running task or data there is nothing to update, and the answer 0 reports no
    // failure.
    TProgressTask* task = GetCurrentProgressTask();
    if (!task || !data) return 0;
    switch (message) {
    case kFilterMessageText:
    case kFilterMessageTextAlt: {
        // At most 255 bytes of the filter's text are shown.
        const char* text = static_cast<const char*>(data);
        // Looking at 256 bytes finds the NUL of a text of up to 255; when there is none, the first
        // 255 bytes are shown.
        const void* end = std::memchr(text, 0, 256);
        TString255 shown;
        shown.SetBytes(text, end ? int32_t(static_cast<const char*>(end) - text) : 255);
        task->SetText(shown);
        return 0;
    }
    case kFilterMessageProgress: {
        const uint16_t amount = ReadLittle16(static_cast<const uint8_t*>(data));
        TFailureFrame frame;
        try {
            // A failure raised here would have to unwind through the filter's own frames, so it is
            // caught and handed back as a status.
            task->SetProgress(amount, 32767);
            frame.Remove();
        } catch (const TFailure& failure) {
            // A failure with code 0 would read as success, so the cancel code stands in for it. If
            // the filter returns that code, CheckFilterStatus raises the silent failure.
            return failure.Number() ? failure.Number() : int16_t(kFilterCancelled);
        }
        return 0;
    }
    default:
        return 0;
    }
}

void CheckFilterStatus(int16_t status) {
    if (status == 0) return;
    if (status == 1 || status == kFilterCancelled) Failure(0, kSilentFailureMessage);
    else Failure(kFilterFailure, 0);
}

// TFilterPlugIn Definition ------------------------------------------------------------------------

TFilterPlugIn::TFilterPlugIn(OSType type, const TString& libraryPath, uint32_t flags)
    : fFileType(type), fFlags(flags) {
    // The path is only stored; no library is loaded until Open.
    fLibraryPath.Assign(libraryPath);
}

TFilterPlugIn::~TFilterPlugIn() {
    // FLTDelete is code inside the library, so the instance goes first and the library last. The
    // tests let an object whose Open failed halfway be destroyed too.
    if (fInstance && fDelete) fDelete(fInstance);
    fInstance = nullptr;
    fCallback = FilterCallbackRecord{};
    if (fLibrary) FreeLibrary(static_cast<HMODULE>(fLibrary));
}

void* TFilterPlugIn::Lookup(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(fLibrary), name));
}

void TFilterPlugIn::Load() {
    // A handle of 32 or less is an error code on the system these libraries come from.
    HMODULE module = LoadLibrary(fLibraryPath.GetText());
    // This also catches null. fLibrary is still unset here, so the destructor does not try to free
    // an error code.
    if (reinterpret_cast<uintptr_t>(module) <= 32) return Failure(kOutOfMemoryFailure, 0);
    fLibrary = module;
    // A missing entry point stays null without a failure; each user of one tests it before the
    // call.
    fNew = reinterpret_cast<FLTNewProc>(Lookup("FLTNew"));
    fDelete = reinterpret_cast<FLTDeleteProc>(Lookup("FLTDelete"));
    fDisplayPrefsDlg = reinterpret_cast<FLTUnusedProc>(Lookup("FLTDisplayPrefsDlg"));
    fGetInfo = reinterpret_cast<FLTGetInfoProc>(Lookup("FLTGetInfo"));
    fGetPrefs = reinterpret_cast<FLTUnusedProc>(Lookup("FLTGetPrefs"));
    fSetPrefs = reinterpret_cast<FLTSetPrefsProc>(Lookup("FLTSetPrefs"));
    fSetPrefsFromScript = reinterpret_cast<FLTUnusedProc>(Lookup("FLTSetPrefsFromScript"));
}

void TFilterPlugIn::Open() {
    // Load is virtual: for a TImportFilter this also looks up the two import entry points.
    Load();
    if (!fGetInfo) return Failure(-5, 0);
    // The block of the first record, wherever the header ends; 16 zero bytes without a record.
    uint8_t filterBlock[kFilterBlockSize] = {};
    {
        // The block is copied out and released at the end of this scope, before FLTNew runs.
        TInfoBlock block(fGetInfo);
        const uint8_t* bytes = block.Bytes();
        if (bytes && block.Size() >= kFilterInfoMinimumHeader && ReadLittle16(bytes + kFilterInfoRecordCountOffset) != 0) {
            const size_t first = ReadLittle16(bytes + kFilterInfoHeaderLengthOffset);
            if (first + kFilterRecordMinimumLength <= block.Size())
                std::memcpy(filterBlock, bytes + first + kFilterRecordBlockOffset, kFilterBlockSize);
        }
    }
    // FLTDelete is demanded before an instance is made, since without it the instance could not be
    // deleted.
    if (!fNew || !fDelete) return Failure(-5, 0);
    // The record is a member, not a local, so the address given to FLTNew stays valid until the
    // destructor has deleted the instance.
    fCallback = FilterCallbackRecord{0, &FilterHostCallback};
    CheckFilterStatus(fNew(&fInstance, filterBlock, &fCallback, fFlags));
}

void TFilterPlugIn::ResetPrefs() {
    if (fSetPrefs) fSetPrefs(fInstance, 0);
}

// TImportFilter Definition ------------------------------------------------------------------------

TImportFilter::TImportFilter(OSType type, const TString& libraryPath, TDrawingSink& sink)
    : TFilterPlugIn(type, libraryPath, kFilterKindFlag | 1), fSink(sink) {}

TImportFilter::~TImportFilter() {
    // Runs before the base destructor, so the piece buffer is gone before the instance is deleted
    // and the library unloaded.
    AbortPieces();
}

void TImportFilter::Load() {
    // The base must run first, as Lookup needs the library handle it stores.
    TFilterPlugIn::Load();
    fImportTokens = reinterpret_cast<FLTImportTokensProc>(Lookup("FLTImportTokens"));
    fIsExpectedFormat = reinterpret_cast<FLTIsExpectedFormatProc>(Lookup("FLTIsExpectedFormat"));
}

bool TImportFilter::IsExpectedFormat(uint8_t* fileRecord) {
    if (!fIsExpectedFormat) {
        Failure(-5, 0);
        return false;
    }
    // The filter answers with a status, so 0 means that it accepts the file.
    return fIsExpectedFormat(fInstance, fileRecord) == 0;
}

void TImportFilter::ImportTokens() {
    if (!fImportTokens) return Failure(-5, 0);
    // A copy, because the static record is shared and must keep its null handle. It lives on this
    // stack frame, so it is valid only during the call below.
    GTFCallbackRecord record = GetGTFCallbackRecord();
    record.handle = this;
    CheckFilterStatus(fImportTokens(fInstance, &record));
}

// The import --------------------------------------------------------------------------------------

namespace {

/// A file opened read-only with the 16-bit-compatible call, closed on every way out.
class TOpenedFile {
public:
    explicit TOpenedFile(const char* path) : fFile(_lopen(path, 0)) {}
    ~TOpenedFile() {
        if (fFile != HFILE_ERROR) _lclose(fFile);
    }
    TOpenedFile(const TOpenedFile&) = delete;
    TOpenedFile& operator=(const TOpenedFile&) = delete;
    HFILE Get() const { return fFile; }

private:
    HFILE fFile;
};

} // namespace

void ImportWithFilter(TFilterRegistry& registry, TDrawingSink& sink, KFileSpec& file) {
    // The type stays 0 unless the file gives one, and it is the key the registry is searched with.
    OSType type = 0;
    file.GetDocumentType(type);
    const FilterFileType* entry = TFilterRegistry::FindImportFilter(type, registry.GetImportList());
    if (!entry) return Failure(-5, 0);
    TString1023 path;
    file.GetFullPath(path);
    // The file record holds the path and its NUL in 260 bytes.
    if (path.GetByteLength() >= kFilterFilePathSize) return Failure(-7, 0);

    // The filter is owned here, so a failure in any later step still deletes the instance and
    // unloads the library.
    auto filter = std::make_unique<TImportFilter>(type, entry->GetLibraryPath(), sink);
    BeginImportReport();
    filter->Open();

    {
        uint8_t fileRecord[kFilterFileRecordSize] = {};
        // Only the path's bytes are copied; its NUL is already there because the record starts as
        // zeros.
        std::memcpy(fileRecord + kFilterFilePathOffset, path.GetText(), size_t(path.GetByteLength()));
        TOpenedFile opened(path.GetText());
        if (opened.Get() == HFILE_ERROR) return Failure(-43, 0);
        const uint32_t handle = uint32_t(opened.Get());
        std::memcpy(fileRecord + kFilterFileHandleOffset, &handle, 4); // little-endian host
        fileRecord[kFilterFileFlagsOffset] |= kFilterFileOpen;

        if (filter->IsExpectedFormat(fileRecord)) {
            // Preferences are reset before the tokens are asked for, and only for a file the
            // filter accepts.
            filter->ResetPrefs();
            filter->ImportTokens();
        } else {
            AddReport(kForeignFormatMessage);
        }
    } // the file is closed before the report shows
    // Reached for an accepted and a foreign file alike; a failure above leaves the function before
    // any report shows.
    ShowImportReport(kFilterReportView, kFilterReportStrings);
}
