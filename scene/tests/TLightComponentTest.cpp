/*
 * Checks how light and gel modules bind named functions to their entries, how the registry's
 * families make light and gel instances, and what a gel answers without a plug-in. The two empty
 * functions serve only as distinct addresses to compare.
 */
#include "scene/TLightComponent.h"

#include "components/TComponentRegistry.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace TLightComponentTestFile {

namespace {

void LightEntryA() {}
void LightEntryB() {}

TEST(TLightModule, ResolvesEachEntryByItsNameAndLeavesTheOthersMissing) {
    TLightModule table(nullptr);
    table.AddFunction(&LightEntryA, "XLightGetColor");
    table.AddFunction(&LightEntryB, "XLightForEachShadowBuffer");
    table.Resolve();
    for (int entry = 0; entry < TLightModule::kEntryCount; ++entry) {
        const auto e = static_cast<TLightModule::Entry>(entry);
        // An entry without a function of its name holds the stub rather than null, and Dispose
        // puts the stub back.
        PlugInFunction expected = &MissingCallbackStub;
        if (e == TLightModule::kGetColor) expected = &LightEntryA;
        if (e == TLightModule::kForEachShadowBuffer) expected = &LightEntryB;
        EXPECT_EQ(expected, table.GetEntry(e)) << TLightModule::EntryName(e);
    }
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(TLightModule::kGetColor));
}

TEST(TGelModule, ResolvesItsValueEntry) {
    TGelModule table(nullptr);
    table.AddFunction(&LightEntryA, "XGelGetValue");
    table.Resolve();
    EXPECT_EQ(&LightEntryA, table.GetGetValue());
}

TEST(TLightComponent, FamiliesMakeLightAndGelInstancesWithTheirDefaults) {
    anim_test::AnimationEnvironment env(anim_test::AnimationEnvironment::Engine::None);
    RegisterLightFamilies(env.Registry());
    const struct {
        OSType family;
        OSType defaultID;
    } cases[] = {{kLightFamily, kDefaultLightType}, {kGelFamily, kNoComponent}};
    for (const auto& c : cases) {
        TComponentFamily* family = env.Registry().FindFamily(c.family);
        ASSERT_NE(nullptr, family);
        EXPECT_EQ(c.defaultID, family->defaultID);
        EXPECT_EQ(1u, family->reserved);
        TExternalComponent* made = family->instanceFactory();
        EXPECT_EQ(made, family->adapter(made)) << "the instance read is kept";
        if (c.family == kLightFamily)
            EXPECT_NE(nullptr, dynamic_cast<TLightComponent*>(made));
        else
            EXPECT_NE(nullptr, dynamic_cast<TGelComponent*>(made));
        // The adapter returned the same instance, so a single release serves for both calls.
        made->Release();
    }
}

TEST(TGelComponent, WithoutPlugInTheGelIsWhiteAndPassesTheLight) {
    auto* gel = new TGelComponent;
    TColor colour;
    // Starts from a colour that is not the expected one, so the result must come from GetGelValue.
    // A null gel passes the light as well.
    colour.SetRGB(0.1f, 0.2f, 0.3f);
    EXPECT_TRUE(GetGelValue(gel, {0.5f, 0.5f}, colour));
    EXPECT_EQ(TColor(10), colour);
    EXPECT_TRUE(GetGelValue(nullptr, {0, 0}, colour));
    gel->Release();
}

} // namespace

}  // namespace TLightComponentTestFile
