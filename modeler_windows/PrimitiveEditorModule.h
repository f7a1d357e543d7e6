// modeler_windows/PrimitiveEditorModule.h - the primitive editor 'momo': a dialog-like window
// module that edits a primitive made by a plug-in component of family 'prim' through the
// component's own parameter view.
//
// The window shows 'View' 13002: its 'PMVW' (`PrimitiveMView`) holds 'HOST', into which the
// component's parameter view is built from the component's own resources. Every change the user
// makes there goes to the primitive at once and becomes an undoable `TPrimitiveParamsCommand`
// (9484) holding the parameters before and after it. Like the other dialog-like modelers, the
// module shares the selection with a partner (the hierarchy), hands Enter (9428) and 9458 to it
// and reopens the partner's window when it activates. Main thread only.
#pragma once

#include "components/ModuleBase.h"
#include "foundation/Rect16.h"
#include "modeler_windows/ModelerDialogPane.h"

#include <cstdint>

class KView;
class PrimitiveMView;
class TPluginDataComponent;
class TPluginPrimitive;
class TViewPane;

/// The module family, its descriptor ('Modu') and its name list ('STR#', item 1 the name).
constexpr OSType kPrimitiveEditorFamily = 'momo';
constexpr int16_t kPrimitiveEditorModuleRecord = 9561;
constexpr int16_t kPrimitiveEditorStrings = 9561;
/// The window's view tree and its two subviews: the host of the parameter view and the view
/// that records each change.
constexpr int16_t kPrimitiveEditorViewTree = 13002;
constexpr OSType kParameterHostView = 'HOST';
constexpr OSType kPrimitiveMViewId = 'PMVW';

/// Virtual operations: those of `ModuleBase`, overridden in its slot order.
class PrimitiveEditorModule final : public ModuleBase {
public:
    /// Unnumbered (a number from the document manager when there is one).
    PrimitiveEditorModule();
    /// The selection lets go of its editing view when it is this module; the main view is
    /// destroyed and the component released. The view pane stays for the window's next module
    /// (`DestroyViewPane` frees it).
    ~PrimitiveEditorModule() override;

    // Overridden, in slot order ------------------------------------------------------------------

    /// Keeps `node` (null fails -5) and hears its scene; the node's master must be a plug-in
    /// primitive with a component (else -5); builds the component's parameter view
    /// (`BuildParameterView`).
    void AttachObject(TSceneNode* node) override;
    /// Builds 'View' 13002 into `clientView`; the shared dialog tree (`kModelerDialogViewTree`,
    /// when the resources hold it) goes below 'HOST', which grows by its height; then the tree
    /// is sized one unit larger than `clientView` each way. The window's minimum size is
    /// recorded and becomes 0 x 0 (the maximum kept).
    void InstallViews(KView* clientView) override;
    /// The parameter view's controls go into the component, the master takes the component, the
    /// window becomes the target (also the application's), its minimum size comes back, and the
    /// main view leaves `clientView` and is destroyed. Nothing to remove without a main view,
    /// but the master still takes the component.
    void RemoveViews(KView* clientView) override;
    /// Destroys the main view (the parameter view with it).
    void SaveViewState() override;
    /// The base's, and 9428 enabled.
    void SetupMenus() override;
    /// Character code 3 or 13, or 30 with Ctrl, runs 9428; Escape runs 9458 (both handled);
    /// other keys go to the base.
    bool DoKeyEvent(KEvent* event) override;
    /// Runs the pending menu setup first. 9428 and 9458 post a `ForwardedModuleCommand` for the
    /// partner module when there is one, and answer true either way; others go to the base.
    bool DoCommand(int32_t command) override;
    /// Activating: the selection notes that its editing view was worked in last; the partner's
    /// window (when known) opens the program's list-window family on the node and the partner
    /// takes the selection back; then the module's selection becomes the current one. Answers
    /// `active`.
    bool Activate(bool active) override;
    /// The scene's time change (0x80000024) fills the parameter view's controls from the
    /// component's parameters again; other notices are ignored.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'ClsW' answers 1; 'WKCa' whether the camera `data` is the pane's view's or one its
    /// history names; others the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// A pane from 'View' 9400 (the one held before is destroyed).
    void CreateViewPane() override;
    /// Destroys the held pane.
    void DestroyViewPane() override;
    /// The pane's root view; null without a pane.
    KView* GetViewPane() override;
    /// Adopts the pane whose root view is `pane` (the window's previous module handed it on);
    /// anything else leaves none. A held pane that is not adopted is destroyed.
    void SetViewPane(KView* pane) override;
    /// The previous selection lets go of its editing view when that was this module; the new
    /// one gets this module as its modeler module.
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    /// Nothing.
    void SelectionChanged() override;
    /// `allowed` unless `node` is dropped onto itself; answered (true).
    bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) override;
    /// The partner module (`TSelection::GetPartner`); null without a selection.
    void* GetSelectionData() override;

    // The primitive's component -------------------------------------------------------------------

    /// Keeps `component` (one reference); a parameter view built before is destroyed; builds
    /// the view tree it names
    /// (`TExternalComponent::GetViewResourceID`) inside the component's resources, shows the
    /// component in it without redraw, makes it the application's target and puts it into
    /// 'HOST'; then 'PMVW' takes the component. A failure while the tree is read restores the
    /// resources and passes on. Without 'HOST' or a view of the component only the component
    /// is kept.
    void BuildParameterView(TPluginDataComponent* component);
    /// The node's master takes the module's component (`TPluginPrimitive::SetDataComponent`,
    /// which also drops its facets) and the scene hears that the master's geometry changed.
    void ApplyToMaster();
    /// The same with `component`.
    void ApplyToMaster(TPluginDataComponent* component);
    /// The module edits `component` from now on (one reference): the parameter view shows it and
    /// redraws, and 'PMVW' takes it with a new snapshot.
    void SetComponent(TPluginDataComponent* component);

    TPluginDataComponent* GetComponent() const { return fComponent; }
    TSceneNode* GetSceneNode() const { return fNode; }
    /// The root of 'View' 13002 while the views are installed; else null.
    KView* GetMainView() const { return fMainView; }
    /// The component's view inside 'HOST'; null without one.
    KView* GetParameterView() const { return fParameterView; }

private:
    /// The node's master when it is a plug-in primitive; else null.
    TPluginPrimitive* GetPrimitive() const;
    /// 'PMVW' of the main view; null without one.
    PrimitiveMView* GetRecorder() const;
    /// The controls of the parameter view filled from the component's parameters.
    void FillParameterView(bool redraw);
    /// The window's minimum size becomes `minimum`, its maximum kept.
    void SetMinimumSize(Point16 minimum);

    KView* fMainView = nullptr;                 ///< owned while installed
    TModelerDialogPane fPane;
    TSceneNode* fNode = nullptr;                ///< kept by the base (`SetObject`)
    Point16 fRecordedMinimum;                   ///< the window's minimum size before `InstallViews`
    KView* fParameterView = nullptr;            ///< a subview of 'HOST', owned by the main view
    TPluginDataComponent* fComponent = nullptr; ///< one reference
    TSelection* fSelection = nullptr;
};

/// The creator of the document manager's 'momo' modules.
TExternalComponent* NewPrimitiveEditorModule(TComponentInfo* info);

/// The primitive editor's family 'momo' named by item 1 of 'STR#' 9561, its module of 'Modu'
/// 9561 and the family as one of the document manager's module families. Called at start-up.
void RegisterPrimitiveEditorModule();
