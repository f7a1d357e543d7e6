// rendering/TMovieOpenCommand.cpp
#include "rendering/TMovieOpenCommand.h"

#include "foundation/KEventHandler.h"

// Wraps one movie file in the list that the framework's open command expects, then posts the
// command or runs it on the spot.
TMovieOpenCommand::TMovieOpenCommand(FileSpecHolder file, OSType kind, TMovieWriter* writer, bool scratch)
    : KOpenFilesCommand(kOpenMovieCommand, *ListOf(file.release()), int32_t(kind), DeleteFileSpec),
      fKind(kind), fWriter(writer), fScratch(scratch ? 1 : 0) {}

// The list is a temporary of the constructor call: it lasts until the base has been built from it,
// then goes.
std::unique_ptr<TPointerList> TMovieOpenCommand::ListOf(KFileSpec* file) {
    auto list = std::make_unique<TPointerList>();
    list->Append(file);
    return list;
}

void TMovieOpenCommand::DoIt() {
    KOpenFilesCommand::DoIt();
}

void PostMovieOpenCommand(TMovieOpenCommand* command) {
    // The holder frees the command after a direct run, even when `DoIt` throws. Posting releases
    // it to the application first.
    std::unique_ptr<TMovieOpenCommand> owned(command);
    if (KCommandHandler* application = GetApplicationObject()) {
        application->PostCommand(owned.release());
        return;
    }
    owned->DoIt();
}
