// scene_window/PersModule.h - the perspective module 'pers' (family 'modu'): the window module of
// the 3D scene window. It is attached to one scene object (the scene's root, or a scene instance
// opened for editing), shows that object's tree in its 3D view, lays a working box of three
// planes around it, keeps a record (`TPersNodeData`) on every node it shows, shares the
// document's selection, keeps the current camera and the cameras bound to its standard views,
// and turns scene notices into redraws. Main thread only.
//
// The working box is a box node (the reference node) outside the scene tree that belongs to the
// scene: its placement and box are the box's; its record lays out the three planes
// (`LayOutWorkingBox`).
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "interfaces/BBox.h"
#include "paint_view/PaintViewModule.h"
#include "scene/TTransform.h"
#include "scene_view/WorkingBoxPlane.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KCommand;
class KMenu;
class KToolbarListView;
class PickContext;
class TPlanesView;
struct TPlaneState;
class TComponentInfo;
class TBoxNode;
class TCameraNode;
class TCameraPosition;
class TModuleInfo;
class TPersNodeData;
class TScene;
class TSceneNode;
class TSelection;
class TShaderNode;
class TStream;
class TToolbarView;
struct TViewColorPrefs;
struct TPersPrefs;

/// The module's descriptor, strings, windows and menus.
constexpr int16_t kPersModuleRecord = 9400;
constexpr int16_t kPersStrings = 9450;
constexpr int16_t kObjectPaletteWindow = 9412;
constexpr OSType kObjectPaletteToolbar = 'objs';
constexpr int16_t kPersPopupMenu = 9360;
/// The context menus 'GtMC' answers: nothing selected, the working box alone, objects with the
/// animation component, objects without it.
constexpr int16_t kNothingSelectedMenu = 13001;
constexpr int16_t kAnimatedObjectMenu = 13008;
constexpr int16_t kWorkingBoxMenu = 13009;
constexpr int16_t kObjectMenu = 13010;
/// Tools of the 3D window: the rotate tool, the two tools of the window's own bar it handles,
/// and the standard tool bar with its hand, before which the creation tools go when there is no
/// object palette (in the standard tool bar `kStandardToolbar`).
constexpr int16_t kRotateTool = 9403;
constexpr int16_t kPersTool9432 = 9432;
constexpr int16_t kPersTool9433 = 9433;
constexpr int16_t kCreationToolsBefore = 9402;
/// The creation tools' icons are 50 + the catalogue item's icon id.
constexpr int16_t kCreationIconBase = 50;
/// The edge of the default working box without a preference record.
constexpr float kDefaultWorkingBoxSize = 30;
/// The planes flags word without a preference record.
constexpr int32_t kDefaultPlanesFlags = 16;

/// The camera menu of the 3D window's menu bar, and its items before the first camera.
constexpr int16_t kCameraMenu = 94;
constexpr int16_t kCameraMenuFixedItems = 2;
/// In the looks where the module's menus join the application's bar ('MBAR' 14010), the
/// cameras have a menu of their own, from item 1.
constexpr int16_t kSharedLookCameraMenu = 95;
constexpr int16_t kSharedLookMenuBar = 14010;
/// The camera positions menu and its fixed items before the saved positions.
constexpr int16_t kCameraPositionsMenu = 42;
constexpr int16_t kCameraPositionsFixedItems = 12;

/// Whether a standard view is chosen by the user (projection and planes follow) or applied again.
enum class EViewSwitch { kInteractive, kNotInteractive };
/// Whether a camera position's planes state is to be applied.
enum class EPlanesSaved { kNo, kYes };

/// Virtual operations in slot order: those of `PaintViewModule`; `PersModule` overrides those
/// declared below and keeps `InstallViews`, `ShowToolbar`, the cursor hooks and `IsModelerView`.
class PersModule : public PaintViewModule {
public:
    /// The next free numbered module number; display flag 1; planes shown 1, 0, 0, 1; trackball
    /// radius 0.0625; saved render mode 3; the bound-camera list and the saved camera position
    /// made empty.
    PersModule();
    /// Unbinds every bound camera (standard view 7, no module), releases the reference node,
    /// drops the records of the shown tree, releases the selection when this module edits it,
    /// then the paint module's destruction.
    ~PersModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    /// Deletes a record this module made.
    void DeleteClientData(void* record) override;
    /// A `TPersNodeData` for `node`; the working-box variant for the reference node.
    void* NewClientData(TSceneNode* node) override;
    /// The fifteen steps of an attach: shown root (an instanced scene's tree root for a scene
    /// instance), 3D view, history, camera, reference node, working box, zoom and scroll. A
    /// fresh view without a preference record raises -5.
    void AttachObject(TSceneNode* object) override;
    /// Withdraws the working-box planes from the view's overlay clients, then the base's.
    void DetachFromWindow() override;
    /// With a pane, a reference node and a view: the working box, zoom, snap, grid, production
    /// frame, standard view (7 when the camera is not bound here) and visible rectangle go into
    /// the pane's saved view.
    void SaveViewState() override;
    /// True for 9432, 9433 and the creation tools 15000..16000; else the descriptor's answer.
    bool HandlesTool(int16_t tool) override;
    /// The base's; on activation the selection's view flag becomes 1 and it becomes the current
    /// selection.
    bool Activate(bool active) override;
    /// The notice table (records dropped, working box re-laid, camera menu, trackball), then the
    /// base's. `data` is the node concerned (may be 0).
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'ctda' and 'ctmr' (a camera bound to or unbound from one of this module's standard
    /// views: `data`) keep the bound-camera list; 'PrCh' also re-lays the working box and
    /// publishes the 3D window's colours. An update bracket's token is a `BandRegion*`: 'gUpd'
    /// answers a new empty one, the records' state changes unite their areas into it, 'dUpd'
    /// brings its bounds up to date in the view and deletes it. 'SelW' (a node) and 'DesW' (a
    /// token) refresh the record of the node showing the selection's shown item. 'GtPV' renders
    /// the scene's thumbnail into a `TStoredImage` (`RenderSceneThumbnail`). Then the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// After the base's: the 3D window's items and tools by the render mode, the production
    /// frame, the collision option, the cameras, the shown root and the selection.
    void SetupMenus() override;
    /// Delete and backspace (unless the working box alone is selected), return, Ctrl + digits
    /// (bind the current camera to a standard view), the arrows (a nudge of the selection by the
    /// grid spacing, x5 with Shift, z with Alt) and the keypad digits (camera turns); others the
    /// base's.
    bool DoKeyEvent(KEvent* event) override;
    /// The perspective commands: forwarded to the partner module, the camera items, the preview
    /// and render modes, the planes window's change, the frame commands and the production
    /// frame; the base's for the rest.
    bool DoCommand(int32_t command) override;
    /// Cursor and render for the new tool; the trackball cache and the first node's mark for the
    /// rotate tool; then the base's.
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    /// Over the working box's planes with no object under the mouse: menu 13009, its command
    /// handled by the view; true. False otherwise (the window shows the 'GtMC' menu).
    bool DoContextMenu() override;
    /// The click by tool: picking, selecting and the object drags; the camera drags; the
    /// production frame's arming and drag; the navigation and hand tools; others the base's.
    bool DoMouseDown(Point32 point, KEvent& event) override;
    /// Releases another selection held as editing view, keeps `selection` and registers as its
    /// 3D view module; then the base's.
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override { return fSelection; }
    /// The base's; with tool 9403 the trackball cache becomes invalid.
    void SelectionChanged() override;
    /// None while the document renders. 'scn ' and 'scnd' over the focused view's frame (edges
    /// included): the point (port coordinates) is kept for `DropItems`, the answer is the view
    /// (the drop goes to the shown root) and the grey drop frame is shown; elsewhere none and
    /// the frame goes. Other kinds: the base's.
    KView* FindDropTarget(OSType kind, Point32 point, OSType& accepted) override;
    /// 'scn ' and 'scnd': `items` (a `TPointerList*` of nodes, handed over; null only takes the
    /// drop frame away) land at the point kept by `FindDropTarget` and go last under the shown
    /// root, each between 'BAcc' and 'EAcc' to the partner; the handler hears 9498. Other kinds:
    /// the base's.
    void DropItems(OSType kind, Point32 point, void* items) override;
    /// The target at `point` (the view's coordinates) that takes one of `flavors`: the paint
    /// surface's shader target, else the picked object's target, else the shown scene's; the
    /// chosen flavour in `out`. Null when none takes any.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// The module that shares the selection (normally the hierarchy's); null without.
    void* GetSelectionData() override;
    /// Rebuilds the camera menu.
    void UpdateMenuBar() override;
    /// The module's menus in the application's bar: 'MBAR' 14010, whose camera menu lists only
    /// the cameras. Asked only in the looks where the 3D window has no bar of its own.
    bool BuildMenus(KMenu* menuBar) override;
    /// After the base's overlay: the feedback of every node below the shown root (descending
    /// into open groups only), then the working box's; nothing without a view or children.
    void DrawOverlay(const Rect32& area, ILineDrawer* drawer) override;
    /// With a view, while the production frame is shown or a camera tool (9406..9408) is
    /// current: the current camera's production frame drawn on `port` through a port line
    /// drawer placed as the overlay is, its handles while armed, the inner marks and inset of
    /// the preferences (inset 0.1 without them). Then the base's.
    void DrawOnPort(KPort* port, const Rect32& area) override;
    /// The bounds of the selected nodes' (and the drawn nodes' below them) feedback areas: the
    /// 3D view's into `first`, the planes' into `second`.
    void GetSelectionRegions(Rect16& first, Rect16& second) override;

    // Non-virtual ---------------------------------------------------------------------------------

    TSceneNode* GetShownRoot() const { return fShownRoot; }
    /// The object given to `AttachObject` (the scene instance when one was attached).
    TSceneNode* GetPersObject() const { return fAttachedObject; }
    /// The shown root's scene; null without one.
    TScene* GetScene() const;
    /// Null without a view; the view's camera; else, with an attached object, the scene's
    /// default camera, made ('coni') when there is none.
    TCameraNode* GetCurrentCamera();
    /// The current camera's global transform with uniform scale 1 (identity without a camera),
    /// kept in the module's cache.
    TTransform& GetCameraTransform();
    /// Gives `camera` to the view, tells the windows the selection changed (forced) and drops
    /// every record of the shown tree.
    void SetCurrentCamera(TCameraNode* camera);
    /// `TSelection::DeselectAll` with a selection.
    void DeselectAll(bool highlightView, bool highlightHierarchy);
    /// `TSelection::SelectOnly` unless `node` is already the only selected node.
    void SelectOnly(TSceneNode* node, bool highlight);
    /// The view's background redraw when needed, and its cached focus invalidated.
    void RefreshView();
    /// Opens `node` in a module window through the partner module (same window).
    void OpenNode(TSceneNode* node, bool newWindow);
    bool GetProductionFrameShown() const { return fProductionFrame != 0; }
    /// Stores the flag; a change invalidates the whole view.
    void SetProductionFrameShown(bool shown);
    /// The working box around the shown root (see the .cpp); false without a shown root.
    bool GetSceneBox(BBox3& box);
    /// The same around the topmost ancestor of the shown root.
    bool GetWorldBox(BBox3& box);

    /// The working box's node (null before the first attach).
    TBoxNode* GetReferenceNode() const { return fReferenceNode; }
    /// Working-box plane 0..2.
    WorkingBoxPlane& GetPlane(int32_t i) { return fPlanes[size_t(i)]; }
    int32_t GetCurrentPlane() const { return fCurrentPlane; }
    /// Planes 0..2 of the working box shown; 3 the rendered preview.
    bool IsPlaneShown(int32_t i) const { return fPlaneShown[size_t(i)] != 0; }
    bool GetSnap() const { return fSnap != 0; }
    void SetSnap(bool snap) { fSnap = snap ? 1 : 0; }
    bool GetShowGrid() const { return fShowGrid != 0; }
    void SetShowGrid(bool show) { fShowGrid = show ? 1 : 0; }
    bool IsProductionFrameArmed() const { return fProductionFrameArmed != 0; }
    int32_t GetSavedRenderMode() const { return fSavedRenderMode; }
    /// The cameras bound to one of this module's standard views (`TCameraNode*`).
    const TPointerList& GetBoundCameras() const { return *fBoundCameras; }
    TCameraPosition* GetSavedCameraPosition() const { return fSavedPosition.get(); }
    bool IsSavedPositionValid() const { return fSavedPositionValid != 0; }

    // Records -------------------------------------------------------------------------------------

    /// This module's record of `node`, made on first request; null for null.
    TPersNodeData* GetNodeData(TSceneNode* node);
    /// Drops the records of `node` and its subtree (nothing for null).
    void DropRecords(TSceneNode* node);
    /// Drops the shown root's and the reference node's records, then lays the working box out
    /// again.
    void RelayWorkingBox();
    /// The working box's layout from its node's box and placement: planes at the box's minimum,
    /// their extents, grid spacing (preference spacing over the node's uniform scale), colours
    /// of 'CPPn'. -5 without a preference record. Nothing before the reference node exists.
    void LayOutWorkingBox();

    /// 9460: the planes window's shown flags taken over; the working-box planes follow; hiding the
    /// preview (plane 3) saves the render mode and sets mode 0, showing it again restores it.
    void PlanesShownChanged();
    /// A hidden preview renders the background alone (the render mode kept for when it shows
    /// again), so that the view draws no object that it does not box and pick; a shown one takes
    /// the kept mode back from mode 0.
    void FollowPreviewWithRenderMode();
    /// Plane 3 (the preview) shown in the module and in the planes window.
    void ShowPreview(bool shown);
    /// 9461: the planes window's current plane becomes current, with the current-plane grid
    /// colour. -5 without a preference record.
    void CurrentPlaneChanged();
    /// Whether item `item` of the Insert menu is one of its last items, the object catalogue's.
    bool IsInsertObjectItem(int16_t item) const;
    /// 9440: the working box takes the first selected node's global orientation, keeping its own
    /// box and position; 9457: it becomes the node's own box at the node's scale, made a cube
    /// and doubled, placed as the node at scale 1. Posted as one `TSetWorkingBoxCommand`;
    /// nothing without a selected node.
    void FitWorkingBoxToSelection(int32_t command);
    /// 9436, 9532: the grid dialog on the preferences' spacing and lines (every perspective
    /// window's) and this window's show grid and snap; confirmed, all four are kept and the
    /// working box is laid out again. -5 without a preference record or window.
    void RunGridDialog();
    /// 9600: everything deselected, alert 5601 (skip flag `GetSceneWizardAlertSkip`), the scene
    /// wizard on the module's scene, between 'BAcc' and 'EAcc' to the selection's hierarchy
    /// module (closed also when it fails), then the document's scene settings window reloaded.
    /// A refused alert raises the silent failure.
    void RunSceneWizardCommand();
    /// `SwitchToStandardView` with the scene's key-frame recording (its time manager's mode) set
    /// to `record`, the previous mode restored afterwards, also when the placement fails.
    void SwitchToStandardViewRecording(TCameraNode* camera, int32_t n, EViewSwitch how, bool record);
    /// 'writ': the view state (camera, render mode, zoom, working box, planes, visible
    /// rectangle) as block 'MInf'.
    void WriteViewState(TStream& stream);
    /// 'read': a view state back; a camera it names that the scene lacks is made through the
    /// partner ('CaCr', 'CaIn') in standard view 0.
    void ReadViewState(TStream& stream);

    /// The perspective preference record of the module's descriptor; false without one.
    bool ReadPrefs(TPersPrefs& prefs) const;

    // Picking (PersPicking.cpp) ---------------------------------------------------------------------

    /// The node under the point of `pick`, or null; a hit fills the pick's hit node and part,
    /// takes the current plane pair and moves both planes through the 3D point hit. `noList`:
    /// never the list pick.
    TSceneNode* PickObject(PickContext& pick, bool noList);
    /// The nodes a click could pick (below the shown root, open groups entered, in tree order)
    /// whose projected box in the 3D view lies wholly inside `rect` (view pixels, edges
    /// included). None while the preview is hidden.
    std::vector<TSceneNode*> NodesInViewRect(const Rect32& rect);
    /// The arrow tool's marquee: the nodes inside `rect` become the selection, or join it with
    /// `add`, highlighted as a click selects them; with none inside and no `add` everything is
    /// deselected.
    void SelectInViewRect(const Rect32& rect, bool add);
    /// The press of a creation tool (9432, 9433, 15000..16000): released in place it does
    /// nothing; otherwise everything is deselected and a `TCreateObjectTracker` for the tool,
    /// picking on the current plane pair with the current plane as its plane, is posted.
    void CreationClick(Point32 point, KEvent& event);
    /// The list pick: every hit in each view the tool allows, named with its part, chosen from a
    /// popup menu; choosing nothing raises the silent failure.
    TSceneNode* PickFromList(PickContext& pick, int16_t tool);

    // Drops (PersDrops.cpp) ----------------------------------------------------------------------------

    /// The scene target's drop of `data` (handed over) in `flavor` at `point` (the view's
    /// coordinates): nodes land on the current plane and are inserted with command 9481 posted
    /// to the application, post filters follow the scene's (-5 without partner or effects).
    void DropOnScene(OSType flavor, void* data, Point32 point);
    /// Where the view ray through `point` (the view's coordinates) meets the current working-box
    /// plane; the origin when the view cannot be focused.
    Vector3 GetLandingPoint(Point32 point);
    /// `node` moved by `offset`, turned by the current plane's orientation and set down on the
    /// plane with the lowest point of its box.
    void PlaceDroppedNode(TSceneNode* node, Vector3 offset);
    /// Draws (`show`) or takes away the grey frame around the view that marks it as the drop
    /// place; nothing when it is so already or the view cannot be focused.
    void ShowDropFrame(bool show);
    bool IsDropFrameShown() const { return fDropFrameShown != 0; }

    // Trackball cache of the rotate tool ------------------------------------------------------------

    /// The trackball of `node` unless the cache holds it: the largest distance, in the view,
    /// from the projected hot point to a projected corner of the node's view box, and the hot
    /// point's projection as centre.
    void UpdateTrackball(TSceneNode* node);
    float GetTrackballRadius() const { return fTrackballRadius; }
    bool IsTrackballValid() const { return fTrackballValid != 0; }
    TSceneNode* GetTrackballNode() const { return fTrackballNode; }
    /// The cache is computed again on next use.
    void InvalidateTrackball();

    // Cameras (PersCameras.cpp) -----------------------------------------------------------------------

    /// 'CaSw': `camera` becomes current in the view, the view history and the scene; its change
    /// notice, the shown root opened and revealed by the partner, the handler's change 9446.
    void SwitchCamera(TCameraNode* camera);
    /// Places `camera` in standard view `n` (0..6; 7 the free placement from before) around the
    /// scene box in the shown root's frame, keeps its former state as the last view and binds it
    /// to view `n` of this module. Interactive: the view's projection, and one working-box plane
    /// shown (1 for views 3 and 4, 2 for 5 and 6, else 0).
    void SwitchToStandardView(TCameraNode* camera, int32_t n, EViewSwitch how);
    /// Applies the parts of `position` it holds (and its planes with `planes`) to the current
    /// camera, keeping what they replace as the last view; the camera is unbound.
    void ApplyCameraPosition(const TCameraPosition& position, EPlanesSaved planes);
    /// Whether the saved camera position holds the planes state.
    bool HasSavedPlanes() const { return fSavedPlanes != 0; }
    /// The planes window of the pane; null without.
    TPlanesView* GetPlanesView() const;
    /// The planes window's three shown flags and current plane; false without a planes window.
    bool GetPlaneState(TPlaneState& state) const;
    /// Shows the planes of `state` and makes its current plane current (each redrawn); the pane's
    /// planes word keeps its value.
    void SetPlaneState(const TPlaneState& state);
    /// Rebuilds the camera menu in `menu`, else the window's menu object, else the application's:
    /// the scene's cameras by name from the first camera item on.
    void RebuildCameraMenu(KMenu* menu = nullptr);
    /// Every camera item enabled, the current camera's ticked (in the menu object that holds the
    /// camera menu: the window's, else the application's).
    void SetupCameraMenu();
    /// Menu 42 keeps its fixed items, then the scene's saved camera positions by name.
    void RebuildCameraPositionsMenu(KMenu* menu = nullptr);
    /// A camera item switches to its camera ('CaSw'); false for any other command.
    bool DoCameraMenuCommand(int32_t command);
    /// An item of menu 42 after the fixed ones applies its saved position; false otherwise.
    bool DoCameraPositionCommand(int32_t command);
    /// The item of the first camera in the camera menu.
    static int16_t GetFirstCameraItem();

private:
    /// The rules of `SetupMenus` that follow the selection.
    void SetupSelectionMenus();
    /// The Insert menu's objects are passed on to the hierarchy (or time line) module sharing the
    /// selection (`DoCommand`): that module sets them up, as it does with its own window in front.
    void SetupPartnerCommands();
    /// Those for exactly one selected node (nothing for another `count`).
    void SetupSingleSelectionMenus(int32_t count, bool boxOnly);
    /// The camera messages; false for any other message.
    bool HandleCameraMessage(OSType message, intptr_t data, intptr_t& answer);
    /// 'ExpS': the first selected node's box, seen through `camera`, to the middle of the view.
    void CenterOnSelection(TCameraNode* camera);
    /// 'P2Tp': the projection of the camera's standard view.
    void ProjectionByStandardView(TCameraNode* camera);
    /// The arrow tool's click on the production frame: arms it from its 2-pixel band, disarms it
    /// from outside, drags it from the band or inside (with Shift only at a corner). Answers
    /// whether the click was taken.
    bool TakeProductionFrameClick(Point32 point);
    /// The select-the-working-box click: the reference node alone selected, then dragged.
    void ClickWorkingBox(Point32 point, KEvent& event, PickContext& pick);
    /// A pick context at `point` of the view, on the current plane pair.
    PickContext NewPick(Point32 point);

public:
    /// Posts `command` to the module's command handler (freed without one).
    void PostToHandler(KCommand* command);
    /// 9473, 9474, 9475: the view frames the union of `boxes` (nothing when it is empty).
    void FrameBoxes(int32_t command);
    /// The menu object holding `menuId`: `given`, else the window's, else the application's.
    KMenu* FindMenuObject(int16_t menuId, KMenu* given) const;

    /// The three planes out of the view's overlay clients.
    void RemovePlanesFromView();
    /// The scene box of `root`: a cube on the box's largest extent, grown for a tree root to
    /// the default cube; an empty box is the point at the node's origin.
    bool GetCubeAround(TSceneNode* root, BBox3& box);

    std::array<WorkingBoxPlane, 3> fPlanes;
    TBoxNode* fReferenceNode = nullptr;
    TSelection* fSelection = nullptr;
    uint8_t fSnap = 0;
    uint8_t fShowGrid = 1;
    TSceneNode* fAttachedObject = nullptr;
    TSceneNode* fShownRoot = nullptr;
    uint8_t fProductionFrame = 0;
    uint8_t fProductionFrameArmed = 0;
    TTransform fCameraTransform;
    std::unique_ptr<TPointerList> fBoundCameras;
    float fTrackballRadius = 0.0625f;
    int32_t fTrackballCentre[2] = {0, 0};
    TSceneNode* fTrackballNode = nullptr;
    uint8_t fTrackballValid = 0;
    int32_t fCurrentPlane = 0;
    uint8_t fPlaneShown[4] = {1, 0, 0, 1};
    std::unique_ptr<TCameraPosition> fSavedPosition;
    uint8_t fSavedPositionValid = 0;
    uint8_t fSavedPlanes = 0;
    int32_t fSavedRenderMode = 3;
    uint8_t fDropFrameShown = 0;
};

/// The interactive set-up step that a primitive instance's master may ask for when it is
/// dropped alone: there is none in this program, so it always declines (false).
bool RunInteractiveSetUp(TSceneNode* node);

/// The skip flag of the scene wizard's alert 5601: one for the whole program, for its run.
int16_t& GetSceneWizardAlertSkip();

/// The creator registered for 'pers'.
TExternalComponent* NewPersModule(TComponentInfo* info);

/// Hands a camera's 'ctda' and 'ctmr' to the module it is bound to or unbound from (its
/// `HandleMessage`); what the scene's camera-view message hook installs.
void SendCameraViewMessage(ModuleBase* module, OSType message, TCameraNode* camera);

/// The 3D window's colours as the application's colour settings that extensions read: kind 12
/// the display record, 13 the border colour, 14 the grid colour, 15 the shadow colour, 16 the
/// gizmo colour, 17 the light colour, 18 the box colour.
void PublishViewColors(const TViewColorPrefs& colors);

/// Fills `toolbar` with the creation tools of the object catalogue before tool `position` (-1:
/// appended): a group marker (-1), then per catalogue group its items as tools 15000 + the
/// 1-based catalogue index, named without leading blanks, icon 50 + the item's icon id; a group
/// of more than one item is one button with alternatives (-2 ... -3). Nothing more without a
/// catalogue.
void FillCreationToolbar(TToolbarView& toolbar, int16_t position);
