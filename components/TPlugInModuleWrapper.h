// components/TPlugInModuleWrapper.h: the window modules of extension modules (family 'modu').
//
// An instance of a 'modu' component is a `TPlugInModuleWrapper`: it forwards the module hooks
// to the plug-in object (`IPlugInWindowModule`), each call inside the component's resource
// guard, so that a failure restores the guard and passes on.
#pragma once

#include "components/ModuleBase.h"

#include <cstdint>

class IPlugInWindowModule;
class TComponentRegistry;
struct TModuleKeyEvent;

class TPlugInModuleWrapper : public ModuleBase {
public:
    TPlugInModuleWrapper();
    ~TPlugInModuleWrapper() override;

    /// With a preferences pane (map and view ids), set-preferences; then attach.
    void AttachObject(TSceneNode* object) override;
    void ConvertObject(IUnknown* geometry, intptr_t fidelity) override;
    /// Builds the component's view tree, adds it to `clientView`, widens it by one pixel each
    /// way and makes it the window's target; then set-preferences as in `AttachObject`.
    void InstallViews(KView* clientView) override;
    /// Deletes the installed view and the properties pane.
    void RemoveViews(KView* clientView) override;
    /// Deletes the installed view.
    void SaveViewState() override;
    /// Activates the descriptor's tool bar.
    void ShowToolbar() override;
    /// set-up-menus, the properties pane refreshed, then the base's menu setup.
    void SetupMenus() override;
    bool DoKeyEvent(KEvent* event) override;
    bool DoCommand(int32_t command) override;
    void ToolChanged(int16_t oldTool, int16_t newTool) override;
    bool Activate(bool active) override;
    void Notify(TScene* scene, int32_t notice, intptr_t data) override;
    /// 'PrCh' sends the preferences again (with a pane) and answers 0; other messages go to the
    /// plug-in, whose E_NOTIMPL gives the base's answer.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// With wants-drag: the module's drag item (`NewModuleDragItem`, ModuleHost.h), offering
    /// 'mtdr' only, whose data is the module; null without one. Owned by the caller.
    KDragSource* NewDragItem(intptr_t value) override;
    bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) override;
    bool HasPropertiesView() override;
    void GetPropertiesViewInfo(int16_t& id, void*& description, int32_t& size, int32_t& flag,
                               void*& callback) override;
    void PropertiesViewChanged(KView* view, intptr_t value) override;
    void PropertiesViewDone(KView* view, intptr_t value) override;
    /// The properties pane.
    intptr_t QueryNumericalView(bool& flag) override;

    /// Asks for the pane description; a new view id drops the old pane (the component view
    /// factory builds the new one), none forgets it.
    void RefreshPropertiesPane();
    KView* GetInstalledView() const { return fView; }
    int16_t GetPaneId() const { return fPaneId; }

private:
    IPlugInWindowModule* Plug() const;
    void SendPreferences();
    void DeletePane();

    KView* fView = nullptr; ///< owned
    KView* fPane = nullptr; ///< owned
    int16_t fPaneId = 0;
    int32_t fPaneSize = 0;
    int32_t fPaneFlag = 0;
};

/// Fills the event record the plug-in's do-key-event receives.
void MakeModuleKeyEvent(const KEvent& event, TModuleKeyEvent& record);

/// Registers family 'modu' (no name, no function tables, instances `TPlugInModuleWrapper`,
/// default '****', adapter answering its argument), then the class "TModulePropertiesView".
void RegisterModuleFamily(TComponentRegistry& registry);

#include "framework/KView.h"

/// The view of a module's properties pane: events 4003 and 4005 reach the module's
/// `PropertiesViewChanged` and `PropertiesViewDone` with the view and `value`.
///
/// FIXME: derives from the extension interfaces' standard parameter-map view (`TStdPMAPView`)
/// once it exists; until then only the module's two events are handled.
class TModulePropertiesView : public KView {
public:
    void SetModule(ModuleBase* module) { fModule = module; }
    ModuleBase* GetModule() const { return fModule; }
    /// Runs inside the module's resources; false for other events or without module.
    bool HandlePaneEvent(int32_t event, intptr_t value);

private:
    ModuleBase* fModule = nullptr;
};
