// The scene settings window of a scene document: its output page's sub-views, edits applied to the
// document as undoable commands, the notices its sub-views hear, presets, the tab list, and the
// modal form of a render job's settings.
#include "render_windows/SceneSettingsWindow.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/WindowTestSupport.h"
#include "render_windows/OutputPage.h"
#include "render_windows/RenderPresetDialogs.h"
#include "render_windows/RenderSettingsPanes.h"
#include "render_windows/SceneSettingsPages.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "render_windows/tests/SceneSettingsTestSupport.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SceneSettingsWindowTestFile {

namespace {

using namespace render_windows_test;
using namespace scene_settings_test;
using window_test::TTestEvent;

/// Counts the notices broadcast to the windows.
class TBroadcastCounter final : public KChangeBroadcastTarget {
public:
    TBroadcastCounter() : fPrevious(SetChangeBroadcastTarget(this)) {}
    ~TBroadcastCounter() { SetChangeBroadcastTarget(fPrevious); }
    void Broadcast(TScene* sender, uint32_t message, void*, WindowRefresh) override {
        fNotices.push_back({message, sender});
    }
    void RefreshSelectionWindows(WindowRefresh) override {}
    std::vector<std::pair<uint32_t, TScene*>> fNotices;

private:
    KChangeBroadcastTarget* fPrevious;
};

/// The same document opened as the program opens it, its start-up registrations run: the window
/// the tests work on is the one the document keeps.
class OpenedSceneDocument : public SceneSettingsWindowTest {
protected:
    OpenedSceneDocument() {
        RegisterSceneSettingsPageClasses();
        if (fWindow) fWindow->Close();
        fDocument->OpenDocument(false);
        fWindow = dynamic_cast<TSceneSettingsWindow*>(fDocument->GetSceneSettingsWindow());
    }
    ~OpenedSceneDocument() override {
        fWindow = nullptr; // the document's own: it goes with the document, before the manager
        fDocument.reset();
    }

    TDocumentManager fManager;
};

/// A sub-view that notes the document's notices it hears.
class TNoticeRecorder final : public TSceneSettingsSubView {
public:
    void DocumentChanged(int32_t message) override { fHeard.push_back(message); }
    std::vector<int32_t> fHeard;
};

/// A file specification that takes a file type as its name's extension, as the program's does.
class TExtensionSpec final : public THeadlessFileSpec {
public:
    void SetFileType(OSType type) override {
        TString1023 path;
        GetPathString(path);
        std::string renamed = path.GetText();
        const size_t dot = renamed.rfind('.');
        if (dot != std::string::npos && renamed.find('/', dot) == std::string::npos) renamed.erase(dot);
        renamed += '.';
        for (int shift = 24; shift >= 8 && ((type >> shift) & 0xFF) != 0; shift -= 8)
            renamed += char((type >> shift) & 0xFF);
        SetPath(renamed.c_str(), false);
    }
};

/// A test platform that makes those file specifications, in front while it lasts.
class TExtensionPlatform final : public pixel_test::TPixelTestPlatform {
public:
    KFileSpec* NewFileSpec() override { return new TExtensionSpec; }
};

/// A file name field that notes every text it is given.
class TShownName final : public KEditText {
public:
    TShownName() { MakePeer(); }
    void SetText(const TString& text, bool redraw) override {
        fShown.emplace_back(text.GetText());
        KEditText::SetText(text, redraw);
    }
    std::vector<std::string> fShown;
};

} // namespace

TEST_F(SceneSettingsWindowTest, SavingTheImageSizeTellsTheWindowsOnceWithoutSender) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    TBroadcastCounter windows;
    TRenderSettings record;
    dynamic_cast<TSceneSettingsSubView*>(fWindow->FindSubView('ImSz'))->SaveToSettings(record);
    EXPECT_EQ(640.0f, record.GetWidth());
    using Notice = std::pair<uint32_t, TScene*>;
    EXPECT_EQ((std::vector<Notice>{{uint32_t(kImageSizeSavedNotice), nullptr}}), windows.fNotices);
}

TEST_F(SceneSettingsWindowTest, TheOutputPageShowsSizesProportionsAndTimes) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    EXPECT_EQ(640.0f, Value('WIDT'));
    // 640 x 480 pixels at 72 dpi: 1200 KB, ratio 1.33.
    EXPECT_EQ("640", Text('SIZH'));
    EXPECT_EQ("1200", Text('SIZE'));
    EXPECT_EQ("1.33", Text('IMGR'));
    // Kept proportions: width 800 gives height 600.
    Control<KCheckBox>('KPRO').SetChecked(true, false);
    fWindow->FindSubView('ImSz')->DoEvent(kCheckBoxMessage, &Control<KCheckBox>('KPRO'), nullptr);
    EXPECT_TRUE(Control<KView>('LOCK').IsShown());
    Type('WIDT', 800);
    EXPECT_EQ(600.0f, Value('HEIG'));
    // 288 points at 300 dpi: 1200 pixels; more than 16384 pixels shows 16384.
    Control<KCheckBox>('KPRO').SetChecked(false, false);
    Type('WIDT', 288);
    Type('DPI ', 300);
    EXPECT_EQ("1200", Text('SIZH'));
    Type('WIDT', 4000);
    EXPECT_EQ("16384", Text('SIZH'));

    auto* size = dynamic_cast<ImageSizeView*>(fWindow->FindSubView('ImSz'));
    struct Case {
        int32_t sixtieths, hours, minutes;
    };
    const Case kTimes[] = {{5400, 0, 2}, {1200, 0, 1}, {(7140 + 40) * 60, 2, 0}};
    for (const Case& c : kTimes) {
        size->ShowTime(c.sixtieths);
        EXPECT_EQ(c.hours, Control<KEditNumber>('HOUR').GetNumber()) << c.sixtieths;
        EXPECT_EQ(c.minutes, Control<KEditNumber>('MINU').GetNumber()) << c.sixtieths;
    }
    // The shared fitting rule: 3.5 times the target divides by the root of 3; 1.5 times leaves it.
    EXPECT_NEAR(300.0 / std::sqrt(3.0), FitResolution(300, 2 * 3600, 7 * 3600), 1e-9);
    EXPECT_EQ(300.0, FitResolution(300, 2 * 3600, 3 * 3600));
    // 'ESTI' with neither radio: -5.
    Control<KRadio>('RRES').SetOn(false, false);
    Control<KRadio>('RTIM').SetOn(false, false);
    EXPECT_FAILURE(size->DoEvent(kPushButtonMessage, &Control<KButton>('ESTI'), nullptr), -5);
}

TEST_F(SceneSettingsWindowTest, CamerasAndTheOutputFileFollowTheRecord) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    auto& cameras = Control<KPopupView>('CMnu');
    EXPECT_EQ(2, cameras.CountItems());
    EXPECT_EQ(2, cameras.GetCurrentItem());
    auto* camera = dynamic_cast<TSceneSettingsSubView*>(fWindow->FindSubView('TCam'));
    TRenderSettings record;
    record.SetCameraName(TString255("Nowhere"));
    camera->LoadFromSettings(record);
    EXPECT_EQ(1, cameras.GetCurrentItem());
    camera->SaveToSettings(record);
    EXPECT_STREQ("Front", record.GetCameraName().GetText());

    // 'SAVF' with an empty name opens the save dialog; cancelled, the name stays empty and the
    // record keeps its file.
    auto* output = dynamic_cast<TSceneSettingsSubView*>(fWindow->FindSubView('OUTV'));
    record.SetOutputFile(TString255("/renders/kept.png"));
    auto& named = Control<KRadio>('SAVF');
    named.SetOn(true, false);
    output->DoEvent(kRadioButtonMessage, &named, nullptr);
    EXPECT_EQ(1u, fPlatform.CallsStartingWith("ChooseFileToSave").size());
    TString255 name;
    Control<KEditText>('NAME').GetText(name);
    EXPECT_STREQ("", name.GetText());
    EXPECT_FALSE(Control<KView>('NNNN').IsDimmed());
    output->SaveToSettings(record);
    EXPECT_EQ(kOutputToChosenFile, record.GetOutputOption());
    EXPECT_STREQ("/renders/kept.png", record.GetOutputFile().GetText());
}

TEST_F(SceneSettingsWindowTest, EditsApplyAtOnceAsUndoableCommands) {
    ASSERT_NE(nullptr, fWindow);
    // Before the set view was found an edit changes nothing.
    fWindow->DoEvent(kStepFinishedEvent, nullptr, nullptr);
    fApplication->ProcessQueuedEvents();
    EXPECT_EQ(0, Handler().CountCommands());
    EXPECT_EQ(640.0f, Settings().GetWidth());

    fWindow->Reload();
    Edit('WIDT', 800);
    EXPECT_EQ(800.0f, Settings().GetWidth()) << "applied at once";
    EXPECT_EQ(1u, fDocument->Count(kUntoldDocumentChange)) << "9480 told to the document";
    ASSERT_EQ(1, Handler().CountCommands());
    auto* first = dynamic_cast<TSceneSettingsCommand*>(Handler().GetCommandAt(1));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(kSceneSettingsChangeCommand, first->GetCommandNumber());
    EXPECT_EQ(640.0f, first->GetOldSettings().GetWidth());
    EXPECT_EQ(800.0f, first->GetNewSettings().GetWidth());

    Edit('HEIG', 300);
    ASSERT_EQ(2, Handler().CountCommands());
    auto* second = dynamic_cast<TSceneSettingsCommand*>(Handler().GetCommandAt(2));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(480.0f, second->GetOldSettings().GetHeight());
    EXPECT_EQ(800.0f, second->GetOldSettings().GetWidth()) << "each command holds its own before";
    EXPECT_EQ(300.0f, second->GetNewSettings().GetHeight());

    // Undo restores the record and the page shows it, and the effects as they were before the
    // edit come back (here a background a page would have removed); redo brings the edit back.
    TRenderingEffects& effects = *fDocument->GetScene()->GetEffects();
    ASSERT_NE(nullptr, second->GetOldEffects());
    EXPECT_NE(&effects, second->GetOldEffects()) << "a clone";
    // (A background of the registry: the effects page shows it.)
    TPluginDataComponent* background = fFamilies.NewEffectOf('back', 'sky ');
    second->GetOldEffects()->SetBackground(background);
    second->UndoIt();
    EXPECT_EQ(480.0f, Settings().GetHeight());
    EXPECT_EQ(480.0f, Value('HEIG'));
    ASSERT_NE(nullptr, effects.GetBackground());
    EXPECT_NE(background, effects.GetBackground()) << "the scene takes a clone";
    EXPECT_TRUE(effects.GetBackground()->IsEqual(background));
    second->RedoIt();
    EXPECT_EQ(300.0f, Settings().GetHeight());
    EXPECT_EQ(300.0f, Value('HEIG'));
    EXPECT_EQ(nullptr, effects.GetBackground());
    background->Release();
}

TEST_F(SceneSettingsWindowTest, DocumentNoticesReloadTheSubViewsThatFollowThem) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    // The record changes behind the window's back; of the notices the window hears, 9367 makes
    // the image size view reload and a camera notice refills the cameras.
    KSceneSettingsFace& face = *fWindow;
    Settings().SetSize(320, 240);
    face.DocumentChanged(9398);
    EXPECT_EQ(640.0f, Value('WIDT'));
    face.DocumentChanged(kRenderSettingsReloadNotice);
    EXPECT_EQ(320.0f, Value('WIDT'));
    Settings().SetCameraName(TString255("Front"));
    face.DocumentChanged(0);
    EXPECT_EQ(1, Control<KPopupView>('CMnu').GetCurrentItem());
    // Hidden and shown again, the window shows the document's values.
    Settings().SetSize(100, 50);
    fWindow->SetShown(false, false);
    fWindow->SetShown(true, false);
    EXPECT_EQ(100.0f, Value('WIDT'));
}

TEST_F(SceneSettingsWindowTest, PresetsSaveTheShownValuesAndLoadWithoutApplying) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    Control<TFixedNumberText>('WIDT').SetValue(500, false); // shown, not applied
    // 19002 from outside the set view, named in the save dialog.
    fApplication->PostEvent(new TTestEvent([this] {
        KWindow* save = fPlatform.GetFrontWindow();
        ASSERT_NE(nullptr, save);
        dynamic_cast<KEditText*>(save->FindSubView('NAME'))->SetText(TString255("Half"), false);
        save->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(fWindow->DoMenuCommand(kSaveScenePresetCommand));
    TString255 title;
    fWindow->GetTitle(title);
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + "Half", title.GetText());
    TRenderSettings preset;
    ASSERT_TRUE(TRenderSettingsLibrary::LoadPreset(1, preset));
    EXPECT_EQ(500.0f, preset.GetWidth());
    EXPECT_EQ(640.0f, Settings().GetWidth()) << "saving applies nothing";

    // 19001 loads it into the sub-views without applying it; a cancelled dialog leaves the title.
    Control<TFixedNumberText>('WIDT').SetValue(700, false);
    Control<KPopupView>('CMnu').SetCurrentItem(1, false); // the preset has "Top"
    Control<KRadio>('DEFT').SetOn(false, false);          // the preset names the file after the document
    Control<KRadio>('SAVF').SetOn(true, false);
    fApplication->PostEvent(new TTestEvent([this] {
        KWindow* load = fPlatform.GetFrontWindow();
        ASSERT_NE(nullptr, load);
        dynamic_cast<KRSettingsListView*>(load->FindSubView('LIST'))->SelectRow(1, false, false, true);
        load->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(fWindow->GetSetView()->DoMenuCommand(kLoadScenePresetCommand));
    EXPECT_EQ(500.0f, Value('WIDT'));
    EXPECT_EQ(2, Control<KPopupView>('CMnu').GetCurrentItem());
    EXPECT_TRUE(Control<KRadio>('DEFT').IsOn());
    EXPECT_EQ(640.0f, Settings().GetWidth());
    // The next edit applies it.
    Edit('HEIG', 250);
    EXPECT_EQ(500.0f, Settings().GetWidth());
    EXPECT_EQ(250.0f, Settings().GetHeight());
    fApplication->PostEvent(
        new TTestEvent([this] { fPlatform.GetFrontWindow()->DismissDialog(kCancelItem, false); }));
    fWindow->SetTitle(TString255("Kept"));
    EXPECT_TRUE(fWindow->GetSetView()->DoMenuCommand(kLoadScenePresetCommand));
    fWindow->GetTitle(title);
    EXPECT_STREQ("Kept", title.GetText());
}

TEST_F(SceneSettingsWindowTest, TheTabsAreTheFivePagesAndAMissingListLoadsNothing) {
    ASSERT_NE(nullptr, fWindow);
    TSceneSetView* setView = dynamic_cast<TSceneSetView*>(fWindow->FindSubView(kSetViewId));
    ASSERT_NE(nullptr, setView);
    EXPECT_EQ(5, setView->CountPages());
    EXPECT_EQ(1, setView->GetTabView()->GetCurrentTab());
    EXPECT_NE(nullptr, dynamic_cast<TOutputPage*>(setView->GetPage(2)));
    EXPECT_FALSE(setView->GetTabView()->LoadTabsFromResource(19999));
    EXPECT_EQ(5, setView->CountPages());

    // A list whose first entry names no view tree: that entry is passed over, the next one loads.
    using namespace resource_test;
    Bytes tabs;
    Put16(tabs, 2);
    for (auto [tree, title] : {std::pair<int16_t, std::string>{19999, "Gone"}, {19053, "Filters"}}) {
        Put16(tabs, uint16_t(tree));
        tabs.push_back(uint8_t(title.size()));
        tabs.insert(tabs.end(), title.begin(), title.end());
        Put16(tabs, 0xFFFF);
    }
    const std::string path = WriteTempFile(BuildResourceFile({{'TABS', 19998, tabs}}), "tabs.DTA");
    KResourceFile* front = OpenResourceFile(path.c_str());
    ASSERT_NE(nullptr, front);
    KResourceFile* chain = GetAppContext()->GetCurrentChain();
    front->SetNextFile(chain);
    GetAppContext()->SetCurrentChain(front);
    EXPECT_TRUE(setView->GetTabView()->LoadTabsFromResource(19998));
    GetAppContext()->SetCurrentChain(chain);
    front->SetNextFile(nullptr);
    CloseResourceFile(front);
    EXPECT_EQ(6, setView->CountPages());
}

TEST_F(SceneSettingsWindowTest, TheModalFormEditsAJobsSettingsOnlyOnOK) {
    for (OSType item : {kCancelItem, kOKItem}) {
        TRenderSettings job;
        job.SetSize(320, 200);
        std::vector<int32_t> shown;
        fApplication->PostEvent(new TTestEvent([&, item] {
            KWindow* form = fPlatform.GetFrontWindow();
            ASSERT_NE(nullptr, form);
            auto* setView = dynamic_cast<TSceneSetView*>(form->FindSubView(kSetViewId));
            ASSERT_NE(nullptr, setView);
            shown = {setView->CountPages(), setView->GetTabView()->GetCurrentTab(),
                     int32_t(dynamic_cast<TFixedNumberText*>(form->FindSubView('WIDT'))->GetValue())};
            dynamic_cast<TFixedNumberText*>(form->FindSubView('WIDT'))->SetValue(1000, false);
            form->DismissDialog(item, false);
        }));
        fDocument->GetScene()->GetRenderSession()->EditJobSettings(fDocument->GetScene(), job);
        EXPECT_EQ((std::vector<int32_t>{2, 1, 320}), shown) << "renderer and output pages, from the job";
        EXPECT_EQ(item == kOKItem ? 1000.0f : 320.0f, job.GetWidth());
        EXPECT_EQ(640.0f, Settings().GetWidth()) << "the document is not changed";
        EXPECT_EQ(0, Handler().CountCommands());
    }
}

TEST_F(OpenedSceneDocument, TheDocumentKeepsItsWindowAndCommand5111ShowsIt) {
    ASSERT_NE(nullptr, fWindow);
    EXPECT_EQ(static_cast<KSceneSettingsFace*>(fWindow), fDocument->GetSceneSettingsFace());
    EXPECT_EQ(640.0f, Value('WIDT')) << "loaded from the document when made";
    EXPECT_FALSE(fWindow->IsVisible());
    EXPECT_TRUE(fDocument->DoMenuCommand(kShowSceneSettingsCommand));
    EXPECT_TRUE(fWindow->IsVisible());
    // Closed, the window stays the document's, and 5111 shows it again.
    fWindow->Close();
    EXPECT_EQ(fWindow, fDocument->GetSceneSettingsWindow());
    EXPECT_FALSE(fWindow->IsVisible());
    Settings().SetSize(320, 240);
    EXPECT_TRUE(fDocument->DoMenuCommand(kShowSceneSettingsCommand));
    EXPECT_TRUE(fWindow->IsVisible());
    EXPECT_EQ(320.0f, Value('WIDT')) << "shown with the document's values";
}

// Render Effects... has no editor of its own to open: it shows the settings on their effects
// page, from whichever page was current, and changes nothing.
TEST_F(OpenedSceneDocument, Command5101ShowsTheWindowOnItsEffectsPage) {
    ASSERT_NE(nullptr, fWindow);
    TSceneSettingsTabView* tabs = fWindow->GetSetView()->GetTabView();
    for (int32_t from : {1, 2}) {
        tabs->SelectTab(from);
        EXPECT_TRUE(fDocument->DoMenuCommand(kRenderEffectsCommand));
        EXPECT_TRUE(fWindow->IsVisible());
        EXPECT_NE(nullptr, dynamic_cast<TEffectsPage*>(fWindow->GetSetView()->GetPage(tabs->GetCurrentTab())))
            << "from tab " << from;
        fWindow->Close();
    }
    EXPECT_EQ(0, Handler().CountCommands());
}

TEST_F(OpenedSceneDocument, TheDocumentWithholdsTheWindowsOwnEditFromIt) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Reload();
    // Recorders stand in for the three sub-views that hear the document's notices.
    KView* imageSize = fWindow->FindSubView('ImSz');
    ASSERT_NE(nullptr, imageSize);
    auto& width = Control<TFixedNumberText>('WIDT');
    std::vector<TNoticeRecorder*> recorders;
    for (OSType id : {'TCam', 'ImSz', 'FFMT'}) {
        if (KView* standing = fWindow->FindSubView(id)) standing->SetId(kBlankId);
        auto* recorder = new TNoticeRecorder;
        recorder->SetId(id);
        fWindow->AddSubView(recorder);
        recorders.push_back(recorder);
    }

    width.SetValue(800, false);
    imageSize->DoEvent(kStepFinishedEvent, &width, nullptr);
    fApplication->ProcessQueuedEvents();
    ASSERT_EQ(800.0f, Settings().GetWidth());
    ASSERT_EQ(1u, fDocument->Count(kUntoldDocumentChange));
    for (TNoticeRecorder* recorder : recorders)
        EXPECT_EQ(0, std::count(recorder->fHeard.begin(), recorder->fHeard.end(), kUntoldDocumentChange))
            << "the window's own edit comes back to none of its sub-views";

    // Any other change of the document reaches all three.
    for (TNoticeRecorder* recorder : recorders) recorder->fHeard.clear();
    fDocument->Changed(kRenderSettingsReloadNotice, nullptr);
    for (TNoticeRecorder* recorder : recorders)
        EXPECT_EQ(std::vector<int32_t>{kRenderSettingsReloadNotice}, recorder->fHeard);
}

TEST_F(OpenedSceneDocument, Command5119SavesTheShownValuesAsAPreset) {
    ASSERT_NE(nullptr, fWindow);
    Control<TFixedNumberText>('WIDT').SetValue(500, false); // shown, not applied
    fApplication->PostEvent(new TTestEvent([this] {
        KWindow* save = fPlatform.GetFrontWindow();
        ASSERT_NE(nullptr, save);
        dynamic_cast<KEditText*>(save->FindSubView('NAME'))->SetText(TString255("Quarter"), false);
        save->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(fDocument->DoMenuCommand(kSceneSettingsPassCommand));
    TRenderSettings preset;
    ASSERT_TRUE(TRenderSettingsLibrary::LoadPreset(1, preset));
    EXPECT_STREQ("Quarter", preset.GetName().GetText());
    EXPECT_EQ(500.0f, preset.GetWidth());
    EXPECT_EQ(640.0f, Settings().GetWidth()) << "saving applies nothing";
    TString255 title;
    fWindow->GetTitle(title);
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + "Quarter", title.GetText());
    // A preset without a name is titled by the text for that.
    fWindow->GetSetView()->SetPresetTitle(TString255(""));
    fWindow->GetTitle(title);
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + Item(kRenderSettingsTextsList, 2), title.GetText());
}

TEST_F(SceneSettingsWindowTest, LoadingTheOutputFileRenamesTheShownPathToTheOutputType) {
    ASSERT_NE(nullptr, fWindow);
    // The page takes the output type from the record until it has one.
    Settings().SetOutputFormat(0, nullptr);
    fWindow->Reload();
    // An output file view of the window's page whose name field notes what it shows.
    auto* output = new MyTOutputFileView;
    auto* name = new TShownName;
    const std::pair<OSType, KView*> kControls[] = {{'OPTN', new KView},  {'DEFT', new KRadio},
                                                   {'SAVF', new KRadio}, {'NNNN', new KView},
                                                   {'NAME', name},       {'SETN', new KButton}};
    for (auto [id, control] : kControls) {
        control->SetId(id);
        output->AddSubView(control);
    }
    fWindow->AddSubView(output);
    output->DoPostCreate(fDocument.get());
    auto* png = new KFileType;
    png->SetKey('PNGk');
    png->AddType(FileTypeFromExtensionCode('png '));
    InitPointerList().Append(png);
    TExtensionPlatform platform;

    struct Case {
        const char* shown;
        OSType outputType;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {"/renders/shot.tif", 0, {"/renders/final.tga"}}, // no output type yet: no renaming
        {"/renders/shot.tif", 'PNGk', {"/renders/shot.png", "/renders/final.tga"}},
        {"/renders/shot.png", 'PNGk', {"/renders/final.tga"}}, // already of the type
        {"", 'PNGk', {"/renders/final.tga"}},
        {"/renders/shot.tif", 0, {"/renders/shot.png", "/renders/final.tga"}}, // the type first found stays
    };
    for (const Case& c : kCases) {
        Settings().SetOutputFormat(c.outputType, nullptr);
        name->KEditText::SetText(TString255(c.shown), false);
        name->fShown.clear();
        TRenderSettings record;
        record.SetOutputFile(TString255("/renders/final.tga"));
        output->LoadFromSettings(record);
        EXPECT_EQ(c.expected, name->fShown) << c.shown << " as " << c.outputType;
    }
}

} // namespace SceneSettingsWindowTestFile
