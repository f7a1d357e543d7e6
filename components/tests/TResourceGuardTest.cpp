/*
 * Tests that entering a plug-in module puts its resource file in front of the program's and makes
 * its instance current, and that leaving undoes this. Each test works on a private copy of the
 * test module and compares the resource chain before, during and after a guard's scope. List 700
 * exists in both the program's and the module's resources, so its text tells which file answered,
 * while list 701 exists only in the program's. Guards are made from a module or a component
 * instance, and the last test takes the same steps through the host callbacks, where the caller
 * keeps the saved chain itself.
 */
#include "components/TResourceGuard.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace TResourceGuardTestFile {

namespace {

using component_test::TProgramResources;
using resource_test::BuildResourceFile;
using resource_test::StringList;

/// A folder holding "Module.so" (a copy of the test module) and, when asked, "Module.DTA" with
/// 'STR#' 700 = "module text".
class ResourceGuardTest : public testing::Test {
protected:
    // Only the module is copied here. Tests that need "Module.DTA" write it before the first
    // guard, because a guard that finds no file settles the matter for that module object.
    void SetUp() override {
        fModulePath = fFolder.File("Module.so");
        std::filesystem::copy_file(TESSERA_TEST_MODULE, fModulePath);
        fModule = std::make_unique<TPlugInModule>(fModulePath.c_str());
    }
    void WriteModuleResources() {
        resource_test::Bytes bytes = BuildResourceFile({{'STR#', 700, StringList({"module text"})}});
        // The stream is a temporary, so it is flushed and closed when the statement ends, and a
        // guard can open the complete file straight away.
        std::ofstream(fFolder.File("Module.DTA"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    KResourceFile* Chain() const { return GetAppContext()->GetCurrentChain(); }
    // Takes string 1, the first of the list, from whichever file in the current chain answers
    // first.
    std::string Text(int16_t list) const {
        TString255 text;
        GetIndexedString(text, list, 1);
        return text.GetText();
    }

    // Members are destroyed in reverse order: the module object goes first, then the folder
    // holding its files, and the program's resources last.
    TProgramResources fProgram{component_test::ProgramResourcesWith(
        {{'STR#', 700, StringList({"program text"})}, {'STR#', 701, StringList({"program only"})}})};
    TempFolder fFolder{"guard"};
    std::string fModulePath;
    std::unique_ptr<TPlugInModule> fModule;
};

TEST_F(ResourceGuardTest, PutsTheModuleFileInFrontAndTakesItOutAgain) {
    WriteModuleResources();
    KResourceFile* program = Chain();
    int16_t number = 0;
    {
        TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
        ASSERT_NE(program, Chain());
        EXPECT_EQ(program, Chain()->GetNextFile());
        EXPECT_EQ("module text", Text(700));  // the module's own resource first
        EXPECT_EQ("program only", Text(701)); // then the program's
        // Copied out while the file is still open, so that the lookup after the scope can show
        // that the guard closed it.
        number = Chain()->GetFileNumber();
        EXPECT_EQ(number, fModule->GetResourceFileState());
    }
    EXPECT_EQ(program, Chain());
    EXPECT_EQ(nullptr, FindResourceFileByNumber(number)); // closed
    EXPECT_EQ("program text", Text(700));
}

// The chain grows from program to first to a second opening in front of it. The inner guard's end
// takes off the second, and the outer restore takes off the first.
TEST_F(ResourceGuardTest, NestedEntriesOpenTheFileTwiceUnderOneNumberAndEachRestoreClosesOne) {
    WriteModuleResources();
    KResourceFile* program = Chain();
    TResourceGuard outer = TResourceGuard::ForModule(fModule.get());
    KResourceFile* first = Chain();
    {
        TResourceGuard inner = TResourceGuard::ForModule(fModule.get());
        EXPECT_NE(first, Chain());
        EXPECT_EQ(first, Chain()->GetNextFile());
        EXPECT_EQ(first->GetFileNumber(), Chain()->GetFileNumber());
    }
    EXPECT_EQ(first, Chain());
    outer.Restore();
    EXPECT_EQ(program, Chain());
    // The destructor of `outer` still runs after this, so a repeated restore must leave the chain
    // alone.
    outer.Restore(); // only the first restore does anything
    EXPECT_EQ(program, Chain());
    EXPECT_EQ("program text", Text(700));
}

TEST_F(ResourceGuardTest, ModuleWithoutResourceFileIsLookedAtOnceAndNeverOpened) {
    KResourceFile* program = Chain();
    {
        TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
        EXPECT_EQ(program, Chain());
    }
    // After a look that found no file the state reads -3, where an entered module has its open
    // file's number.
    EXPECT_EQ(-3, fModule->GetResourceFileState());
    WriteModuleResources(); // appears later: not looked at again
    {
        TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
        EXPECT_EQ(program, Chain());
    }
    EXPECT_EQ(program, Chain());
}

TEST_F(ResourceGuardTest, LinkedResourceFileIsNotFollowed) {
    TempFolder outside("outside");
    resource_test::Bytes bytes = BuildResourceFile({{'STR#', 700, StringList({"outside text"})}});
    std::ofstream(outside.File("Other.DTA"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The link bears the name the module's own file would have and leads to a well-formed file, so
    // only its being a link can explain the refusal. Were it followed, list 700 would read
    // "outside text".
    std::filesystem::create_symlink(outside.File("Other.DTA"), fFolder.File("Module.DTA"));
    EXPECT_FALSE(fModule->HasResourceFile());
    TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
    EXPECT_EQ("program text", Text(700));
}

TEST_F(ResourceGuardTest, FailureRestoresTheChainAndPassesOnUnchanged) {
    WriteModuleResources();
    KResourceFile* program = Chain();
    // The failure leaves the lambda while the guard is alive, so the guard's destructor does the
    // restoring during unwinding.
    auto raised = CatchRaisedFailure([&] {
        TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
        Failure(1234, 0x10002);
    });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(1234, raised->Number());
    EXPECT_EQ(0x10002, raised->Message());
    EXPECT_EQ(program, Chain());
    EXPECT_EQ(GetModuleHandle(nullptr), GetCurrentInstance());
}

TEST_F(ResourceGuardTest, ModuleInstanceIsCurrentWhileItsCodeRuns) {
    // The instance exists only once the module is loaded; the `Release` at the end balances this
    // call.
    ASSERT_TRUE(fModule->Load());
    EXPECT_EQ(GetModuleHandle(nullptr), GetCurrentInstance()); // the program's own by default
    {
        TResourceGuard guard = TResourceGuard::ForModule(fModule.get());
        EXPECT_EQ(fModule->GetInstance(), GetCurrentInstance());
        {
            TResourceGuard builtIn = TResourceGuard::ForModule(nullptr); // enters nothing
            EXPECT_EQ(fModule->GetInstance(), GetCurrentInstance());
        }
        EXPECT_EQ(fModule->GetInstance(), GetCurrentInstance());
    }
    EXPECT_EQ(GetModuleHandle(nullptr), GetCurrentInstance());
    fModule->Release();
}

TEST_F(ResourceGuardTest, InstanceGuardEntersItsDescriptorsModuleAndRefusesNull) {
    WriteModuleResources();
    CreateComponentRegistry();
    GetComponentRegistry()->RegisterFamily("Lights", 'lite', nullptr, nullptr, 'void', nullptr);
    GetComponentRegistry()->AddPlugInComponent('lite', "Test", 'test', fModule.get(), &IID_ITestComponent,
                                               &CLSID_TestComponent, nullptr, nullptr, 0);
    struct TInstance : TExternalComponent {};
    TInstance instance, orphan;
    // The descriptor was registered with `fModule`, which is how a guard gets from the instance to
    // its module. `orphan` is given none.
    instance.SetComponentInfo(GetComponentRegistry()->FindComponent('lite', 'test'));
    KResourceFile* program = Chain();
    {
        TResourceGuard guard(&instance);
        EXPECT_EQ("module text", Text(700));
    }
    {
        TResourceGuard guard(&orphan); // no descriptor: nothing entered
        EXPECT_EQ(program, Chain());
    }
    // The constructor itself raises the failure, so no guard exists to restore anything and the
    // chain must still be untouched.
    EXPECT_FAILURE(TResourceGuard guard(static_cast<TExternalComponent*>(nullptr)), -30009);
    EXPECT_EQ(program, Chain());
    // The registry was handed a plain pointer to the module, so it is deleted while the fixture
    // still holds `fModule`.
    DeleteComponentRegistry();
}

TEST_F(ResourceGuardTest, HostCallbacksSetUpAndRestoreForModuleCode) {
    WriteModuleResources();
    ASSERT_TRUE(fModule->Load());
    InstallPlugInCallbacks();
    // The lookup goes by name alone, so the cast supplies the signature and must match the
    // callback's real parameters.
    auto setup = reinterpret_cast<void (*)(TPlugInModule*, KResourceFile**)>(
        LookupHostCallback("VTDLLxSetupResource"));
    auto restore = reinterpret_cast<void (*)(TPlugInModule*, KResourceFile*)>(
        LookupHostCallback("VTDLLxRestoreResource"));
    // Stops the test before it calls through the stub.
    ASSERT_NE(&MissingCallbackStub, reinterpret_cast<PlugInFunction>(setup));
    ASSERT_NE(&MissingCallbackStub, reinterpret_cast<PlugInFunction>(restore));
    KResourceFile* program = Chain();
    KResourceFile* saved = nullptr;
    setup(fModule.get(), &saved);
    EXPECT_EQ(program, saved);
    EXPECT_EQ("module text", Text(700));
    restore(nullptr, saved);
    EXPECT_EQ(program, Chain());
    EXPECT_EQ(fModule->GetInstance(), GetCurrentInstance()); // the instance stays the module's
    setup(nullptr, nullptr); // neither a module nor a place to save: changes nothing
    EXPECT_EQ(program, Chain());
    // `restore` left the module's instance current, so it is cleared by hand before the module is
    // released.
    SetCurrentInstance(nullptr);
    RemovePlugInCallbacks();
    FreeComponentLock();
    fModule->Release();
}

} // namespace

}  // namespace TResourceGuardTestFile
