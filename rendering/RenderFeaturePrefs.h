// rendering/RenderFeaturePrefs.h - the renderer the user prefers: the one a render settings
// record makes when it has none.
//
// FIXME: least form until the render feature preferences are built (with the shadow,
// reflection and refraction choices and their preferences page): only the preferred renderer id,
// which starts as the preferences' default, the ray tracer.
#pragma once

#include <cstdint>

using OSType = uint32_t;

/// The preferred renderer's component id (family 'rend'). Main thread.
OSType GetPreferredRendererID();
void SetPreferredRendererID(OSType id);
