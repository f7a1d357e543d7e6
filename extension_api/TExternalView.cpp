// extension_api/TExternalView.cpp
#include "extension_api/TExternalView.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_api/TPortInterface.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KEvent.h"
#include "interfaces/IExternalView.h"

#include <optional>

namespace {

// Hosts a plug-in's view object inside a framework view by turning framework callbacks into calls
// on IExternalView. DoPostCreate makes the component from the view's reference value and then sets
// the frame again; until a component exists GetPlugIn answers null and the callbacks fall back on
// the base view or do nothing. Rectangles cross over as four integers, events as byte records, and
// a port as an interface object that lasts for a single call. For a drop, MakeDropTarget settles
// the flavour with the plug-in, and the drop target it returns later hands the data to the same
// plug-in.
TRegisteredClass<TExternalView> gExternalViewClass("TExternalView");

constexpr uint32_t kDefaultViewComponent = 'dflt';
constexpr uint32_t kViewFamilyFlag = 1;

TPlugInFunctionTable* NewXViewFunctionTable(TPlugInModule* module) {
    return new TXViewFunctionTable(module);
}

TExternalComponent* NewViewInstance() {
    return new TExternalComponent;
}

/// The four values of a rectangle as the plug-in reads them.
struct TRectArgument {
    // The vertical value comes first in each pair: left 10, top 20, right 110, bottom 70 arrive as
    // 20, 10, 70, 110.
    explicit TRectArgument(const Rect32& r) : values{r.top, r.left, r.bottom, r.right} {}
    int32_t values[4];
};

/// The port interface handed to one plug-in call: on the stack, count 1; null without a port.
class TCallPort {
public:
    explicit TCallPort(KPort* port) {
        // The interface is built in place and goes when this object does, at the end of the
        // calling lambda, so a plug-in must not keep the pointer beyond its call.
        if (port) fInterface.emplace(*port);
    }
    IDrawPort* Get() { return fInterface ? &*fInterface : nullptr; }

private:
    std::optional<TPortInterface> fInterface;
};

} // namespace

void RegisterViewFamily(TComponentRegistry& registry) {
    registry.RegisterFamily("", kViewComponentFamily, &NewXViewFunctionTable, &NewViewInstance, kDefaultViewComponent,
                            nullptr, kViewFamilyFlag);
}

// TExternalView -------------------------------------------------------------------------------

TExternalView::TExternalView() {
    SetClips(true);
}

TExternalView::~TExternalView() {
    if (fComponent) fComponent->Release();
}

IExternalView* TExternalView::GetPlugIn() const {
    // The cast is unchecked and relies on the component belonging to the view family. The pointer
    // is borrowed: the callers here do not release it, and it is usable only while fComponent is
    // held.
    return fComponent ? static_cast<IExternalView*>(fComponent->GetPlugInObject()) : nullptr;
}

void TExternalView::CreateViewComponent() {
    TComponentRegistry* registry = GetComponentRegistry();
    const auto id = uint32_t(GetReferenceValue());
    TExternalComponent* component = registry ? registry->NewComponent(kViewComponentFamily, id) : nullptr;
    if (!component) {
        // The id is split with its highest byte first, so 0x64666C74 gives the text "dflt".
        const char characters[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
        FailureParamText().SetBytes(characters, 4);
        Failure(kViewComponentMissing, 0);
    }
    // The old component goes only after the new one was made; when the failure above is raised,
    // the view keeps the plug-in it had.
    if (fComponent) fComponent->Release();
    fComponent = component;
}

void TExternalView::DoPostCreate(KContentHandler*) {
    CreateViewComponent();
    // The order matters: SetFrame forwards bounds only to an existing plug-in, so frames set
    // before the component was made never reached it.
    SetFrame(GetCurrentFrame(), false, true); // the plug-in receives its first bounds
}

OSType TExternalView::GetTypeKey() {
    return kExternalViewTypeKey;
}

void TExternalView::Draw(KPort& port, const Rect32& area) {
    IExternalView* plugIn = GetPlugIn();
    if (!plugIn) return;
    TRectArgument rect(area);
    CallPlugIn([&] {
        TPortInterface portInterface(port);
        return plugIn->Draw(&portInterface, rect.values);
    });
}

void TExternalView::DoSetupMenus() {
    // The base goes first, so the plug-in finds the menus already set up and can still change
    // them.
    KView::DoSetupMenus();
    if (IExternalView* plugIn = GetPlugIn()) CallPlugIn([&] { return plugIn->SetupMenus(); });
}

bool TExternalView::DoMenuCommand(int32_t command) {
    IExternalView* plugIn = GetPlugIn();
    if (plugIn) {
        // The focus is taken before the lambda asks GetPort, so the plug-in gets the port in its
        // focused state.
        Focus(true, nullptr);
        const int32_t handled = CallPlugIn([&] {
            TCallPort port(GetPort());
            return plugIn->DoMenuCommand(GetCommandHandler(), this, port.Get(), command);
        });
        if (handled) return true;
    }
    return KCommandHandler::DoMenuCommand(command);
}

bool TExternalView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    IExternalView* plugIn = GetPlugIn();
    if (!plugIn) return false;
    TExtensionEvent record;
    MakeExtensionEvent(event, record);
    // The point is handed over as two numbers, vertical first. A nonzero answer means that the
    // plug-in took the click.
    return CallPlugIn([&] {
               TCallPort port(GetPort());
               return plugIn->OnMouseAction(GetCommandHandler(), this, port.Get(), point.v, point.h, record.bytes,
                                            data);
           }) != 0;
}

// Both key methods share this path and differ only in the interface method they pass as `call`.
// The event is copied into a local record, so the plug-in must not keep its address.
bool TExternalView::OfferKeyToPlugIn(KEvent& event, KeyCall call) {
    IExternalView* plugIn = GetPlugIn();
    if (!plugIn) return false;
    Focus(true, nullptr);
    TExtensionEvent record;
    MakeExtensionEvent(event, record);
    return CallPlugIn([&] {
               TCallPort port(GetPort());
               return (plugIn->*call)(GetCommandHandler(), this, port.Get(), record.bytes);
           }) != 0;
}

bool TExternalView::DoKeyEvent(KEvent& event) {
    // The base view sees the key only when the plug-in is absent or answers 0.
    return OfferKeyToPlugIn(event, &IExternalView::OnKeyEvent) || KView::DoKeyEvent(event);
}

bool TExternalView::DoCommandKey(KEvent& event) {
    return OfferKeyToPlugIn(event, &IExternalView::OnCommandKey) || KView::DoCommandKey(event);
}

void TExternalView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    // The view takes its new frame first, so a plug-in that asks the view during SetBounds sees
    // the new state.
    KView::SetFrame(frame, invalidate, propagate);
    if (IExternalView* plugIn = GetPlugIn()) {
        TRectArgument rect(frame);
        CallPlugIn([&] { return plugIn->SetBounds(rect.values); });
    }
}

void TExternalView::MouseEnterLeave(bool entered) {
    if (IExternalView* plugIn = GetPlugIn()) {
        Focus(true, nullptr);
        CallPlugIn([&] {
            TCallPort port(GetPort());
            return plugIn->MouseEnterLeave(entered ? 1 : 0, port.Get());
        });
    }
    KView::MouseEnterLeave(entered);
}

bool TExternalView::DoSetCursor(Point32 point) {
    IExternalView* plugIn = GetPlugIn();
    if (!plugIn) return KView::DoSetCursor(point);
    // FAILED tests for a negative result, so S_FALSE counts as a cursor that was set, while
    // E_NOTIMPL (0x80004001) leads to the request for a cursor id below.
    const HRESULT result = CallPlugIn([&] {
        TCallPort port(GetPort());
        return plugIn->SetCursor(point.v, point.h, port.Get());
    });
    if (FAILED(result)) {
        const int32_t id = CallPlugIn([&] {
            TCallPort port(GetPort());
            return plugIn->GetCursorID(point.v, point.h, port.Get());
        });
        SetCursorID(int16_t(id));
        KView::DoSetCursor(point);
    }
    return true;
}

bool TExternalView::CanBeTarget() {
    IExternalView* plugIn = GetPlugIn();
    return plugIn && plugIn->WantsToBeFirstResponder() != 0;
}

void TExternalView::BecameTarget() {
    KView::BecameTarget();
}

void TExternalView::ResignedTarget() {}

void TExternalView::DoEvent(int32_t eventNumber, KObject*, void*) {
    if (IExternalView* plugIn = GetPlugIn()) CallPlugIn([&] { return plugIn->DoEvent(eventNumber); });
}

bool TExternalView::DoIdle(int32_t phase) {
    IExternalView* plugIn = GetPlugIn();
    // Only S_OK gives true; S_FALSE, a failure code and a missing plug-in all give false.
    return plugIn && CallPlugIn([&] { return plugIn->DoIdle(phase); }) == S_OK;
}

void TExternalView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    if (IExternalView* plugIn = GetPlugIn()) {
        TRectArgument before(oldFrame), after(newFrame);
        CallPlugIn([&] { return plugIn->SuperViewResized(this, before.values, after.values, invalidate ? 1 : 0); });
    }
}

void TExternalView::SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame,
                                        bool invalidate) {
    if (IExternalView* plugIn = GetPlugIn()) {
        TRectArgument before(oldFrame), after(newFrame);
        CallPlugIn([&] {
            return plugIn->SubViewChangedFrame(this, view, before.values, after.values, invalidate ? 1 : 0);
        });
    }
}

void TExternalView::ComputeOrigin() {
    KView::ComputeOrigin();
    if (IExternalView* plugIn = GetPlugIn()) {
        CallPlugIn([&] {
            TCallPort port(GetPort());
            return plugIn->ComputeOrigin(this, port.Get());
        });
    }
}

KObject* TExternalView::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    IExternalView* plugIn = GetPlugIn();
    if (!plugIn) return nullptr;
    // The list counts from 1 and its order decides: if the plug-in accepts both the second and the
    // third flavour, the second wins. `out` is written only when a target is returned.
    for (int32_t index = 1; index <= flavors.Count(); ++index) {
        const OSType flavor = KDragSource::FlavorAt(flavors, index);
        // The framework hands the view no drag object: the plug-in is asked about the flavour.
        if (CallPlugIn([&] { return plugIn->AcceptsFlavor(nullptr, flavor); })) {
            out = flavor;
            return new TExternalDropTarget(this, flavor);
        }
    }
    return nullptr;
}

// TExternalDropTarget -------------------------------------------------------------------------

bool TExternalDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // The choice was made in MakeDropTarget, so the plug-in is not asked again; `flavor` stays as
    // it was when the accepted one is not offered.
    if (!KDragSource::HasFlavor(offered, fFlavor)) return false;
    flavor = fFlavor;
    return true;
}

void TExternalDropTarget::Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) {
    // The downcast holds because the constructor accepts nothing but a TExternalView.
    auto* view = static_cast<TExternalView*>(GetView());
    IExternalView* plugIn = view ? view->GetPlugIn() : nullptr;
    if (!plugIn) return;
    view->Focus(true, nullptr);
    // The plug-in gets the address of this copy and may change the flavour; the caller's value is
    // updated only after the call has returned, so a failure leaves it alone.
    uint32_t chosen = flavor;
    view->CallPlugIn([&] {
        TCallPort port(view->GetPort());
        return plugIn->Drop(view->GetCommandHandler(), view, port.Get(), source, &chosen, data, action, point.v,
                            point.h);
    });
    flavor = chosen;
}
