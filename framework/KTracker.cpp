// framework/KTracker.cpp - the mouse tracker's least form.
#include "framework/KTracker.h"

#include "framework/KPlatform.h"
#include "framework/KView.h"

KTracker::KTracker(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
                   KObject* changedObject, KView* view, KView* scroller, Point32 start)
    : KCommand(command, target, canUndo, causesChange, changedObject), fView(view), fStartPoint(start),
      fScroller(scroller), fAnchor(start), fPrevious(start), fCurrent(start) {}

bool KTracker::IsMouseCommand() {
    return true;
}

void KTracker::TrackConstrain(int32_t, Point32, Point32, Point32&, bool) {}
void KTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

KCommand* KTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    // A drag released outside its view gives no command.
    if (phase == kTrackEnd && (!fView || !fView->ContainsPoint(current))) return nullptr;
    return this;
}

KPort* KTracker::GetPort() {
    return fView ? fView->GetPort() : ::GetScreenPort();
}
