// foundation/KCommand.cpp - commands, the command handler and undo.
#include "foundation/KCommand.h"

#include "foundation/Failure.h"

namespace {

// Performs commands on behalf of a handler and keeps the undoable ones in a list, with an index
// that separates done commands from the redo tail. A queued command's `Process` hands it to its
// context's `PerformCommand`, which remembers it, runs `DoIt`, notifies, commits, and then keeps
// or deletes it. Undo and redo are posted commands too: they move the index through `UndoRedo`,
// then flip the done state of the command acted on. The depth below is process-wide and decides
// between stepping through the list and toggling its last command. The remaining commands forward
// to the application's services.
int32_t gUndoDepth = kDefaultUndoDepth;

void DeleteCommand(void* command) {
    delete static_cast<KCommand*>(command);
}

// The framework's commands act on the application; without one they do nothing.
KApplicationServices* Application() {
    return GetApplicationServices();
}

} // namespace

void SetUndoDepth(int32_t depth) {
    // Lowering the depth trims no list at once; a handler shortens its own the next time it
    // remembers a command.
    gUndoDepth = depth < 1 ? 1 : depth;
}
int32_t GetUndoDepth() {
    return gUndoDepth;
}

// KCommand Definition

KCommand::KCommand(int32_t command, KCommandHandler* target, bool canUndo, bool causesChange,
                   KObject* changedObject)
    : KPostedEvent(command, nullptr, target ? target : GetApplicationObject()), fCanUndo(canUndo),
      fCausesChange(causesChange), fChangedObject(changedObject),
      fContext(target ? target : GetApplicationObject()) {
    // Set in the body because the field belongs to the base class, which starts it as false.
    fSetUpMenusAfter = true;
}

KCommand::~KCommand() = default;

bool KCommand::IsFreedWhenDone() {
    return fFreedWhenDone;
}
bool KCommand::WantsQueue() {
    return true;
}
bool KCommand::Repeats() {
    return fRepeats;
}

void KCommand::Process() {
    if (fContext) {
        // `PerformCommand` may already have deleted this command when it returns, so no member may
        // be touched afterwards.
        fContext->PerformCommand(this);
        return;
    }
    // Nobody performs it, and the queue leaves commands to free themselves: it ends here.
    if (IsFreedWhenDone()) delete this;
}

KCommandHandler* KCommand::GetContext() {
    return fContext;
}
bool KCommand::IsMouseCommand() {
    return false;
}
bool KCommand::CommandQuery() {
    return true;
}
void KCommand::CommandHook() {}
void KCommand::DoIt() {}
void KCommand::RedoIt() {
    DoIt();
}
void KCommand::UndoIt() {}

void KCommand::NotifyChange() {
    if (!CausesChange() || !fChangedObject) return;
    // The code depends on `fDone`, so callers must update the done state before notifying: a
    // command numbered 150 reports 150 when done or redone, and 101 when undone.
    fChangedObject->Changed(fDone ? GetCommandNumber() : kUndoCommand, this);
}

void KCommand::RegisterDependent() {}
void KCommand::Commit() {
    fCommitted = true;
}
bool KCommand::CanUndo() {
    return fCanUndo;
}
bool KCommand::CausesChange() {
    return fCausesChange;
}
int32_t KCommand::GetCommandNumber() {
    return fEventNumber;
}
void KCommand::CommandValueHook(intptr_t) {}

// KCommandHandler Definition

KCommandHandler::KCommandHandler() = default;

KCommandHandler::~KCommandHandler() {
    KApplicationServices* application = GetApplicationServices();
    // Queued commands hold plain pointers to this handler as target and context, so they must
    // leave the queue before it goes away.
    if (application && application->GetApplicationObject() != this) application->DropEventsOf(this);
    FreeUndoList();
}

bool KCommandHandler::DoMenuCommand(int32_t command) {
    if (command == kUndoCommand || command == kRedoCommand) {
        KCommand* last = GetLastCommand();
        // The number is not checked against what is possible: with nothing left to redo, 102 is
        // still posted, and `UndoRedo` then finds no command and changes nothing.
        if (last && last->GetContext() == this) {
            PostCommand(new KUndoRedoCommand(command, this));
            return true;
        }
    }
    return KEventHandler::DoMenuCommand(command);
}

void KCommandHandler::HandleSetupMenus() {
    KEventHandler::HandleSetupMenus();
    SetupUndoMenus();
}

KCommandHandler* KCommandHandler::GetCommandHandler() {
    return this;
}

void KCommandHandler::PerformCommand(KCommand* command) {
    if (!command) return;
    if (command->CausesChange() || command->CanUndo()) PrepareForChange(this);

    bool remembered = false;
    TFailureFrame frame;
    try {
        // Must come before the command is remembered, or the command would be deleted along with
        // the old list.
        if (command->ClearsUndo()) ClearUndoFrom(1);
        if (command->CanUndo()) {
            RememberCommand(command);
            remembered = true;
        }
        command->DoIt();
        // `CanUndo` is asked again because `DoIt` may change the answer, for instance when it
        // turned out to have nothing to reverse.
        if (remembered && !command->CanUndo()) {
            // Performed but not kept: the previous command stays the one to undo.
            fUndoList.Remove(command);
            --fUndoIndex;
            remembered = false;
        }
        command->SetDone(true);
        frame.Remove();
    } catch (const TFailure& failure) { // undo the bookkeeping, then pass the failure on
        if (remembered) {
            // Searches by pointer instead of assuming the last position, since `DoIt` may have
            // changed the list. A command found at position 3 leaves the index at 2.
            for (int32_t i = 1; i <= fUndoList.Count(); ++i) {
                if (fUndoList.At(i) == command) {
                    fUndoList.DeleteAt(i);
                    fUndoIndex = i - 1;
                    break;
                }
            }
        }
        command->Commit();
        if (command->IsFreedWhenDone()) delete command;
        Failure(failure.Number(), failure.Message());
        // `Failure` can return when there is no frame to raise on; the command may be deleted by
        // then, so the steps below must not run.
        return;
    }

    // Notification comes before any deletion because the changed object receives a pointer to the
    // command.
    command->NotifyChange();
    command->Commit();
    if (command->CanUndo())
        command->RegisterDependent();
    else if (command->IsFreedWhenDone())
        delete command;
}

void KCommandHandler::RememberCommand(KCommand* command) {
    // With five commands and the index at 3, commands 4 and 5 are deleted: a new command makes the
    // undone ones unreachable.
    if (fUndoIndex < fUndoList.Count()) ClearUndoFrom(fUndoIndex + 1);
    const int32_t count = fUndoList.Count();
    const int32_t depth = gUndoDepth;
    if (count >= depth) {
        // Makes room for one more: 16 commands at depth 16 free position 1, and 16 at depth 4 free
        // positions 13 down to 1, leaving 3. Going downwards keeps the positions still to be
        // visited valid. Uncommitted commands are skipped, as they may still be running, so the
        // list can exceed the depth.
        for (int32_t p = count - depth + 1; p >= 1; --p) {
            auto* old = static_cast<KCommand*>(fUndoList.At(p));
            if (old && old->IsCommitted()) fUndoList.FreeAt(DeleteCommand, p);
        }
    }
    fUndoList.Append(command);
    fUndoIndex = fUndoList.Count();
}

void KCommandHandler::ClearUndoFrom(int32_t position) {
    if (position < 1) position = 1;
    while (fUndoList.Count() >= position) fUndoList.FreeAt(DeleteCommand, fUndoList.Count());
    // Keeps the index within the shortened list; an index already below the cut stays as it is.
    if (fUndoIndex > fUndoList.Count()) fUndoIndex = fUndoList.Count();
}

void KCommandHandler::FreeUndoList() {
    fUndoList.FreeAll(DeleteCommand);
    fUndoIndex = 0;
}

KCommand* KCommandHandler::UndoRedo(int32_t number) {
    KCommand* command;
    bool undo;
    if (gUndoDepth == 1) {
        command = GetLastCommand();
        // At depth 1 the requested number is ignored: the done state alone decides the direction.
        undo = command && command->IsDone();
    } else {
        undo = number == kUndoCommand;
        // With the index at 3, undo takes command 3 and redo command 4. At index 0 or at the end
        // of the list the lookup gives null.
        command = GetCommandAt(undo ? fUndoIndex : fUndoIndex + 1);
    }
    if (!command) return nullptr;

    // Names the command while it runs, also when a failure passes through.
    struct InProgress {
        KCommand*& field;
        ~InProgress() { field = nullptr; }
    } inProgress{fCommandInProgress};
    fCommandInProgress = command;
    if (undo) {
        command->UndoIt();
        // The index moves only after `UndoIt` returns, so a failure leaves it in place; `RedoIt`
        // below works the same way. The caller flips the done state.
        --fUndoIndex;
    } else {
        command->RedoIt();
        ++fUndoIndex;
    }
    return command;
}

KCommand* KCommandHandler::GetUndoCommand() const {
    return gUndoDepth == 1 ? GetLastCommand() : GetCommandAt(fUndoIndex);
}

KCommand* KCommandHandler::GetLastCommand() const {
    return GetCommandAt(fUndoList.Count());
}

void KCommandHandler::SetupUndoMenus() {
    KCommand* undo = nullptr;
    KCommand* redo = nullptr;
    if (gUndoDepth == 1) {
        // The conditional picks which of the two variables is assigned, so at depth 1 just one of
        // undo and redo is offered.
        if (KCommand* last = GetLastCommand()) (last->IsDone() ? undo : redo) = last;
    } else {
        undo = GetCommandAt(fUndoIndex);
        redo = GetCommandAt(fUndoIndex + 1);
    }
    if (undo) EnableCommand(kUndoCommand, true);
    if (redo) EnableCommand(kRedoCommand, true);
    if (!undo && !redo) return;
    if (KApplicationServices* application = GetApplicationServices())
        application->SetUndoRedoText(undo ? undo->GetCommandNumber() : -1,
                                     redo ? redo->GetCommandNumber() : -1, undo, redo);
}

void KCommandHandler::PrepareForChange(KObject*) {}

// The framework's commands

KUndoRedoCommand::KUndoRedoCommand(int32_t command, KCommandHandler* handler)
    : KCommand(command, handler, false, false, nullptr) {}

void KUndoRedoCommand::DoIt() {
    if (!fContext) return;
    if (KCommand* command = fContext->UndoRedo(GetCommandNumber())) {
        // Flipped before notifying, so that the change code matches the new state.
        command->SetDone(!command->IsDone());
        command->NotifyChange();
    }
}

KAboutCommand::KAboutCommand(int32_t command) : KCommand(command, nullptr, false, false, nullptr) {}
void KAboutCommand::DoIt() {
    if (KApplicationServices* application = Application()) application->ShowAboutBox();
}

KNewCommand::KNewCommand(int32_t command) : KCommand(command, nullptr, false, false, nullptr) {}
void KNewCommand::DoIt() {
    if (KApplicationServices* application = Application()) application->DoNew(GetCommandNumber());
}

KOpenFilesCommand::KOpenFilesCommand(int32_t command, const TPointerList& files, int32_t documentKind,
                                     void (*freeFile)(void*))
    : KCommand(command, nullptr, false, false, nullptr), fFiles(files.Clone()), fDocumentKind(documentKind),
      fFreeFile(freeFile) {}

KOpenFilesCommand::~KOpenFilesCommand() {
    // After a `DoIt` that reached `DoOpen` the list is empty, so nothing is freed twice.
    if (fFreeFile) fFiles->FreeAll(fFreeFile);
}

void KOpenFilesCommand::DoIt() {
    KApplicationServices* application = Application();
    // Returns before the guard exists, so the files stay in the list for the destructor to free.
    if (!application) return;
    // `DoOpen` takes every file, also when it fails: the opened ones stay with their documents
    // and it frees the others.
    struct HandedOver {
        TPointerList& files;
        // Only forgets the pointers, and does so also while a failure passes through.
        ~HandedOver() { files.RemoveAll(); }
    } handedOver{*fFiles};
    application->DoOpen(GetCommandNumber(), *fFiles, fDocumentKind);
}

KQuitCommand::KQuitCommand(int32_t command) : KCommand(command, nullptr, false, false, nullptr) {}

void KQuitCommand::DoIt() {
    KApplicationServices* application = Application();
    if (!application || application->InModalState()) return;
    // Set before `QuitAll`, so the flag is already up while everything closes; it stays set when
    // that succeeds.
    application->SetQuitFlag(true);
    TFailureFrame frame;
    try {
        application->QuitAll();
        frame.Remove();
    } catch (const TFailure& failure) { // the main loop goes on
        application->SetQuitFlag(false);
        Failure(failure.Number(), failure.Message());
    }
}

KArrangeCommand::KArrangeCommand(int32_t command) : KCommand(command, nullptr, false, false, nullptr) {}
void KArrangeCommand::DoIt() {
    if (KApplicationServices* application = Application()) application->ArrangeWindows(GetCommandNumber());
}

KPollCommand::KPollCommand(int32_t command) : KCommand(command, nullptr, false, false, nullptr) {
    // `PerformCommand` therefore leaves the object alive, which repeating requires, as the same
    // object goes back into the queue.
    fFreedWhenDone = false;
    fRepeats = true;
    // Lower priorities run first, so events at the default 64 go ahead of polling.
    fPriority = 95;
    fSetUpMenusAfter = false;
}
void KPollCommand::DoIt() {
    if (KApplicationServices* application = Application()) application->PollSystemEvent();
}
