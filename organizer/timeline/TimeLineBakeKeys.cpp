// organizer/timeline/TimeLineBakeKeys.cpp - the bake-keys command.
#include "organizer/timeline/TimeLineBakeKeys.h"

#include "organizer/timeline/TimeLineModule.h"
#include "rendering/TRenderSession.h"
#include "scene/TLinkComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeSettings.h"
#include "scene/TTransform.h"

namespace {

TSceneNode* DeepCopy(TSceneNode* node) {
    TMasterMap masters;
    return static_cast<TSceneNode*>(node->Clone(1, &masters));
}

} // namespace

int32_t BakeFrameStep(int32_t framesPerSecond) {
    if (framesPerSecond < 1 || framesPerSecond > 1800) return 0;
    return 1800 / framesPerSecond;
}

TBakeKeysCommand::TBakeKeysCommand(KCommandHandler* handler, TScene* scene, TSelection* selection)
    : KCommand(kBakeKeysCommand, handler, true, true, nullptr), fScene(scene), fSelection(selection) {
    if (!scene || !scene->GetRenderSession() || !selection || !selection->HasSingle()) return;
    fNode = selection->First();
    fCopy = DeepCopy(fNode);
}

TBakeKeysCommand::~TBakeKeysCommand() {
    if (fBaked) fBaked->Release();
    if (fCopy) fCopy->Release();
}

void TBakeKeysCommand::DoIt() {
    if (!fNode || !fScene) return;
    const int32_t now = fScene->GetTime();
    // 1. A copy without behaviours whose transform and link follow the scene's time manager:
    // their animation starts anew, and only a live animation can be handed the manager (one
    // handed it before being switched on would record every change at time 0, keying nothing).
    if (fBaked) fBaked->Release();
    fBaked = DeepCopy(fNode);
    fBaked->AddBehavior(nullptr);
    for (TAnimatableComponent* part : {static_cast<TAnimatableComponent*>(fBaked->GetLocalTransform()),
                                       static_cast<TAnimatableComponent*>(fBaked->GetLink())}) {
        if (!part) continue;
        part->EnableAnimation(false);
        part->EnableAnimation(true);
        part->SetAnimationTime(fScene->GetTimeManager());
    }
    // 2. A key a frame: the node's placement at each frame goes into the copy.
    TRenderSession* session = fScene->GetRenderSession();
    TTimeSettings* settings = session ? session->GetTimeSettings() : nullptr;
    const int32_t step = settings ? BakeFrameStep(settings->GetFrameRate()) : 0;
    fSteps = 0;
    if (step > 0) {
        for (int32_t time = settings->GetStartTime(); time <= settings->GetEndTime(); time += step) {
            ++fSteps;
            fScene->SetTime(time);
            if (TTransform* placement = fNode->GetLocalTransform()) fBaked->AssignLocalTransform(*placement);
            if (TLinkComponent* link = fNode->GetLink()) {
                link->AddRef();
                fBaked->SetLink(link);
            }
        }
    }
    // 3. Back to the time it was; the node takes the baked state.
    fScene->SetTime(now);
    fBaked->CopyFrom(fNode);
}

void TBakeKeysCommand::TakeState(TSceneNode* source) {
    if (!fNode || !source) return;
    if (fSelection && !fSelection->IsSelected(fNode)) fSelection->DeselectAll(false, false, true);
    source->CopyFrom(fNode);
    if (fSelection && !fSelection->IsSelected(fNode)) fSelection->Select(fNode, true, true, false);
}

void TBakeKeysCommand::UndoIt() {
    TakeState(fCopy);
}

void TBakeKeysCommand::RedoIt() {
    TakeState(fBaked);
}
