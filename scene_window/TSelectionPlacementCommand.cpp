// scene_window/TSelectionPlacementCommand.cpp - placement commands of the selection, the aim
// commands and the point-at command.
#include "scene_window/TSelectionPlacementCommand.h"

#include "app/TDocumentManager.h"
#include "foundation/Failure.h"
#include "scene/NodePlacement.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TSelectionPlacement.h"
#include "scene_window/PersModule.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TPersNodeData.h"

namespace {

/// The change message of a node about to be edited.
constexpr uint32_t kPlacementWillChange = 55;

void RecomputePlacedRecord(PersModule& module, TSceneNode* node) {
    if (TPersNodeData* record = module.GetNodeData(node)) record->Recompute();
}

void ApplyBehaviorsOf(TSceneNode* node) {
    // A null node or a node outside a scene is skipped, so callers may pass whatever they hold.
    if (TScene* scene = node ? node->GetScene() : nullptr) scene->ApplyBehaviors(false, nullptr);
}

/// The working box's global placement (identity without one).
void GetWorkingBoxPlacement(PersModule& module, TTransform& out) {
    // `out` is written only when a box exists, so the identity comes from the caller passing a
    // freshly constructed transform.
    if (TBoxNode* box = module.GetReferenceNode()) box->GetGlobalTransform(out);
}

} // namespace

// The base ---------------------------------------------------------------------------------------

TSelectionPlacementCommand::TSelectionPlacementCommand(TSelection* selection, PersModule& module,
                                                       int32_t number)
    : KCommand(number, module.GetCommandHandler(), true, true, module.GetCommandHandler()), fModule(module),
      fSelection(selection) {}

TSelectionPlacementCommand::~TSelectionPlacementCommand() = default;

void TSelectionPlacementCommand::RecordBefore() {
    // A second call keeps the first placements; taking them again after a change would make undo
    // return to the changed state.
    if (fSnapshots) return;
    // Created before the selection test: without a selection the list is empty rather than null,
    // which lets `DoIt` dereference it unchecked.
    fSnapshots = std::make_unique<std::vector<std::unique_ptr<TPlacementSnapshot>>>();
    if (!fSelection) return;
    // The selection counts from 1 and the snapshots from 0, so `At(1)` becomes snapshot 0. All
    // nodes are recorded before `DoIt` changes the first one, so no before placement contains the
    // effect of an earlier node's change.
    for (int32_t i = 1; i <= fSelection->Count(); ++i) {
        TSceneNode* node = fSelection->At(i);
        auto snapshot = std::make_unique<TPlacementSnapshot>();
        snapshot->node = node;
        TakePlacement(*node, snapshot->before);
        snapshot->restore.Assign(snapshot->before);
        fSnapshots->push_back(std::move(snapshot));
        node->Changed(kPlacementWillChange);
    }
}

void TSelectionPlacementCommand::RecordAfter() {
    if (!fSnapshots) return;
    // Runs once every node has been changed, so an after placement also includes what later
    // changes in the same command did to that node.
    for (const auto& snapshot : *fSnapshots) {
        TakePlacement(*snapshot->node, snapshot->after);
        snapshot->node->InvalidateSubtree();
    }
    // One call through the last node serves the whole command. It comes after the loop, so
    // anything the behaviours move is not part of the after placements.
    if (!fSnapshots->empty()) ApplyBehaviorsOf(fSnapshots->back()->node);
}

void TSelectionPlacementCommand::DoIt() {
    RecordBefore();
    for (const auto& snapshot : *fSnapshots) ChangeNode(*snapshot->node);
    RecordAfter();
}

void TSelectionPlacementCommand::UndoIt() {
    Restore(true);
}

void TSelectionPlacementCommand::RedoIt() {
    Restore(false);
}

// Works from the recorded nodes, not from what is selected now, so undo and redo reach the same
// nodes even if the user has selected others since. The raw node pointers must therefore still be
// valid here.
void TSelectionPlacementCommand::Restore(bool undo) {
    if (!fSnapshots) return;
    // Selecting again keeps the working box following the selection.
    if (fSelection) fSelection->DeselectAll(true, true, false);
    for (const auto& snapshot : *fSnapshots) {
        PutPlacement(*snapshot->node, undo ? snapshot->restore : snapshot->after);
        snapshot->node->InvalidateSubtree();
        if (fSelection) fSelection->Select(snapshot->node, true, false, false);
    }
    if (!fSnapshots->empty()) ApplyBehaviorsOf(fSnapshots->back()->node);
}

void TSelectionPlacementCommand::ChangeNode(TSceneNode&) {}

void TSelectionPlacementCommand::TakePlacement(TSceneNode& node, TTransform& out) {
    node.GetGlobalTransform(out);
}

// Must use the same space as `TakePlacement`: a subclass that records something other than the
// global placement has to override both.
void TSelectionPlacementCommand::PutPlacement(TSceneNode& node, const TTransform& placement) {
    node.SetGlobalTransform(placement, 0);
}

// `change` is a plain function pointer, so the lambdas given to it cannot capture; all they get is
// the node. A node without a parent uses the default `parent` transform.
void TSelectionPlacementCommand::InWorkingBoxFrame(TSceneNode& node, void (*change)(TSceneNode& node)) {
    TTransform parent;
    if (TSceneNode* up = node.GetParentNode()) up->GetGlobalTransform(parent);
    TTransform box;
    GetWorkingBoxPlacement(fModule, box);
    // The parent's placement put on, then the box's taken off: the node as the box sees it.
    TNodeTransformScope inScene(&node, &parent, 0);
    TNodeTransformScope inBox(&node, &box, 1);
    change(node);
    // Ended in the reverse order of their start: the box's frame was laid over the parent's, so it
    // has to come off first.
    inBox.Finish();
    inScene.Finish();
}

void TSelectionPlacementCommand::SetGlobalMatrix3(TSceneNode& node, const Matrix3& matrix) {
    TTransform t;
    node.GetGlobalTransform(t);
    t.SetMatrix(matrix);
    node.SetGlobalTransform(t, 0);
}

// The subclasses ---------------------------------------------------------------------------------

TAlignToAxesCommand::TAlignToAxesCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9431) {}

void TAlignToAxesCommand::ChangeNode(TSceneNode& node) {
    // The node is seen from the working box while this runs, so the axes it snaps to are the box's
    // and not its parent's or the scene's.
    InWorkingBoxFrame(node, [](TSceneNode& n) { n.AlignToAxes(); });
}

TMirrorCommand::TMirrorCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9433) {}

void TMirrorCommand::ChangeNode(TSceneNode& node) {
    InWorkingBoxFrame(node, [](TSceneNode& n) {
        TTransform t(*n.GetLinkedTransform());
        Matrix3 m = t.GetMatrix();
        // Entries 6 to 8 are negated together with the position's z, so a node at (3, 4, 5) in the
        // box's frame lands at (3, 4, -5). Negating just this one triple flips the sign of the
        // determinant, so the matrix changes handedness and is no longer a pure rotation.
        for (int column = 0; column < 3; ++column) m.m[6 + column] = -m.m[6 + column];
        t.SetMatrix(m);
        Vector3 p = t.GetPosition();
        p.z = -p.z;
        t.SetPosition(p);
        n.SetTransform(t);
    });
}

TMatchOrientationCommand::TMatchOrientationCommand(TSelection* selection, PersModule& module,
                                                   const Matrix3& boxMatrix)
    : TSelectionPlacementCommand(selection, module, 9437), fMatrix(boxMatrix) {}

void TMatchOrientationCommand::ChangeNode(TSceneNode& node) {
    // Every node gets the same stored matrix, so a working box that moves while the nodes change
    // cannot influence the later ones.
    SetGlobalMatrix3(node, fMatrix);
}

TResetOrientationCommand::TResetOrientationCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9438) {}

void TResetOrientationCommand::ChangeNode(TSceneNode& node) {
    SetGlobalMatrix3(node, Matrix3{});
}

TOrthonormalizeCommand::TOrthonormalizeCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9439) {}

void TOrthonormalizeCommand::ChangeNode(TSceneNode& node) {
    TTransform t;
    node.GetGlobalTransform(t);
    t.Orthonormalize();
    node.SetGlobalTransform(t, 0);
}

TCenterHotPointCommand::TCenterHotPointCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9449) {}

void TCenterHotPointCommand::ChangeNode(TSceneNode& node) {
    node.CenterHotPoint();
}

// Overridden together with `PutPlacement`: both use the node's own transform, so before, after and
// restore are all local for this command.
void TCenterHotPointCommand::TakePlacement(TSceneNode& node, TTransform& out) {
    out.Assign(*node.GetTransform());
}

void TCenterHotPointCommand::PutPlacement(TSceneNode& node, const TTransform& placement) {
    node.SetTransform(placement);
}

// Takes the selection from the document manager, not from `module`. Callers must test the result,
// since without a manager or a selection no command is made.
std::unique_ptr<TMoveToParentPositionCommand> TMoveToParentPositionCommand::Make(PersModule& module) {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    if (!selection) return nullptr;
    return std::make_unique<TMoveToParentPositionCommand>(selection, module);
}

TMoveToParentPositionCommand::TMoveToParentPositionCommand(TSelection* selection, PersModule& module)
    : TSelectionPlacementCommand(selection, module, 9499) {}

void TMoveToParentPositionCommand::ChangeNode(TSceneNode& node) {
    TTransform t(*node.GetLinkedTransform());
    TSceneNode* parent = node.GetParentNode();
    t.SetPosition(parent ? parent->GetGlobalMatrix().translation : Vector3{});
    node.SetTransform(t);
}

TMoveCommand::TMoveCommand(TSelection* selection, PersModule& module, int32_t number, Vector3 move)
    : TSelectionPlacementCommand(selection, module, number), fMove(move) {}

void TMoveCommand::DoIt() {
    TBoxNode* box = GetModule().GetReferenceNode();
    // Mapped once, before the base runs `ChangeNode`, which reads `fMapped`; all nodes thus move
    // by the same vector even if the box follows them. Without a box the move is used as given.
    // Redo does not map again, as it puts back the recorded after placements.
    fMapped = box ? box->TransformVector(fMove) : fMove;
    TSelectionPlacementCommand::DoIt();
    if (TSelection* selection = GetSelection())
        if (selection->GetPlacement().IsTracking()) selection->GetPlacement().Update();
}

void TMoveCommand::UndoIt() {
    // The nodes must be back and selected again before the selection's placement is updated;
    // `RedoIt` keeps the same order.
    TSelectionPlacementCommand::UndoIt();
    if (TSelection* selection = GetSelection()) selection->GetPlacement().UpdateB();
}

void TMoveCommand::RedoIt() {
    TSelectionPlacementCommand::RedoIt();
    if (TSelection* selection = GetSelection()) selection->GetPlacement().UpdateA();
}

void TMoveCommand::ChangeNode(TSceneNode& node) {
    node.TranslateGlobal(fMapped);
}

// Aiming at the selection's centre ------------------------------------------------------------------

TAimNodeCommand::TAimNodeCommand(PersModule& module, TSceneNode* node)
    : KCommand(0, module.GetCommandHandler(), false, true, module.GetCommandHandler()), fModule(module),
      fNode(node) {}

void TAimNodeCommand::DoIt() {
    // The failure has to leave the method, because the code below uses `fNode` without another
    // test.
    if (!fNode) Failure(0, 0);
    TSelection* selection = fModule.GetSelection();
    Vector3 centre;
    // Left before anything is touched, so a selection without a centre leaves the node and its
    // record as they were.
    if (!selection || !selection->GetCenter(centre, nullptr, nullptr)) return;
    TTransform t;
    fNode->GetGlobalTransform(t);
    Aim(t, centre);
    fNode->SetGlobalTransform(t, 0);
    fNode->InvalidateSubtree();
    // Follows `SetGlobalTransform`, so that the record is recomputed from the new placement; a
    // node without a record is passed over.
    RecomputePlacedRecord(fModule, fNode);
    if (TPersNodeData* record = fModule.GetNodeData(fNode))
        record->InvalidateMotionPaths(TPersNodeData::kAllPathBits);
}

void TPointAtCenterCommand::Aim(TTransform& t, Vector3 centre) {
    t.AimAt(centre);
}

void TTrackToCenterCommand::Aim(TTransform& t, Vector3 centre) {
    // `d` runs from the position plus hot point to the centre. Taking away its part along z leaves
    // the sideways slide: from (0, 0, 0) with z (0, 0, 1) and the centre at (3, 4, 10), the dot
    // product is 10 and the move is (3, 4, 0), so the distance along z stays 10. This needs a z
    // axis of unit length.
    const Vector3 d = SubtractVector3(centre, AddVector3(t.GetPosition(), t.GetHotPoint()));
    Vector3 z = t.GetMatrix().GetZAxis();
    t.Translate(SubtractVector3(d, z.Scaled(DotProduct3(z, d))));
}

// Point at ----------------------------------------------------------------------------------------

TPointAtCommand::TPointAtCommand(PersModule& module)
    : TObjectDragTracker(Point32{}, module.GetView(), module, kPointAtCommand, nullptr, nullptr) {}

TPointAtCommand::~TPointAtCommand() = default;

void TPointAtCommand::DoIt() {
    PersModule& module = GetModule();
    StartOver(nullptr);
    TSelection* selection = module.GetSelection();
    bool aimable = false;
    if (selection)
        for (int32_t i = 1; i <= selection->Count(); ++i) {
            TSceneNode* node = selection->At(i);
            auto* object = dynamic_cast<TObjectNode*>(node);
            const int32_t subtype = object ? object->GetSubtype() : 0;
            // Cameras and lights are tested first, so they never become the target, even as closed
            // units. With a camera, closed unit A, a light and closed unit B selected, the camera
            // and the light get snapshots, A is the target and B is ignored.
            if (subtype == kCameraSubtype || subtype == kLightSubtype) {
                AddSnapshot(*node);
                aimable = true;
            } else if (!fTarget && node->IsClosedUnit()) {
                fTarget = node;
            }
        }
    // The current camera stands in only when no camera or light is selected. With no current
    // camera either, there are no snapshots and the aiming loop does nothing.
    if (!aimable)
        if (TCameraNode* camera = module.GetCurrentCamera()) AddSnapshot(*camera);
    // Tested before the loop that places the nodes, so a missing target stops the command with
    // every node still where it was.
    if (!fTarget) Failure(0, 0);

    TPersNodeData targetData(module, *fTarget);
    // Read once before the loop, so all nodes aim at the same point whatever their own turning
    // does to the scene.
    const Vector3 p = targetData.GetViewBox().GetPoint(9);
    for (int32_t i = 0; i < CountSnapshots(); ++i) {
        TDragSnapshot& snapshot = GetSnapshot(i);
        TSceneNode* node = snapshot.node;
        TTransform t;
        node->GetGlobalTransform(t);
        t.AimAt(p);
        node->SetGlobalTransform(t, 0);
        // Cloned after the node is placed, so that the snapshot's after chain holds the aimed
        // transform.
        node->CloneLinkedChain(snapshot.afterChain);
        node->InvalidateSubtree();
        RecomputePlacedRecord(module, node);
    }
    // Set before the base `DoIt`, so the target is already the clicked node when the drag is
    // committed.
    SetClickedNode(fTarget);
    TObjectDragTracker::DoIt();
}
