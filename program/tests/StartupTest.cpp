// The program's start-up and quit as the program entry runs them, in this test program on the
// Win32 platform over the virtual screen: the registrations and start-up texts in their fixed
// order, the safe start, the renderer aliases; over the headless platform: the failure that says
// the program cannot run and other failures of the first phase; the check of the required
// components; and the built program itself, run headless as a child process with a screen dump
// (BuiltProgramScreen.png and ProgramStartUpScreen.png are left in the working folder).
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/WizardLauncher.h"
#include "program/NewApplication.h"

#include "components/ComponentHost.h"
#include "components/ModuleHost.h"
#include "components/RequiredComponents.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/HostDocumentHooks.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KMenu.h"
#include "framework/THeadlessSystem.h"
#include "modelers/ObjectCatalog.h"
#include "modelers/freeform/IconFamilies.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TWizardExtrusionObject.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "scene/TimeLineHooks.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace StartupTestFile {

namespace {

namespace fs = std::filesystem;

const fs::path kBuiltProgramFolder = TESSERA_PROGRAM_FOLDER;

std::vector<std::string> gLog;
/// The registration that raises `gFailureNumber` when it is recorded (none when empty).
std::string gFailAt;
int16_t gFailureNumber = 0;

/// What the test looks at while the start-up runs, at its last step.
struct Seen {
    bool looked = false;
    bool zbuf = false, abRT = false, coni = false;
    std::vector<OSType> aliased; ///< the ids made for 'rayt', 'kbmR', 'kbmZ'
    /// The module host's scene hooks and the scene interface's document hook are installed.
    bool moduleSceneHooks = false, documentPathHook = false;
    /// The modelers' icon families reach the icon cache; the sizes the cache gives them.
    bool iconFamilyLoader = false;
    std::vector<int16_t> iconSizes;
    /// The catalogue's entries as the Insert menu lists them, those that are not modeler wizards,
    /// and the items of the Insert menu.
    std::vector<std::string> insertItems;
    std::vector<std::string> notWizards;
    int16_t insertMenuItems = 0;
    /// The wizard objects run their wizards through the modeler windows; the name of the shipped
    /// modeler wizard found beside the program.
    bool modelerWizardRunner = false;
    std::string shippedWizard;
    /// The hierarchy: its family, its window modules, and whether the document manager has it.
    bool hierFamily = false;
    int hierModules = 0;
    bool hierInManager = false;
    /// The browser: its window modules and whether the document manager has its family.
    int browserModules = 0;
    bool browserInManager = false;
    /// The plain modeler: the modeler of a tag nobody registered, its window modules, and
    /// whether the document manager has its family.
    OSType unknownTagModeler = 0;
    OSType extrusionModeler = 0;
    OSType textModeler = 0;
    bool textEditorInManager = false;
    int modelerBaseModules = 0;
    int freeFormModules = 0;
    bool modelerBaseInManager = false;
    bool freeFormInManager = false;
    /// The primitive editor's window modules and whether the document manager has its family.
    int primitiveEditorModules = 0;
    bool primitiveEditorInManager = false;
    /// The shared preview renderer and the preview tile store were made (`gMakePreviews`).
    bool previewsMade = false;
    /// The time line answered the time trackers' hooks during the run.
    bool timeLineHooks = false;
};
Seen gSeen;
/// The run uses the shared shader previews once start-up is done, as the first preview does.
bool gMakePreviews = false;

void LookAtTheRegistry() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    gSeen.looked = true;
    gSeen.zbuf = registry->FindComponent('rend', 'zbuf') != nullptr;
    gSeen.abRT = registry->FindComponent('rend', 'abRT') != nullptr;
    gSeen.coni = registry->FindComponent('came', 'coni') != nullptr;
    const TModuleHostHooks& module = GetModuleHostHooks();
    gSeen.moduleSceneHooks =
        module.useObject && module.releaseObject && module.nodeInterface && module.sceneInterface;
    gSeen.documentPathHook = GetHostDocumentHooks().documentPath != nullptr;
    const TIconFamilyLoader loader = SetIconFamilyLoader(nullptr);
    gSeen.iconFamilyLoader = loader != nullptr;
    SetIconFamilyLoader(loader);
    const TModelerWizardRunner runner = SetModelerWizardRunner(nullptr);
    gSeen.modelerWizardRunner = runner != nullptr;
    SetModelerWizardRunner(runner);
    if (TWizardInfo* wizard = FindWizard(kModelerWizardCategory, 'pcol'))
        gSeen.shippedWizard = wizard->GetName().GetText();
    for (int16_t family : {kExtrusionIconId, kTextObjectIconId, kWizardObjectIconId}) {
        int16_t width = 0, height = 0;
        TFailureFrame frame;
        try {
            GetIconCache().GetIconSize(family, width, height);
            frame.Remove();
        } catch (const TFailure&) { // a family the resource file lacks: no size
        }
        gSeen.iconSizes.push_back(width);
        gSeen.iconSizes.push_back(height);
    }
    gSeen.hierFamily = registry->FindFamily('hier') != nullptr;
    TComponentIterator modules(registry->FindFamily('modu'), TComponentIterator::Order::Registration);
    for (TComponentInfo* info = modules.First(); info; info = modules.Next())
        gSeen.hierModules += info->GetID() == 'hier';
    for (TComponentInfo* info = modules.First(); info; info = modules.Next())
        gSeen.browserModules += info->GetID() == 'bwsr';
    gSeen.browserInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('bwsr');
    for (TComponentInfo* info = modules.First(); info; info = modules.Next())
        gSeen.modelerBaseModules += info->GetID() == 'mmin';
    for (TComponentInfo* info = modules.First(); info; info = modules.Next())
        gSeen.freeFormModules += info->GetID() == 'mdlr';
    gSeen.modelerBaseInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('mmin');
    gSeen.freeFormInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('mdlr');
    gSeen.textEditorInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('mtxt');
    gSeen.hierInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('hier');
    for (TComponentInfo* info = modules.First(); info; info = modules.Next())
        gSeen.primitiveEditorModules += info->GetID() == 'momo';
    gSeen.primitiveEditorInManager = GetDocumentManager() && GetDocumentManager()->FindModuleFamily('momo');
    if (const ObjectCatalog* catalog = GetObjectCatalog()) {
        gSeen.unknownTagModeler = catalog->GetModelerFor('zzzz');
        gSeen.extrusionModeler = catalog->GetModelerFor('ex  ');
        gSeen.textModeler = catalog->GetModelerFor('tx  ');
        catalog->FillInsertMenu([](const TString& name) { gSeen.insertItems.emplace_back(name.GetText()); });
        for (int32_t i = 1; i <= catalog->CountEntries(); ++i)
            if (!dynamic_cast<TWizardExtrusionObject*>(catalog->GetEntry(i)))
                gSeen.notWizards.push_back(gSeen.insertItems[size_t(i - 1)]);
    }
    gSeen.insertMenuItems = CountMenuItems(34);
    gSeen.timeLineHooks = GetTimeLineHooks().changeTime != nullptr;
    if (gMakePreviews) {
        GetSharedPreviewRenderer();
        gSeen.previewsMade = GetPreviewTileStore(true) != nullptr;
    }
    for (OSType old : {OSType('rayt'), OSType('kbmR'), OSType('kbmZ')}) {
        TExternalComponent* component = registry->NewComponent('rend', old);
        TComponentInfo* info = component ? component->GetComponentInfo() : nullptr;
        gSeen.aliased.push_back(!info ? 0 : info->IsAlias() ? info->GetTargetID() : info->GetID());
        if (component) component->Release();
    }
}

/// Ctrl is held from the last registration before start-up asks for it to the next one.
bool gHoldCtrl = false;

void RecordRegistration(const char* name) {
    gLog.emplace_back(name);
    if (gHoldCtrl && std::string(name) == "RegisterFeatureFamilies") winapi::testing::KeyDown(VK_CONTROL);
    if (gHoldCtrl && std::string(name) == "TDocumentManager") winapi::testing::KeyUp(VK_CONTROL);
    if (std::string(name) == "LoadInteractiveRenderOptions") LookAtTheRegistry();
    if (!gFailAt.empty() && gFailAt == name) Failure(gFailureNumber, 0);
}

/// Copies (hard links) a built module folder of the program's extension folder into `to`: the
/// scan does not follow links that leave the folder.
void CopyModule(const fs::path& extensions, const char* name) {
    const fs::path from = kBuiltProgramFolder / "Extensions" / name;
    fs::create_directories(extensions / name);
    for (const fs::directory_entry& file : fs::directory_iterator(from))
        fs::create_hard_link(file.path(), extensions / name / file.path().filename());
}

/// A program folder: the resource file, the image plug-ins (unless left out), and the extension
/// modules named.
class ProgramFolder {
public:
    explicit ProgramFolder(std::initializer_list<const char*> modules = {}, bool withPlugIns = true) {
        const fs::path root = fFolder.Path();
        fs::create_hard_link(kBuiltProgramFolder / "tessera.DTA", root / "tessera.DTA");
        if (withPlugIns) fs::create_directories(root / "Plug-Ins");
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(kBuiltProgramFolder / "Plug-Ins")) {
            if (!withPlugIns) break;
            const fs::path relative = fs::relative(file.path(), kBuiltProgramFolder / "Plug-Ins");
            if (file.is_directory())
                fs::create_directories(root / "Plug-Ins" / relative);
            else
                fs::create_hard_link(file.path(), root / "Plug-Ins" / relative);
        }
        for (const char* module : modules) CopyModule(root / "Extensions", module);
    }
    std::string ProgramPath() const { return fFolder.File("tessera"); }
    fs::path Path() const { return fFolder.Path(); }

private:
    TempFolder fFolder{"startup"};
};

/// Runs the program's start-up as the program entry does, in a fresh copy of this test program
/// (the platform's graphics of one run do not outlive it, so each run gets a process of its own),
/// on the Win32 platform over the virtual screen and clock. The folder of the test program holds
/// the resource file, the image plug-ins and the extension modules ZBuffer, RayTracer, Cameras
/// and Primitives; the screen-dump switch ends the run at its first idle. Ctrl is held while start-up
/// asks for it when `ctrlHeld`. `check` runs in the copy after the run and answers the
/// differences it found (none: the copy exits with 0; else they are printed and it exits with 1).
template <class Check>
void RunProgramThenExit(bool ctrlHeld, Check check) {
    SetRegistrationRecorder(&RecordRegistration);
    wintest::ResetPlatform();
    std::string differences;
    {
        winapi::testing::VirtualClockScope clock{100000};
        TempFolder folder{"program-start-up"};
        gHoldCtrl = ctrlHeld;
        setenv("TESSERA_SCREEN_DUMP", folder.File("screen.png").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1); // the preferences written at quit
        const int result = WinMain(winapi::ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
        if (result != 0) differences += "WinMain answered " + std::to_string(result) + "\n";
        differences += check();
    }
    std::fputs(differences.c_str(), stderr);
    std::fflush(stderr);
    _exit(differences.empty() ? 0 : 1);
}

/// "expected: ..., got: ..." when they differ; empty otherwise.
template <class T>
std::string Difference(const char* what, const T& expected, const T& got) {
    if (expected == got) return {};
    return std::string(what) + ": expected " + testing::PrintToString(expected) + ", got " +
           testing::PrintToString(got) + "\n";
}

class ProgramStartUp : public ::testing::Test {
protected:
    ProgramStartUp() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramStartUp, RegistersEverySubsystemInItsFixedOrderAndShowsEachPhase) {
    const std::vector<std::string> expected = {
        // 3
        "3810#2", "InstallExtensionAPI", "InstallPlugInCallbacks", "SetLinkViewsRegistrar",
        "CreateComponentRegistry", "RegisterPlanesWindowClasses",
        // 4, 5
        "3810#6", "RegisterBatchQueueClasses", "RegisterShaderFamily", "RegisterEasyExpertSwitch", "GetIconCache",
        "RegisterPrimitiveFamilies", "RegisterLightFamilies", "RegisterCameraFamily", "RegisterRenderEffectFamilies",
        "RegisterPrimRendererFamily", "RegisterImportExportFamilies", "NumericalPView", "NumericalHPView",
        "PersWindow", "TCSChooser", "RegisterSceneSettingsClasses",
        // 7
        "RegisterWizardList", "RegisterTimeLineFamily", "RegisterAnimationFamilies", "RegisterValueSliders",
        "RegisterRenderEffectViews",
        "RegisterEffectPreviews", "RegisterSceneOpFamily", "RegisterModuleFamily", "RegisterModelerOperationFamily",
        "RegisterViewComponentFamily", "RegisterFeatureFamilies",
        // 8, 9, 11, 12
        "3810#7", "TDocumentManager", "GetToolbarList", "InitDocking", "MakeToolbarFromResource 9500",
        "ScanExtensionModules",
        // 15, 17-19, 21
        "3810#13", "RegisterTweenerViews", "InitPaint", "ObjectCatalog", "BuildImportExportLists",
        "InstallQueueBehavior", "TTessikApplication::Initialize",
        // 22
        "MakeToolbarFromResource 3001", "MakeToolbarFromResource 5000", "MakeToolbarFromResource 3002",
        // 23
        "RegisterBrowserModule", "RegisterComponentDocWindows", "RegisterTabViews", "RegisterToolWindowClasses",
        "RegisterPropertiesPalette", "RegisterSceneSettingsPageClasses", "Drag", "RegisterHierarchyModule",
        "RegisterPersComponent", "RegisterFreeFormModeler", "RegisterTextModeler", "RegisterPrimitiveEditor",
        "RegisterModelerModuleBase", "RegisterShadingEditor", "RegisterShaderEditor", "RegisterTimeLineModule",
        "RegisterSceneOpHost", "RegisterModelerOperations", "RegisterSpeedoMeterModule",
        // 24, 28
        "TRenderSettingsLibrary::GetInstance", "LoadInteractiveRenderOptions",
        // the second phase; the stand-in has the AVI handler, so movies are shared objects too
        "3810#4", "3810#5", "3810#10", "MOVI", "IMAP", "MMAP"};
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("log", expected, gLog) +
                                              Difference(
                                                  "presets menu", int16_t(45),
                                                  TRenderSettingsLibrary::FindInstance()
                                                      ? TRenderSettingsLibrary::FindInstance()->GetMenuBase()
                                                      : int16_t(-1));
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, CtrlHeldLoadsOnlyTheRequiredComponents) {
    struct Case {
        bool ctrl;
        const char* text;
        const char* otherText;
        bool camerasLoaded;
    };
    for (const Case& c : {Case{false, "3810#7", "3810#11", true}, Case{true, "3810#11", "3810#7", false}}) {
        const auto check = [&] {
            auto has = [](const char* entry) { return std::find(gLog.begin(), gLog.end(), entry) != gLog.end(); };
            return Difference("looked", true, gSeen.looked) + Difference("zbuf", true, gSeen.zbuf) +
                   Difference("abRT", true, gSeen.abRT) + Difference("cameras", c.camerasLoaded, gSeen.coni) +
                   Difference("text", true, has(c.text)) + Difference("other text", false, has(c.otherText));
        };
        EXPECT_EXIT(RunProgramThenExit(c.ctrl, check), testing::ExitedWithCode(0), "") << c.ctrl;
    }
}

TEST_F(ProgramStartUp, WindowModulesHoldTheirSceneAndScenesKnowTheirDocumentsFile) {
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("module scene hooks", true, gSeen.moduleSceneHooks) +
                                              Difference("document path hook", true, gSeen.documentPathHook);
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, RegistersTheHierarchyAndItsModuleOnce) {
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("hierarchy family", true, gSeen.hierFamily) +
                                              Difference("hierarchy modules", 1, gSeen.hierModules) +
                                              Difference("document manager's family", true,
                                                         gSeen.hierInManager);
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, RegistersTheBrowserAndItsModuleOnce) {
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("browser modules", 1, gSeen.browserModules) +
                                              Difference("document manager's family", true,
                                                         gSeen.browserInManager);
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, ATagWithoutModelerOpensInThePlainModelerRegisteredOnce) {
    EXPECT_EXIT(
        RunProgramThenExit(
            false,
            [&] {
                return Difference("modeler of an unknown tag", OSType('mmin'), gSeen.unknownTagModeler) +
                       Difference("plain modeler modules", 1, gSeen.modelerBaseModules) +
                       Difference("document manager's family", true, gSeen.modelerBaseInManager) +
                       Difference("modeler of extrusions", OSType('mdlr'), gSeen.extrusionModeler) +
                       Difference("free-form modules", 1, gSeen.freeFormModules) +
                       Difference("document manager's free-form family", true, gSeen.freeFormInManager) +
                       Difference("modeler of 3D text", OSType('mtxt'), gSeen.textModeler) +
                       Difference("document manager's 3D text family", true, gSeen.textEditorInManager);
            }),
        testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, ThePrimitiveEditorIsAModuleFamilyRegisteredOnce) {
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("primitive editor modules", 1,
                                                         gSeen.primitiveEditorModules) +
                                              Difference("document manager's primitive editor family", true,
                                                         gSeen.primitiveEditorInManager);
                                   }),
                testing::ExitedWithCode(0), "");
}

// The extrusion's, 3D text's and the wizard object's icon families go to the icon cache, which
// holds them at 32 x 32; the wizard objects are lent the modeler wizards' runner, and the wizard
// list holds the modeler wizard shipped beside the program.
TEST_F(ProgramStartUp, TheModelersObjectsLoadTheirIconFamiliesIntoTheIconCache) {
    EXPECT_EXIT(
        RunProgramThenExit(false,
                           [&] {
                               return Difference("icon family loader", true, gSeen.iconFamilyLoader) +
                                      Difference("icon sizes", std::vector<int16_t>{32, 32, 32, 32, 32, 32},
                                                 gSeen.iconSizes) +
                                      Difference("modeler wizard runner", true, gSeen.modelerWizardRunner);
                           }),
        testing::ExitedWithCode(0), "");
}

// With the shipped primitives: 3D text, the extrusion object, the five solids (not the hidden
// icon primitives of lights and cameras), then the modeler wizards found beside the program.
TEST_F(ProgramStartUp, TheInsertMenuListsTheObjectCatalogue) {
    const std::vector<std::string> expected = {"3D Text",  "Extrusion", "Sphere", "Cube",
                                               "Cylinder", "Cone",      "Plane"};
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("not wizards", expected, gSeen.notWizards) +
                                              Difference("wizards", size_t(1),
                                                         gSeen.insertItems.size() - gSeen.notWizards.size()) +
                                              Difference("menu items", int16_t(gSeen.insertItems.size()),
                                                         gSeen.insertMenuItems);
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProgramStartUp, OldRendererIdsMakeTheCurrentRenderers) {
    const std::vector<OSType> expected = {'abRT', 'abRT', 'zbuf'}; // for 'rayt', 'kbmR', 'kbmZ'
    EXPECT_EXIT(RunProgramThenExit(false, [&] { return Difference("made", expected, gSeen.aliased); }),
                testing::ExitedWithCode(0), "");
}

// The shared shader previews hold components of the registry and tiles of the image module's
// tile manager: the program's end frees them before both go, and forgets the preview tile store.
TEST_F(ProgramStartUp, TheSharedPreviewsMadeDuringTheRunGoAtItsEnd) {
    gMakePreviews = true;
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("previews made", true, gSeen.previewsMade) +
                                              Difference("preview tile store left", false,
                                                         GetPreviewTileStore(false) != nullptr);
                                   }),
                testing::ExitedWithCode(0), "");
    gMakePreviews = false;
}

// The time line installs the time trackers' hooks at start-up; the run's end removes them.
TEST_F(ProgramStartUp, TheTimeLinesHooksLiveAsLongAsTheRun) {
    EXPECT_EXIT(RunProgramThenExit(false,
                                   [&] {
                                       return Difference("hooks during the run", true, gSeen.timeLineHooks) +
                                              Difference("hooks after the run", false,
                                                         GetTimeLineHooks().changeTime != nullptr);
                                   }),
                testing::ExitedWithCode(0), "");
}

/// Runs the program's start-up over the headless platform with the user quitting at once, for
/// failures raised before the first window would be made.
class HeadlessStartUp : public ::testing::Test {
protected:
    HeadlessStartUp() {
        gLog.clear();
        SetRegistrationRecorder(&RecordRegistration);
    }
    ~HeadlessStartUp() override {
        SetRegistrationRecorder(nullptr);
        gFailAt.clear();
        RemoveRenderSessionHooks();
        RemoveFeatureComponents();
    }

    void Run() {
        TAlertRecorder alerts;
        THeadlessPlatform platform(fFolder.ProgramPath().c_str());
        platform.QueueMenuCommand(kQuitCommand);
        KApplication* application = NewApplication();
        application->StartUp();
        application->Terminate();
        fCalls = platform.Calls();
        fReported = alerts.Texts();
    }
    /// The alerts run modally, by resource id, and the failures reported.
    std::vector<std::string> Alerts() const {
        std::vector<std::string> ids;
        for (const std::string& call : fCalls)
            if (call.rfind("DialogRun ", 0) == 0 && call.find(" modal:") != std::string::npos)
                ids.push_back(call.substr(10, call.find(' ', 10) - 10));
        for (const std::string& report : fReported) ids.push_back("report " + report);
        return ids;
    }
    bool MainLoopRan() const { return std::find(fCalls.begin(), fCalls.end(), "Run") != fCalls.end(); }

    ProgramFolder fFolder{};
    std::vector<std::string> fCalls;
    std::vector<std::string> fReported;
};

TEST_F(HeadlessStartUp, AnExtensionSayingTheProgramCannotRunShowsTheProgramsNameOnly) {
    gFailAt = "InstallExtensionAPI"; // as a module's initialisation would raise it
    gFailureNumber = kCannotStartFailure;
    Run();
    ASSERT_EQ(std::vector<std::string>{"1007"}, Alerts());
    std::string alert;
    for (const std::string& call : fCalls)
        if (call.rfind("DialogRun 1007", 0) == 0) alert = call;
    EXPECT_NE(std::string::npos, alert.find("Tessera cannot start")) << alert;
    EXPECT_FALSE(MainLoopRan());
}

TEST_F(HeadlessStartUp, OtherFailuresOfTheFirstPhaseAreReportedOnce) {
    gFailAt = "InstallExtensionAPI";
    gFailureNumber = -108;
    Run();
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(0u, alerts[0].rfind("report ", 0)) << alerts[0];
    EXPECT_FALSE(MainLoopRan());
}

TEST(RequiredComponents, AMissingOneShowsOneAlertAndEndsStartUpSilently) {
    TempFolder folder{"required"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    component_test::TProgramResources program(TESSERA_DTA_PATH);
    TComponentRegistry* registry = CreateComponentRegistry();
    RegisterRenderEffectFamilies(*registry);
    struct Case {
        bool installed;
        std::vector<std::string> alerts;
    };
    for (const Case& c : {Case{true, {}}, Case{false, {"DialogRun 1002"}}}) {
        if (c.installed) registry->AddBuiltInComponent('rend', "Z-Buffer", 'zbuf', nullptr, "", nullptr, 0);
        const size_t before = platform.Calls().size();
        const auto raised = CatchRaisedFailure(
            [] { TSceneApplication::StopWithoutRequiredComponents(ReadRequiredComponents(kRequiredComponentsID)); });
        std::vector<std::string> alerts;
        for (size_t i = before; i < platform.Calls().size(); ++i)
            if (platform.Calls()[i].rfind("DialogRun ", 0) == 0) alerts.push_back(platform.Calls()[i].substr(0, 14));
        EXPECT_EQ(c.alerts, alerts) << c.installed;
        EXPECT_EQ(!c.installed, raised.has_value()) << c.installed;
        if (raised) {
            EXPECT_EQ(0, raised->Number());
            EXPECT_EQ(kSilentFailureMessage, raised->Message()) << "no second alert";
        }
        DeleteComponentRegistry();
        registry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*registry);
    }
    DeleteComponentRegistry();
}

// The built program -------------------------------------------------------------------------------

/// Runs `program` with `environment` added, from `folder`, its standard error going to `errors`
/// when one is named; answers its exit status (-1 when it did not exit normally). A run still going
/// after `hangLimit` hung: it is killed (-1).
int RunChild(const fs::path& program, const fs::path& folder, const std::vector<std::string>& environment,
             const fs::path& errors = {}, std::chrono::seconds hangLimit = std::chrono::seconds(300)) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!errors.empty() && !std::freopen(errors.c_str(), "w", stderr)) _exit(126);
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + hangLimit;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waited == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BuiltProgram, StartsHeadlessDumpsItsScreenAndQuitsWritingItsPreferences) {
    ProgramFolder folder{"ZBuffer"};
    const fs::path program = folder.Path() / "tessera";
    fs::create_hard_link(kBuiltProgramFolder / "tessera", program);
    const fs::path dump = folder.Path() / "screen.png";
    const fs::path settings = folder.Path() / "config";
    const std::vector<std::string> environment = {"TESSERA_HEADLESS=1", "TESSERA_SCREEN_DUMP=" + dump.string(),
                                                  "XDG_CONFIG_HOME=" + settings.string()};
    ASSERT_EQ(0, RunChild(program, folder.Path(), environment));
    EXPECT_TRUE(fs::exists(settings / "tessera" / "tessera.ini")) << "the preferences are written at quit";
    EXPECT_FALSE(fs::exists(folder.Path() / "tessera.ini")) << "and not beside the program";

    winapi::testing::Image screen;
    std::string error;
    ASSERT_TRUE(winapi::testing::ReadPng(dump.string(), screen, &error)) << error;
    // Keep a copy to look at beside the test program's other dumps.
    fs::copy_file(dump, fs::current_path() / "BuiltProgramScreen.png", fs::copy_options::overwrite_existing);
    ASSERT_EQ(winapi::kHeadlessWidth, screen.width);
    // The frame's menu bar: a row of the menu colour across most of the screen below the caption.
    bool menuRow = false;
    for (int y = 30; y < 80 && !menuRow; ++y) {
        int grey = 0;
        for (int x = 0; x < screen.width; ++x) grey += screen.At(x, y) == 0xC0C0C0;
        menuRow = grey > screen.width * 9 / 10;
    }
    EXPECT_TRUE(menuRow);
    // The frame's client area shows the application workspace (grey), not the empty screen: a
    // program folder without the camera module makes no new scene at start (the floating
    // browser stands in the lower right corner).
    EXPECT_EQ(0x808080u, screen.At(screen.width / 2, screen.height * 3 / 4));
    // The thread monitor's window: an active caption below the frame's menu bar.
    size_t caption = 0;
    for (int y = 90; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) caption += screen.At(x, y) == 0x000080;
    EXPECT_GT(caption, 2000u) << "a window's caption inside the frame";
    // No window inside the frame is left unpainted: the empty screen is black, every window's
    // client area shows its background and contents.
    int unpainted = 0;
    for (int top = 80; top + 32 <= screen.height - 40 && unpainted == 0; top += 16)
        for (int left = 40; left + 32 <= screen.width - 40 && unpainted == 0; left += 16) {
            bool black = true;
            for (int y = top; y < top + 32 && black; ++y)
                for (int x = left; x < left + 32 && black; ++x) black = screen.At(x, y) == 0;
            if (black) unpainted = left * 10000 + top;
        }
    EXPECT_EQ(0, unpainted) << "a black square at x " << unpainted / 10000 << ", y " << unpainted % 10000;
}

TEST(BuiltProgram, HeadlessWithoutPlugInsItsAlertIsAnsweredOnStandardErrorAndTheProgramEnds) {
    ProgramFolder folder{{"ZBuffer"}, false};
    const fs::path program = folder.Path() / "tessera";
    fs::create_hard_link(kBuiltProgramFolder / "tessera", program);
    const fs::path errors = folder.Path() / "errors.txt";
    const std::vector<std::string> environment = {
        "TESSERA_HEADLESS=1", "TESSERA_SCREEN_DUMP=" + (folder.Path() / "screen.png").string(),
        "XDG_CONFIG_HOME=" + (folder.Path() / "config").string()};
    // Nobody can press the alert's button: a run still going after the limit waits for ever.
    EXPECT_NE(-1, RunChild(program, folder.Path(), environment, errors, std::chrono::seconds(120)))
        << "the program hung or crashed";
    std::ifstream in(errors);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos,
              written.find("No image file format plug-ins were found in the Plug-Ins folder. The program "
                           "cannot start. [Quit]\n"))
        << written;
}

// The shared edit views and the new-camera dialogs' clusters register before `main`: the program's
// list of registrations keeps their file linked, so the templates that name them can be read.
TEST(ProgramClasses, TheEditViewsAndCameraClustersAreLinkedIn) {
    for (const char* name : {"KEditURLView", "KEditTransformView", "TCameraPosCluster", "TNewPersCluster"})
        EXPECT_NE(nullptr, NewObjectByName(name)) << name;
}

} // namespace

} // namespace StartupTestFile
