/*
 * Runs the component host from start-up to shut-down against a temporary program folder and a
 * program resource file made for the test. Start-up calls back to register the families and
 * built-in components, scans the extension folder, adds renderer aliases and checks the 'reqX'
 * list of required components. The tests look at the resulting registry, at the recorded alerts
 * and at the failure raised. The program resources must be in place before the host starts,
 * because start-up reads its lists from them.
 */
#include "components/ComponentHost.h"

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ComponentHostTestFile {

namespace {

using component_test::Longs;
using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

class TTestInstance final : public TExternalComponent {};
TExternalComponent* NewTestInstance() {
    return new TTestInstance;
}
TExternalComponent* CreateBuiltIn(TComponentInfo*) {
    return new TTestInstance;
}

/// What the subsystems register before the scan: lights (for the test module) and two built-in
/// renderers.
void RegisterFamilies(TComponentRegistry& registry, void*) {
    registry.RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'void', nullptr);
    registry.RegisterFamily("Renderers", 'rend', nullptr, &NewTestInstance, 'zbuf', nullptr);
    registry.AddBuiltInComponent('rend', "Z-buffer", 'zbuf', &CreateBuiltIn, nullptr, nullptr, 0);
    // The target of the aliases 'kbmR' and 'rayt'; without this component neither alias is added.
    registry.AddBuiltInComponent('rend', "Ray tracer", 'abRT', &CreateBuiltIn, nullptr, nullptr, 0);
}

/// A program folder whose extension folder "Ext" holds a copy of the test module.
class ComponentHostTest : public testing::Test {
protected:
    // Lays out the folder before any start, since the scan looks for modules during
    // StartComponentHost. Tests change fStartup afterwards, for example to turn on the safe start.
    void SetUp() override {
        std::filesystem::create_directories(fProgramFolder.File("Ext/lights"));
        fModulePath = fProgramFolder.File("Ext/lights/TestModule.so");
        CopyTestModuleWithResourceFile(fModulePath);
        fStartup.programFolder = fProgramFolder.Path().c_str();
        fStartup.registerFamilies = &RegisterFamilies;
    }
    // Also runs after tests that have shut the host down themselves and after a start-up that
    // failed, so a second shut-down has to do no harm. Resources held by a local of the test body
    // are already gone at this point.
    void TearDown() override { ShutDownComponentHost(); }

    TempFolder fProgramFolder{"program"};
    std::string fModulePath;
    TComponentHostStartup fStartup;
    TAlertRecorder fAlerts;
};

TEST_F(ComponentHostTest, StartsInOrderAndFreesTheModulesAtExit) {
    // Each requirement is three longs: a family, an id and a number. One is met by the scanned
    // module, the other by a built-in component, so both sources have to be registered before the
    // list is checked.
    TProgramResources program(
        ProgramResourcesWith({{'reqX', 1000, Longs({'lite', 'test', 1, 'rend', 'zbuf', 1})}}));
    EXPECT_NO_FAILURE(StartComponentHost(fStartup));
    EXPECT_TRUE(fAlerts.shown.empty());
    TComponentRegistry* registry = GetComponentRegistry();
    ASSERT_NE(nullptr, registry);
    EXPECT_NE(nullptr, registry->FindComponent('lite', 'test')); // registered by the scan
    EXPECT_EQ(5, GetHostAPIVersion());
    EXPECT_EQ('abRT', registry->ResolveAlias('rend', 'kbmR'));
    EXPECT_EQ('abRT', registry->ResolveAlias('rend', 'rayt'));
    EXPECT_EQ('zbuf', registry->ResolveAlias('rend', 'kbmZ'));
    TExternalComponent* light = registry->NewComponent('lite', 'test');
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(4242, static_cast<ITestComponent*>(light->GetPlugInObject())->GetAnswer());
    // The plug-in object's code lives in the module, so the instance has to go before shut-down
    // unloads it.
    delete light;
    // Deleting the only instance does not unload the module; it stays loaded until the host shuts
    // down.
    EXPECT_TRUE(IsModuleLoaded(fModulePath.c_str()));
    ShutDownComponentHost();
    EXPECT_EQ(nullptr, GetComponentRegistry());
    EXPECT_FALSE(IsModuleLoaded(fModulePath.c_str()));
}

TEST_F(ComponentHostTest, MissingRequiredComponentShowsAlert1002AndEndsSilently) {
    // Nothing registers 'gone', so the start has to fail although 'lite' 'test' is found. The user
    // has seen the alert by then, and the failure carries number 0 and the silent message so that
    // it is not reported a second time.
    TProgramResources program(
        ProgramResourcesWith({{'reqX', 1000, Longs({'lite', 'test', 1, 'rend', 'gone', 1})}}));
    auto raised = CatchRaisedFailure([&] { StartComponentHost(fStartup); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(0, raised->Number());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    const std::vector<std::pair<int16_t, std::string>> expected = {{1002, ""}};
    EXPECT_EQ(expected, fAlerts.IdsAndFirstTexts());
}

TEST_F(ComponentHostTest, SafeStartRegistersOnlyRequiredComponents) {
    struct Case {
        resource_test::Bytes required;
        bool registered;
    };
    // The module offers 'test' in both cases, and only the list decides whether it is registered.
    // 'othr' exists nowhere, yet with 0 as its third number the start still succeeds.
    const Case cases[] = {{Longs({'lite', 'test', 0}), true}, {Longs({'lite', 'othr', 0}), false}};
    fStartup.safeStart = true;
    for (const Case& c : cases) {
        TProgramResources program(ProgramResourcesWith({{'reqX', 1000, c.required}}));
        EXPECT_NO_FAILURE(StartComponentHost(fStartup));
        EXPECT_EQ(c.registered, GetComponentRegistry()->FindComponent('lite', 'test') != nullptr);
        // Shut down inside the loop, while this case's resources are still open, so that the next
        // case starts with a new registry and its own list.
        ShutDownComponentHost();
    }
}

TEST_F(ComponentHostTest, RendererAliasWithoutItsTargetIsLeftOut) {
    TProgramResources program;
    // Builds the registry by hand instead of starting the host, to leave out 'abRT'. Of the three
    // aliases only 'kbmZ', which points to 'zbuf', can then be added.
    TComponentRegistry* registry = CreateComponentRegistry();
    registry->RegisterFamily("Renderers", 'rend', nullptr, &NewTestInstance, 'zbuf', nullptr);
    registry->AddBuiltInComponent('rend', "Z-buffer", 'zbuf', &CreateBuiltIn, nullptr, nullptr, 0);
    AddRendererAliases(*registry);
    EXPECT_EQ(nullptr, registry->FindComponent('rend', 'rayt'));
    EXPECT_EQ(nullptr, registry->FindComponent('rend', 'kbmR'));
    ASSERT_NE(nullptr, registry->FindComponent('rend', 'kbmZ'));
    EXPECT_TRUE(registry->FindComponent('rend', 'kbmZ')->IsAlias());
}

} // namespace

namespace {

TEST(ComponentHost, ProgramResourceFileHoldsWhatStartUpReads) {
    component_test::TProgramResources program(TESSERA_DTA_PATH);
    TempFolder programFolder("program");
    TAlertRecorder alerts;
    TComponentHostStartup startup;
    startup.programFolder = programFolder.Path().c_str(); // no extension folder in it
    // The program requires the 'zbuf' renderer, which no module in the folder provides: the
    // start-up reads everything, then stops with alert 1002 and the silent failure.
    auto raised = CatchRaisedFailure([&] { StartComponentHost(startup); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    // The version and its text can still be read after the failed start, because the host is shut
    // down only at the end of the test.
    EXPECT_GT(GetHostAPIVersion(), 0);
    EXPECT_GT(GetHostVersionText().GetByteLength(), 0);
    TString255 folderName;
    GetIndexedString(folderName, 9950, 1);
    EXPECT_GT(folderName.GetByteLength(), 0);
    // Stops the test if there is no alert, since the next line reads the first entry.
    ASSERT_EQ(1u, alerts.shown.size());
    EXPECT_EQ(kAlertRequiredComponentMissing, alerts.shown[0].id);
    ShutDownComponentHost();
}

} // namespace

}  // namespace ComponentHostTestFile
