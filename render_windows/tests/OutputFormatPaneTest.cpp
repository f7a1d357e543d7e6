// The output format pane: its channel list, the boxes a format can write, the variants with and
// without the key-frame engine, the formats chosen and their options; and the output file pane's
// save dialog.
#include "render_windows/OutputFormatPane.h"

#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KEditTime.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KViewServer.h"
#include "image_module/TFrameRatePopup.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "render_windows/RenderSettingsPanes.h"
#include "render_windows/tests/OutputFormatTestSupport.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace OutputFormatPaneTestFile {

namespace {

using namespace render_windows_test;
using namespace output_format_test;
using G = GBufferChannel;

class ChannelsListTest : public RenderWindowsTest {
protected:
    ChannelsListTest() { fList.AppendColumns(2, 100); }
    std::string Cell(int16_t row, int16_t column) {
        TString255 text;
        fList.GetCellText(Point16{column, row}, text);
        return text.GetText();
    }
    TChannelsListView fList;
};

TGBufferFlags Flags(std::initializer_list<GBufferChannel> on) {
    TGBufferFlags flags{};
    for (GBufferChannel channel : on) flags[size_t(channel)] = true;
    return flags;
}

} // namespace

TEST_F(ChannelsListTest, RowsFollowTheComponentsOfTheFlagsThatAreOn) {
    struct Case {
        const char* name;
        TGBufferFlags flags;
        std::vector<int16_t> items; // of list 5403, one per row
    };
    const Case kCases[] = {
        {"colour, distance, normal", Flags({G::Colour, G::Distance, G::Normal}), {1, 2, 3, 5, 7, 8, 9}},
        {"distance alone", Flags({G::Distance}), {5}},
        {"surface coordinates", Flags({G::SurfaceCoordinates}), {13, 14}},
        {"none", Flags({}), {}},
    };
    for (const Case& c : kCases) {
        fList.Fill(c.flags);
        ASSERT_EQ(int16_t(c.items.size()), fList.GetRowCount()) << c.name;
        for (size_t i = 0; i < c.items.size(); ++i) {
            const auto row = int16_t(i + 1);
            EXPECT_EQ(Item(kChannelNamesList, c.items[i]), Cell(row, 1)) << c.name;
            EXPECT_EQ(std::to_string(row), Cell(row, 2)) << c.name;
        }
        EXPECT_EQ("", Cell(int16_t(c.items.size() + 1), 1)) << c.name;
    }
}

namespace {

constexpr int16_t kSizeAndFormatPanes = 5409;
constexpr int16_t kSecondPaneTree = 5408;
/// The pane of view tree 5409 over four format plug-ins of the test library: "Old" (interface
/// version 2, not listed), "Four" (version 4, 'TFM'), "Bitmap" (version 16, 'BMP', the default
/// save type) and "Broken" (version 4, 'BRK', no entry point); with the key-frame engine when
/// asked.
class OutputFormatPaneTest : public RenderWindowsTest {
protected:
    enum class Engine { None, Installed };

    OutputFormatPaneTest() = default;
    explicit OutputFormatPaneTest(KApplication* (*makeApplication)()) : RenderWindowsTest(makeApplication) {}

    void Make(Engine engine) {
        for (TPlugInRecord* record :
             {NewFormatRecord("Old", "old", 2, kAskingEntry), NewFormatRecord("Four", "tfm", 4, kAskingEntry),
              NewFormatRecord("Bitmap", "bmp", 16, kAskingEntry),
              NewFormatRecord("Broken", "brk", 4, kFailingEntry)})
            fPlugIns.Append(record);
        SetImageFormatPlugIns(&fPlugIns);
        fRegistry = CreateComponentRegistry();
        RegisterAnimFamily(*fRegistry);
        ForgetAnimationAvailability();
        if (engine == Engine::Installed) InstallEngine();
        fTree.reset(GetViewServer().MakeViewTree(nullptr, nullptr, kSizeAndFormatPanes, {}, true));
        fPane = dynamic_cast<TGBufferView*>(fTree ? fTree->FindSubView('FMTV') : nullptr);
        ASSERT_NE(nullptr, fPane);
        fPane->SetOutputTypeCell(&fCell);
    }
    ~OutputFormatPaneTest() override {
        fTree.reset();
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        if (fRegistry) DeleteComponentRegistry();
        ForgetAnimationAvailability();
    }
    void InstallEngine() { fEngine.Install(*fRegistry); }

    template <class T>
    T& Control(OSType id) {
        auto* control = dynamic_cast<T*>(fPane->FindSubView(id));
        EXPECT_NE(nullptr, control) << std::string(reinterpret_cast<const char*>(&id), 4);
        return *control;
    }
    /// The test record named `name`.
    TPlugInRecord& PlugIn(const char* name) {
        for (int32_t i = 1; i <= fPlugIns.Count(); ++i)
            if (auto* record = static_cast<TPlugInRecord*>(fPlugIns.At(i));
                record->GetName().Equals(TString31(name)))
                return *record;
        ADD_FAILURE() << name;
        return *static_cast<TPlugInRecord*>(fPlugIns.At(1));
    }
    /// The user chooses `name` in 'FORM'.
    void ChooseFormat(const char* name) {
        auto& popup = Control<TGBufferPopup>('FORM');
        for (int16_t item = 1; item <= popup.CountItems(); ++item) {
            TString255 text;
            popup.GetItemText(item, text);
            if (std::string(text.GetText()) == name) popup.SetCurrentItem(item, false);
        }
        fPane->DoEvent(kPopupMessage, &popup, nullptr);
    }
    void Press(OSType id) { fPane->DoEvent(kPushButtonMessage, &Control<KButton>(id), nullptr); }
    size_t Alerts(int16_t id) const {
        return fPlatform.CallsStartingWith("DialogRun " + std::to_string(id)).size();
    }

    TPointerList fPlugIns;
    TComponentRegistry* fRegistry = nullptr;
    TKeyFrameEngine fEngine; // closed after the registry is deleted
    std::unique_ptr<KView> fTree;
    TGBufferView* fPane = nullptr;
    OSType fCell = 0;
};

constexpr OSType kBitmapType = 'BMP\0';
constexpr OSType kFourType = 'TFM\0';

} // namespace

TEST_F(OutputFormatPaneTest, TheListShowsTheComponentsOfTheBoxesThatAreOn) {
    Make(Engine::None);
    EXPECT_EQ(kOutputFormatPaneIndex, fPane->GetPaneIndex());
    struct Case {
        const char* name;
        TGBufferFlags flags;
        int16_t rows;
    };
    const Case kCases[] = {
        {"colour, distance, normal", Flags({G::Colour, G::Distance, G::Normal}), 7},
        {"distance alone", Flags({G::Distance}), 1},
    };
    for (const Case& c : kCases) {
        TRenderSettings settings;
        for (size_t i = 0; i < c.flags.size(); ++i) settings.SetGBufferFlag(GBufferChannel(i), c.flags[i]);
        settings.SetOutputFormat(kBitmapType, nullptr);
        EXPECT_EQ(c.rows, CountGBufferComponents(GetGBufferFlags(settings))) << c.name;
        fPane->LoadFromSettings(settings);
        EXPECT_EQ(c.rows, Control<TChannelsListView>('CHAN').GetRowCount()) << c.name;
    }
    // A box the user turns on adds its rows.
    Control<KCheckBox>('PPPP').SetChecked(true, false);
    fPane->DoEvent(kCheckBoxMessage, &Control<KCheckBox>('PPPP'), nullptr);
    EXPECT_EQ(4, Control<TChannelsListView>('CHAN').GetRowCount());
}

TEST_F(OutputFormatPaneTest, AFormatOfInterfaceVersionFourWritesColourAndCoverageOnly) {
    Make(Engine::None);
    // Listed: the plug-ins that save with an interface above 2, in the module's order.
    EXPECT_EQ(3, Control<TGBufferPopup>('FORM').CountItems());
    TRenderSettings settings;
    settings.SetGBufferFlag(GBufferChannel::Coverage, true);
    settings.SetGBufferFlag(GBufferChannel::Distance, true);
    settings.SetBitsPerChannel(16);
    settings.SetOutputFormat(kFourType, nullptr);
    fPane->LoadFromSettings(settings);
    EXPECT_EQ(&PlugIn("Four"), fPane->GetImageFormat());
    EXPECT_EQ(kFourType, fCell);
    EXPECT_FALSE(Control<KCheckBox>('CCCC').IsDimmed());
    EXPECT_FALSE(Control<KCheckBox>('AAAA').IsDimmed());
    for (OSType id : {'DDDD', 'IIII', 'NNNN', 'PPPP', 'SSSS'}) EXPECT_TRUE(Control<KCheckBox>(id).IsDimmed());
    EXPECT_TRUE(Control<KRadio>('16B ').IsOn());
    EXPECT_FALSE(Control<KRadio>('8B  ').IsOn());

    TRenderSettings stored;
    EXPECT_TRUE(fPane->SaveToSettings(stored));
    EXPECT_TRUE(stored.GetGBufferFlag(GBufferChannel::Colour));
    EXPECT_TRUE(stored.GetGBufferFlag(GBufferChannel::Coverage));
    EXPECT_FALSE(stored.GetGBufferFlag(GBufferChannel::Distance)) << "a dimmed box stores off";
    EXPECT_EQ(16, stored.GetBitsPerChannel());
    EXPECT_EQ(kFourType, stored.GetOutputFileTypeCode());
    EXPECT_EQ(&PlugIn("Four"), stored.GetOutputFormat());

    // A format writing every channel enables them all.
    fPane->SetImageFormat(kBitmapType);
    EXPECT_FALSE(Control<KCheckBox>('DDDD').IsDimmed());
    EXPECT_TRUE(fPane->SaveToSettings(stored));
    EXPECT_TRUE(stored.GetGBufferFlag(GBufferChannel::Distance));
}

TEST_F(OutputFormatPaneTest, AnOutputTypeNoPlugInSavesSelectsTheDefaultSaveType) {
    Make(Engine::None);
    struct Case {
        OSType type;
        const char* chosen;
    };
    const Case kCases[] = {
        {kFourType, "Four"}, {'XYZ\0', "Bitmap"}, {'OLD\0', "Bitmap"}, {kBitmapType, "Bitmap"}};
    for (const Case& c : kCases) {
        TRenderSettings settings;
        settings.SetOutputFormat(c.type, nullptr);
        fPane->LoadFromSettings(settings);
        EXPECT_EQ(&PlugIn(c.chosen), fPane->GetImageFormat()) << c.chosen;
        EXPECT_EQ(PlugIn(c.chosen).GetFirstFileType(), fPane->GetOutputType()) << c.chosen;
        EXPECT_EQ(PlugIn(c.chosen).GetFirstFileType(), fCell) << c.chosen;
    }
}

TEST_F(OutputFormatPaneTest, WithoutTheKeyFrameEngineThePaneStoresAStill) {
    Make(Engine::None);
    KView& area = Control<KView>('FFMT');
    ASSERT_EQ(1, area.CountSubViews());
    EXPECT_EQ(area.FindSubView('NOAX'), area.GetSubView(1));
    EXPECT_EQ(nullptr, fPane->FindSubView('WIAX'));
    TRenderSettings settings;
    settings.SetAnimation(true);
    settings.SetTchfFlag(true);
    fPane->LoadFromSettings(settings);
    EXPECT_FALSE(fPane->IsMovieChosen());
    EXPECT_TRUE(fPane->SaveToSettings(settings));
    EXPECT_FALSE(settings.GetAnimation());
    EXPECT_FALSE(settings.GetTchfFlag());
}

TEST_F(OutputFormatPaneTest, WithTheKeyFrameEngineTheRangeKeepsAFrameBetweenStartAndEnd) {
    Make(Engine::Installed);
    ASSERT_EQ(1, Control<KView>('FFMT').CountSubViews());
    EXPECT_EQ(Control<KView>('FFMT').FindSubView('WIAX'), Control<KView>('FFMT').GetSubView(1));
    TRenderSettings settings;
    TTimeSettings* time = settings.GetTimeSettings();
    ASSERT_NE(nullptr, time);
    time->SetFrameRate(30);
    time->SetEndTime(3600);
    time->SetStartTime(0);
    fPane->LoadFromSettings(settings);
    // A still: the image format shows and the range is dimmed.
    EXPECT_TRUE(Control<KRadio>('STIL').IsOn());
    EXPECT_TRUE(Control<KView>('RRRR').IsDimmed());
    EXPECT_TRUE(Control<TGBufferPopup>('FORM').IsShown());
    EXPECT_FALSE(Control<TMovieFormatPopup>('MOVF').IsShown());
    EXPECT_EQ(30, Control<TFrameRatePopup>('RATE').GetValue());
    // One frame at 30 frames a second lasts 60 ticks.
    EXPECT_EQ(3540, Control<KEditTime>('FROM').GetMaximum());
    EXPECT_EQ(60, Control<KEditTime>('TO  ').GetMinimum());
    // The movie radio: the range is enabled; the movie format popup replaces the image one.
    Control<KRadio>('MOVI').SetOn(true, false);
    fPane->DoEvent(kRadioButtonMessage, &Control<KRadio>('MOVI'), nullptr);
    EXPECT_FALSE(Control<KRadio>('STIL').IsOn());
    EXPECT_TRUE(fPane->IsMovieChosen());
    EXPECT_FALSE(Control<KView>('RRRR').IsDimmed());
    EXPECT_FALSE(Control<TGBufferPopup>('FORM').IsShown());
    EXPECT_TRUE(Control<TMovieFormatPopup>('MOVF').IsShown());
    // A new end moves the start's limit.
    Control<KEditTime>('TO  ').SetTime(1800, false);
    fPane->DoEvent(kStepFinishedEvent, &Control<KEditTime>('TO  '), nullptr);
    EXPECT_EQ(1740, Control<KEditTime>('FROM').GetMaximum());

    TRenderSettings stored;
    EXPECT_TRUE(fPane->SaveToSettings(stored));
    EXPECT_TRUE(stored.GetAnimation());
    EXPECT_EQ(30, stored.GetTimeSettings()->GetFrameRate());
    EXPECT_EQ(0, stored.GetTimeSettings()->GetStartTime());
    EXPECT_EQ(1800, stored.GetTimeSettings()->GetEndTime());
}

namespace {

/// The pane with the options phases counted.
class FormatOptionsTest : public OutputFormatPaneTest {
protected:
    FormatOptionsTest() {
        gPhases = 0;
        gPlatform = &fPlatform;
        fPrevious = SetFormatOptionsPhase(&CountingPhase);
    }
    ~FormatOptionsTest() override {
        SetFormatOptionsPhase(fPrevious);
        gPlatform = nullptr;
    }
    TFormatOptionsPhase fPrevious = nullptr;
};

} // namespace

TEST_F(FormatOptionsTest, OptionsAreAskedByTheButtonAlwaysAndByAChoiceOnlyWhileMissing) {
    Make(Engine::None);
    TRenderSettings settings;
    settings.SetOutputFormat(kBitmapType, nullptr);
    fPane->LoadFromSettings(settings);
    EXPECT_EQ(0, gPhases) << "loading asks nothing";
    // Choosing a format without options asks them once, quietly.
    ChooseFormat("Four");
    EXPECT_EQ(1, gPhases);
    EXPECT_EQ(1, OptionsCount(PlugIn("Four")));
    ChooseFormat("Four");
    EXPECT_EQ(1, gPhases) << "the format has its options";
    // The button asks every time.
    Press('OPTI');
    Press('OPTI');
    EXPECT_EQ(3, gPhases);
    EXPECT_EQ(3, OptionsCount(PlugIn("Four")));
    EXPECT_EQ(0u, Alerts(kOptionsMissingAlert));
    EXPECT_EQ(0u, Alerts(kNoOptionsAlert));
}

TEST_F(FormatOptionsTest, AFailingPhaseIsAskedAgainOnOKAndGivenUpOnCancel) {
    Make(Engine::None);
    struct Case {
        const char* name;
        int16_t firstAnswer, laterAnswer;
        int phases;
        size_t alerts;
    };
    const Case kCases[] = {
        {"OK, then Cancel", kAskOptionsAgainItem, 2, 2, 2},
        {"Cancel at once", 2, 2, 1, 1},
        {"nobody answers", 0, 0, 1, 1},
    };
    size_t shown = 0;
    for (const Case& c : kCases) {
        gPhases = 0;
        fPlatform.SetDialogItemHit(c.firstAnswer);
        gLaterAnswer = c.laterAnswer;
        ChooseFormat("Broken");
        EXPECT_EQ(c.phases, gPhases) << c.name;
        EXPECT_EQ(shown += c.alerts, Alerts(kOptionsMissingAlert)) << c.name;
        EXPECT_FALSE(PlugIn("Broken").HasOptions()) << c.name;
    }
    EXPECT_EQ(0u, Alerts(kNoOptionsAlert)) << "a required call shows no 6009";
}

TEST_F(FormatOptionsTest, TheButtonShowsNoOptionsWhenThePhaseLeavesNone) {
    Make(Engine::None);
    TRenderSettings settings;
    settings.SetOutputFormat('BRK\0', nullptr);
    fPane->LoadFromSettings(settings);
    ASSERT_EQ(&PlugIn("Broken"), fPane->GetImageFormat());
    Press('OPTI');
    EXPECT_EQ(1, gPhases);
    EXPECT_EQ(0u, Alerts(kOptionsMissingAlert)) << "the button's call is not required";
    EXPECT_EQ(1u, Alerts(kNoOptionsAlert));
}

namespace {

/// The pane with the image module's application holding the movie formats "Frames" (RGB only,
/// the default), "Grey" (no RGB, not listed) and "Layers" (every channel).
class MovieFormatTest : public OutputFormatPaneTest {
protected:
    MovieFormatTest()
        : OutputFormatPaneTest(
              []() -> KApplication* { return new TTessikApplication("RenderWindowsTest"); }) {
        gPlatform = &fPlatform;
        auto* application = GetTessikApplication();
        application->AddMovieWriter(fFrames = new TTestMovieFormat("Frames", kTestMovieType, 3));
        application->AddMovieWriter(fGrey = new TTestMovieFormat("Grey", 'GREY', 2));
        application->AddMovieWriter(fLayers = new TTestMovieFormat("Layers", 'LAYR', 16));
    }
    ~MovieFormatTest() override { gPlatform = nullptr; }
    void ChooseMovie() {
        Control<KRadio>('MOVI').SetOn(true, false);
        fPane->DoEvent(kRadioButtonMessage, &Control<KRadio>('MOVI'), nullptr);
    }
    TTestMovieFormat* fGrey = nullptr;
    TTestMovieFormat* fFrames = nullptr;
    TTestMovieFormat* fLayers = nullptr;
};

} // namespace

TEST_F(MovieFormatTest, AMovieFormatEnablesTheChannelsItWritesAndAsksItsOptions) {
    Make(Engine::Installed);
    auto& popup = Control<TMovieFormatPopup>('MOVF');
    ASSERT_EQ(2, popup.CountItems()) << "a format without RGB is not listed";
    TRenderSettings settings;
    settings.SetGBufferFlag(GBufferChannel::Normal, true);
    settings.SetAnimation(true);
    fPane->LoadFromSettings(settings);
    ASSERT_TRUE(fPane->IsMovieChosen());
    fPane->SetMovieFormat('LAYR');
    EXPECT_EQ(fLayers, fPane->GetMovieFormat());
    EXPECT_EQ(OSType('LAYR'), fPane->GetOutputType());
    EXPECT_FALSE(Control<KCheckBox>('NNNN').IsDimmed());
    // A type no format has: the default movie format (the first, without the preferred one).
    fPane->SetMovieFormat('????');
    EXPECT_EQ(fFrames, fPane->GetMovieFormat());
    EXPECT_TRUE(Control<KCheckBox>('AAAA').IsDimmed());
    EXPECT_TRUE(Control<KCheckBox>('NNNN').IsDimmed());

    // Chosen by the user: asked once with the components plus one; refused, alert 6010 asks again
    // on OK and the second answer is taken.
    fFrames->fRefusals = 1;
    fPlatform.SetDialogItemHit(kAskOptionsAgainItem);
    gLaterAnswer = 2;
    fPane->DoEvent(kPopupMessage, &popup, nullptr);
    EXPECT_EQ(2, fFrames->fAsked);
    EXPECT_EQ(7, fFrames->fComponents) << "colour and normal as the boxes show them, plus one";
    EXPECT_EQ(8, fFrames->fBits);
    EXPECT_EQ(0, fFrames->fRounds) << "every round ends";
    EXPECT_EQ(1u, Alerts(kOptionsMissingAlert));
    // Set now: choosing it again asks nothing; the button always asks.
    fPane->DoEvent(kPopupMessage, &popup, nullptr);
    EXPECT_EQ(2, fFrames->fAsked);
    Press('OPTI');
    EXPECT_EQ(3, fFrames->fAsked);
    EXPECT_EQ(0u, Alerts(kNoOptionsAlert));
    // A format without options: the button shows alert 6009.
    fFrames->fHasOptions = false;
    Press('OPTI');
    EXPECT_EQ(3, fFrames->fAsked);
    EXPECT_EQ(1u, Alerts(kNoOptionsAlert));
}

TEST_F(MovieFormatTest, ARangeAfterTheOldEndIsStoredWhole) {
    Make(Engine::Installed);
    TRenderSettings settings;
    settings.SetAnimation(true);
    settings.GetTimeSettings()->SetFrameRate(6);
    fPane->LoadFromSettings(settings);
    Control<KEditTime>('TO  ').SetTime(9000, false);
    Control<KEditTime>('FROM').SetTime(5400, false);
    TRenderSettings stored; // its range ends at 3600
    ASSERT_TRUE(fPane->SaveToSettings(stored));
    EXPECT_EQ(5400, stored.GetTimeSettings()->GetStartTime());
    EXPECT_EQ(9000, stored.GetTimeSettings()->GetEndTime());
}

namespace {

/// An application whose save dialog records what it offers and answers `gSaveAnswer` (empty:
/// cancelled).
std::string gSaveAnswer;
std::vector<std::string> gSaveCalls;

class TSavingApplication final : public KApplication {
public:
    bool DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList& fileTypes, OSType& type,
                      KFileDialogHook, void*, intptr_t, intptr_t) override {
        TString255 shown;
        file.GetPathString(shown);
        gSaveCalls.push_back(std::to_string(command) + " " + std::to_string(fileTypes.Count()) + " " +
                             shown.GetText());
        (void)type;
        if (gSaveAnswer.empty()) return false;
        file.SetPath(gSaveAnswer.c_str(), false);
        return true;
    }
};

class OutputFileChoiceTest : public RenderWindowsTest {
protected:
    OutputFileChoiceTest() : RenderWindowsTest([]() -> KApplication* { return new TSavingApplication; }) {
        gSaveCalls.clear();
        fTree.reset(GetViewServer().MakeViewTree(nullptr, nullptr, kSecondPaneTree, {}, true));
        fOutput = dynamic_cast<TOutputFileView*>(fTree ? fTree->FindSubView('OUTF') : nullptr);
    }
    std::string Name() {
        TString255 text;
        dynamic_cast<KEditText*>(fOutput->FindSubView('NAME'))->GetText(text);
        return text.GetText();
    }
    std::unique_ptr<KView> fTree;
    TOutputFileView* fOutput = nullptr;
};

} // namespace

TEST_F(OutputFileChoiceTest, ChoosingTheFileOffersTheOutputTypeAndShowsTheChosenPath) {
    ASSERT_NE(nullptr, fOutput);
    OSType cell = kPresetFileType; // in the test's file-type table
    fOutput->SetOutputTypeCell(&cell);
    TRenderSettings settings;
    settings.SetOutputOption(kOutputToChosenFile);
    settings.SetOutputFile(TString255((fRoot / "old.rst").c_str()));
    fOutput->LoadFromSettings(settings);

    // Cancelled: the name stays.
    gSaveAnswer.clear();
    fOutput->DoEvent(kPushButtonMessage, fOutput->FindSubView('SETN'), nullptr);
    ASSERT_EQ(1u, gSaveCalls.size());
    EXPECT_EQ("32 1 " + (fRoot / "old.rst").string(), gSaveCalls[0]) << "command 32, the cell's type alone";
    EXPECT_EQ((fRoot / "old.rst").string(), Name());

    // Confirmed: the chosen path shows.
    gSaveAnswer = (fRoot / "new.rst").string();
    fOutput->ChooseFile();
    EXPECT_EQ(gSaveAnswer, Name());

    // A type the table does not know offers the whole table.
    cell = 'ZZZ\0';
    fOutput->ChooseFile();
    ASSERT_EQ(3u, gSaveCalls.size());
    EXPECT_EQ("32 " + std::to_string(GetFileTypeTable()->Count()),
              gSaveCalls[2].substr(0, gSaveCalls[2].find(' ', 3)));

    // 'SAVF' turned on with an empty name asks for the file.
    dynamic_cast<KEditText*>(fOutput->FindSubView('NAME'))->SetText(TString255(""), false);
    auto& named = *dynamic_cast<KRadio*>(fOutput->FindSubView('SAVF'));
    named.SetOn(true, false);
    fOutput->DoEvent(kRadioButtonMessage, &named, nullptr);
    EXPECT_EQ(4u, gSaveCalls.size());
    EXPECT_EQ(gSaveAnswer, Name());
}

} // namespace OutputFormatPaneTestFile
