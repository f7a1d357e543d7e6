// scene_window/TPlanesView.h - the planes view of the 3D scene window: the small picture in which
// the user picks the current construction plane and which planes (and the preview) show.
//
// FIXME(3D views 3): only the flag word that other views and extensions set and read is here
// (type key 'PlnV', interfaces/PlanesViewFlags.h); the picture, its hit map, clicks, commands and
// layout come with the planes window.
#pragma once

#include "framework/KView.h"
#include "interfaces/PlanesViewFlags.h"

#include <cstdint>

/// The planes view.
class TPlanesView : public KView, public TPlanesViewFlags {
public:
    /// 'PlnV'.
    OSType GetTypeKey() override { return kPlanesViewTypeKey; }

    void SetFlags(int32_t flags, bool redraw) override {
        fCurrentPlane = uint8_t(flags & 0x0F);
        fShown = uint8_t((flags >> 4) & 0x0F);
        if (redraw) InvalidateAll();
    }
    int32_t GetFlags() const override { return int32_t(fCurrentPlane) | int32_t(fShown) << 4; }

private:
    uint8_t fCurrentPlane = 0;
    uint8_t fShown = 1; ///< plane 0 shown, the default word 16
};
