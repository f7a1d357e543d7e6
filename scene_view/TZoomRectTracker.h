// scene_view/TZoomRectTracker.h - the zoom tool's drag: frames the rectangle between the press
// and the mouse and, on release, zooms the 3D view to it. Main thread only.
#pragma once

#include "framework/KTracker.h"

class EVView;

/// The command number the zoom-rectangle tracker carries (the zoom-in tool's).
constexpr int32_t kZoomRectTrackerCommand = 9401;

class TZoomRectTracker : public KTracker {
public:
    /// A drag in `view` (not owned) scrolling `scroller` (may be null), from `start` (view
    /// coordinates); the view is the target. Cannot undo, changes nothing.
    TZoomRectTracker(EVView* view, KView* scroller, Point32 start);

    /// The rectangle between anchor and current outlined on the port with the pen (not-xor,
    /// dotted, width 1) in black, so that drawing it again takes it away.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// At the release the view zooms in to the rectangle (`EVView::ZoomAt`, tool 9401) and the
    /// drag ends; before, this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The rectangle with corners `a` and `b`, whatever their order.
    static Rect32 SpannedRect(Point32 a, Point32 b);

private:
    EVView* fZoomView;
};
