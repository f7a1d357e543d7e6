// scene/TimeLineHooks.h - what the time cursor and zoom trackers ask of the time line window.
//
// The time line module (its time pane, scale and cursor) sits above the scene, so the trackers
// reach it only through this table, which the time line installs at start-up. Every entry takes
// the time line module the tracker was made for. Without an installed table the trackers change
// nothing: the time at every position is 0 and the scale stays as it is.
//
// The time line installs the table at start-up (`InstallTimeLine`) and removes it at the end of
// the run. Main thread.
#pragma once

#include "foundation/Rect32.h"

#include <cstdint>

class ModuleBase;

/// The flags the time cursor passes to `changeTime`.
constexpr uint32_t kTimeCursorBegin = 0x20;
constexpr uint32_t kTimeCursorContinue = 0x40;
constexpr uint32_t kTimeCursorEnd = 0x87;
constexpr uint32_t kTimeCursorCommand = 7;

struct TTimeLineHooks {
    /// `TimeLineModule::ChangeTime`: sets the scene's current time when it differs from the
    /// present one or when `flags` hold 0x10 or 0x80; failures are reported, not raised.
    void (*changeTime)(ModuleBase* module, int32_t time, uint32_t flags) = nullptr;
    /// The time (ticks) at the horizontal position `h` of the time pane, snapped when `snap`.
    int32_t (*timeAtPosition)(ModuleBase* module, int32_t h, bool snap) = nullptr;
    /// The scale: time per scale unit (at least 1 for a usable time line).
    int32_t (*getScale)(ModuleBase* module) = nullptr;
    void (*setScale)(ModuleBase* module, int32_t scale) = nullptr;
    /// The width of one scale unit in positions.
    int32_t (*getUnitWidth)(ModuleBase* module) = nullptr;
    /// The visible rectangle of the time pane, in positions.
    Rect32 (*getVisibleRect)(ModuleBase* module) = nullptr;
    /// Scrolls both panes so that `time` lies at the horizontal position `h`.
    void (*scrollTimeTo)(ModuleBase* module, int32_t time, int32_t h) = nullptr;
    /// Redraws the time cursor at `time` in both panes.
    void (*redrawCursor)(ModuleBase* module, int32_t time) = nullptr;
    /// Scrolls, when needed, so that `time` is shown.
    void (*showTime)(ModuleBase* module, int32_t time) = nullptr;
    /// Redraws the time line.
    void (*redraw)(ModuleBase* module) = nullptr;
};

/// Installs `hooks` (every entry set, or all null to remove them); answers the previous table.
TTimeLineHooks SetTimeLineHooks(TTimeLineHooks hooks) noexcept;
/// The installed table (all null when none is).
const TTimeLineHooks& GetTimeLineHooks() noexcept;
