// foundation/KCommand.h - commands, the command handler with its undo list, and the framework's
// own commands.
//
// Every edit is a command: the code that wants a change makes one and posts it up the handler
// chain; the application queues it, and its context, a command handler, performs it. An undoable
// command stays in that handler's undo list, so that menu commands 101 (undo) and 102 (redo) can
// reverse and repeat it. The list keeps at most the undo depth of committed commands; a depth of
// 1 makes undo and redo toggle the last command.
#pragma once

#include "foundation/KEvent.h"
#include "foundation/KEventHandler.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class KCommandHandler;

/// Menu commands of undo and redo.
constexpr int32_t kUndoCommand = 101;
constexpr int32_t kRedoCommand = 102;
/// The undo depth when the program starts.
constexpr int32_t kDefaultUndoDepth = 16;

/// Sets the process-wide undo depth (the number of committed commands a handler keeps; 1 makes
/// undo and redo toggle the last command). Depths below 1 are taken as 1.
void SetUndoDepth(int32_t depth);
int32_t GetUndoDepth();

/// A command: a posted event whose event number is the command number, performed by its context.
class KCommand : public KPostedEvent {
public:
    /// A null target means the application, which is then also the context. Not done, not
    /// committed, not clearing the undo list; freed when done, not repeating, menus set up after,
    /// priority 64.
    KCommand(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
             KObject* changedObject);
    ~KCommand() override;

    // Overrides of the posted event ---------------------------------------------------------------

    bool IsFreedWhenDone() override;
    bool WantsQueue() override;
    bool Repeats() override;
    /// The context's `PerformCommand`(this). Without a context nothing is performed, and the
    /// command is freed when `IsFreedWhenDone` answers true.
    void Process() override;
    KCommandHandler* GetContext() override;
    bool IsMouseCommand() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// A query the framework does not use; true.
    virtual bool CommandQuery();
    /// A hook the framework does not call.
    virtual void CommandHook();
    /// Performs the command; nothing here.
    virtual void DoIt();
    /// `DoIt`.
    virtual void RedoIt();
    /// Reverses the command; nothing here.
    virtual void UndoIt();
    /// When it causes change and has a changed object: its `Changed`(code, this), the code being
    /// the command number when done and 101 when undone.
    virtual void NotifyChange();
    virtual void RegisterDependent();
    /// Marks the command performed (successfully or not).
    virtual void Commit();
    virtual bool CanUndo();
    virtual bool CausesChange();
    virtual int32_t GetCommandNumber();
    /// A hook of one value; nothing here.
    virtual void CommandValueHook(intptr_t value);

    // Fields -------------------------------------------------------------------------------------

    bool IsDone() const { return fDone; }
    void SetDone(bool done) { fDone = done; }
    bool IsCommitted() const { return fCommitted; }
    bool ClearsUndo() const { return fClearsUndo; }
    void SetClearsUndo(bool clears) { fClearsUndo = clears; }
    KObject* GetChangedObject() const { return fChangedObject; }

protected:
    bool fDone = false;
    bool fCanUndo;
    bool fCausesChange;
    bool fCommitted = false;
    bool fClearsUndo = false;
    KObject* fChangedObject;
    KCommandHandler* fContext;
    bool fFreedWhenDone = true;
    bool fRepeats = false;
};

/// A handler that performs commands and keeps the undo list. Owns the commands in its list.
class KCommandHandler : public KEventHandler {
public:
    KCommandHandler();
    /// Unless this is the application, the application first drops its queued events for this
    /// handler; then every command in the undo list is deleted.
    ~KCommandHandler() override;

    /// 101 and 102, when the list's last command exists and this handler is its context: posts a
    /// new undo-redo command through `PostCommand` and answers true. Anything else goes on as in
    /// `KEventHandler`.
    bool DoMenuCommand(int32_t command) override;
    /// `KEventHandler`'s, then `SetupUndoMenus`.
    void HandleSetupMenus() override;
    /// This handler; views answer the handler that performs their commands.
    virtual KCommandHandler* GetCommandHandler();

    /// Performs a command (null does nothing): remembers it for undo, `DoIt`, then notifies,
    /// commits and keeps or deletes it. A failure of `DoIt` leaves the undo state as it was,
    /// commits the command, deletes it when freed when done and passes on.
    void PerformCommand(KCommand* command);
    /// Cuts the redo tail, drops committed commands from the front beyond the depth, appends.
    void RememberCommand(KCommand* command);
    /// Deletes the commands from 1-based `position` to the end.
    void ClearUndoFrom(int32_t position);
    /// Deletes every command.
    void FreeUndoList();
    /// Undoes (101) or redoes (102) one command, or toggles the last one at depth 1; answers it,
    /// or null when there is none to act on (nothing changes then). A failure leaves the index.
    KCommand* UndoRedo(int32_t command);
    /// The command undo would act on; null when none.
    KCommand* GetUndoCommand() const;
    /// The list's last command; null when empty.
    KCommand* GetLastCommand() const;
    /// Enables 101 and 102 for their candidates and sets their texts through the application.
    void SetupUndoMenus();
    /// Called before a command that can undo or causes change is performed; nothing here.
    virtual void PrepareForChange(KObject* object);

    /// 1-based position of the last done command; 0 when none.
    int32_t GetUndoIndex() const { return fUndoIndex; }
    int32_t CountCommands() const { return fUndoList.Count(); }
    /// Command i of the undo list, 1-based; null outside.
    KCommand* GetCommandAt(int32_t i) const { return static_cast<KCommand*>(fUndoList.At(i)); }
    /// The command whose `UndoIt` or `RedoIt` is running; null otherwise.
    KCommand* GetCommandInProgress() const { return fCommandInProgress; }

private:
    KCommand* fCommandInProgress = nullptr;
    TPointerList fUndoList;
    int32_t fUndoIndex = 0;
};

// The framework's commands ------------------------------------------------------------------------

/// 101 undo, 102 redo: the handler's `UndoRedo`; the command acted on is then inverted and
/// notifies its change. Not undoable itself.
class KUndoRedoCommand : public KCommand {
public:
    KUndoRedoCommand(int32_t command, KCommandHandler* handler);
    void DoIt() override;
};

/// 1: the application's about box.
class KAboutCommand : public KCommand {
public:
    KAboutCommand(int32_t command = 1);
    void DoIt() override;
};

/// 10 to 19 and 41: the application's `DoNew`.
class KNewCommand : public KCommand {
public:
    explicit KNewCommand(int32_t command);
    void DoIt() override;
};

/// 20 to 29 from the application's menu, other numbers from other creators: the application's
/// `DoOpen` with a copy of the file list (freed with the command) and a document kind.
class KOpenFilesCommand : public KCommand {
public:
    /// Copies the list of pointers and owns the file specs in it: `DoIt` hands them to
    /// `DoOpen`, which takes every one; those still held when the command is freed (it never
    /// ran, or ran without an application) are freed with it through `freeFile`.
    KOpenFilesCommand(int32_t command, const TPointerList& files, int32_t documentKind,
                      void (*freeFile)(void*));
    ~KOpenFilesCommand() override;
    void DoIt() override;
    const TPointerList& GetFiles() const { return *fFiles; }
    int32_t GetDocumentKind() const { return fDocumentKind; }

private:
    std::unique_ptr<TPointerList> fFiles;
    int32_t fDocumentKind;
    void (*fFreeFile)(void*);
};

/// 36: unless the application is in a modal state, sets its quit flag and quits everything; a
/// failure clears the quit flag again and passes on.
class KQuitCommand : public KCommand {
public:
    KQuitCommand(int32_t command = 36);
    void DoIt() override;
};

/// 61, 62, 65, 66: the application's `ArrangeWindows`.
class KArrangeCommand : public KCommand {
public:
    explicit KArrangeCommand(int32_t command);
    void DoIt() override;
};

/// The application's polling of the window system: not freed when done, repeats, priority 95,
/// no menu setup after.
class KPollCommand : public KCommand {
public:
    explicit KPollCommand(int32_t command);
    void DoIt() override;
};
