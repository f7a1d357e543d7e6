// The value sliders one by one: the value slider's track and zoom buttons, the angle dial and its
// winding, the percentage thumbs and their zero rule, the limiter popup, the registration that
// the link family runs, and a screen dump of the three kinds drawn on the virtual screen.
#include "organizer/sliders/ValueSliders.h"

#include "components/TComponentRegistry.h"
#include "controls/KIconView.h"
#include "controls/TSlider.h"
#include "foundation/KObject.h"
#include "framework/KIconCache.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "organizer/tests/SliderTestSupport.h"
#include "platform/win32/tests/WindowCapture.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TLinkComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ValueSlidersTestFile {

using slider_test::TSliderWorld;
using slider_test::ValueOf;

namespace {

// A full turn in radians (2 * pi as a float); the angle tests write limits and windings as
// fractions of it.
constexpr float kTurn = 6.2831855f;

// A plain single click without a source, enough for calling DoMouseDown directly.
struct TClick : KEvent {
    TClick() : KEvent(nullptr) { fClickCount = 1; }
};

class ValueSliders : public ::testing::Test {
protected:
    // Turns a point local to the slider into the coordinates of its extent, which both DoMouseDown
    // and the tracker are given. Points are vertical first: with an extent at top 10, left 20,
    // At(slider, 3, 5) gives {13, 25}.
    static Point32 At(TThumbSlider& slider, int32_t v, int32_t h) {
        const Rect32 extent = slider.GetExtent();
        return {extent.top + v, extent.left + h};
    }
    /// Drags the current thumb of `slider` from `from` over `steps` (slider-local points).
    static void Drag(TThumbSlider& slider, Point32 from, const std::vector<Point32>& steps) {
        const Point32 start = At(slider, from.v, from.h);
        // The tracker is built directly, without a DoMouseDown, so no hit test picks the thumb. A
        // test that cares which thumb moves must make it current beforehand.
        TThumbTracker tracker(slider, start);
        Point32 anchor = start, previous = start, current = start;
        // Phase 0 opens the drag at the starting point, before any movement.
        tracker.TrackMouse(0, anchor, previous, current, false);
        for (size_t i = 0; i < steps.size(); ++i) {
            current = At(slider, steps[i].v, steps[i].h);
            // The last step is sent as phase 2, so it both moves the thumb and ends the drag; the
            // ones before it are phase 1. With empty `steps` the drag would be opened but not
            // ended.
            tracker.TrackMouse(i + 1 == steps.size() ? 2 : 1, anchor, previous, current, true);
            previous = current;
        }
    }

    // Built anew for each test, so the events and posted items that its owner gathers start from
    // nothing and can be counted exactly.
    TSliderWorld world;
};

} // namespace

// After post-create --------------------------------------------------------------------------------

TEST_F(ValueSliders, EachKindStartsWithItsThumbsScaleAndText) {
    struct Case {
        TThumbSlider* slider;
        std::vector<float> values;
        float scale;
        const char* text; // of the value 0.25
    };
    // The min-max kinds have three thumbs in the order minimum, value, maximum, which is why other
    // tests read the value from thumb 1. The angle keeps radians and shows degrees: its scale is
    // 360 / kTurn = 57.29578, so 0.25 becomes 14.32 and reads "14". The percentages keep
    // fractions, and 0.25 * 100 reads "25%".
    const Case cases[] = {
        {world.New<VTMinMaxValueSlider>(), {-10.0f, 0.0f, 10.0f}, 1.0f, "0.25 cm"},
        {world.New<VTMinMaxValueAngle>({120, 100}), {-kTurn / 4, 0.0f, kTurn / 4}, 57.29578f, "14"},
        {world.New<VTPercentSlider>(), {0.0f}, 100.0f, "25%"},
        {world.New<VTNoOverlapSlider>(), {0.0f, 1.0f}, 100.0f, "25%"},
    };
    for (const Case& c : cases) {
        // An assertion that stops the test, because the loop below reads thumbs by index up to the
        // expected count.
        ASSERT_EQ(int16_t(c.values.size()), c.slider->GetThumbCount());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FLOAT_EQ(c.values[i], ValueOf(*c.slider, int16_t(i)));
        EXPECT_FLOAT_EQ(c.scale, c.slider->GetScale());
        EXPECT_EQ(kThumbSliderTypeKey, c.slider->GetTypeKey());
        TString63 text;
        // The text is made from the value passed in, so no thumb has to be moved to 0.25 first.
        c.slider->ValueToText(0.25f, text);
        EXPECT_STREQ(c.text, text.GetText());
    }
}

// The value slider ---------------------------------------------------------------------------------

TEST_F(ValueSliders, TheValueTrackMapsColumnsToTheShownRange) {
    auto* slider = world.New<VTMinMaxValueSlider>();
    struct Case {
        int32_t x;
        float value;
    };
    // A new slider shows -20 to 20 on columns 10 to 160, with zero at 85. Each side is 75 columns
    // wide, so x = 160 gives (160 - 85) / 75 * 20 = 20. Columns 0 and 200 lie off the track and
    // are held to the value at its nearer end.
    for (const Case& c :
         {Case{160, 20.0f}, Case{85, 0.0f}, Case{10, -20.0f}, Case{0, -20.0f}, Case{200, 20.0f}}) {
        // Starts at a value that none of the cases expects, so a call that left it untouched would
        // fail.
        float value = -1;
        slider->PositionToValue({0, c.x}, value);
        EXPECT_NEAR(c.value, value, 1e-4) << c.x;
    }
    EXPECT_EQ(160, slider->ValueToPosition(20.0f).h);
    EXPECT_EQ(85, slider->ValueToPosition(0.0f).h);
    // The exact place is 85 - 10 / 20 * 75 = 47.5, which becomes column 48.
    EXPECT_EQ(48, slider->ValueToPosition(-10.0f).h);
}

TEST_F(ValueSliders, TheZoomButtonsDoubleAndHalveTheRangeExceptInLimitModeZero) {
    auto* slider = world.New<VTMinMaxValueSlider>();
    KSmallIcon* out = slider->GetZoomOutButton();
    KSmallIcon* in = slider->GetZoomInButton();
    ASSERT_TRUE(out && in);
    // Both icons must be found in the cache at 12 by 12. The lefts checked below are 16 apart,
    // which leaves 4 columns between the buttons, and both lie to the right of the track's end at
    // 160.
    for (KSmallIcon* button : {out, in}) {
        int16_t width = 0, height = 0;
        GetIconCache().GetIconSize(button->GetIcon(), width, height);
        EXPECT_EQ(12, width);
        EXPECT_EQ(12, height);
    }
    EXPECT_EQ(184, out->GetFrame().left);
    EXPECT_EQ(168, in->GetFrame().left);
    // The two buttons send the same event number, so the slider has to tell zooming out from
    // zooming in by the source.
    slider->DoEvent(kZoomButtonEvent, out, nullptr);
    EXPECT_FLOAT_EQ(20.0f, slider->GetDisplayRange()) << "limit mode 0";
    slider->SetLimitMode(3);
    slider->DoEvent(kZoomButtonEvent, out, nullptr);
    EXPECT_FLOAT_EQ(40.0f, slider->GetDisplayRange());
    // Two presses take the range from 40 to 20 and then to 10, where the starting limits of -10
    // and 10 still just fit.
    slider->DoEvent(kZoomButtonEvent, in, nullptr);
    slider->DoEvent(kZoomButtonEvent, in, nullptr);
    EXPECT_FLOAT_EQ(10.0f, slider->GetDisplayRange()) << "a magnitude of 10 keeps it";
    // Raising the maximum beyond the shown range widens the range to match, which brings it past
    // the point where doubling stops. Twice 16383.5 is 32767, the largest signed 16-bit number.
    slider->SetMaximum(20000.0f, false);
    ASSERT_FLOAT_EQ(20000.0f, slider->GetDisplayRange());
    slider->ZoomOut();
    EXPECT_FLOAT_EQ(20000.0f, slider->GetDisplayRange()) << "no doubling from 16383.5 on";
}

// The angle ----------------------------------------------------------------------------------------

TEST_F(ValueSliders, TheDialFitsTheViewAndTheValueIsHeldBetweenTheLimitsInMode3) {
    // Sizes are height first. The centre is (120 - 20) / 2 = 50 down and 100 / 2 = 50 across. The
    // small dial's formula would give (120 - 20) / 2 - 8 = 42 here, yet 32 is expected, so the
    // radius does not simply grow with the height.
    auto* angle = world.New<VTMinMaxValueAngle>({120, 100});
    EXPECT_EQ(32, angle->GetRadius());
    EXPECT_EQ((Point32{50, 50}), angle->GetCentre());
    auto* small = world.New<VTMinMaxValueAngle>({60, 50});
    EXPECT_EQ(12, small->GetRadius()) << "(60 - 20) / 2 - 8";
    // In mode 3 the value cannot leave the starting limits of a quarter turn to either side, about
    // 1.571, so 2 and -2 end on the limits themselves.
    angle->SetLimitMode(3);
    angle->SetValue(2.0f, false);
    EXPECT_FLOAT_EQ(kTurn / 4, ValueOf(*angle, 1));
    angle->SetValue(-2.0f, false);
    EXPECT_FLOAT_EQ(-kTurn / 4, ValueOf(*angle, 1));
}

TEST_F(ValueSliders, DraggingTheAngleOnceAroundTheDialWindsToAFullTurn) {
    auto* angle = world.New<VTMinMaxValueAngle>({120, 100});
    // Mode 1 does not hold the value between the limits. In mode 3 the drag would stop at a
    // quarter turn.
    angle->SetLimitMode(1);
    const Point32 centre = angle->GetCentre();
    const int32_t r = angle->GetRadius();
    std::vector<Point32> around;
    // Eight points an eighth of a turn apart. The sine is subtracted because v grows downwards, so
    // the angle grows counterclockwise. With r = 32 and the centre at {50, 50}, the first point is
    // {27, 73}, and the eighth is the starting point {50, 82} again. Only the winding gathered on
    // the way tells a full turn from zero.
    for (int i = 1; i <= 8; ++i) {
        const double a = kTurn * i / 8;
        around.push_back({centre.v - int32_t(std::lround(r * std::sin(a))),
                          centre.h + int32_t(std::lround(r * std::cos(a)))});
    }
    Drag(*angle, {centre.v, centre.h + r}, around);
    EXPECT_FLOAT_EQ(kTurn, ValueOf(*angle, 1));
    // The vector serves only for its size, 8, so nine events are expected in all. The count also
    // requires that creating the dial and setting its mode sent the owner none.
    EXPECT_EQ((std::vector<int32_t>(8, kValueChangingEvent).size() + 1), world.owner->fEvents.size());
    EXPECT_EQ(kValueChangedEvent, world.owner->fEvents.back());

    // One degree per nudge.
    angle->SetValue(0.0f, false);
    // A degree is kTurn / 360 = 0.017453293. The two nudges down that follow go from one degree
    // through zero to minus one, without wrapping round to 359.
    angle->Nudge(1, NudgeDirection::Up);
    EXPECT_FLOAT_EQ(0.017453293f, ValueOf(*angle, 1));
    angle->Nudge(1, NudgeDirection::Down);
    angle->Nudge(1, NudgeDirection::Down);
    EXPECT_FLOAT_EQ(-0.017453293f, ValueOf(*angle, 1));
}

TEST_F(ValueSliders, TheAngleLooksAtItsValueThumbFirst) {
    auto* angle = world.New<VTMinMaxValueAngle>({120, 100});
    angle->SetLimitMode(3);
    angle->SetValue(-kTurn / 4, false); // on top of the minimum
    // Makes the maximum current, so that finding thumb 1 afterwards must be the work of the click.
    angle->SetCurrentThumb(2);
    // The minimum and the value share this position, so the order in which the thumbs are looked
    // at decides which one is taken.
    const Point32 at = angle->ValueToPosition(-kTurn / 4);
    TClick click;
    angle->DoMouseDown(At(*angle, at.v, at.h), click, nullptr);
    EXPECT_EQ(1, angle->GetCurrentThumb());
}

// The percentages ----------------------------------------------------------------------------------

TEST_F(ValueSliders, OfTwoThumbsAtZeroTheClickTakesTheSecondAndTheFirstCannotPassIt) {
    auto* slider = world.New<VTNoOverlapSlider>();
    // Thumb 1 starts at 1, so it is brought down to join thumb 0 at zero.
    slider->SetThumbValue(int16_t(1), 0.0f, false);
    ASSERT_FLOAT_EQ(0.0f, ValueOf(*slider, 1));
    slider->SetCurrentThumb(0);
    TClick click;
    // Thumb 0 spans x 6..12, thumb 1 (offset 6) 12..18: a click where both meet.
    slider->DoMouseDown(At(*slider, 10, 12), click, nullptr);
    EXPECT_EQ(1, slider->GetCurrentThumb()) << "thumb 0 at 0 is not hit while thumb 1 is at 0 too";
    EXPECT_EQ(1u, world.owner->fPosted.size());
    // The pointer goes 30 columns to the right and the value rises from 0 to 0.3, a hundredth per
    // column.
    Drag(*slider, {10, 14}, {{10, 44}});
    EXPECT_FLOAT_EQ(0.3f, ValueOf(*slider, 1));
    // Asked for 0.5, thumb 0 stops at thumb 1's 0.3: the moved thumb is held back and the other is
    // not pushed along.
    slider->SetThumbValue(int16_t(0), 0.5f, false);
    EXPECT_FLOAT_EQ(0.3f, ValueOf(*slider, 0));
    // Once apart, thumb 0 is hit as any other.
    slider->SetThumbValue(int16_t(0), 0.1f, false);
    // At 0.1 thumb 0 has moved ten columns and spans x 16..22, so 17 falls on it, while thumb 1 at
    // 0.3 is well to the right.
    slider->DoMouseDown(At(*slider, 10, 17), click, nullptr);
    EXPECT_EQ(0, slider->GetCurrentThumb());

    // A lone thumb is also the last one, so the zero rule does not keep it from being hit. Values
    // above 1 are held at 1, and a nudge is one percent.
    auto* single = world.New<VTPercentSlider>();
    EXPECT_TRUE(single->HitThumb(0, {10, 6})) << "the last thumb is hit at 0";
    EXPECT_FALSE(single->HitThumb(0, {17, 6}));
    single->SetThumbValue(int16_t(0), 1.5f, false);
    EXPECT_FLOAT_EQ(1.0f, ValueOf(*single, 0));
    single->Nudge(0, NudgeDirection::Down);
    EXPECT_FLOAT_EQ(0.99f, ValueOf(*single, 0));
}

// The limiter --------------------------------------------------------------------------------------

TEST_F(ValueSliders, TheLimiterSetsTheLimitModeOfEverySiblingSlider) {
    auto* value = world.New<VTMinMaxValueSlider>();
    auto* angle = world.New<VTMinMaxValueAngle>({120, 100});
    // Put on the same owner as the sliders, because the limiter reaches them as its siblings.
    auto* limiter = new LimiterPopup;
    limiter->InitView(world.owner, {200, 10}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    for (const char* item : {"Off", "Limits", "Value"}) limiter->AppendItem(TString255(item), false);
    struct Case {
        int32_t item;
        int16_t mode;
    };
    // Items count from 1, and the mode is not the item's number: "Off" is 0, "Limits" is 3 and
    // "Value" is 1. The sliders start in mode 0, so this order makes each choice a real change.
    for (const Case& c : {Case{2, 3}, Case{1, 0}, Case{3, 1}}) {
        limiter->SetValue(c.item, false);
        EXPECT_EQ(c.mode, value->GetLimitMode()) << c.item;
        EXPECT_EQ(c.mode, angle->GetLimitMode()) << c.item;
    }
    // The popup's own event applies the item chosen.
    limiter->SetCurrentItem(2, false);
    // Moves the slider off mode 3, so that finding 3 below can only come from the event.
    value->SetLimitMode(1);
    limiter->DoEvent(kPopupMessage, limiter, nullptr);
    EXPECT_EQ(3, value->GetLimitMode());
}

// Drawing ----------------------------------------------------------------------------------------

namespace {

/// A port that keeps where icons are drawn.
class TIconPort final : public KPort {
public:
    using KPort::DrawPixMap;
    // Each call leaves one rectangle, so the size of fIcons is the number of icons drawn; the
    // picture itself is ignored.
    void DrawPixMap(KPixMap&, const Rect16&, const Rect16& destination, int16_t) override {
        fIcons.push_back(destination);
    }
    // The rest is taken and forgotten.
    void DrawText(const Rect16&, const TString&, int16_t, int16_t) override {}
    void FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) override {}
    void FrameRect(const Rect16&) override {}
    void FrameOval(const Rect16&) override {}
    void SetTextColor(const RGBColor16&) override {}
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetPenNormal() override {}
    void MoveTo(int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    // Returns the pix map attached before, so the caller can put it back afterwards. The port only
    // remembers the pointer and does not own it.
    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t, int16_t) override {
        return std::exchange(fPixMap, pixMap);
    }
    bool HasPixMap() override { return fPixMap != nullptr; }
    void SetFont(const KFontSpec&) override {}
    void SetBackColor(const RGBColor16&) override {}
    void EraseRect(const Rect16&) override {}
    void CopyBits(KPort&, const Rect16&) override {}
    void SetOrigin(int16_t, int16_t) override {}
    void GetOrigin(int16_t& h, int16_t& v) override { h = v = 0; }
    void SetClipRegion() override {}
    void ClipRect(const Rect16&) override {}
    // Nearly the whole 16-bit range, so drawing that asks for the clip first finds nothing cut
    // away.
    void GetClipRect(Rect16& rect) override { rect = {-32767, -32767, 32767, 32767}; }
    std::vector<Rect16> fIcons;

private:
    KPixMap* fPixMap = nullptr;
};

} // namespace

TEST_F(ValueSliders, OnlyTheEnabledThumbsAreDrawnAndAMinMaxSliderAlwaysShowsItsValue) {
    auto* value = world.New<VTMinMaxValueSlider>();
    auto* angle = world.New<VTMinMaxValueAngle>({120, 100});
    struct Case {
        TThumbSlider* slider;
        int16_t limitMode;
        size_t icons;
    };
    // Mode 0 is where the kinds differ: the value slider still draws its value thumb, the angle
    // draws none. Mode 1 draws the value alone, and mode 3 adds both limits.
    for (const Case& c : {Case{value, 0, 1}, Case{value, 1, 1}, Case{value, 3, 3}, Case{angle, 0, 0},
                          Case{angle, 1, 1}, Case{angle, 3, 3}}) {
        c.slider->SetLimitMode(c.limitMode);
        // A new port for each case, since the rectangles would otherwise add up.
        TIconPort port;
        c.slider->DrawSlider(port);
        EXPECT_EQ(c.icons, port.fIcons.size()) << c.slider->GetTypeKey() << " mode " << c.limitMode;
    }
    // The value thumb in limit mode 0: 6 wide around x(0) = 85 on the track.
    value->SetLimitMode(0);
    TIconPort port;
    value->DrawSlider(port);
    ASSERT_EQ(1u, port.fIcons.size());
    EXPECT_EQ(82, port.fIcons[0].left);
    EXPECT_EQ(value->GetTrackY() - 6, port.fIcons[0].top);
}

// Registration -------------------------------------------------------------------------------------

namespace {
// Kept outside the fixture because the hook is a plain function and carries no state of its own.
int gRegistrations = 0;
void CountedRegistration() {
    ++gRegistrations;
    RegisterValueSliders();
}
} // namespace

TEST_F(ValueSliders, TheLinkFamilyRegistersTheSlidersThroughItsHook) {
    gRegistrations = 0;
    {
        TComponentRegistry registry;
        RegisterLinkFamily(registry);
        EXPECT_EQ(0, gRegistrations) << "no hook, nothing registered";
    }
    // The hook outlives this test, so the previous one is kept and put back below for whatever
    // runs later in the process.
    const TLinkViewsRegistrar old = SetLinkViewsRegistrar(&CountedRegistration);
    {
        TComponentRegistry registry;
        RegisterLinkFamily(registry);
    }
    SetLinkViewsRegistrar(old);
    EXPECT_EQ(1, gRegistrations);
    for (const char* name : {"LimiterPopup", "VTMinMaxValueSlider", "VTMinMaxValueAngle", "VTPercentSlider",
                             "VTNoOverlapSlider"})
        EXPECT_NE(nullptr, NewObjectByName(name)) << name;
    RegisterValueSliders(); // again: nothing changes
    // Checked after the second registration, so the icons must still load then. The angle's thumb
    // is 10 wide, the two limit thumbs 6.
    for (int16_t icon : {kMinimumThumbIcon, kMaximumThumbIcon, kAngleThumbIcon}) {
        EXPECT_NE(-1, GetIconCache().LoadIcon(icon, 8 | 16)) << icon;
        int16_t width = 0, height = 0;
        GetIconCache().GetIconSize(icon, width, height);
        EXPECT_EQ(icon == kAngleThumbIcon ? 10 : 6, width) << icon;
    }
}

// On the screen ------------------------------------------------------------------------------------

TEST_F(ValueSliders, TheThreeKindsOnTheScreen) {
    auto window = std::make_unique<KWindow>();
    window->SetFrame({100, 100, 320, 460}, false, false);
    window->SetTitle(TString255("Value sliders"));
    window->PostCreate(nullptr);
    InitAppControls();
    RegisterValueSliders();
    auto* value = new VTMinMaxValueSlider;
    value->InitView(window.get(), {10, 10}, {30, 260}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The window's PostCreate ran before this view existed, so the view's own is called by hand.
    // It comes before the mode and value are set, as it is what gives the thumbs their starting
    // values.
    value->DoPostCreate(nullptr);
    value->SetLimitMode(3);
    value->SetValue(3.5f, false);
    auto* angle = new VTMinMaxValueAngle;
    angle->InitView(window.get(), {50, 10}, {110, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    angle->DoPostCreate(nullptr);
    angle->SetLimitMode(3);
    angle->SetValue(0.5f, false);
    auto* percent = new VTPercentSlider;
    percent->InitView(window.get(), {170, 10}, {20, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    percent->DoPostCreate(nullptr);
    percent->SetThumbValue(int16_t(0), 0.4f, false);
    window->Open();
    // The dump needs a real window on the screen, so there is no point in going on without a peer.
    ASSERT_NE(nullptr, window->GetWindowPeer());
    // Pending messages are run both before and after the drawing, so that the picture is taken of
    // a window that has settled.
    window->InvalidateAll();
    winapi::testing::RunUntilIdle();
    window->DrawNow();
    winapi::testing::RunUntilIdle();
    const auto image =
        win32_test::DumpWindow(*window, std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/value-sliders.png");
    // Closing frees the window, so the unique_ptr must give up its pointer right after, or it
    // would delete the window a second time.
    window->Close();
    window.release(); // freed on close
}

} // namespace ValueSlidersTestFile
