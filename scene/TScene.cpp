// scene/TScene.cpp - the scene (least form, see the header).
#include "scene/TScene.h"

#include "scene/ChangeQueue.h"
#include "scene/TSceneNode.h"

namespace {

void MarkSubtreeInScene(TSceneNode* subtree, bool inScene) {
    TTreeIterator it(subtree);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->SetInScene(inScene);
}

} // namespace

void TScene::SetTreeRoot(TSceneNode* root) {
    if (!root || !fTreeRoot) fTreeRoot = root;
}

void TScene::AttachSubtree(TSceneNode* subtree, TMasterMap*) {
    // FIXME: least form until scenes are built: no masters, cameras or lights are registered.
    TSceneNode* parent = subtree->GetParentNode();
    if (!parent || !(parent->IsInScene() || parent == fTreeRoot)) return;
    MarkSubtreeInScene(subtree, true);
}

void TScene::DetachSubtree(TSceneNode* subtree) {
    // FIXME: least form until scenes are built: nothing is unregistered but the in-scene marks.
    MarkSubtreeInScene(subtree, false);
}

void TScene::NotifySubtree(TSceneNode* subtree) {
    TTreeIterator it(subtree);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        static_cast<TSceneNode*>(item)->Changed(ChangeMessage::kNodeLeaving);
}

void TScene::InvalidateRenderData() {
    // FIXME: least form until scenes are built: there is no render list to release.
}

void TScene::Changed(uint32_t message) {
    GetChangeNotificationQueue().Post(this, message, this);
}

void TScene::AttachTimeManager(TAnimatableComponent* component) {
    if (GetAnimation()) component->SetAnimationTime(GetTimeManager());
}

TMaster* TScene::FindMaster(const TString&) {
    // FIXME: least form until scenes are built: a scene has no master list.
    return nullptr;
}
