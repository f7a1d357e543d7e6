// scene/TimeLineHooks.cpp - the installed time line table.
#include "scene/TimeLineHooks.h"

namespace {

// One table held by value: installing overwrites it in place, so a reference from GetTimeLineHooks
// shows the new entries.
TTimeLineHooks gTimeLineHooks;

} // namespace

TTimeLineHooks SetTimeLineHooks(TTimeLineHooks hooks) noexcept {
    const TTimeLineHooks previous = gTimeLineHooks;
    gTimeLineHooks = hooks;
    return previous;
}

const TTimeLineHooks& GetTimeLineHooks() noexcept {
    return gTimeLineHooks;
}
