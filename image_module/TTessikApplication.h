// image_module/TTessikApplication.h - the image module's layer of the application object: its tile
// memory manager and shared tile store, its image plug-in lists and menus, its preference lines
// ("IMPlugPath=" ... "IMHierarchical=") and preferences pane (view 6002), the documents it makes,
// the failures it keeps quiet, the tile memory it offers plug-ins and quitting while image
// documents are busy.
//
// It derives from the framework application; the program's application class derives from it.
// One exists per process at most; other parts of the program reach it through
// `GetTessikApplication` and the free functions below, which answer the defaults while there is
// none. Main thread only.
//
// FIXME: documents of the module are not framework documents yet, so a new image document is
// answered by `NewPlugInImageDocument` and not made by the framework's `DoNew`. The movie kinds
// and movie writers are whatever its owner adds until start-up lists the AVI and sequence kinds.
#pragma once

#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"

#include "foundation/TPointerList.h"
#include "framework/KFileType.h"
#include "imaging/EnhanceTarget.h"

#include <cstdint>
#include <memory>

class KDocument;
class KFontSpec;
class TFailure;
class KMenu;
class KView;
class KWindow;
class TAAQueueBehavior;
class TPlugInImageDocument;
class KFileSpec;
class TMovieRef;
class TPlugInRecord;
class TMovieWriter;
class TStream;
class TTileMemoryManager;
class TTileStore;

/// The module's last image save type after start-up: 'BMP' followed by a zero byte.
constexpr OSType kDefaultImageSaveType = 0x424D5000;
/// The save batch interval after start-up (in units of 3600 ticks).
constexpr int16_t kDefaultSaveBatchInterval = 20;
/// The preferred movie type: 'AVI' followed by a zero byte.
constexpr OSType kPreferredMovieType = 0x41564900;
/// Raised for a movie type that no movie kind handles (no document kind for the file).
constexpr int16_t kNoMovieKind = -30009; // 35527
/// The registered type names of image and movie documents.
constexpr OSType kImageTypeName = 0x696D6167; // 'imag'
constexpr OSType kMovieTypeName = 0x6D6F7669; // 'movi'
/// The document kind of a file the batch queue opens (read-only). A kind only: no menu item carries
/// it, and menu command 1600 is the queue window's (`kShowQueueCommand`).
constexpr int32_t kBatchOpenKind = 1600;
/// The commands that make image documents: open, open as, import, and the batch queue's open.
constexpr int32_t kOpenImageCommands[] = {21, 22, 23, kBatchOpenKind};
/// New image document, and the command of a document for an acquired image.
constexpr int32_t kNewImageCommand = 6000, kAcquireImageCommand = 11;
/// The preferences pane.
constexpr int16_t kImagePrefsView = 6002;
/// Asked when the preferences leave prefix and suffix empty; asked when quitting while busy.
constexpr int16_t kEmptyNamingAlert = 6302, kQuitWhileBusyAlert = 6304;
/// The message of a file that could not be opened: item 1 of 'STR#' 6171, which names the file
/// ("^3"); the alert adds the failure's texts.
constexpr int32_t kOpenFailedMessage = (6171 << 16) | 1;

class TTessikApplication : public KApplication {
public:
    /// The framework application (-5 without a platform), then: no store, lists, queue behaviour
    /// or documents; hierarchical off; save batch queue on with interval 20; menus need
    /// rebuilding; interactive on; no running processes. With `tileFileBaseName` the tile memory
    /// manager is made at once with that base name (for users that run no start-up), else by
    /// `Initialize`. Becomes the process's image module application (-1 when there is one).
    explicit TTessikApplication(const char* tileFileBaseName = nullptr);
    /// `RemoveQueueBehavior`, `PurgeTiles`, deletes the tile memory manager (and with it every
    /// store), the plug-in lists, movie kinds and writers, then the framework application.
    ~TTessikApplication() override;
    TTessikApplication(const TTessikApplication&) = delete;
    TTessikApplication& operator=(const TTessikApplication&) = delete;

    // Framework slots, in the framework's order -------------------------------------------------

    /// `RemoveQueueBehavior`, `PurgeTiles`, deletes the tile memory manager and the cooperative
    /// thread manager, then the framework's tear-down (which deletes the application).
    void Terminate() override;
    /// The acquire items (an item of submenu 107, item base + 2 of the plug-in menu) are taken
    /// here. Quit (36) while an image document is busy asks alert 6304: answer 2 keeps the
    /// program running; otherwise the image documents are asked to stop, the running thread
    /// yields while threads are ready and a movie document is still busy, and the framework
    /// quits. Others: the framework.
    /// Item i of submenu 107 acquires with acquire plug-in i into a new document
    /// (`NewAcquireDocument`); the acquire chooser item posts a `TAcquireChooserCommand`.
    bool DoMenuCommand(int32_t command) override;
    /// A new image document to acquire into (`NewDocumentObject` (6000, no file, '****')) with
    /// its window made; a document whose window cannot be made is closed and the failure passes
    /// on. The application's documents hold it.
    TPlugInImageDocument* NewAcquireDocument();
    /// The framework's set-up, then the plug-in menu's (`SetupPlugInMenus`) when there is a menu
    /// bar.
    void DoSetupMenus() override;
    /// Under a failure frame (a failure is reported and start-up ends silently): the framework's
    /// classes, the standard controls' classes, the built-in plug-in folder, the tile memory
    /// manager (base name: item 1 of 'STR#' 6500), the last save types 'BMP\0', menus need
    /// rebuilding = hierarchical, the type names 'imag' and 'movi' ('STR#' 6008).
    void Initialize(OSType fileType, OSType creator) override;
    /// Deletes the scratch files no running program holds (those of a crashed run), then makes
    /// the shared tile store (16 pages kept, 0x7fff at most, pages of 0x4000 bytes) in the
    /// scratch folder; a plug-in folder that does not exist becomes the built-in one; the
    /// plug-ins are scanned; the tool window; the plug-in menus, hierarchical or flat, when there
    /// is a menu bar.
    void Launch() override;
    /// None while the open-anew flag is set; else the framework's search.
    KDocument* FindDocument(KFileSpec& file) override;
    /// 21 (open an image) when a format plug-in reads the file, else the framework's answer.
    int32_t GetDocumentKind(int32_t command, KFileSpec* file) override;
    /// The file types of a document kind: the image and movie types for the image kinds (21,
    /// 22, 23, 1600) and, unless bit 0 of the UI defaults' native look is set, kind 20; else
    /// 'FTYP' 2000 then 'FTYP' 1000 for kind 2, the queue behaviour's for kind 5113 (when one is
    /// installed), and 'FTYP' 1000 for the others.
    void GetFileTypes(int32_t kind, TPointerList& list) override;
    /// The framework's choice; for kinds 21 and 22 the type is then the module's last image save
    /// type (the record holding it, when one does).
    KFileType* ChooseFileType(int32_t kind, TPointerList& types, OSType& type) override;
    /// The document for a command: a movie document for the type 'movi'; for the image commands
    /// a movie document when the type names a movie kind and no reader, else the format plug-in
    /// that reads the file, else the movie kind of the file, else the format plug-in of the
    /// type, else a movie document of the type (35527 when no kind handles it); -1 for a command
    /// that makes no image-module document.
    KDocument* NewDocumentObject(int32_t command, KFileSpec* file, OSType type) override;
    /// The framework's; a freed document that was the most recent one is forgotten.
    void RemoveDocument(KDocument* document) override;
    /// Silent for codes 1 to 999, 1638, 32000 and -128; else the framework's report.
    void ReportFailure(int16_t code, int32_t message) override;
    /// The preferences command (701): `EditPreferences`.
    void DoPreferences() override;
    /// The framework's defaults, then the module's: the built-in plug-in folder, the default
    /// scratch folder, prefix and suffix from 'XFRP' and 'XFFS' of view 6002 (empty while naming
    /// is disabled), saving the batch queue every 20, dithering, adaptive palette and
    /// hierarchical from its 'DITH', 'ADPL' and 'HRMN' (-5 when the view or one of them is
    /// missing).
    void SetDefaultPrefs() override;
    /// The framework's lines, then the module's, each ended by CR LF: "IMPlugPath= ",
    /// "IMScratchPath= ", "IMPrefix= ", "IMSuffix= " (quoted), "IMSaveBatchQ= " true or false
    /// (when true followed by the line "IMSaveBatchQTime= " and the interval), "IMDithering= ",
    /// "IMAdaptivePalette= ", "IMHierarchical= " true or false.
    void WritePrefs(TStream& stream) override;
    /// The framework's lines, then the module's; a key out of place raises -1 (the framework
    /// falls back to the defaults). The interval is read only after "true". The scratch path is
    /// validated and handed to the tile memory manager.
    void ReadPrefs(TStream& stream) override;
    /// The framework's menus, then, when hierarchical, the plug-in menus (no rebuild needed
    /// afterwards).
    void BuildMenus(KMenu* menu) override;
    /// Purges tiles until `bytes` can be allocated; false without a manager or on a failure.
    /// `freed` (when given) receives the bytes given up.
    /// NOTE: the framework's slot of the same name takes no size; it stays as it is.
    using KApplication::EnsureFreeMemory;
    bool EnsureFreeMemory(uint64_t bytes, uint64_t* freed);

    // Operations added, in slot order ------------------------------------------------------------

    /// Visits every store of the manager.
    virtual void PurgeTiles();
    /// Sets the scratch path ('/' added when missing) and hands it to the tile memory manager.
    virtual void SetScratchFolder(const TString& folder);
    /// True: the module opens and writes movies.
    virtual bool OffersMovies() { return true; }
    /// A plug-in image document for the file (taken over; null: none) read or written with
    /// `formatPlugIn` (null: none); `readOnly` for command 1600. The caller owns it.
    virtual TPlugInImageDocument* NewPlugInImageDocument(int32_t command, KFileSpec* file,
                                                         TPlugInRecord* formatPlugIn, bool readOnly);
    /// Raises `kNoMovieKind`.
    virtual void HandleMissingMovieKind(OSType type);
    /// Deletes any batch queue behaviour, then attaches a new one to the application.
    virtual void InstallQueueBehavior();
    /// Detaches and deletes the batch queue behaviour; nothing without one.
    virtual void RemoveQueueBehavior();

    /// When clear, new plug-in image documents report no progress and movie documents open no
    /// window.
    void SetInteractive(bool on) { fInteractive = on ? 1 : 0; }
    bool IsInteractive() const { return fInteractive != 0; }
    /// The batch queue behaviour attached; null when none.
    TAAQueueBehavior* GetQueueBehavior() const { return fQueueBehavior; }

    TTileMemoryManager* GetTileMemoryManager() const { return fTileManager.get(); }

    // Preference values ---------------------------------------------------------------------------

    /// The scratch folder's path, ending in '/'.
    const TString255& GetScratchPath() const { return fScratchPath; }
    /// The name prefix and suffix of queue output files.
    const TString255& GetPrefix() const { return fPrefix; }
    const TString255& GetSuffix() const { return fSuffix; }
    void SetPrefix(const TString& prefix) { fPrefix.Assign(prefix); }
    void SetSuffix(const TString& suffix) { fSuffix.Assign(suffix); }
    /// Whether render-queue jobs save their partial result periodically, and how often (in
    /// units of 3600 ticks of 16 ms).
    bool GetSaveBatchQueue() const { return fSaveBatchQueue != 0; }
    int16_t GetSaveBatchInterval() const { return fSaveBatchInterval; }
    void SetSaveBatchQueue(bool on, int16_t interval) {
        fSaveBatchQueue = on ? 1 : 0;
        fSaveBatchInterval = interval;
    }

    /// The plug-in folder, ending in '/'.
    const TString255& GetPlugInFolder() const { return fPlugInFolder; }
    /// Takes the folder unless its path holds '"', which a preference line cannot carry (the
    /// previous folder stays); answers whether it was taken.
    bool SetPlugInFolder(const TString& folder);
    bool GetDithering() const { return fDithering != 0; }
    bool GetAdaptivePalette() const { return fAdaptivePalette != 0; }
    bool GetHierarchical() const { return fHierarchical != 0; }
    void SetDithering(bool on) { fDithering = on ? 1 : 0; }
    void SetAdaptivePalette(bool on) { fAdaptivePalette = on ? 1 : 0; }
    void SetHierarchical(bool on) { fHierarchical = on ? 1 : 0; }
    /// Set by the platform layer: prefix and suffix are kept empty while it is set.
    void SetNamingDisabled(bool on) { fNamingDisabled = on; }

    // Preferences pane -----------------------------------------------------------------------------

    /// Poses view 6002 (-5 when missing) set up from the preferences until it is dismissed other
    /// than with 'ok  ', or with 'ok  ' and a prefix or suffix (or without the fields, or when
    /// alert 6302 accepts both empty with answer 1); then closes it and, after 'ok  ', applies
    /// it.
    void EditPreferences();
    /// The pane is view 6002 or the preferences dialog's image pane (its subview 'PrfV').
    /// 'POPM' lists the fixed drives and selects the scratch path's (none: the first, which
    /// becomes the scratch path); 'PLGD' shows the plug-in folder; 'DITH', 'ADPL' (hidden),
    /// 'HRMN', 'DIDP', 'SVWC', 'SVWP' (dimmed while saving is off) and, unless naming is
    /// disabled, 'XFRP' and 'XFFS' take the preferences.
    void SetupPrefsDialog(KView& pane);
    /// Takes the pane's values: the selected drive's scratch folder, the folder chosen with the
    /// 'PLGD' button (`GetChosenPlugInsFolder`) when one was, prefix and suffix (kept empty while
    /// naming is disabled), the flags and the interval; scans the plug-ins again and rebuilds the
    /// plug-in menus when there is a menu bar.
    void ApplyPrefsDialog(KView& pane);

    // Preference lines ------------------------------------------------------------------------------

    /// A path that is not an existing absolute folder becomes the default scratch folder.
    void ValidateScratchPath(TString& path) const;
    /// The built-in plug-in folder: the program folder and "Plug-Ins/".
    void GetBuiltInPlugInFolder(TString& folder) const;
    /// Where the program lives, ending in '/' (the built-in plug-in folder is found from it).
    void SetProgramFolder(const TString& folder) { fProgramFolder.Assign(folder); }

    // Failures and memory ---------------------------------------------------------------------------

    /// Whether a failure goes unreported: codes 1 to 999, 1638 (stopped by the user), 32000 and
    /// -128.
    static bool IsSilentFailure(int16_t code);
    /// The first of 1 MB, 512 KB ... 16 KB that can be made free; 0 when 16 KB cannot.
    uint64_t GetAvailableTileMemory();

    // Documents ---------------------------------------------------------------------------------------

    /// A movie document for the file: the movie kind of the file's type for '****' and the
    /// registered names, else of `type`; `HandleMissingMovieKind` without one.
    KDocument* MakeMovieDocument(KFileSpec* file, OSType type);
    /// The first movie kind whose file types hold the file's type.
    TMovieRef* FindMovieKindForFile(KFileSpec& file) const;
    KDocument* GetMostRecentDocument() const { return fMostRecentDocument; }
    /// Sets the most recent document (an application class that makes documents of its own);
    /// null forgets it (its taker has dealt with it).
    void SetMostRecentDocument(KDocument* document) { fMostRecentDocument = document; }
    void SetOpenAnew(bool on) { fOpenAnew = on ? 1 : 0; }
    bool IsOpenAnew() const { return fOpenAnew != 0; }
    /// The save type of a kind: the module's last image save type for kinds 21 and 22, else the
    /// framework application's (0 without one).
    OSType GetLastFileType(int32_t kind) const;
    void SetLastFileType(int32_t kind, OSType type);

    // Start-up ----------------------------------------------------------------------------------------

    /// The store every image of the module shares; null before `Launch`.
    TTileStore* GetSharedStore() const { return fSharedStore; }

    // Plug-ins -------------------------------------------------------------------------------------

    /// Scans the plug-ins of the four kinds anew: the built-in folder first, unless the user
    /// folder's path occurs in it (the user folder is that folder or one above it), then the
    /// user folder. Without a file format plug-in alert 1006 is shown and the silent failure
    /// raised. The movie kinds and writers are emptied (no movie kinds are built in yet), and
    /// the image and movie types go into the program's file-type table. The format plug-ins
    /// become the list image files are opened with.
    void ScanPlugIns(const TString& userFolder);
    /// The plug-in lists (`TPlugInRecord`s, owned): acquire, export, filter, file format.
    TPointerList& GetAcquirePlugIns() { return fAcquirePlugIns; }
    TPointerList& GetExportPlugIns() { return fExportPlugIns; }
    TPointerList& GetFilterPlugIns() { return fFilterPlugIns; }
    TPointerList& GetFormatPlugIns() { return fFormatPlugIns; }
    /// The format plug-in that reads the file: see `FindFormatPlugIn` (ImageFormatPlugIns.h).
    TPlugInRecord* FindFormatPlugIn(KFileSpec& file) const;
    /// The first format plug-in that can read and whose first file type is `type`.
    TPlugInRecord* FindFormatPlugInByType(OSType type) const;
    /// Appends a record per format plug-in (kind 0: every one; the open kinds 20 to 22: those
    /// that read, with all their types; other kinds: those that write, with their first type),
    /// keyed 'imag'; records without a type are dropped.
    void AddImageFormatTypes(int32_t kind, TPointerList& list) const;
    /// Appends a record per movie kind (open kinds 20 to 22, all types) or per movie writer
    /// (other kinds, first type), keyed by their own key.
    void AddMovieTypes(int32_t kind, TPointerList& list) const;
    /// `AddImageFormatTypes` unless the kind is 23, then `AddMovieTypes` unless it is 22.
    void GetImageFileTypes(int32_t kind, TPointerList& list) const;

    // Plug-in menus --------------------------------------------------------------------------------

    /// The submenus of the acquire and export plug-ins; filter categories follow from 109 on,
    /// skipping 112, which is the 2D shape editor's font menu (its items' commands would read as
    /// font choices).
    static constexpr int16_t kAcquireSubmenu = 107, kExportSubmenu = 108, kFirstFilterSubmenu = 109;
    static constexpr int16_t kFontMenuId = 112;
    /// The submenu id of the filter category after the one with id `submenu`.
    static constexpr int16_t NextFilterSubmenu(int16_t submenu) {
        return submenu + 1 == kFontMenuId ? submenu + 2 : submenu + 1;
    }
    /// The menu the plug-in items are added to (set by the program's start-up).
    void SetPlugInMenuId(int16_t menuId) { fPlugInMenuId = menuId; }
    int16_t GetPlugInMenuId() const { return fPlugInMenuId; }
    /// The items the plug-in menu had before the module added its own (-1 before the first
    /// build).
    int16_t GetPlugInMenuBase() const { return fPlugInMenuBase; }
    /// The command that names item `item` of `menu` directly.
    static int32_t ItemCommand(int16_t menu, int16_t item) { return 0x8000 | menu * 256 | item; }
    /// Removes the module's items, then a separator and two plain items, "Acquire" and
    /// "Export" (base + 2 and base + 3).
    void BuildPlainPlugInMenu(KMenu& menu);
    /// Removes the module's items, then a separator, submenu 107 of the acquire plug-ins and
    /// 108 of the export plug-ins (a kind without plug-ins gets the plain item of the flat menu
    /// instead, base + 2 or base + 3, which the menu set-up dims), and with filters a separator and one
    /// submenu per category (a filter whose category came earlier goes in front of that category's first
    /// filter; without a category: item 7 of 'STR#' 6500). Each filter keeps its item's command.
    void BuildPlugInMenus(KMenu& menu);
    /// Builds the hierarchical menus when they need it; enables "Acquire" (base + 2) when there
    /// are acquire plug-ins, every item of submenu 107 when built, and command 21.
    void SetupPlugInMenus(KMenu& menu);
    /// Enables or disables the command of every filter plug-in.
    void EnableFilterCommands(KMenu& menu, bool enable);

    // Module-wide values --------------------------------------------------------------------------

    /// The filter plug-in last run (the application's record, not owned) and its parameters (a
    /// plug-in handle, owned); both null at first.
    TPlugInRecord* GetLastFilter() const { return fLastFilter; }
    char** GetLastFilterParameters() const { return fLastFilterParameters; }
    /// Replaces both; the previous parameters are disposed of (unless they are `parameters`).
    void SetLastFilter(TPlugInRecord* filter, char** parameters);
    /// The enhance parameters last used (a copy) and whether a conversion ran (it enables
    /// converting again with them, command 6011).
    const TEnhanceParameters& GetLastEnhanceParameters() const { return fLastEnhance; }
    bool HasLastConversion() const { return fHasLastConversion != 0; }
    /// Keeps a copy of `parameters` and sets the has-last-conversion byte.
    void SetLastEnhanceParameters(const TEnhanceParameters& parameters) {
        fLastEnhance = parameters;
        fHasLastConversion = 1;
    }
    /// The last save type of images.
    OSType GetLastImageSaveType() const { return fLastSaveType; }
    void SetLastImageSaveType(OSType type) { fLastSaveType = type; }
    /// The count of running module processes.
    int16_t GetRunningProcessCount() const { return fRunningProcesses; }
    void AddRunningProcess() { ++fRunningProcesses; }
    void RemoveRunningProcess() { --fRunningProcesses; }

    // Movies ----------------------------------------------------------------------------------------

    /// Appends the prototype of a movie kind (a movie reader), owned from here on.
    void AddMovieKind(TMovieRef* prototype);
    /// Deletes the prototypes of the movie kinds and writers.
    void FreeMovieFormats();
    /// Appends the prototype of a movie writer, owned from here on.
    void AddMovieWriter(TMovieWriter* prototype);
    /// The first movie kind, and the first movie writer, whose file-type key is `type`; null
    /// when none.
    TMovieRef* FindMovieKind(OSType type) const;
    TMovieWriter* FindMovieWriter(OSType type) const;
    /// The writer of the preferred movie type when it is among the writers, else the first one;
    /// without writers null, and the no-movie-writer flag is set.
    TMovieWriter* GetDefaultMovieWriter();
    bool HasNoMovieWriter() const { return fNoMovieWriter != 0; }
    /// The prototypes of the movie kinds and of the movie writers, in list order.
    const TPointerList& GetMovieKinds() const { return fMovieKinds; }
    const TPointerList& GetMovieWriters() const { return fMovieWriters; }

private:
    TTileStore* fSharedStore = nullptr; // owned by the manager
    std::unique_ptr<TTileMemoryManager> fTileManager;
    TPointerList fAcquirePlugIns, fExportPlugIns, fFilterPlugIns, fFormatPlugIns;
    TPlugInRecord* fLastFilter = nullptr;
    char** fLastFilterParameters = nullptr; // a plug-in handle, owned
    TEnhanceParameters fLastEnhance;
    uint8_t fHasLastConversion = 0;
    TPointerList fMovieKinds;
    TPointerList fMovieWriters;
    TString255 fScratchPath;
    TString255 fPlugInFolder;
    TString255 fPrefix;
    TString255 fSuffix;
    uint8_t fSaveBatchQueue = 1;
    int16_t fSaveBatchInterval = kDefaultSaveBatchInterval;
    uint8_t fDithering = 0, fAdaptivePalette = 0, fHierarchical = 0;
    uint8_t fMenusNeedRebuilding = 1;
    int16_t fPlugInMenuBase = -1;
    TAAQueueBehavior* fQueueBehavior = nullptr; // owned
    KDocument* fMostRecentDocument = nullptr;
    int16_t fRunningProcesses = 0;
    uint8_t fOpenAnew = 0;
    uint8_t fInteractive = 1;
    uint8_t fNoMovieWriter = 0;

    // Kept beside the fields above: the module-wide last save type, where the program lives (for
    // tests), the plug-in menu and whether its submenus are built, the platform's naming flag.
    OSType fLastSaveType = kDefaultImageSaveType;
    TString255 fProgramFolder;
    int16_t fPlugInMenuId = 0;
    bool fHierarchicalBuilt = false;
    bool fNamingDisabled = false;
    bool fEmptyNamingAccepted = false; // the pane's empty prefix and suffix were accepted already

    /// The menu bar when the plug-in menu is set; null otherwise.
    KMenu* PlugInMenuBar() const;
};

/// Makes `name` (cut to 63 bytes) the failure parameter text, "^3" of the alerts.
void NameInFailure(const TString& name);
/// Raises `failure` again as a failure to open `file`: the file's name becomes the failure
/// parameter text ("^3" of the alerts) and an ordinary failure (message 0) takes
/// `kOpenFailedMessage`; other messages (a plug-in's alert, the silent failure) stay.
void FailOpening(const TFailure& failure, KFileSpec& file);

/// Shortens `path` in the middle with "..." until it measures at most `width` pixels in
/// `font`; a path that fits is left alone. At least one character of it stays.
void ShortenPathInMiddle(TString& path, int32_t width, const KFontSpec& font);
/// Makes `folder` the text of `view` (a button or a static text), shortened in the middle to
/// the room the view leaves for its text.
void ShowFolderInView(KView& view, const TString& folder, bool redraw);

/// The process's image module application; null when there is none.
TTessikApplication* GetTessikApplication();
/// The application's tile memory manager; null without an application.
TTileMemoryManager* GetTileMemoryManager();
/// The scratch folder (ending in '/'): the application's, else the system's temporary folder.
void GetImageScratchFolder(TString& path);
/// The store for a new image of that geometry: always the application's shared store (null
/// without an application or before its start-up).
TTileStore* GetImageTileStore(int32_t width, int32_t height, uint32_t fill, int16_t depth, int16_t channels);
