// controls/BusyCursor.h - small pieces of visual feedback: the zoom animation that shows a
// rectangle (a window, a page, a dragged outline) growing out of or shrinking into another.
#pragma once

#include "foundation/Rect16.h"

class KPort;

/// Draws the zoom animation from `from` to `to` (port coordinates) with an inverting dotted pen:
/// five rectangles between the two, each shown for at least 4 ticks and erased again, so that
/// the port's pixels end as they were; neither `from` nor `to` itself is drawn. The pen is reset
/// afterwards.
/// FIXME: only what a drag's outline needs to zoom back so far; the busy cursor and the zoom
/// from a view's centre come with their own work.
void ZoomRects(KPort& port, const Rect16& from, const Rect16& to);
