// scene_window/TObjectMarqueeTracker.h - the arrow tool's drag from empty space of the 3D view: a
// rectangle follows the mouse and, on release, the objects whose boxes lie inside it are
// selected. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KTracker.h"

#include <cstdint>

class EVView;
class PersModule;

class TObjectMarqueeTracker final : public KTracker {
public:
    /// Pixels a drag must span, on one axis at least, to be a marquee rather than a click.
    static constexpr int32_t kLeastSpan = 4;

    /// A drag in `view` from `anchor` (view pixels) for `module`; `add` (Shift at the press)
    /// adds to the selection. Cannot undo, changes nothing.
    TObjectMarqueeTracker(Point32 anchor, EVView* view, PersModule& module, bool add);

    /// The rectangle between anchor and current outlined in inverted dots, so that drawing it
    /// again takes it away.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// At the release (at the mouse's position when the button went up before the mouse was
    /// ever followed): a drag shorter than `kLeastSpan` on both axes is a click on empty space
    /// (everything deselected unless adding); a longer one selects what lies inside the
    /// rectangle (`PersModule::SelectInViewRect`). The drag ends; before, this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The rectangle with corners `a` and `b`, whatever their order.
    static Rect32 SpannedRect(Point32 a, Point32 b);

private:
    PersModule& fModule;
    bool fAdd;
};
