// app/TRFeaturePrefsView.cpp
#include "app/TRFeaturePrefsView.h"

#include "app/TDocumentManager.h"
#include "components/TComponentRegistry.h"
#include "controls/KPopupView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "rendering/RenderFeaturePrefs.h"

namespace {

/// The popup change event.
constexpr int32_t kPopupChangedEvent = 11;
/// The feature component made when none is chosen (`GetFeatureComponent`).
constexpr OSType kFallbackFeature = 'RayT';

/// Each popup and the family it lists, in the view's order.
struct Choice {
    OSType popupId;
    OSType family;
};
constexpr Choice kChoices[4] = {{kRendererPopupId, 'rend'},
                                {kShadowPopupId, 'shdF'},
                                {kReflectionPopupId, 'fleF'},
                                {kRefractionPopupId, 'fraF'}};

OSType ChosenID(OSType family) {
    return family == 'rend' ? GetPreferredRendererID() : GetFeatureComponentID(family);
}

void Choose(OSType family, OSType id) {
    if (family == 'rend')
        SetPreferredRendererID(id);
    else
        SetFeatureComponentID(family, id);
}

TComponentFamily* FamilyOf(OSType family) {
    TComponentRegistry* registry = FailIfNull(GetComponentRegistry());
    return registry->FindFamily(family);
}

/// Lists the family's components in the popup and makes the chosen one current (see
/// `TRFeaturePrefsView::DoPostCreate`).
void FillPopup(KPopupView& popup, OSType family) {
    popup.RemoveAllItems(false);
    TComponentIterator components(FamilyOf(family), TComponentIterator::Order::ByName);
    // With no choice made the features come from 'RayT': that is what the popup shows, so that
    // opening the page changes nothing. An old id finds the component that replaced it.
    OSType chosen = ChosenID(family);
    if (chosen == 0 && family != 'rend') chosen = kFallbackFeature;
    chosen = GetComponentRegistry()->ResolveAlias(family, chosen);
    int32_t current = 0, item = 0;
    OSType first = 0;
    for (TComponentInfo* info = components.First(); info; info = components.Next()) {
        popup.AppendItem(info->GetName(), false);
        if (++item == 1) first = info->GetID();
        if (current == 0 && info->GetID() == chosen) current = item;
    }
    if (current == 0) {
        if (item == 0) Failure(-1, 0);
        Choose(family, first);
        current = 1;
    }
    popup.SetCurrentItem(current, false);
}

/// The id of the family's component at popup item `item` (1-based); 0 when there is none.
OSType ComponentAt(OSType family, int32_t item) {
    TComponentIterator components(FamilyOf(family), TComponentIterator::Order::ByName);
    int32_t n = 0;
    for (TComponentInfo* info = components.First(); info; info = components.Next())
        if (++n == item) return info->GetID();
    return 0;
}

/// The item (1-based) of the family's component `id`, its alias resolved; 0 when not listed.
int32_t ItemOf(OSType family, OSType id) {
    const OSType resolved = GetComponentRegistry()->ResolveAlias(family, id);
    TComponentIterator components(FamilyOf(family), TComponentIterator::Order::ByName);
    int32_t n = 0;
    for (TComponentInfo* info = components.First(); info; info = components.Next()) {
        ++n;
        if (info->GetID() == resolved) return n;
    }
    return 0;
}

} // namespace

// The renderer popup as the parameter exchange sees it: a component id, never an item number.
class TRFeaturePrefsView::TRendererChoice final : public TParamControl {
public:
    explicit TRendererChoice(TRFeaturePrefsView& page) : fPage(page) {}

    OSType GetControlKind() override { return 'popp'; }
    void SetLongValue(int32_t id, Redraw redraw) override {
        fShown = OSType(id);
        KPopupView* popup = fPage.GetPopup(0);
        if (const int32_t item = popup ? ItemOf('rend', fShown) : 0)
            popup->SetCurrentItem(item, redraw == Redraw::Yes);
    }
    int32_t GetLongValue() override {
        KPopupView* popup = fPage.GetPopup(0);
        const OSType current = popup ? ComponentAt('rend', popup->GetCurrentItem()) : 0;
        // An unchanged choice keeps the id it was shown with, an old alias included.
        if (current == 0 || current == GetComponentRegistry()->ResolveAlias('rend', fShown))
            return int32_t(fShown);
        return int32_t(current);
    }

private:
    TRFeaturePrefsView& fPage;
    OSType fShown = 0;
};

void RegisterRenderFeaturePreferences(TDocumentManager& manager) {
    static TRegisteredClass<TRFeaturePrefsView> viewClass("TRFeaturePrefsView");
    TString255 title;
    GetIndexedString(title, kRenderFeaturePrefsTitles, 1);
    manager.AddPreference(kRenderFeaturePrefsKey, kRenderFeaturePrefsId, kRenderFeaturePrefsId,
                          kRenderFeaturePrefsId, GetPreferredRendererBlock(), title.GetText());
}

// TRFeaturePrefsView Definition

TRFeaturePrefsView::TRFeaturePrefsView() = default;
TRFeaturePrefsView::~TRFeaturePrefsView() = default;

void TRFeaturePrefsView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    for (int i = 0; i < 4; ++i) {
        fPopups[i] = dynamic_cast<KPopupView*>(FindSubView(kChoices[i].popupId));
        if (!fPopups[i]) Failure(-5, 0);
    }
    for (int i = 0; i < 4; ++i) FillPopup(*fPopups[i], kChoices[i].family);
}

void TRFeaturePrefsView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPopupChangedEvent)
        for (int i = 0; i < 4; ++i)
            if (source && source == fPopups[i]) {
                // The renderer is a preference: the dialog's OK takes it (`FindParamControl`).
                if (i == 0) return;
                const OSType family = kChoices[i].family;
                if (const OSType id = ComponentAt(family, fPopups[i]->GetCurrentItem())) Choose(family, id);
                return;
            }
    KView::DoEvent(eventNumber, source, data);
}

TParamControl* TRFeaturePrefsView::FindParamControl(OSType id) {
    if (id == kRendererPopupId) {
        if (!fRendererChoice) fRendererChoice = std::make_unique<TRendererChoice>(*this);
        return fRendererChoice.get();
    }
    if (!fControls) fControls = std::make_unique<TViewParamDialog>(*this);
    return fControls->FindSubView(id);
}
