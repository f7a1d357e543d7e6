// organizer/browser/BrowserCommands.cpp - the browser's commands.
#include "organizer/browser/BrowserCommands.h"

#include "organizer/browser/BrowserListViews.h"

TResizeFamilyTracker::TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start)
    : KTracker(0, view, false, false, view, view, view->GetScroller(true), start), fBoundary(boundary) {}
