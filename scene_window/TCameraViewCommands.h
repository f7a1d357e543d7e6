// scene_window/TCameraViewCommands.h - the undoable camera and working-box commands of the 3D
// window: binding a camera to a standard view, applying a saved camera position, and placing the
// working box. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "interfaces/BBox.h"
#include "scene/TCameraPosition.h"
#include "scene/TTransform.h"
#include "scene_window/PersModule.h"
#include "scene_window/TSelectionPlacementCommand.h"

#include <cstdint>
#include <memory>

class TBoxNode;
class TCameraNode;

/// What the camera commands share: a copy of the camera node and the planes window's state at
/// creation, which the undo puts back.
class TCameraViewCommand : public KCommand {
public:
    /// Frees the camera copy.
    ~TCameraViewCommand() override;
    /// The camera takes the copy back, the planes window its shown planes and current plane.
    void UndoIt() override;
    /// `DoIt` again.
    void RedoIt() override;

    TCameraNode* GetCamera() const { return fCamera; }
    PersModule& GetModule() const { return fModule; }

protected:
    /// Command `number` for `camera` of `module`, posted to the module's command handler; can
    /// undo, causes change. Copies the camera and keeps its placement, component and planes.
    TCameraViewCommand(PersModule& module, TCameraNode* camera, int32_t number);

private:
    PersModule& fModule;
    TCameraNode* fCamera;
    TCameraNode* fCameraCopy = nullptr;
    TCameraPosition fSaved;
    uint8_t fPlanesSaved = 0;
};

/// 9580-9586 (or 0 from a message): `camera` bound to standard view `view` of the module.
class TBindCameraToViewCommand final : public TCameraViewCommand {
public:
    TBindCameraToViewCommand(PersModule& module, TCameraNode* camera, int32_t view, int32_t number);
    /// `PersModule::SwitchToStandardView` (interactive), which binds the camera.
    void DoIt() override;

private:
    int32_t fView;
};

/// 9546 (or 0 from 'Last' and the positions menu): a camera position applied to the current
/// camera.
class TApplyCameraPositionCommand final : public TCameraViewCommand {
public:
    /// Keeps a copy of the parts `position` holds (its planes with `planes`).
    TApplyCameraPositionCommand(PersModule& module, TCameraNode* camera, const TCameraPosition& position,
                                EPlanesSaved planes, int32_t number);
    /// `PersModule::ApplyCameraPosition`.
    void DoIt() override;

private:
    TCameraPosition fPosition;
    EPlanesSaved fPlanes;
};

/// 9440, 9455, 9456, 9457: the working box placed at `placement` with `box`.
class TSetWorkingBoxCommand : public KCommand {
public:
    TSetWorkingBoxCommand(PersModule& module, int32_t number, const TTransform& placement, const BBox3& box);
    /// Records the box node's placement and box, then places and sizes it.
    void DoIt() override;
    /// The old box first, then the old placement.
    void UndoIt() override;
    /// The new box first, then the new placement.
    void RedoIt() override;

    const TPlacementSnapshot* GetSnapshot() const { return fSnapshot.get(); }

protected:
    /// The one step that moves the box node: its global placement becomes `placement`.
    virtual void PlaceNode(const TTransform& placement);

private:
    void Put(const BBox3& box, const TTransform& placement);

    PersModule& fModule;
    TBoxNode* fNode;
    TTransform fPlacement;
    BBox3 fBox;
    std::unique_ptr<TPlacementSnapshot> fSnapshot;
};
