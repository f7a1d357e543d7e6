// scene_view/CameraDialogs.cpp - the new-camera dialogs.
#include "scene_view/CameraDialogs.h"

#include "app/TSceneDocument.h"
#include "components/ModuleBase.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "foundation/Failure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "framework/KWindow.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene_view/ObjectEditViews.h"

namespace {

/// The camera components' family.
constexpr OSType kCameraComponentFamily = 'came';
/// The template's last 'Posi' items, which the dialogs do not offer.
constexpr int32_t kRemovedPositionItems = 3;

/// Closes `dialog` (a window not freed on close is deleted).
void CloseDialog(KWindow& dialog) {
    const bool freed = dialog.IsFreedOnClose();
    dialog.Close();
    if (!freed) delete &dialog;
}

/// The scene of the document `module` posts to; null when it posts to none.
TScene* GetPostedScene(ModuleBase* module) {
    auto* document = module ? dynamic_cast<TSceneDocument*>(module->GetCommandHandler()) : nullptr;
    return document ? document->GetScene() : nullptr;
}

/// Places `camera` as the confirmed dialog says.
void PlaceNewCamera(ModuleBase* module, TCameraNode& camera, KWindow& dialog, TSceneNode* reference) {
    if (FindRequiredSubView<KRadio>(dialog, kCameraPosAtCameraId)->IsOn()) {
        if (!reference) return;
        TTransform global;
        reference->GetGlobalTransform(global);
        camera.SetGlobalTransform(global, 0);
        camera.SetPosition(reference->GetPosition());
    } else if (FindRequiredSubView<KRadio>(dialog, kCameraPosAtOriginId)->IsOn()) {
        camera.ResetTransform();
    } else {
        const int32_t view = FindRequiredSubView<KPopupView>(dialog, kCameraPosPopupId)->GetCurrentItem() - 1;
        camera.SetStandardView(view, Vector3{0, 0, 0}, kNewCameraDistance);
        camera.BindToView(view, module);
    }
}

} // namespace

bool RunCameraDialog(ModuleBase* module, TCameraNode& camera, KWindow& dialog, TSceneNode* reference,
                     PlaceCamera place) {
    auto* name = FindRequiredSubView<KEditText>(dialog, kCameraNameFieldId);
    auto* positions = FindRequiredSubView<KPopupView>(dialog, kCameraPosPopupId);
    auto* chooser = FindRequiredSubView<TComponentChooserView>(dialog, kCameraChooserId);
    auto* byView = FindRequiredSubView<KRadio>(dialog, kCameraPosByViewId);

    // The camera's name.
    TString255 text;
    camera.GetName(text);
    name->SetText(text, false);

    // The standard views only.
    for (int32_t i = 1; i <= kRemovedPositionItems && positions->CountItems() > 0; ++i)
        positions->DeleteItem(positions->CountItems(), i == kRemovedPositionItems);
    positions->RebuildPeer();

    // A copy of the camera's component to edit; the chooser's slot holds it from here.
    TCameraComponent* component = camera.GetCameraComponent();
    auto* copy = component ? static_cast<TExternalComponent*>(component->Clone()) : nullptr;
    chooser->SetFamily(kCameraComponentFamily, kCameraChooserView, copy, false);

    // Placed by a standard view unless the user chooses otherwise.
    if (auto* cluster = dynamic_cast<KGroupView*>(byView->GetSuperView()))
        cluster->SelectById(kCameraPosByViewId);
    else
        byView->SetOn(true, true);
    positions->SetDimmed(false, true, true);

    // The component the chooser holds at the end is released on every way out.
    const OSType item = dialog.PoseModally();
    TExternalComponent* chosen = nullptr;
    chooser->GetComponent(chosen);
    struct Release {
        TExternalComponent* held;
        ~Release() {
            if (held) held->Release();
        }
    } release{chosen};

    if (item != kOKItem) {
        CloseDialog(dialog);
        return false;
    }
    if (auto* cameraComponent = dynamic_cast<TCameraComponent*>(chosen))
        camera.SetCameraComponent(cameraComponent);
    name->GetText(text);
    camera.SetName(text);
    if (place == PlaceCamera::Yes) PlaceNewCamera(module, camera, dialog, reference);
    // The chooser and its component view go before the component they show.
    if (KView* holder = chooser->GetSuperView()) holder->RemoveSubView(chooser);
    delete chooser;
    return true;
}

bool NewCameraDialog(ModuleBase* module, TCameraNode& camera, TSceneNode* reference, bool& newWindow) {
    KModalDialog dialog(kNewCameraDialogView);
    if (!RunCameraDialog(module, camera, dialog.GetWindow(), reference, PlaceCamera::Yes)) return false;
    newWindow = FindRequiredSubView<KCheckBox>(dialog.GetWindow(), kNewWindowCheckBoxId)->IsChecked();
    return true;
}

bool ChooseCameraDialog(ModuleBase* module, TCameraNode& camera, TSceneNode* reference,
                        TSceneNode*& existing) {
    KModalDialog dialog(kChooseCameraDialogView);
    KWindow& window = dialog.GetWindow();
    auto* cameras = FindRequiredSubView<KPopupView>(window, kSceneCamerasPopupId);
    auto* choice = FindRequiredSubView<KGroupView>(window, kCameraChoiceClusterId);

    // The scene's cameras by name, showing the given one.
    TScene* scene = GetPostedScene(module);
    const int32_t count = scene ? scene->GetCameraCount() : 0;
    cameras->RemoveAllItems(false);
    int32_t shown = 1;
    for (int32_t i = 1; i <= count; ++i) {
        TObjectNode* listed = scene->GetCamera(i);
        TString255 text;
        if (listed) listed->GetName(text);
        cameras->AppendItem(text, false);
        if (listed == static_cast<TSceneNode*>(&camera)) shown = i;
    }
    cameras->RebuildPeer();
    cameras->SetCurrentItem(shown, true);

    if (!RunCameraDialog(module, camera, window, reference, PlaceCamera::Yes)) return false;
    const OSType chosen = choice->GetSelectedId();
    if (chosen == kNewCameraChoiceId)
        existing = nullptr;
    else if (chosen == kOldCameraChoiceId)
        existing = scene ? scene->GetCamera(cameras->GetCurrentItem()) : nullptr;
    return true;
}
