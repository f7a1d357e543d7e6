// paint_view/TShMappingViews.cpp - the mapping kind tools, the mapping parameter panels and the
// icon controls of the paint palette.
#include "paint_view/TShMappingViews.h"

#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "paint/shapes/TPaintShapeList.h"

namespace {

// Edits how a painted-shape list is mapped. SetList loads a panel's controls from the list, and
// later clicks write straight back into it through the panel's DoEvent. An icon control turns a
// click into its own event number, updates its on state and then passes the event on, so the panel
// reads the new state. The box panel switches that number between toggling and choosing as its
// mode changes. The kind tools touch no list: they post an event to the 'SHAD' panel, which reads
// the chosen tool.
TRegisteredClass<TShMappingKindView> gMappingKindViewClass("TShMappingKindView");
TRegisteredClass<TMappingParamsView> gMappingParamsViewClass("TMappingParamsView");
TRegisteredClass<TSphericalMappingView> gSphericalMappingViewClass("TSphericalMappingView");
TRegisteredClass<TCylindricalMappingView> gCylindricalMappingViewClass("TCylindricalMappingView");
TRegisteredClass<TBoxMappingView> gBoxMappingViewClass("TBoxMappingView");
TRegisteredClass<TIconCheckBox> gIconCheckBoxClass("TIconCheckBox");
TRegisteredClass<TIconRadio> gIconRadioClass("TIconRadio");

constexpr int16_t kOutOfMemory = -108;
/// The face shown in face mode before one is chosen: 'YZ+ ', direction 4.
constexpr int16_t kDefaultFace = kFacePlusX;
// Has to name the same face as kDefaultFace: SetMode lights the icon by this id while DoEvent
// stores the flag in the list.
constexpr OSType kDefaultFaceId = 'YZ+ ';

/// The axis radios of the spherical and cylindrical panels with their directions.
struct AxisControl {
    OSType id;
    int16_t direction;
};
constexpr AxisControl kAxisControls[] = {{'X   ', kAxisX}, {'Y   ', kAxisY}, {'Z   ', kAxisZ}};

int16_t FaceFlagOf(OSType id) {
    for (const BoxFaceControl& face : kBoxFaceControls)
        if (face.id == id) return face.flag;
    // 0 means "not a face" and callers test it as false, so no face may have the flag 0.
    return 0;
}

} // namespace

// TShMappingKindView Definition --------------------------------------------------------------------

TShMappingKindView::TShMappingKindView() {
    try {
        fOwnUVIcon = GetIconCache().LoadIcon(kOwnUVTool, kOwnUVIconVariants);
    } catch (const TFailure& failure) {
        if (failure.Number() != kOutOfMemory) throw;
        // With 0 DrawButton leaves out the disabled look, and the tools still work. Failures other
        // than running out of memory leave the constructor.
        fOwnUVIcon = 0;
    }
}

int16_t TShMappingKindView::ToolOfKind(int32_t kind) {
    switch (kind) {
    case 0:
        return kOwnUVTool;
    case 1:
        return kBoxMappingTool;
    case 2:
        return kCylindricalMappingTool;
    default:
        // Also taken for -1, the kind the shading panel passes when it has no list.
        return kSphericalMappingTool;
    }
}

int32_t TShMappingKindView::KindOfTool(int16_t tool) {
    // Relies on the four tool numbers being consecutive and in kind order: 9833 - 9831 gives kind
    // 2.
    return tool >= kOwnUVTool && tool <= kSphericalMappingTool ? tool - kOwnUVTool : -1;
}

bool TShMappingKindView::AskToolChange(int16_t tool) {
    if (tool == kOwnUVTool && fOwnUVUnavailable) return false;
    KWindow* window = GetWindow();
    KView* panel = window ? window->FindSubView(kShadingPanelId) : nullptr;
    // Posted rather than called directly, because the panel takes the new kind from the tool bar's
    // selected tool, and this method answers before the change is made. Without a window, panel or
    // application the change is still allowed, just not announced.
    if (KApplication* application = GetApplication(); application && panel)
        application->PostEvent(new KPostedEvent(kLocalToolChangedEvent, this, panel));
    return true;
}

void TShMappingKindView::DrawButton(KPort& port, int16_t tool, const KToolButton& button, bool marked,
                                    bool dimmed, int32_t icon) {
    TLocalToolbarView::DrawButton(port, tool, button, marked, dimmed, icon);
    // Drawn after the base class so that it lies over the finished button; the icon test covers a
    // family that failed to load.
    if (tool == kOwnUVTool && fOwnUVUnavailable && fOwnUVIcon > 0)
        GetIconCache().DrawIconVariant4(port, button.rect, fOwnUVIcon);
}

// TMappingParamsView Definition --------------------------------------------------------------------

void TMappingParamsView::UpdateCustom(bool show, bool force) {
    bool shown = show;
    // The matrix is looked at only when the caller leaves the question open. (false, true) hides
    // both views whatever the matrix, as box mode does; (false, false) shows them for a list with
    // its own matrix.
    if (!show && !force && fList) {
        Matrix3 matrix;
        fList->GetMappingMatrix(matrix);
        shown = !matrix.IsIdentity();
    }
    if (KView* other = FindSubView('OTHR')) other->SetShown(shown, true);
    if (KView* custom = FindSubView('CUST')) custom->SetShown(shown, true);
}

// TAxisMappingView Definition ----------------------------------------------------------------------

void TAxisMappingView::SetList(TPaintShapeList* list) {
    // Stored first because UpdateCustom reads the matrix from fList.
    TMappingParamsView::SetList(list);
    UpdateCustom(false, false);
    auto* group = dynamic_cast<KGroupView*>(FindSubView('DIR '));
    if (!group || !list) return;
    // Stays chosen for a direction that is not exactly one axis, for example 64 or a combination
    // such as 3.
    OSType chosen = 'OTHR';
    for (const AxisControl& axis : kAxisControls)
        if (axis.direction == list->GetMappingDirection()) chosen = axis.id;
    group->SelectById(chosen);
}

void TAxisMappingView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kIconChooseEvent && fList) {
        const OSType id = GetEventSourceId(source);
        // Kept for a source that is not one of the three axes, 'OTHR' included, so another control
        // in this panel sending event 12 would also set the custom direction.
        int16_t direction = kFaceCustom;
        for (const AxisControl& axis : kAxisControls)
            if (axis.id == id) direction = axis.direction;
        fList->SetMappingDirection(direction);
    }
    TMappingParamsView::DoEvent(eventNumber, source, data);
}

// TBoxMappingView Definition -----------------------------------------------------------------------

void TBoxMappingView::SetList(TPaintShapeList* list) {
    const int16_t direction = list ? list->GetMappingDirection() : 0;
    const bool single = TPaintShapeList::IsSingleFace(direction);
    if (auto* modes = dynamic_cast<KGroupView*>(FindSubView('BOXM')))
        modes->SelectById(single ? 'face' : 'box ');
    // Comes before the loop over the faces: a change of mode turns on all six or the default one,
    // and the loop then puts in the list's real bits. Direction 5, for example, is 1 + 4 and
    // lights 'XZ+ ' and 'YZ+ '.
    SetMode(!single);
    for (const BoxFaceControl& face : kBoxFaceControls)
        if (auto* control = dynamic_cast<TIconToggle*>(FindSubView(face.id)))
            control->SetOn((direction & face.flag) != 0, true);
    TMappingParamsView::SetList(list);
    // SetMode has called UpdateCustom while fList was still the previous list. This forced call
    // settles the custom controls for the new one: shown for a single face, hidden for a box.
    UpdateCustom(single, true);
}

void TBoxMappingView::SetMode(bool box) {
    // Calling with the current mode keeps the faces the user has set; only the custom controls are
    // updated.
    if (box != IsBoxMode()) {
        fBoxMode = box ? 1 : 0;
        // The six faces only: 'OTHR' keeps its own state.
        for (const BoxFaceControl& face : kBoxFaceControls) {
            if (face.flag == kFaceCustom) continue;
            auto* control = dynamic_cast<TIconToggle*>(FindSubView(face.id));
            if (!control) continue;
            control->SetEventNumber(box ? kIconToggleEvent : kIconChooseEvent);
            // Matches what DoEvent stores next to the mode change: the full box for 'box ', the
            // default face for 'face'.
            control->SetOn(box || face.id == kDefaultFaceId, true);
        }
    }
    UpdateCustom(false, box);
}

void TBoxMappingView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = GetEventSourceId(source);
    if (fList && eventNumber == kIconChooseEvent) {
        if (id == 'box ') {
            SetMode(true);
            fList->SetMappingDirection(kAllBoxFaces);
        } else if (id == 'face') {
            SetMode(false);
            fList->SetMappingDirection(kDefaultFace);
        } else if (const int16_t flag = FaceFlagOf(id); flag && !IsBoxMode()) {
            // Replaces the whole direction, so the previously chosen face is dropped from the list
            // as well.
            fList->SetMappingDirection(flag);
            // One face at a time: the others go off.
            for (const BoxFaceControl& face : kBoxFaceControls)
                if (auto* control = dynamic_cast<TIconToggle*>(FindSubView(face.id)))
                    control->SetOn(face.id == id, true);
        }
    } else if (fList && eventNumber == kIconToggleEvent) {
        // 'NONM' may be a plain check box or an icon; both are accepted, and another kind of
        // source changes nothing.
        if (id == 'NONM') {
            if (auto* box = dynamic_cast<KCheckBox*>(source))
                fList->SetMapn(box->IsChecked());
            else if (auto* icon = dynamic_cast<TIconToggle*>(source))
                fList->SetMapn(icon->IsOn());
        } else if (const int16_t flag = FaceFlagOf(id); flag && IsBoxMode()) {
            if (auto* control = dynamic_cast<TIconToggle*>(source)) {
                // The icon has toggled itself before passing the event on, so IsOn is the new
                // state. With direction 63, switching off 'XZ- ' gives 63 & ~8 = 55, and switching
                // it on again gives 63; the other faces keep their bits.
                const int16_t direction = fList->GetMappingDirection();
                fList->SetMappingDirection(control->IsOn() ? int16_t(direction | flag)
                                                           : int16_t(direction & ~flag));
            }
        }
    }
    TMappingParamsView::DoEvent(eventNumber, source, data);
}

// TIconToggle Definition ---------------------------------------------------------------------------

bool TIconToggle::DoMouseDown(Point32, KEvent&, void*) {
    // Passing itself as the source lets the subclass recognise its own click and change state
    // before the event goes on.
    DoEvent(fEventNumber, this, nullptr);
    return true;
}

void TIconToggle::DrawOnFrame(KPort& port) {
    Rect16 frame = GetExtent().ToRect16();
    frame.Inset({1, 1});
    // Pen settings left by earlier drawing would otherwise change the frame.
    port.SetPenNormal();
    port.FrameRect(frame);
}

// TIconCheckBox Definition -------------------------------------------------------------------------

void TIconCheckBox::SetOn(bool on, bool redraw) {
    if (on == IsOn()) return;
    fOn = on ? 1 : 0;
    // The on state is drawn as the hilite, which DrawHilite turns into a frame, so fOn and the
    // hilite must change together.
    SetHilite(on, redraw);
}

void TIconCheckBox::DrawHilite(KPort& port, const Rect32&) {
    DrawOnFrame(port);
}

void TIconCheckBox::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Toggled before the event goes on; in the other order the box panel would store the state
    // from before the click.
    if (eventNumber == kIconToggleEvent && source == this) Toggle();
    KIcon::DoEvent(eventNumber, source, data);
}

// TIconRadio Definition ----------------------------------------------------------------------------

void TIconRadio::DoPostCreate(KContentHandler* document) {
    KIcon::DoPostCreate(document);
    // Replaces the toggling default, so a click cannot turn a lit radio off; the box panel may
    // change the number later.
    fEventNumber = kIconChooseEvent;
}

void TIconRadio::SetOn(bool on, bool redraw) {
    if (on == IsOn()) return;
    fOn = on ? 1 : 0;
    // A radio does not use the hilite: Draw takes the frame from fOn, so the icon has to be
    // redrawn.
    if (redraw) DrawNow();
}

void TIconRadio::Draw(KPort& port, const Rect32& area) {
    KIcon::Draw(port, area);
    if (IsOn()) DrawOnFrame(port);
}

void TIconRadio::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Ends here, so being switched by these events is not reported onward as a new choice.
    if (eventNumber == kIconOnEvent || eventNumber == kIconOffEvent) {
        SetOn(eventNumber == kIconOnEvent, true);
        return;
    }
    if (eventNumber == fEventNumber && source == this) {
        if (eventNumber == kIconToggleEvent)
            Toggle();
        else if (eventNumber == kIconChooseEvent && !IsOn())
            SetOn(true, true);
    }
    // Clicking a radio that is already on changes nothing in it, but the choice is still passed
    // on.
    KIcon::DoEvent(eventNumber, source, data);
}

void RegisterMappingKindClass() {
    RegisterClassCreator(&gMappingKindViewClass);
}
