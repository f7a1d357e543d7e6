// The tab view over state buttons, built from the program's strips and the test tab lists of
// buttontabs.r: tab widths, scrolling with the arrows, the arrows' states, the flat look on a
// white host, clicks and events 3 and 45, and the resting drag that switches tabs.
#include "controls/TTabsView.h"

#include "controls/KScrollView.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KDrawers.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TTabsViewTestFile {

using namespace control_test;

namespace {

/// The test tab lists: "Go", "Rendering", "Camera" (the tests' own, whose third field the tab
/// view ignores); and eight tabs of the program's that do not fit 300 pixels.
constexpr int16_t kThreeTabs = 5520, kEightTabs = 5521;

// Layout of the list: a 16-bit count, then for each tab a 16-bit page id, a length byte with the
// title's characters, and a 16-bit third field. "Go" takes 2 + 1 + 2 + 2 = 7 bytes.
resource_test::Resource ThreeTabsList() {
    resource_test::Bytes b;
    resource_test::Put16(b, 3);
    for (const auto& [title, third] :
         {std::pair<std::string, int16_t>{"Go", 0}, {"Rendering", 0}, {"Camera", 7}}) {
        // -1 stands for a tab without a page.
        resource_test::Put16(b, uint16_t(-1));
        b.push_back(uint8_t(title.size()));
        b.insert(b.end(), title.begin(), title.end());
        resource_test::Put16(b, uint16_t(third));
    }
    return {'TABS', kThreeTabs, b};
}

// Adds the three-tab list to whatever a test brings along, so `kThreeTabs` can be built in any
// scene.
std::vector<resource_test::Resource> WithThreeTabs(std::vector<resource_test::Resource> resources) {
    resources.push_back(ThreeTabsList());
    return resources;
}

/// The headless scene with the program's resources behind an empty chain: a host 'HOST' below a
/// tab view of 24 x 300 at (16, 0) in the pane, built from a tab list and opened. The port measures every
/// character 7 pixels wide.
struct TTabsScene {
    // Declared first and so destroyed last: the scene and the resource chain are gone before the
    // saved defaults are.
    TSavedUIDefaults saved;
    TControlScene scene;
    TResourceChain chain;
    KView* host = nullptr;
    TTabsView* tabs = nullptr;

    /// `resources` come before the program's; `pagesOn` is set before the view is built.
    explicit TTabsScene(int16_t tabList, KDrawer* hostBackground = nullptr,
                        std::vector<resource_test::Resource> resources = {}, bool pagesOn = false)
        : chain(WithThreeTabs(std::move(resources))) {
        // Links the program's file behind the test resources. The eight-tab list comes from there,
        // while the three-tab list is the tests' own.
        chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        GetUIDefaults().buttonFace = {0xC0C0, 0xC0C0, 0xC0C0};
        host = view_test::NewView(scene.pane, {40, 0, 190, 300});
        // The tab view is never handed a pointer to the host; this id is the link between them, so
        // it is set before the tab view is built.
        host->SetId(kTabHostId);
        if (hostBackground) host->AddDrawer(hostBackground, 1, false);
        tabs = new TTabsView;
        tabs->InitView(nullptr, scene.pane, {16, 0}, {24, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        // The reference value names the 'TABS' list. It is set before `DoPostCreate` and `Open`,
        // as is the pages switch, because the buttons are built from it during those calls.
        tabs->SetReferenceValue(tabList);
        tabs->SetPagesOn(pagesOn);
        tabs->DoPostCreate(nullptr);
        tabs->Open();
    }
    // `number` counts from 1, as the tab view counts its tabs, and has to exist in the list that
    // the scene was built from.
    TStateButton& Button(int32_t number) const {
        TStateButton* button = tabs->FindTabButton(number);
        EXPECT_NE(nullptr, button) << number;
        return *button;
    }
    /// The button's extent in its scroller's coordinates.
    Rect32 InScroller(int32_t number) const {
        // Starts from the button's own extent and converts it one superview at a time until the
        // scroller is reached, so the result includes how far the strip is scrolled. In a strip
        // that has not moved, the second of the three tabs gives 50 to 121.
        KView* button = &Button(number);
        KView* scroller = button->GetScroller(false);
        Rect32 extent = button->GetExtent();
        for (KView* v = button; v != scroller; v = v->GetSuperView()) extent = v->LocalToSuperRect(extent);
        return extent;
    }
    KView& Arrow(OSType id) const { return *tabs->FindSubView(id); }
};

TEST(TTabsView, EachButtonIsItsBoldTitlePlus8WideAndAtLeast50SideBySide) {
    TTabsScene s(kThreeTabs);
    struct Case {
        int32_t number;
        const char* title;
        int32_t left, width;
    };
    // "Go" 14 + 8 and "Camera" 42 + 8 are raised to 50; "Rendering" is 63 + 8.
    const Case kCases[] = {{1, "Go", 0, 50}, {2, "Rendering", 50, 71}, {3, "Camera", 121, 50}};
    ASSERT_EQ(3, s.tabs->GetStrip()->CountSubViews());
    for (const Case& c : kCases) {
        const TStateButton& button = s.Button(c.number);
        EXPECT_STREQ(c.title, button.GetTitle().GetText());
        // Each left edge is the sum of the widths before it: 0, then 50, then 50 + 71 = 121, with
        // no gap between.
        EXPECT_EQ(c.left, button.GetLocation().h) << c.title;
        EXPECT_EQ(c.width, button.GetSize().h) << c.title;
        EXPECT_EQ(24 - 4, button.GetSize().v) << c.title;
        // A new state button starts with a dimmed label, so the tab view has to clear that flag
        // for each button it makes.
        EXPECT_FALSE(button.GetDimmedLabel()) << c.title;
    }
    EXPECT_EQ(kNoCurrentTab, s.tabs->GetCurrentTab());
}

TEST(TTabsView, WithEveryButtonFullyVisibleBothArrowsAreDisabledAndDimmed) {
    TTabsScene s(kThreeTabs);
    // The last of the three tabs ends at 121 + 50 = 171, well within the strip, so there is
    // nothing to scroll to on either side.
    for (OSType id : {kTabLeftArrowId, kTabRightArrowId}) {
        EXPECT_FALSE(s.Arrow(id).IsEnabled());
        EXPECT_TRUE(s.Arrow(id).IsDimmed());
    }
}

TEST(TTabsView, ScrollingRightRevealsTheNextButtonWith2PixelsToSpareAndLeftTheOneBefore) {
    TTabsScene s(kEightTabs);
    // General 57, Rendering 71, Lights 50, Camera 50 fit the strip of 300 - 36 (the arrows);
    // Materials (228 to 299) does not.
    const int32_t stripWidth = s.tabs->GetStrip()->GetSize().h;
    ASSERT_EQ(264, stripWidth);
    // The first four tabs end at 57 + 71 + 50 + 50 = 228, within 264; the fifth ends at 299 and is
    // cut off, which is why the right arrow alone is enabled.
    EXPECT_TRUE(IsButtonFullyVisible(&s.Button(4)));
    EXPECT_FALSE(IsButtonFullyVisible(&s.Button(5)));
    EXPECT_FALSE(s.Arrow(kTabLeftArrowId).IsEnabled());
    EXPECT_TRUE(s.Arrow(kTabRightArrowId).IsEnabled());

    // Sends the arrow's event directly, with the arrow as its source, in place of a click on it.
    s.tabs->DoEvent(kTabArrowEvent, &s.Arrow(kTabRightArrowId), nullptr);
    // The fifth tab's right edge moves from 299 to 262, so the strip has shifted by 37. The first
    // tab then starts at -37 and is no longer wholly visible, and that enables the left arrow.
    EXPECT_EQ(stripWidth - 2, s.InScroller(5).right);
    EXPECT_TRUE(IsButtonFullyVisible(&s.Button(5)));
    EXPECT_FALSE(IsButtonFullyVisible(&s.Button(1)));
    EXPECT_TRUE(s.Arrow(kTabLeftArrowId).IsEnabled());
    EXPECT_FALSE(s.Arrow(kTabLeftArrowId).IsDimmed());
    EXPECT_TRUE(s.scene.pane->Events().empty()) << "scrolling selects nothing";

    s.tabs->DoEvent(kTabArrowEvent, &s.Arrow(kTabRightArrowId), nullptr);
    EXPECT_EQ(stripWidth - 2, s.InScroller(6).right);

    s.tabs->DoEvent(kTabArrowEvent, &s.Arrow(kTabLeftArrowId), nullptr);
    // Lights was the first shown: Rendering comes in 2 pixels from the left edge.
    EXPECT_EQ(2, s.InScroller(2).left);
    // The second tab starts at 57 in the strip and now shows at 2, a shift of 55, so the view
    // covers 55 to 319. The sixth tab starts at 299 and is at least 50 wide, so it ends at 349 or
    // later and is cut off.
    EXPECT_FALSE(IsButtonFullyVisible(&s.Button(6)));
}

TEST(TTabsView, SelectingATabOutOfSightScrollsItIn) {
    TTabsScene s(kEightTabs);
    // No arrow is used: selecting has to bring the tab in by itself, with the same 2 pixels to
    // spare at the right edge.
    s.tabs->SelectTab(8);
    EXPECT_EQ(8, s.tabs->GetCurrentTab());
    EXPECT_TRUE(s.Button(8).GetHilite());
    EXPECT_EQ(s.tabs->GetStrip()->GetSize().h - 2, s.InScroller(8).right);
    // The last tab is wholly visible, so nothing is left to reveal on the right.
    EXPECT_FALSE(s.Arrow(kTabRightArrowId).IsEnabled());
    s.tabs->SelectTab(1);
    EXPECT_FALSE(s.Button(8).GetHilite());
    EXPECT_TRUE(IsButtonFullyVisible(&s.Button(1)));
}

TEST(TTabsView, ButtonsAreFlatExactlyOnAWhiteHostAndTakeItsColour) {
    struct Case {
        KDrawer* background;
        RGBColor16 colour;
        bool flat;
    };
    // The loop visits each row once, so each drawer is attached to the host of one scene and not
    // shared between two.
    const Case kCases[] = {{new KWhiteDrawer, kWhiteRGB, true}, {new KGrayDrawer, {0xC0C0, 0xC0C0, 0xC0C0}, false}};
    for (const Case& c : kCases) {
        TTabsScene s(kThreeTabs, c.background);
        for (int32_t number = 1; number <= 3; ++number) {
            EXPECT_EQ(c.flat, s.Button(number).IsFlatLook()) << number;
            EXPECT_EQ(c.colour, s.Button(number).GetBackgroundColour()) << number;
        }
    }
}

TEST(TTabsView, AClickOnATabSelectsItAndSends45AndEvent3FromElsewhereOnlySends45) {
    TTabsScene s(kThreeTabs);
    TStateButton& second = s.Button(2);
    // The point lies inside a tab of 20 x 50 as well as one of 20 x 71, so the same anchor serves
    // for both trackers in this test.
    Point32 anchor{10, 20}, previous = anchor, current = anchor;
    TStateButtonTracker tracker(&second, anchor);
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
    EXPECT_EQ(2, s.tabs->GetCurrentTab());
    EXPECT_TRUE(second.GetHilite());
    // The pane sees event 45 alone. The button's own event 3 stops at the tab view, which answers
    // it by selecting the tab and reporting the change under its own name.
    ASSERT_EQ(std::vector<int32_t>{kTabChangedEvent}, s.scene.pane->Events());
    EXPECT_EQ(s.tabs, s.scene.pane->Entries()[0].source);

    s.scene.pane->Clear();
    // The host is not one of the tab buttons, so there is no tab to select: the current tab stays
    // at 2 and 45 is still sent.
    s.tabs->DoEvent(kStateButtonMessage, s.host, nullptr);
    EXPECT_EQ(2, s.tabs->GetCurrentTab());
    EXPECT_EQ(std::vector<int32_t>{kTabChangedEvent}, s.scene.pane->Events());

    // A click on the first tab released outside it changes nothing.
    s.scene.pane->Clear();
    TStateButtonTracker away(&s.Button(1), anchor);
    away.TrackMouse(kTrackBegin, anchor, previous, current, false);
    // Moved after the press, and well past the first tab's width of 50. The press hilited that
    // tab, and the release outside has to undo this without touching the second.
    current = {10, 200};
    away.TrackMouse(kTrackEnd, anchor, previous, current, false);
    EXPECT_EQ(2, s.tabs->GetCurrentTab());
    EXPECT_FALSE(s.Button(1).GetHilite());
    EXPECT_TRUE(s.scene.pane->Events().empty());
}

/// A 'TABS' list: per tab the page's 'View' id and the title; the third field 0.
resource_test::Bytes TabList(const std::vector<std::pair<int16_t, std::string>>& tabs) {
    resource_test::Bytes bytes;
    // The count comes first and the tabs follow without padding; a title of three letters makes a
    // tab of 2 + 1 + 3 + 2 = 8 bytes.
    resource_test::Put16(bytes, uint32_t(tabs.size()));
    for (const auto& [page, title] : tabs) {
        resource_test::Put16(bytes, uint16_t(page));
        bytes.push_back(uint8_t(title.size()));
        bytes.insert(bytes.end(), title.begin(), title.end());
        resource_test::Put16(bytes, 0);
    }
    return bytes;
}

TEST(TTabsView, WithPagesOnTheSelectedTabsPageFillsTheHostAndATabWithoutAPageKeepsTheOldOne) {
    constexpr int16_t kList = 700, kFirstPage = 701, kThirdPage = 703;
    // Both pages are 10 x 10 while the host is 150 x 300, so equal sizes below prove that the page
    // was stretched to fill it.
    view_test::ViewDescription first{.id = 'PAG1', .size = {10, 10}};
    view_test::ViewDescription third{.id = 'PAG3', .size = {10, 10}};
    TTabsScene s(kList, nullptr,
                 {{'TABS', kList, TabList({{kFirstPage, "One"}, {-1, "Two"}, {kThirdPage, "Three"}})},
                  {'View', kFirstPage, view_test::ViewResource(first)},
                  {'View', kThirdPage, view_test::ViewResource(third)}},
                 true);
    s.tabs->SelectTab(1);
    KView* page = s.tabs->GetCurrentPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page, s.host->FindSubView('PAG1'));
    EXPECT_EQ(s.host->GetSize(), page->GetSize());

    // The second tab has -1 as its page, so the selection is refused as a whole: neither the
    // current tab nor the page changes.
    s.tabs->SelectTab(2);
    EXPECT_EQ(1, s.tabs->GetCurrentTab()) << "no page: the old tab stays current";
    EXPECT_EQ(page, s.tabs->GetCurrentPage());

    s.tabs->SelectTab(3);
    EXPECT_EQ(3, s.tabs->GetCurrentTab());
    // Looked up by id, since `page` points to a view that no longer exists after the switch and
    // must not be used.
    EXPECT_EQ(nullptr, s.host->FindSubView('PAG1')) << "the old page is deleted";
    EXPECT_EQ(s.host->FindSubView('PAG3'), s.tabs->GetCurrentPage());
    EXPECT_EQ(1, s.host->CountSubViews());
}

TEST(TTabsView, ADamagedTabListRaisesAndAMissingOneGivesNoTabs) {
    const resource_test::Bytes cut = [] {
        resource_test::Bytes b = TabList({{-1, "One"}, {-1, "Two"}});
        // The full list is 2 + 8 + 8 = 18 bytes. Without the last 3, the second title still claims
        // three letters but just two are left, and its third field is gone.
        b.resize(b.size() - 3);
        return b;
    }();
    // The failure comes out of the scene's constructor, where the tab view is built from the list.
    EXPECT_THROW(TTabsScene(700, nullptr, {{'TABS', 700, cut}}), TFailure);
    // No 'TABS' list 699 is added here, and a missing list is no failure: the strip is made and
    // stays empty.
    TTabsScene none(699);
    EXPECT_EQ(0, none.tabs->GetStrip()->CountSubViews());
}

TEST(TTabsView, ADragRestingOnATabFor30TicksWithin3PixelsSwitchesToIt) {
    struct Case {
        Point16 move; // {v, h}, made after 10 ticks
        bool switches;
    };
    // The two directions differ by one pixel: from a start at 100, positions 97 to 102 still count
    // as resting, while 96 and 103 do not. Each axis is tried alone at its limit.
    const Case kCases[] = {{{0, 0}, true},   {{2, 2}, true},   {{-3, -3}, true}, {{0, 3}, false},
                           {{3, 0}, false}, {{0, -4}, false}, {{-4, 0}, false}};
    for (const Case& c : kCases) {
        // Stands in for the real clock, so the wait takes no real time and its length does not
        // depend on the machine.
        winapi::testing::VirtualClockScope clock;
        TTabsScene s(kThreeTabs);
        THeadlessPlatform& platform = s.scene.platform;
        const Point16 start{100, 200};
        platform.SetMouse(start);
        platform.SetButtonsDown(true, false);
        int32_t pauses = 0;
        platform.SetPauseHook([&](int32_t milliseconds) {
            // Time passes here and nowhere else in the test; without this the tab view would wait
            // for ticks that never come.
            winapi::AdvanceClock(uint64_t(milliseconds));
            // The mouse moves once, at the tenth pause. Later pauses just let time pass, so a
            // small move is followed by the rest of the wait.
            if (++pauses != 10) return;
            Point16 moved = start;
            moved.v = int16_t(moved.v + c.move.v);
            moved.h = int16_t(moved.h + c.move.h);
            platform.SetMouse(moved);
        });
        // Over the second tab (50 to 121).
        KView* answer = s.tabs->FindViewAt('drag', {10, 80}, nullptr);
        const std::string where = std::to_string(c.move.v) + "," + std::to_string(c.move.h);
        // A switch needs the full 30 pauses. A drag that moves too far can give up early, but not
        // before the tenth pause, when the move happens.
        EXPECT_GE(pauses, c.switches ? 30 : 10) << where;
        if (c.switches) {
            EXPECT_EQ(s.tabs, answer) << where;
            EXPECT_EQ(2, s.tabs->GetCurrentTab()) << where;
            EXPECT_EQ(std::vector<int32_t>{kTabChangedEvent}, s.scene.pane->Events()) << where;
            EXPECT_EQ(&s.Button(2), s.tabs->GetLastHoveredView()) << where;
            // Resting on it again answers the tab view at once; the drag's end forgets it.
            pauses = 0;
            EXPECT_EQ(s.tabs, s.tabs->FindViewAt('drag', {10, 80}, nullptr)) << where;
            EXPECT_EQ(0, pauses) << where;
            EXPECT_TRUE(s.tabs->FindViewAtDone());
            EXPECT_EQ(nullptr, s.tabs->GetLastHoveredView()) << where;
        } else {
            // A broken-off rest answers null and leaves no trace: no tab is selected and no event
            // is sent.
            EXPECT_EQ(nullptr, answer) << where;
            EXPECT_EQ(kNoCurrentTab, s.tabs->GetCurrentTab()) << where;
            EXPECT_TRUE(s.scene.pane->Events().empty()) << where;
        }
    }
}

} // namespace

} // namespace TTabsViewTestFile
