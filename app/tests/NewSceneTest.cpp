// The new-scene command: when it asks how to begin (the 'Scen' flag and an installed scene
// wizard), what its menu item says, the window of the screen's depth and each of its answers,
// the skip box, and the wizard bracketed by the hierarchy's begin and end messages.
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "app/WizardLauncher.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "scene/SceneWizardHooks.h"
#include "scene/SceneWizardResult.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace NewSceneTestFile {

namespace {

namespace fs = std::filesystem;

/// The deepest screen's depth the application sees.
int16_t gDepth = 32;
/// How often the open command ran.
int gOpenCommands = 0;

/// The scene application on a screen of `gDepth` bits whose open command is only counted (its
/// file dialog is not the subject here).
class TNewSceneApplication final : public TSceneApplication {
public:
    int16_t GetMaxScreenDepth() override { return gDepth; }
    bool DoMenuCommand(int32_t command) override {
        if (command != kOpenSceneCommand) return TSceneApplication::DoMenuCommand(command);
        ++gOpenCommands;
        return true;
    }
};

/// What the installed wizard does when it runs on a target (the scene and its 3D window's module).
std::function<bool(const TSceneWizardTarget&)> gRunWizard;

bool RunRecordedWizard(TWizardInfo*, SceneWizardCallback, void* data) {
    EXPECT_TRUE(gRunWizard) << "the wizard ran unexpectedly";
    return gRunWizard ? gRunWizard(*static_cast<TSceneWizardTarget*>(data)) : false;
}

/// The application on the screen with window modules of the 3D window ('pers') and, unless
/// told otherwise, of the hierarchy ('hier'); the wizard registry without a scene wizard, the
/// open command counted.
class NewScene : public app_test::SceneApplicationWindows {
protected:
    explicit NewScene(std::initializer_list<OSType> families = {kPerspectiveModule, kHierarchyModule})
        : SceneApplicationWindows(families, [] { return static_cast<KApplication*>(new TNewSceneApplication); }) {
        gDepth = 32;
        gOpenCommands = 0;
        gRunWizard = nullptr;
        fSavedHooks = GetSceneWizardHooks();
        fWizardFile = (fs::path(::testing::TempDir()) / ("scene-wizard" + std::to_string(getpid()) + ".vtw")).string();
        // The menu layer as start-up makes it, so that the setup pass's enabling reaches the
        // recording menu; the menu holds command 10.
        InitMenus();
        SetMenuActive(&fBar, true);
        fBar.AddMenu(10000, {kNewSceneCommand});
        UseWizards(false);
        MarkTheWindows();
    }
    ~NewScene() override {
        KApplication& application = Application();
        while (application.GetDocuments().Count() > 0)
            static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()))->CloseAndFree();
        DisposeWizards();
        SetSceneWizardHooks(fSavedHooks);
        gRunWizard = nullptr;
        SetMenuActive(&fBar, false);
        delete GetMenuBar(); // as the application frees them
        delete GetPopupMenus();
        fs::remove(fWizardFile);
        if (fOverlay) {
            GetAppContext()->SetCurrentChain(fOverlay->GetNextFile());
            fOverlay->SetNextFile(nullptr);
            CloseResourceFile(fOverlay);
            std::remove(fOverlayPath.c_str());
        }
    }

    /// The two new-scene windows look alike: a resource file in front of the program's holds
    /// copies of them whose window ids are their resource ids ('5600', '5602'), so that the test
    /// sees which one is shown.
    void MarkTheWindows() {
        KResourceFile* program = GetAppContext()->GetCurrentChain();
        std::vector<resource_test::Resource> marked;
        for (int16_t id : {kNewSceneWindow, kDeepNewSceneWindow}) {
            KResourceRef view = program->GetResource('View', id);
            ASSERT_NE(nullptr, view.Get()) << id;
            resource_test::Bytes bytes(view->GetData(), view->GetData() + view->GetSize());
            const std::string any = "****", tag = std::to_string(id);
            auto at = std::search(bytes.begin(), bytes.end(), any.begin(), any.end());
            ASSERT_NE(bytes.end(), at) << id;
            std::copy(tag.begin(), tag.end(), at);
            marked.push_back({'View', id, bytes});
        }
        fOverlayPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(marked), "newscene.OVR");
        fOverlay = OpenResourceFile(fOverlayPath.c_str());
        ASSERT_NE(nullptr, fOverlay);
        fOverlay->SetNextFile(program);
        GetAppContext()->SetCurrentChain(fOverlay);
    }
    /// The resource id of a new-scene window shown.
    static int16_t WindowId(KWindow& dialog) {
        const OSType id = ViewId(&dialog);
        const char text[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
        return int16_t(std::atoi(text));
    }

    /// A fresh wizard registry, with a scene wizard read from a wizard file when `scene`; the
    /// scene wizard runs `gRunWizard`.
    void UseWizards(bool scene) {
        DisposeWizards();
        // This screen's program has no folder: the registry is made without a scan, the way it
        // is made before the application exists, and the wizard file is read directly.
        KApplication* application = GetApplication();
        SetApplication(nullptr);
        InitWizards();
        SetApplication(application);
        if (scene) {
            resource_test::Bytes description(265, 0);
            resource_test::Set32(description, 0, kSceneWizardCategory);
            resource_test::Set32(description, 4, kSceneWizardKind);
            description[9] = 1; // resource 1
            description[10] = 5;
            std::copy_n("Scene", 5, description.begin() + 11);
            const resource_test::Bytes file = resource_test::BuildResourceFile({{'WZRD', 128, description}});
            std::ofstream(fWizardFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
            LoadWizardFile(TString1023(fWizardFile.c_str()));
        }
        TSceneWizardHooks hooks = GetSceneWizardHooks();
        hooks.runWizard = &RunRecordedWizard;
        SetSceneWizardHooks(hooks);
    }

    /// The text of command 10 after a menu setup pass.
    std::string MenuText() {
        Application().DoSetupMenus();
        TString255 text;
        EXPECT_TRUE(GetCommandText(kNewSceneCommand, text));
        return text.GetText();
    }
    static std::string NewSceneText(int16_t item) {
        TString255 text;
        GetIndexedString(text, kNewSceneTexts, item);
        return text.GetText();
    }
    int32_t DocumentCount() { return Application().GetDocuments().Count(); }
    /// The newest open document, null when none is open.
    KDocument* Newest() {
        const TPointerList& documents = Application().GetDocuments();
        return documents.Count() > 0 ? static_cast<KDocument*>(documents.At(documents.Count())) : nullptr;
    }
    /// Whether a new-scene window is listed (shown or not yet freed).
    static bool NewSceneWindowListed() {
        TPointerList& windows = GetWindowList();
        for (int32_t i = 1; i <= windows.Count(); ++i) {
            const OSType id = ViewId(static_cast<KWindow*>(windows.At(i)));
            if (id == '5600' || id == '5602') return true;
        }
        return false;
    }

    /// Command 10 with the dialog answered by clicking `answer` (after the skip box when
    /// `skip`); the id of the window shown, 0 when none was.
    int16_t NewSceneAnswering(OSType answer, bool skip = false) {
        int16_t shown = 0;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            shown = WindowId(dialog);
            if (skip) ClickOn(dialog, kSkipNewSceneBox);
            ClickOn(dialog, answer);
        });
        Application().DoNew(kNewSceneCommand);
        return shown;
    }

    /// Command 10 where it should not ask: a posted check cancels a new-scene window that came
    /// up all the same (so that the test goes on) and tells whether one did.
    bool NewSceneAsked() {
        KApplication& application = Application();
        bool checked = false, asked = false;
        application.PostEvent(new window_test::TTestEvent([&] {
            checked = true;
            KWindow* dialog = application.GetFrontModalWindow();
            if (dialog && WindowId(*dialog) != 0) {
                asked = true;
                dialog->DismissDialog(kCancelSceneItem, false);
            }
        }));
        Application().DoNew(kNewSceneCommand);
        while (!checked) application.ProcessNextEvent(); // the check when nothing was asked
        return asked;
    }

    /// The listening module of the newest document's window of `family`.
    app_test::TListeningModule* ModuleOf(OSType family) {
        KDocument* document = Newest();
        if (!document) return nullptr;
        for (int32_t i = 1; i <= document->GetWindows().Count(); ++i) {
            auto* window = dynamic_cast<TShellWindow*>(static_cast<KWindow*>(document->GetWindows().At(i)));
            ModuleBase* module = window ? window->GetOwner() : nullptr;
            if (module && module->GetModuleInfo() && module->GetModuleInfo()->GetID() == family)
                return dynamic_cast<app_test::TListeningModule*>(module);
        }
        return nullptr;
    }
    static std::vector<OSType> Changes(const app_test::TListeningModule* module) {
        std::vector<OSType> heard;
        if (module)
            for (const auto& [message, data] : module->fMessages)
                if (message == kBeginChangesMessage || message == kEndChangesMessage) heard.push_back(message);
        return heard;
    }

    std::string fOverlayPath;
    KResourceFile* fOverlay = nullptr;
    TSceneWizardHooks fSavedHooks;
    std::string fWizardFile;
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fBar{"bar", fLog};
};

TEST_F(NewScene, WithoutTheFlagOrAWizardAnEmptySceneIsMadeAtOnce) {
    struct Case {
        bool flag, wizard;
    };
    const Case kCases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : kCases) {
        UseWizards(c.wizard);
        Application().SetShowNewSceneDialog(c.flag);
        EXPECT_EQ(NewSceneText(1), MenuText()) << c.flag << c.wizard;
        EXPECT_FALSE(NewSceneAsked()) << c.flag << c.wizard;
        ASSERT_EQ(1, DocumentCount()) << c.flag << c.wizard;
        auto* document = dynamic_cast<TSceneDocument*>(Newest());
        ASSERT_NE(nullptr, document);
        // The new scene has its default content (a root group with a camera and a light) before
        // its windows show it.
        ASSERT_NE(nullptr, document->GetScene()->GetTreeRoot()) << c.flag << c.wizard;
        EXPECT_EQ(1, document->GetScene()->GetCameraCount());
        EXPECT_FALSE(NewSceneWindowListed()) << c.flag << c.wizard;
        Newest()->CloseAndFree();
    }
    // With both the command asks, and says so.
    UseWizards(true);
    Application().SetShowNewSceneDialog(true);
    EXPECT_EQ(NewSceneText(2), MenuText());
    EXPECT_NE(NewSceneText(1), NewSceneText(2));
}

TEST_F(NewScene, TheDialogOfTheScreensDepthAnswers) {
    UseWizards(true);
    struct Case {
        int16_t depth;
        OSType answer;
        int16_t window;
        int documents, opens;
    };
    const Case kCases[] = {
        {32, kEmptySceneItem, kDeepNewSceneWindow, 1, 0}, {8, kEmptySceneItem, kNewSceneWindow, 1, 0},
        {16, kOpenSceneItem, kDeepNewSceneWindow, 0, 1},  {8, kOpenSceneItem, kNewSceneWindow, 0, 1},
        {32, kCancelSceneItem, kDeepNewSceneWindow, 0, 0}, {8, kCancelSceneItem, kNewSceneWindow, 0, 0},
    };
    for (const Case& c : kCases) {
        const std::string name = std::to_string(c.depth) + " " + std::string(1, char(c.answer >> 24)) +
                                 char(c.answer >> 16) + char(c.answer >> 8) + char(c.answer);
        gDepth = c.depth;
        gOpenCommands = 0;
        EXPECT_EQ(c.window, NewSceneAnswering(c.answer)) << name;
        EXPECT_EQ(c.documents, DocumentCount()) << name;
        EXPECT_EQ(c.opens, gOpenCommands) << name;
        EXPECT_FALSE(NewSceneWindowListed()) << name << ": the window is closed";
        EXPECT_TRUE(Application().GetShowNewSceneDialog()) << name;
        if (Newest()) Newest()->CloseAndFree();
    }
}

TEST_F(NewScene, TheSkipBoxTurnsTheDialogOff) {
    UseWizards(true);
    EXPECT_EQ(kDeepNewSceneWindow, NewSceneAnswering(kEmptySceneItem, true));
    EXPECT_FALSE(Application().GetShowNewSceneDialog());
    EXPECT_EQ(1, DocumentCount());
    EXPECT_EQ(NewSceneText(1), MenuText());
    // The next new scene is made at once.
    EXPECT_FALSE(NewSceneAsked());
    EXPECT_EQ(2, DocumentCount());
    EXPECT_FALSE(NewSceneWindowListed());
    // Cancelling with the box set still turns it off.
    Application().SetShowNewSceneDialog(true);
    EXPECT_EQ(kDeepNewSceneWindow, NewSceneAnswering(kCancelSceneItem, true));
    EXPECT_FALSE(Application().GetShowNewSceneDialog());
    EXPECT_EQ(2, DocumentCount());
}

TEST_F(NewScene, TheWizardRunsBetweenTheHierarchysBeginAndEnd) {
    UseWizards(true);
    struct Case {
        const char* name;
        bool fails;
    };
    const Case kCases[] = {{"succeeds", false}, {"fails", true}};
    for (const Case& c : kCases) {
        std::vector<OSType> heardBefore;
        ModuleBase* perspective = nullptr;
        TScene* scene = nullptr;
        int runs = 0;
        gRunWizard = [&](const TSceneWizardTarget& target) {
            ++runs;
            heardBefore = Changes(ModuleOf(kHierarchyModule));
            perspective = target.module;
            scene = target.scene;
            if (c.fails) Failure(-4711, 0);
            return true;
        };
        if (c.fails)
            EXPECT_FAILURE(NewSceneAnswering(kSceneWizardItem), -4711);
        else
            EXPECT_NO_FAILURE(NewSceneAnswering(kSceneWizardItem));
        EXPECT_EQ(1, runs) << c.name;
        ASSERT_EQ(1, DocumentCount()) << c.name;
        ASSERT_NE(nullptr, ModuleOf(kHierarchyModule)) << c.name;
        EXPECT_EQ(std::vector<OSType>{kBeginChangesMessage}, heardBefore) << c.name;
        EXPECT_EQ((std::vector<OSType>{kBeginChangesMessage, kEndChangesMessage}), Changes(ModuleOf(kHierarchyModule)))
            << c.name;
        EXPECT_NE(nullptr, perspective) << c.name;
        EXPECT_EQ(ModuleOf(kPerspectiveModule), perspective) << c.name << ": the 3D window's module";
        EXPECT_EQ(static_cast<TSceneDocument*>(Newest())->GetScene(), scene) << c.name;
        Newest()->CloseAndFree();
    }
}

/// Only the 3D window's module is installed: the new scene has no hierarchy window.
class NewSceneWithoutHierarchy : public NewScene {
protected:
    NewSceneWithoutHierarchy() : NewScene({kPerspectiveModule}) {}
};

TEST_F(NewSceneWithoutHierarchy, TheWizardRunsWithoutTheMessages) {
    UseWizards(true);
    int runs = 0;
    ModuleBase* perspective = nullptr;
    gRunWizard = [&](const TSceneWizardTarget& target) {
        ++runs;
        perspective = target.module;
        return true;
    };
    EXPECT_NO_FAILURE(NewSceneAnswering(kSceneWizardItem));
    EXPECT_EQ(1, runs);
    ASSERT_EQ(1, DocumentCount());
    EXPECT_EQ(nullptr, ModuleOf(kHierarchyModule));
    ASSERT_NE(nullptr, ModuleOf(kPerspectiveModule));
    EXPECT_EQ(ModuleOf(kPerspectiveModule), perspective);
    EXPECT_EQ(std::vector<OSType>{}, Changes(ModuleOf(kPerspectiveModule)));
}

/// Both windows as the user sees them (NewSceneAsking5600.png, NewSceneAsking5602.png in the test's
/// temporary folder), dumped while the command asks.
TEST_F(NewScene, BothWindowsOnTheScreen) {
    UseWizards(true);
    for (int16_t depth : {8, 32}) {
        gDepth = depth;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            winapi::testing::RunUntilIdle();
            HWND native = static_cast<HWND>(dialog.GetWindowPeer()->GetNativeWindowData());
            UpdateWindow(native);
            RECT rect{};
            GetWindowRect(native, &rect);
            const winapi::testing::Image image =
                winapi::testing::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
            std::string error;
            const std::string path = (fs::path(::testing::TempDir()) /
                                      ("NewSceneAsking" + std::to_string(WindowId(dialog)) + ".png"))
                                         .string();
            EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
            ClickOn(dialog, kCancelSceneItem);
        });
        Application().DoNew(kNewSceneCommand);
        EXPECT_EQ(0, DocumentCount());
    }
}

} // namespace

} // namespace NewSceneTestFile
