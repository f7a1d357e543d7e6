// modeler_windows/ModelerDialogPane.cpp - the view pane of a dialog-like modeler window.
#include "modeler_windows/ModelerDialogPane.h"

#include "scene_view/EVView.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewModule.h"

TModelerDialogPane::~TModelerDialogPane() {
    if (!fLeftForWindow) Destroy();
}

void TModelerDialogPane::Create() {
    Destroy();
    fPane = new TViewPane(kViewPaneViewId);
}

void TModelerDialogPane::Destroy() {
    if (fPane)
        if (EVView* view = fPane->GetView()) view->StopRedrawThread(true);
    delete fPane;
    fPane = nullptr;
    fLeftForWindow = false;
}

void TModelerDialogPane::Adopt(KView* root) {
    TViewPane* adopted = TViewPane::FromRootView(root);
    if (adopted == fPane) return;
    Destroy();
    // A pane is held by one module at a time: the 3D view that held it lets go.
    if (adopted && adopted->GetHolder()) adopted->GetHolder()->ForgetPane();
    fPane = adopted;
}

KView* TModelerDialogPane::GetRoot() const {
    return fPane ? fPane->GetRootView() : nullptr;
}

bool TModelerDialogPane::UsesCamera(TCameraNode* camera) const {
    return fPane && camera && (fPane->GetCamera() == camera || fPane->GetHistory().UsesCamera(camera));
}
