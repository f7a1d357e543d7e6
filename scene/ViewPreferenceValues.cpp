// scene/ViewPreferenceValues.cpp - the lent preference fields of the 3D window.
#include "scene/ViewPreferenceValues.h"

namespace {
// Answers three display preferences through lent pointers; a new record replaces all three
// together, so a field left null in it falls back to its fixed default.
TViewPreferenceFields sFields;
}

void SetViewPreferenceFields(const TViewPreferenceFields& fields) {
    sFields = fields;
}

TColor GetLightDisplayColor() {
    return sFields.lightColor ? *sFields.lightColor : TColor(10);
}

TColor GetCameraDisplayColor() {
    return sFields.cameraColor ? *sFields.cameraColor : TColor();
}

int32_t GetPreparedTextureQuality() {
    return sFields.textureQuality ? *sFields.textureQuality : 2;
}
