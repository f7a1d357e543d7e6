// scene/TTimeCursorTracker.cpp
#include "scene/TTimeCursorTracker.h"

#include "components/ModuleBase.h"
#include "scene/TScene.h"
#include "scene/TimeLineHooks.h"

#include <algorithm>

// Dragging turns the mouse's horizontal position into a time and passes it to the module through
// the time line hooks, so the change shows during the drag. Start, previous and tracked time all
// begin at the scene's current time, or 0 without a scene. Undo sends the start time again; do and
// redo send the last tracked one.
TTimeCursorTracker::TTimeCursorTracker(ModuleBase* module, TScene* scene, KView* view, Point32 start)
    : KTracker(kTimeCursorCommandNumber, module ? module->GetCommandHandler() : nullptr, true, true,
               nullptr, view, nullptr, start),
      fModule(module), fScene(scene), fStartTime(scene ? scene->GetTime() : 0),
      fPreviousTime(fStartTime), fTrackedTime(fStartTime) {}

void TTimeCursorTracker::ChangeTime(int32_t time, uint32_t flags) {
    if (auto change = GetTimeLineHooks().changeTime) change(fModule, time, flags);
}

KCommand* TTimeCursorTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (phase == kTrackContinue && !moved) return this;
    // The end phase takes no new position: it sends the time of the last begin or moved step.
    if (phase != kTrackEnd) {
        const auto& hooks = GetTimeLineHooks();
        const int32_t time = hooks.timeAtPosition ? hooks.timeAtPosition(fModule, current.h, true) : 0;
        // Positions before zero are held there, so -40 becomes 0.
        fTrackedTime = std::max<int32_t>(time, 0);
    }
    const uint32_t flags = phase == kTrackBegin    ? kTimeCursorBegin
                           : phase == kTrackContinue ? kTimeCursorContinue
                                                     : kTimeCursorEnd;
    ChangeTime(fTrackedTime, flags);
    return this;
}

void TTimeCursorTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool show) {
    if (!show) {
        // The hiding pass draws nothing; it keeps the time that the next showing pass compares and
        // redraws.
        fPreviousTime = fTrackedTime;
        return;
    }
    if (fTrackedTime == fPreviousTime) return;
    const auto& hooks = GetTimeLineHooks();
    if (hooks.redrawCursor) {
        // A cursor at the start time is not redrawn on either side of the move.
        if (fPreviousTime != fStartTime) hooks.redrawCursor(fModule, fPreviousTime);
        if (fTrackedTime != fStartTime) hooks.redrawCursor(fModule, fTrackedTime);
    }
    if (hooks.showTime) hooks.showTime(fModule, fTrackedTime);
}

void TTimeCursorTracker::DoIt() {
    ChangeTime(fTrackedTime, kTimeCursorCommand);
}

void TTimeCursorTracker::RedoIt() {
    ChangeTime(fTrackedTime, kTimeCursorCommand);
}

void TTimeCursorTracker::UndoIt() {
    ChangeTime(fStartTime, kTimeCursorCommand);
}
