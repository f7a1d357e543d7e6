// image_module/TTessikApplication.cpp
#include "image_module/TTessikApplication.h"
#include "image_module/TTextDocument.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TAADialog.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TAVIMovie.h"
#include "image_module/TAVIMovieWriter.h"
#include "image_module/TAnimatedGIFWriter.h"
#include "image_module/TImageCommands.h"
#include "image_module/TImageDocument.h"
#include "image_module/TMovieDocument.h"
#include "image_module/TPlugDialog.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TPlugInsButton.h"
#include "image_module/TQueueView.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/TSequenceMovieWriter.h"
#include "image_module/TTessikWindow.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TMovieRef.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"
#include "interfaces/PlugInInterface.h"
#include "platform/winapi/WinApi.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

// Runs the module's application object through start-up, preferences, plug-in scanning, menus,
// document creation and shutdown. Initialize prepares the framework and the tile manager; Launch
// then makes the shared tile store, scans the plug-in folders and builds the menu. A scan fills
// four plug-in lists, and movie writers and movie kinds are made from the format list, so they
// must be freed before its records. An opened file is offered to the format plug-ins first and to
// the movie kinds next. One instance may live at a time; the free functions reach its tile
// manager, store and scratch path through gApplication.
constexpr int16_t kModuleStrings = 6500;
constexpr int16_t kNoFormatPlugInsAlert = 1006;
constexpr int16_t kOtherFiltersItem = 7;
constexpr int16_t kPlugInMenuStrings = 6001;
// As a signed 16-bit value this is -32768, so it cannot be mistaken for an item position counted
// from 1.
constexpr int16_t kAppendItem = int16_t(0x8000);
constexpr int32_t kOpenCommand = 21;
constexpr int32_t kOpenFileCommand = 20;
constexpr OSType kNoCreator = 0x20202020; // '    '
// The last byte is zero, not a space (0x20), so this does not equal a type spelled 'TIF '.
constexpr OSType kTIFFFileType = 0x54494600; // 'TIF\0'

constexpr int16_t kPlugInFolderItem = 9;
constexpr int16_t kTileFileBaseItem = 1;
constexpr int16_t kTypeNameStrings = 6008;
constexpr OSType kOkItem = 0x6F6B2020; // 'ok  '
// The largest and smallest amounts `GetAvailableTileMemory` offers.
constexpr uint64_t kMostTileMemory = 1024 * 1024, kLeastTileMemory = 16 * 1024;

// False for an empty path, whose first character is the terminating zero, and for a plain file. A
// symbolic link to a folder passes, because stat follows links.
bool IsAbsoluteFolder(const char* path) {
    struct stat status {};
    return path[0] == '/' && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The keys are passed with a trailing space, as in "IMDithering= ", so that the word reader later
// sees "IMDithering=" and the value as two words. Text that may hold spaces, such as a path, has
// to be written quoted.
void WriteKeyLine(TStream& stream, const char* key, const char* value, bool quoted) {
    stream.WriteCString(key);
    if (quoted)
        stream.WriteQuotedString(value);
    else
        stream.WriteCString(value);
    WriteNewLine(stream);
}

/// Reads the key word (-1 when it is not `key`), then the value word.
void ReadKeyValue(TStream& stream, const char* key, char value[256]) {
    char word[256];
    ReadTextWord(stream, word);
    // Settings are read by position: a missing or reordered key fails the read instead of being
    // skipped, so ReadPrefs must ask for the keys in the order in which WritePrefs writes them.
    if (std::strcmp(word, key) != 0) Failure(-1, 0);
    ReadTextWord(stream, value);
}

// Just the exact word "true" counts; another word, "True" or "1" for example, reads as false
// without a failure.
bool ReadFlag(TStream& stream, const char* key) {
    char value[256];
    ReadKeyValue(stream, key, value);
    return std::strcmp(value, "true") == 0;
}

// The one live application object, set at the end of the constructor and cleared by the
// destructor. The free functions below test it for null because they may be called outside that
// span.
TTessikApplication* gApplication = nullptr;

/// Closes a window made from a view resource on every way out (the window is freed on close).
class TWindowCloser {
public:
    explicit TWindowCloser(KWindow* window) : fWindow(window) {}
    ~TWindowCloser() {
        if (fWindow) fWindow->Close();
    }
    // Two closers on one window would close it twice, so copying is ruled out.
    TWindowCloser(const TWindowCloser&) = delete;
    TWindowCloser& operator=(const TWindowCloser&) = delete;
    /// The window was closed already.
    void Release() { fWindow = nullptr; }

private:
    KWindow* fWindow;
};

void SystemScratchFolder(TString& path) {
    char folder[300];
    GetTempPath(sizeof folder, folder);
    path.SetText(folder);
}

/// Whether a document of kind `Document` among `documents` reports busy.
template <typename Document>
bool AnyBusy(const TPointerList& documents) {
    // Pointer lists are counted from 1 to Count() inclusive, here and in the other loops of this
    // file. A document of another class casts to null and is passed over.
    for (int32_t i = 1; i <= documents.Count(); ++i)
        if (auto* document = dynamic_cast<Document*>(static_cast<KDocument*>(documents.At(i))))
            if (document->IsBusy()) return true;
    return false;
}

} // namespace

// A second live application fails before anything is made. Without a base name there is no tile
// manager until Initialize makes one from a string resource. The global pointer is set last, so a
// constructor that fails half-way does not leave it pointing at a dead object.
TTessikApplication::TTessikApplication(const char* tileFileBaseName) {
    if (gApplication) Failure(-1);
    if (tileFileBaseName) fTileManager = std::make_unique<TTileMemoryManager>(tileFileBaseName);
    SystemScratchFolder(fScratchPath);
    gApplication = this;
}

// The order of the steps is what matters here: users of tiles go before the stores, and users of
// plug-in records go before the lists that own those records.
TTessikApplication::~TTessikApplication() {
    // Queued commands may still hold documents whose images live in the module's tile stores:
    // they go before the stores do.
    fEventQueue.FreeAll();
    RemoveQueueBehavior();
    PurgeTiles();
    // Only the pointer is dropped; the store itself belongs to the tile manager, which is freed
    // next.
    fSharedStore = nullptr;
    fTileManager.reset(); // every store goes with the manager
    // The global list is withdrawn only while it is still this object's, so a list that someone
    // else has set since then stays in place.
    if (GetImageFormatPlugIns() == &fFormatPlugIns) SetImageFormatPlugIns(nullptr);
    FreeMovieFormats(); // they may share the records of the plug-in lists
    for (TPointerList* list : {&fAcquirePlugIns, &fExportPlugIns, &fFilterPlugIns, &fFormatPlugIns})
        FreePlugInList(*list);
    DisposePlugInHandle(fLastFilterParameters);
    if (gApplication == this) gApplication = nullptr;
}

// Frees the tiles and stores before the co-threads and the framework go. The destructor repeats
// the first steps, but finds null pointers and does nothing for them. KApplication::Terminate
// deletes this object, so no member may be touched after that call.
void TTessikApplication::Terminate() {
    RemoveQueueBehavior();
    PurgeTiles();
    fSharedStore = nullptr;
    fTileManager.reset();
    DisposeCoThreads();
    KApplication::Terminate(); // deletes the application
}

void TTessikApplication::Initialize(OSType fileType, OSType creator) {
    TFailureFrame frame;
    try {
        InitFramework(fileType, creator);
        RegisterStandardControls();
        RegisterImageViewClasses();
        RegisterPlugDialogClasses();
        RegisterBatchQueueClasses();
        RegisterRuzSettingsClasses();
        RegisterAADialogClass();
        // FIXME: the module's own views and dialogs register their classes here as they are built.
        GetBuiltInPlugInFolder(fPlugInFolder);
        // A manager made by the constructor from a caller's base name is kept; only a missing one
        // is made here.
        if (!fTileManager) {
            TString255 baseName;
            GetIndexedString(baseName, kModuleStrings, kTileFileBaseItem);
            fTileManager = std::make_unique<TTileMemoryManager>(baseName.GetText());
            // The constructor chose the scratch path before this manager existed, so it has to be
            // handed over now. Later changes go through SetScratchFolder, which updates both.
            fTileManager->SetScratchFolder(fScratchPath);
        }
        fLastSaveType = kDefaultImageSaveType;
        // Asks SetupPlugInMenus for a deferred build; that method acts on the flag only while
        // hierarchical menus are chosen.
        fMenusNeedRebuilding = fHierarchical;
        TString255 name;
        GetIndexedString(name, kTypeNameStrings, 1);
        AddTypeName(kImageTypeName, name);
        GetIndexedString(name, kTypeNameStrings, 2);
        AddTypeName(kMovieTypeName, name);
        frame.Remove();
    } catch (const TFailure& failure) { // reported here; start-up then ends without a second report
        ReportFailure(failure.Number(), failure.Message());
        FailSilently();
    }
}

// Takes ownership of the parameter handle and disposes of the previous one. Passing the handle
// already held must not dispose of it, or the member would point at freed memory. The filter
// record is only referred to; the plug-in list owns it.
void TTessikApplication::SetLastFilter(TPlugInRecord* filter, char** parameters) {
    if (fLastFilterParameters != parameters) DisposePlugInHandle(fLastFilterParameters);
    fLastFilter = filter;
    fLastFilterParameters = parameters;
}

// The lists own their prototypes but store untyped pointers, so each entry is cast back to its
// class before the delete. Emptying the lists afterwards makes a second call harmless, which
// matters because both ScanPlugIns and the destructor call this.
void TTessikApplication::FreeMovieFormats() {
    for (int32_t i = 1; i <= fMovieWriters.Count(); ++i) delete static_cast<TMovieWriter*>(fMovieWriters.At(i));
    fMovieWriters.RemoveAll();
    for (int32_t i = 1; i <= fMovieKinds.Count(); ++i) delete static_cast<TMovieRef*>(fMovieKinds.At(i));
    fMovieKinds.RemoveAll();
}

// Takes ownership of the prototype. The order of adding is significant, since the searches below
// return the first match.
void TTessikApplication::AddMovieKind(TMovieRef* prototype) {
    fMovieKinds.Append(prototype);
}

void TTessikApplication::AddMovieWriter(TMovieWriter* prototype) {
    fMovieWriters.Append(prototype);
}

// Each kind fills a fresh record and the record's key is compared, not the file types listed in
// it; FindMovieKindForFile is the search that looks at those.
TMovieRef* TTessikApplication::FindMovieKind(OSType type) const {
    for (int32_t i = 1; i <= fMovieKinds.Count(); ++i) {
        auto* kind = static_cast<TMovieRef*>(fMovieKinds.At(i));
        KFileType record;
        kind->GetFileType(record, false);
        if (record.GetKey() == type) return kind;
    }
    return nullptr;
}

TMovieWriter* TTessikApplication::FindMovieWriter(OSType type) const {
    for (int32_t i = 1; i <= fMovieWriters.Count(); ++i) {
        auto* writer = static_cast<TMovieWriter*>(fMovieWriters.At(i));
        KFileType record;
        writer->GetFileType(record, false);
        if (record.GetKey() == type) return writer;
    }
    return nullptr;
}

// Tries the preferred type, then the first writer in the list, which after a scan is the AVI
// writer if one could be made. With no writers at all the answer is null and fNoMovieWriter
// records it.
TMovieWriter* TTessikApplication::GetDefaultMovieWriter() {
    if (TMovieWriter* preferred = FindMovieWriter(kPreferredMovieType)) return preferred;
    if (fMovieWriters.Count() > 0) return static_cast<TMovieWriter*>(fMovieWriters.At(1));
    fNoMovieWriter = 1;
    return nullptr;
}

// Keeps the rule that the scratch path ends in '/', so file names can be appended directly: "/tmp"
// becomes "/tmp/", "/tmp/" stays as it is, and an empty path becomes "/". The length is tested
// first because an empty path has no last character to look at.
void TTessikApplication::SetScratchFolder(const TString& folder) {
    fScratchPath.Assign(folder);
    const int32_t length = fScratchPath.GetByteLength();
    if (length == 0 || fScratchPath.GetText()[length - 1] != '/') fScratchPath.AppendChar('/');
    if (fTileManager) fTileManager->SetScratchFolder(fScratchPath);
}

TTessikApplication* GetTessikApplication() {
    return gApplication;
}

// Makes the name the parameter text of the next failure message. A name longer than the text's
// capacity is cut to fit.
void NameInFailure(const TString& name) {
    FailureParamText().SetBytes(name.GetText(),
                                std::min(name.GetByteLength(), FailureParamText().GetCapacity()));
}

// Raises the caught failure again with its number unchanged. Its own message is kept as well; the
// general "open failed" message stands in only when the failure carried none (0). The file's name
// is stored first, because nothing after the raise would run.
void FailOpening(const TFailure& failure, KFileSpec& file) {
    TString255 name;
    file.GetName(name);
    NameInFailure(name);
    Failure(failure.Number(), failure.Message() == 0 ? kOpenFailedMessage : failure.Message());
}

TTileMemoryManager* GetTileMemoryManager() {
    return gApplication ? gApplication->GetTileMemoryManager() : nullptr;
}

// The arguments are ignored: every caller gets the one shared store. It is null until Launch has
// made it, and also when there is no application object.
TTileStore* GetImageTileStore(int32_t, int32_t, uint32_t, int16_t, int16_t) {
    return gApplication ? gApplication->GetSharedStore() : nullptr;
}

void GetImageScratchFolder(TString& path) {
    if (gApplication)
        path.Assign(gApplication->GetScratchPath());
    else
        SystemScratchFolder(path);
}

// Preferences -----------------------------------------------------------------------------------------

bool TTessikApplication::SetPlugInFolder(const TString& folder) {
    // The preference line quotes the path without escapes: a '"' in it could not be read back.
    if (std::strchr(folder.GetText(), '"')) return false;
    // Only the stored path changes here. The plug-ins of the new folder are not loaded until
    // ScanPlugIns is called with it.
    fPlugInFolder.Assign(folder);
    return true;
}

// Joins the program folder, a name from the string resources and a final '/'. A set fProgramFolder
// takes precedence over the folder the framework reports. Nothing is put between folder and name,
// so the program folder must already end in '/'.
void TTessikApplication::GetBuiltInPlugInFolder(TString& folder) const {
    TString255 program;
    if (fProgramFolder.GetByteLength() > 0)
        program.Assign(fProgramFolder);
    else if (KApplication* application = GetApplication())
        application->GetProgramFolder(program, true);
    TString255 name;
    GetIndexedString(name, kModuleStrings, kPlugInFolderItem);
    folder.Assign(program);
    folder.Append(name);
    folder.AppendChar('/');
}

// A path that is relative, missing or not a folder is replaced by the system's temporary folder,
// which covers a stored folder that was deleted between two runs.
void TTessikApplication::ValidateScratchPath(TString& path) const {
    if (!IsAbsoluteFolder(path.GetText())) SystemScratchFolder(path);
}

void TTessikApplication::SetDefaultPrefs() {
    KApplication::SetDefaultPrefs();
    // The defaults of the check boxes, the menu style and the naming fields are the initial states
    // in the view resource, so the pane is made just to be read. The closer below closes it on
    // every exit, including a failure.
    KWindow* pane = FailIfNull(GetViewServer().MakeWindow(kImagePrefsView, nullptr));
    const TWindowCloser closer(pane);
    auto* dithering = dynamic_cast<KCheckBox*>(pane->FindSubView('DITH'));
    auto* adaptive = dynamic_cast<KCheckBox*>(pane->FindSubView('ADPL'));
    auto* hierarchical = dynamic_cast<KRadio*>(pane->FindSubView('HRMN'));
    // These three views are required. The test comes before any of this class's settings change,
    // so a pane that lacks one leaves them as they were.
    if (!dithering || !adaptive || !hierarchical) Failure(-5, 0);
    TString255 folder;
    GetBuiltInPlugInFolder(folder);
    fPlugInFolder.Assign(folder);
    TString255 scratch;
    SystemScratchFolder(scratch);
    SetScratchFolder(scratch);
    // Cleared first, so that both texts end up empty when naming is disabled or a field is not in
    // the pane.
    fPrefix.SetText("");
    fSuffix.SetText("");
    if (!fNamingDisabled) {
        if (auto* prefix = dynamic_cast<KEditText*>(pane->FindSubView('XFRP'))) prefix->GetText(fPrefix);
        if (auto* suffix = dynamic_cast<KEditText*>(pane->FindSubView('XFFS'))) suffix->GetText(fSuffix);
    }
    fSaveBatchQueue = 1;
    fSaveBatchInterval = kDefaultSaveBatchInterval;
    fDithering = dithering->IsChecked() ? 1 : 0;
    fAdaptivePalette = adaptive->IsChecked() ? 1 : 0;
    fHierarchical = hierarchical->IsOn() ? 1 : 0;
}

// Writes the framework's settings first and then one line per setting in a fixed order. ReadPrefs
// depends on that order, so a line added or moved here needs the same change there.
void TTessikApplication::WritePrefs(TStream& stream) {
    KApplication::WritePrefs(stream);
    WriteKeyLine(stream, "IMPlugPath= ", fPlugInFolder.GetText(), true);
    WriteKeyLine(stream, "IMScratchPath= ", fScratchPath.GetText(), true);
    WriteKeyLine(stream, "IMPrefix= ", fPrefix.GetText(), true);
    WriteKeyLine(stream, "IMSuffix= ", fSuffix.GetText(), true);
    // The interval line exists only when the queue is saved, and ReadPrefs looks for it only after
    // reading a true flag. With the flag off the interval is not stored, and a later read leaves
    // fSaveBatchInterval at the value it already has.
    if (fSaveBatchQueue) {
        WriteKeyLine(stream, "IMSaveBatchQ= ", "true", false);
        stream.WriteCString("IMSaveBatchQTime= ");
        stream.WriteLong(fSaveBatchInterval);
        WriteNewLine(stream);
    } else {
        WriteKeyLine(stream, "IMSaveBatchQ= ", "false", false);
    }
    WriteKeyLine(stream, "IMDithering= ", fDithering ? "true" : "false", false);
    WriteKeyLine(stream, "IMAdaptivePalette= ", fAdaptivePalette ? "true" : "false", false);
    WriteKeyLine(stream, "IMHierarchical= ", fHierarchical ? "true" : "false", false);
}

void TTessikApplication::ReadPrefs(TStream& stream) {
    KApplication::ReadPrefs(stream);
    char value[256];
    ReadKeyValue(stream, "IMPlugPath=", value);
    fPlugInFolder.SetText(value);
    ReadKeyValue(stream, "IMScratchPath=", value);
    // Held back until all lines have been read, so a failure further down does not leave the tile
    // manager moved to another folder. It is then validated, since the stored folder may no longer
    // exist.
    TString255 scratch;
    scratch.SetText(value);
    ReadKeyValue(stream, "IMPrefix=", value);
    // The value is read even when naming is disabled, because skipping the line would put the
    // reader out of step with the next key; it is then dropped.
    fPrefix.SetText(fNamingDisabled ? "" : value);
    ReadKeyValue(stream, "IMSuffix=", value);
    fSuffix.SetText(fNamingDisabled ? "" : value);
    fSaveBatchQueue = ReadFlag(stream, "IMSaveBatchQ=") ? 1 : 0;
    if (fSaveBatchQueue) {
        ReadKeyValue(stream, "IMSaveBatchQTime=", value);
        char* end = nullptr;
        const long interval = std::strtol(value, &end, 10);
        // Rejects a value with no digits, with characters after the number, or outside 16 bits:
        // "12x" stops at the 'x' and fails, and "40000" fails because it exceeds 32767. The range
        // test must come before the cast below, which would otherwise wrap the number.
        if (end == value || *end != 0 || interval < INT16_MIN || interval > INT16_MAX) Failure(-1, 0);
        fSaveBatchInterval = static_cast<int16_t>(interval);
    }
    fDithering = ReadFlag(stream, "IMDithering=") ? 1 : 0;
    fAdaptivePalette = ReadFlag(stream, "IMAdaptivePalette=") ? 1 : 0;
    fHierarchical = ReadFlag(stream, "IMHierarchical=") ? 1 : 0;
    ValidateScratchPath(scratch);
    SetScratchFolder(scratch);
}

// Failures and memory -----------------------------------------------------------------------------------

bool TTessikApplication::IsSilentFailure(int16_t code) {
    return (code >= 1 && code <= 999) || code == 1638 || code == 32000 || code == -128;
}

void TTessikApplication::ReportFailure(int16_t code, int32_t message) {
    // Silent codes are 1 to 999, both ends included, and three single codes. Others, such as the
    // -1 and -5 raised in this file, go on to the framework's report.
    if (IsSilentFailure(code)) return;
    KApplication::ReportFailure(code, message);
}

// Answers false before the tile manager exists, and then leaves `freed` untouched. `freed` may be
// null when the caller does not need the amount, as GetAvailableTileMemory shows.
bool TTessikApplication::EnsureFreeMemory(uint64_t bytes, uint64_t* freed) {
    if (!fTileManager) return false;
    TFailureFrame frame;
    try {
        const bool made = fTileManager->MakeRoomFor(nullptr, bytes, freed);
        frame.Remove();
        return made;
    } catch (const TFailure&) { // a failure to make room answers "no room"
        return false;
    }
}

// Tries 1 MiB, then half of it each time down to 16 KiB, seven tries at most, and returns the
// first amount for which room could be made. Each try really asks the tile manager to make room;
// it is not just an estimate. 0 means that even 16 KiB could not be had.
uint64_t TTessikApplication::GetAvailableTileMemory() {
    for (uint64_t bytes = kMostTileMemory; bytes >= kLeastTileMemory; bytes /= 2)
        if (EnsureFreeMemory(bytes, nullptr)) return bytes;
    return 0;
}

void TTessikApplication::PurgeTiles() {
    if (fTileManager) fTileManager->VisitStores();
}

// Documents -------------------------------------------------------------------------------------------------

void TTessikApplication::RemoveDocument(KDocument* document) {
    // Every document's destructor comes here, so the pointer never outlives its document.
    if (document == fMostRecentDocument) fMostRecentDocument = nullptr;
    KApplication::RemoveDocument(document);
}

// Chooses the class of a new document. The general movie type goes straight to a movie document.
// For an open command the order is: a type that only a movie kind has, the file's own format
// plug-in, the file's movie kind, and last the reader named by the type. The new and acquire
// commands get an image document without a reader, and any other command fails with -1.
KDocument* TTessikApplication::NewDocumentObject(int32_t command, KFileSpec* file, OSType type) {
    // General types name no single format, so they must not be looked up as if they were one; the
    // file has to decide for them.
    const bool anyType = type == kAnyFileType || type == kImageTypeName || type == kMovieTypeName || HasTypeName(type);
    if (type == kMovieTypeName) return fMostRecentDocument = MakeMovieDocument(file, type);
    bool openCommand = false;
    for (int32_t open : kOpenImageCommands) openCommand = openCommand || command == open;
    TPlugInRecord* plugIn = nullptr;
    if (openCommand) {
        // A type that names a movie kind and no reader asks for that movie.
        if (!anyType && !FindFormatPlugInByType(type) && FindMovieKind(type))
            return fMostRecentDocument = MakeMovieDocument(file, type);
        // NOTE: the file decides before the type: the open dialog hands back the type it was
        // given (the last save type) unless All Files was chosen, so the type alone would send
        // every file to the reader of that type.
        plugIn = file ? FindFormatPlugIn(*file) : nullptr;
        if (!plugIn && file && FindMovieKindForFile(*file))
            return fMostRecentDocument = MakeMovieDocument(file, kAnyFileType);
        if (!plugIn && !anyType) plugIn = FindFormatPlugInByType(type);
    } else if (command != kNewImageCommand && command != kAcquireImageCommand) {
        Failure(-1, 0);
    }
    if (!plugIn && openCommand) {
        // The searches above found neither a reader nor a movie kind. For the general image type
        // the answer is null and fMostRecentDocument keeps its value. For other types
        // MakeMovieDocument finds no kind either and ends in HandleMissingMovieKind, which raises
        // the failure the user gets to see.
        if (type == kImageTypeName) return nullptr;
        return fMostRecentDocument = MakeMovieDocument(file, type);
    }
    return fMostRecentDocument = NewPlugInImageDocument(command, file, plugIn, command == kBatchOpenKind);
}

TPlugInImageDocument* TTessikApplication::NewPlugInImageDocument(int32_t command, KFileSpec* file,
                                                                 TPlugInRecord* formatPlugIn, bool) {
    // FIXME: the read-only flag and, while not interactive, the empty progress procedure go to
    // the document once it has them.
    return new TPlugInImageDocument(file, formatPlugIn, command == kBatchOpenKind);
}

// Makes an empty image document with its windows, ready for DoMenuCommand to start an acquire
// plug-in on. The caller gets a complete document or a failure, so it can use the result without a
// null test.
TPlugInImageDocument* TTessikApplication::NewAcquireDocument() {
    KDocument* made = NewDocumentObject(kNewImageCommand, nullptr, kAnyFileType);
    auto* document = dynamic_cast<TPlugInImageDocument*>(made);
    if (!document) {
        // A document of another class has no owner at this point, so it is closed before the
        // failure is raised.
        if (made) made->CloseAndFree();
        Failure(-5, 0);
    }
    TFailureFrame frame;
    try {
        document->MakeWindows();
        frame.Remove();
    } catch (const TFailure& failure) { // a document without its window goes again
        document->CloseAndFree();
        Failure(failure.Number(), failure.Message());
    }
    return document;
}

TMovieRef* TTessikApplication::FindMovieKindForFile(KFileSpec& file) const {
    OSType fileType = 0;
    file.GetFileType(fileType);
    // The plug-in kinds list upper-case types ('TIF\0' for numbered TIFF files); a file's name
    // may be in either case.
    OSType upper = 0;
    // Converts the four characters one byte at a time, highest byte first: 0x74696600 ('tif\0')
    // becomes 0x54494600 ('TIF\0'). Digits and zero bytes pass through unchanged.
    for (int shift = 24; shift >= 0; shift -= 8)
        upper |= OSType(std::toupper(static_cast<int>(fileType >> shift & 0xFF))) << shift;
    for (int32_t i = 1; i <= fMovieKinds.Count(); ++i) {
        auto* kind = static_cast<TMovieRef*>(fMovieKinds.At(i));
        KFileType record;
        kind->GetFileType(record, false);
        // The type is tried as the file gives it and in upper case, against all types the kind
        // lists. The first kind in the list wins, so the AVI kind that ScanPlugIns adds first
        // comes before the numbered-file kinds.
        if (record.HasType(fileType) || record.HasType(upper)) return kind;
    }
    return nullptr;
}

// A general type lets the file pick the movie kind; a specific type is looked up by its key and
// the file is not consulted. A general type without a file therefore finds no kind.
KDocument* TTessikApplication::MakeMovieDocument(KFileSpec* file, OSType type) {
    const bool anyType = type == kAnyFileType || type == kImageTypeName || type == kMovieTypeName || HasTypeName(type);
    TMovieRef* kind = anyType ? (file ? FindMovieKindForFile(*file) : nullptr) : FindMovieKind(type);
    if (!kind) {
        // With no file there is no name to add to the message, so the failure passes up as it is.
        if (!file) {
            HandleMissingMovieKind(type);
            return nullptr;
        }
        TFailureFrame frame;
        try {
            HandleMissingMovieKind(type);
            frame.Remove();
        } catch (const TFailure& failure) { // raised again naming the file
            FailOpening(failure, *file);
        }
        return nullptr;
    }
    // The movie is opened when the document reads its file.
    std::unique_ptr<TMovieRef> movie(kind->NewInstance());
    // The smart pointer gives up the movie only after the document exists; if the constructor
    // fails, the movie is still freed here.
    auto* document = new TMovieDocument(file, movie.get());
    movie.release();
    return document;
}

void TTessikApplication::HandleMissingMovieKind(OSType) {
    Failure(kNoMovieKind, 0);
}

// Plug-ins ----------------------------------------------------------------------------------------------

void TTessikApplication::ScanPlugIns(const TString& userFolder) {
    // The built-in folder is skipped when the user's path occurs in its path, as it does when both
    // are the same folder; scanning both would then list the same plug-ins twice. With two
    // unrelated folders both are scanned, the built-in one first.
    TString255 builtIn;
    GetBuiltInPlugInFolder(builtIn);
    // Paths are case-sensitive here: the folders are compared as they stand.
    const bool scanBuiltIn = userFolder.GetByteLength() == 0 ||
                             std::strstr(builtIn.GetText(), userFolder.GetText()) == nullptr;
    // The movie kinds and writers of the old lists may share their records: they go first.
    FreeMovieFormats();
    const std::pair<TPointerList*, PlugInCode> kinds[] = {{&fAcquirePlugIns, kAcquireKind},
                                                          {&fExportPlugIns, kExportKind},
                                                          {&fFilterPlugIns, kFilterKind},
                                                          {&fFormatPlugIns, kFormatKind}};
    for (const auto& [list, kind] : kinds) {
        // This frees the records of the previous scan, so record pointers taken earlier are
        // invalid from here on. Menus that were built from them have to be rebuilt after the scan.
        FreePlugInList(*list);
        if (scanBuiltIn) ScanPlugInFolder(*list, builtIn.GetText(), kNoCreator, kind);
        if (userFolder.GetByteLength() > 0) ScanPlugInFolder(*list, userFolder.GetText(), kNoCreator, kind);
    }
    SetImageFormatPlugIns(&fFormatPlugIns);
    // The alert is the user's message; the silent failure then unwinds the caller without a second
    // one. Movie formats and file types are not set up in that case.
    if (fFormatPlugIns.Count() == 0) {
        AlertByIDNoParams(kNoFormatPlugInsAlert);
        FailSilently();
    }
    // Movie writers, then movie kinds: the AVI ones first while the video libraries are there,
    // then one of each per format plug-in that reads and writes RGB, and the animated-file
    // writer when a TIFF plug-in and an animation plug-in are both there.
    if (OffersMovies()) {
        if (TMovieWriter* writer = NewAVIMovieWriter()) AddMovieWriter(writer);
        TPlugInRecord* tiff = nullptr;
        TPlugInRecord* animation = nullptr;
        for (int32_t i = 1; i <= fFormatPlugIns.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(fFormatPlugIns.At(i));
            if (MakesSequences(*record)) AddMovieWriter(new TSequenceMovieWriter(record));
            // The list is walked to its end, so when several plug-ins qualify the last one is
            // used, for TIFF and for animation alike.
            if (record->GetFirstFileType() == kTIFFFileType) tiff = record;
            if (record->IsAnimationFormat()) animation = record;
        }
        if (tiff && animation) AddMovieWriter(new TAnimatedGIFWriter(tiff, animation));
        if (TMovieRef* kind = NewAVIMovie()) AddMovieKind(kind);
        for (int32_t i = 1; i <= fFormatPlugIns.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(fFormatPlugIns.At(i));
            if (MakesSequences(*record)) AddMovieKind(new TSequenceMovie(record));
        }
    }

    // The program's table gets the module's types anew.
    TPointerList& table = InitPointerList();
    // Runs backwards so that deleting entry i does not shift the entries still to be visited.
    // Without this removal a rescan would add the image formats to the program's table a second
    // time.
    for (int32_t i = table.Count(); i >= 1; --i) {
        auto* record = static_cast<KFileType*>(table.At(i));
        if (record->GetKey() != kImageTypeName && record->GetKey() != kMovieTypeName) continue;
        table.DeleteAt(i);
        delete record;
    }
    GetImageFileTypes(0, table);
}

TPlugInRecord* TTessikApplication::FindFormatPlugIn(KFileSpec& file) const {
    TString1023 path;
    file.GetPathString(path);
    OSType type = 0;
    file.GetFileType(type);
    return FindFormatPlugInIn(&fFormatPlugIns, path.GetText(), type, file.GetCreator());
}

// Only the first file type of each plug-in is compared, and only plug-ins that can read are
// considered, since the result is used to open a file.
TPlugInRecord* TTessikApplication::FindFormatPlugInByType(OSType type) const {
    for (int32_t i = 1; i <= fFormatPlugIns.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(fFormatPlugIns.At(i));
        if (record->CanRead() && record->GetFirstFileType() == type) return record;
    }
    return nullptr;
}

namespace {

bool IsOpenKind(int32_t kind) {
    return kind >= 20 && kind <= 22;
}

} // namespace

void TTessikApplication::AddImageFormatTypes(int32_t kind, TPointerList& list) const {
    for (int32_t i = 1; i <= fFormatPlugIns.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(fFormatPlugIns.At(i));
        // Kind 0 takes every plug-in, the opening kinds 20 to 22 take those that can read, and any
        // other kind takes those that can write.
        const bool wanted = kind == 0 || (IsOpenKind(kind) ? record->CanRead() : record->CanWrite());
        if (!wanted) continue;
        auto type = std::make_unique<KFileType>();
        type->SetKey(kImageTypeName);
        AddPlugInFileTypes(*record, *type, !(kind == 0 || IsOpenKind(kind)));
        TString255 name;
        name.Assign(record->GetFormatName());
        type->SetName(name);
        // The list receives ownership only of records that name at least one type; an empty record
        // is freed with its smart pointer at the end of the pass.
        if (type->CountTypes() > 0) list.Append(type.release());
    }
}

void TTessikApplication::AddMovieTypes(int32_t kind, TPointerList& list) const {
    // Opening offers the movie kinds, which read; every other kind, 0 included, offers the
    // writers.
    const bool open = IsOpenKind(kind);
    const TPointerList& sources = open ? fMovieKinds : fMovieWriters;
    for (int32_t i = 1; i <= sources.Count(); ++i) {
        auto type = std::make_unique<KFileType>();
        if (open)
            static_cast<TMovieRef*>(sources.At(i))->GetFileType(*type, false);
        else
            static_cast<TMovieWriter*>(sources.At(i))->GetFileType(*type, true);
        if (type->CountTypes() > 0) list.Append(type.release());
    }
}

// Kind 23 gets movie types only and kind 22 image types only. Other kinds get both, images first.
void TTessikApplication::GetImageFileTypes(int32_t kind, TPointerList& list) const {
    if (kind != 23) AddImageFormatTypes(kind, list);
    if (kind != 22) AddMovieTypes(kind, list);
}

// Plug-in menus ------------------------------------------------------------------------------------------

namespace {

TString255 IndexedString(int16_t list, int16_t index) {
    TString255 text;
    GetIndexedString(text, list, index);
    return text;
}

} // namespace

// fPlugInMenuBase is the number of items the menu had before the module added its own, counted
// once at the first build. Deleting everything behind it makes a rebuild replace the old items.
// With a base of 5 the separator is item 6 and the two chooser items are 7 and 8, which is also
// how their commands are numbered.
void TTessikApplication::BuildPlainPlugInMenu(KMenu& menu) {
    if (fPlugInMenuBase < 0) fPlugInMenuBase = menu.CountMenuItems(fPlugInMenuId);
    menu.DeleteMenuItems(fPlugInMenuId, int16_t(fPlugInMenuBase + 1));
    menu.InsertMenuSeparator(fPlugInMenuId, kAppendItem);
    for (int16_t i = 1; i <= 2; ++i)
        menu.InsertMenuItem(fPlugInMenuId, IndexedString(kPlugInMenuStrings, i), kAppendItem,
                            ItemCommand(fPlugInMenuId, int16_t(fPlugInMenuBase + 1 + i)), 0);
    fHierarchicalBuilt = false;
}

// Builds the grouped form of the menu: a submenu each for the acquire and export plug-ins, then
// one per filter category. Each plug-in placed here gets its menu command stored in its record,
// and EnableFilterCommands later reads it for the filters. Like the plain build, it first cuts the
// menu back to its base.
void TTessikApplication::BuildPlugInMenus(KMenu& menu) {
    if (fPlugInMenuBase < 0) fPlugInMenuBase = menu.CountMenuItems(fPlugInMenuId);
    menu.DeleteMenuItems(fPlugInMenuId, int16_t(fPlugInMenuBase + 1));
    menu.InsertMenuSeparator(fPlugInMenuId, kAppendItem);
    const std::pair<int16_t, TPointerList*> named[] = {{kAcquireSubmenu, &fAcquirePlugIns},
                                                       {kExportSubmenu, &fExportPlugIns}};
    int16_t title = 1;
    for (const auto& [submenu, list] : named) {
        const TString255 name = IndexedString(kPlugInMenuStrings, title);
        // The first pass gives base + 2 and the second base + 3, the same numbers as in the plain
        // menu. SetupPlugInMenus and DoMenuCommand can therefore use base + 2 for acquire in both
        // forms.
        const int16_t item = int16_t(fPlugInMenuBase + 1 + title++);
        if (list->Count() == 0) {
            // NOTE: no plug-in of the kind: a plain item, which the menu set-up dims (the chooser's
            // item, as in the flat menu), rather than an empty submenu, which would always show.
            menu.InsertMenuItem(fPlugInMenuId, name, kAppendItem, ItemCommand(fPlugInMenuId, item), 0);
            continue;
        }
        menu.AddSubmenu(fPlugInMenuId, name, submenu, kAppendItem);
        for (int32_t i = 1; i <= list->Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list->At(i));
            // The item number is the plug-in's position in the list, and DoMenuCommand finds the
            // acquire plug-in by that position again. The list must not change without a rebuild
            // of the menu.
            menu.InsertMenuItem(submenu, record->GetName(), kAppendItem, ItemCommand(submenu, int16_t(i)), 0);
            record->SetMenuCommand(ItemCommand(submenu, int16_t(i)));
        }
    }
    // Set before the early return below, because a menu without any filters is still the grouped
    // form.
    fHierarchicalBuilt = true;
    if (fFilterPlugIns.Count() == 0) return;

    // Filters grouped by category, each group in list order after its first member's place.
    const TString255 other = IndexedString(kModuleStrings, kOtherFiltersItem);
    const auto categoryOf = [&](const TPlugInRecord* record) -> std::string {
        return record->GetCategory().GetByteLength() > 0 ? record->GetCategory().GetText() : other.GetText();
    };
    TPointerList ordered;
    for (int32_t i = 1; i <= fFilterPlugIns.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(fFilterPlugIns.At(i));
        // A category not seen before goes to the end; a known one goes in at its first member.
        // Members of one category thus stand side by side, for example filters of categories B, A,
        // B end up as B, B, A. The loop below needs this, as it opens a new submenu at every
        // change of category.
        int32_t at = ordered.Count() + 1;
        for (int32_t j = 1; j <= ordered.Count(); ++j)
            if (categoryOf(static_cast<TPlugInRecord*>(ordered.At(j))) == categoryOf(record)) {
                at = j;
                break;
            }
        ordered.InsertAt(at, record);
    }
    menu.InsertMenuSeparator(fPlugInMenuId, kAppendItem);
    // Starts one below the first number because NextFilterSubmenu is asked for a successor before
    // every submenu, the first included.
    int16_t submenu = kFirstFilterSubmenu - 1;
    int16_t item = 0;
    std::string current;
    for (int32_t i = 1; i <= ordered.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(ordered.At(i));
        const std::string category = categoryOf(record);
        // The test on i opens the first submenu even if the first category's text is empty and so
        // equals the initial value of `current`.
        if (i == 1 || category != current) {
            current = category;
            TString255 name;
            name.SetText(category.c_str());
            submenu = NextFilterSubmenu(submenu);
            menu.AddSubmenu(fPlugInMenuId, name, submenu, kAppendItem);
            item = 0;
        }
        const int32_t command = ItemCommand(submenu, ++item);
        menu.InsertMenuItem(submenu, record->GetName(), kAppendItem, command, 0);
        record->SetMenuCommand(command);
    }
}

void TTessikApplication::SetupPlugInMenus(KMenu& menu) {
    // A pending rebuild is done once, when the menus are next set up, and only for the grouped
    // form.
    if (fMenusNeedRebuilding && fHierarchical) {
        BuildPlugInMenus(menu);
        fMenusNeedRebuilding = 0;
    }
    // A base of 0 or more means that the menu has been built at least once. Item base + 2 is the
    // acquire entry in either form and is of use only when there is an acquire plug-in.
    if (fPlugInMenuBase >= 0)
        menu.EnableCommand(ItemCommand(fPlugInMenuId, int16_t(fPlugInMenuBase + 2)), fAcquirePlugIns.Count() > 0);
    if (fHierarchicalBuilt)
        for (int32_t i = 1; i <= fAcquirePlugIns.Count(); ++i)
            menu.EnableCommand(ItemCommand(kAcquireSubmenu, int16_t(i)), true);
    menu.EnableCommand(kOpenCommand, true);
}

void TTessikApplication::EnableFilterCommands(KMenu& menu, bool enable) {
    for (int32_t i = 1; i <= fFilterPlugIns.Count(); ++i) {
        const int32_t command = static_cast<TPlugInRecord*>(fFilterPlugIns.At(i))->GetMenuCommand();
        // Command 0 marks a filter without a menu item; BuildPlugInMenus hands out the others.
        if (command) menu.EnableCommand(command, enable);
    }
}

// Documents and file types ---------------------------------------------------------------------------------

int32_t TTessikApplication::GetDocumentKind(int32_t command, KFileSpec* file) {
    // A file that a format plug-in recognises is treated as the open command 21; a null file or an
    // unknown format is left to the framework.
    return file && FindFormatPlugIn(*file) ? kOpenCommand : KApplication::GetDocumentKind(command, file);
}

KDocument* TTessikApplication::FindDocument(KFileSpec& file) {
    // With fOpenAnew on, a file that is already open is reported as not open, so the caller goes
    // on as for a new one.
    return fOpenAnew ? nullptr : KApplication::FindDocument(file);
}

void TTessikApplication::GetFileTypes(int32_t kind, TPointerList& list) {
    // Command 20 counts as an image kind here only while the lowest bit of nativeLook is clear;
    // the commands in kOpenImageCommands count regardless of it.
    bool imageKind = kind == kOpenFileCommand && (GetUIDefaults().nativeLook & 1) == 0;
    for (int32_t open : kOpenImageCommands) imageKind = imageKind || kind == open;
    if (imageKind) return GetImageFileTypes(kind, list);
    if (kind == kQueueFileTypesKind && fQueueBehavior) return fQueueBehavior->CollectFileTypes(list);
    if (kind == kLoadFormulaCommand || kind == kSaveFormulaCommand) return TTextDocument::ReadTextFileTypes(list);
    if (kind == 2) ReadFileTypes(kFileTypeTableId, list);
    ReadFileTypes(kFrameworkFileTypesId, list);
}

KFileType* TTessikApplication::ChooseFileType(int32_t kind, TPointerList& types, OSType& type) {
    KFileType* chosen = KApplication::ChooseFileType(kind, types, type);
    // For these two kinds the type from the base class is replaced by the last save type, while
    // the chosen record is returned unchanged.
    if (kind == 21 || kind == 22) type = fLastSaveType;
    return chosen;
}

// Kinds 21 and 22 have a remembered type of their own, apart from the framework's save type.
// SetLastFileType divides the kinds in the same way, so a type set for a kind is the one read
// back.
OSType TTessikApplication::GetLastFileType(int32_t kind) const {
    return kind == 21 || kind == 22 ? fLastSaveType : GetSaveFileType();
}

void TTessikApplication::SetLastFileType(int32_t kind, OSType type) {
    if (kind == 21 || kind == 22)
        fLastSaveType = type;
    else
        SetSaveFileType(type);
}

// Start-up ---------------------------------------------------------------------------------------------------

void TTessikApplication::Launch() {
    // Scratch files that a crashed or killed run left behind go before this run makes its own.
    if (fTileManager && !fSharedStore) fTileManager->RemoveAbandonedScratchFiles(fScratchPath);
    // The store is made once and belongs to the tile manager. The sweep above runs only before it
    // exists, as afterwards the scratch folder may hold files of this run.
    if (!fSharedStore) fSharedStore = new TTileStore(fTileManager.get(), fScratchPath, 16, 0x7fff, 0x4000);
    // The folder from the preferences may be gone or may never have been set. It is replaced
    // before the scan, so that the scan gets a folder that can be used.
    if (!IsAbsoluteFolder(fPlugInFolder.GetText())) {
        TString255 builtIn;
        GetBuiltInPlugInFolder(builtIn);
        fPlugInFolder.Assign(builtIn);
    }
    // Comes before the menu is built, because the menu lists the records the scan finds.
    ScanPlugIns(fPlugInFolder);
    MakeToolWindow();
    if (KMenu* menu = PlugInMenuBar()) {
        if (fHierarchical)
            BuildPlugInMenus(*menu);
        else
            BuildPlainPlugInMenu(*menu);
    }
}

// Null also when no plug-in menu is set (id 0), so callers need just one test before touching the
// menu.
KMenu* TTessikApplication::PlugInMenuBar() const {
    return fPlugInMenuId != 0 ? GetMenuBar() : nullptr;
}

// Menus and commands ------------------------------------------------------------------------------------------

void TTessikApplication::BuildMenus(KMenu* menu) {
    KApplication::BuildMenus(menu);
    if (!menu || !fHierarchical || fPlugInMenuId == 0) return;
    BuildPlugInMenus(*menu);
    // The menu has just been built, so the deferred build in SetupPlugInMenus is called off.
    fMenusNeedRebuilding = 0;
}

void TTessikApplication::DoSetupMenus() {
    KApplication::DoSetupMenus();
    // SetupPlugInMenus enables the open command itself; the other branch does it for a program
    // without a plug-in menu.
    if (KMenu* menu = PlugInMenuBar())
        SetupPlugInMenus(*menu);
    else
        EnableCommand(kOpenCommand, true);
}

bool TTessikApplication::DoMenuCommand(int32_t command) {
    // Acquire submenu commands are matched only while the grouped menu is up, since the plain menu
    // has no such submenu. The position in the command selects the plug-in, and a new document
    // receives the image.
    for (int32_t i = 1; i <= fAcquirePlugIns.Count(); ++i)
        if (fHierarchicalBuilt && command == ItemCommand(kAcquireSubmenu, int16_t(i))) {
            NewAcquireDocument()->Acquire(static_cast<TPlugInRecord*>(fAcquirePlugIns.At(i)), nullptr);
            return true;
        }
    if (fPlugInMenuBase >= 0 && command == ItemCommand(fPlugInMenuId, int16_t(fPlugInMenuBase + 2))) {
        PostCommand(new TAcquireChooserCommand);
        return true;
    }
    // Quitting asks first if an image document is busy, and answer 2 calls it off. Otherwise the
    // image documents are asked to stop and the movie documents' threads get time to finish. The
    // command then falls through to the framework, which does the actual quitting.
    if (command == kQuitCommand) {
        if (AnyBusy<TImageDocument>(fDocuments) && AlertByIDNoParams(kQuitWhileBusyAlert) == 2)
            return true; // the program keeps running
        for (int32_t i = 1; i <= fDocuments.Count(); ++i)
            if (auto* document = dynamic_cast<TImageDocument*>(static_cast<KDocument*>(fDocuments.At(i))))
                document->RequestStop();
        // The movie documents' running work ends first: the running thread yields while other
        // threads are ready and a movie document still reports busy.
        for (TCoThreadManager* manager = GetCoThreadManager();
             manager && manager->HasReadyThreads() && AnyBusy<TMovieDocument>(fDocuments);)
            CoYield(0);
    }
    return KApplication::DoMenuCommand(command);
}

// Queue behaviour ------------------------------------------------------------------------------------------

void TTessikApplication::InstallQueueBehavior() {
    // An installed behaviour is removed first, so a second call replaces it instead of adding
    // another.
    RemoveQueueBehavior();
    fQueueBehavior = new TAAQueueBehavior;
    AddBehavior(fQueueBehavior); // owned by the application while attached
}

void TTessikApplication::RemoveQueueBehavior() {
    if (!fQueueBehavior) return;
    // Detached before it is deleted, so the application does not keep a pointer to freed memory.
    // Clearing the member lets Terminate and the destructor both call this.
    RemoveBehavior(fQueueBehavior);
    delete fQueueBehavior;
    fQueueBehavior = nullptr;
}

// Preferences pane ---------------------------------------------------------------------------------------

namespace {

// Null both when the id is not in the pane and when the view is of another class, so callers skip
// either case with one test.
template <class View>
View* FindPaneView(KView& pane, OSType id) {
    return dynamic_cast<View*>(pane.FindSubView(id));
}

/// Whether both naming fields are there and empty.
bool HasEmptyNaming(KView& pane) {
    auto* prefix = FindPaneView<KEditText>(pane, 'XFRP');
    auto* suffix = FindPaneView<KEditText>(pane, 'XFFS');
    // A pane without both fields does not count as empty, so it does not bring up the empty-naming
    // alert.
    if (!prefix || !suffix) return false;
    TString255 prefixText, suffixText;
    prefix->GetText(prefixText);
    suffix->GetText(suffixText);
    return prefixText.GetByteLength() == 0 && suffixText.GetByteLength() == 0;
}

// Room the button's frame and margins leave for its title.
constexpr int32_t kPathTitleMargin = 12;

} // namespace

// Removes one more character per try and puts "..." in the gap, the front keeping the odd
// character. "0123456789" first becomes "01234...6789" (9 kept: 5 in front, 4 behind), then
// "0123...6789". The last try keeps one character and is accepted even if it is too wide, so the
// loop ends with a result. A path of one character or none is left alone.
void ShortenPathInMiddle(TString& path, int32_t width, const KFontSpec& font) {
    if (MeasureTextWidth(path, font) <= width) return;
    const std::string full = path.GetText();
    // Characters go from the middle, so that the start of the path and its last folder stay.
    for (size_t kept = full.size(); kept-- > 1;) {
        const size_t head = (kept + 1) / 2;
        TString255 shortened;
        shortened.SetText((full.substr(0, head) + "..." + full.substr(full.size() - (kept - head))).c_str());
        if (MeasureTextWidth(shortened, font) <= width || kept == 1) {
            path.Assign(shortened);
            return;
        }
    }
}

void ShowFolderInView(KView& view, const TString& folder, bool redraw) {
    TString255 shown;
    shown.Assign(folder);
    // Only a control has a font to measure with; for another kind of view the path is not
    // shortened. A view that is neither a button nor a static text is left unchanged.
    if (auto* control = dynamic_cast<KControl*>(&view)) {
        TFailureFrame frame;
        try {
            ShortenPathInMiddle(shown, view.GetSize16().h - kPathTitleMargin, control->GetFontSpec());
            frame.Remove();
        } catch (const TFailure&) { // a platform that measures no text (-5): the path is shown whole
            shown.Assign(folder);
        }
    }
    if (auto* button = dynamic_cast<KButton*>(&view))
        button->SetText(shown, redraw);
    else if (auto* text = dynamic_cast<KStaticText*>(&view))
        text->SetText(shown, redraw);
}

void TTessikApplication::DoPreferences() {
    EditPreferences();
}

// Runs the pane again and again until it is left without 'ok  ', or with 'ok  ' and an acceptable
// prefix and suffix. If both are empty the alert asks for consent, and any answer but 1 returns to
// the pane with the user's entries still in it. The pane is closed only at the end, because
// ApplyPrefsDialog reads its views.
void TTessikApplication::EditPreferences() {
    KWindow* pane = FailIfNull(GetViewServer().MakeWindow(kImagePrefsView, nullptr));
    TWindowCloser closer(pane);
    SetupPrefsDialog(*pane);
    OSType item = 0;
    for (;;) {
        TFailureFrame frame;
        try {
            item = pane->PoseModally();
            frame.Remove();
        } catch (const TFailure& failure) { // the modal loop closed the window already
            closer.Release();
            Failure(failure.Number(), failure.Message());
        }
        if (item != kOkItem || fNamingDisabled || !HasEmptyNaming(*pane)) break;
        if (AlertByIDNoParams(kEmptyNamingAlert) == 1) {
            // Remembered so that ApplyPrefsDialog does not ask the same question again; it is
            // cleared at the end because the consent holds for this one dialog.
            fEmptyNamingAccepted = true;
            break;
        }
    }
    if (item == kOkItem) ApplyPrefsDialog(*pane);
    fEmptyNamingAccepted = false;
}

// Copies the current settings into the pane without redrawing. Views that the pane does not have
// are skipped, so a reduced pane works too.
void TTessikApplication::SetupPrefsDialog(KView& pane) {
    if (auto* drives = FindPaneView<KPopupView>(pane, 'POPM')) {
        // There is one root, the only fixed drive: it is listed alone and is the scratch path's.
        drives->RemoveAllItems(false);
        TString255 root;
        root.SetText("/");
        drives->AppendItem(root, false);
        drives->SetCurrentItem(1, false);
        // The scratch path must lie under the single root listed above, so a path that does not
        // start with '/' is replaced.
        if (fScratchPath.GetText()[0] != '/') {
            TString255 scratch;
            SystemScratchFolder(scratch);
            SetScratchFolder(scratch);
        }
    }
    if (KView* folder = pane.FindSubView(kPlugInsFolderViewId))
        ShowFolderInView(*folder, fPlugInFolder, false);
    if (auto* box = FindPaneView<KCheckBox>(pane, 'DITH')) box->SetChecked(fDithering != 0, false);
    if (auto* box = FindPaneView<KCheckBox>(pane, 'ADPL')) {
        box->SetChecked(fAdaptivePalette != 0, false);
        // The box is hidden but still gets its value, because ApplyPrefsDialog reads it back and
        // would otherwise change the setting.
        box->SetShown(false, false);
    }
    if (auto* button = FindPaneView<KRadio>(pane, 'HRMN')) button->SetOn(fHierarchical != 0, false);
    if (auto* button = FindPaneView<KRadio>(pane, 'DIDP')) button->SetOn(fHierarchical == 0, false);
    if (auto* box = FindPaneView<KCheckBox>(pane, 'SVWC')) box->SetChecked(fSaveBatchQueue != 0, false);
    if (auto* interval = FindPaneView<KEditNumber>(pane, 'SVWP')) {
        interval->SetNumber(fSaveBatchInterval, false);
        interval->SetDimmed(fSaveBatchQueue == 0, false, true);
    }
    if (fNamingDisabled) return;
    if (auto* field = FindPaneView<KEditText>(pane, 'XFRP')) field->SetText(fPrefix, false);
    if (auto* field = FindPaneView<KEditText>(pane, 'XFFS')) field->SetText(fSuffix, false);
}

void TTessikApplication::ApplyPrefsDialog(KView& pane) {
    // With the drive list in the pane, the scratch folder becomes the system's temporary folder
    // whatever it was before.
    if (FindPaneView<KPopupView>(pane, 'POPM')) {
        TString255 scratch; // the scratch folder of the one drive listed
        SystemScratchFolder(scratch);
        SetScratchFolder(scratch);
    }
    // The folder chosen with the button (the button shows it, shortened when long).
    if (WasPlugInsFolderChosen() && !GetChosenPlugInsFolder().Equals(fPlugInFolder))
        SetPlugInFolder(GetChosenPlugInsFolder());
    // Two empty texts are taken over only with consent, given earlier in EditPreferences or asked
    // for here. If it is refused, the old prefix and suffix stay.
    if (fNamingDisabled) {
        fPrefix.SetText("");
        fSuffix.SetText("");
    } else if (!HasEmptyNaming(pane) || fEmptyNamingAccepted || AlertByIDNoParams(kEmptyNamingAlert) == 1) {
        if (auto* field = FindPaneView<KEditText>(pane, 'XFRP')) field->GetText(fPrefix);
        if (auto* field = FindPaneView<KEditText>(pane, 'XFFS')) field->GetText(fSuffix);
    }
    if (auto* box = FindPaneView<KCheckBox>(pane, 'DITH')) fDithering = box->IsChecked() ? 1 : 0;
    if (auto* box = FindPaneView<KCheckBox>(pane, 'ADPL')) fAdaptivePalette = box->IsChecked() ? 1 : 0;
    if (auto* button = FindPaneView<KRadio>(pane, 'HRMN')) fHierarchical = button->IsOn() ? 1 : 0;
    if (auto* box = FindPaneView<KCheckBox>(pane, 'SVWC')) fSaveBatchQueue = box->IsChecked() ? 1 : 0;
    // The number is limited to what the 16-bit setting holds: 40000 is stored as 32767 and -5 as
    // 0.
    if (auto* interval = FindPaneView<KEditNumber>(pane, 'SVWP'))
        fSaveBatchInterval = int16_t(std::clamp<int32_t>(interval->GetNumber(), 0, INT16_MAX));
    // The form in which the menu was last built, as opposed to fHierarchical, which by now holds
    // the user's new choice.
    const bool wasHierarchical = fHierarchicalBuilt;
    // Runs even if the folder is unchanged. It replaces all plug-in records, so a grouped menu,
    // which holds their positions and commands, has to be built anew below.
    ScanPlugIns(fPlugInFolder);
    if (KMenu* menu = PlugInMenuBar()) {
        // A grouped menu is first turned back into the plain one, which is the final state if the
        // user switched to it. A menu that was plain and stays plain needs no rebuild, since its
        // two items do not depend on the records.
        if (wasHierarchical) BuildPlainPlugInMenu(*menu);
        if (fHierarchical) BuildPlugInMenus(*menu);
    }
}
