// extension_views/TComponentView.cpp
#include "extension_views/TComponentView.h"

#include "components/ParamDialog.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "controls/KPlatformDlogView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"

namespace {

constexpr int16_t kNoDialogView = -5;

// Component views are made only from view resources, never in code.
TRegisteredClass<TPlatformComponentView> gPlatformComponentViewClass("TPlatformComponentView");

} // namespace

KView* MakeParameterView(TExternalComponent& instance, KView* superview, int16_t viewID) {
    KView* view = nullptr;
    {
        TResourceGuard guard(&instance);
        view = GetViewServer().MakeViewTree(nullptr, superview, viewID, {0, 0}, false);
    }
    // A module may leave a component without a view; a description always comes with one.
    if (!view) {
        TComponentInfo* info = instance.GetComponentInfo();
        if (info && info->HasViewDescription()) Failure(-5, 0);
    }
    return view;
}

void RegisterComponentViewClass() {
    // Made, and so registered, by the first call; the class stays registered afterwards.
    static TRegisteredClass<TComponentView> sComponentViewClass("TComponentView");
}

// TComponentView ----------------------------------------------------------------------------------

TComponentView::~TComponentView() {
    if (fComponent) fComponent->Release();
    fComponent = nullptr;
}

bool TComponentView::ControlsToParams() {
    if (!fComponent) return false;
    if (IsDimmed()) return true; // a dimmed view's controls are not the user's values
    TViewParamDialog dialog(*this);
    fComponent->SetParamsFromDialog(dialog);
    return true;
}

void TComponentView::ParamsToControls(bool redraw) {
    if (!fComponent) return;
    TViewParamDialog dialog(*this);
    ParamsToDialog(fComponent->GetParams(), dialog, redraw ? Redraw::Yes : Redraw::No);
}

void TComponentView::SetComponent(TExternalComponent* component) {
    if (component != fComponent) {
        if (component) component->AddRef();
        TExternalComponent* old = fComponent;
        fComponent = component;
        if (old) old->Release();
    }
    if (!fComponent) return;
    // External views of the tree hand their plug-in objects to the component's "view"
    // parameters; the component hears of it.
    TViewParamDialog dialog(*this);
    if (fComponent->GetParams().UpdateViewParams(dialog)) fComponent->ParametersChanged();
}

void TComponentView::ComponentShown() {}

bool TComponentView::IsChangeEvent(int32_t eventNumber) {
    switch (eventNumber) {
    case 1600: // a native control changed
    case 1601:
    case 4:    // check box
    case 12:   // radio button
    case 11:   // popup
    case 1500:
    case 27:   // a view stopped being the target
        return true;
    default:
        return false;
    }
}

bool TComponentView::SendEventToComponent(int32_t eventNumber, KObject* source, void* data) {
    if (!fComponent) {
        KView::DoEvent(eventNumber, source, data);
        return false;
    }
    const bool change = IsChangeEvent(eventNumber);
    if (change) ControlsToParams();
    {
        TComponentHold hold(fComponent);
        fComponent->HandleEvent(GetEventSourceId(source), dynamic_cast<KEventHandler*>(source), eventNumber);
    }
    KView::DoEvent(eventNumber, source, data);
    return change;
}

void TComponentView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The component may have changed the parameters: the controls show them again.
    if (SendEventToComponent(eventNumber, source, data)) ParamsToControls(false);
}

// TPlatformComponentView --------------------------------------------------------------------------

void TPlatformComponentView::DoPostCreate(KContentHandler* document) {
    TComponentView::DoPostCreate(document);
    fDialogView = dynamic_cast<KPlatformDlogView*>(FindSubView(kPlatformDialogViewId));
    if (!fDialogView) Failure(kNoDialogView, 0);
}

void TPlatformComponentView::SetComponent(TExternalComponent* component) {
    TComponentView::SetComponent(component);
    if (!component) return;
    if (!fDialogView) Failure(kNoDialogView, 0);
    // The template and the parameters' limits come from the component's own resources.
    CallInComponent(component, [&] {
        fDialogView->LoadPanel(component->GetResourceID());
        TViewParamDialog dialog(*this);
        component->GetParams().SetDialogPanelRanges(dialog);
    });
}

bool TPlatformComponentView::ControlsToParams() {
    TExternalComponent* component = GetComponent();
    if (!component) return false;
    TViewParamDialog dialog(*this);
    component->GetParams().FromDialogPanel(dialog);
    component->ParametersChanged();
    return true;
}

void TPlatformComponentView::ParamsToControls(bool) {
    TExternalComponent* component = GetComponent();
    if (!component) return;
    TViewParamDialog dialog(*this);
    component->GetParams().ToDialogPanel(dialog);
}

void TPlatformComponentView::SubViewChangedFrame(KView*, const Rect32&, const Rect32&, bool invalidate) {
    if (fDialogView) SetSize(fDialogView->GetSize(), invalidate);
}

void TPlatformComponentView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    SendEventToComponent(eventNumber, source, data);
}
