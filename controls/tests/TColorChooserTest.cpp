// The colour controls on the headless platform, built from the program's own 'View' resources
// (1701, 1702, 1720): colour buttons drawing, invalidating and framing, the editors coupling their
// sliders and number fields, the choosers' models, and the framable buttons with the shared
// colour window.
#include "controls/TColorChooser.h"

#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/TSlider.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/ProgramResources.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KEditPeer.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TColorChooserTestFile {

using namespace control_test;

namespace {

// Drives the colour controls with the keys, clicks, events and commits that a user's action would
// cause, and reads the outcome from sliders, fields, recorded drawing, invalidated rectangles and
// the events that reach the pane. Every test starts with a scene, whose resources and registered
// classes let the view server build editors and choosers. A change in a chooser goes from a field
// or slider to the editor, on to the sample button, and from there as kColorChangedEvent to the
// sample's own window. The colour window, the current button and the preferred model outlive a
// scene, so its destructor puts them back.
constexpr uint16_t kEndKey = 4;

// A key event made by hand. It carries just the character, so a test can pass it straight to a
// slider's DoKeyEvent and needs no focus or platform message.
struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// The control scene with the program's resources and its classes; the colour window a test
/// made goes with it.
struct TColorScene : TControlScene {
    // Constructed after the base scene and destroyed before it. The destructor body below runs
    // while both still exist, which the icon cache needs.
    TProgramResources resources;
    /// NOTE: the window does not draw: the sliders' thumbs are not drawn in these tests.
    TColorScene() {
        RegisterStandardControls();
        // Tests that look at drawing or at invalidated rectangles make the peer visible again
        // themselves.
        peer->SetVisible(false);
    }
    // Deleting a null window does nothing, so tests that never made a colour window need no
    // special case. The preferred model goes back to RGB because a test that chose CMYK would
    // otherwise decide the model in which the next scene's chooser opens.
    ~TColorScene() {
        delete GetColorWindow();
        SetPreferredColorModel(kRGBModelItem);
        FreeIconCache(); // its keys name this scene's resource file
    }
};

// Gives the button its user value and its superview before DoPostCreate, so both are known when
// the creation ends. Points and sizes have the vertical part first: {20, 30} is 20 high and 30
// wide, so a button at {10, 60} covers 10 to 30 down and 60 to 90 across.
template <class Button = TColorButton>
Button* NewButton(KView* superview, Point32 location, int32_t userValue = 0) {
    auto* button = new Button;
    button->SetReferenceValue(userValue);
    button->InitView(superview, location, {20, 30}, kSizeKeepCurrent, kSizeKeepCurrent);
    button->DoPostCreate(nullptr);
    return button;
}

// Drawers are numbered from 1 and the walk ends at the first null. Each comparison adds 0 or 1, so
// a frame that was added twice shows up as 2, which a plain search for 'fram' would miss.
int32_t CountFrames(KView& view) {
    int32_t frames = 0;
    for (int32_t i = 1; KDrawer* drawer = view.GetDrawer(i); ++i) frames += drawer->GetId() == 'fram';
    return frames;
}

// Reads the text in the field's peer and not the number the field holds, so a test sees what the
// user would see.
std::string PeerText(KEditText& field) {
    TString255 text;
    field.GetPeer()->GetText(text);
    return text.GetText();
}

/// Types into the field's native edit as a user would and leaves the field (commits it).
void TypeAndCommit(KEditText& field, const char* text) {
    field.GetPeer()->SetText(TString255(text));
    field.SetModified(true);
    field.CommitText();
}

TColor RGB(float r, float g, float b) {
    TColor color;
    color.SetRGB(r, g, b);
    return color;
}

// Searches by id and checks the class as well. Ids are four characters long, so the sliders' ids
// are filled up with spaces, as in 'R   '. The reference lasts no longer than the view: changing
// the chooser's model replaces its editor, after which fields and sliders must be looked up again.
template <class View>
View& Find(KView& tree, OSType id) {
    auto* view = dynamic_cast<View*>(tree.FindSubView(id));
    EXPECT_NE(nullptr, view) << std::hex << id;
    return *view;
}

TColorChooser& ChooserOf(KWindow& window) {
    return Find<TColorChooser>(window, kColorWindowChooserId);
}

// Colour buttons -----------------------------------------------------------------------------------

TEST(TColorButton, ANewButtonShowsPureRedInsideAFrameDrawnBeforeTheClip) {
    TColorScene scene;
    scene.peer->SetVisible(true);
    TColorButton* button = NewButton(scene.pane, {10, 10});
    // Forgets what was drawn while the button was made, so that the red fill found below comes
    // from DrawNow.
    scene.Port().fDrawing.clear();
    button->DrawNow();
    const Rect16 extent = button->GetPortExtent();
    // The record gives the rectangle as top, left, bottom, right, followed by the three 16-bit
    // channels.
    const std::string red = "fill " + std::to_string(extent.top) + " " + std::to_string(extent.left) + " " +
                            std::to_string(extent.bottom) + " " + std::to_string(extent.right) + " 65535 0 0";
    const std::vector<std::string>& drawn = scene.Port().fDrawing;
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), red));
    ASSERT_EQ(1, CountFrames(*button));
    // The frame reaches outside the button's extent, so drawing it after the clip was set would
    // cut it off.
    EXPECT_EQ(kPhaseBeforeClip, button->FindDrawer('fram')->GetPhase());
    EXPECT_EQ(kColorButtonTypeKey, button->GetTypeKey());
}

TEST(TColorButton, TheSameColourTwiceInvalidatesOnceButAFramableButtonAlways) {
    struct Case {
        bool framable;
        size_t invalidations;
    };
    // Blue is set twice. The plain button skips the second call because nothing changed, which
    // leaves 1 rectangle; the framable button invalidates both times, which makes 2.
    const Case kCases[] = {{false, 1}, {true, 2}};
    for (const Case& c : kCases) {
        TColorScene scene;
        scene.peer->SetVisible(true);
        TColorButton* button = c.framable ? new TFramableColorButton : new TColorButton;
        button->InitView(scene.pane, {10, 10}, {20, 30}, kSizeKeepCurrent, kSizeKeepCurrent);
        // Leaves out whatever InitView invalidated, so the count covers the two SetColor calls
        // alone.
        scene.peer->ClearRecord();
        const TColor blue(3);
        button->SetColor(blue, true, false);
        button->SetColor(blue, true, false);
        EXPECT_EQ(c.invalidations, scene.peer->Invalidated().size()) << c.framable;
        TColor stored;
        button->GetColor(stored);
        EXPECT_EQ(blue, stored);
    }
}

TEST(TColorButton, DimmingRemovesTheFrameAndUndimmingPutsItBackOnce) {
    TColorScene scene;
    scene.peer->SetVisible(true);
    TColorButton* button = NewButton(scene.pane, {10, 10});
    scene.peer->ClearRecord();
    button->SetDimmed(true, false, false);
    EXPECT_EQ(0, CountFrames(*button));
    // The frame's pixels outside the extent are drawn again.
    const Rect16 extent = button->GetPortExtent();
    // The frame reaches 2 pixels past each side: an extent of 10 10 30 40 grows to 8 8 32 42. The
    // casts are needed because the sums are ints, which the braces would refuse to narrow.
    const Rect16 grown{int16_t(extent.top - 2), int16_t(extent.left - 2), int16_t(extent.bottom + 2),
                       int16_t(extent.right + 2)};
    const auto& invalidated = scene.peer->Invalidated();
    EXPECT_NE(invalidated.end(), std::find(invalidated.begin(), invalidated.end(), grown));
    button->SetDimmed(false, false, false);
    // Undimming a button that is not dimmed must not add a second frame; the count below would
    // then be 2.
    button->SetDimmed(false, false, false);
    EXPECT_EQ(1, CountFrames(*button));
    EXPECT_EQ(kPhaseBeforeClip, button->FindDrawer('fram')->GetPhase());
}

// Editors ------------------------------------------------------------------------------------------

TEST(TColorEditors, ATypedNumberMovesItsSliderAndAMovedSliderShowsInItsField) {
    struct Case {
        int16_t view;
        OSType field, slider;
        const char* typed;
        int32_t sliderValue; // after typing
        int32_t shownAtFull; // the field with the slider at 65535
        bool cmyk;
    };
    // An RGB field counts 0 to 255 in slider steps of 256, so 255 puts the slider at 65280 and 1
    // at 256. A CMYK field counts percent in steps of 655, so 100 gives 65500. The largest typed
    // number thus stops short of the slider's end at 65535, yet the full slider still shows 255 or
    // 100, because the rest of the division is dropped.
    const Case kCases[] = {{kRGBEditorView, 'RTXT', 'R   ', "255", 65280, 255, false},
                           {kRGBEditorView, 'BTXT', 'B   ', "1", 256, 255, false},
                           {kCMYKEditorView, 'CTXT', 'C   ', "50", 50 * 655, 100, true},
                           {kCMYKEditorView, 'KTXT', 'K   ', "100", 65500, 100, true}};
    for (const Case& c : kCases) {
        TColorScene scene;
        KView* made = GetViewServer().MakeViewTree(nullptr, scene.pane, c.view, {}, true);
        auto* editor = dynamic_cast<TColorEditor*>(made);
        ASSERT_NE(nullptr, editor) << c.view;
        auto& field = Find<KEditNumber>(*editor, c.field);
        auto& slider = Find<TSlider>(*editor, c.slider);

        TypeAndCommit(field, c.typed);
        EXPECT_EQ(c.sliderValue, slider.GetValue()) << c.typed;
        // The number goes to the slider and comes back to the field: 50 becomes 32750, and 32750 /
        // 655 is 50 again. A step that did not divide evenly would change the text under the
        // user's hands.
        EXPECT_EQ(c.typed, PeerText(field)) << "the field shows the typed number again";
        const std::vector<int32_t> events = scene.pane->Events();
        // Other events may reach the pane as well, so the test looks for this one instead of
        // comparing the whole list.
        EXPECT_NE(events.end(), std::find(events.begin(), events.end(), kColorChangedEvent)) << c.typed;
        TColor fromFields, fromSliders;
        // False reads the number fields and true reads the sliders. After a commit both must
        // describe the same colour, although a typed 255 leaves the slider at 65280.
        editor->GetColor(fromFields, false);
        editor->GetColor(fromSliders, true);
        EXPECT_EQ(c.cmyk, fromFields.IsCMYK());
        EXPECT_EQ(fromFields, fromSliders) << c.typed;

        // The End key moves the slider to 65535 (1601, then 1600).
        TKey end(kEndKey);
        slider.DoKeyEvent(end);
        EXPECT_EQ(65535, slider.GetValue());
        EXPECT_EQ(std::to_string(c.shownAtFull), PeerText(field));
    }
}

TEST(TColorEditors, SetColorPutsEachChannelOnItsSliderAndFieldWithTheModelsStep) {
    TColorScene scene;
    auto* rgb = dynamic_cast<TColorEditor*>(GetViewServer().MakeViewTree(nullptr, scene.pane, kRGBEditorView, {}, true));
    auto* cmyk = dynamic_cast<TColorEditor*>(GetViewServer().MakeViewTree(nullptr, scene.pane, kCMYKEditorView, {}, true));
    ASSERT_TRUE(rgb && cmyk);
    const TColor color = RGB(1.0f, 0.5f, 0.25f);
    rgb->SetColor(color, false);
    cmyk->SetColor(color, false); // c 0, m 0.5, y 0.75, k 0
    struct Case {
        TColorEditor* editor;
        OSType slider, field;
        int32_t value, shown, step;
    };
    // The slider values fit the fraction times 65536, held to 65535 at the top: 0.25 gives 16384
    // and 0.75 gives 49152. The field shows the value divided by the step without the rest, so
    // 16384 / 256 is 64 and 49152 / 655 is 75.
    const Case kCases[] = {{rgb, 'R   ', 'RTXT', 65535, 255, 256},   {rgb, 'G   ', 'GTXT', 32768, 128, 256},
                           {rgb, 'B   ', 'BTXT', 16384, 64, 256},    {cmyk, 'C   ', 'CTXT', 0, 0, 655},
                           {cmyk, 'M   ', 'MTXT', 32768, 50, 655},   {cmyk, 'Y   ', 'YTXT', 49152, 75, 655},
                           {cmyk, 'K   ', 'KTXT', 0, 0, 655}};
    for (const Case& c : kCases) {
        auto& slider = Find<TSlider>(*c.editor, c.slider);
        EXPECT_EQ(c.value, slider.GetValue()) << std::hex << c.slider;
        EXPECT_EQ(c.step, slider.GetStep()) << std::hex << c.slider;
        EXPECT_EQ(c.shown, Find<KEditNumber>(*c.editor, c.field).GetNumber()) << std::hex << c.field;
    }
}

TEST(TColorEditors, AnEditorWithoutItsSubviewsFailsMinus5AndTheHSLEditorAnswersRed) {
    TColorScene scene;
    // Made by hand instead of from its 'View' resource, so it has none of the sliders and fields
    // that SetColor and GetColor look for.
    auto* rgb = new TRGBEditor;
    rgb->InitView(nullptr, scene.pane, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
    EXPECT_FAILURE(rgb->SetColor(TColor(3), false), -5);
    TColor color;
    EXPECT_FAILURE(rgb->GetColor(color, true), -5);
    // This editor needs no superview or subviews. It ignores the blue it is given and answers
    // TColor(1), which is red.
    THSLEditor hsl;
    hsl.SetColor(TColor(3), true);
    hsl.GetColor(color, true);
    EXPECT_EQ(TColor(1), color);
}

// Choosers -----------------------------------------------------------------------------------------

TEST(TColorChooser, ANewChooserStartsFromGreyInThePreferredModel) {
    struct Case {
        int16_t model;
        OSType slider, field;
        bool cmyk;
    };
    // The same grey sits on different channels. In RGB, green stands at 32768, shown as 32768 /
    // 256 = 128; in CMYK, black stands at 32768, shown as 32768 / 655 = 50.
    const Case kCases[] = {{kRGBModelItem, 'G   ', 'GTXT', false}, {kCMYKModelItem, 'K   ', 'KTXT', true}};
    for (const Case& c : kCases) {
        TColorScene scene;
        // Must come before MakeWindow, because the chooser takes up the preferred model while it
        // is being made.
        SetPreferredColorModel(c.model);
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kColorWindowView, nullptr));
        TColorChooser& chooser = ChooserOf(*window);
        EXPECT_EQ(c.model, chooser.GetModelPopup()->GetCurrentItem());
        EXPECT_EQ(c.cmyk, chooser.GetStoredColor().IsCMYK()) << "the grey in the editor's model";
        EXPECT_EQ(32768, Find<TSlider>(chooser, c.slider).GetValue());
        EXPECT_EQ(c.cmyk ? 50 : 128, Find<KEditNumber>(chooser, c.field).GetNumber());
        EXPECT_EQ(chooser.GetEditor(), chooser.FindSubView(kColorEditorId));
        EXPECT_EQ(nullptr, chooser.GetSample()) << "the colour window's chooser has no sample of its own";
    }
}

TEST(TColorChooser, ChoosingCMYKConvertsTheColourAndTellsTheSample) {
    TColorScene scene;
    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kColorWindowView, nullptr));
    auto& chooser = dynamic_cast<TBlindColorChooser&>(ChooserOf(*window));
    // The sample lives in the scene's pane and not in the colour window, so the events the pane
    // records come from the sample and not from the chooser's own views.
    TColorButton* sample = NewButton(scene.pane, {10, 10});
    chooser.SetSample(sample);
    chooser.SetColor(RGB(1.0f, 0.5f, 0.0f), false, false);
    EXPECT_NE(nullptr, dynamic_cast<TRGBEditor*>(chooser.GetEditor()));
    scene.pane->Clear();

    KPopupView& popup = *chooser.GetModelPopup();
    popup.SetCurrentItem(kCMYKModelItem, false);
    // The event is handed to the chooser directly, after the popup already shows the new item, so
    // the change of model does not depend on the popup sending it.
    chooser.HandleEvent(kColorModelEvent, &popup, nullptr);

    ASSERT_NE(nullptr, dynamic_cast<TCMYKEditor*>(chooser.GetEditor()));
    EXPECT_EQ(1, chooser.FindSubView(kEditorContainerId)->CountSubViews()) << "the old editor is gone";
    TColor shown;
    sample->GetColor(shown);
    EXPECT_TRUE(shown.IsCMYK());
    float cyan, magenta, yellow, black;
    shown.GetCMYK(cyan, magenta, yellow, black);
    EXPECT_FLOAT_EQ(0.0f, cyan);
    // Half has no exact place on a scale of 0 to 65535: 32768 / 65535 is about 0.500008. The
    // tolerance allows for that, while 0 and 1 can be met exactly.
    EXPECT_NEAR(0.5f, magenta, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, yellow);
    EXPECT_FLOAT_EQ(0.0f, black);
    EXPECT_EQ(50, Find<KEditNumber>(chooser, 'MTXT').GetNumber());
    EXPECT_EQ(std::vector<int32_t>{kColorChangedEvent}, scene.pane->Events()) << "the sample's 1600";

    // A colour of the other model switches back.
    chooser.SetColor(TColor(2), false, false);
    // The chooser follows the colour's model: an RGB colour moves the popup back and brings in an
    // RGB editor without any popup event.
    EXPECT_EQ(kRGBModelItem, popup.GetCurrentItem());
    EXPECT_NE(nullptr, dynamic_cast<TRGBEditor*>(chooser.GetEditor()));
    EXPECT_EQ(65535, Find<TSlider>(chooser, 'G   ').GetValue());
}

TEST(TColorChooser, FieldsAndSlidersBothEndInTheSample) {
    TColorScene scene;
    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kColorWindowView, nullptr));
    auto& chooser = dynamic_cast<TBlindColorChooser&>(ChooserOf(*window));
    TColorButton* sample = NewButton(scene.pane, {10, 10});
    chooser.SetSample(sample);
    // Starts from black, so each channel that is not touched below has to stay 0.
    chooser.SetColor(TColor(0), false, false);

    // 128 puts the red slider at 128 * 256 = 32768, which compares equal to a channel of 0.5.
    TypeAndCommit(Find<KEditNumber>(chooser, 'RTXT'), "128");
    TColor shown;
    sample->GetColor(shown);
    EXPECT_EQ(RGB(0.5f, 0, 0), shown) << "from the fields";

    TKey end(kEndKey);
    Find<TSlider>(chooser, 'B   ').DoKeyEvent(end);
    sample->GetColor(shown);
    // Red keeps its 0.5 although only blue moved, since the editor builds the colour from all
    // three sliders.
    EXPECT_EQ(RGB(0.5f, 0, 1.0f), shown) << "from the sliders";
    const std::vector<int32_t> events = scene.pane->Events();
    EXPECT_EQ(2, std::count(events.begin(), events.end(), kColorChangedEvent)) << "the sample tells each change";
}

TEST(TColorChooser, ACancelledPickChangesNothingAndGoesNoFurther) {
    TColorScene scene; // the headless platform has no colour dialog: it answers as if cancelled
    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kColorWindowView, nullptr));
    auto& chooser = dynamic_cast<TBlindColorChooser&>(ChooserOf(*window));
    TColorButton* sample = NewButton(scene.pane, {10, 10});
    chooser.SetSample(sample);
    chooser.SetColor(TColor(3), false, false);
    // Gives the sample a colour unlike the chooser's. If the cancelled pick told the sample
    // anyway, it would turn from TColor(2) to TColor(3), which equal colours would hide.
    sample->SetColor(TColor(2), false, false);
    scene.pane->Clear();
    KView& pick = Find<KView>(chooser, kPickColorId);
    pick.HandleEvent(kPickColorEvent, &pick, nullptr);
    TColor shown;
    sample->GetColor(shown);
    EXPECT_EQ(TColor(2), shown) << "the sample is not told";
    EXPECT_EQ(TColor(3), chooser.GetStoredColor());
    EXPECT_TRUE(scene.pane->Events().empty());
}

// Framable buttons and the colour window -----------------------------------------------------------

TEST(TFramableColorButton, TheFirstMakesTheColourWindowAndAClickMakesAnotherCurrent) {
    TColorScene scene;
    // Nothing in the test asks for the colour window: making the first framable button creates it,
    // and that button becomes the current one and the chooser's sample.
    auto* first = NewButton<TFramableColorButton>(scene.pane, {10, 10});
    KColorWindow* window = GetColorWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsShownInWindowMenu());
    EXPECT_EQ(first, GetCurrentColorButton());
    EXPECT_TRUE(first->GetHilite());
    EXPECT_EQ(0, first->GetMessage()) << "no dialog of its own";
    auto& chooser = dynamic_cast<TBlindColorChooser&>(ChooserOf(*window));
    EXPECT_EQ(first, chooser.GetSample());
    EXPECT_EQ(TColor(1), chooser.GetStoredColor());

    auto* second = NewButton<TFramableColorButton>(scene.pane, {10, 60});
    // The second button is not current, so its blue stays out of the chooser until the click below
    // makes it current.
    second->SetColor(TColor(3), false, true);
    EXPECT_EQ(window, GetColorWindow()) << "one window for all";
    EXPECT_EQ(first, GetCurrentColorButton());
    EXPECT_EQ(TColor(1), chooser.GetStoredColor()) << "only the current button updates the window";

    KEvent click(nullptr);
    // One click selects here, because a button with user value 0 opens the window on two. The
    // point {15, 70} lies inside the second button, which covers 10 to 30 down and 60 to 90
    // across.
    click.fClickCount = 1;
    EXPECT_TRUE(second->DoMouseDown({15, 70}, click, nullptr));
    EXPECT_EQ(second, GetCurrentColorButton());
    EXPECT_TRUE(second->GetHilite());
    EXPECT_FALSE(first->GetHilite());
    EXPECT_EQ(second, chooser.GetSample());
    EXPECT_EQ(TColor(3), chooser.GetStoredColor());
    EXPECT_EQ(scene.window.get(), window->GetNextHandler()) << "the colour window's events reach the button's";

    // Editing in the window changes the current button, which tells its own window.
    scene.pane->Clear();
    TKey end(kEndKey);
    // The chooser took over the button's blue with the click, so moving red to its end adds to
    // that blue.
    Find<TSlider>(chooser, 'R   ').DoKeyEvent(end);
    TColor edited;
    second->GetColor(edited);
    EXPECT_EQ(TColor(6), edited) << "blue with full red: magenta";
    EXPECT_EQ(std::vector<int32_t>{kColorChangedEvent}, scene.pane->Events());

    // Deleting the current button must clear both pointers to it, the program's current button and
    // the chooser's sample; the colour window lives on and would otherwise reach a destroyed
    // button.
    delete second;
    EXPECT_EQ(nullptr, GetCurrentColorButton());
    EXPECT_EQ(nullptr, chooser.GetSample());
}

TEST(TFramableColorButton, TheOpenClickCountOpensTheWindowWithoutMakingTheButtonCurrent) {
    struct Case {
        int32_t userValue;
        int16_t opening, other; // click counts
    };
    // The user value picks the click count that opens the window: 1 opens on a single click, while
    // 0, 2 and 3 open on a double click. The other count makes the button current.
    const Case kCases[] = {{0, 2, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 1}};
    for (const Case& c : kCases) {
        TColorScene scene;
        auto* current = NewButton<TFramableColorButton>(scene.pane, {10, 10});
        auto* button = NewButton<TFramableColorButton>(scene.pane, {10, 60}, c.userValue);
        // The opened window draws; its sliders (through offscreens) are kept out of it.
        ChooserOf(*GetColorWindow()).SetShown(false, false);
        EXPECT_EQ(c.opening, button->GetOpenClicks()) << c.userValue;
        // The window exists as soon as the first framable button is made, but stays hidden until
        // the opening click.
        ASSERT_FALSE(GetColorWindow()->IsShown());
        KEvent click(nullptr);
        click.fClickCount = c.opening;
        button->DoMouseDown({15, 70}, click, nullptr);
        EXPECT_TRUE(GetColorWindow()->IsShown()) << c.userValue;
        // Opening leaves the first button current, so the window still edits that one and not the
        // button that was clicked.
        EXPECT_EQ(current, GetCurrentColorButton()) << c.userValue;
        click.fClickCount = c.other;
        button->DoMouseDown({15, 70}, click, nullptr);
        EXPECT_EQ(button, GetCurrentColorButton()) << c.userValue;
    }
}

TEST(KColorWindow, DestroyingTheWindowLeavesTheProgramWithoutOne) {
    TColorScene scene;
    NewButton<TFramableColorButton>(scene.pane, {10, 10});
    ASSERT_NE(nullptr, GetColorWindow());
    // The window's destruction has to clear the program's pointer to it. Otherwise the next
    // framable button would find a stale window and make none.
    delete GetColorWindow();
    EXPECT_EQ(nullptr, GetColorWindow());
    // The next framable button makes a new one.
    NewButton<TFramableColorButton>(scene.pane, {10, 60});
    // The first button still exists in the pane, so having one already does not keep a later
    // button from making the window. The scene's destructor deletes this second window.
    EXPECT_NE(nullptr, GetColorWindow());
}

} // namespace

} // namespace TColorChooserTestFile
