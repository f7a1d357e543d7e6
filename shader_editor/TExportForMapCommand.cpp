// shader_editor/TExportForMapCommand.cpp
#include "shader_editor/TExportForMapCommand.h"

#include "foundation/Failure.h"
#include "shading/TMapDocument.h"
#include "shader_editor/TMapView.h"

// Runs the chooser's export of a map document for a map panel, and does nothing when either
// pointer is null.
TExportForMapCommand::TExportForMapCommand(int32_t number, TMapDocument* document, TMapView* client)
    : TExportChooserCommand(document), fNumber(number), fMapDocument(document), fClient(client) {}

int32_t TExportForMapCommand::GetCommandNumber() {
    return fNumber;
}

void TExportForMapCommand::DoIt() {
    if (!fMapDocument || !fClient) return;
    TFailureFrame frame;
    try {
        TExportChooserCommand::DoIt();
        frame.Remove();
    } catch (const TFailure&) {
        // Reached only on a failure; after a successful export this command leaves the document
        // with the client.
        fClient->ReleaseMapDocument(*fMapDocument);
    }
}
