// The state button: its click tracker (release inside and outside, a dimmed button), drawing only
// while wholly inside its scroller, the right-button click it leaves to the views behind it, and
// its dimmed label.
#include "controls/TStateButton.h"

#include "controls/KScrollView.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TStateButtonTestFile {

using namespace control_test;

namespace {

/// A view that counts its `Draw` calls.
class TDrawCounter final : public KView {
public:
    // Paints nothing itself, so it adds no entry to the port's log; its count rises only when the
    // drawing pass reaches it through the button that holds it.
    void Draw(KPort&, const Rect32&) override { ++fDraws; }
    int32_t fDraws = 0;
};

/// A view that takes every click offered to it and counts them.
class TClickTaker final : public KView {
public:
    // The increment and the answer are one expression: the first click makes the count 1, and 1 >
    // 0 answers true, which tells the caller that the click was taken.
    bool DoMouseDown(Point32, KEvent&, void*) override { return ++fClicks > 0; }
    bool DoMouseCommand(Point32, KEvent&, void*) override { return ++fClicks > 0; }
    int32_t fClicks = 0;
};

/// A scroller of 30 x 100 at (10, 10) in the pane, holding a state button "Go" of 20 x 60.
struct TButtonScene {
    TControlScene scene;
    KScrollView* scroller = nullptr;
    TStateButton* button = nullptr;

    // Points and sizes are {v, h}, so {20, 60} is 20 high and 60 wide. `location` is in the
    // scroller's coordinates; the default puts the button in the top left corner, where it lies
    // wholly inside. The struct keeps plain pointers and deletes neither view.
    explicit TButtonScene(Point32 location = {0, 0}) {
        scroller = new KScrollView;
        scroller->InitView(nullptr, scene.pane, {10, 10}, {30, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        button = new TStateButton(TabLook::No, FlatLook::No);
        button->InitWith(scroller, location, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Go"));
    }
    /// Press at the button's centre, move to `release` (button coordinates), release there.
    void Click(Point32 release) {
        // Half of the button's 20 x 60. The three points start equal, so the begin step sees a
        // mouse that has not moved yet.
        Point32 anchor{10, 30}, previous = anchor, current = anchor;
        TStateButtonTracker tracker(button, anchor);
        tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
        // An enabled button must show hilited while pressed, whatever it showed before. A dimmed
        // one must still show its old state, so for a dimmed button `fHiliteBefore` has to match
        // the button when `Click` is called.
        EXPECT_EQ(button->IsDimmed() ? fHiliteBefore : true, button->GetHilite()) << "pressed";
        current = release;
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
        tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
    }
    bool fHiliteBefore = false;
};

// Each row gets a fresh scene, so no hilite or logged event carries over from the row before.
TEST(TStateButton, ReleaseInsideStaysHilitedAndSends3ReleaseOutsideRestoresAndSendsNothing) {
    struct Case {
        bool hiliteBefore;
        Point32 release;
        bool hiliteAfter;
        bool sends;
    };
    // With a width of 60, h = 59 is still inside and h = 61 is outside; with a height of 20, v =
    // 25 is below the button. The row that starts hilited and ends at {10, 61} expects true again:
    // a release outside brings back the earlier state and does not simply switch the hilite off.
    const Case kCases[] = {
        {false, {10, 30}, true, true},  {true, {10, 30}, true, true},    {false, {10, 59}, true, true},
        {false, {10, 61}, false, false}, {true, {10, 61}, true, false}, {false, {25, 30}, false, false},
    };
    for (const Case& c : kCases) {
        TButtonScene s;
        s.button->SetHilite(c.hiliteBefore, false);
        s.fHiliteBefore = c.hiliteBefore;
        s.Click(c.release);
        const std::string where = std::to_string(c.release.v) + "," + std::to_string(c.release.h) + " from " +
                                  std::to_string(c.hiliteBefore);
        EXPECT_EQ(c.hiliteAfter, s.button->GetHilite()) << where;
        const auto& entries = s.scene.pane->Entries();
        if (c.sends) {
            // Stops the test here when the count is wrong, because the next lines read
            // `entries[0]`.
            ASSERT_EQ(1u, entries.size()) << where;
            EXPECT_EQ(kStateButtonMessage, entries[0].event) << where;
            EXPECT_EQ(s.button, entries[0].source) << where;
        } else {
            EXPECT_TRUE(entries.empty()) << where;
        }
    }
}

TEST(TStateButton, ADimmedButtonIgnoresTheClick) {
    TButtonScene s;
    // `fHiliteBefore` keeps its default of false, which is what a new button shows, so the check
    // inside `Click` compares with the right state.
    s.button->SetDimmed(true, false, false);
    s.Click({10, 30});
    EXPECT_FALSE(s.button->GetHilite());
    EXPECT_TRUE(s.scene.pane->Events().empty());
}

TEST(TStateButton, DrawsItselfAndItsSubviewsOnlyWhileWhollyInsideItsScroller) {
    struct Case {
        Point32 location; // in the scroller of 30 x 100
        bool drawn;
    };
    // The button is 20 x 60 in a scroller of 30 x 100. At {10, 40} its far edges are 10 + 20 = 30
    // and 40 + 60 = 100, which still counts as inside. At {0, 41} the right edge is 101 and at
    // {11, 0} the bottom is 31: one pixel over is enough to stop the drawing.
    const Case kCases[] = {
        {{0, 0}, true},    {{10, 40}, true},  // touching the right and bottom edges
        {{0, 41}, false}, {{0, -1}, false}, {{11, 0}, false}, {{0, 90}, false},
    };
    for (const Case& c : kCases) {
        TButtonScene s(c.location);
        auto* inner = new TDrawCounter;
        // The inner view lies wholly inside the scroller in every row: at {0, 90} it covers h 92
        // to 100, at {11, 0} v 13 to 21. A count of 0 therefore comes from the button holding back
        // its subviews, not from the inner view being out of sight.
        inner->InitView(nullptr, s.button, {2, 2}, {8, 8}, kSizeKeepCurrent, kSizeKeepCurrent);
        TControlPort& port = s.scene.Port();
        // Drops what building the scene may have logged, so that the title found below comes from
        // this drawing pass.
        port.fDrawing.clear();
        s.scene.pane->HandleDraw(&port, s.scene.pane->GetExtent());
        const bool titled = std::any_of(port.fDrawing.begin(), port.fDrawing.end(),
                                        [](const std::string& d) { return d.starts_with("text ") && d.ends_with(" Go"); });
        const std::string where = std::to_string(c.location.v) + "," + std::to_string(c.location.h);
        EXPECT_EQ(c.drawn, titled) << where;
        EXPECT_EQ(c.drawn ? 1 : 0, inner->fDraws) << where;
        // The function must agree with what was drawn, since both follow the same rule.
        EXPECT_EQ(c.drawn, IsButtonFullyVisible(s.button)) << where;
    }
}

TEST(TStateButton, WithoutAScrollerItIsNeverFullyVisible) {
    TControlScene scene;
    auto* button = new TStateButton(TabLook::No, FlatLook::No);
    button->InitWith(scene.pane, {0, 0}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Go"));
    EXPECT_FALSE(IsButtonFullyVisible(button));
}

TEST(TStateButton, ARightButtonClickIsNotTaken) {
    TSavedUIDefaults saved;
    GetUIDefaults().nativeLook = 1; // controls may take the keyboard target
    TButtonScene s;
    // Whatever lies inside the button never sees the click either.
    auto* inside = new TClickTaker;
    // It covers the whole button, so a press at {10, 30} falls on it too and would be counted if
    // the button passed the click on.
    inside->InitView(nullptr, s.button, {0, 0}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    KEvent right(nullptr);
    right.fRightButton = true;
    EXPECT_FALSE(s.button->HandleMouseDown({10, 30}, right, nullptr));
    EXPECT_EQ(0, inside->fClicks);
    EXPECT_NE(static_cast<KView*>(s.button), s.scene.window->GetTarget()) << "the click left the target alone";
    EXPECT_FALSE(s.button->GetHilite());

    // The counterpart to the right click: the same point and the same views, with just the mouse
    // button changed. It shows that the 0 above was due to the right button and not to a view
    // placed where no click arrives.
    KEvent left(nullptr);
    left.fLeftButton = true;
    EXPECT_TRUE(s.button->HandleMouseDown({10, 30}, left, nullptr));
    EXPECT_EQ(1, inside->fClicks) << "a left click goes the view's way";
}

TEST(TStateButton, ANewButtonDrawsItsLabelInTheShadowColourUntilItsOwnerClearsTheFlag) {
    TSavedUIDefaults saved;
    KUIDefaults& ui = GetUIDefaults();
    // Two shadows that cannot be mistaken for one another in the log: 0x8080 is written as 32896
    // and 0x1010 as 4112.
    ui.shadow = {0x8080, 0x8080, 0x8080};
    ui.darkShadow = {0x1010, 0x1010, 0x1010};
    TButtonScene s;
    TControlPort& port = s.scene.Port();
    // Keeps the order of the log, so `front()` is the first colour that the drawing sets.
    const auto colours = [&] {
        std::vector<std::string> found;
        for (const std::string& d : port.fDrawing)
            if (d.starts_with("color ")) found.push_back(d);
        return found;
    };
    port.fDrawing.clear();
    s.button->Draw(port, s.button->GetExtent());
    ASSERT_FALSE(colours().empty());
    EXPECT_EQ("color 32896 32896 32896", colours().front()) << "a new button's label is dimmed";
    s.button->SetDimmedLabel(false);
    port.fDrawing.clear();
    s.button->Draw(port, s.button->GetExtent());
    EXPECT_EQ("color 4112 4112 4112", colours().front());
}

} // namespace

} // namespace TStateButtonTestFile
