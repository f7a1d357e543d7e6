// The push button, the check box and the radio button: their messages, keys, values, the radio
// group and the button size taken from the UI defaults.
#include "controls/KButton.h"

#include "controls/KGroupView.h"
#include "controls/KScrollBar.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

namespace KButtonTestFile {

using namespace control_test;

namespace {

// Drives buttons in two ways: made directly in a recording pane, where clicks and keys are sent
// and the messages reaching the pane are checked, and read from 'View' resources, where the
// resulting frames and states are checked. A click is imitated by sending a control its own
// message with itself as the source, and the native peer's value is compared with the control's so
// that the two cannot drift apart. The resource tests register the control classes and set up the
// chain before they make the tree.
KCheckBox* NewCheckBox(KView* superview, bool checked) {
    auto* box = new KCheckBox;
    box->InitWith(superview, {10, 10}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Box"), checked);
    return box;
}

/// A key event for `character`.
struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

TEST(KCheckBox, AClickSendsItsMessageAfterTheValueToggled) {
    TControlScene scene;
    KCheckBox* box = NewCheckBox(scene.pane, true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(1, PeerOf(*box).GetValue());
    EXPECT_EQ(kCheckBoxPeer, PeerOf(*box).GetType());

    std::vector<int32_t> valuesSeen;
    // The value is read inside the handler, because after HandleEvent returns it would be 0
    // whichever came first, the toggle or the message.
    scene.pane->fOnEvent = [&](int32_t, KObject*) { valuesSeen.push_back(box->GetValue()); };
    box->HandleEvent(box->GetClickMessage(), box, nullptr); // as the native peer reports a click
    EXPECT_EQ(std::vector<int32_t>{kCheckBoxMessage}, scene.pane->Events());
    EXPECT_EQ(std::vector<int32_t>{0}, valuesSeen) << "the value changed before the message went up";
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(0, PeerOf(*box).GetValue());

    TKey space(kSpaceKey);
    EXPECT_TRUE(box->DoKeyEvent(space));
    EXPECT_TRUE(box->IsChecked());
    // The first argument is the state to toggle from: the box is checked, so false does nothing
    // here and true below unchecks it.
    box->ToggleIf(false, false);
    EXPECT_TRUE(box->IsChecked()) << "toggles only from the given state";
    box->ToggleIf(true, false);
    EXPECT_FALSE(box->IsChecked());
}

TEST(KRadio, TurningOnTheSecondOfAGroupTurnsTheFirstOffAndTakesTheFocusAlone) {
    TControlScene scene;
    auto* group = new KGroupView;
    group->InitWith(scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
    KRadio* first = NewRadio(group, 'rad1', true);
    KRadio* second = NewRadio(group, 'rad2', false);
    EXPECT_EQ(OSType('rad1'), group->GetSelectedId()) << "a button made on tells its group";
    EXPECT_TRUE(first->AcceptsFocus());
    EXPECT_FALSE(second->AcceptsFocus());

    // Nothing is sent to the first button; it goes off, on its peer too, because the second one
    // was turned on in the same group.
    second->HandleEvent(kRadioButtonMessage, second, nullptr);
    EXPECT_TRUE(second->IsOn());
    EXPECT_FALSE(first->IsOn());
    EXPECT_EQ(0, PeerOf(*first).GetValue());
    EXPECT_TRUE(second->AcceptsFocus());
    EXPECT_FALSE(first->AcceptsFocus()) << "only the selected button takes the focus";
    EXPECT_EQ(OSType('rad2'), group->GetSelectedId());

    // Unlike a check box, a radio button does not toggle on a repeated click, so the group keeps a
    // selection.
    second->HandleEvent(kRadioButtonMessage, second, nullptr);
    EXPECT_TRUE(second->IsOn()) << "a click on the button that is on leaves it on";
}

TEST(KButton, ItsMessageFromElsewhereFlashesAndGoesOnAsItsOwn) {
    TControlScene scene;
    auto* button = new KButton;
    button->InitWith(scene.pane, {10, 10}, {20, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("OK"));
    EXPECT_EQ(kPushButtonPeer, PeerOf(*button).GetType());
    // The source passed in is the pane, not the button. The single entry logged must name the
    // button, which shows that the message was sent again as its own and not merely passed up.
    button->DoEvent(kPushButtonMessage, scene.pane, nullptr);
    ASSERT_EQ(1u, scene.pane->Entries().size());
    EXPECT_EQ(button, scene.pane->Entries()[0].source);
    EXPECT_FALSE(PeerOf(*button).IsHilited()) << "the flash ended";

    const struct {
        uint16_t key;
        bool taken;
    } keys[] = {{kEnterKey, true}, {kReturnKey, true}, {kSpaceKey, true}, {'x', false}};
    for (const auto& k : keys) {
        // Each key starts with an empty log, so a message from the key before cannot count for
        // this one.
        scene.pane->Clear();
        TKey event(k.key);
        button->DoKeyEvent(event);
        // For 'x' the log stays empty, the comparison gives false, and that equals the expected
        // false.
        EXPECT_EQ(k.taken, scene.pane->Events() == std::vector<int32_t>{kPushButtonMessage}) << k.key;
    }
}

TEST(KButton, DeterminerTwoTakesTheDefaultButtonSizeCentredOnTheOldMiddle) {
    TSavedUIDefaults saved;
    THeadlessPlatform platform("/nowhere/tessera");
    // These two act as the default width and height: 80 returns as the width of 'wide' and 23
    // within the height of 'tall'.
    GetUIDefaults().metricA = 80;
    GetUIDefaults().metricB = 23;
    RegisterStandardControls();
    // All the buttons share one location and size, so a frame that differs from that of 'ref' does
    // so because of its determiners or margins.
    auto button = [](OSType id, uint8_t horizontal, uint8_t vertical, Rect32 margins) {
        ControlDescription d;
        d.view.className = "KButton";
        d.view.id = id;
        d.view.location = {40, 20};
        d.view.size = {30, 151};
        d.view.horizontal = horizontal;
        d.view.vertical = vertical;
        d.control.margins = margins;
        d.classFields = [](TObjectStreamWriter& w) {
            w.WriteShort(-1);
            w.WriteShort(0);
        };
        return d;
    };
    TResourceChain chain({{'View', 200, PaneResource({button('ref ', 4, 4, {}), button('wide', 2, 4, {}),
                                                       button('tall', 4, 2, {1, 0, 2, 0})})}});
    // The tree is declared after the platform and the chain, so it is destroyed before them.
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    const Rect32 reference = pane->FindSubView('ref ')->GetFrame();

    const Rect32 wide = pane->FindSubView('wide')->GetFrame();
    EXPECT_EQ(80, wide.right - wide.left);
    // With a reference 151 wide, (151 - 80) / 2 is 35 in whole numbers, so the left edge moves
    // right by 35 while top and bottom stay.
    EXPECT_EQ(reference.left + (reference.right - reference.left - 80) / 2, wide.left);
    EXPECT_EQ(reference.top, wide.top);
    EXPECT_EQ(reference.bottom, wide.bottom);

    const Rect32 tall = pane->FindSubView('tall')->GetFrame();
    // The margins above and below are added to the default height, 23 + 1 + 2 = 26; in a reference
    // 30 high that moves the top down by 2.
    EXPECT_EQ(23 + 1 + 2, tall.bottom - tall.top);
    EXPECT_EQ(reference.top + (reference.bottom - reference.top - 26) / 2, tall.top);
    EXPECT_EQ(reference.left, tall.left);
}

TEST(KCheckBox, AndRadioButtonsAreReadWithTheirState) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    auto control = [](const char* className, OSType id, bool state) {
        ControlDescription d;
        d.view.className = className;
        d.view.id = id;
        d.view.size = {16, 80};
        d.classFields = [state](TObjectStreamWriter& w) {
            // The state comes before the two shorts that a push button's fields consist of; the
            // stream has no field names, so this order must match the reading order.
            w.WriteBoolean(state);
            w.WriteShort(-1);
            w.WriteShort(0);
        };
        return d;
    };
    TResourceChain chain({{'View', 200, PaneResource({control("KCheckBox", 'chk1', true),
                                                       control("KRadio", 'rad1', true),
                                                       control("KRadio", 'rad2', false)})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* box = dynamic_cast<KCheckBox*>(pane->FindSubView('chk1'));
    auto* on = dynamic_cast<KRadio*>(pane->FindSubView('rad1'));
    auto* off = dynamic_cast<KRadio*>(pane->FindSubView('rad2'));
    // Stops here if a view is missing or of another class, before the null pointer would be used
    // below.
    ASSERT_TRUE(box && on && off);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(1, PeerOf(*box).GetValue());
    EXPECT_TRUE(on->IsOn());
    EXPECT_TRUE(on->AcceptsFocus());
    EXPECT_FALSE(off->IsOn());
    EXPECT_FALSE(off->AcceptsFocus());
    EXPECT_EQ(kRadioTypeKey, on->GetTypeKey());
}

} // namespace

}  // namespace KButtonTestFile
