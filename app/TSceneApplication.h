// app/TSceneApplication.h - the program's application object: its start-up in one fixed order
// (every subsystem's families and classes, the document manager, the extension scan, the
// renderer aliases, the required components, the image module, the tool bars), the windows every
// run opens, its tear-down; and the lists of 3D importers and exporters with the choice of the
// component that reads or writes a file type.
//
// It derives from the image module's application, which derives from the framework's; the
// program makes it with the registrations of its libraries (`TStartupRegistrations`, the list
// in program/StartupRegistrations.cpp) and runs the framework's start-up.
//
// At start-up every visible component of '3Din' and '3Dou' that describes itself in a private
// data block ('Cmpp', big-endian: family, component id, flags, a code, then a file-type list in
// 'FTYP' layout holding exactly one entry) gets an entry in its family's list; preferred
// components (flag bit 0) go to the front. The entries' file types carry the group '3D  ' and are
// added to the process's file-type table. Importers are made anew for every file; the exporter
// of the last export is kept while exports go on to the same type. Main thread.
//
// The application's documents, menus and commands: which document a kind makes (scenes for the
// scene kinds, movies for the movie kinds, the image module's for the rest), the file types of
// the open, import and export dialogs, the new-scene command with its window, the menu bar and
// its set-up, the application commands, the windows of a saved workspace and the tools dragged
// out of a tool bar.
//
// The program's line of the preferences file follows the image module's: "VTLPrefs= ", the
// document manager's block 'Prfs' and the render queue.
#pragma once

#include "app/DocumentWindowKinds.h"
#include "components/RequiredComponents.h"
#include "framework/KFileType.h"
#include "image_module/TTessikApplication.h"
#include "rendering/TRenderSettingsLibrary.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class KContentHandler;
class KDocument;
class KScreenDeviceIterator;
class KTracker;
class KDragSource;
class KView;
class KWindow;
class ModuleBase;
class ObjectCatalog;
class T3DExportComponent;
class T3DImportComponent;
class TEVQueueBehavior;
class TInternetMenuBehavior;
class TComponentRegistry;
class TScene;
class TSceneNode;

using OSType = uint32_t;

/// The group of the importers' and exporters' file types.
constexpr int32_t k3DFileTypeGroup = '3D  ';
/// Flag bits of an entry.
constexpr uint32_t kPreferredImportExport = 0x1;
constexpr uint32_t kExportHasOptions = 0x2;

/// What one importer or exporter handles, as its private data block describes it.
struct TImportExportEntry {
    OSType family = 0;
    OSType componentID = 0;
    uint32_t flags = 0;
    OSType code = 0;
    KFileType fileType;

    /// Reads an entry from a private data block of `size` bytes. A block that ends early raises
    /// -39; a file-type list that does not hold exactly one entry raises -1.
    void Read(const void* data, uint32_t size);
};

/// The start-up texts ('STR#' 3810), shown in item 8 of the start-up message window.
constexpr int16_t kStartupTexts = 3810;
constexpr int16_t kStartupTextItem = 8;
/// Start-up texts: extension support, file types, extensions loaded, safe start, 3D paint; and
/// of the second phase the image module, the image memory and the shared objects.
constexpr int16_t kExtensionSupportText = 2, kFileTypesText = 6, kExtensionsText = 7, kSafeStartText = 11,
                  kPaintText = 13, kImageModuleText = 4, kImageMemoryText = 5, kSharedObjectsText = 10;
/// Shown when a required component is missing, and when start-up meets failure 1104 ("^0" the
/// program's name).
constexpr int16_t kRequiredComponentAlert = 1002, kCannotStartAlert = 1007;
/// The failure an extension module's initialisation raises when the program cannot run.
constexpr int16_t kCannotStartFailure = 1104;
/// The failure `CheckScrapType` raises for a clipboard type that is not a render queue.
constexpr int16_t kWrongScrapType = -30009; // 35527
/// The render queue's clipboard type.
constexpr OSType kRenderQueueScrapType = 'VTBQ';
/// The name of the '3D  ' file types ('STR ').
constexpr int16_t kSceneTypeNameString = 21002;
/// The about dialogs for screens of up to 8 bits per pixel and for deeper ones, and the about
/// windows.
constexpr int16_t kAboutDialog = 3800, kDeepAboutDialog = 3801, kAboutWindow = 5050, kDeepAboutWindow = 5051;
/// The tool bars start-up makes: the main one, then, after the image module, three more.
constexpr int16_t kMainToolbar = 9500;
constexpr int16_t kStartupToolbars[] = {3001, 5000, 3002};
/// The context popup menu.
constexpr int16_t kContextPopupMenu = 5001;
/// The menus that list the image plug-ins (bit 1 of the look flags chooses the first) and the
/// render settings presets.
constexpr int16_t kAlternatePlugInMenu = 45, kPlugInMenu = 33, kPresetsMenu = 45;
/// The file types: the open dialog's own, the render queue files' (queue window's 'LOAD' and
/// 'SAVE'), the browser's.
constexpr int16_t kOpenDialogFileTypes = 5000, kQueueFileTypes = 5001, kBrowserFileTypes = 18001;
/// The texts of the new-scene command (1: an empty scene at once, 2: the new-scene window).
constexpr int16_t kNewSceneTexts = 8002;
/// The new-scene window on screens of up to 8 bits per pixel and on deeper ones; its items.
constexpr int16_t kNewSceneWindow = 5600, kDeepNewSceneWindow = 5602;
constexpr OSType kEmptySceneItem = 'empt', kOpenSceneItem = 'open', kSceneWizardItem = 'wzrd',
                 kCancelSceneItem = 'cncl', kGoAwayItem = 'GOAW', kSkipNewSceneBox = 'skip';
/// The messages that bracket the wizard's changes for the hierarchy or time line module.
constexpr OSType kBeginChangesMessage = 'BAcc', kEndChangesMessage = 'EAcc';
/// The menu bars: the one shown while the front window builds no menus of its own.
constexpr int16_t kNoWindowMenuBar = 9000;
constexpr int16_t kFirstMenuNumber = 10000;
/// Commands: new scene, open, preferences, the queue layout window, the presets; the queue
/// layout's 'View'.
constexpr int32_t kNewSceneCommand = 10, kOpenSceneCommand = 20, kPreferencesCommand = 701,
                  kQueueLayoutCommand = 5113, kPresetsCommand = kDeletePresetCommand;
constexpr int16_t kQueueLayoutView = 1021;
/// Document kinds: scenes, component documents, the browser, movies, the kind the file decides.
constexpr int32_t kNewSceneKind = 10, kOpenSceneKind = 20, kNoImporterKind = 21, kSceneReadKind = 23,
                  kOtherSceneKind = 41, kDeformLinkKind = 12, kFilterBehaviorKind = 13, kShaderDocumentKind = 14,
                  kComponentFamilyKind = 24, kBrowserKind = 25, kFileDecidesKind = 43;
/// File-type kinds of the dialogs: the table and open dialog, exports, imports, the preferred
/// imports, the presets, the text documents.
constexpr int32_t kFileTypeTableKind = 2, kExportTypesKind = 37, kImportTypesKind = 38,
                  kPreferredImportTypesKind = 5113;
/// The importer whose type only the first importers share, and the one listed twice for 5113.
constexpr OSType kNativeImporterId = 'vtl3', kFormerNativeImporterId = 'vtl4';
/// Kinds of saved windows a workspace restores.
/// What the hierarchy's module hears with a node to open it in a new window (its open-node
/// command, kept for undo); it answers the new window.
constexpr OSType kOpenNodeInNewWindowMessage = 'oneC';
constexpr OSType kAlignmentWindowKind = 'AlWi', kCameraWindowKind = 'CaWi', kFindWindowKind = 'FiWi',
                 kNumericalWindowKind = 'NuWi',
                 kPropertiesPaletteKind = 'PPWi', kShaderEditorKind = 'shed';
/// The tools whose drag makes a new object: the creation tools and two more.
constexpr int16_t kFirstCreationTool = 15000, kLastCreationTool = 16000;
constexpr int16_t kNewObjectDragTools[] = {9432, 9433};
/// The map kinds: a new image for a texture map (11) and a file opened for a map (22). Both make
/// map documents; a movie file opened for a map makes a movie document.
constexpr int32_t kNewMovieKind = 11, kOpenMovieKind = 22;
/// What a document kind whose class is not in the program yet raises, as a document the
/// framework cannot make does.
constexpr int16_t kDocumentClassMissing = -5;

/// Whether the tool makes an object of the object catalogue (15000 to 16000).
constexpr bool IsCreationTool(int16_t tool) {
    return tool >= kFirstCreationTool && tool <= kLastCreationTool;
}

/// Makes the drag source of a new object for a creation tool's button dragged from `context`
/// (owned by the caller); null when the tool makes nothing.
using TNewObjectDragSourceMaker = KDragSource* (*)(int16_t tool, KView* context);
/// Installs the maker the tool-bar drags of the creation tools use (null removes it); answers the
/// previous one. The 3D window's registration installs it.
TNewObjectDragSourceMaker SetNewObjectDragSourceMaker(TNewObjectDragSourceMaker maker);

/// The space-bar tools.
constexpr int16_t kSpaceBarTool = 9420, kSpaceBarToggleTool = 9400;
/// The Window menu's position value, the idle frequency, the internet links' anchor command.
constexpr int16_t kWindowMenuPosition = 6;
constexpr int32_t kApplicationIdleFrequency = 15;
constexpr int32_t kInternetLinksAnchor = 9429;
/// The floating windows start-up makes without showing them: the properties palette and the
/// camera window.
constexpr int32_t kStartupFloatingWindows[] = {9312, 4005};
/// The module families the start-up windows show: the browser and the thread monitor; and the
/// kind of the modules opened with every run.
constexpr OSType kWindowModuleFamily = 'modu';
constexpr OSType kBrowserModule = 'bwsr', kThreadMonitorModule = 'SpMt', kStartupModuleKind = 'cext';
/// The thread monitor's list, which idles while another window is in front.
constexpr OSType kThreadListView = 'PLST';
/// The word that opens the application's line of the preferences file.
constexpr char kScenePrefsWord[] = "VTLPrefs=";
/// The codes the image module's start-up gets.
constexpr OSType kSceneFileType = 'VT3F', kSceneCreator = 'VT3A';

/// Test hook: told the name of each registration start-up makes and of each start-up text it
/// shows ("3810#<item>"), in order (null: none).
using TRegistrationRecorder = void (*)(const char* name);
/// Installs the recorder; answers the previous one.
TRegistrationRecorder SetRegistrationRecorder(TRegistrationRecorder recorder);
/// Tells the recorder (when one is installed) of a registration that another one runs.
void RecordNestedRegistration(const char* name);

/// One registration of start-up: the name it is recorded under (`SetRegistrationRecorder`) and
/// what it does. `registry` is the component registry, null before start-up has made it.
struct TStartupRegistration {
    const char* name;
    void (*run)(TComponentRegistry* registry);
};
using TStartupRegistrationList = std::span<const TStartupRegistration>;

/// What the program's libraries register at start-up, by the step of the first start-up phase
/// that runs each list (in order, between the application's own steps; see the .cpp). The
/// program hands them to its application, so that the shell names none of the window modules
/// above it.
struct TStartupRegistrations {
    TStartupRegistrationList extensionSupport; ///< step 3, before the component registry is made
    TStartupRegistrationList afterRegistry;    ///< step 3, once the registry is made
    TStartupRegistrationList families;         ///< step 5, between the file types
    TStartupRegistrationList moreFamilies;     ///< step 7
    TStartupRegistrationList paint;            ///< step 15, after the extension scan
    TStartupRegistrationList modules;          ///< step 23, after the start-up tool bars
    TStartupRegistrationList lastSteps;        ///< step 28, after the popup menu
};

/// The greatest depth the devices answer; -1 when there is none.
int16_t GetMaxDeviceDepth(KScreenDeviceIterator& devices);

class TSceneApplication : public TTessikApplication {
public:
    /// The image module's application, then: document file type 'VTSF', creator 'VT5A', save
    /// file type '3D  ', second menu bar 129; no windows, lists or exporter; the new-scene
    /// dialog on. Start-up runs `registrations`, whose lists are kept by reference (the
    /// program's live as long as the program; none by default, for tests of a bare application).
    explicit TSceneApplication(const TStartupRegistrations& registrations = {});
    /// What `Terminate` did not: the importer and exporter lists, the render queue, and, when
    /// start-up made them, the document manager, the component lock, the scene-operator menu,
    /// the component registry; then the image module's destructor.
    ~TSceneApplication() override;
    TSceneApplication(const TSceneApplication&) = delete;
    TSceneApplication& operator=(const TSceneApplication&) = delete;

    // Framework slots, in the framework's order -------------------------------------------------

    /// Frees the undo list, deletes the document manager, frees the component lock, runs the
    /// image module's terminate, then shuts the component registry down and deletes it.
    void Terminate() override;
    /// After a pending menu setup: the document manager's window commands; 5113 makes the queue
    /// layout window once from 'View' 1021 (without a runner) and shows and selects it; 5114
    /// runs the presets' delete dialog; others go to the image module.
    bool DoMenuCommand(int32_t command) override;
    /// The handler's menu setup: the image module's; when the Window menu was invalid before,
    /// 'AdWM' with the Window menu's position to every open module; the document manager's; the
    /// text of 10 (item 2 of 'STR#' 8002 with the new-scene window, else 1); 701; 5113 while
    /// 'View' 1021 exists; 5114 while presets are listed.
    void DoSetupMenus() override;
    /// The first start-up phase (see the .cpp): failure 1104 shows alert 1007 with the program's
    /// name and ends start-up silently; any other failure passes on unchanged.
    void Initialize(OSType fileType, OSType creator) override;
    /// The second start-up phase: the image module's launch, the render tile stores and the
    /// document area, the shared-object factories, the start-up windows, the menu bars of the
    /// module windows, the floating windows made hidden, the shader editor. A failure closes the
    /// start-up message window, is reported and ends start-up silently.
    void Launch() override;
    /// The file types a dialog of `kind` offers (copies the caller owns): 2 'FTYP' 5000, the
    /// image module's with look-flag bit 0, then kind 20; 20 the importers' in list order (with
    /// look-flag bit 1 up to the first that is not 'vtl3'), then the image module's image and
    /// movie types (whatever the look); 21-23 the image module's; 25 'FTYP' 18001; 37 every
    /// exporter's, 38 every importer's; 5113 the preferred importers' and the 'vtl4' importer's once more;
    /// 5116 and 5117 'FTYP' 5001; 5120 and 5121 the text documents'. Other kinds: none.
    void GetFileTypes(int32_t kind, TPointerList& types) override;
    /// The framework's document slot: `MakeDocument`.
    KDocument* NewDocumentObject(int32_t kind, KFileSpec* file, OSType type) override;
    /// For 43 and 20 (whatever the look flags): 20 when an importer reads the file's type, else
    /// 21. Otherwise the framework's answer (the command itself).
    int32_t GetDocumentKind(int32_t command, KFileSpec* file) override;
    /// The framework's new-document slot: `NewDocument`.
    void DoNew(int32_t command) override;
    /// Clears the open dialog's option flag, then the framework's open.
    void DoOpen(int32_t command, const TPointerList& files, int32_t documentKind) override;
    /// Forgets the browser window, then the framework's quit (which a refusal cancels).
    void QuitAll() override;
    /// The framework's idle work, then idle time for the thread monitor's list when the monitor
    /// window exists.
    bool DoIdle(int32_t phase) override;
    /// The framework's menu-setup pass: `SetupMenusAround`.
    void SetupMenus() override;
    /// No warning while the render queue's process runs; otherwise the framework's.
    void WarnLowMemory(int16_t code) override;
    /// Window 5051 modally on screens deeper than 8 bits per pixel, else 5050.
    void ShowAboutBox() override;
    /// The preferences dialog (`ShowPreferencesDialog`, PreferencesDialog.h).
    void DoPreferences() override;
    /// The image module's defaults, a new scene at start-up ('newd'), then the document
    /// manager's defaults.
    void SetDefaultPrefs() override;
    /// The image module's lines, then the line "VTLPrefs= ": the document manager's block
    /// 'Prfs', the render queue with its position, one line feed (10).
    void WritePrefs(TStream& stream) override;
    /// The image module's lines; then the word "VTLPrefs=" (any other raises -1), the document
    /// manager's block and the render queue.
    void ReadPrefs(TStream& stream) override;
    /// 3801 when the deepest screen has more than 8 bits per pixel, else 3800.
    int16_t GetAboutDialogID() override;
    /// The menu bar: 'MBAR' 128; the front window's own menus, or 'MBAR' 9000 when there is
    /// no front window or it builds none; the second 'MBAR' unless it failed once (its id then
    /// becomes -1), then the web links; the image module's pending plug-in menus; the workspace
    /// menu and the scene operators' menu.
    void BuildMenus(KMenu* menu) override;
    /// The workspace's window of `windowId` (a window kind) at the saved rectangle, for
    /// `document` (may be null): `OpenSavedWindow` over the application's windows.
    KWindow* OpenFloatingWindow(int16_t kind, KContentHandler* document, OSType windowId,
                                const KWindowAttributes& state) override;
    /// Deletes the current render queue behaviour, attaches a new one.
    void InstallQueueBehavior() override;
    /// Detaches and deletes it; nothing without one.
    void RemoveQueueBehavior() override;

    // Documents -----------------------------------------------------------------------------------

    /// The document of a kind, which also becomes the image module's current document: a scene
    /// document for 10, 20, 23 and 41; the component documents of 12 ('defo'), 13 ('post') and
    /// 14 ('shdr'), and for 24 that of the component family `extra` ('defo', 'link', 'post',
    /// 'treb', 'shdr'; null for any other family); 25 the browser's document; other kinds
    /// `NewImageDocument`. A kind whose document class the program does not hold yet raises
    /// `kDocumentClassMissing`. Null (and no current document) when none is made.
    KDocument* MakeDocument(int32_t kind, KFileSpec* file, OSType extra);
    /// The new-scene command (10): with the new-scene window on ('Scen') and a scene wizard, the
    /// window 5602 (5600 on screens of up to 8 bits per pixel) asks how to begin and its 'skip'
    /// box turns the window off; 'open' opens, 'cncl' and 'GOAW' do nothing, anything else makes
    /// an empty scene, and 'wzrd' then runs the scene wizard on it. The new scene the start
    /// makes ('newd') is made only when the 3D window's module ('pers') can show it: without it
    /// the start opens nothing and says nothing. Other commands: the framework's (after a
    /// pending menu setup).
    void NewDocument(int32_t command);
    /// The image module's documents: a movie document for the movie kinds 11 and 22 (the movie
    /// kind of the file, or of `type` when it names one; 35527 when none handles it); the image
    /// module's document for other kinds.
    virtual KDocument* NewImageDocument(int32_t kind, KFileSpec* file, OSType type);
    /// The menu-setup pass: nothing while the application cannot interact; once the start-up
    /// windows are open, the module windows' menu bars step aside around the framework's pass.
    void SetupMenusAround();

    // Operations added ---------------------------------------------------------------------------

    /// The window of a saved window kind at `rect` (its top-left the location, its height and
    /// width the size): 'AlWi', 'CaWi', 'FiWi' and 'PPWi' the document manager's floating
    /// window (made when needed; `floating` 1); 'HieG' a hierarchy window ('hier'), on the object
    /// of the first hierarchy window of `windows` when a document is given (`floating` 0); 'PeRs'
    /// a new 3D window on that object, opened through that hierarchy (`floating` 0); 'shed' the
    /// shader editor (`floating` 1). Null for other kinds, and without a document manager.
    KWindow* OpenSavedWindow(KContentHandler* document, OSType kind, const Rect16& rect, uint8_t& floating,
                             const TPointerList& windows);
    /// The drag of `tool` out of a tool bar in `view`: a drag tracker over the first drag source
    /// an open module offers for the tool, starting at `start`, its outline and source
    /// rectangle `rect`. Null without a source.
    virtual KTracker* MakeToolDragTracker(KView* view, const Rect16& rect, int16_t tool, Point32 start);
    /// Whether the new-scene window is shown by command 10 ('Scen').
    bool GetShowNewSceneDialog() const { return fShowNewSceneDialog != 0; }
    void SetShowNewSceneDialog(bool on) { fShowNewSceneDialog = on ? 1 : 0; }
    /// The 'Srml' preference: only kept and edited in the preferences dialog.
    bool GetSrmlFlag() const { return fSrml != 0; }
    void SetSrmlFlag(bool on) { fSrml = on ? 1 : 0; }
    /// Whether start-up opens a new scene when no file is given ('newd').
    bool GetOpenNewSceneAtStart() const { return fOpenUntitledAtStart; }
    void SetOpenNewSceneAtStart(bool on) { fOpenUntitledAtStart = on; }
    /// The web links' behaviour (made by start-up; null before).
    TInternetMenuBehavior* GetInternetLinks() const { return fInternetLinks; }
    /// The window of command 5113; null before its first use.
    KWindow* GetQueueLayoutWindow() const { return fQueueLayoutWindow; }

    /// Answers `type` when it is 'VTBQ' (a render queue); raises 35527 for any other.
    virtual OSType CheckScrapType(OSType type);
    /// The greatest depth over every screen device (16-bit bits per pixel); -1 when none.
    virtual int16_t GetMaxScreenDepth();
    /// The windows every run starts with (nothing without a document manager): the palettes'
    /// visibility restored, a window per visible 'cext' module family without the start-up
    /// flag, the browser on the object catalogue, the thread monitor, the saved "System
    /// Palettes"; then the start-up-windows-opened flag is set.
    virtual void OpenStartupWindows();

    /// The default document area: the frame's document area, 64 pixels narrower when wider than
    /// 640, its bottom 4 pixels higher.
    void SetDefaultDocumentArea();
    const Rect16& GetDefaultDocumentArea() const { return fDefaultDocumentArea; }
    /// Whether an AVI movie can be made (the platform's AVI handler is there).
    static bool IsAVIAvailable();
    /// Checks the required components (and frees the list): when one is missing, alert 1002, then
    /// the silent failure, which ends start-up without a second alert.
    static void StopWithoutRequiredComponents(TComponentIdList required);
    /// The shared-object factories: 'MOVI' only when `IsAVIAvailable`, then 'IMAP' and 'MMAP'.
    void RegisterSharedObjectFactories();

    KWindow* GetBrowserWindow() const { return fBrowserWindow; }
    KWindow* GetThreadMonitorWindow() const { return fThreadMonitorWindow; }
    bool AreStartupWindowsOpened() const { return fStartupWindowsOpened != 0; }
    TEVQueueBehavior* GetRenderQueueBehavior() const { return fRenderQueue; }
    /// The safe-start answer of the last `Initialize` (Ctrl held).
    bool WasSafeStart() const { return fSafeStart; }
    /// The Window menu's position value the modules are told in menu setup (6 after start-up).
    int16_t GetWindowMenuPosition() const { return fWindowMenuPosition; }

    // 3D import and export lists -------------------------------------------------------------------

    /// Builds both lists from the registry's components (one entry per component name: of two
    /// components with the same name the later one counts). A damaged private data block raises
    /// its failure (start-up then ends). Without a registry the lists stay empty.
    void BuildImportExportLists();

    int32_t GetImporterCount() const { return static_cast<int32_t>(fImporters.size()); }
    int32_t GetExporterCount() const { return static_cast<int32_t>(fExporters.size()); }
    /// Entry `index` (1-based) of a list; null outside.
    const TImportExportEntry* GetImporterEntry(int32_t index) const;
    const TImportExportEntry* GetExporterEntry(int32_t index) const;
    /// Whether an importer handles the file type (key).
    bool HasImporterFor(OSType type) const;
    /// Whether an entry of that key in the list is preferred.
    bool IsPreferredImporter(OSType type) const;
    bool HasPreferredExporterFor(OSType type) const;

    /// A new instance of the importer for `type` (the caller owns its reference), or null.
    T3DImportComponent* FindImporter(OSType type);
    /// The exporter for `type`, kept by the application (no reference for the caller), or null.
    /// Asked for the same type again it answers the same instance; another type releases it.
    T3DExportComponent* FindExporter(OSType type);
    /// The type of the first export entry whose file types hold `file`'s extension; 0 when none.
    /// (A library file's own type, as 'VTSF', names no exporter: its extension names the format.)
    OSType GetExportTypeOf(KFileSpec& file) const;
    /// Releases the kept exporter and forgets which entry it was made for.
    void ReleaseExporter();
    /// Whether the exporter of `type` has export options (false when there is none).
    bool ExporterHasOptions(OSType type) const;
    /// With export options: asks the exporter of `type` whether it wants its dialog for `scene`
    /// (and `view`, or null) and runs the dialog when it does; answers the dialog's answer, or
    /// false when no dialog was wanted. True when the exporter has no options or there is none.
    bool RunExportOptions(OSType type, TScene* scene, TSceneNode* view);
    /// The file type key of the first exporter (the save dialog's default); 0 when none.
    OSType GetFirstExporterType() const;

private:
    using EntryList = std::vector<std::unique_ptr<TImportExportEntry>>;

    /// The entries of `family` into `list`, their file types into the file-type table.
    static void BuildList(OSType family, EntryList& list);
    /// The 0-based index of the first entry with that key; -1 when none.
    static int32_t FindEntry(const EntryList& list, OSType type);
    static bool IsPreferred(const EntryList& list, OSType type);

    /// The first phase's steps, under `Initialize`'s failure frame.
    void InitializeSteps();
    /// Records and runs each registration of `list` in order.
    static void RunRegistrations(TStartupRegistrationList list, TComponentRegistry* registry);
    /// Start-up text `item` of 'STR#' 3810.
    void ShowStartupText(int16_t item);
    /// The new-scene window's answer (its 'skip' box turns the window off); 'empt' without it.
    OSType AskHowToBeginScene();
    /// Runs the scene wizard on the new scene `document`, bracketed by 'BAcc' and 'EAcc' to its
    /// hierarchy or time line module when it has one.
    void RunWizardOnNewScene(KDocument* document);
    /// The component document that the maker of `makerFamily` ('defo', 'link', 'post', 'treb',
    /// 'shdr'; app/ComponentDocumentMakers.h) makes for `file` (owned by the document once made)
    /// and `family`; -5 while no maker is entered for it. Null for other families.
    KDocument* MakeComponentDocument(OSType makerFamily, KFileSpec* file, OSType family);

    TStartupRegistrations fRegistrations;
    Rect16 fDefaultDocumentArea;
    KWindow* fBrowserWindow = nullptr;
    KWindow* fThreadMonitorWindow = nullptr;
    KWindow* fQueueLayoutWindow = nullptr;
    uint8_t fShowNewSceneDialog = 1; ///< 'Scen'
    uint8_t fSrml = 0;               ///< 'Srml'
    uint8_t fStartupWindowsOpened = 0;
    uint8_t fNewSceneAtStartPending = 0;             ///< the new scene of 'newd' is still to be made
    TEVQueueBehavior* fRenderQueue = nullptr;        ///< owned
    TInternetMenuBehavior* fInternetLinks = nullptr; ///< owned by the application's chain
    ObjectCatalog* fObjectCatalog = nullptr;         ///< owned
    bool fSafeStart = false;
    int16_t fWindowMenuPosition = 0;
    bool fInIdle = false;
    bool fStarted = false; ///< start-up made the registry and what hangs on it

    EntryList fImporters;
    EntryList fExporters;
    int32_t fImporterIndex = -1;  ///< cached, 0-based; -1 when none
    int16_t fExporterIndex = -1;  ///< cached, 0-based; -1 when none
    T3DExportComponent* fExporter = nullptr; ///< kept from the last export; one reference
};

/// The process's application when it is the program's; null otherwise (tests that run a bare
/// framework application).
TSceneApplication* GetSceneApplication();
