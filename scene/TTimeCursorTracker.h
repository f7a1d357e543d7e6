// scene/TTimeCursorTracker.h - dragging the time cursor of the time line window: the scene's
// current time follows the mouse while the button is held and the drag ends as an undoable time
// change. Times are ticks (1800 per second); the time line is reached through TimeLineHooks.h.
// Main thread.
#pragma once

#include "framework/KTracker.h"

#include <cstdint>

class ModuleBase;
class TScene;

/// The command number of a time cursor drag.
constexpr int32_t kTimeCursorCommandNumber = 0;

class TTimeCursorTracker : public KTracker {
public:
    /// A drag in the time line module `module` (not owned) over `scene` starting at `start`
    /// (in the time pane): start, previous and tracked time are the scene's time now. The
    /// command goes to the module's command handler; it can be undone.
    TTimeCursorTracker(ModuleBase* module, TScene* scene, KView* view, Point32 start);

    /// Begin, and continue when `moved`: the tracked time becomes the snapped time at the
    /// mouse's horizontal position, not below 0; the end keeps the last one. Then the time line
    /// changes the time with 0x20 (begin), 0x40 (continue, only when moved) or 0x87 (end).
    /// Answers this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Showing a changed tracked time: the cursor is redrawn at the previous and the tracked
    /// time (never at the start time) and the tracked time is shown. Hiding: the previous time
    /// becomes the tracked one.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The tracked time, flags 7.
    void DoIt() override;
    void RedoIt() override;
    /// The start time, flags 7.
    void UndoIt() override;

    int32_t GetStartTime() const { return fStartTime; }
    int32_t GetTrackedTime() const { return fTrackedTime; }

private:
    void ChangeTime(int32_t time, uint32_t flags);

    ModuleBase* fModule;
    TScene* fScene;
    int32_t fStartTime;
    int32_t fPreviousTime;
    int32_t fTrackedTime;
};
