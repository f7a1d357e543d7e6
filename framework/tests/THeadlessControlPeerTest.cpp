// The headless platform's control peers: made for the five control types, kept in memory.
#include "framework/THeadlessControlPeer.h"

#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ControlPeerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace THeadlessControlPeerTestFile {

namespace {

// The cast relies on a headless platform being current, so each test creates one first. A null
// result stays null through the cast.
std::unique_ptr<THeadlessControlPeer> Make(int32_t type, int16_t value, int16_t minimum, int16_t maximum) {
    controlpeertest::TStubPeerOwner owner(3);
    return std::unique_ptr<THeadlessControlPeer>(static_cast<THeadlessControlPeer*>(
        NewControlPeer(nullptr, {0, 0, 20, 80}, TString255("Go"), value, minimum, maximum, 0, type, owner)));
}

TEST(THeadlessControlPeer, TheFiveTypesAreMadeAndRecorded) {
    THeadlessPlatform platform("/nowhere/tessera");
    for (int32_t type : {kPushButtonPeer, kCheckBoxPeer, kRadioButtonPeer, kScrollBarPeer, kPopupPeer}) {
        auto peer = Make(type, 1, 0, 1);
        ASSERT_NE(nullptr, peer) << type;
        EXPECT_EQ(type, peer->GetType());
    }
    // Type 5 is none of the five, so no peer is made; the count of 5 below shows that the failed
    // attempt is not recorded either.
    EXPECT_EQ(nullptr, Make(5, 0, 0, 0));
    EXPECT_EQ(5u, platform.CallsStartingWith("NewControlPeer").size());
    // Calls are kept in order, so index 3 is the scroll bar, fourth in the loop.
    EXPECT_EQ("NewControlPeer 16 Go", platform.CallsStartingWith("NewControlPeer")[3]);
}

TEST(THeadlessControlPeer, KeepsWhatANativeControlWouldShow) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto bar = Make(kScrollBarPeer, 20, 0, 100);
    // 500 lies above the maximum of 100, so the value is held at 100.
    bar->SetValue(500);
    EXPECT_EQ(100, bar->GetValue());
    bar->Show();
    // Hide does not undo the shown state of a scroll bar, while IsVisible also needs an attached
    // window.
    bar->Hide();
    EXPECT_TRUE(bar->IsShown()) << "scroll bars stay shown";
    EXPECT_FALSE(bar->IsVisible()) << "until attached";
    KWindowPeer window;
    bar->Attach(&window);
    EXPECT_TRUE(bar->IsVisible());

    // The range 0 to 0 passed here is not kept: the popup reports 1 to 3, and its value of 9 is
    // brought down to 3.
    auto popup = Make(kPopupPeer, 9, 0, 0);
    EXPECT_EQ(1, popup->GetMinimum());
    EXPECT_EQ(3, popup->GetMaximum());
    EXPECT_EQ(3, popup->GetValue());

    auto button = Make(kPushButtonPeer, 0, 0, 0);
    // The button learns that it is the default through an event, not through a setter.
    button->HandleEvent(kBecameDefaultItemEvent);
    EXPECT_TRUE(button->IsDefault());
    TString255 text;
    button->GetText(text);
    EXPECT_STREQ("Go", text.GetText());
}

} // namespace

}  // namespace THeadlessControlPeerTestFile
