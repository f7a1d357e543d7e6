// image_module/TCloseDocumentCommand.h - the command that closes and frees a document later, posted
// by a read or acquire process whose document failed: the process cannot close the document it
// still runs in.
#pragma once

#include "foundation/KCommand.h"

class KDocument;

/// Command 31 in the application's context.
class TCloseDocumentCommand : public KCommand {
public:
    /// For `document` (null: nothing to close); the document is not owned until the command runs.
    explicit TCloseDocumentCommand(KDocument* document);

    /// Closes and frees the document, when there is one.
    void DoIt() override;

private:
    KDocument* fDocument;
};

/// Posts `command` through the application; without an application it is performed at once
/// (there is no event queue to run it later) and freed.
void PostApplicationCommand(KCommand* command);
