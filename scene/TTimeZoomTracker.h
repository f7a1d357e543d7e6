// scene/TTimeZoomTracker.h - the zoom tool of the time line window: a drag marks a stretch of
// the time pane, a click (2 positions or less) zooms by a factor of 2. The base tracker only
// draws the marked stretch; the zooming variant, made by the time line module when its time
// line starts a zoom, changes the time line's scale when performed. The time line is reached
// through TimeLineHooks.h. Main thread.
#pragma once

#include "framework/KTracker.h"

#include <cstdint>

class ModuleBase;

/// The command number of a time zoom.
constexpr int32_t kTimeZoomCommandNumber = 0;

class TTimeZoomTracker : public KTracker {
public:
    /// A drag in `view` (the time pane, not owned) from `start`; start and current position
    /// are the start's horizontal position. The command goes to `target`; it cannot be undone.
    TTimeZoomTracker(KCommandHandler* target, KView* view, Point32 start);

    /// Continue: the current position becomes the mouse's horizontal position. Answers this
    /// tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Showing with the current position away from the start: the stretch between the two over
    /// the view's full height is inverted in the view's port (drawing it again removes it).
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Nothing.
    void DoIt() override;
    /// `DoIt` again.
    void RedoIt() override;
    /// Nothing: a zoom is not undone.
    void UndoIt() override;

    int32_t GetStartPosition() const { return fStartH; }
    int32_t GetCurrentPosition() const { return fCurrentH; }

protected:
    int32_t fStartH;
    int32_t fCurrentH;
};

/// The zoom that changes the scale of the time line module `module`.
class TTimeZoomingTracker : public TTimeZoomTracker {
public:
    /// `zoomOut` true squeezes the visible range into the marked stretch (or doubles the scale
    /// on a click); false fills the visible range with the stretch (or halves the scale). Posted
    /// to the module's command handler.
    TTimeZoomingTracker(ModuleBase* module, bool zoomOut, KView* view, Point32 start);

    /// With a ≤ b the start and current positions, s the scale and u the unit width: a drag
    /// (b − a > 2) zooming out makes the scale (time(right) − time(left)) / ceil((b − a) / u)
    /// with time(left) put at a; zooming in (time(b) − time(a)) / ceil((right − left) / u) with
    /// time(a) put at left, keeping the scale for a visible width of 0. A click doubles or
    /// halves it. Integer divisions; a unit width below 1 keeps the scale and the new scale is
    /// at least 1. Then the time line scrolls and redraws.
    void DoIt() override;

    bool IsZoomOut() const { return fZoomOut; }

private:
    ModuleBase* fModule;
    bool fZoomOut;
};
