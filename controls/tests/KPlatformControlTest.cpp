// The platform control: 32-bit values over the peer's 16-bit ones (the range shift), clamping,
// the peer left alone on equal values, and the peer placement while values change.
#include "controls/KPlatformControl.h"

#include "controls/KScrollBar.h"
#include "controls/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace KPlatformControlTestFile {

using namespace control_test;

namespace {

KScrollBar* NewBar(KView* superview, int32_t value, int32_t minimum, int32_t maximum) {
    auto* bar = new KScrollBar;
    bar->InitWith(superview, {10, 10}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, value,
                  minimum, maximum);
    return bar;
}

TEST(KPlatformControl, TheRangeShiftBringsTheMaximumWithinSixteenBits) {
    TControlScene scene;
    const struct {
        int32_t maximum;
        int16_t shift;
        int16_t peerMaximum;
    } cases[] = {{100, 0, 100},     {32767, 0, 32767},  {32768, 1, 16384},
                 {65535, 1, 32767}, {65536, 2, 16384}, {0x7FFFFFFF, 16, 32767}};
    for (const auto& c : cases) {
        KScrollBar* bar = NewBar(scene.pane, 0, 0, 10);
        bar->SetMaximum(c.maximum, false);
        EXPECT_EQ(c.shift, bar->GetRangeShift()) << c.maximum;
        EXPECT_EQ(c.peerMaximum, PeerOf(*bar).GetMaximum()) << c.maximum;
        EXPECT_EQ(c.maximum, bar->GetMaximum());
    }
}

TEST(KPlatformControl, AThumbAtThePeersEndGivesTheWholeMaximum) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 0, 0, 65535);
    EXPECT_EQ(1, bar->GetRangeShift());
    EXPECT_EQ(32767, PeerOf(*bar).GetMaximum());

    PeerOf(*bar).SetValue(32767);
    bar->HandleEvent(kThumbPart, bar, nullptr);
    EXPECT_EQ(65535, bar->GetValue()) << "not 65534";
    EXPECT_EQ(std::vector<int32_t>{kHorizontalScrollBarMessage}, scene.pane->Events());

    PeerOf(*bar).SetValue(1000);
    bar->HandleEvent(kThumbPart, bar, nullptr);
    EXPECT_EQ(2000, bar->GetValue());
}

TEST(KPlatformControl, SetValueClampsAndLeavesThePeerAloneOnAnEqualValue) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    bar->SetValue(500, false);
    EXPECT_EQ(100, bar->GetValue());
    EXPECT_EQ(100, PeerOf(*bar).GetValue());
    bar->SetValue(-3, false);
    EXPECT_EQ(0, bar->GetValue());

    bar->SetValue(40, false);
    PeerOf(*bar).SetValue(7); // behind the control's back
    bar->SetValue(40, false);
    EXPECT_EQ(7, PeerOf(*bar).GetValue()) << "an equal value must not reach the peer";
    bar->SetValue(41, false);
    EXPECT_EQ(41, PeerOf(*bar).GetValue());
}

TEST(KPlatformControl, ANewValueClearsTheIndeterminateState) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    bar->SetIndeterminate(true, false);
    bar->SetValue(6, false);
    EXPECT_FALSE(bar->IsIndeterminate());
}

TEST(KPlatformControl, APeerIsPlacedInTheWindowOnlyWhileItDraws) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    THeadlessControlPeer& peer = PeerOf(*bar);
    EXPECT_FALSE(peer.IsVisible()) << "parked after it was made";
    TString255 text;
    bar->GetText(text);
    EXPECT_FALSE(peer.IsVisible());
    bar->Draw(*bar->GetPort(), bar->CalcExtent());
    EXPECT_EQ(1, peer.CountRedraws());
    EXPECT_FALSE(peer.IsVisible()) << "parked again after drawing";
}

TEST(KPlatformControl, DimmingReachesThePeer) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    bar->SetDimmed(true, false, true);
    EXPECT_FALSE(PeerOf(*bar).IsEnabled());
    bar->SetDimmed(false, false, true);
    EXPECT_TRUE(PeerOf(*bar).IsEnabled());
}

TEST(KPlatformControl, MarginsMoveThePeerWithTheContent) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    const Point16 before = PeerOf(*bar).GetLocation();
    bar->SetMargins({2, 3, 0, 0}, false);
    EXPECT_EQ(before.h + 3, PeerOf(*bar).GetLocation().h);
    EXPECT_EQ(before.v + 2, PeerOf(*bar).GetLocation().v);
}

} // namespace

}  // namespace KPlatformControlTestFile
