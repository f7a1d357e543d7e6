// scene_window/TSelectionPlacementCommand.h - the 3D window's commands that place every selected
// node at once (align, mirror, orient, reset, orthonormalise, centre the hot point, move), the
// commands that turn or slide one node towards the selection's centre, and the command that turns
// the selected cameras and lights towards the selected object. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TTransform.h"
#include "scene_window/TObjectDragTracker.h"

#include <cstdint>
#include <memory>
#include <vector>

class PersModule;
class TSceneNode;
class TSelection;

/// One selected node's placement before and after a placement command, and the one an undo puts
/// back, with the node's boxes (the working-box command's).
struct TPlacementSnapshot {
    TSceneNode* node = nullptr;
    TTransform before, after, restore;
    BBox3 beforeBox, afterBox, restoreBox;
};

/// The undoable base: each selected node's placement recorded before and after the change that
/// a subclass makes in `ChangeNode`.
class TSelectionPlacementCommand : public KCommand {
public:
    /// Command `number` on `selection`, posted to the module's command handler (also the changed
    /// object); can undo, causes change.
    TSelectionPlacementCommand(TSelection* selection, PersModule& module, int32_t number);
    ~TSelectionPlacementCommand() override;

    /// Once (nothing when the snapshots exist): a snapshot per selected node with before and
    /// restore its placement; the node is told it will change (55).
    void RecordBefore();
    /// Each snapshot's after placement taken, its node invalidated; the scene's behaviours
    /// applied.
    void RecordAfter();
    /// `RecordBefore`, the change of each selected node in selection order, `RecordAfter`.
    void DoIt() override;
    /// The nodes back at their restore placements and selected again.
    void UndoIt() override;
    /// The nodes at their after placements and selected again.
    void RedoIt() override;

    int32_t CountSnapshots() const { return fSnapshots ? static_cast<int32_t>(fSnapshots->size()) : 0; }
    /// Snapshot `i`, 0-based in selection order.
    const TPlacementSnapshot& GetSnapshot(int32_t i) const { return *(*fSnapshots)[size_t(i)]; }
    PersModule& GetModule() const { return fModule; }
    TSelection* GetSelection() const { return fSelection; }

protected:
    /// The change of one selected node; nothing in the base.
    virtual void ChangeNode(TSceneNode& node);
    /// The placement recorded: the global placement here.
    virtual void TakePlacement(TSceneNode& node, TTransform& out);
    /// Puts a recorded placement back on `node`.
    virtual void PutPlacement(TSceneNode& node, const TTransform& placement);
    /// Runs `change` on `node` with the node expressed in the working box's frame.
    void InWorkingBoxFrame(TSceneNode& node, void (*change)(TSceneNode& node));
    /// The node's global placement with its matrix replaced by `matrix`, placed globally.
    static void SetGlobalMatrix3(TSceneNode& node, const Matrix3& matrix);

private:
    void Restore(bool undo);

    PersModule& fModule;
    std::unique_ptr<std::vector<std::unique_ptr<TPlacementSnapshot>>> fSnapshots;
    TSelection* fSelection;
};

/// 9431: each node's axes turned to the nearest axes of the working box.
class TAlignToAxesCommand final : public TSelectionPlacementCommand {
public:
    TAlignToAxesCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
};

/// 9433: each node mirrored through the working box's XY plane.
class TMirrorCommand final : public TSelectionPlacementCommand {
public:
    TMirrorCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
};

/// 9437: each node turned to the orientation `boxMatrix` (the working box's, taken at creation).
class TMatchOrientationCommand final : public TSelectionPlacementCommand {
public:
    TMatchOrientationCommand(TSelection* selection, PersModule& module, const Matrix3& boxMatrix);

protected:
    void ChangeNode(TSceneNode& node) override;

private:
    Matrix3 fMatrix;
};

/// 9438: each node's global axes turned back to the scene's; position and scales kept.
class TResetOrientationCommand final : public TSelectionPlacementCommand {
public:
    TResetOrientationCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
};

/// 9439: each node's global axes made unit length and square.
class TOrthonormalizeCommand final : public TSelectionPlacementCommand {
public:
    TOrthonormalizeCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
};

/// 9449: each node's hot point moved to its box centre; records the local transforms.
class TCenterHotPointCommand final : public TSelectionPlacementCommand {
public:
    TCenterHotPointCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
    void TakePlacement(TSceneNode& node, TTransform& out) override;
    void PutPlacement(TSceneNode& node, const TTransform& placement) override;
};

/// 9499: each node of the document's current selection moved to its parent's position.
class TMoveToParentPositionCommand final : public TSelectionPlacementCommand {
public:
    /// Null when the document manager holds no current selection.
    static std::unique_ptr<TMoveToParentPositionCommand> Make(PersModule& module);
    TMoveToParentPositionCommand(TSelection* selection, PersModule& module);

protected:
    void ChangeNode(TSceneNode& node) override;
};

/// The keys' move: every node moved by `move` taken in the working box's frame; the working box
/// follows when it follows the selection.
class TMoveCommand final : public TSelectionPlacementCommand {
public:
    TMoveCommand(TSelection* selection, PersModule& module, int32_t number, Vector3 move);

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

protected:
    void ChangeNode(TSceneNode& node) override;

private:
    Vector3 fMove;
    Vector3 fMapped;
};

/// Turns or slides one node towards the centre of the module's selection, at once and not
/// undoable (number 0).
class TAimNodeCommand : public KCommand {
public:
    TAimNodeCommand(PersModule& module, TSceneNode* node);

    /// A silent failure without a node; nothing without a selection centre; else the node placed
    /// by `Aim` and its record recomputed.
    void DoIt() override;

protected:
    /// Changes the global placement `t` towards `centre`.
    virtual void Aim(TTransform& t, Vector3 centre) = 0;

private:
    PersModule& fModule;
    TSceneNode* fNode;
};

/// 'PtAt': the node's local -z axis turned to the centre.
class TPointAtCenterCommand final : public TAimNodeCommand {
public:
    using TAimNodeCommand::TAimNodeCommand;

protected:
    void Aim(TTransform& t, Vector3 centre) override;
};

/// 'TkTo': the node slid across its own z axis until the centre lies on it.
class TTrackToCenterCommand final : public TAimNodeCommand {
public:
    using TAimNodeCommand::TAimNodeCommand;

protected:
    void Aim(TTransform& t, Vector3 centre) override;
};

/// 9435: the selected cameras and lights (else the current camera) turned to the hot point of
/// the first selected closed unit. A drag command that is never tracked.
class TPointAtCommand final : public TObjectDragTracker {
public:
    explicit TPointAtCommand(PersModule& module);
    ~TPointAtCommand() override;

    /// Aims, then the drag's commit. A silent failure without a target (nothing changes).
    void DoIt() override;

    TSceneNode* GetTarget() const { return fTarget; }

private:
    TSceneNode* fTarget = nullptr;
};
