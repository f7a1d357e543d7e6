// app/TDocumentManager.h - the object that ties window modules to the shell windows showing them.
//
// The manager keeps the registered module families and preference entries, the open modules with
// their numbers, the four floating tool windows and the current selection. It opens a module in a
// new window or swaps the module of an existing one, carries the scene's change notices to the
// modules and the floating windows, and handles the application-level window commands. The
// application makes it at start-up and deletes it at the end; the first manager made is the
// global one. Main thread only.
#pragma once

#include "components/ModuleInfo.h"
#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

class KPopupView;
class KView;
class KWindow;
class KCommandHandler;
class ModuleBase;
class TRenderSettings;
class TScene;
class TSceneNode;
class TSelection;

/// The manager's token key (its block in the preferences).
constexpr OSType kDocumentManagerKey = 'Prfs';
/// The window a module family without a template of its own opens in.
constexpr int16_t kModuleWindowTemplate = kDefaultModuleWindow;
/// What `OpenModule` into an existing window must be able to free first.
constexpr int32_t kModuleSwapReserve = 0x6000;
/// The notice broadcast when a module leaves its window (data: the module).
constexpr int32_t kModuleRemovedNotice = int32_t(0x80000029);
/// The message a module hears when it is replaced or its window goes.
constexpr OSType kKillMessage = 'KILL';
/// The message that tells every open module where the Window menu starts.
constexpr OSType kWindowMenuPositionMessage = 'AdWM';

/// The floating windows' 'View' templates.
constexpr int16_t kPropertiesPaletteView = 8500;
constexpr int16_t kAlignmentWindowView = 9372;
constexpr int16_t kNumericalWindowView = 9373;
constexpr int16_t kFindWindowView = 9375;
constexpr int16_t kCameraWindowView = 9376;

/// Window commands the manager takes.
constexpr int32_t kComponentInfoCommand = 1050;
constexpr int32_t kTogglePalettesCommand = 4000;
constexpr int32_t kCameraWindowCommand = 4005;
constexpr int32_t kNumericalWindowCommand = 4006;
constexpr int32_t kAlignmentWindowCommand = 4008;
constexpr int32_t kFindWindowCommand = 4009;
constexpr int32_t kAlignmentWindowCommand2 = 9432;
constexpr int32_t kPropertiesPaletteCommand = 9312;
constexpr int32_t kKeyCoordinatesTogetherCommand = 5320;
constexpr int32_t kKeyCoordinatesApartCommand = 5321;

/// The menu texts of command 4000: item 1 shows the palettes, item 2 hides them.
constexpr int16_t kPaletteMenuTexts = 2101;
/// The names of the preferences dialog's general and image panes (items 1 and 2).
constexpr int16_t kPreferencePaneNames = 1701;

/// The 'XYZT' preference: key the three coordinates of a position together (1, the default).
extern uint8_t gKeyCoordinatesTogether;
/// The 'SysM' preference (1, the default): only kept and edited in the preferences dialog.
extern uint8_t gSysMPreference;

/// The version of the preferences block this program writes; reading another raises
/// `kPrefsVersionFailure`.
constexpr int32_t kPrefsVersion = 848;
constexpr int16_t kPrefsVersionFailure = 1025;
/// The lists of the preferences block: the module families' and the preference entries' values.
constexpr OSType kModulePrefsKey = 'modu';
constexpr OSType kPreferenceEntriesKey = 'prfp';
/// The preferred render settings in the preferences block.
constexpr OSType kPreferredRenderSettingsKey = 'PRSt';
/// The undo depth of a program without preferences file.
constexpr int32_t kPrefsDefaultUndoDepth = 5;

/// A preference block of the application: key, name, parameter map, the record its parameters
/// edit, its pane's 'View' and its 'prfs' defaults.
using TPreferenceEntry = TPreferenceBlock;

/// What to open and where. A location or size of (0, 0) is unset.
struct TModuleRequest {
    KWindow* window = nullptr;    ///< null: a new window
    OSType family = 0;            ///< the module family's component id
    TSceneNode* object = nullptr; ///< what the module shows
    KView* parent = nullptr;      ///< superview of a new window
    Point16 location;             ///< where a new window goes
    Point16 size;                 ///< its size {width h, height v}
    ModuleBase* module = nullptr; ///< an existing module to use instead of a new one
};

/// Answers whether the program can free `bytes` before a module is swapped in its window.
using FreeMemoryCheck = bool (*)(int32_t bytes);

class TDocumentManager : public TTokenObject {
public:
    /// Empty lists; 'zome', 'afca', 'ShLC' and the window-menu flag on; the busy cursor
    /// animated ('curs'); the pane names from 'STR#' 1701; the module host hooks and the
    /// selection announcer installed. The first manager made becomes the global one.
    TDocumentManager();
    /// Stops being the global manager and takes its hooks back; frees the lists (not their
    /// modules, descriptors or windows) and the preferred render settings.
    ~TDocumentManager() override;
    TDocumentManager(const TDocumentManager&) = delete;
    TDocumentManager& operator=(const TDocumentManager&) = delete;

    OSType GetTokenKey() override { return kDocumentManagerKey; }

    // Preferences --------------------------------------------------------------------------------

    /// 'tol1' takes the palettes' visibility; the token writer starts anew with native
    /// characters; the block 'Prfs' with every key in its fixed order: 'asci' (1), 'vers' 848,
    /// 'newd', 'Scen', 'Srml' (with a scene application), 'ulvl', 'un2D', 'un3D', 'tol1',
    /// 'zome', 'afca', 'curs', 'FClk', 'SysM', 'ShLC', 'XYZT', 'PRSt' (when there are preferred
    /// render settings), the workspaces 'wkmg' and 'ApWS', the lists 'modu' and 'prfp'.
    void WritePrefsBlock(TStream& stream);
    /// The token reader starts anew without native characters; the block's key (a scanner
    /// failure is raised) and the block, each key through `ReadToken`.
    void ReadPrefsBlock(TStream& stream);
    /// Each key of the block into its value ('vers' other than 848 raises 1025 and the rest is
    /// left unread; 'PRSt' makes the preferred settings when there are none); 'wkmg' and 'ApWS'
    /// to the workspace manager; 'modu' and 'prfp' as filtered blocks of every key. Other keys
    /// are skipped.
    bool ReadToken(OSType key, TStream& stream) override;
    /// A registered module family's values (skipped without preferences), else a preference
    /// entry's (skipped without map); a key of neither is skipped.
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    void WriteTokens(TStream& stream) override;
    /// 'modu': family `index` writes its preferences when it has some; 'prfp': entry `index`
    /// writes its block under its key when it has a map.
    void WriteListItem(OSType key, TStream& stream, TPointerList* list, int32_t index) override;
    /// The values of a program without preferences file: 'newd' on; units from 'STR#' 2010
    /// items 1 and 2 and colour model 1; the window-menu flag, 'zome', 'curs', 'tol1', 'ShLC'
    /// and 'SysM' on, undo depth 5; every family's and entry's 'prfs' defaults (a family in its
    /// module's resources, whose preset workspaces are loaded when they are a chain of their
    /// own; the chain is restored also on a failure, which passes on); the preset workspaces;
    /// 'XYZT' on. 'asci', 'afca', 'Scen', 'Srml' and 'FClk' keep their values.
    void SetDefaultPrefs();

    // Families, entries and numbers ------------------------------------------------------------

    /// Adds a module family once; a descriptor that names a tool bar gets that tool bar made and
    /// its tool list.
    void AddModuleFamily(TModuleInfo* info);
    /// The family with that component id (the one added last); null when none.
    TModuleInfo* FindModuleFamily(OSType id) const;
    /// A new module of the family with its descriptor set (reference count 0); null when the
    /// family is not registered or makes no module.
    ModuleBase* NewModule(OSType id);
    /// Registers a preference entry once per key (a later key already present changes nothing);
    /// answers the entry of the key. `values` is kept, not owned. A new entry's values take its
    /// 'prfs' defaults at once, so that a preferences file written before the entry existed
    /// leaves them at their defaults, not at zero; defaults that cannot be read leave `values`
    /// as they are.
    TPreferenceEntry* AddPreference(OSType key, int16_t mapId, int16_t viewId, int16_t prefsId, void* values,
                                    const char* name);
    /// The entry with that key (the one added last); null when none.
    TPreferenceEntry* FindPreferenceEntry(OSType key) const;
    /// Numbered: the lowest free slot (from 1), else one past the count. Otherwise -1, -2, ...
    int16_t NewModuleNumber(bool numbered);
    /// Frees slot `number` (nothing for 0 and below).
    void FreeModuleNumber(int16_t number);
    /// The module in slot `number` frees `record`, the client data it keeps for a node; nothing
    /// when the number is outside the slots or the slot is free.
    void DeleteClientDataOfModule(int16_t number, void* record);

    // Module windows ---------------------------------------------------------------------------

    /// Opens a module in a new window (or the request's window); answers the window, null when
    /// no module could be had. A failure takes the module out of the open modules again,
    /// destroys the window and goes on to the caller.
    KWindow* OpenModuleWindow(const TModuleRequest& request);
    /// With a window in the request, puts the requested module into it (1034 when 0x6000 bytes
    /// cannot be freed, -5 when the window has no module) and answers the window; without,
    /// `OpenModuleWindow`.
    KWindow* OpenModule(const TModuleRequest& request);
    /// Installs `module` in its window (-5 without one); `isNew` builds its menu bar. A failure
    /// takes the module out of the open modules again and goes on.
    void InstallModule(ModuleBase* module, bool isNew);
    /// The window's module is told 'KILL', its removal broadcast, detached and released.
    void RemoveWindow(KWindow* window);
    /// Takes `module` out of the open modules: detached from its window when it has one (and its
    /// window's menu bar deleted with `deleteMenuBar`).
    void RemoveModule(ModuleBase* module, bool deleteMenuBar);
    /// The open module of the window; null when none.
    ModuleBase* FindModuleOfWindow(KWindow* window) const;
    /// What the module was opened for; null for a null module.
    TSceneNode* GetModuleObject(ModuleBase* module) const;
    /// Open modules that are document views and whose window posts its commands to `document`.
    int32_t CountDocumentViews(KCommandHandler* document) const;
    int32_t CountOpenModules() const { return fOpenModules.Count(); }
    /// Open module `index` (1-based); null outside.
    ModuleBase* GetOpenModule(int32_t index) const;

    // Notices and selection --------------------------------------------------------------------

    /// Every open module hears the notice, except, with a sender, those bound to another scene;
    /// then with `notifyWindows` the windows of the current selection.
    void Broadcast(TScene* sender, int32_t code, intptr_t data, bool notifyWindows);
    /// A non-zero code without the top bit does nothing. With `notifyFloating` and the current
    /// selection (or `force`) the floating windows hear it; unless `skipModules` the open modules
    /// sharing the selection are told it changed.
    void NotifyWindows(TSelection* selection, bool force, bool skipModules, TScene* sender, int32_t code,
                       intptr_t data, bool notifyFloating);
    /// `NotifyWindows` with byte flags.
    void NotifySelectionWindows(TSelection* selection, uint8_t force, uint8_t skipModules, TScene* sender,
                                int32_t code, intptr_t data, uint8_t notifyFloating);
    /// Makes `selection` current (nothing when it already is) and notifies with force.
    void SetCurrentSelection(TSelection* selection);
    /// Forgets a deleted selection; when it was current the last one made current becomes
    /// current with a forced notice.
    void RemoveSelection(TSelection* selection);
    TSelection* GetCurrentSelection() const { return fCurrentSelection; }

    // Floating windows and commands ------------------------------------------------------------

    /// Makes the floating window of a command once (4005, 4006, 4008, 9432, 4009, 9312); answers it,
    /// null for other commands.
    KWindow* MakeFloatingWindow(int32_t command);
    /// The workspace manager's commands, then the manager's own; answers whether it took it.
    bool DoWindowCommand(int32_t command);
    /// Sets up the commands of `DoWindowCommand`.
    void SetupMenus();
    /// Hides (remembering which were shown) or shows again every floating window and tool window
    /// of the program and keeps the palettes-visible flag. True when the flag changed.
    bool SetPalettesVisible(bool show, bool redraw);
    /// Whether the palettes are shown.
    bool ArePalettesVisible() const;
    /// `SetPalettesVisible` with the 'tol1' flag.
    void RestorePalettes();

    /// 'AdWM' with `value` to every open module.
    void SendWindowMenuPosition(intptr_t value);
    /// The menu bars of the active module windows step aside and come back around the menu setup.
    void HideWindowMenus();
    void RestoreWindowMenus();
    /// Every open module window rebuilds its menu bar when it is out of date.
    void RebuildWindowMenus();

    KWindow* GetPropertiesPalette() const { return fPropertiesPalette; }
    /// Forgets `window` (being deleted) when it is one of the floating windows.
    void ForgetFloatingWindow(KWindow* window);
    KWindow* GetCameraWindow() const { return fCameraWindow; }
    KWindow* GetAlignmentWindow() const { return fAlignmentWindow; }
    KWindow* GetFindWindow() const { return fFindWindow; }
    KWindow* GetNumericalWindow() const { return fNumericalWindow; }

    // Flags --------------------------------------------------------------------------------------

    uint8_t GetZoomFlag() const { return fZoomRects; }
    void SetZoomFlag(uint8_t on) { fZoomRects = on; }
    uint8_t GetWindowMenuFlag() const { return fWindowMenuFlag; }
    void SetWindowMenuFlag(uint8_t on) { fWindowMenuFlag = on; }
    uint8_t GetPalettesFlag() const { return fPalettesFlag; }
    void SetPalettesFlag(uint8_t on) { fPalettesFlag = on; }
    uint8_t GetAfcaFlag() const { return fAfca; }
    void SetAfcaFlag(uint8_t on) { fAfca = on; }
    uint8_t GetShLCFlag() const { return fShLC; }
    void SetShLCFlag(uint8_t on) { fShLC = on; }
    /// The preferred render settings ('PRSt'); null until the preferences make them.
    TRenderSettings* GetPreferredRenderSettings() const { return fPreferredRenderSettings; }
    /// Takes ownership of `settings` (null: none), deletes the previous ones and makes them the
    /// render settings' preferred record.
    void SetPreferredRenderSettings(TRenderSettings* settings);
    const TString& GetGeneralPaneName() const { return fGeneralPaneName; }
    const TString& GetImagePaneName() const { return fImagePaneName; }

    // Preferences dialog panes ------------------------------------------------------------------
    // (TDocumentManagerPanes.cpp)

    /// Empties `popup`, then lists the general pane, the image pane, every module family with
    /// preferences and a pane view (last added first) and every preference entry with a parameter
    /// map and a pane view (last added first).
    void FillPaneList(KPopupView& popup);
    /// Builds the pane called `name` (made on first use and kept until the dialog ends), puts it
    /// into `clientView` (when given) and shows its name in the popup 'PopM' of the client view's
    /// window. The general pane is made from 'View' 9020 and the image pane from the subview
    /// 'PrfV' of 'View' 6002 (-5 when either is missing).
    void BuildPreferencesDialog(KView* clientView, const TString& name);
    /// Ends the dialog: families and entries close their panes (keeping the values when
    /// `confirmed`); when confirmed the general and image panes' values are taken; both panes are
    /// deleted; when confirmed every open module hears 'PrCh'.
    void ApplyPreferencesDialog(bool confirmed);
    KView* GetGeneralPane() const { return fGeneralPane; }
    KView* GetImagePane() const { return fImagePane; }

    /// Replaces the check `OpenModule` asks before it swaps a module (null: always enough).
    static void SetFreeMemoryCheck(FreeMemoryCheck check);

private:
    /// Module `module` enters its slot when its number is above 0.
    void PutNumbered(ModuleBase* module);
    /// The floating window field of a command; null for other commands.
    KWindow** FloatingWindowField(int32_t command);
    /// Makes, shows and selects the floating window of a command.
    void ShowFloatingWindow(int32_t command);

    TPointerList fModuleFamilies;      ///< `TModuleInfo`, not owned
    TPointerList fPreferenceEntries;   ///< owned `TPreferenceEntry`
    TPointerList fOpenModules;         ///< `ModuleBase`, one reference each
    TPointerList fNumberedModules;     ///< slot n: the open module numbered n
    uint8_t fZoomRects = 1;
    uint8_t fAfca = 1;
    uint8_t fShLC = 1;
    TRenderSettings* fPreferredRenderSettings = nullptr; ///< owned
    KWindow* fAlignmentWindow = nullptr;
    KWindow* fCameraWindow = nullptr;
    KWindow* fPropertiesPalette = nullptr;
    KWindow* fFindWindow = nullptr;
    KWindow* fNumericalWindow = nullptr;
    uint8_t fWindowMenuFlag = 1;
    uint8_t fPalettesFlag = 1; ///< 'tol1'
    KView* fGeneralPane = nullptr;
    KView* fImagePane = nullptr;
    TString31 fGeneralPaneName;
    TString31 fImagePaneName;
    TSelection* fCurrentSelection = nullptr;
    TPointerList fSelections;      ///< made current and still alive, the most recent last
    TPointerList fHiddenPalettes;  ///< windows `SetPalettesVisible` hid, to show again
    int16_t fUnnumberedCounter = 0;
};

/// What the document manager calls in the floating windows of the modules above app/ (the 3D
/// window's tool windows, the time controller), which app/ cannot see: their registrations install
/// it. An empty entry is not called.
struct TFloatingWindowHooks {
    /// Brings a shown numerical window up to date after a notice (`code`, `data`).
    void (*updateNumericalWindow)(KWindow* window, int32_t code, intptr_t data) = nullptr;
    /// Tells a visible camera window of a notice (`sender`, `code`, `data`).
    void (*notifyCameraWindow)(KWindow* window, TScene* sender, int32_t code, intptr_t data) = nullptr;
    /// Another document's selection became the current one: the front document changed.
    void (*frontDocumentChanged)() = nullptr;
};
/// Installs `hooks` in place of the present ones.
void SetFloatingWindowHooks(const TFloatingWindowHooks& hooks);
/// The installed hooks (all empty until installed).
const TFloatingWindowHooks& GetFloatingWindowHooks();

/// The global document manager; null while none exists.
TDocumentManager* GetDocumentManager();
/// `TDocumentManager::Broadcast` of the global manager (nothing without one).
void BroadcastMessage(TScene* sender, int32_t code, intptr_t data, bool notifyWindows);
/// `NotifyWindows` for the current selection: no sender, code 0, no force, modules told.
void RefreshSelectionWindows(bool notifyFloating);

/// Iterates over the global manager's open modules in order of opening.
class TModuleIterator {
public:
    TModuleIterator() = default;
    /// Starts before the first module and keeps `value` for the caller.
    void Init(intptr_t value);
    /// The first open module; null when none.
    ModuleBase* First();
    /// The next one; null after the last.
    ModuleBase* Next();
    /// Whether the position has not passed the last module.
    bool More() const;
    intptr_t GetValue() const { return fValue; }

private:
    int32_t fIndex = 0;
    intptr_t fValue = 0;
};

/// Opens the properties palette for `node` (not used): menu command 9312 goes to the application,
/// whose window commands make the palette when needed and show and select it. `handler` and the
/// flags are not used either. Answers false.
bool ShowPropertiesPalette(TSceneNode* node, KCommandHandler* handler, bool flag1, bool flag2);
