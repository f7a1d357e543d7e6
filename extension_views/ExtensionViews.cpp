// extension_views/ExtensionViews.cpp - installing the views of the extension interfaces.
#include "extension_views/ExtensionViews.h"

#include "components/ExtensionInterfaces.h"
#include "extension_api/StdDialogPoser.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "extension_views/TStdPMAPWindow.h"
#include "extension_views/TXPVWComponentView.h"

namespace {

void BindComponentView(KView& view, TExternalComponent& component) {
    if (auto* shown = dynamic_cast<TComponentView*>(&view)) shown->SetComponent(&component);
}

void ApplyComponentView(KView& view) {
    if (auto* shown = dynamic_cast<TComponentView*>(&view)) shown->ControlsToParams();
}

} // namespace

void InstallExtensionViews() {
    TExtensionInterfaceHooks hooks = GetExtensionInterfaceHooks();
    hooks.registerComponentViewClass = &RegisterComponentViewClass;
    // A component's parameter dialog binds its view and applies it when confirmed.
    hooks.bindComponentView = &BindComponentView;
    hooks.applyComponentView = &ApplyComponentView;
    SetExtensionInterfaceHooks(hooks);
    (void)SetStdPMAPDialogPoser(&PoseStdPMAPDialog);
    // 'View' 2624 makes its root by name, and view trees their choosers.
    RegisterXPVWComponentViewClass();
    RegisterComponentChooserClasses();
    RegisterSingleChooserClasses();
    RegisterMultipleChooserClasses();
}
