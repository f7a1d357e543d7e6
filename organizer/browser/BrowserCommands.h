// organizer/browser/BrowserCommands.h - the browser's commands that change library files and the
// page's bands. Main thread only.
#pragma once

#include "foundation/KCommand.h"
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
