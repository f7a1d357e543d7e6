// Tests of the plug-in window modules: the wrapper forwards the module hooks to the plug-in
// object inside the module's resources, and keeps the base's answers where the plug-in gives none.
#include "components/TPlugInModuleWrapper.h"

#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TPlugInModule.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "interfaces/WindowModuleInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TPlugInModuleWrapperTestFile {

namespace {

using component_test::MakeModuleRecord;
using component_test::TRecordingHost;
using resource_test::StringList;

/// 'STR#' 700 item 1 of the current chain: tells whose resources are current.
std::string MarkerText() {
    TString255 text;
    GetIndexedString(text, 700, 1);
    return text.GetText();
}

int gLiveWindowModules = 0;

/// One call the plug-in received: its name, the marker text current during the call, the handler
/// and one argument.
struct Call {
    std::string name;
    std::string marker;
    void* handler;
    intptr_t value;
};

/// A plug-in window module that records every call with the marker text current at that moment.
class TTestWindowModule final
    : public component_test::TTestPlugInObject<TTestWindowModule, IPlugInWindowModule, 16> {
public:
    TTestWindowModule() : TTestPlugInObject(&gLiveWindowModules) {}

    HRESULT SetPreferences(void* preferences) override {
        Record("set-preferences", nullptr, reinterpret_cast<intptr_t>(preferences));
        return S_OK;
    }
    HRESULT Attach(void* object) override {
        Record("attach", nullptr, reinterpret_cast<intptr_t>(object));
        return S_OK;
    }
    HRESULT ConvertObject(IUnknown*, intptr_t value) override {
        Record("convert-object", nullptr, value);
        return S_OK;
    }
    HRESULT SetupMenus() override {
        Record("set-up-menus", nullptr, 0);
        return S_OK;
    }
    int32_t DoCommand(void* handler, int32_t command) override {
        Record("do-command", handler, command);
        return fHandles;
    }
    int32_t DoKeyEvent(void* handler, const TModuleKeyEvent* event) override {
        Record("do-key-event", handler, event ? event->character : -1);
        return fHandles;
    }
    HRESULT ToolChanged(void* handler, int16_t, int16_t newTool) override {
        Record("tool-changed", handler, newTool);
        return S_OK;
    }
    HRESULT Activate(void* handler, int32_t active) override {
        Record("activate", handler, active);
        return S_OK;
    }
    HRESULT Notify(void* handler, IUnknown* scene, int32_t notice) override {
        Record("notify", handler, scene ? -1 : notice);
        return S_OK;
    }
    HRESULT HandleMessage(void* handler, uint32_t message, intptr_t, intptr_t* result) override {
        Record("handle-message", handler, message);
        *result = fMessageResult;
        return fMessageAnswer;
    }
    int32_t WantsDrag(intptr_t value) override {
        Record("wants-drag", nullptr, value);
        return fHandles;
    }
    int32_t CheckNodeDrop(void*, void*, int32_t*) override { return 0; }
    int32_t HasPropertiesView() override { return 0; }
    HRESULT GetPropertiesViewInfo(int16_t*, void**, int32_t*, int32_t*, void**, void*) override { return S_OK; }
    HRESULT PropertiesViewChanged(void*, void*, intptr_t) override { return S_OK; }
    HRESULT PropertiesViewDone(void*, void*, intptr_t) override { return S_OK; }

    std::vector<Call> fCalls;
    int32_t fHandles = 0;             ///< answer of do-command, do-key-event and wants-drag
    HRESULT fMessageAnswer = S_OK;    ///< answer of handle-message
    intptr_t fMessageResult = 0;      ///< its result
    int16_t fFailure = 0;             ///< raised by every recorded call when not 0

private:
    void Record(const char* name, void* handler, intptr_t value) {
        fCalls.push_back({name, MarkerText(), handler, value});
        if (fFailure) Failure(fFailure, 0);
    }
};

/// The headless platform and an application (the modules' command handler, which would receive
/// what a module posts), program resources with 'STR#' 700 "program text", and a copy of the test
/// extension module with "Module.DTA" beside it holding 'STR#' 700 "module text". Family 'modu'
/// is registered; the modules come from 'Modu' records of that module.
class PlugInModuleWrapperTest : public testing::Test {
protected:
    void SetUp() override {
        fApplication = std::make_unique<KApplication>();
        const std::string path = fFolder.File("Module.so");
        std::filesystem::copy_file(TESSERA_TEST_MODULE, path);
        resource_test::Bytes bytes =
            resource_test::BuildResourceFile({{'STR#', 700, StringList({"module text"})}});
        std::ofstream(fFolder.File("Module.DTA"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fModuleFile = std::make_unique<TPlugInModule>(path.c_str());
        RegisterModuleFamily(*CreateComponentRegistry());
    }
    void TearDown() override {
        for (TPlugInModuleWrapper* module : fModules) module->Release();
        DeleteComponentRegistry();
        EXPECT_EQ(0, gLiveWindowModules);
    }

    /// A module of component `id` (with a preferences pane when `prefMapId` is set) holding a new
    /// test plug-in object; released at the end of the test.
    TPlugInModuleWrapper* NewModule(uint32_t id, int16_t prefMapId = 0) {
        TModuleInfo* info = AddModuleFromRecord(MakeModuleRecord('modu', id, '****', 0, 0, prefMapId), nullptr,
                                                fModuleFile.get(), 300, &IID_ITestComponent,
                                                &CLSID_TestComponent, nullptr, 0);
        EXPECT_NE(nullptr, info);
        auto* module = new TPlugInModuleWrapper;
        module->AddRef();
        fModules.push_back(module);
        module->SetComponentInfo(info);
        fPlugIn = new TTestWindowModule;
        module->SetPlugInObject(static_cast<IPlugInWindowModule*>(fPlugIn));
        return module;
    }

    component_test::TProgramResources fProgram{
        component_test::ProgramResourcesWith({{'STR#', 700, StringList({"program text"})}})};
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    std::unique_ptr<KApplication> fApplication;
    TempFolder fFolder{"modules"};
    std::unique_ptr<TPlugInModule> fModuleFile;
    std::vector<TPlugInModuleWrapper*> fModules;
    TTestWindowModule* fPlugIn = nullptr; ///< of the last module made
};

TEST_F(PlugInModuleWrapperTest, HooksReachThePlugInInsideTheModulesResources) {
    TPlugInModuleWrapper* module = NewModule('win1', 8000);
    fPlugIn->fHandles = 1;
    TModuleInfo* info = module->GetModuleInfo();
    ASSERT_TRUE(info->HasPreferencesPane());

    module->AttachObject(nullptr);
    EXPECT_EQ("program text", MarkerText());
    EXPECT_TRUE(module->DoCommand(1234));
    EXPECT_EQ("program text", MarkerText());
    module->Notify(nullptr, kSelectionNotice, 0);
    EXPECT_EQ("program text", MarkerText());

    KCommandHandler* handler = module->GetCommandHandler();
    EXPECT_EQ(fApplication.get(), handler); // no window: the application
    struct Expected {
        const char* name;
        void* handler;
        intptr_t value;
    };
    const Expected expected[] = {
        {"set-preferences", nullptr, reinterpret_cast<intptr_t>(static_cast<TParamBlock*>(&info->GetPreferences()))},
        {"attach", nullptr, 0},
        {"do-command", handler, 1234},
        {"notify", handler, kSelectionNotice},
    };
    ASSERT_EQ(std::size(expected), fPlugIn->fCalls.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Call& call = fPlugIn->fCalls[i];
        SCOPED_TRACE(call.name);
        EXPECT_EQ(expected[i].name, call.name);
        EXPECT_EQ("module text", call.marker);
        EXPECT_EQ(expected[i].handler, call.handler);
        EXPECT_EQ(expected[i].value, call.value);
    }

    // Not handled by the plug-in: false.
    fPlugIn->fHandles = 0;
    EXPECT_FALSE(module->DoCommand(1235));
}

TEST_F(PlugInModuleWrapperTest, PreferencesGoOnlyToAModuleWithAPane) {
    TPlugInModuleWrapper* module = NewModule('win2');
    ASSERT_FALSE(module->GetModuleInfo()->HasPreferencesPane());
    module->AttachObject(nullptr);
    EXPECT_EQ(0, module->HandleMessage('PrCh', 0));
    ASSERT_EQ(1u, fPlugIn->fCalls.size());
    EXPECT_EQ("attach", fPlugIn->fCalls[0].name);

    TPlugInModuleWrapper* withPane = NewModule('win3', 8000);
    fPlugIn->fMessageResult = 99;
    // 'PrCh' sends the preferences again and answers 0 without asking the plug-in.
    EXPECT_EQ(0, withPane->HandleMessage('PrCh', 0));
    ASSERT_EQ(1u, fPlugIn->fCalls.size());
    EXPECT_EQ("set-preferences", fPlugIn->fCalls[0].name);
    EXPECT_EQ("module text", fPlugIn->fCalls[0].marker);
}

TEST_F(PlugInModuleWrapperTest, NotImplementedMessageGivesTheBasesAnswer) {
    TPlugInModuleWrapper* module = NewModule('win4');
    fPlugIn->fMessageResult = 77;
    struct Case {
        HRESULT answer;
        intptr_t expected;
    };
    const Case cases[] = {{S_OK, 77}, {E_NOTIMPL, 0}, {S_FALSE, 77}};
    for (const Case& c : cases) {
        fPlugIn->fMessageAnswer = c.answer;
        EXPECT_EQ(c.expected, module->HandleMessage('Test', 5)) << std::hex << c.answer;
        // 'NumV' of the numerical view goes the same way.
        bool flag = true;
        EXPECT_EQ(c.expected, static_cast<ModuleBase*>(module)->ModuleBase::QueryNumericalView(flag));
        EXPECT_FALSE(flag);
    }
    ASSERT_EQ(6u, fPlugIn->fCalls.size());
    EXPECT_EQ(intptr_t('Test'), fPlugIn->fCalls[0].value);
    EXPECT_EQ(intptr_t('NumV'), fPlugIn->fCalls[1].value);
    for (const Call& call : fPlugIn->fCalls) EXPECT_EQ("module text", call.marker);
}

TEST_F(PlugInModuleWrapperTest, DragItemComesFromTheInstalledMakerWhenThePlugInWantsADrag) {
    static ModuleBase* asked;
    static int drag;
    asked = nullptr;
    SetModuleDragItemMaker([](ModuleBase* module) {
        asked = module;
        return reinterpret_cast<KDragSource*>(&drag);
    });
    TPlugInModuleWrapper* module = NewModule('win5');
    EXPECT_EQ(nullptr, module->NewDragItem(3)); // the plug-in wants no drag
    EXPECT_EQ(nullptr, asked);

    fPlugIn->fHandles = 1;
    EXPECT_EQ(reinterpret_cast<KDragSource*>(&drag), module->NewDragItem(4));
    EXPECT_EQ(static_cast<ModuleBase*>(module), asked);
    ASSERT_EQ(2u, fPlugIn->fCalls.size());
    EXPECT_EQ(4, fPlugIn->fCalls[1].value);

    SetModuleDragItemMaker(nullptr);
    EXPECT_EQ(nullptr, module->NewDragItem(4)) << "no maker, no drag item";
}

TEST_F(PlugInModuleWrapperTest, FailureInThePlugInRestoresTheResourcesAndPassesOn) {
    TPlugInModuleWrapper* module = NewModule('win6', 8000);
    fPlugIn->fFailure = -108;
    KResourceFile* program = GetAppContext()->GetCurrentChain();
    EXPECT_FAILURE(module->AttachObject(nullptr), -108);
    EXPECT_EQ(program, GetAppContext()->GetCurrentChain());
    EXPECT_FAILURE(module->DoCommand(7), -108);
    EXPECT_FAILURE(module->Notify(nullptr, 1, 0), -108);
    EXPECT_EQ(program, GetAppContext()->GetCurrentChain());
    EXPECT_EQ("program text", MarkerText());
    // The failure of set-preferences ended the attachment before attach.
    ASSERT_EQ(3u, fPlugIn->fCalls.size());
    EXPECT_EQ("set-preferences", fPlugIn->fCalls[0].name);
}

/// A component's plug-in object that records the marker text current during the component
/// calls of the instance base; `fFailure` makes each raise it.
class TGuardProbe final : public component_test::TTestPlugInObject<TGuardProbe, IComponentMain, 16> {
public:
    TGuardProbe() = default;
    void ParametersChanged() override { Record("parameters-changed"); }
    int32_t HandleEvent(uint32_t) override {
        Record("event");
        return 1;
    }
    int16_t GetViewResourceID() override {
        Record("view-resource-id");
        return 77;
    }

    std::vector<std::string> fMarkers;
    int16_t fFailure = 0;

private:
    void Record(const char* name) {
        fMarkers.push_back(std::string(name) + ": " + MarkerText());
        if (fFailure) Failure(fFailure, 0);
    }
};

TEST_F(PlugInModuleWrapperTest, AComponentsOwnCallsReachItsPlugInInsideItsModulesResources) {
    TModuleInfo* info = NewModule('win8')->GetModuleInfo();
    TExternalComponent component;
    component.SetComponentInfo(info);
    auto* probe = new TGuardProbe;
    component.SetPlugInObject(static_cast<IComponentMain*>(probe));

    EXPECT_EQ(77, component.GetResourceID());
    component.ParametersChanged();
    component.HandleEvent('sndr', nullptr, 2600);
    EXPECT_EQ(std::vector<std::string>(
                  {"view-resource-id: module text", "parameters-changed: module text", "event: module text"}),
              probe->fMarkers);
    EXPECT_EQ("program text", MarkerText()) << "the program's resources are current again";

    // A failure inside leaves the module's resources before it passes on.
    probe->fFailure = -108;
    EXPECT_FAILURE(component.ParametersChanged(), -108);
    EXPECT_EQ("program text", MarkerText());
    EXPECT_FAILURE(component.HandleEvent('sndr', nullptr, 2600), -108);
    EXPECT_EQ("program text", MarkerText());
    EXPECT_FALSE(IsInComponentEvent());
    EXPECT_FAILURE(component.GetResourceID(), -108);
    EXPECT_EQ("program text", MarkerText());
}

/// A built-in module with the base's hooks only.
class TPlainModule final : public ModuleBase {};

TEST_F(PlugInModuleWrapperTest, DeactivationShowsNoToolbarAndPostsNothing) {
    TRecordingHost host;
    TPlugInModuleWrapper* wrapper = NewModule('win7');
    TPlainModule plain;
    plain.SetComponentInfo(wrapper->GetModuleInfo());
    struct Case {
        ModuleBase* module;
        int16_t toolbar; ///< shown on activation
    };
    const Case cases[] = {{&plain, kStandardToolbar}, {wrapper, 5123}};
    const KEventQueue& queue = fApplication->GetEventQueue();
    for (const Case& c : cases) {
        host.fRecord = {};
        const int32_t posted = fApplication->GetPostedCount();
        const int32_t queued = queue.Count();
        EXPECT_FALSE(c.module->Activate(false));
        EXPECT_TRUE(host.fRecord.toolbars.empty());
        EXPECT_EQ(posted, fApplication->GetPostedCount());
        EXPECT_EQ(queued, queue.Count());

        // Activation shows the tool bar and posts the command that re-sends the selection.
        EXPECT_TRUE(c.module->Activate(true));
        EXPECT_EQ(std::vector<int16_t>{c.toolbar}, host.fRecord.toolbars);
        EXPECT_EQ(posted + 1, fApplication->GetPostedCount());
        ASSERT_EQ(queued + 1, queue.Count());
        auto* command = dynamic_cast<KCommand*>(queue.At(queued + 1));
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(0, host.fRecord.notices);
        command->DoIt();
        EXPECT_EQ(1, host.fRecord.notices);
    }
    // The plug-in heard both changes.
    ASSERT_EQ(2u, fPlugIn->fCalls.size());
    EXPECT_EQ("activate", fPlugIn->fCalls[0].name);
    EXPECT_EQ(0, fPlugIn->fCalls[0].value);
    EXPECT_EQ(1, fPlugIn->fCalls[1].value);
}

} // namespace

}  // namespace TPlugInModuleWrapperTestFile
