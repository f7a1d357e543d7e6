// organizer/timeline/TimeLineBakeKeys.h - baking a node's behaviour motion into key frames: the
// node takes a copy of itself without behaviours that recorded its placement at every frame of
// the render's time settings. Undoable (command 9369). Main thread only.
#pragma once

#include "foundation/KCommand.h"

class TScene;
class TSceneNode;
class TSelection;

/// The ticks of one frame at `framesPerSecond` (the bake's step, the ruler's frame ticks and
/// snapping): 1800 / rate; 0 ("no frames") for a rate below 1 or above 1800, which a scene file
/// may hold.
int32_t BakeFrameStep(int32_t framesPerSecond);

/// Works on a scene with a render session and exactly one selected node; without them it keeps
/// no node and does nothing.
class TBakeKeysCommand final : public KCommand {
public:
    /// Keeps the selected node and a copy of it made now (deep).
    TBakeKeysCommand(KCommandHandler* handler, TScene* scene, TSelection* selection);
    /// Releases the copies.
    ~TBakeKeysCommand() override;
    /// Makes the baked copy: behaviours removed, its transform and link keyed at every frame
    /// from the start to the end of the time settings (in steps of 1800 / frames per second
    /// ticks; no stepping without time settings or with a frame rate outside 1-1800); then the
    /// node takes the baked state.
    void DoIt() override;
    /// The node takes the construction-time copy's state, selected alone.
    void UndoIt() override;
    /// The node takes the baked copy's state, selected alone.
    void RedoIt() override;

    TSceneNode* GetNode() const { return fNode; }
    TSceneNode* GetBakedCopy() const { return fBaked; }
    /// The frames the last `DoIt` keyed.
    int32_t GetStepCount() const { return fSteps; }

private:
    /// The node takes `source`'s state and is the selection's only node.
    void TakeState(TSceneNode* source);

    TScene* fScene;
    TSelection* fSelection;
    TSceneNode* fNode = nullptr;
    TSceneNode* fCopy = nullptr;  ///< owned
    TSceneNode* fBaked = nullptr; ///< owned
    int32_t fSteps = 0;
};
