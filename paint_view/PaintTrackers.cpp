// paint_view/PaintTrackers.cpp - the paint tools' tracking commands.
#include "paint_view/PaintTrackers.h"

#include "paint_view/PaintViewModule.h"
#include "scene_view/EVView.h"

TPaintTracker::TPaintTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller,
                             Point32 start)
    : KTracker(command, document ? document : view, false, false, nullptr, view, scroller, start),
      fDocument(document) {
    if (view) fOwner = dynamic_cast<PaintViewModule*>(view->GetOwnerModule());
}
