// rendering/RenderEffectFamilies.h - the registration of the rendering component families.
#pragma once

#include <cstdint>

class TComponentRegistry;

/// The string list of the families' display names and the renderers' place in it.
constexpr int16_t kRenderFamilyNameList = 5110;
constexpr int16_t kRendererFamilyNameIndex = 1;

/// Registers 'rend' (name string 1 of list 5110, no function table, `TRendererComponent`
/// instances, default 'zbuf', no adapter, family flag 1). Called once during start-up.
// FIXME: the five render-effect families ('atmo', 'back', 'ambi', 'drop', 'post') follow 'rend'
// here once their component wrappers exist.
void RegisterRenderEffectFamilies(TComponentRegistry& registry);
