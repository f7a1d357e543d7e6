#include "components/ExtensionScan.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "platform/com/ComLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TTestInstance final : public TExternalComponent {};
TExternalComponent* NewTestInstance() {
    return new TTestInstance;
}

/// The test module's exported resource image.
std::vector<uint8_t> ModuleImage() {
    HINSTANCE module = CoLoadLibrary(TESSERA_TEST_MODULE, FALSE);
    EXPECT_NE(nullptr, module);
    auto image = reinterpret_cast<const uint8_t*>(GetProcAddress(module, kModuleResourceImageSymbol));
    auto size = reinterpret_cast<const uint32_t*>(GetProcAddress(module, kModuleResourceImageSizeSymbol));
    std::vector<uint8_t> bytes(image, image + *size);
    CoFreeLibrary(module);
    return bytes;
}

/// An extension folder holding a copy of the test module in a subfolder.
class ScanModulesTest : public testing::Test {
protected:
    void SetUp() override {
        fFolder = fs::temp_directory_path() / ("scanmodules-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(fFolder);
        fs::create_directories(fFolder / "lights");
        fFolder = fs::canonical(fFolder);
        fModulePath = fFolder / "lights" / "TestModule.so";
        fs::copy_file(TESSERA_TEST_MODULE, fModulePath);
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
        fContext.registry = fRegistry;
        fContext.levels = fLevels;
        fContext.hostVersion = 5;
    }
    void TearDown() override {
        DeleteComponentRegistry();
        fs::remove_all(fFolder);
    }

    /// Scans, creates the component through the module and shuts down: answers the
    /// registered information text.
    std::string ScanCreateAndShutDown() {
        EXPECT_TRUE(ScanExtensionModules(fFolder.c_str(), fContext));
        EXPECT_FALSE(IsModuleLoaded(fModulePath.c_str())); // the scan keeps no use
        TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
        if (!info) return "(not registered)";
        std::string information = info->GetInformation().GetText();
        EXPECT_STREQ("Test light", info->GetName().GetText());
        TExternalComponent* instance = fRegistry->NewComponent('lite', 'test');
        EXPECT_NE(nullptr, instance);
        if (instance) {
            auto* object = static_cast<ITestComponent*>(instance->GetPlugInObject());
            EXPECT_EQ(4242, object->GetAnswer());
        }
        EXPECT_TRUE(IsModuleLoaded(fModulePath.c_str()));
        delete instance;
        DeleteComponentRegistry();
        EXPECT_FALSE(IsModuleLoaded(fModulePath.c_str()));
        fRegistry = CreateComponentRegistry();
        return information;
    }

    const TApiLevel fLevels[1] = {{'lite', 2}};
    fs::path fFolder, fModulePath;
    TComponentRegistry* fRegistry = nullptr;
    TScanContext fContext;
};

TEST_F(ScanModulesTest, RegistersFromTheDtaFileBesideTheModule) {
    std::vector<uint8_t> image = ModuleImage();
    // A text of the ".DTA" file's own, in the record's information field (image offset 260 + 172).
    const char text[] = "From the DTA file";
    image.at(432) = uint8_t(sizeof text - 1);
    std::memcpy(&image.at(433), text, sizeof text - 1);
    std::ofstream(fFolder / "lights" / "TestModule.DTA", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    EXPECT_EQ("From the DTA file", ScanCreateAndShutDown());
}

TEST_F(ScanModulesTest, RegistersFromTheModulesOwnResourceImage) {
    EXPECT_EQ("A light of the test module", ScanCreateAndShutDown());
}

} // namespace
