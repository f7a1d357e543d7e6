// scene_window/TObjectDragTracker.h - the scheme every object drag of the 3D window shares: at
// the press one snapshot per selected node (its placement, box, hot point and a copy of its
// linked chain), live changes while the mouse moves, each computed from the snapshots' press
// state so that a mouse position gives the same result however the mouse got there, and an
// undoable command at the release (`DoIt`, `UndoIt`, `RedoIt` with the chains before and after).
//
// Subclasses (the manipulation and rotation trackers) do their work in `TrackMouse` before the
// base's. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "framework/KTracker.h"
#include "interfaces/BBox.h"
#include "scene/TLinkChainCopy.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class EVView;
class PersModule;
class PickContext;
class TLinkComponent;
class TPersNodeData;
class TSceneNode;
struct TPersPrefs;

/// The perspective preferences as the trackers and commands read them: the record of the
/// registered 'pers' module (`TComponentRegistry::FindComponent`), or, when it or its record is
/// missing, what counts without one (rotation step 30, no alerts, lock hot point 1, lock centre
/// 0, collision mode 0). Answers whether the record was found.
bool ReadDragPrefs(TPersPrefs& prefs);
/// `ReadDragPrefs` for one value.
TPersPrefs DragPrefs();

/// What a drag records of one selected node at the press. Owned by its tracker.
struct TDragSnapshot {
    /// A record of `node` for `module` with its highlight set; its hot point taken from the box
    /// of the plane view `planeIndex` (0-2), or of the camera view otherwise.
    TDragSnapshot(PersModule& module, TSceneNode& node, int16_t planeIndex);
    /// Releases the record and the three chain copies.
    ~TDragSnapshot();
    TDragSnapshot(const TDragSnapshot&) = delete;
    TDragSnapshot& operator=(const TDragSnapshot&) = delete;

    TSceneNode* node;
    /// The drag's own record of the node (projections kept current during the drag).
    std::unique_ptr<TPersNodeData> dragData;
    /// The hot point in scene coordinates.
    Vector3 hotPoint;
    /// The node and its linked ancestors at the press, after the drag and before `DoIt`.
    TLinkChainCopy pressChain, afterChain, beforeChain;
    /// The node's global placement at the press.
    TTransform startPlacement;
    Vector3 startAxisScale;
    /// The hot point in node coordinates.
    Vector3 startHotPoint;
    /// The node's bounding box at the press (node coordinates).
    BBox3 box;
    /// The centre the rotate tool turns the node about (scene coordinates).
    Vector3 rotationCentre;
};

class TObjectDragTracker : public KTracker {
public:
    /// A drag in `view` (scrolling its scroll view) posted to the module's command handler, which
    /// is also the changed object; can undo, causes change, constrained on every move. Keeps a
    /// copy of `pressPick` (may be null) and notes whether `clickedNode` (may be null) answers the
    /// placement behaviour interface.
    TObjectDragTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number,
                       const PickContext* pressPick, TSceneNode* clickedNode);
    /// Frees the press pick, the snapshots and the removed link still held.
    ~TObjectDragTracker() override;

    /// Phase 0 takes the snapshots; real movement redraws through the view; a release that never
    /// left the anchor answers null (nothing posted), else this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Nothing: the scene itself is the feedback.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Nothing in the base.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// Commits: the chains before and after, the working box following the selection, the removed
    /// link attached again in place, behaviours applied (pass 1) when the mouse left the anchor.
    /// Nothing without a clicked node.
    void DoIt() override;
    /// Puts the chains before the drag back and selects the dragged nodes again.
    void UndoIt() override;
    /// Puts the chains after the drag back and selects the dragged nodes again.
    void RedoIt() override;

    TSceneNode* GetClickedNode() const { return fClickedNode; }
    PersModule& GetModule() const { return fModule; }
    const PickContext* GetPressPick() const { return fPressPick.get(); }
    /// Where the ray through the clicked node's hot point meets plane 1 of the press pick (plane
    /// views only).
    Vector3 GetHotPointOnPlane1() const { return fHotPointOnPlane1; }
    int32_t CountSnapshots() const { return static_cast<int32_t>(fSnapshots.size()); }
    /// Snapshot `i`, 0-based in selection order.
    TDragSnapshot& GetSnapshot(int32_t i) const { return *fSnapshots[size_t(i)]; }
    /// The clicked node's record in its snapshot; null when the clicked node is not selected.
    TPersNodeData* GetClickedDragData() const { return fClickedDragData; }
    bool GetLeftAnchor() const { return fLeftAnchor != 0; }
    bool GetMoveObject() const { return fMoveObject != 0; }
    bool HasBehaviorInterface() const { return fHasBehaviorInterface != 0; }
    /// The link taken off the clicked node during the drag (owned), or null.
    TLinkComponent* GetRemovedLink() const { return fRemovedLink; }

protected:
    /// Halvings of a move or turn that ran into another object.
    static constexpr int kCollisionHalvings = 6;

    /// The 3D view of the drag (null without one).
    EVView* GetEVView() const { return fEVView; }
    /// Takes the clicked node's link off when it has one, keeping the first link taken for
    /// `DoIt` (later ones are released).
    void TakeLinkOff();
    /// Every snapshot's node gets its press chain back whole, with the change notices of the
    /// restoring held and discarded.
    void RestorePressState();
    /// After a move: the snapshots' records reprojected (unless the clicked node has the
    /// behaviour interface), then the module's records of each snapshot's subtree (from the top
    /// of its linked chain when it has plug-in behaviours).
    void RefreshAfterMove();
    /// The collision option of the 3D view.
    bool IsCollisionOn() const;
    /// The collision test mode: 2 when the preferences' collision field is set, else 0.
    static int16_t CollisionMode();
    /// Whether `node` at its present placement touches another object of its scene (the scene's
    /// collision test in `mode`).
    virtual bool Collides(TSceneNode& node, int16_t mode);
    /// For a drag made as a plain command: the snapshots dropped and `clicked` (may be null) the
    /// clicked node.
    void StartOver(TSceneNode* clicked);
    /// A snapshot of `node` appended, taken from the camera view.
    TDragSnapshot& AddSnapshot(TSceneNode& node);
    /// Sets the clicked node without touching the snapshots.
    void SetClickedNode(TSceneNode* clicked) { fClickedNode = clicked; }

    uint8_t fMoveObject = 0;

private:
    void TakeSnapshots();
    /// The chains before (undo) or after (redo) are put back and the nodes selected again.
    void RestoreChains(bool undo);

    TSceneNode* fClickedNode;
    PersModule& fModule;
    EVView* fEVView;
    std::unique_ptr<PickContext> fPressPick;
    Vector3 fHotPointOnPlane1;
    std::vector<std::unique_ptr<TDragSnapshot>> fSnapshots;
    TPersNodeData* fClickedDragData = nullptr;
    uint8_t fLeftAnchor = 0;
    uint8_t fHasBehaviorInterface = 0;
    TLinkComponent* fRemovedLink = nullptr;
};

/// Recomputes the module's record of every node of `root`'s subtree.
void RecomputeSubtreeRecords(PersModule& module, TSceneNode* root);
