// scene_window/TCameraPlacementCommand.h - the undoable record of a camera that the camera window
// placed at once (a light's placement, a saved position): undo and redo put it back and forth.
// Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "scene/TTransform.h"

#include <cstdint>

class ModuleBase;
class TCameraNode;

/// The command number of a camera placed from the camera window.
constexpr int32_t kCameraPlacementCommand = 9300;

class TCameraPlacementCommand final : public KCommand {
public:
    /// `camera` of `module`, placed already at `after` from `before` (global placements); posted
    /// to the module's command handler, which is the changed object too; can undo.
    TCameraPlacementCommand(TCameraNode& camera, ModuleBase& module, const TTransform& after,
                            const TTransform& before);

    /// Nothing: the camera stands at its new placement already.
    void DoIt() override;
    /// The camera at the placement before, invalidated.
    void UndoIt() override;
    /// The camera at the placement after, invalidated.
    void RedoIt() override;

    const TTransform& GetAfter() const { return fAfter; }
    const TTransform& GetBefore() const { return fBefore; }

private:
    void Place(const TTransform& placement);

    TCameraNode& fCamera;
    ModuleBase& fModule;
    TTransform fAfter;
    TTransform fBefore;
};
