// scene_window/TCameraViewCommands.cpp - the standard-view, camera-position and working-box
// commands.
#include "scene_window/TCameraViewCommands.h"

#include "scene/TBoxNode.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"

// The camera commands' common part ------------------------------------------------------------------

TCameraViewCommand::TCameraViewCommand(PersModule& module, TCameraNode* camera, int32_t number)
    : KCommand(number, module.GetCommandHandler(), true, true, module.GetCommandHandler()), fModule(module),
      fCamera(camera) {
    // A command made without a camera keeps a null copy, and `UndoIt` then does nothing.
    if (!camera) return;
    // The copy must be taken here, before a derived `DoIt` changes the camera. The command owns it
    // until the destructor disposes it.
    fCameraCopy = static_cast<TCameraNode*>(camera->Clone(1, nullptr));
    TTransform placement;
    camera->GetGlobalTransform(placement);
    fSaved.SetTransform(placement);
    fSaved.SetCamera(camera->GetCameraComponent());
    TPlaneState planes;
    // The flag records whether the module had a plane state to give. Without it the undo would put
    // back a state that was never read.
    if (module.GetPlaneState(planes)) {
        fSaved.SetPlaneState(planes);
        fPlanesSaved = 1;
    }
}

TCameraViewCommand::~TCameraViewCommand() {
    // Only the copy is disposed; `fCamera` itself is not this command's to free.
    if (fCameraCopy) TTreeItem::DisposeSubtree(fCameraCopy, nullptr);
}

// The camera comes back from the copy and the planes from `fSaved`.
void TCameraViewCommand::UndoIt() {
    if (!fCamera || !fCameraCopy) return;
    // The copy is written into the existing node, so pointers to the camera stay valid. The copy
    // itself is kept for a later undo.
    fCameraCopy->CopyTo(1, fCamera, nullptr);
    if (fPlanesSaved) fModule.SetPlaneState(fSaved.GetPlaneState());
    fCamera->InvalidateSubtree();
}

void TCameraViewCommand::RedoIt() {
    // The call is virtual and runs the derived command's step. The saved state is not taken again,
    // so an undo after a redo returns to the same start.
    DoIt();
}

// Binding to a standard view -------------------------------------------------------------------------

TBindCameraToViewCommand::TBindCameraToViewCommand(PersModule& module, TCameraNode* camera, int32_t view,
                                                   int32_t number)
    : TCameraViewCommand(module, camera, number), fView(view) {}

void TBindCameraToViewCommand::DoIt() {
    TCameraNode* camera = GetCamera();
    if (!camera) return;
    // The switch binds the camera itself, after the placement: a camera bound beforehand would
    // not keep its free placement for view 7.
    GetModule().SwitchToStandardView(camera, fView, EViewSwitch::kInteractive);
}

// Applying a camera position -------------------------------------------------------------------------

TApplyCameraPositionCommand::TApplyCameraPositionCommand(PersModule& module, TCameraNode* camera,
                                                         const TCameraPosition& position, EPlanesSaved planes,
                                                         int32_t number)
    : TCameraViewCommand(module, camera, number), fPlanes(planes) {
    // Both tests are needed before the pointer is dereferenced; a position without a transform
    // leaves that part of `fPosition` unset.
    if (position.HasTransform() && position.GetTransform()) fPosition.SetTransform(*position.GetTransform());
    if (position.HasProjection()) fPosition.SetCamera(position.GetCamera());
    fPosition.SetPlaneState(position.GetPlaneState());
    fPosition.SetName(position.GetName());
}

void TApplyCameraPositionCommand::DoIt() {
    // The call names no camera, so the one given at construction must be the one the module
    // changes. Otherwise the undo would restore a different node.
    GetModule().ApplyCameraPosition(fPosition, fPlanes);
}

// The working box --------------------------------------------------------------------------------------

TSetWorkingBoxCommand::TSetWorkingBoxCommand(PersModule& module, int32_t number, const TTransform& placement,
                                             const BBox3& box)
    : KCommand(number, module.GetCommandHandler(), true, true, module.GetCommandHandler()), fModule(module),
      fNode(module.GetReferenceNode()), fPlacement(placement), fBox(box) {}

void TSetWorkingBoxCommand::DoIt() {
    // Without a node no snapshot is made, and that in turn makes undo and redo do nothing.
    if (!fNode) return;
    fSnapshot = std::make_unique<TPlacementSnapshot>();
    fSnapshot->node = fNode;
    // The old state is read when the command runs, not when it is made, and before the node is
    // touched.
    fNode->GetGlobalTransform(fSnapshot->before);
    fNode->GetBoundingBox(fSnapshot->beforeBox, 0);
    // Undo reads the `restore` pair and redo the `after` pair, so neither needs the node's current
    // state.
    fSnapshot->restore.Assign(fSnapshot->before);
    fSnapshot->restoreBox = fSnapshot->beforeBox;
    fSnapshot->after.Assign(fPlacement);
    fSnapshot->afterBox = fBox;
    PlaceNode(fSnapshot->after);
    fNode->SetBox(fSnapshot->afterBox);
    fNode->InvalidateSubtree();
}

void TSetWorkingBoxCommand::UndoIt() {
    if (fSnapshot) Put(fSnapshot->restoreBox, fSnapshot->restore);
}

void TSetWorkingBoxCommand::RedoIt() {
    if (fSnapshot) Put(fSnapshot->afterBox, fSnapshot->after);
}

// Callers check `fSnapshot` first. It exists only once `DoIt` has found a node, so `fNode` needs
// no test here.
void TSetWorkingBoxCommand::Put(const BBox3& box, const TTransform& placement) {
    // The box before the placement, so that the new size never shows at the old place.
    fNode->SetBox(box);
    PlaceNode(placement);
    fNode->InvalidateSubtree();
}

// Do, undo and redo all move the node through this virtual step, so an override affects all three.
void TSetWorkingBoxCommand::PlaceNode(const TTransform& placement) {
    fNode->SetGlobalTransform(placement, 0);
}
