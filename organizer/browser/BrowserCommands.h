// organizer/browser/BrowserCommands.h - the browser's commands that change library files and the
// page's bands. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KTracker.h"

#include <cstdint>

class TBrowserFileListView;

/// Drags the family boundary after column `boundary` of a file list to change the columns per
/// family. FIXME(Browser 3): the band resize; until then the drag changes nothing.
class TResizeFamilyTracker : public KTracker {
public:
    TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start);
    int16_t GetBoundary() const { return fBoundary; }

private:
    int16_t fBoundary;
};
