// Tests of the view's drawing and input: drawers and their phases, the hilite, activation,
// backgrounds, clicks, context menus, keys and the cursor.
#include "framework/KView.h"

#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KViewDrawingTestFile {

using namespace view_test;

namespace {

// What the views and drawers of these tests did, in order.
std::vector<std::string> gLog;

// Expected log lines build their rectangles with this same function, so most tests hold whatever
// format the stream operator uses. The behaviour line in the phase test is the exception: it
// spells a Rect16 out in full.
std::string Text(const Rect32& rect) {
    std::ostringstream text;
    text << rect;
    return text.str();
}

// A drawer that logs its drawing (and whether the view's clip was set then) and its hilite
// changes; in phase 0 it reaches `margin` pixels outside the view.
class TLogDrawer final : public KDrawer {
public:
    // Passing a counter does two things: deletions are counted, and the drawer is marked as owned.
    // Without one the drawer is not owned, so whoever made it keeps it alive and takes it out of
    // its views in time.
    TLogDrawer(std::string tag, uint8_t phase = kPhaseInsideClip, int16_t margin = 0,
               int* destroyed = nullptr)
        : fTag(std::move(tag)), fMargin(margin), fDestroyed(destroyed) {
        SetPhase(phase);
        SetOwned(destroyed != nullptr);
    }
    ~TLogDrawer() override {
        if (fDestroyed) ++*fDestroyed;
    }
    void Draw(KPort&, KView& view, const Rect32&) override {
        // The window's clip view is compared while the drawer runs, so the log shows whether this
        // view's own clip was in force at that moment, not merely which phase the drawer was
        // given.
        const bool clipped = view.GetWindow() && view.GetWindow()->GetClipView() == &view;
        gLog.push_back("draw " + fTag + (clipped ? " clipped" : " unclipped"));
    }
    void HiliteChanged(KView&, const Rect32&, uint8_t oldState, uint8_t newState) override {
        gLog.push_back("hilite " + fTag + " " + std::to_string(oldState) + " " + std::to_string(newState));
    }
    // Insetting by a negative amount grows the rectangle: with a margin of 3, {0, 0, 20, 20}
    // becomes {-3, -3, 23, 23}. A margin of 0 leaves it as it is.
    void AdjustDrawRect(Rect16& rect) override { rect.Inset({int16_t(-fMargin), int16_t(-fMargin)}); }
    // The tag decides the id: only a drawer tagged "background" answers with the erase drawer's
    // id, and other tags keep the base class's. Renaming that tag in a test therefore changes more
    // than the log text.
    OSType GetId() override { return fTag == "background" ? kEraseDrawerId : KDrawer::GetId(); }

private:
    std::string fTag;
    int16_t fMargin;
    // Null for a drawer that is not owned. Otherwise the counter must outlive the drawer, because
    // the destructor writes to it.
    int* fDestroyed;
};

// A view that logs its drawing, clicks and menus under a name, and answers clicks as told.
class TLogView : public KView {
public:
    explicit TLogView(std::string name) : fName(std::move(name)) {}

    void Draw(KPort&, const Rect32& area) override { gLog.push_back(fName + " Draw " + Text(area)); }
    // The point is logged vertical first and is in this view's own coordinates. A tracker is
    // posted before the answer is returned, so the caller already finds it in the queue; that path
    // needs a live application.
    bool DoMouseDown(Point32 point, KEvent&, void*) override {
        gLog.push_back(fName + " DoMouseDown " + std::to_string(point.v) + " " + std::to_string(point.h));
        if (fPostsTracker) GetApplication()->PostEvent(new TTracker);
        return fTakesClicks;
    }
    bool DoMenuCommand(int32_t command) override {
        gLog.push_back(fName + " menu " + std::to_string(command));
        return true;
    }
    // Sets the inherited menu id directly. The context menu test passes -1 to say that the view
    // has no menu of its own.
    void SetContextMenu(int32_t id) { fContextMenuId = id; }

    bool fTakesClicks = true;
    bool fPostsTracker = false;

private:
    // A mouse tracker as far as the queue can tell.
    class TTracker final : public KPostedEvent {
    public:
        TTracker() : KPostedEvent(0, nullptr, nullptr) {}
        bool IsMouseCommand() override { return true; }
    };

    std::string fName;
};

// A view whose context menu is logged instead of popped up.
class TMenuLogView final : public TLogView {
public:
    using TLogView::TLogView;
    void DoContextMenu(Point32 point, KEvent&, void*) override {
        gLog.push_back("context menu " + std::to_string(point.v) + " " + std::to_string(point.h));
    }
};

// Adds a made view to the superview with a frame.
template <class View>
View* Place(View* view, KView* superview, const Rect32& frame) {
    // Rectangles are given as top, left, bottom, right. {10, 20, 40, 70} thus puts the view at
    // vertical 10, horizontal 20, with a height of 30 and a width of 50. The pointer comes back
    // with its own type so that a test can go on to set the members of its derived view.
    view->InitView(nullptr, superview, frame.Corner(0), frame.Size(), kSizeKeepCurrent, kSizeKeepCurrent);
    return view;
}

// A click (left button unless told) for a view's `HandleMouseDown`.
std::unique_ptr<KEvent> Click(bool right = false, bool extra = false) {
    // Exactly one of the two button flags is set. The extra modifier is independent of the button,
    // so a left click can carry it too.
    auto event = std::make_unique<KEvent>(nullptr);
    event->fType = kMouseDownEvent;
    event->fLeftButton = !right;
    event->fRightButton = right;
    event->fExtraModifier = extra;
    return event;
}

std::unique_ptr<KEvent> Key(uint16_t character) {
    auto event = std::make_unique<KEvent>(nullptr);
    event->fType = kKeyDownEvent;
    event->fCharacter = character;
    return event;
}

// The menu test platform that also records the point of each popup, help and the cursor.
class TInputPlatform final : public menu_test::TMenuTestPlatform {
public:
    // The horizontal coordinate is logged first here, the reverse of the click logs: a menu opened
    // at the point {40, 30} reads "at 30 40". The base class then supplies the choice that the
    // test set with SetTracking.
    int32_t TrackSubMenu(KMenu& menu, int16_t menuId, KWindow* window, Point16 where, int32_t a,
                         int32_t b) override {
        gLog.push_back("popup " + std::to_string(menuId) + " at " + std::to_string(where.h) + " " +
                       std::to_string(where.v));
        return TMenuTestPlatform::TrackSubMenu(menu, menuId, window, where, a, b);
    }
    void ShowHelp(int32_t command, int32_t context) override {
        gLog.push_back("help " + std::to_string(command) + " " + std::to_string(context));
    }
    void SetCursorById(int16_t id) override { gLog.push_back("cursor " + std::to_string(id)); }
};

class KViewDrawingTest : public ::testing::Test {
protected:
    // The log is shared by all tests in the process, so it is emptied here, after the window has
    // been made and shown; whatever that logged does not count in the test.
    KViewDrawingTest() : fWindow(NewShownWindow(400, 400, &fPeer)) { gLog.clear(); }
    ~KViewDrawingTest() override { gLog.clear(); }

    TViewPort& Port() { return fPeer->Port(); }

    /// Owned test drawers count their deletions here (it outlives the window).
    int fDestroyed = 0;
    // Must stay declared before fWindow. Members are initialised in declaration order, and making
    // the window fills this pointer in; were it declared later, its own initialiser would set it
    // back to null afterwards.
    TRecordingPeer* fPeer = nullptr;
    std::unique_ptr<KWindow> fWindow;
};

} // namespace

// Drawing ------------------------------------------------------------------------------------------

TEST_F(KViewDrawingTest, AViewWithoutDrawersDrawsThroughDraw) {
    auto* view = Place(new TLogView("plain"), fWindow.get(), {10, 20, 40, 70});
    // The window passes on its whole extent, but the view sees only its own part in its own
    // coordinates: the frame {10, 20, 40, 70} less its corner (10, 20) gives {0, 0, 30, 50}.
    fWindow->HandleDraw(&Port(), fWindow->GetExtent());
    EXPECT_EQ((std::vector<std::string>{"plain Draw " + Text({0, 0, 30, 50})}), gLog);
    EXPECT_EQ(nullptr, view->GetDrawers()) << "drawing makes no drawer list";
    // A null port is an error that raises failure -5; it does not count as having nothing to draw.
    EXPECT_FAILURE(view->HandleDraw(nullptr, view->GetExtent()), -5);
}

TEST_F(KViewDrawingTest, DrawersDrawByPhaseAroundTheSubviewsWithTheHiliteOnTop) {
    class TDrawBehavior final : public KBehavior {
    public:
        void DoDraw(KPort*, const Rect16& area) override {
            std::ostringstream text;
            text << "behaviour " << area;
            gLog.push_back(text.str());
        }
    };
    auto* view = Place(new TLogView("view"), fWindow.get(), {10, 20, 40, 70});
    // The drawers are added out of order on purpose. Drawing goes by phase first, so the outline
    // at priority 70 comes before the background at 10. The hilite pass ignores phases and follows
    // the priorities alone: background 10, over 64, outline 70. It also comes last, after the
    // behaviour and the subview, so that nothing covers the hilite.
    view->AddDrawer(new TLogDrawer("outline", kPhaseBeforeClip, 0, &fDestroyed), 70, false);
    view->AddDrawer(new TLogDrawer("background", kPhaseInsideClip, 0, &fDestroyed), 10, false);
    // After the main drawer, which came first at 64.
    view->AddDrawer(new TLogDrawer("over", kPhaseInsideClip, 0, &fDestroyed), 64, false);
    view->AddBehavior(new TDrawBehavior);
    Place(new TLogView("sub"), view, {5, 5, 15, 15});
    fWindow->InvalidateFocus();
    fWindow->HandleDraw(&Port(), fWindow->GetExtent());
    // The window is no active window here: the hilite goes from none to inactive (1 to 2).
    EXPECT_EQ((std::vector<std::string>{"draw outline unclipped", "draw background clipped",
                                        "view Draw " + Text({0, 0, 30, 50}), "draw over clipped",
                                        "behaviour (top 0, left 0, bottom 30, right 50)",
                                        "sub Draw " + Text({0, 0, 10, 10}), "hilite background 1 2",
                                        "hilite over 1 2", "hilite outline 1 2"}),
              gLog);
}

TEST_F(KViewDrawingTest, OnlyTheViewsThatMeetTheAreaDraw) {
    auto* left = Place(new TLogView("left"), fWindow.get(), {10, 10, 30, 30});
    Place(new TLogView("right"), fWindow.get(), {10, 100, 30, 130});
    auto* hidden = Place(new TLogView("hidden"), fWindow.get(), {10, 10, 30, 30});
    hidden->SetShown(false, false);
    Place(new TLogView("inner"), left, {5, 5, 10, 10});
    // The area reaches horizontal 40 while `right` starts at 100, so that view is skipped.
    // `hidden` lies exactly over `left` and is skipped only because it is not shown.
    fWindow->HandleDraw(&Port(), {0, 0, 40, 40});
    EXPECT_EQ(
        (std::vector<std::string>{"left Draw " + Text({0, 0, 20, 20}), "inner Draw " + Text({0, 0, 5, 5})}),
        gLog);
    gLog.clear();
    // `inner` covers {15, 15, 20, 20} of the window and so ends before 22. `left` gets the overlap
    // {22, 22, 30, 30} less its corner (10, 10), which is {12, 12, 20, 20}.
    fWindow->HandleDraw(&Port(), {22, 22, 40, 40}); // the lower right part of `left` only
    EXPECT_EQ((std::vector<std::string>{"left Draw " + Text({12, 12, 20, 20})}), gLog);
}

TEST_F(KViewDrawingTest, ASubviewIsRedrawnWhenOnlyItsShadowIsExposed) {
    struct Case {
        Rect32 area; // window coordinates; the view is {10, 10, 30, 30} with a 3-pixel shadow
        std::vector<std::string> log;
    };
    // With its shadow the view reaches to 33 on the right and at the bottom, so an area starting
    // at 35 misses both. In the last case the area spans horizontal 25 to 33: the shadow is drawn,
    // and the view is asked only for its own part, 25 to 30, which is 15 to 20 in its coordinates.
    const Case kCases[] = {
        {{12, 31, 20, 33}, {"draw shadow unclipped"}}, // right of the view, in the shadow
        {{31, 12, 33, 20}, {"draw shadow unclipped"}}, // below it
        {{12, 35, 20, 40}, {}},                        // beyond the shadow
        {{12, 25, 20, 33}, {"draw shadow unclipped", "shadowed Draw " + Text({2, 15, 10, 20})}},
    };
    for (const Case& c : kCases) {
        gLog.clear();
        // Each case needs a new window, because the hilite is expected to start from none every
        // time and a view that has drawn once has already left that state. The drawer goes with
        // its window, hence the four deletions counted at the end.
        std::unique_ptr<KWindow> window(NewShownWindow(400, 400));
        auto* view = Place(new TLogView("shadowed"), window.get(), {10, 10, 30, 30});
        view->AddDrawer(new TLogDrawer("shadow", kPhaseBeforeClip, 3, &fDestroyed), 5, false);
        window->HandleDraw(window->GetPort(), c.area);
        // The hilite follows only when the view itself drew.
        std::vector<std::string> expected = c.log;
        if (expected.size() > 1) expected.push_back("hilite shadow 1 2");
        EXPECT_EQ(expected, gLog) << c.area;
    }
    EXPECT_EQ(4, fDestroyed);
}

TEST_F(KViewDrawingTest, DrawNowDrawsTheExtentIntoTheWindowsPort) {
    auto* view = Place(new TLogView("now"), fWindow.get(), {10, 20, 40, 70});
    // The visible extent starts at minus the translation. A view 30 high, translated by 100,
    // therefore shows the rows -100 to -70.
    view->SetTranslation({100, 0}, false);
    view->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"now Draw " + Text({-100, 0, -70, 50})}), gLog);
    gLog.clear();
    TLogView loose("loose");
    loose.DrawNow();
    EXPECT_TRUE(gLog.empty()) << "outside a window nothing is drawn";
}

// Drawer lists of views -----------------------------------------------------------------------------

TEST_F(KViewDrawingTest, DrawersKeepThePriorityOrderWithTheMainDrawerAt64) {
    KView* view = NewView(fWindow.get(), {10, 10, 30, 30});
    auto* erase = new KEraseDrawer;
    auto* frame = new KFrameDrawer;
    // The main drawer is added by hand here, yet the list ends up with three entries, so it is
    // listed just once. Sorted by priority they are erase at 10, main at 64 and frame at 64;
    // drawers of equal priority keep the order in which they were added.
    view->AddDrawer(GetStandardDrawer(StandardDrawer::Main), kMainDrawerPriority, false);
    view->AddDrawer(erase, 10, false);
    view->AddDrawer(frame, 64, false);
    view->AddDrawer(erase, 10, false); // once at one priority
    ASSERT_EQ(3, view->GetDrawerList()->Count());
    EXPECT_EQ(OSType('eras'), view->GetDrawer(1)->GetId());
    EXPECT_EQ(OSType('draw'), view->GetDrawer(2)->GetId());
    EXPECT_EQ(OSType('fram'), view->GetDrawer(3)->GetId());
    // Positions count from 1, and one past the end answers null instead of failing. FindDrawer
    // likewise answers null for an id that is not in the list.
    EXPECT_EQ(nullptr, view->GetDrawer(4));
    EXPECT_EQ(frame, view->FindDrawer('fram'));
    EXPECT_EQ(nullptr, view->FindDrawer('sele'));
}

TEST_F(KViewDrawingTest, RemovingASharedDrawerKeepsItAndTheLastRemovalDropsTheList) {
    KView* view = NewView(fWindow.get(), {10, 10, 30, 30});
    // This drawer lives on the stack and has no counter, so it is not owned and the view must only
    // unlink it. The view outlives it, which is why it has to be removed before the test returns.
    TLogDrawer shared("shared");
    auto* owned = new TLogDrawer("owned", kPhaseInsideClip, 0, &fDestroyed);
    view->AddDrawer(&shared, 20, true); // redraw: its invalidation hook ran (nothing logged here)
    view->AddDrawer(owned, 30, false);
    view->RemoveDrawer(&shared, true);
    EXPECT_EQ(0, fDestroyed);
    ASSERT_NE(nullptr, view->GetDrawers()) << "the owned drawer is still there";
    // Removing an owned drawer deletes it at once, so `owned` must not be used from here on. With
    // just the main drawer left, the view drops its list and is back to drawing without one.
    view->RemoveDrawer(owned, false);
    EXPECT_EQ(1, fDestroyed);
    EXPECT_EQ(nullptr, view->GetDrawers()) << "only the main drawer was left";
    view->RemoveDrawer(&shared, true); // no list: nothing
}

TEST_F(KViewDrawingTest, DrawHiliteChangeRaisesInListOrderAndLowersInReverse) {
    struct Case {
        uint8_t from, to;
        std::vector<std::string> log;
    };
    // Builds the two expected lines with "a" first, then swaps them when the hilite is being
    // lowered.
    auto both = [](const char* change, bool forward) {
        std::vector<std::string> log{std::string("hilite a ") + change, std::string("hilite b ") + change};
        if (!forward) std::swap(log[0], log[1]);
        return log;
    };
    // The states are 1 for none, 2 for inactive and 4 for active. A rise runs through the list
    // forwards and a fall backwards, so that the hilite raised last is lowered first. Equal states
    // log nothing, and neither does a change from 3, which is none of the three.
    const Case kCases[] = {{1, 4, both("1 4", true)},
                           {2, 4, both("2 4", true)},
                           {1, 2, both("1 2", true)},
                           {4, 2, both("4 2", false)},
                           {4, 1, both("4 1", false)},
                           {2, 1, both("2 1", false)},
                           {4, 4, {}},
                           {2, 2, {}},
                           {3, 4, {}}};
    KView* view = NewView(fWindow.get(), {10, 10, 30, 30});
    // "b" is added first but at the higher priority, so the list order is "a", "b". This shows
    // that the hilite follows the list and not the order of adding.
    view->AddDrawer(new TLogDrawer("b", kPhaseInsideClip, 0, &fDestroyed), 20, false);
    view->AddDrawer(new TLogDrawer("a", kPhaseInsideClip, 0, &fDestroyed), 10, false);
    for (const Case& c : kCases) {
        gLog.clear();
        view->DrawHiliteChange(view->GetExtent(), c.from, c.to);
        EXPECT_EQ(c.log, gLog) << int(c.from) << " to " << int(c.to);
    }
}

TEST_F(KViewDrawingTest, ActivationRaisesEachViewsHiliteInDrawerOrderAndDeactivationLowersItInReverse) {
    KView* first = NewView(fWindow.get(), {10, 10, 30, 30});
    KView* second = NewView(first, {2, 2, 8, 8});
    KView* hidden = NewView(fWindow.get(), {50, 50, 60, 60});
    auto drawer = [&](const char* tag) { return new TLogDrawer(tag, kPhaseInsideClip, 0, &fDestroyed); };
    first->AddDrawer(drawer("a2"), 90, false);
    first->AddDrawer(drawer("a1"), 5, false);
    second->AddDrawer(drawer("b1"), 1, false);
    second->AddDrawer(drawer("b2"), 200, false);
    hidden->AddDrawer(drawer("hidden"), 1, false);
    hidden->SetShown(false, false);
    // The window's own activation comes with the window; here the views' part of it.
    fWindow->KView::DoActivate(true);
    // Each view's drawers run by priority, and the superview comes before its subview. On
    // deactivation only the drawers within a view are reversed: the log is a2, a1, b2, b1, with
    // `first` still ahead of `second`. The hidden view's drawer logs nothing either time.
    EXPECT_EQ((std::vector<std::string>{"hilite a1 2 4", "hilite a2 2 4", "hilite b1 2 4", "hilite b2 2 4"}),
              gLog);
    gLog.clear();
    fWindow->KView::DoActivate(false);
    EXPECT_EQ((std::vector<std::string>{"hilite a2 4 2", "hilite a1 4 2", "hilite b2 4 2", "hilite b1 4 2"}),
              gLog);
}

// Backgrounds --------------------------------------------------------------------------------------

TEST_F(KViewDrawingTest, TheNearestBackgroundErasesAndForgetsARemovedOne) {
    KView* panel = NewView(fWindow.get(), {10, 10, 200, 200});
    KView* field = NewView(panel, {10, 10, 50, 50});
    RGBColor16 color;
    field->GetBackgroundColor(color);
    EXPECT_EQ((RGBColor16{0xFFFF, 0xFFFF, 0xFFFF}), color) << "none: (-1, -1, -1)";
    // With no background drawer up to the window, EraseRect paints nothing at all. EraseBackground
    // differs here: it falls back to the face colour.
    field->EraseRect(Port(), {0, 0, 5, 5});
    EXPECT_TRUE(Port().Drawing().empty());

    auto* outer = new KWhiteDrawer;
    auto* inner = new KMenuColorDrawer;
    // The window is two levels above the field, so the search climbs through the panel, which has
    // no background of its own yet. Having found this drawer the field may hold on to it, so the
    // changes to the panel below must also reach the field.
    fWindow->AddDrawer(outer, 10, false);
    field->EraseRect(Port(), {1, 2, 3, 4});
    EXPECT_EQ((std::vector<std::string>{"FillRectRGB 1 2 3 4 65535 65535 65535"}), Port().Drawing());
    EXPECT_EQ(outer, field->FindBackgroundDrawer());

    panel->AddDrawer(inner, 10, false); // nearer now
    EXPECT_EQ(inner, field->FindBackgroundDrawer());
    panel->RemoveDrawer(inner, true); // deleted: the field must not keep it
    EXPECT_EQ(outer, field->FindBackgroundDrawer());
    field->GetBackgroundColor(color);
    EXPECT_EQ(kWhiteRGB, color);
}

TEST_F(KViewDrawingTest, AMovedSubtreeForgetsTheBackgroundOfTheWindowItLeft) {
    // The panel outlives the window it leaves; what its field cached there dies with that window.
    struct Case {
        const char* what;
        bool toWindow;
        std::vector<std::string> erased;
    };
    const Case cases[] = {
        {"to another window", true, {"FillRectRGB 1 2 3 4 65535 65535 65535"}},
        {"to no window", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KWindow> old(NewShownWindow(300, 300));
        old->AddDrawer(new KMenuColorDrawer, 10, false);
        KView* panel = NewView(old.get(), {10, 10, 200, 200});
        KView* field = NewView(panel, {10, 10, 50, 50});
        ASSERT_NE(nullptr, field->FindBackgroundDrawer()); // cached from the old window

        if (c.toWindow) {
            fWindow->AddDrawer(new KWhiteDrawer, 10, false);
            // The panel is added to the new window without being removed from the old one first;
            // adding moves it, and it must survive the deletion of the old window below.
            fWindow->AddSubView(panel);
        } else {
            old->RemoveSubView(panel);
        }
        // The old window and its background drawer are gone before the field erases. A pointer
        // still cached from there would now refer to a deleted drawer.
        old.reset();
        Port().ClearDrawing();
        field->EraseRect(Port(), {1, 2, 3, 4});
        EXPECT_EQ(c.erased, Port().Drawing());
        // RemoveSubView only detaches the panel, so in that case no window holds it and the test
        // has to delete it. In the other case it stays with the new window.
        if (!c.toWindow) delete panel;
    }
}

TEST_F(KViewDrawingTest, EraseBackgroundTakesTheFaceColourWhereNoBackgroundDrawerIs) {
    TSavedUIDefaults saved;
    GetUIDefaults().faceColor = {0x1111, 0x2222, 0x3333};
    KView* panel = NewView(fWindow.get(), {10, 10, 200, 200});
    KView* field = NewView(panel, {10, 10, 50, 50});
    // No view up to the window has a background drawer, so the face colour is used: 0x1111, 0x2222
    // and 0x3333 are 4369, 8738 and 13107 in the log.
    field->EraseBackground(Port(), {1, 2, 3, 4});
    EXPECT_EQ((std::vector<std::string>{"FillRectRGB 1 2 3 4 4369 8738 13107"}), Port().Drawing()) << "none";

    panel->AddDrawer(new KWhiteDrawer, 10, false);
    Port().ClearDrawing();
    field->EraseBackground(Port(), {1, 2, 3, 4});
    EXPECT_EQ((std::vector<std::string>{"FillRectRGB 1 2 3 4 65535 65535 65535"}), Port().Drawing())
        << "the nearest background";
}

// Clicks --------------------------------------------------------------------------------------------

TEST_F(KViewDrawingTest, ClicksReachSubviewsEvenOfADisabledView) {
    struct Case {
        Point32 point; // window coordinates
        bool panelEnabled;
        bool taken;
        std::vector<std::string> log;
    };
    // Frames are relative to the superview, so the button starts at 20 in the window and a click
    // at 25 reaches it at 5. Disabling the panel stops only the panel from taking a click: its
    // button still gets one, while a click at 80 beside the button is taken by nobody and answers
    // false.
    const Case kCases[] = {
        {{25, 25}, false, true, {"button DoMouseDown 5 5"}},
        {{25, 25}, true, true, {"button DoMouseDown 5 5"}},
        {{80, 80}, false, false, {}},                        // the disabled panel itself
        {{80, 80}, true, true, {"panel DoMouseDown 70 70"}}, // an enabled one takes it
        {{300, 300}, true, false, {}},                       // outside everything
        {{10, 10}, true, true, {"panel DoMouseDown 0 0"}},   // edges belong to the view
    };
    for (const Case& c : kCases) {
        gLog.clear();
        std::unique_ptr<KWindow> window(NewShownWindow(400, 400));
        auto* panel = Place(new TLogView("panel"), window.get(), {10, 10, 110, 110});
        Place(new TLogView("button"), panel, {10, 10, 30, 30});
        panel->SetEnabled(c.panelEnabled, false);
        auto click = Click();
        EXPECT_EQ(c.taken, window->HandleMouseDown(c.point, *click, nullptr)) << c.point;
        EXPECT_EQ(c.log, gLog) << c.point;
    }
}

TEST_F(KViewDrawingTest, ASubviewThatDeclinesPassesTheClickToItsSuperview) {
    auto* panel = Place(new TLogView("panel"), fWindow.get(), {10, 10, 110, 110});
    auto* label = Place(new TLogView("label"), panel, {10, 10, 30, 30});
    label->fTakesClicks = false;
    auto click = Click();
    EXPECT_TRUE(fWindow->HandleMouseDown({25, 25}, *click, nullptr));
    // Each view gets the same click in its own coordinates: 25 - 10 - 10 = 5 for the label, then
    // 25 - 10 = 15 for the panel.
    EXPECT_EQ((std::vector<std::string>{"label DoMouseDown 5 5", "panel DoMouseDown 15 15"}), gLog);

    class TTakingBehavior final : public KBehavior {
    public:
        bool DoMouseDown(Point16 where, KEvent&, void*) override {
            gLog.push_back("behaviour " + std::to_string(where.h) + " " + std::to_string(where.v));
            return true;
        }
    };
    gLog.clear();
    // The behaviour is asked before the label's own DoMouseDown. Since it takes the click, neither
    // the label nor the panel logs anything.
    label->AddBehavior(new TTakingBehavior);
    EXPECT_TRUE(fWindow->HandleMouseDown({25, 25}, *click, nullptr));
    EXPECT_EQ((std::vector<std::string>{"behaviour 5 5"}), gLog) << "the behaviour takes it first";
}

TEST_F(KViewDrawingTest, AClickMakesTheViewTheTargetBeforeOrAfterItsSubviews) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    auto* panel = Place(new TLogView("panel"), fWindow.get(), {10, 10, 110, 110});
    auto* field = Place(new TLogView("field"), panel, {10, 10, 30, 30});
    panel->SetCanBeTarget(true);
    auto click = Click();

    // The click lands on the field, which was never allowed to be a target. The panel becomes the
    // target on the way down, before its subviews are asked.
    fWindow->HandleMouseDown({25, 25}, *click, nullptr);
    EXPECT_EQ(panel, application->GetTarget()) << "the panel first, though the field took the click";

    // Clearing the target makes the application itself the target, as the check after the next
    // click relies on.
    application->SetTarget(nullptr);
    panel->SetTargetAfterSubViews(true);
    fWindow->HandleMouseDown({25, 25}, *click, nullptr);
    EXPECT_EQ(application, application->GetTarget()) << "the field took it: the panel waits";
    // This point lies outside the field, so no subview takes the click and the waiting panel
    // becomes the target after all.
    fWindow->HandleMouseDown({80, 80}, *click, nullptr);
    EXPECT_EQ(panel, application->GetTarget());

    // A target that refuses to resign ends the click.
    class TStubbornView final : public KView {
    public:
        // Any answer but zero would do to refuse; the refusal is then reported through
        // ReportResignError, which logs it.
        int16_t GetResignError() override { return 1; }
        void ReportResignError(int16_t) override { gLog.push_back("refused"); }
    };
    auto* stubborn = Place(new TStubbornView, fWindow.get(), {300, 300, 310, 310});
    application->SetTarget(stubborn);
    panel->SetTargetAfterSubViews(false);
    gLog.clear();
    // The panel must become the target before it handles the click. As the old target refuses, the
    // click ends there with false, and the panel's DoMouseDown is never reached.
    EXPECT_FALSE(fWindow->HandleMouseDown({80, 80}, *click, nullptr));
    EXPECT_EQ((std::vector<std::string>{"refused"}), gLog);
    EXPECT_EQ(nullptr, field->GetDrawers());
    // The order matters: the target is a view of the window, so it is cleared before the window
    // deletes its views, and the window goes while the application still exists. The platform is
    // on the stack and outlives both.
    application->SetTarget(nullptr);
    fWindow.reset();
    delete application;
}

TEST_F(KViewDrawingTest, ARightClickPostsAContextMenuCommandThatOpensAfterTheButtonIsReleased) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    fWindow->SetNextHandler(application); // commands go up to the application's queue
    auto* view = Place(new TMenuLogView("view"), fWindow.get(), {10, 10, 110, 110});
    auto click = Click(true);
    // A right click still goes through DoMouseDown first, with {30, 40} less the view's corner
    // giving 20 30. The menu itself is only queued, as a command that remembers the view and the
    // point.
    EXPECT_TRUE(fWindow->HandleMouseDown({30, 40}, *click, nullptr));
    EXPECT_EQ((std::vector<std::string>{"view DoMouseDown 20 30"}), gLog) << "the menu waits for the release";
    ASSERT_EQ(1, application->GetEventQueue().Count());
    auto* command = dynamic_cast<KContextMenuCommand*>(application->GetEventQueue().At(1));
    ASSERT_TRUE(command);
    EXPECT_EQ(view, command->GetView());
    EXPECT_EQ(kContextMenuCommandNumber, command->GetEventNumber());

    gLog.clear();
    application->ProcessNextEvent();
    EXPECT_EQ((std::vector<std::string>{"context menu 20 30"}), gLog);

    // A view deleted before the command runs: nothing happens, and the command frees its
    // reference to it.
    gLog.clear();
    fWindow->HandleMouseDown({30, 40}, *click, nullptr);
    delete view;
    application->ProcessNextEvent();
    EXPECT_EQ((std::vector<std::string>{"view DoMouseDown 20 30"}), gLog);
    fWindow.reset();
    delete application;
}

TEST_F(KViewDrawingTest, AClickWithTheExtraModifierOpensTheContextMenuUnlessTrackingBegan) {
    struct Case {
        bool extra, ctrl, postsTracker;
        bool opens;
    };
    // The tracker posted in the second case is not processed in this loop, so it may still be
    // queued in later cases. The case that expects the menu therefore has to come before it.
    const Case kCases[] = {{true, false, false, true},
                           {true, false, true, false},
                           {false, true, false, false}, // Ctrl is not the extra modifier
                           {false, false, false, false}};
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    for (const Case& c : kCases) {
        gLog.clear();
        std::unique_ptr<KWindow> window(NewShownWindow(400, 400));
        auto* view = Place(new TMenuLogView("view"), window.get(), {10, 10, 110, 110});
        view->fPostsTracker = c.postsTracker;
        view->fTakesClicks = false;
        auto click = Click(false, c.extra);
        click->fCommandModifier = c.ctrl;
        // The queue is not run here, so the menu opens inside this call, unlike the queued one of
        // a right click. Opening it does not change the answer: it stays false because the view
        // declined the click.
        EXPECT_FALSE(window->HandleMouseDown({30, 40}, *click, nullptr)) << "DoMouseDown's answer";
        std::vector<std::string> expected{"view DoMouseDown 20 30"};
        if (c.opens) expected.push_back("context menu 20 30");
        EXPECT_EQ(expected, gLog) << c.extra << c.ctrl << c.postsTracker;
    }
    delete application;
}

// Context menus and keys ---------------------------------------------------------------------------

TEST_F(KViewDrawingTest, ContextMenusPopUpTheNearestMenuAndHandTheCommandOn) {
    TInputPlatform platform;
    TResourceChain chain({{'CMNU', 200, menu_test::CMNU(200, "Popup", {{"Red", 501}, {"Green", 502}})}});
    // Stands in for the user choosing "Green", the entry with command 502.
    platform.SetTracking([](menu_test::TRecordingMenu&) { return 502; });
    auto* panel = Place(new TLogView("panel"), fWindow.get(), {10, 20, 110, 120});
    auto* field = Place(new TLogView("field"), panel, {10, 10, 30, 50});
    panel->SetContextMenu(200);
    auto key = Key(kContextMenuKey);

    field->SetTranslation({-7, 0}, false); // the visible rectangle starts at (7, 0)
    // The scroll cancels out in the popup point: the visible corner (7, 0) with the translation of
    // -7 is 0, and the field's frame adds 10, which gives 10 10.
    EXPECT_TRUE(field->DoKeyEvent(*key));
    // The field has no menu: the panel's opens at the field's top-left, in the panel's port
    // coordinates, and the chosen command goes from the panel along the handler chain.
    EXPECT_EQ((std::vector<std::string>{"popup 200 at 10 10", "panel menu 502"}), gLog);

    gLog.clear();
    auto click = Click();
    panel->DoContextMenu({40, 30}, *click, nullptr);
    EXPECT_EQ((std::vector<std::string>{"popup 200 at 30 40", "panel menu 502"}), gLog);

    gLog.clear();
    // A choice of 0 means that the menu was dismissed: it did pop up, but no command is sent on.
    platform.SetTracking([](menu_test::TRecordingMenu&) { return 0; }); // nothing chosen
    panel->DoContextMenu({40, 30}, *click, nullptr);
    EXPECT_EQ((std::vector<std::string>{"popup 200 at 30 40"}), gLog);

    gLog.clear();
    panel->SetContextMenu(-1);
    // The key is still taken when no view up to the root has a menu, so it does not travel on as
    // an ordinary key.
    EXPECT_TRUE(field->DoKeyEvent(*key));
    EXPECT_TRUE(gLog.empty()) << "no menu up to the root: nothing";
}

TEST_F(KViewDrawingTest, KeyFiveOpensHelpForAViewWithAHelpId) {
    class TKeyHandler final : public KEventHandler {
    public:
        bool DoKeyEvent(KEvent& event) override {
            gLog.push_back("passed on " + std::to_string(event.fCharacter));
            return true;
        }
    };
    TInputPlatform platform;
    // Declared before the view, so the handler the view points to outlives it.
    TKeyHandler next;
    KView view;
    view.SetNextHandler(&next);
    struct Case {
        int16_t helpId;
        uint16_t character;
        std::vector<std::string> log;
    };
    // A help id of -1 means none, and the help key then goes to the next handler like any other
    // character. With an id, the id becomes the context of the help call. The same view serves all
    // cases, so every round sets its id anew.
    const Case kCases[] = {{77, kHelpKey, {"help 153 77"}},
                           {-1, kHelpKey, {"passed on 5"}},
                           {77, 'a', {"passed on 97"}},
                           {-1, kContextMenuKey, {}}}; // no menu anywhere: taken, nothing shown
    for (const Case& c : kCases) {
        gLog.clear();
        view.SetHelpID(c.helpId);
        auto key = Key(c.character);
        EXPECT_TRUE(view.DoKeyEvent(*key));
        EXPECT_EQ(c.log, gLog) << c.helpId << " " << c.character;
    }
}

// Cursor, hover and searches ------------------------------------------------------------------------

TEST_F(KViewDrawingTest, TheFirstSubviewThatWantsTheCursorDecidesAlone) {
    class TDecliningView final : public KView {
    public:
        bool HandleCursor(Point32) override {
            gLog.push_back("declined");
            return false;
        }
    };
    TInputPlatform platform;
    KView* panel = NewView(fWindow.get(), {0, 0, 200, 200});
    KView* ibeam = NewView(panel, {10, 10, 50, 50});
    ibeam->SetCursorID(3);
    KView* disabled = NewView(panel, {60, 60, 100, 100});
    disabled->SetCursorID(2);
    disabled->SetEnabled(false, false);
    auto* declining = Place(new TDecliningView, panel, {120, 120, 160, 160});
    // Has the same frame as the declining view. If the search went on after a refusal, the cursor
    // would become 4; instead the panel sets its own, 1.
    Place(new KView, panel, {120, 120, 160, 160})->SetCursorID(4); // behind the declining one
    struct Case {
        Point32 point;
        std::vector<std::string> log;
    };
    const Case kCases[] = {{{20, 20}, {"cursor 3"}},
                           {{70, 70}, {"cursor 1"}}, // a disabled view does not want it
                           {{180, 5}, {"cursor 1"}},
                           {{130, 130}, {"declined", "cursor 1"}}};
    for (const Case& c : kCases) {
        gLog.clear();
        EXPECT_TRUE(panel->HandleCursor(c.point)) << c.point;
        EXPECT_EQ(c.log, gLog) << c.point;
    }
    EXPECT_TRUE(declining->WantsCursor());

    class TCursorBehavior final : public KBehavior {
    public:
        // Answering true says that the cursor is dealt with, so the panel sets none of its own.
        bool DoSetCursor(Point16) override { return true; }
    };
    gLog.clear();
    panel->AddBehavior(new TCursorBehavior);
    EXPECT_TRUE(panel->HandleCursor({180, 5}));
    EXPECT_TRUE(gLog.empty()) << "the behaviour set it";
    TLogView loose("loose");
    EXPECT_FALSE(loose.HandleCursor({0, 0})) << "a view outside a window cannot be focused";
}

TEST_F(KViewDrawingTest, CursorAndHoverWishesIncludeTheSubviews) {
    class TWishes final : public KView {
    public:
        void Set(bool cursor, bool subCursor, bool hover, bool subHover) {
            fWantsCursor = cursor;
            fSubViewsWantCursor = subCursor;
            fWantsHover = hover;
            fSubViewsWantHover = subHover;
        }
    };
    struct Case {
        bool cursor, subCursor, hover, subHover, enabled, hasSubview;
        bool wantsCursor, subviewsWantCursor, wantsHover, subviewsWantHover;
    };
    // The flags for the subviews count only if there are subviews: the first and fourth cases set
    // them in vain. Being disabled takes away the wish for the cursor but not the one for
    // hovering, as the second case shows. In the third the view wants nothing itself, yet answers
    // yes on behalf of its subviews.
    const Case kCases[] = {
        {true, true, true, true, true, false, true, false, true, false},
        {true, false, true, false, false, true, false, false, true, false},
        {false, true, false, true, true, true, true, true, true, true},
        {false, true, false, true, true, false, false, false, false, false},
        {false, false, false, false, true, true, false, false, false, false},
    };
    for (const Case& c : kCases) {
        TWishes view;
        view.Set(c.cursor, c.subCursor, c.hover, c.subHover);
        view.SetEnabled(c.enabled, false);
        if (c.hasSubview) NewView(&view, {0, 0, 1, 1});
        // The pointer difference prints the index of the failing case.
        EXPECT_EQ(c.wantsCursor, view.WantsCursor()) << &c - kCases;
        EXPECT_EQ(c.subviewsWantCursor, view.SubViewsWantCursor()) << &c - kCases;
        EXPECT_EQ(c.wantsHover, view.WantsHover()) << &c - kCases;
        EXPECT_EQ(c.subviewsWantHover, view.SubViewsWantHover()) << &c - kCases;
    }
}

TEST_F(KViewDrawingTest, SearchesAskTheSubviewsUnderThePoint) {
    class TFinding final : public KView {
    public:
        explicit TFinding(std::string name) : fName(std::move(name)) {}
        KView* FindViewAt(OSType kind, Point32 point, void* data) override {
            // The base class searches the subviews first, so the deepest match wins: `inner` at
            // {25, 25}, and `outer` at {50, 50}, where `inner` does not reach.
            if (KView* found = KView::FindViewAt(kind, point, data)) return found;
            return kind == 'mine' ? this : nullptr;
        }
        // Takes the last flavour offered, so that the whole list must arrive.
        KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override {
            // The list holds flavour codes stored directly as pointer values, not pointers to
            // them. It counts from 1, so Count() is the position of the last one.
            out = static_cast<OSType>(reinterpret_cast<uintptr_t>(flavors.At(flavors.Count())));
            gLog.push_back(fName + " drop " + std::to_string(point.v) + " " + std::to_string(point.h));
            return this;
        }
        bool OfferPointerEvent(Point32 point, const TPointerList& flavors) override {
            gLog.push_back(fName + " pointer " + std::to_string(point.v) + " " + std::to_string(point.h) + " " +
                           std::to_string(flavors.Count()));
            // `inner` takes the event outright. `outer` logs first and then lets the base class
            // offer it to the subviews, so it appears before `inner` in the log and answers false
            // where no subview takes it.
            return fName == "inner" || KView::OfferPointerEvent(point, flavors);
        }
        bool OfferKey(KEvent&) override {
            gLog.push_back(fName + " key");
            return false;
        }
        bool AllowsCommand(int32_t command) override { return fAllows && KView::AllowsCommand(command); }
        bool fAllows = true;

    private:
        std::string fName;
    };
    auto* outer = Place(new TFinding("outer"), fWindow.get(), {10, 10, 100, 100});
    auto* inner = Place(new TFinding("inner"), outer, {10, 10, 20, 20});
    auto* hidden = Place(new TFinding("hidden"), fWindow.get(), {10, 10, 100, 100});
    hidden->SetShown(false, false);

    EXPECT_EQ(inner, fWindow->FindViewAt('mine', {25, 25}, nullptr));
    EXPECT_EQ(outer, fWindow->FindViewAt('mine', {50, 50}, nullptr));
    EXPECT_EQ(nullptr, fWindow->FindViewAt('othr', {50, 50}, nullptr));

    TPointerList flavors;
    for (OSType flavor : {OSType('TEXT'), OSType('PICT')}) flavors.Append(reinterpret_cast<void*>(uintptr_t{flavor}));
    OSType flavour = 0;
    EXPECT_EQ(inner, fWindow->FindDropTarget({25, 25}, nullptr, flavors, flavour));
    EXPECT_EQ(OSType('PICT'), flavour);
    // A view that refuses the command is passed over before MakeDropTarget is called, so `inner`
    // leaves no second line in the log and the search falls back to `outer`, at 25 - 10 = 15.
    inner->fAllows = false;
    EXPECT_EQ(outer, fWindow->FindDropTarget({25, 25}, inner, flavors, flavour)) << "the inner view refuses";
    EXPECT_EQ((std::vector<std::string>{"inner drop 5 5", "outer drop 15 15"}), gLog);

    gLog.clear();
    EXPECT_TRUE(fWindow->DragHover({25, 25}, flavors));
    EXPECT_FALSE(fWindow->DragHover({50, 50}, flavors));
    EXPECT_EQ((std::vector<std::string>{"outer pointer 15 15 2", "inner pointer 5 5 2", "outer pointer 40 40 2"}),
              gLog);

    gLog.clear();
    auto key = Key('a');
    // `outer` declines without calling the base class, so the key is not handed further down and
    // `inner` does not log it.
    EXPECT_FALSE(fWindow->OfferKey(*key));
    EXPECT_EQ((std::vector<std::string>{"outer key"}), gLog) << "hidden subviews are not offered keys";
}

}  // namespace KViewDrawingTestFile
