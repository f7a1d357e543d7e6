// organizer/browser/BrowserCommands.h - the browser's commands on library files that the drops
// onto a family post: writing a dropped object as a new file of the family, and moving a file
// into another family. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "framework/KTracker.h"

class BrowserModule;
class TLibraryFamily;
class TBrowserFileListView;
class TLibraryItem;

/// Command numbers.
constexpr int32_t kSaveToLibraryCommand = 18507;
constexpr int32_t kMoveLibraryItemCommand = 18601;

/// Writes a dropped object as a new file `name` of `family` with the file type `fileType`.
/// FIXME(Browser 3): the writer document, the name checks and the rescan; nothing is written yet.
class TSaveToLibraryCommand : public KCommand {
public:
    /// `data` is the dropped object (not owned).
    TSaveToLibraryCommand(TLibraryFamily* family, void* data, const TString& name, OSType fileType);

    TLibraryFamily* GetFamily() const { return fFamily; }
    void* GetData() const { return fData; }
    const TString255& GetName() const { return fName; }
    OSType GetFileType() const { return fFileType; }

private:
    TLibraryFamily* fFamily;
    void* fData;
    TString255 fName;
    OSType fFileType;
};

/// Moves the file of `item` into the folder of `family` (undoable).
/// FIXME(Browser 3): the move, its undo and the rescans, on the module's command handler;
/// nothing is moved yet.
class TMoveLibraryItemCommand : public KCommand {
public:
    TMoveLibraryItemCommand(TLibraryItem* item, TLibraryFamily* family, BrowserModule* module);

    TLibraryItem* GetItem() const { return fItem; }
    TLibraryFamily* GetTargetFamily() const { return fFamily; }
    BrowserModule* GetModule() const { return fModule; }

private:
    TLibraryItem* fItem;
    TLibraryFamily* fFamily;
    BrowserModule* fModule;
};

// The page's bands --------------------------------------------------------------------------------

/// Drags the family boundary after column `boundary` of a file list to change the columns per
/// family. FIXME(Browser 3): the band resize; until then the drag changes nothing.
class TResizeFamilyTracker : public KTracker {
public:
    TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start);
    int16_t GetBoundary() const { return fBoundary; }

private:
    int16_t fBoundary;
};

// A new scene meant for a library -----------------------------------------------------------------

/// The command number of a new library scene: the application's new-scene command.
constexpr int32_t kNewLibrarySceneCommand = 10;

/// Makes a new scene for a library page: the application's new scene without the new-scene window,
/// whose scene then carries the page's library kind. Not undoable; the application's.
/// FIXME(Browser 3): its tests and the rest of the browser commands beside it.
class TNewLibrarySceneCommand : public KCommand {
public:
    /// `sceneKind`: the scene's library kind number (1 scene, 3 light, 4 camera).
    explicit TNewLibrarySceneCommand(int16_t sceneKind);
    /// Clears the application's new-scene window flag ('Scen') for the application's DoNew (10),
    /// puts it back, and gives the scene of the document the application made last the kind.
    /// Nothing without an application.
    void DoIt() override;
    int16_t GetSceneKind() const { return fSceneKind; }

private:
    int16_t fSceneKind;
};
