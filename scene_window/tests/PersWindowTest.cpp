// The perspective window: numbered per document from the document's counter (at post-create or
// when its title is built), its title over a time line module carrying the scene's current time
// (screen dumps of the caption, PersWindowCaption*.png, are left in the test's temporary
// folder), the render status as its status text, its status line laid out when the tool window
// changes, its menus followed by 'RbdC' to the module, the perspective module opened in it by
// the document manager (PersWindowModule.png), and its class registration.
#include "scene_window/PersWindow.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "app/tests/ProgramScreen.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/TStatusView.h"
#include "foundation/AppContext.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KDocument.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/THeadlessMenu.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/tests/TimeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/tests/EVViewTestSupport.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "scene_window/PersModule.h"
#include "scene_window/SceneWindowRegistrations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PersWindowTestFile {

namespace {

namespace harness = winapi::testing;

/// A module that records the messages it hears.
class TRecordingModule final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        fMessages.push_back({message, data});
        return 0;
    }
    std::vector<std::pair<OSType, intptr_t>> fMessages;
};

std::string TitleOf(KWindow& window) {
    TString255 title;
    window.GetTitle(title);
    return title.GetText();
}

/// The program's resources on the Win32 virtual screen, a registry with the module family and
/// render sessions for new scenes. Perspective windows come from their template.
class PersWindowScreen : public ::testing::Test {
protected:
    PersWindowScreen() {
        RegisterModuleFamily(*CreateComponentRegistry());
        InstallRenderSessionHooks();
    }
    ~PersWindowScreen() override {
        screen.Application().SetTarget(nullptr);
        fWindows.clear();
        RemoveRenderSessionHooks();
        DeleteComponentRegistry();
    }

    /// A window of the template 'View' 14000, made with `document` (none: the window has none).
    PersWindow& MakeWindow(KContentHandler* document = nullptr) {
        KWindow* made = GetViewServer().MakeWindow(kPersWindowViewId, document);
        auto* window = dynamic_cast<PersWindow*>(made);
        if (!window) {
            delete made;
            window = new PersWindow;
            ADD_FAILURE() << "'View' 14000 makes no PersWindow";
        }
        fWindows.emplace_back(window);
        return *window;
    }
    /// A module descriptor of `id` in family 'modu' with the menu bar `menuBar` (0: none).
    static TModuleInfo* AddModule(OSType id, int16_t menuBar) {
        std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, menuBar, 0);
        record[140] = record[141] = 0; // no tool bar
        const ComponentCreator none = [](TComponentInfo*) -> TExternalComponent* { return nullptr; };
        return AddModuleFromRecord(record, none, nullptr, 300, nullptr, nullptr, nullptr, 0);
    }

    app_test::TProgramScreen screen;
    std::vector<std::unique_ptr<PersWindow>> fWindows; // before the documents they show go
};

TEST_F(PersWindowScreen, TheFirstWindowOfADocumentTakesTheCounterAndTheSecondTheNext) {
    KDocument document;
    document.SetName(TString31("Street"));
    // The first takes its number when its title is built (the document names it), the second
    // when it is made for the document.
    PersWindow& first = MakeWindow();
    EXPECT_EQ(-1, first.GetWindowNumber()) << "no document, no number";
    first.SetDocument(&document);
    PersWindow& second = MakeWindow(&document);
    EXPECT_EQ(1, first.GetWindowNumber());
    EXPECT_EQ(2, second.GetWindowNumber());
    EXPECT_EQ("Street:1", TitleOf(first));

    // Titles built again keep the numbers, and the counter stays where it was.
    document.SetName(TString31("Avenue"));
    EXPECT_EQ("Avenue:1", TitleOf(first));
    EXPECT_EQ("Avenue:2", TitleOf(second));
    EXPECT_EQ(3, document.GetWindowCounter());

    KDocument other;
    other.SetName(TString31("Park"));
    PersWindow& third = MakeWindow(&other);
    third.SetDocument(&other);
    EXPECT_EQ("Park:1", TitleOf(third)) << "each document counts its own windows";
}

TEST_F(PersWindowScreen, AWindowOverATimeLineModuleShowsTheScenesTimeRebuiltWithTheTitle) {
    TModuleInfo* timeLine = AddModule(kTimeLineModule, 0);
    TModuleInfo* perspective = AddModule('pers', 0);
    ASSERT_NE(nullptr, timeLine);
    ASSERT_NE(nullptr, perspective);
    auto* document = new TSceneDocument(nullptr, 0);
    document->SetName(TString31("Walk"));
    TScene* scene = document->GetScene();
    TRenderSession* session = scene->GetRenderSession();
    ASSERT_NE(nullptr, session);
    ASSERT_NE(nullptr, session->GetTimeSettings());
    session->SetFrameRate(25);
    time_test::KeptTime* clock = time_test::InstallKeptTime(*scene->GetTimeManager());

    TRecordingModule overTimeLine, overScene;
    overTimeLine.SetComponentInfo(timeLine);
    overScene.SetComponentInfo(perspective);
    PersWindow& window = MakeWindow();
    window.SetOwner(&overTimeLine);
    window.SetDocument(document);
    PersWindow& plain = MakeWindow();
    plain.SetOwner(&overScene);
    plain.SetDocument(document);

    window.GetAttributes().windowRect = {80, 80, 400, 560};
    window.Open();
    HWND native = static_cast<HWND>(window.GetWindowPeer()->GetNativeWindowData());
    RECT rect{};
    GetWindowRect(native, &rect);
    const winapi::ScreenRect caption{int(rect.left), int(rect.top), int(rect.right), int(rect.top) + 24};
    const auto dumpCaption = [&](const char* name) {
        harness::RunUntilIdle();
        const harness::Image image = harness::CaptureScreen(caption);
        std::string error;
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
        return image;
    };

    // 1:05 and 3 frames at 25 frames a second, then 20 seconds later in frame mode (frame 2128).
    struct Case {
        int32_t ticks;
        int16_t frameMode;
        const char* time;
        const char* dump;
    };
    const Case cases[] = {
        {1800 * 65 + 3 * 72, 0, "01:05:03", "PersWindowCaptionTimeCode.png"},
        {1800 * 85 + 3 * 72, 1, "2128", "PersWindowCaptionFrame.png"},
    };
    std::vector<harness::Image> captions;
    for (const Case& c : cases) {
        clock->fTime = c.ticks;
        session->SetFrameMode(c.frameMode);
        window.SetTitleName(TString31("Walk"));
        EXPECT_EQ(std::string("Walk:1 @ ") + c.time, TitleOf(window)) << "frame mode " << c.frameMode;
        captions.push_back(dumpCaption(c.dump));
    }
    EXPECT_FALSE(harness::ImagesEqual(captions[0], captions[1])) << "the caption shows the new time";
    EXPECT_EQ("Walk:2", TitleOf(plain)) << "another module's window shows no time";

    fWindows.clear();
    document->Free();
}

TEST_F(PersWindowScreen, ItsMenusAreTheShellWindowsThenTheModuleRebuildsItsCameraMenusInThem) {
    TModuleInfo* info = AddModule('pers', 14000);
    ASSERT_NE(nullptr, info);
    struct Case {
        uint8_t look;
        bool built;
    };
    // With its own menu bar (look 0) the window builds none into the frame's; with the shared
    // look the module's menus of 'MBAR' 14000 join it.
    const Case cases[] = {{0, false}, {2, true}};
    for (const Case& c : cases) {
        TSavedUIDefaults saved;
        GetUIDefaults().nativeLook = c.look;
        TRecordingModule module;
        module.SetComponentInfo(info);
        PersWindow& window = MakeWindow();
        window.SetOwner(&module);
        THeadlessMenu menu(true);
        EXPECT_EQ(c.built, window.BuildWindowMenus(&menu)) << "look " << int(c.look);
        EXPECT_EQ(c.built, menu.FindMenu(14001) != nullptr) << "look " << int(c.look);
        EXPECT_EQ(c.built, menu.FindItem(9496) != nullptr) << "the production frame's item";
        ASSERT_FALSE(module.fMessages.empty());
        EXPECT_EQ(kRebuildCameraMenusMessage, module.fMessages.back().first);
        EXPECT_EQ(reinterpret_cast<intptr_t>(&menu), module.fMessages.back().second);
        window.SetOwner(nullptr);
        fWindows.clear();
    }
}

TEST(PersWindow, ThePerspectiveModuleOpensInItsNumberedWindowWithItsOwnMenuBar) {
    view_module_test::TModuleWorld world;
    const CameraViewMessageHook previous = SetCameraViewMessageHook(&SendCameraViewMessage);
    TModuleInfo* info =
        ReadModuleDescription(&NewPersModule, nullptr, kPersModuleRecord, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, info);
    info->ReadDefaultPrefs();
    world.Manager().AddModuleFamily(info);
    KDocument document;
    document.SetName(TString31("Street"));
    std::vector<std::unique_ptr<KWindow>> windows; // before the document goes
    for (const char* title : {"Street:1", "Street:2"}) {
        TModuleRequest request;
        request.family = kPerspectiveModule;
        request.object = world.Scene().GetTreeRoot();
        windows.emplace_back(world.Manager().OpenModuleWindow(request));
        auto* window = dynamic_cast<PersWindow*>(windows.back().get());
        ASSERT_NE(nullptr, window) << "'Modu' 9400 names the perspective window's template";
        window->SetDocument(&document);
        EXPECT_EQ(title, TitleOf(*window));
        EXPECT_NE(nullptr, dynamic_cast<PersModule*>(window->GetOwner()));
        EXPECT_NE(nullptr, window->GetMenuBar()) << "its own menu bar from 'MBAR' 14000";
    }
    windows.back()->Open();
    view_module_test::DumpScreen("PersWindowModule.png");
    windows.clear();
    SetCameraViewMessageHook(previous);
}

TEST(PersWindow, WithoutModuleTheMenusAreTheShellWindowsAlone) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow<PersWindow>(Rect32{40, 40, 340, 440});
    THeadlessMenu menu(true);
    EXPECT_FALSE(window->BuildWindowMenus(&menu));
}

TEST(PersWindow, TheStatusTextIsTheRenderStatusOfItsThreeDView) {
    evview_test::TViewWorld world;
    // The status texts are the program's.
    const std::unique_ptr<KResourceFile, void (*)(KResourceFile*)> program(OpenResourceFile(TESSERA_DTA_PATH),
                                                                           &CloseResourceFile);
    KResourceFileScope chain(program.get());
    struct Case {
        bool withView;
        int16_t status;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, "Ready"},        {true, 1, "Ready"},         {true, 3, "Rendering"},
        {true, 5, "Out of memory"}, {true, 6, "Render failed"},
    };
    for (const Case& c : cases) {
        auto window = window_test::NewListedWindow<PersWindow>(Rect32{40, 40, 240, 340});
        evview_test::TTestViewModule module; // goes before its window, as in the 3D view's tests
        window->SetOwner(&module);
        if (c.withView) {
            auto* view = new EVView;
            view->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
            view->SetId(kPersViewId);
            module.SetView(view);
            view->SetModule(&module);
            view->SetRenderStatus(c.status);
        }
        TString255 text;
        window->GetStatusText(text);
        EXPECT_STREQ(c.text, text.GetText()) << "status " << c.status;
        window->SetOwner(nullptr);
    }
}

TEST(PersWindow, ATogglingToolWindowLaysOutItsStatusLine) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow<PersWindow>(Rect32{40, 40, 340, 440});
    auto* status = new KView;
    status->InitView(nullptr, window.get(), {284, 0}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    status->SetId(kRenderStatusViewId);
    status->SetShown(false, false);
    window->ToolWindowToggled();
    EXPECT_TRUE(status->IsShown()) << "without a status bar window the window shows its own status line";
}

TEST(PersWindow, ItsReRegistrationChangesNothing) {
    window_test::TWindowWorld world;
    const int32_t position = RegisterPersWindowClass();
    for (const char* name : {"PersWindow", "NumericalPView", "NumericalHPView", "TCSChooser"})
        RegisterPersClassEntry(name);
    EXPECT_EQ(position, RegisterPersWindowClass()) << "the registered creator stays where it is";
    const std::unique_ptr<KObject> made = NewObjectByClassName("PersWindow");
    auto* window = dynamic_cast<PersWindow*>(made.get());
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(-1, window->GetWindowNumber());
}

} // namespace

} // namespace PersWindowTestFile
