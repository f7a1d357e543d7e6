// scene_window/TGridDialog.h - the working-box grid dialog (window 9377): the grid spacing and
// lines per step, which every perspective window shares, and the show-grid and snap flags of one
// window. Main thread only.
#pragma once

#include <cstdint>

using OSType = uint32_t;

/// The window and its items: 'Valu' a number field, 'Line' an integer field, 'Show' and 'Snap'
/// check boxes.
constexpr int16_t kGridDialogWindow = 9377;
constexpr OSType kGridSpacingItem = 'Valu', kGridLinesItem = 'Line', kGridShowItem = 'Show',
                 kGridSnapItem = 'Snap';

/// What the grid dialog shows and edits.
struct TGridValues {
    float spacing = 1;
    int32_t linesPerStep = 5;
    bool showGrid = true;
    bool snap = false;
};

/// Makes window 9377 (-5 when it cannot be made), fills the items it finds from `values` and
/// poses it modally. Dismissed with 'ok  ': the four values are read back into `values` and the
/// answer is true; otherwise `values` stays as it was. The window is closed on every way out,
/// a failure while it is shown included.
bool AskGridValues(TGridValues& values);
