// organizer/browser/BrowserCommands.cpp
#include "organizer/browser/BrowserCommands.h"

TSaveToLibraryCommand::TSaveToLibraryCommand(TLibraryFamily* family, void* data, const TString& name,
                                             OSType fileType)
    : KCommand(kSaveToLibraryCommand, nullptr, false, true, nullptr), fFamily(family), fData(data),
      fName(name.GetText()), fFileType(fileType) {}

TMoveLibraryItemCommand::TMoveLibraryItemCommand(TLibraryItem* item, TLibraryFamily* family,
                                                 BrowserModule* module)
    : KCommand(kMoveLibraryItemCommand, nullptr, true, true, nullptr), fItem(item), fFamily(family),
      fModule(module) {}
