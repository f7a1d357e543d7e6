// rendering/RenderFeaturePrefs.cpp
#include "rendering/RenderFeaturePrefs.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "interfaces/RendererInterface.h"
#include "scene/FeatureComponents.h"
#include "scene/TPluginDataComponent.h"

namespace {

// NOTE: the ray tracer rather than no choice at start, so that preferences written without the
// page's block (or none read yet) still leave records a renderer to make. The page's defaults
// hold the same id.
OSType gPreferredRenderer = kRayTracerType;

constexpr OSType kFallbackFeature = 'RayT';

/// The chosen ids of 'shdF', 'fleF' and 'fraF', in that order.
OSType gFeatureIDs[3] = {0, 0, 0};

OSType* FeatureSlot(OSType family) {
    switch (family) {
    case 'shdF': return &gFeatureIDs[0];
    case 'fleF': return &gFeatureIDs[1];
    case 'fraF': return &gFeatureIDs[2];
    default: return nullptr;
    }
}

TExternalComponent* MakeFeature(TComponentRegistry& registry, OSType family, OSType id) {
    TExternalComponent* made = registry.NewComponent(family, id);
    return made ? registry.AdaptComponent(family, made) : nullptr;
}

TPluginDataComponent* PreferredFeature(OSType family) {
    TExternalComponent* made = GetFeatureComponent(family);
    auto* feature = dynamic_cast<TPluginDataComponent*>(made);
    if (!feature) {
        made->Release();
        Failure(-5);
    }
    return feature;
}

} // namespace

OSType GetPreferredRendererID() {
    return gPreferredRenderer;
}

void SetPreferredRendererID(OSType id) {
    gPreferredRenderer = id;
}

void* GetPreferredRendererBlock() {
    return &gPreferredRenderer;
}

OSType GetFeatureComponentID(OSType family) {
    const OSType* slot = FeatureSlot(family);
    return slot ? *slot : 0;
}

void SetFeatureComponentID(OSType family, OSType id) {
    if (OSType* slot = FeatureSlot(family)) *slot = id;
}

TExternalComponent* GetFeatureComponent(OSType family) {
    const OSType* slot = FeatureSlot(family);
    TComponentRegistry* registry = GetComponentRegistry();
    if (!slot || !registry) Failure(-5);
    // No choice made (0) is not asked for: the registry would treat it as a missing component.
    TExternalComponent* made = *slot ? MakeFeature(*registry, family, *slot) : nullptr;
    if (!made && *slot != kFallbackFeature) made = MakeFeature(*registry, family, kFallbackFeature);
    if (!made) Failure(-5);
    return made;
}

void InstallFeatureComponents() {
    SetFeatureComponentSource(&PreferredFeature);
}

void RemoveFeatureComponents() {
    SetFeatureComponentSource(nullptr);
}
