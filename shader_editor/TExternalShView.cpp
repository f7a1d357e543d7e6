// shader_editor/TExternalShView.cpp
#include "shader_editor/TExternalShView.h"

#include "components/ParamDialog.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "controls/KPlatformDlogView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

// Shows and edits the parameters of a plug-in shader in one of two ways: through the view's own
// controls when the component has a resource file, else through a native panel. SetNode copies the
// parameters out and CommitNode copies them back by the same choice. Drawing, mouse presses and
// panel loading are wrapped in CallInComponent, so that the component's resources are in front
// while they run. A view without a node skips the copying and falls back to the base class for
// drawing and mouse presses.
TRegisteredClass<TExternalShView> gExternalShViewClass("TExternalShView");

} // namespace

void RegisterExternalShViewClass() {
    (void)gExternalShViewClass.GetPosition();
    // One view made and deleted at once, as the start-up always did.
    std::make_unique<TExternalShView>().reset();
}

void TExternalShView::DoPostCreate(KContentHandler* document) {
    TShaderView::DoPostCreate(document);
    fPanel = dynamic_cast<KPlatformDlogView*>(FindSubView(kPlatformDialogViewId));
}

TExternalComponent* TExternalShView::GetComponent() const {
    return fNode;
}

// False without a node or component info, which then selects the native panel.
bool TExternalShView::UsesOwnControls() const {
    TComponentInfo* info = fNode ? fNode->GetComponentInfo() : nullptr;
    return info && info->HasResourceFile();
}

void TExternalShView::SetNode(TShaderNode* node) {
    fNode = node;
    TExternalComponent* component = GetComponent();
    if (!component) return;
    if (fPanel)
        CallInComponent(component, [&] {
            // The panel is loaded before the ranges are set, because the ranges apply to the
            // controls of the loaded panel. This happens for any view that has a panel, even when
            // the values go to the view's own controls below.
            fPanel->LoadPanel(component->GetResourceID());
            TViewParamDialog dialog(*this);
            component->GetParams().SetDialogPanelRanges(dialog);
        });
    TViewParamDialog dialog(*this);
    if (UsesOwnControls()) {
        ParamsToDialog(component->GetParams(), dialog, Redraw::Yes);
    } else if (!fPanel) {
        // The native route can't work without a panel, so it fails here instead of leaving the
        // parameters unshown.
        Failure(-5);
    } else {
        component->GetParams().ToDialogPanel(dialog);
    }
}

void TExternalShView::CommitNode() {
    TExternalComponent* component = GetComponent();
    if (!component) return;
    TViewParamDialog dialog(*this);
    // Must test the same condition as SetNode, so that values are read from the controls they were
    // written to.
    if (UsesOwnControls()) {
        component->SetParamsFromDialog(dialog);
    } else if (!fPanel) {
        Failure(-5);
    } else {
        component->GetParams().FromDialogPanel(dialog);
    }
}

void TExternalShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kNativeControlEvent) {
        if (TExternalComponent* component = GetComponent()) {
            // The component enters its own resources for the event.
            component->HandleEvent(GetEventSourceId(source), dynamic_cast<KEventHandler*>(source),
                                   kNativeControlEvent);
        }
        // The component handles the event first, so whoever reacts to the parameter change sees
        // its work done. The source and data are passed on unchanged, and this happens without a
        // component too.
        TShParamsView::DoEvent(kNodeParameterChangedEvent, source, data);
        return;
    }
    TShParamsView::DoEvent(eventNumber, source, data);
}

void TExternalShView::HandleDraw(KPort* port, const Rect32& area) {
    TExternalComponent* component = GetComponent();
    if (!component) {
        TShParamsView::HandleDraw(port, area);
        return;
    }
    CallInComponent(component, [&] { TShParamsView::HandleDraw(port, area); });
}

bool TExternalShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    TExternalComponent* component = GetComponent();
    if (!component) return TShParamsView::HandleMouseDown(point, event, data);
    return CallInComponent(component, [&] { return TShParamsView::HandleMouseDown(point, event, data); });
}

void TExternalShView::SubViewChangedFrame(KView*, const Rect32&, const Rect32&, bool invalidate) {
    // Whichever subview changed, the size is taken from the panel; without a panel the view keeps
    // its own.
    if (fPanel) SetSize(fPanel->GetSize(), invalidate);
}
