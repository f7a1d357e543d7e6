// modeler_windows/THilitableIcon.h - an icon of the 3D text editor's views that shows its
// highlight as a frame around itself. Main thread only.
#pragma once

#include "controls/KIconView.h"

/// Registered as "THilitableIcon".
class THilitableIcon : public KIcon {
public:
    /// A frame around the extent in the highlight pen (inverting, solid, 1 pixel); then the
    /// normal pen again.
    void DrawHilite(KPort& port, const Rect32& area) override;
};

/// Links this file, whose class registers itself by name.
void RegisterHilitableIconClass();
