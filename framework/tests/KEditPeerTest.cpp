// The abstract text-field peer, and the headless platform's peer that keeps text and selection.
#include "framework/KEditPeer.h"

#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace KEditPeerTestFile {

namespace {

// Until a platform's peer overrides it, an operation listed here raises failure -3, so a forgotten
// override shows up at its first call. The two notification hooks return quietly, which lets a
// peer that has no use for them leave them alone.
TEST(KEditPeer, OperationsAreAbstractButTheNotificationHooks) {
    KEditPeer peer;
    KEvent event(nullptr);
    TString255 text;
    int16_t start = 0, end = 0;
    Rect16 rect;
    EXPECT_FAILURE(peer.TrackClick({1, 2}, event), -3);
    EXPECT_FAILURE(peer.HandleKey(event), -3);
    EXPECT_FAILURE(peer.Redraw(), -3);
    EXPECT_FAILURE(peer.SetText(text), -3);
    EXPECT_FAILURE(peer.GetText(text), -3);
    EXPECT_FAILURE(peer.Place(nullptr), -3);
    EXPECT_FAILURE(peer.Invalidate(true), -3);
    EXPECT_FAILURE(peer.Blink(), -3);
    EXPECT_FAILURE(peer.SetSelection(0, 1), -3);
    EXPECT_FAILURE(peer.GetSelection(start, end), -3);
    EXPECT_FAILURE(peer.GetTextLength(), -3);
    EXPECT_FAILURE(peer.SetFont(KFontSpec()), -3);
    EXPECT_FAILURE(peer.DoEditCommand(kEditCutCommand), -3);
    EXPECT_FAILURE(peer.GetCaretRect(rect), -3);
    EXPECT_FAILURE(peer.HideCaret(), -3);
    EXPECT_FAILURE(peer.SetEnabled(false), -3);
    EXPECT_FAILURE(peer.IsEnabled(), -3);
    EXPECT_NO_FAILURE(peer.NotifyMoved());
    EXPECT_NO_FAILURE(peer.NotifyOpened());
}

TEST(KEditPeer, WithoutAPlatformThereIsNoPeer) {
    // The platform installed before is kept and put back at the end, so that tests run later in
    // the same process do not find themselves without one.
    KPlatform* previous = SetPlatform(nullptr);
    KView view;
    EXPECT_EQ(nullptr, NewEditPeer(view, false, false));
    SetPlatform(previous);
}

TEST(KEditPeer, TheHeadlessPeerKeepsTextSelectionAndEnabledState) {
    THeadlessPlatform platform("/nowhere/tessera");
    KView view;
    // The caller owns the peer that NewEditPeer makes. The view is declared first and so outlives
    // the peer made for it.
    std::unique_ptr<KEditPeer> peer(NewEditPeer(view, true, false));
    ASSERT_NE(nullptr, peer);
    peer->SetText(TString255("hello"));
    peer->SetSelection(1, 9); // the end stays inside the text
    // Both start at -1, which is no valid position, so the checks also prove that GetSelection
    // wrote them.
    int16_t start = -1, end = -1;
    peer->GetSelection(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(5, end);
    // The selection 1 to 5 is cut to the new length of 2 and becomes 1 to 2; it is neither reset
    // nor moved to the end.
    peer->SetText(TString255("hi")); // a shorter text keeps what of the selection still fits
    peer->GetSelection(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(2, end);
    TString255 text;
    peer->GetText(text);
    EXPECT_STREQ("hi", text.GetText());
    EXPECT_EQ(2, peer->GetTextLength());
    // The answer false tells the caller that nothing was done. The base class raises a failure
    // here instead.
    EXPECT_FALSE(peer->DoEditCommand(kEditClearCommand)) << "it performs no edit command";
    EXPECT_TRUE(peer->IsEnabled());
    peer->SetEnabled(false);
    EXPECT_FALSE(peer->IsEnabled());
}

} // namespace

}  // namespace KEditPeerTestFile
