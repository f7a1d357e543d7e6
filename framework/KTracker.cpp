// framework/KTracker.cpp - mouse trackers and the hand-scroll tracker.
#include "framework/KTracker.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

// The program thread's slice between yields while a drag runs.
constexpr int32_t kTrackingYieldTicks = 15;

// Trackers answer trackers (or null) from `TrackMouse`.
KTracker* AsTracker(KCommand* command) {
    auto* tracker = dynamic_cast<KTracker*>(command);
    assert((tracker || !command) && "TrackMouse answers a tracker or null");
    return tracker;
}

KTrackerScroller* ScrollerOf(KView* view) {
    return dynamic_cast<KTrackerScroller*>(view);
}

} // namespace

void ScrollLinkedViews(KTrackerScroller& scroller, Point32 delta) {
    const int32_t count = scroller.CountLinkedScrollers();
    for (int32_t i = 1; i <= count; ++i) {
        KTrackerScroller* linked = scroller.GetLinkedScroller(i);
        if (!linked) continue;
        linked->ScrollBy(scroller.GetLinkedShare(*linked, delta), true, linked == &scroller, false);
    }
}

// KTracker Definition

KTracker::KTracker(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
                   KObject* changedObject, KView* view, KView* scroller, Point32 start)
    : KCommand(command, target, canUndo, causesChange, changedObject), fView(view), fStartPoint(start),
      fScroller(scroller), fAnchor(start), fPrevious(start), fCurrent(start) {}

void KTracker::Process() {
    KApplication* application = GetApplication();
    if (!application) return;
    KTracker* result = application->TrackMouse(fStartPoint, {1, 1}, this);
    // This tracker may be gone now: only the result is used.
    if (!result) return;
    if (KCommandHandler* context = result->GetContext())
        context->PerformCommand(result);
    else if (result->IsFreedWhenDone()) // nobody performs it: it ends here
        delete result;
}

bool KTracker::IsMouseCommand() {
    return true;
}

bool KTracker::IsTrackingDone() {
    return !::StillDown();
}

void KTracker::TrackConstrain(int32_t, Point32, Point32, Point32&, bool) {}
void KTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

KCommand* KTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    // A drag released outside its view gives no command.
    if (phase == kTrackEnd && (!fView || !fView->ContainsPoint(current))) return nullptr;
    return this;
}

void KTracker::AutoScroll(Point32 delta) {
    if (delta == Point32{}) return;
    if (KTrackerScroller* scroller = ScrollerOf(fScroller)) ScrollLinkedViews(*scroller, delta);
}

KPort* KTracker::GetPort() {
    return fView ? fView->GetPort() : ::GetScreenPort();
}

void KTracker::FocusView() {
    if (fView && !fView->Focus(true, nullptr)) Failure(-1, 0);
}

void KTracker::CopyTrackState(KTracker* other) {
    if (other) {
        fPhase = other->fPhase;
        fThreshold = other->fThreshold;
        fAnchor = other->fAnchor;
        fPrevious = other->fPrevious;
        fCurrent = other->fCurrent;
        fShownAnchor = other->fShownAnchor;
        fShownPrevious = other->fShownPrevious;
        fShownCurrent = other->fShownCurrent;
    }
    FocusView();
}

void KTracker::ShowFeedback(bool changed, bool show) {
    if (show == fFeedbackShown) return;
    if (show) {
        TrackFeedback(fPhase, fAnchor, fPrevious, fCurrent, changed, true);
        if (changed) {
            fShownAnchor = fAnchor;
            fShownPrevious = fPrevious;
            fShownCurrent = fCurrent;
        }
    } else {
        // Removed where it was drawn: feedback drawn by inversion goes away only so.
        TrackFeedback(fPhase, fShownAnchor, fShownPrevious, fShownCurrent, changed, false);
    }
    fFeedbackShown = show;
}

void KTracker::Constrain(bool changed) {
    if (fPinToView && fView) fCurrent.PinToRect(fView->CalcExtent());
    if (fConstrain) {
        Point32 next = fCurrent;
        TrackConstrain(fPhase, fAnchor, fPrevious, next, changed);
        fCurrent = next;
    }
}

KCommand* KTracker::DoTrackMouse(bool changed) {
    CoYield(kTrackingYieldTicks);
    KView* view = fView;
    Point32 anchor = fAnchor, previous = fPrevious, current = fCurrent;
    KCommand* result = TrackMouse(fPhase, anchor, previous, current, changed);
    fAnchor = anchor;
    fPrevious = previous;
    fCurrent = current;
    if (result != this) {
        if (KTracker* next = AsTracker(result)) next->CopyTrackState(this);
    } else if (fView != view) {
        CopyTrackState(this); // focuses the new view
    }
    return result;
}

void KTracker::ForgetView(KView* view) {
    if (fView == view) fView = nullptr;
}

// Steps of the tracking loop ------------------------------------------------------------------------

KTracker* KTracker::TrackBegin(Point32 start, Point16 threshold) {
    fPhase = kTrackBegin;
    fMoved = false;
    fAnchor = fPrevious = fCurrent = start;
    fThreshold = threshold;
    CopyTrackState(nullptr);
    Constrain(true);
    fAnchor = fPrevious = fCurrent;
    fPressure = ::PollTablet();
    KTracker* tracker = AsTracker(DoTrackMouse(true));
    if (!tracker) return nullptr;
    tracker->fAnchor = tracker->fPrevious = tracker->fCurrent;
    tracker->ShowFeedback(true, true);
    return tracker;
}

KTracker* KTracker::TrackContinue() {
    // 1. Focus afresh: the window may have drawn elsewhere meanwhile.
    fPhase = kTrackContinue;
    if (fView) fView->InvalidateFocus();
    FocusView();

    // 2. The mouse in view coordinates (screen coordinates without a view).
    Point16 where;
    ::GetGlobalMouse(where);
    fPressure = ::PollTablet();
    if (fView) {
        if (KWindowPeer* peer = fView->GetWindowPeer()) peer->GlobalToLocal(where);
        fCurrent = fView->PortToViewPoint(where);
    } else {
        fCurrent = {where.v, where.h};
    }

    // 3. The threshold: until the point is that far from the anchor the drag has not moved, and
    // the point stays where it was unless the tracker tracks before moving.
    bool constrainAndScroll = true;
    if (!fMoved) {
        Constrain(fCurrent != fPrevious);
        fMoved = std::abs(fCurrent.h - fAnchor.h) >= fThreshold.h || std::abs(fCurrent.v - fAnchor.v) >= fThreshold.v;
        if (!fMoved && !fTrackBeforeMove) {
            fCurrent = fPrevious;
            constrainAndScroll = false;
        }
    }

    // 4. Constrain, and scroll when the point left the scroller. A step to where the button
    // already went up scrolls nothing: the point stays where the button went up.
    Point32 amount;
    if (constrainAndScroll) {
        Constrain(fCurrent != fPrevious);
        if (!::IsMouseUpWaiting()) amount = ScrollAmountForCurrent();
        if (amount != Point32{}) {
            fCurrent += amount;
            Constrain(fCurrent != fPrevious);
        }
    }

    // 5-7. Remove the old feedback; scroll and redraw at once.
    const bool changed = fCurrent != fPrevious;
    const bool scrolled = amount != Point32{};
    ShowFeedback(changed || scrolled, false);
    if (scrolled) {
        AutoScroll(amount);
        if (fView) fView->UpdateNow();
        FocusView();
    }

    // 8-9. Decide, then show the feedback of the tracker that goes on.
    KTracker* tracker = AsTracker(DoTrackMouse(changed));
    if (!tracker) return nullptr;
    tracker->ShowFeedback(changed || scrolled, true);
    tracker->fPrevious = tracker->fCurrent;
    return tracker;
}

KTracker* KTracker::TrackEnd() {
    fPhase = kTrackEnd;
    FocusView();
    if (!fMoved) fCurrent = fPrevious; // a release inside the threshold is no movement
    ShowFeedback(true, false);
    return AsTracker(DoTrackMouse(true));
}

void KTracker::ResetFeedback() {
    if (fFeedbackShown) ShowFeedback(fPrevious != fCurrent, false);
    ForgetView(fView);
    Point16 where;
    ::GetGlobalMouse(where);
    fCurrent = {where.v, where.h};
}

Point32 KTracker::ScrollAmountForCurrent() {
    KTrackerScroller* scroller = ScrollerOf(fScroller);
    if (!scroller || !fView) return {};
    const Point32 inScroller = fScroller->WindowToViewPoint(fView->ViewToWindowPoint(fCurrent));
    if (fScroller->CalcExtent().ContainsPoint(inScroller)) return {};
    return scroller->GetAutoScrollAmount(inScroller);
}

// KAutoScrollTracker Definition

KAutoScrollTracker::KAutoScrollTracker(int32_t command, KCommandHandler* target, KView* view, KView* scroller,
                                       Point32 start)
    : KTracker(command, target, false, false, target, view, scroller, start) {}

void KAutoScrollTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}
void KAutoScrollTracker::AutoScroll(Point32) {}

KCommand* KAutoScrollTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                         bool moved) {
    KTrackerScroller* scroller = ScrollerOf(fScroller);
    if (phase == kTrackBegin && !fScroller) return nullptr;
    if (phase != kTrackContinue || !moved || !scroller) return this;
    // The new scroll position T + amount is T - d limited to 0..L: the content follows the mouse.
    const Point32 position = scroller->GetScrollPosition();
    const Point32 limit = scroller->GetScrollLimit();
    const Point32 way = current - anchor;
    const Point32 amount{std::min(std::max(-position.v, -way.v), limit.v - position.v),
                         std::min(std::max(-position.h, -way.h), limit.h - position.h)};
    ScrollLinkedViews(*scroller, amount);
    current += amount;
    anchor = previous = current;
    return this;
}
