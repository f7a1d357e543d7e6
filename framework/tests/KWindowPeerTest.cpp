/*
 * Drives a bare peer, with no platform class derived from it, through its whole default behaviour.
 * Operations that need a native window raise failure -3, while a few others give a neutral answer
 * or keep a value in the attributes. The last test follows ownership: a port handed to the peer
 * lives until another port replaces it or the peer itself goes.
 */
#include "framework/KWindowPeer.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace KWindowPeerTestFile {

namespace {

// A port that counts its destruction.
class TCountedPort final : public KPort {
public:
    explicit TCountedPort(int& destroyed) : fDestroyed(destroyed) {}
    ~TCountedPort() override { ++fDestroyed; }

private:
    int& fDestroyed;
};

} // namespace

TEST(KWindowPeer, OperationsThePlatformMustSupplyFailWithMinusThree) {
    KWindowPeer peer;
    Rect16 rect;
    Point16 point;
    TString63 title;
    // The lambdas hold references to the locals above, so nothing is called while the table is
    // built. The calls happen in the loop below, while those locals still live.
    const std::vector<std::pair<const char*, std::function<void()>>> kSlots = {
        {"ScrollRect", [&] { peer.ScrollRect(rect, 1, 1); }},
        {"InvalidateRect", [&] { peer.InvalidateRect(rect); }},
        {"ValidateRect", [&] { peer.ValidateRect(rect); }},
        {"SetOrigin", [&] { peer.SetOrigin(0, 0); }},
        {"SetShown", [&] { peer.SetShown(true, true); }},
        {"GetClientRect", [&] { peer.GetClientRect(rect); }},
        {"SetBounds", [&] { peer.SetBounds(rect, false); }},
        {"SetTitle", [&] { peer.SetTitle(title); }},
        {"GetTitle", [&] { peer.GetTitle(title); }},
        {"IsVisible", [&] { peer.IsVisible(); }},
        {"Select", [&] { peer.Select(); }},
        {"ClipRect", [&] { peer.ClipRect(rect); }},
        {"ExcludeClipRect", [&] { peer.ExcludeClipRect(rect); }},
        {"PeerHookA", [&] { peer.PeerHookA(0); }},
        {"GetClipRect", [&] { peer.GetClipRect(rect); }},
        {"SetClipRect", [&] { peer.SetClipRect(rect); }},
        {"GetUpdateRect", [&] { peer.GetUpdateRect(); }},
        {"Update", [&] { peer.Update(); }},
        {"BeginPaint", [&] { peer.BeginPaint(rect); }},
        {"RestoreClip", [&] { peer.RestoreClip(); }},
        {"EndPaint", [&] { peer.EndPaint(); }},
        {"DrawFrame", [&] { peer.DrawFrame(rect); }},
        {"GlobalToLocal", [&] { peer.GlobalToLocal(point); }},
        {"LocalToGlobal", [&] { peer.LocalToGlobal(point); }},
        {"SetFloating", [&] { peer.SetFloating(true); }},
    };
    for (const auto& [name, call] : kSlots) {
        const auto failure = CatchRaisedFailure(call);
        // An operation that returns normally yields no failure. The assertion stops the test here,
        // before the lines below would read a missing one.
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(-3, failure->Number()) << name;
        EXPECT_EQ(0, failure->Message()) << name;
    }
}

TEST(KWindowPeer, DefaultBodiesAnswerNeutrallyAndKeepTheState) {
    KWindowPeer peer;
    RGBColor16 color;
    peer.GetBackColor(color);
    EXPECT_EQ((RGBColor16{0xFFFF, 0xFFFF, 0xFFFF}), color); // (-1, -1, -1): none
    // Starts at 7 so that the 0 expected below must have been written by PeerQuery.
    int32_t answer = 7;
    peer.PeerQuery(answer);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(nullptr, peer.GetNativeWindowData());
    EXPECT_NO_FAILURE(peer.SetParentToDesktop(true));
    EXPECT_NO_FAILURE(peer.PeerHookB(1));
    EXPECT_NO_FAILURE(peer.PeerHookC(1, 2));
    EXPECT_EQ(kWindowStateNormal, peer.GetWindowState());
    // Normal comes last because the peer starts out normal: going back to it is then a real change
    // from minimised.
    for (int16_t state : {kWindowStateMaximised, kWindowStateMinimised, kWindowStateNormal}) {
        peer.SetWindowState(state, true);
        EXPECT_EQ(state, peer.GetWindowState());
        EXPECT_EQ(state, peer.GetAttributes().windowState);
    }
}

TEST(KWindowPeer, AttributesStartAtTheirDefaults) {
    const KWindowAttributes attributes;
    EXPECT_EQ(kDocumentWindowKind, attributes.kind);
    EXPECT_TRUE(attributes.hasCloseBox);
    EXPECT_TRUE(attributes.resizable);
    EXPECT_FALSE(attributes.floating);
    EXPECT_FALSE(attributes.mayFloat);
    EXPECT_TRUE(attributes.hasZoomBox);
    EXPECT_FALSE(attributes.hiddenWhileDocked);
    EXPECT_STREQ("", attributes.title.GetText());
    EXPECT_EQ(Rect16{}, attributes.windowRect);
    EXPECT_EQ(kWindowStateNormal, attributes.windowState);
    EXPECT_FALSE(attributes.docked);
}

TEST(KWindowPeer, ThePortGoesWithThePeer) {
    int destroyed = 0;
    {
        KWindowPeer peer;
        EXPECT_EQ(nullptr, peer.GetPort());
        // The peer takes over the port. The test keeps no pointer to it and watches it through the
        // counter alone.
        peer.SetPort(new TCountedPort(destroyed));
        peer.SetPort(peer.GetPort()); // the same port: kept
        EXPECT_EQ(0, destroyed);
        peer.SetPort(new TCountedPort(destroyed)); // the old one goes
        EXPECT_EQ(1, destroyed);
    }
    // Counts both ports: the first went when it was replaced, the second with the peer at the end
    // of the inner block.
    EXPECT_EQ(2, destroyed);
}

}  // namespace KWindowPeerTestFile
