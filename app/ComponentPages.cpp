// app/ComponentPages.cpp
#include "app/ComponentPages.h"

#include "components/TExternalComponent.h"
#include "controls/KCollapsibleView.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TPointerList.h"
#include "scene/TCameraNode.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLightNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TSceneNode.h"

#include <memory>

namespace {

/// `component` as the class its slot holds; null for null; -1 for a component of another class,
/// which no slot may take.
template <class Component>
Component* As(TExternalComponent* component) {
    // Null is let through before the cast, so a null result of the cast can only mean a component
    // of another class.
    if (!component) return nullptr;
    auto* typed = dynamic_cast<Component*>(component);
    if (!typed) Failure(-1, 0);
    return typed;
}

} // namespace

// A plain QueryInterface lookup in which a missing component, a missing plug-in object, a refusal
// and a null answer all end in the same null, so callers need a single test.
IUnknown* GetShownComponentInterface(TExternalComponent* component) {
    IUnknown* object = component ? component->GetPlugInObject() : nullptr;
    void* answer = nullptr;
    if (!object || object->QueryInterface(IID_ShownComponentItem, &answer) != S_OK || !answer) return nullptr;
    // The plug-in object keeps the interface alive while the component holds the object.
    auto* shown = static_cast<IUnknown*>(answer);
    // QueryInterface added a reference for the caller, and it is dropped here. The returned
    // pointer is therefore borrowed: callers must not release it, nor use it once the component
    // has let go of its object.
    shown->Release();
    return shown;
}

// TComponentPage Definition -----------------------------------------------------------------------

TComponentPage::TComponentPage(OSType family, EmptyChoice empty, Layout layout)
    : fFamily(family), fEmptyChoice(empty == EmptyChoice::Yes ? 1 : 0),
      fAlternateLayout(layout == Layout::Alternate ? 1 : 0) {}

void TComponentPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    // The cast gives null both for a missing view and for one of another class, so either ends in
    // the failure. The methods below use fChooser without testing it, which makes this step their
    // precondition.
    fChooser = dynamic_cast<TSingleComponentChooser*>(FindSubView('SCCH'));
    if (!fChooser) Failure(-5, 0);
}

void TComponentPage::LoadFromObject(TSceneNode* node) {
    // The pointer is borrowed from the node and no reference is added. It is kept because
    // GetShownComponent and GetShownInterface(true) answer from it rather than from the chooser.
    fLoaded = GetComponent(node);
    fChooser->SetFamily(fFamily, fEmptyChoice != 0, fAlternateLayout != 0, fLoaded);
}

void TComponentPage::ApplyToObject(TSceneNode* node) {
    TExternalComponent* chosen = nullptr;
    fChooser->GetComponent(chosen);
    // The guard takes over the chooser's reference before SetComponent runs. SetComponent can
    // raise -1 through As, and the reference is then still released, just as it is on a normal
    // return.
    std::unique_ptr<TExternalComponent, void (*)(TExternalComponent*)> held(
        chosen, [](TExternalComponent* component) {
            if (component) component->Release();
        });
    SetComponent(node, chosen);
}

void TComponentPage::NoteAppliedObject(TSceneNode* node) {
    // Applying can put another component in the node's slot, so fLoaded has to be read again or it
    // would go on naming the previous one.
    fLoaded = GetComponent(node);
}

// The two sources can differ while the page has unapplied changes: fLoaded is what the node had at
// the last load or apply, the chooser's instance is what is picked now.
IUnknown* TComponentPage::GetShownInterface(bool loaded) {
    return GetShownComponentInterface(loaded ? fLoaded : fChooser->GetInstance());
}

TExternalComponent* TComponentPage::GetShownComponent() {
    return fLoaded;
}

// The six component pages -------------------------------------------------------------------------

TDeformerPage::TDeformerPage() : TComponentPage('defo', EmptyChoice::Yes, Layout::Standard) {}

TExternalComponent* TDeformerPage::GetComponent(TSceneNode* node) {
    return node->GetDeformer();
}

void TDeformerPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    // The node takes over a reference: it gets one of its own.
    TDeformerComponent* deformer = As<TDeformerComponent>(component);
    // The extra reference balances the release in ApplyToObject. If the clone arrives with a count
    // of 1, this makes it 2, the node takes one over, and the page's guard drops the other,
    // leaving 1 for the node.
    if (deformer) deformer->AddRef();
    node->SetDeformer(deformer);
}

TLinkPage::TLinkPage() : TComponentPage('link', EmptyChoice::Yes, Layout::Standard) {}

TExternalComponent* TLinkPage::GetComponent(TSceneNode* node) {
    return node->GetLink();
}

void TLinkPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    TLinkComponent* link = As<TLinkComponent>(component);
    // Counted as on the deformer page: SetLink takes over this added reference while ApplyToObject
    // releases the chooser's. A null link, the empty choice, skips the count and clears the slot.
    if (link) link->AddRef();
    node->SetLink(link);
}

TLightPage::TLightPage() : TComponentPage('lite', EmptyChoice::No, Layout::Standard) {}

TExternalComponent* TLightPage::GetComponent(TSceneNode* node) {
    // A node that is not a light gives null instead of a failure, so the page then loads its
    // chooser without a component.
    auto* light = dynamic_cast<TLightNode*>(node);
    return light ? light->GetLightComponent() : nullptr;
}

void TLightPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    // No reference is added here, unlike for the deformer and the link, so the light's setter must
    // not count on taking over the caller's. As runs only inside the branch: on a node of another
    // class the component is ignored, whatever its class.
    if (auto* light = dynamic_cast<TLightNode*>(node))
        light->SetLightComponent(As<TPluginDataComponent>(component));
}

TGelPage::TGelPage() : TComponentPage('gel ', EmptyChoice::Yes, Layout::Standard) {}

TExternalComponent* TGelPage::GetComponent(TSceneNode* node) {
    // A null answer has two meanings that the page does not tell apart: the node is no light, or
    // it is a light without a gel.
    auto* light = dynamic_cast<TLightNode*>(node);
    return light ? light->GetGel() : nullptr;
}

void TGelPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    // Null passes through As unchanged, so the empty choice reaches SetGel as null and takes the
    // gel out.
    if (auto* light = dynamic_cast<TLightNode*>(node)) light->SetGel(As<TPluginDataComponent>(component));
}

TCameraPage::TCameraPage() : TComponentPage('came', EmptyChoice::No, Layout::Standard) {}

TExternalComponent* TCameraPage::GetComponent(TSceneNode* node) {
    auto* camera = dynamic_cast<TCameraNode*>(node);
    return camera ? camera->GetCameraComponent() : nullptr;
}

void TCameraPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    auto* camera = dynamic_cast<TCameraNode*>(node);
    // Leaving here skips both the class check and the message, so a node without a camera slot
    // causes no change notice.
    if (!camera) return;
    camera->SetCameraComponent(As<TCameraComponent>(component));
    // The message is posted after the new component is in place, so whoever reacts to it reads the
    // new camera. If As raises, nothing is posted.
    camera->PostChanged();
}

TShadowsPage::TShadowsPage() : TComponentPage('shdF', EmptyChoice::No, Layout::Alternate) {}

TExternalComponent* TShadowsPage::GetComponent(TSceneNode* node) {
    // The same cast guards reading and setting, so on a node that is not a light the page loads
    // null and its apply does nothing.
    auto* light = dynamic_cast<TLightNode*>(node);
    return light ? light->GetShadowFeature() : nullptr;
}

void TShadowsPage::SetComponent(TSceneNode* node, TExternalComponent* component) {
    if (auto* light = dynamic_cast<TLightNode*>(node))
        light->SetShadowFeature(As<TPluginDataComponent>(component));
}

// TBehaviorsPage Definition -----------------------------------------------------------------------

namespace {

constexpr OSType kBehaviorFamilyCode = 'treb';

} // namespace

void TBehaviorsPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fChooser = dynamic_cast<TMultipleComponentChooser*>(FindSubView('MCCH'));
    if (!fChooser) Failure(-5, 0);
}

void TBehaviorsPage::LoadFromObject(TSceneNode* node) {
    fBehaviors = node->GetBehaviors();
    TPointerList shown;
    // List positions run from 1 to Count(). The null test sits in the loop condition, so a node
    // without a list leaves `shown` empty.
    for (int32_t i = 1; fBehaviors && i <= fBehaviors->Count(); ++i) shown.Append(fBehaviors->ItemAt(i));
    // A node without a behaviour list is passed on as null, which keeps it distinct from a node
    // whose list exists but is empty.
    fChooser->SetComponents(kBehaviorFamilyCode, fBehaviors ? &shown : nullptr);
}

void TBehaviorsPage::ApplyToObject(TSceneNode* node) {
    std::unique_ptr<TPointerList> chosen = fChooser->GetComponents();
    // The new list takes over the chooser's clones; freeing it releases them.
    std::unique_ptr<TBehaviorList, void (*)(TBehaviorList*)> list(
        new TBehaviorList, [](TBehaviorList* l) { l->DeletingDestructor(1); });
    // Each clone handed out by the chooser finds one owner in this loop. With three clones of
    // which the second is no TPluginDataComponent, the first and third go into the list in that
    // order and the second is released on the spot.
    for (int32_t i = 1; i <= chosen->Count(); ++i) {
        auto* component = static_cast<TExternalComponent*>(chosen->At(i));
        auto* behavior = dynamic_cast<TPluginDataComponent*>(component);
        if (behavior)
            list->Append(behavior);
        else if (component)
            component->Release();
    }
    // The list is only lent to the node: the guard deletes it when this method ends, so the node
    // has to keep its own copy of what it needs.
    node->SetBehaviors(list.get());
}

void TBehaviorsPage::NoteAppliedObject(TSceneNode* node) {
    // The node may hold another list object after SetBehaviors, and the kept pointer must follow
    // it because GetShownComponent indexes into it.
    fBehaviors = node->GetBehaviors();
}

TExternalComponent* TBehaviorsPage::GetShownComponent() {
    // The kept list is tested first because the selected position is looked up in it. No selection
    // and a multiple selection both answer null, as neither names a single behaviour.
    if (!fBehaviors || fChooser->GetSelectedComponents()->Count() != 1) return nullptr;
    return fBehaviors->ItemAt(fChooser->GetFirstSelectedIndex());
}

IUnknown* TBehaviorsPage::GetShownInterface(bool loaded) {
    return loaded ? GetShownComponentInterface(GetShownComponent()) : nullptr;
}

// TRenderingPage Definition -----------------------------------------------------------------------

void TRenderingPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    // A missing list, a missing item and an item of another class all leave a chooser member at
    // its initial null, so the one test at the end covers every case. Item views are counted from
    // 1.
    auto* list = dynamic_cast<KCollapsibleListView*>(FindSubView('LIST'));
    if (list) {
        fReflection = dynamic_cast<TSingleComponentChooser*>(list->GetViewAt(1));
        fRefraction = dynamic_cast<TSingleComponentChooser*>(list->GetViewAt(2));
    }
    if (!fReflection || !fRefraction) Failure(-5, 0);
}

void TRenderingPage::LoadFromObject(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    // The two flags are in the order TComponentPage uses: no empty choice, alternate layout. A
    // node that is not an object still sets both families, with null as the component.
    fReflection->SetFamily('fleF', false, true, object ? object->GetReflectionFeature() : nullptr);
    fRefraction->SetFamily('fraF', false, true, object ? object->GetRefractionFeature() : nullptr);
}

void TRenderingPage::ApplyToObject(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    // Leaving before the choosers are asked means no clone is handed out that would need
    // releasing.
    if (!object) return;
    using Held = std::unique_ptr<TExternalComponent, void (*)(TExternalComponent*)>;
    auto release = [](TExternalComponent* component) {
        if (component) component->Release();
    };
    TExternalComponent* reflection = nullptr;
    fReflection->GetComponent(reflection);
    // Each clone gets its guard before the next call that might fail, so a failure while fetching
    // the refraction or in As still releases the reflection.
    Held heldReflection(reflection, release);
    TExternalComponent* refraction = nullptr;
    fRefraction->GetComponent(refraction);
    Held heldRefraction(refraction, release);
    object->SetReflectionFeature(As<TPluginDataComponent>(reflection));
    object->SetRefractionFeature(As<TPluginDataComponent>(refraction));
}

// Each registration is a function-local static, so it is made on the first call, lasts until the
// program ends, and is not repeated by later calls.
void RegisterComponentPages() {
    static TRegisteredClass<TDeformerPage> deformerClass("TDeformerPage");
    static TRegisteredClass<TLinkPage> linkClass("TLinkPage");
    static TRegisteredClass<TLightPage> lightClass("TLightPage");
    static TRegisteredClass<TGelPage> gelClass("TGelPage");
    static TRegisteredClass<TCameraPage> cameraClass("TCameraPage");
    static TRegisteredClass<TShadowsPage> shadowsClass("TShadowsPage");
    static TRegisteredClass<TBehaviorsPage> behaviorsClass("TBehaviorsPage");
    static TRegisteredClass<TRenderingPage> renderingClass("TRenderingPage");
}
