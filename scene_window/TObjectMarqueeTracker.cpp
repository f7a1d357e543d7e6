// scene_window/TObjectMarqueeTracker.cpp - the arrow tool's marquee in the 3D view.
#include "scene_window/TObjectMarqueeTracker.h"

#include "framework/KPort.h"
#include "scene_view/EVView.h"
#include "scene_window/PersModule.h"

#include <algorithm>
#include <cstdlib>

// Follows the mouse from the anchor with a dotted frame and changes the selection once, at the
// release. A real rectangle goes to the module's SelectInViewRect together with the add flag,
// while a mere click clears the selection unless adding.
TObjectMarqueeTracker::TObjectMarqueeTracker(Point32 anchor, EVView* view, PersModule& module, bool add)
    : KTracker(0, module.GetCommandHandler(), false, false, nullptr, view, nullptr, anchor), fModule(module),
      fAdd(add) {}

Rect32 TObjectMarqueeTracker::SpannedRect(Point32 a, Point32 b) {
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void TObjectMarqueeTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    KPort* port = GetPort();
    if (!port || !fView) return;
    // Inverting makes a second drawing of the same frame erase the first, so the show flag can be
    // ignored.
    port->SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    port->FrameRect(fView->ViewToPortRect(SpannedRect(anchor, current)));
    port->SetPenNormal();
}

KCommand* TObjectMarqueeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current,
                                            bool) {
    if (phase != kTrackEnd) return this;
    // Both spans must be small to count as a click; a long, flat drag still selects.
    if (std::abs(current.h - anchor.h) < kLeastSpan && std::abs(current.v - anchor.v) < kLeastSpan) {
        if (!fAdd) fModule.DeselectAll(true, true);
    } else {
        fModule.SelectInViewRect(SpannedRect(anchor, current), fAdd);
    }
    // Null at the release leaves no command to post.
    return nullptr;
}
