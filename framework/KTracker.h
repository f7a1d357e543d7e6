// framework/KTracker.h - mouse trackers: a drag is a command that follows the mouse while the
// button is held and decides at the end what command results.
//
// A tracker is made when the button goes down and posted like any command. Its `Process` runs
// the application's tracking loop (`KApplication::TrackMouse`), which calls `TrackBegin`, then
// `TrackContinue` while the button is held, then `TrackEnd`. Each step hands the subclass the
// phase (0 begin, 1 continue, 2 end), the anchor, the previous and the current point, so that it
// can constrain the point (`TrackConstrain`), draw feedback (`TrackFeedback`) and answer the
// command to go on with (`TrackMouse`): itself, another tracker that takes over with the whole
// tracking state, or null to end. The command the loop ends with is performed by its context, so
// a drag can be undoable.
//
// Points are 32-bit points {v, h} in the coordinates of the tracked view (screen coordinates for
// a drag without a view). By default the current point is pinned into the view's extent. When
// the tracker has a scroller and the point leaves it, the scroller is asked how far to scroll,
// and every scroll view linked to it scrolls by its share (`KTrackerScroller`).
//
// Failures: a view that cannot be focused raises -1 (the loop then frees the trackers and the
// failure is reported). Main thread only.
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

/// What a tracker asks of the scroll view that scrolls while it drags. The scroll views of the
/// controls implement it beside `KView`; a scroller view without it never scrolls.
class KTrackerScroller {
public:
    /// The scroll position (the view's current translation).
    virtual Point32 GetScrollPosition() = 0;
    /// The largest scroll position on each axis.
    virtual Point32 GetScrollLimit() = 0;
    /// The scroll views linked to this one through its scroll bars (this one itself among them;
    /// only this one when none is linked), 1..count.
    virtual int32_t CountLinkedScrollers() = 0;
    virtual KTrackerScroller* GetLinkedScroller(int32_t index) = 0;
    /// The part of `delta` that applies to a linked scroll view: the vertical part when the two
    /// share the vertical bar, the horizontal part when they share the horizontal one, all of
    /// it for this view itself.
    virtual Point32 GetLinkedShare(KTrackerScroller& linked, Point32 delta) = 0;
    /// Scrolls by `delta`; `isScroller` tells the scroller itself from a linked view.
    virtual void ScrollBy(Point32 delta, bool redraw, bool isScroller, bool flag) = 0;
    /// How far to scroll for a point (scroller coordinates) outside its extent.
    virtual Point32 GetAutoScrollAmount(Point32 point) = 0;

protected:
    ~KTrackerScroller() = default;
};

/// Every scroll view linked to the scroller scrolls by its share of `delta` (with redraw).
void ScrollLinkedViews(KTrackerScroller& scroller, Point32 delta);

/// A mouse tracker.
class KTracker : public KCommand {
public:
    /// The view the drag happens in (null: a drag on the screen) and the scroll view that
    /// scrolls when the point leaves it (null: none), neither owned. Anchor, previous and
    /// current point start at `start`; pinned to the view, not constrained, not tracking before
    /// the movement passes the threshold.
    KTracker(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
             KObject* changedObject, KView* view, KView* scroller, Point32 start);

    // Overrides of the command -------------------------------------------------------------------

    /// The application's `TrackMouse` (start point, threshold (1, 1), this tracker); the command
    /// it ends with is performed by its context (freed instead when it has none and is freed
    /// when done). NOTE: the loop may have deleted this tracker
    /// (when another took over or the drag ended with none) before the command is performed.
    void Process() override;
    /// True.
    bool IsMouseCommand() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// True when the mouse button is no longer held (`StillDown`).
    virtual bool IsTrackingDone();
    /// Adjusts the next point. Nothing here.
    virtual void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved);
    /// Draws (`show`) or removes the drag feedback. Nothing here.
    virtual void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                               bool show);
    /// The command to go on with: this one, another tracker, or null to end. Here this one, but
    /// at the end null when there is no view or the view does not contain the current point.
    virtual KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                 bool moved);
    /// Every scroll view linked to the scroller scrolls by its share of `delta`; nothing without
    /// a scroller or for (0, 0).
    virtual void AutoScroll(Point32 delta);
    /// The view's port, or the screen's without a view.
    virtual KPort* GetPort();
    /// Focuses the view (with clip); -1 when it refuses. Nothing without a view.
    virtual void FocusView();
    /// Takes phase, threshold, the three points and the three shown points of `other` (when
    /// given), then `FocusView`.
    virtual void CopyTrackState(KTracker* other);
    /// Shows or hides the feedback; nothing when it is shown (hidden) already. Shown feedback
    /// remembers its points when `changed`; hiding draws with the remembered points.
    virtual void ShowFeedback(bool changed, bool show);
    /// Pins the current point into the view's extent (with pin-to-view and a view), then lets
    /// `TrackConstrain` adjust it (with constrain).
    virtual void Constrain(bool changed);
    /// Yields to the cooperative threads when the slice is over, then `TrackMouse` with copies
    /// of the points, which are stored back. A tracker answered in its place takes over this
    /// one's state; a changed view is focused.
    virtual KCommand* DoTrackMouse(bool changed);
    /// Clears the view when it is `view`.
    virtual void ForgetView(KView* view);

    // Steps of the tracking loop -----------------------------------------------------------------

    /// Phase 0 at `start` with the threshold (horizontal, vertical): the point is constrained,
    /// `TrackMouse` decides, the feedback is shown. Answers the tracker to go on with, or null.
    KTracker* TrackBegin(Point32 start, Point16 threshold);
    /// Phase 1 at the mouse's position: constrained, counted as moved once it is the threshold
    /// away from the anchor (until then it stays at the previous point unless the tracker tracks
    /// before moving), scrolled when it leaves the scroller, fed back and decided on.
    KTracker* TrackContinue();
    /// Phase 2: a drag that never moved ends at the previous point; the feedback is removed and
    /// `TrackMouse` decides.
    KTracker* TrackEnd();
    /// Hides the feedback when shown, forgets the view and takes the mouse's screen position as
    /// the current point (a view that abandons the drag).
    void ResetFeedback();

    // Fields -------------------------------------------------------------------------------------

    KView* GetView() const { return fView; }
    KView* GetScroller() const { return fScroller; }
    Point32 GetStartPoint() const { return fStartPoint; }
    int32_t GetPhase() const { return fPhase; }
    Point32 GetAnchor() const { return fAnchor; }
    Point32 GetPrevious() const { return fPrevious; }
    Point32 GetCurrent() const { return fCurrent; }
    Point32 GetShownAnchor() const { return fShownAnchor; }
    Point32 GetShownPrevious() const { return fShownPrevious; }
    Point32 GetShownCurrent() const { return fShownCurrent; }
    /// Horizontal then vertical.
    Point16 GetThreshold() const { return fThreshold; }
    int16_t GetPressure() const { return fPressure; }
    bool HasMoved() const { return fMoved; }
    bool IsFeedbackShown() const { return fFeedbackShown; }
    void SetConstrain(bool constrain) { fConstrain = constrain; }
    void SetPinToView(bool pin) { fPinToView = pin; }
    void SetTrackBeforeMove(bool track) { fTrackBeforeMove = track; }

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

private:
    /// The scroll amount for the current point when it lies outside the scroller; (0, 0) when
    /// it lies inside or there is no scroller.
    Point32 ScrollAmountForCurrent();
};

/// Scrolls a scroll view by dragging its content: the content follows the mouse, limited to the
/// scroll range. Draws no feedback; ends at once without a scroller. The command number is the
/// creator's; the target is also the changed object; cannot undo, causes no change.
class KAutoScrollTracker : public KTracker {
public:
    KAutoScrollTracker(int32_t command, KCommandHandler* target, KView* view, KView* scroller, Point32 start);

    /// Nothing: the content itself follows the mouse.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Phase 0 without a scroller: null. Phase 1 once moved: per axis the scroll amount is
    /// min(max(-T, -d), L - T) (T the scroll position, L the limit, d = current - anchor), the
    /// linked views scroll by it, the current point moves by it and anchor and previous become
    /// the current point. Otherwise this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Nothing: `TrackMouse` scrolls.
    void AutoScroll(Point32 delta) override;
};
