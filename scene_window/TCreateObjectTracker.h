// scene_window/TCreateObjectTracker.h - drawing a new object with a creation tool: the press puts
// the object for the tool onto the current working-box plane (snapped, turned by the plane, a new
// camera aimed at the selection, its lowest point set down on the plane), the drag scales it
// from its default size by the mouse's distance from the press, and the release keeps it as one
// undoable command. Main thread only.
#pragma once

#include "framework/KTracker.h"
#include "scene/TTransform.h"
#include "scene/TTreeItem.h"

#include <cstdint>
#include <memory>

class EVView;
class PersModule;
class PickContext;
class TPersNodeData;
class TSceneNode;

/// The command numbers of a creation: an object sized by the drag, and one that cannot be sized
/// (the tracker is then done at once).
constexpr int32_t kCreateObjectCommand = 9481;
constexpr int32_t kCreateUnsizedObjectCommand = 9495;

class TCreateObjectTracker final : public KTracker {
public:
    /// A creation with `tool` (`NewNodeForTool`) in `view` of `module`, posted to the module's
    /// command handler; keeps a copy of `pick` (may be null: the module's current plane pair at
    /// `anchor`). Numbered 9481, or 9495 for an object that cannot be sized by dragging.
    TCreateObjectTracker(Point32 anchor, EVView* view, PersModule& module, int16_t tool,
                         const PickContext* pick);
    /// Disposes the node unless it is in the tree after `DoIt`; a node tracked but never
    /// committed is taken out of the tree first.
    ~TCreateObjectTracker() override;

    /// True for command 9495: the press alone places the object.
    bool IsTrackingDone() override;
    /// Phase 0 places the new node on the plane at the press, later phases size it; the 3D view
    /// hears of each phase. Answers this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Nothing: the object itself is the feedback.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The tracked node is replaced by a clone inserted as last child of the shown root; the
    /// arrow tool becomes current; the clone is opened for editing when it can be edited in place,
    /// else selected alone. Raises (0, 0) without a node, and for an instance of the shown scene.
    void DoIt() override;
    /// Everything deselected; the node taken out of the tree, its place recorded.
    void UndoIt() override;
    /// Everything deselected; the node put back at the recorded place and selected alone.
    void RedoIt() override;

    /// The tracked node, after `DoIt` its clone in the scene; null when none could be made.
    TSceneNode* GetNode() const { return fNode; }
    int16_t GetTool() const { return fTool; }
    bool IsFirstDrag() const { return fFirstDrag != 0; }

private:
    /// Numbered by `node` (owned from here).
    TCreateObjectTracker(Point32 anchor, EVView* view, PersModule& module, int16_t tool,
                         const PickContext* pick, TSceneNode* node);
    /// The press: the node into the shown root, its start placement, on the plane at the pick.
    void Place();
    /// Phase 1: sized by the drag to `current`.
    void Size(Point32 current);
    /// The working-box plane whose grid snaps the pick (its plane index, the current plane for
    /// -1; the next one with Alt held).
    int32_t GridPlane() const;
    /// The node moved to `point`, turned by the current plane's matrix and, for a new camera,
    /// aimed at the selection's centre.
    void MoveAndTurn(Vector3 point);
    /// The global vector that sets the node down on the plane (its lowest point to its position).
    Vector3 SetDownVector();
    /// The drag's record reprojected, its motion paths invalid, the node invalidated.
    void RefreshRecord();

    int16_t fTool;
    TSceneNode* fNode;
    PersModule& fModule;
    EVView* fEVView;
    std::unique_ptr<PickContext> fPick;
    uint8_t fFirstDrag = 1;
    std::unique_ptr<TPersNodeData> fDragData;
    TTransform fStartPlacement;
    TTreePosition fPosition;
    bool fCommitted = false;
    bool fHasSelectionCentre = false;
    Vector3 fSelectionCentre;
};
