// organizer/browser/BrowserCommands.cpp
#include "organizer/browser/BrowserCommands.h"

#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "controls/FileNameDialogs.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KDocument.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "organizer/browser/BrowserListViews.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "platform/win32/KWinFileSpec.h"
#include "scene/TScene.h"

#include <algorithm>
#include <string>

namespace {

// The size handed to `Open` for the new file. A writer that reads the file itself is not given an
// opened one, so the size then plays no part.
constexpr int32_t kLibraryFileBufferSize = 0x4000;
// Both limits apply to the whole band of a family, not to one cell. How many columns fit is worked
// out from the cell width in `ApplyWidth`.
constexpr int16_t kMinFamilyBandWidth = 10, kMaxFamilyBandWidth = 400;

// Copies the file specification, not the file's data, so the caller can redirect the result
// without changing the one it came from. Failing to get a new specification raises a failure
// rather than answering null.
std::unique_ptr<KFileSpec> CopyOfFile(KFileSpec& file) {
    std::unique_ptr<KFileSpec> copy(FailIfNull(NewFileSpec()));
    copy->CopyFrom(file);
    return copy;
}

/// The file `name` of document type `type` in `folder` (owned by the caller).
std::unique_ptr<KFileSpec> FileInFolder(KFileSpec& folder, const TString& name, OSType type) {
    TString255 path;
    folder.GetFullPath(path);
    std::string text = path.GetText();
    // A separator is added only when the folder's path lacks one. An empty path stays empty, so
    // the result is then the bare name and not a path from the root.
    if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '/';
    std::unique_ptr<KFileSpec> file(FailIfNull(NewFileSpec()));
    file->SetPath((text + name.GetText()).c_str(), false);
    file->SetDocumentType(type);
    return file;
}

/// Copies `source` to the file `name` in `folder` (a name that exists is replaced only when the
/// user confirms it; a failure asks for another name). Answers the copy, null when refused.
std::unique_ptr<KFileSpec> CopyUnderName(KFileSpec& source, KFileSpec& folder, TString& name) {
    for (;;) {
        std::unique_ptr<KFileSpec> target;
        // Frame and target are made anew on each pass, so a retry starts clean. Both returns
        // inside the try remove the frame first.
        TFailureFrame frame;
        try {
            // A name that would leave the folder counts as no name.
            if (!IsUsableFileName(name)) Failure(0, 0);
            // The copy keeps the source's type and extension.
            target = CopyOfFile(source);
            // The specification goes into the folder before it is renamed. The checks below then
            // see the full final place, which they need to recognise the source itself.
            target->MoveIntoFolder(folder);
            target->SetBaseName(name);
            // Onto itself the copy would destroy the file it reads.
            if (target->IsSameFile(source)) Failure(-48, 0);
            // A refused replacement ends the whole operation with null; only a failure leads on to
            // the question for another name.
            if (!ConfirmTargetName(*target, name)) {
                frame.Remove();
                return nullptr;
            }
            CopyFileData(source, *target);
            target->Close();
            frame.Remove();
            return target;
        } catch (const TFailure& failure) {
            PassOnAbort(failure);
            // The target is still null when the name was refused before any specification was
            // made, so there may be nothing to close.
            if (target) CloseAfterFailure(*target);
        }
        // `name` is the caller's string, passed on by reference, and the next pass builds its
        // target from whatever it holds then.
        if (!AskRetry(name)) return nullptr;
    }
}

// Answers null when the family, its list or the list's page is missing, so callers test only the
// result.
TBrowserPage* PageOf(TLibraryFamily* family) {
    return family && family->GetList() ? family->GetList()->GetPage() : nullptr;
}

} // namespace

// TSaveToLibraryCommand ---------------------------------------------------------------------------

void WriteLibraryFile(TSceneDocumentBase& writer, KFileSpec& target, OSType type) {
    // The document is written under a temporary name and moved over the target as the last step,
    // so a write that breaks off halfway cannot damage an existing library file.
    THeapString temporary;
    MakeTemporaryFilePath(target, temporary);
    std::unique_ptr<KFileSpec> fresh = CopyOfFile(target);
    fresh->SetPath(temporary.GetText(), false);
    // Tells the handler whether `Create` succeeded. Without it, a failed `Create` would lead to
    // deleting a file this call did not make.
    bool created = false;
    TFailureFrame frame;
    try {
        fresh->Create();
        created = true;
        fresh->SetAccessMode(2);
        // A writer that handles the file itself gets it unopened; for the others it must be open
        // before `WriteToFile`.
        if (!writer.ReadsFileItself(false, type)) fresh->Open(kLibraryFileBufferSize);
        writer.WriteToFile(*fresh, type, false);
        // Closing comes before the move, so the file is complete and no longer held open when it
        // takes the target's place.
        fresh->Close();
        fresh->MoveTo(target);
        frame.Remove();
    } catch (const TFailure& failure) { // the new file goes; the target stays as it was
        CloseAfterFailure(*fresh);
        if (created) DeleteAfterFailure(*fresh);
        // Raised again with the same number and message after the cleaning up, so
        // `TSaveToLibraryCommand::DoIt` can ask for another name.
        Failure(failure.Number(), failure.Message());
    }
}

TSaveToLibraryCommand::TSaveToLibraryCommand(TLibraryFamily* family, void* data, const TString& name,
                                             OSType fileType)
    : KCommand(kSaveToLibraryCommand, nullptr, false, true, nullptr), fFamily(family), fData(data),
      fName(name.GetText()), fFileType(fileType) {}

void TSaveToLibraryCommand::DoIt() {
    TBrowserPage* page = PageOf(fFamily);
    if (!page) return;
    for (;;) {
        // Declared before the writer and therefore destroyed after it, also when a failure leaves
        // the loop: the writer is made on this specification and must not outlive it.
        std::unique_ptr<KFileSpec> target;
        std::unique_ptr<TSceneDocumentBase> writer;
        TFailureFrame frame;
        try {
            if (!IsUsableFileName(fName)) Failure(0, 0);
            // Built from `fName` on every pass, because the question after a failure may have
            // changed the name.
            target = FileInFolder(fFamily->GetFolder(), fName, fFileType);
            target->SetAccessMode(2);
            if (!ConfirmTargetName(*target, fName)) {
                frame.Remove();
                return;
            }
            writer.reset(FailIfNull(page->NewWriterDocument(*target, fData)));
            // A scene page's library type names no exporter: the format of the target's extension
            // writes the file.
            OSType writeType = fFileType;
            // The choice changes only the local `writeType`. `fFileType` keeps the page's type, so
            // a retry under another name decides afresh. When no export type is found either, the
            // page's type is used as it is.
            if (TSceneApplication* application = GetSceneApplication())
                if (!application->FindExporter(writeType))
                    if (const OSType exported = application->GetExportTypeOf(*target)) writeType = exported;
            WriteLibraryFile(*writer, *target, writeType);
            // The writer goes before the rescan, so the family is read again with no writer left
            // on the new file.
            writer.reset();
            frame.Remove();
            page->RescanFamily(fFamily);
            return;
        } catch (const TFailure& failure) {
            PassOnAbort(failure);
        }
        writer.reset();
        if (!AskRetry(fName)) return;
    }
}

// TMoveLibraryItemCommand -------------------------------------------------------------------------

TMoveLibraryItemCommand::TMoveLibraryItemCommand(TLibraryItem* item, TLibraryFamily* family,
                                                 BrowserModule* module)
    : KCommand(kMoveLibraryItemCommand, nullptr, true, true, nullptr), fItem(item), fFamily(family),
      fModule(module) {
    // The command keeps its own copies of the file and folder specifications. `Move` finds
    // families and items through these and does not use `fItem` or `fFamily`, so undo and redo do
    // not depend on those pointers.
    fItemFile = CopyOfFile(item->GetFile());
    fPreviousFile = CopyOfFile(item->GetFile());
    // For an item without a family the source folder and the list stay null, and `DoIt` and
    // `UndoIt` then do nothing.
    if (TLibraryFamily* source = item->GetFamily()) {
        fSourceFolder = CopyOfFile(source->GetFolder());
        fFamilies = source->GetList();
    }
    if (family) fTargetFolder = CopyOfFile(family->GetFolder());
}

// Defined here because the header only declares `KFileSpec`, and deleting the owned specifications
// needs the full class.
TMoveLibraryItemCommand::~TMoveLibraryItemCommand() = default;

void TMoveLibraryItemCommand::DoIt() {
    if (fSourceFolder && fTargetFolder) Move(*fItemFile, *fSourceFolder, *fTargetFolder);
}

void TMoveLibraryItemCommand::RedoIt() {
    DoIt();
}

void TMoveLibraryItemCommand::UndoIt() {
    // The same `fItemFile` with the folders exchanged. `Move` has set it to the copy: after moving
    // x from A to B it names x in B, which is where the way back starts.
    if (fSourceFolder && fTargetFolder) Move(*fItemFile, *fTargetFolder, *fSourceFolder);
}

void TMoveLibraryItemCommand::Move(KFileSpec& file, KFileSpec& from, KFileSpec& to) {
    if (!fFamilies) return;
    TLibraryFamily* source = fFamilies->FindFamily(from);
    TLibraryFamily* target = fFamilies->FindFamily(to);
    if (!source || !target || source == target) return;
    // The lists change before the disk does. The item still carries its old file here, which is
    // how it is found again under the target below.
    if (TLibraryItem* item = source->FindItem(file)) {
        source->RemoveItem(item);
        target->InsertItem(item);
    }
    TString255 name;
    file.GetBaseName(name);
    std::unique_ptr<KFileSpec> copy = CopyUnderName(file, to, name);
    if (!copy) return; // the item stays listed under the target until the next rescan
    // The lookup uses the old specification, so it has to come before `file` is overwritten with
    // the copy's.
    if (TLibraryItem* item = target->FindItem(file)) item->SetFile(*copy);
    TFailureFrame frame;
    try {
        file.Delete();
        frame.Remove();
    } catch (const TFailure& failure) { // the copy stands; the original stays where it was
        PassOnAbort(failure);
    }
    fPreviousFile->CopyFrom(file);
    // `file` is the command's own `fItemFile`, so this line is what lets the next undo or redo
    // start from the file's present place.
    file.CopyFrom(*copy);
    if (TBrowserPage* page = fFamilies->GetPage()) page->RescanFamily(target);
}

// TDuplicateLibraryItemCommand --------------------------------------------------------------------

TDuplicateLibraryItemCommand::TDuplicateLibraryItemCommand(TLibraryItem* item)
    : KCommand(kDuplicateLibraryItemCommand, nullptr, false, true, nullptr), fItem(item) {}

void TDuplicateLibraryItemCommand::DoIt() {
    TLibraryFamily* family = fItem ? fItem->GetFamily() : nullptr;
    if (!family) return;
    TString255 name, suffix;
    fItem->GetFile().GetBaseName(name);
    GetIndexedString(suffix, kBrowserTexts, kDuplicateSuffixItem);
    name.Append(suffix);
    std::unique_ptr<KFileSpec> folder = CopyOfFile(family->GetFolder());
    // The answer is not looked at: the selection is cleared and the family rescanned even when the
    // user refuses the copy.
    CopyUnderName(fItem->GetFile(), *folder, name);
    if (TBrowserPage* page = PageOf(family)) {
        if (TBrowserFileListView* files = page->GetFileList()) files->DeselectAll(true);
        page->RescanFamily(family);
    }
}

// TResizeFamilyTracker ----------------------------------------------------------------------------

TResizeFamilyTracker::TResizeFamilyTracker(TBrowserFileListView* view, int16_t boundary, Point32 start)
    : KTracker(kResizeFamilyCommand, view, true, false, view, view, view->GetScroller(true), start),
      fList(view), fBoundary(boundary) {
    // The band's left edge is found from its right one. With 3 columns of 60 and a boundary cell
    // ending at 400, the width is 180 and the left edge 220.
    const int16_t width = int16_t(view->GetColumnsPerFamily() * CellWidth());
    Rect32 cell;
    view->GetCellRect(Point16{boundary, 1}, cell);
    fBandLeft = int16_t(cell.right - width);
    fNewWidth = fStartWidth = width;
}

// Column 1 stands for all columns. The result is at least 1 because `TrackConstrain` and
// `ApplyWidth` divide by it.
int16_t TResizeFamilyTracker::CellWidth() const {
    const int16_t width = fList->GetColumnWidth(1);
    return width > 0 ? width : 1;
}

void TResizeFamilyTracker::TrackConstrain(int32_t, Point32, Point32, Point32& next, bool) {
    const int32_t cell = CellWidth();
    const int32_t x =
        std::clamp<int32_t>(next.h, fBandLeft + kMinFamilyBandWidth, fBandLeft + kMaxFamilyBandWidth);
    const int32_t offset = x - fBandLeft;
    // Rounds to the nearest cell, an exact half going down: with cells of 60, an offset of 100
    // becomes 120 and one of 90 becomes 60.
    next.h = fBandLeft + cell * (offset / cell) + (offset % cell > cell / 2 ? cell : 0);
}

void TResizeFamilyTracker::TrackFeedback(int32_t, Point32, Point32, Point32 current, bool changed, bool) {
    if (!changed) return;
    KPort* port = GetPort();
    if (!port) return;
    FocusView();
    const RGBColor16& shadow = GetUIDefaults().shadow;
    // Snapping can round past the limit, for example 400 to 420 with cells of 60, so the line is
    // held back here once more.
    const int16_t x = int16_t(std::min<int32_t>(current.h, fBandLeft + kMaxFamilyBandWidth));
    const int16_t top = int16_t(fList->GetVisibleRect().top);
    port->SetPen(kPenModeInvert, kPenSolid, 1, shadow.red, shadow.green, shadow.blue);
    port->DrawLine(x, top, x, int16_t(top + 10000));
    port->SetPenNormal();
}

KCommand* TResizeFamilyTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous,
                                           Point32& current, bool moved) {
    current.h = std::min<int32_t>(current.h, fBandLeft + kMaxFamilyBandWidth);
    fNewWidth = int16_t(std::clamp<int32_t>(current.h - fBandLeft, kMinFamilyBandWidth, kMaxFamilyBandWidth));
    KCommand* next = KTracker::TrackMouse(phase, anchor, previous, current, moved);
    // The width is taken wherever the mouse is let go.
    return phase == kTrackEnd ? this : next;
}

void TResizeFamilyTracker::DoIt() {
    ApplyWidth(fNewWidth);
}

void TResizeFamilyTracker::RedoIt() {
    DoIt();
}

void TResizeFamilyTracker::UndoIt() {
    ApplyWidth(fStartWidth);
}

void TResizeFamilyTracker::ApplyWidth(int16_t width) {
    if (width > kMaxFamilyBandWidth) width = fNewWidth = kMaxFamilyBandWidth;
    if (width < kMinFamilyBandWidth) width = kMinFamilyBandWidth;
    // Whole columns only: with cells of 60, a width of 200 gives 3 columns, and a width of 10
    // gives 0, which is raised to 1.
    const int16_t columns = std::max<int16_t>(1, int16_t(width / CellWidth()));
    BrowserModule* module = GetBrowserModule();
    if (module) module->SetColumnsPerFamily(columns);
    // The list's page is the one shown, where the boundary was dragged.
    TBrowserPage* page = fList->GetPage();
    if (!page && module) page = module->GetCurrentPage();
    if (page) page->Refresh();
}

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
        // Switched off only around `DoNew`. The inner block ends before the new document is looked
        // up, so the old setting is already back by then.
        application->SetShowNewSceneDialog(false);
        application->DoNew(kNewSceneCommand);
    }
    // A document of another class, or one without a scene, is left unchanged.
    if (auto* document = dynamic_cast<TSceneDocument*>(application->GetMostRecentDocument()))
        if (TScene* scene = document->GetScene()) scene->SetDocumentKind(fSceneKind);
}
