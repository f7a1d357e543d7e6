// The multiple component chooser (MultipleChooserSupport.h): what it shows, the lists it
// answers, removing with keys and the command, adding through a scripted add window, and the
// real add window 2616.
#include "extension_views/TMultipleComponentChooser.h"

#include "extension_views/TCompListView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/tests/MultipleChooserSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TMultipleComponentChooserTestFile {

namespace {

using namespace multiple_chooser_test;

// The items PoseModally can answer here. The chooser adds a component for the first and leaves its
// list alone for the second.
constexpr OSType kOkItem = 'ok  ', kCancelItem = 'cncl';

/// An add window made in code: its list 'LIST' shows the family; posed modally it answers the
/// scripted item (or fails with the scripted failure) and notes how often it was closed.
class TScriptedAddWindow : public KWindow {
public:
    // Runs no modal loop. A scripted failure is raised before an answer is given, so fAnswer has
    // no effect while fFailure is not 0.
    OSType PoseModally() override {
        if (fFailure != 0) Failure(fFailure, 0);
        return fAnswer;
    }
    // Counts and does not call the base class. The window is a member of TScriptedChooser, so it
    // has to outlive being closed, and the tests read the count afterwards.
    void Close() override { ++fCloses; }

    OSType fAnswer = kOkItem;
    int16_t fFailure = 0;
    int32_t fCloses = 0;
};

/// A chooser whose add window is the scripted one, the row of `fChosen` selected.
class TScriptedChooser : public TMultipleComponentChooser {
public:
    // Builds the list afresh under the id by which the chooser looks it up. The window returned is
    // a member, not a new object. A second call on the same chooser would put another list with
    // the same id into it, so the tests add once per chooser.
    KWindow* MakeAddWindow() override {
        auto* list = new TCompListView;
        list->InitView(nullptr, &fWindow, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        list->SetId(kAddWindowListId);
        list->InsertColumns(1, 1, 100);
        // Must come before the loop below, which walks the rows the family produces.
        list->SetFamily(GetComponentRegistry()->FindFamily(GetFamily()));
        // Rows count from 1. With fChosen at 0, or an id the family lacks, no row gets selected.
        for (int16_t row = 1; row <= list->GetRowCount(); ++row)
            if (fChosen != 0 && list->GetComponentAt(row)->GetID() == fChosen) list->SelectRow(row, false, false, true);
        return &fWindow;
    }
    TScriptedAddWindow fWindow;
    OSType fChosen = 'aaaa'; ///< the component whose row is selected
};

using MultipleChooserTest = TMultipleChooserFixture;

} // namespace

TEST_F(MultipleChooserTest, WithoutAListViewPostCreatingFails) {
    // Made directly, without the fixture's MakeChooser, so it has no subviews and post-creating
    // finds no list view.
    TMultipleComponentChooser chooser;
    EXPECT_FAILURE(chooser.DoPostCreate(nullptr), -5);
}

TEST_F(MultipleChooserTest, InsertedInstancesShowTheirViewsAndTheirExpandedState) {
    TMultipleComponentChooser& chooser = MakeChooser();
    TExternalComponent* collapsed = New('bbbb', 7);
    // Set before the insertion, because the new element takes its first state from the instance.
    collapsed->SetIsEx(false);
    // The position given is 0 for the front, and 1 puts the next instance behind the first. The
    // getters below count from 1. The new instance is handed over, so the test does not release
    // it.
    chooser.InsertComponent(New('aaaa', 5), 0, TMultipleComponentChooser::Notify::No);
    chooser.InsertComponent(collapsed, 1, TMultipleComponentChooser::Notify::Yes);
    // A null component is ignored: it adds no element and, although it asks to notify, sends no
    // event.
    chooser.InsertComponent(nullptr, 0, TMultipleComponentChooser::Notify::Yes);
    EXPECT_EQ("ab", Shown(chooser));
    EXPECT_EQ(1, ChangeEvents()) << "only the insertion asked to notify";

    struct Case {
        int32_t index;
        const char* title;
        int32_t state;
        int32_t level;
    } cases[] = {{1, "Alpha", kCollapsibleExpanded, 5}, {2, "Beta", kCollapsibleCollapsed, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TComponentListViewElem* element = chooser.GetListView()->GetElementAt(c.index);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(chooser.GetInstanceAt(c.index), element->GetInstance());
        EXPECT_EQ(std::string(c.title), element->GetTitle().GetText());
        EXPECT_EQ(c.state, element->GetState());
        auto* view = dynamic_cast<TComponentView*>(element->GetContents());
        ASSERT_NE(nullptr, view);
        // The view shows the very instance the element holds, not a copy, so edits in the view
        // reach the chooser's instance.
        EXPECT_EQ(element->GetInstance(), view->GetComponent());
        EXPECT_EQ(c.level, LevelOf(view->GetComponent()));
        // The chooser sections' header geometry.
        EXPECT_EQ((Point32{20, 16}), view->GetLocation());
        // The difference comes to 8, which puts the top of the content frame twelve above the
        // view's own top of 20.
        EXPECT_EQ(20 - 4 - 8, element->GetContentFrame().top);
    }
    // The element's state is the instance's expanded byte.
    chooser.GetListView()->SetStateAt(1, kCollapsibleCollapsed);
    // Both directions are tried: element 1 starts expanded and is collapsed, element 2 starts
    // collapsed and is expanded. Each change is written through to the instance.
    EXPECT_FALSE(chooser.GetInstanceAt(1)->GetIsEx());
    chooser.GetListView()->SetStateAt(2, kCollapsibleExpanded);
    EXPECT_TRUE(chooser.GetInstanceAt(2)->GetIsEx());
}

/// A component whose module gives it no parameter view: its view resource does not exist.
class TViewlessComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override { return 7799; }
};

TEST_F(MultipleChooserTest, AnInstanceWithoutAParameterViewIsListedWithAnEmptyArea) {
    constexpr OSType kViewless = 'nviw';
    // The family gets no creator function of its own. The component added below brings one, which
    // makes the viewless class.
    fRegistry->RegisterFamily("Viewless", kViewless, nullptr, nullptr, 'void', nullptr);
    fRegistry->AddBuiltInComponent(
        kViewless, "Nu", 'nnnn',
        +[](TComponentInfo*) -> TExternalComponent* { return new TViewlessComponent; }, nullptr, nullptr, 0);
    TMultipleComponentChooser& chooser = MakeChooser();
    chooser.InsertComponent(New('aaaa', 5), 0, TMultipleComponentChooser::Notify::No);
    chooser.InsertComponent(fRegistry->NewComponent(kViewless, 'nnnn'), 1,
                            TMultipleComponentChooser::Notify::Yes);
    EXPECT_EQ("an", Shown(chooser));
    EXPECT_EQ(1, ChangeEvents());
    TComponentListViewElem* element = chooser.GetListView()->GetElementAt(2);
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(std::string("Nu"), element->GetTitle().GetText());
    EXPECT_EQ(chooser.GetInstanceAt(2), element->GetInstance());
    // An element can therefore have null contents. Code that goes from an element to its
    // TComponentView has to allow for that.
    EXPECT_EQ(nullptr, element->GetContents());
}

// If the ids match one by one and the count is the same, an element is replaced only where its
// parameters differ. Otherwise the whole list is rebuilt: "abb" against "abc" keeps nothing, not
// even the first two, whose ids match.
TEST_F(MultipleChooserTest, SetComponentsReplacesOnlyTheInstancesThatDiffer) {
    struct Case {
        const char* what;
        std::string given;  // ids, levels 1, 2, 3 ... except where changed
        int32_t changedAt;  // 0: none; else that position gets level 99
        bool kept[3];       // whether element i keeps its view and instance
        std::string shown;
    };
    const Case cases[] = {
        {"same ids, the second's parameter changed", "abc", 2, {true, false, true}, "abc"},
        {"same ids and parameters", "abc", 0, {true, true, true}, "abc"},
        {"another id", "abb", 0, {false, false, false}, "abb"},
        {"fewer", "ab", 0, {false, false, false}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        Show(chooser, "abc");
        // Marks the third element. Its instance is now collapsed while the one given for that
        // place is expanded, and it is still kept, so the expanded state does not count as a
        // difference.
        chooser.GetListView()->SetStateAt(3, kCollapsibleCollapsed);
        std::vector<KView*> views;
        std::vector<TExternalComponent*> before;
        for (int32_t i = 1; i <= 3; ++i) {
            views.push_back(chooser.GetListView()->GetViewAt(i));
            // The extra reference keeps the old instances alive after the chooser lets go of them.
            // Otherwise the pointers compared below could dangle, and a new clone might even get
            // the same address.
            before.push_back(Hold(chooser, i));
        }
        // Forgets the events sent while the list was filled, so the count below belongs to
        // SetComponents.
        fScreen.fEvents.clear();

        TPointerList given;
        // Multiplying repeats the letter in all four bytes: 'a' is 0x61, which gives 0x61616161,
        // or 'aaaa'. The level is the position, so "abc" with changedAt 2 gets the levels 1, 99
        // and 3.
        for (size_t i = 0; i < c.given.size(); ++i)
            given.Append(New(OSType(c.given[i]) * 0x01010101u, int32_t(i + 1) == c.changedAt ? 99 : int32_t(i + 1)));
        chooser.SetComponents(kFamily, &given);

        EXPECT_EQ(c.shown, Shown(chooser));
        for (int32_t i = 1; i <= chooser.CountInstances() && i <= 3; ++i) {
            if (!c.kept[i - 1]) continue;
            EXPECT_EQ(views[size_t(i - 1)], chooser.GetListView()->GetViewAt(i)) << i;
            EXPECT_EQ(before[size_t(i - 1)], chooser.GetInstanceAt(i)) << i;
        }
        if (c.kept[2]) {
            EXPECT_EQ(kCollapsibleCollapsed, chooser.GetListView()->GetViewAt(3)->GetState()) << "kept its state";
        }
        if (c.changedAt > 0) {
            TExternalComponent* replaced = chooser.GetInstanceAt(c.changedAt);
            EXPECT_NE(before[size_t(c.changedAt - 1)], replaced);
            EXPECT_NE(given.At(c.changedAt), replaced) << "a clone of the given one";
            EXPECT_EQ(99, LevelOf(replaced));
            TComponentListViewElem* element = chooser.GetListView()->GetElementAt(c.changedAt);
            EXPECT_EQ(replaced, element->GetInstance());
            // The replacement has to reach three places: the chooser's list, the element and the
            // view inside it. A view left out would go on showing the old instance.
            EXPECT_EQ(replaced, static_cast<TComponentView*>(element->GetContents())->GetComponent());
            EXPECT_EQ(1, before[size_t(c.changedAt - 1)]->GetRefCount()) << "the replaced one was released";
        }
        // Covers the replaced element as well as a rebuilt list. The one reference left is the
        // test's own from Hold.
        for (size_t i = 0; i < 3; ++i)
            if (!c.kept[i]) {
                EXPECT_EQ(1, before[i]->GetRefCount()) << "released with the cleared list, " << i;
            }
        // Setting the list from the program is silent, unlike removing or adding by the user,
        // which sends one event.
        EXPECT_EQ(0, ChangeEvents());
        // The chooser cloned what it needed, so the references in the given list still belong to
        // the caller.
        for (int32_t i = 1; i <= given.Count(); ++i) static_cast<TExternalComponent*>(given.At(i))->Release();
    }
}

TEST_F(MultipleChooserTest, TheListsAnsweredAreClonesOrTheSelectedInstances) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "abc");
    EXPECT_EQ(-1, chooser.GetFirstSelectedIndex());
    // With nothing selected the answer is an empty list, not null, so callers can count it without
    // a check.
    EXPECT_EQ(0, chooser.GetSelectedComponents()->Count());
    Select(chooser, {2, 3});
    EXPECT_EQ(2, chooser.GetFirstSelectedIndex());
    // These are the chooser's own instances with no reference added for the caller, so they are
    // not released here.
    std::unique_ptr<TPointerList> selected = chooser.GetSelectedComponents();
    ASSERT_EQ(2, selected->Count());
    EXPECT_EQ(chooser.GetInstanceAt(2), selected->At(1));
    EXPECT_EQ(chooser.GetInstanceAt(3), selected->At(2));

    // These are clones that belong to the caller. Destroying the list does not release them, which
    // is why the loop below does so one by one.
    std::unique_ptr<TPointerList> copies = chooser.GetComponents();
    EXPECT_EQ("abc", Ids(*copies));
    for (int32_t i = 1; i <= 3; ++i) {
        auto* copy = static_cast<TExternalComponent*>(copies->At(i));
        EXPECT_NE(chooser.GetInstanceAt(i), copy);
        EXPECT_TRUE(copy->IsEqual(chooser.GetInstanceAt(i)));
        copy->Release();
    }
}

TEST_F(MultipleChooserTest, RemovingTakesTheSelectionAwayAndReleasesIt) {
    struct Case {
        const char* what;
        std::initializer_list<int32_t> selected;
        int32_t character; // the key typed; 0: command 2601
        std::string shown;
        int32_t events;
    };
    // Removing {1, 3} tests the indexes: once the first element is gone, the third has become the
    // second. Going upwards with the old numbers would miss it and leave "bc" instead of "b". Two
    // elements removed together still send one event.
    const Case cases[] = {
        {"Backspace with nothing selected", {}, 8, "abc", 0},
        {"Backspace with two selected", {1, 3}, 8, "b", 1},
        {"Delete with one selected", {2}, 127, "ac", 1},
        {"the remove command", {2, 3}, 0, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        Show(chooser, "abc");
        std::vector<TExternalComponent*> held;
        for (int32_t i = 1; i <= 3; ++i) held.push_back(Hold(chooser, i));
        Select(chooser, c.selected);
        fScreen.fEvents.clear();
        if (c.character != 0) {
            KEvent key(&chooser);
            key.fCharacter = uint16_t(c.character);
            // The key counts as handled even when nothing is selected and nothing is removed.
            EXPECT_TRUE(chooser.DoKeyEvent(key));
        } else {
            EXPECT_TRUE(chooser.DoMenuCommand(kRemoveComponentsCommand));
        }
        EXPECT_EQ(c.shown, Shown(chooser));
        // Shown and the list view's own count must agree, so that no element stays behind without
        // its instance.
        EXPECT_EQ(int32_t(c.shown.size()), chooser.GetListView()->CountItems());
        EXPECT_EQ(c.events, ChangeEvents());
        // Hold added one reference before the removal, so a count of 1 means the chooser has given
        // up its own.
        for (int32_t index : c.selected) EXPECT_EQ(1, held[size_t(index - 1)]->GetRefCount()) << "released, " << index;
    }
}

TEST_F(MultipleChooserTest, OtherKeysAndAClickOnTheChooser) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "ab");
    Select(chooser, {1, 2});
    KEvent key(&chooser);
    key.fCharacter = 'x';
    chooser.DoKeyEvent(key);
    EXPECT_EQ("ab", Shown(chooser)) << "another key removes nothing";
    // Reuses the event of the key press, since the position is passed separately.
    EXPECT_TRUE(chooser.DoMouseDown({140, 130}, key, nullptr));
    EXPECT_EQ(-1, chooser.GetFirstSelectedIndex()) << "the click deselected everything";
}

TEST_F(MultipleChooserTest, AddingPutsTheNewInstanceAtTheFrontOrAtTheEnd) {
    struct Case {
        const char* what;
        std::initializer_list<int32_t> selected;
        OSType chosen; // the component chosen in the add window
        OSType answer;
        std::string shown;
        int32_t events;
    };
    // With an element selected the new instance goes to the front, not next to the selection: "ab"
    // with the second selected becomes "cab". With nothing selected it goes to the end, and "abb"
    // shows that a component may be listed twice.
    const Case cases[] = {
        {"an element selected", {2}, 'cccc', kOkItem, "cab", 1},
        {"nothing selected", {}, 'bbbb', kOkItem, "abb", 1},
        {"cancelled", {}, 'bbbb', kCancelItem, "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& chooser = MakeChooser<TScriptedChooser>();
        Show(chooser, "ab");
        Select(chooser, c.selected);
        // Set before the command, because MakeAddWindow reads it while building the list.
        chooser.fChosen = c.chosen;
        chooser.fWindow.fAnswer = c.answer;
        fScreen.fEvents.clear();
        EXPECT_TRUE(chooser.DoMenuCommand(kAddComponentCommand));
        EXPECT_EQ(c.shown, Shown(chooser));
        EXPECT_EQ(c.events, ChangeEvents());
        // The window is closed exactly once, after cancelling as well as after OK.
        EXPECT_EQ(1, chooser.fWindow.fCloses);
    }
}

TEST_F(MultipleChooserTest, AFailureWhileTheAddWindowIsUpClosesItAndPassesOn) {
    auto& chooser = MakeChooser<TScriptedChooser>();
    // The default choice 'aaaa' is still selected in the list, so the failure alone keeps the
    // instance from being added.
    chooser.fWindow.fFailure = -108;
    EXPECT_FAILURE(chooser.AddComponent(), -108);
    EXPECT_EQ(1, chooser.fWindow.fCloses);
    EXPECT_EQ(0, chooser.CountInstances());
}

TEST_F(MultipleChooserTest, TheAddWindowListsTheFamily) {
    TMultipleComponentChooser& chooser = MakeChooser();
    // Takes the window from the chooser's own method without posing it, so the test has to close
    // it itself at the end.
    KWindow* window = chooser.MakeAddWindow();
    ASSERT_NE(nullptr, window);
    auto* list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(fRegistry->FindFamily(kFamily), list->GetFamily());
    // Rows count from 1, so the row count is also the number of the last row.
    EXPECT_EQ(fRegistry->FindComponent(kFamily, 'cccc'), list->GetComponentAt(list->GetRowCount()))
        << "the last one registered";
    window->Close();
}

} // namespace TMultipleComponentChooserTestFile
