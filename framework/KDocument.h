// framework/KDocument.h - the document: what the user opens, edits, saves and closes, with the
// windows and views that show it, its change count and its untitled name; and the commands that
// save and revert it.
//
// A document is a command handler whose next handler is the application, which lists it from
// construction to destruction. It owns no content: subclasses keep theirs and make, read, free
// and write it through the hooks below (`KFileDocument` adds a file). The windows and views that
// show a document name it as their owner and are listed here, not owned; a document that goes
// away detaches those still listed, so that none of them keeps pointing at it.
//
// The change count tells whether there are unsaved changes (0: none). Every change a command
// reports raises it; an undo lowers it by one, so a change followed by its undo leaves it where
// it was.
//
// NOTE: documents belong to the object core, but they close, open and title windows and ask the
// application and its menus, which live here; the foundation may not include them. Main thread
// only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/KContentHandler.h"
#include "foundation/KEventHandler.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"

#include <cstdint>

class KFileSpec;
class KView;
class KWindow;

/// The stream key of documents.
constexpr OSType kDocumentTypeKey = 'DOC ';

/// Menu commands of documents.
constexpr int32_t kSaveCommand = 30;
/// Not a menu command: the save that closing a changed document asks for.
constexpr int32_t kSaveWhileClosingCommand = 31;
constexpr int32_t kSaveAsCommand = 32;
constexpr int32_t kSaveCopyCommand = 33;
constexpr int32_t kRevertCommand = 34;
/// A second form of save under a new name; documents that offer it enable it themselves.
constexpr int32_t kSaveAsOtherCommand = 37;

/// Change codes a document counts by: an undo lowers the count, the closing code is sent by
/// `Close` itself; every other code raises the count.
constexpr int32_t kUndoChange = kUndoCommand;
constexpr int32_t kDocumentClosingChange = 28;

/// The answers of `AskSaveChanges` (item numbers of the save-changes alert).
constexpr int16_t kSaveChangesAnswer = 1;
constexpr int16_t kCancelCloseAnswer = 2;
constexpr int16_t kDiscardChangesAnswer = 3;

/// The framework's texts of documents: 'STR#' 250 item 8 the untitled name (its "<<<" ">>>"
/// range takes the running number), 9 and 10 the save question while closing and while
/// quitting, 12 and 13 what the busy alert says of saving and of reverting.
constexpr int16_t kDocumentStrings = 250;
constexpr int16_t kUntitledNameItem = 8;
constexpr int16_t kSaveQuestionItem = 9;
constexpr int16_t kSaveQuestionQuittingItem = 10;
constexpr int16_t kBusySavingItem = 12;
constexpr int16_t kBusyRevertingItem = 13;
/// The alert shown when a document that is open already is opened again ("^0" its name).
constexpr int16_t kReopenedAlert = 135;

/// A document. Virtual operations after those of the content handler, in slot order.
class KDocument : public KContentHandler {
public:
    /// No name, no windows or views, no changes, has data, no warning when reopened, no view
    /// resource, kind 0. The next handler is the application, which lists the document.
    KDocument();
    /// Detaches the windows and views still listed (windows go back to the application), then
    /// the application forgets the document.
    ~KDocument() override;

    // Overridden handler slots -------------------------------------------------------------------

    /// Change counting: 101 (an undo) lowers the count by one without asking for a menu setup;
    /// any other code sets it to max(count + 1, 1) through `SetChangeCount`.
    void Changed(int32_t change, KObject* source) override;
    /// 30, 32, 33 and 37 post a `KSaveCommand` of that number, 34 a `KRevertCommand`; others go
    /// to the command handler. True for the document's own commands.
    bool DoMenuCommand(int32_t command) override;
    /// Passes menu setup on, then enables 30 and 34 while there are changes, 32 and 33 always.
    void DoSetupMenus() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// 'DOC '.
    virtual OSType GetTypeKey();
    /// Whether a file saved or opened by the command with that type goes to the recent files.
    /// False here.
    virtual bool AddsToRecentFiles(int32_t command, OSType type);
    /// Frees the content before a revert reads it again. Nothing here.
    virtual void FreeContent();
    /// Deletes the document (nothing of it may be used afterwards).
    virtual void Free();
    /// Whether the document keeps that file. False here.
    virtual bool HasFile(KFileSpec& file);
    /// Makes fresh content (a revert without a file). Nothing here.
    virtual void InitContent();
    /// The two preparation hooks the application runs on a new or opened document. Nothing here.
    virtual void PreparationHookA(intptr_t value);
    /// Unless reopening, `OpenWindows`; then, with a view resource id set, `ShowFirstWindow`.
    virtual void OpenDocument(bool reopening);
    /// With the warn-when-reopened flag alert 135 ("^0" the name); then every visible window is
    /// brought to the front.
    virtual void SelectWindows();
    /// 3 (discard) without changes. Otherwise the save-changes alert of the UI defaults with "^0"
    /// the name, "^1" item 9 of 'STR#' 250 (10 while the application quits) and "^2" the program
    /// name, from the application's resources; its item: 1 save, 2 cancel, 3 discard.
    virtual int16_t AskSaveChanges();
    /// Reads the document (the application passes mode 0). Nothing here.
    virtual void ReadDocument(OSType type, int32_t mode);
    virtual void PreparationHookB(intptr_t value);
    /// Opens (`KView::Open`) every window whose open-with-document flag is set.
    virtual void OpenWindows();
    /// Item 8 of 'STR#' 250 with its marked range replaced by the next number of a process-wide
    /// counter (1 first); a text without a marked range is used as it is and uses no number.
    virtual void MakeUntitledName(TString& name);
    virtual int32_t GetChangeCount();
    /// Stores the count; a change between zero and non-zero asks for a menu setup.
    virtual void SetChangeCount(int32_t count);
    /// Saves for the command (30 save, 31 save while closing, 32 and 37 under a new name, 33 a
    /// copy). Nothing here.
    virtual void DoSaveCommand(int32_t command);
    /// -30008 unless `document` is this one (the file the command chose is this document's).
    virtual void CheckSame(int32_t command, KDocument* document);
    /// Closes the document: with changes the user is asked (`AskSaveChanges`; cancel raises the
    /// silent failure); `Changed`(28); a save answer saves (31) and raises the silent failure
    /// when changes remain, a discard answer `Discard`s; then every window is closed
    /// (`KWindow::Close`), the last first. Any answer but save and discard counts as cancel.
    virtual void Close();
    /// `Close`, then `Free`.
    virtual void CloseAndFree();
    /// Goes back to the saved state. Nothing here.
    virtual void Revert();
    /// Drops the changes while closing. Nothing here.
    virtual void Discard();
    /// Every window's view tree recomputes its frames and is invalidated.
    virtual void RefreshWindows();
    /// The 'View' resource of the document's first window; 0 for none.
    virtual int32_t GetViewResourceID();
    virtual void SetViewResourceID(int32_t id);
    /// What a view of the document hands its owner (`KView::PassToOwner`). Nothing here.
    virtual void OwnerValueHook(intptr_t value);
    /// Brings the first window to the front unless it is active already.
    virtual void ShowFirstWindow();
    virtual void GetName(TString& name);
    /// Stores the name (cut to 255 bytes) and puts it into every window's title.
    virtual void SetName(const TString& name);
    /// Appends unless listed.
    virtual void AddView(KView* view);
    virtual void AddWindow(KWindow* window);
    /// A window of this document is closing (nothing for another's): with more than one visible
    /// window only that window closes; otherwise the document closes and is freed.
    virtual void WindowClosing(KWindow* window);
    /// Each removes the view or window from both lists; a removed window leaves the
    /// application's window list too.
    virtual void RemoveView(KView* view);
    virtual void RemoveWindow(KWindow* window);
    /// Appends the name as an item of the menu and stores the item's number in the first window.
    virtual void AddToWindowMenu(int16_t menu);

    // Fields -------------------------------------------------------------------------------------

    bool HasChanges() { return GetChangeCount() != 0; }
    /// The windows and views showing the document (not owned).
    const TPointerList& GetWindows() const { return fWindows; }
    const TPointerList& GetViews() const { return fViews; }
    /// Whether the document's file carries data after its print settings.
    bool HasData() const { return fHasData; }
    void SetHasData(bool hasData) { fHasData = hasData; }
    bool WarnsWhenReopened() const { return fWarnWhenReopened; }
    void SetWarnWhenReopened(bool warn) { fWarnWhenReopened = warn; }
    /// The kind the application chose when it made the document.
    int32_t GetDocumentKind() const { return fDocumentKind; }
    void SetDocumentKind(int32_t kind) { fDocumentKind = kind; }
    /// The number the document's next numbered window takes (1 first).
    int32_t GetWindowCounter() const { return fWindowCounter; }
    /// Answers the window counter and counts it up: a numbered window (the 3D window) takes its
    /// number from here once.
    int32_t TakeWindowNumber() { return fWindowCounter++; }

protected:
    /// Closes every listed window, the last first.
    void CloseWindows();

    TString255 fName;
    TPointerList fWindows; ///< not owned
    TPointerList fViews;   ///< not owned
    int32_t fChangeCount = 0;
    bool fHasData = true;
    bool fWarnWhenReopened = false;
    int32_t fViewResourceId = 0;
    int32_t fDocumentKind = 0;
    int32_t fWindowCounter = 1;
};

/// 30, 32, 33, 37: the document's `DoSaveCommand`. Its context and changed object are the
/// document; it neither undoes nor reports a change.
class KSaveCommand : public KCommand {
public:
    KSaveCommand(int32_t command, KDocument* document);
    void DoIt() override;
};

/// 34: alert 132 ("^0" the document's name); its first item reverts the document
/// (`KDocument::Revert`) and refreshes its windows. Context and changed object as the save's.
class KRevertCommand : public KCommand {
public:
    explicit KRevertCommand(KDocument* document, int32_t command = kRevertCommand);
    void DoIt() override;
};

/// A number its creator chooses: the document's `CloseAndFree`. Nothing when the document is no
/// longer one of the application's when the command runs (it was closed meanwhile).
class KCloseDocumentCommand : public KCommand {
public:
    KCloseDocumentCommand(int32_t command, KDocument* document);
    void DoIt() override;

private:
    KDocument* fDocument; ///< not owned; may be gone when the command runs
};

/// Starts the untitled numbers at 1 again.
void ResetUntitledCounterForTesting();
