// extension_api/tests/ModuleFamilies.h: the component families the shipped modules' tests and
// benches register before they scan the built extension folder, as the program's start-up
// registers them (without any test framework, so that the benches include it too).
#pragma once

#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "rendering/RenderEffectFamilies.h"
#include "scene/TCameraComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TTweener.h"

namespace extension_test {

/// The families as the program's start-up registers them.
inline void RegisterModuleFamilies(TComponentRegistry& registry) {
    RegisterAnimationFamilies(registry); // with 'anim', 'defo', 'link', 'treb' and 'TMgr'
    RegisterFeatureFamilies(registry);
    RegisterLightFamilies(registry);
    RegisterCameraFamily(registry);
    RegisterPrimitiveFamilies(registry);
    RegisterPrimRendererFamily(registry);
    RegisterImportExportFamilies(registry);
    RegisterRenderEffectFamilies(registry); // with 'rend', 'back' and 'ambi'
    // The time line family as organizer's `RegisterTimeLineFamily` registers it (these tests do
    // not link the organiser).
    registry.RegisterFamily(
        "Time line", 'tlin', nullptr, [] { return new TExternalComponent; }, 'void', nullptr);
}

} // namespace extension_test
