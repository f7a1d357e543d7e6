// scene/TScene.h - the scene: the document's data and itself a master ('sc  '), so that a
// scene can be nested in another as the master of scene-instance nodes.
// FIXME: least form until the scene is built: the master operations a scene answers and the
// time-manager hand-over that masters ask for.
#pragma once

#include "scene/TMaster.h"

class TTimeManager;

class TScene : public TMaster {
public:
    TScene() = default;

    OSType GetTokenKey() override { return 'sc  '; }
    int16_t GetIconId() override { return 5008; }
    bool IsSceneMaster() override { return true; }
    /// Posts `message` with the scene itself as sender and as data.
    void Changed(uint32_t message) override;

    /// When the scene has animation attached, hands its time manager to `component`.
    void AttachTimeManager(TAnimatableComponent* component);
    /// The scene's time manager; none in this form.
    TTimeManager* GetTimeManager() const { return nullptr; }
};
