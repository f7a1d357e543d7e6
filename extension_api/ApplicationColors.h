// extension_api/ApplicationColors.h: the application's colour settings that extensions read as
// interface colours (`IHostServices::GetInterfaceColor`, kinds 12 to 25). The table starts with
// colours of its own; the owners of the settings (the 3D window and its working box, the paint
// views, the renderer preview and the render component) overwrite them when they are built.
//
// The colour kinds and the settings they name:
//   12  3D window: background
//   13  working box: lines
//   14  working box: grid
//   15  working box: shadow on the floor
//   16  3D window: selected objects
//   17  3D window: unselected wireframes
//   18  3D window: bounding boxes
//   19  paint views: brush outline
//   20  paint views: selection marquee (value: its dash pattern)
//   21  renderer preview: background (value: its checker size in pixels)
//   22  render component: background (value: 0 plain, 1 checkered)
//   23  (the values of kinds 20, 21 and 22 as red, green and blue)
//   24  (the value of kind 25 as red)
//   25  render component: alpha preview (value: its opacity, 0 to 65535)
// Main thread.
#pragma once

#include "foundation/TColor.h"

#include <cstdint>

/// One colour setting: the 32-bit value that some settings carry ahead of their colour (0 for the
/// others) and the colour.
struct TColorSetting {
    uint32_t value = 0;
    TColor color;
};

/// The setting of colour kind `kind` (12 to 22 and 25), for reading and for its owner to set;
/// null for any other kind.
TColorSetting* GetApplicationColorSetting(int32_t kind);
/// Puts every setting back to the table's own colours.
void ResetApplicationColorSettings();
