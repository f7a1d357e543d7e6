// extension_views/TComponentView.h: views that show the parameters of one component instance.
//
// `TComponentView` holds one reference to the component it shows and keeps the component's
// parameters and the controls of its tree in step: the controls carry the parameter keys as
// their ids (`TViewParamDialog`). Events that controls send up the chain (1600 change, 1601, 4
// check box, 12 radio button, 11 popup, 1500, 27 target lost) first copy the controls into the
// parameters, then reach the component's `HandleEvent`, then the next handler, and afterwards the
// controls are filled again so that what the component changed shows.
//
// `TPlatformComponentView` shows the component's own native dialog in its "PFDG" subview (a
// `KPlatformDlogView`): the panel is made again whenever the component changes, and the view
// takes the panel's size. `TXPVWComponentView` (TXPVWComponentView.h) builds its controls from
// the component's view description. Main thread only.
#pragma once

#include "framework/KView.h"

class KPlatformDlogView;
class TExternalComponent;

/// The view resource of a component with a view description (root `TXPVWComponentView`, id
/// "EDIT") and of one without a resource file (root `TPlatformComponentView`, id "EDIT").
constexpr int16_t kXPVWComponentViewResource = 2624;
constexpr int16_t kPlatformComponentViewResource = 2620;

/// The parameter view of `instance`: the view tree `viewID` made inside the instance's module
/// resources, added to `superview` when one is given. Null when the component has no parameter
/// view (no view description and no view resource `viewID`), so that it shows an empty parameter
/// area; a described component's missing view raises -5, and every other failure passes on.
KView* MakeParameterView(TExternalComponent& instance, KView* superview, int16_t viewID);

/// Registers the class "TComponentView" with the program's classes; later calls do nothing.
/// Every new component instance calls it (through the component host's hooks).
void RegisterComponentViewClass();

/// The base of component views. Registered as "TComponentView".
///
/// Virtual operations added after those of `KView`, in slot order: `ControlsToParams`,
/// `ParamsToControls`, `SetComponent`, `ComponentShown`.
class TComponentView : public KView {
public:
    TComponentView() = default;
    /// Releases the shown component.
    ~TComponentView() override;

    /// Copies the controls into the component's parameters (`SetParamsFromDialog`: then its
    /// `ParametersChanged`). False without a component; true at once, reading nothing, while the
    /// view is dimmed.
    virtual bool ControlsToParams();
    /// Fills the controls from the component's parameters (`ParamsToDialog`).
    virtual void ParamsToControls(bool redraw);
    /// Shows `component` (null: none). Another component than the shown one releases the old
    /// and holds one reference to the new; the same one changes no count. Then, when an
    /// external view of the tree was bound to a "view" parameter, the component's
    /// `ParametersChanged`.
    virtual void SetComponent(TExternalComponent* component);
    /// Nothing here.
    virtual void ComponentShown();

    /// With a component: events 1600, 1601, 4, 12, 11, 1500 and 27 copy the controls into the
    /// parameters first; every event goes to the component's `HandleEvent` (the source's id),
    /// then on to the next handler; after one of those events the controls are filled again
    /// (no redraw). Without a component the event only goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    TExternalComponent* GetComponent() const { return fComponent; }

protected:
    /// Whether `eventNumber` is one after which the controls are copied into the parameters.
    static bool IsChangeEvent(int32_t eventNumber);
    /// `DoEvent` without filling the controls again: with a component, a change event copies the
    /// controls into the parameters, the event goes to the component's `HandleEvent` (held by a
    /// reference meanwhile), then on to the next handler. Answers whether it was a change event
    /// with a component shown.
    bool SendEventToComponent(int32_t eventNumber, KObject* source, void* data);

private:
    TExternalComponent* fComponent = nullptr; ///< one reference held
};

/// The component's native dialog in the "PFDG" subview. Registered as "TPlatformComponentView".
class TPlatformComponentView : public TComponentView {
public:
    /// Finds the "PFDG" subview; -5 when there is none.
    void DoPostCreate(KContentHandler* document) override;
    /// The base's, then inside the component's resources the panel of the component's template
    /// (`GetResourceID`) is loaded into the "PFDG" view and the track bars and up-down controls
    /// get their parameters' limits. A failure (-5 for a missing template) restores the resources
    /// and passes on; the component stays shown, without a panel. Null shows no component and
    /// leaves the panel as it is.
    void SetComponent(TExternalComponent* component) override;
    /// The panel's values into the parameters, then the component's `ParametersChanged`; true.
    /// False without a component.
    bool ControlsToParams() override;
    /// The parameters into the panel (the native controls redraw themselves). Nothing without a
    /// component.
    void ParamsToControls(bool redraw) override;
    /// Takes the size of the "PFDG" view.
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// As the base, without filling the controls again afterwards (the native controls show
    /// what the user typed already).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    KPlatformDlogView* GetDialogView() const { return fDialogView; }

private:
    KPlatformDlogView* fDialogView = nullptr; ///< the "PFDG" subview
};
