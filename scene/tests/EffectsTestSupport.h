// Test components for rendering effects: the effect families 'ambi', 'atmo', 'back', 'drop' and
// 'post' with a few components each, and scene data components ('data') whose private data
// lists the kinds they are meant for, all made through the registry as the test plug-ins of
// PluginTestSupport.h.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/tests/ParamTestSupport.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "scene/TPluginDataComponent.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace effects_test {

using namespace plugin_test;

/// How many instances went through the ambient family's adapter.
inline int gAmbientsAdapted = 0;

inline TExternalComponent* AdaptAmbient(TExternalComponent* instance) {
    ++gAmbientsAdapted;
    return instance;
}

/// One test component: family, id, parameter map, private data and second name.
struct EffectComponent {
    OSType family;
    OSType id;
    std::vector<param_test::Param> map;
    resource_test::Bytes privateData = {};
    const char* secondName = nullptr;
};

/// Private data naming `kinds` after a count of `count` (the count of kinds unless given).
inline resource_test::Bytes KindList(std::vector<OSType> kinds, int64_t count = -1) {
    resource_test::Bytes bytes;
    resource_test::Put32(bytes,
                         static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(kinds.size()) : count));
    for (OSType kind : kinds) resource_test::Put32(bytes, kind);
    return bytes;
}

/// The components. 'mvbk' backgrounds and 'bmap' backdrops carry a movie map; 'glow' filters
/// have two scene parameters after a value.
inline std::vector<EffectComponent> EffectComponents() {
    return {
        {'ambi', 'cobr', {{'colo', 'colo', 1}, {'brig', 'qfix', 1}}},
        {'ambi', 'ambx', {{'brig', 'qfix', 1}}},
        {'atmo', 'fog ', {{'dens', 'qfix', 1}}},
        {'atmo', 'haze', {{'dens', 'qfix', 1}}},
        {'back', 'colo', {{'colr', 'colo', 1}}},
        {'back', 'bigr', {{'colr', 'colo', 1}}},
        {'back', 'mvbk', {{'mtim', 'long', 0}, {'MAPV', 'mvtr', 0}}},
        {'back', 'bmap', {{'MAPV', 'mvtr', 0}}},
        {'drop', 'bmap', {{'mtim', 'long', 0}, {'MAPV', 'mvtr', 0}}},
        {'drop', 'pict', {{'numb', 'long', 1}}},
        {'post', 'glow', {{'size', 'long', 1}, {'scen', 'scen', 0}, {'scn2', 'scen', 0}}},
        {'post', 'blur', {{'size', 'long', 1}}},
        {'data', 'scdt', {{'numb', 'long', 1}}, KindList({'sc  '})},
        {'data', 'nddt', {{'numb', 'long', 1}}, KindList({'ob  '})},
        {'data', 'both', {{'numb', 'long', 1}}, KindList({'ob  ', 'sc  '})},
        {'data', 'hidn', {{'numb', 'long', 1}}, KindList({'sc  '}), "Hidden"},
        // A count beyond the block: only the code the block holds is read.
        {'data', 'long', {{'numb', 'long', 1}}, KindList({'sc  '}, 0x7FFFFFFF)},
        {'data', 'none', {{'numb', 'long', 1}}, KindList({}, 3)},
    };
}

/// The scene data components new effects hold, in registration order.
inline const std::vector<OSType> kSceneDataTypes = {'scdt', 'both', 'long'};

/// Whether the effects' families are registered with their components.
enum class Families { All, NoAmbient };

/// The animation environment with the effect families, the feature families and the components.
class EffectsEnvironment {
public:
    explicit EffectsEnvironment(AnimationEnvironment::Engine engine, Families families = Families::All)
        : fAnimation(engine, Maps()) {
        gLivePlugIns = 0;
        gAmbientsAdapted = 0;
        TComponentRegistry& registry = fAnimation.Registry();
        RegisterFeatureFamilies(registry);
        if (families == Families::All)
            registry.RegisterFamily("Ambient", 'ambi', nullptr, nullptr, 'cobr', &AdaptAmbient);
        for (OSType family : {'atmo', 'back', 'drop', 'post'})
            registry.RegisterFamily("Effect", family, nullptr, nullptr, kNoComponent, nullptr);
        int16_t map = kFirstMap;
        for (const EffectComponent& c : EffectComponents()) {
            registry.AddBuiltInComponent(c.family, "Effect", c.id, &CreateComponent<TPluginDataComponent>,
                                         c.secondName, c.privateData.empty() ? nullptr : c.privateData.data(),
                                         static_cast<uint32_t>(c.privateData.size()));
            if (TComponentInfo* info = registry.FindComponent(c.family, c.id)) info->SetResourceID(map);
            ++map;
        }
    }
    ~EffectsEnvironment() { gOptions = {}; }
    EffectsEnvironment(const EffectsEnvironment&) = delete;
    EffectsEnvironment& operator=(const EffectsEnvironment&) = delete;

    /// A new component (the caller releases it).
    TPluginDataComponent* New(OSType family, OSType id) {
        auto* component = dynamic_cast<TPluginDataComponent*>(fAnimation.Registry().NewComponent(family, id));
        EXPECT_NE(nullptr, component);
        return component;
    }

    AnimationEnvironment fAnimation;

private:
    static constexpr int16_t kFirstMap = 400;
    static std::vector<resource_test::Resource> Maps() {
        std::vector<resource_test::Resource> maps;
        int16_t id = kFirstMap;
        for (const EffectComponent& c : EffectComponents())
            maps.push_back({'pMAP', id++, param_test::PMapBytes(c.map)});
        return maps;
    }
};

/// The component's reference count.
inline int32_t ReferencesOf(TAnimatableComponent* component) {
    component->AddRef();
    return static_cast<int32_t>(component->Release());
}

/// Releases a component at the end of a scope.
struct HeldEffect {
    explicit HeldEffect(TPluginDataComponent* held) : component(held) {}
    ~HeldEffect() {
        if (component) component->Release();
    }
    HeldEffect(const HeldEffect&) = delete;
    HeldEffect& operator=(const HeldEffect&) = delete;
    TPluginDataComponent* operator->() const { return component; }
    TPluginDataComponent* component;
};

} // namespace effects_test
