// The platform control: 32-bit values over the peer's 16-bit ones (the range shift), clamping,
// the peer left alone on equal values, and the peer placement while values change.
#include "controls/KPlatformControl.h"

#include "controls/KScrollBar.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace KPlatformControlTestFile {

using namespace control_test;

namespace {

// The bar goes into superview and the tests that use it never delete it. Its position and size are
// fixed, so only the value and the range differ between callers.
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
    // The shift is the smallest one that brings the maximum to 32767 or less. For 65535, one step
    // gives 32767. For 65536, one step gives 32768, still one too many, so a second step leaves
    // 16384.
    for (const auto& c : cases) {
        KScrollBar* bar = NewBar(scene.pane, 0, 0, 10);
        // The bar starts with the range 0 to 10, so the shift has to be worked out again when the
        // maximum changes, not just when the bar is made.
        bar->SetMaximum(c.maximum, false);
        EXPECT_EQ(c.shift, bar->GetRangeShift()) << c.maximum;
        EXPECT_EQ(c.peerMaximum, PeerOf(*bar).GetMaximum()) << c.maximum;
        // Only the peer's copy is shifted down; the control keeps the full 32-bit maximum.
        EXPECT_EQ(c.maximum, bar->GetMaximum());
    }
}

TEST(KPlatformControl, AThumbAtThePeersEndGivesTheWholeMaximum) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 0, 0, 65535);
    EXPECT_EQ(1, bar->GetRangeShift());
    EXPECT_EQ(32767, PeerOf(*bar).GetMaximum());

    // Shifting back gives 32767 * 2 = 65534, one short of the maximum, because the lowest bit was
    // lost on the way down. The peer's end therefore has to stand for the whole maximum, or the
    // user could never reach it.
    PeerOf(*bar).SetValue(32767);
    // Setting the peer alone does not change the control; the thumb event makes it read the peer's
    // value back.
    bar->HandleEvent(kThumbPart, bar, nullptr);
    EXPECT_EQ(65535, bar->GetValue()) << "not 65534";
    EXPECT_EQ(std::vector<int32_t>{kHorizontalScrollBarMessage}, scene.pane->Events());

    // Away from the end the plain shift holds: 1000 * 2 = 2000.
    PeerOf(*bar).SetValue(1000);
    bar->HandleEvent(kThumbPart, bar, nullptr);
    EXPECT_EQ(2000, bar->GetValue());
}

TEST(KPlatformControl, SetValueClampsAndLeavesThePeerAloneOnAnEqualValue) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    // With a maximum of 100 the shift is 0, so the control's and the peer's values can be compared
    // directly.
    bar->SetValue(500, false);
    EXPECT_EQ(100, bar->GetValue());
    EXPECT_EQ(100, PeerOf(*bar).GetValue());
    bar->SetValue(-3, false);
    EXPECT_EQ(0, bar->GetValue());

    bar->SetValue(40, false);
    PeerOf(*bar).SetValue(7); // behind the control's back
    // The control compares with its own value, still 40, and not with the peer's. The 7 that stays
    // behind shows that nothing was written.
    bar->SetValue(40, false);
    EXPECT_EQ(7, PeerOf(*bar).GetValue()) << "an equal value must not reach the peer";
    // A value that differs does get through and overwrites the 7.
    bar->SetValue(41, false);
    EXPECT_EQ(41, PeerOf(*bar).GetValue());
}

TEST(KPlatformControl, ANewValueClearsTheIndeterminateState) {
    TControlScene scene;
    KScrollBar* bar = NewBar(scene.pane, 5, 0, 100);
    bar->SetIndeterminate(true, false);
    // The value has to differ from the initial 5, since an equal one may be passed over.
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
    // The one redraw shows that the peer did the drawing, although it is parked both before and
    // after the call.
    bar->Draw(*bar->GetPort(), bar->CalcExtent());
    EXPECT_EQ(1, peer.CountRedraws());
    EXPECT_FALSE(peer.IsVisible()) << "parked again after drawing";
}

/// A parked peer whose tracking and parking may fail: parking hands the view the click the
/// native control answered, and handling that click may fail (a dialog pane that cannot be made).
class TFailingPeer final : public KControlPeer {
public:
    // It reports itself as parked whatever Attach was given.
    bool IsVisible() override { return false; }
    int16_t GetValue() override { return 0; }
    int32_t TrackMouse(Point16) override {
        // This is set before the possible failure, so a click whose tracking fails is still
        // waiting when the peer is parked.
        answered = true; // the native control took the click
        if (trackFails) Failure(-108, 0);
        return 1;
    }
    void Attach(KWindowPeer* peer) override {
        // Only a null window means parking, and parking without an answered click does nothing.
        if (peer || !answered) return;
        // This is cleared before the failure is raised, so parking a second time does not raise it
        // again.
        answered = false;
        if (parkFails) Failure(-5, 0);
    }
    bool trackFails = false, parkFails = false, answered = false;
};

/// A scroll bar on the failing peer.
class TBarOnFailingPeer final : public KScrollBar {
public:
    // Call this after InitWith, so that the peer it replaces is the one made there. The bar keeps
    // the new peer in fPeer; the caller uses the pointer only to set the flags.
    TFailingPeer* UseFailingPeer() {
        delete fPeer;
        auto* peer = new TFailingPeer;
        fPeer = peer;
        return peer;
    }
};

TEST(KPlatformControl, AFailureOfTheAnsweredClickLeavesThePressAsAFailureNotAnEndOfTheProgram) {
    struct Case {
        bool trackFails, parkFails;
        int16_t raised; ///< 0: none
    };
    // The failure of the answered click passes on; while the tracking's own failure leaves, it
    // is the one that passes on.
    const Case kCases[] = {{false, true, -5}, {true, true, -108}, {true, false, -108}, {false, false, 0}};
    // When both fail, TrackMouse raises -108 first, and the -5 from parking comes while that one
    // is on its way out, so -108 must arrive. A new scene and peer for each case keep an answered
    // click from carrying over.
    for (const Case& c : kCases) {
        TControlScene scene;
        auto* bar = new TBarOnFailingPeer;
        bar->InitWith(scene.pane, {10, 10}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, 5,
                      0, 100);
        TFailingPeer* peer = bar->UseFailingPeer();
        peer->trackFails = c.trackFails;
        peer->parkFails = c.parkFails;
        KEvent press(nullptr);
        SCOPED_TRACE(testing::Message()
                     << "tracking fails " << c.trackFails << ", parking fails " << c.parkFails);
        if (c.raised) {
            EXPECT_FAILURE(bar->DoMouseDown({5, 20}, press, nullptr), c.raised);
        } else {
            EXPECT_NO_FAILURE(bar->DoMouseDown({5, 20}, press, nullptr));
        }
    }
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
    // The first margin, 2, moves the peer down and the second, 3, moves it right. Comparing with
    // the earlier location keeps the test independent of where the pane lies.
    bar->SetMargins({2, 3, 0, 0}, false);
    EXPECT_EQ(before.h + 3, PeerOf(*bar).GetLocation().h);
    EXPECT_EQ(before.v + 2, PeerOf(*bar).GetLocation().v);
}

} // namespace

}  // namespace KPlatformControlTestFile
