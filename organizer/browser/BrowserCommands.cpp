// organizer/browser/BrowserCommands.cpp
#include "organizer/browser/BrowserCommands.h"

#include "organizer/browser/BrowserListViews.h"

TSaveToLibraryCommand::TSaveToLibraryCommand(TLibraryFamily* family, void* data, const TString& name,
                                             OSType fileType)
    : KCommand(kSaveToLibraryCommand, nullptr, false, true, nullptr), fFamily(family), fData(data),
      fName(name.GetText()), fFileType(fileType) {}

TMoveLibraryItemCommand::TMoveLibraryItemCommand(TLibraryItem* item, TLibraryFamily* family,
                                                 BrowserModule* module)
    : KCommand(kMoveLibraryItemCommand, nullptr, true, true, nullptr), fItem(item), fFamily(family),
      fModule(module) {}

TResizeFamilyTracker::TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start)
    : KTracker(0, view, false, false, view, view, view->GetScroller(true), start), fBoundary(boundary) {}
