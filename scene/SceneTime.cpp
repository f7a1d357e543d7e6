// scene/SceneTime.cpp - moving a scene to another time, and the behaviour passes that run on
// every time change.
#include "scene/TScene.h"

#include "foundation/Failure.h"
#include "scene/ChangeQueue.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TSceneNode.h"
#include "scene/TTimeManager.h"
#include "scene/TTreeItem.h"

namespace {

/// One behaviour pass over the tree below `root` (pass 1, 2 or 3).
void RunBehaviorPass(int32_t pass, TSceneNode* root, TSceneNode* selected, TTimeManager& timeManager) {
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        if (selected) timeManager.SetMode(node == selected);
        TBehaviorList* behaviors = node->GetBehaviors();
        if (behaviors && behaviors->Count() > 0) {
            bool allOfferInterface = true;
            for (int32_t i = 1; i <= behaviors->Count(); ++i) {
                auto* behavior = dynamic_cast<TBehaviorComponent*>(behaviors->ItemAt(i));
                if (!behavior || !behavior->HasBehaviorInterface()) allOfferInterface = false;
            }
            if (pass == 2)
                for (int32_t i = 1; i <= behaviors->Count(); ++i)
                    if (auto* behavior = dynamic_cast<TBehaviorComponent*>(behaviors->ItemAt(i)))
                        behavior->Apply(node->GetExtensionInterface());
            if (!allOfferInterface) {
                if (pass == 1) node->Changed(ChangeMessage::kNodePropertiesChanged);
                if (pass == 3) node->InvalidateSubtree();
            }
        }
        if (pass == 3) node->SetChangeFlags(0);
    }
}

} // namespace

int32_t TScene::GetTime() const {
    return fTimeManager ? fTimeManager->GetTime() : 0;
}

void TScene::SetTime(int32_t time, const TTimeOptions* options) {
    const bool forced = options && (options->options & kForceTimeChange);
    if (fTimeSet && time == GetTime() && !forced) return;
    // Without a record nothing may change: a failure after the first steps would leave the
    // scene half moved.
    if (!options) Failure(-1, 0);

    fTimeManager->SetTime(time);
    fTimeSet = 1;
    for (int32_t i = 1; i <= GetMasterCount(); ++i) GetMaster(i)->MarkTimeChanged();
    if (fTreeRoot) {
        fTreeRoot->InvalidateTransform();
        fTreeRoot->FreeCachedData();
    }

    // FIXME: the application's current progress task is cleared for the passes and restored
    // afterwards once the application shell exists.
    TFailureFrame frame;
    try {
        ApplyBehaviors(false, nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        // A silent failure while the scene is read does not stop the read.
        if (failure.Number() != 0 || !fReading) Failure(failure.Number(), failure.Message());
    }

    for (int32_t i = 1; i <= GetCameraCount(); ++i) GetCamera(i)->RefreshChain();
    if (options->options != 0)
        BroadcastMessage(this, ChangeMessage::kSceneTimeChanged, const_cast<TTimeOptions*>(options),
                         WindowRefresh::Yes);
    // FIXME: for a time above 0, the render settings' second time flag moves onto the first once
    // render sessions exist.
    ReleaseRenderList();
}

void TScene::ApplyBehaviors(bool mode, TSceneNode* selected) {
    if (!fTreeRoot) return;
    const bool previous = fTimeManager->SetMode(mode);
    TFailureFrame frame;
    try {
        for (int32_t pass = 1; pass <= 3; ++pass) RunBehaviorPass(pass, fTreeRoot, selected, *fTimeManager);
        frame.Remove();
    } catch (const TFailure& failure) {
        fTimeManager->SetMode(previous);
        Failure(failure.Number(), failure.Message());
    }
    fBehaviorState = 0;
    fTimeManager->SetMode(previous);
}
