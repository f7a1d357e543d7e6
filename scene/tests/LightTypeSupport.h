// A light type offered without a lights module: lights are made only of a type that a module
// offers, so test worlds that make lights register the type as a built-in component.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "scene/TLightComponent.h"

namespace light_test {

/// Registers the light families when the registry has none yet, and `type` as a built-in light
/// component named `name`.
inline void OfferLightType(TComponentRegistry& registry, OSType type, const char* name = "Light") {
    if (!registry.FindFamily(kLightFamily)) RegisterLightFamilies(registry);
    registry.AddBuiltInComponent(
        kLightFamily, name, type, [](TComponentInfo*) -> TExternalComponent* { return new TLightComponent; },
        nullptr, nullptr, 0);
}

/// `type` offered for a scope: through the process's registry, or through one made for the scope
/// and deleted at its end when the process has none.
class ScopedLightType {
public:
    explicit ScopedLightType(OSType type) : fOwnRegistry(GetComponentRegistry() == nullptr) {
        TComponentRegistry* registry = fOwnRegistry ? CreateComponentRegistry() : GetComponentRegistry();
        OfferLightType(*registry, type);
    }
    ~ScopedLightType() {
        if (fOwnRegistry) DeleteComponentRegistry();
    }
    ScopedLightType(const ScopedLightType&) = delete;
    ScopedLightType& operator=(const ScopedLightType&) = delete;

private:
    bool fOwnRegistry;
};

} // namespace light_test
