// scene_window/TNavigationControl.h - the navigation control of the camera window: a picture with
// sixteen hot regions whose press steps the camera of the active 3D window (turn in place, pan or
// orbit), once at the press and then repeatedly while the button stays down in the region.
//
// The regions come from 'nrct' 9400: a first big-endian 16-bit value (not used), then at most 16
// rectangles (top, left, bottom, right) in the control's coordinates. The pressed region is drawn
// from the picture id + 1. Main thread only.
#pragma once

#include "controls/KPicture.h"
#include "foundation/Rect32.h"
#include "foundation/Vector.h"
#include "framework/KTracker.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCameraTracker;

/// The resource of the hot regions and the command of a navigation press.
constexpr int16_t kNavigationRegionsId = 9400;
constexpr OSType kNavigationRegionsType = 'nrct';
constexpr int32_t kNavigationCommand = 400;
/// The most regions the control has.
constexpr int32_t kMaxNavigationRegions = 16;
/// Ticks between two repeated steps once the first delay (the double-click time) is over.
constexpr uint32_t kNavigationRepeatTicks = 6;
/// Steps added by one repeat with Shift held.
constexpr int16_t kNavigationShiftSteps = 5;
/// The camera window's steps as it is made: a move step in scene units, an angle step in degrees.
constexpr float kDefaultMoveStep = 0.5f;
constexpr float kDefaultAngleStep = 5.0f;

/// The kind of camera move of a region: 0 to 5 look, 6 to 11 pan, 12 to 15 orbit.
enum class ENavigationKind { kLook, kPan, kOrbit };

/// The rectangles of an 'nrct' resource of `size` bytes: after the first 16-bit value, only the
/// whole rectangles the bytes hold, at most `kMaxNavigationRegions`; never reads past `size`.
std::vector<Rect32> ReadNavigationRegions(const uint8_t* data, int32_t size);
/// The kind of move of `region` (0 to 15).
ENavigationKind GetNavigationKind(int32_t region);
/// The direction code of `region`: 1 +x, 2 -x, 3 -y, 4 +y, 5 -z, 6 +z.
int16_t GetNavigationDirection(int32_t region);
/// The drag amount of `count` steps of `step` along the direction `code`.
Vector3 MakeNavigationAmount(int16_t code, int16_t count, float step);

/// The picture with the hot regions. Registered as "TNavigationControl".
class TNavigationControl : public KPicture {
public:
    TNavigationControl();
    ~TNavigationControl() override;

    /// The region of 'nrct' 9400 under `point` becomes the pressed one; with one, a
    /// `TNavigationTracker` on the current selection's 3D module is posted. Always taken.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Shows the pressed region pressed or released; nothing when the state stays.
    void SetHilite(bool on, bool redraw) override;
    /// The picture, then the pressed region from the picture id + 1 while pressed.
    void Draw(KPort& port, const Rect32& area) override;

    /// The regions of 'nrct' 9400 in the control's coordinates, centred with the picture when
    /// the control is laid out in dialog units.
    std::vector<Rect32> GetRegions();
    /// The pressed region; empty when none.
    const Rect32& GetPressedRegion() const { return fPressedRegion; }
    bool IsHilited() const { return fHilited; }
    /// The steps of the camera window that holds the control.
    void GetSteps(float& moveStep, float& angleStep);

private:
    Rect32 fPressedRegion;
    bool fHilited = false;
};

/// Command 400: one navigation press, moving the camera through an inner camera tracker that is
/// driven from outside. Undo and redo are the inner tracker's: the whole move is one command.
class TNavigationTracker final : public KTracker {
public:
    /// A press at `press` on `control` (its scroll view `scroller`), with `inner` (owned, marked
    /// as driven from outside here) moving `step` per step along `direction`.
    TNavigationTracker(TNavigationControl& control, KView* scroller, Point32 press,
                       std::unique_ptr<TCameraTracker> inner, float step, int16_t direction);
    ~TNavigationTracker() override;

    /// The steps by phase: one at the press; while inside the region, one more (five with
    /// Shift) every `kNavigationRepeatTicks` once the double-click time is over; leaving the
    /// region stops and releases it, coming back restarts the delay. Answers this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Nothing.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// The inner tracker's, always shown.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The inner tracker's, then its change notice.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

    int16_t GetStepCount() const { return fCount; }
    bool IsInside() const { return fInside; }
    TCameraTracker& GetInner() const { return *fInner; }

private:
    TNavigationControl& fControl;
    std::unique_ptr<TCameraTracker> fInner;
    bool fInside = false;
    uint32_t fPressTick = 0;
    uint32_t fLastTick = 0;
    int16_t fCount = 0;
    float fStep;
    int16_t fDirection;
};

/// Links "TNavigationControl" into the program (registered already: the registry refuses it).
int32_t RegisterNavigationControlClass();
