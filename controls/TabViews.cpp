// controls/TabViews.cpp - the 'TABS' reader and the resting-drag watch of the tab views.
#include "controls/TabViews.h"

#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "platform/win32/base/SystemServices.h"
#include "foundation/ResourceFile.h"

#include <memory>

// Two independent helpers: one turns a 'TABS' resource into a list of entries, the other polls the
// mouse to tell a drag that rests from one that moves on or ends. Neither keeps state between
// calls. The reader fills the caller's vector entry by entry, so entries read before a failure
// stay in it.
bool ReadTabsResource(int16_t id, std::vector<TTabsResourceEntry>& entries) {
    entries.clear();
    KResourceRef resource = GetResource('TABS', id);
    if (!resource) return false;
    // The stream is freed on every exit, a failure while reading included.
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(std::move(resource))));
    int16_t count = 0;
    ReadShort(*stream, count);
    if (count < 0) Failure(kResourceFileDamaged, 0);
    for (int16_t i = 0; i < count; ++i) {
        TTabsResourceEntry entry;
        ReadShort(*stream, entry.pageViewId);
        ReadPString(*stream, entry.title);
        ResolveResourceText(entry.title);
        ReadShort(*stream, entry.iconId);
        entries.push_back(entry);
    }
    return true;
}

TDragRest WatchRestingDrag() {
    const uint32_t start = TickCount();
    Point16 origin;
    GetGlobalMouse(origin);
    // The unsigned difference stays right when the tick count wraps past zero.
    while (TickCount() - start < kTabHoverTicks) {
        if (!StillDown()) return TDragRest::Released;
        Point16 mouse;
        GetGlobalMouse(mouse);
        // With a slop of 3 and an origin at 100, 97 to 102 count as resting and 103 as moved.
        if (mouse.h < origin.h - kTabHoverSlop || mouse.h >= origin.h + kTabHoverSlop ||
            mouse.v < origin.v - kTabHoverSlop || mouse.v >= origin.v + kTabHoverSlop)
            return TDragRest::Moved;
        Pause(16); // one tick
    }
    return TDragRest::Rested;
}
