// modeler_windows/TPlaneEditor.cpp - the plane editors' link onto their plane, their activity
// colour, tool modes and grid; their dialogs, menus, scrap and the section plane's hooks.
#include "modeler_windows/TPlaneEditor.h"

#include "controls/KButton.h"
#include "controls/TFixedNumberText.h"
#include "controls/Toolbars.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEditPeer.h"
#include "framework/KMenu.h"
#include "framework/KModalDialog.h"
#include "framework/ModifierKeys.h"
#include "modeler_windows/FreeFormCommandEntries.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/OutlineImport.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/WorkingBoxPlane.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/TShapeTracker.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"

#include <cmath>

namespace {

/// The panes' editing tools and their tool modes.
constexpr int16_t kToolModes[][2] = {
    {kModelerArrowTool, kArrowTool}, {9500, kPenTool},   {9508, kTextTool},
    {9501, kConvertPointTool},       {9503, kSplitTool}, {9502, kDeleteTool},
    {9504, kRectangleTool},          {9505, kOvalTool},  {9506, kPolygonTool},
    {9507, kRoundRectTool},          {9405, kRotateTool}};

// Searches `kToolModes` by its first column, while `ToolOfMode` searches the same table by its
// second. Each tool and each mode is listed once, so the two lookups are inverses; a second row
// for either would make the first match win and break the round trip. Tool 9503 gives
// `kSplitTool`, and a tool without a row gives `kNoTool`, which `IsEditingTool` takes as "not one
// of ours".
int16_t ToolModeOf(int16_t tool) {
    for (const auto& entry : kToolModes)
        if (entry[0] == tool) return entry[1];
    return kNoTool;
}

/// Degrees per radian and back, as the rotation dialog converts them.
constexpr float kDialogDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
/// The dialogs' fields.
constexpr OSType kWidthField = 'wdth';
constexpr OSType kHeightField = 'hght';
constexpr OSType kHorizontalField = 'hori';
constexpr OSType kVerticalField = 'vert';
constexpr OSType kAngleField = 'angl';
// The four radio buttons form two exclusive pairs, direction and centre of rotation. `SetRadio`
// sets both halves of a pair, and the dialog code reads back only one half, taking the other
// choice when that one is off.
constexpr OSType kClockwiseRadio = 'rcw ';
constexpr OSType kCounterClockwiseRadio = 'rccw';
constexpr OSType kAboutPointRadio = 'cmrp';
constexpr OSType kAboutOriginRadio = 'cwiv';
constexpr OSType kTwistBox = 'Twst';
/// The view's redraw requests: after a 2D edit, after an import.
constexpr int32_t kEditRedraw = 1;
constexpr int32_t kImportRedraw = 3;

/// The scrap drawing of every plane editor.
std::unique_ptr<TShapeDrawing>& Scrap() {
    // The static is made on first use and holds null until `CopyToClipboard` fills it. `FreeScrap`
    // returns it to null, so callers must test the pointer and must not keep a drawing obtained
    // earlier across that call.
    static std::unique_ptr<TShapeDrawing> scrap;
    return scrap;
}

// Turns the old choice off before the new one on, so the pair does not have both buttons on in
// between. A button that the dialog view lacks is skipped.
void SetRadio(KModalDialog& dialog, OSType on, OSType off) {
    if (auto* radio = dialog.Find<KRadio>(off)) radio->SetOn(false, false);
    if (auto* radio = dialog.Find<KRadio>(on)) radio->SetOn(true, false);
}

// A missing button counts as off.
bool IsRadioOn(KModalDialog& dialog, OSType id) {
    auto* radio = dialog.Find<KRadio>(id);
    return radio && radio->IsOn();
}

/// Deletes the shapes of a list and the list, unless released.
class ShapeListGuard {
public:
    // Keeps a reference to the caller's pointer, not the list itself, so that moving the list away
    // is what releases the guard. The guarded pointer must be declared before the guard, because
    // the guard's destructor still reads it.
    explicit ShapeListGuard(std::unique_ptr<TPointerList>& list) : fList(list) {}
    ~ShapeListGuard() {
        // Null here means that the list was moved on to a new owner, and its shapes with it.
        if (!fList) return;
        // The list holds plain pointers and is counted from 1, so the shapes are deleted one by
        // one before the list goes.
        for (int32_t i = 1; i <= fList->Count(); ++i) delete static_cast<TShape2D*>(fList->At(i));
        fList.reset();
    }
    ShapeListGuard(const ShapeListGuard&) = delete;
    ShapeListGuard& operator=(const ShapeListGuard&) = delete;

private:
    std::unique_ptr<TPointerList>& fList;
};

} // namespace

// The link ---------------------------------------------------------------------------------------

void TPlaneLink::Map(const float source[3], float result[2], int32_t) {
    Vector2 uv{0, 0};
    // The offset comes off before projection, in plane units: with offset (2, 1) the drawing point
    // (5, 3) is projected as plane point (3, 2, 0). `Unmap` must add the same offset after its
    // projection for the two to remain inverses.
    fPlane.GetProjector().XYZToUV({source[0] - fOffset.x, source[1] - fOffset.y, 0}, uv, nullptr);
    result[0] = uv.x;
    result[1] = uv.y;
}

void TPlaneLink::Unmap(const float source[3], float result[2], int32_t) {
    // Runs `Map` backwards: the view position goes to the plane first, and only then is the offset
    // added. Continuing the example, plane point (3, 2) with offset (2, 1) becomes drawing point
    // (5, 3) again.
    Vector2 onPlane{0, 0};
    fPlane.GetProjector().UVToPlane({source[0], source[1]}, onPlane, nullptr, nullptr);
    result[0] = onPlane.x + fOffset.x;
    result[1] = onPlane.y + fOffset.y;
}

// The editor -------------------------------------------------------------------------------------

TPlaneEditor::TPlaneEditor(FreeFormModelerModule& module, EVView& view, WorkingBoxPlane& plane)
    : TShapeEditor(&view, view.GetDrawingPort()), fModule(module), fPlane(plane), fLink(plane) {
    fHostFlag = 1;
    fSingleShape = 0;
    fHostModule = &module.fHost;
    fDrawStyle.hasStroke = 1;
}

TPlaneEditor::~TPlaneEditor() = default;

void TPlaneEditor::SetActive(bool active) {
    // Without a change the border colour is left alone, so calling this again with the same state
    // does not pick up new module colours.
    if (active == fActive) return;
    fActive = active;
    fPlane.SetBorderColor(active ? fModule.GetActivePlaneColor() : fModule.GetPlaneColor());
}

void TPlaneEditor::SyncPlaneView() {
    // The link maps onto the plane itself: placing the plane again recomputes its projector.
    fPlane.SetPlacement(TTransform(fPlane.GetPlacement()));
    // As with the placement, a temporary copy is passed, so the setter does not work from a
    // reference into the value it is replacing.
    fPlane.SetExtent(BBox2(fPlane.GetExtent()));
}

void TPlaneEditor::RefreshLink() {
    // Keeps a link that is already installed and falls back to the editor's own `fLink` when there
    // is none. `SetLink` is called even for an unchanged link, because its `SyncPlaneView` step is
    // the purpose of the call.
    SetLink(GetLink() ? GetLink() : &fLink);
}

// Narrows the selection in steps: exactly one selected shape is required, then a count without
// paths tells whether that shape is something other than a path. If that count is 1 the answer is
// `kSingleShapeSelection`; if it is 0 the shape is a path, and its number of selected points
// decides. One path with three selected points therefore gives `kOtherSelection`.
int16_t TPlaneEditor::GetSelectionKind() {
    if (!fDrawing) return kOtherSelection;
    const TShapeSelectFilter all;
    if (fDrawing->CountSelected(all) != 1) return kOtherSelection;
    TShapeSelectFilter noPaths;
    // The exclusion makes the count a type test: the total is already known to be 1, so 1 here
    // means a shape that is not a path.
    noPaths.excludePaths = 1;
    if (fDrawing->CountSelected(noPaths) == 1) return kSingleShapeSelection;
    auto selected = fDrawing->CollectSelected(all);
    for (int32_t i = 1; i <= selected->Count(); ++i) {
        auto* shape = static_cast<TShape2D*>(selected->At(i));
        if (shape->GetKind() != kShapePath) continue;
        return static_cast<TPathShape*>(shape)->CountSelectedPoints() == 1 ? kSinglePointSelection
                                                                           : kOtherSelection;
    }
    return kOtherSelection;
}

TExtrusionObject* TPlaneEditor::GetObject() const {
    return fModule.GetExtrusion();
}

int16_t TPlaneEditor::GetToolMode() {
    return ToolModeOf(fModule.GetCurrentTool());
}

void TPlaneEditor::SetToolMode(int16_t mode) {
    // `ToolOfMode` answers 0 for a mode without a tool, and the current tool then stays selected.
    if (const int16_t tool = ToolOfMode(mode)) SelectTool(tool, true);
}

bool TPlaneEditor::IsEditingTool(int16_t tool) {
    return ToolModeOf(tool) != kNoTool;
}

int16_t TPlaneEditor::ToolOfMode(int16_t mode) {
    for (const auto& entry : kToolModes)
        if (entry[1] == mode) return entry[0];
    return 0;
}

// Dialogs ----------------------------------------------------------------------------------------

bool TPlaneEditor::RunSizeDialog(float& width, float& height) {
    KModalDialog dialog(kSizeDialogView);
    auto* widthField = dialog.Find<TFixedNumberText>(kWidthField);
    auto* heightField = dialog.Find<TFixedNumberText>(kHeightField);
    if (widthField) widthField->SetValue(width, false);
    if (heightField) heightField->SetValue(height, false);
    // The caller's values are written only after this test, so a cancelled dialog leaves both
    // untouched. A field missing from the view leaves its own value as it was.
    if (dialog.Pose() != kOKItem) return false;
    if (widthField) width = widthField->GetValue();
    if (heightField) height = heightField->GetValue();
    return true;
}

bool TPlaneEditor::RunScaleDialog(float& h, float& v) {
    KModalDialog dialog(kScaleDialogView);
    auto* horizontal = dialog.Find<TFixedNumberText>(kHorizontalField);
    auto* vertical = dialog.Find<TFixedNumberText>(kVerticalField);
    // Factors are shown as percentages and converted back on confirmation: 1.5 appears as 150, and
    // an entry of 50 returns 0.5.
    if (horizontal) horizontal->SetValue(h * 100, false);
    if (vertical) vertical->SetValue(v * 100, false);
    if (dialog.Pose() != kOKItem) return false;
    if (horizontal) h = horizontal->GetValue() * 0.01f;
    if (vertical) v = vertical->GetValue() * 0.01f;
    return true;
}

bool TPlaneEditor::RunRotateDialog(float& angle, bool& aboutPoint) {
    // The dialog works in degrees while the caller's angle is in radians. `fLastRotation` stays in
    // degrees, since the twist hook applies it to the section in that unit.
    float degrees = angle * kDialogDegreesPerRadian;
    fLastRotation = degrees;
    KModalDialog dialog(kRotateDialogView);
    if (degrees <= 0)
        SetRadio(dialog, kClockwiseRadio, kCounterClockwiseRadio);
    else
        SetRadio(dialog, kCounterClockwiseRadio, kClockwiseRadio);
    auto* angleField = dialog.Find<TFixedNumberText>(kAngleField);
    // The field shows only the magnitude; the sign is carried by the direction buttons.
    if (angleField) angleField->SetValue(std::fabs(degrees), false);
    if (aboutPoint)
        SetRadio(dialog, kAboutPointRadio, kAboutOriginRadio);
    else
        SetRadio(dialog, kAboutOriginRadio, kAboutPointRadio);
    auto* twist = dialog.Find<KCheckBox>(kTwistBox);
    if (twist) twist->SetChecked(fTwistOption, false);
    if (dialog.Pose() != kOKItem) return false;
    degrees = angleField ? angleField->GetValue() : 0;
    // The direction button turns the entry into a signed angle. An entry of 90 with 'rccw' on
    // gives -90, stored as the last rotation and returned as about -1.5708 radians; with 'rcw ' on
    // it stays 90.
    if (IsRadioOn(dialog, kCounterClockwiseRadio)) degrees = -degrees;
    fLastRotation = degrees;
    angle = degrees * kRadiansPerDegree;
    aboutPoint = IsRadioOn(dialog, kAboutPointRadio);
    // The option persists in the editor, so the next dialog opens with the same choice and
    // `TTwistDialogHook` can read it when the rotate command is made.
    if (twist) fTwistOption = twist->IsChecked();
    return true;
}

// Overrides --------------------------------------------------------------------------------------

void TPlaneEditor::UpdateView(bool after) {
    // The call made before a change is ignored, as there is nothing new to show yet.
    if (!after) return;
    if (EVView* view = fModule.GetView()) view->DrawNow();
}

void TPlaneEditor::Draw(bool withSelection) {
    // The selection is suppressed for an editor that is not current, so that handles appear in one
    // pane at a time, while the drawing itself is still passed on to the base.
    TShapeEditor::Draw(withSelection && fModule.GetCurrentEditor() == this);
}

void TPlaneEditor::DrawSelectionFeedback() {
    if (fModule.GetCurrentEditor() == this) TShapeEditor::DrawSelectionFeedback();
}

KCommandHandler* TPlaneEditor::GetCommandHandler() {
    return fModule.GetCommandHandler();
}

void TPlaneEditor::SetupMenus() {
    TShapeEditor::SetupMenus();
    EnableCommand(kImportOutlineCommand, true);
    EnableCommand(kImportDrawingCommand, true);
    TExtrusionObject* object = GetObject();
    // Three conditions must hold: this is the section editor, there is an object, and it has at
    // least two manual sections. With a single manual section the command is not enabled here.
    if (fModule.GetSectionEditor() == this && object && object->CountManualSections() > 1)
        EnableCommand(kMakeSectionAutomaticCommand, true);
}

bool TPlaneEditor::DoMenuCommand(int32_t command) {
    switch (command) {
    case kImportOutlineCommand:
    case kImportDrawingCommand: {
        if (!fDrawing) return false;
        // No list means nothing to insert, but the command still counts as handled and is not
        // offered to the base.
        if (std::unique_ptr<TPointerList> shapes = ImportOutlineFile(kOutlineImportKind))
            InsertImportedShapes(std::move(shapes), command);
        return true;
    }
    case kMakeSectionAutomaticCommand:
        if (!fModule.GetCurrentSection()) return false;
        GetFreeFormCommandEntries().makeAutomatic(fModule, fModule.GetCurrentSection(), true);
        return true;
    default:
        return TShapeEditor::DoMenuCommand(command);
    }
}

void TPlaneEditor::InsertImportedShapes(std::unique_ptr<TPointerList> shapes, int32_t command) {
    // Covers the steps before the command takes over: if one of them throws, the imported shapes
    // are deleted with their list. Moving `shapes` out below empties the pointer, and the guard
    // then does nothing.
    ShapeListGuard guard(shapes);
    fModule.RequestViewRedraw(kImportRedraw);
    KCommandHandler* handler = FailIfNull(GetCommandHandler());
    // The command takes the list and its shapes once it is made.
    std::unique_ptr<KCommand> made(
        NewReplaceShapesCommand(command, handler, nullptr, std::move(shapes), true));
    // `made` keeps the command until posting has returned, so an exception from `PostCommand`
    // still frees it. Releasing it afterwards leaves the command with the handler; deleting it
    // here as well would destroy it twice.
    handler->PostCommand(made.get());
    made.release();
}

void TPlaneEditor::SetLink(TPointMapper* link) {
    // The base takes the link first, and the plane is placed again afterwards. `RefreshLink`
    // relies on this override to reach that second step.
    TShapeEditor::SetLink(link);
    SyncPlaneView();
}

bool TPlaneEditor::AskSize(Vector2& size) {
    return RunSizeDialog(size.x, size.y);
}

bool TPlaneEditor::AskRotation(float& angle, bool& aboutCentre) {
    // The rotate command opens the dialog at 0 about the point.
    angle = 0;
    aboutCentre = true;
    // On confirmation the dialog also leaves its angle and twist option in the editor.
    // `NewRotateCommand` receives only the angle and centre, so its hook fetches the rest from
    // there.
    return RunRotateDialog(angle, aboutCentre);
}

bool TPlaneEditor::AskScale(Vector2& factors) {
    return RunScaleDialog(factors.x, factors.y);
}

void TPlaneEditor::SelectionChanged() {
    fModule.CentreSectionPlane();
}

// Factories --------------------------------------------------------------------------------------

namespace {

/// `made` with a view redraw hook attached (trackers).
KCommand* WithRedrawHook(KCommand* made, TPlaneEditor& editor) {
    // The cast lets a null result or a command that is not a `TShapeTracker` pass through
    // unchanged, so the factories can wrap whatever the base returns.
    if (auto* tracker = dynamic_cast<TShapeTracker*>(made)) tracker->SetFeedback(new TViewRedrawHook(editor));
    return made;
}

} // namespace

KCommand* TPlaneEditor::NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                       std::unique_ptr<TPointerList> shapes, TControlPoint* point) {
    return WithRedrawHook(TShapeEditor::NewMoveTracker(number, handler, start, std::move(shapes), point),
                          *this);
}

KCommand* TPlaneEditor::NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TPathShape* path, TControlPoint* handle, int16_t mode) {
    return WithRedrawHook(TShapeEditor::NewHandleTracker(number, handler, start, path, handle, mode), *this);
}

KCommand* TPlaneEditor::NewResizeTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShape2D* shape, Vector2 dragged, Vector2 opposite) {
    // The tracker is owned here while the hook is allocated and the preferences are read, and is
    // given up only at the return, so an exception in between does not leak it.
    std::unique_ptr<KCommand> made(
        TShapeEditor::NewResizeTracker(number, handler, start, shape, dragged, opposite));
    auto* tracker = dynamic_cast<TResizeTracker*>(made.get());
    if (tracker) {
        tracker->SetFeedback(new TViewRedrawHook(*this));
        const FreeFormPrefs* prefs = fModule.GetPrefs();
        // Missing preferences count as setting 1, so scaling from the centre is the default.
        if (!prefs || prefs->resizeReference == 1) tracker->ScaleFromCentre();
    }
    return made.release();
}

KCommand* TPlaneEditor::NewRotateTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShape2D* shape) {
    // Uses `TTwistTrackHook` in place of the redraw hook of the other trackers. The hook is given
    // the tracker itself because the angle is not known until the drag is finished.
    KCommand* made = TShapeEditor::NewRotateTracker(number, handler, start, shape);
    if (auto* tracker = dynamic_cast<TRotateTracker*>(made))
        tracker->SetFeedback(new TTwistTrackHook(*this, *tracker));
    return made;
}

KCommand* TPlaneEditor::NewRotateCommand(int32_t number, KCommandHandler* handler, float angle,
                                         bool aboutCentre) {
    KCommand* made = TShapeEditor::NewRotateCommand(number, handler, angle, aboutCentre);
    // A new hook is made for each command, so each one keeps the twist option and angle that held
    // when it was created.
    if (auto* command = dynamic_cast<TShapeCommand*>(made)) command->SetObserver(new TTwistDialogHook(*this));
    return made;
}

KCommand* TPlaneEditor::NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return WithRedrawHook(TShapeEditor::NewPenTracker(number, handler, start), *this);
}

KCommand* TPlaneEditor::NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                               TPathShape* path, TControlPoint* point) {
    return WithRedrawHook(TShapeEditor::NewConvertPointTracker(number, handler, start, path, point), *this);
}

KCommand* TPlaneEditor::NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                              TPathShape* path, TControlPoint* handle) {
    return WithRedrawHook(TShapeEditor::NewBreakHandleTracker(number, handler, start, path, handle), *this);
}

KCommand* TPlaneEditor::NewRectangleTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return WithRedrawHook(TShapeEditor::NewRectangleTracker(number, handler, start), *this);
}

KCommand* TPlaneEditor::NewOvalTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return WithRedrawHook(TShapeEditor::NewOvalTracker(number, handler, start), *this);
}

KCommand* TPlaneEditor::NewPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return WithRedrawHook(TShapeEditor::NewPolygonTracker(number, handler, start), *this);
}

KCommand* TPlaneEditor::NewRoundRectTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return WithRedrawHook(TShapeEditor::NewRoundRectTracker(number, handler, start), *this);
}

// Styles, notifications, scrap, new text -----------------------------------------------------------

void TPlaneEditor::GetTextStyle(TTextStyle& style) {
    style = fTextStyle;
}

void TPlaneEditor::SetTextStyle(const TTextStyle& style) {
    fTextStyle = style;
}

void TPlaneEditor::GetPathStyle(TDrawStyle& style) {
    style = fDrawStyle;
}

void TPlaneEditor::SetPathStyle(const TDrawStyle& style) {
    fDrawStyle = style;
}

void TPlaneEditor::CommandDone(int32_t command) {
    fModule.UpdateAfterEdit(command, true);
    // Only the first execution asks for this redraw; undo and redo stop at `UpdateAfterEdit`.
    fModule.RequestViewRedraw(kEditRedraw);
}

void TPlaneEditor::CommandUndone(int32_t command) {
    fModule.UpdateAfterEdit(command, true);
}

void TPlaneEditor::CommandRedone(int32_t command) {
    fModule.UpdateAfterEdit(command, true);
}

TShapeDrawing* TPlaneEditor::GetScrap() {
    return Scrap().get();
}

void TPlaneEditor::FreeScrap() {
    Scrap().reset();
}

void TPlaneEditor::CopyToClipboard(int32_t, const TPointerList& shapes) {
    // The drawing is reused from copy to copy and created only on the first one, or on the first
    // after `FreeScrap`.
    if (!Scrap()) Scrap() = std::make_unique<TShapeDrawing>();
    TShapeGroup& root = Scrap()->GetRoot();
    // The previous contents are deleted first, so a copy replaces the scrap and does not add to
    // it. Copying an empty list leaves an empty scrap, which turns Paste off.
    root.RemoveAllChildren(TShapeGroup::Delete::Yes);
    for (int32_t i = 1; i <= shapes.Count(); ++i) {
        // Clones are stored, so later edits to the originals do not reach the scrap. The unique
        // pointer holds each clone until the group has accepted it, and the release then avoids a
        // double delete.
        std::unique_ptr<TShape2D> clone(static_cast<TShape2D*>(shapes.At(i))->Clone());
        root.AddChild(clone.get());
        clone.release();
    }
}

void TPlaneEditor::SetupPasteMenu() {
    EnableCommand(kEditPasteCommand, Scrap() && Scrap()->GetRoot().CountChildren() > 0);
}

std::unique_ptr<TPointerList> TPlaneEditor::GetClipboardShapes() {
    auto clones = std::make_unique<TPointerList>();
    if (!Scrap()) return clones;
    // Should a clone or an append throw, the guard deletes the clones gathered so far, which the
    // list alone would not do.
    ShapeListGuard guard(clones);
    const TShapeGroup& root = Scrap()->GetRoot();
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        // Cloning again on the way out leaves the scrap intact, so the same contents can be pasted
        // repeatedly.
        std::unique_ptr<TShape2D> clone(root.GetChild(i)->Clone());
        clones->Append(clone.get());
        clone.release();
    }
    // Moving into a second pointer disarms the guard, which watches `clones`. The result must not
    // stay in the guarded variable, or the guard could delete the shapes being returned.
    auto answer = std::move(clones);
    return answer;
}

void TPlaneEditor::PrepareNewText(TTextShape* shape) {
    if (!shape) return;
    TDrawTransform scale;
    // An equal scale on both axes with no shift: text 72 points high becomes 72 x 0.034722224, or
    // about 2.5 modeler units.
    scale.SetMatrix(kTextToModelerScale, 0, 0, kTextToModelerScale, {0, 0});
    shape->ApplyTransform(scale, false);
}

void TPlaneEditor::SetGridOrigin(Vector2 origin) {
    fGridOrigin[0] = origin.x;
    fGridOrigin[1] = origin.y;
}

void TPlaneEditor::SetGridStep(float step) {
    fGridSpacing[0] = step;
    fGridSpacing[1] = step;
}

// The section plane's hooks ----------------------------------------------------------------------

void TViewRedrawHook::TrackMouseHook(int32_t phase, Point32, Point32, Point32, bool moved) {
    // Calls without mouse movement are dropped, which spares the update and redraw when nothing
    // has changed.
    if (!moved) return;
    FreeFormModelerModule& module = fEditor.GetModule();
    EVView* view = module.GetView();
    if (!view) return;
    // The object must be rebuilt before the view call below, or the view would follow the drag
    // with the outline from before this step. Other phases go to the view without a rebuild.
    if (phase == 1) module.UpdateAfterEdit(0, true);
    view->TrackObjectDrag(int16_t(phase), &module);
}

namespace {

/// Adds `degrees` to the module's current section's twist.
void TwistCurrentSection(TPlaneEditor& editor, float degrees, bool adjustNeighbours) {
    // The section is looked up at the time of the call; the hooks store only the angle. Without a
    // current section nothing is changed.
    TExtrusionSection* section = editor.GetModule().GetCurrentSection();
    if (!section) return;
    // The twist is changed by a difference, not set, so undo is the same call with the opposite
    // sign: a twist of 30 with -90 added becomes -60, and adding 90 restores 30. Both hooks pass
    // true for `adjustNeighbours` only on the first execution.
    section->SetTwist(section->GetTwist() + degrees, adjustNeighbours);
}

} // namespace

TTwistDialogHook::TTwistDialogHook(TPlaneEditor& editor)
    : TShapeEditObserver(0), fEditor(editor), fTwist(editor.GetTwistOption()),
      fDegrees(-editor.GetLastRotation()) {}

void TTwistDialogHook::AfterDo() {
    // `fTwist` and `fDegrees` were copied in the constructor, so a later rotation dialog cannot
    // alter what undo and redo of this command apply. A last rotation of 90 gives a twist of -90
    // here.
    if (fTwist) TwistCurrentSection(fEditor, fDegrees, true);
}

void TTwistDialogHook::AfterUndo() {
    if (fTwist) TwistCurrentSection(fEditor, -fDegrees, false);
}

void TTwistDialogHook::AfterRedo() {
    if (fTwist) TwistCurrentSection(fEditor, fDegrees, false);
}

void TTwistTrackHook::AfterDo() {
    // The key is read once, as the drag completes. Undo and redo depend on `fTwisted`, whatever
    // keys are held at that time.
    if (!IsAltKeyDown()) return;
    // The tracker's angle is in radians and the twist in degrees with the opposite sign: 0.5
    // radians gives about -28.65. The result is stored so that undo and redo use exactly this
    // value.
    fDegrees = -fTracker.GetAngle() * kDialogDegreesPerRadian;
    fTwisted = true;
    TwistCurrentSection(fEditor, fDegrees, true);
}

void TTwistTrackHook::AfterUndo() {
    // Without the flag, undoing a rotation made without Alt would still reach the section's twist.
    if (fTwisted) TwistCurrentSection(fEditor, -fDegrees, false);
}

void TTwistTrackHook::AfterRedo() {
    if (fTwisted) TwistCurrentSection(fEditor, fDegrees, false);
}
