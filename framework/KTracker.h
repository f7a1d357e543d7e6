// framework/KTracker.h - mouse trackers: a drag is a command that follows the mouse while the
// button is held and decides at the end what command results.
//
// Points are 32-bit points {v, h} in the coordinates of the tracked view (screen coordinates for
// a drag without a view). Each step hands the subclass the phase (0 begin, 1 continue, 2 end),
// the anchor, the previous and the current point, so that it can constrain the point, draw
// feedback and answer the command to go on with.
//
// FIXME: a least form for the window drag tracker: the fields, the construction, the slots a
// subclass overrides and the port. The tracking steps (`TrackBegin`, `TrackContinue`,
// `TrackEnd`), constraining, pinning, scrolling and the application's tracking loop that
// `Process` runs come with the tracker work.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"

#include <cstdint>

class KPort;
class KView;

/// Tracking phases.
constexpr int32_t kTrackBegin = 0;
constexpr int32_t kTrackContinue = 1;
constexpr int32_t kTrackEnd = 2;

/// A mouse tracker.
class KTracker : public KCommand {
public:
    /// The view the drag happens in (null: a drag on the screen) and the scroll view that
    /// scrolls when the point leaves it (null: none), neither owned. Anchor, previous and
    /// current point start at `start`.
    KTracker(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
             KObject* changedObject, KView* view, KView* scroller, Point32 start);

    /// True.
    bool IsMouseCommand() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Adjusts the next point. Nothing here.
    virtual void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved);
    /// Draws (`show`) or removes the drag feedback. Nothing here.
    virtual void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                               bool show);
    /// The command to go on with: this one, another tracker, or null to end. Here this one, but
    /// at the end null when there is no view or the view does not contain the current point.
    virtual KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                 bool moved);
    /// The view's port, or the screen's without a view.
    virtual KPort* GetPort();

    // Fields -------------------------------------------------------------------------------------

    KView* GetView() const { return fView; }
    Point32 GetStartPoint() const { return fStartPoint; }
    int32_t GetPhase() const { return fPhase; }
    Point32 GetAnchor() const { return fAnchor; }
    Point32 GetPrevious() const { return fPrevious; }
    Point32 GetCurrent() const { return fCurrent; }
    bool HasMoved() const { return fMoved; }

protected:
    KView* fView;
    Point32 fStartPoint;
    bool fConstrain = false;
    bool fPinToView = true;
    bool fTrackBeforeMove = false;
    KView* fScroller;
    int32_t fPhase = kTrackBegin;
    Point32 fAnchor, fPrevious, fCurrent;
    Point32 fShownAnchor, fShownPrevious, fShownCurrent;
    Point16 fThreshold;
    int16_t fPressure = 0;
    bool fMoved = false;
    bool fFeedbackShown = false;
};
