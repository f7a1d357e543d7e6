// Tests of the feature components chosen for new lights and objects: the choice, the 'RayT'
// fallback, the failures, and what new primitive instances and lights take once installed.
#include "rendering/RenderFeaturePrefs.h"

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"

#include <gtest/gtest.h>

#include <optional>

namespace RenderFeaturePrefsTestFile {

namespace {

// Checks which component a feature family yields, the chosen one, else 'RayT', else failure -5,
// and that new instances and lights carry features only after `InstallFeatureComponents`.
// `FeatureRegistry` registers the same IDs in all three families, and `Make` turns a component or
// a raised failure into an `Outcome` to compare. The choices outlive a registry, so they are
// cleared at both ends of its life.
class TestFeature final : public TPluginDataComponent {
public:
    TPluginDataComponent* CloneWithMode(int16_t mode) override {
        auto* copy = new TestFeature;
        CopyParameters(this, mode, copy);
        return copy;
    }
};

// All IDs share this factory, so the made objects have the same class and the tests tell them
// apart by `GetType()`.
TExternalComponent* CreateTestFeature(TComponentInfo*) {
    return new TestFeature;
}

/// The program's resources, a registry with the feature families and `ids` of each, and the
/// choices cleared before and after.
class FeatureRegistry {
public:
    // The order matters: old choices go first, and the families must exist before components are
    // added to them. With {'RayT', 'mine'} this adds six components, two to each family.
    explicit FeatureRegistry(std::initializer_list<OSType> ids) : fResources(TESSERA_DTA_PATH) {
        ClearChoices();
        fRegistry = CreateComponentRegistry();
        RegisterFeatureFamilies(*fRegistry);
        for (OSType family : {OSType('shdF'), OSType('fleF'), OSType('fraF')})
            for (OSType id : ids) fRegistry->AddBuiltInComponent(family, "Feature", id, &CreateTestFeature, nullptr, nullptr, 0);
    }
    ~FeatureRegistry() {
        // The installed features are removed while the registry still exists. The resources, a
        // member, go last, after this body.
        RemoveFeatureComponents();
        DeleteComponentRegistry();
        ClearChoices();
    }
    FeatureRegistry(const FeatureRegistry&) = delete;
    FeatureRegistry& operator=(const FeatureRegistry&) = delete;

private:
    static void ClearChoices() {
        // 0 stands for no choice.
        for (OSType family : {OSType('shdF'), OSType('fleF'), OSType('fraF')}) SetFeatureComponentID(family, 0);
    }
    component_test::TProgramResources fResources;
    TComponentRegistry* fRegistry = nullptr;
};

/// The type of the component `GetFeatureComponent` makes, or the failure it raises.
struct Outcome {
    // Stays 0 when a failure is raised, because the assignment in `Make` is then never reached.
    OSType type = 0;
    std::optional<int16_t> failure;
};

Outcome Make(OSType family) {
    Outcome outcome;
    const auto failure = CatchRaisedFailure([&] {
        TExternalComponent* made = GetFeatureComponent(family);
        outcome.type = static_cast<TPluginDataComponent*>(made)->GetType();
        made->Release();
    });
    if (failure) outcome.failure = failure->Number();
    return outcome;
}

TEST(RenderFeaturePrefs, TheChosenComponentElseRayTElseFailure) {
    struct Case {
        const char* name;
        std::initializer_list<OSType> registered;
        OSType family, chosen;
        OSType type;
        int16_t failure; // 0: none
    };
    const Case kCases[] = {
        {"no choice: the fallback", {'RayT', 'mine'}, 'fleF', 0, 'RayT', 0},
        {"the choice", {'RayT', 'mine'}, 'fraF', 'mine', 'mine', 0},
        {"a choice not installed: the fallback", {'RayT'}, 'shdF', 'gone', 'RayT', 0},
        {"no fallback installed", {'mine'}, 'shdF', 0, 0, -5},
        {"the fallback chosen but not installed", {'mine'}, 'fleF', 'RayT', 0, -5},
        {"not a feature family", {'RayT'}, 'rend', 0, 0, -5},
    };
    for (const Case& c : kCases) {
        FeatureRegistry registry(c.registered);
        // Must follow the construction of `registry`, whose constructor clears the choices.
        SetFeatureComponentID(c.family, c.chosen);
        const Outcome outcome = Make(c.family);
        // A missing failure counts as 0, to match the table. For 'gone' in 'shdF' the outcome is
        // type 'RayT' and failure 0.
        EXPECT_EQ(outcome.failure.value_or(0), c.failure) << c.name;
        EXPECT_EQ(outcome.type, c.type) << c.name;
    }
}

TEST(RenderFeaturePrefs, NewInstancesAndLightsTakeTheFeaturesOnceInstalled) {
    FeatureRegistry registry({'RayT', 'mine'});
    {
        // These objects live in a block of their own, so they are gone before the features are
        // installed.
        TPrimitiveInstance before;
        EXPECT_EQ(nullptr, before.GetReflectionFeature());
        EXPECT_EQ(nullptr, before.GetRefractionFeature());
        TLightNode light;
        EXPECT_EQ(nullptr, light.GetShadowFeature());
    }
    InstallFeatureComponents();
    // Set after installing and still honoured: the choice is read when an instance is made, not
    // when the features are installed. Only refraction changes to 'mine'; reflection and shadow
    // have no choice and fall back to 'RayT'.
    SetFeatureComponentID('fraF', 'mine');
    TPrimitiveInstance instance;
    ASSERT_NE(nullptr, instance.GetReflectionFeature());
    EXPECT_EQ('RayT', instance.GetReflectionFeature()->GetType());
    ASSERT_NE(nullptr, instance.GetRefractionFeature());
    EXPECT_EQ('mine', instance.GetRefractionFeature()->GetType());
    TLightNode light;
    ASSERT_NE(nullptr, light.GetShadowFeature());
    EXPECT_EQ('RayT', light.GetShadowFeature()->GetType());
}

} // namespace

}  // namespace RenderFeaturePrefsTestFile
