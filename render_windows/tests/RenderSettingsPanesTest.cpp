// The render settings panes: the protocol's base, the image size pane's sizes, proportions,
// estimates and time display.
#include "render_windows/RenderSettingsPanes.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "extension_views/TComponentChooserView.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "rendering/TRenderSession.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <memory>
#include <string>
#include <vector>

namespace RenderSettingsPanesTestFile {

namespace {

using namespace render_windows_test;

// Ids of the view trees the two fixtures build: 5409 holds the image size pane, 5408 the camera
// and output file panes.
constexpr int16_t kSizeAndFormatPanes = 5409;
constexpr int16_t kOtherPanes = 5408;

/// A camera as the scene lists it.
class TTestCamera : public TObjectNode {
public:
    explicit TTestCamera(const char* name) { SetName(TString255(name)); }
    // This is what makes the scene count the node as a camera; the class changes nothing else of
    // TObjectNode.
    int32_t GetSubtype() override { return kCameraSubtype; }
};

/// The panes of view tree 5408.
class OtherPanesTest : public RenderWindowsTest {
protected:
    // fTree owns the views, while fCamera and fOutput only point into it. They stay null if the
    // tree or a pane is missing, and each test asserts its pane first because a constructor cannot
    // use ASSERT.
    OtherPanesTest() {
        fTree.reset(GetViewServer().MakeViewTree(nullptr, nullptr, kOtherPanes, {}, true));
        fCamera = dynamic_cast<TCameraView*>(fTree ? fTree->FindSubView('CAMV') : nullptr);
        fOutput = dynamic_cast<TOutputFileView*>(fTree ? fTree->FindSubView('OUTF') : nullptr);
    }
    template <class T>
    T& Control(OSType id) {
        // Searches the whole tree, as the camera and output file panes share it. The check is an
        // EXPECT because ASSERT works only in functions that return void.
        auto* control = dynamic_cast<T*>(fTree->FindSubView(id));
        EXPECT_NE(nullptr, control);
        return *control;
    }

    std::unique_ptr<KView> fTree;
    TCameraView* fCamera = nullptr;
    TOutputFileView* fOutput = nullptr;
};

// Drives the image size pane without a window: the helpers set a control's value and then hand the
// pane the event that the control would send, so the pane's own handler does the work under test.
class RenderSettingsPanesTest : public RenderWindowsTest {
protected:
    RenderSettingsPanesTest() {
        fTree.reset(GetViewServer().MakeViewTree(nullptr, nullptr, kSizeAndFormatPanes, {}, true));
        fPaper = dynamic_cast<TPaperView*>(fTree ? fTree->FindSubView('PAPR') : nullptr);
    }

    template <class T>
    T& Control(OSType id) {
        // Searches below the pane only, so a control with the same id elsewhere in the tree is not
        // picked up.
        auto* control = dynamic_cast<T*>(fPaper->FindSubView(id));
        EXPECT_NE(nullptr, control);
        return *control;
    }
    std::string Text(OSType id) {
        TString255 text;
        Control<KStaticText>(id).GetText(text);
        return text.GetText();
    }
    int32_t Number(OSType id) { return Control<KEditNumber>(id).GetNumber(); }
    /// Types `value` into the number field `id` and commits it.
    void Type(OSType id, int32_t value) {
        auto& field = Control<KEditNumber>(id);
        field.SetNumber(value, false);
        // The commit event makes the pane recompute what depends on the field, such as the pixel
        // sizes and the other side under kept proportions.
        fPaper->DoEvent(kTextCommittedEvent, &field, nullptr);
    }
    // The pane is called directly, so a failure raised by its handler reaches the caller, which
    // EXPECT_FAILURE needs further down.
    void Press(OSType id) { fPaper->DoEvent(kPushButtonMessage, &Control<KButton>(id), nullptr); }

    std::unique_ptr<KView> fTree;
    TPaperView* fPaper = nullptr;
};

/// A pane that overrides nothing.
class TBarePane : public TRenderSettingsPane {};

} // namespace

// TBarePane adds nothing, so the calls reach the base class. A real pane has to override all
// three, or loading and saving it fails with -3.
TEST(RenderSettingsPane, TheBaseRaisesMinusThreeForItsFirstThreeOperations) {
    TBarePane pane;
    TRenderSettings settings;
    EXPECT_FAILURE(pane.GetPaneIndex(), -3);
    EXPECT_FAILURE(pane.LoadFromSettings(settings), -3);
    EXPECT_FAILURE(pane.SaveToSettings(settings), -3);
}

TEST(RenderSettingsPane, TimesAreShownInHoursAndRoundedMinutes) {
    struct Case {
        // Times are in sixtieths of a second: 3600 make a minute and 216000 an hour.
        int32_t sixtieths, hours, minutes;
    };
    // The whole time is rounded to minutes before it is split. 7170 s are 119.5 minutes, which
    // round to 120 and give 2 h 0 min; rounding after the split would give 1 h 60 min. 7169 s stay
    // at 119 minutes, or 1 h 59 min. Ten seconds would round to 0 but show as 1 minute, which
    // keeps a very short time apart from none.
    const Case kCases[] = {
        {600, 0, 1},                         // 10 s
        {7170 * 60, 2, 0},                   // 1 h 59 min 30 s
        {7169 * 60, 1, 59},                  // 1 h 59 min 29 s
        {0, 0, 0},                           //
        {45 * 3600, 0, 45},                  // 45 min
        {3 * 216000 + 29 * 60, 3, 0},        // 3 h 29 s
        {kSixtiethsPerHour + 90 * 60, 1, 2}, // 1 h 1 min 30 s
    };
    for (const Case& c : kCases) {
        // Starts at -1 because 0 is a valid result: an output left unset then fails the
        // comparison.
        int32_t hours = -1, minutes = -1;
        SplitRenderTime(c.sixtieths, hours, minutes);
        EXPECT_EQ(c.hours, hours) << c.sixtieths;
        EXPECT_EQ(c.minutes, minutes) << c.sixtieths;
    }
}

TEST_F(RenderSettingsPanesTest, TheImageSizePaneShowsPixelsKilobytesAndKeepsProportions) {
    ASSERT_NE(nullptr, fPaper);
    EXPECT_EQ(kImageSizePaneIndex, fPaper->GetPaneIndex());
    TString255 title;
    fPaper->GetPaneTitle(title);
    EXPECT_EQ(Item(kRenderSettingsTextsList, 12), title.GetText());

    TRenderSettings settings;
    settings.SetSize(216, 144);
    settings.SetResolution(72);
    fPaper->LoadFromSettings(settings);
    // Pixels are points times dpi divided by 72, so at 72 dpi the two are equal.
    EXPECT_EQ("216", Text('SIZH'));
    EXPECT_EQ("144", Text('SIZV'));
    // 216 x 144 is 31104 pixels; at 4 bytes each that is 124416 bytes or 121.5 KB, and the
    // fraction is dropped.
    EXPECT_EQ("121", Text('SIZE'));
    EXPECT_FALSE(Control<KView>('LOCK').IsVisible());

    // 400 points at 3000 dpi are more than the largest render.
    Type('WIDT', 400);
    Type('DPI ', 3000);
    // 400 * 3000 / 72 is about 16667 pixels, which is cut to the limit of 16384. The height, 144 *
    // 3000 / 72 = 6000, is within the limit and is not scaled down along with the width.
    EXPECT_EQ("16384", Text('SIZH'));
    EXPECT_EQ("6000", Text('SIZV'));

    // Kept proportions of 1.5: typing the width sets the height, and the other way round.
    settings.SetSize(216, 144);
    settings.SetResolution(72);
    settings.SetKeepProportions(true);
    // Loading again replaces the typed 400 and 3000, so the ratio of 1.5 comes from 216 / 144.
    fPaper->LoadFromSettings(settings);
    EXPECT_TRUE(Control<KView>('LOCK').IsVisible());
    Type('WIDT', 300);
    // 300 / 1.5 = 200. Typing the height below goes the other way: 100 * 1.5 = 150.
    EXPECT_EQ(200, Number('HEIG'));
    EXPECT_EQ("200", Text('SIZV'));
    Type('HEIG', 100);
    EXPECT_EQ(150, Number('WIDT'));

    // Turned off: the lock goes and a typed width sets a new ratio.
    Control<KCheckBox>('KPRO').SetChecked(false, false);
    // The box was changed without the pane's knowledge, so its message is delivered by hand; the
    // handler hides the lock.
    fPaper->DoEvent(kCheckBoxMessage, &Control<KCheckBox>('KPRO'), nullptr);
    EXPECT_FALSE(Control<KView>('LOCK').IsVisible());
    Type('WIDT', 400);
    // With proportions kept, a width of 400 would have set the height to 267.
    EXPECT_EQ(100, Number('HEIG'));

    TRenderSettings stored;
    EXPECT_TRUE(fPaper->SaveToSettings(stored));
    EXPECT_EQ(400.0f, stored.GetWidth());
    EXPECT_EQ(100.0f, stored.GetHeight());
    EXPECT_EQ(72.0f, stored.GetResolution());
    EXPECT_FALSE(stored.GetKeepProportions());
}

TEST_F(RenderSettingsPanesTest, EstimatesFitTheResolutionOrShowTheTime) {
    ASSERT_NE(nullptr, fPaper);
    struct Case {
        const char* name;
        // The chosen radio decides what an estimate changes: 'RRES' fits the resolution to the
        // wanted time, 'RTIM' writes the estimate into the time fields.
        OSType radio;
        int32_t estimate, hours, minutes;
        int32_t dpi, shownHours, shownMinutes;
    };
    // Render time grows with the number of pixels, which is the square of the resolution, so the
    // dpi is divided by the root of q = estimate / wanted time. 3 h for 45 min gives q = 4 and 72
    // / 2 = 36 dpi; 45 min for 3 h gives q = 1/4 and 72 * 2 = 144 dpi. If either time is zero
    // there is no ratio and the resolution stays.
    const Case kCases[] = {
        {"3 h for 45 min: q = 4, halved", 'RRES', 3 * kSixtiethsPerHour, 0, 45, 36, 0, 45},
        {"45 min for 3 h: doubled", 'RRES', 45 * kSixtiethsPerMinute, 3, 0, 144, 3, 0},
        {"equal times", 'RRES', kSixtiethsPerHour, 1, 0, 72, 1, 0},
        {"no estimate", 'RRES', 0, 0, 45, 72, 0, 45},
        {"no wanted time", 'RRES', kSixtiethsPerHour, 0, 0, 72, 0, 0},
        {"estimate shown", 'RTIM', 7170 * 60, 0, 5, 72, 2, 0},
        {"no estimate keeps the time", 'RTIM', 0, 0, 5, 72, 0, 5},
    };
    for (const Case& c : kCases) {
        TRenderSettings settings;
        settings.SetResolution(72);
        settings.SetTargetTime(c.hours, c.minutes);
        fPaper->LoadFromSettings(settings);
        // Both radios are set outright, so that exactly one is on whatever the previous case left
        // behind.
        Control<KRadio>('RRES').SetOn(c.radio == 'RRES', false);
        Control<KRadio>('RTIM').SetOn(c.radio == 'RTIM', false);
        int32_t asked = 0;
        float askedDpi = 0;
        // The second link is the estimator: it gets a record with the pane's current values and
        // returns sixtieths of a second.
        fPaper->SetLinks(nullptr, [&](TRenderSettings& record) {
            ++asked;
            askedDpi = record.GetResolution();
            return c.estimate;
        });
        Press('ESTI');
        EXPECT_EQ(1, asked) << c.name;
        // The estimator must see the resolution from before the fit, as the new one is worked out
        // from it.
        EXPECT_EQ(72.0f, askedDpi) << c.name;
        EXPECT_EQ(c.dpi, Number('DPI ')) << c.name;
        EXPECT_EQ(c.shownHours, Number('HOUR')) << c.name;
        EXPECT_EQ(c.shownMinutes, Number('MINU')) << c.name;
    }

    // Neither radio: -5. Without a session nothing happens.
    Control<KRadio>('RRES').SetOn(false, false);
    Control<KRadio>('RTIM').SetOn(false, false);
    // The handler needs one of the two radios to know where the result belongs.
    EXPECT_FAILURE(Press('ESTI'), -5);
    Control<KRadio>('RRES').SetOn(true, false);
    fPaper->SetLinks(nullptr, {});
    // Differs from the 72 loaded before, so a field that was reset would show up below.
    Type('DPI ', 100);
    Press('ESTI');
    EXPECT_EQ(100, Number('DPI '));
}

TEST_F(OtherPanesTest, TheCameraPaneListsTheScenesCamerasAndSelectsTheNamedOne) {
    ASSERT_NE(nullptr, fCamera);
    EXPECT_EQ(kCameraPaneIndex, fCamera->GetPaneIndex());
    {
        // The scene owns its tree and the cameras in it.
        TScene scene;
        TGroupNode* root = NewGroupNode();
        root->SetScene(&scene);
        scene.SetTreeRoot(root);
        // Pointers into the scene's tree, in the order the popup lists the cameras: cameras[2] is
        // item 3.
        std::vector<TTestCamera*> cameras;
        // "Top" is there twice to show which of two equal names is selected.
        for (const char* name : {"Front", "Top", "Side", "Top"}) {
            cameras.push_back(new TTestCamera(name));
            TTreeItem::InsertChild(root, cameras.back());
        }
        ASSERT_EQ(4, scene.GetCameraCount());
        scene.SetDefaultCamera(cameras[2]);
        fCamera->SetScene(&scene);
        struct Case {
            const char* name;
            int32_t item;
        };
        // Of two equal names the last wins, so "Top" gives item 4. The comparison minds upper and
        // lower case: "side" does not find "Side" and, like "Nowhere", falls back to item 1. The
        // row that expects 3 gets the scene's default camera.
        const Case kCases[] = {{"Top", 4}, {"Front", 1}, {"Nowhere", 1}, {"", 3}, {"side", 1}};
        auto& popup = Control<KPopupView>('CAME');
        for (const Case& c : kCases) {
            TRenderSettings settings;
            settings.SetCameraName(TString255(c.name));
            fCamera->LoadFromSettings(settings);
            // Each load fills the popup afresh; appending would give 8 items on the second round.
            EXPECT_EQ(4, popup.CountItems()) << c.name;
            EXPECT_EQ(c.item, popup.GetCurrentItem()) << c.name;
        }
        // Picks the first "Top". Only the name is stored, so loading these settings again would
        // select item 4 instead.
        popup.SetCurrentItem(2, false);
        TRenderSettings stored;
        EXPECT_TRUE(fCamera->SaveToSettings(stored));
        EXPECT_STREQ("Top", stored.GetCameraName().GetText());
        // The pane outlives this block and the scene does not, so the pane must let go of it
        // first.
        fCamera->SetScene(nullptr);
    }
}

TEST_F(OtherPanesTest, TheOutputFilePaneKeepsTheFileWhenNoNameIsGiven) {
    ASSERT_NE(nullptr, fOutput);
    EXPECT_EQ(kOutputFilePaneIndex, fOutput->GetPaneIndex());
    TRenderSettings settings;
    settings.SetOutputOption(kOutputToChosenFile);
    settings.SetOutputFile(TString255("/renders/shot.bmp"));
    fOutput->LoadFromSettings(settings);
    EXPECT_TRUE(Control<KRadio>('SAVF').IsOn());
    EXPECT_FALSE(Control<KRadio>('DEFT').IsOn());
    EXPECT_FALSE(Control<KView>('NNNN').IsDimmed());
    TString255 name;
    Control<KEditText>('NAME').GetText(name);
    EXPECT_STREQ("/renders/shot.bmp", name.GetText());

    // An empty name: the option is stored, the file kept, and the store answers false.
    Control<KEditText>('NAME').SetText(TString255(""), false);
    auto& named = Control<KRadio>('DEFT');
    named.SetOn(true, false);
    // The handler does the rest: it turns the other radio off and dims the file name's cluster.
    fOutput->DoEvent(kRadioButtonMessage, &named, nullptr);
    EXPECT_FALSE(Control<KRadio>('SAVF').IsOn());
    EXPECT_TRUE(Control<KView>('NNNN').IsDimmed());
    TRenderSettings stored;
    stored.SetOutputFile(TString255("/renders/kept.bmp"));
    // False here does not mean that nothing was written: the output option has already changed,
    // and only the file is left alone.
    EXPECT_FALSE(fOutput->SaveToSettings(stored));
    EXPECT_EQ(kOutputNamedAfterDocument, stored.GetOutputOption());
    EXPECT_STREQ("/renders/kept.bmp", stored.GetOutputFile().GetText());

    // Option 1 loads as 'DEFT'; a disabled pane dims the whole cluster.
    settings.SetOutputOption(kOutputNamedAfterDocument);
    // `settings` still holds shot.bmp, so loading fills the emptied name field again. That is why
    // the last save answers true and replaces kept.bmp.
    fOutput->LoadFromSettings(settings);
    EXPECT_TRUE(Control<KRadio>('DEFT').IsOn());
    fOutput->SetPaneEnabled(false);
    EXPECT_TRUE(Control<KView>('OPTN').IsDimmed());
    // Disabling the pane only dims its controls; saving still takes their values.
    EXPECT_TRUE(fOutput->SaveToSettings(stored));
    EXPECT_STREQ("/renders/shot.bmp", stored.GetOutputFile().GetText());
}

} // namespace RenderSettingsPanesTestFile
