// app/GeneralPages.cpp
#include "app/GeneralPages.h"

#include "app/PreferencesDialog.h"
#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"

namespace {

/// The keys of the grid fields in the perspective module's preference block ('pMAP' 9400).
constexpr OSType kLinesPerStepKey = 'Line';
// The value under this key is passed as a float and the one under 'Line' as an int32_t. GetParam
// and SetParam get bare pointers to them, so the variable types in load and apply must stay in
// step with the keys.
constexpr OSType kGridSpacingKey = 'Valu';

/// The preference block of the perspective module's descriptor; null when it has none.
TPreferencePane* PerspectivePrefs() {
    // The descriptor is looked up afresh on each call instead of being cached. No registry, no
    // such module, a descriptor of another class and one without preferences all give null, which
    // callers treat as having no grid to read or write. The pointer returned leads into the
    // descriptor, so the caller does not own it.
    TComponentRegistry* registry = GetComponentRegistry();
    auto* info = dynamic_cast<TModuleInfo*>(
        registry ? registry->FindComponent(kWindowModuleFamily, kPerspectiveModule) : nullptr);
    return info && info->HasPreferences() ? &info->GetPreferences() : nullptr;
}

} // namespace

// TGeneralPage Definition -------------------------------------------------------------------------

void TGeneralPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    // The load and apply methods use these pointers without testing them, so all four must be
    // found before the page is loaded.
    fName = FindRequiredSubView<KEditText>(*this, 'NAME');
    fHidden = FindRequiredSubView<KCheckBox>(*this, 'CLOK');
    fAnimated = FindRequiredSubView<KCheckBox>(*this, 'ANIM');
    fMotionPath = FindRequiredSubView<KCheckBox>(*this, 'MOPA');
}

void TGeneralPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The order of the tests matters: the alert comes last, so it is posed only for this event
    // from the 'ANIM' box and only once the box is unchecked. Checking the box asks nothing.
    if (eventNumber == 4 && source == fAnimated && !fAnimated->IsChecked() &&
        !AlertWithSkip(kAnimationOffAlert, &GetPropPalPrefs().animationAlertSkip)) {
        // The box has already changed when the event arrives, so a refusal has to check it again.
        // Returning here keeps the event from the base class.
        fAnimated->SetChecked(true, true);
        return;
    }
    TPropPalPage::DoEvent(eventNumber, source, data);
}

void TGeneralPage::LoadFromObject(TSceneNode* node) {
    TString255 name;
    node->GetName(name);
    fName->SetText(name, true);
    // The box shows the opposite of the node's flag: a visible node gives an unchecked box, and
    // ApplyToObject inverts it again.
    fHidden->SetChecked(!node->IsVisible(), true);
    fAnimated->SetChecked(node->IsTransformAnimated(), true);
    fMotionPath->SetChecked(node->IsMotionPathShown(), true);
}

void TGeneralPage::ApplyToObject(TSceneNode* node) {
    TString255 name;
    fName->GetText(name);
    node->SetName(name);
    node->SetVisible(!fHidden->IsChecked());
    // This follows SetVisible so that the invalidation works with the new visibility, and it
    // reaches the nodes below as well as this one.
    node->InvalidateSubtree();
    node->SetTransformAnimated(fAnimated->IsChecked());
    node->SetMotionPathShown(fMotionPath->IsChecked());
    // Sent after SetName so that the rebuilt title can read the new name. The source is the page
    // and not fAnimated, so the event passes the alert test in DoEvent and goes on to the base
    // class.
    DoEvent(kPaletteTitleEvent, this, nullptr);
}

// TPrimitiveGeneralPage Definition ----------------------------------------------------------------

void TPrimitiveGeneralPage::DoPostCreate(KContentHandler* document) {
    // The general step finds the four inherited controls, which the inherited load and apply
    // called below depend on.
    TGeneralPage::DoPostCreate(document);
    fMasterName = FindRequiredSubView<KStaticText>(*this, 'MAST');
    fCastsShadows = FindRequiredSubView<KCheckBox>(*this, 'SHDW');
}

void TPrimitiveGeneralPage::LoadFromObject(TSceneNode* node) {
    TGeneralPage::LoadFromObject(node);
    auto* object = dynamic_cast<TObjectNode*>(node);
    TString255 name;
    // The name stays empty for a node that is no object or has no master. It is still written to
    // the field, which clears the name left by the node shown before.
    if (TMaster* master = object ? object->GetMaster() : nullptr) master->GetName(name);
    fMasterName->SetText(name, true);
    fCastsShadows->SetChecked(node->CastsShadows(), true);
}

void TPrimitiveGeneralPage::ApplyToObject(TSceneNode* node) {
    TGeneralPage::ApplyToObject(node);
    // The flag is read from and written to the node itself, so it works even when the cast to an
    // object node in LoadFromObject fails.
    node->SetCastsShadows(fCastsShadows->IsChecked());
}

// TMasterGeneralPage Definition -------------------------------------------------------------------

void TMasterGeneralPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fName = FindRequiredSubView<KEditText>(*this, 'NAME');
}

void TMasterGeneralPage::LoadFromMaster(TMaster* master) {
    TString255 name;
    master->GetName(name);
    fName->SetText(name, false);
}

void TMasterGeneralPage::ApplyToMaster(TMaster* master) {
    TString255 name;
    fName->GetText(name);
    master->SetName(name);
    // The title event comes after the master has its new name, for the same reason as on the node
    // page.
    DoEvent(kPaletteTitleEvent, this, nullptr);
}

// TWorkingBoxGeneralPage Definition ---------------------------------------------------------------

void TWorkingBoxGeneralPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    const OSType colorIds[3] = {'COLI', 'COLA', 'COLB'};
    // The ids follow the order of kWorkingBoxColorKinds, so one index joins a button to its
    // setting: index 1 is 'COLA' and kind 14. Reordering either array alone would swap colours.
    for (int i = 0; i < 3; ++i) fColors[i] = FindRequiredSubView<TColorButton>(*this, colorIds[i]);
    fSpacing = FindRequiredSubView<TFixedNumberText>(*this, 'SPAC');
    fLines = FindRequiredSubView<KEditNumber>(*this, 'LINE');
    fSnap = FindRequiredSubView<KCheckBox>(*this, 'SNAP');
}

void TWorkingBoxGeneralPage::LoadFromObject(TSceneNode*) {
    // Without a preference block the two grid fields keep what they showed, while the colours
    // below are loaded all the same.
    if (TPreferencePane* prefs = PerspectivePrefs()) {
        float spacing = 0;
        int32_t lines = 0;
        prefs->GetParam(kGridSpacingKey, &spacing);
        prefs->GetParam(kLinesPerStepKey, &lines);
        fSpacing->SetValue(spacing, true);
        fLines->SetNumber(lines, true);
    }
    for (int i = 0; i < 3; ++i)
        if (const TColorSetting* setting = GetApplicationColorSetting(kWorkingBoxColorKinds[i]))
            fColors[i]->SetColor(setting->color, true, false);
}

void TWorkingBoxGeneralPage::ApplyToObject(TSceneNode*) {
    if (TPreferencePane* prefs = PerspectivePrefs()) {
        const float spacing = fSpacing->GetValue();
        const int32_t lines = fLines->GetNumber();
        // SetParam takes the address of the value, which is why both numbers are first read into
        // locals of the types used in LoadFromObject.
        prefs->SetParam(kGridSpacingKey, &spacing);
        prefs->SetParam(kLinesPerStepKey, &lines);
    }
    // GetColor writes straight into the application's setting, so no separate store follows. A
    // kind without a setting is skipped.
    for (int i = 0; i < 3; ++i)
        if (TColorSetting* setting = GetApplicationColorSetting(kWorkingBoxColorKinds[i]))
            fColors[i]->GetColor(setting->color);
    // The modules are told last, so one that rereads the preferences or colours while handling the
    // message finds the new values.
    TDocumentManager* manager = GetDocumentManager();
    // Modules are numbered from 1, so three open modules are visited as 1, 2 and 3. A null manager
    // ends the loop at once, and the count is asked again on each pass.
    for (int32_t i = 1; manager && i <= manager->CountOpenModules(); ++i)
        if (ModuleBase* module = manager->GetOpenModule(i))
            module->HandleMessage(kPreferencesChangedMessage, 0);
}

// The statics register each page class on the first call only and keep the registrations for the
// rest of the run.
void RegisterGeneralPages() {
    static TRegisteredClass<TGeneralPage> generalClass("TGeneralPage");
    static TRegisteredClass<TPrimitiveGeneralPage> primitiveClass("TPrimitiveGeneralPage");
    static TRegisteredClass<TMasterGeneralPage> masterClass("TMasterGeneralPage");
    static TRegisteredClass<TWorkingBoxGeneralPage> workingBoxClass("TWorkingBoxGeneralPage");
}
