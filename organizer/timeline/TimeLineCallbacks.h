// organizer/timeline/TimeLineCallbacks.h - what the time line module offers its component: the
// callback table (entries 3-22 of `TimeLineCallbacks`), the iterator over the items of the pane
// shown and the event record made from a framework event. Main thread only.
#pragma once

#include "interfaces/TimeLineInterface.h"

class KEvent;
class TimeLineModule;

/// The kinds of item the iterator walks, by the pane shown.
enum class TimeLineItemKind : int32_t { kNone = 0, kTree = 1, kMasters = 2, kEffects = 3 };

/// The effects item's name: 'STR#' 9343 item 2.
constexpr int16_t kParameterNames = 9343;

/// A new callback table of `module` (entries 0-2 answered by the table itself: it lives as long
/// as the module, which frees it with `DeleteTimeLineCallbacks`).
TimeLineCallbacks* NewTimeLineCallbacks(TimeLineModule& module);
void DeleteTimeLineCallbacks(TimeLineCallbacks* callbacks);

/// A new iterator over the items of the pane `module` shows (one reference, the caller's).
ITimeLineItemIterator* NewTimeLineItemIterator(TimeLineModule& module);
/// The kind of item the module's shown pane holds.
TimeLineItemKind ItemKindOf(TimeLineModule& module);

/// The event record of `event`: bytes 0-43 as the host's extension event record
/// (`MakeExtensionEvent`), the framework event after them.
TimeLineEvent MakeTimeLineEvent(KEvent& event);
