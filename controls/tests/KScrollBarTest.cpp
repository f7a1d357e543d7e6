// The scroll bars: the events they take, the steps while pressed, the scroll views they drive and
// the id a scroll view scroll bar takes from its first scroll view.
#include "controls/KScrollBar.h"

#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

namespace KScrollBarTestFile {

using namespace control_test;

namespace {

/// A scroll view that records what its bars ask and snaps thumb values by `fSnap`.
class TRecordingScrollView final : public KScrollView {
public:
    // The answer is how far the bar should move: 10 for a page down and 1 for any other part, so
    // the bar's value shows which part was asked for.
    int32_t ScrollByPart(int32_t orientation, int16_t part) override {
        fParts.push_back(part);
        fOrientation = orientation;
        return part == kPageDownPart ? 10 : 1;
    }
    // The answer is an adjustment that the bar adds to the thumb's value, not the new value
    // itself.
    int32_t ScrollToValue(int32_t orientation, int32_t value) override {
        fValues.push_back(value);
        fOrientation = orientation;
        return fSnap;
    }
    std::vector<int16_t> fParts;
    std::vector<int32_t> fValues;
    // Stays -1 until a bar asks for something.
    int32_t fOrientation = -1;
    int32_t fSnap = 0;
};

TRecordingScrollView* NewScroller(KView* superview, OSType id) {
    auto* scroller = new TRecordingScrollView;
    scroller->InitView(nullptr, superview, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The id must be set before a bar is attached, because a bar with a blank id makes its own
    // from it.
    scroller->SetId(id);
    return scroller;
}

// InitWith also attaches the scroll view, so the bar counts one scroller from the start and the
// scroll view knows it as its bar for that orientation.
KScrollViewScrollBar* NewScrollerBar(KView* superview, int32_t orientation, KScrollView* scroller,
                                     int32_t maximum = 100) {
    auto* bar = new KScrollViewScrollBar;
    bar->InitWith(superview, {0, 100}, {100, 16}, kSizeKeepCurrent, kSizeKeepCurrent, orientation, maximum,
                  scroller);
    return bar;
}

OSType IdOf(KEventHandler& handler) {
    OSType id = 0;
    handler.GetId(id);
    return id;
}

TEST(KScrollBar, IgnoresTheHiliteEvents) {
    TControlScene scene;
    auto* bar = new KScrollBar;
    bar->InitWith(scene.pane, {0, 0}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent, kVerticalBar, 0, 0, 10);
    EXPECT_EQ(kVerticalScrollBarMessage, bar->GetMessage());
    // The bar is passed as the sender, as it would be for its own events. Neither the control nor
    // its peer may change, so both are asked.
    for (int32_t event : {kHiliteOnEvent, kHiliteOffEvent, kHiliteInvertEvent}) {
        bar->HandleEvent(event, bar, nullptr);
        EXPECT_FALSE(bar->GetHilite()) << event;
        EXPECT_FALSE(PeerOf(*bar).IsHilited()) << event;
    }
    EXPECT_TRUE(scene.pane->Events().empty()) << "nothing goes up the chain";
}

TEST(KScrollBar, StepsSendTheMessageOnlyWhenTheValueMovedSinceThePress) {
    TControlScene scene;
    auto* bar = new KScrollBar;
    // The bar starts at its maximum, so that a step down cannot move it.
    bar->InitWith(scene.pane, {0, 0}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, 10, 0, 10);
    KEvent click(nullptr);
    // The press records the value, here 10, and later part events are measured against it.
    bar->DoMouseDown({5, 5}, click, nullptr);
    EXPECT_EQ(10, bar->GetValueAtPress());
    bar->TrackAction(kLineDownPart); // at the maximum already
    // The value is still the 10 of the press, so the event ends here without a message.
    bar->HandleEvent(kLineDownPart, bar, nullptr);
    EXPECT_EQ(10, bar->GetValue());
    EXPECT_TRUE(scene.pane->Events().empty());

    // The step takes the value from 10 to 9. It now differs from the value at the press, so the
    // part event that follows sends the message.
    bar->TrackAction(kPageUpPart);
    EXPECT_EQ(9, bar->GetValue());
    bar->HandleEvent(kPageUpPart, bar, nullptr);
    EXPECT_EQ(std::vector<int32_t>{kHorizontalScrollBarMessage}, scene.pane->Events());
}

TEST(KScrollBar, ScrollByStaysWithinTheRange) {
    TControlScene scene;
    auto* bar = new KScrollBar;
    bar->InitWith(scene.pane, {0, 0}, {16, 100}, kSizeKeepCurrent, kSizeKeepCurrent, kHorizontalBar, 5, 0, 10);
    bar->ScrollBy(100);
    EXPECT_EQ(10, bar->GetValue());
    // The sum 10 - 2147483647 = -2147483637 still fits in 32 bits, so this tests the clamp to the
    // minimum and not an overflow.
    bar->ScrollBy(-0x7FFFFFFF);
    EXPECT_EQ(0, bar->GetValue());
}

TEST(KScrollViewScrollBar, ABlankIdTakesTheScrollViewsIdWithItsOrientation) {
    TControlScene scene;
    TRecordingScrollView* scroller = NewScroller(scene.pane, 'abcd');
    KScrollViewScrollBar* vertical = NewScrollerBar(scene.pane, kVerticalBar, scroller);
    KScrollViewScrollBar* horizontal = NewScrollerBar(scene.pane, kHorizontalBar, scroller);
    // The first three characters of 'abcd' are kept and the last is replaced by v or h, which
    // gives the two bars of one scroll view different ids.
    EXPECT_EQ(OSType('abcv'), IdOf(*vertical));
    EXPECT_EQ(OSType('abch'), IdOf(*horizontal));
    EXPECT_EQ(vertical, scroller->GetScrollBar(kVerticalBar));
    EXPECT_EQ(horizontal, scroller->GetScrollBar(kHorizontalBar));

    auto* named = new KScrollViewScrollBar;
    // The id is set before InitWith attaches the scroll view, so it is no longer blank by then and
    // is left alone.
    named->SetId('mine');
    named->InitWith(scene.pane, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent, kVerticalBar, 10, scroller);
    EXPECT_EQ(OSType('mine'), IdOf(*named));
}

TEST(KScrollViewScrollBar, AGoneBarIsForgottenByItsScrollViews) {
    TControlScene scene;
    TRecordingScrollView* scroller = NewScroller(scene.pane, 'abcd');
    KScrollViewScrollBar* bar = NewScrollerBar(scene.pane, kVerticalBar, scroller);
    scene.pane->RemoveSubView(bar);
    // The bar's destructor has to tell the scroll view, which would otherwise keep a pointer to a
    // deleted bar.
    delete bar;
    EXPECT_EQ(nullptr, scroller->GetScrollBar(kVerticalBar));
}

TEST(KScrollViewScrollBar, AScrollViewThatLeftTheBarAndWentIsNotDriven) {
    enum class Leaves { ForAnotherBar, ForNone };
    for (Leaves leaves : {Leaves::ForAnotherBar, Leaves::ForNone}) {
        SCOPED_TRACE(leaves == Leaves::ForAnotherBar ? "another bar" : "no bar");
        TControlScene scene;
        TRecordingScrollView* kept = NewScroller(scene.pane, 'abcd');
        TRecordingScrollView* gone = NewScroller(scene.pane, 'efgh');
        // The scroll view that will go is attached first, which makes it the one that scrolls by
        // parts. Once it has left, that role must pass to the other.
        KScrollViewScrollBar* bar = NewScrollerBar(scene.pane, kVerticalBar, gone);
        bar->AttachScroller(kept);
        if (leaves == Leaves::ForAnotherBar)
            NewScrollerBar(scene.pane, kVerticalBar, gone); // deleted with the scroll view
        else
            gone->SetScrollBar(nullptr, kVerticalBar);
        // Counted before the deletion, so it is the leaving that takes the scroll view off the
        // bar's list, not its destructor.
        EXPECT_EQ(1, bar->CountScrollers());
        // From here a pointer left in the bar would be a dangling one, and the two calls below
        // would go through it.
        delete gone;

        // The part reaches the remaining scroll view, which is now the first.
        bar->ScrollByPart(kPageDownPart);
        EXPECT_EQ(std::vector<int16_t>{kPageDownPart}, kept->fParts);
        bar->ThumbMoved(10, 40);
        EXPECT_EQ(std::vector<int32_t>{40}, kept->fValues);
    }
}

TEST(KScrollViewScrollBar, DrivesItsScrollViewsAndFollowsTheirAnswers) {
    TControlScene scene;
    TRecordingScrollView* first = NewScroller(scene.pane, 'abcd');
    TRecordingScrollView* second = NewScroller(scene.pane, 'efgh');
    KScrollViewScrollBar* bar = NewScrollerBar(scene.pane, kHorizontalBar, first);
    bar->AttachScroller(second);
    // A null scroll view is ignored, so the count stays at two.
    bar->AttachScroller(nullptr);
    EXPECT_EQ(2, bar->CountScrollers());

    // The first scroll view answers a page down with 10, and the bar moves from 0 by that amount.
    bar->ScrollByPart(kPageDownPart);
    EXPECT_EQ(std::vector<int16_t>{kPageDownPart}, first->fParts);
    EXPECT_TRUE(second->fParts.empty()) << "only the first scroll view scrolls by parts";
    EXPECT_EQ(kHorizontalBar, first->fOrientation);
    EXPECT_EQ(10, bar->GetValue());

    first->fSnap = 2;
    second->fSnap = 1;
    // Both scroll views are given the same 40; the second does not see the first one's adjustment.
    // The bar then takes 40 + 2 + 1 = 43.
    bar->ThumbMoved(10, 40);
    EXPECT_EQ(std::vector<int32_t>{40}, first->fValues);
    EXPECT_EQ(std::vector<int32_t>{40}, second->fValues);
    EXPECT_EQ(43, bar->GetValue()) << "the snapping adjustments add up";
}

TEST(KScrollBar, IsReadFromAViewStream) {
    TControlScene scene;
    RegisterStandardControls();
    ControlDescription description;
    description.view.className = "KScrollBar";
    description.view.id = 'bar1';
    description.view.size = {16, 100};
    // The fields are read in this order: the orientation as a byte, where 0 is vertical, then the
    // value, the minimum and the maximum as longs. Value and maximum are both beyond 16 bits, so
    // the range shift is tested on this path too.
    description.classFields = [](TObjectStreamWriter& w) {
        w.WriteByte(0);
        w.WriteLong(70000);
        w.WriteLong(0);
        w.WriteLong(100000);
    };
    TResourceChain chain({{'View', 200, PaneResource({description})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* bar = dynamic_cast<KScrollBar*>(pane->FindSubView('bar1'));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(kVerticalBar, bar->GetOrientation());
    EXPECT_EQ(70000, bar->GetValue());
    EXPECT_EQ(100000, bar->GetMaximum());
    // One step gives 100000 / 2 = 50000, still above 32767, so a second is needed, which gives
    // 25000. The same shift turns the value 70000 into the peer's 17500.
    EXPECT_EQ(2, bar->GetRangeShift());
    EXPECT_EQ(17500, PeerOf(*bar).GetValue());
    EXPECT_EQ(kScrollBarPeer, PeerOf(*bar).GetType());
}

} // namespace

}  // namespace KScrollBarTestFile
