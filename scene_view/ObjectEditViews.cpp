// scene_view/ObjectEditViews.cpp - the URL and transform edit views and the new-camera dialogs'
// clusters, with their registrations.
#include "scene_view/ObjectEditViews.h"

#include "controls/KControl.h"
#include "foundation/KObject.h"
#include "framework/KWindow.h"
#include "scene/TTimeManager.h"

namespace {

/// The message of a radio member chosen inside a cluster.
constexpr int32_t kMemberChosenEvent = 12;

TRegisteredClass<KEditURLView> gEditURLViewClass("KEditURLView");
TRegisteredClass<KEditTransformView> gEditTransformViewClass("KEditTransformView");
TRegisteredClass<TCameraPosCluster> gCameraPosClusterClass("TCameraPosCluster");
TRegisteredClass<TNewPersCluster> gNewPersClusterClass("TNewPersCluster");

} // namespace

// The body is empty because the reference itself matters: a call from elsewhere makes the linker
// keep this object file, and with it the four registration objects above.
void RegisterObjectEditViews() {}

// KEditURLView -------------------------------------------------------------------------------------

void KEditURLView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fURL = FindRequiredSubView<KView>(*this, kEditURLTextId);
    fKind = FindRequiredSubView<KView>(*this, kEditURLKindId);
}

// KEditTransformView -------------------------------------------------------------------------------

void KEditTransformView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // Slot i holds the control of id i, the pairing `GetControl` relies on; the array takes its
    // size from the id table, so both grow together.
    for (size_t i = 0; i < kEditTransformControlIds.size(); ++i)
        fControls[i] = FindRequiredSubView<KControl>(*this, kEditTransformControlIds[i]);
    // This has to follow the loop: `GetControl` returns null until the slots are filled, and its
    // result is used here unchecked.
    if (!IsAnimationAvailable()) GetControl(kEditTransformAnimId)->SetDimmed(true, false, true);
}

KControl* KEditTransformView::GetControl(OSType id) const {
    // For example, 'Anim' matches at index 12 and yields `fControls[12]`.
    for (size_t i = 0; i < kEditTransformControlIds.size(); ++i)
        if (kEditTransformControlIds[i] == id) return fControls[i];
    return nullptr;
}

// TCameraPosCluster --------------------------------------------------------------------------------

void TCameraPosCluster::DoPostCreate(KContentHandler* document) {
    KGroupView::DoPostCreate(document);
    fPosition = FindRequiredSubView<KView>(*this, kCameraPosPopupId);
}

void TCameraPosCluster::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The group handles the event first, so the selection read below is the one it leaves.
    KGroupView::DoEvent(eventNumber, source, data);
    // Until `DoPostCreate` has set `fPosition`, events get the group's handling only.
    if (eventNumber != kMemberChosenEvent || !fPosition) return;
    fPosition->SetDimmed(GetSelectedId() != kCameraPosByViewId, true, true);
}

// TNewPersCluster ----------------------------------------------------------------------------------

void TNewPersCluster::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The separate flag makes the search happen once, even when it finds nothing; a null
    // `fSettings` alone could not tell absent from not yet sought.
    if (!fLookedUp) {
        KWindow* window = GetWindow();
        fSettings = window ? window->FindSubView(kNewCameraSettingsId) : nullptr;
        fLookedUp = true;
    }
    KGroupView::DoEvent(eventNumber, source, data);
    if (eventNumber != kMemberChosenEvent || !fSettings) return;
    // Choosing 'OldC' passes true and dims the settings; choosing 'NewC' passes false and enables
    // them again.
    fSettings->SetDimmed(GetSelectedId() != kNewCameraChoiceId, true, true);
}
