// Tab views on the headless platform, built from the program's own strips ('View' 555 to 557) and
// the fixture tab lists of resources/program/tabviews.r: layout widths, keyboard navigation that
// wraps, the scroll arrows, deleting the current tab, clicks that end on another tab, drags that
// rest on a tab (virtual clock), and the show-hide tab view's validation and page list.
#include "controls/KTabsView.h"

#include "controls/StandardControls.h"
#include "controls/TabViews.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/ProgramResources.h"
#include "foundation/KEvent.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KIconCache.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KTabsViewTestFile {

using namespace control_test;

namespace {

constexpr int16_t kThreeTabs = 5560;  // "Objects", "Materials", "Lights", pages 'PG01' to 'PG03'
constexpr int16_t kTwoShortTabs = 5564; // "A", "B", no pages
// Tabs are at least 50 pixels wide, so eight need 400 pixels or more and cannot fit the 200-pixel
// strip of the arrow test.
constexpr int16_t kEightTabs = 5565;
// No list of this id is read from the program's resources: the test that uses it supplies the
// record itself through a TResourceChain.
constexpr int16_t kDamagedTabs = 5566;
// The layout numbers below derive from this height: straight tabs start at half of it (12), and
// the tab area is 4 pixels lower than the view (20).
constexpr int32_t kHeight = 24;

/// A tab view that makes its pages (as the program's tab views do) and navigates by keys; the
/// test chooses the look.
class TPagedTabs : public KTabsView {
public:
    // Both switches are set before the view is initialised. A plain KTabsView without them does
    // not react to Ctrl+Tab, which the plain-tab test relies on.
    TPagedTabs() {
        fPagesOn = true;
        fKeyboardNavigation = true;
    }
    // Stores the flag and nothing more; the tab rectangles follow when LayoutTabs runs afterwards.
    void SetSlanted(bool slanted) { fSlanted = slanted; }
};

/// A page that never validates.
class TInvalidPage final : public KView {
public:
    // KShowHideTabView asks the current page this before leaving it, so answering false pins the
    // view to this page's tab.
    bool Validate() override { return false; }
};

struct TKey : KEvent {
    // Ctrl is carried by fCommandModifier. The characters used in this file are 9 for Tab, 28 for
    // the left arrow and 29 for the right arrow.
    TKey(uint16_t character, bool ctrl, bool shift) : KEvent(nullptr) {
        fCharacter = character;
        fCommandModifier = ctrl;
        fShift = shift;
    }
};

/// The control scene's window and recording pane on that platform, with the program's resources
/// and classes and a host view 'HOST' beside the tab views.
struct TTabsScene {
    // Members are built in this order and destroyed in reverse, so the window with its views goes
    // away while both platforms still exist.
    THeadlessPlatform platform{"/nowhere/tessera"};
    pixel_test::TPixelTestPlatform pixels; // outlives the icon cache's pixel maps
    // Must stay declared before window: window's initialiser writes this pointer through &peer,
    // and a later declaration would reset it to nullptr afterwards.
    view_test::TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window{view_test::NewShownWindow(240, 320, &peer)};
    TEventLogView* pane = nullptr;
    TProgramResources resources;
    // A raw pointer to a view that belongs to the pane. A test that deletes the host must clear
    // this, and may not call ShownPages after that.
    KView* host = nullptr;
    TTabsScene() {
        // Port() casts to TControlPort without a check, so this port has to be installed before a
        // test asks for it.
        peer->SetPort(new TControlPort);
        pane = new TEventLogView;
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        // The page views come from 'View' records that name their classes, so the classes are
        // registered before a tab view makes a page.
        RegisterStandardControls();
        peer->SetVisible(false);
        // The arrows' icon cache needs pixel maps, which the headless platform does not make:
        // it is made while a pixel platform stands in front, which then steps back.
        GetIconCache();
        // From here on the headless platform answers, which is what lets tests script the mouse,
        // the pauses and the popup choice through the platform member.
        SetPlatform(&platform);
        host = new KView;
        host->SetId('HOST');
        // Points are vertical first: the host starts at 24, directly below a tab view placed at
        // the pane's origin, and is 150 high and 300 wide.
        host->InitView(nullptr, pane, {kHeight, 0}, {150, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    // A destructor body runs before the members are destroyed, so the cache gives up its pixel
    // maps while pixels is still alive.
    ~TTabsScene() { FreeIconCache(); }
    TControlPort& Port() const { return *static_cast<TControlPort*>(peer->GetPort()); }

    // Builds a tab view of the given class in the pane, beside the host, and takes it through the
    // steps of a view made from a resource. It can be called more than once in a scene, as the
    // arrow test does.
    template <class View = TPagedTabs>
    View* NewTabs(int16_t tabsId, int32_t width = 300) {
        auto* tabs = new View;
        // The reference value is the id of the tab list. It has to be set before DoPostCreate,
        // which builds the tabs from that list.
        tabs->SetReferenceValue(tabsId);
        tabs->InitView(nullptr, pane, {0, 0}, {kHeight, width}, kSizeKeepCurrent, kSizeKeepCurrent);
        tabs->DoPostCreate(nullptr);
        tabs->Open();
        return tabs;
    }
    /// The ids of the host's shown subviews.
    std::vector<std::string> ShownPages() {
        std::vector<std::string> ids;
        // Subviews are numbered from 1, so the loop includes the count itself.
        for (int32_t i = 1; i <= host->CountSubViews(); ++i) {
            KView* page = host->GetSubView(i);
            // Pages that were made earlier stay in the host while hidden; skipping them leaves the
            // page the user would see.
            if (!page->IsShown()) continue;
            OSType id = 0;
            page->GetId(id);
            // A four-character id holds its first character in the highest byte, so shifting by
            // 24, 16, 8 and 0 turns 'PG01' into "PG01".
            ids.push_back(std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)});
        }
        return ids;
    }
};

std::string IdOf(KView* view) {
    // A missing view yields a readable word, so a failed comparison prints "none" instead of
    // crashing the test.
    if (!view) return "none";
    OSType id = 0;
    view->GetId(id);
    return std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// The result is in the tab area's coordinates, vertical first. For "Materials" at {1, 65, 21, 132}
// it is {11, 98}, the halves being rounded down.
Point32 Centre(const KTab& tab) {
    return {(tab.rect.top + tab.rect.bottom) / 2, (tab.rect.left + tab.rect.right) / 2};
}

} // namespace

// The reader -------------------------------------------------------------------------------------

TEST(TabsResource, ReadsEveryEntryAndAnswersFalseForAMissingList) {
    TProgramResources resources;
    // Starting with one stale entry shows that reading replaces the vector's contents: appending
    // would give four entries, not three.
    std::vector<TTabsResourceEntry> entries(1);
    ASSERT_TRUE(ReadTabsResource(kThreeTabs, entries));
    ASSERT_EQ(3u, entries.size());
    // The vector counts from 0 whereas tab numbers count from 1, so entries[1] describes tab 2.
    EXPECT_EQ(5562, entries[1].pageViewId);
    EXPECT_STREQ("Materials", entries[1].title.GetText());
    EXPECT_EQ(-1, entries[1].iconId);
    // A missing list also has to empty the vector, which still holds the three entries read above.
    EXPECT_FALSE(ReadTabsResource(1, entries));
    EXPECT_TRUE(entries.empty());
}

TEST(TabsResource, AListEndingBeforeItsCountRaisesDamaged) {
    // A count of 2 with one entry.
    resource_test::Bytes b;
    // The count promises two entries, but the data stops after 14 bytes: 2 for the count, 2 for
    // the page id, 8 for the title with its length byte and 2 for the icon id. Reading the second
    // entry runs past the end.
    resource_test::Put16(b, 2);
    resource_test::Put16(b, 5561);
    b.push_back(7);
    for (char c : std::string("Objects")) b.push_back(uint8_t(c));
    resource_test::Put16(b, uint16_t(-1));
    TResourceChain chain({{'TABS', kDamagedTabs, b}});
    std::vector<TTabsResourceEntry> entries;
    EXPECT_FAILURE(ReadTabsResource(kDamagedTabs, entries), -39);
}

// Layout -----------------------------------------------------------------------------------------

TEST(KTabsView, TabWidthsComeFromTheBoldTitleAndAreAtLeast50) {
    // Titles are 7 pixels a character here; the strip starts at half the height (12).
    struct Case {
        const char* name;
        int16_t tabs;
        bool slanted;
        std::vector<Rect32> rects;
    };
    // A straight tab is the title plus 4 pixels: "Objects" is 7 * 7 + 4 = 53 (12 to 65),
    // "Materials" 63 + 4 = 67, while "Lights" would be 46 and is raised to 50. Slanted, the first
    // starts at 0 and adds the area's height of 20: 73, 87 and 66. "Lights" is 46 + 20, so the
    // minimum is not applied before the height is added. The overlap is 12: the second starts at
    // 73 - 12 = 61.
    const Case kCases[] = {
        {"short titles", kTwoShortTabs, false, {{1, 12, 21, 62}, {1, 62, 21, 112}}},
        {"long titles", kThreeTabs, false, {{1, 12, 21, 65}, {1, 65, 21, 132}, {1, 132, 21, 182}}},
        // Slanted: width + the height, overlapping the tab before by half the height.
        {"slanted", kThreeTabs, true, {{1, 0, 21, 73}, {1, 61, 21, 148}, {1, 136, 21, 202}}},
    };
    for (const Case& c : kCases) {
        TTabsScene scene;
        TPagedTabs* tabs = scene.NewTabs(c.tabs);
        tabs->SetSlanted(c.slanted);
        // Needed after changing the look, since the setter leaves the rectangles as they were.
        tabs->LayoutTabs();
        // Asserted rather than expected, because the loop below uses the tab number to index the
        // expected rectangles.
        ASSERT_EQ(int32_t(c.rects.size()), tabs->GetTabCount()) << c.name;
        for (int32_t i = 1; i <= tabs->GetTabCount(); ++i)
            EXPECT_EQ(c.rects[size_t(i - 1)], tabs->GetTab(i)->rect) << c.name << " tab " << i;
        // The area is as wide as the last tab's right edge, not as wide as the 300-pixel view.
        EXPECT_EQ((Point32{kHeight - 4, c.rects.back().right}), tabs->GetTabArea()->GetSize()) << c.name;
    }
}

// Keys -------------------------------------------------------------------------------------------

TEST(KTabsView, KeyboardNavigationWrapsAtBothEnds) {
    struct Case {
        const char* name;
        int32_t from;
        uint16_t character;
        bool ctrl, shift;
        int32_t to;
    };
    // Three tabs make the wrap visible: forward from 3 gives 1 and backward from 1 gives 3, with
    // Ctrl+Tab and with the bare arrow keys.
    const Case kCases[] = {
        {"Ctrl+Tab on the last", 3, 9, true, false, 1},
        {"Ctrl+Shift+Tab on the first", 1, 9, true, true, 3},
        {"Ctrl+Tab", 1, 9, true, false, 2},
        {"left on the first", 1, 28, false, false, 3},
        {"right on the last", 3, 29, false, false, 1},
    };
    for (const Case& c : kCases) {
        TTabsScene scene;
        TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
        tabs->SelectTab(c.from);
        // Drops whatever selecting the starting tab logged, so the check for no events below
        // concerns the key alone.
        scene.pane->Clear();
        TKey key{c.character, c.ctrl, c.shift};
        EXPECT_TRUE(tabs->DoKeyEvent(key)) << c.name;
        EXPECT_EQ(c.to, tabs->GetCurrentTab()) << c.name;
        // Comparing the whole list also proves that the page of the tab left behind was hidden.
        EXPECT_EQ(std::vector<std::string>{"PG0" + std::to_string(c.to)}, scene.ShownPages()) << c.name;
        // Keyboard navigation reports no tab change.
        EXPECT_TRUE(scene.pane->Events().empty()) << c.name;
    }
}

TEST(KTabsView, APlainTabGoesOnAndNoKeySelectsWithoutKeyboardNavigation) {
    TTabsScene scene;
    // No tab is selected after creation, so a Ctrl+Tab wrongly taken as navigation would show up
    // as a current tab.
    KTabsView* tabs = scene.NewTabs<KTabsView>(kThreeTabs);
    TKey ctrlTab{9, true, false};
    tabs->DoKeyEvent(ctrlTab);
    EXPECT_EQ(kNoTabSelected, tabs->GetCurrentTab());

    TPagedTabs* paged = scene.NewTabs(kThreeTabs);
    // From the middle tab a step in either direction would change the number, so staying at 2
    // proves that plain Tab does not navigate.
    paged->SelectTab(2);
    TKey tab{9, false, false};
    paged->DoKeyEvent(tab);
    EXPECT_EQ(2, paged->GetCurrentTab());
}

// Scroll arrows ----------------------------------------------------------------------------------

TEST(KTabsView, ArrowsAreEnabledExactlyWhenTheEndTabsAreHidden) {
    TTabsScene scene;
    // The two tabs end at 112 pixels, well inside 300, so neither end is hidden and both arrows
    // stay off.
    TPagedTabs* two = scene.NewTabs(kTwoShortTabs, 300);
    for (OSType id : {OSType('LEFT'), OSType('RGHT')}) {
        KView* arrow = two->FindSubView(id);
        ASSERT_NE(nullptr, arrow);
        EXPECT_FALSE(arrow->IsEnabled());
        EXPECT_TRUE(arrow->IsDimmed());
    }

    // Eight tabs in a narrow strip: only the right arrow at first; scrolled to the last tab, only
    // the left one.
    TPagedTabs* eight = scene.NewTabs(kEightTabs, 200);
    KView* left = eight->FindSubView('LEFT');
    KView* right = eight->FindSubView('RGHT');
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_TRUE(right->IsEnabled());
    EXPECT_FALSE(right->IsDimmed());
    // Selecting a hidden tab scrolls it into view, which hides the first tab and so swaps the
    // enabled arrows.
    eight->SelectTab(8);
    EXPECT_TRUE(eight->IsTabFullyVisible(*eight->GetTab(8)));
    EXPECT_TRUE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());
    // The left arrow steps back one tab at a time.
    int32_t firstVisible = 0;
    // Counting down leaves the lowest fully visible number in firstVisible. Since the left arrow
    // is enabled, tab 1 is hidden and the result is at least 2, which keeps firstVisible - 1 a
    // valid tab number below.
    for (int32_t i = 8; i >= 1; --i)
        if (eight->IsTabFullyVisible(*eight->GetTab(i))) firstVisible = i;
    // Passing the arrow as the event's source imitates a click on it; the tab view tells the
    // direction from which arrow sent the event.
    eight->DoEvent(kTabArrowEvent, left, nullptr);
    EXPECT_TRUE(eight->IsTabFullyVisible(*eight->GetTab(firstVisible - 1)));
}

// Deleting ---------------------------------------------------------------------------------------

TEST(KTabsView, DeletingTheCurrentFirstTabMakesTheSecondCurrentAndShowsItsPage) {
    TTabsScene scene;
    TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
    tabs->SelectTab(1);
    ASSERT_EQ(std::vector<std::string>{"PG01"}, scene.ShownPages());
    tabs->DeleteTab(1, true, true);
    EXPECT_EQ(2, tabs->GetTabCount());
    // The current number stays 1 but now means the former second tab, so title, page and look are
    // checked too: comparing numbers alone would miss a stale page.
    EXPECT_EQ(1, tabs->GetCurrentTab());
    EXPECT_STREQ("Materials", tabs->GetTab(1)->title.GetText());
    EXPECT_EQ(std::vector<std::string>{"PG02"}, scene.ShownPages());
    EXPECT_EQ("PG02", IdOf(tabs->GetCurrentPage()));
    EXPECT_TRUE(tabs->GetTab(1)->drawnSelected);
}

TEST(KTabsView, DeletingTheCurrentMiddleTabShowsTheOneBefore) {
    TTabsScene scene;
    TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
    // The middle tab has a neighbour on both sides, so the outcome shows which is preferred: tab
    // 1, not "Lights", which moves up to number 2.
    tabs->SelectTab(2);
    tabs->DeleteTab(2, true, true);
    EXPECT_EQ(1, tabs->GetCurrentTab());
    EXPECT_EQ(std::vector<std::string>{"PG01"}, scene.ShownPages());
    // The last tab was renumbered.
    EXPECT_STREQ("Lights", tabs->GetTab(2)->title.GetText());
}

TEST(KTabsView, APageDeletedWithItsHostIsForgotten) {
    TTabsScene scene;
    TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
    tabs->SelectTab(1);
    ASSERT_NE(nullptr, tabs->GetCurrentPage());
    // The pages are the host's subviews and die with it, the current one included, so the tab view
    // must drop its pointer rather than hand out a dangling one.
    delete scene.host;
    scene.host = nullptr;
    EXPECT_EQ(nullptr, tabs->GetCurrentPage());
    delete tabs; // touches no page
}

// Clicks -----------------------------------------------------------------------------------------

TEST(KTabTracker, AClickEndingOnAnotherTabSelectsNothingAndOneEndingOnItsTabSelectsIt) {
    TTabsScene scene;
    TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
    tabs->SelectTab(1);
    scene.pane->Clear();
    KTabArea* area = tabs->GetTabArea();
    const Point32 second = Centre(*tabs->GetTab(2));
    const Point32 third = Centre(*tabs->GetTab(3));

    // The tracker is created with the point of the press, which fixes the tab the click must end
    // on; a second click therefore gets a tracker of its own.
    KTabTracker across(area, second);
    Point32 anchor = second, previous = second, current = second;
    across.TrackMouse(kTrackBegin, anchor, previous, current, false);
    // Pressing changes the look alone: tab 2 is drawn selected while tab 1 is still the current
    // tab.
    EXPECT_TRUE(tabs->GetTab(2)->drawnSelected);
    current = third;
    across.TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_FALSE(tabs->GetTab(2)->drawnSelected);
    // The click ended over tab 3, so neither the pressed tab nor the one under the mouse is
    // selected, and tab 1 has to look selected again.
    EXPECT_EQ(nullptr, across.TrackMouse(kTrackEnd, anchor, previous, current, true));
    EXPECT_EQ(1, tabs->GetCurrentTab());
    EXPECT_FALSE(tabs->GetTab(2)->drawnSelected);
    EXPECT_FALSE(tabs->GetTab(3)->drawnSelected);
    EXPECT_TRUE(tabs->GetTab(1)->drawnSelected);
    EXPECT_TRUE(scene.pane->Events().empty());

    KTabTracker on(area, third);
    anchor = previous = current = third;
    on.TrackMouse(kTrackBegin, anchor, previous, current, false);
    on.TrackMouse(kTrackEnd, anchor, previous, current, false);
    EXPECT_EQ(3, tabs->GetCurrentTab());
    EXPECT_EQ(std::vector<int32_t>{kTabChangedEvent}, scene.pane->Events());
    // The event names the tab view as its source, not the tab area in which the mouse was tracked.
    EXPECT_EQ(tabs, scene.pane->Entries()[0].source);
}

// Resting drags ----------------------------------------------------------------------------------

TEST(KTabsView, ADragRestingOnATabFor30TicksSwitchesToItAndAMove3RightOrDownCancels) {
    // The mouse moves by (dh, dv) after the first wait; the square runs from -3 to +3 with its
    // right and bottom edges excluded.
    struct Case {
        const char* name;
        int16_t dh, dv;
        bool release;
        bool switches;
    };
    // An offset d keeps the rest alive while -3 <= d < 3 on both axes: -3 is still inside, 3 and
    // -4 are outside. Releasing the button cancels without movement.
    const Case kCases[] = {
        {"still", 0, 0, false, true},       {"2 right and down", 2, 2, false, true},
        {"3 left and up", -3, -3, false, true}, {"3 right", 3, 0, false, false},
        {"3 down", 0, 3, false, false},     {"4 left", -4, 0, false, false},
        {"released", 0, 0, true, false},
    };
    for (const Case& c : kCases) {
        TTabsScene scene;
        // Time stands still unless the test advances it, so the 30 ticks pass without real
        // waiting.
        winapi::UseVirtualClock(16 * 1000);
        const uint32_t startTick = TickCount();
        int32_t waits = 0;
        uint32_t decidedTick = 0;
        scene.platform.SetMouse({200, 100});
        scene.platform.SetButtonsDown(true, false);
        // The hover loop waits by pausing the platform. Advancing the clock by the requested time
        // lets the loop reach its limit; without this the virtual clock would never move.
        scene.platform.SetPauseHook([&](int32_t milliseconds) {
            winapi::AdvanceClock(uint64_t(milliseconds));
            // The change comes after the first wait, when the hover has already noted where the
            // mouse rested.
            if (++waits == 1) {
                // The horizontal offset goes into the first coordinate here, whereas the Point32
                // values in this file put the vertical one first.
                scene.platform.SetMouse({int16_t(200 + c.dh), int16_t(100 + c.dv)});
                if (c.release) scene.platform.SetButtonsDown(false, false);
            }
        });
        TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
        tabs->SelectTab(1);
        scene.pane->Clear();
        // Centre answers in the tab area's coordinates but DragHover expects the tab view's, so
        // the point is converted by way of the window.
        const Point32 over = tabs->WindowToViewPoint(tabs->GetTabArea()->ViewToWindowPoint(Centre(*tabs->GetTab(2))));
        TPointerList flavors;
        // The answer is true for a cancelled rest as well, so the switch has to be judged by the
        // current tab and the logged event.
        EXPECT_TRUE(tabs->DragHover(over, flavors)) << c.name;
        decidedTick = TickCount();
        EXPECT_EQ(c.switches ? 2 : 1, tabs->GetCurrentTab()) << c.name;
        EXPECT_EQ(c.switches ? std::vector<int32_t>{kTabChangedEvent} : std::vector<int32_t>{}, scene.pane->Events())
            << c.name;
        if (c.switches) {
            // A lower bound, since the pauses need not add up to exactly the hover time.
            EXPECT_GE(decidedTick - startTick, kTabHoverTicks) << c.name;
        }
        scene.platform.SetButtonsDown(false, false);
        // The clock is shared by the whole process; leaving it virtual would freeze time for the
        // tests that follow.
        winapi::UseSystemClock();
    }
}

// Context menu and pages that cannot be made ----------------------------------------------------

TEST(KTabsView, AContextMenuChoiceSelectsThatTabAndReportsIt) {
    struct Case {
        const char* name;
        int32_t choice;
        int32_t current;
        std::vector<int32_t> events;
    };
    const Case kCases[] = {{"the third", 3, 3, {kTabChangedEvent}}, {"none", 0, 1, {}}};
    for (const Case& c : kCases) {
        TTabsScene scene;
        TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
        tabs->SelectTab(1);
        scene.pane->Clear();
        // Scripts the popup's answer: choices are tab numbers counted from 1, and 0 means that
        // nothing was chosen.
        scene.platform.SetPopupChoice(c.choice);
        KEvent event(nullptr);
        tabs->DoContextMenu({5, 5}, event, nullptr);
        EXPECT_EQ(c.current, tabs->GetCurrentTab()) << c.name;
        EXPECT_EQ(c.events, scene.pane->Events()) << c.name;
    }
}

TEST(KTabsView, ATabWithoutAPageLeavesTheCurrentTabAndItsLook) {
    TTabsScene scene;
    TPagedTabs* tabs = scene.NewTabs(kThreeTabs);
    tabs->SelectTab(1);
    // AddTab takes the number by reference: -1 goes in, the tab is appended after the three
    // existing ones, and 4 comes back.
    int32_t number = -1;
    tabs->AddTab(number, -1, TString255("Empty"), true, true, -1);
    ASSERT_EQ(4, number);
    // This view shows a page for its current tab, and none can be made here, so the selection is
    // given up before the current tab, its look or the shown page changes.
    tabs->SelectTab(4);
    EXPECT_EQ(1, tabs->GetCurrentTab());
    EXPECT_TRUE(tabs->GetTab(1)->drawnSelected);
    EXPECT_FALSE(tabs->GetTab(4)->drawnSelected);
    EXPECT_EQ(std::vector<std::string>{"PG01"}, scene.ShownPages());
}

// The grey border ----------------------------------------------------------------------------------

TEST(KBorderGrayDrawer, FillsTheExtentAroundTheContentInTheFaceColour) {
    struct Case {
        const char* name;
        bool tabView;
        std::vector<std::string> fills;
    };
    // The view is 100 x 200 at the pane's origin; the content lies at {10, 20, 60, 150}: the tab
    // view's host, or without a tab view the union of two subviews.
    const Case kCases[] = {
        {"host of the tab view", true,
         {"fill 0 0 10 200 1 2 3", "fill 60 0 100 200 1 2 3", "fill 10 0 60 20 1 2 3", "fill 10 150 60 200 1 2 3"}},
        {"union of the subviews", false,
         {"fill 0 0 10 200 1 2 3", "fill 60 0 100 200 1 2 3", "fill 10 0 60 20 1 2 3", "fill 10 150 60 200 1 2 3"}},
    };
    for (const Case& c : kCases) {
        // Declared before the scene and the colour change, so the shared defaults are put back at
        // the end of each round, after the scene is gone.
        TSavedUIDefaults saved;
        TTabsScene scene;
        GetUIDefaults().faceColor = {1, 2, 3};
        auto* view = new KView;
        view->InitView(nullptr, scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        const auto place = [&](KView* subview, OSType id, const Rect32& frame) {
            subview->SetId(id);
            subview->InitView(nullptr, view, frame.Corner(0), frame.Size(), kSizeKeepCurrent, kSizeKeepCurrent);
            return subview;
        };
        if (c.tabView) {
            // Placed before the tab view is set up, and inside view: the scene's own 'HOST' lies
            // in the pane and is a different one.
            place(new KView, 'HOST', {10, 20, 60, 150});
            KView* tabs = place(new TPagedTabs, 'TABV', {0, 0, 10, 80});
            tabs->SetReferenceValue(kTwoShortTabs);
            tabs->DoPostCreate(nullptr);
        } else {
            // Neither frame is the expected content by itself: the first gives top 10, left 20 and
            // right 150, the second gives bottom 60.
            place(new KView, 'one ', {10, 20, 30, 150});
            place(new KView, 'two ', {25, 40, 60, 100});
        }
        // Discards what the set-up drew, because the whole recording is compared.
        scene.Port().fDrawing.clear();
        view->Focus(true, nullptr);
        KBorderGrayDrawer drawer;
        drawer.Draw(scene.Port(), *view, view->GetExtent());
        EXPECT_EQ(c.fills, scene.Port().fDrawing) << c.name;
    }
}

// Show-hide tab views --------------------------------------------------------------------------

TEST(KShowHideTabView, MakesEveryPageAtOnceAndShowsTheLast) {
    TTabsScene scene;
    auto* tabs = scene.NewTabs<KShowHideTabView>(kThreeTabs);
    EXPECT_EQ(3, tabs->GetTabCount());
    // The pages exist before a tab has been selected by the test; showing and hiding then replaces
    // making them.
    EXPECT_EQ(3, scene.host->CountSubViews());
    EXPECT_EQ(3, tabs->GetCurrentTab());
    EXPECT_EQ(std::vector<std::string>{"PG03"}, scene.ShownPages());
    tabs->SelectTab(1);
    EXPECT_EQ(std::vector<std::string>{"PG01"}, scene.ShownPages());
    // The page of a tab that is not current is disabled as well as hidden.
    EXPECT_TRUE(tabs->MakePageView(1)->IsEnabled());
    EXPECT_FALSE(tabs->MakePageView(3)->IsEnabled());
}

TEST(KShowHideTabView, StaysOnAPageThatDoesNotValidate) {
    TTabsScene scene;
    auto* tabs = scene.NewTabs<KShowHideTabView>(kThreeTabs);
    auto* invalid = new TInvalidPage;
    // Ids have four characters, hence the trailing space, which the expected string below repeats.
    invalid->SetId('BAD ');
    tabs->AddPage(invalid, TString255("Bad"), -1, true);
    ASSERT_EQ(4, tabs->GetCurrentTab());
    // Leaving tab 4 makes the view validate its page, which answers false, so tab, page index and
    // shown page must all stay put.
    tabs->SelectTab(1);
    EXPECT_EQ(4, tabs->GetCurrentTab());
    EXPECT_EQ(4, tabs->GetCurrentPageIndex());
    EXPECT_EQ(std::vector<std::string>{"BAD "}, scene.ShownPages());
}

TEST(KShowHideTabView, AfterDeletePageEveryRemainingTabAnswersItsOwnPage) {
    struct Case {
        const char* name;
        int32_t current;
        bool deletePage;
        int32_t currentAfter;
        std::vector<std::string> shown;
    };
    // Deleting tab 2 leaves 1 alone, moves a current 2 back to 1, and renumbers a current 3 to 2
    // while its page PG03 stays shown.
    const Case kCases[] = {
        {"another tab current", 1, true, 1, {"PG01"}},
        {"the middle tab current", 2, true, 1, {"PG01"}},
        {"the last tab current", 3, true, 2, {"PG03"}},
        {"page kept", 3, false, 2, {"PG03"}},
    };
    for (const Case& c : kCases) {
        TTabsScene scene;
        auto* tabs = scene.NewTabs<KShowHideTabView>(kThreeTabs);
        tabs->SelectTab(c.current);
        // Fetched before the deletion, because afterwards number 2 answers PG03 and the middle
        // page can no longer be reached by its number.
        KView* middle = tabs->MakePageView(2);
        tabs->DeletePage(2, true, true, c.deletePage);
        ASSERT_EQ(2, tabs->GetTabCount()) << c.name;
        EXPECT_EQ("PG01", IdOf(tabs->MakePageView(1))) << c.name;
        EXPECT_EQ("PG03", IdOf(tabs->MakePageView(2))) << c.name;
        EXPECT_EQ(nullptr, tabs->MakePageView(3)) << c.name;
        EXPECT_EQ(c.currentAfter, tabs->GetCurrentTab()) << c.name;
        EXPECT_EQ(c.currentAfter, tabs->GetCurrentPageIndex()) << c.name;
        EXPECT_EQ(c.shown, scene.ShownPages()) << c.name;
        // A kept page loses its tab but remains a hidden subview of the host, so the host still
        // has three.
        EXPECT_EQ(c.deletePage ? 2 : 3, scene.host->CountSubViews()) << c.name;
        if (!c.deletePage) {
            // Whoever keeps the page takes it over: it is detached from the host first, so that
            // the host does not hold a deleted view.
            scene.host->RemoveSubView(middle);
            delete middle;
        }
    }
}

} // namespace KTabsViewTestFile
