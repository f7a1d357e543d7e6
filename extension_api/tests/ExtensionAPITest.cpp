#include "extension_api/ExtensionAPI.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/THostServices.h"
#include "extensions/testmodule/TestObject.h"

#include <gtest/gtest.h>

namespace {

using component_test::Longs;

class ExtensionAPITest : public testing::Test {
protected:
    void SetUp() override { InstallExtensionAPI(); }
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }
    component_test::TProgramResources fProgram{
        component_test::ProgramResourcesWith({{'APIV', 1000, Longs({9})}})};
};

TEST_F(ExtensionAPITest, LivesFromTheRegistrysCreationToItsShutdown) {
    EXPECT_EQ(nullptr, GetHostServices());
    CreateComponentRegistry();
    EXPECT_NE(nullptr, GetHostServices());
    DeleteComponentRegistry();
    EXPECT_EQ(nullptr, GetHostServices());
    ShutdownExtensionAPI(); // a second shutdown finds nothing to do
}

TEST_F(ExtensionAPITest, ModuleInitEntryReceivesTheHostServiceObject) {
    CreateComponentRegistry();
    ScanExtensionModules("/nonexistent", nullptr); // reads the host API version
    TPlugInModule module(TESSERA_TEST_MODULE);
    ASSERT_TRUE(module.Load());
    auto hostVersion = reinterpret_cast<TestModuleHostAPIVersionFunction>(
        GetProcAddress(module.GetInstance(), "TestModuleHostAPIVersion"));
    ASSERT_NE(nullptr, hostVersion);
    EXPECT_EQ(9, hostVersion()); // asked through the object the module received
    module.Release();
}

TEST_F(ExtensionAPITest, WithoutTheExtensionInterfacesModulesReceiveNoHost) {
    SetExtensionInterfaceHooks({});
    CreateComponentRegistry();
    TPlugInModule module(TESSERA_TEST_MODULE);
    ASSERT_TRUE(module.Load());
    auto hostVersion = reinterpret_cast<TestModuleHostAPIVersionFunction>(
        GetProcAddress(module.GetInstance(), "TestModuleHostAPIVersion"));
    EXPECT_EQ(-1, hostVersion());
    module.Release();
}

} // namespace
