// image_module/TCloseDocumentCommand.cpp
#include "image_module/TCloseDocumentCommand.h"

#include "foundation/KEventHandler.h"
#include "framework/KDocument.h"

#include <memory>

// Holds one document pointer from posting until the command runs, which may be at once.
TCloseDocumentCommand::TCloseDocumentCommand(KDocument* document)
    : KCommand(31, nullptr, false, false, nullptr), fDocument(document) {}

void TCloseDocumentCommand::DoIt() {
    // The member is cleared first, so a second run closes nothing.
    KDocument* document = fDocument;
    fDocument = nullptr;
    if (document) document->CloseAndFree();
}

void PostApplicationCommand(KCommand* command) {
    if (KCommandHandler* application = GetApplicationObject()) {
        application->PostCommand(command);
        return;
    }
    // Ownership is taken before the run, so the command is freed even when DoIt throws.
    std::unique_ptr<KCommand> owned(command);
    owned->DoIt();
}
