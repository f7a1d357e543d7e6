// The abstract native control peer: unimplemented operations raise -3, the two hooks do nothing,
// and without a platform no peer is made.
#include "framework/KControlPeer.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/tests/ControlPeerTestSupport.h"

#include <gtest/gtest.h>

namespace KControlPeerTestFile {

namespace {

/// A peer kind that implements nothing.
class TBarePeer final : public KControlPeer {};

// TBarePeer overrides nothing, so these calls run the base class's own versions. A peer kind that
// forgets an operation therefore fails with -3 instead of silently doing nothing. Getters, setters
// and drawing calls share the number, whatever the arguments.
TEST(KControlPeer, OperationsAPeerKindDoesNotImplementRaiseMinusThree) {
    TBarePeer peer;
    TString255 text;
    KFontSpec font;
    EXPECT_FAILURE(peer.IsVisible(), -3);
    EXPECT_FAILURE(peer.Show(), -3);
    EXPECT_FAILURE(peer.Hide(), -3);
    EXPECT_FAILURE(peer.SetHilite(true), -3);
    EXPECT_FAILURE(peer.SetEnabled(false), -3);
    EXPECT_FAILURE(peer.GetMaximum(), -3);
    EXPECT_FAILURE(peer.GetMinimum(), -3);
    EXPECT_FAILURE(peer.GetText(text), -3);
    EXPECT_FAILURE(peer.GetValue(), -3);
    EXPECT_FAILURE(peer.MoveTo(1, 2), -3);
    EXPECT_FAILURE(peer.SetSize(3, 4), -3);
    EXPECT_FAILURE(peer.SetMaximum(1), -3);
    EXPECT_FAILURE(peer.SetMinimum(1), -3);
    EXPECT_FAILURE(peer.SetText(text), -3);
    EXPECT_FAILURE(peer.SetValue(1), -3);
    EXPECT_FAILURE(peer.SetVisible(true), -3);
    EXPECT_FAILURE(peer.Redraw(), -3);
    EXPECT_FAILURE(peer.Flash(), -3);
    EXPECT_FAILURE(peer.Attach(nullptr), -3);
    EXPECT_FAILURE(peer.TrackMouse({1, 1}), -3);
    EXPECT_FAILURE(peer.SetDefault(true), -3);
    EXPECT_FAILURE(peer.SetFontSpec(font), -3);
}

// Unlike the operations above, these may be left out by a peer kind, so callers can send both
// default-item events and activation without expecting a failure.
TEST(KControlPeer, TheEventAndActivationHooksRaiseNothing) {
    TBarePeer peer;
    EXPECT_NO_THROW(peer.HandleEvent(kBecameDefaultItemEvent));
    EXPECT_NO_THROW(peer.HandleEvent(kResignedDefaultItemEvent));
    EXPECT_NO_THROW(peer.Activate(true));
}

TEST(KControlPeer, WithoutAPlatformNoPeerIsMade) {
    // SetPlatform hands back the platform it replaces; it is kept so that the end of the test can
    // put it back for the tests that follow.
    KPlatform* previous = SetPlatform(nullptr);
    controlpeertest::TStubPeerOwner owner;
    // The missing platform shows as a null result, not as a raised failure. EXPECT rather than
    // ASSERT lets a mismatch still reach the restoring call below.
    EXPECT_EQ(nullptr,
              NewControlPeer(nullptr, {0, 0, 20, 80}, TString255("OK"), 0, 0, 0, 0, kPushButtonPeer, owner));
    SetPlatform(previous);
}

} // namespace

}  // namespace KControlPeerTestFile
