// modeler_windows/FreeFormModelerModule.h - the free-form modeler 'mdlr': the modeler window of
// an extrusion object. Besides the shaded object its 3D view shows a modeling box with three
// working planes (floor, YZ, XY) and the plane of the current cross section; three plane editors
// edit the section's outline and the path's two projections. The module keeps the current
// section and editor, routes clicks, keys and commands to the editors, keeps the planes window
// in step and gives the editing role up when another modeler window becomes active.
#pragma once

#include "foundation/TColor.h"
#include "modeler_windows/ModelerModuleBase.h"
#include "shape_editor/TShapeEditor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KCommand;
class KView;
class TExtrusionObject;
class TExtrusionSection;
class TModelerGrid;
class TPathPlaneEditor;
class TPathShape;
class TPlaneEditor;
class TPlanesView;
class TShape2D;
class TShapeDrawing;
class WorkingBoxPlane;

/// The family of the free-form modeler, the tag it edits, its descriptor and its name list.
constexpr OSType kFreeFormFamily = 'mdlr';
constexpr OSType kExtrusionTag = 'ex  ';
constexpr int16_t kFreeFormModuleRecord = 9500;
constexpr int16_t kFreeFormStrings = 9550;
/// Alerts: the current plane is seen edge-on; the new name is another master's.
constexpr int16_t kEdgeOnPlaneAlert = 9522;
constexpr int16_t kNameTakenAlert = 9301;
/// The naming dialog of a new object, its name field and its "do not ask again" box.
constexpr int16_t kNamingView = 9365;
constexpr OSType kNameField = 'NAME';
constexpr OSType kSkipBox = 'SKIP';
/// The text style of the shape-number labels.
constexpr int16_t kShapeNumberTextStyle = 9512;
/// The context menus: a plane with nothing selected, the section plane, a path plane.
constexpr int16_t kPlaneMenu = 13012;
constexpr int16_t kSectionPlaneMenu = 13014;
constexpr int16_t kPathPlaneMenu = 13015;
/// Below this absolute cosine between a plane's normal and the view axis the plane is edge-on.
constexpr float kEdgeOnCosine = 0.25880432f;

/// The free-form modeler's commands that the module itself handles or routes.
constexpr int32_t kFacePlaneCommand = 9545;
constexpr int32_t kNextSectionCommand = 9521;
constexpr int32_t kPreviousSectionCommand = 9522;
constexpr int32_t kEnvelopeOffCommand = 9561;
constexpr int32_t kEnvelopeSymmetricCommand = 9562;
constexpr int32_t kEnvelopeBothCommand = 9563;
constexpr int32_t kEnvelopeFreeCommand = 9564;
constexpr int32_t kSweepOffCommand = 9553;
constexpr int32_t kSweepOnCommand = 9554;
/// Notices: another modeler took the editing role; the time changed; the object's path changed.
constexpr int32_t kEditingRoleNotice = int32_t(0x80000018);
constexpr int32_t kTimeChangedNotice = int32_t(0x80000024);
constexpr int32_t kPathChangedNotice = 72;

/// The module's preferences record ('pMAP' 9500), by byte offset.
struct FreeFormPrefs {
    int32_t resizeReference = 0; ///< read by the plane editors' resize tracker
    float gridStep = 1;
    int32_t gridInterval = 5;
    int16_t askForName = 1; ///< non-zero: name new objects
    uint8_t showGrid = 1;
    uint8_t unused = 0;
    uint8_t snap = 0;
};
static_assert(offsetof(FreeFormPrefs, gridStep) == 4 && offsetof(FreeFormPrefs, gridInterval) == 8 &&
                  offsetof(FreeFormPrefs, askForName) == 12 && offsetof(FreeFormPrefs, showGrid) == 14 &&
                  offsetof(FreeFormPrefs, snap) == 16,
              "the order and widths of the 'pMAP' 9500 record");

/// Virtual operations in slot order: those of `ModelerModuleBase`, overridden below.
class FreeFormModelerModule : public ModelerModuleBase {
public:
    /// The four planes, each with the plane and grid colours of the working box.
    FreeFormModelerModule();
    /// When active the sections' drawings lose their links; the editors, the path projections,
    /// the planes and the numeric views go.
    ~FreeFormModelerModule() override;

    // Overridden, in slot order -------------------------------------------------------------------

    /// A master other than 'ex  ' fails 1004; an object without a segment is reset to the
    /// default and named. Makes the editors and places the planes (see the .cpp).
    void AttachObject(TSceneNode* object) override;
    /// The planes leave the view; then the paint module's detach.
    void DetachFromWindow() override;
    void SetupMenus() override;
    /// The current editor first; Ctrl with key code 29 or 28 go to the next or previous
    /// section. Keys the module handles are answered as not taken.
    bool DoKeyEvent(KEvent* event) override;
    bool DoCommand(int32_t command) override;
    /// The editing tools show the current editor's cursor; then the base's.
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    /// Activating takes the editing role from other modeler windows (0x80000018).
    bool Activate(bool active) override;
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'NumV', 'PrCh', 'Impo', 'SObS', 'dimr'; others the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// The menu of `ContextMenuAt` the mouse, handled by the view.
    bool DoContextMenu() override;
    /// Routes the click to the editors (see the .cpp); always true.
    bool DoMouseDown(Point32 point, KEvent& event) override;
    /// The base's; then, with the editing role, the path editors' shapes and (unless the scene
    /// plays) every manual section or the current one; in render mode 2 with show path the path.
    /// Drawn through the view's drawing port, sent to `drawer`.
    void DrawOverlay(const Rect32& area, ILineDrawer* drawer) override;
    /// The view's hook after a render: `DrawOverRender`.
    void DrawOnPort(KPort* port, const Rect32& area) override { DrawOverRender(port, area); }
    /// The box twice as large as `box` around its centre.
    void FitViewToBox(const BBox3& box) override;
    /// The base's; then the grid's modeling box.
    void ComputeObjectBounds() override;
    /// 9545 faces the current editor's plane; others the base's.
    void SetStandardView(int32_t command) override;
    /// The base's; the planes follow the camera.
    void UpdateProjector() override;
    /// The base's; the view centred, the grid keeps the size.
    void ResetView() override;

    // Operations ----------------------------------------------------------------------------------

    /// `section` becomes current (its vertex number kept) and the section editor current.
    void SelectSection(TExtrusionSection* section);
    /// The section at the kept vertex number.
    void ReselectSection();
    /// Makes `editor` current (nothing for null, or for the current one unless forced).
    enum class Force : bool { No, Yes };
    void SetCurrentEditor(TPlaneEditor* editor, Force force);
    /// The section plane placed at the current section's frame with its drawing.
    void PlaceSectionPlane();
    /// The floor, YZ and XY planes around the modeling box; the grid made when missing.
    void PlaceWorkingPlanes();
    /// The grid's values into the editors and planes.
    void ApplyGrid();
    /// The section plane's rectangle and the section editor's grid origin follow the section.
    void CentreSectionPlane();
    /// The planes window shows the planes' shown flags, the render mode and the current plane.
    void UpdatePlanesWindow();
    /// View 9365 for the object's name; answers whether it was confirmed.
    bool RunNamingDialog();
    /// The context menu for `point` (view coordinates).
    int16_t ContextMenuAt(Point32 point);
    /// Whether `plane` is seen edge-on by the module's camera.
    bool IsEdgeOn(const WorkingBoxPlane& plane) const;
    /// Whether the plane's rectangle holds `point` (view coordinates).
    bool PlaneHolds(WorkingBoxPlane& plane, Point32 point);
    /// The path projections made anew from the object and given to the path editors.
    void RebuildPathProjections();
    /// The path projections drawn again from the object into the path editors' drawings (made
    /// anew when missing).
    void RefreshPathProjections();
    /// After an edit of the object (`command`: its number, 0 for none): the object is prepared;
    /// with `refresh` the section's drawing, the path and the path projections (section editor
    /// current) or the path and the current section (a path editor current) follow it and the
    /// selection's windows hear of it; then `PrimitiveChanged` and the command handler's change.
    void UpdateAfterEdit(int32_t command, bool refresh);
    /// The modeling box's size becomes `newSize` (`oldSize` the size it replaces): when the grid's
    /// lines would lie more than 16 to the box, alert 9509 and 'incr' widened; the view reset, the
    /// planes placed; with `scale` the object scaled by new / old. With a manual section the YZ
    /// editor, then the first manual section, becomes current.
    void ChangeBoxSize(float newSize, float oldSize, bool scale);
    /// The commands the plane editors post (`FreeFormCommandEntries`): the path import's choice
    /// (View 9516) then the import of a copy of `path`; making section `sectionNumber` manual;
    /// making `section` automatic (with `reselect` the first manual section is selected after).
    void ImportPath(const TPathShape& path, int32_t command, bool sidePlane);
    void MakeSectionManual(int32_t sectionNumber);
    void MakeSectionAutomatic(TExtrusionSection* section, bool reselect);
    /// The shape-number dialog (View 9513) for `shape` of the current section; on OK posts the
    /// shape-number command (9530).
    void RenumberShape(TShape2D* shape);
    /// The 3D view's redraw request after a 2D edit (1) or an import (3).
    void RequestViewRedraw(int32_t mode);
    /// The paint view module's drawing over a finished render, then the shape-number labels;
    /// with the editing role the path editors' shapes on `port`, and (unless the scene plays)
    /// the current section editor's selection.
    void DrawOverRender(KPort* port, const Rect32& clip);

    /// A shape-number label: a top-level shape of the current section, its number and the
    /// label's rectangle in view pixels.
    struct ShapeNumberLabel {
        TShape2D* shape = nullptr;
        int32_t number = 0;
        Rect16 rect{};
    };
    /// The labels shown: none unless show shape numbers is on, the section editor is current and
    /// there is a current section; labels of number 0 are left out unless `zeros` includes them
    /// (they are not drawn, but a click on their place still renumbers). Each is centred on the
    /// projected centre of its shape's bounds, (text width + 5) wide and (line height x 3/4 + 4)
    /// high in text style 9512.
    enum class ZeroLabels : bool { Skip, Include };
    std::vector<ShapeNumberLabel> GetShapeNumberLabels(ZeroLabels zeros = ZeroLabels::Skip);
    /// The label (0 included) whose rectangle holds `point` (view pixels); null shape when none.
    ShapeNumberLabel ShapeNumberLabelAt(Point32 point);
    /// Each label erased, its number drawn into it and framed, on `port`.
    void DrawShapeNumberLabels(KPort& port);
    /// The manual section other than the current one whose outline lies under `point` (view
    /// pixels), the first in path order; null when none.
    TExtrusionSection* SectionAt(Point32 point);

    TExtrusionObject* GetExtrusion() const { return fExtrusion; }
    TExtrusionSection* GetCurrentSection() const { return fSection; }
    TPlaneEditor* GetCurrentEditor() const { return fCurrentEditor; }
    TPlaneEditor* GetSectionEditor() const { return fSectionEditor.get(); }
    TPathPlaneEditor* GetYZEditor() const { return fYZEditor.get(); }
    TPathPlaneEditor* GetXYEditor() const { return fXYEditor.get(); }
    WorkingBoxPlane& GetSectionPlane() const { return *fSectionPlane; }
    WorkingBoxPlane& GetFloorPlane() const { return *fFloorPlane; }
    WorkingBoxPlane& GetYZPlane() const { return *fYZPlane; }
    WorkingBoxPlane& GetXYPlane() const { return *fXYPlane; }
    TModelerGrid* GetGrid() const { return fGrid; }
    FreeFormPrefs* GetPrefs() const { return fPrefs; }
    bool IsActiveModeler() const { return fActive; }
    bool IsYZEditorOn() const { return fYZEditorOn; }
    bool IsXYEditorOn() const { return fXYEditorOn; }
    bool GetShowAllSections() const { return fShowAllSections; }
    bool GetShowShapeNumbers() const { return fShowShapeNumbers; }
    bool GetShowPath() const { return fShowPath; }
    /// The display switches the free-form menus toggle.
    void SetShowAllSections(bool shown) { fShowAllSections = shown; }
    void SetShowShapeNumbers(bool shown) { fShowShapeNumbers = shown; }
    void SetShowPath(bool shown) { fShowPath = shown; }
    const TColor& GetPlaneColor() const { return fPlaneColor; }
    const TColor& GetActivePlaneColor() const { return fActivePlaneColor; }
    /// Whether the floor (0), YZ (1) and XY (2) planes are shown.
    bool IsPlaneShown(int index) const { return fPlaneShown[index]; }

private:
    /// What the text tool of the editors asks of their host: the section editor is the main
    /// pane, the current editor the active one.
    class THost final : public TShapeEditorHostModule {
    public:
        explicit THost(FreeFormModelerModule& module) : fModule(module) {}
        TShapeEditor* GetMainPaneEditor() override;
        TShapeEditor* GetActivePaneEditor() override;

    private:
        FreeFormModelerModule& fModule;
    };
    friend class TPlaneEditor;

    /// The preferences record of the descriptor (null without one).
    void RefreshPrefs();
    /// The editors other than the current one, in routing order, each only when on.
    int CollectOthers(TPlaneEditor* others[2]) const;
    bool IsEditorOn(const TPlaneEditor* editor) const;
    /// The plane a click tests for `editor` when it is not current (the floor for the section).
    WorkingBoxPlane* ClickPlaneOf(TPlaneEditor* editor) const;
    /// The section plane joins or leaves the view's overlay.
    void ShowSectionPlane(bool shown);
    /// 9460 and 9461 from the planes window.
    void PlanesShownChanged();
    void CurrentPlaneChosen();
    TPlanesView* GetPlanesView() const;
    /// The selection's windows hear of a change.
    void NotifySelectionWindows();
    /// The section editor's drawing, from the section at the kept number (or the first).
    void TakeSectionAfterChange(bool keepNumber);
    /// The commands of the free-form menus (9521-9564; 9527 only while the section editor is
    /// current); answers whether it was one of them.
    bool DoFreeFormCommand(int32_t command);
    /// 9521 and 9522: the next or the previous manual section (with Alt, or when the section
    /// editor is not current, the last or the first).
    void StepSection(bool forward);
    /// 9553 and 9554.
    void ChangeSweep(int32_t command, bool sweep);
    /// 9559, 9561-9564.
    void ChangeEnvelope(int32_t command);
    /// 9538: the modeling-box dialog; alert 9508 for a box smaller than the object unscaled.
    void AskBoxSizeAndPost();
    /// A click with the arrow tool on a shape-number label: tracked while the button is held, and
    /// released inside, the shape is renumbered. Answers whether the click was on a label.
    bool TrackShapeNumberLabel(Point32 point);
    /// Posts `command` to the module's command handler.
    void Post(KCommand* command);
    /// Offers `command` to the current editor, then to the others in routing order.
    bool OfferCommandToEditors(int32_t command);

    TExtrusionObject* fExtrusion = nullptr;
    TExtrusionSection* fSection = nullptr;
    int32_t fSectionNumber = 0;
    std::unique_ptr<WorkingBoxPlane> fSectionPlane;
    std::unique_ptr<WorkingBoxPlane> fFloorPlane;
    std::unique_ptr<WorkingBoxPlane> fYZPlane;
    std::unique_ptr<WorkingBoxPlane> fXYPlane;
    std::unique_ptr<TPlaneEditor> fSectionEditor;
    std::unique_ptr<TPathPlaneEditor> fYZEditor;
    std::unique_ptr<TPathPlaneEditor> fXYEditor;
    TPlaneEditor* fCurrentEditor = nullptr;
    bool fNewObject = false;
    bool fActive = false;
    bool fShowAllSections = true;
    bool fYZEditorOn = true;
    bool fXYEditorOn = true;
    bool fShowShapeNumbers = false;
    bool fShowPath = false;
    bool fPlaneShown[3] = {true, true, true};
    TColor fPlaneColor;
    TColor fGridColor;
    TColor fActivePlaneColor;
    KView* fNumericViews[4] = {nullptr, nullptr, nullptr, nullptr};
    TModelerGrid* fGrid = nullptr;
    FreeFormPrefs* fPrefs = nullptr;
    std::unique_ptr<TShapeDrawing> fProfile;
    std::unique_ptr<TShapeDrawing> fPlan;
    THost fHost{*this};
};
