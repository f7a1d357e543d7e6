// rendering/RenderFeaturePrefs.cpp
#include "rendering/RenderFeaturePrefs.h"

#include "rendering/RendererInterface.h"

namespace {

// FIXME: 0 at start once the preferences' defaults set it; the default they hold is the ray
// tracer.
OSType gPreferredRenderer = kRayTracerType;

} // namespace

OSType GetPreferredRendererID() {
    return gPreferredRenderer;
}

void SetPreferredRendererID(OSType id) {
    gPreferredRenderer = id;
}
