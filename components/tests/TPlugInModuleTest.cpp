/*
 * Checks what hangs on a plug-in module's use count: Load and Release move it, and the module
 * leaves the process with the last release. CreateCOMComponent takes such a use for the object it
 * makes and keeps none when it fails. Other tests follow an exported function to its component:
 * the name is split into family, id and function, and the function lands in that component's
 * table. The registry and host callbacks are shared state, so a test that sets them up also takes
 * them down.
 */
#include "components/TPlugInModule.h"

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace TPlugInModuleTestFile {

namespace {

TEST(TPlugInModule, UseCountsAreExactAndTheLastReleaseFrees) {
    TPlugInModule module(TESSERA_TEST_MODULE);
    ASSERT_TRUE(module.Load());
    // Only raises the count: the init entries do not run again, which is why initCalls answers 2
    // below and not 4.
    ASSERT_TRUE(module.Load());
    EXPECT_EQ(2, module.GetUseCount());
    auto initCalls = reinterpret_cast<TestModuleInitCallsFunction>(
        GetProcAddress(module.GetInstance(), "TestModuleInitCalls"));
    ASSERT_NE(nullptr, initCalls);
    EXPECT_EQ(2, initCalls()); // both init entries, once each
    module.Release();
    EXPECT_TRUE(IsModuleLoaded(TESSERA_TEST_MODULE));
    module.Release();
    EXPECT_EQ(0, module.GetUseCount());
    EXPECT_EQ(nullptr, module.GetInstance());
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
    module.Release(); // no use held: nothing
    EXPECT_EQ(0, module.GetUseCount());
}

TEST(TPlugInModule, FailedLoadKeepsNoUseAndStaysFailed) {
    TPlugInModule module("/nonexistent/Missing.so");
    EXPECT_FALSE(module.Load());
    EXPECT_EQ(0, module.GetUseCount());
    EXPECT_FALSE(module.Load());
    EXPECT_EQ(nullptr, module.GetInstance());
}

TEST(TPlugInModule, ResourceFileIsTheDtaBesideTheModule) {
    TPlugInModule module("/opt/ext/Lights.v2.so");
    TString255 path;
    module.GetResourceFilePath(path);
    // Only the last extension is replaced, so the dot in "Lights.v2" survives.
    EXPECT_STREQ("/opt/ext/Lights.v2.DTA", path.GetText());
    module.GetFileName(path);
    EXPECT_STREQ("Lights.v2.so", path.GetText());
    EXPECT_FALSE(module.HasResourceFile());
}

TEST(CreateCOMComponent, MakesTheObjectThatHoldsOneModuleUse) {
    TPlugInModule module(TESSERA_TEST_MODULE);
    ITestComponent* object = nullptr;
    ASSERT_EQ(S_OK, CreateCOMComponent(&module, CLSID_TestComponent, nullptr, 0, IID_ITestComponent,
                                       reinterpret_cast<void**>(&object)));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(4242, object->GetAnswer());
    EXPECT_EQ(1, module.GetUseCount());
    // The object goes first because its code lives in the module, which the next line may unload.
    object->Release();
    module.Release();
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
}

TEST(CreateCOMComponent, FailureIsReportedAndGivesTheUseBack) {
    TPlugInModule module(TESSERA_TEST_MODULE);
    TPlugInModule missing("/nonexistent/Missing.so");
    // Not null at the start, so the null seen after the first case was written by the failing
    // call.
    void* object = reinterpret_cast<void*>(1);
    struct Case {
        TPlugInModule* module;
        CLSID clsid;
        IID iid;
    };
    // In order: no module, a file that cannot be loaded, a class the module does not make, and an
    // interface the object does not have. The last two name a loadable module, so a use taken on
    // the way must be given back.
    const Case cases[] = {{nullptr, CLSID_TestComponent, IID_ITestComponent},
                          {&missing, CLSID_TestComponent, IID_ITestComponent},
                          {&module, IID_IUnknown, IID_ITestComponent},
                          {&module, CLSID_TestComponent, IID_IClassFactory}};
    for (const Case& c : cases) {
        EXPECT_TRUE(FAILED(CreateCOMComponent(c.module, c.clsid, nullptr, 0, c.iid, &object)));
        EXPECT_EQ(nullptr, object);
        EXPECT_EQ(0, module.GetUseCount());
        EXPECT_EQ(0, missing.GetUseCount());
    }
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
}

TEST(ParseExportName, SplitsFamilyIdAndFunction) {
    struct Case {
        const char* name;
        bool parsed;
        uint32_t family, id;
        const char* function;
    };
    // The layout is four characters, '$', four characters, '$', then at least one character of
    // function name. "shdr$sclr$" is ten characters long and leaves none, so it fails; the two
    // after it have an X at index 4 and at index 9 where '$' belongs. A failed parse sets both ids
    // to 0 and answers the whole name as the function.
    const Case cases[] = {{"shdr$sclr$XShDoShade", true, 'shdr', 'sclr', "XShDoShade"},
                          {"shdr$sclr$X", true, 'shdr', 'sclr', "X"},
                          {"shdr$sclr$", false, 0, 0, "shdr$sclr$"},
                          {"shdrXsclr$XShDoShade", false, 0, 0, "shdrXsclr$XShDoShade"},
                          {"shdr$sclrXXShDoShade", false, 0, 0, "shdr$sclrXXShDoShade"},
                          {"Initialize", false, 0, 0, "Initialize"}};
    for (const Case& c : cases) {
        // Values that no case expects, so an output left unwritten shows.
        uint32_t family = 1, id = 1;
        const char* function = nullptr;
        EXPECT_EQ(c.parsed, ParseExportName(c.name, family, id, function)) << c.name;
        EXPECT_EQ(c.family, family) << c.name;
        EXPECT_EQ(c.id, id) << c.name;
        EXPECT_STREQ(c.function, function) << c.name;
    }
}

void Shade() {}

TPlugInFunctionTable* MakeTable(TPlugInModule* module) {
    return new TPlugInFunctionTable(module);
}

TEST(ExportFunctionCallback, RegistersIntoCodeComponentsOnly) {
    component_test::TProgramResources program;
    TComponentRegistry* registry = CreateComponentRegistry();
    registry->RegisterFamily("Shaders", 'shdr', &MakeTable, nullptr, 'sclr', nullptr);
    TPlugInModule module("/opt/ext/Shaders.so");
    // Without class and interface ids this one is a code component; the next has both and gets no
    // function table.
    registry->AddPlugInComponent('shdr', "Code", 'code', &module, nullptr, nullptr, nullptr, nullptr, 0);
    registry->AddPlugInComponent('shdr', "Com", 'comx', &module, &IID_ITestComponent, &CLSID_TestComponent,
                                 nullptr, nullptr, 0);
    EXPECT_EQ(0, ExportFunctionCallback(&Shade, "shdr$code$XShDoShade"));
    // A COM component or an unknown id is passed over with 0, while a name that does not parse
    // raises -8.
    EXPECT_EQ(0, ExportFunctionCallback(&Shade, "shdr$comx$XShDoShade"));
    EXPECT_EQ(0, ExportFunctionCallback(&Shade, "shdr$none$XShDoShade"));
    EXPECT_FAILURE(ExportFunctionCallback(&Shade, "XShDoShade"), -8);
    TComponentInfo* code = registry->FindComponent('shdr', 'code');
    ASSERT_NE(nullptr, code->GetFunctionTable());
    EXPECT_EQ(&Shade, code->GetFunctionTable()->Lookup("XShDoShade"));
    EXPECT_EQ(nullptr, registry->FindComponent('shdr', 'comx')->GetFunctionTable());
    // Deleted while the module, whose address both components were given, still exists.
    DeleteComponentRegistry();
}

TEST(HostCallbacks, StackSpaceIs4096AndFailureReachesTheFrame) {
    InstallPlugInCallbacks();
    auto stackSpace = reinterpret_cast<int32_t (*)()>(LookupHostCallback("VTDLLStackSpace"));
    EXPECT_EQ(4096, stackSpace());
    auto failure = reinterpret_cast<void (*)(int16_t, int32_t)>(LookupHostCallback("VTDLLFailure"));
    // The first argument becomes the failure code caught around the call.
    EXPECT_FAILURE(failure(1234, 0), 1234);
    EXPECT_EQ(&MissingCallbackStub, LookupHostCallback("VTDLLNoSuchCallback"));
    RemovePlugInCallbacks();
    FreeComponentLock();
    EXPECT_FALSE(FreeComponentLock()); // nothing left to free
}

} // namespace

}  // namespace TPlugInModuleTestFile
