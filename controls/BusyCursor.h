// controls/BusyCursor.h - small pieces of visual feedback: the spinning busy cursor that long
// operations advance step by step, and the zoom animation that shows a rectangle (a window, a
// page, a dragged outline) growing out of or shrinking into another.
//
// The busy cursor alternates between the two 'CURS' resources of a pair: 4000 and 4001 for the
// normal pair, 4002 and 4003 for the alternate one. Each pair remembers the cursor it showed
// last, so a caller that mixes both (reading with one, writing with the other) animates each on
// its own. Main thread only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class KPort;
class KView;

/// The cursors of the two pairs.
constexpr int16_t kBusyCursorFirst = 4000;
constexpr int16_t kBusyCursorSecond = 4001;
constexpr int16_t kAlternateBusyCursorFirst = 4002;
constexpr int16_t kAlternateBusyCursorSecond = 4003;

/// The animated-cursor preference (preference key 'curs'), on at start: while it is off
/// `SpinBusyCursor` does nothing.
bool GetAnimatedCursor();
void SetAnimatedCursor(bool animated);

/// Shows the next cursor of the normal pair, or of the alternate pair with `alternate` (the
/// first of the pair when the last one shown was not the first), and asks the application for a
/// cursor event so that the cursor is adjusted again at the next event. Running out of memory
/// (-108) is swallowed; any other failure of the cursor change passes on.
void SpinBusyCursor(bool alternate);

/// Draws the zoom animation from `from` to `to` (port coordinates) with an inverting dotted pen:
/// the rectangles at 1/10, 1/4, 1/2, 3/4 and 9/10 of the way (each side in 16-bit arithmetic,
/// divisions truncating toward zero), each shown for at least 4 ticks and erased again, so that
/// the port's pixels end as they were; neither `from` nor `to` itself is drawn. Each wait sleeps
/// (`Pause`) until the tick count has moved on by 4. The pen is reset afterwards.
void ZoomRects(KPort& port, const Rect16& from, const Rect16& to);

/// The zoom animation between the view's visible rectangle (port coordinates) and the 64 x 64
/// square at its centre: with `closing` from the rectangle into the square, otherwise out of the
/// square. Nothing when the view cannot be focused.
void ZoomRectsFromCenter(KView& view, bool closing);
