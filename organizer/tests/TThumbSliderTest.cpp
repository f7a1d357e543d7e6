// The value sliders' common behaviour, seen through the min/max value slider: thumb values kept
// within their ranges, the shown range that follows them, the limit modes, the keys, the mouse
// (thumb choice, the drag and its events, the exact value on a double click) and the parameter
// exchange of component dialogs.
#include "organizer/sliders/TThumbSlider.h"

#include "components/ParamDialog.h"
#include "components/tests/ParamTestSupport.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "extension_views/TViewParamDialog.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/sliders/ValueSliders.h"
#include "organizer/tests/SliderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TThumbSliderTestFile {

using slider_test::TSliderWorld;
using slider_test::ValueOf;

namespace {

// A key press reduced to its character, for handing straight to DoKeyEvent. The tests use control
// codes such as 30 as well as printable characters.
struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

// A mouse press reduced to its click count: 1 starts a drag on the thumb that is hit, 2 opens the
// value dialog.
struct TClick : KEvent {
    explicit TClick(int16_t clicks) : KEvent(nullptr) { fClickCount = clicks; }
};

class ThumbSlider : public ::testing::Test {
protected:
    /// A min/max slider after post-create: -10, 0, +10, shown range 20, limit mode as given.
    VTMinMaxValueSlider* NewValueSlider(int16_t limitMode) {
        // The mode is set after creation, so the slider passes through SetLimitMode just as it
        // would in use. Loops that call this get a fresh slider with the starting values each
        // time.
        auto* slider = world.New<VTMinMaxValueSlider>();
        slider->SetLimitMode(limitMode);
        return slider;
    }
    /// The view point of a slider-local point.
    static Point32 At(TThumbSlider& slider, int32_t v, int32_t h) {
        // The extent need not start at 0, so its corner is added. Points are given vertical first,
        // as in Point32.
        const Rect32 extent = slider.GetExtent();
        return {extent.top + v, extent.left + h};
    }

    // Its owner collects the events and posted commands of every slider made in a test, so a test
    // that makes several clears those lists before it counts.
    TSliderWorld world;
};

} // namespace

// Values and ranges --------------------------------------------------------------------------------

TEST_F(ThumbSlider, ThumbValuesAreClampedToTheirRanges) {
    // The starting thumbs are -10, 0 and 10. In mode 3 a value of 15 stops at 10; in mode 1 the
    // same 15 is kept, and 40000 stops at 32767 because the scale here is 1.
    struct Case {
        int16_t limitMode, thumb;
        float value, expected;
    };
    const Case cases[] = {
        {3, 1, 15.0f, 10.0f},   // the value stays below the maximum...
        {3, 1, -15.0f, -10.0f}, // ...and above the minimum
        {1, 1, 15.0f, 15.0f},   // limit mode 1 only keeps it within +-32767 / scale
        {1, 1, 40000.0f, 32767.0f},   {1, 1, -40000.0f, -32767.0f},
        {3, 0, 5.0f, 0.0f},  // the minimum never rises above 0...
        {3, 2, -5.0f, 0.0f}, // ...the maximum never falls below it
        {3, 0, -40000.0f, -32767.0f},
    };
    // A new slider for each case, since a clamped minimum or maximum would change the range of the
    // next one: after the case with thumb 2 and -5 the maximum is 0.
    for (const Case& c : cases) {
        VTMinMaxValueSlider* slider = NewValueSlider(c.limitMode);
        slider->SetThumbValue(c.thumb, c.value, false);
        EXPECT_FLOAT_EQ(c.expected, ValueOf(*slider, c.thumb))
            << "mode " << c.limitMode << " thumb " << c.thumb;
    }
}

TEST_F(ThumbSlider, TheMinimumStaysBelowTheValueAndTheMaximumAboveIt) {
    // Mode 1 lets the value move freely, but the outer thumbs still give way to it. With the value
    // at -4, a minimum of -1 would lie above it and lands on -4; with the value at 3, a maximum of
    // 1 lands on 3.
    VTMinMaxValueSlider* slider = NewValueSlider(1);
    slider->SetValue(-4.0f, false);
    slider->SetMinimum(-1.0f, false);
    EXPECT_FLOAT_EQ(-4.0f, ValueOf(*slider, 0));
    slider->SetValue(3.0f, false);
    slider->SetMaximum(1.0f, false);
    EXPECT_FLOAT_EQ(3.0f, ValueOf(*slider, 2));
    // Out-of-range indices change nothing.
    slider->SetThumbValue(int16_t(3), 1.0f, false);
    // The thumbs are numbered 0 to 2 here, so 3 is the first index past the end. Reading it gives
    // 0.
    EXPECT_FLOAT_EQ(0.0f, ValueOf(*slider, 3));
}

TEST_F(ThumbSlider, TheShownRangeGrowsAtOnceAndShrinksToEightTimesTheLargestMagnitude) {
    VTMinMaxValueSlider* slider = NewValueSlider(1);
    EXPECT_FLOAT_EQ(20.0f, slider->GetDisplayRange());
    // Eight times 1 is 8, so the range drops from 20 to 8. The limits of -10 and 10 do not count
    // in mode 1, or they would have allowed up to 80.
    slider->SetValue(1.0f, false);
    EXPECT_FLOAT_EQ(8.0f, slider->GetDisplayRange());
    slider->ZoomOut();
    EXPECT_FLOAT_EQ(8.0f, slider->GetDisplayRange()) << "16 is brought back to 8";
    // Halving 8 gives 4, which still holds the value 1 and lies under the cap of 8, so nothing
    // corrects it.
    slider->ZoomIn();
    EXPECT_FLOAT_EQ(4.0f, slider->GetDisplayRange()) << "4 stays";
    // 30 does not fit into a shown range of 4, so the range grows to exactly 30.
    slider->SetValue(30.0f, false);
    EXPECT_FLOAT_EQ(30.0f, slider->GetDisplayRange());
    slider->SetValue(5000.0f, false);
    // Eight times 4500 is 36000, well above the present 5000, so the smaller value gives no reason
    // to shrink.
    slider->SetValue(4500.0f, false);
    EXPECT_FLOAT_EQ(5000.0f, slider->GetDisplayRange()) << "not an eighth yet";
    // The value is still 4500 and its eightfold, 36000, exceeds 32767, so the highest range
    // applies. The turning point 4095.875 is 32767 / 8.
    slider->SetDisplayRange(32767.0f * 8.0f);
    EXPECT_FLOAT_EQ(32767.0f, slider->GetDisplayRange()) << "magnitudes over 4095.875 give 32767";

    // A magnitude below 1/256 never shrinks it.
    slider->SetValue(0.001f, false);
    // Eight times 0.001 would leave a range of 0.008; since 0.001 is under 1/256, about 0.0039,
    // the requested 20 stands.
    slider->SetDisplayRange(20.0f);
    EXPECT_FLOAT_EQ(20.0f, slider->GetDisplayRange());
    // Nor does anything while a thumb is dragged.
    slider->SetTracking(true);
    // The same value of 1 brought the range down to 8 at the start of this test. Holding it during
    // a drag keeps the scale from changing under the mouse.
    slider->SetValue(1.0f, false);
    EXPECT_FLOAT_EQ(20.0f, slider->GetDisplayRange());
}

TEST_F(ThumbSlider, TheLimitModeChoosesTheEnabledThumbsAndKeepsTheCurrentOneEnabled) {
    VTMinMaxValueSlider* slider = NewValueSlider(3);
    // Thumb 0 is enabled in mode 3 but not in mode 1, so the change of mode has to move the
    // current thumb to one that can still be used.
    slider->SetCurrentThumb(0);
    slider->SetLimitMode(1);
    EXPECT_EQ(1, slider->GetCurrentThumb()) << "the last enabled thumb";
    // Indexed by limit mode. The row for mode 2 is an empty placeholder that the loop below skips;
    // it has to be filled before 2 joins the loop, since indexing an empty vector is undefined.
    const std::vector<bool> expected[] = {
        {false, false, false}, {false, true, false}, {}, {true, true, true}};
    for (int16_t mode : {0, 1, 3}) {
        slider->SetLimitMode(mode);
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(expected[mode][size_t(i)], slider->IsThumbEnabled(i)) << mode;
    }
}

// Keys ---------------------------------------------------------------------------------------------

TEST_F(ThumbSlider, TheThumbKeysCycleThroughTheEnabledThumbs) {
    struct Case {
        int16_t limitMode;
        uint16_t key;
        std::vector<int16_t> thumbs; // current thumb after each press, starting at 1
    };
    // Keys 30 and 11 go forwards and wrap from 2 to 0, keys 31 and 12 go backwards and wrap from 0
    // to 2. With one thumb enabled, or none, the current thumb stays at 1.
    const Case cases[] = {
        {3, 30, {2, 0, 1}}, {3, 11, {2, 0, 1}}, {3, 31, {0, 2, 1}},
        {3, 12, {0, 2, 1}}, {1, 30, {1, 1}},    {0, 31, {1, 1}},
    };
    for (const Case& c : cases) {
        VTMinMaxValueSlider* slider = NewValueSlider(c.limitMode);
        ASSERT_EQ(1, slider->GetCurrentThumb());
        world.owner->fEvents.clear();
        for (int16_t thumb : c.thumbs) {
            TKey key(c.key);
            EXPECT_TRUE(slider->DoKeyEvent(key));
            EXPECT_EQ(thumb, slider->GetCurrentThumb()) << "key " << c.key << " mode " << c.limitMode;
        }
        // Each press sends one event, even in modes 0 and 1 where the current thumb does not move.
        EXPECT_EQ(std::vector<int32_t>(c.thumbs.size(), kValueChangingEvent), world.owner->fEvents);
    }
}

TEST_F(ThumbSlider, TheNudgeKeysMoveTheCurrentThumbByOnePixelEvenWithoutEnabledThumbs) {
    // One pixel of the track is a 75th of the shown range (20).
    struct Case {
        uint16_t key;
        float expected;
    };
    for (const Case& c :
         {Case{29, 20.0f / 75}, Case{'+', 20.0f / 75}, Case{28, -20.0f / 75}, Case{'-', -20.0f / 75}}) {
        VTMinMaxValueSlider* slider = NewValueSlider(0);
        // Fixes the size of a pixel at 20 / 75, about 0.267. The value is 0 at this point, too
        // small to make the range shrink.
        slider->SetDisplayRange(20.0f);
        TKey key(c.key);
        EXPECT_TRUE(slider->DoKeyEvent(key));
        EXPECT_NEAR(c.expected, ValueOf(*slider, 1), 1e-5) << c.key;
    }
    // Other keys go to the control: no event, no change.
    VTMinMaxValueSlider* slider = NewValueSlider(1);
    // The nudges above have sent events to the same owner, so the list is emptied before the key
    // that should send none.
    world.owner->fEvents.clear();
    TKey other('a');
    slider->DoKeyEvent(other);
    EXPECT_TRUE(world.owner->fEvents.empty());
    EXPECT_FLOAT_EQ(0.0f, ValueOf(*slider, 1));
}

// Mouse --------------------------------------------------------------------------------------------

TEST_F(ThumbSlider, AClickTakesTheFirstEnabledThumbHitAndPostsItsDrag) {
    VTMinMaxValueSlider* slider = NewValueSlider(3);
    // The shown range of 20 covers 75 pixels to each side of the centre at 85, so a limit of 10
    // lies 37.5 pixels away, cut to 37.
    const int16_t y = slider->GetTrackY();
    // x(min) = 85 - 37 = 48, its handle 6 to the left; x(max) = 122, 6 to the right.
    TClick click(1);
    slider->DoMouseDown(At(*slider, y, 42), click, nullptr);
    EXPECT_EQ(0, slider->GetCurrentThumb());
    ASSERT_EQ(1u, world.owner->fPosted.size());
    EXPECT_EQ(kThumbTrackerCommand, world.owner->fPosted[0]->GetCommandNumber());
    slider->DoMouseDown(At(*slider, y, 128), click, nullptr);
    EXPECT_EQ(2, slider->GetCurrentThumb());
    // At 85 the click is level with the value's thumb, so the vertical distance alone makes it
    // miss. The current thumb stays at 2 and the count of posted commands stays at two.
    slider->DoMouseDown(At(*slider, y + 7, 85), click, nullptr);
    EXPECT_EQ(2, slider->GetCurrentThumb()) << "too far below the track";
    EXPECT_EQ(2u, world.owner->fPosted.size());

    // Limit mode 0: no thumb is grabbed.
    VTMinMaxValueSlider* idle = NewValueSlider(0);
    // Emptied so that the check below speaks for the idle slider alone.
    world.owner->fPosted.clear();
    idle->DoMouseDown(At(*idle, y, 85), click, nullptr);
    EXPECT_TRUE(world.owner->fPosted.empty());
}

TEST_F(ThumbSlider, TheDragSends1601EachStepAnd1600AtTheEnd) {
    VTMinMaxValueSlider* slider = NewValueSlider(1);
    const Point32 start = At(*slider, slider->GetTrackY(), 85);
    // The tracker is driven by hand through phases 0, 1 and 2, for press, move and release. It
    // returns itself while the drag goes on and null when it is over.
    TThumbTracker tracker(*slider, start);
    Point32 anchor = start, previous = start, current = start;
    EXPECT_EQ(&tracker, tracker.TrackMouse(0, anchor, previous, current, false));
    EXPECT_TRUE(slider->IsTracking());
    current.h += 15; // 15 pixels: a fifth of the half range
    EXPECT_EQ(&tracker, tracker.TrackMouse(1, anchor, previous, current, true));
    EXPECT_NEAR(4.0f, ValueOf(*slider, 1), 1e-4);
    EXPECT_FLOAT_EQ(20.0f, slider->GetDisplayRange()) << "kept while tracking";
    previous = current;
    // The pointer is now 90 pixels from its start, which would be 24; the value stops at the shown
    // range of 20.
    current.h += 75; // past the end of the track
    EXPECT_EQ(nullptr, tracker.TrackMouse(2, anchor, previous, current, true));
    EXPECT_FLOAT_EQ(20.0f, ValueOf(*slider, 1));
    EXPECT_FALSE(slider->IsTracking());
    // The press and the move each send the changing event; the release sends the changed event
    // alone.
    EXPECT_EQ((std::vector<int32_t>{kValueChangingEvent, kValueChangingEvent, kValueChangedEvent}),
              world.owner->fEvents);
}

TEST_F(ThumbSlider, ADoubleClickTakesAnExactValueThroughTheValueDialog) {
    VTMinMaxValueSlider* slider = NewValueSlider(3);
    std::string minimum, maximum;
    // Set up before the double click, because the dialog runs inside DoMouseDown. The function
    // looks at the open dialog and types 7.5 before OK is given.
    window_test::AnswerModalDialog(*GetApplication(), kOKItem, [&](KWindow& dialog) {
        auto* value = dynamic_cast<TFixedNumberText*>(dialog.FindSubView('VALU'));
        auto* low = dynamic_cast<KStaticText*>(dialog.FindSubView('MINV'));
        auto* high = dynamic_cast<KStaticText*>(dialog.FindSubView('MAXV'));
        ASSERT_TRUE(value && low && high);
        EXPECT_FLOAT_EQ(0.0f, value->GetValue());
        TString255 text;
        low->GetText(text);
        minimum = text.GetText();
        high->GetText(text);
        maximum = text.GetText();
        value->SetValue(7.5f, false);
    });
    TClick click(2);
    // The corner of the slider is far from any thumb: a double click edits the current thumb,
    // which is 1 on a new slider, wherever it lands.
    slider->DoMouseDown(At(*slider, 0, 0), click, nullptr);
    EXPECT_FLOAT_EQ(7.5f, ValueOf(*slider, 1));
    EXPECT_EQ((std::vector<int32_t>{kValueChangedEvent}), world.owner->fEvents);
    // The value's range in limit mode 3: the minimum and the maximum, with the unit.
    EXPECT_EQ(0u, minimum.find("-10"));
    // A find result of 0 means that the text starts with the number, which leaves the count of
    // decimals open; the unit may follow anywhere after it.
    EXPECT_NE(std::string::npos, minimum.find(" cm"));
    EXPECT_EQ(0u, maximum.find("10"));

    // Cancel changes nothing; without an enabled current thumb nothing is asked.
    world.owner->fEvents.clear();
    window_test::AnswerModalDialog(*GetApplication(), 'cncl');
    slider->DoMouseDown(At(*slider, 0, 0), click, nullptr);
    EXPECT_FLOAT_EQ(7.5f, ValueOf(*slider, 1));
    // Mode 0 disables the current thumb, so this double click has no dialog to answer. The events
    // were cleared before the cancelled dialog, so the last check covers both clicks.
    slider->SetLimitMode(0);
    slider->DoMouseDown(At(*slider, 0, 0), click, nullptr);
    EXPECT_TRUE(world.owner->fEvents.empty());
}

TEST_F(ThumbSlider, EditSliderValueShowsScaledValuesAndCapsThem) {
    // The dialog shows scale times value, held within 32767 either way: 100 * 0.25 shows 25, and
    // 100 * -400 shows -32767. The typed 50 is divided by the scale again, giving 0.5 for scale
    // 100 and 50 for scale 1.
    struct Case {
        double scale, value, shown;
    };
    for (const Case& c :
         {Case{100.0, 0.25, 25.0}, Case{1.0, 40000.0, 32767.0}, Case{100.0, -400.0, -32767.0}}) {
        float shown = 0;
        window_test::AnswerModalDialog(*GetApplication(), kOKItem, [&](KWindow& dialog) {
            auto* value = dynamic_cast<TFixedNumberText*>(dialog.FindSubView('VALU'));
            ASSERT_NE(nullptr, value);
            shown = value->GetValue();
            value->SetValue(50.0f, false);
        });
        double result = 0;
        EXPECT_TRUE(EditSliderValue(c.scale, TString255("a"), TString255("b"), c.value, result));
        EXPECT_FLOAT_EQ(float(c.shown), shown);
        EXPECT_DOUBLE_EQ(50.0 / c.scale, result);
    }
}

// The parameter exchange ---------------------------------------------------------------------------

TEST_F(ThumbSlider, ParameterDialogsSetAndReadTheThreeThumbs) {
    VTMinMaxValueSlider* slider = NewValueSlider(1);
    // The slider's id and the block's parameter share this key, which ties the two together in
    // both directions of the exchange.
    slider->SetId('rang');
    EXPECT_EQ(kThumbSliderTypeKey, slider->GetControlKind());
    param_test::TTestBlock block({{'rang', 'qfv3'}});
    // The three numbers are in order and lie on the proper sides of 0, so no clamping alters them
    // on the way in: x goes to thumb 0, y to thumb 1 and z to thumb 2.
    block.Set('rang', Vector3{-2.0f, 1.0f, 3.0f});
    TViewParamDialog dialog(*world.owner);
    ParamsToDialog(block, dialog, Redraw::No);
    EXPECT_FLOAT_EQ(-2.0f, ValueOf(*slider, 0));
    EXPECT_FLOAT_EQ(1.0f, ValueOf(*slider, 1));
    EXPECT_FLOAT_EQ(3.0f, ValueOf(*slider, 2));
    // The int16_t form counts thumbs from 0, so this changes the middle one, which comes back as
    // y.
    slider->SetThumbValue(int16_t(1), 2.5f, false);
    DialogToParams(block, dialog);
    const Vector3 read = block.Get<Vector3>('rang');
    EXPECT_FLOAT_EQ(-2.0f, read.x);
    EXPECT_FLOAT_EQ(2.5f, read.y);
    EXPECT_FLOAT_EQ(3.0f, read.z);
    // Thumb numbers outside 1..3 are left alone.
    slider->SetThumbValue(int32_t(4), 9.0f, Redraw::No);
    // The int32_t form counts from 1, so 0 is outside and reads as 0. Counted from 0 it would have
    // given the minimum, -2.
    EXPECT_FLOAT_EQ(0.0f, slider->GetThumbValue(int32_t(0)));
}

} // namespace TThumbSliderTestFile
