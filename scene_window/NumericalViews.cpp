// scene_window/NumericalViews.cpp - the numerical position, distance and hot-point views and the
// coordinate-system chooser.
#include "scene_window/NumericalViews.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/BBox.h"
#include "scene/TDeformerComponent.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_window/NumericalWindow.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TNumericalPlacementCommand.h"

#include <cmath>

namespace {

// Shows the selected nodes' placement in number fields and turns typed values into a posted
// command. Refresh loads a node into fEdited and fName and fills the fields; field events change
// those two members; Apply hands them to PostPlacement, which converts to a global placement and
// posts a command if something differs. Two shared counters steer this: a running command keeps
// typed values from being reloaded, and a raised apply nesting makes Refresh return at once. The
// views themselves are made on first request, kept in gViews and deleted by DeleteNumericalViews.
TRegisteredClass<NumericalPView> gNumericalPViewClass("NumericalPView");
TRegisteredClass<NumericalDistView> gNumericalDistViewClass("NumericalDistView");
TRegisteredClass<NumericalHPView> gNumericalHPViewClass("NumericalHPView");
TRegisteredClass<TCSChooser> gCSChooserClass("TCSChooser");

constexpr int32_t kViewButtonEvent = 3, kViewCheckBoxEvent = 4, kViewFieldChanged = 1500,
                  kViewFieldStepped = 1501;
/// The value the views' commands carry while they run.
constexpr int32_t kNumericalCommandValue = 1;

/// -32767 as a 16.16 bound: coordinates and angles may be negative.
constexpr int32_t kSignedFieldMinimum = -32767 * 65536;

constexpr OSType kPositionIds[3] = {'X   ', 'Y   ', 'Z   '};
constexpr OSType kSizeIds[3] = {'SIZX', 'SIZY', 'SIZZ'};
constexpr OSType kAngleIds[3] = {'phy ', 'thet', 'psy '};
constexpr OSType kDistPositionIds[2][3] = {{'X1  ', 'Y1  ', 'Z1  '}, {'X2  ', 'Y2  ', 'Z2  '}};
constexpr OSType kDistNameIds[2] = {'NAM1', 'NAM2'};
constexpr OSType kMarkerIds[2] = {'OBJ1', 'OBJ2'};

/// The views kept for the program, made on first need.
struct TNumericalViews {
    KView* position = nullptr;
    KView* distance = nullptr;
    KView* hotPoint = nullptr;
};
TNumericalViews gViews;

float AxisValue(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
void SetAxisValue(Vector3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}
Vector3 MultiplyAxes(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Tells which field of a group sent an event, or -1 when it was none of them. The null test keeps
// a slot not yet filled from matching a null source.
template <size_t N>
int FieldIndex(const std::array<TFixedNumberText*, N>& fields, KObject* source) {
    for (size_t i = 0; i < N; ++i)
        if (fields[i] && fields[i] == source) return int(i);
    return -1;
}
Vector3 ReadAxisFields(const std::array<TFixedNumberText*, 3>& fields) {
    return {fields[0]->GetValue(), fields[1]->GetValue(), fields[2]->GetValue()};
}
void ShowAxisFields(const std::array<TFixedNumberText*, 3>& fields, Vector3 v) {
    for (int axis = 0; axis < 3; ++axis) fields[size_t(axis)]->SetValue(AxisValue(v, axis), true);
}
/// Degrees as shown: above 180 they count back from 360.
float ShownDegrees(float radians) {
    float degrees = radians * kNumericalDegreesPerRadian;
    // Exactly 180 stays 180, while 270 becomes -90.
    if (degrees > 180) degrees -= 360;
    return degrees + 0.0f; // no "-0.00"
}
/// The box with each axis whose maximum is below its minimum counted as 0 to 0.
BBox3 WithEmptyAxesAtZero(BBox3 box) {
    // With a minimum of 10 and a maximum of 4 the midpoint would be 7; the axis counts as 0 to 0
    // instead, so its centre is 0. An axis with equal ends is flat but valid and keeps its place.
    for (int axis = 0; axis < 3; ++axis)
        if (AxisValue(box.maximum, axis) < AxisValue(box.minimum, axis)) {
            SetAxisValue(box.minimum, axis, 0);
            SetAxisValue(box.maximum, axis, 0);
        }
    return box;
}

/// The apply nesting raised for a scope.
class TApplyNesting {
public:
    // A count and not a flag, so that an inner scope ending does not let refreshes through while
    // an outer one still runs. The destructor lowers it on early returns too.
    TApplyNesting() { ++GetNumericalState().applyNesting; }
    ~TApplyNesting() { --GetNumericalState().applyNesting; }
    TApplyNesting(const TApplyNesting&) = delete;
    TApplyNesting& operator=(const TApplyNesting&) = delete;
};

bool IsRefreshIgnored() {
    return GetNumericalState().applyNesting > 0;
}

KView* MakeKeptView(KView*& kept, int16_t id) {
    // `kept` refers to the slot in gViews, so the view made here is found again by the next
    // request, with the state it had.
    if (!kept) kept = GetViewServer().MakeViewTree(nullptr, nullptr, id, {0, 0}, true);
    return kept;
}

void DeleteKeptView(KView*& kept) {
    if (!kept) return;
    // The view may still hang in a window, so it is taken out of its superview before it is
    // deleted; otherwise the superview would be left with a pointer to freed memory.
    if (KView* superview = kept->GetSuperView()) superview->RemoveSubView(kept);
    delete kept;
    // The null lets MakeKeptView build a new view later and makes a second deletion do nothing.
    kept = nullptr;
}

} // namespace

int32_t RegisterNumericalPViewClass() {
    return RegisterClassCreator(&gNumericalPViewClass);
}
int32_t RegisterNumericalDistViewClass() {
    return RegisterClassCreator(&gNumericalDistViewClass);
}
int32_t RegisterNumericalHPViewClass() {
    return RegisterClassCreator(&gNumericalHPViewClass);
}
int32_t RegisterCSChooserClass() {
    return RegisterClassCreator(&gCSChooserClass);
}

// 'NumV' gives a different view for one node than for two, so the answer depends on the selection
// at the time of asking. A null selection counts as empty and gets null, as do three nodes or
// more. The views stay owned by gViews: a caller that deleted one would leave a dangling pointer
// there.
KView* AnswerNumericalView(OSType message, const TSelection* selection) {
    const int32_t count = selection ? selection->Count() : 0;
    if (message == 'NumV' && count == 1) return MakeKeptView(gViews.position, kNumericalPositionView);
    if (message == 'NumV' && count == 2) return MakeKeptView(gViews.distance, kNumericalDistanceView);
    if (message == 'NumP' && count == 1) return MakeKeptView(gViews.hotPoint, kNumericalHotPointView);
    return nullptr;
}

void DeleteNumericalViews() {
    DeleteKeptView(gViews.position);
    DeleteKeptView(gViews.distance);
    DeleteKeptView(gViews.hotPoint);
}

// TCSChooser Definition ---------------------------------------------------------------------------

TCSChooser::TCSChooser() = default;

void TCSChooser::SetChoice(int32_t choice, bool redraw) {
    fChoice = choice;
    // The names in the list are offset by two: choice 0 shows entry 2 and choice 2 shows entry 4.
    SetTextFromList(kCoordinateSystemNames, int16_t(choice + 2), redraw);
}

void TCSChooser::Choose(int32_t item) {
    // Menu items count from 1, so item 1 becomes choice 0, the object system. A value below 1
    // leaves the choice as it is and sends no event.
    if (item < 1) return;
    SetChoice(item - 1, true);
    // Climbs to the nearest enclosing view with one of the two ids, and stops there. GetId fills
    // `id` before the comma lets the comparison run. The event is sent even when the same system
    // is chosen again, and the numerical views answer it with Refresh, which reloads the placement
    // unless a command is running.
    for (KView* view = GetSuperView(); view; view = view->GetSuperView())
        if (OSType id = 0; view->GetId(id), id == 'TopV' || id == 'TopP') {
            view->DoEvent(kNumericalSystemChangedEvent, this, nullptr);
            return;
        }
}

void TCSChooser::DoPostCreate(KContentHandler* document) {
    KStaticText::DoPostCreate(document);
    SetEnabled(true, false);
    SetChoice(fChoice, false);
}

bool TCSChooser::DoMouseDown(Point32, KEvent&, void*) {
    KMenuDef menu(kCoordinateSystemMenu);
    const Rect16 extent = ViewToPortRect(GetExtent());
    Choose(PopUpMenuFromDef(menu, GetWindow(), {int16_t(extent.left), int16_t(extent.bottom)}));
    return true;
}

// TNumericalViewBase Definition -------------------------------------------------------------------

TSelection* TNumericalViewBase::GetSelection() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentSelection() : nullptr;
}

ENumericalSystem TNumericalViewBase::GetSystem() {
    auto* chooser = dynamic_cast<TCSChooser*>(FindSubView('CSTx'));
    // The cast relies on the enum values following the chooser's order, 0 to 2; a new menu item
    // needs a matching enum value and a case in both conversion functions.
    return chooser ? ENumericalSystem(chooser->GetChoice()) : ENumericalSystem::kWorkingBox;
}

// The box is looked up in the window and not in this view. Without a window or a box the answer is
// false, and changes then wait for kNumericalApplyEvent.
bool TNumericalViewBase::IsAutoOn() {
    KWindow* window = GetWindow();
    auto* box = dynamic_cast<KCheckBox*>(window ? window->FindSubView('AUTO') : nullptr);
    return box && box->IsChecked();
}

TSceneNode* TNumericalViewBase::GetWorkingBox() {
    TSelection* selection = GetSelection();
    return AskWorkingBox(selection ? selection->GetViewModule() : nullptr);
}

TFixedNumberText* TNumericalViewBase::Field(OSType id) {
    return FindRequiredSubView<TFixedNumberText>(*this, id);
}

TFixedNumberText* TNumericalViewBase::SignedField(OSType id) {
    TFixedNumberText* field = Field(id);
    field->SetMinimum(kSignedFieldMinimum);
    // Negating the bound gives 2147418112, which still fits an int32_t; a bound of -32768 in 16.16
    // would not survive the negation.
    field->SetMaximum(-kSignedFieldMinimum);
    return field;
}

// Posts the edited placement and name as one command, and answers whether it did. False covers an
// invalid tree, no change against the node, and no command handler to post to. The comparison is
// made on global placements, so the same test serves each coordinate system.
bool TNumericalViewBase::PostPlacement(TSceneNode& node, const TTransform& edited, const TString& name,
                                       const Vector3* axisScale, bool axisScaleCompared) {
    if (!ValidateTree()) return false;
    // Raised until this method returns, so that a Refresh reached while the command is being
    // posted does not overwrite the fields and fEdited.
    TApplyNesting nesting;
    TSelection* selection = GetSelection();
    ModuleBase* module = selection ? selection->GetViewModule() : nullptr;
    TTransform global, present;
    GlobalFromEdited(GetSystem(), node, GetWorkingBox(), edited, global);
    GetPlacementWithHotPoint(node, present);
    // A scale passed with `axisScaleCompared` false would travel with the command without counting
    // as a change by itself.
    const bool changed = IsNameEdited(node, name) || !global.IsEqual(present) ||
                         (axisScaleCompared && axisScale && *axisScale != node.GetAxisScale());
    KCommandHandler* handler = module ? module->GetCommandHandler() : nullptr;
    if (!changed || !handler) return false;
    handler->PostCommand(new TNumericalPlacementCommand(&node, global, name, selection, module,
                                                        kNumericalPlacementCommand, axisScale,
                                                        kNumericalCommandValue));
    return true;
}

// NumericalPView Definition -----------------------------------------------------------------------

NumericalPView::NumericalPView() = default;

void NumericalPView::DoPostCreate(KContentHandler* document) {
    TNumericalViewBase::DoPostCreate(document);
    fNameField = FindRequiredSubView<KEditText>(*this, 'NAME');
    for (size_t axis = 0; axis < 3; ++axis) {
        fPosition[axis] = SignedField(kPositionIds[axis]);
        fSize[axis] = Field(kSizeIds[axis]);
        fAngles[axis] = SignedField(kAngleIds[axis]);
    }
    fProp = FindRequiredSubView<KCheckBox>(*this, 'Prop');
    fMirror = FindRequiredSubView<KCheckBox>(*this, 'Mirr');
    fLockHotPoint = FindRequiredSubView<KCheckBox>(*this, 'LkHP');
    fLockCentre = FindRequiredSubView<KCheckBox>(*this, 'LkCT');
    fLink1 = FindRequiredSubView<KView>(*this, 'lck1');
    fLink2 = FindRequiredSubView<KView>(*this, 'lck2');
    fReset = FindRequiredSubView<KView>(*this, 'Rst ');
    TPersPrefs prefs;
    const bool known = ReadPersPrefs(nullptr, prefs);
    // Without readable preferences the hot-point lock starts on and the centre lock off, which
    // keeps ClickLock's rule that at least one of them is checked.
    fLockHotPoint->SetChecked(known ? prefs.lockHotPoint != 0 : true, false);
    fLockCentre->SetChecked(known ? prefs.lockCentre != 0 : false, false);
    fProportional = fProp->IsChecked();
    // No node has been asked about its axes yet, so the locks follow the proportional box alone
    // until the first Refresh.
    ShowProportional(false);
}

// The size fields show global sizes, but fEdited's scale is relative to the chosen system. The
// whole placement is therefore converted first: a scale of 2 inside a working box of scale 3
// counts as 6.
float NumericalPView::GetEditedGlobalScale(TSceneNode& node) {
    TTransform global;
    GlobalFromEdited(GetSystem(), node, GetWorkingBox(), fEdited, global);
    return global.GetScale();
}

void NumericalPView::ShowProportional(bool dimLocks) {
    // ChangeSize reads the locks in its proportional branch alone, so they are dimmed when each
    // axis is sized by itself. `dimLocks` dims them as well for a node whose axes cannot be scaled
    // separately.
    const bool dimmed = dimLocks || !fProportional;
    for (KView* view :
         {FindSubView('Lklb'), static_cast<KView*>(fLockHotPoint), static_cast<KView*>(fLockCentre)})
        if (view) view->SetDimmed(dimmed, true, false);
    fLink1->SetShown(fProportional, true);
    fLink2->SetShown(fProportional, true);
}

void NumericalPView::ShowSizes(TSceneNode& node) {
    // The size shown is axis scale times undeformed box times global scale: 1.5 on a box of 10
    // with scale 2 shows 30. fEdited and fAxisScale must be up to date before this is called.
    const Vector3 box = node.GetUndeformedBoundingBox().GetSize();
    const float scale = GetEditedGlobalScale(node);
    for (int axis = 0; axis < 3; ++axis)
        fSize[size_t(axis)]->SetValue(AxisValue(fAxisScale, axis) * AxisValue(box, axis) * scale, true);
}

void NumericalPView::Refresh() {
    if (IsRefreshIgnored()) return;
    TSelection* selection = GetSelection();
    // With no node or several, the fields and the edited values stay as they were.
    if (!selection || selection->Count() != 1) return;
    TSceneNode& node = *selection->First();
    // A numerical command running keeps what the user typed.
    if (GetNumericalState().commandInProgress == 0) {
        LoadEditedPlacement(GetSystem(), node, GetWorkingBox(), fEdited);
        GetShortName(node, fName);
        fAxisScale = node.GetAxisScale();
    }
    fNameField->SetText(fName, true);
    ShowAxisFields(fPosition, fEdited.GetPosition());
    ShowSizes(node);
    float angles[3] = {};
    bool rightHanded = true;
    // The decomposition also reports handedness; a left-handed matrix is what the mirror box
    // stands for, and RebuildMatrix passes the box back inverted in the same way.
    fEdited.GetEulerAngles(angles[0], angles[1], angles[2], rightHanded);
    for (size_t axis = 0; axis < 3; ++axis) fAngles[axis]->SetValue(ShownDegrees(angles[axis]), true);
    fMirror->SetChecked(!rightHanded, true);
    const bool axesScalable = node.CanScaleAxes();
    // Such a node can be sized proportionally alone, so the mode is forced on before
    // ShowProportional reads it. The mode is not put back for the next node; it lasts until the
    // user clicks the box.
    if (!axesScalable) {
        fProportional = true;
        fProp->SetChecked(true, true);
    }
    ShowProportional(!axesScalable);
}

void NumericalPView::RebuildMatrix() {
    float radians[3];
    // One angle cannot be replaced alone in the matrix, so the three fields and the mirror box are
    // read together whichever of them changed.
    for (size_t axis = 0; axis < 3; ++axis)
        radians[axis] = fAngles[axis]->GetValue() / kNumericalDegreesPerRadian;
    fEdited.SetEulerAngles(radians[0], radians[1], radians[2], !fMirror->IsChecked());
}

void NumericalPView::ChangeSize(TSceneNode& node, int axis) {
    const BBox3& box = node.GetUndeformedBoundingBox();
    const Vector3 boxSize = box.GetSize();
    const float s = AxisValue(boxSize, axis);
    TFixedNumberText* field = fSize[size_t(axis)];
    // An axis this thin gives no usable factor, because the next step divides by its size. The
    // field gets the box size back and nothing is edited. The negated comparison also catches a
    // size that is not a number.
    if (!(s >= kSmallestNumericalSize)) {
        field->SetValue(s, true);
        return;
    }
    const float f = field->GetValue() / s;
    if (!fProportional) {
        // With a box of 10, a global scale of 2 and 30 typed, f is 3 and the axis scale becomes
        // 1.5, which ShowSizes turns back into 1.5 * 10 * 2 = 30. The other two axes keep their
        // scales and fields.
        SetAxisValue(fAxisScale, axis, f / GetEditedGlobalScale(node));
        return;
    }
    const float k = AxisValue(fAxisScale, axis);
    // The old scale and hot point are read before SetScale changes fEdited, since the lock
    // branches below need the values from before. With just the hot-point lock on, neither branch
    // runs and the scale is the sole change.
    const float old = fEdited.GetScale();
    const Vector3 h = fEdited.GetHotPoint();
    const Vector3 c = box.GetCenter();
    const bool lockHotPoint = fLockHotPoint->IsChecked(), lockCentre = fLockCentre->IsChecked();
    fEdited.SetScale(f / k);
    if (lockCentre && !lockHotPoint) {
        // The box centre stays: the position moves by the centre's travel.
        const Vector3 arm = fEdited.GetMatrix().Transform(MultiplyAxes(SubtractVector3(c, h), fAxisScale));
        fEdited.SetPosition(AddVector3(fEdited.GetPosition(), arm.Scaled(old - f)));
    } else if (lockCentre && lockHotPoint) {
        // The hot point's place and the box centre stay: the hot point moves inside the object.
        fEdited.SetHotPoint(AddVector3(h.Scaled(old), c.Scaled(f - old)) / f);
    }
    // The other axes grow by the same ratio. With k = 1, f = 3, another axis scale of 2 and a box
    // size of 5, that field shows 2 / 1 * 3 * 5 = 30. The typed field already holds its value and
    // is skipped.
    for (int other = 0; other < 3; ++other)
        if (other != axis)
            fSize[size_t(other)]->SetValue(AxisValue(fAxisScale, other) / k * f * AxisValue(boxSize, other),
                                           true);
}

void NumericalPView::ClickLock(KCheckBox* clicked) {
    // Unchecking the last lock checks it again, so one of the two stays on.
    if (!fLockHotPoint->IsChecked() && !fLockCentre->IsChecked()) clicked->SetChecked(true, true);
    TPersPrefs prefs;
    // The whole record is read first, so that the preferences other than the two locks are written
    // back unchanged.
    if (!ReadPersPrefs(nullptr, prefs)) Failure(-1, 0);
    prefs.lockHotPoint = fLockHotPoint->IsChecked() ? 1 : 0;
    prefs.lockCentre = fLockCentre->IsChecked() ? 1 : 0;
    WritePersPrefs(nullptr, prefs);
}

void NumericalPView::ResetSize(TSceneNode& node) {
    // The sizes are measured on a clone, because the deformer has to come off for that and the
    // node in the scene must stay untouched until the command runs.
    auto* copy = static_cast<TSceneNode*>(FailIfNull(node.Clone(1, nullptr)));
    // Disposes of the clone on leaving the method, also when a later step throws.
    struct TDispose {
        TSceneNode* node;
        ~TDispose() { TTreeItem::DisposeSubtree(node, nullptr); }
    } dispose{copy};
    if (TDeformerComponent* deformer = copy->GetDeformer();
        deformer && deformer->GetComponentID() == kAffineDeformer)
        copy->SetDeformer(nullptr);
    ShowAxisFields(fSize, copy->GetUndeformedBoundingBox().GetSize());
    fEdited.SetScale(1);
    fAxisScale = {1, 1, 1};
    // True passes the axis scale of 1 along even in proportional mode, where Apply would otherwise
    // leave it out. The reset is posted at once, whether or not the automatic box is checked.
    Apply(true);
}

bool NumericalPView::Apply(bool withAxisScale) {
    TSelection* selection = GetSelection();
    if (!selection || selection->Count() != 1) return false;
    // In proportional mode ChangeSize leaves fAxisScale alone, so null is passed and the axis
    // scale plays no part in the comparison.
    const bool giveScale = !fProportional || withAxisScale;
    return PostPlacement(*selection->First(), fEdited, fName, giveScale ? &fAxisScale : nullptr, giveScale);
}

void NumericalPView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TSelection* selection = GetSelection();
    // Null unless exactly one node is selected; the branches below that need a node test for it.
    TSceneNode* node = selection && selection->Count() == 1 ? selection->First() : nullptr;
    switch (eventNumber) {
    case kNumericalRefreshEvent:
    case kNumericalSystemChangedEvent:
        Refresh();
        return;
    case kNumericalApplyEvent:
        Apply(false);
        return;
    case kViewFieldChanged:
    case kViewFieldStepped: {
        if (!node) break;
        if (source == fNameField) {
            fNameField->GetText(fName);
        } else if (FieldIndex(fPosition, source) >= 0) {
            fEdited.SetPosition(ReadAxisFields(fPosition));
        } else if (FieldIndex(fAngles, source) >= 0) {
            RebuildMatrix();
        } else if (const int axis = FieldIndex(fSize, source); axis >= 0) {
            ChangeSize(*node, axis);
        } else {
            break;
        }
        // With the automatic box off, the edit stays in fEdited, fName or fAxisScale until
        // kNumericalApplyEvent arrives.
        if (IsAutoOn()) Apply(false);
        return;
    }
    case kViewCheckBoxEvent:
        if (source == fLockHotPoint || source == fLockCentre) {
            ClickLock(static_cast<KCheckBox*>(source));
            return;
        }
        if (source == fProp) {
            fProportional = fProp->IsChecked();
            // Changing the mode edits nothing by itself, so no command is posted; the locks and
            // sizes are just shown anew.
            ShowProportional(node && !node->CanScaleAxes());
            if (fProportional && node) ShowSizes(*node);
            return;
        }
        if (source == fMirror) {
            RebuildMatrix();
            if (IsAutoOn()) Apply(false);
            return;
        }
        break;
    case kViewButtonEvent:
        if (source == fReset) {
            if (node) ResetSize(*node);
            return;
        }
        break;
    default:
        break;
    }
    TNumericalViewBase::DoEvent(eventNumber, source, data);
}

// NumericalDistView Definition --------------------------------------------------------------------

NumericalDistView::NumericalDistView() = default;

void NumericalDistView::DoPostCreate(KContentHandler* document) {
    TNumericalViewBase::DoPostCreate(document);
    for (size_t which = 0; which < 2; ++which) {
        fNames[which] = FindRequiredSubView<KEditText>(*this, kDistNameIds[which]);
        for (size_t axis = 0; axis < 3; ++axis)
            fPositions[which][axis] = SignedField(kDistPositionIds[which][axis]);
        fMarkers[which] = FindRequiredSubView<KView>(*this, kMarkerIds[which]);
    }
    // The position fields accept negative numbers through SignedField; a distance has no sign, so
    // its bounds are left as they are.
    fDistance = Field('DIST');
    fFresh = true;
}

TSceneNode* NumericalDistView::GetMovingNode() {
    TSelection* selection = GetSelection();
    // fMoving counts from 0 and the selection from 1, so 0 stands for At(1) and 1 for At(2).
    return selection && selection->Count() == 2 ? selection->At(fMoving + 1) : nullptr;
}

Vector3 NumericalDistView::ReadPosition(int16_t which) {
    return ReadAxisFields(fPositions[size_t(which)]);
}

void NumericalDistView::ShowPosition(int16_t which, Vector3 position) {
    ShowAxisFields(fPositions[size_t(which)], position);
}

void NumericalDistView::ShowDistance() {
    // The distance comes from the fields and not from the nodes, so both positions must be shown
    // before this is called. Positions (3, 0, 0) and (0, 4, 0) give 5.
    fDistance->SetValue(SubtractVector3(ReadPosition(0), ReadPosition(1)).Length(), true);
}

void NumericalDistView::Refresh() {
    if (IsRefreshIgnored()) return;
    TSelection* selection = GetSelection();
    if (!selection || selection->Count() != 2) return;
    // The node selected first is the one that moves; the other serves as the fixed point.
    fMoving = selection->At(1) == selection->GetFirstSelected() ? 0 : 1;
    const bool keep = GetNumericalState().commandInProgress != 0;
    for (int16_t which = 0; which < 2; ++which) {
        TSceneNode& node = *selection->At(which + 1);
        // While a command runs, the moving node keeps the typed name and position; the fixed node
        // is still read afresh.
        if (which == fMoving && keep) {
            fNames[size_t(which)]->SetText(fName, true);
            ShowPosition(which, fEdited.GetPosition());
            continue;
        }
        TString31 name;
        GetShortName(node, name);
        fNames[size_t(which)]->SetText(name, true);
        TTransform placement;
        LoadEditedPlacement(GetSystem(), node, GetWorkingBox(), placement);
        ShowPosition(which, placement.GetPosition());
        // fEdited and fName hold the moving node's data alone, because that is the node Apply
        // posts.
        if (which == fMoving) {
            fEdited.Assign(placement);
            fName.Assign(name);
        }
    }
    ShowDistance();
    fMarkers[size_t(fMoving)]->SetDimmed(true, true, false);
    fMarkers[size_t(1 - fMoving)]->SetDimmed(false, true, false);
}

bool NumericalDistView::Apply() {
    TSceneNode* node = GetMovingNode();
    return node && PostPlacement(*node, fEdited, fName, nullptr, false);
}

void NumericalDistView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TSelection* selection = GetSelection();
    const bool working = selection && selection->Count() == 2;
    switch (eventNumber) {
    case kNumericalRefreshEvent:
    case kNumericalSystemChangedEvent:
        Refresh();
        return;
    case kNumericalApplyEvent:
        if (working) Apply();
        return;
    case kViewButtonEvent:
        if (working && dynamic_cast<KButton*>(source)) {
            // Cycling the selection makes the other node the first one. fMoving follows in
            // Refresh, the one place that sets it.
            selection->CycleFirst(1, false);
            return;
        }
        break;
    case kViewFieldChanged:
    case kViewFieldStepped: {
        if (!working) return;
        fFresh = false;
        const size_t moving = size_t(fMoving);
        if (source == fDistance) {
            const Vector3 p = ReadPosition(fMoving), q = ReadPosition(int16_t(1 - fMoving));
            // Two nodes at the same point have no direction between them, so the moving node is
            // then sent along the z axis.
            Vector3 u{0, 0, 1};
            if (p != q) SubtractVector3(p, q).GetUnit(u);
            // The moving node slides along the line from the fixed one. With q at the origin, p at
            // (3, 4, 0) and 10 typed, u is (0.6, 0.8, 0) and the new position (6, 8, 0).
            const Vector3 placed = AddVector3(q, u.Scaled(fDistance->GetValue()));
            ShowPosition(fMoving, placed);
            fEdited.SetPosition(placed);
            if (IsAutoOn()) Apply();
            return;
        }
        if (source == fNames[0] || source == fNames[1]) {
            // The name is stored without posting, even with the automatic box on, and goes out
            // with the next Apply.
            fNames[moving]->GetText(fName);
            return;
        }
        for (size_t which = 0; which < 2; ++which)
            if (const int axis = FieldIndex(fPositions[which], source); axis >= 0) {
                // One axis is replaced and the other two keep fEdited's own values. The number is
                // read from the moving node's field whichever row sent the event, so typing in the
                // fixed node's row does not move that node.
                Vector3 position = fEdited.GetPosition();
                SetAxisValue(position, axis, fPositions[moving][size_t(axis)]->GetValue());
                fEdited.SetPosition(position);
                if (IsAutoOn())
                    Apply();
                else
                    ShowDistance();
                return;
            }
        break;
    }
    default:
        break;
    }
    TNumericalViewBase::DoEvent(eventNumber, source, data);
}

// NumericalHPView Definition ----------------------------------------------------------------------

NumericalHPView::NumericalHPView() = default;

void NumericalHPView::DoPostCreate(KContentHandler* document) {
    TNumericalViewBase::DoPostCreate(document);
    fNameField = FindRequiredSubView<KEditText>(*this, 'NAME');
    for (size_t axis = 0; axis < 3; ++axis) fPosition[axis] = SignedField(kPositionIds[axis]);
    fLock = FindRequiredSubView<KCheckBox>(*this, 'LOCK');
}

bool NumericalHPView::IsLocked() {
    return fLock->IsChecked();
}

void NumericalHPView::ShowHotPoint() {
    // The loaded placement carries the node's hot point, so its position is the hot point's place
    // and can be shown directly.
    ShowAxisFields(fPosition, fEdited.GetPosition());
}

void NumericalHPView::Refresh() {
    if (IsRefreshIgnored()) return;
    TSelection* selection = GetSelection();
    if (!selection || selection->Count() != 1) return;
    TSceneNode& node = *selection->First();
    if (GetNumericalState().commandInProgress == 0) {
        LoadEditedPlacement(GetSystem(), node, GetWorkingBox(), fEdited);
        GetShortName(node, fName);
    }
    fNameField->SetText(fName, true);
    ShowHotPoint();
}

bool NumericalHPView::Apply() {
    TSelection* selection = GetSelection();
    return selection && selection->Count() == 1 &&
           PostPlacement(*selection->First(), fEdited, fName, nullptr, false);
}

void NumericalHPView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TSelection* selection = GetSelection();
    TSceneNode* node = selection && selection->Count() == 1 ? selection->First() : nullptr;
    switch (eventNumber) {
    case kNumericalRefreshEvent:
    case kNumericalSystemChangedEvent:
        Refresh();
        return;
    case kNumericalApplyEvent:
        Apply();
        return;
    case kViewButtonEvent:
        if (node && source == FindSubView('Sd2C')) {
            // The centre is in the object's own coordinates, as the hot point is. Empty axes are
            // zeroed first, so that a node without extent gets 0 and not the midpoint of an
            // inverted box.
            const Vector3 centre = WithEmptyAxesAtZero(node->GetUndeformedBoundingBox()).GetCenter();
            // SetHotPoint takes the centre itself, while MoveHotPointLocal takes an offset, hence
            // the subtraction: a hot point at x 2 and a centre at x 5 give a move of 3. The button
            // applies at once, without asking for the automatic box.
            if (IsLocked())
                fEdited.SetHotPoint(centre);
            else
                fEdited.MoveHotPointLocal(SubtractVector3(centre, fEdited.GetHotPoint()));
            ShowHotPoint();
            Apply();
            return;
        }
        break;
    case kViewFieldChanged:
    case kViewFieldStepped:
        if (!node) return;
        if (source == fNameField) {
            fNameField->GetText(fName);
        } else if (const int axis = FieldIndex(fPosition, source); axis >= 0) {
            Vector3 move;
            // Both calls below take an offset, so the typed coordinate is turned into a
            // difference: 10 typed over a stored 4 moves by 6.
            SetAxisValue(move, axis,
                         fPosition[size_t(axis)]->GetValue() - AxisValue(fEdited.GetPosition(), axis));
            // When locked, the whole placement is translated and the object goes with its hot
            // point; otherwise the hot point moves alone, along the axes in which the coordinates
            // are shown.
            if (IsLocked())
                fEdited.Translate(move);
            else
                fEdited.MoveHotPointParent(move);
        } else {
            break;
        }
        if (IsAutoOn()) Apply();
        return;
    default:
        break;
    }
    TNumericalViewBase::DoEvent(eventNumber, source, data);
}
