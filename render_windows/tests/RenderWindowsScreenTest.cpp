// The render windows as the user sees them, compared with the images in golden/
// (TESSERA_UPDATE_GOLDENS=1 rewrites them): the render queue window with two jobs and the
// second one's details, the presets' delete dialog with three presets and the selected one's
// comment, the render settings dialog with the program's image formats, and the scene settings
// window on its output page.
#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/TComponentRegistry.h"
#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TSingleComponentChooser.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindowPeer.h"
#include "image_module/TQueueBehavior.h"
#include "image_module/TQueueRunner.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "render_windows/RenderPresetDialogs.h"
#include "render_windows/RenderWindowsRegistrations.h"
#include "render_windows/SceneSettingsWindow.h"
#include "render_windows/TEVQueueView.h"
#include "render_windows/TRenderSettingsDialog.h"
#include "render_windows/tests/SceneSettingsTestSupport.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderJob.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/QuietRenderer.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace RenderWindowsScreenTestFile {

namespace {

namespace fs = std::filesystem;

// Puts real windows on the test screen and compares pictures of them. The constructor registers
// the classes the windows are built from and makes a folder for the files a test writes; the
// destructor removes the folder with its contents.
class RenderWindowsScreen : public app_test::SceneApplicationWindows {
protected:
    RenderWindowsScreen() {
        RegisterBatchQueueClasses();
        RegisterRenderWindows();
        fs::create_directories(fFolder);
    }
    ~RenderWindowsScreen() override {
        // With an error_code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(fFolder, ignored);
    }

    /// The screen inside the window's frame against golden `name`.
    static void ExpectGolden(KWindow& window, const char* name) {
        HWND native = static_cast<HWND>(window.GetWindowPeer()->GetNativeWindowData());
        // Paints what is still invalid, and the idle run then works off the remaining messages, so
        // the picture is not taken of a half-drawn window.
        UpdateWindow(native);
        winapi::testing::RunUntilIdle();
        RECT rect{};
        // Gives screen coordinates, which suit a comparison that reads the screen and not the
        // window. The rectangle is passed on as its four edges, not as a position and a size.
        GetWindowRect(native, &rect);
        EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
            std::string(TESSERA_RENDER_WINDOWS_GOLDEN_DIR "/") + name,
            {int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)}));
    }

    // The process id keeps test programs that run at the same time out of each other's folder. As
    // a member initializer it is ready before the constructor's body creates the folder.
    fs::path fFolder = fs::temp_directory_path() / ("renderscreen-" + std::to_string(getpid()));
};

TRenderJob* QueueJob(TEVQueueBehavior& behavior, const char* name) {
    KFileSpec* file = NewFileSpec();
    file->SetPath((std::string("/scenes/") + name).c_str(), false);
    // The job keeps the address of the behavior's runner, so the behavior has to outlive the job.
    auto* job = new TRenderJob(TString255(name), file, &behavior.GetRunner());
    behavior.GetRunner().GetJobs().Append(static_cast<KFileItem*>(job));
    job->SetStatus(TString255("Waiting"));
    return job;
}

/// A renderer that does nothing, shown by a small view of the program's resources.
class TScreenRenderer final : public render_test::TQuietRenderer<TScreenRenderer> {
public:
    // Declaring the copy constructor removes the implicit default one, which NewScreenRenderer
    // needs.
    TScreenRenderer() = default;
    TScreenRenderer(const TScreenRenderer& other) : TQuietRenderer(other) {}
    int16_t GetViewResourceID() override { return 2626; }
};

// The factory registered under 'scrR': it wraps a new renderer object in the component that the
// registry hands out.
TExternalComponent* NewScreenRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TScreenRenderer));
    return renderer;
}

} // namespace

TEST_F(RenderWindowsScreen, TheRenderQueueWindowWithTwoJobs) {
    TEVQueueBehavior behavior;
    QueueJob(behavior, "still.3dc");
    TRenderJob* movie = QueueJob(behavior, "movie.3dc");
    // A reference to the job's own record, so what is written here is what the window shows. The
    // fields are filled by hand because no scene file is opened.
    TRenderJobInfo& info = movie->GetInfo();
    info.sceneFile.SetText("/scenes/movie.3dc");
    info.result.SetText("Waiting");
    info.renderer.SetText("Ray Tracer");
    info.width = 320;
    info.height = 240;
    info.resolution = 72;
    info.animationEnd = 3600;
    info.frameCount = 12;
    info.frameRate = 6;
    info.camera.SetText("Front");
    info.outputFile.SetText("movie.avi");
    info.fileFormat.SetText("AVI");
    info.freeSpace = 2000000000;
    behavior.MakeWindow();
    KWindow* window = behavior.GetWindow();
    ASSERT_NE(nullptr, window);
    auto* view = dynamic_cast<TEVQueueView*>(behavior.GetQueueView());
    ASSERT_NE(nullptr, view);
    dynamic_cast<KPopupView*>(view->FindSubView('pop_'))->SetCurrentItem(2, false);
    window->Open();
    window->Select();
    // Row 2 is the movie, the job whose record was filled above.
    view->GetListView()->SelectRow(2, false, true, true);
    // Brings the buttons in line with the selection before the picture is taken.
    view->UpdateButtons();
    ExpectGolden(*window, "RenderQueueWindow.png");
}

TEST_F(RenderWindowsScreen, TheDeleteDialogWithThreePresetsAndAComment) {
    // A library of the test's own, passed to the dialog directly, so presets saved elsewhere
    // cannot change the picture.
    TRenderSettingsLibrary library;
    const char* const names[] = {"Portrait", "Square", "Landscape"};
    const char* const comments[] = {"Tall prints", "For the web, 800 by 800", "Wide screens"};
    for (int i = 0; i < 3; ++i) {
        TRenderSettings settings;
        settings.SetName(TString255(names[i]));
        settings.SetComment(TString255(comments[i]));
        const std::string path = (fFolder / (std::string(names[i]) + ".rst")).string();
        // The entry added below holds only a name and a path, so the comment shown in the dialog
        // has to come from this file.
        TRenderSettingsLibrary::WritePreset(settings, TString255(path.c_str()));
        library.AddEntry(TString255(names[i]), TString255(path.c_str()));
    }
    bool shown = false;
    // Queued before the dialog is opened, since the call that opens it returns only after the
    // click on Cancel.
    WhenTheDialogIsUp([&](KWindow& dialog) {
        shown = true;
        winapi::testing::RunUntilIdle();
        dynamic_cast<KRSettingsListView*>(dialog.FindSubView('LIST'))->SelectRow(2, false, true, true);
        ExpectGolden(dialog, "PresetsDeleteDialog.png");
        ClickOn(dialog, kCancelItem);
    });
    EXPECT_FALSE(RunDeletePresetDialog(library));
    EXPECT_TRUE(shown);
    // Cancelled with a row selected: the answer is false and all three entries are still there.
    EXPECT_EQ(3, library.GetCount());
}

TEST_F(RenderWindowsScreen, TheRenderSettingsDialog) {
    RegisterComponentChooserClasses();
    TComponentRegistry* registry = GetComponentRegistry();
    RegisterRenderEffectFamilies(*registry);
    registry->AddBuiltInComponent(kRendererFamily, "Ray Tracer", 'scrR', &NewScreenRenderer, nullptr, nullptr,
                                  0);
    // The preferred renderer is a setting of the whole program, so the old one is kept here and
    // put back at the end.
    const OSType previous = GetPreferredRendererID();
    SetPreferredRendererID('scrR');
    // The program's PNG format plug-in fills the output format pane's popup (the others are left
    // out, so that the dump does not depend on which plug-ins the build made).
    TPointerList scanned, plugIns;
    ScanPlugInFolder(scanned, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
    // Takes the first record off the list until none is left. DeleteAt removes the entry but not
    // the record, so each record either moves to `plugIns` or is deleted here.
    while (scanned.Count() > 0) {
        auto* record = static_cast<TPlugInRecord*>(scanned.At(1));
        scanned.DeleteAt(1);
        // File types are four characters long, so the three letters of PNG are filled up with a
        // zero.
        if (record->GetFirstFileType() == 'PNG\0')
            plugIns.Append(record);
        else
            delete record;
    }
    // Only the address is handed over: the list must stay alive until the formats are reset below.
    SetImageFormatPlugIns(&plugIns);
    TRenderSettings settings;
    settings.SetSize(640, 480);
    settings.SetGBufferFlag(GBufferChannel::Distance, true);
    settings.SetOutputOption(kOutputToChosenFile);
    settings.SetOutputFile(TString255("/renders/shot.bmp"));
    bool shown = false;
    WhenTheDialogIsUp([&](KWindow& dialog) {
        shown = true;
        winapi::testing::RunUntilIdle();
        ExpectGolden(dialog, "RenderSettingsDialog.png");
        ClickOn(dialog, kCancelItem);
    });
    // Pose returns the item that closed the dialog, here the Cancel clicked by the queued
    // function.
    EXPECT_EQ(kCancelItem, TRenderSettingsDialog::Pose(settings, nullptr, nullptr));
    EXPECT_TRUE(shown);
    SetPreferredRendererID(previous);
    // The pointer to the list is taken back before its records are freed, so nothing can reach
    // them afterwards.
    SetImageFormatPlugIns(nullptr);
    FreePlugInList(plugIns);
}

namespace {

/// A camera as the scene lists it.
class TScreenCamera : public TObjectNode {
public:
    explicit TScreenCamera(const char* name) { SetName(TString255(name)); }
    int32_t GetSubtype() override { return kCameraSubtype; }
};

} // namespace

namespace {

/// The scene settings window of a scene document with the cameras "Front" and "Top", the
/// rendering families with the test effects and the screen renderer, open on tab `tab`; the scene's
/// effects are first set by `setEffects`.
class SceneSettingsScreen : public RenderWindowsScreen {
protected:
    SceneSettingsScreen() {
        // The hooks are in place before ExpectTab makes a document and asks its scene for the
        // render session.
        InstallRenderSessionHooks();
        RegisterSceneSettingsClasses();
        RegisterSingleChooserClasses();
        RegisterMultipleChooserClasses();
        TComponentRegistry* registry = GetComponentRegistry();
        // The families come first, then the test effects and the renderer that belong to them.
        RegisterRenderEffectFamilies(*registry);
        scene_settings_test::AddTestEffects(*registry);
        registry->AddBuiltInComponent(kRendererFamily, "Ray Tracer", 'scrR', &NewScreenRenderer, nullptr,
                                      nullptr, 0);
        SetPreferredRendererID('scrR');
    }
    // Undoes the settings that outlive the fixture. It runs before the base destructor, so the
    // application's windows support is still there.
    ~SceneSettingsScreen() override {
        SetPreferredRendererID(fPreviousRenderer);
        SetJobSettingsEditor(nullptr);
        RemoveRenderSessionHooks();
    }

    void ExpectTab(int32_t tab, const char* golden,
                   const std::function<void(TRenderingEffects&)>& setEffects = {}) {
        // Each call builds its own document, so no tab's picture depends on what another test left
        // in the scene.
        TSceneDocument document(nullptr, 'CODE');
        TScene* scene = document.GetScene();
        TGroupNode* root = NewGroupNode();
        root->SetScene(scene);
        scene->SetTreeRoot(root);
        for (const char* name : {"Front", "Top"}) TTreeItem::InsertChild(root, new TScreenCamera(name));
        // A reference to the session's own settings, so the values need no storing back.
        TRenderSettings& settings = scene->GetRenderSession()->GetDocumentSettings();
        settings.SetSize(640, 480);
        settings.SetCameraName(TString255("Top"));
        settings.SetOutputOption(kOutputToChosenFile);
        settings.SetOutputFile(TString255("/renders/shot.png"));
        // Effects are set before the window is made, so that it finds them when it loads its
        // pages.
        if (setEffects) setEffects(*scene->GetEffects());
        auto* window =
            dynamic_cast<TSceneSettingsWindow*>(GetViewServer().MakeWindow(kSceneSettingsView, &document));
        // Fatal for ExpectTab only: the test that called it goes on after the call.
        ASSERT_NE(nullptr, window);
        // Comes after everything has been set in the scene, so the pages show these values and not
        // the defaults.
        window->Reload();
        window->GetSetView()->GetTabView()->SelectTab(tab);
        window->Open();
        window->Select();
        ExpectGolden(*window, golden);
        // The window was given the address of `document`, a local object, so it is closed before
        // the document is destroyed.
        window->Close();
    }

    /// A new effect of (`family`, `id`) set into the effects by `set`, which keeps its own.
    static void SetEffect(TRenderingEffects& effects, void (TRenderingEffects::*set)(TPluginDataComponent*),
                          OSType family, OSType id) {
        // The setter is passed as a member pointer, so one helper serves every kind of effect. The
        // cast gives null for a component of another class, which the check below reports.
        auto* effect = dynamic_cast<TPluginDataComponent*>(GetComponentRegistry()->NewComponent(family, id));
        ASSERT_NE(nullptr, effect);
        (effects.*set)(effect);
        // Gives up the reference that came from NewComponent; the effects go on with their own.
        effect->Release();
    }

    // Read while the members are initialized, and so before the constructor's body makes 'scrR'
    // the preferred renderer.
    OSType fPreviousRenderer = GetPreferredRendererID();
};

} // namespace

TEST_F(SceneSettingsScreen, TheSceneSettingsWindowOnItsOutputPage) {
    // Tabs are picked by number: 1 is the renderer page, 2 the output page and 4 the effects page.
    ExpectTab(2, "SceneSettingsWindow.png");
}

TEST_F(SceneSettingsScreen, TheRendererPageWithItsExtras) {
    ExpectTab(1, "SceneSettingsRendererPage.png");
}

TEST_F(SceneSettingsScreen, TheEffectsPageWithAnAtmosphereAndNoBackdrop) {
    // Only the ambient light and the atmosphere are set, so the picture also shows how the page
    // looks with an effect left empty. The space in 'fog ' is part of the four-character id.
    ExpectTab(4, "SceneSettingsEffectsPage.png", [](TRenderingEffects& effects) {
        SetEffect(effects, &TRenderingEffects::SetAmbient, 'ambi', 'cobr');
        SetEffect(effects, &TRenderingEffects::SetAtmosphere, 'atmo', 'fog ');
    });
}

} // namespace RenderWindowsScreenTestFile
