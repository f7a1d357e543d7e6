// controls/TabViews.h - what the two tab views (`KTabsView`, drawn tabs, and `TTabsView`, state
// buttons) share: their stream key and events, the reader of their 'TABS' tab lists, and the
// watch that tells a drag resting on a tab from one passing over it.
//
// 'TABS' (big-endian): count (16), then per entry the page's 'View' id (16), the title (a length
// byte and the characters) and a third field (16): an icon id for `KTabsView`, unused by the
// button tab view. Titles go through `ResolveResourceText`. Main thread only.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/TString.h"

#include <cstdint>
#include <vector>

/// The stream key both tab views answer; `NewObjectByKey` makes a `KTabsView` for it.
constexpr OSType kTabsViewTypeKey = 'tabv';
/// The event a tab view sends after a tab was chosen by a click or a resting drag.
constexpr int32_t kTabChangedEvent = 45;
/// The event the strip's arrow controls send.
constexpr int32_t kTabArrowEvent = 7;
/// How long (ticks) and how still (pixels) a drag must rest on a tab to switch to it.
constexpr uint32_t kTabHoverTicks = 30;
constexpr int16_t kTabHoverSlop = 3;

/// One entry of a 'TABS' resource: the page's 'View' id, its title (through
/// `ResolveResourceText`) and the third field (an icon id for `KTabsView`; unused by `TTabsView`).
struct TTabsResourceEntry {
    int16_t pageViewId = 0;
    TString255 title;
    int16_t iconId = 0;
};

/// Reads 'TABS' `id` into `entries` (cleared first); false when the resource does not exist. A
/// negative count or a list that ends early raises -39; the stream is freed either way.
bool ReadTabsResource(int16_t id, std::vector<TTabsResourceEntry>& entries);

/// How a watched drag ended.
enum class TDragRest {
    Rested,   ///< the button stayed down and the mouse inside the square for the whole time
    Moved,    ///< the mouse left the square
    Released, ///< the button went up first
};

/// Watches the mouse for `kTabHoverTicks` from now: it must stay within `kTabHoverSlop` pixels
/// of where it is now (right and bottom edges excluded) while the button is held. Polls through
/// the platform's `Pause`, so that the clock (a virtual one under test) moves on.
TDragRest WatchRestingDrag();
