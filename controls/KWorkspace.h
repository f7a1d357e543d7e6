// controls/KWorkspace.h - workspaces: saved arrangements of the frame window and the program's
// windows, and the manager that keeps them, shows them in the workspace menu and stores them.
//
// A workspace (token block 'work') holds its name, one `KWindowState` per window (the list
// 'wind' of 'winf' blocks), the frame's bounds ('afrt', 'afrl', 'afrb', 'afrr') and state
// ('apst'), the smallest screen it fits ('sszh', 'sszv'), its version ('vers'), a carried
// value ('TbSt'), whether the palettes were shown ('TbSw') and the dock layout ('dock', raw token
// text of at most `kMaxSavedStateBytes`; a longer layout is left out whole).
//
// The manager (token block 'wkmg') keeps the user's saved workspaces, listed in the workspace
// menu, and the application's own ("System Palettes", "Default Document"); its token 'wlst'
// lists the workspaces of the current list. The preferences hold the saved list as 'wkmg' and
// the application list as 'ApWS'; 'prwk' resources hold presets in the manager's format; a scene
// file holds one workspace "Document Windows" in a 'wkmg' block.
//
// Window kinds: 0 palettes (windows without a document), 1 the windows of one document, 2 both.
// Workspace indices are 1-based. Main thread only.
#pragma once

#include "controls/KWindowState.h"
#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <vector>

class KContentHandler;
class KWindow;
class KWorkspaceManager;

/// Token keys.
constexpr OSType kWorkspaceKey = 'work';
constexpr OSType kWorkspaceManagerKey = 'wkmg';
constexpr OSType kApplicationWorkspacesKey = 'ApWS';
constexpr OSType kWorkspaceListKey = 'wlst';
/// The preset resources.
constexpr OSType kPresetWorkspaceType = 'prwk';
/// The workspace menu ('CMNU'); its first three items are fixed, the saved workspaces follow.
constexpr int16_t kWorkspaceMenuId = 63;
constexpr int16_t kFixedWorkspaceItems = 3;
/// Commands: save a workspace, manage them, the document's workspace item.
constexpr int32_t kSaveWorkspaceCommand = 401;
constexpr int32_t kManageWorkspacesCommand = 402;
constexpr int32_t kDocumentWorkspaceCommand = 407;
/// The save dialog (field 'NAME') and the manage dialog (list 'LIST'); the base name of saved
/// workspaces is string 1 of 'STR#' `kWorkspaceNameStrings`.
constexpr int16_t kSaveWorkspaceView = 10005;
constexpr int16_t kManageWorkspacesView = 10006;
constexpr int16_t kWorkspaceNameStrings = 1703;
constexpr OSType kWorkspaceNameFieldId = 'NAME';
constexpr OSType kWorkspaceListId = 'LIST';
/// Window kinds.
constexpr int16_t kPaletteWindows = 0;
constexpr int16_t kDocumentWindows = 1;
constexpr int16_t kAllWindows = 2;
/// The most times placement moves a window aside before it keeps the last position.
constexpr int32_t kMaxPlacementSteps = 64;

/// One saved arrangement.
class KWorkspace : public TTokenObject {
public:
    /// "No Name", no windows, the application's default frame and frame state (none without an
    /// application), minimum screen 32000 x 32000, version 350.
    explicit KWorkspace(KWorkspaceManager* manager);
    /// A deep copy (window states and blocks), with the same manager.
    KWorkspace(const KWorkspace& other);
    KWorkspace& operator=(const KWorkspace&) = delete;
    ~KWorkspace() override;

    /// Reads the block with version 300 unless it holds 'vers'.
    void ReadBlock(TStream& stream) override;
    bool ReadToken(OSType key, TStream& stream) override;
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    void WriteTokens(TStream& stream) override;
    void WriteListItem(OSType key, TStream& stream, TPointerList* list, int32_t index) override;
    OSType GetTokenKey() override { return kWorkspaceKey; }

    /// Takes the palettes-shown flag, the dock layout, a `KWindowState` of every window of the
    /// kind listed in the window menu (of no document or the front document) and the frame.
    void Capture(int16_t kind);
    /// Gives the frame (kinds 0 and 2) and the windows of the kind their saved states; windows
    /// without one are hidden, states without a window are opened through the application.
    /// `document` null: the first document met.
    void Apply(int16_t kind, KContentHandler* document);

    const TString31& GetName() const { return fName; }
    void SetName(const TString& name) { fName.Assign(name); }
    int32_t CountWindowStates() const { return fWindowStates.Count(); }
    /// 1-based; null outside.
    KWindowState* GetWindowState(int32_t index) const { return static_cast<KWindowState*>(fWindowStates.At(index)); }
    /// Takes ownership.
    void AddWindowState(KWindowState* state) { fWindowStates.Append(state); }
    const Rect16& GetFrameBounds() const { return fFrameBounds; }
    void SetFrameBounds(const Rect16& bounds) { fFrameBounds = bounds; }
    int16_t GetFrameState() const { return fFrameState; }
    void SetFrameState(int16_t state) { fFrameState = state; }
    /// The smallest screen {width, height} the workspace fits.
    Point16 GetMinimumScreen() const { return fMinimumScreen; }
    void SetMinimumScreen(Point16 size) { fMinimumScreen = size; }
    int16_t GetVersion() const { return fVersion; }
    bool ArePalettesShown() const { return fPalettesShown; }
    const std::vector<uint8_t>& GetDockState() const { return fDockState; }
    void SetDockState(std::vector<uint8_t> text) { fDockState = std::move(text); }
    KWorkspaceManager* GetManager() const { return fManager; }
    void SetManager(KWorkspaceManager* manager) { fManager = manager; }

private:
    void ApplyWindowState(KWindow& window, KWindowState& state);
    void PlaceWindow(KWindow& window, int16_t direction, int32_t reference);

    TString31 fName;
    TPointerList fWindowStates; ///< owned `KWindowState`s
    Rect16 fFrameBounds;
    int16_t fFrameState = 2;
    Point16 fMinimumScreen{32000, 32000};
    int16_t fVersion = 350;
    int16_t fToolbarState = 0;
    bool fPalettesShown = false;
    std::vector<uint8_t> fDockState;
    KWorkspaceManager* fManager;
    TPointerList fWindowsToPlace; ///< while applying; not owned
};

/// The program's workspaces.
class KWorkspaceManager : public TTokenObject {
public:
    /// Empty lists, the saved list current, the recapture flag set. `menuId` -1: no menu.
    explicit KWorkspaceManager(int16_t menuId = kWorkspaceMenuId);
    ~KWorkspaceManager() override;
    KWorkspaceManager(const KWorkspaceManager&) = delete;
    KWorkspaceManager& operator=(const KWorkspaceManager&) = delete;

    /// 'wlst': every 'work' block is appended to the current list.
    bool ReadToken(OSType key, TStream& stream) override;
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// 'wlst' with the current list.
    void WriteTokens(TStream& stream) override;
    void WriteListItem(OSType key, TStream& stream, TPointerList* list, int32_t index) override;
    OSType GetTokenKey() override { return kWorkspaceManagerKey; }

    /// Reads every 'prwk' of each file of the current chain (first file first) into the saved
    /// list, resolves the at-sign names ("@W" and a name keeps the name, "@" and anything else
    /// drops the preset), stores copies of the fitting workspace as "System Palettes" and
    /// "Default Document" and clears the recapture flag. A damaged preset raises its failure.
    void LoadPresetWorkspaces();
    /// Empties both lists and loads the presets of the current chain again
    /// (`LoadPresetWorkspaces`): the workspaces of a program without preferences.
    void ResetWorkspaces();
    /// The first workspace of the current list that fits the main screen; the count when none
    /// does.
    int32_t FindFittingWorkspace();
    /// The same for a screen of {width, height}.
    int32_t FindFittingWorkspace(Point16 screen);
    /// Applies workspace `index` of the current list (nothing outside it); kind 2 then also makes
    /// it the "Default Document". The Window menu is rebuilt at the next setup in any case.
    void ApplyWorkspace(int32_t index, int16_t kind, KContentHandler* document);
    /// "System Palettes" with kind 0; false when there is none.
    bool ApplySystemPalettes();
    /// The given workspace with kind 1, or without one "Default Document".
    void ApplyDocumentWorkspace(KContentHandler* document, KWorkspace* workspace);
    /// Captures a new workspace of the kind under the name into the current list, rebuilds the
    /// menu, and for the saved list replaces "Default Document" with a copy. Answers it.
    KWorkspace* CaptureWorkspace(const TString& name, int16_t kind);
    /// Deletes workspace `index` of the current list (nothing for 0 or outside) and rebuilds the
    /// menu.
    void DeleteWorkspace(int32_t index);
    /// The last workspace of the current list with exactly this name; 0 when none.
    int32_t FindWorkspace(const TString& name);
    /// While the name is taken: ":1" appended, then the number replaced by the next one.
    void MakeNameUnique(TString& name);
    /// 'ApWS' into the application list, 'wkmg' into the saved list (appended; the menu is
    /// rebuilt): true. Other keys: false, nothing read.
    bool ReadPrefsToken(OSType key, TStream& stream);
    /// 'wkmg' with the saved list; then "System Palettes" captured anew when the recapture flag
    /// is set (else the flag is set); then 'ApWS' with the application list.
    void WritePrefs(TStream& stream);
    /// Captures the front document's windows as "Document Windows" into a manager without menu
    /// and writes it as 'wkmg'; answers that workspace (the caller owns it; this manager its
    /// owner).
    KWorkspace* WriteDocumentWorkspace(TStream& stream);
    /// Reads the value of a 'wkmg' key into a manager without menu; answers its first workspace
    /// (the caller owns it; this manager its owner), or null.
    KWorkspace* ReadDocumentWorkspace(TStream& stream);
    /// Menu items after the fixed ones: one per saved workspace. Nothing without a menu.
    void BuildWorkspaceMenu();
    /// When the front window is a listed document window: 407 enabled, 402 with saved
    /// workspaces, every saved workspace's item.
    void SetupWorkspaceMenu();
    /// A workspace item, 401 (save dialog) or 402 (manage dialog): handled, true. Else false.
    bool DoWorkspaceCommand(int32_t command);
    /// The name the save dialog proposes: the base name and one more than the largest number
    /// following it in a saved workspace's name.
    void GetNextWorkspaceName(TString& name);
    /// Runs the save dialog; a confirmed name is made unique and captured with kind 2.
    void RunSaveDialog();
    /// Runs the manage dialog; confirmed, the first selected workspace is deleted.
    void RunManageDialog();

    /// The command of a saved workspace's menu item (1-based).
    int32_t GetWorkspaceCommand(int32_t index) const;
    int32_t CountWorkspaces() const { return fCurrent->Count(); }
    /// Of the current list; null outside.
    KWorkspace* GetWorkspace(int32_t index) const { return static_cast<KWorkspace*>(fCurrent->At(index)); }
    /// The two lists (owned `KWorkspace`s).
    TPointerList& GetSavedWorkspaces() { return fSaved; }
    TPointerList& GetApplicationWorkspaces() { return fApplication; }
    /// Which list the token reading and look-ups work on.
    void SetCurrentList(TPointerList& list) { fCurrent = &list; }
    TPointerList& GetCurrentList() const { return *fCurrent; }
    int16_t GetMenuID() const { return fMenuId; }
    bool GetRecaptureFlag() const { return fRecapture; }

    /// Makes a list current while it lives and puts the previous one back on every way out.
    class TCurrentListScope {
    public:
        TCurrentListScope(KWorkspaceManager& manager, TPointerList& list) : fManager(manager), fSaved(manager.fCurrent) {
            manager.fCurrent = &list;
        }
        ~TCurrentListScope() { fManager.fCurrent = fSaved; }
        TCurrentListScope(const TCurrentListScope&) = delete;
        TCurrentListScope& operator=(const TCurrentListScope&) = delete;

    private:
        KWorkspaceManager& fManager;
        TPointerList* fSaved;
    };

private:
    /// Replaces the application list's workspace of that name with a copy of `workspace`.
    void StoreApplicationCopy(const KWorkspace& workspace, const char* name);

    TPointerList fSaved;
    TPointerList fApplication;
    TPointerList* fCurrent;
    int16_t fMenuId;
    bool fRecapture = true;
};

/// Makes the program's manager (once) and frees it; null before and after.
void InitWorkspaceManager();
void FreeWorkspaceManager();
KWorkspaceManager* GetWorkspaceManager();
