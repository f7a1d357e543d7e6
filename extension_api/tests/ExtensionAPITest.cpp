/*
 * Checks when the host's service objects exist and how modules, streams and native objects reach
 * them. `InstallExtensionAPI` only sets hooks; creating the component registry starts the services
 * and deleting it ends them, so the tests that need the services create the registry themselves. A
 * module gets the host object when it is loaded, which is why hooks and registry must be in place
 * before `Load`.
 */
#include "extension_api/ExtensionAPI.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/THostServices.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/TMemoryStream.h"
#include "interfaces/IShadingServices.h"
#include "interfaces/NativeWrappers.h"

#include <gtest/gtest.h>

namespace ExtensionAPITestFile {

namespace {

using component_test::Longs;

class ExtensionAPITest : public testing::Test {
protected:
    void SetUp() override { InstallExtensionAPI(); }
    // Runs after tests that have already deleted the registry or never made one, so
    // `DeleteComponentRegistry` must accept finding none.
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }
    component_test::TProgramResources fProgram{
        component_test::ProgramResourcesWith({{'APIV', 1000, Longs({9})}})};
};

// `IID_IHostServices` is left out: the host object is reached through `GetHostServices`, and
// `GetServiceObject` answers null for it.
const IID* const kServiceIdentities[] = {&IID_IFactoryServices, &IID_IMenuServices, &IID_ICommandServices,
                                         &IID_IThreadServices,  &IID_IViewServices, &IID_IShadingServices};

TEST_F(ExtensionAPITest, LivesFromTheRegistrysCreationToItsShutdown) {
    EXPECT_EQ(nullptr, GetHostServices());
    CreateComponentRegistry();
    EXPECT_NE(nullptr, GetHostServices());
    for (const IID* iid : kServiceIdentities) EXPECT_NE(nullptr, GetServiceObject(*iid));
    EXPECT_EQ(nullptr, GetServiceObject(IID_IHostServices)) << "not a service object";
    DeleteComponentRegistry();
    EXPECT_EQ(nullptr, GetHostServices());
    for (const IID* iid : kServiceIdentities) EXPECT_EQ(nullptr, GetServiceObject(*iid));
    ShutdownExtensionAPI(); // a second shutdown finds nothing to do
}

// The two added references are never given back. Shutdown must not wait for the counts to reach
// zero.
TEST_F(ExtensionAPITest, ShutdownDeletesTheObjectsWhateverTheirCounts) {
    CreateComponentRegistry();
    IHostServices* host = GetHostServices();
    host->AddRef();
    static_cast<IUnknown*>(GetServiceObject(IID_IThreadServices))->AddRef();
    DeleteComponentRegistry(); // the sanitizer sees the object if it is left behind
    EXPECT_EQ(nullptr, GetHostServices());
}

// The host starts with one reference, so a single `Release` ends it while the other service
// objects live on. Their `QueryInterface` must then refuse the host and write null over the 1 that
// `answer` starts with.
TEST_F(ExtensionAPITest, AnExtensionThatReleasesTheHostToZeroEndsIt) {
    CreateComponentRegistry();
    EXPECT_EQ(0u, GetHostServices()->Release());
    EXPECT_EQ(nullptr, GetHostServices());
    void* answer = reinterpret_cast<void*>(1);
    auto* threads = static_cast<IUnknown*>(GetServiceObject(IID_IThreadServices));
    EXPECT_EQ(E_NOINTERFACE, threads->QueryInterface(IID_IHostServices, &answer));
    EXPECT_EQ(nullptr, answer);
    DeleteComponentRegistry(); // deletes nothing twice
}

TEST_F(ExtensionAPITest, TheComponentHostLendsStreamsThroughTheInterfaces) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    IUnknown* lent = GetStreamExtension(stream);
    ASSERT_NE(nullptr, lent);
    void* host = nullptr;
    ASSERT_EQ(S_OK, lent->QueryInterface(IID_HostStream, &host));
    EXPECT_EQ(static_cast<void*>(&stream), host);
    // Gives back the reference that `QueryInterface` added to the stream.
    static_cast<TStream*>(host)->Release();
    EXPECT_EQ(lent, stream.GetOuter());
    // The lent object stays the stream's outer until its last reference goes, then unlinks itself.
    EXPECT_EQ(0u, lent->Release());
    EXPECT_EQ(nullptr, stream.GetOuter());

    SetExtensionInterfaceHooks({});
    EXPECT_EQ(nullptr, GetStreamExtension(stream)) << "no extension interfaces, nothing to lend";
}

// `SetUp` alone must have filled these four hooks; no registry is needed for them.
TEST_F(ExtensionAPITest, NativesLinkAndDeleteTheirWrappersThroughTheInterfaces) {
    EXPECT_EQ(&LinkInterfaceWrappers, gNativeWrapperHooks.link);
    EXPECT_EQ(&DeleteInterfaceWrapper, gNativeWrapperHooks.destroy);
    EXPECT_EQ(&SetInterfaceWrapperOuter, gNativeWrapperHooks.setOuter);
    EXPECT_EQ(&QueryInterfaceWrapperOwn, gNativeWrapperHooks.queryOwn);
}

TEST_F(ExtensionAPITest, ModuleInitEntryReceivesTheHostServiceObject) {
    CreateComponentRegistry();
    // No module is found in this folder; the call is made for the version, 9, which comes from the
    // 'APIV' resource of `fProgram`.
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
    // Cleared before the registry is created, so no host object is there to hand over and the
    // module's function answers -1.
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

}  // namespace ExtensionAPITestFile
