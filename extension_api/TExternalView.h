// extension_api/TExternalView.h: the framework view that hosts a component of the family "view":
// it makes the component named by its reference value and forwards its drawing, mouse, keys,
// cursor, idle work, menus, events and drops to the component's plug-in object (`IExternalView`).
//
// Every call into the plug-in except `WantsToBeFirstResponder` runs with the component's module
// resources current (`TResourceGuard`); a failure inside restores them and passes on. A view
// without a plug-in object answers as the base view would, or false. Main thread only.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "components/TResourceGuard.h"
#include "controls/KDragTracker.h"
#include "framework/KView.h"

class IDrawPort;
class IExternalView;
class TComponentRegistry;
class TExternalComponent;

/// The component family of external views and the view's stream key.
constexpr uint32_t kViewComponentFamily = 'view';
constexpr OSType kExternalViewTypeKey = 'xviw';
/// Raised when a view names a component that is not installed (the id's four characters are the
/// failure's parameter text).
constexpr int16_t kViewComponentMissing = int16_t(35525);

/// The function table of code modules of the family "view": the component entries, then six
/// entries looked up by name, in this order.
class TXViewFunctionTable final : public TNamedEntryTable<6, TExternComponentTable> {
public:
    explicit TXViewFunctionTable(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}
    enum Entry { kDraw, kOnMouseAction, kOnKeyEvent, kSetBounds, kSetCursor, kWantsToBeFirstResponder };
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }
    static constexpr const char* kEntryNames[6] = {"XViewDraw",      "XViewOnMouseAction", "XViewOnKeyEvent",
                                                   "XViewSetBounds", "XViewSetCursor",
                                                   "XViewWantsToBeFirstResponder"};
};

/// Registers the family "view" (empty name, the function table above, plain component instances,
/// default 'dflt', flag 1) with `registry`; the class "TExternalView" is registered with the
/// program's classes when this library is linked.
void RegisterViewFamily(TComponentRegistry& registry);

/// The view. Registered as "TExternalView"; clips its drawing to its visible rectangle.
class TExternalView : public KView {
public:
    TExternalView();
    /// Releases the component.
    ~TExternalView() override;

    /// `CreateViewComponent`, then the frame is set again (no invalidation, propagation on) so
    /// that the plug-in receives its first bounds.
    void DoPostCreate(KContentHandler* document) override;
    /// Makes the "view" component whose id is the reference value; none made: the id's four
    /// characters become the failure's parameter text and 35525 is raised.
    void CreateViewComponent();
    /// The plug-in object; null when the view has no component.
    IExternalView* GetPlugIn() const;

    OSType GetTypeKey() override;
    void Draw(KPort& port, const Rect32& area) override;
    void DoSetupMenus() override;
    /// The plug-in first; when it answers false (or there is none) the command handler's own
    /// handling (undo and redo among it).
    bool DoMenuCommand(int32_t command) override;
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    bool DoKeyEvent(KEvent& event) override;
    bool DoCommandKey(KEvent& event) override;
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    void MouseEnterLeave(bool entered) override;
    /// The plug-in sets the cursor; when it fails the view shows the plug-in's cursor id. True.
    bool DoSetCursor(Point32 point) override;
    bool CanBeTarget() override;
    void BecameTarget() override;
    void ResignedTarget() override;
    /// Every event ends at the plug-in; none goes to the next handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    bool DoIdle(int32_t phase) override;
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    void ComputeOrigin() override;
    /// A `TExternalDropTarget` for the first offered flavour the plug-in accepts; null when it
    /// accepts none or there is no plug-in.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    /// Runs `call` with the component's resources current (`CallInComponent`).
    template <class Call>
    auto CallPlugIn(Call call) -> decltype(call()) {
        return CallInComponent(fComponent, call);
    }

private:
    using KeyCall = int32_t (IExternalView::*)(void*, void*, IDrawPort*, const void*);
    /// Focuses the view and offers the key to the plug-in; whether it took it (false without one).
    bool OfferKeyToPlugIn(KEvent& event, KeyCall call);

    TExternalComponent* fComponent = nullptr; ///< owned (one reference)
};

/// The drop target of an external view: the view and the one flavour its plug-in accepted.
class TExternalDropTarget final : public KDropTarget {
public:
    TExternalDropTarget(TExternalView* view, OSType flavor) : KDropTarget(view), fFlavor(flavor) {}
    /// Whether the offered flavours hold the accepted one (given in `flavor`).
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// Focuses the view with clipping and hands the drop to the plug-in.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;
    OSType GetFlavor() const { return fFlavor; }

private:
    OSType fFlavor;
};
