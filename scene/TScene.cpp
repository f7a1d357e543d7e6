// scene/TScene.cpp
#include "scene/TScene.h"

#include "scene/ChangeQueue.h"

// FIXME: least form until the scene is built.
void TScene::Changed(uint32_t message) {
    GetChangeNotificationQueue().Post(this, message, this);
}

void TScene::AttachTimeManager(TAnimatableComponent* component) {
    if (GetAnimation()) component->SetAnimationTime(GetTimeManager());
}
