// organizer/hierarchy/HierMarqueeTracker.cpp - the rubber band of the tree pane.
#include "organizer/hierarchy/HierMarqueeTracker.h"

#include "organizer/hierarchy/HierModule.h"

THierMarqueeTracker::THierMarqueeTracker(HierModule& module, KView* treeView, KView* scroller, Point32 start)
    : KTracker(kHierMarqueeCommand, module.GetCommandHandler(), false, false, nullptr, treeView, scroller,
               start),
      fModule(module) {}
THierMarqueeTracker::~THierMarqueeTracker() = default;
void THierMarqueeTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}
KCommand* THierMarqueeTracker::TrackMouse(int32_t, Point32&, Point32&, Point32&, bool) {
    return nullptr;
}
void THierMarqueeTracker::ApplyRect(const Rect32&) {}
void THierMarqueeTracker::StartStates() {}
void THierMarqueeTracker::EndStates() {}
