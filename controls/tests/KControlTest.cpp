// The control base: hilite events, margins, mnemonics, the 'View' fields and title, the 'help'
// control and the click tracker.
#include "controls/KControl.h"

#include "controls/KScrollBar.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

namespace KControlTestFile {

using namespace control_test;

namespace {

// The superview links the control into the pane's event chain, so the tests read what the control
// sends from the pane's event list. The frame starts at {10, 10} and is 20 high and 40 wide, and
// the expected rectangles below derive from that size. No test deletes the control it gets.
KControl* NewControl(KView* superview, int32_t message = kPlainControlMessage) {
    auto* control = new KControl;
    control->InitView(superview, {10, 10}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    control->SetMessage(message);
    return control;
}

TEST(KControl, TakesTheHiliteEvents) {
    TControlScene scene;
    KControl* control = NewControl(scene.pane);
    // Being hilited shows in three places: the flag, an attached drawer 'hili', and one inversion
    // of the control's extent in port coordinates. Turning the hilite off must also take the
    // drawer away.
    control->HandleEvent(kHiliteOnEvent, control, nullptr);
    EXPECT_TRUE(control->GetHilite());
    EXPECT_NE(nullptr, control->FindDrawer('hili'));
    // An assertion rather than an expectation, because the next line indexes the first inverted
    // rectangle.
    ASSERT_EQ(1u, scene.Port().fInverted.size()) << "drawn at once";
    EXPECT_EQ(control->ViewToPortRect(control->CalcExtent()), scene.Port().fInverted[0]);
    control->HandleEvent(kHiliteInvertEvent, control, nullptr);
    EXPECT_FALSE(control->GetHilite());
    EXPECT_EQ(nullptr, control->FindDrawer('hili'));
    // Starting from off, the invert turns the hilite on, so the off event that follows has
    // something to undo.
    control->HandleEvent(kHiliteInvertEvent, control, nullptr);
    control->HandleEvent(kHiliteOffEvent, control, nullptr);
    EXPECT_FALSE(control->GetHilite());
    control->HandleEvent(77, control, nullptr);
    // The list holds 77 alone, which also shows that none of the hilite events before it was
    // passed on to the pane.
    EXPECT_EQ(std::vector<int32_t>{77}, scene.pane->Events()) << "other events go up the chain";
}

// The message decides the new state: a check box toggles, a radio button ends up on even if it was
// on already, and a control with another message, such as 3, goes off.
TEST(KControl, UpdateHiliteFollowsTheMessage) {
    TControlScene scene;
    const struct {
        int32_t message;
        bool before, after;
    } cases[] = {{kCheckBoxMessage, false, true}, {kCheckBoxMessage, true, false},
                 {kRadioButtonMessage, false, true}, {kRadioButtonMessage, true, true},
                 {3, true, false}};
    for (const auto& c : cases) {
        KControl* control = NewControl(scene.pane, c.message);
        control->SetHilite(c.before, false);
        control->UpdateHilite();
        EXPECT_EQ(c.after, control->GetHilite()) << c.message << " " << c.before;
    }
}

TEST(KControl, MarginsStayFixedWhileTheContentDoesNotResize) {
    TControlScene scene;
    KControl* control = NewControl(scene.pane);
    // Margins run top, left, bottom, right and are taken off the 20 by 40 extent: the bottom is 20
    // - 3 = 17 and the right 40 - 4 = 36.
    control->SetMargins({1, 2, 3, 4}, false);
    Rect32 content;
    control->GetContentRect(content);
    EXPECT_EQ((Rect32{1, 2, 17, 36}), content);
    // The content's top left corner counts as inside; one unit higher lies in the margin and does
    // not.
    EXPECT_TRUE(control->ContainsPoint({1, 2}));
    EXPECT_FALSE(control->ContainsPoint({0, 2}));

    control->SetResizeContent(false);
    control->SetMargins({5, 5, 5, 5}, false);
    control->OffsetMargins({1, 1}, false);
    EXPECT_EQ((Rect32{1, 2, 3, 4}), control->GetMargins()) << "unchanged without resize-content";

    // The content keeps its size when the control follows its superview's growth.
    auto* follower = new KControl;
    follower->InitView(scene.pane, {10, 10}, {20, 40}, kSizeFollowSuperView, kSizeFollowSuperView);
    // The margins have to be set before resize-content is turned off, since afterwards SetMargins
    // leaves them unchanged.
    follower->SetMargins({1, 2, 3, 4}, false);
    follower->SetResizeContent(false);
    // The pane's growth reaches the follower as 10 more in height and 30 more in width. The
    // content rectangle stays where it was, so the margins take up the difference: the bottom one
    // becomes 30 - 17 = 13 and the right one 70 - 36 = 34.
    scene.pane->SetFrame({0, 0, 210, 330}, false, true);
    EXPECT_EQ((Point32{30, 70}), follower->GetSize());
    follower->GetContentRect(content);
    EXPECT_EQ((Rect32{1, 2, 17, 36}), content);
}

TEST(KControl, TheMnemonicOfAnEnabledControlSendsTheMessage) {
    TControlScene scene;
    KControl* control = NewControl(scene.pane, 3);
    TResourceChain chain({{'STR#', 300, resource_test::StringList({"&ok", "Ca&", "No mnemonic"})}});
    const struct {
        int16_t index;
        uint8_t mnemonic;
        const char* title;
    } cases[] = {{1, 'O', "&ok"}, {2, 0, "Ca&"}, {3, 0, "No mnemonic"}};
    // ReadTitle takes a string list id and an index counted from 1. The mnemonic is the character
    // after the ampersand in upper case, or 0 when nothing follows it or there is none; the title
    // keeps its ampersand.
    for (const auto& c : cases) {
        KControl* titled = NewControl(scene.pane);
        auto bytes = view_test::StreamBytes([&](TObjectStreamWriter& w) {
            w.WriteShort(300);
            w.WriteShort(c.index);
        });
        // The stream is given a pointer into the vector, so the bytes have to stay alive and
        // unchanged while the title is read.
        TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
        TString255 title;
        titled->ReadTitle(stream, title);
        EXPECT_STREQ(c.title, title.GetText());
        EXPECT_EQ(c.mnemonic, titled->GetMnemonic()) << c.title;
    }
    {
        // The title of control 1 set the mnemonic 'O'; give it to the tested control.
        auto bytes = view_test::StreamBytes([&](TObjectStreamWriter& w) {
            w.WriteShort(300);
            w.WriteShort(1);
        });
        TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
        TString255 title;
        control->ReadTitle(stream, title);
    }
    KEvent key(nullptr);
    key.fCharacter = 'O';
    // The same key is offered twice and only the dimming differs. Dimmed, the control returns
    // false and sends nothing; enabled, it returns true and its message 3 arrives once.
    control->SetDimmed(true, false, false);
    EXPECT_FALSE(control->OfferKey(key)) << "a dimmed control leaves the key to the others";
    EXPECT_TRUE(scene.pane->Events().empty());
    control->SetDimmed(false, false, false);
    EXPECT_TRUE(control->OfferKey(key));
    EXPECT_EQ(std::vector<int32_t>{3}, scene.pane->Events());
}

TEST(KControl, ReadsItsFieldsAndHidesAHelpControlWhenHelpIsOff) {
    TSavedUIDefaults saved;
    RegisterStandardControls();
    ControlDescription help;
    help.view.className = "KControl";
    help.view.id = 'help';
    help.view.size = {20, 40};
    // A copy of the help description, so class and size agree and only the fields set below
    // differ.
    ControlDescription plain = help;
    plain.view.id = 'ctl1';
    plain.control.message = 42;
    plain.control.dimmed = true;
    plain.control.resizeContent = false;
    plain.control.margins = {1, 2, 3, 4};
    plain.control.flag = 7;
    ControlDescription child = help;
    // The child's own description does not ask for dimming, so finding it dimmed later shows that
    // the state came from its parent.
    child.view.id = 'chld';
    plain.subviews = {child};
    TResourceChain chain({{'View', 200, PaneResource({help, plain})}});

    for (uint8_t helpFlag : {0, 1}) {
        // The flag is set before the tree is built, and each pass builds a new tree, so neither
        // result depends on the other.
        GetUIDefaults().flag11 = helpFlag;
        std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
        KView* helpControl = pane->FindSubView('help');
        ASSERT_NE(nullptr, helpControl);
        EXPECT_EQ(helpFlag != 0, helpControl->IsShown());

        auto* control = dynamic_cast<KControl*>(pane->FindSubView('ctl1'));
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(42, control->GetMessage());
        // The description gives just one message, and the click message reads back the same value.
        EXPECT_EQ(42, control->GetClickMessage());
        EXPECT_TRUE(control->IsDimmed());
        EXPECT_TRUE(pane->FindSubView('chld')->IsDimmed()) << "dimming reaches the subviews";
        EXPECT_FALSE(control->ResizesContent());
        EXPECT_EQ((Rect32{1, 2, 3, 4}), control->GetMargins());
        EXPECT_EQ(7, control->GetStreamFlag());
        EXPECT_EQ(kControlTypeKey, control->GetTypeKey());
    }
}

TEST(KControl, TheFocusFlagOfTheUIDefaultsDecidesWhetherAControlTakesTheTarget) {
    TSavedUIDefaults saved;
    TControlScene scene;
    KControl* control = NewControl(scene.pane);
    // Accepting focus is not enough while nativeLook is 0; with it at 1, the control's own setting
    // decides.
    control->SetAcceptsFocus(true);
    GetUIDefaults().nativeLook = 0;
    EXPECT_FALSE(control->CanBeTarget()) << "the view's own flag";
    GetUIDefaults().nativeLook = 1;
    EXPECT_TRUE(control->CanBeTarget());
    control->SetAcceptsFocus(false);
    EXPECT_FALSE(control->CanBeTarget());
}

TEST(KControlTracker, TheHiliteFollowsTheMouseAndAReleaseInsideSendsTheMessage) {
    TControlScene scene;
    KControl* control = NewControl(scene.pane, 3);
    KControlTracker tracker(control, {5, 5});
    // Points are relative to the control, whose extent is 20 by 40, so {6, 6} hits it and {100,
    // 100} misses.
    Point32 anchor{5, 5}, previous{5, 5}, inside{6, 6}, outside{100, 100};
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackBegin, anchor, previous, inside, false));
    EXPECT_TRUE(control->GetHilite());
    tracker.TrackMouse(kTrackContinue, anchor, previous, outside, true);
    EXPECT_FALSE(control->GetHilite());
    tracker.TrackMouse(kTrackEnd, anchor, previous, outside, true);
    EXPECT_TRUE(scene.pane->Events().empty()) << "released outside";
    // The same tracker carries on after the release outside: coming back in hilites the control
    // again without a new begin step.
    tracker.TrackMouse(kTrackContinue, anchor, previous, inside, true);
    EXPECT_TRUE(control->GetHilite());
    EXPECT_EQ(&tracker, tracker.TrackMouse(kTrackEnd, anchor, previous, inside, true));
    EXPECT_FALSE(control->GetHilite());
    // One message for two releases: only the one inside sent it, and it also cleared the hilite.
    EXPECT_EQ(std::vector<int32_t>{3}, scene.pane->Events());
}

} // namespace

}  // namespace KControlTestFile
