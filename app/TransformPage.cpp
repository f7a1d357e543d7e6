// app/TransformPage.cpp
#include "app/TransformPage.h"

#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <cmath>

namespace {

// GetPage compares the ids of enclosing views with this one to find the page a sub view belongs
// to.
constexpr OSType kPageId = 'TRNS';
// The tables here are indexed by axis, 0 to 2. The full and compact layouts use the same ids for
// matching fields, so one id is enough to carry a value from one layout to the other.
constexpr OSType kCentreIds[3] = {'XCEN', 'YCEN', 'ZCEN'};
constexpr OSType kHotPointIds[3] = {'XHP ', 'YHP ', 'ZHP '};
constexpr OSType kAngleIds[3] = {'PHY ', 'THET', 'PSY '};
constexpr OSType kSizeIds[3] = {'XSIZ', 'YSIZ', 'ZSIZ'};
constexpr OSType kScaleIds[3] = {'XSCL', 'YSCL', 'ZSCL'};
constexpr OSType kUniformScaleId = 'SCAL';
constexpr int32_t kButtonEvent = 3, kCheckBoxEvent = 4, kPopupEvent = 11;
constexpr int32_t kFieldChanged = 1500, kFieldStepped = 1501, kPageChanged = 1600;
/// -32767 as a 16.16 number field bound.
constexpr int32_t kSignedFieldMinimum = -32767 * 65536;
/// The skip flag of alert 9367 in the perspective module's preference block.
constexpr OSType kSkipBehaviorAlertKey = 'sk67';

// Axis 0 gives x and 1 gives y; every other number gives z, so callers must rule out the -1 of
// AxisOf first.
float Component(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
void SetComponent(Vector3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}
// The result answers two questions at once: whether the event came from this group of fields, and
// which axis it concerns. Fields are matched by pointer, so a compact field with the same id gives
// -1 here.
int AxisOf(const std::array<TFixedNumberText*, 3>& fields, KObject* source) {
    for (int axis = 0; axis < 3; ++axis)
        if (fields[axis] == source) return axis;
    return -1;
}
bool IsFieldEvent(int32_t eventNumber) {
    return eventNumber == kFieldChanged || eventNumber == kFieldStepped;
}

/// The preference block of the perspective module's descriptor; null when it has none.
TPreferencePane* PerspectivePreferenceBlock() {
    TComponentRegistry* registry = GetComponentRegistry();
    // A missing registry, a missing component and a component of another type all end as null
    // here, because dynamic_cast passes null through. Callers therefore need just one test.
    auto* info = dynamic_cast<TModuleInfo*>(
        registry ? registry->FindComponent(kWindowModuleFamily, kPerspectiveModule) : nullptr);
    return info && info->HasPreferences() ? &info->GetPreferences() : nullptr;
}

/// Applies of linked nodes in progress, and whether the link dialog was answered 'over'.
int32_t gLinkedApplyDepth = 0;
// The answer outlives the dialog so that applies nested inside the first can reuse it.
// ApplyToObject clears it when the outermost linked apply ends.
bool gOverrideLink = false;

void SetFieldEnabled(TFixedNumberText* field, bool enabled) {
    // A field already in the wanted state is left alone. Otherwise the enabled state and the
    // dimming change together, so the look of a field follows what it accepts.
    if (field->IsEnabled() == enabled) return;
    field->SetEnabled(enabled, true);
    field->SetDimmed(!enabled, true, false);
}

} // namespace

// The questions the transform edits share ------------------------------------------------------

void AlertTransformBehaviors() {
    TPreferencePane* prefs = PerspectivePreferenceBlock();
    // The flag starts at 0 and goes through the alert by pointer, then back into the preference
    // block. Without a block the alert is still called, but its result is kept nowhere.
    int16_t skip = 0;
    if (prefs) prefs->GetParam(kSkipBehaviorAlertKey, &skip);
    AlertWithSkip(kBehaviorTransformAlert, &skip);
    if (prefs) prefs->SetParam(kSkipBehaviorAlertKey, &skip);
}

bool AskOverrideLink() {
    KApplication* application = GetApplication();
    // The current target is read before the dialog exists, so that the restore step can return to
    // it afterwards.
    KEventHandler* target = application ? application->GetTarget() : nullptr;
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kLinkedTransformDialog, nullptr));
    // The clean-up sits in a destructor so that the window closes and the old target returns even
    // when the modal loop throws. The return value is worked out before the destructor runs, while
    // the window is still open.
    struct Restore {
        KWindow* window;
        KApplication* application;
        KEventHandler* target;
        ~Restore() {
            window->Close();
            if (application && target) application->SetTarget(target);
        }
    } restore{window, application, target};
    return window->PoseModally() == kOverrideLinkItem;
}

// TTransformSubView Definition --------------------------------------------------------------------

TTransformPage* TTransformSubView::GetPage() {
    // The first successful search is cached. A view outside a page yields null and searches again
    // on the next call, so callers have to test the result.
    if (!fPage)
        for (KView* view = GetSuperView(); view; view = view->GetSuperView())
            if (OSType id = 0; view->GetId(id), id == kPageId) {
                fPage = dynamic_cast<TTransformPage*>(view);
                break;
            }
    return fPage;
}

TPropertiesPalette* TTransformSubView::GetPalette() {
    // The palette is the window itself, if it has that type. A failed cast leaves the cache null
    // and is tried again next time.
    if (!fPalette) fPalette = dynamic_cast<TPropertiesPalette*>(GetWindow());
    return fPalette;
}

TFixedNumberText* TTransformSubView::FindField(OSType id) {
    return FindRequiredSubView<TFixedNumberText>(*this, id);
}

// The buttons and texts ---------------------------------------------------------------------------

void TIconButton::Draw(KPort& port, const Rect32&) {
    // The reference value is the icon number of the normal state, and the pressed picture lies at
    // a fixed offset from it.
    const int32_t id = GetReferenceValue() + (GetHilite() ? kPressedIconOffset : 0);
    GetIconCache().DrawIcon(port, ViewToPortRect(GetExtent()), id, false);
}

void TIconButton::DrawHilite(KPort& port, const Rect32& area) {
    Draw(port, area);
}

void TIconToggleButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The state flips before the event goes to the base class, so code reached from there already
    // sees the new value. Clicks from other sources leave it unchanged.
    if (eventNumber == kToggleClickEvent && source == this) fOn = !fOn;
    KControl::DoEvent(eventNumber, source, data);
}

void TIconToggleButton::UpdateHilite() {
    // The button names itself as the source because DoEvent flips the state for no other source.
    HandleEvent(kToggleClickEvent, this, nullptr);
}

void TIconToggleButton::SetOn(bool on, bool redraw) {
    // This sets the state directly instead of sending the click event, so a programmatic change
    // does not go through the flip in DoEvent.
    fOn = on;
    SetHilite(on, redraw);
}

void TIconToggleButton::Draw(KPort& port, const Rect32&) {
    // The pressed icon stands for both "on" and "being pressed", so a button that is on looks the
    // same while the mouse holds it.
    const int32_t id = GetReferenceValue() + (fOn || GetHilite() ? kPressedIconOffset : 0);
    GetIconCache().DrawIcon(port, ViewToPortRect(Rect32{0, 0, 32, 32}), id, false);
}

void TIconToggleButton::DrawHilite(KPort& port, const Rect32& area) {
    Draw(port, area);
}

void TPlainTransformNumberText::DoPostCreate(KContentHandler* document) {
    TFixedNumberText::DoPostCreate(document);
    SetMargins({0, 0, 0, 0}, false);
}

// TPositionTransformView Definition ---------------------------------------------------------------

void TPositionTransformView::DoPostCreate(KContentHandler* document) {
    TTransformSubView::DoPostCreate(document);
    for (int axis = 0; axis < 3; ++axis) {
        fCentre[axis] = FindField(kCentreIds[axis]);
        fHotPoint[axis] = FindField(kHotPointIds[axis]);
    }
    fLock = FindRequiredSubView<TIconToggleButton>(*this, 'LOCK');
    fHotPointToCentre = FindRequiredSubView<KControl>(*this, 'HPCN');
    fCentreToHotPoint = FindRequiredSubView<KControl>(*this, 'CNHP');
    // The lock starts on, so editing a centre or hot point coordinate moves the other one along
    // until the user releases it.
    fLock->SetOn(true, false);
}

void TPositionTransformView::LoadPosition(Vector3 centre, Vector3 hotPoint) {
    SetCentre(centre);
    SetHotPoint(hotPoint);
}

Vector3 TPositionTransformView::GetCentre() {
    return {fCentre[0]->GetValue(), fCentre[1]->GetValue(), fCentre[2]->GetValue()};
}

Vector3 TPositionTransformView::GetHotPoint() {
    return {fHotPoint[0]->GetValue(), fHotPoint[1]->GetValue(), fHotPoint[2]->GetValue()};
}

void TPositionTransformView::SetCentre(Vector3 centre) {
    TTransformPage* page = GetPage();
    for (int axis = 0; axis < 3; ++axis) {
        fCentre[axis]->SetValue(Component(centre, axis), true);
        // The compact copy receives the value read back from the field, not the argument, so both
        // layouts agree on whatever the field made of it.
        if (page) page->MirrorToCompact(kCentreIds[axis], fCentre[axis]->GetValue());
    }
}

void TPositionTransformView::SetHotPoint(Vector3 hotPoint) {
    TTransformPage* page = GetPage();
    for (int axis = 0; axis < 3; ++axis) {
        fHotPoint[axis]->SetValue(Component(hotPoint, axis), true);
        if (page) page->MirrorToCompact(kHotPointIds[axis], fHotPoint[axis]->GetValue());
    }
}

bool TPositionTransformView::IsLocked() const {
    return fLock->IsOn();
}

void TPositionTransformView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TTransformPage* page = GetPage();
    TPropertiesPalette* palette = GetPalette();
    if (eventNumber == kButtonEvent && (source == fHotPointToCentre || source == fCentreToHotPoint)) {
        // The button event is consumed even without a page, since there is nothing to rebuild or
        // apply.
        if (!page) return;
        if (source == fHotPointToCentre)
            SetCentre(GetHotPoint());
        else
            SetHotPoint(GetCentre());
        // The working transform is rebuilt from the changed fields before the palette applies
        // them. Unlike a field edit, which reports kPageChanged to the page, a button marks the
        // page changed and calls Apply itself.
        page->RebuildWorking();
        page->SetChanged(true);
        if (palette) palette->Apply();
        return;
    }
    const int hotAxis = AxisOf(fHotPoint, source), centreAxis = AxisOf(fCentre, source);
    if (IsFieldEvent(eventNumber) && (hotAxis >= 0 || centreAxis >= 0)) {
        // The edit is measured against the loaded transform and the node's box, so it needs a page
        // with a node.
        if (!page || !palette || !page->GetNode()) return;
        const bool hot = hotAxis >= 0;
        const int axis = hot ? hotAxis : centreAxis;
        TTransform& reference = page->GetReference();
        // Both points are recomputed from the reference transform rather than from the fields,
        // which may already hold the new entry.
        const Vector3 loadedHot = reference.TransformPoint(page->GetKeptHotPoint());
        const Vector3 loadedCentre = reference.TransformPoint(page->GetBoxCentre());
        TFixedNumberText* field = hot ? fHotPoint[axis] : fCentre[axis];
        const float value = field->GetValue();
        // The difference is loaded minus typed, and the locked partner subtracts it again. With a
        // loaded hot point x of 10 and centre x of 4, typing 13 for the hot point gives d = -3 and
        // a centre of 4 + 3 = 7, so the distance of 6 is kept.
        const float d = Component(hot ? loadedHot : loadedCentre, axis) - value;
        field->SetValue(value, true);
        page->MirrorToCompact(hot ? kHotPointIds[axis] : kCentreIds[axis], value);
        if (IsLocked()) {
            TFixedNumberText* other = hot ? fCentre[axis] : fHotPoint[axis];
            other->SetValue(Component(hot ? loadedCentre : loadedHot, axis) - d, true);
            page->MirrorToCompact(hot ? kCentreIds[axis] : kHotPointIds[axis], other->GetValue());
        }
        // The page rebuilds its working transform on this event and then passes it to its base
        // class. It is sent last, when both rows of fields are final.
        page->DoEvent(kPageChanged, this, nullptr);
        return;
    }
    TTransformSubView::DoEvent(eventNumber, source, data);
}

// TOrientationTransformView Definition ------------------------------------------------------------

void TOrientationTransformView::DoPostCreate(KContentHandler* document) {
    TTransformSubView::DoPostCreate(document);
    for (int axis = 0; axis < 3; ++axis) fAngles[axis] = FindField(kAngleIds[axis]);
    fMirror = FindRequiredSubView<KCheckBox>(*this, 'MIRR');
    fCentreOfRotation = FindRequiredSubView<KPopupView>(*this, 'COR ');
}

void TOrientationTransformView::LoadOrientation(const TTransform& reference) {
    // The matrix is kept beside the angles so that ApplyOrientation can put it back as it was,
    // without a trip through Euler angles when nothing was edited.
    fLoadedMatrix = reference.GetMatrix();
    float angles[3] = {};
    bool rightHanded = true;
    reference.GetEulerAngles(angles[0], angles[1], angles[2], rightHanded);
    // A left-handed matrix is shown as a right-handed rotation plus the mirror check box, because
    // three angles alone cannot express a reflection.
    fLoadedMirror = !rightHanded;
    TTransformPage* page = GetPage();
    for (int axis = 0; axis < 3; ++axis) {
        fLoadedAngles[axis] = angles[axis] * kDegreesPerRadian;
        fAngles[axis]->SetValue(fLoadedAngles[axis], true);
        if (page) page->MirrorToCompact(kAngleIds[axis], fAngles[axis]->GetValue());
    }
    fMirror->SetChecked(fLoadedMirror, true);
}

void TOrientationTransformView::GetAngles(float radians[3], bool& mirrored) {
    // The fields hold degrees while the transform takes radians: 90 in a field becomes about 1.571
    // here.
    for (int axis = 0; axis < 3; ++axis) radians[axis] = fAngles[axis]->GetValue() / kDegreesPerRadian;
    mirrored = fMirror->IsChecked();
}

bool TOrientationTransformView::ApplyOrientation(TTransform& transform) {
    // A change of the mirror box alone counts as an edit, since it alters the matrix even when the
    // three angles stay the same.
    bool changed = fMirror->IsChecked() != fLoadedMirror;
    for (int axis = 0; axis < 3; ++axis) changed |= float(fAngles[axis]->GetValue()) != fLoadedAngles[axis];
    if (changed) {
        float radians[3];
        bool mirrored = false;
        GetAngles(radians, mirrored);
        transform.SetEulerAngles(radians[0], radians[1], radians[2], !mirrored);
    } else {
        // The loaded matrix goes back in place. The caller hands the false result to
        // BuildTransform, which then leaves the matrix alone and replaces just scale and position.
        transform.SetMatrix(fLoadedMatrix);
    }
    return changed;
}

void TOrientationTransformView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TTransformPage* page = GetPage();
    if (eventNumber == kCheckBoxEvent && source == fMirror) {
        // Mirroring leaves the position fields alone; the page only has to rebuild from the new
        // handedness.
        if (page) page->DoEvent(kPageChanged, this, nullptr);
        return;
    }
    if (IsFieldEvent(eventNumber) && AxisOf(fAngles, source) >= 0) {
        if (!page || !GetPalette()) return;
        for (int axis = 0; axis < 3; ++axis)
            page->MirrorToCompact(kAngleIds[axis], fAngles[axis]->GetValue());
        // With any other popup item the centre and hot point fields stay as they are, and the new
        // angles take effect when the page rebuilds from them.
        if (page->GetNode() && fCentreOfRotation->GetCurrentItem() == 1) {
            // Turn about the hot point: the box centre moves around it.
            TTransform copy(page->GetWorking());
            copy.SetHotPoint(page->GetWorkingHotPoint());
            TTransform fresh;
            copy.SetHotPoint(page->BuildTransform(fresh));
            copy.SetScale(fresh.GetScale());
            copy.SetAxisScale(fresh.GetAxisScale());
            copy.SetMatrix(fresh.GetMatrix());
            // The working transform supplied the placement before this edit, and the fields
            // supplied the new matrix and scales. Mapping the box centre through the mix shows
            // where the turn carries it. This must precede the page event, which overwrites the
            // working transform.
            page->GetPositionView()->SetCentre(copy.TransformPoint(page->GetBoxCentre()));
        }
        page->DoEvent(kPageChanged, this, nullptr);
        return;
    }
    TTransformSubView::DoEvent(eventNumber, source, data);
}

// TSizeScalingTransformView Definition ------------------------------------------------------------

void TSizeScalingTransformView::DoPostCreate(KContentHandler* document) {
    TTransformSubView::DoPostCreate(document);
    for (int axis = 0; axis < 3; ++axis) {
        fSizes[axis] = FindField(kSizeIds[axis]);
        fScales[axis] = FindField(kScaleIds[axis]);
    }
    fUniform = FindField(kUniformScaleId);
    fProp = FindRequiredSubView<KCheckBox>(*this, 'PROP');
    fAnchor = FindRequiredSubView<KPopupView>(*this, 'LOCK');
    // This remembers the user's own choice. It is separate from the proportional mode in force,
    // which loading a node without axis scaling switches on regardless.
    fPropState = fProp->IsChecked();
}

void TSizeScalingTransformView::LoadSizes() {
    TTransformPage* page = GetPage();
    // The sizes come from the node's box, so nothing is shown or altered while the page has no
    // node.
    if (!page || !page->GetNode()) return;
    const Vector3 extent = page->GetBoxExtent();
    const Vector3 axisScale = page->KeptAxisScale();
    const float uniform = page->GetReference().GetScale();
    for (int axis = 0; axis < 3; ++axis) {
        // Size is axis scale times box extent times uniform scale; the scale fields show percent.
        // An extent of 2, an axis scale of 1.5 and a uniform scale of 2 give a size of 6, an axis
        // field of 150 and a uniform field of 200.
        fSizes[axis]->SetValue(Component(axisScale, axis) * Component(extent, axis) * uniform, true);
        fScales[axis]->SetValue(Component(axisScale, axis) * 100, true);
        page->MirrorToCompact(kSizeIds[axis], fSizes[axis]->GetValue());
        // The enabled state travels with the value, so the compact axis scale fields stay dimmed
        // while proportional scaling locks them.
        page->MirrorToCompact(kScaleIds[axis], fScales[axis]->GetValue(), fScales[axis]->IsEnabled());
    }
    fUniform->SetValue(uniform * 100, true);
    page->MirrorToCompact(kUniformScaleId, fUniform->GetValue());
}

void TSizeScalingTransformView::SetProportional(bool on) {
    // Only the mode in force changes here. The remembered user choice is left alone, which lets
    // LoadFromObject force proportional scaling for one node and restore the choice for the next.
    fProportional = on;
    TTransformPage* page = GetPage();
    for (int axis = 0; axis < 3; ++axis) {
        SetFieldEnabled(fScales[axis], !on);
        if (page) page->MirrorToCompact(kScaleIds[axis], fScales[axis]->GetValue(), !on);
    }
    fProp->SetChecked(on, true);
}

void TSizeScalingTransformView::SetPropEnabled(bool enabled) {
    fProp->SetEnabled(enabled, true);
    fProp->SetDimmed(!enabled, true, false);
}

Vector3 TSizeScalingTransformView::GetAxisScales() {
    return Vector3{fScales[0]->GetValue(), fScales[1]->GetValue(), fScales[2]->GetValue()}.Scaled(0.01f);
}

float TSizeScalingTransformView::GetUniformScale() {
    return fUniform->GetValue() * 0.01f;
}

void TSizeScalingTransformView::ApplyRatio(int axis, float r) {
    TTransformPage* page = GetPage();
    TTransform& reference = page->GetReference();
    // An axis of -1 means the uniform field was edited. In that case, and in proportional mode,
    // the ratio goes to the uniform scale; otherwise to one axis scale. With extent 2, axis scale
    // 1.5 and uniform 2, a ratio of 1.5 gives uniform 3 or axis scale 2.25, and the edited size is
    // 9 both ways.
    if (axis < 0 || fProportional)
        reference.SetScale(reference.GetScale() * r);
    else
        SetComponent(page->KeptAxisScale(), axis, Component(page->KeptAxisScale(), axis) * r);
    // The fields show the new scale first, so that the anchor rule builds from them.
    LoadSizes();
    TPositionTransformView* position = page->GetPositionView();
    const int32_t anchor = fAnchor->GetCurrentItem();
    // Other popup items leave the position fields untouched. These two need to know how far the
    // new scale would carry the box centre.
    if (anchor == 2 || anchor == 3) {
        // The working transform still describes the state before this edit, because it is rebuilt
        // only by the page event at the end of this method.
        TTransform copy(page->GetWorking());
        copy.SetHotPoint(page->GetWorkingHotPoint());
        TTransform fresh;
        page->BuildTransform(fresh);
        copy.SetScale(fresh.GetScale());
        copy.SetAxisScale(fresh.GetAxisScale());
        copy.SetMatrix(fresh.GetMatrix());
        const Vector3 centre = copy.TransformPoint(page->GetBoxCentre());
        // Item 2 lets the centre move to its new place. Otherwise the centre stays and the hot
        // point takes the opposite shift: if the centre would go from 4 to 6, a hot point at 10
        // becomes 10 - 2 = 8.
        if (anchor == 2)
            position->SetCentre(centre);
        else
            position->SetHotPoint(
                SubtractVector3(position->GetHotPoint(), SubtractVector3(centre, position->GetCentre())));
    }
    page->DoEvent(kPageChanged, this, nullptr);
}

void TSizeScalingTransformView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TTransformPage* page = GetPage();
    if (eventNumber == kCheckBoxEvent && source == fProp) {
        // The user's choice is recorded before the mode is set. No page event follows, since
        // locking or freeing the axis fields changes no scale by itself.
        fPropState = fProp->IsChecked();
        SetProportional(fPropState);
        return;
    }
    const int sizeAxis = AxisOf(fSizes, source), scaleAxis = AxisOf(fScales, source);
    if (IsFieldEvent(eventNumber) && (sizeAxis >= 0 || scaleAxis >= 0 || source == fUniform)) {
        if (!page || !GetPalette() || !page->GetNode()) return;
        auto* field = static_cast<TFixedNumberText*>(source);
        float value = field->GetValue();
        // Only sizes have this lower limit, so zero or negative entries are raised to it and
        // written back. Scale entries pass through and are judged by their ratio below.
        if (sizeAxis >= 0 && value < kSmallestTransformSize) {
            value = kSmallestTransformSize;
            field->SetValue(value, true);
        }
        const Vector3 axisScale = page->KeptAxisScale();
        const float uniform = page->GetReference().GetScale();
        // This is what the field showed before the edit, recomputed from the kept scales because
        // the field already holds the new entry.
        float shown = 0;
        if (sizeAxis >= 0)
            shown = Component(page->GetBoxExtent(), sizeAxis) * Component(axisScale, sizeAxis) * uniform;
        else if (scaleAxis >= 0)
            shown = Component(axisScale, scaleAxis) * 100;
        else
            shown = uniform * 100;
        // Every edit is turned into a factor on what was shown: typing 9 over a size of 6 gives
        // 1.5. A shown value of zero makes the quotient infinite or not a number, which the next
        // test catches. A ratio of 0 is refused too, since it would leave a scale from which no
        // later ratio could be taken.
        const float r = value / shown;
        if (shown == 0 || !std::isfinite(r) || r == 0) {
            // No extent or no scale to take a ratio of: the edit is refused.
            LoadSizes();
            return;
        }
        // An entry equal to the shown value ends here, so no page event is sent for it.
        if (r == 1) return;
        // For the uniform field both axis numbers are -1, and that is what ApplyRatio reads as
        // "all axes".
        ApplyRatio(sizeAxis >= 0 ? sizeAxis : scaleAxis, r);
        return;
    }
    TTransformSubView::DoEvent(eventNumber, source, data);
}

// TCompactTransformView Definition ----------------------------------------------------------------

void TCompactTransformView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    auto* field = dynamic_cast<TFixedNumberText*>(source);
    // Only direct children count as cells. An edit is replayed on the full layout's field with the
    // same id, so the rules for locks, ratios and anchors live in one place; the results return
    // through MirrorToCompact.
    if (eventNumber == kFieldChanged && field && field->GetSuperView() == this) {
        if (TTransformPage* page = GetPage()) {
            OSType id = 0;
            field->GetId(id);
            page->MirrorToFull(id, field->GetValue());
        }
        return;
    }
    TTransformSubView::DoEvent(eventNumber, source, data);
}

void TCompactTransformView::Draw(KPort& port, const Rect32& area) {
    KView::Draw(port, area);
    const KUIDefaults& ui = GetUIDefaults();
    // A label absent from the view yields an empty rectangle, so the drawing code can use the
    // frames without null tests.
    auto frameOf = [this](OSType id) -> Rect32 {
        KView* label = FindSubView(id);
        return label ? label->GetFrame() : Rect32{};
    };
    // An etched line is a shadow line with a highlight line beside it, one pixel below for a
    // horizontal line and one to the right for a vertical one.
    auto etch = [&](int16_t h1, int16_t v1, int16_t h2, int16_t v2, bool horizontal) {
        port.SetPen(kPenModeCopy, kPenSolid, 1, ui.shadow.red, ui.shadow.green, ui.shadow.blue);
        port.DrawLine(h1, v1, h2, v2);
        port.SetPen(kPenModeCopy, kPenSolid, 1, ui.highlight.red, ui.highlight.green, ui.highlight.blue);
        if (horizontal)
            port.DrawLine(h1, int16_t(v1 + 1), h2, int16_t(v2 + 1));
        else
            port.DrawLine(int16_t(h1 + 1), v1, int16_t(h2 + 1), v2);
    };
    const Rect32 extent = GetExtent();
    // Rows: below the column heads and between the length and the angle blocks.
    const OSType rowLabels[] = {'XL  ', 'OVRL'};
    for (OSType id : rowLabels) {
        const Rect32 label = frameOf(id);
        const Rect16 line = ViewToPortRect({extent.left, label.top - 2, extent.right, label.top - 2});
        etch(line.left, line.top, line.right, line.top, true);
    }
    // Columns: right of the row labels.
    const Rect32 head = frameOf('CENL');
    const Rect16 column = ViewToPortRect({head.left - 3, extent.top, head.left - 3, extent.bottom});
    etch(column.left, column.top, column.left, column.bottom, false);
    // The two cell areas: lengths (centre, hot point, size) and angles with scales.
    const Rect32 lengths{head.left - 1, frameOf('XL  ').top - 1, extent.right - 2,
                         frameOf('ZL  ').bottom + 1};
    const Rect32 angles{head.left - 1, frameOf('YAWL').top - 1, extent.right - 2, frameOf('ROTL').bottom + 1};
    for (const Rect32& cells : {lengths, angles}) {
        const Rect16 rect = ViewToPortRect(cells);
        // The white fill comes first because it would cover the frame and the column separators
        // drawn after it.
        port.FillRectRGB(rect, 0xFFFF, 0xFFFF, 0xFFFF);
        DrawFieldFrame(port, rect);
        port.SetPen(kPenModeCopy, kPenSolid, 1, ui.buttonFace.red, ui.buttonFace.green, ui.buttonFace.blue);
        for (OSType id : {'HPL ', 'SIZL'}) {
            // Only the left edge and the vertical range are used for the separator, so the right
            // edge of 0 has no effect.
            const Rect16 line = ViewToPortRect({frameOf(id).left - 2, cells.top + 2, 0, cells.bottom - 2});
            port.DrawLine(line.left, line.top, line.left, line.bottom);
        }
    }
    port.SetPenNormal();
}

// TTransPageToolbarView Definition ----------------------------------------------------------------

bool TTransPageToolbarView::ChooseTool(int16_t tool) {
    // The page is found by type, starting from the toolbar itself. Every path returns true,
    // including those where no page or layout is found and nothing is switched.
    KView* page = this;
    while (page && dynamic_cast<TTransformPage*>(page) == nullptr) page = page->GetSuperView();
    if (!page) return true;
    KView* full = page->FindSubView('FULL');
    KView* compact = page->FindSubView('CPCT');
    if (full && compact && (tool == kFullLayoutCommand || tool == kCompactLayoutCommand)) {
        // The outgoing layout is hidden before the other is shown, so the two are not visible
        // together.
        const bool showCompact = tool == kCompactLayoutCommand;
        (showCompact ? full : compact)->SetShown(false, true);
        (showCompact ? compact : full)->SetShown(true, true);
    }
    return true;
}

// TTransformPage Definition -----------------------------------------------------------------------

void TTransformPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fSystem = FindRequiredSubView<KPopupView>(*this, 'CSYS');
    fUnit = FindRequiredSubView<KPopupView>(*this, 'UNIT');
    fPosition = FindRequiredSubView<TPositionTransformView>(*this, 'POS ');
    fOrientation = FindRequiredSubView<TOrientationTransformView>(*this, 'ROT ');
    fSize = FindRequiredSubView<TSizeScalingTransformView>(*this, 'SZSC');
    fCompact = FindRequiredSubView<TCompactTransformView>(*this, 'CPVW');
    fFull = FindRequiredSubView<KView>(*this, 'FULL');
    // The compact layout's scroller 'SCRL' is the page's only one: the base step has given its
    // bars the 142 more on the left already.
    size_t next = 0;
    // These loops gather the fields that show lengths: 6 centre and hot point fields from each of
    // two holders, then 3 sizes from each of two, 18 in all. fLengthFields must have room for
    // exactly that order of filling. Angles and percentages stay out because no length unit
    // applies to them.
    for (KView* holder : {static_cast<KView*>(fPosition), static_cast<KView*>(fCompact)})
        for (const OSType* ids : {kCentreIds, kHotPointIds})
            for (int axis = 0; axis < 3; ++axis)
                fLengthFields[next++] = FindRequiredSubView<TFixedNumberText>(*holder, ids[axis]);
    for (KView* holder : {static_cast<KView*>(fSize), static_cast<KView*>(fCompact)})
        for (int axis = 0; axis < 3; ++axis)
            fLengthFields[next++] = FindRequiredSubView<TFixedNumberText>(*holder, kSizeIds[axis]);
    // Positions and angles take negative values too (a template's number field keeps the
    // default range from 0).
    for (KView* holder :
         {static_cast<KView*>(fPosition), static_cast<KView*>(fOrientation), static_cast<KView*>(fCompact)})
        for (const OSType* ids : {kCentreIds, kHotPointIds, kAngleIds})
            for (int axis = 0; axis < 3; ++axis)
                if (auto* field = dynamic_cast<TFixedNumberText*>(holder->FindSubView(ids[axis])))
                    field->SetMinimum(kSignedFieldMinimum);
    // ApplyUnit reads the popup and walks the length fields, so the default item must be set and
    // the fields gathered before it runs.
    fUnit->SetCurrentItem(GetDefaultUnit3D(), false);
    ApplyUnit();
}

TransformSystem TTransformPage::GetSystem() {
    // The popup's item number is used directly as the enum value, so the menu order and the enum
    // must stay in step. Unmatched values land in the default branches, which act as the parent
    // system.
    return TransformSystem(fSystem->GetCurrentItem());
}

TSceneNode* TTransformPage::FindWorkingBox() {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    if (!selection) return nullptr;
    // The view module is asked first and the modeler module only when there is none. With neither,
    // the caller gets null, as it does without a document manager or selection.
    ModuleBase* module =
        selection->GetViewModule() ? selection->GetViewModule() : selection->GetModelerModule();
    return module ? reinterpret_cast<TSceneNode*>(module->HandleMessage(SelectionMessage::kGetWorkingBox, 0))
                  : nullptr;
}

void TTransformPage::GetReferenceTransform(TSceneNode* node, TTransform& out) {
    // The system chosen here must be undone by the matching case in ApplyToObject. A change to one
    // switch needs its counterpart in the other.
    switch (GetSystem()) {
    case TransformSystem::kWorld:
        node->GetGlobalTransform(out);
        return;
    case TransformSystem::kWorkingBox:
        if (TSceneNode* box = FindWorkingBox()) {
            TTransform boxGlobal, inverse, nodeGlobal;
            box->GetGlobalTransform(boxGlobal);
            // The inverse of the box's global transform brings the node's global transform into
            // the box's frame. Concat writes its result into the first argument.
            boxGlobal.GetInverse(inverse);
            node->GetGlobalTransform(nodeGlobal);
            inverse.Concat(out, nodeGlobal);
            return;
        }
        // Without a working box the node is treated as in its own axes. ApplyToObject falls
        // through to the same case, so loading and applying agree.
        out.Reset();
        return;
    case TransformSystem::kOwnAxes:
        // The fields start from a reset transform, so entries read as a change relative to the
        // node's own frame rather than as a placement.
        out.Reset();
        return;
    case TransformSystem::kParent:
    default:
        out.Assign(*node->GetLinkedTransform());
        return;
    }
}

Vector3 TTransformPage::GetBoxCentre() {
    BBox3 box;
    // fNode is used without a test, so callers must make sure a node is loaded. The centre is in
    // the node's own coordinates, which is why callers map it through a transform before showing
    // it.
    fNode->GetBoundingBox(box, 0);
    return box.GetCenter();
}

Vector3 TTransformPage::GetBoxExtent() {
    // The extent comes from the undeformed box, so the sizes shown are those of the node before
    // deformation. The centre above is taken from another box query.
    return fNode->GetUndeformedBoundingBox().GetSize();
}

void TTransformPage::LoadFromObject(TSceneNode* node) {
    if (!node) Failure(-5, 0);
    // The node is stored first because the box helpers called below read it from the field.
    fNode = node;
    GetReferenceTransform(node, fReference);
    fAxisScale = node->GetAxisScale();
    fHotPoint = node->GetHotPoint();
    fPosition->LoadPosition(fReference.TransformPoint(GetBoxCentre()), fReference.TransformPoint(fHotPoint));
    fOrientation->LoadOrientation(fReference);
    // A node that cannot scale its axes separately gets proportional mode with the check box
    // disabled. This comes before LoadSizes, which copies the enabled state of the axis fields to
    // the compact layout.
    if (node->CanScaleAxes()) {
        fSize->SetProportional(fSize->GetPropState());
        fSize->SetPropEnabled(true);
    } else {
        fSize->SetProportional(true);
        fSize->SetPropEnabled(false);
    }
    fSize->LoadSizes();
    // The working transform is built from the fields, so it has to wait until position, angles and
    // scales are all loaded.
    RebuildWorking();
}

Vector3 TTransformPage::BuildTransform(TTransform& transform, bool fromAngles) {
    const Vector3 centre = fPosition->GetCentre();
    const Vector3 hotPoint = fPosition->GetHotPoint();
    // When false, the matrix already in the transform is kept; ApplyToObject uses this for a
    // rotation that was not edited.
    if (fromAngles) {
        float radians[3];
        bool mirrored = false;
        fOrientation->GetAngles(radians, mirrored);
        transform.SetEulerAngles(radians[0], radians[1], radians[2], !mirrored);
    }
    transform.SetScale(fSize->GetUniformScale());
    transform.SetAxisScale(fSize->GetAxisScales());
    // The vector from centre to hot point is a difference, not a place, so the position has to be
    // zero while it is mapped back. Any translation left in the transform would shift the result.
    transform.SetPosition({0, 0, 0});
    // The position below places the local origin; the hot point travels separately.
    transform.SetHotPoint({0, 0, 0});
    // The hot point in node coordinates is the box centre plus the displayed offset with rotation
    // and scale undone. With no rotation, a uniform scale of 2, a box centre of 0, a centre field
    // of 4 and a hot point field of 10, the result is (10 - 4) / 2 = 3.
    const Vector3 local = AddVector3(fNode ? GetBoxCentre() : Vector3{},
                                     transform.InverseTransformPoint(SubtractVector3(hotPoint, centre)));
    transform.SetPosition(hotPoint);
    return local;
}

void TTransformPage::RebuildWorking() {
    // The transform and its hot point are refreshed together, because the turn and scale previews
    // use them as a pair.
    if (fNode) fWorkingHotPoint = BuildTransform(fWorking);
}

void TTransformPage::ApplyUnit() {
    // The factor starts at 1, so lengths are unscaled if the unit lookup leaves it alone.
    double factor = 1;
    TString63 name;
    Get3DUnit(int16_t(fUnit->GetCurrentItem()), factor, name);
    for (TFixedNumberText* field : fLengthFields) field->SetUnitFactor(float(factor));
}

void TTransformPage::MirrorToCompact(OSType id, float value, bool enabled) {
    auto* field = fCompact ? dynamic_cast<TFixedNumberText*>(fCompact->FindSubView(id)) : nullptr;
    // An id with no number field in the compact layout is ignored, so the sub views can mirror
    // everything they show without knowing what that layout contains.
    if (!field) return;
    field->SetValue(value, true);
    SetFieldEnabled(field, enabled);
}

void TTransformPage::MirrorToFull(OSType id, float value) {
    auto* field = fFull ? dynamic_cast<TFixedNumberText*>(fFull->FindSubView(id)) : nullptr;
    if (!field) return;
    field->SetValue(value, true);
    // The field is named as the source, so the sub view that owns it recognises the axis and
    // treats the value like an entry typed there.
    field->DoEvent(kFieldChanged, field, nullptr);
}

void TTransformPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPopupEvent && source == fSystem) {
        // A new coordinate system reloads every field from the node, which replaces entries that
        // were not applied.
        if (fNode) LoadFromObject(fNode);
        return;
    }
    if (eventNumber == kPopupEvent && source == fUnit) {
        ApplyUnit();
        return;
    }
    // The working transform is refreshed before the event goes on, so the base class and whatever
    // it calls find it in step with the fields.
    if (eventNumber == kButtonEvent || eventNumber == kCheckBoxEvent ||
        (eventNumber >= kFieldChanged && eventNumber <= kFieldChanged + 2) || eventNumber == kPageChanged)
        RebuildWorking();
    TPropPalPage::DoEvent(eventNumber, source, data);
}

void TTransformPage::ApplyToObject(TSceneNode* node) {
    if (!node) Failure(-5, 0);
    fNode = node;
    // 1. Behaviours may move the node themselves.
    if (TBehaviorList* behaviors = node->GetBehaviors(); behaviors && behaviors->Count() > 0)
        AlertTransformBehaviors();
    // 2. A linked node: ask once per outermost apply whether to take the link off.
    TLinkComponent* removed = nullptr;
    // This is read before the link may be removed, so the nesting count is raised and lowered by
    // the same condition.
    const bool linked = node->GetLink() != nullptr;
    // The guard lowers the depth on every exit, exceptions included, and the last linked apply to
    // finish forgets the answer.
    struct Nesting {
        bool active;
        ~Nesting() {
            if (active && --gLinkedApplyDepth == 0) gOverrideLink = false;
        }
    } nesting{linked};
    if (linked) {
        // The depth is raised before the question is asked, so the guard stays balanced even if
        // the dialog throws. An apply that starts inside another reaches depth 2, skips the dialog
        // and uses the stored answer.
        if (++gLinkedApplyDepth == 1 && AskOverrideLink()) gOverrideLink = true;
        // If the user declines, nothing is removed and the apply continues with the link in place.
        // A removed link is held here until it is attached again and released.
        if (gOverrideLink) removed = node->RemoveLink();
    }
    try {
        // The node's own frame as it stands, before its hot point moves below.
        TTransform ownFrame;
        node->GetGlobalTransform(ownFrame);
        // 3. The rotation: rebuilt only when edited, so an unedited one keeps its exact matrix.
        const bool fromAngles = fOrientation->ApplyOrientation(fReference);
        // 4., 5.
        node->SetHotPoint({0, 0, 0});
        // The node's hot point is zero during placement to match the transform built here, which
        // also carries a zero hot point. The returned local point is given to the node once it has
        // been placed.
        fHotPoint = BuildTransform(fReference, fromAngles);
        // 6.
        TTransform placed;
        switch (GetSystem()) {
        case TransformSystem::kWorld:
            node->SetGlobalTransform(fReference, 2);
            break;
        case TransformSystem::kWorkingBox:
            if (TSceneNode* box = FindWorkingBox()) {
                TTransform boxGlobal;
                box->GetGlobalTransform(boxGlobal);
                // This reverses the load step: the reference is relative to the box, and the box's
                // global transform takes it back to the world.
                boxGlobal.Concat(placed, fReference);
                node->SetGlobalTransform(placed, 2);
                break;
            }
            [[fallthrough]];
        case TransformSystem::kOwnAxes:
            // The reference is a change within the node's own frame, so it is combined with the
            // frame saved at the start, not with the node's present state.
            ownFrame.Concat(placed, fReference);
            node->SetGlobalTransform(placed, 2);
            break;
        case TransformSystem::kParent:
        default:
            node->SetTransform(fReference);
            break;
        }
        // 7., 8.
        node->SetHotPoint(fHotPoint);
        // The kept axis scale follows what was applied, so that the next ratio edit starts from
        // the node's current scale.
        fAxisScale = fReference.GetAxisScale();
    } catch (...) {
        // A failure must not cost the node its link. It is attached again and the held reference
        // released before the exception travels on.
        if (removed) {
            node->AttachLinkInPlace(removed);
            removed->Release();
        }
        throw;
    }
    // On success the link returns only after the new transform and hot point are set, so it was
    // off the node throughout the placement.
    if (removed) {
        node->AttachLinkInPlace(removed);
        removed->Release();
    }
    // The working transform is rebuilt last, when the reference and the kept hot point are
    // settled, so later previews start from the applied state.
    RebuildWorking();
}

void RegisterTransformPage() {
    // Function-local statics are constructed on the first call only, so calling this again
    // registers nothing twice.
    static TRegisteredClass<TTransformPage> pageClass("TTransformPage");
    static TRegisteredClass<TTransformSubView> subViewClass("TTransformSubView");
    static TRegisteredClass<TPositionTransformView> positionClass("TPositionTransformView");
    static TRegisteredClass<TOrientationTransformView> orientationClass("TOrientationTransformView");
    static TRegisteredClass<TSizeScalingTransformView> sizeClass("TSizeScalingTransformView");
    static TRegisteredClass<TCompactTransformView> compactClass("TCompactTransformView");
    static TRegisteredClass<TTransPageToolbarView> toolbarClass("TTransPageToolbarView");
    static TRegisteredClass<TIconButton> iconButtonClass("TIconButton");
    static TRegisteredClass<TIconToggleButton> toggleClass("TIconToggleButton");
    static TRegisteredClass<TPlainTransformNumberText> numberClass("TPlainTransformNumberText");
    static TRegisteredClass<TTransformPageUnitText> unitTextClass("TTransformPageUnitText");
}
