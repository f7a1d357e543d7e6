// The self-drawn button (its title, icon offset, keys, stream and mnemonic), the grayable view and
// the hidden popup.
#include "controls/TNonPlatformButton.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace TNonPlatformButtonTestFile {

using namespace control_test;

namespace {

TNonPlatformButton* NewButton(KView* superview, const char* title) {
    auto* button = new TNonPlatformButton;
    button->InitWith(superview, {10, 10}, {24, 100}, kSizeKeepCurrent, kSizeKeepCurrent, TString255(title));
    return button;
}

TEST(TNonPlatformButton, SpaceReturnAndEnterSendTheMessageWithoutAPress) {
    TControlScene scene;
    TNonPlatformButton* button = NewButton(scene.pane, "Go");
    button->SetMessage(77);
    for (uint16_t key : {uint16_t{32}, uint16_t{13}, uint16_t{3}}) {
        // The record is emptied for each key, so exactly one message per key is expected.
        scene.pane->Clear();
        KEvent event(nullptr);
        event.fCharacter = key;
        EXPECT_TRUE(button->DoKeyEvent(event)) << key;
        EXPECT_EQ(std::vector<int32_t>{77}, scene.pane->Events()) << key;
        // The keys act without a press, so no highlight may be left behind.
        EXPECT_FALSE(button->GetHilite()) << key;
    }
    scene.pane->Clear();
    KEvent other(nullptr);
    // Only the missing message is checked for other keys; what DoKeyEvent answers for them is left
    // open.
    other.fCharacter = 'x';
    button->DoKeyEvent(other);
    EXPECT_TRUE(scene.pane->Events().empty());
}

TEST(TNonPlatformButton, TitleStartsRightOfTheIconAndTakesTheTextsMnemonic) {
    TControlScene scene;
    TNonPlatformButton* button = NewButton(scene.pane, "Pick");
    // Rectangles are top, left, bottom, right: the icon ends at 18, and the title starts 2 further
    // on, at 20.
    KView* icon = view_test::NewView(button, {3, 2, 19, 18});
    icon->SetId(kButtonIconId);
    auto* text = new KControl;
    text->InitView(button, {0, 40}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    text->SetId(kButtonTextId);
    text->SetMnemonic('P');
    // The icon and the text are found by their ids in this call, so both must exist, with ids and
    // mnemonic set, before it. The mnemonic is then moved: the button gets it and the text's is
    // cleared.
    button->DoPostCreate(nullptr);
    EXPECT_EQ(20, button->GetTextOffset().h);
    EXPECT_EQ('P', button->GetMnemonic());
    EXPECT_EQ(0, text->GetMnemonic()) << "the key activates the button, not the text";

    TControlPort& port = scene.Port();
    // Earlier drawing is dropped so that the lines searched below come from this one Draw.
    port.fDrawing.clear();
    button->Draw(port, button->GetExtent());
    // Title rectangle {1, 20, 24, 100}; its background inset by 2 and by 3 at the far edges.
    EXPECT_NE(port.fDrawing.end(), std::find(port.fDrawing.begin(), port.fDrawing.end(), "text 1 20 24 100 Pick"));
    // From the title rectangle, 1 + 2 and 20 + 2 give the near edges 3 and 22; 24 - 3 and 100 - 3
    // give the far edges 21 and 97. The colour is read from the defaults, so the check does not
    // depend on their values.
    EXPECT_NE(port.fDrawing.end(), std::find(port.fDrawing.begin(), port.fDrawing.end(), "fill 3 22 21 97 " +
                                                                                       std::to_string(GetUIDefaults().buttonFace.red) + " " +
                                                                                       std::to_string(GetUIDefaults().buttonFace.green) + " " +
                                                                                       std::to_string(GetUIDefaults().buttonFace.blue)));
}

TEST(TNonPlatformButton, TitleColourFollowsTheDimmedStateAndAnEmptyTitleDrawsNothing) {
    // Declared before the colours change: `ui` refers to defaults shared with other tests, which
    // must not keep these values.
    TSavedUIDefaults saved;
    KUIDefaults& ui = GetUIDefaults();
    ui.shadow = {0x8000, 0x8000, 0x8000};
    // The port writes colours in decimal, so these three become 4096 8192 12288, and the 0x8000
    // above becomes 32768.
    ui.buttonText = {0x1000, 0x2000, 0x3000};
    TControlScene scene;
    TNonPlatformButton* button = NewButton(scene.pane, "Go");
    TControlPort& port = scene.Port();
    struct Case {
        bool dimmed;
        const char* colour;
    };
    for (const Case& c : {Case{false, "color 4096 8192 12288"}, Case{true, "color 32768 32768 32768"}}) {
        // The state is changed before the record is emptied, so anything drawn by the change
        // itself is not counted.
        button->SetDimmed(c.dimmed, false, false);
        port.fDrawing.clear();
        button->Draw(port, button->GetExtent());
        // Fatal when empty, because front() on an empty vector is undefined. The title colour is
        // expected as the first thing drawn.
        ASSERT_FALSE(port.fDrawing.empty());
        EXPECT_EQ(c.colour, port.fDrawing.front()) << c.dimmed;
    }
    TNonPlatformButton* untitled = NewButton(scene.pane, "");
    port.fDrawing.clear();
    untitled->Draw(port, untitled->GetExtent());
    // The colour is still set for an empty title; only the fill and the text are left out.
    EXPECT_EQ(std::vector<std::string>{"color 4096 8192 12288"}, port.fDrawing) << "no fill, no text";
}

/// A 'View' pane holding one view of the class with the user value; `classFields` writes what
/// the class reads after the view's fields.
resource_test::Bytes OneViewPane(const char* className, OSType id, int32_t userValue,
                                 std::function<void(TObjectStreamWriter&)> classFields) {
    ControlDescription description;
    description.view = {.className = className, .id = id, .location = {10, 10}, .size = {24, 100},
                        .reference = userValue};
    // May be empty: the hidden popup's panes pass null because they write no fields of their own.
    description.classFields = std::move(classFields);
    return PaneResource({description});
}

TEST(TNonPlatformButton, StreamReadsTheTitleAndTheUserValueSelectsTheThinBevel) {
    THeadlessPlatform platform{"/nowhere/tessera"};
    RegisterStandardControls();
    for (int32_t userValue : {0, 1}) {
        const auto title = [](TObjectStreamWriter& w) {
            // The title is stored as a list id and a position: string 1 of 'STR#' 300, "&Apply".
            w.WriteShort(300);
            w.WriteShort(1);
        };
        TResourceChain chain({{'STR#', 300, resource_test::StringList({"&Apply"})},
                              {'View', 200, OneViewPane("TNonPlatformButton", 'npb1', userValue, title)}});
        // The pane is declared after the resources, so on each turn it is destroyed while they are
        // still in place.
        std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
        auto* button = dynamic_cast<TNonPlatformButton*>(pane->FindSubView('npb1'));
        ASSERT_NE(nullptr, button);
        EXPECT_STREQ("&Apply", button->GetTitle().GetText());
        // The letter after the ampersand becomes the mnemonic, while the title keeps the
        // ampersand.
        EXPECT_EQ('A', button->GetMnemonic());
        // Of the two values tried, 0 keeps the ring bevel and 1 gives the thin one.
        EXPECT_EQ(userValue != 1, button->HasRingBevel()) << userValue;
        EXPECT_TRUE(button->AcceptsFocus());
        EXPECT_EQ(kControlTypeKey, button->GetTypeKey());
    }
}

TEST(TGrayableView, DimsItsWholeTree) {
    TControlScene scene;
    auto* group = new TGrayableView;
    group->InitView(nullptr, scene.pane, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    KView* inner = view_test::NewView(group, {0, 0, 50, 50});
    KView* innermost = view_test::NewView(inner, {0, 0, 10, 10});
    // Only the group is dimmed directly, so the state has to travel down two levels to reach the
    // innermost view.
    group->SetDimmed(true, false, true);
    EXPECT_TRUE(inner->IsDimmed());
    EXPECT_TRUE(innermost->IsDimmed());
}

TEST(KHiddenPopupView, FailsWhenItsUserValueNamesNoMenu) {
    THeadlessPlatform platform{"/nowhere/tessera"};
    RegisterStandardControls();
    TResourceChain chain({{'CMNU', 128, menu_test::CMNU(128, "Pick", {{"One"}, {"Two"}})},
                          {'View', 200, OneViewPane("KHiddenPopupView", 'hide', 129, nullptr)},
                          {'View', 201, OneViewPane("KHiddenPopupView", 'hide', 128, nullptr)}});
    // The user value 129 names no menu, since only 'CMNU' 128 exists. The delete frees the tree if
    // the call should succeed after all.
    EXPECT_FAILURE(delete GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true), -5);
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 201, {}, true));
    auto* popup = dynamic_cast<KHiddenPopupView*>(pane->FindSubView('hide'));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->GetMenu().CountItems());
}

TEST(KHiddenPopupView, AClickSendsEventZeroWithTheChosenItemAlsoWhenDismissed) {
    TControlScene scene;
    TResourceChain chain({{'CMNU', 128, menu_test::CMNU(128, "Pick", {{"One"}, {"Two"}, {"Three"}})}});
    auto* popup = new KHiddenPopupView;
    popup->InitView(nullptr, scene.pane, {20, 30}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The user value names the menu, so it must be set before DoPostCreate, where the popup can
    // look the menu up.
    popup->SetReferenceValue(128);
    popup->DoPostCreate(nullptr);
    struct Case {
        int32_t choice;
        int32_t item;
    };
    // The second case is a dismissed menu: choice 0 must still send the event, with 0 as the
    // chosen item.
    for (const Case& c : {Case{2, 2}, Case{0, 0}}) {
        scene.platform.SetPopupChoice(c.choice);
        scene.pane->Clear();
        int32_t itemSeen = -1;
        // The item is read inside the handler, because reading it after DoMouseDown could not show
        // that it was stored before the event went out. It stays -1 if no event arrives.
        scene.pane->fOnEvent = [&](int32_t, KObject*) { itemSeen = popup->GetChosenItem(); };
        KEvent click(nullptr);
        EXPECT_TRUE(popup->DoMouseDown({5, 5}, click, nullptr));
        ASSERT_EQ(1u, scene.pane->Entries().size()) << c.choice;
        EXPECT_EQ(0, scene.pane->Entries()[0].event);
        EXPECT_EQ(popup, scene.pane->Entries()[0].source);
        EXPECT_EQ(c.item, itemSeen) << "stored before the chain hears of it";
    }
    ASSERT_FALSE(scene.platform.PopupCalls().empty());
    // The click at {5, 5} in a popup at {20, 30} is 25 down and 35 across in the window; the
    // record gives the horizontal part first.
    EXPECT_EQ("TrackSubMenu 35 25: One|Two|Three", scene.platform.PopupCalls().back())
        << "at the click point in the window";
}

} // namespace

}  // namespace TNonPlatformButtonTestFile
