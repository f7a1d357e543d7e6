// scene_window/AlignmentWindow.h - the alignment window: the floating window ('AlWi') that lines
// the selected objects up along the axes or spreads them out. The document manager holds it.
// Main thread only.
#pragma once

#include "controls/TWindowMenu.h"

/// FIXME(3D views 12): the alignment window's panels, settings and apply; only the query the
/// perspective drawing asks is here.
class AlignmentWindow : public ToggleFloatWindow {
public:
    AlignmentWindow() = default;

    /// True when a shown panel's mode is 'Dist' (the three panels when expanded, the first when
    /// collapsed).
    bool IsDistributing() const { return fDistributing != 0; }

protected:
    uint8_t fDistributing = 0;
};
