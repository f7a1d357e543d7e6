// organizer/browser/BrowserCommands.h - the browser's commands on library files and its layout:
// writing a dropped object as a new file of a family, moving a file into another family,
// duplicating a file, resizing the family bands and a new scene meant for a library. Every file
// is written through a new file that replaces the target only when complete. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "framework/KTracker.h"

#include <memory>

class BrowserModule;
class TLibraryFamily;
class TBrowserFileListView;
class TLibraryItem;
class TLibraryFamilyList;
class KFileSpec;
class TSceneDocumentBase;

/// Command numbers.
constexpr int32_t kSaveToLibraryCommand = 18507;
constexpr int32_t kDuplicateLibraryItemCommand = 18508;
constexpr int32_t kResizeFamilyCommand = 18600;
constexpr int32_t kMoveLibraryItemCommand = 18601;
/// Item of 'STR#' 18005: the suffix of a duplicated file's name.
constexpr int16_t kDuplicateSuffixItem = 5;

/// Writes `writer`'s document as a file of type `type` into a new file beside `target`, which
/// takes the target's place once complete. On a failure the new file is removed (the target stays
/// as it was) and the failure is raised again.
void WriteLibraryFile(TSceneDocumentBase& writer, KFileSpec& target, OSType type);

/// Writes a dropped object as a new file `name` of `family` with the file type `fileType`.
class TSaveToLibraryCommand : public KCommand {
public:
    /// `data` is the dropped object (not owned).
    TSaveToLibraryCommand(TLibraryFamily* family, void* data, const TString& name, OSType fileType);
    /// Writes the object through the page's writer document into a new file beside the target,
    /// which replaces it once complete (a replacement is confirmed first); then rescans the
    /// family. A failure removes the new file and asks for another name (`AskRetry`).
    void DoIt() override;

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

/// Moves the file of `item` into the folder of `family` (undoable): the file is copied there,
/// the copy becomes the item's file, the original is deleted and the target family rescanned.
class TMoveLibraryItemCommand : public KCommand {
public:
    TMoveLibraryItemCommand(TLibraryItem* item, TLibraryFamily* family, BrowserModule* module);
    ~TMoveLibraryItemCommand() override;

    /// Moves the file from the item's family to the target family.
    void DoIt() override;
    /// `DoIt`.
    void RedoIt() override;
    /// Moves the file back to its first family.
    void UndoIt() override;

    TLibraryItem* GetItem() const { return fItem; }
    TLibraryFamily* GetTargetFamily() const { return fFamily; }
    BrowserModule* GetModule() const { return fModule; }
    /// The file as it is now named (after `DoIt`: the moved copy).
    KFileSpec& GetItemFile() { return *fItemFile; }

private:
    /// Moves `file` from the family of folder `from` to that of `to` in the page's families;
    /// nothing when either family is missing or both are one.
    void Move(KFileSpec& file, KFileSpec& from, KFileSpec& to);

    TLibraryItem* fItem;
    TLibraryFamily* fFamily;
    BrowserModule* fModule;
    std::unique_ptr<KFileSpec> fItemFile, fPreviousFile, fSourceFolder, fTargetFolder;
    TLibraryFamilyList* fFamilies = nullptr; ///< the page's; not owned
};

/// Duplicates the file of `item` in its folder under its name followed by string 5 of 18005.
class TDuplicateLibraryItemCommand : public KCommand {
public:
    explicit TDuplicateLibraryItemCommand(TLibraryItem* item);
    /// Copies the file (a replacement is confirmed first; a failure asks for another name), then
    /// the file list deselects all and the family is rescanned. Nothing without a family.
    void DoIt() override;
    TLibraryItem* GetItem() const { return fItem; }

private:
    TLibraryItem* fItem;
};

// The page's bands --------------------------------------------------------------------------------

/// Drags the family boundary after column `boundary` of a file list to change the columns per
/// family (undoable).
class TResizeFamilyTracker : public KTracker {
public:
    TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start);

    /// Holds x within bandLeft + 10 ... + 400 and snaps it to whole cells.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// A vertical line in the shadow colour at the mouse x (drawn twice, it is gone).
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The new width: x - bandLeft within 10 ... 400.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// `ApplyWidth` of the new width.
    void DoIt() override;
    /// `DoIt`.
    void RedoIt() override;
    /// `ApplyWidth` of the width at the start.
    void UndoIt() override;
    /// Columns per family = `width` (within 10 ... 400) div the cell width, at least 1; the
    /// current page is refreshed.
    virtual void ApplyWidth(int16_t width);

    int16_t GetBoundary() const { return fBoundary; }
    int16_t GetBandLeft() const { return fBandLeft; }
    int16_t GetNewWidth() const { return fNewWidth; }
    int16_t GetStartWidth() const { return fStartWidth; }

private:
    int16_t CellWidth() const;

    TBrowserFileListView* fList;
    int16_t fBoundary;
    int16_t fBandLeft = 0, fNewWidth = 0, fStartWidth = 0;
};

// A new scene meant for a library -----------------------------------------------------------------

/// The command number of a new library scene: the application's new-scene command.
constexpr int32_t kNewLibrarySceneCommand = 10;

/// Makes a new scene for a library page: the application's new scene without the new-scene window,
/// whose scene then carries the page's library kind. Not undoable; the application's.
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
