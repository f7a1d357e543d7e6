// The multiple chooser's list view (MultipleChooserSupport.h): the drag source of the selected
// elements, the drop targets of choosers, drags through the application's tracking loop along a
// scripted mouse path on the virtual screen (within one list, and onto another chooser), and the
// insertion mark, dumped as MultipleChooserDropShown.png and MultipleChooserDropRemoved.png.
#include "extension_views/TComponentListView.h"

#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleComponentChooser.h"
#include "extension_views/tests/MultipleChooserSupport.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "framework/KUIDefaults.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TComponentListViewTestFile {

namespace {

using namespace multiple_chooser_test;
namespace harness = winapi::testing;

/// A drag whose mouse follows a path of screen points, one step each time the loop asks whether
/// it is done; after the last point the button is up.
class TScriptedDrag final : public KDragTracker {
public:
    // Takes the path by value and moves it in, so the caller's vector need not outlive the drag.
    TScriptedDrag(KDragSource* source, KView* list, Point32 start, const Rect32& outline, const Rect16& sourceRect,
                  std::vector<POINT> path)
        : KDragTracker(source, list, start, outline, sourceRect, false, true, false), fPath(std::move(path)) {}
    // Each question from the loop moves the cursor one point on and answers no, which gives the
    // loop a round at that position. With 9 points it answers no nine times and yes on the tenth,
    // at the last point.
    bool IsTrackingDone() override {
        if (fNext >= fPath.size()) return true;
        SetCursorPos(fPath[fNext].x, fPath[fNext].y);
        ++fNext;
        return false;
    }

private:
    std::vector<POINT> fPath;
    size_t fNext = 0;
};

class ComponentListViewTest : public TMultipleChooserFixture {
protected:
    /// The positions (1-based, as "1234") the chooser's instances had in `before`.
    static std::string Order(TMultipleComponentChooser& chooser, const std::vector<TExternalComponent*>& before) {
        // Compares pointers, not ids, so it can tell two instances of one component apart. With A,
        // B, C, D before and B, D, C, A now the answer is "2431"; an instance that was not there
        // before, such as a clone, shows as '?'. One digit per instance limits it to nine.
        std::string order;
        for (int32_t i = 1; i <= chooser.CountInstances(); ++i) {
            const auto at = std::find(before.begin(), before.end(), chooser.GetInstanceAt(i));
            order += at == before.end() ? '?' : char('1' + (at - before.begin()));
        }
        return order;
    }
    /// Drags the selected elements of `from` by the title of element `grab` and releases them at
    /// `v` in `to`'s list (its coordinates), moving there through a few steps.
    void Drag(TMultipleComponentChooser& from, int32_t grab, TMultipleComponentChooser& to, int32_t v) {
        TComponentListView& list = *from.GetListView();
        KCollapsibleView& element = *list.GetViewAt(grab);
        // The source is made from the current selection, so the caller has to select first. The
        // grabbed element only decides where the mouse starts; what travels is the selection.
        KDragSource* source = list.GetDragSource();
        ASSERT_NE(nullptr, source);
        // Points are vertical first: 8 down and 40 across from the element's corner, which is in
        // its title. The result is in the list's coordinates and becomes a screen point below,
        // because the cursor moves on the screen.
        const Point32 start = element.LocalToSuperPoint({8, 40});
        const POINT first = fScreen.OnScreen(list, start);
        const POINT last = fScreen.OnScreen(*to.GetListView(), {v, 40});
        // The path has 9 points: the start, six equal steps and the end twice more. For a distance
        // of 60 the steps lie at 10, 20 and so on to 60, so the sixth is already the end and the
        // mouse rests there for three rounds before the button is up.
        std::vector<POINT> path{first};
        for (int step = 1; step <= 6; ++step)
            path.push_back({first.x + (last.x - first.x) * step / 6, first.y + (last.y - first.y) * step / 6});
        path.push_back(last);
        path.push_back(last);
        // Puts the cursor at the start before tracking begins, so that a position left by an
        // earlier drag is not taken for the first movement. What TrackMouse returns is the test's
        // to delete.
        SetCursorPos(first.x, first.y);
        delete GetApplication()->TrackMouse(start, {1, 1},
                                            new TScriptedDrag(source, &list, start, element.GetFrame(),
                                                              element.ViewToPortRect(element.GetExtent()), path));
    }
};

} // namespace

// Checks what the source offers before any mouse is involved: nothing without a selection or
// without a chooser, otherwise one flavour, the family's, with the selected instances in list
// order.
TEST_F(ComponentListViewTest, TheDragSourceCarriesTheSelectedInstances) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "abc");
    TComponentListView& list = *chooser.GetListView();
    EXPECT_EQ(nullptr, list.GetDragSource()) << "nothing selected";
    Select(chooser, {1, 3});
    auto* source = dynamic_cast<TComponentListDragSource*>(list.GetDragSource());
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(&list, source->GetSourceView());
    EXPECT_EQ(1, source->GetFlavors().Count());
    EXPECT_TRUE(KDragSource::HasFlavor(source->GetFlavors(), kFamily));

    // A move hands out the instances themselves, anything else clones with a reference each.
    auto* moved = static_cast<TPointerList*>(source->GetData(kFamily, kDropMove));
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(chooser.GetInstanceAt(1), moved->At(1));
    EXPECT_EQ(chooser.GetInstanceAt(3), moved->At(2));
    auto* copied = static_cast<TPointerList*>(source->GetData(kFamily, kDropCopy));
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ("ac", Ids(*copied));
    // Reads the list of the move after the copy was requested, so the two requests must give
    // separate lists. A clone arrives with one reference that belongs to the receiver, here the
    // test, which therefore releases it.
    for (int32_t i = 1; i <= 2; ++i) {
        auto* copy = static_cast<TExternalComponent*>(copied->At(i));
        EXPECT_NE(moved->At(i), copy);
        EXPECT_EQ(1, copy->GetRefCount());
        copy->Release();
    }
    EXPECT_EQ(nullptr, source->GetData('TEXT', kDropCopy));

    TComponentListView alone;
    EXPECT_EQ(nullptr, alone.GetDragSource()) << "a list without a chooser";
}

// The flavour is searched in the whole list of the drag: with 'TEXT' first and the family second
// there is a target, with 'TEXT' alone there is none, from the list view as well as from the
// chooser.
TEST_F(ComponentListViewTest, OnlyADragOfTheFamilyGetsADropTarget) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "ab");
    TComponentListView& list = *chooser.GetListView();
    TPointerList other, family;
    other.Append(reinterpret_cast<void*>(uintptr_t('TEXT')));
    family.Append(reinterpret_cast<void*>(uintptr_t('TEXT')));
    family.Append(reinterpret_cast<void*>(uintptr_t(kFamily)));
    OSType flavor = 0;
    EXPECT_EQ(nullptr, list.MakeDropTarget({10, 20}, other, flavor));
    EXPECT_EQ(nullptr, chooser.MakeDropTarget({10, 20}, other, flavor));

    // Below the first element's middle the drop goes after it.
    const int32_t below = list.GetItemPosition(2) - 1;
    std::unique_ptr<KObject> made(list.MakeDropTarget({below, 20}, family, flavor));
    auto* target = dynamic_cast<TComponentListDropTarget*>(made.get());
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(kFamily, flavor);
    EXPECT_EQ(1, target->GetIndex());
    EXPECT_EQ(&chooser, target->GetChooser());

    struct Case {
        TMultipleComponentChooser* chooser;
        int32_t index;
        bool equal;
    };
    TMultipleComponentChooser& second = MakeChooser({0, 150});
    // Two targets are equal when chooser and index both agree. The second row differs in the index
    // alone and the third in the chooser alone.
    const Case cases[] = {{&chooser, 1, true}, {&chooser, 0, false}, {&second, 1, false}};
    for (const Case& c : cases) {
        TComponentListDropTarget candidate(c.chooser->GetListView(), c.chooser, kFamily, c.index);
        EXPECT_EQ(c.equal, target->IsEqual(&candidate)) << c.index;
    }
}

// Calls Drop without a drag, to show how the data pointer is read. A section passes a single
// instance and not a list; at index 1 of "ab" it gives "acb". From an unknown kind of source the
// pointer must not be interpreted, so the list stays "ab" and no change is reported.
TEST_F(ComponentListViewTest, OtherDragsInTheFamilysFlavourAreReadByTheirKind) {
    // A drag of another kind whose data is no instance list.
    class TOtherSource final : public KDragSource {
    public:
        explicit TOtherSource(KView* view) : fView(view) { AddFlavor(kFamily); }
        KView* GetSourceView() override { return fView; }

    private:
        KView* fView;
    };
    TSingleComponentChooser section;
    struct Case {
        const char* what;
        bool fromSection;
        std::string shown;
        int32_t events;
    };
    const Case cases[] = {
        {"a single chooser's section: its one clone goes in", true, "acb", 1},
        {"another kind: nothing is read", false, "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        Show(chooser, "ab");
        TExternalComponent* dropped = New('cccc');
        TComponentDragSource sectionSource(&section, dropped);
        TOtherSource otherSource(&fScreen.Pane());
        TComponentListDropTarget target(chooser.GetListView(), &chooser, kFamily, 1);
        OSType flavor = kFamily;
        // Filling the chooser may already have reported changes; the count below is to cover the
        // drop alone.
        fScreen.fEvents.clear();
        target.Drop(c.fromSection ? static_cast<KDragSource*>(&sectionSource) : &otherSource, flavor, dropped,
                    kDropCopy, {});
        EXPECT_EQ(c.shown, Shown(chooser));
        EXPECT_EQ(c.events, ChangeEvents());
        if (!c.fromSection) dropped->Release(); // only a section's clone is the drop's to keep
    }
}

// For "to the end", taking 1 and 3 out of 1234 leaves 24; 1 is put at the end, then 3 at the same
// place, giving 2431. For "between", the drop has three elements in front, two of which are taken
// out, so the place becomes 1: 24 turns into 214 and then 2314.
TEST_F(ComponentListViewTest, DraggingWithinTheListMovesTheSameInstances) {
    struct Case {
        const char* what;
        int32_t grab;       // the selected element the mouse takes
        int32_t dropBefore; // the element whose top the drop goes above; 5: below the last
        std::string order;
    };
    // Elements 1 and 3 dragged: taken out first, then each inserted at the same place, so
    // that the later one lands before the earlier one.
    const Case cases[] = {
        {"to the end", 1, 5, "2431"},
        {"to the front", 3, 1, "3124"},
        {"between the second and the fourth", 1, 4, "2314"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        // Both ends are component 'a', so ids alone could not show whether they changed places;
        // Order works on the instances.
        Show(chooser, "abca");
        chooser.GetListView()->SetAllStates(kCollapsibleCollapsed); // all four on the screen
        std::vector<TExternalComponent*> before;
        std::vector<int32_t> counts;
        for (int32_t i = 1; i <= 4; ++i) {
            before.push_back(Hold(chooser, i));
            counts.push_back(before.back()->GetRefCount());
        }
        Select(chooser, {1, 3});
        fScreen.fEvents.clear();
        // Aims 2 above the top of the named element, in the gap before it. For 5 this is the
        // position after the fourth and last element.
        Drag(chooser, c.grab, chooser, chooser.GetListView()->GetItemPosition(c.dropBefore) - 2);

        EXPECT_EQ(c.order, Order(chooser, before));
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(counts[i], before[i]->GetRefCount()) << "no clone, none lost";
        EXPECT_EQ(2, ChangeEvents());
        for (int32_t i = 1; i <= 4; ++i)
            EXPECT_EQ(chooser.GetInstanceAt(i), chooser.GetListView()->GetElementAt(i)->GetInstance()) << i;
        // Clears the pane for the next case, which puts its chooser in the same place. The list
        // has to be emptied too, as its pointers are dangling after the loop.
        for (KView* view : fViews) delete view;
        fViews.clear();
    }
}

// Between two choosers a drag copies. The target holds "c" and the drop comes after it; a clone of
// 'a' goes in, then one of 'b' at the same place, hence "cba". The source's instances, their order
// and their reference counts have to stay as they were.
TEST_F(ComponentListViewTest, DraggingOntoAnotherChooserOfTheFamilyCopiesClones) {
    TMultipleComponentChooser& from = MakeChooser();
    TMultipleComponentChooser& to = MakeChooser({0, 150});
    Show(from, "abc");
    Show(to, "c");
    std::vector<TExternalComponent*> before;
    std::vector<int32_t> counts;
    for (int32_t i = 1; i <= 3; ++i) {
        before.push_back(Hold(from, i));
        counts.push_back(before.back()->GetRefCount());
    }
    Select(from, {1, 2});
    fScreen.fEvents.clear();
    Drag(from, 2, to, to.GetListView()->GetItemPosition(2) - 2);

    EXPECT_EQ("123", Order(from, before)) << "the source keeps its instances";
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(counts[i], before[i]->GetRefCount());
    EXPECT_EQ("cba", Ids(to.GetInstances()));
    for (int32_t i = 2; i <= 3; ++i) {
        TExternalComponent* copy = to.GetInstanceAt(i);
        EXPECT_EQ(before.end(), std::find(before.begin(), before.end(), copy)) << "a clone, " << i;
        // Compares with the reference count of the instance the chooser had from the start, so the
        // test needs no fixed number: a clone with a higher count would hold a reference nobody
        // gives back.
        EXPECT_EQ(to.GetInstanceAt(1)->GetRefCount(), copy->GetRefCount()) << "held as the chooser's own, " << i;
    }
    EXPECT_EQ(2, ChangeEvents());
}

// Draws the mark directly through the target, without a drag, so that the screen can be examined
// with the mark shown and again after it is taken away.
TEST_F(ComponentListViewTest, TheInsertionMarkIsDrawnAndTakenAway) {
    KUIDefaults& defaults = GetUIDefaults();
    defaults.faceColor = field_screen::SystemColor(COLOR_BTNFACE);
    defaults.selection = field_screen::SystemColor(COLOR_HIGHLIGHT);
    defaults.selectionText = field_screen::SystemColor(COLOR_HIGHLIGHTTEXT);
    defaults.value3 = 610;
    FreeIconCache(); // made again with this screen's resources
    fScreen.Field().SetShown(false, false);
    TMultipleComponentChooser& chooser = MakeChooser();
    chooser.SetSize(fScreen.Pane().GetSize(), false);
    chooser.AddDrawer(new KEraseDrawer, 10, false);
    Show(chooser, "abc");
    chooser.GetListView()->SetStateAt(2, kCollapsibleCollapsed);
    chooser.GetListView()->SetStateAt(3, kCollapsibleCollapsed);
    Select(chooser, {2});
    field_screen::DumpScreen(fScreen.Pane(), "MultipleChooser.png");

    TComponentListView& list = *chooser.GetListView();
    // Index 2 means two elements stay in front, so the mark belongs above the third one.
    TComponentListDropTarget target(&list, &chooser, kFamily, 2);
    const int32_t v = target.GetPosition();
    EXPECT_EQ(list.GetItemPosition(3) - 2, v) << "in the gap above the third element";
    // DrawFeedback paints into the list's port, which Focus has to prepare. It is done again
    // before the removal, since running the messages in between can leave another view focused.
    list.Focus(true, nullptr);
    target.DrawFeedback(*list.GetPort(), true);
    harness::RunUntilIdle();
    const harness::Image shown = field_screen::WriteScreenPng("MultipleChooserDropShown.png");
    const POINT line = fScreen.OnScreen(list, {v, 60});
    const POINT mark = fScreen.OnScreen(list, {v, 3});
    // The mask drops the top byte, so just the colour is compared. The same two points are checked
    // after the removal, where anything but red will do, because what lies beneath depends on the
    // list.
    EXPECT_EQ(0xFF0000u, shown.At(line.x, line.y) & 0xFFFFFF) << "the red line";
    EXPECT_EQ(0xFF0000u, shown.At(mark.x, mark.y) & 0xFFFFFF) << "the mark's left column";

    list.Focus(true, nullptr);
    target.DrawFeedback(*list.GetPort(), false);
    harness::RunUntilIdle();
    const harness::Image removed = field_screen::WriteScreenPng("MultipleChooserDropRemoved.png");
    EXPECT_NE(0xFF0000u, removed.At(line.x, line.y) & 0xFFFFFF) << "the line";
    EXPECT_NE(0xFF0000u, removed.At(mark.x, mark.y) & 0xFFFFFF) << "the mark";
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace TComponentListViewTestFile
