/*
 * Runs the extension scan on real copies of the test module and checks what reaches the component
 * registry, which alerts appear and whether the module stays loaded. The fixture prepares a
 * temporary folder with one module, a registry with the family 'lite' and a scan context; its
 * tests then put description files beside the module or install a hook before they scan. Another
 * group calls the program-level scan, which takes the folder name and the API numbers from the
 * program resources instead of a context. The registry is shared by the process, so each one
 * created here is deleted again.
 */
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "platform/winapi/ComLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace ScanModulesTestFile {

namespace fs = std::filesystem;

namespace {

class TTestInstance final : public TExternalComponent {};
TExternalComponent* NewTestInstance() {
    return new TTestInstance;
}

/// An extension folder holding a copy of the test module in a subfolder.
class ScanModulesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's folders.
        fFolder = fs::temp_directory_path() / ("scanmodules-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(fFolder);
        fs::create_directories(fFolder / "lights");
        // canonical() needs an existing path, so it comes after create_directories. It resolves
        // symbolic links in the temp directory, which could otherwise make fModulePath differ from
        // a resolved path when the two are compared as text.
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
        EXPECT_TRUE(ScanExtensionFolders(fFolder.c_str(), fContext));
        EXPECT_FALSE(IsModuleLoaded(fModulePath.c_str())); // the scan keeps no use
        TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
        // A missing descriptor is answered as text, so the caller's comparison shows it and
        // nothing below uses a null pointer.
        if (!info) return "(not registered)";
        // Copied into a string of its own, because the registry it comes from is deleted before
        // this method returns.
        std::string information = info->GetInformation().GetText();
        EXPECT_STREQ("Test light", info->GetName().GetText());
        TExternalComponent* instance = fRegistry->NewComponent('lite', 'test');
        EXPECT_NE(nullptr, instance);
        if (instance) {
            auto* object = static_cast<ITestComponent*>(instance->GetPlugInObject());
            EXPECT_EQ(4242, object->GetAnswer());
        }
        EXPECT_TRUE(IsModuleLoaded(fModulePath.c_str()));
        // The instance goes before the registry: deleting the registry unloads the module, and
        // with it the code behind the instance's plug-in object.
        delete instance;
        DeleteComponentRegistry();
        EXPECT_FALSE(IsModuleLoaded(fModulePath.c_str()));
        // Gives TearDown a registry to delete. fContext still holds the pointer from SetUp, so a
        // test does no further scan with it after this helper.
        fRegistry = CreateComponentRegistry();
        return information;
    }

    // Built before SetUp and destroyed after TearDown, so these program resources are in place for
    // as long as the registry exists.
    component_test::TProgramResources fProgram;
    const TApiLevel fLevels[1] = {{'lite', 2}};
    fs::path fFolder, fModulePath;
    TComponentRegistry* fRegistry = nullptr;
    TScanContext fContext;
};

TEST_F(ScanModulesTest, RegistersFromTheDtaFileBesideTheModule) {
    std::vector<uint8_t> image = TestModuleDescriptions();
    // A text of the ".DTA" file's own, in the record's information field (image offset 260 + 172).
    const char text[] = "From the DTA file";
    // The field is a length byte followed by the characters: 260 + 172 = 432 takes the length 17,
    // and the text starts at 433. The closing zero counted by sizeof is left out of both.
    image.at(432) = uint8_t(sizeof text - 1);
    std::memcpy(&image.at(433), text, sizeof text - 1);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the scan opens it.
    std::ofstream(fFolder / "lights" / "TestModule.DTA", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    EXPECT_EQ("From the DTA file", ScanCreateAndShutDown());
}

TEST_F(ScanModulesTest, HandsAModuleWithoutResourceFileToTheExtensionInterfaces) {
    // Alone, the component host reads no module's own image.
    EXPECT_TRUE(ScanExtensionFolders(fFolder.c_str(), fContext));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('lite', 'test'));

    // Static, so that the hook can reach it without a capture. A static also keeps its content
    // when the test is repeated in one process, hence the clear().
    static std::vector<std::string> gHanded;
    gHanded.clear();
    TExtensionInterfaceHooks hooks;
    hooks.enumComponentResources = [](TPlugInModule* module, const TScanContext& context, const TString& name) {
        // Path and name go into one string, so the comparison below checks both at once, and the
        // length of the list shows that the module was handed over only once.
        gHanded.push_back(std::string(module->GetPath().GetText()) + " " + name.GetText());
        EXPECT_NE(nullptr, context.registry);
    };
    SetExtensionInterfaceHooks(hooks);
    EXPECT_TRUE(ScanExtensionFolders(fFolder.c_str(), fContext));
    // Takes the hook out again, so that the scan at the end of this test and those of later tests
    // run without it.
    SetExtensionInterfaceHooks({});
    EXPECT_EQ(std::vector<std::string>{fModulePath.string() + " TestModule.so"}, gHanded);

    // A module with its ".DTA" file is read by the host itself.
    WriteTestModuleResourceFile(fModulePath);
    EXPECT_EQ("A light of the test module", ScanCreateAndShutDown());
}

} // namespace

namespace {

using component_test::Longs;
using component_test::ProgramResourcesWith;

TEST(ScanExtensionModules, ReadsItsInputsFromTheProgramResources) {
    TempFolder programFolder("program");
    fs::create_directories(programFolder.File("Ext"));
    CopyTestModuleWithResourceFile(programFolder.File("Ext/TestModule.so"));
    // For a program folder named "p" this gives "../p/Ext", which leads to the same folder that
    // the first case scans. A refusal can therefore only come from the form of the name, not from
    // a missing folder.
    const std::string climbing = "../" + fs::path(programFolder.Path()).filename().string() + "/Ext";
    struct Case {
        std::vector<resource_test::Resource> replaced;
        std::vector<OSType> removed;
        // `scanned` is the expected answer of ScanExtensionModules and `registered` tells whether
        // the module's light must be found afterwards; `alert` below is the id of the first alert,
        // 0 for none.
        bool scanned, registered;
        int16_t alert;
    };
    // The first row changes nothing and so relies on the standard program resources to name "Ext".
    // In the next two rows the module is refused with an alert, yet the scan as a whole still
    // answers true; false is kept for the rows without a usable folder name.
    const Case cases[] = {
        {{}, {}, true, true, 0},
        {{{'APIV', 1000, Longs({1})}}, {}, true, false, 1004},            // module level above the host
        {{{'APIL', 1000, Longs({1, 'lite', 3})}}, {}, true, false, 1003}, // below the family's minimum
        {{{'STR#', 9950, resource_test::StringList({"Other"})}}, {}, false, false, 0},
        {{}, {'STR#'}, false, false, 0}, // no folder name: nothing is scanned
        // A name that leaves the program's folder (here back into it) is no folder name.
        {{{'STR#', 9950, resource_test::StringList({climbing.c_str()})}}, {}, false, false, 0},
        {{{'STR#', 9950, resource_test::StringList({".."})}}, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        component_test::TProgramResources program(ProgramResourcesWith(c.replaced, c.removed));
        TAlertRecorder alerts;
        TComponentRegistry* registry = CreateComponentRegistry();
        registry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
        EXPECT_EQ(c.scanned, ScanExtensionModules(programFolder.Path().c_str(), nullptr));
        EXPECT_EQ(c.registered, registry->FindComponent('lite', 'test') != nullptr);
        // front() may not be called on an empty list, so the case without alerts is turned into 0
        // first.
        EXPECT_EQ(c.alert, alerts.shown.empty() ? 0 : alerts.shown.front().id);
        DeleteComponentRegistry();
    }
}

TEST(ScanExtensionModules, ProgramResourcesMustHoldTheApiLevelsAndVersion) {
    for (OSType missing : {'APIL', 'APIV'}) {
        component_test::TProgramResources program(ProgramResourcesWith({}, {missing}));
        CreateComponentRegistry();
        // The folder does not exist, so no module could be loaded even if the call got past the
        // missing record.
        EXPECT_FAILURE(ScanExtensionModules("/nonexistent", nullptr), -5);
        DeleteComponentRegistry();
    }
}

} // namespace

namespace {

TEST_F(ScanModulesTest, ModuleWithDamagedDescriptionsIsReportedAndTheScanGoesOn) {
    // "a-bad" comes first: a module whose ".DTA" holds a record cut short.
    fs::create_directories(fFolder / "a-bad");
    fs::copy_file(TESSERA_TEST_MODULE, fFolder / "a-bad" / "Bad.so");
    // The test module's own description record is 432 bytes long, so 100 bytes end well inside it.
    resource_test::Bytes shortRecord(100, 0);
    resource_test::Bytes bytes = resource_test::BuildResourceFile({{'COMP', 1, shortRecord}});
    std::ofstream(fFolder / "a-bad" / "Bad.DTA", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    WriteTestModuleResourceFile(fModulePath);
    TAlertRecorder alerts;
    // Checks two things at once: no failure leaves the scan, and its answer is still true in spite
    // of the bad module.
    EXPECT_NO_FAILURE(EXPECT_TRUE(ScanExtensionFolders(fFolder.c_str(), fContext)));
    EXPECT_EQ(1u, alerts.shown.size());
    // The parameter text still names the bad module, although the good one was scanned after it.
    EXPECT_STREQ("Bad.so", FailureParamText().GetText());
    EXPECT_NE(nullptr, fRegistry->FindComponent('lite', 'test')); // the next module still registers
}

} // namespace

namespace {

TEST_F(ScanModulesTest, ModuleWithAShortModuleRecordIsSkippedWithOneAlert) {
    // "a-bad" comes first: its light is a window module whose 'Modu' record is 451 bytes.
    fs::create_directories(fFolder / "a-bad");
    fs::copy_file(TESSERA_TEST_MODULE, fFolder / "a-bad" / "Bad.so");
    std::vector<uint8_t> image = TestModuleDescriptions();
    // Cuts the 432 bytes of the description out of the image, from 260 up to but not including
    // 692. This record stays whole, so only the module record beside it is too short.
    resource_test::Bytes description(image.begin() + 260, image.begin() + 260 + 432);
    resource_test::Bytes shortModule(451, 0);
    resource_test::Bytes bytes =
        resource_test::BuildResourceFile({{'COMP', 300, description}, {'Modu', 300, shortModule}});
    std::ofstream(fFolder / "a-bad" / "Bad.DTA", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    WriteTestModuleResourceFile(fModulePath);
    TAlertRecorder alerts;
    EXPECT_NO_FAILURE(EXPECT_TRUE(ScanExtensionFolders(fFolder.c_str(), fContext)));
    EXPECT_EQ(1u, alerts.Count()); // a beep when the same failure was shown a moment ago
    EXPECT_STREQ("Bad.so", FailureParamText().GetText());
    TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
    ASSERT_NE(nullptr, info); // the second module registered
    // The bad module describes the same light, so a descriptor left over from it would show up as
    // a second one in the family.
    EXPECT_EQ(nullptr, fRegistry->FindFamily('lite')->GetDescriptor(2));
    // Both modules offer 'lite'/'test', so finding the light does not tell whose it is; the path
    // shows that it came from the folder "lights".
    EXPECT_NE(std::string::npos, std::string(info->GetModule()->GetPath().GetText()).find("lights"));
}

} // namespace

}  // namespace ScanModulesTestFile
