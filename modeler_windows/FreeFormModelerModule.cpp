// modeler_windows/FreeFormModelerModule.cpp - the free-form modeler: planes, editors, the current
// section, routing of clicks, keys and commands, the planes window, messages and notices.
#include "modeler_windows/FreeFormModelerModule.h"

#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modeler_windows/TmdlrNumView.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "modelers/freeform/TSectionProjector.h"
#include "scene/ChangeQueue.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/WorkingBoxPlane.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>
#include <string>

namespace {

/// The working box's colours among the application's colour settings: planes, grid, active plane.
constexpr int32_t kPlaneColorKind = 13;
constexpr int32_t kGridColorKind = 14;
constexpr int32_t kActivePlaneColorKind = 15;
/// Failures of attaching: a master that is no extrusion object; a missing grid or projection.
constexpr int16_t kNotExtrusionFailure = 1004;
// Raised when the path projections or the grid cannot be made.
constexpr int16_t kMissingPartFailure = -5;
constexpr int16_t kNoSectionFailure = -1;
/// Commands the module routes.
constexpr int32_t kMakeAutomaticCommand = 9527;
// These edit commands go to PaintViewModule while a paint tool is active, and take the normal
// route otherwise.
constexpr int32_t kFirstEditCommand = 103;
constexpr int32_t kLastEditCommand = 106;
constexpr int32_t kGridCommand = 9434;
constexpr int32_t kGridCommand2 = 9533;
constexpr int32_t kApplicationGridCommand = 4006;
constexpr int32_t kFirstShiftedCommand = 9565;
constexpr int32_t kLastShiftedCommand = 9567;
// Subtracted before the command goes to the base class: 9565 becomes 9497 and 9567 becomes 9499.
constexpr int32_t kShiftedCommandDistance = 68;
/// Keys: Ctrl with these codes go to the next and the previous section.
constexpr uint16_t kNextSectionKey = 29;
constexpr uint16_t kPreviousSectionKey = 28;
/// The planes window's planes: 0 XY, 1 YZ, 2 floor (and the section editor), 3 the preview.
constexpr int16_t kXYWindowPlane = 0;
constexpr int16_t kYZWindowPlane = 1;
constexpr int16_t kFloorWindowPlane = 2;
constexpr int16_t kPreviewWindowPlane = 3;
/// The module's own plane indices (`fPlaneShown`).
constexpr int kFloor = 0;
constexpr int kYZ = 1;
constexpr int kXY = 2;
/// The numeric views by selection kind, and which of them the module owns.
constexpr int16_t kNumericViewIds[4] = {9517, 9519, 9518, 9521};

TColor WorkingBoxColor(int32_t kind, const TColor& fallback) {
    const TColorSetting* setting = GetApplicationColorSetting(kind);
    return setting ? setting->color : fallback;
}

// The three axes become the matrix columns, so the plane's own x, y and normal directions map to
// them and its origin maps to `origin`.
TTransform PlaneTransform(Vector3 xAxis, Vector3 yAxis, Vector3 normal, Vector3 origin) {
    TTransform placement;
    Matrix3 matrix;
    matrix.SetColumns(xAxis, yAxis, normal);
    placement.SetMatrix(matrix);
    placement.SetPosition(origin);
    return placement;
}

// Empty text counts as blank. Only the space character does; a tab or any other byte makes the
// text a name.
bool IsBlank(const TString& text) {
    const char* bytes = text.GetText();
    for (int32_t i = 0; i < text.GetByteLength(); ++i)
        if (bytes[i] != ' ') return false;
    return true;
}

} // namespace

// Construction -----------------------------------------------------------------------------------

FreeFormModelerModule::FreeFormModelerModule()
    : fSectionPlane(std::make_unique<WorkingBoxPlane>()), fFloorPlane(std::make_unique<WorkingBoxPlane>()),
      fYZPlane(std::make_unique<WorkingBoxPlane>()), fXYPlane(std::make_unique<WorkingBoxPlane>()) {
    // Colours are read once, at construction, with a fixed fallback for each kind that has no
    // setting.
    fPlaneColor = WorkingBoxColor(kPlaneColorKind, TColor(9));
    fGridColor = WorkingBoxColor(kGridColorKind, TColor(7));
    fActivePlaneColor = WorkingBoxColor(kActivePlaneColorKind, TColor(9));
    for (WorkingBoxPlane* plane : {fSectionPlane.get(), fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()}) {
        plane->SetBorderColor(fPlaneColor);
        plane->SetGridColor(fGridColor);
    }
}

// The order of these steps matters: the view, the editors and the palette hold pointers to things
// this module owns, so each user is detached before what it uses is destroyed.
FreeFormModelerModule::~FreeFormModelerModule() {
    if (fActive && fExtrusion) fExtrusion->ClearSectionLinks();
    // The planes belong to this module while the view keeps plain pointers to them, so they are
    // taken out of the view before they go.
    if (EVView* view = GetView())
        for (WorkingBoxPlane* plane :
             {fSectionPlane.get(), fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()})
            view->RemoveOverlayClient(plane);
    // A plain pointer to one of the three editors below, cleared before they are destroyed.
    fCurrentEditor = nullptr;
    // The editors leave their drawings before the drawings go.
    fYZEditor.reset();
    fXYEditor.reset();
    fSectionEditor.reset();
    fProfile.reset();
    fPlan.reset();
    // The numeric views leave the properties palette, which may show one, before they go.
    TDocumentManager* manager = GetDocumentManager();
    auto* palette = manager ? dynamic_cast<TPropertiesPalette*>(manager->GetPropertiesPalette()) : nullptr;
    // A reference to the slot, so that the array itself is cleared and not a copy of the pointer.
    // The views belong to the module and are deleted here.
    for (KView*& view : fNumericViews) {
        if (view && palette) palette->RemoveModuleView(view);
        delete view;
        view = nullptr;
    }
}

// Attaching --------------------------------------------------------------------------------------

void FreeFormModelerModule::RefreshPrefs() {
    // Cleared first, so that a module without preferences leaves null and not an old pointer.
    // Users of fPrefs test it for that reason.
    fPrefs = nullptr;
    TModuleInfo* info = GetModuleInfo();
    if (!info || !info->HasPreferences()) return;
    // Points into the stored parameter block and is no copy: writing askForName in RunNamingDialog
    // changes the preferences themselves. The pointer is fetched anew on attaching, on activation
    // and on 'PrCh'.
    fPrefs = reinterpret_cast<FreeFormPrefs*>(info->GetPreferences().GetParamBlock());
}

// Attaching the object already held refreshes the preferences and runs the base class, and nothing
// more. A different object gets new editors, a first section, a grid and path drawings.
void FreeFormModelerModule::AttachObject(TSceneNode* object) {
    RefreshPrefs();
    const bool newObject = object && object != GetModelerObject();
    if (newObject) {
        auto* node = dynamic_cast<TObjectNode*>(object);
        auto* extrusion = node ? dynamic_cast<TExtrusionObject*>(node->GetMaster()) : nullptr;
        // A node whose master has another type is refused before fExtrusion is changed, so the
        // previous object remains in place.
        if (!extrusion) Failure(kNotExtrusionFailure);
        // An object without a segment has no path to edit. It gets the default one and is marked
        // as new, which leads to the naming dialog at the end.
        if (!extrusion->HasSegment()) {
            extrusion->ResetToDefault();
            fNewObject = true;
        }
        // Set before the base class attaches, so that an override of this class reached from there
        // already finds the new object.
        fExtrusion = extrusion;
    }
    ModelerModuleBase::AttachObject(object);
    if (!newObject) return;
    if (!GetPrimitive() || GetPrimitive()->GetTokenKey() != kExtrusionTag) Failure(kNotExtrusionFailure);
    EVView* view = FailIfNull(GetView());

    // New editors for the view, each on its plane.
    ShowSectionPlane(false);
    // The old editors go before the new ones are made, and the pointer to the current one before
    // them, so that SetCurrentEditor does not try to deactivate an editor that is gone.
    fCurrentEditor = nullptr;
    fYZEditor.reset();
    fXYEditor.reset();
    fSectionEditor.reset();
    fSectionEditor = std::make_unique<TPlaneEditor>(*this, *view, *fSectionPlane);
    fYZEditor = std::make_unique<TPathPlaneEditor>(*this, *view, *fYZPlane, true);
    fXYEditor = std::make_unique<TPathPlaneEditor>(*this, *view, *fXYPlane, false);
    // Each path editor gets a pointer to the other, which is possible only now that both exist.
    fYZEditor->SetTwin(fXYEditor.get());
    fXYEditor->SetTwin(fYZEditor.get());

    for (bool& shown : fPlaneShown) shown = true;
    fYZEditorOn = fXYEditorOn = true;
    // The section plane is left out: SetCurrentEditor adds it when the section editor becomes
    // current and removes it when another takes over.
    for (WorkingBoxPlane* plane : {fYZPlane.get(), fXYPlane.get(), fFloorPlane.get()})
        view->AddOverlayClient(plane);
    fActive = GetWindow() && GetWindow()->IsActive();
    // Makes the section editor current and places its plane, so it needs the editors made above
    // and the fExtrusion set before them.
    SelectSection(fExtrusion->FirstSection());
    PlaceWorkingPlanes();
    UpdatePlanesWindow();
    RebuildPathProjections();
    RegisterNumericViewClasses();
    NotifySelectionWindows();
    // Only an object that was given its default form above is named here. Without preferences the
    // dialog is shown.
    if (fNewObject && (!fPrefs || fPrefs->askForName != 0)) RunNamingDialog();
    fNewObject = false;
}

void FreeFormModelerModule::DetachFromWindow() {
    // Takes the planes out while GetView() can still be asked for the view, before the base class
    // detaches.
    if (EVView* view = GetView())
        for (WorkingBoxPlane* plane :
             {fSectionPlane.get(), fYZPlane.get(), fXYPlane.get(), fFloorPlane.get()})
            view->RemoveOverlayClient(plane);
    PaintViewModule::DetachFromWindow();
}

// Replaces both path drawings by new ones. RefreshPathProjections fills the existing ones instead,
// for cases where commands may still refer to them.
void FreeFormModelerModule::RebuildPathProjections() {
    if (!fExtrusion || !fYZEditor || !fXYEditor) return;
    // The editors let go of the old drawings first, since the resets below destroy them.
    fYZEditor->SetDocument(nullptr, nullptr);
    fXYEditor->SetDocument(nullptr, nullptr);
    fProfile.reset();
    fPlan.reset();
    TShapeDrawing* profile = nullptr;
    TShapeDrawing* plan = nullptr;
    fExtrusion->MakeProjectionDrawings(profile, plan);
    // Ownership is taken before the test for null, so that if only one drawing was made, the
    // failure does not leak it.
    fProfile.reset(profile);
    fPlan.reset(plan);
    if (!profile || !plan) Failure(kMissingPartFailure);
    // Each editor gets its drawing together with the address of its own plane link, which
    // therefore must live as long as the drawing is set.
    fYZEditor->SetDocument(profile, &fYZEditor->GetPlaneLink());
    fXYEditor->SetDocument(plan, &fXYEditor->GetPlaneLink());
}

// True means the dialog was confirmed, also when a blank entry kept the old name; false means it
// was cancelled or could not be shown.
bool FreeFormModelerModule::RunNamingDialog() {
    TSceneNode* object = GetModelerObject();
    if (!fExtrusion || !object) return false;
    KWindow* window = GetViewServer().MakeWindow(kNamingView, dynamic_cast<KContentHandler*>(GetDocument()));
    if (!window) return false;
    KView* left = window;
    // `left` serves as the sign that the window still exists. It is tested after each modal pose,
    // since the window may be gone by then, and touching it or its fields would be an error.
    window->AddWeakReference(&left);
    auto* field = dynamic_cast<KEditText*>(window->FindSubView(kNameField));
    auto* skip = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBox));
    TString255 name;
    fExtrusion->GetName(name);
    if (field) field->SetText(name, false);
    bool confirmed = false;
    // The dialog stays until it is cancelled or its name is free (blanks keep the old one).
    while (left && !confirmed) {
        if (window->PoseModally() != 'ok  ' || !left) break;
        TString255 entered;
        if (field) field->GetText(entered);
        // A missing name field leaves the text empty, so that case also ends here with the old
        // name kept.
        if (IsBlank(entered)) {
            confirmed = true;
            break;
        }
        TScene* scene = object->GetScene();
        TMaster* other = scene ? scene->FindMaster(entered) : nullptr;
        // Finding the object itself is no conflict, so confirming its present name is accepted.
        if (other && other != fExtrusion) {
            AlertByIDNoParams(kNameTakenAlert);
            continue;
        }
        fExtrusion->SetName(entered);
        confirmed = true;
    }
    // Runs after cancelling too, as long as the window exists. A checked box stores 0, which keeps
    // AttachObject from asking for the next new object.
    if (left && skip && fPrefs) fPrefs->askForName = skip->IsChecked() ? 0 : 1;
    if (left) {
        // A window freed on close is gone after Close.
        const bool freed = window->IsFreedOnClose();
        window->Close();
        if (!freed) delete window;
    }
    return confirmed;
}

// Sections, editors and planes -------------------------------------------------------------------

void FreeFormModelerModule::SelectSection(TExtrusionSection* section) {
    fSection = section;
    // The number is the section's index on the path, counted from 1; 0 means there is none. It is
    // kept beside the pointer so the section can be found again after the path has changed.
    fSectionNumber = section && fExtrusion ? fExtrusion->GetVertexIndex(section) : 0;
    // Forced, because the section editor is often current already and still has to move to the new
    // section's plane and drawing.
    SetCurrentEditor(fSectionEditor.get(), Force::Yes);
}

// Goes by number and not by the old pointer, which may no longer belong to the object. If the path
// has become shorter than that number, the first section is taken.
void FreeFormModelerModule::ReselectSection() {
    if (!fExtrusion) return;
    TExtrusionSection* section = fExtrusion->GetSection(fSectionNumber);
    if (!section) section = fExtrusion->FirstSection();
    SelectSection(section);
}

void FreeFormModelerModule::SetCurrentEditor(TPlaneEditor* editor, Force force) {
    // With Force::Yes the steps below run even for the editor already current: it is switched off,
    // placed again and switched on.
    if (!editor || (editor == fCurrentEditor && force == Force::No)) return;
    if (fCurrentEditor) {
        // The old editor is made inactive before fCurrentEditor changes, while it can still be
        // compared with the section editor to hide that plane.
        fCurrentEditor->SetActive(false);
        if (fCurrentEditor == fSectionEditor.get()) ShowSectionPlane(false);
    }
    fCurrentEditor = editor;
    if (editor == fSectionEditor.get()) {
        // Placed before it is shown, so the view is not given the plane at the former section's
        // position.
        PlaceSectionPlane();
        ShowSectionPlane(true);
    }
    editor->SetActive(true);
    CentreSectionPlane();
    // The planes window shows which plane is current, so each change of editor is passed on to it.
    UpdatePlanesWindow();
}

void FreeFormModelerModule::ShowSectionPlane(bool shown) {
    EVView* view = GetView();
    if (!view) return;
    if (shown)
        view->AddOverlayClient(fSectionPlane.get());
    else
        view->RemoveOverlayClient(fSectionPlane.get());
}

void FreeFormModelerModule::PlaceSectionPlane() {
    if (!fSectionEditor || !fSection || !fExtrusion) return;
    // An index of 0 means the section is not on the path. Its drawing must not be used any more,
    // so a replacement is chosen before anything is read from it.
    if (fExtrusion->GetVertexIndex(fSection) == 0) {
        // The section left the object (the path changed): the one at its number, or the first.
        TExtrusionSection* section = fExtrusion->GetSection(fSectionNumber);
        if (!section) section = fExtrusion->FirstSection();
        fSection = section;
        fSectionNumber = section ? fExtrusion->GetVertexIndex(section) : 0;
        if (!section) {
            // With no section left the editor is emptied, so that it does not keep the drawing of
            // a section that went away.
            fSectionEditor->SetDocument(nullptr, nullptr);
            return;
        }
    }
    TTransform frame;
    fExtrusion->GetSectionFrame(fSection, frame);
    // The plane takes the section's frame before the drawing is set, so that the editor receives
    // the drawing on the right plane.
    fSectionPlane->SetPlacement(frame);
    fSectionEditor->SetDocument(fSection->GetDrawing(), &fSectionEditor->GetPlaneLink());
}

// Brings planes, extents, grid and camera in line with the current centre and size. To be called
// again whenever one of these two changes, as ChangeBoxSize does.
void FreeFormModelerModule::PlaceWorkingPlanes() {
    if (!fExtrusion) return;
    const Vector3 centre = GetCentre();
    const float size = GetSize();
    fGrid = fExtrusion->GetGrid();
    if (!fGrid) {
        // The grid belongs to the object, so its settings and the box go with it. An object that
        // has one keeps its values; the preferences only fill a grid made here.
        fGrid = fExtrusion->MakeGrid();
        if (!fGrid) Failure(kMissingPartFailure);
        fGrid->fSpaceCentre = centre;
        fGrid->fSpaceSize = size;
        if (fPrefs) {
            fGrid->fValue = TModelerGrid::UsableStep(fPrefs->gridStep);
            fGrid->fIncrement = fPrefs->gridInterval;
            fGrid->fShow = fPrefs->showGrid;
            fGrid->fSnap = fPrefs->snap;
        }
    }
    ApplyGrid();
    // Each plane lies on the low side of the box, one size away from the centre. For centre (0, 0,
    // 0) and size 50 the floor is at y = -50, the YZ plane at x = -50 and the XY plane at z = -50.
    fFloorPlane->SetPlacement(
        PlaneTransform({-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, SubtractVector3(centre, {0, size, 0})));
    fYZPlane->SetPlacement(
        PlaneTransform({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, SubtractVector3(centre, {size, 0, 0})));
    fXYPlane->SetPlacement(
        PlaneTransform({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, SubtractVector3(centre, {0, 0, size})));
    // The path drawings hold absolute (y, z) and (x, y): the planes' origins lie on the centre.
    if (fYZEditor) fYZEditor->GetPlaneLink().SetOffset({centre.y, centre.z});
    if (fXYEditor) fXYEditor->GetPlaneLink().SetOffset({centre.x, centre.y});
    CentreSectionPlane();
    // Extents are in the plane's own coordinates, so the same square of -size..size fits all
    // three. The section plane is left to CentreSectionPlane, because its origin need not lie on
    // the centre.
    for (WorkingBoxPlane* plane : {fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()})
        plane->SetExtent({{-size, -size}, {size, size}});
    TCameraNode* camera = GetCamera();
    for (WorkingBoxPlane* plane : {fSectionPlane.get(), fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()}) {
        // Without a camera both are set to null, and PlaneHolds then answers false instead of
        // mapping through an old camera.
        plane->GetProjector().SetCameraTransform(camera ? camera->GetTransform() : nullptr);
        plane->GetProjector().SetCamera(camera ? camera->GetCameraComponent() : nullptr);
    }
}

// The one place that hands the grid's settings to the editors and planes. Code that changes fGrid
// calls it afterwards, or the change stays invisible.
void FreeFormModelerModule::ApplyGrid() {
    if (!fGrid) return;
    const float step = fGrid->fValue;
    for (TPlaneEditor* editor : {fSectionEditor.get(), static_cast<TPlaneEditor*>(fYZEditor.get()),
                                 static_cast<TPlaneEditor*>(fXYEditor.get())}) {
        if (!editor) continue;
        editor->SetGridStep(step);
        editor->SetSnap(fGrid->fSnap != 0);
    }
    for (WorkingBoxPlane* plane : {fSectionPlane.get(), fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()}) {
        plane->SetSnapSpacing({step, step});
        plane->SetLinesPerGridStep(int16_t(fGrid->fIncrement));
    }
    const bool show = fGrid->fShow != 0;
    // The section plane has no entry in fPlaneShown and follows the grid switch alone. The other
    // three show a grid only if they are shown themselves.
    fSectionPlane->SetShowGrid(show);
    fFloorPlane->SetShowGrid(show && fPlaneShown[kFloor]);
    fYZPlane->SetShowGrid(show && fPlaneShown[kYZ]);
    fXYPlane->SetShowGrid(show && fPlaneShown[kXY]);
    InvalidateRender();
}

// Keeps the section plane's square over the box even when the section's origin is off the centre.
void FreeFormModelerModule::CentreSectionPlane() {
    Vector2 offset{0, 0};
    if (fSection && fExtrusion && !fExtrusion->IsSweep()) {
        const Vector3 position = fSectionPlane->GetPlacement().GetPosition();
        // The box centre in the coordinates of a plane laid like the floor, with its first axis
        // along -x and its second along +z. With centre (0, 0, 0), size 50 and a section at x =
        // 10, z = 5 the offset is (10, -5), and the square covers -40..60 by -55..45.
        offset = {position.x - GetCentre().x, -(position.z - GetCentre().z)};
    }
    const float size = GetSize();
    fSectionPlane->SetExtent({{offset.x - size, offset.y - size}, {offset.x + size, offset.y + size}});
    // The grid origin moves with the square, so the editor's grid stays aligned to the box and not
    // to the section's origin.
    if (fSectionEditor) fSectionEditor->SetGridOrigin(offset);
    InvalidateRender();
}

// The box saved in the object's grid takes precedence over the bounds the base class found. A size
// of 0 or less counts as not set and leaves the base result.
void FreeFormModelerModule::ComputeObjectBounds() {
    ModelerModuleBase::ComputeObjectBounds();
    if (fExtrusion && fExtrusion->GetGrid() && fExtrusion->GetGrid()->fSpaceSize > 0) {
        SetCentre(fExtrusion->GetGrid()->fSpaceCentre);
        SetSize(fExtrusion->GetGrid()->fSpaceSize);
    }
}

void FreeFormModelerModule::FitViewToBox(const BBox3& box) {
    const Vector3 centre = box.GetCenter();
    const Vector3 extent = SubtractVector3(box.maximum, box.minimum);
    BBox3 doubled;
    // Centre minus and plus the whole extent, not half of it, doubles the box: 0..10 on an axis
    // becomes -5..15. This leaves room around the object.
    doubled.minimum = SubtractVector3(centre, extent);
    doubled.maximum = AddVector3(centre, extent);
    ModelerModuleBase::FitViewToBox(doubled);
}

void FreeFormModelerModule::ResetView() {
    ModelerModuleBase::ResetView();
    if (EVView* view = GetView()) view->CenterOnFilmPoint({0, 0}, false);
    // Stores the size in the object, where ComputeObjectBounds reads it back. The centre in the
    // grid is not changed here.
    if (fExtrusion && fExtrusion->GetGrid()) fExtrusion->GetGrid()->fSpaceSize = GetSize();
}

void FreeFormModelerModule::SetStandardView(int32_t command) {
    if (command != kFacePlaneCommand) {
        ModelerModuleBase::SetStandardView(command);
        return;
    }
    TCameraNode* camera = GetCamera();
    // Facing a plane needs an editor to take the plane from and a camera to move; without either
    // the view stays as it is.
    if (!fCurrentEditor || !camera) return;
    const TTransform& placement = fCurrentEditor->GetPlaneView().GetPlacement();
    const Vector3 normal = placement.GetMatrix().GetZAxis();
    TTransform transform;
    // Starts from a copy of the camera's transform, so whatever is not replaced below is kept.
    transform.Assign(*camera->GetTransform());
    transform.SetMatrix(placement.GetMatrix());
    // The camera takes over the plane's axes and stands on the line through the box centre along
    // the plane's normal, two sizes away: 100 units for a size of 50.
    const float distance = 2 * GetSize();
    transform.SetPosition(
        AddVector3(GetCentre(), {normal.x * distance, normal.y * distance, normal.z * distance}));
    camera->SetTransform(transform);
    // Remembers the view so that SetupMenus can check the matching item.
    SetViewIndex(kPlaneView);
    camera->PostChanged();
}

void FreeFormModelerModule::UpdateProjector() {
    ModelerModuleBase::UpdateProjector();
    TCameraNode* camera = GetCamera();
    for (WorkingBoxPlane* plane : {fSectionPlane.get(), fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()}) {
        plane->GetProjector().SetCameraTransform(camera ? camera->GetTransform() : nullptr);
        plane->GetProjector().SetCamera(camera ? camera->GetCameraComponent() : nullptr);
        // The plane's own placement is set once more after its camera has changed. The copy keeps
        // the argument apart from the value being written.
        plane->SetPlacement(TTransform(plane->GetPlacement()));
    }
    if (fYZEditor) fYZEditor->RefreshLink();
    if (fXYEditor) fXYEditor->RefreshLink();
    // The section editor has its drawing and link set again through this call, which is why only
    // the path editors are refreshed above.
    PlaceSectionPlane();
    InvalidateRender();
}

// Routing ----------------------------------------------------------------------------------------

bool FreeFormModelerModule::IsEditorOn(const TPlaneEditor* editor) const {
    if (!editor) return false;
    if (editor == fYZEditor.get()) return fYZEditorOn;
    if (editor == fXYEditor.get()) return fXYEditorOn;
    // The section editor has no switch of its own and counts as on.
    return true;
}

// Fills `others` with the editors to try after the current one, and returns how many there are.
// The section editor comes first when a path editor is current; otherwise YZ comes before XY.
int FreeFormModelerModule::CollectOthers(TPlaneEditor* others[2]) const {
    TPlaneEditor* section = fSectionEditor.get();
    TPlaneEditor* yz = fYZEditor.get();
    TPlaneEditor* xy = fXYEditor.get();
    TPlaneEditor* order[2] = {nullptr, nullptr};
    if (fCurrentEditor == yz) {
        order[0] = section;
        order[1] = xy;
    } else if (fCurrentEditor == xy) {
        order[0] = section;
        order[1] = yz;
    } else {
        order[0] = yz;
        order[1] = xy;
    }
    // Editors that are missing or switched off are left out and the rest move up. With YZ current
    // and XY off, only the section editor is returned. Entries beyond the count are not set.
    int count = 0;
    for (TPlaneEditor* editor : order)
        if (editor && IsEditorOn(editor)) others[count++] = editor;
    return count;
}

WorkingBoxPlane* FreeFormModelerModule::ClickPlaneOf(TPlaneEditor* editor) const {
    // While another editor is current the section plane is not displayed, so a click on the floor
    // stands for it. With the floor hidden there is nothing to click, hence null.
    if (editor == fSectionEditor.get()) return fPlaneShown[kFloor] ? fFloorPlane.get() : nullptr;
    return &editor->GetPlaneView();
}

// Tells whether the camera looks along the plane, where a point on the screen no longer gives a
// usable point on the plane.
bool FreeFormModelerModule::IsEdgeOn(const WorkingBoxPlane& plane) const {
    TCameraNode* camera = GetCamera();
    if (!camera) return false;
    const Vector3 normal = plane.GetPlacement().GetMatrix().GetZAxis();
    const Vector3 axis = camera->GetTransform()->GetMatrix().GetZAxis();
    const float normalLength = std::sqrt(DotProduct3(normal, normal));
    const float axisLength = std::sqrt(DotProduct3(axis, axis));
    // A zero-length axis has no direction, and dividing by its length would give no usable cosine.
    if (normalLength == 0 || axisLength == 0) return false;
    // Dividing by both lengths gives the plain cosine even if a matrix carries a scale. It is 1
    // when the plane faces the camera and 0 when seen from the side; the absolute value treats
    // front and back alike.
    return std::fabs(DotProduct3(normal, axis) / (normalLength * axisLength)) < kEdgeOnCosine;
}

bool FreeFormModelerModule::PlaneHolds(WorkingBoxPlane& plane, Point32 point) {
    EVView* view = GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    // Without a port or a camera the point cannot be mapped, and the plane is taken as not hit.
    if (!port || !plane.GetProjector().GetCamera()) return false;
    PickContext pick(int16_t(point.h), int16_t(point.v), *port);
    Vector2 onPlane;
    if (!plane.GetProjector().UVToPlane(pick.GetViewPoint(), onPlane, nullptr, nullptr)) return false;
    const BBox2& extent = plane.GetExtent();
    // The edges belong to the plane. Both coordinates are the plane's own, so the extent set by
    // PlaceWorkingPlanes or CentreSectionPlane applies directly.
    return onPlane.x >= extent.minimum.x && onPlane.x <= extent.maximum.x && onPlane.y >= extent.minimum.y &&
           onPlane.y <= extent.maximum.y;
}

// Offers the click in turn to the number labels, the current editor, the other editors, the other
// sections' outlines and the selection rectangle; what nobody takes goes to the base class.
bool FreeFormModelerModule::DoMouseDown(Point32 point, KEvent& event) {
    const int16_t tool = GetCurrentTool();
    if (tool == kModelerArrowTool && TrackShapeNumberLabel(point)) return true;
    const bool editing = TPlaneEditor::IsEditingTool(tool);
    // A click outside the current editor's plane may make another editor current.
    if (editing && fCurrentEditor && !PlaneHolds(fCurrentEditor->GetPlaneView(), point)) {
        TPlaneEditor* others[2];
        const int count = CollectOthers(others);
        for (int i = 0; i < count; ++i) {
            WorkingBoxPlane* plane = ClickPlaneOf(others[i]);
            // The first plane in CollectOthers' order that holds the point wins, so overlapping
            // planes are settled by that order and not by depth.
            if (plane && PlaneHolds(*plane, point)) {
                SetCurrentEditor(others[i], Force::No);
                break;
            }
        }
    }
    // Checked after the possible change of editor, so it concerns the plane that would really be
    // edited. The click ends here with the alert.
    if (editing && fCurrentEditor && IsEdgeOn(fCurrentEditor->GetPlaneView())) {
        AlertByIDNoParams(kEdgeOnPlaneAlert);
        return true;
    }
    bool taken = false;
    if (fCurrentEditor) {
        bool hit = false;
        // `taken` means the editor dealt with the click, `hit` that the click met something of
        // its. Either one keeps the click from the other editors.
        taken = fCurrentEditor->DoMouseCommand(point, event, hit);
        if (!taken && !hit) {
            // A plane update left open by the editor is carried out before other planes are tried,
            // so that they are tested against the present extent.
            if (fCurrentEditor->IsPlaneUpdatePending()) {
                CentreSectionPlane();
                fCurrentEditor->SetPlaneUpdatePending(false);
            }
            TPlaneEditor* others[2];
            const int count = CollectOthers(others);
            for (int i = 0; i < count && !taken; ++i) {
                // The user sees no alert for these: a plane seen from the side is simply not
                // tried.
                if (IsEdgeOn(others[i]->GetPlaneView())) continue;
                bool otherHit = false;
                const bool otherTaken = others[i]->DoMouseCommand(point, event, otherHit);
                if (otherTaken || otherHit) {
                    // The editor becomes current even if it only reported a hit, so that the
                    // following clicks start with it.
                    SetCurrentEditor(others[i], Force::No);
                    taken = otherTaken;
                    hit = otherHit;
                    break;
                }
            }
            // With every section shown, a click that hit nothing may be on another manual
            // section's outline: that section becomes current and its editor gets the click.
            // Tried before the selection rectangle, which would take the click from it.
            if (editing && !taken && !hit && fShowAllSections) {
                if (TExtrusionSection* section = SectionAt(point)) {
                    SelectSection(section);
                    taken = fSectionEditor->DoMouseCommand(point, event, hit);
                    // Set whatever the editor reported: the click has already selected a section,
                    // so no selection rectangle may start from it.
                    hit = true;
                }
            }
            if (!taken && !hit && tool == kModelerArrowTool) {
                // The last resort of the arrow tool: a drag from empty space. The Shift state is
                // passed along to the tracker.
                fCurrentEditor->NewMarqueeTracker(point, event.IsShiftKeyDown());
                taken = true;
            }
        }
        if (taken && fShowAllSections) {
            NotifySelectionWindows();
            return true;
        }
    }
    if (!taken) ModelerModuleBase::DoMouseDown(point, event);
    NotifySelectionWindows();
    return true;
}

// Asks the current editor first, then the others that are on, and stops at the first that takes
// the command.
bool FreeFormModelerModule::OfferCommandToEditors(int32_t command) {
    if (fCurrentEditor) {
        if (fCurrentEditor->IsPlaneUpdatePending()) {
            // A plane update still open is finished first, so the command works with the current
            // extent and grid origin.
            CentreSectionPlane();
            fCurrentEditor->SetPlaneUpdatePending(false);
        }
        if (fCurrentEditor->DoMenuCommand(command)) return true;
        TPlaneEditor* others[2];
        const int count = CollectOthers(others);
        for (int i = 0; i < count; ++i)
            if (others[i]->DoMenuCommand(command)) return true;
    }
    return false;
}

// The order of the tests decides who gets a command: the free-form commands, the paint tool's edit
// commands, the module's own list, the editors and last the base class.
bool FreeFormModelerModule::DoCommand(int32_t command) {
    KApplication* application = GetApplication();
    if (application) application->SetupMenusNow();
    if (DoFreeFormCommand(command)) return true;
    // Only while a paint tool is active. Otherwise the same commands fall through and reach the
    // plane editors further down.
    if (command >= kFirstEditCommand && command <= kLastEditCommand && IsPaintToolActive())
        return PaintViewModule::DoCommand(command);
    switch (command) {
    case kRenderMode0Command:
    case kRenderMode3Command:
    case kRenderMode5Command:
    case kRenderMode2Command:
        ModelerModuleBase::DoCommand(command);
        // The planes window also shows whether the preview is on, which follows from the render
        // mode, so it is updated after the mode changes.
        UpdatePlanesWindow();
        return true;
    case kGridCommand:
    case kGridCommand2:
        // The grid dialog proper is the application's command. The answer is true even without an
        // application, so the command is not offered further.
        if (application) application->DoMenuCommand(kApplicationGridCommand);
        return true;
    case kPlaneShownCommand:
        PlanesShownChanged();
        return true;
    case kCurrentPlaneCommand:
        CurrentPlaneChosen();
        return true;
    case kFacePlaneCommand:
        SetStandardView(command);
        return true;
    default:
        break;
    }
    if (command >= kFirstStandardViewCommand && command <= kLastStandardViewCommand) {
        SetStandardView(command);
        return true;
    }
    if (command >= kFirstShiftedCommand && command <= kLastShiftedCommand)
        return ModelerModuleBase::DoCommand(command - kShiftedCommandDistance);
    // The editors come before the base class, so a command both know acts on the drawing being
    // edited.
    if (OfferCommandToEditors(command)) return true;
    return ModelerModuleBase::DoCommand(command);
}

// The current editor sees the key before the section shortcuts do, so a Ctrl key it uses itself
// does not change the section.
bool FreeFormModelerModule::DoKeyEvent(KEvent* event) {
    if (!event) return false;
    if (IsPaintToolActive() && PaintViewModule::DoKeyEvent(event)) return true;
    if (fCurrentEditor && fCurrentEditor->DoKeyEvent(*event)) {
        NotifySelectionWindows();
        return false;
    }
    if (event->IsCtrlKeyDown() && event->fKeyCode == kNextSectionKey) {
        // Sent through DoCommand and not straight to StepSection, so the key takes the same path
        // as the menu item.
        DoCommand(kNextSectionCommand);
        return false;
    }
    if (event->IsCtrlKeyDown() && event->fKeyCode == kPreviousSectionKey) {
        DoCommand(kPreviousSectionCommand);
        return false;
    }
    return ModelerModuleBase::DoKeyEvent(event);
}

void FreeFormModelerModule::ToolChanged(int16_t oldTool, int16_t newTool) {
    EVView* view = GetView();
    // The tools whose cursor depends on the current editor: 9500 to 9508 and 9405.
    const bool editorTool = (newTool >= 9500 && newTool <= 9508) || newTool == 9405;
    if (editorTool && view && GetWindow() && fCurrentEditor) {
        const int16_t cursor = fCurrentEditor->GetCursorID();
        // Values 0 and -1 are not passed on, so in those cases the cursor stays as it was.
        if (cursor != 0 && cursor != -1) view->SetCursor(cursor);
    } else if (newTool == kModelerArrowTool && view) {
        view->SetCursor(-1);
    }
    ModelerModuleBase::ToolChanged(oldTool, newTool);
}

// Planes window ----------------------------------------------------------------------------------

TPlanesView* FreeFormModelerModule::GetPlanesView() const {
    TViewPane* pane = GetPane();
    return pane ? pane->GetPlanesView() : nullptr;
}

void FreeFormModelerModule::PlanesShownChanged() {
    TPlanesView* planes = GetPlanesView();
    // Without a grid the planes have not been set up yet, and the window's state is not taken
    // over.
    if (planes && fGrid) {
        fPlaneShown[kFloor] = planes->IsPlaneShown(kFloorWindowPlane);
        fPlaneShown[kYZ] = planes->IsPlaneShown(kYZWindowPlane);
        fPlaneShown[kXY] = planes->IsPlaneShown(kXYWindowPlane);
        const bool show = fGrid->fShow != 0;
        // Must be in the order of fPlaneShown: floor, YZ, XY. The loop uses one index for both.
        WorkingBoxPlane* byIndex[3] = {fFloorPlane.get(), fYZPlane.get(), fXYPlane.get()};
        for (int i = 0; i < 3; ++i) {
            byIndex[i]->SetShowBorder(fPlaneShown[i]);
            byIndex[i]->SetShowGrid(fPlaneShown[i] && show);
        }
        // Hiding a path plane also switches its editor off: CollectOthers then leaves it out and
        // the overlay does not draw it.
        fYZEditorOn = fPlaneShown[kYZ];
        fXYEditorOn = fPlaneShown[kXY];
        EVView* view = GetView();
        const int32_t mode = view ? view->GetRenderMode() : 0;
        // Mode 0 counts as no preview. Turning the preview on goes to mode 3 only from mode 0, so
        // another render mode already chosen is kept. Using DoCommand also updates the planes
        // window.
        if (planes->IsPlaneShown(kPreviewWindowPlane) && mode == 0)
            DoCommand(kRenderMode3Command);
        else if (!planes->IsPlaneShown(kPreviewWindowPlane) && mode != 0)
            DoCommand(kRenderMode0Command);
    }
    InvalidateRender();
}

void FreeFormModelerModule::CurrentPlaneChosen() {
    TPlanesView* planes = GetPlanesView();
    if (!planes) return;
    switch (planes->GetCurrentPlane()) {
    case kXYWindowPlane:
        SetCurrentEditor(fXYEditor.get(), Force::No);
        break;
    case kYZWindowPlane:
        SetCurrentEditor(fYZEditor.get(), Force::No);
        break;
    case kFloorWindowPlane:
        SetCurrentEditor(fSectionEditor.get(), Force::No);
        break;
    // The preview entry has no editor, so choosing it leaves the current one.
    default:
        break;
    }
}

void FreeFormModelerModule::UpdatePlanesWindow() {
    TPlanesView* planes = GetPlanesView();
    if (!planes) return;
    // The floor entry stands for the section editor and is also the value when no editor is
    // current.
    int32_t current = kFloorWindowPlane;
    if (fCurrentEditor && fCurrentEditor == fXYEditor.get()) current = kXYWindowPlane;
    if (fCurrentEditor && fCurrentEditor == fYZEditor.get()) current = kYZWindowPlane;
    EVView* view = GetView();
    const bool preview = view && view->GetRenderMode() != 0;
    // The low bits hold the current plane, and one bit each stands for XY, YZ, floor and preview.
    // With YZ current, all three planes shown and no preview this is 0x01 + 0x10 + 0x20 + 0x40 =
    // 0x71; the preview makes it 0xF1.
    const int32_t flags = current | (fPlaneShown[kXY] ? 0x10 : 0) | (fPlaneShown[kYZ] ? 0x20 : 0) |
                          (fPlaneShown[kFloor] ? 0x40 : 0) | (preview ? 0x80 : 0);
    planes->SetFlags(flags, true);
}

// Context menu -----------------------------------------------------------------------------------

int16_t FreeFormModelerModule::ContextMenuAt(Point32 point) {
    int16_t menu = kModelerViewMenu;
    // The section plane is tested first and only while its editor is current, so it wins where it
    // overlaps a path plane on the screen.
    if (fCurrentEditor == fSectionEditor.get() && fSection && PlaneHolds(*fSectionPlane, point))
        menu = kSectionPlaneMenu;
    else if ((fYZEditorOn && PlaneHolds(*fYZPlane, point)) || (fXYEditorOn && PlaneHolds(*fXYPlane, point)))
        menu = kPathPlaneMenu;
    if (menu != kModelerViewMenu && fCurrentEditor) {
        TShapeDrawing* drawing = fCurrentEditor->GetDrawing();
        // A click on a plane without any selected shape gets the general plane menu, as there is
        // nothing for the shape items to act on. The selection looked at is the current editor's.
        if (!drawing || drawing->CountSelected(TShapeSelectFilter{}) == 0) menu = kPlaneMenu;
    }
    return menu;
}

bool FreeFormModelerModule::DoContextMenu() {
    EVView* view = GetView();
    KWindowPeer* peer = view ? view->GetWindowPeer() : nullptr;
    // False says that no menu could be shown; once a window is there the answer is true, even if
    // nothing is chosen.
    if (!peer) return false;
    Point16 global;
    GetGlobalMouse(global);
    // The mouse is read in global coordinates, then converted to the window's and from there to
    // the view's, which ContextMenuAt and the menu expect.
    peer->GlobalToLocal(global);
    const Point32 mouse = view->PortToViewPoint(global);
    // A command of 0 means that nothing was chosen.
    if (const int32_t command = PopUpViewContextMenu(*view, ContextMenuAt(mouse), mouse))
        view->HandleMenuCommand(command);
    return true;
}

// Drawing ----------------------------------------------------------------------------------------

namespace {

/// Sends the drawing port's paths to a line drawer while it lives (the view does the same around
/// the overlay; a direct call gets it too).
class PortRedirect {
public:
    PortRedirect(TViewDrawingPort& port, ILineDrawer* drawer)
        : fPort(port), fPrevious(port.SetRedirect(drawer)) {}
    // Puts back the drawer that was set before, not null, so redirections can be nested. Running
    // in the destructor covers early returns and exceptions.
    ~PortRedirect() { fPort.SetRedirect(fPrevious); }
    PortRedirect(const PortRedirect&) = delete;
    PortRedirect& operator=(const PortRedirect&) = delete;

private:
    TViewDrawingPort& fPort;
    ILineDrawer* fPrevious;
};

} // namespace

// Draws the parts that are lines: the path planes' contents, the section outlines and the path,
// all sent to `drawer` through the redirected port.
void FreeFormModelerModule::DrawOverlay(const Rect32& area, ILineDrawer* drawer) {
    ModelerModuleBase::DrawOverlay(area, drawer);
    EVView* view = GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    if (!drawer || !port || !GetPrimitive() || !fExtrusion) return;
    PortRedirect redirect(*port, drawer);
    const bool playing = IsScenePlaying(GetModelerObject(), false);
    if (fActive) {
        for (TPathPlaneEditor* editor : {fYZEditor.get(), fXYEditor.get()})
            if (editor && IsEditorOn(editor)) editor->Draw(false);
        // While the scene plays, the section outlines are left out, but the path editors' drawings
        // above remain.
        if (!playing) {
            const TShapeDrawOptions options;
            // The current section is passed along, so that DrawSections can tell it from the
            // others.
            if (fShowAllSections)
                fExtrusion->DrawSections(*port, options, &GetProjector(), fSection, nullptr);
            else if (fSection)
                fSection->DrawOutline(*port, options, &GetProjector(), nullptr);
        }
    }
    // Not tied to fActive, unlike the rest: the path is drawn in render mode 2 for a module in the
    // background too. `view` is not null here, because without it there would be no port.
    if (!playing && fShowPath && view->GetRenderMode() == 2) fExtrusion->DrawPath(port, &GetProjector());
}

void FreeFormModelerModule::DrawOverRender(KPort* port, const Rect32& clip) {
    PaintViewModule::DrawOverRender(port, clip);
    if (!port) return;
    // The labels come before the test for an active module, since GetShapeNumberLabels has
    // conditions of its own and returns an empty list when they are not met.
    DrawShapeNumberLabels(*port);
    if (!GetPrimitive() || !fExtrusion || !fActive) return;
    for (TPathPlaneEditor* editor : {fYZEditor.get(), fXYEditor.get()})
        if (editor && IsEditorOn(editor)) editor->Draw(false);
    if (!IsScenePlaying(GetModelerObject(), false) && fSectionEditor &&
        fCurrentEditor == fSectionEditor.get())
        fSectionEditor->DrawSelectionFeedback();
}

std::vector<FreeFormModelerModule::ShapeNumberLabel>
FreeFormModelerModule::GetShapeNumberLabels(ZeroLabels zeros) {
    // Labels are computed anew on each call and not stored. Drawing and hit testing share this
    // code, so a label is clicked where it is drawn.
    std::vector<ShapeNumberLabel> labels;
    EVView* view = GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    TShapeDrawing* drawing = fSection ? fSection->GetDrawing() : nullptr;
    // Labels exist only while the section editor is current, numbers are switched on and the
    // section has a drawing.
    if (!fShowShapeNumbers || !port || !drawing || !fExtrusion || !fSectionEditor ||
        fCurrentEditor != fSectionEditor.get())
        return labels;
    KFontSpec font;
    font.ReadTextStyle(kShapeNumberTextStyle);
    // Three quarters of the line height plus 4: a line height of 16 gives 16, and 12 gives 13.
    const int16_t height = int16_t(font.GetLineHeight() * 3 / 4 + 4);
    TTransform frame;
    fExtrusion->GetSectionFrame(fSection, frame);
    TSectionProjector mapper(GetProjector(), frame);
    TShapeGroup& root = drawing->GetRoot();
    // Children are counted from 1. Only those directly under the root are visited, so a group gets
    // one label and its members none.
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* shape = root.GetChild(i);
        const int32_t number = fSection->GetShapeNumber(shape);
        if (number == 0 && zeros == ZeroLabels::Skip) continue;
        const TShapeBounds& bounds = shape->GetBounds();
        if (bounds.IsEmpty()) continue;
        // The label sits on the middle of the shape's bounds, at depth 0 of the section's frame,
        // and is mapped from there to the view and then to the port.
        const float centre[3] = {(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2, 0};
        float onView[2] = {0, 0};
        mapper.Map(centre, onView, 0);
        int16_t h = 0, v = 0;
        port->UserPointToDevice(h, v, {onView[0], onView[1]});
        const int16_t width = int16_t(MeasureTextWidth(TString255(std::to_string(number).c_str()), font) + 5);
        Rect16 rect;
        // The right and bottom edges are built from the left and top ones, so odd sizes lose
        // nothing to rounding: width 19 at h = 100 gives 91..110.
        rect.left = int16_t(h - width / 2);
        rect.right = int16_t(rect.left + width);
        rect.top = int16_t(v - height / 2);
        rect.bottom = int16_t(rect.top + height);
        labels.push_back({shape, number, rect});
    }
    return labels;
}

void FreeFormModelerModule::DrawShapeNumberLabels(KPort& port) {
    const std::vector<ShapeNumberLabel> labels = GetShapeNumberLabels();
    if (labels.empty()) return;
    KFontSpec font;
    // The same style as in GetShapeNumberLabels, which measured the text; another one here would
    // not fit the rectangles.
    font.ReadTextStyle(kShapeNumberTextStyle);
    port.SetFont(font);
    port.SetPenNormal();
    constexpr int16_t kCentred = 1;
    constexpr int16_t kOneLineCentredVertically = 2 | 4;
    for (const ShapeNumberLabel& label : labels) {
        // Cleared first, so that the number stays readable over the shape beneath it.
        port.EraseRect(label.rect);
        port.DrawText(label.rect, TString255(std::to_string(label.number).c_str()), kCentred,
                      kOneLineCentredVertically);
        port.FrameRect(label.rect);
    }
}

// Finds a manual section under the point by trying them in path order, so the lowest number wins
// where outlines overlap on the screen.
TExtrusionSection* FreeFormModelerModule::SectionAt(Point32 point) {
    EVView* view = GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    if (!port || !fExtrusion) return nullptr;
    for (int32_t k = 1; k <= fExtrusion->GetVertexCount(); ++k) {
        TExtrusionSection* section = fExtrusion->GetSection(k);
        // Automatic sections cannot be picked this way, and the current one is left out because
        // its own editor has already seen the click.
        if (!section || section->IsAutomatic() || section == fSection) continue;
        SectionHit hit;
        if (section->HitTest(*port, int16_t(point.h), int16_t(point.v), &GetProjector(), hit)) return section;
    }
    return nullptr;
}

// Activation, notices and messages ---------------------------------------------------------------

void FreeFormModelerModule::NotifySelectionWindows() {
    // Does nothing without a document manager or a selection, so it may be called at any stage,
    // including during attaching.
    if (TDocumentManager* manager = GetDocumentManager(); manager && GetSelection())
        manager->NotifyWindows(GetSelection(), false, false, nullptr, 0, 0, true);
}

bool FreeFormModelerModule::Activate(bool active) {
    if (active) {
        RefreshPrefs();
        TSceneNode* object = GetModelerObject();
        // Tells the other modelers of the scene that this one now edits. The module sends itself
        // as the data, by which Notify recognises its own message and does not step down.
        if (TScene* scene = object ? object->GetScene() : nullptr)
            GetChangeNotificationQueue().Post(scene, uint32_t(kEditingRoleNotice), this);
        if (!fActive) {
            if (fExtrusion) {
                // The object may have been changed while this module was inactive, so the
                // section's plane and the path drawings are fetched again.
                PlaceSectionPlane();
                if (fCurrentEditor == fSectionEditor.get()) ShowSectionPlane(true);
                if (fSection && fExtrusion->GetVertexIndex(fSection) == 0)
                    SelectSection(fExtrusion->FirstSection());
                RebuildPathProjections();
            }
            InvalidateRender();
            fActive = true;
        }
    }
    return ModelerModuleBase::Activate(active);
}

// Changes the current section without changing the current editor, which SelectSection would do.
// `keepNumber` keeps the place on the path where it still exists; otherwise the first section is
// taken.
void FreeFormModelerModule::TakeSectionAfterChange(bool keepNumber) {
    if (!fExtrusion) return;
    TExtrusionSection* section = keepNumber ? fExtrusion->GetSection(fSectionNumber) : nullptr;
    if (!section) section = fExtrusion->FirstSection();
    // An object without any section cannot be edited further, so this ends in a failure and not in
    // a null section.
    if (!section) Failure(kNoSectionFailure);
    fSection = section;
    fSectionNumber = fExtrusion->GetVertexIndex(section);
    PlaceSectionPlane();
}

void FreeFormModelerModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    TSceneNode* object = GetModelerObject();
    if (notice == kTimeChangedNotice && fExtrusion) {
        RebuildPathProjections();
        // While the scene plays the section is not looked up again at each step in time, only the
        // path drawings are rebuilt.
        if (!IsScenePlaying(object, false)) TakeSectionAfterChange(true);
    }
    ModelerModuleBase::Notify(scene, notice, data);
    // Another module has taken over the editing. This one gives up its section plane and stops
    // drawing until Activate restores both.
    if (notice == kEditingRoleNotice && data != reinterpret_cast<intptr_t>(this) && fActive) {
        fActive = false;
        if (fCurrentEditor == fSectionEditor.get()) ShowSectionPlane(false);
        InvalidateRender();
    }
    // The notice may name either the scene node or the extrusion object itself. A changed path
    // makes the old number meaningless, so the first section becomes current.
    if (notice == kPathChangedNotice && fExtrusion && object &&
        (data == reinterpret_cast<intptr_t>(object) || data == reinterpret_cast<intptr_t>(fExtrusion))) {
        TakeSectionAfterChange(false);
        CentreSectionPlane();
    }
}

intptr_t FreeFormModelerModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'NumV': {
        if (!fCurrentEditor) return 0;
        const int16_t kind = fCurrentEditor->GetSelectionKind();
        // Index 3 is for anything but a single point or a single shape. A single point uses 0 in
        // the section editor and 1 in a path editor; a single shape uses 2 in both.
        int index = 3;
        if (kind == kSinglePointSelection) index = fCurrentEditor == fSectionEditor.get() ? 0 : 1;
        if (kind == kSingleShapeSelection) index = 2;
        // Made at the first request and used again later, so repeated messages return the same
        // view. The destructor deletes it.
        if (!fNumericViews[index]) {
            // The module owns the view and deletes it: it is no view of the document, which
            // deletes its views when it closes (while this module may live on in its commands).
            fNumericViews[index] =
                GetViewServer().MakeViewTree(nullptr, nullptr, kNumericViewIds[index], {0, 0}, false);
            // View 9521 too: it shows the bounds of this module's selection.
            if (auto* numeric = dynamic_cast<TmdlrNumView*>(fNumericViews[index])) numeric->SetOwner(this);
        }
        return reinterpret_cast<intptr_t>(fNumericViews[index]);
    }
    case 'PrCh':
        RefreshPrefs();
        // Changed preferences overwrite the grid settings of the object being edited, not just
        // those for new objects; its box centre and size are left alone.
        if (fPrefs && fGrid) {
            fGrid->fValue = TModelerGrid::UsableStep(fPrefs->gridStep);
            fGrid->fIncrement = fPrefs->gridInterval;
            fGrid->fShow = fPrefs->showGrid;
            fGrid->fSnap = fPrefs->snap;
            ApplyGrid();
        }
        return 0;
    case 'Impo':
        return 0;
    case 'SObS':
    case 'dimr':
        return 1;
    default:
        return ModelerModuleBase::HandleMessage(message, data);
    }
}

// Menus ------------------------------------------------------------------------------------------

void FreeFormModelerModule::SetupMenus() {
    ModelerModuleBase::SetupMenus();
    EVView* view = GetView();
    // Without a view the mode is -1, which matches none of the items below, so none is checked.
    const int32_t mode = view ? view->GetRenderMode() : -1;
    EnableCheckCommand(kRenderMode0Command, true, mode == 0);
    EnableCheckCommand(kRenderMode2Command, true, mode == 2);
    EnableCheckCommand(kRenderMode3Command, true, mode == 3);
    EnableCheckCommand(kRenderMode5Command, true, mode == 5);
    EnableCheckCommand(kFacePlaneCommand, true, GetStandardView() == kPlaneView);
    // The standard views' commands are consecutive, so the offset from the first command equals
    // the view index.
    for (int32_t i = 0; i <= kLastStandardViewCommand - kFirstStandardViewCommand; ++i)
        EnableCheckCommand(kFirstStandardViewCommand + i, true, GetStandardView() == i);
    TExtrusionObject* object = fExtrusion;
    const bool envelope = object && object->IsEnvelopeOn();
    // Each of these implies that the envelope is on, so with it off the single item checked in
    // this group is the off command.
    const bool symmetric = envelope && object->IsEnvelopeSymmetric();
    const bool bothAxes = envelope && (object->IsVerticalSymmetric() || object->IsHorizontalSymmetric());
    EnableCheckCommand(kEnvelopeOffCommand, true, !envelope);
    EnableCheckCommand(kEnvelopeSymmetricCommand, true, symmetric);
    EnableCheckCommand(kEnvelopeBothCommand, true, bothAxes);
    EnableCheckCommand(kEnvelopeFreeCommand, true, envelope && !symmetric && !bothAxes);
    // Asks for the next manual section, as StepSection does, so the item is off at the end of the
    // path.
    EnableCommand(kNextSectionCommand, object && fSection && object->NextSection(fSection, true));
    EnableCommand(kPreviousSectionCommand, object && fSection && object->PreviousSection(fSection, true));
    EnableCommand(9557, true);
    const bool sectionEditing = fCurrentEditor && fCurrentEditor == fSectionEditor.get();
    // Here automatic sections count as well: this is the direct neighbour on the path, whatever
    // its kind.
    TExtrusionSection* next = object && fSection ? object->NextSection(fSection, false) : nullptr;
    EnableCommand(kMakeAutomaticCommand, sectionEditing && next && next->IsAutomatic());
    // The last section's number equals the vertex count, so the item is off there.
    EnableCommand(9528, sectionEditing && object && fSectionNumber < object->GetVertexCount());
    EnableCheckCommand(9530, sectionEditing, fShowShapeNumbers);
    EnableCommand(9526, sectionEditing);
    EnableCommand(9537, sectionEditing);
    for (int32_t command : {9533, 9434, 9532, 9538, 9539, 9540, 9541, 9543}) EnableCommand(command, true);
    // The editors' own items: the current one when it is the section editor, else the path
    // editor that is on and current.
    if (fCurrentEditor && IsEditorOn(fCurrentEditor)) fCurrentEditor->SetupMenus();
    EnableCheckCommand(9523, true, !fShowAllSections);
    EnableCheckCommand(9555, true, fShowAllSections);
    EnableCheckCommand(9556, true, !fShowAllSections);
    EnableCommand(9542, envelope);
    // Without an object the sweep counts as off.
    EnableCheckCommand(kSweepOffCommand, true, !(object && object->IsSweep()));
    EnableCheckCommand(kSweepOnCommand, true, object && object->IsSweep());
    EnableCommand(9531, true);
}

// Edits --------------------------------------------------------------------------------------------

void FreeFormModelerModule::UpdateAfterEdit(int32_t command, bool refresh) {
    if (!fExtrusion) return;
    // The object is brought up to date before anything is read back from it; the refresh steps
    // below depend on that.
    fExtrusion->Prepare();
    if (refresh) {
        // After an edit in the section editor the drawing is refreshed, then the path, then the
        // path planes' drawings. The plane is placed before it is centred, because
        // CentreSectionPlane reads the new position from its placement.
        if (fSectionEditor && fCurrentEditor == fSectionEditor.get()) {
            if (fSection) fSection->RefreshDrawing();
            fExtrusion->RefreshPath();
            RefreshPathProjections();
            PlaceSectionPlane();
            CentreSectionPlane();
        } else {
            fExtrusion->RefreshPath();
            // A path edit may have taken the current section off the path.
            if (fSection && fExtrusion->GetVertexIndex(fSection) == 0) {
                // The fallback is the first section and not the one at the old number. With no
                // section left the number becomes 0 and PlaceSectionPlane does nothing.
                fSection = fExtrusion->FirstSection();
                fSectionNumber = fSection ? fExtrusion->GetVertexIndex(fSection) : 0;
            }
            PlaceSectionPlane();
        }
        NotifySelectionWindows();
    }
    // Done with or without a refresh, so that the object's users and the command handler hear of
    // each edit.
    PrimitiveChanged(command);
    if (KCommandHandler* handler = GetCommandHandler()) handler->Changed(command, nullptr);
}

void FreeFormModelerModule::RefreshPathProjections() {
    if (!fExtrusion) return;
    // The projections are drawn again into the path editors' drawings, which the path planes'
    // commands may still refer to.
    if (fProfile && fPlan)
        fExtrusion->FillProjectionDrawings(fProfile.get(), fPlan.get());
    else
        RebuildPathProjections();
}

void FreeFormModelerModule::RequestViewRedraw(int32_t mode) {
    EVView* view = GetView();
    if (!view) return;
    // An import may bring a large outline: the view goes to its full render mode.
    if (mode == 3) view->SetRenderMode(3, false);
    // Runs for every mode; only mode 3 changes the render mode as well.
    view->InvalidateRender();
}

// The editors' host --------------------------------------------------------------------------------

TShapeEditor* FreeFormModelerModule::THost::GetMainPaneEditor() {
    // The main pane is the section editor at all times, whether it is current or not.
    return fModule.GetSectionEditor();
}

TShapeEditor* FreeFormModelerModule::THost::GetActivePaneEditor() {
    // The active pane follows SetCurrentEditor and is null while no editor has been made current.
    return fModule.GetCurrentEditor();
}
