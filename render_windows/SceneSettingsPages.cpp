// render_windows/SceneSettingsPages.cpp - the renderer, filter, effects and scene-data pages of the
// scene settings window.
#include "render_windows/SceneSettingsPages.h"

#include "app/TSceneDocument.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleCompChooserListView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KViewServer.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

#include <algorithm>
#include <memory>

namespace {

// Moves rendering effects between a document's scene and the controls of the filter, effects and
// scene-data pages. A load gets the effects through `EffectsOf`, which raises instead of returning
// null, and hands their components to a chooser or list; an apply reads the controls back and
// passes the result to the effects' setters. Components are reference counted, so temporary owners
// drop this code's share once a setter has returned. `DoPostCreate` has to run before any load or
// apply, because it finds the subviews that both use without a test. The scene-data page keeps its
// clones on show after an apply and runs the scene's behaviors if something was edited.
TRegisteredClass<TRendererPage> gRendererPageClass("TRendererPage");
TRegisteredClass<TFilterPage> gFilterPageClass("TFilterPage");
TRegisteredClass<TEffectsPage> gEffectsPageClass("TEffectsPage");
TRegisteredClass<MyTBackdropChooserView> gBackdropChooserClass("MyTBackdropChooserView");
TRegisteredClass<TSceneMiscDataPage> gSceneDataPageClass("TSceneMiscDataPage");
TRegisteredClass<TSceneDataCompListView> gSceneDataListClass("TSceneDataCompListView");

/// The events of an edit in the scene-data page.
constexpr int32_t kDataEditEvents[] = {3, 4, 11, 12, 1500, 1600, 1601, 1602};

/// The effects of a document's scene; -5 without scene or effects.
TRenderingEffects& EffectsOf(TSceneDocument* document) {
    // A null document ends in the same -5 as a missing scene or missing effects, so callers use
    // the returned reference without a test.
    TScene* scene = document ? document->GetScene() : nullptr;
    TRenderingEffects* effects = scene ? scene->GetEffects() : nullptr;
    if (!effects) Failure(-5, 0);
    return *effects;
}

/// `items` gets the items of a component list (no references taken).
void CollectItems(const TComponentList* list, TPointerList& items) {
    // Items count from 1 to `Count()` inclusive. The null test sits in the loop condition, so a
    // null list adds nothing. Items are appended, so `items` must start empty if it is to hold
    // just this list.
    for (int32_t i = 1; list && i <= list->Count(); ++i) items.Append(list->At(i));
}

// The list holds untyped pointers and the cast is unchecked, so pass only lists whose items are
// external components. `index` starts at 1.
TExternalComponent* ComponentAt(const TPointerList& list, int32_t index) {
    return static_cast<TExternalComponent*>(list.At(index));
}

// The caller owns the clone's reference and has to release it or store it where it will be
// released.
TExternalComponent* CloneOf(TExternalComponent* component) {
    return static_cast<TExternalComponent*>(FailIfNull(component->Clone()));
}

// A deleter that drops one reference instead of deleting. `unique_ptr` does not call it for null,
// so a chooser that returned no component needs no special case.
struct ComponentRelease {
    void operator()(TExternalComponent* component) const { component->Release(); }
};

/// Releases a component list made here (its items go with it).
struct ListRelease {
    void operator()(TComponentList* list) const { list->Release(); }
};
// The release also happens when an exception leaves the scope, so a half-filled list does not stay
// behind.
template <class List>
using TempList = std::unique_ptr<List, ListRelease>;

} // namespace

// The filter page -------------------------------------------------------------------------------------

void TFilterPage::DoPostCreate(KContentHandler* document) {
    TSceneSettingsPage::DoPostCreate(document);
    fChooser = FindRequiredSubView<TMultipleComponentChooser>(*this, 'MCCH');
}

void TFilterPage::LoadFromDocument(TSceneDocument* document) {
    // The document is kept before `EffectsOf` can raise, so `GetDocument` names the new document
    // even after a failed load.
    KeepDocument(document);
    TPointerList filters;
    CollectItems(EffectsOf(document).GetPostFilters(), filters);
    fChooser->SetComponents(kPostFilterFamily, &filters);
}

void TFilterPage::ApplyToDocument(TSceneDocument* document) {
    // Looked up first, so a document without effects raises before the chooser is asked for its
    // clones.
    TRenderingEffects& effects = EffectsOf(document);
    std::unique_ptr<TPointerList> chosen = fChooser->GetComponents();
    // The new list takes over the chooser's clones and releases them with itself.
    TempList<TPostFilterList> filters(new TPostFilterList);
    // Appending from 1 upwards keeps the chooser's order in the scene's list.
    for (int32_t i = 1; i <= chosen->Count(); ++i) filters->Append(chosen->At(i));
    // `get()` leaves ownership here, and the temporary list is released on return, so the effects
    // live on whatever the setter keeps for itself.
    effects.SetPostFilters(filters.get());
}

// The effects page ------------------------------------------------------------------------------------

void MyTBackdropChooserView::GetNoneText(TString& text) {
    GetIndexedString(text, kNoBackdropList, kNoBackdropItem);
}

void TEffectsPage::DoPostCreate(KContentHandler* document) {
    TSceneSettingsPage::DoPostCreate(document);
    fSections = FindRequiredSubView<TSingleCompChooserListView>(*this, 'LIST');
    // Sections count from 1 and the array from 0: section 4 goes to `fChoosers[3]`.
    for (int32_t section = 1; section <= 4; ++section) {
        auto* chooser = dynamic_cast<TSingleComponentChooser*>(fSections->GetViewAt(section));
        // A missing section and a view of another class both give null in the cast, so every entry
        // of `fChoosers` is set once the loop has ended.
        if (!chooser) Failure(-5, 0);
        fChoosers[size_t(section - 1)] = chooser;
    }
}

void TEffectsPage::SetFamilies() {
    for (int32_t section = 1; section <= 4; ++section) {
        // The ambient light always has one.
        const bool noneAllowed = section != 1;
        TSingleComponentChooser* chooser = fChoosers[size_t(section - 1)];
        // The chooser's own header setting is passed back to it, so that setting the family leaves
        // it alone. Section 1 gets 'ambi' with `noneAllowed` false; section 4 gets 'drop' with
        // true.
        chooser->SetFamily(kEffectFamilies[section - 1], noneAllowed, chooser->GetHeaderAfterTitle(),
                           nullptr);
    }
    fSections->AlignHeaders();
    // Set last, so that after a failure further up the next load sets the families again.
    fFamiliesSet = true;
}

void TEffectsPage::LoadFromDocument(TSceneDocument* document) {
    KeepDocument(document);
    fEffects = &EffectsOf(document);
    if (!fFamiliesSet) SetFamilies();
    // The order has to match `kEffectFamilies` and the setters in `ApplyToDocument`: `shown[2]`,
    // the background, goes to section 3, whose family is 'back'.
    TExternalComponent* shown[4] = {fEffects->GetAmbient(), fEffects->GetAtmosphere(),
                                    fEffects->GetBackground(), fEffects->GetBackdrop()};
    for (size_t i = 0; i < fChoosers.size(); ++i)
        fChoosers[i]->SetComponent(shown[i], TSingleComponentChooser::SelectItem::Yes);
}

void TEffectsPage::ApplyToDocument(TSceneDocument* document) {
    TRenderingEffects& effects = EffectsOf(document);
    using Setter = void (TRenderingEffects::*)(TPluginDataComponent*);
    // Same order as the sections; swapping two entries would store a component under the wrong
    // effect.
    const Setter setters[4] = {&TRenderingEffects::SetAmbient, &TRenderingEffects::SetAtmosphere,
                               &TRenderingEffects::SetBackground, &TRenderingEffects::SetBackdrop};
    // The effects are set one by one with no way back here: a failure at the third leaves the
    // first two changed. A chosen component that is no `TPluginDataComponent` turns to null in the
    // cast and is passed on as none.
    for (size_t i = 0; i < fChoosers.size(); ++i) {
        TExternalComponent* chosen = nullptr;
        fChoosers[i]->GetComponent(chosen);
        // The effects keep their own reference; the clone is released after each call.
        const std::unique_ptr<TExternalComponent, ComponentRelease> held(chosen);
        (effects.*setters[i])(dynamic_cast<TPluginDataComponent*>(chosen));
    }
}

// The scene-data list ----------------------------------------------------------------------------------

TSceneDataCompListView::~TSceneDataCompListView() {
    // This has to happen while `fClones` still exists, since the clones are released through it.
    RemoveAll();
}

// The sections go before the clones they show, so that no section is left with a released
// component. Both loops run until their count is zero, so an empty list needs no test.
void TSceneDataCompListView::RemoveAll() {
    while (CountItems() > 0) RemoveViewAt(CountItems());
    while (fClones.Count() > 0) static_cast<TExternalComponent*>(fClones.Pop())->Release();
}

void TSceneDataCompListView::SetComponents(TComponentList* list) {
    TPointerList given;
    CollectItems(list, given);
    // Keeping the sections when the components match preserves the views the user is working in;
    // only their contents are brought up to date.
    if (ComponentListsEqual(&given, &fClones)) {
        // The same components: only those whose parameters differ are replaced.
        for (int32_t i = 1; i <= given.Count(); ++i) {
            TExternalComponent* component = ComponentAt(given, i);
            TExternalComponent* shown = ComponentAt(fClones, i);
            if (!component || !shown || shown->IsEqual(component)) continue;
            // Made before the old clone is touched, so a failed clone leaves the slot as it was.
            TExternalComponent* clone = CloneOf(component);
            // The slot takes the new clone before the old one is released, so `fClones` does not
            // hold a released pointer.
            fClones.SetAt(i, clone);
            shown->Release();
            if (TComponentListViewElem* section = GetElementAt(i)) {
                section->SetInstance(clone);
                // Contents of another class have no parameters to refresh here; such a section
                // only gets its new instance.
                if (auto* view = dynamic_cast<TComponentView*>(section->GetContents())) {
                    view->SetComponent(clone);
                    view->ParamsToControls(true);
                }
            }
        }
        return;
    }
    RemoveAll();
    for (int32_t i = 1; i <= given.Count(); ++i) {
        TExternalComponent* component = ComponentAt(given, i);
        // A null item gets neither a clone nor a section, so both keep the same numbering: with
        // items A, null, B, the clone and the section of B are both number 2.
        if (!component) continue;
        TExternalComponent* clone = CloneOf(component);
        // Stored before the view is made, so that if the view fails, `RemoveAll` still releases
        // the clone.
        fClones.Append(clone);
        KView* view = nullptr;
        {
            // The guard covers making the view and its first filling from the parameters, and ends
            // with the block, before the section is inserted.
            TResourceGuard guard(clone);
            view = FailIfNull(
                GetViewServer().MakeViewTree(nullptr, nullptr, clone->GetViewResourceID(), {0, 0}, true));
            if (auto* componentView = dynamic_cast<TComponentView*>(view)) {
                componentView->SetComponent(clone);
                componentView->ParamsToControls(false);
            }
        }
        const int32_t state = clone->GetIsEx() ? kCollapsibleExpanded : kCollapsibleCollapsed;
        // Inserting at `CountItems()` adds the section at the end, which keeps it in step with the
        // clone just appended.
        InsertView(new TComponentListViewElem(this, view, clone->GetName(), state, clone), CountItems(),
                   false);
    }
    // One layout after the loop serves all the new sections.
    Relayout(nullptr);
}

// The scene-data page ------------------------------------------------------------------------------------

void TSceneMiscDataPage::DoPostCreate(KContentHandler* document) {
    TSceneSettingsPage::DoPostCreate(document);
    fList = FindRequiredSubView<TSceneDataCompListView>(*this, 'LIST');
}

void TSceneMiscDataPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Only the mark is set here; the scene is not touched until the next apply. The event goes on
    // to the base whether it marked the page or not.
    if (std::find(std::begin(kDataEditEvents), std::end(kDataEditEvents), eventNumber) !=
        std::end(kDataEditEvents))
        fChanged = true;
    TSceneSettingsPage::DoEvent(eventNumber, source, data);
}

void TSceneMiscDataPage::LoadFromDocument(TSceneDocument* document) {
    KeepDocument(document);
    TDataComponentList* data = EffectsOf(document).GetDataComponents();
    if (data && data->Count() > 0) fList->SetComponents(data);
}

void TSceneMiscDataPage::ApplyToDocument(TSceneDocument* document) {
    TRenderingEffects& effects = EffectsOf(document);
    // The list keeps its clones: the temporary list holds references of its own.
    TempList<TDataComponentList> data(new TDataComponentList);
    const TPointerList& clones = fList->GetClones();
    for (int32_t i = 1; i <= clones.Count(); ++i) {
        // The temporary list releases its items when it goes. Without this extra reference the
        // clones would go with it while the sections still show them: a count of 1 becomes 2 here,
        // and `data.reset()` takes that share back.
        ComponentAt(clones, i)->AddRef();
        data->Append(clones.At(i));
    }
    effects.SetDataComponents(data.get());
    // Released now instead of at the end of the function, so the temporary list is gone before the
    // behaviors run.
    data.reset();
    TScene* scene = document->GetScene();
    if (fChanged && scene) {
        // The OR leaves the other bits alone: a state of 4 becomes 5.
        scene->SetBehaviorState(scene->GetBehaviorState() | 1);
        scene->ApplyBehaviors(false, nullptr);
    }
    // Reached only if nothing above raised; after a failure the mark stays, and the next apply
    // runs the behaviors.
    fChanged = false;
}

// The static objects above do the registering; a call to this function makes the linker take them
// in with it. The positions themselves are not used.
void RegisterSceneSettingsPagesClasses() {
    (void)gRendererPageClass.GetPosition();
    (void)gFilterPageClass.GetPosition();
    (void)gEffectsPageClass.GetPosition();
    (void)gBackdropChooserClass.GetPosition();
    (void)gSceneDataPageClass.GetPosition();
    (void)gSceneDataListClass.GetPosition();
}
