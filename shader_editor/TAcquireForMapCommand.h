// shader_editor/TAcquireForMapCommand.h - acquires a new image through an acquire plug-in into a map
// document and hands it to the map panel that asked. Main thread only.
#pragma once

#include "image_module/TImageCommands.h"

class TMapDocument;
class TMapView;

class TAcquireForMapCommand : public TAcquireChooserCommand {
public:
    /// Acquires into `document` for `client` (neither owned). Command 6000.
    TAcquireForMapCommand(TMapDocument* document, TMapView* client);
    /// The chooser and the acquire; an acquired image goes to the client (its image-taking
    /// operation). A failure ends the command here: the image taken is freed and the document's
    /// change count reset; nothing is raised further.
    void DoIt() override;

private:
    TMapDocument* fMapDocument;
    TMapView* fClient;
};
