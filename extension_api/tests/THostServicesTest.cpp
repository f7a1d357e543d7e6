#include "extension_api/THostServices.h"

#include "components/ExtensionScan.h"
#include "components/tests/ProgramResourcesFixture.h"

#include <gtest/gtest.h>

namespace {

using component_test::Longs;

TEST(THostServices, AnswersItsTwoIdentitiesWithAReference) {
    auto* host = new THostServices;
    struct Case {
        IID iid;
        HRESULT result;
    };
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const Case cases[] = {{IID_IUnknown, S_OK},
                          {IID_IHostServices, S_OK},
                          {IID_IClassFactory, E_NOINTERFACE},
                          {other, E_NOINTERFACE}};
    for (const Case& c : cases) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, host->QueryInterface(c.iid, &object));
        EXPECT_EQ(c.result == S_OK ? static_cast<IHostServices*>(host) : nullptr, object);
        if (object) {
            EXPECT_EQ(1u, host->Release()); // the reference the answer took
        }
    }
    EXPECT_EQ(E_POINTER, host->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(2u, host->AddRef());
    EXPECT_EQ(1u, host->Release());
    EXPECT_EQ(0u, host->Release()); // deleted (the sanitizer sees a leak or a double free)
}

TEST(THostServices, ReportsTheApiVersionTheScanRead) {
    component_test::TProgramResources program(
        component_test::ProgramResourcesWith({{'APIV', 1000, Longs({7})}}));
    EXPECT_FALSE(ScanExtensionModules("/nonexistent", nullptr)); // no folder, but the version is read
    THostServices host;
    EXPECT_EQ(7, host.GetAPIVersion());
}

} // namespace
