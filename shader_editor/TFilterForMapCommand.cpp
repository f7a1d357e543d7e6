// shader_editor/TFilterForMapCommand.cpp
#include "shader_editor/TFilterForMapCommand.h"

#include "foundation/Failure.h"
#include "shading/TMapDocument.h"
#include "shader_editor/TMapView.h"

// Filters a map document's image for a map panel: the panel's map is cleared, the filter runs,
// then the panel takes the result.
TFilterForMapCommand::TFilterForMapCommand(int32_t number, TMapDocument* document, TMapView* client)
    : TFilterCommand(number, document), fMapDocument(document), fClient(client) {}

void TFilterForMapCommand::DoIt() {
    if (!fMapDocument || !fClient) return;
    TFailureFrame frame;
    try {
        // Has to precede the filter, which disposes of the image the panel still shows as its map.
        fClient->ClearMap();
        TFilterCommand::DoIt();
        fClient->TakeMapImage(*fMapDocument);
        frame.Remove();
    } catch (const TFailure&) {
        // The panel gives the document up; the failure was the filter's to report.
        fClient->ReleaseMapDocument(*fMapDocument);
    }
}
