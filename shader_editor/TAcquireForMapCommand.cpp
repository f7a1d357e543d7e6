// shader_editor/TAcquireForMapCommand.cpp
#include "shader_editor/TAcquireForMapCommand.h"

#include "foundation/Failure.h"
#include "imaging/TPaletteImage.h"
#include "shading/TMapDocument.h"
#include "shader_editor/TMapView.h"

// Runs the inherited acquire chooser on a map document and, if an image results, lets the map
// panel take it, discarding the image on failure.
TAcquireForMapCommand::TAcquireForMapCommand(TMapDocument* document, TMapView* client)
    : fMapDocument(document), fClient(client) {
    SetDocument(document);
}

void TAcquireForMapCommand::DoIt() {
    if (!fMapDocument || !fClient) return;
    TFailureFrame frame;
    try {
        TAcquireChooserCommand::DoIt();
        // A failure while the client takes the image also ends in the handler below.
        if (fMapDocument->GetImage()) fClient->TakeMapImage(*fMapDocument);
        frame.Remove();
    } catch (const TFailure&) {
        // The panel asked for a new image and gets none; the half-acquired one goes.
        delete fMapDocument->ForgetImage();
        fMapDocument->SetChangeCount(0);
    }
}
