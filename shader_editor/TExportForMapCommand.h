// shader_editor/TExportForMapCommand.h - hands the image of a map document to an export plug-in for
// the map panel that asked. Main thread only.
#pragma once

#include "image_module/TImageCommands.h"

#include <cstdint>

class TMapDocument;
class TMapView;

class TExportForMapCommand : public TExportChooserCommand {
public:
    /// Exports `document` for `client` (neither owned) under the number the client gives (9724).
    TExportForMapCommand(int32_t number, TMapDocument* document, TMapView* client);
    /// The number the client gave.
    int32_t GetCommandNumber() override;
    /// The chooser and the export. A failure ends the command here: the client releases the
    /// document; nothing is raised further.
    void DoIt() override;

private:
    int32_t fNumber;
    TMapDocument* fMapDocument;
    TMapView* fClient;
};
