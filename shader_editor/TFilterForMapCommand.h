// shader_editor/TFilterForMapCommand.h - runs a filter plug-in over the image of a map document and
// hands the filtered image to the map panel that asked. Main thread only.
#pragma once

#include "image_module/TImageCommands.h"

#include <cstdint>

class TMapDocument;
class TMapView;

class TFilterForMapCommand : public TFilterCommand {
public:
    /// Filters `document` for `client` (neither owned) with the number the client gives (6007: a
    /// chosen filter, 6012: the last one).
    TFilterForMapCommand(int32_t number, TMapDocument* document, TMapView* client);
    /// The client's current map is cleared (the document's image is that map and the filter
    /// disposes of it), the filter runs, and the document's image goes to the client. A failure
    /// ends the command here: the client releases the document; nothing is raised further.
    void DoIt() override;

private:
    TMapDocument* fMapDocument;
    TMapView* fClient;
};
