// scene/TTimeZoomTracker.cpp
#include "scene/TTimeZoomTracker.h"

#include "components/ModuleBase.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "scene/TimeLineHooks.h"

#include <algorithm>

namespace {

/// ceil(length / unit) for length ≥ 0 and unit ≥ 1.
int32_t UnitsCovering(int32_t length, int32_t unit) {
    // Adding unit - 1 rounds the division up: 25 positions in units of 10 give 34 / 10 = 3. DoIt
    // checks the unit before calling.
    return (length + unit - 1) / unit;
}

} // namespace

TTimeZoomTracker::TTimeZoomTracker(KCommandHandler* target, KView* view, Point32 start)
    : KTracker(kTimeZoomCommandNumber, target, false, false, nullptr, view, nullptr, start),
      fStartH(start.h), fCurrentH(start.h) {}

KCommand* TTimeZoomTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    // Other phases leave the position alone, so DoIt works with the one from the last continue.
    if (phase == kTrackContinue) fCurrentH = current.h;
    return this;
}

void TTimeZoomTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool show) {
    if (!show || fCurrentH == fStartH || !fView) return;
    KPort* port = GetPort();
    if (!port) return;
    const Point16 size = fView->GetSize16();
    Rect16 stretch;
    stretch.top = 0;
    stretch.bottom = size.v;
    // View positions are 32-bit but the rectangle is 16-bit; a plain cast would turn 40000 into
    // -25536. Taking the smaller position as left keeps the rectangle in order for drags to the
    // left.
    stretch.left = static_cast<int16_t>(std::clamp<int32_t>(std::min(fStartH, fCurrentH), -32767, 32767));
    stretch.right = static_cast<int16_t>(std::clamp<int32_t>(std::max(fStartH, fCurrentH), -32767, 32767));
    port->InvertRect(stretch);
}

void TTimeZoomTracker::DoIt() {}

void TTimeZoomTracker::RedoIt() {
    // A virtual call, so redoing a TTimeZoomingTracker runs its zoom again.
    DoIt();
}

void TTimeZoomTracker::UndoIt() {}

TTimeZoomingTracker::TTimeZoomingTracker(ModuleBase* module, bool zoomOut, KView* view, Point32 start)
    : TTimeZoomTracker(module ? module->GetCommandHandler() : nullptr, view, start), fModule(module),
      fZoomOut(zoomOut) {}

void TTimeZoomingTracker::DoIt() {
    const TTimeLineHooks& line = GetTimeLineHooks();
    // These three hooks are indispensable; the others are tested where they are used and have a
    // fallback or are skipped.
    if (!line.timeAtPosition || !line.getScale || !line.setScale) return;
    int32_t a = std::min(fStartH, fCurrentH);
    const int32_t b = std::max(fStartH, fCurrentH);
    const int32_t scale = line.getScale(fModule);
    const int32_t unit = line.getUnitWidth ? line.getUnitWidth(fModule) : 0;
    // This and the other times below must be read before setScale, while positions still convert
    // at the old scale.
    int32_t time = line.timeAtPosition(fModule, a, false);
    int32_t newScale = scale;
    if (b - a > 2) {
        const Rect32 visible = line.getVisibleRect ? line.getVisibleRect(fModule) : Rect32{};
        const int32_t width = visible.right - visible.left;
        if (fZoomOut) {
            // The whole visible range goes into the marked stretch.
            const int32_t timeLeft = line.timeAtPosition(fModule, visible.left, false);
            if (unit >= 1)
                newScale = (line.timeAtPosition(fModule, visible.right, false) - timeLeft) /
                           UnitsCovering(b - a, unit);
            time = timeLeft;
        } else {
            // The marked stretch fills the visible range.
            if (unit >= 1 && width > 0)
                newScale = (line.timeAtPosition(fModule, b, false) - time) / UnitsCovering(width, unit);
            // Same view zooming in: the stretch 100..200 spans 1000 ticks over 40 visible units,
            // scale 25, and its left time moves to the visible left edge.
            a = visible.left;
        }
    } else {
        newScale = fZoomOut ? scale * 2 : scale / 2;
    }
    // A scale of 0 would leave the time line without time per unit.
    newScale = std::max<int32_t>(newScale, 1);
    // The scale goes in before scrolling, since where a time lies depends on it; the redraw then
    // shows both changes.
    line.setScale(fModule, newScale);
    if (line.scrollTimeTo) line.scrollTimeTo(fModule, time, a);
    if (line.redraw) line.redraw(fModule);
}
