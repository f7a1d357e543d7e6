// scene_window/TCameraTracker.h - the camera navigation of the 3D window: drags that move the
// view's camera instead of the objects (orbit about the selection, turn in place, pan across the
// camera's plane, dolly along its line of sight while Ctrl is held) and the keypad's step turns.
//
// Each is an undoable tracker that changes one camera node: a drag amount (x, y, z) becomes the
// current placement through the subclass's `ApplyAmount`, always from the placement at the
// press, so that a mouse position gives the same placement however the mouse got there. Undo
// puts back a full copy of the camera node made at the press. The navigation control drives a
// tracker from outside with amounts of its own. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "framework/KTracker.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class EVView;
class PersModule;
class PickContext;
class TCameraNode;
class TPersNodeData;

/// Whether a camera drag picks the object under the press and keeps it under the mouse.
enum class ECameraPicking { kNo, kYes };

/// The command numbers of the navigation drags and of the key turns.
constexpr int32_t kCameraOrbitCommand = 9470;
constexpr int32_t kCameraLookCommand = 9471;
constexpr int32_t kCameraPanCommand = 9472;
/// What a look drag's amounts are multiplied by to give radians (about 1/57.3).
constexpr float kLookRadiansPerUnit = 0.0174560546875f;
/// The most a look drag turns about any axis, in amount units.
constexpr float kLookLimit = 90;
/// The failure of a camera tracker without a camera operation of its own (35526, -30010 as the
/// signed 16-bit error).
constexpr int16_t kNoCameraOperation = static_cast<int16_t>(35526);
/// Iterations of the search that keeps the picked point under the mouse.
constexpr int kTargetSearchSteps = 15;

/// The angle of one key turn in degrees: the camera window's angle step, 5 without a camera
/// window.
float GetCameraKeyStep();

/// The base of the navigation drags.
class TCameraTracker : public KTracker {
public:
    /// A drag from `anchor` in `view` of `module`'s current camera ('GetC'), posted to the
    /// module's command handler, which is also the changed object; can undo, causes change,
    /// constrained. Keeps the camera's global placement and a full clone of the camera node.
    /// With picking the press is hit-tested, and the point found becomes the target point.
    TCameraTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number, ECameraPicking picking);
    /// Frees the start and end copies, the press pick and the drag records.
    ~TCameraTracker() override;

    /// Sets the current placement from the start placement and `amount`; does not place the
    /// camera. Raises `kNoCameraOperation` here.
    virtual void ApplyAmount(Vector3 amount);

    /// See the .cpp: dolly with Ctrl, roll with Alt (9471), else the target follows the mouse;
    /// the camera placed and the view told on real movement. Answers this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// After the threshold, with Shift, the drag keeps to its dominant axis.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// Nothing: the view itself is the feedback.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Places the camera at the current placement, keeps a clone of it as the end copy and
    /// reports change 50.
    void DoIt() override;
    /// The start copy copied into the camera node.
    void UndoIt() override;
    /// The end copy copied into the camera node.
    void RedoIt() override;

    /// Set by the navigation control, whose own amounts then move the camera: mouse moves are
    /// ignored.
    void SetDrivenFromOutside(bool driven) { fDrivenFromOutside = driven ? 1 : 0; }
    bool IsDrivenFromOutside() const { return fDrivenFromOutside != 0; }

    TCameraNode* GetCamera() const { return fCamera; }
    PersModule& GetModule() const { return fModule; }
    const TTransform& GetStartPlacement() const { return fStartPlacement; }
    const TTransform& GetCurrentPlacement() const { return fCurrentPlacement; }
    /// The picked point (scene coordinates); the origin without a pick.
    Vector3 GetTargetPoint() const { return fTargetPoint; }
    const PickContext* GetPressPick() const { return fPressPick.get(); }
    bool IsDollyMode() const { return fDollyMode != 0; }
    /// Records of the shown tree held during a picking drag.
    size_t CountDragRecords() const { return fDragRecords.size(); }

protected:
    /// Step 3 of `TrackMouse` outside dolly mode: roll, the plain amount, or the target's
    /// search. Answers false to end the drag without a command.
    virtual bool TrackAmount(Vector2 anchor, Vector2 current);
    /// The view-plane point of a pixel of the view.
    Vector2 ToViewPlane(Point32 pixel) const;
    /// The drag's start placement combined with `change` in the camera's own frame (the change
    /// applied first), scale 1.
    void ApplyInCameraFrame(const TTransform& change);
    /// The view-plane point of scene point `p` seen through the camera at `placement`; false
    /// when it does not project.
    bool Project(const TTransform& placement, Vector3 p, Vector2& uv) const;

    TTransform fCurrentPlacement;

private:
    /// The hit test at the press: the press pick and the target point.
    void PickAtPress();
    /// Places the camera and tells the view (phases 1 and 2), with the drag-dirty rule.
    void PlaceAndTell(int32_t phase);
    /// The target follows the mouse: at most `kTargetSearchSteps` amounts, halved when a step
    /// overshoots.
    void FollowTarget(Vector2 anchor, Vector2 current);

    TCameraNode* fCamera;
    PersModule& fModule;
    EVView* fEVView;
    TTransform fStartPlacement;
    TCameraNode* fStartCopy = nullptr;
    TCameraNode* fEndCopy = nullptr;
    std::unique_ptr<PickContext> fPressPick;
    Vector3 fTargetPoint;
    std::vector<std::unique_ptr<TPersNodeData>> fDragRecords;
    uint8_t fPicking = 0;
    uint8_t fDollyMode = 0;
    uint8_t fDollyChanged = 0;
    uint8_t fDrivenFromOutside = 0;
};

/// 9470 (or 0 from the navigation control): the camera orbits the orbit centre.
class TCameraOrbitTracker : public TCameraTracker {
public:
    /// The orbit centre: the origin when the selection is empty or holds only the camera, else
    /// the centre of the selection without the camera.
    TCameraOrbitTracker(Point32 anchor, EVView* view, PersModule& module, int32_t number,
                        ECameraPicking picking);
    /// Turns the camera about the orbit centre so that the centre's direction seen from the
    /// camera moves by (x, y); scale 1.
    void ApplyAmount(Vector3 amount) override;

    Vector3 GetOrbitCentre() const { return fOrbitCentre; }

protected:
    /// Half the drag as the amount; false (the drag ends) when the orbit centre does not project.
    bool TrackAmount(Vector2 anchor, Vector2 current) override;

private:
    Vector3 fOrbitCentre;
};

/// 9471: the camera turns in place, at most 90 units about each axis.
class TCameraLookTracker : public TCameraTracker {
public:
    using TCameraTracker::TCameraTracker;
    /// Each amount clamped to [-90, 90]; the turn of angles (-z, x, -y) times
    /// `kLookRadiansPerUnit` applied in the camera's frame; scale 1.
    void ApplyAmount(Vector3 amount) override;
};

/// 9472: the camera slides across its own plane.
class TCameraPanTracker : public TCameraTracker {
public:
    using TCameraTracker::TCameraTracker;
    /// The start placement moved by (-x, -y, 0) in the camera's frame; scale 1.
    void ApplyAmount(Vector3 amount) override;
};

/// 9472 from the key handler: one step turn of the camera for a keypad key, performed without
/// tracking. '1' and '3' turn about the scene's z axis through the orbit centre, '2' and '8' about
/// the camera's x axis, '4' and '6' about its y axis; any other key only sets the scale to 1.
class TCameraKeyRotateCommand : public TCameraTracker {
public:
    /// The key `key` (a character) turning by `stepDegrees`; the anchor is the origin, without
    /// picking. Fixes the orbit centre as `TCameraOrbitTracker` does.
    TCameraKeyRotateCommand(EVView* view, PersModule& module, char key, float stepDegrees);
    /// Performed by its context at once, without the tracking loop.
    void Process() override;
    /// False: no mouse drag.
    bool IsMouseCommand() override;
    /// The turn of the key (the amount is not used).
    void ApplyAmount(Vector3 amount) override;
    /// `ApplyAmount` (0, 0, 0), then the base's.
    void DoIt() override;

    Vector3 GetOrbitCentre() const { return fOrbitCentre; }

private:
    Vector3 fOrbitCentre;
    float fKeyAngle;
    char fKey;
};

/// The orbit centre of `module`'s camera drags: the origin when the selection is empty or holds
/// only `camera`, else the centre of the selected nodes other than `camera`.
Vector3 FindOrbitCentre(PersModule& module, TCameraNode* camera);
