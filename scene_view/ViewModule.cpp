// scene_view/ViewModule.cpp - the view module base.
#include "scene_view/ViewModule.h"

#include "rendering/TRenderSession.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene_view/EVView.h"

ViewModule::~ViewModule() {
    if (fView) {
        fView->StopRedrawThread(true);
        fView->SetModule(nullptr);
    }
}

void ViewModule::AttachObject(TSceneNode* object) {
    ModuleBase::AttachObject(object);
}

void ViewModule::DetachFromWindow() {
    if (fView) fView->StopRedrawThread(true);
    ModuleBase::DetachFromWindow();
    fView = nullptr;
}

void ViewModule::InstallViews(KView* clientView) {
    ModuleBase::InstallViews(clientView);
}

void ViewModule::RemoveViews(KView* clientView) {
    ModuleBase::RemoveViews(clientView);
}

void ViewModule::SetupMenus() {
    ModuleBase::SetupMenus();
}

bool ViewModule::DoKeyEvent(KEvent* event) {
    return ModuleBase::DoKeyEvent(event);
}

bool ViewModule::DoCommand(int32_t command) {
    return ModuleBase::DoCommand(command);
}

bool ViewModule::Activate(bool active) {
    return ModuleBase::Activate(active);
}

void ViewModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    if (fView) fView->Notify(notice, data);
    ModuleBase::Notify(scene, notice, data);
}

intptr_t ViewModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'GSTA': {
        ModuleBase::HandleMessage(message, data);
        auto* status = reinterpret_cast<int16_t*>(data);
        if (status && fView && *status < fView->GetRenderStatus()) *status = fView->GetRenderStatus();
        return 1;
    }
    case 'GetC':
        return fView ? reinterpret_cast<intptr_t>(fView->GetCamera()) : 0;
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

void ViewModule::CreateViewPane() {
    ModuleBase::CreateViewPane();
}

void ViewModule::DestroyViewPane() {
    if (fView) fView->StopRedrawThread(true);
    fView = nullptr;
    ModuleBase::DestroyViewPane();
}

KView* ViewModule::GetViewPane() {
    return ModuleBase::GetViewPane();
}

void ViewModule::SetViewPane(KView* pane) {
    ModuleBase::SetViewPane(pane);
}

bool ViewModule::IsOnlyWindow() {
    return ModuleBase::IsOnlyWindow();
}

bool ViewModule::IsDocumentView() {
    return true;
}

KView* ViewModule::MakeDropTarget() {
    return nullptr;
}

bool ViewModule::CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) {
    return ModuleBase::CheckNodeDrop(node, target, allowed);
}

bool ViewModule::TrackCursor(Point32) {
    return false;
}

void ViewModule::MouseEnteredView(bool) {}

void ViewModule::AddViewRegion(TSceneNode*, Rect32* region, const Rect32&) {
    if (region && fView) *region = fView->GetExtent();
}

void ViewModule::DrawOverlay(const Rect32&, ILineDrawer*) {}

void ViewModule::DrawOnPort(KPort*, const Rect32&) {}

void ViewModule::GetSelectionRegions(Rect16& first, Rect16& second) {
    const Rect32 frame = fView ? fView->GetExtent() : Rect32{};
    first = second = frame.ToRect16();
}

bool ViewModule::IsScenePlaying(TSceneNode* node, bool stop) {
    if (!node || !node->GetScene()) return false;
    TRenderSession* session = node->GetScene()->GetRenderSession();
    if (!session) return false;
    if (stop && session->IsPlaying()) session->StopPlayback(false);
    return session->IsPlaying();
}

namespace {

void StopModuleRedraw(ModuleBase* module) {
    auto* viewModule = dynamic_cast<ViewModule*>(module);
    if (EVView* view = viewModule ? viewModule->GetView() : nullptr) view->StopRedrawThread(true);
}

} // namespace

void InstallViewRedrawHook() {
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    hooks.stopRedrawThread = &StopModuleRedraw;
    SetSceneWizardHooks(hooks);
}
