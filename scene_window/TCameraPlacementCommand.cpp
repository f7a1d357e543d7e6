// scene_window/TCameraPlacementCommand.cpp - the camera window's undoable camera placement.
#include "scene_window/TCameraPlacementCommand.h"

#include "components/ModuleBase.h"
#include "scene/TCameraNode.h"

// Records a camera move that has already been made: both placements are copied at construction, so
// `DoIt` has nothing to do, and undo and redo differ only in which copy they hand to `Place`. The
// camera is held by reference and must outlive the command.
TCameraPlacementCommand::TCameraPlacementCommand(TCameraNode& camera, ModuleBase& module,
                                                 const TTransform& after, const TTransform& before)
    : KCommand(kCameraPlacementCommand, module.GetCommandHandler(), true, true, module.GetCommandHandler()),
      fCamera(camera), fModule(module), fAfter(after), fBefore(before) {}

void TCameraPlacementCommand::DoIt() {}

void TCameraPlacementCommand::UndoIt() {
    Place(fBefore);
}

void TCameraPlacementCommand::RedoIt() {
    Place(fAfter);
}

void TCameraPlacementCommand::Place(const TTransform& placement) {
    fCamera.SetGlobalTransform(placement, 0);
    fCamera.InvalidateSubtree();
}
