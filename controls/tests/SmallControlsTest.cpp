// The small controls: the easy/expert switch collapses its window to the easy layout and a second
// click gives back the window's size, size limits and resize flag; the committing text field
// reports a changed text before it commits; the differed slider drags quietly; the 3D unit field
// takes its factors from 'ME3D' floats and its units from 'CMNU' 1801.
#include "controls/SmallControls.h"

#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KEditPeer.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/tests/IconBytes.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>

namespace SmallControlsTestFile {

using namespace control_test;

namespace {

// The easy/expert switch -----------------------------------------------------------------------

constexpr int16_t kSwitchIcon = 300;

/// A pane 'View' 201 holding a large switch 16 x 16 at (100, 250) with those determiners.
resource_test::Resource SwitchPane(uint8_t vertical, uint8_t horizontal) {
    // The determiners decide what collapsing does to each axis, so they are the part that varies.
    // Location and size are given as vertical, then horizontal.
    ControlDescription d;
    d.view.className = "TEasyExpertSwitch";
    d.view.id = 'swch';
    d.view.location = {100, 250};
    d.view.size = {16, 16};
    d.view.vertical = vertical;
    d.view.horizontal = horizontal;
    d.control.message = kIconMessage;
    // The class's own fields follow the common ones in the stream and must be written in the order
    // the switch reads them: the size flag, then the icon ID.
    d.classFields = [](TObjectStreamWriter& w) {
        w.WriteBoolean(false); // large
        w.WriteShort(kSwitchIcon);
    };
    return {'View', 201, PaneResource({d})};
}

// Registers the classes first, since the 'View' resource names its class as text. The three icons
// are 300 for the expanded layout, 301 for the collapsed one and 302 for the pressed switch. Their
// patterns repeat every id - 297 pixels, that is 3, 4 and 5, which makes them distinguishable on
// screen.
std::vector<resource_test::Resource> SwitchResources(uint8_t vertical, uint8_t horizontal) {
    RegisterStandardControls();
    std::vector<resource_test::Resource> resources = {SwitchPane(vertical, horizontal)};
    for (int16_t id = kSwitchIcon; id <= kSwitchIcon + 2; ++id)
        resources.push_back({'ICON', id, icon_test::IconBits([id](int32_t x, int32_t y) { return (x + y) % (id - 297) == 0; })});
    return resources;
}

// On an axis where the switch keeps its size, the window shrinks to 2 pixels past the switch's
// corner: 116 + 2 = 118 and 266 + 2 = 268. On an axis where it follows its superview, the window
// keeps its extent. The second click must restore size, limits and resize flag in every
// combination.
TEST(TEasyExpertSwitch, ClickingTwiceGivesTheWindowBackItsSizeAndSizeLimits) {
    struct Case {
        uint8_t vertical, horizontal;
        Point32 collapsed; // the window (160 x 300) with the switch's corner at (116, 266)
    };
    const Case kCases[] = {
        {kSizeKeepCurrent, kSizeKeepCurrent, {118, 268}},
        {kSizeFollowSuperView, kSizeKeepCurrent, {160, 268}},
        {kSizeFollowSuperView, kSizeFollowSuperView, {160, 300}}, // only the limits are fixed
    };
    for (const Case& c : kCases) {
        field_screen::TFieldScreen screen(0, SwitchResources(c.vertical, c.horizontal),
                                        field_screen::WithProgramResources::Yes);
        KWindow& window = *screen.Pane().GetWindow();
        GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
        auto* button = dynamic_cast<TEasyExpertSwitch*>(screen.Pane().FindSubView('swch'));
        ASSERT_NE(nullptr, button);
        const Point32 expanded = window.GetSize();
        ASSERT_EQ((Point32{160, 300}), expanded);
        // Limits and flag get values of their own before the first click, so that restoring them
        // can be told from falling back to defaults.
        window.SetPlacement({.h = 60, .v = 50}, {.h = 700, .v = 500});
        window.GetAttributes().resizable = true;
        const std::string which = std::to_string(c.vertical) + "/" + std::to_string(c.horizontal);

        // The switch's own message is sent to it directly, which stands for a click without any
        // mouse handling.
        button->HandleEvent(button->GetMessage(), button, nullptr);
        EXPECT_FALSE(button->IsExpanded()) << which;
        EXPECT_EQ(c.collapsed, window.GetSize()) << which;
        Rect16 limits;
        window.GetPlacement(limits);
        const auto v = int16_t(c.collapsed.v), h = int16_t(c.collapsed.h);
        // The rectangle holds the smallest size in top and left and the largest in bottom and
        // right. Both equal the collapsed size, so the window cannot be resized while collapsed,
        // for example {118, 268, 118, 268}.
        EXPECT_EQ((Rect16{v, h, v, h}), limits) << which;
        EXPECT_FALSE(window.GetAttributes().resizable) << which;
        EXPECT_EQ(kSwitchIcon + 1, button->GetIconId()) << which;

        button->HandleEvent(button->GetMessage(), button, nullptr);
        EXPECT_TRUE(button->IsExpanded()) << which;
        EXPECT_EQ(expanded, window.GetSize()) << which;
        window.GetPlacement(limits);
        // The same packing as above: minimum 50 high and 60 wide, maximum 500 high and 700 wide,
        // as set before the first click.
        EXPECT_EQ((Rect16{50, 60, 500, 700}), limits) << which;
        EXPECT_TRUE(window.GetAttributes().resizable) << which;
        EXPECT_EQ(kSwitchIcon, button->GetIconId()) << which;
        FreeIconCache(); // its keys name this screen's resource file
    }
}

TEST(TEasyExpertSwitch, PressedItDrawsTheThirdIconInEitherLayout) {
    field_screen::TFieldScreen screen(0, SwitchResources(kSizeFollowSuperView, kSizeFollowSuperView),
                                      field_screen::WithProgramResources::Yes);
    GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
    auto* button = dynamic_cast<TEasyExpertSwitch*>(screen.Pane().FindSubView('swch'));
    ASSERT_NE(nullptr, button);
    // Icon 300 + n is black where (x + y) is a multiple of n + 3: the pixels 3, 4 and 5 of the
    // top row tell the three apart.
    const auto shownIcon = [&]() -> int {
        winapi::testing::RunUntilIdle();
        const winapi::testing::Image image = winapi::testing::CaptureScreen();
        int shown = 0, found = 0;
        for (int column = 3; column <= 5; ++column) {
            const POINT at = screen.OnScreen(*button, {0, column});
            if ((image.At(at.x, at.y) & 0xFFFFFF) == 0) {
                shown = kSwitchIcon + column - 3;
                ++found;
            }
        }
        // Exactly one black column names an icon. Otherwise the result is 0 or negative, which
        // matches no icon ID and shows in the failure message how many columns were black.
        return found == 1 ? shown : -found;
    };
    struct Case {
        bool collapsed, pressed;
        int icon;
    };
    // Pressed is tried in both layouts and gives 302 each time. The last case releases the switch
    // while still collapsed, so the icon has to return to 301 and not to 300.
    const Case kCases[] = {{false, false, 300}, {false, true, 302}, {true, true, 302}, {true, false, 301}};
    for (const Case& c : kCases) {
        // The message toggles the layout, so it is sent just when the layout differs from the
        // wanted one; sending it for every case would flip the switch back.
        if (c.collapsed != !button->IsExpanded()) button->HandleEvent(button->GetMessage(), button, nullptr);
        button->SetHilite(c.pressed, false);
        screen.Pane().DrawNow();
        EXPECT_EQ(c.icon, shownIcon()) << c.collapsed << c.pressed;
    }
    FreeIconCache();
}

// An event other than the switch's own message must still reach the inherited handling, seen in
// the highlight, without toggling the layout or touching the window.
TEST(TEasyExpertSwitch, OtherEventsLeaveTheWindowAlone) {
    field_screen::TFieldScreen screen(0, SwitchResources(kSizeKeepCurrent, kSizeKeepCurrent),
                                      field_screen::WithProgramResources::Yes);
    GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
    auto* button = dynamic_cast<TEasyExpertSwitch*>(screen.Pane().FindSubView('swch'));
    ASSERT_NE(nullptr, button);
    button->HandleEvent(kHiliteOnEvent, button, nullptr);
    EXPECT_TRUE(button->GetHilite()) << "the control's own handling";
    EXPECT_TRUE(button->IsExpanded());
    EXPECT_EQ((Point32{160, 300}), screen.Pane().GetWindow()->GetSize());
    FreeIconCache();
}

// The target-view guard -----------------------------------------------------------------------

TEST(KTargetViewSaver, FocusesTheKeptViewAgainUnlessItWentAway) {
    for (bool deleteKept : {false, true}) {
        TControlScene scene;
        auto* kept = new KView;
        kept->InitView(nullptr, scene.pane, {10, 10}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* other = new KView;
        other->InitView(nullptr, scene.pane, {40, 10}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
        // The view has to be focused before the saver is made, since that is the moment its choice
        // is recorded.
        ASSERT_TRUE(kept->Focus(true, nullptr));
        {
            KTargetViewSaver saver(scene.window.get());
            ASSERT_TRUE(other->Focus(true, nullptr));
            if (deleteKept) {
                delete kept;
                // Without this second call the window would have no focused view, and the check
                // below could not tell that the saver had left the focus alone.
                ASSERT_TRUE(other->Focus(true, nullptr)); // the window forgot the focus with the view
            }
        }
        EXPECT_EQ(deleteKept ? static_cast<KView*>(other) : kept, scene.window->GetFocusedView()) << deleteKept;
    }
    TControlScene scene;
    KTargetViewSaver nothing(scene.window.get()); // a window focused on no view: nothing to do
    // Restores explicitly, and the destructor runs again at the end of the test; neither call may
    // focus anything.
    nothing.Restore();
    EXPECT_EQ(nullptr, scene.window->GetFocusedView());
}

// The committing text field and the differed slider --------------------------------------------

TEST(TVEditText, AChangedTextSendsItsEventBeforeTheCommit) {
    TControlScene scene;
    auto* field = new TVEditText;
    field->InitWith(scene.pane, {10, 10}, {20, 120}, 255, false);
    struct Case {
        bool changed;
        std::vector<int32_t> events;
    };
    const Case kCases[] = {{false, {}}, {true, {kTextCommittedEvent}}};
    for (const Case& c : kCases) {
        scene.pane->Clear();
        // The text goes in through the edit peer, and the flag is then set explicitly, so the case
        // does not depend on whether setting the text marks the field as modified.
        field->GetPeer()->SetText(TString255("typed"));
        field->SetModified(c.changed);
        bool modifiedWhenSent = false;
        // Records the flag at the moment the event arrives, because after CommitText it is already
        // cleared. The handler is replaced in each pass, as it refers to a variable of that pass.
        scene.pane->fOnEvent = [&](int32_t, KObject*) { modifiedWhenSent = field->IsModified(); };
        field->CommitText();
        EXPECT_EQ(c.events, scene.pane->Events()) << c.changed;
        if (c.changed) {
            EXPECT_EQ(field, scene.pane->Entries().at(0).source);
            EXPECT_TRUE(modifiedWhenSent) << "sent before the commit";
        }
        EXPECT_FALSE(field->IsModified());
        TString255 text;
        field->GetText(text);
        EXPECT_STREQ("typed", text.GetText());
    }
}

// The class must be registered before it can be made by name. The plain TSlider is checked too, to
// show that quiet dragging comes from the derived class.
TEST(TDifferedSlider, MadeByNameItDragsQuietly) {
    RegisterStandardControls();
    std::unique_ptr<KObject> object = NewObjectByName("TDifferedSlider");
    auto* slider = dynamic_cast<TDifferedSlider*>(object.get());
    ASSERT_NE(nullptr, slider);
    EXPECT_TRUE(slider->IsQuietDrag());
    EXPECT_FALSE(TSlider().IsQuietDrag());
}

// 3D units ---------------------------------------------------------------------------------------

resource_test::Bytes FloatBytes(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    return {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
}

/// Three 3D units (2.54, 0.1 and 100 internal units), default unit 2 (string 2 of 'STR#' 2010);
/// a pane 'View' 200 with a 3D unit field of 20 internal units.
std::vector<resource_test::Resource> Unit3DResources() {
    RegisterStandardControls();
    ControlDescription d;
    d.view.className = "T3DUnitNumberText";
    d.view.id = 'un3d';
    d.view.location = {10, 10};
    d.view.size = {20, 160};
    d.view.reference = 1; // no arrows
    // The order must match what the field reads after the static text fields. The longs are
    // fixed-point numbers with 16 bits of fraction, so 20 * 65536 is the value 20.0 found again
    // when the field is read.
    d.classFields = [](TObjectStreamWriter& w) {
        WriteStaticTextFields(w);
        w.WriteShort(16);
        w.WriteLong(0);
        w.WriteLong(20 * 65536);
        w.WriteLong(0);
        w.WriteLong(1000 * 65536);
    };
    return {
        {'CMNU', k3DUnitMenuId, menu_test::CMNU(k3DUnitMenuId, "Units", {{"in"}, {"mm"}, {"m"}})},
        {'STR#', kUnitTitleListId, resource_test::StringList({"Unit"})},
        {'STR#', kDefaultUnitListId, resource_test::StringList({"1", "2"})},
        {'ME3D', 0, FloatBytes(2.54f)},
        {'ME3D', 1, FloatBytes(0.1f)},
        {'ME3D', 2, FloatBytes(100.0f)},
        {'ME3D', 3, {0x3F, 0x80, 0x00}}, // short
        {'View', 200, PaneResource({d})},
    };
}

// The base scene is built first, then the resource chain, and the constructor body sets the port
// last; the chain is therefore in place as soon as the scene can be used.
struct TUnit3DScene : TControlScene {
    TUnit3DScene() { peer->SetPort(new THeadlessPort); }
    TResourceChain chain{Unit3DResources()};
};

TEST(T3DUnitNumberText, FactorsAreTheFloatsOfME3DAndItemZeroIsTheDefaultUnit) {
    TUnit3DScene scene;
    T3DUnitNumberText field;
    struct Case {
        int32_t item;
        double factor;
    };
    // The expected values are floats widened to double, because double(2.54f) is not equal to 2.54
    // and the comparison is exact. Item 0 resolves to default unit 2, hence the factor of "mm".
    const Case kCases[] = {{1, double(2.54f)}, {2, double(0.1f)}, {3, 100.0}, {0, double(0.1f)}};
    for (const Case& c : kCases) {
        double factor = 0.0;
        field.GetUnitFactor(c.item, factor);
        EXPECT_EQ(c.factor, factor) << c.item;
    }
    // Item 4 has a resource that is too short, item 5 has none and -1 is no item at all; all three
    // fail with -5.
    for (int32_t missing : {4, 5, -1}) {
        SCOPED_TRACE(missing);
        double factor = 0.0;
        EXPECT_FAILURE(field.GetUnitFactor(missing, factor), -5);
    }
    // The default unit is state outside the field and the scene. It is set back to 0 before the
    // check, so that later tests take their default from 'STR#' again.
    SetDefaultUnit3D(3);
    double factor = 0.0;
    field.GetUnitFactor(0, factor);
    SetDefaultUnit3D(0);
    EXPECT_EQ(100.0, factor) << "the preference, once set";
}

TEST(T3DUnitNumberText, ReadFromAStreamItShowsTheDefault3DUnitInItsNarrowerPopup) {
    TUnit3DScene scene;
    // The tree is made without a superview, so the test itself owns the pane, and the pane takes
    // the field with it.
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* field = dynamic_cast<T3DUnitNumberText*>(pane->FindSubView('un3d'));
    ASSERT_NE(nullptr, field);
    KPopupView* popup = field->GetUnitPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->GetCurrentItem()) << "string 2 of 'STR#' 2010";
    TString255 item;
    popup->GetItemText(3, item);
    EXPECT_STREQ("m", item.GetText());
    // The popup takes the rightmost 50 of the field's 160 pixels, from 110 to 160, over the full
    // height of 20.
    EXPECT_EQ((Rect32{0, 110, 20, 160}), popup->GetFrame());
    EXPECT_EQ(0.1f, field->GetUnitFactor());
    EXPECT_EQ(20.0f, field->GetValue());
    EXPECT_EQ(k3DUnitDragStep, field->GetDragStep());
}

// Unlike GetUnitFactor, which gives the stored float, this answer passes through 16 bits of
// fraction: 2.54 becomes 166461 / 65536, slightly less than 2.54, while 100 comes through exactly.
// The name is the text of the menu item with the same number.
TEST(Get3DUnit, AnswersTheFactorToSixteenBitsOfFractionAndTheMenuItem) {
    TUnit3DScene scene;
    struct Case {
        int16_t item;
        double factor;
        const char* name;
    };
    // 0.1 x 65536 = 6553.6 and 2.54 x 65536 = 166461.44: the fractions are cut.
    const Case kCases[] = {{1, 166461.0 / 65536.0, "in"}, {2, 6553.0 / 65536.0, "mm"}, {3, 100.0, "m"}};
    for (const Case& c : kCases) {
        double factor = 0.0;
        TString31 name;
        Get3DUnit(c.item, factor, name);
        EXPECT_EQ(c.factor, factor) << c.item;
        EXPECT_STREQ(c.name, name.GetText()) << c.item;
    }
    double factor = 0.0;
    TString31 name;
    // Item 4 meets the short 'ME3D' resource and fails with the same -5 as GetUnitFactor.
    EXPECT_FAILURE(Get3DUnit(4, factor, name), -5);
}

} // namespace

} // namespace SmallControlsTestFile
