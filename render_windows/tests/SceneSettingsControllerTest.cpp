// The output format controller of the scene settings window's output page: the channels a format
// and a renderer allow, still and movie panels, the range limits, the formats chosen for a record,
// the format options, and the renderer options and extras views.
#include "render_windows/OutputFormatController.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditTime.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_module/TFrameRatePopup.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "render_windows/OutputPage.h"
#include "render_windows/tests/OutputFormatTestSupport.h"
#include "render_windows/tests/SceneSettingsTestSupport.h"
#include "rendering/TRendererComponent.h"
#include "scene/TTimeSettings.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace SceneSettingsControllerTestFile {

namespace {

using namespace scene_settings_test;
using namespace output_format_test;
using G = GBufferChannel;

constexpr OSType kBitmapType = 'BMP\0';
constexpr OSType kFourType = 'TFM\0';

/// What the options phase saw: the sample image's channels and depth, and the application's target.
struct TPhaseSeen {
    int16_t channels = 0, depth = 0;
    KEventHandler* target = nullptr;
};
std::vector<TPhaseSeen> gSeen;

void RecordingPhase(TPlugInRecord& plugIn, TPaletteImage& image, const TPlugInCallbacks& callbacks) {
    KApplication* application = GetApplication();
    gSeen.push_back({image.GetChannelCount(), image.GetDepth(), application->GetTarget()});
    CountingPhase(plugIn, image, callbacks);
}

/// The scene settings window over the format plug-ins "Old" (interface version 2, not listed),
/// "Four" (4, 'TFM'), "Bitmap" (16, 'BMP', the default save type) and "Broken" (4, 'BRK', its
/// options phase fails); the options phases are recorded.
class ControllerTest : public SceneSettingsWindowTest {
protected:
    enum class Engine { None, Installed };

    explicit ControllerTest(Engine engine = Engine::None, KApplication* (*makeApplication)() = nullptr)
        : SceneSettingsWindowTest(makeApplication, MakeNow::No) {
        for (TPlugInRecord* record :
             {NewFormatRecord("Old", "old", 2, kAskingEntry), NewFormatRecord("Four", "tfm", 4, kAskingEntry),
              NewFormatRecord("Bitmap", "bmp", 16, kAskingEntry),
              NewFormatRecord("Broken", "brk", 4, kFailingEntry)})
            fPlugIns.Append(record);
        SetImageFormatPlugIns(&fPlugIns);
        if (engine == Engine::Installed) fEngine.Install(fFamilies.Registry());
        ForgetAnimationAvailability(); // the scene asked before the engine was there
        gSeen.clear();
        gPhases = 0;
        gLaterAnswer = 1;
        gPlatform = &fPlatform;
        fPrevious = SetFormatOptionsPhase(&RecordingPhase);
        MakeWindow();
        // The first load finds the sub-views of the other pages and makes the controller.
        if (fWindow) fWindow->Reload();
    }
    ~ControllerTest() override {
        SetFormatOptionsPhase(fPrevious);
        gPlatform = nullptr;
        if (fWindow) fWindow->Close();
        fWindow = nullptr;
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
    }

    TOutputPage& Page() { return Control<TOutputPage>('OUTP'); }
    TGBufferStubShared& Controller() {
        TGBufferStubShared* controller = Page().GetController();
        EXPECT_NE(nullptr, controller);
        return *controller;
    }
    /// The stub that holds control `id`.
    KView& StubOf(OSType id) {
        KView* view = fWindow->FindSubView('GBUV');
        return view && view->FindSubView(id) ? *view : Control<KView>('FFMT');
    }
    /// The control reports `event` as the user's change would.
    void Report(int32_t event, OSType id) { StubOf(id).DoEvent(event, &Control<KView>(id), nullptr); }
    void Check(OSType id, bool on) {
        Control<KCheckBox>(id).SetChecked(on, false);
        Report(kCheckBoxMessage, id);
    }
    void ChooseFormat(const char* name) {
        auto& popup = Control<MyTGBufferPopup>('FORM');
        for (int16_t item = 1; item <= popup.CountItems(); ++item) {
            TString255 text;
            popup.GetItemText(item, text);
            if (std::string(text.GetText()) == name) popup.SetCurrentItem(item, false);
        }
        Report(kPopupMessage, 'FORM');
    }
    TPlugInRecord& PlugIn(const char* name) {
        for (int32_t i = 1; i <= fPlugIns.Count(); ++i)
            if (auto* record = static_cast<TPlugInRecord*>(fPlugIns.At(i));
                record->GetName().Equals(TString31(name)))
                return *record;
        ADD_FAILURE() << name;
        return *static_cast<TPlugInRecord*>(fPlugIns.At(1));
    }
    /// The record's renderer becomes a new one of `id`.
    static void UseRenderer(TRenderSettings& settings, OSType id) {
        TExternalComponent* renderer = GetComponentRegistry()->NewComponent(kRendererFamily, id);
        settings.SetRenderer(dynamic_cast<TRendererComponent*>(renderer));
        renderer->Release();
    }
    size_t Alerts(int16_t id) const {
        return fPlatform.CallsStartingWith("DialogRun " + std::to_string(id)).size();
    }
    /// Whether control `id` is dimmed; the channel boxes are looked up in the G-buffer stub (the
    /// output file view has a 'NNNN' of its own).
    bool Dimmed(OSType id) {
        KView* stub = fWindow->FindSubView('GBUV');
        KView* control = stub ? stub->FindSubView(id) : nullptr;
        return (control ? *control : Control<KView>(id)).IsDimmed();
    }

    TPointerList fPlugIns;
    TKeyFrameEngine fEngine;
    TFormatOptionsPhase fPrevious = nullptr;
};

TGBufferFlags Flags(std::initializer_list<GBufferChannel> on) {
    TGBufferFlags flags{};
    for (GBufferChannel channel : on) flags[size_t(channel)] = true;
    return flags;
}

} // namespace

TEST_F(ControllerTest, TheFormatAndTheRendererDecideWhichChannelsCanBeChosenAndSaved) {
    struct Case {
        const char* name;
        OSType format;
        OSType renderer;
        TGBufferFlags loaded;
        bool alpha, channels; // whether 'AAAA' and the other channel boxes are enabled
        TGBufferFlags saved;
        int16_t rows;
    };
    const Case kCases[] = {
        {"every channel, colour and normal", kBitmapType, kFullRenderer, Flags({G::Colour, G::Normal}), true,
         true, Flags({G::Colour, G::Normal}), 6},
        {"interface version 4", kFourType, kFullRenderer,
         Flags({G::Colour, G::Coverage, G::Distance, G::Position}), true, false,
         Flags({G::Colour, G::Coverage}), 4},
        {"a renderer without G-buffers", kBitmapType, kPlainRenderer,
         Flags({G::Colour, G::Coverage, G::Distance, G::SurfaceCoordinates}), false, false,
         Flags({G::Colour}), 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TRenderSettings& settings = Settings();
        for (size_t i = 0; i < c.loaded.size(); ++i) settings.SetGBufferFlag(GBufferChannel(i), c.loaded[i]);
        settings.SetBitsPerChannel(16);
        settings.SetOutputFormat(c.format, nullptr);
        UseRenderer(settings, c.renderer);
        Page().LoadFromSettings(settings);

        EXPECT_FALSE(Dimmed('CCCC'));
        EXPECT_EQ(!c.alpha, Dimmed('AAAA'));
        for (OSType id : {'DDDD', 'IIII', 'NNNN', 'PPPP', 'SSSS'}) EXPECT_EQ(!c.channels, Dimmed(id));
        EXPECT_TRUE(Control<KRadio>('16B ').IsOn());
        EXPECT_EQ(c.rows, Control<MyTChannelsListView>('CHAN').GetRowCount());

        TRenderSettings saved;
        UseRenderer(saved, c.renderer);
        Page().SaveToSettings(saved);
        for (size_t i = 0; i < c.saved.size(); ++i)
            EXPECT_EQ(c.saved[i], saved.GetGBufferFlag(GBufferChannel(i))) << i;
        EXPECT_EQ(16, saved.GetBitsPerChannel());
        EXPECT_EQ(c.format, saved.GetOutputFileTypeCode());
    }
    // Colour and normal at 16 bits: the list names three colour and three normal components and the
    // options phase is told seven channels (the six and one more) of 16 bits.
    Settings().SetGBufferFlag(G::Coverage, false);
    Settings().SetGBufferFlag(G::Distance, false);
    Settings().SetGBufferFlag(G::SurfaceCoordinates, false);
    Settings().SetGBufferFlag(G::Normal, true);
    UseRenderer(Settings(), kFullRenderer);
    Page().LoadFromSettings(Settings());
    auto& list = Control<MyTChannelsListView>('CHAN');
    ASSERT_EQ(6, list.GetRowCount());
    std::vector<TString255> names;
    GetGBufferChannelNames(Flags({G::Colour, G::Normal}), names);
    for (int16_t row = 1; row <= 6; ++row) {
        TString255 text;
        list.GetCellText({1, row}, text);
        EXPECT_EQ(std::string(names[size_t(row - 1)].GetText()), text.GetText()) << row;
    }
    Report(kPushButtonMessage, 'OPTI');
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(7, gSeen[0].channels);
    EXPECT_EQ(7 * 16, gSeen[0].depth);
}

TEST_F(ControllerTest, WithoutTheKeyFrameEngineOnlyTheStillPanelExistsAndTheTimeIsLeftAlone) {
    KView& holder = Control<KView>('FFMT');
    EXPECT_EQ(holder.FindSubView('NOAX'), Controller().GetCurrentPanel());
    EXPECT_EQ(nullptr, holder.FindSubView('WIAX'));
    EXPECT_FALSE(Controller().HasMoviePanel());
    TRenderSettings& settings = Settings();
    settings.SetAnimation(true);
    settings.SetTchfFlag(true);
    TTimeSettings* time = settings.GetTimeSettings();
    time->SetFrameRate(12);
    time->SetEndTime(7200);
    time->SetStartTime(1800);
    Page().LoadFromSettings(settings);
    Page().SaveToSettings(settings);
    EXPECT_FALSE(settings.GetAnimation());
    EXPECT_FALSE(settings.GetTchfFlag());
    EXPECT_EQ(12, time->GetFrameRate());
    EXPECT_EQ(1800, time->GetStartTime());
    EXPECT_EQ(7200, time->GetEndTime());
}

TEST_F(ControllerTest, ARecordNoPlugInWritesSelectsThePlugInOfTheDefaultType) {
    const struct {
        OSType type;
        const char* chosen;
    } kCases[] = {{kFourType, "Four"}, {'XYZ\0', "Bitmap"}, {'OLD\0', "Bitmap"}};
    for (const auto& c : kCases) {
        Settings().SetOutputFormat(c.type, nullptr);
        Page().LoadFromSettings(Settings());
        EXPECT_EQ(&PlugIn(c.chosen), Control<MyTGBufferPopup>('FORM').GetPlugIn()) << c.chosen;
        EXPECT_EQ(PlugIn(c.chosen).GetFirstFileType(), *Page().GetOutputFileType()) << c.chosen;
    }
}

TEST_F(ControllerTest, TheOutputFileTypeFollowsTheFormatAsSoonAsItIsChosen) {
    Settings().SetOutputFormat(kBitmapType, nullptr);
    Page().LoadFromSettings(Settings());
    ASSERT_EQ(kBitmapType, *Page().GetOutputFileType());
    // The output file view asks the page's type when it offers file types: no reload between.
    ChooseFormat("Four");
    EXPECT_EQ(kFourType, *Page().GetOutputFileType());
    EXPECT_FALSE(Dimmed('AAAA'));
    EXPECT_TRUE(Dimmed('DDDD'));
}

TEST_F(ControllerTest, AnyDocumentChangeReloadsTheFileFormatFromTheSessionSettings) {
    Settings().SetOutputFormat(kBitmapType, nullptr);
    Page().LoadFromSettings(Settings());
    Settings().SetOutputFormat(kFourType, nullptr);
    KSceneSettingsFace& face = *fWindow;
    face.DocumentChanged(101);
    EXPECT_EQ(&PlugIn("Four"), Control<MyTGBufferPopup>('FORM').GetPlugIn());
    EXPECT_EQ(kFourType, *Page().GetOutputFileType());
}

TEST_F(ControllerTest, AChoiceRunsTheOptionsOnceWithoutTargetAndCancelEndsAFailingOne) {
    Page().LoadFromSettings(Settings());
    KEventHandler* target = fWindow;
    fApplication->SetTarget(target);
    // A plug-in that needs options: one phase, with no target while it runs.
    ChooseFormat("Four");
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(static_cast<KEventHandler*>(fApplication), gSeen[0].target) << "cleared: the application's own";
    EXPECT_EQ(target, fApplication->GetTarget());
    EXPECT_EQ(1, OptionsCount(PlugIn("Four")));
    // A failing phase: alert 6010 asks again; OK runs it again, Cancel ends it with no options.
    gSeen.clear();
    gPhases = 0;
    fPlatform.SetDialogItemHit(kAskOptionsAgainItem);
    gLaterAnswer = 2;
    ChooseFormat("Broken");
    EXPECT_EQ(2u, gSeen.size());
    EXPECT_EQ(2u, Alerts(kOptionsMissingAlert));
    EXPECT_FALSE(PlugIn("Broken").HasOptions());
    EXPECT_EQ(target, fApplication->GetTarget()) << "restored after the failures";
    EXPECT_EQ(0u, Alerts(kNoOptionsAlert));
    // The options button on a format left without options: alert 6009.
    Report(kPushButtonMessage, 'OPTI');
    EXPECT_EQ(1u, Alerts(kNoOptionsAlert));
    fApplication->SetTarget(nullptr);
}

namespace {

/// The window with the key-frame engine and the image module's application holding the movie
/// formats "Frames" (RGB, the default) and "Layers" (every channel).
class MovieControllerTest : public ControllerTest {
protected:
    MovieControllerTest() : MovieControllerTest(true) {}
    /// The document's writers go back to the services before these go.
    ~MovieControllerTest() override {
        if (fWindow) fWindow->Close();
        fWindow = nullptr;
        fDocument.reset();
    }
    explicit MovieControllerTest(bool formats)
        : ControllerTest(
              Engine::Installed,
              formats ? +[]() -> KApplication* { return MakeApplication(true); }
                      : +[]() -> KApplication* { return MakeApplication(false); }) {}

    /// With `formats` "Frames" and "Layers", else only "Grey" (two channels), which is not offered.
    static KApplication* MakeApplication(bool formats) {
        auto* application = new TTessikApplication("RenderWindowsTest");
        if (formats) {
            application->AddMovieWriter(new TTestMovieFormat("Frames", kTestMovieType, 3));
            application->AddMovieWriter(new TTestMovieFormat("Layers", 'LAYR', 16));
        } else {
            application->AddMovieWriter(new TTestMovieFormat("Grey", 'GREY', 2));
        }
        return application;
    }
    TTestMovieFormat* Format(int32_t index) {
        return static_cast<TTestMovieFormat*>(GetTessikApplication()->GetMovieWriters().At(index));
    }

    TApplicationMovieServices fServices;
};

class NoMovieFormatTest : public MovieControllerTest {
protected:
    NoMovieFormatTest() : MovieControllerTest(false) {}
};

} // namespace

TEST_F(MovieControllerTest, AtThirtyFramesASecondTheRangeKeepsSixtyTicksBetweenItsEnds) {
    ASSERT_TRUE(Controller().HasMoviePanel());
    TTimeSettings* time = Settings().GetTimeSettings();
    time->SetFrameRate(30);
    time->SetEndTime(3600);
    time->SetStartTime(0);
    time->SetMovieWriter(Format(2));
    Settings().SetAnimation(true);
    Page().LoadFromSettings(Settings());
    EXPECT_TRUE(Controller().IsMovieMode());
    EXPECT_EQ(Format(2), Control<MyTMovieFormatPopup>('MOVF').GetMovieFormat());
    EXPECT_EQ(30, Control<TFrameRatePopup>('RATE').GetValue());
    EXPECT_EQ(3540, Control<KEditTime>('FROM').GetMaximum());
    EXPECT_EQ(60, Control<KEditTime>('TO  ').GetMinimum());
    Control<KEditTime>('TO  ').SetTime(1800, false);
    Report(kStepFinishedEvent, 'TO  ');
    EXPECT_EQ(1740, Control<KEditTime>('FROM').GetMaximum());
    Page().SaveToSettings(Settings());
    EXPECT_TRUE(Settings().GetAnimation());
    EXPECT_EQ(1800, time->GetEndTime());
    // The movie format writes every channel: all boxes are enabled; its options hear seven
    // channels (colour and normal, and one more) of 16 bits.
    for (OSType id : {'AAAA', 'DDDD', 'SSSS'}) EXPECT_FALSE(Dimmed(id));
    Settings().SetBitsPerChannel(16);
    Settings().SetGBufferFlag(G::Normal, true);
    Page().LoadFromSettings(Settings());
    Report(kPushButtonMessage, 'OPTI');
    EXPECT_EQ(7, Format(2)->fComponents);
    EXPECT_EQ(16, Format(2)->fBits);
}

TEST_F(NoMovieFormatTest, ARecordNamingAMovieWriterFailsWhenNoMovieFormatIsOffered) {
    ASSERT_EQ(0, Control<MyTMovieFormatPopup>('MOVF').CountItems());
    Settings().GetTimeSettings()->SetMovieWriter(Format(1));
    EXPECT_FAILURE(Page().LoadFromSettings(Settings()), -1);
}

// The renderer options and extras ---------------------------------------------------------------------

namespace {

/// The settings-scene calls the test renderers logged.
size_t SceneLinks() {
    size_t links = 0;
    for (const std::string& line : render_test::gRendererLog)
        if (line.find("SetSettingsScene") != std::string::npos) ++links;
    return links;
}

/// NUMBER_OF_PROCESSORS set to `count` while it lives; the threading count follows it.
class TProcessorCount {
public:
    explicit TProcessorCount(int32_t count) : fBefore(GetProcessorCount()) { Set(count); }
    ~TProcessorCount() { Set(fBefore); }
    TProcessorCount(const TProcessorCount&) = delete;
    TProcessorCount& operator=(const TProcessorCount&) = delete;

private:
    static void Set(int32_t count) {
        setenv("NUMBER_OF_PROCESSORS", std::to_string(count > 0 ? count : 1).c_str(), 1);
        InitOSThreading(count > 0 ? OSThreadsAllowed::Yes : OSThreadsAllowed::No);
    }
    int32_t fBefore;
};

} // namespace

TEST_F(ControllerTest, TheRendererChooserLinksARendererToTheSceneOncePerLoadAndChange) {
    fWindow->Reload(); // the pages know the document
    auto& options = Control<MyTOptionsView>('EXTV');
    UseRenderer(Settings(), kFullRenderer);
    render_test::gRendererLog.clear();
    options.LoadFromSettings(Settings());
    EXPECT_EQ(1u, SceneLinks());
    // A change of its parameters links it again; the window then applies the edit and reloads the
    // page, which links it once more.
    options.DoEvent(kChooserChangeEvent, options.GetChooser(), nullptr);
    EXPECT_EQ(3u, SceneLinks());
    // A renderer without the scene settings interface hears nothing.
    UseRenderer(Settings(), kPlainRenderer);
    options.LoadFromSettings(Settings());
    EXPECT_EQ(3u, SceneLinks());
    // Saving keeps a clone of the chosen renderer.
    TRenderSettings saved;
    options.SaveToSettings(saved);
    TExternalComponent* shown = options.GetChooser()->GetInstance();
    EXPECT_NE(shown, saved.GetRenderer());
    EXPECT_EQ(kPlainRenderer, saved.GetRenderer()->GetComponentID());
}

TEST_F(ControllerTest, OneProcessorDimsSeveralProcessorsAndSavingKeepsTheRecords) {
    auto& options = Control<MyTOptionsView>('EXTV');
    ASSERT_NE(nullptr, options.GetExtras()) << "the list had one section: the extras were added";
    auto& several = Control<KCheckBox>('ESMP');
    struct Case {
        int32_t processors;
        bool recorded;
        bool dimmed, shown;
        bool typed; // the box the user leaves before saving
        bool saved;
    };
    const Case kCases[] = {{1, true, true, false, false, true},
                           {1, false, true, false, true, false},
                           {2, true, false, true, false, false}};
    for (const Case& c : kCases) {
        TProcessorCount count(c.processors);
        TRenderSettings& settings = Settings();
        settings.SetUseSeveralProcessors(c.recorded);
        settings.SetFields(true);
        options.LoadFromSettings(settings);
        EXPECT_EQ(c.dimmed, several.IsDimmed()) << c.processors;
        EXPECT_EQ(c.shown, several.IsChecked()) << c.processors;
        EXPECT_TRUE(Control<KCheckBox>('FRND').IsChecked());
        several.SetChecked(c.typed, false);
        Control<KCheckBox>('FRND').SetChecked(false, false);
        options.SaveToSettings(settings);
        EXPECT_EQ(c.saved, settings.GetUseSeveralProcessors()) << c.processors;
        EXPECT_FALSE(settings.GetFields());
    }
}

} // namespace SceneSettingsControllerTestFile
