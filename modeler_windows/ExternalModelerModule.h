// modeler_windows/ExternalModelerModule.h - the window module of an external modeler: a
// component of family 'xmdr' whose plug-in object (`IExternalModeler`) edits a primitive, with
// the operations ('mdop') that belong to it in its menus, its tool bar and its operation list
// ('XOpL').
//
// It works as a dialog beside its partner (the module that shares its selection): Enter (9428)
// and 9458 finish the edit and go on to the partner. The primitive reaches the plug-in as the
// master's extension interface, which the module keeps with a reference of its own. Every call
// into the plug-in runs inside the component's resources and a failure frame. Main thread only.
#pragma once

#include "components/TPlugInModuleWrapper.h"
#include "modeler_windows/ModelerDialogPane.h"

#include <cstdint>
#include <vector>

class IExternalModeler;
class TMaster;
class TModelerOperationCommand;
class TModelerOperationList;
class TViewPane;

/// The subview of the modeler's views that lists its operations.
constexpr OSType kOperationListId = 'XOpL';
/// The control the module enables while the object can be restored.
constexpr OSType kRestoreControlId = 'REST';
/// The commands the module answers besides its operations'.
constexpr int32_t kModelerConfirmCommand = 9428;
constexpr int32_t kModelerPartnerCommand = 9429;
constexpr int32_t kModelerLeaveCommand = 9458;

class ExternalModelerModule : public TPlugInModuleWrapper {
public:
    ExternalModelerModule();
    /// The selection lets go of the module when it is its editing view; the templates are
    /// destroyed; the primitive's interface is released; the view pane is freed.
    ~ExternalModelerModule() override;

    // Overridden, in slot order -----------------------------------------------------------------

    /// Keeps the node; enables 'REST' when the master's 'hjmp' flag is set (or there is no
    /// master) or the plug-in answers 'dimr' with 0, else dims it; the pane enters the node;
    /// the node's master must exist (1017); its extension interface is handed over
    /// (`ConvertObject`); the pane's view goes to the plug-in; the templates are built; the
    /// wrapper's views are set up again and the application's menu bar is rebuilt.
    void AttachObject(TSceneNode* object) override;
    /// Keeps `object` (a reference) as the primitive's interface and hands it to the plug-in.
    void ConvertObject(IUnknown* object, intptr_t value) override;
    /// The wrapper's views, then the modelers' shared view tree at the top right of them.
    void InstallViews(KView* clientView) override;
    /// The wrapper's, 9428 and 9429 enabled, each template's command enabled while its
    /// operation can run, and the operation list's 'EDIT' button refreshed.
    void SetupMenus() override;
    /// The wrapper's first; an untaken character 13, or 30 with Ctrl, runs 9428.
    bool DoKeyEvent(KEvent* event) override;
    /// Runs pending menu set-up first. 9428 and 9458 finish (confirmed for 9428) and, like 9429,
    /// go to the partner (true without one); others `RunOperationCommand`, else the wrapper's.
    bool DoCommand(int32_t command) override;
    /// Activating: the pane's planes view goes into the shared planes window, the partner's
    /// window is opened with the list-window family and gets its selection back, and the
    /// module's selection becomes current. Deactivating: the planes window gets its own view
    /// back. Then the wrapper's.
    bool Activate(bool active) override;
    /// A notice about the module's own selection reaches the plug-in with the primitive's
    /// interface in place of the scene; others go to the wrapper.
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'ClsW' runs 9428 when another window of the same document is a main window (answers 1);
    /// 'WKCa' whether the camera `data` is the pane's or one its history names; others the
    /// wrapper's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// A view pane of 'View' 9400.
    void CreateViewPane() override;
    void DestroyViewPane() override;
    /// The pane's root view.
    KView* GetViewPane() override;
    /// Adopts the pane whose root view is `pane` (`TModelerDialogPane::Adopt`).
    void SetViewPane(KView* pane) override;
    /// The wrapper's; the pane stays for the window's next module.
    void SaveViewState() override;
    /// The module becomes the selection's modeler (a previous one lets go).
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    void SelectionChanged() override;
    /// Refused only onto itself.
    bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) override;
    /// The partner module (`TSelection::GetPartner`).
    void* GetSelectionData() override;
    /// The wrapper's menus; then each template's menu item (kind 1) or command (other kinds).
    bool BuildMenus(KMenu* menuBar) override;

    // New operations -------------------------------------------------------------------------------

    /// The edit action: runs the operation chosen in the visible operation list; false (not
    /// handled) when the list is hidden or missing.
    virtual bool RunEditAction();
    /// The wrapper's view set-up (the properties pane), then the operation list attached to the
    /// module.
    virtual void SetUpViews();
    /// Hands the pane's planes view to the plug-in.
    virtual void HandViewToPlugIn();
    /// The plug-in's finish call; a change centres the node's hot point. Answers the change.
    virtual bool Finish(bool confirmed);

    // Other operations ------------------------------------------------------------------------------

    /// One template per 'mdop' descriptor whose record names this modeler (once per module).
    void BuildOperations();
    /// The first template of `command` makes a new run, prepared and posted when it accepts;
    /// answers whether a template had that command.
    bool RunOperationCommand(int32_t command);
    /// Posts `command` (prepared) to the module's command handler.
    void PostOperation(TModelerOperationCommand* command);

    /// The modeler's plug-in interface; null without plug-in object.
    IExternalModeler* GetModeler() const;
    TMaster* GetMaster() const;
    IUnknown* GetPrimitiveInterface() const { return fPrimitiveInterface; }
    TSceneNode* GetNode() const { return fNode; }
    TViewPane* GetPane() const { return fPane.Get(); }
    const std::vector<TModelerOperationCommand*>& GetTemplates() const { return fTemplates; }
    /// The template of component `id`; null when none.
    TModelerOperationCommand* FindTemplate(OSType id) const;
    /// The operation list of the module's views; null when there is none.
    TModelerOperationList* FindOperationList() const;
    /// Draws the module's views again.
    void RedrawViews();

private:
    void ClearTemplates();

    TSceneNode* fNode = nullptr;
    TSceneNode* fObjectNode = nullptr;
    TSelection* fSelection = nullptr;
    TModelerDialogPane fPane;
    TMaster* fMaster = nullptr;
    IUnknown* fPrimitiveInterface = nullptr;           ///< referenced
    std::vector<TModelerOperationCommand*> fTemplates; ///< owned
    bool fOperationsBuilt = false;
};
