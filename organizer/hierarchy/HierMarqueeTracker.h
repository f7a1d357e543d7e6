// organizer/hierarchy/HierMarqueeTracker.h - the rubber band of the tree pane: a drag from empty
// space toggles the selection of the nodes whose icon or name it frames. Main thread only.
#pragma once

#include "framework/KTracker.h"

class HierModule;
class TSceneNode;

/// 9302: not undoable, no change. The states live in the three marquee bytes of each shown
/// node's `HierNodeData` (current, at the start, result); mouse-up hands the result to the
/// `TSelection`.
class THierMarqueeTracker final : public KTracker {
public:
    /// `treeView` is the tree pane's view, `scroller` its scroll view (null: none); the module's
    /// command handler is the target.
    THierMarqueeTracker(HierModule& module, KView* treeView, KView* scroller, Point32 start);
    ~THierMarqueeTracker() override;
    /// Frames the normalised rectangle (clamped to 16 bits) in pen mode 3, dotted, width 1, black.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Phase 0 starts the states, moves apply the rectangle, phase 2 ends in the selection.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The tree states for the rectangle `area` (view coordinates), as a move applies them.
    void ApplyRect(const Rect32& area);

private:
    void StartStates();
    void EndStates();

    HierModule& fModule;
};
