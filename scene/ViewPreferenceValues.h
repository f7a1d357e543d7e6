// scene/ViewPreferenceValues.h - the values of the 3D window's preferences that the scene model
// reads: the display colours of light and camera nodes and the texture quality of prepared
// geometry.
//
// The preferences live with the 3D window, which the scene cannot include: the window lends the
// fields of its preference blocks here once, and the scene reads them in place, so that a block
// read from the preferences file or edited in the preferences dialog is seen at once. Without a
// lent field the scene's own default holds. Main thread only.
#pragma once

#include "foundation/TColor.h"

#include <cstdint>

/// The preference fields the scene reads; each may be null. The fields are not owned and must
/// outlive their use (the window's blocks are program-wide).
struct TViewPreferenceFields {
    const TColor* lightColor = nullptr;      ///< what light nodes answer as display colour
    const TColor* cameraColor = nullptr;     ///< what camera nodes answer as display colour
    const int32_t* textureQuality = nullptr; ///< the geometry value: 0, 1 or 2
};

/// Lends the fields; a default-made record takes them back.
void SetViewPreferenceFields(const TViewPreferenceFields& fields);

/// The light nodes' display colour: the lent field, else white.
TColor GetLightDisplayColor();
/// The camera nodes' display colour: the lent field, else black.
TColor GetCameraDisplayColor();
/// The texture quality of prepared geometry: the lent field, else 2.
int32_t GetPreparedTextureQuality();
