// scene/TScene.h - the scene: the master that holds a scene tree, its masters and its time, so
// that a scene can be nested in another as the master of scene-instance nodes ('sc  ').
//
// FIXME: least form until scenes are built: the master operations a scene answers, the
// time-manager hand-over that masters ask for, a tree root, the in-scene marks of attached
// subtrees and a current time; no master list, cameras, lights, render list or time manager.
#pragma once

#include "foundation/TString.h"
#include "scene/TMaster.h"

#include <cstdint>

class TMasterMap;
class TSceneNode;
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

    /// The master named `name` (case-sensitive); null when none (always in this form).
    TMaster* FindMaster(const TString& name);

    /// The root of the scene's tree, or null.
    TSceneNode* GetTreeRoot() const { return fTreeRoot; }
    /// Stores the root unless one is set already; null clears it.
    void SetTreeRoot(TSceneNode* root);

    /// A subtree entered the tree: when its parent is in the scene or is the tree root, every
    /// node of the subtree is marked as in the scene.
    void AttachSubtree(TSceneNode* subtree, TMasterMap* masters);
    /// A subtree left the tree: every node of it is marked as out of the scene.
    void DetachSubtree(TSceneNode* subtree);
    /// Sends message 0x50 through `TSceneNode::Changed` to every node of the subtree.
    void NotifySubtree(TSceneNode* subtree);
    /// Cached render data of the scene is out of date.
    void InvalidateRenderData();

    /// The current time in ticks (1800 a second).
    int32_t GetTime() const { return fTime; }
    void SetTime(int32_t time) { fTime = time; }

private:
    TSceneNode* fTreeRoot = nullptr;
    int32_t fTime = 0;
};
