// scene_view/TZoomRectTracker.cpp - the zoom tool's rectangle drag.
#include "scene_view/TZoomRectTracker.h"

#include "framework/KPort.h"
#include "scene_view/EVView.h"
#include "scene_view/ZoomLevels.h"

#include <algorithm>

// Hands the view to the base both as the drag's view and as its target, and keeps a typed pointer
// for the zoom. While the mouse is down the outline is inverted onto the port; the release zooms
// and ends the drag.
TZoomRectTracker::TZoomRectTracker(EVView* view, KView* scroller, Point32 start)
    : KTracker(kZoomRectTrackerCommand, view, false, false, nullptr, view, scroller, start), fZoomView(view) {
}

Rect32 TZoomRectTracker::SpannedRect(Point32 a, Point32 b) {
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void TZoomRectTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    KPort* port = GetPort();
    if (!port || !fView) return;
    port->SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    port->FrameRect(fView->ViewToPortRect(SpannedRect(anchor, current)));
    port->SetPenNormal();
}

KCommand* TZoomRectTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current, bool) {
    if (phase != kTrackEnd) return this;
    // The corners are ordered first: a drag from v 50, h 80 to v 20, h 30 zooms to top 20, left
    // 30, bottom 50, right 80.
    if (fView) fZoomView->ZoomAt(SpannedRect(anchor, current), kZoomInCursor);
    return nullptr;
}
