// rendering/RenderEffectFamilies.h - the registration of the rendering component families.
#pragma once

#include <cstdint>

class TComponentRegistry;

/// The string list of the families' display names and the renderers' place in it.
constexpr int16_t kRenderFamilyNameList = 5110;
constexpr int16_t kRendererFamilyNameIndex = 1;

/// Registers, in this order, each without adapter and with family flag 1, its name from string
/// list 5110:
///   'rend' (name 1, no function table, `TRendererComponent` instances, default 'zbuf'),
///   'atmo' (name 2, atmosphere table and components, default 'void'),
///   'back' (name 3, background table and components, default 'void'),
///   'ambi' (name 11, ambient table and components, default 'cobr'),
///   'drop' (name 12, backdrop table and components, default 'void'),
///   'post' (name 13, post-render filter table and components, default 'void');
/// then lets scenes make their render lists (`InstallRenderListMaker`). Called once during
/// start-up, on the main thread.
void RegisterRenderEffectFamilies(TComponentRegistry& registry);
