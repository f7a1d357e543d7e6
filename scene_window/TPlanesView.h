// scene_window/TPlanesView.h - the planes view of the 3D scene window: the small picture in which
// the user picks the current construction plane and which planes (and the preview) show.
//
// FIXME: only the flag word that other views and extensions set and read is here (type key
// 'PlnV'); the picture, its hit map, clicks, commands and layout come with the scene window.
#pragma once

#include "framework/KView.h"

#include <cstdint>

/// The planes view's type key.
constexpr OSType kPlanesViewTypeKey = 'PlnV';

/// The planes view.
class TPlanesView : public KView {
public:
    /// 'PlnV'.
    OSType GetTypeKey() override { return kPlanesViewTypeKey; }

    /// Bits 0..3 the current plane, bits 4..7 planes 0, 1, 2 and the preview shown; other bits
    /// are dropped. With `redraw` the view is invalidated. No command is sent.
    void SetFlags(int32_t flags, bool redraw) {
        fCurrentPlane = uint8_t(flags & 0x0F);
        fShown = uint8_t((flags >> 4) & 0x0F);
        if (redraw) InvalidateAll();
    }
    /// The word built as `SetFlags` reads it.
    int32_t GetFlags() const { return int32_t(fCurrentPlane) | int32_t(fShown) << 4; }

private:
    uint8_t fCurrentPlane = 0;
    uint8_t fShown = 1; ///< plane 0 shown, the default word 16
};
