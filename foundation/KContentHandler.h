// foundation/KContentHandler.h - the common base of views and documents: a command handler with
// the two hooks of the print behaviour.
#pragma once

#include "foundation/KCommand.h"

class KBehavior;

/// The common base of views and documents: a command handler with the two hooks of the print
/// behaviour.
class KContentHandler : public KCommandHandler {
public:
    KContentHandler() = default;

    /// Prints the content (the print behaviour has begun a document and a page). Nothing here.
    virtual void PrintContent(KBehavior* printBehavior);
    /// The page setup was confirmed. Nothing here.
    virtual void PageSetupChanged(KBehavior* printBehavior);
};
