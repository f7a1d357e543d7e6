// scene_window/TPersNodeData.h - the perspective module's record on each node it shows: the
// node's box projected into the 3D view and onto the three working-box planes, the selection's
// shown item held for a node selected alone with its gizmo outlines, and the motion-path caches.
// The reference node (the working box) gets a variant whose recompute operation lays the
// working-box planes out.
//
// Records are made by `PersModule::NewClientData` on the first `TSceneNode::GetClientData` for
// the module and freed by `PersModule::DeleteClientData`; each module keeps its own records on
// the same nodes. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TColor.h"
#include "interfaces/BBox.h"
#include "scene/TCameraComponent.h"
#include "scene/TNodeClientData.h"
#include "scene/TTransform.h"
#include "scene_view/ProjectedBox.h"

#include <array>
#include <cstdint>
#include <vector>

class PersModule;
class BandRegion;
class ILineDrawer;
class KEvent;
class PickContext;
struct TPositionTriple;
class TExternalComponent;
class THandleWireframe;
class TSceneNode;
class WorkingBoxPlane;

/// Virtual operations in slot order: the base's first slot does nothing (`ApplyMark`), the
/// second is the owner's shown root (`Reserved`, answered by `GetShownRoot`), the third whether
/// the module's window is active (`ReadMark`), the fourth the state change, the destructor;
/// then `Recompute`, `IsHighlighted`, `IsDrawn` and `IsRotateTarget`.
class TPersNodeData : public TNodeClientData {
public:
    /// Highlighted when `node` or an ancestor is selected; holds the shown item when the node is
    /// the only selected node; projects the node's box into the view and onto each plane.
    TPersNodeData(PersModule& module, TSceneNode& node);

    /// Nothing: the selection's marks take no part in the 3D view's records.
    void ApplyMark(int32_t value, intptr_t extra) override;
    /// Nothing: the slot of the shown root, which `GetShownRoot` answers.
    void Reserved() override;
    /// Whether the module's window is active (`IsWindowActive`).
    int32_t ReadMark(int32_t flag) override;
    /// For a closed unit other than the current camera, while the view can be focused: code 4
    /// (bit 2) drops the trackball rings and takes the whole visible rectangle, any other code
    /// the node's feedback area; the area is united into the update region `token` (the
    /// `BandRegion*` of 'gUpd'), or without one brought up to date at once.
    void StateChange(int32_t code, intptr_t token) override;
    /// Releases the shown item and the outlines.
    ~TPersNodeData() override;

    /// Reprojects the view box and the plane boxes from the node's current global transform and
    /// refills the gizmo outlines. The record may be dropped meanwhile (see `DeferDrop`): the
    /// caller must not use it after the call unless it owns it.
    virtual void Recompute();
    /// Whether the record is at work: then its drop waits until the work ends, when the record
    /// frees itself, and the answer is true. Reading an animated node's placement at a time other
    /// than 0 reports the node changed, which drops the node's records, so a record that reads
    /// the placement would otherwise be freed in the middle of its own work.
    bool DeferDrop();
    /// The highlight byte is set and the selection's highlighting is on.
    virtual bool IsHighlighted();
    /// Whether the node's feedback is drawn: never while the preview is hidden; always at show
    /// level 1 or render mode 1; otherwise when highlighted.
    virtual bool IsDrawn();
    /// The selection's highlighting is on, the tool is 9403 and the node is the first selected.
    virtual bool IsRotateTarget();

    /// Hit flags of `HitTest`: inside, corners, hot point, outlines and rings.
    static constexpr uint8_t kHitInside = 0x01, kHitCorners = 0x04, kHitHotPoint = 0x40, kHitOutlines = 0x80;
    /// The value of a hit on a gizmo outline or on the trackball rings (2^-14): it beats any box.
    static constexpr float kOutlineHitValue = 1.0f / 16384;

    /// Tests the mouse of `pick` against the node: in the 3D view (bit 3 of `viewMask`, while
    /// the preview is shown) the held 3D gizmo outline or the rings first, else the view box;
    /// then each shown plane i with bit i, a plane hit replacing an earlier one only when its
    /// value is smaller. A hit fills the pick's node, part, index and kind, takes the hit plane
    /// and the next one as pick planes and moves them through the 3D point hit. Answers the kept
    /// hit value (a box's projected area), 0 for none and always 0 for an open group, the
    /// current camera and a node of show level 0. `pickSize`: the outlines' tolerance (view
    /// plane units).
    float HitTest(PickContext& pick, uint8_t flags, float pickSize, uint8_t viewMask);

    /// Draws the node's feedback: nothing for the current camera, an open group, show level 0 or
    /// without a drawer; a highlighted node with a held shown item only its gizmo outlines; the
    /// rotate target its trackball rings; then the shadows on the shown planes and the 3D box
    /// (while drawn or with `renderMode1`), with corner handles and the hot point and axes for a
    /// highlighted node. `area`: the update area in view pixels.
    void Draw(ILineDrawer* drawer, const Rect32& area, bool outlines, bool renderMode1, bool preview);
    /// The click's selection (Shift adds or, on release, removes; without Shift an unselected
    /// node, or another than the only selected one without Alt and Ctrl, becomes the only one),
    /// then `code`: 9310 opens the node, 9311 the properties palette, 9453 and 9454 record the
    /// hit in the selection and post the manipulation (tool 9400) or rotation (9403, 9405) drag.
    void ActOnHit(int32_t code, Point32 point, KEvent& event, PickContext& pick);

    /// 'SelW' and 'DesW': lets the shown item and the gizmo outlines go; with `reread` the
    /// highlight and the shown item are read again as at construction; then the projections.
    void RefreshShownItem(bool reread);

    /// Motion-path valid bits: bit i (0..2) the path projected onto working-box plane i, bit 3
    /// the path projected into the 3D view.
    static constexpr uint8_t kPlanePathBits = 0x07, kViewPathBit = 0x08, kAllPathBits = 0x0F;
    /// The time between two ticks of a drawn path: a second over the ticks divisor (300 ticks).
    int32_t GetPathTickInterval() const { return 1800 / fPathTicksDivisor; }

    /// The paths whose bits are clear in `valid` are computed again: the node's position from the
    /// scene's start to its end time (-1 without time settings) in 300, 100 or 33 samples by the
    /// preferences' sample mode (0, 1, 2; others 300), with its key positions when the node's
    /// motion-path record shows keys, projected from the parent's space into the 3D view (bit 3)
    /// and onto each plane i (bit i); those bits are then set.
    void ComputeMotionPaths(uint8_t valid);
    /// Style 0: the 3D path as a polyline in the path colour, then the path on each shown plane
    /// lightened; other styles add a filled disc at each key and a cross at the first sample
    /// reaching each tick time (in the tick colour, lightened on the planes).
    void DrawMotionPaths(ILineDrawer& drawer);
    /// A sample mode other than the one of the node's motion-path record's last computation
    /// clears all four valid bits (and is kept); then the missing paths are computed.
    void UpdateMotionPaths();
    /// Clears `bits` of the motion-path valid bits: those paths are computed at their next use.
    void InvalidateMotionPaths(uint8_t bits) { fPathValid &= uint8_t(~bits); }
    uint8_t GetMotionPathValid() const { return fPathValid; }
    /// The 3D path's points (view-plane units) and sample times; plane `i`'s path points.
    const std::vector<Vector2>& GetPathPoints() const { return fPathPoints; }
    const std::vector<int32_t>& GetPathTimes() const { return fPathTimes; }
    const std::vector<Vector2>& GetPlanePathPoints(int32_t i) const {
        return fPlaneEntries[size_t(i)].pathPoints;
    }

    /// Unites the node's drawn feedback, in view pixels, each extent grown by 4 pixels: into
    /// `viewRegion` (when given and the preview is shown) the view box, the axes tripod, the 3D
    /// gizmo outline, the rotate target's rings and trackball square, the shown 3D motion path;
    /// into `planeRegion` (when given) per shown plane its box, hot point, gizmo outline and
    /// path. Failure 32000 is absorbed; any other is raised again.
    void AddFeedbackArea(BandRegion* viewRegion, BandRegion* planeRegion);

    /// The owner's shown root.
    TSceneNode* GetShownRoot() const;
    /// The 3D view's `IsActive`; false without a view.
    bool IsWindowActive() const;

    PersModule& GetModule() const { return fModule; }
    TSceneNode& GetNode() const { return fNode; }
    TProjector& GetViewProjector() { return fViewProjector; }
    ProjectedBox& GetViewBox() { return fViewBox; }
    TProjector& GetPlaneProjector(int32_t i) { return fPlaneEntries[size_t(i)].projector; }
    ProjectedBox& GetPlaneBox(int32_t i) { return fPlaneEntries[size_t(i)].box; }
    TExternalComponent* GetShownItem() const { return fShownItem; }
    /// Gizmo outline 0..2 (the planes) or 3 (the view); null unless a shown item is held.
    THandleWireframe* GetGizmoOutline(int32_t i) const { return fGizmoOutlines[size_t(i)]; }
    float GetPathLightening() const { return fPathLightening; }

protected:
    /// Marks the record at work for its lifetime; the last one to go frees a record dropped
    /// meanwhile (`DeferDrop`).
    class TAtWork {
    public:
        explicit TAtWork(TPersNodeData& record) : fRecord(record) { ++record.fAtWork; }
        ~TAtWork() {
            if (--fRecord.fAtWork == 0 && fRecord.fDropped) delete &fRecord;
        }
        TAtWork(const TAtWork&) = delete;
        TAtWork& operator=(const TAtWork&) = delete;

    private:
        TPersNodeData& fRecord;
    };

    /// A record that is not yet projected (the working box's, which projects after its planes).
    TPersNodeData(PersModule& module, TSceneNode& node, bool project);
    /// The node's global transform into the record's object transform.
    void RefreshPlacement();

    PersModule& fModule;

private:
    /// One working-box plane's view of the node.
    struct TPlaneEntry {
        TProjector projector;
        ProjectedBox box{BBox3{}, Vector3{}};
        WorkingBoxPlane* plane = nullptr;
        std::vector<Vector2> pathPoints;
        std::vector<int32_t> pathTimes;
        std::vector<Vector2> keyPoints;
    };

    /// The rotate tool's rings: three circles of 32 vertices about the hot point in the node's
    /// axis planes, through the farthest box corner; every eighth vertex a filled square.
    void MakeTrackballRings();
    /// Takes the selection's shown item (with a reference) when the node is selected alone and
    /// makes the four gizmo outlines.
    void HoldShownItem();
    void ReleaseShownItem();
    /// The projections of construction and of `Recompute`.
    void Project();
    /// The motion path's samples (and keys) projected through `projector` into the arrays.
    void ProjectPath(TProjector& projector, const TPositionTriple& path, const TPositionTriple* keys,
                     std::vector<Vector2>& points, std::vector<int32_t>& times,
                     std::vector<Vector2>& keyPoints);
    /// One path: the polyline in `pathColor`; with `marks`, the keys and ticks in `tickColor`;
    /// both colours lightened toward white by `lighten` (0: as they are).
    void DrawPath(ILineDrawer& drawer, const std::vector<Vector2>& points, const std::vector<int32_t>& times,
                  const std::vector<Vector2>& keyPoints, bool marks, const TColor& pathColor,
                  const TColor& tickColor, float lighten);

    TTransform fPlacement;
    TProjector fViewProjector;
    ProjectedBox fViewBox;
    std::array<TPlaneEntry, 3> fPlaneEntries;
    TSceneNode& fNode;
    TExternalComponent* fShownItem = nullptr;
    std::array<THandleWireframe*, 4> fGizmoOutlines{};
    THandleWireframe* fTrackballRings = nullptr;
    std::vector<Vector2> fPathPoints;
    std::vector<int32_t> fPathTimes;
    std::vector<Vector2> fKeyPoints;
    uint8_t fPathValid = 0;
    int32_t fAtWork = 0;   ///< `TAtWork` scopes open on the record
    bool fDropped = false; ///< dropped while at work: freed when the work ends
    int32_t fPathStart = 0;
    int32_t fPathEnd = 0;
    int32_t fPathSamples = 0;
    int32_t fPathTicksDivisor = 6;
    float fPathLightening = 0.6f;
};

/// The record of the working box: its recompute operation lays the three planes out, it is
/// never highlighted, it is drawn while selected, and it keeps the planes among the view's
/// overlay clients while it lives.
class TPersWorkingBoxData final : public TPersNodeData {
public:
    /// The base record; the three planes join the view's overlay clients.
    TPersWorkingBoxData(PersModule& module, TSceneNode& node);
    /// Withdraws the three planes from the view's overlay clients.
    ~TPersWorkingBoxData() override;

    /// The working-box layout: the record's projections, then planes at the box's minimum,
    /// their extents, grid spacing (preference spacing over the node's uniform scale, scale 1
    /// when not above 2^-14) and lines per step, placement over the node's global transform,
    /// the projectors' camera, the shown flags and the colours of 'CPPn'. -5 without a
    /// preference record.
    void Recompute() override;
    bool IsHighlighted() override { return false; }
    /// The highlight byte.
    bool IsDrawn() override { return IsSelected(); }
};
