// organizer/hierarchy/HierModule.h - the window module of the hierarchy window (family and id
// 'hier'): it shows the scene tree of the node it is attached to, keeps a display record
// (`HierNodeData`) on every node it shows, shares the document's selection with the editing
// view (its partner module) and lays out, draws and hit-tests the tree in its tree pane.
//
// Display modes: 0 a tree growing downwards, 1 a tree growing to the right, 2 an outline list,
// 3 an outline list with time rows (the time line, which derives from this module). Points are
// {v, h} in the tree view's coordinates. A run of tree changes is bracketed by the messages
// 'BAcc'/'EAcc' (a refresh hold), so that the tree is laid out once at the end. Main thread only.
#pragma once

#include "components/ModuleBase.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "organizer/hierarchy/HierOpenCommands.h"

#include <cstdint>

class HierNodeData;
class KCommand;
class KPort;
class KTabsView;
class TAnimatableComponent;
class TMaster;
class TRenderingEffects;
class TScene;
class TViewPane;

/// Messages the module answers beyond the base's (see `HandleMessage`).
namespace HierMessage {
constexpr OSType kBeginChanges = 'BAcc';
constexpr OSType kEndChanges = 'EAcc';
constexpr OSType kAdjustSelection = 'AdjS';
constexpr OSType kInsertCamera = 'CaIn';
constexpr OSType kCreateCamera = 'CaCr';
constexpr OSType kCellSize = 'CstS';
constexpr OSType kInstanceOfMaster = 'CanE';
constexpr OSType kFindShown = 'FndS';
constexpr OSType kGetRoot = 'GetR';
constexpr OSType kGetTreeView = 'getT';
constexpr OSType kTreeContextMenu = 'GtMC';
constexpr OSType kMasterContextMenu = 'GtMc';
constexpr OSType kJumpTo = 'JmpT';
constexpr OSType kShownPane = 'Mode';
constexpr OSType kPointAt = 'PtAt';
constexpr OSType kTakeTo = 'TkTo';
constexpr OSType kReveal = 'RevT';
constexpr OSType kBusy = 'busy';
constexpr OSType kOpenHere = 'enew', kOpenHereCommand = 'eneC';
constexpr OSType kOpenNew = 'onew', kOpenNewCommand = 'oneC';
constexpr OSType kWorkingBox = 'GtWB';
} // namespace HierMessage

/// The panes' ids (the tree pane's is the family key 'hier') and the tab view's (the time line
/// window's is 'VBAT').
constexpr OSType kMasterPaneId = 'Objs', kEffectsPaneId = 'efct', kHierTabViewId = 'TABV',
                 kTimeLineTabsId = 'VBAT';

/// The tree's context menus: empty selection, one node, several nodes, a selected master.
constexpr int16_t kHierEmptyMenu = 13000, kHierNodeMenu = 13010, kHierNodesMenu = 13018,
                  kHierMasterMenu = 13022;
/// The rubber-band tracking command a click on empty space starts.
constexpr int32_t kHierMarqueeCommand = 9302;
/// The document change a rename reports.
constexpr int32_t kHierRenameChange = 9447;
/// The menu command a Ctrl-click on a counted single selection sends to the application's target.
constexpr int32_t kHierCtrlClickCommand = 4006;
/// The cursor over the tree while an object-creation tool (15000 to 16000) is chosen.
constexpr int16_t kHierCreationCursor = 9405;

/// Virtual operations in slot order: the `ModuleBase` operations it overrides (in the base's
/// order; `RedrawRect` is the module's DrawTree, `SetClientStateBelow` its SetStateBelow), then
/// `Refresh` ... `GetFamilyKey` as declared below.
class HierModule : public ModuleBase {
public:
    /// A new numbered module (the document manager's `NewModuleNumber`), display mode 1.
    HierModule();
    /// Removes the display records of the shown tree, lets go of every served selection that
    /// still names this module, and deletes the window's view tree.
    ~HierModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    void DeleteClientData(void* record) override;
    void* NewClientData(TSceneNode* node) override;
    /// Takes centreParents and the display mode from `HierPrefs` (unless in mode 3); a new node
    /// becomes the attached node, its shown root (a scene instance shows its scene's root), and
    /// the records already on the new tree go; then Refresh of the shown root.
    void AttachObject(TSceneNode* object) override;
    /// Builds the window from template 9301 (compact look) or 9300 inside the client view.
    void InstallViews(KView* clientView) override;
    /// `SaveViewState`.
    void RemoveViews(KView* clientView) override;
    /// Deletes the window's view tree and forgets the panes; nothing is saved.
    void SaveViewState() override;
    /// Enables, checks and names the hierarchy's commands for the shown pane, the selection and
    /// the working-box state (the partner's 'GtWB' answer is the first selected node: nothing
    /// that changes the selected nodes is enabled then).
    void SetupMenus() override;
    /// The part of the menu setup that a 3D window sharing the selection runs too, for the
    /// commands it passes on here: the Insert menu's objects, the creation tools and the new
    /// group, light and camera commands, enabled while the tree pane shows beside a 3D view.
    void SetupCreationCommands();
    /// Backspace and Delete clear, Return renames the single selected node; the arrow keys
    /// (0x1c-0x1f) move, extend or open the selection (Ctrl: show the parent or open the node;
    /// Shift: open or close a group, toggle the neighbour). Other keys go to the base.
    bool DoKeyEvent(KEvent* event) override;
    /// The hierarchy's menu commands (HierMenuCommands.h names them): a pending menu setup runs
    /// first; Insert-menu items make catalogue objects; scene operations run; then the command's
    /// own action. Answers false for commands it does not take (the base's answer).
    bool DoCommand(int32_t command) override;
    /// The pane's cursor: 9405 while an object-creation tool is chosen, else the default.
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    /// The base's; on activation the hierarchy becomes the active side of the selection, which
    /// becomes the current one.
    bool Activate(bool active) override;
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// True.
    bool IsOnlyWindow() override;
    /// Stores `selection`, registers with it, drops and refreshes the shown tree's records, and
    /// moves it to the end of the served selections.
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    /// The master pane redraws the masters whose selected byte changed.
    void SelectionChanged() override;
    /// None while the document renders. 'scn ', 'scnd', 'shad' and 'shdb': the pane under the
    /// mouse (the global mouse position; `point` only as the far point {0x8000, 0x8000}, which
    /// the drag sends when it leaves the window) answers through `FindDropTargetInMasters` or
    /// `FindDropTargetInTree`; a pane left is asked with the far point so that its feedback goes.
    /// Answers the pane (with `accepted` = `kind`) when it has a target, else null. Other kinds:
    /// the base's.
    KView* FindDropTarget(OSType kind, Point32 point, OSType& accepted) override;
    /// The drop at the place `FindDropTarget` answered last (see the .cpp): 'scn ' and 'scnd'
    /// (`items`: a `TPointerList*` of nodes not in a tree, handed over; null only takes the
    /// feedback away) onto the master list or into the tree; 'shad' and 'shdb' (`items`: the
    /// shader) handed to the partner's window module for the target node. Other kinds: the base's.
    void DropItems(OSType kind, Point32 point, void* items) override;
    /// DrawTree: `value` is the port to draw into (null: the tree view's), `rect` the update area.
    void RedrawRect(intptr_t value, const Rect32& rect) override;
    /// SetStateBelow: `SetClientStateBelow` over the shown root.
    void SetClientStateBelow(intptr_t value, intptr_t token) override;
    /// `IsHierNodeDropAllowed`(`target`, `node`).
    bool CheckNodeDrop(TSceneNode* target, TSceneNode* node, bool& allowed) override;
    bool DoMouseDown(Point32 point, KEvent& event) override;
    /// The partner module; null without a selection.
    void* GetSelectionData() override;

    // New operations, in slot order --------------------------------------------------------------

    /// Lays out and redraws the shown pane; during a refresh hold only remembers `node`.
    virtual void Refresh(TSceneNode* node);
    /// The master list view takes the scene and the module, lays its masters out and is
    /// invalidated with its frames recomputed.
    virtual void RefreshMasterPane();
    virtual void RefreshEffectsPane();
    /// The rows (`rows`) and the track width (`size.h` on return) of `owner`'s row, whose track
    /// area starts at `size`: one row and no width here.
    virtual void GetNodeRowExtent(TSceneNode* owner, Point32& size, int32_t& rows);
    virtual void DrawNodeTracks(KPort* port, const Rect32& area, TSceneNode* owner, bool highlighted);
    virtual bool AreNodeTracksOpen(TSceneNode* owner);
    virtual void SetNodeTracksOpen(TSceneNode* owner, bool open);
    virtual void ClickNodeTracks(TSceneNode* owner, Point32 point, KEvent& event, bool flag);
    /// With `doIt`, `TSelection::DeselectAll`(`a`, `b`).
    virtual void DeselectAll(bool a, bool b, bool doIt);
    virtual void SelectNodeParameter(TSceneNode* node, int32_t parameter);
    virtual void SelectMasterParameter(TMaster* master, int32_t parameter);
    /// The first node in display order (entering open nodes only) whose record is hit; the
    /// shown root only with `rootToo`.
    virtual TSceneNode* FindNodeAt(Point32 point, bool rootToo);
    virtual int16_t GetWindowTemplateID();
    virtual int16_t GetTitleStringID();
    virtual OSType GetFamilyKey();

    // Functions used by other parts --------------------------------------------------------------

    TSceneNode* GetRootNode() const { return fShownRoot; }
    TSceneNode* GetAttachedNode() const { return fAttachedNode; }
    /// The scene of the shown root; null without a root.
    TScene* GetScene() const;
    /// The scene's rendering effects; null without a root or when the root has a parent.
    TRenderingEffects* GetSceneEffects() const;
    /// The animatable component of what the shown pane edits (see the .cpp); null for none.
    TAnimatableComponent* GetEditedObject() const;
    /// Unless `node` is the only selected node: DeselectAll(notify, notify, false), then
    /// `TSelection::SelectOnly`.
    void SelectOnly(TSceneNode* node, bool notify);
    /// Reveals the node's icon box in the tree view, at least 48 x 48.
    void RevealNode(TSceneNode* node, bool flag);
    /// Deselects, selects every child of the shown root but the default camera, reveals the root.
    void SelectAllShown();
    bool IsTreePaneShown() const { return fTreeView != nullptr; }
    bool IsMasterPaneShown() const { return fMasterView != nullptr; }
    bool IsEffectsPaneShown() const { return fEffectsView != nullptr; }

    /// The shown tree: cell sizes of the display mode, the layout, drawing and hit tests.
    int32_t GetCellWidth() const;
    int32_t GetCellHeight() const;
    /// Lays the shown tree out from `origin` (Refresh's {10, 25} or {8, 18}).
    void LayoutTree(Point32 origin);
    /// Draws the shown tree into `port` (port coordinates of the tree view) for `area` (view
    /// coordinates) grown by 50 on every side.
    void DrawSubtree(KPort& port, const Rect32& area, TSceneNode* node);
    /// Draws the tree view's `area` through an offscreen buffer into `port`.
    void DrawTree(KPort& port, const Rect32& area);
    /// The shown node before or after `node` in display order (entering open nodes only);
    /// null at either end.
    TSceneNode* PreviousShownNode(TSceneNode* node) const;
    TSceneNode* NextShownNode(TSceneNode* node) const;
    /// The module's record on `node` (made when it has none); null without node.
    HierNodeData* GetNodeData(TSceneNode* node);

    // Refresh hold -------------------------------------------------------------------------------
    void BeginRefreshHold();
    void EndRefreshHold();
    int32_t GetRefreshHold() const { return fRefreshHold; }

    // Fields --------------------------------------------------------------------------------------
    int32_t GetDisplayMode() const { return fDisplayMode; }
    void SetDisplayMode(int32_t mode) { fDisplayMode = mode; }
    bool GetCentreParents() const { return fCentreParents != 0; }
    void SetCentreParents(bool centre) { fCentreParents = centre ? 1 : 0; }
    int32_t GetContentWidth() const { return fContentWidth; }
    /// The content extent a pane's layout gives (the master pane's).
    void SetContentExtent(int32_t width, int32_t height) {
        fContentWidth = width;
        fContentHeight = height;
    }
    /// While masters are dragged from the master pane (`mode` -1 for `kind` 'scn '; 0 ends it):
    /// selected nodes are then neither targets nor insertion points and the master pane takes
    /// nothing. Clears the insertion mark.
    void SetDropBetweenMode(OSType kind, int32_t mode);
    int32_t GetDropBetweenMode() const { return fDropMode; }

    // Module-level drops (HierDrops.cpp) ---------------------------------------------------------

    /// The master pane's answer for `kind` ('scn ' and 'scnd' only): -1 (onto the master list)
    /// unless a drag of the pane's own masters runs; its frame is drawn when it turns on and again
    /// (removed) at the far point. 0 otherwise.
    intptr_t FindDropTargetInMasters(OSType kind, Point32 point, intptr_t previous);
    /// The tree pane's answer for `kind` at `point` (the tree view's coordinates, or the far
    /// point): a node, or for 'shad' and 'shdb' the shared `HierShaderDropRecord`; 0 for none.
    /// A scene dragged over no node looks for the insertion point before or after a node (the
    /// mark drawn once when it changes); the target's highlight follows.
    intptr_t FindDropTargetInTree(OSType kind, Point32 point, intptr_t previous);
    /// The place the last answer named (tree view coordinates) and the node a drop goes before.
    const Rect32& GetInsertionMark() const { return fInsertionMark; }
    TSceneNode* GetDropTarget() const { return fDropTarget; }
    TSceneNode* GetDropBefore() const { return fDropBefore; }
    KView* GetDropPane() const { return fDropPane; }
    /// What `FindDropTarget` answered last (0 none, -1 the master list, else the pane's answer).
    intptr_t GetLastDropAnswer() const { return fLastDropAnswer; }
    /// When the scene's render session is free, opens and selects the document's scene settings
    /// window.
    void OpenSceneSettings();
    int32_t GetContentHeight() const { return fContentHeight; }
    KView* GetTreeView() const { return fTreeView; }
    KView* GetMasterView() const { return fMasterView; }
    KView* GetEffectsView() const { return fEffectsView; }
    KView* GetWindowView() const { return fWindowView; }
    /// Takes `tree` as the window's view tree (owned) and finds its panes 'hier', 'Objs' and
    /// 'efct'; the old tree is deleted first. Its tab view 'TABV' hands its pages to this module.
    void AdoptViewTree(KView* tree);
    /// The pane the tab view shows now (found by its id; null: none): the others are forgotten,
    /// then the pane is refreshed (the tree on the shown root).
    void ShowPane(KView* pane);
    /// Forgets the panes that lie in `page` (its tab is left).
    void ForgetPanesIn(KView* page);
    /// The tab view 'TABV' (or the time line's 'VBAT') of the window's view tree; null without one.
    KTabsView* GetTabView() const;
    /// The partner's view pane (a 3D view's or a modeler's); null without one.
    TViewPane* GetPartnerViewPane();
    const TPointerList& GetServedSelections() const { return fServedSelections; }

    /// The partner module (the other side of the shared selection); null without one.
    ModuleBase* GetPartnerModule();
    /// The names of the partner's chain of shown nodes (its view pane's history, first to last)
    /// as a popup at `point` (tree view coordinates); the chosen node opens in the same window,
    /// kept for undo. Nothing without a chain or a choice.
    void ShowTreeMenu(Point32 point);
    /// The partner's answer to 'GtWB' (its working box); null without partner.
    TSceneNode* GetWorkingBoxNode();
    /// Whether the first selected node is the partner's working box.
    bool IsInWorkingBoxState();

private:
    void OpenSelectedMaster(int32_t command);
    // The menu commands (HierCommands.cpp).
    void PostToHandler(KCommand* command);
    void ReportChange(int32_t change);
    void InsertNewNode(TSceneNode* node);
    void MakeCatalogueObject(int32_t entry);
    void NewCameraCommand();
    void NewLight();
    void NewGroup();
    void SetGroupsOpen(bool open, bool wholeSubtrees, int32_t change);
    void ExplodeSelected();
    void SelectAllObjects();
    void ToggleMotionPaths();
    void SetTreeMode(int32_t mode);
    void OpenTimeLine();
    void OpenSelectedNode(int32_t command);
    bool DoEditCommand(int32_t command);
    bool DoPaste();
    /// Deletes the window's view tree (when it still exists) and forgets the panes.
    void DeleteViewTree();
    void RemoveShownRecords();
    int32_t LayoutSubtree(TSceneNode* node, int32_t first, int32_t second, int8_t stagger);
    void DrawSiblings(KPort& port, const Rect32& area, TSceneNode* node, int8_t stagger);
    void DrawConnectorToChild(KPort& port, HierNodeData& parent, HierNodeData& child);
    void DrawConnectorToSibling(KPort& port, HierNodeData& node, HierNodeData& next, int8_t stagger);
    void DrawRecord(KPort& port, const Rect32& area, TSceneNode* node);
    void ToggleGroup(TSceneNode* group);
    TSceneNode* FindShownFor(TSceneNode* picked);
    // Module-level drops (HierDrops.cpp).
    void InvertInsertionMark(const Rect32& mark);
    void ToggleDropHighlight(TSceneNode* node);
    void FrameMasterPane();
    void DropOnMasterList(TPointerList& items);
    void DropIntoTree(TPointerList& items);

    KView* fWindowView = nullptr; ///< owned; weak while the window holds it too
    KView* fTreeView = nullptr;
    KView* fMasterView = nullptr;
    KView* fEffectsView = nullptr;
    int32_t fDisplayMode = 1;
    uint8_t fCentreParents = 0;
    int32_t fContentHeight = 0;
    int32_t fContentWidth = 0;
    TSceneNode* fDropTarget = nullptr;
    TSceneNode* fDropBefore = nullptr;
    KView* fDropPane = nullptr;
    TSelection* fSelection = nullptr;
    TPointerList fServedSelections;
    TSceneNode* fAttachedNode = nullptr;
    TSceneNode* fShownRoot = nullptr;
    TSceneNode* fDeferredNode = nullptr;
    uint8_t fRefreshHold = 0;
    int32_t fDropMode = 0;
    Rect32 fInsertionMark;
    intptr_t fLastDropAnswer = 0;
    // Layout state of one LayoutTree run.
    Point32 fOrigin;
    int32_t fMaxLevel = 0;
    int32_t fMaxWidth = 0;
};

/// Makes a `HierModule` for the registry.
TExternalComponent* NewHierModule(TComponentInfo* info);
/// Registers the hierarchy (once; see `RegisterHierarchyModule`): family 'hier' named by item 1
/// of 'STR#' 9350, the module of 'Modu' 9300, the document manager's family, the popup menu
/// 'CMNU' 9350. Answers the module's descriptor (null when the registry is missing).
TModuleInfo* RegisterHierComponent();

/// The hierarchy's resources.
constexpr int16_t kHierModuleRecord = 9300;
constexpr int16_t kHierStrings = 9350;
constexpr int16_t kHierPopupMenu = 9350;
constexpr int16_t kHierWindowTemplate = 9300, kHierCompactWindowTemplate = 9301;
constexpr int16_t kHierTitleString = 9330;
constexpr int16_t kHierTextStyle = 3800;

/// Whether the hierarchy answers a drop of `node` onto `target`: not for a node onto itself;
/// else answered, with `allowed` false when `node` is one of `target`'s ancestors.
bool IsHierNodeDropAllowed(TSceneNode* target, TSceneNode* node, bool& allowed);

/// The record the tree answers for the shader drags 'shad' and 'shdb': the target node and a
/// zero word. One for the program, as only one drag runs at a time.
struct HierShaderDropRecord {
    TSceneNode* target = nullptr;
    intptr_t reserved = 0;
};
HierShaderDropRecord& GetHierShaderDropRecord();

/// A refresh hold of `module` for the scope's lifetime (`BeginRefreshHold`, then
/// `EndRefreshHold` on every exit path, failures included).
class THierRefreshHold {
public:
    explicit THierRefreshHold(HierModule& module) : fModule(module) { module.BeginRefreshHold(); }
    ~THierRefreshHold() { fModule.EndRefreshHold(); }
    THierRefreshHold(const THierRefreshHold&) = delete;
    THierRefreshHold& operator=(const THierRefreshHold&) = delete;

private:
    HierModule& fModule;
};
