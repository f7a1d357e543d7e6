// The shipped modules as the program finds them: every component registered by the scan, made by
// family and id, copied, and stored in a scene file and read back.
#include "extension_api/tests/ExtensionHostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace ShippedModulesTestFile {

namespace {

using extension_test::ExtensionHost;

// Shifting by 24, 16, 8 and 0 puts the highest byte first, and each cast to char keeps only the
// low eight bits. 'came' therefore reads "came" in a failure message, and 'iso ' keeps its
// trailing space.
std::string CodeText(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

/// A component of the cameras-and-lights modules and one of its parameters (a float) with a
/// value other than its default.
struct Shipped {
    OSType family, id;
    OSType key;
    // Must be exactly representable in binary, as 2.5 and 0.625 are, because the tests compare it
    // with EXPECT_EQ and no tolerance.
    float value;
};
// Three tests set `key` through a float pointer, so a row added here must name a float parameter
// of that component.
const Shipped kShipped[] = {{'came', 'coni', 'zoom', 85.0f}, {'came', 'iso ', 'zoom', 2.5f},
                            {'lite', 'spot', 'angl', 40.0f}, {'lite', 'dist', 'brit', 0.75f},
                            {'lite', 'poin', 'fdst', 12.0f}, {'ambi', 'cobr', 'brig', 0.625f}};

std::string Name(const Shipped& s) {
    return CodeText(s.family) + " " + CodeText(s.id);
}

// The -1 is a marker: no value in kShipped equals it, so a call that leaves `value` unwritten
// fails the caller's comparison.
float FloatParameter(TPluginDataComponent* component, OSType key) {
    float value = -1;
    component->GetTemplateParameter(key, &value);
    return value;
}

TEST_F(ExtensionHost, ScanRegistersEveryShippedComponentFromItsModule) {
    EXPECT_TRUE(fScanned);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(fAlerts.shown.empty()) << "alert " << fAlerts.shown.front().id;
    for (const Shipped& s : kShipped) {
        TComponentInfo* info = Find(s.family, s.id);
        // ASSERT rather than EXPECT, since the lines below dereference `info`; a failure ends the
        // whole test, so later rows are not tried.
        ASSERT_NE(nullptr, info) << Name(s);
        EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind()) << Name(s);
        EXPECT_TRUE(info->HasResourceFile()) << Name(s);
        EXPECT_GT(info->GetParamMap()->Count(), 0) << Name(s) << ": the map comes from the module";
    }
}

TEST_F(ExtensionHost, FamiliesShowTheirNamesFromTheProgramResourcesAndKeepTheirFlags) {
    const struct {
        OSType family;
        const char* name;
        uint32_t flag;
    } kNames[] = {{'prim', "Primitives", 0}, {'lite', "Lights", 1}, {'came', "Cameras", 0},
                  {'defo', "Deformers", 1},  {'link', "Links", 1},  {'treb', "Behaviours", 1}};
    for (const auto& c : kNames) {
        TComponentFamily* family = fRegistry->FindFamily(c.family);
        ASSERT_NE(nullptr, family) << c.name;
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(c.name, family->name);
        EXPECT_EQ(c.flag, family->reserved) << c.name;
    }
}

TEST_F(ExtensionHost, EveryShippedComponentIsMadeWithItsPlugInObjectAndParameters) {
    for (const Shipped& s : kShipped) {
        TPluginDataComponent* component = Make(s.family, s.id);
        ASSERT_NE(nullptr, component) << Name(s);
        EXPECT_EQ(s.id, component->GetComponentID()) << Name(s);
        EXPECT_NE(nullptr, component->GetMainInterface()) << Name(s);
        ASSERT_NE(nullptr, component->GetParams().GetBlock()) << Name(s);
        // Setting a value other than the default shows that the parameter is really stored: a
        // SetParameter that did nothing would leave the default to be read back.
        component->SetParameter(s.key, &s.value);
        EXPECT_EQ(s.value, FloatParameter(component, s.key)) << Name(s);
        component->Release();
    }
}

TEST_F(ExtensionHost, CopyHasItsOwnPlugInObjectWithTheSameParameters) {
    for (const Shipped& s : kShipped) {
        TPluginDataComponent* original = Make(s.family, s.id);
        ASSERT_NE(nullptr, original) << Name(s);
        original->SetParameter(s.key, &s.value);
        TPluginDataComponent* copy = Copy(original);
        ASSERT_NE(nullptr, copy) << Name(s);
        EXPECT_NE(original->GetPlugInObject(), copy->GetPlugInObject()) << Name(s);
        // Has to come before the copy is changed below, while both still hold s.value.
        EXPECT_TRUE(original->IsEqual(copy)) << Name(s);
        EXPECT_EQ(s.value, FloatParameter(copy, s.key)) << Name(s);
        // The two go their own ways afterwards.
        const float other = s.value + 1;
        copy->SetParameter(s.key, &other);
        // If the two shared one parameter block, the original would now read the copy's value, for
        // example 86 instead of 85 for 'coni'.
        EXPECT_EQ(s.value, FloatParameter(original, s.key)) << Name(s);
        EXPECT_FALSE(original->IsEqual(copy)) << Name(s);
        copy->Release();
        original->Release();
    }
}

TEST_F(ExtensionHost, EveryShippedComponentSurvivesASceneFile) {
    for (const Shipped& s : kShipped) {
        TPluginDataComponent* original = Make(s.family, s.id);
        ASSERT_NE(nullptr, original) << Name(s);
        // Without this, a reader that dropped the parameters and left the defaults could still
        // pass the checks below.
        original->SetParameter(s.key, &s.value);
        TPluginDataComponent* read = RoundTripThroughScene(original);
        ASSERT_NE(nullptr, read) << Name(s);
        EXPECT_EQ(s.id, read->GetComponentID()) << Name(s);
        EXPECT_NE(nullptr, read->GetMainInterface()) << Name(s);
        EXPECT_EQ(s.value, FloatParameter(read, s.key)) << Name(s);
        // The original is held until here because the component read back is compared with it as a
        // whole, beyond the one float checked above.
        EXPECT_TRUE(original->IsEqual(read)) << Name(s);
        read->Release();
        original->Release();
    }
}

} // namespace

}  // namespace ShippedModulesTestFile
