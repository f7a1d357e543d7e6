// Collapsible views and lists: the stacking of items and the positions, where a dropped item
// goes, the size of an item in each state, clicks on the disclosure box (Alt for every item),
// the 'CLPS' lists of collapsible.r (missing views, damaged lists, a list read from a 'View'),
// selecting items, the scroller that deselects on a plain click, and the drop target's equality.
#include "controls/KCollapsibleView.h"

#include "controls/tests/ControlTestSupport.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KCollapsibleViewTestFile {

using namespace control_test;

namespace {

/// The 'CLPS' lists of collapsible.r.
constexpr int16_t kThreeItems = 6100, kOneMissing = 6104, kEndsEarly = 6105;
/// The 'View' of a list that names 'CLPS' 6100.
constexpr int16_t kListView = 6106;

/// A view of that size, for contents.
KView* NewContents(Point32 size) {
    auto* contents = new KView;
    // Sizes and positions are (v, h), so {40, 100} is 40 high and 100 wide. The location (0, 0) is
    // provisional: the item's CalcBounds moves its contents to (14, 16).
    contents->InitView(nullptr, nullptr, {0, 0}, size, kSizeKeepCurrent, kSizeKeepCurrent);
    return contents;
}

/// The headless scene (the port measures 7 pixels a character) with a list at (0, 0) in the
/// pane, the disclosure icons at base 610.
struct TListScene {
    // Declared first, so it is constructed before the constructor's body writes `value3` and
    // destroyed after the scene. A member placed above it would fall outside that span.
    TSavedUIDefaults saved;
    TControlScene scene;
    KCollapsibleListView* list = nullptr;

    // The argument, default or given, is evaluated before the member initializers run, so the list
    // object exists before `saved` and `scene` do. It meets the pane only through InitView in the
    // body; a list whose constructor needed the scene could not be passed in here.
    explicit TListScene(KCollapsibleListView* made = new KCollapsibleListView) : list(made) {
        // The icon ids are offsets from this base: the tests expect 610 for an expanded item, 611
        // for a collapsed one and 618 for one without contents.
        GetUIDefaults().value3 = 610;
        list->InitView(nullptr, scene.pane, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    /// Appends an item "Item" with contents of 40 x 100 in that state.
    KCollapsibleView* Add(int32_t state) {
        auto* item = new KCollapsibleView(list, NewContents({40, 100}), TString255("Item"), state);
        // The insert index counts the items that stay in front, from 0, while GetViewAt counts
        // from 1. CountItems() therefore appends: with two items present, index 2 makes the new
        // one GetViewAt(3).
        list->InsertView(item, list->CountItems(), false);
        // The title is measured before the bounds are calculated because the width of a collapsed
        // item comes from its title. Callers that need positions follow their Add calls with
        // Relayout(nullptr).
        item->MeasureTitle();
        item->CalcBounds();
        return item;
    }
    std::vector<int32_t> States() const {
        std::vector<int32_t> states;
        for (int32_t i = 1; i <= list->CountItems(); ++i) states.push_back(list->GetViewAt(i)->GetState());
        return states;
    }
};

/// Three collapsed items whose heights are made 20, 30 and 40 (width 60), stacked.
void StackThree(TListScene& s) {
    const int32_t heights[] = {20, 30, 40};
    // The size is set after Add has run CalcBounds and replaces the calculated one. Relayout
    // stacks by the size it finds, so the made-up heights survive it; another CalcBounds would
    // bring back the real height of 20.
    for (const int32_t height : heights) s.Add(kCollapsibleCollapsed)->SetSize({height, 60}, false);
    s.list->Relayout(nullptr);
}

/// A click on the item's disclosure box, released at `release` (item coordinates).
void ClickBox(KCollapsibleView* item, Point32 release = {8, 6}) {
    Point32 anchor{8, 6}, previous = anchor, current = anchor;
    // The tracker is driven directly, without the item's DoMouseDown, so the pointer needs no
    // platform mouse. The press is at (8, 6), inside the box; the continue phase then carries the
    // release point to the tracker before the end phase, which lets a case end outside the box.
    KCollapseTracker tracker(item, anchor);
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    current = release;
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
}

} // namespace

TEST(KCollapsibleListView, StacksItemsFiveFromTheTopThreeApartAndKeepsTheirPositions) {
    TListScene s;
    StackThree(s);
    // Each top is the previous top plus its height plus the gap of 3: 5, then 5 + 20 + 3 = 28,
    // then 28 + 30 + 3 = 61.
    const int32_t tops[] = {5, 28, 61};
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ((Point32{tops[i - 1], 7}), s.list->GetViewAt(i)->GetLocation()) << i;
        EXPECT_EQ(tops[i - 1], s.list->GetItemPosition(i)) << i;
    }
    // One index past the last item is still valid and gives 61 + 40 + 3 = 104, so the gap is
    // included. Index 5 and index 0 are out of range and give -1.
    EXPECT_EQ(104, s.list->GetItemPosition(4)); // the end of the last item
    EXPECT_EQ(-1, s.list->GetItemPosition(5));
    EXPECT_EQ(-1, s.list->GetItemPosition(0));
    // The height is the end position 104 plus a margin of 5. The width is that of the widest item,
    // 60, plus 10, of which 7 lie on the left.
    EXPECT_EQ((Point32{109, 70}), s.list->GetSize());
}

TEST(KCollapsibleListView, RelayoutOfAChangedItemMovesOnlyItAndTheItemsBelow) {
    TListScene s;
    StackThree(s);
    KCollapsibleView* first = s.list->GetViewAt(1);
    first->SetLocation({0, 0}, false); // moved by hand: a relayout from item 2 leaves it there
    // Growing item 2 from 30 to 50 leaves its own top at 28 and pushes item 3 to 28 + 50 + 3 = 81.
    // The list then ends at 81 + 40 + 3 + 5 = 129.
    s.list->GetViewAt(2)->SetSize({50, 60}, false);
    s.list->Relayout(s.list->GetViewAt(2));
    EXPECT_EQ((Point32{0, 0}), first->GetLocation());
    EXPECT_EQ((Point32{28, 7}), s.list->GetViewAt(2)->GetLocation());
    EXPECT_EQ((Point32{81, 7}), s.list->GetViewAt(3)->GetLocation());
    EXPECT_EQ(129, s.list->GetSize().v);
}

TEST(KCollapsibleListView, FindInsertIndexSplitsEachItemAtItsMiddle) {
    TListScene s;
    EXPECT_EQ(0, s.list->FindInsertIndex(50)) << "empty list";
    StackThree(s); // positions 5, 28, 61, 104; middles 16, 44, 82
    struct Case {
        int32_t v, index;
    };
    const Case kCases[] = {{30, 1}, {50, 2}, {3, 0},  {200, 3}, {5, 0},   {6, 0},  {16, 1},
                           {28, 1}, {43, 1}, {44, 2}, {81, 2},  {82, 3},  {104, 3}, {105, 3}};
    // An item's middle is taken between its own position and the next one, gap included, and
    // rounded down: (28 + 61) / 2 gives 44. A point on the middle already counts as below it, so
    // 43 answers 1 and 44 answers 2. Points above the first item give 0 and points past the end
    // give 3.
    for (const Case& c : kCases) EXPECT_EQ(c.index, s.list->FindInsertIndex(c.v)) << c.v;
}

TEST(KCollapsibleView, SizeAndIconFollowTheStateAndTheContents) {
    struct Case {
        const char* name;
        bool contents;
        int32_t state;
        Point32 size;
        int16_t icon;
        bool contentsShown;
    };
    // Title "Lights": 42 pixels from h 25; contents 40 x 100 at (14, 16), framed from (9, 15) to
    // (55, 117).
    const Case kCases[] = {
        {"expanded", true, kCollapsibleExpanded, {57, 119}, 610, true},
        {"collapsed", true, kCollapsibleCollapsed, {20, 69}, 611, false},
        {"no contents", false, kCollapsibleExpanded, {20, 69}, 618, false},
        {"unknown state", true, 7, {2, 2}, 610, true},
    };
    // The collapsed width is the title's end plus 2: 25 + 42 + 2 = 69. The expanded size is the
    // lower right corner of the contents' frame plus 2: 55 + 2 = 57 and 117 + 2 = 119. Without
    // contents the expanded state still gets the header's size, and an unknown state such as 7
    // adds neither part, which leaves the bare margin of 2 by 2.
    for (const Case& c : kCases) {
        TListScene s;
        KView* contents = c.contents ? NewContents({40, 100}) : nullptr;
        // No list owns this item. It goes straight into the pane, so its size is checked without
        // any stacking.
        auto* item = new KCollapsibleView(nullptr, contents, TString255("Lights"), c.state);
        item->InitView(nullptr, s.scene.pane, {0, 0}, {1, 1}, kSizeKeepCurrent, kSizeKeepCurrent);
        item->MeasureTitle();
        item->CalcBounds();
        EXPECT_EQ(c.size, item->GetSize()) << c.name;
        EXPECT_EQ(c.icon, item->GetIconId()) << c.name;
        if (contents) {
            // The contents are placed and framed even while collapsed or in an unknown state; only
            // whether they are shown and what counts towards the item's size differ.
            EXPECT_EQ((Point32{14, 16}), contents->GetLocation()) << c.name;
            EXPECT_EQ(c.contentsShown, contents->IsShown()) << c.name;
            EXPECT_EQ((Rect32{9, 15, 55, 117}), item->GetContentFrame()) << c.name;
        }
    }
}

TEST(KCollapsibleView, AViewTheHeaderCarriesStaysInsideInEveryState) {
    // A popup beside the (empty) title, 18 x 150 at (0, 25): the view covers it with or without
    // contents, expanded or collapsed, so that it is never cut away.
    for (bool withContents : {false, true})
        for (int32_t state : {kCollapsibleExpanded, kCollapsibleCollapsed}) {
            SCOPED_TRACE(testing::Message() << withContents << " " << state);
            TListScene s;
            KView* contents = withContents ? NewContents({40, 100}) : nullptr;
            auto* item = new KCollapsibleView(nullptr, contents, TString255(), state);
            item->InitView(nullptr, s.scene.pane, {0, 0}, {1, 1}, kSizeKeepCurrent, kSizeKeepCurrent);
            auto* popup = new KView;
            popup->InitView(nullptr, item, {0, 25}, {18, 150}, kSizeKeepCurrent, kSizeKeepCurrent);
            item->MeasureTitle();
            item->CalcBounds();
            // The width is the check that matters. With an empty title the header needs far less
            // than 175, and expanded contents reach only 119, so the popup's right edge has to be
            // taken into account separately. A collapsed header is 20 high and covers the popup's
            // 18 anyway.
            EXPECT_GE(item->GetSize().h, 25 + 150);
            EXPECT_GE(item->GetSize().v, 18);
        }
}

TEST(KCollapsibleView, WithoutContentsIgnoresClicksAndADoubleClickOnTheHeaderToggles) {
    TListScene s;
    auto* empty = new KCollapsibleView(nullptr, nullptr, TString255("Empty"), kCollapsibleExpanded);
    empty->InitView(nullptr, s.scene.pane, {0, 0}, {1, 1}, kSizeKeepCurrent, kSizeKeepCurrent);
    KEvent event(nullptr);
    event.fClickCount = 2;
    // The click count is 2 on purpose: on an item with contents the same event at (10, 40)
    // toggles, as shown below, so the refusal here is due to the missing contents.
    EXPECT_FALSE(empty->DoMouseDown({8, 6}, event, nullptr));
    EXPECT_FALSE(empty->DoMouseDown({10, 40}, event, nullptr));

    KCollapsibleView* item = s.Add(kCollapsibleExpanded);
    s.list->Relayout(nullptr);
    // 5 + 57 + 3 = 65; once collapsed to 20 high, the same position becomes 5 + 20 + 3 = 28.
    EXPECT_EQ(65, s.list->GetItemPosition(2)) << "the end of an expanded item 57 high";
    event.fClickCount = 1;
    EXPECT_FALSE(item->DoMouseDown({10, 40}, event, nullptr));
    EXPECT_EQ(kCollapsibleExpanded, item->GetState());
    event.fClickCount = 2;
    EXPECT_TRUE(item->DoMouseDown({10, 40}, event, nullptr));
    EXPECT_EQ(kCollapsibleCollapsed, item->GetState());
    EXPECT_EQ(28, s.list->GetItemPosition(2)) << "the list stacked the collapsed item again";
}

TEST(KCollapseTracker, ReleaseInTheBoxTogglesOneItemOrWithAltGivesEveryItemTheOppositeState) {
    using S = std::vector<int32_t>;
    constexpr int32_t E = kCollapsibleExpanded, C = kCollapsibleCollapsed;
    struct Case {
        const char* name;
        uint32_t modifiers;
        S before;
        int32_t clicked;
        Point32 release;
        S after;
    };
    const Case kCases[] = {
        {"Alt on an expanded item", 4, {E, C, E}, 1, {8, 6}, {C, C, C}},
        {"Alt on a collapsed item", 4, {E, C, E}, 2, {8, 6}, {E, E, E}},
        {"plain click", 0, {E, C, E}, 3, {8, 6}, {E, C, C}},
        {"released outside the box", 4, {E, C, E}, 1, {8, 30}, {E, C, E}},
    };
    for (const Case& c : kCases) {
        TListScene s;
        for (const int32_t state : c.before) s.Add(state);
        s.list->Relayout(nullptr);
        // ClickBox passes no event, so the modifier state has to be set on the platform, and
        // before the click, for the tracker to find it.
        s.scene.platform.SetModifierKeys(c.modifiers);
        ClickBox(s.list->GetViewAt(c.clicked), c.release);
        EXPECT_EQ(c.after, s.States()) << c.name;
        // The positions follow the new heights: a collapsed item is 20 high, an expanded one 57.
        int32_t v = 5;
        // For the plain click the states become expanded, collapsed, collapsed, so the expected
        // positions are 5, then 5 + 57 + 3 = 65, then 65 + 20 + 3 = 88. No Relayout is called
        // after the click: toggling has to stack the list itself.
        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(v, s.list->GetItemPosition(i)) << c.name << " item " << i;
            v += (c.after[size_t(i - 1)] == C ? 20 : 57) + 3;
        }
    }
}

TEST(KCollapsibleListView, RemovingAnItemStacksTheRestAgain) {
    TListScene s;
    StackThree(s);
    KCollapsibleView* last = s.list->GetViewAt(3);
    // The removal has to restack without a Relayout from the caller: the last item moves from 61
    // up to 28, where the removed one began.
    s.list->RemoveViewAt(2);
    ASSERT_EQ(2, s.list->CountItems());
    EXPECT_EQ(last, s.list->GetViewAt(2));
    EXPECT_EQ(2, s.list->CountSubViews());
    EXPECT_EQ((Point32{28, 7}), last->GetLocation());
    EXPECT_EQ(-1, s.list->IndexOf(nullptr));
    EXPECT_EQ(last, s.list->FindByContents(last->GetContents()));
}

// 'CLPS' lists of the program's resource file ------------------------------------------------------

/// The headless scene with the program's resources behind an empty chain.
struct TResourceScene : TListScene {
    TResourceChain chain{{}};
    // The program's file is linked behind the chain's own empty file, so a lookup that finds
    // nothing in the first goes on to the program's resources.
    TResourceScene() { chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH)); }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (int32_t i = 1; i <= list->CountItems(); ++i) titles.push_back(list->GetViewAt(i)->GetTitle().GetText());
        return titles;
    }
    std::vector<OSType> ContentIds() const {
        std::vector<OSType> ids;
        for (int32_t i = 1; i <= list->CountItems(); ++i) {
            OSType id = 0;
            list->GetViewAt(i)->GetContents()->GetId(id);
            ids.push_back(id);
        }
        return ids;
    }
};

TEST(KCollapsibleListView, LeavesOutAnItemWhoseViewIsMissingAndKeepsTheOthersInOrder) {
    TResourceScene s;
    s.list->LoadFromResource(kOneMissing);
    EXPECT_EQ((std::vector<std::string>{"First", "Last"}), s.Titles());
    EXPECT_EQ((std::vector<OSType>{'CT01', 'CT03'}), s.ContentIds());
    EXPECT_EQ((std::vector<int32_t>{kCollapsibleCollapsed, kCollapsibleExpanded}), s.States());
    // Items made from a resource must know their list just like those made by Add, which pass it
    // to the constructor.
    for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(s.list, s.list->GetViewAt(i)->GetOwnerList()) << i;
}

TEST(KCollapsibleListView, ADamagedListRaises39AndAMissingOneAddsNothing) {
    TResourceScene s;
    s.list->LoadFromResource(6199);
    EXPECT_EQ(0, s.list->CountItems());
    try {
        // The same list is used again. The first load added nothing, so what is found after the
        // failure comes from this load alone, and it shows that a failing load does not take back
        // the items it had already added.
        s.list->LoadFromResource(kEndsEarly);
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(kResourceFileDamaged, failure.Number());
    }
    EXPECT_EQ((std::vector<std::string>{"Only"}), s.Titles()) << "the item read before the end stays";
}

TEST(KCollapsibleListView, ReadFromAViewLoadsTheListItsStyleValueNamesAndStacksIt) {
    TResourceScene s;
    KView* root = GetViewServer().MakeViewTree(nullptr, s.scene.pane, kListView, {0, 0}, true);
    auto* list = dynamic_cast<KCollapsibleListView*>(root);
    ASSERT_NE(nullptr, list);
    // Titles() and States() read `list`, so it is pointed at the list made from the 'View'. The
    // scene's first list stays in the pane, empty.
    s.list = list;
    EXPECT_EQ((std::vector<std::string>{"Lights", "Cameras", "Objects"}), s.Titles());
    EXPECT_EQ((std::vector<int32_t>{kCollapsibleExpanded, kCollapsibleCollapsed, kCollapsibleExpanded}), s.States());
    EXPECT_FALSE(list->GetViewAt(2)->GetContents()->IsShown());
    list->Open(); // items measure their titles in the window and stack again
    // "Lights": contents 40 high, so 57; "Cameras" collapsed, 20.
    EXPECT_EQ(5, list->GetItemPosition(1));
    EXPECT_EQ(65, list->GetItemPosition(2));
    EXPECT_EQ(88, list->GetItemPosition(3));
    // An expanded item is 17 higher than its contents (40 gives 57), so the 67 of "Objects" stands
    // for contents 50 high.
    EXPECT_EQ(88 + 67 + 3, list->GetItemPosition(4));
}

// Selectable items and their scroller --------------------------------------------------------------

namespace {

/// A selectable list that offers no drag.
class TPlainSelectableList final : public KSelectableCollapsibleListView {
public:
    // The base version raises failure -3, so a click that asked the plain class for its drag
    // source would end in that failure instead of a selection.
    KDragSource* GetDragSource() override { return nullptr; }
};

/// A selectable list of three items in a scroller.
struct TSelectableScene : TListScene {
    TSelectableScene() : TListScene(new TPlainSelectableList) {
        auto* selectable = static_cast<KSelectableCollapsibleListView*>(list);
        for (int32_t i = 0; i < 3; ++i) {
            auto* item = new KSelectableCollapsibleView(list, NewContents({40, 100}), TString255("Item"),
                                                        kCollapsibleExpanded, selectable, false);
            list->InsertView(item, list->CountItems(), false);
        }
        list->Relayout(nullptr);
    }
    KSelectableCollapsibleView* Item(int32_t i) const {
        // The cast is unchecked. It holds because the constructor inserts only selectable items;
        // one appended with the inherited Add would be a plain KCollapsibleView and must not be
        // reached through here.
        return static_cast<KSelectableCollapsibleView*>(list->GetViewAt(i));
    }
    std::vector<bool> Selected() const {
        std::vector<bool> flags;
        for (int32_t i = 1; i <= 3; ++i) flags.push_back(Item(i)->IsSelected());
        return flags;
    }
};

} // namespace

TEST(KSelectableCollapsibleView, AClickSelectsTheItemAndSends1505ShiftKeepsTheOthers) {
    TSelectableScene s;
    KEvent event(nullptr);
    // (10, 40) is in the item's own coordinates and lies on the header beside the disclosure box,
    // the spot where a double click toggles.
    s.Item(1)->DoMouseDown({10, 40}, event, nullptr);
    event.fShift = true;
    s.Item(3)->DoMouseDown({10, 40}, event, nullptr);
    EXPECT_EQ((std::vector<bool>{true, false, true}), s.Selected());
    event.fShift = false;
    s.Item(2)->DoMouseDown({10, 40}, event, nullptr);
    EXPECT_EQ((std::vector<bool>{false, true, false}), s.Selected());
    // One event for each click, also for the one with Shift and the one that deselects others: the
    // two items that lose their selection send none of their own.
    EXPECT_EQ((std::vector<int32_t>{1505, 1505, 1505}), s.scene.pane->Events());
    EXPECT_EQ(s.Item(2), s.scene.pane->Entries().back().source);
    TPointerList selected;
    static_cast<KSelectableCollapsibleListView*>(s.list)->GetSelectedViews(selected);
    ASSERT_EQ(1, selected.Count());
    EXPECT_EQ(s.Item(2), selected.At(1));
    // The disclosure box selects nothing.
    s.scene.pane->Clear();
    s.Item(1)->DoMouseDown({8, 6}, event, nullptr);
    EXPECT_EQ((std::vector<bool>{false, true, false}), s.Selected());
    EXPECT_TRUE(s.scene.pane->Events().empty());
}

TEST(KSelectableCollapsibleListView, TheBaseListHasNoDragSource) {
    TSavedUIDefaults saved;
    TControlScene scene;
    KSelectableCollapsibleListView list;
    try {
        list.GetDragSource();
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-3, failure.Number());
    }
}

TEST(KSelectableCollViewScroller, APlainClickInEmptySpaceDeselectsAndAHeldOrMovedOneDoesNot) {
    struct Case {
        const char* name;
        uint32_t releaseTick; // 0: never
        Point16 moveTo;       // from (100, 50)
        bool deselects;
    };
    const Case kCases[] = {
        {"released at once", 2, {100, 50}, true},
        {"released one pixel up and left", 30, {99, 49}, true},
        {"held", 0, {100, 50}, false},
        {"moved", 30, {102, 50}, false},
    };
    for (const Case& c : kCases) {
        TSelectableScene s;
        auto* scroller = new KSelectableCollViewScroller;
        scroller->SetId('SCRL');
        scroller->InitView(nullptr, s.scene.pane, {0, 0}, {150, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        s.list->SetId('LIST');
        // The list moves from the pane into the scroller before DoPostCreate, because that call
        // looks for the list among the scroller's views and fails with -5 when there is none it
        // can use.
        scroller->AddSubView(s.list);
        scroller->DoPostCreate(nullptr);
        ASSERT_EQ(s.list, scroller->GetList());
        s.Item(2)->SetSelected(true);

        // The clock starts at 16000 ms, 16 for each tick, so TickCount() begins at 1000 and the
        // hook's subtraction counts ticks from the press. It is switched only after the ASSERT
        // above, whose early return would otherwise leave the virtual clock on for later tests.
        winapi::UseVirtualClock(1000 * 16);
        s.scene.platform.SetMouse({100, 50});
        s.scene.platform.SetButtonsDown(true, false);
        // The scroller waits in a loop while the button is down, and this hook is what makes time
        // pass and the mouse act during its pauses. The comparisons are for equality, so the
        // pauses must be short enough to land on ticks 1, 2 and 30. The held case never releases
        // and ends only by the scroller's own time limit, which lies beyond 30 ticks since a
        // release at 30 still deselects.
        s.scene.platform.SetPauseHook([&](int32_t milliseconds) {
            winapi::AdvanceClock(uint64_t(milliseconds));
            const uint32_t ticks = TickCount() - 1000;
            if (ticks == 1) s.scene.platform.SetMouse(c.moveTo);
            if (c.releaseTick != 0 && ticks == c.releaseTick) s.scene.platform.SetButtonsDown(false, false);
        });
        KEvent event(nullptr);
        // The answer is false in each case, deselecting or not, so the selection is the only thing
        // that tells the cases apart.
        EXPECT_FALSE(scroller->DoMouseDown({140, 10}, event, nullptr)) << c.name;
        EXPECT_EQ(!c.deselects, s.Item(2)->IsSelected()) << c.name;
        // The hook refers to the loop's locals and the clock is shared by the whole process, so
        // both are put back before the scene goes.
        s.scene.platform.SetPauseHook(nullptr);
        winapi::UseSystemClock();
    }
}

TEST(KSelectableCollViewScroller, WithoutItsListRaises5) {
    TListScene s;
    auto* scroller = new KSelectableCollViewScroller;
    scroller->InitView(nullptr, s.scene.pane, {0, 0}, {150, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    s.list->SetId('LIST'); // a list that cannot select is no list for the scroller
    scroller->AddSubView(s.list);
    try {
        scroller->DoPostCreate(nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
}

TEST(KCollapsibleListDropTarget, EqualOnlyForTheSameListIndexAndPosition) {
    TListScene s;
    auto* other = new KCollapsibleListView;
    other->InitView(nullptr, s.scene.pane, {0, 100}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    KCollapsibleListDropTarget target(s.list, 1, 28);
    struct Case {
        KCollapsibleListView* list;
        int32_t index, v;
        bool equal;
    };
    const Case kCases[] = {{s.list, 1, 28, true}, {s.list, 2, 28, false}, {s.list, 1, 61, false}, {other, 1, 28, false}};
    // Each unequal candidate differs from the target in exactly one of the three values, so
    // dropping any one comparison would make a case fail.
    for (const Case& c : kCases) {
        KCollapsibleListDropTarget candidate(c.list, c.index, c.v);
        EXPECT_EQ(c.equal, target.IsEqual(&candidate)) << c.index << " " << c.v;
    }
    // A plain drop target on the same list is unequal too: the kind of target counts, not just the
    // view it belongs to.
    KDropTarget plain(s.list);
    EXPECT_FALSE(target.IsEqual(&plain));
    EXPECT_EQ(s.list, target.GetList());
}


}  // namespace KCollapsibleViewTestFile
