// organizer/browser/BrowserCommands.cpp
#include "organizer/browser/BrowserCommands.h"

#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "organizer/browser/BrowserListViews.h"
#include "scene/TScene.h"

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

// TNewLibrarySceneCommand -------------------------------------------------------------------------

TNewLibrarySceneCommand::TNewLibrarySceneCommand(int16_t sceneKind)
    : KCommand(kNewLibrarySceneCommand, nullptr, false, false, nullptr), fSceneKind(sceneKind) {}

void TNewLibrarySceneCommand::DoIt() {
    TSceneApplication* application = GetSceneApplication();
    if (!application) return;
    {
        // The flag comes back also when making the scene fails.
        struct TFlagBack {
            TSceneApplication& application;
            bool shown;
            ~TFlagBack() { application.SetShowNewSceneDialog(shown); }
        } back{*application, application->GetShowNewSceneDialog()};
        application->SetShowNewSceneDialog(false);
        application->DoNew(kNewSceneCommand);
    }
    if (auto* document = dynamic_cast<TSceneDocument*>(application->GetMostRecentDocument()))
        if (TScene* scene = document->GetScene()) scene->SetDocumentKind(fSceneKind);
}
