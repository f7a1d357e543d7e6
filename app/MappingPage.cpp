// app/MappingPage.cpp
#include "app/MappingPage.h"

#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/KScrollView.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TBoundedNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TTransform.h"

#include <iterator>

namespace {

/// The box view's face buttons and their bits.
struct FaceButton {
    OSType id;
    int16_t bit;
};
// The six bits add up to kAllFacesFlags (1 + 2 + 4 + 8 + 16 + 32 = 63) and stay clear of 64, the
// custom bit. A change here must keep both true.
constexpr FaceButton kFaceButtons[] = {{'XZ+ ', 1}, {'XY+ ', 2},  {'YZ+ ', 4},
                                       {'XZ- ', 8}, {'XY- ', 16}, {'YZ- ', 32}};
/// The cylindrical and spherical view's buttons and their flags.
constexpr FaceButton kAxisButtons[] = {{'X   ', 1}, {'Y   ', 2}, {'Z   ', 4}, {'CUST', kCustomMappingFlag}};
// The order is that of fAngles and of the angle arguments of the matrix functions; LoadAngles and
// WriteAngles pair them by index alone.
constexpr OSType kAngleFieldIds[3] = {'PHY ', 'THET', 'PSY '};

// A source that is null or no view gives 0, which equals none of the button ids, so the handlers
// then pass the event on.
OSType ModeSourceId(KObject* source) {
    OSType id = 0;
    if (auto* view = dynamic_cast<KView*>(source)) view->GetId(id);
    return id;
}

/// The master whose UV spaces an object node's page offers.
TMaster* MappedMasterOf(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    return object ? object->GetMaster() : nullptr;
}

} // namespace

// TMappingModeViewBase Definition -----------------------------------------------------------------

void TMappingModeViewBase::FindAngleControls() {
    for (int i = 0; i < 3; ++i) fAngles[i] = FindRequiredSubView<TFixedNumberText>(*this, kAngleFieldIds[i]);
    fCustomAngles = FindRequiredSubView<KView>(*this, 'CUSV');
}

void TMappingModeViewBase::DimCustomAngles() {
    const bool custom = fList && (fList->GetMappingDirection() & kCustomMappingFlag) != 0;
    fCustomAngles->SetDimmed(!custom, true, true);
}

// Needs fList: both LoadShading methods store the list before they call this.
void TMappingModeViewBase::LoadAngles() {
    DimCustomAngles();
    Matrix3 matrix;
    fList->GetMappingMatrix(matrix);
    float angles[3] = {};
    bool rightHanded = true;
    MatrixToEulerAngles(matrix, angles[0], angles[1], angles[2], rightHanded);
    // The fields hold degrees and the matrix functions use radians: pi / 2 shows as 90, and
    // WriteAngles divides by the same factor.
    for (int i = 0; i < 3; ++i) fAngles[i]->SetValue(angles[i] * kDegreesPerRadian, true);
}

void TMappingModeViewBase::WriteAngles() {
    float angles[3];
    for (int i = 0; i < 3; ++i) angles[i] = fAngles[i]->GetValue() / kDegreesPerRadian;
    // The mapping matrix is kept in the mirrored form: third row negated.
    if (fList) fList->SetMappingMatrix(EulerAnglesToMatrix(angles[0], angles[1], angles[2], false));
    // The qualified call goes straight to KView and skips the mode view's own DoEvent. It follows
    // the write, so a receiver that reads the list finds the new matrix.
    KView::DoEvent(kShadingChangedEvent, this, nullptr);
}

void TMappingModeViewBase::ChangeFlags(int16_t flags) {
    // Written first because DimCustomAngles reads the flags back from the list, not from the
    // argument.
    if (fList) fList->SetMappingDirection(flags);
    KView::DoEvent(kShadingChangedEvent, this, nullptr);
    DimCustomAngles();
}

// TBoxMappingModeView Definition ------------------------------------------------------------------

void TBoxMappingModeView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    (void)FindRequiredSubView<KRadio>(*this, 'FULL');
    // Only their presence is checked; the buttons are later known by id, so no pointers are kept.
    for (const FaceButton& face : kFaceButtons) (void)FindRequiredSubView<KRadio>(*this, face.id);
    fFaces = FindRequiredSubView<KGroupView>(*this, 'FACE');
    fAligned = FindRequiredSubView<KRadio>(*this, 'ALGN');
    fCustom = FindRequiredSubView<KRadio>(*this, 'CUST');
    FindAngleControls();
}

void TBoxMappingModeView::LoadShading(TPaintShapeList* list) {
    fList = list;
    const int16_t flags = list->GetMappingDirection();
    // Only one exact face bit matches. Flags 66 (64 + 2) give 'XY+ ' with 'CUST' on; 63, or a mix
    // such as 3, matches no button and stays 'FULL'.
    OSType face = 'FULL';
    for (const FaceButton& button : kFaceButtons)
        if ((flags & ~kCustomMappingFlag) == button.bit) face = button.id;
    fFaces->SelectById(face);
    const bool custom = (flags & kCustomMappingFlag) != 0;
    fCustom->SetOn(custom, true);
    fAligned->SetOn(!custom, true);
    LoadAngles();
}

void TBoxMappingModeView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kRadioButtonMessage && fList) {
        const OSType id = ModeSourceId(source);
        // The orientation is read from the button, not from the stored flags. With 'CUST' on, 'YZ+
        // ' gives 4 | 64 = 68 and 'FULL' gives 63 | 64 = 127.
        const int16_t custom = fCustom->IsOn() ? kCustomMappingFlag : 0;
        const int16_t flags = fList->GetMappingDirection();
        // A change of orientation keeps the stored face bits, even a mix that the view shows as
        // 'FULL': 3 with 'CUST' on becomes 67.
        if (id == 'ALGN' || id == 'CUST') return ChangeFlags(int16_t((flags & ~kCustomMappingFlag) | custom));
        if (id == 'FULL') return ChangeFlags(int16_t(kAllFacesFlags | custom));
        for (const FaceButton& face : kFaceButtons)
            if (id == face.id) return ChangeFlags(int16_t(face.bit | custom));
    }
    if ((eventNumber == 1500 || eventNumber == 1501) && fList) return WriteAngles();
    KView::DoEvent(eventNumber, source, data);
}

// TSphCylMappingModeView Definition ---------------------------------------------------------------

void TSphCylMappingModeView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    for (const FaceButton& axis : kAxisButtons) (void)FindRequiredSubView<KRadio>(*this, axis.id);
    fAxes = FindRequiredSubView<KGroupView>(*this, 'ORIE');
    FindAngleControls();
}

void TSphCylMappingModeView::LoadShading(TPaintShapeList* list) {
    fList = list;
    const int16_t flags = list->GetMappingDirection();
    OSType chosen = kBlankId;
    // The whole flag value is compared, so 64 finds 'CUST', but 65 finds no button and leaves
    // kBlankId.
    for (const FaceButton& axis : kAxisButtons)
        if (flags == axis.bit) chosen = axis.id;
    fAxes->SelectById(chosen);
    LoadAngles();
}

void TSphCylMappingModeView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kRadioButtonMessage && fList) {
        const OSType id = ModeSourceId(source);
        // Custom is one of four exclusive choices here: going from 'CUST' to 'Y   ' turns 64 into
        // 2, and ChangeFlags then dims the angles.
        for (const FaceButton& axis : kAxisButtons)
            if (id == axis.id) return ChangeFlags(axis.bit);
    }
    if ((eventNumber == 1500 || eventNumber == 1501) && fList) return WriteAngles();
    KView::DoEvent(eventNumber, source, data);
}

// TMappingModePage Definition ---------------------------------------------------------------------

TMappingModePage::TMappingModePage() = default;

TMappingModePage::~TMappingModePage() {
    // The shown mode view goes with the header; the others belong to no view.
    for (TMappingModeViewBase* view : fModeViews)
        if (view && !view->GetSuperView()) delete view;
    if (fList) fList->Release();
}

void TMappingModePage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fScroller = FindRequiredSubView<KScrollView>(*this, 'SCRL');
    // A second call stops here; building again would add another header and overwrite the pointers
    // to the mode views.
    if (fPopup) return;
    fHeader = new KCollapsibleView(nullptr, nullptr, TString255(), kCollapsibleExpanded);
    fScroller->AddSubView(fHeader);
    fPopup = new KPopupView;
    fPopup->InitWithMenu(fHeader, {0, 25}, {18, 150}, kSizeKeepCurrent, kSizeKeepCurrent, kMappingModeMenu, 1,
                         -1, 0, KFontSpec());
    for (int i = 0; i < 3; ++i) {
        KView* view = GetViewServer().MakeViewTree(document, nullptr, kMappingModeViews[i], {0, 0}, true);
        fModeViews[i] = dynamic_cast<TMappingModeViewBase*>(view);
        // Catches a template that gave no view as well as one whose root has another class. That
        // view is in no superview, so it is deleted before the failure.
        if (!fModeViews[i]) {
            delete view;
            Failure(-5, 0);
        }
    }
}

TMappingModeViewBase* TMappingModePage::GetModeView(int32_t kind) const {
    return kind >= 1 && kind <= 3 ? fModeViews[kind - 1] : nullptr;
}

void TMappingModePage::FitPopupTo(TMaster* master) {
    auto* primitive = dynamic_cast<TPrimitive*>(master);
    const bool wanted = primitive && primitive->GetNbrUVSpace() > 0 && !master->NeedsProjectedMapping();
    // The item count is the only record of the own-UV-space item: four items with it, three
    // without. ItemOfKind and KindOfCurrentItem use the same test, so another mode in the menu
    // would upset all three.
    const bool present = fPopup->CountItems() == 4;
    if (wanted && !present) {
        TString255 text;
        GetIndexedString(text, kShadingPageTexts, 2);
        fPopup->InsertFirstItem(text, false);
        fPopup->SetItemValue(1, kOwnUVSpaceItemValue, false);
    } else if (!wanted && present) {
        fPopup->DeleteItem(1, false);
    }
}

// With the own-UV-space item, kinds 0 to 3 are items 1 to 4; without it, kinds 1 to 3 are items 1
// to 3. Other values fall back to the box item, so kind 0 shows as box when the master offers no
// UV space of its own.
int32_t TMappingModePage::ItemOfKind(int32_t kind) {
    if (kind == 4) kind = 1; // shown as box mapping
    const bool ownUV = fPopup->CountItems() == 4;
    if (ownUV) return kind >= 0 && kind <= 3 ? kind + 1 : 2;
    return kind >= 1 && kind <= 3 ? kind : 1;
}

// Reverses the shift of ItemOfKind: kind 2 comes back from item 3 of four and from item 2 of
// three.
int32_t TMappingModePage::KindOfCurrentItem() {
    const int32_t item = fPopup->GetCurrentItem();
    return fPopup->CountItems() == 4 ? item - 1 : item;
}

bool TMappingModePage::ShowModeView(Edit edit) {
    const int32_t kind = KindOfCurrentItem();
    // fShownKind starts at -1, so the first load installs its mode view even for kind 0, which has
    // none.
    const bool changed = kind != fShownKind;
    if (changed) {
        // Loading skips this write, so a kind that is merely displayed as box, such as 4, stays
        // unchanged in the copy.
        if (edit == Edit::Yes && fList) fList->SetMappingKind(kind);
        fItem = int16_t(fPopup->GetCurrentItem());
        fShownKind = kind;
        fShown = GetModeView(kind);
        fHeader->SetContents(fShown, false);
    }
    // Done even when the kind is unchanged, since LoadElement has made a new copy whose pointer
    // and values the view needs. The cast holds because fShown is only ever set from GetModeView.
    if (fShown && fList) static_cast<TMappingModeViewBase*>(fShown)->LoadShading(fList);
    return changed;
}

void TMappingModePage::LoadElement(TShadingElement* element, TMaster* master) {
    if (fList) fList->Release();
    fList = nullptr;
    // The clone keeps edits out of the node's or master's own element. A null element or one of
    // another class leaves no copy, and the popup then shows box.
    if (auto* list = dynamic_cast<TPaintShapeList*>(element))
        fList = static_cast<TPaintShapeList*>(list->Clone(1));
    // Must precede ItemOfKind, which counts the popup's items to place the kind.
    FitPopupTo(master);
    fPopup->SetCurrentItem(ItemOfKind(fList ? fList->GetMappingKind() : 1), true);
    ShowModeView(Edit::No);
    fItem = int16_t(fPopup->GetCurrentItem());
}

void TMappingModePage::LoadFromObject(TSceneNode* node) {
    auto* bounded = dynamic_cast<TBoundedNode*>(node);
    if (bounded) (void)bounded->GetShading(); // brought up to date with the animation
    LoadElement(bounded ? bounded->GetShadingElement() : nullptr, MappedMasterOf(node));
}

void TMappingModePage::LoadFromMaster(TMaster* master) {
    LoadElement(master->GetShading(), master);
}

void TMappingModePage::ApplyToObject(TSceneNode*) {}
void TMappingModePage::ApplyToMaster(TMaster*) {}

void TMappingModePage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    TPropPalPage* shading = FindSiblingPage(*this, kShadingPageId);
    if (eventNumber == kPopupMessage && source == fPopup) {
        // Choosing the mode already shown changes nothing and reports nothing.
        if (ShowModeView(Edit::Yes)) shading->DoEvent(kShadingChangedEvent, this, nullptr);
        return;
    }
    shading->DoEvent(eventNumber, source, data);
}

TPropPalPage* FindSiblingPage(KView& view, OSType id) {
    KWindow* window = view.GetWindow();
    auto* page = window ? dynamic_cast<TPropPalPage*>(window->FindSubView(id)) : nullptr;
    // Covers a view in no window, an unknown id and a subview of another class; DoEvent uses the
    // result without a null check.
    if (!page) Failure(-5, 0);
    return page;
}

void RegisterMappingPage() {
    // Function-local statics are constructed on the first call only, so a repeated call registers
    // nothing again.
    static TRegisteredClass<TMappingModePage> pageClass("TMappingModePage");
    static TRegisteredClass<TBoxMappingModeView> boxClass("TBoxMappingModeView");
    static TRegisteredClass<TSphCylMappingModeView> sphCylClass("TSphCylMappingModeView");
}
